// Drawing on windows, mouse capture and cursors, and the passes of the
// library's interactive loops.
//
// A window has no pixels of its own here: what is drawn on it lands in an
// overlay image that the window paints over its content, so a rubber band
// drawn and erased on the window looks as it would on the screen, and the
// content (the memory bitmap) is never touched.

#include "pwhost.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <map>
#include <memory>

namespace {

// One window's overlay with the device context that draws on it. It is not copyable, because the
// destructor deletes dc and a copy would delete it twice.
struct Overlay
{
    Overlay() = default;
    Overlay(const Overlay &) = delete;
    Overlay &operator=(const Overlay &) = delete;
    ~Overlay() { pwDeleteDC(dc); } // ends its painter before the image goes

    // Becomes null when the widget is destroyed, which shows that an entry is stale even if a new
    // widget has reused the same address as key.
    QPointer<QWidget> target;
    std::unique_ptr<QImage> image;
    HDC dc = nullptr;
    // Both fields hold values of pwDCChangeCount: a count that differs from changesShown means a
    // repaint is due, one equal to changesAtClear means the overlay is blank.
    unsigned changesShown = 0;
    unsigned changesAtClear = 0;
};

std::map<HWND, Overlay> &overlays()
{
    static std::map<HWND, Overlay> all;
    return all;
}

// The widget that shows a window's client area.
QWidget *clientSurface(HWND window)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(window))
        return area->viewport();
    return window;
}

void fillTransparent(Overlay &o)
{
    pwSelectBitmap(o.dc, o.image.get()); // ends the painter on the old pixels
    o.image->fill(Qt::transparent);
    o.changesAtClear = o.changesShown = pwDCChangeCount(o.dc);
}

// Finds the window's entry, dropping a stale one first, and makes a new one only if create is set.
// The pointer stays valid until that entry is erased.
Overlay *overlayOf(HWND window, bool create)
{
    auto &all = overlays();
    auto it = all.find(window);
    if (it != all.end() && !it->second.target) {
        all.erase(it);
        it = all.end();
    }
    if (it == all.end()) {
        if (!create || !window)
            return nullptr;
        Overlay &o = all[window];
        o.target = clientSurface(window);
        o.dc = pwCreateCompatibleDC(nullptr);
        it = all.find(window);
    }
    Overlay &o = it->second;
    const QSize size = o.target->size().expandedTo(QSize(1, 1));
    if (!o.image || o.image->size() != size) {
        o.image = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        fillTransparent(o);
    }
    return &o;
}

// Notes button presses on the client's top-level window outside the client
// while a pass waits.
class NonClientWatch : public QObject
{
public:
    explicit NonClientWatch(QWidget *client) : m_client(client) {}
    bool pressed = false;

protected:
    // Installed on the application, so it sees the events of other widgets too. It returns false
    // on each path so that the press still reaches its widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (!press && event->type() != QEvent::NonClientAreaMouseButtonPress)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !m_client || w->window() != m_client->window())
            return false;
        // A press reported as non-client always counts; an ordinary one counts only if delivered
        // to a widget that is neither the client nor inside it, such as a menu bar.
        if (!press || (w != m_client && !m_client->isAncestorOf(w)))
            pressed = true;
        return false;
    }

private:
    QPointer<QWidget> m_client;
};

} // namespace

HDC pwGetDC(HWND window)
{
    Overlay *o = overlayOf(window, true);
    return o ? o->dc : nullptr;
}

// Releasing keeps the device context and its drawing; it only asks for a repaint, and only if
// something was drawn since the last request.
void pwReleaseDC(HWND window, HDC)
{
    if (Overlay *o = overlayOf(window, false)) {
        if (pwDCChangeCount(o->dc) != o->changesShown) {
            o->changesShown = pwDCChangeCount(o->dc);
            o->target->update();
        }
    }
}

// Looks the entry up directly instead of through overlayOf, so a call from a paint handler never
// creates or resizes an overlay.
const QImage *pwWindowOverlay(HWND window)
{
    auto &all = overlays();
    const auto it = all.find(window);
    if (it == all.end() || !it->second.target || !it->second.image)
        return nullptr;
    const Overlay &o = it->second;
    if (pwDCChangeCount(o.dc) == o.changesAtClear)
        return nullptr;
    pwDCImage(o.dc); // draws a pending line
    return o.image.get();
}

void pwClearWindowOverlay(HWND window)
{
    auto &all = overlays();
    const auto it = all.find(window);
    if (it != all.end() && it->second.target && it->second.image)
        fillTransparent(it->second);
}

void pwSetCapture(HWND window)
{
    QWidget *w = window ? clientSurface(window) : nullptr;
    if (w && w->isVisible() && QWidget::mouseGrabber() != w)
        w->grabMouse();
}

void pwReleaseCapture()
{
    // Releases whichever widget of the application holds the grab, even one not set through
    // pwSetCapture.
    if (QWidget *w = QWidget::mouseGrabber())
        w->releaseMouse();
}

void pwSetCursor(HWND window, int cursor)
{
    QWidget *w = window ? clientSurface(window) : nullptr;
    if (!w)
        return;
    // Indexed by PWCursor, so both orders must agree: PWCursorSizeNESW is 3 and picks
    // Qt::SizeBDiagCursor.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,    Qt::CrossCursor,  Qt::SizeAllCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeHorCursor};
    const int k = cursor >= PWCursorArrow && cursor <= PWCursorSizeWE ? cursor : PWCursorArrow;
    w->setCursor(shapes[k]);
    w->setProperty("pwCursor", k);
}

int pwCursorShape(HWND window)
{
    QWidget *w = window ? clientSurface(window) : nullptr;
    return w && w->property("pwCursor").isValid() ? w->property("pwCursor").toInt() : PWCursorArrow;
}

bool pwCursorInWindow(HWND window)
{
    if (!window)
        return false;
    const QPoint p = QCursor::pos();
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    // Including both edges accepts one extra pixel: a window at x 200 with width 100 takes 200 to
    // 300.
    return p.x() >= topLeft.x() && p.x() <= topLeft.x() + window->width() && p.y() >= topLeft.y()
        && p.y() <= topLeft.y() + window->height();
}

int pwWaitMessage(HWND client)
{
    for (auto &entry : overlays()) {
        Overlay &o = entry.second;
        if (o.target && pwDCChangeCount(o.dc) != o.changesShown) {
            o.changesShown = pwDCChangeCount(o.dc);
            o.target->update();
        }
    }
    if (!client || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return PWNoEvents;
    NonClientWatch watch(client);
    qApp->installEventFilter(&watch);
    QEventLoop loop;
    // Blocks until an event arrives. A result of 0 says only that no non-client press was seen, so
    // a loop has to check its own end condition after each pass.
    loop.processEvents(QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(&watch);
    return watch.pressed ? PWNonClientPress : 0;
}

void pwScrollWindow(HWND window, bool vertical, int position)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(window);
    if (!area)
        return;
    QScrollBar *bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    // QScrollBar limits the value to its range: position 500 on a range of 0 to 300 gives 300.
    bar->setValue(position);
}
