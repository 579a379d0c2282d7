// The pick list editor and the properties of one picked station: what the
// table shows (also for a station that cannot be read), which buttons each
// selection allows, the edits on the working copy, and what OK and Cancel
// leave in the map's list.

#include "dlgpickedstateditor.h"
#include "dlgpicklisteditor.h"

#include "modaldriver.h"
#include "stationsfixture.h"
#include "viewfixture.h"

#include "rdialog.h"
#include "rsymbolwidget.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace picklistdialogs_test {

namespace {

using stationstest::StationCount;

// Plain-integer copy of one pick, so whole lists compare with ==. The field order matters: the
// test cases fill entries by position, as in {1, -1, 4, -1, 3, 5, 2, 6}.
struct Entry
{
    int station, type, fill, width, border, lineColor, lineStyle, alignment;
    bool operator==(const Entry &o) const
    {
        return station == o.station && type == o.type && fill == o.fill && width == o.width
               && border == o.border && lineColor == o.lineColor && lineStyle == o.lineStyle
               && alignment == o.alignment;
    }
};
// GoogleTest finds this operator through the namespace of Entry and uses it to print a failed
// comparison as numbers instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Entry &e)
{
    return os << "{" << e.station << " " << e.type << " " << e.fill << " " << e.width << " "
              << e.border << " " << e.lineColor << " " << e.lineStyle << " " << e.alignment << "}";
}
// Keeps the list's order, so comparing two results checks the sequence of the picks as well as
// their styles.
std::vector<Entry> entriesOf(const RPickList &list)
{
    std::vector<Entry> out;
    for (int i = 0; i < list.count(); ++i) {
        Entry e{list.stationId(i), 0, 0, 0, 0, 0, 0, 0};
        // getEntry hands the alignment back as an object; its integer code goes into the entry so
        // that all eight fields compare alike.
        RTextAlignment a;
        list.getEntry(i, &e.type, &e.fill, &e.width, &e.border, &e.lineColor, &e.lineStyle, &a);
        e.alignment = a.code();
        out.push_back(e);
    }
    return out;
}

class ViewHost : public viewstest::RecordingHost
{
public:
    // Not owned: the fixture's unique_ptr holds the view. It stays null until SetUp sets it, and
    // currentView() returns null until then.
    RView *view = nullptr;
    RView *currentView() const override { return view; }
};

class PickListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The status belongs to a process-wide instance and would carry over into later tests, so
        // TearDown sets it to 0.
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        // A fatal failure here ends SetUp before the null collection is dereferenced, and
        // GoogleTest then skips the test body. TearDown still runs, and resetting the empty view
        // pointer does nothing.
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        host.view = view.get();
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->updateView(-1, true);
        RDialog::setMainWindow(&host);
    }
    void TearDown() override
    {
        // The main window pointer is static while the host is a member of the fixture, so it is
        // cleared before the host goes away.
        RDialog::setMainWindow(nullptr);
        view.reset();
        AppStatus::instance().setStatus(0);
    }
    // The editor is constructed without a list argument, yet its OK is expected to change this
    // one. The tests therefore read the outcome here and not from the dialog.
    RPickList &picks() { return view->mapWindow()->pickList(); }
    // Stations 2, 7 (type "*", no symbol) and 20, in that order.
    void pickThree()
    {
        // ASSERT macros need a function returning void, and a failure leaves only this helper, not
        // the calling test. The three entries differ in their styles, so a reordering that mixed
        // up the values would show.
        ASSERT_TRUE(picks().addWithStyle(2, 1, 4, 2, 3, 5, 1, 6));
        ASSERT_TRUE(picks().addWithStyle(stationstest::StarStation, -1, -1, -1, 0, 2, 0, 0));
        ASSERT_TRUE(picks().addWithStyle(20, 3, 9, 0, 1, 1, 2, 4));
    }
    // Selecting through the selection model lets several rows add up, and unlike a mouse click it
    // does not move the current cell. A later check of currentRow() therefore sees what the dialog
    // set itself.
    static void selectRows(DlgPickListEditor &d, std::initializer_list<int> rows)
    {
        d.table()->clearSelection();
        for (int r : rows)
            d.table()->selectionModel()->select(d.table()->model()->index(r, 0),
                                                QItemSelectionModel::Select
                                                    | QItemSelectionModel::Rows);
    }
    // A missing item gets a text of its own, so a check for an empty string passes only when the
    // cell has an item whose text is empty.
    static QString text(const DlgPickListEditor &d, int row, int column)
    {
        const QTableWidgetItem *item = d.table()->item(row, column);
        return item ? item->text() : QStringLiteral("<no item>");
    }

    // Members are destroyed in reverse order: the view goes before the collection and host it was
    // given, and the directory is removed last, after the collection created in it.
    QTemporaryDir dir;
    ViewHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_F(PickListTest, TheTableShowsEachPickAndEmptyCellsForAStationThatCannotBeRead)
{
    pickThree();
    // Past the collection's end: its header cannot be read.
    ASSERT_TRUE(picks().insertAt(3, StationCount + 4, 0, 1, 0, 0, 0, 0, 0));
    DlgPickListEditor d(nullptr, collection.get());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pick List Editor"));
    ASSERT_EQ(d.table()->rowCount(), 4);
    // Column 1 shows the station index plus one: index 2 reads "3". The row past the end does the
    // same, so with thirty stations index 34 reads "35" although nothing else of it is known.
    EXPECT_EQ(text(d, 0, 1), QStringLiteral("3"));
    EXPECT_EQ(text(d, 0, 2), QStringLiteral("North"));
    EXPECT_TRUE(text(d, 1, 3).contains(QLatin1String("S8"))) << text(d, 1, 3).toStdString();
    EXPECT_EQ(text(d, 2, 2), QStringLiteral("South"));
    EXPECT_EQ(text(d, 3, 1), QString::number(StationCount + 5));
    // The cell must exist and be empty; a missing item would read "<no item>" and fail.
    EXPECT_EQ(text(d, 3, 2), QString());
    EXPECT_EQ(text(d, 3, 3), QString());
    for (int r = 0; r < 4; ++r)
        EXPECT_NE(d.table()->cellWidget(r, 0), nullptr) << "row " << r;
    EXPECT_FALSE(d.addButton()->isEnabled());
    EXPECT_EQ(d.addButton()->toolTip(),
              QStringLiteral("The 'Add Station' functionality is not yet implemented!"));
}

