// The data window's value buffers: group bookkeeping (values per station,
// station of a value), sizes and their limits, the nearest drawn value, and
// a load through start, station append and end against the estimator's
// arrays, and value matrices of netCDF files (made by ncgen from the CDL
// fixtures of tests/data/netcdf).

#include "binarycollections.h"
#include "datawindowfixture.h"
#include "testsupport.h"

#include "huxerror.h"
#include "huxsamplefilter.h"
#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rprojector.h"
#include "rmessagelog.h"
#include "rwindowdatabuffer.h"

#include <QBitArray>
#include <QFileInfo>
#include <QProcess>

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace datawindowbuffers_test {

namespace {

typedef HUXVariable V;
typedef RDataWindow DW;
// Marks a missing value. It is also the lower bound of a full range -1e10..1e10, so the same
// number appears among the expected ranges below.
constexpr double M = -1e10;

using FakeView = TestDataWindowView;

// Fills the group arrays directly, without a window or a load. Both vectors need the same length,
// because each group takes one entry from each of them.
RWindowDataBuffer bufferWith(int points, const std::vector<int> &first,
                             const std::vector<int> &stations)
{
    RWindowDataBuffer b(nullptr, points, int(first.size()));
    // EXPECT and not ASSERT: a fatal assertion returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(b.resize(points, int(first.size())));
    for (size_t g = 0; g < first.size(); ++g) {
        b.firstPoint[int(g)] = first[g];
        b.stationIndex[int(g)] = stations[g];
    }
    return b;
}

TEST(WindowDataBuffer, GroupCountsAndStationOfEveryValue)
{
    struct Case
    {
        const char *name;
        int points;
        // Index of the group's first value. -1 marks a group without a value; an empty group may
        // also start where the next one starts.
        std::vector<int> first;
        std::vector<int> stations;
        std::vector<int> counts;        // pointCount of each group
        std::vector<int> stationOfPoint; // stationIdOfPoint(-1 .. points)
    };
    // A group ends where the next group with a value starts, or at the value count. In the first
    // case group 0 skips the -1 and ends at 1. A value belongs to the last group whose first index
    // is not above it, so in the second case value 3 belongs to station 2 and not to the empty
    // station 9.
    const Case cases[] = {
        // SURFACE: the middle station gave no value.
        {"surface gap", 2, {0, -1, 1}, {10, 11, 12}, {1, 0, 1}, {-1, 10, 12, 12}},
        // An empty group starts at the value count where it was loaded.
        {"empty middle", 7, {0, 3, 3, 5}, {4, 9, 2, 6}, {3, 0, 2, 2}, {-1, 4, 4, 4, 2, 2, 6, 6, 6}},
        {"trailing no value", 3, {0, 3, -1}, {1, 2, 3}, {3, 0, 0}, {-1, 1, 1, 1, 2}},
        {"station not listed", 2, {0, 1}, {-1, 5}, {1, 1}, {-1, -1, 5, 5}},
        // Values below every group's first belong to no station.
        {"below every first", 4, {2, 3}, {7, 8}, {1, 1}, {-1, -1, -1, 7, 8, 8}},
        // A station whose group was never recorded keeps the first index 0:
        // the group before it must not get a negative count.
        {"unrecorded group", 3, {0, 3, 0}, {4, 5, 0}, {3, 0, 3}, {-1, 0, 0, 0, 0}},
        {"all without value", 0, {-1, -1}, {1, 2}, {0, 0}, {-1, -1}},
        {"empty buffer", 0, {}, {}, {}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> &stationOfPoint = c.stationOfPoint;
        RWindowDataBuffer b = bufferWith(c.points, c.first, c.stations);
        for (size_t g = 0; g < c.counts.size(); ++g)
            EXPECT_EQ(b.pointCount(int(g)), c.counts[g]) << "group " << g;
        // Group indices just outside the array count as empty groups and are not read.
        EXPECT_EQ(b.pointCount(-1), 0);
        EXPECT_EQ(b.pointCount(int(c.first.size())), 0);
        // The expectations start at value -1, hence the shift by one. The last entry is the value
        // just behind the end, for which the search still names the last matching station.
        for (size_t k = 0; k < stationOfPoint.size(); ++k)
            EXPECT_EQ(b.stationIdOfPoint(int(k) - 1), stationOfPoint[k]) << "value " << int(k) - 1;
    }
}

TEST(WindowDataBuffer, SizesMoveTogetherAndNewGroupsStartAtZero)
{
    // The constructor's numbers reserve room and do not set sizes: the buffer starts empty with
    // space for 50 values and 4 groups.
    RWindowDataBuffer b(nullptr, 50, 4);
    EXPECT_EQ(b.pointSize(), 0);
    EXPECT_EQ(b.groupSize(), 0);
    EXPECT_EQ(b.x.size(), 0);
    EXPECT_GE(b.sampleIndex.capacity(), 50);
    EXPECT_GE(b.y.capacity(), 50);
    EXPECT_GE(b.firstPoint.capacity(), 4);

    ASSERT_TRUE(b.resize(6, 3));
    // Nonzero marks in all three groups, so that leftovers from groups 1 and 2 would be noticed
    // after the regrowth.
    for (int g = 0; g < 3; ++g) {
        b.firstPoint[g] = 2 * g + 1;
        b.stationIndex[g] = 40 + g;
    }
    // Shrinking and growing again must not bring back the old entries.
    ASSERT_TRUE(b.resize(2, 1));
    // Growing far beyond the earlier size is likely to move the arrays. Group 0 must keep its
    // entries through that, while groups 1 to 4 count as new and read 0.
    ASSERT_TRUE(b.resize(300, 5));
    EXPECT_EQ(b.x.size(), 300);
    EXPECT_EQ(b.y.size(), 300);
    EXPECT_EQ(b.sampleIndex.size(), 300);
    EXPECT_EQ(b.stationIndex.size(), 5);
    EXPECT_EQ(b.firstPoint[0], 1);
    EXPECT_EQ(b.stationIndex[0], 40);
    for (int g = 1; g < 5; ++g) {
        EXPECT_EQ(b.firstPoint[g], 0) << g;
        EXPECT_EQ(b.stationIndex[g], 0) << g;
    }

    ASSERT_TRUE(b.resize(3, 2));
    // Gives back the spare room, so that a finished load holds no more memory than its values
    // need.
    b.squeeze();
    EXPECT_EQ(b.x.capacity(), 3);
    EXPECT_EQ(b.sampleIndex.capacity(), 3);
    EXPECT_EQ(b.firstPoint.capacity(), 2);
    // Reserving raises the capacity alone; the 3 values present remain the size.
    ASSERT_TRUE(b.reserve(1000, 10));
    EXPECT_GE(b.x.capacity(), 1000);
    EXPECT_GE(b.stationIndex.capacity(), 10);
    EXPECT_EQ(b.pointSize(), 3);
}

TEST(WindowDataBuffer, SizesBeyondTheLimitsAreRefusedUnchanged)
{
    // Each pair breaks a limit: negative values or groups, one above each maximum, and the largest
    // integers together, where a size calculation could overflow.
    const struct
    {
        int points, groups;
    } bad[] = {{-1, 0}, {0, -1}, {RWindowDataBuffer::MaxPoints + 1, 1},
               {1, RWindowDataBuffer::MaxGroups + 1}, {INT_MAX, INT_MAX}};
    RWindowDataBuffer b(nullptr, 0, 0);
    // A small valid size first, so that a refused call can be seen to leave it alone.
    ASSERT_TRUE(b.resize(4, 2));
    for (const auto &c : bad) {
        SCOPED_TRACE(testing::Message() << c.points << " x " << c.groups);
        // Emptied before each case, so that the text found afterwards comes from this refusal and
        // not from the one before.
        HUX::clearLastError();
        EXPECT_FALSE(b.reserve(c.points, c.groups));
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        EXPECT_FALSE(b.resize(c.points, c.groups));
        EXPECT_EQ(b.pointSize(), 4);
        EXPECT_EQ(b.x.size(), 4);
        EXPECT_EQ(b.groupSize(), 2);
        // The arrays must not have grown on the way to the refusal: the limit check comes before
        // any allocation.
        EXPECT_LT(b.x.capacity(), 1000000);
    }
    // The constructor with a refused size gives an empty buffer.
    RWindowDataBuffer none(nullptr, -5, INT_MAX);
    EXPECT_EQ(none.pointSize(), 0);
    EXPECT_EQ(none.groupSize(), 0);
}

TEST(ScreenPointList, NearestPoint)
{
    // Marks a value that is not drawn. The cases use it as a coordinate to show that such a value
    // is not found, even by a position far outside the window.
    const qint16 off = RScreenPointList::OffScreen;
    struct Case
    {
        const char *name;
        std::vector<qint16> xs, ys;
        int px, py;
        int expected;
    };
    // A value is a candidate when it is less than 5000 pixels away on both axes, and among
    // candidates the smallest distance wins. In the tie case all three values lie one pixel off in
    // x and in y from 11, 11, so the last index 2 is returned.
    const Case cases[] = {
        {"empty", {}, {}, 0, 0, -1},
        {"closest", {10, 50, 12}, {10, 50, 14}, 11, 11, 0},
        // Equally near: the one drawn last (on top) wins.
        {"tie goes to last", {10, 12, 10}, {10, 10, 12}, 11, 11, 2},
        {"exact hit", {0, 100, 100}, {0, 100, 100}, 100, 100, 2},
        {"off screen never found", {off, off}, {off, 5}, -10000, -10000, -1},
        {"4999 away is found", {5000}, {0}, 1, 0, 0},
        {"5000 away is not", {5000, 20000}, {0, 0}, 0, 0, -1},
        {"far in y only", {0}, {-6000}, 0, 0, -1},
        {"clamped extremes", {-10000, 10000}, {-10000, 10000}, 9000, 9500, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is created with its final size, so the coordinates are assigned by index and
        // not appended.
        RScreenPointList list(int(c.xs.size()));
        for (size_t i = 0; i < c.xs.size(); ++i) {
            list.x[int(i)] = c.xs[i];
            list.y[int(i)] = c.ys[i];
        }
        EXPECT_EQ(list.nearest(c.px, c.py), c.expected);
    }
}

class DataWindowBuffersTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Buf.hux"));
        // The order gives the ids 0, 1 and 2 that SetUp uses for the axes. Depth and Salinity have
        // units and Temperature has none, which the titles checked during the load depend on.
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8,
                                     QStringLiteral("psu"))};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, 1));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        // x Temperature, y Depth (reversed), z Salinity.
        w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, DW::SCATTER, 10.0,
                                 2.0, 8.0, 3.0, 1, false, 0, true, 2, false);
        // The y range runs from 6000 to 0 to match the reversed axis. The projector set up for
        // these ranges is what projected() uses to calculate expected positions.
        ASSERT_TRUE(w->setAxisRanges(-5.0, 35.0, 6000.0, 0.0, 0, 0));
        ASSERT_TRUE(w->projector);
    }

    // Where the window's projector puts a raw value.
    void projected(double x, double y, double *px, double *py) const
    {
        *px = x;
        *py = y;
        // Without a projector the raw values are returned, so a failed setup shows up as wrong
        // numbers and not as a crash.
        if (w->projector)
            w->projector->project(*px, *py);
    }

    static QTemporaryDir *dir;
    static QString path;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    FakeView view;
    // Declared last and so destroyed first, while the view, canvas, collection and image it was
    // given are still there.
    std::unique_ptr<DW> w;
};

