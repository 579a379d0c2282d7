// Stand-in for the unit-dot drawing: position only, no dot or label painted.
#include "runitdot.h"

#include "rwindow.h"

RUnitDot::RUnitDot(RWindow *window, double x, double y, double size, int fill, int border,
                   const QString &text, int textCol, double points, int bckgrd, int frame,
                   int width, bool order, bool c, bool m)
    : RBox(window, UnitDot, x, y, bckgrd, frame, width, order, c, m), dotSize(size),
      dotFillColor(fill), dotBorderColor(border), label(text), textColor(textCol),
      fontSize(points)
{
}

RUnitDot::~RUnitDot() = default;

RGObject *RUnitDot::clone(RWindow *w) const
{
    auto *c = new RUnitDot(w ? w : window, anchorX, anchorY, dotSize, dotFillColor,
                           dotBorderColor, label, textColor, fontSize, bckgrdColor, frameColor,
                           frameWidth, iOrder, clip, movable);
    copyBoxTo(c);
    return c;
}

void RUnitDot::draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) { RBox::draw(p, ps, w); }

bool RUnitDot::moveBy(int dx, int dy, RWindow *w)
{
    const bool moved = moveAnchorBy(dx, dy, &anchorX, &anchorY);
    if (w && w->unitDot) {
        w->unitDot->anchorX = anchorX;
        w->unitDot->anchorY = anchorY;
    }
    return moved;
}

void RUnitDot::layoutBox(QPainter *p) { RBox::layoutBox(p); }

void RUnitDot::assignTo(RUnitDot *other) const
{
    other->dotSize = dotSize;
    other->dotFillColor = dotFillColor;
    other->dotBorderColor = dotBorderColor;
    other->textColor = textColor;
    other->fontSize = fontSize;
    copyBoxTo(other);
}
