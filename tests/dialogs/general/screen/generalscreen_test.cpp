// The graphics-object manager and the symbol-set selection on a real
// screen, each shown over the fixture view and photographed whole by
// ImageMagick's import, as a user would take a screenshot. The pictures
// are kept as gobmanager_screenshot.png and symbolset_screenshot.png in
// the folder the test runs from.

#include "dlggobjectmanager.h"
#include "dlgsymbolsetselect.h"
#include "managerfixture.h"
#include "screenshots.h"

#include <QImage>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace generalscreen_test {

namespace {

using namespace managertest;
using namespace screenshots;

class GeneralScreen : public ManagerFixture
{
};

TEST_F(GeneralScreen, ManagerListsTheMapObjects)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    DlgGObjectManager d(nullptr, view.get(), 0);
    d.selectRow(3);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("gobmanager_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, d.table()->viewport()), 200) << "the selected row";
    EXPECT_EQ(d.model()->data(d.model()->index(3, 0)).toString(), QStringLiteral("Polyline"));
}

TEST_F(GeneralScreen, SymbolSetSelectionShowsAStationAndItsSet)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    DlgSymbolSetSelect d(nullptr, view.get(), 2);
    d.cruiseList()->item(1)->setSelected(true);
    d.processAdd();
    d.stationList()->clearSelection();
    d.stationList()->item(1)->setSelected(true);
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 2);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("symbolset_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, d.sampleList()->viewport()), 200) << "the selected samples";
}

} // namespace

} // namespace generalscreen_test
