#include "rlegend.h"
#include "rsymbolset.h"
#include "rwindow.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace rsymbolset_test {

namespace {

class SymbolSets : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};

    RSymbolSet *add(const QVector<double> &x, const QVector<double> &y, int lineColor,
                    int lineWidth, bool legend = true)
    {
        auto *s = new RSymbolSet(&plot, x.constData(), y.constData(), x.size(), 0, 4, 2, 0, 0, 0,
                                 lineColor, lineWidth, 0, legend, "set", true, false, true);
        plot.gobjects.prepend(s);
        return s;
    }
};

} // namespace

// Outlines: one square per point inside the window, and the line band only
// when the line is drawn at all.
TEST_F(SymbolSets, PreviewOutlines)
{
    const struct {
        QVector<double> x, y;
        int lineColor, lineWidth, outlines;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 10}, 1, 1, 4},      // three squares and the band
        {{10, 20, 30}, {10, 20, 10}, -1, 1, 3},     // no line colour
        {{10, 20, 30}, {10, 20, 10}, 1, -1, 3},     // no line width
        {{10, 200, 300}, {10, 20, 10}, 1, 1, 1},    // one point inside, no band
        {{-50, 200}, {10, 20}, 1, 1, 0},            // nothing inside: cannot be hit
    };
    QPixmap scratch(device.size());
    for (const auto &c : cases) {
        RSymbolSet *s = add(c.x, c.y, c.lineColor, c.lineWidth, false);
        s->drawPreview(&scratch, &plot);
        EXPECT_EQ(s->savedOutlines.size(), c.outlines) << c.x.size() << " " << c.lineColor;
    }
}

// A deleted set leaves the legend at once; the legend then draws nothing.
TEST_F(SymbolSets, DeletedSetLeavesTheLegend)
{
    RSymbolSet *a = add({10, 20}, {10, 20}, 1, 1);
    RSymbolSet *b = add({30}, {30}, 1, 1);
    RLegend *legend = plot.updateLegend();
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->entries.size(), 2);
    QImage image(device.size(), QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        legend->draw(&painter, nullptr, &plot);
    }
    EXPECT_GT(legend->boxWidth, 0);
    EXPECT_NEAR(legend->boxHeight, 2.3 * legend->rowHeight, 1e-9);
    plot.gobjects.removeOne(a);
    delete a;
    EXPECT_EQ(legend->entries, QList<RSymbolSet *>{b});
    plot.gobjects.removeOne(b);
    delete b;
    EXPECT_TRUE(legend->entries.isEmpty());
    const QRect before = legend->boundingRect;
    legend->draw(nullptr, nullptr, &plot);
    EXPECT_EQ(legend->boundingRect, before);
}

} // namespace rsymbolset_test
