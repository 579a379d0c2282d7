/*
 * Checks the five exchange formats of REstimator (.oal, .oai, .oag, .oao and .oaob) against exact
 * text, by reading files back, and through numpy as a second reader. Most tests fill an estimator
 * with fillAndGrid or handGrid, write under one base path to which writers and readers append the
 * suffix, then inspect the bytes or load them into a second estimator. The layout and grid calls
 * and all writers return 0 for success and 1 for failure, whereas readOaiFile returns the number
 * of points, so its failure value is 0. Reading a set follows a fixed order: points, layout, grid.
 * The fault tests rely on the shared last-error text, which they clear before each read.
 */
#include "restimator.h"

#include "rpointprojection.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "recordview.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <vector>

namespace estimatorfiles_test {

namespace {

// The axis transform of a window whose axes show 2x + 1 and y - 3: the
// writers must put out the data values, not the axis values.
class Affine : public RPointProjection
{
public:
    // Tells the writers that the axes differ from the data, so nodes and points have to pass
    // through unproject.
    bool projects() const override { return true; }
    bool project(double &x, double &y) const override
    {
        // Inverse of unproject: an axis value of 5 gives (5 - 1) / 2 = 2, and unproject turns 2
        // back into 5. Change both together.
        x = (x - 1.0) / 2.0;
        y += 3.0;
        return true;
    }
    bool unproject(double &x, double &y) const override
    {
        // This is the direction the writers use. A point at (2, 4) must stand in the file as (5,
        // 1), which differs from the input on both axes, so a skipped or reversed transform shows.
        x = 2.0 * x + 1.0;
        y -= 3.0;
        return true;
    }
};

// n scattered points on [0, 10] x [0, 5]; every 7th is not used, the 5th
// has no value. Gridded (weighted) on nx x ny nodes.
void fillAndGrid(REstimator &est, int n, int nx, int ny, bool adaptive, bool valueErrors = false)
{
    // A failed ASSERT in a helper returns from the helper alone; the calling test runs on and may
    // then work on an empty estimator.
    ASSERT_TRUE(est.allocateData(n, "x", "y", "f", false, false, valueErrors, false));
    // The fixed seed gives every call the same point sequence, so tests can name a datum by its
    // index.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> px(0.0, 10.0), py(0.0, 5.0);
    for (int k = 0; k < n; ++k) {
        est.x[k] = px(gen);
        est.y[k] = py(gen);
        est.value[k] = std::sin(est.x[k]) + 0.3 * est.y[k];
        // Unused are k = 3, 10, 17 and so on. These keep a real value, unlike datum 5, so the
        // tests can tell "not used" from "has no value".
        est.use[k] = k % 7 != 3;
        if (valueErrors)
            est.valueError[k] = float(0.01 * (k % 13));
    }
    // Index 5 would be used by the rule of sevenths (5 % 7 is 5), so the flag has to be cleared by
    // hand along with the value.
    est.value[5] = HUX::MissingValue;
    est.use[5] = 0;
    // The count must stand before setupGrid, which sorts the data counted here into buckets;
    // estimateGrid in turn needs those buckets.
    est.count = n;
    ASSERT_GT(est.setupGrid(0.0, 10.0, 12.0, 0.0, 5.0, 15.0, nx, ny, adaptive), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

// A grid set by hand: nodes i and j / 2, estimate i + 10 j, error i * j.
void handGrid(REstimator &est, int nx, int ny)
{
    // Allocates the grid arrays alone. The estimator holds no data points, which is enough for the
    // grid and field writers.
    ASSERT_TRUE(est.allocateGrid(nx, ny));
    for (int i = 0; i < nx; ++i)
        est.xNodes[i] = i;
    for (int j = 0; j < ny; ++j)
        est.yNodes[j] = 0.5 * j;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Row j starts at j * nx. With up to ten columns the value spells out its node: 14 is
            // i = 4, j = 1, so a swapped or shifted order is visible in the expected text.
            est.estimate[j * nx + i] = i + 10.0 * j;
            est.error[j * nx + i] = float(i * j);
        }
    }
    // No gridding ran to set this flag, so it is raised here to mark the hand-made field as
    // usable.
    est.gridValid = true;
}

QByteArray fileText(const QString &path)
{
    return testsupport::readBytes(path);
}

// Every blank-separated number of a text.
std::vector<double> numbersOf(const QByteArray &text)
{
    // simplified() turns line feeds and runs of blanks into single blanks, so line layout plays no
    // part here. A word that is no number comes out as 0 and still takes its place in the list.
    std::vector<double> out;
    for (const QByteArray &t : text.simplified().split(' '))
        if (!t.isEmpty())
            out.push_back(t.toDouble());
    return out;
}

// What a reader may not change when it refuses a file.
struct Snapshot
{
    // Samples the state instead of copying it: sizes, ranges, titles, the first datum and one
    // node. The null checks allow an estimator without data or grid. node0 takes xNodes[1], so a
    // grid that exists needs two x nodes.
    explicit Snapshot(const REstimator &e)
        : count(e.count), capacity(e.capacity), nx(e.nx), ny(e.ny), x0(e.x ? e.x[0] : 0),
          value0(e.value ? e.value[0] : 0), node0(e.xNodes ? e.xNodes[1] : 0), xMin(e.xMin),
          xMax(e.xMax), yMin(e.yMin), yMax(e.yMax), scaleMax(e.xScaleMax), title(e.title),
          xTitle(e.xTitle)
    {
    }
    bool operator==(const Snapshot &o) const
    {
        // Exact comparison of doubles is intended: a refused file must leave the very same bits,
        // not nearly the same. A NaN in any sampled field would make two equal states compare
        // unequal.
        return count == o.count && capacity == o.capacity && nx == o.nx && ny == o.ny &&
               x0 == o.x0 && value0 == o.value0 && node0 == o.node0 && xMin == o.xMin &&
               xMax == o.xMax && yMin == o.yMin && yMax == o.yMax && scaleMax == o.scaleMax &&
               title == o.title && xTitle == o.xTitle;
    }
    int count, capacity, nx, ny;
    double x0, value0, node0, xMin, xMax, yMin, yMax, scaleMax;
    QString title, xTitle;
};

class ExchangeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(dir.isValid());
        // The path carries no suffix. One base therefore names a whole set of files, and each test
        // has a fresh folder that is removed with the fixture.
        base = dir.filePath(QStringLiteral("set"));
    }
    QTemporaryDir dir;
    QString base;
};

} // namespace

