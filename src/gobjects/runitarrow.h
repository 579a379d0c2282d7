#ifndef RUNITARROW_H
#define RUNITARROW_H

#include "rbox.h"

#include <QString>

// The reference arrow of a window's arrow plot, with its label.
class RUnitArrow : public RBox
{
public:
    RUnitArrow(RWindow *window, double x, double y, double arrowLength, const QString &label,
               int arrowColor, double fontSize, int bckgrdColor, int frameColor,
               int frameWidth, bool iOrder, bool clip, bool movable);
    ~RUnitArrow() override;

    RGObject *clone(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    bool moveBy(int dx, int dy, RWindow *w) override;
    void layoutBox(QPainter *p) override;

    void getProperties(double *arrowLength, int *arrowColor, int *textColor, double *fontSize,
                       int *bckgrdColor, int *frameColor, int *frameWidth) const;
    void setProperties(double arrowLength, int arrowColor, int textColor, double fontSize,
                       int bckgrdColor, int frameColor, int frameWidth);
    void assignTo(RUnitArrow *other) const;

    double arrowLength = 1.0; // cm
    int arrowColor = 0;
    QString label;
    int textColor = 0;
    double fontSize = 10;
    double arrowX = 0, labelX = 0;
};

#endif
