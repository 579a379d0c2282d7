/*
 * Checks a map area that keeps its longitude limits twice, once in the 0..360 and once in the
 * -180..180 convention, and reports the narrower of the two. The helpers build a domain from
 * points and compare its six stored limits, while the getters show which convention was chosen.
 * The tests first fill domains from points, boxes, other domains and gathered limits, then use
 * them for map ranges, overlap, containment and texts. Most of the cases sit where one convention
 * breaks: at the prime meridian, at the date line, or with nothing in the domain.
 */
#include "huxdomain.h"

#include "missingvalues.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Serves in two roles: a point with this value in either coordinate is skipped, while a box with
// this value as a limit is opened to the full range.
constexpr double M = HUX::MissingValue;
// Built from the code point, so the expected texts do not depend on the encoding of the source.
const QString Deg = QString(QChar(0x00B0));

// The order is that of limits() and setLimits(): the two west limits, the two east limits, then
// the latitudes. The braced values in the tests rely on it, so reordering the fields would
// silently change what they mean.
struct Limits
{
    double w360, w180, e360, e180, latMin, latMax;
};

Limits limitsOf(const HUXDomain &d)
{
    Limits l;
    d.limits(&l.w360, &l.w180, &l.e360, &l.e180, &l.latMin, &l.latMax);
    return l;
}

// Compares exactly, without a tolerance: the limits have to be the very values that went in, apart
// from the shift by a full turn.
void expectLimits(const HUXDomain &d, const Limits &want)
{
    const Limits l = limitsOf(d);
    EXPECT_EQ(l.w360, want.w360);
    EXPECT_EQ(l.w180, want.w180);
    EXPECT_EQ(l.e360, want.e360);
    EXPECT_EQ(l.e180, want.e180);
    EXPECT_EQ(l.latMin, want.latMin);
    EXPECT_EQ(l.latMax, want.latMax);
}

HUXDomain fromPoints(const QList<QPair<double, double>> &points)
{
    HUXDomain d;
    for (const auto &p : points)
        d.addPoint(p.first, p.second);
    return d;
}

// A box runs eastwards from lon0 to lon1, so the order of the longitudes matters. The two
// latitudes may come in either order.
struct Box
{
    double lon0, lon1, lat0, lat1;
};

} // namespace

TEST(HUXDomainTest, NewDomainIsEmpty)
{
    const HUXDomain d;
    EXPECT_EQ(d.lonMin(), 1e10);
    EXPECT_EQ(d.lonMax(), -1e10);
    EXPECT_EQ(d.latMin(), 1e10);
    EXPECT_EQ(d.latMax(), -1e10);
    expectLimits(d, {1e10, 1e10, -1e10, -1e10, 1e10, -1e10});
    // The 7s are there to show that a failed mapRange() leaves the caller's variables untouched.
    double a = 7, b = 7, c = 7, e = 7;
    EXPECT_FALSE(d.mapRange(&a, &b, &c, &e, true));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(e, 7);
}

TEST(HUXDomainTest, PointsPickTheNarrowerConvention)
{
    // The points 170 and -170 span 170..190 in one convention, 20 degrees, and -170..170 in the
    // other, 340 degrees, so 170..190 is reported. For 350 and 10 it is the other way round:
    // 10..350 loses against -10..10. The points -40 and -20 are 20 degrees apart in both, which is
    // a tie and gives 320..340.
    struct Case
    {
        QList<QPair<double, double>> points;
        double lonMin, lonMax, extent;
    } cases[] = {
        {{{170, 0}, {-170, 5}}, 170, 190, 20},
        {{{-10, 0}, {10, 5}}, -10, 10, 20},
        {{{350, 0}, {10, 5}}, -10, 10, 20},
        {{{20, 0}, {40, 5}}, 20, 40, 20},
        {{{-40, 0}, {-20, 5}}, 320, 340, 20},
        // Ties read in the 0..360 convention.
        {{{0, 0}, {180, 5}}, 0, 180, 180},
        {{{5, 0}}, 5, 5, 0},
    };
    for (const Case &c : cases) {
        const HUXDomain d = fromPoints(c.points);
        EXPECT_EQ(d.lonMin(), c.lonMin) << c.points.first().first;
        EXPECT_EQ(d.lonMax(), c.lonMax) << c.points.first().first;
        EXPECT_EQ(d.lonExtent(), c.extent) << c.points.first().first;
        EXPECT_EQ(d.latMin(), 0);
        EXPECT_EQ(d.latMax(), c.points.size() > 1 ? 5 : 0);
    }
}

