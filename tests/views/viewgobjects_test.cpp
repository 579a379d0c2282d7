// The user's graphics objects in a view: each kind added with the mouse on
// the map and on a data window, the start styles, the dialog's say, the
// object commands of the context menu with their history labels, editing by
// type (also a vector file through a stand-in object), symbol sets, moves
// and undo.

#include "rview.h"

#include "canvasevents.h"
#include "modaldriver.h"
#include "viewscollection.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rannotationex.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rtextfont.h"
#include "rviewhistory.h"
#include "rviewhost.h"
#include "rzoomer.h"
#include "testsupport.h"
#include "../gobjects/testgobject.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace viewgobjects_test {

namespace {

using namespace canvastest;

// Numbers of the collection variables that SetUp passes for the two axes of the scatter plot,
// Salinity first and Temperature second.
constexpr int Temperature = 1, Salinity = 2;
// Passed where a data window takes a variable but none is wanted, here as the third variable of
// the scatter plot.
constexpr int NoVar = HUX::MissingInt;
using DW = RDataWindow;
using Dialog = RViewHost::GObjectDialog;

// The main window as far as graphics objects ask for it: the canvas, the
// status labels, and the property dialogs answered by the test.
class ObjectHost : public RViewHost
{
public:
    RCanvas *canvas() const override { return canvasWidget; }
    RView *currentView() const override { return view; }
    // Indices 0 to 3 have a label; anything else gives nullptr, so a caller has to cope with a
    // missing label. The labels are mutable because this const method hands out a pointer through
    // which they can be changed.
    QLabel *statusBarLabel(int index) const override
    {
        return index >= 0 && index < 4 ? &labels[index] : nullptr;
    }
    void updateGraphicsObjectActions() override { ++objectActionRefreshes; }
    void takeFocus() override { ++focusTaken; }
    // Plays the user at a property dialog: records the call, applies the edit function to the
    // object that ref names, then answers with accept. The object is looked up in the window's own
    // list, so whatever is to be edited must stand in that list at this moment, even if only for
    // the time of the dialog.
    bool editGraphicsObjectDialog(RView *v, Dialog dialog, const RGObjectId &ref,
                                  bool newMode) override
    {
        calls.append({dialog, ref, newMode});
        // QList::value() gives nullptr for an index outside the list, so a bad object index skips
        // the edit. The window has no such guard: ref.window must name a window of the view.
        RGObject *o = v->window(ref.window, true)->gobjects.value(ref.object);
        // The edit runs before the answer and also when the answer is no. A rejected dialog
        // therefore leaves an object that has already been changed, and the view has to get rid of
        // the change.
        if (edit && o)
            edit(o);
        return accept;
    }
    // Offers the prepared sets once. The pointer is cleared on use, so a second request returns
    // false until the test sets it again. Only the pointers are copied into the result; the sets
    // themselves are the same objects the test created.
    bool selectSymbolSets(RView *, int, QList<RSymbolSet *> *sets) override
    {
        if (!offeredSets)
            return false;
        *sets = *offeredSets;
        offeredSets = nullptr;
        return true;
    }

    // One request for a property dialog, kept so that a test can check which dialog was opened,
    // for which object, and whether the object was new.
    struct Call
    {
        Dialog dialog;
        RGObjectId ref;
        bool newMode;
    };
    RCanvas *canvasWidget = nullptr;
    RView *view = nullptr;
    mutable QLabel labels[4];
    bool accept = true;
    // The changes the user makes in the dialog; empty means none. It stays in force for later
    // dialogs until a test replaces it.
    std::function<void(RGObject *)> edit;
    // Borrowed from a local list of the test, which must live until the sets have been fetched.
    QList<RSymbolSet *> *offeredSets = nullptr;
    QList<Call> calls;
    int objectActionRefreshes = 0, focusTaken = 0;
};

// Builds a view with a map (window 0) and a scatter plot (window 1) on a shown canvas. The page
// itself is window -1. Object references in the tests use these numbers together with an index
// into the window's object list, where index 0 is the front.
class ViewGObjectsTest : public ::testing::Test
{
protected:
    // Larger than the 600 x 400 scroll area, so the canvas does not fit into it as a whole.
    static constexpr int Width = 1200, Height = 900;

