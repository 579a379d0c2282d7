/*
 * Exercises how a plot window keeps, draws, picks, copies and deletes the graphics objects in its
 * gobjects list, with all results read from public fields and a small image. A fixture builds an
 * owner canvas and a data window on the same image, and helpers append objects to the data
 * window's list. The position in that list drives most results: drawing runs from the last index
 * to the first, picking reports the lowest index of a layer first, and delete calls take an index.
 * Besides the list, the window holds one template each of legend, unit arrow and unit dot, which
 * pass their settings to boxes made later. The dirty rectangle is shared state as well: drawing
 * and erasing grow it and picking tests against it, so tests reset it before they measure.
 */
#include "rgeographicmap.h"
#include "rgobjectid.h"
#include "rlegend.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rwindow.h"

#include "../gobjects/testgobject.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace windowgobjects_test {

namespace {

// A canvas of 400 x 300 pixels and a data window 0..100 x 0..50 on it, 8 x 4
// cm at (1, 1) cm; the canvas holds the data window's boxes.
class WindowGObjects : public ::testing::Test
{
protected:
    // Declared first because both windows take its address. Members are destroyed in reverse
    // order, so the image outlives them.
    QImage device{400, 300, QImage::Format_ARGB32};
    // Must precede window, whose constructor receives a pointer to it as the owner.
    RWindow canvas{nullptr, static_cast<QPaintDevice *>(&device)};
    // For each axis the arguments are first value, last value, length in cm and offset in cm.
    RWindow window{&canvas, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                   static_cast<QPaintDevice *>(&device)};

    // Appends at the end of the list, which is the bottom of the drawing order within a layer. The
    // position is in axis units, the size in pixels.
    TestGObject *add(double x, double y, int w, int h, bool layer1 = false, bool clip = false)
    {
        auto *o = new TestGObject(&window, x, y, w, h, layer1, clip);
        window.gobjects.append(o);
        return o;
    }
    // The flag inLegend decides whether updateLegend lists the set; tests change it later through
    // addToLegends.
    RSymbolSet *addSet(const QString &name, bool inLegend)
    {
        auto *s = new RSymbolSet(&window, name, inLegend, false, false, true);
        window.gobjects.append(s);
        return s;
    }
    // One object of each kind the delete modes tell apart.
    void fillMixedList()
    {
        // The order fixes the indices the delete tests rely on: 0 the window's own annotation, 1
        // the canvas's annotation, 2 the symbol set, 3 the legend, 4 the arrow, 5 the dot.
        add(10, 10, 5, 5);
        window.gobjects.append(new TestGObject(&canvas, 1, 1, 5, 5)); // page-bound
        addSet("a", true);
        window.gobjects.append(new RLegend(&canvas, 1, 4, 9, 0, 31, 0, 0, true, false, true));
        window.gobjects.append(
            new RUnitArrow(&canvas, 1, 1, 1, "", 0, 10, 31, 0, 0, true, false, true));
        window.gobjects.append(
            new RUnitDot(&canvas, 1, 1, 1, 7, 0, "", 0, 10, 31, 0, 0, true, false, true));
    }
    // Keeps list order, so one comparison checks both which objects survived and that they were
    // not reordered.
    QList<int> types() const
    {
        QList<int> t;
        for (const RGObject *o : window.gobjects)
            t.append(o->type);
        return t;
    }
};

} // namespace

