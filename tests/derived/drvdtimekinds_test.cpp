// The time, position and station-metadata kinds, computed on stations that
// were written to an in-memory collection and read back by a second
// station object. Calendar values are checked against Python's datetime,
// which shares no code with the program's calendar.

#include "../collection/support/memorycollection.h"

#include "drvdkinds.h"
#include "drvdtimekinds.h"
#include "drvdvartypes.h"
#include "kindcomputation.h"
#include "huxqualityflagset.h"
#include "metavartemplates.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdmaprange.h"
#include "rdrvdsection.h"
#include "rdrvdvariable.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace drvdtimekinds_test {

namespace {

using namespace DRVDVART;

// Marks a missing number throughout these tests. The value is exactly representable in a 4-byte
// float as well as in a double, so it survives storage in either size and the tests can compare it
// with ==.
constexpr double M = -1e10;

// Holds whole calendar parts, with month and day counted from 1. A null pointer to it, as passed
// to writeStation, stands for a station without a date.
struct DateTime
{
    int year, month, day, hour, minute, second;
};

// Year ends, leap days of leap and non-leap centuries, the first and last
// second of a day, and the dates the kinds' own rules name.
const DateTime stationDates[] = {
    {1950, 1, 2, 12, 0, 0},   {1900, 2, 28, 23, 59, 59}, {1900, 3, 1, 0, 0, 0},
    {1999, 12, 31, 23, 59, 59}, {2000, 1, 1, 0, 0, 0},   {2000, 2, 29, 6, 30, 15},
    {2000, 12, 31, 18, 0, 0}, {2023, 2, 16, 0, 0, 0},    {2023, 12, 31, 12, 0, 0},
    {2024, 1, 1, 6, 0, 0},    {2024, 1, 7, 0, 0, 0},     {2024, 2, 29, 23, 0, 0},
    {2024, 12, 31, 0, 0, 0},  {2100, 2, 28, 8, 15, 30},  {2100, 3, 1, 16, 45, 0},
    {1949, 12, 31, 21, 0, 0}, {1970, 7, 4, 3, 2, 1},     {2025, 6, 30, 11, 11, 11},
};

// The kinds in the order of the Python script's output columns.
const int dateKinds[] = {DAYOFYEAR, DAYOFMONTH, MONTHOFYEAR, YEAR, DAYTIME, DAYOFWEEK};

// Prints per date: years, days and hours since 1950-01-01, years and days
// since 2000-03-01, then the six kinds of dateKinds.
const char *calendarScript = R"(
import datetime as dt, calendar
def frac(t):
    return (t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6) / 86400
def decyear(t):
    start = dt.datetime(t.year, 1, 1)
    length = 366 if calendar.isleap(t.year) else 365
    return t.year + (t - start).total_seconds() / 86400 / length
def columns(t):
    r1, r2 = dt.datetime(1950, 1, 1), dt.datetime(2000, 3, 1)
    days1 = (t - r1).total_seconds() / 86400
    days2 = (t - r2).total_seconds() / 86400
    f = frac(t)
    return [decyear(t) - decyear(r1), days1, days1 * 24, decyear(t) - decyear(r2), days2,
            (t - dt.datetime(t.year, 1, 1)).total_seconds() / 86400,
            t.day - 1 + f,
            t.month + (t.day - 1 + f) / calendar.monthrange(t.year, t.month)[1],
            t.year, f * 24, t.weekday() + f]
for t in %1:
    print(' '.join(repr(float(x)) for x in columns(t)))
)";

// Joins the items into a Python list literal. Each item leaves a comma behind it, so two items
// give [a,b,], which Python accepts; no items give an empty list.
QString dateList(const std::vector<QString> &items)
{
    QString s = QStringLiteral("[");
    for (const QString &item : items)
        s += item + QLatin1Char(',');
    return s + QLatin1Char(']');
}

// Writes the date as a Python constructor call; {2000, 2, 29, 6, 30, 15} becomes
// dt.datetime(2000,2,29,6,30,15). The numbers are not padded with zeros, because Python rejects
// integer literals such as 02.
QString pythonDate(const DateTime &d)
{
    return QStringLiteral("dt.datetime(%1,%2,%3,%4,%5,%6)")
        .arg(d.year)
        .arg(d.month)
        .arg(d.day)
        .arg(d.hour)
        .arg(d.minute)
        .arg(d.second);
}

