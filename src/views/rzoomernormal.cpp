/*
 * Keeps a rectangle on screen that can be adjusted by many separate drags. updateHandle decides
 * which part of the band lies under the mouse and sets the cursor; a press fixes that choice, and
 * mouseMoved then shifts the matching corners while the left button is down. Corner changes go
 * through drawRubberBand, which repaints the band and, if there is a label, the read-out.
 */
#include "rzoomernormal.h"

#include "rprojector.h"
#include "rrubberband.h"
#include "rwindow.h"
#include "scales.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The cursor shape of each handle.
Qt::CursorShape handleCursor(int handle)
{
    // Indexed by the Handle values, so the order here must follow that enum.
    static constexpr Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,
        Qt::SizeHorCursor,   Qt::SizeAllCursor};
    return shapes[std::clamp(handle, 0, 9)];
}

bool near(int v, int edge, int h)
{
    // Both bounds are exclusive: with edge 100 and h 4, the pixels 97 to 103 count as near.
    return edge - h < v && v < edge + h;
}

} // namespace

RZoomerNormal::RZoomerNormal(QWidget *parent, RWindow *window, double left, double top,
                             double right, double bottom, QPixmap *pixmap, QPainter *painter,
                             AppStatus::ID status, int handleMode)
    : RZoomer(parent, window, left, top, right, bottom, pixmap, painter, status),
      m_handleMode(handleMode)
{
    // 1.25 mm on the page, never less than 4 pixels.
    if (window)
        m_handleSize = std::max(4, int(std::trunc(0.125 * window->xPixelsPerCm)));
    // The base constructor drew the band without handles, before m_handleMode was set; this draws
    // it again with them.
    RZoomerNormal::drawRubberBand();
    // Pushes one cursor onto the application's stack. updateHandle only changes that entry and the
    // destructor pops it, so the two calls must stay paired.
    QGuiApplication::setOverrideCursor(QCursor(Qt::SizeAllCursor));
    if (m_widget)
        m_widget->update();
}

RZoomerNormal::~RZoomerNormal()
{
    QGuiApplication::restoreOverrideCursor();
}

void RZoomerNormal::setDecimals(int xDecimals, int yDecimals)
{
    m_xDecimals = xDecimals;
    m_yDecimals = yDecimals;
}

void RZoomerNormal::setDecimals(int decimals)
{
    setDecimals(decimals, 0);
}

QString RZoomerNormal::readoutNumber(double value, int decimals)
{
    // The 'g' format keeps six significant digits and drops trailing zeros, whatever the decimals:
    // 1234.567 with 3 decimals shows as 1234.57.
    return QString::number(double(roundDecimalsF(float(value), decimals)), 'g');
}

void RZoomerNormal::drawRubberBand()
{
    if (m_band)
        m_band->drawRect(m_left, m_upper, m_right, m_lower, m_handleMode, m_colour,
                         m_lineWidth);
    if (!m_readoutLabel)
        return;
    const QRectF r = zoomRect();
    double llx = r.left(), lly = r.bottom(), urx = r.right(), ury = r.top();
    if (m_window && m_window->projector) {
        m_window->projector->unproject(llx, lly);
        m_window->projector->unproject(urx, ury);
    }
    m_readoutLabel->setText(QStringLiteral("LL: %1 / %2   UR: %3 / %4")
                                .arg(readoutNumber(llx, m_xDecimals),
                                     readoutNumber(lly, m_yDecimals),
                                     readoutNumber(urx, m_xDecimals),
                                     readoutNumber(ury, m_yDecimals)));
}

void RZoomerNormal::mousePressed(QMouseEvent *event)
{
    const QPoint p = scaledPosition(event);
    // The press looks up the handle itself, since moves without a button reach a widget only if it
    // has mouse tracking.
    updateHandle(p.x(), p.y());
    if (m_handle == Inside)
        m_lastDrag = p;
}

