// The "$FullScreenMap$" view of a small collection on a real screen: the
// canvas in its scroll area on an X server (ctest runs this program under
// xvfb-run), the view painting the map window with the coastline package
// and the station marks, and a screenshot of the whole screen taken by
// ImageMagick's import, as a user would take one. The picture is kept as
// fullscreenmap_screenshot.png in the folder the test runs from.

#include "rcanvas.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhistory.h"
#include "rviewhost.h"

#include "../viewscollection.h"

#include "appstatus.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rtextfont.h"
#include "screenshots.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace {

using namespace screenshots;

class ScreenHost : public RViewHost
{
public:
    RCanvas *canvas() const override { return canvasWidget; }
    RView *currentView() const override { return view; }
    RMapPackageSet *mapPackageSet() const override { return packages; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
    QLabel *statusBarLabel(int index) const override
    {
        return index >= 0 && index < 2 ? &labels[index] : nullptr;
    }
    // The property dialogs keep the start values; a new annotation gets a
    // text with a placeholder.
    bool editGraphicsObjectDialog(RView *v, GObjectDialog, const RGObjectId &ref,
                                  bool newMode) override
    {
        RGObject *o = v->window(ref.window, true)->gobjects.value(ref.object);
        if (auto *a = dynamic_cast<RAnnotationEx *>(o); a && newMode)
            a->text = QStringLiteral("Added =collectionName()");
        return true;
    }
    // The main window's context menu shows the objects under the mouse;
    // the test runs the menu's commands on them.
    void showCanvasContextMenu(int window, const QList<RGObjectId> &objects, QPoint, bool,
                               bool) override
    {
        menuWindow = window;
        menuObjects = objects;
        ++menus;
    }
    RCanvas *canvasWidget = nullptr;
    RView *view = nullptr;
    RMapPackageSet *packages = nullptr;
    int menuWindow = -2, menus = 0;
    QList<RGObjectId> menuObjects;
    QStringList log;
    mutable QLabel labels[2];
};

TEST(ViewScreen, FullScreenMapShowsCoastlinesAndStations)
{
    if (!onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString coast = QDir(qEnvironmentVariable("TIDESCOPE_COAST_DIR")).absolutePath() + '/';
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        GTEST_SKIP() << "no coastline package built in " << coast.toStdString();
    if (importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    AppStatus::instance().setStatus(2);
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Screen.hux")), 18);
    ASSERT_TRUE(collection);

    RMapPackageSet packages(coast, QString());
    ScreenHost host;
    host.packages = &packages;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setGeometry(0, 0, 1200, 860);
    auto *canvas = new RCanvas(&host, &area, 1200, 860, Qt::white);
    host.canvasWidget = canvas;
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    RView view(&host, collection.get(), QStringLiteral("$FullScreenMap$"));
    host.view = &view;
    QObject::connect(canvas, &RCanvas::changedCanvasSize, &view, &RView::onCanvasSizeChanged);
    canvas->resize(area.viewport()->size());
    QApplication::processEvents();
    ASSERT_NE(view.mapWindow(), nullptr);
    EXPECT_EQ(view.dataWindowCount(), 0);
    EXPECT_EQ(QFileInfo(view.viewFilePath()).fileName(), QStringLiteral("FullScreenMap.xview"));

    view.resizeWindows(canvas->backBuffer()->width(), canvas->backBuffer()->height());
    view.updateView(-1, true);
    QTest::qWait(300);
    RMapWindow *map = view.mapWindow();
    {
        const HUXDomain d = map->domain();
        QStringList missing;
        for (int i = 0; i < 18; ++i)
            if (map->stationPoints().indexOfStation(i) < 0)
                missing << QString::number(i);
        EXPECT_EQ(map->stationPoints().count(), 18)
            << d.lonMin() << " " << d.lonMax() << " " << d.latMin() << " " << d.latMax() << " missing "
            << missing.join(',').toStdString();
    }
    EXPECT_EQ(map->geographicMap()->mapPackage().name(), QStringLiteral("Terrafine"));

    // The screenshot, as a user takes one.
    const QImage screen = takeScreenshot(QStringLiteral("fullscreenmap_screenshot.png"));
    ASSERT_FALSE(screen.isNull());

    // Where the canvas lies on the screen.
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    const double ratio = canvas->devicePixelRatioF();
    auto onScreen = [&](QPoint device) {
        return origin + QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };

    // Station marks: each listed station shows a mark that is neither the
    // page nor the sea around it.
    int marked = 0;
    for (int i = 0; i < map->stationPoints().count(); ++i) {
        const QPoint at = onScreen(QPoint(map->stationPoints().x[i], map->stationPoints().y[i]));
        marked += screen.pixel(at) != qRgb(255, 255, 255);
    }
    EXPECT_EQ(marked, 18);

    // Coastlines: the plot area holds land and sea in different colours, so
    // it is far from one colour; count the pixels of its two most common
    // colours and of the rest.
    const QRect plot = map->plotRect;
    QHash<QRgb, int> counts;
    for (int y = plot.top() + 2; y < plot.bottom() - 2; y += 3)
        for (int x = plot.left() + 2; x < plot.right() - 2; x += 3)
            ++counts[screen.pixel(onScreen(QPoint(x, y)))];
    QList<int> sizes = counts.values();
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    ASSERT_GE(sizes.size(), 2);
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    EXPECT_GT(sizes[1], total / 20) << "no second colour (land or sea) in the map";
    EXPECT_GT(sizes[0], total / 5);
}

// Every kind of graphics object added with mouse clicks and keys on the
// map and on a data window, on a real screen; the screenshot is kept as
// gobjects_screenshot.png.
TEST(ViewScreen, ObjectsAddedWithClicksShowOnTheCanvas)
{
    if (!onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    AppStatus::instance().setStatus(AppStatus::Ready);
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Objects.hux")), 12);
    ASSERT_TRUE(collection);
    const QString coast = QDir(qEnvironmentVariable("TIDESCOPE_COAST_DIR")).absolutePath() + '/';
    RMapPackageSet packages(coast, QString());
    ScreenHost host;
    if (QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        host.packages = &packages;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setGeometry(0, 0, 1200, 860);
    auto *canvas = new RCanvas(&host, &area, 1200, 860, Qt::white);
    host.canvasWidget = canvas;
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    canvas->resize(area.viewport()->size());
    QApplication::processEvents();

    RView view(&host, collection.get());
    host.view = &view;
    QObject::connect(canvas, &RCanvas::changedCanvasSize, &view, &RView::onCanvasSizeChanged);
    view.onCanvasSizeChanged(canvas->backBuffer()->width(), canvas->backBuffer()->height());
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14, 1, 9, 1);
    view.addDataWindow(nullptr, RDataWindow::SCATTER, 9, 17, 7, 2, 2, false, 1, false,
                       RView::AnyVariable, false);
    view.updateView(-1, true);
    QTest::qWait(200);
    const QImage before = canvas->backBuffer()->toImage();

    const double ratio = canvas->devicePixelRatioF();
    const auto widgetPoint = [ratio](QPoint device) {
        return QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };
    const auto clickAt = [&](QPoint device) {
        QTest::mouseMove(canvas, widgetPoint(device));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, widgetPoint(device));
        QApplication::processEvents();
    };
    const auto pressReturn = [&] {
        QTest::keyClick(canvas, Qt::Key_Return);
        QApplication::processEvents();
    };
    struct Step
    {
        int action;
        QList<QPoint> offsets; // clicks relative to the spot; none: a band
        bool accept;
    };
    const Step steps[] = {
        {RView::AddAnnotation, {{0, 0}}, false},
        {RView::AddLine, {{0, 0}, {90, 40}}, false},
        {RView::AddPolyline, {{0, 0}, {40, 30}, {80, 0}, {120, 30}}, true},
        {RView::AddPolygon, {{0, 0}, {60, 0}, {30, 45}}, true},
        {RView::AddSymbol, {{0, 0}}, false},
        {RView::AddRectangle, {}, true},
        {RView::AddEllipse, {}, true},
    };
    for (const int id : {0, 1}) {
        RWindow *w = view.window(id, true);
        ASSERT_NE(w, nullptr);
        const QRect plot = w->plotRect;
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << "window " << id << " action " << steps[k].action);
            const int count = w->gobjects.size();
            // The spots run down the left of the window, clear of the
            // rectangle and the ellipse, which start in its middle.
            const QPoint spot(plot.left() + plot.width() / 12,
                              plot.top() + plot.height() / 12 + k * plot.height() / 7);
            ASSERT_TRUE(view.startAddGraphicsObject(id, steps[k].action));
            for (const QPoint &o : steps[k].offsets)
                clickAt(spot + o);
            if (steps[k].accept)
                pressReturn();
            QTest::qWait(50);
            EXPECT_EQ(w->gobjects.size(), count + 1);
            EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        }
    }
    view.updateView(-1, true);
    canvas->repaint();
    QTest::qWait(300);

    // Every new object changed the canvas where it lies.
    const QImage after = canvas->backBuffer()->toImage();
    for (const int id : {0, 1}) {
        RWindow *w = view.window(id, true);
        for (RGObject *o : w->gobjects) {
            if (o->isAutomatic)
                continue;
            const QRect r = o->boundingRect.intersected(after.rect());
            ASSERT_FALSE(r.isEmpty()) << "type " << o->type;
            int changed = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    changed += after.pixel(x, y) != before.pixel(x, y);
            EXPECT_GT(changed, 3) << "type " << o->type << " in window " << id;
        }
    }

    const QImage screen = takeScreenshot(QStringLiteral("gobjects_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    // The screen shows what the canvas holds.
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    int differing = 0, compared = 0;
    for (int y = 0; y < canvas->height(); y += 7)
        for (int x = 0; x < canvas->width(); x += 7) {
            const QPoint device(int(x * ratio), int(y * ratio));
            if (!after.rect().contains(device))
                continue;
            ++compared;
            differing += screen.pixel(origin + QPoint(x, y)) != after.pixel(device);
        }
    EXPECT_LT(differing, compared / 50) << "the screen is not the canvas";
}

// Pixels that differ between two pictures of one size.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(ViewScreen, ContextMenuCommandsAndUndoOnObjectsAddedWithClicks)
{
    if (!onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    AppStatus::instance().setStatus(AppStatus::Ready);
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Menus.hux")), 12);
    ASSERT_TRUE(collection);
    ScreenHost host;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setGeometry(0, 0, 1200, 860);
    auto *canvas = new RCanvas(&host, &area, 1200, 860, Qt::white);
    host.canvasWidget = canvas;
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    canvas->resize(area.viewport()->size());
    QApplication::processEvents();

    RView view(&host, collection.get());
    host.view = &view;
    QObject::connect(canvas, &RCanvas::changedCanvasSize, &view, &RView::onCanvasSizeChanged);
    view.onCanvasSizeChanged(canvas->backBuffer()->width(), canvas->backBuffer()->height());
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14, 1, 9, 1);
    // The view as the document readers leave it, which is what undo
    // restores (they fit the map's range to the window's shape).
    ASSERT_TRUE(RViewDoc::readViewDocument(&view, RViewDoc::writeViewDocument(&view)));
    view.updateView(-1, true);
    QTest::qWait(200);

    const double ratio = canvas->devicePixelRatioF();
    const auto widgetPoint = [ratio](QPoint device) {
        return QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };
    const auto clickAt = [&](QPoint device) {
        QTest::mouseMove(canvas, widgetPoint(device));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, widgetPoint(device));
        QApplication::processEvents();
    };
    // A right click where the menu asks the canvas what lies under the
    // mouse.
    const auto menuAt = [&](QPoint device) {
        host.menuObjects.clear();
        host.menuWindow = -2;
        QTest::mouseMove(canvas, widgetPoint(device));
        QTest::qWait(30);
        // The pointer's move as the canvas gets it from the X server.
        QMouseEvent move(QEvent::MouseMove, widgetPoint(device), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QApplication::processEvents();
        QContextMenuEvent event(QContextMenuEvent::Mouse, widgetPoint(device),
                                canvas->mapToGlobal(widgetPoint(device)));
        QApplication::sendEvent(canvas, &event);
        QApplication::processEvents();
        return host.menuObjects;
    };

    RWindow *map = view.window(0, true);
    const QRect plot = map->plotRect;
    const QPoint corner(plot.left() + plot.width() / 4, plot.top() + plot.height() / 4);
    ASSERT_TRUE(view.startAddGraphicsObject(0, RView::AddPolygon));
    for (const QPoint &o : {QPoint(0, 0), QPoint(120, 0), QPoint(60, 90)})
        clickAt(corner + o);
    QTest::keyClick(canvas, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(map->gobjects.size(), 1);
    view.updateView(-1, true);
    QTest::qWait(100);
    const QImage withPolygon = canvas->backBuffer()->toImage();
    const int records = view.history()->undoCount();

    // On the triangle's outline the menu names it.
    const QPoint inside = corner + QPoint(60, 0);
    const QList<RGObjectId> under = menuAt(inside);
    ASSERT_EQ(host.menuWindow, 0);
    ASSERT_EQ(under.size(), 1);
    EXPECT_EQ(under.first().window, 0);
    EXPECT_EQ(under.first().object, 0);
    // Nowhere near it, the menu names no object.
    EXPECT_TRUE(menuAt(QPoint(plot.right() - 20, plot.bottom() - 20)).isEmpty());
    EXPECT_EQ(host.menuWindow, 0);

    struct Command
    {
        int action;
        int objects; // in the map window afterwards
        const char *label;
    };
    // The copy stands half a centimetre away: the original stays under
    // the mouse, behind it, until it is brought to the front and deleted.
    // "Delete All" comes from a menu away from any object.
    const QPoint empty(plot.right() - 20, plot.bottom() - 20);
    const Command commands[] = {
        {RView::CopyObject, 2, "Copy Graphics Object"},
        {RView::MoveObjectToForeground, 2, "Move To Foreground Graphics Object"},
        {RView::DeleteObject, 1, "Delete Graphics Object"},
        {RView::DeleteAllObjects, 0, "Delete All Graphics Objects"},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.label);
        const bool all = c.action == RView::DeleteAllObjects;
        const QList<RGObjectId> objects = menuAt(all ? empty : inside);
        ASSERT_EQ(host.menuWindow, 0);
        ASSERT_EQ(objects.isEmpty(), all);
        const RGObjectId ref = all ? RGObjectId(0, -1, -1) : objects.first();
        if (c.action == RView::MoveObjectToForeground) {
            EXPECT_EQ(ref.object, 1) << "the original is behind its copy";
        }
        EXPECT_EQ(view.graphicsObjectCommand(ref, c.action), 1);
        view.updateView(-1, true);
        QTest::qWait(50);
        EXPECT_EQ(view.window(0, true)->gobjects.size(), c.objects);
        EXPECT_EQ(view.history()->undoLabels().value(view.history()->undoCount() - 1),
                  QString::fromLatin1(c.label));
    }
    EXPECT_TRUE(menuAt(inside).isEmpty()) << "nothing is left under the mouse";
    EXPECT_GT(differingPixels(canvas->backBuffer()->toImage(), withPolygon), 100);

    // Undoing the four commands brings back the triangle, on the screen too.
    view.undo(view.history()->undoCount() - records);
    view.updateView(-1, true);
    canvas->repaint();
    QTest::qWait(100);
    EXPECT_EQ(view.window(0, true)->gobjects.size(), 1);
    EXPECT_EQ(menuAt(inside).size(), 1);
    EXPECT_LT(differingPixels(canvas->backBuffer()->toImage(), withPolygon),
              withPolygon.width() * withPolygon.height() / 1000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
