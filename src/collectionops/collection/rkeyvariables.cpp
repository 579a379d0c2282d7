#include "rkeyvariables.h"

#include "huxcollection.h"
#include "missingvalues.h"
#include "rsettingsfile.h"
#include "textutils.h"

namespace {

const char *const KeyVariablesGroup = "Key Variables";

struct RoleEntry
{
    int id;
    const char *name;
};

const RoleEntry Roles[] = {
    {-100, "Numerator"},
    {-99, "Denominator"},
    {-98, "Variable to be differentiated"},
    {-97, "Variable to be integrated"},
    {-96, "Variable to be interpolated"},
    {-95, "Variable"},
    {-94, "Time Variable"},
    {-50, "Variable with output pressure values"},
    {-49, "Variable with output temperature values"},
    {-48, "Absolute Salinity [g/kg]"},
    {-47, "Conservative Temperature [degC]"},
    {0, "Pressure in Water Column [db]"},
    {1, "Depth in Water Column [m]"},
    {2, "Temperature [degC]"},
    {3, "Pot. Temperature [degC] (any ref.)"},
    {4, "Practical Salinity [psu]"},
    {5, "Oxygen [~$m~#mol/kg]"},
    {6, "Phosphate [~$m~#mol/kg]"},
    {7, "Nitrate [~$m~#mol/kg]"},
    {8, "Silicate [~$m~#mol/kg]"},
    {9, "Total Dissolved Inorganic Carbon [~$m~#mol/kg]"},
    {10, "Total Alkalinity [~$m~#mol/kg]"},
    {11, "CFC-11 [pmol/kg]"},
    {12, "CFC-12 [pmol/kg]"},
    {13, "CFC-10 [pmol/kg]"},
    {14, "CFC-113 [pmol/kg]"},
    {15, "CH4 [nmol/kg]"},
    {16, "Oxygen [ml/l]"},
    {17, "Phosphate [~$m~#mol/l]"},
    {18, "Nitrate [~$m~#mol/l]"},
    {19, "Silicate [~$m~#mol/l]"},
    {20, "Total Dissolved Inorganic Carbon [~$m~#mol/l]"},
    {21, "Total Alkalinity [~$m~#mol/l]"},
    {22, "CFC-11 [pmol/l]"},
    {23, "CFC-12 [pmol/l]"},
    {24, "CFC-10 [pmol/l]"},
    {25, "CFC-113 [pmol/l]"},
    {26, "CH4 [nmol/l]"},
    {27, "SF6 [fmol/kg]"},
    {28, "SF6 [fmol/l]"},
    {29, "CO~_2 Fugacity fCO2 [~$m~#Atm]"},
    {30, "CO~_2 Partial Pressure pCO2 [~$m~#Atm]"},
    {31, "Seawater pH"},
    {32, "Seawater pH [Total Scale]"},
    {33, "Seawater pH [SWS Scale]"},
    {34, "Seawater pH [Free Scale]"},
    {35, "Variable with fCO2, pCO2 or pH input pressure values"},
    {36, "Variable with fCO2, pCO2 or pH input temperature values"},
    {37, "Conductivity [mS/cm]"},
};

// In insertion order; within one role the later alias is tried first.
const RoleEntry Aliases[] = {
    {10, "ALKALI [UMOL/KG]"},
    {1, "Depth [m]"},
    {7, "NITRAT [UMOL/KG]"},
    {5, "OXYGEN [UMOL/KG]"},
    {5, "Oxygen [umol/kg]"},
    {6, "PHOSPHT [UMOL/KG]"},
    {3, "Pot. Temperature [degrees_C] (any ref.)"},
    {4, "Salinity [psu]"},
    {10, "TALK [~$m~#mol/kg]"},
    {9, "TCARBN [UMOL/KG]"},
    {9, "TCO2 [~$m~#mol/kg]"},
    {9, "TCO~_2 [~$m~#mol/kg]"},
    {2, "Temperature [degrees_C]"},
};

} // namespace

RKeyVariables::RKeyVariables(const QString &settingsPath, int variableCount)
    : m_settingsPath(settingsPath), m_variableCount(variableCount)
{
    initRoles();
    load();
}

RKeyVariables::RKeyVariables(HUXCollection *collection)
    : m_settingsPath(collection ? collection->settingsFilePath() : QString()),
      m_variableCount(collection ? collection->variableCount() : 0)
{
    initRoles();
    load();
}

RKeyVariables::~RKeyVariables()
{
    save();
}

void RKeyVariables::initRoles()
{
    for (const RoleEntry &role : Roles)
        m_roleNames.insert(role.id, QString::fromUtf8(role.name));
    for (const QString &name : qAsConst(m_roleNames))
        m_associations.insert(name, NotAssociated);
    for (const RoleEntry &alias : Aliases)
        m_aliases.insert(alias.id, QString::fromUtf8(alias.name));
}

