// The key-variable store against settings files read back with a plain
// parser of their own, so that what the store writes is checked, not what
// the settings class makes of it.

#include "missingvalues.h"
#include "rkeyvariables.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

const QString Group = QStringLiteral("Key Variables");

// group -> key -> value, from "[group]" and "key = value" lines.
QMap<QString, QMap<QString, QString>> parseSettings(const QString &path)
{
    QMap<QString, QMap<QString, QString>> groups;
    QFile file(path);
    // A file that cannot be opened gives an empty map, so later value() lookups return empty
    // strings and checks for a stored number fail instead of crashing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            groups[group];
            continue;
        }
        // The first separator splits the line, and 3 is its length: "Salinity [psu] = 7" gives the
        // key "Salinity [psu]" and the value "7". Lines without a separator, or with nothing
        // before it, are ignored.
        const int eq = line.indexOf(QLatin1String(" = "));
        if (eq > 0)
            groups[group][line.left(eq).trimmed()] = line.mid(eq + 3).trimmed();
    }
    return groups;
}

// ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling test is
// marked as failed but runs on.
void writeSettings(const QString &path, const QStringList &lines)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty directory
// and no settings file until something writes it.
class RKeyVariablesTest : public ::testing::Test
{
protected:
    QString settings() const { return dir.path() + QStringLiteral("/settings"); }
    QTemporaryDir dir;
};

TEST_F(RKeyVariablesTest, FreshStoreKnowsEveryRoleAndAsksNobody)
{
    RKeyVariables keys(settings(), 10);
    const QMap<int, int> byRole = keys.associationsByRole();
    EXPECT_EQ(byRole.size(), 49);
    EXPECT_EQ(byRole.firstKey(), -100);
    EXPECT_EQ(byRole.lastKey(), 37);
    // Iterating a QMap yields its values, so v is the associated index, and -1 stands for no
    // association.
    for (int v : byRole)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(keys.roleName(5), QStringLiteral("Oxygen [~$m~#mol/kg]"));
    // The second argument comes back for a name without a role; 99 lies outside -100 to 37 and
    // cannot be confused with one.
    EXPECT_EQ(keys.roleOf(QStringLiteral("Depth in Water Column [m]"), 99), 1);
    EXPECT_EQ(keys.roleOf(QStringLiteral("Depth [m]"), 99), 99); // an alias is no role name
    EXPECT_EQ(keys.aliases(9), QStringList({QStringLiteral("TCO~_2 [~$m~#mol/kg]"),
                                            QStringLiteral("TCO2 [~$m~#mol/kg]"),
                                            QStringLiteral("TCARBN [UMOL/KG]")}));
    EXPECT_EQ(keys.varForRole(0, VariablePrompt()), HUX::MissingInt);
    EXPECT_FALSE(keys.isModified());
    // The unanswered lookup changed nothing, so there is nothing to write and not even an empty
    // file appears.
    EXPECT_EQ(keys.save(), 0);
    EXPECT_FALSE(QFile::exists(settings()));
}

TEST_F(RKeyVariablesTest, AliasAnswerIsStoredUnderTheRoleName)
{
    writeSettings(settings(), {QStringLiteral("[Other]"), QStringLiteral("x = 1"),
                               QStringLiteral("[Key Variables]"),
                               QStringLiteral("Salinity [psu] = 7")});
    {
        // No save() is called here: leaving the block destroys the store, and that writes the file
        // which is parsed below.
        RKeyVariables keys(settings(), 10);
        // Without a prompt the answer can only come from the file, where the index is listed under
        // the alias and not under the role name.
        EXPECT_EQ(keys.varForRole(4, VariablePrompt()), 7);
        EXPECT_TRUE(keys.isModified());
        EXPECT_EQ(keys.association(QStringLiteral("Practical Salinity [psu]")), 7);
    }
    const auto groups = parseSettings(settings());
    EXPECT_EQ(groups.value(Group).value(QStringLiteral("Practical Salinity [psu]")),
              QStringLiteral("7"));
    EXPECT_EQ(groups.value(Group).value(QStringLiteral("Salinity [psu]")), QStringLiteral("7"));
    EXPECT_EQ(groups.value(QStringLiteral("Other")).value(QStringLiteral("x")), QStringLiteral("1"));
}

