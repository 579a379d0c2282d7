// WHP exchange files through whole quiet import runs, read back through a
// collection object of its own: the test bottle file and the real cruise
// file into a new collection and into one whose variables use other flag
// schemes, a CTD cast and a zip archive of casts, the comment files and
// cruise reports, and damaged files, each of which is logged with its file
// and line.

#include "../../run/quietrunfixture.h"

#include "metavartemplates.h"
#include "pcollection.h"
#include "rdatetime.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstring>

namespace whpimport_test {

using namespace importrun;
using V = HUXVariable;
using Q = HUXQualityFlagSet;

namespace {

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("import/whp/") + QLatin1String(name));
}

class WhpImport : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        // The installation's support folder is the source tree's data folder.
        host.installation = QDir::cleanPath(testsupport::dataPath() + QStringLiteral("/../../data")) + '/';
    }

    // The run writes its collection and logs beside the files: tests hand
    // it copies in the temporary folder only.
    RunResult run(int action, const QStringList &files)
    {
        for (const QString &f : files)
            EXPECT_TRUE(QFileInfo(f).absoluteFilePath().startsWith(QFileInfo(dir.path()).absoluteFilePath()))
                << f.toStdString();
        RunResult r;
        {
            RImporter importer(&host, action, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    // A zip archive made by the zip program of files in the folder
    // "casts"; false when zip is not there or fails.
    bool zipCasts(const QString &archive, const QStringList &names)
    {
        const QString zip = QStringLiteral("/usr/bin/zip");
        if (!QFileInfo(zip).isExecutable())
            return false;
        QProcess p;
        p.setWorkingDirectory(at(QStringLiteral("casts")));
        p.start(zip, QStringList{QStringLiteral("-q"), archive} + names);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << p.readAllStandardError().constData();
            return false;
        }
        return true;
    }

    QString copyFixture(const char *name, const QString &folder)
    {
        EXPECT_TRUE(QDir().mkpath(at(folder)));
        const QString target = at(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        return target;
    }

    // A CF6 collection, opened for the import, whose variables use the
    // Argo, generic and GTSPP schemes.
    QString openOtherSchemesCollection(const QString &folder)
    {
        const QString path = at(folder + QStringLiteral("/target.hux"));
        if (!QDir().mkpath(at(folder)))
            return QString();
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        QList<HUXVariable *> vars{
            new V(QStringLiteral("CTDPRS"), QStringLiteral("DBAR"), 1, Q::ARGO, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("CTDSAL"), QStringLiteral("PSS-78"), 3, Q::HUX, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("SALNTY"), QStringLiteral("PSS-78"), 3, Q::ARGO, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("OXYGEN"), QStringLiteral("UMOL/KG"), 1, Q::GTSPP, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("TRITUM"), QStringLiteral("TU"), 3, Q::ARGO, V::BASIC, V::DOUBLE, 8)};
        HUXCollection c(path, QString());
        const HUX::Status created =
            c.create(meta, vars, 0, HUXCollection::Ocean, HUXCollection::Profiles, Q::HUX, Q::HUX);
        deleteVariables(meta);
        deleteVariables(vars);
        c.close();
        if (created != HUX::NoErr
            || !manager.openCollection(path, QString(), RCollectionManager::ReadWriteAccess))
            return QString();
        return path;
    }

    // The comments folder, the cruise-reports folder and the label of the
    // comments-link meta variable of a stored collection.
    struct Folders
    {
        QString comments, reports, commentsLabel, reportsLabel, depthLabel;
        int format = 0;
    };
    static Folders foldersOf(const QString &path)
    {
        Folders f;
        RCollection c(path, QString());
        if (c.open(1, QString()) != HUX::CollReadOnly && !c.isOpen())
            return f;
        f.comments = c.commentsDir();
        f.reports = c.cruiseReportsDir();
        if (const HUXVariable *m = c.metaVariableByType(V::METACOMMENTSLINK))
            f.commentsLabel = m->label();
        if (const HUXVariable *m = c.metaVariableByType(V::METACRUISEREPORTLINK))
            f.reportsLabel = m->label();
        if (const HUXVariable *m = c.metaVariableByType(V::METABOTDEPTH))
            f.depthLabel = m->label();
        f.format = c.formatCode();
        c.close();
        return f;
    }
};

QString joined(const RunResult &r)
{
    return (r.analysisLog + r.log).join('\n');
}

// Problems in the log: the tagged lines.
QStringList problems(const RunResult &r)
{
    QStringList out;
    for (const QString &l : r.analysisLog + r.log)
        if (l.contains(QLatin1String("WARNING:")) || l.contains(QLatin1String("ERROR:")))
            out << l;
    return out;
}

float f32(double v)
{
    return static_cast<float>(v);
}

// The storage hands longitudes out between 0 and 360 degrees.
double east(double lon)
{
    return lon < 0.0 ? lon + 360.0 : lon;
}

// --- The test bottle file ----------------------------------------------------------

TEST_F(WhpImport, TheBottleFileImportsQuietlyIntoANewCollection)
{
    const QString file = copyFixture("small_hy1.csv", QStringLiteral("cruise"));
    // Cruise reports beside the file, in any letter case; a link and a
    // folder with a report's name are no reports.
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("cruise/06AQ19960829_do.txt")), "cruise doc"));
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("cruise/SUMMARY.PDF")), "%PDF summary"));
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("secret.txt")), "not for the collection"));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("secret.txt")), at(QStringLiteral("cruise/linked.pdf"))));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("cruise/folder.pdf"))));

    const RunResult r = run(ImportAction::WhpBottle, {file});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
    const Folders folders = foldersOf(r.collectionPath);
    EXPECT_EQ(folders.format, int(PCollection::CF6Format));

    // The free text after END_DATA, a data line among it, is not read.
    // Station 1 was sampled by two casts, each a station of its own.
    ASSERT_EQ(r.stored.stations.size(), 3) << joined(r).toStdString();
    const StoredStation &s1 = r.stored.stations[0];
    const StoredStation &s1c2 = r.stored.stations[1];
    const StoredStation &s2 = r.stored.stations[2];
    EXPECT_EQ(s1.cruise, QStringLiteral("A1_06AQ19960829"));
    EXPECT_EQ(s1.label, QStringLiteral("1"));
    EXPECT_EQ(s1.type, QStringLiteral("B"));
    EXPECT_EQ(s1c2.label, QStringLiteral("1"));
    EXPECT_EQ(s2.label, QStringLiteral("2"));
    // The two bottles of cast 1 are placed and timed at their mean: 12:30
    // and 12:50 give 12:40; cast 2 keeps its own place and time.
    EXPECT_EQ(s1.samples, 2);
    EXPECT_NEAR(s1.lat, 60.5, 1e-4);
    EXPECT_NEAR(s1.lon, east(-35.25), 1e-4);
    EXPECT_EQ(s1.year, 1996);
    EXPECT_EQ(s1.month, 9);
    EXPECT_EQ(s1.day, 1);
    EXPECT_EQ(s1.hour, 12);
    EXPECT_EQ(s1.minute, 40);
    EXPECT_EQ(s1c2.samples, 1);
    EXPECT_NEAR(s1c2.lat, 60.51, 1e-4);
    EXPECT_NEAR(s1c2.lon, east(-35.23), 1e-4);
    EXPECT_EQ(s1c2.hour, 14);
    EXPECT_EQ(s1c2.minute, 10);
    EXPECT_EQ(s2.samples, 2);
    EXPECT_EQ(s2.hour, 3);
    EXPECT_EQ(s2.minute, 45);

    // Values, flags as in the file (the collection's variables take the
    // WOCE schemes), fills and a value flagged 9 missing, the error column.
    EXPECT_EQ(r.stored.primary, QStringLiteral("CTDPRS"));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("SALNTY")), int(Q::WOCEBOTTLE));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("CTDSAL")), int(Q::WOCECTD));
    EXPECT_EQ(s1.columns.value(QStringLiteral("CTDPRS")).values, (QVector<double>{10.0, 500.0}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("CTDPRS")).values, (QVector<double>{1500.5}));
    const StoredColumn sal = s1.columns.value(QStringLiteral("SALNTY"));
    EXPECT_EQ(sal.values, (QVector<double>{f32(35.102), f32(35.051)}));
    EXPECT_EQ(sal.flags, (QVector<quint8>{'2', '3'}));
    const StoredColumn sal2 = s1c2.columns.value(QStringLiteral("SALNTY"));
    EXPECT_EQ(sal2.values, (QVector<double>{HUX::MissingValue}));
    EXPECT_EQ(sal2.flags, (QVector<quint8>{'9'}));
    EXPECT_EQ(s1.columns.value(QStringLiteral("CTDSAL")).flags, (QVector<quint8>{'2', '3'}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("CTDSAL")).flags, (QVector<quint8>{'2'}));
    const StoredColumn oxygen = s2.columns.value(QStringLiteral("OXYGEN"));
    EXPECT_EQ(oxygen.values, (QVector<double>{270.0, HUX::MissingValue}));
    EXPECT_EQ(oxygen.flags, (QVector<quint8>{'3', '9'}));
    const StoredColumn tritium = s1.columns.value(QStringLiteral("TRITUM"));
    EXPECT_EQ(tritium.values, (QVector<double>{f32(0.501), f32(0.42)}));
    ASSERT_EQ(tritium.errors.size(), 2);
    EXPECT_FLOAT_EQ(tritium.errors[0], 0.012f);
    EXPECT_FLOAT_EQ(tritium.errors[1], 0.010f);
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("TRITUM")).values, (QVector<double>{HUX::MissingValue}));
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("TRITER")));
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("CASTNO")));
    const StoredColumn bottles = s2.columns.value(QStringLiteral("BTLNBR"));
    EXPECT_EQ(bottles.texts, (QStringList{"2", "1"}));
    // The bottle's own flags travel with its number, the file's 9 beside a
    // number that is there too.
    EXPECT_EQ(bottles.flags, (QVector<quint8>{'2', '9'}));
    EXPECT_EQ(s1.columns.value(QStringLiteral("BTLNBR")).flags, (QVector<quint8>{'2', '3'}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("BTLNBR")).flags, (QVector<quint8>{'4'}));

    // The header lines before the column names are the comment file.
    ASSERT_FALSE(folders.commentsLabel.isEmpty());
    EXPECT_EQ(s1.meta.value(folders.commentsLabel), QStringLiteral("small_hy1.txt"));
    EXPECT_EQ(s1c2.meta.value(folders.commentsLabel), QStringLiteral("small_hy1.txt"));
    EXPECT_EQ(s2.meta.value(folders.commentsLabel), QStringLiteral("small_hy1.txt"));
    const QByteArray lines = testsupport::readBytes(fixture("small_hy1.csv"));
    int cut = 0;
    for (int i = 0; i < 3; ++i)
        cut = lines.indexOf('\n', cut) + 1;
    EXPECT_EQ(testsupport::readBytes(folders.comments + QStringLiteral("small_hy1.txt")), lines.left(cut));
    ASSERT_FALSE(folders.depthLabel.isEmpty());
    EXPECT_EQ(s1.meta.value(folders.depthLabel).toDouble(), 2000.0);
    EXPECT_EQ(s1c2.meta.value(folders.depthLabel).toDouble(), 2000.0);
    EXPECT_TRUE(s2.meta.value(folders.depthLabel).isEmpty()) << s2.meta.value(folders.depthLabel).toStdString();

    // The reports are copied, and named in every station; the link is not.
    EXPECT_EQ(testsupport::readBytes(folders.reports + QStringLiteral("06AQ19960829_do.txt")), "cruise doc");
    EXPECT_EQ(testsupport::readBytes(folders.reports + QStringLiteral("SUMMARY.PDF")), "%PDF summary");
    EXPECT_FALSE(QFileInfo::exists(folders.reports + QStringLiteral("linked.pdf")));
    EXPECT_FALSE(QFileInfo::exists(folders.reports + QStringLiteral("folder.pdf")));
    EXPECT_EQ(s1.meta.value(folders.reportsLabel), QStringLiteral("06AQ19960829_do.txt | SUMMARY.PDF"));
    EXPECT_EQ(r.log.filter(QStringLiteral("Cruise report")).size(), 2) << joined(r).toStdString();
}

