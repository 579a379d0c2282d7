/*
 * Checks when a gridding job gets a domain narrower than its plain rectangle, and what that domain
 * looks like. Each test fills in a TestDivaWindow first, builds an RDivaDomain from it, its
 * estimator and a bathymetry folder, and then reads the results. A true build() must come with one
 * ring around the water and a mask of water cells; a false one means that the rectangle is
 * gridded. Section jobs take the bottom from the window's polygon, map jobs from a netCDF grid
 * which a helper here writes. The depth threshold is tested without calling build().
 */
#include "eos80.h"
#include "rdivadomain.h"
#include "testdivawindow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <functional>

namespace divadomain_test {

namespace {

// A bathymetry grid over 0..10 E, 0..5 N at the given spacing: 1000 m deep
// west of 5 E, land (100 m high) east of it.
void writeBathymetry(const QString &path, double step)
{
    int ncid, lonDim, latDim, lonVar, latVar, heightVar;
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &ncid), NC_NOERR);
    // Rounding is needed because a step such as 0.1 has no exact binary form, and plain truncation
    // could lose the last node. A step of 0.1 gives 101 x 51 nodes, a step of 1.0 gives 11 x 6.
    const int nLon = int(std::lround(10.0 / step)) + 1, nLat = int(std::lround(5.0 / step)) + 1;
    ASSERT_EQ(nc_def_dim(ncid, "lon", size_t(nLon), &lonDim), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "lat", size_t(nLat), &latDim), NC_NOERR);
    ASSERT_EQ(nc_def_var(ncid, "lon", NC_DOUBLE, 1, &lonDim, &lonVar), NC_NOERR);
    ASSERT_EQ(nc_def_var(ncid, "lat", NC_DOUBLE, 1, &latDim, &latVar), NC_NOERR);
    // Latitude comes first, so longitude varies fastest in the file. This has to match the index j
    // * nLon + i used to fill the heights.
    const int dims[2] = {latDim, lonDim};
    ASSERT_EQ(nc_def_var(ncid, "Height", NC_FLOAT, 2, dims, &heightVar), NC_NOERR);
    // Definitions end here; a classic netCDF file takes no data while it is still in define mode.
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    std::vector<double> lon(static_cast<size_t>(nLon)), lat(static_cast<size_t>(nLat));
    std::vector<float> height(size_t(nLon) * size_t(nLat));
    for (int i = 0; i < nLon; ++i)
        lon[size_t(i)] = i * step;
    for (int j = 0; j < nLat; ++j)
        lat[size_t(j)] = j * step;
    for (int j = 0; j < nLat; ++j)
        for (int i = 0; i < nLon; ++i)
            height[size_t(j) * size_t(nLon) + size_t(i)] = lon[size_t(i)] < 5.0 ? -1000.0f : 100.0f;
    ASSERT_EQ(nc_put_var_double(ncid, lonVar, lon.data()), NC_NOERR);
    ASSERT_EQ(nc_put_var_double(ncid, latVar, lat.data()), NC_NOERR);
    ASSERT_EQ(nc_put_var_float(ncid, heightVar, height.data()), NC_NOERR);
    // Closing flushes the data, so the file is complete before a domain opens it.
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

// Gives the window everything a section domain needs; the failing cases then spoil one thing. The
// polygon is the bottom below y = 2.7. It is closed by repeating its first point and reaches past
// the plot on the left, on the right and below, so that only its upper edge shapes the water.
void makeSectionJob(TestDivaWindow &w)
{
    w.sectionPlot = true;
    w.yKind = RDivaJobWindow::DepthVariable;
    w.sectionPolygon = {{-1, 2.7}, {11, 2.7}, {11, 9}, {-1, 9}, {-1, 2.7}};
}

// The limits start inside out, so the first point replaces all four. An empty ring would leave
// them that way, which is why callers first assert that there is a ring.
void extent(const QVector<QPointF> &ring, double *x0, double *x1, double *y0, double *y1)
{
    *x0 = *y0 = 1e300;
    *x1 = *y1 = -1e300;
    for (const QPointF &p : ring) {
        *x0 = std::min(*x0, p.x());
        *x1 = std::max(*x1, p.x());
        *y0 = std::min(*y0, p.y());
        *y1 = std::max(*y1, p.y());
    }
}

} // namespace

