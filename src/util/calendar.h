#ifndef CALENDAR_H
#define CALENDAR_H

// Calendar arithmetic in the proleptic Gregorian calendar: conversions between
// calendar dates, absolute day numbers, Julian dates and decimal years, the
// carry that turns seconds close to 60 into the next minute, and the date and
// time texts shown and exported by the program.
//
// Absolute day 1 is 1 January of year 1. A double of -1e10 marks a missing
// date or time part; ints at or below -2147483646 count as missing where ints
// are accepted. Integer divisions on years truncate toward zero, so results
// for years before 1 follow no other calendar convention.

#include "missingvalues.h"
#include "numericcast.h"

#include <QDateTime>
#include <QString>

#include <cmath>

bool isLeapYear(int year);
int daysInYear(int year);
// 31 for every month number outside 1 to 12.
int daysInMonth(int year, int month);
// No validation: a month of 1 or less gives the day itself.
int dayOfYear(int year, int month, int day);
int dayNumberInYear(int year, int month, int day);
int absoluteDay(int year, int month, int day);
void dateFromAbsoluteDay(int absDay, int &year, int &month, int &day);
// A day number beyond the end of the year gives month and day in the next year.
void monthDayFromDayOfYear(int year, int dayOfYear, int &month, int &day);
// 0 for Monday to 6 for Sunday.
int dayOfWeek(int year, int month, int day);
// The Julian Day Number (the astronomical Julian date at noon of that day).
int julianDayNumber(int year, int month, int day);
// A Julian date starts its day at noon; a chronological one at midnight.
// Returns true when the carry changed a field.
bool julianDayToDateTime(double julianDate, bool chronological, int &year, int &month, int &day,
                         int &hour, int &minute, double &seconds);
void dayNumberToDateTime(double dayNumber, int &year, int &month, int &day, int &hour,
                         int &minute, double &seconds);
void decimalYearToDateTime(double decimalYear, int &year, int &month, int &day, int &hour,
                           int &minute, double &seconds);
// -1e10 for a missing year or a month or day out of range.
double decimalYear(int year, int month, int day, int hour, int minute, double seconds);
double absoluteDayToDecimalYear(double dayNumber);
int dayOfYearOfDecimalYear(double decimalYear);

// One carry per field, from the seconds up to the month; true when a carry
// happened (seconds of magnitude below 0.1 become 0 without counting).
bool normalizeDateTime(int &year, int &month, int &day, int &hour, int &minute, double &seconds);
bool normalizeDateTime(double &year, double &month, double &day, double &hour, double &minute,
                       double &seconds);
// Whether hour (0 to 24), minute (0 to 60) and seconds (-0.1 to 60) are in the
// range that a carry takes; HUX::MissingInt and HUX::MissingValue stand for a
// field not given and pass. The carries above change nothing and report no
// carry for fields outside it.
inline bool timeFieldsInRange(int hour, int minute, double seconds)
{
    const bool hourOk = hour == HUX::MissingInt || (hour >= 0 && hour <= 24);
    const bool minuteOk = minute == HUX::MissingInt || (minute >= 0 && minute <= 60);
    const bool secondsOk = seconds == HUX::MissingValue
                           || (std::isfinite(seconds) && seconds > -0.1 && seconds <= 60.0);
    return hourOk && minuteOk && secondsOk;
}

// The carry of normalizeDateTime within a day: dayCarry is 1 where the
// hours carried into the next day.
inline bool normalizeTime(int &hour, int &minute, double &seconds, int &dayCarry)
{
    bool carried = false;
    dayCarry = 0;
    if (!timeFieldsInRange(hour, minute, seconds))
        return false;
    if (std::fabs(seconds) < 0.1) {
        seconds = 0.0;
    } else if (seconds > 59.9) {
        seconds = 0.0;
        ++minute;
        carried = true;
    }
    if (minute >= 60) {
        minute -= 60;
        ++hour;
        carried = true;
    }
    if (hour >= 24) {
        hour -= 24;
        dayCarry = 1;
        carried = true;
    }
    return carried;
}

// The fraction of a day of a time of day (fields out of range count as 0),
// and back. Inline: a netCDF collection splits a time for every station.
inline double dayFraction(int hour, int minute, double seconds)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        hour = 0;
        minute = 0;
    }
    if (seconds < 0.0 || seconds >= 60.0)
        seconds = 0.0;
    return (hour + minute / 60.0 + seconds / 3600.0) / 24.0;
}

inline void dayFractionToTime(double fraction, int &hour, int &minute, double &seconds)
{
    const double x = fraction * 24.0;
    // Within the day both floors are truncations of values of 0 or more.
    const bool withinDay = x >= 0.0 && x < 24.0;
    hour = withinDay ? static_cast<int>(x) : saturatingTrunc(std::floor(x), HUX::MissingInt);
    const double minutes = (x - hour) * 60.0;
    minute = withinDay ? static_cast<int>(minutes) : saturatingTrunc(std::floor(minutes), HUX::MissingInt);
    seconds = (x - (minute / 60.0 + hour)) * 3600.0;
}

// Date-format codes: 0 yyyy-mm-dd, 1 mm/dd/yyyy, 3 dd Month yyyy,
// 4 dd Mon yyyy, 5 yyyymmdd, any other Mon dd yyyy.
QString dateText(int code, double year, double month, double day);
QString dateText(int code, int year, int month, int day);
// Time-format codes: 1 hhmmss, 2 hhmm, any other hh:mm:ss.
QString timeText(int code, double hour, double minute, double seconds);
// yyyy-mm-ddThh:mm:ss, without the time part when it is missing.
QString dateTimeText(double year, double month, double day, double hour, double minute,
                     double seconds);
// Reads the text by a Qt date-time format with US English month and day names,
// as a UTC time (the time of day, when the format has one, its last words).
QDateTime parseDateTime(const QString &text, const QString &format);

#endif
