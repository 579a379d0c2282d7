// The point estimation runs: 3-D estimates from a lattice of profiles
// checked against numpy, the flags and marks of the 3-D lines, pressure
// collections and single-level data, the 1-D rows around the covered range
// and the 2-D gradients of a plane.

#include "analysisdoubles.h"
#include "managerdoubles.h"

#include "eos80.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rkeyvariables.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace managertest;
using namespace analysistest;

namespace {

// Not linear in longitude and latitude, so an average with wrong weights shows up. Over the
// lattice the value stays above 6, which makes a positive estimate distinguishable from the
// no-value number -1e10.
double latticeValue(double lon, double lat, double z)
{
    return 10.0 + 0.5 * lon - 0.3 * lat + 0.01 * z + std::sin(lon) * std::cos(lat);
}

// 10 x 10 stations one degree apart with samples every 100 m from 0 to
// 900 m: evenly spread on every axis.
std::vector<Profile> lattice(int levels = 10)
{
    std::vector<Profile> stations;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            Profile p{double(i), double(j), {}, {{}}};
            for (int k = 0; k < levels; ++k) {
                const double z = levels == 1 ? 100.0 : 100.0 * k;
                p.depth.push_back(z);
                p.values[0].push_back(latticeValue(i, j, z));
            }
            stations.push_back(p);
        }
    }
    return stations;
}

class PointEstimation : public ::testing::Test
{
protected:
    // Builds a collection with the vertical variable at index 0 and Temperature at index 1, opens
    // it and connects the analysis doubles. The stored numbers are the same for depth and
    // pressure; the difference lies in which role is tied to variable 0. The file is named after
    // the vertical variable, so one test can open both kinds in the same folder.
    void open(const std::vector<Profile> &stations, const QString &vertical = QStringLiteral("Depth"))
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(vertical + QStringLiteral(".hux"));
        ASSERT_TRUE(makeProfiles(path, {{QStringLiteral("Temperature"), QStringLiteral("degC")}}, stations));
        host.quiet = false;
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        collection = manager->currentCollection();
        RKeyVariables *keys = collection->keyVariables();
        const bool depth = vertical == QLatin1String("Depth");
        // One role gets variable 0 and the other is cleared explicitly, so that the collection
        // never has both a depth and a pressure variable.
        keys->setRoleAssociation(RCollection::DepthRole, depth ? 0 : RKeyVariables::NoSuchVariable);
        keys->setRoleAssociation(RCollection::PressureRole, depth ? RKeyVariables::NoSuchVariable : 0);
        int samples = 0;
        for (const Profile &p : stations)
            samples += int(p.depth.size());
        map.listed = ListedStations(int(stations.size()), samples);
        // The domain reaches one degree beyond the stations, which lie at 0 to 9 on both axes. A
        // longitude of 20 is outside it.
        map.range[0] = -1.0;
        map.range[1] = 10.0;
        map.range[2] = -1.0;
        map.range[3] = 10.0;
        analysis.map = &map;
        analysis.session = dir.path();
        analysis.d3Variable = 1;
        manager->setAnalysisHost(&analysis);
    }

    // Writes the points, queues that file as the answer to the file dialog and reads the result
    // written beside it, "pts.txt" giving "pts_est.txt". The list includes the header line and is
    // empty if no result can be read. EXPECT is used because ASSERT cannot return from a function
    // with a value.
    QStringList run3D(const QByteArray &points)
    {
        const QString path = dir.filePath(QStringLiteral("pts.txt"));
        EXPECT_TRUE(writeText(path, points));
        host.fileAnswers = {path};
        manager->estimate3DPoints();
        return readLines(dir.filePath(QStringLiteral("pts_est.txt")));
    }

    QTemporaryDir dir;
    FakeHost host;
    Map map;
    Host analysis;
    // Declared after the doubles it works with, so that it is destroyed before them.
    std::unique_ptr<RCollectionManager> manager;
    // Borrowed from the manager and no longer valid once the manager is reset.
    RCollection *collection = nullptr;
};

struct Query
{
    double lon, lat, z;
};

