// Box averages of samples and the gathering of 3-D estimation points, on
// stored stations read back through the collection; the box statistics are
// checked against numpy working from the same raw stations.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "calendar.h"
#include "restimationpointset.h"
#include "rprojectorinterface.h"
#include "testsupport.h"
#include "textfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace rcollectionboxaverage_test {

using namespace managertest;
using binarytest::V;

namespace {

struct RawStation
{
    double lon;
    double lat;
    std::vector<double> depth;
    std::vector<double> value;
};

class AllStations : public RListedStations
{
public:
    explicit AllStations(int n) : n(n) {}
    int count() const override { return n; }
    int stationIndex(int position) const override { return position < n ? position : -1; }
    int sampleCount(int) const override { return 0; }
    int n;
};

// A plain projector: x = longitude in the map's range, y = 2 latitude.
class DoublingProjector : public RProjectorInterface
{
public:
    int axisType(int) const override { return GeographicMap; }
    void getRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = -180;
        *x1 = 180;
        *y0 = -90;
        *y1 = 90;
    }
    bool isInside(double, double, double) const override { return true; }
    bool project(double &, double &y) const override
    {
        y *= 2.0;
        return true;
    }
    bool unproject(double &, double &y) const override
    {
        y /= 2.0;
        return true;
    }
};

std::unique_ptr<RCollection> makeStations(const QString &path, const std::vector<RawStation> &stations)
{
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8, QStringLiteral("degC"))};
    {
        std::unique_ptr<HUXCollection> c =
            binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
        if (!c)
            return nullptr;
        int k = 0;
        for (const RawStation &r : stations) {
            HUXStation s(c.get(), 100);
            const int n = static_cast<int>(r.depth.size());
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(k), n);
            binarytest::setMeta(s, V::METALONGITUDE, r.lon);
            binarytest::setMeta(s, V::METALATITUDE, r.lat);
            binarytest::setMeta(s, V::METAYEAR, 2000 + k);
            const std::vector<quint8> flags(r.depth.size(), '1');
            s.setValues(c->variable(0), n, r.depth.data(), flags.data());
            s.setValues(c->variable(1), n, r.value.data(), flags.data());
            if (s.write(-1, false, true) != HUX::NoErr)
                return nullptr;
            ++k;
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

QString pythonList(const std::vector<double> &v)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'g', 17);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// numpy's figures for the box: used, rejected, mean lon, lat, depth, value
// and the standard deviation, from the raw stations.
std::vector<double> numpyBox(const std::vector<RawStation> &stations, const BoxAverageRecord &box,
                             double threshold)
{
    QString script = QStringLiteral(
        "import numpy as np\n"
        "cx,cy,cz,wx,wy,wz,thr=%1,%2,%3,%4,%5,%6,%7\n"
        "x0,y0,z0=cx-wx/2,cy-wy/2,cz-wz/2\n"
        "rows=[]\n")
                         .arg(box.centreLongitude)
                         .arg(box.centreLatitude)
                         .arg(box.centreVertical)
                         .arg(box.longitudeWidth)
                         .arg(box.latitudeWidth)
                         .arg(box.verticalWidth)
                         .arg(threshold);
    for (const RawStation &r : stations)
        script += QStringLiteral("rows.append((%1,%2,%3,%4))\n")
                      .arg(r.lon, 0, 'g', 17)
                      .arg(r.lat, 0, 'g', 17)
                      .arg(pythonList(r.depth), pythonList(r.value));
    script += QStringLiteral(
        "L=[];Y=[];Z=[];V=[];W=[]\n"
        "for lon,lat,d,v in rows:\n"
        "    lon=lon%360.0\n"
        "    lon=x0+((lon-x0)%360.0)\n"
        "    xn=(lon-x0)/wx; yn=(lat-y0)/wy\n"
        "    if not (0<=xn<=1 and 0<=yn<=1): continue\n"
        "    wh=np.exp(-((2*(xn-0.5))**2+(2*(yn-0.5))**2))\n"
        "    for dd,vv in zip(d,v):\n"
        "        zn=(dd-z0)/wz\n"
        "        if not (0<=zn<=1) or vv==-1e10: continue\n"
        "        L.append(lon);Y.append(lat);Z.append(dd);V.append(vv);W.append(np.exp(-(2*(zn-0.5))**2)*wh)\n"
        "L,Y,Z,V,W=map(np.array,(L,Y,Z,V,W))\n"
        "use=np.ones(len(V),bool)\n"
        "while True:\n"
        "    if use.sum()==0: print(0,0,-1e10,-1e10,-1e10,-1e10,0); break\n"
        "    m=[np.average(a[use],weights=W[use]) for a in (L,Y,Z,V)]\n"
        "    sd=np.std(V[use],ddof=1) if use.sum()>1 else 1e10\n"
        "    if use.sum()>1 and sd<=0: sd=1e10\n"
        "    out=use & ((V-m[3])/sd>thr)\n"
        "    if use.sum()<=1 or not out.any():\n"
        "        print(int(use.sum()),len(V)-int(use.sum()),*m,sd); break\n"
        "    use=use & ~out\n");
    bool ok = false;
    const std::vector<double> result = testsupport::runPythonNumbers(script, &ok);
    EXPECT_TRUE(ok);
    return result;
}