// What derived variables ask of the application's collection, answered from
// tables of the test.
class FakeServices : public RDrvdCollectionServices
{
public:
    // A QMap iterates in key order, whatever the order of insertion. The STRINGID test depends on
    // this: the expected numbers follow the sorted texts and not the integers stored with them.
    QMap<QString, int> dataTexts;
    QMap<QString, int> metaTexts;
    QMap<int, double> cruiseNumbers; // by station index

    int varForRole(HUXCollection *, int) const override { return HUX::MissingInt; }
    QMap<QString, int> textValues(HUXCollection *, int, bool data) const override
    {
        // The flag selects between the two tables, so a text that occurs in both, like Alpha in
        // the STRINGID test, can have a different number in each.
        return data ? dataTexts : metaTexts;
    }
    QList<int> variableIds(HUXCollection *) const override { return {}; }
    double cruiseNumber(HUXCollection *, HUXStation *station) const override
    {
        // A station that is not in the table has no cruise and gets the missing value, not 0.
        return cruiseNumbers.value(station->stationIndex(), M);
    }
};

// Gives a map with fixed limits. Variables receive its address packed into an integer, so an
// instance has to outlive the variables made with it.
class MapRange : public RDrvdMapRange
{
public:
    MapRange(double lo, double hi) : m_lo(lo), m_hi(hi) {}
    void longitudeRange(double *minimum, double *maximum) const override
    {
        *minimum = m_lo;
        *maximum = m_hi;
    }

private:
    double m_lo, m_hi;
};

class Section : public RDrvdSection
{
public:
    QMap<int, double> coordinates;
    double stationCoordinate(int stationIndex) const override
    {
        // A station off the section gives the missing value, which keeps it apart from a station
        // at coordinate 0.
        return coordinates.value(stationIndex, M);
    }
};

using Result = KindResult;

// Each test gets an empty collection with the same variables. The usual path is writeStation,
// which stores a station and returns its index, then make, which builds a derived variable, then
// compute or stationValue, which evaluate it for that index.
class TimePositionKinds : public ::testing::Test
{
protected:
    // Meta: the mandatory ones, a numeric bottom depth and two texts. Data:
    // days since 1950, packed dates yyyymmdd and a text label.
    enum { TimeVar = 0, PackedDateVar = 1, LabelVar = 2 };

    // The fixture owns the variables in both lists and deletes them in TearDown, after the
    // collection built from them is gone.
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    FakeServices services;
    int bottomDepthIndex = -1;
    int shipIndex = -1;
    int castIndex = -1;

