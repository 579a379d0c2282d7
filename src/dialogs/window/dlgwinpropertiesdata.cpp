// The Data page: scope, axis variables and the axis dialogs.

#include "dlgwinproperties.h"

#include "dlgaxisproperties.h"
#include "rcollection.h"
#include "rcolorscalewidget.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "rvarspec.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// A row of a list, -1 when it is past the list's end.
int rowWithin(int row, int count) { return row >= 0 && row < count ? row : -1; }

} // namespace

// Reads workWindow's scope at the moment of the call, not the combo box, so a spec built for a new
// scope gets the right kind only after setWindowMode has run.
int DlgWinProperties::kindOfScope() const
{
    return workWindow->windowScope == RDataWindow::SURFACE ? RVarSpec::IsoSurfaceKind
                                                           : RVarSpec::VariableKind;
}

// Moves the dialog to another scope in a fixed order: refill the lists, choose the rows, switch
// the window, apply the rows. The first call leaves out setWindowMode and enableItems.
void DlgWinProperties::scopeChanged(int scope)
{
    if (scope < RDataWindow::STATION || scope > RDataWindow::SURFACE)
        return;
    // Refilling the lists and setting rows would otherwise run the axis handlers on half-built
    // lists. No return lies between here and the reconnection at the end.
    connectVariableCombos(false);
    const int old = workWindow->windowScope;
    const bool first = scopeChangeCount == 0;
    // True when exactly one of the two scopes is SURFACE. Other changes keep the same kind of
    // variables, so the lists can stay.
    const bool surfaceChange = (old == RDataWindow::SURFACE) != (scope == RDataWindow::SURFACE);
    if (first || surfaceChange)
        fillAxisVariableLists(scope);

    int rows[3];
    bool reversed[3];
    chooseAxisRows(scope, first, surfaceChange, rows, reversed);
    // Entering STATION with a gridded field switches to the point display selected in cbOrigSymb.
    // If that is Arrows, its dialog opens here.
    if (!first && scope == RDataWindow::STATION
        && RDataWindow::isGriddedMode(workWindow->plotMode)) {
        applyOriginalType();
    }
    if (scope == RDataWindow::STATION) {
        // Row 0 of the Z list is "(none)", so STATION has no Z variable.
        rows[2] = 0;
        reversed[2] = false;
    }

    if (!first)
        workWindow->setWindowMode(static_cast<RDataWindow::WindowScope>(scope));
    // Must follow setWindowMode, since the specs built here take their kind from the window's new
    // scope.
    applyAxisRows(rows, reversed);
    if (!first)
        enableItems();
    // Raised only now, so that newZVar still sees 0 during the first call.
    ++scopeChangeCount;
    connectVariableCombos(true);
}

// The variables of the scope's kind in the axis lists: the isosurface
// variables for SURFACE, the collection's variables for the others.
void DlgWinProperties::fillAxisVariableLists(int scope)
{
    cbXVar->clear();
    cbYVar->clear();
    cbZVar->clear();
    QStringList labels;
    QList<int> ids;
    if (scope == RDataWindow::SURFACE) {
        if (isoSurfaces) {
            labels = isoSurfaces->labels(false);
            ids = isoSurfaces->ids(true, true);
        }
    } else if (collection) {
        labels = collection->variableLabels(true, true, false, true);
        ids = collection->variableIds(true, true);
    }
    // Cut to the shorter list, so that each row has both a label and an id. Without a source for
    // the scope n is 0 and Z has just "(none)".
    const int n = std::min(labels.size(), ids.size());
    xyVarIds = ids.mid(0, n);
    zVarIds = xyVarIds;
    // The extra entry shifts the Z rows by one: the variable in X row 3 is in Z row 4.
    zVarIds.prepend(RVarSpec::NoId);
    cbXVar->addItems(labels.mid(0, n));
    cbYVar->addItems(labels.mid(0, n));
    cbZVar->addItem(tr("(none)"));
    cbZVar->addItems(labels.mid(0, n));
}

