/*
 * Checks how a polyline is built point by point, changed in place, written as text and read from a
 * binary record. Small helpers turn literal steps into a line and the line back into plain pairs,
 * so most expectations compare whole point and run lists. A run is a start index and a length into
 * the stored points, and one still open is recorded only when the line is finished. The binary
 * tests encode a record in memory, damage it where needed, and read it back through a temporary
 * file, checking the result and, for good records, the file position too.
 */
#include "rcontourlevel.h"
#include "rlevelpalette.h"
#include "rpointprojection.h"
#include "rpolyline.h"

#include "huxerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace polyline_test {

namespace {

// One addPoint call: the position and whether the point is visible.
struct Step {
    double x, y;
    bool visible;
};

// Adds the steps in order. Pass finish as false to look at a line whose last run is still open.
RPolyline lineOf(const std::vector<Step> &steps, bool finish = true)
{
    RPolyline line;
    for (const Step &s : steps)
        line.addPoint(QPointF(s.x, s.y), s.visible);
    if (finish)
        line.finish();
    return line;
}

std::vector<std::pair<double, double>> pointsOf(const RPolyline &line)
{
    std::vector<std::pair<double, double>> out;
    for (const QPointF &p : line.points())
        out.emplace_back(p.x(), p.y());
    return out;
}

std::vector<std::pair<int, int>> runsOf(const RPolyline &line)
{
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < line.runCount(); ++k)
        out.emplace_back(line.runStarts()[k], line.runLengths()[k]);
    return out;
}

using Points = std::vector<std::pair<double, double>>;
using Runs = std::vector<std::pair<int, int>>;

// The steps to add and what must be stored. Runs are (start, length) pairs that index the points
// left after merging, not the steps.
struct AddCase {
    const char *name;
    std::vector<Step> steps;
    Points points;
    Runs runs;
};

} // namespace

// An invisible point that continues a vertical or horizontal invisible stretch replaces the last
// point: of (0,5), (1,5), (4,5) only the ends stay. Runs need at least two visible points, so {3,
// 3} means points 3 to 5.
TEST(PolylineTest, AddPointMergesStraightInvisibleStretchesAndRecordsRuns)
{
    const AddCase cases[] = {
        {"vertical invisible stretch keeps its ends",
         {{0, 0, false}, {0, 1, false}, {0, 2, false}, {0, 3, false}},
         {{0, 0}, {0, 3}},
         {}},
        {"horizontal invisible stretch keeps its ends",
         {{0, 5, false}, {1, 5, false}, {4, 5, false}, {4, 6, false}},
         {{0, 5}, {4, 5}, {4, 6}},
         {}},
        {"a bend stops the merge",
         {{0, 0, false}, {0, 1, false}, {1, 1, false}, {1, 2, false}},
         {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
         {}},
        {"runs split by an invisible point",
         {{0, 0, true}, {1, 0, true}, {2, 0, false}, {3, 0, true}, {4, 1, true}, {5, 1, true}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}},
         {{0, 2}, {3, 3}}},
        {"a single visible point is no run",
         {{0, 0, true}, {1, 0, false}, {2, 1, false}},
         {{0, 0}, {1, 0}, {2, 1}},
         {}},
        {"a visible point returning to the one before replaces the last",
         {{0, 0, true}, {1, 0, true}, {0, 0, true}},
         {{0, 0}, {0, 0}},
         {{0, 2}}},
        // Visible points on a straight line are the contour itself: never merged.
        {"visible points on a line all stay",
         {{0, 0, true}, {0, 1, true}, {0, 2, true}},
         {{0, 0}, {0, 1}, {0, 2}},
         {{0, 3}}},
        {"an invisible point after a run continues the stretch only outside runs",
         {{0, 0, false}, {0, 1, true}, {0, 2, true}, {0, 3, false}, {0, 4, false}},
         {{0, 0}, {0, 1}, {0, 2}, {0, 4}},
         {{1, 2}}},
    };
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.name);
        const RPolyline line = lineOf(c.steps);
        EXPECT_EQ(pointsOf(line), c.points);
        EXPECT_EQ(runsOf(line), c.runs);
    }
}

