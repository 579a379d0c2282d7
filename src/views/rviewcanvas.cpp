#include "rview.h"

#include "rviewhost.h"

// The canvas widget is not part of the view's build yet: without one the
// view draws on its own surface.

RCanvas *RView::canvas() const
{
    return nullptr;
}

void RView::updateCanvasWidget(RCanvas *, const QRect &) {}

void RView::refreshObjectsUnderMouse(RCanvas *) {}

void RView::clearCanvasPixmap(RCanvas *) {}

QPixmap *RView::canvasBackBuffer(RCanvas *)
{
    return nullptr;
}

QPainter *RView::canvasWidgetPainter(RCanvas *)
{
    return nullptr;
}

QPixmap *RView::canvasPreviewPixmap(RCanvas *)
{
    return nullptr;
}
