#include "rhistogrampainter.h"

#include "appstatus.h"
#include "paintrecorder.h"
#include "postscriptcheck.h"
#include "rcolorpalette.h"
#include "rgeographicmap.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "rwindowfield.h"
#include "windowfieldset.h"

#include <QBitArray>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace histogrampaint_test {

namespace {

// A4 landscape at 40 pixels per cm.
constexpr int PageWidth = 1188, PageHeight = 840;
constexpr double PixelsPerCm = 40;

// The statistics dialog's placement of a one-dimensional histogram.
constexpr double BarsLength = 18, BarsX = 6.5, BarsHeight = 16, BarsY = 3.25;

QImage blankPage(int width = PageWidth, int height = PageHeight)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    return image;
}

QColor pixelAtCm(const QImage &image, double x, double y)
{
    return image.pixelColor(int(x * PixelsPerCm), int(image.height() - y * PixelsPerCm));
}

bool isWhite(const QColor &c) { return c.rgb() == qRgb(255, 255, 255); }

// Dark pixels in a rectangle given in page cm.
int darkPixels(const QImage &image, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (int px = int(x0 * PixelsPerCm); px < int(x1 * PixelsPerCm); ++px)
        for (int py = int(image.height() - y1 * PixelsPerCm);
             py < int(image.height() - y0 * PixelsPerCm); ++py)
            n += qGray(image.pixel(px, py)) < 100;
    return n;
}

int saturatedPixels(const QImage &image, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (int px = int(x0 * PixelsPerCm); px < int(x1 * PixelsPerCm); ++px)
        for (int py = int(image.height() - y1 * PixelsPerCm);
             py < int(image.height() - y0 * PixelsPerCm); ++py)
            n += image.pixelColor(px, py).saturation() > 80;
    return n;
}

// Counts 1, 3, 0, 2, 1 in five bins over 0 .. 5 (widened to 5.005): the
// count axis runs 0 .. 4.
RHistogram fiveBins()
{
    const std::vector<double> values{0.5, 1.5, 1.6, 1.7, 3.2, 3.3, 4.9};
    return RHistogram(5, 0, 5, int(values.size()), values.data(),
                      QStringLiteral("Temperature [~^o~#C]"), nullptr);
}

// The top-level groups of PostScript text, in order.
QStringList topLevelGroups(const QByteArray &ps)
{
    QStringList out;
    int depth = 0;
    const QRegularExpression line(QStringLiteral("^%<(/?)([^>]+)>$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromLatin1(ps)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty()) {
            if (depth++ == 0)
                out << m.captured(2);
        } else {
            --depth;
        }
    }
    return out;
}

// A source window 20 x 10 cm at (4, 5) on the page, twice as wide as high.
struct SourceWindow
{
    SourceWindow()
        : image(blankPage()),
          window(nullptr, 0.0, 10.0, 20, 4, 0.0, 5.0, 10, 5, static_cast<QPaintDevice *>(&image)),
          field(&window)
    {
    }
    QImage image;
    RWindow window;
    RWindowField field;
};

} // namespace

