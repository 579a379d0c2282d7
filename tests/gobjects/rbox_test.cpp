#include "rbox.h"
#include "rlegend.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rwindow.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rbox_test {

namespace {

class Boxes : public ::testing::Test
{
protected:
    QImage device{400, 300, QImage::Format_ARGB32};
    RWindow window{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                   static_cast<QPaintDevice *>(&device)};
};

} // namespace

TEST_F(Boxes, ConstructorsSetTypeAutomaticAndStyle)
{
    RLegend legend(&window, 10, 20, 9, 3, 31, 2, 1, true, false, true);
    RUnitArrow arrow(&window, 1, 2, 1.5, "1 m/s", 4, 11, 30, 5, 2, false, true, false);
    RUnitDot dot(&window, 1, 2, 2.0, 7, 1, "10", 6, 12, -1, 0, 0, true, false, true);
    EXPECT_EQ(legend.type, RGObject::Legend);
    EXPECT_EQ(arrow.type, RGObject::UnitArrow);
    EXPECT_EQ(dot.type, RGObject::UnitDot);
    for (const RGObject *o : {static_cast<const RGObject *>(&legend),
                              static_cast<const RGObject *>(&arrow),
                              static_cast<const RGObject *>(&dot)}) {
        EXPECT_TRUE(o->isAutomatic);
        EXPECT_TRUE(o->isBox());
    }
    RSymbolSet set(&window, "cruise 1", true, false, false, true);
    EXPECT_FALSE(set.isBox());
    EXPECT_FALSE(set.isAutomatic);

    double size;
    int text, bckgrd, frame, width;
    legend.getStyle(&size, &text, &bckgrd, &frame, &width);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(text, 3);
    EXPECT_EQ(bckgrd, 31);
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(width, 1);

    double length;
    int color;
    arrow.getProperties(&length, &color, &text, &size, &bckgrd, &frame, &width);
    EXPECT_EQ(length, 1.5);
    EXPECT_EQ(color, 4);
    EXPECT_EQ(text, 4); // the text takes the arrow colour
    EXPECT_EQ(size, 11);
    arrow.setProperties(2.5, 8, 9, 13, 1, 2, 3);
    arrow.getProperties(&length, &color, &text, &size, &bckgrd, &frame, &width);
    EXPECT_EQ(length, 2.5);
    EXPECT_EQ(color, 8);
    EXPECT_EQ(text, 9);
    EXPECT_EQ(size, 13);
    EXPECT_EQ(bckgrd, 1);
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(width, 3);
}

TEST_F(Boxes, CopyingSettingsBetweenBoxes)
{
    RLegend from(&window, 10, 20, 9, 3, 31, 2, 1, true, false, true);
    from.symbolX = 1;
    from.textX = 2;
    from.columnWidth = 3;
    from.rowHeight = 4;
    from.posX = 5;
    from.boxWidth = 6;
    RLegend to(&window, 0, 0, 10, 0, -1, 0, 0, false, true, false);
    from.copyStyleTo(&to);
    EXPECT_EQ(to.fontSize, 9);
    EXPECT_EQ(to.textColor, 3);
    EXPECT_EQ(to.bckgrdColor, 31);
    EXPECT_EQ(to.frameColor, 2);
    EXPECT_EQ(to.frameWidth, 1);
    EXPECT_EQ(to.anchorX, 10);
    EXPECT_EQ(to.anchorY, 20);
    EXPECT_EQ(to.symbolX + to.textX + to.columnWidth + to.rowHeight, 10);
    EXPECT_EQ(to.posX, 5);
    EXPECT_EQ(to.boxWidth, 6);
    // Layer and flags are the target's own.
    EXPECT_FALSE(to.iOrder);
    EXPECT_TRUE(to.clip);

    RUnitArrow a(&window, 1, 2, 1.5, "1 m/s", 4, 11, 30, 5, 2, false, false, true);
    a.arrowX = 7;
    RUnitArrow b(&window, 0, 0, 1, "old", 0, 10, 0, 0, 0, false, false, true);
    a.assignTo(&b);
    EXPECT_EQ(b.label, "1 m/s");
    EXPECT_EQ(b.arrowLength, 1.5);
    EXPECT_EQ(b.arrowX, 7);
    EXPECT_EQ(b.anchorY, 2);

    RUnitDot c(&window, 1, 2, 2.0, 7, 1, "10 units", 6, 12, 30, 0, 0, true, false, true);
    RUnitDot d(&window, 0, 0, 1.0, 0, 0, "kept", 0, 10, -1, 0, 0, true, false, true);
    c.dotX = 9;
    c.assignTo(&d);
    EXPECT_EQ(d.label, "kept");
    EXPECT_EQ(d.dotX, 0);
    EXPECT_EQ(d.dotSize, 2.0);
    EXPECT_EQ(d.dotFillColor, 7);
    EXPECT_EQ(d.dotBorderColor, 1);
    EXPECT_EQ(d.textColor, 6);
    EXPECT_EQ(d.fontSize, 12);
    EXPECT_EQ(d.bckgrdColor, 30);
    EXPECT_EQ(d.anchorX, 1);
}

