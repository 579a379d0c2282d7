// The layer set composer on the package "Strait" of tests/data/maplayers:
// what it offers, the keys of added layers, the style it stores, and that
// only an OK after an edit reaches the caller's group.

#include "mapfixture.h"

#include "dlgcomposemaplayers.h"

#include <QComboBox>
#include <QListWidget>

namespace dlgcomposemaplayers_test {

namespace {

using namespace maptest;

class DlgComposeMapLayersTest : public MapFixture
{
protected:
    QString folder() const { return packagesFolder() + QStringLiteral("Strait/"); }
    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void select(QListWidget *list, const QStringList &names)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(names.contains(list->item(i)->text()));
    }
};

TEST_F(DlgComposeMapLayersTest, OffersTheGroupFolderOfThePackage)
{
    const struct
    {
        int kind;
        QString folder;
        QStringList offered;
    } cases[] = {
        {RMapPackage::OceanBathymetry, folder(), {"200m", "Backgrd"}},
        {RMapPackage::Coastlines, folder(), {"World"}},
        {RMapPackage::LandTopography, folder(), {}},
        {RMapPackage::Coastlines, folder() + QStringLiteral("missing/"), {}},
        {RMapPackage::Coastlines, QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        RMapLayerGroup group(c.kind);
        DlgComposeMapLayers d(nullptr, map, &group, c.folder, QStringLiteral("Title"));
        EXPECT_EQ(texts(d.ListBox2), c.offered);
        EXPECT_TRUE(texts(d.ListBox1).isEmpty());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Title"));
    }
}

// Keys follow the group's rule: bathymetry by minus the depth, unnumbered
// names sharing one key before them; other groups in the order added, the
// last entry of "Available" first since the walk runs backwards.
TEST_F(DlgComposeMapLayersTest, AddedLayersTakeTheKeysOfTheirGroup)
{
    RMapLayerGroup bathymetry(RMapPackage::OceanBathymetry);
    DlgComposeMapLayers d(nullptr, map, &bathymetry, folder(), QString());
    d.ListBox2->selectAll();
    d.processAdd();
    EXPECT_EQ(d.workingGroup().layers.keys(),
              (QList<int>{RMapLayerGroup::UnnumberedBathymetryKey, -200}));
    EXPECT_EQ(texts(d.ListBox1), (QStringList{"Backgrd", "200m"}));
    // An unnumbered name takes the place of the other unnumbered layer.
    d.ListBox2->clearSelection();
    d.ListBox2->addItem(QStringLiteral("Shelf"));
    select(d.ListBox2, {QStringLiteral("Shelf")});
    d.processAdd();
    EXPECT_EQ(texts(d.ListBox1), (QStringList{"Shelf", "200m"}));

    RMapLayerGroup overlays(RMapPackage::PreCoastlines);
    DlgComposeMapLayers o(nullptr, map, &overlays, folder(), QString());
    o.ListBox2->addItems({QStringLiteral("Ridges"), QStringLiteral("Trenches")});
    o.ListBox2->selectAll();
    o.processAdd();
    EXPECT_EQ(o.workingGroup().layers.keys(), (QList<int>{0, 1}));
    EXPECT_EQ(texts(o.ListBox1), (QStringList{"Trenches", "Ridges"}));
    // Added again: the key stays, the style is the one shown.
    o.ComboBox1->setCurrentIndex(3);
    select(o.ListBox2, {QStringLiteral("Ridges")});
    o.processAdd();
    EXPECT_EQ(o.workingGroup().layers.size(), 2);
    EXPECT_EQ(o.workingGroup().layers.value(1).lineWidth, 3);
}

TEST_F(DlgComposeMapLayersTest, StoresTheShownStyle)
{
    RMapLayerGroup group(RMapPackage::Coastlines);
    // A colour the combos do not offer (beyond 176).
    group.addLayer(RMapLayer(QStringLiteral("World"), 200, 190, 1, 2));
    DlgComposeMapLayers d(nullptr, map, &group, folder(), QString());
    select(d.ListBox1, {QStringLiteral("World")});
    EXPECT_EQ(d.ComboBox3->currentIndex(), -1);
    EXPECT_EQ(d.ComboBox4->currentIndex(), -1);
    EXPECT_EQ(d.ComboBox1->currentIndex(), 2);
    EXPECT_TRUE(d.ListBox2->item(0)->isSelected());
    // Added again with the colour combos empty: the layer keeps its colours.
    d.processAdd();
    RMapLayer kept = d.workingGroup().layers.first();
    EXPECT_EQ(kept.lineColor, 200);
    EXPECT_EQ(kept.fillColor, 190);
    // "(automatic)" as line colour is stored as -2, "(none)" as fill -1.
    d.ComboBox3->setCurrentIndex(0);
    d.ComboBox4->setCurrentIndex(1);
    d.processAdd();
    kept = d.workingGroup().layers.first();
    EXPECT_EQ(kept.lineColor, RMapLayer::AutomaticColor);
    EXPECT_EQ(kept.fillColor, RMapLayer::NoColor);
    // Several selected: the combos stay as they are.
    d.ListBox1->addItem(QStringLiteral("Extra"));
    d.ComboBox1->setCurrentIndex(5);
    d.ListBox1->selectAll();
    EXPECT_EQ(d.ComboBox1->currentIndex(), 5);
}

TEST_F(DlgComposeMapLayersTest, OnlyOkAfterAnEditWritesTheCallersGroup)
{
    RMapLayerGroup group(RMapPackage::OceanBathymetry);
    group.addLayer(RMapLayer(QStringLiteral("200m"), -1, -2, 0, 0));
    {
        DlgComposeMapLayers d(nullptr, map, &group, folder(), QString());
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        DlgComposeMapLayers d(nullptr, map, &group, folder(), QString());
        d.ListBox2->selectAll();
        d.processAdd();
        d.reject();
    }
    EXPECT_EQ(group.layers.keys(), QList<int>{-200});
    {
        // Removed and added again: two changes, an equal set, Accepted.
        DlgComposeMapLayers d(nullptr, map, &group, folder(), QString());
        d.ListBox1->selectAll();
        d.processDelete();
        EXPECT_TRUE(texts(d.ListBox1).isEmpty());
        select(d.ListBox2, {QStringLiteral("200m")});
        d.processAdd();
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(group.layers.keys(), QList<int>{-200});
}

TEST_F(DlgComposeMapLayersTest, DefaultSettingsFollowTheGroupKind)
{
    const struct
    {
        int kind;
        QStringList layers;
    } cases[] = {
        {RMapPackage::PreCoastlines, {}},
        {RMapPackage::Coastlines, {"World"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        RMapLayerGroup group(c.kind);
        group.addLayer(RMapLayer(QStringLiteral("Islands"), 3, -1, 0, 0));
        DlgComposeMapLayers d(nullptr, map, &group, folder(), QString());
        d.setDefaults();
        EXPECT_EQ(texts(d.ListBox1), c.layers);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    RMapLayerGroup bathymetry(RMapPackage::OceanBathymetry);
    DlgComposeMapLayers d(nullptr, map, &bathymetry, folder(), QString());
    d.setDefaults();
    EXPECT_LE(d.ListBox1->count(), DlgComposeMapLayers::MaxDefaultLayers);
}

} // namespace

} // namespace dlgcomposemaplayers_test