QTemporaryDir *DataWindowBuffersTest::dir = nullptr;
QString DataWindowBuffersTest::path;

// One sample as read from a station, before projection: the three axis values, their errors and
// the two arrow components. M in a field means the value is missing.
struct Sample
{
    double x, y, z, xe, ye, ze, u, v;
};

// Describes the input of one addStationValues call. The two switches decide which arrays are
// passed as null pointers.
struct Station
{
    int stationIndex;
    bool hasXY; // false: the station's x or y variable gave nothing
    bool hasErrors;
    std::vector<Sample> samples;
};

// Expected per stored value: station list position, sample, and the source.
struct Stored
{
    // The group is the station's position in the list, and the sample is the index within the
    // station, counted with the samples that were left out.
    int group, sample;
    Sample s;
};

TEST_F(DataWindowBuffersTest, StationsOfALoadLandAtTheirValueIndices)
{
    // The five stations cover single gaps in x, y and z, a station without x and y arrays, one
    // without error arrays, one where everything is missing, and a plain one.
    const std::vector<Station> stations = {
        {5, true, true,
         {{10.0, 100.0, 34.5, 0.1, 0.2, 0.01, 1.0, -1.0},
          {11.0, M, 34.6, 0.1, 0.2, 0.01, 2.0, -2.0},   // no y: left out
          {12.5, 300.0, M, 0.3, 0.4, M, 3.0, -3.0},      // no z: kept
          {M, 400.0, 34.8, 0.1, 0.2, 0.01, 4.0, -4.0}}}, // no x: left out
        {-1, false, true, {{1.0, 2.0, 3.0, 0, 0, 0, 0, 0}}},
        {7, true, false, {{-2.0, 5.0, 35.1, 0, 0, 0, 5.0, 6.0}, {30.0, 4000.0, 33.9, 0, 0, 0, M, 7.0}}},
        {8, true, true, {{M, M, M, 0, 0, 0, 0, 0}}},
        {9, true, true, {{20.0, 0.0, 34.0, 0.5, 0.6, 0.02, 8.0, 9.0}}},
    };
    // Five of the nine samples have both x and y. A missing z does not drop a sample, so the third
    // sample of the first station is here.
    const std::vector<Stored> expected = {
        {0, 0, stations[0].samples[0]}, {0, 2, stations[0].samples[2]},
        {2, 0, stations[2].samples[0]}, {2, 1, stations[2].samples[1]},
        {4, 0, stations[4].samples[0]}};
    // A station that stores nothing starts at the current value count. The second station
    // therefore shares the 2 with the third, and the fourth shares the 4 with the fifth.
    const std::vector<int> firstPoint = {0, 2, 2, 4, 4};
    const std::vector<int> counts = {2, 0, 2, 0, 1};
    const int groups = int(stations.size());
    const int allocated = 9; // the inventory's sample count

    // The switches ask for x errors, no y errors, z errors and arrows. The estimator should
    // allocate exactly these optional arrays.
    ASSERT_TRUE(w->startDataLoad(allocated, groups, true, false, true, true));
    EXPECT_EQ(w->estimator.capacity, allocated);
    EXPECT_EQ(w->estimator.xTitle, QStringLiteral("Temperature"));
    EXPECT_EQ(w->estimator.yTitle, QStringLiteral("Depth [m]"));
    EXPECT_EQ(w->estimator.title, QStringLiteral("Salinity [psu]"));
    EXPECT_TRUE(w->estimator.xError);
    EXPECT_FALSE(w->estimator.yError);
    EXPECT_TRUE(w->estimator.valueError);
    EXPECT_TRUE(w->estimator.arrowU && w->estimator.arrowV);
    // During the load the buffers have room for every sample in the inventory. They are cut to the
    // stored values at the end of the load.
    EXPECT_EQ(w->buffers.pointSize(), allocated);
    EXPECT_EQ(w->buffers.groupSize(), groups);

    int valueCount = 0;
    for (int k = 0; k < groups; ++k) {
        const Station &st = stations[size_t(k)];
        // Turns the list of samples into one array per quantity, the form in which a loader passes
        // them. The arrays must live until the call below, since StationValues holds just
        // pointers.
        std::vector<double> x, y, z, xe, ye, ze, u, v;
        for (const Sample &s : st.samples) {
            x.push_back(s.x), y.push_back(s.y), z.push_back(s.z);
            xe.push_back(s.xe), ye.push_back(s.ye), ze.push_back(s.ze);
            u.push_back(s.u), v.push_back(s.v);
        }
        DW::StationValues values;
        values.sampleCount = int(st.samples.size());
        // The y array is passed all the same, so a single null coordinate array has to be enough
        // to skip the station.
        values.x = st.hasXY ? x.data() : nullptr;
        values.y = y.data();
        values.z = z.data();
        // Without this the error pointers stay null, and the stored errors must then read as
        // missing although the load asked for them.
        if (st.hasErrors) {
            values.xError = xe.data();
            values.yError = ye.data();
            values.zError = ze.data();
        }
        values.arrowX = u.data();
        values.arrowY = v.data();
        const int before = valueCount;
        // The call returns how many samples it stored and moves the running value count on by the
        // same number, so that the next station continues behind them.
        EXPECT_EQ(w->addStationValues(k, st.stationIndex, &valueCount, values), counts[size_t(k)])
            << "station " << k;
        EXPECT_EQ(valueCount, before + counts[size_t(k)]);
    }
    // Ends the load: sets the final count, trims the buffers, works out the z range and clears the
    // flag of layer 0. Until then the arrays still have their allocated size.
    w->setDataCount(valueCount, groups);

    ASSERT_EQ(valueCount, int(expected.size()));
    EXPECT_EQ(w->estimator.count, valueCount);
    EXPECT_EQ(w->buffers.pointSize(), valueCount);
    EXPECT_EQ(w->buffers.x.size(), valueCount);
    EXPECT_EQ(w->buffers.sampleIndex.capacity(), valueCount);
    EXPECT_EQ(w->buffers.groupSize(), groups);
    for (int g = 0; g < groups; ++g) {
        EXPECT_EQ(w->buffers.firstPoint[g], firstPoint[size_t(g)]) << g;
        EXPECT_EQ(w->buffers.stationIndex[g], stations[size_t(g)].stationIndex) << g;
        EXPECT_EQ(w->buffers.pointCount(g), counts[size_t(g)]) << g;
    }
    for (int i = 0; i < valueCount; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << i);
        const Stored &e = expected[size_t(i)];
        const Station &st = stations[size_t(e.group)];
        double px, py;
        // The estimator holds projected coordinates, so the raw x and y go through the same
        // projector before the comparison.
        projected(e.s.x, e.s.y, &px, &py);
        EXPECT_DOUBLE_EQ(w->estimator.x[i], px);
        EXPECT_DOUBLE_EQ(w->estimator.y[i], py);
        EXPECT_EQ(w->estimator.value[i], e.s.z);
        // The optional arrays hold floats, so the expectation is converted the same way. A station
        // without errors gets the missing value and not zero, which would claim an exact
        // measurement.
        EXPECT_EQ(w->estimator.xError[i], st.hasErrors ? float(e.s.xe) : float(M));
        EXPECT_EQ(w->estimator.valueError[i], st.hasErrors ? float(e.s.ze) : float(M));
        EXPECT_EQ(w->estimator.arrowU[i], float(e.s.u));
        EXPECT_EQ(w->estimator.arrowV[i], float(e.s.v));
        EXPECT_EQ(w->estimator.use[i], 1);
        // The index counts the station's samples with the skipped ones. The value with x = 12.5 is
        // the second one stored but has sample index 2, so it still leads back to its source.
        EXPECT_EQ(w->buffers.sampleIndex[i], e.sample);
        EXPECT_EQ(w->buffers.stationIdOfPoint(i), st.stationIndex);
    }
    // Raw (unprojected) ranges of the stored values; z of the present ones.
    EXPECT_EQ(w->loadedRanges[0], -2.0);
    EXPECT_EQ(w->loadedRanges[1], 30.0);
    EXPECT_EQ(w->loadedRanges[2], 0.0);
    EXPECT_EQ(w->loadedRanges[3], 4000.0);
    EXPECT_EQ(w->loadedRanges[4], 33.9);
    EXPECT_EQ(w->loadedRanges[5], 35.1);
    EXPECT_FALSE(w->needsLayer(0));

    // The next load starts from nothing: no stale groups, samples or ranges.
    ASSERT_TRUE(w->startDataLoad(3, 2, false, false, false, false));
    EXPECT_FALSE(w->estimator.xError);
    EXPECT_FALSE(w->estimator.arrowU);
    EXPECT_EQ(w->estimator.count, 0);
    // A new range starts inverted, from 1e10 to -1e10, so that the first value becomes both
    // minimum and maximum.
    EXPECT_EQ(w->loadedRanges[0], 1e10);
    EXPECT_EQ(w->loadedRanges[1], -1e10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->buffers.sampleIndex[i], 0);
    EXPECT_EQ(w->buffers.firstPoint[1], 0);
    EXPECT_EQ(w->buffers.stationIndex[1], 0);
}

