#ifndef STAGEDWINDOW_H
#define STAGEDWINDOW_H

// The main window of the program's own process in a temporary home, with an
// installation made of the build tree's staged support data, for the tests
// that run command files and imports as the program does. The including
// test source is built with TIDESCOPE_HUX_PROGRAM and TIDESCOPE_STAGE_DIR
// (see CMakeLists.txt).

#include "rmainwindow.h"

#include "appstatus.h"
#include "rcollectionmanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace stagedwindow {

// An installation the program accepts: the program itself, the PostScript
// prolog, the support data of the build tree and an empty coastline folder.
inline void makeInstallation(const QString &folder)
{
    const QString stage = QStringLiteral(TIDESCOPE_STAGE_DIR);
    QDir().mkpath(folder + QStringLiteral("/bin_l64"));
    QDir().mkpath(folder + QStringLiteral("/coast"));
    QFile::link(QStringLiteral(TIDESCOPE_HUX_PROGRAM), folder + QStringLiteral("/bin_l64/hux"));
    QFile::link(stage + QStringLiteral("/bin_l64/Inkplot4.ps"),
                folder + QStringLiteral("/bin_l64/Inkplot4.ps"));
    QFile::link(stage + QStringLiteral("/include"), folder + QStringLiteral("/include"));
}

// Base is ::testing::Test or a ::testing::TestWithParam. SetUp makes the
// home and the installation, then shows the window; a fixture that needs
// files in place before the window starts calls makeHome() and
// showWindow() itself.
template <class Base = ::testing::Test>
class StagedWindowTest : public Base
{
protected:
    void SetUp() override
    {
        makeHome();
        if (!::testing::Test::HasFatalFailure())
            showWindow();
    }

    void TearDown() override
    {
        if (RMainWindow *window = RMainWindow::existingInstance()) {
            window->setQuiet(true);
            window->collectionManager()->closeCollection(true, false);
            delete window;
        }
        qputenv("HOME", savedHome);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

    // The test folder (dir), its home folder and installation, and the
    // environment that points the program to them.
    void makeHome()
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        home = dir + QStringLiteral("home/");
        QDir().mkpath(home);
        makeInstallation(dir + QStringLiteral("install"));
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(dir + "install"));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
    }

    void showWindow()
    {
        w = RMainWindow::instance();
        ASSERT_NE(w, nullptr);
        w->show();
        w->releaseCollectionLayout(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    QTemporaryDir root;
    QString dir;
    QString home;
    QByteArray savedHome;
    RMainWindow *w = nullptr;
};

} // namespace stagedwindow

#endif
