/*
 * Shows a view through a back buffer and turns input events into operations on that view. A resize
 * gives the buffers their size, or only notes it while a hold is active, and painting copies the
 * buffer to the widget before live markers go on top. Mouse presses and moves store the position
 * in device pixels and derive the current window and the object list from it, which clicks, wheel
 * zooms, menus and drags then act on. Zooms and window moves run in separate zoomers that report
 * back through zoomFinished, so the methods starting them return before there is a result. The
 * view is fetched from the host at each use and can be null.
 */
#include "rcanvas.h"

#include "appstatus.h"
#include "rdatawindow.h"
#include "rgazetteer.h"
#include "rgazetteerfeature.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rmapwindow.h"
#include "rview.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "rpointgetter.h"
#include "rzoomer.h"
#include "rzoomernormal.h"
#include "rzoomerz.h"
#include "scales.h"

#include <QByteArray>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

const QString RCanvas::ObjectMimeType = QStringLiteral("application/x-huxpolygon");

namespace {

constexpr int PixelLimit = 10000;
// Presses and releases whose summed canvas travel stays below this
// (squared, device pixels) still count as clicks.
constexpr qint64 ClickTravelLimit = 20;
// Mouse moves this close (Manhattan, device pixels) to the last accepted
// one are ignored.
constexpr int MoveThreshold = 2;
// The gazetteer is asked again only after the mouse went this far.
constexpr int GazetteerQueryDistance = 4;
// Factors on half the shown range, so below 1 narrows it and above 1 widens it.
constexpr double WheelZoomIn = 0.3;
constexpr double WheelZoomOut = 3.0;
// The bytes of the drag data: a point and three ids, 32 bits each.
constexpr int ObjectMimeBytes = 20;

// Converting NaN or an oversized double to int is undefined, so both are dealt with before the
// cast: NaN gives -10000, 25000.7 gives 10000, and 12.9 is cut to 12.
int clampedPixel(double p)
{
    if (std::isnan(p))
        return -PixelLimit;
    return int(std::clamp(p, double(-PixelLimit), double(PixelLimit)));
}

AppStatus &status()
{
    return AppStatus::instance();
}

} // namespace

// The ratio has to be known before the geometry is set, because the sizes arrive in device pixels:
// 1600 at a ratio of 2 makes a widget 800 wide. Mouse tracking delivers moves without a pressed
// button, which the read-outs depend on. The scroll area takes ownership of the canvas with
// setWidget.
RCanvas::RCanvas(RViewHost *host, QScrollArea *parent, int width, int height, QColor background)
    : QWidget(parent), m_host(host), m_scrollArea(parent), m_background(background)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    m_ratio = devicePixelRatioF();
    setGeometry(0, 0, int(width / m_ratio), int(height / m_ratio));
    if (m_scrollArea)
        m_scrollArea->setWidget(this);
}

RCanvas::~RCanvas()
{
    // A point getter or zoomer still running restores the back buffer's
    // painter as it ends: it must go while the painter lives.
    endTools();
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

// Deletes at once rather than later, so the tools are gone when this returns. findChildren hands
// back a list of its own, which stays valid while the children are being deleted. An empty test
// function selects every tool.
void RCanvas::endTools(const std::function<bool(const RWindow *)> &inWindow)
{
    for (RPointGetter *g : findChildren<RPointGetter *>(QString(), Qt::FindDirectChildrenOnly))
        if (!inWindow || inWindow(g->window()))
            delete g;
    for (RZoomer *z : findChildren<RZoomer *>(QString(), Qt::FindDirectChildrenOnly))
        if (!inWindow || inWindow(z->window()))
            delete z;
}

// --- Drag data ---

QMimeData *RCanvas::objectMimeData(QPoint pressPosition, const RGObjectId &id)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << pressPosition << id;
    }
    auto *data = new QMimeData;
    data->setData(ObjectMimeType, bytes);
    return data;
}

// Writes to the two outputs only after everything has been read successfully, so on false the
// caller's values are unchanged. The length must match exactly: 8 bytes for the point and 12 for
// the id.
bool RCanvas::readObjectMimeData(const QMimeData *data, QPoint *pressPosition, RGObjectId *id)
{
    if (!data || !data->hasFormat(ObjectMimeType))
        return false;
    const QByteArray bytes = data->data(ObjectMimeType);
    if (bytes.size() != ObjectMimeBytes)
        return false;
    QDataStream in(bytes);
    QPoint p;
    RGObjectId read = RGObjectId::none();
    in >> p >> read;
    if (in.status() != QDataStream::Ok)
        return false;
    *pressPosition = p;
    *id = read;
    return true;
}

// --- Helpers ---

RView *RCanvas::view() const
{
    // Null without a host or a current view; callers have to test it each time.
    return m_host ? m_host->currentView() : nullptr;
}

