#ifndef RPIXMAPSNAPSHOT_H
#define RPIXMAPSNAPSHOT_H

#include <QPixmap>
#include <QRect>

class QPainter;

// A piece of a pixmap and where it came from: copied by a rectangle that is
// clipped to the source, painted back at the same place. A negative width or
// height counts from the other corner, so (x, y, -w, h) copies (x - w, y, w,
// h). A rectangle wholly outside the source gives a null piece, which
// restore() skips.
class RPixmapSnapshot
{
public:
    RPixmapSnapshot() = default;
    RPixmapSnapshot(const QPixmap &source, const QRect &rect);
    RPixmapSnapshot(const QPixmap &source, int x, int y, int width, int height);

    const QPixmap &pixmap() const { return m_pixmap; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    QRect rect() const { return QRect(m_x, m_y, m_pixmap.width(), m_pixmap.height()); }
    bool isNull() const { return m_pixmap.isNull(); }

    void restore(QPainter *painter) const;

private:
    QPixmap m_pixmap;
    int m_x = 0;
    int m_y = 0;
};

#endif
