// Damaged import files through whole quiet import runs into a new
// collection, for the fixtures of every reader: each fixture is damaged in
// seeded ways (cut short, bits flipped, numbers and counts set to extremes,
// NUL bytes, a 1 MiB line, invalid UTF-8) and each damaged copy imported
// through the real importer with the reader's action, in a forked child.
// None may crash, give a sanitizer report, run past 10 s or allocate more
// than 1 GiB. A damaged copy that imports differently from the whole file
// (station count or values) should say so in the import log with a warning
// or an error; the copies that do not are listed (and fail the sweep with
// TIDESCOPE_SWEEP_STRICT=1): many of them are damage no reader can see, a
// digit flipped into another digit or a text file cut at a line end.

#include "quietrunfixture.h"

#include "../../collectionops/sheetfixture.h"
#include "damagesweep.h"
#include "ncfixture.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <cstdio>

namespace importsweep_test {

namespace {

using namespace importrun;

const int VariantsPerFixture = 60;
const quint32 Seed = 20260702;

// Damaged copies known to fail, "<fixture> <variant>", each with the fault
// it shows; the sweep reports them apart and guards every other case.
const char *const KnownFaults[] = {
    // A Medatlas time of 2147483647 minutes overflows normalizeTime
    // (util/calendar.cpp, ++minute at INT_MAX): UBSan.
    "underway.med huge@940/3",
    // A damaged netCDF-4 file crashes inside libhdf5 (nc_open): to be read
    // in a child process of its own.
    "sdn_profile.cdl longline@11097",
    "sdn_profile.cdl longline@44600",
    "sdn_profile.cdl longline@54207",
    "sdn_profile.cdl huge@996/3",
    "sdn_profile.cdl longline@73492",
    "sdn_profile.cdl longline@24494",
    "sdn_profile.cdl longline@57540",
    "sdn_profile.cdl utf8@7762",
    "sdn_profile.cdl longline@18399",
    // A classic netCDF file whose record count (bytes 4..7) says 2^30
    // records: the reader goes through them for longer than 10 s; the
    // record count times the record size must fit the file.
    "gosud_track.cdl huge@4/3",
    nullptr,
};

bool isKnownImportFault(const QString &name)
{
    for (const char *const *k = KnownFaults; *k; ++k)
        if (name == QLatin1String(*k))
            return true;
    return false;
}

struct ImportFixture
{
    const char *reader; // for the table of outcomes
    int action;
    const char *source; // under tests/data (a file, a CDL text made into netCDF)
    const char *kind;   // "file", or an ncgen file kind for CDL sources
};

const ImportFixture ImportFixtures[] = {
    {"WOD", ImportAction::Wod, "import/wod/classic.dat", "file"},
    {"WOD", ImportAction::Wod, "import/wod/wod_008015632O.nc", "file"},
    {"WOD", ImportAction::Wod, "import/wod/wod_67064.cdl", "nc3"},
    {"WOD", ImportAction::Wod, "import/wod/wod_ragged.cdl", "nc3"},
    {"WHP", ImportAction::WhpBottle, "import/whp/small_hy1.csv", "file"},
    {"WHP", ImportAction::WhpBottle, "import/whp/btl_time_span.csv", "file"},
    {"WHP", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "file"},
    {"Sea-Bird", ImportAction::Seabird, "import/seabird/sbe9_seasave530a_sta0860.cnv", "file"},
    {"Sea-Bird", ImportAction::Seabird, "import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv", "file"},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/profiles.med", "file"},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/timeseries.med", "file"},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/underway.med", "file"},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt", "file"},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/diap.nc", "file"},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profile.cdl", "nc4"},
    {"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "file"},
    {"Argo", ImportAction::ArgoProfile, "import/argo/D2900313_000.nc", "file"},
    {"Argo", ImportAction::ArgoProfile, "import/argo/core31.cdl", "nc3"},
    {"Argo trajectory", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl", "nc3"},
    {"CORA", ImportAction::Cora, "import/argo/cora.cdl", "nc3"},
    {"GTSPP", ImportAction::Gtspp, "import/gtspp/gtspp_depth.cdl", "nc3"},
    {"GOSUD", ImportAction::Gosud, "import/gosud/gosud_track.cdl", "nc3"},
    {"OceanSITES/netCDF", ImportAction::Collection, "formats/oceansites/GL_201207_TS_DB_44761.nc", "file"},
    {"OceanSITES/netCDF", ImportAction::Collection, "netcdf/nccoll_profiles.cdl", "nc3"},
    {"listing", ImportAction::Listing, "import/h4x/listing.h4x", "file"},
    // A collection of the program's own, made here; its data and metadata
    // files damaged in turn.
    {"collection", ImportAction::Collection, "collection:metadata", "collection"},
    {"collection", ImportAction::Collection, "collection:data", "collection"},
};

// What a run left: read in the child, compared in the parent.
struct Imported
{
    bool made = false;    // a collection was left
    int stations = 0;
    QByteArray digest;    // of every station's meta values and values
    QStringList problems; // the warning and error lines of the logs
    QStringList log;      // the first lines of the logs, for a look by hand
};

QByteArray encoded(const Imported &r)
{
    QByteArray out = QByteArray::number(r.made ? 1 : 0) + '\n' + QByteArray::number(r.stations) + '\n'
                     + r.digest + '\n' + QByteArray::number(r.problems.size()) + '\n';
    for (const QString &p : r.problems)
        out += p.toUtf8().replace('\n', ' ') + '\n';
    return out + r.log.mid(0, 20).join(QLatin1Char('\n')).toUtf8();
}

Imported decoded(const QByteArray &text)
{
    const QList<QByteArray> l = text.split('\n');
    Imported r;
    r.made = l.value(0) == "1";
    r.stations = l.value(1).toInt();
    r.digest = l.value(2);
    const int problems = l.value(3).toInt();
    for (int i = 4; i < l.size(); ++i)
        (i < 4 + problems ? r.problems : r.log) << QString::fromUtf8(l.at(i));
    return r;
}

QByteArray digestOf(const StoredCollection &c)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto number = [&h](double v) { h.addData(QByteArray::number(v, 'g', 7)); h.addData(" "); };
    for (const StoredStation &s : c.stations) {
        h.addData((s.cruise + QLatin1Char('|') + s.label + QLatin1Char('|') + s.type).toUtf8());
        for (double v : {s.lon, s.lat, s.year, s.month, s.day, s.hour, s.minute, s.second})
            number(v);
        number(s.samples);
        for (auto col = s.columns.constBegin(); col != s.columns.constEnd(); ++col) {
            h.addData(col.key().toUtf8());
            for (double v : col.value().values)
                number(v);
            h.addData(col.value().texts.join(QLatin1Char('|')).toUtf8());
        }
    }
    return h.result().toHex();
}

