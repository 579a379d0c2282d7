// Station selection on a CF6 collection of a few hundred generated stations:
// each case of the table selects stations through the criteria and compares
// them with a plain loop over the generated station list, which knows
// nothing of the criteria's stored forms.

#include "rstationfilter.h"
#include "stationfiltertestprojector.h"

#include "binarycollections.h"
#include "calendar.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rstation.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace binarytest;

namespace {

// Shared by the generator, the plain loops and the check in SetUp(). The stations pinned by at()
// need indices up to 39 to exist.
constexpr int StationCount = 420;
// "m81" differs from "M81" only in case, so a pattern that ignores case by mistake selects too
// many stations; the dot and the hyphen test names with characters that mean something in a
// regular expression. The 8 in generate() is the length of this list and must change with it.
const char *const Cruises[] = {"M81", "M82", "POS512", "POS513", "MSM21", "m81", "SO-250", "JC.1"};

// One generated station as the plain loops see it. Text, numbers and presence flags stay in their
// simplest form, so the expected result never passes through the collection.
struct Gen
{
    QString cruise, label, type, comment, platform;
    double lon = 0, lat = 0;
    // -1e10 stands for "no bottom depth": writeFixture() then leaves the variable unset, and the
    // expectations reject the station whenever a depth range is asked for.
    double bottom = -1e10;
    // Date and time can be missing independently of each other. The numbers below are still filled
    // in when a flag is false, so a comparison has to look at the flag first.
    bool hasDate = true, hasTime = true;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Whether data variables 1, 2 and 3 get samples in writeFixture(). The required-variable
    // criteria name them by these numbers; variable 0, the depth, is stored for every station.
    bool temperature = true, salinity = true, oxygen = false;
};

// Meta variable indices of the fixture (after the CF6 mandatory ones).
int bottomIndex = -1, commentIndex = -1, platformIndex = -1;

// Builds the station list in three steps whose order matters: pseudo-random stations first, then
// fixed dates and positions written over some of them, and last the rounding to float, which must
// also see the overwritten positions.
std::vector<Gen> generate()
{
    std::vector<Gen> out;
    // The fixed seed gives the same number sequence on each run, so a failing station index can be
    // looked up again.
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        // A linear congruential step that relies on unsigned 32-bit wrap-around. The low bits of
        // such a generator repeat after short periods, so the lowest eight are dropped before the
        // remainder is taken; the result lies in 0 to n - 1, and n must be positive.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(n));
    };
    for (int i = 0; i < StationCount; ++i) {
        Gen g;
        // Neighbouring stations share a few cruises instead of being spread evenly: for i = 14 the
        // index is 2 plus 0 to 2, so POS512, POS513 or MSM21.
        g.cruise = QString::fromLatin1(Cruises[(i / 7 + next(3)) % 8]);
        // Every fourth station gets a text label, the others a number from 1 to 40. Labels repeat:
        // i = 4 and i = 124 both give "A4", so a label does not identify a station.
        g.label = i % 4 == 0 ? QStringLiteral("A%1").arg(i % 120) : QString::number(next(40) + 1);
        g.type = QStringList({"B", "C", "X"}).at(next(3));
        g.comment = QStringList({"open water", "pack ice", "ICE edge", ""}).at(next(4));
        g.platform = QStringList({"Meteor", "Polarstern", "Sonne"}).at(next(3));
        g.lon = -180.0 + next(3600000) / 10000.0;
        // Every tenth station is placed within ten degrees of the date line, written either as 170
        // to 190 or as -190 to -170. Values beyond 180 on both sides are intended: they force the
        // longitude to be normalised before it is compared.
        if (i % 10 == 1)
            g.lon = 170.0 + next(200000) / 10000.0 - (next(2) ? 360.0 : 0.0);
        g.lat = -80.0 + next(1600000) / 10000.0;
        g.bottom = i % 7 == 0 ? -1e10 : next(600000) / 100.0;
        g.year = 1990 + next(35);
        g.month = 1 + next(12);
        // Needs the year and month set just above, so that the day exists in that month, leap
        // years included.
        g.day = 1 + next(daysInMonth(g.year, g.month));
        g.hour = next(24);
        g.minute = next(60);
        g.second = next(60);
        // The moduli 29, 13, 11, 7, 5 and 3 are different primes, so the gaps in date, time, depth
        // and data fall together in changing combinations.
        g.hasDate = i % 29 != 5;
        g.hasTime = i % 13 != 4;
        g.temperature = i % 11 != 0;
        // JC.1 never has salinity or oxygen, whatever the index. The cruise preselection tests
        // need one cruise that fails as a whole on these two variables.
        g.salinity = i % 5 != 0 && g.cruise != QLatin1String("JC.1");
        g.oxygen = i % 3 == 0 && g.cruise != QLatin1String("JC.1");
        out.push_back(g);
    }
    // The ends of seasons and time windows.
    auto at = [&out](int i, int y, int mo, int d, int h, int mi, int s) {
        Gen &g = out[static_cast<size_t>(i)];
        // Pinned stations need both date and time, even where the moduli above took one away: 30 %
        // 13 is 4, so station 30 would otherwise have no time.
        g.hasDate = g.hasTime = true;
        g.year = y;
        g.month = mo;
        g.day = d;
        g.hour = h;
        g.minute = mi;
        g.second = s;
    };
    // The tests address these stations by index, so a changed index or date here also changes what
    // the season and time-window test checks.
    at(20, 2011, 8, 31, 23, 59, 59);
    at(21, 2012, 6, 1, 0, 0, 0);
    at(22, 2013, 5, 31, 23, 59, 59);
    at(23, 2014, 9, 1, 0, 0, 0);
    at(24, 2015, 7, 4, 17, 30, 59);
    at(25, 2015, 7, 4, 17, 31, 0);
    at(26, 2016, 7, 4, 7, 59, 59);
    at(27, 2016, 7, 4, 8, 0, 0);
    at(28, 2020, 2, 29, 12, 0, 0);
    at(29, 2021, 3, 1, 0, 0, 0);
    at(30, 2021, 12, 31, 23, 59, 0);
    at(31, 2022, 1, 15, 6, 0, 0);
    at(32, 2022, 2, 28, 23, 59, 30);
    at(33, 2022, 10, 31, 23, 0, 0);
    at(36, 2017, 8, 31, 0, 0, 0);
    at(37, 2017, 8, 31, 12, 0, 0);
    at(38, 2018, 7, 4, 17, 30, 0);
    at(39, 2018, 7, 4, 17, 30, 30);
    // One station exactly on the date line and one just past it, which is 180.5 when counted from
    // 0 to 360.
    out[34].lon = 180.0;
    out[35].lon = -179.5;
    // The collection keeps positions and the bottom depth as floats.
    for (Gen &g : out) {
        // Rounding the plain list in the same way keeps both sides on the same number; otherwise a
        // station close to a domain or depth limit could fall on different sides of it.
        g.lon = static_cast<float>(g.lon);
        g.lat = static_cast<float>(g.lat);
        if (g.bottom != -1e10)
            g.bottom = static_cast<float>(g.bottom);
    }
    return out;
}

