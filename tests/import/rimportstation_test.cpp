// The import station buffer: header validation and averaging, conversions
// through association records, and a station taking a buffer over.

#include "../collection/support/memorycollection.h"

#include "calendar.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pstation.h"
#include "rheadermean.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rimportstation_test {

namespace {

constexpr double M = -1e10;

typedef HUXVariable V;

// Returns a raw pointer without an owner. The caller hands it either to a HUXVariableSet, which
// deletes its variables, or to a Target, which deletes them in its destructor; doing both would
// delete it twice.
HUXVariable *metaVar(const char *label, int varType, int valueType, int byteLength)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), 2, 0, varType, valueType,
                           byteLength);
}

// Makes a variable of type BASIC, a four-byte float unless told otherwise. As with metaVar(), the
// caller must pass the result to an owner.
HUXVariable *dataVar(const char *label, int valueType = V::FLOAT, int byteLength = 4)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), 2, 0, V::BASIC, valueType,
                           byteLength);
}

// A variable set of the mandatory meta variables (the given format's) and
// the data variables; the set owns them.
HUXVariableSet *makeSet(int dataCount, const QList<HUXVariable *> &extraMeta = {})
{
    // Extra meta variables go behind the mandatory ones. The mandatory list has twelve entries, so
    // the first extra variable gets index 12 and the second 13, which the station name test relies
    // on.
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
    meta += extraMeta;
    QList<HUXVariable *> data;
    for (int i = 0; i < dataCount; ++i)
        data << dataVar("V");
    // The data variables share the label "V", so the tests address columns by index and not by
    // name.
    return new HUXVariableSet(meta, data, 0, {}, 0, 0, 0, 0);
}

// Builds a header that belongs to no variable set. The position 10/50 is valid, so a validation
// result depends on the date and time given here unless a test changes the position. The seconds
// keep what the constructor gave them; tests that need a certain second set it themselves.
RImportStation::Header header(double y, double mo, double d, double h, double mi)
{
    RImportStation::Header hd(nullptr);
    hd.year = y;
    hd.month = mo;
    hd.day = d;
    hd.hour = h;
    hd.minute = mi;
    hd.longitude = 10;
    hd.latitude = 50;
    return hd;
}

// --- Header validation --------------------------------------------------------

TEST(ImportHeader, ValidationCarriesTimesAndBlanksInvalidFields)
{
    // The first five numbers are the input, the five with the prefix e are what the header must
    // hold after validate().
    struct Case
    {
        double y, mo, d, h, mi;
        double ey, emo, ed, eh, emi;
        const char *message; // empty: none
    };
    // Times that are just full carry over: 24:00 and 23:60 on 2019-12-31 both become 2020-01-01
    // 00:00, through day, month and year. A field beyond that is blanked alone and its neighbours
    // stay: hour 25 goes missing but minute 0 is kept, and month 13 goes missing but day 31 is
    // kept. February 29 is refused in 2021 and accepted in the leap year 2020. Missing fields give
    // no message of their own.
    const QList<Case> cases = {
        {2019, 12, 31, 24, 0, 2020, 1, 1, 0, 0, ""},
        {2019, 12, 31, 23, 60, 2020, 1, 1, 0, 0, ""},
        {M, M, M, 25, 0, M, M, M, M, 0,
         "\tS1 (line=7): invalid time 25:0 (hh:mm). hh set to missing value."},
        {M, M, M, 12, 75, M, M, M, 12, M,
         "\tS1 (line=7): invalid time 12:75 (hh:mm). mm set to missing value."},
        {2021, 2, 29, 1, 2, 2021, 2, M, 1, 2,
         "\tS1 (line=7): invalid date 2021-2-29 (yyyy-mm-dd). dd set to missing value."},
        {2020, 2, 29, 1, 2, 2020, 2, 29, 1, 2, ""},
        {2020, 13, 31, M, M, 2020, M, 31, M, M,
         "\tS1 (line=7): invalid date 2020-13-31 (yyyy-mm-dd). mm set to missing value."},
    };
    for (const Case &c : cases) {
        // Names the failing row by its message; the rows without a message share an empty trace.
        SCOPED_TRACE(c.message);
        RImportStation::Header hd = header(c.y, c.mo, c.d, c.h, c.mi);
        RMessageLog log;
        // The result stays 1 even when fields were blanked. A bad date or time costs the field,
        // not the station; a bad position, tested next, gives 0.
        EXPECT_EQ(hd.validate(&log, 7, QStringLiteral("S1")), 1);
        EXPECT_EQ(hd.year, c.ey);
        EXPECT_EQ(hd.month, c.emo);
        EXPECT_EQ(hd.day, c.ed);
        EXPECT_EQ(hd.hour, c.eh);
        EXPECT_EQ(hd.minute, c.emi);
        // A row with a message must log exactly one error. ASSERT stops here if there is none,
        // since first() on an empty list is not allowed. The text is compared from its end, so
        // whatever the log puts before the tab does not matter.
        if (*c.message) {
            ASSERT_EQ(log.errorCount(), 1);
            EXPECT_TRUE(log.lines().first().endsWith(QString::fromLatin1(c.message)))
                << log.lines().first().toStdString();
        } else {
            // Counts lines of every kind, not just errors, so a mere warning would fail the row
            // too.
            EXPECT_EQ(log.lineCount(), 0);
        }
    }
}

// A longitude or latitude out of range, or a missing one, makes validate() return 0, and the
// caller has to drop the station. The accepted limits reach at least to -360 for longitude and -90
// for latitude.
TEST(ImportHeader, InvalidPositionsRejectTheStation)
{
    RImportStation::Header hd = header(2020, 1, 1, 0, 0);
    hd.longitude = 400;
    RMessageLog log;
    EXPECT_EQ(hd.validate(&log, -1, QStringLiteral("C1 12")), 0);
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.lines().first().endsWith(
        "\tC1 12: invalid position 400/50 (lon/lat). Station not used."));
    // Longitude -360 is still valid, so the refusal below comes from the missing latitude alone.
    // The last check proves this: the same longitude passes once the latitude is -90. A null log
    // is allowed and just drops the message.
    hd.longitude = -360;
    hd.latitude = M;
    EXPECT_EQ(hd.validate(nullptr, 3, QStringLiteral("x")), 0);
    hd.latitude = -90;
    EXPECT_EQ(hd.validate(nullptr, 3, QStringLiteral("x")), 1);
}

