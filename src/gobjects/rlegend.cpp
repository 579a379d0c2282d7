// Stand-in for the legend drawing: position only, no entries painted.
#include "rlegend.h"

#include "rwindow.h"

RLegend::RLegend(RWindow *window, double x, double y, double size, int text, int bckgrd,
                 int frame, int width, bool order, bool c, bool m)
    : RBox(window, Legend, x, y, bckgrd, frame, width, order, c, m), textColor(text),
      fontSize(size)
{
}

RLegend::~RLegend() = default;

void RLegend::drawPreview(QPixmap *scratch, RWindow *w)
{
    if (!entries.isEmpty())
        RBox::drawPreview(scratch, w);
}

RGObject *RLegend::clone(RWindow *w) const
{
    auto *c = new RLegend(w ? w : window, anchorX, anchorY, fontSize, textColor, bckgrdColor,
                          frameColor, frameWidth, iOrder, clip, movable);
    copyBoxTo(c);
    return c;
}

void RLegend::draw(QPainter *p, RPostScriptWriter *ps, RWindow *w)
{
    if (!entries.isEmpty())
        RBox::draw(p, ps, w);
}

bool RLegend::moveBy(int dx, int dy, RWindow *w)
{
    const bool moved = moveAnchorBy(dx, dy, &anchorX, &anchorY);
    // The visible legend is made afresh at every draw; only the settings
    // object keeps where the user put it.
    if (w && w->legend) {
        w->legend->anchorX = anchorX;
        w->legend->anchorY = anchorY;
    }
    return moved;
}

void RLegend::layoutBox(QPainter *p)
{
    if (!entries.isEmpty())
        RBox::layoutBox(p);
}

void RLegend::getStyle(double *size, int *text, int *bckgrd, int *frame, int *width) const
{
    *size = fontSize;
    *text = textColor;
    getBoxStyle(bckgrd, frame, width);
}

void RLegend::setStyle(double size, int text, int bckgrd, int frame, int width)
{
    fontSize = size;
    textColor = text;
    setBoxStyle(bckgrd, frame, width);
}

void RLegend::copyStyleTo(RLegend *other) const
{
    other->fontSize = fontSize;
    other->textColor = textColor;
    other->symbolX = symbolX;
    other->textX = textX;
    other->columnWidth = columnWidth;
    other->rowHeight = rowHeight;
    copyBoxTo(other);
}

bool RLegend::removeEntry(RSymbolSet *set)
{
    return entries.removeAll(set) > 0;
}
