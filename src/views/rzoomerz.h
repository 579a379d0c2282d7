#ifndef RZOOMERZ_H
#define RZOOMERZ_H

#include "rzoomernormal.h"

class RColorBar;

// A zoomer over the colour bar of a data window: the band can only be
// stretched and moved along the bar, and its ends give a new value range,
// delivered in the rectangle's bottom (the value at the band's left or
// lower end) and top (at its right or upper end). The read-out shows the
// range with the x decimals.
class RZoomerZ : public RZoomerNormal
{
    Q_OBJECT

public:
    // The band first spans the part of the bar between the values z1 and
    // z2.
    RZoomerZ(QWidget *parent, RColorBar *colorBar, double z1, double z2, QPixmap *pixmap,
             QPainter *painter, AppStatus::ID status);

    bool isHorizontal() const { return m_horizontal != 0; }
    QRectF zoomRect() override;

protected:
    void drawRubberBand() override;

private:
    // Where the band starts and how axis units along the bar become values.
    struct BarGeometry
    {
        int horizontal = 0;
        double left = 0, top = 0, right = 0, bottom = 0;
        double barStart = 0;
        double startValue = 0;
        double valuePerUnit = 0;
    };
    static BarGeometry barGeometry(const RColorBar *colorBar, double z1, double z2);
    RZoomerZ(QWidget *parent, RWindow *window, const BarGeometry &g, QPixmap *pixmap,
             QPainter *painter, AppStatus::ID status);

    double valueAt(double coordinate) const;

    int m_horizontal;
    double m_barStart;
    double m_startValue;
    double m_valuePerUnit;
};

RZoomerZ *newZZoomer(QWidget *parent, RColorBar *colorBar, double z1, double z2,
                     QPixmap *pixmap, QPainter *painter, AppStatus::ID status);

#endif
