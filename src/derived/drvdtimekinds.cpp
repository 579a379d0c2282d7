/*
 * Fills derived variables with times, positions, station and cruise numbers, metadata values and
 * numbers that stand for texts. The date kinds take two routes that meet in derivedTimeValue: one
 * reads the station's own date once, the other splits each value of a time variable into date
 * parts first. Most remaining kinds work out a single number per station and spread it over all
 * samples with fillAll, returning the sample count even when that number is missing.
 * registerTimePositionKinds ties the kinds to these functions.
 */
#include "drvdtimekinds.h"

#include "calendar.h"
#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "geodesy.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "rdatetime.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdmaprange.h"
#include "rdrvdsection.h"
#include "rdrvdvariable.h"

#include <QLocale>
#include <QMap>

#include <cmath>
#include <cstdlib>

using namespace DRVDVART;

namespace {

// TIME and TIMEVAR: the unit of intParams[1].
enum TimeUnit { Years = 0, Days = 1, Hours = 2 };

// Beyond this a calendar part is no date at all, and the day arithmetic of
// larger years would leave the int range.
constexpr double LargestDatePart = 1e6;

// The whole part of a date or time part; false for a missing or absurd one.
bool datePart(double v, int &out)
{
    // The limit also keeps the cast below within the int range. On failure the output is left
    // alone, so callers keep the value they set beforehand.
    if (HUX::isMissing(v) || !std::isfinite(v) || std::fabs(v) > LargestDatePart)
        return false;
    // Cuts towards zero: 6.9 becomes 6.
    out = static_cast<int>(std::trunc(v));
    return true;
}

// The month is tested before daysInMonth is asked about it, so that function only sees months 1 to
// 12. 30 February fails in every year.
bool isCalendarDate(int year, int month, int day)
{
    return year != HUX::MissingInt && std::abs(year) <= LargestDatePart && month >= 1
        && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// Integers and doubles have separate missing markers; the integer one must be translated, or
// derivedTimeValue would take it for an ordinary number.
double partOrMissing(int v)
{
    return v == HUX::MissingInt ? HUX::MissingValue : double(v);
}

double sinceReference(int year, int month, int day, int hour, int minute, double second,
                      const QVector<int> &intParams)
{
    // A parameter list that is too short yields missing values here instead of a read past its
    // end. The unit sits at index 1 because index 0 holds the date-format code of the time
    // variables.
    const int unit = intParams.value(1, HUX::MissingInt);
    const int refYear = intParams.value(2, HUX::MissingInt);
    const int refMonth = intParams.value(3, HUX::MissingInt);
    const int refDay = intParams.value(4, HUX::MissingInt);
    // Without a usable reference the difference would measure from an
    // arbitrary day; such a variable has no values.
    if (!isCalendarDate(refYear, refMonth, refDay))
        return HUX::MissingValue;
    if (unit == Years) {
        const double t = decimalYear(year, month, day, hour, minute, second);
        // Tested before subtracting, since a missing value less a reference year would no longer
        // be recognised as missing.
        if (HUX::isMissing(t))
            return HUX::MissingValue;
        return t - decimalYear(refYear, refMonth, refDay, 0, 0, 0.0);
    }
    if (unit != Days && unit != Hours)
        return HUX::MissingValue;
    // The reference counts from midnight. Three days after it at 06:00 the result is 3.25 days, or
    // 78 hours.
    const double days = absoluteDay(year, month, day) + dayFraction(hour, minute, second)
                      - absoluteDay(refYear, refMonth, refDay);
    return unit == Hours ? days * 24.0 : days;
}

} // namespace

// Turns date parts into the number a kind asks for. Missing time parts count as zero, so a date
// without a time means midnight, while a missing date part only blocks the kinds that need it: a
// day of month works without a year. The function sits outside the unnamed namespace so that other
// sources can call it.
double derivedTimeValue(double year, double month, double day, double hour, double minute,
                        double second, int kind, const QVector<int> &intParams)
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    const bool hasYear = datePart(year, y);
    const bool hasMonth = datePart(month, m);
    const bool hasDay = datePart(day, d);
    const bool hasDate = hasYear && hasMonth && hasDay;
    if (!datePart(hour, h))
        h = 0;
    if (!datePart(minute, mi))
        mi = 0;
    // Seconds keep their fraction, unlike hours and minutes, which datePart cuts to whole numbers.
    const double s = HUX::isMissing(second) || !std::isfinite(second) ? 0.0 : second;
    const double f = dayFraction(h, mi, s);

