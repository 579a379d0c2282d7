// The current station through the real main window: its marker on the map
// and its curves in the data windows, the docks re-selected after what reads
// the station record again elsewhere, and the small things the canvas and
// the views hand to the window (focus, key context, status field 3, the
// actions after a properties edit, the sample dock after a new section
// coordinate, a derived Longitude on the map's side of the date line).

#include "viewwindow.h"

#include "../views/canvasevents.h"
#include "../views/modaldriver.h"

#include "drvdvarinfo.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "rimporthost.h"
#include "rdatawindow.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgeographicmap.h"
#include "rsection.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <memory>

namespace currentstation_test {

namespace {

using namespace viewwindow;

QImage canvasPicture(RCanvas *canvas)
{
    QApplication::processEvents();
    return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels that differ between two pictures of the same size, and their
// bounding box.
struct Changes
{
    int count = 0;
    QRect box;
};

Changes changedPixels(const QImage &a, const QImage &b, const QRect &within)
{
    Changes c;
    const QRect r = within.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++c.count;
                c.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return c;
}

class CurrentStationTest : public ViewWindowTest
{
protected:
    // The window on the template with two scatter windows of all stations
    // beside the map, quiet, with no current station.
    RMainWindow *scatterWindow()
    {
        RMainWindow *w = openWindow();
        if (!w)
            return nullptr;
        // A canvas of a usual window's size, which follows the window.
        w->resize(1100, 800);
        QTest::qWait(200);
        w->dispatchAction(ScatterTemplate);
        QTest::qWait(200);
        QApplication::processEvents();
        RView *view = w->currentView();
        if (!view || view->dataWindowCount() != 2)
            return nullptr;
        view->setCurrentSelection(-2, -1, false);
        AppStatus::instance().setStatus(AppStatus::Ready);
        return view->currentStation() == -1 ? w : nullptr;
    }

    // The station's position on the canvas, as the map projects it.
    static QPoint stationPixel(RMapWindow *map, int station)
    {
        double x = -170.0 + 10.0 * station, y = -40.0 + 4.0 * station;
        map->projector->project(x, y);
        return QPoint(map->toPixelX(x), map->toPixelY(y));
    }

    // The text of the first row of a dock whose label holds the text.
    static QString dockValue(RDockWidget *dock, const QString &label, int column = 1)
    {
        RDockWidgetTable *table = dock ? dock->table() : nullptr;
        for (int r = 0; table && r < table->rowCount(); ++r) {
            const QTableWidgetItem *item = table->item(r, 0);
            if (item && item->text().contains(label))
                return table->item(r, column) ? table->item(r, column)->text() : QString();
        }
        return QStringLiteral("<no row %1>").arg(label);
    }

    // The station dock's primary range of the station as the collection
    // stores it now.
    QString storedRange(RMainWindow *w, int station)
    {
        RStation probe(w->currentCollection(), 100);
        if (probe.readData(station) != HUX::NoErr || probe.sampleCount() < 1)
            return QString();
        HUXVariable *primary = w->currentCollection()->primaryVariable();
        return QStringLiteral("[%1 - %2]")
            .arg(probe.valueText(primary, 0), probe.valueText(primary, probe.sampleCount() - 1));
    }

    // Removes the first stored sample of the station behind the window's
    // back, as another reader of the record would: the docks still show
    // the record as it was.
    bool changeStoredStation(RMainWindow *w, int station)
    {
        RStation probe(w->currentCollection(), 100);
        return probe.readData(station) == HUX::NoErr && probe.deleteSample(0) >= 0;
    }

    // A station pick whose dialog the user cancels.
    static void cancelledPick(RMainWindow *w, int id)
    {
        w->setQuiet(false);
        modaltest::ModalDriver driver;
        driver.expect<QDialog>([](QDialog *d) { d->reject(); });
        w->dispatchAction(id);
        w->setQuiet(true);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }

    static constexpr int ScatterTemplate = 84;
    static constexpr int RemoveSection = 291;
    static constexpr int ZVariable = 332;
};

// The live markers: a cross on the map at the current station and its
// curve in each data window, gone again without a current station.
TEST_F(CurrentStationTest, MarkerAndCurvesOfTheCurrentStationReachTheCanvas)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    ASSERT_EQ(canvas->pixelRatio(), 1.0);
    const QImage none = canvasPicture(canvas);

    const int station = 9;
    view->setCurrentSelection(station, 1, false);
    ASSERT_EQ(view->currentSample(), 1);
    EXPECT_TRUE(w->hasCurrentStationAndSample(view));
    const QImage marked = canvasPicture(canvas);

    RMapWindow *map = view->mapWindow();
    const Changes onMap = changedPixels(none, marked, map->plotRect);
    EXPECT_GT(onMap.count, 20);
    const QPoint at = stationPixel(map, station);
    EXPECT_TRUE(onMap.box.adjusted(-2, -2, 2, 2).contains(at))
        << "cross around (" << at.x() << ", " << at.y() << "), changes at (" << onMap.box.x()
        << ", " << onMap.box.y() << ") " << onMap.box.width() << "x" << onMap.box.height();
    EXPECT_LT(onMap.box.width(), map->plotRect.width() / 4);
    for (RDataWindow *d : view->dataWindows())
        EXPECT_GT(changedPixels(none, marked, d->plotRect).count, 10) << "the station's curve";

    // A station without a sample has no marker.
    view->setCurrentSelection(-2, -1, false);
    EXPECT_FALSE(w->hasCurrentStationAndSample(view));
    EXPECT_EQ(changedPixels(none, canvasPicture(canvas), none.rect()).count, 0);
}

// Whatever reads the station record again elsewhere re-selects the current
// station with its sample: the docks show the station as it is stored.
TEST_F(CurrentStationTest, DocksShowTheStoredStationAfterEachRefreshCause)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    const QString section = root.filePath(QStringLiteral("data/Along.sec"));
    {
        QFile f(section);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">Along\n0 0.04 2\n-170 -40 \n-100 -12 \nStation Depths\n");
    }

