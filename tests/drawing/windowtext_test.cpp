// Window texts and the window stamp: the PostScript lines they write and
// what they paint on a fixed-size image in the pinned font.
#include "rclipguard.h"
#include "rpostscriptwriter.h"
#include "rtextbox.h"
#include "rtextfont.h"
#include "rwindow.h"

#include "postscriptcheck.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace windowtext_test {

namespace {

using pscheck::PsCapture;

// The font object is shared by the whole process, so every Plot pins family and scale again; a
// scale factor left by an earlier test would otherwise change measured widths and written sizes.
void pinFont()
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RTextFont::instance().setScaleFactor(1);
}

// Ranges 0..10 and 0..8 on a 10 x 8 cm axis rectangle: one axis unit is
// one cm and 100 PostScript units. Labels have a fixed 12 points.
struct Plot
{
    explicit Plot(QSize size = QSize(640, 480))
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        pinFont();
        // One image pixel per logical pixel, so that the window's pixel coordinates can be
        // compared directly with positions found in the image.
        image.setDevicePixelRatio(1);
        // A new QImage holds uninitialised memory. The fill must come before any drawing, because
        // inkRect takes every pixel that is not pure white for ink.
        image.fill(Qt::white);
        window = std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 1.0, 0.0, 8.0, 8.0, 1.0,
                                           static_cast<QPaintDevice *>(&image));
        // This is the automatic size that a text size of 0 stands for in the tests below: 12
        // points for texts, 0.6 x 12 = 7.2 points for the stamp.
        window->setFixedFontSize(12);
    }
    QColor colour(int i) const { return window->palette.color(i); }

    // Declared before the window, which is given a pointer to it: members are built in this order
    // and destroyed in reverse, so the image outlives the window.
    QImage image;
    std::unique_ptr<RWindow> window;
};

// Smallest rectangle around all pixels that are not pure white, including faint antialiased ones.
// Its right and bottom are the last inked column and row, not one past them.
QRect inkRect(const QImage &image)
{
    // Starts as a null rectangle, which uniting with a pixel simply replaces. A blank image
    // therefore returns QRect(), which is not valid; the tests use that to tell whether anything
    // was drawn.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Pixels of a black-on-white drawing that are clearly neither: the blends
// that antialiasing leaves along edges.
int blendedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            // Adds the truth value, so greys from 33 to 222 count as one each. Almost black and
            // almost white pixels are left out.
            n += grey > 32 && grey < 223;
        }
    return n;
}