    switch (kind) {
    case TIME:
    case TIMEVAR:
        return hasDate ? sinceReference(y, m, d, h, mi, s, intParams) : HUX::MissingValue;
    case DAYOFYEAR:
    case DAYOFYEARVAR:
        return hasDate ? dayNumberInYear(y, m, d) - 1 + f : HUX::MissingValue;
    case DAYOFMONTH:
    case DAYOFMONTHVAR:
        // Counts the days elapsed since the month began: noon on the 1st is 1 - 1 + 0.5 = 0.5.
        return hasDay ? d - 1 + f : HUX::MissingValue;
    case MONTHOFYEAR:
    case MONTHOFYEARVAR:
        if (!hasMonth)
            return HUX::MissingValue;
        // Without a year and a day the position within the month is unknown, so the bare month
        // number is given.
        if (!hasYear || !hasDay)
            return m;
        // Adds the elapsed share of the month: 16 April at midnight is 4 + 15 / 30 = 4.5.
        return m + (d - 1 + f) / daysInMonth(y, m);
    case YEAR:
    case YEARVAR:
        return hasYear ? y : HUX::MissingValue;
    case DAYTIME:
    case DAYTIMEVAR:
        // Decimal hours: 18:30 gives 18.5.
        return f * 24.0;
    case DAYOFWEEK:
    case DAYOFWEEKVAR:
        return hasDate ? dayOfWeek(y, m, d) + f : HUX::MissingValue;
    default:
        return HUX::MissingValue;
    }
}

namespace {

// Gives all samples the same value and leaves their flags alone.
void fillAll(RDrvdComputeFrame &frame, double v)
{
    for (int i = 0; i < frame.sampleCount; ++i)
        frame.values[i] = v;
}

// Reads the date from the station's role values, so one calculation serves all its samples. The
// integer parameters matter only for TIME, which finds its unit and reference day there.
int computeStationDate(RDrvdComputeFrame &frame)
{
    const HUXStation *station = frame.station;
    const double v = derivedTimeValue(
        station->roleValue(PStation::YearRole), station->roleValue(PStation::MonthRole),
        station->roleValue(PStation::DayRole), station->roleValue(PStation::HourRole),
        station->roleValue(PStation::MinuteRole), station->roleValue(PStation::SecondRole),
        frame.variable->kind(), frame.variable->intParams());
    fillAll(frame, v);
    return frame.sampleCount;
}

// The date-format codes whose numbers splitTimeValue reads; for any other
// code it leaves the date untouched, which is no split.
bool isSplittableCode(int code)
{
    return (code >= 2 && code <= 11) || (code >= 30 && code <= 35) || code == 50
        || code == 51 || code == 55;
}

// splitTimeValue reports no failure of its own: a value that does not fit
// the code shows in parts outside the calendar (month 13, day 0).
bool splitSample(double value, int code, const RDateTime *reference, double parts[6])
{
    if (!std::isfinite(value))
        return false;
    // Date parts start out missing so that a code that does not supply one leaves it recognisable;
    // time parts start at zero.
    int year = HUX::MissingInt, month = HUX::MissingInt, day = HUX::MissingInt;
    int hour = 0, minute = 0;
    double second = 0.0;
    if (RDateTime::splitTimeValue(value, code, reference, year, month, day, hour, minute,
                                  second) != 1)
        return false;
    // Must come before daysInMonth below, which would otherwise be asked about an absurd year.
    if (year != HUX::MissingInt && std::abs(year) > LargestDatePart)
        return false;
    if (month != HUX::MissingInt && (month < 1 || month > 12))
        return false;
    if (day != HUX::MissingInt) {
        // The length of the month is known only with both year and month; otherwise any day up to
        // 31 passes.
        const int longest = year != HUX::MissingInt && month != HUX::MissingInt
                              ? daysInMonth(year, month)
                              : 31;
        if (day < 1 || day > longest)
            return false;
    }
    // Written only after all tests have passed, in the order in which derivedTimeValue takes its
    // arguments.
    parts[0] = partOrMissing(year);
    parts[1] = partOrMissing(month);
    parts[2] = partOrMissing(day);
    parts[3] = hour;
    parts[4] = minute;
    parts[5] = second;
    return true;
}

int computeTimeVariable(RDrvdComputeFrame &frame)
{
    const RDrvdVariable *var = frame.variable;
    const int code = var->intParam(0);
    // Both conditions hold for the whole station, so they are settled once, before the loop.
    if (!frame.hasInput(0) || !isSplittableCode(code))
        return 0;
    // This reference date serves the splitting of raw values; the reference day of TIMEVAR is a
    // separate one in the integer parameters.
    const RDateTime *reference = var->referenceDate();
    const QVector<int> params = var->intParams();
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double v = frame.input(0, i);
        double parts[6];
        if (HUX::isMissing(v) || !splitSample(v, code, reference, parts))
            continue;
        // A sample that splits is counted even if the format lacks a part the kind needs, in which
        // case the value is missing.
        frame.setComputed(i, derivedTimeValue(parts[0], parts[1], parts[2], parts[3], parts[4],
                                              parts[5], var->kind(), params));
        ++count;
    }
    return count;
}

