// The variable list editor: moves and deletions keep every error-variable
// reference on its variable, Cancel gives the list back as it was, the
// button rule protects mandatory meta variables, the accession number and
// the primary variable, New adds only what its properties dialog accepts,
// "Select from another collection" reads a damaged descriptor safely, and
// "Select Empty Variables" finds the variables without samples.

#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "dlgselectitems.h"
#include "dlgselectradiobutton.h"
#include "dlgvarlisteditor.h"
#include "dlgvarproperties.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgvarlisteditor_test {

using namespace collectiondialogs;

namespace {

// The tests below hand the editor a pointer to a QList of raw V pointers that they own. The editor
// works on that list directly, so moves, deletions and additions show in it before the dialog is
// closed, and accept or reject then writes the change level through the int pointer. Since the
// editor may swap, add or drop elements, a test looks at the list again after each step and frees
// whatever it finally holds with deleteVariables.
typedef HUXVariable V;

// Depth, temperature with its error in TempErr, TempErr, salinity with its
// error in SalErr, SalErr.
QList<V *> dataList()
{
    // The error indices set below are positions in this very list, not ids or labels. Any
    // reordering therefore has to rewrite them, which is what makes this small list a useful
    // probe. Depth has no error variable, and TempErr and SalErr are ordinary BASIC variables that
    // are referred to.
    QList<V *> list;
    for (const char *label : {"Depth", "Temp", "TempErr", "Sal", "SalErr"})
        list << new V(QLatin1String(label), QStringLiteral("u"), 3, 0, V::BASIC, V::FLOAT, 4);
    list[1]->setErrorVariableIndex(2);
    list[3]->setErrorVariableIndex(4);
    return list;
}

// Flattens the list to its labels in list order, so one comparison checks both the order and the
// number of variables.
QStringList labels(const QList<V *> &list)
{
    QStringList out;
    for (const V *v : list)
        out << v->label();
    return out;
}

// "label>error label" for every variable with an error variable.
QStringList references(const QList<V *> &list)
{
    // The labels are resolved through the stored index at the time of the call, so an index that
    // was not adjusted after a move shows up as a wrong pair such as "Temp>Depth". An index past
    // the end gives "?" instead of an access outside the list.
    QStringList out;
    for (const V *v : list) {
        const int e = v->errorVariableIndex();
        if (e >= 0)
            out << v->label() + QLatin1Char('>') + (e < list.size() ? list[e]->label() : QStringLiteral("?"));
    }
    // Sorted, so that the result does not depend on where the variables stand: the same pairs
    // compare equal before and after a move.
    out.sort();
    return out;
}

// Replaces the selection instead of extending it. The clearing comes first because setSelected
// only adds rows, and a row left over from the step before would turn a single selection into a
// multiple one, for which the buttons follow other rules.
void select(DlgVarListEditor &d, std::initializer_list<int> rows)
{
    d.list()->clearSelection();
    for (int r : rows)
        d.list()->item(r)->setSelected(true);
}

// Looks the button up by its object name, the same key the tests use to click it.
bool enabled(DlgVarListEditor &d, const char *name)
{
    return d.button(name)->isEnabled();
}

// The steps run on one dialog and build on each other, so each expected order is the starting
// point of the next step. Inserting or reordering a step means working out all later orders again.
TEST(VarListEditor, MovesAndDeletionsKeepErrorReferencesAndCancelRestores)
{
    QList<V *> list = dataList();
    const QStringList before = labels(list);
    const QStringList refs = references(list);
    // Starts at a value the dialog does not report here, so the 0 expected after reject must have
    // been written by it.
    int level = -1;
    DlgVarListEditor d(nullptr, nullptr, QStringLiteral("Data Variables"), &level, &list, -1, false,
                       -1, false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Data Variables"));
    // The number in a row is the id plus one, right-aligned to four characters: Temp has id 1 and
    // shows as "   2".
    EXPECT_EQ(d.list()->item(1)->text(), QStringLiteral("   2: Temp [u]"));

    // One click: the row to select, the button to press, and the complete label order expected
    // afterwards.
    struct Step
    {
        int row;
        const char *button;
        QStringList order;
    };
    // The error index of Temp shows what each move has to adjust. It starts at 2; TempErr to the
    // top makes it 0, TempErr to the bottom makes it 4. The index of Sal goes from 4 to 3 when
    // SalErr moves up, to 2 when TempErr leaves the top, to 1 when Temp moves down past SalErr,
    // and back to 2 when Sal itself goes to the top.
    const Step steps[] = {
        {2, "topButton", {"TempErr", "Depth", "Temp", "Sal", "SalErr"}},
        {4, "upButton", {"TempErr", "Depth", "Temp", "SalErr", "Sal"}},
        {0, "bottomButton", {"Depth", "Temp", "SalErr", "Sal", "TempErr"}},
        {1, "downButton", {"Depth", "SalErr", "Temp", "Sal", "TempErr"}},
        {3, "topButton", {"Sal", "Depth", "SalErr", "Temp", "TempErr"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button);
        select(d, {s.row});
        // click() does nothing on a disabled button, so without this check a wrong button state
        // would appear only as a wrong order.
        ASSERT_TRUE(enabled(d, s.button));
        d.button(s.button)->click();
        EXPECT_EQ(labels(list), s.order);
        // Compared with the pairs taken before the first move: the indices change, the variables
        // they name must not.
        EXPECT_EQ(references(list), refs);
        // The moved variable stays selected.
        EXPECT_EQ(d.list()->selectedItems().size(), 1);
    }
    // Moves count as a structural change and raise the level to at least 2, above the 1 that a
    // descriptive edit gives.
    EXPECT_GE(d.changeLevel(), 2);
    // Ids keep the positions at opening; rows show them.
    EXPECT_EQ(d.list()->item(0)->text(), QStringLiteral("   4: Sal [u]"));

    // Deleting an error variable leaves its user without one; the other
    // reference still names its variable.
    select(d, {4});
    // Row 4 is TempErr. Its removal must set the index of Temp to -1, while Sal keeps index 2
    // because SalErr stands before the removed row.
    d.button("deleteButton")->click();
    EXPECT_EQ(labels(list), (QStringList{"Sal", "Depth", "SalErr", "Temp"}));
    EXPECT_EQ(references(list), QStringList{"Sal>SalErr"});
    EXPECT_EQ(list[3]->errorVariableIndex(), -1);
    EXPECT_EQ(d.definedLabel()->text(), QStringLiteral("4 variables defined"));

    // Kept for comparing addresses only and not read through after reject. It points to Sal here;
    // once Cancel has restored the order, another object, Depth, must be in front.
    const V *deleted = list[0];
    d.reject();
    // Cancel reports 0 although the level had already reached 2, so the caller sees no change to
    // act on.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(labels(list), before);
    EXPECT_EQ(references(list), refs);
    EXPECT_NE(list[0], deleted);
    deleteVariables(list);
}

// Two dialogs run one after the other on the same list. The first shows that accepting alone does
// not raise the level, the second that a descriptive edit raises it to 1 and no further.
TEST(VarListEditor, OkWithoutChangesGivesLevelZeroAndEditsRaiseItToOne)
{
    QList<V *> list = dataList();
    int level = -1;
    {
        // The block ends the first dialog before the second one opens on the same list.
        DlgVarListEditor d(nullptr, nullptr, QStringLiteral("T"), &level, &list, -1, false, 3, false);
        EXPECT_EQ(d.list()->currentRow(), 3) << "the preselected id";
        d.accept();
        EXPECT_EQ(level, 0);
    }
    modaltest::ModalDriver driver;
    // The handler has to be registered before processEdit, which opens the properties dialog
    // modally and returns only when that dialog is closed.
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_TRUE(p->valueTypeBox()->isEnabled());
        // Five variables plus the "(none)" row; the edited variable itself is among the choices.
        EXPECT_EQ(p->errorVariableBox()->count(), 6);
        p->unitsEdit()->setText(QStringLiteral("K"));
        p->accept();
    });
    DlgVarListEditor d(nullptr, nullptr, QStringLiteral("T"), &level, &list, -1, false, 1, false);
    // Works on row 1, preselected through the id passed to the constructor. True means that the
    // properties were accepted.
    EXPECT_TRUE(d.processEdit());
    EXPECT_EQ(d.list()->item(1)->text(), QStringLiteral("   2: Temp [K]"));
    d.accept();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(driver.pending(), 0);
    deleteVariables(list);
}

// First a list of meta variables without a collection, then the data variables of a real
// collection, because the two follow different button rules and only the second offers the search
// for empty variables.
TEST(VarListEditor, ButtonRuleProtectsMandatoryMetaVariablesAndThePrimaryVariable)
{
    QList<V *> meta = createMandatoryMetaVariablesFor(102);
    // The one variable beyond the mandatory set. It is appended last, so its row is the old size
    // of the list, and it is the only row for which deletion is allowed.
    meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 4, 0, V::METABOTDEPTH, V::FLOAT, 4);
    const int extra = meta.size() - 1;
    int level = 0;
    {
        DlgVarListEditor d(nullptr, nullptr, QStringLiteral("Meta Variables"), &level, &meta, -1,
                           false, 0, false);
        for (int row = 0; row < meta.size(); ++row) {
            SCOPED_TRACE(row);
            select(d, {row});
            // No meta variable can be moved, not even the optional one.
            for (const char *move : {"topButton", "upButton", "downButton", "bottomButton"})
                EXPECT_FALSE(enabled(d, move)) << move;
            // Mandatory variables other than the accession number may still be edited; only their
            // deletion is blocked.
            EXPECT_EQ(enabled(d, "editButton"), meta[row]->varType() != V::METAACCESSIONNUMBER);
            EXPECT_EQ(enabled(d, "deleteButton"), row == extra);
        }
        // isVisibleTo asks whether the button would appear if the dialog were shown. The dialog is
        // never shown here, so isVisible would be false in any case.
        EXPECT_FALSE(d.button("pbSelectEmpty")->isVisibleTo(&d));
        d.accept();
    }
    deleteVariables(meta);

