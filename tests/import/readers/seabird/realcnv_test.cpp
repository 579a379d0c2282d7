// The two real CNV casts imported quietly: every value equals numpy's
// float32 of its text, the station metadata comes from the header entries,
// the header arrives in the comments file the stations link to, and a
// second import of the same file into the collection gets a comments file
// of its own.

#include "cnvfixture.h"

#include "huxcollection.h"
#include "rcollection.h"

#include <cmath>

namespace realcnv_test {

using namespace importrun;

namespace {

struct RealFile
{
    const char *name;
    QString station;
    QString ship;
    double lat, lon;
    int year, month, day, hour, minute, second; // year 0: no time
    int rows;
    int flagLine; // of the column entry "flag"
};

const RealFile realFiles[] = {
    {"sbe9_seasave530a_sta0860.cnv", QStringLiteral("0860"), QStringLiteral("14 R/V \"Dr. Fridtjof Nansen\""),
     -(25 + 27.85 / 60), 44 + 15.34 / 60, 0, 0, 0, 0, 0, 0, 88, 36},
    // No "** Station:" value: the file's base name labels the station, cut
    // to the 20 characters of the station label.
    {"sbe9_seasave7267_WQR086CFACLWDB.cnv", QStringLiteral("sbe9_seasave7267_WQR"), QString(),
     -(23 + 20.44 / 60), 150 + 54.32 / 60, 2025, 2, 2, 3, 59, 48, 6, 50},
};

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("import/seabird/") + QLatin1String(name));
}

// The header of the file as the comments file holds it: every line up to
// "*END*", LF line ends.
QByteArray headerOf(const QByteArray &bytes)
{
    QByteArray out;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        out += line + '\n';
        if (line == "*END*")
            break;
    }
    return out;
}

// The column entries of the file: "# name <n> = <code>: <description>".
QList<cnv::Column> columnsOf(const QByteArray &bytes)
{
    QList<cnv::Column> out;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.startsWith(QLatin1String("# name ")))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const int colon = line.indexOf(QLatin1Char(':'));
        out << cnv::Column{line.mid(eq + 1, colon - eq - 1).trimmed(), line.mid(colon + 1).trimmed()};
    }
    return out;
}

QStringList dataLinesOf(const QByteArray &bytes)
{
    QStringList out;
    bool data = false;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (data && !line.trimmed().isEmpty())
            out << QString::fromLatin1(line);
        if (line == "*END*")
            data = true;
    }
    return out;
}

class RealCnv : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<RealFile>
{
protected:
    // A copy in the test's folder: a run puts its new collection beside
    // the file it imports.
    QString copyOf(const char *name)
    {
        return write(QLatin1String(name), testsupport::readBytes(fixture(name)));
    }
};

