#ifndef RCANVAS_H
#define RCANVAS_H

#include "rgobjectid.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMimeData;
class QPainter;
class QPixmap;
class QScrollArea;
class RView;
class RViewHost;
class RWindow;

// The widget the current view is shown on. It sits in the main window's
// scroll area and owns the back buffer the view paints all its windows
// into, with a painter that stays open on it, and a preview pixmap of the
// same size for the view's drawing code; the paint event copies the buffer
// to the screen and adds the live current-station and current-sample
// markers on top.
//
// Mouse, wheel, context-menu and drag-and-drop events become view
// operations, chosen by the application status: the canvas tracks the
// window and the graphics objects under the mouse and keeps the status-bar
// read-outs current, scrolls when it is dragged, starts rubber-band zooms
// and window moves through the zoomers, zooms by the wheel, picks stations
// and samples by click, adds stations to the pick list by double click and
// moves graphics objects by drag and drop.
//
// Positions the canvas stores are device pixels (widget position times the
// device pixel ratio); window placements are centimetres; rectangles in
// window coordinates carry the larger y as their top.
class RCanvas : public QWidget
{
    Q_OBJECT

public:
    // The drag-and-drop format of graphics objects: a QDataStream (default
    // settings, big-endian) with the press position (QPoint, widget pixels:
    // x and y as signed 32-bit integers) followed by the object's id (three
    // signed 32-bit integers), 20 bytes in all.
    static const QString ObjectMimeType; // "application/x-huxpolygon"
    // The window id before the mouse has been over a window.
    static constexpr int NoCurrentWindow = -10;

    // width and height in device pixels; the widget becomes the scroll
    // area's widget. The back buffer exists from the first resize event on.
    RCanvas(RViewHost *host, QScrollArea *parent, int width, int height, QColor background);
    ~RCanvas() override;
    RCanvas(const RCanvas &) = delete;
    RCanvas &operator=(const RCanvas &) = delete;

    // The drag data of a graphics object, and its reading; false for data
    // of another type or of the wrong length.
    static QMimeData *objectMimeData(QPoint pressPosition, const RGObjectId &id);
    static bool readObjectMimeData(const QMimeData *data, QPoint *pressPosition,
                                   RGObjectId *id);

    // The back buffer, its painter and the preview pixmap; replaced in
    // content at every resize, so fetch them again afterwards.
    QPixmap *backBuffer() const
    {
        settleBuffers();
        return m_backBuffer.get();
    }
    QPainter *painter() const
    {
        settleBuffers();
        return m_painter.get();
    }
    QPixmap *previewPixmap() const
    {
        settleBuffers();
        return m_preview.get();
    }
    // Whether the buffers exist (from the first resize on), without
    // giving them a size noted during a hold.
    bool hasBuffers() const { return m_backBuffer != nullptr; }
    // While held, a resize only notes the new size, and the buffers take
    // it when they are next asked for or the hold ends: a window laid out
    // a dock at a time resizes the canvas several times before anything is
    // drawn on it. Holds nest.
    void holdBufferResize(bool hold);
    // While a view paints, its painters are open on the buffers: a resize
    // meanwhile only notes the new size, which the buffers take (and the
    // views hear of) when the paint is over. Holds nest.
    void holdBuffersForPaint(bool hold);
    double pixelRatio() const { return m_ratio; }
    QColor backgroundColor() const { return m_background; }

    int currentWindow() const { return m_currentWindow; }
    void setCurrentWindow(int window);
    const QList<RGObjectId> &objectsUnderMouse() const { return m_objectsUnderMouse; }
    RGObjectId firstObjectUnderMouse() const;
    bool markersVisible() const { return m_markersVisible; }
    void setMarkersVisible(bool visible) { m_markersVisible = visible; }
    int synchronizeAxisRanges() const { return m_synchronizeAxisRanges; }
    void setSynchronizeAxisRanges(int synchronize) { m_synchronizeAxisRanges = synchronize; }
    bool isScrollable() const { return m_scrollable; }
    // Where a graphics object dragged from this canvas may be dropped
    // (widget pixels); empty before the first drag.
    QRect dragLimit() const { return m_dragLimit; }
    // Device pixels.
    QPoint lastMousePosition() const { return m_lastMouse; }

