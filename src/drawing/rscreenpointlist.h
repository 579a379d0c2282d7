#ifndef RSCREENPOINTLIST_H
#define RSCREENPOINTLIST_H

#include <QVector>

// Where a window drew its points, in device pixels, so that a click can be
// answered without projecting anything again. Both vectors always have the
// same length; the code that fills them clamps positions to -10000..10000
// and marks a point that is not on the screen with OffScreen.
class RScreenPointList
{
public:
    static constexpr qint16 OffScreen = -32768;

    explicit RScreenPointList(int n = 0);
    virtual ~RScreenPointList() = default;

    // The point nearest to (px, py) by squared distance, searched from the
    // last point backwards so that among equally near points the one drawn
    // last (on top) wins; points 5000 or more pixels away in x or y are
    // never taken. -1 when no point qualifies.
    int nearest(int px, int py) const;

    QVector<qint16> x;
    QVector<qint16> y;
};

#endif
