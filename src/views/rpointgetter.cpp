/*
 * Lets the user enter points on a canvas by filtering the canvas's events. While the entry runs,
 * m_points holds the m_count entered points plus one trailing point that follows the mouse, and
 * the rubber band draws them all. Event handling clears m_running when the entry should end, and
 * finish() then writes the values to the caller's arrays, emits gotPoints() and schedules the
 * object's deletion. The arrays, window, pixmap and painter therefore have to outlive the entry.
 */
#include "rpointgetter.h"

#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rprojector.h"
#include "rrubberband.h"
#include "rwindow.h"
#include "scales.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PixelLimit = 10000;
// A right click deletes the nearest point only when it lies closer than
// this squared distance (device pixels).
constexpr qint64 DeleteDistanceLimit = 1000000;

// NaN is caught first because std::clamp() would let it through and converting it to int is
// undefined.
int clampedPixel(double p)
{
    if (std::isnan(p))
        return -PixelLimit;
    return int(std::clamp(p, double(-PixelLimit), double(PixelLimit)));
}

} // namespace

// The object belongs to the canvas and deletes itself after gotPoints(), so the caller must not
// delete it or keep the pointer beyond that signal.
RPointGetter *RPointGetter::create(QWidget *canvas, RWindow *window, double *xOut, double *yOut,
                                   int maximumPoints, int initialCount, QPixmap *pixmap,
                                   QPainter *painter, QRect limit, AppStatus::ID status,
                                   bool fill, int colourIndex, int alpha)
{
    return new RPointGetter(canvas, window, xOut, yOut, maximumPoints, initialCount, pixmap,
                            painter, limit, status, fill, colourIndex, alpha);
}

RPointGetter::RPointGetter(QWidget *canvas, RWindow *window, double *xOut, double *yOut,
                           int maximumPoints, int initialCount, QPixmap *pixmap,
                           QPainter *painter, QRect limit, AppStatus::ID status, bool fill,
                           int colourIndex, int alpha)
    : QObject(canvas), m_canvas(canvas), m_window(window), m_painter(painter),
      m_pixmap(pixmap), m_maximumPoints(std::max(0, maximumPoints)), m_fill(fill),
      m_xOut(xOut), m_yOut(yOut)
{
    if (m_canvas)
        m_ratio = m_canvas->devicePixelRatioF();
    const QRect bufferRect = pixmap ? pixmap->rect() : QRect();
    // A null limit stands for the whole pixmap; a given one is cut to the pixmap, so the area
    // never reaches beyond the buffer.
    m_limit = (limit.isNull() ? bufferRect : limit).intersected(bufferRect);
    m_previousStatus = AppStatus::instance().exchange(status);
    if (pixmap && painter) {
        m_band = std::make_unique<RRubberBand>(pixmap, painter);
        m_antialiasing = std::make_unique<RAntialiasingGuard>(painter, false);
        m_clip = std::make_unique<RClipGuard>(window, painter, false);
        // Saved before the entry's own pen and brush are set, for the destructor to put back.
        m_savedPen = painter->pen();
        m_savedBrush = painter->brush();
        QColor colour = window ? window->palette.colorAt(colourIndex) : QColor(Qt::red);
        // The pen is built before the alpha is applied, so outlines keep the palette colour's own
        // opacity and only the fill takes the given alpha.
        painter->setPen(QPen(colour));
        colour.setAlpha(alpha);
        painter->setBrush(QBrush(colour));
    }
    // Must follow the painter setup, since it may already draw the starting points through the
    // band.
    takeInitialPoints(initialCount);
    if (m_canvas) {
        // The canvas needs keyboard focus for Enter and Escape to reach the event filter.
        m_canvas->setFocusPolicy(Qt::StrongFocus);
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        m_canvas->installEventFilter(this);
    }
}

