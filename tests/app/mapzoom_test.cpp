// Zooming the map of the real main window with the mouse: the rectangle the
// user marks on the canvas becomes the map's domain, whether the band of the
// menu zoom is resized by its corners and edges, moved as a whole, or a new
// rectangle is dragged with Ctrl held; and a zoom that leaves no station in
// view says so in its hint.

#include "viewwindow.h"

#include "../views/canvasevents.h"
#include "../views/modaldriver.h"

#include "rgeographicmap.h"
#include "rstationfilter.h"
#include "rzoomer.h"
#include "rzoomernormal.h"

#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace mapzoom_test {

using canvastest::move;
using canvastest::press;
using canvastest::release;
using canvastest::runDeferredDeletes;
using modaltest::ModalDriver;

// A box in longitude and latitude.
struct Box
{
    double west, east, south, north;
};

class MapZoom : public viewwindow::ViewWindowTest
{
public:
    // The window open on the collection, the mouse over the map.
    RMainWindow *openOnMap()
    {
        RMainWindow *w = openWindow();
        if (!w)
            return nullptr;
        canvas = w->canvas();
        map = w->currentView()->mapWindow();
        if (!canvas || !map || !map->geographicMap())
            return nullptr;
        const QPoint centre((map->plotLeft + map->plotRight) / 2,
                            (map->plotTop + map->plotBottom) / 2);
        move(canvas, centre);
        QApplication::processEvents();
        return canvas->currentWindow() == 0 ? w : nullptr;
    }

    // Longitude and latitude of a canvas pixel of the map as drawn now:
    // the plot rectangle spans the map's data range, and the map's
    // projection takes the projected point back.
    QPointF geographic(QPoint p) const
    {
        double x0, x1, y0, y1;
        map->getDataRange(&x0, &x1, &y0, &y1, false);
        double x = x0 + (p.x() - map->plotLeft) * (x1 - x0) / (map->plotRight - map->plotLeft);
        double y = y0 + (map->plotBottom - p.y()) * (y1 - y0) / (map->plotBottom - map->plotTop);
        map->geographicMap()->unproject(x, y);
        return {x, y};
    }

    Box boxOf(QPoint a, QPoint b) const
    {
        const QPointF g = geographic(a), h = geographic(b);
        return {std::min(g.x(), h.x()), std::max(g.x(), h.x()), std::min(g.y(), h.y()),
                std::max(g.y(), h.y())};
    }

    Box domain() const
    {
        const RGeographicMap *m = map->geographicMap();
        return {m->lonMin(), m->lonMax(), m->latMin(), m->latMax()};
    }

    // One drag with the left button, as the user makes it: the mouse comes
    // to the start, the button goes down, the mouse moves there in steps
    // and the button comes up.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        move(canvas, from, Qt::NoButton, modifiers);
        press(canvas, from, Qt::LeftButton, modifiers);
        for (int step = 1; step <= 4; ++step)
            move(canvas, from + (to - from) * step / 4, Qt::LeftButton, modifiers);
        release(canvas, to, Qt::LeftButton, modifiers);
    }

    RZoomerNormal *menuZoomer() const
    {
        return qobject_cast<RZoomerNormal *>(canvas->findChild<RZoomer *>());
    }

    RCanvas *canvas = nullptr;
    RMapWindow *map = nullptr;
};

// Each case marks a rectangle on the map and returns it in longitude and
// latitude, taken from the map as drawn before the zoom; the menu zoom's
// band waits for Enter, the Ctrl drag ends with the release.
struct ZoomCase
{
    const char *what;
    bool menuZoom;
    std::function<Box(MapZoom *, RZoomerNormal *)> mark;
};

// The difference of two longitudes, the whole turns between them left out:
// a domain west of the date line may come back one turn east.
double lonDifference(double a, double b)
{
    const double d = a - b;
    return d - 360.0 * std::round(d / 360.0);
}