    void SetUp() override
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        // The status lives in a singleton and outlasts a test, so it is set before each test and
        // put back to 0 in TearDown.
        AppStatus::instance().setStatus(AppStatus::Ready);
        collection =
            viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Objects.hux")), 12);
        ASSERT_TRUE(collection);
        area = std::make_unique<QScrollArea>();
        area->resize(600, 400);
        canvas = new RCanvas(&host, area.get(), Width, Height, Qt::white);
        host.canvasWidget = canvas;
        area->show();
        // The back buffer's size is read a few lines below, so a missing buffer has to end the
        // setup here.
        ASSERT_NE(canvas->backBuffer(), nullptr);
        view = std::make_unique<RView>(&host, collection.get());
        host.view = view.get();
        QObject::connect(canvas, &RCanvas::changedCanvasSize, view.get(),
                         &RView::onCanvasSizeChanged);
        // The canvas was created and shown before the connection existed, and a signal sent
        // earlier is not delivered later. The view is therefore told the present size by hand.
        view->onCanvasSizeChanged(canvas->backBuffer()->width(), canvas->backBuffer()->height());
        // The order of creation matters: the map comes first and is addressed as window 0 in the
        // tests, the scatter plot second as window 1.
        map = view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 12, 1, 8, 1);
        scatter = view->addDataWindow(nullptr, DW::SCATTER, 8, 15, 6, 2, Salinity, false,
                                      Temperature, false, NoVar, false);
        // The tests aim their clicks at the middle of plotRect, so the windows are painted first
        // and both rectangles are checked at the end.
        view->paintWindows(-1);
        view->resetHistory(false);
        ASSERT_TRUE(scatter->plotRect.isValid());
        ASSERT_TRUE(map->plotRect.isValid());
    }
    void TearDown() override
    {
        // Pending deletions run while the view and the canvas still exist. Then the host forgets
        // the view before it is destroyed, so that currentView() gives nullptr from then on. The
        // collection and the host are members and go after the view, which was built on raw
        // pointers to both.
        runDeferredDeletes();
        host.view = nullptr;
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    RWindow *windowOf(int id) const { return view->window(id, true); }
    // The newest record stands last in the list of labels. An empty history gives an empty string,
    // which equals none of the expected labels.
    QString lastLabel() const
    {
        const QStringList labels = view->history()->undoLabels();
        return labels.isEmpty() ? QString() : labels.last();
    }
    int undoCount() const { return view->history()->undoCount(); }
    // The axis values of a device point as the point getter gives them:
    // longitude and latitude on the map.
    static QPointF valueAt(const RWindow *w, QPoint p)
    {
        // The inverse of the axis scaling. With 10 pixels per unit and a range starting at 30, a
        // point 50 pixels right of plotLeft gives 50 / 10 + 30 = 35. In y the distance is counted
        // from plotBottom, where rangeY0 lies, and the sign of yPixelsPerUnit takes care of device
        // y growing downwards.
        double x = (p.x() - w->plotLeft) / w->xPixelsPerUnit + w->rangeX0;
        double y = (p.y() - w->plotBottom) / w->yPixelsPerUnit + w->rangeY0;
        // The scaling has to come first, as it yields projected units; unproject() then turns x
        // and y into longitude and latitude in place. Windows without a projector are finished
        // after the scaling.
        if (w->projector)
            w->projector->unproject(x, y);
        return {x, y};
    }
    // The size of one pixel in axis units, used as a tolerance. The scale can be negative, above
    // all in y, and a negative tolerance would fail every comparison, hence the absolute value.
    static double pixelX(const RWindow *w) { return 1 / std::abs(w->xPixelsPerUnit); }
    static double pixelY(const RWindow *w) { return 1 / std::abs(w->yPixelsPerUnit); }
    // Moves to each point before clicking it, as a real mouse would. Return is sent only if accept
    // is set: a line, symbol or annotation ends by itself at its last click, while an open
    // polyline or polygon goes on waiting for a key. The deferred deletes run last, so that a
    // finished tool is gone before the caller looks at the result.
    void clickPoints(const QList<QPoint> &points, bool accept)
    {
        for (const QPoint &p : points) {
            move(canvas, p);
            click(canvas, p);
        }
        if (accept)
            QTest::keyRelease(canvas, Qt::Key_Return);
        runDeferredDeletes();
    }
    // The first zoomer among the canvas's children, or nullptr if no band is being drawn.
    RZoomer *runningZoomer() const { return canvas->findChild<RZoomer *>(); }

    ObjectHost host;
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<QScrollArea> area;
    RCanvas *canvas = nullptr; // owned by the scroll area
    std::unique_ptr<RView> view;
    RMapWindow *map = nullptr;
    DW *scatter = nullptr;
};