// Writes the stations in list order to a new collection and returns false as soon as creating it
// or appending a station fails. It also sets the three global meta indices, so it has to run
// before a test uses them.
bool writeFixture(const QString &path, const std::vector<Gen> &stations)
{
    QList<HUXVariable *> meta = mandatoryMeta(102);
    meta << metaVariable(QStringLiteral("Bottom Depth"), V::METABOTDEPTH, V::FLOAT, 4)
         << metaVariable(QStringLiteral("Comment"), V::METABASIC, V::TEXT, 21)
         << metaVariable(QStringLiteral("Platform Name"), V::METAPLATFORM, V::INDEXED_TEXT, 4);
    QList<HUXVariable *> data = profileVariables();
    data << dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4);
    std::unique_ptr<HUXCollection> c = createCollection(path, QString(), meta, data);
    if (!c)
        return false;
    // Looked up in the finished collection rather than counted, because the positions depend on
    // how many variables mandatoryMeta() puts in front.
    bottomIndex = c->metaIndexOfType(V::METABOTDEPTH);
    commentIndex = c->metaIndexOfType(V::METABASIC);
    platformIndex = c->metaIndexOfType(V::METAPLATFORM);
    HUXStation s(c.get(), 100);
    for (const Gen &g : stations) {
        // One station object is reused for the whole loop. Without clearing it, a station lacking
        // a date, a depth or oxygen would keep the values of the one before it.
        s.clear();
        s.resetMetaData();
        setMetaText(s, *c, V::METACRUISE, g.cruise);
        setMetaText(s, *c, V::METASTATION, g.label);
        setMetaText(s, *c, V::METATYPE, g.type);
        setMetaText(s, *c, V::METABASIC, g.comment);
        setMetaText(s, *c, V::METAPLATFORM, g.platform);
        setMeta(s, V::METALONGITUDE, g.lon);
        setMeta(s, V::METALATITUDE, g.lat);
        // A missing value is left unset instead of being written as a number; the same holds for
        // date and time below.
        if (g.bottom != -1e10)
            setMeta(s, V::METABOTDEPTH, g.bottom);
        if (g.hasDate) {
            setMeta(s, V::METAYEAR, g.year);
            setMeta(s, V::METAMONTH, g.month);
            setMeta(s, V::METADAY, g.day);
        }
        if (g.hasTime) {
            setMeta(s, V::METAHOUR, g.hour);
            setMeta(s, V::METAMINUTE, g.minute);
            setMeta(s, V::METASECOND, g.second);
        }
        // The same three samples serve all stations, since the criteria tested here ask only
        // whether a variable has data, not what its values are.
        const int n = 3;
        const double depth[n] = {0, 10, 20};
        const double value[n] = {1, 2, 3};
        const quint8 flags[n] = {'1', '1', '1'};
        s.setValues(c->variable(0), n, depth, flags);
        if (g.temperature)
            s.setValues(c->variable(1), n, value, flags);
        if (g.salinity)
            s.setValues(c->variable(2), n, value, flags);
        if (g.oxygen)
            s.setValues(c->variable(3), n, value, flags);
        // Unchecked, so that the type "X" stays (the checked store makes it "B").
        if (append(s, *c, false) != HUX::NoErr)
            return false;
    }
    c->close();
    return true;
}

