#ifndef RZOOMERNORMAL_H
#define RZOOMERNORMAL_H

#include "rzoomer.h"

#include <QPoint>

// A zoomer whose rectangle carries handles: the user drags edges, corners
// or the whole band with the left button as often as wanted, until Return
// or Enter accepts (or a double click) and Escape or a right-button release
// aborts. The read-out label shows the lower-left and upper-right corners in
// the window's user coordinates (through its projector).
//
// The handle mode says which handles take part: 1 the upper and lower
// edges and vertical moves, 2 the left and right edges and horizontal moves,
// 3 all edges and corners and moves in both directions.
class RZoomerNormal : public RZoomer
{
    Q_OBJECT

public:
    enum HandleMode { VerticalOnly = 1, HorizontalOnly = 2, AllDirections = 3 };
    // The handle under the mouse or being dragged.
    enum Handle {
        NoHandle = 0,
        LowerLeft = 1,
        UpperRight = 2,
        LowerRight = 3,
        UpperLeft = 4,
        UpperEdge = 5,
        LeftEdge = 6,
        LowerEdge = 7,
        RightEdge = 8,
        Inside = 9
    };

    RZoomerNormal(QWidget *parent, RWindow *window, double left, double top, double right,
                  double bottom, QPixmap *pixmap, QPainter *painter, AppStatus::ID status,
                  int handleMode = AllDirections);
    ~RZoomerNormal() override;

    void setDecimals(int xDecimals, int yDecimals);
    // x decimals only; the y decimals become 0.
    void setDecimals(int decimals);
    int xDecimals() const { return m_xDecimals; }
    int yDecimals() const { return m_yDecimals; }
    int handleMode() const { return m_handleMode; }
    int handleSize() const { return m_handleSize; }
    int handle() const { return m_handle; }

protected:
    void drawRubberBand() override;
    void mouseMoved(QMouseEvent *event) override;
    void mousePressed(QMouseEvent *event) override;
    void mouseReleased(QMouseEvent *event) override;
    void updateHandle(int x, int y);
    // A read-out value: single precision, rounded to the decimals.
    static QString readoutNumber(double value, int decimals);

    int m_xDecimals = 3;
    int m_yDecimals = 3;
    int m_handleMode;
    int m_handleSize = 4;
    int m_handle = NoHandle;
    QPoint m_lastDrag;
};

// The normal zoomer with all handles.
RZoomerNormal *newNormalZoomer(QWidget *parent, RWindow *window, double left, double top,
                               double right, double bottom, QPixmap *pixmap, QPainter *painter,
                               AppStatus::ID status);

#endif