// Runs every kind through both windows. Objects of earlier cases stay in the list, so the counts
// are taken anew for each case and only the differences are checked.
TEST_F(ViewGObjectsTest, EachKindIsAddedWithTheMouseOnTheMapAndADataWindow)
{
    struct Case
    {
        int action;
        int clicks;     // points clicked with the point getter
        bool accept;    // Return ends the entry
        int type;
        int points;     // points of the object; 0: not a path
        Dialog dialog;
    };
    // Point counts include the closing point: three clicks make a polygon of 4 points, a rectangle
    // has 4 corners and 5 points, and an ellipse has 50 with the last equal to the first. The
    // kinds with 0 clicks are drawn with the zoomer instead of the point getter.
    const Case cases[] = {
        {RView::AddAnnotation, 1, false, RGObject::Annotation, 0, RViewHost::AnnotationDialog},
        {RView::AddLine, 2, false, RGObject::Polyline, 2, RViewHost::LineDialog},
        {RView::AddPolyline, 4, true, RGObject::Polyline, 4, RViewHost::LineDialog},
        {RView::AddPolygon, 3, true, RGObject::Polygon, 4, RViewHost::PolygonDialog},
        {RView::AddSymbol, 1, false, RGObject::Symbol, 0, RViewHost::SymbolDialog},
        {RView::AddRectangle, 0, true, RGObject::Polygon, 5, RViewHost::PolygonDialog},
        {RView::AddEllipse, 0, true, RGObject::Polygon, 50, RViewHost::PolygonDialog},
    };
    for (const int id : {0, 1}) {
        RWindow *w = windowOf(id);
        const QPoint c = w->plotRect.center();
        // Four different points around the middle of the plot, in order around a quadrilateral.
        // Each case takes as many from the start as it needs, so clicks[i] is also the expected
        // point i.
        const QList<QPoint> clicks = {c + QPoint(-60, -30), c + QPoint(40, -20),
                                      c + QPoint(30, 40), c + QPoint(-20, 30)};
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << "window " << id << " action " << k.action);
            const int before = w->gobjects.size(), records = undoCount();
            host.calls.clear();
            ASSERT_TRUE(view->startAddGraphicsObject(id, k.action));
            if (k.clicks > 0) {
                EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::GettingPoints));
                clickPoints(clicks.mid(0, k.clicks), k.accept);
            } else {
                // Rectangles and ellipses start a zoomer. Return takes its band as it stands,
                // without any dragging.
                ASSERT_NE(runningZoomer(), nullptr);
                QTest::keyRelease(canvas, Qt::Key_Return);
                runDeferredDeletes();
            }
            EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
            ASSERT_EQ(w->gobjects.size(), before + 1);
            // A new object goes to the front of the list. That is why the dialog is expected to be
            // asked about index 0 of the window, whatever the window held before.
            RGObject *o = w->gobjects.first();
            EXPECT_EQ(o->type, k.type);
            ASSERT_EQ(host.calls.size(), 1);
            EXPECT_EQ(host.calls[0].dialog, k.dialog);
            EXPECT_EQ(host.calls[0].ref, RGObjectId(id, 0, -1));
            EXPECT_TRUE(host.calls[0].newMode);
            EXPECT_EQ(undoCount(), records + 1);
            EXPECT_EQ(lastLabel(), QStringLiteral("Add Graphics Object"));
            if (k.points > 0) {
                auto *path = dynamic_cast<RPath *>(o);
                ASSERT_NE(path, nullptr);
                ASSERT_EQ(path->x.size(), k.points);
                if (k.type == RGObject::Polygon) {
                    // Compared exactly, without a tolerance: the last point must repeat the first
                    // to the bit.
                    EXPECT_EQ(path->x.first(), path->x.last()) << "closed";
                    EXPECT_EQ(path->y.first(), path->y.last());
                }
                // Rectangles and ellipses have no clicked points to compare with. For a polygon
                // only the three clicked points are looked at; the fourth is the closing point
                // checked above.
                if (k.clicks > 0) {
                    // The clicked points in the window's axis values (one
                    // pixel of rounding).
                    for (int i = 0; i < k.clicks; ++i) {
                        const QPointF v = valueAt(w, clicks[i]);
                        // One pixel for rounding to whole pixels, and a hundredth more so that a
                        // difference of exactly one pixel does not fail through floating-point
                        // error.
                        EXPECT_NEAR(path->x[i], v.x(), 1.01 * pixelX(w)) << i;
                        EXPECT_NEAR(path->y[i], v.y(), 1.01 * pixelY(w)) << i;
                    }
                }
            } else if (k.type == RGObject::Symbol) {
                auto *s = static_cast<RSymbol *>(o);
                const QPointF v = valueAt(w, clicks[0]);
                EXPECT_NEAR(s->x, v.x(), 1.01 * pixelX(w));
                EXPECT_NEAR(s->y, v.y(), 1.01 * pixelY(w));
                EXPECT_EQ(s->symbolType, 1);
                EXPECT_EQ(s->symbolSize, 4.0);
                EXPECT_TRUE(s->iOrder && s->clip && s->movable);
            } else {
                auto *a = dynamic_cast<RAnnotationEx *>(o);
                ASSERT_NE(a, nullptr);
                // No edit function is set in this test, so nobody typed a text in the dialog and
                // the annotation keeps its start values.
                EXPECT_TRUE(a->text.isEmpty());
                EXPECT_TRUE(a->iOrder);
                EXPECT_FALSE(a->clip);
            }
        }
    }
    // Two windows times seven kinds make 14 entries. More calls are allowed, since the host may be
    // asked for the focus at other moments too.
    EXPECT_GE(host.focusTaken, 14) << "the main window gets the keys back after each entry";
}

// Calls the two add methods directly with a known band, so the points can be computed exactly
// instead of within a pixel as with the mouse.
TEST_F(ViewGObjectsTest, RectanglesAndEllipsesFollowTheBandInLongitudeAndLatitudeOnMaps)
{
    // The band the zoomer delivers, in the map's projected units.
    const QRectF band(QPointF(-40, 30), QPointF(20, -10));
    view->addRectangle(map, band);
    view->addEllipse(map, band);
    ASSERT_EQ(map->gobjects.size(), 2);
    // The ellipse was added last and therefore stands in front of the rectangle.
    auto *ellipse = static_cast<RPath *>(map->gobjects[0]);
    auto *rectangle = static_cast<RPath *>(map->gobjects[1]);
    // The corners start at (-40, -10), run through (20, -10), (20, 30) and (-40, 30), and return
    // to the start. They are still in projected units; the loop copies each into x and y because
    // unproject() overwrites its arguments.
    const double ex[] = {-40, 20, 20, -40, -40}, ey[] = {-10, -10, 30, 30, -10};
    for (int i = 0; i < 5; ++i) {
        double x = ex[i], y = ey[i];
        map->projector->unproject(x, y);
        EXPECT_NEAR(rectangle->x[i], x, 1e-9) << i;
        EXPECT_NEAR(rectangle->y[i], y, 1e-9) << i;
    }
    // A rectangle drawn here starts with line colour 0 and fill 15, whereas a clicked polygon
    // without a model starts with line colour 12.
    EXPECT_EQ(rectangle->lineColor, 0);
    EXPECT_EQ(rectangle->fillColor, 15);
    EXPECT_EQ(rectangle->lineWidth, 3);
    ASSERT_EQ(ellipse->x.size(), 50);
    EXPECT_EQ(ellipse->x[49], ellipse->x[0]);
    EXPECT_EQ(ellipse->y[49], ellipse->y[0]);
    // Point i at angle i * 2 pi / 49 about the band's middle (-10, 10).
    for (int i : {0, 12, 30}) {
        const double a = i * 2 * M_PI / 49;
        // The half axes are negative, so the ellipse starts at its left end: point 0 has cos = 1
        // and sin = 0, which gives (-10 - 30, 10) = (-40, 10). At point 12 the angle is about
        // 1.539, cos about 0.032 and sin about 0.999, which gives about (-10.96, -9.99), close to
        // the band's edge at y = -10.
        double x = -10 + std::cos(a) * (-60) / 2, y = 10 + std::sin(a) * (-40) / 2;
        map->projector->unproject(x, y);
        EXPECT_NEAR(ellipse->x[i], x, 1e-9) << i;
        EXPECT_NEAR(ellipse->y[i], y, 1e-9) << i;
    }

    // An aborted zoomer adds nothing.
    const int records = undoCount();
    view->addRectangle(map, QRectF(QPointF(-1e10, -1e10), QPointF(-1e10, -1e10)));
    view->addEllipse(scatter, QRectF(QPointF(-1e10, -1e10), QPointF(-1e10, -1e10)));
    EXPECT_EQ(map->gobjects.size(), 2);
    // The scatter plot may have objects of its own, so its list need not be empty. An ellipse
    // added by mistake would be a polygon at the front.
    EXPECT_TRUE(scatter->gobjects.isEmpty() ||
                scatter->gobjects.first()->type != RGObject::Polygon);
    EXPECT_EQ(undoCount(), records);
}

