#include "huxerror.h"
#include "rdivahost.h"
#include "rdivamanager.h"
#include "rsettingsfile.h"
#include "testdivawindow.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <functional>
#include <memory>
#include <sys/time.h>

namespace divamanager_test {

namespace {

class TestDivaHost : public RDivaHost
{
public:
    QString homeFolder() const override { return home; }
    QString programFolder() const override { return programs; }
    QString userFolder() const override { return user; }
    void showMessageBox(const QString &title, const QString &text, const QString &details,
                        int icon) override
    {
        messages << title + QLatin1Char('|') + text + QLatin1Char('|') + details;
        icons << icon;
        threads << QThread::currentThread();
    }

    QString home, programs, user;
    QStringList messages;
    QList<int> icons;
    QList<QThread *> threads;
};

// Sets a file's or folder's modification time days back from now.
void age(const QString &path, int days)
{
    const qint64 t = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
    const struct timeval times[2] = {{time_t(t), 0}, {time_t(t), 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0) << qPrintable(path);
}

QString readText(const QString &path)
{
    return QString::fromUtf8(testsupport::readBytes(path));
}

// A DIVA installation in a temporary folder: the stand-in under both program
// names in <programs>diva/, the bathymetry check file in the user folder.
class DivaManagerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        prepare(tmp.path() + QLatin1Char('/'));
    }

    void prepare(const QString &base)
    {
        root = base;
        host.home = root + QStringLiteral("home/");
        host.user = root + QStringLiteral("user/");
        ASSERT_TRUE(QDir().mkpath(host.home));
        ASSERT_TRUE(testsupport::writeBytes(
            host.user + QStringLiteral("bathymetry/") + QLatin1String(RDivaManager::BathymetryCheckFile),
            QByteArray()));
        install(root + QStringLiteral("programs/"));
    }

    void install(const QString &programs)
    {
        host.programs = programs;
        ASSERT_TRUE(QDir().mkpath(programs + QStringLiteral("diva")));
        for (const char *name : {"diva", "generopt"}) {
            const QString target = programs + QStringLiteral("diva/") + QLatin1String(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_DIVA_STANDIN), target));
            ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner));
        }
    }

    void setModes(const QByteArray &lines)
    {
        ASSERT_TRUE(testsupport::writeBytes(host.programs + QStringLiteral("diva/standin.modes"), lines));
    }

    std::unique_ptr<RDivaManager> makeManager()
    {
        settings = std::make_unique<RSettingsFile>(root + QStringLiteral("settings.txt"), "UTF-8");
        auto manager = std::make_unique<RDivaManager>(&host, settings.get(), QStringLiteral("diva/diva"),
                                                      QStringLiteral("diva/generopt"));
        manager->setProgramTimeout(20000);
        return manager;
    }

    QTemporaryDir tmp;
    QString root;
    TestDivaHost host;
    std::unique_ptr<RSettingsFile> settings;
};

} // namespace

