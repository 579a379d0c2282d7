#ifndef RPOLYLINE_H
#define RPOLYLINE_H

#include <QPointF>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <vector>

class RContourLevel;
class RLevelPalette;
class RPointProjection;

// A closed or open sequence of points that is filled as a whole, with the
// list of its visible runs: the stretches of consecutive points that are
// stroked. A contour ring that touches the grid frame or a missing node, or
// a map line closed along the map border, is filled whole but stroked only
// along its runs.
//
// Invariants: every recorded run has at least 2 points and lies within the
// points; runs are recorded in the order in which they end.
class RPolyline
{
public:
    // Invisible points that continue a vertical or horizontal stretch replace
    // the last point when the stretch is shorter than this; the limit is so
    // large that only the exact equality of the coordinates counts.
    static constexpr double mergeToleranceX = 1e10;
    static constexpr double mergeToleranceY = 1e10;
    // A visible point that returns to the point before the last replaces the
    // last one instead of drawing a spike.
    static constexpr double runToleranceX = 2.3e-16;
    static constexpr double runToleranceY = 2.3e-16;

    RPolyline() = default;
    RPolyline(const RPolyline &other) = default;
    RPolyline &operator=(const RPolyline &other) = default;

    void addPoint(const QPointF &p, bool visible);
    // Ends the run being built; it is recorded when it has more than one point.
    void finish();

    void shiftX(double dx);
    // Replaces every point by its forward projection when the projection
    // projects at all.
    void project(const RPointProjection *projector);

    // Reads one line record of a contour line file:
    //   int32 n; when n < 3 the record ends here and the line is dropped
    //   4 doubles: x scale, x offset, y scale, y offset
    //   n int32 x codes, n int32 y codes
    //   int32 r, then r int32 pairs (first point index, point count)
    // Point k is (x code * x scale + x offset, y code * y scale + y offset),
    // forward-projected when a projector is given. Returns the point count;
    // 0 when the line was dropped or there is no work buffer; -1, with the
    // detail recorded, when the record is damaged: its counts do not fit in
    // the streamEnd - position bytes that remain of the file (streamEnd -1:
    // found from the stream), the file ends inside it, or a run lies
    // outside the points. The caller cannot read past a damaged record.
    int readBinary(FILE *stream, bool swap, std::vector<int32_t> *work, const RPointProjection *projector,
                   int64_t streamEnd = -1);

    // The whole line as one ":POLYGON" graphics-object block.
    void writePolygonText(FILE *stream, const RContourLevel &level, const RPointProjection *inverse,
                          const RLevelPalette *palette) const;
    // Each visible run as one ":POLYLINE" block.
    void writePolylineText(FILE *stream, const RContourLevel &level, const RPointProjection *inverse,
                           const RLevelPalette *palette) const;

    // The first point of visible run k; null when there is no run k.
    QPointF *runStartPoint(int k);

    const QVector<QPointF> &points() const { return m_points; }
    const QVector<int> &runStarts() const { return m_runStarts; }
    const QVector<int> &runLengths() const { return m_runLengths; }
    int runCount() const { return m_runStarts.size(); }

private:
    void recordOpenRun();
    void clear();

    QVector<QPointF> m_points;
    QVector<int> m_runStarts;
    QVector<int> m_runLengths;
    int m_openRunStart = -1;
    int m_openRunLength = -1;
    bool m_inRun = false;
};

#endif