void expectBox(const BoxAverageRecord &box, const std::vector<double> &ref)
{
    ASSERT_EQ(ref.size(), 7u);
    EXPECT_EQ(box.usedCount, int(ref[0]));
    EXPECT_EQ(box.rejectedCount, int(ref[1]));
    const double got[] = {box.meanLongitude, box.meanLatitude, box.meanVertical, box.meanValue,
                          box.standardDeviation};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(got[i], ref[size_t(2 + i)], 1e-9 * std::max(1.0, std::fabs(ref[size_t(2 + i)]))) << i;
}

class BoxAverage : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

struct BoxCase
{
    const char *name;
    double lon, lat, depth, width, height, thickness;
};

TEST_F(BoxAverage, MeansCountsAndRejectionEqualNumpy)
{
    // Stations on both sides of 0 degrees, on box edges and corners, with a
    // high outlier, a low one, a missing value and samples outside the
    // vertical range.
    const std::vector<RawStation> raw = {
        {355.0, 10.0, {0, 10, 20, 30, 40}, {10.0, 10.2, 10.1, 9.9, 10.05}},
        {5.0, 12.0, {5, 15, 25}, {10.3, 60.0, 10.4}},
        {-10.0, 5.0, {10, 20}, {-30.0, 10.0}},        // on the west edge of the seam box
        {10.0, 15.0, {10, 20}, {10.15, -1e10}},       // a corner of the seam box
        {15.0, 10.0, {10}, {99.0}},                    // east of the seam box
        {170.0, -40.0, {10, 20, 200}, {4.0, 4.5, 5.0}},
        {190.0, -38.0, {10, 20, 30}, {4.2, 4.1, 4.0}}, // across 180
        {180.0, -40.0, {10, 20}, {4.25, 4.3}},
    };
    auto c = makeStations(opstest::pathOf(dir.path(), 102), raw);
    ASSERT_TRUE(c);
    AllStations all(int(raw.size()));
    const BoxCase cases[] = {
        {"seam", 0.0, 10.0, 20.0, 20.0, 10.0, 40.0},
        {"east edge above 360", 355.0, 10.0, 20.0, 30.0, 10.0, 40.0},
        {"x0 below 0 on a 0..360 map", 2.5, 10.0, 20.0, 25.0, 12.0, 45.0},
        {"across 180", 180.0, -40.0, 100.0, 30.0, 10.0, 200.0},
        {"nothing inside", 100.0, 0.0, 10.0, 5.0, 5.0, 5.0},
        {"one sample", 15.0, 10.0, 10.0, 1.0, 1.0, 1.0},
    };
    for (const BoxCase &k : cases) {
        SCOPED_TRACE(k.name);
        BoxAverageRecord box;
        box.valueVariable = 1;
        box.verticalVariable = 0;
        box.centreLongitude = k.lon;
        box.centreLatitude = k.lat;
        box.centreVertical = k.depth;
        box.longitudeWidth = k.width;
        box.latitudeWidth = k.height;
        box.verticalWidth = k.thickness;
        const int used = c->boxAverage(&all, nullptr, box, 3.0, QString());
        EXPECT_EQ(used, box.usedCount);
        expectBox(box, numpyBox(raw, box, 3.0));
    }
}

TEST_F(BoxAverage, EqualValuesRejectNothingAndTheListingShowsUsedFlags)
{
    std::vector<RawStation> raw;
    for (int i = 0; i < 6; ++i)
        raw.push_back({20.0 + i, -5.0, {10, 20}, {0.1, 0.1}});
    raw.push_back({22.0, -5.0, {15}, {0.1}});
    auto c = makeStations(opstest::pathOf(dir.path(), 102), raw);
    ASSERT_TRUE(c);
    AllStations all(int(raw.size()));
    BoxAverageRecord box;
    box.valueVariable = 1;
    box.verticalVariable = 0;
    box.centreLongitude = 22.5;
    box.centreLatitude = -5.0;
    box.centreVertical = 15.0;
    box.longitudeWidth = 10.0;
    box.latitudeWidth = 2.0;
    box.verticalWidth = 10.0;
    EXPECT_EQ(c->boxAverage(&all, nullptr, box, 3.0, QString()), 13);
    // Thirteen equal values: a variance of 0 stands for 1e20.
    EXPECT_EQ(box.standardDeviation, 1e10);
    EXPECT_EQ(box.rejectedCount, 0);
    EXPECT_DOUBLE_EQ(box.meanValue, 0.1);

    // A high value goes, a low one stays; the listing shows both, the
    // rejected one with 0.
    raw.push_back({23.0, -5.0, {12, 18, 50}, {9.0, -4.0, 7.0}});
    QTemporaryDir second;
    auto d = makeStations(opstest::pathOf(second.path(), 102), raw);
    ASSERT_TRUE(d);
    AllStations more(int(raw.size()));
    const QString listing = second.path() + QStringLiteral("/samples.txt");
    d->boxAverage(&more, nullptr, box, 3.0, listing);
    expectBox(box, numpyBox(raw, box, 3.0));
    EXPECT_EQ(box.rejectedCount, 1);
    const QStringList lines = readLinesFromFile(listing);
    ASSERT_EQ(lines.size(), 1 + 15);
    EXPECT_EQ(lines.at(0), QStringLiteral("Sample ID\tLongitude\tLatitude\tDepth\tTime [yrs]\tDay-of-Year\t"
                                          "Value\tWeight\tused?"));
    const QStringList high = lines.at(14).split(QLatin1Char('\t'));
    const QStringList low = lines.at(15).split(QLatin1Char('\t'));
    EXPECT_EQ(high.value(6), QStringLiteral("9"));
    EXPECT_EQ(high.value(8), QStringLiteral("0"));
    EXPECT_EQ(low.value(6), QStringLiteral("-4"));
    EXPECT_EQ(low.value(8), QStringLiteral("1"));
    EXPECT_EQ(lines.at(1).split(QLatin1Char('\t')).value(0), QStringLiteral("1"));
    // Station 0's time (2000-06-15 12:30) and its day of the year.
    EXPECT_EQ(lines.at(1).split(QLatin1Char('\t')).value(5), QStringLiteral("167"));
    // A listing that cannot be written leaves the averages.
    BoxAverageRecord again = box;
    EXPECT_EQ(d->boxAverage(&more, nullptr, again, 3.0, second.path() + QStringLiteral("/no/dir/x.txt")),
              box.usedCount);
}

