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
#include <QProcess>
#include <QProcessEnvironment>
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

// Writes folder/lsan.supp for the build's programs run as child processes:
// Qt's offscreen platform keeps its screen to the end of the process, and
// the leak checker passes over it, as in the test programs.
inline void writeLeakSuppressions(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("lsan.supp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write("leak:libqoffscreen.so\nleak:QScreen::QScreen\n"
               "leak:QPlatformScreen::QPlatformScreen\n"
               "leak:QWindowSystemInterface::handleScreenAdded\n"
               "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
               "leak:QObject::QObject\n");
}

// The environment of one of the build's programs run as a child process:
// offscreen, in home (made here) with the installation install, and the
// leak suppressions writeLeakSuppressions wrote into suppressionsFolder.
inline QProcessEnvironment programEnvironment(const QString &home, const QString &install,
                                              const QString &suppressionsFolder)
{
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(RMainWindow::InstallationEnvironment), install);
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=%1:print_suppressions=0")
                   .arg(QDir(suppressionsFolder).filePath(QStringLiteral("lsan.supp"))));
    return env;
}

// Waits for a started child program the way a user waits for a run: its exit
// code; -2 when it did not start, -1 when it did not end in time (it is then
// killed: it waited for something), -3 when it crashed. Its standard error
// and output go to errors and output where given.
inline int finishProgram(QProcess &program, QString *errors = nullptr, QString *output = nullptr)
{
    if (!program.waitForStarted(30000))
        return -2;
    if (!program.waitForFinished(240000)) {
        program.kill();
        program.waitForFinished(10000);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (errors)
        *errors = QString::fromLocal8Bit(program.readAllStandardError());
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -3;
}

// Runs the build's hux on a command file as a quiet batch run
// ("hux -x file -q") in dir with the environment env; as finishProgram.
inline int runQuietBatch(const QString &dir, const QProcessEnvironment &env, const QString &commandFile,
                         QString *errors = nullptr)
{
    QProcess program;
    program.setWorkingDirectory(dir);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), {QStringLiteral("-x"), commandFile, QStringLiteral("-q")});
    return finishProgram(program, errors);
}

#ifdef TIDESCOPE_IMPORT_SAMPLE_PROGRAM
// Imports the shipped sample casts into a new collection at target with the
// build's sample importer, in the environment env; fails the test otherwise.
inline void importSample(const QProcessEnvironment &env, const QString &target)
{
    QProcess sample;
    sample.setProcessEnvironment(env);
    sample.start(QStringLiteral(TIDESCOPE_IMPORT_SAMPLE_PROGRAM), {QStringLiteral(TIDESCOPE_SAMPLE_FILE), target});
    QString errors;
    ASSERT_EQ(finishProgram(sample, &errors), 0) << errors.toStdString();
}
#endif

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