TEST_F(DataWindowBuffersTest, ValuesBeyondTheLoadAreRefused)
{
    // Room for three values and three stations, while each station below offers five samples.
    ASSERT_TRUE(w->startDataLoad(3, 3, false, false, false, false));
    const double x[] = {1, 2, 3, 4, 5};
    const double y[] = {10, 20, 30, 40, 50};
    DW::StationValues values;
    values.sampleCount = 5;
    values.x = x;
    values.y = y;

    int valueCount = 0;
    HUX::clearLastError();
    // The first three samples are kept and the rest is cut off with an error text. The return
    // value is the number stored and not the number offered.
    EXPECT_EQ(w->addStationValues(0, 4, &valueCount, values), 3);
    EXPECT_EQ(valueCount, 3);
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    // Full: the next station adds nothing but still gets its empty range.
    EXPECT_EQ(w->addStationValues(1, 6, &valueCount, values), 0);
    EXPECT_EQ(w->buffers.firstPoint[1], 3);

    // A list position or value count the load does not have changes nothing.
    const struct
    {
        // The count is the value index where the station would start. A count of 4 lies beyond the
        // three values allocated, while 3 itself is valid and means the load is full.
        int listPosition, valueCount;
    } bad[] = {{3, 0}, {-1, 0}, {2, -1}, {2, 4}, {2, INT_MAX}};
    for (const auto &c : bad) {
        SCOPED_TRACE(testing::Message() << c.listPosition << " at " << c.valueCount);
        int n = c.valueCount;
        HUX::clearLastError();
        EXPECT_EQ(w->addStationValues(c.listPosition, 9, &n, values), 0);
        EXPECT_EQ(n, c.valueCount);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    }
    // The refused calls left the group entry at its initial 0 and recorded no station.
    EXPECT_EQ(w->buffers.firstPoint[2], 0);
    EXPECT_EQ(w->addStationValues(2, 9, nullptr, values), 0);
    // Records the third station with its empty range at 3. Had its first index stayed 0, the count
    // checked below would be 3 and not 0.
    EXPECT_EQ(w->addStationValues(2, 9, &valueCount, values), 0);
    EXPECT_EQ(w->buffers.pointCount(0), 3);
    EXPECT_EQ(w->buffers.pointCount(1), 0);
    EXPECT_EQ(w->buffers.pointCount(2), 0);
    EXPECT_EQ(w->buffers.stationIdOfPoint(2), 4);

    // An end count beyond the arrays is held to what they hold.
    w->setDataCount(7, 3);
    EXPECT_EQ(w->estimator.count, 3);
    EXPECT_EQ(w->buffers.pointSize(), 3);
}