// Passes no painter, so each call only writes PostScript. Every case compares the whole captured
// output, which also fixes the order of the lines: alignment and font, fill, frame, text colour,
// then the text with its angle and position.
TEST(WindowText, PostScriptLines)
{
    struct Case
    {
        const char *name;
        QString text;
        double x, y, angle, size;
        int alignment;
        double textColor, fillColor, frameColor;
        int frameWidth;
        QByteArray expected; // %T %F %R: colour lines of text, fill and frame
    };
    // The two characters beyond ASCII, a umlaut and the degree sign, must come out as ~"a and the
    // octal escape \312, while the markup around them passes through unchanged.
    const QString marked = QStringLiteral("T ~^2 ") + QChar(0x00E4) + QChar(0x00B0) +
                           QStringLiteral(" ~%");
    // Positions are cut towards zero: 2.3456 gives 234 and -0.0155 gives -1, not -2. A fill colour
    // of -1 means none, but -0.99 already fills. A frame needs a colour above -1 and below the
    // colour count, and a width that is not -1. Angles keep nine significant digits, as 33.3333333
    // shows.
    const Case cases[] = {
        {"plain, escaped, truncated anchor", marked, 2.3456, -0.0155, 0, 10, 5, 0, -1, -1, -1,
         "/lorg 5 def   10.0 SetMyFont\n/fill? false def\n/stroke? false def\n%T"
         "(T ~^2 ~\"a\\312 ~%)\n0 234 -1 rotatedText\n"},
        {"filled and framed, automatic size", QStringLiteral("Label"), 5, 4, 12.5, 0, 0, 1, 15,
         4, 2,
         "/lorg 0 def   12.0 SetMyFont\n%F/fill? true def currentrgbcolor setTextFillColor\n"
         "%R/stroke? true def currentrgbcolor setTextFrameColor\nthin_medium_line\n%T"
         "(Label)\n12.5 500 400 rotatedText\n"},
        {"frame colour at the colour count", QStringLiteral("x"), -1.2389, 8.0001, -90, 7.25, 3,
         0, -1, RColorPalette::DefaultColorCount, 1,
         "/lorg 3 def    7.2 SetMyFont\n/fill? false def\n/stroke? false def\n%T"
         "(x)\n-90 -123 800 rotatedText\n"},
        {"frame width -1", QStringLiteral("x"), 0, 0, 1e-7, 8, 8, 0, -1, 0, -1,
         "/lorg 8 def    8.0 SetMyFont\n/fill? false def\n/stroke? false def\n%T"
         "(x)\n1e-07 0 0 rotatedText\n"},
        {"frame colour -1, fill just above", QStringLiteral("x"), 0, 0, 33.3333333, 8, 8, 0,
         -0.99, -1, 0,
         "/lorg 8 def    8.0 SetMyFont\n%F/fill? true def currentrgbcolor setTextFillColor\n"
         "/stroke? false def\n%T(x)\n33.3333333 0 0 rotatedText\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window and capture for each case, so the body holds the lines of one call only.
        Plot plot;
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        plot.window->drawText(nullptr, &ps.writer, c.text, c.x, c.y, c.angle, c.size,
                              c.alignment, c.textColor, c.fillColor, c.frameColor,
                              c.frameWidth, 1);
        // The colour lines come from the window's own palette, so the table does not depend on its
        // values. Where a case has no %F or %R, that replacement changes nothing.
        QByteArray expected = c.expected;
        expected.replace("%T", PsCapture::colourLine(plot.window->palette.colorAt(c.textColor)));
        expected.replace("%F", PsCapture::colourLine(plot.window->palette.colorAt(c.fillColor)));
        expected.replace("%R", PsCapture::colourLine(plot.window->palette.colorAt(c.frameColor)));
        EXPECT_EQ(ps.body(), expected);
    }
}

TEST(WindowText, PostScriptSizeTakesTheFontButNotTheBoxScale)
{
    Plot plot;
    // The two factors differ, so the result tells which was applied: 10 x 1.5 = 15 points, whereas
    // using the box scale too would give 30.
    plot.window->setFontScaleFactor(1.5);
    plot.window->setBoxScaleFactor(2);
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    plot.window->drawText(nullptr, &ps.writer, QStringLiteral("a"), 1, 1, 0, 10, 5, 0, -1, -1,
                          -1, 0);
    // Size 0 is the window's automatic size, which already holds the
    // font scale factor.
    plot.window->drawText(nullptr, &ps.writer, QStringLiteral("b"), 1, 1, 0, 0, 5, 0, -1, -1,
                          -1, 0);
    const QByteArray body = ps.body();
    EXPECT_TRUE(body.startsWith("/lorg 5 def   15.0 SetMyFont\n")) << body.toStdString();
    // The automatic size is 12 x 1.5 = 18 points. Applying the font factor a second time would
    // give 27.
    EXPECT_TRUE(body.contains("/lorg 5 def   18.0 SetMyFont\n")) << body.toStdString();
}

TEST(WindowText, EmptyTextDrawsAndWritesNothing)
{
    Plot plot;
    PsCapture ps;
    ASSERT_TRUE(ps.opened);
    // The known dirty rectangle here and the box width of 42 are markers: an empty text must leave
    // both as they are. The call also asks for a fill and a frame, so a box drawn around nothing
    // would show up as ink.
    plot.window->addDirtyRect(QRect(10, 10, 5, 5), 0, false);
    RTextBox box;
    box.width = 42;
    QPainter painter(&plot.image);
    plot.window->drawText(&painter, &ps.writer, QString(), 5, 4, 0, 12, 0, 0, 2, 0, 3, 0, &box);
    painter.end();
    EXPECT_EQ(ps.body(), QByteArray());
    EXPECT_EQ(inkRect(plot.image), QRect());
    EXPECT_EQ(plot.window->dirtyRect, QRect(10, 10, 5, 5));
    EXPECT_EQ(box.width, 42);
}

TEST(WindowText, FillTextAndFrameAreDrawnInsideTheDirtyRectangle)
{
    Plot plot(QSize(1280, 960));
    RWindow &w = *plot.window;
    // Starts with an empty dirty rectangle, since the edges compared at the end must come from the
    // text alone.
    w.addDirtyRect(QRect(), 0, false);
    RTextBox box;
    QPainter painter(&plot.image);
    w.drawText(&painter, nullptr, QStringLiteral("Hello ~^2"), 5, 4, 0, 14, 0, 0, 2, 4, 0, 0,
               &box);
    // The caller's painter must come back without any shift or rotation used to place the text, or
    // later drawing would land elsewhere.
    EXPECT_TRUE(painter.transform().isIdentity());
    painter.end();

    ASSERT_EQ(box.outline.size(), 5) << "the caller's box receives the layout";
    EXPECT_DOUBLE_EQ(box.fx, -0.5);
    const QRect inked = inkRect(plot.image);
    ASSERT_TRUE(inked.isValid());
    // Centred on the anchor.
    const QPoint anchor(w.toPixelX(5), w.toPixelY(4));
    EXPECT_NEAR(inked.center().x(), anchor.x(), 2);
    EXPECT_NEAR(inked.center().y(), anchor.y(), 2);
    // The filled box is the fill colour inside, the frame colour on its
    // edge, and the text's black ink lies in between.
    EXPECT_EQ(plot.image.pixel(inked.left() + 2, inked.top() + 2), plot.colour(2).rgb());
    EXPECT_EQ(plot.image.pixel(inked.left(), inked.center().y()), plot.colour(4).rgb());
    int black = 0;
    for (int y = inked.top(); y <= inked.bottom(); ++y)
        for (int x = inked.left(); x <= inked.right(); ++x)
            black += plot.image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 20);

    const int margin = int(0.1 * w.xPixelsPerCm);
    EXPECT_TRUE(w.dirtyRect.contains(inked)) << "the dirty rectangle covers the text";
    // The edges below are compared to within one pixel, so a margin of only a pixel or two could
    // hardly be told from no margin.
    ASSERT_GE(margin, 4);
    EXPECT_NEAR(w.dirtyRect.left(), inked.left() - margin, 1);
    EXPECT_NEAR(w.dirtyRect.top(), inked.top() - margin, 1);
    EXPECT_NEAR(w.dirtyRect.right(), inked.right() + margin, 1);
}

