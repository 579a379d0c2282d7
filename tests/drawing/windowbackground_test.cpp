// The window frame and its clipping, the background, outlines, lines and
// vector arrows, on a fixed-size image and in PostScript.
#include "rclipguard.h"
#include "rpostscriptwriter.h"
#include "rwindow.h"

#include "postscriptcheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace windowbackground_test {

namespace {

using pscheck::PsCapture;

// A 10 x 8 cm axis rectangle with ranges 0..10 and 0..8 one cm from the
// lower left corner: one axis unit is one cm, 100 PostScript units.
struct Plot
{
    // The image is white, at one device pixel per image pixel, before the window is built on it,
    // so coordinates from the window index the image directly and any non-white pixel is ink.
    Plot() : image(640, 480, QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(1);
        image.fill(Qt::white);
        window = std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 1.0, 0.0, 8.0, 8.0, 1.0,
                                           static_cast<QPaintDevice *>(&image));
    }
    // Goes through the window's own transform, so the tests compare ink with where the window
    // places an axis point. Pixel rows grow downwards: a larger y gives a smaller pixel y.
    QPoint pixel(double x, double y) const { return {window->toPixelX(x), window->toPixelY(y)}; }
    // Taken from the x axis, but the arrow tests measure heights with it too, which holds while
    // both axes have the same pixels per cm.
    double ppc() const { return window->xPixelsPerCm; }

    // Declared before window, so it is destroyed after it; the window is constructed with the
    // address of this image.
    QImage image;
    std::unique_ptr<RWindow> window;
};

// Points are appended in order and nothing is closed, so an expected closed outline has to repeat
// its first point, as the five-point frame does.
QPolygonF polygonF(std::initializer_list<QPointF> points)
{
    QPolygonF p;
    for (const QPointF &q : points)
        p << q;
    return p;
}

QPolygon polygon(std::initializer_list<QPoint> points)
{
    QPolygon p;
    for (const QPoint &q : points)
        p << q;
    return p;
}

// A device that keeps the lines and polylines painted on it in device
// pixels, so that arrow geometry can be checked point by point.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating pens or transforms with other
    // primitives, so the calls arrive here as they were made. Because updateState ignores the
    // painter's state, the record holds bare coordinates without pen, colour or clip.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must return true: QPainter::begin fails when the engine's begin does, and nothing would be
    // recorded.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Pure virtual in QPaintEngine, so it needs a body; pixmaps leave no trace in shapes.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }
    // Stores a line as a two-point polygon, start point first, so a batch of n lines adds n
    // entries.
    void drawLines(const QLine *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            shapes.append(polygon({lines[i].p1(), lines[i].p2()}));
    }
    // The mode is dropped, so an open polyline and a filled polygon with the same points look
    // alike in the record.
    void drawPolygon(const QPoint *points, int n, PolygonDrawMode) override
    {
        // Copies the points, since the array belongs to the caller and need not outlive the call.
        shapes.append(QPolygon(QVector<QPoint>(points, points + n)));
    }

    // In painting order. The arrow head test relies on this: entry 0 is the shaft and entry 1 the
    // head.
    QList<QPolygon> shapes;
};

class RecordingDevice : public QPaintDevice
{
public:
    // 2970 x 2100 pixels: 100 pixels per cm on the landscape page.
    QPaintEngine *paintEngine() const override { return &engine; }
    // Metrics without a case, such as the size in millimetres, read as 0. The 96 dpi would make
    // about 37.8 pixels per cm (96 / 2.54), so the 100 pixels per cm that the test asserts come
    // from the pixel size instead.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 2970;
        case PdmHeight:
            return 2100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads the fractional ratio as this value divided by the same scale factor, which
            // gives 1. Falling through to the default would report a ratio of 0.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

    // Mutable because paintEngine() is const but has to hand out a non-const pointer to the
    // engine.
    mutable RecordingEngine engine;
};

