#ifndef RBOX_H
#define RBOX_H

#include "rgobject.h"

// A framed rectangle that a window places at an anchor and sizes from its
// contents: the legend, the unit arrow and the unit dot. Boxes are always
// automatic (the window makes them afresh from its settings objects at every
// draw), write nothing to graphics-object files and cannot be duplicated.
class RBox : public RGObject
{
public:
    RBox(RWindow *window, int type, double anchorX, double anchorY, int bckgrdColor,
         int frameColor, int frameWidth, bool iOrder, bool clip, bool movable);
    ~RBox() override;

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void writeText(FILE *f, RWindow *refWindow) override;
    virtual void layoutBox(QPainter *p);

    void getBoxStyle(int *bckgrdColor, int *frameColor, int *frameWidth) const;
    void setBoxStyle(int bckgrdColor, int frameColor, int frameWidth);
    void copyBoxTo(RBox *other) const;
    // Width and height in device pixels of a text at the given size, with
    // the painter's font, or estimated without a painter.
    void measureText(QPainter *p, const QString &text, double points, double *width,
                     double *height) const;
    // The label's width, the em (an "M" wide, times the factor for a
    // painter or for the estimate) and the line height in device pixels:
    // the metrics the unit arrow and unit dot lay out their boxes with.
    void labelMetrics(QPainter *p, const QString &label, double fontSize, double paintedEm,
                      double estimatedEm, double *labelWidth, double *em, double *height) const;

    int bckgrdColor = -1;
    int frameColor = 0;
    int frameWidth = 0;
    double anchorX = 0, anchorY = 0;
    double posX = 0, posY = 0;
    double boxWidth = 0, boxHeight = 0;
};

#endif
