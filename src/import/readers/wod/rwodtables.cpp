#include "rwodtables.h"

#include "huxqualityflagset.h"
#include "huxvariableset.h"
#include "rncfilereader.h"
#include "rtextfile.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

struct Tables
{
    bool shortCruiseLabels = true;
    QHash<QString, QString> countries;
    QHash<int, QString> investigators, instruments, institutes, projects, methods, platforms,
        depthCorrections, variableNames;
    HUXQualityFlagSet flags{HUXQualityFlagSet::WOD};
};

Tables *s_tables = nullptr;

const Tables &tables()
{
    static const Tables empty;
    return s_tables ? *s_tables : empty;
}

// WOD variable code -> position in the standard data variable list.
const int CodePositions[][2] = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {6, 5},   {8, 6},   {7, 7},   {9, 8},
    {11, 9},  {17, 11}, {23, 12}, {20, 13}, {21, 14}, {33, 15}, {34, 16}, {35, 17}, {36, 18},
    {37, 19}, {38, 20}, {39, 21}, {40, 22}, {41, 23}, {42, 24}, {43, 25}, {24, 26},
};

// The two parts of a code-list line; false for any other number of parts.
bool splitEntry(const QString &line, QString *key, QString *text)
{
    const QStringList parts = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    *key = parts.at(0);
    *text = parts.at(1);
    return true;
}

template <typename Store>
int readList(const QString &path, Store store)
{
    // No codec: lists written on either platform read right (UTF-8 when
    // their bytes are valid UTF-8, else Windows-1252).
    RTextFile file(path, nullptr);
    if (!file.open())
        return 0;
    while (!file.atEnd()) {
        QString key, text;
        if (splitEntry(file.readLine(), &key, &text))
            store(key, text);
    }
    file.close();
    return 0;
}

} // namespace

namespace RWodTables {

int loadCodeList(const QString &path, QHash<QString, QString> *list)
{
    list->clear();
    readList(path, [list](const QString &key, const QString &text) { list->insert(key, text); });
    return list->size();
}

int loadCodeList(const QString &path, QHash<int, QString> *list)
{
    list->clear();
    readList(path, [list](const QString &key, const QString &text) {
        bool ok = false;
        const int code = key.trimmed().toInt(&ok, 10);
        if (ok)
            list->insert(code, text);
    });
    return list->size();
}

void loadWodCodeLists(const QString &folder, bool shortCruiseLabels)
{
    freeWodStatics();
    s_tables = new Tables;
    s_tables->shortCruiseLabels = shortCruiseLabels;
    const QString lists = folder + QStringLiteral("import/");
    auto path = [&lists](const char *pattern) { return QString::fromLatin1(pattern).arg(lists); };
    loadCodeList(path("%1WOD_country_list.txt"), &s_tables->countries);
    loadCodeList(path("%1WOD_primary_investigator_list.txt"), &s_tables->investigators);
    loadCodeList(path("%1WOD_v5_instrument_list.txt"), &s_tables->instruments);
    loadCodeList(path("%1WOD_v4_institute_list.txt"), &s_tables->institutes);
    loadCodeList(path("%1WOD_project_list.txt"), &s_tables->projects);
    loadCodeList(path("%1WOD_method_list.txt"), &s_tables->methods);
    loadCodeList(path("%1WOD_platform_list.txt"), &s_tables->platforms);
    loadCodeList(path("%1WOD_depth_fix_list.txt"), &s_tables->depthCorrections);
    loadCodeList(path("%1WOD_variable_list.txt"), &s_tables->variableNames);

    // The netCDF names of the WOD reader, then the standard set of import
    // type 20 with its own names.
    RNcFileReader::initNameLists();
    static const char *const MetaNames[] = {
        "country", "WOD_cruise_identifier", "originators_cruise_identifier", "wod_unique_cast",
        "originators_station_identifier", "lat", "lon", "time", "Access_no", "Project", "Platform",
        "Institute", "Cast_Tow_number", "Orig_Stat_Num", "Bottom_Depth", "dbase_orig", "pH_Scale",
        "Temperature_Instrument", "Salinity_Instrument", "Oxygen_Instrument",
        "Phosphate_Instrument", "Nitrate_Instrument", "Silicate_Instrument", "Salinity_Method",
        "Oxygen_Method", "Phosphate_Method", "pH_Method", "Nitrate_Method", "Silicate_Method",
        "Chlorophyll_Method", "Alkalinity_Method", "tCO2_Method", "Primary_Investigator",
        "Primary_Investigator_VAR", "needs_z_fix"};
    for (const char *name : MetaNames)
        RNcFileReader::metaVariableNames()->append(QString::fromLatin1(name));
    RNcFileReader::buildStandardVariables(20);
}

void freeWodStatics()
{
    delete s_tables;
    s_tables = nullptr;
    RNcFileReader::freeNameLists();
}

bool isLoaded()
{
    return s_tables != nullptr;
}

bool shortCruiseLabels() { return tables().shortCruiseLabels; }
const QHash<QString, QString> &countries() { return tables().countries; }
const QHash<int, QString> &investigators() { return tables().investigators; }
const QHash<int, QString> &instruments() { return tables().instruments; }
const QHash<int, QString> &institutes() { return tables().institutes; }
const QHash<int, QString> &projects() { return tables().projects; }
const QHash<int, QString> &methods() { return tables().methods; }
const QHash<int, QString> &platforms() { return tables().platforms; }
const QHash<int, QString> &depthCorrections() { return tables().depthCorrections; }
const QHash<int, QString> &variableNames() { return tables().variableNames; }

QString variableLabel(int wodCode)
{
    const QString text = tables().variableNames.value(wodCode).trimmed();
    return text.isEmpty() ? QStringLiteral("WOD variable %1").arg(wodCode) : text;
}

QString codeText(const QHash<int, QString> &list, qint64 code)
{
    if (code >= INT_MIN && code <= INT_MAX) {
        const auto it = list.constFind(static_cast<int>(code));
        if (it != list.constEnd())
            return it.value();
    }
    return QString::number(code);
}

int standardPosition(int wodCode)
{
    for (const auto &e : CodePositions)
        if (e[0] == wodCode)
            return e[1];
    return -1;
}

int wodCodeOf(int position)
{
    for (const auto &e : CodePositions)
        if (e[1] == position)
            return e[0];
    return -1;
}

int standardCount()
{
    int count = 0;
    for (const auto &e : CodePositions)
        count = std::max(count, e[1] + 1);
    return count;
}

quint8 convertedFlag(int wodDigit, const HUXQualityFlagSet &target)
{
    const HUXQualityFlagSet &wod = tables().flags;
    const char code = wodDigit >= 0 && wodDigit <= 9 ? char('0' + wodDigit) : wod.defaultFlag();
    return static_cast<quint8>(wod.convertFlag(code, target));
}

QString joinedEntries(const QStringList &entries)
{
    return entries.join(QStringLiteral(" | "));
}

HUXVariableSet *standardVariables()
{
    return s_tables ? RNcFileReader::standardVariables() : nullptr;
}

const HUXQualityFlagSet *flagScheme()
{
    return s_tables ? &s_tables->flags : nullptr;
}

} // namespace RWodTables