// numpy's weighted averages at the queries: Gaussian weights of the
// squared distance in half scale lengths (from the estimator's table of
// exp(-0.1 k), linearly interpolated), up to a squared distance of 10, the
// reach doubled while the weights sum below 0.1 or fewer than two data are
// found. On evenly spread data every scale length is the percentage of the
// axis range.
std::vector<double> numpyEstimates(const std::vector<Profile> &stations, const std::vector<Query> &queries,
                                   double lonScale, double latScale, double depthScale)
{
    std::vector<double> x, y, z, v;
    for (const Profile &p : stations) {
        for (size_t k = 0; k < p.depth.size(); ++k) {
            x.push_back(p.lon);
            y.push_back(p.lat);
            z.push_back(p.depth[k]);
            v.push_back(p.values[0][k]);
        }
    }
    std::vector<double> qx, qy, qz;
    for (const Query &q : queries) {
        qx.push_back(q.lon);
        qy.push_back(q.lat);
        qz.push_back(q.z);
    }
    // The first call fills the seven lists into %1 to %7, and the scales then take the lowest
    // markers left, %8 to %10. Longitude and latitude scales are thousandths of the axis range, so
    // 300 over 9 degrees is 2.7 degrees; the depth scale is used as it is. Distances are rounded
    // to float before squaring. A squared distance of 0.25 lies halfway between table entries 2
    // and 3 and weighs (0.8187 + 0.7408) / 2 = 0.7798. Each of up to three rounds halves the
    // factor g, which doubles the reach.
    const QString script =
        QStringLiteral("import numpy as np\n"
                       "X,Y,Z,V=map(np.array,(%1,%2,%3,%4))\n"
                       "QX,QY,QZ=%5,%6,%7\n"
                       "ref=np.array([(X.max()-X.min())*%8/1000.0,(Y.max()-Y.min())*%9/1000.0,%10])\n"
                       "lo=np.array([X.min(),Y.min(),Z.min()])\n"
                       "U=[(A-m).astype(np.float32) for A,m in zip((X,Y,Z),lo)]\n"
                       "for px,py,pz in zip(QX,QY,QZ):\n"
                       "    if not (Z.min()<=pz<=Z.max()): print(-1e10); continue\n"
                       "    u0=[np.float32(p-m) for p,m in zip((px,py,pz),lo)]\n"
                       "    d=[np.abs(a-b).astype(np.float64) for a,b in zip(u0,U)]\n"
                       "    g=2.0/ref\n"
                       "    for p in range(3):\n"
                       "        d2=sum((di*gi)**2 for di,gi in zip(d,g))\n"
                       "        inn=d2<10.0\n"
                       "        d10=10.0*d2[inn]; k=np.floor(d10); t=d10-k\n"
                       "        w=(1-t)*np.exp(-0.1*k)+t*np.exp(-0.1*(k+1))\n"
                       "        g=g*0.5\n"
                       "        if w.sum()>=0.1 and inn.sum()>=2: break\n"
                       "    print(np.sum(w*V[inn])/np.sum(w) if inn.any() else -1e10)\n")
            .arg(testsupport::pythonList(x), testsupport::pythonList(y), testsupport::pythonList(z),
                 testsupport::pythonList(v), testsupport::pythonList(qx), testsupport::pythonList(qy),
                 testsupport::pythonList(qz))
            .arg(lonScale)
            .arg(latScale)
            .arg(depthScale);
    bool ok = false;
    // The result may be short if Python fails, so the caller checks its size before it uses an
    // index.
    const std::vector<double> out = testsupport::runPythonNumbers(script, &ok);
    EXPECT_TRUE(ok);
    return out;
}

