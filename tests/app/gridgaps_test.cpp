// A weighted-average section over bottle casts of the sample collection:
// the casts are sampled at a few fixed levels, and the gridded field is
// shown across the gaps between them while cells away from every cast stay
// hidden.

#include "samplewindow.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "huxvariable.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rsection.h"
#include "rview.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace gridgaps_test {

namespace {

class GridGapsTest : public samplewindow::SampleWindowTest
{
protected:
    static int variableLabelled(RCollection *c, const QString &label)
    {
        for (int id : c->variableIds(true, false))
            if (HUXVariable *v = c->variable(id); v && v->label(true) == label)
                return id;
        return HUX::MissingInt;
    }
};

// One Section along 37.3 N over the Japan casts of 1934, sampled at 0, 10,
// 25, 50, 100, 150, 200 and 300 m: with the automatic scale lengths and bad
// estimates hidden, no cell between the outermost casts is hidden anywhere
// from 0 to 300 m (the 200 to 300 m gap included), while the cells at the
// section's start, some 57 km before its first cast, stay hidden.
TEST_F(GridGapsTest, AGapBetweenLevelsEveryCastSamplesIsShown)
{
    RMainWindow *w = sampleWindow();
    ASSERT_NE(w, nullptr);
    RCollection *c = w->currentCollection();
    const int depth = variableLabelled(c, QStringLiteral("Depth"));
    const int temperature = variableLabelled(c, QStringLiteral("Temperature"));
    ASSERT_NE(depth, HUX::MissingInt);
    ASSERT_NE(temperature, HUX::MissingInt);
    RView *view = w->currentView();
    RSection &section = view->mapWindow()->section();
    const double lon[] = {143.5, 148.0};
    const double lat[] = {37.3, 37.3};
    section.setTrack(lon, lat, 2);
    section.setProperties(QString(), QStringLiteral("Japan"), RSection::Distance,
                          RSection::NoBathymetry, 0, 50.0 / RSection::WidthUnitKm);
    RDataWindow *window =
        view->addDataWindow(nullptr, RDataWindow::SECTION, 23.0, 3.5, 9.6, 8.9,
                            RVarSpec::SectionCoordinateId, false, depth, true, temperature, false);
    ASSERT_NE(window, nullptr);
    window->setPlotMode(RDataWindow::WeightedGridding);
    view->updateView(-1, true);

    bool hide = false;
    double limit = 0.0;
    window->getBadEstimateHiding(&hide, &limit);
    ASSERT_TRUE(hide);
    ASSERT_EQ(limit, 3.0);
    const REstimator &e = window->estimator;
    ASSERT_TRUE(e.gridValid);

    // The casts on the line, each sampled at the same eight levels.
    std::set<double> casts;
    for (int k = 0; k < e.count; ++k)
        casts.insert(e.x[k]);
    ASSERT_EQ(casts.size(), 7u);
    ASSERT_EQ(e.count, 56);
    const double left = *casts.begin(), right = *casts.rbegin();
    ASSERT_GT(left - e.xNodes[0], 50.0);

    int gapRows = 0;
    for (int j = 0; j < e.ny; ++j) {
        const double y = e.yNodes[j];
        if (y < 0.0 || y > 300.0)
            continue;
        if (y > 200.0 && y < 300.0)
            ++gapRows;
        for (int i = 0; i < e.nx; ++i) {
            if (e.xNodes[i] < left || e.xNodes[i] > right)
                continue;
            const float error = e.error[j * e.nx + i];
            ASSERT_LE(error, limit) << "hidden at " << e.xNodes[i] << " km, " << y << " m";
        }
        EXPECT_GT(e.error[j * e.nx], limit) << "shown at the section's start, " << y << " m";
    }
    EXPECT_GT(gapRows, 10);
}

} // namespace

} // namespace gridgaps_test
