// The built-in conversion lists and the two guesses that pick an entry from
// a source variable's label.

#include "rconversion.h"

#include <gtest/gtest.h>

namespace rconversion_test {

namespace {

TEST(ConversionLists, HoldTheirEntriesInOrder)
{
    EXPECT_EQ(aggregationConversions.count(), 10);
    EXPECT_EQ(importConversions.count(), 12);
    EXPECT_EQ(degMinConversions.count(), 4);
    EXPECT_EQ(metaConversions.count(), 35);
    EXPECT_EQ(dayOfYearConversions.count(), 20);
    EXPECT_EQ(timeInYearsConversions.count(), 24);

    // Callers find the general linear entry at these places.
    EXPECT_EQ(aggregationConversions.at(1).id, RConversion::GeneralLinear);
    EXPECT_EQ(metaConversions.at(1).id, RConversion::GeneralLinear);
    EXPECT_EQ(degMinConversions.at(1).id, RConversion::GeneralLinear);
    const RConversion &last = importConversions.at(importConversions.count() - 1);
    EXPECT_EQ(last.id, RConversion::GeneralLinear);
    EXPECT_EQ(last.name, QStringLiteral("General Linear Transformation"));
    EXPECT_EQ(importConversions.at(3).id, RConversion::PotentialToInSituTemperature);
    EXPECT_TRUE(dayOfYearConversions.at(19).name.endsWith(QStringLiteral("Time [yr]")));
    EXPECT_TRUE(dayOfYearConversions.at(18).name.endsWith(QStringLiteral("Day of Year [days]")));
    EXPECT_EQ(metaConversions.at(7).id, -1);
    EXPECT_EQ(timeInYearsConversions.at(1).name, QStringLiteral("time_ISO8601                 >>  Time [yr]"));
}

TEST(ConversionLists, OxygenFactorsFollowFromMolarVolumeAndDensity)
{
    struct Case
    {
        const RConversionList *list;
        int index;
        int id;
        double factor;
    };
    const Case cases[] = {
        {&aggregationConversions, 4, 104, 44.661 / 1.025}, {&aggregationConversions, 5, 109, 44.661},
        {&aggregationConversions, 6, 105, 1.025 / 44.661}, {&aggregationConversions, 7, 110, 1 / 44.661},
        {&aggregationConversions, 8, 106, 1.025},          {&aggregationConversions, 9, 107, 1 / 1.025},
        {&importConversions, 4, 104, 44.661 / 1.025},      {&importConversions, 9, 107, 1 / 1.025},
        {&importConversions, 0, 0, 1.0},                   {&metaConversions, 20, 40, 1.0},
    };
    for (const Case &c : cases) {
        const RConversion &entry = c.list->at(c.index);
        EXPECT_EQ(entry.id, c.id) << entry.name.toStdString();
        EXPECT_DOUBLE_EQ(entry.factor, c.factor) << entry.name.toStdString();
        EXPECT_EQ(entry.offset, 0.0);
    }
}

TEST(ConversionLists, IndexOfNameNeedsTheWholeName)
{
    EXPECT_EQ(importConversions.indexOfName(QStringLiteral("General Linear Transformation")), 11);
    EXPECT_EQ(importConversions.indexOfName(QStringLiteral("General Linear")), -1);
    EXPECT_EQ(importConversions.names().size(), 12);
}

struct GuessCase
{
    const char *label;
    const RConversionList *list;
    int expected;
};

TEST(GuessConversion, FindsEntryByNameOrTimeUnit)
{
    const GuessCase cases[] = {
        // Too short to tell.
        {"time", &metaConversions, -1},
        {"date", &metaConversions, -1},
        {"", &metaConversions, -1},
        // No entry holds it and no unit word is in it.
        {"weeks since 2000-01-01", &metaConversions, -1},
        {"Latitude", &metaConversions, -1},
        {"Longitude [degrees_east]", &metaConversions, -1},
        // "<unit>s since <date>": the first entry whose source part has both.
        {"days since 1950-01-01", &metaConversions, 28},
        {"hours since 2000-01-01 00:00:00", &metaConversions, 29},
        {"MINUTES SINCE 1970-01-01", &metaConversions, 30},
        {"seconds since 1970-01-01", &metaConversions, 31},
        {"years since 0000-01-01", &metaConversions, 27},
        // A day anywhere in the label wins over the other units.
        {"seconds since start of day", &metaConversions, 28},
        // A unit without "since" is no time axis.
        {"hours of daylight", &metaConversions, -1},
        {"minutes since 2000-01-01", &dayOfYearConversions, 16},
        {"days since 1900-01-01", &timeInYearsConversions, 18},
        // An entry that holds the label is taken first.
        {"Latitude [deg min]", &metaConversions, 33},
        {"Date as  yyyymmdd", &metaConversions, 4},
        {"time_ISO8601", &timeInYearsConversions, 1},
        {"Identity", &importConversions, 0},
    };
    for (const GuessCase &c : cases)
        EXPECT_EQ(guessConversion(QString::fromLatin1(c.label), *c.list), c.expected) << c.label;
}

TEST(GuessDegMinConversion, OnlyPositionsInDegreesAndMinutes)
{
    const GuessCase cases[] = {
        {"Longitude", &degMinConversions, -1},
        {"latitude [degrees_north]", &degMinConversions, -1},
        {"Longitude [deg min]", &degMinConversions, 3},
        {"latitude [DEG MIN]", &degMinConversions, 2},
        // No position named: any entry that holds the label, even a short one.
        {"Identity", &degMinConversions, 0},
        {"Trans", &degMinConversions, 0},
        {"Depth [m]", &degMinConversions, -1},
    };
    for (const GuessCase &c : cases)
        EXPECT_EQ(guessDegMinConversion(QString::fromLatin1(c.label), *c.list), c.expected) << c.label;
}

} // namespace

} // namespace rconversion_test
