// The data window's settings: initial values of the constructors, what each
// setter reports and which computation layers it marks, the plot-mode
// fall-back without a z variable, axis variables, longitude-latitude
// windows and the copy constructor.

#include "binarycollections.h"
#include "datawindowfixture.h"
#include "testsupport.h"

#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rgeographicmap.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rlegend.h"
#include "rmessagelog.h"
#include "rprojector.h"

#include <QImage>
#include <QMetaEnum>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace datawindow_test {

namespace {

typedef HUXVariable V;
typedef RDataWindow DW;

// The order is that of the variables written in SetUpTestSuite, because the tests use these values
// as variable indices of the collection.
enum Var { Depth = 0, Temperature, Lon, Lat };
constexpr int Primary = Temperature;

// Supplies the DIVA settings that a new window takes over. The tests compare with these numbers,
// so changing one here changes which setDivaSettings calls count as a change.
class FakeView : public TestDataWindowView
{
public:
    FakeView()
    {
        divaSignalToNoise = 25.0;
        divaNonNegativity = 1;
        divaBathymetryFile = QStringLiteral("gebco.nc");
        divaUsePolygon = 0;
    }
};

// An empty station list, enough for tests that look up isosurface variables but need no values for
// them.
class StationList : public RIsoStationList
{
public:
    int stationCount() const override { return 0; }
    int stationAt(int) const override { return -1; }
};

// Bits 0..4 of the layer flags as a number (bit k = stage k).
int layerBits(const DW &w)
{
    int bits = 0;
    for (int k = 0; k < DW::LayerCount; ++k)
        if (w.layerFlags.testBit(k))
            bits |= 1 << k;
    return bits;
}

// Layers build on one another, so marking one also marks the later ones. From2 = 0x1c is bits 2, 3
// and 4, and From3 = 0x18 is bits 3 and 4.
constexpr int From0 = 0x1f, From2 = 0x1c, From3 = 0x18, None = 0;

// The collection file is written once for the suite, and each test opens it anew with a view and
// canvas of its own. Settings changed on one test's window cannot reach the next, except for
// static ones such as the highlight colour.
class DataWindowTest : public testing::Test
{
protected:
    // Writes the four variables in the order of Var. path is kept in a static member because SetUp
    // needs it again for each test.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Win.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Drifter Longitude"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Drifter Latitude"), V::DOUBLE, 8)};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, Primary));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the collection file, so this has to wait until
        // the last test is done.
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        // Several tests expect the primary variable as the default y axis; if the file came back
        // with another one, they would fail for an unclear reason.
        ASSERT_EQ(collection->primaryVarIndex(), Primary);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        // Must be set before a window is made, because the window takes the view's canvas as its
        // owner.
        view.canvas = canvas.get();
    }

    // Makes a window at 10, 2 of size 8 by 3. It holds plain pointers to view, collection and
    // device, so it must be gone before the fixture; a local unique_ptr in the test sees to that.
    std::unique_ptr<DW> newWindow(DW::WindowScope scope, int x, int y, int z,
                                  bool xr = false, bool yr = false, bool zr = false)
    {
        return std::make_unique<DW>(&view, collection.get(), nullptr, &device, scope, 10.0, 2.0,
                                    8.0, 3.0, x, xr, y, yr, z, zr);
    }
    // Settled: nothing to redo and painted.
    static void settle(DW &w)
    {
        // Layer 4 is the last one, and clearing a layer clears those before it, so this clears
        // them all.
        w.clearRedrawFlags(4);
        // Set directly, since clearing the flags does not say that the window was painted. A
        // setter that asks for a repaint turns it back to false.
        w.drawn = true;
    }

    static QTemporaryDir *dir;
    static QString path;
    // Declared before canvas and so destroyed after it, because canvas was built with its address.
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    FakeView view;
};

QTemporaryDir *DataWindowTest::dir = nullptr;
QString DataWindowTest::path;

TEST_F(DataWindowTest, NewWindowStartsWithTheDefaultsOfEveryGroup)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, RVarSpec::NoId);
    EXPECT_EQ(w->type, RGObject::DataWindow);
    // A data window is its own window. The cast gives the base class pointer to the same object,
    // the type that the member has.
    EXPECT_EQ(w->window, static_cast<RWindow *>(w.get()));
    EXPECT_FALSE(w->iOrder);
    EXPECT_FALSE(w->clip);
    EXPECT_FALSE(w->movable);
    // The owner comes from the view's canvas; the null passed to the constructor does not take its
    // place.
    EXPECT_EQ(w->owner, canvas.get());
    EXPECT_EQ(w->view, &view);
    EXPECT_EQ(w->collection, collection.get());
    // Nothing has been computed yet, so a new window has all five layers marked.
    EXPECT_EQ(layerBits(*w), From0);

    EXPECT_EQ(w->windowType, 0);
    EXPECT_EQ(w->plotMode, 0);
    EXPECT_EQ(w->colorBar, nullptr);
    EXPECT_TRUE(w->autoLabel);
    EXPECT_TRUE(w->drawGrid);
    EXPECT_EQ(w->axisColor, 0);
    // -1e10 stands for a label extent that has not been determined, as it does for the DIVA
    // bathymetry value below.
    EXPECT_EQ(w->yLabelExtent, -1e10);
    EXPECT_EQ(w->xLabelExtent, -1e10);
    EXPECT_EQ(w->lineColor, 0);
    EXPECT_EQ(w->lineWidth, 1);
    EXPECT_EQ(w->lineStyle, 0);
    // A collection that is not a netCDF file shows data marks.
    EXPECT_TRUE(w->dataMarkOn);
    EXPECT_EQ(w->dataMarkColor, 17);
    EXPECT_EQ(w->dataMarkSize, 0.2);
    EXPECT_TRUE(w->drawShaded);
    EXPECT_TRUE(w->autoScaleLengths);
    EXPECT_EQ(w->scaleLengthX, 2.0);
    EXPECT_EQ(w->scaleLengthY, 2.0);
    EXPECT_FALSE(w->isopycnicGridding);
    // The two extra windows for isopycnic gridding do not exist as long as that option is off.
    EXPECT_EQ(w->isopycnicWindows[0], nullptr);
    EXPECT_EQ(w->isopycnicWindows[1], nullptr);
    // DIVA defaults from the view's DIVA settings.
    EXPECT_EQ(w->divaSignalToNoise, 25.0);
    EXPECT_EQ(w->divaNonNegativity, 1);
    EXPECT_EQ(w->divaBathymetryFile, QStringLiteral("gebco.nc"));
    EXPECT_EQ(w->divaBathymetryValue, -1e10);
    EXPECT_EQ(w->divaUseSectionPolygon, 0);
    EXPECT_TRUE(w->hideBadEstimates);
    EXPECT_EQ(w->maxDistance, 3.0);
    bool on;
    double p1, p2, p3;
    w->getOutlierFilter(&on, &p1, &p2, &p3);
    EXPECT_FALSE(on);
    EXPECT_EQ(p1, 3.0);
    EXPECT_EQ(p2, 1.5);
    EXPECT_EQ(p3, 1.5);
    EXPECT_FALSE(w->drawContours);
    EXPECT_FALSE(w->autoCreateContours);
    EXPECT_TRUE(w->contourLevels.isEmpty());
    int ax, ay, ac, alw, als;
    double as;
    w->getArrows(&ax, &ay, &as, &ac, &alw, &als);
    // The integer settings are compared in one go as x variable, y variable, colour, line width
    // and line style; the scale is a double and is checked by itself.
    EXPECT_EQ(std::vector<int>({ax, ay, ac, alw, als}), std::vector<int>({-1, -1, 0, 1, 0}));
    EXPECT_EQ(as, 1.0);
    bool iso;
    double ref;
    int ic, ilw, ils;
    w->getIsopycnals(&iso, &ref, &ic, &ilw, &ils);
    EXPECT_FALSE(iso);
    EXPECT_EQ(ref, 0.0);
    // Colour, line width and line style of the isopycnals, in the order of the getter.
    EXPECT_EQ(std::vector<int>({ic, ilw, ils}), std::vector<int>({8, 1, 0}));
    EXPECT_EQ(w->backgroundColor, -1);
    EXPECT_EQ(w->highlightStyle, 2);
    EXPECT_TRUE(w->sampleFilter.isEmpty());
    EXPECT_TRUE(w->hasDefaultAxisFrame());
    EXPECT_TRUE(w->hasDefaultLineStyle());
    EXPECT_TRUE(w->gobjects.isEmpty());
}