QPoint RCanvas::scaled(QPoint widgetPoint) const
{
    return widgetPoint * m_ratio;
}

// Inverts the window's linear axis mapping. With plotLeft 100, 50 pixels per unit and rangeX0 20,
// device x 350 gives (350 - 100) / 50 + 20 = 25. Device y is counted from the bottom edge of the
// plot and is negative above it, so the sign of yPixelsPerUnit decides which way values grow.
// Neither scale may be zero.
QPointF RCanvas::toWindow(const RWindow *window, QPoint devicePoint)
{
    return QPointF((devicePoint.x() - window->plotLeft) / window->xPixelsPerUnit + window->rangeX0,
                   (devicePoint.y() - window->plotBottom) / window->yPixelsPerUnit +
                       window->rangeY0);
}

QLabel *RCanvas::statusLabel(int index) const
{
    return m_host ? m_host->statusBarLabel(index) : nullptr;
}

// --- The view commands ---

bool RCanvas::zoomViewWindow(RWindow *window, const QRectF &rect)
{
    RView *v = view();
    return v && v->zoomWindow(window, rect, m_synchronizeAxisRanges != 0);
}

bool RCanvas::zZoomViewWindow(RWindow *window, const QRectF &rect)
{
    RView *v = view();
    return v && v->zZoomWindow(window, rect);
}

int RCanvas::editViewWindowProperties(int id)
{
    RView *v = view();
    return v ? v->editWindowProperties(id) : 0;
}

// Also hands over the object list, so that list must already belong to the same mouse position.
QString RCanvas::viewPositionInfo(QPoint devicePoint, int window) const
{
    RView *v = view();
    return v ? v->positionInfo(devicePoint, window, m_objectsUnderMouse) : QString();
}

void RCanvas::pickViewSample(QPoint devicePoint, bool shift)
{
    if (RView *v = view())
        v->pickSampleAt(devicePoint, shift);
}

bool RCanvas::addViewStationToPickList(QPoint widgetPoint)
{
    RView *v = view();
    return v && v->addCurrentStationToPickList(widgetPoint);
}

// --- Back buffer ---

void RCanvas::clearPixmap()
{
    settleBuffers();
    if (!m_painter || !m_painter->isActive())
        return;
    // Drawing code may have left a clip on the shared painter, which would confine the fill to
    // part of the buffer.
    m_painter->setClipping(false);
    m_painter->fillRect(m_backBuffer->rect(), m_background);
}

// The buffer size is turned back into widget pixels, the unit repaint() expects.
void RCanvas::repaintPixmap()
{
    settleBuffers();
    if (m_backBuffer)
        repaint(QRect(0, 0, int(m_backBuffer->width() / m_ratio),
                      int(m_backBuffer->height() / m_ratio)));
}

void RCanvas::resizeEvent(QResizeEvent *event)
{
    m_ratio = devicePixelRatioF();
    // At least one pixel each way, since a pixmap of zero size is null and cannot be painted on. A
    // width of 333 at a ratio of 1.5 gives 499.5, rounded to 500.
    const QSize size(std::max(1, int(std::lround(event->size().width() * m_ratio))),
                     std::max(1, int(std::lround(event->size().height() * m_ratio))));
    // The very first resize creates the buffers even during a hold, because there is nothing yet
    // that an open painter could be using.
    if ((m_bufferHolds > 0 || m_paintHolds > 0) && m_backBuffer)
        m_pendingBufferSize = size;
    else
        resizeBuffers(size);
    setGeometry(0, 0, int(size.width() / m_ratio), int(size.height() / m_ratio));
    updateScrollable();
    if (m_paintHolds > 0 && m_backBuffer) {
        // The views learn the size with the buffers, after the paint.
        m_resizedDuringPaint = true;
        return;
    }
    // Under a plain buffer hold the signal still goes out now, with the new size, although the
    // buffers take that size only later.
    emit changedCanvasSize(size.width(), size.height());
}

// Const because the const getters reach it through settleBuffers; the members it changes are
// mutable. The size has to be passed by value: settleBuffers passes m_pendingBufferSize itself,
// which the first statement resets. The painter must be ended before its pixmap is given new
// contents and begun again afterwards.
void RCanvas::resizeBuffers(QSize size) const
{
    m_pendingBufferSize = QSize();
    // The painter and the two pixmaps stay the same objects and only take
    // new contents: a zoomer or point getter running now keeps pointers to
    // them and must not be left with deleted ones.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (!m_backBuffer) {
        m_backBuffer = std::make_unique<QPixmap>(size);
        m_preview = std::make_unique<QPixmap>(size);
        m_painter = std::make_unique<QPainter>();
    } else {
        *m_backBuffer = QPixmap(size);
        *m_preview = QPixmap(size);
    }
    // A new pixmap has undefined contents until it is filled.
    m_backBuffer->fill(m_background);
    m_preview->fill(Qt::transparent);
    m_painter->begin(m_backBuffer.get());
    // begin() puts the painter back to its defaults, so the hint has to be set again after each
    // resize.
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setClipping(false);
}