// A second real bottle file: one cast of 37 bottles whose last line,
// "END_DATA", has no line end, and a bottle-time column that crosses
// midnight. Every bottle arrives with its pressure, in the file's order of
// increasing pressure, at the station's position and time.
TEST_F(WhpImport, ARealFileEndingWithoutALineEndImportsWhole)
{
    const QString file = copyFixture("btl_time_span.csv", QStringLiteral("span"));
    const RunResult r = run(ImportAction::WhpBottle, {file});
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << joined(r).toStdString();
    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.cruise, QStringLiteral("KS1207_49UF20120826"));
    EXPECT_EQ(s.label, QStringLiteral("3612"));
    EXPECT_NEAR(s.lat, 24.2490, 1e-4);
    EXPECT_NEAR(s.lon, 133.9858, 1e-4);
    EXPECT_EQ(s.year, 2012);
    EXPECT_EQ(s.month, 9);
    EXPECT_EQ(s.day, 4);
    EXPECT_EQ(s.hour, 23);
    EXPECT_EQ(s.minute, 41);
    // The pressures as the file's text gives them, as float32.
    QVector<double> want;
    const QList<QByteArray> lines = testsupport::readBytes(fixture("btl_time_span.csv")).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 14 && fields[0] == "49UF20120826")
            want << f32(fields[12].trimmed().toDouble());
    }
    ASSERT_EQ(want.size(), 37);
    std::sort(want.begin(), want.end());
    QVector<double> got = s.columns.value(QStringLiteral("CTDPRS")).values;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