    QTemporaryDir dir;
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 102);
    ASSERT_NE(c, nullptr);
    // The editor gets clones, which the test frees itself at the end, so the moves below are made
    // on a list separate from the collection's.
    QList<V *> data = cloneVariables(c->dataVariables(true, false));
    DlgVarListEditor d(nullptr, c.get(), QStringLiteral("Data Variables"), &level, &data, -1, false,
                       0, true);
    EXPECT_TRUE(d.button("pbSelectEmpty")->isVisibleTo(&d));
    EXPECT_EQ(d.list()->currentRow(), 0);
    EXPECT_FALSE(enabled(d, "deleteButton")) << "the primary variable";
    // Row 0 is already at the top, so only the downward moves make sense. The primary variable is
    // protected against deletion but not against moving down.
    EXPECT_FALSE(enabled(d, "topButton"));
    EXPECT_TRUE(enabled(d, "downButton"));
    // With several rows selected, editing and moving are off because they work on one variable;
    // deletion stays on.
    select(d, {1, 2});
    EXPECT_EQ(d.selectedLabel()->text(), QStringLiteral("2 variables selected"));
    EXPECT_FALSE(enabled(d, "editButton"));
    EXPECT_FALSE(enabled(d, "downButton"));
    EXPECT_TRUE(enabled(d, "deleteButton"));
    // One protected variable in the selection blocks the deletion of the whole selection, even
    // though row 2 alone could be deleted.
    select(d, {0, 2});
    EXPECT_FALSE(enabled(d, "deleteButton"));

    // Nitrate holds no sample anywhere, oxygen some; found by the stored
    // index also after a move.
    d.processSelectEmpty();
    EXPECT_EQ(d.list()->selectedItems().size(), 1);
    EXPECT_TRUE(d.list()->item(4)->isSelected());
    // Nitrate goes from row 4 to row 0, which pushes oxygen to row 4. A search that took the row
    // for the stored index would now read nitrate's samples for row 4 and select oxygen.
    d.processTop();
    // Cleared so that the selection checked next can only come from the second search, not from
    // the move, which leaves its variable selected.
    d.list()->clearSelection();
    d.processSelectEmpty();
    EXPECT_TRUE(d.list()->item(0)->isSelected());
    EXPECT_EQ(d.list()->selectedItems().size(), 1);
    d.reject();
    deleteVariables(data);
}

