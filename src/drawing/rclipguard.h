#ifndef RCLIPGUARD_H
#define RCLIPGUARD_H

class QPainter;
class QPolygonF;
class RWindow;

// Sets a window's clipping on a painter for the length of one drawing
// routine and puts the earlier clipping back when it goes out of scope.
// With clipToFrame the painter is clipped to the window frame (the map
// outline on projected maps), narrowed further by an optional polygon in
// axis units; without it the frame clip is removed so that the routine may
// draw anywhere on the device. The window's clippedToFrame flag follows, so
// PostScript groups written inside the scope clip the same way. A guard
// without a painter still switches the flag.
class RClipGuard
{
public:
    RClipGuard(RWindow *window, QPainter *painter, bool clipToFrame,
               const QPolygonF *extraClip = nullptr);
    ~RClipGuard();
    RClipGuard(const RClipGuard &) = delete;
    RClipGuard &operator=(const RClipGuard &) = delete;

private:
    RWindow *m_window;
    QPainter *m_painter;
    const QPolygonF *m_extraClip;
    bool m_wasClipped = false;
};

#endif
