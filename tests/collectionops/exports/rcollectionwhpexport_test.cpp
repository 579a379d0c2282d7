// The WHP exchange exports of a CF6 collection, read back by python's csv
// and zipfile modules (tests/data/check_whp.py), with pressures from
// python3-gsw's gsw.p_from_z(-z, lat) and the archives tested by Info-ZIP's
// unzip -t and zipinfo.

#include "whpfixture.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rprogress.h"
#include "testsupport.h"
#include "whpexchangeformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace whpfixture;

namespace {

// With the unreadable station added, a request has ten places. That is the largest number of
// places that still gets one-digit entry numbers.
const int StationCount = 9;
// Lies outside the station range 0 to 8, so reading it fails.
const int MissingStation = 999;
const QString Stamp = QStringLiteral("ABCDEFXYZ");
// Holds a comma and a line break, the two characters that matter in a CSV file. The export is
// expected to write it as two comment lines and to keep the comma.
const QString Comment = QStringLiteral("first, second\nline");
const QString Software = QStringLiteral("Tidescope 5.2.1");
const QString Source = QStringLiteral("Source: /data/coll.hux");

bool havePython()
{
    return testsupport::pythonHas({QStringLiteral("csv"), QStringLiteral("zipfile"),
                                   QStringLiteral("json"), QStringLiteral("gsw")});
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on.
#define SKIP_WITHOUT_PYTHON()                                                                  \
    if (!havePython())                                                                         \
    GTEST_SKIP() << "Debian's /usr/bin/python3 with python3-gsw is needed (scripts/setup.sh)"

// Runs a program with arguments; its exit code (-1 when it did not run) and
// its output.
int run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Allows 10 seconds to start and 60 to finish. On a timeout the output stays untouched, and
    // the QProcess destructor ends a program that is still running.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return -1;
    // Filled even when the program reports failure, so that a checker's message can be shown. Only
    // standard output is taken.
    if (output)
        *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString fixed(double v, int d)
{
    return QString::asprintf("%.*f", d, v);
}

// A missing value is expected as the literal text -999. Any other goes to the checker as a number
// with its count of decimals, not as text formatted here.
QJsonValue fixedCell(double v, int d)
{
    if (HUX::isMissing(v))
        return QStringLiteral("-999");
    return QJsonObject{{"f", v}, {"d", d}};
}

// Hands over depth and latitude instead of a pressure, so the expected value comes from gsw and
// not from the code under test. The latitude is needed because the pressure at a given depth
// varies with it.
QJsonValue pressureCell(double depth, double lat)
{
    if (HUX::isMissing(depth))
        return QStringLiteral("-999");
    return QJsonObject{{"p_from_depth", depth}, {"lat", lat}, {"d", 4}};
}

// Commas and line breaks would split a CSV cell or row, so the expected text has a blank for each:
// "a,b" becomes "a b". The argument is taken by value, so the caller's string stays as it is.
QString plain(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Two collections are built once, one with a bottom depth variable and one without. Each test
// starts on the first and may switch with open(). The expected content is built from the fixture's
// station values and the flags in storage, then compared with the export by an outside python
// reader.
class WhpExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        stations = new QVector<Station>;
        QVector<Station> unused;
        ASSERT_TRUE(makeCollection(path(true), StationCount, true, stations));
        // The values of the second collection are not kept. Its exports are compared with the
        // stations of the first, so both must be built with the same values.
        ASSERT_TRUE(makeCollection(path(false), StationCount, false, &unused));
    }
    static void TearDownTestSuite()
    {
        delete stations;
        delete folder;
    }
    void SetUp() override
    {
        open(true);
        ASSERT_TRUE(out.isValid());
    }
    void open(bool botDepth)
    {
        c.reset(new RCollection(path(botDepth), QString()));
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(c->stationCount(), StationCount);
        // Steers the DEPTH field that stationFields expects, so it has to change together with the
        // open collection.
        withBotDepth = botDepth;
    }

    static QString path(bool botDepth)
    {
        return folder->filePath(botDepth ? QStringLiteral("coll.hux") : QStringLiteral("nobot.hux"));
    }

    // Every station, with one that cannot be read in the middle.
    static QVector<int> request()
    {
        // Gives 0 to 4, then 999, then 5 to 8: ten places for nine readable stations. The
        // unreadable one stands inside the list to show that the export carries on after it.
        QVector<int> ids;
        for (int i = 0; i < StationCount; ++i) {
            ids << i;
            if (i == 4)
                ids << MissingStation;
        }
        return ids;
    }

    // The flags of a variable as the storage holds them, in the WOCE bottle
    // scheme; the variable's missing-value flag where it holds none.
    QStringList wocFlags(int station, int var, int n)
    {
        HUXStation s(c.get(), 100);
        EXPECT_EQ(s.readData(station), HUX::NoErr);
        HUXVariable *v = c->variable(var);
        // Null when the variable holds no flags. In that case its missing-value flag is used for
        // every sample, without conversion.
        const quint8 *f = s.qualityFlags(v);
        QStringList flags;
        for (int k = 0; k < n; ++k) {
            const char code = f ? v->qualityFlagSet()->convertFlag(static_cast<char>(f[k]),
                                                                    HUXQualityFlagSet::WOCEBOTTLE)
                                : v->missingValueQualityFlag();
            flags << QString(QLatin1Char(code));
        }
        return flags;
    }

    // The fields come in file order, from cruise to bottom depth. Bottle rows put the sample
    // number between the third and fourth, so the callers depend on these positions.
    QStringList stationFields(const Station &s) const
    {
        double lon = stored(s.lon);
        // Brings longitudes into the range up to 180: 350 becomes -10, while 180 itself stays.
        if (lon > 180.0)
            lon -= 360.0;
        // There are three cases: -999 when the collection has no bottom depth variable, an empty
        // field when it has one but this station has no value, and otherwise the depth with one
        // decimal.
        QString depth = QStringLiteral("-999");
        if (withBotDepth)
            depth = HUX::isMissing(s.botDepth) ? QString() : fixed(stored(s.botDepth), 1);
        return {plain(s.cruise),
                plain(s.label),
                QStringLiteral("1"),
                QString::asprintf("%04d%02d%02d", s.year, s.month, s.day),
                QString::asprintf("%02d%02d", s.hour, s.minute),
                fixed(stored(s.lat), 5),
                fixed(lon, 5),
                depth};
    }

    // Builds header and rows for the same two options that the export gets. Columns, units and row
    // cells are appended in separate places and must keep the same order.
    QJsonObject bottleExpect(bool flags, bool errors)
    {
        QJsonArray columns{"EXPOCODE", "STNNBR", "CASTNO", "SAMPNO", "DATE",
                           "TIME", "LATITUDE", "LONGITUDE", "DEPTH"};
        QJsonArray units{"", "", "", "", "", "", "DEGRESS_NORTH", "DEGREES_EAST", "M"};
        const QStringList names = {"CTDPRS", "Temperature  in situ", "Salinity", "Oxygen",
                                   "Count", "Note"};
        const QStringList unitTexts = {"DBAR", "degC", "PSS-78", "ml/l", "", ""};
        // The index doubles as the variable's number, so both text lists must follow the order
        // from Depth to Note.
        for (int v = 0; v < names.size(); ++v) {
            columns << names.at(v);
            units << unitTexts.at(v);
            // Each value is followed by its flag and, for salinity alone, its error. With both
            // options on, that makes 9 + 6 + 6 + 1 = 22 columns.
            if (flags) {
                columns << names.at(v) + "_FLAG_W";
                units << "";
            }
            if (errors && v == Salinity) {
                columns << names.at(v) + "_STANDARD_DEV";
                units << unitTexts.at(v);
            }
        }
        QJsonArray rows;
        for (int id : request()) {
            // The unreadable station leaves no row and no gap in the bottle file.
            if (id == MissingStation)
                continue;
            const Station &s = stations->at(id);
            const QStringList meta = stationFields(s);
            // Later read by variable number, which works because the loop starts at Depth, the
            // first variable.
            QVector<QStringList> f;
            for (int v = Depth; v <= Note; ++v)
                f << wocFlags(id, v, s.n);
            for (int k = 0; k < s.n; ++k) {
                // A sample without any number gets no row. The note is not asked, so a sample that
                // has nothing but a note is left out too.
                if (HUX::isMissing(s.depth[k]) && HUX::isMissing(s.temp[k])
                    && HUX::isMissing(s.sal[k]) && HUX::isMissing(s.oxy[k])
                    && HUX::isMissing(s.count[k]))
                    continue;
                QJsonArray row;
                for (int m = 0; m < 3; ++m)
                    row << meta.at(m);
                // Numbers follow the place in the station, not the rows written. If the second
                // sample is left out, the numbers run 1, 3, 4.
                row << QString::number(k + 1);
                for (int m = 3; m < meta.size(); ++m)
                    row << meta.at(m);
                // Adds the flag cell only when flag columns were requested, which keeps the rows
                // as wide as the header.
                auto flag = [&](int v) {
                    if (flags)
                        row << f.at(v).at(k);
                };
                row << pressureCell(stored(s.depth[k]), stored(s.lat));
                flag(Depth);
                row << fixedCell(stored(s.temp[k]), 6);
                flag(Temperature);
                row << fixedCell(s.sal[k], 7);
                flag(Salinity);
                // A station without salinity errors gets an empty cell, while a single missing
                // error in a station that has them gets -999.
                if (errors)
                    row << (s.salErrors.isEmpty() ? QJsonValue(QString())
                                                  : fixedCell(s.salErrors[k], 7));
                row << fixedCell(stored(s.oxy[k]), 5);
                flag(Oxygen);
                // Counts are whole numbers and are expected without decimals.
                row << (HUX::isMissing(s.count[k]) ? QStringLiteral("-999")
                                                   : QString::number(qint64(s.count[k])));
                flag(Count);
                // The note has a column and a flag, but its cell is expected as -999 in every row.
                row << "-999";
                flag(Note);
                rows << row;
            }
        }
        return QJsonObject{{"stamp", Stamp}, {"comment", QJsonArray{"first, second", "line"}},
                           {"columns", columns}, {"units", units}, {"rows", rows}};
    }

    // Expected content of one archive entry: the header lines with the station's metadata, then
    // the samples with flags, which exportCtd always requests.
    QJsonObject ctdEntry(int id)
    {
        const Station &s = stations->at(id);
        const QStringList meta = stationFields(s);
        // The number counts this line too: itself and the eight that follow.
        QJsonArray headers{"NUMBER_HEADERS = 9",
                           "EXPOCODE = " + meta.at(0),
                           "STNNBR = " + meta.at(1),
                           "CASTNO = 1",
                           "DATE = " + meta.at(3),
                           "TIME = " + meta.at(4),
                           "LATITUDE = " + meta.at(5),
                           "LONGITUDE = " + meta.at(6),
                           "DEPTH = " + meta.at(7)};
        QVector<QStringList> f;
        for (int v = Depth; v <= Oxygen; ++v)
            f << wocFlags(id, v, s.n);
        QJsonArray rows;
        for (int k = 0; k < s.n; ++k) {
            // Only the four exported variables decide here. A sample that has just a count is
            // therefore left out, although the bottle file keeps it.
            if (HUX::isMissing(s.depth[k]) && HUX::isMissing(s.temp[k]) && HUX::isMissing(s.sal[k])
                && HUX::isMissing(s.oxy[k]))
                continue;
            // ml/l to umol/kg: 44.661 umol/ml over a density of 1.025 kg/l.
            const double oxy = stored(s.oxy[k]);
            // A missing oxygen value must skip the conversion, since after scaling it might no
            // longer be recognised as missing. A present value of 6.5 ml/l is expected as about
            // 283.216.
            rows << QJsonArray{pressureCell(stored(s.depth[k]), stored(s.lat)), f[Depth][k],
                               fixedCell(stored(s.temp[k]), 6), f[Temperature][k],
                               fixedCell(s.sal[k], 7), f[Salinity][k],
                               fixedCell(HUX::isMissing(oxy) ? oxy : oxy * 44.661 / 1.025, 5),
                               f[Oxygen][k]};
        }
        return QJsonObject{
            {"headers", headers},
            {"columns", QJsonArray{"CTDPRS", "CTDPRS_FLAG_W", "CTDTMP", "CTDTMP_FLAG_W", "CTDSAL",
                                   "CTDSAL_FLAG_W", "CTDOXY", "CTDOXY_FLAG_W"}},
            {"units", QJsonArray{"DBAR", "", "ITS-90", "", "PSS-78", "", "UMOL/KG", ""}},
            {"rows", rows}};
    }

    // Runs check_whp.py; its output ("OK" or the first difference).
    std::string check(const char *kind, const QString &file, const QJsonObject &expect)
    {
        // This file lands in the output folder, so a test that calls leftovers() after check()
        // would have to name it among the expected files.
        const QString expectPath = out.filePath(QStringLiteral("expect.json"));
        EXPECT_TRUE(testsupport::writeBytes(expectPath, QJsonDocument(expect).toJson()));
        QByteArray output;
        // The exit code is not needed: if python fails to run, the output is empty and so differs
        // from the OK the tests expect.
        run(testsupport::python3(),
            {testsupport::dataPath(QStringLiteral("check_whp.py")), QString::fromLatin1(kind),
             file, expectPath},
            &output);
        return QString::fromUtf8(output).trimmed().toStdString();
    }

    int exportBottle(const QString &file, bool flags, bool errors, const QVector<int> &ids)
    {
        return c->exportWhpBottle(file, nullptr, flags, errors, true,
                                  {Depth, Temperature, Salinity, Oxygen, Count, Note},
                                  ids.constData(), ids.size(), Stamp, Comment, Software, Source);
    }

    // The list has one place for each of pressure, temperature, salinity and oxygen, in that
    // order. A place may hold HUX::MissingInt to leave that variable out.
    int exportCtd(const QString &file, const QVector<int> &ids,
                  const QList<int> &vars = {Depth, Temperature, Salinity, Oxygen})
    {
        return c->exportWhpCtd(file, nullptr, true, true, vars, ids.constData(), ids.size(), Stamp,
                               Comment, Software, Source);
    }

    static QStringList zipNames(const QString &archive)
    {
        QByteArray listing;
        // With -1, zipinfo prints bare names, one per line, in the order of the archive's
        // directory. That lets the tests check the order as well.
        EXPECT_EQ(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}, &listing), 0);
        return QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The files of the output folder that are not named.
    QStringList leftovers(const QStringList &expected) const
    {
        // Hidden files are included so that a temporary file with a leading dot can't go
        // unnoticed.
        QStringList names = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &e : expected)
            names.removeAll(e);
        return names;
    }

    static QTemporaryDir *folder;
    static QVector<Station> *stations;
    std::unique_ptr<RCollection> c;
    bool withBotDepth = true;
    QTemporaryDir out;
};

