#ifndef RZOOMER_H
#define RZOOMER_H

#include "appstatus.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <climits>
#include <memory>

class QEvent;
class QLabel;
class QMouseEvent;
class QPainter;
class QPixmap;
class QWidget;
class RAntialiasingGuard;
class RClipGuard;
class RRubberBand;
class RWindow;

// Lets the user mark a rectangle on a drawn window with the mouse. The
// zoomer filters the events of one widget (the canvas, or the picture of a
// dialog), draws its band straight into the window's picture, writes
// instructions and a read-out into two status-bar labels and ends itself
// when the user accepts or aborts: it emits zoomFinished once, with the
// rectangle in the window's axis units (the larger y as the top), or with
// all four coordinates at -1e10 after an abort, and deletes itself later.
//
// This plain kind is one drag: the band runs from the fixed first corner to
// the mouse, and the release ends it. While the zoomer lives the
// application status is the one given to the constructor; the previous one
// comes back when it finishes.
//
// The creator allocates the zoomer with the widget as its parent, calls
// setStatusLabel (and the decimals of the kinds that show a read-out),
// connects zoomFinished and returns to the event loop.
class RZoomer : public QObject
{
    Q_OBJECT

public:
    // The corner value of an aborted zoom: the lowest int plus 2.
    static constexpr int AbortMarker = INT_MIN + 2;
    // Every coordinate of the rectangle an aborted zoom delivers.
    static constexpr double AbortedCoordinate = -1e10;

    // Corners in the window's axis units; without pixmap or painter no band
    // is drawn, but events, read-outs and the result work all the same.
    RZoomer(QWidget *parent, RWindow *window, double left, double top, double right,
            double bottom, QPixmap *pixmap, QPainter *painter, AppStatus::ID status);
    ~RZoomer() override;
    RZoomer(const RZoomer &) = delete;
    RZoomer &operator=(const RZoomer &) = delete;

    // The mode label gets the instructions (its text comes back when the
    // zoomer is deleted); the read-out label the coordinates.
    void setStatusLabel(QLabel *modeLabel, QLabel *readoutLabel);

    RWindow *window() const { return m_window; }
    bool isActive() const { return m_active; }
    // The band's corners in device pixels.
    int left() const { return m_left; }
    int right() const { return m_right; }
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    int lineWidth() const { return m_lineWidth; }
    const RRubberBand *rubberBand() const { return m_band.get(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The marked rectangle in axis units. Puts the stored corners in order
    // first (and widens an empty band to one pixel).
    virtual QRectF zoomRect();

signals:
    void zoomFinished(RWindow *window, QRectF rect);

protected:
    virtual void drawRubberBand();
    virtual void mouseMoved(QMouseEvent *event);
    virtual void mousePressed(QMouseEvent *event);
    virtual void mouseReleased(QMouseEvent *event);

    // Conversions between axis units and the window's device pixels.
    double xValue(int pixel) const;
    double yValue(int pixel) const;
    int xPixel(double value) const;
    int yPixel(double value) const;
    // The event position in device pixels, truncated.
    QPoint scaledPosition(const QMouseEvent *event) const;
    void markAborted();

    QWidget *m_widget;
    RWindow *m_window;
    std::unique_ptr<RRubberBand> m_band;
    QPointer<QLabel> m_readoutLabel;
    double m_ratio = 1.0;
    bool m_active = true;
    int m_left = 0, m_right = 0, m_lower = 0, m_upper = 0;
    QColor m_colour = Qt::red;
    int m_lineWidth = 1;
    QPainter *m_painter;
    QPixmap *m_pixmap;

private:
    void finish();

    std::unique_ptr<RAntialiasingGuard> m_antialiasing;
    std::unique_ptr<RClipGuard> m_clip;
    int m_savedStatus = 0;
    bool m_finished = false;
    QString m_savedModeText;
    QPointer<QLabel> m_modeLabel;
};

// The plain zoomer, for the canvas's Ctrl-drag.
RZoomer *newZoomer(QWidget *parent, RWindow *window, double left, double top, double right,
                   double bottom, QPixmap *pixmap, QPainter *painter, AppStatus::ID status);

#endif
