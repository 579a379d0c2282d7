// What the map window does to the page of the real main window: a new
// listing of the stations scrolls the page to the map, marks of a cruise's
// stations go again when no cruise is given, and listing the stations to
// the clipboard leaves the current station read.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgwindowdatacopy.h"
#include "rcollectioninventory.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace mapwindow_canvas_test {

using MapWindowCanvas = viewwindow::ViewWindowTest;

QPixmap *canvas(RMainWindow *w)
{
    return w->canvas() ? w->canvas()->backBuffer() : nullptr;
}

TEST_F(MapWindowCanvas, ANewListingBringsTheMapIntoView)
{
    RMainWindow *w = openWindow();
    ASSERT_TRUE(w);
    RView *view = w->currentView();
    RCanvas *canvas = view->canvas();
    ASSERT_TRUE(canvas);
    auto *area = w->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    // A window much smaller than the page makes the page scroll.
    w->resize(320, 260);
    QApplication::processEvents();
    QScrollBar *h = area->horizontalScrollBar();
    QScrollBar *v = area->verticalScrollBar();
    ASSERT_GT(h->maximum() + v->maximum(), 0) << "the page does not scroll";

    // Where centring on the map window puts the bars.
    canvas->centerOnWindow(view->mapWindow());
    const int centredH = h->value(), centredV = v->value();
    // Scrolled away to the corner farthest from there.
    h->setValue(centredH > h->maximum() / 2 ? 0 : h->maximum());
    v->setValue(centredV > v->maximum() / 2 ? 0 : v->maximum());
    const int awayH = h->value(), awayV = v->value();
    ASSERT_TRUE(awayH != centredH || awayV != centredV);

    // A repaint that keeps the listing leaves the page where it is.
    w->redrawCanvas(true, 0);
    QApplication::processEvents();
    EXPECT_EQ(h->value(), awayH);
    EXPECT_EQ(v->value(), awayV);

    // A new listing (as after a changed filter or domain) brings the map
    // back into view.
    view->mapWindow()->markForRedraw(0);
    w->redrawCanvas(true, 0);
    QApplication::processEvents();
    EXPECT_EQ(h->value(), centredH);
    EXPECT_EQ(v->value(), centredV);
}

// Marks of a cruise's stations are taken away by a call without a cruise:
// the canvas is put together again from the windows' saved images.
TEST_F(MapWindowCanvas, MarksGoWithoutACruise)
{
    RMainWindow *w = openWindow();
    ASSERT_TRUE(w);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    const RCollectionInventory *inventory = w->currentCollection()->inventory();
    ASSERT_TRUE(inventory && inventory->isValid());
    const HUXCruiseInfo *cruise = inventory->cruise(QStringLiteral("CR2"));
    ASSERT_TRUE(cruise);
    QPixmap *buffer = canvas(w);
    ASSERT_TRUE(buffer);
    const QImage before = buffer->toImage();

    map->highlightStations(view->canvasPainter(), QStringLiteral("CR2"), cruise);
    const QImage during = buffer->toImage();
    ASSERT_NE(during, before) << "no station of the cruise was marked";

    map->highlightStations(view->canvasPainter(), QString(), nullptr);
    EXPECT_EQ(buffer->toImage(), before);
}

// The station list goes through the collection's work station; afterwards
// it holds the current station again, which the station commands read.
TEST_F(MapWindowCanvas, CopyingTheStationListKeepsTheCurrentStationRead)
{
    RMainWindow *w = openWindow();
    ASSERT_TRUE(w);
    w->currentView()->setCurrentSelection(5, 0, false);
    QApplication::processEvents();
    RStation *work = w->currentCollection()->workingStation();
    ASSERT_TRUE(work);
    ASSERT_EQ(work->stationIndex(), 5);
    w->canvas()->setCurrentWindow(0);
    QApplication::clipboard()->clear();
    w->setQuiet(false);
    modaltest::ModalDriver driver;
    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) { d->okButton()->click(); });
    driver.expect<QMessageBox>([](QMessageBox *box) { box->accept(); });
    w->dispatchAction(382);
    w->setQuiet(true);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    const QStringList lines =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), viewwindow::StationCount + 1) << qPrintable(lines.join('|'));
    EXPECT_EQ(work->stationIndex(), 5);
    EXPECT_EQ(w->currentView()->currentStation(), 5);
}

} // namespace mapwindow_canvas_test