// SCATTER windows start with smaller symbols. Their start values still do not count as the
// default, because hasDefaultSymbol compares with the sizes of the other scopes.
TEST_F(DataWindowTest, SymbolDefaultsDependOnTheScope)
{
    // The isDefault column is false for SCATTER although no setter was called, so those sizes get
    // written out.
    struct Case { DW::WindowScope scope; double size, small; bool isDefault; };
    const Case cases[] = {{DW::STATION, 1.8, 1.0, true},
                          {DW::SCATTER, 0.8, 0.3, false},
                          {DW::SECTION, 1.8, 1.0, true},
                          {DW::SURFACE, 1.8, 1.0, true}};
    for (const Case &c : cases) {
        auto w = newWindow(c.scope, 0, 1, RVarSpec::NoId);
        int type, color;
        double size, small;
        w->getSymbol(&type, &color, &size, &small);
        EXPECT_EQ(type, 0) << c.scope;
        EXPECT_EQ(color, 0) << c.scope;
        EXPECT_EQ(size, c.size) << c.scope;
        EXPECT_EQ(small, c.small) << c.scope;
        EXPECT_EQ(w->windowScope, c.scope);
        // Written to the view document only when it is not the default.
        EXPECT_EQ(w->hasDefaultSymbol(), c.isDefault) << c.scope;
    }
}

// A y index of -1 asks the constructor to choose: the collection's primary variable, or isosurface
// variable 1 for SURFACE windows.
TEST_F(DataWindowTest, MissingYVariableTakesThePrimaryOrIsosurfaceLatitude)
{
    // The y reversal is passed as true and kept, although the variable itself was filled in by the
    // constructor.
    auto st = newWindow(DW::STATION, Depth, -1, RVarSpec::NoId, false, true);
    EXPECT_EQ(st->axisVarSpec(0), RVarSpec(Depth, 1));
    EXPECT_EQ(st->axisVarSpec(1), RVarSpec(Primary, 1));
    EXPECT_TRUE(st->isAxisReversed(1));
    EXPECT_FALSE(st->hasAxisVar(2));

    // SURFACE windows name isosurface variables; their y default is never
    // reversed.
    auto sf = newWindow(DW::SURFACE, 0, -1, 7, false, true, true);
    // Kind 2 marks an isosurface variable and kind 1 one of the collection. The same id means
    // different things in the two, so both parts are compared.
    EXPECT_EQ(sf->axisVarSpec(0), RVarSpec(0, 2));
    EXPECT_EQ(sf->axisVarSpec(1), RVarSpec(1, 2));
    EXPECT_FALSE(sf->isAxisReversed(1));
    EXPECT_EQ(sf->axisVarSpec(2), RVarSpec(7, 2));
    // The z reversal is kept; the forced forward direction applies to the filled-in y axis alone.
    EXPECT_TRUE(sf->isAxisReversed(2));
}

TEST_F(DataWindowTest, AxisSpecsOfEveryKindAndOutOfRangeAxes)
{
    // One axis of each kind. The id 32005 is far above the four variables of the collection, so
    // the window must store an id as given without looking it up.
    const RVarSpec meta(3, RVarSpec::MetaKind), var(32005, RVarSpec::VariableKind),
        iso(5, RVarSpec::IsoSurfaceKind);
    // This constructor takes no scope, and the window becomes a STATION window.
    DW w(&view, collection.get(), nullptr, &device, 10, 2, 8, 3, meta, var, iso, true, false,
         true);
    EXPECT_EQ(w.windowScope, DW::STATION);
    const RVarSpec varSpecs[] = {meta, var, iso};
    const bool rev[] = {true, false, true};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(w.axisVarSpec(axis), varSpecs[axis]);
        EXPECT_EQ(w.axisVarSpec(axis).kind, varSpecs[axis].kind);
        EXPECT_EQ(w.axisVarId(axis), varSpecs[axis].id);
        EXPECT_TRUE(w.hasAxisVar(axis));
        EXPECT_EQ(w.isAxisReversed(axis), rev[axis]);
    }
    // An axis number other than 0, 1 or 2 is answered with "no variable" and not used as an array
    // index.
    for (int axis : {-1, 3, 100}) {
        EXPECT_EQ(w.axisVarSpec(axis), RVarSpec::none()) << axis;
        // The literal does not fit a positive int; the cast gives -2147483646, the form in which
        // an int id can be compared.
        EXPECT_EQ(w.axisVarId(axis), static_cast<int>(0x80000002u)) << axis;
        EXPECT_FALSE(w.hasAxisVar(axis)) << axis;
        EXPECT_FALSE(w.isAxisReversed(axis)) << axis;
        // The setter ignores such an axis and reports 0, which is no change.
        EXPECT_EQ(w.setAxisVar(axis, var, true), 0) << axis;
    }
    // The 64-bit form of the setter is the packed axis variable.
    settle(w);
    // The id and the kind travel together in one 64-bit number, and both must come out again.
    EXPECT_EQ(w.setAxisVar(2, RVarSpec(9, 2).toInt64(), true), 1);
    EXPECT_EQ(w.axisVarSpec(2), RVarSpec(9, 2));
    EXPECT_EQ(w.setAxisVar(2, RVarSpec(9, 1).toInt64(), true), 1); // the kind alone differs
    EXPECT_EQ(w.axisVarSpec(2).kind, 1);
    // An unset z: every query of z reports none.
    EXPECT_EQ(w.setAxisVar(2, RVarSpec::none(), true), 1);
    EXPECT_FALSE(w.hasAxisVar(2));
    EXPECT_EQ(w.axisVarSpec(2), RVarSpec::none());
}