// Minutes since year 0 of a date and time, for plain comparisons.
qint64 minutesOf(int y, int mo, int d, int h, int mi)
{
    // Seconds are left out, so the last minute of a period counts in full: station 20, at 23:59:59
    // on 31 August 2011, is still inside a period that ends at 23:59 that day.
    return ((static_cast<qint64>(absoluteDay(y, mo, d)) * 24 + h) * 60) + mi;
}

// A station's time of day as the inventory keeps it: tenths of minutes,
// the seconds cut to whole tenths.
int tenthsOf(const Gen &g)
{
    // The factor is slightly above 1/6, so that full tenths are not cut short: 6 s gives 1.000002
    // and thus 1, 30 s gives 5, 59 s gives 9.8 and thus 9. 17:30:30 becomes 10200 + 300 + 5 =
    // 10505.
    return g.hour * 600 + g.minute * 10 + static_cast<int>(g.second * 0.166667);
}

// The day of year (of 2000) and the day fraction of a station: a season
// ends with the start of its last day.
bool withinSeasonEnd(const Gen &g, int lastMonth, int lastDay)
{
    // Decides about the last day only; for other dates it returns true, so the caller has to check
    // the months itself.
    if (g.month != lastMonth || g.day != lastDay)
        return true;
    // A station without a time counts as the start of the day and passes. With a time it passes
    // only in the first tenth of a minute: 00:00:05 still gives 0, 00:00:06 gives 1.
    return !g.hasTime || tenthsOf(g) == 0;
}

// Brings a longitude into the range above -180 up to 180: 185 becomes -175, -190 becomes 170 by
// way of the first step, and both -180 and 180 become 180.
double lon180(double lon)
{
    const double l = lon < 0 ? lon + 360 : lon;
    return l > 180 ? l - 360 : l;
}

// The counterpart for a map from 0 to 360, where a range across the date line is one unbroken
// interval: -179.5 becomes 180.5.
double lon360(double lon)
{
    return lon < 0 ? lon + 360 : lon;
}

// Turns the pattern into an anchored regular expression, so it has to match the whole text: "m8?"
// becomes "^m8.$". Other characters are escaped and stand for themselves.
bool wildcard(const QString &pattern, const QString &text, bool caseSensitive)
{
    // The patterns of the table use only "*" and "?".
    QString rx;
    for (const QChar ch : pattern)
        rx += ch == QLatin1Char('*') ? QStringLiteral(".*")
              : ch == QLatin1Char('?') ? QStringLiteral(".")
                                       : QRegularExpression::escape(QString(ch));
    QRegularExpression re(QStringLiteral("^%1$").arg(rx),
                          caseSensitive ? QRegularExpression::NoPatternOption
                                        : QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// One row of the table: set puts the criteria on a new filter, expected decides the same question
// from the station index and its generated values alone.
struct Case
{
    const char *name;
    std::function<void(RStationFilter &)> set;
    std::function<bool(int, const Gen &)> expected;
    bool pacific = false;     // the map runs 0..360
    bool preselect = false;   // the map's road: cruise flags first
};

// The file and the station list are made once for the suite, as writing them is the slow part and
// no test changes them. Each test opens the collection anew, so cruise flags left in one inventory
// do not reach the next test.
class StationFilterSelection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        stations = new std::vector<Gen>(generate());
        ASSERT_TRUE(writeFixture(dir->filePath(QStringLiteral("fixture.hux")), *stations));
    }
    static void TearDownTestSuite()
    {
        delete stations;
        // Deleting the directory object also removes the directory with the collection file. The
        // collection of each test is already gone by then, as it belongs to the test object.
        delete dir;
    }

    void SetUp() override
    {
        collection.reset(new RCollection(dir->filePath(QStringLiteral("fixture.hux")), QString()));
        ASSERT_EQ(collection->open(1, QString()), HUX::CollReadOnly);
        collection->updateInventory(false, false);
        ASSERT_TRUE(collection->inventory());
        // The tests use one index for both the collection and the generated list, which makes
        // sense only if the two are equally long.
        ASSERT_EQ(collection->stationCount(), StationCount);
    }

    // Returns the indices of the accepted stations in ascending order, the order in which the
    // plain loops collect theirs, so the lists can be compared directly. The activity flags are
    // updated first, because the criteria have just been set by the caller.
    QList<int> select(RStationFilter &f, bool preselect)
    {
        f.updateActivityFlags();
        const QByteArray *flags = nullptr;
        if (preselect) {
            f.preselectCruises(collection->inventory(), true, true);
            // Read only after the preselection; before one has been made the inventory has no
            // flags and the pointer is null.
            flags = RStationFilter::cruiseFilterFlags(collection->inventory());
        }
        const int *cruiseIds = collection->inventory()->stationCruiseIds();
        QList<int> out;
        for (int i = 0; i < collection->stationCount(); ++i) {
            quint8 flag = 1;
            // The flags are stored per cruise, not per station, so the station's cruise id is the
            // index. The value is copied to a local variable, and the filter gets a pointer to
            // that copy, not to the shared array.
            if (flags)
                flag = static_cast<quint8>(flags->at(cruiseIds[i]));
            if (f.acceptsStation(i, false, flags ? &flag : nullptr))
                out << i;
        }
        return out;
    }

    static QTemporaryDir *dir;
    static std::vector<Gen> *stations;
    std::unique_ptr<RCollection> collection;
};

QTemporaryDir *StationFilterSelection::dir = nullptr;
std::vector<Gen> *StationFilterSelection::stations = nullptr;