    const int station = 4;
    struct Case
    {
        const char *cause;
        std::function<void()> run;
    };
    const Case cases[] = {
        // What the importer calls when its run ends (an import into the
        // open collection opens it again, with a view of its own).
        {"import",
         [&] {
             w->ensureImportService();
             ASSERT_NE(w->batchImportHost(), nullptr);
             w->batchImportHost()->refreshCurrentStation();
         }},
        {"section removed",
         [&] {
             ASSERT_TRUE(view->mapWindow()->section().isDefined());
             w->dispatchAction(RemoveSection);
             EXPECT_FALSE(view->mapWindow()->section().isDefined());
         }},
        {"Ctrl+wheel",
         [&] {
             // Zoomed in about the station, which stays on the map.
             const QPoint overMap = stationPixel(view->mapWindow(), station);
             canvastest::move(canvas, overMap + QPoint(20, 20));
             canvastest::move(canvas, overMap);
             ASSERT_EQ(canvas->currentWindow(), 0);
             EXPECT_TRUE(canvastest::wheel(canvas, overMap, 120, Qt::ControlModifier));
         }},
        {"Accession Number cancelled", [&] { cancelledPick(w, 346); }},
        {"Name cancelled", [&] { cancelledPick(w, 349); }},
    };
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cause);
        AppStatus::instance().setStatus(AppStatus::Ready);
        w->loadSection(view, section, false);
        view->setCurrentSelection(station, 0, true);
        const QString shown = dockValue(dock, QStringLiteral(" Range"));
        ASSERT_EQ(shown, storedRange(w, station));
        ASSERT_TRUE(changeStoredStation(w, station));
        ASSERT_NE(storedRange(w, station), shown);
        c.run();
        QApplication::processEvents();
        ASSERT_EQ(w->currentView(), view);
        EXPECT_EQ(view->currentStation(), station);
        EXPECT_EQ(dockValue(dock, QStringLiteral(" Range")), storedRange(w, station));
    }
}