// Every setter: its result, the layers it marks and whether it asks for a
// repaint; the same call again changes nothing.
TEST_F(DataWindowTest, SettersReportChangesAndMarkTheirLayers)
{
    QMap<double, RContourLevel> levels;
    // Puts in a default level first; its value is then set to the key, so that key and level
    // agree.
    levels.insert(5.0, RContourLevel());
    levels[5.0].value = 5.0;
    HUXSampleFilter filter;
    filter.setValueRange(Temperature, 0.0, 10.0);
    // An empty filter would equal the one a new window has, and the filter case below would report
    // no change.
    ASSERT_FALSE(filter.isEmpty());

    // result is the setter's return value, bits are the layers marked after the first call, and
    // repaint tells whether drawn went back to false.
    struct Case {
        const char *name;
        std::function<int(DW &)> set;
        int result;
        int bits;
        bool repaint;
    };
    // Most cases change a single value from the state of a new window, so the layers marked belong
    // to that value. Return values differ: setGriddingSettings adds 1 for shading and 2 for the
    // gridding itself, so both give 3. setAxisVar reports 2 when variable and direction change
    // together. An outlier parameter marks everything even while the filter is off.
    const Case cases[] = {
        {"window mode", [](DW &w) { return w.setWindowMode(DW::SCATTER); }, 1, From0, true},
        {"window type", [](DW &w) { return w.setWindowType(1); }, 1, None, true},
        {"plot mode gridded", [](DW &w) { return w.setPlotMode(2); }, 1, From2, true},
        {"plot mode arrows", [](DW &w) { return w.setPlotMode(6); }, 1, From0, true},
        {"sample filter", [&](DW &w) { return w.setSampleFilter(filter); }, 1, From0, true},
        {"outlier filter", [](DW &w) { return w.setOutlierFilter(true, 3, 1.5, 1.5); }, 1, From0,
         true},
        {"outlier parameter", [](DW &w) { return w.setOutlierFilter(false, 3, 1.5, 2.5); }, 1,
         From0, true},
        {"arrows", [](DW &w) { return w.setArrows(2, 3, 1.0, 0, 1, 0); }, 1, None, true},
        {"axis frame", [](DW &w) { return w.setAxisFrameSettings(true, false, 0); }, 1, None,
         true},
        {"background", [](DW &w) { return w.setBackgroundAndHighlight(15, 2); }, 1, None, true},
        {"highlight", [](DW &w) { return w.setBackgroundAndHighlight(-1, 0); }, 1, None, true},
        {"line", [](DW &w) { return w.setLineStyle(0, 1, 3); }, 1, None, true},
        {"symbol", [](DW &w) { return w.setSymbol(0, 0, 1.8, 1.1); }, 1, None, true},
        {"data mark", [](DW &w) { return w.setDataMark(true, 17, 0.3); }, 1, None, true},
        {"bad estimates", [](DW &w) { return w.setBadEstimateHiding(true, 2.5); }, 1, None, true},
        {"isopycnals", [](DW &w) { return w.setIsopycnals(true, 0.0, 8, 1, 0); }, 1, None, true},
        {"contour levels", [&](DW &w) { return w.setContours(&levels, false, false); }, 1, None,
         true},
        {"contour flag", [](DW &w) { return w.setContours(nullptr, true, false); }, 1, None,
         true},
        {"diva, dots", [](DW &w) { return w.setDivaSettings(10, 1, "gebco.nc", -1e10, 0); }, 1,
         None, false},
        {"diva, diva mode",
         [](DW &w) {
             // Switches to the DIVA mode and settles within the case, so that only the DIVA change
             // is measured. On the second call the mode is already 7 and the settings are equal,
             // so the result is 0.
             w.setPlotMode(7);
             w.clearRedrawFlags(4);
             w.drawn = true;
             return w.setDivaSettings(10, 1, "gebco.nc", -1e10, 0);
         },
         1, From3, true},
        {"shading", [](DW &w) { return w.setGriddingSettings(false, true, false, 2, 2); }, 1,
         None, true},
        {"scale lengths",
         [](DW &w) { return w.setGriddingSettings(true, false, false, 3.5, 2); }, 2, From2,
         true},
        {"shading and isopycnic",
         [](DW &w) { return w.setGriddingSettings(false, true, true, 2, 2); }, 3, From2, true},
        {"x variable", [](DW &w) { return w.setAxisVar(0, RVarSpec(Lat, 1), false); }, 1, From0,
         true},
        {"y reversed", [](DW &w) { return w.setAxisVar(1, RVarSpec(Temperature, 1), true); }, 1,
         From0, true},
        {"z variable and reversed",
         [](DW &w) { return w.setAxisVar(2, RVarSpec(Lon, 1), true); }, 2, From0, true},
    };
    // A new window for each case, because a change left over from the one before could hide or add
    // a mark.
    for (const Case &c : cases) {
        auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
        settle(*w);
        EXPECT_EQ(c.set(*w), c.result) << c.name;
        EXPECT_EQ(layerBits(*w), c.bits) << c.name;
        EXPECT_EQ(w->drawn, !c.repaint) << c.name;
        // Settles again, so the flags of the first call cannot be taken for marks of the repeated
        // one.
        settle(*w);
        EXPECT_EQ(c.set(*w), 0) << c.name << " again";
        EXPECT_EQ(layerBits(*w), None) << c.name << " again";
        EXPECT_TRUE(w->drawn) << c.name << " again";
    }
}

TEST_F(DataWindowTest, SetterStoresWhatItWasGiven)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    // Colour -2 is passed and read back below, so negative colour values have to be stored
    // unchanged.
    w->setArrows(2, 3, 0.5, -2, 4, 1);
    int ax, ay, ac, alw, als;
    double as;
    w->getArrows(&ax, &ay, &as, &ac, &alw, &als);
    EXPECT_EQ(std::vector<int>({ax, ay, ac, alw, als}), std::vector<int>({2, 3, -2, 4, 1}));
    EXPECT_EQ(as, 0.5);
    // Returns the two variable ids without the style, and must agree with getArrows.
    w->getArrowVariables(&ax, &ay);
    EXPECT_EQ(ax, 2);
    EXPECT_EQ(ay, 3);

    // 3.456 becomes 3.46 and 7.891 becomes 7.89. Code that compares a length with the one it
    // passed has to expect the rounded value.
    w->setGriddingSettings(false, false, true, 3.456, 7.891);
    bool shaded, autoScale, iso;
    double sx, sy;
    w->getGriddingSettings(&shaded, &autoScale, &iso, &sx, &sy);
    EXPECT_FALSE(shaded);
    EXPECT_FALSE(autoScale);
    EXPECT_TRUE(iso);
    EXPECT_DOUBLE_EQ(sx, 3.46); // rounded to two decimals
    EXPECT_DOUBLE_EQ(sy, 7.89);

    // The hiding flag and the distance are set together; the distance is stored even with the flag
    // off.
    bool hide;
    double dist;
    w->setBadEstimateHiding(false, 1.5);
    w->getBadEstimateHiding(&hide, &dist);
    EXPECT_FALSE(hide);
    EXPECT_EQ(dist, 1.5);
}