// Bounding rectangle of the pixels that differ from the background, grown one pixel at a time.
// Without ink it stays the null QRect(), which the tests compare against. The comparison includes
// alpha, and qRgb is fully opaque.
QRect inkRect(const QImage &image, QRgb background = qRgb(255, 255, 255))
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Searches a square of 2 * radius + 1 pixels a side, so radius 1 looks at nine pixels. Positions
// outside the image count as blank instead of being read.
bool inkNear(const QImage &image, QPoint at, int radius)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Every pixel differs from white exactly inside r.
void expectPaintedExactly(const QImage &image, const QRect &r)
{
    // Counts both kinds of mismatch, ink outside r and white inside it, and asserts once at the
    // end; a wrong rectangle would otherwise report up to 640 x 480 = 307200 failures.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (r.contains(x, y) != (image.pixel(x, y) != qRgb(255, 255, 255)))
                ++wrong;
    EXPECT_EQ(wrong, 0) << "painted area differs from " << r.x() << "," << r.y() << " "
                        << r.width() << "x" << r.height();
}

TEST(WindowClip, FramePolygonIsTheClosedAxisRectangle)
{
    Plot plot;
    // Starts with a stray point to show that framePolygon replaces the contents instead of
    // appending: the result has 5 points, not 6.
    QPolygonF frame = polygonF({QPointF(9, 9)});
    EXPECT_EQ(plot.window->framePolygon(&frame), 5);
    EXPECT_EQ(frame, polygonF({{0, 0}, {10, 0}, {10, 8}, {0, 8}, {0, 0}}));

    QPolygon pixels = polygon({QPoint(1, 1)});
    plot.window->framePolygonPixels(&pixels);
    const RWindow &w = *plot.window;
    // Same order of corners as in axis units: lower left, lower right, upper right, upper left and
    // back to the start.
    EXPECT_EQ(pixels, polygon({{w.plotLeft, w.plotBottom},
                                {w.plotRight, w.plotBottom},
                                {w.plotRight, w.plotTop},
                                {w.plotLeft, w.plotTop},
                                {w.plotLeft, w.plotBottom}}));
}

TEST(WindowClip, FramePixelsAreClampedFarOffTheDevice)
{
    Plot plot;
    // An x offset of -5000 cm puts the left edge beyond -10000 pixels at any scale above about 2
    // pixels per cm, so the limit has to act.
    plot.window->setPlacement(10, -5000, 8, 1, true);
    QPolygon pixels;
    plot.window->framePolygonPixels(&pixels);
    ASSERT_EQ(pixels.size(), 5);
    for (const QPoint &p : pixels) {
        EXPECT_GE(p.x(), -10000);
        EXPECT_LE(p.x(), 10000);
    }
    // The corner sits on the limit itself, so it was moved there and not dropped; the polygon
    // still has its five points.
    EXPECT_EQ(pixels.first().x(), -10000);
}

TEST(WindowClip, ClipPathWritesFrameThenExtraWithoutRepeatedPoints)
{
    Plot plot;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    // 1.001 and 1.002 land on the same hundredth as 1; the second (5, 1)
    // repeats its neighbour; the return to (1, 1) differs from the last
    // point written and stays.
    const QPolygonF extra = polygonF({{1, 1}, {1.001, 1.002}, {5, 1}, {5, 1}, {5, 5.0099}, {1, 1}});
    plot.window->writeClipPath(&ps.writer, &extra);
    plot.window->writeClipPath(&ps.writer, nullptr);
    const QByteArray frame = "np 0 0 M\n1000 0 L\n1000 800 L\n0 800 L\n0 0 L\nclip\n";
    // Coordinates are hundredths of a cm. The 5.0099 becomes 500, not 501, because it is cut and
    // not rounded. Repeats are judged after this conversion, which is why (1.001, 1.002) vanishes.
    // With a null extra polygon the group holds the frame path alone.
    EXPECT_EQ(ps.body(), "%<ClipPath>\n" + frame +
                             "np 100 100 M\n500 100 L\n500 500 L\n100 100 L\nclip\n"
                             "%</ClipPath>\n\n"
                             "%<ClipPath>\n" + frame + "%</ClipPath>\n\n");
}

TEST(WindowClip, ClipPathTruncatesTowardZero)
{
    Plot plot;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    // Negative values tell truncation from rounding down: -0.0199 is -1.99 hundredths and gives
    // -1, where a floor would give -2; -1.2389 gives -123, and -0.0001 gives 0 without a minus
    // sign.
    const QPolygonF extra = polygonF({{-0.0199, 2.3456}, {-1.2389, -0.0001}});
    plot.window->writeClipPath(&ps.writer, &extra);
    EXPECT_TRUE(ps.body().contains("np -1 234 M\n-123 0 L\nclip\n")) << ps.body().toStdString();
}

