// The built-in window layouts of a view, the layout of a chosen view
// document, the default layout of a collection, and view loading: template
// names, view files, the fall-back to the default view with its log lines,
// the path and recent view the view takes, and the removal of working
// copies.

#include "viewtemplateshost.h"

#include "huxcollection.h"
#include "huxdomain.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rstationfilter.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace viewtemplates_test {

using namespace viewstemplatetest;

namespace {

// The expected layouts below are tables of Win entries written with these variable ids. A test
// builds a view from a template and hands it with its table row to expectLayout, which compares
// the windows one by one.
constexpr int P = 0;                        // the primary variable (depth)
constexpr int S = 200000;                   // the section coordinate
// The conversion to int gives the negative number -2147483646, so it cannot be mistaken for a
// variable id, which counts from 0.
constexpr int N = int(0x80000002u);         // no variable
constexpr int LastData = 7;                 // eight data variables

// Variable k of a layout, held at the last one there is: V(2) is 2, while V(9) would be 7. The
// limit is fixed, so the helper fits collections with eight variables only.
int V(int k)
{
    return std::min(k, LastData);
}

// Isosurface entries of a set filled with its defaults: four fixed entries
// (ids 0..3), then four data variables (ids 4..7).
int I(int k)
{
    // I(0) is 4 and I(3) is 7; from there on the result stays 7. In the layout with eleven surface
    // windows, I(3) to I(10) therefore all expect entry 7.
    return std::min(4 + k, 7);
}

// Compared as plain integers with the windowScope of a data window, so the values and their order
// must agree with the scopes of RDataWindow.
enum { Station = 0, Scatter = 1, Section = 2, Surface = 3 };

// What one data window should look like after a layout was applied. The helpers below fill it by
// position, so a change in the order of the fields must be made in each of them.
struct Win
{
    int scope;
    // In the order in which getNominalPlacement returns them: each length comes before its offset,
    // not x and y first.
    double width, x, height, y;
    int xVar;
    bool xReversed;
    int yVar;
    bool yReversed;
    int zVar;
};

// A window with the variable across and the primary variable on a reversed y axis, so depth grows
// downwards. The scope is a parameter because section layouts also hold such windows:
// ThreeSectionWin has two of them below its section.
Win profile(int scope, double w, double x, double h, double y, int var)
{
    return {scope, w, x, h, y, var, false, P, true, N};
}

// The counterpart for time series: the primary variable runs across, the variable goes up, and
// neither axis is reversed.
Win series(int scope, double w, double x, double h, double y, int var)
{
    return {scope, w, x, h, y, P, false, var, false, N};
}

// The section coordinate is across and depth goes down, as in a profile, but here the chosen
// variable is on the z axis.
Win section(double w, double x, double h, double y, int z)
{
    return {Section, w, x, h, y, S, false, P, true, z};
}

// Here all three ids count entries of the isosurface set. The axes use its fixed entries 0 and 1,
// so the 0 for x does not mean the primary variable P, although the number is the same.
Win surface(double w, double x, double h, double y, int z)
{
    return {Surface, w, x, h, y, 0, false, 1, false, z};
}

// One row of the expected tables. The windows are listed in the order of their numbers: element k
// is compared with data window k + 1.
struct Layout
{
    // A plain int rather than the enumeration, so that a row can also hold a value outside it,
    // such as 42.
    int id;
    // Width, x, height and y of the map window, the same order as in Win.
    double map[4];
    QVector<Win> windows;
};

// The layouts of a profile collection with eight data variables.
QVector<Layout> profileLayouts()
{
    // The rows must not be sorted or regrouped within a layout, as their order gives the window
    // numbers. The variables usually count up from V(1), but TwoSectionWin starts with V(2), and
    // SixSectionWin returns to V(1) and V(2) for its last two windows.
    return {
        {RViewDoc::FullScreenMap, {24.0, 2.0, 17.0, 2.5}, {}},
        {RViewDoc::OnePickWin, {8.5, 1.5, 7.5, 1.0},
         {profile(Station, 14.0, 14.5, 17.0, 2.5, V(1))}},
        {RViewDoc::TwoPickWin,
         {8.5, 1.5, 7.5, 1.0},
         {profile(Station, 14.0, 14.5, 17.0, 2.5, V(1)),
          profile(Station, 7.5, 2.5, 9.0, 10.5, V(2))}},
        {RViewDoc::SixPickWin,
         {8.0, 1.5, 7.0, 1.0},
         {profile(Station, 7.0, 2.5, 3.9, 15.8, V(1)), profile(Station, 7.0, 2.5, 3.9, 10.0, V(2)),
          profile(Station, 7.0, 12.0, 7.7, 12.0, V(3)),
          profile(Station, 7.0, 21.5, 7.7, 12.0, V(4)),
          profile(Station, 7.0, 12.0, 7.7, 2.0, V(5)),
          profile(Station, 7.0, 21.5, 7.7, 2.0, V(6))}},
        {RViewDoc::OneScatterWin, {8.5, 1.5, 7.5, 1.0},
         {profile(Scatter, 14.5, 12.0, 17.0, 2.0, V(1))}},
        {RViewDoc::TwoScatterWin,
         {8.5, 1.5, 7.5, 1.0},
         {profile(Scatter, 13.0, 14.0, 16.5, 2.5, V(1)),
          profile(Scatter, 7.5, 2.5, 9.0, 10.0, V(2))}},
        {RViewDoc::SixScatterWin,
         {8.0, 1.5, 7.0, 1.0},
         {profile(Scatter, 6.5, 3.0, 3.9, 15.8, V(1)), profile(Scatter, 6.5, 3.0, 3.9, 10.0, V(2)),
          profile(Scatter, 6.5, 12.0, 7.7, 12.0, V(3)),
          profile(Scatter, 6.5, 21.5, 7.7, 12.0, V(4)),
          profile(Scatter, 6.5, 12.0, 7.7, 2.0, V(5)),
          profile(Scatter, 6.5, 21.5, 7.7, 2.0, V(6))}},
        {RViewDoc::OneSectionWin, {13.5, 8.0, 6.5, 1.0}, {section(23.0, 3.5, 9.6, 8.9, V(1))}},
        {RViewDoc::TwoSectionWin,
         {10.5, 1.0, 6.6, 1.0},
         {section(23.0, 3.5, 9.2, 9.3, V(2)), section(12.3, 14.5, 5.2, 1.5, V(3))}},
        {RViewDoc::ThreeSectionWin,
         {8.5, 1.0, 6.6, 1.0},
         {section(23.0, 3.5, 9.2, 9.3, V(1)), profile(Section, 6.0, 12.0, 5.2, 1.5, V(1)),
          profile(Section, 6.0, 21.0, 5.2, 1.5, V(2))}},
        {RViewDoc::FiveSectionWin,
         {11.5, 1.5, 6.6, 1.0},
         {section(10.2, 2.6, 4.0, 16.0, V(1)), section(10.2, 2.6, 4.0, 10.0, V(2)),
          section(10.2, 16.5, 4.0, 16.0, V(3)), section(10.2, 16.5, 4.0, 10.0, V(4)),
          section(10.2, 16.5, 4.0, 4.0, V(5))}},
        {RViewDoc::SixSectionWin,
         {8.5, 1.0, 6.6, 1.0},
         {section(10.2, 2.6, 4.0, 15.4, V(1)), section(10.2, 2.6, 4.0, 9.5, V(2)),
          section(10.2, 16.5, 4.0, 15.4, V(3)), section(10.2, 16.5, 4.0, 9.5, V(4)),
          profile(Section, 6.0, 12.0, 5.5, 1.5, V(1)),
          profile(Section, 6.0, 21.0, 5.5, 1.5, V(2))}},
        {RViewDoc::OneIsoSurfaceWin, {7.0, 1.0, 7.0, 7.0}, {surface(15.5, 11.0, 17.0, 2.0, I(0))}},
        {RViewDoc::TwoIsoSurfaceWin,
         {7.0, 1.0, 7.0, 7.0},
         {surface(17.0, 10.5, 7.9, 11.1, I(0)), surface(17.0, 10.5, 7.9, 1.0, I(1))}},
        {RViewDoc::ThreeIsoSurfaceWin,
         {11.0, 2.0, 7.5, 1.0},
         {surface(10.2, 2.5, 7.0, 11.0, I(0)), surface(10.2, 16.5, 7.0, 11.0, I(1)),
          surface(10.2, 16.5, 7.0, 1.5, I(2))}},
        {RViewDoc::FiveIsoSurfaceWin,
         {10.0, 2.5, 5.2, 1.0},
         {surface(10.2, 2.6, 5.2, 14.0, I(0)), surface(10.2, 16.5, 5.2, 14.0, I(1)),
          surface(10.2, 2.6, 5.2, 7.5, I(2)), surface(10.2, 16.5, 5.2, 7.5, I(3)),
          surface(10.2, 16.5, 5.2, 1.0, I(4))}},
        {RViewDoc::EightIsoSurfaceWin,
         {7.5, 1.0, 5.1, 1.0},
         {surface(7.0, 1.0, 5.1, 14.0, I(0)), surface(7.0, 10.3, 5.1, 14.0, I(1)),
          surface(7.0, 19.6, 5.1, 14.0, I(2)), surface(7.0, 1.0, 5.1, 7.5, I(3)),
          surface(7.0, 10.3, 5.1, 7.5, I(4)), surface(7.0, 19.6, 5.1, 7.5, I(5)),
          surface(7.0, 10.3, 5.1, 1.0, I(6)), surface(7.0, 19.6, 5.1, 1.0, I(7))}},
        {RViewDoc::ElevenIsoSurfaceWin,
         {6.8, 1.0, 4.0, 0.8},
         {surface(6.8, 1.0, 3.7, 15.5, I(0)), surface(6.8, 10.3, 3.7, 15.5, I(1)),
          surface(6.8, 19.6, 3.7, 15.5, I(2)), surface(6.8, 1.0, 3.7, 10.6, I(3)),
          surface(6.8, 10.3, 3.7, 10.6, I(4)), surface(6.8, 19.6, 3.7, 10.6, I(5)),
          surface(6.8, 1.0, 3.7, 5.7, I(6)), surface(6.8, 10.3, 3.7, 5.7, I(7)),
          surface(6.8, 19.6, 3.7, 5.7, I(8)), surface(6.8, 10.3, 3.7, 0.8, I(9)),
          surface(6.8, 19.6, 3.7, 0.8, I(10))}},
        {RViewDoc::FiveMixedWin,
         {8.5, 1.0, 6.6, 1.0},
         {profile(Station, 7.0, 2.5, 3.4, 15.8, V(1)), profile(Station, 7.0, 2.5, 3.5, 10.0, V(2)),
          profile(Scatter, 7.0, 11.8, 7.7, 11.5, V(1)), surface(7.0, 21.0, 7.7, 11.5, I(0)),
          section(16.2, 11.8, 7.2, 2.0, V(1))}},
        {RViewDoc::OneIsoSurfaceOneScatterWin,
         {7.0, 1.0, 7.0, 1.5},
         {surface(15.5, 11.0, 17.0, 2.0, I(0)), profile(Scatter, 7.0, 2.0, 7.7, 11.5, V(1))}},
        // Values the catalogue does not hold make no data window.
        {RViewDoc::InvalidViewTemplate, {20.0, 5.0, 10.0, 4.0}, {}},
        {42, {20.0, 5.0, 10.0, 4.0}, {}},
    };
}

// The pick and scatter layouts of a time-series collection.
QVector<Layout> timeSeriesLayouts()
{
    // The map placements are the same as for profiles; only the data windows change. OnePickWin,
    // for example, goes from a window 14 wide and 17 high to one 25 wide and 8.5 high.
    return {
        {RViewDoc::OnePickWin, {8.5, 1.5, 7.5, 1.0}, {series(Station, 25.0, 3.0, 8.5, 11.0, V(1))}},
        {RViewDoc::TwoPickWin,
         {8.5, 1.5, 7.5, 1.0},
         {series(Station, 25.0, 3.0, 8.5, 11.0, V(1)),
          series(Station, 15.0, 13.0, 6.5, 2.0, V(2))}},
        {RViewDoc::SixPickWin,
         {8.0, 1.5, 7.0, 1.0},
         {series(Station, 15.5, 13.0, 4.75, 1.5, V(1)),
          series(Station, 15.5, 13.0, 4.75, 8.25, V(2)),
          series(Station, 15.5, 13.0, 4.75, 15.0, V(3)), series(Station, 8.0, 2.0, 2.75, 9.5, V(4)),
          series(Station, 8.0, 2.0, 2.75, 13.25, V(5)),
          series(Station, 8.0, 2.0, 2.75, 17.0, V(6))}},
        {RViewDoc::OneScatterWin, {8.5, 1.5, 7.5, 1.0},
         {series(Scatter, 24.0, 3.0, 8.5, 11.0, V(1))}},
        {RViewDoc::TwoScatterWin,
         {8.5, 1.5, 7.5, 1.0},
         {series(Scatter, 24.0, 3.0, 8.5, 11.0, V(1)),
          series(Scatter, 14.0, 13.0, 6.5, 2.0, V(2))}},
        {RViewDoc::SixScatterWin,
         {8.0, 1.5, 7.0, 1.0},
         {series(Scatter, 14.5, 13.0, 4.75, 1.5, V(1)),
          series(Scatter, 14.5, 13.0, 4.75, 8.25, V(2)),
          series(Scatter, 14.5, 13.0, 4.75, 15.0, V(3)), series(Scatter, 7.0, 2.0, 2.75, 9.5, V(4)),
          series(Scatter, 7.0, 2.0, 2.75, 13.25, V(5)),
          series(Scatter, 7.0, 2.0, 2.75, 17.0, V(6))}},
        // The section layouts have no time-series form.
        {RViewDoc::OneSectionWin, {13.5, 8.0, 6.5, 1.0}, {section(23.0, 3.5, 9.6, 8.9, V(1))}},
    };
}

// Expects an array of at least four numbers in the order width, x, height, y. The text in what is
// added to each failure, as the same lines run for many windows.
void expectPlacement(const RWindow *w, const double *expected, const QString &what)
{
    double width, x, height, y;
    w->getNominalPlacement(&width, &x, &height, &y);
    EXPECT_DOUBLE_EQ(width, expected[0]) << qPrintable(what);
    EXPECT_DOUBLE_EQ(x, expected[1]) << qPrintable(what);
    EXPECT_DOUBLE_EQ(height, expected[2]) << qPrintable(what);
    EXPECT_DOUBLE_EQ(y, expected[3]) << qPrintable(what);
}

// Compares a whole view with one table row. An ASSERT that fails in here leaves only this
// function; the calling loop goes on with the next layout.
void expectLayout(const RView &view, const Layout &layout)
{
    // valueToKey gives null for a number that is no enumerator, such as 42, and the number itself
    // then serves as the name in messages.
    const char *key = QMetaEnum::fromType<RViewDoc::ViewTemplateID>().valueToKey(layout.id);
    const QString name = key ? QLatin1String(key) : QString::number(layout.id);
    ASSERT_TRUE(view.mapWindow()) << qPrintable(name);
    expectPlacement(view.mapWindow(), layout.map, name + QStringLiteral(" map"));
    // Has to end the check when the counts differ, because the loop below fetches a window for
    // every expected entry.
    ASSERT_EQ(view.dataWindowCount(), layout.windows.size()) << qPrintable(name);
    for (int k = 0; k < layout.windows.size(); ++k) {
        const Win &e = layout.windows[k];
        // Data windows count from 1, the table from 0.
        const RDataWindow *w = view.dataWindow(k + 1);
        const QString what = QStringLiteral("%1 window %2").arg(name).arg(k + 1);
        EXPECT_EQ(int(w->windowScope), e.scope) << qPrintable(what);
        const double at[4] = {e.width, e.x, e.height, e.y};
        expectPlacement(w, at, what);
        EXPECT_EQ(w->axisVarId(0), e.xVar) << qPrintable(what);
        EXPECT_EQ(w->axisVarId(1), e.yVar) << qPrintable(what);
        EXPECT_EQ(w->axisVarId(2), e.zVar) << qPrintable(what);
        EXPECT_EQ(w->isAxisReversed(0), e.xReversed) << qPrintable(what);
        EXPECT_EQ(w->isAxisReversed(1), e.yReversed) << qPrintable(what);
        EXPECT_FALSE(w->isAxisReversed(2)) << qPrintable(what);
        // Surface windows project with the station map's map.
        if (e.scope == Surface)
            EXPECT_EQ(w->geographicMap(), view.mapWindow()->geographicMap()) << qPrintable(what);
        else
            EXPECT_EQ(w->geographicMap(), nullptr) << qPrintable(what);
    }
}

class ViewTemplatesTest : public ViewLoadingFixture
{
};

TEST_F(ViewTemplatesTest, EveryLayoutOfAProfileCollection)
{
    // Eight variables are needed for the tables: V() and I() hold their results at 7, the last id
    // in such a collection.
    std::unique_ptr<RCollection> c = makeLayoutCollection(8, 4, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    for (const Layout &layout : profileLayouts()) {
        // A fresh view for each layout, so the template has to make the map, the station filter
        // and the isosurface set itself, and nothing carries over from the layout before.
        RView view(&host, c.get());
        ASSERT_TRUE(RViewDoc::createFromTemplate(&view, layout.id));
        expectLayout(view, layout);
        EXPECT_TRUE(view.isModified());
        EXPECT_TRUE(view.stationFilter());
        ASSERT_TRUE(view.isoSurface());
        // Four fixed entries and four data variables; I() depends on this number.
        EXPECT_EQ(view.isoSurface()->count(), 8);
    }
}

TEST_F(ViewTemplatesTest, TimeSeriesPutThePrimaryVariableAcross)
{
    // The collection type alone decides between the two forms: the template ids are the same as in
    // the profile test.
    std::unique_ptr<RCollection> c = makeLayoutCollection(8, 4, HUXCollection::TimeSeries);
    ASSERT_TRUE(c);
    for (const Layout &layout : timeSeriesLayouts()) {
        RView view(&host, c.get());
        ASSERT_TRUE(RViewDoc::createFromTemplate(&view, layout.id));
        expectLayout(view, layout);
    }
}

TEST_F(ViewTemplatesTest, FewVariablesRepeatTheLastOne)
{
    // Two data variables (the storage keeps no fewer): every V(k) is the
    // last one.
    std::unique_ptr<RCollection> c = makeLayoutCollection(2, 0, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    // Makes sure that the last variable id is 1. The layout asks for variables 1 to 6, and each of
    // them is then held at 1.
    ASSERT_EQ(c->variableCount(), 2);
    RView view(&host, c.get());
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::SixPickWin));
    ASSERT_EQ(view.dataWindowCount(), 6);
    for (const RDataWindow *w : view.dataWindows()) {
        EXPECT_EQ(w->axisVarId(0), 1);
        EXPECT_EQ(w->axisVarId(1), P);
    }
    RView sections(&host, c.get());
    ASSERT_TRUE(RViewDoc::createFromTemplate(&sections, RViewDoc::FiveSectionWin));
    // A section shows its variable on the z axis, so the repeated id is looked for there and not
    // on x.
    for (const RDataWindow *w : sections.dataWindows())
        EXPECT_EQ(w->axisVarId(2), 1);

    // A set with its four fixed entries only shows "Day of Year" (entry 3)
    // in every surface window.
    RView surfaces(&host, c.get());
    // The set must be in place before the layout is made; otherwise the template would create one
    // filled with its defaults, as in the first test. The three windows would take entries 4, 5
    // and 6, which this set lacks, so each is held at 3.
    surfaces.setIsoSurfaceSet(new RIsoSurface(c.get(), nullptr, nullptr));
    ASSERT_TRUE(RViewDoc::createFromTemplate(&surfaces, RViewDoc::ThreeIsoSurfaceWin));
    ASSERT_EQ(surfaces.dataWindowCount(), 3);
    for (const RDataWindow *w : surfaces.dataWindows())
        EXPECT_EQ(w->axisVarId(2), 3);
}

TEST_F(ViewTemplatesTest, ALayoutOverAnExistingMapKeepsMapFilterAndIsosurfaces)
{
    std::unique_ptr<RCollection> c = makeLayoutCollection(8, 4, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    RView view(&host, c.get());
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::SixPickWin));
    RMapWindow *map = view.mapWindow();
    // A new map shows the stations (longitudes -30..0, latitudes -20..-5),
    // not the globe.
    const HUXDomain domain = map->domain();
    // The domain may be wider than the stations to leave a margin, but it has to contain them: 30
    // degrees of longitude and latitudes from -20 to -5.
    EXPECT_GE(domain.lonExtent(), 30.0);
    EXPECT_LE(domain.latMin(), -20.0);
    EXPECT_GE(domain.latMax(), -5.0);
    EXPECT_LT(domain.lonExtent(), 180.0);
    EXPECT_LT(domain.latExtent(), 90.0);
    // The pointers are kept to compare identity: a second layout must go on using these objects,
    // not equal copies of them.
    RStationFilter *filter = view.stationFilter();
    RIsoSurface *set = view.isoSurface();
    // The first layout has set the flag, so it is cleared to show that the second one sets it
    // again.
    view.setModified(false);