TEST(HUXDomainTest, PointConventions)
{
    // Each convention keeps its own form of a border value: 360 stays 360 in the first and becomes
    // 0 in the second, and 180 becomes -180 in the second.
    expectLimits(fromPoints({{360, 1}}), {360, 0, 360, 0, 1, 1});
    expectLimits(fromPoints({{180, 1}}), {180, -180, 180, -180, 1, 1});
    expectLimits(fromPoints({{-180, 1}}), {180, -180, 180, -180, 1, 1});
    expectLimits(fromPoints({{0, 1}}), {0, 0, 0, 0, 1, 1});
    // One turn at most: -370 becomes -10 in both conventions.
    expectLimits(fromPoints({{-370, 1}}), {-10, -10, -10, -10, 1, 1});

    HUXDomain d = fromPoints({{10, 20}});
    // One missing coordinate drops the whole point: neither the latitude 30 nor the longitude 50
    // may reach the limits.
    d.addPoint(M, 30);
    d.addPoint(50, M);
    expectLimits(d, {10, 10, 10, 10, 20, 20});
}

TEST(HUXDomainTest, ConstructorWalksTheBox)
{
    // Missing limits give the whole globe: 180 folds to -180.
    const HUXDomain globe(M, M, M, M);
    expectLimits(globe, {0, -180, 360, 179, -90, 90});
    EXPECT_EQ(globe.lonMin(), -180);
    EXPECT_EQ(globe.lonMax(), 179);
    EXPECT_EQ(globe.lonExtent(), 359);
    double a, b, c, e;
    // The walk leaves a gap of one degree between 179 and 180. mapRange() closes it, so that a map
    // of the globe has no missing strip.
    ASSERT_TRUE(globe.mapRange(&a, &b, &c, &e, false));
    EXPECT_EQ(a, -180);
    EXPECT_EQ(b, 180);
    EXPECT_EQ(c, -90);
    EXPECT_EQ(e, 90);

    // The box is entered as a row of points, and its end is added besides the steps: 0.5, 1.5 and
    // then 2.2. Latitudes are sorted, so 20 and 10 give 10..20. One missing latitude opens both
    // sides, which is why M with 5 gives -90..90.
    struct Case
    {
        Box box;
        double lonMin, lonMax, latMin, latMax;
    } cases[] = {
        {{170, 190, 10, 20}, 170, 190, 10, 20},
        {{-10, 10, 20, 10}, -10, 10, 10, 20},
        {{350, 370, 0, 5}, -10, 10, 0, 5},
        // The long way round, in 1-degree steps: 0..359 against -170..170.
        {{-170, 170, 0, 5}, -170, 170, 0, 5},
        {{20, 10, 0, 5}, 10, 20, 0, 5},      // start after end: only the ends
        {{0.5, 2.2, 0, 5}, 0.5, 2.2, 0, 5},
        {{10, 20, M, 5}, 10, 20, -90, 90},
    };
    for (const Case &c : cases) {
        const HUXDomain d(c.box.lon0, c.box.lon1, c.box.lat0, c.box.lat1);
        EXPECT_DOUBLE_EQ(d.lonMin(), c.lonMin) << c.box.lon0 << ".." << c.box.lon1;
        EXPECT_DOUBLE_EQ(d.lonMax(), c.lonMax) << c.box.lon0 << ".." << c.box.lon1;
        EXPECT_EQ(d.latMin(), c.latMin);
        EXPECT_EQ(d.latMax(), c.latMax);
    }

    // More than a full turn sees every longitude; an absurd box still ends.
    EXPECT_EQ(HUXDomain(-360, 720, 0, 1).lonExtent(), 359);
    EXPECT_TRUE(std::isfinite(HUXDomain(-1e9, 1e9, 0, 1).lonExtent()));
}