    void SetUp() override
    {
        // The computations have to be registered before a test evaluates a variable of these
        // kinds; TearDown removes them again.
        registerTimePositionKinds();
        // Hands out the address of a fixture member, so it must be withdrawn before the fixture is
        // destroyed. Tests can still fill the tables of services afterwards.
        RDrvdCollectionServices::install(&services);
        // The mandatory variables come first and their number is not fixed here, which is why the
        // three variables appended below are found by label instead of by a constant index.
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        meta << new HUXVariable(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, 0,
                                HUXVariable::METABOTDEPTH, HUXVariable::FLOAT, 4)
             << new HUXVariable(QStringLiteral("Ship"), QString(), 0, 0, HUXVariable::METABASIC,
                                HUXVariable::TEXT, 12)
             << new HUXVariable(QStringLiteral("Cast"), QString(), 0, 0, HUXVariable::METABASIC,
                                HUXVariable::TEXT, 12);
        // The order must match the enum TimeVar, PackedDateVar, LabelVar, whose values are used as
        // indices into the collection's data variables.
        data << new HUXVariable(QStringLiteral("Time"), QStringLiteral("days since 1950-01-01"),
                                6, 0, HUXVariable::BASIC, HUXVariable::DOUBLE, 8)
             << new HUXVariable(QStringLiteral("Date"), QString(), 0, 0, HUXVariable::BASIC,
                                HUXVariable::DOUBLE, 8)
             << new HUXVariable(QStringLiteral("Label"), QString(), 0, 0, HUXVariable::BASIC,
                                HUXVariable::TEXT, 8);
        // Both lists must be complete at this point, as the collection is built from them and the
        // index lookups below ask the collection.
        memory.reset(new MemoryCollection(meta, data));
        bottomDepthIndex = metaIndex(QStringLiteral("Bot. Depth"));
        shipIndex = metaIndex(QStringLiteral("Ship"));
        castIndex = metaIndex(QStringLiteral("Cast"));
    }
    void TearDown() override
    {
        // Other suites of this program may count on kinds without computation.
        for (int kind : {TIME, DAYOFYEAR, DAYOFMONTH, MONTHOFYEAR, YEAR, DAYTIME, DAYOFWEEK,
                         TIMEVAR, DAYOFYEARVAR, DAYOFMONTHVAR, MONTHOFYEARVAR, YEARVAR,
                         DAYTIMEVAR, DAYOFWEEKVAR, LONGITUDE, LATITUDE, STATIONNO, CRUISENO,
                         METAVARVALUE, SECTION_COORDINATE, STRINGID})
            unregisterDrvdKind(kind);
        // The installed pointer refers to a member of this fixture and would dangle once the test
        // object is destroyed.
        RDrvdCollectionServices::install(nullptr);
        // The collection goes before the variables it was created from, so it never outlives them.
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    HUXCollection *c() const { return memory->collection.get(); }

    // Returns the first variable whose label matches exactly, or -1 if there is none.
    int metaIndex(const QString &label) const
    {
        for (int i = 0; i < c()->metaVariableCount(); ++i)
            if (c()->metaVariable(i)->label() == label)
                return i;
        return -1;
    }

    // Writes a station of three samples and returns its index.
    int writeStation(const DateTime *date, double lon, double lat, const QString &station = {},
                     const QVector<double> &times = {0, 1, 2})
    {
        HUXStation s(c(), 100);
        // The in-memory records start zeroed: a part the station lacks is
        // stored as missing explicitly.
        const double parts[] = {date ? double(date->year) : M,   date ? double(date->month) : M,
                                date ? double(date->day) : M,    date ? double(date->hour) : M,
                                date ? double(date->minute) : M, date ? double(date->second) : M};
        // Runs parallel to parts: the loop below pairs the two arrays by position, so their order
        // must stay the same.
        const int types[] = {HUXVariable::METAYEAR, HUXVariable::METAMONTH,
                             HUXVariable::METADAY,  HUXVariable::METAHOUR,
                             HUXVariable::METAMINUTE, HUXVariable::METASECOND};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(s.setMetaValueByType(types[k], parts[k], '0'), HUX::NoErr);
        // The bottom depth is made missing for the same reason as the date parts. A test that
        // needs a depth sets it later, as StationIdentityAndMetaValues does.
        EXPECT_EQ(s.setMetaValueByType(HUXVariable::METABOTDEPTH, M, '0'), HUX::NoErr);
        EXPECT_EQ(s.setMetaValueByType(HUXVariable::METALONGITUDE, lon, '0'), HUX::NoErr);
        EXPECT_EQ(s.setMetaValueByType(HUXVariable::METALATITUDE, lat, '0'), HUX::NoErr);
        // With an empty argument the station text is not set at all.
        if (!station.isEmpty()) {
            EXPECT_EQ(s.setTextValue(c()->metaVariableByType(HUXVariable::METASTATION), 0, station,
                                     '0'),
                      HUX::NoErr);
        }
        EXPECT_EQ(s.setValues(c()->variable(TimeVar), times.size(), times.constData(), nullptr),
                  HUX::NoErr);
        // The index -1 adds a new station, while an existing index rewrites that station. The
        // station's own index is therefore read after the write.
        EXPECT_EQ(s.write(-1, false, true), HUX::NoErr);
        return s.stationIndex();
    }

    // Parameters are passed by position and their meaning depends on the kind. The last argument
    // carries the address of a map range or section as an integer, with 0 for none.
    std::unique_ptr<RDrvdVariable> make(int kind, const QVector<int> &inputs = {},
                                        const QVector<int> &intParams = {}, quint64 extra = 0)
    {
        // Starts at a value other than NoErr, so a constructor that left the status untouched
        // would fail the check below.
        int status = -1;
        QString message;
        auto v = std::make_unique<RDrvdVariable>(&status, &message, c(), QStringLiteral("v"),
                                                 QString(), kind, 4, inputs, intParams,
                                                 QVector<double>(), QVector<QString>(), extra);
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        return v;
    }

    // The kind's computation on the station read back from the collection,
    // over output arrays prepared as the station's cache prepares them.
    Result compute(RDrvdVariable &var, int stationIndex) { return computeKind(var, c(), stationIndex); }

    // Serves kinds with a single value per station. It checks that the value is repeated for every
    // sample, that every flag is '1' and that all samples are counted, then returns the first
    // value. A missing value passes these checks too, so callers compare the result with M.
    double stationValue(RDrvdVariable &var, int stationIndex)
    {
        const Result r = compute(var, stationIndex);
        EXPECT_EQ(r.count, int(r.values.size()));
        for (size_t i = 1; i < r.values.size(); ++i)
            EXPECT_EQ(r.values[i], r.values[0]);
        for (quint8 f : r.flags)
            EXPECT_EQ(f, '1');
        return r.values.empty() ? 0.0 : r.values[0];
    }
};

TEST_F(TimePositionKinds, StationDatesAgreeWithPython)
{
    std::vector<QString> dates;
    std::vector<int> stations;
    for (const DateTime &d : stationDates) {
        // Dates and stations grow together, so index k names the same date in the Python rows and
        // in the collection.
        dates.push_back(pythonDate(d));
        stations.push_back(writeStation(&d, 10, 20));
    }
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QString::fromLatin1(calendarScript).arg(dateList(dates)), &ok);
    ASSERT_TRUE(ok);
    const size_t columns = 11;
    ASSERT_EQ(ref.size(), dates.size() * columns);

