#ifndef RRUBBERBAND_H
#define RRUBBERBAND_H

#include "rpixmapsnapshot.h"

#include <QColor>
#include <QList>
#include <QPolygon>
#include <QRegion>

class QPainter;
class QPixmap;

// Temporary outlines drawn straight into the canvas back buffer: the
// rectangle of a zoomer with its handles, the polyline of a point getter.
// Before each outline the band copies the pixels it is about to cover and
// paints them back before the next outline and when it is deleted, so the
// buffer never has to be composed anew while the user drags.
class RRubberBand
{
public:
    RRubberBand(QPixmap *pixmap, QPainter *painter);
    // Leaves the buffer as it was before the first outline.
    ~RRubberBand();
    RRubberBand(const RRubberBand &) = delete;
    RRubberBand &operator=(const RRubberBand &) = delete;

    // Which handles drawRect puts on the outline.
    enum Handles {
        NoHandles = 0,
        HorizontalEdgeHandles = 1, // centres of the top and bottom edges
        VerticalEdgeHandles = 2,   // middles of the left and right edges
        AllHandles = 3             // both, and the four corners
    };
    // The only polyline style: a small circle at every point but the
    // trailing one.
    enum { PointCircles = 5 };

    // Paints the saved pieces back and forgets them.
    void restore();
    void drawRect(int x1, int y1, int x2, int y2, int handles, QColor colour, int lineWidth);
    // With the painter's pen and brush; a polygon is filled by the
    // odd-even rule.
    void drawPolyline(QPolygon points, bool fill, int style);

    const QRegion &savedRegion() const { return m_savedRegion; }
    const QList<RPixmapSnapshot> &savedPieces() const { return m_savedPieces; }

private:
    void save(const QRect &rect);

    QPixmap *m_pixmap;
    QPainter *m_painter;
    QList<RPixmapSnapshot> m_savedPieces;
    QRegion m_savedRegion;
};

#endif
