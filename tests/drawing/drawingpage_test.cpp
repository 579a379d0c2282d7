// One page drawn through the whole drawing base, on the screen painter and
// into an EPS file in the same pass: windows with a linear, a logarithmic
// and a calendar axis, marked-up text, every line style and width, fills,
// every symbol and a palette strip. Ghostscript must render the EPS without
// error and find its marks inside exactly the bounding box the file states;
// the painter's picture must show the palette colours where the strip is.

#include "axisticks.h"
#include "missingvalues.h"
#include "rgeographicmap.h"
#include "postscriptcheck.h"
#include "rdatetime.h"
#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace drawingpage_test {

namespace {

using pscheck::ghostscript;
using pscheck::renderPng;
using pscheck::runGhostscript;

QRect boundingBoxLine(const QString &text, const QString &prefix)
{
    const QRegularExpression re(QRegularExpression::escape(prefix)
                                + QStringLiteral(" *(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QRect();
    QRect r;
    // The writer's page rectangles keep the upper page coordinate in top().
    r.setCoords(m.captured(1).toInt(), m.captured(4).toInt(), m.captured(3).toInt(),
                m.captured(2).toInt());
    return r;
}

// Ticks and labels along the bottom edge of a window: lines up from the
// frame, labels hanging below it.
void drawBottomAxis(RWindow &w, QPainter *p, RPostScriptWriter *ps, int labelKind,
                    const RDateTime *reference)
{
    double a = 0, b = 0, y0 = 0, y1 = 0;
    w.getAxisRange(&a, &b, &y0, &y1);
    QList<double> minor, major, p1, p2, p3;
    QStringList t1, t2, t3;
    int kind = labelKind;
    axisLabels(a, b, w.placeWidth, &kind, reference, w.projector->axisType(0), ps != nullptr,
               1e10, 1e10, minor, major, p1, t1, p2, t2, p3, t3);
    const double tick = 0.25 * w.yUnitsPerCm;
    auto axisUnit = [&](double value) {
        double u = value, v = y0;
        w.projector->project(u, v);
        return u;
    };
    for (double t : minor)
        w.drawLine(p, ps, axisUnit(t), w.rangeY0, axisUnit(t), w.rangeY0 + tick / 2, 0, 0, 0);
    for (double t : major)
        w.drawLine(p, ps, axisUnit(t), w.rangeY0, axisUnit(t), w.rangeY0 + tick, 0, 1, 0);
    const QList<double> *rows[3] = {&p1, &p2, &p3};
    const QStringList *texts[3] = {&t1, &t2, &t3};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < rows[r]->size(); ++i)
            w.drawText(p, ps, texts[r]->at(i), axisUnit(rows[r]->at(i)),
                       w.rangeY0 - (0.15 + 0.45 * r) * w.yUnitsPerCm, 0, 9,
                       RTextAlignment(1), 0, -1, -1, -1, 0);
}

struct Page
{
    QImage image{1000, 800, QImage::Format_ARGB32};
    QRect stated;
    QRectF stripPixels; // where the palette strip lies on the image
};

void drawPage(Page &page, const QString &epsPath)
{
    RTextFont &font = RTextFont::instance();
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setScaleFactor(1.0);
    font.setWeight(3);
    RTextFont::useForPostScript();
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());

    page.image.setDevicePixelRatio(1.0);
    page.image.fill(Qt::white);
    QPainter painter(&page.image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainter *p = &painter;

    RWindow canvas(nullptr, &page.image);
    RPostScriptWriter writer;
    // The page is the canvas window's rectangle; the device is taller.
    const QRectF pagePixels(QPointF(canvas.plotLeft, canvas.plotTop),
                            QPointF(canvas.plotRight, canvas.plotBottom));
    writer.computePageLayout(page.stated, pagePixels, 1000, 800,
                             canvas.xPixelsPerCm, canvas.yPixelsPerCm, false, true);
    ASSERT_EQ(writer.open(epsPath, false, page.stated, 0.725, true), HUX::NoErr);
    RPostScriptWriter *ps = &writer;

    // The page background covers the whole canvas, so every mark of the
    // file lies inside it and its extent is the file's bounding box.
    ASSERT_EQ(canvas.beginPostScript(ps), HUX::NoErr);
    canvas.drawWindowBackground(p, ps, 28);

    // Linear axes: every line style in every width, fills and symbols.
    RWindow linear(&canvas, 0, 10, 12, 1.5, 0, 100, 7.5, 12.5, &page.image);
    linear.beginPostScript(ps);
    linear.drawWindowBackground(p, ps, 15);
    for (int style = 0; style < RDrawingStyles::LineStyleCount; ++style)
        for (int width = 0; width < RDrawingStyles::LineWidthCount; ++width) {
            const double y = 93 - width * 5.5;
            linear.drawLine(p, ps, 0.3 + style * 1.0, y, 1.1 + style * 1.0, y, 1 + width % 13,
                            width, style);
        }
    for (int i = 0; i < 6; ++i)
        linear.drawRectangle(p, ps, 5.5 + 0.7 * i, 70, 6.1 + 0.7 * i, 90, 1 + i, 0, i % 3, i % 5);
    for (int type = 0; type < RDrawingStyles::SymbolTypeCount; ++type) {
        const double x = 5.6 + 0.6 * type, y = 60;
        linear.drawSymbols(p, ps, &x, &y, 1, type, 3, 0, 1, 0, 4);
    }
    linear.drawText(p, ps, QStringLiteral("T~_0 = 12.5~%, ~$s~#~_t, x~^2, &#x3A9;"), 5.5, 40, 0,
                    12, RTextAlignment(5), 0, 31, 0, 1, 0);
    linear.drawText(p, ps, QStringLiteral("rotated ~$abg~#"), 8, 25, 30, 10, RTextAlignment(0),
                    4, -1, 0, 0, 0);
    // A lone parenthesis or backslash in a label must not break the file.
    linear.drawText(p, ps, QStringLiteral("p (dbar \\ T) [\u00B0C]"), 5.5, 12, 0, 9,
                    RTextAlignment(8), 0, -1, -1, -1, 0);
    linear.drawWindowStamp(p, ps, QStringLiteral("stamp (unbalanced"), -1, 0);
    linear.drawFrameOutline(p, ps, 0, 1);
    drawBottomAxis(linear, p, ps, -1, nullptr);

    // Logarithmic x axis over three decades.
    RWindow logarithmic(&canvas, 1, 1000, 11, 16, 0, 1, 7.5, 12.5, &page.image);
    logarithmic.setAxisRanges(1, 1000, 0, 1, RProjector::Logarithmic, RProjector::Linear);
    logarithmic.beginPostScript(ps);
    logarithmic.drawWindowBackground(p, ps, 15);
    double cx[30], cy[30];
    for (int i = 0; i < 30; ++i) {
        double x = std::pow(10.0, 3.0 * i / 29.0), y = 0.5 + 0.4 * std::sin(i * 0.4);
        logarithmic.projector->project(x, y);
        cx[i] = x;
        cy[i] = y;
    }
    logarithmic.drawPolygonXY(p, ps, cx, cy, 30, -1, 4, 2, 0);
    logarithmic.drawFrameOutline(p, ps, 0, 1);
    drawBottomAxis(logarithmic, p, ps, -1, nullptr);

    // Calendar x axis: days since the start of 2020.
    const RDateTime reference(2020, 1, 1, 0, 0, 0.0);
    RWindow calendar(&canvas, 0, 400, 25, 1.5, 0, 1, 4, 5, &page.image);
    calendar.beginPostScript(ps);
    calendar.drawWindowBackground(p, ps, 15);
    calendar.drawRectangle(p, ps, 31, 0.1, 60, 0.9, 20, -1, -1, 0);
    calendar.drawFrameOutline(p, ps, 0, 1);
    drawBottomAxis(calendar, p, ps, 4, &reference);

    // The value scale of the palette as a strip of its colours.
    RWindow strip(&canvas, 33, 144, 25, 1.5, 0, 1, 1, 2, &page.image);
    strip.beginPostScript(ps);
    for (int i = 33; i < 144; ++i)
        strip.drawRectangle(p, ps, i, 0, i + 1, 1, i, -1, -1, 0);
    strip.drawFrameOutline(p, ps, 0, 0);
    page.stripPixels = QRectF(QPointF(strip.plotLeft, strip.plotTop),
                              QPointF(strip.plotRight, strip.plotBottom));

    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());
}

TEST(DrawingPage, PainterAndPostScriptDrawTheSamePage)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString eps = dir.filePath(QStringLiteral("page.eps"));
    Page page;
    drawPage(page, eps);
    ASSERT_FALSE(HasFatalFailure());
    const QString png = dir.filePath(QStringLiteral("painter.png"));
    ASSERT_TRUE(page.image.save(png));
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES")) {
        page.image.save(QStringLiteral("drawingpage_painter.png"));
        QFile::remove(QStringLiteral("drawingpage.eps"));
        QFile::copy(eps, QStringLiteral("drawingpage.eps"));
    }

    // The palette strip shows the palette's own colours cell by cell.
    const RColorPalette palette;
    const double cell = page.stripPixels.width() / 111.0;
    for (int i = 33; i < 144; i += 11) {
        const QPoint at(int(page.stripPixels.left() + (i - 33 + 0.5) * cell),
                        int(page.stripPixels.center().y()));
        const QColor got = page.image.pixelColor(at);
        const QColor want = palette.colorAt(i);
        EXPECT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green())
                      + std::abs(got.blue() - want.blue()),
                  6)
            << "palette entry " << i << " at " << at.x() << "," << at.y();
    }

    // Ghostscript renders the file without complaint and leaves ink.
    QString out;
    const QString rendered = dir.filePath(QStringLiteral("gs.png"));
    ASSERT_TRUE(runGhostscript({QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
                                QStringLiteral("-dEPSCrop"),
                                QStringLiteral("-sOutputFile=") + rendered, eps},
                               &out))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    QImage gsImage(rendered);
    ASSERT_FALSE(gsImage.isNull());
    int dark = 0;
    for (int y = 0; y < gsImage.height(); ++y)
        for (int x = 0; x < gsImage.width(); ++x)
            dark += qGray(gsImage.pixel(x, y)) < 80;
    EXPECT_GT(dark, 500);
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        gsImage.save(QStringLiteral("drawingpage_gs.png"));

    // The marks fill exactly the bounding box the file states.
    QFile file(eps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRect stated = boundingBoxLine(QString::fromLatin1(file.read(4096)),
                                         QStringLiteral("%%BoundingBox:"));
    ASSERT_FALSE(stated.isNull());
    EXPECT_EQ(stated, page.stated);
    ASSERT_TRUE(runGhostscript({QStringLiteral("-sDEVICE=bbox"), eps}, &out)) << out.toStdString();
    const QRect found = boundingBoxLine(out, QStringLiteral("%%BoundingBox:"));
    ASSERT_FALSE(found.isNull()) << out.toStdString();
    EXPECT_LE(std::abs(found.left() - stated.left()), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.right() - stated.right()), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.top() - stated.top()), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.bottom() - stated.bottom()), 1) << out.toStdString();
}