// dayNumber() turns a header's date and time into one number, a day count with the time as its
// fraction, and RHeaderMean averages headers. The mean of 06:00 and 18:00 on one day is therefore
// 12:00 of that day.
TEST(ImportHeader, DayNumbersAndTheMeanOfHeaders)
{
    RImportStation::Header a = header(2019, 12, 31, 6, 0);
    RImportStation::Header b = header(2019, 12, 31, 18, 0);
    a.longitude = 10;
    b.longitude = 12;
    // Starts false so that the check after dayNumber() shows it was set. The six hours give the
    // fraction 6/24 = 0.25.
    bool withTime = false;
    // Python: date(2019, 12, 31).toordinal() is 737424.
    EXPECT_EQ(a.dayNumber(&withTime), 737424.25);
    EXPECT_TRUE(withTime);

    // The constructor already counts the first header; add() takes the further ones, and
    // assignTo() writes the mean into an existing header.
    RHeaderMean mean(a);
    mean.add(b);
    RImportStation::Header out(nullptr);
    mean.assignTo(out);
    EXPECT_EQ(out.longitude, 11);
    EXPECT_EQ(out.latitude, 50);
    EXPECT_EQ(out.year, 2019);
    EXPECT_EQ(out.month, 12);
    EXPECT_EQ(out.day, 31);
    EXPECT_EQ(out.hour, 12);
    EXPECT_EQ(out.minute, 0);

    // Dates without a time average by whole days: December 31 and January 2 give January 1 of the
    // next year. The mean then has no time either, so assignTo() must overwrite the 12:00 left in
    // out by the first half with missing values.
    RHeaderMean dates(header(2019, 12, 31, M, M));
    dates.add(header(2020, 1, 2, M, M));
    dates.assignTo(out);
    EXPECT_EQ(out.day, 1);
    EXPECT_EQ(out.month, 1);
    EXPECT_EQ(out.year, 2020);
    EXPECT_EQ(out.hour, M);
    EXPECT_EQ(out.second, M);
    // Without a month there is no day number, so the missing value comes back, and withTime is
    // reset to false although hour and minute are present.
    EXPECT_EQ(header(2019, M, 31, 1, 1).dayNumber(&withTime), M);
    EXPECT_FALSE(withTime);
}

// A plain average of 179.9 and -179.9 would be 0, on the far side of the globe; the mean has to
// follow the shorter arc and give 180. The result also keeps a convention: 200 and 210 give 205,
// not -155, and a mean on the date line is 180, not -180.
TEST(ImportHeader, MeanLongitudesOnTheCircleAndExactMeanTimes)
{
    struct Case
    {
        double a, b, expected;
    } cases[] = {
        {179.9, -179.9, 180.0}, // across the date line
        {-179.9, 179.9, 180.0},
        {170.0, -170.0, 180.0},
        {350.0, 10.0, 0.0},     // 0..360 convention across 0
        {200.0, 210.0, 205.0},  // stays in the 0..360 convention
        {-10.0, 10.0, 0.0},
        {10.0, 12.0, 11.0},
    };
    // The times of both headers are equal and go through the same averaging. They are compared
    // exactly, because a rounding loss in the day fraction would turn 10:00 into 09:59:59.99 and
    // change the hour and the minute.
    for (const Case &c : cases) {
        RImportStation::Header a = header(2019, 3, 1, 10, 0);
        RImportStation::Header b = header(2019, 3, 1, 10, 0);
        a.longitude = c.a;
        b.longitude = c.b;
        RHeaderMean mean(a);
        mean.add(b);
        RImportStation::Header out(nullptr);
        mean.assignTo(out);
        EXPECT_NEAR(out.longitude, c.expected, 1e-9) << c.a << " " << c.b;
        // Equal times give back the same time, not 09:59:59.99...
        EXPECT_EQ(out.hour, 10);
        EXPECT_EQ(out.minute, 0);
        EXPECT_EQ(out.second, 0.0);
    }

    // Three times a second apart average to the middle one exactly.
    RImportStation::Header a = header(2020, 2, 29, 23, 59);
    a.second = 58;
    RImportStation::Header b = a;
    b.second = 59;
    RImportStation::Header c = header(2020, 3, 1, 0, 0);
    // header() does not set the seconds, so they are set here; the mean to the exact second
    // depends on them.
    c.second = 0;
    RHeaderMean mean(a);
    mean.add(b);
    mean.add(c);
    RImportStation::Header out(nullptr);
    mean.assignTo(out);
    EXPECT_EQ(out.year, 2020);
    EXPECT_EQ(out.month, 2);
    EXPECT_EQ(out.day, 29);
    EXPECT_EQ(out.hour, 23);
    EXPECT_EQ(out.minute, 59);
    EXPECT_EQ(out.second, 59.0);
    // A mean of no headers has no longitude and reports the missing value instead of dividing by
    // zero.
    EXPECT_EQ(RHeaderMean().longitude(), M);
}

// --- Conversions -------------------------------------------------------------------

TEST(ImportConversions, MetaTextsByKindAndConversion)
{
    // Carries the associations below. The same variable serves for longitude, depth and date
    // texts, because the target type is passed to each conversion separately.
    RImportVariable v(QStringLiteral("Pos"), QString(), 2, V::BASIC, V::FLOAT, 4, 0);
    const RVarAssociation identity(&v, 0, 1.0, 0.0, RDateTime(), QString());
    const RVarAssociation linear(&v, 1, 2.0, 1.0, RDateTime(), QString());
    const RVarAssociation degrees(&v, 75, 1.0, 0.0, RDateTime(), QString());
    const RVarAssociation iso(&v, 52, 1.0, 0.0, RDateTime(), QString());
    // A decimal comma is accepted: "12,5" is 12.5.
    EXPECT_EQ(RImportStation::convertMetaText("12,5", V::METALONGITUDE, &identity, false, M), 12.5);
    // Factor 2 and offset 1 are applied after the text is read: 12.5 * 2 + 1 = 26. The next check
    // shows that an unreadable text gives the plain fallback, not a scaled one.
    EXPECT_EQ(RImportStation::convertMetaText("12,5", V::METABOTDEPTH, &linear, false, M), 26.0);
    EXPECT_EQ(RImportStation::convertMetaText("x", V::METABOTDEPTH, &linear, false, M), M);
    // With the flag set, the readable text "12" is passed over and the fallback -5 comes back.
    EXPECT_EQ(RImportStation::convertMetaText("12", V::METABOTDEPTH, &linear, true, -5), -5);
    // Degrees and minutes with a hemisphere: 12 + 30/60 = 12.5, negative for west.
    EXPECT_EQ(RImportStation::convertMetaText("12 30 W", V::METALONGITUDE, &degrees, false, M),
              -12.5);
    // One ISO text feeds several fields; the target type picks the part. The seconds keep their
    // fraction.
    const QString when = QStringLiteral("2016-03-05T12:30:05.5");
    EXPECT_EQ(RImportStation::convertMetaText(when, V::METAYEAR, &iso, false, M), 2016);
    EXPECT_EQ(RImportStation::convertMetaText(when, V::METADAY, &iso, false, M), 5);
    EXPECT_EQ(RImportStation::convertMetaText(when, V::METAMINUTE, &iso, false, M), 30);
    EXPECT_EQ(RImportStation::convertMetaText(when, V::METASECOND, &iso, false, M), 5.5);
    // A shortened date has no day part, which gives the fallback and not a first of the month.
    EXPECT_EQ(RImportStation::convertMetaText("2016-03", V::METADAY, &iso, false, M), M);
    // A "mon/day/yr" column (code -1) gives each part of its date.
    const RVarAssociation monDayYear(&v, -1, 1.0, 0.0, RDateTime(), QString());
    EXPECT_EQ(RImportStation::convertMetaText("06/01/2024", V::METAYEAR, &monDayYear, false, M), 2024);
    EXPECT_EQ(RImportStation::convertMetaText("06/01/2024", V::METAMONTH, &monDayYear, false, M), 6);
    EXPECT_EQ(RImportStation::convertMetaText("06/01/2024", V::METADAY, &monDayYear, false, M), 1);
}

