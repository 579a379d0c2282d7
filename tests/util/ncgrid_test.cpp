#include "ncgrid.h"

#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netcdf.h>
#include <cmath>
#include <cstring>

namespace ncgrid_test {

namespace {

constexpr double Missing = -1e10;

QString grid(const char *name)
{
    return testsupport::dataPath(QStringLiteral("netcdf/") + QLatin1String(name));
}

// grid.nc (ncgen from grid.cdl): lon 0, 10, ..., 350; lat -60, -30, 0, 30,
// 60; Height(lat, lon) stored as 1000 j + i with scale 0.5 and offset -100;
// the node at lat 30, lon 90 is unwritten (the default fill).
double expected(int j, int i)
{
    return (1000.0 * j + i) * 0.5 - 100.0;
}

TEST(NcLonLatGrid, OpenReadsAxesAndPacking)
{
    NcLonLatGrid g;
    initLonLatGrid(g);
    EXPECT_EQ(g.status, -1);
    ASSERT_EQ(openLonLatGrid(g, grid("grid.nc")), 0);
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.lonCount, 36u);
    EXPECT_EQ(g.latCount, 5u);
    EXPECT_EQ(g.lonFirst, 0);
    EXPECT_EQ(g.lonLast, 350);
    EXPECT_EQ(g.lonSpan, 350);
    EXPECT_DOUBLE_EQ(g.lonInverseSpan, 1.0 / 350);
    EXPECT_EQ(g.latFirst, -60);
    EXPECT_EQ(g.latLast, 60);
    EXPECT_EQ(g.latSpan, 120);
    EXPECT_EQ(g.heightType, NC_SHORT);
    EXPECT_EQ(g.lonType, NC_FLOAT);
    EXPECT_EQ(g.scaleFactor, 0.5);
    EXPECT_EQ(g.addOffset, -100);

    struct Case { double lon, lat, value; } cases[] = {
        {15, 0, expected(2, 1)},
        {0, -60, expected(0, 0)},
        {350, 60, expected(4, 35)},
        {-10, 0, expected(2, 35)},   // read as 350
        {355, 0, expected(2, 0)},    // -5: less than a cell before the first node
        {365, 0, expected(2, 0)},    // 5
        {15, 89, expected(4, 1)},    // less than a cell beyond the last latitude
        {15, -89, expected(0, 1)},
        {15, 90, 1e10},              // one cell beyond
        {15, -91, 1e10},
        {95, 30, 1e10},              // the unwritten node
        {15, std::nan(""), 1e10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ncGridValue(g, c.lon, c.lat), c.value) << c.lon << " " << c.lat;

