// The view: its window ids and names, overlay pairs, deleting and
// reordering windows, map-domain changes, the derived-variable set it lends
// the collection, and the two stages of its drawing (painting previews with
// progress, one pass of the stations for the scatter windows, composing the
// canvas in layer order).

#include "rview.h"

#include "viewscollection.h"

#include "allkinds.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariableset.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rtextfont.h"
#include "rviewhost.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace view_test {

namespace {

constexpr int Depth = 0, Temperature = 1, Salinity = 2;
constexpr int NoVar = HUX::MissingInt;
using DW = RDataWindow;

class TestHost : public RViewHost
{
public:
    RProgress *progress() const override { return tracker; }
    void drawCanvasFinish(RView *) override { ++finished; }
    RProgress *tracker = nullptr;
    int finished = 0;
};

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Views.hux")), 12);
        ASSERT_TRUE(collection);
        host.tracker = &progress;
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
    }

    RMapWindow *addMap(double width = 12.0, double x = 1.0, double height = 8.0, double y = 1.0)
    {
        return view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), width, x, height, y);
    }

    DW *addScatter(double width, double x, double height, double y, int xVar = Salinity,
                   int yVar = Temperature)
    {
        return view->addDataWindow(nullptr, DW::SCATTER, width, x, height, y, xVar, false, yVar,
                                   false, NoVar, false);
    }

    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    RProgress progress;
    TestHost host;
    std::unique_ptr<RView> view;
};

TEST_F(ViewTest, WindowIdsNamesAndLookups)
{
    RMapWindow *map = addMap();
    DW *one = addScatter(6, 14, 6, 1);
    DW *two = addScatter(6, 14, 6, 8);
    DW *three = addScatter(6, 21, 6, 1);

    EXPECT_EQ(view->window(-1), view->canvasWindow());
    EXPECT_EQ(view->window(0), static_cast<RWindow *>(map));
    EXPECT_EQ(view->window(2), static_cast<RWindow *>(two));
    EXPECT_EQ(view->window(5, true), nullptr);
    EXPECT_EQ(view->window(5, false), view->canvasWindow());
    EXPECT_EQ(view->window(-2, false), view->canvasWindow());
    EXPECT_EQ(view->window(-2, true), nullptr);
    EXPECT_EQ(view->dataWindow(0), nullptr);
    EXPECT_EQ(view->dataWindow(3), three);

    EXPECT_EQ(view->windowId(view->canvasWindow()), -1);
    EXPECT_EQ(view->windowId(map), 0);
    EXPECT_EQ(view->windowId(one), 1);
    EXPECT_EQ(view->windowId(three), 3);
    RView other(&host, collection.get());
    DW *foreign = other.addDataWindow(nullptr, DW::SCATTER, 5, 1, 5, 1, Salinity, false,
                                      Temperature, false, NoVar, false);
    EXPECT_EQ(view->windowId(foreign), RView::NoWindow);
    EXPECT_EQ(view->windowId(nullptr), RView::NoWindow);

    const struct
    {
        int id;
        bool longForm;
        const char *name;
    } names[] = {{0, false, "M"},      {0, true, "Map"},     {3, true, "Window 3"},
                 {3, false, "3"},      {-1, false, "C"},     {-1, true, "Canvas"},
                 {-7, true, "Canvas"}, {12, true, "Window 12"}};
    for (const auto &c : names)
        EXPECT_EQ(RView::windowName(c.id, c.longForm), QLatin1String(c.name)) << c.id;

    EXPECT_EQ(view->windowCount(DW::SCATTER), 3);
    EXPECT_EQ(view->windowCount(DW::STATION), 0);
    EXPECT_EQ(view->windowCount(DW::AnyScope), 3);
}

