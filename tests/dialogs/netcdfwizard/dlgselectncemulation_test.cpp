// The choice between a new netCDF view and a stored one.

#include "dlgselectncemulation.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dlgselectncemulation_test {

namespace {

const QStringList Views{QStringLiteral("a.xview"), QStringLiteral("b.cfg"), QStringLiteral("c.xview")};
// The view's name is appended to this text as it stands, so the closing slash is needed to arrive
// at "/coll/views/b.cfg".
const QString Folder = QStringLiteral("/coll/views/");

// What the list reports for a click or a double click on the row (a double
// click starts with a click).
void clickRow(QListWidget *list, int row, bool twice)
{
    QListWidgetItem *item = list->item(row);
    // Emitting the signals by hand does not move the current row as a real mouse click would, so
    // it is set first.
    list->setCurrentItem(item);
    emit list->itemClicked(item);
    if (twice)
        emit list->itemDoubleClicked(item);
}

} // namespace

TEST(SelectNcEmulation, StartsWithNewViewAndAnEmptyPath)
{
    QString path = QStringLiteral("left over");
    DlgSelectNcEmulation dlg(nullptr, Views, Folder, &path);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Open netCDF File"));
    EXPECT_TRUE(dlg.newButton()->isChecked());
    EXPECT_EQ(dlg.listWidget()->count(), 3);
    // Row 0 is current although a new view is chosen, so OK has to go by the radio buttons; a
    // current row alone must not fill the path.
    EXPECT_EQ(dlg.listWidget()->currentRow(), 0);
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected) << "a new view: the wizard follows";
    EXPECT_TRUE(path.isEmpty());
}

TEST(SelectNcEmulation, ClickChoosesAStoredViewAndDoubleClickAccepts)
{
    for (const bool twice : {false, true}) {
        QString path;
        DlgSelectNcEmulation dlg(nullptr, Views, Folder, &path);
        // Row 1 is not the preselected row 0, so the path shows that the click counted.
        clickRow(dlg.listWidget(), 1, twice);
        EXPECT_TRUE(dlg.oldButton()->isChecked());
        if (!twice)
            dlg.okButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << twice;
        EXPECT_EQ(path, QStringLiteral("/coll/views/b.cfg")) << twice;
    }
}

TEST(SelectNcEmulation, NoCurrentRowOrNoChoiceWritesNothing)
{
    QString path;
    DlgSelectNcEmulation empty(nullptr, QStringList(), Folder, &path);
    // An empty list has no current row, so the choice of a stored view has no name to return and
    // OK ends as Rejected.
    empty.oldButton()->setChecked(true);
    empty.okButton()->click();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
    EXPECT_TRUE(path.isEmpty());

    DlgSelectNcEmulation neither(nullptr, Views, Folder, &path);
    neither.show();
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so without this
    // line the next call would have no effect.
    neither.newButton()->setAutoExclusive(false);
    neither.newButton()->setChecked(false);
    neither.okButton()->click();
    EXPECT_TRUE(neither.isVisible()) << "neither choice: the dialog stays open";
    EXPECT_TRUE(path.isEmpty());
}

} // namespace dlgselectncemulation_test