QTemporaryDir *WhpExportTest::folder = nullptr;
QVector<Station> *WhpExportTest::stations = nullptr;

TEST_F(WhpExportTest, BottleFileReadsBackWithPythonCsv)
{
    SKIP_WITHOUT_PYTHON();
    // Every option; then none, which leaves 9 + one column per variable.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "flags and errors" : "no flags, no errors");
        // Both passes write to the same name, so the second one also has to replace an existing
        // export.
        const QString file = out.filePath(QStringLiteral("cruise_hy1.csv"));
        // The result counts the stations written; the unreadable one is not among them.
        EXPECT_EQ(exportBottle(file, on, on, request()), StationCount);
        EXPECT_EQ(check("bottle", file, bottleExpect(on, on)), "OK");
        if (!on) {
            const QByteArray text = testsupport::readBytes(file);
            // The search starts at a line break, so the word is found only at the start of a line;
            // adding 1 then skips that break.
            const int columnLine = text.indexOf("\nEXPOCODE,") + 1;
            const QByteArray columns = text.mid(columnLine, text.indexOf('\n', columnLine) - columnLine);
            // Fourteen commas make fifteen columns: the nine fixed ones and one for each of the
            // six variables.
            EXPECT_EQ(columns.count(',') + 1, 9 + 6);
        }
    }
}

