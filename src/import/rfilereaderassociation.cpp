// The association of a file's import variables with the variables of its
// target collection: the maps' ownership rules, the automatic association,
// the re-creation of dialog associations and the per-folder connection file.

#include "rfilereader.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "rdatetime.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rmetavartemplates.h"
#include "rsettingsfile.h"
#include "rvarassociation.h"
#include "textutils.h"
#include "variabledetection.h"

#include <QRegularExpression>
#include <QSet>

#include <cstring>

namespace {

// Meta indices of the mandatory order.
enum { LongitudeIndex = 3, LatitudeIndex = 4, AssociationYearIndex = 5, AssociationMonthIndex = 6, AssociationDayIndex = 7,
       AssociationHourIndex = 8, AssociationMinuteIndex = 9, SecondIndex = 10 };

bool inRange(int code, int low, int high)
{
    return code >= low && code <= high;
}

// The automatic rule: which date and time meta indices one record serves.
QList<int> automaticIndices(int code)
{
    QList<int> indices;
    if (code == 10)
        indices << AssociationYearIndex;
    if (code == -1 || inRange(code, 2, 9) || code == 11 || inRange(code, 30, 35)
        || inRange(code, 50, 56))
        indices << AssociationYearIndex << AssociationMonthIndex << AssociationDayIndex;
    if (code == 3 || code == 4 || inRange(code, 6, 9) || inRange(code, 11, 18)
        || inRange(code, 30, 35) || code == 40 || code == 52 || code == 55)
        indices << AssociationHourIndex << AssociationMinuteIndex << SecondIndex;
    return indices;
}

// The dialog rule; empty for a code that serves only the chosen index.
QList<int> dialogIndices(int code)
{
    if (code == -1 || code == 2 || code == 5 || inRange(code, 7, 11) || code == 50 || code == 51
        || code == 53 || code == 54 || code == 56)
        return {AssociationYearIndex, AssociationMonthIndex, AssociationDayIndex};
    if (code == 3 || code == 4 || code == 6 || inRange(code, 31, 35) || code == 52)
        return {AssociationHourIndex, AssociationMinuteIndex, SecondIndex, AssociationYearIndex, AssociationMonthIndex, AssociationDayIndex};
    if (inRange(code, 12, 17) || code == 40)
        return {AssociationHourIndex, AssociationMinuteIndex, SecondIndex};
    return {};
}

// The reference date of a time variable: the date after "since" in its
// units, or year 0 when the units name none; false when "since" is followed
// by no complete date.
bool referenceOf(const HUXVariable &v, RDateTime &reference)
{
    reference = RDateTime();
    const QString units = v.units();
    if (!units.contains(QLatin1String("since"), Qt::CaseInsensitive))
        return true;
    return reference.setFromUnitsText(units.toLatin1().constData());
}

// Stores one record under every key of the list (nothing for an empty list;
// the record is then deleted).
void storeShared(const QList<int> &indices, RVarAssociation *record,
                 RFileReader::AssociationMap &map)
{
    if (indices.isEmpty()) {
        delete record;
        return;
    }
    for (int index : indices)
        RFileReader::dropAssociation(index, map);
    for (int index : indices)
        map[index] = record;
}

bool hasSourceAt(const RFileReader::AssociationMap &map, int index)
{
    const RVarAssociation *a = map.value(index);
    return a && a->source;
}

RVarAssociation *sourceRecord(RImportVariable *v)
{
    return new RVarAssociation(v, RVarAssociation::Identity, 1.0, 0.0, RDateTime(), QString());
}

// Key-variable roles and the conversions between them.
constexpr int NoRole = -1;
constexpr int PressureRole = RKeyVariables::PressureRole;
constexpr int DepthRole = RKeyVariables::DepthRole;
constexpr int TemperatureRole = RKeyVariables::TemperatureRole;
constexpr int PotentialTemperatureRole = RKeyVariables::PotentialTemperatureRole;
constexpr int SalinityRole = RKeyVariables::SalinityRole;
constexpr int LastKeyRole = RKeyVariables::LastRole;

bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

bool isCelsius(const QString &units)
{
    return has(units, "celsius") || has(units, "degc") || has(units, "deg_c") || has(units, "degrees_c")
           || has(units, "deg c");
}

bool isSalinityUnits(const QString &units)
{
    return units.trimmed().isEmpty() || has(units, "psu") || has(units, "pss") || has(units, "p.s.u")
           || units.trimmed() == QLatin1String("1");
}

// A temperature or salinity of something other than the water of the
// sample: a sensor's own (TEMP_DOXY, "Sea temperature from oxygen sensor"),
// the air's, or a calibration value. Such a variable must never fill the
// collection's temperature or salinity.
bool isOtherQuantity(const QString &label)
{
    static const char *const words[] = {"sensor", " from ", " of the ", "calibration", "spectro", "cpu",
                                        "voltage", "count",  "air",      "dew",         "skin"};
    for (const char *word : words) {
        if (has(label, word))
            return true;
    }
    // Sensor parameters of Argo and similar files join names by underscores;
    // CF standard names of the water itself begin with sea_water_.
    // A repeated parameter numbered "_1", "_2" by its reader is still itself.
    QString core = label.trimmed().toLower();
    for (const char *suffix : {"_adjusted", "_qc"}) {
        if (core.endsWith(QLatin1String(suffix)))
            core.chop(int(std::strlen(suffix)));
    }
    static const QRegularExpression number(QStringLiteral("_[0-9]+$"));
    core.remove(number);
    return core.contains(QLatin1Char('_')) && !core.startsWith(QLatin1String("sea_water_"));
}

bool isBottomDepth(const QString &label)
{
    static const char *const words[] = {"bathym", "bottom", "sea floor", "seafloor", "sea bed", "seabed"};
    for (const char *word : words) {
        if (has(label, word))
            return true;
    }
    return false;
}

// The key-variable role a variable plays by its label and units: a role
// name or alias of the key-variable table written as "label [units]", else
// what the labels of data centres and instruments say (a pressure in
// decibars, a depth in metres, an in-situ or potential temperature in
// degrees Celsius, a practical salinity); NoRole for any other variable.
// A label of the key-variable table or of a variable as it reads: the
// text codes resolved, and the Greek mu the symbol-font "m" gives taken for
// the micro sign the table means by it ("~$m~#mol/kg" is "\u00B5mol/kg"), so
// that the stored coding, the micro sign of a file and a typed Greek mu all
// name the same units.
QString keyTableText(const QString &text)
{
    QString plain = textCodesToUnicode(text);
    plain.replace(QChar(0x03BC), QChar(0x00B5));
    return plain;
}

int keyRoleOf(const HUXVariable &v)
{
    static const RKeyVariables table(QString(), 0);
    const QString label = v.label();
    const QString units = v.units();
    const QString text =
        keyTableText(units.isEmpty() ? label : QStringLiteral("%1 [%2]").arg(label, units));
    const QMap<int, QString> names = table.roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.key() < 0 || it.key() > LastKeyRole)
            continue;
        if (text.compare(keyTableText(it.value()), Qt::CaseInsensitive) == 0)
            return it.key();
        for (const QString &alias : table.aliases(it.key()))
            if (text.compare(keyTableText(alias), Qt::CaseInsensitive) == 0)
                return it.key();
    }
    if (has(label, "displacement") || has(label, "error"))
        return NoRole;
    if (variabledetection::isPressureLabel(label, units))
        return PressureRole;
    // The short names of Argo-like files: PRES and PRES_ADJUSTED, whose
    // format fixes decibars where a file leaves the units out.
    QString shortName = label.trimmed().toLower();
    if (shortName.endsWith(QLatin1String("_adjusted")))
        shortName.chop(9);
    if (shortName == QLatin1String("pres") && (units.trimmed().isEmpty() || has(units, "db") || has(units, "decibar")))
        return PressureRole;
    // The depth of the sea floor below a ship or a mooring (a bathymetry
    // column of underway and time-series files) is no depth of the sample:
    // given the collection's depth, it would take the place of the
    // instrument's and be lost as a variable of its own.
    if (isBottomDepth(label))
        return NoRole;
    if (variabledetection::isDepthLabel(label, units))
        return DepthRole;
    if (isOtherQuantity(label))
        return NoRole;
    if (has(label, "temp") && isCelsius(units))
        return has(label, "pot") || has(label, "theta") ? PotentialTemperatureRole : TemperatureRole;
    if ((has(label, "salin") || has(label, "salnty") || has(label, "psal")) && isSalinityUnits(units))
        return SalinityRole;
    return NoRole;
}