// Sets ok to false for labels such as "A12", which keeps text labels out of a numeric label range.
int labelNumber(const QString &label, bool *ok)
{
    return label.toInt(ok, 10);
}

} // namespace

TEST_F(StationFilterSelection, TableOfCasesSelectsWhatAPlainLoopSelects)
{
    // In setNames() the pattern "*", the labels "0" to "99999999" and the indices 0 to 99999999
    // leave everything in, text labels included, so that a row tests one criterion. The label
    // range "10" to "20", in contrast, takes numeric labels only. Variable expressions are
    // postfix: "3 1 2 .or. .and." means 3 and (1 or 2).
    const QList<Case> cases = {
        {"no criteria", [](RStationFilter &) {}, [](int, const Gen &) { return true; }},
        {"index range", [](RStationFilter &f) { f.setNames({"*"}, "*", "0", "99999999", 50, 149); },
         [](int i, const Gen &) { return i >= 50 && i <= 149; }},
        {"numeric labels", [](RStationFilter &f) { f.setNames({"*"}, "*", "10", "20", 0, 99999999); },
         [](int, const Gen &g) {
             bool ok = false;
             const int n = labelNumber(g.label, &ok);
             return ok && n >= 10 && n <= 20;
         }},
        {"text labels", [](RStationFilter &f) { f.setNames({"*"}, "*", "A10", "A99", 0, 99999999); },
         [](int, const Gen &g) {
             // The length check is needed because strings compare character by character: both
             // "A4" and "A100" lie between "A10" and "A99" as text, but not as numbered labels.
             return g.label.size() == 3 && g.label >= QLatin1String("A10") && g.label <= QLatin1String("A99");
         }},
        {"cruise patterns and type",
         [](RStationFilter &f) { f.setNames({"M8*", "SO-250"}, "C", "0", "99999999", 0, 99999999); },
         [](int, const Gen &g) {
             // Cruise names are matched with regard to case, so "M8*" takes M81 and M82 but not
             // m81. In the next row "m*" takes m81 alone, and neither M81 nor MSM21.
             return (g.cruise.startsWith(QLatin1String("M8")) || g.cruise == QLatin1String("SO-250"))
                    && g.type == QLatin1String("C");
         }},
        {"cruise patterns by preselection",
         [](RStationFilter &f) { f.setNames({"POS51?", "m*"}, "*", "0", "99999999", 0, 99999999); },
         [](int, const Gen &g) { return g.cruise.startsWith(QLatin1String("POS51")) || g.cruise == QLatin1String("m81"); },
         false, true},
        {"period", [](RStationFilter &f) { f.setPeriod(2000, 3, 4, 5, 6, 2011, 8, 31, 23, 59); },
         [](int, const Gen &g) {
             if (!g.hasDate)
                 return false;
             // A date without a time counts as midnight, so such a station is in the period if its
             // day starts inside it.
             const qint64 t = minutesOf(g.year, g.month, g.day, g.hasTime ? g.hour : 0, g.hasTime ? g.minute : 0);
             return t >= minutesOf(2000, 3, 4, 5, 6) && t <= minutesOf(2011, 8, 31, 23, 59);
         }},
        {"season June to August", [](RStationFilter &f) { f.setSeason(6, 1, 8, 31); },
         [](int, const Gen &g) {
             // The year plays no part in a season. 31 August passes only at its start: station 36
             // at 00:00 is in, station 37 at 12:00 is out.
             return g.hasDate && g.month >= 6 && g.month <= 8 && withinSeasonEnd(g, 8, 31);
         }},
        {"season November to February 28",
         [](RStationFilter &f) { f.setSeason(11, 1, 2, 28); },
         [](int, const Gen &g) {
             // The season runs over the end of the year, so the months are joined by "or". 29
             // February lies behind the last day and is out, and 28 February counts only at its
             // start.
             return g.hasDate && (g.month >= 11 || g.month == 1 || (g.month == 2 && g.day <= 28))
                    && withinSeasonEnd(g, 2, 28);
         }},
        {"time of day 08:00 to 17:30", [](RStationFilter &f) { f.setDayTimeRange(8, 0, 17, 30); },
         [](int, const Gen &g) {
             const int t = tenthsOf(g);
             // The limits are 4800 and 10500 tenths, both included. 07:59:59 gives 4799 and is
             // out, 17:30:00 gives 10500 and is in. The date is not looked at.
             return g.hasTime && t >= 8 * 600 && t <= 17 * 600 + 300;
         }},
        {"time of day over midnight", [](RStationFilter &f) { f.setDayTimeRange(22, 0, 2, 0); },
         [](int, const Gen &g) {
             const int t = tenthsOf(g);
             // Here the start is later than the end, so either side is enough; with "and" no time
             // could be both from 13200 up and to 1200 down.
             return g.hasTime && (t >= 22 * 600 || t <= 2 * 600);
         }},
        {"domain", [](RStationFilter &f) { f.setDomain(-30.25, 60.5, -20.125, 45.75); },
         [](int, const Gen &g) {
             const double l = lon180(g.lon);
             return l >= -30.25 && l <= 60.5 && g.lat >= -20.125 && g.lat <= 45.75;
         }},
        {"domain across the date line", [](RStationFilter &f) { f.setDomain(170.5, 189.5, -60, 60); },
         [](int, const Gen &g) {
             // The domain reaches past 180, so the comparison needs the 0 to 360 form: a station
             // at -175 counts as 185 and is inside. The row also uses the map that runs from 0 to
             // 360.
             const double l = lon360(g.lon);
             return l >= 170.5 && l <= 189.5 && g.lat >= -60 && g.lat <= 60;
         },
         true},
        {"polygon",
         [](RStationFilter &f) {
             // A diamond around 20 E, 10 N, 60 degrees to each side and 40 up and down. This shape
             // has a simple formula for the plain loop: at 50, 20 the sum is 30/60 + 10/40 = 0.75,
             // below 1 and so inside.
             const double x[] = {-40, 20, 80, 20};
             const double y[] = {10, -30, 10, 50};
             f.setPolygon(x, y, 4);
         },
         [](int, const Gen &g) { return std::fabs(lon180(g.lon) - 20) / 60 + std::fabs(g.lat - 10) / 40 < 1; }},
        {"meta range",
         [](RStationFilter &f) { f.setMetaVarRange(bottomIndex, 1000, 3000.5); },
         [](int, const Gen &g) { return g.bottom != -1e10 && g.bottom >= 1000 && g.bottom <= 3000.5; }},
        {"wildcards case-sensitive on pooled cruises",
         [](RStationFilter &f) { f.setMetaVarWildcards(0, {"M8*", "POS512"}, true); },
         [](int, const Gen &g) { return g.cruise.startsWith(QLatin1String("M8")) || g.cruise == QLatin1String("POS512"); }},
        {"wildcards ignoring case",
         [](RStationFilter &f) {
             // Two wildcard criteria on different variables must both hold. Ignoring case, "m8?"
             // takes M81, M82 and m81, and "*ice*" takes "pack ice" as well as "ICE edge".
             f.setMetaVarWildcards(0, {"m8?"}, false);
             f.setMetaVarWildcards(commentIndex, {"*ice*"}, false);
         },
         [](int, const Gen &g) {
             return wildcard("m8?", g.cruise, false) && wildcard("*ice*", g.comment, false);
         }},
        {"exact pooled platform",
         [](RStationFilter &f) { f.setMetaVarWildcards(platformIndex, {"Sonne", "Nowhere"}, true); },
         [](int, const Gen &g) { return g.platform == QLatin1String("Sonne"); }},
        {"all required variables", [](RStationFilter &f) { f.setRequiredVars({2, 3}, false); },
         [](int, const Gen &g) { return g.salinity && g.oxygen; }},
        {"any required variable", [](RStationFilter &f) { f.setRequiredVars({1, 3}, true); },
         [](int, const Gen &g) { return g.temperature || g.oxygen; }},
        {"any required with preselection", [](RStationFilter &f) { f.setRequiredVars({2, 3}, true); },
         [](int, const Gen &g) { return g.salinity || g.oxygen; }, false, true},
        {"required expression",
         [](RStationFilter &f) { f.setRequiredVarExpression(QStringLiteral("3 1 2 .or. .and.")); },
         [](int, const Gen &g) { return g.oxygen && (g.temperature || g.salinity); }},
        {"required expression with preselection",
         [](RStationFilter &f) { f.setRequiredVarExpression(QStringLiteral("2 3 .or.")); },
         [](int, const Gen &g) { return g.salinity || g.oxygen; }, false, true},
        {"required expression that does not compile: its variables all needed",
         [](RStationFilter &f) { f.setRequiredVarExpression(QStringLiteral("1 .or. 2")); },
         [](int, const Gen &g) { return g.temperature && g.salinity; }},
        {"period, domain and type together",
         [](RStationFilter &f) {
             f.setNames({"*"}, "B", "0", "99999999", 0, 99999999);
             f.setPeriod(1995, 1, 1, 0, 0, 2015, 12, 31, 23, 59);
             f.setDomain(-100, 100, -50, 50);
         },
         [](int, const Gen &g) {
             const double l = lon180(g.lon);
             // Comparing years is enough because the period covers whole years, from the first
             // minute of 1995 to the last of 2015.
             return g.type == QLatin1String("B") && g.hasDate && g.year >= 1995 && g.year <= 2015 && l >= -100
                    && l <= 100 && g.lat >= -50 && g.lat <= 50;
         },
         false, true},
    };
    // Declared outside the loop because each filter is given a pointer to one of them and must not
    // outlive it.
    TestProjector world(-180, 180, -90, 90);
    TestProjector pacific(0, 360, -90, 90);
    for (const Case &c : cases) {
        // A new filter for each row, so that no criterion is carried over from the row before.
        RStationFilter f(collection.get(), c.pacific ? &pacific : &world);
        c.set(f);
        QList<int> expected;
        for (int i = 0; i < StationCount; ++i) {
            if (c.expected(i, stations->at(static_cast<size_t>(i))))
                expected << i;
        }
        const QList<int> got = select(f, c.preselect);
        EXPECT_EQ(got, expected) << c.name << ": " << got.size() << " selected, " << expected.size() << " expected";
        // If the plain loop finds nothing, a filter that rejects everything would agree with it
        // and the row would prove nothing, so the count must be above 0. A name containing
        // "cannot" adds 1 and lifts this demand.
        EXPECT_GT(expected.size() + QString::fromLatin1(c.name).contains(QLatin1String("cannot")), 0) << c.name;
    }
}