TEST_F(Boxes, ClonesAndDuplicates)
{
    QImage other{400, 300, QImage::Format_ARGB32};
    RWindow second(nullptr, 0.0, 10.0, 8.0, 1.0, 0.0, 5.0, 4.0, 1.0,
                   static_cast<QPaintDevice *>(&other));
    RSymbolSet set(&window, "s", true, false, false, true);
    RLegend legend(&window, 10, 20, 9, 3, 31, 2, 1, true, false, true);
    legend.entries.append(&set);
    std::unique_ptr<RLegend> lc(static_cast<RLegend *>(legend.clone(&second)));
    EXPECT_EQ(lc->window, &second);
    EXPECT_TRUE(lc->entries.isEmpty());
    EXPECT_EQ(lc->fontSize, 9);
    EXPECT_EQ(lc->textColor, 3);
    EXPECT_EQ(lc->anchorX, 10);
    EXPECT_TRUE(lc->isAutomatic);

    RUnitArrow arrow(&window, 1, 2, 1.5, "1 m/s", 4, 11, 30, 5, 2, false, false, true);
    arrow.textColor = 6;
    arrow.labelX = 3;
    std::unique_ptr<RUnitArrow> ac(static_cast<RUnitArrow *>(arrow.clone(nullptr)));
    EXPECT_EQ(ac->window, &window);
    EXPECT_EQ(ac->label, "1 m/s");
    EXPECT_EQ(ac->textColor, 6);
    EXPECT_EQ(ac->labelX, 0); // layout is done afresh

    RUnitDot dot(&window, 1, 2, 2.0, 7, 1, "10", 6, 12, -1, 0, 0, true, false, true);
    std::unique_ptr<RUnitDot> dc(static_cast<RUnitDot *>(dot.clone(nullptr)));
    EXPECT_EQ(dc->label, "10");
    EXPECT_EQ(dc->dotFillColor, 7);

    // Boxes cannot be duplicated.
    EXPECT_EQ(legend.cloneForWindow(nullptr), nullptr);
    EXPECT_EQ(arrow.cloneForWindow(nullptr), nullptr);
    EXPECT_EQ(dot.cloneForWindow(nullptr), nullptr);
}

TEST_F(Boxes, DrawClaimsTheRectangleAtTheAnchor)
{
    RUnitArrow arrow(&window, 30, 20, 1, "", 0, 10, 31, 0, 0, true, false, true);
    arrow.draw(nullptr, nullptr, &window);
    const int m = int(0.1 * window.xPixelsPerCm);
    // Without a painter the label and the letter M are estimated; the box
    // starts at the anchor and is claimed with the margin around it.
    EXPECT_GT(arrow.boxWidth, 0);
    EXPECT_NE(arrow.boxHeight, 0);
    const QRect box(window.toPixelX(30), window.toPixelY(20 + arrow.boxHeight),
                    std::abs(int(window.xPixelsPerUnit * arrow.boxWidth)),
                    std::abs(int(window.yPixelsPerUnit * arrow.boxHeight)));
    EXPECT_EQ(arrow.boundingRect, box.adjusted(-m, -m, m, m));
    EXPECT_DOUBLE_EQ(arrow.posX, 30);

    QPixmap scratch(400, 300);
    arrow.drawPreview(&scratch, &window);
    ASSERT_EQ(arrow.savedOutlines.size(), 1);
    EXPECT_EQ(arrow.savedPieces.size(), 1);
    EXPECT_EQ(arrow.hitTest(window.toPixelX(30), window.toPixelY(20)), 0);
}

