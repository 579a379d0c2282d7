#include "rpixmapsnapshot.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

RPixmapSnapshot::RPixmapSnapshot(const QPixmap &source, const QRect &rect)
    : RPixmapSnapshot(source, rect.x(), rect.y(), rect.width(), rect.height())
{
}

RPixmapSnapshot::RPixmapSnapshot(const QPixmap &source, int x, int y, int width, int height)
{
    // A width or height below 1 counts back from (x, y), so a rectangle
    // dragged up or to the left copies the same pixels as its mirror.
    // The sums are formed in 64 bits: corners near the int limits must not
    // wrap around.
    const auto clamp = [](int64_t v, int limit) {
        return int(std::clamp<int64_t>(v, 0, limit));
    };
    const int64_t x2 = int64_t(x) + width, y2 = int64_t(y) + height;
    const int left = clamp(width < 1 ? x2 : x, source.width());
    const int right = clamp(width < 1 ? x : x2, source.width());
    const int top = clamp(height < 1 ? y2 : y, source.height());
    const int bottom = clamp(height < 1 ? y : y2, source.height());
    if (right - left <= 0 || bottom - top < 1)
        return;
    m_pixmap = source.copy(left, top, right - left, bottom - top);
    m_x = left;
    m_y = top;
}

void RPixmapSnapshot::restore(QPainter *painter) const
{
    if (painter && !m_pixmap.isNull())
        painter->drawPixmap(m_x, m_y, m_pixmap);
}