int computeLongitude(RDrvdComputeFrame &frame)
{
    double v = frame.station->roleValue(PStation::LongitudeRole);
    // With a map attached, the longitude is adjusted using the map's limits; without one it is
    // stored as the station has it.
    if (const auto *map = static_cast<const RDrvdMapRange *>(frame.variable->auxPointer())) {
        double lonMin = 0.0, lonMax = 360.0;
        map->longitudeRange(&lonMin, &lonMax);
        adjustLongitudes(lonMin, lonMax, &v, 1, 2);
    }
    fillAll(frame, v);
    return frame.sampleCount;
}

int computeLatitude(RDrvdComputeFrame &frame)
{
    const double v = frame.station->roleValue(PStation::LatitudeRole);
    fillAll(frame, HUX::isMissing(v) ? 0.0 : v);
    return frame.sampleCount;
}

// The number a text stands for, when the whole text (blanks aside) reads as one.
double numberOfText(const QString &text)
{
    bool ok = false;
    // The C locale makes the reading independent of the user's settings, with a point as decimal
    // sign. The finite test below turns away texts such as "inf" and "nan", which Qt reads as
    // numbers.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : HUX::MissingValue;
}

int computeStationNumber(RDrvdComputeFrame &frame)
{
    double v = frame.station->roleValue(PStation::StationRole);
    // The text is tried only when there is no numeric station number: " 42 " gives 42, while "42b"
    // stays missing.
    if (HUX::isMissing(v))
        v = numberOfText(frame.station->roleValueText(PStation::StationRole));
    fillAll(frame, v);
    return frame.sampleCount;
}

int computeCruiseNumber(RDrvdComputeFrame &frame)
{
    auto *collection = static_cast<HUXCollection *>(frame.variable->auxPointer());
    const RDrvdCollectionServices *services = RDrvdCollectionServices::instance();
    double v = HUX::MissingValue;
    // Without a collection or without the services the cruise number stays missing.
    if (collection && services)
        v = services->cruiseNumber(collection, frame.station);
    fillAll(frame, v);
    return frame.sampleCount;
}

