/*
 * Holds the criteria that select stations and moves them between setters, getters and an XML
 * element. Setters store values in a form ready for comparison, with -Unset and Unset standing for
 * open bounds, and several of them report whether anything changed. The activity flags are derived
 * from those values by updateActivityFlags(), which has to run after a change before
 * matchesCruise() or fitToProjector() relies on them. writeXml() works from the stored values
 * instead of the flags, and readXml() feeds the elements it finds back through the setters. The
 * filter owns its meta-variable entries and its compiled expression, while the collection and
 * projector are only pointed to.
 */
#include "rstationfilter.h"

#include "calendar.h"
#include "geodesy.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rmacro.h"
#include "rprojectorinterface.h"
#include "rstationfiltermap.h"
#include "xmlhelpers.h"

#include <QLocale>
#include <QRegExp>
#include <QTextStream>

#include <cmath>

// Joins cruise patterns, and the patterns of one wildcard entry, into a single XML attribute. The
// reader splits at the same sequence, so an entry must not contain it.
const char *const RStationFilter::ListSeparator = " || ";

namespace {

// The two default labels also act as markers: as long as both are in place, updateActivityFlags()
// sees no label range.
const QString DefaultFirstLabel = QStringLiteral("0");
const QString DefaultLastLabel = QStringLiteral("99999999");
// A second spelling of "no upper label". It does not activate the label range, but writeXml()
// still writes it because it differs from DefaultLastLabel.
const QString OpenLastLabel = QStringLiteral("zzzzzzzzzzzzzzzzzzzz");
const QString AnyText = QStringLiteral("*");

// Seconds carried by a stored period end so that its whole last minute
// belongs to the period; the getters take them off again.
constexpr double EndSeconds = 59.9999;
// The same seconds in days, the unit of a stored period end. This is just under one minute (1/1440
// day).
constexpr double EndFraction = EndSeconds / 86400.0;
// A time of day as the fraction of a day in the arithmetic of the
// stations' own times (tenths of minutes over 14400), so that a station at
// the very minute of a window's start or end compares equal to it.
double minuteFraction(int hour, int minute)
{
    // The sum is formed in integers and divided once, so equal times give bit-identical fractions.
    // 06:30 gives 3900 / 14400 = 0.270833.
    return (hour * 600 + minute * 10) / 14400.0;
}

// The markers are compared exactly, so an open bound has to be assigned as -Unset or Unset and
// must never be the result of arithmetic.
bool isSetStart(double v) { return v != -RStationFilter::Unset; }
bool isSetEnd(double v) { return v != RStationFilter::Unset; }

// Converts toward zero and saturates, because casting a double outside the int range is undefined
// behaviour. 12.9 gives 12 and 1e12 gives 2147483647.
int truncated(double v)
{
    // The negated test also catches NaN, which fails every ordered comparison and would otherwise
    // reach the cast.
    if (!(v > -2147483647.0))
        return -2147483647;
    if (v > 2147483647.0)
        return 2147483647;
    return static_cast<int>(v);
}

// Values above the limit take it; values not above the lower limit take
// the lower limit.
double clamped(double v, double lower, double upper)
{
    if (v > upper)
        return upper;
    // Negated so that NaN ends up at the lower limit: clamped(NaN, 1, 12) is 1.
    if (!(v > lower))
        return lower;
    return v;
}

// A stored day number, less the seconds its end carries, as whole minutes.
qint64 wholeMinutes(double dayNumber, double carried)
{
    // Rounding absorbs both the floating-point error of a day number and the 0.0001 s by which
    // EndSeconds falls short of a minute. Truncating could show a time one minute early.
    return std::llround((dayNumber - carried) * 1440.0);
}

// Splits a minute count into a day and a time of day that is never negative, also for counts
// before day 0.
void splitMinutes(qint64 minutes, qint64 *day, int *hour, int *minute)
{
    qint64 d = minutes / 1440;
    qint64 m = minutes % 1440;
    // Integer division truncates toward zero, so a negative count leaves a negative remainder. -1
    // splits into day 0 and minute -1, which becomes day -1 at minute 1439, or 23:59.
    if (m < 0) {
        m += 1440;
        --d;
    }
    *day = d;
    *hour = static_cast<int>(m / 60);
    *minute = static_cast<int>(m % 60);
}

// Turns a stored day number back into calendar fields at minute precision. Pass EndFraction as
// carried for a period end and 0 for a start. The results are doubles to match the getters'
// parameters.
void calendarOf(double dayNumber, double carried, double &year, double &month, double &day,
                double &hour, double &minute)
{
    qint64 d = 0;
    int h = 0, mi = 0;
    splitMinutes(wholeMinutes(dayNumber, carried), &d, &h, &mi);
    int y = 0, mo = 0, da = 0;
    dateFromAbsoluteDay(static_cast<int>(d), y, mo, da);
    year = y;
    month = mo;
    day = da;
    hour = h;
    minute = mi;
}

// Does the same for a fraction of a day and drops the day part. 0.270833 * 1440 rounds to 390
// minutes, which is 6 and 30.
void timeOf(double fraction, double carried, double &hour, double &minute)
{
    qint64 d = 0;
    int h = 0, mi = 0;
    splitMinutes(wholeMinutes(fraction, carried), &d, &h, &mi);
    hour = h;
    minute = mi;
}

// Base 10 is fixed, so "010" is ten and "0x10" is refused. On failure *value is overwritten with
// 0, so callers have to look at the result.
bool toDecimalInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

QString numberText(double v)
{
    // The shortest text that reads back as the same double.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Leaves out an attribute that has its default value. The defaults passed by writeXml() must stay
// equal to the ones readXmlTimes() fills in, or an omitted attribute would come back as something
// else.
template <typename T>
void setIfNot(QDomElement &e, const char *name, T value, T defaultValue)
{
    if (value != defaultValue)
        e.setAttribute(QLatin1String(name), numberText(value));
}

// The required-variables program compiled as a macro without name, label,
// units or input names; null when it does not compile.
std::unique_ptr<RMacro> compileRequiredProgram(const QString &program)
{
    // Starts out as an error, so a compile that never sets the status counts as failed.
    int status = HUX::MacroErr;
    QString error;
    auto macro = std::make_unique<RMacro>(QString(), QString(), QString(), program, 2, QStringList(),
                                          &status, &error);
    if (status != HUX::NoErr || !macro->isCompiled())
        return nullptr;
    return macro;
}

} // namespace

RStationFilter::RStationFilter(RCollection *collection, RProjectorInterface *projector)
    : m_collection(collection), m_projector(projector), m_cruises{AnyText}, m_stationType(AnyText),
      m_firstStationLabel(DefaultFirstLabel), m_lastStationLabel(DefaultLastLabel)
{
    // Gives the remaining criteria their open values. Most activity flags are not computed here;
    // that is left to updateActivityFlags().
    reset();
}

RStationFilter::RStationFilter(const RStationFilter &other)
{
    copyFrom(other);
}

RStationFilter &RStationFilter::operator=(const RStationFilter &other)
{
    // Without this test, self-assignment would delete the list entries in clearLists() before
    // copyFrom() could read them.
    if (this != &other) {
        clearLists();
        copyFrom(other);
    }
    return *this;
}

RStationFilter::~RStationFilter()
{
    clearLists();
}

// The lists own their entries. qDeleteAll() frees the objects but leaves the pointers in the list,
// so the clear() that follows is needed to avoid a second delete later.
void RStationFilter::clearLists()
{
    qDeleteAll(m_metaRanges);
    m_metaRanges.clear();
    qDeleteAll(m_metaWildcards);
    m_metaWildcards.clear();
}

// Copies every criterion along with the flags derived from them. It appends to the entry lists and
// deletes nothing, so both lists must be empty on entry: a new object meets this, and operator=()
// calls clearLists() first. Collection and projector are shared with the source.
void RStationFilter::copyFrom(const RStationFilter &o)
{
    m_collection = o.m_collection;
    m_projector = o.m_projector;
    m_firstStationIndex = o.m_firstStationIndex;
    m_lastStationIndex = o.m_lastStationIndex;
    m_cruises = o.m_cruises;
    m_stationType = o.m_stationType;
    m_firstStationLabel = o.m_firstStationLabel;
    m_lastStationLabel = o.m_lastStationLabel;
    m_firstLabelLength = o.m_firstLabelLength;
    m_lastLabelLength = o.m_lastLabelLength;
    m_firstLabelNumber = o.m_firstLabelNumber;
    m_lastLabelNumber = o.m_lastLabelNumber;
    m_periodStart = o.m_periodStart;
    m_periodEnd = o.m_periodEnd;
    m_seasonStart = o.m_seasonStart;
    m_seasonEnd = o.m_seasonEnd;
    m_seasonWrap = o.m_seasonWrap;
    m_dayTimeStart = o.m_dayTimeStart;
    m_dayTimeEnd = o.m_dayTimeEnd;
    m_dayTimeWrap = o.m_dayTimeWrap;
    m_lonMin = o.m_lonMin;
    m_lonMax = o.m_lonMax;
    m_latMin = o.m_latMin;
    m_latMax = o.m_latMax;
    m_polygon = o.m_polygon;
    // Each entry is duplicated, since both filters delete their own entries on destruction.
    for (const RMetaVarRange *r : o.m_metaRanges)
        m_metaRanges << new RMetaVarRange(*r);
    for (const RMetaVarWildcards *w : o.m_metaWildcards)
        m_metaWildcards << new RMetaVarWildcards(*w);
    m_orLogic = o.m_orLogic;
    m_requiredVars = o.m_requiredVars;
    // A copy compiles its own expression from the same program text: the
    // compiled macro keeps the inputs of its last evaluation.
    m_requiredProgram = o.m_requiredProgram;
    m_requiredExpressionText = o.m_requiredExpressionText;
    m_requiredExpression.reset();
    if (o.m_requiredExpression)
        m_requiredExpression = compileRequiredProgram(m_requiredProgram);
    m_inverting = o.m_inverting;
    m_listedStations = o.m_listedStations;
    m_allCruises = o.m_allCruises;
    m_labelRange = o.m_labelRange;
    m_numericLabels = o.m_numericLabels;
    m_type = o.m_type;
    m_period = o.m_period;
    m_season = o.m_season;
    m_dayTime = o.m_dayTime;
    m_domainActive = o.m_domainActive;
    m_polygonActive = o.m_polygonActive;
    m_required = o.m_required;
    m_metaRangesActive = o.m_metaRangesActive;
    m_metaWildcardsActive = o.m_metaWildcardsActive;
    m_timeCriteria = o.m_timeCriteria;
    m_headerCriteria = o.m_headerCriteria;
    m_domain = o.m_domain;
}

// --- State ------------------------------------------------------------------

bool RStationFilter::reset()
{
    // Collects whether anything was different from the default. The |= form matters: it always
    // runs the setter on its right, whereas || would skip the remaining resets once one change had
    // been found.
    bool changed = m_inverting;
    changed |= setNames({AnyText}, AnyText, DefaultFirstLabel, DefaultLastLabel, 0, DefaultLastIndex);
    // These arguments are the ones that setPeriod(), setSeason() and setDayTimeRange() recognise
    // as unrestricted, so each of them stores -Unset and Unset instead of real times.
    changed |= setPeriod(-99999, 1, 1, 0, 0, 99999, 12, 31, 23, 59);
    changed |= setSeason(1, 1, 12, 31);
    changed |= setDayTimeRange(0, 0, 23, 59);
    if (m_lonMin != -Unset || m_lonMax != Unset || m_latMin != -Unset || m_latMax != Unset)
        changed = true;
    m_lonMin = -Unset;
    m_lonMax = Unset;
    m_latMin = -Unset;
    m_latMax = Unset;
    m_domainActive = false;
    changed |= m_polygonActive;
    m_polygon.clear();
    m_polygonActive = false;
    changed |= !m_requiredVars.isEmpty() || !m_requiredExpressionText.isEmpty();
    m_requiredVars.clear();
    m_requiredExpressionText.clear();
    m_requiredProgram.clear();
    m_requiredExpression.reset();
    m_orLogic = false;
    changed |= !m_metaRanges.isEmpty() || !m_metaWildcards.isEmpty();
    clearLists();
    m_inverting = false;
    changed |= !m_listedStations.isEmpty();
    m_listedStations.clear();
    return changed;
}

// Keeps the list free of duplicates and in the order of adding. A negative index or one already
// listed returns false and changes nothing.
bool RStationFilter::addListedStation(int index)
{
    if (index < 0 || m_listedStations.contains(index))
        return false;
    m_listedStations.append(index);
    return true;
}

// Recomputes every derived flag and both label numbers from the stored criteria. Setters do not
// call it, so flags are out of date between a change and the next call. The result leaves out the
// rectangular domain, the index range and inverting, which isDefault() tests as well.
bool RStationFilter::updateActivityFlags()
{
    m_allCruises = m_cruises == QStringList{AnyText};
    // Either spelling of an open last label counts as no upper limit, so "0" to
    // "zzzzzzzzzzzzzzzzzzzz" is not a range, while "0" to "500" is.
    m_labelRange = m_firstStationLabel != DefaultFirstLabel
                   || (m_lastStationLabel != DefaultLastLabel && m_lastStationLabel != OpenLastLabel);
    m_firstLabelLength = m_firstStationLabel.size();
    m_lastLabelLength = m_lastStationLabel.size();
    int first = 0, last = 0;
    // Numbers are used for both labels or for neither. "12" and "40" give 12 and 40; "12" and
    // "40A" leave both numbers at -1. The default last label fits an int, so "12" with an open end
    // is still numeric.
    m_numericLabels = toDecimalInt(m_firstStationLabel, &first) && toDecimalInt(m_lastStationLabel, &last);
    m_firstLabelNumber = m_numericLabels ? first : -1;
    m_lastLabelNumber = m_numericLabels ? last : -1;
    m_type = m_stationType != AnyText;
    m_period = isSetStart(m_periodStart) || isSetEnd(m_periodEnd);
    m_season = isSetStart(m_seasonStart) || isSetEnd(m_seasonEnd);
    m_dayTime = isSetStart(m_dayTimeStart) || isSetEnd(m_dayTimeEnd);
    m_polygonActive = m_polygon.size() > 2;
    // A polygon takes precedence over the rectangle. The bounds stay stored meanwhile, and they
    // count again once the polygon is gone and the flags are refreshed. This is why
    // m_polygonActive has to be computed first.
    m_domainActive = !m_polygonActive
                     && (isSetStart(m_lonMin) || isSetEnd(m_lonMax) || isSetStart(m_latMin)
                         || isSetEnd(m_latMax));
    m_required = !m_requiredVars.isEmpty() || !m_requiredExpressionText.isEmpty();
    m_metaRangesActive = !m_metaRanges.isEmpty();
    m_metaWildcardsActive = !m_metaWildcards.isEmpty();
    m_timeCriteria = m_period || m_season || m_dayTime;
    m_headerCriteria = m_type || m_labelRange || m_metaRangesActive || m_metaWildcardsActive;
    return !m_allCruises || m_labelRange || m_type || m_period || m_season || m_dayTime
           || m_polygonActive || m_required || m_metaRangesActive || m_metaWildcardsActive;
}

// Not const, because it refreshes the flags first and so gives a current answer after any setter.
bool RStationFilter::isDefault()
{
    updateActivityFlags();
    return m_allCruises && !m_labelRange && !m_type && m_firstStationIndex == 0
           && m_lastStationIndex == DefaultLastIndex && !m_inverting && !m_period && !m_season
           && !m_dayTime && !m_domainActive && !m_polygonActive && !m_required
           && !m_metaRangesActive && !m_metaWildcardsActive;
}

bool RStationFilter::setInverting(bool inverting)
{
    const bool changed = inverting != m_inverting;
    m_inverting = inverting;
    return changed;
}

// --- Names, period, season, time of day -------------------------------------

bool RStationFilter::setNames(const QStringList &cruises, const QString &stationType,
                              const QString &firstLabel, const QString &lastLabel, int firstIndex,
                              int lastIndex)
{
    // Compared before the assignments below, since afterwards the old values are gone. A cruise
    // list of just "*" stands for all cruises.
    const bool changed = cruises != m_cruises || stationType != m_stationType
                         || firstLabel != m_firstStationLabel || lastLabel != m_lastStationLabel
                         || firstIndex != m_firstStationIndex || lastIndex != m_lastStationIndex;
    m_cruises = cruises;
    m_stationType = stationType;
    m_firstStationLabel = firstLabel;
    m_lastStationLabel = lastLabel;
    m_firstStationIndex = firstIndex;
    m_lastStationIndex = lastIndex;
    return changed;
}

void RStationFilter::getNames(QStringList &cruises, QString &stationType, QString &firstLabel,
                              QString &lastLabel, int &firstIndex, int &lastIndex) const
{
    cruises = m_cruises;
    stationType = m_stationType;
    firstLabel = m_firstStationLabel;
    lastLabel = m_lastStationLabel;
    firstIndex = m_firstStationIndex;
    lastIndex = m_lastStationIndex;
}

bool RStationFilter::setPeriod(double firstYear, double firstMonth, double firstDay, double firstHour,
                               double firstMinute, double lastYear, double lastMonth, double lastDay,
                               double lastHour, double lastMinute)
{
    double start = -Unset, end = Unset;
    // Only the two years decide whether the period is open; months, days and times are then
    // ignored. If just one year is the marker, both ends are stored as real day numbers, for
    // example from year -99999 to 2005.
    if (!(firstYear == -99999 && lastYear == 99999)) {
        // Values are limited before they are truncated, so 12.7 becomes month 12 and NaN becomes
        // 1. The day limit is 31 in every month, so 31 February reaches absoluteDay() unchanged.
        // The year is not limited beyond the int range.
        start = absoluteDay(truncated(firstYear), truncated(clamped(firstMonth, 1, 12)),
                            truncated(clamped(firstDay, 1, 31)))
                + dayFraction(truncated(clamped(firstHour, 0, 23)),
                              truncated(clamped(firstMinute, 0, 59)), 0.0);
        // The end carries EndSeconds: a last time of 06:30 is stored as 06:30:59.9999, so a
        // station at 06:30:40 still falls before it.
        end = absoluteDay(truncated(lastYear), truncated(clamped(lastMonth, 1, 12)),
                          truncated(clamped(lastDay, 1, 31)))
              + dayFraction(truncated(clamped(lastHour, 0, 23)), truncated(clamped(lastMinute, 0, 59)),
                            EndSeconds);
    }
    return setPeriodRange(start, end);
}

void RStationFilter::getPeriod(double &firstYear, double &firstMonth, double &firstDay,
                               double &firstHour, double &firstMinute, double &lastYear,
                               double &lastMonth, double &lastDay, double &lastHour,
                               double &lastMinute) const
{
    // Both ends are needed. A period with a single end, which setPeriodRange() can store, is
    // reported as fully open. The values given here are those setPeriod() turns back into an open
    // period.
    if (!isSetStart(m_periodStart) || !isSetEnd(m_periodEnd)) {
        firstYear = -99999;
        firstMonth = firstDay = 1;
        firstHour = firstMinute = 0;
        lastYear = 99999;
        lastMonth = 12;
        lastDay = 31;
        lastHour = 23;
        lastMinute = 59;
        return;
    }
    calendarOf(m_periodStart, 0.0, firstYear, firstMonth, firstDay, firstHour, firstMinute);
    // Takes off the seconds that setPeriod() added, so an end entered as 23:59 is returned as
    // 23:59.
    calendarOf(m_periodEnd, EndFraction, lastYear, lastMonth, lastDay, lastHour, lastMinute);
}

// Stores day numbers as given, without limits or added seconds. The end is expected to carry
// EndSeconds already, because getPeriod() subtracts them: an end at exactly 12:00:00 would be
// returned as 11:59.
bool RStationFilter::setPeriodRange(double start, double end)
{
    const bool changed = start != m_periodStart || end != m_periodEnd;
    m_periodStart = start;
    m_periodEnd = end;
    return changed;
}

bool RStationFilter::setSeason(double firstMonth, double firstDay, double lastMonth, double lastDay)
{
    const int m0 = truncated(clamped(firstMonth, 1, 12));
    const int d0 = truncated(clamped(firstDay, 1, 31));
    const int m1 = truncated(clamped(lastMonth, 1, 12));
    const int d1 = truncated(clamped(lastDay, 1, 31));
    double start = -Unset, end = Unset, wrap = 0.0;
    // 1 January to 31 December is no restriction and is stored as open bounds. Other seasons are
    // counted in the leap year 2000, so that 29 February has a day number of its own.
    if (!(m0 == 1 && d0 == 1 && m1 == 12 && d1 == 31)) {
        start = dayOfYear(2000, m0, d0);
        // The season ends with the start of its last day, as the day time
        // ends with the start of its last minute.
        end = dayOfYear(2000, m1, d1);
        // A season that runs over New Year has its end before its start. November to March
        // therefore gets a wrap of 366, the length of 2000, while May to August gets 0. A season
        // of one day has equal ends and does not wrap.
        wrap = end >= start ? 0.0 : daysInYear(2000);
    }
    const bool changed = start != m_seasonStart || end != m_seasonEnd;
    m_seasonStart = start;
    m_seasonEnd = end;
    m_seasonWrap = wrap;
    return changed;
}

void RStationFilter::getSeason(double &firstMonth, double &firstDay, double &lastMonth,
                               double &lastDay) const
{
    // As in getPeriod(), one open end is enough to report the whole year.
    if (!isSetStart(m_seasonStart) || !isSetEnd(m_seasonEnd)) {
        firstMonth = firstDay = 1;
        lastMonth = 12;
        lastDay = 31;
        return;
    }
    int m = 0, d = 0;
    // The year has to be the one setSeason() counted in, otherwise dates after February would
    // shift by a day. floor() is there because setSeasonRange() may store fractional days.
    monthDayFromDayOfYear(2000, static_cast<int>(std::floor(m_seasonStart)), m, d);
    firstMonth = m;
    firstDay = d;
    monthDayFromDayOfYear(2000, static_cast<int>(std::floor(m_seasonEnd)), m, d);
    lastMonth = m;
    lastDay = d;
}

// Takes day-of-year values directly and derives the wrap itself. Both ends must be set for a wrap,
// so an open bound never produces one.
bool RStationFilter::setSeasonRange(double start, double end)
{
    const bool changed = start != m_seasonStart || end != m_seasonEnd;
    m_seasonStart = start;
    m_seasonEnd = end;
    m_seasonWrap = isSetStart(start) && isSetEnd(end) && start > end ? daysInYear(2000) : 0.0;
    return changed;
}

bool RStationFilter::setDayTimeRange(double firstHour, double firstMinute, double lastHour,
                                     double lastMinute)
{
    const int h0 = truncated(clamped(firstHour, 0, 23));
    const int m0 = truncated(clamped(firstMinute, 0, 59));
    const int h1 = truncated(clamped(lastHour, 0, 23));
    const int m1 = truncated(clamped(lastMinute, 0, 59));
    double start = -Unset, end = Unset, wrap = 0.0;
    // 00:00 to 23:59 is the whole day and is stored as open bounds.
    if (!(h0 == 0 && m0 == 0 && h1 == 23 && m1 == 59)) {
        start = minuteFraction(h0, m0);
        end = minuteFraction(h1, m1);
        // Compared in whole minutes. 22:00 to 06:00 gives 360 < 1320, so the window passes
        // midnight and the wrap is one day; 06:00 to 22:00 gives 0.
        wrap = h1 * 60 + m1 < h0 * 60 + m0 ? 1.0 : 0.0;
    }
    // The wrap needs no comparison of its own, since it follows from start and end.
    const bool changed = start != m_dayTimeStart || end != m_dayTimeEnd;
    m_dayTimeStart = start;
    m_dayTimeEnd = end;
    m_dayTimeWrap = wrap;
    return changed;
}

void RStationFilter::getDayTimeRange(double &firstHour, double &firstMinute, double &lastHour,
                                     double &lastMinute) const
{
    if (!isSetStart(m_dayTimeStart) || !isSetEnd(m_dayTimeEnd)) {
        firstHour = firstMinute = 0;
        lastHour = 23;
        lastMinute = 59;
        return;
    }
    // Neither bound carries extra seconds here, unlike a period end, so nothing is taken off.
    timeOf(m_dayTimeStart, 0.0, firstHour, firstMinute);
    timeOf(m_dayTimeEnd, 0.0, lastHour, lastMinute);
}

// --- Domain and polygon -----------------------------------------------------

bool RStationFilter::projectorRange(double *x0, double *x1, double *y0, double *y1) const
{
    // The outputs are left untouched when there is no projector, which is why setDomain() can
    // preload them with the whole globe.
    if (!m_projector)
        return false;
    m_projector->getRange(x0, x1, y0, y1);
    return true;
}

// Stores a rectangle, or open bounds when it covers the whole range of the projector.
// m_domainActive is not set here; updateActivityFlags() derives it from the bounds.
bool RStationFilter::setDomain(double lonMin, double lonMax, double latMin, double latMax)
{
    double x0 = -180.0, x1 = 180.0, y0 = -90.0, y1 = 90.0;
    const bool haveRange = projectorRange(&x0, &x1, &y0, &y1);
    x0 += 0.0001;
    x1 -= 0.0001;
    y0 += 0.0001;
    y1 -= 0.0001;
    // A new rectangle replaces the polygon. Code that wants to keep both has to set the polygon
    // afterwards, as readXmlArea() does.
    m_polygon.clear();
    m_polygonActive = false;
    if (haveRange) {
        adjustLongitudes(x0, x1, &lonMin, 1, 2);
        adjustLongitudes(x0, x1, &lonMax, 1, 4);
    }
    // The range was already narrowed by 0.0001 on each side, so a rectangle reaching to within
    // 0.0002 of all four edges counts as the whole map. With a range of -180 to 180, a lonMin of
    // -179.9999 still passes. Without a projector this step is skipped and even a global rectangle
    // is stored as real bounds.
    if (haveRange && lonMin <= x0 + 0.0001 && lonMax >= x1 - 0.0001 && latMin <= y0 + 0.0001
        && latMax >= y1 - 0.0001) {
        lonMin = latMin = -Unset;
        lonMax = latMax = Unset;
    }
    const bool changed = lonMin != m_lonMin || lonMax != m_lonMax || latMin != m_latMin || latMax != m_latMax;
    m_lonMin = lonMin;
    m_lonMax = lonMax;
    m_latMin = latMin;
    m_latMax = latMax;
    return changed;
}

// Unlike the time getters, this hands out -Unset and Unset as they are when the domain is open, so
// callers have to expect them.
void RStationFilter::getDomain(double &lonMin, double &lonMax, double &latMin, double &latMax) const
{
    lonMin = m_lonMin;
    lonMax = m_lonMax;
    latMin = m_latMin;
    latMax = m_latMax;
}

// Opens all four bounds. The result is the flag from before the call, so it tells whether the
// rectangle was in effect, not whether bounds were stored behind a polygon.
bool RStationFilter::clearDomain()
{
    const bool was = m_domainActive;
    m_lonMin = m_latMin = -Unset;
    m_lonMax = m_latMax = Unset;
    m_domainActive = false;
    return was;
}

namespace {

// Builds a polygon whose last point repeats the first: four corners give five points, and input
// that is already closed is kept as it is. The count must be at least 1, because first() and
// last() need a point; setPolygon() ensures 3.
template <typename T>
QPolygonF closedPolygon(const T *x, const T *y, int count)
{
    QPolygonF p;
    p.reserve(count + 1);
    for (int i = 0; i < count; ++i)
        p << QPointF(x[i], y[i]);
    if (p.last() != p.first())
        p << p.first();
    return p;
}

} // namespace

// Stores a closed polygon and returns its number of points, or 0 if none was stored. The old
// polygon is cleared before any check, so rejected input leaves the filter without one.
// m_polygonActive follows at the next updateActivityFlags().
int RStationFilter::setPolygon(const double *x, const double *y, int count)
{
    m_polygon.clear();
    if (count < 3 || !x || !y)
        return 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The points are checked against the projector's range, so no polygon can be set without a
    // projector.
    if (!projectorRange(&x0, &x1, &y0, &y1))
        return 0;
    x0 += 0.0001;
    x1 -= 0.0001;
    y0 += 0.0001;
    y1 -= 0.0001;
    // One vertex strictly inside the narrowed range is enough. If all vertices lie on or beyond
    // the edges, the polygon is refused.
    bool inside = false;
    for (int i = 0; i < count && !inside; ++i)
        inside = x[i] > x0 && x[i] < x1 && y[i] > y0 && y[i] < y1;
    if (!inside)
        return 0;
    m_polygon = closedPolygon(x, y, count);
    return m_polygon.size();
}

// Widens the coordinates and passes them to the double overload. The input is checked first
// because count sizes the vectors and the arrays are read here; on bad input the polygon is
// cleared, just as in the other overload.
int RStationFilter::setPolygon(const float *x, const float *y, int count)
{
    if (count < 3 || !x || !y) {
        m_polygon.clear();
        return 0;
    }
    QVector<double> dx(count), dy(count);
    for (int i = 0; i < count; ++i) {
        dx[i] = x[i];
        dy[i] = y[i];
    }
    return setPolygon(dx.constData(), dy.constData(), count);
}

// Brings domain and polygon into line with the projector's current range and drops what no longer
// overlaps it. It works on m_domainActive and m_polygonActive, so updateActivityFlags() must have
// run since the last change.
void RStationFilter::fitToProjector()
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!projectorRange(&x0, &x1, &y0, &y1))
        return;
    // Only real bounds are adjusted. Shifting a marker would make it an ordinary number that
    // isSetStart() and isSetEnd() no longer recognise as open.
    if (isSetStart(m_lonMin))
        adjustLongitudes(x0, x1, &m_lonMin, 1, 2);
    if (isSetEnd(m_lonMax))
        adjustLongitudes(x0, x1, &m_lonMax, 1, 2);
    if (m_domainActive) {
        // True only if the rectangle lies entirely to one side of the range. Touching an edge
        // still counts as overlapping.
        const bool apart = m_lonMax < x0 || m_lonMin > x1 || m_latMax < y0 || m_latMin > y1;
        if (apart)
            clearDomain();
    }
    if (m_polygonActive) {
        // adjustLongitudes() works on a plain array, so the x values are copied out, adjusted
        // together in one call and written back.
        QVector<double> lons(m_polygon.size());
        for (int i = 0; i < m_polygon.size(); ++i)
            lons[i] = m_polygon[i].x();
        adjustLongitudes(x0, x1, lons.data(), lons.size(), 2);
        for (int i = 0; i < m_polygon.size(); ++i)
            m_polygon[i].setX(lons[i]);
        // The frame is in the same coordinates as the polygon, so an empty intersection means
        // nothing of the polygon would be on the map.
        const QPolygonF frame(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        if (m_polygon.intersected(frame).isEmpty()) {
            m_polygon.clear();
            m_polygonActive = false;
        }
    }
}