// Bars rise to their counts in the fill colour under a black outline; the
// count axis, the value axis and the stamp stand outside the frame; the
// caller's painter comes back unclipped, and the result covers the labels.
TEST(HistogramPaint, BarsStandWhereTheCountsSay)
{
    RHistogram h = fiveBins();
    QImage image = blankPage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect drawn = RHistogramPainter::paint(h, &painter, nullptr, BarsLength, BarsX,
                                                 BarsHeight, BarsY, 0.9, 0, 7, nullptr);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/histogram1d.png"));

    const double counts[] = {1, 3, 0, 2, 1};
    const double top = 4;
    const QColor fill = RColorPalette().colorAt(7);
    for (int i = 0; i < 5; ++i) {
        const double x = BarsX + (i + 0.5) * 1.001 / 5.005 * BarsLength;
        const double inside = BarsY + counts[i] / 2 / top * BarsHeight;
        const double above = BarsY + (counts[i] + 0.5) / top * BarsHeight;
        if (counts[i] > 0) {
            EXPECT_EQ(pixelAtCm(image, x, inside).rgb(), fill.rgb()) << "bin " << i;
        }
        EXPECT_TRUE(isWhite(pixelAtCm(image, x, above))) << "bin " << i;
        // The outline closes the bar along its top.
        const double barTop = BarsY + counts[i] / top * BarsHeight;
        EXPECT_GT(darkPixels(image, x - 0.1, barTop - 0.05, x + 0.1, barTop + 0.05), 0)
            << "bin " << i;
    }
    // Value labels under the frame, count labels and title left of it, the
    // stamp in the narrow strip right of it.
    const double right = BarsX + BarsLength, topCm = BarsY + BarsHeight;
    EXPECT_GT(darkPixels(image, BarsX, BarsY - 1.6, right, BarsY - 0.2), 100);
    EXPECT_GT(darkPixels(image, BarsX - 2, BarsY, BarsX - 0.2, topCm), 100);
    EXPECT_GT(darkPixels(image, right + 0.1, BarsY, right + 0.6, BarsY + 2), 20);
    EXPECT_EQ(darkPixels(image, right + 0.1, BarsY + 3, right + 0.6, topCm), 0);

    EXPECT_TRUE(drawn.contains(QRect(int(BarsX * PixelsPerCm), int(PageHeight - topCm * PixelsPerCm),
                                     int(BarsLength * PixelsPerCm), int(BarsHeight * PixelsPerCm))));
    EXPECT_LT(drawn.left(), int((BarsX - 1) * PixelsPerCm));
    EXPECT_GT(drawn.bottom(), int(PageHeight - (BarsY - 1) * PixelsPerCm));
    // The page rectangle is the same area in page points, of the same shape.
    ASSERT_FALSE(h.pageRect.isNull());
    EXPECT_NEAR(double(h.pageRect.width()) / std::abs(h.pageRect.height()),
                double(drawn.width()) / drawn.height(), 0.02);
}

// A histogram that never counted draws nothing and keeps its page area;
// one whose values were all masked has empty bins and still draws its axes.
// While the program prints or exports, the page area is left alone.
TEST(HistogramPaint, EmptyMaskedAndPrinting)
{
    {
        RHistogram none;
        QImage image = blankPage();
        QPainter painter(&image);
        EXPECT_TRUE(RHistogramPainter::paint(none, &painter, nullptr, BarsLength, BarsX,
                                             BarsHeight, BarsY, 1, 0, 7, nullptr)
                        .isNull());
        painter.end();
        EXPECT_EQ(image, blankPage());
        EXPECT_TRUE(none.pageRect.isNull());
    }
    {
        const std::vector<double> values{1, 2, 3};
        const QBitArray mask(3, false);
        RHistogram masked(4, 0, 4, 3, values.data(), QStringLiteral("x"), &mask);
        ASSERT_EQ(masked.totalCount(), 0);
        QImage image = blankPage();
        QPainter painter(&image);
        EXPECT_FALSE(RHistogramPainter::paint(masked, &painter, nullptr, BarsLength, BarsX,
                                              BarsHeight, BarsY, 1, 0, 7, nullptr)
                         .isNull());
        painter.end();
        EXPECT_GT(darkPixels(image, BarsX, BarsY - 1.6, BarsX + BarsLength, BarsY - 0.2), 50);
        EXPECT_TRUE(isWhite(pixelAtCm(image, BarsX + 9, BarsY + 0.3)));
    }
    {
        RHistogram h = fiveBins();
        QImage image = blankPage();
        QPainter painter(&image);
        const AppStatusScope printing(AppStatus::PrintingOrWriting);
        EXPECT_FALSE(RHistogramPainter::paint(h, &painter, nullptr, BarsLength, BarsX, BarsHeight,
                                              BarsY, 1, 0, 7, nullptr)
                         .isNull());
        EXPECT_TRUE(h.pageRect.isNull());
    }
}

