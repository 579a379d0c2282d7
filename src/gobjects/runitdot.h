#ifndef RUNITDOT_H
#define RUNITDOT_H

#include "rbox.h"

#include <QString>

// The reference dot of a window's sized-dot plot, with its label.
class RUnitDot : public RBox
{
public:
    RUnitDot(RWindow *window, double x, double y, double dotSize, int dotFillColor,
             int dotBorderColor, const QString &label, int textColor, double fontSize,
             int bckgrdColor, int frameColor, int frameWidth, bool iOrder, bool clip,
             bool movable);
    ~RUnitDot() override;

    RGObject *clone(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    bool moveBy(int dx, int dy, RWindow *w) override;
    void layoutBox(QPainter *p) override;

    void assignTo(RUnitDot *other) const;

    double dotSize = 1.0; // mm
    int dotFillColor = 0;
    int dotBorderColor = 0;
    QString label;
    int textColor = 0;
    double fontSize = 10;
    double dotX = 0, labelX = 0;
};

#endif