// On the screen both factors count, unlike in PostScript: 1.5 x 2 makes the text three times as
// wide.
TEST(WindowText, ScreenTextGrowsWithFontAndBoxScale)
{
    struct Case
    {
        double fontScale, boxScale, widthRatio;
    };
    int baseWidth = 0;
    for (const Case c : {Case{1, 1, 1}, Case{1, 2, 2}, Case{1.5, 1, 1.5}, Case{1.5, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.fontScale << " " << c.boxScale);
        Plot plot(QSize(1280, 960));
        plot.window->setFontScaleFactor(c.fontScale);
        plot.window->setBoxScaleFactor(c.boxScale);
        QPainter painter(&plot.image);
        plot.window->drawText(&painter, nullptr, QStringLiteral("Scaled label"), 5, 4, 0, 10, 0,
                              0, -1, -1, -1, 0);
        painter.end();
        const int width = inkRect(plot.image).width();
        // The unscaled case must stay first in the list, because the others divide by its width.
        // With another case first, baseWidth would still be 0 and the assertion below would stop
        // the test.
        if (c.widthRatio == 1)
            baseWidth = width;
        ASSERT_GT(baseWidth, 40);
        // The tolerance is 10 % of the expected ratio, so a ratio of 3 may come out between 2.7
        // and 3.3; glyph widths need not scale exactly.
        EXPECT_NEAR(double(width) / baseWidth, c.widthRatio, 0.1 * c.widthRatio);
    }
}

TEST(WindowText, RotatedTextStandsUp)
{
    Plot plot;
    QPainter painter(&plot.image);
    plot.window->drawText(&painter, nullptr, QStringLiteral("A long label"), 5, 4, 90, 12, 0, 0,
                          -1, -1, -1, 0);
    painter.end();
    const QRect inked = inkRect(plot.image);
    EXPECT_GT(inked.height(), 3 * inked.width());
}

TEST(WindowText, FrameAntialiasingIsOffOnlyBelowOneDegree)
{
    struct Case
    {
        double angle;
        bool painterAntialiased;
        bool blends;
    };
    for (const Case c : {Case{0.5, true, false}, Case{-0.99, true, false}, Case{1.0, true, true},
                         Case{90, true, true}, Case{-5, true, true},
                         Case{1.0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " antialiased "
                                        << c.painterAntialiased);
        Plot plot;
        QPainter painter(&plot.image);
        painter.setRenderHint(QPainter::Antialiasing, c.painterAntialiased);
        // White characters on white leave only the frame to look at.
        plot.window->drawText(&painter, nullptr, QStringLiteral("Frame"), 5, 4, c.angle, 14, 0,
                              15, -1, 0, 0, 0);
        // The hint may change only during the call; the caller finds its own setting again, also
        // in the cases where the frame was drawn without antialiasing.
        EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), c.painterAntialiased);
        painter.end();
        // Without this check, a frame that was never drawn would pass the cases that expect no
        // blends.
        ASSERT_TRUE(inkRect(plot.image).isValid());
        EXPECT_EQ(blendedPixels(plot.image) > 0, c.blends);
    }
}