TEST_F(PointEstimation, ThreeDEstimatesEqualNumpy)
{
    if (!numpyMissing().isEmpty() || !testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "Debian's python3 with numpy is needed for the reference";
    const std::vector<Profile> stations = lattice();
    open(stations);
    // Three different scales, so that a mix-up of the axes would change the estimates.
    analysis.d3Scales[0] = 300.0;
    analysis.d3Scales[1] = 200.0;
    analysis.d3Scales[2] = 250.0;
    // The points include two corners of the lattice, where data lie on one side only, and points
    // between the stations and levels.
    const std::vector<Query> queries = {{0.0, 0.0, 0.0},   {4.5, 4.5, 450.0}, {2.2, 7.9, 130.0},
                                        {9.0, 9.0, 900.0}, {6.3, 1.1, 777.0}, {0.5, 8.5, 20.0}};
    QByteArray points;
    // Tabs and runs of blanks are mixed in one line on purpose: the reader has to take both as
    // separators. The default six digits hold these coordinates exactly as written.
    for (const Query &q : queries)
        points += QByteArray::number(q.lon) + '\t' + QByteArray::number(q.lat) + "   " + QByteArray::number(q.z) + '\n';
    const QStringList lines = run3D(points);
    const std::vector<double> ref = numpyEstimates(stations, queries, 300.0, 200.0, 250.0);
    ASSERT_EQ(ref.size(), queries.size());
    ASSERT_EQ(lines.size(), int(queries.size()) + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Longitude\tLatitude\tDepth\tTemperature [degC]\tQF\tNormalized "
                                       "Distance\tNumber of data used"));
    for (size_t i = 0; i < queries.size(); ++i) {
        const QStringList cols = lines[int(i) + 1].split(QLatin1Char('\t'));
        ASSERT_GE(cols.size(), 7) << qPrintable(lines[int(i) + 1]);
        // The estimate follows the three coordinates in column 3. The tolerance is relative, one
        // part in a thousand.
        EXPECT_NEAR(cols[3].toDouble(), ref[i], 1e-3 * std::fabs(ref[i])) << qPrintable(lines[int(i) + 1]);
        EXPECT_GT(cols[6].toInt(), 0);
    }
    ASSERT_EQ(host.count(QStringLiteral("message")), 1);
    EXPECT_TRUE(host.events.back().text.startsWith(QLatin1String("6 estimates written to file:\n\n")));
}

TEST_F(PointEstimation, ThreeDLinesOutsideTheDomainOrRangeAndSkippedLines)
{
    open(lattice());
    const QStringList lines = run3D("lon lat depth\n"
                                    "4 4\n"
                                    "20 4 100\n"     // east of the map's range
                                    "4 4 5000\n"     // below the deepest sample
                                    "4\t4\t300\n"
                                    "\n");
    // The words and the line with two numbers leave no trace in the result, and neither does the
    // blank line. That leaves three points below the header.
    ASSERT_EQ(lines.size(), 4);
    // A point outside the map is answered with fixed text and flag 1. A point outside the depth
    // range gets computed-looking numbers, flag 8 and the mark for poor estimates.
    EXPECT_EQ(lines[1], QStringLiteral("20\t4\t100\t-1.e10\t1\t-1.e10\t0\t!outside map domain"));
    EXPECT_EQ(lines[2], QStringLiteral("4\t4\t5000\t-1e+10\t8\t1e+10\t0\t!poor estimate"));
    // The flag and the mark follow the normalised distance.
    const QStringList cols = lines[3].split(QLatin1Char('\t'));
    ASSERT_GE(cols.size(), 7);
    const double d = cols[5].toDouble();
    // The distance sets the flag: up to 5 gives 0, up to 15 gives 4 and beyond that 8. The eighth
    // column exists only with the mark, that is, above 5, so a distance of 7 would give flag 4 and
    // the mark.
    EXPECT_EQ(cols[4], QLatin1String(d <= 5.0 ? "0" : d <= 15.0 ? "4" : "8"));
    EXPECT_EQ(cols.size() == 8 && cols[7] == QLatin1String("!poor estimate"), d > 5.0);
    // The count is of lines written, so the two points without a value are included.
    EXPECT_TRUE(host.events.back().text.startsWith(QLatin1String("3 estimates written")));
}