// The counts are taken once at the start and compared only after all the failed entries, so a
// trace left by any of them shows up there.
TEST_F(ViewGObjectsTest, EntriesThatDoNotFitOrAreRejectedLeaveTheWindowAsItWas)
{
    const QPoint c = map->plotRect.center();
    const int before = map->gobjects.size(), records = undoCount();
    // A polyline of one point, an aborted polygon and an aborted zoomer.
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddPolyline));
    // Return does end the entry, but one point is too few for a polyline, so no object is made.
    clickPoints({c}, true);
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddPolygon));
    // Without Return the polygon entry is still running after two clicks; the Escape below is what
    // aborts it.
    clickPoints({c, c + QPoint(30, 0)}, false);
    QTest::keyRelease(canvas, Qt::Key_Escape);
    runDeferredDeletes();
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddRectangle));
    QTest::keyRelease(canvas, Qt::Key_Escape);
    runDeferredDeletes();
    EXPECT_TRUE(host.calls.isEmpty()) << "no dialog for an entry that made no object";

    // A line the user rejects in its dialog.
    host.accept = false;
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddLine));
    // The second click completes the line, so the dialog does open this time. The rejection has to
    // take the object out again and leave no history record.
    clickPoints({c, c + QPoint(50, 20)}, false);
    EXPECT_EQ(host.calls.size(), 1);
    EXPECT_EQ(map->gobjects.size(), before);
    EXPECT_EQ(undoCount(), records);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // Actions without a tool, windows outside the view, and a second tool
    // while one runs start nothing.
    EXPECT_FALSE(view->startAddGraphicsObject(0, 248));
    EXPECT_FALSE(view->startAddGraphicsObject(7, RView::AddLine));
    // The running tool belongs to the scatter plot and the refused one to the map: only one tool
    // can run in the whole view, not one in each window.
    ASSERT_TRUE(view->startAddGraphicsObject(1, RView::AddPolyline));
    EXPECT_FALSE(view->startAddGraphicsObject(0, RView::AddLine));
    // Ends the polyline that is still waiting for points, so that no tool is running when the
    // fixture is taken down.
    QTest::keyRelease(canvas, Qt::Key_Escape);
    runDeferredDeletes();
}

// New paths copy the style of the first object of their kind in the window's list, or take a
// default if there is none.
TEST_F(ViewGObjectsTest, NewPathsTakeTheStyleOfTheFrontMostPathOfTheirKind)
{
    const double x[] = {0, 1}, y[] = {0, 1};
    // A red thick polyline behind a blue thin one: the blue one is in front.
    scatter->gobjects.append(new RPath(scatter, RGObject::Polyline, x, y, 2, -1, -1, 2, 8, 1,
                                       false, -1, 3, -1, 3, true, true, true));
    // Differs from the path behind it in colour, width, type, smoothing and iOrder, so each of the
    // five checks below would notice if the rear path were taken as the model.
    scatter->gobjects.prepend(new RPath(scatter, RGObject::Polyline, x, y, 2, -1, -1, 4, 1, 2,
                                        true, -1, 3, -1, 3, false, true, true));
    const QPoint c = scatter->plotRect.center();
    ASSERT_TRUE(view->startAddGraphicsObject(1, RView::AddPolyline));
    clickPoints({c, c + QPoint(20, 20), c + QPoint(40, 0)}, true);
    auto *p = static_cast<RPath *>(scatter->gobjects.first());
    EXPECT_EQ(p->lineColor, 4);
    EXPECT_EQ(p->lineWidth, 1);
    EXPECT_EQ(p->lineType, 2);
    EXPECT_TRUE(p->doSmooth);
    EXPECT_FALSE(p->iOrder);

    // A line and a polygon with no model take the default style.
    ASSERT_TRUE(view->startAddGraphicsObject(1, RView::AddLine));
    clickPoints({c, c + QPoint(20, 20)}, false);
    auto *line = static_cast<RPath *>(scatter->gobjects.first());
    EXPECT_EQ(line->lineColor, 12);
    EXPECT_EQ(line->lineWidth, 3);
    EXPECT_EQ(line->fillColor, -1);
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddPolygon));
    clickPoints({map->plotRect.center(), map->plotRect.center() + QPoint(30, 30),
                 map->plotRect.center() + QPoint(-30, 30)},
                true);
    auto *polygon = static_cast<RPath *>(map->gobjects.first());
    EXPECT_EQ(polygon->lineColor, 12);
    EXPECT_EQ(polygon->lineWidth, 3);
    EXPECT_TRUE(polygon->iOrder && polygon->clip && polygon->movable);
}