// Looks at the cruise flags alone, without asking for single stations. The flags are read through
// the inventory by static functions, so they reflect the latest preselection, not the current
// criteria of the filter.
TEST_F(StationFilterSelection, RequiredExpressionDecidesTheCruisePreselection)
{
    // JC.1 has neither salinity (2) nor oxygen (3); the other cruises have both.
    TestProjector world;
    RStationFilter f(collection.get(), &world);
    ASSERT_TRUE(f.setRequiredVarExpression(QStringLiteral("2 3 .or.")));
    f.updateActivityFlags();
    f.preselectCruises(collection->inventory(), false, true);
    EXPECT_FALSE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("JC.1")));
    EXPECT_TRUE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("M81")));
    // A variable the collection does not have makes the expression 0 for
    // every cruise: none is selected.
    ASSERT_TRUE(f.setRequiredVarExpression(QStringLiteral("2 99 .and.")));
    // The setter takes the unknown variable 99 without complaint; it has its effect only here.
    // Both calls have to be repeated after a change, or the flags would still show the result of
    // the first expression.
    f.updateActivityFlags();
    f.preselectCruises(collection->inventory(), false, true);
    EXPECT_FALSE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("M81")));
}

// Checks single stations pinned in generate(), so that a wrong limit shows up by name instead of
// as a difference between two long lists. Each of the three filters has just one criterion.
TEST_F(StationFilterSelection, SeasonAndTimeWindowEndWithTheStartOfTheirLastUnit)
{
    TestProjector world;
    RStationFilter f(collection.get(), &world);
    f.setSeason(6, 1, 8, 31);
    f.updateActivityFlags();
    EXPECT_FALSE(f.acceptsStation(20, false, nullptr)); // 31 August 23:59:59
    EXPECT_TRUE(f.acceptsStation(36, false, nullptr));  // 31 August 00:00
    EXPECT_FALSE(f.acceptsStation(37, false, nullptr)); // 31 August 12:00
    EXPECT_TRUE(f.acceptsStation(21, false, nullptr));  // 1 June 00:00
    EXPECT_FALSE(f.acceptsStation(22, false, nullptr));
    EXPECT_FALSE(f.acceptsStation(23, false, nullptr));
    RStationFilter t(collection.get(), &world);
    t.setDayTimeRange(8, 0, 17, 30);
    t.updateActivityFlags();
    // In tenths of minutes the stations 24, 38, 39 and 25 have 10509, 10500, 10505 and 10510
    // against a limit of 10500, so only 38 passes.
    EXPECT_FALSE(t.acceptsStation(24, false, nullptr)); // 17:30:59
    EXPECT_TRUE(t.acceptsStation(38, false, nullptr));  // 17:30:00
    EXPECT_FALSE(t.acceptsStation(39, false, nullptr)); // 17:30:30
    EXPECT_FALSE(t.acceptsStation(25, false, nullptr)); // 17:31:00
    EXPECT_FALSE(t.acceptsStation(26, false, nullptr)); // 07:59:59
    EXPECT_TRUE(t.acceptsStation(27, false, nullptr));  // 08:00:00
    RStationFilter w(collection.get(), &world);
    w.setSeason(11, 1, 2, 28);
    w.updateActivityFlags();
    EXPECT_FALSE(w.acceptsStation(28, false, nullptr)); // 29 February
    EXPECT_FALSE(w.acceptsStation(29, false, nullptr)); // 1 March
    EXPECT_TRUE(w.acceptsStation(30, false, nullptr));  // 31 December
    EXPECT_TRUE(w.acceptsStation(31, false, nullptr));  // 15 January
    EXPECT_FALSE(w.acceptsStation(32, false, nullptr)); // 28 February 23:59:30
    EXPECT_FALSE(w.acceptsStation(33, false, nullptr)); // 31 October
}