TEST(WindowClip, FrameClipWithoutFrameAndReset)
{
    Plot plot;
    RWindow &w = *plot.window;
    QPainter painter(&plot.image);
    w.setPainterClip(&painter, -1, -1);
    EXPECT_TRUE(w.clippedToFrame);
    EXPECT_EQ(inkRect(plot.image), QRect()) << "-1, -1 clips without drawing";
    // Filling the whole image makes the clip visible: whatever turns black lies inside it.
    painter.fillRect(plot.image.rect(), Qt::black);
    expectPaintedExactly(plot.image, w.plotRect.normalized());

    w.resetPainterClip(&painter);
    EXPECT_FALSE(w.clippedToFrame);
    // Qt returns an empty rectangle here for a painter that has no clip, so the reset has to set a
    // clip of the full layout size and not merely switch clipping off.
    EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(0, 0, w.layoutWidth, w.layoutHeight));
    painter.fillRect(plot.image.rect(), Qt::red);
    painter.end();
    expectPaintedExactly(plot.image, plot.image.rect());

    // Without a painter only the flag follows.
    w.setPainterClip(nullptr, 0, 2);
    EXPECT_TRUE(w.clippedToFrame);
    w.resetPainterClip(nullptr);
    EXPECT_FALSE(w.clippedToFrame);
}

TEST(WindowClip, FrameIsDrawnOverAnEarlierClipThenClipReplaced)
{
    Plot plot;
    RWindow &w = *plot.window;
    QPainter painter(&plot.image);
    // A tiny clip in the image corner. Had the frame been drawn under it, the middles of its sides
    // would stay white; had the new clip been intersected with it, the bounding rectangle below
    // would not match the plot rectangle.
    painter.setClipRect(QRect(0, 0, 5, 5));
    w.setPainterClip(&painter, 0, 3);
    EXPECT_EQ(painter.clipBoundingRect().toRect(), w.plotRect.normalized());
    painter.end();
    // The middles of the four sides are sampled, together with the centre, to tell an outline from
    // a filled rectangle.
    const int midY = (w.plotTop + w.plotBottom) / 2;
    const int midX = (w.plotLeft + w.plotRight) / 2;
    for (const QPoint &p : {QPoint(w.plotLeft, midY), QPoint(w.plotRight, midY),
                            QPoint(midX, w.plotTop), QPoint(midX, w.plotBottom)})
        EXPECT_EQ(plot.image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(plot.image.pixel(midX, midY), qRgb(255, 255, 255)) << "the frame is not filled";
}

TEST(WindowClip, GuardSwitchesAndRestoresTheClip)
{
    struct Case
    {
        bool clippedBefore;
        bool clipToFrame;
    };
    // The two cases where the guard asks for the state already in force are included, since it
    // must leave that state unchanged on exit as well.
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false},
                         Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "before " << c.clippedBefore << " guard "
                                        << c.clipToFrame);
        Plot plot;
        RWindow &w = *plot.window;
        QPainter painter(&plot.image);
        // Both branches give the painter an explicit clip. A new painter has none, and its clip
        // rectangle would read as empty.
        if (c.clippedBefore)
            w.setPainterClip(&painter, -1, -1);
        else
            w.resetPainterClip(&painter);
        const QRect device(0, 0, w.layoutWidth, w.layoutHeight);
        {
            // The inner block ends the guard's life, so the expectations after the brace see what
            // its destructor put back.
            RClipGuard guard(&w, &painter, c.clipToFrame);
            EXPECT_EQ(w.clippedToFrame, c.clipToFrame);
            EXPECT_EQ(painter.clipBoundingRect().toRect(),
                      c.clipToFrame ? w.plotRect.normalized() : device);
        }
        EXPECT_EQ(w.clippedToFrame, c.clippedBefore);
        EXPECT_EQ(painter.clipBoundingRect().toRect(),
                  c.clippedBefore ? w.plotRect.normalized() : device);
    }
}

