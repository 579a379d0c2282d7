// The rubber band: rectangle outlines with handles and polylines drawn
// straight into a pixmap, and the pixels under them painted back.

#include "rrubberband.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace rubberband_test {

namespace {

// Every pixel differs from its neighbours, so a restore that puts back a
// piece one pixel off shows.
QPixmap patternPixmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The channels step by 7 across, 13 down and 1 either way: (10, 5) gives 70, 65, 15 and its
    // right neighbour 77, 65, 16.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + y) % 256));
    return QPixmap::fromImage(img);
}

class RubberBandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pixmap = patternPixmap(200, 150);
        // Taken before anything is drawn; the restore checks compare against this image.
        original = pixmap.toImage();
        // The painter stays open on the pixmap for the whole test, and every band draws through
        // it.
        painter.begin(&pixmap);
    }
    void TearDown() override
    {
        // The painter has to end before its pixmap goes away.
        if (painter.isActive())
            painter.end();
    }
    // The raster pixmap can be read while the painter stays open on it.
    QImage current() { return pixmap.toImage(); }

    QPixmap pixmap;
    QImage original;
    QPainter painter;
};

// For width 1 the handle radius is 4 / 2 = 2 and the strip 2 x (2 + 2) + 1 = 9; for width 3 it is
// 12 / 2 = 6 and 2 x (6 + 2) + 1 = 17.
TEST_F(RubberBandTest, RectangleStripsGrowWithTheLineWidth)
{
    // Handle radius max(4, 4 x width) / 2, strips 2 x (radius + 2) + 1 thick.
    const struct
    {
        int lineWidth;
        int strip;
    } cases[] = {{1, 9}, {2, 13}, {3, 17}, {4, 21}};
    for (const auto &c : cases) {
        // A new band for each width; leaving the loop body deletes it, which must paint the pixmap
        // back before the next one draws.
        RRubberBand band(&pixmap, &painter);
        band.drawRect(40, 30, 120, 100, RRubberBand::AllHandles, Qt::red, c.lineWidth);
        // How far a strip reaches to either side of its line: 4 pixels for a strip of 9.
        const int m = (c.strip - 1) / 2;
        ASSERT_EQ(band.savedPieces().size(), 4) << c.lineWidth;
        // The pieces come in the order top, bottom, left, right. For width 1 the top one starts at
        // (36, 26) and is 89 wide, so it ends at x = 124, 4 past the right edge.
        EXPECT_EQ(band.savedPieces()[0].rect(), QRect(40 - m, 30 - m, 80 + c.strip, c.strip));
        EXPECT_EQ(band.savedPieces()[1].rect(), QRect(40 - m, 100 - m, 80 + c.strip, c.strip));
        EXPECT_EQ(band.savedPieces()[2].rect(), QRect(40 - m, 30 - m, c.strip, 70 + c.strip));
        EXPECT_EQ(band.savedPieces()[3].rect(), QRect(120 - m, 30 - m, c.strip, 70 + c.strip));
        EXPECT_EQ(band.savedRegion().boundingRect(),
                  QRect(40 - m, 30 - m, 80 + c.strip, 70 + c.strip));
    }
    EXPECT_EQ(current(), original) << "every band restored the pixmap when deleted";
}

TEST_F(RubberBandTest, SwappedCornersDrawTheSameOutline)
{
    QImage reference;
    // QRect keeps the two points as given and does not sort them, so left() may be greater than
    // right() and drawRect() gets the corners really swapped.
    for (const QRect corners : {QRect(QPoint(30, 20), QPoint(150, 110)),
                                QRect(QPoint(150, 20), QPoint(30, 110)),
                                QRect(QPoint(30, 110), QPoint(150, 20)),
                                QRect(QPoint(150, 110), QPoint(30, 20))}) {
        RRubberBand band(&pixmap, &painter);
        band.drawRect(corners.left(), corners.top(), corners.right(), corners.bottom(),
                      RRubberBand::AllHandles, Qt::red, 1);
        const QImage drawn = current();
        // The first pass, with sorted corners, sets the reference for the other three.
        if (reference.isNull())
            reference = drawn;
        EXPECT_EQ(drawn, reference);
        // Without this, four outlines that drew nothing would also be equal.
        EXPECT_NE(drawn, original);
    }
}

