#include "rdatetime.h"

#include "calendar.h"
#include "missingvalues.h"
#include "numericcast.h"
#include "platform.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int JulianEpochYear = -4713;
constexpr size_t MaxTextLength = 255;

// Date fields of a missing value stay missing.
int truncToInt(double v) { return saturatingTrunc(v, HUX::MissingInt); }

// The text as the parsers read it: at most 255 characters, lower case.
std::string parserText(const char *text)
{
    std::string s;
    if (!text)
        return s;
    for (size_t i = 0; i < MaxTextLength && text[i] != '\0'; ++i)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return s;
}

// Reads an integer as "%d" does (leading white space, a sign, digits) from
// position pos; returns the position after it, or npos when there is none.
// Values beyond the int range are clamped.
size_t scanInt(const std::string &s, size_t pos, int &value)
{
    size_t i = pos;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const size_t digits = i;
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (v < 10000000000LL)
            v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (i == digits)
        return std::string::npos;
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    if (v < -2147483648LL)
        v = -2147483648LL;
    value = static_cast<int>(v);
    return i;
}

// Reads a number as "%lg" does; false when there is none.
bool scanDouble(const char *text, double &value)
{
    return text && std::sscanf(text, "%lg", &value) == 1;
}

bool scanDouble(const std::string &s, size_t pos, double &value)
{
    return pos <= s.size() && scanDouble(s.c_str() + pos, value);
}

// Time of day from a fraction of a day, the hour truncated.
void timeFromFraction(double f, int &hour, int &minute, double &seconds)
{
    const double x = f * 24.0;
    hour = truncToInt(x);
    minute = truncToInt(std::floor((x - hour) * 60.0));
    seconds = (x - (minute / 60.0 + hour)) * 3600.0;
}

// Days of a value of codes 31 to 35.
double daysOfSinceValue(double value, int code)
{
    switch (code) {
    case 32:
        return value / 24.0;
    case 33:
        return value / 60.0 / 24.0;
    case 34:
        return value / 60.0 / 60.0 / 24.0;
    case 35:
        return value / 1000.0 / 60.0 / 60.0 / 24.0;
    default:
        return value;
    }
}

// Day of codes 7 and 8 from the fraction of the month.
int dayOfMonthFraction(double fraction, int month)
{
    int day = truncToInt(fraction * 30.0);
    if (month == 2 && day > 28)
        day = 28;
    return day < 1 ? 1 : day;
}

double referenceDecimalYear(const RDateTime &r)
{
    return decimalYear(r.year(), r.month(), r.day(), r.hour(), r.minute(), r.seconds());
}

} // namespace

RDateTime::RDateTime()
{
    setDateTime(0, 1, 1, 0, 0, 0.0);
}

RDateTime::RDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    setDateTime(year, month, day, hour, minute, seconds);
}

RDateTime::RDateTime(const char *units)
{
    setFromUnitsText(units);
}

void RDateTime::setDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    m_year = year;
    m_month = month;
    m_day = day;
    m_hour = hour == HUX::MissingInt ? 0 : hour;
    m_minute = minute == HUX::MissingInt ? 0 : minute;
    m_seconds = seconds;
    int dayCarry = 0;
    normalizeTime(m_hour, m_minute, m_seconds, dayCarry);

    m_julianEpoch = m_year == JulianEpochYear;
    if (m_julianEpoch) {
        m_dayNumber = 0.5;
        return;
    }
    // The seconds of the reference count too (when it has any), so that
    // "seconds since 1970-01-01 00:00:30" starts half a minute in.
    const double secondsOfDay = (m_seconds >= 0.0 && m_seconds < 60.0) ? m_seconds : 0.0;
    double fraction = (m_minute / 60.0 + m_hour + secondsOfDay / 3600.0) / 24.0;
    if (m_year < 0)
        fraction = -fraction;
    m_dayNumber = absoluteDay(m_year, m_month, m_day) + fraction;
}