// convertTimeText() and convertTimeValue() give one number, a decimal year where the code names a
// date format. 2020-03-15 is day 75 of a leap year, so the result is 2020 + 74/366 = 2020.2022.
// The tolerance covers the division, not a different day: one day would be about 0.0027.
TEST(ImportConversions, TimesAsDecimalYears)
{
    RImportVariable v(QStringLiteral("Date"), QString(), 2, V::BASIC, V::FLOAT, 4, 0);
    const RVarAssociation mmddyyyy(&v, 50, 1.0, 0.0, RDateTime(), QString());
    const RVarAssociation ddmmyyyy(&v, 51, 2.0, 0.0, RDateTime(), QString());
    const RVarAssociation yyyymmdd(&v, 2, 1.0, 0.0, RDateTime(), QString());
    // Python: 2020 + (date(2020, 3, 15).timetuple().tm_yday - 1) / 366.
    EXPECT_NEAR(RImportStation::convertTimeText("03152020", &mmddyyyy, false, M),
                2020.2021857923498, 1e-12);
    // 51 is not among the parsed formats: a plain number with the factor.
    EXPECT_EQ(RImportStation::convertTimeText("15032020", &ddmmyyyy, false, M), 30064040.0);
    EXPECT_NEAR(RImportStation::convertTimeValue(20200315, &yyyymmdd, false, M),
                2020.2021857923498, 1e-12);
    // The numeric version treats code 51 in the same way, 7 * 2 = 14, and with the flag set
    // returns the fallback -1.
    EXPECT_EQ(RImportStation::convertTimeValue(7, &ddmmyyyy, false, M), 14);
    EXPECT_EQ(RImportStation::convertTimeValue(7, &ddmmyyyy, true, -1), -1);
    // A text that is neither a date nor a number gives the fallback.
    EXPECT_EQ(RImportStation::convertTimeText("nothing", &yyyymmdd, false, M), M);
}

// convertMetaValue() takes one part out of a packed number. The code says how the number is packed
// and the type which part is wanted; code 0 passes the number through unchanged.
TEST(ImportConversions, MetaValuesSplitByTheirFormat)
{
    // An unset reference time: the codes in this test pack the date or time into the digits and do
    // not count from a reference.
    const RDateTime none;
    EXPECT_EQ(RImportStation::convertMetaValue(20200315.5, V::METAMONTH, 0, none, M), 20200315.5);
    EXPECT_EQ(RImportStation::convertMetaValue(20200315.5, V::METAMONTH, 3, none, M), 3);
    EXPECT_EQ(RImportStation::convertMetaValue(20200315.5, V::METAYEAR, 3, none, M), 2020);
    // A day with its fraction counts the days elapsed in the month, a month
    // with its fraction the months elapsed in the year.
    EXPECT_EQ(RImportStation::convertMetaValue(20200305.5, V::METADAY, 3, none, M), 6);
    EXPECT_EQ(RImportStation::convertMetaValue(305.25, V::METADAY, 4, none, M), 6);
    EXPECT_EQ(RImportStation::convertMetaValue(202003.5, V::METAMONTH, 7, none, M), 4);
    EXPECT_EQ(RImportStation::convertMetaValue(202003.5, V::METADAY, 7, none, M), 15);
    // A time packed as hours and minutes: 1230 splits into 12 and 30.
    EXPECT_EQ(RImportStation::convertMetaValue(1230, V::METAHOUR, 13, none, M), 12);
    EXPECT_EQ(RImportStation::convertMetaValue(1230, V::METAMINUTE, 13, none, M), 30);
    // A depth is no part of a date or time, so a time code leaves it alone.
    EXPECT_EQ(RImportStation::convertMetaValue(4.5, V::METABOTDEPTH, 13, none, M), 4.5);
}

// A memo kept from value to value (the stations of a netCDF collection)
// gives every field that the value gives alone, in either order of the
// date's and the time's fields.
TEST(ImportConversions, AMemoGivesTheFieldsOfEachValueAlone)
{
    const RDateTime days("days since 1950-01-01");
    const RDateTime seconds("seconds since 1970-01-01 00:00:00");
    const int types[] = {V::METAYEAR, V::METAMONTH, V::METADAY, V::METAHOUR, V::METAMINUTE, V::METASECOND};
    // One memo lives through the whole test, across both orders, both forms and the different
    // values, so a wrongly kept result has a chance to show.
    RImportStation::TimeSplitMemo memo;
    // The first pass asks for the year first and the second pass for the seconds first, so the
    // result may not depend on which field filled the memo.
    for (int order = 0; order < 2; ++order) {
        for (int i = 0; i < 20000; ++i) {
            // Whole minutes, times a little off them, the last moments of a
            // day and month ends, as days and as seconds since a reference.
            const double day = 20000.0 + i * 0.05 + (i % 3 == 1 ? 1e-7 : i % 3 == 2 ? -1e-9 : 0.0);
            // The second form is the same moment in seconds since 1970: 7305 days lie between the
            // two references, 20 years with 5 leap days. For every fifth value 59.95 seconds are
            // added, which lies just before the next full minute.
            const double values[2] = {day, (day - 7305.0) * 86400.0 + (i % 5 == 0 ? 59.95 : 0.0)};
            // The two forms take turns on the same memo, so the code and the reference change
            // between one group of six fields and the next.
            for (int form = 0; form < 2; ++form) {
                const RDateTime &ref = form == 0 ? days : seconds;
                const int code = form == 0 ? 31 : 34;
                for (int t = 0; t < 6; ++t) {
                    const int type = types[order == 0 ? t : 5 - t];
                    const double alone = RImportStation::convertMetaValue(values[form], type, code, ref, M);
                    const double kept = RImportStation::convertMetaValue(values[form], type, code, ref, M, &memo);
                    // ASSERT ends the test at the first difference; the loops make 480000
                    // comparisons, and one fault could otherwise print a flood of them. The
                    // comparison is exact since both calls should take the same arithmetic.
                    ASSERT_EQ(kept, alone) << "value " << values[form] << " type " << type;
                }
            }
        }
    }
}

// --- The buffer --------------------------------------------------------------------

