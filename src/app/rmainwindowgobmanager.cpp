// The main window's side of the graphics-object manager and of the
// symbol-set selection.

#include "rmainwindow.h"

#include "dlggobjectmanager.h"
#include "dlgsymbolsetselect.h"
#include "rcanvas.h"
#include "rgobjectid.h"
#include "rview.h"

namespace {

constexpr int ManageGraphicsObjectsId = 270;

} // namespace

bool RMainWindow::runGObjectManagerEffect(int id)
{
    if (id != ManageGraphicsObjectsId)
        return false;
    RView *view = currentView();
    // A command file's quiet run shows no dialog.
    if (!view || !m_canvas || m_quiet)
        return true;
    // The window of the object selected on the canvas, else the current one.
    const RGObjectId selected = m_canvas->firstObjectUnderMouse();
    const int windowId = selected.isNone() ? m_canvas->currentWindow() : selected.window;
    DlgGObjectManager dialog(this, view, windowId);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    view->recordChange(QStringLiteral("Manage Graphics Objects"));
    redrawCanvas(true, 1);
    updateGraphicsObjectActions();
    return true;
}

bool RMainWindow::selectSymbolSets(RView *view, int windowId, QList<RSymbolSet *> *sets)
{
    if (!view || !sets || m_quiet)
        return false;
    DlgSymbolSetSelect dialog(this, view, windowId);
    *sets = dialog.execForSymbolSets();
    return !sets->isEmpty();
}