TEST_F(DataWindowTest, ChangeRulesWithTolerancesAndIgnoredFields)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    // Data-mark sizes compare within relative 1e-9, symbol sizes exactly.
    EXPECT_EQ(w->setDataMark(true, 17, 0.2 * (1 + 1e-11)), 0);
    // A relative difference of 1e-7 is above the tolerance and is stored.
    EXPECT_EQ(w->setDataMark(true, 17, 0.2 * (1 + 1e-7)), 1);
    // Even a difference of 1e-12 is a change for symbols, so callers should pass back the value
    // they read.
    EXPECT_EQ(w->setSymbol(0, 0, 1.8 + 1e-12, 1.0), 1);
    // Scale lengths compare after rounding to two decimals, and only
    // without automatic scale lengths.
    EXPECT_EQ(w->setGriddingSettings(true, true, false, 9.0, 9.0), 0);
    // The lengths are still 2 and 2; what changes is the switch from automatic to fixed lengths,
    // and that alone gives 2.
    EXPECT_EQ(w->setGriddingSettings(true, false, false, 2.0, 2.0), 2);
    // 2.004 and 1.996 both round to 2.00, the stored lengths, so this is no change.
    EXPECT_EQ(w->setGriddingSettings(true, false, false, 2.004, 1.996), 0);
    // 2.006 rounds to 2.01 and differs.
    EXPECT_EQ(w->setGriddingSettings(true, false, false, 2.006, 2.0), 2);
    EXPECT_DOUBLE_EQ(w->scaleLengthX, 2.01);

    // Contour maps compare level by level; a copy with the same levels is
    // no change, any field of a level is.
    QMap<double, RContourLevel> levels;
    levels[1.0].value = 1.0;
    levels[2.0].value = 2.0;
    ASSERT_EQ(w->setContours(&levels, false, false), 1);
    QMap<double, RContourLevel> same = levels;
    // Gives the copy its own data. Without it both maps would share one block, and a comparison of
    // the sharing alone would pass.
    same.detach();
    EXPECT_EQ(w->setContours(&same, false, false), 0);
    same[2.0].fillColor = 20.0;
    EXPECT_EQ(w->setContours(&same, false, false), 1);
    EXPECT_EQ(w->contourLevels.value(2.0).fillColor, 20.0);
    same[2.0].labelCount = 3;
    EXPECT_EQ(w->setContours(&same, false, false), 1);
    // Removing a level leaves the other one equal, so the comparison has to look at the number of
    // levels as well.
    same.remove(1.0);
    EXPECT_EQ(w->setContours(&same, false, false), 1);
    EXPECT_EQ(w->contourLevels.size(), 1);
}

// The bathymetry settings matter for maps and the section polygon for windows along the section
// coordinate; elsewhere a change of them reports 0. Signal-to-noise and non-negativity count in
// each window.
TEST_F(DataWindowTest, DivaChangesCountOnlyWhereTheWindowUsesThem)
{
    struct Case {
        const char *name;
        DW::WindowScope scope;
        int x, y;
        int fileResult, polygonResult;
    };
    // fileResult is expected for a new file name or bathymetry value, polygonResult for a new
    // polygon flag. A section window qualifies by its x variable, not by its scope, as the last
    // two rows show.
    const Case cases[] = {
        {"profile", DW::STATION, Depth, Temperature, 0, 0},
        {"map by fixed ids", DW::SCATTER, RVarSpec::LongitudeId, RVarSpec::LatitudeId, 1, 0},
        {"map by variables", DW::STATION, Lon, Lat, 1, 0},
        {"section coordinate", DW::SECTION, RVarSpec::SectionCoordinateId, Depth, 0, 1},
        {"section window on depth", DW::SECTION, Temperature, Depth, 0, 0},
    };
    for (const Case &c : cases) {
        auto w = newWindow(c.scope, c.x, c.y, Temperature);
        // 25 and 1 are the view's values, so the file name is the one difference.
        EXPECT_EQ(w->setDivaSettings(25, 1, "other.nc", -1e10, 0), c.fileResult) << c.name;
        EXPECT_EQ(w->setDivaSettings(25, 1, "other.nc", -4000, 0), c.fileResult) << c.name;
        EXPECT_EQ(w->setDivaSettings(25, 1, "other.nc", -4000, 1), c.polygonResult) << c.name;
        // The ratio changes from 25 to 30 and counts whatever the axes are.
        EXPECT_EQ(w->setDivaSettings(30, 1, "other.nc", -4000, 1), 1) << c.name;
        EXPECT_EQ(w->setDivaSettings(30, 0, "other.nc", -4000, 1), 1) << c.name;
        // A change stores all five values.
        double snr, value;
        int nonNeg, polygon;
        QString file;
        w->getDivaSettings(&snr, &nonNeg, &file, &value, &polygon);
        // In a profile window the new name reported 0 before, yet it is stored once another change
        // is accepted.
        EXPECT_EQ(file, QStringLiteral("other.nc")) << c.name;
        EXPECT_EQ(value, -4000.0) << c.name;
        EXPECT_EQ(polygon, 1) << c.name;
    }
}

// Marking layer k marks k and the later ones; clearing k clears k and the earlier ones. The two
// therefore work towards opposite ends.
TEST_F(DataWindowTest, MarkForRedrawAndClearRedrawFlags)
{
    struct Case { int layer; int bits; bool repaint; };
    // Layer 1 gives 0x1e, bits 1 to 4. A negative layer asks for a repaint without any
    // computation, layer 4 marks its bit without a repaint, and 5, past the last layer, does
    // nothing.
    const Case marks[] = {{-1, None, true}, {0, From0, true}, {1, 0x1e, true},
                          {3, From3, true},  {4, 0x10, false}, {5, None, false}};
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    for (const Case &c : marks) {
        settle(*w);
        w->markForRedraw(c.layer);
        EXPECT_EQ(layerBits(*w), c.bits) << c.layer;
        EXPECT_EQ(w->drawn, !c.repaint) << c.layer;
    }
    // Starting from 0x1f, clearing up to 2 leaves 0x18. A negative layer clears nothing, and one
    // past the end clears them all.
    const Case clears[] = {{-1, From0, false}, {0, 0x1e, false}, {2, From3, false},
                           {4, None, false},   {9, None, false}};
    for (const Case &c : clears) {
        w->markForRedraw(0);
        w->clearRedrawFlags(c.layer);
        EXPECT_EQ(layerBits(*w), c.bits) << c.layer;
    }
    w->markForRedraw(0);
    EXPECT_TRUE(w->needsLayer(3));
    w->clearRedrawFlags(3);
    EXPECT_FALSE(w->needsLayer(3));
    EXPECT_TRUE(w->needsLayer(4));
    // An unknown layer never needs work, so a caller that counts too far does not start a
    // computation.
    EXPECT_FALSE(w->needsLayer(5));
}