// Only -999 (and -900) stand for missing values: -9 and -9.9999 are real
// readings (a station at 9 degrees west, a delta-14C of -9 per mille) and
// must arrive.
TEST_F(WhpImport, ValuesOfMinusNineAreData)
{
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("nine"))));
    const QString file = at(QStringLiteral("nine/nine_hy1.csv"));
    ASSERT_TRUE(testsupport::writeBytes(
        file, "BOTTLE,20240115WHPTEST\n"
              "EXPOCODE,SECT_ID,STNNBR,CASTNO,SAMPNO,BTLNBR,DATE,TIME,LATITUDE,LONGITUDE,CTDPRS,DELC14,DELC14_FLAG_W\n"
              ",,,,,,,,,,DBAR,/MILLE,\n"
              "06AQ19960829,A1,1,1,2,2,19960901,1230,-9.9999,-9.0000,10.0,-9.0,2\n"
              "06AQ19960829,A1,1,1,1,1,19960901,1230,-9.9999,-9.0000,20.0,-999.0,9\n"
              "06AQ19960829,A1,2,1,1,1,19960902,1230,-9.0,-9.9999,30.0,-9.9999,2\n"
              "END_DATA\n"));
    const RunResult r = run(ImportAction::WhpBottle, {file});
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << joined(r).toStdString();
    const StoredStation &s1 = r.stored.stations[0];
    const StoredStation &s2 = r.stored.stations[1];
    EXPECT_NEAR(s1.lat, -9.9999, 1e-4);
    EXPECT_NEAR(s1.lon, east(-9.0), 1e-4);
    EXPECT_NEAR(s2.lat, -9.0, 1e-4);
    EXPECT_NEAR(s2.lon, east(-9.9999), 1e-4);
    EXPECT_EQ(s1.columns.value(QStringLiteral("DELC14")).values,
              (QVector<double>{-9.0, HUX::MissingValue}));
    EXPECT_EQ(s2.columns.value(QStringLiteral("DELC14")).values, (QVector<double>{f32(-9.9999)}));
}

// A new collection lists the standard WHP variables first in their own
// order, then the file's other measured variables, and the sample
// descriptors of the import settings (SAMPNO, BTLNBR, ...) last.
TEST_F(WhpImport, SampleDescriptorsFollowEveryMeasuredVariable)
{
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("order"))));
    const QString file = at(QStringLiteral("order/order_hy1.csv"));
    ASSERT_TRUE(testsupport::writeBytes(
        file, "BOTTLE,20240115WHPTEST\n"
              "EXPOCODE,SECT_ID,STNNBR,CASTNO,SAMPNO,BTLNBR,DATE,TIME,LATITUDE,LONGITUDE,CTDPRS,CTDTMP,MYPARAM,SALNTY\n"
              ",,,,,,,,,,DBAR,ITS-90,XYZ,PSS-78\n"
              "06AQ19960829,A1,1,1,2,12,19960901,1230,50.0,-20.0,10.0,12.5,1.5,35.1\n"
              "06AQ19960829,A1,1,1,1,11,19960901,1230,50.0,-20.0,20.0,12.0,1.7,35.2\n"
              "END_DATA\n"));
    const RunResult r = run(ImportAction::WhpBottle, {file});
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    HUXCollection c(r.collectionPath, QString());
    QString error;
    ASSERT_TRUE(openAfterRun(c, &error)) << error.toStdString();
    QStringList labels;
    for (const HUXVariable *v : c.variables())
        labels << v->label();
    ASSERT_GE(labels.size(), 6) << labels.join(',').toStdString();
    EXPECT_EQ(labels.mid(0, 3), (QStringList{"CTDPRS", "CTDTMP", "SALNTY"})) << labels.join(',').toStdString();
    EXPECT_EQ(labels.mid(labels.size() - 3), (QStringList{"MYPARAM", "SAMPNO", "BTLNBR"}))
        << labels.join(',').toStdString();
    EXPECT_EQ(c.primaryVariable() ? c.primaryVariable()->label() : QString(), QStringLiteral("CTDPRS"));
}