TEST_F(WhpExportTest, BottleFileTakesTheLinkedDocumentsAlong)
{
    // This is the misc folder of the shared collection, so the two files stay there for the tests
    // that run later in the suite.
    const QString misc = c->miscDir();
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("comments/c0.txt"), "comment 0"));
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("comments/c2.txt"), "comment 2"));
    const QVector<int> ids = {0, 2};
    const QString file = out.filePath(QStringLiteral("l_hy1.csv"));
    ASSERT_EQ(exportBottle(file, false, false, ids), 2);
    // The folder is named after the export, with .csv replaced by .misc, and keeps the subfolders
    // of the collection.
    EXPECT_EQ(testsupport::readBytes(out.filePath(QStringLiteral("l_hy1.misc/comments/c0.txt"))),
              QByteArray("comment 0"));
    EXPECT_EQ(testsupport::readBytes(out.filePath(QStringLiteral("l_hy1.misc/comments/c2.txt"))),
              QByteArray("comment 2"));
    // Station 1 was not exported, so no document of its name may appear.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("l_hy1.misc/comments/c1.txt"))));
}

TEST_F(WhpExportTest, MissingBottomDepthVariableWritesMissingValue)
{
    SKIP_WITHOUT_PYTHON();
    // Replaces the collection opened by SetUp. From here the expected bottom depth is -999 for
    // every station.
    open(false);
    const QString bottle = out.filePath(QStringLiteral("x_hy1.csv"));
    EXPECT_EQ(exportBottle(bottle, true, true, request()), StationCount);
    EXPECT_EQ(check("bottle", bottle, bottleExpect(true, true)), "OK");
    const QString archive = out.filePath(QStringLiteral("x_ct1.zip"));
    const QVector<int> ids = {0, 1};
    EXPECT_EQ(exportCtd(archive, ids), 2);
    QJsonObject entries;
    // Entry numbers start at 1 while station ids start at 0.
    entries["x_1_ct1.csv"] = ctdEntry(0);
    entries["x_2_ct1.csv"] = ctdEntry(1);
    EXPECT_EQ(check("ctd", archive, QJsonObject{{"stamp", Stamp}, {"comment", QJsonArray{"first, second", "line"}},
                                                {"entries", entries}}),
              "OK");
}