bool RDateTime::setFromUnitsText(const char *units)
{
    setDateTime(0, 1, 1, 0, 0, 0.0);
    const std::string text = parserText(units);
    const size_t since = text.find("since");
    if (since == std::string::npos)
        return false;
    int y, m, d, h, mi;
    double s;
    if (!parseDateText(text.c_str() + since + 5, 52, nullptr, y, m, d, h, mi, s))
        return false;
    setDateTime(y, m, d, h, mi, s);
    return true;
}

bool RDateTime::setFromTimeUnits(const QString &label, const QString &units)
{
    if (label.startsWith(QLatin1String("Chronological Julian Date"), Qt::CaseInsensitive)) {
        setDateTime(JulianEpochYear, 1, 1, 12, 0, 0.0);
        return true;
    }
    return setFromUnitsText(Platform::toLocal8Bit(units).constData());
}

bool RDateTime::isValidDate() const
{
    return m_year != HUX::MissingInt && m_month != HUX::MissingInt && m_day != HUX::MissingInt;
}

int RDateTime::formatCodeOfTimeKind(int kind)
{
    switch (kind) {
    case 0:
        return 52;
    case 1:
        return 55;
    case 2:
        return 30;
    case 5:
        return 50;
    case 6:
        return 31;
    case 7:
        return 32;
    case 8:
        return 33;
    case 9:
        return 34;
    case 10:
        return 35;
    default:
        return 0;
    }
}

QString RDateTime::timeKindName(int kind, const RDateTime *reference)
{
    const char *unit = nullptr;
    switch (kind) {
    case -1:
        return QStringLiteral("Not a Time");
    case 0:
        return QStringLiteral("time_ISO8601");
    case 1:
        return QStringLiteral("Chronological Julian Date [days]");
    case 3:
        return QStringLiteral("Day of Year [days]");
    case 4:
        return QStringLiteral("Day of Month [days]");
    case 5:
        return QStringLiteral("mon/day/yr");
    case 2:
        unit = "years";
        break;
    case 6:
        unit = "days";
        break;
    case 7:
        unit = "hours";
        break;
    case 9:
        unit = "seconds";
        break;
    case 10:
        unit = "milliseconds";
        break;
    default: // kind 8 (minutes) has no name of its own
        return QString();
    }
    if (!reference)
        return QStringLiteral("Time [%1]").arg(QLatin1String(unit));
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(QString::asprintf("%04d", reference->year()))
                             .arg(QString::asprintf("%02d", reference->month()))
                             .arg(QString::asprintf("%02d", reference->day()));
    return QStringLiteral("Time [%1 since %2]").arg(QLatin1String(unit), date);
}

int RDateTime::splitTimeValue(double value, int code, const RDateTime *reference, int &year,
                              int &month, int &day, int &hour, int &minute, double &seconds)
{
    return splitTimeValue(value, code, reference, nullptr, year, month, day, hour, minute, seconds);
}