// A station of a bottle file is one cast (EXPOCODE, SECT_ID, STNNBR,
// CASTNO): each cast is lowered at its own place and time and arrives as a
// station of its own, labelled with the station number, with its own
// position, time and bottles. Bottles of one cast stay together although
// their times and positions differ.
TEST_F(WhpImport, EachCastOfABottleFileIsAStationWithItsOwnPositionAndTime)
{
    const QByteArray head = "BOTTLE,20240115WHPTEST\n"
                            "EXPOCODE,SECT_ID,STNNBR,CASTNO,SAMPNO,DATE,TIME,LATITUDE,LONGITUDE,CTDPRS,SALNTY,SALNTY_FLAG_W\n"
                            ",,,,,,,,,DBAR,PSS-78,\n";
    const QByteArray noCastHead = "BOTTLE,20240115WHPTEST\n"
                                  "EXPOCODE,SECT_ID,STNNBR,SAMPNO,DATE,TIME,LATITUDE,LONGITUDE,CTDPRS,SALNTY,SALNTY_FLAG_W\n"
                                  ",,,,,,,,DBAR,PSS-78,\n";
    // Cast 1 of station 7 at 06:00 and 50.0 N 20.0 W, cast 3 at 18:30 and
    // 50.2 N 20.3 W (padded with blanks, as data centres write them), then
    // station 8.
    const QByteArray c1a = "06AQ19960829,A1,7,1,2,19960903,0600,50.0000,-20.0000,10.0,35.10,2\n";
    const QByteArray c1b = "06AQ19960829,A1,7,1,1,19960903,0600,50.0000,-20.0000,900.0,34.90,3\n";
    const QByteArray c3a = "06AQ19960829,A1,   7,    3,2,19960903,1830,50.2000,-20.3000,20.0,35.20,2\n";
    const QByteArray c3b = "06AQ19960829,A1,   7,    3,1,19960903,1830,50.2000,-20.3000,2000.0,34.80,2\n";
    const QByteArray s8 = "06AQ19960829,A1,8,1,1,19960904,0100,51.0000,-21.0000,30.0,35.30,2\n";
    struct Want
    {
        const char *label;
        double lat, lon;
        int hour, minute;
        QVector<double> pressures;
    };
    const Want cast1{"7", 50.0, -20.0, 6, 0, {10.0, 900.0}};
    const Want cast3{"7", 50.2, -20.3, 18, 30, {20.0, 2000.0}};
    const Want station8{"8", 51.0, -21.0, 1, 0, {30.0}};
    const struct
    {
        const char *what;
        QByteArray bytes;
        QVector<Want> stations;
        int warnedLine; // the line a warning names; 0: no warning
    } cases[] = {
        {"consecutive casts", head + c1a + c1b + c3a + c3b + s8 + "END_DATA\n", {cast1, cast3, station8}, 0},
        // A cast whose lines come back after another cast's is read in
        // pieces, and the log says where.
        {"interleaved casts", head + c1a + c3a + c1b + c3b + "END_DATA\n",
         {{"7", 50.0, -20.0, 6, 0, {10.0}}, {"7", 50.2, -20.3, 18, 30, {20.0}},
          {"7", 50.0, -20.0, 6, 0, {900.0}}, {"7", 50.2, -20.3, 18, 30, {2000.0}}},
         6},
        // Bottles of one cast closed an hour and 0.5 degrees apart are one
        // station at their mean.
        {"one cast, moving",
         head + c1a + "06AQ19960829,A1,7,1,1,19960903,0700,50.5000,-20.5000,900.0,34.90,3\n" + "END_DATA\n",
         {{"7", 50.25, -20.25, 6, 30, {10.0, 900.0}}}, 0},
        // An empty cast field continues the cast.
        {"empty cast field", head + c1a + "06AQ19960829,A1,7,,1,19960903,0600,50.0000,-20.0000,900.0,34.90,3\n" + s8
                                 + "END_DATA\n",
         {cast1, station8}, 0},
        // Without a CASTNO column the station number alone cuts.
        {"no cast column",
         noCastHead + "06AQ19960829,A1,7,2,19960903,0600,50.0000,-20.0000,10.0,35.10,2\n"
             + "06AQ19960829,A1,7,1,19960903,1830,50.2000,-20.3000,2000.0,34.80,2\n"
             + "06AQ19960829,A1,8,1,19960904,0100,51.0000,-21.0000,30.0,35.30,2\n" + "END_DATA\n",
         {{"7", 50.1, -20.15, 12, 15, {10.0, 2000.0}}, station8}, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("casts%1_hy1.csv").arg(n);
        const QString file = at(QStringLiteral("casts%1/").arg(n++) + name);
        ASSERT_TRUE(testsupport::writeBytes(file, c.bytes));
        const RunResult r = run(ImportAction::WhpBottle, {file});
        ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
        ASSERT_EQ(r.stored.stations.size(), c.stations.size()) << joined(r).toStdString();
        for (int i = 0; i < c.stations.size(); ++i) {
            SCOPED_TRACE(i);
            const StoredStation &got = r.stored.stations[i];
            const Want &w = c.stations[i];
            EXPECT_EQ(got.cruise, QStringLiteral("A1_06AQ19960829"));
            EXPECT_EQ(got.label, QLatin1String(w.label));
            EXPECT_NEAR(got.lat, w.lat, 1e-4);
            EXPECT_NEAR(got.lon, east(w.lon), 1e-4);
            EXPECT_EQ(got.year, 1996);
            EXPECT_EQ(got.month, 9);
            EXPECT_EQ(got.hour, w.hour);
            EXPECT_EQ(got.minute, w.minute);
            EXPECT_EQ(got.samples, w.pressures.size());
            QVector<double> pressures = got.columns.value(QStringLiteral("CTDPRS")).values;
            std::sort(pressures.begin(), pressures.end());
            EXPECT_EQ(pressures, w.pressures);
        }
        if (c.warnedLine > 0) {
            EXPECT_TRUE(logNamesFileAndLine(r.analysisLog + r.log, name, c.warnedLine)) << joined(r).toStdString();
        } else {
            EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
        }
    }
}

TEST_F(WhpImport, ASecondImportNeverOverwritesTheCommentFileOrAReport)
{
    const QString file = copyFixture("small_hy1.csv", QStringLiteral("cruise"));
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("cruise/report.pdf")), "first"));
    const RunResult first = run(ImportAction::WhpBottle, {file});
    ASSERT_FALSE(first.collectionPath.isEmpty()) << joined(first).toStdString();
    const Folders folders = foldersOf(first.collectionPath);

    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("cruise/report.pdf")), "second"));
    ASSERT_TRUE(manager.openCollection(first.collectionPath, QString(), RCollectionManager::ReadWriteAccess));
    const RunResult second = run(ImportAction::WhpBottle, {file});
    ASSERT_EQ(second.collectionPath, first.collectionPath) << joined(second).toStdString();
    ASSERT_EQ(second.stored.stations.size(), 6);
    EXPECT_EQ(testsupport::readBytes(folders.reports + QStringLiteral("report.pdf")), "first");
    EXPECT_TRUE(second.log.filter(QStringLiteral("Cruise report")).isEmpty());
    EXPECT_EQ(second.stored.stations[3].meta.value(folders.commentsLabel), QStringLiteral("small_hy1(1).txt"));
    EXPECT_EQ(testsupport::readBytes(folders.comments + QStringLiteral("small_hy1(1).txt")),
              testsupport::readBytes(folders.comments + QStringLiteral("small_hy1.txt")));
}

