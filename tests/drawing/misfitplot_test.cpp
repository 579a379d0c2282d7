#include "rmisfitplot.h"

#include "missingvalues.h"
#include "paintrecorder.h"
#include "rcolorpalette.h"
#include "restimator.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace misfitplot_test {

namespace {

constexpr int PageWidth = 1188, PageHeight = 840;
constexpr double PixelsPerCm = 40;
// The plot widget's placement.
constexpr double PlotLength = 22, PlotX = 3.75, PlotHeight = 16, PlotY = 2.0;

QImage blankPage()
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    QImage image(PageWidth, PageHeight, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    return image;
}

QColor pixelAtCm(const QImage &image, double x, double y)
{
    return image.pixelColor(int(x * PixelsPerCm), int(image.height() - y * PixelsPerCm));
}

int darkPixels(const QImage &image, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (int px = int(x0 * PixelsPerCm); px < int(x1 * PixelsPerCm); ++px)
        for (int py = int(image.height() - y1 * PixelsPerCm);
             py < int(image.height() - y0 * PixelsPerCm); ++py)
            n += qGray(image.pixel(px, py)) < 100;
    return n;
}

RColorPalette blueRed()
{
    RColorPalette p;
    EXPECT_TRUE(p.load(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/palettes/BlueRed.pal")));
    return p;
}

// An estimator of n data with the given values (-1e10 missing).
void fillEstimator(REstimator &est, const std::vector<double> &x, const std::vector<double> &y,
                   const std::vector<double> &values)
{
    ASSERT_TRUE(est.allocateData(int(values.size()), QStringLiteral("Longitude"),
                                 QStringLiteral("Depth [m]"), QStringLiteral("Salinity"), false,
                                 false, false, false));
    for (size_t i = 0; i < values.size(); ++i) {
        est.x[i] = x[i];
        est.y[i] = y[i];
        est.value[i] = values[i];
        est.use[i] = 1;
    }
    est.count = int(values.size());
}

} // namespace

// Mean and rms over the data that have both an estimate and a value, as
// numpy computes them on the same numbers; the others keep -1e10 and stay
// out of the extremes.
TEST(MisfitPlot, StatisticsAgreeWithNumpy)
{
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 0.4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = 500;
    std::vector<double> x(n), y(n), values(n), estimates(n);
    for (int i = 0; i < n; ++i) {
        x[i] = unit(gen) * 10;
        y[i] = unit(gen) * 5;
        values[i] = i % 37 == 0 ? -1e10 : 35.0 + unit(gen);
        estimates[i] = i % 23 == 0 ? -1e10 : 35.5 + noise(gen);
    }
    REstimator est;
    fillEstimator(est, x, y, values);
    RMisfitPlot plot(nullptr, RColorPalette(), &est, estimates.data(), 0.2);

    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "/usr/bin/python3 with numpy is missing";
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\n"
                       "e = np.array(%1); v = np.array(%2)\n"
                       "k = (e != -1e10) & (v != -1e10)\n"
                       "m = e[k] - v[k]\n"
                       "print('%r %r %r %r %d' % (m.mean(), np.sqrt((m * m).mean()), m.min(), m.max(), k.sum()))\n")
            .arg(testsupport::pythonList(estimates), testsupport::pythonList(values)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 5u);
    EXPECT_NEAR(plot.mean, ref[0], 1e-12 * std::fabs(ref[0]));
    EXPECT_NEAR(plot.rms, ref[1], 1e-12 * ref[1]);
    EXPECT_EQ(plot.minimum, ref[2]);
    EXPECT_EQ(plot.maximum, ref[3]);
    int present = 0;
    for (int i = 0; i < n; ++i) {
        const bool both = values[i] != -1e10 && estimates[i] != -1e10;
        present += both;
        EXPECT_EQ(plot.misfits[i], both ? estimates[i] - values[i] : -1e10) << i;
    }
    EXPECT_EQ(present, int(ref[4]));
}

TEST(MisfitPlot, NoDatumWithEstimateAndValue)
{
    REstimator est;
    fillEstimator(est, {1, 2}, {1, 2}, {-1e10, 4.0});
    const double estimates[] = {3.0, -1e10};
    RMisfitPlot plot(nullptr, RColorPalette(), &est, estimates, 0.2);
    EXPECT_EQ(plot.mean, -1e10);
    EXPECT_EQ(plot.rms, -1e10);
    EXPECT_EQ(plot.minimum, 1e10);
    EXPECT_EQ(plot.maximum, -1e10);
}

// The colour scale's stretch: for misfits -1 .. 1 the search on [1, 4]
// ends near 2.5405, where the misfit 0 sits at the fraction 0.51; for
// misfits -0.2 .. 1 the fraction of 0 stays below 0.51 over the whole
// bracket (about 0.18 at 1 and 0.48 at 4), no root is found and the
// interval last tried stays, inside the bracket.
TEST(MisfitPlot, PaletteStretchPutsZeroAboveTheMiddle)
{
    RColorPalette p = blueRed();
    RMisfitPlot::fitPalette(p, -1.0, 1.0);
    EXPECT_EQ(p.rangeMin(), -1.0);
    EXPECT_EQ(p.rangeMax(), 1.0);
    EXPECT_DOUBLE_EQ(p.nonLinearityStart(), -2.5);
    EXPECT_NEAR(p.nonLinearityEnd(), 2.5405, 0.005);
    EXPECT_NEAR(p.valueToFraction(0.0), 0.51, 0.001);

    RColorPalette q = blueRed();
    q.setRangeAndNonLinearity(-0.2, 1.0, -0.5, 1.0);
    EXPECT_NEAR(q.valueToFraction(0.0), 0.18, 0.01);
    q.setRangeAndNonLinearity(-0.2, 1.0, -0.5, 4.0);
    EXPECT_NEAR(q.valueToFraction(0.0), 0.48, 0.01);
    RMisfitPlot::fitPalette(q, -0.2, 1.0);
    EXPECT_DOUBLE_EQ(q.nonLinearityStart(), -0.5);
    EXPECT_GE(q.nonLinearityEnd(), 1.0);
    EXPECT_LE(q.nonLinearityEnd(), 4.0);
    EXPECT_LT(q.valueToFraction(0.0), 0.51 - 0.001);
}

// All misfits 0, or none at all, give no magnitude to scale the stretch
// by: the scale then spans one unit either side, and 0 still lands at 0.51.
TEST(MisfitPlot, PaletteWithoutMisfitRange)
{
    for (const auto &range : {std::pair<double, double>{0.0, 0.0}, {1e10, -1e10}}) {
        RColorPalette p = blueRed();
        RMisfitPlot::fitPalette(p, range.first, range.second);
        EXPECT_EQ(p.rangeMin(), -1.0);
        EXPECT_EQ(p.rangeMax(), 1.0);
        EXPECT_NEAR(p.valueToFraction(0.0), 0.51, 0.001);
    }
}

// On the axes of a window twice as wide as high: the plot shrinks to that
// shape inside the widget's box, dots take the colours of their misfits
// (negative blue, positive red), a datum without an estimate gets no dot,
// the statistics line stands 1.5 cm above the top left corner, and the
// PostScript carries the line, the axes, the colour bar title and the stamp.
TEST(MisfitPlot, PaintsDotsAxesAndColourBar)
{
    QImage sourceImage = blankPage();
    RWindow source(nullptr, 0.0, 10.0, 20, 4, 0.0, 5.0, 10, 5,
                   static_cast<QPaintDevice *>(&sourceImage));
    REstimator est;
    fillEstimator(est, {3, 5, 7, 5}, {1.5, 3.5, 1.5, 2.5}, {10, 10, 10, 10});
    const double estimates[] = {9.0, 11.0, 10.5, -1e10};
    RMisfitPlot plot(&source, blueRed(), &est, estimates, 5.0);
    EXPECT_DOUBLE_EQ(plot.mean, 0.5 / 3);

    QImage image = blankPage();
    QPainter painter(&image);
    plot.paint(&painter, nullptr, PlotLength, PlotX, PlotHeight, PlotY, 0.9);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/misfitplot.png"));

    // 22 x 11 cm, centred in the 16 cm height.
    const double y0 = PlotY + 2.5, top = y0 + 11;
    const auto at = [&](double x, double y) { return pixelAtCm(image, PlotX + x * 2.2, y0 + y * 2.2); };
    const QColor low = at(3, 1.5), high = at(5, 3.5), mild = at(7, 1.5);
    EXPECT_GT(low.blue(), low.red() + 60) << qPrintable(low.name());
    EXPECT_GT(high.red(), high.blue() + 60) << qPrintable(high.name());
    EXPECT_NE(mild.rgb(), high.rgb());
    EXPECT_EQ(at(5, 2.5).rgb(), qRgb(255, 255, 255)) << "no estimate, no dot";
    EXPECT_GT(darkPixels(image, PlotX, top + 1.0, PlotX + 8, top + 2.0), 50) << "statistics line";
    EXPECT_GT(darkPixels(image, PlotX, y0 - 1.6, PlotX + PlotLength, y0 - 0.2), 100) << "x labels";
    EXPECT_FALSE(plot.pageRect.isNull());

    const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        plot.paint(nullptr, writer, PlotLength, PlotX, PlotHeight, PlotY, 0.9);
    });
    EXPECT_TRUE(ps.contains("(mean=0.166667, rms=0.866025)")) << ps.left(4000).constData();
    EXPECT_TRUE(ps.contains("Estimate-Data Misfits: Salinity"));
    EXPECT_TRUE(ps.contains("%<X-Axis>") && ps.contains("%<Y-Axis>"));
    EXPECT_TRUE(ps.contains("%<DataMarks>"));
    EXPECT_TRUE(ps.contains("%<WindowStamp>"));
    EXPECT_FALSE(ps.contains("%<MapFrame>"));
}

// On a map window the plot draws the map frame instead of value axes.
TEST(MisfitPlot, MapWindowShowsMapFrame)
{
    QImage sourceImage = blankPage();
    RGeographicMap map;
    RWindow mapWindow(nullptr, &map, 20, 4, 10, 5, &sourceImage);
    REstimator est;
    fillEstimator(est, {-100, 100}, {-45, 45}, {1, 2});
    const double estimates[] = {1.5, 1.5};
    RMisfitPlot plot(&mapWindow, blueRed(), &est, estimates, 0.5);
    const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        plot.paint(nullptr, writer, PlotLength, PlotX, PlotHeight, PlotY, 1.0);
    });
    EXPECT_TRUE(ps.contains("%<MapFrame>"));
    EXPECT_FALSE(ps.contains("%<X-Axis>"));
    EXPECT_TRUE(ps.contains("(mean=0, rms=0.5)")) << ps.left(3000).constData();
}

} // namespace misfitplot_test