TEST_F(ExchangeFiles, LayoutFileHasTheFixedKeysAndNumberFormats)
{
    REstimator est;
    est.title = QStringLiteral("Temperature");
    est.xTitle = QStringLiteral("Longitude");
    est.yTitle = QStringLiteral("Depth [m]");
    // The arguments go axis by axis: minimum, maximum, length, offset, first for x and then for y.
    // Length and offset end up in xslen, xof, yslen and yof at the end of the file. With ymin at
    // -5 and labels every 2, ystart is -4, the first multiple of 2 inside the range.
    ASSERT_EQ(est.writeOalFile(base, 0.0, 10.0, 15.5, 2.25, -5.0, 5.0, 12.0, 1.0), 0);
    // Without a valid grid the scale-length ranges are 0.50 .. 1.00.
    const QByteArray expected = "   title =Temperature\n"
                                "  xtitle =Longitude\n"
                                "  ytitle =Depth [m]\n"
                                "    xmin =     0.00\n"
                                "    xmax =    10.00\n"
                                "  xstart =     0.00\n"
                                "    xtic =     1.00\n"
                                "   xltic =     2.00\n"
                                "    ymin =    -5.00\n"
                                "    ymax =     5.00\n"
                                "  ystart =    -4.00\n"
                                "    ytic =     1.00\n"
                                "   yltic =     2.00\n"
                                "   sxmin =     0.50\n"
                                "   sxmax =     1.00\n"
                                " sxstart =     0.50\n"
                                "   sxtic =     0.05\n"
                                "  sxltic =     0.10\n"
                                "   symin =     0.50\n"
                                "   symax =     1.00\n"
                                " systart =     0.50\n"
                                "   sytic =     0.05\n"
                                "  syltic =     0.10\n"
                                "   xslen =    15.50\n"
                                "     xof =     2.25\n"
                                "   yslen =    12.00\n"
                                "     yof =     1.00\n";
    // Compared byte for byte, since the order of the lines and the column where a value starts are
    // part of the format: each key with its equals sign takes 10 characters.
    EXPECT_EQ(fileText(base + ".oal"), expected);
}