// --- Meta-variable ranges and wildcards -------------------------------------

int RStationFilter::findMetaVarRange(int metaIndex, const QList<RMetaVarRange *> &list)
{
    // There is at most one entry per variable, because setMetaVarRange() removes the old one
    // before adding. The first hit is therefore the only one; -1 means none.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->metaIndex == metaIndex)
            return i;
    }
    return -1;
}

bool RStationFilter::removeMetaVarRange(int metaIndex, QList<RMetaVarRange *> &list)
{
    const int i = findMetaVarRange(metaIndex, list);
    if (i < 0)
        return false;
    // takeAt() takes the pointer out of the list before it is deleted, so the list never holds a
    // dangling entry.
    delete list.takeAt(i);
    return true;
}

// Works on any list, which then owns the entry created here; the member overload passes the
// filter's own list. A missing collection, an unknown variable or a non-numeric one returns false
// and leaves an existing range in place.
bool RStationFilter::setMetaVarRange(QList<RMetaVarRange *> &list, RCollection *collection,
                                     int metaIndex, double minimum, double maximum)
{
    HUXVariable *var = collection ? collection->metaVariable(metaIndex) : nullptr;
    if (!var || !var->isNumeric())
        return false;
    // Removing first keeps the list to one entry per variable and tells the next step whether
    // there was anything to remove.
    const bool existed = removeMetaVarRange(metaIndex, list);
    // A range open at both ends restricts nothing and is kept as no entry at all, so setting it is
    // the way to remove one. A range open at one end is stored.
    if (minimum == -Unset && maximum == Unset)
        return existed;
    list << new RMetaVarRange{metaIndex, minimum, maximum};
    return true;
}