    // The six pick windows give way to a single section window, while the map window is the same
    // object and is only moved to the place the new layout gives it.
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::OneSectionWin));
    EXPECT_EQ(view.mapWindow(), map);
    EXPECT_EQ(view.stationFilter(), filter);
    EXPECT_EQ(view.isoSurface(), set);
    EXPECT_TRUE(view.isModified());
    const double placed[4] = {13.5, 8.0, 6.5, 1.0};
    expectPlacement(map, placed, QStringLiteral("map"));
    ASSERT_EQ(view.dataWindowCount(), 1);
    EXPECT_EQ(int(view.dataWindow(1)->windowScope), Section);
}

TEST_F(ViewTemplatesTest, TheDefaultLayoutFollowsStationsAndVariables)
{
    // A collection without stations gets the map alone, however many variables it has. With
    // stations the number of variables decides, and the limit lies between 7 and 8: seven give two
    // pick windows, eight give six.
    struct Case
    {
        int variables;
        int stations;
        int layout;
        int windows;
    } cases[] = {
        {8, 0, RViewDoc::FullScreenMap, 0},
        {8, 3, RViewDoc::SixPickWin, 6},
        {7, 3, RViewDoc::TwoPickWin, 2},
        {3, 3, RViewDoc::TwoPickWin, 2},
    };
    for (const Case &k : cases) {
        // Each case gets its own collection name, for example "D8_0" and "D8_3", because they are
        // all made in the same test.
        const QString name = QStringLiteral("D%1_%2").arg(k.variables).arg(k.stations);
        std::unique_ptr<RCollection> c =
            makeLayoutCollection(k.variables, k.stations, HUXCollection::Profiles, name);
        ASSERT_TRUE(c);
        RView view(&host, c.get());
        EXPECT_EQ(RViewDoc::defaultTemplateId(c.get()), k.layout) << qPrintable(name);
        // Uses the same choice as defaultTemplateId above, so the number of windows must fit the
        // layout that was named there.
        ASSERT_TRUE(RViewDoc::createDefaultView(&view));
        EXPECT_EQ(view.dataWindowCount(), k.windows) << qPrintable(name);
    }
}

