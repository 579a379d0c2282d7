#ifndef RCONTOURTRACER_H
#define RCONTOURTRACER_H

#include "rcontourlevel.h"
#include "rpolyline.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class RLevelPalette;
class RPointProjection;

// Turns one level of a gridded field into closed polylines. The grid is
// treated as surrounded by a frame of virtual nodes below every level, so
// every line is a ring around the nodes above the level, highest values on
// its left (rings around a maximum run counter-clockwise); rings that reach
// the border close half a node spacing outside it. The stretches along that
// frame or next to a missing node (-1e10, and NaN, which counts as missing)
// are invisible; the visible runs are the contour line proper.
//
// The same class reads the contour line files of map tiles:
//   offset 0  int16  not interpreted
//   offset 2  int16  order word, read unswapped; above 100 every later number
//                    is stored in the other byte order
//   offset 4  double level value
//   offset 12 int32  number of line records, then the records (RPolyline::readBinary)
// Numbers are little-endian unless the order word says otherwise.
class RContourTracer
{
public:
    // The crossing records keep 16-bit node indices.
    static constexpr int MaxNodes = 32767;

    // Traces at once. The grid holds nx x ny values in rows (row j holds nodes
    // (0, j) ... (nx-1, j)); it is not owned, and nodes equal to the level are
    // moved off it in place. x and y hold the node coordinates.
    RContourTracer(const double *x, int nx, const double *y, int ny, double *grid, const RContourLevel &level);
    // Without a grid: for reading contour line files.
    RContourTracer(double value, double lineColor, int32_t lineWidth, int32_t lineStyle, int32_t labelCount,
                   double labelColor, double fontSize);
    ~RContourTracer();

    RContourTracer(const RContourTracer &) = delete;
    RContourTracer &operator=(const RContourTracer &) = delete;

    // Traces all lines of the level from scratch; without a grid (or with one
    // the crossing records cannot index) it only clears the lines.
    void trace();
    void clearLines();
    void shiftX(double dx);
    void project(const RPointProjection *projector);

    bool readFile(const QString &path, const RPointProjection *projector);
    // Replaces the lines by those of the stream and takes the level value
    // from it; true when the file's line count is positive and every record
    // could be read. A damaged or truncated file gives false, the detail
    // recorded, and keeps the complete lines before the damage.
    bool readStream(FILE *stream, const RPointProjection *projector);

    void writePolygons(FILE *stream, const RPointProjection *projector, const RLevelPalette *palette) const;
    void writeLines(FILE *stream, const RPointProjection *projector, const RLevelPalette *palette) const;

    const RContourLevel &level() const { return m_level; }
    // A file tracer draws every file it reads with the same style.
    void setLevel(const RContourLevel &level) { m_level = level; }
    const std::vector<std::unique_ptr<RPolyline>> &lines() const { return m_lines; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    const RPolyline *line(int k) const { return m_lines[static_cast<size_t>(k)].get(); }

private:
    // One crossing of the level: column i and row j of an edge (-1 and the
    // last index stand for the frame), kind 1 along x from (i, j) to
    // (i+1, j), kind 2 along y from (i, j) to (i, j+1).
    struct Crossing {
        int16_t i;
        int16_t j;
        uint8_t kind;
    };
    class CrossingList;

    void findCrossings(CrossingList &list);
    bool nextCrossing(const CrossingList &list, const Crossing &current, Crossing &next) const;
    void addCrossingPoint(const Crossing &c);
    void traceLines(CrossingList &list);
    // The node value as the tracing sees it: NaN counts as missing.
    double node(int i, int j) const;

    RContourLevel m_level;
    std::vector<std::unique_ptr<RPolyline>> m_lines;
    double *m_grid = nullptr;
    int32_t m_nx = 0;
    int32_t m_ny = 0;
    const double *m_x = nullptr;
    const double *m_y = nullptr;
    std::vector<int32_t> m_scratch;
};

#endif