// Only a paint hold blocks this. A buffer hold does not, so asking for a buffer during one still
// yields the noted size. An invalid pending size means nothing is waiting.
void RCanvas::settleBuffers() const
{
    if (m_paintHolds == 0 && m_pendingBufferSize.isValid())
        resizeBuffers(m_pendingBufferSize);
}

// Counts holds: after true, true, false the count is 1 and the size still waits; the next false
// settles it. The count stops at 0, so a surplus release cannot cancel a later hold.
void RCanvas::holdBufferResize(bool hold)
{
    m_bufferHolds = std::max(0, m_bufferHolds + (hold ? 1 : -1));
    if (m_bufferHolds == 0)
        settleBuffers();
}

// Only the release of the last hold goes on, and only when a resize came in meanwhile; it then
// does what resizeEvent had put off.
void RCanvas::holdBuffersForPaint(bool hold)
{
    m_paintHolds = std::max(0, m_paintHolds + (hold ? 1 : -1));
    if (m_paintHolds > 0 || !m_resizedDuringPaint)
        return;
    // Cleared before the signal: a slot that paints in response takes and releases a hold of its
    // own, and with the flag still set that release would emit the signal again.
    m_resizedDuringPaint = false;
    settleBuffers();
    if (m_backBuffer)
        emit changedCanvasSize(m_backBuffer->width(), m_backBuffer->height());
}

void RCanvas::paintEvent(QPaintEvent *event)
{
    (void)event;
    settleBuffers();
    const double r = devicePixelRatioF();
    // The ratio changes when the widget gets to a screen with another scale. The buffer keeps its
    // pixels and the widget is refitted around it: a buffer 1600 wide goes from 1600 widget pixels
    // at a ratio of 1 to 800 at 2.
    if (m_backBuffer && r != m_ratio) {
        setGeometry(0, 0, int(m_backBuffer->width() / r), int(m_backBuffer->height() / r));
        m_ratio = r;
    }
    if (!m_backBuffer)
        return;
    QPainter p(this);
    p.setClipping(false);
    p.drawPixmap(QRectF(0, 0, m_backBuffer->width() / r, m_backBuffer->height() / r),
                 *m_backBuffer, QRectF(m_backBuffer->rect()));
    // A widget can have only one active painter, and paintLiveMarkers opens its own.
    p.end();
    paintLiveMarkers();
}

// Draws on the widget and not into the back buffer, so markers can appear, move or vanish with a
// plain update() while the view's drawing stays as it is.
void RCanvas::paintLiveMarkers()
{
    RView *v = view();
    if (!v)
        return;
    // The visibility flag and the host's test count only in the Ready status; while Inspecting,
    // the markers are drawn regardless of both. A view was found, so m_host is not null here.
    const bool ready = m_markersVisible && m_host->hasCurrentStationAndSample(v) &&
                       status().is(AppStatus::Ready);
    if (!ready && !status().is(AppStatus::Inspecting))
        return;
    QPainter p(this);
    if (RMapWindow *map = v->mapWindow())
        map->drawCurrentStationMarker(&p, size());
    const QList<RDataWindow *> &windows = v->dataWindows();
    // Runs backwards so that the first data window's marker is painted last and ends up on top.
    for (int i = windows.size() - 1; i >= 0; --i)
        windows[i]->drawCurrentStation(&p, size());
}

// --- Scrolling ---

void RCanvas::updateScrollable()
{
    // True as soon as the canvas exceeds the scroll area in one direction; false without a scroll
    // area.
    m_scrollable = m_scrollArea && !(m_scrollArea->width() >= width() &&
                                     m_scrollArea->height() >= height());
}

void RCanvas::centerOn(int x, int y)
{
    if (!m_scrollable || !m_scrollArea)
        return;
    QScrollBar *h = m_scrollArea->horizontalScrollBar();
    QScrollBar *v = m_scrollArea->verticalScrollBar();
    // The bar's maximum is the canvas width less the visible width, so width() - maximum() is the
    // visible part. With a width of 2000 and a maximum of 1200, 800 are visible: x 1000 scrolls to
    // 600, while x 100 would give -300 and is held at 0.
    h->setValue(std::clamp(x - (width() - h->maximum()) / 2, 0, h->maximum()));
    v->setValue(std::clamp(y - (height() - v->maximum()) / 2, 0, v->maximum()));
}

