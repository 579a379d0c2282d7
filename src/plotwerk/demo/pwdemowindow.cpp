/*
 * Runs the demo's interactive pages: mouse and keys reach the library through its globals and
 * event buffer, the library draws into one memory bitmap, and the client paints that bitmap at the
 * scroll offset. While mCGS.inputDone is 0 an operation is running and input is queued for it;
 * otherwise input starts a command. Commands change the stored range, points or depths and then
 * redraw the page from them. The library's handles are globals, so a second window would take them
 * over from the first.
 */
#include "pwdemowindow.h"

#include "pwdemofield.h"
#include "pwdemomap.h"
#include "pwdemopage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>

namespace pwdemo {

namespace {

// Left is 1 and right is 2, so both held give 3.
int buttonsHeld(Qt::MouseButtons buttons)
{
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0);
}

void takeMouse(QMouseEvent *event)
{
    CM_Xpos = event->pos().x();
    CM_Ypos = event->pos().y();
    CM_Bstatus = buttonsHeld(event->buttons());
}

// The client sits inside the main window, so window() climbs to the DemoWindow around it.
DemoWindow *demoWindow(QWidget *w)
{
    return dynamic_cast<DemoWindow *>(w->window());
}

} // namespace

DemoClient::DemoClient(QWidget *parent) : PWClientArea(parent)
{
    // Without tracking, moves arrive only while a button is held, and the position globals would
    // go stale in between.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys must stay with DemoWindow::keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
}

void DemoClient::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(227, 227, 227));
    if (const QImage *bitmap = pwDCImage(hdcMem))
        painter.drawImage(QPoint(-iHscrollPos, -iVscrollPos), *bitmap);
    // The overlay is in window pixels, so unlike the bitmap it is not shifted by the scroll
    // position.
    if (const QImage *overlay = pwWindowOverlay(hWndClient))
        painter.drawImage(0, 0, *overlay);
}

void DemoClient::mouseMoveEvent(QMouseEvent *event)
{
    takeMouse(event);
}

// While an interactive operation runs, presses and releases go into the
// input-event buffer; otherwise a left press starts the quick zoom and a
// right press the canvas move.
void DemoClient::mousePressEvent(QMouseEvent *event)
{
    takeMouse(event);
    if (mCGS.inputDone == 0) {
        if (event->button() == Qt::LeftButton)
            KBAddKey(1, CM_Xpos, CM_Ypos);
        return;
    }
    // zoomQuick wants bitmap pixels: a press at 100 with the view scrolled by 40 is column 140.
    if (event->button() == Qt::LeftButton)
        demoWindow(this)->zoomQuick(CM_Xpos + iHscrollPos, CM_Ypos + iVscrollPos);
    else if (event->button() == Qt::RightButton)
        MoveBitMap();
}

void DemoClient::mouseReleaseEvent(QMouseEvent *event)
{
    takeMouse(event);
    // A left press was queued as 1; its release is -1 and a right release -2. Right presses queue
    // nothing, so a right click counts once.
    if (mCGS.inputDone == 0) {
        if (event->button() == Qt::LeftButton)
            KBAddKey(-1, CM_Xpos, CM_Ypos);
        else if (event->button() == Qt::RightButton)
            KBAddKey(-2, CM_Xpos, CM_Ypos);
    }
}

DemoWindow::DemoWindow(Page page, int projection, const char *coastFile)
    : m_page(page), m_projection(projection), m_coastFile(coastFile ? coastFile : ""),
      m_bitmap(pageBitmap())
{
    setWindowTitle(page == Field ? QStringLiteral("pwdemo field") : QStringLiteral("pwdemo map"));
    hWnd = this;
    m_client = new DemoClient(this);
    setCentralWidget(m_client);
    hWndClient = m_client;
    m_coordinates = new QLabel(statusBar());
    m_coordinates->setMinimumWidth(260);
    statusBar()->addPermanentWidget(m_coordinates);
    hWndStatusBar = statusBar();
    cyStatus = statusBar()->sizeHint().height();

    m_bitmap.fill(Qt::white);
    attachPageBitmap(&m_bitmap);
    if (page == Field) {
        const float whole[4] = {0, 20, 0, 15};
        std::copy(whole, whole + 4, m_range);
        m_zoomed = true; // the field page is always drawn with its axes here
    }
    redraw();
    UpdateStatusBar(page == Map ? "Drag: zoom   Z: zoom box   P: points   T: move points   C: colour bar   U: whole map"
                                : "Drag: zoom   Z: zoom box   P: points   T: move points   U: whole page");
}

DemoWindow::~DemoWindow()
{
    // pwDeleteDC frees no selected objects. Selecting the stock font hands back the font in use,
    // which can then be deleted.
    pwDeleteObject(pwSelectObject(hdcMem, pwGetStockObject(PWSystemFont)));
    DeleteMYPalette();
    pwDeleteDC(hdcMem);
    // m_bitmap is destroyed before the client, which goes with the base class; a null context
    // makes pwDCImage answer null, so no paint reaches the dead image.
    hdcMem = nullptr;
    hBitmap = nullptr;
    VCFontHDC = nullptr;
    hWnd = hWndClient = hWndStatusBar = nullptr;
}