    closeLonLatGrid(g);
    EXPECT_EQ(g.status, -1);
    EXPECT_EQ(ncGridValue(g, 15, 0), 1e10);
    closeLonLatGrid(g);
}

TEST(NcLonLatGrid, DefaultsAndFailures)
{
    NcLonLatGrid g;
    ASSERT_EQ(openLonLatGrid(g, grid("grid_plain.nc")), 0);
    EXPECT_EQ(g.scaleFactor, 1.0);
    EXPECT_EQ(g.addOffset, 0.0);
    EXPECT_EQ(ncGridValue(g, 15, 0), 2001);
    closeLonLatGrid(g);

    EXPECT_EQ(openLonLatGrid(g, grid("grid_noheight.nc")), NC_ENOTVAR);
    EXPECT_EQ(g.status, -1);

    const int status = openLonLatGrid(g, grid("missing.nc"));
    EXPECT_NE(status, 0);
    EXPECT_EQ(g.status, status);
    EXPECT_EQ(ncGridValue(g, 15, 0), 1e10);
}

TEST(NcLonLatGrid, ValueFromTheFirstFileThatOpens)
{
    const QString missing = grid("missing.nc");
    EXPECT_EQ(gridValueFromFiles({QString(), missing, grid("grid_noheight.nc"), grid("grid.nc"), grid("grid_plain.nc")},
                                 15, 0),
              expected(2, 1));
    EXPECT_EQ(gridValueFromFiles({grid("grid.nc")}, 15, 90), 1e10);
    EXPECT_EQ(gridValueFromFiles({missing, grid("grid_noheight.nc")}, 15, 0), Missing);
    EXPECT_EQ(gridValueFromFiles({}, 15, 0), Missing);
}

TEST(NcValues, ValidRangeScaleAndConversion)
{
    NcVarInfo plain("v", {});
    double same[] = {1, Missing, 3, -4};
    EXPECT_EQ(applyValidRangeAndScale(plain, 4, same), 3);
    EXPECT_EQ(same[0], 1);
    EXPECT_EQ(same[1], Missing);
    EXPECT_EQ(same[3], -4);

    NcVarInfo info("v", {});
    info.validMin = 0;
    info.validMax = 100;
    info.scaleFactor = 0.1;
    info.addOffset = 10;
    info.conversionFactor = 2;
    info.conversionOffset = 1;
    double values[] = {-1, 0, 50, 100, 101, Missing};
    EXPECT_EQ(applyValidRangeAndScale(info, 6, values), 3);
    const double after[] = {Missing, 21, 31, 41, Missing, Missing};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(values[k], after[k]) << k;

    // A value that scaling turns into -1e10 is missing and not converted.
    NcVarInfo odd("v", {});
    odd.scaleFactor = -1e10;
    double one[] = {1};
    EXPECT_EQ(applyValidRangeAndScale(odd, 1, one), 0);
    EXPECT_EQ(one[0], Missing);
    EXPECT_EQ(applyValidRangeAndScale(odd, 1, nullptr), 0);
}

TEST(NcValues, FixedLengthStrings)
{
    const char data[] = "12.50ab   \x01xyz ";
    char out[6];
    EXPECT_STREQ(fixedLengthString(data, 5, 0, out), "12.5");
    EXPECT_STREQ(fixedLengthString(data, 5, 1, out), "ab");
    EXPECT_STREQ(fixedLengthString(data, 5, 2, out), "xyz");
    EXPECT_EQ(fixedLengthString(nullptr, 5, 0, out), nullptr);
    EXPECT_EQ(fixedLengthString(data, 0, 0, out), nullptr);
    EXPECT_EQ(fixedLengthString(data, 5, -1, out), nullptr);
}

} // namespace

// depth_region.nc (ncgen from tests/data/derived/depth_region.cdl): lon 300
// to 350 by 10, lat 0 to 30 by 10, Height = 2 x stored, stored -(1000 + 100 j
// + i), the node at lon 330, lat 20 unwritten.
TEST(NcLonLatGrid, HeightFromTheFirstLocalGridThatHoldsThePosition)
{
    const QString region = testsupport::dataPath(QStringLiteral("derived/depth_region.nc"));
    const QString world = grid("grid.nc");
    struct Case
    {
        const char *what;
        QStringList files;
        double lon, lat, value;
    } cases[] = {
        {"regional grid", {region, world}, 315, 5, -2002},
        {"unwritten regional node", {region, world}, 330, 20, expected(2, 33)},
        {"outside the region", {region, world}, 10, 0, expected(2, 1)},
        {"no grid holds it", {region}, 10, 0, 1e10},
        {"unwritten node only", {region}, 330, 20, 1e10},
        {"URL skipped", {QStringLiteral("http://127.0.0.1:9/grid.nc"), region}, 315, 5, -2002},
        {"URL only", {QStringLiteral("https://127.0.0.1:9/grid.nc")}, 315, 5, Missing},
        {"DAP prefix", {QStringLiteral("[mode=dap2]http://127.0.0.1:9/g")}, 315, 5, Missing},
        {"file URL", {QStringLiteral("file://") + region}, 315, 5, Missing},
        {"mode fragment", {region + QStringLiteral("#mode=bytes")}, 315, 5, Missing},
        {"folder", {QFileInfo(region).path()}, 315, 5, Missing},
        {"unreadable grids", {grid("missing.nc"), grid("grid_noheight.nc"), QString()}, 15, 0, Missing},
        {"no grids", {}, 15, 0, Missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gridHeightAt(c.files, c.lon, c.lat), c.value) << c.what;
    EXPECT_TRUE(isLocalGridFile(region));
    EXPECT_FALSE(isLocalGridFile(QStringLiteral("https://127.0.0.1:9/grid.nc")));
}

} // namespace ncgrid_test