TEST_F(WhpExportTest, CtdArchiveHoldsOneEntryPerReadableStation)
{
    SKIP_WITHOUT_PYTHON();
    // The export doesn't create folders itself, so this one must exist. It also shows that the
    // folder is no part of the entry names.
    QDir(out.path()).mkpath(QStringLiteral("sub"));
    const QString archive = out.filePath(QStringLiteral("sub/cruise_ct1.zip"));
    const QVector<int> ids = request();
    EXPECT_EQ(exportCtd(archive, ids), StationCount);

    // Named from the file name alone, numbered by the place in the request
    // (the unreadable sixth place has no entry); ten places take one digit,
    // the ceiling of log10(10).
    ASSERT_EQ(ids.size(), 10);
    QJsonObject entries;
    // A QJsonObject sorts its keys, which would put cruise_10 before cruise_1_ or cruise_2
    // regardless of the archive. The sequence therefore goes to the checker as a separate array.
    QJsonArray order;
    QStringList names;
    for (int p = 0; p < ids.size(); ++p) {
        // The counter also advances for the unreadable station, so the names go from 5 to 7 and
        // end at 10.
        if (ids[p] != MissingStation) {
            const QString name = QStringLiteral("cruise_%1_ct1.csv").arg(p + 1);
            entries[name] = ctdEntry(ids[p]);
            order << name;
            names << name;
        }
    }
    EXPECT_EQ(check("ctd", archive, QJsonObject{{"stamp", Stamp}, {"comment", QJsonArray{"first, second", "line"}},
                                                {"entries", entries}, {"order", order}}),
              "OK");
    // Has Info-ZIP decompress each entry and compare its checksum, independently of python's
    // zipfile.
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
    EXPECT_EQ(zipNames(archive), names);
    // The listing was just found equal to these expected names, so number 6 is absent from the
    // archive too.
    EXPECT_FALSE(entries.contains(QStringLiteral("cruise_6_ct1.csv")));
}

