// The program itself starts its window where the settings file placed it
// last and stores that place again at the end: a batch run that quits
// changes neither size nor place.

#include "stagedwindow.h"

#include "rsettingsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace startgeometry_test {

namespace {

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TEST(StartGeometryTest, TheStoredWindowSizeLastsThroughARun)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    const QString home = dir + QStringLiteral("home");
    stagedwindow::makeInstallation(dir + QStringLiteral("install"));
    // Qt's offscreen platform keeps its screen to the end of the process;
    // the leak checker passes over it, as in the test programs.
    writeTextFile(dir + QStringLiteral("lsan.supp"),
                  "leak:libqoffscreen.so\nleak:QScreen::QScreen\n"
                  "leak:QPlatformScreen::QPlatformScreen\n"
                  "leak:QWindowSystemInterface::handleScreenAdded\n"
                  "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
                  "leak:QObject::QObject\n");
    const QString settingsPath = home + QStringLiteral("/.hux_settings_l64");
    {
        QDir().mkpath(home);
        RSettingsFile settings(settingsPath, "UTF-8", QStringLiteral("Geometry"));
        // Small enough for the offscreen screen of 800 x 600 pixels.
        settings.setIntValue(QStringLiteral("Window-Left"), 30);
        settings.setIntValue(QStringLiteral("Window-Top"), 40);
        settings.setIntValue(QStringLiteral("Window-Width"), 700);
        settings.setIntValue(QStringLiteral("Window-Height"), 500);
        ASSERT_TRUE(settings.save());
    }
    writeTextFile(dir + QStringLiteral("quit.cmd"), "quit\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(RMainWindow::InstallationEnvironment), dir + "install");
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=%1lsan.supp:print_suppressions=0").arg(dir));
    QProcess program;
    program.setWorkingDirectory(dir);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM),
                  {QStringLiteral("-x"), dir + QStringLiteral("quit.cmd")});
    ASSERT_TRUE(program.waitForStarted(30000));
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished(10000);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    RSettingsFile settings(settingsPath, "UTF-8", QStringLiteral("Geometry"));
    EXPECT_EQ(settings.intValue(QStringLiteral("Window-Width"), -1), 700);
    EXPECT_EQ(settings.intValue(QStringLiteral("Window-Height"), -1), 500);
    // The place moves by up to 1 % of the screen width at each start.
    EXPECT_NEAR(settings.intValue(QStringLiteral("Window-Left"), -1), 30, 8);
    EXPECT_NEAR(settings.intValue(QStringLiteral("Window-Top"), -1), 40, 8);
}

} // namespace

} // namespace startgeometry_test
