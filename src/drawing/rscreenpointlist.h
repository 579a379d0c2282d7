#ifndef RSCREENPOINTLIST_H
#define RSCREENPOINTLIST_H

#include <QVector>

// Where a window drew its points, in device pixels, so that a click can be
// answered without projecting anything again. Both vectors always have the
// same length; the code that fills them clamps positions to -10000..10000
// (devicePosition) and marks a point that is not on the screen with
// OffScreen, which no search ever finds.
class RScreenPointList
{
public:
    static constexpr qint16 OffScreen = -32768;
    // Stored positions lie within -Limit..Limit.
    static constexpr int Limit = 10000;

    explicit RScreenPointList(int n = 0);
    virtual ~RScreenPointList() = default;

    // A device coordinate as it is kept: truncated toward zero and clamped
    // to -Limit..Limit; OffScreen for a value that is not a number.
    static qint16 devicePosition(double v);

    // The point nearest to (px, py) by squared distance, searched from the
    // last point backwards so that among equally near points the one drawn
    // last (on top) wins; points 5000 or more pixels away in x or y are
    // never taken. -1 when no point qualifies.
    int nearest(int px, int py) const;
    // The indices, ascending, of every point whose stored position equals
    // that of the nearest point (itself included); empty when there is none.
    void pointsAtNearest(QVector<int> *out, int px, int py) const;

    QVector<qint16> x;
    QVector<qint16> y;
};

#endif
