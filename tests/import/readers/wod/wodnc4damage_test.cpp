// Damaged netCDF-4 World Ocean Database files. The HDF5 library under the
// netCDF library trusts the structures of a file, and some flipped bits
// crash it inside nc_open (ncdump only says "HDF error", or dies); an
// import of such a file crashed the whole program with its open
// collection. The variants are found by a seeded sweep of single bit flips
// over the HDF5 structures of a real netCDF-4 file (WOD cast 8015632
// converted by nccopy), kept when they crash ncdump -h, and imported
// into an open collection: the import names the file as damaged, the
// program goes on and the collection keeps its stations.

#include "ncimportfixture.h"

#include "ncguardedopen.h"

#include <QDateTime>
#include <QProcess>

#include <netcdf.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>
#include <vector>

namespace wodnc4damage_test {

using namespace ncimport;

namespace {

// Runs ncdump -h over the files, several at a time; the files that made it
// die of a signal (a crash inside the library) and the count of those it
// did not finish within 5 s.
QList<int> crashingNcdumpRuns(const QStringList &files, int *hangs)
{
    QList<int> crashed;
    constexpr int Parallel = 8;
    for (int from = 0; from < files.size(); from += Parallel) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = from; i < std::min<int>(files.size(), from + Parallel); ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(QStringLiteral("ncdump"), {QStringLiteral("-h"), files.at(i)});
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            QProcess &p = *runs[k];
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(5000);
                ++*hangs;
                continue;
            }
            if (p.exitStatus() == QProcess::CrashExit)
                crashed << from + int(k);
        }
    }
    return crashed;
}

class WodNc4Damage : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
        whole = testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/wod/wod_008015632O_nc4.nc")));
        ASSERT_TRUE(whole.startsWith(QByteArray("\x89HDF\r\n\x1a\n", 8)));
    }

    // A quiet WOD run into the collection that is open, or a new one; the
    // collection stays open.
    QStringList importKeepingOpen(const QString &file)
    {
        RImporter importer(&host, ImportAction::Wod, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        importer.importFiles({file});
        return importer.messageLog()->lines();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = at(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }

    // Single-bit flips of the file that crash ncdump -h, from a seeded
    // sweep over the structures the HDF5 library trusts: the first bytes of
    // every block that starts with one of the signatures of the HDF5 file
    // format (object headers, B-trees, heaps, free-space sections). The
    // sweep runs once per test program.
    QList<QByteArray> crashingVariants()
    {
        static QList<QByteArray> found;
        static bool swept = false;
        if (swept)
            return found;
        swept = true;
        static const char *const signatures[] = {"OHDR", "OCHK", "GCOL", "FRHP", "FHDB", "FHIB", "BTHD",
                                                 "BTIN", "BTLF", "FSHD", "FSSE", "TREE", "HEAP", "SNOD"};
        QList<int> blocks;
        for (const char *sig : signatures)
            for (int at = whole.indexOf(sig); at >= 0; at = whole.indexOf(sig, at + 1))
                blocks << at;
        std::sort(blocks.begin(), blocks.end());
        std::mt19937 rng(70);
        constexpr int FlipsPerBlock = 8;
        constexpr int BlockBytes = 64;
        constexpr int BlocksPerRound = 12;
        for (int from = 0; from < blocks.size() && found.size() < 3; from += BlocksPerRound) {
            QList<QByteArray> variants;
            QStringList files;
            for (int k = from; k < std::min<int>(blocks.size(), from + BlocksPerRound); ++k) {
                for (int i = 0; i < FlipsPerBlock; ++i) {
                    QByteArray b = whole;
                    const int at = std::min<int>(whole.size() - 1, blocks.at(k) + int(rng() % BlockBytes));
                    b[at] = char(b[at] ^ (1 << (rng() % 8)));
                    variants << b;
                    files << write(QStringLiteral("probe%1.nc").arg(files.size()), b);
                }
            }
            int hangs = 0;
            for (int k : crashingNcdumpRuns(files, &hangs))
                found << variants.at(k);
            std::cerr << "[ info ] flips in blocks " << from << " to " << from + BlocksPerRound - 1 << " of "
                      << blocks.size() << ": " << found.size() << " crash ncdump -h so far, " << hangs
                      << " hang\n";
        }
        return found;
    }

    QByteArray whole;
};

} // namespace