    // The second parameter is the unit, 0 for years, 1 for days and 2 for hours, and the last
    // three are the reference date as year, month and day.
    auto since1950 = [this](int unit) { return make(TIME, {}, {0, unit, 1950, 1, 1}); };
    auto since2000 = [this](int unit) { return make(TIME, {}, {0, unit, 2000, 3, 1}); };
    std::unique_ptr<RDrvdVariable> vars[] = {since1950(0), since1950(1), since1950(2),
                                             since2000(0), since2000(1)};
    for (size_t k = 0; k < dates.size(); ++k) {
        const double *row = ref.data() + k * columns;
        const int s = stations[k];
        SCOPED_TRACE(qPrintable(dates[k]));
        // The tolerance grows with the size of the numbers: differences in years stay below 200,
        // days reach tens of thousands and hours exceed a million, where a double resolves less.
        EXPECT_NEAR(stationValue(*vars[0], s), row[0], 1e-10);
        EXPECT_NEAR(stationValue(*vars[1], s), row[1], 1e-9);
        EXPECT_NEAR(stationValue(*vars[2], s), row[2], 1e-7);
        EXPECT_NEAR(stationValue(*vars[3], s), row[3], 1e-10);
        EXPECT_NEAR(stationValue(*vars[4], s), row[4], 1e-9);
        for (int j = 0; j < 6; ++j) {
            auto var = make(dateKinds[j]);
            // The first five columns hold the times since a reference date, so the six kinds start
            // at column 5, in the order of dateKinds.
            EXPECT_NEAR(stationValue(*var, s), row[5 + j], 1e-9) << "kind " << dateKinds[j];
        }
    }
}