// The groups of a two-bin histogram in order, and its bars in hundredths of
// a cm: bins 0 .. 1.001 .. 2.002 over 18 cm, counts 1 and 2 on an axis of
// 0 .. 3 over 16 cm.
TEST(HistogramPaint, PostScriptOfASmallHistogram)
{
    const std::vector<double> values{0.5, 1.5, 1.7};
    RHistogram h(2, 0, 2, 3, values.data(), QStringLiteral("x"), nullptr);
    const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        RHistogramPainter::paint(h, nullptr, writer, 18, 6.5, 16, 3.25, 1, 0, 7, nullptr);
    });
    EXPECT_EQ(topLevelGroups(ps).join(QLatin1Char(' ')).toStdString(),
              "ColorTable Polygon X-Axis Y-Axis WindowStamp Polygon");
    EXPECT_TRUE(ps.startsWith("/usrclip? false def /frame? false def 0 setgray\n"
                              "0 1800 18 "));
    const QByteArray bars = "%<Polygon>\ngsave\nnp\n0 0 M\n0 533 R\n900 0 R\n0 533 R\n900 0 R\n"
                            "0 -1066 R\n-1800 0 R\n0.8 setgray\nFill\nthin_line\nsolid_line\n"
                            "0 setgray\nstroke\ngrestore\n%</Polygon>\n";
    EXPECT_NE(ps.indexOf("%</ColorTable>\n\n" + bars), -1) << ps.left(3000).toStdString();
    EXPECT_NE(ps.indexOf("(Tidescope) 90 1"), -1);
    EXPECT_NE(ps.indexOf("(Count)"), -1);
    // The frame closes the plot last.
    EXPECT_TRUE(ps.endsWith("np\n0 0 M\n1800 0 R\n0 1600 R\n-1800 0 R\n0 -1600 R\n"
                            "thin_medium_line\nsolid_line\n0 setgray\nstroke\ngrestore\n"
                            "%</Polygon>\n\n"))
        << ps.right(300).toStdString();
}

// Bins of log10 values on a logarithmic source axis stay where they are,
// but the value axis is labelled in data units by decades; a z histogram
// keeps its own linear labels.
TEST(HistogramPaint, LogarithmicSourceAxisLabelsDataUnits)
{
    SourceWindow source;
    ASSERT_TRUE(source.window.setAxisRanges(1, 1000, 0, 1, RProjector::Logarithmic,
                                            RProjector::Linear));
    const std::vector<double> logs{0.2, 1.5, 1.6, 2.9};
    struct Case
    {
        int axis;
        std::vector<const char *> labels;
    };
    // Decade labels at 0, 6, 12 and 18 cm along the axis.
    for (const Case &c : {Case{0, {"(10~^0)\n0 0 ", "(10~^1)\n0 600 ", "(10~^2)\n0 1200 ",
                                   "(10~^3)\n0 1800 "}},
                          Case{2, {"(0)\n", "(1)\n", "(2)\n", "(3)\n"}}}) {
        RHistogram h(3, 0, 3, int(logs.size()), logs.data(), QStringLiteral("Pressure"), nullptr);
        h.window = &source.field;
        h.axis = c.axis;
        const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
            RHistogramPainter::paint(h, nullptr, writer, 18, 6.5, 16, 3.25, 1, 0, 7, nullptr);
        });
        const int axisStart = ps.indexOf("%<X-Axis>"), axisEnd = ps.indexOf("%</X-Axis>");
        ASSERT_GT(axisEnd, axisStart);
        const QByteArray axis = ps.mid(axisStart, axisEnd - axisStart);
        for (const char *label : c.labels)
            EXPECT_NE(axis.indexOf(QByteArray(label)), -1)
                << "axis " << c.axis << " label " << label;
        // The bars keep their places: the first bin starts at the left edge.
        EXPECT_NE(ps.indexOf("%<Polygon>\ngsave\nnp\n0 0 M\n"), -1) << "axis " << c.axis;
    }
}