TEST_F(WodNc4Damage, FilesThatCrashTheHdf5LibraryAreRefusedAndTheCollectionSurvives)
{
    // The whole file imports its cast into a new collection, which stays
    // open.
    const QStringList first = importKeepingOpen(write(QStringLiteral("wod_008015632O.nc"), whole));
    RCollection *open = manager.currentCollection();
    ASSERT_TRUE(open) << first.join('\n').toStdString();
    const QString path = open->path();
    ASSERT_EQ(open->stationCount(), 1);

    const QList<QByteArray> variants = crashingVariants();
    ASSERT_FALSE(variants.isEmpty()) << "the sweep found no file that crashes the library";

    int n = 0;
    for (const QByteArray &bytes : variants) {
        const QString file = write(QStringLiteral("damaged%1.nc").arg(++n), bytes);
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(ncHdf5FileSound(file));
        const QStringList log = importKeepingOpen(file);
        const QString want = QStringLiteral("could not read %1: damaged netCDF-4 file").arg(QFileInfo(file).fileName());
        EXPECT_FALSE(linesWith(log, {QStringLiteral("ERROR:"), want}).isEmpty()) << log.join('\n').toStdString();
        ASSERT_EQ(manager.currentCollection(), open);
        EXPECT_EQ(open->stationCount(), 1);
    }
    manager.closeCollection(true, false);
    const StoredCollection stored = readCollection(path);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(stored.stations.size(), 1);
}

// Damage after which the library refuses the file in a trial open, or
// crashes there: the library's own way out of such a failed open damaged
// the program's heap (a double free, or a crash in a later open) when the
// program then opened the file itself. A refusal in the trial is the
// verdict: the program never opens the file, and the import names it as
// damaged, with the library's reason where it gave one. Each file is
// imported three times, tried anew each time, through the WOD and the Argo
// profile import; the open collection keeps its cast.
TEST_F(WodNc4Damage, FilesTheTrialRefusesAreNeverOpenedByTheProgram)
{
    const QStringList first = importKeepingOpen(write(QStringLiteral("wod_008015632O.nc"), whole));
    RCollection *open = manager.currentCollection();
    ASSERT_TRUE(open) << first.join('\n').toStdString();
    ASSERT_EQ(open->stationCount(), 1);

    struct Damage
    {
        const char *name;
        int at;
        char mask;     // the bit flipped, or 0
        int insertNuls; // NUL bytes inserted at `at`
        bool refused;  // the library gives a status (rather than crash in the trial)
    } const damages[] = {
        {"bit 7 at 1627", 1627, char(0x80), 0, false},
        {"bit 7 at 4016", 4016, char(0x80), 0, false},
        {"16 NULs at 7052", 7052, 0, 16, true},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        QByteArray bytes = whole;
        if (d.mask)
            bytes[d.at] = char(bytes.at(d.at) ^ d.mask);
        else
            bytes.insert(d.at, QByteArray(d.insertNuls, '\0'));
        const QString file = write(QStringLiteral("refused_%1.nc").arg(d.at), bytes);
        for (int round = 0; round < 3; ++round) {
            clearNcTrialVerdicts();
            EXPECT_FALSE(ncHdf5FileSound(file));
            const int status = ncHdf5TrialStatus(file);
            EXPECT_NE(status, NC_NOERR);
            if (d.refused)
                EXPECT_NE(status, NcDamagedNetCdf4) << "the library gave no status";
            int ncid = -1;
            EXPECT_EQ(ncOpenGuarded(file, &ncid), status);
            EXPECT_EQ(ncid, -1) << "the program opened the file";
            for (int action : {int(ImportAction::Wod), int(ImportAction::ArgoProfile)}) {
                clearNcTrialVerdicts();
                RImporter importer(&host, action, QStringLiteral("tester"));
                importer.setCollectionManager(&manager);
                importer.importFiles({file});
                const QStringList log = importer.messageLog()->lines();
                const QString want = QStringLiteral("could not read %1: damaged netCDF-4 file").arg(QFileInfo(file).fileName());
                EXPECT_FALSE(linesWith(log, {QStringLiteral("ERROR:"), want}).isEmpty()) << log.join('\n').toStdString();
                if (d.refused)
                    EXPECT_FALSE(linesWith(log, {want + QStringLiteral(" (NetCDF: ")}).isEmpty())
                        << "the library's reason is not given: " << log.join('\n').toStdString();
                ASSERT_EQ(manager.currentCollection(), open);
                EXPECT_EQ(open->stationCount(), 1);
            }
        }
    }
    manager.closeCollection(true, false);
}