TEST_F(PointEstimation, PressureCollectionsConvertThePointDepths)
{
    // The same lattice stored as pressure: a point at depth d must find
    // what a depth collection finds at the pressure of d.
    const std::vector<Profile> stations = lattice();
    open(stations, QStringLiteral("Pressure"));
    // Computed for latitude 4, the latitude of the point, because the conversion depends on it.
    const double p = pressureFromDepthTeos10(450.0, 4.0);
    const QStringList pressure = run3D("4 4 450\n");
    ASSERT_EQ(pressure.size(), 2);
    // The pressure value is given as if it were a depth, so it is converted once more and has to
    // miss the answer of the depth collection. This shows that the conversion really takes place.
    // Seventeen digits carry a double through text unchanged.
    const QStringList original = run3D(QByteArray("4 4 ") + QByteArray::number(p, 'g', 17) + '\n');
    // Ends the first manager before the second is made; resetting with a new object alone would
    // build the new one while the old one still exists.
    manager.reset();
    open(stations);
    const QStringList depth = run3D(QByteArray("4 4 ") + QByteArray::number(p, 'g', 17) + '\n');
    ASSERT_EQ(depth.size(), 2);
    // The comparison starts at column 3, because the depth column repeats the number in the point
    // file and that differs between the runs.
    EXPECT_EQ(pressure[1].section(QLatin1Char('\t'), 3), depth[1].section(QLatin1Char('\t'), 3));
    EXPECT_NE(original[1].section(QLatin1Char('\t'), 3), depth[1].section(QLatin1Char('\t'), 3));
}

// All samples lie at 100 m, so the vertical range is zero and anything divided by it would not be
// finite. The positive check also rules out the no-value number -1e10.
TEST_F(PointEstimation, SingleLevelDataGiveFiniteEstimates)
{
    open(lattice(1));
    const QStringList lines = run3D("4.5 4.5 100\n");
    ASSERT_EQ(lines.size(), 2);
    const QStringList cols = lines[1].split(QLatin1Char('\t'));
    ASSERT_GE(cols.size(), 7);
    EXPECT_TRUE(std::isfinite(cols[3].toDouble()));
    EXPECT_GT(cols[3].toDouble(), 0.0);
    EXPECT_GT(cols[6].toInt(), 0);
}