// Every case in which the job grids the plain rectangle.
TEST(DivaDomain, JobsWithoutADomain)
{
    struct Case
    {
        const char *name;
        std::function<void(TestDivaWindow &)> set;
        bool water = false; // the mask has water cells, but no ring is kept
    };
    const Case cases[] = {
        {"neither a map nor a section", [](TestDivaWindow &) {}},
        {"section without a z variable", [](TestDivaWindow &w) { makeSectionJob(w); w.hasZ = false; }},
        {"section polygon of 4 points",
         [](TestDivaWindow &w) {
             makeSectionJob(w);
             // Drops the repeated first point: the four corners remain, but the polygon is no
             // longer closed.
             w.sectionPolygon.removeLast();
         }},
        {"section polygon not wanted", [](TestDivaWindow &w) { makeSectionJob(w); w.useSectionPolygon = 0; }},
        {"y is no depth", [](TestDivaWindow &w) { makeSectionJob(w); w.yKind = RDivaJobWindow::NotDepth; }},
        {"shorter side under 4 cells",
         [](TestDivaWindow &w) {
             makeSectionJob(w);
             w.heightCm = 0.19; // 200 * 0.19 / 10 = 3.8 cells
         }},
        {"water patch of fewer than 20 ring points",
         [](TestDivaWindow &w) {
             makeSectionJob(w);
             // Bottom everywhere but a corner of about 2 x 2 cells.
             w.sectionPolygon = {{0.1, -1}, {11, -1}, {11, 9}, {-1, 9}, {-1, 0.05}, {0.1, 0.05}, {0.1, -1}};
         },
         true},
        {"map with bathymetry (none)",
         [](TestDivaWindow &w) {
             w.lonLat = true;
             w.geographic = true;
             w.bathymetryValue = 500;
             w.bathymetryFile = QStringLiteral("grid.nc (none)");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDivaWindow window;
        c.set(window);
        RDivaDomain domain(&window, window.estimator, QString());
        EXPECT_FALSE(domain.build());
        EXPECT_TRUE(domain.rings().isEmpty());
        const auto &mask = domain.mask();
        // Tells a job that never had water from one whose ring was dropped. An empty mask also
        // counts as having no water.
        EXPECT_EQ(std::count_if(mask.begin(), mask.end(), [](double v) { return v > 0; }) > 0, c.water);
    }
}

TEST(DivaDomain, SectionMaskIsTheWaterAboveTheScaledBottom)
{
    TestDivaWindow window;
    makeSectionJob(window);
    window.widthCm = 5.0;
    window.heightCm = 10.0;
    RDivaDomain domain(&window, window.estimator, QString());
    EXPECT_EQ(domain.jobKind(), RDivaDomain::SectionJob);
    ASSERT_TRUE(domain.build());
    // The taller side gets the 200 cells.
    EXPECT_EQ(domain.cells(), 100);
    // Rows are 5 / 200 = 0.025 high and columns 10 / 100 = 0.1 wide. The last water row has its
    // centre at 0.0125 + 118 * 0.025 = 2.9625, so the ring ends near 2.975, within the tolerance
    // below.
    EXPECT_EQ(domain.rows(), 200);
    ASSERT_EQ(domain.rings().size(), 1);
    EXPECT_GE(domain.rings()[0].size(), RDivaDomain::MinRingPoints);
    double x0, x1, y0, y1;
    extent(domain.rings()[0], &x0, &x1, &y0, &y1);
    // 2.7 m times 1.1: the bottom at 2.97, the ring half a cell beyond the
    // last water cell centre.
    EXPECT_NEAR(y1, 2.97, 0.03);
    // The first cell centres lie at y = 0.0125 and x = 0.05, so these limits fail if the ring
    // leaves out the outermost row or columns.
    EXPECT_LT(y0, 0.02);
    EXPECT_LT(x0, 0.06);
    EXPECT_GT(x1, 9.94);
    // The frame of the mask is never water.
    const std::vector<double> &mask = domain.mask();
    // A mask row holds cells() + 2 values, one extra at each end; this loop looks at the first row
    // of the frame.
    for (int k = 0; k < domain.cells() + 2; ++k)
        EXPECT_EQ(mask[size_t(k)], 0.0);
}

// A pressure axis is compared with the polygon's depths after conversion
// at latitude 0.
TEST(DivaDomain, PressureAxisIsTurnedIntoDepth)
{
    // The two windows differ only in the kind of y, so any difference in water rows comes from the
    // conversion.
    TestDivaWindow depth, pressure;
    makeSectionJob(depth);
    makeSectionJob(pressure);
    pressure.yKind = RDivaJobWindow::PressureVariable;
    // A bottom at 4 m (4.4 after the factor) on a plot of 200 rows over
    // 0..5: a pressure reaches that depth about 0.03 dbar deeper, one row
    // more of water.
    for (TestDivaWindow *w : {&depth, &pressure}) {
        w->sectionPolygon = {{-1, 4.0}, {11, 4.0}, {11, 9}, {-1, 9}, {-1, 4.0}};
        w->widthCm = 5.0;
        w->heightCm = 10.0;
    }
    RDivaDomain a(&depth, depth.estimator, QString()), b(&pressure, pressure.estimator, QString());
    ASSERT_TRUE(a.build());
    ASSERT_TRUE(b.build());
    const auto waterRows = [](const RDivaDomain &d) {
        int rows = 0;
        // Starts at 1 to skip the frame row, and reads the first column inside the frame. One
        // column is enough because the bottom is flat over the whole width.
        for (int l = 1; l <= d.rows(); ++l)
            rows += d.mask()[size_t(l) * size_t(d.cells() + 2) + 1] > 0 ? 1 : 0;
        return rows;
    };
    // Cell centres at 0.0125 + 0.025 l (rows of 0.025 m): 176 rows above
    // 4.4 m; a pressure row is water while its depth is above 4.4 m.
    EXPECT_EQ(waterRows(a), 176);
    int expected = 0;
    // Here l counts from 0, without the frame row. The row that makes the difference is l = 176:
    // its centre at 4.4125 is below the bottom as a depth, but as a pressure it is less than 4.4 m
    // deep.
    for (int l = 0; l < 200; ++l)
        expected += depthFromPressureTeos10(0.0125 + 0.025 * l, 0.0) < 4.4 ? 1 : 0;
    EXPECT_EQ(waterRows(b), expected);
    // Without this difference the test would also pass if pressures were taken as depths.
    EXPECT_GT(expected, 176);
}

TEST(DivaDomain, MapMaskComesFromTheBathymetryGrid)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/bathymetry/");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBathymetry(folder + QStringLiteral("fine.nc"), 0.1);
    writeBathymetry(folder + QStringLiteral("coarse.nc"), 1.0);
    // A usable grid just above the bathymetry folder, so that its case below fails because of its
    // place and not its contents.
    writeBathymetry(tmp.path() + QStringLiteral("/outside.nc"), 0.1);

    TestDivaWindow window;
    window.lonLat = true;
    window.geographic = true;
    window.bathymetryValue = 500.0;
    window.bathymetryFile = QStringLiteral("fine.nc");
    RDivaDomain domain(&window, window.estimator, folder);
    EXPECT_EQ(domain.jobKind(), RDivaDomain::MapJob);
    // This success is the baseline: each case below changes one of file, threshold and transform,
    // so its refusal can be put down to that change.
    ASSERT_TRUE(domain.build());
    ASSERT_EQ(domain.rings().size(), 1);
    double x0, x1, y0, y1;
    extent(domain.rings()[0], &x0, &x1, &y0, &y1);
    // The last water column of the fine grid is at 4.9 and the first land column at 5.0.
    EXPECT_NEAR(x1, 5.0, 0.06);
    EXPECT_LT(x0, 0.03);
    EXPECT_GT(y1, 4.97);

    struct Case
    {
        const char *name;
        QString file;
        double value;
        bool geographic;
    };
    const Case none[] = {
        {"deeper threshold than the sea", QStringLiteral("fine.nc"), 1500.0, true},
        {"no threshold", QStringLiteral("fine.nc"), 1e10, true},
        {"missing threshold", QStringLiteral("fine.nc"), -1e10, true},
        {"grid of 10 intervals over the window", QStringLiteral("coarse.nc"), 500.0, true},
        {"no geographic transform", QStringLiteral("fine.nc"), 500.0, false},
        {"file outside the bathymetry folder", QStringLiteral("../outside.nc"), 500.0, true},
        {"file that does not exist", QStringLiteral("nothing.nc"), 500.0, true},
    };
    // The window is reused, so every round sets all three varied fields again; nothing carries
    // over from the case before.
    for (const Case &c : none) {
        SCOPED_TRACE(c.name);
        window.bathymetryFile = c.file;
        window.bathymetryValue = c.value;
        window.geographic = c.geographic;
        RDivaDomain other(&window, window.estimator, folder);
        EXPECT_FALSE(other.build());
    }
}

TEST(DivaDomain, DepthThresholdOfSurfaceAndOtherWindows)
{
    struct Case
    {
        const char *name;
        // A kind of y variable, or -1 for a window that is no surface window.
        int surfaceKind;
        double surfaceValue, bathymetryValue, threshold;
    };
    // A bathymetry value of 1e10 stands for automatic, and any other value here wins. Automatic
    // takes the surface value, turned into depth if it is a pressure, or 1 if it is missing.
    // Without a surface of depth or pressure the 1e10 stays, which gives no domain in the map test
    // above.
    const Case cases[] = {
        {"other window", -1, 300.0, 250.0, 250.0},
        {"other window, automatic", -1, 300.0, 1e10, 1e10},
        {"surface window, own value", RDivaJobWindow::DepthVariable, 300.0, 250.0, 250.0},
        {"surface of depth", RDivaJobWindow::DepthVariable, 300.0, 1e10, 300.0},
        {"surface of pressure", RDivaJobWindow::PressureVariable, 300.0, 1e10,
         depthFromPressureTeos10(300.0, 0.0)},
        {"surface value missing", RDivaJobWindow::DepthVariable, -1e10, 1e10, 1.0},
        {"surface of no depth", RDivaJobWindow::NotDepth, 300.0, 1e10, 1e10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDivaWindow window;
        window.surfaceKind = c.surfaceKind;
        window.surfaceValue = c.surfaceValue;
        window.bathymetryValue = c.bathymetryValue;
        RDivaDomain domain(&window, window.estimator, QString());
        EXPECT_DOUBLE_EQ(domain.depthThreshold(), c.threshold);
    }
}

} // namespace divadomain_test