RPointGetter::~RPointGetter()
{
    // Deleted before it finished (its canvas went away): the status and
    // the cursor must not stay those of the entry.
    if (!m_finished) {
        AppStatus::instance().setStatus(m_previousStatus);
        if (m_canvas)
            QGuiApplication::restoreOverrideCursor();
    }
    m_band.reset();
    m_clip.reset();
    m_antialiasing.reset();
    // Pen and brush can only be set on a painter that is still active.
    if (m_painter && m_painter->isActive() && m_pixmap) {
        m_painter->setPen(m_savedPen);
        m_painter->setBrush(m_savedBrush);
    }
    // A null saved text means setStatusLabel() was never given an instruction label, so there is
    // nothing to restore.
    if (m_instructionLabel && !m_savedLabelText.isNull())
        m_instructionLabel->setText(m_savedLabelText);
}

void RPointGetter::setStatusLabel(QLabel *instructions, QLabel *readout, int decimalsX,
                                  int decimalsY)
{
    m_instructionLabel = instructions;
    m_readoutLabel = readout;
    m_decimalsX = decimalsX;
    m_decimalsY = decimalsY;
    if (instructions) {
        m_savedLabelText = instructions->text();
        if (m_savedLabelText.isNull())
            m_savedLabelText = QLatin1String("");
        instructions->setText(tr(
            "Get Points:   L-MSE add point,  R-MSE delete point,  ENTER accept,  ESC abort"));
    }
}

void RPointGetter::takeInitialPoints(int initialCount)
{
    // Points the projector cannot place on the window are left out, so the
    // result holds only points the user could see.
    const int n = m_xOut && m_yOut ? std::clamp(initialCount, 0, m_maximumPoints) : 0;
    for (int i = 0; i < n; ++i) {
        // Working on copies keeps the caller's arrays unchanged, as project() alters its
        // arguments.
        double u = m_xOut[i], v = m_yOut[i];
        if (m_window && m_window->projector && !m_window->projector->project(u, v))
            continue;
        if (m_window)
            m_points.append(QPoint(m_window->toPixelX(u), m_window->toPixelY(v)));
        else
            m_points.append(QPoint(clampedPixel(u), clampedPixel(v)));
    }
    // Counted after the loop because points may have been left out.
    m_count = m_points.size();
    if (m_count > 0) {
        // Adds the trailing point as a copy of the last one, so mouse moves overwrite the copy:
        // three points give m_count 3 and four elements.
        m_points.append(m_points.last());
        redraw();
    }
}

// Converts widget coordinates to device pixels: at a ratio of 2, (100, 50) becomes (200, 100).
QPoint RPointGetter::scaledPosition(const QMouseEvent *event) const
{
    const QPoint p = event->pos() * m_ratio;
    return QPoint(std::clamp(p.x(), -PixelLimit, PixelLimit),
                  std::clamp(p.y(), -PixelLimit, PixelLimit));
}

// Reverses the way from values to pixels: first the window's scale, then the projection. With
// plotLeft 100, 50 pixels per unit and rangeX0 10, pixel 200 gives 100 / 50 + 10 = 12 before
// unproject(). Without a window the pixels themselves are the values.
void RPointGetter::toValues(QPoint p, double *x, double *y) const
{
    if (!m_window) {
        *x = p.x();
        *y = p.y();
        return;
    }
    *x = (p.x() - m_window->plotLeft) / m_window->xPixelsPerUnit + m_window->rangeX0;
    *y = (p.y() - m_window->plotBottom) / m_window->yPixelsPerUnit + m_window->rangeY0;
    if (m_window->projector)
        m_window->projector->unproject(*x, *y);
}

void RPointGetter::redraw()
{
    if (m_band)
        m_band->drawPolyline(m_points, m_fill, RRubberBand::PointCircles);
}

