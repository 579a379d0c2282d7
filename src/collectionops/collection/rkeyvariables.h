#ifndef RKEYVARIABLES_H
#define RKEYVARIABLES_H

#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <functional>

class HUXCollection;

// Asks the user which variable plays a role: receives the role name and the
// index to fill, answers true when a variable was picked. False with the
// index set to -2 means the collection has no such variable. An empty
// prompt never asks.
typedef std::function<bool(const QString &roleName, int &index)> VariablePrompt;

// Which data variable of a collection plays each of the roles that
// computations need (pressure, temperature, salinity, carbon inputs, the
// inputs of derived-variable definitions...). Answers are remembered in
// group "Key Variables" of the collection settings file and saved when the
// store is destroyed.
class RKeyVariables
{
public:
    // Association values besides an index.
    enum { NotAssociated = -1, NoSuchVariable = -2 };
    // Roles of derived-variable definitions: answered, never remembered.
    enum { FirstTransientRole = -100, LastTransientRole = -51 };
    // The roles of seawater properties that the import and the formulas use
    // by name; the last role of the table is Conductivity.
    enum {
        PressureRole = 0,
        DepthRole = 1,
        TemperatureRole = 2,
        PotentialTemperatureRole = 3,
        SalinityRole = 4,
        LastRole = 37
    };

    RKeyVariables(const QString &settingsPath, int variableCount);
    explicit RKeyVariables(HUXCollection *collection);
    ~RKeyVariables();

    RKeyVariables(const RKeyVariables &) = delete;
    RKeyVariables &operator=(const RKeyVariables &) = delete;

    // The number of names read.
    int load();
    // The number of names written; 0 when nothing changed.
    int save();
    void resetAll();

    int roleOf(const QString &name, int defaultValue) const;
    // The role name of an id; empty for an id not in the table.
    QString roleName(int id) const;
    QMap<int, QString> roleNames() const { return m_roleNames; }
    QMap<int, int> associationsByRole() const;
    QStringList aliases(int id) const;
    // Whether a variable's label with its units ("Phosphate [umol/kg]")
    // names a role name or alias: equal but for case, blanks, the label
    // text codes and the micro sign, which "u", "µ" and "~$m~#" all write.
    static bool labelMatchesName(const QString &label, const QString &name);
    // The id of the role, 0 or above, whose name or an alias the label
    // matches; defaultValue when none does.
    int roleOfLabel(const QString &label, int defaultValue) const;
    // The names a variable asked for by this name may carry: the name, and
    // with it the role name and aliases of the role it names.
    QStringList namesLike(const QString &name) const;
    // The stored association of a name (NotAssociated when none).
    int association(const QString &name) const;

    // The variable index, or the missing integer.
    int varForName(const QString &name, const VariablePrompt &prompt);
    int varForRole(int id, const VariablePrompt &prompt);
    // Remembers the index for the role's name.
    void setRoleAssociation(int id, int index);

    bool isModified() const { return m_modified; }
    int variableCount() const { return m_variableCount; }
    QString settingsPath() const { return m_settingsPath; }

private:
    void initRoles();

    QString m_settingsPath;
    int m_variableCount = 0;
    bool m_modified = false;
    QMap<int, QString> m_roleNames;
    QMultiMap<int, QString> m_aliases;
    QMap<QString, int> m_associations;
};

#endif