TEST_F(ViewTest, OverlayPairsAreDrawnBottomFirst)
{
    addMap();
    addScatter(6, 14, 6, 1);
    DW *top = addScatter(6.005, 14, 6, 1); // same placement within 0.01 cm
    top->setWindowType(1);
    addScatter(6, 21, 6, 1);

    EXPECT_EQ(view->windowsToDraw(1), (QList<int>{1, 2}));
    EXPECT_EQ(view->windowsToDraw(2), (QList<int>{1, 2}));
    EXPECT_EQ(view->windowsToDraw(3), (QList<int>{3}));
    EXPECT_EQ(view->windowsToDraw(-1), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(view->windowsToDraw(0).isEmpty());
    EXPECT_TRUE(view->windowsToDraw(-5).isEmpty());
    EXPECT_TRUE(view->windowsToDraw(4).isEmpty());

    EXPECT_EQ(view->overlayPartner(2), 1);
    EXPECT_EQ(view->overlayPartner(3), -1);
    EXPECT_EQ(view->overlayPartner(0), -1);
    EXPECT_EQ(view->overlayPartner(9), -1);

    // Moving the pair to the background keeps it in its order.
    EXPECT_TRUE(view->reorderWindows(2, RView::MoveToForeground));
    EXPECT_EQ(view->dataWindow(1)->nominalX, 21.0);
    EXPECT_EQ(view->windowsToDraw(3), (QList<int>{2, 3}));
    EXPECT_TRUE(view->reorderWindows(3, RView::MoveToBackground));
    EXPECT_EQ(view->dataWindow(3)->nominalX, 21.0);
    EXPECT_FALSE(view->reorderWindows(1, 999));
}

TEST_F(ViewTest, DeletingWindowsRenumbersAndKeepsTheMapAliveForItsUsers)
{
    RMapWindow *map = addMap();
    addScatter(6, 14, 6, 1);
    DW *second = addScatter(6, 14, 6, 8);
    DW *third = addScatter(6, 21, 6, 1);
    // A surface window projects with the map window's map.
    third->setMapProjector(map->geographicMap());

    EXPECT_EQ(view->deleteWindow(2), 1);
    (void)second;
    EXPECT_EQ(view->dataWindow(2), third);
    EXPECT_EQ(view->windowId(third), 2);
    EXPECT_EQ(view->deleteWindow(7), 0);

    // Deleting the map alone leaves the data windows a working projector.
    EXPECT_EQ(view->deleteWindow(0), 1);
    EXPECT_EQ(view->mapWindow(), nullptr);
    EXPECT_EQ(view->window(0), nullptr);
    ASSERT_NE(third->geographicMap(), nullptr);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    third->getDataRange(&x0, &x1, &y0, &y1, false); // reads the map (a use after free else)
    EXPECT_LT(x0, x1);

    EXPECT_EQ(view->deleteWindow(-1), 3);
    EXPECT_EQ(view->dataWindowCount(), 0);
    EXPECT_NE(view->canvasWindow(), nullptr);
}

TEST_F(ViewTest, TheCollectionNeverKeepsTheViewsDeletedSet)
{
    RDrvdVariableSet own;
    collection->setDerivedVariableSet(&own);
    {
        RView shortLived(&host, collection.get());
        EXPECT_EQ(collection->derivedVariableSet(), shortLived.derivedVariables());
        collection->setDerivedVariableSet(&own);
    }
    EXPECT_EQ(collection->derivedVariableSet(), &own);
    {
        RView shortLived(&host, collection.get());
    }
    // The view's set was the collection's when it went: none is left.
    EXPECT_EQ(collection->derivedVariableSet(), nullptr);
    collection->setDerivedVariableSet(view->derivedVariables());
}

TEST_F(ViewTest, MapDomainChangesRescaleTheGriddingLengthScales)
{
    RMapWindow *map = addMap();
    // A gridded window drawn with the map's projection.
    DW *surface = view->addDataWindow(map->geographicMap(), DW::SCATTER, 8, 14, 6, 1, Salinity,
                                      false, Temperature, false, Depth, false);
    surface->setPlotMode(DW::WeightedGridding);
    const struct
    {
        double length, ratio, expected;
    } cases[] = {{0.12, 2.0, 0.1}, {0.5, 2.0, 0.25}, {0.5, 0.5, 1.0}, {0.3, 1.0, 0.3}};
    for (const auto &c : cases) {
        surface->setGriddingSettings(true, false, false, c.length, c.length);
        if (!surface->hasGriddedField()) {
            ADD_FAILURE() << "the surface window does not grid";
            return;
        }
        view->mapDomainChanged(c.ratio, c.ratio, false);
        bool shaded = false, autoScale = false, isopycnic = false;
        double sx = 0, sy = 0;
        surface->getGriddingSettings(&shaded, &autoScale, &isopycnic, &sx, &sy);
        EXPECT_DOUBLE_EQ(sx, c.expected) << c.length << " / " << c.ratio;
        EXPECT_DOUBLE_EQ(sy, c.expected) << c.length << " / " << c.ratio;
        EXPECT_TRUE(surface->needsLayer(0));
    }
}

TEST_F(ViewTest, PaintingOpensOneUpdateLevelUnlessTheCallerHasOne)
{
    addMap();
    for (int i = 0; i < 4; ++i)
        addScatter(5, 14 + (i % 2) * 6, 5, 1 + (i / 2) * 6);
    struct Report
    {
        double percent;
        int task, depth;
    };
    std::vector<Report> reports;
    progress.setCallback([&](double percent, int task, int depth, bool) {
        reports.push_back({percent, task, depth});
        return false;
    });

    // The first step that the outer level reports after its start.
    auto firstStep = [&]() -> Report {
        for (const Report &r : reports) {
            if (r.depth == 1 && r.percent > 0)
                return r;
        }
        return {-1, -1, -1};
    };
    view->paintWindows(-1);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().task, 32);
    // The first step of the level of 2 x 4 + 1 steps is the map's.
    EXPECT_NEAR(firstStep().percent, 100.0 / 9.0, 1e-6);

    reports.clear();
    view->dataWindow(2)->markForRedraw(0);
    view->paintWindows(2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().task, 32);
    EXPECT_NEAR(firstStep().percent, 50.0, 1e-6);

    // Inside a caller's level the painting makes no steps of its own.
    reports.clear();
    const int depth = progress.begin(7, 1);
    reports.clear();
    view->dataWindow(1)->markForRedraw(0);
    view->paintWindows(-1);
    for (const Report &r : reports)
        EXPECT_NE(r.task, 32);
    progress.end(depth);
}

