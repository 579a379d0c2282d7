#ifndef CANVASEVENTS_H
#define CANVASEVENTS_H

// Mouse and wheel events for the canvas and tool tests. QTest moves the
// mouse through the cursor, which the offscreen platform does not turn
// into events, and never sends a move with a button held; these helpers
// deliver the events straight to the widget through the application, so
// that event filters see them as they would see the user's.

#include <QApplication>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QWidget>

namespace canvastest {

inline bool sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  modifiers);
    return QApplication::sendEvent(w, &e);
}

inline bool move(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
}

inline bool press(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return sendMouse(w, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

inline bool release(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

inline void click(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(w, pos, button, modifiers);
    release(w, pos, button, modifiers);
}

// The events of a double click as the application delivers them: press,
// release, double click, release.
inline void doubleClick(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    press(w, pos, button);
    release(w, pos, button);
    sendMouse(w, QEvent::MouseButtonDblClick, pos, button, button);
    release(w, pos, button);
}

// A wheel turn of delta eighths of a degree, marked as coming from the
// window system; true when the widget took it. (A widget that ignores a
// wheel event from the window system leaves it to its parents, the scroll
// area; an event sent here stops at the widget.)
inline bool wheel(QWidget *w, QPoint pos, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Runs the deletions that tools schedule when they finish.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace canvastest

#endif
