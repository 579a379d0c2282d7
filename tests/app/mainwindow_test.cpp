// The main window in a temporary home folder with a small installation:
// the first start settles the folders and copies the user files, the
// settings file holds its keys, the run log its lines, the status bar its
// fields by status, the progress display follows the tracker, and a
// collection opens into its view on the canvas.

#include "rmainwindow.h"

#include "../views/viewscollection.h"

#include "appstatus.h"
#include "platform.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace mainwindow_test {

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void setAge(const QString &path, int days)
{
    const time_t when = time(nullptr) - time_t(days) * 86400;
    struct utimbuf times = {when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        home = root.filePath(QStringLiteral("home")) + '/';
        install = root.filePath(QStringLiteral("install")) + '/';
        QDir().mkpath(home);
        // What an installation holds that the start looks at.
        writeFile(install + QStringLiteral("bin_l64/hux"), "#!/bin/sh\n");
        QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::WriteOwner);
        QDir().mkpath(install + QStringLiteral("coast"));
        writeFile(install + QStringLiteral("include/palettes/Rainbow.pal"), "palette\n");
        writeFile(install + QStringLiteral("include/macros/sum.mac"), "macro\n");
        writeFile(install + QStringLiteral("include/import/P01_param_decompositions.txt"), "p01\n");
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
    }

    void TearDown() override
    {
        delete RMainWindow::existingInstance();
        qputenv("HOME", savedHome);
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

    QString settingsPath() const { return home + QStringLiteral(".hux_settings_l64"); }
    QString userDir() const { return home + QStringLiteral("Documents/HUX/"); }

    QString field(RMainWindow *w, int index) const { return w->statusBarLabel(index)->text(); }

    QTemporaryDir root;
    QString home;
    QString install;
    QByteArray savedHome;
    QByteArray savedXdg;
};