void RCanvas::centerOnWindow(RWindow *window)
{
    RView *v = view();
    if (!m_scrollable || !window || !v || !v->canvasWindow())
        return;
    double w, x, h, y;
    // Mind the order of the outputs: width, x, height, y. The centre is a position on the page, so
    // the canvas window's scale converts it and not the window's own.
    window->getPlacement(&w, &x, &h, &y);
    const RWindow *page = v->canvasWindow();
    centerOn(clampedPixel(page->toPixelX(x + w / 2)), clampedPixel(page->toPixelY(y + h / 2)));
}

// --- Window and objects under the mouse ---

void RCanvas::setCurrentWindow(int window)
{
    if (window == m_currentWindow)
        return;
    m_currentWindow = window;
    if (m_host)
        m_host->enableActionStatusChanged();
}

RGObjectId RCanvas::firstObjectUnderMouse() const
{
    return m_objectsUnderMouse.isEmpty() ? RGObjectId::none() : m_objectsUnderMouse.first();
}

// Rebuilds the list from m_lastMouse, so the position has to be stored before the call. In a
// status other than Ready or LayoutEditing the list stays empty and the window becomes -1; without
// a view the list is emptied but the window is kept.
void RCanvas::updateObjectsUnderMouse()
{
    const RGObjectId first = firstObjectUnderMouse();
    m_objectsUnderMouse.clear();
    const int st = status().status();
    RView *v = view();
    if (!(st & (AppStatus::Ready | AppStatus::LayoutEditing))) {
        setCurrentWindow(-1);
    } else if (v) {
        int w = -1;
        const QPoint p = m_lastMouse;
        // The order of these calls is the order of the list, and its first entry is the object a
        // press starts to drag. Page objects are collected in two passes, one before and one after
        // the data windows and the map.
        if (RWindow *page = v->canvasWindow())
            page->collectPickedObjects(p, 0, -1, &m_objectsUnderMouse);
        const QList<RDataWindow *> &windows = v->dataWindows();
        // Data window ids start at 1, one above their place in the list.
        for (int i = 0; i < windows.size(); ++i)
            windows[i]->collectPicks(p, i + 1, st, &w, &m_objectsUnderMouse);
        if (RMapWindow *map = v->mapWindow())
            map->collectPicks(p, 0, st, &w, &m_objectsUnderMouse);
        if (RWindow *page = v->canvasWindow())
            page->collectPickedObjects(p, 1, -1, &m_objectsUnderMouse);
        setCurrentWindow(w);
        if (m_host) {
            m_host->setStatusBarLabel(1, viewPositionInfo(p, w), QString());
            m_host->showWindowDescription(v, w);
        }
    }
    // The object actions are refreshed only when the first entry changed; changes further down the
    // list do not count.
    if (first != firstObjectUnderMouse() && m_host)
        m_host->updateGraphicsObjectActions();
}

int RCanvas::editCurrentWindow()
{
    return m_currentWindow >= 0 ? editViewWindowProperties(m_currentWindow) : 0;
}

// --- Mouse ---

void RCanvas::mousePressEvent(QMouseEvent *event)
{
    // This comes first and for every button, since all that follows, and the pick in the later
    // release, uses this position and the window found under it.
    m_lastMouse = m_pressPosition = scaled(event->pos());
    updateObjectsUnderMouse();
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::AltModifier))
        return;
    RView *v = view();
    const bool ready = status().is(AppStatus::Ready) && v;
    // An object under the mouse takes the press even when it cannot be dragged now, so no canvas
    // move or zoom starts on top of it.
    if (!m_objectsUnderMouse.isEmpty()) {
        if (ready)
            startObjectDrag(m_objectsUnderMouse.first(), event->pos());
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // On a scrollable canvas a plain press is taken for scrolling; zooming needs Ctrl, and a press
    // with Shift starts nothing here but can still pick on release.
    if (m_scrollable) {
        if (!ready && !status().masked(AppStatus::NoCollection | AppStatus::LayoutEditing))
            return;
        if (!ctrl && !shift) {
            if (!status().masked(AppStatus::MovingCanvas))
                beginCanvasMove();
            return;
        }
    }
    if (ready && ctrl && !shift && m_currentWindow >= 0) {
        RWindow *w = v->window(m_currentWindow);
        if (!w)
            return;
        const QPointF corner = toWindow(w, m_pressPosition);
        // Both corners are the press point, so the band starts without area. No pointer is kept:
        // endTools looks for running zoomers among the canvas's children.
        RZoomer *zoomer = newZoomer(this, w, corner.x(), corner.y(), corner.x(), corner.y(),
                                    backBuffer(), painter(), AppStatus::Zooming);
        connect(zoomer, &RZoomer::zoomFinished, this, &RCanvas::zoomFinish);
    }
}