// --- The layout of a chosen document -----------------------------------------

TEST_F(ViewTemplatesTest, TheLayoutOfAChosenDocumentTakesWindowsAndAxesOnly)
{
    std::unique_ptr<RCollection> c = makeLayoutCollection(8, 4, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    const QString layout = dir.filePath(QStringLiteral("layout.xview"));
    // The first data window has every part that is read and also a plot mode that must be ignored;
    // the second leaves out as much as it can, to bring out the defaults.
    writeFile(layout,
              "<?xml version=\"1.0\"?>\n"
              "<View xview=\"0.20\">\n"
              " <MapWindow><Window><Geometry x_length_bb=\"9.5\" x_offset_bb=\"1.25\""
              " y_length_bb=\"6\" y_offset_bb=\"0.5\"/></Window></MapWindow>\n"
              " <DataWindow>\n"
              "  <Modes window_mode=\"1\" plot_mode=\"7\"/>\n"
              "  <AxisVariables><xAxis var_id=\"3\" is_reversed=\"T\"/><yAxis var_id=\"0\""
              " is_reversed=\"F\"/><zAxis var_id=\"2\"/></AxisVariables>\n"
              "  <Window><Geometry x_length_bb=\"10\" x_offset_bb=\"12\" y_length_bb=\"7\""
              " y_offset_bb=\"2\"/></Window>\n"
              " </DataWindow>\n"
              " <DataWindow>\n"
              "  <AxisVariables><xAxis var_id=\"4\"/>"
              "<yAxis var_id=\"0\" is_reversed=\"T\"/></AxisVariables>\n"
              " </DataWindow>\n"
              "</View>\n");
    RView view(&host, c.get());
    // The host answers the file dialog with this path, so it must be set before the template is
    // applied.
    host.chosen = layout;
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::FromFileWin));
    ASSERT_EQ(host.dialogs.size(), 1);
    EXPECT_EQ(host.dialogs[0], QStringLiteral("Load View ...|HUX Views (*.xview)||0"));
    // The lengths and offsets of the Geometry element, x before y, which is again width, x,
    // height, y.
    const double map[4] = {9.5, 1.25, 6.0, 0.5};
    expectPlacement(view.mapWindow(), map, QStringLiteral("map"));
    ASSERT_EQ(view.dataWindowCount(), 2);
    const RDataWindow *first = view.dataWindow(1);
    // The window_mode in the document is the scope: 1 is a scatter window.
    EXPECT_EQ(int(first->windowScope), Scatter);
    const double at1[4] = {10.0, 12.0, 7.0, 2.0};
    expectPlacement(first, at1, QStringLiteral("window 1"));
    EXPECT_EQ(first->axisVarId(0), 3);
    EXPECT_TRUE(first->isAxisReversed(0));
    EXPECT_EQ(first->axisVarId(2), 2);
    EXPECT_EQ(first->plotMode, 0); // nothing but layout and axes is taken over
    // Without "Modes", "zAxis" and "Geometry": a station window of width
    // and height 1 at 0 without z variable.
    const RDataWindow *second = view.dataWindow(2);
    EXPECT_EQ(int(second->windowScope), Station);
    const double at2[4] = {1.0, 0.0, 1.0, 0.0};
    expectPlacement(second, at2, QStringLiteral("window 2"));
    EXPECT_EQ(second->axisVarId(0), 4);
    EXPECT_TRUE(second->isAxisReversed(1));
    // A missing axis is not the same as variable 0: it has to read as no variable, or the window
    // would show depth on z.
    EXPECT_EQ(second->axisVarId(2), N);
}

