// Stand-in until the window's graphics-object handling lands.
#include "rwindow.h"

#include "rgobject.h"

void RWindow::createLegendBoxes() {}

int RWindow::deleteGraphicsObjects(int which)
{
    if (which != -1)
        return 0;
    const int n = gobjects.size();
    qDeleteAll(gobjects);
    gobjects.clear();
    return n;
}

void RWindow::resetSavedAreas()
{
    for (RGObject *o : gobjects)
        o->resetSavedArea();
}

void RWindow::addDirtyRect(QRect r, double margin, bool unite)
{
    if (r.isEmpty()) {
        dirtyRect = r;
        return;
    }
    const int m = int(margin);
    r.adjust(-m, -m, m, m);
    dirtyRect = (unite && !dirtyRect.isEmpty()) ? dirtyRect.united(r) : r;
    dirtyRect &= QRect(0, 0, layoutWidth, layoutHeight);
}
