#include "rrubberband.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>

RRubberBand::RRubberBand(QPixmap *pixmap, QPainter *painter)
    : m_pixmap(pixmap), m_painter(painter)
{
}

RRubberBand::~RRubberBand()
{
    restore();
}

void RRubberBand::restore()
{
    for (const RPixmapSnapshot &piece : m_savedPieces)
        piece.restore(m_painter);
    m_savedPieces.clear();
    m_savedRegion = QRegion();
}

void RRubberBand::save(const QRect &rect)
{
    if (!m_pixmap)
        return;
    m_savedRegion += rect;
    m_savedPieces.append(RPixmapSnapshot(*m_pixmap, rect));
}

void RRubberBand::drawRect(int x1, int y1, int x2, int y2, int handles, QColor colour,
                           int lineWidth)
{
    restore();
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // h is the handle radius; the strips are wide enough for line and
    // handles on either side of an edge.
    const int h = std::max(4, 4 * lineWidth) / 2;
    const int m = h + 2;
    const int t = 2 * m + 1;
    save(QRect(left - m, top - m, right - left + t, t));
    save(QRect(left - m, bottom - m, right - left + t, t));
    save(QRect(left - m, top - m, t, bottom - top + t));
    save(QRect(right - m, top - m, t, bottom - top + t));
    if (!m_painter)
        return;

    m_painter->save();
    m_painter->setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawLine(left, top, left, bottom);
    m_painter->drawLine(right, top, right, bottom);
    m_painter->drawLine(left, top, right, top);
    m_painter->drawLine(left, bottom, right, bottom);

    QList<QPoint> centres;
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    if (handles == HorizontalEdgeHandles || handles == AllHandles)
        centres << QPoint(midX, top) << QPoint(midX, bottom);
    if (handles == VerticalEdgeHandles || handles == AllHandles)
        centres << QPoint(left, midY) << QPoint(right, midY);
    if (handles == AllHandles)
        centres << QPoint(left, top) << QPoint(right, top) << QPoint(left, bottom)
                << QPoint(right, bottom);
    if (!centres.isEmpty()) {
        m_painter->setPen(QPen(QBrush(Qt::gray), std::max(1, lineWidth - 1), Qt::SolidLine,
                               Qt::SquareCap, Qt::BevelJoin));
        m_painter->setBrush(QBrush(Qt::white));
        for (const QPoint &c : centres)
            m_painter->drawEllipse(c, h, h);
    }
    m_painter->restore();
}

void RRubberBand::drawPolyline(QPolygon points, bool fill, int style)
{
    restore();
    if (points.isEmpty())
        return;
    if (points.size() >= 2)
        save(points.boundingRect().adjusted(-4, -4, 4, 4));
    if (!m_painter)
        return;
    if (fill && points.size() >= 3)
        m_painter->drawPolygon(points, Qt::OddEvenFill);
    if (points.size() >= 2)
        m_painter->drawPolyline(points);
    if (style == PointCircles)
        for (int i = 0; i + 1 < points.size(); ++i)
            m_painter->drawEllipse(points[i], 2, 2);
}