TEST(HUXDomainTest, AddDomain)
{
    HUXDomain d = fromPoints({{20, 0}, {30, 5}});
    const Limits before = limitsOf(d);
    // The markers 1e10 and -1e10 of an empty domain must not count as positions.
    d.addDomain(HUXDomain());
    expectLimits(d, before);

    HUXDomain west = fromPoints({{170, 0}, {175, 5}});
    // In the 0..360 convention the added points are 185 and 190, which joins up with 170..175 to
    // 20 degrees. The other convention would need -175..175.
    west.addDomain(fromPoints({{-175, -5}, {-170, 2}}));
    EXPECT_EQ(west.lonMin(), 170);
    EXPECT_EQ(west.lonMax(), 190);
    EXPECT_EQ(west.latMin(), -5);
    EXPECT_EQ(west.latMax(), 5);

    // A domain across the prime meridian added to an empty one.
    HUXDomain e;
    // The source holds 10..350 and -10..10 side by side. Both pairs have to arrive, so that the
    // target can choose the narrower one again.
    e.addDomain(fromPoints({{-10, 0}, {10, 5}}));
    EXPECT_EQ(e.lonMin(), -10);
    EXPECT_EQ(e.lonMax(), 10);

    HUXDomain e2;
    e2.addDomain(fromPoints({{170, 0}, {-170, 5}}));
    EXPECT_EQ(e2.lonMin(), 170);
    EXPECT_EQ(e2.lonMax(), 190);
}

// Limits gathered apart over runs of points and laid onto a domain give
// the limits of adding each point to it, whatever the runs and whatever the
// domain held: across the date line, the prime meridian, 180 and 360, with
// missing coordinates among them.
TEST(HUXDomainTest, GatheredLimitsAreThoseOfThePointsOneByOne)
{
    const QList<QPair<double, double>> points = {
        {170, 0}, {-175, -5}, {180, 12}, {359.9999999, 89.5}, {0, -90}, {-10, 3},
        {M, 4}, {25, M}, {360, 1}, {179.9999999, -89.9999999}, {190.5, 7}, {-0.0000001, 0.5}};
    const QList<QList<QPair<double, double>>> before = {{}, {{20, 0}, {30, 5}}, {{-170, -80}}};
    for (const auto &start : before) {
        // The 12 points are cut into runs of one, of two, of 5, 5 and 2, and into a single run.
        // With runs of one, the points with a missing coordinate form runs without any limits,
        // which must change nothing.
        for (int runLength : {1, 2, 5, 12}) {
            SCOPED_TRACE(testing::Message() << start.size() << " points before, runs of " << runLength);
            HUXDomain oneByOne = fromPoints(start);
            HUXDomain gathered = fromPoints(start);
            for (int first = 0; first < points.size(); first += runLength) {
                HUXDomainLimits run;
                // The cast gives std::min two arguments of the same type whatever integer type the
                // list uses for its size. The last run may be shorter than runLength.
                for (int i = first; i < std::min(int(points.size()), first + runLength); ++i) {
                    oneByOne.addPoint(points[i].first, points[i].second);
                    run.addPoint(points[i].first, points[i].second);
                }
                gathered.addLimits(run);
            }
            const Limits want = limitsOf(oneByOne);
            expectLimits(gathered, want);
            EXPECT_EQ(gathered.lonMin(), oneByOne.lonMin());
            EXPECT_EQ(gathered.lonMax(), oneByOne.lonMax());
        }
    }
    // Nothing gathered changes nothing, an empty domain stays empty.
    HUXDomain empty;
    empty.addLimits(HUXDomainLimits());
    expectLimits(empty, limitsOf(HUXDomain()));
}

TEST(HUXDomainTest, CopiesAreIndependent)
{
    HUXDomain a = fromPoints({{10, 10}, {20, 20}});
    HUXDomain b(a);
    HUXDomain c;
    c = a;
    a.addPoint(100, 50);
    EXPECT_EQ(b.lonMax(), 20);
    EXPECT_EQ(c.latMax(), 20);
    EXPECT_EQ(a.lonMax(), 100);
    const HUXDomain &same = c;
    // Assigning a domain to itself through a reference must keep its limits.
    c = same;
    EXPECT_EQ(c.latMax(), 20);
    a.clear();
    EXPECT_EQ(a.lonMin(), 1e10);
    EXPECT_EQ(b.lonMin(), 10);
}

