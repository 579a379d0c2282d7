#include "calendar.h"

#include "missingvalues.h"
#include "numericcast.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <limits>

namespace {

// Lowest int that still counts as a present value.
constexpr int FirstPresentInt = -2147483645;

bool isMissingIntPart(int v) { return v < FirstPresentInt; }

// Date fields of a missing value stay missing.
int truncToInt(double v) { return saturatingTrunc(v, HUX::MissingInt); }

int floorToInt(double v) { return truncToInt(std::floor(v)); }

// Results beyond the int range wrap as the program's 32-bit arithmetic did.
int toInt(int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int64_t dayOfYear64(int year, int month, int day)
{
    // Days of a common year before the first of each month.
    static constexpr int DaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int64_t days = day;
    const int64_t fullMonths = static_cast<int64_t>(month) - 1;
    if (fullMonths > 0) {
        const int64_t inYear = std::min<int64_t>(fullMonths, 12);
        days += DaysBefore[inYear] + (inYear >= 2 && isLeapYear(year) ? 1 : 0);
    }
    if (fullMonths > 12)
        days += (fullMonths - 12) * 31;
    return days;
}

int64_t absoluteDay64(int year, int month, int day)
{
    const int64_t y = static_cast<int64_t>(year) - 1;
    return dayOfYear64(year, month, day) + 365 * y + y / 4 - y / 100 + y / 400;
}

// Dates and times are put into texts for every station a list or a search
// writes: the digits of the usual values are set directly.
QString twoDigits(int v)
{
    if (v >= 0 && v <= 99) {
        const QChar digits[2] = {QLatin1Char(char('0' + v / 10)), QLatin1Char(char('0' + v % 10))};
        return QString(digits, 2);
    }
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// The year as "%04d" writes it.
QString fourDigitYear(int v)
{
    if (v >= 0 && v <= 9999) {
        const QChar digits[4] = {QLatin1Char(char('0' + v / 1000)), QLatin1Char(char('0' + v / 100 % 10)),
                                 QLatin1Char(char('0' + v / 10 % 10)), QLatin1Char(char('0' + v % 10))};
        return QString(digits, 4);
    }
    return QString::asprintf("%04d", v);
}

QString monthName(int month, QLocale::FormatType format)
{
    if (month < 1 || month > 12)
        return QStringLiteral("  ");
    return QLocale::c().monthName(month, format);
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInYear(int year) { return isLeapYear(year) ? 366 : 365; }

int daysInMonth(int year, int month)
{
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

int dayOfYear(int year, int month, int day) { return toInt(dayOfYear64(year, month, day)); }

int dayNumberInYear(int year, int month, int day) { return dayOfYear(year, month, day); }

int absoluteDay(int year, int month, int day) { return toInt(absoluteDay64(year, month, day)); }

namespace {

int yearOfAbsoluteDay(int64_t x)
{
    // 146097 days make 400 years: the guess lies at most a year off, and
    // the two loops only settle it (also for days before year 1).
    int y = static_cast<int>(x * 400 / 146097);
    while (x >= absoluteDay64(y + 1, 1, 1))
        ++y;
    while (x < absoluteDay64(y, 1, 1))
        --y;
    return y;
}

} // namespace

void dateFromAbsoluteDay(int absDay, int &year, int &month, int &day)
{
    const int64_t x = absDay;
    const int y = yearOfAbsoluteDay(x);
    const int rest = toInt(x - absoluteDay64(y, 1, 1) + 1);
    // The first month that ends at or after the day of the year (December
    // for a day beyond the year's end, January for one before its start),
    // from the days of the year at each month's end: what taking the months
    // off one after another gives, for every day, without asking every
    // month's length (a netCDF collection splits a time for every station).
    static constexpr int DaysToEnd[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    const int leap = isLeapYear(y) ? 1 : 0;
    int m = 1;
    while (m < 12 && rest > DaysToEnd[m - 1] + (m >= 2 ? leap : 0))
        ++m;
    year = y;
    month = m;
    day = m == 1 ? rest : rest - (DaysToEnd[m - 2] + (m >= 3 ? leap : 0));
}

void monthDayFromDayOfYear(int year, int dayOfYear, int &month, int &day)
{
    int y = year;
    int m = 1;
    int d = dayOfYear;
    while (d > daysInMonth(y, m)) {
        d -= daysInMonth(y, m);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    month = m;
    day = d;
}

int dayOfWeek(int year, int month, int day)
{
    // Absolute day 1 (1 January of year 1) is a Monday.
    int64_t r = (absoluteDay64(year, month, day) - 1) % 7;
    if (r < 0)
        r += 7;
    return static_cast<int>(r);
}

int julianDayNumber(int year, int month, int day)
{
    const int64_t y = year;
    const int64_t m = month;
    const int64_t a = (m - 14) / 12;
    return toInt(1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12
                 - 3 * ((y + 4900 + a) / 100) / 4 + day - 32075);
}

bool julianDayToDateTime(double julianDate, bool chronological, int &year, int &month, int &day,
                         int &hour, int &minute, double &seconds)
{
    // Fliegel and Van Flandern.
    const double j = chronological ? julianDate : julianDate + 0.5;
    const int64_t n = truncToInt(j);
    int64_t l = n + 68569;
    const int64_t k = 4 * l / 146097;
    l = l - (146097 * k + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t q = 80 * l / 2447;
    day = toInt(l - 2447 * q / 80);
    l = q / 11;
    month = toInt(q + 2 - 12 * l);
    year = toInt(100 * (k - 49) + i + l);

    const double x = (j - static_cast<double>(n)) * 24.0;
    hour = floorToInt(x);
    minute = floorToInt((x - hour) * 60.0);
    seconds = (x - (minute / 60.0 + hour)) * 3600.0;
    return normalizeDateTime(year, month, day, hour, minute, seconds);
}

void dayNumberToDateTime(double dayNumber, int &year, int &month, int &day, int &hour,
                         int &minute, double &seconds)
{
    const double whole = std::floor(dayNumber);
    dateFromAbsoluteDay(truncToInt(whole), year, month, day);
    dayFractionToTime(dayNumber - whole, hour, minute, seconds);
}

namespace {

// The date and time of a decimal year before any carry.
void splitDecimalYear(double t, int &year, int &month, int &day, int &hour, int &minute,
                      double &seconds)
{
    year = truncToInt(t);
    const double f = (t - year) * daysInYear(year);
    const int k = truncToInt(f);
    dateFromAbsoluteDay(toInt(absoluteDay64(year, 1, 1) + k), year, month, day);
    const double h = (f - k) * 24.0;
    hour = truncToInt(h);
    minute = truncToInt((h - hour) * 60.0);
    seconds = (h - (minute / 60.0 + hour)) * 3600.0;
}

} // namespace

void decimalYearToDateTime(double decimalYear, int &year, int &month, int &day, int &hour,
                           int &minute, double &seconds)
{
    splitDecimalYear(decimalYear, year, month, day, hour, minute, seconds);
    normalizeDateTime(year, month, day, hour, minute, seconds);
}

double decimalYear(int year, int month, int day, int hour, int minute, double seconds)
{
    if (isMissingIntPart(year) || month < 1 || month > 12 || day < 1 || day > 31)
        return HUX::MissingValue;
    return year
           + (dayOfYear(year, month, day) - 1 + dayFraction(hour, minute, seconds))
                 / daysInYear(year);
}

double absoluteDayToDecimalYear(double dayNumber)
{
    if (HUX::isMissing(dayNumber))
        return HUX::MissingValue;
    const int n = truncToInt(dayNumber);
    if (n >= 1) {
        // The days of the year before this one are all the date needs: the
        // same sum as through the date, without finding month and day.
        const int y = yearOfAbsoluteDay(n);
        const int daysBefore = toInt(n - absoluteDay64(y, 1, 1));
        return y + (daysBefore + 0.0) / daysInYear(y) + (dayNumber - n) / daysInYear(y);
    }
    int y, m, d;
    dateFromAbsoluteDay(n, y, m, d);
    return decimalYear(y, m, d, 0, 0, 0.0) + (dayNumber - n) / daysInYear(y);
}

int dayOfYearOfDecimalYear(double decimalYear)
{
    int y, m, d, h, mi;
    double s;
    splitDecimalYear(decimalYear, y, m, d, h, mi, s);
    normalizeDateTime(y, m, d, h, mi, s);
    return dayOfYear(y, m, d);
}

namespace {

// The carry of both forms of normalizeDateTime: whole fields as ints or as
// doubles. A field out of its range is carried like any other, once; only an
// int field at the end of its range, which one more would overflow, stops it.
bool carryWouldOverflow(int hour, int minute)
{
    return hour >= INT_MAX || minute >= INT_MAX;
}

bool carryWouldOverflow(double, double)
{
    return false;
}

template <typename T>
bool carryDateTime(T &year, T &month, T &day, T &hour, T &minute, double &seconds)
{
    if (carryWouldOverflow(hour, minute))
        return false;
    // A date at the end of the int range gains no day, month or year.
    if (day >= static_cast<T>(INT_MAX) || month >= static_cast<T>(INT_MAX) || year >= static_cast<T>(INT_MAX))
        return false;
    bool carried = false;
    if (std::fabs(seconds) < 0.1) {
        seconds = 0.0;
    } else if (seconds > 59.9) {
        seconds = 0.0;
        minute += 1;
        carried = true;
    }
    if (minute >= 60) {
        minute -= 60;
        hour += 1;
        carried = true;
    }
    if (hour >= 24) {
        hour -= 24;
        day += 1;
        carried = true;
    }
    const int monthLength = daysInMonth(truncToInt(static_cast<double>(year)),
                                        truncToInt(static_cast<double>(month)));
    if (day > monthLength) {
        day -= monthLength;
        month += 1;
        carried = true;
    }
    if (month > 12) {
        month -= 12;
        year += 1;
        carried = true;
    }
    return carried;
}

} // namespace

bool normalizeDateTime(int &year, int &month, int &day, int &hour, int &minute, double &seconds)
{
    return carryDateTime(year, month, day, hour, minute, seconds);
}

bool normalizeDateTime(double &year, double &month, double &day, double &hour, double &minute,
                       double &seconds)
{
    return carryDateTime(year, month, day, hour, minute, seconds);
}

QString dateText(int code, double year, double month, double day)
{
    const bool dayValid = day >= 1.0 && day <= 31.0;
    const bool monthValid = month >= 1.0 && month <= 12.0;
    const bool yearValid = !HUX::isMissing(year);
    const int m = monthValid ? truncToInt(month) : 0;
    const QString dd = dayValid ? twoDigits(truncToInt(day)) : QStringLiteral("  ");
    const QString mm = monthValid ? twoDigits(m) : QStringLiteral("  ");
    const QString yyyy = yearValid ? fourDigitYear(truncToInt(year)) : QStringLiteral("    ");

    QString text;
    switch (code) {
    case 0:
        // Only valid parts, none with a space: nothing to simplify.
        if (yearValid) {
            text = yyyy;
            if (monthValid) {
                text += QLatin1Char('-') + mm;
                if (dayValid)
                    text += QLatin1Char('-') + dd;
            }
        }
        return text;
    case 1:
        text = QStringLiteral("%1/%2/%3").arg(mm, dd, yyyy);
        break;
    case 3:
        text = QStringLiteral("%1 %2 %3").arg(dd, monthName(m, QLocale::LongFormat), yyyy);
        break;
    case 4:
        text = QStringLiteral("%1 %2 %3").arg(dd, monthName(m, QLocale::ShortFormat), yyyy);
        break;
    case 5:
        text = QStringLiteral("%1%2%3").arg(yyyy, mm, dd);
        break;
    default:
        text = QStringLiteral("%1 %2 %3").arg(monthName(m, QLocale::ShortFormat), dd, yyyy);
        break;
    }
    return text.simplified();
}

QString dateText(int code, int year, int month, int day)
{
    auto part = [](int v) { return isMissingIntPart(v) ? HUX::MissingValue : double(v); };
    return dateText(code, part(year), part(month), part(day));
}

QString timeText(int code, double hour, double minute, double seconds)
{
    const bool hourValid = hour >= 0.0 && hour < 24.0;
    const bool minuteValid = minute >= 0.0 && minute < 60.0;
    const bool secondsValid = seconds >= 0.0 && seconds < 60.0;
    const QString hh = hourValid ? twoDigits(truncToInt(hour)) : QStringLiteral("  ");
    const QString mm = minuteValid ? twoDigits(truncToInt(minute)) : QStringLiteral("  ");
    const QString ss = secondsValid ? twoDigits(truncToInt(seconds)) : QStringLiteral("  ");

    switch (code) {
    case 1:
        return hh + mm + ss;
    case 2:
        return hh + mm;
    default: {
        // Only valid parts, none with a space: nothing to simplify.
        QString text;
        if (hourValid) {
            text = hh;
            if (minuteValid) {
                text += QLatin1Char(':') + mm;
                if (secondsValid)
                    text += QLatin1Char(':') + ss;
            }
        }
        return text;
    }
    }
}

QString dateTimeText(double year, double month, double day, double hour, double minute,
                     double seconds)
{
    QString text = dateText(0, year, month, day);
    const QString time = timeText(0, hour, minute, seconds);
    if (!time.isEmpty())
        text += QLatin1Char('T') + time;
    return text;
}

QDateTime parseDateTime(const QString &text, const QString &format)
{
    // The date and the time of day are read apart and joined in UTC: read
    // together they are a local time, which the zone's clock changes move
    // (a time in the spring's missing hour is shifted or lost).
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QStringList formatWords = format.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList textWords = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int timeWords = 0;
    while (timeWords < formatWords.size()) {
        const QString &word = formatWords.at(formatWords.size() - 1 - timeWords);
        const bool amPm = word.compare(QLatin1String("AP"), Qt::CaseInsensitive) == 0;
        if (!amPm && !word.contains(QLatin1Char('h')) && !word.contains(QLatin1Char('H'))
            && !word.contains(QLatin1Char('m')) && !word.contains(QLatin1Char('s')))
            break;
        if (word.contains(QLatin1Char('d')) || word.contains(QLatin1Char('M')) || word.contains(QLatin1Char('y')))
            break;
        ++timeWords;
    }
    if (timeWords == formatWords.size() || textWords.size() != formatWords.size())
        return QDateTime(); // a time alone, or words the format does not have
    const QDate date = english.toDate(textWords.mid(0, textWords.size() - timeWords).join(QLatin1Char(' ')),
                                      formatWords.mid(0, formatWords.size() - timeWords).join(QLatin1Char(' ')));
    const QTime time = timeWords == 0 ? QTime(0, 0)
                                      : english.toTime(textWords.mid(textWords.size() - timeWords).join(QLatin1Char(' ')),
                                                       formatWords.mid(formatWords.size() - timeWords).join(QLatin1Char(' ')));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}
