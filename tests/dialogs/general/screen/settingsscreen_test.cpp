// General Settings on a real screen, as it opens (the Fonts page), and a
// screenshot of the whole screen taken by ImageMagick's import, as a user
// would take one. The picture is kept as generalsettings_screenshot.png in
// the folder the test runs from.

#include "screenshots.h"
#include "settingsfixture.h"

#include <QImage>
#include <QStackedWidget>
#include <QTreeWidget>

namespace settingsscreen_test {

using namespace settingstest;

namespace {

class SettingsScreen : public SettingsTest
{
};

TEST_F(SettingsScreen, OpensOnTheFontsPage)
{
    if (!screenshots::onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (screenshots::importProgram().isEmpty())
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
    const QImage screen =
        screenshots::takeScreenshot(QStringLiteral("generalsettings_screenshot.png"));
    ASSERT_FALSE(screen.isNull());

    // The topic tree on the screen holds text: dark pixels on its light
    // ground, in the rows of its six topics and their pages.
    const QTreeWidget *tree = dialog.form().twTopics;
    EXPECT_EQ(dialog.form().stackedWidget->currentWidget(), dialog.form().fontPage);
    const QRect area = screenshots::globalRect(tree->viewport());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 200) << "topic texts in the tree";
}

} // namespace

} // namespace settingsscreen_test