// Works on a page list of known objects, so the exact order after each command can be compared.
TEST_F(ViewGObjectsTest, ObjectCommandsChangeTheListAndRecordTheirLabels)
{
    RWindow *page = view->canvasWindow();
    auto *a = new TestGObject(page, 1, 1, 20, 10, true);
    auto *b = new TestGObject(page, 3, 3, 20, 10, true);
    auto *c = new TestGObject(page, 5, 5, 20, 10, true);
    auto *automatic = new TestGObject(page, 7, 7, 20, 10, true);
    automatic->isAutomatic = true;
    // The page's own objects are freed before the list is replaced, because the list holds plain
    // pointers. The four new objects are not in it yet; otherwise they would be deleted here too.
    qDeleteAll(page->gobjects);
    page->gobjects = {a, b, c, automatic};
    // A reference, so each comparison sees the list as the command left it.
    QList<RGObject *> &list = page->gobjects;

    struct Case
    {
        int action;
        int index;
        int result;
        QList<RGObject *> after;
        const char *label; // nullptr: nothing recorded
    };
    // Each row starts from the list the row before left behind, so rows cannot be reordered or
    // removed alone. Moving up index 2 of a, b, c swaps c and b; a move past either end changes
    // nothing and returns 0. Sending b to the background puts it even behind the automatic object.
    // Index 9 lies outside the list and is ignored.
    const Case cases[] = {
        {RView::MoveObjectUp, 0, 0, {a, b, c, automatic}, nullptr},
        {RView::MoveObjectUp, 2, 1, {a, c, b, automatic}, "Move Up Graphics Object"},
        {RView::MoveObjectDown, 3, 0, {a, c, b, automatic}, nullptr},
        {RView::MoveObjectDown, 0, 1, {c, a, b, automatic}, "Move Down Graphics Object"},
        {RView::MoveObjectToForeground, 0, 0, {c, a, b, automatic}, nullptr},
        {RView::MoveObjectToForeground, 2, 1, {b, c, a, automatic},
         "Move To Foreground Graphics Object"},
        {RView::MoveObjectToBackground, 3, 0, {b, c, a, automatic}, nullptr},
        {RView::MoveObjectToBackground, 0, 1, {c, a, automatic, b},
         "Move To Background Graphics Object"},
        {RView::DeleteObject, 1, 1, {c, automatic, b}, "Delete Graphics Object"},
        {RView::DeleteObject, 9, 0, {c, automatic, b}, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "action " << k.action << " at " << k.index);
        const int records = undoCount();
        EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(-1, k.index, -1), k.action), k.result);
        EXPECT_EQ(list, k.after);
        if (k.label) {
            EXPECT_EQ(undoCount(), records + 1);
            EXPECT_EQ(lastLabel(), QString::fromLatin1(k.label));
        } else {
            EXPECT_EQ(undoCount(), records);
        }
    }
    // No object, or none of the view's windows.
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId::none(), RView::DeleteAllObjects), 0);
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(5, 0, -1), RView::DeleteObject), 0);
    // The object exists here but the action number is none that the command handles; the result is
    // 0 as for a missing object.
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(-1, 0, -1), 270), 0);

    // "Delete All" keeps what the window made itself.
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(-1, 0, -1), RView::DeleteAllObjects), 1);
    EXPECT_EQ(lastLabel(), QStringLiteral("Delete All Graphics Objects"));
    EXPECT_EQ(list, QList<RGObject *>{automatic});
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(-1, 0, -1), RView::DeleteAllObjects), 0);

    // Nothing is recorded while windows are laid out.
    const double x[] = {0, 1}, y[] = {0, 1};
    // Gives the automatic object a neighbour in front of it, so that moving index 0 down is a real
    // change.
    list.prepend(new RPath(page, RGObject::Polyline, x, y, 2, -1, nullptr));
    const int records = undoCount();
    // The command still does its work and returns 1 under this status; only the record is left
    // out. Ready is restored straight away, because the status is shared by everything in the
    // process.
    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(-1, 0, -1), RView::MoveObjectDown), 1);
    AppStatus::instance().setStatus(AppStatus::Ready);
    EXPECT_EQ(undoCount(), records);
}

TEST_F(ViewGObjectsTest, CopiesGoToTheFrontAndUndoBringsBackWhatWasDeleted)
{
    const QPoint c = map->plotRect.center();
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddLine));
    clickPoints({c, c + QPoint(60, 30)}, false);
    // Counts the new line as well: with the copy the map holds n + 1 objects, and after both
    // deletions n - 1.
    const int n = map->gobjects.size();
    auto *line = static_cast<RPath *>(map->gobjects.first());
    // Kept by value, since the line itself is deleted further down and its points are still needed
    // after the undo.
    const QVector<double> lineX = line->x;

    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::CopyObject), 1);
    EXPECT_EQ(lastLabel(), QStringLiteral("Copy Graphics Object"));
    ASSERT_EQ(map->gobjects.size(), n + 1);
    auto *copy = dynamic_cast<RPath *>(map->gobjects.first());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, line);
    EXPECT_EQ(map->gobjects[1], line);
    EXPECT_NE(copy->x, lineX) << "a copy stands half a centimetre away";

    // The original at index 1 goes first, so the copy is still at index 0 for the second deletion.
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 1, -1), RView::DeleteObject), 1);
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::DeleteObject), 1);
    ASSERT_EQ(map->gobjects.size(), n - 1);
    // One step for each of the two deletions; the copy and the line itself were recorded earlier
    // and stay. The map is then asked for again, because the view may have rebuilt its windows,
    // and the old map, line and copy pointers are not used any more.
    view->undo(2);
    RMapWindow *restored = view->mapWindow();
    ASSERT_EQ(restored->gobjects.size(), n + 1);
    int lines = 0;
    for (RGObject *o : restored->gobjects)
        if (auto *p = dynamic_cast<RPath *>(o); p && p->type == RGObject::Polyline) {
            ++lines;
            // The copy lay in front of the original, so the second polyline in list order is the
            // original, the one whose points are known.
            if (lines == 2) {
                ASSERT_EQ(p->x.size(), lineX.size());
                for (int i = 0; i < lineX.size(); ++i)
                    EXPECT_NEAR(p->x[i], lineX[i], 1e-4); // as the document keeps it
            }
        }
    EXPECT_EQ(lines, 2) << "the undone deletions bring back the line and its copy";
}

