#include "rannotationex.h"
#include "rgeographicmap.h"
#include "rsymbol.h"
#include "rwindow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace rannotation_test {

namespace {

class Annotations : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};
};

} // namespace

// Label indices 0..2 are the automatic titles; -1 and 3 are not.
TEST_F(Annotations, AutomaticByLabelIndex)
{
    const struct {
        int label;
        bool automatic;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}};
    for (const auto &c : cases) {
        RAnnotation a(&plot, "t", 1, 1, 10, 0, RTextAlignment(0), 0, -1, -1, -1, 0, c.label,
                      true, false, true);
        EXPECT_EQ(a.isAutomatic, c.automatic) << c.label;
    }
}

// A size of 0 or less takes the window's label size; setProperties keeps 0.
TEST_F(Annotations, FontSizeDefault)
{
    RAnnotation a(&plot, "t", 1, 1, 0, 0, RTextAlignment(0), 0, -1, -1, -1, 0, -1, true, false,
                  true);
    EXPECT_EQ(a.ptSize, plot.fontSize());
    a.setProperties("u", 2, 3, 0, 45, 4, 1, 2, 3, 4, 1, -1);
    EXPECT_EQ(a.ptSize, 0);
    EXPECT_EQ(a.text, "u");
    EXPECT_EQ(a.alignment.code(), 4);
}

// On a map from 170E to 190E an annotation at -175 is drawn at 185.
TEST_F(Annotations, MapLongitudeCentred)
{
    RGeographicMap map(170.0, 190.0, -10.0, 10.0);
    RWindow mapWindow(nullptr, &map, 20, 2, 10, 2, &device);
    RAnnotation a(&mapWindow, "M", -175, 0, 10, 0, RTextAlignment(0), 0, -1, -1, -1, 0, -1,
                  true, false, true);
    QImage image(device.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    a.draw(&painter, nullptr, &mapWindow);
    double u = 185, v = 0;
    map.project(u, v);
    EXPECT_TRUE(a.boundingRect.contains(QPoint(mapWindow.toPixelX(u), mapWindow.toPixelY(v))))
        << a.boundingRect.x() << " " << a.boundingRect.width();
    EXPECT_FALSE(a.moveToWindow(&mapWindow));
    EXPECT_EQ(a.x, -175);
}

// Copies of a symbol reset the border style; the duplicate is half a
// centimetre away and movable.
TEST_F(Annotations, SymbolCopies)
{
    RSymbol s(&plot, 10, 20, 2, 3, 1, 0, 1, 4, true, false, false);
    std::unique_ptr<RSymbol> c(static_cast<RSymbol *>(s.clone(nullptr)));
    EXPECT_EQ(c->borderType, 0);
    EXPECT_FALSE(c->movable);
    std::unique_ptr<RSymbol> d(static_cast<RSymbol *>(s.cloneForWindow(nullptr)));
    EXPECT_TRUE(d->movable);
    EXPECT_DOUBLE_EQ(d->x, 10 + 0.5 * plot.xUnitsPerCm);
    EXPECT_DOUBLE_EQ(d->y, 20 + 0.5 * plot.yUnitsPerCm);
}

} // namespace rannotation_test
