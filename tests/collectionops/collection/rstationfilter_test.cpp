// The station selection criteria without a collection: setters and their
// canonical unset forms, getters that give back what was set, activity
// flags, and the XML element and its text form.

#include "rstationfilter.h"
#include "rstationfiltermap.h"
#include "stationfiltertestprojector.h"

#include "calendar.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QTemporaryDir>

namespace {

QString elementText(const RStationFilter &f)
{
    QDomDocument doc;
    doc.appendChild(f.writeXml(doc));
    return doc.toString(1);
}

// Writes the criteria into a document and reads them into fresh criteria.
RStationFilter roundTrip(const RStationFilter &f, RProjectorInterface *projector)
{
    QDomDocument doc;
    doc.appendChild(f.writeXml(doc));
    QDomDocument back;
    // The text is parsed again, so anything lost in writing numbers or attributes shows up. EXPECT
    // is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_TRUE(back.setContent(doc.toString()));
    RStationFilter g(nullptr, projector);
    // The new criteria get no domain of their own, so whatever domain they have afterwards was
    // read from the element.
    g.clearDomain();
    g.readXml(back.documentElement(), nullptr, nullptr);
    return g;
}

// Compares through the public getters, including limits that are unset, since those have fixed
// values of their own. The flags derived by updateActivityFlags() are not compared.
void expectSameCriteria(RStationFilter &a, RStationFilter &b)
{
    QStringList c1, c2;
    QString t1, t2, f1, f2, l1, l2;
    int i1, i2, j1, j2;
    a.getNames(c1, t1, f1, l1, i1, j1);
    b.getNames(c2, t2, f2, l2, i2, j2);
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(j1, j2);
    EXPECT_EQ(a.periodStart(), b.periodStart());
    EXPECT_EQ(a.periodEnd(), b.periodEnd());
    EXPECT_EQ(a.seasonStart(), b.seasonStart());
    EXPECT_EQ(a.seasonEnd(), b.seasonEnd());
    EXPECT_EQ(a.seasonWrap(), b.seasonWrap());
    EXPECT_EQ(a.dayTimeStart(), b.dayTimeStart());
    EXPECT_EQ(a.dayTimeEnd(), b.dayTimeEnd());
    EXPECT_EQ(a.dayTimeWrap(), b.dayTimeWrap());
    double d1[4], d2[4];
    a.getDomain(d1[0], d1[1], d1[2], d1[3]);
    b.getDomain(d2[0], d2[1], d2[2], d2[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d1[k], d2[k]) << "domain limit " << k;
    EXPECT_EQ(a.polygon(), b.polygon());
    // The sizes are asserted before the loop, because an index valid in one list might lie beyond
    // the end of the other.
    ASSERT_EQ(a.metaVarRanges().size(), b.metaVarRanges().size());
    for (int k = 0; k < a.metaVarRanges().size(); ++k) {
        EXPECT_EQ(a.metaVarRanges()[k]->metaIndex, b.metaVarRanges()[k]->metaIndex);
        EXPECT_EQ(a.metaVarRanges()[k]->minimum, b.metaVarRanges()[k]->minimum);
        EXPECT_EQ(a.metaVarRanges()[k]->maximum, b.metaVarRanges()[k]->maximum);
    }
    ASSERT_EQ(a.metaVarWildcards().size(), b.metaVarWildcards().size());
    for (int k = 0; k < a.metaVarWildcards().size(); ++k)
        EXPECT_TRUE(*a.metaVarWildcards()[k] == *b.metaVarWildcards()[k]);
    EXPECT_EQ(a.requiredVars(), b.requiredVars());
    EXPECT_EQ(a.orLogic(), b.orLogic());
    EXPECT_EQ(a.requiredVarExpression(), b.requiredVarExpression());
    EXPECT_EQ(a.isInverting(), b.isInverting());
    EXPECT_EQ(a.isDefault(), b.isDefault());
}

} // namespace

TEST(StationFilterCriteria, DefaultsAreCanonicalAndWriteNothing)
{
    TestProjector projector;
    RStationFilter f(nullptr, &projector);
    EXPECT_TRUE(f.isDefault());
    // The result tells whether some criterion is active; reset() likewise tells whether there was
    // something to clear.
    EXPECT_FALSE(f.updateActivityFlags());
    EXPECT_FALSE(f.reset());
    QDomDocument doc;
    const QDomElement e = f.writeXml(doc);
    EXPECT_EQ(e.tagName(), QStringLiteral("StationSelectionCriteria"));
    EXPECT_FALSE(e.hasChildNodes());
    EXPECT_EQ(e.attributes().count(), 0);
    EXPECT_EQ(f.toText(), QStringLiteral("<StationSelectionCriteria/>"));

    // Setting the defaults through every setter changes nothing.
    EXPECT_FALSE(f.setNames({"*"}, "*", "0", "99999999", 0, 99999999));
    // With the years -99999 and 99999 the period is unset whatever the other fields say. The
    // months and days given here are odd on purpose.
    EXPECT_FALSE(f.setPeriod(-99999, 3, 4, 5, 6, 99999, 7, 8, 9, 10));
    EXPECT_FALSE(f.setSeason(1, 1, 12, 31));
    EXPECT_FALSE(f.setDayTimeRange(0, 0, 23, 59));
    EXPECT_FALSE(f.setDomain(-180, 180, -90, 90));
    EXPECT_FALSE(f.setRequiredVars({}, false));
    EXPECT_FALSE(f.clearRequiredVars());
    EXPECT_FALSE(f.setRequiredVarExpression(QString()));
    EXPECT_TRUE(f.isDefault());

    // An open upper label counts as no label range.
    f.setNames({"*"}, "*", "0", "zzzzzzzzzzzzzzzzzzzz", 0, 99999999);
    EXPECT_TRUE(f.isDefault());
    // A first label of "1" instead of "0" is already a restriction. The following calls therefore
    // all return true, and only reset() brings the default state back.
    f.setNames({"*"}, "*", "1", "99999999", 0, 99999999);
    EXPECT_FALSE(f.isDefault());
    EXPECT_TRUE(f.updateActivityFlags());
    EXPECT_TRUE(f.reset());
    EXPECT_TRUE(f.isDefault());
}

TEST(StationFilterCriteria, PeriodUnsetOnlyForTheFullYearRange)
{
    RStationFilter f(nullptr, nullptr);
    EXPECT_FALSE(f.setPeriod(-99999, 5, 5, 5, 5, 99999, 6, 6, 6, 6));
    // An unset start is stored as -1e10 and not as the day number of year -99999, so that all
    // unset periods compare equal.
    EXPECT_EQ(f.periodStart(), -1e10);
    // One year less at the end makes this a real period, although it still covers nearly the same
    // range.
    EXPECT_TRUE(f.setPeriod(-99999, 1, 1, 0, 0, 99998, 12, 31, 23, 59));
    EXPECT_EQ(f.periodStart(), absoluteDay(-99999, 1, 1));
    // Setters report a change, not success: the same period a second time returns false.
    EXPECT_FALSE(f.setPeriod(-99999, 1, 1, 0, 0, 99998, 12, 31, 23, 59));
    // Clamped fields: month 0 and 13, minute 75.
    EXPECT_TRUE(f.setPeriod(2000, 0, 1, 0, 0, 2000, 13, 31, 23, 75));
    double v[10];
    f.getPeriod(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    // Month 0 is raised to 1, month 13 lowered to 12 and minute 75 lowered to 59; the fields
    // within their range are kept.
    const double expected[10] = {2000, 1, 1, 0, 0, 2000, 12, 31, 23, 59};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(v[k], expected[k]) << k;
}

TEST(StationFilterCriteria, GettersGiveBackEveryMinuteSet)
{
    RStationFilter f(nullptr, nullptr);
    // Years before and after 1582, leap years and others, and years far from the present: the
    // conversion to a day number and back has to be exact in all of them.
    const int years[] = {-5000, 1, 1582, 1999, 2000, 2024, 9999, 99998};
    for (int year : years) {
        for (int h = 0; h < 24; ++h) {
            for (int m = 0; m < 60; m += 7) {
                // Days stay within 1 to 28, so they exist in every month, and the end is a year
                // after the start, so the period is never reversed.
                f.setPeriod(year, 1 + h % 12, 1 + m % 28, h, m, year + 1, 12 - h % 12, 28, 23 - h, 59 - m);
                double v[10];
                f.getPeriod(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
                const double e[10] = {double(year), double(1 + h % 12), double(1 + m % 28), double(h), double(m),
                                      double(year + 1), double(12 - h % 12), 28, double(23 - h), double(59 - m)};
                // A time of day is a fraction of a day, and many of these have no exact binary
                // form. Cutting off instead of rounding would turn some minutes into the one
                // before.
                for (int k = 0; k < 10; ++k)
                    ASSERT_EQ(v[k], e[k]) << "year " << year << " field " << k << " h " << h << " m " << m;
            }
        }
    }
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            // Hour and minute are shifted separately and without a carry: 10:55 gives 15:02. Late
            // starts run past midnight, so both wrap states occur.
            const int h1 = (h + 5) % 24, m1 = (m + 7) % 60;
            f.setDayTimeRange(h, m, h1, m1);
            double a, b, c, d;
            f.getDayTimeRange(a, b, c, d);
            ASSERT_EQ(a, h);
            ASSERT_EQ(b, m);
            ASSERT_EQ(c, h1);
            ASSERT_EQ(d, m1);
            // The range wraps when its end is earlier in the day than its start. From 20:00 to
            // 01:07 that is 67 minutes against 1200, so the wrap is 1.
            EXPECT_EQ(f.dayTimeWrap(), h1 * 60 + m1 < h * 60 + m ? 1.0 : 0.0);
        }
    }
    double a, b, c, d;
    EXPECT_TRUE(f.setDayTimeRange(22, 30, 1, 15));
    EXPECT_EQ(f.dayTimeWrap(), 1.0);
    f.getDayTimeRange(a, b, c, d);
    EXPECT_EQ(QVector<double>({a, b, c, d}), QVector<double>({22, 30, 1, 15}));
}

TEST(StationFilterCriteria, SeasonOverTheYearEnd)
{
    RStationFilter f(nullptr, nullptr);
    EXPECT_TRUE(f.setSeason(11, 1, 2, 28));
    // Days are counted from 1 in a year with February 29: the first ten months have 305 days, so
    // November 1 is day 306.
    EXPECT_EQ(f.seasonStart(), 306);
    // The end is the start of its last day.
    EXPECT_EQ(f.seasonEnd(), 59);
    // The length of that year is the wrap of a season whose end precedes its start: 59 + 366 = 425
    // lies after 306 again. A season within one year has 0.
    EXPECT_EQ(f.seasonWrap(), 366);
    double a, b, c, d;
    f.getSeason(a, b, c, d);
    EXPECT_EQ(QVector<double>({a, b, c, d}), QVector<double>({11, 1, 2, 28}));
    EXPECT_TRUE(f.setSeason(6, 1, 8, 31));
    EXPECT_EQ(f.seasonWrap(), 0);
    f.getSeason(a, b, c, d);
    EXPECT_EQ(QVector<double>({a, b, c, d}), QVector<double>({6, 1, 8, 31}));
    // The same rule holds for day numbers given directly: 20 comes before 300.
    EXPECT_TRUE(f.setSeasonRange(300, 20));
    EXPECT_EQ(f.seasonWrap(), 366);
    // The whole year is no restriction, so the limits return to their unset values instead of 1
    // and 366.
    EXPECT_TRUE(f.setSeason(1, 1, 12, 31));
    EXPECT_EQ(f.seasonStart(), -1e10);
    EXPECT_EQ(f.seasonEnd(), 1e10);
}

TEST(StationFilterCriteria, DomainAndPolygonAgainstTheMapRange)
{
    TestProjector projector(-180, 180, -90, 90);
    RStationFilter f(nullptr, &projector);
    const double x[] = {10, 20, 15};
    const double y[] = {0, 0, 10};
    // The result is the number of points stored. Three corners give four because the first is
    // repeated to close the outline.
    EXPECT_EQ(f.setPolygon(x, y, 3), 4);
    EXPECT_EQ(f.polygon().first(), f.polygon().last());
    // Two points span no area. The call stores nothing and also removes the polygon set before.
    EXPECT_EQ(f.setPolygon(x, y, 2), 0);
    EXPECT_TRUE(f.polygon().isEmpty());
    const float fx[] = {10, 20, 15, 10};
    const float fy[] = {0, 0, 10, 0};
    // This outline is already closed, so no fifth point is added. The float overload follows the
    // same rules.
    EXPECT_EQ(f.setPolygon(fx, fy, 4), 4);
    // No point strictly inside the map's range.
    const double ox[] = {-180, 180, 180};
    const double oy[] = {-90, -90, 90};
    // All three points lie on the corners of the map, and the border does not count as inside.
    EXPECT_EQ(f.setPolygon(ox, oy, 3), 0);

    // The polygon is set again because the rejected one above left none, and the next step has to
    // show that it goes.
    f.setPolygon(x, y, 3);
    // The whole map is no domain; the polygon goes either way.
    EXPECT_FALSE(f.setDomain(-180, 180, -90, 90));
    EXPECT_TRUE(f.polygon().isEmpty());
    // With a real domain in place, setting the whole map afterwards is a change and returns true,
    // unlike the call before.
    EXPECT_TRUE(f.setDomain(10, 20, -5, 5));
    EXPECT_TRUE(f.setDomain(-180, 180, -90, 90));
    double d[4];
    f.getDomain(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(d[0], -1e10);
    EXPECT_EQ(d[3], 1e10);

    // A range west of 0: 350 means -10.
    EXPECT_TRUE(f.setDomain(350, 20, -5, 5));
    f.getDomain(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(d[0], -10);
    EXPECT_EQ(d[1], 20);
    // The active state is not kept up to date by the setters; it is worked out here and read by
    // the line below.
    f.updateActivityFlags();
    EXPECT_TRUE(f.domainActive());
    EXPECT_TRUE(f.clearDomain());
    EXPECT_FALSE(f.clearDomain());
}

TEST(StationFilterCriteria, FitToANewMapRange)
{
    TestProjector map(-180, 180, -90, 90);
    RStationFilter f(nullptr, &map);
    // The limits are given for a map from -180 to 180. On a map from 0 to 360 the same region is
    // 190 to 210, each limit having moved by 360.
    ASSERT_TRUE(f.setDomain(-170, -150, -10, 10));
    f.updateActivityFlags();
    // The map turns to the Pacific: both limits wrap, the domain stays.
    map.setRange(0, 360, -90, 90);
    f.fitToProjector();
    double d[4];
    f.getDomain(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(QVector<double>({d[0], d[1], d[2], d[3]}), QVector<double>({190, 210, -10, 10}));
    EXPECT_TRUE(f.domainActive());
    // A map range beside the domain drops it.
    map.setRange(100, 140, -10, 10);
    // The domain now spans 190 to 210 and the map only 100 to 140, so nothing is left of it. The
    // active flag changes without a call to updateActivityFlags(), so fitting has to take care of
    // it.
    f.fitToProjector();
    f.getDomain(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(d[0], -1e10);
    EXPECT_FALSE(f.domainActive());

    map.setRange(-180, 180, -90, 90);
    const double x[] = {-100, -90, -95};
    const double y[] = {-50, -50, -40};
    // The polygon takes the same route as the domain above: first shifted by a full turn, so that
    // -100 becomes 260, then dropped by a map that does not reach it.
    ASSERT_EQ(f.setPolygon(x, y, 3), 4);
    f.updateActivityFlags();
    map.setRange(0, 360, -90, 90);
    f.fitToProjector();
    EXPECT_EQ(f.polygon().at(0).x(), 260);
    EXPECT_TRUE(f.polygonActive());
    map.setRange(100, 140, -10, 10);
    f.fitToProjector();
    EXPECT_TRUE(f.polygon().isEmpty());
    EXPECT_FALSE(f.polygonActive());
}

TEST(StationFilterCriteria, RequiredVariableExpression)
{
    RStationFilter f(nullptr, nullptr);
    // The macro compiler reads postfix text: "3 7 .or." compiles, while the
    // infix "3 .or. 7" leaves no expression, only its list of variables.
    EXPECT_TRUE(f.setRequiredVarExpression(QStringLiteral("3 7 .or.")));
    EXPECT_EQ(f.requiredVars(), QList<int>({3, 7}));
    // In the program #1 and #2 are positions in the list of required variables, here 3 and 7, and
    // not the variable indices themselves.
    EXPECT_EQ(f.requiredVarProgram(), QStringLiteral("#1 #2 |"));
    EXPECT_EQ(f.requiredVarExpression(), QStringLiteral("3 7 .or."));
    EXPECT_TRUE(f.hasRequiredExpression());
    EXPECT_FALSE(f.setRequiredVarExpression(QStringLiteral("3 .or. 7")));
    EXPECT_EQ(f.requiredVars(), QList<int>({3, 7}));
    // The program text still exists after the failed compilation and keeps the infix order. Only
    // the empty expression and hasRequiredExpression() tell that it cannot be used.
    EXPECT_EQ(f.requiredVarProgram(), QStringLiteral("#1 | #2"));
    EXPECT_TRUE(f.requiredVarExpression().isEmpty());
    EXPECT_FALSE(f.hasRequiredExpression());
    EXPECT_FALSE(f.setRequiredVarExpression(QStringLiteral("( 2 .and. x )")));
    // Each bracket and the unknown x enter the list as 0; only the operator is left out. That
    // makes four entries for one real variable.
    EXPECT_EQ(f.requiredVars(), QList<int>({0, 2, 0, 0}));
    EXPECT_FALSE(f.hasRequiredExpression());
    // The list alone counts as a criterion, even though no expression was compiled.
    EXPECT_FALSE(f.isDefault());
    EXPECT_TRUE(f.setRequiredVarExpression(QStringLiteral("2 5 .and.")));
    EXPECT_TRUE(f.clearRequiredVars());
    EXPECT_TRUE(f.requiredVarExpression().isEmpty());
    EXPECT_TRUE(f.isDefault());
    EXPECT_TRUE(f.setRequiredVars({1, 2}, true));
    EXPECT_FALSE(f.setRequiredVars({1, 2}, true));
    // The same variables with the other logic are a change, and so is the same set in another
    // order in the next line.
    EXPECT_TRUE(f.setRequiredVars({1, 2}, false));
    EXPECT_TRUE(f.setRequiredVars({2, 1}, false));
}

TEST(StationFilterCriteria, WildcardCharactersAndCruisePatterns)
{
    // A bracket counts only as a pair, so "[AB" and "A]" are plain text, while a single "^", "!"
    // or "|" is enough to make a pattern.
    const struct
    {
        const char *text;
        bool wild;
    } cases[] = {{"ABC", false}, {"A*", true},  {"A?C", true},  {"[AB]", true}, {"[AB", false},
                 {"A]", false},  {"^A", true},  {"A!", true},   {"A|B", true},  {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(RStationFilter::hasWildcardCharacters(QString::fromLatin1(c.text)), c.wild) << c.text;

    RStationFilter f(nullptr, nullptr);
    f.setNames({"M1*", "POS?12"}, "*", "0", "99999999", 0, 99999999);
    // As last computed: all cruises until the flags are updated.
    EXPECT_TRUE(f.matchesCruise(QStringLiteral("XYZ")));
    // The patterns take effect here. Before this call each cruise matched, whatever names had been
    // set.
    f.updateActivityFlags();
    // "*" also stands for no characters at all, so M1 itself matches "M1*".
    EXPECT_TRUE(f.matchesCruise(QStringLiteral("M1")));
    EXPECT_TRUE(f.matchesCruise(QStringLiteral("M123")));
    // Upper and lower case differ, and a pattern has to cover the whole name: XM1 fails for its
    // first letter, POS5123 because "?" takes exactly one character.
    EXPECT_FALSE(f.matchesCruise(QStringLiteral("m123")));
    EXPECT_FALSE(f.matchesCruise(QStringLiteral("XM1")));
    EXPECT_TRUE(f.matchesCruise(QStringLiteral("POS512")));
    EXPECT_FALSE(f.matchesCruise(QStringLiteral("POS5123")));
}

TEST(StationFilterCriteria, CopiesAreDeepAndIndependent)
{
    TestProjector projector;
    RStationFilter f(nullptr, &projector);
    f.setNames({"A", "B"}, "C", "1", "9", 2, 30);
    f.setDayTimeRange(8, 0, 17, 30);
    ASSERT_TRUE(f.setRequiredVarExpression(QStringLiteral("1 2 .and.")));
    RStationFilter g(f);
    expectSameCriteria(f, g);
    EXPECT_TRUE(g.hasRequiredExpression());
    // Clearing the copy must not reach the original, whose text and compiled form are both checked
    // afterwards.
    g.clearRequiredVars();
    EXPECT_EQ(f.requiredVarExpression(), QStringLiteral("1 2 .and."));
    EXPECT_TRUE(f.hasRequiredExpression());
    // The target of the assignment starts without a projector, so the assignment has to bring over
    // everything that the comparison looks at.
    RStationFilter h(nullptr, nullptr);
    h = f;
    expectSameCriteria(f, h);
}

TEST(StationFilterCriteria, ListedStationsReportChangesAndGoWithCopiesAndReset)
{
    TestProjector projector;
    RStationFilter f(nullptr, &projector);
    // The cases build on each other in one filter: the second 4 is refused because the first was
    // added, and -1 is refused as no index.
    const struct
    {
        int index;
        bool added;
    } cases[] = {{4, true}, {0, true}, {4, false}, {-1, false}, {7, true}};
    for (const auto &c : cases)
        EXPECT_EQ(f.addListedStation(c.index), c.added) << c.index;
    // The list keeps the order of adding and is not sorted.
    EXPECT_EQ(f.listedStations(), (QList<int>{4, 0, 7}));
    RStationFilter copy(f);
    RStationFilter assigned(nullptr, nullptr);
    assigned = f;
    EXPECT_EQ(copy.listedStations(), f.listedStations());
    EXPECT_EQ(assigned.listedStations(), f.listedStations());
    // Listed stations alone are enough for reset() to report a change; the second call finds
    // nothing left. The copy made before keeps its three.
    EXPECT_TRUE(f.reset());
    EXPECT_TRUE(f.listedStations().isEmpty());
    EXPECT_FALSE(f.reset());
    EXPECT_EQ(copy.listedStations().size(), 3);
}

TEST(StationFilterXml, DayTimeWritesOnlyWhatDiffers)
{
    RStationFilter f(nullptr, nullptr);
    f.setDayTimeRange(8, 0, 17, 30);
    QDomDocument doc;
    const QDomElement root = f.writeXml(doc);
    const QDomElement e = root.firstChildElement(QStringLiteral("DayTime"));
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(root.childNodes().count(), 1);
    EXPECT_EQ(e.attribute(QStringLiteral("first_hour")), QStringLiteral("8"));
    // The start is 8:00, and minute 0 is the default, so it is left out. The end 17:30 differs
    // from 23:59 in both fields.
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("first_minute")));
    EXPECT_EQ(e.attribute(QStringLiteral("last_hour")), QStringLiteral("17"));
    EXPECT_EQ(e.attribute(QStringLiteral("last_minute")), QStringLiteral("30"));

    // Now the hour has its default and only the minute is written. The reader must supply the
    // missing hour 0 and the end 23:59 itself.
    f.setDayTimeRange(0, 21, 23, 59);
    RStationFilter g = roundTrip(f, nullptr);
    double a, b, c, d;
    g.getDayTimeRange(a, b, c, d);
    EXPECT_EQ(QVector<double>({a, b, c, d}), QVector<double>({0, 21, 23, 59}));
    // A period with one bound writes nothing.
    RStationFilter p(nullptr, nullptr);
    // -1e10 leaves the start open, so only the end is a real limit.
    p.setPeriodRange(-1e10, 800000.5);
    EXPECT_TRUE(p.writeXml(doc).firstChildElement(QStringLiteral("Period")).isNull());
}

TEST(StationFilterXml, RoundTripKeepsDomainPolygonAndFullPrecision)
{
    TestProjector projector(-180, 180, -90, 90);
    RStationFilter f(nullptr, &projector);
    f.setNames({"M12", "POS*"}, "B", "A10", "A99", 5, 12345);
    // None of these fields is checked one by one; what matters is that every criterion is set at
    // once and no reader step disturbs another.
    f.setPeriod(1987, 3, 4, 5, 6, 2023, 11, 30, 22, 59);
    f.setSeason(11, 1, 2, 28);
    f.setDayTimeRange(22, 0, 2, 0);
    // A rectangle kept while a polygon is drawn: both are part of the
    // criteria and both must come back.
    f.setDomain(12.3456789, 170.123456789012, -33.3333333333, 61.0000001);
    // The many decimals show whether numbers are written with enough digits: the values that come
    // back are compared for equality, not within a tolerance.
    const double x[] = {12.3456789, 179.999999999, -179.87654321, 100.000000123};
    const double y[] = {-10.1234567891, 0.000012345678, 45.678901234, 33.3333333333333};
    // The polygon has to be set after the domain, since setDomain() removes a polygon. The four
    // corners become five points with the closing one.
    ASSERT_EQ(f.setPolygon(x, y, 4), 5);
    f.setInverting(true);
    f.updateActivityFlags();
    EXPECT_TRUE(f.polygonActive());

    RStationFilter g = roundTrip(f, &projector);
    expectSameCriteria(f, g);
    EXPECT_EQ(g.polygon().at(0).x(), 12.3456789);
    double d[4];
    g.getDomain(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(d[0], 12.3456789);
    EXPECT_EQ(d[1], 170.123456789012);

    // The expression form of the required variables (the list form needs a
    // collection whose variables the ids name).
    ASSERT_TRUE(f.setRequiredVarExpression(QStringLiteral("3 7 .or. 2 .and.")));
    RStationFilter h = roundTrip(f, &projector);
    expectSameCriteria(f, h);
    // Variables are numbered as they appear, so 3, 7 and 2 are #1, #2 and #3: first 3 or 7, then
    // that together with 2.
    EXPECT_EQ(h.requiredVarProgram(), QStringLiteral("#1 #2 | #3 &"));
    EXPECT_TRUE(h.hasRequiredExpression());

    // The one-line form is the same element.
    const QString line = f.toText();
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(line));
    // Here the criteria are read without clearing the domain first; the element holds a domain and
    // thereby replaces any earlier one.
    RStationFilter k(nullptr, &projector);
    k.readXml(doc.documentElement(), nullptr, nullptr);
    expectSameCriteria(f, k);
}

TEST(StationFilterXml, ReaderRulesForNamesAndLegacyParts)
{
    const char *xml = "<StationSelectionCriteria>"
                      "<Names cruise='A || B || ' first_station='3'/>"
                      "<Period first_year='2001' last_year='2001'/>"
                      "<Polygon><xValues>1,2,3</xValues><yValues>1,2</yValues></Polygon>"
                      "<RequiredIDs>4,x,6</RequiredIDs>"
                      "</StationSelectionCriteria>";
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray(xml)));
    TestProjector projector;
    RStationFilter f(nullptr, &projector);
    f.readXml(doc.documentElement(), nullptr, nullptr);
    QStringList cruises;
    QString type, first, last;
    int i0, i1;
    f.getNames(cruises, type, first, last, i0, i1);
    // The trailing separator gives no empty third cruise name, which would otherwise take part in
    // the matching.
    EXPECT_EQ(cruises, QStringList({"A", "B"}));
    EXPECT_EQ(first, QStringLiteral("3"));
    // The element has no last station, so the default upper label applies.
    EXPECT_EQ(last, QStringLiteral("99999999"));
    EXPECT_EQ(f.periodStart(), absoluteDay(2001, 1, 1));
    double v[10];
    f.getPeriod(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    // With years alone the period covers them whole: it starts on January 1, 2001 and ends in
    // month 12 and minute 59 of the same year.
    EXPECT_EQ(v[5], 2001);
    EXPECT_EQ(v[6], 12);
    EXPECT_EQ(v[9], 59);
    // Lists of different lengths give no polygon.
    EXPECT_TRUE(f.polygon().isEmpty());
    // The entry x is no number and is skipped. This differs from an expression, where an unknown
    // word becomes 0.
    EXPECT_EQ(f.requiredVars(), QList<int>({4, 6}));
    EXPECT_FALSE(f.orLogic());
    EXPECT_FALSE(f.isInverting());
    // A null element changes nothing.
    f.readXml(QDomElement(), nullptr, nullptr);
    EXPECT_EQ(f.requiredVars(), QList<int>({4, 6}));
}

TEST(StationFilterXml, ElementAndAttributeNamesReadByPython)
{
    // The check needs a Python interpreter with its XML module; without one the test is skipped
    // and does not fail.
    if (!testsupport::pythonHas({"xml.etree.ElementTree"}))
        GTEST_SKIP() << "no python3";
    TestProjector projector;
    RStationFilter f(nullptr, &projector);
    f.setNames({"M12"}, "*", "0", "A99", 5, 99999999);
    // Each field is chosen either to equal its default or to differ from it: month 1 and hour 0
    // must be absent from the element, day 4 and minute 6 must be present. Of the end only the
    // year differs.
    f.setPeriod(1987, 1, 4, 0, 6, 2023, 12, 31, 23, 59);
    f.setSeason(6, 1, 8, 31);
    f.setDayTimeRange(8, 0, 17, 30);
    const double x[] = {1, 5, 3};
    const double y[] = {1, 1, 4};
    f.setPolygon(x, y, 3);
    f.setRequiredVars({2}, false);
    f.setInverting(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("criteria.xml"));
    ASSERT_TRUE(testsupport::writeBytes(path, elementText(f).toUtf8()));
    bool ok = false;
    // Prints one line per element in document order, with the attribute names sorted so that the
    // order in the file does not matter. The path is put in as a quoted Python string.
    const QByteArray out = testsupport::runPython(QStringLiteral(
        "import xml.etree.ElementTree as ET\n"
        "root = ET.parse(%1).getroot()\n"
        "for e in root.iter():\n"
        "    print(e.tag, ' '.join(sorted(e.attrib)))\n").arg(QStringLiteral("'%1'").arg(path)), &ok);
    ASSERT_TRUE(ok);
    const QStringList lines = QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
    // Fields with default values do not appear: the season from June 1 to August 31 gives only its
    // months, as day 1 and day 31 are the defaults.
    const QStringList expected = {
        "StationSelectionCriteria is_inverting",
        "Names cruise last_station",
        "Range first_station_id",
        "Period first_day first_minute first_year last_year",
        "Season first_month last_month",
        "DayTime first_hour last_hour last_minute",
        "Polygon ",
        "xValues ",
        "yValues ",
        "RequiredVars var_ids",
    };
    // The count is asserted first, as the loop uses one index for both lists. On failure the whole
    // output is shown.
    ASSERT_EQ(lines.size(), expected.size()) << out.constData();
    // Elements without attributes are printed with a blank after the name, so both sides are
    // trimmed before comparing.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).trimmed(), expected.at(i).trimmed());
}

namespace {

// A map whose pixels are x = 100 + 2 lon, y = 300 - 2 lat.
class PixelMap : public RStationFilterMap
{
public:
    explicit PixelMap(RProjectorInterface *p) : m_projector(p) {}
    RProjectorInterface *projector() const override { return m_projector; }
    // The vertical scale is negative because pixel rows count downwards while latitude grows
    // upwards. With both offsets at 0, pixel (140, 260) is longitude 20 and latitude 20.
    void pixelGeometry(double *originX, double *scaleX, double *offsetX, double *originY, double *scaleY,
                       double *offsetY) const override
    {
        *originX = 100;
        *scaleX = 2;
        *offsetX = 0;
        *originY = 300;
        *scaleY = -2;
        *offsetY = 0;
    }
    // Only records the layer, so that a test can check which redraws were asked for and how often.
    void markForRedraw(int layer) override { redrawn << layer; }
    QList<int> redrawn;

private:
    RProjectorInterface *m_projector;
};

} // namespace

TEST(StationFilterXml, LegacyPixelPolygonThroughTheMap)
{
    // The fourth point lies off the map (lon 250) and is dropped.
    const char *xml = "<StationSelectionCriteria is_inverting='T'>"
                      "<PolygonPix><xValues>120,160,140,600</xValues><yValues>300,300,260,300</yValues></PolygonPix>"
                      "</StationSelectionCriteria>";
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray(xml)));
    TestProjector projector;
    // The map only keeps the pointer to the projector, which is declared before it and therefore
    // outlives it.
    PixelMap map(&projector);
    RStationFilter f(nullptr, &projector);
    // Pixels can be turned into degrees only with a map, so this is the one test that passes one
    // to the reader.
    f.readXml(doc.documentElement(), nullptr, &map);
    // Pixel 120 gives (120 - 100) / 2 = 10, and 160 gives 30; row 260 gives (260 - 300) / -2 = 20.
    // The three points left are closed by repeating the first.
    EXPECT_EQ(f.polygon(), QPolygonF({{10, 0}, {30, 0}, {20, 20}, {10, 0}}));
    EXPECT_TRUE(f.isInverting());
    EXPECT_EQ(map.redrawn, QList<int>({0}));
}
