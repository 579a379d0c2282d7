// The derived and isosurface variable dialogs reached through the main
// window: a change records its undo step, an unchanged OK records none;
// a new expression variable comes from the expression editor through the
// new-variable flow.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "allkinds.h"
#include "dlgcarbonproperties.h"
#include "dlgderivedvar.h"
#include "dlgexpression.h"
#include "dlgisovar.h"
#include "drvdvartypes.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rview.h"
#include "rviewhistory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace deriveddialogs_test {

namespace {

using apptest::AppWindowTest;

class DerivedDialogsTest : public AppWindowTest
{
};

// A view without a history yields an empty list, so callers can compare lists and sizes before and
// after a command without checking for null first.
QStringList undoLabels(RView *view)
{
    return view->history() ? view->history()->undoLabels() : QStringList();
}

TEST_F(DerivedDialogsTest, DerivedVariablesRecordsAChangeAndNothingElse)
{
    registerAllDerivedKinds();
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RView *view = w->currentView();
    // The labels already recorded are the baseline. The checks below are relative to them, so the
    // test does not depend on an empty history.
    const QStringList before = undoLabels(view);
    {
        modaltest::ModalDriver driver;
        // Expectations are set before dispatchAction(), which runs the modal dialog and comes back
        // after it has closed; pending() == 0 right after it shows that the dialog did appear.
        driver.expect<DlgDerivedVar>([](DlgDerivedVar *d) { d->button("okButton")->click(); });
        w->dispatchAction(54);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(undoLabels(view), before);

    // Add an expression of temperature and salinity, then OK.
    QPointer<DlgDerivedVar> dialog;
    modaltest::ModalDriver driver;
    driver.expect<DlgDerivedVar>([&dialog](DlgDerivedVar *d) {
        dialog = d;
        // Adding an expression opens a second modal dialog. The zero timer runs processAdd() from
        // the dialog's event loop, after this handler has returned, so the driver is free to
        // answer DlgExpression. With d as the context object the call is dropped if the dialog is
        // gone by then.
        QTimer::singleShot(0, d, [d] {
            QTreeWidgetItem *group = d->choicesTreeWidget()
                                         ->findItems(QStringLiteral("Expressions, Derivatives, Integrals"),
                                                     Qt::MatchExactly)
                                         .value(0);
            // child(2) is the third entry of the group, taken by position; the check for
            // DRVDVART::EXPRESSION below fails if another kind of entry stands there.
            d->processAdd(group ? group->child(2) : nullptr);
        });
    });
    driver.expect<DlgExpression>([&dialog](DlgExpression *e) {
        // Rows 1 and 2 become the inputs in this order, and inputIds() must give {1, 2} back.
        for (int row : {1, 2}) {
            e->choicesList()->setCurrentRow(row);
            e->processAdd();
        }
        e->labelEdit()->setText(QStringLiteral("T plus S"));
        // setPlainText() replaces whatever the two additions put into the editor. The text is in
        // postfix order: both operands, then the plus.
        e->expressionEdit()->setPlainText(QStringLiteral("#1 #2 +"));
        e->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        // The outer OK comes from a zero timer so that the expression dialog can finish first.
        // Clicked here directly, it would close the outer dialog while the inner one is still
        // running on top of it.
        QTimer::singleShot(0, dialog.data(), [&dialog] { dialog->button("okButton")->click(); });
    });
    w->dispatchAction(54);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    const QList<RDrvdVariable *> vars = w->currentCollection()->derivedVariables();
    ASSERT_EQ(vars.size(), 1);
    EXPECT_EQ(vars.first()->kind(), DRVDVART::EXPRESSION);
    EXPECT_EQ(vars.first()->label(), QStringLiteral("T plus S"));
    EXPECT_EQ(vars.first()->inputIds(), (QVector<int>{1, 2}));
    EXPECT_EQ(vars.first()->textParam(1), QStringLiteral("#1 #2 +"));
    ASSERT_EQ(undoLabels(view).size(), before.size() + 1);
    EXPECT_EQ(undoLabels(view).last(), QStringLiteral("Edit Derived Variable(s)"));
}

TEST_F(DerivedDialogsTest, NewCarbonVariableTakesItsSettingsFromTheDialogAndKeepsThem)
{
    registerAllDerivedKinds();
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    // Depth, temperature and salinity as themselves; alkalinity and DIC
    // stood in for by temperature and salinity.
    RKeyVariables *keys = w->currentCollection()->keyVariables();
    ASSERT_NE(keys, nullptr);
    // Pairs are role, then variable: {1, 0} gives role 1 to variable 0. Variables 1 and 2 serve
    // two roles each.
    for (const auto &role : {std::pair<int, int>{1, 0}, {2, 1}, {4, 2}, {10, 1}, {9, 2}})
        keys->setRoleAssociation(role.first, role.second);

    modaltest::ModalDriver driver;
    QString title;
    driver.expect<DlgCarbonProperties>([&title](DlgCarbonProperties *d) {
        title = d->windowTitle();
        // A typed output pressure.
        d->combo("cbPress")->setCurrentIndex(2);
        // The index goes first: choosing an entry of an editable combo box overwrites its text, so
        // the reverse order would lose the 1500.
        d->combo("cbPress")->setEditText(QStringLiteral("1500"));
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    // The returned variable belongs to the caller, so the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<RDrvdVariable> v(w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::PH_ANYP)));
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Settings - pH"))) << title.toStdString();
    EXPECT_EQ(v->doubleParam(2), 1500.0);
    // Read from the file after the dialog has closed. The defaults 0 and -1 differ from the
    // expected 1500 and 0, so a missing key cannot pass for a stored value.
    const RSettingsFile settings(w->settingsFilePath(), nullptr, QStringLiteral("Carbon Parameter Settings"));
    EXPECT_EQ(settings.doubleValue(QStringLiteral("Pressure [dbar]"), 0), 1500.0);
    EXPECT_EQ(settings.intValue(QStringLiteral("InputType"), -1), 0);
}

TEST_F(DerivedDialogsTest, IsosurfaceVariablesRecordsAChangeOnceTheEntriesWereTouched)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RView *view = w->currentView();
    ASSERT_NE(view->isoSurface(), nullptr);
    const QStringList before = undoLabels(view);
    const int count = view->isoSurface()->count();
    const QList<int> idsBefore = view->isoSurface()->ids();
    // OK without a touch records nothing; a delete with only built-in rows
    // selected removes nothing but is recorded; a value text that is no
    // number and no keyword adds the surface "first", which is recorded.
    enum Touch { Nothing, DeleteBuiltIn, Add };
    const struct
    {
        const char *name;
        Touch touch;
        // Steps recorded since the start of the test, not by this round alone: the three rounds
        // work on the same view, so the totals run 0, 1, 2.
        int recorded;
    } cases[] = {{"no touch", Nothing, 0}, {"delete of built-in rows", DeleteBuiltIn, 1}, {"add abc", Add, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        modaltest::ModalDriver driver;
        driver.expect<DlgIsoVar>([&c](DlgIsoVar *d) {
            if (c.touch == DeleteBuiltIn) {
                const int shown = d->definedList()->count();
                d->definedList()->clearSelection();
                d->definedList()->item(0)->setSelected(true);
                d->definedList()->item(3)->setSelected(true);
                EXPECT_TRUE(d->button("pbDelete")->isEnabled());
                d->button("pbDelete")->click();
                EXPECT_EQ(d->definedList()->count(), shown);
            } else if (c.touch == Add) {
                d->combo("cbSurfValue")->setEditText(QLatin1String("abc"));
                d->processAdd();
            }
            d->button("pbOK")->click();
        });
        w->dispatchAction(55);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(undoLabels(view).size(), before.size() + c.recorded);
        if (c.touch == DeleteBuiltIn) {
            const QStringList labels = undoLabels(view);
            ASSERT_FALSE(labels.isEmpty());
            EXPECT_EQ(labels.last(), QStringLiteral("Edit Isosurface Variable(s)"));
            EXPECT_EQ(view->isoSurface()->ids(), idsBefore);
        }
    }
    EXPECT_EQ(undoLabels(view).last(), QStringLiteral("Edit Isosurface Variable(s)"));
    ASSERT_EQ(view->isoSurface()->count(), count + 1);
    // One surface was added, so the id that is not in idsBefore is the new one; -1e10 is the value
    // the text "abc" ended up as.
    for (int id : view->isoSurface()->ids()) {
        if (!idsBefore.contains(id)) {
            EXPECT_EQ(view->isoSurface()->variable(id)->surfaceValue(), -1e10);
        }
    }
}

} // namespace

} // namespace deriveddialogs_test