TEST_F(MapZoom, TheMarkedRectangleBecomesTheMapDomain)
{
    // Steps of a quarter and an eighth of the map's size; the band of the
    // menu zoom first spans the whole map.
    const ZoomCase cases[] = {
        {"the band's lower-left and upper-right corners dragged inwards", true,
         [](MapZoom *t, RZoomerNormal *z) {
             const int qx = (z->right() - z->left()) / 4, qy = (z->lower() - z->upper()) / 4;
             const QPoint ll(z->left(), z->lower()), ur(z->right(), z->upper());
             const QPoint newLl = ll + QPoint(qx, -qy / 2), newUr = ur + QPoint(-qx / 2, qy);
             t->drag(ll, newLl);
             t->drag(ur, newUr);
             return t->boxOf(newLl, newUr);
         }},
        {"the band's left and upper edges dragged, then the band moved inside", true,
         [](MapZoom *t, RZoomerNormal *z) {
             const int qx = (z->right() - z->left()) / 4, qy = (z->lower() - z->upper()) / 4;
             const int midX = (z->left() + z->right()) / 2, midY = (z->upper() + z->lower()) / 2;
             t->drag(QPoint(z->left(), midY), QPoint(z->left() + 2 * qx, midY));
             t->drag(QPoint(midX, z->upper()), QPoint(midX, z->upper() + 2 * qy));
             const QPoint ll(z->left(), z->lower()), ur(z->right(), z->upper());
             const QPoint inside((ll.x() + ur.x()) / 2, (ll.y() + ur.y()) / 2);
             // To the west and north, still within the map.
             const QPoint shift(-qx, -qy);
             t->drag(inside, inside + shift);
             return t->boxOf(ll + shift, ur + shift);
         }},
        {"a new rectangle dragged with Ctrl held", false,
         [](MapZoom *t, RZoomerNormal *) {
             const RMapWindow *m = t->map;
             const int qx = (m->plotRight - m->plotLeft) / 4, qy = (m->plotBottom - m->plotTop) / 4;
             const QPoint from(m->plotLeft + qx / 2, m->plotTop + qy / 2);
             const QPoint to(m->plotLeft + 2 * qx, m->plotTop + 3 * qy);
             // The release ends this zoom: the box is read before it.
             const Box box = t->boxOf(from, to);
             t->drag(from, to, Qt::ControlModifier);
             return box;
         }},
    };
    RMainWindow *w = openOnMap();
    ASSERT_NE(w, nullptr);
    for (const ZoomCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Box before = domain();
        const int listedBefore = listed(w).count();
        ASSERT_GT(listedBefore, 0);
        // One pixel of the map as drawn before the zoom, in degrees.
        const double lonPixel = (before.east - before.west) / (map->plotRight - map->plotLeft);
        const double latPixel = (before.north - before.south) / (map->plotBottom - map->plotTop);

        RZoomerNormal *z = nullptr;
        if (c.menuZoom) {
            w->dispatchAction(336);
            z = menuZoomer();
            ASSERT_NE(z, nullptr) << "the menu zoom starts the zoomer with handles";
            EXPECT_EQ(w->statusBarLabel(0)->text(),
                      QStringLiteral("Zooming:   L-MSE drag,  ENTER accept,  ESC abort"));
        }
        const Box marked = c.mark(this, z);
        if (c.menuZoom) {
            ASSERT_NE(menuZoomer(), nullptr) << "only Enter accepts the band";
            QTest::keyRelease(canvas, Qt::Key_Return);
        }
        runDeferredDeletes();
        QApplication::processEvents();
        ASSERT_EQ(canvas->findChild<RZoomer *>(), nullptr);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

        const Box now = domain();
        EXPECT_NEAR(lonDifference(now.west, marked.west), 0.0, 1.5 * lonPixel);
        EXPECT_NEAR(now.east - now.west, marked.east - marked.west, 1.5 * lonPixel);
        EXPECT_NEAR(now.south, marked.south, 1.5 * latPixel);
        EXPECT_NEAR(now.north, marked.north, 1.5 * latPixel);
        EXPECT_LT(listed(w).count(), listedBefore) << "the zoomed map lists fewer stations";

        // Back to the first domain for the next case.
        ASSERT_TRUE(map->setDomain(before.west, before.east, before.south, before.north, false));
        w->currentView()->updateView(-1, true);
        QApplication::processEvents();
        ASSERT_EQ(listed(w).count(), listedBefore);
    }
}

// The daily hint of a map that lists no station says why: a zoom into an
// area without stations, or a filter that keeps none.
TEST_F(MapZoom, TheHintOfAnEmptyMapSaysWhyNoStationIsListed)
{
    struct HintCase
    {
        const char *what;
        bool zoom; // else the station filter keeps no station
        QString text;
    };
    const HintCase cases[] = {
        {"a zoom into the empty north-west of the stations' map", true,
         QStringLiteral("No station lies in the zoomed map area, although the station filter "
                        "keeps 20 stations.<br>Choose a larger map domain using options from the "
                        "<b>map popup menu</b>, for example <b>Full Domain</b>.")},
        {"a selection polygon where no station lies", false,
         QStringLiteral("Relax the station filter settings using <b>View>Station Filter "
                        "Settings</b> or \n choose a larger map domain using options from the "
                        "<b>map popup menu</b>.")},
    };
    RMainWindow *w = openOnMap();
    ASSERT_NE(w, nullptr);
    for (const HintCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The hint was last shown two days ago.
        setSetting(QStringLiteral("Recent DlgShows"), QStringLiteral("MsgNoValidStation"),
                   QDateTime::currentDateTime().addDays(-2).toString(Qt::ISODate));
        ASSERT_EQ(listed(w).count(), viewwindow::StationCount);
        w->setQuiet(false);
        ModalDriver driver;
        QString hint;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            hint = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        });
        RView *view = w->currentView();
        if (c.zoom) {
            // Stations lie from the south-west to the north-east; the upper
            // left quarter of the map holds none.
            const QPoint from(map->plotLeft + 3, map->plotTop + 3);
            const QPoint to((map->plotLeft + map->plotRight) / 2 - 20,
                            (map->plotTop + map->plotBottom) / 2 - 20);
            ASSERT_GE(geographic(to).x(), geographic(from).x() + 10);
            drag(from, to, Qt::ControlModifier);
            runDeferredDeletes();
        } else {
            const double x[] = {-170, -130, -130, -170, -170};
            const double y[] = {20, 20, 35, 35, 20};
            ASSERT_GT(view->stationFilter()->setPolygon(x, y, 5), 0);
            view->stationFilter()->updateActivityFlags();
            map->markForRedraw(0);
            view->updateView(-1, true);
        }
        QTest::qWait(20);
        w->setQuiet(true);
        EXPECT_EQ(listed(w).count(), 0);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(hint, QStringLiteral("No valid station found.|") + c.text);
        // Back to the first state for the next case.
        view->stationFilter()->setPolygon(static_cast<const double *>(nullptr), nullptr, 0);
        view->stationFilter()->updateActivityFlags();
        ASSERT_TRUE(map->setDomain(-180.0, 180.0, -90.0, 90.0, false));
        view->updateView(-1, true);
        QApplication::processEvents();
        ASSERT_GT(listed(w).count(), 0);
    }
}

} // namespace mapzoom_test
