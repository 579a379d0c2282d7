/*
 * Runs a rectangle selection on one widget by intercepting its events. The constructor swaps the
 * application status, converts the start rectangle to device pixels and installs the filter. After
 * that eventFilter hands mouse events to the virtual handlers, which change the four stored
 * corners and redraw the band. Once m_active is false, eventFilter calls finish, which turns the
 * corners back into axis units, emits the result and schedules deletion.
 */
#include "rzoomer.h"

#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rrubberband.h"
#include "rwindow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace {

// Bands on very wide drawings get thicker lines so that they stay visible.
constexpr int WideDrawingPixels = 1920;
// Mouse positions are held within this many device pixels either side of 0, so the conversion to
// int cannot overflow and no mouse position equals AbortMarker.
constexpr int PixelLimit = 10000;

} // namespace

RZoomer::RZoomer(QWidget *parent, RWindow *window, double left, double top, double right,
                 double bottom, QPixmap *pixmap, QPainter *painter, AppStatus::ID status)
    : QObject(parent), m_widget(parent), m_window(window), m_painter(painter), m_pixmap(pixmap)
{
    if (m_widget)
        m_ratio = m_widget->devicePixelRatioF();
    m_savedStatus = AppStatus::instance().exchange(status);
    if (pixmap && painter) {
        m_band = std::make_unique<RRubberBand>(pixmap, painter);
        m_antialiasing = std::make_unique<RAntialiasingGuard>(painter, false);
        m_clip = std::make_unique<RClipGuard>(window, painter, true);
        m_lineWidth = window && window->deviceWidth > WideDrawingPixels ? 3 : 1;
    }
    m_left = xPixel(left);
    m_right = xPixel(right);
    m_lower = yPixel(bottom);
    m_upper = yPixel(top);
    RZoomer::drawRubberBand();
    if (m_widget) {
        m_widget->setFocusPolicy(Qt::StrongFocus);
        m_widget->installEventFilter(this);
        m_widget->update();
    }
}

RZoomer::~RZoomer()
{
    // A zoomer deleted before it finished (its widget went away) must not
    // leave the program in its status.
    if (!m_finished)
        AppStatus::instance().setStatus(m_savedStatus);
    // The band goes first: it paints back through the painter whose clip
    // and antialiasing the guards still hold.
    m_band.reset();
    m_clip.reset();
    m_antialiasing.reset();
    if (m_modeLabel && !m_savedModeText.isNull())
        m_modeLabel->setText(m_savedModeText);
}

void RZoomer::setStatusLabel(QLabel *modeLabel, QLabel *readoutLabel)
{
    // Call this once per zoomer: a second call with the same label would store the instructions as
    // the text to restore. The constructor drew without a read-out label, so the first read-out
    // comes with the next redraw.
    m_modeLabel = modeLabel;
    m_readoutLabel = readoutLabel;
    if (modeLabel) {
        m_savedModeText = modeLabel->text();
        // A label that held nothing still gets its empty text back.
        if (m_savedModeText.isNull())
            m_savedModeText = QLatin1String("");
        modeLabel->setText(tr("Zooming:   L-MSE drag,  ENTER accept,  ESC abort"));
    }
}

double RZoomer::xValue(int pixel) const
{
    if (!m_window)
        return pixel;
    return (pixel - m_window->plotLeft) / m_window->xPixelsPerUnit + m_window->rangeX0;
}

double RZoomer::yValue(int pixel) const
{
    if (!m_window)
        return pixel;
    return (pixel - m_window->plotBottom) / m_window->yPixelsPerUnit + m_window->rangeY0;
}

int RZoomer::xPixel(double value) const
{
    if (!m_window)
        return 0;
    return m_window->toPixelX(value);
}

int RZoomer::yPixel(double value) const
{
    if (!m_window)
        return 0;
    return m_window->toPixelY(value);
}

QPoint RZoomer::scaledPosition(const QMouseEvent *event) const
{
    // Event positions are in logical pixels, the corners in device pixels. With a ratio of 1.5, x
    // = 10.5 becomes 15.75 and then 15. The clamp comes before the conversion because an
    // out-of-range double has no defined int value.
    const QPointF p = event->localPos() * m_ratio;
    const auto clamped = [](double v) {
        return int(std::trunc(std::clamp(v, double(-PixelLimit), double(PixelLimit))));
    };
    return QPoint(clamped(p.x()), clamped(p.y()));
}

void RZoomer::markAborted()
{
    m_left = m_right = m_lower = m_upper = AbortMarker;
    m_active = false;
}

void RZoomer::drawRubberBand()
{
    if (m_band)
        m_band->drawRect(m_left, m_upper, m_right, m_lower, RRubberBand::NoHandles, m_colour,
                         m_lineWidth);
}

void RZoomer::mouseMoved(QMouseEvent *event)
{
    const QPoint p = scaledPosition(event);
    m_right = p.x();
    m_lower = p.y();
    drawRubberBand();
}

void RZoomer::mousePressed(QMouseEvent *event)
{
    (void)event;
}

void RZoomer::mouseReleased(QMouseEvent *event)
{
    (void)event;
    m_active = false;
}

QRectF RZoomer::zoomRect()
{
    // An empty band grows by one pixel before sorting: x corners 100 and 100 become 100 and 101, y
    // corners 200 and 200 become 199 and 200, so the band has an extent in both directions.
    if (m_left == m_right)
        ++m_right;
    if (m_lower == m_upper)
        --m_upper;
    if (m_left > m_right)
        std::swap(m_left, m_right);
    if (m_lower < m_upper)
        std::swap(m_lower, m_upper);
    return QRectF(QPointF(xValue(m_left), yValue(m_upper)),
                  QPointF(xValue(m_right), yValue(m_lower)));
}

bool RZoomer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressed(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        // After a double click m_active is already false, so this release skips the handler and
        // goes straight to finish.
        if (m_active)
            mouseReleased(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonDblClick:
        // The zoom ends at the release that follows.
        m_active = false;
        return true;
    case QEvent::MouseMove:
        mouseMoved(static_cast<QMouseEvent *>(event));
        m_widget->update();
        return true;
    // Keys act on release; presses and context menus are swallowed so that the widget does not
    // react to them meanwhile.
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape)
            markAborted();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_active = false;
        break;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!m_active)
        finish();
    return true;
}

void RZoomer::finish()
{
    // Tells the destructor that the status is already restored; otherwise it would overwrite one
    // set after zoomFinished.
    m_finished = true;
    m_widget->removeEventFilter(this);
    m_widget->setFocusPolicy(Qt::NoFocus);
    m_band.reset();
    QRectF result;
    if (m_left == AbortMarker)
        result = QRectF(QPointF(AbortedCoordinate, AbortedCoordinate),
                        QPointF(AbortedCoordinate, AbortedCoordinate));
    else
        result = zoomRect();
    // Restored before the signal, so slots already run under the previous status. The deletion is
    // deferred because finish runs inside this object's own eventFilter.
    AppStatus::instance().setStatus(m_savedStatus);
    emit zoomFinished(m_window, result);
    deleteLater();
}

RZoomer *newZoomer(QWidget *parent, RWindow *window, double left, double top, double right,
                   double bottom, QPixmap *pixmap, QPainter *painter, AppStatus::ID status)
{
    return new RZoomer(parent, window, left, top, right, bottom, pixmap, painter, status);
}
