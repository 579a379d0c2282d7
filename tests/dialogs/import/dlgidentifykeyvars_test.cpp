// Identifying the key variables of a collection: what the lists show from
// the stored group, what each action does to the marks, what OK writes, and
// which derived variables OK removes.

#include "dlgidentifykeyvars.h"

#include "../../views/viewscollection.h"
#include "drvdvartypes.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace dlgidentifykeyvars_test {

namespace {

// These strings are the keys as they stand in the settings file. Sorted they run Depth, Salinity,
// Pressure, Temperature, because "Practical" comes before "Pressure"; the rows and mark strings
// expected below follow that order.
const QString Group = QStringLiteral("Key Variables");
const QString Pressure = QStringLiteral("Pressure in Water Column [db]");
const QString Depth = QStringLiteral("Depth in Water Column [m]");
const QString Temperature = QStringLiteral("Temperature [degC]");
const QString Salinity = QStringLiteral("Practical Salinity [psu]");

// Data variables 0 "Depth [m]", 1 "Temperature [degC]", 2 "Salinity";
// derived 32000 from Depth, 32001 from Temperature, 32002 from 32001.
class IdentifyKeyVarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("keys.hux")), 1);
        ASSERT_TRUE(collection);
        // The collection works on the fixture's own set, so a test can read from derived what OK
        // has removed.
        collection->setDerivedVariableSet(&derived);
        addDerived(QStringLiteral("From Depth"), {0});
        addDerived(QStringLiteral("From Temperature"), {1});
        addDerived(QStringLiteral("Second Hand"), {32001});
    }
    // gtest calls this even when SetUp stopped at a failed ASSERT, so the collection may still be
    // null here. The set is detached first because it belongs to the fixture and not to the
    // collection.
    void TearDown() override
    {
        if (collection) {
            collection->setDerivedVariableSet(nullptr);
            collection->close();
        }
    }
    // Inputs are ids, of a data variable (0 to 2) or of an earlier derived one such as 32001. A
    // failed ASSERT_GE leaves only this helper, not the test that called it.
    void addDerived(const QString &label, const QVector<int> &inputs)
    {
        auto *v = new RDrvdVariable(label, QString(), 2, DRVDVART::POTTEMP);
        v->setInputIds(inputs);
        ASSERT_GE(collection->addDerivedVariable(v, HUX::MissingInt), 32000);
    }
    // Clears the group before writing, so the file holds exactly the given keys and the dialog
    // lists one row for each. In the values 0 to 2 name a data variable, -1 means no association
    // and -2 not available.
    void store(const QMap<QString, int> &values)
    {
        RSettingsFile settings(collection->settingsFilePath(), nullptr, Group);
        settings.setGroup(Group);
        settings.clearGroup();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setIntValue(it.key(), it.value());
        settings.save();
    }
    // The fallback -100 is a value that no test stores or expects, so a missing key cannot pass
    // for a stored -1.
    int storedValue(const QString &key) const
    {
        const RSettingsFile settings(collection->settingsFilePath(), nullptr, Group);
        return settings.intValue(key, -100);
    }

    // Members are destroyed in reverse order: the collection goes before the derived set it points
    // to and before the directory that holds its files.
    QTemporaryDir dir;
    RDrvdVariableSet derived;
    std::unique_ptr<RCollection> collection;
};

// The result serves as a row of the key list because that list follows the order of keyNames(). A
// name that is not listed gives -1.
int keyRow(const DlgIdentifyKeyVars &d, const QString &name)
{
    return d.keyNames().indexOf(name);
}

// Joins the first character of each row: '*' for associated, '-' for not available, a blank for
// neither. With three rows " * " means that only the middle one is associated.
QString marks(const QListWidget *list)
{
    QString m;
    for (int r = 0; r < list->count(); ++r)
        m += list->item(r)->text().at(0);
    return m;
}

// The key goes first because its selection can move the variable row. The reverse also holds: a
// variable that has a role pulls the key row to that role. A negative varRow leaves the variable
// list alone.
void select(DlgIdentifyKeyVars &d, const QString &key, int varRow)
{
    d.keyList()->setCurrentRow(keyRow(d, key));
    if (varRow >= 0)
        d.variableList()->setCurrentRow(varRow);
}