// Needs exactly one endCanvasMove after it. A second call in between would save the moving status
// as the one to go back to, and override cursors stack, so one would be left over.
void RCanvas::beginCanvasMove()
{
    m_savedMarkersVisible = m_markersVisible;
    m_markersVisible = false;
    update();
    m_savedStatus = status().status();
    QLabel *mode = statusLabel(0);
    m_savedStatusText = mode ? mode->text() : QString();
    status().setStatus(AppStatus::MovingCanvas);
    if (mode)
        mode->setText(tr("Move Canvas..."));
    m_travelX = m_travelY = 0;
    QGuiApplication::setOverrideCursor(QCursor(Qt::OpenHandCursor));
}

// Undoes beginCanvasMove and reports the travel. Each direction is summed over the move events
// before squaring: steps of 3 and 4 to the right make 7, squared 49, which is no longer a click,
// while 3 across and 3 down make 18 and still are. The 64-bit product avoids overflow on long
// moves.
void RCanvas::endCanvasMove(qint64 *squaredTravel)
{
    QGuiApplication::restoreOverrideCursor();
    *squaredTravel = qint64(m_travelX) * m_travelX + qint64(m_travelY) * m_travelY;
    status().setStatus(m_savedStatus);
    if (QLabel *mode = statusLabel(0))
        mode->setText(m_savedStatusText);
    m_markersVisible = m_savedMarkersVisible;
    update();
}

void RCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    qint64 travel = 0;
    // Must come before the test for Ready below: it restores the status saved at the press,
    // without which a click on a scrollable canvas would never pick. When no move was running the
    // travel stays 0.
    if (status().is(AppStatus::MovingCanvas))
        endCanvasMove(&travel);
    RView *v = view();
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::AltModifier) &&
        travel < ClickTravelLimit && status().is(AppStatus::Ready) && v) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        // Picks at the press position, so the small travel allowed for a click does not shift the
        // pick.
        if (m_currentWindow >= 1)
            pickViewSample(m_pressPosition, shift);
        else if (m_currentWindow == 0 && v->mapWindow())
            v->mapWindow()->pickStationAt(m_pressPosition, shift);
    }
    m_lastMouse = scaled(event->pos());
}

// Works on the map only. Qt sends the press and release of the first click beforehand, so with the
// left button that click has already run the station pick.
void RCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!status().is(AppStatus::Ready) || m_currentWindow != 0 || !view()) {
        event->ignore();
        return;
    }
    if (addViewStationToPickList(event->pos()) && m_host)
        m_host->redrawCanvas(true, RView::NoWindow);
    event->accept();
}

void RCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = scaled(event->pos());
    // Measured from the last accepted move, so slow movement adds up until it passes the
    // threshold. Skipped moves leave m_lastMouse as it was.
    if ((p - m_moveAnchor).manhattanLength() <= MoveThreshold)
        return;
    if (status().is(AppStatus::MovingCanvas)) {
        // The press point stays the reference: the farther the mouse is
        // from it, the faster the canvas scrolls.
        const int dx = m_lastMouse.x() - p.x(), dy = m_lastMouse.y() - p.y();
        m_travelX += std::abs(dx);
        m_travelY += std::abs(dy);
        if (m_scrollArea) {
            QScrollBar *h = m_scrollArea->horizontalScrollBar();
            QScrollBar *v = m_scrollArea->verticalScrollBar();
            // Positions are relative to the canvas, which itself shifts as the bars move. At a
            // ratio of 1, a step of 10 to the left gives dx 10, scrolls by 10 and brings the press
            // point back under the mouse; that is why m_lastMouse is not updated in this branch.
            h->setValue(h->value() + int(dx / m_ratio));
            v->setValue(v->value() + int(dy / m_ratio));
        }
        m_moveAnchor = p;
    } else {
        m_moveAnchor = m_lastMouse = p;
        if (status().masked(AppStatus::Ready | AppStatus::LayoutEditing))
            updateObjectsUnderMouse();
        highlightGazetteerFeature(event->globalPos());
    }
    if (m_host)
        m_host->setKeyContext(1);
}

// Asks for a place only over the map in the Ready status.
void RCanvas::highlightGazetteerFeature(QPoint globalPos)
{
    RView *v = view();
    if (!status().masked(AppStatus::Ready) || !v || !v->gazetteer() || m_currentWindow != 0)
        return;
    RGazetteer *gazetteer = v->gazetteer();
    // Both points are device pixels and the distance is the sum of both directions: 2 across and 2
    // down make 4 and are skipped, 3 and 2 make 5 and lead to a new query.
    if ((m_lastMouse - gazetteer->lastQueryPoint()).manhattanLength() <= GazetteerQueryDistance)
        return;
    const int index = gazetteer->placeNearPoint(m_lastMouse);
    // The highlight goes through the back buffer's painter, so it shows only once the buffer is
    // copied to the screen.
    gazetteer->highlightFeature(index, painter());
    repaintPixmap();
    const RGazetteerFeature *feature = gazetteer->feature(index);
    // An empty text hides a tooltip that is still showing, which is what happens when no feature
    // was found.
    QToolTip::showText(globalPos + QPoint(4, 10), feature ? feature->name : QString());
}

