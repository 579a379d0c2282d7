// The pickers: which row, ids or option a caller gets back, when, and what
// the search and the bulk buttons do; the axis-variable choice with its
// reverse box.

#include "dlgselectaxisvar.h"
#include "dlgselectitem.h"
#include "dlgselectitems.h"
#include "dlgselectradiobutton.h"
#include "rsearchbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace pickers_test {

namespace {

// Searching for "ab" without regard to case finds rows 0, 2 and 4. Rows 1 and 3 never match, so a
// row that was merely left where it was can be told from a hit.
const QStringList Rows = {QStringLiteral("Lab"), QStringLiteral("zzz"), QStringLiteral("ABC"),
                          QStringLiteral("none"), QStringLiteral("xaBy")};

// Runs the search once through all matches and past both ends, then clears it. The caller's index
// is both the initial row and the place for the answer.
TEST(SelectItem, SearchFollowsMatchesAndClearingReturnsToTheInitialRow)
{
    int index = 3;
    DlgSelectItem d(nullptr, QStringLiteral("T"), QStringLiteral("Pick"), Rows, &index, 300, 200);
    EXPECT_EQ(d.size(), QSize(300, 200));
    EXPECT_EQ(d.list()->currentRow(), 3);
    // The search starts from the top and not from the current row: after row 3 the next match
    // would be row 4, but row 0 becomes current.
    d.search()->lineEdit()->setText(QStringLiteral("ab"));
    EXPECT_EQ(d.list()->currentRow(), 0);
    d.findNextMatch();
    EXPECT_EQ(d.list()->currentRow(), 2);
    d.findNextMatch();
    EXPECT_EQ(d.list()->currentRow(), 4);
    d.findNextMatch(); // wraps
    EXPECT_EQ(d.list()->currentRow(), 0);
    d.findPreviousMatch(); // wraps back
    EXPECT_EQ(d.list()->currentRow(), 4);
    // No match leaves the row where it was.
    d.search()->lineEdit()->setText(QStringLiteral("abq"));
    EXPECT_EQ(d.list()->currentRow(), 4);
    d.search()->clearClicked();
    EXPECT_EQ(d.list()->currentRow(), 3);
    // OK writes the current row into index. That is 3 again only because clearing the search gave
    // up row 4.
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(index, 3);
}

// Each case runs twice from the same start value, once with OK and once with Cancel, to show that
// only OK writes to the caller's index.
TEST(SelectItem, IndexCasesAtOkAndCancel)
{
    struct Case
    {
        int initial;
        bool okEnabled;
        int afterOk;
        int result;
    };
    // -1: nothing current, OK disabled; beyond the list: OK enabled but
    // nothing to give, so the answer is Rejected with -1.
    const Case cases[] = {{-1, false, -1, QDialog::Rejected},
                          {9, true, -1, QDialog::Rejected},
                          {1, true, 1, QDialog::Accepted}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.initial);
        int index = c.initial;
        DlgSelectItem d(nullptr, QStringLiteral("T"), QString(), Rows, &index, 300, 200);
        EXPECT_EQ(d.ok()->isEnabled(), c.okEnabled);
        // accept() is called directly and so also runs where the OK button is disabled. The check
        // for a valid row must therefore be in accept() itself, not only in the state of the
        // button.
        d.accept();
        EXPECT_EQ(index, c.afterOk);
        EXPECT_EQ(d.result(), c.result);

        int kept = c.initial;
        DlgSelectItem cancelled(nullptr, QStringLiteral("T"), QString(), Rows, &kept, 300, 200);
        // Moving to another row first makes sure that a dialog writing its index before OK would
        // be noticed.
        cancelled.list()->setCurrentRow(4);
        cancelled.reject();
        EXPECT_EQ(kept, c.initial);
    }
}