TEST_F(WhpExportTest, CtdEntriesAreNumberedAsWideAsTheStationCount)
{
    // The width is the ceiling of log10 of the count, at least 1: 9 and 10 give one digit, 11 and
    // 100 give two, 120 gives three. At 10 and 100 the last number is therefore one digit wider
    // than the padding.
    const struct
    {
        int count;
        QStringList firstAndLast;
    } cases[] = {{9, {"c_1_ct1.csv", "c_9_ct1.csv"}},
                 {10, {"c_1_ct1.csv", "c_10_ct1.csv"}},
                 {11, {"c_01_ct1.csv", "c_11_ct1.csv"}},
                 {100, {"c_01_ct1.csv", "c_100_ct1.csv"}},
                 {120, {"c_001_ct1.csv", "c_120_ct1.csv"}}};
    for (const auto &t : cases) {
        SCOPED_TRACE(t.count);
        const QString archive = out.filePath(QStringLiteral("c_ct1.zip"));
        // One station repeated as often as needed. Repeats must not be merged, and as names go by
        // place they stay distinct.
        const QVector<int> ids(t.count, 3);
        ASSERT_EQ(exportCtd(archive, ids), t.count);
        const QStringList names = zipNames(archive);
        // The same archive is written in every round, so entries left from an earlier one would
        // show up in this count.
        ASSERT_EQ(names.size(), t.count);
        EXPECT_EQ(names.first(), t.firstAndLast.at(0));
        EXPECT_EQ(names.last(), t.firstAndLast.at(1));
        EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
    }
}

