// Stand-in for the unit-arrow drawing: position only, no arrow or label
// painted.
#include "runitarrow.h"

#include "rwindow.h"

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

void RUnitArrow::draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) { RBox::draw(p, ps, w); }

bool RUnitArrow::moveBy(int dx, int dy, RWindow *w)
{
    const bool moved = moveAnchorBy(dx, dy, &anchorX, &anchorY);
    if (w && w->unitArrow) {
        w->unitArrow->anchorX = anchorX;
        w->unitArrow->anchorY = anchorY;
    }
    return moved;
}

void RUnitArrow::layoutBox(QPainter *p) { RBox::layoutBox(p); }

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
