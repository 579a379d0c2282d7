/*
 * Turns the two ends of a plot axis into tick positions and label texts. axisLabels empties the
 * caller's lists and tries the calendar layouts, then the logarithmic one; an unusable range is
 * labelled at its ends, and what remains gets evenly spaced numeric or geographic ticks. The
 * calendar layouts place their labels in a unit of their own, such as decimal years, days or
 * hours, and are then rescaled to axis values. The even layout takes its spacing from axisTicks,
 * its positions from tickValues and its texts from tickLabels. Nothing is kept between calls, as
 * results travel through reference parameters.
 */
#include "axisticks.h"

#include "calendar.h"
#include "geodesy.h"
#include "numericcast.h"
#include "rdatetime.h"
#include "scales.h"
#include "textutils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Sentinel for a spacing that is to be computed. It is compared exactly, so callers must pass this
// very value.
constexpr double Automatic = 1e10;
// Sentinel that suppresses a set of ticks in axisLabels. As the fraction given to expandRange it
// asks for rounding to a nice scale instead.
constexpr double NoSpacing = -1e10;

bool isFiniteValue(double v) { return std::isfinite(v); }

// A length that can be divided by: lengths that are not positive or not
// finite count as 1 cm.
double usableLength(double length)
{
    return (isFiniteValue(length) && length > 0.0) ? length : 1.0;
}