// Clearing a search otherwise returns to the initial row, here none. After a click the clicked row
// has to win, or the user would lose the choice just made.
TEST(SelectItem, ClickDuringSearchClearsItAndKeepsTheClickedRow)
{
    int index = -1;
    DlgSelectItem d(nullptr, QStringLiteral("T"), QString(), Rows, &index, 300, 200);
    d.show();
    d.search()->lineEdit()->setText(QStringLiteral("ab"));
    const QModelIndex row3 = d.list()->model()->index(3, 0);
    // A mouse click makes the row current before the click is reported; the two calls keep that
    // order. Row 3 is no match of "ab", so it cannot have been reached by the search.
    d.list()->setCurrentIndex(row3);
    d.processClick(row3);
    EXPECT_TRUE(d.search()->text().isEmpty());
    EXPECT_EQ(d.list()->currentRow(), 3);
    EXPECT_TRUE(d.ok()->isEnabled());
}

// The caller gets ids, not row numbers: the rows a, b and c stand for 3, 5 and 7. The list behind
// the pointer is rewritten at every change of the selection, so it has to outlive the dialog.
TEST(SelectItems, PreselectionBulkButtonsAndTheCallersListAtEveryChange)
{
    const QStringList items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The start list has a repeated 7, an id 99 that no item has, and an order other than that of
    // the rows. All three are put right on opening: {3, 7} remains.
    QList<int> chosen = {7, 3, 7, 99};
    {
        DlgSelectItems d(nullptr, QStringLiteral("T"), items, {3, 5, 7}, &chosen, -1);
        EXPECT_EQ(d.selection(), QList<int>({3, 7}));
        // The preselection is read back into the caller's list at once,
        // in row order and each id once.
        EXPECT_EQ(chosen, QList<int>({3, 7}));
        EXPECT_EQ(d.countLabel()->text(), QStringLiteral("2 of 3 items selected"));
        d.processAll();
        EXPECT_EQ(d.countLabel()->text(), QStringLiteral("All 3 items selected"));
        // Inverting a full selection gives none, and the caller's list is empty at once, without
        // OK.
        d.processInvert();
        EXPECT_EQ(d.countLabel()->text(), QStringLiteral("0 of 3 items selected"));
        EXPECT_TRUE(chosen.isEmpty());
        d.list()->item(1)->setSelected(true);
        d.reject();
        // Cancel leaves the selection of the moment: the result says
        // whether to use it.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(chosen, QList<int>({5}));
    }
    chosen = {3, 7};
    DlgSelectItems d(nullptr, QStringLiteral("T"), items, {3, 5, 7}, &chosen, -1);
    // Taking out row 0 removes id 3 from {3, 7}, which leaves only 7.
    d.list()->item(0)->setSelected(false);
    d.accept();
    EXPECT_EQ(chosen, QList<int>({7}));
}