bool isAdjusted(const HUXVariable &v)
{
    return has(v.label(), "adjusted");
}

// The data variables of the target that play a role, the one the
// collection's key variables name first, then the others in order.
QList<int> targetsOfRole(const QList<HUXVariable *> &targets, int role, RKeyVariables *keys)
{
    QList<int> indices;
    if (keys) {
        // A collection may name its pressure for the depth role (a profile
        // collection without depths): a depth must not go there as it is.
        const int named = keys->varForRole(role, VariablePrompt());
        const int own = named >= 0 && named < targets.size() ? keyRoleOf(*targets.at(named)) : NoRole;
        if (named >= 0 && named < targets.size() && (own == role || own == NoRole))
            indices << named;
    }
    for (int i = 0; i < targets.size(); ++i)
        if (!indices.contains(i) && keyRoleOf(*targets.at(i)) == role)
            indices << i;
    return indices;
}

} // namespace

void RFileReader::storeAssociation(int key, RVarAssociation *record, AssociationMap &map)
{
    // Storing the record a key already holds leaves the map as it is.
    if (record && map.value(key) == record)
        return;
    dropAssociation(key, map);
    map[key] = record;
}

void RFileReader::dropAssociation(int key, AssociationMap &map)
{
    RVarAssociation *record = map.value(key);
    if (!record)
        return;
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == record)
            it = map.erase(it);
        else
            ++it;
    }
    delete record;
}