// --- 3-D estimation points ---------------------------------------------------------

class GatherTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeHost host;
};

TEST_F(GatherTest, PointsUpToTheCapacityAndBoundsOfEveryStation)
{
    const std::vector<RawStation> raw = {
        {10.0, 20.0, {0, 10, 20}, {1.0, -1e10, 3.0}},
        {-20.0, -30.0, {5, 15}, {-1e10, -1e10}}, // no point, but its position counts
        {30.0, 40.0, {1, 2, 3, 4}, {5.0, 6.0, 7.0, 8.0}},
        {350.0, 50.0, {7}, {9.0}},                // after the capacity: position only
    };
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeStations(path, raw));
    RCollectionManager manager(&host);
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    AllStations all(int(raw.size()));
    DoublingProjector projector;
    REstimationPointSet points(4);
    EXPECT_EQ(manager.gatherEstimationSamples(points, &all, &projector, 0, 1), 4);
    EXPECT_EQ(points.count, 4);
    EXPECT_EQ(points.usedCount, 4);
    const double x[] = {10, 10, 30, 30}, y[] = {40, 40, 80, 80}, z[] = {0, 20, 1, 2}, v[] = {1, 3, 5, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points.x[size_t(i)], x[i]) << i;
        EXPECT_EQ(points.y[size_t(i)], y[i]) << i;
        EXPECT_EQ(points.z[size_t(i)], z[i]) << i;
        EXPECT_EQ(points.value[size_t(i)], v[i]) << i;
        EXPECT_EQ(points.factor1[size_t(i)], 1.0);
        EXPECT_EQ(points.used[size_t(i)], 1);
    }
    // x min, x max, y min, y max, z max, z min: 350 degrees is -10 on the map.
    const double bounds[] = {-20, 30, -60, 100, 20, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(points.bounds[i], bounds[i]) << i;
    ASSERT_FALSE(host.log.isEmpty());
    EXPECT_EQ(host.log.last(), QStringLiteral("INFO\t3D point estimation: 3 samples dropped beyond the capacity "
                                              "of 4 points"));
    // A missing variable changes nothing.
    REstimationPointSet untouched(4);
    EXPECT_EQ(manager.gatherEstimationSamples(untouched, &all, &projector, 0, 7), 0);
    EXPECT_EQ(untouched.bounds[0], 1e10);
}

TEST_F(GatherTest, ProgressStepsPerFiveHundredStationsAndAnAbortGivesNoPoints)
{
    std::vector<RawStation> raw;
    for (int i = 0; i < 1001; ++i)
        raw.push_back({double(i % 360), 0.0, {1}, {double(i)}});
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeStations(path, raw));
    struct Run
    {
        int stations;
        int abortAt;
        int expected;
        int steps;
    };
    for (const Run &run : {Run{499, 0, 499, 0}, Run{501, 0, 501, 1}, Run{1001, 0, 1001, 2}, Run{1001, 2, 0, 2}}) {
        int steps = 0;
        host.tracker = RProgress([&](double, int, int, bool check) { return check && ++steps == run.abortAt; });
        RCollectionManager manager(&host);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        AllStations listed(run.stations);
        REstimationPointSet points(2000);
        steps = 0;
        EXPECT_EQ(manager.gatherEstimationSamples(points, &listed, nullptr, 0, 1), run.expected) << run.stations;
        EXPECT_EQ(steps, run.steps) << run.stations;
    }
}

} // namespace

} // namespace rcollectionboxaverage_test
