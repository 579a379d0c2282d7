// General Settings on a real screen, as it opens (the Fonts page), and a
// screenshot of the whole screen taken by ImageMagick's import, as a user
// would take one. The picture is kept as generalsettings_screenshot.png in
// the folder the test runs from.

#include "settingsfixture.h"

#include <QImage>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeWidget>

using namespace settingstest;

namespace {

class SettingsScreen : public SettingsTest
{
};

TEST_F(SettingsScreen, OpensOnTheFontsPage)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";
    host.runDir.clear();
    openServices("[Font]\ntxtFontPtSize = 10\n");
    for (const char *name : {"Baltic", "NorthSea"})
        makeMapPackage(installCoast, QLatin1String(name));
    packages->rebuild();

    DlgGeneralSettings dialog(&mainWindow, &host);
    dialog.move(20, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    const QString shot = QDir::current().filePath(QStringLiteral("generalsettings_screenshot.png"));
    QFile::remove(shot);
    QProcess grab;
    grab.start(import, {QStringLiteral("-window"), QStringLiteral("root"), shot});
    ASSERT_TRUE(grab.waitForFinished(30000));
    ASSERT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());

    // The topic tree on the screen holds text: dark pixels on its light
    // ground, in the rows of its six topics and their pages.
    const QTreeWidget *tree = dialog.form().twTopics;
    EXPECT_EQ(dialog.form().stackedWidget->currentWidget(), dialog.form().fontPage);
    const QRect area(tree->viewport()->mapToGlobal(QPoint(0, 0)), tree->viewport()->size());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 200) << "topic texts in the tree";
}

} // namespace