TEST_F(DataWindowBuffersTest, LoadsThatCannotBeHeld)
{
    // Nothing to load: the estimator allocates nothing, the buffers are
    // empty all the same.
    EXPECT_FALSE(w->startDataLoad(0, 4, false, false, false, false));
    // The result is false because there is nothing to estimate, but the buffers still take on the
    // four groups, each without values.
    EXPECT_EQ(w->buffers.pointSize(), 0);
    EXPECT_EQ(w->buffers.groupSize(), 4);
    EXPECT_EQ(w->estimator.capacity, 0);

    // Sizes beyond the limits are refused before either side allocates.
    HUX::clearLastError();
    // The optional arrays are all requested here, so an allocation made before the size check
    // would be a large one.
    EXPECT_FALSE(w->startDataLoad(RWindowDataBuffer::MaxPoints + 1, 2, true, true, true, true));
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    EXPECT_FALSE(w->startDataLoad(INT_MAX, INT_MAX, false, false, false, false));
    EXPECT_FALSE(w->startDataLoad(10, -1, false, false, false, false));
    EXPECT_EQ(w->buffers.pointSize(), 0);
    // The four groups of the call before are gone: a refused load leaves empty buffers and not
    // those of an earlier load.
    EXPECT_EQ(w->buffers.groupSize(), 0);
    EXPECT_EQ(w->estimator.capacity, 0);
    EXPECT_FALSE(w->estimator.x);

    // Nothing appended to a load that failed.
    const double x[] = {1}, y[] = {2};
    DW::StationValues values;
    values.sampleCount = 1;
    values.x = x;
    values.y = y;
    int n = 0;
    // With no groups in the buffers, list position 0 is already out of range, so a loader that
    // ignores the failed start writes nothing.
    EXPECT_EQ(w->addStationValues(0, 0, &n, values), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(DataWindowBuffersTest, ValueRangeAtTheEndOfALoad)
{
    struct Case
    {
        const char *name;
        std::vector<double> z;
        int endCount;
        double lo, hi;
    };
    // Without a present z the range becomes the full one, -1e10..1e10, and not the inverted start
    // values. In the last case three values are loaded but the load ends with two, so 99 does not
    // count.
    const Case cases[] = {
        {"all missing", {M, M, M}, 3, -1e10, 1e10},
        {"no values", {}, 0, -1e10, 1e10},
        {"present among missing", {M, 4.0, -2.5, M}, 4, -2.5, 4.0},
        // Only the values that end the load count.
        {"end count below loaded", {1.0, 2.0, 99.0}, 2, 1.0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.z.size());
        // The flag is set anew for each case; otherwise the last check would pass just because an
        // earlier case had cleared it.
        w->markForRedraw(0);
        // At least one value is allocated even for the case without any, because a load of size 0
        // is refused.
        w->startDataLoad(std::max(n, 1), 1, false, false, false, false);
        // The coordinates are present for every sample, so all are stored and the cases differ in
        // z alone.
        std::vector<double> x(size_t(n), 1.0), y(size_t(n), 2.0);
        DW::StationValues values;
        values.sampleCount = n;
        values.x = x.data();
        values.y = y.data();
        values.z = c.z.data();
        int count = 0;
        w->addStationValues(0, 0, &count, values);
        EXPECT_EQ(count, n);
        w->setDataCount(c.endCount, 1);
        EXPECT_EQ(w->loadedRanges[4], c.lo);
        EXPECT_EQ(w->loadedRanges[5], c.hi);
        EXPECT_FALSE(w->needsLayer(0));
    }
}

TEST_F(DataWindowBuffersTest, DistanceToTheNearestDrawnValue)
{
    // Before a load there is nothing drawn, and INT_MAX stands for no value within reach.
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(10, 10)), INT_MAX);

    ASSERT_TRUE(w->startDataLoad(3, 1, false, false, false, false));
    // No station is added; the call just sets the number of values, so that the screen positions
    // can be written by hand.
    w->setDataCount(3, 1);
    for (int i = 0; i < 3; ++i)
        w->buffers.x[i] = w->buffers.y[i] = RScreenPointList::OffScreen;
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(-10000, -10000)), INT_MAX);

    w->buffers.x[1] = 100;
    w->buffers.y[1] = 200;
    w->buffers.x[2] = -4000;
    w->buffers.y[2] = 4000;
    // The result is the squared distance: 3 pixels in x and 4 in y give 9 + 16 = 25. A caller has
    // to compare it with a squared tolerance.
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(103, 196)), 25);
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(100, 200)), 0);
    // Farthest reachable point: 4999 off on both axes.
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(-4000 + 4999, 4000 + 4999)),
              2 * 4999 * 4999);
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(9000, -9000)), INT_MAX);
}