void RFileReader::clearAssociationMap(AssociationMap &map)
{
    while (!map.isEmpty()) {
        const int key = map.firstKey();
        if (map.first())
            dropAssociation(key, map);
        else
            map.remove(key);
    }
}

bool RFileReader::associateByLabelAndUnits(const QList<HUXVariable *> &targets,
                                           const QList<RImportVariable *> &variables,
                                           AssociationMap &map)
{
    for (RImportVariable *v : variables) {
        if (v->varType() >= 1000)
            continue;
        for (int i = 0; i < targets.size(); ++i) {
            if (targets.at(i)->matches(v->label(), v->units(), Qt::CaseInsensitive)
                && !map.contains(i)) {
                storeAssociation(i, sourceRecord(v), map);
                break;
            }
        }
    }
    return !map.isEmpty();
}

bool RFileReader::associateMetaVariables(const QList<HUXVariable *> &targetMeta,
                                         const QList<RImportVariable *> &variables,
                                         AssociationMap &map)
{
    QVector<int> matched(variables.size(), -1);

    for (int i = 0; i < variables.size(); ++i) {
        RImportVariable *v = variables.at(i);
        const int type = v->varType();
        if (!(inRange(type, 2001, 2005) || type >= 2012))
            continue;
        for (int k = 0; k < targetMeta.size(); ++k) {
            if (targetMeta.at(k)->varType() == type) {
                storeAssociation(k, sourceRecord(v), map);
                matched[i] = k;
                break;
            }
        }
    }

    for (int i = 0; i < variables.size(); ++i) {
        if (matched.at(i) >= 0)
            continue;
        RImportVariable *v = variables.at(i);
        int index = -1;
        for (int k = 0; k < targetMeta.size() && index < 0; ++k)
            if (targetMeta.at(k)->matches(v->label(), v->units(), Qt::CaseInsensitive))
                index = k;
        for (int k = 0; k < targetMeta.size() && index < 0; ++k)
            if (targetMeta.at(k)->hasLabel(v->label(), Qt::CaseInsensitive))
                index = k;
        if (index < 0)
            continue;
        storeAssociation(index, sourceRecord(v), map);
        matched[i] = index;
    }

    if (!(hasSourceAt(map, AssociationYearIndex) && hasSourceAt(map, AssociationMonthIndex)
          && hasSourceAt(map, AssociationDayIndex))) {
        const RMetaVarTemplates formats(RMetaVarTemplates::Formats);
        for (int i = 0; i < variables.size(); ++i) {
            if (matched.at(i) >= 0)
                continue;
            RImportVariable *v = variables.at(i);
            const QString label = v->displayLabel();
            int k = -1;
            for (int t = 0; t < formats.count() && k < 0; ++t)
                if (label.startsWith(formats.at(t).label, Qt::CaseInsensitive))
                    k = t;
            if (k < 0)
                continue;
            RDateTime reference;
            if (!referenceOf(*v, reference))
                continue;
            const int code = formats.at(k).format;
            // A code that no rule stores makes no record.
            storeShared(automaticIndices(code),
                        new RVarAssociation(v, code, 1.0, 0.0, reference, QString()), map);
        }
    }

    return map.contains(LongitudeIndex) && map.contains(LatitudeIndex);
}

