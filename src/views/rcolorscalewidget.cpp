/*
 * Paints a palette as a column of coloured boxes with numbers beside it. Each paint first fits the
 * widget to its parent and rebuilds m_layout from the palette's range, then draws labels and boxes
 * from that layout, so computeLayout has to run before either. A changed range or parent size
 * therefore shows at the next paint.
 */
#include "rcolorscalewidget.h"

#include "rcolorpalette.h"
#include "scales.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

constexpr double NoRange = -1e10;
// Labels a little beyond either end of the bar are still drawn.
constexpr double LabelTolerance = 0.02;
// More labels than this means the step is no use (a range of rounding
// noise); none are drawn rather than looping for ever.
constexpr int MaxLabels = 1000;

} // namespace

RColorScaleWidget::RColorScaleWidget(QWidget *parent, RColorPalette *palette)
    : QWidget(parent), m_palette(palette)
{
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
}

void RColorScaleWidget::computeLayout()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    Layout &l = m_layout;
    const int margin = static_cast<int>(logicalDpiY() * 0.06);
    const int w4 = width() / 4;
    l.barWidth = w4;
    l.barLeft = static_cast<int>(w4 * 0.7);
    l.barRight = w4 + l.barLeft;
    // Negative because y grows downwards. A height of 406 with a margin of 5 gives -396 / 99 = -4,
    // with barBottom 401 and barHeight 396.
    l.boxHeight = -(height() - 2.0 * margin) / BoxCount;
    l.barBottom = height() - margin;
    l.barHeight = -l.boxHeight * BoxCount;
    l.minimum = m_palette->rangeMin();
    l.maximum = m_palette->rangeMax();
    l.valueStep = (l.maximum - l.minimum) / BoxCount;

    double start, end, minor;
    niceAxisScale(l.minimum, l.maximum, &start, &end, &l.labelOrigin, &minor, &l.labelStep);
    // Fewer than four steps give too few labels: 0 to 10 with step 5 has two, so the step becomes
    // 2.5. The zero test guards the division.
    if (l.labelStep != 0 && std::fabs((l.maximum - l.minimum) / l.labelStep) < 4)
        l.labelStep /= 2;
    const QFontMetrics metrics(font());
    l.labelOffset = (metrics.height() + metrics.leading()) / 2 + 1;
}

void RColorScaleWidget::drawLabels(QPainter &painter)
{
    const Layout &l = m_layout;
    const double range = l.maximum - l.minimum;
    if (!(range != 0) || !std::isfinite(range) || !(l.labelStep != 0) || !std::isfinite(l.labelStep))
        return;
    // The label values v = origin + k step whose place on the bar lies
    // within the tolerance, in increasing order.
    const double step = std::fabs(l.labelStep);
    const double lo = std::min(l.minimum, l.maximum) - LabelTolerance * std::fabs(range);
    const double hi = std::max(l.minimum, l.maximum) + LabelTolerance * std::fabs(range);
    // Rounded outwards, so k may run a step too far; the test on t drops those. For 0 to 10, step
    // 2.5 and origin 0, k goes from -1 to 5 and the labels 0 to 10 remain.
    const double kFirst = std::floor((lo - l.labelOrigin) / step);
    const double kLast = std::ceil((hi - l.labelOrigin) / step);
    if (!std::isfinite(kFirst) || !std::isfinite(kLast) || kLast - kFirst > MaxLabels)
        return;
    painter.setPen(Qt::black);
    for (double k = kFirst; k <= kLast; ++k) {
        const double v = l.labelOrigin + k * step;
        const double t = (v - l.minimum) / range;
        if (t < -LabelTolerance || t > 1 + LabelTolerance)
            continue;
        const int y = l.labelOffset / 2 - static_cast<int>(t * l.barHeight) + l.barBottom;
        painter.drawText(l.barRight + 2, y, QString::number(v, 'g', 6));
    }
}

void RColorScaleWidget::paintEvent(QPaintEvent *)
{
    if (!m_palette)
        return;
    computeLayout();
    QPainter painter(this);
    if (m_layout.minimum != NoRange)
        drawLabels(painter);
    const Layout &l = m_layout;
    for (int i = 0; i < BoxCount; ++i) {
        // A box takes the value at its lower edge: for a range of 0 to 99 the top box shows 98.
        const QColor color = m_palette->colorForValue(i * l.valueStep + l.minimum);
        painter.setPen(color);
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        // Tops are cut to whole pixels, so one extra pixel of height closes the gaps between
        // boxes.
        painter.drawRect(l.barLeft, static_cast<int>((i + 1) * l.boxHeight) + l.barBottom,
                         l.barWidth, 1 - static_cast<int>(l.boxHeight));
    }
}