void RCanvas::wheelEvent(QWheelEvent *event)
{
    // Turning away from the user zooms in. Any turn counts, also the small
    // steps of high-resolution wheels; a purely sideways turn does nothing.
    const int delta = event->angleDelta().y();
    // An ignored wheel event passes on to the parent, so turning without Ctrl can still scroll the
    // scroll area.
    if (!(event->modifiers() & Qt::ControlModifier) || m_currentWindow < 0 ||
        !status().is(AppStatus::Ready) || !view() || delta == 0) {
        event->ignore();
        return;
    }
    // Only the sign counts: a delta of 15 zooms as far as one of 120.
    zoomAtMouse(delta > 0);
    if (m_host)
        m_host->refreshCurrentStation();
    event->accept();
}

// The canvas itself accepts no keyboard focus, so the host is asked to take it.
void RCanvas::enterEvent(QEvent *event)
{
    if (status().masked(AppStatus::Ready | AppStatus::LayoutEditing) && m_host)
        m_host->takeFocus();
    QWidget::enterEvent(event);
}

// Clears the read-out but not the current window or the object list, so commands given afterwards
// still refer to the last window the mouse was over.
void RCanvas::leaveEvent(QEvent *event)
{
    if (m_host) {
        m_host->setKeyContext(0);
        m_host->setStatusBarLabel(1, QString(), QString());
    }
    QWidget::leaveEvent(event);
}

// Passes on the window and objects found by the last press or move and does not look them up
// again.
void RCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    if (!status().masked(AppStatus::Ready | AppStatus::LayoutEditing) || !m_host) {
        event->ignore();
        return;
    }
    m_host->showCanvasContextMenu(m_currentWindow, m_objectsUnderMouse, event->globalPos(),
                                  event->modifiers() & Qt::ShiftModifier,
                                  event->modifiers() & Qt::ControlModifier);
    event->accept();
}

// --- Zooms and window moves ---

void RCanvas::zoomAtMouse(bool zoomIn)
{
    RView *v = view();
    RWindow *w = v ? v->window(m_currentWindow) : nullptr;
    if (!w)
        return;
    const QPointF centre = toWindow(w, m_lastMouse);
    double x0, x1, y0, y1;
    w->getDataRange(&x0, &x1, &y0, &y1, false);
    const double f = zoomIn ? WheelZoomIn : WheelZoomOut;
    // The new range is centred on the mouse. For 0 to 100 with the mouse at 40, zooming in gives a
    // half width of 15 and the range 25 to 55; zooming out gives 150 and the range -110 to 190.
    const double hx = (x1 - x0) / 2 * f, hy = (y1 - y0) / 2 * f;
    double left = centre.x() - hx, right = centre.x() + hx;
    double bottom = centre.y() - hy, top = centre.y() + hy;
    // On a geographic map the range is also fitted to the window's width-to-height ratio; a height
    // of 0 skips this and with it the division.
    if (RGeographicMap *map = w->geographicMap()) {
        double width, x, height, y;
        w->getPlacement(&width, &x, &height, &y);
        if (height > 0)
            map->matchAspect(&left, &right, &bottom, &top, width / height);
    }
    // min and max also sort a reversed axis, whose half range is negative. The larger y goes in as
    // top, so a range of 2 to 8 has top() 8, bottom() 2 and height() -6; normalizing the rectangle
    // would swap them.
    const QRectF rect(QPointF(std::min(left, right), std::max(bottom, top)),
                      QPointF(std::max(left, right), std::min(bottom, top)));
    zoomViewWindow(w, rect);
    m_markersVisible = true;
    update();
    if (m_host)
        m_host->takeFocus();
}

// Starts the band on the whole range now shown, given as left, top, right, bottom. The decimals
// stay at 3 when the current window is neither the map nor a known data window.
void RCanvas::startZoom()
{
    RView *v = view();
    RWindow *w = v && m_currentWindow >= 0 ? v->window(m_currentWindow) : nullptr;
    if (!w)
        return;
    int xDecimals = 3, yDecimals = 3;
    if (m_currentWindow == 0) {
        xDecimals = v->mapWindow()->domainSizeClass(0);
        yDecimals = v->mapWindow()->domainSizeClass(1);
    } else if (RDataWindow *d = v->dataWindow(m_currentWindow)) {
        xDecimals = d->axisVarSignificantDigits(0);
        yDecimals = d->axisVarSignificantDigits(1);
    }
    double x0, x1, y0, y1;
    w->getDataRange(&x0, &x1, &y0, &y1, false);
    RZoomerNormal *zoomer = newNormalZoomer(this, w, x0, y1, x1, y0, backBuffer(), painter(),
                                            AppStatus::Zooming);
    zoomer->setStatusLabel(statusLabel(0), statusLabel(1));
    zoomer->setDecimals(xDecimals, yDecimals);
    connect(zoomer, &RZoomer::zoomFinished, this, &RCanvas::zoomFinish);
}

