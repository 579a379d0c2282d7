// Cast files of research cruises through the batch importer of the
// program's own window, read back by an outside reader: a WHP bottle file
// with two casts at one station and bottles closed at one pressure, and a
// CTD cast, exported again as WHP exchange files (python's csv and zipfile
// read them); and Sea-Bird CNV casts whose column entries carry the letters
// Seasave writes in its code page, or bytes that are damage.

#include "rmainwindow.h"

#include "../import/run/quietrunfixture.h"
#include "stagedwindow.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rmessagelog.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace batchcastfiles_test {

using importrun::StoredCollection;
using importrun::StoredStation;

namespace {

QString readText(const QString &path)
{
    return QString::fromUtf8(testsupport::readBytes(path));
}

// The import logs below a folder, one after the other.
QString importLogsBelow(const QString &folder)
{
    QString text;
    QDirIterator it(folder, {QStringLiteral("import_log_*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += readText(it.next());
    return text;
}

// The index of the data variable with the label; -1 when there is none.
int variableIndex(const HUXCollection &c, const char *label)
{
    const QList<HUXVariable *> vars = c.variables();
    for (int i = 0; i < vars.size(); ++i) {
        if (vars.at(i)->label() == QLatin1String(label))
            return i;
    }
    return -1;
}

// A path as a python string literal.
QString pythonText(const QString &path)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("'%1'").arg(text);
}

// ---------------------------------------------------------------------------

// The program's own window in a temporary home; files are imported by its
// batch importer, as batch runs import, into a new collection beside them
// (command files name no keyword for these formats).
class CastFileImport : public stagedwindow::StagedWindowTest<>
{
protected:
    struct Imported
    {
        QString log; // the import and analysis logs
        QString collectionPath;
        StoredCollection stored;
        QString comments; // station 0's comment file
    };

    Imported import(int action, const QString &file)
    {
        Imported out;
        w->setQuiet(true);
        w->ensureImportService();
        {
            RImporter importer(w->batchImportHost(), action, QString());
            importer.setCollectionManager(w->collectionManager());
            importer.importFiles({file});
            out.log = importer.messageLog()->lines().join('\n');
            out.log += readText(importer.outputFolder() + QStringLiteral("analysis_log_") + importer.timestamp()
                                + QStringLiteral(".txt"));
        }
        w->setQuiet(false);
        RCollection *c = w->collectionManager()->currentCollection();
        if (!c) {
            ADD_FAILURE() << "no collection holds the import\n" << out.log.toStdString();
            return out;
        }
        out.collectionPath = c->path();
        const QString commentsDir = c->commentsDir();
        w->collectionManager()->closeCollection(true, false);
        out.log += importLogsBelow(QFileInfo(file).absolutePath());
        out.stored = importrun::readCollection(out.collectionPath);
        if (!out.stored.stations.isEmpty())
            out.comments = readText(commentsDir + out.stored.stations.first().meta.value(QStringLiteral("Comments")));
        return out;
    }

    // A file of the bytes in a folder of its own below the test folder.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString folder = dir + QStringLiteral("in%1/").arg(++m_files);
        QDir().mkpath(folder);
        const QString path = folder + name;
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    int m_files = 0;
};

using WhpCasts = CastFileImport;
using SeabirdEntries = CastFileImport;

// One bottle row of the test file's first data line with the cast, the
// sample number, the pressure and the temperature given.
struct Bottle
{
    const char *cast;
    const char *sampno;
    const char *pressure;
    const char *temperature;
};

// Station 1 of the test file: cast 1 with three bottles closed at 500 dbar
// among others, in an order that no sort by pressure alone keeps, and
// cast 3 with all its bottles at one pressure.
const Bottle bottles[] = {
    {"1", "4", "500.0", "5.1000"},  {"1", "3", "500.0", "5.3000"}, {"1", "2", "10.0", "8.0000"},
    {"1", "1", "500.0", "5.2000"},  {"3", "2", "1500.5", "3.3000"}, {"3", "1", "1500.5", "3.1000"},
    {"3", "3", "1500.5", "3.2000"},
};

// The bottles in the order a station keeps them: by pressure, bottles at
// one pressure in the order of the file.
const struct
{
    const char *cast;
    double temperature;
} storedOrder[] = {{"1", 8.0}, {"1", 5.1}, {"1", 5.3}, {"1", 5.2}, {"3", 3.3}, {"3", 3.1}, {"3", 3.2}};

// small_hy1.csv up to its first data line, then the bottles above made of
// that line.
QByteArray castsFile()
{
    const QList<QByteArray> lines =
        testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/whp/small_hy1.csv"))).split('\n');
    QByteArray text;
    for (int i = 0; i < 5; ++i)
        text += lines.at(i) + '\n';
    const QList<QByteArray> first = lines.at(5).split(',');
    for (const Bottle &b : bottles) {
        QList<QByteArray> fields = first;
        fields[3] = b.cast;
        fields[4] = b.sampno;
        fields[12] = b.pressure;
        fields[13] = b.temperature;
        text += fields.join(',') + '\n';
    }
    return text + "END_DATA\n";
}

TEST_F(WhpCasts, BottleCastsKeepTheirNumbersAndBottlesAtOnePressureTheirOrder)
{
    if (!testsupport::pythonHas({QStringLiteral("csv")}))
        GTEST_SKIP() << "Debian's /usr/bin/python3 is needed";
    const Imported got = import(ImportAction::WhpBottle, write(QStringLiteral("casts_hy1.csv"), castsFile()));
    const QString target = got.collectionPath;
    ASSERT_FALSE(target.isEmpty());

    // Stored: one station per cast, with its number.
    const StoredCollection &stored = got.stored;
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    ASSERT_EQ(stored.stations.size(), 2) << got.log.toStdString();
    EXPECT_EQ(stored.stations.at(0).meta.value(QStringLiteral("CASTNO")), QStringLiteral("1"));
    EXPECT_EQ(stored.stations.at(1).meta.value(QStringLiteral("CASTNO")), QStringLiteral("3"));

    // Exported as the WHP export command writes it: pressure first.
    RCollection c(target, QString());
    QString error;
    ASSERT_TRUE(importrun::openAfterRun(c, &error)) << error.toStdString();
    const int pressure = variableIndex(c, "CTDPRS");
    const int temperature = variableIndex(c, "CTDTMP");
    ASSERT_GE(pressure, 0);
    ASSERT_GE(temperature, 0);
    const int ids[] = {0, 1};
    const QString exported = dir + QStringLiteral("out/export_hy1.csv");
    QDir().mkpath(dir + QStringLiteral("out"));
    EXPECT_EQ(c.exportWhpBottle(exported, nullptr, false, false, false, {pressure, temperature}, ids, 2,
                                QString(), QString(), QStringLiteral("test"), QStringLiteral("Source: test")),
              2);
    c.close();

    // Python's csv reader: the header lines up to the column names, the
    // units line, then the rows up to END_DATA.
    bool ok = false;
    const QByteArray rows = testsupport::runPython(QStringLiteral(
        "import csv\n"
        "lines = open(%1, newline='').read().split('\\n')\n"
        "start = next(i for i, l in enumerate(lines) if l.startswith('EXPOCODE,'))\n"
        "body = [l for l in lines[start + 2:] if l and l != 'END_DATA']\n"
        "names = next(csv.reader([lines[start]]))\n"
        "for row in csv.reader(body):\n"
        "    r = dict(zip(names, row))\n"
        "    print(r['STNNBR'], r['CASTNO'], r['CTDPRS'], r['CTDTMP'])\n")
                                                       .arg(pythonText(exported)),
                                                   &ok);
    ASSERT_TRUE(ok) << rows.constData();
    const QList<QByteArray> lines = rows.trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(std::size(storedOrder))) << rows.constData();
    for (int k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const QList<QByteArray> f = lines.at(k).split(' ');
        ASSERT_EQ(f.size(), 4);
        EXPECT_EQ(f.at(0), "1");
        EXPECT_EQ(f.at(1), storedOrder[k].cast);
        EXPECT_NEAR(f.at(3).toDouble(), storedOrder[k].temperature, 1e-4) << lines.at(k).constData();
    }
}

TEST_F(WhpCasts, ACtdCastKeepsItsNumberInTheArchiveHeader)
{
    if (!testsupport::pythonHas({QStringLiteral("zipfile")}))
        GTEST_SKIP() << "Debian's /usr/bin/python3 is needed";
    QByteArray bytes = testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/whp/cast1_ct1.csv")));
    ASSERT_TRUE(bytes.contains("CASTNO = 1\n"));
    bytes.replace("CASTNO = 1\n", "CASTNO = 4\n");
    const Imported got = import(ImportAction::WhpCtd, write(QStringLiteral("cast4_ct1.csv"), bytes));
    const QString target = got.collectionPath;
    ASSERT_FALSE(target.isEmpty());

    RCollection c(target, QString());
    QString error;
    ASSERT_TRUE(importrun::openAfterRun(c, &error)) << error.toStdString();
    ASSERT_EQ(c.stationCount(), 1) << got.log.toStdString();
    QList<int> vars;
    for (const char *label : {"CTDPRS", "CTDTMP", "CTDSAL", "CTDOXY"}) {
        const int v = variableIndex(c, label);
        ASSERT_GE(v, 0) << label;
        vars << v;
    }
    const int ids[] = {0};
    const QString archive = dir + QStringLiteral("out/export_ct1.zip");
    QDir().mkpath(dir + QStringLiteral("out"));
    EXPECT_EQ(c.exportWhpCtd(archive, nullptr, false, false, vars, ids, 1, QString(), QString(),
                             QStringLiteral("test"), QStringLiteral("Source: test")),
              1);
    c.close();

    bool ok = false;
    const QByteArray headers = testsupport::runPython(
        QStringLiteral("import zipfile\n"
                       "z = zipfile.ZipFile(%1)\n"
                       "for name in z.namelist():\n"
                       "    for line in z.read(name).decode('utf-8').split('\\n'):\n"
                       "        if line.startswith(('STNNBR', 'CASTNO')):\n"
                       "            print(line)\n")
            .arg(pythonText(archive)),
        &ok);
    ASSERT_TRUE(ok) << headers.constData();
    EXPECT_EQ(headers, "STNNBR = 7\nCASTNO = 4\n");
}

// The real cast's sigma-t entry (column 8), as a Seasave that computes
// sigma-theta writes it.
const QByteArray SigmaEntry = "# name 8 = sigma-t00: Density [sigma-t, Kg/m^3 ]";

const struct
{
    const char *name;
    QByteArray entry;
    bool damaged;
} entries[] = {
    // The byte 0xE9 of Seasave's code page, as 3 of 11 real files have it.
    {"sigma-theta in the code page", "# name 8 = sigma-\xE9" "00: Density [sigma-theta, Kg/m^3]", false},
    {"a NUL byte", QByteArray("# name 8 = sigma-") + '\0' + "00: Density [sigma-theta, Kg/m^3]", true},
    {"an escape byte", "# name 8 = sigma-\x1B" "00: Density [sigma-theta, Kg/m^3]", true},
    {"a byte the code page leaves undefined", "# name 8 = sigma-\x81" "00: Density [sigma-theta, Kg/m^3]", true},
};

TEST_F(SeabirdEntries, LettersOfTheCodePageAreTextAndControlBytesDamage)
{
    const QByteArray original = testsupport::readBytes(
        testsupport::dataPath(QStringLiteral("import/seabird/sbe9_seasave530a_sta0860.cnv")));
    ASSERT_TRUE(original.contains(SigmaEntry));
    const Imported plain = import(ImportAction::Seabird, write(QStringLiteral("sta0860.cnv"), original));
    ASSERT_EQ(plain.stored.stations.size(), 1) << plain.log.toStdString();
    const StoredStation &want = plain.stored.stations.first();
    ASSERT_TRUE(want.columns.contains(QStringLiteral("Density"))) << plain.log.toStdString();

    for (const auto &e : entries) {
        SCOPED_TRACE(e.name);
        QByteArray bytes = original;
        bytes.replace(SigmaEntry, e.entry);
        const Imported got = import(ImportAction::Seabird, write(QStringLiteral("sta0860.cnv"), bytes));
        EXPECT_EQ(got.log.contains(QStringLiteral("the file is damaged")), e.damaged) << got.log.toStdString();
        EXPECT_EQ(got.log.contains(QStringLiteral("sta0860.cnv (line=33): column entry")), e.damaged)
            << got.log.toStdString();
        // Every column arrives with every value, the damaged entry's too
        // (read as it stands), under the labels of the undamaged file.
        ASSERT_EQ(got.stored.stations.size(), 1) << got.log.toStdString();
        const StoredStation &s = got.stored.stations.first();
        EXPECT_EQ(s.samples, want.samples);
        EXPECT_EQ(s.columns.keys(), want.columns.keys());
        for (auto it = want.columns.cbegin(); it != want.columns.cend(); ++it)
            EXPECT_EQ(s.columns.value(it.key()).values, it.value().values) << it.key().toStdString();
        EXPECT_EQ(got.stored.units.value(QStringLiteral("Density")), QStringLiteral("sigma-theta, Kg/m^3"));
        if (!e.damaged) {
            // The entry is kept as Seasave wrote it: the e with acute
            // accent of Windows-1252 (U+00E9), in the UTF-8 comments file.
            EXPECT_TRUE(got.comments.contains(QString::fromUtf8("# name 8 = sigma-\xC3\xA9" "00: Density")))
                << got.comments.toStdString();
        }
    }
}

} // namespace

} // namespace batchcastfiles_test
