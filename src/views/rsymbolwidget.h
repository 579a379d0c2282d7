#ifndef RSYMBOLWIDGET_H
#define RSYMBOLWIDGET_H

#include <QWidget>

#include <memory>

class RColorPalette;
class RWindow;

// A preview of one symbol, drawn by the window drawing code exactly as a
// data window or map draws it. The widget fills its parent.
class RSymbolWidget : public QWidget
{
    Q_OBJECT

public:
    // lineColor and lineStyle go to the symbol drawing unchanged; size is
    // the symbol size a window would be given.
    RSymbolWidget(QWidget *parent, RColorPalette *palette, double size, int fillValue,
                  int symbolType, int lineWidth, int lineColor, int lineStyle);
    ~RSymbolWidget() override;

    // The palette's colours for the next paint.
    void setPalette(RColorPalette *palette);

    double previewScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_parent = nullptr;
    std::unique_ptr<RWindow> m_window; // draws the symbol only
    RColorPalette *m_palette = nullptr; // not owned
    double m_size = 0;
    double m_scale = 1;
    double m_centerX = 15, m_centerY = 15;
    int m_symbolType = 0;
    int m_fillValue = -1;
    int m_lineWidth = 0;
    int m_lineColor = 0;
    int m_lineStyle = 0;
};

#endif