// One quiet run of the action over the file into a new collection, with
// the run folder, the manager and its hosts of its own under folder.
Imported importOnce(int action, const QString &file, const QString &folder)
{
    ImportTestHost host;
    // As in a command file: no wizard, the automatic netCDF layout.
    host.hasWizard = false;
    managertest::FakeHost managerHost;
    managertest::FakeViewService views;
    host.session = folder + QStringLiteral("/session/");
    managerHost.user = folder + QStringLiteral("/user/");
    managerHost.data = folder + QStringLiteral("/data/");
    for (const QString &d : {host.session, managerHost.user, managerHost.data})
        QDir().mkpath(d);
    RCollectionManager manager(&managerHost);
    manager.setViewService(&views);
    QStringList log;
    {
        RImporter importer(&host, action, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        importer.importFiles({file});
        log = importer.messageLog()->lines();
        const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                 + importer.timestamp() + QStringLiteral(".txt");
        if (QFileInfo::exists(analysis))
            log += QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
    }
    Imported r;
    r.log = log;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("WARNING:")) || line.startsWith(QLatin1String("ERROR:"))
            || line.startsWith(QLatin1String("FAILURE")))
            r.problems << line;
    }
    if (RCollection *c = manager.currentCollection()) {
        const StoredCollection stored = readCollection(c->path());
        r.made = true;
        r.stations = stored.stations.size();
        r.digest = stored.ok ? digestOf(stored) : QByteArray("unreadable");
        manager.closeCollection(true, false);
    }
    return r;
}

