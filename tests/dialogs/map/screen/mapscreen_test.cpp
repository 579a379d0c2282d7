// The station map properties and the layer composer on a real screen,
// photographed whole by ImageMagick's import: the Domain page with the wind
// rose between its four edits, the Layers page with a series chosen by hand,
// and the composer of the ocean bathymetry group. The pictures are kept as
// map_domain.png, map_layers.png and map_composer.png in the folder the test
// runs from.

#include "mapfixture.h"
#include "screenshots.h"

#include "dlgcomposemaplayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace mapscreen_test {

namespace {

using namespace maptest;
using namespace screenshots;

class MapScreen : public MapFixture
{
};

TEST_F(MapScreen, DomainAndLayersPagesAndTheComposer)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    map->setDomain(-60, 10, -50, 50, false);
    int page = DlgMapProperties::DomainPage;
    DlgMapProperties d(nullptr, map, view->stationFilter(), &page);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    QImage screen = takeScreenshot(QStringLiteral("map_domain.png"));
    ASSERT_FALSE(screen.isNull());
    // The picture fits the frame and keeps its own size.
    EXPECT_GT(saturatedPixels(screen, d.frWindRose, 60), 800) << "the wind rose";
    EXPECT_EQ(d.LineEdit6->text(), QStringLiteral("-60"));

    d.tabWidget->setCurrentIndex(DlgMapProperties::LayersPage);
    d.cbAutoSeries->setChecked(false);
    d.cbSeries->setCurrentIndex(d.cbSeries->findText(QStringLiteral("Strait")));
    d.lbLyrGroups->setCurrentRow(RMapPackage::Coastlines);
    QTest::qWait(300);
    screen = takeScreenshot(QStringLiteral("map_layers.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, d.lbLyrGroups->viewport(), 60), 100) << "the current row";
    EXPECT_TRUE(d.pbLayerSetInfo->isEnabled());

    RMapLayerGroup group(RMapPackage::OceanBathymetry);
    group.addLayer(RMapLayer(QStringLiteral("200m"), 4, -2, 0, 1));
    DlgComposeMapLayers c(&d, map, &group, packagesFolder() + QStringLiteral("Strait/"),
                          QStringLiteral("Ocean bathymetry Layer Set"));
    c.move(60, 60);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ListBox1->item(0)->setSelected(true);
    QTest::qWait(300);
    screen = takeScreenshot(QStringLiteral("map_composer.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(c.ComboBox3->currentText(), QStringLiteral("4"));
    EXPECT_GT(saturatedPixels(screen, c.ListBox2->viewport(), 60), 50) << "the marked layer";
    c.reject();
    d.reject();
}

} // namespace

} // namespace mapscreen_test