// With a fixed structure the order, the number and the storage of the variables must stay. New is
// therefore disabled along with the moves and Delete, and the properties dialog opens with value
// type and quality flag scheme locked.
TEST(VarListEditor, FixedStructureOnlyEditsAndOnlyDescriptively)
{
    QList<V *> list = dataList();
    int level = -1;
    modaltest::ModalDriver driver;
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_FALSE(p->valueTypeBox()->isEnabled());
        EXPECT_FALSE(p->qualityFlagBox()->isEnabled());
        p->labelEdit()->setText(QStringLiteral("Temp 2"));
        p->accept();
    });
    DlgVarListEditor d(nullptr, nullptr, QStringLiteral("T"), &level, &list, 3, true, 1, false);
    for (int row = 0; row < list.size(); ++row) {
        select(d, {row});
        for (const char *b : {"topButton", "upButton", "downButton", "bottomButton", "newButton",
                              "deleteButton"})
            EXPECT_FALSE(enabled(d, b)) << b << " row " << row;
        EXPECT_TRUE(enabled(d, "editButton"));
    }
    // The loop above leaves the last row selected; the edit is meant for Temp.
    select(d, {1});
    EXPECT_TRUE(d.processEdit());
    d.accept();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(list[1]->label(), QStringLiteral("Temp 2"));
    deleteVariables(list);
}