TEST_F(MainWindowTest, FirstStartSettlesFoldersAndCopiesUserFiles)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RMainWindow::instance(), w) << "a second call makes no second window";
    EXPECT_EQ(w->installationFolder(), install);
    EXPECT_EQ(w->userFolder(), userDir());
    EXPECT_EQ(w->settingsFilePath(), settingsPath());

    // The run folder: user folder, ".temp/", "HUX_" + login, start time,
    // process id and a random part.
    const QString run = w->sessionDir();
    EXPECT_TRUE(run.startsWith(userDir() + QStringLiteral(".temp/HUX_") + Platform::loginName()
                               + '/'))
        << run.toStdString();
    EXPECT_TRUE(QFileInfo(run).isDir());
    EXPECT_EQ(w->runLogFile(), run + QStringLiteral("session.log"));
    const QStringList parts = QFileInfo(QDir::cleanPath(run)).fileName().split(QLatin1Char('_'));
    ASSERT_EQ(parts.size(), 3) << run.toStdString();
    EXPECT_TRUE(QDateTime::fromString(parts[0], QStringLiteral("yyyy-MM-ddTHH-mm-ss")).isValid())
        << run.toStdString();
    EXPECT_EQ(parts[1], QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(parts[2].size(), 6);

    for (const char *sub : {"bathymetry", "cmd_files", "coast", "tmp"})
        EXPECT_TRUE(QFileInfo(userDir() + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(readAll(userDir() + QStringLiteral("palettes/Rainbow.pal")), QStringLiteral("palette\n"));
    EXPECT_EQ(readAll(userDir() + QStringLiteral("macros/sum.mac")), QStringLiteral("macro\n"));
    EXPECT_EQ(readAll(userDir() + QStringLiteral("import/P01_param_decompositions.txt")),
              QStringLiteral("p01\n"));

    RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Setup"));
    EXPECT_EQ(settings.stringValue(QStringLiteral("HUXHOME")), install);
    EXPECT_EQ(settings.stringValue(QStringLiteral("HUXUserDir")), userDir());
    EXPECT_EQ(settings.stringValue(QStringLiteral("HUXUSER")), Platform::loginName());
    EXPECT_EQ(settings.stringValue(QStringLiteral("InstallCopyVersion")), QStringLiteral("5.2.1"));
    settings.setGroup(QStringLiteral("Website"));
    EXPECT_TRUE(settings.keys().contains(QStringLiteral("URL")));
    EXPECT_TRUE(settings.keys().contains(QStringLiteral("FileRootURL")));
}

TEST_F(MainWindowTest, InstallCopyVersionDecidesTheFirstRunCopy)
{
    struct Case
    {
        const char *stored; // nullptr: no key
        int difference;
        bool copies;
    };
    const Case cases[] = {
        {"5.2.1", 0, false},
        {"5.2.0", -1, true},
        {"5.2", RMainWindow::NoVersion, true},
        {nullptr, -50201, true},
        {"6.0.0", 9799, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        QFile::remove(settingsPath());
        QDir(userDir()).removeRecursively();
        {
            RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Setup"));
            if (c.stored)
                settings.setValue(QStringLiteral("InstallCopyVersion"), QLatin1String(c.stored));
            settings.save();
            EXPECT_EQ(RMainWindow::versionNumber(settings, QStringLiteral("InstallCopyVersion")),
                      c.difference);
        }
        RMainWindow *w = RMainWindow::instance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QFileInfo::exists(userDir() + QStringLiteral("palettes/Rainbow.pal")), c.copies);
        delete w;
    }
}

TEST_F(MainWindowTest, SettingsOfThePreviousVersionAreTakenOver)
{
    const QString custom = root.filePath(QStringLiteral("mine")) + '/';
    {
        RSettingsFile old(home + QStringLiteral(".hux4_l64"), "UTF-8", QStringLiteral("Setup"));
        old.setValue(QStringLiteral("HUXUserDir"), custom);
        old.setGroup(QStringLiteral("Geometry"));
        old.setIntValue(QStringLiteral("Canvas-Width"), 400);
        old.setIntValue(QStringLiteral("Canvas-Height"), 300);
        old.save();
    }
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QFileInfo::exists(settingsPath()));
    EXPECT_EQ(w->userFolder(), custom);
    // A stored canvas below the minimum starts with the default size.
    ASSERT_NE(w->canvas(), nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_GE(w->canvas()->width(), 520);
    EXPECT_GE(w->canvas()->height(), 340);
}

TEST_F(MainWindowTest, RunLogLinesAndPaths)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->addSessionLogLine(0, QStringLiteral("Opening /a/b.hux"));
    w->addSessionLogLine(1, QStringLiteral("Opening /c.hux"));
    w->addSessionLogLine(2, QStringLiteral("ünïcode"));
    w->addSessionLogLine(7, QStringLiteral("no such kind"));
    EXPECT_EQ(readAll(w->runLogFile()),
              QStringLiteral("FAILURE\tOpening /a/b.hux\nSUCCESS\tOpening /c.hux\nINFO\tünïcode\n"));

    EXPECT_EQ(w->paletteFilePath(QStringLiteral("Rainbow")),
              QDir::toNativeSeparators(userDir() + QStringLiteral("palettes/Rainbow.pal")));
    EXPECT_EQ(w->paletteFilePath(QStringLiteral("Rainbow.PAL")),
              QDir::toNativeSeparators(userDir() + QStringLiteral("palettes/Rainbow.PAL")));
    EXPECT_EQ(w->dataDir(), userDir() + QStringLiteral("data/"));
    EXPECT_TRUE(w->dialogDue(QStringLiteral("MsgNoValidStation"), 1440));
    w->markDialogShown(QStringLiteral("MsgNoValidStation"));
    EXPECT_FALSE(w->dialogDue(QStringLiteral("MsgNoValidStation"), 1440));
}

TEST_F(MainWindowTest, RecentFilesKeepTwentyAndIgnoreCase)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const QString data = root.filePath(QStringLiteral("data")) + '/';
    for (int i = 0; i < 25; ++i) {
        writeFile(data + QStringLiteral("c%1.hux").arg(i), "x");
        w->addRecentFile(data + QStringLiteral("c%1.hux").arg(i));
    }
    EXPECT_EQ(w->recentFiles().size(), 20);
    EXPECT_EQ(w->recentFiles().first(), data + QStringLiteral("c24.hux"));
    writeFile(data + QStringLiteral("C10.HUX"), "x");
    w->addRecentFile(data + QStringLiteral("C10.HUX"));
    EXPECT_EQ(w->recentFiles().first(), data + QStringLiteral("C10.HUX"));
    EXPECT_EQ(w->recentFiles().filter(QStringLiteral("c10"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(w->dataDir(), data);

    // A stored entry without a suffix means a generic collection's ".var"
    // file and is dropped when that does not exist.
    RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Recent Files"));
    settings.clearGroup();
    settings.setValue(QStringLiteral("File0"), data + QStringLiteral("old"));
    settings.setValue(QStringLiteral("File1"), data + QStringLiteral("gen"));
    settings.setValue(QStringLiteral("File2"), QStringLiteral("https://example.org/x.nc"));
    settings.save();
    writeFile(data + QStringLiteral("gen.var"), "x");
    w->settings()->reload();
    EXPECT_EQ(w->readRecentFiles(), 2);
    EXPECT_EQ(w->recentFiles(),
              QStringList({data + QStringLiteral("gen.var"), QStringLiteral("https://example.org/x.nc")}));
}

TEST_F(MainWindowTest, StatusBarFieldsFollowTheStatus)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < RMainWindow::StatusBarFieldCount; ++i)
        w->setStatusBarLabel(i, QStringLiteral("x"), QString());
    w->setStatus(AppStatus::NoCollection, QString());
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));
    EXPECT_EQ(field(w, 0),
              QStringLiteral("Choose File>Open to open or File>New to create a collection."));
    for (int i = 1; i < RMainWindow::StatusBarFieldCount; ++i)
        EXPECT_TRUE(field(w, i).isEmpty()) << i;

    const struct
    {
        int status;
        const char *text;
    } defaults[] = {{AppStatus::Ready, "Ready"},
                    {AppStatus::LayoutEditing, "Change Layout:  R-MSE-CLICK menu."},
                    {AppStatus::Working, "Working..."},
                    {AppStatus::MovingCanvas, "Move Canvas..."},
                    {AppStatus::MovingObject, "Move Graphics Object..."},
                    {AppStatus::Zooming, ""}};
    for (const auto &d : defaults) {
        w->setStatus(d.status, QString());
        EXPECT_EQ(field(w, 0), QLatin1String(d.text)) << d.status;
    }
    w->setStatus(AppStatus::Ready, QStringLiteral("Own text"));
    EXPECT_EQ(field(w, 0), QStringLiteral("Own text"));

    const struct
    {
        int mode, lock;
        const char *text, *tip;
    } access[] = {{1, 1, "R", "ReadOnly access"},
                  {3, 0, "R-", "ReadOnly access because of other users"},
                  {3, 1, "RW", "ReadWrite access"}};
    for (const auto &a : access) {
        w->showAccessMode(a.mode, a.lock);
        EXPECT_EQ(field(w, 2), QLatin1String(a.text));
        EXPECT_EQ(w->statusBarLabel(2)->toolTip(), QLatin1String(a.tip));
    }
    EXPECT_EQ(w->statusBarLabel(6), nullptr);

    int signalled = 0;
    QObject::connect(&AppStatus::instance(), &AppStatus::statusChanged, w,
                     [&](AppStatus::ID) { ++signalled; });
    AppStatus::instance().setStatus(AppStatus::Ready);
    AppStatus::instance().setStatus(AppStatus::Ready);
    EXPECT_EQ(AppStatus::instance().exchange(AppStatus::Zooming), int(AppStatus::Ready));
    EXPECT_EQ(signalled, 1);
}

