/*
 * Builds a line point by point or from a binary record, keeps track of the stretches to be
 * stroked, and writes the line as text blocks. addPoint() holds the current run in the open-run
 * members, and it enters the run lists only when an invisible point or finish() ends it. So
 * finish() must follow the last addPoint() before the runs are used. readBinary() fills the same
 * lists directly, after checking the record's counts against the bytes left.
 */
#include "rpolyline.h"

#include "huxerror.h"
#include "rcontourlevel.h"
#include "rlevelpalette.h"
#include "rpointprojection.h"
#include "sysutils.h"

#include <cmath>

void RPolyline::addPoint(const QPointF &p, bool visible)
{
    const int n = m_points.size();
    bool replaceLast = false;
    if (n >= 2) {
        const QPointF &a = m_points[n - 1];
        const QPointF &b = m_points[n - 2];
        // Tested before an open run is closed, so the first invisible point after a run is
        // appended and cannot overwrite the run's last point. Invisible (0,0), (0,5), (0,9) are
        // kept as (0,0), (0,9).
        if (!m_inRun && !visible) {
            replaceLast = (p.x() == a.x() && p.x() == b.x() && std::fabs(p.y() - b.y()) < mergeToleranceY)
                || (p.y() == a.y() && p.y() == b.y() && std::fabs(p.x() - b.x()) < mergeToleranceX);
        } else if (m_inRun && visible) {
            replaceLast = std::fabs(p.y() - b.y()) < runToleranceY && std::fabs(p.x() - b.x()) < runToleranceX;
        }
    }
    // Closing the run clears m_inRun, so the invisible point takes the branch below and stays
    // outside the run.
    if (m_inRun && !visible)
        recordOpenRun();
    if (!m_inRun) {
        if (!visible) {
            if (replaceLast)
                m_points[n - 1] = p;
            else
                m_points.append(p);
            return;
        }
        // n is the index this point is about to get; the length starts at 0 because the append
        // below counts it.
        m_openRunStart = n;
        m_openRunLength = 0;
        m_inRun = true;
    }
    // A replacement leaves the number of points unchanged, so the run length must not grow.
    // Visible (1,1), (2,1), (1,1) end as two points, both (1,1).
    if (replaceLast) {
        m_points[n - 1] = p;
    } else {
        ++m_openRunLength;
        m_points.append(p);
    }
}

void RPolyline::finish()
{
    if (m_inRun)
        recordOpenRun();
}

// A run of one point is left out of the lists, but its point stays in m_points and still shapes
// the filled outline.
void RPolyline::recordOpenRun()
{
    m_inRun = false;
    if (m_openRunLength > 1) {
        m_runStarts.append(m_openRunStart);
        m_runLengths.append(m_openRunLength);
    }
}

void RPolyline::clear()
{
    m_points.clear();
    m_runStarts.clear();
    m_runLengths.clear();
    m_openRunStart = -1;
    m_openRunLength = -1;
    m_inRun = false;
}

void RPolyline::shiftX(double dx)
{
    for (QPointF &p : m_points)
        p.rx() += dx;
}

void RPolyline::project(const RPointProjection *projector)
{
    if (!projector || !projector->projects())
        return;
    for (QPointF &p : m_points)
        projector->project(p.rx(), p.ry());
}