TEST(WindowText, FarAnchorIsClampedToTheDeviceLimit)
{
    // A device wider than the clamp limit shows where the text ends up.
    Plot plot(QSize(10300, 120));
    RWindow &w = *plot.window;
    // Turns the pixel mapping around to find the x value that lies at pixel 10150, inside the
    // 10300 pixel wide image; y is found the same way for row 60, half the image height.
    const double x = w.rangeX0 + (10150.0 - w.plotLeft) / w.xPixelsPerUnit;
    ASSERT_GT(w.rangeX0 + (x - w.rangeX0) * w.xPixelsPerUnit + w.plotLeft, 10100);
    const double y = w.rangeY0 + (60.0 - w.plotBottom) / w.yPixelsPerUnit;
    QPainter painter(&plot.image);
    // Code 7, right/centre: the text ends at its anchor.
    w.drawText(&painter, nullptr, QStringLiteral("WWW"), x, y, 0, 12, 7, 0, -1, -1, -1, 0);
    painter.end();
    const QRect inked = inkRect(plot.image);
    ASSERT_TRUE(inked.isValid());
    EXPECT_LE(inked.right(), 10001);
    // Together the two bounds put the end of the text between pixels 9981 and 10001. Without
    // clamping it would end near 10150, which the image is wide enough to show.
    EXPECT_GT(inked.right(), 9980);
}

TEST(WindowStamp, PostScriptLinesBySideAndSize)
{
    struct Case
    {
        int ticMode;
        double size;
        // The x position in PostScript units, cut to an integer. With 10 points on the right, 1000
        // + 10.4 gives 1010; on the left, tic mode 2, -10.4 gives -10. Size 0 is written as it is
        // and has no offset, while a negative size selects the automatic 7.2 points: 1007 or -7.
        QByteArray font, position;
    };
    // The offset is the text height, size x 0.295 / 28.35 cm: 0.104 cm for
    // 10 points, 0.0749 cm for the automatic 0.6 x 12 points.
    const Case cases[] = {
        {1, 10, "10", "1010"},  {0, 10, "10", "1010"}, {2, 10, "10", "-10"},
        {1, 0, "0", "1000"},    {2, 0, "0", "0"},      {1, -1, "7.2", "1007"},
        {2, -3, "7.2", "-7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tic mode " << c.ticMode << " size " << c.size);
        Plot plot;
        plot.window->ticMode[1] = c.ticMode;
        PsCapture ps;
        ASSERT_TRUE(ps.opened);
        plot.window->drawWindowStamp(nullptr, &ps.writer, QStringLiteral("Tidescope ~^2"),
                                     c.size, 3);
        // The text is turned by 90 degrees and starts at y = 0, the bottom of the axis rectangle.
        // The closing lines set alignment 0, 12 points and the very thin line, so what follows
        // does not inherit the stamp's settings.
        EXPECT_EQ(ps.body(), "%<WindowStamp>\n/fill? false def /stroke? false def /lorg 5 def\n" +
                                 PsCapture::colourLine(plot.colour(3)) + c.font +
                                 " dfltFont getfont\n(Tidescope ~^2) 90 " + c.position +
                                 " 0 rotatedText\n/lorg 0 def 12 SetMyFont\nvery_thin_line\n"
                                 "%</WindowStamp>\n\n");
    }
}