// Without a z variable there is nothing to grid or colour, so modes other than arrows become 0.
// Arrows, mode 6, take their values from their own two variables.
TEST_F(DataWindowTest, PlotModesWithoutZActAsDotsExceptArrows)
{
    struct Case { int mode; bool withZ; int effective; int gridding; };
    // Modes 1, 2 and 7 are the gridding ones and give the types 0, 1 and 2; the others give -1.
    const Case cases[] = {
        {0, true, 0, -1}, {1, true, 1, 0},  {2, true, 2, 1},  {4, true, 4, -1},
        {6, true, 6, -1}, {7, true, 7, 2},  {8, true, 8, -1}, {1, false, 0, -1},
        {2, false, 0, -1}, {4, false, 0, -1}, {6, false, 6, -1}, {7, false, 0, -1},
        {8, false, 0, -1},
    };
    for (const Case &c : cases) {
        auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
        w->setPlotMode(c.mode);
        // Removed after the mode is set, so the window really holds a mode that needs z when it is
        // asked.
        if (!c.withZ)
            w->setAxisVar(2, RVarSpec::none(), false);
        // This query has a side effect: it writes the fall-back into plotMode. The check of
        // plotMode further down depends on it having run.
        EXPECT_EQ(w->griddingType(), c.gridding) << c.mode << c.withZ;
        EXPECT_EQ(w->hasGriddedField(), c.gridding >= 0) << c.mode << c.withZ;
        // The query left the fall-back in the window.
        EXPECT_EQ(w->plotMode, c.effective) << c.mode << c.withZ;
    }
}

TEST_F(DataWindowTest, LeavingGriddingFreesTheGridAndOnlyArrowsReload)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    ASSERT_EQ(w->setPlotMode(2), 1);
    // Allocates a small grid by hand, because no estimation runs here and there would be nothing
    // to free.
    ASSERT_TRUE(w->estimator.allocateGrid(4, 3));
    ASSERT_TRUE(w->estimator.xNodes);
    settle(*w);
    EXPECT_EQ(w->setPlotMode(1), 1);
    // Going from one gridding mode to another keeps the loaded data, layers 0 and 1, and redoes
    // the rest.
    EXPECT_EQ(layerBits(*w), From2);
    EXPECT_FALSE(w->estimator.xNodes);

    // A window without z counts as dots: its grid is not touched.
    ASSERT_TRUE(w->estimator.allocateGrid(4, 3));
    w->setAxisVar(2, RVarSpec::none(), false);
    // Written directly to the member, so that the window holds a gridding mode together with a
    // missing z.
    w->plotMode = 2;
    EXPECT_EQ(w->setPlotMode(0), 1);
    // The grid survives although the stored mode was 2, because the mode in effect was dots.
    EXPECT_TRUE(w->estimator.xNodes);

    settle(*w);
    EXPECT_EQ(w->setPlotMode(6), 1);
    EXPECT_EQ(layerBits(*w), From0);
    settle(*w);
    // Leaving the arrows marks everything too: arrows and the other modes load different
    // variables.
    EXPECT_EQ(w->setPlotMode(8), 1);
    EXPECT_EQ(layerBits(*w), From0);
}

// Contour levels and the colour range belong to the values of the old z variable and would be
// meaningless for a new one.
TEST_F(DataWindowTest, ZChangeDropsContoursAndMakesThePaletteRangeFull)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    w->palette.setValueRange(0.0, 30.0);
    // Passes no levels, just the two flags, so that their reset below can be seen.
    w->setContours(nullptr, true, true);
    EXPECT_EQ(w->setAxisVar(2, RVarSpec(Temperature, 1), false), 1);
    EXPECT_FALSE(w->drawContours);
    EXPECT_FALSE(w->autoCreateContours);
    // The old limits 0 and 30 must be gone; colours would otherwise be scaled to the former
    // variable.
    EXPECT_NE(w->palette.rangeMin(), 0.0);
    EXPECT_NE(w->palette.rangeMax(), 30.0);
}

TEST_F(DataWindowTest, LonLatWindowTakesTheMapProjector)
{
    RGeographicMap map(-40, 20, 10, 60);
    // The view hands out its projector when a window becomes a map, so this has to be set before
    // the axes change.
    view.map = &map;
    auto w = newWindow(DW::SCATTER, Depth, Temperature, Temperature);
    EXPECT_FALSE(w->isMap());
    w->setAxisVar(0, RVarSpec(RVarSpec::LongitudeId, 1), false);
    // One matching axis is not enough; the projector changes when both are in place.
    EXPECT_FALSE(w->isMap()); // longitude against temperature
    w->setAxisVar(1, RVarSpec(RVarSpec::LatitudeId, 1), false);
    EXPECT_TRUE(w->isLonLatWindow());
    // The window uses the map's own projector and no copy, so it must not delete it, and the map
    // has to outlive that use.
    EXPECT_EQ(w->projector, &map);
    // Back to a plain plot: a linear transform of its own.
    w->setAxisVar(1, RVarSpec(Depth, 1), false);
    EXPECT_FALSE(w->isMap());
    EXPECT_NE(w->projector, &map);
    ASSERT_NE(w->projector, nullptr);
    EXPECT_EQ(w->projector->axisType(0), RProjector::Linear);
    // Destroys the window before the view is given another projector.
    w.reset();

    // A map window whose projector is no geographic map is not taken.
    RProjector plain(0, 1, 0, 1, RProjector::Linear, RProjector::Linear);
    view.map = &plain;
    auto v = newWindow(DW::STATION, RVarSpec::LongitudeId, RVarSpec::LatitudeId, Depth);
    // The axes alone decide what is a longitude-latitude window; the type of the view's projector
    // only decides whether it is shared.
    EXPECT_TRUE(v->isLonLatWindow());
    EXPECT_NE(v->projector, &plain);
    // The view belongs to the fixture and lives longer than the two projectors, which are local to
    // this test.
    view.map = nullptr;
}