TEST(DivaManagerShares, SplitsJobsOverThreadsWithTheCallerLast)
{
    struct Case
    {
        int jobs, threads;
        QVector<int> shares;
    };
    const Case cases[] = {
        {0, 3, {}},         {1, 1, {1}},          {5, 1, {5}},       {7, 3, {3, 2, 2}},
        {2, 5, {1, 1}},     {10, 4, {3, 3, 2, 2}}, {5, 0, {5}},       {4, -2, {4}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RDivaManager::jobShares(c.jobs, c.threads), c.shares)
            << c.jobs << " jobs, " << c.threads << " threads";
}

TEST_F(DivaManagerTest, WritesDefaultSettingsAndStoresChanges)
{
    auto manager = makeManager();
    const QString stored = readText(settings->path());
    for (const char *line : {"[DIVA]", "SignalToNoiseRatio = 50", "PoormanErrorFactor = 12.5",
                             "ScaleLengthFactor = 0.75", "EnforceNonnegativity = 0",
                             "UseSectionBathymetryPolygon = 1", "MaxDivaThreadCount = 1",
                             "BathymetryFileName ="})
        EXPECT_TRUE(stored.contains(QLatin1String(line))) << line << "\n" << qPrintable(stored);

    manager->setSettings(settings.get(), 20.0, 3.5, 0.5, 1, 4, 0, QStringLiteral("grid.nc"));
    manager.reset();
    auto again = makeManager();
    double snr, factor, scale;
    int nonNeg, threads, polygon;
    QString file;
    again->getSettings(&snr, &factor, &scale, &nonNeg, &threads, &polygon, &file);
    EXPECT_EQ(snr, 20.0);
    EXPECT_EQ(factor, 3.5);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(nonNeg, 1);
    EXPECT_EQ(threads, 4);
    EXPECT_EQ(polygon, 0);
    EXPECT_EQ(file, QStringLiteral("grid.nc"));
}

// Whatever is missing, the manager says so and a job leaves the window's
// weighted-average field alone.
TEST_F(DivaManagerTest, MissingPiecesMakeDivaUnavailable)
{
    struct Case
    {
        const char *name;
        std::function<void(DivaManagerTest &)> breakIt;
        const char *said;
    };
    const Case cases[] = {
        {"analysis program",
         [](DivaManagerTest &t) { QFile::remove(t.host.programs + QStringLiteral("diva/diva")); },
         "diva/diva"},
        {"mesh program",
         [](DivaManagerTest &t) { QFile::remove(t.host.programs + QStringLiteral("diva/generopt")); },
         "diva/generopt"},
        {"bathymetry file",
         [](DivaManagerTest &t) {
             QFile::remove(t.host.user + QStringLiteral("bathymetry/") +
                           QLatin1String(RDivaManager::BathymetryCheckFile));
         },
         "GEBCO_2014_6x6min_Global.nc"},
        {"user folder", [](DivaManagerTest &t) { t.host.user.clear(); }, "user folder"},
        {"program folder", [](DivaManagerTest &t) { t.host.programs.clear(); }, "program folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prepare(tmp.path() + QLatin1Char('/') + QString::fromLatin1(c.name).replace(' ', '_') + QLatin1Char('/'));
        c.breakIt(*this);
        auto manager = makeManager();
        EXPECT_FALSE(manager->isAvailable());
        EXPECT_TRUE(manager->unavailableText().contains(QLatin1String(c.said)))
            << qPrintable(manager->unavailableText());
        TestDivaWindow window;
        const auto results = manager->runJobs({&window});
        ASSERT_EQ(results.size(), 1);
        EXPECT_FALSE(results[0].ok);
        EXPECT_EQ(results[0].detail, manager->unavailableText());
        EXPECT_TRUE(window.fieldUnchanged());
        EXPECT_EQ(window.clearCalls, 0);
    }
}

TEST_F(DivaManagerTest, JobWritesTheInputFilesAndReadsBothFields)
{
    auto manager = makeManager();
    ASSERT_TRUE(manager->isAvailable()) << qPrintable(manager->unavailableText());
    TestDivaWindow window;
    const REstimator &e = window.estimator;
    const auto results = manager->runJobs({&window});
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0].ok) << qPrintable(results[0].detail);
    EXPECT_EQ(window.clearedLayer, 3);

    // The stand-in gives every node the value of the nearest datum: one
    // datum sits on every node, so the node order and the DIVA coordinates
    // must both be right for the values to come back at their nodes.
    for (int j = 0; j < e.ny; ++j)
        for (int i = 0; i < e.nx; ++i)
            EXPECT_DOUBLE_EQ(e.estimate[j * e.nx + i], TestDivaWindow::nodeValue(i, j)) << i << "," << j;
    // -1e10 becomes 1000; the stand-in's distances of about 1e-5 units
    // come back times the factor 12.5.
    EXPECT_EQ(e.error[0], 1000.0f);
    for (int k = 1; k < e.nx * e.ny; ++k)
        EXPECT_LT(e.error[k], 1e-3f) << k;
    EXPECT_GT(e.error[e.nx * e.ny - 1], 1e-4f);

    const QString job = manager->jobFolder(0);
    EXPECT_TRUE(job.startsWith(host.user + QStringLiteral("diva/work/")));
    // Grid 0..10 x 0..5 with 10 % scales: one DIVA unit is 1 along x and
    // 0.5 along y, the grid 10 x 10 units with 10 x 5 intervals.
    const double dx = 1.0 * 0.999999, dy = 2.0 * 0.999999;
    EXPECT_EQ(readText(job + QStringLiteral("fort.13")),
              QString::asprintf("%g\n%g\n%g\n%g\n%d\n%d\n-1.e10\n", 1e-6 - dx, 1e-6 - dy, dx, dy, 11, 6));
    EXPECT_EQ(readText(job + QStringLiteral("meshgen.prm")), QStringLiteral("0\n0.4\n2.0\n5\n"));
    EXPECT_EQ(readText(job + QStringLiteral("domain.checked")),
              QStringLiteral("1\n4\n0 0\n10 0\n10 10\n0 10\n"));
    EXPECT_FALSE(QFile::exists(job + QStringLiteral("domain.gob")));
    EXPECT_EQ(QFileInfo(job + QStringLiteral("fort.20")).size(), qint64(e.count) * 32);
    // The stand-in's fort.23 holds 4 points, 1 ring and 3.
    const QString parameters = readText(job + QStringLiteral("fort.10"));
    EXPECT_TRUE(parameters.startsWith(QStringLiteral("thread ")));
    EXPECT_TRUE(parameters.endsWith(QStringLiteral("coord 1\n0\nmathpr 1\n2\n0\n2\ntopolo 1\n4\n1\n3\n"
                                                   "datapr 1\n1\nsolver 1\n0\nstores 1\n3\nesterr 1\n11\n"
                                                   "stopex\n")))
        << qPrintable(parameters);
    EXPECT_EQ(readText(job + QStringLiteral("fort.12")),
              QString::asprintf("%g\n%g\n", 0.001, std::sqrt(0.001) * 0.032));
    EXPECT_EQ(readText(job + QStringLiteral("fort.15")), QStringLiteral("1\n"));
    EXPECT_TRUE(readText(job + QStringLiteral("generopt.log")).contains(QStringLiteral("stand-in mesh")));
    EXPECT_TRUE(readText(job + QStringLiteral("diva.log")).contains(QStringLiteral("stand-in analysis")));

    const QStringList timing = readText(host.home + QStringLiteral("hux_elapsed.txt")).split('\n');
    ASSERT_GE(timing.size(), 4);
    EXPECT_TRUE(timing[0].startsWith(QStringLiteral("generopt ")) && timing[0].endsWith(QStringLiteral(" millisec")));
    EXPECT_TRUE(timing[1].startsWith(QStringLiteral("diva ")));
    EXPECT_TRUE(timing[2].startsWith(QStringLiteral("reading estimates ")));
    EXPECT_TRUE(timing[3].startsWith(QStringLiteral("reading poor man's errors ")));
}