// Translates a text fixture into a binary netCDF file in the given directory. Returns an empty
// string on failure, which the callers check before opening the file.
QString makeNc(const QTemporaryDir &dir, const QString &cdl)
{
    const QString out = dir.filePath(QFileInfo(cdl).completeBaseName() + QStringLiteral(".nc"));
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"),
                {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"), out,
                 testsupport::dataPath(QStringLiteral("netcdf/") + cdl)});
    // waitForFinished also fails when the program could not be started, for example because ncgen
    // is not installed. The exit code is looked at just for a process that did finish.
    if (!ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
        return QString();
    return out;
}

TEST_F(DataWindowBuffersTest, NetCdfMatrixHoldsEachStationsLevelsTogether)
{
    QTemporaryDir ncDir;
    const QString file = makeNc(ncDir, QStringLiteral("nccoll_profiles.cdl"));
    ASSERT_FALSE(file.isEmpty());
    RCollectionFileReader reader(nullptr, file, QString());
    RMessageLog log;
    // The header has to be read before the data can be started, and the && keeps this order and
    // stops at the first failure.
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr) && reader.startReading());
    // The reader holds the collection in a smart pointer, so this pointer is good just as long as
    // the reader keeps it.
    RCollection *nc = reader.sourceCollection.get();
    ASSERT_EQ(nc->stationCount(), 3);
    HUXVariable *temperature = nullptr;
    // The variable is searched by the start of its label, ignoring case, so the test does not
    // depend on its id. The first match is kept.
    for (int id : nc->variableIds(true, false))
        if (!temperature && nc->variable(id)->label().startsWith(QStringLiteral("Temperature"),
                                                                 Qt::CaseInsensitive))
            temperature = nc->variable(id);
    ASSERT_TRUE(temperature);
    DW ncWindow(&view, nc, nullptr, &device, DW::SCATTER, 10.0, 2.0, 8.0, 3.0, temperature->id(),
                false, nc->primaryVarIndex(), true, RVarSpec::NoId, false);

    // The fixture's temperature, five depths per station.
    const double t[3][5] = {{18.5, 17.25, 15.125, 12.5, 9.75},
                            {20.125, 19.5, M, 14.25, 10},
                            {27.5, 27.25, 26, M, M}};
    // The stations are list positions in the order requested. The same station may appear more
    // than once and then gets a block for each mention.
    struct Case
    {
        const char *name;
        std::vector<int> stations;
    };
    const Case cases[] = {
        {"in order", {0, 1, 2}},
        {"reordered subset", {2, 0}},
        {"repeated", {1, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.stations.size());
        // One element more than the matrix needs. It must still hold 77 afterwards, which shows
        // that the read did not write past the end.
        std::vector<double> out(size_t(5 * n) + 1, 77.0);
        std::vector<float> outF(size_t(5 * n) + 1, 77.0f);
        int levels = -1, levelsF = -1;
        EXPECT_EQ(ncWindow.readNetCdfMatrix(n, c.stations.data(), temperature, out.data(), &levels),
                  5 * n);
        // The same read through the float overload, which has to agree with the double one in
        // count, levels and layout.
        EXPECT_EQ(ncWindow.readNetCdfMatrix(n, c.stations.data(), temperature, outF.data(),
                                            &levelsF),
                  5 * n);
        EXPECT_EQ(levels, 5);
        EXPECT_EQ(levelsF, 5);
        // Blocks follow the request and not the file: level s of the j-th requested station is at
        // j * 5 + s. For the request 2, 0 the first element is 27.5 and element 5 is 18.5. Missing
        // levels keep their place, so every block has 5 entries.
        for (int j = 0; j < n; ++j) {
            const int st = c.stations[size_t(j)];
            for (int s = 0; s < 5; ++s) {
                const double e = t[st][s];
                EXPECT_EQ(out[size_t(j * 5 + s)], e) << "station " << st << " level " << s;
                EXPECT_EQ(outF[size_t(j * 5 + s)], float(e)) << "station " << st << " level " << s;
            }
        }
        EXPECT_EQ(out.back(), 77.0);
        EXPECT_EQ(outF.back(), 77.0f);
    }

    // Nothing to read: the output and the level count stay as they were.
    const int ids[] = {0, 1, 2};
    double out[15];
    // A recognisable filling, so that a refused call can be seen to have left the output alone.
    std::fill(out, out + 15, 77.0);
    int levels = -1;
    EXPECT_EQ(ncWindow.readNetCdfMatrix(3, ids, nullptr, out, &levels), 0);
    // The cast selects the double overload, since a bare null pointer would fit both output types.
    EXPECT_EQ(ncWindow.readNetCdfMatrix(3, ids, temperature, static_cast<double *>(nullptr),
                                        &levels),
              0);
    EXPECT_EQ(ncWindow.readNetCdfMatrix(0, ids, temperature, out, &levels), 0);
    EXPECT_EQ(ncWindow.readNetCdfMatrix(3, nullptr, temperature, out, &levels), 0);
    // A collection that is not a netCDF file has no matrix.
    EXPECT_EQ(w->readNetCdfMatrix(3, ids, temperature, out, &levels), 0);
    EXPECT_EQ(levels, -1);
    for (double v : out)
        EXPECT_EQ(v, 77.0);
    RMessageLog closeLog;
    reader.close(&closeLog);
}

