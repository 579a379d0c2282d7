// The variable display order on the thirty stations' three data variables:
// moves, OK without an edit, Cancel restoring the list, the sort by data
// availability, and ".varorder" files written and read (CR LF too).

#include "dlgorderedvarlist.h"

#include "stationsfixture.h"

#include "rcollection.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgorderedvarlist_test {

namespace {

// Checks the dialog that reorders a list of variable indices, and the text format in which such an
// order is saved. The dialog edits the caller's list in place at each button click, so the tests
// read the list while the dialog is still open. OK keeps the edits and Cancel puts the opening
// order back. The file functions are static and are tested without a dialog.
class VarOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        ASSERT_TRUE(collection);
    }
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
};

TEST_F(VarOrderTest, MovesCountAsEditsAndCancelRestoresTheList)
{
    // The three dialogs below share this list, and each block must leave it at 0, 1, 2 for the
    // next one.
    QList<int> order = {0, 1, 2};
    {
        DlgOrderedVarList d(nullptr, collection.get(), &order, 0);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Display Order - Variables"));
        ASSERT_EQ(d.list()->count(), 3);
        EXPECT_TRUE(d.list()->item(0)->text().contains(QLatin1String("Depth")))
            << d.list()->item(0)->text().toStdString();
        EXPECT_EQ(d.list()->currentRow(), -1) << "the first variable leaves no row current";
        for (const char *b : {"topButton", "upButton", "downButton", "bottomButton"})
            EXPECT_FALSE(d.button(b)->isEnabled()) << b;
        EXPECT_TRUE(d.button("pbSave")->isEnabled());
        d.button("okButton")->click();
        // With no edit made, OK reports Rejected, so the caller sees that nothing changed.
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        DlgOrderedVarList d(nullptr, collection.get(), &order, 1);
        EXPECT_EQ(d.list()->currentRow(), 1);
        d.button("downButton")->click();
        EXPECT_EQ(order, QList<int>({0, 2, 1}));
        // Variable 1 is now in the last row and stays current, so it cannot go further down.
        EXPECT_FALSE(d.button("bottomButton")->isEnabled());
        d.button("upButton")->click();
        d.button("okButton")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << "two edits, though the order is back";
        EXPECT_EQ(order, QList<int>({0, 1, 2}));
    }
    {
        DlgOrderedVarList d(nullptr, collection.get(), &order, 2);
        d.button("topButton")->click();
        EXPECT_EQ(order, QList<int>({2, 0, 1}));
        // A second edit on top of the move: Cancel must return to the order at opening, not just
        // undo the last step.
        d.button("pbAvailSort")->click();
        d.button("cancelButton")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(order, QList<int>({0, 1, 2}));
    }
}

TEST_F(VarOrderTest, VarorderFilesRoundTrip)
{
    struct Case
    {
        const char *contents;
        QList<int> list, result;
    };
    // The listed variables come first in file order and the rest follow in their old order: 3 and
    // 1 lead, 99 is not in the list and is dropped, then 0 and 2. Blank lines are skipped and a
    // repeated 2 counts once. A line that is no number leaves the whole list as it was, even
    // though a valid 2 follows it.
    const Case cases[] = {
        {"3\n1\n99\n", {0, 1, 2, 3}, {3, 1, 0, 2}},
        {"3\r\n1\r\n99\r\n", {0, 1, 2, 3}, {3, 1, 0, 2}},
        {"2\n\n   \n0\n1\n", {1, 0, 2}, {2, 0, 1}},
        {"x\n2\n", {1, 0, 2}, {1, 0, 2}},
        {"2\n2\n0\n", {0, 1, 2}, {2, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(DlgOrderedVarList::orderFromFile(c.contents, c.list), c.result);
    }
    const QList<int> saved = {2, 0, 1};
    EXPECT_EQ(DlgOrderedVarList::fileContents(saved), QByteArray("2\n0\n1\n"));
    // The list passed in has another order than the saved one, so the result can only come from
    // the file.
    EXPECT_EQ(DlgOrderedVarList::orderFromFile(DlgOrderedVarList::fileContents(saved), {1, 2, 0}),
              saved);
}

} // namespace

} // namespace dlgorderedvarlist_test