TEST(SelectItems, SingleModeAndShortIdLists)
{
    const QStringList items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QList<int> chosen = {5, 3};
    // The last argument is 0 for a single choice, while the other dialogs here pass -1. Of the two
    // preselected ids, 5 is kept: it comes first in the caller's list, although 3 belongs to an
    // earlier row.
    DlgSelectItems single(nullptr, QStringLiteral("T"), items, {3, 5, 7}, &chosen, 0);
    EXPECT_TRUE(single.selectAllButton()->isHidden());
    EXPECT_TRUE(single.invertButton()->isHidden());
    EXPECT_EQ(single.list()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(single.selection(), QList<int>({5}));
    single.list()->clearSelection();
    // Accepting with nothing selected is allowed here and gives an empty list, unlike
    // DlgSelectItem, which answers Rejected without a row.
    single.accept();
    EXPECT_EQ(single.result(), QDialog::Accepted);
    EXPECT_TRUE(chosen.isEmpty());

    // Two ids for three texts: the third item cannot be chosen, and the
    // bulk buttons reach only the first two.
    QList<int> some;
    DlgSelectItems shortIds(nullptr, QStringLiteral("T"), items, {10, 20}, &some, -1);
    // All gives {10, 20}, the first inversion nothing and the second {10, 20} again. If the bulk
    // buttons reached the third item, it would show up in one of these steps.
    shortIds.processAll();
    shortIds.processInvert();
    shortIds.processInvert();
    shortIds.list()->item(2)->setSelected(true);
    shortIds.accept();
    EXPECT_EQ(some, QList<int>({10, 20}));
}

TEST(SelectRadioButton, ChoiceIsClampedAndCancelKeepsIt)
{
    const QStringList labels = {QStringLiteral("one"), QStringLiteral("two"),
                                QStringLiteral("three")};
    // Start value and the button checked for it, with three labels: 7 becomes 2, the last one, -2
    // becomes 0, and 1 stays. Cancel still leaves the caller with the unclamped 7 or -2.
    const std::pair<int, int> cases[] = {{7, 2}, {-2, 0}, {1, 1}};
    for (const auto &c : cases) {
        int choice = c.first;
        DlgSelectRadioButton d(nullptr, QStringLiteral("T"), labels, &choice, 200, 150);
        ASSERT_EQ(d.buttons().size(), 3);
        EXPECT_TRUE(d.buttons().at(c.second)->isChecked()) << c.first;
        d.reject();
        EXPECT_EQ(choice, c.first);
    }
    int choice = 0;
    DlgSelectRadioButton d(nullptr, QStringLiteral("T"), labels, &choice, 200, 150);
    d.buttons().at(1)->setChecked(true);
    d.accept();
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(d.findChildren<QRadioButton *>().isEmpty());
    // No labels at all gives an empty choice instead of a crash.
    int none = 4;
    // The caller gets 0 although there is no label 0, so it must not use the answer as an index
    // into an empty list.
    DlgSelectRadioButton empty(nullptr, QStringLiteral("T"), {}, &none, 200, 150);
    empty.accept();
    EXPECT_EQ(none, 0);
}

// The reverse flag belongs to the variable the dialog was opened with. Another variable starts
// unreversed, and coming back to the first one brings its flag back.
TEST(SelectAxisVar, ReverseBoxFollowsTheAxisVariable)
{
    QStringList labels;
    // Rows 5 and 9 are called Salinity, the other rows Var, so a search for "sali" in any case
    // first stops at row 5.
    for (int i = 0; i < 10; ++i)
        labels << (i == 5 || i == 9 ? QStringLiteral("Salinity %1").arg(i)
                                    : QStringLiteral("Var %1").arg(i));
    int index = 2;
    bool reversed = true;
    DlgSelectAxisVar d(nullptr, QStringLiteral("X axis"), labels, &index, &reversed);
    // The ampersand in front of the title makes its first letter the keyboard shortcut of the
    // label.
    EXPECT_EQ(d.label()->text(), QStringLiteral("&X axis"));
    EXPECT_EQ(d.list()->currentRow(), 2);
    EXPECT_TRUE(d.reverseBox()->isChecked());
    d.list()->setCurrentRow(5);
    // setCurrentRow only moves the row; the click handler is called as a mouse click would do, and
    // it brings the box in line with the row.
    d.varListClicked();
    EXPECT_FALSE(d.reverseBox()->isChecked());
    d.list()->setCurrentRow(2);
    d.varListClicked();
    EXPECT_TRUE(d.reverseBox()->isChecked());
    // No click handler is called this time: moving by the search and returning by clearing must
    // update the box as well.
    d.search()->lineEdit()->setText(QStringLiteral("SALI"));
    EXPECT_EQ(d.list()->currentRow(), 5);
    EXPECT_FALSE(d.reverseBox()->isChecked());
    d.search()->clearClicked();
    EXPECT_EQ(d.list()->currentRow(), 2);
    EXPECT_TRUE(d.reverseBox()->isChecked());
    // Cancel writes nothing, even after changes.
    d.list()->setCurrentRow(7);
    d.reverseBox()->setChecked(true);
    d.reject();
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(reversed);

    int none = -1;
    bool flag = false;
    DlgSelectAxisVar n(nullptr, QStringLiteral("Y"), labels, &none, &flag);
    EXPECT_EQ(n.list()->currentRow(), -1);
    n.reverseBox()->setChecked(true);
    n.accept();
    // With no variable chosen, OK counts as Rejected and the index stays -1, but the reverse flag
    // has been written all the same. A caller has to look at the result before using either value.
    EXPECT_EQ(n.result(), QDialog::Rejected);
    EXPECT_EQ(none, -1);
    EXPECT_TRUE(flag);
}

} // namespace

} // namespace pickers_test