// A run that ends early, after the point file was taken, still tells the
// user how many estimates its result file holds.
TEST_F(PointEstimation, CountMessageFollowsRejectionFailedAllocationNoDataOrCancel)
{
    // Two levels at 100 stations give the 200 samples that the loop below restores before each
    // case.
    open(lattice(2));
    struct Case
    {
        // Each case is one change to the doubles, applied just before the run, and the number of
        // questions the user should then see. Only the huge sample count leads to a question, and
        // Yes lets the run go on to the allocation.
        const char *name;
        std::function<void()> prepare;
        int questions;
    } cases[] = {
        {"dialog rejected", [&] { analysis.acceptD3 = false; }, 0},
        {"allocation refused",
         [&] {
             map.listed.samples = 200000000;
             host.answers = {YesNoAnswer::Yes};
         },
         1},
        {"no data of the variable", [&] { analysis.d3Variable = 7; }, 0},
        {"cancelled", [&] { host.tracker.setCallback([](double, int, int, bool check) { return check; }); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a case may have changed is put back first, so a case does not depend on the
        // ones before it.
        host.events.clear();
        analysis.acceptD3 = true;
        analysis.d3Variable = 1;
        map.listed.samples = 200;
        host.tracker.setCallback(RProgress::Callback());
        c.prepare();
        // No result lines may appear, although the message still names the result file and reports
        // 0 estimates.
        EXPECT_TRUE(run3D("4 4 100\n").isEmpty());
        EXPECT_EQ(host.count(QStringLiteral("question")), c.questions);
        ASSERT_EQ(host.count(QStringLiteral("message")), 1);
        for (const Event &e : host.events) {
            if (e.what == QLatin1String("message")) {
                EXPECT_EQ(e.title, QStringLiteral("3D Point Estimation"));
                EXPECT_TRUE(e.text.startsWith(QStringLiteral("0 estimates written to file:\n\n")))
                    << e.text.toStdString();
                EXPECT_TRUE(e.text.contains(QStringLiteral("pts_est.txt"))) << e.text.toStdString();
            }
        }
    }
    // The tracker belongs to the host and would otherwise keep the cancelling callback of the last
    // case.
    host.tracker.setCallback(RProgress::Callback());
    // A large data set the user does not go on with ends before the file
    // dialog.
    host.events.clear();
    // Twenty million samples are enough for the question. After No, the absence of a "file" event
    // shows that the user was not asked for points.
    map.listed.samples = 20000000;
    host.answers = {YesNoAnswer::No};
    manager->estimate3DPoints();
    EXPECT_EQ(host.count(QStringLiteral("file")), 0);
}

// --- 1-D and 2-D ---------------------------------------------------------------

class PlaneWindow : public RAnalysisDataWindow
{
public:
    // A window with known answers in place of a real plot: a plane as the field, fixed axis scales
    // and a simple rule for the distance to the data. The tests change the axis variables, the
    // points, the projection type and the hiding.
    int axisVarId(int axis) const override { return axisVars[axis]; }
    QString axisTitle(int axis) const override { return QStringLiteral("Title%1").arg(axis); }
    QString axisLabel(int) const override { return QStringLiteral("Temperature"); }
    QString axisUnits(int) const override { return QStringLiteral("degC"); }
    void dataPoints(QVector<double> *x, QVector<double> *y) const override
    {
        *x = xs;
        *y = ys;
    }
    const RProjectorInterface *projector() const override { return &projection; }
    void mapLongitudeRange(double *lonMin, double *lonMax) const override
    {
        *lonMin = -180.0;
        *lonMax = 180.0;
    }
    // Turns slopes per axis unit into slopes per length on paper. Along x, 3 x 2 units per cm is 6
    // per cm, or 0.6 per mm; along y, -2 x 4 is -8 per cm, or -0.8 per mm.
    double unitsPerCm(int axis) const override { return axis == 0 ? 2.0 : 4.0; }
    // The plane 3 x - 2 y + 1 over -20..20 x -20..20.
    void fieldValuesAt(const double *x, const double *y, int n, double *values) const override
    {
        // Outside the square the field has the no-value number -1e10 and not the value of the
        // plane.
        for (int i = 0; i < n; ++i)
            values[i] = std::fabs(x[i]) <= 20 && std::fabs(y[i]) <= 20 ? 3.0 * x[i] - 2.0 * y[i] + 1.0 : -1e10;
    }
    void getBadEstimateHiding(bool *on, double *maxDistance) const override
    {
        *on = hide;
        *maxDistance = 0.5;
    }
    // Distances grow to the east; nothing beyond 15.
    bool nearestNodeDistance(double x, double, double *distance) const override
    {
        *distance = 0.1 * x;
        // False means that there is no node at all, which differs from a node that is far away.
        // With hiding at 0.5, x = 4 is kept at distance 0.4 and x = 6 is hidden at 0.6.
        return x <= 15.0;
    }
    int axisVars[3] = {0, 1, 1};
    QVector<double> xs, ys;
    PlainProjector projection;
    bool hide = false;
};

class WindowEstimation : public PointEstimation
{
protected:
    void SetUp() override
    {
        open(lattice(2));
        analysis.window = &window;
    }
    // Works like run3D but for any command of the manager, passed as a member pointer. The point
    // file has no extension, so the result is "xy_est".
    QStringList run(void (RCollectionManager::*command)(), const QByteArray &points)
    {
        const QString path = dir.filePath(QStringLiteral("xy"));
        EXPECT_TRUE(writeText(path, points));
        host.fileAnswers = {path};
        (manager.get()->*command)();
        return readLines(dir.filePath(QStringLiteral("xy_est")));
    }
    PlaneWindow window;
};

// The coordinates are repeated as text, so "1,5" keeps its comma, while the computed value has a
// point: 3 x 1.5 - 2 x 2 + 1 = 1.5. On the map, 350 is brought into -180 to 180 as -10, so both
// lines give -33. The point 16 lies inside the plane but beyond 15, where no node is found, and so
// has no value.
TEST_F(WindowEstimation, TwoDGradientsOfAPlaneGiveItsSlope)
{
    struct Case
    {
        const char *name;
        int type;
        QByteArray file;
        QStringList expected;
    } cases[] = {
        {"tabbed with a header and decimal commas", RProjectorInterface::Linear, "X\tY\n1,5\t2\n-3\t4,25\n",
         {QStringLiteral("1,5\t2\t0\t1.5\t0.6\t-0.8"), QStringLiteral("-3\t4,25\t0\t-16.5\t0.6\t-0.8")}},
        {"blank separated", RProjectorInterface::Linear, "  1   2 \n3 4\n",
         {QStringLiteral("1\t2\t0\t0\t0.6\t-0.8"), QStringLiteral("3\t4\t0\t2\t0.6\t-0.8")}},
        {"longitudes of a map", RProjectorInterface::GeographicMap, "-10 2\n350 2\n",
         {QStringLiteral("-10\t2\t0\t-33\t0.6\t-0.8"), QStringLiteral("350\t2\t0\t-33\t0.6\t-0.8")}},
        {"outside the grid", RProjectorInterface::Linear, "16 0\n19.8 0\n",
         {QStringLiteral("16\t0\t0\t-1e+10\t-1e+10\t-1e+10"), QStringLiteral("19.8\t0\t0\t-1e+10\t-1e+10\t-1e+10")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.projection.type = c.type;
        const QStringList lines = run(&RCollectionManager::estimate2D, c.file);
        ASSERT_EQ(lines.size(), c.expected.size() + 1);
        // A header in the file supplies the first two column names; without one the axis titles
        // are used.
        const QString lead = c.file.startsWith("X") ? QStringLiteral("X\tY\t") : QStringLiteral("Title0\tTitle1\t");
        EXPECT_EQ(lines[0], lead + QStringLiteral("Dummy\tTitle2\tgrd~_x(Temperature) [degC / mm]\tgrd~_y(Temperature) [degC / mm]"));
        // The header line of the file is not repeated as a point.
        EXPECT_EQ(lines.mid(1), c.expected);
    }
    // Hiding takes away the points whose node is too far from the data.
    window.projection.type = RProjectorInterface::Linear;
    window.hide = true;
    const QStringList hidden = run(&RCollectionManager::estimate2D, "4 0\n6 0\n");
    ASSERT_EQ(hidden.size(), 3);
    // At x = 4 the plane gives 3 x 4 + 1 = 13.
    EXPECT_EQ(hidden[1], QStringLiteral("4\t0\t0\t13\t0.6\t-0.8"));
    EXPECT_EQ(hidden[2], QStringLiteral("6\t0\t0\t-1e+10\t-1e+10\t-1e+10"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("2D Estimation..."));
}

TEST_F(WindowEstimation, OneDRowsCarryValuesAroundTheCoveredRange)
{
    // The data follow y = 2 x + 1 for x from 0 to 100, so 15 gives 31 and 95 gives 191.
    for (int k = 0; k <= 10; ++k) {
        window.xs.append(10.0 * k);
        window.ys.append(2.0 * 10.0 * k + 1.0);
    }
    const QStringList lines = run(&RCollectionManager::estimate1D, "-20\n-5\nnot a number\n15\n50\n95\n130\n200\n");
    // The text line is dropped; the seven numbers and the header remain. A number too far out
    // keeps its row with an empty value.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Title0\tTitle1"));
    EXPECT_EQ(lines[1], QStringLiteral("-20\t"));
    // Just outside the data a value is still given. The check asks only that there is one, not how
    // large it is.
    EXPECT_NE(lines[2], QStringLiteral("-5\t"));
    EXPECT_EQ(lines[3], QStringLiteral("15\t31"));
    EXPECT_EQ(lines[4], QStringLiteral("50\t101"));
    EXPECT_EQ(lines[5], QStringLiteral("95\t191"));
    EXPECT_NE(lines[6], QStringLiteral("130\t"));
    EXPECT_EQ(lines[7], QStringLiteral("200\t"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("1D Estimation..."));

    // x is not the primary variable: y is the coordinate, named first.
    window.axisVars[0] = 1;
    // Swapping the data along with the axis keeps the relation the same, now with y as the
    // coordinate, so 50 must again give 101.
    std::swap(window.xs, window.ys);
    const QStringList swapped = run(&RCollectionManager::estimate1D, "50\n");
    ASSERT_EQ(swapped.size(), 2);
    EXPECT_EQ(swapped[0], QStringLiteral("Title1\tTitle0"));
    EXPECT_EQ(swapped[1], QStringLiteral("50\t101"));
}

} // namespace