TEST_P(RealCnv, ValuesMetadataAndHeaderArriveInANewCollection)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with numpy is needed";
    const RealFile &f = GetParam();
    const QString path = copyOf(f.name);
    const QByteArray bytes = testsupport::readBytes(path);
    ASSERT_FALSE(bytes.isEmpty());

    const RunResult r = importCnv({path});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations.first();
    EXPECT_EQ(s.cruise, QStringLiteral("unknown"));
    EXPECT_EQ(s.label.toStdString(), f.station.toStdString());
    EXPECT_EQ(s.type, QStringLiteral("C"));
    EXPECT_NEAR(s.lat, f.lat, 1e-5);
    EXPECT_NEAR(s.lon, f.lon, 1e-5);
    if (f.year) {
        EXPECT_EQ(s.year, f.year);
        EXPECT_EQ(s.month, f.month);
        EXPECT_EQ(s.day, f.day);
        EXPECT_EQ(s.hour, f.hour);
        EXPECT_EQ(s.minute, f.minute);
        EXPECT_NEAR(s.second, f.second, 1e-3);
    } else {
        // "NMEA UTC (Time) = none"
        EXPECT_EQ(s.year, HUX::MissingValue);
    }
    EXPECT_EQ(s.meta.value(QStringLiteral("Ship")), f.ship);
    EXPECT_EQ(s.meta.value(QStringLiteral("Cast Type")), QStringLiteral("undefined"));
    ASSERT_EQ(s.samples, f.rows);

    // Every column but "flag" is a variable of its own, under its
    // description's label (the two depth columns of the second file differ
    // by their latitude suffix); values as the float32 of their text.
    const QList<cnv::Column> columns = columnsOf(bytes);
    const QStringList lines = dataLinesOf(bytes);
    ASSERT_EQ(lines.size(), f.rows);
    // numpy reads the data block by itself, in Sea-Bird's fixed fields of
    // 11 characters, as float32: the row count, then column after column.
    bool ok = false;
    const std::vector<double> read = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\n"
                       "lines = open(%1, 'rb').read().decode('latin-1').splitlines()\n"
                       "end = lines.index('*END*')\n"
                       "n = sum(1 for l in lines[:end] if l.startswith('# name '))\n"
                       "a = np.genfromtxt([l for l in lines[end + 1:] if l.strip()], delimiter=[11] * n,\n"
                       "                  dtype=np.float32, ndmin=2)\n"
                       "print(a.shape[0])\n"
                       "for c in range(n):\n"
                       "    for v in a[:, c]: print(repr(float(v)))\n")
            .arg(cnv::pythonTextList({path}).mid(1).chopped(1)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front(), f.rows);
    const std::vector<double> numbers(read.begin() + 1, read.end());
    ASSERT_EQ(numbers.size(), size_t(columns.size() * f.rows));
    QSet<QString> seen;
    int checked = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].name == QLatin1String("flag"))
            continue;
        const HUXVariable v(columns[c].description, 2, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0);
        SCOPED_TRACE(v.label().toStdString());
        EXPECT_FALSE(seen.contains(v.label()));
        seen.insert(v.label());
        ASSERT_TRUE(s.columns.contains(v.label()));
        EXPECT_EQ(r.stored.units.value(v.label()), v.units());
        const StoredColumn &got = s.columns.value(v.label());
        ASSERT_EQ(got.values.size(), f.rows);
        for (int k = 0; k < f.rows; ++k)
            EXPECT_EQ(got.values[k], numbers[size_t(c * f.rows + k)]) << k;
        ++checked;
    }
    EXPECT_EQ(checked, columns.size() - 1);
    EXPECT_EQ(s.columns.size(), columns.size() - 1);
    // The one column not taken is named in the log.
    EXPECT_FALSE(s.columns.contains(QStringLiteral("flag")));
    EXPECT_NE(logText(r).find(QStringLiteral("%1 (line=%2): column %3 'flag: flag' is not imported")
                                  .arg(QLatin1String(f.name))
                                  .arg(f.flagLine)
                                  .arg(columns.size() - 1)
                                  .toStdString()),
              std::string::npos)
        << logText(r);
    EXPECT_EQ(logText(r).find("Line skipped"), std::string::npos) << logText(r);
    EXPECT_EQ(r.stored.primary, QStringLiteral("Pressure, Digiquartz"));

    // The comments file holds the header and is named by the station.
    const QString comments = s.meta.value(QStringLiteral("Comments"));
    EXPECT_EQ(comments, QFileInfo(path).completeBaseName() + QStringLiteral(".txt"));
    RCollection c(r.collectionPath, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    const QString folder = c.commentsDir();
    c.close();
    EXPECT_EQ(testsupport::readBytes(folder + comments), headerOf(bytes));
}

INSTANTIATE_TEST_SUITE_P(Files, RealCnv, ::testing::ValuesIn(realFiles),
                         [](const ::testing::TestParamInfo<RealFile> &info) {
                             return info.index == 0 ? std::string("Seasave530a") : std::string("Seasave7267");
                         });

class RealCnvTwice : public cnv::SeabirdRunTest
{
};

TEST_F(RealCnvTwice, ASecondImportOfTheFileGetsAFreshCommentsFile)
{
    const QString path = write(QLatin1String(realFiles[0].name), testsupport::readBytes(fixture(realFiles[0].name)));
    {
        RImporter first(&host, ImportAction::Seabird, QStringLiteral("tester"));
        first.setCollectionManager(&manager);
        first.importFiles({path});
    }
    ASSERT_NE(manager.currentCollection(), nullptr);
    {
        // The collection is open: the second run imports into it.
        RImporter second(&host, ImportAction::Seabird, QStringLiteral("tester"));
        second.setCollectionManager(&manager);
        second.importFiles({path});
    }
    const QString collection = manager.currentCollection()->path();
    const QString folder = manager.currentCollection()->commentsDir();
    manager.closeCollection(true, false);
    const StoredCollection stored = readCollection(collection);
    ASSERT_TRUE(stored.ok);
    ASSERT_EQ(stored.stations.size(), 2);
    EXPECT_EQ(stored.stations[0].meta.value(QStringLiteral("Comments")), QStringLiteral("sbe9_seasave530a_sta0860.txt"));
    EXPECT_EQ(stored.stations[1].meta.value(QStringLiteral("Comments")),
              QStringLiteral("sbe9_seasave530a_sta0860(1).txt"));
    EXPECT_EQ(testsupport::readBytes(folder + QStringLiteral("sbe9_seasave530a_sta0860(1).txt")),
              testsupport::readBytes(folder + QStringLiteral("sbe9_seasave530a_sta0860.txt")));
}

} // namespace

} // namespace realcnv_test