// Tries each type first with a rejected and then with an accepted dialog. The same object serves
// both rounds, so a rejection must leave it in place.
TEST_F(ViewGObjectsTest, EditingOpensTheDialogOfTheTypeAndRedrawsWhenAccepted)
{
    RWindow *page = view->canvasWindow();
    const double x[] = {0, 1}, y[] = {0, 1};
    struct Case
    {
        RGObject *object;
        bool opens;
        Dialog dialog;
    };
    // In the rows that open no dialog the last value is only a filler and is not compared. Path
    // type 10 shares the line dialog with the polyline.
    const Case cases[] = {
        {new TestGObject(page, 1, 1, 10, 10, true, false, true, RGObject::Annotation), true,
         RViewHost::AnnotationDialog},
        {new RSymbol(page, 1, 1, 1, 4, 0, 0, 0, 0, true, true, true), true,
         RViewHost::SymbolDialog},
        {new RPath(page, RGObject::Polyline, x, y, 2, -1, nullptr), true, RViewHost::LineDialog},
        {new RPath(page, 10, x, y, 2, -1, nullptr), true, RViewHost::LineDialog},
        {new RPath(page, RGObject::Polygon, x, y, 2, -1, nullptr), true,
         RViewHost::PolygonDialog},
        {new RSymbolSet(page, x, y, 2, 1, 3, 0, 0, 0, 0, 1, 1, 0, true, QStringLiteral("set"),
                        true, true, true),
         true, RViewHost::SymbolSetDialog},
        {new TestGObject(page, 1, 1, 10, 10, true, false, true, RGObject::UnitDot), false,
         RViewHost::AnnotationDialog},
        {new TestGObject(page, 1, 1, 10, 10, true, false, true, 77), false,
         RViewHost::AnnotationDialog},
    };
    qDeleteAll(page->gobjects);
    page->gobjects.clear();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.object->type);
        // One object at a time, so it is index 0 of the page in every round.
        page->gobjects = {k.object};
        for (const bool accept : {false, true}) {
            host.calls.clear();
            host.accept = accept;
            const int records = undoCount();
            const int result =
                view->graphicsObjectCommand(RGObjectId(-1, 0, -1), RView::ObjectProperties);
            EXPECT_EQ(result, k.opens && accept ? 1 : 0);
            ASSERT_EQ(host.calls.size(), k.opens ? 1 : 0);
            if (k.opens) {
                EXPECT_EQ(host.calls[0].dialog, k.dialog);
                EXPECT_FALSE(host.calls[0].newMode);
            }
            // The result doubles as the number of new records: 1 for an accepted dialog, 0 for a
            // rejected one or a type without a dialog.
            EXPECT_EQ(undoCount(), records + result);
            if (result) {
                EXPECT_EQ(lastLabel(), QStringLiteral("Edit Graphics Object"));
            }
        }
        // Empties the page before the next row overwrites the list.
        page->deleteGraphicsObjects(-1);
    }
}

TEST_F(ViewGObjectsTest, AVectorFileIsStyledThroughAStandInOfItsGeometry)
{
    // A GeoJSON file of one line, read through GDAL.
    const QString path = dir.filePath(QStringLiteral("track.geojson"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
            "\"properties\":{\"name\":\"a\"},\"geometry\":{\"type\":\"LineString\","
            "\"coordinates\":[[-30,10],[0,20],[20,-5]]}}]}");
    f.close();
    // Line colour 3 and width 2 are the values the rejected edit further down must leave alone.
    auto *file = new RGraphicsFile(map, nullptr, path, false, 0, 1, -1, 0, 0, 0, 3, 2, 0, true,
                                   true, false);
    map->gobjects.prepend(file);
    const int n = map->gobjects.size();

    // The host passes on the object it finds in the map's list under the given reference. The path
    // must therefore be in the list while the dialog is open, which is why the list size is
    // checked after each edit. A failed ASSERT leaves only this lambda, not the test.
    host.edit = [](RGObject *o) {
        auto *p = dynamic_cast<RPath *>(o);
        ASSERT_NE(p, nullptr) << "a line file is edited as a path";
        p->setStyle(false, 5, -1, 7, 2);
        p->iOrder = false;
    };
    host.accept = false;
    // The edit has already given the path colour 5 and width 7 when the host says no; none of that
    // may reach the file.
    EXPECT_FALSE(view->editGraphicsObject(RGObjectId(0, 0, -1)));
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    // Fills all nine values through pointers. Only those of the line are compared here.
    file->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                        &borderType, &lineColor, &lineWidth, &lineType);
    EXPECT_EQ(lineColor, 3) << "rejected: the file keeps its style";
    EXPECT_EQ(lineWidth, 2);
    EXPECT_EQ(map->gobjects.size(), n) << "the stand-in is gone";

    host.accept = true;
    EXPECT_TRUE(view->editGraphicsObject(RGObjectId(0, 0, -1)));
    ASSERT_EQ(host.calls.size(), 2);
    EXPECT_EQ(host.calls[1].dialog, RViewHost::FileLineDialog);
    file->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                        &borderType, &lineColor, &lineWidth, &lineType);
    EXPECT_EQ(lineColor, 5);
    EXPECT_EQ(lineWidth, 7);
    EXPECT_EQ(lineType, 2);
    EXPECT_FALSE(file->iOrder) << "the object flags come back too";
    EXPECT_EQ(map->gobjects.size(), n);
    EXPECT_EQ(map->gobjects.first(), file);
}