TEST_F(ViewTemplatesTest, ACancelledOrUnreadableDocumentLeavesTheViewAlone)
{
    std::unique_ptr<RCollection> c = makeLayoutCollection(8, 4, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    RView view(&host, c.get());
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::TwoPickWin));
    view.setModified(false);
    // Comparing this pointer afterwards shows that the windows were left alone and not removed and
    // built again with the same layout.
    RDataWindow *first = view.dataWindow(1);

    const QString broken = dir.filePath(QStringLiteral("broken.xview"));
    writeFile(broken, "<View xview=\"0.20\"><DataWindow>");
    // The empty string stands for a cancelled dialog; the other two are a document that breaks off
    // before its end tags and a file that does not exist.
    for (const QString &chosen : {QString(), broken, dir.filePath(QStringLiteral("none.xview"))}) {
        host.chosen = chosen;
        // The document has to be chosen and read completely before any old window is dropped,
        // otherwise a failure would leave the view half changed.
        EXPECT_FALSE(RViewDoc::createFromTemplate(&view, RViewDoc::FromFileWin))
            << qPrintable(chosen);
        EXPECT_EQ(view.dataWindowCount(), 2);
        EXPECT_EQ(view.dataWindow(1), first);
        EXPECT_FALSE(view.isModified());
    }
}