namespace {

// Fixed part of a line record after its point count: four doubles of scale
// and offset, and the run count after the codes.
constexpr int64_t ScaleBytes = 4 * 8;
constexpr int64_t RunCountBytes = 4;

bool readAll(FILE *stream, void *into, size_t itemSize, size_t count)
{
    return std::fread(into, itemSize, count, stream) == count;
}

// Finds the end by seeking there and back, so the caller's read position is kept; -1 when the
// stream cannot tell or seek.
int64_t endOfStream(FILE *stream)
{
    const off_t here = ftello(stream);
    if (here < 0 || fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(stream);
    if (fseeko(stream, here, SEEK_SET) != 0)
        return -1;
    return end;
}

} // namespace

// Old content is cleared first, so a dropped line leaves this object empty. Each count is checked
// against the remaining bytes before memory is sized by it.
int RPolyline::readBinary(FILE *stream, bool swap, std::vector<int32_t> *work, const RPointProjection *projector,
                          int64_t streamEnd)
{
    clear();
    if (!work)
        return 0;
    const int64_t recordStart = ftello(stream);
    int32_t n = 0;
    if (!readAll(stream, &n, sizeof n, 1))
        return HUX::failCode(-1, QStringLiteral("contour line at offset %1: the file ends before its point count")
                                     .arg(recordStart));
    if (swap)
        swapBytes32(&n, 1);
    // Negative counts end here too, so the size calculations below work with n of at least 3.
    if (n < 3)
        return 0;

    if (streamEnd < 0)
        streamEnd = endOfStream(stream);
    const int64_t remaining = streamEnd - ftello(stream);
    // Computed in 64 bits, since 8 * n can exceed an int32. For n = 3 this is 32 + 24 + 4 = 60
    // bytes.
    const int64_t needed = ScaleBytes + 8 * static_cast<int64_t>(n) + RunCountBytes;
    if (streamEnd < 0 || needed > remaining)
        return HUX::failCode(-1, QStringLiteral("contour line at offset %1: %2 points need %3 bytes, %4 remain")
                                     .arg(recordStart).arg(n).arg(needed).arg(remaining));

    double scales[4];
    // One buffer takes all x codes followed by all y codes. clear() keeps a vector's capacity, so
    // a caller passing the same buffer again saves allocations.
    work->resize(2 * static_cast<size_t>(n));
    if (!readAll(stream, scales, sizeof(double), 4) || !readAll(stream, work->data(), sizeof(int32_t), work->size())) {
        work->clear();
        return HUX::failCode(-1, QStringLiteral("contour line at offset %1: the file ends inside its points")
                                     .arg(recordStart));
    }
    if (swap) {
        swapBytes64(scales, 4);
        swapBytes32(work->data(), static_cast<int64_t>(work->size()));
    }
    m_points.reserve(n);
    const int32_t *xCodes = work->data();
    const int32_t *yCodes = xCodes + n;
    for (int k = 0; k < n; ++k) {
        // Code 250 with scale 0.01 and offset 10 gives 12.5.
        double x = xCodes[k] * scales[0] + scales[1];
        double y = yCodes[k] * scales[2] + scales[3];
        if (projector)
            projector->project(x, y);
        m_points.append(QPointF(x, y));
    }
    work->clear();

    int32_t r = 0;
    if (!readAll(stream, &r, sizeof r, 1))
        return HUX::failCode(-1, QStringLiteral("contour line at offset %1: the file ends before its run count")
                                     .arg(recordStart));
    if (swap)
        swapBytes32(&r, 1);
    // Each run takes two int32, so r = 3 needs 24 bytes.
    const int64_t runBytes = 8 * static_cast<int64_t>(r);
    if (r < 0 || runBytes > streamEnd - ftello(stream)) {
        clear();
        return HUX::failCode(-1, QStringLiteral("contour line at offset %1: %2 runs do not fit in the file")
                                     .arg(recordStart).arg(r));
    }
    m_runStarts.reserve(r);
    m_runLengths.reserve(r);
    for (int k = 0; k < r; ++k) {
        int32_t run[2];
        if (!readAll(stream, run, sizeof(int32_t), 2)) {
            clear();
            return HUX::failCode(-1, QStringLiteral("contour line at offset %1: the file ends inside its runs")
                                         .arg(recordStart));
        }
        if (swap)
            swapBytes32(run, 2);
        // The drawing indexes the points by the runs without further checks.
        if (run[0] < 0 || run[1] < 2 || run[1] > n - run[0]) {
            clear();
            return HUX::failCode(-1, QStringLiteral("contour line at offset %1: run %2 (%3, %4) lies outside "
                                                    "its %5 points")
                                         .arg(recordStart).arg(k).arg(run[0]).arg(run[1]).arg(n));
        }
        m_runStarts.append(run[0]);
        m_runLengths.append(run[1]);
    }
    return n;
}

namespace {

// The colour is cut to an int, and -2 is replaced by the palette's index for the level value, also
// cut. Without a palette -2 is written as it is.
int blockColor(double color, double value, const RLevelPalette *palette)
{
    int c = static_cast<int>(color);
    if (c == -2 && palette)
        c = static_cast<int>(palette->valueToIndex(value));
    return c;
}

void writePoints(FILE *stream, const QPointF *p, int n, const RPointProjection *inverse)
{
    for (int k = 0; k < n; ++k) {
        // Works on copies, so the stored points keep their projected coordinates. %g writes six
        // significant digits: 1234567 becomes 1.23457e+06.
        double x = p[k].x();
        double y = p[k].y();
        if (inverse)
            inverse->unproject(x, y);
        std::fprintf(stream, "%g %g\n", x, y);
    }
}

} // namespace

// Writes every point regardless of the runs, with line width 0; the level's own width is used only
// by writePolylineText().
void RPolyline::writePolygonText(FILE *stream, const RContourLevel &level, const RPointProjection *inverse,
                                 const RLevelPalette *palette) const
{
    const int n = m_points.size();
    std::fprintf(stream,
                 ":POLYGON\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=%d\nLineType=%d\n"
                 "LineWidth=0\nFillColor=%d\nSymbolTypeAtStart=-1\nSymbolSizeAtStart=1\nSymbolTypeAtEnd=-1\n"
                 "SymbolSizeAtEnd=1\nnPts=%d\nnStrokePts=%d\n",
                 blockColor(level.lineColor, level.value, palette), level.lineStyle,
                 blockColor(level.fillColor, level.value, palette), n, n);
    writePoints(stream, m_points.constData(), n, inverse);
}

void RPolyline::writePolylineText(FILE *stream, const RContourLevel &level, const RPointProjection *inverse,
                                  const RLevelPalette *palette) const
{
    const int color = blockColor(level.lineColor, level.value, palette);
    for (int k = 0; k < m_runStarts.size(); ++k) {
        const int n = m_runLengths[k];
        std::fprintf(stream,
                     ":POLYLINE\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=%d\nLineType=%d\n"
                     "LineWidth=%d\nFillColor=-1\nSymbolTypeAtStart=-1\nSymbolSizeAtStart=1\nSymbolTypeAtEnd=-1\n"
                     "SymbolSizeAtEnd=1\nnPts=%d\nnStrokePts=%d\n",
                     color, level.lineStyle, level.lineWidth, n, n);
        // The pointer offset is not checked here; it relies on each recorded run lying within
        // m_points.
        writePoints(stream, m_points.constData() + m_runStarts[k], n, inverse);
    }
}

QPointF *RPolyline::runStartPoint(int k)
{
    if (k < 0 || k >= m_runStarts.size())
        return nullptr;
    // Points into m_points, so use it before points are added or the line is cleared or copied.
    return &m_points[m_runStarts[k]];
}
