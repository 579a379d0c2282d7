/*
 * Exercises pixmap snapshots and the save, hit-test, drag, restore, bounding and move operations
 * of a graphics object on a 400 x 300 raster device. Saving an area fills two lists: outlines,
 * which hitTest searches, and pixel pieces, which dragImage joins and restoreBackground paints
 * back. The tests read and write those lists, the bounding rectangle and the restored flag
 * directly, so one operation can be checked without running the others. Expected pixels come from
 * a gradient whose colour encodes position, so a copy shifted by one pixel shows up as a mismatch.
 */
#include "rgobject.h"
#include "rpixmapsnapshot.h"
#include "rprojector.h"
#include "rwindow.h"

#include "testgobject.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rgobject_test {

namespace {

// Marks a point that setBoundingRectFromPoints must leave out of the extent.
constexpr int Missing = int(0x80000002);

// A window of 0..100 x 0..50 on a 400 x 300 image, 8 x 4 cm at (1, 1) cm.
std::unique_ptr<RWindow> linearWindow(QImage *image)
{
    return std::make_unique<RWindow>(nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                                     static_cast<QPaintDevice *>(image));
}

// Red holds x and green holds y, both modulo 256, so a pixel tells where it came from; past 255
// the colours repeat, for example x = 300 looks like x = 44. Full alpha keeps copied pixels
// distinct from transparent gaps.
QPixmap gradientPixmap(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x % 256, y % 256, 128, 255));
    return QPixmap::fromImage(img);
}

// device must stay declared before window: members are built in that order and destroyed in
// reverse, so the image exists when its address is taken and outlasts the window.
class GObjectBase : public ::testing::Test
{
protected:
    QImage device{400, 300, QImage::Format_ARGB32};
    std::unique_ptr<RWindow> window = linearWindow(&device);
};

} // namespace

// A negative extent runs left or up from the given corner, which is itself excluded: x = 20 with
// width -8 covers columns 12 to 19. Clipping comes after that, so x = 4 with width -8 covers -4 to
// 3 and keeps 0 to 3.
TEST(PixmapSnapshot, NegativeSizesCountFromTheOtherCorner)
{
    const QPixmap source = gradientPixmap(50, 40);
    const QImage pixels = source.toImage();
    const struct
    {
        QRect asked;
        QRect copied; // null: nothing copied
    } cases[] = {
        {QRect(20, 10, -8, 6), QRect(12, 10, 8, 6)},
        {QRect(20, 10, 8, -6), QRect(20, 4, 8, 6)},
        {QRect(20, 10, -8, -6), QRect(12, 4, 8, 6)},
        {QRect(4, 10, -8, 6), QRect(0, 10, 4, 6)},   // clipped at the left edge
        {QRect(20, 45, 8, -10), QRect(20, 35, 8, 5)}, // starts below the source
        {QRect(20, 10, 0, 6), QRect()},
        {QRect(20, 10, 8, 0), QRect()},
        {QRect(-3, 10, -8, 6), QRect()}, // wholly left of the source
    };
    for (const auto &c : cases) {
        // Both constructors, from a QRect and from four integers, must treat the same request
        // alike.
        for (const RPixmapSnapshot &s :
             {RPixmapSnapshot(source, c.asked),
              RPixmapSnapshot(source, c.asked.x(), c.asked.y(), c.asked.width(),
                              c.asked.height())}) {
            if (c.copied.isNull()) {
                EXPECT_TRUE(s.isNull()) << c.asked.x() << "," << c.asked.width();
                continue;
            }
            // Fatal, because the pixel reads below need a real pixmap.
            ASSERT_FALSE(s.isNull()) << c.asked.x() << "," << c.asked.width();
            EXPECT_EQ(s.rect(), c.copied);
            EXPECT_EQ(s.pixmap().toImage().pixel(0, 0),
                      pixels.pixel(c.copied.topLeft()));
            // QRect::bottomRight() is the last pixel inside, so it pairs with width - 1 and height
            // - 1: for the first case, source pixel (19, 15) against copy pixel (7, 5).
            EXPECT_EQ(s.pixmap().toImage().pixel(c.copied.width() - 1, c.copied.height() - 1),
                      pixels.pixel(c.copied.bottomRight()));
        }
    }
}