// Ends that cannot carry a tick scale: not finite, so far apart that their
// distance overflows, equal, or so close that no step between them is
// representable next to their size.
bool isDegenerateRange(double lo, double hi)
{
    if (!isFiniteValue(lo) || !isFiniteValue(hi) || !isFiniteValue(hi - lo))
        return true;
    // The tolerance is relative: ends near 1e6 must differ by more than 1e-6. Two zeros are caught
    // as well, since 0 <= 0 holds. The caller passes the ends in ascending order.
    return hi - lo <= 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

QString shortMonthName(int month)
{
    // The C locale keeps month names in English whatever the user's settings are.
    return QLocale::c().monthName(std::clamp(month, 1, 12), QLocale::ShortFormat);
}

// Padded to 4 digits; years of 1 and less are shown without a year.
QString yearSuffix(int year)
{
    if (year <= 1)
        return QString();
    return QStringLiteral(" %1").arg(year, 4, 10, QLatin1Char('0'));
}

QString monthLabel(int year, int month) { return shortMonthName(month) + yearSuffix(year); }

QString dateLabel(int year, int month, int day)
{
    return QStringLiteral("%1 %2").arg(day, 2, 10, QLatin1Char('0')).arg(shortMonthName(month))
           + yearSuffix(year);
}

struct CalendarDate {
    int year = 0;
    int month = 1;
    int day = 1;
};

// The date of a chronological day number (the day starting at 00:00).
CalendarDate dateOfDay(int64_t dayNumber)
{
    CalendarDate d;
    int hour = 0, minute = 0;
    double seconds = 0.0;
    julianDayToDateTime(static_cast<double>(dayNumber), true, d.year, d.month, d.day, hour, minute,
                        seconds);
    // The time of day is dropped; callers pass whole day numbers.
    return d;
}

// Division rounding towards minus infinity, for positive n. With x = -1 and n = 24 plain division
// gives 0, while this gives -1, so the remainder x - q * n stays within 0 to n - 1 before day 0
// too.
int64_t floorDiv(int64_t x, int64_t n)
{
    int64_t q = x / n;
    if (x % n != 0 && x < 0)
        --q;
    return q;
}

// One end of a calendar axis split into its fields, with its day number.
struct CalendarEnd {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0;
    double seconds = 0.0;
    double jd = 0.0;
    double decimalYear = 0.0;
};

// Maps an axis kind to the time code used by splitTimeValue. Kinds 3 and 4 share code 31 because
// splitCalendarEnd first multiplies values of kind 3 by 30, which makes them days as well.
int timeCodeOfKind(int kind)
{
    switch (kind) {
    case 2:
        return 30;
    case 3:
    case 4:
        return 31;
    case 5:
        return 32;
    case 6:
        return 33;
    case 7:
        return 34;
    case 8:
        return 35;
    default:
        return 55;
    }
}

// False when the value lies too far from the day count's origin for the
// calendar fields to hold it, or gives no valid date.
bool splitCalendarEnd(double v, int kind, const RDateTime &reference, CalendarEnd &end)
{
    const int code = timeCodeOfKind(kind);
    const double value = kind == 3 ? v * 30.0 : v;
    double days = 0.0;
    if (code == 30) {
        const double refYear = decimalYear(reference.year(), reference.month(), reference.day(),
                                           reference.hour(), reference.minute(),
                                           reference.seconds());
        // A rough distance that serves the range test below; the exact fields come from
        // splitTimeValue.
        days = (refYear + value) * 365.25;
    } else if (code == 55) {
        days = value;
    } else {
        // Units per day for codes 31 to 35, indexed by code - 31. A value of 48 with code 32 is 48
        // / 24 = 2 days after the reference day.
        const double perDay[] = {1.0, 24.0, 1440.0, 86400.0, 86400000.0};
        days = value / perDay[code - 31] + reference.dayNumber();
    }
    // This test has to come before the split, which stores its results in int fields.
    if (!isFiniteValue(days) || std::fabs(days) > AxisTicks::MaxCalendarDays)
        return false;
    // Julian day numbers turn into dates only from day 0 (4713 BC) on.
    if ((code == 55 || reference.isJulianEpoch()) && days < 0.0)
        return false;
    RDateTime::splitTimeValue(value, code, &reference, end.year, end.month, end.day, end.hour,
                              end.minute, end.seconds);
    // The day number is rebuilt from the split fields, so that jd and decimalYear describe the
    // same moment and can both serve as units for the rescaling.
    end.jd = julianDayNumber(end.year, end.month, end.day)
             + dayFraction(end.hour, end.minute, end.seconds);
    end.decimalYear = decimalYear(end.year, end.month, end.day, end.hour, end.minute, end.seconds);
    // decimalYear reports an invalid date as -1e10.
    return end.decimalYear != -1e10;
}

// Bundles references to the caller's lists, so whatever a layout appends lands there directly.
// Each row list and its text list are parallel and must be appended to together. In the calendar
// layouts the positions stay in the layout's unit until rescale is called.
struct LabelLists {
    QList<double> &minor;
    QList<double> &major;
    QList<double> &row1;
    QStringList &text1;
    QList<double> &row2;
    QStringList &text2;
    QList<double> &row3;
    QStringList &text3;

    void clear()
    {
        minor.clear();
        major.clear();
        row1.clear();
        text1.clear();
        row2.clear();
        text2.clear();
        row3.clear();
        text3.clear();
    }

    void addMinorOnce(double x)
    {
        // The exact comparison works because the positions checked here are still whole steps.
        // After rescale rounding could hide a duplicate.
        if (!minor.contains(x))
            minor.append(x);
    }

    // Positions from the path's unit u back to axis values: u(lo) is at lo,
    // u(hi) at hi.
    void rescale(double lo, double hi, double uLo, double uHi)
    {
        // For an axis in seconds covering two days, laid out in hours, the factor is 172800 / 48 =
        // 3600, so a tick 6 hours after uLo lands at lo + 21600. The caller ensures that uLo and
        // uHi differ.
        const double factor = (hi - lo) / (uHi - uLo);
        for (QList<double> *list : {&minor, &major, &row1, &row2, &row3})
            transformValuesLinear(*list, factor, lo, uLo);
    }
};

// Layout for spans above 150 days, with positions in decimal years. Up to 1250 days month names go
// to row 1 and years to row 3; beyond that only years are shown, in row 2.
void yearLabels(double length, int kind, bool postScript, const CalendarEnd &lo,
                const CalendarEnd &hi, double span, LabelLists &out)
{
    const double y1 = lo.decimalYear;
    const double y2 = hi.decimalYear;
    const int digits = std::max(6, digitsForRange(y1, y2));
    double first = 0.0, m = 0.0, major = 0.0;
    int firstIndex = 0, lastIndex = 0;
    axisTicks(y1, y2, length, kind, first, m, major, firstIndex, lastIndex);
    // Year labels less than a year apart would repeat or fall between years.
    major = std::max(major, 1.0);

    if (span > 1250.0) {
        double step = 0.0;
        // The minor step follows the computed spacing m: 4 gives steps of 2 years. From 100 on,
        // step stays 0 and no minor ticks are listed.
        if (m < 3.0)
            step = 1.0;
        else if (m < 5.0)
            step = 2.0;
        else if (m < 30.0)
            step = 5.0;
        else if (m < 100.0)
            step = 10.0;
        if (step > 0.0)
            tickValues(out.minor, y1, y2, step, 0.0);
        tickValues(out.major, y1, y2, major, 0.0);
        out.row2 = out.major;
        tickLabels(kind, digits, postScript, out.row2, out.text2);
        return;
    }

    double monthStep = 0.0;
    // Month names come monthly, quarterly or half-yearly, depending on how dense the minor ticks
    // would be.
    if (m < 0.3)
        monthStep = 1.0 / 12.0;
    else if (m < 0.9)
        monthStep = 0.25;
    else if (m < 1.9)
        monthStep = 0.5;
    if (monthStep > 0.0) {
        QList<double> middles;
        // The offset of 1/24 year is half a month, which centres a name within its month while the
        // minor ticks below stand at the month's start.
        tickValues(middles, y1, y2, monthStep, 1.0 / 24.0);
        const int n = static_cast<int>(middles.size());
        // Thins the names to roughly one per centimetre: 30 names on 10 cm give q = 30 / 10 + 1 =
        // 4, so 8 of them remain.
        const int q = std::max(1, saturatingTrunc(n / usableLength(length)) + 1);
        for (int i = 0; i < n; i += q) {
            int year = 0, month = 1, day = 1, hour = 0, minute = 0;
            double seconds = 0.0;
            decimalYearToDateTime(middles[i], year, month, day, hour, minute, seconds);
            out.row1.append(middles[i]);
            out.text1.append(shortMonthName(month));
        }
        tickValues(out.minor, y1, y2, monthStep, 0.0);
    }
    // Years of 1 and less are not shown, in line with yearSuffix, so such a range gets neither
    // year labels nor major ticks here.
    if (y1 > 1.0) {
        tickValues(out.row3, y1, y2, major, 0.0);
        tickLabels(kind, digits, postScript, out.row3, out.text3);
        out.major.append(out.row3);
        // A range within one year may contain no year boundary: 2020.2 to 2020.8 has none. Its
        // year is then written at the start of the axis, without a major tick.
        if (out.text3.isEmpty()) {
            out.row3.append(y1);
            out.text3.append(QString::number(lo.year));
        }
    }
}

bool differentMonths(const CalendarEnd &lo, const CalendarEnd &hi)
{
    return lo.year != hi.year || lo.month != hi.month;
}

bool differentDays(const CalendarEnd &lo, const CalendarEnd &hi)
{
    return differentMonths(lo, hi) || lo.day != hi.day;
}

// Layout for spans above 4 and up to 150 days, with positions in day numbers. Row 1 takes the days
// of the month and row 3 the month names.
void dayLabels(const CalendarEnd &lo, const CalendarEnd &hi, double span, LabelLists &out)
{
    const double jLo = lo.jd, jHi = hi.jd;
    int64_t dStart = static_cast<int64_t>(jLo);
    // A first day that is more than 0.3 gone is skipped: 100.4 starts at 101, but 100.2 starts at
    // 100. Day 100 then lies before the axis, which is why ticks are also tested with inside.
    if (jLo - std::trunc(jLo) > 0.3)
        ++dStart;
    const int64_t dEnd = static_cast<int64_t>(jHi);
    // tickValues clears the list it fills, so it has to run before addMinorOnce adds to the same
    // list.
    if (span < 91.0)
        tickValues(out.minor, jLo, jHi, 1.0, 0.0);

    CalendarDate last;
    for (int64_t d = dStart; d <= dEnd; ++d) {
        const double x = static_cast<double>(d);
        const CalendarDate date = dateOfDay(d);
        last = date;
        const bool inside = jLo <= x && x <= jHi;
        if (date.day == 1 && inside)
            out.major.append(x);
        // The month is named at its 15th. A range starting after the 15th names its month on the
        // first day, and a short one ending before the 15th of another month names that on the
        // last day: 20 March to 10 April gets "Mar" at the 20th and "Apr" at the 10th.
        if (date.day == 15 || (d == dStart && date.day > 15)
            || (d == dEnd && date.day < 15 && span < 31.0 && differentMonths(lo, hi))) {
            out.row3.append(x);
            out.text3.append(monthLabel(date.year, date.month));
        }
        // Below 20 days each day is numbered, below 50 days those divisible by 5, otherwise those
        // divisible by 10.
        if (span < 20.0 || (span < 50.0 && date.day % 5 == 0) || date.day % 10 == 0) {
            if (inside)
                out.addMinorOnce(x);
            // The number stands at noon, the middle of its day, so the last day is numbered only
            // if its noon is still on the axis. Noon of the first day cannot precede the start,
            // thanks to the 0.3 rule above.
            if (x + 0.5 <= jHi) {
                out.row1.append(x + 0.5);
                out.text1.append(QString::number(date.day));
            }
        }
    }
    // A range such as the 3rd to the 12th of one month meets none of the conditions above; its
    // month is then named at the last day.
    if (out.row3.isEmpty() && dEnd >= dStart) {
        out.row3.append(static_cast<double>(dEnd));
        out.text3.append(monthLabel(last.year, last.month));
    }
}

// Hours (stepsPerDay 24) and ten-minute steps (144): majors at midnight,
// dates under noon, the fine labels by the path's own rule.
void timeOfDayLabels(const CalendarEnd &lo, const CalendarEnd &hi, double span, int stepsPerDay,
                     LabelLists &out)
{
    const double uLo = lo.jd * stepsPerDay, uHi = hi.jd * stepsPerDay;
    const int64_t first = static_cast<int64_t>(uLo) + 1;
    const int64_t last = static_cast<int64_t>(uHi);
    // This clears the list, so it must precede the addMinorOnce calls in the loop.
    tickValues(out.minor, uLo, uHi, 1.0, 0.0);
    const int stepsPerHour = stepsPerDay / 24;
    for (int64_t x = first; x <= last; ++x) {
        // Splits the step number into day and time. With 144 steps per day, step 87 gives hour 87
        // / 6 = 14 and minute (87 % 6) * 10 = 30, hence 14:30. With 24 steps per day the minute is
        // always 0.
        const int64_t day = floorDiv(x, stepsPerDay);
        const int step = static_cast<int>(x - day * stepsPerDay);
        const int hour = step / stepsPerHour;
        const int minute = (step % stepsPerHour) * 10;
        const double pos = static_cast<double>(x);
        const CalendarDate date = dateOfDay(day);
        if (hour == 0)
            out.major.append(pos);
        if (hour == 12 || (x == first && hour > 12)
            || (x == last && hour < 12 && span < 1.0 && differentDays(lo, hi))) {
            out.row3.append(pos + 0.5);
            out.text3.append(dateLabel(date.year, date.month, date.day));
        }
        if (stepsPerDay == 24) {
            // Every hour is labelled below half a day, every fourth below 3 days, and otherwise
            // 0:00, 8:00 and 16:00.
            if (span < 0.5 || (span < 3.0 && hour % 4 == 0) || hour % 8 == 0) {
                out.addMinorOnce(pos);
                out.row1.append(pos);
                out.text1.append(QStringLiteral("%1:00").arg(hour));
            }
        } else {
            // No thinning is needed: this layout serves spans up to 0.1 day, which hold at most 15
            // steps.
            out.addMinorOnce(pos);
            out.row1.append(pos);
            out.text1.append(
                QStringLiteral("%1:%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0')));
        }
    }
}

// The calendar paths; false when the range is left to the plain-number path
// (a span of 0.005 days or less, or ends the calendar cannot hold).
bool calendarLabels(double lo, double hi, double length, int kind, const RDateTime &reference,
                    bool postScript, LabelLists &out)
{
    CalendarEnd eLo, eHi;
    // Both refusals come before anything is appended, so the caller can go on to another layout
    // with empty lists.
    if (!splitCalendarEnd(lo, kind, reference, eLo) || !splitCalendarEnd(hi, kind, reference, eHi))
        return false;
    const double span = eHi.jd - eLo.jd;
    // Written as a negation so that a span that is not a number is refused too.
    if (!(span > 0.005))
        return false;
    // span is in days throughout. Each rescale must be given the ends in the unit its layout used:
    // decimal years, days, hours or ten-minute steps.
    if (span > 150.0) {
        yearLabels(length, kind, postScript, eLo, eHi, span, out);
        out.rescale(lo, hi, eLo.decimalYear, eHi.decimalYear);
    } else if (span > 4.0) {
        dayLabels(eLo, eHi, span, out);
        out.rescale(lo, hi, eLo.jd, eHi.jd);
    } else if (span > 0.1) {
        timeOfDayLabels(eLo, eHi, span, 24, out);
        out.rescale(lo, hi, eLo.jd * 24.0, eHi.jd * 24.0);
    } else {
        timeOfDayLabels(eLo, eHi, span, 144, out);
        out.rescale(lo, hi, eLo.jd * 144.0, eHi.jd * 144.0);
    }
    return true;
}

// Lists powers of ten in row 2 and the digits 2 and 5 between them in row 1. Positions are axis
// values, not logarithms, so no rescaling follows. It needs 0 < lo < hi, which axisLabels ensures.
// For 30 to 2000 on 10 cm, row 1 holds 50, 200, 500 and 2000, and row 2 holds 100 and 1000.
void logarithmicLabels(double lo, double hi, double length, LabelLists &out)
{
    const int e0 = static_cast<int>(std::floor(std::log10(lo)));
    const int e1 = static_cast<int>(std::floor(std::log10(hi)));
    const int n = e1 - e0;
    // At least 1, because it is the divisor on the next line.
    const int cm = std::max(1, saturatingTrunc(std::min(usableLength(length), 1e6)));
    // Labels one power in q: 20 decades on 8 cm give 20 / 8 + 1 = 3, so the exponents divisible by
    // 3 are labelled. The others still get their major tick.
    const int q = n / cm + 1;
    // The loop starts at the decade containing lo, whose power of ten may lie below the axis, so
    // values are tested one by one.
    const auto inside = [lo, hi](double v) { return lo <= v && v <= hi; };
    for (int e = e0; e <= e1; ++e) {
        const double p = std::pow(10.0, e);
        if (n < 5) {
            for (int k = 2; k <= 9; ++k) {
                if (inside(k * p))
                    out.minor.append(k * p);
            }
        }
        // With so few decades the multiples 2 to 9 become major ticks too, in addition to being
        // minor ones.
        if (n < 2) {
            for (int k = 2; k <= 9; ++k) {
                if (!inside(k * p))
                    continue;
                out.major.append(k * p);
                if (k == 2 || k == 5) {
                    out.row1.append(k * p);
                    out.text1.append(QString::number(k));
                }
            }
        } else {
            if (n < 3 && inside(2 * p)) {
                out.row1.append(2 * p);
                out.text1.append(QStringLiteral("2"));
            }
            if (q == 1 && inside(5 * p)) {
                out.row1.append(5 * p);
                out.text1.append(QStringLiteral("5"));
            }
        }
        if (inside(p)) {
            out.major.append(p);
            if (e % q == 0) {
                out.row2.append(p);
                out.text2.append(powerOfTenText(e));
            }
        }
    }
}

// A formatted number, whole numbers without decimals. The number formatter
// takes anything within 1e-8 of a whole number for whole, which would label
// every tick of an axis of nanometres "0"; such values are whole only when
// their fraction vanishes at the label's digits. Whole numbers beyond 1e15
// keep the general format rather than being written out digit by digit.
QString numberLabel(double v, int digits)
{
    const double m = std::fabs(v);
    if (m >= 1e15)
        return formatNumber(v, std::max(digits, 1), false);
    const double fraction = m - std::floor(m);
    // With 10 digits, 3e-9 exceeds the limit of 5e-11 and keeps its decimals. With 6 digits the
    // limit is 5e-7, so it is left to count as whole.
    if (fraction > 0.0 && fraction < 1e-8 && fraction >= 0.5 * std::pow(10.0, -digits)) {
        QString text = formatNumber(v, digits, false);
        // Zeros are stripped only after a decimal point and without an exponent; otherwise 100
        // would become 1 and an exponent ending in 0 would change.
        if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    return formatNumber(v, digits, true);
}

// An axis without a usable scale is labelled at its finite ends.
void endLabels(double a, double b, int kind, bool postScript, double majorSpacing,
               LabelLists &out)
{
    if (majorSpacing == NoSpacing)
        return;
    QList<double> ends;
    for (double v : {a, b}) {
        // Equal ends are listed once. If neither end is finite, the lists stay empty.
        if (isFiniteValue(v) && !ends.contains(v))
            ends.append(v);
    }
    std::sort(ends.begin(), ends.end());
    out.major = ends;
    out.row2 = ends;
    const int digits = ends.size() == 2 ? std::max(6, digitsForRange(ends[0], ends[1])) : 6;
    tickLabels(kind, digits, postScript, ends, out.text2);
}

} // namespace

// The ends may come in either order. On return *labelKind is unchanged if the calendar or
// logarithmic layout was used and -1 otherwise. A null labelKind counts as -1, and a null
// reference is replaced by a default-constructed date.
bool axisLabels(double a, double b, double length, int *labelKind, const RDateTime *reference,
                int axisType, bool postScript, double minorSpacing, double majorSpacing,
                QList<double> &minorTicks, QList<double> &majorTicks, QList<double> &row1Positions,
                QStringList &row1Texts, QList<double> &row2Positions, QStringList &row2Texts,
                QList<double> &row3Positions, QStringList &row3Texts)
{
    // The order must match the member order in LabelLists: swapping two lists of the same type
    // would still compile.
    LabelLists out{minorTicks,    majorTicks, row1Positions, row1Texts,
                   row2Positions, row2Texts,  row3Positions, row3Texts};
    out.clear();
    const int kind = labelKind ? *labelKind : -1;
    const double lo = std::min(a, b), hi = std::max(a, b);
    const bool degenerate = isDegenerateRange(lo, hi);

    if (!degenerate && kind >= 2 && kind <= 9) {
        const RDateTime yearZero;
        if (calendarLabels(lo, hi, length, kind, reference ? *reference : yearZero, postScript,
                           out))
            return true;
    }
    // A logarithmic axis covering a factor of 5 or less, such as 2 to 8, gets evenly spaced ticks.
    if (!degenerate && axisType == 1 && lo > 0.0 && hi / lo > 5.0) {
        logarithmicLabels(lo, hi, length, out);
        return true;
    }

    // Only the caller's variable is reset. The local kind keeps the value from entry, so
    // longitudes and latitudes are still labelled as such below.
    if (labelKind)
        *labelKind = -1;
    if (degenerate) {
        endLabels(a, b, kind, postScript, majorSpacing, out);
        return true;
    }
    const int digits = std::max(6, digitsForRange(a, b));
    double first = 0.0, minor = 0.0, major = 0.0;
    int firstIndex = 0, lastIndex = 0;
    axisTicks(a, b, length, kind, first, minor, major, firstIndex, lastIndex);
    // A given spacing is used without being thinned to the length. If it is 0 or not finite,
    // tickValues returns an empty list.
    if (minorSpacing != Automatic)
        minor = minorSpacing;
    if (majorSpacing != Automatic)
        major = majorSpacing;
    if (minorSpacing != NoSpacing)
        tickValues(minorTicks, a, b, minor, 0.0);
    if (majorSpacing != NoSpacing) {
        tickValues(majorTicks, a, b, major, 0.0);
        row2Positions = majorTicks;
        tickLabels(kind, digits, postScript, row2Positions, row2Texts);
    }
    return true;
}

// Computes a spacing suited to the axis length, plus the index range of the major ticks, where
// tick i stands at first + i * major.
void axisTicks(double a, double b, double length, int labelKind, double &first, double &minor,
               double &major, int &firstIndex, int &lastIndex)
{
    if (!isFiniteValue(a) || !isFiniteValue(b)) {
        first = 0.0;
        minor = major = 1.0;
        firstIndex = lastIndex = 0;
        return;
    }
    if (labelKind == 0 || labelKind == 1) {
        geoTickSpacing(a, b, labelKind, first, minor, major);
    } else {
        double start = 0.0, end = 0.0;
        niceAxisScale(a, b, &start, &end, &first, &minor, &major);
    }
    // Aims at about two minor ticks and one major tick per centimetre; the spacing is only ever
    // widened here.
    minor = adjustTickSpacing(a, b, minor, length, 2.0);
    major = adjustTickSpacing(a, b, major, length, 1.0);
    // Kind -2 asks for denser major ticks when the axis would hold fewer than four intervals.
    if (labelKind == -2 && std::fabs(b - a) / std::fabs(major) < 4.0)
        major /= 2.0;

    // With a = 12, b = 47, first = 20 and major = 10 the quotients -0.8 and 2.7 truncate to 0 and
    // 2, giving 20, 30 and 40.
    firstIndex = saturatingTrunc((a - first) / major);
    const int l = saturatingTrunc((b - first) / major);
    // lastIndex needs the old firstIndex, so it must be set before the next line overwrites that.
    // Together the two lines order the indices when a > b.
    lastIndex = std::max(l, firstIndex);
    firstIndex = std::min(l, firstIndex);
    // With first = -90 and major = 30, indices 0 and 6 stand at the poles, so the range shrinks to
    // 1 to 5.
    if (labelKind == 1) {
        // No labels at the poles.
        if (firstIndex * major + first <= -90.0)
            ++firstIndex;
        if (lastIndex * major + first >= 90.0)
            --lastIndex;
    }
}

// minor and major are read as well as written: one that is not Automatic keeps the caller's value.
// first is overwritten in either case.
void autoTickSpacing(double a, double b, double length, int labelKind, double &first,
                     double &minor, double &major)
{
    double autoMinor = 0.0, autoMajor = 0.0;
    int firstIndex = 0, lastIndex = 0;
    axisTicks(a, b, length, labelKind, first, autoMinor, autoMajor, firstIndex, lastIndex);
    if (minor == Automatic)
        minor = autoMinor;
    if (major == Automatic)
        major = autoMajor;
}

void geoTickSpacing(double a, double b, int labelKind, double &first, double &minor,
                    double &major)
{
    double start = 0.0, end = 0.0;
    niceAxisScale(a, b, &start, &end, &first, &minor, &major);
    if (labelKind == 1) {
        // Latitude ticks are at most 30 degrees apart.
        if (std::fabs(major) > 30.0) {
            minor = 10.0;
            major = 30.0;
        }
    } else {
        // Wide longitude ranges get fixed steps that divide the circle: a full 360 degrees is
        // split into four intervals of 90.
        const double d = std::fabs(b - a);
        if (d >= 120.0 && d < 270.0) {
            minor = 10.0;
            major = 30.0;
        } else if (d >= 270.0) {
            minor = 30.0;
            major = 90.0;
        } else if (std::fabs(major) < 0.007) {
            major *= 2.0;
        }
    }
    // The first multiple of major at or after a, for a positive major: a = -75 with 30 gives
    // ceil(-2.5) * 30 = -60. It must follow the changes to major above.
    first = std::ceil(a / major) * major;
}

// Widens a spacing by whole factors until the axis holds no more ticks than its length allows, so
// the remaining ticks are still multiples of the original spacing. Input that cannot be scaled is
// returned unchanged.
double adjustTickSpacing(double a, double b, double spacing, double length, double ticksPerCm)
{
    if (!isFiniteValue(spacing) || spacing == 0.0 || !isFiniteValue(a) || !isFiniteValue(b)
        || !(ticksPerCm > 0.0))
        return spacing;
    const double perAxis = usableLength(length) * ticksPerCm;
    double s = spacing;
    // The second pass recounts with the widened spacing. For 0 to 100 with spacing 1 and room for
    // 10, the first pass has n = 100 and k = 11; the second has n = 9 and k = 1, so 11 stays.
    for (int pass = 0; pass < 2; ++pass) {
        const double qa = std::trunc(a / s), qb = std::trunc(b / s);
        double n = std::fabs(qb - qa);
        if (!isFiniteValue(n))
            return s;
        // A range within one step counts as one step, so a very short axis can still widen the
        // spacing.
        if (n == 0.0)
            n = 1.0;
        double k = std::trunc(n / perAxis) + 1.0;
        if (!isFiniteValue(s * k)) {
            // A range near the largest doubles on a vanishing length: a
            // whole multiple that is still a number after rounding.
            k = std::floor(0.5 * std::numeric_limits<double>::max() / std::fabs(s));
            return s * k;
        }
        s *= k;
        if (k <= 1.0)
            break;
    }
    return s;
}

// Rounds down to 1 or 5 times a power of ten, capped at 10: 0.07 gives 0.05, 3 gives 1 and 70
// gives 10. Zero, negative values and NaN come back unchanged.
double niceStep(double x)
{
    if (!(x > 0.0))
        return x;
    if (!isFiniteValue(x))
        return 10.0;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double r = x / p >= 5.0 ? 5.0 : 1.0;
    return std::min(r * p, 10.0);
}

// Replaces the list with the multiples of step, shifted by offset, that lie between a and b, which
// may be in either order. Unusable input leaves it empty.
int tickValues(QList<double> &values, double a, double b, double step, double offset)
{
    values.clear();
    if (!isFiniteValue(a) || !isFiniteValue(b) || !isFiniteValue(b - a) || !isFiniteValue(step)
        || !isFiniteValue(offset) || step == 0.0 || a == b)
        return 0;
    double s = step;
    double k0 = std::trunc(a / s), k1 = std::trunc(b / s);
    if (!isFiniteValue(k0) || !isFiniteValue(k1))
        return 0;
    // A step far finer than the range would list millions of values: it is
    // widened by a whole factor so that the list stays within the cap.
    const int headroom = 8;
    const double steps = std::fabs(k1 - k0);
    if (steps > AxisTicks::MaxTickValues - headroom) {
        s *= std::ceil(steps / (AxisTicks::MaxTickValues - headroom));
        // The indices count in units of s, so they are recomputed after it changes.
        k0 = std::trunc(a / s);
        k1 = std::trunc(b / s);
    }
    // Candidates start three steps early and end two steps late, because the offset shifts them
    // and truncation rounds towards zero. The surplus is dropped by the test on f. This makes the
    // count |k1 - k0| + 6, which headroom allows for.
    const double kFirst = std::min(k0, k1) - 3.0;
    const int64_t count = static_cast<int64_t>(std::max(k0, k1) + 2.0 - kFirst) + 1;
    for (int64_t i = 0; i < count; ++i) {
        // Multiplying by the index instead of adding up steps keeps rounding errors from
        // accumulating.
        double v = (kFirst + static_cast<double>(i)) * s + offset;
        // Rounding residue near zero becomes an exact 0, so it is not labelled as a tiny number.
        if (std::fabs(v / s) < 1e-5)
            v = 0.0;
        // The relative position works for either direction. The 0.25 % margin keeps end ticks that
        // miss the range slightly: on 0 to 100, 100.2 is kept and 100.3 is dropped.
        const double f = (v - a) / (b - a);
        // Next to values of much larger size neighbouring steps can round
        // to one value; it is listed once.
        if (f >= -0.0025 && f <= 1.0025 && (values.isEmpty() || values.last() != v))
            values.append(v);
    }
    return static_cast<int>(values.size());
}

int tickLabels(int labelKind, int digits, bool postScript, const QList<double> &values,
               QStringList &texts)
{
    texts.clear();
    for (double v : values) {
        // An empty text keeps the texts parallel to the values.
        if (!isFiniteValue(v))
            texts.append(QString());
        else if (labelKind == 0)
            texts.append(longitudeLabel(v, postScript, 3, true));
        else if (labelKind == 1)
            texts.append(latitudeLabel(v, postScript, 3));
        else
            texts.append(numberLabel(v, digits));
    }
    return static_cast<int>(texts.size());
}

void expandRange(double &a, double &b, double fraction)
{
    if (!isFiniteValue(a) || !isFiniteValue(b))
        return;
    // The sentinel must be tested first, since below it would pass as an enormous fraction.
    if (fraction == NoSpacing) {
        double start = 0.0, end = 0.0, first = 0.0, minor = 0.0, major = 0.0;
        niceAxisScale(a, b, &start, &end, &first, &minor, &major);
        a = start;
        b = end;
        return;
    }
    // d carries the sign of b - a, so a reversed range grows too: 10 to 0 with 0.1 gives d = -1
    // and becomes 11 to -1.
    const double d = std::fabs(fraction) * (b - a);
    a -= d;
    b += d;
}
