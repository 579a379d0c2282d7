// Loading a data window's samples from a collection of 20 CTD stations:
// which samples STATION, SCATTER and SECTION windows take under station
// selections and sample filters, the station and sample each value came
// from, a cancelled load keeping no values, and the
// sample a click selects.

#include "binarycollections.h"
#include "datawindowfixture.h"
#include "testsupport.h"

#include "huxsamplefilter.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "risostationlist.h"
#include "rprogress.h"
#include "rprojector.h"

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace datawindowloading_test {

namespace {

typedef HUXVariable V;
typedef RDataWindow DW;
constexpr double M = -1e10;
constexpr int StationTotal = 20;

enum Var { Depth = 0, Temperature, Salinity };

// Station i: 10 + i % 7 samples every 10 m; temperature is missing at
// sample 3 of every third station, salinity at sample 1 of odd stations.
int samplesOf(int i)
{
    return 10 + i % 7;
}
double value(int var, int i, int k)
{
    const double d = 10.0 * k;
    if (var == Depth)
        return d;
    if (var == Temperature)
        return i % 3 == 0 && k == 3 ? M : 20.0 - 0.05 * d + 0.1 * i;
    return i % 2 == 1 && k == 1 ? M : 34.0 + 0.002 * d + 0.01 * i;
}

class StationVector : public RIsoStationList
{
public:
    QVector<int> stations;
    int stationCount() const override { return stations.size(); }
    int stationAt(int position) const override { return stations.value(position, -1); }
};

class FakeView : public TestDataWindowView
{
public:
    FakeView() { stations = &listed; }
    StationVector listed;
    QVector<int> picked;
    int selectedStation = -2, selectedSample = -2;
    void setCurrentSelection(int station, int sample, bool) override
    {
        selectedStation = station;
        selectedSample = sample;
    }
    QVector<int> pickedStations() const override { return picked; }
    QVector<int> offered;
    int choice = 0;
    int chooseMatchingSample(RDataWindow *, const QVector<int> &valueIndexes) override
    {
        offered = valueIndexes;
        return choice;
    }
};

// (station id, sample, raw x, raw y, z) of every loaded value, in load order.
typedef std::tuple<int, int, double, double, double> Loaded;

class DataWindowLoadingTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Load.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8)};
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), data, Depth);
        ASSERT_TRUE(c);
        for (int i = 0; i < StationTotal; ++i) {
            HUXStation s(c.get(), 100);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR"));
            binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
            binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
            binarytest::setMeta(s, V::METALONGITUDE, -30.0 + i);
            binarytest::setMeta(s, V::METALATITUDE, 10.0 + 0.5 * i);
            binarytest::setMeta(s, V::METAYEAR, 2001);
            binarytest::setMeta(s, V::METAMONTH, 6);
            binarytest::setMeta(s, V::METADAY, 15);
            const int n = samplesOf(i);
            const std::vector<quint8> flags(static_cast<size_t>(n), '1');
            for (int var = 0; var < 3; ++var) {
                std::vector<double> v;
                for (int k = 0; k < n; ++k)
                    v.push_back(value(var, i, k));
                ASSERT_EQ(s.setValues(c->variable(var), n, v.data(), flags.data()), HUX::NoErr);
            }
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr) << i;
        }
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
        ASSERT_EQ(collection->stationCount(), StationTotal);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        for (int i = 0; i < StationTotal; ++i)
            view.listed.stations.append(i);
    }

    std::unique_ptr<DW> window(DW::WindowScope scope, int x, int y, int z)
    {
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, scope, 10.0, 2.0,
                                      8.0, 3.0, x, false, y, true, z, false);
        EXPECT_TRUE(w->setAxisRanges(-100.0, 100.0, 500.0, 0.0, 0, 0));
        return w;
    }

    // What the window holds: raw values through the window's projector
    // undone, station ids through the map list.
    std::vector<Loaded> loaded(const DW &w) const
    {
        std::vector<Loaded> out;
        for (int i = 0; i < w.estimator.count; ++i) {
            double x = w.estimator.x[i], y = w.estimator.y[i];
            if (w.projector)
                w.projector->unproject(x, y);
            const int index = w.buffers.stationIdOfPoint(i);
            out.emplace_back(view.listed.stationAt(index), w.buffers.sampleIndex[i], x, y,
                             w.estimator.value[i]);
        }
        return out;
    }

    // The samples of the stations whose x and y are present under the
    // filter's depth range.
    static std::vector<Loaded> expected(const QVector<int> &stations, int x, int y, int z,
                                        double maxDepth = 1e9)
    {
        std::vector<Loaded> out;
        for (int i : stations) {
            for (int k = 0; k < samplesOf(i); ++k) {
                if (value(Depth, i, k) > maxDepth)
                    continue;
                const double xv = value(x, i, k), yv = value(y, i, k);
                if (xv == M || yv == M)
                    continue;
                out.emplace_back(i, k, xv, yv, z < 0 ? M : value(z, i, k));
            }
        }
        return out;
    }

    static QTemporaryDir *dir;
    static QString path;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    FakeView view;
};

