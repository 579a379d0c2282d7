#ifndef PWDEMOWINDOW_H
#define PWDEMOWINDOW_H

#include "plotwerk.h"
#include "pwclientarea.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMainWindow>
#include <QVector>

#include <string>

class QLabel;

namespace pwdemo {

// The client window: shows the memory bitmap from the scroll offset with
// what the library drew on the window over it, and feeds the mouse into the
// library's globals and input-event buffer.
class DemoClient : public PWClientArea
{
public:
    explicit DemoClient(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The interactive form of the field and map pages, a host of the library's
// window model. A left drag zooms to the rectangle dragged; Z edits the
// shown range with the zoom box (Enter zooms, Escape leaves it); P enters
// points (left click adds, right click deletes, Enter keeps them, Escape
// drops them), drawn on the page afterwards; T moves the kept points with
// the mouse (a click drops them); C chooses the map's colour bar range
// (Enter takes it); U shows the whole page again; a right drag moves the
// canvas.
class DemoWindow : public QMainWindow
{
public:
    enum Page { Field, Map };
    DemoWindow(Page page, int projection = 0, const char *coastFile = "");
    ~DemoWindow() override;

    DemoClient *client() const { return m_client; }
    // The user range shown: x1, x2, y1, y2.
    const float *range() const { return m_range; }
    const QVector<QPointF> &points() const { return m_points; }
    const float *depths() const { return m_depths; }
    int lastZoomKey() const { return m_lastZoomKey; }

    void redraw();
    void zoomQuick(int bitmapX, int bitmapY);
    void zoomBox();
    void enterPoints();
    void movePoints();
    void zoomColourBar();
    void unzoom();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPoints();

    Page m_page;
    int m_projection;
    std::string m_coastFile;
    QImage m_bitmap;
    DemoClient *m_client = nullptr;
    QLabel *m_coordinates = nullptr;
    bool m_zoomed = false;
    float m_range[4] = {0, 0, 0, 0};
    QVector<QPointF> m_points;
    float m_depths[2] = {0, 6};
    int m_lastZoomKey = 0;
};

} // namespace pwdemo

#endif