TEST(PolylineTest, RunOpenAtTheEndIsRecordedOnlyByFinish)
{
    // The run reaches the last point, so no invisible point closes it and only finish() can record
    // it.
    RPolyline line = lineOf({{0, 0, false}, {1, 0, true}, {2, 0, true}}, false);
    EXPECT_EQ(line.runCount(), 0);
    EXPECT_EQ(line.runStartPoint(0), nullptr);
    line.finish();
    ASSERT_EQ(runsOf(line), (Runs{{1, 2}}));
    ASSERT_NE(line.runStartPoint(0), nullptr);
    EXPECT_EQ(*line.runStartPoint(0), QPointF(1, 0));
    EXPECT_EQ(line.runStartPoint(1), nullptr);
    EXPECT_EQ(line.runStartPoint(-1), nullptr);
    // A second finish records nothing more.
    line.finish();
    EXPECT_EQ(line.runCount(), 1);

    // A copy must carry the runs as well as the points.
    const RPolyline copy(line);
    EXPECT_EQ(pointsOf(copy), pointsOf(line));
    EXPECT_EQ(runsOf(copy), runsOf(line));
}

namespace {

// Doubles x and y and reports whether it projects at all.
class Doubling : public RPointProjection
{
public:
    // The flag feeds projects() alone; project() doubles regardless, so a caller that skips the
    // projects() check shows up as doubled points.
    explicit Doubling(bool active) : m_active(active) {}
    bool projects() const override { return m_active; }
    bool project(double &x, double &y) const override
    {
        x *= 2;
        y *= 2;
        return true;
    }
    // Halving undoes the doubling exactly in binary, so the tests can compare without a tolerance.
    bool unproject(double &x, double &y) const override
    {
        x /= 2;
        y /= 2;
        return true;
    }

private:
    bool m_active;
};

class TenthPalette : public RLevelPalette
{
public:
    // The fraction shows how an index becomes a colour number: level 250 gives 40.9 + 25 = 65.9,
    // which is written as 65, so it is cut and not rounded.
    double valueToIndex(double value) const override { return 40.9 + value / 10; }
};

// Collects what a writer prints to a FILE in a string, without a file on disk.
std::string written(const std::function<void(FILE *)> &write)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    write(f);
    // Closing flushes the stream; buffer and size are settled only after that, and the buffer is
    // then ours to free.
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace

TEST(PolylineTest, ShiftAndProjectChangeEveryPoint)
{
    RPolyline line = lineOf({{1, 2, true}, {3, 4, true}});
    line.shiftX(-360);
    EXPECT_EQ(pointsOf(line), (Points{{-359, 2}, {-357, 4}}));
    // A projector that reports it does not project must leave the points alone.
    const Doubling idle(false);
    line.project(&idle);
    EXPECT_EQ(pointsOf(line), (Points{{-359, 2}, {-357, 4}}));
    const Doubling doubling(true);
    line.project(&doubling);
    EXPECT_EQ(pointsOf(line), (Points{{-718, 4}, {-714, 8}}));
}

TEST(PolylineTest, TextBlocksCarryTheLevelStyleAndThePoints)
{
    // Invisible points 0 and 3 separate the two runs. The polygon block writes all seven points,
    // while the polyline text has one block per run and leaves those two out.
    const RPolyline line =
        lineOf({{0, 0, false}, {1, 0.5, true}, {2, 1.25, true}, {3, 0, false}, {4, 2, true}, {6, 2, true}, {8, 3, true}});
    ASSERT_EQ(runsOf(line), (Runs{{1, 2}, {4, 3}}));
    const RContourLevel level(250, RContourLevel::LevelColor, 3, 2, 1, 0, 10, 7.8);
    const TenthPalette palette;
    const Doubling doubling(true);

    // The projector is applied backwards here: the stored (1, 0.5) is written as 0.5 0.25.
    EXPECT_EQ(written([&](FILE *f) { line.writePolygonText(f, level, &doubling, &palette); }),
              ":POLYGON\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=65\nLineType=3\n"
              "LineWidth=0\nFillColor=7\nSymbolTypeAtStart=-1\nSymbolSizeAtStart=1\nSymbolTypeAtEnd=-1\n"
              "SymbolSizeAtEnd=1\nnPts=7\nnStrokePts=7\n"
              "0 0\n0.5 0.25\n1 0.625\n1.5 0\n2 1\n3 1\n4 1.5\n");

    const std::string header = ":POLYLINE\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=-2\n"
                               "LineType=3\nLineWidth=2\nFillColor=-1\nSymbolTypeAtStart=-1\nSymbolSizeAtStart=1\n"
                               "SymbolTypeAtEnd=-1\nSymbolSizeAtEnd=1\n";
    // Without a palette the automatic colour stays -2; without a projector
    // the points are written as they are.
    EXPECT_EQ(written([&](FILE *f) { line.writePolylineText(f, level, nullptr, nullptr); }),
              header + "nPts=2\nnStrokePts=2\n1 0.5\n2 1.25\n" + header + "nPts=3\nnStrokePts=3\n4 2\n6 2\n8 3\n");
}

namespace {

// A line record as the tile files store it, little-endian or swapped.
struct Record {
    int32_t n = 0;
    // Scale and offset for x, then for y: a coordinate is code * scale + offset.
    double scales[4] = {0.5, 10, 0.25, -20};
    std::vector<int32_t> xs, ys;
    std::vector<int32_t> runs; // pairs
    // Lets a record claim a run count that its run data does not bear out.
    std::optional<int32_t> runCount; // the run count written, else runs.size() / 2
};

// Appends the bytes of v in the host's order, or reversed when swap is set.
template <typename T>
void put(std::string &out, T v, bool swap)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    if (swap)
        std::reverse(b, b + sizeof b);
    out.append(b, sizeof b);
}

std::string encode(const Record &r, bool swap)
{
    std::string out;
    put(out, r.n, swap);
    // A line of fewer than three points is stored as its count alone, with no scales, codes or
    // runs.
    if (r.n < 3)
        return out;
    for (double s : r.scales)
        put(out, s, swap);
    for (int32_t v : r.xs)
        put(out, v, swap);
    for (int32_t v : r.ys)
        put(out, v, swap);
    put(out, r.runCount.value_or(static_cast<int32_t>(r.runs.size() / 2)), swap);
    for (int32_t v : r.runs)
        put(out, v, swap);
    return out;
}

// A closed line of four points and two overlapping runs. It takes 4 + 32 + 16 + 16 + 4 + 16 = 88
// bytes when encoded.
Record triangle()
{
    Record r;
    r.n = 4;
    r.xs = {0, 2, 4, 0};
    r.ys = {0, 8, 0, 0};
    r.runs = {0, 2, 1, 3};
    return r;
}

// The caller closes the stream, which also removes the temporary file. The rewind is needed before
// reading what was just written.
FILE *streamOf(const std::string &bytes)
{
    FILE *f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

} // namespace

TEST(PolylineTest, ReadBinaryDecodesPointsAndRunsInEitherByteOrder)
{
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swapped" : "little-endian");
        FILE *f = streamOf(encode(triangle(), swap) + "tail");
        std::vector<int32_t> work;
        // Starts with points and a run of its own, to show that reading replaces them instead of
        // adding to them.
        RPolyline line = lineOf({{9, 9, true}, {8, 8, true}});
        EXPECT_EQ(line.readBinary(f, swap, &work, nullptr), 4);
        // The second point has codes 2 and 8: 2 * 0.5 + 10 = 11 and 8 * 0.25 - 20 = -18.
        EXPECT_EQ(pointsOf(line), (Points{{10, -20}, {11, -18}, {12, -20}, {10, -20}}));
        EXPECT_EQ(runsOf(line), (Runs{{0, 2}, {1, 3}}));
        EXPECT_TRUE(work.empty());
        // The read must stop right at the end of the record, before "tail", since records follow
        // one another in a stream.
        EXPECT_EQ(std::ftell(f), static_cast<long>(encode(triangle(), swap).size()));
        std::fclose(f);
    }
}

