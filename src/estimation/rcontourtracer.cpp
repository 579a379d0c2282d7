/*
 * Finds the contour lines of one level on a rectangular grid, or reads them from a binary stream,
 * and writes them out as text. Tracing runs in two steps that share a CrossingList: findCrossings
 * marks the grid edges the level passes through, and traceLines links the marks into lines, using
 * each crossing up. The area around the grid counts as lying below the level, so lines that reach
 * the border continue along it as invisible points. Both sources fill m_lines, which shiftX,
 * project and the writers then work on.
 */
#include "rcontourtracer.h"

#include "huxerror.h"
#include "recordview.h"
#include "sysutils.h"

#include <QFile>

#include <cmath>
#include <new>

namespace {

// Stands in for NaN nodes, so missing areas lie below any level greater than this, and
// addCrossingPoint can recognise them by equality.
constexpr double MissingValue = -1e10;
// The single-precision value nearest 1e-10: what a node exactly at level 0
// is lowered by.
constexpr double ZeroLevelNudge = 1.000000082740371e-10;
// Moves a value towards zero: a node at level 5 becomes 4.9999999995 and lies below it, one at -5
// becomes -4.9999999995 and lies above.
constexpr double LevelNudgeFactor = 0.9999999999;

constexpr size_t HeaderBytes = 16;
namespace Header {
// Byte offsets: the 8-byte level value at 4 ends where the 4-byte count at 12 begins, and that
// ends at HeaderBytes.
constexpr int64_t OrderWord = 2;
constexpr int64_t LevelValue = 4;
constexpr int64_t LineCount = 12;
} // namespace Header
// An order word above this was written in the other byte order.
constexpr int16_t SwappedOrderWord = 100;

enum State : uint8_t { Absent = 0, Present = 1, Used = 2 };

} // namespace

// Every possible crossing (i, j, kind) has one state byte, laid out in the
// order in which the crossings are listed: rows j = -1 ... ny-1, in each row
// columns i = -1 ... nx-1, kind 1 before kind 2. The first unused crossing in
// list order, and the first such on the frame, are then found by cursors
// that only move forward, and used crossings need no removal pass.
class RContourTracer::CrossingList
{
public:
    // The extra row and column hold the crossings at index -1; a 3 x 2 grid takes 4 * 3 * 2 = 24
    // bytes.
    CrossingList(int nx, int ny)
        : m_nx(nx), m_ny(ny), m_state(static_cast<size_t>(nx + 1) * static_cast<size_t>(ny + 1) * 2, Absent)
    {
    }

    // Kind 1 is the edge from node (i, j) to (i+1, j), kind 2 the edge to (i, j+1). The range
    // check lets nextCrossing ask about neighbours outside the grid; without it, column nx would
    // land on column -1 of the next row.
    uint8_t state(int i, int j, int kind) const
    {
        if (kind == 1 ? (i < -1 || i > m_nx - 1 || j < 0 || j > m_ny - 1)
                      : (i < 0 || i > m_nx - 1 || j < -1 || j > m_ny - 1))
            return Absent;
        return m_state[index(i, j, kind)];
    }
    // Neither setter checks its range, so the crossing must be a valid one.
    void set(const Crossing &c, State s) { m_state[index(c.i, c.j, c.kind)] = s; }
    void setPresent(int i, int j, int kind) { m_state[index(i, j, kind)] = Present; }

    bool onFrame(const Crossing &c) const
    {
        return c.kind == 1 ? (c.i == -1 || c.i == m_nx - 1) : (c.j == -1 || c.j == m_ny - 1);
    }