// In each window the file is first rejected and then accepted, so the second attempt also shows
// that the first left nothing behind.
TEST_F(ViewGObjectsTest, ACoastlineFileIsAddedThroughItsDialogAndRecordedWhenAccepted)
{
    const QString cdt = testsupport::dataPath(QStringLiteral("maptiles/records/boxes.cdt"));
    ASSERT_TRUE(QFile::exists(cdt));
    for (int id : {0, 1}) {
        SCOPED_TRACE(id);
        RWindow *w = windowOf(id);
        const int before = w->gobjects.size(), records = undoCount();
        host.calls.clear();
        host.accept = false;
        // During the dialog the file was already at index 0, as the recorded reference shows. A
        // rejection has to remove it again.
        EXPECT_FALSE(view->addCoastlineFile(cdt, id));
        ASSERT_EQ(host.calls.size(), 1);
        EXPECT_EQ(host.calls[0].dialog, RViewHost::GraphicsFileDialog);
        EXPECT_EQ(host.calls[0].ref, RGObjectId(id, 0, -1));
        EXPECT_TRUE(host.calls[0].newMode);
        EXPECT_EQ(w->gobjects.size(), before) << "rejected: nothing is left";
        EXPECT_EQ(undoCount(), records);

        host.accept = true;
        EXPECT_TRUE(view->addCoastlineFile(cdt, id));
        ASSERT_EQ(w->gobjects.size(), before + 1);
        auto *file = dynamic_cast<RGraphicsFile *>(w->gobjects.first());
        ASSERT_NE(file, nullptr) << "the file is put in front";
        EXPECT_EQ(file->type, RGObject::GraphicsFile);
        EXPECT_EQ(undoCount(), records + 1);
        EXPECT_EQ(lastLabel(), QStringLiteral("Add Graphics Objects from CDT File"));
    }
    // Takes back one step, the file accepted last, which is the one in window 1.
    view->undo(1);
    const auto files = [this](int id) {
        int n = 0;
        // Looks the window up by its number on each call instead of keeping a pointer from before
        // the undo.
        for (RGObject *o : windowOf(id)->gobjects)
            n += dynamic_cast<RGraphicsFile *>(o) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(files(1), 0) << "undo takes the last file away";
    EXPECT_EQ(files(0), 1);
}

TEST_F(ViewGObjectsTest, ExportObjectOffersTheViewAndWindowNameAndRecordsNothing)
{
    const QPoint c = map->plotRect.center();
    ASSERT_TRUE(view->startAddGraphicsObject(0, RView::AddLine));
    clickPoints({c, c + QPoint(60, 30)}, false);
    ASSERT_FALSE(map->gobjects.isEmpty());
    view->setViewFilePath(dir.filePath(QStringLiteral("Cruise.xview")));
    const int records = undoCount();

    const QString target = dir.filePath(QStringLiteral("exported.gob"));
    QString proposed;
    // The expected dialogs are lined up before the command, because the command does not return
    // while a modal dialog is open. The file dialog comes first, then a message box.
    modaltest::ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        // The name by which Qt's own file dialog calls its line edit. If it is not found, the
        // replacement text makes the comparison below fail with a readable value.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        proposed = nameEdit ? nameEdit->text() : QStringLiteral("<no edit>");
        dialog->selectFile(target);
        // QFileDialog::accept() is protected, but it is public in QDialog. The call through the
        // base class is virtual and still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.expect<QMessageBox>([](QMessageBox *box) { box->accept(); });
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::ExportObject), 0);
    // The view's name and the window's short name; the dialog's filter
    // gives the suffix.
    EXPECT_EQ(proposed, QStringLiteral("Cruise_M"));
    // Both expected dialogs have appeared, and no other one.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_TRUE(QFileInfo(target).isFile());
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_EQ(undoCount(), records) << "an export changes nothing";

    // A cancelled dialog writes nothing; a batch run shows none.
    QFile::remove(target);
    modaltest::ModalDriver cancelling;
    cancelling.expect<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::ExportObject), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(undoCount(), records);
}

// The geometry in the file decides what the user edits: a symbol for points, a polygon path for
// areas. Each has its own dialog.
TEST_F(ViewGObjectsTest, PointAndPolygonFilesAreStyledThroughTheirOwnStandIns)
{
    struct Case
    {
        const char *name;
        const char *geometry;
        Dialog dialog;
    };
    const Case cases[] = {
        {"points.geojson", "{\"type\":\"Point\",\"coordinates\":[-30,10]}",
         RViewHost::FileSymbolDialog},
        {"area.geojson",
         "{\"type\":\"Polygon\",\"coordinates\":[[[-30,10],[0,20],[20,-5],[-30,10]]]}",
         RViewHost::FilePolygonDialog},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                           "\"properties\":{\"name\":\"a\"},\"geometry\":")
                + c.geometry + "}]}");
        f.close();
        auto *file = new RGraphicsFile(map, nullptr, path, false, 0, 1, 9, 0, 0, 0, 3, 2, 0,
                                       true, true, false);
        map->gobjects.prepend(file);
        const int n = map->gobjects.size();
        host.calls.clear();
        // Acts on the class of the object it is given. Any other class is reported without ending
        // the test, so the checks on the dialog and the style still run.
        host.edit = [](RGObject *o) {
            if (auto *s = dynamic_cast<RSymbol *>(o)) {
                s->setProperties(4, 2.5, 6, 1, 2, 0, 0, 0);
            } else if (auto *p = dynamic_cast<RPath *>(o)) {
                EXPECT_EQ(p->type, RGObject::Polygon) << "a polygon file is edited as a polygon";
                p->setStyle(false, 5, 11, 7, 2);
            } else {
                ADD_FAILURE() << "stand-in of type " << o->type;
            }
        };
        host.accept = true;
        EXPECT_TRUE(view->editGraphicsObject(RGObjectId(0, 0, -1)));
        ASSERT_EQ(host.calls.size(), 1);
        EXPECT_EQ(host.calls[0].dialog, c.dialog);
        int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
        double symbolSize, fillColor, lineColor;
        file->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                            &borderType, &lineColor, &lineWidth, &lineType);
        // Each branch compares only values that its kind of object was given: symbol type 4, size
        // 2.5, fill 6 and border width 2 for points; line colour 5, fill 11, width 7 and type 2
        // for areas.
        if (c.dialog == RViewHost::FileSymbolDialog) {
            EXPECT_EQ(symbolType, 4);
            EXPECT_DOUBLE_EQ(symbolSize, 2.5);
            EXPECT_EQ(fillColor, 6);
            EXPECT_EQ(borderWidth, 2);
        } else {
            EXPECT_EQ(lineColor, 5);
            EXPECT_EQ(fillColor, 11);
            EXPECT_EQ(lineWidth, 7);
            EXPECT_EQ(lineType, 2);
        }
        EXPECT_EQ(map->gobjects.size(), n) << "the stand-in is gone";
        EXPECT_EQ(map->gobjects.first(), file);
        // The file leaves the list before it is deleted, so the map never holds a pointer to a
        // dead object and the next file starts from the same list.
        map->gobjects.removeOne(file);
        delete file;
    }
}

