/*
 * Reuses the rectangle zoomer to pick a value range on a colour bar. barGeometry turns the two
 * values into a band in the window's axis units and records the scale for the way back; valueAt
 * applies that scale to the band's ends whenever zoomRect is called.
 */
#include "rzoomerz.h"

#include "rcolorbar.h"
#include "rrubberband.h"
#include "rwindow.h"

#include <QLabel>
#include <QWidget>

RZoomerZ::BarGeometry RZoomerZ::barGeometry(const RColorBar *colorBar, double z1, double z2)
{
    BarGeometry g;
    const RWindow *w = colorBar ? colorBar->window() : nullptr;
    if (!w)
        return g;
    double x = 0, y = 0, length = 0, thickness = 0;
    colorBar->geometry(&g.horizontal, &x, &y, &length, &thickness);
    const double lo = w->palette.rangeMin(), hi = w->palette.rangeMax();
    const double span = hi - lo;
    // Page centimetres along the bar for a value, then axis units.
    const auto along = [&](double z, double start) {
        // Linear along the bar: for a range of 0 to 10 on a bar 20 cm long that starts at 2 cm,
        // the value 5 lies at 12 cm. An empty range puts all values at the start instead of
        // dividing by zero.
        return span != 0 ? start + (z - lo) / span * length : start;
    };
    const auto axisX = [w](double cm) { return (cm - w->placeX) * w->xUnitsPerCm + w->rangeX0; };
    const auto axisY = [w](double cm) { return (cm - w->placeY) * w->yUnitsPerCm + w->rangeY0; };
    if (g.horizontal) {
        g.left = axisX(along(z1, x));
        g.right = axisX(along(z2, x));
        // Across the bar the band sticks out by a quarter of the thickness on both sides:
        // thickness 1 at y 5 gives 4.75 to 6.25 cm.
        g.bottom = axisY(y - 0.25 * thickness);
        g.top = axisY(y + 1.25 * thickness);
        g.barStart = axisX(x);
        const double units = w->xUnitsPerCm * length;
        // A range of 10 over 20 cm at 0.5 units per cm covers 10 units, which makes 1 per unit.
        g.valuePerUnit = units != 0 ? span / units : 0;
    } else {
        g.left = axisX(x - 0.25 * thickness);
        g.right = axisX(x + 1.25 * thickness);
        g.bottom = axisY(along(z1, y));
        g.top = axisY(along(z2, y));
        g.barStart = axisY(y);
        const double units = w->yUnitsPerCm * length;
        g.valuePerUnit = units != 0 ? span / units : 0;
    }
    g.startValue = lo;
    return g;
}

RZoomerZ::RZoomerZ(QWidget *parent, RColorBar *colorBar, double z1, double z2, QPixmap *pixmap,
                   QPainter *painter, AppStatus::ID status)
    : RZoomerZ(parent, colorBar ? colorBar->window() : nullptr, barGeometry(colorBar, z1, z2),
               pixmap, painter, status)
{
}

// The public constructor delegates here so that one BarGeometry serves both the base class and the
// members.
RZoomerZ::RZoomerZ(QWidget *parent, RWindow *window, const BarGeometry &g, QPixmap *pixmap,
                   QPainter *painter, AppStatus::ID status)
    : RZoomerNormal(parent, window, g.left, g.top, g.right, g.bottom, pixmap, painter, status,
                    g.horizontal ? HorizontalOnly : VerticalOnly),
      m_horizontal(g.horizontal), m_barStart(g.barStart), m_startValue(g.startValue),
      m_valuePerUnit(g.valuePerUnit)
{
    RZoomerZ::drawRubberBand();
    if (m_widget)
        m_widget->update();
}

double RZoomerZ::valueAt(double coordinate) const
{
    // Not limited to the bar: an end dragged beyond it gives a value outside the palette range.
    return (coordinate - m_barStart) * m_valuePerUnit + m_startValue;
}

QRectF RZoomerZ::zoomRect()
{
    // The base version sorts the corners first, so low belongs to the left or lower end. Left and
    // right stay in axis units; only bottom and top are replaced.
    QRectF r = RZoomer::zoomRect();
    if (m_horizontal) {
        const double low = valueAt(r.left()), high = valueAt(r.right());
        r.setBottom(low);
        r.setTop(high);
    } else {
        const double low = valueAt(r.bottom()), high = valueAt(r.top());
        r.setBottom(low);
        r.setTop(high);
    }
    return r;
}

void RZoomerZ::drawRubberBand()
{
    if (m_band)
        m_band->drawRect(m_left, m_upper, m_right, m_lower, m_handleMode, m_colour,
                         m_lineWidth);
    if (!m_readoutLabel)
        return;
    const QRectF r = zoomRect();
    m_readoutLabel->setText(QStringLiteral("Z-Range: %1 - %2")
                                .arg(readoutNumber(r.bottom(), m_xDecimals),
                                     readoutNumber(r.top(), m_xDecimals)));
}

RZoomerZ *newZZoomer(QWidget *parent, RColorBar *colorBar, double z1, double z2,
                     QPixmap *pixmap, QPainter *painter, AppStatus::ID status)
{
    return new RZoomerZ(parent, colorBar, z1, z2, pixmap, painter, status);
}