TEST_F(WindowGObjects, TemplateBoxesLiveOnTheOwnerPage)
{
    // These are assertions that stop the test, because the pointers are dereferenced right below.
    ASSERT_NE(window.legend, nullptr);
    ASSERT_NE(window.unitArrow, nullptr);
    ASSERT_NE(window.unitDot, nullptr);
    EXPECT_EQ(window.legend->window, &canvas);
    EXPECT_EQ(window.unitArrow->window, &canvas);
    // The canvas's axis units are centimetres of the page.
    EXPECT_NEAR(window.legend->anchorX, 1.1, 1e-9);
    // The page position is the window's offset plus a fixed distance: 1 + 3.0 = 4.0 cm up for the
    // legend, 1 + 0.1 = 1.1 cm across.
    EXPECT_NEAR(window.legend->anchorY, 4.0, 1e-9);
    EXPECT_NEAR(window.unitDot->anchorX, 1.1, 1e-9);
    EXPECT_NEAR(window.unitDot->anchorY, 1.1, 1e-9);
    EXPECT_NEAR(window.legend->fontSize, 0.725 * window.fontSize(), 1e-9);
    EXPECT_EQ(window.legend->bckgrdColor, 31);
    EXPECT_TRUE(window.legend->iOrder);
    EXPECT_FALSE(window.legend->clip);
    EXPECT_TRUE(window.legend->movable);
    EXPECT_EQ(window.unitArrow->arrowLength, 1.0);
    EXPECT_EQ(window.unitDot->dotFillColor, 7);
    EXPECT_TRUE(window.gobjects.isEmpty()); // templates are not drawn

    // Without an owner the window holds its boxes itself.
    RWindow alone(nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                  static_cast<QPaintDevice *>(&device));
    // The distances of 0.1 and 3.0 cm stay the same but are now expressed in the window's own axis
    // units. With 100 units on 8 cm and 50 on 4 cm that is about 12.5 units per cm, so the anchor
    // lies near (1.25, 37.5).
    EXPECT_EQ(alone.legend->window, &alone);
    EXPECT_NEAR(alone.legend->anchorX, 0.1 * alone.xUnitsPerCm, 1e-9);
    EXPECT_NEAR(alone.legend->anchorY, 3.0 * alone.yUnitsPerCm, 1e-9);
}

TEST_F(WindowGObjects, UpdateLegendFollowsTheMarkedSymbolSets)
{
    // With no symbol set in the list there is nothing to explain, so no legend is made and the
    // list stays empty.
    EXPECT_EQ(window.updateLegend(), nullptr);
    EXPECT_TRUE(window.gobjects.isEmpty());

    // The style is put on the template before any legend exists; the checks below show that the
    // new legend takes it over, along with the moved anchor.
    window.legend->setStyle(8.5, 3, 20, 4, 2);
    window.legend->anchorX = 2.5;
    RSymbolSet *first = addSet("first", true);
    addSet("unlisted", false);
    RSymbolSet *last = addSet("last", true);
    add(10, 10, 5, 5);
    RLegend *shown = window.updateLegend();
    ASSERT_NE(shown, nullptr);
    // The legend goes to the front of the list, so within its layer it is drawn last and lies over
    // the other objects.
    EXPECT_EQ(window.gobjects.first(), shown);
    EXPECT_EQ(shown->window, &canvas);
    EXPECT_EQ(shown->entries, QList<RSymbolSet *>({last, first})); // reverse list order
    EXPECT_EQ(shown->anchorX, 2.5);
    EXPECT_EQ(shown->fontSize, 8.5);
    EXPECT_EQ(shown->textColor, 3);
    EXPECT_EQ(shown->bckgrdColor, 20);
    EXPECT_EQ(shown->frameWidth, 2);
    EXPECT_TRUE(shown->isAutomatic);

    // The same legend is reused, laid out anew.
    shown->savedPieces.append(RPixmapSnapshot());
    // Only the last set stays marked. The planted snapshot must vanish too, since it would belong
    // to the previous layout.
    first->addToLegends = false;
    EXPECT_EQ(window.updateLegend(), shown);
    EXPECT_EQ(shown->entries, QList<RSymbolSet *>({last}));
    EXPECT_TRUE(shown->savedPieces.isEmpty());

    // Without a marked set the legend leaves the list again. The three symbol sets and the
    // annotation remain, which makes 4.
    last->addToLegends = false;
    EXPECT_EQ(window.updateLegend(), nullptr);
    EXPECT_EQ(window.graphicsObjectOfType(RGObject::Legend), nullptr);
    EXPECT_EQ(window.gobjects.size(), 4);
}