class ImportSweep : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The fixture's whole files in a folder of its own: the file to import
    // and the file to damage (the same but for collections).
    bool prepare(const ImportFixture &f, int index, QString *importPath, QString *damaged)
    {
        const QString folder = dir.filePath(QStringLiteral("fixture%1").arg(index));
        QDir().mkpath(folder);
        if (QLatin1String(f.kind) == QLatin1String("collection")) {
            const QString coll = folder + QStringLiteral("/source.hux");
            if (!QFileInfo::exists(coll)) {
                QVector<sheetfixture::Station> stations;
                if (!sheetfixture::makeCollection(coll, 6, &stations))
                    return false;
            }
            *importPath = coll;
            const QString wanted = QString::fromLatin1(f.source).section(QLatin1Char(':'), 1);
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (QFileInfo(p).fileName() == wanted) {
                    *damaged = p;
                    return true;
                }
            }
            ADD_FAILURE() << "collection has no file " << qPrintable(wanted);
            return false;
        }
        const QString source = testsupport::dataPath(QLatin1String(f.source));
        if (QLatin1String(f.kind) == QLatin1String("file")) {
            const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
            if (!QFile::copy(source, copy))
                return false;
            *importPath = *damaged = copy;
            return true;
        }
        QString error;
        const QString nc = ncfixture::makeNc(folder, QFileInfo(source).completeBaseName(),
                                             QString::fromUtf8(testsupport::readBytes(source)), QLatin1String(f.kind), &error);
        if (nc.isEmpty())
            ADD_FAILURE() << "ncgen: " << qPrintable(error);
        *importPath = *damaged = nc;
        return !nc.isEmpty();
    }

    QTemporaryDir dir;
};