TEST_F(IdentifyKeyVarsTest, WithoutStoredGroupListsEveryPersistentRoleAndWritesItEvenOnCancel)
{
    ASSERT_FALSE(RSettingsFile(collection->settingsFilePath()).hasGroup(Group));
    bool removed = true;
    {
        DlgIdentifyKeyVars d(nullptr, collection.get(), &removed);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Identify Key Variables"));
        // Roles 0 to 37 of the role table, in the file's sorted key order.
        ASSERT_EQ(d.keyList()->count(), 38);
        QStringList sorted = d.keyNames();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(d.keyNames(), sorted);
        EXPECT_EQ(marks(d.keyList()), QString(38, QLatin1Char(' ')));
        // Two blanks for the mark, then the label with its number.
        EXPECT_EQ(d.variableList()->item(1)->text().simplified(), QStringLiteral("2: Temperature [degC]"));
        EXPECT_TRUE(d.variableList()->item(1)->text().startsWith(QLatin1String("  ")));
        EXPECT_EQ(d.keyList()->currentRow(), 0);
        EXPECT_FALSE(d.undoAllButton()->isEnabled());
        d.reject();
    }
    // The fallback of storedValue() is -100, so -1 shows that the key was really written although
    // the dialog was rejected.
    EXPECT_EQ(storedValue(Pressure), -1);
    EXPECT_EQ(storedValue(Salinity), -1);
    EXPECT_EQ(derived.count(), 3);
}

TEST_F(IdentifyKeyVarsTest, StoredValuesGiveMarksAndStaleIdsAreWrittenBackAsNone)
{
    // Only ids 0 to 2 exist, so 7 and -5 point to nothing: both rows show a blank and OK stores -1
    // for them. The marks "  *-" are therefore Depth, Salinity, Pressure, Temperature.
    store({{Pressure, 0}, {Temperature, -2}, {Salinity, 7}, {Depth, -5}});
    bool removed = true;
    DlgIdentifyKeyVars d(nullptr, collection.get(), &removed);
    ASSERT_EQ(d.keyNames(), (QStringList{Depth, Salinity, Pressure, Temperature}));
    EXPECT_EQ(marks(d.keyList()), QStringLiteral("  *-"));
    EXPECT_EQ(marks(d.variableList()), QStringLiteral("*  "));
    EXPECT_EQ(d.keyList()->item(2)->text(), QStringLiteral("* ") + Pressure);

    // The role declared not available can be undone or associated.
    select(d, Temperature, 1);
    EXPECT_TRUE(d.associateButton()->isEnabled());
    EXPECT_FALSE(d.unavailableButton()->isEnabled());
    EXPECT_TRUE(d.undoButton()->isEnabled());
    d.accept();
    EXPECT_EQ(storedValue(Pressure), 0);
    EXPECT_EQ(storedValue(Temperature), -2);
    EXPECT_EQ(storedValue(Salinity), -1);
    EXPECT_EQ(storedValue(Depth), -1);
    // The flag started as true, so accept() must have written it. Turning the stale 7 and -5 into
    // -1 does not count as a change of a variable's role.
    EXPECT_FALSE(removed);
    // OK also updates the key variables held in memory, not just the settings file.
    EXPECT_EQ(collection->keyVariables()->association(Pressure), 0);
}

TEST_F(IdentifyKeyVarsTest, SelectingAnAssociatedRoleFollowsToItsVariableAndBack)
{
    store({{Pressure, 0}, {Temperature, 1}, {Salinity, -1}});
    bool removed = false;
    DlgIdentifyKeyVars d(nullptr, collection.get(), &removed);
    d.keyList()->setCurrentRow(keyRow(d, Temperature));
    EXPECT_EQ(d.variableList()->currentRow(), 1);
    EXPECT_TRUE(d.undoButton()->isEnabled());
    d.variableList()->setCurrentRow(0);
    EXPECT_EQ(d.keyList()->currentRow(), keyRow(d, Pressure));
    // A variable without a role leaves the key row where it is.
    d.keyList()->setCurrentRow(keyRow(d, Salinity));
    d.variableList()->setCurrentRow(2);
    EXPECT_EQ(d.keyList()->currentRow(), keyRow(d, Salinity));
    EXPECT_TRUE(d.associateButton()->isEnabled());
}

// One run of the dialog: the stored group, the steps between opening and OK, the marks after the
// steps, and the derived ids and flag after OK.
struct RunCase
{
    const char *name;
    QMap<QString, int> stored;
    std::function<void(DlgIdentifyKeyVars &)> steps;
    QString keyMarks; // rows Salinity, Pressure, Temperature
    QString varMarks;
    QList<int> derivedLeft;
    bool removedFlag;
};

