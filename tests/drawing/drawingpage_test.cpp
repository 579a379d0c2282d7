// One page drawn through the whole drawing base, on the screen painter and
// into an EPS file in the same pass: windows with a linear, a logarithmic
// and a calendar axis, marked-up text, every line style and width, fills,
// every symbol and a palette strip. Ghostscript must render the EPS without
// error and find its marks inside exactly the bounding box the file states;
// the painter's picture must show the palette colours where the strip is.

#include "axisticks.h"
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

namespace {

using pscheck::ghostscript;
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

} // namespace