// Needs a data window with a third-axis variable and a colour bar; otherwise nothing starts. The
// band runs in the colour bar's window, and its result goes to zZoomFinish.
void RCanvas::startZZoom()
{
    RView *v = view();
    RDataWindow *d = v && m_currentWindow >= 1 ? v->dataWindow(m_currentWindow) : nullptr;
    if (!d || d->axisVarId(2) == RView::AnyVariable || !d->colorBar)
        return;
    double z0, z1;
    d->axisValueRange(2, &z0, &z1);
    RZoomerZ *zoomer =
        newZZoomer(this, d->colorBar, z0, z1, backBuffer(), painter(), AppStatus::Zooming);
    zoomer->setStatusLabel(statusLabel(0), statusLabel(1));
    zoomer->setDecimals(d->axisVarSignificantDigits(2));
    connect(zoomer, &RZoomer::zoomFinished, this, &RCanvas::zZoomFinish);
}

void RCanvas::startMoveWindow()
{
    RView *v = view();
    if (!v || m_currentWindow < 0 || m_currentWindow > v->dataWindowCount() ||
        !v->canvasWindow())
        return;
    RWindow *w = v->window(m_currentWindow);
    if (!w)
        return;
    double width, x, height, y;
    w->getPlacement(&width, &x, &height, &y);
    // The zoomer works in the page window, so the band is in centimetres like the placement. A
    // window 10 wide and 5 high at x 2, y 3 starts as left 2, top 8, right 12, bottom 3.
    RZoomerNormal *zoomer = newNormalZoomer(this, v->canvasWindow(), x, y + height, x + width,
                                            y, backBuffer(), painter(), AppStatus::Zooming);
    zoomer->setStatusLabel(statusLabel(0), statusLabel(1));
    zoomer->setDecimals(1, 1);
    connect(zoomer, &RZoomer::zoomFinished, this, &RCanvas::moveWindowFinish);
}

// The success of the view command is not looked at: the markers return and the host takes the
// focus either way.
void RCanvas::finishZoom(RWindow *window, const QRectF &rect, bool colourRange)
{
    if (colourRange)
        zZoomViewWindow(window, rect);
    else
        zoomViewWindow(window, rect);
    m_markersVisible = true;
    update();
    if (m_host)
        m_host->takeFocus();
}

void RCanvas::zoomFinish(RWindow *window, QRectF rect)
{
    finishZoom(window, rect, false);
}

void RCanvas::zZoomFinish(RWindow *window, QRectF rect)
{
    finishZoom(window, rect, true);
}

// The window argument only has to be non-null; the window that is moved is the current one, so
// m_currentWindow has to stay the same while the band is open. Each early exit leaves the
// placement alone and only repaints.
void RCanvas::moveWindowFinish(RWindow *window, QRectF rect)
{
    RView *v = view();
    RWindow *w = v && m_currentWindow >= 0 ? v->window(m_currentWindow) : nullptr;
    if (!window || rect.left() <= RZoomer::AbortedCoordinate || !w) {
        update();
        return;
    }
    double width, x, height, y;
    w->getPlacement(&width, &x, &height, &y);
    if (rect.left() == x && rect.right() == x + width && rect.top() == y + height &&
        rect.bottom() == y) {
        update();
        return;
    }
    // The edges are rounded, not the size, so the width is the difference of two rounded edges. A
    // band from 2.01 to 2.04 becomes 2.0 to 2.0 and is turned down below.
    const double left = roundDecimals(rect.left(), 1), right = roundDecimals(rect.right(), 1);
    const double bottom = roundDecimals(rect.bottom(), 1), top = roundDecimals(rect.top(), 1);
    // A band shrunk below a millimetre would leave a window without area.
    if (right - left <= 0 || top - bottom <= 0) {
        update();
        return;
    }
    // A band accepted where it started comes back a fraction of a pixel
    // off its placement; at the millimetres that are kept it is the same.
    const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (same(left, roundDecimals(x, 1)) && same(bottom, roundDecimals(y, 1)) &&
        same(right, roundDecimals(x + width, 1)) && same(top, roundDecimals(y + height, 1))) {
        update();
        return;
    }
    placeMovedWindow(m_currentWindow, right - left, left, top - bottom, bottom);
    if (m_host)
        m_host->redrawWindowLayout();
}