// Dark columns (or rows) of a band of an image, merged into the centres of
// runs of neighbouring lines.
QList<double> darkLines(const QImage &image, const QRect &band, bool columns, int minimum)
{
    QList<int> lines;
    const int n = columns ? band.width() : band.height();
    const int m = columns ? band.height() : band.width();
    for (int i = 0; i < n; ++i) {
        int dark = 0;
        for (int j = 0; j < m; ++j) {
            const int x = band.left() + (columns ? i : j), y = band.top() + (columns ? j : i);
            if (image.rect().contains(x, y))
                dark += qGray(image.pixel(x, y)) < 110;
        }
        if (dark >= minimum)
            lines.append((columns ? band.left() : band.top()) + i);
    }
    QList<double> centres;
    for (int i = 0; i < lines.size();) {
        int j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        centres.append((lines[i] + lines[j]) / 2.0);
        i = j + 1;
    }
    return centres;
}

// The frame of a plot rectangle as found in an image: the darkest column or
// row within a few pixels of each expected edge.
QRectF foundFrame(const QImage &image, const QRect &plot)
{
    auto darkest = [&](bool column, int at) {
        int best = at, bestCount = -1;
        for (int d = -4; d <= 4; ++d) {
            int count = 0;
            const int span = column ? plot.height() : plot.width();
            for (int k = span / 10; k < span - span / 10; ++k) {
                const int x = column ? at + d : plot.left() + k;
                const int y = column ? plot.top() + k : at + d;
                count += qGray(image.pixel(x, y)) < 110;
            }
            if (count > bestCount) {
                bestCount = count;
                best = at + d;
            }
        }
        return best;
    };
    QRectF r;
    r.setCoords(darkest(true, plot.left()), darkest(false, plot.top()),
                darkest(true, plot.right()), darkest(false, plot.bottom()));
    return r;
}