namespace {

// A time of codes 31 to 35 (days, hours, minutes or seconds since the
// reference or day 1) as date and time; true where they are final, false
// where they still need normalizeDateTime.
bool splitSinceValue(double value, int code, const RDateTime *reference, RDateTime::DayMemo *memo, int &year,
                     int &month, int &day, int &hour, int &minute, double &seconds)
{
    double x = daysOfSinceValue(value, code);
    if (reference)
        x += reference->dayNumber();
    if (reference && reference->isJulianEpoch()) {
        julianDayToDateTime(x, true, year, month, day, hour, minute, seconds);
    } else {
        const double whole = std::floor(x);
        const int absolute = truncToInt(whole);
        if (memo && memo->valid && memo->absoluteDay == absolute) {
            year = memo->year;
            month = memo->month;
            day = memo->day;
        } else {
            dateFromAbsoluteDay(absolute, year, month, day);
            if (memo) {
                memo->valid = true;
                memo->absoluteDay = absolute;
                memo->year = year;
                memo->month = month;
                memo->day = day;
            }
        }
        dayFractionToTime(x - whole, hour, minute, seconds);
        // A time that carries into no other day leaves a day before the
        // 29th as it is, in every month: only the time of day is carried,
        // as normalizeDateTime would (a netCDF collection splits a time
        // for every station).
        if (day >= 1 && day <= 28 && month >= 1 && month <= 12 && year < INT_MAX
            && timeFieldsInRange(hour, minute, seconds)) {
            const int splitHour = hour, splitMinute = minute;
            const double splitSeconds = seconds;
            int dayCarry = 0;
            normalizeTime(hour, minute, seconds, dayCarry);
            if (dayCarry == 0) {
                if (memo)
                    memo->timeOfDaySplit = true;
                return true;
            }
            hour = splitHour;
            minute = splitMinute;
            seconds = splitSeconds;
        }
    }
    return false;
}

// A date of the codes that pack its fields into the digits of the value,
// the time of day in its fraction where the code has one.
void splitPackedDateValue(double value, int code, int &year, int &month, int &day, int &hour, int &minute,
                          double &seconds)
{
    const int n = truncToInt(value);
    const double fraction = value - n;
    switch (code) {
    case 2:
        year = n / 10000;
        month = n / 100 % 100;
        day = n % 100;
        break;
    case 3:
        // A day with its fraction: the day digits count the days elapsed
        // in the month, as days elapsed (code 6) count from the first;
        // a plain date is code 2.
        year = n / 10000;
        month = n / 100 % 100;
        day = n % 100 + 1;
        timeFromFraction(fraction, hour, minute, seconds);
        break;
    case 4:
        month = n / 100;
        day = n % 100 + 1;
        timeFromFraction(fraction, hour, minute, seconds);
        break;
    case 5:
        month = n / 100;
        day = n % 100;
        break;
    case 6:
        day = n + 1;
        timeFromFraction(fraction, hour, minute, seconds);
        break;
    case 7:
        // Months elapsed in the year, as for code 8.
        year = n / 100;
        month = n % 100 + 1;
        day = dayOfMonthFraction(fraction, month);
        break;
    case 8:
        // Months elapsed: 0.5 is the middle of January, as days elapsed
        // (code 6) count from the first.
        month = n + 1;
        day = dayOfMonthFraction(fraction, month);
        break;
    case 9:
        decimalYearToDateTime(value, year, month, day, hour, minute, seconds);
        break;
    case 10:
        year = n;
        month = 6;
        day = 15;
        break;
    case 11: {
        // Twelfths of the year: 0 to 1/12 is January, 11/12 to 1 December.
        int m = truncToInt(fraction * 12.0) + 1;
        year = 0;
        month = m < 1 ? 1 : (m > 12 ? 12 : m);
        day = 15;
        break;
    }
    case 50: {
        const int m = n / 1000000;
        const double rest = value - m * 1000000.0;
        const int d = truncToInt(std::round(rest / 10000.0));
        month = m;
        day = d;
        year = truncToInt(std::round(rest - d * 10000.0));
        break;
    }
    case 51: {
        const int d = truncToInt(std::round(value / 1000000.0));
        const double rest = value - d * 1000000.0;
        const int m = truncToInt(rest / 10000.0);
        day = d;
        month = m;
        year = truncToInt(std::round(rest - m * 10000.0));
        break;
    }
    case 55:
        julianDayToDateTime(value, true, year, month, day, hour, minute, seconds);
        break;
    default:
        break;
    }
}

} // namespace