// The check is a static function, so the axes can be tried without building windows, and also
// without a collection.
TEST_F(DataWindowTest, LonLatWindowCases)
{
    const RCollection *c = collection.get();
    struct Case {
        const char *name;
        DW::WindowScope scope;
        RVarSpec x;
        int y;
        const RCollection *collection;
        bool expected;
    };
    // SURFACE windows count with ids 0 and 1 alone, and the other scopes with 100000 and 100001,
    // whatever the kind, or with two variables of the collection. Longitude has to be x and
    // latitude y. Variables need the collection for the lookup; without it, or with an id such as
    // 57 that it does not have, the answer is false. One fixed id mixed with one variable does not
    // count.
    const Case cases[] = {
        {"surface built-ins", DW::SURFACE, {0, 2}, 1, nullptr, true},
        {"surface swapped", DW::SURFACE, {1, 2}, 0, nullptr, false},
        {"surface fixed ids", DW::SURFACE, {100000, 2}, 100001, c, false},
        {"fixed ids", DW::STATION, {100000, 1}, 100001, nullptr, true},
        {"fixed ids, kind ignored", DW::SECTION, {100000, 2}, 100001, nullptr, true},
        {"fixed ids swapped", DW::SCATTER, {100001, 1}, 100000, c, false},
        {"variables", DW::STATION, {Lon, 1}, Lat, c, true},
        {"variables, scatter", DW::SCATTER, {Lon, 1}, Lat, c, true},
        {"variables swapped", DW::STATION, {Lat, 1}, Lon, c, false},
        {"variables without collection", DW::STATION, {Lon, 1}, Lat, nullptr, false},
        {"variable and fixed id", DW::STATION, {Lon, 1}, 100001, c, false},
        {"missing variable", DW::STATION, {Lon, 1}, 57, c, false},
        {"unset x", DW::STATION, RVarSpec::none(), Lat, c, false},
        {"profile", DW::STATION, {Depth, 1}, Temperature, c, false},
    };
    for (const Case &k : cases)
        EXPECT_EQ(DW::isLonLatWindow(k.scope, k.x, k.y, k.collection), k.expected) << k.name;
}

// Every setting of a source that differs from the defaults; the copy must
// show each of them.
TEST_F(DataWindowTest, CopyTakesEverySetting)
{
    // Longitude and latitude axes, with y and z reversed, so that axes and directions both differ
    // between the three.
    auto src = newWindow(DW::SCATTER, RVarSpec::LongitudeId, RVarSpec::LatitudeId, Temperature,
                         false, true, true);
    QMap<double, RContourLevel> levels;
    levels[4.0].value = 4.0;
    levels[4.0].fillColor = 40.0;
    HUXSampleFilter filter;
    filter.setValueRange(Depth, 0.0, 500.0);
    // A gridding mode is needed for the contour check: a source that draws dots would not pass its
    // contour drawing on.
    src->setPlotMode(2);
    src->setArrows(2, 3, 0.25, -2, 3, 2);
    src->setAxisFrameSettings(false, false, 5);
    src->setTicSettings(0, 2, 5.0, 10.0);
    src->setTicSettings(2, 0, 1.0, 1e10);
    src->palette.setValueRange(-2.0, 28.0);
    src->setContours(&levels, true, true);
    src->setDataMark(false, 22, 0.6);
    src->setBackgroundAndHighlight(15, 1);
    src->setGriddingSettings(false, false, true, 4.5, 6.25);
    src->setDivaSettings(12.5, 1, "etopo.nc", -3000, 1);
    src->setBadEstimateHiding(false, 2.25);
    src->setIsopycnals(true, 1000.0, 9, 2, 3);
    src->setLineStyle(7, 4, 2);
    src->setOutlierFilter(true, 4.0, 2.0, 1.25);
    src->setSymbol(3, 6, 2.5, 0.75);
    src->setFixedFontSize(11.0);
    src->setFontScaleFactor(1.25);
    src->setSampleFilter(filter);
    // Gives the source an object of its own, to show that the copy starts without any.
    src->gobjects.append(new RLegend(src.get(), 1, 1, 10, 0, -1, 0, 1, true, false, true));

    // The third argument is false for an independent window and true for an overlay; the last two
    // are the offsets in x and y.
    DW copy(src.get(), nullptr, false, 1.0, 1.0);
    EXPECT_EQ(copy.view, src->view);
    EXPECT_EQ(copy.collection, src->collection);
    EXPECT_EQ(copy.windowScope, DW::SCATTER);
    EXPECT_EQ(copy.windowType, 0);
    EXPECT_EQ(copy.plotMode, 2);
    // Compared with the source and not with literals, so axis 1, whose tic settings were left at
    // their start values, is covered too.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(copy.axisVarSpec(axis), src->axisVarSpec(axis)) << axis;
        EXPECT_EQ(copy.isAxisReversed(axis), src->isAxisReversed(axis)) << axis;
        int m1, m2;
        double s1, s2, l1, l2;
        src->getTicSettings(axis, &m1, &s1, &l1);
        copy.getTicSettings(axis, &m2, &s2, &l2);
        EXPECT_EQ(m2, m1) << axis;
        EXPECT_EQ(s2, s1) << axis;
        EXPECT_EQ(l2, l1) << axis;
    }
    EXPECT_EQ(copy.arrowXVarId, 2);
    EXPECT_EQ(copy.arrowYVarId, 3);
    EXPECT_EQ(copy.arrowScale, 0.25);
    EXPECT_EQ(copy.arrowColor, -2);
    EXPECT_EQ(copy.arrowLineWidth, 3);
    EXPECT_EQ(copy.arrowLineStyle, 2);
    EXPECT_FALSE(copy.autoLabel);
    EXPECT_FALSE(copy.drawGrid);
    EXPECT_EQ(copy.axisColor, 5);
    EXPECT_EQ(copy.palette.rangeMin(), -2.0);
    EXPECT_EQ(copy.palette.rangeMax(), 28.0);
    EXPECT_EQ(copy.palette.name(), src->palette.name());
    // The name alone would not show that the colours came along, so the tables are compared as
    // well.
    EXPECT_EQ(copy.palette.rgbTable(), src->palette.rgbTable());
    EXPECT_EQ(copy.contourLevels.keys(), levels.keys());
    EXPECT_EQ(copy.contourLevels.value(4.0).fillColor, 40.0);
    EXPECT_TRUE(copy.drawContours);
    // The source has this flag on. It is a request to make contours and is not handed on, while
    // the levels are.
    EXPECT_FALSE(copy.autoCreateContours);
    EXPECT_FALSE(copy.dataMarkOn);
    EXPECT_EQ(copy.dataMarkColor, 22);
    EXPECT_EQ(copy.dataMarkSize, 0.6);
    EXPECT_EQ(copy.backgroundColor, 15);
    EXPECT_EQ(copy.highlightStyle, 1);
    EXPECT_FALSE(copy.drawShaded);
    EXPECT_FALSE(copy.autoScaleLengths);
    EXPECT_TRUE(copy.isopycnicGridding);
    EXPECT_EQ(copy.scaleLengthX, 4.5);
    EXPECT_EQ(copy.scaleLengthY, 6.25);
    EXPECT_EQ(copy.divaSignalToNoise, 12.5);
    EXPECT_EQ(copy.divaNonNegativity, 1);
    EXPECT_EQ(copy.divaBathymetryFile, QStringLiteral("etopo.nc"));
    EXPECT_EQ(copy.divaBathymetryValue, -3000.0);
    EXPECT_EQ(copy.divaUseSectionPolygon, 1);
    EXPECT_FALSE(copy.hideBadEstimates);
    EXPECT_EQ(copy.maxDistance, 2.25);
    EXPECT_TRUE(copy.isopycnalsOn);
    EXPECT_EQ(copy.isopycnalRefPressure, 1000.0);
    EXPECT_EQ(copy.isopycnalColor, 9);
    EXPECT_EQ(copy.isopycnalLineWidth, 2);
    EXPECT_EQ(copy.isopycnalLineStyle, 3);
    EXPECT_EQ(copy.lineColor, 7);
    EXPECT_EQ(copy.lineWidth, 4);
    EXPECT_EQ(copy.lineStyle, 2);
    EXPECT_TRUE(copy.outlierFilterOn);
    EXPECT_EQ(copy.outlierFilterParams[0], 4.0);
    EXPECT_EQ(copy.outlierFilterParams[1], 2.0);
    EXPECT_EQ(copy.outlierFilterParams[2], 1.25);
    EXPECT_EQ(copy.symbolType, 3);
    EXPECT_EQ(copy.symbolColor, 6);
    EXPECT_EQ(copy.symbolSize, 2.5);
    EXPECT_EQ(copy.symbolSmallSize, 0.75);
    EXPECT_EQ(copy.fixedFontSize(), 11.0);
    EXPECT_EQ(copy.fontScaleFactor(), 1.25);
    EXPECT_TRUE(copy.sampleFilter == filter);
    // Settings are copied but computed layers are not, so the copy has to compute everything once.
    EXPECT_EQ(layerBits(copy), From0);
    EXPECT_TRUE(copy.gobjects.isEmpty());
    EXPECT_EQ(src->gobjects.size(), 1);
    EXPECT_EQ(copy.owner, canvas.get());
    EXPECT_EQ(copy.type, RGObject::DataWindow);
    // Must point to the copy. Taken over from the source it would make the copy draw into, or ask,
    // the other window.
    EXPECT_EQ(copy.window, static_cast<RWindow *>(&copy));
}

