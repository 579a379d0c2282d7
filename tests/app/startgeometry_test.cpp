// The program itself starts its window where the settings file placed it
// last and stores that place again at the end: a batch run that quits
// changes neither size nor place. The sample importer, whose window never
// comes on screen, leaves the first start of the program its defaults.

#include "stagedwindow.h"

#include "rsettingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Runs one of the build's programs offscreen in the home and installation
// below dir, to its end; fails the test unless it ends with exit code 0.
void runProgram(const QString &dir, const QString &program, const QStringList &arguments)
{
    stagedwindow::writeLeakSuppressions(dir);
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(stagedwindow::programEnvironment(
        dir + QStringLiteral("home"), dir + QStringLiteral("install"), dir));
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted(30000));
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished(10000);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(StartGeometryTest, TheStoredWindowSizeLastsThroughARun)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    const QString home = dir + QStringLiteral("home");
    stagedwindow::makeInstallation(dir + QStringLiteral("install"));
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
    runProgram(dir, QStringLiteral(TIDESCOPE_HUX_PROGRAM),
               {QStringLiteral("-x"), dir + QStringLiteral("quit.cmd")});

    RSettingsFile settings(settingsPath, "UTF-8", QStringLiteral("Geometry"));
    EXPECT_EQ(settings.intValue(QStringLiteral("Window-Width"), -1), 700);
    EXPECT_EQ(settings.intValue(QStringLiteral("Window-Height"), -1), 500);
    // The place moves by up to 1 % of the screen width at each start.
    EXPECT_NEAR(settings.intValue(QStringLiteral("Window-Left"), -1), 30, 8);
    EXPECT_NEAR(settings.intValue(QStringLiteral("Window-Top"), -1), 40, 8);
}

// The README's main command makes the sample with hux_import_sample before
// the program's first start. Its window is never shown; it used to store
// the size of the offscreen screen's window (520 x 360) and its docks'
// layout, and the program's first start then opened that small.
TEST(StartGeometryTest, TheSampleImporterLeavesTheFirstStartItsDefaults)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    stagedwindow::makeInstallation(dir + QStringLiteral("install"));
    QDir().mkpath(dir + QStringLiteral("home"));
    runProgram(dir, QStringLiteral(TIDESCOPE_IMPORT_SAMPLE_PROGRAM),
               {QStringLiteral(TIDESCOPE_SAMPLE_FILE), dir + QStringLiteral("sample")});
    ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("sample/wod_1934_osd.hux")));

    RSettingsFile settings(dir + QStringLiteral("home/.hux_settings_l64"), "UTF-8",
                           QStringLiteral("Geometry"));
    for (const char *key : {"Window-Left", "Window-Top", "Window-Width", "Window-Height",
                            "showMaximized", "StatDock-Width", "Canvas-Width", "Canvas-Height"})
        EXPECT_FALSE(settings.keys().contains(QLatin1String(key))) << key;
    RSettingsFile layout(dir + QStringLiteral("sample/wod_1934_osd.Data/settings"), "UTF-8",
                         QStringLiteral("Application Window"));
    EXPECT_TRUE(layout.bytesValue(QStringLiteral("Status")).isEmpty());
}

} // namespace

} // namespace startgeometry_test
