// The shared widgets that fill their parent: the picture widget (centred,
// scaled only when asked or needed, nothing for a missing file), the colour
// scale (boxes of the palette's colours, labels only for a set range) and
// the symbol preview drawn by the window code.

#include "rcolorpalette.h"
#include "rcolorscalewidget.h"
#include "rpixmapwidget.h"
#include "rsymbolwidget.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace sharedwidgets_test {

namespace {

const QColor Background(255, 0, 255);

// What the widget paints over a magenta image, without its window
// background.
QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Background);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool isBackground(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == Background;
}

class PixmapWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { parent.resize(200, 100); }

    // A red picture of the size, written as PNG.
    QString picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(w).arg(h));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir dir;
    QWidget parent;
};

TEST_F(PixmapWidgetTest, FillsTheParentAndCentresThePicture)
{
    struct Case
    {
        int w, h;
        bool alwaysFit;
        QSize shown;
    };
    const Case cases[] = {
        {40, 20, false, {40, 20}},   // fits: unscaled
        {40, 20, true, {200, 100}},  // scaled up, aspect kept
        {40, 40, true, {100, 100}},
        {400, 100, false, {200, 50}}, // too wide: scaled down although not asked
        {100, 400, false, {25, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " fit " << c.alwaysFit);
        RPixmapWidget widget(&parent, picture(c.w, c.h), c.alwaysFit);
        EXPECT_EQ(widget.geometry(), QRect(0, 0, 200, 100));
        ASSERT_TRUE(widget.pixmap());
        EXPECT_EQ(widget.pixmap()->size(), c.shown);
        const QImage image = rendered(widget);
        const int left = (200 - c.shown.width()) / 2, top = (100 - c.shown.height()) / 2;
        EXPECT_EQ(image.pixelColor(left, top), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(left + c.shown.width() - 1, top + c.shown.height() - 1),
                  QColor(Qt::red));
        if (left > 0) {
            EXPECT_TRUE(isBackground(image, left - 1, top));
        }
        if (top > 0) {
            EXPECT_TRUE(isBackground(image, left, top - 1));
        }
    }
}

TEST_F(PixmapWidgetTest, MissingFilePaintsNothingBlankIsWhite)
{
    RPixmapWidget missing(&parent, dir.filePath(QStringLiteral("none.png")), true);
    EXPECT_EQ(missing.pixmap(), nullptr);
    const QImage nothing = rendered(missing);
    EXPECT_TRUE(isBackground(nothing, 0, 0));
    EXPECT_TRUE(isBackground(nothing, 100, 50));

    RPixmapWidget blank(&parent);
    ASSERT_TRUE(blank.pixmap());
    EXPECT_EQ(blank.pixmap()->size(), QSize(200, 100));
    const QImage white = rendered(blank);
    EXPECT_EQ(white.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(white.pixelColor(199, 99), QColor(Qt::white));
}

// Columns right of the bar that hold label text.
int labelPixels(const QImage &image, int fromX)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

TEST(ColorScaleWidget, BoxesOfThePaletteAndLabelsForASetRange)
{
    QWidget parent;
    parent.resize(120, 300);
    RColorPalette palette;
    ASSERT_TRUE(palette.setValueRange(0.0, 10.0));
    RColorScaleWidget scale(&parent, &palette);
    const QImage image = rendered(scale);
    const RColorScaleWidget::Layout &l = scale.layout();
    EXPECT_EQ(scale.geometry(), QRect(0, 0, 120, 300));
    EXPECT_EQ(l.barLeft, 21);
    EXPECT_EQ(l.barRight, 51);
    // The lowest box shows the colour of the minimum, the highest that of
    // the value one box below the maximum.
    const int x = (l.barLeft + l.barRight) / 2;
    EXPECT_EQ(image.pixelColor(x, l.barBottom - 1), palette.colorForValue(0.0));
    EXPECT_EQ(image.pixelColor(x, static_cast<int>(l.barBottom - l.barHeight) + 1),
              palette.colorForValue(98 * 10.0 / 99));
    EXPECT_GT(labelPixels(image, l.barRight + 2), 20);

    // Without a range (the missing minimum) the boxes stay and the labels go.
    RColorPalette unset;
    ASSERT_EQ(unset.rangeMin(), -1e10);
    RColorScaleWidget bare(&parent, &unset);
    const QImage plain = rendered(bare);
    EXPECT_FALSE(isBackground(plain, x, 150));
    EXPECT_EQ(labelPixels(plain, bare.layout().barRight + 2), 0);
}

TEST(ColorScaleWidget, NarrowRangesHalveTheLabelStep)
{
    QWidget parent;
    parent.resize(120, 300);
    struct Case
    {
        double min, max, step;
    };
    // Steps of the rounded axis (a power of ten below the range, times 1, 2
    // or 5): 2 for 0..10, 0.5 for 0..3 and for -1..1 (four steps, kept); 1
    // for 0..3.5 and 10 for 0..35, halved as they give fewer than four.
    const Case cases[] = {
        {0.0, 10.0, 2.0}, {0.0, 3.0, 0.5}, {-1.0, 1.0, 0.5}, {0.0, 3.5, 0.5}, {0.0, 35.0, 5.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        RColorPalette palette;
        ASSERT_TRUE(palette.setValueRange(c.min, c.max));
        RColorScaleWidget scale(&parent, &palette);
        rendered(scale);
        EXPECT_DOUBLE_EQ(scale.layout().labelStep, c.step);
    }
}

TEST(SymbolWidget, DrawsOneSymbolInTheMiddle)
{
    QWidget parent;
    parent.resize(64, 64);
    RColorPalette palette;
    // A filled square in colour 4 with a black outline.
    RSymbolWidget symbol(&parent, &palette, 1.0, 4, 1, 0, 0, 0);
    EXPECT_EQ(symbol.geometry(), QRect(0, 0, 64, 64));
    EXPECT_DOUBLE_EQ(symbol.previewScale(), symbol.logicalDpiX() * 30 * 1.75 / (64 * 2.56));
    const QImage image = rendered(symbol);
    EXPECT_EQ(image.pixelColor(32, 32), palette.color(4));
    EXPECT_TRUE(isBackground(image, 0, 0));
    EXPECT_TRUE(isBackground(image, 63, 63));

    // A negative symbol type draws nothing.
    RSymbolWidget none(&parent, &palette, 1.0, 4, -1, 0, 0, 0);
    const QImage empty = rendered(none);
    EXPECT_TRUE(isBackground(empty, 32, 32));
}

} // namespace

} // namespace sharedwidgets_test
