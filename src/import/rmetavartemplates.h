#ifndef RMETAVARTEMPLATES_H
#define RMETAVARTEMPLATES_H

#include "metavartemplates.h"

#include <QList>
#include <QString>

class HUXVariable;

// A list of meta-variable templates taken from the built-in lists, by which
// the import recognises meta-variable and date/time columns and makes the
// meta variables of new collections. Positions are those of the list.
class RMetaVarTemplates
{
public:
    enum Flags { Mandatory = 1, Optional = 2, Formats = 4 };

    // Copies of the mandatory (1), optional (2) and format (4) templates, in
    // this order.
    explicit RMetaVarTemplates(int flags = 0);

    int count() const { return m_list.size(); }
    int size() const { return m_list.size(); }
    const RMetaVarTemplate &at(int i) const { return m_list.at(i); }
    int typeIdAt(int i) const { return m_list.at(i).varType; }

    int indexOfType(int varType) const;
    QList<int> indicesOfType(int varType) const;
    RMetaVarTemplates templatesOfType(int varType) const;

    // Exact: "label [units]" equal, ignoring case; otherwise, and always for
    // position and date labels, the template's label is a prefix of the text.
    int indexOfLabel(const QString &text, bool exact) const;
    QList<int> indicesOfLabel(const QString &text, bool exact) const;

    // A new variable from the first template of that kind; none when there
    // is none. The caller owns it.
    HUXVariable *createVariable(int varType) const;

    static int mandatoryCount(int format);
    static QList<HUXVariable *> createMandatoryVariables(int format);
    static HUXVariable *createBotDepthVariable();
    // "PrimaryVarMin" and "PrimaryVarMax": the primary variable's range per
    // station.
    static QList<HUXVariable *> primaryRangeVariables();

private:
    QList<RMetaVarTemplate> m_list;
};

#endif
