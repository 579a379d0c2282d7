#include "runitdot.h"

#include "gobtext.h"
#include "rclipguard.h"
#include "rwindow.h"
#include "textextent.h"

#include <algorithm>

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

void RUnitDot::draw(QPainter *p, RPostScriptWriter *ps, RWindow *w)
{
    if (!window)
        return;
    RBox::draw(p, ps, w);
    RWindow *win = window;
    RClipGuard guard(win, p, clip);
    GobDraw::beginGroup(ps, "UnitDot", win, clip);
    double y = posY + boxHeight / 2;
    win->drawText(p, ps, label, labelX, y, 0, fontSize, RTextAlignment(8), textColor, -1, -1,
                  -1, 0);
    double dx = dotX;
    win->drawSymbols(p, ps, &dx, &y, 1, 0, dotSize, dotBorderColor, 0, 0, dotFillColor);
    GobDraw::endGroup(ps, "UnitDot");
}

bool RUnitDot::moveBy(int dx, int dy, RWindow *w)
{
    const bool moved = moveAnchorBy(dx, dy, &anchorX, &anchorY);
    if (w && w->unitDot) {
        w->unitDot->anchorX = anchorX;
        w->unitDot->anchorY = anchorY;
    }
    return moved;
}

void RUnitDot::layoutBox(QPainter *p)
{
    RBox::layoutBox(p);
    if (!window)
        return;
    const RWindow *w = window;
    const double dx = w->xPixelsPerCm * dotSize * 0.1;
    const double dy = w->yPixelsPerCm * dotSize * 0.1;
    double labelWidth, em, h;
    labelMetrics(p, label, fontSize, 0.5, 0.8, &labelWidth, &em, &h);
    boxWidth = int(3 * em + dx + labelWidth) / w->xPixelsPerUnit;
    boxHeight = int(-std::max(1.2 * h, 1.1 * dy)) / w->yPixelsPerUnit;
    dotX = int(0.5 * dx + em) / w->xPixelsPerUnit + posX;
    labelX = int(2 * em + dx) / w->xPixelsPerUnit + posX;
}

void RUnitDot::assignTo(RUnitDot *other) const
{
    other->dotSize = dotSize;
    other->dotFillColor = dotFillColor;
    other->dotBorderColor = dotBorderColor;
    other->textColor = textColor;
    other->fontSize = fontSize;
    copyBoxTo(other);
}
