// Cruise Information marks the cruise's stations on the map while its
// table is open and takes the marks away when it closes.

#include "docksfixture.h"

#include "../views/modaldriver.h"

#include "dlgstddisplaytable.h"
#include "rcanvas.h"
#include "rview.h"

#include <QImage>
#include <QPixmap>

namespace cruisehighlight_test {

namespace {

class CruiseHighlightTest : public dockstest::DocksTest
{
};

QImage canvasImage(RMainWindow *w)
{
    QPixmap *buffer = w->canvas() ? w->canvas()->backBuffer() : nullptr;
    return buffer ? buffer->toImage() : QImage();
}

TEST_F(CruiseHighlightTest, StationsAreMarkedWhileTheTableIsOpen)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 5, 0);
    const QImage before = canvasImage(w);
    ASSERT_FALSE(before.isNull());
    QImage during;
    modaltest::ModalDriver driver;
    driver.expect<DlgStdDisplayTable>([&](DlgStdDisplayTable *d) {
        during = canvasImage(w);
        d->reject();
    });
    w->dispatchAction(371);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_FALSE(during.isNull());
    const QImage after = canvasImage(w);
    ASSERT_EQ(after.size(), before.size());
    // Every pixel the marks changed is back as it was.
    int marked = 0;
    int left = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (during.pixel(x, y) == before.pixel(x, y))
                continue;
            ++marked;
            if (after.pixel(x, y) != before.pixel(x, y))
                ++left;
        }
    }
    EXPECT_GT(marked, 0) << "no station of the cruise was marked";
    EXPECT_EQ(left, 0) << "the marks outlived the table";
}

} // namespace

} // namespace cruisehighlight_test
