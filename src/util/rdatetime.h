#ifndef RDATETIME_H
#define RDATETIME_H

// One calendar instant, used mainly as the reference date of time variables
// ("days since 1950-01-01"), and the owner of the program's date-format
// codes: the numbers by which importers, exports and conversions say how a
// date or a time of day is coded in a value or a text.
//
// Numeric codes (splitTimeValue, splitDaytimeValue):
//   2 YYYYMMDD, 3 YYYYMMDD.f, 4 MMDD.f, 5 MMDD, 6 days.f (day = days + 1),
//   7 YYYYMM.f, 8 MM.f (the fraction gives the day), 9 decimal year,
//   10 whole year, 11 fraction of a year, 12 hhmmss, 13 and 18 hhmm,
//   14 fraction of a day, 15 hours, 16 minutes, 17 seconds,
//   30..35 years, days, hours, minutes, seconds, milliseconds since the
//   reference, 50 MMDDYYYY, 51 DDMMYYYY, 55 chronological Julian date.
// Text codes (parseDateText, parseTimeText): -1 mm/dd/yyyy, 2 yyyymmdd,
//   40 hh:mm:ss, 50 mmddyyyy, 51 ddmmyyyy, 52 ISO 8601 date and time,
//   53 dd/mm/yyyy, 54 yyyy/mm/dd, 56 ISO 8601 date; the numeric codes read
//   one number from the text.
//
// Unset ints hold 0x80000002, unset seconds -1e10.

#include <QString>

class RDateTime
{
public:
    // Year 0, 1 January, 00:00:00: the reference of time variables whose
    // units name none.
    RDateTime();
    RDateTime(int year, int month, int day, int hour, int minute, double seconds);
    // From a units text such as "days since 1950-01-01" (8-bit text).
    explicit RDateTime(const char *units);

    void setDateTime(int year, int month, int day, int hour, int minute, double seconds);
    // The reference date after "since" in a units text; false, with the value
    // at year 0, 1 January, when there is none.
    bool setFromUnitsText(const char *units);
    // A label beginning with "Chronological Julian Date" gives the Julian-date
    // epoch; otherwise as setFromUnitsText.
    bool setFromTimeUnits(const QString &label, const QString &units);
    bool isValidDate() const;

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    double seconds() const { return m_seconds; }
    bool isJulianEpoch() const { return m_julianEpoch; }
    // Absolute day number with the fraction of the time of day; 0.5 for the
    // Julian-date epoch.
    double dayNumber() const { return m_dayNumber; }

    // Time kinds -1 to 10: the date-format code that reads their values and
    // their display name.
    static int formatCodeOfTimeKind(int kind);
    static QString timeKindName(int kind, const RDateTime *reference);

    // Splits a numeric value of a date-format code; date fields that the code
    // does not give keep the caller's values. Always 1.
    static int splitTimeValue(double value, int code, const RDateTime *reference, int &year,
                              int &month, int &day, int &hour, int &minute, double &seconds);
    // The calendar date of the last absolute day a time since a reference
    // fell on: consecutive times (the stations of one day) take it again
    // and split only their time of day.
    struct DayMemo
    {
        bool valid = false;
        int absoluteDay = 0;
        int year = 0, month = 0, day = 0;
        // Set by every split given the memo: true when that split's hour,
        // minute and seconds are those splitDaytimeValue gives for the same
        // value, code and reference (a time since a reference that carries
        // into no other day).
        bool timeOfDaySplit = false;
    };
    static int splitTimeValue(double value, int code, const RDateTime *reference, DayMemo *memo,
                              int &year, int &month, int &day, int &hour, int &minute,
                              double &seconds);
    // The time of day of a numeric value; 0 for a fraction of a day (code 14)
    // outside 0 to 1, which leaves the time unset.
    static int splitDaytimeValue(double value, int code, const RDateTime *reference, int &hour,
                                 int &minute, double &seconds);
    // 1 on success, 0 on failure; the fields read before a failure stay set.
    // Texts are read up to 255 characters.
    static int parseDateText(const char *text, int code, const RDateTime *reference, int &year,
                             int &month, int &day, int &hour, int &minute, double &seconds);
    static int parseTimeText(const char *text, int code, const RDateTime *reference, int &hour,
                             int &minute, double &seconds);

private:
    int m_year = 0;
    int m_month = 1;
    int m_day = 1;
    int m_hour = 0;
    int m_minute = 0;
    double m_seconds = 0.0;
    bool m_julianEpoch = false;
    double m_dayNumber = 0.0;
};

#endif
