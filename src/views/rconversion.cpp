/*
 * Holds the built-in tables of value conversions and picks an entry for a source variable from its
 * label. An entry's id selects the conversion; the factor differs from 1 only in the oxygen and
 * the per-litre or per-kilogram entries, and the offset is 0 throughout. The guess functions
 * search the entry names as text and return an index into the list, not an id. The first match
 * wins, so the order and wording of the entries decide the result. The tables are filled during
 * static initialization, so globals in other source files must not read them while they are being
 * built.
 */
#include "rconversion.h"

namespace {

// 44.661 ml of oxygen per mmol, seawater of 1.025 kg/l.
constexpr double OxygenMlPerMmol = 44.661;
// Multiplying by it turns an amount per kg into one per litre, dividing goes back: 200 umol/kg is
// 205 umol/l.
constexpr double SeawaterDensity = 1.025;

const QString LatitudeWord = QStringLiteral("latitude");
const QString LongitudeWord = QStringLiteral("longitude");
// The brackets are part of the search text, so "Latitude deg min" without them still counts as
// plain degrees.
const QString DegMinUnit = QStringLiteral("[deg min]");

// A position in plain degrees, which no degrees-minutes conversion fits.
bool namesDecimalPosition(const QString &label)
{
    // A label with neither word is no position at all; the result is then false and the callers go
    // on to search by name.
    const bool position = label.contains(LatitudeWord, Qt::CaseInsensitive)
        || label.contains(LongitudeWord, Qt::CaseInsensitive);
    return position && !label.contains(DegMinUnit, Qt::CaseInsensitive);
}

// Returns the index of the first entry whose name contains the whole label, not the other way
// round, so extra text in the label prevents a match. An empty label is contained in every name
// and gives index 0 of a list that has entries.
int firstContaining(const QString &label, const RConversionList &list)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i).name.contains(label, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace

RConversionList::RConversionList(std::initializer_list<RConversion> entries)
{
    for (const RConversion &entry : entries)
        append(entry);
}

void RConversionList::append(const RConversion &conversion)
{
    // Each record gets its own allocation, so a reference obtained from at() stays valid when the
    // vector grows.
    m_entries.push_back(std::make_unique<RConversion>(conversion));
}

// Keeps the order of the list, so a position in the result can be passed straight to at().
QStringList RConversionList::names() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry->name;
    return out;
}

// Case and spacing must match exactly, unlike in the guess functions. Some names are padded with
// runs of spaces, so a name to look up should come from names() rather than be typed again.
int RConversionList::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        if (at(i).name == name)
            return i;
    }
    return -1;
}

// Positions and ids are unrelated: index 4 here has id 104. The oxygen factors chain: 6 ml/l times
// 44.661 is about 267.97 umol/l, and divided by 1.025 about 261.43 umol/kg. The reverse entries
// use the reciprocal factors.
const RConversionList aggregationConversions{
    {0, QStringLiteral("Identity Transformation"), 1.0, 0.0},
    {1, QStringLiteral("General Linear Transformation"), 1.0, 0.0},
    {101, QStringLiteral("Pressure [dBar] >> Depth [m]"), 1.0, 0.0},
    {102, QStringLiteral("Depth [m] >> Pressure [dBar]"), 1.0, 0.0},
    {104, QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/kg]"), OxygenMlPerMmol / SeawaterDensity, 0.0},
    {109, QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/l]"), OxygenMlPerMmol, 0.0},
    {105, QStringLiteral("Oxygen [umol/kg] >> Oxygen [ml/l]"), SeawaterDensity / OxygenMlPerMmol, 0.0},
    {110, QStringLiteral("Oxygen [umol/l] >> Oxygen [ml/l]"), 1.0 / OxygenMlPerMmol, 0.0},
    {106, QStringLiteral("Any [.../kg] >> Any [.../l]"), SeawaterDensity, 0.0},
    {107, QStringLiteral("Any [.../l] >> Any [.../kg]"), 1.0 / SeawaterDensity, 0.0},
};