TEST_F(ImportSweep, DamagedImportFilesImportCleanlyOrSaySo)
{
    struct Case
    {
        int fixture;
        bool whole; // the undamaged file, for comparison
        damagesweep::Variant variant;
        QString name;
    };
    const int fixtureCount = int(sizeof ImportFixtures / sizeof ImportFixtures[0]);
    QVector<QString> importPaths(fixtureCount), damagedPaths(fixtureCount);
    QVector<QByteArray> bytes(fixtureCount);
    QVector<Case> cases;
    for (int f = 0; f < fixtureCount; ++f) {
        const ImportFixture &fx = ImportFixtures[f];
        ASSERT_TRUE(prepare(fx, f, &importPaths[f], &damagedPaths[f])) << fx.source;
        bytes[f] = testsupport::readBytes(damagedPaths[f]);
        ASSERT_FALSE(bytes[f].isEmpty()) << qPrintable(damagedPaths[f]);
        const QString stem = QFileInfo(QLatin1String(fx.source)).fileName();
        bool any = false;
        for (const damagesweep::Variant &v :
             damagesweep::variantsOf(bytes[f], VariantsPerFixture, Seed + static_cast<quint32>(f))) {
            const QString name = stem + QLatin1Char(' ') + damagesweep::variantName(v);
            if (damagesweep::selected(name)) {
                cases << Case{f, false, v, name};
                any = true;
            }
        }
        if (any)
            cases << Case{f, true, {}, stem + QStringLiteral(" whole")};
    }
    if (cases.isEmpty())
        GTEST_SKIP() << "no case selected";
    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));

    const QVector<damagesweep::Outcome> outcomes = damagesweep::run(
        cases.size(),
        [&](int k, const QString &output) {
            const Case &c = cases.at(k);
            const QString folder = work + QStringLiteral("/case%1").arg(k);
            const QString fixtureFolder = QFileInfo(damagedPaths[c.fixture]).path();
            const bool collection = QLatin1String(ImportFixtures[c.fixture].kind) == QLatin1String("collection");
            // The damaged copy keeps its name, the readers go by it; a
            // collection is copied whole with one file damaged.
            const QString root = collection ? QDir(dir.filePath(QStringLiteral("fixture%1").arg(c.fixture))).absolutePath()
                                            : fixtureFolder;
            const QString copy = folder + QStringLiteral("/in");
            if (collection ? !testsupport::copyTree(root, copy) : !QDir().mkpath(copy))
                return 90;
            const QString rel = QDir(root).relativeFilePath(damagedPaths[c.fixture]);
            const QString target = copy + QLatin1Char('/') + rel;
            if (!testsupport::writeBytes(target, c.whole ? bytes[c.fixture]
                                                         : damagesweep::applied(bytes[c.fixture], c.variant)))
                return 91;
            const QString imported = copy + QLatin1Char('/') + QDir(root).relativeFilePath(importPaths[c.fixture]);
            const Imported r = importOnce(ImportFixtures[c.fixture].action, imported, folder + QStringLiteral("/run"));
            testsupport::writeBytes(output, encoded(r));
            QDir(folder).removeRecursively();
            return 1;
        },
        work);

    // The whole files' results.
    QVector<Imported> whole(fixtureCount);
    for (int k = 0; k < cases.size(); ++k)
        if (cases.at(k).whole) {
            const damagesweep::Outcome &o = outcomes.at(k);
            ASSERT_EQ(o.verdict, damagesweep::Exited) << qPrintable(cases.at(k).name) << "\n"
                                                      << o.report.left(3000).toStdString();
            whole[cases.at(k).fixture] = decoded(o.output);
            EXPECT_TRUE(whole[cases.at(k).fixture].made && whole[cases.at(k).fixture].stations > 0)
                << "the whole file gives no station: " << qPrintable(cases.at(k).name) << " "
                << qPrintable(whole[cases.at(k).fixture].problems.value(0));
        }

    // Runs and outcomes per reader.
    QMap<QString, QMap<QString, int>> table;
    QStringList bad, known, silent;
    for (int k = 0; k < cases.size(); ++k) {
        const Case &c = cases.at(k);
        if (c.whole)
            continue;
        const damagesweep::Outcome &o = outcomes.at(k);
        const QString reader = QLatin1String(ImportFixtures[c.fixture].reader);
        ++table[reader][QStringLiteral("runs")];
        if (o.verdict != damagesweep::Exited || o.code != 1) {
            const QString outcome = o.verdict == damagesweep::Exited ? QStringLiteral("setup failed %1").arg(o.code)
                                                                     : QLatin1String(damagesweep::verdictName(o.verdict));
            ++table[reader][outcome];
            const QString line = c.name + QStringLiteral(": ") + outcome + QStringLiteral("\n      ")
                                 + damagesweep::reportSummary(o.report);
            (isKnownImportFault(c.name) ? known : bad) << line;
            continue;
        }
        const Imported r = decoded(o.output);
        const Imported &w = whole[c.fixture];
        const bool same = r.made == w.made && r.stations == w.stations && r.digest == w.digest;
        // Told: a warning or an error that the whole file does not give.
        bool told = false;
        for (const QString &p : r.problems)
            told = told || !w.problems.contains(p);
        const QString outcome = same ? (told ? QStringLiteral("same, told") : QStringLiteral("same"))
                                     : (told ? QStringLiteral("different, told") : QStringLiteral("different, silent"));
        ++table[reader][outcome];
        if (!same && !told) {
            silent << QStringLiteral("%1: %2 stations (whole: %3)").arg(c.name).arg(r.stations).arg(w.stations);
            if (!qEnvironmentVariableIsEmpty("TIDESCOPE_SWEEP_CASES"))
                silent.last() += QStringLiteral("\n      ") + r.log.join(QStringLiteral("\n      "));
        }
    }
    for (auto reader = table.constBegin(); reader != table.constEnd(); ++reader) {
        std::printf("[import sweep] %s:", qPrintable(reader.key()));
        for (auto o = reader.value().constBegin(); o != reader.value().constEnd(); ++o)
            std::printf(" %s %d;", qPrintable(o.key()), o.value());
        std::printf("\n");
    }
    for (const QString &k : known)
        std::printf("[import sweep] known fault: %s\n", qPrintable(k));
    std::printf("[import sweep] %d damaged copies imported differently without a warning%s\n",
                int(silent.size()), silent.size() > 40 ? ", the first 40:" : ":");
    for (const QString &s : silent.mid(0, 40))
        std::printf("[import sweep]   %s\n", qPrintable(s));
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " damaged copies crashed, hung, allocated hugely or "
                               << "gave a sanitizer report:\n  "
                               << bad.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    if (qEnvironmentVariableIntValue("TIDESCOPE_SWEEP_STRICT") == 1) {
        EXPECT_TRUE(silent.isEmpty()) << silent.size() << " damaged copies imported differently without "
                                      << "a warning";
    }
}

} // namespace

} // namespace importsweep_test