TEST(HUXDomainTest, SetLimitsStoresValuesUnchanged)
{
    HUXDomain d;
    // The six numbers do not describe one and the same area in both conventions, and nothing
    // reconciles them. The extents follow directly: 3 - 1 = 2 degrees of longitude and 6 - 5 = 1
    // of latitude.
    d.setLimits(1, 2, 3, 4, 5, 6);
    expectLimits(d, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(d.latExtent(), 1);
    EXPECT_EQ(d.latCenter(), 5.5);
    EXPECT_EQ(d.lonExtent(), 2);
}

TEST(HUXDomainTest, MapRanges)
{
    // With widen, each side moves out by 7.5 percent of the extent, 0.75 for 10 degrees. A domain
    // without extent in one direction is widened even when widen is false. The line along the
    // meridian gets half its height, 5 degrees, to each side, divided by the cosine of the middle
    // latitude 5, plus 0.075: about 4.906 to 15.094. In the last case the north side would reach
    // about 90.066 and is cut to 90.
    struct Case
    {
        QList<QPair<double, double>> points;
        bool widen;
        double lonMin, lonMax, latMin, latMax;
    } cases[] = {
        // One station: 0.075 degrees each way.
        {{{10, 20}}, false, 9.925, 10.075, 19.925, 20.075},
        {{{0, 0}, {10, 10}}, false, 0, 10, 0, 10},
        {{{0, 0}, {10, 10}}, true, -0.75, 10.75, -0.75, 10.75},
        // A line of stations along a meridian.
        {{{10, 0}, {10, 10}},
         false,
         10 - 5 / std::cos(5 * M_PI / 180) - 0.075,
         10 + 5 / std::cos(5 * M_PI / 180) + 0.075,
         -0.75,
         10.75},
        {{{170, 0}, {-170, 10}}, false, 170, 190, 0, 10},
        {{{-10, 0}, {10, 10}}, false, -10, 10, 0, 10},
        // Nearly everything: the full -180..180.
        {{{0, -80}, {90, 0}, {179, 0}, {181, 0}, {270, 0}, {359, 80}}, false, -180, 180, -80, 80},
        // Latitudes are clamped after widening.
        {{{0, 89.99}, {10, 89.99}},
         false,
         -0.75,
         10.75,
         89.99 - std::cos(89.99 * M_PI / 180) * 5 - 0.075,
         90},
    };
    for (const Case &c : cases) {
        const HUXDomain d = fromPoints(c.points);
        double a = 0, b = 0, s = 0, n = 0;
        ASSERT_TRUE(d.mapRange(&a, &b, &s, &n, c.widen));
        // The tolerance is for the cosine and the margins, which are computed and not just stored.
        EXPECT_NEAR(a, c.lonMin, 1e-9) << c.points.first().first;
        EXPECT_NEAR(b, c.lonMax, 1e-9) << c.points.first().first;
        EXPECT_NEAR(s, c.latMin, 1e-9) << c.points.first().first;
        EXPECT_NEAR(n, c.latMax, 1e-9) << c.points.first().first;
    }
}

TEST(HUXDomainTest, Intersects)
{
    // Borders count, so boxes that share just the corner 10, 10 intersect. The box -10..10 covers
    // 0..359 in the 0..360 convention, which would wrongly take in 100..120; the -180..180
    // convention keeps them apart. Across the date line, -175..-165 has to be read as 185..195 to
    // meet 170..190.
    struct Case
    {
        Box a, b;
        bool result;
    } cases[] = {
        {{0, 10, 0, 10}, {5, 15, 5, 15}, true},
        {{0, 10, 0, 10}, {2, 5, 2, 5}, true},
        {{2, 5, 2, 5}, {0, 10, 0, 10}, true},
        {{0, 10, 0, 10}, {10, 20, 10, 20}, true},
        {{0, 10, 0, 10}, {20, 30, 0, 10}, false},
        {{0, 10, 0, 10}, {0, 10, 20, 30}, false},
        // Boxes that cross: neither has a corner inside the other.
        {{0, 20, 4, 6}, {8, 12, 0, 10}, true},
        {{8, 12, 0, 10}, {0, 20, 4, 6}, true},
        {{0, 20, 4, 6}, {30, 32, 0, 10}, false},
        // Across the prime meridian and the date line.
        {{350, 355, 0, 5}, {-10, 10, 0, 5}, true},
        {{-10, 10, 0, 5}, {350, 355, 0, 5}, true},
        {{100, 120, 0, 5}, {-10, 10, 0, 5}, false},
        {{170, 190, 0, 5}, {185, 195, 0, 5}, true},
        {{170, 190, 0, 5}, {-175, -165, 0, 5}, true},
    };
    for (const Case &c : cases) {
        const HUXDomain a(c.a.lon0, c.a.lon1, c.a.lat0, c.a.lat1);
        const HUXDomain b(c.b.lon0, c.b.lon1, c.b.lat0, c.b.lat1);
        EXPECT_EQ(a.intersects(b), c.result)
            << c.a.lon0 << ".." << c.a.lon1 << "x" << c.a.lat0 << ".." << c.a.lat1 << " and "
            << c.b.lon0 << ".." << c.b.lon1 << "x" << c.b.lat0 << ".." << c.b.lat1;
    }

    // Single stations: the same position intersects, one a degree away not.
    EXPECT_TRUE(fromPoints({{10, 10}}).intersects(fromPoints({{10, 10}})));
    EXPECT_FALSE(fromPoints({{10, 10}}).intersects(fromPoints({{11, 10}})));
}

TEST(HUXDomainTest, EmptyDomainsNeitherIntersectNorLieWithin)
{
    const HUXDomain empty;
    const HUXDomain box(0, 10, 0, 10);
    const HUXDomain globe(M, M, M, M);
    EXPECT_FALSE(empty.intersects(box));
    EXPECT_FALSE(box.intersects(empty));
    EXPECT_FALSE(empty.intersects(globe));
    EXPECT_FALSE(empty.intersects(empty));
    // The inverted markers would pass a plain comparison of limits, since 1e10 is above the
    // globe's minimum and -1e10 below its maximum. Empty domains therefore need a check of their
    // own.
    EXPECT_FALSE(empty.isWithin(globe));
    EXPECT_FALSE(globe.isWithin(empty));
    EXPECT_FALSE(empty.isWithin(empty));
}

TEST(HUXDomainTest, IsWithin)
{
    // The first box has to lie inside the second, with both read in the same convention: 350..355
    // is -10..-5 and fits into -10..10, while 340..355 starts at -20 and sticks out.
    struct Case
    {
        Box a, b;
        bool result;
    } cases[] = {
        {{2, 5, 2, 5}, {0, 10, 0, 10}, true},
        {{0, 10, 0, 10}, {2, 5, 2, 5}, false},
        {{5, 15, 2, 5}, {0, 10, 0, 10}, false},
        {{2, 5, 2, 15}, {0, 10, 0, 10}, false},
        {{350, 355, 1, 2}, {-10, 10, 0, 5}, true},
        {{340, 355, 1, 2}, {-10, 10, 0, 5}, false},
        {{170, 190, 0, 5}, {M, M, M, M}, true},
        {{175, 185, 1, 2}, {170, 190, 0, 5}, true},
    };
    for (const Case &c : cases) {
        const HUXDomain a(c.a.lon0, c.a.lon1, c.a.lat0, c.a.lat1);
        const HUXDomain b(c.b.lon0, c.b.lon1, c.b.lat0, c.b.lat1);
        EXPECT_EQ(a.isWithin(b), c.result)
            << c.a.lon0 << ".." << c.a.lon1 << " in " << c.b.lon0 << ".." << c.b.lon1;
    }
}

TEST(HUXDomainTest, RangeTexts)
{
    const HUXDomain d = fromPoints({{170, -12.34}, {-170, 20.5}});
    // The argument is the number of decimals, so -12.34 is written as 12.3 with the letter S in
    // place of the sign.
    EXPECT_EQ(d.latRangeText(1), QStringLiteral("12.3") + Deg + QStringLiteral("S - 20.5") + Deg
                                     + QStringLiteral("N"));
    // Longitudes are written without folding into -180..180.
    EXPECT_EQ(d.lonRangeText(0), QStringLiteral("170") + Deg + QStringLiteral("E - 190") + Deg
                                     + QStringLiteral("E"));
    const HUXDomain p = fromPoints({{-10, 0}, {10, 5}});
    EXPECT_EQ(p.lonRangeText(0), QStringLiteral("10") + Deg + QStringLiteral("W - 10") + Deg
                                     + QStringLiteral("E"));
    // Latitude 0 is written as EQ, without a degree sign or a letter for the hemisphere.
    EXPECT_EQ(p.latRangeText(0), QStringLiteral("EQ - 5") + Deg + QStringLiteral("N"));
}