// The second argument of acceptsStation() adds the map's own limits to the criteria. The filter
// here has no criteria, so with the check the map alone decides, and without it each station has
// to pass.
TEST_F(StationFilterSelection, MapCheckAndMissingMetaVariables)
{
    TestProjector europe(-20, 40, 30, 75);
    RStationFilter f(collection.get(), &europe);
    f.updateActivityFlags();
    for (int i = 0; i < StationCount; ++i) {
        const Gen &g = stations->at(static_cast<size_t>(i));
        const double l = lon180(g.lon);
        const bool inside = l >= -20 && l <= 40 && g.lat >= 30 && g.lat <= 75;
        ASSERT_EQ(f.acceptsStation(i, true, nullptr), inside) << i;
        ASSERT_TRUE(f.acceptsStation(i, false, nullptr)) << i;
    }
    // Meta criteria on a variable the collection does not have: a range is
    // refused by the setter; an entry set on a caller's list that names a
    // vanished variable rejects (range) or is skipped (wildcards).
    EXPECT_FALSE(f.setMetaVarRange(99, 0, 1));
    EXPECT_FALSE(f.setMetaVarRange(0, 0, 1));          // text, not numeric
    EXPECT_FALSE(f.setMetaVarWildcards(3, {"1"}, true)); // numeric, not text
    EXPECT_TRUE(f.setMetaVarRange(bottomIndex, 0, 1e9));
    // Setting the same range again still returns true, whereas the widest span below returns true
    // once and false when repeated. The return value thus depends on what was set before, not only
    // on the variable.
    EXPECT_TRUE(f.setMetaVarRange(bottomIndex, 0, 1e9));
    EXPECT_TRUE(f.setMetaVarRange(bottomIndex, -1e10, 1e10));
    EXPECT_FALSE(f.setMetaVarRange(bottomIndex, -1e10, 1e10));
    // The data variables are 0 to 3, so 4 is the first number that does not exist. A variable
    // already in the list is refused as well.
    EXPECT_FALSE(f.addRequiredVar(4));
    EXPECT_TRUE(f.addRequiredVar(3));
    EXPECT_FALSE(f.addRequiredVar(3));
}

