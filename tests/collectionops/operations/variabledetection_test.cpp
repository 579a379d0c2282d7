/*
 * Feeds tables of literal labels and units to timeKindOf, isPressureLabel, isDepthLabel and
 * importTypeOfName and compares each answer with the expected one. The functions get nothing but
 * text, so no collection has to be made. Each test loops over its own table with EXPECT_EQ, so a
 * failing row doesn't hide the rows after it.
 */
#include "variabledetection.h"

#include <gtest/gtest.h>

using namespace variabledetection;

namespace {

TEST(VariableDetectionTest, TimeKinds)
{
    struct Case { const char *timeText, *label, *units; int kind; };
    // The first text and the label are separate because they can differ: with units "days since
    // 1950-01-01", "time" and "Date" give 6, while "Date" and "Date" give -1.
    const Case cases[] = {
        {"Chronological Julian Date", "Chronological Julian Date", "days", 1},
        {"chronological julian date [x]", "chronological julian date [x]", "", 1},
        {"Time", "Time", "years since 0000-01-01", 2},
        {"time", "Date", "days since 1950-01-01", 6},  // primary of a time series
        {"Date", "Date", "days since 1950-01-01", -1}, // the same in a profile collection
        {"TIME", "TIME", "Hours Since 2000-01-01", 7},
        {"Time", "Time", "minutes since 2000-01-01", 8},
        {"Time", "Time", "seconds since 1970-01-01", 9},
        {"Time", "Time", "milliseconds since 1970-01-01 00:00:00", 10},
        {"Time", "Time", "days", -1}, // no reference
        {"Day of Year", "Day of Year", "days", 3},
        {"day of month", "day of month", "", 4},
        {"Day of Year", "Day of Year", "days since 2000-01-01", 3}, // no "time" in the label
        {"Time of day of year", "Time of day of year", "days since 2000-01-01", 6},
        {"Depth", "Depth", "m", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timeKindOf(QString::fromUtf8(c.timeText), QString::fromUtf8(c.label),
                             QString::fromUtf8(c.units)),
                  c.kind)
            << c.label << " / " << c.units;
}

TEST(VariableDetectionTest, PressureAndDepthLabels)
{
    // Each row checks both functions, so a label that one accepts must be refused by the other.
    // The units count too: "Depth" passes in m and fails in ft.
    struct Case { const char *label, *units; bool pressure, depth; };
    const Case cases[] = {
        {"Pressure", "dbar", true, false},     {"Pressure", "hPa", false, false},
        {"CTDPRS", "decibar", true, false},    {"Sea pressure", "DB", true, false},
        {"Depth", "m", false, true},           {"Depth", "ft", false, false},
        {"Sampling depth", "cm", false, true}, {"DEPTH", "M", false, true},
        {"Temperature", "degC", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isPressureLabel(QString::fromUtf8(c.label), QString::fromUtf8(c.units)), c.pressure)
            << c.label << " " << c.units;
        EXPECT_EQ(isDepthLabel(QString::fromUtf8(c.label), QString::fromUtf8(c.units)), c.depth)
            << c.label << " " << c.units;
    }
}

TEST(VariableDetectionTest, ImportTypesOfTemplateNames)
{
    struct Case { const char *name; int type; };
    // Names must match exactly: lower case, a trailing blank, a mere beginning such as "ARGO" and
    // the empty text all give -1. Different names may share a type, as the three that give 10 do.
    const Case cases[] = {
        {"ARGOPROFILES", 2},         {"ARGOTRAJECTORIES", 4},      {"GTSPP", 9},
        {"MEDATLASPROFILES", 10},    {"MEDATLASBOTTLE", 10},       {"MEDATLASCTD", 10},
        {"MEDATLASTIMESERIES", 11},  {"MEDATLASSEDIMENTTRAP", 11}, {"WORLDOCEANDATABASE", 20},
        {"gtspp", -1},               {"Gtspp", -1},                {"", -1},
        {"GTSPP ", -1},              {"ARGO", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importTypeOfName(QString::fromUtf8(c.name)), c.type) << c.name;
}

} // namespace