TEST_F(WhpExportTest, CtdLeavesUnsetVariablesOut)
{
    const QString archive = out.filePath(QStringLiteral("u_ct1.zip"));
    const QVector<int> ids = {0};
    // Salinity and oxygen are unset here. Their columns must vanish from names, units and rows
    // instead of being filled with -999.
    ASSERT_EQ(exportCtd(archive, ids, {Depth, Temperature, HUX::MissingInt, HUX::MissingInt}), 1);
    QByteArray text;
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("u_1_ct1.csv")},
                  &text),
              0);
    const QList<QByteArray> lines = text.split('\n');
    // Compares whole lines, so any further column would make the search fail. The index must be
    // above 0 because the stamp and header lines come first.
    const int columns = lines.indexOf("CTDPRS,CTDPRS_FLAG_W,CTDTMP,CTDTMP_FLAG_W");
    ASSERT_GT(columns, 0) << text.constData();
    EXPECT_EQ(lines.at(columns + 1), QByteArray("DBAR,,ITS-90,"));
    // Three commas are four cells: two values, each with its flag.
    EXPECT_EQ(lines.at(columns + 2).count(','), 3);
}

TEST_F(WhpExportTest, FailedExportsLeaveTheOlderFile)
{
    const QString bottle = out.filePath(QStringLiteral("old_hy1.csv"));
    const QString archive = out.filePath(QStringLiteral("old_ct1.zip"));
    for (const QString &p : {bottle, archive})
        ASSERT_TRUE(testsupport::writeBytes(p, "older export"));
    // Forty copies of one station make each export larger than the limit set below, while the 12
    // bytes of the older files fit.
    const QVector<int> ids(40, 0);
    {
        // Room for the older files, not for the new ones.
        FileSizeLimit limit(600);
        // Without a working limit the exports would succeed and the checks below would fail for
        // the wrong reason.
        ASSERT_TRUE(limit.active());
        // Cleared before the call so that the status read afterwards can't stem from an earlier
        // error.
        HUX::clearLastError();
        EXPECT_EQ(exportBottle(bottle, true, true, ids), 0);
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileWriteErr);
        HUX::clearLastError();
        EXPECT_EQ(exportCtd(archive, ids), 0);
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileWriteErr);
        // The failure may be noticed while an entry is written or when the archive is read back,
        // so either message is accepted.
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("entry old_"))
                    || HUX::lastErrorText().contains(QStringLiteral("read back")))
            << qPrintable(HUX::lastErrorText());
    }
    for (const QString &p : {bottle, archive})
        EXPECT_EQ(testsupport::readBytes(p), QByteArray("older export")) << qPrintable(p);
    // The partly written output has to be gone as well, not only kept apart from the older file.
    EXPECT_EQ(leftovers({"old_hy1.csv", "old_ct1.zip"}), QStringList());

    // A folder that cannot take a file: nothing written, the reason told.
    HUX::clearLastError();
    EXPECT_EQ(exportCtd(out.filePath(QStringLiteral("none/x_ct1.zip")), ids), 0);
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileOpenErr);
    EXPECT_EQ(exportBottle(out.filePath(QStringLiteral("none/x_hy1.csv")), true, true, ids), 0);
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileOpenErr);
}

