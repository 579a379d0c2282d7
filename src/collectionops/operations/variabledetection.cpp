#include "variabledetection.h"

namespace variabledetection {

namespace {

bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

} // namespace

int timeKindOf(const QString &timeText, const QString &label, const QString &units)
{
    if (has(label, "chronological julian date"))
        return 1;
    if (has(timeText, "time") && has(units, "since")) {
        // Milliseconds before seconds: "millisecond" contains "second".
        static const struct { const char *unit; int kind; } units_[] = {
            {"year", 2}, {"day", 6}, {"hour", 7}, {"minute", 8}, {"millisecond", 10}, {"second", 9}};
        for (const auto &u : units_) {
            if (has(units, u.unit))
                return u.kind;
        }
    }
    if (has(label, "Day of Year"))
        return 3;
    if (has(label, "Day of Month"))
        return 4;
    return -1;
}

bool isPressureLabel(const QString &label, const QString &units)
{
    return (has(label, "press") || has(label, "ctdprs")) && (has(units, "db") || has(units, "decibar"));
}

bool isDepthLabel(const QString &label, const QString &units)
{
    return has(label, "depth") && has(units, "m");
}

int importTypeOfName(const QString &name)
{
    static const struct { const char *name; int type; } table[] = {
        {"ARGOPROFILES", 2},         {"ARGOTRAJECTORIES", 4},     {"GTSPP", 9},
        {"MEDATLASPROFILES", 10},    {"MEDATLASBOTTLE", 10},      {"MEDATLASCTD", 10},
        {"MEDATLASTIMESERIES", 11},  {"MEDATLASSEDIMENTTRAP", 11}, {"WORLDOCEANDATABASE", 20}};
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    return -1;
}

} // namespace variabledetection