TEST(ImportStationBuffer, SampleCountsColumnsAndResets)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(3));
    RImportStation s(set.get());
    EXPECT_EQ(s.sampleCount(), 0);
    s.clear({1, 2});
    // The sample count is that of the longest content, whether numbers or texts: three values and
    // five texts make 5.
    s.column(1).values = {1, 2, 3};
    s.column(1).texts = QStringList({"a", "b", "c", "d", "e"});
    EXPECT_EQ(s.sampleCount(), 5);
    EXPECT_TRUE(s.isActiveColumn(2));
    EXPECT_FALSE(s.isActiveColumn(0));

    // Only active columns are sized. Column 0 is inactive and stays empty, while columns 1 and 2
    // get four missing values and four default flags.
    s.resetColumns(4);
    EXPECT_EQ(s.column(1).values, QVector<double>(4, M));
    EXPECT_TRUE(s.column(1).texts.isEmpty());
    // Samples without a flag of their own carry the default flag.
    EXPECT_EQ(s.column(2).flags,
              QVector<quint8>(4, quint8(set->variable(2)->defaultQualityFlag())));
    EXPECT_EQ(s.column(0).values.size(), 0);
    EXPECT_EQ(s.sampleFlags().size(), 4);
    // hasValues() goes by the count, not by the length of the vector: the column holds four
    // missing values and still has none. A reader must therefore set count after filling a column.
    EXPECT_FALSE(s.hasValues(1));
    s.column(1).count = 2;
    EXPECT_TRUE(s.hasValues(1));
    // An index beyond the three columns is answered with false, and the const column() below
    // answers it with an empty column.
    EXPECT_FALSE(s.hasValues(7));
    // The const reference selects the reading version of column(), which accepts an index out of
    // range.
    const RImportStation &view = s;
    EXPECT_EQ(view.column(7).values.size(), 0);

    s.setMetaPoolId(0, 12, '3');
    s.setMetaValue(12, QStringLiteral("x"), '1', nullptr);
    EXPECT_EQ(s.metaPoolId(0), 12);
    EXPECT_EQ(s.metaFlag(0), '3');
    // Without a list, clear() resets meta values, pool ids and flags and empties the columns, but
    // columns 1 and 2 stay active. The pool id -2 marks that none was set.
    s.clear();
    EXPECT_EQ(s.metaPoolId(0), -2);
    EXPECT_EQ(s.metaFlag(0), set->metaVariable(0)->defaultQualityFlag());
    EXPECT_EQ(s.column(1).values.size(), 0);
    EXPECT_TRUE(s.isActiveColumn(1));
    // An unknown meta index reads as an empty text.
    EXPECT_EQ(s.metaText(99), "");
}

// The one-pass reset leaves a buffer just as clear() and resetColumns() do,
// whatever the columns held before: longer or shorter columns, texts,
// errors and infos, in active and inactive columns, and the meta values.
TEST(ImportStationBuffer, TheOnePassResetEqualsClearAndResetColumns)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(4));
    RImportStation twoSteps(set.get()), onePass(set.get());
    // The lengths differ on purpose: n values, n + 1 errors, n + 2 sample flags, one text and two
    // infos. A reset that only overwrites what is there, or takes one length for another, leaves a
    // visible difference. Inactive columns are filled as well.
    auto fill = [](RImportStation &s, int n) {
        for (int c = 0; c < s.columnCount(); ++c) {
            RImportStation::Column &col = s.column(c);
            col.values = QVector<double>(n, 1.5 + c);
            col.errors = QVector<double>(n + 1, 0.25);
            col.flags = QVector<quint8>(n, quint8('4'));
            col.texts = QStringList({"t"});
            col.infos = QStringList({"i", "j"});
            col.count = n;
            col.hasErrors = col.hasInfos = true;
        }
        s.sampleFlags() = QVector<quint8>(n + 2, quint8('7'));
        s.setMetaValue(12, QStringLiteral("x"), '3', nullptr);
        s.setMetaPoolId(0, 12, '3');
        s.setStationFlag('5');
    };
    // Compares what the accessors show, column by column, then flags and the first fourteen meta
    // indexes, which include index 12 that fill writes.
    auto expectSame = [](RImportStation &a, RImportStation &b) {
        for (int c = 0; c < a.columnCount(); ++c) {
            SCOPED_TRACE(c);
            const RImportStation::Column &x = a.column(c);
            const RImportStation::Column &y = b.column(c);
            EXPECT_EQ(x.values, y.values);
            EXPECT_EQ(x.errors, y.errors);
            EXPECT_EQ(x.flags, y.flags);
            EXPECT_EQ(x.texts, y.texts);
            EXPECT_EQ(x.infos, y.infos);
            EXPECT_EQ(x.count, y.count);
            EXPECT_EQ(x.hasErrors, y.hasErrors);
            EXPECT_EQ(x.hasInfos, y.hasInfos);
        }
        EXPECT_EQ(a.sampleFlags(), b.sampleFlags());
        EXPECT_EQ(a.sampleCount(), b.sampleCount());
        for (int m = 0; m < 14; ++m) {
            EXPECT_EQ(a.metaText(m), b.metaText(m)) << m;
            EXPECT_EQ(a.metaPoolId(m), b.metaPoolId(m)) << m;
            EXPECT_EQ(a.metaFlag(m), b.metaFlag(m)) << m;
        }
        EXPECT_EQ(a.stationFlag(), b.stationFlag());
    };
    // The list holds column 2 twice and an index 9 that a set of four columns does not have. Both
    // buffers get the same list, so the two resets must agree on what is left of it.
    twoSteps.clear({0, 2, 2, 9});
    onePass.clear({0, 2, 2, 9});
    // Columns that shrink, grow, keep their length, become empty, or start empty. The last row
    // asks for -1 samples, which both ways must take alike.
    const struct { int before, n; } table[] = {{5, 3}, {2, 6}, {4, 4}, {3, 0}, {0, 0}, {6, -1}};
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.before << " -> " << row.n);
        // The buffers are kept from row to row, so each reset also works on storage that earlier
        // rows have used.
        fill(twoSteps, row.before);
        fill(onePass, row.before);
        twoSteps.clear();
        twoSteps.resetColumns(row.n);
        onePass.clearForSamples(row.n);
        expectSame(twoSteps, onePass);
    }
}

// A column as a reset leaves it: no values counted, no errors, infos or
// texts.
void expectNothingCounted(const RImportStation::Column &c)
{
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.hasErrors || c.hasInfos);
    EXPECT_TRUE(c.texts.isEmpty() && c.infos.isEmpty());
}

// The sparse reset: the first active column (the sample count) and the
// columns prepared afterwards as after clearForSamples(n), the other
// columns empty; meta values and sample flags as after the full reset.
TEST(ImportStationBuffer, TheSparseResetPreparesTheFirstAndTheAskedColumns)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(4));
    RImportStation full(set.get()), sparse(set.get());
    // Fills inactive columns too, so the sparse reset has to empty columns outside its active
    // list.
    auto fill = [](RImportStation &s, int n) {
        for (int c = 0; c < s.columnCount(); ++c) {
            RImportStation::Column &col = s.column(c);
            col.values = QVector<double>(n, 2.5 + c);
            col.errors = QVector<double>(n, 0.5);
            col.flags = QVector<quint8>(n + 1, quint8('4'));
            col.texts = QStringList({"t"});
            col.infos = QStringList({"i"});
            col.count = n;
            col.hasErrors = col.hasInfos = true;
        }
        s.sampleFlags() = QVector<quint8>(n, quint8('7'));
        s.setMetaValue(12, QStringLiteral("x"), '3', nullptr);
        s.setStationFlag('5');
    };
    full.clear({1, 3});
    sparse.clear({1, 3});
    const struct { int before, n; } table[] = {{5, 3}, {2, 6}, {4, 4}, {3, 0}};
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.before << " -> " << row.n);
        fill(full, row.before);
        fill(sparse, row.before);
        full.clearForSamples(row.n);
        sparse.clearForSparseSamples(row.n);
        // The count is right before anything else is prepared, because it can be read from the
        // first active column alone.
        EXPECT_EQ(sparse.sampleCount(), row.n);
        for (int c = 0; c < sparse.columnCount(); ++c) {
            SCOPED_TRACE(c);
            const RImportStation::Column &y = sparse.column(c);
            expectNothingCounted(y);
            // Column 1 is the first active one and must match the full reset; the other three must
            // hold nothing, not even missing values.
            if (c == 1) {
                EXPECT_EQ(y.values, full.column(c).values);
                EXPECT_EQ(y.errors, full.column(c).errors);
                EXPECT_EQ(y.flags, full.column(c).flags);
            } else {
                EXPECT_TRUE(y.values.isEmpty() && y.errors.isEmpty() && y.flags.isEmpty());
            }
        }
        // From here on column 3 must look as if the full reset had prepared it, so a reader may
        // treat the returned column like one from clearForSamples().
        const RImportStation::Column &prepared = sparse.prepareColumn(3, row.n);
        EXPECT_EQ(prepared.values, full.column(3).values);
        EXPECT_EQ(prepared.errors, full.column(3).errors);
        EXPECT_EQ(prepared.flags, full.column(3).flags);
        EXPECT_EQ(sparse.sampleFlags(), full.sampleFlags());
        EXPECT_EQ(sparse.stationFlag(), full.stationFlag());
        for (int m = 0; m < 14; ++m) {
            EXPECT_EQ(sparse.metaText(m), full.metaText(m)) << m;
            EXPECT_EQ(sparse.metaFlag(m), full.metaFlag(m)) << m;
        }
    }
}

