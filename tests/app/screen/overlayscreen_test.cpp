// "Create Overlay Window" on a real screen (ctest runs this program under
// xvfb-run): over a gridded window of the 20-station collection the user
// makes an overlay, chooses Temperature as its Z variable and accepts the
// layout; the screenshot, taken by ImageMagick's import as a user would take
// one, shows the overlay's contour lines over the source's field. The
// picture is kept as overlay_screenshot.png in the folder the test runs
// from, the same canvas before the overlay as overlay_before.png.

#include "../viewwindow.h"

#include "../../views/modaldriver.h"

#include "dlgselectaxisvar.h"
#include "rdatawindow.h"
#include "screenshots.h"

#include <QImage>
#include <QListWidget>

namespace overlayscreen_test {

namespace {

using namespace viewwindow;
using namespace screenshots;

using OverlayScreen = ViewWindowTest;

// Pixels of the rectangle (screen coordinates) within a small distance of
// the colour.
int pixelsOfColour(const QImage &screen, const QRect &rect, const QColor &colour)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                 && qAbs(c.blue() - colour.blue()) < 24;
        }
    return n;
}

TEST_F(OverlayScreen, OverlayContourLinesLieOverTheSourceField)
{
    if (!onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    RMainWindow::instance()->setGeometry(0, 0, 1260, 980);
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    view->deleteDataWindows();
    // Depth (downwards) against temperature, gridded and coloured by salinity.
    RDataWindow *source = view->addDataWindow(nullptr, RDataWindow::SCATTER, 8.0, 13.0, 12.0,
                                              3.0, 1, false, 0, true, 2, false);
    ASSERT_NE(source, nullptr);
    source->setPlotMode(2);
    view->resizeWindows(w->canvas()->backBuffer()->width(), w->canvas()->backBuffer()->height());
    w->redrawCanvas(true, 0);
    QTest::qWait(800);
    ASSERT_GT(source->estimator.count, 0);
    const QImage before = takeScreenshot(QStringLiteral("overlay_before.png"));
    ASSERT_FALSE(before.isNull());

    w->dispatchAction(57);
    w->canvas()->setCurrentWindow(1);
    modaltest::ModalDriver driver;
    driver.expect<DlgSelectAxisVar>([](DlgSelectAxisVar *d) {
        for (int i = 0; i < d->list()->count(); ++i)
            if (d->list()->item(i)->text() == QStringLiteral("Temperature [degC]"))
                d->list()->setCurrentRow(i);
        d->accept();
    });
    w->dispatchAction(345);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_EQ(view->dataWindowCount(), 2);
    RDataWindow *overlay = view->dataWindow(2);
    ASSERT_EQ(overlay->windowType, 1);
    ASSERT_FALSE(overlay->contourLevels.isEmpty());
    w->dispatchAction(366);
    QTest::qWait(800);

    const QImage screen = takeScreenshot(QStringLiteral("overlay_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    // The plot area of the pair on the screen.
    const QRect plot(w->canvas()->mapToGlobal(source->plotRect.topLeft()),
                     source->plotRect.size());
    ASSERT_FALSE(plot.isEmpty());
    // The overlay's lines, in its line colour, cross the source's coloured
    // field, which keeps its colours everywhere else.
    const QColor line = overlay->palette.colorAt(30);
    int fieldPixels = 0, crossed = 0, kept = 0;
    const QRect r = plot.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor was = before.pixelColor(x, y);
            if (was.saturation() <= 80)
                continue;
            ++fieldPixels;
            const QColor now = screen.pixelColor(x, y);
            crossed += pixelsOfColour(screen, QRect(x, y, 1, 1), line);
            kept += now == was;
        }
    EXPECT_GT(fieldPixels, 5000);
    EXPECT_GT(crossed, 200) << "of " << fieldPixels << " field pixels";
    EXPECT_GT(kept, fieldPixels * 8 / 10) << "of " << fieldPixels << " field pixels";
    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
}

} // namespace

} // namespace overlayscreen_test
