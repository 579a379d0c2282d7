#include "pwtesthost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace mapframe_test {

namespace {

struct Layout
{
    float xmin, xmax, width, xoff, ymin, ymax, height, yoff;
    float west, east, south, north, lon0, lat0;
};

Layout layout(int projection, float west, float east, float south, float north, float lon0, float lat0)
{
    Layout l{0, 0, 0, 0, 0, 0, 0, 0, west, east, south, north, lon0, lat0};
    adjustMapLayout(&l.xmin, &l.xmax, &l.width, &l.xoff, &l.ymin, &l.ymax, &l.height, &l.yoff, &l.west, &l.east,
                    &l.lon0, &l.south, &l.north, &l.lat0, projection, 14, 2, 11, 2);
    UsrSys(hdcMem, l.xmin, l.xmax, l.width, l.xoff, l.ymin, l.ymax, l.height, l.yoff);
    return l;
}

// The PostScript of one map frame.
QString frame(const Layout &l, int grid, int labels, HDC hdc = nullptr)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("frame.ps");
    FILE *f = std::fopen(name.toLocal8Bit().constData(), "w");
    DrawMapFrame(hdc, f, l.west, l.east, l.south, l.north, l.xmin, l.xmax, l.width, l.xoff, l.ymin, l.ymax, l.height,
                 l.yoff, 9, 0, grid, labels);
    std::fclose(f);
    return QString::fromLatin1(fileBytes(name));
}

} // namespace

TEST(PlotwerkMapFrame, LabelStepsOfSimpleDegrees)
{
    struct Case
    {
        float low, high;
        int latitude;
        float start, major;
        int kmin, kmax;
    } cases[] = {
        {0, 300, 0, 0, 90, 0, 3},     // a 300° span: every 90° from a multiple of 90
        {-170, 10, 0, -150, 30, 0, 5}, // 120..270°: every 30°
        {-90, 90, 1, -90, 30, 1, 5},   // no labels at the poles
        {12, 47, 1, 20, 10, 0, 2},
        {40, 90, 1, 40, 10, 0, 4},
    };
    for (const Case &c : cases) {
        float start, minor, major;
        int kmin, kmax;
        AdjustMapLabelPos(c.low, c.high, &start, &minor, &major, &kmin, &kmax, c.latitude);
        EXPECT_FLOAT_EQ(start, c.start) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ(major, c.major) << c.low << " " << c.high;
        EXPECT_EQ(kmin, c.kmin) << c.low << " " << c.high;
        EXPECT_EQ(kmax, c.kmax) << c.low << " " << c.high;
    }
}

// A plain map's PostScript frame: bars, one "xmaplabl" per longitude label
// and, with the grid, one "Line" before each.
TEST(PlotwerkMapFrame, PlainMapFrameInPostScript)
{
    TestHost host;
    const Layout l = layout(0, -60, 20, 0, 60, -20, 30);
    const QString ps = frame(l, 1, 1, hdcMem);
    EXPECT_TRUE(ps.contains("%%PS-OBJECT: MapFrame begin\ngsave\n/fill? false def /stroke? false def\n"));
    EXPECT_TRUE(ps.contains("very_thin_line 9 SetMyFont\n"));
    EXPECT_TRUE(ps.contains("  -60.000    10.000 xmapframe\n")) << ps.toStdString();
    EXPECT_EQ(ps.count("xmaplabl"), 5); // -60, -40, -20, 0, 20
    EXPECT_TRUE(ps.contains("-40 ymin -40 ymax Line\n(40\\312W)   -40.000 xmaplabl\n")) << ps.toStdString();
    EXPECT_TRUE(ps.contains("(0\\312)     0.000 xmaplabl\n"));
    EXPECT_EQ(ps.count("ymaplabl"), 7); // 0, 10, ..., 60
    EXPECT_TRUE(ps.contains("xmin 20 xmax 20 Line\n(20\\312N)    20.000 ymaplabl\n"));
    EXPECT_TRUE(ps.endsWith("grestore\n%%PS-OBJECT: MapFrame end\n"));
    EXPECT_EQ(frame(l, 0, 1).count(" Line\n"), 0);
    EXPECT_EQ(mCGS.grid, 0);
    EXPECT_GT(host.countNonWhite(), 500); // bars, ticks and labels on the screen
}

