#include "rview.h"

#include "rcanvas.h"
#include "rviewhost.h"

// The canvas widget's side of drawing. A canvas whose back buffer does not
// exist yet (before its first resize) is no place to draw; the view keeps
// to its own surface until then.

RCanvas *RView::canvas() const
{
    RCanvas *c = m_host ? m_host->canvas() : nullptr;
    return c && c->hasBuffers() ? c : nullptr;
}

void RView::updateCanvasWidget(RCanvas *canvas, const QRect &rect)
{
    if (rect.isEmpty()) {
        canvas->update();
        return;
    }
    // rect is in device pixels, the widget counts its own.
    const double r = canvas->pixelRatio();
    canvas->update(QRectF(rect.x() / r, rect.y() / r, rect.width() / r, rect.height() / r)
                       .toAlignedRect());
}

void RView::refreshObjectsUnderMouse(RCanvas *canvas)
{
    canvas->updateObjectsUnderMouse();
}

void RView::clearCanvasPixmap(RCanvas *canvas)
{
    canvas->clearPixmap();
}

QPixmap *RView::canvasBackBuffer(RCanvas *canvas)
{
    return canvas->backBuffer();
}

QPainter *RView::canvasWidgetPainter(RCanvas *canvas)
{
    return canvas->painter();
}

QPixmap *RView::canvasPreviewPixmap(RCanvas *canvas)
{
    // A view without a canvas (batch drawing, dialogs over a bare view)
    // has no preview to draw into.
    return canvas ? canvas->previewPixmap() : nullptr;
}