TEST(PixmapSnapshot, CopiesTheSourcePartInsideAndPaintsItBackInPlace)
{
    const QPixmap source = gradientPixmap(50, 40);
    const RPixmapSnapshot inside(source, QRect(10, 5, 8, 6));
    EXPECT_EQ(inside.rect(), QRect(10, 5, 8, 6));
    EXPECT_EQ(inside.pixmap().toImage().pixel(0, 0), source.toImage().pixel(10, 5));

    // Clipped to the source: the origin moves to the first copied pixel.
    const RPixmapSnapshot overlapping(source, -5, 30, 20, 20);
    // Columns -5 to 14 and rows 30 to 49 were asked for; the 50 x 40 source has columns 0 to 14
    // and rows 30 to 39 of them.
    EXPECT_EQ(overlapping.rect(), QRect(0, 30, 15, 10));

    const RPixmapSnapshot outside(source, QRect(60, 0, 10, 10));
    EXPECT_TRUE(outside.isNull());

    QImage target(50, 40, QImage::Format_ARGB32);
    target.fill(Qt::black);
    {
        // The scope ends the painter before the target's pixels are read.
        QPainter p(&target);
        inside.restore(&p);
        outside.restore(&p); // skipped, paints nothing
    }
    EXPECT_EQ(target.pixel(10, 5), source.toImage().pixel(10, 5));
    // Last pixel of the piece, 10 + 8 - 1 and 5 + 6 - 1; the next column must still be black.
    EXPECT_EQ(target.pixel(17, 10), source.toImage().pixel(17, 10));
    EXPECT_EQ(target.pixel(18, 10), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(49, 0), qRgb(0, 0, 0));
}