TEST(PolylineTest, ReadBinaryProjectsAndDropsShortLinesAfterTheirCount)
{
    FILE *f = streamOf(encode(triangle(), false));
    std::vector<int32_t> work;
    RPolyline line;
    const Doubling doubling(true);
    EXPECT_EQ(line.readBinary(f, false, &work, &doubling), 4);
    // The point (11, -18) is doubled after its codes are scaled.
    EXPECT_EQ(pointsOf(line)[1], std::make_pair(22.0, -36.0));
    std::fclose(f);

    // A record of 2 points is its count alone: the next record follows at once.
    Record shortOne;
    shortOne.n = 2;
    f = streamOf(encode(shortOne, false) + encode(triangle(), false));
    // The result is 0, not the stored count of 2, and not -1 either: a short line is no error.
    EXPECT_EQ(line.readBinary(f, false, &work, nullptr), 0);
    EXPECT_TRUE(line.points().isEmpty());
    EXPECT_EQ(std::ftell(f), 4);
    EXPECT_EQ(line.readBinary(f, false, &work, nullptr), 4);

    // Without a work buffer the line is only emptied.
    std::rewind(f);
    // Nothing is read, so the position stays at 0, yet the four points from the read before are
    // gone.
    EXPECT_EQ(line.readBinary(f, false, nullptr, nullptr), 0);
    EXPECT_TRUE(line.points().isEmpty());
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(PolylineTest, ReadBinaryRefusesDamagedRecordsWithoutReadingPastTheFile)
{
    struct DamageCase {
        const char *name;
        std::function<std::string()> bytes;
    };
    const DamageCase cases[] = {
        {"point count beyond the file",
         [] {
             Record r = triangle();
             std::string b = encode(r, false);
             const int32_t huge = 0x7fffffff;
             std::memcpy(&b[0], &huge, 4);
             return b;
         }},
        {"file ends inside the codes", [] { return encode(triangle(), false).substr(0, 40); }},
        {"file ends before the run count", [] { return encode(triangle(), false).substr(0, 4 + 32 + 32); }},
        {"run count beyond the file",
         [] {
             Record r = triangle();
             // 268435456 runs of 8 bytes would need 2^31 bytes, one more than a 32-bit int can
             // hold.
             r.runCount = 0x10000000;
             return encode(r, false);
         }},
        {"negative run count",
         [] {
             Record r = triangle();
             r.runCount = -5;
             r.runs.clear();
             return encode(r, false);
         }},
        {"run past the last point",
         [] {
             Record r = triangle();
             // Start 2 plus length 3 ends at 5, but there are only four points.
             r.runs = {2, 3};
             return encode(r, false);
         }},
        {"run with a negative start",
         [] {
             Record r = triangle();
             r.runs = {-1, 2};
             return encode(r, false);
         }},
        {"run whose length overflows",
         [] {
             Record r = triangle();
             // 1 + 0x7fffffff does not fit a 32-bit int, so a plain check of start plus length
             // against the point count could be fooled.
             r.runs = {1, 0x7fffffff};
             return encode(r, false);
         }},
        {"empty file", [] { return std::string(); }},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        FILE *f = streamOf(c.bytes());
        std::vector<int32_t> work;
        RPolyline line;
        // Cleared first, so that a text found afterwards comes from this read.
        HUX::clearLastError();
        EXPECT_EQ(line.readBinary(f, false, &work, nullptr), -1);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        // The buffer must not have grown to the size a damaged count asks for.
        EXPECT_LT(work.capacity(), 64u);
        EXPECT_EQ(line.runCount(), 0);
        std::fclose(f);
    }
}

} // namespace polyline_test