TEST_F(WindowGObjects, DeleteModes)
{
    using T = RGObject;
    // A mode or index, the count the call must return, and the types left in list order.
    struct Case {
        int which;
        int deleted;
        QList<int> left;
    };
    // Of the six objects, -1 removes all, -2 the three boxes, -3 all but the boxes, -4 those bound
    // to another window, and -5 none. A number from 0 up is a list index: 2 takes the symbol set,
    // while 6 is one past the end and removes nothing.
    const Case cases[] = {
        {-1, 6, {}},
        {-2, 3, {T::Annotation, T::Annotation, T::SymbolSet}},
        {-3, 3, {T::Legend, T::UnitArrow, T::UnitDot}},
        // Page-bound: the canvas owns the second annotation and the boxes.
        {-4, 4, {T::Annotation, T::SymbolSet}},
        {-5, 0, {T::Annotation, T::Annotation, T::SymbolSet, T::Legend, T::UnitArrow, T::UnitDot}},
        {6, 0, {T::Annotation, T::Annotation, T::SymbolSet, T::Legend, T::UnitArrow, T::UnitDot}},
        {2, 1, {T::Annotation, T::Annotation, T::Legend, T::UnitArrow, T::UnitDot}},
        {0, 1, {T::Annotation, T::SymbolSet, T::Legend, T::UnitArrow, T::UnitDot}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.which);
        // Empties the list first, so leftovers of the previous case cannot shift the indices or
        // the counts.
        window.deleteGraphicsObjects(-1);
        fillMixedList();
        EXPECT_EQ(window.deleteGraphicsObjects(c.which), c.deleted);
        EXPECT_EQ(types(), c.left);
    }
    // The last case removed index 0. Both annotations have the same type, so only the window
    // pointer tells which one is left.
    EXPECT_EQ(window.gobjects.at(0)->window, &canvas); // index 0 was the window's own
}

TEST_F(WindowGObjects, DeletingSavesTheBoxSettingsFirst)
{
    fillMixedList();
    // The casts hold because each lookup asks for the very type it is cast to.
    auto *legend = static_cast<RLegend *>(window.graphicsObjectOfType(RGObject::Legend));
    auto *arrow = static_cast<RUnitArrow *>(window.graphicsObjectOfType(RGObject::UnitArrow));
    auto *dot = static_cast<RUnitDot *>(window.graphicsObjectOfType(RGObject::UnitDot));
    // The visible boxes now differ from the templates, so a value found in a template later must
    // have been saved from them.
    legend->setStyle(7.5, 5, 12, 6, 3);
    legend->anchorX = 6.25;
    arrow->label = "0.5 m/s";
    arrow->arrowLength = 2;
    dot->dotSize = 3;
    // The dot's label is the exception: deleting saves its size but leaves the template's label
    // alone, whereas the arrow's label is saved.
    dot->label = "not copied";
    window.unitDot->label = "dot label";

    // Even a delete that removes nothing saves them.
    EXPECT_EQ(window.deleteGraphicsObjects(-5), 0);
    EXPECT_EQ(window.legend->fontSize, 7.5);
    // Spoils the saved value, so the 7.5 seen after the next call proves a second save and not a
    // leftover of the first.
    window.legend->fontSize = 1;
    // The three boxes leave the list here, so legend, arrow and dot are not used after this call.
    EXPECT_EQ(window.deleteGraphicsObjects(-2), 3);
    EXPECT_EQ(window.legend->fontSize, 7.5);
    EXPECT_EQ(window.legend->textColor, 5);
    EXPECT_EQ(window.legend->anchorX, 6.25);
    EXPECT_EQ(window.unitArrow->label, "0.5 m/s");
    EXPECT_EQ(window.unitArrow->arrowLength, 2);
    EXPECT_EQ(window.unitDot->dotSize, 3);
    EXPECT_EQ(window.unitDot->label, "dot label");

    // A legend made later looks the same.
    RLegend *again = window.legendObject(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->fontSize, 7.5);
    EXPECT_EQ(again->bckgrdColor, 12);
    EXPECT_EQ(again->anchorX, 6.25);
    // A repeated request with 1 returns the legend already present and adds no second one.
    EXPECT_EQ(window.legendObject(1), again);
    // With 0 the call returns null even though a legend was there just before, and the same on a
    // repeat.
    EXPECT_EQ(window.legendObject(0), nullptr);
    EXPECT_EQ(window.legendObject(0), nullptr);
}