TEST_F(ExchangeFiles, LayoutReadsBackTitlesAndRanges)
{
    REstimator writer;
    fillAndGrid(writer, 300, 21, 11, false);
    writer.title = QStringLiteral("Oxygen [µmol/kg] at 2 °C");
    writer.xTitle = QStringLiteral("Section\ndistance"); // a line break must not shift the lines
    writer.yTitle = QStringLiteral("  12.500 ");         // numeric texts lose trailing zeros
    // The y range runs downwards, from 1000 to -2.5, and must come back in that direction rather
    // than sorted.
    ASSERT_EQ(writer.writeOalFile(base, -12.3456, 8.0, 10, 0, 1000.0, -2.5, 10, 0), 0);
    const QList<QByteArray> lines = fileText(base + ".oal").split('\n');
    ASSERT_EQ(lines.size(), 28); // 27 lines and the empty rest after the last line feed
    // With a valid grid the scale-length ranges are the grid's: 12 % of 10, 15 % of 5.
    EXPECT_EQ(lines[14], "   sxmax =     1.20");
    EXPECT_EQ(lines[19], "   symax =     0.75");

    REstimator reader;
    ASSERT_EQ(reader.readOalFile(base), 0) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(reader.title, writer.title);
    EXPECT_EQ(reader.xTitle, QStringLiteral("Section distance"));
    EXPECT_EQ(reader.yTitle, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(reader.xMin, -12.35); // as written, with 2 decimals
    EXPECT_DOUBLE_EQ(reader.xMax, 8.0);
    EXPECT_DOUBLE_EQ(reader.yMin, 1000.0);
    EXPECT_DOUBLE_EQ(reader.yMax, -2.5);
}

TEST_F(ExchangeFiles, OverlongTitleIsCutWithoutShiftingTheLinesAfterIt)
{
    REstimator writer;
    // The key takes 10 of the 199 characters kept of a line, which leaves 189 for the title. The
    // remaining 111 must be dropped, not taken for the next line, or xMin would be read from the
    // wrong place.
    writer.title = QString(300, QLatin1Char('t'));
    ASSERT_EQ(writer.writeOalFile(base, 1.0, 2.0, 0, 0, 3.0, 4.0, 0, 0), 0);
    REstimator reader;
    ASSERT_EQ(reader.readOalFile(base), 0);
    EXPECT_EQ(reader.title, QString(189, QLatin1Char('t'))); // 199 characters from column 10
    EXPECT_EQ(reader.xTitle, QString());
    EXPECT_DOUBLE_EQ(reader.xMin, 1.0);
    EXPECT_DOUBLE_EQ(reader.yMax, 4.0);
}

TEST_F(ExchangeFiles, DataPointsRoundTripWithUseFlagsAndMissingValues)
{
    REstimator writer;
    fillAndGrid(writer, 400, 11, 11, false, true);
    const Affine axes;
    for (const bool allData : {false, true}) {
        SCOPED_TRACE(allData ? "all data" : "used data");
        ASSERT_EQ(writer.writeOaiFile(base, &axes, allData), 0);
        // Indices of the data expected in the file, in file order. Without allData the unused ones
        // are left out, so record r and datum k drift apart: record 3 is datum 4.
        std::vector<int> written;
        for (int k = 0; k < writer.count; ++k)
            if (allData || writer.use[k])
                written.push_back(k);

        REstimator reader;
        fillAndGrid(reader, 50, 5, 5, false); // replaced by what is read, grid included
        ASSERT_EQ(reader.readOaiFile(base), int(written.size()));
        ASSERT_EQ(reader.count, int(written.size()));
        // The old 5 x 5 grid must be gone, because its buckets index data that no longer exist.
        // This is also why a grid file has to be read after the points, not before.
        EXPECT_EQ(reader.nx, 0);
        EXPECT_FALSE(reader.valueError);
        for (int r = 0; r < reader.count; ++r) {
            // The tolerance covers rounding to 5 decimals (at most 5e-6) plus single precision,
            // which near 21 adds about 1e-6.
            const int k = written[size_t(r)];
            // Written with 5 decimals, read in single precision.
            EXPECT_NEAR(reader.x[r], 2.0 * writer.x[k] + 1.0, 2e-5);
            EXPECT_NEAR(reader.y[r], writer.y[k] - 3.0, 2e-5);
            // Without a grid there is no stretching, so u and v start out as the plain
            // coordinates.
            EXPECT_EQ(reader.u[r], float(reader.x[r]));
            EXPECT_EQ(reader.v[r], float(reader.y[r]));
            EXPECT_NEAR(reader.value[r], writer.value[k], 2e-5);
            // The file has no column for the use flag. A datum such as k = 3, unused in the writer
            // but with a value, comes back as used; a missing value is what clears the flag.
            EXPECT_EQ(reader.use[r], writer.value[k] != HUX::MissingValue);
        }
        if (allData) {
            EXPECT_EQ(reader.value[5], HUX::MissingValue);
            EXPECT_EQ(reader.use[5], 0);
        }
    }
    // The fourth column is the value error, 1 without one.
    const std::vector<double> withErrors = numbersOf(fileText(base + ".oai"));
    // The file left over is that of the last pass, with all data, so record 12 is datum 12. Its
    // fourth number has index 4 * 12 + 3 = 51 and should be 0.12.
    EXPECT_NEAR(withErrors[4 * 12 + 3], double(writer.valueError[12]), 1e-6);
    REstimator plain;
    fillAndGrid(plain, 20, 5, 5, false);
    ASSERT_EQ(plain.writeOaiFile(base, nullptr, true), 0);
    const QList<QByteArray> lines = fileText(base + ".oai").split('\n');
    EXPECT_TRUE(lines[0].endsWith(" 1.00000")) << lines[0].toStdString();
    // Datum 5 has no value. The missing-value number is written out in full in the third column,
    // so the record keeps its four numbers and the ones after it stay in place.
    EXPECT_EQ(lines[5].split(' ')[2], "-10000000000.00000");
}

TEST_F(ExchangeFiles, DataPointReaderTakesFurtherNumbersOnALineAsRecordsUpToTheLineCount)
{
    // Two lines, so two records although the first line holds three.
    ASSERT_TRUE(testsupport::writeBytes(base + ".oai", "1 2 3 4 5 6 7 8 9 10 11 12\n\n"));
    REstimator est;
    // The second record is 5 6 7 8, hence x = 5 and value = 7. The numbers 9 to 12 would form a
    // third, beyond the two line feeds counted.
    ASSERT_EQ(est.readOaiFile(base), 2);
    EXPECT_EQ(est.x[1], 5.0);
    EXPECT_EQ(est.value[1], 7.0);
}

TEST_F(ExchangeFiles, DataPointCountIsBoundedByTheFileSizeNotItsLineCount)
{
    // One record followed by 200000 empty lines: what is allocated follows
    // the bytes a record needs, not the lines.
    QByteArray text = "1 2 3 4\n";
    text += QByteArray(200000, '\n');
    ASSERT_TRUE(testsupport::writeBytes(base + ".oai", text));
    REstimator est;
    ASSERT_EQ(est.readOaiFile(base), 1);
    // The shortest record, "1 2 3 4" with its line feed, takes 8 bytes. The 200008 bytes here
    // allow a capacity of 25003, against 200001 lines.
    EXPECT_LE(est.capacity, text.size() / 8 + 2);
}

TEST_F(ExchangeFiles, GridFileTextAndRegularGridReadBack)
{
    REstimator writer;
    handGrid(writer, 3, 2);
    const Affine axes;
    // The x nodes 0, 1, 2 are written as 1, 3, 5 and the y nodes 0, 0.5 as -3, -2.5. Each carries
    // -1 in place of a scale length.
    ASSERT_EQ(writer.writeOagFile(base, &axes), 0);
    EXPECT_EQ(fileText(base + ".oag"), QByteArray("3 2\n\n"
                                                   "1.00000 -1\n3.00000 -1\n5.00000 -1\n\n"
                                                   "-3.00000 -1\n-2.50000 -1\n\n"
                                                   "1 3  1 2 1.00 10000 1\n"));

    // The -1 scale lengths ask for a regular grid over the ranges read
    // before, with scale lengths of 7.5 % of each range.
    REstimator reader;
    // These ranges must be set before the call, normally by reading the layout file. They differ
    // from the nodes in the file, so the checks below show which of the two the grid follows.
    reader.xMin = 10.0;
    reader.xMax = 20.0;
    reader.yMin = 4.0;
    reader.yMax = -4.0;
    ASSERT_EQ(reader.readOagFile(base), 0) << HUX::lastErrorText().toStdString();
    ASSERT_EQ(reader.nx, 3);
    ASSERT_EQ(reader.ny, 2);
    EXPECT_FALSE(reader.adaptiveGrid);
    // Reading a grid file supplies nodes and scale lengths but no estimates, so the field stays
    // invalid until a gridding.
    EXPECT_FALSE(reader.gridValid);
    const double xs[] = {10.0, 15.0, 20.0}, ys[] = {4.0, -4.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(reader.xNodes[i], xs[i]);
        EXPECT_DOUBLE_EQ(reader.xScales[i], 0.75);
    }
    for (int j = 0; j < 2; ++j) {
        EXPECT_DOUBLE_EQ(reader.yNodes[j], ys[j]);
        // 7.5 % of the span of 8 is 0.6, positive although the axis descends.
        EXPECT_DOUBLE_EQ(reader.yScales[j], 0.6);
    }
    EXPECT_DOUBLE_EQ(reader.xScaleMax, 0.75);
    EXPECT_DOUBLE_EQ(reader.yScaleMax, 0.6);
}

TEST_F(ExchangeFiles, GridWithScaleLengthsOfItsOwnKeepsItsNodes)
{
    // Positive scale lengths mark a grid with nodes of its own, so no ranges are needed first. The
    // -1 here is a y coordinate, not the request for a regular grid, which sits in the second
    // column. The extra empty line and the absent last line must do no harm.
    ASSERT_TRUE(testsupport::writeBytes(base + ".oag", "3 2\n\n0 0.5\n1 0.25\n4 2\n\n\n"
                                                       "-1 1\n1 3\n"));
    REstimator est;
    ASSERT_EQ(est.readOagFile(base), 0) << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(est.adaptiveGrid);
    EXPECT_EQ(est.xNodes[2], 4.0);
    EXPECT_EQ(est.uNodes[2], 4.0f);
    EXPECT_EQ(est.xScales[1], 0.25);
    EXPECT_EQ(est.yNodes[0], -1.0);
    // Minimum and maximum are gathered from the scale lengths read: 0.5, 0.25 and 2 give 0.25 and
    // 2.
    EXPECT_EQ(est.xScaleMin, 0.25);
    EXPECT_EQ(est.xScaleMax, 2.0);
    EXPECT_EQ(est.yScaleMin, 1.0);
    EXPECT_EQ(est.yScaleMax, 3.0);
}

TEST_F(ExchangeFiles, FieldTextOfSixNodesPerLineLeavesAnEmptyLine)
{
    REstimator est;
    handGrid(est, 6, 2);
    ASSERT_EQ(est.writeOaoFile(base, nullptr, true, false), 0);
    // Nodes break after every sixth number and the list ends with a line feed of its own, so
    // exactly six nodes leave an empty line. Estimates and errors break after five and run on
    // across grid rows: the second line starts with 5, the end of row 0, followed by 10, the start
    // of row 1.
    EXPECT_EQ(fileText(base + ".oao"),
              QByteArray("0\n6 2\n"
                         " 0.00000 1.00000 2.00000 3.00000 4.00000 5.00000\n\n"
                         " 0.00000 0.50000\n"
                         " 0.00000 1.00000 2.00000 3.00000 4.00000\n"
                         " 5.00000 10.00000 11.00000 12.00000 13.00000\n"
                         " 14.00000 15.00000\n"
                         " 0.000000 0.000000 0.000000 0.000000 0.000000\n"
                         " 0.000000 0.000000 1.000000 2.000000 3.000000\n"
                         " 4.000000 5.000000\n"));
}

// Field files of regular and adaptive grids, in text and binary form,
// hold the unprojected nodes and the estimates and errors in storage order.
TEST_F(ExchangeFiles, FieldFilesRoundTripForRegularAndAdaptiveGrids)
{
    const Affine axes;
    for (const bool adaptive : {false, true}) {
        REstimator est;
        fillAndGrid(est, 2000, 37, 23, adaptive);
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(std::string(adaptive ? "adaptive " : "regular ") +
                         (binary ? "binary" : "text"));
            ASSERT_EQ(est.writeOaoFile(base, &axes, true, binary), 0);
            const QByteArray bytes = fileText(base + (binary ? ".oaob" : ".oao"));
            const int64_t nodes = int64_t(est.nx) * est.ny;
            std::vector<double> read;
            if (binary) {
                RecordView r(bytes, ByteOrder::Little);
                // Three 4-byte integers, then 4-byte floats: x nodes, y nodes, estimates, errors.
                // For 37 x 23 nodes that is 12 + 4 * (60 + 1702) = 7060 bytes.
                ASSERT_EQ(r.size(), 12 + 4 * (est.nx + est.ny + 2 * nodes));
                // Both forms are brought into one list of doubles with the same order, so the
                // checks below serve text and binary alike.
                read = {double(r.i32(0)), double(r.i32(4)), double(r.i32(8))};
                for (int64_t off = 12; off < r.size(); off += 4)
                    read.push_back(r.f32(off));
                ASSERT_TRUE(r.ok());
            } else {
                read = numbersOf(bytes);
            }
            ASSERT_EQ(int64_t(read.size()), 3 + est.nx + est.ny + 2 * nodes);
            EXPECT_EQ(read[0], 0.0);
            EXPECT_EQ(read[1], est.nx);
            EXPECT_EQ(read[2], est.ny);
            // Text keeps 5 decimals (6 for errors), binary single precision.
            const double tol = binary ? 1e-6 : 6e-6;
            size_t at = 3;
            // The tolerance is scaled by the largest size on the axis, since single precision is
            // relative: x reaches 2 * 10 + 1 = 21, and y after the shift stays within 5.
            for (int i = 0; i < est.nx; ++i)
                EXPECT_NEAR(read[at++], 2.0 * est.xNodes[i] + 1.0, tol * 21);
            for (int j = 0; j < est.ny; ++j)
                EXPECT_NEAR(read[at++], est.yNodes[j] - 3.0, tol * 5);
            for (int64_t k = 0; k < nodes; ++k)
                EXPECT_NEAR(read[at++], est.estimate[k],
                            tol * std::max(1.0, std::fabs(est.estimate[k])));
            // Nodes without data in reach can hold very large errors, so the tolerance grows with
            // the value once it exceeds 1.
            for (int64_t k = 0; k < nodes; ++k)
                EXPECT_NEAR(read[at++], est.error[k], tol * std::max(1.0, double(est.error[k])));
        }
    }
}