// A section along the stations gives the view its section coordinate,
// and the sample dock gets the row of it.
TEST_F(CurrentStationTest, SampleDockShowsTheNewSectionCoordinate)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    view->setCurrentSelection(2, 0, false);
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    const int rows = dock->table()->rowCount();
    const QString section = root.filePath(QStringLiteral("data/Along.sec"));
    {
        QFile f(section);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">Along\n0 0.04 2\n-170 -40 \n-100 -12 \nStation Depths\n");
    }
    w->loadSection(view, section, false);
    w->redrawCanvas(true, 0);
    QApplication::processEvents();
    ASSERT_TRUE(view->mapWindow()->section().isComputed());
    ASSERT_NE(w->currentCollection()->variable(RDrvdVariableSet::SectionCoordinateId), nullptr);
    EXPECT_EQ(dock->table()->rowCount(), rows + 1);
    EXPECT_FALSE(dockValue(dock, QStringLiteral("Section Distance")).isEmpty())
        << "the current sample's distance along the section";
}

// A derived Longitude reads the range of the map it was made on: stations
// come out on the map's side of the date line. The view's map runs from
// 170 W to 20 E, so station 0, stored as 190 degrees east, is -170 there;
// zoomed to a map across the date line, 140 E to 140 W, it is 190.
TEST_F(CurrentStationTest, DerivedLongitudeFollowsTheMapAcrossTheDateLine)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    std::unique_ptr<RDrvdVariable> longitude(
        w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::LONGITUDE)));
    ASSERT_NE(longitude, nullptr);
    const int id = w->currentCollection()->addDerivedVariable(longitude.release(), HUX::MissingInt);
    ASSERT_GE(id, 0);
    w->collectionManager()->onDerivedVariablesChanged();
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    dock->rebuildTable();
    const QString label = w->currentCollection()->variable(id)->label(true);
    RGeographicMap *map = view->mapWindow()->geographicMap();

    struct Case
    {
        double zoomWest, zoomEast; // none when equal
        double shown;
    };
    const Case cases[] = {{0, 0, -170.0}, {-220, -140, 190.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.zoomWest != c.zoomEast) {
            // The user's zoom to a rectangle of the map.
            double ax = c.zoomWest, ay = -60, bx = c.zoomEast, by = 0;
            ASSERT_TRUE(map->project(ax, ay) && map->project(bx, by));
            ASSERT_TRUE(view->zoomWindow(view->mapWindow(), QRectF(QPointF(ax, ay), QPointF(bx, by)),
                                         false));
        }
        double lonMin, lonMax, latMin, latMax;
        map->getRange(&lonMin, &lonMax, &latMin, &latMax);
        ASSERT_GE(c.shown, lonMin);
        ASSERT_LE(c.shown, lonMax);
        view->setCurrentSelection(0, 0, true);
        ASSERT_EQ(view->currentStation(), 0);
        bool ok = false;
        const double shown = dockValue(dock, label).toDouble(&ok);
        ASSERT_TRUE(ok) << dockValue(dock, label).toStdString();
        EXPECT_NEAR(shown, c.shown, 0.01);
    }
}