// The trial open is kept per file: the reader's several opens of a sound
// file cost one trial, and a file changed since is tried again.
TEST_F(WodNc4Damage, TheVerdictIsKeptUntilTheFileChanges)
{
    const QString file = write(QStringLiteral("wod.nc"), whole);
    clearNcTrialVerdicts();
    EXPECT_TRUE(ncIsHdf5File(file));
    EXPECT_TRUE(ncHdf5FileSound(file));
    int ncid = -1;
    ASSERT_EQ(ncOpenGuarded(file, &ncid), 0);
    nc_close(ncid);

    const QList<QByteArray> variants = crashingVariants();
    ASSERT_FALSE(variants.isEmpty());
    // The same size, a later time of modification.
    write(QStringLiteral("wod.nc"), variants.first());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(ncHdf5FileSound(file));
    EXPECT_EQ(ncOpenGuarded(file, &ncid), NcDamagedNetCdf4);

    // Classic files are not tried.
    EXPECT_FALSE(ncIsHdf5File(testsupport::dataPath(QStringLiteral("import/wod/wod_008015632O.nc"))));
    EXPECT_TRUE(ncHdf5FileSound(testsupport::dataPath(QStringLiteral("import/wod/wod_008015632O.nc"))));
}

// The program tries its files in the trial helper it starts first thing
// (hux's main). The helper gives the same verdicts as a child of the
// program's own: a sound file is sound and the helper answered it; a file
// that crashes the library is damaged, and the import says so while the
// open collection goes on. A file that ends the helper is tried again in a
// child, which tells it from a helper gone bad; from then on, and once the
// helper has been killed from outside, the program tries its files in
// children of its own. A helper that does not answer in time counts as a
// walk that does not end.
TEST_F(WodNc4Damage, TheTrialHelperGivesTheVerdictsAndTheProgramTakesOverWhenItGoes)
{
    ncStartTrialHelper();
    const qint64 helper = ncTrialHelperProcess();
    ASSERT_GT(helper, 0);
    const QString sound = write(QStringLiteral("wod.nc"), whole);
    clearNcTrialVerdicts();
    EXPECT_TRUE(ncHdf5FileSound(sound));
    EXPECT_EQ(ncTrialHelperProcess(), helper) << "the helper did not answer";
    // A sound file again, under another name: the helper is still there.
    const QString again = write(QStringLiteral("wod_again.nc"), whole);
    EXPECT_TRUE(ncHdf5FileSound(again));
    EXPECT_EQ(ncTrialHelperProcess(), helper);

    const QStringList first = importKeepingOpen(sound);
    RCollection *open = manager.currentCollection();
    ASSERT_TRUE(open) << first.join('\n').toStdString();
    ASSERT_EQ(open->stationCount(), 1);

    const QList<QByteArray> variants = crashingVariants();
    ASSERT_FALSE(variants.isEmpty());
    int n = 0;
    for (const QByteArray &bytes : variants) {
        const QString file = write(QStringLiteral("helper_damaged%1.nc").arg(++n), bytes);
        SCOPED_TRACE(file.toStdString());
        const QStringList log = importKeepingOpen(file);
        const QString want = QStringLiteral("could not read %1: damaged netCDF-4 file").arg(QFileInfo(file).fileName());
        EXPECT_FALSE(linesWith(log, {QStringLiteral("ERROR:"), want}).isEmpty()) << log.join('\n').toStdString();
        EXPECT_FALSE(ncHdf5FileSound(file));
        ASSERT_EQ(manager.currentCollection(), open);
        EXPECT_EQ(open->stationCount(), 1);
    }
    // The helper's only refusal is its own end: the damaged files ended it.
    EXPECT_EQ(ncTrialHelperProcess(), -1);

    // A helper killed from outside: the verdicts still come, from children.
    ncStopTrialHelper();
    ncStartTrialHelper();
    const qint64 second = ncTrialHelperProcess();
    ASSERT_GT(second, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(second), SIGKILL), 0);
    clearNcTrialVerdicts();
    EXPECT_TRUE(ncHdf5FileSound(sound));
    EXPECT_EQ(ncTrialHelperProcess(), -1);
    EXPECT_FALSE(ncHdf5FileSound(write(QStringLiteral("after_helper.nc"), variants.first())));

    // A helper that gives no answer within the timeout goes, and the file is
    // tried in a child of its own: a stuck helper condemns no sound file.
    ncStartTrialHelper();
    const qint64 stuck = ncTrialHelperProcess();
    ASSERT_GT(stuck, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(stuck), SIGSTOP), 0);
    setNcTrialTimeoutSeconds(1);
    clearNcTrialVerdicts();
    EXPECT_TRUE(ncHdf5FileSound(again));
    EXPECT_EQ(ncTrialHelperProcess(), -1);
    setNcTrialTimeoutSeconds(0);
    clearNcTrialVerdicts();
    EXPECT_TRUE(ncHdf5FileSound(again));
    manager.closeCollection(true, false);
}

} // namespace wodnc4damage_test