TEST_F(RubberBandTest, HandlesSitWhereTheModeSaysAndHaveTheirSize)
{
    // Handle centres are white; an edge without a handle shows the line.
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // The middles of the top and left edges of the rectangle (40, 30) to (140, 100): (40 + 140) /
    // 2 = 90 and (30 + 100) / 2 = 65.
    const QPoint topMiddle(90, 30), leftMiddle(40, 65), corner(40, 30);
    const struct
    {
        // The corners get handles in the AllHandles mode alone; the two edge modes leave the plain
        // line there.
        int handles;
        QRgb top, left, corner;
    } cases[] = {{RRubberBand::NoHandles, red, red, red},
                 {RRubberBand::HorizontalEdgeHandles, white, red, red},
                 {RRubberBand::VerticalEdgeHandles, red, white, red},
                 {RRubberBand::AllHandles, white, white, white}};
    for (const auto &c : cases) {
        RRubberBand band(&pixmap, &painter);
        band.drawRect(40, 30, 140, 100, c.handles, Qt::red, 1);
        const QImage drawn = current();
        EXPECT_EQ(drawn.pixel(topMiddle), c.top) << c.handles;
        EXPECT_EQ(drawn.pixel(leftMiddle), c.left) << c.handles;
        EXPECT_EQ(drawn.pixel(corner), c.corner) << c.handles;
    }
    // Line width 3: handles of diameter 12, whose grey rim lies 6 pixels
    // from the centre and whose inside is white.
    RRubberBand band(&pixmap, &painter);
    band.drawRect(40, 30, 140, 100, RRubberBand::HorizontalEdgeHandles, Qt::red, 3);
    const QImage drawn = current();
    // Three distances from the handle centre along the top edge: 4 is inside, 6 on the rim and 9
    // past it, where the line shows again.
    EXPECT_EQ(drawn.pixel(90 + 4, 30), white);
    // Compares the grey level, not the separate channels.
    EXPECT_EQ(qGray(drawn.pixel(90 + 6, 30)), qGray(QColor(Qt::gray).rgb()));
    EXPECT_EQ(drawn.pixel(90 + 9, 30), red);
}

TEST_F(RubberBandTest, EachOutlineReplacesThePreviousOne)
{
    RRubberBand band(&pixmap, &painter);
    band.drawRect(20, 20, 60, 60, RRubberBand::NoHandles, Qt::red, 1);
    // No restore() in between: drawRect() itself has to paint back the first outline before it
    // draws the second.
    band.drawRect(100, 70, 180, 130, RRubberBand::NoHandles, Qt::red, 1);
    const QImage drawn = current();
    // This pixel lay on the left edge of the first rectangle.
    EXPECT_EQ(drawn.pixel(20, 40), original.pixel(20, 40)) << "the first outline is gone";
    EXPECT_EQ(drawn.pixel(100, 100), qRgb(255, 0, 0));
    // Restoring also empties the saved pieces, so the band has nothing left to put back when it is
    // deleted.
    band.restore();
    EXPECT_TRUE(band.savedPieces().isEmpty());
    EXPECT_TRUE(band.savedRegion().isEmpty());
    EXPECT_EQ(current(), original);
}

TEST_F(RubberBandTest, PolylineSavesItsBoundsAndFillsPolygonsOddEven)
{
    // drawPolyline() takes no colours: outline and fill come from the painter's pen and brush,
    // unlike drawRect(), which is given its colour and width.
    painter.setPen(QPen(Qt::blue));
    painter.setBrush(QBrush(Qt::green));
    {
        // The inner block deletes the band before the last comparison, which thereby tests the
        // restore on deletion.
        RRubberBand band(&pixmap, &painter);
        band.drawPolyline(QPolygon(QVector<QPoint>{QPoint(50, 50)}), true, RRubberBand::PointCircles);
        EXPECT_TRUE(band.savedPieces().isEmpty()) << "a lone point draws nothing";
        EXPECT_EQ(current(), original);

        band.drawPolyline(QPolygon(QVector<QPoint>{QPoint(50, 50), QPoint(120, 90)}), true,
                          RRubberBand::PointCircles);
        ASSERT_EQ(band.savedPieces().size(), 1);
        // The bounds of the points, 50 to 120 and 50 to 90, widened by 4 pixels on each side: 46
        // to 124 and 46 to 94.
        EXPECT_EQ(band.savedPieces()[0].rect(), QRect(QPoint(46, 46), QPoint(124, 94)));

        // A triangle: inside green, its corner circles blue, the trailing
        // point without a circle.
        const QPolygon triangle(QVector<QPoint>{QPoint(40, 40), QPoint(160, 40), QPoint(100, 130)});
        band.drawPolyline(triangle, true, RRubberBand::PointCircles);
        QImage drawn = current();
        EXPECT_EQ(drawn.pixel(100, 70), qRgb(0, 255, 0));
        EXPECT_EQ(drawn.pixel(40 + 2, 40), qRgb(0, 0, 255));
        EXPECT_EQ(drawn.pixel(100 + 2, 130), original.pixel(100 + 2, 130));

        band.drawPolyline(triangle, false, RRubberBand::PointCircles);
        drawn = current();
        // The pixel was green a moment ago, so this also shows that the filled triangle was
        // painted back first.
        EXPECT_EQ(drawn.pixel(100, 70), original.pixel(100, 70)) << "without fill";
    }
    EXPECT_EQ(current(), original);
}

} // namespace

} // namespace rubberband_test
