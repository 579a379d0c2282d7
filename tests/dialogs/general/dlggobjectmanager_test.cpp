// The graphics-object manager on the fixture view: the table of every
// object kind, which buttons each selection allows, the list operations,
// Cancel putting the whole view back as it was (also box settings an Edit
// changed and objects an Edit moved to another window), OK with and
// without changes, keys, and the export's proposed file.

#include "dlggobjectmanager.h"

#include "managerfixture.h"
#include "modaldriver.h"

#include "rannotation.h"
#include "rcollection.h"
#include "rgobjectid.h"
#include "rlegend.h"
#include "rpath.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "rview.h"
#include "rwindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace dlggobjectmanager_test {

namespace {

using namespace managertest;
using Dialog = RViewHost::GObjectDialog;

// enabledButtons() reports in this order and the tests compare whole lists, so the expected lists
// must keep the same order.
const char *const ListButtons[] = {"editButton", "topButton",    "upButton",   "downButton",
                                   "bottomButton", "deleteButton", "exportButton", "copyButton"};

// An object that cannot copy itself: nothing restores it, so Cancel must
// leave it where it is.
class NoCopyObject : public RGObject
{
public:
    // The type passed on is Annotation, so by its type the object counts as an ordinary one that
    // may be moved.
    explicit NoCopyObject(RWindow *w) : RGObject(w, RGObject::Annotation, true, true, true) {}
    void drawPreview(QPixmap *, RWindow *) override {}
    RGObject *clone(RWindow *) const override { return nullptr; }
    RGObject *cloneForWindow(RWindow *) const override { return nullptr; }
    void draw(QPainter *, RPostScriptWriter *, RWindow *) override {}
    // It contributes no text of its own, so a comparison of file text cannot tell where it stands.
    // The test using it compares the pointer at its index instead.
    void writeText(FILE *, RWindow *) override {}
    bool moveBy(int, int, RWindow *) override { return false; }
};

class GObjectManagerTest : public ManagerFixture
{
protected:
    QString text(const DlgGObjectManager &d, int row, int column) const
    {
        return d.model()->data(d.model()->index(row, column)).toString();
    }
    // Collects the names instead of testing one button at a time, so a button that is wrongly
    // enabled fails a test just like a missing one.
    QStringList enabledButtons(const DlgGObjectManager &d) const
    {
        QStringList on;
        for (const char *name : ListButtons)
            if (d.button(QString::fromLatin1(name))->isEnabled())
                on << QString::fromLatin1(name);
        return on;
    }
    // Selects the rows as a user's clicks would.
    void select(DlgGObjectManager &d, const QList<int> &rows)
    {
        // The old selection is cleared first because Select only adds, which is what lets several
        // rows build up in the loop. Rows extends each single index to the full row, as a click on
        // a row would.
        QItemSelectionModel *s = d.table()->selectionModel();
        s->clearSelection();
        for (int r : rows)
            s->select(d.model()->index(r, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(GObjectManagerTest, TableNamesEveryKindWithItsValue)
{
    DlgGObjectManager d(nullptr, view.get(), 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Map Graphics Objects"));
    RWindow *map = view->window(0);
    ASSERT_EQ(map->gobjects.size(), 10);
    // Ten objects do not fill the table, so two blank rows make up the minimum of 12.
    EXPECT_EQ(d.model()->rowCount(), 12);

    struct Row
    {
        const char *type;
        // A path's value gives its first and last point with their numbers. The polygon has its
        // first point again as number 4, so both ends read 30 / 10.
        const char *value;
    };
    // The legend is put in front when the window makes it.
    const Row expected[] = {
        {"auto-Legend", "1 symbol sets"},
        {"Annotation", "Drift \u03b1"},
        {"Symbol", "triangle @ 120.5 / -35.25"},
        {"Polyline", "1: -60.125 / -30 ... 3: 10 / -5"},
        {"Polygon", "1: 30 / 10 ... 4: 30 / 10"},
        {"CDT File", "boxes"},
        {"Shapefile - points", "points"},
        {"Symbol Set", "Casts - triangle"},
        {"auto-Unit Arrow", "10 cm/s"},
        {"auto-", ""},
        {"", ""},
        {"", ""},
    };
    // Runs over the blank rows as well, which must stay empty in both columns.
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(d, row, 0), QString::fromUtf8(expected[row].type));
        EXPECT_EQ(text(d, row, 1), QString::fromUtf8(expected[row].value));
    }
    EXPECT_EQ(d.countLabel()->text(), QStringLiteral("0 of 10 graphics objects selected"));
}

TEST_F(GObjectManagerTest, EmptyWindowOffersOnlySelectionAndClosing)
{
    RWindow *data = view->window(2);
    // Emptied before the dialog is built, so the dialog meets a window without objects from the
    // start.
    data->deleteGraphicsObjects(-1);
    DlgGObjectManager d(nullptr, view.get(), 2);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Window 2 Graphics Objects"));
    EXPECT_EQ(d.model()->rowCount(), DlgGObjectManager::MinimumTableRows);
    EXPECT_TRUE(d.countLabel()->text().isEmpty());
    // There are blank rows but no objects behind them, so selecting everything must not enable any
    // list button.
    d.selectAll();
    EXPECT_TRUE(enabledButtons(d).isEmpty());
    for (const char *name : {"selectAllButton", "pbSelectAllNonAuto", "invertButton", "okButton",
                             "cancelButton"})
        EXPECT_TRUE(d.button(QString::fromLatin1(name))->isEnabled()) << name;
}

// Edit, the moves and Copy appear only with a single row selected, while Delete and Export also
// work on several. An automatic legend in first place blocks Delete for the whole selection.
TEST_F(GObjectManagerTest, ButtonsFollowTheSelection)
{
    DlgGObjectManager d(nullptr, view.get(), 0);
    struct Case
    {
        const char *what;
        QList<int> rows;
        QStringList enabled;
    };
    const QStringList moves = {"topButton", "upButton", "downButton", "bottomButton"};
    const Case cases[] = {
        {"automatic legend: Edit only", {0}, {"editButton"}},
        {"automatic unit arrow: Edit only", {8}, {"editButton"}},
        {"automatic unit dot: Export and Copy", {9}, {"exportButton", "copyButton"}},
        {"a path in the middle: everything",
         {3},
         {"editButton", "topButton", "upButton", "downButton", "bottomButton", "deleteButton",
          "exportButton", "copyButton"}},
        {"a symbol set: no Copy",
         {7},
         {"editButton", "topButton", "upButton", "downButton", "bottomButton", "deleteButton",
          "exportButton"}},
        {"two objects: Delete and Export", {2, 4}, {"deleteButton", "exportButton"}},
        {"legend first among several: no Delete", {0, 2}, {"exportButton"}},
        {"nothing", {}, {}},
    };
    // One dialog serves all cases, so each also checks that the buttons recover from the selection
    // before it. The last case must switch off everything again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        select(d, c.rows);
        EXPECT_EQ(d.selectedCount(), c.rows.size());
        EXPECT_EQ(enabledButtons(d), c.enabled);
    }
    // The label has a separate wording for a full selection. It counts objects, not table rows,
    // hence 10 and not 12.
    select(d, {1, 4});
    EXPECT_EQ(d.countLabel()->text(), QStringLiteral("2 of 10 graphics objects selected"));
    d.selectAll();
    EXPECT_EQ(d.countLabel()->text(), QStringLiteral("All 10 graphics objects selected"));
}

TEST_F(GObjectManagerTest, KeysSelectAllOrAllButTheAutomaticObjects)
{
    DlgGObjectManager d(nullptr, view.get(), 0);
    // Rows 0, 8 and 9 are automatic, which leaves 10 - 3 = 7 selected. The current row is the
    // first selected one, here 1.
    QTest::keyClick(d.table(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.selectedCount(), 7);
    EXPECT_EQ(d.currentRow(), 1);
    QTest::keyClick(d.table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d.selectedCount(), 10);
    d.invertSelection();
    EXPECT_EQ(d.selectedCount(), 0);
    d.selectAllNonAuto();
    // Inverting the 7 ordinary objects leaves the 3 automatic ones, and the current row goes back
    // to 0 with the legend.
    d.invertSelection();
    EXPECT_EQ(d.selectedCount(), 3);
    EXPECT_EQ(d.currentRow(), 0);
}

TEST_F(GObjectManagerTest, MovesAndCopiesChangeTheListAtOnce)
{
    RWindow *map = view->window(0);
    // A copy of the list as it was, against which the moves are checked by pointer. Later changes
    // to the window's list do not reach it.
    const QList<RGObject *> start = map->gobjects;
    DlgGObjectManager d(nullptr, view.get(), 0);

    d.selectRow(3);
    d.processUp();
    EXPECT_EQ(map->gobjects[2], start[3]);
    EXPECT_EQ(d.currentRow(), 2);
    // Needs no new selection: the selection followed the object to row 2, so Down acts on the same
    // polyline and brings back the first order.
    d.processDown();
    EXPECT_EQ(map->gobjects, start);
    d.processTop();
    EXPECT_EQ(map->gobjects[0], start[3]);
    EXPECT_EQ(text(d, 0, 0), QStringLiteral("Polyline"));
    d.processBottom();
    EXPECT_EQ(map->gobjects.last(), start[3]);
    EXPECT_EQ(d.currentRow(), 9);
    // Up, Down, Top and Bottom make 4. The count adds up operations and does not compare lists, so
    // Up and Down count although they cancel out.
    EXPECT_EQ(d.changeCount(), 4);

    // Copy of the symbol set and of the boxes: nothing to paste, no change.
    d.selectRow(indexOfType(map, RGObject::SymbolSet));
    d.processCopy();
    EXPECT_EQ(map->gobjects.size(), 10);
    EXPECT_EQ(d.changeCount(), 4);

    // With more objects than the table's rows a copy adds a row, so the last
    // object stays listed.
    for (int i = 0; i < 3; ++i) {
        // Each round copies the polyline in the last place. The copy does not go behind it, as the
        // last row and the current row 0 show afterwards.
        d.selectRow(map->gobjects.size() - 1);
        d.processCopy();
    }
    EXPECT_EQ(map->gobjects.size(), 13);
    // 10 objects and 3 copies make 13, one more than the minimum of 12 rows, so the table has to
    // grow.
    EXPECT_EQ(d.model()->rowCount(), 13);
    EXPECT_EQ(text(d, 12, 0), QStringLiteral("Polyline"));
    EXPECT_EQ(d.currentRow(), 0);
    // The 4 moves and 3 copies give 7. The two refused copies added nothing.
    EXPECT_EQ(d.changeCount(), 7);
    d.reject();
}

TEST_F(GObjectManagerTest, DeleteLeavesTheAutomaticObjects)
{
    RWindow *map = view->window(0);
    DlgGObjectManager d(nullptr, view.get(), 0);
    d.selectRow(1);
    d.invertSelection(); // everything but the annotation, boxes included
    // The inverted selection starts with the legend, and that alone keeps Delete disabled.
    ASSERT_EQ(d.currentRow(), 0);
    EXPECT_FALSE(d.button(QStringLiteral("deleteButton"))->isEnabled());
    // Without the legend in front Delete is possible. Rows 8 and 9 are automatic and stay although
    // selected, so six objects go, rows 2 to 7.
    select(d, {2, 3, 4, 5, 6, 7, 8, 9});
    d.processDelete();
    ASSERT_EQ(map->gobjects.size(), 4);
    EXPECT_EQ(map->gobjects[0]->type, int(RGObject::Legend));
    EXPECT_EQ(map->gobjects[1]->type, int(RGObject::Annotation));
    EXPECT_EQ(map->gobjects[2]->type, int(RGObject::UnitArrow));
    EXPECT_EQ(map->gobjects[3]->type, int(RGObject::UnitDot));
    // Delete counts every object removed, not one for the call: 6 here.
    EXPECT_EQ(d.changeCount(), 6);
    EXPECT_EQ(d.model()->rowCount(), 12);
    // Row 4 lies just past the four remaining objects and must have been blanked, not left with
    // its old text.
    EXPECT_EQ(text(d, 4, 0), QString());
    EXPECT_EQ(d.selectedCount(), 0);
    // The deleted set has left the legend.
    EXPECT_TRUE(static_cast<RLegend *>(map->gobjects[0])->entries.isEmpty());
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The legend was still listed while the dialog was open, though without entries. Once the
    // dialog is accepted, the empty legend is gone from the window.
    EXPECT_EQ(indexOfType(map, RGObject::Legend), -1);
}

TEST_F(GObjectManagerTest, OkWithoutChangeIsRejected)
{
    const QString before = viewDocument();
    // The first pass accepts straight away; the second tries operations that come to nothing. Both
    // must end alike.
    for (bool withAttempts : {false, true}) {
        SCOPED_TRACE(withAttempts);
        DlgGObjectManager d(nullptr, view.get(), 0);
        if (withAttempts) {
            // Selections, a refused Edit and a Copy that gives nothing.
            d.selectAll();
            d.selectRow(7);
            d.processEdit();
            d.processCopy();
            d.selectRow(0);
            // The legend is already in first place, so Up has nowhere to move it and must not
            // count.
            d.processUp();
        }
        d.accept();
        // accept() ends as Rejected when the change count is zero, so the caller can tell an idle
        // OK from one that changed the view.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.changeCount(), 0);
    }
    // Only the second pass asks the host for an edit. The call is made and refused, which shows
    // that the zero change count does not come from Edit being skipped.
    EXPECT_EQ(host.editCalls, 1);
    EXPECT_EQ(viewDocument(), before);
}

TEST_F(GObjectManagerTest, EditCountsOnlyWhenTheDialogAccepts)
{
    RWindow *map = view->window(0);
    DlgGObjectManager d(nullptr, view.get(), 0);
    d.selectRow(1);
    // Plays a property dialog that was cancelled. The reference it receives is the window number
    // and the index in that window's list.
    host.edit = [](RView *, Dialog dialog, const RGObjectId &ref) {
        EXPECT_EQ(dialog, RViewHost::AnnotationDialog);
        EXPECT_EQ(ref.window, 0);
        EXPECT_EQ(ref.object, 1);
        return false;
    };
    d.processEdit();
    EXPECT_EQ(d.changeCount(), 0);
    host.edit = [map](RView *, Dialog, const RGObjectId &ref) {
        static_cast<RAnnotation *>(map->gobjects[ref.object])->text = QStringLiteral("Renamed");
        return true;
    };
    d.processEdit();
    EXPECT_EQ(d.changeCount(), 1);
    // The table text must be read again after an accepted edit, with the edited row still current.
    EXPECT_EQ(text(d, 1, 1), QStringLiteral("Renamed"));
    EXPECT_EQ(d.currentRow(), 1);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<RAnnotation *>(map->gobjects[1])->text, QStringLiteral("Renamed"));
}

// Every operation, then Cancel: the objects' file text of each window and
// the whole view document are as at opening.
TEST_F(GObjectManagerTest, CancelAfterEveryOperationRestoresTheView)
{
    RWindow *map = view->window(0);
    RWindow *data = view->window(1);
    // All three texts are taken before the dialog opens, so they are independent of whatever it
    // stores for Cancel.
    const QString mapGob = gobText(map), dataGob = gobText(data), document = viewDocument();
    ASSERT_TRUE(mapGob.contains(QStringLiteral("Drift")));
    const double legendFont = map->legend->fontSize;

    DlgGObjectManager d(nullptr, view.get(), 0);
    // Edit of the automatic legend changes the box settings.
    d.selectRow(0);
    host.edit = [map](RView *, Dialog dialog, const RGObjectId &ref) {
        // Refuses if another dialog is asked for, so the style changes only through the legend's
        // own dialog.
        if (dialog != RViewHost::LegendDialog)
            return false;
        static_cast<RLegend *>(map->gobjects[ref.object])->setStyle(22.0, 3, 4, 5, 2);
        return true;
    };
    d.processEdit();
    // Edit of the polygon moves it to data window 1, as the owner choice
    // of a property dialog does.
    d.selectRow(4);
    host.edit = [map, data](RView *, Dialog, const RGObjectId &ref) {
        // Taken out of one list before it enters the other, so the object is never in both. The
        // map's list thus shrinks during the manager's own Edit call.
        RGObject *o = map->gobjects.takeAt(ref.object);
        o->moveToWindow(data);
        data->gobjects.prepend(o);
        return true;
    };
    // The hook above is only stored so far and runs inside processEdit(), so this is still the
    // count before the move.
    const int dataObjects = data->gobjects.size();
    d.processEdit();
    ASSERT_EQ(map->gobjects.size(), 9);
    ASSERT_EQ(data->gobjects.size(), dataObjects + 1);
    // Edit of the symbol set in place.
    const int set = indexOfType(map, RGObject::SymbolSet);
    d.selectRow(set);
    host.edit = [map](RView *, Dialog, const RGObjectId &ref) {
        auto *s = static_cast<RSymbolSet *>(map->gobjects[ref.object]);
        // This changes the object's contents and not its place, so putting back the list order
        // alone would not be enough for Cancel.
        s->x[1] = 0.000123;
        s->text = QStringLiteral("Changed");
        return true;
    };
    d.processEdit();
    d.selectRow(2);
    d.processTop();
    d.processCopy();
    d.selectRow(3);
    d.processDown();
    d.processBottom();
    d.selectRow(5);
    d.processUp();
    select(d, {1, 2, 5});
    d.processDelete();
    // Three edits, Top, Copy, Down, Bottom and Up make 8 at one each. A count above 8 therefore
    // needs Delete to have counted as well.
    EXPECT_GT(d.changeCount(), 8);
    // Makes sure that the map's text really differs before Cancel; otherwise the comparisons below
    // would prove nothing.
    ASSERT_NE(gobText(map), mapGob);

    d.reject();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(gobText(map), mapGob);
    EXPECT_EQ(gobText(data), dataGob);
    EXPECT_EQ(map->legend->fontSize, legendFont);
    EXPECT_EQ(viewDocument(), document);
    // The automatic legend is back and lists the restored set.
    const int legend = indexOfType(map, RGObject::Legend);
    ASSERT_GE(legend, 0);
    auto *restoredSet = static_cast<RSymbolSet *>(map->gobjects[indexOfType(map, RGObject::SymbolSet)]);
    EXPECT_EQ(static_cast<RLegend *>(map->gobjects[legend])->entries,
              QList<RSymbolSet *>{restoredSet});
    EXPECT_EQ(restoredSet->text, QStringLiteral("Casts"));
}

TEST_F(GObjectManagerTest, CancelKeepsAnObjectThatGaveNoCopy)
{
    RWindow *data = view->window(1);
    const int mine = indexOfType(data, RGObject::Polyline);
    // An index of at least 1 means the polyline is not in front already, so Top has something to
    // do.
    ASSERT_GE(mine, 1);
    auto *keep = new NoCopyObject(data);
    // Takes the polyline's index and pushes the polyline one place down. When this object goes to
    // the bottom, the polyline slides back to that index.
    data->gobjects.insert(mine, keep);
    const int n = data->gobjects.size();
    const QString gob = gobText(data);

    DlgGObjectManager d(nullptr, view.get(), 1);
    d.selectRow(mine);
    d.processBottom();
    d.selectRow(mine); // the polyline now
    d.processTop();
    d.processCopy();
    // The polyline can copy itself, so there is one object more for Cancel to take away again.
    ASSERT_EQ(data->gobjects.size(), n + 1);
    d.reject();
    ASSERT_EQ(data->gobjects.size(), n);
    // Compares pointers: the very same object must be back at its old index, since no copy could
    // have replaced it.
    EXPECT_EQ(data->gobjects[mine], keep);
    EXPECT_EQ(gobText(data), gob);
}

TEST_F(GObjectManagerTest, ExportProposesViewAndWindowName)
{
    RWindow *map = view->window(0);
    // The target's folder must exist before the file is written. It differs from the view's own
    // folder, so the test also covers a file chosen elsewhere.
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    view->setViewFilePath(dir.filePath(QStringLiteral("Survey.xview")));
    const QString target = dir.filePath(QStringLiteral("out/chosen.gob"));
    DlgGObjectManager d(nullptr, view.get(), 0);
    select(d, {1, 3});
    QString proposed;
    modaltest::ModalDriver driver;
    // Both expectations are queued before processExport(), because a modal dialog holds up that
    // call until it is answered.
    driver.expect<QFileDialog>([&](QFileDialog *f) {
        // The name field is found by the object name Qt gives it in its own file dialog. If it is
        // not found, the marker text makes the name check fail without a crash. It is read before
        // selectFile() replaces the proposal.
        auto *nameEdit = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        proposed = nameEdit ? nameEdit->text() : QStringLiteral("<no edit>");
        f->selectFile(target);
        // QFileDialog::accept() is protected but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(f)->accept();
    });
    driver.expect<QMessageBox>([](QMessageBox *box) { box->accept(); });
    d.processExport();
    // Nothing pending means that both dialogs appeared, and nothing unexpected means that no
    // further one did.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // The dialog shows the name without the suffix of its filter.
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("Survey_Map"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Drift")));
    // Export only reads: the list keeps its 10 objects and the change count stays at zero.
    EXPECT_EQ(map->gobjects.size(), 10);
    EXPECT_EQ(d.changeCount(), 0);
}

} // namespace

} // namespace dlggobjectmanager_test