// A change of role on variable 1 removes 32001, which has it as input, and then 32002, which is
// built on 32001; only 32000 stays. A change on variable 0 removes 32000 alone.
TEST_F(IdentifyKeyVarsTest, OkRemovesTheDerivedVariablesOfVariablesWhoseRolesChanged)
{
    const QMap<QString, int> none{{Pressure, -1}, {Temperature, -1}, {Salinity, -1}};
    const RunCase cases[] = {
        {"associate", none,
         [](DlgIdentifyKeyVars &d) {
             select(d, Temperature, 1);
             d.processAssociate();
         },
         QStringLiteral("  *"), QStringLiteral(" * "), {32000}, true},
        // Associating and undoing before OK still counts the variable as
        // changed: its derived variables go.
        {"associate then undo", none,
         [](DlgIdentifyKeyVars &d) {
             select(d, Pressure, 0);
             d.processAssociate();
             d.processUndo();
         },
         QStringLiteral("   "), QStringLiteral("   "), {32001, 32002}, true},
        {"not available on an associated role", {{Pressure, 0}, {Temperature, -1}, {Salinity, -1}},
         [](DlgIdentifyKeyVars &d) {
             // Variable 2 has no role, so the key row stays on Pressure. The action works on the
             // role and brings the variable row back to 0, the variable that has just lost it.
             select(d, Pressure, 2);
             d.processUnavailable();
             EXPECT_EQ(d.variableList()->currentRow(), 0);
         },
         QStringLiteral(" - "), QStringLiteral("   "), {32001, 32002}, true},
        {"undo all with only unavailable roles", {{Pressure, -2}, {Temperature, -1}, {Salinity, -2}},
         [](DlgIdentifyKeyVars &d) { d.processUndoAll(); }, QStringLiteral("   "),
         QStringLiteral("   "), {32000, 32001, 32002}, false},
        {"undo all", {{Pressure, 0}, {Temperature, 1}, {Salinity, -2}},
         [](DlgIdentifyKeyVars &d) { d.processUndoAll(); }, QStringLiteral("   "),
         QStringLiteral("   "), {}, true},
        // Moving a role away and back again counts as two changes.
        {"reassociate as before", {{Pressure, 0}, {Temperature, -1}, {Salinity, -1}},
         [](DlgIdentifyKeyVars &d) {
             select(d, Pressure, 0);
             d.processUndo();
             d.processAssociate();
         },
         QStringLiteral(" * "), QStringLiteral("*  "), {32001, 32002}, true},
        // Two roles on one variable: undoing one keeps the other.
        {"two roles on one variable", {{Pressure, 1}, {Temperature, 1}, {Salinity, -1}},
         [](DlgIdentifyKeyVars &d) {
             // Selecting Temperature already moves the variable row to 1, so setting row 1 again
             // changes nothing and the key row does not jump to Pressure, which shares the
             // variable.
             select(d, Temperature, 1);
             d.processUndo();
         },
         QStringLiteral(" * "), QStringLiteral(" * "), {32000}, true},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        // The previous case may have removed some of the set. Filling an emptied set gives the ids
        // 32000 to 32002 again, on which derivedLeft relies.
        derived.clear(false);
        addDerived(QStringLiteral("From Depth"), {0});
        addDerived(QStringLiteral("From Temperature"), {1});
        addDerived(QStringLiteral("Second Hand"), {32001});
        // Starts as the opposite of the expected value, so a flag that OK leaves untouched fails
        // the case.
        bool removed = !c.removedFlag;
        DlgIdentifyKeyVars d(nullptr, collection.get(), &removed);
        ASSERT_EQ(d.keyNames(), (QStringList{Salinity, Pressure, Temperature}));
        c.steps(d);
        EXPECT_EQ(marks(d.keyList()), c.keyMarks);
        EXPECT_EQ(marks(d.variableList()), c.varMarks);
        d.accept();
        EXPECT_EQ(derived.ids(), c.derivedLeft);
        EXPECT_EQ(removed, c.removedFlag);
    }
}

TEST_F(IdentifyKeyVarsTest, CancelWritesNothingAndRemovesNothing)
{
    // The group exists before the dialog opens, so a changed value could only come from the
    // association made below.
    store({{Pressure, -1}, {Temperature, -1}, {Salinity, -1}});
    bool removed = false;
    {
        DlgIdentifyKeyVars d(nullptr, collection.get(), &removed);
        select(d, Temperature, 1);
        d.processAssociate();
        d.reject();
    }
    EXPECT_EQ(storedValue(Temperature), -1);
    EXPECT_EQ(derived.count(), 3);
}

} // namespace

} // namespace dlgidentifykeyvars_test