void DemoWindow::redraw()
{
    HBRUSH white = pwCreateSolidBrush(PWRGB(255, 255, 255));
    // A clip left by earlier drawing would keep part of the old page from being cleared.
    pwSetClipRect(hdcMem, nullptr);
    pwFillRect(hdcMem, PWRect{0, 0, m_bitmap.width(), m_bitmap.height()}, white);
    pwDeleteObject(white);
    if (m_page == Field) {
        drawFieldPage(nullptr, m_range);
    } else {
        drawMapPage(nullptr, m_projection, m_coastFile.c_str(), m_zoomed ? m_range : nullptr, m_depths);
        // The unzoomed map picks its own limits; copying them back lets the zoom box start from
        // what is shown.
        if (!m_zoomed) {
            m_range[0] = VX.userMin;
            m_range[1] = VX.userMax;
            m_range[2] = VY.userMin;
            m_range[3] = VY.userMax;
        }
    }
    // The points are in user units, so they follow a zoom, and they come last to lie on top of the
    // page.
    drawPoints();
    UpdateView();
}

void DemoWindow::drawPoints()
{
    if (m_points.isEmpty())
        return;
    std::vector<float> x, y;
    for (const QPointF &p : m_points) {
        x.push_back(float(p.x()));
        y.push_back(float(p.y()));
    }
    SetColor(2);
    HPEN pen = SelectMyPen(hdcMem, PWSolid, 2, mCGS.color);
    SelectMyPalette(hdcMem, hMYpal);
    // Keeps points outside the shown range from spilling over axes and labels.
    ClipVWP(hdcMem, 1);
    DrawPoly(hdcMem, nullptr, x.data(), y.data(), int(x.size()), 0, 1);
    DrawSymbols(hdcMem, nullptr, x.data(), y.data(), int(x.size()), 2, 0.2f);
    ClipVWP(hdcMem, 0);
    ResetMyPalette(hdcMem);
    ResetMyPen(hdcMem, pen);
    SetColor(0);
}

void DemoWindow::zoomQuick(int bitmapX, int bitmapY)
{
    float x1, x2, y1, y2;
    // A failed or empty selection leaves the range and the page as they were.
    if (ZoomViewPortQuick(bitmapX, bitmapY, &x1, &x2, &y1, &y2) && x1 < x2 && y1 < y2) {
        const float r[4] = {x1, x2, y1, y2};
        std::copy(r, r + 4, m_range);
        m_zoomed = true;
        redraw();
    }
}

void DemoWindow::zoomBox()
{
    float r[4];
    // The zoom box edits a copy, so leaving it with anything but Enter (13) keeps m_range.
    std::copy(m_range, m_range + 4, r);
    m_lastZoomKey = ZoomViewPort(&r[0], &r[1], 2, &r[2], &r[3], 2);
    if (m_lastZoomKey == 13 && r[0] < r[1] && r[2] < r[3]) {
        std::copy(r, r + 4, m_range);
        m_zoomed = true;
        redraw();
    }
}

void DemoWindow::enterPoints()
{
    float x[100], y[100];
    const int n = GetPoints(x, y, 100, 0, PWRGB(0, 0, 255));
    // No points entered means the old set stays.
    if (n > 0) {
        m_points.clear();
        for (int i = 0; i < n; ++i)
            m_points << QPointF(x[i], y[i]);
        redraw();
    }
}

void DemoWindow::movePoints()
{
    if (m_points.isEmpty())
        return;
    // The drag works in whole pixels, and the way back inverts the user scale. With startPixel
    // 100, 50 pixels per unit and userMin 0, pixel 250 becomes 3. Rounding can shift points
    // slightly even when dx and dy are 0.
    std::vector<int> px, py;
    for (const QPointF &p : m_points) {
        px.push_back(UserToPixelX(float(p.x())));
        py.push_back(UserToPixelY(float(p.y())));
    }
    int dx = 0, dy = 0;
    TrackPolygon(px.data(), py.data(), int(px.size()), &dx, &dy);
    for (int i = 0; i < m_points.size(); ++i) {
        const int bx = px[size_t(i)] + dx, by = py[size_t(i)] + dy;
        m_points[i] = QPointF((bx - VX.startPixel) / double(VX.pixelsPerUnit) + VX.userMin,
                              (by - VY.startPixel) / double(VY.pixelsPerUnit) + VY.userMin);
    }
    redraw();
}

void DemoWindow::zoomColourBar()
{
    if (m_page != Map)
        return;
    float z1 = m_depths[0], z2 = m_depths[1];
    // Only Enter with a rising range is taken, so the bar never gets an empty or reversed one.
    if (ZoomColorBar(&z1, &z2, 1) == 13 && z1 < z2) {
        m_depths[0] = z1;
        m_depths[1] = z2;
        redraw();
    }
}

void DemoWindow::unzoom()
{
    // The field resets its range and stays zoomed to keep its axes; the map drops the flag, so
    // redraw passes no range and the layout is fitted again.
    if (m_page == Field) {
        const float whole[4] = {0, 20, 0, 15};
        std::copy(whole, whole + 4, m_range);
    } else {
        m_zoomed = false;
    }
    redraw();
}

void DemoWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape are queued as 13 and 27, other keys by their first character's Latin-1
    // code. Keys without text are swallowed.
    if (mCGS.inputDone == 0) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            KBAddKey(0, 13, 0);
        else if (event->key() == Qt::Key_Escape)
            KBAddKey(0, 27, 0);
        else if (!event->text().isEmpty())
            KBAddKey(0, event->text().at(0).toLatin1(), 0);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Z:
        zoomBox();
        break;
    case Qt::Key_P:
        enterPoints();
        break;
    case Qt::Key_T:
        movePoints();
        break;
    case Qt::Key_C:
        zoomColourBar();
        break;
    case Qt::Key_U:
        unzoom();
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// Losing the focus ends a running interactive operation.
void DemoWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        mCGS.inputDone = 1;
    QMainWindow::changeEvent(event);
}

void DemoWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Measured from the window's width, so set again on each resize: a width of 1000 gives 700 and
    // 980.
    lpSBParts[0] = width() - 300;
    lpSBParts[1] = width() - 20;
    lpSBParts[2] = -1;
}

} // namespace pwdemo
