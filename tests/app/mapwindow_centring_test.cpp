// A new listing of the stations scrolls the page to the map window: the
// real main window with its scroll area smaller than the page.

#include "viewwindow.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace mapwindow_centring_test {

using MapWindowCentring = viewwindow::ViewWindowTest;

TEST_F(MapWindowCentring, ANewListingBringsTheMapIntoView)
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

} // namespace mapwindow_centring_test
