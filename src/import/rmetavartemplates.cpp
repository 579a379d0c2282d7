/*
 * Holds a selection of meta variable templates, finds entries by type or label and makes variables
 * from them. The searches return positions in this object's own list, so an index means nothing
 * for an object built with other flags.
 */
#include "rmetavartemplates.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"

// The groups are appended in this order whatever the flags, so a search for the first match
// prefers a mandatory template to an optional or format one.
RMetaVarTemplates::RMetaVarTemplates(int flags)
{
    if (flags & Mandatory)
        m_list += mandatoryMetaTemplates();
    if (flags & Optional)
        m_list += optionalMetaTemplates();
    if (flags & Formats)
        m_list += formatTemplates();
}

int RMetaVarTemplates::indexOfType(int varType) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).varType == varType)
            return i;
    }
    return -1;
}

QList<int> RMetaVarTemplates::indicesOfType(int varType) const
{
    QList<int> found;
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).varType == varType)
            found.append(i);
    }
    return found;
}

RMetaVarTemplates RMetaVarTemplates::templatesOfType(int varType) const
{
    RMetaVarTemplates result;
    for (const RMetaVarTemplate &t : m_list) {
        if (t.varType == varType)
            result.m_list.append(t);
    }
    return result;
}

int RMetaVarTemplates::indexOfLabel(const QString &text, bool exact) const
{
    const QList<int> found = indicesOfLabel(text, exact);
    return found.isEmpty() ? -1 : found.first();
}

QList<int> RMetaVarTemplates::indicesOfLabel(const QString &text, bool exact) const
{
    // A text starting with one of these is matched by prefix even when exact is set, so its units
    // may differ from the template's: "Lon [deg]" takes this path, "Lon" alone does not.
    static const char *const positionOrDate[] = {"yyyy-mm-dd", "longitude", "latitude", "lon [",
                                                 "lat [",      "lon (",     "lat ("};
    bool byPrefix = !exact;
    for (const char *start : positionOrDate) {
        if (text.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            byPrefix = true;
    }
    QList<int> found;
    for (int i = 0; i < m_list.size(); ++i) {
        const RMetaVarTemplate &t = m_list.at(i);
        // By prefix, the text must begin with the template's label, not the reverse, so anything
        // may follow the label.
        const bool match = byPrefix
            ? text.startsWith(t.label, Qt::CaseInsensitive)
            : labelWithUnits(t.label, t.units).compare(text, Qt::CaseInsensitive) == 0;
        if (match)
            found.append(i);
    }
    return found;
}

// Gives null when this list lacks the type, even if other flags would have included it.
HUXVariable *RMetaVarTemplates::createVariable(int varType) const
{
    const int i = indexOfType(varType);
    return i < 0 ? nullptr : createVariableFromTemplate(m_list.at(i));
}

int RMetaVarTemplates::mandatoryCount(int format)
{
    return mandatoryMetaVariableCount(format);
}

QList<HUXVariable *> RMetaVarTemplates::createMandatoryVariables(int format)
{
    return createMandatoryMetaVariablesFor(format);
}

HUXVariable *RMetaVarTemplates::createBotDepthVariable()
{
    return RMetaVarTemplates(Optional).createVariable(HUXVariable::METABOTDEPTH);
}

// Each call allocates two new variables and keeps no pointer to them, so they pass to the caller.
QList<HUXVariable *> RMetaVarTemplates::primaryRangeVariables()
{
    QList<HUXVariable *> list;
    list << new HUXVariable(QStringLiteral("PrimaryVarMin"), QString(), 2, HUXQualityFlagSet::HUX,
                            HUXVariable::METAPRIMVARMIN, HUXVariable::FLOAT, 4)
         << new HUXVariable(QStringLiteral("PrimaryVarMax"), QString(), 2, HUXQualityFlagSet::HUX,
                            HUXVariable::METAPRIMVARMAX, HUXVariable::FLOAT, 4);
    return list;
}
