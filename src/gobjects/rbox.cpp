#include "rbox.h"

#include "geodesy.h"
#include "gobtext.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "textextent.h"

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

void RBox::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    if (!window)
        return;
    RWindow *w = window;
    RClipGuard guard(w, p, clip);
    layoutBox(p);
    GobDraw::beginGroup(ps, "RBox", w, clip);
    {
        RAntialiasingGuard plain(p, false);
        QPolygonF rect;
        rect << QPointF(posX, posY) << QPointF(posX + boxWidth, posY)
             << QPointF(posX + boxWidth, posY + boxHeight) << QPointF(posX, posY + boxHeight)
             << QPointF(posX, posY);
        w->drawPolygon(p, ps, rect, bckgrdColor, frameColor, frameWidth, 0);
    }
    GobDraw::endGroup(ps, "RBox");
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

void RBox::labelMetrics(QPainter *p, const QString &label, double fontSize, double paintedEm,
                        double estimatedEm, double *labelWidth, double *em, double *height) const
{
    const RWindow *w = window;
    if (p) {
        double lh, mw;
        measureText(p, label, w->boxScaleFactor() * fontSize, labelWidth, &lh);
        measureText(p, QStringLiteral("M"), w->boxScaleFactor() * fontSize, &mw, height);
        *em = paintedEm * mw;
        return;
    }
    double lw, lh, mw, mh;
    estimateTextExtent(label, fontSize, &lw, &lh);
    estimateTextExtent(QStringLiteral("M"), fontSize, &mw, &mh);
    *labelWidth = lw * w->xPixelsPerCm * 0.9;
    *em = mw * estimatedEm * w->xPixelsPerCm;
    *height = mh * w->yPixelsPerCm * 0.975;
}

void RBox::measureText(QPainter *p, const QString &text, double points, double *width,
                       double *height) const
{
    if (p) {
        RTextFont::instance().setPainterFont(p, false, points);
        const QFontMetricsF metrics = p->fontMetrics();
        *width = metrics.horizontalAdvance(text);
        *height = metrics.height();
        return;
    }
    // Without a painter (PostScript alone) the estimate in cm, in pixels.
    double wcm = 0, hcm = 0;
    estimateTextExtent(text, points, &wcm, &hcm);
    *width = wcm * (window ? window->xPixelsPerCm : 1.0);
    *height = hcm * (window ? window->yPixelsPerCm : 1.0);
}
