// The derived variables dialog on the five-station collection: the groups
// of kinds by data field, adding through the main window's new-variable
// flow, deleting with dependents, Cancel restoring the variables under
// their ids, OK ending Rejected without a change, the remembered group and
// loading the definitions of a view file.

#include "derivedfixture.h"

#include "dlgderivedvar.h"
#include "rsettingsfile.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace dlgderivedvar_test {

using namespace derivedtest;
using namespace DRVDVART;

namespace {

// Drives the derived variables dialog through its process methods and buttons, while the fixture's
// host plays the main window: it supplies new variables and file names, records the kinds asked
// for and collects the run log. A test opens the collection, puts dialogs on the stack, changes
// the defined list and ends with accept or reject, then checks the result code and what the
// collection holds. The collection outlives the dialogs, so one dialog starts from what the
// previous one left behind. The helpers build expression variables, read the defined list and find
// a kind in the tree.
class DlgDerivedVarTest : public DerivedTest
{
protected:
    // The postfix text goes into the second string parameter and the first stays empty, the same
    // layout the variable made by the host has in the add test. The returned id can be the input
    // of a further expression, which is how a chain of dependents is built.
    int addExpression(const QVector<int> &inputs, const QString &expression, const QString &label)
    {
        return addVariable(EXPRESSION, inputs, {}, {}, {QString(), expression}, label);
    }
    QStringList definedRows(const DlgDerivedVar &d) const
    {
        QStringList rows;
        for (int r = 0; r < d.definedListWidget()->count(); ++r)
            rows << d.definedListWidget()->item(r)->text();
        return rows;
    }
    // Without a recursive flag findItems looks at top-level items alone, so a kind that shares a
    // group's text is not mistaken for the group. The result is null when the group is missing,
    // and also when the child index is out of range.
    QTreeWidgetItem *kindItem(const DlgDerivedVar &d, const QString &group, int child) const
    {
        const QList<QTreeWidgetItem *> found = d.choicesTreeWidget()->findItems(group, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first()->child(child);
    }
};

TEST_F(DlgDerivedVarTest, GroupsFollowTheDataFieldAndTheDefaultGroupOpens)
{
    const struct
    {
        int field;
        QStringList groups;
    } cases[] = {
        {HUXCollection::Ocean,
         {"Carbon", "Expressions, Derivatives, Integrals", "Gases", "Metadata", "Physical Properties (EOS80)",
          "Physical Properties (TEOS-10)", "Special", "Time"}},
        {HUXCollection::Atmosphere, {"Expressions, Derivatives, Integrals", "Metadata", "Special", "Time"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Both fields run inside one test, so the fixture is reset by hand before each open. This
        // also happens in the first round, when nothing has been opened yet, so TearDown has to
        // cope with that, and with the extra call GoogleTest makes at the end.
        TearDown();
        dir.remove();
        // remove() takes the folder itself away along with its files, so it must exist again
        // before open() can write to it.
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        open(c.field);
        DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
        QStringList groups;
        QStringList expanded;
        for (int i = 0; i < d.choicesTreeWidget()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *g = d.choicesTreeWidget()->topLevelItem(i);
            groups << g->text(0);
            if (g->isExpanded())
                expanded << g->text(0);
        }
        EXPECT_EQ(groups, c.groups);
        // Atmosphere has no TEOS-10 group to open, so there the expected list of expanded groups
        // is empty.
        EXPECT_EQ(expanded, c.field == HUXCollection::Ocean ? QStringList{"Physical Properties (TEOS-10)"}
                                                             : QStringList());
        d.reject();
    }
}

TEST_F(DlgDerivedVarTest, AddTakesTheNewVariableAndOnlyAChangedDialogIsAccepted)
{
    open();
    {
        DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected) << "OK without a change";
    }

    // The flow's answer is a finished variable made with new; the lambda keeps no pointer to it.
    // Its postfix "#1 2 *" doubles the input: a temperature of 10 gives 20.
    host.makeVariable = [this](const DrvdVarInfo &entry) {
        int status = -1;
        QString message;
        return new RDrvdVariable(&status, &message, collection.get(), QStringLiteral("Twice T"), QString(),
                                 entry.kind, 3, QVector<int>{TemperatureId}, QVector<int>(), QVector<double>(),
                                 QVector<QString>{QString(), QStringLiteral("#1 2 *")});
    };
    DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
    // value(0) yields null for an empty list where first() would be invalid, so a missing group
    // ends in the assertion below instead of a crash.
    QTreeWidgetItem *group = d.choicesTreeWidget()->findItems(QStringLiteral("Expressions, Derivatives, Integrals"),
                                                              Qt::MatchExactly)
                                 .value(0);
    ASSERT_NE(group, nullptr);
    d.processCIChoices(group);
    EXPECT_FALSE(d.button("addButton")->isEnabled()) << "a group item adds nothing";
    // The disabled button is not the sole guard: a direct call with a group item must not reach
    // the host either.
    d.processAdd(group);
    EXPECT_TRUE(host.askedKinds.isEmpty());
    QTreeWidgetItem *expression = group->child(2);
    d.processCIChoices(expression);
    EXPECT_TRUE(d.button("addButton")->isEnabled());
    d.processAdd(expression);
    EXPECT_EQ(host.askedKinds, QList<int>{EXPRESSION});
    EXPECT_EQ(definedRows(d), QStringList{"Twice T"});
    // The add button was on just before the add, so this shows that adding itself switches it off
    // again.
    for (const char *b : {"addButton", "deleteButton", "editButton"})
        EXPECT_FALSE(d.button(b)->isEnabled()) << b;
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(collection->derivedVariables().size(), 1);

    // A kind the flow declines changes nothing.
    host.makeVariable = nullptr;
    // The collection already holds "Twice T" here, yet a new dialog counts as unmodified: the flag
    // tells about its own changes, not about whether definitions exist.
    DlgDerivedVar again(nullptr, &host, collection.get(), view.get());
    again.processAdd(kindItem(again, QStringLiteral("Expressions, Derivatives, Integrals"), 3));
    EXPECT_FALSE(again.isModified());
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(DlgDerivedVarTest, DeleteTakesTheDependentsAlongAndCancelBringsAllBackUnderTheirIds)
{
    open();
    // B reads A, and C depends on neither. For a temperature of 10, A is 11 and B is 22.
    const int a = addExpression({TemperatureId}, QStringLiteral("#1 1 +"), QStringLiteral("A"));
    const int b = addExpression({a}, QStringLiteral("#1 2 *"), QStringLiteral("B"));
    const int c = addExpression({SalinityId}, QStringLiteral("#1"), QStringLiteral("C"));
    // These flags leave out the stored variables: the next assertion finds just the three derived
    // ids, in the order they were added.
    const QList<int> before = collection->variableIds(false, true);
    ASSERT_EQ(before, (QList<int>{a, b, c}));

    DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
    ASSERT_EQ(definedRows(d), (QStringList{"A", "B", "C"}));
    d.definedListWidget()->setCurrentRow(0);
    EXPECT_TRUE(d.button("deleteButton")->isEnabled());
    EXPECT_TRUE(d.button("editButton")->isEnabled());
    d.processDelete();
    EXPECT_EQ(definedRows(d), QStringList{"C"}) << "B uses A";
    EXPECT_TRUE(d.isModified());
    d.reject();
    EXPECT_EQ(collection->variableIds(false, true), before);
    // B refers to A by id. Had Cancel brought A back under a new id, B's input would no longer
    // lead to it, even though the labels looked right.
    EXPECT_EQ(collection->derivedVariable(b)->inputIds(), QVector<int>{a});
    EXPECT_EQ(collection->derivedVariable(a)->label(), QStringLiteral("A"));
}

TEST_F(DlgDerivedVarTest, TheGroupOfTheCurrentKindIsRemembered)
{
    open();
    // Each call opens the settings file anew, so it sees what the closed dialog left on disk. The
    // fallback "(none)" tells a missing entry from a stored group name.
    auto stored = [this] {
        return RSettingsFile(collection->settingsFilePath(), nullptr, QStringLiteral("Recent"))
            .stringValue(QStringLiteral("DerivedVarGroup"), QStringLiteral("(none)"));
    };
    {
        DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
        d.choicesTreeWidget()->setCurrentItem(kindItem(d, QStringLiteral("Gases"), 0));
        // The group is stored although the dialog is cancelled; remembering it does not depend on
        // OK.
        d.reject();
    }
    EXPECT_EQ(stored(), QStringLiteral("Gases"));
    {
        DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
        QTreeWidget *tree = d.choicesTreeWidget();
        EXPECT_TRUE(tree->findItems(QStringLiteral("Gases"), Qt::MatchExactly).value(0)->isExpanded());
        // This makes the group item itself current, not a kind below it. If its own text were
        // stored, the last check would read "Time".
        tree->setCurrentItem(tree->findItems(QStringLiteral("Time"), Qt::MatchExactly).value(0));
        d.accept();
    }
    EXPECT_EQ(stored(), QStringLiteral("Gases")) << "a group item keeps the stored name";
}

TEST_F(DlgDerivedVarTest, LoadFromViewFileReplacesTheDefinitionsOfThisCollectionOnly)
{
    open();
    addExpression({TemperatureId}, QStringLiteral("#1 1 +"), QStringLiteral("Saved"));
    const QString viewFile = dir.filePath(QStringLiteral("Saved.xview"));
    // The view is saved while "Saved" is the one derived variable. The collection then gets
    // "Present" instead, so the list shows which of the two sets is in force.
    ASSERT_TRUE(view->save(viewFile, false));
    collection->removeDerivedVariable(-1);
    addExpression({SalinityId}, QStringLiteral("#1"), QStringLiteral("Present"));

    // Another collection's view, a file that is no XML and one that is not
    // there leave everything as it is; the last two say so in the run log.
    QFile saved(viewFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray other = saved.readAll();
    saved.close();
    const QByteArray name = collection->name().toUtf8();
    other.replace("collection=\"" + name + "\"", "collection=\"Elsewhere\"");
    // If the attribute were written differently, replace() would change nothing and the file would
    // still name this collection. The assertion stops the test before that could pass for a
    // foreign view.
    ASSERT_NE(other.indexOf("Elsewhere"), -1);
    const QString otherFile = dir.filePath(QStringLiteral("Other.xview"));
    const QString brokenFile = dir.filePath(QStringLiteral("Broken.xview"));
    QFile o(otherFile), b(brokenFile);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly) && o.write(other) > 0);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly) && b.write("<View collection=") > 0);
    // Closing flushes the buffered bytes; the dialog opens these files by path and needs the whole
    // content.
    o.close();
    b.close();
    const struct
    {
        QString file;
        bool logged;
    } refused[] = {{otherFile, false}, {brokenFile, true}, {dir.filePath(QStringLiteral("None.xview")), true}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.file.toStdString());
        // The log belongs to the host and survives the round, so it is emptied to make the count
        // below that of one load.
        host.log.clear();
        host.filePath = r.file;
        DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
        d.processLoadFromView();
        EXPECT_EQ(definedRows(d), QStringList{"Present"});
        EXPECT_FALSE(d.isModified());
        EXPECT_EQ(host.log.size(), r.logged ? 1 : 0);
        // EXPECT_EQ does not end the test, so the log may still be empty here, and first() needs
        // an entry.
        if (r.logged && !host.log.isEmpty()) {
            EXPECT_TRUE(host.log.first().contains(r.file)) << host.log.first().toStdString();
        }
        d.reject();
    }

    host.filePath = viewFile;
    DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
    d.processLoadFromView();
    EXPECT_EQ(host.fileTitles.last(), QStringLiteral("Load from View ..."));
    // Loading replaces rather than merges: "Present" is gone from the list.
    EXPECT_EQ(definedRows(d), QStringList{"Saved"});
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace

} // namespace dlgderivedvar_test