// Ids 106 and 107 have the same factors as in aggregationConversions but other names, so a name
// taken from one list may not be found in the other. The general linear entry is last here, not
// second.
const RConversionList importConversions{
    {0, QStringLiteral("Identity Transformation"), 1.0, 0.0},
    {101, QStringLiteral("Pressure [dBar] >> Depth [m]"), 1.0, 0.0},
    {102, QStringLiteral("Depth [m] >> Pressure [dBar]"), 1.0, 0.0},
    {103, QStringLiteral("Potential Temperature [degrees_C] >> in situ Temperature [degrees_C]"), 1.0, 0.0},
    {104, QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/kg]"), OxygenMlPerMmol / SeawaterDensity, 0.0},
    {109, QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/l]"), OxygenMlPerMmol, 0.0},
    {105, QStringLiteral("Oxygen [umol/kg] >> Oxygen [ml/l]"), SeawaterDensity / OxygenMlPerMmol, 0.0},
    {110, QStringLiteral("Oxygen [umol/l] >> Oxygen [ml/l]"), 1.0 / OxygenMlPerMmol, 0.0},
    {106, QStringLiteral("Any [umol/kg] >> Any [umol/l]"), SeawaterDensity, 0.0},
    {107, QStringLiteral("Any [umol/l] >> Any [umol/kg]"), 1.0 / SeawaterDensity, 0.0},
    {55, QStringLiteral("Chronological Julian Day >> Decimal Year"), 1.0, 0.0},
    {1, QStringLiteral("General Linear Transformation"), 1.0, 0.0},
};

// The position names begin with the text the guess looks for: "Latitude [deg min]" finds index 2,
// id 75, and "Longitude [deg min]" index 3, id 76.
const RConversionList degMinConversions{
    {0, QStringLiteral("Identity Transformation"), 1.0, 0.0},
    {1, QStringLiteral("General Linear Transformation"), 1.0, 0.0},
    {75, QStringLiteral("Latitude [deg min] >> Latitude"), 1.0, 0.0},
    {76, QStringLiteral("Longitude [deg min] >> Longitude"), 1.0, 0.0},
};

