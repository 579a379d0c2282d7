// The real main window after opening a collection into it: the canvas's
// buffers have the size of the canvas the docks leave, the view's windows
// that size too, and the map is drawn on the buffer that is shown; the
// status bar's fields take a new tool tip also where their text stays.

#include "viewwindow.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace openedcanvas_test {

using OpenedCanvas = viewwindow::ViewWindowTest;

int nonWhitePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                ++n;
        }
    }
    return n;
}

TEST_F(OpenedCanvas, TheMapIsDrawnOnBuffersOfTheFinalSize)
{
    RMainWindow *w = openWindow();
    ASSERT_TRUE(w);
    RCanvas *canvas = w->canvas();
    ASSERT_TRUE(canvas && canvas->hasBuffers());
    RView *view = w->currentView();
    ASSERT_TRUE(view->isWindowReady(0));
    const QSize widget = canvas->size() * canvas->pixelRatio();
    const QPixmap *buffer = canvas->backBuffer();
    EXPECT_EQ(buffer->size(), widget);
    EXPECT_EQ(canvas->previewPixmap()->size(), widget);
    EXPECT_EQ(view->canvasWindow()->deviceWidth, widget.width());
    EXPECT_EQ(view->canvasWindow()->deviceHeight, widget.height());
    EXPECT_GT(nonWhitePixels(buffer->toImage()), 1000) << "the map is on the shown buffer";
    // What the canvas shows on screen is that buffer.
    EXPECT_GT(nonWhitePixels(canvas->grab().toImage()), 1000);
}

TEST_F(OpenedCanvas, StatusFieldsTakeANewToolTipUnderTheSameText)
{
    RMainWindow *w = openWindow();
    ASSERT_TRUE(w);
    QLabel *field = w->statusBarLabel(2);
    ASSERT_TRUE(field);
    w->setStatusBarLabel(2, QStringLiteral("RW"), QStringLiteral("ReadWrite access"));
    w->setStatusBarLabel(2, QStringLiteral("RW"), QStringLiteral("Another tip"));
    EXPECT_EQ(field->text(), QStringLiteral("RW"));
    EXPECT_EQ(field->toolTip(), QStringLiteral("Another tip"));
    w->setStatusBarLabel(2, QStringLiteral("R"), QStringLiteral("Another tip"));
    EXPECT_EQ(field->text(), QStringLiteral("R"));
}

} // namespace openedcanvas_test