void RFileReader::associateTimeVariable(int code, RImportVariable *variable, AssociationMap &map)
{
    if (!variable)
        return;
    RDateTime reference;
    if (!referenceOf(*variable, reference))
        return;
    storeShared(automaticIndices(code),
                new RVarAssociation(variable, code, 1.0, 0.0, reference, QString()), map);
}

void RFileReader::spreadDateTimeAssociation(int index, RVarAssociation *record,
                                            AssociationMap &map)
{
    if (!record)
        return;
    QList<int> indices = dialogIndices(record->conversion);
    if (indices.isEmpty())
        indices << index;
    for (int i : indices)
        storeAssociation(i, record->clone(), map);
    delete record;
}

bool RFileReader::associateVariables(HUXVariableSet *target)
{
    clearAssociationMap(m_dataAssociations);
    if (!target)
        return false;
    const QList<HUXVariable *> targets = target->variables();
    for (RImportVariable *v : qAsConst(m_importVariables)) {
        if (v->varType() >= 1000)
            continue;
        for (int i = 0; i < targets.size(); ++i) {
            if (targets.at(i)->matches(v->label(), v->units(), Qt::CaseInsensitive)) {
                if (!m_dataAssociations.contains(i))
                    storeAssociation(i, sourceRecord(v), m_dataAssociations);
                break;
            }
        }
    }
    return m_dataAssociations.contains(target->primaryVarIndex());
}

bool RFileReader::associateByKeyRoles(HUXVariableSet *target, RKeyVariables *keys)
{
    if (!target)
        return false;
    const QList<HUXVariable *> targets = target->variables();
    const QList<RImportVariable *> left = unassociatedDataVariables();
    // The first free target of the role whose adjusted-ness is the source's.
    auto freeTarget = [&](int role, bool adjusted) {
        for (int index : targetsOfRole(targets, role, keys)) {
            if (!m_dataAssociations.contains(index) && isAdjusted(*targets.at(index)) == adjusted)
                return index;
        }
        return -1;
    };
    QList<RImportVariable *> unmatched;
    for (RImportVariable *v : left) {
        const int role = keyRoleOf(*v);
        const int index = role == NoRole ? -1 : freeTarget(role, isAdjusted(*v));
        if (index >= 0)
            storeAssociation(index, sourceRecord(v), m_dataAssociations);
        else if (role == PressureRole || role == DepthRole)
            unmatched << v;
    }
    // A file with pressures fills a collection's depths and the other way
    // round, once the variables of their own role have taken theirs.
    for (RImportVariable *v : qAsConst(unmatched)) {
        const bool pressure = keyRoleOf(*v) == PressureRole;
        const int index = freeTarget(pressure ? DepthRole : PressureRole, isAdjusted(*v));
        if (index < 0)
            continue;
        auto *record = sourceRecord(v);
        record->conversion = pressure ? RVarAssociation::PressureToDepth : RVarAssociation::DepthToPressure;
        storeAssociation(index, record, m_dataAssociations);
        m_needsKeyConversions = true;
    }
    return m_dataAssociations.contains(target->primaryVarIndex());
}

QList<RImportVariable *> RFileReader::unassociatedDataVariables() const
{
    QSet<const RImportVariable *> fed;
    for (const RVarAssociation *a : m_dataAssociations)
        if (a && a->source)
            fed.insert(a->source);
    QList<RImportVariable *> left;
    for (RImportVariable *v : m_importVariables)
        if (v->varType() < 1000 && !fed.contains(v))
            left << v;
    return left;
}

RFileReader::StationPrimary RFileReader::stationPrimarySource(const HUXVariableSet *target) const
{
    const HUXVariable *p = target ? target->primaryVariable() : nullptr;
    if (!p || m_dataAssociations.contains(target->primaryVarIndex()))
        return StationPrimary::None;
    // The program's decimal years, as the readers make them of the file's
    // times.
    if (p->units().trimmed().startsWith(QLatin1String("years since 0000-01-01"), Qt::CaseInsensitive)) {
        // Samples with times of their own would all get their station's.
        for (const RImportVariable *v : unassociatedDataVariables())
            if (has(v->units(), " since "))
                return StationPrimary::None;
        return StationPrimary::Time;
    }
    // The depth of a profile's station header is the bottom's; only the
    // depth of a moored instrument is the depth of every sample.
    if (keyRoleOf(*p) == DepthRole) {
        const int meta = target->indexOfMetaVarType(HUXVariable::METASENSORDEPTH);
        if (meta >= 0 && m_metaAssociations.value(meta))
            return StationPrimary::SensorDepth;
    }
    return StationPrimary::None;
}