TEST_F(PickListTest, ButtonsFollowTheSelection)
{
    struct Case
    {
        std::vector<int> rows;
        // Four flags cover six buttons: top also stands for Up, and down also for Bottom.
        bool edit, remove, top, down;
    };
    pickThree();
    DlgPickListEditor d(nullptr, collection.get());
    // Edit and the moves need exactly one row, and a row at either end cannot move further that
    // way. Two rows, as in {0, 2}, leave only Remove of the selection-dependent buttons.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{0}, true, true, false, true},
        {{1}, true, true, true, true},
        {{2}, true, true, true, false},
        {{0, 2}, false, true, false, false},
    };
    for (const Case &c : cases) {
        // A single row is traced by its number and several by their negative count, so {0, 2}
        // appears as -2.
        SCOPED_TRACE(c.rows.size() == 1 ? c.rows[0] : -int(c.rows.size()));
        d.table()->clearSelection();
        for (int r : c.rows)
            d.table()->selectionModel()->select(d.table()->model()->index(r, 0),
                                                QItemSelectionModel::Select
                                                    | QItemSelectionModel::Rows);
        EXPECT_EQ(d.editButton()->isEnabled(), c.edit);
        EXPECT_EQ(d.removeButton()->isEnabled(), c.remove);
        // Remove All acts on the whole list, so it is enabled even for the case with no row
        // selected.
        EXPECT_TRUE(d.clearButton()->isEnabled());
        EXPECT_EQ(d.topButton()->isEnabled(), c.top);
        EXPECT_EQ(d.upButton()->isEnabled(), c.top);
        EXPECT_EQ(d.downButton()->isEnabled(), c.down);
        EXPECT_EQ(d.bottomButton()->isEnabled(), c.down);
    }

    picks().clear();
    DlgPickListEditor empty(nullptr, collection.get());
    EXPECT_EQ(empty.table()->rowCount(), 0);
    for (QPushButton *b : {empty.editButton(), empty.removeButton(), empty.clearButton(),
                           empty.topButton(), empty.bottomButton()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // With nothing to edit, OK ends as Rejected, just as it does for a filled list that was left
    // alone.
    empty.okButton()->click();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}

TEST_F(PickListTest, EditsReachTheMapOnlyThroughOkAfterAnEdit)
{
    pickThree();
    const std::vector<Entry> before = entriesOf(picks());
    // The expected lists below are written with these names: a is station 2, b is station 7 and c
    // is station 20.
    const Entry a = before[0], b = before[1], c = before[2];
    struct Case
    {
        const char *what;
        std::function<void(DlgPickListEditor &)> edit;
        bool ok;
        int result;
        std::vector<Entry> after;
        int selected;  // row afterwards, -1 none
    };
    // The selection follows a moved row: from a, b, c, moving row 2 to the top gives c, a, b with
    // row 0 selected, and moving row 0 to the bottom gives b, c, a with row 2 selected.
    const Case cases[] = {
        {"unchanged OK", [](DlgPickListEditor &) {}, true, QDialog::Rejected, before, -1},
        {"Foreground", [](DlgPickListEditor &d) { selectRows(d, {2}); d.topButton()->click(); },
         true, QDialog::Accepted, {c, a, b}, 0},
        {"Background", [](DlgPickListEditor &d) { selectRows(d, {0}); d.bottomButton()->click(); },
         true, QDialog::Accepted, {b, c, a}, 2},
        {"up and back down", [](DlgPickListEditor &d) {
             // Row 1 goes to 0 and back to 1 without being selected again, so Down works only if
             // the selection moved along. The order ends as it began, yet the result is Accepted:
             // having edited counts, not the difference.
             selectRows(d, {1});
             d.upButton()->click();
             d.downButton()->click();
         }, true, QDialog::Accepted, before, 1},
        {"remove two", [](DlgPickListEditor &d) { selectRows(d, {0, 2}); d.removeButton()->click(); },
         true, QDialog::Accepted, {b}, -1},
        {"Remove All", [](DlgPickListEditor &d) { d.clearButton()->click(); }, true,
         QDialog::Accepted, {}, -1},
        {"moved, then cancelled", [](DlgPickListEditor &d) {
             // The selected row 0 proves that the move happened in the dialog, while the map's
             // list still has the old order after Cancel.
             selectRows(d, {2});
             d.topButton()->click();
         }, false, QDialog::Rejected, before, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // An earlier case may have reordered or emptied the map's list, so each case starts again
        // from the same three picks.
        picks().clear();
        pickThree();
        DlgPickListEditor d(nullptr, collection.get());
        k.edit(d);
        if (k.selected >= 0) {
            EXPECT_EQ(d.table()->selectionModel()->selectedRows().size(), 1);
            EXPECT_EQ(d.table()->currentRow(), k.selected);
        }
        (k.ok ? d.okButton() : d.cancelButton())->click();
        EXPECT_EQ(d.result(), k.result);
        EXPECT_EQ(entriesOf(picks()), k.after);
    }
}

TEST_F(PickListTest, EditOpensTheStationsPropertiesAndKeepsTheRowSelected)
{
    pickThree();
    DlgPickListEditor d(nullptr, collection.get());
    selectRows(d, {1});
    modaltest::ModalDriver driver;
    QString title;
    // Starts as true so that the check for false also fails if the handler never runs.
    bool fillEnabled = true;
    // The handlers are registered before the click, because the properties dialog opens and closes
    // within click(). What the checks need is copied out here, while the dialog still exists.
    driver.expect<DlgPickedStatEditor>([&](DlgPickedStatEditor *e) {
        title = e->windowTitle();
        fillEnabled = e->fillCombo()->isEnabled();
        // This combo and the fill combo begin with an entry for -1, so the value is the index
        // minus one: symbol index 3 gives type 2, and fill index 6 gives 5.
        e->symbolCombo()->setCurrentIndex(3);       // diamond
        e->fillCombo()->setCurrentIndex(6);         // colour 5
        e->okButton()->click();
    });
    driver.expect<DlgPickedStatEditor>([&](DlgPickedStatEditor *e) { e->cancelButton()->click(); });
    d.editButton()->click();
    EXPECT_EQ(title, QStringLiteral("Station ID: 8 - Properties"));
    EXPECT_FALSE(fillEnabled) << "a station without symbol shows no fill to choose";
    EXPECT_EQ(d.table()->currentRow(), 1);
    const Entry edited = entriesOf(d.workingCopy())[1];
    EXPECT_EQ(edited.type, 2);
    EXPECT_EQ(edited.fill, 5);
    // The row is not selected again: if the first edit had dropped the selection, the button would
    // be disabled and this click would do nothing. Cancelling this second dialog must keep the
    // values of the first.
    d.editButton()->click();
    EXPECT_EQ(entriesOf(d.workingCopy())[1], edited);
    EXPECT_EQ(driver.unexpected(), 0);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(entriesOf(picks())[1], edited);
}

TEST_F(PickListTest, PickedStationPropertiesShowAndWriteTheSevenValues)
{
    struct Case
    {
        const char *what;
        Entry in;                 // station field: the number in the title
        int typeIndex, fillIndex, widthIndex, borderIndex, lineIndex;
        bool fillEnabled, borderEnabled;
        Entry out;                // after OK without a change
    };
    // Type, fill and width show at value plus one, border and line colour at the value itself. A
    // colour outside the palette shows index 0, which OK writes back as -1 for the fill (40) and 0
    // for the others (55 and -3).
    const Case cases[] = {
        {"no symbol, no border", {1, -1, 4, -1, 3, 5, 2, 6}, 0, 5, 0, 3, 5, false, false,
         {1, -1, 4, -1, 3, 5, 2, 6}},
        {"colours outside the palette", {9, 2, 40, 1, 55, -3, 4, 0}, 3, 0, 2, 0, 0, true, true,
         {9, 2, -1, 1, 0, 0, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Entry e = c.in;
        RTextAlignment alignment(e.alignment);
        // The dialog writes through these pointers on OK, so the variables are declared before it
        // and outlive it. The entry is a copy, which keeps the case's input intact for the checks.
        DlgPickedStatEditor d(nullptr, e.station, &e.type, &e.fill, &e.width, &e.border,
                              &e.lineColor, &e.lineStyle, &alignment);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Station ID: %1 - Properties").arg(c.in.station));
        EXPECT_EQ(d.symbolCombo()->currentIndex(), c.typeIndex);
        EXPECT_EQ(d.fillCombo()->currentIndex(), c.fillIndex);
        EXPECT_EQ(d.borderWidthCombo()->currentIndex(), c.widthIndex);
        EXPECT_EQ(d.borderColorCombo()->currentIndex(), c.borderIndex);
        EXPECT_EQ(d.lineColorCombo()->currentIndex(), c.lineIndex);
        EXPECT_EQ(d.lineStyleCombo()->currentIndex(), c.in.lineStyle);
        EXPECT_EQ(d.fillCombo()->isEnabled(), c.fillEnabled);
        EXPECT_EQ(d.borderColorCombo()->isEnabled(), c.borderEnabled);
        d.okButton()->click();
        e.alignment = alignment.code();
        EXPECT_EQ(e, c.out);
    }

    // Choosing a symbol enables the fill; the alignment table's corners.
    int type = -1, fill = 3, width = 0, border = 1, line = 1, style = 0;
    RTextAlignment alignment(0);
    DlgPickedStatEditor d(nullptr, 1, &type, &fill, &width, &border, &line, &style, &alignment);
    d.symbolCombo()->setCurrentIndex(2);
    EXPECT_TRUE(d.fillCombo()->isEnabled());
    d.xAlignCombo()->setCurrentIndex(0);
    d.yAlignCombo()->setCurrentIndex(2);
    // Symbol and alignment were both changed in the dialog, so the unchanged -1 and 0 show that
    // Cancel writes nothing back.
    d.cancelButton()->click();
    EXPECT_EQ(type, -1);
    EXPECT_EQ(alignment.code(), 0);
    DlgPickedStatEditor again(nullptr, 1, &type, &fill, &width, &border, &line, &style, &alignment);
    again.xAlignCombo()->setCurrentIndex(0);
    again.yAlignCombo()->setCurrentIndex(2);
    again.okButton()->click();
    EXPECT_EQ(alignment.code(), 6) << "left and top";
}

} // namespace

} // namespace picklistdialogs_test