TEST_F(WhpExportTest, CancelDropsTheBottleFileAndKeepsTheCtdEntries)
{
    // The second progress step (station 20) answers "cancel".
    int asked = 0;
    RProgress progress([&asked](double, int, int, bool checkAbort) {
        // Calls that don't allow an abort are not counted, as the left side is tested first. The
        // answer is true exactly once, at the second call that does.
        return checkAbort && ++asked == 2;
    });
    // The progress object is local while the collection belongs to the fixture, so it has to be
    // detached before the test ends.
    c->setProgress(&progress);
    // Leaves 25 stations after the point of the abort, so an export that ignored the answer would
    // return 45.
    const QVector<int> ids(45, 1);

    const QString bottle = out.filePath(QStringLiteral("c_hy1.csv"));
    ASSERT_TRUE(testsupport::writeBytes(bottle, "older export"));
    // A bottle file is a single table, so a cancelled one is dropped whole: the result is 0 and
    // the older file stays.
    EXPECT_EQ(exportBottle(bottle, true, true, ids), 0);
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::UserAbort);
    EXPECT_EQ(testsupport::readBytes(bottle), QByteArray("older export"));

    // Without the reset the counter would already be past 2 and the second export would never be
    // cancelled.
    asked = 0;
    const QString archive = out.filePath(QStringLiteral("c_ct1.zip"));
    // Each entry is a complete file of its own, so the 20 finished before the abort stay in a
    // valid archive and are counted.
    EXPECT_EQ(exportCtd(archive, ids), 20);
    EXPECT_EQ(zipNames(archive).size(), 20);
    // Every progress level opened by the two exports must be closed again, even when they end
    // early.
    EXPECT_EQ(progress.depth(), 0);
    c->setProgress(nullptr);
    EXPECT_EQ(leftovers({"c_hy1.csv", "c_ct1.zip"}), QStringList());
}