TEST_F(WindowGObjects, CopyClonesObjectsAndReplacesTemplates)
{
    // Declared before target, which draws on it, so it is destroyed after target.
    QImage other{400, 300, QImage::Format_ARGB32};
    RWindow target(&canvas, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                   static_cast<QPaintDevice *>(&other));
    // An object already in the target shows that copying appends and does not clear the list
    // first.
    auto *kept = new TestGObject(&target, 1, 1, 2, 2);
    target.gobjects.append(kept);

    TestGObject *a = add(10, 10, 5, 5);
    addSet("s", true);
    RLegend *firstLegend = window.legendObject(1);
    // Two legends with sizes 6 and 11 make it visible which one serves as the model.
    firstLegend->fontSize = 6;
    auto *lastLegend = new RLegend(&canvas, 3, 3, 11, 2, 31, 0, 0, true, false, true);
    window.gobjects.append(lastLegend);
    // No visible arrow is added, so this label can reach the target only from the template. The
    // dot has both a template and a visible box.
    window.unitArrow->label = "template arrow";
    window.unitDot->label = "template dot";
    auto *dot = new RUnitDot(&canvas, 1, 1, 4, 7, 0, "visible dot", 0, 10, 31, 0, 0, true,
                             false, true);
    window.gobjects.append(dot);

    target.copyGraphicsObjectsFrom(&window);
    // The source holds five objects, but its two legends and its dot only feed the target's
    // templates. The kept object and two clones make 3.
    ASSERT_EQ(target.gobjects.size(), 3);
    EXPECT_EQ(target.gobjects[0], kept);
    EXPECT_EQ(target.gobjects[1]->type, RGObject::Annotation);
    EXPECT_EQ(target.gobjects[2]->type, RGObject::SymbolSet);
    // A clone must be a new object bound to the target; a shared pointer would leave two lists
    // holding the same object.
    EXPECT_NE(target.gobjects[1], a);
    EXPECT_EQ(target.gobjects[1]->window, &target);
    EXPECT_EQ(target.gobjects[2]->window, &target);
    // The last visible box of a kind is the model, else the template.
    EXPECT_EQ(target.legend->fontSize, 11);
    EXPECT_EQ(target.unitArrow->label, "template arrow");
    // Here the label comes along with the size, unlike when a delete saves the dot's settings.
    EXPECT_EQ(target.unitDot->label, "visible dot");
    EXPECT_EQ(target.unitDot->dotSize, 4);
    EXPECT_NE(target.legend, window.legend);
    EXPECT_EQ(window.gobjects.size(), 5); // the source keeps its own

    target.copyGraphicsObjectsFrom(&target); // copying onto itself changes nothing
    EXPECT_EQ(target.gobjects.size(), 3);
}

TEST_F(WindowGObjects, DrawAndEraseGrowTheDirtyRectangleForUnclippedObjects)
{
    QList<const RGObject *> order;
    // The indices are 0 top, 1 clipped, 2 above and 3 bottom. Only above belongs to layer 1, and
    // only clipped is limited to the plot area.
    TestGObject *top = add(10, 40, 10, 10);
    TestGObject *clipped = add(50, 25, 300, 10, false, true);
    TestGObject *above = add(80, 10, 10, 10, true);
    TestGObject *bottom = add(20, 20, 10, 10);
    for (TestGObject *o : {top, clipped, above, bottom})
        o->drawLog = &order;

    // An empty rectangle makes the dirty rectangle invalid, so whatever it covers afterwards comes
    // from the draw call alone.
    window.addDirtyRect(QRect(), 0, false);
    window.drawGraphicsObjects(nullptr, nullptr, 0);
    // Layer 0 runs through the indices 3, 1, 0 and passes over 2, which belongs to the other
    // layer.
    EXPECT_EQ(order, QList<const RGObject *>({bottom, clipped, top}));
    EXPECT_EQ(window.dirtyRect, top->deviceRect().united(bottom->deviceRect()));

    // The rectangle is not reset before this pass, so it still covers the layer 0 objects and the
    // check is for containment, not equality.
    window.drawGraphicsObjects(nullptr, nullptr, 1);
    EXPECT_EQ(above->drawCount, 1);
    EXPECT_TRUE(window.dirtyRect.contains(above->deviceRect()));

    // Erasing puts the saved pieces back and grows the rectangle the same way.
    QPixmap scratch(400, 300);
    QImage screen(400, 300, QImage::Format_ARGB32_Premultiplied);
    // On a white background, red at an object's centre can only come from the erase call.
    screen.fill(Qt::white);
    window.addDirtyRect(QRect(), 0, false);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter p(&screen);
        window.eraseGraphicsObjects(&p, 0, &scratch, &window);
    }
    EXPECT_TRUE(top->restored);
    // Erasing works on one layer at a time, so the layer 1 object keeps its place.
    EXPECT_FALSE(above->restored);
    EXPECT_EQ(screen.pixel(top->deviceRect().center()), qRgb(255, 0, 0));
    EXPECT_EQ(window.dirtyRect, top->deviceRect().united(bottom->deviceRect()));
}