TEST_F(GObjectBase, SaveAreaClipsToTheWindowGrownByTwoPixels)
{
    const QPixmap source = gradientPixmap(400, 300);
    struct Case {
        const char *what;
        bool clip;
        QRect outline;
        int outlines;
        int pieces;
        QRect pieceRect; // null: do not check
    };
    const Case cases[] = {
        // The closed polygon of a rectangle runs along its outer edge, one
        // pixel beyond its last column and row.
        {"inside", true, QRect(10, 10, 20, 10), 1, 1, QRect(7, 7, 27, 17)},
        {"clipped, wholly outside", true, QRect(500, 10, 20, 10), 0, 0, QRect()},
        {"clipped, across the edge", true, QRect(399, 10, 20, 10), 1, 1, QRect(396, 7, 4, 17)},
        // Without clip the outline is kept; its piece lies outside the
        // source and stays null.
        {"unclipped, wholly outside", false, QRect(500, 10, 20, 10), 1, 1, QRect()},
        {"clipped, partly outside", true, QRect(-30, -30, 40, 40), 1, 1, QRect(0, 0, 14, 14)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestGObject o(window.get(), 0, 0, 1, 1, false, c.clip);
        QPixmap src = source;
        o.saveRectArea(&src, c.outline, 3, true, false);
        ASSERT_EQ(o.savedOutlines.size(), c.outlines);
        ASSERT_EQ(o.savedPieces.size(), c.pieces);
        if (!c.pieceRect.isNull()) {
            EXPECT_EQ(o.savedPieces.first().rect(), c.pieceRect);
        }
        if (c.clip && c.outlines) {
            // Allows outline points from -2 to 402 and -2 to 302: the window grown by two pixels,
            // plus the one pixel by which a closed outline passes its last column and row.
            EXPECT_TRUE(QRect(-2, -2, 405, 305).contains(o.savedOutlines.first().boundingRect()));
        }
    }
    // "Clipped, wholly outside" saves nothing, so it cannot be hit; a
    // clipped outline is hit only where it stays near the window.
    TestGObject o(window.get(), 0, 0, 1, 1, false, true);
    QPixmap src = source;
    o.saveRectArea(&src, QRect(500, 10, 20, 10), 0, true, false);
    EXPECT_EQ(o.hitTest(505, 15), -1);
    // The call before stored no outline, so this one gets index 0 even without a reset. Its left
    // edge is cut from -30 to about -2, which is why x = -1 hits and x = -10 misses.
    o.saveRectArea(&src, QRect(-30, 100, 60, 20), 0, true, false);
    EXPECT_EQ(o.hitTest(5, 110), 0);
    EXPECT_EQ(o.hitTest(-1, 110), 0);
    EXPECT_EQ(o.hitTest(-10, 110), -1);
}

// The fourth argument chooses whether an outline is stored along with the piece, the fifth whether
// earlier outlines and pieces are dropped first. Without an outline the two lists differ in
// length, so an index into one need not fit the other.
TEST_F(GObjectBase, SaveAreaAppendsOrResetsAndCanLeaveTheOutlineOut)
{
    QPixmap src = gradientPixmap(400, 300);
    TestGObject o(window.get(), 0, 0, 1, 1);
    o.saveRectArea(&src, QRect(0, 0, 5, 5), 0, true, false);
    o.saveRectArea(&src, QRect(20, 0, 5, 5), 0, false, false);
    EXPECT_EQ(o.savedOutlines.size(), 1);
    EXPECT_EQ(o.savedPieces.size(), 2);
    o.saveRectArea(&src, QRect(40, 0, 5, 5), 0, true, true);
    EXPECT_EQ(o.savedOutlines.size(), 1);
    ASSERT_EQ(o.savedPieces.size(), 1);
    EXPECT_EQ(o.savedPieces.first().x(), 40);
}

TEST_F(GObjectBase, SaveLineAreaUsesABandAroundTheLine)
{
    QPixmap src = gradientPixmap(400, 300);
    TestGObject o(window.get(), 0, 0, 1, 1);
    // A single point has no segment to build a band around, so neither list grows.
    o.saveLineArea(&src, QPolygon({QPoint(50, 100)}), 0, true, false);
    EXPECT_TRUE(o.savedOutlines.isEmpty());
    EXPECT_TRUE(o.savedPieces.isEmpty());

    o.saveLineArea(&src, QPolygon({QPoint(50, 100), QPoint(150, 100), QPoint(150, 200)}), 1,
                   true, false);
    ASSERT_EQ(o.savedOutlines.size(), 1);
    EXPECT_EQ(o.savedOutlines.first().size(), 7); // 2n + 1
    // 6 pixels either side of each segment.
    EXPECT_EQ(o.hitTest(100, 104), 0);
    // The horizontal segment at y = 100 has a band from 94 to 106, the vertical one at x = 150 a
    // band from 144 to 156.
    EXPECT_EQ(o.hitTest(100, 96), 0);
    EXPECT_EQ(o.hitTest(100, 110), -1);
    EXPECT_EQ(o.hitTest(154, 150), 0);
    EXPECT_EQ(o.hitTest(160, 150), -1);
    ASSERT_EQ(o.savedPieces.size(), 1);
    // Tests containment, not equality, so the margin may make the piece larger than the band.
    EXPECT_TRUE(o.savedPieces.first().rect().contains(QRect(50, 94, 106, 106)));
}

// Searching from the end makes a later outline win where two overlap: (30, 30) lies in the first
// two and gives 1. A miss gives -1.
TEST_F(GObjectBase, HitTestPrefersTheLastOutline)
{
    TestGObject o(window.get(), 0, 0, 1, 1);
    o.savedOutlines = {QPolygon(QRect(0, 0, 50, 50), true), QPolygon(QRect(25, 25, 50, 50), true),
                       QPolygon(QRect(100, 100, 5, 5), true)};
    struct Case {
        QPoint at;
        int part;
    };
    const Case cases[] = {{{10, 10}, 0}, {{30, 30}, 1}, {{60, 60}, 1}, {{102, 102}, 2},
                          {{90, 10}, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(o.hitTest(c.at.x(), c.at.y()), c.part) << c.at.x() << "," << c.at.y();
}

TEST_F(GObjectBase, DragImageJoinsThePiecesAtTheirPlaces)
{
    TestGObject o(window.get(), 0, 0, 1, 1);
    // Starts off zero to show that dragImage writes the origin even when there are no pieces.
    QPoint origin(7, 7);
    EXPECT_TRUE(o.dragImage(&origin).isNull());
    EXPECT_EQ(origin, QPoint(0, 0));

    const QPixmap source = gradientPixmap(400, 300);
    o.savedPieces.append(RPixmapSnapshot(source, QRect(30, 40, 10, 5)));
    QPixmap one = o.dragImage(&origin);
    EXPECT_EQ(origin, QPoint(30, 40));
    EXPECT_EQ(one.size(), QSize(10, 5));
    EXPECT_EQ(one.toImage().pixel(0, 0), source.toImage().pixel(30, 40));

    o.savedPieces.append(RPixmapSnapshot(source, QRect(60, 20, 5, 5)));
    // The null piece must not stretch the joined image. The other two span x 30 to 64 and y 20 to
    // 44, giving 35 x 25 at (30, 20), with the first piece at (0, 20) and the second at (30, 0).
    o.savedPieces.append(RPixmapSnapshot(source, QRect(900, 900, 5, 5))); // null piece
    const QImage joined = o.dragImage(&origin).toImage();
    EXPECT_EQ(origin, QPoint(30, 20));
    ASSERT_EQ(joined.size(), QSize(35, 25));
    EXPECT_EQ(joined.pixel(0, 20), source.toImage().pixel(30, 40));
    EXPECT_EQ(joined.pixel(30, 0), source.toImage().pixel(60, 20));
    EXPECT_EQ(qAlpha(joined.pixel(0, 0)), 0); // between the pieces
}

TEST_F(GObjectBase, RestoreBackgroundDrawsAPreviewOnlyWhenNothingIsSaved)
{
    TestGObject o(window.get(), 10, 40, 12, 8);
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        o.restoreBackground(&p, nullptr, window.get()); // no scratch: nothing to save
    }
    EXPECT_TRUE(o.restored);
    EXPECT_EQ(o.drawCount, 0);
    EXPECT_EQ(canvas.pixel(o.deviceRect().center()), qRgb(255, 255, 255));

    QPixmap scratch(400, 300);
    {
        QPainter p(&canvas);
        // restored is already true from the call without a scratch, yet the preview is still
        // drawn: the empty piece list decides, not the flag.
        o.restoreBackground(&p, &scratch, window.get());
        o.restoreBackground(&p, &scratch, window.get()); // pieces saved: no second preview
    }
    EXPECT_EQ(o.drawCount, 1);
    EXPECT_EQ(o.savedPieces.size(), 1);
    EXPECT_EQ(canvas.pixel(o.deviceRect().center()), qRgb(255, 0, 0));
    // The piece carries the margin of transparent scratch around the object.
    EXPECT_EQ(canvas.pixel(o.deviceRect().topLeft() - QPoint(2, 2)), qRgb(255, 255, 255));

    o.resetSavedArea();
    EXPECT_FALSE(o.restored);
    EXPECT_TRUE(o.savedPieces.isEmpty());
    EXPECT_TRUE(o.boundingRect.isNull());
}

TEST_F(GObjectBase, BeginPreviewResetsAndClearsTheScratch)
{
    TestGObject o(window.get(), 0, 0, 1, 1);
    o.savedOutlines.append(QPolygon(QRect(0, 0, 4, 4)));
    o.boundingRect = QRect(1, 1, 3, 3);
    o.restored = true;
    QPixmap scratch(20, 20);
    scratch.fill(Qt::blue);
    // The caller owns the returned painter and must delete it before using the scratch, since
    // painting on the pixmap lasts until then.
    QPainter *p = o.beginPreview(&scratch);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->testRenderHint(QPainter::Antialiasing));
    delete p;
    EXPECT_TRUE(o.savedOutlines.isEmpty());
    EXPECT_TRUE(o.boundingRect.isNull());
    EXPECT_FALSE(o.restored);
    EXPECT_EQ(qAlpha(scratch.toImage().pixel(5, 5)), 0);
}

// The margin is cut to a whole number, so 3.9 acts as 3. A result that would be empty becomes a 1
// x 1 rectangle at the origin, except that uniting with an empty rectangle leaves the old one as
// it was, margin ignored.
TEST_F(GObjectBase, BoundingRectangleRules)
{
    struct Case {
        const char *what;
        QRect start;
        QRect r;
        double margin;
        bool unite;
        bool clip;
        QRect expected;
    };
    const Case cases[] = {
        {"null, no margin", QRect(), QRect(), 0, false, false, QRect(0, 0, 1, 1)},
        {"null, margin 3 gives a 6 square", QRect(), QRect(), 3.9, false, false,
         QRect(-3, -3, 6, 6)},
        {"replace", QRect(5, 5, 5, 5), QRect(20, 20, 4, 4), 1, false, false,
         QRect(19, 19, 6, 6)},
        {"unite", QRect(5, 5, 5, 5), QRect(20, 20, 4, 4), 1, true, false,
         QRect(5, 5, 20, 20)},
        {"unite with an empty rectangle keeps", QRect(5, 5, 5, 5), QRect(), 2, true, false,
         QRect(5, 5, 5, 5)},
        {"unite into nothing replaces", QRect(), QRect(20, 20, 4, 4), 0, true, false,
         QRect(20, 20, 4, 4)},
        {"clip to the device", QRect(), QRect(390, 290, 40, 40), 0, false, true,
         QRect(390, 290, 10, 10)},
        {"clipped away", QRect(), QRect(500, 500, 4, 4), 0, false, true, QRect(0, 0, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestGObject o(window.get(), 0, 0, 1, 1, false, c.clip);
        o.boundingRect = c.start;
        o.updateBoundingRect(c.r, c.margin, c.unite);
        EXPECT_EQ(o.boundingRect, c.expected);
    }

    TestGObject o(window.get(), 0, 0, 1, 1, false, true);
    o.setBoundingRect(QPolygon({QPoint(-20, 10), QPoint(30, 40), QPoint(10, 60)}), 0, false);
    // Polygon extents count both end pixels: x is clipped to 0 to 30, giving 31, and y from 10 to
    // 60 gives 51.
    EXPECT_EQ(o.boundingRect, QRect(0, 10, 31, 51));
}

TEST_F(GObjectBase, BoundingRectangleFromPointsSkipsMissingValues)
{
    TestGObject o(window.get(), 0, 0, 1, 1);
    const int xs[] = {10, Missing, 40, 25};
    const int ys[] = {20, Missing, 30, 25};
    o.setBoundingRectFromPoints(xs, ys, 4, 0, false);
    // Here the size is the plain difference, 40 - 10 and 30 - 20, without the extra pixel the
    // polygon version counts. A single point would then have size 0 and is raised to 1 x 1.
    EXPECT_EQ(o.boundingRect, QRect(10, 20, 30, 10));

    const int one[] = {7};
    o.setBoundingRectFromPoints(one, one, 1, 0, false);
    EXPECT_EQ(o.boundingRect, QRect(7, 7, 1, 1));

    const int none[] = {Missing, Missing};
    o.setBoundingRectFromPoints(none, none, 2, 0, false);
    EXPECT_EQ(o.boundingRect, QRect(0, 0, 1, 1));
    o.setBoundingRectFromPoints(none, none, 2, 0, true); // uniting nothing keeps it
    EXPECT_EQ(o.boundingRect, QRect(0, 0, 1, 1));
}

// A refused move returns false and leaves the caller's coordinates untouched, hence the exact
// comparison of doubles.
TEST_F(GObjectBase, MoveAnchorByRefusesZeroOffsetsAndFixedObjects)
{
    struct Case {
        int dx, dy;
        bool movable;
    };
    for (const Case &c : {Case{0, 0, true}, Case{5, 0, false}, Case{0, -5, false}}) {
        TestGObject o(window.get(), 30, 20, 1, 1, false, false, c.movable);
        double x = 30, y = 20;
        EXPECT_FALSE(o.moveAnchorBy(c.dx, c.dy, &x, &y));
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 20);
    }
}

TEST_F(GObjectBase, MoveAnchorByMovesInAxisUnits)
{
    TestGObject o(window.get(), 30, 20, 1, 1);
    double x = 30, y = 20;
    ASSERT_TRUE(o.moveAnchorBy(16, 8, &x, &y));
    // The pixel offset is divided by the pixels per axis unit; y is subtracted because device rows
    // grow downwards.
    EXPECT_NEAR(x, 30 + 16 / window->xPixelsPerUnit, 1e-9);
    EXPECT_NEAR(y, 20 + 8 / window->yPixelsPerUnit, 1e-9);
    EXPECT_LT(y, 20); // down the screen is down the axis
    // Back to the same pixel.
    EXPECT_EQ(window->toPixelX(x), window->toPixelX(30) + 16);

    QImage image(400, 300, QImage::Format_ARGB32);
    RWindow logWindow(nullptr, 1.0, 1000.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                      static_cast<QPaintDevice *>(&image));
    logWindow.setAxisRanges(1.0, 1000.0, 0.0, 50.0, RProjector::Logarithmic, RProjector::Linear);
    ASSERT_EQ(logWindow.projector->axisType(0), RProjector::Logarithmic);
    TestGObject lo(&logWindow, 10, 20, 1, 1);
    x = 10;
    y = 20;
    // Offsets are whole pixels, so a decade is rounded and x lands near 100, not exactly on it.
    // The check below therefore uses the rounded count.
    const int decade = int(std::lround(logWindow.xPixelsPerUnit));
    ASSERT_TRUE(lo.moveAnchorBy(decade, 0, &x, &y));
    // On a logarithmic axis the offset is added to log10(x), which starts at 1 for x = 10, and the
    // pixels per unit are pixels per decade.
    EXPECT_NEAR(std::log10(x), 1 + decade / logWindow.xPixelsPerUnit, 1e-9);
    EXPECT_NEAR(y, 20, 1e-12);
}

} // namespace rgobject_test