// The same dialog is used twice, first with the properties rejected, then accepted, so the second
// call also shows that the rejected attempt left nothing behind.
TEST(VarListEditor, NewVariableStaysOnlyWhenItsPropertiesAreAccepted)
{
    QList<V *> list = dataList();
    int level = -1;
    modaltest::ModalDriver driver;
    // Shared by both rounds. It accepts the choice with the first button checked, which leads to
    // the properties dialog rather than to a file.
    const auto manually = [](DlgSelectRadioButton *r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("New Variable(s)"));
        ASSERT_EQ(r->buttons().size(), 2);
        EXPECT_EQ(r->buttons()[1]->text(), QStringLiteral("Select from another collection"));
        EXPECT_TRUE(r->buttons()[0]->isChecked());
        r->accept();
    };
    // Handlers are queued in the order in which the dialogs open: choice, properties, choice,
    // properties.
    driver.expect<DlgSelectRadioButton>(manually);
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) { p->reject(); });
    driver.expect<DlgSelectRadioButton>(manually);
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_EQ(p->labelEdit()->text(), QStringLiteral("New Variable"));
        EXPECT_EQ(p->unitsEdit()->text(), QStringLiteral("unknown units"));
        EXPECT_EQ(p->valueTypeBox()->currentText(), QStringLiteral("FLOAT"));
        p->labelEdit()->setText(QStringLiteral("Nitrite"));
        p->accept();
    });
    DlgVarListEditor d(nullptr, nullptr, QStringLiteral("T"), &level, &list, -1, false, -1, false);
    d.processNew();
    EXPECT_EQ(labels(list), (QStringList{"Depth", "Temp", "TempErr", "Sal", "SalErr"}));
    // A rejected variable must not raise the level either, otherwise OK would report a change that
    // never took place.
    EXPECT_EQ(d.changeLevel(), 0);
    d.processNew();
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[5]->label(), QStringLiteral("Nitrite"));
    EXPECT_EQ(list[5]->varType(), V::BASIC);
    // A new variable has no position from the opening of the dialog. Its id is -1, and its row
    // shows six blanks where the others have a number and a colon.
    EXPECT_EQ(list[5]->id(), -1);
    EXPECT_EQ(d.list()->item(5)->text(), QStringLiteral("      Nitrite [unknown units]"));
    d.accept();
    EXPECT_EQ(level, 2);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    deleteVariables(list);
}