// Does no check for a view, nor for a map when the id is 0; the caller has already found the
// window with this id.
void RCanvas::placeMovedWindow(int id, double width, double x, double height, double y)
{
    RView *v = view();
    if (id == 0) {
        RMapWindow *map = v->mapWindow();
        map->setNominalPlacement(width, x, height, y);
        map->updateMapPlacement();
        map->resetSavedArea();
        map->markForRedraw(1);
        return;
    }
    RDataWindow *d = v->dataWindow(id);
    if (!d)
        return;
    // The partner is found by the old placement, so look for it first.
    RDataWindow *partner = d->windowType == 1 ? v->dataWindow(v->overlayPartner(id)) : nullptr;
    // A window of type 1 shares its placement with its overlay partner, so both get the same one.
    // The partner can be null, which the loop skips, and so can the map.
    RGeographicMap *map = v->mapWindow() ? v->mapWindow()->geographicMap() : nullptr;
    for (RDataWindow *target : {d, partner}) {
        if (!target)
            continue;
        target->setPlacement(width, x, height, y, true);
        if (target->geographicMap() && map)
            target->setMapProjector(map);
        target->resetSavedArea();
    }
}

// --- Dragging graphics objects ---

void RCanvas::startObjectDrag(const RGObjectId &id, QPoint widgetPress)
{
    RView *v = view();
    RGObject *object = v ? v->graphicsObject(id) : nullptr;
    if (!object || !object->movable)
        return;
    QPoint origin;
    QPixmap image = object->dragImage(&origin);
    // The drag image and its origin come in device pixels, while QDrag works here in widget
    // pixels.
    if (m_ratio != 1.0 && !image.isNull())
        image = image.scaled(int(std::lround(image.width() / m_ratio)),
                             int(std::lround(image.height() / m_ratio)));
    auto *drag = new QDrag(this);
    drag->setPixmap(image);
    // The hot spot is the press point seen from the image's corner. At a ratio of 2, an origin of
    // (200, 100) becomes (100, 50), and a press at (120, 80) gives (20, 30).
    drag->setHotSpot(widgetPress - QPoint(int(std::lround(origin.x() / m_ratio)),
                                          int(std::lround(origin.y() / m_ratio))));
    drag->setMimeData(objectMimeData(widgetPress, id));
    // A clipped object may be dropped only over the plot of its own window, any other over that of
    // the page. If the window is not found the limit is empty and dragMoveEvent turns every
    // position down.
    RWindow *limitWindow = object->clip ? v->window(id.window) : v->canvasWindow();
    QRect limit = limitWindow ? limitWindow->plotRect : QRect();
    if (m_ratio != 1.0)
        limit = QRect(int(limit.x() / m_ratio), int(limit.y() / m_ratio),
                      int(limit.width() / m_ratio), int(limit.height() / m_ratio));
    // Has to be stored before exec(), because dragMoveEvent reads it during the drag.
    m_dragLimit = limit;
    drag->exec(Qt::MoveAction);
    // A drag that ended outside the canvas, or was cancelled, leaves no
    // moving status behind.
    if (status().is(AppStatus::MovingObject))
        status().setStatus(AppStatus::Ready);
}

void RCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(ObjectMimeType)) {
        event->ignore();
        return;
    }
    // The moving status is set only for a drag that this canvas started; one from elsewhere is
    // accepted without touching the status.
    if (event->source() == this) {
        status().setStatus(AppStatus::MovingObject);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

// The limit is that of this canvas's last own drag and applies to drags from elsewhere too, so
// before the first own drag they are refused here.
void RCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(ObjectMimeType) &&
        event->answerRect().intersects(m_dragLimit))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RCanvas::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Only the canvas's own drag set the moving status; a foreign drag
    // passing over leaves the status as it found it.
    if (status().is(AppStatus::MovingObject))
        status().setStatus(AppStatus::Ready);
    event->accept();
}

void RCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(ObjectMimeType)) {
        event->ignore();
        return;
    }
    // A drop from elsewhere is accepted, but nothing is moved.
    if (event->source() != this) {
        event->acceptProposedAction();
        return;
    }
    RView *v = view();
    if (v && !m_objectsUnderMouse.isEmpty()) {
        QPoint press;
        RGObjectId id = RGObjectId::none();
        // The object comes from the drag data, not from the list. Positions are widget pixels and
        // the view gets the offset in device pixels: a press at x 120 and a drop at 135 at a ratio
        // of 2 move it by 30. A drop on the press point moves nothing.
        if (readObjectMimeData(event->mimeData(), &press, &id) && event->pos() != press)
            v->moveGraphicsObject(id, int(std::lround((event->pos().x() - press.x()) * m_ratio)),
                                  int(std::lround((event->pos().y() - press.y()) * m_ratio)));
    }
    // This happens before exec() returns in startObjectDrag, whose own status check then has
    // nothing left to reset.
    status().setStatus(AppStatus::Ready);
    update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