TEST(WindowClip, GuardNarrowsTheFrameClipByAPolygon)
{
    Plot plot;
    RWindow &w = *plot.window;
    QPainter painter(&plot.image);
    w.resetPainterClip(&painter);
    // The polygon reaches beyond the left edge of the frame: the frame wins.
    const QPolygonF band = polygonF({{-5, 2}, {5, 2}, {5, 6}, {-5, 6}});
    {
        RClipGuard guard(&w, &painter, true, &band);
        painter.fillRect(plot.image.rect(), Qt::black);
    }
    // Comes after the guard's block because the guard restores the painter's clip when destroyed,
    // and that needs a painter that is still active.
    painter.end();
    const QRect inked = inkRect(plot.image);
    // The left edge is the frame's, at x = 0, although the band starts at -5; the other three
    // edges are the band's own, at x = 5 and y = 6 and 2. One pixel of tolerance covers how the
    // polygon's edges fall on the pixel grid.
    EXPECT_NEAR(inked.left(), w.plotLeft, 1);
    EXPECT_NEAR(inked.right(), plot.pixel(5, 0).x(), 1);
    EXPECT_NEAR(inked.top(), plot.pixel(0, 6).y(), 1);
    EXPECT_NEAR(inked.bottom(), plot.pixel(0, 2).y(), 1);
    EXPECT_FALSE(w.clippedToFrame);
}

TEST(WindowClip, GuardWithoutPainterOrWindow)
{
    Plot plot;
    RWindow &w = *plot.window;
    // Set directly, as there is no painter to clip; the guard has to save and restore the flag on
    // its own.
    w.clippedToFrame = true;
    {
        RClipGuard guard(&w, nullptr, false);
        EXPECT_FALSE(w.clippedToFrame) << "PostScript groups inside must not clip";
    }
    EXPECT_TRUE(w.clippedToFrame);
    // Nothing is expected of this one beyond being constructed and destroyed without touching the
    // null pointers.
    RClipGuard none(nullptr, nullptr, true);
}

TEST(WindowBackground, NegativeColourDrawsNothing)
{
    // -0.5 is the telling case: converted to int it would be 0, a valid colour index, so the sign
    // has to be tested on the double.
    for (const double colour : {-1.0, -0.5, -2.0}) {
        Plot plot;
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        QPainter painter(&plot.image);
        plot.window->drawWindowBackground(&painter, &ps.writer, colour);
        painter.end();
        EXPECT_EQ(inkRect(plot.image), QRect()) << colour;
        // Not even the group's opening and closing comments are written.
        EXPECT_EQ(ps.body(), QByteArray()) << colour;
    }
}

TEST(WindowBackground, FillsTheAxisRectangleAndWritesItsGroup)
{
    Plot plot;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    QPainter painter(&plot.image);
    plot.window->drawWindowBackground(&painter, &ps.writer, 2);
    painter.end();
    // QRect's right and bottom are inside, so the painted rectangle is the
    // normalised plot rectangle itself.
    expectPaintedExactly(plot.image, plot.window->plotRect.normalized());
    const QRect r = plot.window->plotRect.normalized();
    // The check above tells only white from non-white; this one pins the colour.
    EXPECT_EQ(plot.image.pixel(r.center()), plot.window->palette.color(2).rgb());
    // The path uses the names xmin, xmax, ymin and ymax instead of numbers, so they must be
    // defined in the PostScript before this group runs.
    EXPECT_EQ(ps.body(), "%<WindowBackground>\ngsave\n" +
                             PsCapture::colourLine(plot.window->palette.color(2)) +
                             "np xmin ymin M xmax ymin L\n"
                             "xmax ymax L xmin ymax L xmin ymin L fill\n"
                             "grestore\n%</WindowBackground>\n\n");
}