TEST(WindowStamp, StandsBesideTheFrameEvenWhileClipped)
{
    for (const int ticMode : {1, 2}) {
        SCOPED_TRACE(ticMode);
        Plot plot;
        RWindow &w = *plot.window;
        w.ticMode[1] = ticMode;
        QPainter painter(&plot.image);
        // Clips to the frame first. The stamp lies outside that area, so it can appear only if the
        // clip is lifted while it is drawn, and the two checks after the call require the clip to
        // be back in place.
        w.setPainterClip(&painter, -1, -1);
        w.drawWindowStamp(&painter, nullptr, QStringLiteral("Tidescope"), 10, 0);
        EXPECT_TRUE(w.clippedToFrame);
        EXPECT_EQ(painter.clipBoundingRect().toRect(), w.plotRect.normalized());
        painter.end();
        const QRect inked = inkRect(plot.image);
        ASSERT_TRUE(inked.isValid()) << "the stamp is drawn outside the frame clip";
        EXPECT_GT(inked.height(), 2 * inked.width()) << "vertical";
        if (ticMode == 2)
            EXPECT_LE(inked.right(), w.plotLeft);
        else
            EXPECT_GE(inked.left(), w.plotRight);
        EXPECT_NEAR(inked.bottom(), w.plotBottom, 0.3 * w.xPixelsPerCm)
            << "the stamp starts at the bottom of the axis rectangle";
    }
}

// A picture to look at: marked-up texts, filled and framed boxes at several
// angles, a stamp and arrows. It is written beside the test program.
TEST(WindowText, SamplePicture)
{
    // Nothing here checks how the picture looks; the test fails only if it cannot be saved.
    Plot plot(QSize(1280, 960));
    RWindow &w = *plot.window;
    QPainter painter(&plot.image);
    painter.setRenderHint(QPainter::Antialiasing);
    w.drawWindowBackground(&painter, nullptr, 22);
    w.drawText(&painter, nullptr, QStringLiteral("T ~^2 S~_A ~$abc~# 5~% &#x41;&#66;"), 0.5, 7.2,
               0, 14, 5, 0, -1, -1, -1, 0);
    w.drawText(&painter, nullptr, QStringLiteral("filled, framed"), 5, 5.5, 0, 12, 0, 1, 15, 0, 1,
               0);
    w.drawText(&painter, nullptr, QStringLiteral("half a degree"), 5, 4.5, 0.5, 12, 0, 0, 7, 4, 0,
               0);
    w.drawText(&painter, nullptr, QStringLiteral("dashed 30"), 2.5, 2.5, 30, 12, 0, 2, 15, 0, 1,
               1);
    w.drawText(&painter, nullptr, QStringLiteral("90 deg"), 9, 3, 90, 12, 0, 4, -1, 0, 0, 0);
    w.ticMode[1] = 1;
    w.drawWindowStamp(&painter, nullptr, QStringLiteral("Tidescope"), -1, 0);
    // The four arrays run in parallel, and their common length is the 4 passed to drawArrows; keep
    // them in step when adding an arrow.
    const double x[] = {6, 7, 8, 7};
    const double y[] = {2, 2, 2, 1};
    const double magnitude[] = {1, 1.5, 0.5, 2};
    const double angle[] = {0, 45, 90, 200};
    w.drawArrows(&painter, nullptr, x, y, 4, magnitude, angle, 1, 2, 1, 0);
    painter.end();
    // Beside the test program, where a developer looks for the pictures.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("windowtext_sample.png"));
    // The format follows from the file suffix, and a picture from an earlier run is overwritten.
    // Saving fails where the program's directory is not writable, and the test with it.
    EXPECT_TRUE(plot.image.save(path)) << path.toStdString();
}

} // namespace

} // namespace windowtext_test