// The canvas hands the keys to the window: the pointer over the canvas
// makes Alt+P the window's properties whatever dock it passed before, and
// entering the canvas gives the window the focus that the navigation keys
// need.
TEST_F(CurrentStationTest, PointerOverTheCanvasTakesTheKeysAndTheFocus)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    view->setCurrentSelection(4, 0, false);
    const QPoint overWindow = view->dataWindow(1)->plotRect.center();

    struct Case
    {
        int dock;
        bool overCanvas;
        int dispatched;
    };
    const Case cases[] = {
        {RDockWidget::StationDock, false, 61},
        {RDockWidget::SampleDock, false, 56},
        {RDockWidget::StationDock, true, 380},
        {RDockWidget::SampleDock, true, 380},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("dock %1, then canvas %2").arg(c.dock).arg(c.overCanvas).toStdString());
        AppStatus::instance().setStatus(AppStatus::Ready);
        // The pointer passes a cell of the dock, as the table reports it.
        RDockWidgetTable *table = w->dockWidget(c.dock)->table();
        ASSERT_GT(table->rowCount(), 0);
        emit table->itemEntered(table->item(0, 0));
        if (c.overCanvas) {
            canvastest::move(canvas, overWindow + QPoint(30, 30));
            canvastest::move(canvas, overWindow);
            ASSERT_EQ(canvas->currentWindow(), 1);
            EXPECT_EQ(w->contextKind(), RMainWindow::CanvasContext);
        }
        w->dispatchAction(-5);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_P, Qt::AltModifier);
        QApplication::sendEvent(w, &release);
        EXPECT_EQ(w->currentActionId(), c.dispatched);
    }

    // Leaving the canvas leaves no context behind.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    EXPECT_EQ(w->contextKind(), RMainWindow::NoContext);

    // Focus: a dock table has it, the pointer enters the canvas, and the
    // next Right key moves to the next listed station.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    RDockWidgetTable *table = w->dockWidget(RDockWidget::SampleDock)->table();
    table->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), table);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_EQ(QApplication::focusWidget(), w);
    const int next = listed(w).stationId(listed(w).indexOfStation(4) + 1);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &right);
    EXPECT_EQ(view->currentStation(), next);
}

// Status field 3 tells the sample filter of the data window under the
// pointer, and is empty over the map.
TEST_F(CurrentStationTest, StatusFieldThreeDescribesTheWindowUnderThePointer)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    RDataWindow *second = view->dataWindow(2);
    ASSERT_TRUE(second->sampleFilter.setValueRange(0, 0.0, 100.0));
    QLabel *field = w->statusBarLabel(3);
    ASSERT_NE(field, nullptr);

    struct Case
    {
        RWindow *window;
        const char *text;
    };
    const Case cases[] = {
        {view->dataWindow(1), "-|-"},
        {second, "-|R"},
        {view->mapWindow(), ""},
        {view->dataWindow(1), "-|-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QPoint at = c.window->plotRect.center();
        canvastest::move(canvas, at + QPoint(30, 30));
        canvastest::move(canvas, at);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
    }
}

// A properties edit that turns the current data window into a station
// window takes Z-Variable away at once, and turning it back gives it back.
TEST_F(CurrentStationTest, ZVariableFollowsThePropertiesOfTheWindow)
{
    RMainWindow *w = scatterWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    const QPoint at = view->dataWindow(1)->plotRect.center();
    canvastest::move(canvas, at + QPoint(30, 30));
    canvastest::move(canvas, at);
    ASSERT_EQ(canvas->currentWindow(), 1);
    QAction *z = w->action(ZVariable);
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->isEnabled());

    w->setQuiet(false);
    for (int scope : {int(RDataWindow::STATION), int(RDataWindow::SCATTER)}) {
        SCOPED_TRACE(scope);
        modaltest::ModalDriver driver;
        driver.expect<QDialog>([scope](QDialog *d) {
            auto *box = d->findChild<QComboBox *>(QStringLiteral("cbScope"));
            ASSERT_NE(box, nullptr);
            box->setCurrentIndex(scope);
            d->accept();
        });
        EXPECT_EQ(view->editWindowProperties(1), 1);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(view->dataWindow(1)->windowScope, scope);
        EXPECT_EQ(z->isEnabled(), scope != RDataWindow::STATION);
    }
    w->setQuiet(true);
}

} // namespace

} // namespace currentstation_test