// Stations after stations through the sparse reset, as a reader with a few
// of many columns in each fills them: whatever columns the last station
// filled (through prepareColumn, or written directly), and whatever buffer
// a swap brought in, the reset leaves every column empty but the first.
TEST(ImportStationBuffer, TheSparseResetEmptiesWhatEveryEarlierStationFilled)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(6));
    RImportStation a(set.get());
    a.clear({0, 1, 2, 3, 4, 5});
    // A second buffer with the same set and active columns, which swapContents() requires.
    const std::unique_ptr<RImportStation> b = a.emptyOfSameLayout();
    // The steps cover columns in and out of order, one prepared twice, none at all, a direct
    // write, a swap, and both of these in one step. The steps run on the same two buffers, so each
    // begins with what the one before left.
    const struct
    {
        QVector<int> prepared;
        int direct; // a column written through column(), -1: none
        bool swap;  // the buffer's content exchanged with b's before the reset
    } steps[] = {{{2, 4}, -1, false}, {{5}, -1, false}, {{1, 2, 3}, 4, false}, {{3}, -1, true},
                 {{}, -1, false},     {{2}, 5, true},   {{4, 4, 1}, -1, false}, {{}, 3, false}};
    // Alternates between 3 and 5 from one reset to the next, so a column left over from the last
    // station would also show by its length.
    int n = 3;
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
        a.clearForSparseSamples(n);
        for (int c : step.prepared) {
            RImportStation::Column &col = a.prepareColumn(c, n);
            col.values[0] = 1.5;
            col.count = 1;
            col.hasErrors = true;
        }
        if (step.direct >= 0) {
            // A writable column() gives the caller access that the buffer cannot follow, so from
            // here until the next reset it must reckon with values in any active column.
            RImportStation::Column &col = a.column(step.direct);
            col.values = QVector<double>(n + 2, 7.0);
            col.texts = QStringList({"t"});
            col.infos = QStringList({"i"});
            col.count = n + 2;
            col.hasInfos = true;
        }
        if (step.swap) {
            // b holds what an earlier swap gave it, or is new.
            b->clearForSparseSamples(n);
            // Gives b a column of its own, so after the swap the contents can be told apart: a
            // must list 0 and 1, not what it had prepared itself.
            b->prepareColumn(1, n).values[1] = 2.5;
            ASSERT_TRUE(a.swapContents(*b));
        }
        // A station takes over the columns that may hold values, in index
        // order: every active one once a column was written directly.
        QVector<int> expected;
        // The swap is asked first, because the record of touched columns travels with the
        // contents. Even when a was written directly in the same step, that mark now belongs to b.
        if (step.swap) {
            expected = {0, 1};
        } else if (step.direct >= 0) {
            expected = {0, 1, 2, 3, 4, 5};
        } else {
            // Column 0 is listed without being asked for, since the reset prepares it. A column
            // prepared twice must appear once, and the visiting order is by index, hence the check
            // for duplicates and the sort.
            expected = {0};
            for (int c : step.prepared)
                if (!expected.contains(c))
                    expected.append(c);
            std::sort(expected.begin(), expected.end());
        }
        QVector<int> visited;
        // The cast picks the const version of forEachFilledColumn(), the one a reading station
        // uses; the lambda records the indexes visited.
        static_cast<const RImportStation &>(a).forEachFilledColumn(
            a.columnCount(), [&](int j, const RImportStation::Column &) { visited.append(j); });
        EXPECT_EQ(visited, expected);
        n = n == 3 ? 5 : 3;
        a.clearForSparseSamples(n);
        EXPECT_EQ(a.sampleCount(), n);
        // Looked at as the importer looks at a buffer: without writing.
        const RImportStation &read = a;
        for (int c = 0; c < read.columnCount(); ++c) {
            SCOPED_TRACE(c);
            const RImportStation::Column &col = read.column(c);
            expectNothingCounted(col);
            if (c == 0) {
                EXPECT_EQ(col.values, QVector<double>(n, HUX::MissingValue));
                EXPECT_EQ(col.flags.size(), n);
            } else {
                EXPECT_TRUE(col.values.isEmpty() && col.errors.isEmpty() && col.flags.isEmpty());
            }
        }
    }
}

// A reader that unpacks its associations once holds its columns from file
// to file and writes through them after every full clear: the station then
// takes over every active column, whatever sparse resets came before.
TEST(ImportStationBuffer, ColumnsWrittenThroughAfterAClearAreTakenOver)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(4));
    RImportStation s(set.get());
    s.clear({0, 2, 3});
    // The address must remain valid through the resets that follow, so these may empty a column
    // but not move it.
    RImportStation::Column *held = &s.column(3);
    // Brings the buffer into the sparse state, where just the first and the prepared columns are
    // listed. The clear() below has to end that state.
    s.clearForSparseSamples(2);
    s.prepareColumn(2, 2);
    s.clear();
    held->values = QVector<double>(2, 4.5);
    held->count = 2;
    QVector<int> visited;
    static_cast<const RImportStation &>(s).forEachFilledColumn(
        s.columnCount(), [&](int j, const RImportStation::Column &) { visited.append(j); });
    // Column 0 and column 2 are listed although nothing was written to them after the clear;
    // column 1 is missing because it is not active.
    EXPECT_EQ(visited, QVector<int>({0, 2, 3}));
}