int RDateTime::splitTimeValue(double value, int code, const RDateTime *reference, DayMemo *memo,
                              int &year, int &month, int &day, int &hour, int &minute,
                              double &seconds)
{
    hour = 0;
    minute = 0;
    seconds = 0.0;
    if (memo)
        memo->timeOfDaySplit = false;

    if (code == 30) {
        if (reference) {
            decimalYearToDateTime(referenceDecimalYear(*reference) + value, year, month, day,
                                  hour, minute, seconds);
            return 1;
        }
        decimalYearToDateTime(value, year, month, day, hour, minute, seconds);
    } else if (code >= 31 && code <= 35) {
        if (splitSinceValue(value, code, reference, memo, year, month, day, hour, minute, seconds))
            return 1;
    } else {
        splitPackedDateValue(value, code, year, month, day, hour, minute, seconds);
    }
    normalizeDateTime(year, month, day, hour, minute, seconds);
    return 1;
}

int RDateTime::splitDaytimeValue(double value, int code, const RDateTime *reference, int &hour,
                                 int &minute, double &seconds)
{
    hour = 0;
    minute = 0;
    seconds = 0.0;

    if (code == 30) {
        if (reference) {
            int y, m, d;
            decimalYearToDateTime(referenceDecimalYear(*reference) + value, y, m, d, hour, minute,
                                  seconds);
            return 1;
        }
    } else if (code >= 31 && code <= 35) {
        double x = daysOfSinceValue(value, code);
        if (reference)
            x += reference->dayNumber();
        dayFractionToTime(x - std::floor(x), hour, minute, seconds);
    } else {
        switch (code) {
        case 12: {
            // The seconds are taken from the value itself, not from the
            // fraction of value / 100, which would turn 05 into 4.99999...
            hour = truncToInt(value / 10000.0);
            minute = truncToInt(value / 100.0 - 100.0 * hour);
            seconds = value - 10000.0 * hour - 100.0 * minute;
            break;
        }
        case 13:
        case 18:
            hour = truncToInt(value / 100.0);
            minute = truncToInt(value - 100.0 * hour);
            break;
        case 14:
            if (value < 0.0 || value > 1.0) {
                hour = HUX::MissingInt;
                minute = HUX::MissingInt;
                seconds = HUX::MissingValue;
                return 0;
            }
            dayFractionToTime(value, hour, minute, seconds);
            break;
        case 15:
            hour = truncToInt(value);
            minute = truncToInt((value - hour) * 60.0);
            seconds = (value - hour - minute / 60.0) * 3600.0;
            break;
        case 16:
            hour = truncToInt(value / 60.0);
            minute = truncToInt(value - 60.0 * hour);
            seconds = (value - 60.0 * hour - minute) * 60.0;
            break;
        case 17:
            hour = truncToInt(value / 3600.0);
            minute = truncToInt((value - 3600.0 * hour) / 60.0);
            seconds = value - 3600.0 * hour - 60.0 * minute;
            break;
        default:
            break;
        }
    }
    // A value beyond every time of day (1e20, inf) is no time, not one that
    // the carry could make right.
    if (!std::isfinite(value) || !timeFieldsInRange(hour, minute, seconds)) {
        hour = HUX::MissingInt;
        minute = HUX::MissingInt;
        seconds = HUX::MissingValue;
        return 0;
    }
    int dayCarry = 0;
    normalizeTime(hour, minute, seconds, dayCarry);
    return 1;
}