TEST_F(DataWindowTest, NewWindowAndOverlayPlacementAndModes)
{
    auto src = newWindow(DW::STATION, Depth, Temperature, Temperature);
    src->setPlotMode(1);
    src->setContours(nullptr, true, false);
    src->setBackgroundAndHighlight(15, 0);
    // The y range runs from 30 down to -2, so a copy that sorted the ends would show.
    src->setRange(0, 500, 30, -2);

    // A copy that is no overlay is shifted by the offsets, in both its actual and its nominal
    // place, and keeps the size.
    DW moved(src.get(), nullptr, false, 1.0, 1.0);
    EXPECT_EQ(moved.plotMode, 1);
    EXPECT_EQ(moved.backgroundColor, 15);
    EXPECT_EQ(moved.highlightStyle, 0);
    EXPECT_TRUE(moved.drawContours);
    EXPECT_DOUBLE_EQ(moved.placeX, src->placeX + 1.0);
    EXPECT_DOUBLE_EQ(moved.placeY, src->placeY + 1.0);
    EXPECT_DOUBLE_EQ(moved.nominalX, src->nominalX + 1.0);
    EXPECT_DOUBLE_EQ(moved.nominalY, src->nominalY + 1.0);
    EXPECT_DOUBLE_EQ(moved.placeWidth, src->placeWidth);
    EXPECT_DOUBLE_EQ(moved.placeHeight, src->placeHeight);
    // Read through the getter into arrays in the order x start, x end, y start, y end.
    double a[4], b[4];
    src->getAxisRange(&a[0], &a[1], &a[2], &a[3]);
    moved.getAxisRange(&b[0], &b[1], &b[2], &b[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(b[i], a[i]) << i;

    // An overlay lies exactly on its source, so the offsets 1.0 passed here are ignored. It also
    // drops the source's plot mode, background and highlight for those of a new window.
    DW overlay(src.get(), nullptr, true, 1.0, 1.0);
    EXPECT_EQ(overlay.windowType, 1);
    EXPECT_EQ(overlay.plotMode, 0);
    EXPECT_EQ(overlay.backgroundColor, -1);
    EXPECT_EQ(overlay.highlightStyle, 2);
    // Contours only when the source grids and draws them; an overlay does
    // not grid.
    EXPECT_TRUE(overlay.drawContours);
    EXPECT_DOUBLE_EQ(overlay.placeX, src->placeX);
    EXPECT_DOUBLE_EQ(overlay.placeY, src->placeY);
    EXPECT_DOUBLE_EQ(overlay.nominalX, src->nominalX);

    // A source that draws dots hands on its levels but no contour drawing.
    src->setPlotMode(0);
    // The flag is still on in the source; its mode 0 is what turns it off in the copy.
    DW dots(src.get(), nullptr, false, 0, 0);
    EXPECT_FALSE(dots.drawContours);
}

// A window is a graphics object too, but it cannot be moved into another window, shifted or cloned
// like one. These calls must refuse and leave the window as it is.
TEST_F(DataWindowTest, GraphicsObjectSlotsOfAWindow)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, RVarSpec::NoId);
    // Called through the base class pointer, as code that handles a mixed list of objects would do
    // it.
    RGObject *o = w.get();
    EXPECT_FALSE(o->moveToWindow(canvas.get()));
    EXPECT_FALSE(o->moveBy(5, 5, w.get()));
    EXPECT_EQ(o->clone(canvas.get()), nullptr);
    EXPECT_EQ(o->cloneForWindow(canvas.get()), nullptr);
    w->drawn = true;
    o->boundingRect = QRect(1, 2, 30, 40);
    o->resetSavedArea();
    // For a window, resetting the saved area means that it has to be painted again.
    EXPECT_FALSE(w->drawn);
    QPixmap scratch(50, 40);
    // Passes if both calls return; the second has no pixmap to draw on.
    o->drawPreview(&scratch, w.get());
    o->drawPreview(nullptr, w.get());
}

TEST_F(DataWindowTest, HighlightColorTakesOnlyTheFirst32Colours)
{
    // The colour is static and shared by all windows, so the value is kept here and put back at
    // the end for the tests that follow.
    const int before = DW::highlightColor();
    EXPECT_EQ(before, 12);
    struct Case { int color; int expected; };
    // Anything outside 0..31 becomes 31, negative numbers included; -1 does not go to 0.
    const Case cases[] = {{31, 31}, {40, 31}, {-1, 31}, {32, 31}, {0, 0}, {12, 12}};
    for (const Case &c : cases) {
        DW::setHighlightColor(c.color);
        EXPECT_EQ(DW::highlightColor(), c.expected) << c.color;
    }
    DW::setHighlightColor(before);
}

