#include "runitarrow.h"

#include "gobtext.h"
#include "rclipguard.h"
#include "rwindow.h"
#include "textextent.h"

RUnitArrow::RUnitArrow(RWindow *window, double x, double y, double length, const QString &text,
                       int color, double size, int bckgrd, int frame, int width, bool order,
                       bool c, bool m)
    : RBox(window, UnitArrow, x, y, bckgrd, frame, width, order, c, m), arrowLength(length),
      arrowColor(color), label(text), textColor(color), fontSize(size)
{
}

RUnitArrow::~RUnitArrow() = default;

RGObject *RUnitArrow::clone(RWindow *w) const
{
    auto *c = new RUnitArrow(w ? w : window, anchorX, anchorY, arrowLength, label, arrowColor,
                             fontSize, bckgrdColor, frameColor, frameWidth, iOrder, clip,
                             movable);
    c->textColor = textColor;
    copyBoxTo(c);
    return c;
}

void RUnitArrow::draw(QPainter *p, RPostScriptWriter *ps, RWindow *w)
{
    if (!window)
        return;
    RBox::draw(p, ps, w);
    RWindow *win = window;
    RClipGuard guard(win, p, clip);
    GobDraw::beginGroup(ps, "UnitArrow", win, clip);
    double y = posY + boxHeight / 2;
    win->drawText(p, ps, label, labelX, y, 0, fontSize, RTextAlignment(8), textColor, -1, -1,
                  -1, 0);
    double ax = arrowX;
    const double magnitude = arrowLength, angle = 0;
    win->drawArrows(p, ps, &ax, &y, 1, &magnitude, &angle, 1.0, arrowColor, 0, 0);
    GobDraw::endGroup(ps, "UnitArrow");
}

bool RUnitArrow::moveBy(int dx, int dy, RWindow *w)
{
    const bool moved = moveAnchorBy(dx, dy, &anchorX, &anchorY);
    if (w && w->unitArrow) {
        w->unitArrow->anchorX = anchorX;
        w->unitArrow->anchorY = anchorY;
    }
    return moved;
}

void RUnitArrow::layoutBox(QPainter *p)
{
    RBox::layoutBox(p);
    if (!window)
        return;
    const RWindow *w = window;
    const double a = w->xPixelsPerCm * arrowLength;
    double labelWidth, em, h;
    labelMetrics(p, label, fontSize, 0.75, 1.1, &labelWidth, &em, &h);
    boxWidth = int(3 * em + a + labelWidth) / w->xPixelsPerUnit;
    boxHeight = int(-1.2 * h) / w->yPixelsPerUnit;
    arrowX = int(0.5 * a + em) / w->xPixelsPerUnit + posX;
    labelX = int(2 * em + a) / w->xPixelsPerUnit + posX;
}

void RUnitArrow::getProperties(double *length, int *color, int *text, double *size,
                               int *bckgrd, int *frame, int *width) const
{
    *length = arrowLength;
    *color = arrowColor;
    *text = textColor;
    *size = fontSize;
    getBoxStyle(bckgrd, frame, width);
}

void RUnitArrow::setProperties(double length, int color, int text, double size, int bckgrd,
                               int frame, int width)
{
    arrowLength = length;
    arrowColor = color;
    textColor = text;
    fontSize = size;
    setBoxStyle(bckgrd, frame, width);
}

void RUnitArrow::assignTo(RUnitArrow *other) const
{
    other->arrowLength = arrowLength;
    other->arrowColor = arrowColor;
    other->textColor = textColor;
    other->label = label;
    other->fontSize = fontSize;
    other->arrowX = arrowX;
    other->labelX = labelX;
    copyBoxTo(other);
}