// Flags of a collection whose variables use other schemes are converted as
// the WOCE definitions say: 2 acceptable, 3 questionable, 4 bad; 1 (not yet
// analysed), 5 (not reported) and 9 (not drawn) leave no value.
TEST_F(WhpImport, FlagsAreConvertedIntoTheSchemesOfAnExistingCollection)
{
    const QString path = openOtherSchemesCollection(QStringLiteral("target"));
    ASSERT_FALSE(path.isEmpty());
    const RunResult r = run(ImportAction::WhpBottle, {copyFixture("small_hy1.csv", QStringLiteral("in"))});
    ASSERT_EQ(r.collectionPath, path) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 3) << joined(r).toStdString();
    const StoredStation &s1 = r.stored.stations[0];
    const StoredStation &s1c2 = r.stored.stations[1];
    const StoredStation &s2 = r.stored.stations[2];
    // WOCE -> Argo: 2 -> 1 good, 3 -> 3 probably bad, 4 -> 4 bad, 9 -> 9 missing.
    EXPECT_EQ(s1.columns.value(QStringLiteral("SALNTY")).flags, (QVector<quint8>{'1', '3'}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("SALNTY")).flags, (QVector<quint8>{'9'}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("SALNTY")).values.value(0), HUX::MissingValue);
    // WOCE -> generic: 2 -> 0 good, 3 -> 4 questionable.
    EXPECT_EQ(s1.columns.value(QStringLiteral("CTDSAL")).flags, (QVector<quint8>{'0', '4'}));
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("CTDSAL")).flags, (QVector<quint8>{'0'}));
    // WOCE -> GTSPP: 2 -> 1 good, 4 -> 4 bad, 3 -> 3 probably bad, 5 -> 9 missing.
    EXPECT_EQ(s1.columns.value(QStringLiteral("OXYGEN")).flags, (QVector<quint8>{'1', '4'}));
    EXPECT_EQ(s2.columns.value(QStringLiteral("OXYGEN")).flags, (QVector<quint8>{'3', '9'}));
    // WOCE 1 (analysis not received) -> Argo 9, without a value.
    EXPECT_EQ(s2.columns.value(QStringLiteral("TRITUM")).flags, (QVector<quint8>{'1', '9'}));
    EXPECT_EQ(s2.columns.value(QStringLiteral("TRITUM")).values.value(1), HUX::MissingValue);
    // A replicate mean (6) keeps its value.
    EXPECT_FLOAT_EQ(float(s2.columns.value(QStringLiteral("SALNTY")).values.value(0)), 35.001f);
    // Its schemes stay; a quiet import adds the variables the collection
    // lacks, with their values, as a collection made from the file has them.
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("SALNTY")), int(Q::ARGO));
    EXPECT_TRUE(r.stored.units.contains(QStringLiteral("CTDTMP")));
    EXPECT_EQ(s1.columns.value(QStringLiteral("CTDTMP")).values.size(), 2);
    EXPECT_EQ(s1c2.columns.value(QStringLiteral("CTDTMP")).values.size(), 1);
}

// The real cruise file and a zip of casts into such a collection: the
// flags of each variable, counted, follow the WOCE table.
TEST_F(WhpImport, TheRealFileAndTheCastsImportQuietlyIntoACollectionWithOtherSchemes)
{
    auto counted = [](const QVector<StoredStation> &stations, const QString &label) {
        QMap<char, int> n;
        for (const StoredStation &s : stations)
            for (quint8 f : s.columns.value(label).flags)
                n[char(f)] += 1;
        return n;
    };
    {
        const QString path = openOtherSchemesCollection(QStringLiteral("real"));
        ASSERT_FALSE(path.isEmpty());
        const RunResult r =
            run(ImportAction::WhpBottle, {copyFixture("33RR20080204_mini_hy1.csv", QStringLiteral("in"))});
        ASSERT_EQ(r.collectionPath, path) << joined(r).toStdString();
        EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
        // Six casts: station 2 was sampled by casts 1 and 3.
        ASSERT_EQ(r.stored.stations.size(), 6);
        // The file: SALNTY 87 x 2, 1 x 3, 1 x 4, 34 x 9; CTDSAL 97 x 2,
        // 26 x 3; OXYGEN 86 x 2, 2 x 4, 1 x 5 and 34 x 9 without values.
        EXPECT_EQ(counted(r.stored.stations, QStringLiteral("SALNTY")),
                  (QMap<char, int>{{'1', 87}, {'3', 1}, {'4', 1}, {'9', 34}}));
        EXPECT_EQ(counted(r.stored.stations, QStringLiteral("CTDSAL")), (QMap<char, int>{{'0', 97}, {'4', 26}}));
        EXPECT_EQ(counted(r.stored.stations, QStringLiteral("OXYGEN")),
                  (QMap<char, int>{{'1', 86}, {'4', 2}, {'9', 35}}));
    }
    {
        copyFixture("cast1_ct1.csv", QStringLiteral("casts"));
        copyFixture("cast2_ct1.csv", QStringLiteral("casts"));
        const QString archive = at(QStringLiteral("casts_ct1.zip"));
        QProcess p;
        p.setWorkingDirectory(at(QStringLiteral("casts")));
        p.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-q"), archive, QStringLiteral("cast1_ct1.csv"),
                                                 QStringLiteral("cast2_ct1.csv")});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0);
        const QString path = openOtherSchemesCollection(QStringLiteral("ctd"));
        ASSERT_FALSE(path.isEmpty());
        const RunResult r = run(ImportAction::WhpCtd, {archive});
        ASSERT_EQ(r.collectionPath, path) << joined(r).toStdString();
        EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        // WOCE CTD 2, 3, 4 -> generic 0, 4, 8; pressures keep Argo 1.
        EXPECT_EQ(counted(r.stored.stations, QStringLiteral("CTDSAL")),
                  (QMap<char, int>{{'0', 5}, {'4', 1}, {'8', 1}}));
        EXPECT_EQ(counted(r.stored.stations, QStringLiteral("CTDPRS")), (QMap<char, int>{{'1', 7}}));
    }
}