// A reader that fills a buffer of its own hands it over whole: everything
// one buffer held, the other holds, and the other's content goes back.
// Buffers of different sets or active columns exchange nothing.
TEST(ImportStationBuffer, BuffersOfOneLayoutExchangeAllTheyHold)
{
    // A function and not a list, because each set owns its variables and so needs new ones.
    auto extraMeta = [] {
        return QList<HUXVariable *>{metaVar("Note", V::METABASIC, V::TEXT, 20),
                                    metaVar("Bottom", V::METABOTDEPTH, V::FLOAT, 4)};
    };
    std::unique_ptr<HUXVariableSet> set(makeSet(3, extraMeta()));
    std::unique_ptr<HUXVariableSet> other(makeSet(3, extraMeta()));
    // Counted from the end, since the two extra variables stand behind the mandatory ones.
    const int note = set->metaVariableCount() - 2;
    const int bottom = note + 1;
    RImportStation a(set.get());
    a.clear({0, 2});
    const std::unique_ptr<RImportStation> b = a.emptyOfSameLayout();
    ASSERT_TRUE(a.sameLayout(*b));
    EXPECT_TRUE(b->isActiveColumn(2) && !b->isActiveColumn(1));
    a.clearForSparseSamples(4);
    a.header().cruise = QStringLiteral("C1");
    a.header().latitude = 12.5;
    a.header().flags[RImportStation::LatitudeFlag] = '3';
    a.setMetaValue(note, QStringLiteral("text"), '4', nullptr);
    // Stores a number without a text; it is read back with metaNumber(), whose result says whether
    // there is one.
    a.setMetaNumber(bottom, 7.25, '2');
    a.setMetaPoolId(note, 9, '4');
    a.setStationFlag('6');
    a.prepareColumn(2, 4).values[1] = 3.5;
    a.column(2).count = 1;
    b->clearForSparseSamples(1);
    b->header().cruise = QStringLiteral("C2");

    // Called on b here and on a in the test above; the exchange works in both directions whichever
    // buffer makes the call.
    ASSERT_TRUE(b->swapContents(a));
    EXPECT_EQ(b->header().cruise, QStringLiteral("C1"));
    EXPECT_EQ(b->header().latitude, 12.5);
    EXPECT_EQ(b->header().flags[RImportStation::LatitudeFlag], '3');
    // The header refers to its variable set, and this reference must still be right after the
    // header has changed places.
    EXPECT_EQ(b->header().variableSet, set.get());
    EXPECT_EQ(b->metaText(note), QStringLiteral("text"));
    EXPECT_EQ(b->metaPoolId(note), 9);
    double v = 0;
    EXPECT_TRUE(b->metaNumber(bottom, &v));
    EXPECT_EQ(v, 7.25);
    EXPECT_EQ(b->metaFlag(bottom), '2');
    EXPECT_EQ(b->stationFlag(), '6');
    EXPECT_EQ(b->sampleCount(), 4);
    EXPECT_EQ(b->sampleFlags().size(), 4);
    EXPECT_EQ(b->column(2).values.value(1), 3.5);
    EXPECT_EQ(b->column(2).count, 1);
    // The other half of the exchange: a now has the one sample and the cruise of b, and nothing is
    // left of its own text, number or station flag.
    EXPECT_EQ(a.header().cruise, QStringLiteral("C2"));
    EXPECT_EQ(a.sampleCount(), 1);
    EXPECT_TRUE(a.metaText(note).isEmpty());
    EXPECT_FALSE(a.metaNumber(bottom, &v));
    EXPECT_EQ(a.stationFlag(), 0);

    // This set has equal variables but is another object, which is enough to make the layouts
    // differ. The second buffer has the right set with other columns, the third never had columns
    // chosen.
    RImportStation otherSet(other.get());
    otherSet.clear({0, 2});
    RImportStation otherColumns(set.get());
    otherColumns.clear({0, 1});
    RImportStation noColumns(set.get());
    for (RImportStation *different : {&otherSet, &otherColumns, &noColumns}) {
        EXPECT_FALSE(a.sameLayout(*different));
        different->header().cruise = QStringLiteral("D");
        EXPECT_FALSE(a.swapContents(*different));
        EXPECT_EQ(a.header().cruise, QStringLiteral("C2"));
        EXPECT_EQ(different->header().cruise, QStringLiteral("D"));
    }
}

// setMetaValue() with an association converts the text and stores it in the header field for that
// variable's type; with a null association it keeps the text as it is. stationName() builds the
// name shown in messages from these values.
TEST(ImportStationBuffer, HeaderValuesAndStationNames)
{
    std::unique_ptr<HUXVariableSet> set(makeSet(1));
    RImportStation s(set.get());
    RImportVariable v(QStringLiteral("Lon"), QString(), 2, V::BASIC, V::FLOAT, 4, 0);
    const RVarAssociation identity(&v, 0, 1.0, 0.0, RDateTime(), QString());
    const RVarAssociation degrees(&v, 75, 1.0, 0.0, RDateTime(), QString());
    // Index 3 is the longitude among the mandatory variables. The flag can be read in two ways,
    // from the header and through the meta index, and both must agree.
    s.setMetaValue(3, QStringLiteral("12,5"), '2', &identity);
    EXPECT_EQ(s.header().longitude, 12.5);
    EXPECT_EQ(s.header().flags[HUXImportStation::LongitudeFlag], '2');
    EXPECT_EQ(s.metaFlag(3), '2');
    s.setMetaValue(3, QStringLiteral("12 30 W"), '1', &degrees);
    EXPECT_EQ(s.header().longitude, -12.5);
    // A longitude above 180 is brought into the range around zero: 300 - 360 = -60.
    s.setMetaValue(3, QStringLiteral("300"), '1', &identity);
    EXPECT_EQ(s.header().longitude, -60);
    s.setMetaValue(0, QStringLiteral("C1"), '1', &identity);
    s.setMetaValue(1, QStringLiteral("12"), '1', &identity);
    // The line number appears when it is not negative, and the second argument adds the brackets.
    EXPECT_EQ(s.stationName(7, true), "[7: C1 12]");
    EXPECT_EQ(s.stationName(-1, false), "C1 12");
    // Without an association the text stays a meta text.
    s.setMetaValue(1, QStringLiteral("13"), '1', nullptr);
    EXPECT_EQ(s.metaText(1), "13");
    // The header still has the station from the earlier call; the unconverted text went beside it,
    // not into it.
    EXPECT_EQ(s.header().station, "12");

    // With these two meta variables filled, the name comes from them and not from cruise and
    // station, which are empty here.
    std::unique_ptr<HUXVariableSet> sdn(
        makeSet(1, {metaVar("LOCAL_CDI_ID", V::METALOCALCDIID, V::TEXT, 20),
                    metaVar("EDMO_code", V::METAEDMOCODE, V::INTEGER, 4)}));
    RImportStation t(sdn.get());
    t.setMetaValue(12, QStringLiteral("cdi-1"), '1', &identity);
    t.setMetaValue(13, QStringLiteral("486"), '1', &identity);
    EXPECT_EQ(t.stationName(-1, true), "[cdi-1 486]");
}