    // Fills the back buffer with the background colour, clipping off.
    void clearPixmap();
    // Repaints the widget at once.
    void repaintPixmap();
    // Scrolls so that the device point lies in the middle, when the canvas
    // is larger than the scroll area.
    void centerOn(int x, int y);
    void centerOnWindow(RWindow *window);
    void updateScrollable();
    // The window and the graphics objects under the last mouse position;
    // the view calls it after it redrew the canvas.
    void updateObjectsUnderMouse();
    // The result of the property dialog of the current window; 0 when the
    // canvas background is current.
    int editCurrentWindow();
    // Zooms the current window in to 30 % or out to 300 % about the mouse.
    void zoomAtMouse(bool zoomIn);
    void startZoom();
    void startZZoom();
    // Ends the point getters and zoomers that still run on the canvas
    // without a result (before the windows they work in go away): all, or
    // those whose window the test picks.
    void endTools(const std::function<bool(const RWindow *)> &inWindow = {});
    void startMoveWindow();

signals:
    // The back buffer's new size in device pixels.
    void changedCanvasSize(int newWidth, int newHeight);

public slots:
    void zoomFinish(RWindow *window, QRectF rect);
    void zZoomFinish(RWindow *window, QRectF rect);
    void moveWindowFinish(RWindow *window, QRectF rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    RView *view() const;
    QPoint scaled(QPoint widgetPoint) const;
    // Gives the buffers the size noted during a hold (contents as after a
    // resize: the background colour, a transparent preview).
    void settleBuffers() const;
    void resizeBuffers(QSize size) const;
    // Device pixels to the window's axis units.
    static QPointF toWindow(const RWindow *window, QPoint devicePoint);
    // Status-bar labels 0 (mode) and 1 (read-out); none without a host.
    QLabel *statusLabel(int index) const;
    void beginCanvasMove();
    void endCanvasMove(qint64 *squaredTravel);
    void startObjectDrag(const RGObjectId &id, QPoint widgetPress);
    void highlightGazetteerFeature(QPoint globalPos);
    void paintLiveMarkers();
    void finishZoom(RWindow *window, const QRectF &rect, bool colourRange);
    void placeMovedWindow(int id, double width, double x, double height, double y);

    // The view commands the canvas calls.
    bool zoomViewWindow(RWindow *window, const QRectF &rect);
    bool zZoomViewWindow(RWindow *window, const QRectF &rect);
    int editViewWindowProperties(int id);
    QString viewPositionInfo(QPoint devicePoint, int window) const;
    void pickViewSample(QPoint devicePoint, bool shift);
    bool addViewStationToPickList(QPoint widgetPoint);

    RViewHost *m_host;
    QScrollArea *m_scrollArea;
    // Made at the first resize; given their size late (holdBufferResize).
    mutable std::unique_ptr<QPixmap> m_backBuffer;
    mutable std::unique_ptr<QPainter> m_painter;
    mutable std::unique_ptr<QPixmap> m_preview;
    int m_bufferHolds = 0;
    int m_paintHolds = 0;
    // A resize arrived while a paint held the buffers.
    bool m_resizedDuringPaint = false;
    mutable QSize m_pendingBufferSize;
    double m_ratio = 1.0;
    QColor m_background;
    QPoint m_lastMouse;
    QPoint m_moveAnchor;
    QPoint m_pressPosition;
    int m_travelX = 0;
    int m_travelY = 0;
    int m_currentWindow = NoCurrentWindow;
    QList<RGObjectId> m_objectsUnderMouse;
    QRect m_dragLimit;
    bool m_scrollable = false;
    bool m_markersVisible = true;
    int m_synchronizeAxisRanges = 1;
    int m_savedStatus = 0;
    QString m_savedStatusText;
    bool m_savedMarkersVisible = true;
};

#endif