// --- The real cruise file ------------------------------------------------------------

struct PyStation
{
    QString station;
    double lon = 0, lat = 0, day = 0; // day: absolute day number with fraction
    QMap<QString, QVector<double>> values;
    QMap<QString, QVector<int>> flags;
};

TEST_F(WhpImport, TheRealCruiseFileMatchesAnIndependentReading)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with numpy is needed";
    const QString file = copyFixture("33RR20080204_mini_hy1.csv", QStringLiteral("in"));
    const RunResult r = run(ImportAction::WhpBottle, {file});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();

    // Python groups the lines by cast, as the format identifies one: the
    // lines of one EXPOCODE, SECT_ID, STNNBR and CASTNO. It prints per cast
    // the station number, the mean position (the lines of each cast of this
    // file share one), the mean time in days since 2000-01-01, and for each
    // of some parameters the float32 values (fills as nan) and the flags.
    const QStringList params{"CTDPRS", "CTDTMP", "SALNTY", "OXYGEN", "SILCAT", "NITRAT",
                             "PHSPHT", "CFC-11", "TCARBN", "ALKALI", "PH_SWS", "DELC14"};
    const QString script = QStringLiteral(R"(
import csv, datetime, numpy as np
rows = list(csv.reader(open(%1)))
names = rows[1]
data = [r for r in rows[3:] if r and not r[0].upper().startswith('END_DATA')]
col = {n: i for i, n in enumerate(names)}
params = %2
casts = {}
for r in data:
    casts.setdefault(tuple(r[col[k]].strip() for k in ('EXPOCODE', 'SECT_ID', 'STNNBR', 'CASTNO')), []).append(r)
for key, g in casts.items():
    days = []
    for r in g:
        t = datetime.datetime.strptime(r[col['DATE']] + r[col['TIME']].zfill(4), '%Y%m%d%H%M')
        days.append((t - datetime.datetime(2000, 1, 1)).total_seconds() / 86400.0)
    print('S', key[2], np.mean([float(r[col['LONGITUDE']]) for r in g]),
          np.mean([float(r[col['LATITUDE']]) for r in g]), repr(np.mean(days)))
    for p in params:
        v = [np.float32(r[col[p]]) for r in g]
        print('V', p, ' '.join('nan' if x == np.float32(-999) else repr(float(x)) for x in v))
        if p + '_FLAG_W' in col:
            print('F', p, ' '.join(r[col[p + '_FLAG_W']] for r in g))
)").arg(QStringLiteral("'%1'").arg(file), QStringLiteral("['%1']").arg(params.join(QStringLiteral("','"))));
    bool ok = false;
    const QByteArray out = testsupport::runPython(script, &ok);
    ASSERT_TRUE(ok) << out.constData();
    QVector<PyStation> want;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> w = line.trimmed().split(' ');
        if (w.size() < 2)
            continue;
        if (w[0] == "S") {
            PyStation s;
            s.station = QString::fromLatin1(w[1]);
            s.lon = w[2].toDouble();
            s.lat = w[3].toDouble();
            s.day = w[4].toDouble();
            want << s;
        } else if (w[0] == "V") {
            QVector<double> v;
            for (int i = 2; i < w.size(); ++i)
                v << (w[i] == "nan" ? HUX::MissingValue : w[i].toDouble());
            want.last().values.insert(QString::fromLatin1(w[1]), v);
        } else if (w[0] == "F") {
            QVector<int> f;
            for (int i = 2; i < w.size(); ++i)
                f << w[i].toInt();
            want.last().flags.insert(QString::fromLatin1(w[1]), f);
        }
    }
    ASSERT_EQ(want.size(), 6);
    ASSERT_EQ(r.stored.stations.size(), want.size()) << joined(r).toStdString();
    const Folders folders = foldersOf(r.collectionPath);
    for (int i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const StoredStation &got = r.stored.stations[i];
        const PyStation &w = want[i];
        EXPECT_EQ(got.cruise, QStringLiteral("I06S_33RR20080204"));
        EXPECT_EQ(got.label, w.station);
        EXPECT_EQ(got.type, QStringLiteral("B"));
        EXPECT_NEAR(got.lon, east(w.lon), 1e-4);
        EXPECT_NEAR(got.lat, w.lat, 1e-4);
        // Days since 2000-01-01 of the stored date and time.
        const QDate date(int(got.year), int(got.month), int(got.day));
        ASSERT_TRUE(date.isValid());
        const double day = QDate(2000, 1, 1).daysTo(date) + (got.hour * 3600 + got.minute * 60 + got.second) / 86400.0;
        EXPECT_NEAR(day, w.day, 1.0 / 86400.0);
        // The collection keeps the samples in pressure order: the lines are
        // compared as (pressure, value, flag) triples.
        const QVector<double> pressures = w.values.value(QStringLiteral("CTDPRS"));
        const StoredColumn storedPressures = got.columns.value(QStringLiteral("CTDPRS"));
        for (auto it = w.values.cbegin(); it != w.values.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const StoredColumn c = got.columns.value(it.key());
            const QVector<int> fileFlags = w.flags.value(it.key());
            ASSERT_EQ(c.values.size(), it.value().size());
            ASSERT_EQ(storedPressures.values.size(), c.values.size());
            QVector<std::tuple<double, double, int>> expected, stored;
            for (int k = 0; k < c.values.size(); ++k) {
                // A value flagged 9 (not drawn) is missing whatever it reads,
                // and a missing value is flagged 9 whatever the file says
                // (5, not reported, among them).
                int flag = fileFlags.isEmpty() ? -1 : fileFlags[k];
                const double value = flag == 9 ? HUX::MissingValue : it.value()[k];
                if (value == HUX::MissingValue && flag >= 0)
                    flag = 9;
                expected.append({pressures[k], value, flag});
                stored.append({storedPressures.values[k], c.values[k],
                               fileFlags.isEmpty() ? -1 : int(c.flags[k]) - '0'});
            }
            std::sort(expected.begin(), expected.end());
            std::sort(stored.begin(), stored.end());
            EXPECT_EQ(stored, expected);
        }
        EXPECT_EQ(got.meta.value(folders.commentsLabel), QStringLiteral("33RR20080204_mini_hy1.txt"));
    }
    // Only the stamp line precedes the column names.
    EXPECT_EQ(testsupport::readBytes(folders.comments + QStringLiteral("33RR20080204_mini_hy1.txt")),
              "BOTTLE,20160524SIOCCHCBG\n");
}