void RPointGetter::showReadout(QPoint p)
{
    if (!m_readoutLabel)
        return;
    double x, y;
    toValues(p, &x, &y);
    m_readoutLabel->setText(
        QStringLiteral("%1 / %2:  %3 / %4")
            .arg(m_count)
            .arg(m_maximumPoints)
            .arg(QString::number(roundDecimals(x, m_decimalsX), 'g'),
                 QString::number(roundDecimals(y, m_decimalsY), 'g')));
}

void RPointGetter::mouseMoved(QPoint p)
{
    if (!accepts(p))
        return;
    // Before the first click there is no trailing point to move, so only the readout follows the
    // mouse.
    if (m_count >= 1) {
        m_points.last() = p;
        redraw();
    }
    showReadout(p);
}

void RPointGetter::clicked(Qt::MouseButton button, QPoint p)
{
    if (!accepts(p))
        return;
    if (button == Qt::LeftButton) {
        // The trailing point takes the click position first: a release
        // away from the last move still enters the point clicked.
        if (m_count == 0)
            m_points.append(p);
        else
            m_points.last() = p;
        // The trailing point becomes an entered one and a new trailing point is appended. If the
        // starting points already fill the maximum, a left click adds nothing and just ends the
        // entry.
        if (m_count < m_maximumPoints) {
            ++m_count;
            m_points.append(p);
            redraw();
        }
        if (m_count == m_maximumPoints)
            m_running = false;
    } else if (button == Qt::RightButton && m_count > 0) {
        int nearest = -1;
        // Starting from the limit with a strict comparison leaves out points 1000 pixels away or
        // more.
        qint64 best = DeleteDistanceLimit;
        // Stops before the trailing point, which lies at the mouse and would otherwise be the
        // nearest.
        for (int i = 0; i < m_count; ++i) {
            const qint64 dx = m_points[i].x() - p.x(), dy = m_points[i].y() - p.y();
            const qint64 d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest < 0)
            return;
        m_points.remove(nearest);
        --m_count;
        // Without entered points the trailing point has nothing to follow;
        // the next left click starts the entry anew.
        if (m_count == 0)
            m_points.clear();
        redraw();
    }
}

// Points are entered on release, while presses are only swallowed to keep them from the canvas.
// Cases that break go on to the check of m_running at the end; those that return leave it to a
// later event.
bool RPointGetter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonDblClick:
        // The first click of the pair has already entered its point. The release that follows
        // finds m_running false, adds nothing and calls finish().
        m_running = false;
        return true;
    case QEvent::MouseMove:
        mouseMoved(scaledPosition(static_cast<QMouseEvent *>(event)));
        m_canvas->update();
        return true;
    case QEvent::MouseButtonRelease:
        if (m_running) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            clicked(mouse->button(), scaledPosition(mouse));
            m_canvas->update();
        }
        break;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // With no points counted, finish() leaves the output arrays alone and reports 0.
            m_count = 0;
            m_running = false;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_running = false;
        }
        break;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!m_running)
        finish();
    return true;
}

void RPointGetter::finish()
{
    // Tells the destructor that status and cursor are already restored; override cursors are
    // stacked, so a second restore would remove someone else's.
    m_finished = true;
    QGuiApplication::restoreOverrideCursor();
    m_canvas->removeEventFilter(this);
    m_canvas->setFocusPolicy(Qt::NoFocus);
    m_band.reset();
    // The painter gets its clipping back now: the window it was clipped to
    // may be gone before the deferred deletion runs.
    m_clip.reset();
    m_antialiasing.reset();
    const int n = m_xOut && m_yOut ? std::min(m_count, m_maximumPoints) : 0;
    // Runs only over entered points, so the trailing one never reaches the arrays.
    for (int i = 0; i < n; ++i)
        toValues(m_points[i], &m_xOut[i], &m_yOut[i]);
    AppStatus::instance().setStatus(m_previousStatus);
    emit gotPoints(this, m_xOut, m_yOut, n);
    // Deletion is deferred because eventFilter() of this object is still running. Pen, brush and
    // instruction text come back only then, in the destructor.
    deleteLater();
}