    // The first unused crossing from the cursor on (on the frame only, when
    // asked); false when none is left.
    bool firstUnused(size_t &cursor, bool frameOnly, Crossing &c) const
    {
        // The cursor stays on the crossing returned, so the caller must mark that one Used to get
        // further. A frame-only search passes over unused inner crossings for good, hence a
        // separate cursor for each kind of search.
        for (; cursor < m_state.size(); ++cursor) {
            if (m_state[cursor] != Present)
                continue;
            c = at(cursor);
            if (!frameOnly || onFrame(c))
                return true;
        }
        return false;
    }

private:
    size_t index(int i, int j, int kind) const
    {
        // With nx = 3, crossing (-1, 0, 1) gets (1 * 4 + 0) * 2 + 0 = 8, and at(8) turns it back:
        // cell 4, row 1, so i = -1, j = 0, kind 1.
        return (static_cast<size_t>(j + 1) * static_cast<size_t>(m_nx + 1) + static_cast<size_t>(i + 1)) * 2
            + static_cast<size_t>(kind - 1);
    }
    Crossing at(size_t index) const
    {
        const size_t cell = index / 2;
        const size_t row = cell / static_cast<size_t>(m_nx + 1);
        // The narrowing is lossless only while MaxNodes stays within the int16_t range.
        return Crossing{static_cast<int16_t>(static_cast<int>(cell - row * static_cast<size_t>(m_nx + 1)) - 1),
                        static_cast<int16_t>(static_cast<int>(row) - 1), static_cast<uint8_t>(index % 2 + 1)};
    }

    int m_nx;
    int m_ny;
    std::vector<uint8_t> m_state;
};

// Keeps the pointers without copying the arrays and traces at once. Nodes lying exactly on the
// level are changed in the caller's grid.
RContourTracer::RContourTracer(const double *x, int nx, const double *y, int ny, double *grid,
                               const RContourLevel &level)
    : m_level(level), m_grid(grid), m_nx(nx), m_ny(ny), m_x(x), m_y(y)
{
    trace();
}

// Sets up the level without tracing; lines can then come from readFile or readStream. Width comes
// before style here, the reverse of the RContourLevel constructor.
RContourTracer::RContourTracer(double value, double lineColor, int32_t lineWidth, int32_t lineStyle,
                               int32_t labelCount, double labelColor, double fontSize)
    : m_level(value, lineColor, lineStyle, lineWidth, labelCount, labelColor, fontSize, RContourLevel::NoColor)
{
}

RContourTracer::~RContourTracer() = default;

void RContourTracer::clearLines()
{
    m_lines.clear();
}

void RContourTracer::shiftX(double dx)
{
    for (auto &line : m_lines)
        line->shiftX(dx);
}

void RContourTracer::project(const RPointProjection *projector)
{
    for (auto &line : m_lines)
        line->project(projector);
}

double RContourTracer::node(int i, int j) const
{
    // Rows of nx values follow each other: with nx = 3, node (1, 2) is element 7.
    const double v = m_grid[static_cast<size_t>(j) * static_cast<size_t>(m_nx) + static_cast<size_t>(i)];
    return std::isnan(v) ? MissingValue : v;
}

void RContourTracer::trace()
{
    clearLines();
    // Two nodes per direction are the minimum, because addCrossingPoint takes the outermost grid
    // spacing from them.
    if (!m_grid || !m_x || !m_y || m_nx < 2 || m_ny < 2 || m_nx > MaxNodes || m_ny > MaxNodes)
        return;
    try {
        CrossingList list(m_nx, m_ny);
        findCrossings(list);
        traceLines(list);
    } catch (const std::bad_alloc &) {
        // Drops the lines already traced, so a failure leaves an empty result rather than a
        // partial one.
        clearLines();
        HUX::fail(HUX::OutOfMemory, QStringLiteral("contour level %1: no memory for the crossings of a %2 x %3 grid")
                                        .arg(m_level.value).arg(m_nx).arg(m_ny));
    }
}

void RContourTracer::findCrossings(CrossingList &list)
{
    const double level = m_level.value;
    const size_t count = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
    for (size_t k = 0; k < count; ++k) {
        double &g = m_grid[k];
        if (g != level)
            continue;
        // Scaling would leave 0 unchanged, so level 0 needs a fixed step.
        if (level == 0.0) {
            g -= ZeroLevelNudge;
        } else {
            const double moved = g * LevelNudgeFactor;
            // Near the smallest magnitudes the factor is lost in rounding.
            g = moved != g ? moved : std::nextafter(g, 0.0);
        }
    }

    // With no node on the level, whether a node lies above it is all that
    // decides a crossing; a product of differences could underflow to 0.
    auto above = [&](int i, int j) { return node(i, j) > level; };
    // Indices -1, nx-1 and ny-1 also stand for edges leading out of the grid. Since the outside
    // counts as below, such an edge is crossed exactly when its border node is above the level.
    for (int j = -1; j < m_ny; ++j) {
        for (int i = -1; i < m_nx; ++i) {
            if (j >= 0) {
                const bool cross = i == -1 ? above(0, j)
                    : i == m_nx - 1        ? above(i, j)
                                           : above(i, j) != above(i + 1, j);
                if (cross)
                    list.setPresent(i, j, 1);
            }
            if (i >= 0) {
                const bool cross = j == -1 ? above(i, 0)
                    : j == m_ny - 1        ? above(i, j)
                                           : above(i, j) != above(i, j + 1);
                if (cross)
                    list.setPresent(i, j, 2);
            }
        }
    }
}

