#ifndef RVIEWSERVICEIMPL_H
#define RVIEWSERVICEIMPL_H

#include "rviewservice.h"

class RView;
class RViewHost;

// The view layer's side of the collection manager's view service: it makes
// RViews for the host, saves and writes their documents and carries out the
// view's part of the manager's view commands. The manager only sees views
// as RManagedView; those it hands back here are RViews made here.
class RViewServiceImpl : public RViewService
{
public:
    explicit RViewServiceImpl(RViewHost *host) : m_host(host) {}

    RManagedView *makeView(RCollection *collection, const QString &viewName) override;
    // Registers the view under its name.
    void installView(RCollectionManager *manager, RManagedView *view) override;
    bool saveView(RManagedView *view, bool workingCopy, bool askFirst, bool rememberInCollection,
                  bool saveAs) override;
    int viewTemplateId(const QString &name) const override;
    RManagedView *makeTemplateView(RManagedView *source, int templateId) override;
    bool writeDocument(RManagedView *view, QString &path, bool rememberInCollection) override;
    bool inheritView(RCollection *source, const QString &file, RCollection *target) override;
    HUXSampleFilter sampleFilter(RManagedView *view, int window, QString *name) const override;
    void applySampleFilter(RManagedView *view, int window, const HUXSampleFilter &filter,
                           const QString &title) override;

    // The data window whose filter a window's filter edit also changes: for
    // an overlay, the first window that is no overlay and lies in the same
    // place; 0 when there is none.
    static int overlayBaseWindow(const RView *view, int window);

private:
    RViewHost *m_host;
};

#endif