// The weight, the datum filter and the logarithm of non-negative gridding,
// read back from "fort.20".
TEST_F(DivaManagerTest, DataFileHoldsTheUsedDataWithTheirWeight)
{
    auto manager = makeManager();
    TestDivaWindow window;
    REstimator &e = window.estimator;
    window.nonNegativity = 1;
    window.signalToNoise = 10.0;
    e.value[3] = -2.0;        // negative: left out
    e.value[5] = -1e10;       // missing: left out
    e.use[7] = 0;             // not used: left out
    window.zMax = -200.0;     // eps = 0.2
    const double eps = 0.2, weight = 4 * M_PI * std::sqrt(0.001) * 10.0;
    ASSERT_TRUE(manager->runJob(&window, 0));

    const QByteArray data = testsupport::readBytes(manager->jobFolder(0) + QStringLiteral("fort.20"));
    ASSERT_EQ(data.size(), (e.count - 3) * 32);
    const double *d = reinterpret_cast<const double *>(data.constData());
    for (int k = 0, r = 0; k < e.count; ++k) {
        if (k == 3 || k == 5 || k == 7)
            continue;
        EXPECT_NEAR(d[4 * r + 2], std::log10(eps + e.value[k]), 1e-12) << k;
        EXPECT_DOUBLE_EQ(d[4 * r + 3], weight);
        ++r;
    }
    // The stand-in hands back the logarithms; the field holds 10^v - eps.
    EXPECT_NEAR(e.estimate[2], TestDivaWindow::nodeValue(2, 0), 1e-9);
    EXPECT_NEAR(e.estimate[20], TestDivaWindow::nodeValue(9, 1), 1e-9);
}

