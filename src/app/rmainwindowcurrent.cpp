// What the views ask of the main window about the current station and the
// pointer: re-selecting the station after its record was read again
// elsewhere, the test behind the canvas's live markers, the focus and key
// context the canvas hands over, the window description of status field 3
// and the actions that follow a window's properties.

#include "rmainwindow.h"

#include "rcanvas.h"
#include "rdatawindow.h"
#include "rdockwidget.h"
#include "rview.h"

#include <QApplication>

void RMainWindow::refreshCurrentStation()
{
    RView *view = currentView();
    // A selection that is being made refreshes the docks and the marker
    // itself; re-selecting from inside it would only start over again.
    if (!view || view->isChangingSelection() || view->currentStation() < 0)
        return;
    view->setCurrentSelection(view->currentStation(), view->currentSample(), true);
}

bool RMainWindow::hasCurrentStationAndSample(const RView *view) const
{
    if (!view)
        view = currentView();
    return view && view->currentStation() >= 0 && view->currentSample() >= 0;
}

void RMainWindow::rebuildSampleDock(RView *view)
{
    if (view != currentView() || !m_sampleDock)
        return;
    m_sampleDock->rebuildTable();
    // The station was read before the new variable existed: read it again
    // so that the new row shows the current sample's value.
    refreshCurrentStation();
}

void RMainWindow::takeFocus()
{
    // A dialog that has closed leaves no window active unless the window
    // system gives it back; without it the window's shortcuts (F8 to F12,
    // Ctrl+W) stay dead until the user clicks into the window.
    if (isVisible() && !QApplication::activeModalWidget() && QApplication::activeWindow() != this)
        activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void RMainWindow::setKeyContext(int context)
{
    setContextKind(context);
}

void RMainWindow::showWindowDescription(RView *view, int id)
{
    const RDataWindow *window = view && id >= 1 ? view->dataWindow(id) : nullptr;
    setStatusBarLabel(3, window ? window->sampleFilterStateText() : QString(), QString());
}

void RMainWindow::windowPropertiesChanged(int id)
{
    updateZVariableAction(id);
}