// Tiles with counts are shaded by count, empty tiles stay blank; the plot
// takes the source window's 2:1 shape inside the given box and a colour bar
// stands right of it.
TEST(HistogramPaint, JointTilesAndColourBar)
{
    SourceWindow source;
    // Tile (0,0) once, tiles (1,0) and (3,1) three times each.
    const std::vector<double> x{1, 3, 3, 3, 9, 9, 9};
    const std::vector<double> y{1, 1, 1, 1, 4, 4, 4};
    RHistogram2D h;
    h.window = &source.field;
    h.setup(4, 0, 10, 2, 0, 5, int(x.size()), x.data(), y.data(), QStringLiteral("Distance"),
            QStringLiteral("Depth"), nullptr);

    QImage image = blankPage();
    QPainter painter(&image);
    const QRect drawn =
        RHistogramPainter::paint(h, &painter, nullptr, 22, 3.75, 16, 2.75, 1, nullptr);
    painter.end();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_FALSE(h.pageRect.isNull());

    // 22 x 16 shrinks to 22 x 11, centred: the plot spans y 5.25 .. 16.25.
    const double left = 3.75, bottom = 5.25, width = 22, height = 11;
    const auto tile = [&](int i, int j) {
        return pixelAtCm(image, left + (i + 0.5) * width / 4, bottom + (j + 0.5) * height / 2);
    };
    EXPECT_FALSE(isWhite(tile(0, 0)));
    EXPECT_FALSE(isWhite(tile(1, 0)));
    EXPECT_EQ(tile(1, 0).rgb(), tile(3, 1).rgb());
    EXPECT_NE(tile(0, 0).rgb(), tile(1, 0).rgb());
    for (const auto &empty : {std::pair<int, int>{2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}})
        EXPECT_TRUE(isWhite(tile(empty.first, empty.second)))
            << "tile " << empty.first << "," << empty.second;
    // The frame sits on the fitted box, not on the box handed in.
    EXPECT_GT(darkPixels(image, left + 6, bottom + height - 0.05, left + 7, bottom + height + 0.05),
              0);
    EXPECT_EQ(darkPixels(image, left + 6, 18.0, left + 7, 18.75), 0);
    EXPECT_GT(saturatedPixels(image, left + width + 0.1, bottom, left + width + 1.5,
                              bottom + height),
              200);
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/histogram2d_tiles.png"));

    RHistogram2D loose;
    loose.setup(4, 0, 10, 2, 0, 5, int(x.size()), x.data(), y.data(), QString(), QString(),
                nullptr);
    EXPECT_TRUE(
        RHistogramPainter::paint(loose, nullptr, nullptr, 22, 3.75, 16, 2.75, 1, nullptr).isNull())
        << "a joint histogram without a window has no plot range";
}

// On a map the tiles lie in the map's projected coordinates and the plot
// keeps the frame it is given; it has no value axes.
TEST(HistogramPaint, MapHistogramShowsTilesWithoutAxes)
{
    QImage sourceImage = blankPage();
    RGeographicMap map;
    RWindow mapWindow(nullptr, &map, 20, 4, 10, 5, &sourceImage);
    RWindowField field(&mapWindow);
    const std::vector<double> lon{-100, -100, 100}, lat{-45, -45, 45};
    RHistogram2D h;
    h.window = &field;
    h.setup(4, -180, 180, 2, -90, 90, 3, lon.data(), lat.data(), QStringLiteral("Longitude"),
            QStringLiteral("Latitude"), nullptr);
    ASSERT_EQ(h.count, 3);

    QImage image = blankPage();
    QPainter painter(&image);
    EXPECT_FALSE(
        RHistogramPainter::paint(h, &painter, nullptr, 22, 3.75, 16, 2.75, 1, nullptr).isNull());
    painter.end();
    const auto tile = [&](int i, int j) {
        return pixelAtCm(image, 3.75 + (i + 0.5) * 22 / 4, 2.75 + (j + 0.5) * 16 / 2);
    };
    EXPECT_FALSE(isWhite(tile(0, 0)));
    EXPECT_FALSE(isWhite(tile(3, 1)));
    EXPECT_NE(tile(0, 0).rgb(), tile(3, 1).rgb());
    EXPECT_TRUE(isWhite(tile(2, 0)));
    EXPECT_TRUE(isWhite(tile(1, 1)));
    EXPECT_EQ(darkPixels(image, 3.75, 0.5, 25.75, 2.65), 0) << "no value labels under the map";
}

