// The data window properties dialog, opened by the view for a window.

#include "rmainwindow.h"

#include "dlgwinproperties.h"
#include "rview.h"

#include <QDir>

// Gathers the palette files, grids, folders and current settings that the properties dialog works
// from, and runs the dialog modally on one data window of the view. It returns true only when the
// user accepts.
bool RMainWindow::editDataWindowProperties(RView *view, int index, int *page)
{
    // With three data windows, indexes 0 to 2 pass and 3 is refused.
    if (!view || index < 0 || index >= view->dataWindowCount())
        return false;
    DlgWinProperties::Setup setup;
    setup.paletteFolder = m_userDir + QStringLiteral("palettes/");
    // entryList gives bare file names, so the folder travels beside them in the setup.
    setup.paletteFiles = QDir(setup.paletteFolder)
                             .entryList({QStringLiteral("*.pal")}, QDir::Files,
                                        QDir::Name | QDir::IgnoreCase);
    setup.bathymetryGrids = bathymetryGridFiles(false);
    setup.userFolder = m_userDir;
    setup.hasDiva = m_divaManager != nullptr;
    setup.synchronizeAxisRanges = synchronizeAxisRanges();
    setup.statusLabel = m_labels.size() >= 2 ? m_labels[1] : nullptr;
    DlgWinProperties dialog(this, view, index, page, setup);
    return dialog.exec() == QDialog::Accepted;
}
