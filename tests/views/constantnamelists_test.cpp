// The constant name lists: every conversion list entry by entry, as the
// choice lists show them (names with their runs of spaces), under both the
// names the import dialogs and the derived-variable commands use, and the
// font-weight names.

#include "fontweightnames.h"
#include "rconversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace constantnamelists_test {

namespace {

struct Entry
{
    int type;
    const char *name;
};

struct ListCase
{
    const char *listName;
    const RConversionList *list;
    std::vector<Entry> entries;
};

TEST(ConstantNameLists, EveryEntryInListOrder)
{
    const ListCase cases[] = {
    {"aggregationConversions", &aggregationConversions, {
        {0, "Identity Transformation"},
        {1, "General Linear Transformation"},
        {101, "Pressure [dBar] >> Depth [m]"},
        {102, "Depth [m] >> Pressure [dBar]"},
        {104, "Oxygen [ml/l] >> Oxygen [umol/kg]"},
        {109, "Oxygen [ml/l] >> Oxygen [umol/l]"},
        {105, "Oxygen [umol/kg] >> Oxygen [ml/l]"},
        {110, "Oxygen [umol/l] >> Oxygen [ml/l]"},
        {106, "Any [.../kg] >> Any [.../l]"},
        {107, "Any [.../l] >> Any [.../kg]"},
    }},
    {"importConversions", &importConversions, {
        {0, "Identity Transformation"},
        {101, "Pressure [dBar] >> Depth [m]"},
        {102, "Depth [m] >> Pressure [dBar]"},
        {103, "Potential Temperature [degrees_C] >> in situ Temperature [degrees_C]"},
        {104, "Oxygen [ml/l] >> Oxygen [umol/kg]"},
        {109, "Oxygen [ml/l] >> Oxygen [umol/l]"},
        {105, "Oxygen [umol/kg] >> Oxygen [ml/l]"},
        {110, "Oxygen [umol/l] >> Oxygen [ml/l]"},
        {106, "Any [umol/kg] >> Any [umol/l]"},
        {107, "Any [umol/l] >> Any [umol/kg]"},
        {55, "Chronological Julian Day >> Decimal Year"},
        {1, "General Linear Transformation"},
    }},
    {"positionConversions", &positionConversions, {
        {0, "Identity Transformation"},
        {1, "General Linear Transformation"},
        {75, "Latitude [deg min] >> Latitude"},
        {76, "Longitude [deg min] >> Longitude"},
    }},
    {"dateTimeConversions", &dateTimeConversions, {
        {0, "Identity Transformation"},
        {1, "General Linear Transformation"},
        {52, "Date as  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {56, "Date as  yyyy-mm-dd  >>  Date"},
        {2, "Date as  yyyymmdd  >>  Date"},
        {54, "Date as  yyyy/mm/dd  >>  Date"},
        {50, "Date as  mmddyyyy  >>  Date"},
        {-1, "Date as  mm/dd/yyyy  >>  Date"},
        {51, "Date as  ddmmyyyy  >>  Date"},
        {53, "Date as  dd/mm/yyyy  >>  Date"},
        {3, "Day as  %y%m%d.%f  >>  Date & Daytime"},
        {2, "Day as  %y%m%d  >>  Date"},
        {4, "Day as  %m%d.%f  >>  Date & Daytime"},
        {5, "Day as  %m%d  >>  Date"},
        {6, "Day as  .%f  >>  Date & Daytime"},
        {7, "Month as  %y%m.%f  >>  Date"},
        {8, "Month as  %m.%f  >>  Date"},
        {9, "Year as  %y.%f  >>  Date"},
        {10, "Year as  %y  >>  Date"},
        {11, "Year as  .%f  >>  Date"},
        {40, "Time as  hh:mm:ss.sss  >>  Daytime"},
        {12, "Time as  hhmmss  >>  Daytime"},
        {13, "Time as  hhmm  >>  Daytime"},
        {14, "Fractional Day as  %d.%f  >>  Daytime"},
        {15, "Hour as  %h.%f  >>  Daytime"},
        {16, "Minute as  %m.%f  >>  Daytime"},
        {17, "Second as  %s.%f  >>  Daytime"},
        {30, "Years since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {31, "Days since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {32, "Hours since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {33, "Minutes since  yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {34, "Seconds since yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {35, "Milliseconds since yyyy-mm-ddThh:mm:ss.sss  >>  Date & Daytime"},
        {75, "Latitude [deg min] >> Latitude"},
        {76, "Longitude [deg min] >> Longitude"},
    }},
    {"dayOfYearConversions", &dayOfYearConversions, {
        {52, "date as yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"},
        {2, "date as            YYYYMMDD  >>  Day of Year [days]"},
        {54, "date as          YYYY/MM/DD  >>  Day of Year [days]"},
        {3, "day as            %Y%M%D.%f  >>  Day of Year [days]"},
        {2, "day as               %Y%M%D  >>  Day of Year [days]"},
        {4, "day as              %M%D.%f  >>  Day of Year [days]"},
        {5, "day as                 %M%D  >>  Day of Year [days]"},
        {6, "day as                  .%f  >>  Day of Year [days]"},
        {7, "month as            %Y%M.%f  >>  Day of Year [days]"},
        {8, "month as              %M.%f  >>  Day of Year [days]"},
        {9, "year as               %Y.%f  >>  Day of Year [days]"},
        {10, "year as                  %Y  >>  Day of Year [days]"},
        {11, "year as                 .%f  >>  Day of Year [days]"},
        {30, "years since yyyy-mm-ddThh:mm:ss    >>  Day of Year [days]"},
        {31, "days since yyyy-mm-ddThh:mm:ss     >>  Day of Year [days]"},
        {32, "hours since yyyy-mm-ddThh:mm:ss    >>  Day of Year [days]"},
        {33, "minutes since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"},
        {34, "seconds since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"},
        {35, "milliseconds since yyyy-mm-ddThh:mm:ss  >>  Day of Year [days]"},
        {55, "Chronological Julian Date [days]   >>  Time [yr]"},
    }},
    {"decimalTimeConversions", &decimalTimeConversions, {
        {52, "date as yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {52, "time_ISO8601                 >>  Time [yr]"},
        {2, "date as            YYYYMMDD  >>  Time [yr]"},
        {54, "date as          YYYY/MM/DD  >>  Time [yr]"},
        {50, "date as            MMDDYYYY  >>  Time [yr]"},
        {-1, "date as          MM/DD/YYYY  >>  Time [yr]"},
        {51, "date as            DDMMYYYY  >>  Time [yr]"},
        {53, "date as          DD/MM/YYYY  >>  Time [yr]"},
        {3, "day as            %Y%M%D.%f  >>  Time [yr]"},
        {2, "day as               %Y%M%D  >>  Time [yr]"},
        {4, "day as              %M%D.%f  >>  Time [yr]"},
        {5, "day as                 %M%D  >>  Time [yr]"},
        {6, "day as                  .%f  >>  Time [yr]"},
        {7, "month as            %Y%M.%f  >>  Time [yr]"},
        {8, "month as              %M.%f  >>  Time [yr]"},
        {9, "year as               %Y.%f  >>  Time [yr]"},
        {10, "year as                  %Y  >>  Time [yr]"},
        {11, "year as                 .%f  >>  Time [yr]"},
        {31, "days since    yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {32, "hours since   yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {33, "minutes since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {34, "seconds since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {35, "milliseconds since yyyy-mm-ddThh:mm:ss  >>  Time [yr]"},
        {55, "Chronological Julian Date [days]   >>  Time [yr]"},
    }},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.listName);
        ASSERT_EQ(c.list->count(), static_cast<int>(c.entries.size()));
        for (int i = 0; i < c.list->count(); ++i) {
            const RConversionEntry &e = c.list->at(i);
            EXPECT_EQ(e.id, c.entries[i].type) << "entry " << i;
            EXPECT_EQ(e.name, QString::fromUtf8(c.entries[i].name)) << "entry " << i;
            // Only the oxygen and per-kilogram entries scale; nothing shifts.
            const bool scales = e.id >= 104 && e.id <= 110;
            if (!scales) {
                EXPECT_EQ(e.factor, 1.0) << "entry " << i;
            }
            EXPECT_EQ(e.offset, 0.0) << "entry " << i;
        }
    }
}

// The dialogs' names and the readers' names are one set of entries.
TEST(ConstantNameLists, AliasesShareTheirEntries)
{
    EXPECT_EQ(&positionConversions, &degMinConversions);
    EXPECT_EQ(&dateTimeConversions, &metaConversions);
    EXPECT_EQ(&decimalTimeConversions, &timeInYearsConversions);
}

TEST(ConstantNameLists, FontWeightNamesByWeightIndex)
{
    ASSERT_EQ(fontWeightNames,
              (QStringList{QStringLiteral("light"), QStringLiteral("normal"), QStringLiteral("medium"),
                           QStringLiteral("bold")}));
}

} // namespace

} // namespace constantnamelists_test