TEST(WindowArrows, ArrowsOfAtMostFiveHundredthsOfACmAreSkipped)
{
    struct Case
    {
        double scale;
        double magnitude;
        // Magnitude and angle as they appear before the position in the arrow command.
        const char *line; // null: skipped
    };
    const Case cases[] = {
        {1, 0.05, nullptr},      {1, -0.05, nullptr},        {1, 0.0, nullptr},
        {1, 0.0501, "0.0501 30"}, {1, -2, "-2 30"},          {2, 0.025, nullptr},
        {2, 0.026, "0.052 30"},  {0.5, 0.1, nullptr},        {0.5, 0.2, "0.1 30"},
    };
    // The length compared is scale times the absolute magnitude, and exactly 0.05 cm is still
    // skipped: 2 * 0.025 is dropped while 2 * 0.026 is written as 0.052. A negative magnitude
    // counts by its size but keeps its sign in the output, as -2 does.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " magnitude " << c.magnitude);
        Plot plot;
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        const double x = 3, y = 2, angle = 30;
        QPainter painter(&plot.image);
        plot.window->drawArrows(&painter, &ps.writer, &x, &y, 1, &c.magnitude, &angle, c.scale,
                                0, 1, 0);
        painter.end();
        const QByteArray body = ps.body();
        if (c.line) {
            EXPECT_TRUE(body.contains(QByteArray(c.line) + " 300 200 arrow\n"))
                << body.toStdString();
            EXPECT_TRUE(inkRect(plot.image).isValid());
        } else {
            // The newline matters: the group's own comments may name arrows, but a drawn arrow
            // ends its line with this command.
            EXPECT_FALSE(body.contains("arrow\n")) << body.toStdString();
            EXPECT_EQ(inkRect(plot.image), QRect());
        }
    }
}

TEST(WindowArrows, GroupCarriesStyleWidthColourAndCentredArrows)
{
    Plot plot;
    RWindow &w = *plot.window;
    // The second and third arrows show the positions being cut towards zero: 5.555 gives 555,
    // 3.999 gives 399 and -0.0199 gives -1. Magnitudes and angles keep their fractions.
    const double x[] = {5, 5.555, -0.0199};
    const double y[] = {4, 3.999, 7.5};
    const double magnitude[] = {2, 0.5, 1.25};
    const double angle[] = {90, -45.5, 0.125};
    const QByteArray arrows = "dashed_line\nthin_medium_line\n" +
                              PsCapture::colourLine(w.palette.color(3)) +
                              "2 90 500 400 arrow\n0.5 -45.5 555 399 arrow\n"
                              "1.25 0.125 -1 750 arrow\n"
                              "grestore\n%</Arrows>\n\n";
    {
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        // The last three arguments are colour 3, width 2 and style 1. They come out in reverse:
        // dashed_line, thin_medium_line, then the colour.
        w.drawArrows(nullptr, &ps.writer, x, y, 3, magnitude, angle, 1, 3, 2, 1);
        EXPECT_EQ(ps.body(), "%<Arrows>\ngsave\n" + arrows);
    }
    {
        // While clipped to the frame the group repeats the clip path first.
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        w.setPainterClip(nullptr, -1, -1);
        w.drawArrows(nullptr, &ps.writer, x, y, 3, magnitude, angle, 1, 3, 2, 1);
        EXPECT_EQ(ps.body(), "%<Arrows>\ngsave\n%<ClipPath>\n"
                             "np 0 0 M\n1000 0 L\n1000 800 L\n0 800 L\n0 0 L\nclip\n"
                             "%</ClipPath>\n\n" + arrows);
    }
}

TEST(WindowArrows, VerticalArrowIsTwoCmLongCentredAndPointsUp)
{
    Plot plot;
    const double x = 5, y = 4, magnitude = 2, angle = 90;
    QPainter painter(&plot.image);
    plot.window->drawArrows(&painter, nullptr, &x, &y, 1, &magnitude, &angle, 1, 0, 0, 0);
    painter.end();
    const QRect inked = inkRect(plot.image);
    const QPoint centre = plot.pixel(5, 4);
    const double ppc = plot.ppc();
    // The point given is the middle of the arrow, not its tail: with length 2 at y = 4 it reaches
    // from 3 to 5.
    EXPECT_NEAR(inked.height(), 2 * ppc, 2);
    EXPECT_NEAR(inked.center().y(), centre.y(), 1.5);
    EXPECT_NEAR(inked.center().x(), centre.x(), 1.5);
    // The head spans 0.2 cm either side, and only above the centre: below
    // it the arrow is a one-pixel shaft.
    EXPECT_NEAR(inked.width(), 0.4 * ppc, 2.5);
    // Starts two pixels under the centre, clear of the head, and is cut to the image because its
    // height is that of the whole image.
    const QRect below =
        QRect(0, centre.y() + 2, plot.image.width(), plot.image.height()) & plot.image.rect();
    const QRect shaftInk = inkRect(plot.image.copy(below).convertToFormat(QImage::Format_RGB32));
    EXPECT_LE(shaftInk.width(), 2);
    EXPECT_TRUE(inkNear(plot.image, plot.pixel(5 - 0.2, 4 + 0.2), 1)) << "left barb end";
    EXPECT_TRUE(inkNear(plot.image, plot.pixel(5 + 0.2, 4 + 0.2), 1)) << "right barb end";
}