// Symbol sets need no clicks: choosing the sets, the dialog and adding them all happen inside
// startAddGraphicsObject(), so the result can be checked as soon as it returns.
TEST_F(ViewGObjectsTest, SymbolSetsTakeTheStyleOfTheFirstAndStayApartOnTheMap)
{
    const double x[] = {10, 20, 30}, y[] = {5, 6, 7};
    // The sets share points and style and differ only in their text, which is how their order is
    // recognised at the end.
    const auto newSet = [&](const char *text) {
        return new RSymbolSet(map, x, y, 3, 0, 1, 0, 0, 0, 0, 2, 2, 0, false,
                              QString::fromLatin1(text), false, false, true);
    };
    // Rejected: every set goes.
    QList<RSymbolSet *> offered = {newSet("a"), newSet("b")};
    host.offeredSets = &offered;
    host.accept = false;
    const int before = map->gobjects.size(), records = undoCount();
    // Here false means that the dialog was rejected. The tools that work with the mouse return
    // true as soon as they have started, whatever comes of the entry.
    EXPECT_FALSE(view->startAddGraphicsObject(0, RView::AddSymbolSet));
    EXPECT_EQ(map->gobjects.size(), before);
    EXPECT_EQ(undoCount(), records);

    // Accepted: the user styles the first; the others follow it.
    offered = {newSet("a"), newSet("b"), newSet("c")};
    // Has to be set again, because the host cleared it when it handed out the first offer.
    host.offeredSets = &offered;
    host.accept = true;
    // Styles the set for which the dialog is opened; the loop below then expects the same values
    // in all three.
    host.edit = [](RGObject *o) {
        auto *s = dynamic_cast<RSymbolSet *>(o);
        ASSERT_NE(s, nullptr);
        int lineColor, lineWidth, lineType;
        s->getLineProperties(&lineColor, &lineWidth, &lineType);
        EXPECT_EQ(lineWidth, -1) << "the map joins no stations";
        s->setSymbolProperties(4, 2.5, 3, 1, 2, 0);
        s->setLineProperties(6, 1, 1);
        s->addToLegends = true;
        s->iOrder = true;
    };
    EXPECT_TRUE(view->startAddGraphicsObject(0, RView::AddSymbolSet));
    EXPECT_EQ(lastLabel(), QStringLiteral("Add Graphics Object"));
    // Three sets make one record, so a single undo step covers the whole entry.
    EXPECT_EQ(undoCount(), records + 1);
    QStringList texts;
    for (RGObject *o : map->gobjects) {
        auto *s = dynamic_cast<RSymbolSet *>(o);
        // The map holds other objects too, such as the legend, which are passed over.
        if (!s)
            continue;
        texts.append(s->text);
        int symbolType, fillColor, borderColor, borderWidth, borderType;
        double symbolSize;
        s->getSymbolProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                               &borderType);
        int lineColor, lineWidth, lineType;
        s->getLineProperties(&lineColor, &lineWidth, &lineType);
        EXPECT_EQ(symbolType, 4);
        EXPECT_EQ(symbolSize, 2.5);
        EXPECT_EQ(fillColor, 3);
        EXPECT_EQ(lineColor, 6);
        EXPECT_TRUE(s->addToLegends);
        EXPECT_TRUE(s->iOrder);
    }
    // Each set is put in front of the one before, so a, b, c end up in the order c, b, a.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_NE(map->graphicsObjectOfType(RGObject::Legend), nullptr)
        << "the legend lists the new sets";
}

// Both moves succeed and return true; they differ only in the history. A move of the automatic
// object at index 0 is not recorded, while the same move of the object at index 1 adds one record.
TEST_F(ViewGObjectsTest, MovesOfLaidOutObjectsAreNoChangeButBoxMovesAre)
{
    RWindow *page = view->canvasWindow();
    auto *automatic = new TestGObject(page, 2, 2, 30, 20, true);
    automatic->isAutomatic = true;
    auto *own = new TestGObject(page, 8, 8, 30, 20, true);
    qDeleteAll(page->gobjects);
    page->gobjects = {automatic, own};
    view->paintWindows(-1);
    const int records = undoCount();
    EXPECT_TRUE(view->moveGraphicsObject(RGObjectId(-1, 0, -1), 10, 5));
    EXPECT_EQ(undoCount(), records);
    EXPECT_TRUE(view->moveGraphicsObject(RGObjectId(-1, 1, -1), 10, 5));
    EXPECT_EQ(undoCount(), records + 1);
    EXPECT_EQ(lastLabel(), QStringLiteral("Move Graphics Object"));
}

} // namespace

} // namespace viewgobjects_test
