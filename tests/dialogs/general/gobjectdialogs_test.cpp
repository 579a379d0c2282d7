// The property dialogs of graphics objects on a view that holds every kind
// of object: OK without a change is rejected and leaves the view exactly as
// it was, Cancel never writes, and a new object is accepted untouched.

#include "gobjectfixture.h"

#include "dlggoannotation.h"
#include "dlggocdtfile.h"
#include "dlggolegend.h"
#include "dlggopath.h"
#include "dlggosymbol.h"
#include "dlggosymbolset.h"
#include "dlggouarrow.h"
#include "gobjectdialogframe.h"
#include "rgobject.h"
#include "rview.h"
#include "rwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>

#include <memory>

namespace gobjecttest {
namespace {

using GObjectDialogFrame::canEdit;

// The dialog the view opens for an object of the type, as an edit or as a
// new object; none for the unit dot.
std::unique_ptr<QDialog> dialogFor(RView *view, const RGObjectId &ref, int type, bool isNew)
{
    // Several types share a dialog: 6 opens the one for symbol sets, and 10, 13 and 14 open the
    // path dialog. The legend and unit arrow dialogs take no isNew, so the flag has no effect for
    // them.
    switch (type) {
    case RGObject::Annotation: return std::make_unique<DlgGOAnnotation>(nullptr, view, ref, isNew);
    case RGObject::Symbol:
        return std::make_unique<DlgGOSymbol>(nullptr, view, ref, isNew, false, false);
    case 6:
    case RGObject::SymbolSet: return std::make_unique<DlgGOSymbolSet>(nullptr, view, ref, isNew);
    case 10:
    case RGObject::Polyline:
    case RGObject::Polygon:
    case 13:
    case 14: return std::make_unique<DlgGOPath>(nullptr, view, ref, isNew, DlgGOPath::PathNodes);
    case RGObject::GraphicsFile: return std::make_unique<DlgGOCdtfile>(nullptr, view, ref, isNew);
    case RGObject::Legend: return std::make_unique<DlgGOLegend>(nullptr, view, ref);
    case RGObject::UnitArrow: return std::make_unique<DlgGOUArrow>(nullptr, view, ref);
    default: return nullptr;
    }
}

// Finds the button by its exact text, at any depth in the dialog. A missing button is recorded as
// a failure of its own, because the false returned here would otherwise satisfy a test that
// expects OK to be disabled.
bool okEnabled(QDialog *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("OK"))
            return b->isEnabled();
    ADD_FAILURE() << "no OK button";
    return false;
}

// Must group the types as dialogFor does, since canEdit is asked about the same dialog that is
// opened. The path types fall through to the default, and so would a type without a dialog;
// callers sort that one out first.
RViewHost::GObjectDialog dialogKind(int type)
{
    switch (type) {
    case RGObject::Annotation: return RViewHost::AnnotationDialog;
    case RGObject::Symbol: return RViewHost::SymbolDialog;
    case 6:
    case RGObject::SymbolSet: return RViewHost::SymbolSetDialog;
    case RGObject::GraphicsFile: return RViewHost::GraphicsFileDialog;
    case RGObject::Legend: return RViewHost::LegendDialog;
    case RGObject::UnitArrow: return RViewHost::UnitArrowDialog;
    default: return RViewHost::LineDialog;
    }
}

// The result is set to -1 beforehand because a new QDialog already reports 0, which is Rejected.
// Without this, an accept() that did nothing at all would look like a rejected OK.
int closeWith(QDialog *dialog, bool ok)
{
    dialog->setResult(-1);
    if (ok)
        dialog->accept();
    else
        dialog->reject();
    return dialog->result();
}

using GObjectDialogsTest = GObjectFixture;

TEST_F(GObjectDialogsTest, AnUntouchedOkOnAnyObjectIsRejectedAndChangesNothing)
{
    const QString before = snapshot();
    QSet<int> kinds;
    // Window ids run from -1 for the page over 0 for the map to the number of data windows, hence
    // the "<=": two data windows give -1, 0, 1 and 2.
    for (int id = -1; id <= view->dataWindowCount(); ++id) {
        const int n = windowOf(id)->gobjects.size();
        for (int i = 0; i < n; ++i) {
            RGObject *o = windowOf(id)->gobjects[i];
            SCOPED_TRACE(describe(o, view.get()).toStdString());
            // A drawn object is picked by one of its parts.
            const int part = o->savedOutlines.isEmpty() ? -1 : 0;
            std::unique_ptr<QDialog> dialog =
                dialogFor(view.get(), RGObjectId(id, i, part), o->type, false);
            if (!dialog) {
                EXPECT_EQ(o->type, int(RGObject::UnitDot)) << "only the unit dot has no dialog";
                continue;
            }
            kinds.insert(o->type);
            EXPECT_TRUE(okEnabled(dialog.get())) << "the dialog found its object";
            EXPECT_TRUE(canEdit(view.get(), RGObjectId(id, i, -1), dialogKind(o->type)))
                << "a drawn object is found without its part";
            EXPECT_EQ(closeWith(dialog.get(), true), int(QDialog::Rejected));
            // Compared after each object rather than once at the end, so the trace names the
            // object whose dialog wrote something.
            EXPECT_EQ(snapshot(), before);
        }
    }
    // The loop would also pass on an empty view; this makes sure that each type with a dialog was
    // really met.
    EXPECT_EQ(kinds, (QSet<int>{1, 5, 6, 10, 11, 12, 13, 14, 15, 30, 40, 42}))
        << "the fixture reaches every dialog";
}

TEST_F(GObjectDialogsTest, CancelAfterEditsWritesNothing)
{
    const QString before = snapshot();
    struct Case
    {
        int window, type;
    };
    // One type for each dialog class, all on the map window, so the fixture has to put each of
    // them there.
    for (const Case &k : {Case{0, 1}, Case{0, 5}, Case{0, 30}, Case{0, 11}, Case{0, 15},
                          Case{0, 40}, Case{0, 42}}) {
        RGObject *o = first(k.window, k.type);
        ASSERT_NE(o, nullptr) << k.type;
        std::unique_ptr<QDialog> dialog = dialogFor(view.get(), idOf(o), k.type, false);
        // Every check box, spin box and combo box turned one step.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        // A value at its minimum jumps to the maximum and any other goes to the minimum, so the
        // value changes whenever the range holds more than one.
        for (QSpinBox *spin : dialog->findChildren<QSpinBox *>())
            spin->setValue(spin->value() == spin->minimum() ? spin->maximum() : spin->minimum());
        // The last entry wraps around to the first: with three entries, index 2 goes to (2 + 1) %
        // 3 = 0. A box with one entry has nothing else to offer and is left alone.
        for (QComboBox *combo : dialog->findChildren<QComboBox *>())
            if (combo->count() > 1)
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        EXPECT_EQ(closeWith(dialog.get(), false), int(QDialog::Rejected)) << k.type;
        EXPECT_EQ(snapshot(), before) << k.type;
    }
}

TEST_F(GObjectDialogsTest, ANewObjectIsAcceptedUntouchedAndKeepsItsValues)
{
    const QString before = snapshot();
    // Objects that already exist are opened as if new. With isNew set, OK without a change is
    // accepted, while the same step on an edit is rejected; the snapshot shows that accepting
    // still writes back the same values.
    for (int type : {1, 5, 30, 11, 12, 15}) {
        RGObject *o = first(0, type);
        ASSERT_NE(o, nullptr) << type;
        std::unique_ptr<QDialog> dialog = dialogFor(view.get(), idOf(o), type, true);
        EXPECT_EQ(closeWith(dialog.get(), true), int(QDialog::Accepted)) << type;
        EXPECT_EQ(snapshot(), before) << type;
    }
}

TEST_F(GObjectDialogsTest, AnObjectThatIsNotThereGivesADisabledDialogThatWritesNothing)
{
    const QString before = snapshot();
    // Index past the end, the wrong kind at the index, a window that does not exist.
    const RGObjectId refs[] = {RGObjectId(0, 999, -1), RGObjectId(0, 0, -1), RGObjectId(7, 0, -1)};
    // The dialogs are built even though their object is missing, so the constructors must cope
    // with any of these references.
    for (const RGObjectId &ref : refs)
        for (int type : {5, 30, 11, 15, 42}) {
            if (ref.window == 0 && ref.object == 0 && type == 1)
                continue;
            std::unique_ptr<QDialog> dialog = dialogFor(view.get(), ref, type, true);
            if (type == 42 && ref.window == 0)
                continue; // the map's unit-arrow settings exist: a valid dialog
            EXPECT_FALSE(okEnabled(dialog.get())) << type;
            EXPECT_FALSE(canEdit(view.get(), ref, dialogKind(type))) << type;
            // Even with isNew set OK must not accept here, as there is no object to take the
            // values.
            EXPECT_EQ(closeWith(dialog.get(), true), int(QDialog::Rejected)) << type;
        }
    // One comparison after all the dialogs is enough, since a write by any of them would remain
    // visible.
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace gobjecttest