// The list rows and reversals the axes take in the new scope: the window's
// own on the first call and on a return to the edited window's scope,
// defaults where the kind of variables changes, else those shown.
void DlgWinProperties::chooseAxisRows(int scope, bool first, bool surfaceChange, int rows[3],
                                      bool reversed[3]) const
{
    const RDataWindow *edited = windows->at(windowIndex);
    const auto fromWindow = [&](const RDataWindow *w) {
        // A variable missing from the list gives -1, which leaves that combo box without a
        // selection.
        rows[0] = xyVarIds.indexOf(w->axisVarId(0));
        rows[1] = xyVarIds.indexOf(w->axisVarId(1));
        rows[2] = zVarIds.indexOf(w->axisVarId(2));
        for (int axis = 0; axis < 3; ++axis)
            reversed[axis] = w->isAxisReversed(axis);
    };
    if (first) {
        fromWindow(workWindow.get());
    } else if (scope == edited->windowScope) {
        fromWindow(edited);
    } else if (scope == RDataWindow::SURFACE) {
        rows[0] = rowWithin(0, xyVarIds.size());
        rows[1] = rowWithin(1, xyVarIds.size());
        const int isoCount = isoSurfaces ? isoSurfaces->count() : 0;
        const int builtIn = isoSurfaces ? isoSurfaces->builtInCount() : 0;
        // With 5 isosurfaces, 3 of them built in, this is min(5, 4) = 4, the fourth id after
        // "(none)". With no isosurfaces it is row 0.
        rows[2] = rowWithin(std::min(isoCount, builtIn + 1), zVarIds.size());
        reversed[0] = reversed[1] = reversed[2] = false;
    } else if (surfaceChange) {
        // The usual profile layout, as far as the list reaches.
        rows[0] = rowWithin(1, xyVarIds.size());
        rows[1] = rowWithin(0, xyVarIds.size());
        // Z row 3 is the third variable because of the "(none)" row. With two variables the Z list
        // has 3 rows and the result is -1.
        rows[2] = rowWithin(3, zVarIds.size());
        reversed[0] = false;
        reversed[1] = true;
        reversed[2] = false;
    } else {
        rows[0] = cbXVar->currentIndex();
        rows[1] = cbYVar->currentIndex();
        rows[2] = cbZVar->currentIndex();
        reversed[0] = reverseXRange->isChecked();
        reversed[1] = reverseYRange->isChecked();
        reversed[2] = reverseZRange->isChecked();
    }
}

// Puts the rows into the combo boxes and the window by hand, as the combo boxes are disconnected
// while scopeChanged runs. A row of -1 clears the selection and leaves the window's variable
// alone.
void DlgWinProperties::applyAxisRows(const int rows[3], const bool reversed[3])
{
    const int kind = kindOfScope();
    QComboBox *xy[2] = {cbXVar, cbYVar};
    QCheckBox *reverse[3] = {reverseXRange, reverseYRange, reverseZRange};
    for (int axis = 0; axis < 2; ++axis) {
        xy[axis]->setCurrentIndex(rows[axis]);
        if (rows[axis] < 0)
            continue;
        const RVarSpec axisVar(xyVarIds[rows[axis]], kind);
        if (axisVar != workWindow->axisVarSpec(axis)) {
            workWindow->setAxisVar(axis, axisVar, false);
            workWindow->resolveFullRanges();
            reverse[axis]->setChecked(false);
        }
    }
    cbZVar->setCurrentIndex(rows[2]);
    if (rows[2] >= 0)
        newZVar(rows[2]);
    // Comes last, because a change of variable above unchecks the reversal boxes.
    for (int axis = 0; axis < 3; ++axis)
        reverse[axis]->setChecked(reversed[axis]);
}

void DlgWinProperties::newXVar(int iRow)
{
    newXYVar(0, iRow, reverseXRange);
}

void DlgWinProperties::newYVar(int iRow)
{
    newXYVar(1, iRow, reverseYRange);
}

// Selecting the variable already on the axis changes nothing. A new one gets its ranges resolved
// and starts unreversed.
void DlgWinProperties::newXYVar(int axis, int iRow, QCheckBox *reverse)
{
    if (iRow < 0 || iRow >= xyVarIds.size())
        return;
    const RVarSpec axisVar(xyVarIds[iRow], kindOfScope());
    if (axisVar == workWindow->axisVarSpec(axis))
        return;
    workWindow->setAxisVar(axis, axisVar, false);
    workWindow->resolveFullRanges();
    reverse->setChecked(false);
}

void DlgWinProperties::newZVar(int iRow)
{
    if (iRow < 0 || iRow >= zVarIds.size())
        return;
    const RVarSpec axisVar = zVarIds[iRow] == RVarSpec::NoId ? RVarSpec::none()
                                                            : RVarSpec(zVarIds[iRow], kindOfScope());
    // For the same variable the colour mapping and the contour levels are kept. During the first
    // scopeChanged the counter is 0 and enableItems is skipped.
    if (axisVar == workWindow->axisVarSpec(2)) {
        if (scopeChangeCount > 0)
            enableItems();
        return;
    }
    workWindow->setAxisVar(2, axisVar, false);
    workWindow->resolveFullRanges();
    reverseZRange->setChecked(false);
    // A new variable starts with a linear colour mapping and no levels.
    doLinMapping();
    // Tested before the clear; afterwards the list would be empty and the loss of the levels would
    // go unrecorded.
    if (!workWindow->contourLevels.isEmpty())
        m_levelsEdited = true;
    workWindow->contourLevels.clear();
    updateAlready();
    enableItems();
}

void DlgWinProperties::processXSettings()
{
    DlgAxisProperties dialog(this, collection, workWindow.get(), 0);
    if (dialog.exec() == QDialog::Accepted) {
        ++changeCount;
        axisDialogAccepted = true;
    }
}

void DlgWinProperties::processYSettings()
{
    DlgAxisProperties dialog(this, collection, workWindow.get(), 1);
    if (dialog.exec() == QDialog::Accepted) {
        ++changeCount;
        axisDialogAccepted = true;
    }
}

// An accepted dialog raises changeCount as for X and Y, but axisDialogAccepted stays as it was.
void DlgWinProperties::processZSettings()
{
    DlgAxisProperties dialog(this, collection, workWindow.get(), 2);
    if (dialog.exec() == QDialog::Accepted)
        ++changeCount;
}