// Every layer of a window drawn once: labelled axes, a curve with data marks
// and numbers, sized dots, every symbol, arrows, a polygon and a shaded
// field; beside it a map window with station marks and a logarithmic and a
// calendar window. Painted and written at full scale (one page point per
// 1/72 inch, no page offset), so that Ghostscript at the screen's pixels per
// inch reproduces the painter's layout pixel for pixel.
void drawLayersPage(QImage &image, RWindow *&plotOut, RPostScriptWriter *ps, QPainter *p,
                    std::vector<std::unique_ptr<RWindow>> &windows, RGeographicMap &map)
{
    RTextFont &font = RTextFont::instance();
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setScaleFactor(1.0);
    RTextFont::useForPostScript();

    auto canvas = std::make_unique<RWindow>(nullptr, &image);
    RWindow &c = *canvas;
    if (ps)
        c.beginPostScript(ps);
    // Light grey: Ghostscript's bounding box leaves white paint out.
    c.drawWindowBackground(p, ps, 31);

    auto make = [&](double x0, double x1, double w, double x, double y0, double y1, double h,
                    double y) {
        windows.push_back(std::make_unique<RWindow>(&c, x0, x1, w, x, y0, y1, h, y, &image));
        RWindow &win = *windows.back();
        if (ps)
            win.beginPostScript(ps);
        return &win;
    };

    // The main plot: linear axes.
    RWindow &w = *make(0, 10, 13, 2, -2, 12, 8, 11.5);
    plotOut = &w;
    w.drawWindowBackground(p, ps, 15);
    double gx[12], gy[6], field[72];
    for (int i = 0; i < 12; ++i)
        gx[i] = 5.5 + i * 0.4;
    for (int j = 0; j < 6; ++j)
        gy[j] = 6 + j * 1.1;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 12; ++i)
            field[j * 12 + i] = std::sin(i * 0.5) * std::cos(j * 0.6);
    w.palette.setValueRange(-1, 1);
    w.drawShadedField(p, ps, gx, 12, gy, 6, field, nullptr, 0, nullptr);
    double px[] = {0.5, 2.5, 4.0, 1.0, 0.5}, py[] = {7.5, 11, 8, 6.5, 7.5};
    w.drawPolygonXY(p, ps, px, py, 5, 20, 0, 1, 0);
    double cx[9], cy[9], cv[9];
    for (int i = 0; i < 9; ++i) {
        cx[i] = 0.5 + i * 0.6;
        cy[i] = 1 + 3 * std::sin(i * 0.7) + 1.5;
        cv[i] = -1 + 0.25 * i;
    }
    w.drawCurve(p, ps, cx, cy, 9, HUX::MissingValue, 1, 2, 5, 4, 1, 0);
    w.drawDataMarks(p, ps, 9, cx, cy, cv, nullptr, 4, -2, 0, false, true, nullptr, false);
    w.drawDataNumbers(p, ps, 9, cx, cy, cv, nullptr, 7, 0, 2, false, nullptr);
    double sx[] = {6, 7, 8, 9}, sy[] = {3, 3, 3, 3}, sv[] = {0.1, 0.3, 0.6, 1.0};
    w.drawSizedDots(p, ps, 4, sx, sy, sv, nullptr, 5, 6, 0, 0, false, nullptr);
    for (int type = 0; type < RDrawingStyles::SymbolTypeCount; ++type) {
        const double x = 5.6 + 0.55 * type, y = 0.5;
        w.drawSymbols(p, ps, &x, &y, 1, type, 3, 0, 1, 0, 3);
    }
    double ax[] = {6.5, 8.0, 9.3}, ay[] = {5, 5, 5}, am[] = {1, 1.5, 0.8}, aa[] = {0, 45, 120};
    w.drawArrows(p, ps, ax, ay, 3, am, aa, 1, 0, 1, 0);
    w.drawFrameOutline(p, ps, 0, 1);
    int kind = -1;
    const QString xTitle = QStringLiteral("Distance [km]"), yTitle = QStringLiteral("T~_pot [~$%~#]");
    w.drawXAxis(p, ps, -2, &kind, &xTitle, nullptr, 1e10, 1e10, 0, 0, false, nullptr, 1);
    kind = -1;
    w.drawYAxis(p, ps, 0, &kind, &yTitle, 1e10, 1e10, 0, 0, false, nullptr, 1, true);

    // A logarithmic and a calendar axis.
    RWindow &lg = *make(1, 1000, 9, 18, 0, 1, 3.5, 16);
    lg.setAxisRanges(1, 1000, 0, 1, RProjector::Logarithmic, RProjector::Linear);
    if (ps)
        lg.beginPostScript(ps);
    lg.drawFrameOutline(p, ps, 0, 1);
    kind = -1;
    lg.drawXAxis(p, ps, 0, &kind, nullptr, nullptr, 1e10, 1e10, 0, 0, true, nullptr, 1);
    const RDateTime reference(2020, 1, 1, 0, 0, 0.0);
    RWindow &days = *make(0, 400, 9, 18, 0, 1, 3, 10.5);
    days.drawFrameOutline(p, ps, 0, 1);
    kind = 4;
    days.drawXAxis(p, ps, 0, &kind, nullptr, nullptr, 1e10, 1e10, 0, 0, false, &reference, 1);

    // A map window with station marks coloured by cruise.
    windows.push_back(std::make_unique<RWindow>(&c, &map, 9, 18, 6, 2.5, &image));
    RWindow &m = *windows.back();
    if (ps)
        m.beginPostScript(ps);
    m.drawWindowBackground(p, ps, 31);
    double lon[12], lat[12];
    int cruise[12];
    for (int i = 0; i < 12; ++i) {
        lon[i] = -40 + i * 6;
        lat[i] = -20 + 4 * i;
        cruise[i] = i / 4;
    }
    m.drawValidStationMarks(p, ps, 12, lon, lat, cruise, 0, 3, -2, 0, 0);
    m.drawFrameOutline(p, ps, 0, 1);
    windows.insert(windows.begin(), std::move(canvas));
}