bool RFileReader::associateWithVariableSet(HUXVariableSet *target)
{
    if (!target)
        return false;
    return associateMetaVariables(target->metaVariables(), m_importVariables, m_metaAssociations);
}

bool RFileReader::applyDataAssociations(HUXVariableSet *target, const AssociationMap &given)
{
    clearAssociationMap(m_dataAssociations);
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const RVarAssociation *g = it.value();
        if (!g)
            continue;
        if (!g->source) {
            storeAssociation(it.key(), new RVarAssociation(g->text), m_dataAssociations);
            continue;
        }
        RImportVariable *v = importVariableLike(*g->source);
        if (!v)
            continue;
        auto *record = sourceRecord(v);
        record->conversion = g->conversion;
        record->reference = g->reference;
        record->factor = g->factor;
        record->offset = g->offset;
        storeAssociation(it.key(), record, m_dataAssociations);
        if (inRange(g->conversion, 101, 103))
            m_needsKeyConversions = true;
    }
    return target && m_dataAssociations.contains(target->primaryVarIndex());
}

bool RFileReader::applyMetaAssociations(HUXVariableSet *, const AssociationMap &given)
{
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const RVarAssociation *g = it.value();
        if (!g)
            continue;
        if (!g->source) {
            storeAssociation(it.key(), new RVarAssociation(g->text), m_metaAssociations);
            continue;
        }
        RImportVariable *v = importVariableLike(*g->source);
        if (!v)
            continue;
        storeAssociation(it.key(),
                         new RVarAssociation(v, g->conversion, g->factor, g->offset,
                                             g->reference, QString()),
                         m_metaAssociations);
    }
    return m_metaAssociations.contains(LongitudeIndex)
           && m_metaAssociations.contains(LatitudeIndex);
}

void RFileReader::loadMetaVarConnections(HUXVariableSet *target, const QString &fileName)
{
    if (!target)
        return;
    // The file is the users'; it is read and never written back.
    const RSettingsFile file(sourceFolder() + fileName, "UTF-8",
                             QStringLiteral("MetaVar Connections"));
    const QList<HUXVariable *> meta = target->metaVariables();
    for (const QString &key : file.keys()) {
        const QString keyLabel = labelPart(key, false).trimmed();
        const QString keyUnits = unitsPart(key).trimmed();
        int index = -1;
        for (int k = 0; k < meta.size() && index < 0; ++k)
            if (meta.at(k)->matches(keyLabel, keyUnits, Qt::CaseInsensitive))
                index = k;
        if (index < 0)
            continue;
        const QString value = file.stringValue(key).trimmed();
        if (value.isEmpty())
            continue;
        if (value.size() >= 2 && value.startsWith(QLatin1Char('<'))
            && value.endsWith(QLatin1Char('>'))) {
            const QString name = value.mid(1, value.size() - 2);
            for (RImportVariable *v : qAsConst(m_importVariables)) {
                if (v->label() == name) {
                    storeAssociation(index, sourceRecord(v), m_metaAssociations);
                    break;
                }
            }
            continue;
        }
        storeAssociation(index, new RVarAssociation(value), m_metaAssociations);
    }
}

void RFileReader::setAssociation(int index, RVarAssociation *record)
{
    storeAssociation(index, record, m_metaAssociations);
}

void RFileReader::removeAssociation(int index)
{
    dropAssociation(index, m_metaAssociations);
}

int RFileReader::associatedSourceVar(int index) const
{
    const RVarAssociation *a = m_metaAssociations.value(index);
    if (!a || !a->source)
        return -1;
    return a->source->valueSource();
}

void RFileReader::clearAssociationTexts()
{
    QSet<RVarAssociation *> seen;
    for (RVarAssociation *a : qAsConst(m_metaAssociations))
        if (a && !seen.contains(a)) {
            seen.insert(a);
            a->stationText.clear();
        }
}