// Calls the calculation directly, without a station, so each date part can be missing on its own.
// A part the kind does not need may be missing; a missing hour, minute or second counts as zero.
TEST_F(TimePositionKinds, MissingDatePartsFollowTheKind)
{
    const QVector<int> days1950 = {0, 1, 1950, 1, 1};
    struct Case
    {
        int kind;
        double year, month, day, hour, minute, second;
        QVector<int> params;
        double expected;
    };
    // Days of the year and month count from 0: noon on 1 January is 0.5, and 31 December of a leap
    // year is 365. Months count from 1, so midnight on 16 February 2023 is 2 + 15/28. The time of
    // day is in hours: 18:30:36 is 18 + 0.5 + 0.01 = 18.51. Weekdays start with Monday as 0, so
    // 06:00 on Monday 1 January 2024 is 0.25.
    const Case cases[] = {
        {DAYOFYEAR, 2024, 1, 1, 12, 0, 0, {}, 0.5},
        {DAYOFYEAR, 2024, 12, 31, M, M, M, {}, 365},
        {DAYOFYEAR, M, 12, 31, 0, 0, 0, {}, M},
        {DAYOFMONTH, M, M, 16, 6, 0, 0, {}, 15.25},
        {DAYOFMONTH, 2020, 5, M, 6, 0, 0, {}, M},
        {MONTHOFYEAR, 2023, 2, 16, 0, 0, 0, {}, 2 + 15.0 / 28},
        {MONTHOFYEAR, 2023, 2, M, 0, 0, 0, {}, 2},
        {MONTHOFYEAR, M, 2, 16, 0, 0, 0, {}, 2},
        {MONTHOFYEAR, 2023, M, 16, 0, 0, 0, {}, M},
        {YEAR, 1987, M, M, M, M, M, {}, 1987},
        {YEAR, M, 3, 4, 5, 6, 7, {}, M},
        {DAYTIME, M, M, M, M, M, M, {}, 0},
        {DAYTIME, M, M, M, 18, 30, 36, {}, 18.51},
        // An hour above 23 or a minute above 59 counts as midnight.
        {DAYTIME, 2000, 1, 1, 24, 30, 0, {}, 0},
        {DAYOFWEEK, 2024, 1, 1, 6, 0, 0, {}, 0.25},
        {DAYOFWEEK, 2024, 1, 7, 0, 0, 0, {}, 6},
        {DAYOFWEEK, 2024, M, 7, 0, 0, 0, {}, M},
        {TIME, 1950, 1, 2, 12, 0, 0, days1950, 1.5},
        {TIME, 1950, 1, 2, 12, 0, 0, {0, 2, 1950, 1, 1}, 36},
        {TIME, 1950, 1, 2, 12, 0, 0, {0, 3, 1950, 1, 1}, M},
        {TIME, 1950, M, 2, 12, 0, 0, days1950, M},
        // Without a reference date there is nothing to count from.
        {TIME, 1950, 1, 2, 12, 0, 0, {}, M},
        {TIME, 1950, 1, 2, 12, 0, 0, {0, 1, 1950, 13, 1}, M},
        {TIMEVAR, 1950, 1, 2, 12, 0, 0, days1950, 1.5},
        {LATITUDE, 2000, 1, 1, 0, 0, 0, {}, M},
    };
    for (const Case &t : cases)
        EXPECT_DOUBLE_EQ(derivedTimeValue(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                          t.kind, t.params),
                         t.expected)
            << "kind " << t.kind << " " << t.year << "-" << t.month << "-" << t.day;
}

TEST_F(TimePositionKinds, AStationWithoutDateGivesMissingValuesButCountsItsSamples)
{
    // The null date stores all six parts as missing; the samples themselves are still there, and
    // stationValue checks that they are counted.
    const int s = writeStation(nullptr, 10, 20);
    for (int kind : {TIME, DAYOFYEAR, DAYOFMONTH, MONTHOFYEAR, YEAR, DAYOFWEEK}) {
        auto var = make(kind, {}, {0, 1, 1950, 1, 1});
        EXPECT_EQ(stationValue(*var, s), M) << kind;
    }
    // The time of day is the exception, because a missing hour reads as midnight and gives 0, not
    // a missing value.
    auto daytime = make(DAYTIME);
    EXPECT_EQ(stationValue(*daytime, s), 0);
}

