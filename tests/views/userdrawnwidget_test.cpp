// The plot page widget: the stored scale, the contour levels of a gridded
// field and the failures that reach the caller. The files a page writes
// are read back by the slow tests.

#include "userdrawnfixture.h"

#include <cmath>

namespace userdrawnwidget_test {

namespace {

using namespace userdrawntest;

// Every kind draws its data on the page and keeps where the plot went; the
// two-variable histogram takes the palette "BlueGreenRed" of the palette
// folder, the misfit plot a copy of the plot's own palette.
TEST_F(UserDrawnWidgetTest, EveryKindDrawsItsPlot)
{
    for (int kind : {Kind::Histogram, Kind::Histogram2D, Kind::MisfitPlot, Kind::Profile,
                     Kind::GriddedField}) {
        SCOPED_TRACE(kind);
        auto w = page(kind);
        const QImage image = drawn(*w, -1);
        int marked = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                marked += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(marked, 2000);
        EXPECT_FALSE(plotRect(kind, *w).isNull());
    }
    EXPECT_EQ(page(Kind::Histogram2D)->palette().color(0), QColor(255, 0, 0));
    EXPECT_EQ(page(Kind::Histogram)->palette().color(0), RColorPalette().color(0));
    EXPECT_EQ(page(Kind::MisfitPlot)->palette().name(), misfit->palette.name());
}

TEST_F(UserDrawnWidgetTest, FailuresReachTheCaller)
{
    auto w = page(Kind::Histogram);
    const QString missingDir = dir.filePath(QStringLiteral("missing/page.png"));
    EXPECT_EQ(w->saveImage(missingDir, 96, 96), 10);
    EXPECT_EQ(AppStatus::instance().status(), 2);
    EXPECT_NE(w->saveImage(dir.filePath(QStringLiteral("missing/page.eps")), 96, 96), 0);
    EXPECT_EQ(w->saveImage(dir.filePath(QStringLiteral("page.png")), 0, 96), 10);
}

TEST_F(UserDrawnWidgetTest, NegativeScaleTakesTheStoredOne)
{
    auto w = page(Kind::Profile);
    const QImage stored = drawn(*w, w->scale());
    EXPECT_EQ(drawn(*w, -1), stored);
    EXPECT_NE(drawn(*w, 2.0), stored);
    // The paint event draws at the stored scale.
    EXPECT_EQ(w->grab().toImage().convertToFormat(stored.format()), stored);
}

TEST_F(UserDrawnWidgetTest, FieldLevelsStartAtTheProposedLowEnd)
{
    struct Case
    {
        double low, high, step, zMin, zMax;
        QList<double> levels;
    };
    const Case cases[] = {
        // One level per step from the low end; the high end is none.
        {0, 20, 5, 0, 20, {0, 5, 10, 15}},
        {10, 30, 5, 12, 40, {15, 20, 25}},
        // Negative fields get their levels (counting from 0 would give none).
        {-30, -10, 5, -28, -10, {-25, -20, -15}},
        {-10, 10, 5, -10, 10, {-10, -5, 0, 5}},
        // Only levels within the data.
        {0, 20, 5, 3, 12, {5, 10}},
        // No step, no levels, and no endless loop.
        {0, 20, 0, 0, 20, {}},
        {0, 20, -5, 0, 20, {}},
        {0, 20, std::nan(""), 0, 20, {}},
        {0, 1e12, 1e-3, 0, 1e12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " by " << c.step);
        const QMap<double, RContourLevel> levels =
            RUserDrawnWidget::fieldLevels(c.low, c.high, c.step, c.zMin, c.zMax);
        EXPECT_EQ(levels.keys(), c.levels);
        for (const RContourLevel &l : levels) {
            EXPECT_EQ(l.lineWidth, 3);
            EXPECT_EQ(l.fillColor, -1.0);
        }
    }
}

TEST_F(UserDrawnWidgetTest, FieldOfNegativeAndOfConstantValues)
{
    for (double &z : points.z)
        z -= 40.0; // -40 .. -15
    auto cold = page(Kind::GriddedField);
    ASSERT_FALSE(cold->contourLevels().isEmpty());
    EXPECT_LT(cold->contourLevels().firstKey(), 0.0);
    EXPECT_GE(cold->contourLevels().firstKey(), -40.0);
    EXPECT_LE(cold->contourLevels().lastKey(), -15.0);
    EXPECT_TRUE(points.estimator.gridValid);
    EXPECT_EQ(points.estimator.nx, 250);
    EXPECT_EQ(points.estimator.ny, 200);

    // A field of one value: the page is made and drawn, whatever levels it
    // gets, without hanging.
    RUserDrawnWidget::PointSet flat;
    flat.x = points.x;
    flat.y = points.y;
    flat.z.assign(points.z.size(), 7.0);
    flat.n = points.n;
    RUserDrawnWidget w(&parent, nullptr, Kind::GriddedField, &flat, 1.0);
    EXPECT_LE(w.contourLevels().size(), 1);
    drawn(w, -1);
}

} // namespace

} // namespace userdrawnwidget_test