int RKeyVariables::load()
{
    if (m_settingsPath.isEmpty())
        return 0;
    const RSettingsFile settings(m_settingsPath, nullptr, QString::fromLatin1(KeyVariablesGroup));
    int stored = 0;
    if (settings.hasGroup(QString::fromLatin1(KeyVariablesGroup))) {
        const QStringList keys = settings.keys();
        for (const QString &key : keys) {
            const int v = settings.intValue(key, NotAssociated);
            if (v < NoSuchVariable)
                continue;
            m_associations.insert(key, v);
            ++stored;
        }
    }
    m_modified = false;
    return stored;
}

int RKeyVariables::save()
{
    if (!m_modified || m_settingsPath.isEmpty())
        return 0;
    RSettingsFile settings(m_settingsPath, nullptr, QString::fromLatin1(KeyVariablesGroup));
    // The group is rewritten as a whole: an index the collection no longer
    // has must not survive in the file and come back at the next load.
    settings.clearGroup();
    int written = 0;
    for (auto it = m_associations.cbegin(); it != m_associations.cend(); ++it) {
        const int role = roleOf(it.key(), 0);
        if (role < 0)
            continue;
        if (it.value() < m_variableCount) {
            settings.setIntValue(it.key(), it.value());
            ++written;
        }
    }
    settings.save();
    m_modified = false;
    return written;
}

void RKeyVariables::resetAll()
{
    for (auto it = m_associations.begin(); it != m_associations.end(); ++it)
        it.value() = NotAssociated;
    m_modified = true;
}

int RKeyVariables::roleOf(const QString &name, int defaultValue) const
{
    for (auto it = m_roleNames.cbegin(); it != m_roleNames.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return defaultValue;
}

QString RKeyVariables::roleName(int id) const
{
    return m_roleNames.value(id);
}

QMap<int, int> RKeyVariables::associationsByRole() const
{
    QMap<int, int> byRole;
    for (auto it = m_roleNames.cbegin(); it != m_roleNames.cend(); ++it) {
        const auto a = m_associations.constFind(it.value());
        if (a != m_associations.cend())
            byRole.insert(it.key(), a.value());
    }
    return byRole;
}

QStringList RKeyVariables::aliases(int id) const
{
    return m_aliases.values(id);
}

namespace {

QString comparableKeyName(const QString &text)
{
    QString s = textCodesToUnicode(text).simplified().toLower();
    s.replace(QChar(0x00B5), QLatin1Char('u'));
    s.replace(QChar(0x03BC), QLatin1Char('u'));
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

bool RKeyVariables::labelMatchesName(const QString &label, const QString &name)
{
    const QString a = comparableKeyName(label);
    return !a.isEmpty() && a == comparableKeyName(name);
}

int RKeyVariables::roleOfLabel(const QString &label, int defaultValue) const
{
    for (auto it = m_roleNames.cbegin(); it != m_roleNames.cend(); ++it) {
        if (it.key() < 0)
            continue;
        if (labelMatchesName(label, it.value()))
            return it.key();
        for (const QString &alias : m_aliases.values(it.key()))
            if (labelMatchesName(label, alias))
                return it.key();
    }
    return defaultValue;
}

QStringList RKeyVariables::namesLike(const QString &name) const
{
    QStringList names{name};
    int role = roleOf(name, LastRole + 1);
    if (role > LastRole)
        role = roleOfLabel(name, LastRole + 1);
    if (role > LastRole || role < 0)
        return names;
    for (const QString &other : QStringList{m_roleNames.value(role)} + m_aliases.values(role))
        if (!names.contains(other))
            names << other;
    return names;
}

int RKeyVariables::association(const QString &name) const
{
    return m_associations.value(name, NotAssociated);
}

int RKeyVariables::varForName(const QString &name, const VariablePrompt &prompt)
{
    const int v = m_associations.value(name, HUX::MissingInt);
    if (v >= 0)
        return v;
    if (v == NoSuchVariable)
        return HUX::MissingInt;
    int chosen = HUX::MissingInt;
    if (prompt) {
        const bool picked = prompt(name, chosen);
        const int role = roleOf(name, 0);
        const bool transient = role >= FirstTransientRole && role <= LastTransientRole;
        if (!transient) {
            if (picked) {
                m_associations.insert(name, chosen);
                m_modified = true;
            } else if (chosen == NoSuchVariable) {
                m_associations.insert(name, NoSuchVariable);
                m_modified = true;
            }
        }
        if (!picked)
            return HUX::MissingInt;
    }
    return chosen >= 0 ? chosen : HUX::MissingInt;
}

int RKeyVariables::varForRole(int id, const VariablePrompt &prompt)
{
    const QString name = m_roleNames.value(id);
    const int v = m_associations.value(name, HUX::MissingInt);
    if (v >= 0)
        return v;
    if (v == NoSuchVariable)
        return HUX::MissingInt;
    const QStringList names = aliases(id);
    for (const QString &alias : names) {
        const int a = m_associations.value(alias, HUX::MissingInt);
        if (a >= 0 || a == NoSuchVariable) {
            m_associations.insert(name, a);
            m_modified = true;
            return a >= 0 ? a : HUX::MissingInt;
        }
    }
    return varForName(name, prompt);
}

void RKeyVariables::setRoleAssociation(int id, int index)
{
    const QString name = m_roleNames.value(id);
    if (name.isEmpty())
        return;
    m_associations.insert(name, index);
    m_modified = true;
}