TEST_F(TimePositionKinds, TimeVariablesAgreeWithPython)
{
    // Days since 1950-01-01 across year ends and leap days, fractions of a
    // day included; one sample missing.
    const QVector<double> times = {0.0,      18262.999988, 18263.0,  18321.25,   18627.75,
                                   27058.5,  27059.0,      -1.125,   54788.3125, M,
                                   45351.0,  45716.999,    36524.0,  36584.6,    73049.0};
    // The station's own date, 2 January 1950, differs from nearly all sample times, so a kind that
    // read the station instead of the variable would fail.
    const int s = writeStation(&stationDates[0], 10, 20, QString(), times);
    std::vector<QString> dates;
    // The missing sample gets no Python date, so the reference has one row fewer than there are
    // samples.
    for (double t : times)
        if (t != M)
            dates.push_back(
                QStringLiteral("dt.datetime(1950,1,1)+dt.timedelta(days=%1)").arg(t, 0, 'r'));
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QString::fromLatin1(calendarScript).arg(dateList(dates)), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), dates.size() * 11);

    const int kinds[] = {DAYOFYEARVAR, DAYOFMONTHVAR, MONTHOFYEARVAR, YEARVAR, DAYTIMEVAR,
                         DAYOFWEEKVAR};
    // Days since 1950 in days and in hours, then the six kinds: the same
    // columns as the station dates'.
    std::vector<std::pair<std::unique_ptr<RDrvdVariable>, int>> vars;
    // The number paired with each variable is its column in the Python output. The first parameter
    // tells how the time variable is to be read, and the rest are unit and reference date as for
    // TIME.
    vars.emplace_back(make(TIMEVAR, {TimeVar}, {31, 1, 1950, 1, 1}), 1);
    vars.emplace_back(make(TIMEVAR, {TimeVar}, {31, 2, 1950, 1, 1}), 2);
    vars.emplace_back(make(TIMEVAR, {TimeVar}, {31, 0, 2000, 3, 1}), 3);
    for (int j = 0; j < 6; ++j)
        vars.emplace_back(make(kinds[j], {TimeVar}, {31}), 5 + j);
    for (auto &entry : vars) {
        RDrvdVariable &var = *entry.first;
        const Result r = compute(var, s);
        EXPECT_EQ(r.count, times.size() - 1) << var.kind();
        // Counts reference rows separately from samples. It advances for present samples only;
        // using i instead would shift every comparison after the missing one.
        size_t row = 0;
        for (int i = 0; i < times.size(); ++i) {
            if (times[i] == M) {
                EXPECT_EQ(r.values[size_t(i)], M);
                EXPECT_EQ(r.flags[size_t(i)], '1');
                continue;
            }
            // The split goes through hours, minutes and seconds: a few
            // microseconds of a day.
            const double tolerance = entry.second == 2 ? 1e-6 : 1e-7;
            EXPECT_NEAR(r.values[size_t(i)], ref[row * 11 + size_t(entry.second)], tolerance)
                << "kind " << var.kind() << " sample " << i;
            ++row;
        }
    }
}

TEST_F(TimePositionKinds, TimeVariablesSkipValuesThatGiveNoDate)
{
    // Packed yyyymmdd. The split carries a day past the end of its month
    // into the next month (29 February 2023 is 1 March, the 13th month of
    // 2023 January 2024), as it carries 24:00 into the next day; a day 0 and
    // a zero value give no date.
    HUXStation s(c(), 100);
    const QVector<double> packed = {20240229, 20230229, 20231301, 19991231,
                                    20230400, 20230431, 19000301, 0};
    // Some samples carry flags other than '0', to show below that a computed value keeps the flag
    // of its input.
    const quint8 flags[] = {'0', '0', '0', '4', '0', '0', '8', '0'};
    ASSERT_EQ(s.setValues(c()->variable(PackedDateVar), packed.size(), packed.constData(), flags),
              HUX::NoErr);
    ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);

    auto doy = make(DAYOFYEARVAR, {PackedDateVar}, {2});
    const Result r = compute(*doy, s.stationIndex());
    // Six of the eight samples give a date; the day 0 and the zero value are not counted.
    EXPECT_EQ(r.count, 6);
    // 29 February and 1 March 2023 both give 31 + 28 = 59. 31 April becomes 1 May, 31 + 28 + 31 +
    // 30 = 120. 1 March 1900 is 59 as well, since 1900 is no leap year. Month 13 of 2023 gives 0,
    // the first day of 2024.
    EXPECT_EQ(r.values, (std::vector<double>{59, 59, 0, 364, M, 120, 59, M}));
    // Samples without a date get '1' in place of their input flag.
    EXPECT_EQ(r.flags, (std::vector<quint8>{'0', '0', '0', '4', '1', '0', '8', '1'}));

    // Without a format code, or with one that reads no date, nothing is split.
    auto noCode = make(DAYOFYEARVAR, {PackedDateVar});
    EXPECT_EQ(compute(*noCode, s.stationIndex()).count, 0);
    auto unknownCode = make(DAYOFYEARVAR, {PackedDateVar}, {77});
    EXPECT_EQ(compute(*unknownCode, s.stationIndex()).count, 0);
}

