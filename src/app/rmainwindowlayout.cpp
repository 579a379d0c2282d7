// The canvas while the window layout is edited: the centimetre grid of the
// page, each window as the picture it showed when the editing began inside
// its outline, and the redraw after the canvas moved or resized a window.

#include "rmainwindow.h"

#include "rantialiasingguard.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rview.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Colour-table indices of the layout picture.
constexpr int LayoutGridColor = 175;
constexpr int LayoutOutlineColor = 0;
constexpr int LayoutOutlineWidth = 2; // an index of the line-width table
constexpr int LayoutMapLabelColor = 8;
constexpr int LayoutMapLabelFill = 30;

} // namespace

void RMainWindow::drawLayoutPicture(QPainter *painter, RView *view)
{
    RWindow *page = view ? view->canvasWindow() : nullptr;
    if (!painter || !painter->isActive() || !page || !m_canvas)
        return;
    RAntialiasingGuard antialiasing(painter, false);
    page->resetPainterClip(painter);
    m_canvas->clearPixmap();
    page->drawPageGrid(painter, LayoutGridColor);

    for (int id = 1; id <= view->dataWindowCount(); ++id)
        if (RDataWindow *w = view->dataWindow(id))
            w->drawLayoutPicture(painter, m_layoutPixmaps.value(RView::windowName(id, false)));

    if (RMapWindow *map = view->mapWindow()) {
        const QPixmap picture = m_layoutPixmaps.value(RView::windowName(0, false));
        if (!picture.isNull())
            painter->drawPixmap(map->plotRect, picture);
        map->resetPainterClip(painter);
        map->drawBackgroundRect(painter, nullptr, true, LayoutOutlineColor, LayoutOutlineWidth);
        const double s = map->fontSize() * 1.2 + 2.0;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        map->getDataRange(&x0, &x1, &y0, &y1, true);
        const double mmX = 0.1 * map->xUnitsPerCm, mmY = 0.1 * map->yUnitsPerCm;
        map->drawText(painter, nullptr, QStringLiteral("Longitude >>"), 0.5 * (x0 + x1), y0 - mmY,
                      0.0, 0.8 * s, RTextAlignment(1), LayoutOutlineColor, -1, -1, -1, 0);
        map->drawText(painter, nullptr, QStringLiteral("Latitude >>"), x0 - mmX, 0.5 * (y0 + y1),
                      90.0, 0.8 * s, RTextAlignment(2), LayoutOutlineColor, -1, -1, -1, 0);
        map->drawText(painter, nullptr, QStringLiteral("Map"), x1 - mmX, y1 - mmY, 0.0, s,
                      RTextAlignment(3), LayoutMapLabelColor, LayoutMapLabelFill, -1, -1, 0);
        // The whole frame answers the pointer while the layout is edited.
        map->setDirtyRect(true);
    }
    m_canvas->update();
}

void RMainWindow::redrawWindowLayout()
{
    if (RView *view = currentView(); view && m_canvas)
        drawLayoutPicture(m_canvas->painter(), view);
    setLayoutChanged(true);
}