// A program that fails, writes nothing or writes a damaged file ends the job
// with a detail saying what went wrong; estimate and error stay as they were,
// together, and the window's layers stay marked for gridding.
TEST_F(DivaManagerTest, FailedJobsKeepTheOldFieldAndSayWhy)
{
    struct Case
    {
        const char *modes;
        const char *said;
    };
    const Case cases[] = {
        {"generopt * exit", "exit code 4"},
        {"generopt * noresult", "no \"fort.23\""},
        {"generopt * garbage", "three counts"},
        {"diva * exit", "exit code 4"},
        {"diva * noresult", "no \"fort.83\""},
        {"diva * no86", "no \"fort.86\""},
        {"diva * short", "\"fort.83\" holds 520 bytes instead of the 528"},
        {"diva * long", "\"fort.83\" holds 536 bytes"},
        // 2^40 bytes, when the file system keeps sparse files that large.
        {"diva * huge", "\"fort.83\" holds "},
    };
    auto manager = makeManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modes);
        setModes(c.modes);
        TestDivaWindow window;
        const auto results = manager->runJobs({&window});
        ASSERT_EQ(results.size(), 1);
        EXPECT_FALSE(results[0].ok);
        EXPECT_TRUE(results[0].detail.contains(QLatin1String(c.said))) << qPrintable(results[0].detail);
        EXPECT_TRUE(window.fieldUnchanged());
        EXPECT_EQ(window.clearCalls, 0);
    }
    // No domain was used, so no message box.
    EXPECT_TRUE(host.messages.isEmpty());
}

// A rerun empties its job folder first: results of an earlier run are never
// read as the new ones.
TEST_F(DivaManagerTest, RerunDoesNotReadEarlierResults)
{
    auto manager = makeManager();
    TestDivaWindow window;
    ASSERT_TRUE(manager->runJob(&window, 0));
    ASSERT_TRUE(QFile::exists(manager->jobFolder(0) + QStringLiteral("fort.83")));
    window.resetField();
    setModes("diva * noresult");
    EXPECT_FALSE(manager->runJob(&window, 0));
    EXPECT_TRUE(window.fieldUnchanged());
    EXPECT_FALSE(QFile::exists(manager->jobFolder(0) + QStringLiteral("fort.83")));
}

TEST_F(DivaManagerTest, ProgramOverTheTimeLimitIsStopped)
{
    auto manager = makeManager();
    manager->setProgramTimeout(1000);
    setModes("diva * sleep");
    TestDivaWindow window;
    const auto results = manager->runJobs({&window});
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].ok);
    EXPECT_TRUE(results[0].detail.contains(QStringLiteral("did not finish within 1 s and was stopped")))
        << qPrintable(results[0].detail);
    EXPECT_TRUE(window.fieldUnchanged());
    EXPECT_EQ(window.clearCalls, 0);

    bool ok = false;
    const int pid = readText(manager->jobFolder(0) + QStringLiteral("diva.pid")).trimmed().toInt(&ok);
    ASSERT_TRUE(ok && pid > 0);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// Seven windows on three threads: every window gets its own field, and a
// failing job fails alone.
TEST_F(DivaManagerTest, ParallelJobsEachGetTheirOwnResult)
{
    auto manager = makeManager();
    manager->setSettings(settings.get(), 50.0, 12.5, 0.75, 0, 3, 1, QString());
    setModes("diva 4 exit\n");
    std::vector<std::unique_ptr<TestDivaWindow>> windows;
    QList<RDivaJobWindow *> jobs;
    for (int k = 0; k < 7; ++k) {
        windows.push_back(std::make_unique<TestDivaWindow>(11, 6, 100.0 * k));
        jobs << windows.back().get();
    }
    const auto results = manager->runJobs(jobs);
    ASSERT_EQ(results.size(), 7);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const REstimator &e = windows[size_t(k)]->estimator;
        if (k == 4) {
            EXPECT_FALSE(results[k].ok);
            EXPECT_TRUE(results[k].detail.startsWith(QStringLiteral("DIVA job 4:")));
            EXPECT_TRUE(windows[size_t(k)]->fieldUnchanged());
            continue;
        }
        EXPECT_TRUE(results[k].ok) << qPrintable(results[k].detail);
        EXPECT_DOUBLE_EQ(e.estimate[13], TestDivaWindow::nodeValue(2, 1) + 100.0 * k);
    }
}