TEST(WindowArrows, LongShaftHeadRunsFromTwentyPercentBeyondTheCentre)
{
    Plot plot;
    // Half length 2 cm, pointing right; the shaft is far longer than the
    // pen, so the head is not enlarged.
    const double x = 4, y = 4, magnitude = 4, angle = 0;
    QPainter painter(&plot.image);
    plot.window->drawArrows(&painter, nullptr, &x, &y, 1, &magnitude, &angle, 1, 0, 0, 0);
    painter.end();
    const QRect inked = inkRect(plot.image);
    const double ppc = plot.ppc();
    // A length of 4 centred on x = 4 runs from 2 to 6.
    EXPECT_NEAR(inked.left(), plot.pixel(2, 4).x(), 1.5);
    EXPECT_NEAR(inked.right(), plot.pixel(6, 4).x(), 1.5);
    EXPECT_NEAR(inked.height(), 0.8 * ppc, 2.5);
    // Barb ends at 0.4 cm beyond the centre, 0.4 cm (0.2 of the half
    // length) to either side.
    EXPECT_TRUE(inkNear(plot.image, plot.pixel(4.4, 4.4), 1));
    EXPECT_TRUE(inkNear(plot.image, plot.pixel(4.4, 3.6), 1));
    // Left of the barb ends only the shaft is drawn.
    const int shaftEnd = plot.pixel(4.4, 4).x() - 3;
    // The strip ends three pixels before the barb ends, so that their ink cannot widen the
    // measured shaft.
    const QRect shaft = inkRect(plot.image.copy(0, 0, shaftEnd, plot.image.height()));
    EXPECT_LE(shaft.height(), 2);
}

TEST(WindowArrows, FarArrowsAreClampedToTheDeviceLimit)
{
    Plot plot;
    // Half the length is 5e5, far less than the distance of 1e7, so the whole arrow lies to the
    // right of and below the image. Limiting its coordinates must not pull a stray line across the
    // picture.
    const double x = 1e7, y = -1e7, magnitude = 1e6, angle = 33;
    QPainter painter(&plot.image);
    plot.window->drawArrows(&painter, nullptr, &x, &y, 1, &magnitude, &angle, 1, 0, 0, 0);
    painter.end();
    EXPECT_EQ(inkRect(plot.image), QRect());
}

