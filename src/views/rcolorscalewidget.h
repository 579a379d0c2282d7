#ifndef RCOLORSCALEWIDGET_H
#define RCOLORSCALEWIDGET_H

#include <QWidget>

class RColorPalette;

// The colour scale of a palette: a vertical bar of 99 boxes from the
// palette's minimum (bottom) to its maximum (top), with value labels to the
// right. It fills its parent; the layout is computed anew at every paint.
class RColorScaleWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BoxCount = 99;

    // The palette is not owned and must outlive the widget.
    RColorScaleWidget(QWidget *parent, RColorPalette *palette);

    // The layout of the last paint.
    struct Layout
    {
        int labelOffset = 0;
        int barBottom = 0;
        int barWidth = 0;
        double boxHeight = 0; // negative: the boxes go upwards
        int barLeft = 0;
        int barRight = 0;
        double valueStep = 0;
        double labelOrigin = 0;
        double labelStep = 0;
        double barHeight = 0;
        double minimum = 0;
        double maximum = 0;
    };
    const Layout &layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void computeLayout();
    void drawLabels(QPainter &painter);

    RColorPalette *m_palette = nullptr; // not owned
    Layout m_layout;
};

#endif