QTemporaryDir *DataWindowLoadingTest::dir = nullptr;
QString DataWindowLoadingTest::path;

void expectSame(const std::vector<Loaded> &got, const std::vector<Loaded> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i])) << "value " << i;
        EXPECT_EQ(std::get<1>(got[i]), std::get<1>(want[i])) << "value " << i;
        EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-9) << "value " << i;
        EXPECT_NEAR(std::get<3>(got[i]), std::get<3>(want[i]), 1e-9) << "value " << i;
        EXPECT_NEAR(std::get<4>(got[i]), std::get<4>(want[i]), 1e-9) << "value " << i;
    }
}

TEST_F(DataWindowLoadingTest, WindowsLoadExactlyTheSamplesOfTheirStations)
{
    struct Case
    {
        const char *name;
        DW::WindowScope scope;
        QVector<int> listed;
        QVector<int> picked;
        int x, y, z;
        double maxDepth; // a depth range filter up to this depth; < 0 none
        QVector<int> stations; // whose samples are loaded, in order
    };
    const QVector<int> all = [] {
        QVector<int> v;
        for (int i = 0; i < StationTotal; ++i)
            v.append(i);
        return v;
    }();
    const Case cases[] = {
        {"station picks", DW::STATION, all, {3, 7, 12}, Temperature, Depth, Salinity, -1, {3, 7, 12}},
        // A picked station the map does not list is loaded all the same.
        {"pick not listed", DW::STATION, {0, 1, 2}, {9, 1}, Temperature, Depth, -1, -1, {9, 1}},
        {"scatter all", DW::SCATTER, all, {}, Temperature, Salinity, -1, -1, all},
        {"scatter subset", DW::SCATTER, {18, 4, 5, 11}, {}, Salinity, Temperature, Depth, -1,
         {18, 4, 5, 11}},
        {"scatter depth filter", DW::SCATTER, {0, 1, 2, 3}, {}, Temperature, Salinity, Depth, 45.0,
         {0, 1, 2, 3}},
        {"nothing listed", DW::SCATTER, {}, {}, Temperature, Depth, -1, -1, {}},
        {"nothing picked", DW::STATION, all, {}, Temperature, Depth, -1, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.listed.stations = c.listed;
        view.picked = c.picked;
        auto w = window(c.scope, c.x, c.y, c.z < 0 ? static_cast<int>(0x80000002u) : c.z);
        if (c.maxDepth >= 0) {
            HUXSampleFilter f;
            ASSERT_TRUE(f.setValueRange(Depth, 0.0, c.maxDepth));
            w->setSampleFilter(f);
        }
        const std::vector<Loaded> want = expected(c.stations, c.x, c.y, c.z,
                                                  c.maxDepth >= 0 ? c.maxDepth : 1e9);
        EXPECT_EQ(w->loadData(), static_cast<int>(want.size()));
        std::vector<Loaded> got = loaded(*w);
        // A STATION window names its stations through the map's list, so a
        // station the map does not list reads as -1.
        std::vector<Loaded> wantSeen = want;
        for (Loaded &l : wantSeen) {
            if (!c.listed.contains(std::get<0>(l)))
                std::get<0>(l) = -1;
        }
        expectSame(got, wantSeen);
        // Nothing to load leaves the reload pending.
        EXPECT_EQ(w->needsLayer(0), want.empty());
        if (!want.empty()) {
            double lo = 1e10, hi = -1e10;
            for (const Loaded &l : want) {
                lo = std::min(lo, std::get<2>(l));
                hi = std::max(hi, std::get<2>(l));
            }
            EXPECT_DOUBLE_EQ(w->loadedRanges[0], lo);
            EXPECT_DOUBLE_EQ(w->loadedRanges[1], hi);
        }
    }
}

TEST_F(DataWindowLoadingTest, CancelledLoadKeepsNoValuesAndIsNotRedone)
{
    auto w = window(DW::SCATTER, Temperature, Depth, Salinity);
    view.listed.stations = {2, 5};
    const std::vector<Loaded> before = expected({2, 5}, Temperature, Depth, Salinity);
    ASSERT_EQ(w->loadData(), static_cast<int>(before.size()));
    const double range[6] = {w->loadedRanges[0], w->loadedRanges[1], w->loadedRanges[2],
                             w->loadedRanges[3], w->loadedRanges[4], w->loadedRanges[5]};

    // More than 2000 stations open a progress level; the first step cancels.
    view.listed.stations.clear();
    for (int k = 0; k < 2001; ++k)
        view.listed.stations.append(k % StationTotal);
    int calls = 0;
    RProgress progress([&](double, int, int, bool check) { return check && ++calls == 1; });
    w->progress = &progress;
    w->markForRedraw(0);
    EXPECT_EQ(w->loadData(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(progress.depth(), 0);
    // Nothing of the cancelled load nor of the one before is kept, and the
    // reload is done with as after a complete load.
    EXPECT_FALSE(w->needsLayer(0));
    EXPECT_EQ(w->estimator.count, 0);
    EXPECT_TRUE(loaded(*w).empty());
    for (int axis = 0; axis < 3; ++axis) {
        double lo = 0.0, hi = 0.0;
        w->dataRange(axis, &lo, &hi);
        EXPECT_EQ(lo, -1e10) << axis;
        EXPECT_EQ(hi, 1e10) << axis;
    }
    EXPECT_NE(range[0], -1e10);

    // Not cancelled, the long list loads in full.
    view.listed.stations.clear();
    for (int k = 0; k < 2001; ++k)
        view.listed.stations.append(k % StationTotal);
    calls = 0;
    RProgress quiet([&](double, int, int, bool check) {
        calls += check;
        return false;
    });
    w->progress = &quiet;
    const int n = w->loadData();
    EXPECT_EQ(n, static_cast<int>(expected(view.listed.stations, Temperature, Depth, Salinity).size()));
    EXPECT_EQ(calls, 2); // two steps: at stations 0 and 1000
    EXPECT_FALSE(w->needsLayer(0));
}

TEST_F(DataWindowLoadingTest, ClickSelectsTheStationAndSampleOfTheNearestValue)
{
    view.listed.stations = {6, 13};
    auto w = window(DW::SCATTER, Temperature, Depth, -1);
    const int n = w->loadData();
    ASSERT_GT(n, 10);
    // Where the values were drawn: value i at (i, 0), the last two on one spot.
    for (int i = 0; i < n; ++i) {
        w->buffers.x[i] = static_cast<qint16>(10 * i);
        w->buffers.y[i] = 5;
    }
    w->buffers.x[n - 1] = w->buffers.x[n - 2];
    const int second = w->buffers.firstPoint[1];
    w->selectSampleAt(QPoint(10 * second + 2, 7), false);
    EXPECT_EQ(view.selectedStation, 13);
    EXPECT_EQ(view.selectedSample, w->buffers.sampleIndex[second]);
    EXPECT_EQ(w->distanceToNearestPoint(QPoint(10 * second + 2, 7)), 8);

    // On one spot a single click takes the value drawn last (on top); a
    // click for several offers all of them and takes the chosen one.
    const QPoint spot(w->buffers.x[n - 1], 5);
    w->selectSampleAt(spot, false);
    EXPECT_EQ(view.selectedSample, w->buffers.sampleIndex[n - 1]);
    EXPECT_TRUE(view.offered.isEmpty());
    view.choice = 0;
    w->selectSampleAt(spot, true);
    EXPECT_EQ(view.offered, QVector<int>({n - 2, n - 1}));
    EXPECT_EQ(view.selectedSample, w->buffers.sampleIndex[n - 2]);
    EXPECT_EQ(view.selectedStation, 13);
    // A cancelled choice selects nothing.
    view.choice = -1;
    view.selectedSample = -2;
    w->selectSampleAt(spot, true);
    EXPECT_EQ(view.selectedSample, -2);
    // A single value on its spot is taken without asking.
    view.offered.clear();
    w->selectSampleAt(QPoint(0, 5), true);
    EXPECT_TRUE(view.offered.isEmpty());
    EXPECT_EQ(view.selectedStation, 6);
    EXPECT_EQ(view.selectedSample, w->buffers.sampleIndex[0]);
}

} // namespace

} // namespace datawindowloading_test