TEST_F(TimePositionKinds, LongitudeFollowsTheMapAndLatitudeDefaultsToZero)
{
    const double lons[] = {350, 10, 180, 0, 359.5, 190, -10, -179.5, M};
    const double lats[] = {90, -90, 0, 45.5, -0.25, 89.999, -60, 12, M};
    MapRange pacific(-180, 180), atlantic(0, 360), shifted(-270, 90);
    auto plain = make(LONGITUDE);
    // The cast to the interface comes before the conversion to an integer, so that the number
    // holds the address of the RDrvdMapRange part, whatever the layout of the derived class.
    auto onPacific = make(LONGITUDE, {}, {}, quint64(static_cast<RDrvdMapRange *>(&pacific)));
    auto onAtlantic = make(LONGITUDE, {}, {}, quint64(static_cast<RDrvdMapRange *>(&atlantic)));
    auto onShifted = make(LONGITUDE, {}, {}, quint64(static_cast<RDrvdMapRange *>(&shifted)));
    auto latitude = make(LATITUDE);
    for (int k = 0; k < 9; ++k) {
        const int s = writeStation(&stationDates[0], lons[k], lats[k]);
        // Stored longitudes run from 0 to 360.
        const double stored = lons[k] == M ? M : (lons[k] < 0 ? lons[k] + 360 : lons[k]);
        // A map starting west of 0 takes longitudes east of its end back
        // by one turn.
        const auto onMap = [stored](double lo, double hi) {
            if (stored == M)
                return M;
            // On a map from -180 to 180, 190 becomes -170, while 180 stays because the comparison
            // is strict. On -270 to 90, 180 becomes -180. A map starting at 0 changes nothing.
            if (lo < 0)
                return stored > hi ? stored - 360 : stored;
            return stored;
        };
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(stationValue(*plain, s), stored);
        EXPECT_DOUBLE_EQ(stationValue(*onPacific, s), onMap(-180, 180));
        EXPECT_DOUBLE_EQ(stationValue(*onAtlantic, s), onMap(0, 360));
        EXPECT_DOUBLE_EQ(stationValue(*onShifted, s), onMap(-270, 90));
        // Positions are stored as 4-byte floats.
        EXPECT_DOUBLE_EQ(stationValue(*latitude, s), lats[k] == M ? 0 : double(float(lats[k])));
    }
    // The named case: 350 on a map from -180 to 180 is -10.
    const int s = writeStation(&stationDates[0], 350, 0);
    EXPECT_EQ(stationValue(*onPacific, s), -10);
    EXPECT_EQ(stationValue(*plain, s), 350);
}

