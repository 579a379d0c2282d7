#include "rview.h"
#include "rviewdoc.h"

// Least stand-ins until the templates and the view loader are in.

bool RViewDoc::createFromTemplate(RView *, int)
{
    return false;
}

bool RViewDoc::loadView(RView *view, const QString &, bool)
{
    view->resetHistory(false);
    return false;
}
