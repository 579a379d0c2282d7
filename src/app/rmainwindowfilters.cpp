// The station filter of a view, as the views ask for it.

#include "rmainwindow.h"

#include "dlgstationfilter.h"
#include "rview.h"

QDialog *RMainWindow::createStationFilterDialog(RView *view, int page)
{
    if (!view || isQuiet())
        return nullptr;
    return new DlgStationFilter(this, view, true, page);
}