// Meridians stop short of a full turn on a polar map (the one at west +
// 360 would repeat the first) and at the eastern edge of a partial map.
TEST(PlotwerkMapFrame, MeridiansAndLabelsOfProjectedMaps)
{
    TestHost host;
    Layout l = layout(1, 0, 360, 40, 90, 0, 90);
    QString ps = frame(l, 1, 1);
    // 40, 50, 60, 70, 80 and 0, 90, 180, 270.
    EXPECT_EQ(ps.count("rotlabl"), 9);
    EXPECT_EQ(ps.count("gsave very_thin_line stroke grestore"), 9);
    EXPECT_EQ(ps.count("gsave medium_line stroke grestore"), 1);
    EXPECT_EQ(frame(l, 1, 0).count("rotlabl"), 0);

    l = layout(2, 0, 100, -40, 40, 50, 0);
    ps = frame(l, 1, 1);
    // Longitudes 0..80 (100 is the edge), latitudes -40..40 every 20.
    EXPECT_EQ(ps.count("rotlabl"), 5 + 5);
    EXPECT_FALSE(ps.contains("(100\\312E)"));
    EXPECT_TRUE(ps.contains("(80\\312E)"));
}

// A label whose parallel runs leftwards on the page is turned by 180°; a
// turned longitude label exchanges the origins 1 and 2 (the text stays on
// its side of the parallel), other origins stay.
TEST(PlotwerkMapFrame, TurnedLabelsReadUpright)
{
    TestHost host;
    layout(1, 0, 360, 30, 90, 0, 90);
    QTemporaryDir dir;
    const QString name = dir.filePath("labels.ps");
    struct Case
    {
        float lon;
        int lorg, expectedLorg;
        bool lat;
    } cases[] = {{180, 1, 1, false}, {0, 1, 2, false}, {0, 2, 1, false}, {0, 7, 7, false}, {0, 1, 1, true}};
    for (const Case &c : cases) {
        float x1 = c.lon, y1 = 40, x2 = c.lon + 3.6f, y2 = 40;
        Project(&x1, &y1);
        Project(&x2, &y2);
        const double raw = std::atan2(y2 - y1, x2 - x1) * 180 / M_PI;
        const bool leftwards = std::cos(raw * M_PI / 180) < 0;
        FILE *f = std::fopen(name.toLocal8Bit().constData(), "w");
        (c.lat ? DrawLatLabel : DrawLonLabel)(hdcMem, f, c.lon, 40, 360, 10, c.lorg);
        std::fclose(f);
        const QString ps = QString::fromLatin1(fileBytes(name));
        EXPECT_TRUE(ps.startsWith(QStringLiteral("/lorg %1 def 10 SetMyFont\n").arg(c.expectedLorg))) << ps.toStdString();
        const QStringList rot = ps.section('\n', 2, 2).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(rot.size(), 4) << ps.toStdString();
        const double a = rot[0].toDouble();
        EXPECT_TRUE(a <= 90 || a >= 270) << a;
        EXPECT_NEAR(std::remainder(a - raw - (leftwards ? 180 : 0), 360), 0, 1e-3) << c.lon;
        EXPECT_EQ(leftwards, c.lon == 0);
        EXPECT_NEAR(rot[1].toDouble(), x1, 1e-5);
    }
}

TEST(PlotwerkMapFrame, LabelPlacementByProjection)
{
    int lorg = -1;
    EXPECT_EQ(LatMapLabelXPos(-30, 30, &lorg, 2, 0), -30);
    EXPECT_EQ(lorg, LorgRightMiddle);
    LatMapLabelXPos(0, 360, &lorg, 1, 0);
    EXPECT_EQ(lorg, 0);
    // Equatorial map across the equator: labels at the parallel nearest it.
    EXPECT_EQ(LonMapLabelYPos(-30, 30, -40, 40, 0, 0, &lorg, 2, 0), 0);
    EXPECT_EQ(lorg, LorgCentreTop);
    // A northern map: its southern edge is nearer the equator than any label.
    EXPECT_EQ(LonMapLabelYPos(-30, 30, 10, 60, 20, 20, &lorg, 2, 0), 10);
    EXPECT_EQ(lorg, LorgCentreTop);
    EXPECT_EQ(LonMapLabelYPos(-30, 30, -60, -10, -20, 20, &lorg, 4, 0), -10);
    EXPECT_EQ(lorg, LorgCentreBottom);
    EXPECT_EQ(LonMapLabelYPos(0, 360, 40, 90, 40, 40, &lorg, 1, 0), 40);
    EXPECT_EQ(lorg, LorgCentreTop);
    EXPECT_EQ(LonMapLabelYPos(0, 360, -90, -40, -40, 40, &lorg, 3, 0), -40);
    EXPECT_EQ(lorg, LorgCentreBottom);
    EXPECT_EQ(LonMapLabelYPos(-40, 60, 20, 70, 20, 20, &lorg, 5, 10), 20);
    EXPECT_EQ(lorg, LorgCentreTop);
}

} // namespace mapframe_test