TEST(WindowOutline, BackgroundRectOutlinesAxisRectangleOrNominalFrameUnclipped)
{
    struct Case
    {
        bool toFrame;
        double x0, x1, y0, y1; // expected outline, axis units
        QByteArray path;
    };
    // The nominal frame is 1 cm wider on either side and 0.5 cm higher at
    // top and bottom than the axis rectangle.
    const Case cases[] = {
        {false, 0, 10, 0, 8, "np\n0 800 M\n0 -800 R\n1000 0 R\n0 800 R\n-1000 0 R\n"},
        {true, -1, 11, -0.5, 8.5, "np\n-100 850 M\n0 -900 R\n1200 0 R\n0 900 R\n-1200 0 R\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toFrame);
        Plot plot;
        RWindow &w = *plot.window;
        // Widths and offsets in cm. The axis rectangle starts at (1, 1), so the nominal frame from
        // (0, 0.5), 12 by 9, covers -1..11 and -0.5..8.5 in axis units.
        w.setNominalPlacement(12, 0, 9, 0.5);
        w.setPlacement(10, 1, 8, 1, false);
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        QPainter painter(&plot.image);
        // The clip is switched on first so that the outline has to lift it: the nominal frame lies
        // outside the plot rectangle and would be cut away. Both the flag and the painter's clip
        // must be back afterwards.
        w.setPainterClip(&painter, -1, -1);
        w.drawBackgroundRect(&painter, &ps.writer, c.toFrame, 0, 0);
        EXPECT_TRUE(w.clippedToFrame);
        EXPECT_EQ(painter.clipBoundingRect().toRect(), w.plotRect.normalized());
        painter.end();

        const QByteArray body = ps.body();
        EXPECT_FALSE(body.contains("ClipPath")) << "drawn outside the frame clip";
        // After the absolute start at the upper left, the sides are relative moves down, right, up
        // and left, adding up to zero: for the nominal frame -900 and 900, 1200 and -1200.
        EXPECT_TRUE(body.contains(c.path)) << body.toStdString();
        const QRect inked = inkRect(plot.image);
        EXPECT_NEAR(inked.left(), plot.pixel(c.x0, 0).x(), 1);
        EXPECT_NEAR(inked.right(), plot.pixel(c.x1, 0).x(), 1);
        EXPECT_NEAR(inked.top(), plot.pixel(0, c.y1).y(), 1);
        EXPECT_NEAR(inked.bottom(), plot.pixel(0, c.y0).y(), 1);
        EXPECT_EQ(plot.image.pixel(inked.center()), qRgb(255, 255, 255)) << "not filled";
    }
}

TEST(WindowOutline, FrameOutlineFollowsTheFramePolygonUnclipped)
{
    Plot plot;
    RWindow &w = *plot.window;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    QPainter painter(&plot.image);
    w.setPainterClip(&painter, -1, -1);
    // A wide pen shows whether its outer half survives the frame clip.
    w.drawFrameOutline(&painter, &ps.writer, 0, 7);
    EXPECT_TRUE(w.clippedToFrame);
    painter.end();
    const QByteArray body = ps.body();
    EXPECT_FALSE(body.contains("ClipPath"));
    // Unlike the background rectangle, this outline starts at the lower left and runs
    // counter-clockwise, the order of the frame polygon.
    EXPECT_TRUE(body.contains("np\n0 0 M\n1000 0 R\n0 800 R\n-1000 0 R\n0 -800 R\n"
                              "extra_thick_line\nsolid_line\n"))
        << body.toStdString();
    const QRect inked = inkRect(plot.image);
    // A pen centred on the frame edge puts half its width outside. If the clip were still on, the
    // ink would begin at plotLeft itself.
    const int half = w.penWidthPixels(7) / 2;
    EXPECT_NEAR(inked.left(), w.plotLeft - half, 1);
    EXPECT_NEAR(inked.top(), w.plotTop - half, 1);
}

TEST(WindowOutline, LineKeepsItsStyleAndTheFrameClip)
{
    Plot plot;
    RWindow &w = *plot.window;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    // Without a painter this sets just the flag, which is enough for the PostScript group to
    // repeat the clip path.
    w.setPainterClip(nullptr, -1, -1);
    w.drawLine(nullptr, &ps.writer, 1, 2, 4, 6.5, 3, 1, 2);
    const QByteArray body = ps.body();
    EXPECT_TRUE(body.startsWith("%<Polygon>\ngsave\n%<ClipPath>\n")) << body.toStdString();
    // The end point is written relative to the start: (4 - 1, 6.5 - 2) is 300 450 in hundredths.
    // Width 1 and style 2 give thin_line and dotted_line.
    EXPECT_TRUE(body.contains("np\n100 200 M\n300 450 R\nthin_line\ndotted_line\n"))
        << body.toStdString();
    EXPECT_FALSE(body.contains("Fill"));

    QPainter painter(&plot.image);
    w.drawLine(&painter, nullptr, 1, 2, 4, 6.5, 0, 0, 0);
    painter.end();
    const QRect inked = inkRect(plot.image);
    EXPECT_NEAR(inked.left(), plot.pixel(1, 0).x(), 1);
    EXPECT_NEAR(inked.right(), plot.pixel(4, 0).x(), 1);
    EXPECT_NEAR(inked.top(), plot.pixel(0, 6.5).y(), 1);
    EXPECT_NEAR(inked.bottom(), plot.pixel(0, 2).y(), 1);
}

TEST(WindowArrows, ArrowHeadBarbsAreThirtyFivePercentWide)
{
    // A barb runs back 0.5 from the tip and 0.35 * 0.5 = 0.175 to one side. The relative move is
    // taken between truncated points, so mirrored barbs differ by one: 382 - 400 = -18, but 417 -
    // 400 = 17.
    struct Case
    {
        double angle;
        QPointF end1, end2; // barb ends, axis units
        QByteArray barb1, barb2;
    };
    // Length 0.5 cm from the tip (5, 4); one axis unit is one cm. The barb
    // ends fall between hundredths, so truncation shows: 3.825 and 4.175
    // become 382 and 417.
    const Case cases[] = {
        {0, {4.5, 3.825}, {4.5, 4.175}, "np\n500 400 M\n-50 -18 R\n", "np\n500 400 M\n-50 17 R\n"},
        {90, {5.175, 3.5}, {4.825, 3.5}, "np\n500 400 M\n17 -50 R\n", "np\n500 400 M\n-18 -50 R\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        Plot plot;
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        QPainter painter(&plot.image);
        plot.window->drawArrowHead(&painter, &ps.writer, 5, 4, 0.5, c.angle, 0, 0, 0);
        painter.end();
        const QByteArray body = ps.body();
        // The head is two separate lines, each written as a polygon group of its own.
        EXPECT_EQ(body.count("%<Polygon>"), 2);
        EXPECT_TRUE(body.contains(c.barb1)) << body.toStdString();
        EXPECT_TRUE(body.contains(c.barb2)) << body.toStdString();
        EXPECT_TRUE(inkNear(plot.image, plot.pixel(c.end1.x(), c.end1.y()), 1));
        EXPECT_TRUE(inkNear(plot.image, plot.pixel(c.end2.x(), c.end2.y()), 1));
        // Two barbs and no back line: the middle of the back is empty.
        const QPointF back = (c.end1 + c.end2) / 2;
        EXPECT_FALSE(inkNear(plot.image, plot.pixel(back.x(), back.y()), 1));
    }
}

TEST(WindowArrows, HeadGrowsOnShortShaftsUpToTenfold)
{
    struct Case
    {
        int widthIndex;
        int penPixels;
        double magnitude;
        // The shaft goes from tail to tip; the head goes from one barb end over the tip to the
        // other.
        QPolygon shaft, head;
    };
    // Centre (4.0123, 3.0077), angle 30, scale 1 cm per unit, 100 pixels
    // per cm. Worked by hand from c = clamp(50 p^2 / |H - T|^2, 1, 10):
    // c = 1 for the long shaft, 2.02 for the middle one, 10 (clamped from
    // 162) for the short one under the thickest pen, whose barbs are also
    // widened by 0.4 c = 4.
    const Case cases[] = {
        {0, 1, 4, polygon({{328, 1799}, {674, 1599}}),
         polygon({{515, 1644}, {674, 1599}, {555, 1713}})},
        {3, 10, 0.5, polygon({{479, 1711}, {522, 1686}}),
         polygon({{500, 1693}, {522, 1686}, {505, 1702}})},
        {7, 36, 0.2, polygon({{492, 1704}, {509, 1694}}),
         polygon({{497, 1692}, {509, 1694}, {505, 1706}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widthIndex);
        // New for every case, so the recorded shapes start empty, and declared before the window
        // that is built on it.
        RecordingDevice device;
        RWindow w(nullptr, 0.0, 10.0, 10.0, 1.0, 0.0, 8.0, 8.0, 1.0,
                  static_cast<QPaintDevice *>(&device));
        ASSERT_DOUBLE_EQ(w.xPixelsPerCm, 100);
        // The expected heads depend on the pen width in pixels, so a changed width table fails
        // here with a clear cause and not as a wrong polygon.
        ASSERT_EQ(w.penWidthPixels(c.widthIndex), c.penPixels);
        const double x = 4.0123, y = 3.0077, angle = 30;
        QPainter painter(&device);
        w.drawArrows(&painter, nullptr, &x, &y, 1, &c.magnitude, &angle, 1, 0, c.widthIndex, 0);
        painter.end();
        // Ends the test when a shape is missing, so the two lookups below stay within the list.
        ASSERT_EQ(device.engine.shapes.size(), 2);
        EXPECT_EQ(device.engine.shapes[0], c.shaft);
        // For the long shaft the centre is pixel (501.23, 1699.23) and the half length (173.2,
        // -100). A fifth of it beyond the centre is (535.87, 1679.23); a fifth to either side,
        // (20, 34.64), gives (515.87, 1644.59) and (555.87, 1713.87), cut to whole pixels.
        EXPECT_EQ(device.engine.shapes[1], c.head);
    }
}

} // namespace

} // namespace windowbackground_test