// --- CTD casts --------------------------------------------------------------------------

TEST_F(WhpImport, ACtdCastIsOneStation)
{
    const RunResult r = run(ImportAction::WhpCtd, {copyFixture("cast1_ct1.csv", QStringLiteral("in"))});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1);
    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.cruise, QStringLiteral("A1_06AQ19960829"));
    EXPECT_EQ(s.label, QStringLiteral("7"));
    EXPECT_EQ(s.type, QStringLiteral("C"));
    EXPECT_EQ(s.year, 1996);
    EXPECT_EQ(s.month, 9);
    EXPECT_EQ(s.day, 5);
    EXPECT_EQ(s.hour, 8);
    EXPECT_EQ(s.minute, 15);
    EXPECT_FLOAT_EQ(float(s.lat), 59.25f);
    EXPECT_FLOAT_EQ(float(s.lon), float(east(-38.5)));
    EXPECT_EQ(r.stored.primary, QStringLiteral("CTDPRS"));
    EXPECT_EQ(s.samples, 4);
    EXPECT_EQ(s.columns.value(QStringLiteral("CTDPRS")).values, (QVector<double>{2, 4, 6, 8}));
    const StoredColumn sal = s.columns.value(QStringLiteral("CTDSAL"));
    EXPECT_EQ(sal.values[3], double(f32(34.9829)));
    EXPECT_EQ(sal.flags, (QVector<quint8>{'2', '3', '2', '4'}));
    const StoredColumn oxy = s.columns.value(QStringLiteral("CTDOXY"));
    EXPECT_EQ(oxy.values[2], HUX::MissingValue);
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("CTDSAL")), int(Q::WOCECTD));
    // The comment file holds the stamp, comment, count and header lines.
    const Folders folders = foldersOf(r.collectionPath);
    const QByteArray comments = testsupport::readBytes(folders.comments + QStringLiteral("cast1_ct1.txt"));
    EXPECT_TRUE(comments.startsWith("CTD,20240115WHPTEST\n# CTD cast"));
    EXPECT_TRUE(comments.endsWith("LONGITUDE = -38.5000\n")) << comments.constData();
    EXPECT_EQ(s.meta.value(folders.commentsLabel), QStringLiteral("cast1_ct1.txt"));
}

TEST_F(WhpImport, AZipArchiveOfCastsGivesOneStationPerCast)
{
    copyFixture("cast1_ct1.csv", QStringLiteral("casts"));
    copyFixture("cast2_ct1.csv", QStringLiteral("casts"));
    const QString archive = at(QStringLiteral("06AQ19960829_ct1.zip"));
    ASSERT_TRUE(zipCasts(archive, {QStringLiteral("cast1_ct1.csv"), QStringLiteral("cast2_ct1.csv")}));

    const RunResult r = run(ImportAction::WhpCtd, {archive});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << joined(r).toStdString();
    QStringList labels;
    for (const StoredStation &s : r.stored.stations)
        labels << s.label;
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"7", "8"}));
    int total = 0;
    const Folders folders = foldersOf(r.collectionPath);
    for (const StoredStation &s : r.stored.stations) {
        total += s.samples;
        EXPECT_EQ(s.meta.value(folders.commentsLabel), QStringLiteral("cast%1_ct1.txt").arg(s.label == "7" ? 1 : 2));
        if (s.label == QLatin1String("8")) {
            EXPECT_EQ(s.meta.value(folders.depthLabel).toDouble(), 3120.0);
            EXPECT_EQ(s.hour, 23);
            EXPECT_EQ(s.minute, 50);
        }
    }
    EXPECT_EQ(total, 7);
    EXPECT_TRUE(QFileInfo::exists(folders.comments + QStringLiteral("cast2_ct1.txt")));
}

// Two casts of one station, each in a file of its own as the format wants
// it, are two stations labelled with the station number, each at its own
// position and time and with its own scans.
TEST_F(WhpImport, TwoCastsOfOneStationInAZipArchiveAreTwoStations)
{
    copyFixture("cast1_ct1.csv", QStringLiteral("casts"));
    QByteArray second = testsupport::readBytes(fixture("cast1_ct1.csv"));
    for (const auto &[from, to] : {std::pair<const char *, const char *>{"CASTNO = 1", "CASTNO = 2"},
                                   {"TIME = 0815", "TIME = 1940"},
                                   {"LATITUDE = 59.2500", "LATITUDE = 59.3100"},
                                   {"LONGITUDE = -38.5000", "LONGITUDE = -38.4200"},
                                   {"2.0,2,8.5012", "3.0,2,8.6012"}}) {
        ASSERT_TRUE(second.contains(from)) << from;
        second.replace(from, to);
    }
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("casts/cast1b_ct1.csv")), second));
    const QString archive = at(QStringLiteral("station7_ct1.zip"));
    ASSERT_TRUE(zipCasts(archive, {QStringLiteral("cast1_ct1.csv"), QStringLiteral("cast1b_ct1.csv")}));

    const RunResult r = run(ImportAction::WhpCtd, {archive});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    EXPECT_TRUE(problems(r).isEmpty()) << problems(r).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << joined(r).toStdString();
    QVector<StoredStation> stations = r.stored.stations;
    std::sort(stations.begin(), stations.end(),
              [](const StoredStation &a, const StoredStation &b) { return a.hour < b.hour; });
    const struct
    {
        double lat, lon;
        int hour, minute;
        double firstPressure;
    } want[] = {{59.25, -38.5, 8, 15, 2.0}, {59.31, -38.42, 19, 40, 3.0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = stations[i];
        EXPECT_EQ(s.label, QStringLiteral("7"));
        EXPECT_EQ(s.type, QStringLiteral("C"));
        EXPECT_NEAR(s.lat, want[i].lat, 1e-4);
        EXPECT_NEAR(s.lon, east(want[i].lon), 1e-4);
        EXPECT_EQ(s.hour, want[i].hour);
        EXPECT_EQ(s.minute, want[i].minute);
        EXPECT_EQ(s.samples, 4);
        EXPECT_EQ(s.columns.value(QStringLiteral("CTDPRS")).values.value(0), want[i].firstPressure);
    }
}