TEST_F(RKeyVariablesTest, NoSuchVariableIsRememberedAndNotAskedAgain)
{
    int asked = 0;
    // Returning false with index -2 says that no variable fits. The counter is captured by
    // reference so that calls made inside the store show up here.
    const VariablePrompt none = [&asked](const QString &, int &index) {
        ++asked;
        index = -2;
        return false;
    };
    {
        RKeyVariables keys(settings(), 10);
        EXPECT_EQ(keys.varForRole(1, none), HUX::MissingInt);
        EXPECT_EQ(keys.varForRole(1, none), HUX::MissingInt);
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(parseSettings(settings()).value(Group).value(QStringLiteral("Depth in Water Column [m]")),
              QStringLiteral("-2"));
    // A second store on the same file must find the -2 there, so the counter stays at 1.
    RKeyVariables again(settings(), 10);
    EXPECT_EQ(again.varForRole(1, none), HUX::MissingInt);
    EXPECT_EQ(asked, 1);
}

TEST_F(RKeyVariablesTest, DefinitionRolesAreAnsweredButNeverRemembered)
{
    int asked = 0;
    const VariablePrompt pick = [&asked](const QString &, int &index) {
        ++asked;
        index = 3;
        return true;
    };
    {
        RKeyVariables keys(settings(), 10);
        // Roles -100 and -94 ask on both calls, -50 and -47 only on the first, which makes the six
        // prompts counted below.
        for (int role : {-100, -94, -50, -47}) {
            EXPECT_EQ(keys.varForRole(role, pick), 3);
            EXPECT_EQ(keys.varForRole(role, pick), 3);
        }
        // -50 to -47 are remembered within the session but never saved.
        EXPECT_EQ(asked, 2 + 2 + 1 + 1);
        // Role 2 is an ordinary one: its first call is the seventh prompt and the second is
        // answered from memory.
        EXPECT_EQ(keys.varForRole(2, pick), 3);
        EXPECT_EQ(keys.varForRole(2, pick), 3);
        EXPECT_EQ(asked, 7);
        keys.setRoleAssociation(-48, 4);
    }
    const QMap<QString, QString> stored = parseSettings(settings()).value(Group);
    // This entry proves that the file was written; without it the checks for absent names would
    // also pass on an empty map.
    EXPECT_EQ(stored.value(QStringLiteral("Temperature [degC]")), QStringLiteral("3"));
    for (const QString &name : {QStringLiteral("Numerator"), QStringLiteral("Time Variable"),
                                QStringLiteral("Variable with output pressure values"),
                                QStringLiteral("Absolute Salinity [g/kg]"),
                                QStringLiteral("Conservative Temperature [degC]")})
        EXPECT_FALSE(stored.contains(name)) << qPrintable(name);
}

TEST_F(RKeyVariablesTest, LoadSkipsBadValuesAndSaveDropsIndicesBeyondTheVariables)
{
    // With five variables, 0 to 4 are valid indices. The -3 is rejected on loading, while 12 is
    // accepted then and dropped on saving.
    writeSettings(settings(), {QStringLiteral("[Key Variables]"),
                               QStringLiteral("Temperature [degC] = -3"),
                               QStringLiteral("Oxygen [ml/l] = 12"),
                               QStringLiteral("Seawater pH = 2")});
    {
        RKeyVariables keys(settings(), 5);
        EXPECT_EQ(keys.association(QStringLiteral("Temperature [degC]")), -1);
        EXPECT_EQ(keys.varForRole(16, VariablePrompt()), 12); // loaded all the same
        keys.setRoleAssociation(31, 4);
    }
    const QMap<QString, QString> stored = parseSettings(settings()).value(Group);
    EXPECT_FALSE(stored.contains(QStringLiteral("Oxygen [ml/l]")));
    EXPECT_EQ(stored.value(QStringLiteral("Seawater pH")), QStringLiteral("4"));
    EXPECT_EQ(stored.value(QStringLiteral("Temperature [degC]")), QStringLiteral("-1"));
}

TEST_F(RKeyVariablesTest, ResetWritesEveryNameWithMinusOne)
{
    writeSettings(settings(), {QStringLiteral("[Key Variables]"), QStringLiteral("Depth [m] = 2")});
    {
        RKeyVariables keys(settings(), 5);
        keys.resetAll();
        // save() returns the number of entries written: 38 names of the store's own plus the alias
        // read from the file, which the reset sets to -1 but does not forget.
        EXPECT_EQ(keys.save(), 38 + 1);
    }
    const QMap<QString, QString> stored = parseSettings(settings()).value(Group);
    EXPECT_EQ(stored.size(), 39);
    for (const QString &v : stored)
        EXPECT_EQ(v, QStringLiteral("-1"));
    EXPECT_TRUE(stored.contains(QStringLiteral("Depth [m]")));
}

} // namespace