void RContourTracer::traceLines(CrossingList &list)
{
    size_t frameCursor = 0;
    size_t anyCursor = 0;
    for (;;) {
        Crossing start;
        // Frame crossings are used up first. Frame points are invisible, so a line that touches
        // the border starts there and its visible stretches are not cut at the starting point.
        if (!list.firstUnused(frameCursor, true, start) && !list.firstUnused(anyCursor, false, start))
            return;
        m_lines.push_back(std::make_unique<RPolyline>());
        addCrossingPoint(start);
        list.set(start, Used);
        Crossing current = start;
        Crossing next;
        while (nextCrossing(list, current, next)) {
            addCrossingPoint(next);
            list.set(next, Used);
            current = next;
        }
        // The start was Used during the walk. Opening it once more lets the last crossing reach
        // it, which adds its point a second time and closes the ring.
        list.set(start, Present);
        if (nextCrossing(list, current, next)) {
            addCrossingPoint(next);
            list.set(next, Used);
        }
        // Needed when the line did not close: a start left Present would be found again by the
        // next search.
        list.set(start, Used);
        m_lines.back()->finish();
    }
}

bool RContourTracer::nextCrossing(const CrossingList &list, const Crossing &c, Crossing &next) const
{
    struct Candidate {
        int di, dj, kind;
    };
    // The cell on the forward side of the crossing, its edges on the
    // traveller's left, ahead and right, so the higher values stay on the left.
    static constexpr Candidate down[3] = {{1, -1, 2}, {0, -1, 1}, {0, -1, 2}};
    // Going up from (2, 3, 1), these give the edges (2, 3, 2), (2, 4, 1) and (3, 3, 2).
    static constexpr Candidate up[3] = {{0, 0, 2}, {0, 1, 1}, {1, 0, 2}};
    static constexpr Candidate left[3] = {{-1, 0, 1}, {-1, 0, 2}, {-1, 1, 1}};
    static constexpr Candidate right[3] = {{0, 1, 1}, {1, 0, 2}, {0, 0, 1}};

    const Candidate *candidates = nullptr;
    const double level = m_level.value;
    if (c.kind == 1) {
        if (c.i == -1)
            candidates = down;
        else if (c.i == m_nx - 1)
            candidates = up;
        else
            candidates = node(c.i + 1, c.j) > level ? down : up;
    } else if (c.kind == 2) {
        if (c.j == -1)
            candidates = right;
        else if (c.j == m_ny - 1)
            candidates = left;
        else
            candidates = node(c.i, c.j + 1) > level ? right : left;
    } else {
        return false;
    }
    // The first unused edge wins. In a cell crossed on all four edges the left turn is tried
    // first, which keeps the two high corners apart.
    for (int k = 0; k < 3; ++k) {
        const int i = c.i + candidates[k].di;
        const int j = c.j + candidates[k].dj;
        if (list.state(i, j, candidates[k].kind) == Present) {
            next = Crossing{static_cast<int16_t>(i), static_cast<int16_t>(j),
                            static_cast<uint8_t>(candidates[k].kind)};
            return true;
        }
    }
    return false;
}