// Ids are not unique here: 2 stands under two names, so an id alone does not lead back to one
// entry. An id of -1 is a real entry, while an index of -1 from a search means none.
const RConversionList metaConversions{
    {0, QStringLiteral("Identity Transformation"), 1.0, 0.0},
    {1, QStringLiteral("General Linear Transformation"), 1.0, 0.0},
    {52, QStringLiteral("Date as  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {56, QStringLiteral("Date as  yyyy-mm-dd  >>  Date"), 1.0, 0.0},
    {2, QStringLiteral("Date as  yyyymmdd  >>  Date"), 1.0, 0.0},
    {54, QStringLiteral("Date as  yyyy/mm/dd  >>  Date"), 1.0, 0.0},
    {50, QStringLiteral("Date as  mmddyyyy  >>  Date"), 1.0, 0.0},
    {-1, QStringLiteral("Date as  mm/dd/yyyy  >>  Date"), 1.0, 0.0},
    {51, QStringLiteral("Date as  ddmmyyyy  >>  Date"), 1.0, 0.0},
    {53, QStringLiteral("Date as  dd/mm/yyyy  >>  Date"), 1.0, 0.0},
    {3, QStringLiteral("Day as  %y%m%d.%f  >>  Date & Daytime"), 1.0, 0.0},
    {2, QStringLiteral("Day as  %y%m%d  >>  Date"), 1.0, 0.0},
    {4, QStringLiteral("Day as  %m%d.%f  >>  Date & Daytime"), 1.0, 0.0},
    {5, QStringLiteral("Day as  %m%d  >>  Date"), 1.0, 0.0},
    {6, QStringLiteral("Day as  .%f  >>  Date & Daytime"), 1.0, 0.0},
    {7, QStringLiteral("Month as  %y%m.%f  >>  Date"), 1.0, 0.0},
    {8, QStringLiteral("Month as  %m.%f  >>  Date"), 1.0, 0.0},
    {9, QStringLiteral("Year as  %y.%f  >>  Date"), 1.0, 0.0},
    {10, QStringLiteral("Year as  %y  >>  Date"), 1.0, 0.0},
    {11, QStringLiteral("Year as  .%f  >>  Date"), 1.0, 0.0},
    {40, QStringLiteral("Time as  hh:mm:ss.sss  >>  Daytime"), 1.0, 0.0},
    {12, QStringLiteral("Time as  hhmmss  >>  Daytime"), 1.0, 0.0},
    {13, QStringLiteral("Time as  hhmm  >>  Daytime"), 1.0, 0.0},
    {14, QStringLiteral("Fractional Day as  %d.%f  >>  Daytime"), 1.0, 0.0},
    {15, QStringLiteral("Hour as  %h.%f  >>  Daytime"), 1.0, 0.0},
    {16, QStringLiteral("Minute as  %m.%f  >>  Daytime"), 1.0, 0.0},
    {17, QStringLiteral("Second as  %s.%f  >>  Daytime"), 1.0, 0.0},
    {30, QStringLiteral("Years since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {31, QStringLiteral("Days since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {32, QStringLiteral("Hours since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {33, QStringLiteral("Minutes since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {34, QStringLiteral("Seconds since yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {35, QStringLiteral("Milliseconds since yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"), 1.0, 0.0},
    {75, QStringLiteral("Latitude [deg min] >> Latitude"), 1.0, 0.0},
    {76, QStringLiteral("Longitude [deg min] >> Longitude"), 1.0, 0.0},
};

// Ids shared with metaConversions keep their source format, but the names differ in case, padding
// and target. Id 2 again appears twice.
const RConversionList dayOfYearConversions{
    {52, QStringLiteral("date as yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"), 1.0, 0.0},
    {2, QStringLiteral("date as            YYYYMMDD  >>  Day of Year [days]"), 1.0, 0.0},
    {54, QStringLiteral("date as          YYYY/MM/DD  >>  Day of Year [days]"), 1.0, 0.0},
    {3, QStringLiteral("day as            %Y%M%D.%f  >>  Day of Year [days]"), 1.0, 0.0},
    {2, QStringLiteral("day as               %Y%M%D  >>  Day of Year [days]"), 1.0, 0.0},
    {4, QStringLiteral("day as              %M%D.%f  >>  Day of Year [days]"), 1.0, 0.0},
    {5, QStringLiteral("day as                 %M%D  >>  Day of Year [days]"), 1.0, 0.0},
    {6, QStringLiteral("day as                  .%f  >>  Day of Year [days]"), 1.0, 0.0},
    {7, QStringLiteral("month as            %Y%M.%f  >>  Day of Year [days]"), 1.0, 0.0},
    {8, QStringLiteral("month as              %M.%f  >>  Day of Year [days]"), 1.0, 0.0},
    {9, QStringLiteral("year as               %Y.%f  >>  Day of Year [days]"), 1.0, 0.0},
    {10, QStringLiteral("year as                  %Y  >>  Day of Year [days]"), 1.0, 0.0},
    {11, QStringLiteral("year as                 .%f  >>  Day of Year [days]"), 1.0, 0.0},
    {30, QStringLiteral("years since yyyy-mm-ddThh:mm:ss    >>  Day of Year [days]"), 1.0, 0.0},
    {31, QStringLiteral("days since yyyy-mm-ddThh:mm:ss     >>  Day of Year [days]"), 1.0, 0.0},
    {32, QStringLiteral("hours since yyyy-mm-ddThh:mm:ss    >>  Day of Year [days]"), 1.0, 0.0},
    {33, QStringLiteral("minutes since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"), 1.0, 0.0},
    {34, QStringLiteral("seconds since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"), 1.0, 0.0},
    {35, QStringLiteral("milliseconds since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"), 1.0, 0.0},
    {55, QStringLiteral("Chronological Julian Date [days]   >>  Time [yr]"), 1.0, 0.0},
};

// Id 52 has a second name so that a label "time_ISO8601" is found by the name search, at index 1.
const RConversionList timeInYearsConversions{
    {52, QStringLiteral("date as yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {52, QStringLiteral("time_ISO8601                 >>  Time [yr]"), 1.0, 0.0},
    {2, QStringLiteral("date as            YYYYMMDD  >>  Time [yr]"), 1.0, 0.0},
    {54, QStringLiteral("date as          YYYY/MM/DD  >>  Time [yr]"), 1.0, 0.0},
    {50, QStringLiteral("date as            MMDDYYYY  >>  Time [yr]"), 1.0, 0.0},
    {-1, QStringLiteral("date as          MM/DD/YYYY  >>  Time [yr]"), 1.0, 0.0},
    {51, QStringLiteral("date as            DDMMYYYY  >>  Time [yr]"), 1.0, 0.0},
    {53, QStringLiteral("date as          DD/MM/YYYY  >>  Time [yr]"), 1.0, 0.0},
    {3, QStringLiteral("day as            %Y%M%D.%f  >>  Time [yr]"), 1.0, 0.0},
    {2, QStringLiteral("day as               %Y%M%D  >>  Time [yr]"), 1.0, 0.0},
    {4, QStringLiteral("day as              %M%D.%f  >>  Time [yr]"), 1.0, 0.0},
    {5, QStringLiteral("day as                 %M%D  >>  Time [yr]"), 1.0, 0.0},
    {6, QStringLiteral("day as                  .%f  >>  Time [yr]"), 1.0, 0.0},
    {7, QStringLiteral("month as            %Y%M.%f  >>  Time [yr]"), 1.0, 0.0},
    {8, QStringLiteral("month as              %M.%f  >>  Time [yr]"), 1.0, 0.0},
    {9, QStringLiteral("year as               %Y.%f  >>  Time [yr]"), 1.0, 0.0},
    {10, QStringLiteral("year as                  %Y  >>  Time [yr]"), 1.0, 0.0},
    {11, QStringLiteral("year as                 .%f  >>  Time [yr]"), 1.0, 0.0},
    {31, QStringLiteral("days since    yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {32, QStringLiteral("hours since   yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {33, QStringLiteral("minutes since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {34, QStringLiteral("seconds since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {35, QStringLiteral("milliseconds since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"), 1.0, 0.0},
    {55, QStringLiteral("Chronological Julian Date [days]   >>  Time [yr]"), 1.0, 0.0},
};

// References, not copies: an index found through one name is valid through the other, and
// RConversionList cannot be copied anyway.
const RConversionList &positionConversions = degMinConversions;
const RConversionList &dateTimeConversions = metaConversions;
const RConversionList &decimalTimeConversions = timeInYearsConversions;

// Tries the label as part of an entry name first, and only then looks for a time unit together
// with "since". The second pass is needed because a real label such as "days since 1950-01-01"
// holds a date where the entry has a pattern, so no name contains it.
int guessConversion(const QString &sourceLabel, const RConversionList &list)
{
    // Short words turn up in names by chance: "day" would hit "Date & Daytime" in the first date
    // entry of metaConversions.
    if (sourceLabel.size() < 5)
        return -1;
    // "Latitude" alone is contained in "Latitude [deg min] >> Latitude" and would be taken for
    // degrees and minutes, so plain positions skip the name search.
    if (!namesDecimalPosition(sourceLabel)) {
        const int byName = firstContaining(sourceLabel, list);
        if (byName >= 0)
            return byName;
    }

    // Singular forms, so that "day" and "days" both match. The words are tried in this order, and
    // the first one found in the label becomes the unit.
    static const char *const units[] = {"day", "hour", "minute", "second", "year"};
    QString unit;
    for (const char *word : units) {
        if (sourceLabel.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            unit = QLatin1String(word);
            break;
        }
    }
    if (unit.isEmpty())
        return -1;
    // A unit alone proves nothing: "Year of sampling" has one but names no reference date, and
    // gives -1.
    const QString since = QStringLiteral("since");
    if (!sourceLabel.contains(since, Qt::CaseInsensitive))
        return -1;

    for (int i = 0; i < list.count(); ++i) {
        const QString &name = list.at(i).name;
        const int arrow = name.indexOf(QLatin1String(">>"));
        // Only the part before the arrow counts, since targets contain unit words too. For "days
        // since 1950-01-01" in metaConversions, the "Years since" entry would otherwise match
        // through "Daytime"; with the cut, the search goes on to "Days since", index 28 with id
        // 31.
        const QString source = arrow < 0 ? name : name.left(arrow);
        if (source.contains(unit, Qt::CaseInsensitive) && source.contains(since, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Uses the name search alone, with no minimum length and no unit pass. "Longitude" gives -1, while
// "Longitude [deg min]" gives index 3 in degMinConversions.
int guessDegMinConversion(const QString &sourceLabel, const RConversionList &list)
{
    if (namesDecimalPosition(sourceLabel))
        return -1;
    return firstContaining(sourceLabel, list);
}
