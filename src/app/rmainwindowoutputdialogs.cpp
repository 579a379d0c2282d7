// The dialogs of graphics output: the resolution of an image and the page
// options of an EPS file.

#include "rmainwindow.h"

#include "dlgpssettings.h"
#include "dlgresolution.h"

bool RMainWindow::editPostScriptSettings(bool *portrait, bool *fit, bool *stamp)
{
    // Nobody chooses in a quiet run: its EPS files are drawn upright, since
    // a turned landscape page would stand on its side in the box that
    // documents place it by.
    if (m_quiet) {
        if (portrait)
            *portrait = true;
        return true;
    }
    DlgPSSettings dialog(this, portrait, fit, stamp);
    return dialog.exec() == QDialog::Accepted;
}

bool RMainWindow::editImageResolution(int screenDpi, int *dpi, bool *transparent)
{
    if (m_quiet)
        return true;
    DlgResolution dialog(this, screenDpi, dpi, transparent);
    return dialog.exec() == QDialog::Accepted;
}