// The format's pieces that no export of the fixture reaches.
TEST(WhpExchangeFormat, EntryNamesTakeTheArchiveNameAlone)
{
    const struct
    {
        const char *archive;
        // The position counts from 0 and the written number from 1, so position 99 of 100 becomes
        // 100. The count only sets the padding: 1000 places need three digits, giving 001.
        int position, count;
        const char *name;
    } cases[] = {{"/a/b/cruise_ct1.zip", 0, 1, "cruise_1_ct1.csv"},
                 {"cruise_CT1.ZIP", 8, 9, "cruise_9_ct1.csv"},
                 {"/a/b/cruise.zip", 0, 11, "cruise_01_ct1.csv"},
                 {"../../up_ct1.zip", 99, 100, "up_100_ct1.csv"},
                 {"/x/back\\slash_ct1.zip", 0, 1000, "back_slash_001_ct1.csv"}};
    for (const auto &t : cases)
        EXPECT_EQ(whpexchange::ctdEntryName(QString::fromUtf8(t.archive), t.position, t.count),
                  QString::fromUtf8(t.name))
            << t.archive;
    // The logarithm of 0 has no finite value and that of 1 is 0, so both need the minimum width of
    // one digit.
    EXPECT_EQ(whpexchange::entryNumberWidth(0), 1);
    EXPECT_EQ(whpexchange::entryNumberWidth(1), 1);
    EXPECT_EQ(whpexchange::entryNumberWidth(10), 1);
    // 99 and 100 share the width 2 and the step comes at 101, since the ceiling of log10 rises
    // only after a power of ten.
    EXPECT_EQ(whpexchange::entryNumberWidth(99), 2);
    EXPECT_EQ(whpexchange::entryNumberWidth(100), 2);
    EXPECT_EQ(whpexchange::entryNumberWidth(101), 3);
}

TEST(WhpExchangeFormat, PressureFromDepthAgreesWithGsw)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw is needed (scripts/setup.sh)";
    std::vector<double> depths, lats;
    // Nine depths and five latitudes give 45 pairs, from the surface to 11000 m and including the
    // equator and a pole.
    for (double z : {0.0, 1.0, 9.75, 100.0, 507.0, 1000.0, 2500.5, 6000.0, 11000.0}) {
        for (double lat : {-90.0, -52.625, 0.0, 30.0, 77.5}) {
            depths.push_back(z);
            lats.push_back(lat);
        }
    }
    bool ok = false;
    // gsw takes heights, which are negative below the surface, hence -z. repr prints enough digits
    // to restore the exact double, which the narrow tolerance below needs.
    const std::vector<double> expected = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nfor z, lat in zip(%1, %2): print(repr(float(gsw.p_from_z(-z, lat))))")
            .arg(testsupport::pythonList(depths), testsupport::pythonList(lats)),
        &ok);
    ASSERT_TRUE(ok);
    // Checked first, because the loop reads both lists by the same index.
    ASSERT_EQ(expected.size(), depths.size());
    // The tolerance grows with the pressure, to about 1e-9 at 1000 dbar. The added 1 keeps it
    // above zero at the surface, where the expected value is 0.
    for (size_t i = 0; i < depths.size(); ++i)
        EXPECT_NEAR(whpexchange::pressureFromDepth(depths[i], lats[i]), expected[i],
                    1e-12 * (1.0 + expected[i]))
            << depths[i] << " m at " << lats[i];
}

TEST(WhpExchangeFormat, OxygenInMillilitresPerLitreBecomesMicromolesPerKilogram)
{
    // 1 ml/l of O2 is 44.661 umol/l (the WOCE conversion); at 1.025 kg/l
    // that is 43.5717 umol/kg.
    EXPECT_NEAR(whpexchange::oxygenUmolPerKg(1.0), 43.5717, 5e-5);
    // Here the expected value is computed at full precision, so the tolerance can be far narrower
    // than for the constant above, which is rounded to four decimals.
    EXPECT_NEAR(whpexchange::oxygenUmolPerKg(6.5), 6.5 * 44.661 / 1.025, 1e-12);
}

} // namespace