// The adapter answers for the window: its axis transform back to data
// units, its shape (which sets the joint histogram's tiles) and its palette.
TEST(HistogramPaint, WindowFieldAnswersForTheWindow)
{
    SourceWindow source;
    EXPECT_TRUE(source.field.isLinear());
    double w = 0, h = 0;
    source.field.plotSize(&w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);

    std::vector<double> x, y;
    for (int i = 0; i < 50; ++i) {
        x.push_back(i * 0.2);
        y.push_back(i * 0.1);
    }
    WindowFieldSet set;
    set.setWindowSettings(&source.field);
    set.buildHistograms(int(x.size()), x.data(), y.data(), nullptr, QStringLiteral("x"),
                        QStringLiteral("y"), QString(), -1e10, 1e10, -1e10, 1e10, -1e10, 1e10);
    ASSERT_NE(set.histogram2D(), nullptr);
    EXPECT_EQ(set.histogram2D()->nx, 100);
    EXPECT_EQ(set.histogram2D()->ny, 50);

    ASSERT_TRUE(source.window.setAxisRanges(1, 1000, 10, 100, RProjector::Logarithmic,
                                            RProjector::Logarithmic));
    EXPECT_FALSE(source.field.isLinear());
    double u = 2, v = 1.5;
    EXPECT_TRUE(source.field.unproject(u, v));
    EXPECT_NEAR(u, 100, 1e-9);
    EXPECT_NEAR(v, std::pow(10, 1.5), 1e-9);
    u = 2;
    v = -1e10;
    EXPECT_FALSE(source.field.unproject(u, v));
    EXPECT_EQ(u, 2) << "a point that does not convert is left as it was";
    EXPECT_EQ(v, -1e10);
    double x0, x1, y0, y1;
    source.field.getAxisRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 1000);
    EXPECT_EQ(y0, 10);
    EXPECT_EQ(y1, 100);

    RColorPalette palette;
    palette.setRangeAndNonLinearity(-2, 30, 0.2, 0.6);
    palette.setAutoAdjustNonLinearity(true);
    source.window.setPalette(palette);
    EXPECT_EQ(source.window.palette.rangeMin(), -2);
    EXPECT_EQ(source.window.palette.rangeMax(), 30);
    EXPECT_EQ(source.window.palette.nonLinearityStart(), 0.2);
    EXPECT_EQ(source.window.palette.nonLinearityEnd(), 0.6);
    EXPECT_TRUE(source.window.palette.autoAdjustNonLinearity());
    EXPECT_EQ(source.window.palette.colorCount(), palette.colorCount());
    EXPECT_EQ(source.window.palette.colorForValue(7).rgb(), palette.colorForValue(7).rgb());
}

// Both plots written into one EPS page run through Ghostscript without an
// error and put the grey bars and the shaded tiles on the page.
TEST(HistogramPaint, GhostscriptRendersTheEps)
{
    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("histograms.eps"));

    // A4 portrait at 40 pixels per cm.
    QImage image = blankPage(840, 1188);
    SourceWindow source;
    std::vector<double> x, y;
    for (int i = 0; i < 400; ++i) {
        x.push_back(10.0 * i / 400);
        y.push_back(2.5 + 2 * std::sin(0.0157 * i) * std::cos(0.37 * i));
    }
    WindowFieldSet set;
    set.setWindowSettings(&source.field);
    set.buildHistograms(int(x.size()), x.data(), y.data(), nullptr, QStringLiteral("Distance"),
                        QStringLiteral("Depth"), QString(), -1e10, 1e10, -1e10, 1e10, -1e10, 1e10);
    ASSERT_NE(set.field(1), nullptr);
    ASSERT_NE(set.histogram2D(), nullptr);

    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    RPostScriptWriter writer;
    QRect box;
    box.setCoords(0, 842, 598, 0);
    ASSERT_EQ(writer.open(path, true, box, 1.0, true), HUX::NoErr);
    {
        QPainter painter(&image);
        RHistogramPainter::paint(*set.field(1), &painter, &writer, 14, 4, 8, 18, 0.9, 0, 7,
                                 nullptr);
        RHistogramPainter::paint(*set.histogram2D(), &painter, &writer, 14, 3, 10, 3, 1, nullptr);
    }
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/histograms_painter.png"));

    const QString png =
        QCoreApplication::applicationDirPath() + QStringLiteral("/histograms_postscript.png");
    QString output;
    EXPECT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=png16m"),
                                         QStringLiteral("-r72"), QStringLiteral("-dEPSCrop"),
                                         QStringLiteral("-sOutputFile=") + png, path},
                                        &output))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    int grey = 0, coloured = 0;
    for (int py = 0; py < page.height(); ++py)
        for (int px = 0; px < page.width(); ++px) {
            const QColor c = page.pixelColor(px, py);
            grey += c.rgb() == qRgb(204, 204, 204);
            coloured += c.saturation() > 80;
        }
    EXPECT_GT(grey, 500) << "the bars' fill reaches the page";
    EXPECT_GT(coloured, 500) << "the tiles and the colour bar reach the page";
}

} // namespace histogrampaint_test