TEST_F(StationFilterSelection, CruisePreselectionFlags)
{
    TestProjector world;
    RStationFilter f(collection.get(), &world);
    // Before any preselection no cruise counts as selected, and the flags are a null pointer
    // rather than an array of zeros.
    EXPECT_FALSE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("M81")));
    EXPECT_EQ(RStationFilter::cruiseFilterFlags(collection->inventory()), nullptr);
    f.setNames({"M8?"}, "*", "0", "99999999", 0, 99999999);
    f.setRequiredVars({2, 3}, true);
    f.updateActivityFlags();
    f.preselectCruises(collection->inventory(), true, true);
    ASSERT_NE(RStationFilter::cruiseFilterFlags(collection->inventory()), nullptr);
    // Goes through all cruise names, so m81 is checked as well: "M8?" must not take it.
    for (const char *cruise : Cruises) {
        const QString label = QString::fromLatin1(cruise);
        EXPECT_EQ(RStationFilter::isCruiseSelected(collection->inventory(), label),
                  label == QLatin1String("M81") || label == QLatin1String("M82"))
            << cruise;
    }
    // Required variables that none of a cruise's stations hold.
    f.setNames({"*"}, "*", "0", "99999999", 0, 99999999);
    // The required variables from above still apply, so with all names allowed only the missing
    // data can exclude JC.1.
    f.updateActivityFlags();
    f.preselectCruises(collection->inventory(), true, true);
    EXPECT_FALSE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("JC.1")));
    EXPECT_TRUE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("m81")));
    EXPECT_FALSE(RStationFilter::isCruiseSelected(collection->inventory(), QStringLiteral("none")));
    // Without the required-variable check the cruise passes; the views ask
    // the inventory, which hands the work to the criteria.
    collection->inventory()->applyStationFilter(&f, true, false);
    EXPECT_TRUE(collection->inventory()->isCruiseSelected(QStringLiteral("JC.1")));
    // This compares pointers: both ways must hand out the same array, not two with equal content.
    EXPECT_EQ(collection->inventory()->cruiseFilterFlags(),
              RStationFilter::cruiseFilterFlags(collection->inventory()));
}