TEST(DrawingPage, LayersAgreeOnScreenAndPaper)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QImage painted(1000, 800, QImage::Format_RGB32);
    painted.setDevicePixelRatio(1.0);
    painted.fill(Qt::white);
    RGeographicMap map(-60, 40, -30, 40);
    RWindow *plot = nullptr;
    {
        QPainter painter(&painted);
        std::vector<std::unique_ptr<RWindow>> windows;
        drawLayersPage(painted, plot, nullptr, &painter, windows, map);
    }
    ASSERT_NE(plot, nullptr);

    const QString eps = dir.filePath(QStringLiteral("layers.eps"));
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    QRect pagePlot;
    double pixelsPerCm = 0;
    {
        RPostScriptWriter writer;
        writer.magnification = 1;
        writer.xOffset = 0;
        writer.yOffset = 0;
        // 29.7 x 21.0 cm at full scale: 842 x 595.35 points.
        QRect box;
        box.setCoords(0, 596, 842, 0);
        ASSERT_EQ(writer.open(eps, true, box, 1, true), HUX::NoErr);
        QImage scratch(1000, 800, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(1.0);
        std::vector<std::unique_ptr<RWindow>> windows;
        RWindow *w = nullptr;
        drawLayersPage(scratch, w, &writer, nullptr, windows, map);
        pagePlot = w->plotRect;
        pixelsPerCm = w->xPixelsPerCm;
        ASSERT_EQ(writer.finish(), HUX::NoErr);
    }
    RPostScriptWriter::setPrologPath(QString());

    // Ghostscript renders it without complaint, inside the stated box.
    QString out;
    ASSERT_TRUE(runGhostscript({QStringLiteral("-sDEVICE=bbox"), eps}, &out)) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    const QRect found = boundingBoxLine(out, QStringLiteral("%%BoundingBox:"));
    ASSERT_FALSE(found.isNull()) << out.toStdString();
    EXPECT_LE(std::abs(found.left() - 0), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.bottom() - 0), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.right() - 842), 1) << out.toStdString();
    EXPECT_LE(std::abs(found.top() - 596), 1) << out.toStdString();

    const QImage rendered = renderPng(eps, dir.filePath(QStringLiteral("layers.png")), pixelsPerCm,
                                      QSize(1000, 800), &out);
    ASSERT_FALSE(rendered.isNull()) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    ASSERT_EQ(rendered.size(), painted.size());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES")) {
        painted.save(QStringLiteral("layers_painter.png"));
        rendered.save(QStringLiteral("layers_gs.png"));
    }

    // The frame of the main plot lies where the window put it, in both.
    const QRectF a = foundFrame(painted, pagePlot), b = foundFrame(rendered, pagePlot);
    EXPECT_NEAR(a.left(), pagePlot.left(), 2);
    EXPECT_NEAR(a.bottom(), pagePlot.bottom(), 2);
    EXPECT_NEAR(a.left(), b.left(), 2);
    EXPECT_NEAR(a.right(), b.right(), 2);
    EXPECT_NEAR(a.top(), b.top(), 2);
    EXPECT_NEAR(a.bottom(), b.bottom(), 2);

    // The x ticks hang below the frame: the same columns in both pictures.
    const int below = int(a.bottom()) + 2;
    const QRect band(pagePlot.left() + 3, below, pagePlot.width() - 6, 3);
    const QList<double> ta = darkLines(painted, band, true, 2);
    const QList<double> tb = darkLines(rendered, band, true, 2);
    ASSERT_GE(ta.size(), 5);
    ASSERT_EQ(ta.size(), tb.size());
    for (int i = 0; i < ta.size(); ++i)
        EXPECT_NEAR(ta[i], tb[i], 2) << "tick " << i;
    // And the y ticks left of it.
    const int left = int(a.left()) - 4;
    const QRect yBand(left, pagePlot.top() + 3, 3, pagePlot.height() - 6);
    const QList<double> ya = darkLines(painted, yBand, false, 2);
    const QList<double> yb = darkLines(rendered, yBand, false, 2);
    ASSERT_GE(ya.size(), 5);
    ASSERT_EQ(ya.size(), yb.size());
    for (int i = 0; i < ya.size(); ++i)
        EXPECT_NEAR(ya[i], yb[i], 2) << "y tick " << i;
}

} // namespace

} // namespace drawingpage_test