// Of the five damaged entries, 1 and 5 are offered and 2, 3 and 4 are skipped with a log line
// each. An unknown value type or scheme rules an entry out, while an unknown kind only falls back
// to BASIC.
TEST(VarListEditor, AnotherCollectionsDescriptorIsReadWithinItsEntries)
{
    StandInHost host;
    QTemporaryDir dir;
    // A count far beyond the entries, an entry of three fields, unknown
    // value type and scheme names, and an unknown kind (the list's default).
    const QString damaged = dir.filePath(QStringLiteral("Damaged.hux"));
    ASSERT_TRUE(testsupport::writeBytes(damaged, "[General]\nNumberOfVariables=999999999\n"
                                                 "[Variables]\n"
                                                 "0001=Depth;m;FLOAT;4;2;0;HUX;BASIC;\n"
                                                 "0002=Short;entry;FLOAT\n"
                                                 "0003=Odd;u;FLOATY;4;2;0;HUX;BASIC;\n"
                                                 "0004=Flags;u;FLOAT;4;2;0;NOSCHEME;BASIC;\n"
                                                 "0005=Nitrate;umol/kg;DOUBLE;8;3;2;WOCEBOTTLE;NOSUCHKIND;lab\n"));
    QList<V *> list = dataList();
    int level = -1;
    modaltest::ModalDriver driver;
    // The count of 999999999 must not lead to rows for entries that do not exist: the two usable
    // ones are all that is listed.
    driver.expect<DlgSelectItems>([](DlgSelectItems *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Select New Variable(s)"));
        ASSERT_EQ(p->list()->count(), 2);
        EXPECT_EQ(p->list()->item(0)->text(), QStringLiteral("Depth [m]"));
        EXPECT_EQ(p->list()->item(1)->text(), QStringLiteral("Nitrate [umol/kg]"));
        p->list()->item(1)->setSelected(true);
        p->accept();
    });
    DlgVarListEditor d(nullptr, nullptr, QStringLiteral("T"), &level, &list, -1, false, -1, false);
    // Returns the number of variables added, here the one row selected by the handler.
    EXPECT_EQ(d.addFromCollectionFile(damaged), 1);
    ASSERT_EQ(list.size(), 6);
    const V *n = list[5];
    EXPECT_EQ(n->label(), QStringLiteral("Nitrate"));
    EXPECT_EQ(n->units(), QStringLiteral("umol/kg"));
    EXPECT_EQ(n->valueType(), V::DOUBLE);
    EXPECT_EQ(n->byteLength(), 8);
    EXPECT_EQ(n->significantDigits(), 3);
    EXPECT_EQ(n->qualityFlagSet()->id(), HUXQualityFlagSet::WOCEBOTTLE);
    EXPECT_EQ(n->varType(), V::BASIC);
    EXPECT_EQ(n->comment(), QStringLiteral("lab"));
    // The entry's index 2 refers to the order of the other collection. In this list position 2 is
    // TempErr, so taking it over would link nitrate to an unrelated variable.
    EXPECT_EQ(n->errorVariableIndex(), -1) << "not taken over";
    // Each skipped entry is named in the run log.
    ASSERT_EQ(host.log.size(), 3) << qPrintable(host.log.join('\n'));
    EXPECT_TRUE(host.log[0].contains(QLatin1String("variable 2 not offered: 3 fields")));
    EXPECT_TRUE(host.log[1].contains(QLatin1String("FLOATY")));
    EXPECT_TRUE(host.log[2].contains(QLatin1String("NOSCHEME")));

    // A descriptor of a real collection offers its variables; one without
    // the count key offers nothing and adds nothing.
    const QString real = dir.filePath(QStringLiteral("Src.hux"));
    ASSERT_TRUE(exporttest::makeSource(real, 102, 2));
    const QString noCount = dir.filePath(QStringLiteral("NoCount.hux"));
    ASSERT_TRUE(testsupport::writeBytes(noCount, "[General]\n[Variables]\n0001=Depth;m;FLOAT;4;2;0;HUX;BASIC;\n"));
    driver.expect<DlgSelectItems>([](DlgSelectItems *p) {
        QStringList items;
        for (int i = 0; i < p->list()->count(); ++i)
            items << p->list()->item(i)->text();
        EXPECT_EQ(items, (QStringList{"Depth [m]", "Temperature [degC]", "Salinity", "Oxygen [umol/kg]",
                                      "Nitrate [umol/kg]"}));
        p->reject();
    });
    // The selection dialog opens even when there is nothing to offer. Accepting it empty must add
    // nothing.
    driver.expect<DlgSelectItems>([](DlgSelectItems *p) {
        EXPECT_EQ(p->list()->count(), 0);
        p->accept();
    });
    EXPECT_EQ(d.addFromCollectionFile(real), 0);
    EXPECT_EQ(d.addFromCollectionFile(noCount), 0);
    EXPECT_EQ(list.size(), 6);
    d.accept();
    // The level comes from the nitrate added first; the two later calls, which added nothing, do
    // not lower it.
    EXPECT_EQ(level, 2);
    EXPECT_EQ(driver.pending(), 0);
    deleteVariables(list);
}

// The file question goes through the host, not through a dialog that the driver would have to
// answer, so it is checked in the host's record. Only the choice of the second button needs a
// handler.
TEST(VarListEditor, SelectFromAnotherCollectionAsksForTheFileInTheCollectionsFolder)
{
    StandInHost host;
    QTemporaryDir dir;
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 101);
    ASSERT_NE(c, nullptr);
    QList<V *> list = dataList();
    int level = 0;
    modaltest::ModalDriver driver;
    driver.expect<DlgSelectRadioButton>([](DlgSelectRadioButton *r) {
        r->buttons()[1]->setChecked(true);
        r->accept();
    });
    DlgVarListEditor d(nullptr, c.get(), QStringLiteral("T"), &level, &list, -1, false, -1, false);
    d.processNew();
    ASSERT_EQ(host.fileDialogs.size(), 1);
    // The last entry is the folder the file dialog starts in, taken from the collection given to
    // the editor.
    EXPECT_EQ(host.fileDialogs[0],
              (QStringList{"Open ...", "0", "Collection Files (*.hux)", c->directory()}));
    EXPECT_EQ(list.size(), 5) << "the file dialog was cancelled";
    d.reject();
    deleteVariables(list);
}

} // namespace

} // namespace dlgvarlisteditor_test