// Sets each kind of criterion with values that are easy to lose, such as numbers with many digits,
// an empty pattern and an unsorted variable list, then writes, parses and reads them back.
TEST_F(StationFilterSelection, XmlRoundTripWithMetaCriteriaAndPythonNames)
{
    TestProjector world;
    RStationFilter f(collection.get(), &world);
    f.setNames({"M8*", "POS512"}, "B", "A10", "A99", 3, 400);
    f.setPeriod(1990, 2, 3, 4, 5, 2020, 6, 7, 8, 9);
    f.setSeason(3, 1, 9, 30);
    f.setDayTimeRange(8, 0, 17, 30);
    // Needs about 15 significant digits to survive; a writer with the usual six would change the
    // numbers.
    f.setDomain(12.3456789, 45.6789012345, -12.3456789, 67.891011121314);
    const double x[] = {12.3456789, 30.000000001, 21.212121212121};
    const double y[] = {-5.55555555555, -5.1, 30.987654321};
    f.setPolygon(x, y, 3);
    f.setMetaVarRange(bottomIndex, 12.3456789, 1234567.25);
    f.setMetaVarWildcards(commentIndex, {"*ice*", "open ?ater", ""}, true);
    f.setMetaVarWildcards(0, {"m8*"}, false);
    f.setRequiredVars({3, 1}, true);
    f.setInverting(true);

    QDomDocument doc;
    doc.appendChild(f.writeXml(doc));
    QDomDocument back;
    // Goes through the text form instead of passing the document on, so numbers are compared after
    // being printed and parsed. The comparisons below are exact, without a tolerance.
    ASSERT_TRUE(back.setContent(doc.toString()));
    RStationFilter g(collection.get(), &world);
    g.readXml(back.documentElement(), collection.get(), nullptr);
    EXPECT_EQ(g.metaVarRanges().size(), 1);
    EXPECT_EQ(g.metaVarRanges().value(0)->minimum, 12.3456789);
    EXPECT_EQ(g.metaVarRanges().value(0)->maximum, 1234567.25);
    ASSERT_EQ(g.metaVarWildcards().size(), 2);
    EXPECT_TRUE(*g.metaVarWildcards()[0] == *f.metaVarWildcards()[0]);
    EXPECT_TRUE(*g.metaVarWildcards()[1] == *f.metaVarWildcards()[1]);
    EXPECT_EQ(g.requiredVars(), QList<int>({3, 1}));
    EXPECT_TRUE(g.orLogic());
    EXPECT_EQ(g.polygon(), f.polygon());
    double a[4], b[4];
    f.getDomain(a[0], a[1], a[2], a[3]);
    g.getDomain(b[0], b[1], b[2], b[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a[k], b[k]);
    EXPECT_EQ(g.toText(), f.toText());

    // Both select the same stations.
    f.setInverting(false);
    // Switched off in both filters for the selection only. The document was written earlier, so it
    // still has the inverting attribute that the list below expects.
    g.setInverting(false);
    EXPECT_EQ(select(g, false), select(f, false));

    // Skipping leaves the test here, so what needs no Python has to be checked before this point.
    if (!testsupport::pythonHas({"xml.etree.ElementTree"}))
        GTEST_SKIP() << "no python3";
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("criteria.xml"));
    ASSERT_TRUE(testsupport::writeBytes(path, doc.toString(1).toUtf8()));
    bool ok = false;
    // Prints the elements in document order but sorts their attributes, so the order in which the
    // attributes are written does not matter.
    const QByteArray out = testsupport::runPython(
        QStringLiteral("import xml.etree.ElementTree as ET\n"
                       "root = ET.parse('%1').getroot()\n"
                       "for e in root.iter():\n"
                       "    print(e.tag + ':' + ' '.join(sorted(e.attrib)))\n"
                       "r = root.find('MetaVarRange')\n"
                       "print(repr(float(r.get('min_value'))), repr(float(root.find('Domain').get('lat_max'))))\n")
            .arg(path),
        &ok);
    ASSERT_TRUE(ok);
    // Also fixes which attributes are left out: Season was set with first day 1 and has no
    // first_day, DayTime with first minute 0 has no first_minute, and the wildcards that ignore
    // case have no case_sensitive.
    const QStringList expected = {
        "StationSelectionCriteria:is_inverting",
        "Names:cruise first_station last_station station_type",
        "Range:first_station_id last_station_id",
        "Period:first_day first_hour first_minute first_month first_year last_day last_hour last_minute last_month last_year",
        "Season:first_month last_day last_month",
        "DayTime:first_hour last_hour last_minute",
        "Domain:lat_max lat_min lon_max lon_min",
        "Polygon:",
        "xValues:",
        "yValues:",
        "MetaVarRange:max_value min_value var_id",
        "MetaVarWildCardExpression:case_sensitive var_id wildcard_expression",
        "MetaVarWildCardExpression:var_id wildcard_expression",
        "RequiredVars:use_or_logic var_ids",
        "12.3456789 67.891011121314",
    };
    // Trimming removes the last line break, which would otherwise add an empty entry to the split
    // list.
    EXPECT_EQ(QString::fromUtf8(out).trimmed().split(QLatin1Char('\n')), expected);
}

TEST_F(StationFilterSelection, LegacyRangesAndWildcardDefaults)
{
    // Attributes that writeXml() does not produce in the round-trip test: a depth range on the
    // Range element, a case flag for all wildcards in an element of its own, and a single var_id
    // for the required variables.
    const QString xml = QStringLiteral(
        "<StationSelectionCriteria>"
        "<Range first_bottom_var='1000' last_bottom_var='3000.5'/>"
        "<WildCardParameters case_sensitive='T'/>"
        "<MetaVarWildCardExpression var_id='0' wildcard_expression='M8* || '/>"
        "<RequiredVars var_id='7' var_ids='3,9,x,1'/>"
        "</StationSelectionCriteria>");
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(xml));
    TestProjector world;
    RStationFilter f(collection.get(), &world);
    f.readXml(doc.documentElement(), collection.get(), nullptr);
    ASSERT_EQ(f.metaVarRanges().size(), 1);
    EXPECT_EQ(f.metaVarRanges()[0]->metaIndex, bottomIndex);
    EXPECT_EQ(f.metaVarRanges()[0]->minimum, 1000);
    EXPECT_EQ(f.metaVarRanges()[0]->maximum, 3000.5);
    ASSERT_EQ(f.metaVarWildcards().size(), 1);
    // Empty parts of a pattern list are kept; the case flag comes from the
    // parameters element.
    EXPECT_EQ(f.metaVarWildcards()[0]->patterns, QStringList({"M8*", ""}));
    // The wildcard element itself has no case flag, so the 1 can only come from the parameters
    // element.
    EXPECT_EQ(f.metaVarWildcards()[0]->caseSensitive, 1);
    // Variable 7 does not exist: the list is read instead, without the ids
    // that name no variable.
    EXPECT_EQ(f.requiredVars(), QList<int>({3, 1}));
    const QList<int> got = select(f, false);
    QList<int> expected;
    for (int i = 0; i < StationCount; ++i) {
        const Gen &g = stations->at(static_cast<size_t>(i));
        // The empty pattern adds nothing here, since no cruise name is empty. Without the
        // attribute for "or" both required variables are needed, so oxygen and temperature are
        // joined by "and".
        if (g.bottom != -1e10 && g.bottom >= 1000 && g.bottom <= 3000.5 && g.cruise.startsWith(QLatin1String("M8"))
            && g.oxygen && g.temperature)
            expected << i;
    }
    EXPECT_EQ(got, expected);
    // Guards against two empty lists passing as equal.
    EXPECT_FALSE(expected.isEmpty());
}