// The programs are started with their path as it is: a folder whose name
// a shell would take for commands is just a name.
TEST_F(DivaManagerTest, ProgramPathIsNeverReadByAShell)
{
    const QString odd = root + QStringLiteral("odd dir; touch INJECTED $(touch INJECTED2) `touch INJECTED3`/");
    install(odd);
    auto manager = makeManager();
    ASSERT_TRUE(manager->isAvailable()) << qPrintable(manager->unavailableText());
    TestDivaWindow window;
    EXPECT_TRUE(manager->runJob(&window, 0)) << qPrintable(HUX::lastErrorText());
    const QString job = manager->jobFolder(0);
    for (const QString &folder : {job, root, host.home, QDir::currentPath() + QLatin1Char('/')})
        for (const char *name : {"INJECTED", "INJECTED2", "INJECTED3"})
            EXPECT_FALSE(QFile::exists(folder + QLatin1String(name))) << qPrintable(folder) << name;
}

// Clean-up removes the run folder and marked folders of earlier runs older
// than a week; nothing it did not make itself, however old or however
// named, and nothing behind a link.
TEST_F(DivaManagerTest, CleanUpRemovesOnlyMarkedWorkFolders)
{
    const QString work = host.user + QStringLiteral("diva/work/");
    const QString outside = root + QStringLiteral("outside/");
    ASSERT_TRUE(testsupport::writeBytes(outside + QStringLiteral("keep.txt"), "theirs"));
    ASSERT_TRUE(testsupport::writeBytes(host.user + QStringLiteral("cruise.txt"), "theirs"));
    ASSERT_TRUE(testsupport::writeBytes(host.user + QStringLiteral("diva/readme.txt"), "theirs"));
    const auto marked = [&](const QString &name, int days) {
        ASSERT_TRUE(testsupport::writeBytes(work + name + QStringLiteral("/0/fort.20"), "x"));
        ASSERT_TRUE(testsupport::writeBytes(work + name + QLatin1Char('/') +
                                                QLatin1String(RDivaManager::RunFolderMarker), "x"));
        ASSERT_TRUE(QFile::link(outside, work + name + QStringLiteral("/0/link")));
        age(work + name, days);
    };
    marked(QStringLiteral("2020-01-01T00-00-00"), 30);
    marked(QStringLiteral("2020-02-01T00-00-00"), 2);
    // Unmarked: a folder named like a run folder, a user's file and folder.
    ASSERT_TRUE(testsupport::writeBytes(work + QStringLiteral("2019-01-01T00-00-00/data.txt"), "theirs"));
    age(work + QStringLiteral("2019-01-01T00-00-00"), 400);
    ASSERT_TRUE(testsupport::writeBytes(work + QStringLiteral("notes.txt"), "theirs"));
    age(work + QStringLiteral("notes.txt"), 400);
    ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("2018-01-01T00-00-00")));

    auto manager = makeManager();
    TestDivaWindow window;
    ASSERT_TRUE(manager->runJob(&window, 0));
    const QString run = manager->runWorkFolder();
    ASSERT_TRUE(QFileInfo(run).isDir());
    manager->cleanUp();

    EXPECT_FALSE(QFileInfo::exists(run));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("2020-01-01T00-00-00")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("2020-02-01T00-00-00/0/fort.20")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("2019-01-01T00-00-00/data.txt")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("notes.txt")));
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("2018-01-01T00-00-00")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(host.user + QStringLiteral("cruise.txt")));
    EXPECT_TRUE(QFileInfo::exists(host.user + QStringLiteral("diva/readme.txt")));
}

// A user folder setting that points at the user's own files, or is empty:
// the clean-up leaves every file alone, and an empty setting never turns
// into the current folder.
TEST_F(DivaManagerTest, CleanUpWithAWrongOrEmptyUserFolderDeletesNothing)
{
    // The "user folder" holds the user's files, old ones included, in the
    // place where work folders would be.
    const QString work = host.user + QStringLiteral("diva/work/");
    ASSERT_TRUE(testsupport::writeBytes(work + QStringLiteral("2001-01-01T00-00-00/cast.cnv"), "theirs"));
    age(work + QStringLiteral("2001-01-01T00-00-00"), 900);
    ASSERT_TRUE(testsupport::writeBytes(work + QStringLiteral("HUX_old/cast.cnv"), "theirs"));
    age(work + QStringLiteral("HUX_old"), 900);
    auto manager = makeManager();
    manager->cleanUp();
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("2001-01-01T00-00-00/cast.cnv")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("HUX_old/cast.cnv")));

    // Empty: a marked old folder below the current folder stays too.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    const QString relative = root + QStringLiteral("diva/work/2002-01-01T00-00-00/");
    ASSERT_TRUE(testsupport::writeBytes(relative + QLatin1String(RDivaManager::RunFolderMarker), "x"));
    age(relative, 900);
    host.user.clear();
    auto unset = makeManager();
    TestDivaWindow window;
    EXPECT_FALSE(unset->runJob(&window, 0));
    unset->cleanUp();
    EXPECT_TRUE(QFileInfo::exists(relative + QLatin1String(RDivaManager::RunFolderMarker)));
    EXPECT_TRUE(QDir::setCurrent(current));
}

