#ifndef RPOINTGETTER_H
#define RPOINTGETTER_H

#include "appstatus.h"

#include <QBrush>
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QString>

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

// Lets the user enter up to a given number of points in a window with the
// mouse: a left click adds a point, a right click deletes the entered point
// nearest to it, Return or Enter accepts, Escape aborts, and the entry ends
// by itself when the last point was added or at the release after a double
// click. The points show as a live polyline (or translucent polygon) drawn
// into the canvas back buffer, with one trailing point that follows the
// mouse. The result goes out once through gotPoints, in the window's axis
// values (through its projector: longitude and latitude on maps), written
// into the caller's arrays; after Escape it holds no point. The getter then
// deletes itself.
//
// While it lives the getter filters all mouse and key events of the canvas
// and the application status is the one given to create().
class RPointGetter : public QObject
{
    Q_OBJECT

public:
    // The arrays must hold maximumPoints values each. initialCount points
    // already in them (axis values) are shown as entered. A null limit
    // means the whole back buffer.
    static RPointGetter *create(QWidget *canvas, RWindow *window, double *xOut, double *yOut,
                                int maximumPoints, int initialCount, QPixmap *pixmap,
                                QPainter *painter, QRect limit, AppStatus::ID status, bool fill,
                                int colourIndex, int alpha);
    ~RPointGetter() override;
    RPointGetter(const RPointGetter &) = delete;
    RPointGetter &operator=(const RPointGetter &) = delete;

    // The instruction label gets the instructions (its text comes back when
    // the getter is deleted); the read-out label the live position.
    void setStatusLabel(QLabel *instructions, QLabel *readout, int decimalsX, int decimalsY);

    RWindow *window() const { return m_window; }
    QRect limit() const { return m_limit; }
    int count() const { return m_count; }
    int maximumPoints() const { return m_maximumPoints; }
    bool isRunning() const { return m_running; }
    // The entered points and the trailing one, in device pixels.
    const QPolygon &points() const { return m_points; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void gotPoints(RPointGetter *getter, double *x, double *y, int nPoints);

private:
    RPointGetter(QWidget *canvas, RWindow *window, double *xOut, double *yOut,
                 int maximumPoints, int initialCount, QPixmap *pixmap, QPainter *painter,
                 QRect limit, AppStatus::ID status, bool fill, int colourIndex, int alpha);

    QPoint scaledPosition(const QMouseEvent *event) const;
    bool accepts(QPoint p) const { return m_band && m_limit.contains(p); }
    void takeInitialPoints(int initialCount);
    void mouseMoved(QPoint p);
    void clicked(Qt::MouseButton button, QPoint p);
    void redraw();
    void showReadout(QPoint p);
    // Device pixels to axis values of the window.
    void toValues(QPoint p, double *x, double *y) const;
    void finish();

    QWidget *m_canvas;
    RWindow *m_window;
    QPainter *m_painter;
    QPixmap *m_pixmap;
    QRect m_limit;
    std::unique_ptr<RRubberBand> m_band;
    std::unique_ptr<RAntialiasingGuard> m_antialiasing;
    std::unique_ptr<RClipGuard> m_clip;
    int m_previousStatus = 0;
    QString m_savedLabelText;
    QPointer<QLabel> m_instructionLabel;
    QPointer<QLabel> m_readoutLabel;
    int m_decimalsX = 3;
    int m_decimalsY = 3;
    double m_ratio = 1.0;
    int m_maximumPoints;
    bool m_fill;
    QPolygon m_points;
    int m_count = 0;
    double *m_xOut;
    double *m_yOut;
    bool m_running = true;
    bool m_finished = false;
    // The painter's pen and brush before the getter chose its own.
    QPen m_savedPen;
    QBrush m_savedBrush;
};

#endif
