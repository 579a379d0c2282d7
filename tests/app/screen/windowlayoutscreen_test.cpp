// Window layout mode on a real screen (ctest runs this program under
// xvfb-run): the 20-station collection with two data windows beside the
// map, the layout mode started and data window 2 moved 3 cm to the right by
// the canvas, then a screenshot of the whole screen taken by ImageMagick's
// import. The picture is kept as windowlayout_screenshot.png in the folder
// the test runs from; it shows the page's centimetre grid with its labels,
// the map's picture with "Longitude >>", "Latitude >>" and "Map", and each
// data window's picture in its outline with its axis titles, number and
// scope.

#include "rmainwindow.h"

#include "../viewwindow.h"

#include "appstatus.h"
#include "rcanvas.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rview.h"
#include "screenhome.h"
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace windowlayoutscreen_test {

namespace {

// Pixels of the rectangle (screen coordinates) near the colour.
int layoutPixelsNear(const QImage &screen, const QRect &rect, const QColor &colour, int tolerance)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) <= tolerance
                 && qAbs(c.green() - colour.green()) <= tolerance
                 && qAbs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

// Pixels darker than mid grey: texts, lines and marks.
int layoutDarkPixels(const QImage &screen, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            n += c.red() + c.green() + c.blue() < 450;
        }
    return n;
}

TEST(WindowLayoutScreen, TheLayoutPictureShowsTheGridAndTheMovedWindow)
{
    if (!screenshots::onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (screenshots::importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const screenhome::ScreenHome env(root);
    ASSERT_TRUE(env.ok);

    const QString path = root.filePath(QStringLiteral("data/Layout.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(viewwindow::makeCollection(path));

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    QTest::qWait(300);
    w->dispatchAction(81);
    QTest::qWait(300);
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->dataWindowCount(), 2);
    RDataWindow *window = view->dataWindow(2);
    RMapWindow *map = view->mapWindow();
    ASSERT_TRUE(window && map);
    RCanvas *canvas = w->canvas();
    ASSERT_EQ(canvas->pixelRatio(), 1.0);

    w->dispatchAction(57);
    ASSERT_EQ(AppStatus::instance().status(), int(AppStatus::LayoutEditing));
    const QRect oldPlot = window->plotRect;
    double width = 0, x = 0, height = 0, y = 0;
    window->getPlacement(&width, &x, &height, &y);
    canvas->setCurrentWindow(2);
    canvas->moveWindowFinish(window,
                             QRectF(QPointF(x + 3.0, y + height), QPointF(x + 3.0 + width, y)));
    ASSERT_TRUE(w->layoutChanged());
    QTest::qWait(500);

    const QImage screen =
        screenshots::takeScreenshot(QStringLiteral("windowlayout_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    const QRect shown = screenshots::globalRect(canvas).intersected(
        QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));

    // The page grid in its colour all over the canvas.
    const QColor grid = view->canvasWindow()->palette.colorAt(175);
    EXPECT_GT(layoutPixelsNear(screen, shown, grid, 6), shown.width() * 4);
    // The moved window's picture (the hint text of a station window without
    // a station) lies in its new plot area, and not where it was.
    const QRect plot = window->plotRect.translated(origin);
    ASSERT_GT(window->plotRect.left(), oldPlot.left() + 40);
    const QRect middle = plot.adjusted(6, plot.height() / 3, -6, -plot.height() / 3);
    EXPECT_GT(layoutDarkPixels(screen, middle), 50);
    const QRect left(oldPlot.left() + 4 + origin.x(), middle.top(),
                     window->plotRect.left() - oldPlot.left() - 30, middle.height());
    ASSERT_GT(left.width(), 10);
    EXPECT_EQ(layoutDarkPixels(screen, left), 0);
    // The map's picture: its stations and graticule in the plot area, and
    // the "Map" label on its light ground at the upper right of the frame.
    EXPECT_GT(layoutDarkPixels(screen, map->plotRect.translated(origin)), 100);
    const QRect frame = map->dirtyRect.translated(origin);
    const QRect corner(frame.right() - frame.width() / 3, frame.top(), frame.width() / 3,
                       frame.height() / 5);
    EXPECT_GT(layoutPixelsNear(screen, corner, map->palette.colorAt(30), 2), 20);

    w->dispatchAction(367);
    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
    delete w;
}

} // namespace

} // namespace windowlayoutscreen_test