// The files a reference data set is made of, read in the order the
// reference-field variable reads them, give back the data and a grid on
// which the same estimates follow.
TEST_F(ExchangeFiles, ReferenceSetReadBackGridsLikeTheOriginal)
{
    REstimator writer;
    ASSERT_TRUE(writer.allocateData(1500, "x", "y", "f", false, false, false, false));
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> px(-40.0, 20.0), py(0.0, 3000.0);
    for (int k = 0; k < 1500; ++k) {
        writer.x[k] = px(gen);
        writer.y[k] = py(gen);
        writer.value[k] = std::cos(writer.x[k] / 9.0) + writer.y[k] / 1000.0;
        writer.use[k] = 1;
    }
    writer.count = 1500;
    writer.title = QStringLiteral("Reference");
    // The scale lengths must be 7.5 % here. The grid file stores -1 for them, and the reader
    // rebuilds a regular grid with that share of each range; another percentage would give other
    // estimates.
    ASSERT_GT(writer.setupGrid(-40.0, 20.0, 7.5, 0.0, 3000.0, 7.5, 31, 16, false), 0);
    ASSERT_GT(writer.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    ASSERT_EQ(writer.writeOaiFile(base, nullptr, true), 0);
    ASSERT_EQ(writer.writeOalFile(base, -40.0, 20.0, 10, 0, 0.0, 3000.0, 10, 0), 0);
    ASSERT_EQ(writer.writeOagFile(base, nullptr), 0);

    REstimator reader;
    // Reading points discards any grid, so they come first. The layout comes next because the
    // regular grid of the third file is laid over its ranges.
    ASSERT_EQ(reader.readOaiFile(base), 1500);
    ASSERT_EQ(reader.readOalFile(base), 0);
    ASSERT_EQ(reader.readOagFile(base), 0);
    EXPECT_EQ(reader.title, QStringLiteral("Reference"));
    // The grid reader leaves this to the caller, and the order counts: coordinates are stretched
    // to the new grid, the buckets are laid out, and then the data are sorted into them.
    reader.transformCoordinates();
    ASSERT_TRUE(reader.setupBuckets(REstimator::BucketsPerAxis, REstimator::BucketsPerAxis));
    reader.sortIntoBuckets();
    ASSERT_EQ(reader.bucketedCount, 1500);
    ASSERT_GT(reader.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    ASSERT_EQ(reader.nx * reader.ny, writer.nx * writer.ny);
    // Largest deviation over all nodes. Near y = 3000 single precision is good to about 1e-4, tiny
    // against the y scale length of 225.
    double worst = 0.0;
    for (int k = 0; k < writer.nx * writer.ny; ++k)
        worst = std::max(worst, std::fabs(reader.estimate[k] - writer.estimate[k]));
    // Coordinates come back in single precision: the estimates move by far
    // less than the field's variation between nodes (about 0.2).
    EXPECT_LT(worst, 1e-4);
}

// Files from the other platform end their lines in CR LF, and the other
// program writes its titles in UTF-8.
TEST_F(ExchangeFiles, FilesWithCrLfLineEndsAndUtf8TitlesReadAlike)
{
    REstimator writer;
    fillAndGrid(writer, 120, 8, 6, false);
    ASSERT_EQ(writer.writeOaiFile(base, nullptr, true), 0);
    ASSERT_EQ(writer.writeOalFile(base, -3.0, 7.5, 10, 0, 2.0, 9.0, 10, 0), 0);
    ASSERT_EQ(writer.writeOagFile(base, nullptr), 0);
    // Read before the files are rewritten below, as the reference the CR LF versions are compared
    // with.
    REstimator lf;
    ASSERT_EQ(lf.readOaiFile(base), 120);
    ASSERT_EQ(lf.readOalFile(base), 0);
    ASSERT_EQ(lf.readOagFile(base), 0);

    // "µmol/kg – 2 °C" in UTF-8, ahead of the title written.
    const QByteArray utf8Title = "\xc2\xb5mol/kg \xe2\x80\x93 2 \xc2\xb0" "C";
    for (const char *suffix : {".oai", ".oal", ".oag"}) {
        QByteArray text = fileText(base + suffix);
        // The three blanks belong to the pattern: they keep it from matching the xtitle and ytitle
        // lines, which have a letter directly before "title".
        if (QByteArray(suffix) == ".oal")
            text.replace("   title =", "   title =" + utf8Title);
        ASSERT_TRUE(testsupport::writeBytes(base + suffix, text.replace("\n", "\r\n")));
    }
    REstimator crlf;
    ASSERT_EQ(crlf.readOaiFile(base), 120);
    ASSERT_EQ(crlf.readOalFile(base), 0) << HUX::lastErrorText().toStdString();
    ASSERT_EQ(crlf.readOagFile(base), 0) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(crlf.title, QString::fromUtf8(utf8Title) + writer.title);
    EXPECT_EQ(crlf.xTitle, writer.xTitle);
    for (int k = 0; k < 120; ++k) {
        // Equality is exact, since the digits in both files are the same and only the line ends
        // differ.
        EXPECT_EQ(crlf.x[k], lf.x[k]);
        EXPECT_EQ(crlf.value[k], lf.value[k]);
    }
    EXPECT_EQ(crlf.xMin, -3.0);
    EXPECT_EQ(crlf.yMax, 9.0);
    ASSERT_EQ(crlf.nx, 8);
    ASSERT_EQ(crlf.ny, 6);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(crlf.xNodes[i], lf.xNodes[i]);
}

// Damaged, truncated or lying files are refused with a detail and leave
// what the estimator held.
TEST(ExchangeFileFaults, DamagedFilesAreRefusedAndLeaveTheEstimatorAsItWas)
{
    // The suffix of the file picks the reader; detail is a part of the message that must name the
    // cause.
    struct Case
    {
        const char *file;
        const char *detail;
    };
    // The cases cover values as well as structure. 1e39 is a valid double but exceeds single
    // precision, whose limit is about 3.4e38. Node counts are checked against the permitted range
    // and also against the file size, so 3000 + 3000 lines claimed in 50 bytes are refused.
    const Case cases[] = {
        {"oai_overflow.oai", "\"1e39\" is not a number"},
        {"oai_blank.oai", "holds no data points"},
        {"oai_binary.oai", "is not a number"},
        {"oai_absent.oai", "cannot open"},
        {"oag_huge.oag", "100000 x 100000 nodes is outside"},
        {"oag_lying.oag", "3000 + 3000 node lines cannot fit in the 50 bytes"},
        {"oag_short.oag", "ends after 1 of 2 y nodes"},
        {"oag_word.oag", "line 4 does not give an x node"},
        {"oag_negative.oag", "-2 x 3 nodes is outside"},
        {"oag_one.oag", "1 x 2 nodes is outside"},
        {"oag_counts.oag", "does not give the node counts"},
        {"oag_binary.oag", "does not give the node counts"},
        {"oal_short.oal", "ends after 9 lines"},
    };
    const QString folder = testsupport::dataPath(QStringLiteral("estimator"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        REstimator est;
        // The estimator starts with data, a grid and a title, so that a reader which clears or
        // partly fills it before finding the damage is caught by the snapshot.
        fillAndGrid(est, 200, 9, 7, false);
        est.title = QStringLiteral("kept");
        const Snapshot before(est);
        QString base = QDir(folder).filePath(QString::fromLatin1(c.file));
        const QString suffix = base.right(4);
        // The readers append the suffix themselves, so the four characters are cut off once they
        // have been kept for choosing the reader.
        base.chop(4);
        // Without this, a message left by the case before could satisfy the checks.
        HUX::clearLastError();
        // Failure looks different by reader: 0 points for the data file, status 1 for the other
        // two.
        if (suffix == ".oai")
            EXPECT_EQ(est.readOaiFile(base), 0);
        else if (suffix == ".oag")
            EXPECT_EQ(est.readOagFile(base), 1);
        else
            EXPECT_EQ(est.readOalFile(base), 1);
        EXPECT_TRUE(HUX::lastErrorText().contains(QString::fromLatin1(c.detail)))
            << HUX::lastErrorText().toStdString();
        EXPECT_TRUE(HUX::lastErrorText().contains(QString::fromLatin1(c.file)));
        EXPECT_TRUE(before == Snapshot(est));
    }
}

// A data-point file that breaks off within a record keeps the complete
// records before it, and the reader says where it stopped.
TEST(ExchangeFileFaults, ADataPointFileThatBreaksOffKeepsItsCompleteRecords)
{
    struct Case
    {
        const char *file;
        const char *detail;
        // Expected first record. The values are exact in binary, so they can be compared without a
        // tolerance.
        float x, y, value;
    };
    const Case cases[] = {
        {"oai_truncated.oai", "ends within data point 2, after 3 of its 4", 1.0f, 2.0f, 3.0f},
        {"oai_word.oai", "line 2: \"abc\" is not a number", 1.5f, 2.5f, 3.5f},
    };
    const QString folder = testsupport::dataPath(QStringLiteral("estimator"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        REstimator est;
        QString base = QDir(folder).filePath(QString::fromLatin1(c.file));
        base.chop(4);
        HUX::clearLastError();
        // A count above 0 does not mean the file was whole: one point is returned and an error
        // text is set as well. A caller that wants to report the break has to look at the text.
        ASSERT_EQ(est.readOaiFile(base), 1);
        EXPECT_EQ(est.count, 1);
        EXPECT_EQ(est.x[0], c.x);
        EXPECT_EQ(est.y[0], c.y);
        EXPECT_EQ(est.value[0], c.value);
        EXPECT_TRUE(est.use[0]);
        EXPECT_TRUE(HUX::lastErrorText().contains(QString::fromLatin1(c.detail)))
            << HUX::lastErrorText().toStdString();
        EXPECT_TRUE(HUX::lastErrorText().contains(QString::fromLatin1(c.file)));
    }
}

TEST_F(ExchangeFiles, WriterThatCannotCreateItsFileReportsIt)
{
    REstimator est;
    handGrid(est, 2, 2);
    // The path is merely composed, not created, so opening the file fails for want of its folder.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/set"));
    HUX::clearLastError();
    EXPECT_EQ(est.writeOalFile(missing, 0, 1, 1, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(est.writeOaiFile(missing, nullptr, true), 1);
    EXPECT_EQ(est.writeOagFile(missing, nullptr), 1);
    EXPECT_EQ(est.writeOaoFile(missing, nullptr, false, true), 1);
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("cannot create")));
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileOpenErr);
}

// numpy reads the data points with loadtxt and the binary field with
// fromfile, independently of our parsing: the layouts are what the other
// program expects.
TEST_F(ExchangeFiles, NumpyReadsTheDataPointsAndTheBinaryField)
{
    // Skips instead of failing, as numpy is a tool of the test and not something the code under
    // test needs.
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "Debian's python3-numpy is not installed";
    REstimator est;
    fillAndGrid(est, 500, 13, 9, true, true);
    // Used data only, so the rows numpy counts must equal the sum of the use flags. The two field
    // files that follow differ on purpose: binary with errors, text without.
    ASSERT_EQ(est.writeOaiFile(base, nullptr, false), 0);
    ASSERT_EQ(est.writeOaoFile(base, nullptr, true, true), 0);
    ASSERT_EQ(est.writeOaoFile(base, nullptr, false, false), 0);
    // Each print adds to one flat list of numbers, which the checks below walk in the same order.
    // The text field is compared with the front part of the binary one, which works because the
    // errors come last.
    const QString script = QStringLiteral(
        "import numpy as np\n"
        "d = np.loadtxt('%1.oai')\n"
        "print(d.shape[0], d.shape[1])\n"
        "print(' '.join(repr(float(v)) for v in d[:, 2]))\n"
        "h = np.fromfile('%1.oaob', dtype='<i4', count=3)\n"
        "f = np.fromfile('%1.oaob', dtype='<f4', offset=12)\n"
        "print(h[0], h[1], h[2], f.size)\n"
        "print(' '.join(repr(float(v)) for v in f))\n"
        "t = open('%1.oao').read().split()\n"
        "o = np.array(t[3:], dtype=float)\n"
        "print(o.size, np.abs(o - f[:o.size]).max())\n")
                               .arg(base);
    bool ok = false;
    const std::vector<double> out = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    int used = 0;
    for (int k = 0; k < est.count; ++k)
        used += est.use[k];
    const int nodes = est.nx * est.ny;
    const size_t fieldCount = size_t(est.nx + est.ny + 2 * nodes);
    // Two numbers for the shape, one value per used datum, four for the header and field size, the
    // field itself, and two for the text comparison. The indexing below depends on this sum.
    ASSERT_EQ(out.size(), 2 + size_t(used) + 4 + fieldCount + 2);
    EXPECT_EQ(out[0], used);
    EXPECT_EQ(out[1], 4);
    size_t at = 2;
    for (int k = 0; k < est.count; ++k) {
        // The position moves on for used data alone, since the unused ones have no row in the
        // file.
        if (est.use[k]) {
            EXPECT_NEAR(out[at++], est.value[k], 5e-6);
        }
    }
    EXPECT_EQ(out[at++], 0);
    EXPECT_EQ(out[at++], est.nx);
    EXPECT_EQ(out[at++], est.ny);
    EXPECT_EQ(out[at++], double(fieldCount));
    for (int i = 0; i < est.nx; ++i)
        EXPECT_EQ(out[at++], double(float(est.xNodes[i])));
    for (int j = 0; j < est.ny; ++j)
        EXPECT_EQ(out[at++], double(float(est.yNodes[j])));
    for (int k = 0; k < nodes; ++k)
        EXPECT_EQ(out[at++], double(float(est.estimate[k])));
    for (int k = 0; k < nodes; ++k)
        EXPECT_EQ(out[at++], double(est.error[k]));
    // The text field without errors holds the same nodes and estimates.
    EXPECT_EQ(out[at++], est.nx + est.ny + nodes);
    EXPECT_LT(out[at++], 1e-4);
}

} // namespace estimatorfiles_test