bool RStationFilter::setMetaVarRange(int metaIndex, double minimum, double maximum)
{
    return setMetaVarRange(m_metaRanges, m_collection, metaIndex, minimum, maximum);
}

// Clears the ranges only and leaves the wildcards, unlike clearLists().
bool RStationFilter::clearMetaVarRanges()
{
    const bool had = !m_metaRanges.isEmpty();
    qDeleteAll(m_metaRanges);
    m_metaRanges.clear();
    return had;
}

int RStationFilter::findMetaVarWildcards(int metaIndex, const QList<RMetaVarWildcards *> &list)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->metaIndex == metaIndex)
            return i;
    }
    return -1;
}

bool RStationFilter::removeMetaVarWildcards(int metaIndex, QList<RMetaVarWildcards *> &list)
{
    const int i = findMetaVarWildcards(metaIndex, list);
    if (i < 0)
        return false;
    delete list.takeAt(i);
    return true;
}

// Prepares an entry for matching. Plain patterns on an indexed-text variable become string pool
// ids, and the rest become wildcard expressions. The ids come from the collection passed in, so
// the entry has to be prepared again for another collection.
void RStationFilter::prepareWildcards(RMetaVarWildcards *entry, RCollection *collection)
{
    entry->poolIds.clear();
    entry->expressions.clear();
    HUXVariable *var = collection ? collection->metaVariable(entry->metaIndex) : nullptr;
    entry->indexedText = var && var->valueType() == HUXVariable::INDEXED_TEXT;
    const Qt::CaseSensitivity cs = entry->caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    bool anyExpression = false;
    for (const QString &pattern : entry->patterns) {
        // The three lists run in parallel, so each pattern adds one item to both results and
        // unused places get a filler. For "CTD" and "Bot*" on an indexed-text variable, poolIds
        // holds the id of "CTD" and -2, and expressions holds an empty QRegExp and the one for
        // "Bot*".
        if (entry->indexedText && !hasWildcardCharacters(pattern)) {
            // The collection cannot be null here, since indexedText is true only for a variable
            // obtained from it.
            entry->poolIds << collection->poolStringId(pattern);
            entry->expressions << QRegExp();
        } else {
            entry->poolIds << -2;
            entry->expressions << QRegExp(pattern, cs, QRegExp::Wildcard);
            anyExpression = true;
        }
    }
    // True when no pattern needs an expression, so comparing pool ids is enough for this entry.
    entry->allExact = !anyExpression;
}

