// The canvas's buffers while their resize is held (a window laid out a dock
// at a time): the sizes still reach the views at once, and whatever asks
// for a buffer, a painter or the picture on screen meets buffers of the
// size the canvas has now, in the same objects, cleared to the background.

#include "rcanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace canvasbufferhold_test {

class CanvasBufferHold : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area = std::make_unique<QScrollArea>();
        area->resize(600, 400);
        canvas = new RCanvas(nullptr, area.get(), 900, 700, Qt::white);
        area->show();
        QApplication::processEvents();
        ASSERT_TRUE(canvas->hasBuffers());
        buffer = canvas->backBuffer();
        painter = canvas->painter();
        preview = canvas->previewPixmap();
        // Something drawn before the resizes, that must not survive them.
        painter->fillRect(QRect(0, 0, 50, 50), Qt::red);
    }

    // The buffers as a resize would have left them at size.
    void expectFreshBuffers(QSize size)
    {
        ASSERT_EQ(canvas->backBuffer(), buffer) << "the same objects";
        ASSERT_EQ(canvas->painter(), painter);
        ASSERT_EQ(canvas->previewPixmap(), preview);
        EXPECT_EQ(buffer->size(), size);
        EXPECT_EQ(preview->size(), size);
        EXPECT_TRUE(painter->isActive());
        EXPECT_EQ(painter->device(), buffer);
        EXPECT_EQ(buffer->toImage().pixel(10, 10), qRgb(255, 255, 255));
        EXPECT_EQ(qAlpha(preview->toImage().pixel(10, 10)), 0);
    }

    std::unique_ptr<QScrollArea> area;
    RCanvas *canvas = nullptr; // owned by the scroll area
    QPixmap *buffer = nullptr;
    QPainter *painter = nullptr;
    QPixmap *preview = nullptr;
};

TEST_F(CanvasBufferHold, HeldResizesReportTheirSizesAndTheBuffersTakeTheLast)
{
    QSignalSpy sizes(canvas, &RCanvas::changedCanvasSize);
    canvas->holdBufferResize(true);
    canvas->resize(800, 500);
    canvas->resize(700, 450);
    ASSERT_EQ(sizes.count(), 2);
    EXPECT_EQ(sizes.at(1).at(0).toInt(), 700);
    EXPECT_EQ(sizes.at(1).at(1).toInt(), 450);
    EXPECT_TRUE(canvas->hasBuffers());
    // Asked for during the hold, the buffer already has the canvas's size.
    expectFreshBuffers(QSize(700, 450));
    canvas->resize(640, 480);
    canvas->holdBufferResize(false);
    // The hold's end gives the buffers the last size without being asked.
    EXPECT_EQ(buffer->size(), QSize(640, 480));
    expectFreshBuffers(QSize(640, 480));
}

TEST_F(CanvasBufferHold, HoldsNestAndAPaintDuringOneShowsTheNewSize)
{
    canvas->holdBufferResize(true);
    canvas->holdBufferResize(true);
    canvas->resize(720, 430);
    canvas->holdBufferResize(false);
    // The outer hold still holds.
    EXPECT_NE(buffer->size(), QSize(720, 430));
    // A paint of the canvas meanwhile shows a buffer of the size on screen.
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(buffer->size(), QSize(720, 430));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(255, 255, 255));
    canvas->holdBufferResize(false);
    expectFreshBuffers(QSize(720, 430));
    // Unheld, a resize replaces the buffers' contents at once as before.
    painter->fillRect(QRect(0, 0, 50, 50), Qt::red);
    canvas->resize(610, 390);
    EXPECT_EQ(buffer->size(), QSize(610, 390));
    expectFreshBuffers(QSize(610, 390));
}

} // namespace canvasbufferhold_test