TEST_F(MainWindowTest, StatusMessagesByCode)
{
    const QString path = QStringLiteral("/data/c.hux");
    EXPECT_EQ(RMainWindow::statusMessage(HUX::FileOpenErr, path),
              QStringLiteral("Could not open file:\n\n/data/c.hux"));
    EXPECT_EQ(RMainWindow::statusMessage(HUX::CollCopyErr, path),
              QStringLiteral("Could not copy collection\n/data/c.hux !\n\nIf the collection exists "
                             "and is currently used by another application, close it and try "
                             "again."));
    EXPECT_EQ(RMainWindow::statusMessage(HUX::NoSuchDirErr, path),
              QStringLiteral("Directory\n/data\ndoes not exist!"));
    for (int code : {0, 1, 2, 21, 28, 29, 30, 99, -4})
        EXPECT_EQ(RMainWindow::statusMessage(code, path), QStringLiteral("No error.")) << code;
}

TEST_F(MainWindowTest, ProgressDisplayFollowsTheTracker)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setStatus(AppStatus::Ready, QString());
    RProgress *p = w->progress();

    // The first task of a display chooses the status, and whether the
    // wait cursor shows.
    const struct
    {
        int task, status;
    } displays[] = {{12, AppStatus::Working}, {27, AppStatus::Inspecting}, {33, AppStatus::Printing}};
    for (const auto &d : displays) {
        SCOPED_TRACE(d.task);
        const int outer = p->begin(d.task, 4);
        ASSERT_NE(w->progressBar(), nullptr);
        EXPECT_EQ(AppStatus::instance().status(), d.status);
        EXPECT_EQ(QApplication::overrideCursor() != nullptr, d.status != AppStatus::Inspecting);
        p->begin(1, 5);
        p->step();
        p->step();
        EXPECT_EQ(w->progressBar()->value(), 10);
        EXPECT_EQ(field(w, 0), p->statusText());
        EXPECT_TRUE(field(w, 0).contains(QStringLiteral(" > ") + RProgress::taskName(1)));
        p->end(outer);
        EXPECT_EQ(w->progressBar(), nullptr);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        EXPECT_EQ(field(w, 0), QStringLiteral("Ready"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // An abort takes effect at the next checked step; the questioning tasks
    // do not ask in quiet mode.
    for (int task : {12, 16}) {
        const bool wasQuiet = w->setQuiet(task == 16);
        const int depth = p->begin(task, 10);
        EXPECT_FALSE(p->step(true));
        p->setAborted(true);
        EXPECT_TRUE(p->step(true));
        EXPECT_TRUE(p->end(depth));
        w->setQuiet(wasQuiet);
    }
}

TEST_F(MainWindowTest, OpensACollectionIntoItsView)
{
    const QString path = root.filePath(QStringLiteral("data/Stations.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(viewstest::makeViewsCollection(path, 18));

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    w->releaseCollectionLayout(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));

    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    QApplication::processEvents();
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->mapWindow(), nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(w->tabTexts(), QStringList{view->viewName()});
    EXPECT_EQ(w->recentFiles().value(0), path);
    EXPECT_EQ(field(w, 2), QStringLiteral("RW"));
    const int shown = view->mapWindow()->stationPoints().count();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(field(w, 5), QStringLiteral("%1 / 18: %2").arg(shown).arg(view->viewName()));
    EXPECT_EQ(field(w, 4), shown == 18 ? QStringLiteral("-") : QStringLiteral("S"));
    EXPECT_TRUE(readAll(w->runLogFile())
                    .contains(QStringLiteral("SUCCESS\tOpening ") + QDir::toNativeSeparators(path)));
    EXPECT_TRUE(w->acceptsDroppedFile(QStringLiteral("/x/a.csv")));
    EXPECT_TRUE(w->acceptsDroppedFile(QStringLiteral("/x/a.nc")));
    EXPECT_FALSE(w->acceptsDroppedFile(QStringLiteral("/x/a.doc")));

    // Closing the window keeps the settings and closes the collection.
    w->setQuiet(true);
    EXPECT_TRUE(w->close());
    RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Geometry"));
    EXPECT_GE(settings.intValue(QStringLiteral("Window-Width")), 520);
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
}

TEST_F(MainWindowTest, CloseWritesTheSettingsWithTheirDefaults)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(w->close());

    RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Font"));
    EXPECT_EQ(settings.stringValue(QStringLiteral("nativePSFontName")), QStringLiteral("Arial-Bold"));
    EXPECT_EQ(settings.intValue(QStringLiteral("fontWeight"), -1), 3);
    EXPECT_EQ(settings.intValue(QStringLiteral("fontItalic"), -1), 1);
    EXPECT_EQ(settings.intValue(QStringLiteral("fontUnderline"), -1), 0);
    EXPECT_EQ(settings.intValue(QStringLiteral("fontStrikeOut"), -1), 0);
    EXPECT_DOUBLE_EQ(settings.doubleValue(QStringLiteral("fontScaleFactor"), -1.0), 1.0);
    EXPECT_FALSE(settings.keys().contains(QStringLiteral("txtFontPtSize")))
        << "the point size is written only when corrected";
    settings.setGroup(QStringLiteral("Geometry"));
    EXPECT_EQ(settings.intValue(QStringLiteral("showMaximized"), -1), 0);
    EXPECT_GE(settings.intValue(QStringLiteral("Window-Width")), 520);
    EXPECT_GE(settings.intValue(QStringLiteral("Window-Height")), 340);
    EXPECT_GE(settings.intValue(QStringLiteral("Window-Left"), -1), 0);
    EXPECT_GE(settings.intValue(QStringLiteral("Canvas-Width")), 520);
    settings.setGroup(QStringLiteral("Program Commands"));
    EXPECT_TRUE(settings.keys().contains(QStringLiteral("BrowserCommand")));
    EXPECT_TRUE(settings.keys().contains(QStringLiteral("ViewerCommand")));
    settings.setGroup(QStringLiteral("Utility Files"));
    EXPECT_EQ(settings.keys(), QStringList({QStringLiteral("Etopo2File"), QStringLiteral("Gebco1File")}));
}

TEST_F(MainWindowTest, PathsOnRequest)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const QString atm = install + QStringLiteral("include/atmhist/");
    const struct
    {
        int kind;
        const char *file;
    } gases[] = {{7, "atmcfc11.his"},  {27, "atmcfc11.his"}, {8, "atmcfc12.his"},
                 {29, "atmcfc10.his"}, {25, "atmcfc113.his"}, {31, "atmch4.his"},
                 {32, "atmsf6.his"},   {33, "atmsf6.his"},    {1, ""}};
    for (const auto &g : gases)
        EXPECT_EQ(w->traceGasHistoryFile(g.kind), atm + QLatin1String(g.file)) << g.kind;
    EXPECT_EQ(w->gammaNDir(), install + QStringLiteral("include/gamma_n/"));
    EXPECT_EQ(w->userMacrosDir(), userDir() + QStringLiteral("macros/"));

    const QString extra = root.filePath(QStringLiteral("extra"));
    QDir().mkpath(extra);
    w->settings()->reload(QStringLiteral("Setup"));
    w->settings()->setValue(QStringLiteral("ExtraSidebarURL1"), extra);
    w->settings()->setValue(QStringLiteral("ExtraSidebarURL2"), root.filePath(QStringLiteral("gone")));
    w->settings()->save();
    const QList<QUrl> places = w->sidebarUrls();
    ASSERT_EQ(places.size(), 4);
    EXPECT_EQ(places[2].toLocalFile(), userDir());
    EXPECT_EQ(places[3].toLocalFile(), extra);
}

TEST_F(MainWindowTest, ExitKeepsTheRunLogAndRemovesOldRuns)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const QString run = w->sessionDir();
    const QString runs = QFileInfo(QDir::cleanPath(run)).absolutePath() + '/';
    const QString old = runs + QStringLiteral("2020-01-01T10-00-00");
    const QString young = runs + QStringLiteral("2020-01-02T10-00-00");
    const QString foreign = runs + QStringLiteral("notes");
    for (const QString &folder : {old, young, foreign})
        writeFile(folder + QStringLiteral("/f.txt"), "x");
    setAge(old, 8);
    setAge(young, 2);
    setAge(foreign, 30);
    writeFile(run + QStringLiteral("scratch/work.tmp"), "x");
    w->addSessionLogLine(1, QStringLiteral("batch result"));
    delete w;

    EXPECT_EQ(readAll(run + QStringLiteral("session.log")), QStringLiteral("SUCCESS\tbatch result\n"));
    EXPECT_FALSE(QFileInfo::exists(run + QStringLiteral("scratch")));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

} // namespace

} // namespace mainwindow_test