int RDateTime::parseDateText(const char *text, int code, const RDateTime *reference, int &year,
                             int &month, int &day, int &hour, int &minute, double &seconds)
{
    const std::string s = parserText(text);
    year = month = day = hour = minute = HUX::MissingInt;
    seconds = HUX::MissingValue;

    switch (code) {
    case -1:
    case 2:
    case 50:
    case 51:
    case 53:
    case 54: {
        hour = 0;
        minute = 0;
        seconds = 0.0;
        const char *pattern = (code == 2) ? "%4d%2d%2d"
                              : (code == 50 || code == 51) ? "%2d%2d%4d"
                                                           : "%d/%d/%d";
        int v[3] = {HUX::MissingInt, HUX::MissingInt, HUX::MissingInt};
        const int n = std::sscanf(s.c_str(), pattern, &v[0], &v[1], &v[2]);
        const int read = n < 0 ? 0 : n;
        // Order of the three numbers: year, month, day positions.
        int *fields[3];
        switch (code) {
        case -1:
        case 50:
            fields[0] = &month, fields[1] = &day, fields[2] = &year;
            break;
        case 51:
        case 53:
            fields[0] = &day, fields[1] = &month, fields[2] = &year;
            break;
        default:
            fields[0] = &year, fields[1] = &month, fields[2] = &day;
            break;
        }
        for (int i = 0; i < read; ++i)
            *fields[i] = v[i];
        return read == 3 ? 1 : 0;
    }
    case 52:
    case 56: {
        int v = 0;
        size_t pos = scanInt(s, 0, v);
        if (pos == std::string::npos)
            return 0;
        year = v;
        size_t dash = s.find('-', pos);
        if (dash == std::string::npos || (pos = scanInt(s, dash + 1, v)) == std::string::npos)
            return 1;
        month = v;
        dash = s.find('-', pos);
        if (dash == std::string::npos || (pos = scanInt(s, dash + 1, v)) == std::string::npos)
            return 1;
        day = v;
        if (code == 56)
            return 1;
        // The time follows a blank or a "T", whichever comes first, so that a
        // zone after a "T" time ("...T12:00:00 UTC") does not hide the time.
        const size_t blank = s.find(' ', pos);
        const size_t t = s.find('t', pos);
        const size_t sep = blank < t ? blank : t;
        if (sep == std::string::npos || (pos = scanInt(s, sep + 1, v)) == std::string::npos)
            return 1;
        hour = v;
        // The minutes follow the hour's colon at once, and end at the
        // seconds' colon, a blank or the end: a field with other characters
        // in it ("08:3p:00") is not read as the digits before them.
        if (pos >= s.size() || s[pos] != ':' || (pos = scanInt(s, pos + 1, v)) == std::string::npos)
            return 1;
        if (pos < s.size() && s[pos] != ':' && !std::isspace(static_cast<unsigned char>(s[pos]))
            && s[pos] != 'z' && s[pos] != '+' && s[pos] != '-')
            return 1;
        minute = v;
        double sec = 0.0;
        if (pos < s.size() && s[pos] == ':' && scanDouble(s, pos + 1, sec))
            seconds = sec;
        return 1;
    }
    default:
        break;
    }

    if ((code >= 3 && code <= 11) || code == 55 || (code >= 30 && code <= 35)) {
        const bool needsReference = code >= 30 && code <= 35;
        if (needsReference && !reference)
            return 0;
        double v = 0.0;
        if (!scanDouble(s.c_str(), v))
            return 0;
        splitTimeValue(v, code, needsReference ? reference : nullptr, year, month, day, hour,
                       minute, seconds);
        return 1;
    }
    return 0;
}

int RDateTime::parseTimeText(const char *text, int code, const RDateTime *reference, int &hour,
                             int &minute, double &seconds)
{
    const std::string s = parserText(text);
    if (code >= 12 && code <= 18) {
        double v = 0.0;
        if (!scanDouble(s.c_str(), v))
            return 0;
        return splitDaytimeValue(v, code, nullptr, hour, minute, seconds);
    }
    if (code >= 30 && code <= 35) {
        double v = 0.0;
        if (!reference || !scanDouble(s.c_str(), v))
            return 0;
        int y = 0, m = 0, d = 0;
        return splitTimeValue(v, code, reference, y, m, d, hour, minute, seconds);
    }
    if (code == 40) {
        int h = 0, mi = 0;
        double sec = 0.0;
        const int n = std::sscanf(s.c_str(), "%d:%d:%lg", &h, &mi, &sec);
        if (n >= 1)
            hour = h;
        if (n >= 2)
            minute = mi;
        if (n >= 3)
            seconds = sec;
        return 1;
    }
    return 0;
}