void RZoomerNormal::mouseReleased(QMouseEvent *event)
{
    // A left-button release leaves m_active set, so the band stays for further drags.
    if (event->button() == Qt::RightButton)
        markAborted();
}

void RZoomerNormal::mouseMoved(QMouseEvent *event)
{
    const QPoint p = scaledPosition(event);
    const int x = p.x(), y = p.y();
    // While the left button is down the handle is not looked up again, so a fast drag cannot
    // switch to another one.
    if (!(event->buttons() & Qt::LeftButton)) {
        updateHandle(x, y);
        return;
    }
    switch (m_handle) {
    case LowerLeft:
        m_left = x;
        m_lower = y;
        break;
    case UpperRight:
        m_right = x;
        m_upper = y;
        break;
    case LowerRight:
        m_right = x;
        m_lower = y;
        break;
    case UpperLeft:
        m_left = x;
        m_upper = y;
        break;
    case UpperEdge:
        m_upper = y;
        break;
    case LeftEdge:
        m_left = x;
        break;
    case LowerEdge:
        m_lower = y;
        break;
    case RightEdge:
        m_right = x;
        break;
    case Inside:
        if (m_handleMode == HorizontalOnly || m_handleMode == AllDirections) {
            // Moves are relative to the last position: going from (100, 50) to (110, 45) shifts x
            // by 10 and y by -5, as far as the mode allows, and the band keeps its size.
            m_left += x - m_lastDrag.x();
            m_right += x - m_lastDrag.x();
        }
        if (m_handleMode == VerticalOnly || m_handleMode == AllDirections) {
            m_lower += y - m_lastDrag.y();
            m_upper += y - m_lastDrag.y();
        }
        m_lastDrag = p;
        break;
    default:
        break;
    }
    drawRubberBand();
}

void RZoomerNormal::updateHandle(int x, int y)
{
    const int h = m_handleSize;
    const bool vertical = m_handleMode == VerticalOnly || m_handleMode == AllDirections;
    const bool horizontal = m_handleMode == HorizontalOnly || m_handleMode == AllDirections;
    // Later tests override earlier ones: inside, then edges, then corners. In mode 3, for a band
    // from x 100 to 200 and y 50 to 150 with h 4, (150, 100) is Inside, (102, 100) LeftEdge and
    // (102, 148) LowerLeft.
    int handle = NoHandle;
    if (m_left + h < x && x < m_right - h) {
        if (y < m_lower - h)
            handle = y > m_upper + h ? Inside : NoHandle;
        if (vertical) {
            if (near(y, m_upper, h))
                handle = UpperEdge;
            else if (near(y, m_lower, h))
                handle = LowerEdge;
        }
    }
    if (m_upper + h < y && y < m_lower - h && horizontal) {
        if (near(x, m_left, h))
            handle = LeftEdge;
        else if (near(x, m_right, h))
            handle = RightEdge;
    }
    if (m_handleMode == AllDirections) {
        if (near(x, m_left, h) && near(y, m_lower, h)) {
            handle = LowerLeft;
        } else {
            // On a band so narrow that the mouse is near both sides, the flag keeps UpperRight
            // from being replaced by UpperLeft.
            bool rightCorner = false;
            if (near(x, m_right, h)) {
                if (near(y, m_upper, h)) {
                    handle = UpperRight;
                    rightCorner = true;
                } else if (near(y, m_lower, h)) {
                    handle = LowerRight;
                    rightCorner = true;
                }
            }
            if (!rightCorner && near(x, m_left, h) && near(y, m_upper, h))
                handle = UpperLeft;
        }
    }
    m_handle = handle;
    QGuiApplication::changeOverrideCursor(QCursor(handleCursor(handle)));
}

RZoomerNormal *newNormalZoomer(QWidget *parent, RWindow *window, double left, double top,
                               double right, double bottom, QPixmap *pixmap, QPainter *painter,
                               AppStatus::ID status)
{
    return new RZoomerNormal(parent, window, left, top, right, bottom, pixmap, painter, status,
                             RZoomerNormal::AllDirections);
}