TEST_F(WindowGObjects, PreviewsOnlyForObjectsWithoutSavedPieces)
{
    TestGObject *a = add(10, 40, 10, 10);
    TestGObject *b = add(20, 40, 10, 10);
    QPixmap scratch(400, 300);
    // Gives a its saved pieces beforehand. The count of 1 after preparePreviews shows that it was
    // passed over, while b was drawn once.
    a->drawPreview(&scratch, &window);
    window.preparePreviews(&scratch);
    EXPECT_EQ(a->drawCount, 1);
    EXPECT_EQ(b->drawCount, 1);
    EXPECT_EQ(b->savedPieces.size(), 1);
    // Clears saved pieces and saved outlines alike, so the next preparation would start afresh.
    window.resetSavedAreas();
    EXPECT_TRUE(a->savedPieces.isEmpty());
    EXPECT_TRUE(b->savedOutlines.isEmpty());
}

TEST_F(WindowGObjects, PicksListTheTopmostObjectFirst)
{
    // Four overlapping squares and one never previewed.
    TestGObject *low0 = add(40, 30, 40, 40);
    // The indices alternate between the layers: 0 and 2 in layer 0, 1 and 3 in layer 1. Index 4
    // follows without a preview.
    TestGObject *high0 = add(40, 30, 40, 40, true);
    TestGObject *low1 = add(40, 30, 40, 40);
    TestGObject *high1 = add(40, 30, 40, 40, true);
    add(40, 30, 40, 40); // no saved pieces: not on the screen
    QPixmap scratch(400, 300);
    for (TestGObject *o : {low0, high0, low1, high1})
        o->drawPreview(&scratch, &window);
    const QPoint at = low0->deviceRect().center();

    // Picking needs a valid dirty rectangle; false sets it to the plot rectangle.
    window.setDirtyRect(false);
    // A value that is no window number here, so an untouched hit can be told from a set one.
    int hit = -99;
    QList<RGObjectId> picks;
    window.collectPicks(at, 3, 0, &hit, &picks);
    EXPECT_EQ(hit, 3);
    // Layer 1 comes first with 1 and 3, then layer 0 with 0 and 2. Each id holds the window number
    // passed in, the list index and the part.
    EXPECT_EQ(picks, QList<RGObjectId>({RGObjectId(3, 1, 0), RGObjectId(3, 3, 0),
                                        RGObjectId(3, 0, 0), RGObjectId(3, 2, 0)}));
    EXPECT_EQ(window.pickedGraphicsObject(picks.first()), high0);

    // Outside the plot rectangle the window is not hit, objects still are.
    hit = -99;
    picks.clear();
    // Three pixels right of the plot rectangle, which is still covered by the wide object at index
    // 5.
    const QPoint outside(window.plotRect.right() + 3, window.plotRect.top() + 5);
    auto *wide = add(0, 50, 400, 20, true);
    wide->drawPreview(&scratch, &window);
    window.collectPicks(outside, 3, 0, &hit, &picks);
    EXPECT_EQ(hit, -99);
    EXPECT_EQ(picks, QList<RGObjectId>({RGObjectId(3, 5, 0)}));

    // While the layout is edited the dirty rectangle is the test area.
    window.addDirtyRect(window.plotRect, 10, false);
    hit = -99;
    // The rectangle was widened by 10 pixels, so a point 3 pixels outside the plot now counts as a
    // window hit. Only hit is checked here.
    window.collectPicks(outside, 3, 8, &hit, &picks);
    EXPECT_EQ(hit, 3);

    // An invalid dirty rectangle turns picking off.
    window.addDirtyRect(QRect(), 0, false);
    picks.clear();
    hit = -99;
    // The point lies on four previewed squares, so nothing but the invalid rectangle can explain
    // the empty result.
    window.collectPicks(at, 3, 0, &hit, &picks);
    EXPECT_EQ(hit, -99);
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(WindowGObjects, PickedObjectNeedsValidIndices)
{
    TestGObject *a = add(10, 40, 10, 10);
    add(20, 40, 10, 10); // no outlines: any part is accepted
    // Two outlines make the parts 0 and 1 valid for object 0, and 2 and -1 invalid.
    a->savedOutlines = {QPolygon(QRect(0, 0, 5, 5)), QPolygon(QRect(0, 0, 5, 5))};
    struct Case {
        int object, part;
        bool found;
    };
    // The list has the indices 0 and 1, so 2 and -1 name no object and must give null instead of
    // reading past the list.
    for (const Case &c : {Case{0, 0, true}, Case{0, 1, true}, Case{0, 2, false},
                          Case{0, -1, false}, Case{1, 7, true}, Case{2, 0, false},
                          Case{-1, 0, false}}) {
        EXPECT_EQ(window.pickedGraphicsObject(RGObjectId(1, c.object, c.part)) != nullptr,
                  c.found)
            << c.object << "/" << c.part;
    }
}

TEST_F(WindowGObjects, DirtyRectangleRules)
{
    struct Case {
        const char *what;
        QRect start;
        QRect r;
        double margin;
        bool unite;
        QRect expected;
    };
    // A margin of 2.7 counts as 2 whole pixels: 50 - 2 = 48 and 10 + 2 * 2 = 14. The union spans
    // pixels 10 to 59, thus 50 wide. The last one starts at 375, 285 and is cut at the 400 x 300
    // edge, leaving 25 x 15.
    const Case cases[] = {
        {"empty empties", QRect(10, 10, 5, 5), QRect(), 4, true, QRect()},
        {"replace with margin", QRect(10, 10, 5, 5), QRect(50, 50, 10, 10), 2.7, false,
         QRect(48, 48, 14, 14)},
        {"unite", QRect(10, 10, 5, 5), QRect(50, 50, 10, 10), 0, true, QRect(10, 10, 50, 50)},
        {"unite with nothing", QRect(), QRect(50, 50, 10, 10), 0, true, QRect(50, 50, 10, 10)},
        {"clipped to the layout", QRect(), QRect(380, 290, 50, 50), 5, false,
         QRect(375, 285, 25, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.dirtyRect = c.start;
        window.addDirtyRect(c.r, c.margin, c.unite);
        EXPECT_EQ(window.dirtyRect, c.expected);
    }

    window.setDirtyRect(false);
    EXPECT_EQ(window.dirtyRect, window.plotRect);
    // Without a map layout the nominal frame is the placement.
    window.setDirtyRect(true);
    // The placement may differ from the plot rectangle by one pixel on each side.
    EXPECT_LE(std::abs(window.dirtyRect.left() - window.plotRect.left()), 1);
    EXPECT_LE(std::abs(window.dirtyRect.bottom() - window.plotRect.bottom()), 1);
    EXPECT_LE(std::abs(window.dirtyRect.right() - window.plotRect.right()), 1);
    EXPECT_LE(std::abs(window.dirtyRect.top() - window.plotRect.top()), 1);
}

TEST_F(WindowGObjects, UnitedBoundingRectSkipsInvalidOnes)
{
    // Starts out valid, so the null result shows that the call overwrites its argument even for an
    // empty list.
    QRect r(5, 5, 5, 5);
    window.unitedBoundingRect(&r);
    EXPECT_TRUE(r.isNull());
    add(0, 0, 1, 1)->boundingRect = QRect(10, 10, 5, 5);
    // Its bounding rectangle is never set, and it must not widen the union. The others span 10 to
    // 34 across and 10 to 24 down, thus 25 x 15.
    add(0, 0, 1, 1);
    add(0, 0, 1, 1)->boundingRect = QRect(30, 20, 5, 5);
    window.unitedBoundingRect(&r);
    EXPECT_EQ(r, QRect(10, 10, 25, 15));
}

TEST_F(WindowGObjects, BandOutlineInDevicePixels)
{
    double x[] = {10, 60};
    double y[] = {25, 25};
    double dx[2], dy[2];
    QPolygon band;
    window.bandOutline(x, y, 2, &band, 5, dx, dy);
    // Two points on each side of the line plus the repeated first point close the band.
    ASSERT_EQ(band.size(), 5);
    const int px0 = window.toPixelX(10), px1 = window.toPixelX(60), py = window.toPixelY(25);
    // The corner form of QRect includes both points, as the bounding rectangle of a QPolygon does,
    // so the band reaches exactly 5 pixels to either side.
    EXPECT_EQ(band.boundingRect(), QRect(QPoint(px0, py - 5), QPoint(px1, py + 5)));
    // Offsets come back in axis units: a whole number of pixels across.
    EXPECT_NEAR(dx[0], 0, 1e-12);
    // The absolute value leaves open which side of the line the offset points to.
    EXPECT_NEAR(std::abs(dy[0] * window.yPixelsPerUnit), 5, 1e-9);

    // A single point has no direction to offset from, so the old band is emptied. The offset
    // arrays may be null.
    window.bandOutline(x, y, 1, &band, 5, nullptr, nullptr);
    EXPECT_TRUE(band.isEmpty());
}

namespace {

// A plain longitude/latitude map whose inverse fails east of 20 in axis
// units, standing for the corners of a projection that no position reaches.
class PartialMap : public RGeographicMap
{
public:
    // Longitudes run from -40 to 40, so the part beyond 20 is on the map but has no inverse.
    PartialMap() : RGeographicMap(-40, 40, -30, 30) {}
    using RProjector::unproject;
    // An override hides the base's other overloads of the same name, which is why the using
    // declaration above is needed.
    bool unproject(double &x, double &y) const override
    {
        if (x > 20) {
            // Both coordinates are overwritten on failure, so callers that need the old position
            // must keep a copy.
            x = y = -1e10;
            return false;
        }
        return RGeographicMap::unproject(x, y);
    }
};

} // namespace

TEST_F(WindowGObjects, MapWindowIsHitOnlyInsideItsMap)
{
    PartialMap map;
    RWindow mapWindow(&canvas, &map, 8.0, 1.0, 6.0, 1.0, static_cast<QPaintDevice *>(&device));
    ASSERT_NE(mapWindow.geographicMap(), nullptr);
    // Lies at longitude 30, where the inverse fails, to show that objects can be picked where the
    // window cannot be hit.
    auto *o = new TestGObject(&mapWindow, 30, 0, 20, 20);
    mapWindow.gobjects.append(o);
    QPixmap scratch(400, 300);
    o->drawPreview(&scratch, &mapWindow);
    mapWindow.setDirtyRect(false);

    struct Case {
        double lon, lat;
        bool windowHit;
        int picks;
    };
    // The point (0, 0) has an inverse and no object near it. The point (31, -1) has none, but
    // falls on the object's 20 x 20 pixels.
    for (const Case &c : {Case{0, 0, true, 0}, Case{31, -1, false, 1}}) {
        const QPoint at(mapWindow.toPixelX(c.lon), mapWindow.toPixelY(c.lat));
        int hit = -99;
        QList<RGObjectId> picks;
        mapWindow.collectPicks(at, 0, 0, &hit, &picks);
        EXPECT_EQ(hit == 0, c.windowHit) << c.lon;
        EXPECT_EQ(picks.size(), c.picks) << c.lon;
    }

    // A move that leaves the inverse changes nothing.
    double lon = 15, lat = 0;
    // Moving 10 units right from 15 gives 25, beyond 20, so the call fails and lon keeps its
    // value.
    EXPECT_FALSE(o->moveAnchorBy(int(10 * mapWindow.xPixelsPerUnit), 0, &lon, &lat));
    EXPECT_EQ(lon, 15);
    // Longitudes come back in 0..360.
    lon = 350;
    // Longitude 350 is -10 on this map; 2 further is -8, which comes back as 352. The shift is a
    // whole number of pixels, hence the tolerance.
    ASSERT_TRUE(o->moveAnchorBy(int(std::lround(2 * mapWindow.xPixelsPerUnit)), 0, &lon, &lat));
    EXPECT_NEAR(lon, 352, 0.5);
}

} // namespace windowgobjects_test