int computeMetaVariableValue(RDrvdComputeFrame &frame)
{
    const HUXCollection *collection = frame.variable->collection();
    const int index = frame.variable->intParam(0);
    // The index is checked against the collection first, so one outside the range leads to a
    // missing value and not to an invalid access.
    HUXVariable *meta = collection && index >= 0 && index < collection->metaVariableCount()
                            ? collection->metaVariable(index)
                            : nullptr;
    double v = HUX::MissingValue;
    if (meta)
        v = meta->isNumeric() ? frame.station->metaValue(meta)
                              : numberOfText(frame.station->metaValueText(meta));
    fillAll(frame, v);
    return frame.sampleCount;
}

int computeSectionCoordinate(RDrvdComputeFrame &frame)
{
    // The coordinate belongs to the station's place along the section, so all its samples share
    // it.
    const auto *section = static_cast<const RDrvdSection *>(frame.variable->auxPointer());
    fillAll(frame, section ? section->stationCoordinate(frame.station->stationIndex())
                           : HUX::MissingValue);
    return frame.sampleCount;
}

// Replaces a text by its number in the variable's string table. Parameter 1 chooses where the text
// comes from: a data variable, with its own text for each sample, or a metadata variable, with one
// text per station.
int computeStringId(RDrvdComputeFrame &frame)
{
    const RDrvdVariable *var = frame.variable;
    HUXCollection *collection = var->collection();
    const QMap<QString, int> *table = var->stringTable();
    const int index = var->intParam(0);
    const bool data = var->intParam(1) != 0;
    if (!collection || !table || index < 0)
        return 0;
    HUXVariable *text = nullptr;
    if (data)
        text = collection->variable(index);
    else if (index < collection->metaVariableCount())
        text = collection->metaVariable(index);
    if (!text)
        return 0;
    // The match is exact, including upper and lower case. A text absent from the table becomes
    // missing and is not added.
    const auto numberOf = [table](const QString &s) {
        const auto it = table->constFind(s);
        return it == table->constEnd() ? HUX::MissingValue : double(it.value());
    };
    // A metadata text is looked up once and reused for all samples; the 0.0 is a filler that the
    // data branch never reads.
    const double stationValue = data ? 0.0 : numberOf(frame.station->metaValueText(text));
    const quint8 flag = static_cast<quint8>(var->defaultQualityFlag());
    for (int i = 0; i < frame.sampleCount; ++i) {
        frame.values[i] = data ? numberOf(frame.station->valueText(text, i, nullptr, frame.filtered))
                               : stationValue;
        // All samples get the default flag, including those whose text has no number.
        frame.flags[i] = flag;
    }
    return frame.sampleCount;
}

// Sets only the kind and its function; the auxiliary object callbacks keep the defaults of the
// entry.
void add(int kind, int (*compute)(RDrvdComputeFrame &))
{
    DrvdKindEntry entry;
    entry.kind = kind;
    entry.compute = compute;
    registerDrvdKind(entry);
}

} // namespace

void registerTimePositionKinds()
{
    // These kinds pair up with those of the next loop: both members of a pair share a case in
    // derivedTimeValue and differ only in where the date comes from. A new date kind needs a case
    // there as well as an entry here.
    for (int kind : {TIME, DAYOFYEAR, DAYOFMONTH, MONTHOFYEAR, YEAR, DAYTIME, DAYOFWEEK})
        add(kind, computeStationDate);
    for (int kind : {TIMEVAR, DAYOFYEARVAR, DAYOFMONTHVAR, MONTHOFYEARVAR, YEARVAR, DAYTIMEVAR,
                     DAYOFWEEKVAR})
        add(kind, computeTimeVariable);
    add(LONGITUDE, computeLongitude);
    add(LATITUDE, computeLatitude);
    add(STATIONNO, computeStationNumber);
    add(CRUISENO, computeCruiseNumber);
    add(METAVARVALUE, computeMetaVariableValue);
    add(SECTION_COORDINATE, computeSectionCoordinate);
    add(STRINGID, computeStringId);
}