// --- Damaged files ----------------------------------------------------------------------

TEST_F(WhpImport, DamagedFilesAreLoggedWithFileAndLine)
{
    const QByteArray bottleHead = "BOTTLE,20240115WHPTEST\n# comment\n"
                                  "EXPOCODE,STNNBR,DATE,TIME,LATITUDE,LONGITUDE,CTDPRS,SALNTY,SALNTY_FLAG_W\n";
    const QByteArray units = ",,,,,,DBAR,PSS-78,\n";
    const QByteArray l1 = "X1,1,20000101,1200,10.0,20.0,5.0,35.0,2\n";
    const QByteArray l2 = "X1,1,20000101,1200,10.0,20.0,15.0,35.1,2\n";
    const QByteArray l3 = "X1,2,20000102,1200,11.0,21.0,5.0,35.2,2\n";
    const QByteArray ctdHead = "CTD,2024\nNUMBER_HEADERS = 4\nSTNNBR = 3\nLATITUDE = 10\nLONGITUDE = 20\n"
                               "CTDPRS,CTDPRS_FLAG_W,CTDTMP,CTDTMP_FLAG_W\nDBAR,,ITS-90,\n";
    QByteArray noise;
    for (int i = 0; i < 300; ++i)
        noise += char((i * 37 + 11) % 256 == '\n' ? 'x' : (i * 37 + 11) % 256);
    const struct
    {
        const char *name;
        int action;
        QByteArray bytes;
        int line;     // the line the log must name; 0: the file only
        int stations; // what the collection holds afterwards; -1: no collection
    } cases[] = {
        {"garbage_hy1.csv", ImportAction::WhpBottle, bottleHead + units + l1 + noise + "\n" + l2 + l3 + "END_DATA\n", 6, 2},
        {"commas_hy1.csv", ImportAction::WhpBottle, bottleHead + units + l1 + "a,b,c,d,e,f,g,h,i\n" + l3 + "END_DATA\n", 6, 2},
        {"short_hy1.csv", ImportAction::WhpBottle, bottleHead + units + l1 + "X1,1,20000101\n" + l3 + "END_DATA\n", 6, 2},
        {"truncated_hy1.csv", ImportAction::WhpBottle, bottleHead + units + l1 + l2 + "X1,2,2000", 7, 1},
        {"firstshort_hy1.csv", ImportAction::WhpBottle, bottleHead + units + "X1\n" + l1 + "END_DATA\n", 5, 1},
        {"nounits_hy1.csv", ImportAction::WhpBottle, bottleHead + l1 + l2 + "END_DATA\n", 4, 1},
        {"noend_hy1.csv", ImportAction::WhpBottle, bottleHead + units + l1 + l2 + l3, 7, 2},
        {"onlynames_hy1.csv", ImportAction::WhpBottle, bottleHead, 3, 0},
        // No stamp line: the reader disowns the file before reading it.
        {"empty_hy1.csv", ImportAction::WhpBottle, "\n", 0, -1},
        {"cast_as_bottle_hy1.csv", ImportAction::WhpBottle, ctdHead + "2,2,10.5,2\nEND_DATA\n", 0, -1},
        {"bottle_as_cast_ct1.csv", ImportAction::WhpCtd, bottleHead + units + l1 + "END_DATA\n", 0, -1},
        {"nonames_hy1.csv", ImportAction::WhpBottle, "BOTTLE,2024\n# no column names\n", 2, -1},
        {"ctd_garbage_ct1.csv", ImportAction::WhpCtd, ctdHead + "2,2,10.5,2\n" + noise + "\n4,2,10.4,2\nEND_DATA\n", 9, 1},
        {"ctd_short_ct1.csv", ImportAction::WhpCtd, ctdHead + "2,2,10.5,2\n4,2,10.\nEND_DATA\n", 9, 1},
        {"ctd_noend_ct1.csv", ImportAction::WhpCtd, ctdHead + "2,2,10.5,2\n4,2,10.4,2\n", 9, 1},
        {"ctd_nolat_ct1.csv", ImportAction::WhpCtd,
         "CTD,2024\nNUMBER_HEADERS = 3\nSTNNBR = 3\nLONGITUDE = 20\nCTDPRS,CTDTMP\nDBAR,ITS-90\n2,10.5\nEND_DATA\n", 7, 0},
        {"ctd_count_ct1.csv", ImportAction::WhpCtd, "CTD,2024\nNUMBER_HEADERS = 99999999\nSTNNBR = 3\n", 2, -1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = at(QStringLiteral("damaged%1/").arg(n++) + QLatin1String(c.name));
        ASSERT_TRUE(testsupport::writeBytes(file, c.bytes));
        const RunResult r = run(c.action, {file});
        const QStringList log = r.analysisLog + r.log;
        if (c.line > 0) {
            EXPECT_TRUE(logNamesFileAndLine(log, QLatin1String(c.name), c.line))
                << "line " << c.line << "\n" << log.join('\n').toStdString();
        } else {
            EXPECT_TRUE(log.join('\n').contains(QLatin1String(c.name))) << log.join('\n').toStdString();
        }
        if (c.stations < 0) {
            EXPECT_TRUE(r.collectionPath.isEmpty() || r.stored.stations.isEmpty());
        } else {
            EXPECT_EQ(r.stored.stations.size(), c.stations) << log.join('\n').toStdString();
        }
    }
}

} // namespace

} // namespace whpimport_test