// The counterpart of setMetaVarRange() for variables that are not numeric. An empty pattern list
// removes the entry and reports whether there was one.
bool RStationFilter::setMetaVarWildcards(QList<RMetaVarWildcards *> &list, RCollection *collection,
                                         int metaIndex, const QStringList &patterns,
                                         bool caseSensitive)
{
    HUXVariable *var = collection ? collection->metaVariable(metaIndex) : nullptr;
    if (!var || var->isNumeric())
        return false;
    const bool existed = removeMetaVarWildcards(metaIndex, list);
    if (patterns.isEmpty())
        return existed;
    auto *entry = new RMetaVarWildcards;
    entry->metaIndex = metaIndex;
    entry->patterns = patterns;
    entry->caseSensitive = caseSensitive ? 1 : 0;
    // Has to come after the assignments above, because it reads the index, the patterns and the
    // case setting from the entry.
    prepareWildcards(entry, collection);
    list << entry;
    return true;
}

bool RStationFilter::setMetaVarWildcards(int metaIndex, const QStringList &patterns, bool caseSensitive)
{
    return setMetaVarWildcards(m_metaWildcards, m_collection, metaIndex, patterns, caseSensitive);
}

bool RStationFilter::clearMetaVarWildcards()
{
    const bool had = !m_metaWildcards.isEmpty();
    qDeleteAll(m_metaWildcards);
    m_metaWildcards.clear();
    return had;
}

