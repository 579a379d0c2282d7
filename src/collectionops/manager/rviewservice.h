#ifndef RVIEWSERVICE_H
#define RVIEWSERVICE_H

#include <QString>

class HUXSampleFilter;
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

    // The built-in window layout that a name denotes (the name alone,
    // between two "$" or followed by a comment in parentheses); -1 when it
    // names none.
    virtual int viewTemplateId(const QString &name) const = 0;
    // A new view of the source's collection with the layout's windows that
    // keeps the source's map, section, variables and selection; none on
    // failure. The caller owns it until it is registered.
    virtual RManagedView *makeTemplateView(RManagedView *source, int templateId) = 0;
    // Writes the view document to the path (".xview" forced; path receives
    // the file written), records it in the collection when asked, and makes
    // it the view's document with no unsaved changes. False when the file
    // could not be written: the view then stays as it was.
    virtual bool writeDocument(RManagedView *view, QString &path, bool rememberInCollection) = 0;
    // Reads a view file of the source collection, binds the view to the
    // target collection and writes it into the target's views folder under
    // the view's name; true when written.
    virtual bool inheritView(RCollection *source, const QString &file, RCollection *target) = 0;

    // The sample filter of the view's data window with the 1-based number,
    // and its name ("Window " and the number); for any number that is no
    // window or a surface window, the filter of the view's isosurface
    // variables and the name "Isosurface Variables".
    virtual HUXSampleFilter sampleFilter(RManagedView *view, int window, QString *name) const = 0;
    // Gives the window (and the window that an overlay lies on), or the
    // isosurface variables, the filter, redraws the data windows, computes
    // the isosurface values again and records the change under
    // "Edit " + title.
    virtual void applySampleFilter(RManagedView *view, int window, const HUXSampleFilter &filter,
                                   const QString &title) = 0;
};

#endif
