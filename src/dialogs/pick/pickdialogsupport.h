#ifndef PICKDIALOGSUPPORT_H
#define PICKDIALOGSUPPORT_H

class RMapWindow;

// The map window of the main window's current view, which the pick list
// dialogs edit; none without a main window, a view or a map.
RMapWindow *currentMapWindow();

#endif