// --- Required variables -----------------------------------------------------

bool RStationFilter::setRequiredVars(const QList<int> &indexes, bool orLogic)
{
    // Indexes are stored unchecked, and an existing expression is left alone. As writeXml()
    // prefers the expression, clearRequiredVars() has to be called first when a plain list is to
    // replace one.
    const bool changed = indexes != m_requiredVars || orLogic != m_orLogic;
    m_requiredVars = indexes;
    m_orLogic = orLogic;
    return changed;
}

// Adds one variable only if the collection has it and it is not yet listed. Without a collection
// nothing can be added.
bool RStationFilter::addRequiredVar(int dataIndex)
{
    if (!m_collection || dataIndex < 0 || dataIndex >= m_collection->variableCount()
        || m_requiredVars.contains(dataIndex))
        return false;
    m_requiredVars << dataIndex;
    return true;
}

// Drops the list and the expression together, since the expression takes its inputs from the list.
// The result refers to the list alone.
bool RStationFilter::clearRequiredVars()
{
    const bool had = !m_requiredVars.isEmpty();
    m_requiredVars.clear();
    m_orLogic = false;
    m_requiredExpressionText.clear();
    m_requiredProgram.clear();
    m_requiredExpression.reset();
    return had;
}

// Turns text such as "3 .and. 7 .or. 3" into the program "#1 & #2 | #3" with the variable list 3,
// 7, 3, then compiles it. Tokens must be separated by single blanks.
bool RStationFilter::setRequiredVarExpression(const QString &text)
{
    // Empty text leaves the present requirement as it is; clearRequiredVars() is the way to remove
    // it.
    if (text.isEmpty())
        return false;
    QStringList parts = text.split(QLatin1Char(' '));
    m_requiredVars.clear();
    int k = 0;
    for (QString &part : parts) {
        if (part == QLatin1String(".or."))
            part = QStringLiteral("|");
        else if (part == QLatin1String(".and."))
            part = QStringLiteral("&");
        else {
            int index = 0;
            if (!toDecimalInt(part, &index))
                index = 0;
            m_requiredVars << index;
            // Inputs are numbered by position and not by variable index: "#k" belongs to entry k -
            // 1 of m_requiredVars. A variable that occurs twice therefore takes two places in the
            // list.
            part = QStringLiteral("#%1").arg(++k);
        }
    }
    // The text is stored only once the program has compiled, so after this call a non-empty text
    // goes with a usable expression.
    m_requiredExpressionText.clear();
    m_requiredProgram = parts.join(QLatin1Char(' '));
    m_requiredExpression = compileRequiredProgram(m_requiredProgram);
    if (!m_requiredExpression)
        return false;
    m_requiredExpressionText = text;
    return true;
}