TEST_F(DataWindowBuffersTest, NetCdfMatrixHonoursTheSampleFilter)
{
    QTemporaryDir ncDir;
    const QString file = makeNc(ncDir, QStringLiteral("ncemulation_flags.cdl"));
    ASSERT_FALSE(file.isEmpty());
    RCollectionFileReader reader(nullptr, file, QString());
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr) && reader.startReading());
    RCollection *nc = reader.sourceCollection.get();
    HUXVariable *temp = nullptr;
    HUXVariable *psal = nullptr;
    // Finds both variables in one pass. Temperature is the one read; salinity is needed for the
    // filter alone.
    for (int id : nc->variableIds(true, false)) {
        const QString label = nc->variable(id)->label();
        if (!temp && label.startsWith(QStringLiteral("temp"), Qt::CaseInsensitive))
            temp = nc->variable(id);
        if (!psal && label.startsWith(QStringLiteral("psal"), Qt::CaseInsensitive))
            psal = nc->variable(id);
    }
    ASSERT_TRUE(temp && psal);
    DW ncWindow(&view, nc, nullptr, &device, DW::SCATTER, 10.0, 2.0, 8.0, 3.0, temp->id(), false,
                nc->primaryVarIndex(), true, RVarSpec::NoId, false);

    // temp 10 9 / 11 10 / 12 11 at 0 and 10 m; station 1's first flag is 4,
    // station 2's first salinity 36.
    HUXSampleFilter filter;
    // Copied for its size and then cleared. The bits are indexed by the character code of the
    // flag, so '1' accepts that one flag and rejects the rest.
    QBitArray good = HUXSampleFilter::allFlags();
    good.fill(false);
    good.setBit('1');
    filter.setAcceptedFlags(temp->id(), good);
    // A condition on another variable than the one read. It has to remove the temperature of a
    // sample whose salinity is out of range.
    filter.setValueRange(psal->id(), 30.0, 35.5);
    struct Case
    {
        bool filtered;
        // Two levels for each of the three stations. The filter replaces the 11 because of its
        // flag, and the 12 because the salinity 36 of the same sample is above 35.5.
        double values[6];
    } const cases[] = {{false, {10, 9, 11, 10, 12, 11}}, {true, {10, 9, M, 10, M, 11}}};
    const int ids[] = {0, 1, 2};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filtered ? "filtered" : "unfiltered");
        // The default filter accepts everything, so both cases can share one window.
        ncWindow.setSampleFilter(c.filtered ? filter : HUXSampleFilter());
        double out[6];
        int levels = 0;
        // The count stays 6 with the filter on: rejected samples are marked as missing in place,
        // so station and level can still be found by index.
        ASSERT_EQ(ncWindow.readNetCdfMatrix(3, ids, temp, out, &levels), 6);
        EXPECT_EQ(levels, 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[i], c.values[i]) << i;
    }
    RMessageLog closeLog;
    reader.close(&closeLog);
}

} // namespace

} // namespace datawindowbuffers_test
