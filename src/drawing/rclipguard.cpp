#include "rclipguard.h"

#include "rwindow.h"

#include <QPainter>
#include <QPainterPath>

RClipGuard::RClipGuard(RWindow *window, QPainter *painter, bool clipToFrame,
                       const QPolygonF *extraClip)
    : m_window(window), m_painter(painter), m_extraClip(extraClip)
{
    if (!m_window)
        return;
    m_wasClipped = m_window->clippedToFrame;
    if (!clipToFrame) {
        m_window->resetPainterClip(m_painter);
        return;
    }
    m_window->setPainterClip(m_painter, -1, -1);
    if (m_painter && m_extraClip) {
        QPainterPath path;
        path.addPolygon(m_window->toDevice.map(*m_extraClip));
        path.closeSubpath();
        m_painter->setClipPath(path, Qt::IntersectClip);
    }
}

RClipGuard::~RClipGuard()
{
    if (!m_window)
        return;
    if (m_wasClipped)
        m_window->setPainterClip(m_painter, -1, -1);
    else
        m_window->resetPainterClip(m_painter);
}
