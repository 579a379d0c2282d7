#ifndef RANNOTATION_H
#define RANNOTATION_H

#include "rgobject.h"
#include "rtextalignment.h"

#include <QString>

// A text placed on a window: the axis and colour-bar titles the data
// windows make at every drawing, and later the user's own annotations. The
// position is in the owning window's axis units (centimetres on the page
// for the canvas window). The axis code tells which title an automatic
// annotation is: 0 x axis (and legends), 1 y axis, 2 colour bar.
//
// Only what the automatic titles need is here: the text drawn through the
// window's text routine, its outline as the bounding rectangle. Editing,
// dragging and the graphics-object file form come with the annotation
// editor.
class RAnnotation : public RGObject
{
public:
    RAnnotation(RWindow *window, const QString &text, double x, double y, double angle,
                double pointSize, bool iOrder, bool clip, bool movable);
    ~RAnnotation() override;

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void writeText(FILE *f, RWindow *refWindow) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

    QString text;
    double x = 0.0, y = 0.0;
    double angle = 0.0;
    double pointSize = 10.0;
    int textColor = 0;
    int bckgrdColor = -1;
    int frameColor = -1;
    int frameWidth = -1;
    RTextAlignment alignment{0};
    int axisCode = 0;
};

#endif