// --- Cruises ----------------------------------------------------------------

bool RStationFilter::matchesCruise(const QString &cruiseLabel) const
{
    // Relies on updateActivityFlags() having run since the cruises last changed.
    if (m_allCruises)
        return true;
    // One matching pattern is enough. exactMatch() compares the whole label and case counts, so
    // "ANT*" accepts "ANT_7" but neither "ant_7" nor "XANT_7". An empty list accepts no cruise.
    for (const QString &pattern : m_cruises) {
        if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(cruiseLabel))
            return true;
    }
    return false;
}

// Decides in prepareWildcards() whether a pattern needs an expression. A bracket counts only with
// its partner: "A[1" is plain text, "A[12]" is a pattern.
bool RStationFilter::hasWildcardCharacters(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))
           || (text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']')))
           || text.contains(QLatin1Char('^')) || text.contains(QLatin1Char('!'))
           || text.contains(QLatin1Char('|'));
}

// --- XML element and text form ----------------------------------------------

QDomElement RStationFilter::writeXml(QDomDocument &document) const
{
    // Built from the stored values without using the activity flags, so it is correct even before
    // updateActivityFlags() has run. Criteria at their defaults are left out, and empty child
    // elements are not appended.
    QDomElement root = document.createElement(QStringLiteral("StationSelectionCriteria"));
    if (m_inverting)
        root.setAttribute(QStringLiteral("is_inverting"), QStringLiteral("T"));

    QDomElement names = document.createElement(QStringLiteral("Names"));
    const QString cruises = m_cruises.join(QLatin1String(ListSeparator));
    if (cruises != AnyText)
        names.setAttribute(QStringLiteral("cruise"), cruises);
    if (m_stationType != AnyText)
        names.setAttribute(QStringLiteral("station_type"), m_stationType);
    if (m_firstStationLabel != DefaultFirstLabel)
        names.setAttribute(QStringLiteral("first_station"), m_firstStationLabel);
    if (m_lastStationLabel != DefaultLastLabel)
        names.setAttribute(QStringLiteral("last_station"), m_lastStationLabel);
    if (names.attributes().count() > 0)
        root.appendChild(names);

    QDomElement range = document.createElement(QStringLiteral("Range"));
    if (m_firstStationIndex != 0)
        range.setAttribute(QStringLiteral("first_station_id"), QString::number(m_firstStationIndex));
    if (m_lastStationIndex != DefaultLastIndex)
        range.setAttribute(QStringLiteral("last_station_id"), QString::number(m_lastStationIndex));
    if (range.attributes().count() > 0)
        root.appendChild(range);

    // A period is written only if both ends are set. It goes through getPeriod(), so the element
    // holds calendar fields to the minute and not the stored day numbers.
    if (isSetStart(m_periodStart) && isSetEnd(m_periodEnd)) {
        double y0, mo0, d0, h0, mi0, y1, mo1, d1, h1, mi1;
        getPeriod(y0, mo0, d0, h0, mi0, y1, mo1, d1, h1, mi1);
        QDomElement e = document.createElement(QStringLiteral("Period"));
        setIfNot(e, "first_year", y0, -99999.0);
        setIfNot(e, "first_month", mo0, 1.0);
        setIfNot(e, "first_day", d0, 1.0);
        setIfNot(e, "first_hour", h0, 0.0);
        setIfNot(e, "first_minute", mi0, 0.0);
        setIfNot(e, "last_year", y1, 99999.0);
        setIfNot(e, "last_month", mo1, 12.0);
        setIfNot(e, "last_day", d1, 31.0);
        setIfNot(e, "last_hour", h1, 23.0);
        setIfNot(e, "last_minute", mi1, 59.0);
        if (e.attributes().count() > 0)
            root.appendChild(e);
    }
    if (isSetStart(m_seasonStart) && isSetEnd(m_seasonEnd)) {
        double mo0, d0, mo1, d1;
        getSeason(mo0, d0, mo1, d1);
        QDomElement e = document.createElement(QStringLiteral("Season"));
        setIfNot(e, "first_month", mo0, 1.0);
        setIfNot(e, "first_day", d0, 1.0);
        setIfNot(e, "last_month", mo1, 12.0);
        setIfNot(e, "last_day", d1, 31.0);
        if (e.attributes().count() > 0)
            root.appendChild(e);
    }
    if (isSetStart(m_dayTimeStart) && isSetEnd(m_dayTimeEnd)) {
        double h0, mi0, h1, mi1;
        getDayTimeRange(h0, mi0, h1, mi1);
        QDomElement e = document.createElement(QStringLiteral("DayTime"));
        setIfNot(e, "first_hour", h0, 0.0);
        setIfNot(e, "first_minute", mi0, 0.0);
        setIfNot(e, "last_hour", h1, 23.0);
        setIfNot(e, "last_minute", mi1, 59.0);
        if (e.attributes().count() > 0)
            root.appendChild(e);
    }
    // reset(), clearDomain() and setDomain() open all four bounds together, so testing one of them
    // is enough.
    if (isSetStart(m_lonMin)) {
        QDomElement e = document.createElement(QStringLiteral("Domain"));
        e.setAttribute(QStringLiteral("lon_min"), numberText(m_lonMin));
        e.setAttribute(QStringLiteral("lon_max"), numberText(m_lonMax));
        e.setAttribute(QStringLiteral("lat_min"), numberText(m_latMin));
        e.setAttribute(QStringLiteral("lat_max"), numberText(m_latMax));
        root.appendChild(e);
    }
    // Written in addition to the rectangle, which may still be stored behind the polygon. The x
    // and y lists have equal length and order, as readXmlArea() requires.
    if (m_polygon.size() > 2) {
        QStringList xs, ys;
        for (const QPointF &p : m_polygon) {
            xs << numberText(p.x());
            ys << numberText(p.y());
        }
        QDomElement e = document.createElement(QStringLiteral("Polygon"));
        appendTextElement(document, e, QStringLiteral("xValues"), xs.join(QLatin1Char(',')));
        appendTextElement(document, e, QStringLiteral("yValues"), ys.join(QLatin1Char(',')));
        root.appendChild(e);
    }
    for (const RMetaVarRange *r : m_metaRanges) {
        QDomElement e = document.createElement(QStringLiteral("MetaVarRange"));
        e.setAttribute(QStringLiteral("var_id"), QString::number(r->metaIndex));
        // A one-sided range writes its open bound as the marker's own number. numberText() loses
        // no digits, so the value can still be recognised as open after reading.
        e.setAttribute(QStringLiteral("min_value"), numberText(r->minimum));
        e.setAttribute(QStringLiteral("max_value"), numberText(r->maximum));
        root.appendChild(e);
    }
    for (const RMetaVarWildcards *w : m_metaWildcards) {
        QDomElement e = document.createElement(QStringLiteral("MetaVarWildCardExpression"));
        e.setAttribute(QStringLiteral("var_id"), QString::number(w->metaIndex));
        e.setAttribute(QStringLiteral("wildcard_expression"), w->patterns.join(QLatin1String(ListSeparator)));
        if (w->caseSensitive)
            e.setAttribute(QStringLiteral("case_sensitive"), QStringLiteral("T"));
        root.appendChild(e);
    }
    if (!m_requiredVars.isEmpty()) {
        // The expression takes precedence over the plain list. What is written is the original
        // text with the real variable indexes, since the compiled program only contains input
        // positions.
        if (!m_requiredExpressionText.isEmpty()) {
            QDomElement e = document.createElement(QStringLiteral("RequiredVarExpression"));
            e.setAttribute(QStringLiteral("expr"), m_requiredExpressionText);
            root.appendChild(e);
        } else {
            QStringList ids;
            for (int id : m_requiredVars)
                ids << QString::number(id);
            QDomElement e = document.createElement(QStringLiteral("RequiredVars"));
            e.setAttribute(QStringLiteral("var_ids"), ids.join(QLatin1Char(',')));
            if (m_orLogic)
                e.setAttribute(QStringLiteral("use_or_logic"), QStringLiteral("T"));
            root.appendChild(e);
        }
    }
    return root;
}

