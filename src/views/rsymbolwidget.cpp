#include "rsymbolwidget.h"

#include "rcolorpalette.h"
#include "rwindow.h"

#include <QPainter>

#include <algorithm>

namespace {

// The window is a 30 x 30 cm page with axes in centimetres.
constexpr double WindowLength = 30.0;

} // namespace

RSymbolWidget::RSymbolWidget(QWidget *parent, RColorPalette *palette, double size, int fillValue,
                             int symbolType, int lineWidth, int lineColor, int lineStyle)
    : QWidget(parent), m_parent(parent), m_palette(palette), m_size(size),
      m_symbolType(symbolType), m_fillValue(fillValue), m_lineWidth(lineWidth),
      m_lineColor(lineColor), m_lineStyle(lineStyle)
{
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    m_window = std::make_unique<RWindow>(nullptr, 0.0, WindowLength, WindowLength, 0.0, 0.0,
                                         WindowLength, WindowLength, 0.0,
                                         static_cast<QPaintDevice *>(this));
    if (palette)
        m_window->setPalette(*palette);
    // A widget of no width yet still gets a finite scale.
    m_scale = logicalDpiX() * WindowLength * 1.75 / (std::max(1, width()) * 2.56);
    m_centerX = WindowLength / 2;
    m_centerY = WindowLength / 2;
}

RSymbolWidget::~RSymbolWidget() = default;

void RSymbolWidget::setPalette(RColorPalette *palette)
{
    m_palette = palette;
    if (m_window && palette)
        m_window->setPalette(*palette);
}

void RSymbolWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_window->setDeviceSize(width(), height(), false);
    m_window->drawSymbols(&painter, nullptr, &m_centerX, &m_centerY, 1, m_symbolType,
                          m_scale * m_size, m_lineColor, m_lineWidth, m_lineStyle, m_fillValue);
}
