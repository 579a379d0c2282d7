/*
 * Connects sections with their loader and their properties dialog: one method finds the section
 * through the view's map window, the other takes it from the caller and sets the flag itself in a
 * quiet run.
 */
#include "rmainwindow.h"

#include "dlgsectionprop.h"

#include "rmapwindow.h"
#include "rsectionloader.h"
#include "rview.h"

int RMainWindow::loadSection(RView *view, const QString &path, bool interactive)
{
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (!map)
        return 0;
    return RSectionLoader::defineSection(this, &map->section(), path, interactive);
}

bool RMainWindow::editSectionProperties(RSection *section, bool *flag)
{
    if (!section)
        return false;
    // A command file confirms the section it drew unchanged.
    if (m_quiet) {
        if (flag)
            *flag = true;
        return false;
    }
    DlgSectionProp dialog(this, section, flag);
    return dialog.exec() == QDialog::Accepted;
}
