#include "pickdialogsupport.h"

#include "rdialog.h"
#include "rview.h"
#include "rviewhost.h"

RMapWindow *currentMapWindow()
{
    RViewHost *host = RDialog::mainWindow();
    RView *view = host ? host->currentView() : nullptr;
    return view ? view->mapWindow() : nullptr;
}
