// The station filter of a view and the sample filters of exports, data
// windows and isosurface variables, as the views and the collection
// manager ask for them.

#include "rmainwindow.h"

#include "dlgsamplefilter.h"
#include "dlgstationfilter.h"
#include "rview.h"

QDialog *RMainWindow::createStationFilterDialog(RView *view, int page)
{
    if (!view || isQuiet())
        return nullptr;
    return new DlgStationFilter(this, view, true, page);
}

bool RMainWindow::editSampleFilter(HUXSampleFilter &filter, RCollection *collection,
                                   RManagedView *view, const QString &title)
{
    if (isQuiet())
        return false;
    DlgSampleFilter dialog(this, &filter, collection, dynamic_cast<RView *>(view), title, true,
                           true);
    return dialog.exec() == QDialog::Accepted;
}