namespace {

QDomElement child(const QDomElement &e, const char *tag)
{
    return e.firstChildElement(QLatin1String(tag));
}

// A missing child gives an empty string, because text() of a null element is empty.
QString childText(const QDomElement &e, const char *tag)
{
    return e.firstChildElement(QLatin1String(tag)).text();
}

// Parts that are not finite numbers become 0 instead of being skipped, so the x and y lists keep
// their pairing: "1,abc,3" gives 1, 0, 3. Empty text still yields one value, 0.
QVector<double> numbersOf(const QString &text)
{
    QVector<double> values;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        values << (ok && std::isfinite(v) ? v : 0.0);
    }
    return values;
}

// False without a collection, so readXmlRequiredVars() then accepts no index from a RequiredVars
// element.
bool namesExistingVariable(RCollection *collection, int index)
{
    return collection && index >= 0 && index < collection->variableCount();
}

} // namespace

void RStationFilter::readXml(const QDomElement &element, RCollection *collection, RStationFilterMap *map)
{
    // A null element changes nothing. Otherwise the criteria are merged: those without an element
    // keep their present values, so call reset() first to get exactly what the element describes.
    // The flags are not refreshed here.
    if (element.isNull())
        return;
    RCollection *c = collection ? collection : m_collection;
    readXmlNames(element, c);
    readXmlTimes(element);
    readXmlArea(element, map);
    readXmlMetaCriteria(element);
    readXmlRequiredVars(element, c);
    // The exception to merging: a missing attribute turns inverting off, which matches writeXml()
    // writing it only when it is on.
    m_inverting = boolAttribute(element, QStringLiteral("is_inverting"), false);
    if (map)
        map->markForRedraw(0);
}

void RStationFilter::readXmlNames(const QDomElement &element, RCollection *c)
{
    // Starts from the present values, so that setNames(), which replaces all six at once, keeps
    // whatever the element does not mention.
    QStringList cruises = m_cruises;
    QString type = m_stationType, first = m_firstStationLabel, last = m_lastStationLabel;
    int firstIndex = m_firstStationIndex, lastIndex = m_lastStationIndex;
    const QDomElement names = child(element, "Names");
    if (!names.isNull()) {
        // Without the attribute the first present pattern is kept. value(0) gives an empty string
        // for an empty list, and SkipEmptyParts turns that back into an empty list.
        const QString text = stringAttribute(names, QStringLiteral("cruise"), m_cruises.value(0));
        cruises = text.split(QLatin1String(ListSeparator), Qt::SkipEmptyParts);
        type = stringAttribute(names, QStringLiteral("station_type"), type);
        first = stringAttribute(names, QStringLiteral("first_station"), first);
        last = stringAttribute(names, QStringLiteral("last_station"), last);
    }
    const QDomElement range = child(element, "Range");
    if (!range.isNull()) {
        firstIndex = intAttribute(range, QStringLiteral("first_station_id"), firstIndex);
        lastIndex = intAttribute(range, QStringLiteral("last_station_id"), lastIndex);
        // These attributes of Range are bounds on meta-variables and are stored as ordinary
        // ranges, with the variable found by its type. A missing bound is left open. As readXml()
        // reads the MetaVarRange elements later, one for the same variable replaces the range set
        // here.
        const struct
        {
            int varType;
            const char *min;
            const char *max;
        } legacy[] = {{HUXVariable::METABOTDEPTH, "first_bottom_var", "last_bottom_var"},
                      {HUXVariable::METAPRIMVARMAX, "first_max_var", "last_max_var"}};
        for (const auto &l : legacy) {
            const int index = c ? c->metaIndexOfType(l.varType) : -1;
            if (index >= 0 && (range.hasAttribute(QLatin1String(l.min)) || range.hasAttribute(QLatin1String(l.max))))
                setMetaVarRange(index, doubleAttribute(range, QLatin1String(l.min), -Unset),
                                doubleAttribute(range, QLatin1String(l.max), Unset));
        }
    }
    setNames(cruises, type, first, last, firstIndex, lastIndex);
}