// A job folder that exists without the manager's marker (here: the run
// folder of the time stamp is taken) is never emptied; the run moves to the
// next free folder name.
TEST_F(DivaManagerTest, FoldersOfOthersAreNeverEmptied)
{
    auto manager = makeManager();
    const QString taken = manager->runWorkFolder();
    ASSERT_TRUE(testsupport::writeBytes(taken + QStringLiteral("0/fort.83"), "theirs"));
    TestDivaWindow window;
    ASSERT_TRUE(manager->runJob(&window, 0)) << qPrintable(HUX::lastErrorText());
    EXPECT_NE(manager->runWorkFolder(), taken);
    EXPECT_TRUE(manager->runWorkFolder().startsWith(QDir::cleanPath(taken) + QStringLiteral("_2")));
    EXPECT_EQ(testsupport::readBytes(taken + QStringLiteral("0/fort.83")), QByteArray("theirs"));
    manager->cleanUp();
    EXPECT_EQ(testsupport::readBytes(taken + QStringLiteral("0/fort.83")), QByteArray("theirs"));
}

// A section job with a domain whose mesh generation fails warns the user;
// from a worker thread the warning reaches the calling thread once the jobs
// have ended.
TEST_F(DivaManagerTest, MeshFailureWithADomainWarnsInTheCallingThread)
{
    auto manager = makeManager();
    manager->setSettings(settings.get(), 50.0, 12.5, 0.75, 0, 2, 1, QString());
    setModes("generopt 0 noresult\n");
    TestDivaWindow section, plain;
    section.sectionPlot = true;
    section.yKind = RDivaJobWindow::DepthVariable;
    // The bottom below y = 2.7 (2.97 once scaled by 1.1) over the whole width.
    section.sectionPolygon = {{-1, 2.7}, {11, 2.7}, {11, 9}, {-1, 9}, {-1, 2.7}};
    const auto results = manager->runJobs({&section, &plain});
    EXPECT_FALSE(results[0].ok);
    EXPECT_TRUE(results[1].ok) << qPrintable(results[1].detail);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0],
              QStringLiteral("DIVA mesh generation failed!|DIVA mesh generation failed!|Try choosing "
                             "'(none)' under Domain Selection > Section on the\nDIVA Settings page "
                             "of the data window's Properties dialog."));
    EXPECT_EQ(host.icons[0], RDivaHost::WarningIcon);
    EXPECT_EQ(host.threads[0], QThread::currentThread());

    const QString job = manager->jobFolder(0);
    EXPECT_TRUE(testsupport::readBytes(job + QStringLiteral("domain.gob"))
                    .startsWith("%GOB1.04 graphics objects\n\n:POLYGON\n"));
    const QStringList lines = readText(job + QStringLiteral("domain.checked")).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1].toInt() + 2, lines.size());
    // The water lies above the scaled bottom: in DIVA units (y / 0.5) the
    // ring stays within 0..6 and spans the width.
    double minX = 1e9, maxX = -1e9, maxY = -1e9;
    for (int k = 2; k < lines.size(); ++k) {
        const QStringList xy = lines[k].split(' ');
        ASSERT_EQ(xy.size(), 2);
        minX = std::min(minX, xy[0].toDouble());
        maxX = std::max(maxX, xy[0].toDouble());
        maxY = std::max(maxY, xy[1].toDouble());
    }
    EXPECT_LT(minX, 0.1);
    EXPECT_GT(maxX, 9.9);
    EXPECT_GT(maxY, 5.5);
    EXPECT_LT(maxY, 6.2);
}

} // namespace divamanager_test