TEST_F(DataWindowTest, ScopeKeyNamesAreRegistered)
{
    // Window outlines show the key names.
    const QMetaEnum e = QMetaEnum::fromType<DW::WindowScope>();
    // valueToKey returns a null pointer for an enum value it does not know, and EXPECT_STREQ then
    // fails.
    EXPECT_STREQ(e.valueToKey(DW::STATION), "STATION");
    EXPECT_STREQ(e.valueToKey(DW::SCATTER), "SCATTER");
    EXPECT_STREQ(e.valueToKey(DW::SECTION), "SECTION");
    EXPECT_STREQ(e.valueToKey(DW::SURFACE), "SURFACE");
    EXPECT_STREQ(e.valueToKey(DW::AnyScope), "AnyScope");
}

// A range belongs to one variable and direction. Changing one axis must not cost the user the
// range set on the other.
TEST_F(DataWindowTest, NewAxisVariableOrDirectionMakesOnlyThatRangeFull)
{
    auto w = newWindow(DW::STATION, Depth, Temperature, Depth);
    w->setRange(0, 500, 30, -2);
    double x0, x1, y0, y1;
    EXPECT_EQ(w->setAxisVar(0, RVarSpec(Lat, 1), false), 1);
    w->getAxisRange(&x0, &x1, &y0, &y1);
    // -1e10 to 1e10 is the full range, the state before any range was set.
    EXPECT_EQ(x0, -1e10);
    EXPECT_EQ(x1, 1e10);
    EXPECT_EQ(y0, 30.0);
    EXPECT_EQ(y1, -2.0);

    w->setRange(0, 500, 30, -2);
    // The variable stays the same; the reversal alone resets the y range.
    EXPECT_EQ(w->setAxisVar(1, RVarSpec(Temperature, 1), true), 1);
    w->getAxisRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 500.0);
    EXPECT_EQ(y0, -1e10);
    EXPECT_EQ(y1, 1e10);

    // The same variable and direction again leave the ranges alone.
    w->setRange(0, 500, 30, -2);
    EXPECT_EQ(w->setAxisVar(1, RVarSpec(Temperature, 1), true), 0);
    w->getAxisRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(y0, 30.0);
    EXPECT_EQ(x1, 500.0);
}

TEST_F(DataWindowTest, IsoSurfaceRecordOfSurfaceWindows)
{
    StationList stations;
    RIsoSurface set(collection.get(), &stations, nullptr);
    // Windows look up their isosurface variables through the view, so the set has to be in place
    // before they are asked.
    view.iso = &set;
    // The returned number is the id to use as an axis variable. The first two variables lie on
    // surfaces of Depth, at 100 and 200, the third on one of Temperature.
    const int tempAt100 = set.add(new RIsoSurfaceVar(&set, Temperature, Depth, 100), 20);
    const int tempAt200 = set.add(new RIsoSurfaceVar(&set, Temperature, Depth, 200), 21);
    const int onTemperature = set.add(new RIsoSurfaceVar(&set, Depth, Temperature, 5), 22);

    auto z = newWindow(DW::SURFACE, 0, 1, tempAt100);
    // With a z variable its record is taken, and the axes do not matter.
    EXPECT_EQ(z->isoSurfaceRecord(), set.variable(tempAt100));
    // Without z: x when x and y lie on the same surface variable.
    auto same = newWindow(DW::SURFACE, tempAt100, tempAt200, RVarSpec::NoId);
    EXPECT_EQ(same->isoSurfaceRecord(), set.variable(tempAt100));
    auto mixed = newWindow(DW::SURFACE, tempAt100, onTemperature, RVarSpec::NoId);
    EXPECT_EQ(mixed->isoSurfaceRecord(), nullptr);
    // The id 57 is not in the set; the window must report no record, not that of x.
    auto gone = newWindow(DW::SURFACE, tempAt100, 57, RVarSpec::NoId);
    EXPECT_EQ(gone->isoSurfaceRecord(), nullptr);
    // Arrows: the variable of the x component.
    z->setPlotMode(6);
    z->setArrows(tempAt200, onTemperature, 1.0, 0, 1, 0);
    // The window still has tempAt100 as z, so this shows that the arrow mode takes precedence over
    // z.
    EXPECT_EQ(z->isoSurfaceRecord(), set.variable(tempAt200));
    // Only SURFACE windows have one.
    auto st = newWindow(DW::STATION, tempAt100, tempAt200, RVarSpec::NoId);
    EXPECT_EQ(st->isoSurfaceRecord(), nullptr);
    // The set is local to this test, while the view keeps its pointer until the fixture is
    // destroyed.
    view.iso = nullptr;
}

TEST_F(DataWindowTest, NetCdfCollectionsStartWithoutDataMarks)
{
    // A netCDF file made by ncgen, opened as a collection.
    QTemporaryDir tmp;
    const QString nc = tmp.filePath(QStringLiteral("profiles.nc"));
    QProcess ncgen;
    // Needs the ncgen program in the search path; if it cannot be started, waitForFinished returns
    // false and the test fails there.
    ncgen.start(QStringLiteral("ncgen"),
                {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"), nc,
                 testsupport::dataPath(QStringLiteral("netcdf/nccoll_profiles.cdl"))});
    ASSERT_TRUE(ncgen.waitForFinished(60000));
    ASSERT_EQ(ncgen.exitCode(), 0);
    RCollectionFileReader reader(nullptr, nc, QString());
    RMessageLog log;
    // The header must be read before reading starts, and && skips the second call when the first
    // fails.
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr) && reader.startReading());
    // A borrowed pointer: the reader keeps the collection, so the window must not outlive the
    // reader.
    RCollection *ncCollection = reader.sourceCollection.get();
    ASSERT_EQ(ncCollection->formatCode(), 1);

    auto w = std::make_unique<DW>(&view, ncCollection, nullptr, &device, DW::STATION, 10.0, 2.0,
                                  8.0, 3.0, 0, false, -1, false, RVarSpec::NoId, false);
    bool on;
    int color;
    double size;
    w->getDataMark(&on, &color, &size);
    EXPECT_FALSE(on);
    EXPECT_EQ(color, 17);
    EXPECT_EQ(size, 0.2);
    // The y index -1 is resolved to the primary variable for a netCDF collection too.
    EXPECT_EQ(w->axisVarSpec(1), RVarSpec(ncCollection->primaryVarIndex(), 1));
    // The window points to the reader's collection and is therefore destroyed before the reader is
    // closed.
    w.reset();
    reader.close(&log);
}

} // namespace

} // namespace datawindow_test