TEST_F(ViewTest, ScatterWindowsLoadTogetherAsTheyWouldAlone)
{
    addMap();
    DW *ts = addScatter(6, 14, 6, 1, Salinity, Temperature);
    DW *td = addScatter(6, 14, 6, 8, Temperature, Depth);
    view->paintWindows(-1);
    const int listed = view->mapWindow()->stationPoints().count();
    ASSERT_EQ(listed, 12);
    int samples = 0;
    for (int i = 0; i < 12; ++i)
        samples += viewstest::samplesOf(i);

    // The same windows loading on their own.
    RView alone(&host, collection.get());
    alone.onCanvasSizeChanged(1200, 900);
    alone.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 12, 1, 8, 1);
    alone.paintWindows(0);
    DW *single = alone.addDataWindow(nullptr, DW::SCATTER, 6, 14, 6, 1, Salinity, false,
                                     Temperature, false, NoVar, false);
    ASSERT_GT(single->loadData(), 0);

    for (DW *w : {ts, td}) {
        EXPECT_FALSE(w->needsLayer(0));
        EXPECT_EQ(w->estimator.count, samples);
    }
    ASSERT_EQ(single->estimator.count, ts->estimator.count);
    for (int k = 0; k < ts->estimator.count; ++k) {
        EXPECT_EQ(ts->estimator.x[k], single->estimator.x[k]) << k;
        EXPECT_EQ(ts->estimator.y[k], single->estimator.y[k]) << k;
    }
    EXPECT_TRUE(view->isWindowReady(1));
    EXPECT_TRUE(view->isWindowReady(0));
    EXPECT_TRUE(view->isWindowReady(-1));
    EXPECT_FALSE(view->isWindowReady(3));
}