void RStationFilter::readXmlTimes(const QDomElement &element)
{
    // Each missing attribute gets the open value of its field. A Period with only
    // first_year="1990" runs from 1 January 1990, 00:00, to the end of year 99999, and one without
    // attributes opens the period.
    QDomElement e = child(element, "Period");
    if (!e.isNull())
        setPeriod(doubleAttribute(e, QStringLiteral("first_year"), -99999),
                  doubleAttribute(e, QStringLiteral("first_month"), 1),
                  doubleAttribute(e, QStringLiteral("first_day"), 1),
                  doubleAttribute(e, QStringLiteral("first_hour"), 0),
                  doubleAttribute(e, QStringLiteral("first_minute"), 0),
                  doubleAttribute(e, QStringLiteral("last_year"), 99999),
                  doubleAttribute(e, QStringLiteral("last_month"), 12),
                  doubleAttribute(e, QStringLiteral("last_day"), 31),
                  doubleAttribute(e, QStringLiteral("last_hour"), 23),
                  doubleAttribute(e, QStringLiteral("last_minute"), 59));
    e = child(element, "Season");
    if (!e.isNull())
        setSeason(doubleAttribute(e, QStringLiteral("first_month"), 1),
                  doubleAttribute(e, QStringLiteral("first_day"), 1),
                  doubleAttribute(e, QStringLiteral("last_month"), 12),
                  doubleAttribute(e, QStringLiteral("last_day"), 31));
    e = child(element, "DayTime");
    if (!e.isNull())
        setDayTimeRange(doubleAttribute(e, QStringLiteral("first_hour"), 0),
                        doubleAttribute(e, QStringLiteral("first_minute"), 0),
                        doubleAttribute(e, QStringLiteral("last_hour"), 23),
                        doubleAttribute(e, QStringLiteral("last_minute"), 59));
}

void RStationFilter::readXmlArea(const QDomElement &element, RStationFilterMap *map)
{
    // The domain goes first: setting it clears the polygon, and criteria
    // that hold both (a rectangle kept while a polygon is drawn) must keep
    // both.
    QDomElement e = child(element, "Domain");
    if (!e.isNull())
        setDomain(doubleAttribute(e, QStringLiteral("lon_min"), 0),
                  doubleAttribute(e, QStringLiteral("lon_max"), 360),
                  doubleAttribute(e, QStringLiteral("lat_min"), -90),
                  doubleAttribute(e, QStringLiteral("lat_max"), 90));
    e = child(element, "Polygon");
    if (!e.isNull()) {
        const QVector<double> xs = numbersOf(childText(e, "xValues"));
        const QVector<double> ys = numbersOf(childText(e, "yValues"));
        // setPolygon() reads the same count from both arrays, so lists of unequal length are
        // ignored. One or two points are refused there.
        if (!xs.isEmpty() && xs.size() == ys.size())
            setPolygon(xs.constData(), ys.constData(), xs.size());
    }
    e = child(element, "PolygonPix");
    // Pixel positions can be converted only with a map and its projector. This comes after
    // Polygon, so pixel data replaces a polygon read just before.
    if (!e.isNull() && map && map->projector()) {
        const QStringList px = childText(e, "xValues").split(QLatin1Char(','));
        const QStringList py = childText(e, "yValues").split(QLatin1Char(','));
        double ox = 0, sx = 1, fx = 0, oy = 0, sy = 1, fy = 0;
        map->pixelGeometry(&ox, &sx, &fx, &oy, &sy, &fy);
        QVector<double> xs, ys;
        // A zero scale would divide by zero, so the loop does not run then. Surplus values in the
        // longer list are ignored.
        for (int i = 0; i < px.size() && i < py.size() && sx != 0 && sy != 0; ++i) {
            // Undoes the map's pixel scaling. With ox = 100, sx = 2 and fx = 10, pixel 300 becomes
            // (300 - 100) / 2 + 10 = 110.
            double x = (px.at(i).trimmed().toDouble() - ox) / sx + fx;
            double y = (py.at(i).trimmed().toDouble() - oy) / sy + fy;
            // A point that cannot be unprojected is left out of both lists, which keeps x and y
            // paired.
            if (map->projector()->unproject(x, y)) {
                xs << x;
                ys << y;
            }
        }
        // Called even with few or no points; below three, setPolygon() just clears the polygon.
        setPolygon(xs.constData(), ys.constData(), xs.size());
    }
}

void RStationFilter::readXmlMetaCriteria(const QDomElement &element)
{
    QDomElement e;
    // Goes through all siblings of this name. For a repeated var_id the last element wins, because
    // setMetaVarRange() replaces the earlier entry.
    for (e = child(element, "MetaVarRange"); !e.isNull(); e = e.nextSiblingElement(QStringLiteral("MetaVarRange")))
        setMetaVarRange(intAttribute(e, QStringLiteral("var_id"), 0),
                        doubleAttribute(e, QStringLiteral("min_value"), 0),
                        doubleAttribute(e, QStringLiteral("max_value"), 1));
    // The common case setting has to be known before the expressions are read, as it stands in for
    // a missing case_sensitive attribute. An expression's own attribute overrides it.
    bool caseDefault = false;
    e = child(element, "WildCardParameters");
    if (!e.isNull())
        caseDefault = boolAttribute(e, QStringLiteral("case_sensitive"), false);
    for (e = child(element, "MetaVarWildCardExpression"); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("MetaVarWildCardExpression")))
        setMetaVarWildcards(intAttribute(e, QStringLiteral("var_id"), 0),
                            stringAttribute(e, QStringLiteral("wildcard_expression"), QString())
                                .split(QLatin1String(ListSeparator)),
                            boolAttribute(e, QStringLiteral("case_sensitive"), caseDefault));
}

void RStationFilter::readXmlRequiredVars(const QDomElement &element, RCollection *c)
{
    QDomElement e;
    // Only the first of the three forms that is present gets read. If none is there, the present
    // requirement stays.
    if (!(e = child(element, "RequiredVars")).isNull()) {
        // Removes an earlier expression, which setRequiredVars() would leave in place.
        clearRequiredVars();
        QList<int> ids;
        const int single = intAttribute(e, QStringLiteral("var_id"), -1);
        // A single var_id is used if it names an existing variable. Otherwise the var_ids list is
        // read, leaving out parts that are not numbers or not variables of the collection.
        if (e.hasAttribute(QStringLiteral("var_id")) && single != -1 && namesExistingVariable(c, single)) {
            ids << single;
        } else {
            for (const QString &part : stringAttribute(e, QStringLiteral("var_ids"), QString()).split(QLatin1Char(','))) {
                int id = 0;
                if (toDecimalInt(part.trimmed(), &id) && namesExistingVariable(c, id))
                    ids << id;
            }
        }
        setRequiredVars(ids, boolAttribute(e, QStringLiteral("use_or_logic"), false));
    } else if (!(e = child(element, "RequiredIDs")).isNull()) {
        clearRequiredVars();
        QList<int> ids;
        // Here the ids are the element's text. They are not checked against the collection, and
        // the "or" logic is always off.
        for (const QString &part : e.text().split(QLatin1Char(','))) {
            int id = 0;
            if (toDecimalInt(part.trimmed(), &id))
                ids << id;
        }
        setRequiredVars(ids, false);
    } else if (!(e = child(element, "RequiredVarExpression")).isNull()) {
        // Needed because setRequiredVarExpression() ignores empty text and does not touch
        // m_orLogic. An element without expr therefore removes the requirement.
        clearRequiredVars();
        setRequiredVarExpression(stringAttribute(e, QStringLiteral("expr"), QString()));
    }
}

QString RStationFilter::toText() const
{
    QDomDocument document;
    QString text;
    QTextStream stream(&text);
    // Saves the element itself: writeXml() only creates it and does not append it to the document,
    // so saving the document would not include it.
    writeXml(document).save(stream, 0);
    stream.flush();
    // save() puts line breaks between elements even with an indent of 0; replacing them gives the
    // text form on one line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}
