#include "rantialiasingguard.h"

#include <QPainter>

RAntialiasingGuard::RAntialiasingGuard(QPainter *painter, bool on)
{
    arm(painter, on);
}

RAntialiasingGuard::~RAntialiasingGuard()
{
    if (m_painter && m_changed)
        m_painter->setRenderHint(QPainter::Antialiasing, m_wasOn);
}

void RAntialiasingGuard::arm(QPainter *painter, bool on)
{
    // A second arming would record the state the guard itself set and so
    // lose the one to restore.
    if (!painter || m_painter)
        return;
    m_painter = painter;
    m_wasOn = painter->testRenderHint(QPainter::Antialiasing);
    if (m_wasOn != on) {
        painter->setRenderHint(QPainter::Antialiasing, on);
        m_changed = true;
    }
}