void RContourTracer::addCrossingPoint(const Crossing &c)
{
    const double level = m_level.value;
    // Where the level lies between two node values; a NaN from infinite
    // values falls to the middle so that no point leaves its edge.
    auto fraction = [level](double a, double b) {
        // Level 5 between nodes 4 and 8 gives 0.25, so with coordinates 10 and 20 the point lies
        // at 12.5.
        const double t = (level - a) / (b - a);
        return t >= 0.0 && t <= 1.0 ? t : (t > 1.0 ? 1.0 : (t < 0.0 ? 0.0 : 0.5));
    };
    auto missing = [](double v) { return v == MissingValue; };
    double x;
    double y;
    bool visible = false;
    if (c.kind == 1) {
        y = m_y[c.j];
        if (c.i == -1) {
            // Frame points lie half a spacing outside the grid: coordinates 10 and 12 give 9. They
            // stay invisible.
            x = m_x[0] - (m_x[1] - m_x[0]) / 2;
        } else if (c.i == m_nx - 1) {
            x = m_x[m_nx - 1] + (m_x[m_nx - 1] - m_x[m_nx - 2]) / 2;
        } else {
            const double a = node(c.i, c.j);
            const double b = node(c.i + 1, c.j);
            x = m_x[c.i] + fraction(a, b) * (m_x[c.i + 1] - m_x[c.i]);
            // Next to a missing node the point is still added, to keep the line connected, but it
            // is not shown.
            visible = !missing(a) && !missing(b);
        }
    } else {
        x = m_x[c.i];
        if (c.j == -1) {
            y = m_y[0] - (m_y[1] - m_y[0]) / 2;
        } else if (c.j == m_ny - 1) {
            y = m_y[m_ny - 1] + (m_y[m_ny - 1] - m_y[m_ny - 2]) / 2;
        } else {
            const double a = node(c.i, c.j);
            const double b = node(c.i, c.j + 1);
            y = m_y[c.j] + fraction(a, b) * (m_y[c.j + 1] - m_y[c.j]);
            visible = !missing(a) && !missing(b);
        }
    }
    m_lines.back()->addPoint(QPointF(x, y), visible);
}

bool RContourTracer::readFile(const QString &path, const RPointProjection *projector)
{
    FILE *stream = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!stream) {
        // readStream clears the lines itself, so only this early exit has to do it here.
        clearLines();
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: cannot open the contour line file").arg(path));
        return false;
    }
    const bool ok = readStream(stream, projector);
    std::fclose(stream);
    return ok;
}

bool RContourTracer::readStream(FILE *stream, const RPointProjection *projector)
{
    clearLines();
    const int64_t start = ftello(stream);
    int64_t end = -1;
    // Measures the stream and returns to the starting position, so reading may begin in the middle
    // of a file. The end is handed to readBinary for every line.
    if (start >= 0 && fseeko(stream, 0, SEEK_END) == 0) {
        end = ftello(stream);
        if (fseeko(stream, start, SEEK_SET) != 0)
            end = -1;
    }
    if (end < 0) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("contour line file: the stream cannot be sized"));
        return false;
    }

    unsigned char header[HeaderBytes];
    if (std::fread(header, 1, HeaderBytes, stream) != HeaderBytes) {
        HUX::fail(HUX::FileReadErr,
                  QStringLiteral("contour line file: the header is shorter than %1 bytes").arg(HeaderBytes));
        return false;
    }
    // The order word is first read as little-endian; a 1 written big-endian then appears as 256,
    // which is above the limit.
    const bool swap = RecordView(header, HeaderBytes, ByteOrder::Little).i16(Header::OrderWord) > SwappedOrderWord;
    const RecordView fields(header, HeaderBytes, swap ? ByteOrder::Big : ByteOrder::Little);
    // Only the value comes from the stream; colours, widths and label settings keep what the
    // constructor set.
    m_level.value = fields.f64(Header::LevelValue);
    const int32_t count = fields.i32(Header::LineCount);

    for (int32_t k = 0; k < count; ++k) {
        auto line = std::make_unique<RPolyline>();
        const int n = line->readBinary(stream, swap, &m_scratch, projector, end);
        // Lines read before the failing one stay in m_lines.
        if (n < 0)
            return false;
        if (n > 0)
            m_lines.push_back(std::move(line));
    }
    // A zero or negative count reads nothing and returns false; a positive count returns true even
    // if every line was empty.
    return count > 0;
}

void RContourTracer::writePolygons(FILE *stream, const RPointProjection *projector,
                                   const RLevelPalette *palette) const
{
    for (const auto &line : m_lines)
        line->writePolygonText(stream, m_level, projector, palette);
}

// Differs from writePolygons only in the RPolyline routine called for each line.
void RContourTracer::writeLines(FILE *stream, const RPointProjection *projector, const RLevelPalette *palette) const
{
    for (const auto &line : m_lines)
        line->writePolylineText(stream, m_level, projector, palette);
}