TEST_F(ViewTest, ComposingPutsTheMapOverTheDataWindows)
{
    RMapWindow *map = addMap(12, 1, 8, 1);
    map->setBackgroundColor(4);
    DW *w = addScatter(10, 6, 7, 3); // overlaps the map's right half
    w->setBackgroundAndHighlight(2, 3);
    QSignalSpy finished(view.get(), &RView::paintToCanvasFinished);
    view->paintWindows(-1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(host.finished, 1);

    const QImage canvas = view->backBuffer()->toImage();
    const QRect overlap = map->plotRect.intersected(w->plotRect);
    ASSERT_FALSE(overlap.isEmpty());
    const QPoint p = overlap.center();
    ASSERT_FALSE(map->savedPieces.isEmpty());
    const RPixmapSnapshot &piece = map->savedPieces.first();
    ASSERT_TRUE(piece.rect().contains(p));
    const QImage mapImage = piece.pixmap().toImage();
    EXPECT_EQ(canvas.pixel(p), mapImage.pixel(p - QPoint(piece.x(), piece.y())));

    // A data-window-only part keeps the data window's picture.
    const QPoint q(w->plotRect.right() - 3, w->plotRect.center().y());
    ASSERT_FALSE(map->boundingRect.contains(q));
    ASSERT_FALSE(w->savedPieces.isEmpty());
    const RPixmapSnapshot &own = w->savedPieces.first();
    EXPECT_EQ(canvas.pixel(q), own.pixmap().toImage().pixel(q - QPoint(own.x(), own.y())));

    // The clip region of the data window leaves out the map.
    EXPECT_FALSE(w->visibleRegion.contains(p));
    EXPECT_TRUE(w->visibleRegion.contains(q));

    // Composing again draws nothing anew and gives the same picture.
    view->updateView(-1, false);
    EXPECT_EQ(view->backBuffer()->toImage(), canvas);
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(ViewTest, ACancelAfterTheMapStillComposes)
{
    addMap();
    DW *w = addScatter(6, 14, 6, 1);
    progress.setCallback([](double, int, int, bool) { return true; });
    QSignalSpy finished(view.get(), &RView::paintToCanvasFinished);
    view->paintWindows(-1);
    EXPECT_EQ(finished.count(), 1);
    // The scatter window was not loaded, but it is drawn (its hints).
    EXPECT_TRUE(w->needsLayer(0));
    EXPECT_FALSE(w->savedPieces.isEmpty());
}

TEST_F(ViewTest, ResizingMakesEveryWindowDrawAgain)
{
    addMap();
    addScatter(6, 14, 6, 1);
    view->paintWindows(-1);
    ASSERT_TRUE(view->isWindowReady(0));
    EXPECT_EQ(view->resizeWindows(800, 600), 1);
    EXPECT_FALSE(view->isWindowReady(0));
    EXPECT_FALSE(view->isWindowReady(1));
    EXPECT_EQ(view->mapWindow()->deviceWidth, 800);
    EXPECT_EQ(view->backBuffer()->size(), QSize(800, 600));
    EXPECT_TRUE(view->mapWindow()->needsStationListing());
}

TEST_F(ViewTest, VariableOrderFollowsTheCollection)
{
    view->setVariableOrder({2, 99, 0});
    EXPECT_EQ(view->syncVariableOrder(), 2); // 99 leaves, 1 joins
    EXPECT_EQ(view->variableOrder(), (QList<int>{2, 0, 1}));
    view->resetVariableOrder();
    EXPECT_EQ(view->variableOrder(), (QList<int>{0, 1, 2}));
}

} // namespace

namespace {

TEST_F(ViewTest, TheCurrentStationMarkerFollowsTheCanvasImage)
{
    RMapWindow *map = addMap(20, 1, 14, 1);
    view->paintWindows(-1);
    ASSERT_EQ(map->stationPoints().count(), 12);
    view->setCurrentSelection(map->stationPoints().stationId(4), 0, false);
    EXPECT_EQ(view->currentStation(), map->stationPoints().stationId(4));
    EXPECT_EQ(view->currentStationIndex(), 4);
    EXPECT_EQ(view->currentSample(), 0);
    EXPECT_EQ(map->currentStation(), view->currentStation());

    QImage marks(1200, 900, QImage::Format_ARGB32);
    const QRgb none = qRgba(0, 0, 0, 0);
    auto drawMarks = [&]() {
        marks.fill(none);
        QPainter painter(&marks);
        map->drawCurrentStationMarker(&painter, marks.size());
    };
    drawMarks();
    const QPoint at(map->stationPoints().x[4], map->stationPoints().y[4]);
    EXPECT_NE(marks.pixel(at), none);
    EXPECT_EQ(QColor(marks.pixel(at)), view->canvasWindow()->palette.colorAt(RMapWindow::highlightColor()));

    // Once the map must draw again its image is no longer on the canvas.
    map->resetSavedArea();
    drawMarks();
    EXPECT_EQ(marks.pixel(at), none);

    // A station that is not listed does not stay current.
    view->setCurrentSelection(-1, -1, false);
    EXPECT_EQ(view->currentStation(), map->stationPoints().stationId(4));
    view->setCurrentSelection(999, 3, false);
    EXPECT_EQ(view->currentStationIndex(), -1);
}

} // namespace

namespace {

TEST_F(ViewTest, MapProfileScatterAndSectionWindowsDrawAndCompose)
{
    registerAllDerivedKinds(); // the section coordinate's computation
    RMapWindow *map = addMap(12, 1, 8, 11);
    DW *profile = view->addDataWindow(nullptr, DW::STATION, 6, 1, 8, 1, Temperature, false,
                                      Depth, true, NoVar, false);
    DW *ts = addScatter(6, 8, 8, 1, Salinity, Temperature);
    DW *section = view->addDataWindow(nullptr, DW::SECTION, 10, 15, 8, 1,
                                      RDrvdVariableSet::SectionCoordinateId, false, Depth, true,
                                      Temperature, false);
    view->paintWindows(0);
    ASSERT_EQ(map->stationPoints().count(), 12);
    map->pickList().add(map->stationPoints().stationId(2), 5);
    map->pickList().add(map->stationPoints().stationId(7), 5);
    // A track along the stations' line.
    const double lon[2] = {-175.0, -55.0}, lat[2] = {-42.5, 17.5};
    map->section().setTrack(lon, lat, 2);
    ASSERT_TRUE(map->section().computeStations());
    ASSERT_GT(map->section().stationPositions().size(), 3);
    ASSERT_NE(collection->variable(RDrvdVariableSet::SectionCoordinateId), nullptr);
    for (DW *w : {profile, ts, section})
        w->markForRedraw(0);

    QSignalSpy finished(view.get(), &RView::paintToCanvasFinished);
    view->updateView(-1, true);
    ASSERT_EQ(finished.count(), 1);

    int profileSamples = 0;
    for (int station : {2, 7})
        profileSamples += viewstest::samplesOf(map->stationPoints().stationId(station));
    EXPECT_EQ(profile->estimator.count, profileSamples);
    EXPECT_GT(ts->estimator.count, 0);
    EXPECT_GT(section->estimator.count, 0)
        << map->section().isComputed() << " " << map->section().sampleCount() << " "
        << section->axisVarId(0) << " " << section->expectedValueCount();

    // Every window is on the canvas: its plot area differs from the page.
    const QImage canvas = view->backBuffer()->toImage();
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        canvas.save(QStringLiteral("view_fourwindows.png"));
    for (int id = 0; id <= 3; ++id) {
        ASSERT_TRUE(view->isWindowReady(id)) << id;
        const QRect r = view->window(id)->plotRect;
        int marked = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                marked += canvas.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(marked, 20) << "window " << id;
    }
}

} // namespace

} // namespace view_test
