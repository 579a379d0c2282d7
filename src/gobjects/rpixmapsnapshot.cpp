#include "rpixmapsnapshot.h"

#include <QPainter>

RPixmapSnapshot::RPixmapSnapshot(const QPixmap &source, const QRect &rect)
{
    const QRect r = rect.intersected(source.rect());
    if (r.isEmpty()) {
        m_x = rect.x();
        m_y = rect.y();
        return;
    }
    m_pixmap = source.copy(r);
    m_x = r.x();
    m_y = r.y();
}

RPixmapSnapshot::RPixmapSnapshot(const QPixmap &source, int x, int y, int width, int height)
    : RPixmapSnapshot(source, QRect(x, y, width, height))
{
}

void RPixmapSnapshot::restore(QPainter *painter) const
{
    if (painter && !m_pixmap.isNull())
        painter->drawPixmap(m_x, m_y, m_pixmap);
}