TEST_F(Boxes, AnEmptyLegendDrawsAndSavesNothing)
{
    RLegend legend(&window, 30, 20, 9, 0, 31, 0, 0, true, false, true);
    legend.boundingRect = QRect(1, 2, 3, 4);
    legend.draw(nullptr, nullptr, &window);
    EXPECT_EQ(legend.boundingRect, QRect(1, 2, 3, 4));
    QPixmap scratch(400, 300);
    legend.drawPreview(&scratch, &window);
    EXPECT_TRUE(legend.savedPieces.isEmpty());
    EXPECT_EQ(legend.boundingRect, QRect(1, 2, 3, 4));

    RSymbolSet set(&window, "s", true, false, false, true);
    legend.entries.append(&set);
    legend.drawPreview(&scratch, &window);
    EXPECT_EQ(legend.savedPieces.size(), 1);
    EXPECT_TRUE(legend.boundingRect.contains(window.toPixelX(30), window.toPixelY(20)));
}

TEST_F(Boxes, MovingABoxWritesItsAnchorIntoTheWindowSettings)
{
    ASSERT_NE(window.legend, nullptr);
    ASSERT_NE(window.unitArrow, nullptr);
    ASSERT_NE(window.unitDot, nullptr);
    RLegend legend(&window, 30, 20, 9, 0, 31, 0, 0, true, false, true);
    RUnitArrow arrow(&window, 40, 10, 1, "", 0, 10, 31, 0, 0, true, false, true);
    RUnitDot dot(&window, 50, 5, 1, 7, 0, "", 0, 10, 31, 0, 0, true, false, true);
    EXPECT_TRUE(legend.moveBy(10, 0, &window));
    EXPECT_TRUE(arrow.moveBy(0, 10, &window));
    EXPECT_TRUE(dot.moveBy(-10, 0, &window));
    EXPECT_GT(legend.anchorX, 30);
    EXPECT_LT(arrow.anchorY, 10);
    EXPECT_LT(dot.anchorX, 50);
    EXPECT_EQ(window.legend->anchorX, legend.anchorX);
    EXPECT_EQ(window.legend->anchorY, 20);
    EXPECT_EQ(window.unitArrow->anchorY, arrow.anchorY);
    EXPECT_EQ(window.unitDot->anchorX, dot.anchorX);

    // A refused move still writes the unchanged anchor.
    RLegend fixed(&window, 1, 2, 9, 0, 31, 0, 0, true, false, false);
    EXPECT_FALSE(fixed.moveBy(10, 10, &window));
    EXPECT_EQ(window.legend->anchorX, 1);
    EXPECT_EQ(window.legend->anchorY, 2);
}

TEST_F(Boxes, LegendEntriesLeaveWithTheirSymbolSet)
{
    auto *legend = new RLegend(&window, 30, 20, 9, 0, 31, 0, 0, true, false, true);
    auto *a = new RSymbolSet(&window, "a", true, false, false, true);
    auto *b = new RSymbolSet(&window, "b", true, false, false, true);
    window.gobjects = {legend, a, b};
    legend->entries = {a, b, a};
    legend->savedPieces.append(RPixmapSnapshot());
    EXPECT_TRUE(legend->removeEntry(a));
    EXPECT_FALSE(legend->removeEntry(a));
    EXPECT_EQ(legend->entries, QList<RSymbolSet *>({b}));

    window.gobjects.removeAll(b);
    delete b;
    EXPECT_TRUE(legend->entries.isEmpty());
    EXPECT_TRUE(legend->savedPieces.isEmpty()); // laid out anew at the next draw
}

// The box of a unit dot is as high as the larger of 1.2 x the text and
// 1.1 x the dot.
TEST_F(Boxes, UnitDotHeightFollowsTheLargerOfDotAndText)
{
    for (double dotSize : {1.0, 50.0}) {
        RUnitDot dot(&window, 10, 10, dotSize, 7, 0, "1 unit", 0, 10, -1, 0, 0, true, false,
                     true);
        dot.layoutBox(nullptr);
        const double dy = window.yPixelsPerCm * dotSize * 0.1;
        const double byDot = int(-1.1 * dy) / window.yPixelsPerUnit;
        if (dotSize > 10)
            EXPECT_DOUBLE_EQ(dot.boxHeight, byDot);
        else
            EXPECT_NE(dot.boxHeight, byDot);
        EXPECT_GT(dot.labelX, dot.dotX);
    }
}

} // namespace rbox_test