// The type of a meta variable, not its index, decides whether a value goes to the header. Code
// that assumed the mandatory order would put the depth at index 5 into a date field.
TEST(ImportStationBuffer, HeaderKindsGoToTheHeaderWhereverTheyStand)
{
    // The generic format's order: bottom depth and the primary maximum stand
    // among the date fields.
    QList<HUXVariable *> meta = {metaVar("Cruise", V::METACRUISE, V::TEXT, 21),
                                 metaVar("Station", V::METASTATION, V::TEXT, 21),
                                 metaVar("Type", V::METATYPE, V::TEXT, 2),
                                 metaVar("Longitude", V::METALONGITUDE, V::FLOAT, 4),
                                 metaVar("Latitude", V::METALATITUDE, V::FLOAT, 4),
                                 metaVar("Bot. Depth", V::METABOTDEPTH, V::FLOAT, 4),
                                 metaVar("Max Depth", V::METAPRIMVARMAX, V::FLOAT, 4),
                                 metaVar("Day", V::METADAY, V::SHORT, 2),
                                 metaVar("Minute", V::METAMINUTE, V::SHORT, 2),
                                 metaVar("Month", V::METAMONTH, V::SHORT, 2),
                                 metaVar("Hour", V::METAHOUR, V::SHORT, 2),
                                 metaVar("Year", V::METAYEAR, V::SHORT, 2)};
    HUXVariableSet set(meta, {dataVar("Depth")}, 0, {}, 0, 0, 0, 0);
    RImportStation s(&set);
    const RVarAssociation identity(QStringLiteral("")); // conversion 0
    // A depth has no header field, so it stays a meta text even with an association, while year
    // and minute below go to the header.
    s.setMetaValue(5, QStringLiteral("4000"), '1', &identity);
    s.setMetaValue(11, QStringLiteral("2020"), '1', &identity);
    s.setMetaValue(8, QStringLiteral("45"), '1', &identity);
    EXPECT_EQ(s.metaText(5), "4000");
    EXPECT_EQ(s.header().year, 2020);
    EXPECT_EQ(s.header().minute, 45);
    // No day was given, and none of the neighbouring values may have landed there.
    EXPECT_EQ(s.header().day, M);
}

// --- A station taking over a buffer --------------------------------------------------

class TestStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    PStation *rec() const { return record(); }
};

// Everything a transfer from buffer to station needs: a collection in memory, a variable set made
// from it, an empty buffer on this set and a new station of the collection.
struct Target
{
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    std::unique_ptr<HUXVariableSet> set;
    std::unique_ptr<RImportStation> buffer;
    std::unique_ptr<TestStation> station;

    // The order follows the dependencies: the set is made from the collection, the buffer points
    // to the set, and the station belongs to the collection.
    Target(const QList<HUXVariable *> &metaVars, const QList<HUXVariable *> &dataVars, int format)
        : meta(metaVars), data(dataVars)
    {
        memory.reset(new MemoryCollection(meta, data, format));
        set.reset(new HUXVariableSet(*memory->collection));
        buffer.reset(new RImportStation(set.get()));
        station.reset(new TestStation(memory->collection.get(), 100));
    }
    // Members would be destroyed after this body, but the variables are deleted inside it. The
    // objects that use them are therefore released first by hand, in the reverse order of their
    // making.
    ~Target()
    {
        station.reset();
        buffer.reset();
        set.reset();
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }
    HUXCollection *c() const { return memory->collection.get(); }
    PStation *r() const { return station->rec(); }
    // Copies a variable's values out of the record, as many as the station has samples. A variable
    // without values gives a null pointer and so an empty vector, which a test can tell from a
    // vector of missing values.
    QVector<double> values(int var) const
    {
        const double *p = r()->varValues(c()->variable(var), false);
        return p ? QVector<double>(p, p + r()->sampleCount()) : QVector<double>();
    }
};

// setHeaderFromImport() must find the target of each header field by its role, because in this
// order depth and maximum stand between position and date.
TEST(StationFromImport, HeaderValuesGoToTheMetaVariablesOfTheirRole)
{
    QList<HUXVariable *> meta = {metaVar("Cruise", V::METACRUISE, V::TEXT, 21),
                                 metaVar("Station", V::METASTATION, V::TEXT, 21),
                                 metaVar("Type", V::METATYPE, V::TEXT, 2),
                                 metaVar("Longitude", V::METALONGITUDE, V::FLOAT, 4),
                                 metaVar("Latitude", V::METALATITUDE, V::FLOAT, 4),
                                 metaVar("Bot. Depth", V::METABOTDEPTH, V::FLOAT, 4),
                                 metaVar("Max Depth", V::METAPRIMVARMAX, V::FLOAT, 4),
                                 metaVar("Day", V::METADAY, V::SHORT, 2),
                                 metaVar("Minute", V::METAMINUTE, V::SHORT, 2),
                                 metaVar("Month", V::METAMONTH, V::SHORT, 2),
                                 metaVar("Hour", V::METAHOUR, V::SHORT, 2),
                                 metaVar("Year", V::METAYEAR, V::SHORT, 2)};
    Target t(meta, {dataVar("Depth"), dataVar("T")}, PCollection::GenericFormat);
    RImportStation::Header &h = t.buffer->header();
    h.cruise = "CR1";
    h.station = "17";
    h.type = "B";
    h.longitude = -20.5;
    h.latitude = 60.25;
    h.year = 2016;
    h.month = 3;
    h.day = 5;
    h.hour = 12;
    h.minute = 30;
    h.second = 0;
    h.flags[HUXImportStation::DayFlag] = '4';
    // The depth is no header field and reaches the station through the meta texts.
    t.buffer->setMetaValue(5, QStringLiteral("3500"), '1', nullptr);

    t.r()->setHeaderFromImport(t.buffer.get());
    HUXStation &s = *t.station;
    EXPECT_EQ(s.cruiseStationTypeLabel(), "CR1 17 (B)");
    // Zero seconds are left out of the text.
    EXPECT_EQ(s.dateTimeText(), "2016-03-05T12:30");
    quint8 flag = 0;
    EXPECT_EQ(s.roleValue(PStation::DayRole, &flag), 5);
    EXPECT_EQ(flag, '4');
    // The station holds longitudes from 0 to 360: -20.5 becomes 339.5.
    EXPECT_EQ(s.roleValue(PStation::LongitudeRole), 339.5);
    EXPECT_EQ(s.metaValueByType(V::METABOTDEPTH), 3500);
    // The buffer got no value for the primary maximum, so it must arrive as missing and not as
    // zero.
    EXPECT_EQ(s.metaValueByType(V::METAPRIMVARMAX), M);
}

// Seconds that round up to a full minute are carried on through the time and date: 23:59:59.95 on
// December 31 becomes 00:00 on January 1. The text "42" at index 11 must not become the accession
// number, which stays at -1.
TEST(StationFromImport, SecondsAreCarriedAndAccessionNumbersStayMissing)
{
    Target t(createMandatoryMetaVariablesFor(PCollection::CF6Format), {dataVar("Depth")},
             PCollection::CF6Format);
    RImportStation::Header &h = t.buffer->header();
    h.year = 2019;
    h.month = 12;
    h.day = 31;
    h.hour = 23;
    h.minute = 59;
    h.second = 59.95;
    t.buffer->setMetaValue(11, QStringLiteral("42"), '1', nullptr);
    t.r()->setHeaderFromImport(t.buffer.get());
    HUXStation &s = *t.station;
    // The carry leaves no seconds, which the station then does not show.
    EXPECT_EQ(s.dateTimeText(), "2020-01-01T00:00");
    EXPECT_EQ(s.accessionNumber(), -1);

    // A carry into a missing minute leaves it missing.
    h.year = 2019;
    h.month = 12;
    h.day = 31;
    h.hour = M;
    h.minute = M;
    h.second = 59.95;
    t.r()->setHeaderFromImport(t.buffer.get());
    EXPECT_EQ(s.roleValue(PStation::MinuteRole), M);
    // The seconds are zero and not 59.95: they were rounded up as before, though there was no
    // minute to receive the carry.
    EXPECT_EQ(s.roleValue(PStation::SecondRole), 0);
}

