// The station map properties, axis ranges and isopycnal settings: the
// dialogs that the view and the window commands open.

#include "rmainwindow.h"

#include "dlgaxisranges.h"
#include "dlgmapproperties.h"
#include "dlgsetisopycnals.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rview.h"

bool RMainWindow::editMapProperties(RView *view, int *page)
{
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (!map || !map->geographicMap())
        return false;
    DlgMapProperties dialog(this, map, view->stationFilter(), page);
    return dialog.exec() == QDialog::Accepted;
}

bool RMainWindow::runRangeDialogs(int id)
{
    if (id != 337 && id != 406)
        return false;
    RView *view = currentView();
    if (!view || !m_canvas)
        return true;
    const int windowId = m_canvas->currentWindow();
    if (id == 337) {
        DlgAxisRanges dialog(this, view, windowId, synchronizeAxisRanges());
        if (dialog.exec() != QDialog::Accepted)
            return true;
        view->recordChange(QStringLiteral("Edit Axis Ranges Window %1").arg(windowId));
        redrawCanvas(true, 1);
        return true;
    }
    RDataWindow *window = view->dataWindow(windowId);
    if (!window)
        return true;
    DlgSetIsopycnals dialog(this, window, gammaNDir());
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // An accepted edit is a step of the view like every other window edit,
    // so that it can be undone and is saved with the view.
    view->recordChange(QStringLiteral("Edit Isopycnals Window %1").arg(windowId));
    redrawCanvas(true, 1);
    return true;
}
