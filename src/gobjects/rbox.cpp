// Stand-in for the box drawing: the boxes place themselves and claim their
// device rectangle, which is what the window's object handling needs, but
// they paint nothing yet.
#include "rbox.h"

#include "geodesy.h"
#include "rprojector.h"
#include "rwindow.h"

#include <QPainter>

#include <cmath>

RBox::RBox(RWindow *window, int type, double x, double y, int bckgrd, int frame, int width,
           bool order, bool c, bool m)
    : RGObject(window, type, order, c, m), bckgrdColor(bckgrd), frameColor(frame),
      frameWidth(width), anchorX(x), anchorY(y)
{
    isAutomatic = true;
}

RBox::~RBox() = default;

void RBox::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    draw(p, nullptr, w);
    delete p;
    const int margin = (window ? window->penWidthPixels(frameWidth) : 0) / 2 + 2;
    saveArea(scratch, QPolygon(boundingRect, true), margin, true, false);
}

RGObject *RBox::cloneForWindow(RWindow *) const { return nullptr; }

void RBox::draw(QPainter *p, RPostScriptWriter *, RWindow *)
{
    layoutBox(p);
    if (!window)
        return;
    const RWindow *w = window;
    const QRect r(w->toPixelX(posX), w->toPixelY(posY + boxHeight),
                  std::abs(int(w->xPixelsPerUnit * boxWidth)),
                  std::abs(int(w->yPixelsPerUnit * boxHeight)));
    updateBoundingRect(r, 0.1 * w->xPixelsPerCm, false);
}

void RBox::writeText(FILE *, RWindow *) {}

void RBox::layoutBox(QPainter *)
{
    posX = anchorX;
    posY = anchorY;
    if (!window)
        return;
    RProjector *proj = window->projector;
    if (window->geographicMap() && proj) {
        double lon0, lon1, lat0, lat1;
        proj->getRange(&lon0, &lon1, &lat0, &lat1);
        adjustLongitudes(lon0, lon1, &posX, 1, 2);
    }
    if (proj)
        proj->project(posX, posY);
}

void RBox::getBoxStyle(int *bckgrd, int *frame, int *width) const
{
    *bckgrd = bckgrdColor;
    *frame = frameColor;
    *width = frameWidth;
}

void RBox::setBoxStyle(int bckgrd, int frame, int width)
{
    bckgrdColor = bckgrd;
    frameColor = frame;
    frameWidth = width;
}

void RBox::copyBoxTo(RBox *other) const
{
    other->bckgrdColor = bckgrdColor;
    other->frameColor = frameColor;
    other->frameWidth = frameWidth;
    other->anchorX = anchorX;
    other->anchorY = anchorY;
    other->posX = posX;
    other->posY = posY;
    other->boxWidth = boxWidth;
    other->boxHeight = boxHeight;
}