TEST_F(TimePositionKinds, StationIdentityAndMetaValues)
{
    const int first = writeStation(&stationDates[0], 10, 20, QStringLiteral("17"));
    const int second = writeStation(&stationDates[1], 10, 20, QStringLiteral("A5"));
    // The blanks around the number are deliberate: the text must still read as 42.5, whereas A5
    // above is no number and gives a missing value.
    const int third = writeStation(&stationDates[2], 10, 20, QStringLiteral(" 42.5 "));
    {
        HUXStation s(c(), 100);
        // The record is read, changed and written back under the same index, so the station text
        // 17 is still there for the STATIONNO check.
        ASSERT_EQ(s.readData(first), HUX::NoErr);
        ASSERT_EQ(s.setMetaValueByType(HUXVariable::METABOTDEPTH, 4321.5, '0'), HUX::NoErr);
        ASSERT_EQ(s.setTextValue(c()->metaVariable(shipIndex), 0, QStringLiteral("123.25"), '0'),
                  HUX::NoErr);
        ASSERT_EQ(s.setTextValue(c()->metaVariable(castIndex), 0, QStringLiteral("Alpha"), '0'),
                  HUX::NoErr);
        ASSERT_EQ(s.write(first, false, true), HUX::NoErr);
    }

    auto number = make(STATIONNO);
    EXPECT_EQ(stationValue(*number, first), 17);
    EXPECT_EQ(stationValue(*number, second), M);
    EXPECT_EQ(stationValue(*number, third), 42.5);

    auto depth = make(METAVARVALUE, {}, {bottomDepthIndex});
    auto ship = make(METAVARVALUE, {}, {shipIndex});
    auto cast = make(METAVARVALUE, {}, {castIndex});
    // This index is one past the last metadata variable, so it names none and must give a missing
    // value.
    auto none = make(METAVARVALUE, {}, {c()->metaVariableCount()});
    EXPECT_EQ(stationValue(*depth, first), 4321.5);
    EXPECT_EQ(stationValue(*depth, second), M);
    // A metadata text that reads as a number is converted, while Alpha in the Cast variable gives
    // a missing value.
    EXPECT_EQ(stationValue(*ship, first), 123.25);
    EXPECT_EQ(stationValue(*ship, second), M);
    EXPECT_EQ(stationValue(*cast, first), M);
    EXPECT_EQ(stationValue(*none, first), M);

    // The third cruise of the inventory is number 3.
    services.cruiseNumbers = {{first, 1}, {third, 3}};
    auto cruise = make(CRUISENO);
    EXPECT_EQ(stationValue(*cruise, first), 1);
    EXPECT_EQ(stationValue(*cruise, second), M);
    EXPECT_EQ(stationValue(*cruise, third), 3);

    Section section;
    // The coordinate 0 is a real position and must not be taken for missing; the second station is
    // left out to cover that case.
    section.coordinates = {{first, 0}, {third, 1234.5}};
    auto along = make(SECTION_COORDINATE, {}, {},
                      quint64(static_cast<RDrvdSection *>(&section)));
    auto noSection = make(SECTION_COORDINATE);
    EXPECT_EQ(stationValue(*along, first), 0);
    EXPECT_EQ(stationValue(*along, second), M);
    EXPECT_EQ(stationValue(*along, third), 1234.5);
    EXPECT_EQ(stationValue(*noSection, third), M);
}

TEST_F(TimePositionKinds, StringIdsNumberTheTextsOfTheTable)
{
    // Sorted, Alpha is 1 and Beta is 2 here. The metadata table below gives Alpha 1 and Zulu 2, so
    // the same number means different texts in the two tables.
    services.dataTexts = {{QStringLiteral("Beta"), 4}, {QStringLiteral("Alpha"), 2}};
    services.metaTexts = {{QStringLiteral("Zulu"), 1}, {QStringLiteral("Alpha"), 1}};
    HUXStation s(c(), 100);
    ASSERT_EQ(s.setTextValues(c()->variable(LabelVar), 4,
                              {QStringLiteral("Beta"), QStringLiteral("Alpha"),
                               QStringLiteral("Gamma"), QString()},
                              nullptr),
              HUX::NoErr);
    ASSERT_EQ(s.setTextValue(c()->metaVariable(castIndex), 0, QStringLiteral("Zulu"), '0'),
              HUX::NoErr);
    ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);
    const int station = s.stationIndex();

    // The second parameter tells which table and variable list the index refers to, 1 for data and
    // 0 for metadata.
    auto labels = make(STRINGID, {}, {LabelVar, 1});
    const Result r = compute(*labels, station);
    // The count includes the samples whose text has no number, here Gamma and the empty text,
    // although their values are missing.
    EXPECT_EQ(r.count, 4);
    // Texts added after the table was made (Gamma) have no number.
    EXPECT_EQ(r.values, (std::vector<double>{2, 1, M, M}));
    const quint8 flag = static_cast<quint8>(labels->defaultQualityFlag());
    EXPECT_EQ(r.flags, std::vector<quint8>(4, flag));

    auto casts = make(STRINGID, {}, {castIndex, 0});
    const Result m = compute(*casts, station);
    EXPECT_EQ(m.count, 4);
    // A metadata text belongs to the whole station, so the number of Zulu is repeated for all four
    // samples.
    EXPECT_EQ(m.values, std::vector<double>(4, 2));

    // A text variable that no longer exists gives nothing.
    labels->setIntParam(0, 57);
    EXPECT_EQ(compute(*labels, station).count, 0);
}

} // namespace

} // namespace drvdtimekinds_test