TEST_F(ViewTemplatesTest, DataWindowsOfALayoutDocumentAreBounded)
{
    std::unique_ptr<RCollection> c = makeLayoutCollection(3, 2, HUXCollection::Profiles);
    ASSERT_TRUE(c);
    QByteArray doc = "<View xview=\"0.20\">";
    // Every window carries values out of range: an unknown mode, a negative width and a height
    // that is not a number. Both offsets are left out.
    for (int k = 0; k < 500; ++k)
        doc += "<DataWindow><Modes window_mode=\"99\"/><AxisVariables><xAxis var_id=\"1\"/>"
               "<yAxis var_id=\"0\"/></AxisVariables><Window><Geometry x_length_bb=\"-4\""
               " y_length_bb=\"nan\"/></Window></DataWindow>";
    doc += "</View>";
    const QString path = dir.filePath(QStringLiteral("many.xview"));
    writeFile(path, doc);
    RView view(&host, c.get());
    host.chosen = path;
    // Such a document still counts as usable: the bad values are replaced and the surplus windows
    // skipped, but the call succeeds.
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::FromFileWin));
    // Of the 500 windows only the first 100 are made, which keeps a document from filling the view
    // without limit.
    EXPECT_EQ(view.dataWindowCount(), 100);
    // The width of -4 and the height "nan" both fall back to 1, and the missing offsets are 0, the
    // same defaults as for a window without Geometry. Mode 99 likewise ends as a station window.
    const double at[4] = {1.0, 0.0, 1.0, 0.0};
    expectPlacement(view.dataWindow(100), at, QStringLiteral("last window"));
    EXPECT_EQ(int(view.dataWindow(100)->windowScope), Station);
}

} // namespace

} // namespace viewtemplates_test