// The three variables stand behind the twelve mandatory ones, at 12, 13 and 14, and take their
// values by three ways: a text read as a number, an id into the collection's text pool, and a
// plain text.
TEST(StationFromImport, FurtherMetaValuesComeFromTextsAndPoolIds)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    meta << metaVar("Bot. Depth", V::METABOTDEPTH, V::FLOAT, 4)
         << metaVar("Project", V::METAPROJECT, V::INDEXED_TEXT, 4)
         << metaVar("Platform", V::METAPLATFORM, V::TEXT, 16);
    Target t(meta, {dataVar("Depth")}, PCollection::CF6Format);
    // The pool must be filled before the project is read, because the station stores the id and
    // looks the text up: id 1 is "P1".
    t.memory->backEnd->pool = QStringList({"P0", "P1"});
    t.buffer->setMetaValue(12, QStringLiteral("12.5 m"), '2', nullptr);
    t.buffer->setMetaPoolId(13, 1, '1');
    t.buffer->setMetaValue(14, QStringLiteral("RV Meteor"), '1', nullptr);
    t.r()->setHeaderFromImport(t.buffer.get());
    HUXStation &s = *t.station;
    quint8 flag = 0;
    // "12.5 m" is no number.
    EXPECT_EQ(s.metaValueByType(V::METABOTDEPTH, &flag), M);
    EXPECT_EQ(flag, '2');
    EXPECT_EQ(s.metaValueTextByType(V::METAPROJECT), "P1");
    EXPECT_EQ(s.metaValueTextByType(V::METAPLATFORM), "RV Meteor");
}

// setDataFromImport() copies the active columns into the station, with flags, errors and infos,
// and returns how many values it took. Columns shorter than the sample count are filled up with
// missing values.
TEST(StationFromImport, DataColumnsWithErrorsInfosAndShortColumns)
{
    Target t(createMandatoryMetaVariablesFor(PCollection::CF6Format),
             {dataVar("Depth"), dataVar("T", V::DOUBLE, 8), dataVar("Name", V::TEXT, 8),
              dataVar("Unused")},
             PCollection::CF6Format);
    RImportStation &b = *t.buffer;
    b.clear({0, 1, 2});
    // Has to come before the columns are filled, since it overwrites their contents with missing
    // values and default flags.
    b.resetColumns(3);
    b.column(0).values = {1, 2, 3};
    b.column(0).count = 3;
    b.column(1).values = {10, 20}; // the reader stopped short
    b.column(1).flags = {'4', '0'};
    b.column(1).count = 2;
    b.column(1).hasErrors = true;
    b.column(1).errors = {0.5, M, 0.25};
    b.column(1).hasInfos = true;
    b.column(1).infos = QStringList({"a", "", "c"});
    b.column(2).texts = QStringList({"x", "y", "z"});
    b.column(2).count = 3;
    // Starts true, so the check below proves that the call sets it to false.
    bool truncated = true;
    // Three columns of three samples make 9; the short column counts in full because it is filled
    // up to three.
    EXPECT_EQ(t.r()->setDataFromImport(&b, &truncated), 9);
    EXPECT_FALSE(truncated);
    // The second column got 10 and 20, and the sample the reader did not reach is missing.
    EXPECT_EQ(t.values(0), QVector<double>({1, 2, 3}));
    EXPECT_EQ(t.values(1), QVector<double>({10, 20, M}));
    HUXStation &s = *t.station;
    quint8 flag = 0;
    EXPECT_EQ(s.value(t.c()->variable(1), 0, &flag), 10);
    EXPECT_EQ(flag, '4');
    EXPECT_EQ(s.errorValueText(t.c()->variable(1), 2, 2), "0.25");
    EXPECT_TRUE(s.hasErrorValues(1));
    EXPECT_EQ(s.sampleInfos(t.c()->variable(1)), QStringList({"a", "", "c"}));
    EXPECT_EQ(s.valueText(t.c()->variable(2), 1), "y");
    // The fourth variable was not active, so the station has no samples for it.
    EXPECT_EQ(s.varSampleCount(3), 0);
    ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);
}

// The generic format has two limits, one on the samples of a column and one on the values of a
// station. Both cut the data short and report it through truncated instead of failing.
TEST(StationFromImport, TheGenericFormatTakesAtMostItsLimits)
{
    {
        Target t(createMandatoryMetaVariablesFor(PCollection::GenericFormat), {dataVar("Depth")},
                 PCollection::GenericFormat);
        t.buffer->clear({0});
        t.buffer->resetColumns(25000);
        t.buffer->column(0).values.fill(1.0);
        t.buffer->column(0).count = 25000;
        bool truncated = false;
        // Of 25000 samples the first 19999 are taken, and the station's sample count follows.
        EXPECT_EQ(t.r()->setDataFromImport(t.buffer.get(), &truncated), 19999);
        EXPECT_TRUE(truncated);
        EXPECT_EQ(t.r()->sampleCount(), 19999);
    }
    {
        QList<HUXVariable *> data;
        for (int i = 0; i < 6; ++i)
            data << dataVar("V");
        Target t(createMandatoryMetaVariablesFor(PCollection::GenericFormat), data,
                 PCollection::GenericFormat);
        t.buffer->clear({0, 1, 2, 3, 4, 5});
        // Exactly the limit for one column, so whatever is cut here is due to the total.
        t.buffer->resetColumns(19999);
        for (int i = 0; i < 6; ++i) {
            t.buffer->column(i).values.fill(i);
            t.buffer->column(i).count = 19999;
        }
        bool truncated = false;
        // Six columns would be 6 * 19999 = 119994 values. Five are taken whole, 5 * 19999 = 99995,
        // and the sixth is left out entirely rather than in part.
        EXPECT_EQ(t.r()->setDataFromImport(t.buffer.get(), &truncated), 99995);
        EXPECT_TRUE(truncated);
        EXPECT_EQ(t.r()->varSampleCount(4), 19999);
        EXPECT_EQ(t.r()->varSampleCount(5), 0);
    }
}

// A column that the station refuses must not be added to the returned number, or the importer
// would report values that were not stored.
TEST(StationFromImport, ColumnsAStationCannotTakeDoNotCount)
{
    Target t(createMandatoryMetaVariablesFor(PCollection::CF6Format), {dataVar("Depth"), dataVar("T")},
             PCollection::CF6Format);
    const QVector<double> four = {1, 2, 3, 4};
    // Fixes the sample count of the station at four before the import.
    ASSERT_EQ(t.station->setValues(t.c()->variable(0), 4, four.constData(), nullptr), HUX::NoErr);
    t.buffer->clear({1});
    t.buffer->resetColumns(3);
    t.buffer->column(1).values = {1, 2, 3};
    t.buffer->column(1).count = 3;
    bool truncated = true;
    // The station already holds four samples, so the column of three is refused.
    EXPECT_EQ(t.r()->setDataFromImport(t.buffer.get(), &truncated), 0);
    // Refusing a column of the wrong length is not a truncation, so the flag must be set to false.
    EXPECT_FALSE(truncated);
}

} // namespace

} // namespace rimportstation_test
