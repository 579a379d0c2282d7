// The data window's axes: titles and label kinds of the axis variables,
// significant digits by axis variable kind, full ranges resolved from the
// loaded values, the variables' ranges and the section, setting ranges by
// axis variable, revalidation after the variable set changed and
// the rescaling of gridding scale lengths.

#include "binarycollections.h"

#include "datawindowfixture.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rdatetime.h"
#include "risostationlist.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rprojector.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace datawindowaxes_test {

namespace {

typedef HUXVariable V;
typedef RDataWindow DW;

// The values double as variable ids in the collection, so they must keep the order of the data
// list in SetUpTestSuite. A variable inserted in one place and not the other would shift the ids
// behind it.
enum Var { Depth = 0, Temperature, Oxygen, Time, Lon, Lat };

// Stands in for the view of a section. A test can first leave the coordinates uncomputed and then
// switch them on, without calculating a real section.
class FakeView : public TestDataWindowView
{
public:
    bool sectionComputed = false;
    double sectionStart = 0, sectionEnd = 0;
    // While nothing is computed the outputs stay untouched, so a caller has to check the result
    // before it reads them.
    bool sectionCoordinateRange(double *start, double *end) const override
    {
        if (!sectionComputed)
            return false;
        *start = sectionStart;
        *end = sectionEnd;
        return true;
    }
};

// Packs the redraw flags into one number with layer k at bit k. 0x1f therefore means layers 0 to 4
// are flagged, and 0x1e the same without layer 0, the loaded values.
int layerBits(const DW &w)
{
    int bits = 0;
    for (int k = 0; k < DW::LayerCount; ++k)
        if (w.layerFlags.testBit(k))
            bits |= 1 << k;
    return bits;
}

// The ends are in axis direction, not sorted: a reversed y axis from 5000 down to 0 has y0 = 5000
// and y1 = 0.
struct Range
{
    double x0, x1, y0, y1;
};

Range axisRange(const DW &w)
{
    Range r;
    w.getAxisRange(&r.x0, &r.x1, &r.y0, &r.y1);
    return r;
}

class DataWindowAxesTest : public testing::Test
{
protected:
    // The collection file is written once for the suite, and each test opens it anew in SetUp.
    // Ranges that a test sets on variables live in its own RCollection object.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Axes.hux"));
        // The position in this list becomes the variable's id. Oxygen is built by hand because the
        // tests need 5 significant digits and units with markup; the two drifter variables get no
        // units, so their labels are what marks them as positions.
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
            new V(QStringLiteral("Oxygen"), QStringLiteral("~$m~#mol/kg"), QString(), 5, 0,
                  V::BASIC, V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Time"), V::DOUBLE, 8,
                                     QStringLiteral("days since 1950-01-01")),
            binarytest::dataVariable(QStringLiteral("Drifter Longitude"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Drifter Latitude"), V::DOUBLE, 8)};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, Temperature));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory with the collections written into
        // it.
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a collection that did not open.
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
    }

    // Gives every test the same page geometry, so that tests differ just in scope, axis variables
    // and reversal. The window gets plain pointers to fixture members, which outlive it because
    // the tests hold the window in a local variable.
    std::unique_ptr<DW> newWindow(DW::WindowScope scope, int x, int y, int z, bool xr = false,
                                  bool yr = false, bool zr = false)
    {
        return std::make_unique<DW>(&view, collection.get(), nullptr, &device, scope, 10.0, 2.0,
                                    8.0, 3.0, x, xr, y, yr, z, zr);
    }
    // As if the loader had read values with these ranges.
    static void load(DW &w, double x0, double x1, double y0, double y1, double z0 = -1e10,
                     double z1 = -1e10)
    {
        // The order is minimum and maximum of x, then y, then z. The default pair of -1e10 for z
        // means that no z values were found.
        const double r[6] = {x0, x1, y0, y1, z0, z1};
        std::copy(r, r + 6, w.loadedRanges);
        // Layer 0 stands for the loaded values. With its flag still set, resolveFullRanges would
        // ignore the ranges just copied.
        w.clearRedrawFlags(0);
    }

    static QTemporaryDir *dir;
    static QString path;
    // Members are destroyed in reverse order, so the image outlives the canvas that was given its
    // address, and the canvas outlives the view that points to it.
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    FakeView view;
};

QTemporaryDir *DataWindowAxesTest::dir = nullptr;
QString DataWindowAxesTest::path;

TEST_F(DataWindowAxesTest, TitlesCarryUnitsInBracketsOnlyWhenThereAreUnits)
{
    auto w = newWindow(DW::STATION, Oxygen, Depth, Temperature);
    // The markup in the units is passed through unchanged; the title is not the place where it is
    // rendered.
    EXPECT_EQ(w->axisTitle(0), QStringLiteral("Oxygen [~$m~#mol/kg]"));
    EXPECT_EQ(w->axisTitle(1), QStringLiteral("Depth [m]"));
    EXPECT_EQ(w->axisTitle(2), QStringLiteral("Temperature"));
    EXPECT_EQ(w->axisUnits(2), QString());
    EXPECT_EQ(w->axisLabel(0), QStringLiteral("Oxygen"));

    // Nothing behind an unset axis, an index out of range or an id the
    // collection does not hold.
    w->setAxisVar(2, RVarSpec::none(), false);
    // No variable has the id 77. An axis can hold such a specification, for example after the
    // variable set changed, and must then act like an unset one.
    w->setAxisVar(0, RVarSpec(77, RVarSpec::VariableKind), false);
    // Axis 1 is left out because it still shows Depth. Axes 3 and -1 lie outside the three axes
    // and must be answered without reading past them.
    for (int axis : {0, 2, 3, -1}) {
        SCOPED_TRACE(axis);
        EXPECT_EQ(w->axisTitle(axis), QString());
        EXPECT_EQ(w->variableOfAxis(axis), nullptr);
        EXPECT_EQ(w->axisKind(axis, nullptr), -1);
        EXPECT_EQ(w->axisVarSignificantDigits(axis), 0);
    }
}

TEST_F(DataWindowAxesTest, AxisOfVarSpecComparesIdAndKind)
{
    // Oxygen is on x and on z. The search reports the first match, so the expected answer is 0 and
    // not 2.
    auto w = newWindow(DW::STATION, Oxygen, Depth, Oxygen);
    EXPECT_EQ(w->axisOfVarSpec(RVarSpec(Oxygen, 1).toInt64()), 0);
    EXPECT_EQ(w->axisOfVarSpec(RVarSpec(Depth, 1).toInt64()), 1);
    // The id of Depth is on the y axis, but under kind 1. The same id with kind 2 names something
    // else and must not match.
    EXPECT_EQ(w->axisOfVarSpec(RVarSpec(Depth, 2).toInt64()), -1);
    EXPECT_EQ(w->axisOfVarSpec(RVarSpec(Temperature, 1).toInt64()), -1);
}

TEST_F(DataWindowAxesTest, SignificantDigitsFollowTheKindOfTheSpecification)
{
    auto w = newWindow(DW::STATION, Oxygen, Depth, RVarSpec::NoId);
    EXPECT_EQ(w->axisVarSignificantDigits(0), 5);
    EXPECT_EQ(w->axisVarSignificantDigits(1), 3);
    // Kind 0 counts meta variables: index 2 is not the Oxygen data variable.
    w->setAxisVar(0, RVarSpec(Oxygen, RVarSpec::MetaKind), false);
    // The expectation is read from the meta variable with the same index, so it holds whatever
    // digits the mandatory meta variables are created with.
    EXPECT_EQ(w->axisVarSignificantDigits(0),
              collection->metaVariable(Oxygen)->significantDigits(0));
    // A kind the window does not know gives 0 digits, the same answer as a variable that does not
    // exist.
    w->setAxisVar(0, RVarSpec(Oxygen, 7), false);
    EXPECT_EQ(w->axisVarSignificantDigits(0), 0);
}

TEST_F(DataWindowAxesTest, LabelKindsOfPositionsAndTimes)
{
    auto w = newWindow(DW::STATION, Lon, Lat, Time);
    RDateTime ref;
    // For positions the label kind alone matters. The reference date is looked at further down,
    // where the axis is a time.
    EXPECT_EQ(w->axisKind(0, &ref), 0);
    EXPECT_EQ(w->axisKind(1, &ref), 1);
    EXPECT_FALSE(w->isDateTimeAxis(0));
    // Days since a reference: kind 4, the reference from the units.
    EXPECT_EQ(w->axisKind(2, &ref), 4);
    // The units "days since 1950-01-01" make this a date axis, and the reference is filled from
    // that date. Without it the labels could not turn day counts into calendar dates.
    EXPECT_TRUE(w->isDateTimeAxis(2));
    EXPECT_EQ(ref.year(), 1950);
    EXPECT_EQ(ref.month(), 1);
    EXPECT_EQ(ref.day(), 1);
    // A plain value is no time.
    EXPECT_EQ(w->axisKindOfVariable(collection->variable(Depth), nullptr), -1);
    // Both pointers may be null: a missing variable has no label kind, and a caller not interested
    // in the reference date can leave it out.
    EXPECT_EQ(w->axisKindOfVariable(nullptr, nullptr), -1);
}

TEST(DataWindowAxes, TimeKindsMapToLabelKinds)
{
    // Label kind 2 is also the fallback: the codes -1 and 11, one step outside the range 0 to 10,
    // map to it just as 0, 2 and 5 do.
    const struct { int timeKind, labelKind; } cases[] = {
        {0, 2}, {1, 9}, {2, 2}, {3, 4}, {4, 4}, {5, 2}, {6, 4},
        {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 2}, {-1, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(DW::timeKindToLabelKind(c.timeKind), c.labelKind) << c.timeKind;
}

TEST(DataWindowAxes, ScaleLengthKeepsItsSizeInDataUnits)
{
    // The length is multiplied by old span over new span, so 0..10 to 0..20 turns 4 into 4 * 10 /
    // 20 = 2. For 0..1 to 0..1000 the result 0.05 is raised to 0.1. A full range has no usable
    // span and an empty one would give zero or a division by zero, so both leave the length alone.
    const struct {
        double o0, o1, n0, n1, length;
        bool changed;
        double expected;
    } cases[] = {
        {0, 10, 0, 20, 4.0, true, 2.0},        // twice the span halves it
        {0, 10, 5, 0, 4.0, true, 8.0},         // direction does not count
        {0, 1, 0, 1000, 50.0, true, 0.1},      // never below 0.1
        {0, 10, 20, 30, 4.0, false, 4.0},      // same span
        {-1e10, 1e10, 0, 10, 4.0, false, 4.0}, // old range full
        {0, 10, 1e10, -1e10, 4.0, false, 4.0}, // new range full
        {3, 3, 0, 10, 4.0, false, 4.0},        // empty old span
        {0, 10, 3, 3, 4.0, false, 4.0},        // empty new span
    };
    for (const auto &c : cases) {
        // Work on a copy, since the function writes the new length through the pointer.
        double length = c.length;
        EXPECT_EQ(DW::rescaleScaleLength(c.o0, c.o1, c.n0, c.n1, &length), c.changed)
            << c.o0 << ".." << c.o1 << " -> " << c.n0 << ".." << c.n1;
        EXPECT_DOUBLE_EQ(length, c.expected);
    }
}

TEST_F(DataWindowAxesTest, FullRangesResolveFromTheLoadedValuesOnlyAfterLoading)
{
    auto w = newWindow(DW::STATION, Temperature, Depth, Oxygen, false, true);
    // The loaded range is set by hand here, without load(), so that layer 0 keeps its flag.
    w->loadedRanges[0] = 2.3;
    w->loadedRanges[1] = 28.7;
    w->resolveFullRanges(); // layer 0 still flagged: nothing
    EXPECT_TRUE(DW::isFullRange(axisRange(*w).x0, axisRange(*w).x1));
    // Statistics need loaded values too, so they are refused in the same state.
    EXPECT_FALSE(w->updateStatistics());

    load(*w, 2.3, 28.7, 0, 4870, 150.2, 310.9);
    w->resolveFullRanges();
    const Range r = axisRange(*w);
    // Bounds are rounded outward to nice numbers: 2.3 goes down to 0 and 28.7 goes up to 30, so no
    // loaded value falls outside the axis.
    EXPECT_DOUBLE_EQ(r.x0, 0);
    EXPECT_DOUBLE_EQ(r.x1, 30);
    // A reversed axis runs from high to low.
    EXPECT_DOUBLE_EQ(r.y0, 5000);
    EXPECT_DOUBLE_EQ(r.y1, 0);
    EXPECT_DOUBLE_EQ(w->palette.rangeMin(), 150);
    // 150.2..310.9 has minor steps of 25.
    EXPECT_DOUBLE_EQ(w->palette.rangeMax(), 325);

    // A resolved range stays until the axis is reset.
    load(*w, 10, 11, 10, 11, 10, 11);
    w->resolveFullRanges();
    EXPECT_DOUBLE_EQ(axisRange(*w).x1, 30);
    // Just the x axis is set back to full. The next resolve takes 10..11 for it from the new
    // values, while y keeps 5000 although its loaded range changed as well.
    w->resetAxisRange(0);
    w->resolveFullRanges();
    EXPECT_DOUBLE_EQ(axisRange(*w).x0, 10);
    EXPECT_DOUBLE_EQ(axisRange(*w).x1, 11);
    EXPECT_DOUBLE_EQ(axisRange(*w).y0, 5000);
}

TEST_F(DataWindowAxesTest, FullRangeFallsBackToTheVariableRangeAndDegenerateRangesWiden)
{
    auto w = newWindow(DW::STATION, Temperature, Depth, RVarSpec::NoId);
    // The loaded x range below is the pair of -1e10, meaning no value was found. The variable's
    // own range -1.7..31.2 then takes over and is rounded to -5..35.
    collection->variable(Temperature)->setRange(-1.7, 31.2);
    load(*w, -1e10, -1e10, 100, 100);
    w->resolveFullRanges();
    const Range r = axisRange(*w);
    EXPECT_DOUBLE_EQ(r.x0, -5);
    EXPECT_DOUBLE_EQ(r.x1, 35);
    // 100..100 widens to 99..101 before the nice scale.
    EXPECT_DOUBLE_EQ(r.y0, 99);
    EXPECT_DOUBLE_EQ(r.y1, 101);
    // Without z the palette is left alone.
    EXPECT_TRUE(DW::isFullRange(w->palette.rangeMin(), w->palette.rangeMax()));
    collection->variable(Temperature)->setRange(-1e10, 1e10);
}

TEST_F(DataWindowAxesTest, SectionCoordinateTakesTheSectionRangeUnrounded)
{
    auto w = newWindow(DW::SECTION, RVarSpec::SectionCoordinateId, Depth, RVarSpec::NoId);
    // The loaded x range 0.3..1234.5 is a decoy: it must not be used for the section coordinate,
    // whose range comes from the view.
    load(*w, 0.3, 1234.5, 0, 480);
    w->resolveFullRanges();
    EXPECT_TRUE(DW::isFullRange(axisRange(*w).x0, axisRange(*w).x1))
        << "no section coordinates yet";
    // The y axis is resolved in the same call. An x axis that has to wait does not hold up the
    // others.
    EXPECT_DOUBLE_EQ(axisRange(*w).y1, 500);

    view.sectionComputed = true;
    view.sectionStart = 0.0;
    view.sectionEnd = 1237.25;
    // The window is still at full range on x, so a repeated call picks up the section range once
    // the view has one. 1237.25 stays as it is, where a nice scale would round it up.
    w->resolveFullRanges();
    EXPECT_DOUBLE_EQ(axisRange(*w).x0, 0.0);
    EXPECT_DOUBLE_EQ(axisRange(*w).x1, 1237.25);
}

TEST_F(DataWindowAxesTest, AxisFullRangeIsTheShownRangeElseTheVariableRange)
{
    auto w = newWindow(DW::STATION, Temperature, Depth, Oxygen);
    double lo, hi;
    // The z axis shows no range of its own yet, so the variable's range is used. Its two ends are
    // equal and are moved apart by 1 on each side to 149..151.
    collection->variable(Oxygen)->setRange(150, 150);
    EXPECT_TRUE(w->axisFullRange(2, &lo, &hi));
    EXPECT_DOUBLE_EQ(lo, 150 - 1);
    EXPECT_DOUBLE_EQ(hi, 150 + 1);
    // The x range is given from high to low. axisFullRange still returns it sorted as 0..30, and
    // its false result tells that the range was a shown one and not a full one.
    w->setRange(30, 0, 0, 100);
    EXPECT_FALSE(w->axisFullRange(0, &lo, &hi));
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 30);
    collection->variable(Oxygen)->setRange(-1e10, 1e10);
}

TEST_F(DataWindowAxesTest, SetAxisRangeAppliesToEveryAxisOfTheVariable)
{
    auto w = newWindow(DW::STATION, Temperature, Depth, Temperature, false, true);
    load(*w, 0, 30, 0, 5000, 0, 30);
    // Clears the flags of all layers, so that the bits checked below come from setAxisRange alone.
    w->clearRedrawFlags(4);

    // The result is the number of axes changed. An empty specification matches none, not even an
    // unset axis.
    EXPECT_EQ(w->setAxisRange(RVarSpec::none(), 0, 1, false), 0);
    // Either order; x and z both show temperature.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Temperature, 1), 25, 5, false), 2);
    EXPECT_DOUBLE_EQ(axisRange(*w).x0, 5);
    EXPECT_DOUBLE_EQ(axisRange(*w).x1, 25);
    EXPECT_DOUBLE_EQ(w->palette.rangeMin(), 5);
    EXPECT_DOUBLE_EQ(w->palette.rangeMax(), 25);
    // A linear axis only redoes the histograms.
    EXPECT_EQ(layerBits(*w), 0x1e);
    // The variable remembers the range it was given.
    EXPECT_DOUBLE_EQ(collection->variable(Temperature)->rangeMinimum(), 5);
    EXPECT_DOUBLE_EQ(collection->variable(Temperature)->rangeMaximum(), 25);
    // The same range again counts as no change, so repeated calls do not cause needless redraws.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Temperature, 1), 5, 25, false), 0);

    // Reversed y stays reversed.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Depth, 1), 0, 1000, false), 1);
    EXPECT_DOUBLE_EQ(axisRange(*w).y0, 1000);
    EXPECT_DOUBLE_EQ(axisRange(*w).y1, 0);

    // A full range comes from the loaded values, rounded outward.
    load(*w, 0.4, 29.3, 12, 4870, 0.4, 29.3);
    // The pair -1e10..1e10 asks for the full range. The loaded 12..4870 becomes 0..5000 at once,
    // without a separate call of resolveFullRanges.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Depth, 1), -1e10, 1e10, false), 1);
    EXPECT_DOUBLE_EQ(axisRange(*w).y0, 5000);
    EXPECT_DOUBLE_EQ(axisRange(*w).y1, 0);
    EXPECT_DOUBLE_EQ(collection->variable(Depth)->rangeMaximum(), 1000)
        << "a full range is not stored with the variable";
    collection->variable(Temperature)->setRange(-1e10, 1e10);
}

TEST_F(DataWindowAxesTest, SetAxisRangeOfALogarithmicAxisReloadsAndRescalesGriddingLengths)
{
    auto w = newWindow(DW::STATION, Temperature, Depth, Oxygen);
    w->setAxisRanges(1, 100, 0, 5000, RProjector::Logarithmic, RProjector::Linear);
    w->setPlotMode(DW::WeightedGridding);
    // Both gridding lengths start at 4, which makes the scaling of each axis easy to follow below.
    w->setGriddingSettings(true, false, false, 4.0, 4.0);
    load(*w, 1, 100, 0, 5000);
    w->clearRedrawFlags(4);
    // The last argument asks for the gridding length to follow the new range.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Temperature, 1), 1, 1000, true), 1);
    EXPECT_EQ(w->projector->axisType(0), RProjector::Logarithmic);
    // Unlike with a linear axis, layer 0 is flagged as well, so the values are loaded again.
    EXPECT_EQ(layerBits(*w), 0x1f);
    // The spans are taken in data units even on a logarithmic axis: 99 over 999 gives about 0.396.
    // Counting decades, 2 over 3, would give about 2.67.
    EXPECT_NEAR(w->scaleLengthX, 4.0 * 99 / 999, 1e-12);
    EXPECT_DOUBLE_EQ(w->scaleLengthY, 4.0);
    // Not asked to: the length stays.
    EXPECT_EQ(w->setAxisRange(RVarSpec(Depth, 1), 0, 2500, false), 1);
    EXPECT_DOUBLE_EQ(w->scaleLengthY, 4.0);
}

TEST_F(DataWindowAxesTest, SectionCoordinateFullRangeGetsOnePercentMargins)
{
    auto w = newWindow(DW::SECTION, RVarSpec::SectionCoordinateId, Depth, RVarSpec::NoId);
    // The loaded span is 1000, so one percent is 10 on each side and 100..1100 becomes 90..1110.
    // The fake view reports no section here, so the loaded values are the source.
    load(*w, 100, 1100, 0, 480);
    EXPECT_EQ(w->setAxisRange(RVarSpec(RVarSpec::SectionCoordinateId, 1), -1e10, 1e10, false),
              1);
    EXPECT_DOUBLE_EQ(axisRange(*w).x0, 90);
    EXPECT_DOUBLE_EQ(axisRange(*w).x1, 1110);
}

TEST_F(DataWindowAxesTest, CollectedFullRangesJoinOverWindows)
{
    auto a = newWindow(DW::STATION, Temperature, Depth, Oxygen);
    auto b = newWindow(DW::SCATTER, Oxygen, Depth, Temperature);
    // The windows show the same three variables on different axes. Joining goes by variable and
    // not by axis: temperature is 2.1..18 on x here and -1.2..27.3 on z in the other window, which
    // together give -1.2..27.3.
    load(*a, 2.1, 18.0, 0, 1000, 160, 240);
    load(*b, 140, 200, 0, 4870, -1.2, 27.3);
    QMap<RVarSpec, QPair<double, double>> ranges;
    for (DW *w : {a.get(), b.get()})
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(w->collectFullRange(axis, &ranges, false));
    ASSERT_EQ(ranges.size(), 3);
    EXPECT_EQ(ranges.value(RVarSpec(Temperature, 1)), qMakePair(-1.2, 27.3));
    EXPECT_EQ(ranges.value(RVarSpec(Oxygen, 1)), qMakePair(140.0, 240.0));
    EXPECT_EQ(ranges.value(RVarSpec(Depth, 1)), qMakePair(0.0, 4870.0));

    // With the last argument true the bounds are rounded. This window alone has depths 0..1000, so
    // the 5000 shows that the joined maximum 4870 is what gets rounded.
    EXPECT_TRUE(a->collectFullRange(1, &ranges, true));
    EXPECT_EQ(ranges.value(RVarSpec(Depth, 1)), qMakePair(0.0, 5000.0));

    // Nothing before loading and nothing for an unset axis.
    auto c = newWindow(DW::STATION, Lon, Lat, RVarSpec::NoId);
    EXPECT_FALSE(c->collectFullRange(0, &ranges, false));
    // Once loaded, the x axis could be collected. The z axis still gives nothing because it has no
    // variable to file the range under.
    load(*c, 0, 1, 0, 1);
    EXPECT_FALSE(c->collectFullRange(2, &ranges, false));
}

TEST_F(DataWindowAxesTest, VanishedVariablesFallBackToTheDefaultsButFixedIdsStay)
{
    // The collection holds none of these three ids. The x axis starts out reversed, to show that
    // the reversal goes away with its variable.
    auto w = newWindow(DW::STATION, 40, 41, 42, true);
    w->setRange(0, 10, 0, 10);
    w->clearRedrawFlags(4);
    // The result tells whether something changed, not how many axes did: three axes are replaced
    // here and it is still 1.
    EXPECT_EQ(w->validateAxisVariables(), 1);
    EXPECT_EQ(w->axisVarSpec(0), RVarSpec(1, 1));
    EXPECT_FALSE(w->isAxisReversed(0));
    EXPECT_EQ(w->axisVarSpec(1), RVarSpec(0, 1));
    EXPECT_EQ(w->axisVarSpec(2), RVarSpec(1, 1));
    EXPECT_TRUE(DW::isFullRange(axisRange(*w).x0, axisRange(*w).x1));
    EXPECT_TRUE(DW::isFullRange(axisRange(*w).y0, axisRange(*w).y1));
    EXPECT_EQ(layerBits(*w), 0x1f);
    // The defaults are valid variables, so a second pass finds nothing to replace.
    EXPECT_EQ(w->validateAxisVariables(), 0);

    // The section coordinate and the latitude have reserved ids that are not looked up in the
    // collection. Treating them as vanished would destroy the axes of a section window.
    auto s = newWindow(DW::SECTION, RVarSpec::SectionCoordinateId, RVarSpec::LatitudeId,
                       RVarSpec::NoId);
    EXPECT_EQ(s->validateAxisVariables(), 0);
    EXPECT_EQ(s->axisVarId(0), RVarSpec::SectionCoordinateId);
    EXPECT_EQ(s->axisVarId(1), RVarSpec::LatitudeId);
    EXPECT_FALSE(s->hasAxisVar(2)) << "an unset z stays unset";
}

TEST_F(DataWindowAxesTest, RebindingMatchesVariablesByLabelAndKeepsOnlyComparableCriteria)
{
    // The other collection holds the variables in another order, oxygen
    // with other units and temperature under another quality-flag scheme.
    const QString otherPath = dir->filePath(QStringLiteral("Other.hux"));
    // The new ids are Temperature 0, Oxygen 1, Salinity 2 and Depth 3. Depth thus moves from 0 to
    // 3 and oxygen from 2 to 1, and an id kept by mistake would point to another variable.
    QList<HUXVariable *> data = {
        new V(QStringLiteral("Temperature"), QString(), QString(), 3,
              HUXQualityFlagSet::ARGO, V::BASIC, V::DOUBLE, 8),
        new V(QStringLiteral("Oxygen"), QStringLiteral("ml/l"), QString(), 3, 0, V::BASIC,
              V::DOUBLE, 8),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
        binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m"))};
    ASSERT_TRUE(binarytest::createCollection(otherPath, QString(),
                                             binarytest::mandatoryMeta(102), data, 0));
    // Declared before the window, because the window points to this collection after the switch
    // and must be destroyed first.
    RCollection other(otherPath, QString());
    ASSERT_EQ(other.open(3, QString()), HUX::NoErr);

    auto w = newWindow(DW::STATION, Oxygen, Depth, Lon);
    HUXSampleFilter filter;
    // The depth range is expected to survive under the new id 3. The longitude range has no
    // counterpart in the other collection and must be dropped.
    filter.setValueRange(Depth, 0, 500);
    filter.setValueRange(Lon, -30, 0);
    QBitArray flags(16);
    flags.setBit(1);
    filter.setAcceptedFlags(Depth, flags);
    filter.setAcceptedFlags(Temperature, flags);
    filter.setWildcards(Depth, {QStringLiteral("A*")});
    w->setSampleFilter(filter);
    w->clearRedrawFlags(4);

    EXPECT_TRUE(w->setCollection(&other));
    EXPECT_EQ(w->collection, &other);
    EXPECT_EQ(w->axisVarId(0), 1) << "oxygen found by its label alone";
    EXPECT_EQ(w->axisVarId(1), 3);
    EXPECT_EQ(w->axisVarId(2), Lon) << "no match: the id stays";
    EXPECT_EQ(w->sampleFilter.rangeFilterVars(), QList<int>({3}));
    EXPECT_EQ(w->sampleFilter.valueRange(3), qMakePair(0.0, 500.0));
    EXPECT_EQ(w->sampleFilter.qualityFilterVars(), QList<int>({3}))
        << "temperature flags mean something else in the other scheme";
    EXPECT_FALSE(w->sampleFilter.hasWildcardFilter(-1));
    // Rebinding sets no redraw flags itself, so a caller that needs a redraw has to request it.
    EXPECT_EQ(layerBits(*w), 0);
}

// An isosurface set needs a station list. An empty one is enough here, since the test examines
// variables and ranges and calculates no surface values.
class NoStations : public RIsoStationList
{
public:
    int stationCount() const override { return 0; }
    int stationAt(int) const override { return -1; }
};

TEST_F(DataWindowAxesTest, SurfaceWindowsNameTheirAxesByIsosurfaceVariables)
{
    NoStations stations;
    RIsoSurface set(collection.get(), &stations, nullptr);
    set.reset();
    view.iso = &set;
    ASSERT_NE(set.variable(2), nullptr);
    // The test relies on the built-in variables at 0 for longitude, 1 for latitude and 2 for time,
    // and uses these indices directly below.
    ASSERT_EQ(set.variable(2)->varId(), RIsoSurface::TimeId);
    const int oxygen = set.add(new RIsoSurfaceVar(&set, Oxygen, Depth, 100.0), HUX::MissingInt);
    ASSERT_GE(oxygen, 0);

    // In a surface window the numbers are indices into the isosurface set and not collection ids,
    // where 0 and 1 would be Depth and Temperature.
    auto w = newWindow(DW::SURFACE, 0, 1, oxygen);
    EXPECT_TRUE(w->isLonLatWindow());
    EXPECT_EQ(w->axisKind(0, nullptr), 0);
    EXPECT_EQ(w->axisKind(1, nullptr), 1);
    EXPECT_EQ(w->axisTitle(0), QStringLiteral("Longitude"));
    // Isosurface titles never carry units.
    EXPECT_FALSE(w->axisTitle(2).contains(QLatin1Char('['))) << w->axisTitle(2).toStdString();
    EXPECT_TRUE(w->axisTitle(2).startsWith(QStringLiteral("Oxygen @ Depth")));
    EXPECT_EQ(w->axisUnits(2), QStringLiteral("~$m~#mol/kg"));
    EXPECT_EQ(w->variableOfAxis(0), nullptr) << "the built-in longitude has no variable";
    EXPECT_EQ(w->variableOfAxis(2), collection->variable(Oxygen));
    EXPECT_EQ(w->axisVarSignificantDigits(2), 5);
    // The built-in longitude has no variable of its own to ask, so its digits come from the
    // collection's longitude meta variable.
    EXPECT_EQ(w->axisVarSignificantDigits(0),
              collection->metaVariableByType(V::METALONGITUDE)->significantDigits(0));

    // The built-in time counts from year 0.
    w->setAxisVar(0, RVarSpec(2, RVarSpec::IsoSurfaceKind), false);
    // Starts at another date on purpose, so that the check for year 0 shows that axisKind
    // overwrote it.
    RDateTime ref(1950, 1, 1, 0, 0, 0.0);
    EXPECT_EQ(w->axisKind(0, &ref), 2);
    EXPECT_EQ(ref.year(), 0);
    EXPECT_EQ(ref.month(), 1);
    EXPECT_EQ(ref.day(), 1);

    // Full z from the isosurface variable's range.
    set.variable(oxygen)->extendRange(151, 298, false);
    load(*w, 0, 1, 0, 1);
    w->resolveFullRanges();
    EXPECT_DOUBLE_EQ(w->palette.rangeMin(), 150);
    EXPECT_DOUBLE_EQ(w->palette.rangeMax(), 300);

    // A variable the set no longer holds falls back to the set's defaults.
    ASSERT_EQ(set.remove(oxygen), 1);
    EXPECT_EQ(w->validateAxisVariables(), 1);
    // Just the axis that lost its variable gets a default. The x axis keeps the built-in time it
    // was given above, since index 2 still exists.
    EXPECT_EQ(w->axisVarSpec(2), RVarSpec(0, RVarSpec::IsoSurfaceKind));
    EXPECT_EQ(w->axisVarSpec(0), RVarSpec(2, RVarSpec::IsoSurfaceKind));
    // The set is local to this test while the view is a fixture member, so the pointer is cleared
    // before the set goes away.
    view.iso = nullptr;
}

} // namespace

} // namespace datawindowaxes_test
