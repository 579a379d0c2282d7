#ifndef RVIEWSERVICE_H
#define RVIEWSERVICE_H

#include <QString>

class RCollection;
class RCollectionManager;
class RManagedView;

// The view layer as the collection manager uses it: makes a view for a
// collection and a view name, installs it in the main window (which
// registers it with the manager through addView) and saves view documents.
// Without a view service the manager opens collections without any view.
class RViewService
{
public:
    virtual ~RViewService() = default;

    // A new view of the collection for the view name (empty: the
    // collection's own choice, "$Template$", or a view file); none on
    // failure. The caller owns it until it is registered.
    virtual RManagedView *makeView(RCollection *collection, const QString &viewName) = 0;
    // Axis synchronisation, docks, tool buttons, layout, and
    // manager->addView, which makes the view current.
    virtual void installView(RCollectionManager *manager, RManagedView *view) = 0;
    // Saves the view document; true when the user cancelled.
    virtual bool saveView(RManagedView *view, bool workingCopy, bool askFirst,
                          bool rememberInCollection, bool saveAs) = 0;
};

#endif
