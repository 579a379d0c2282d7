/*
 * Brings views into the open collection, saves the current one and changes its sample filters. The
 * view service builds, reads and writes the views, while the manager keeps them in its registry,
 * so each method gives up early without a service. New views, whether from a file or a built-in
 * layout, go through addView, which takes them over. Inheriting works on files instead: it reads
 * views of a second collection and writes them into this one's folder without registering them.
 * Quiet mode suppresses the dialogs, which leaves nothing chosen or edited.
 */
#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxsamplefilter.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rkeyvariables.h"
#include "rmanagedview.h"
#include "rstation.h"
#include "rviewservice.h"
#include "textutils.h"

#include <QFileInfo>

namespace {

// Loading also offers .cfg files, whereas inheriting is limited to .xview documents.
const char *const ViewFilesFilter = "HUX Views (*.xview *.cfg)";
const char *const DocumentFilter = "HUX Views (*.xview)";

} // namespace

void RCollectionManager::loadViews()
{
    // The file dialog is not shown in quiet mode: nothing is chosen then.
    if (!m_collection || !m_viewService || m_host->isQuiet())
        return;
    const QStringList files = m_host->getFileNames(
        QStringLiteral("Select View(s)"), QLatin1String(ViewFilesFilter), m_collection->viewsDir());
    if (files.isEmpty())
        return;

    // A netCDF-backed collection shows one view at a time: it is opened
    // again with the first chosen view.
    if (m_collection->formatCode() == PCollection::NetCdfFormat) {
        // Copied first, since closing gives up the collection it is read from. Further chosen
        // files are ignored.
        const QString path = m_collection->path();
        closeCollection(true, true);
        openCollection(path, files.first(), ReadWriteAccess);
        return;
    }

    for (const QString &file : files) {
        const QString key = QFileInfo(file).completeBaseName();
        // Looked up anew for each file: a layout view is derived from the current view, and
        // addView changes which one that is. Without a current view there is no source, so -1
        // sends the name to makeView.
        const int templateId = m_currentView ? m_viewService->viewTemplateId(key) : -1;
        RManagedView *view = templateId != -1
                                 ? m_viewService->makeTemplateView(m_currentView, templateId)
                                 : m_viewService->makeView(m_collection.get(), file);
        addView(view, key);
    }
}

RManagedView *RCollectionManager::addTemplateView(const QString &name, const QString &key,
                                                  bool fromFile)
{
    if (!m_collection || !m_viewService)
        return m_currentView;
    // fromFile skips the layout lookup, so that a file that happens to bear a layout's name is
    // still read as a file.
    const int templateId = !fromFile && m_currentView ? m_viewService->viewTemplateId(name) : -1;
    RManagedView *view = templateId != -1
                             ? m_viewService->makeTemplateView(m_currentView, templateId)
                             : m_viewService->makeView(m_collection.get(), name);
    return addView(view, key);
}

int RCollectionManager::inheritViews(const QString &otherPath)
{
    // Returns the number of view files written; 0 also covers a collection that did not open and a
    // cancelled dialog.
    if (!isCollectionOpen() || !m_viewService)
        return 0;
    RCollection other(otherPath, m_host->userFolder(), m_progress);
    const HUX::Status status = other.open(ReadOnlyAccess, QString());
    if (status != HUX::NoErr && status != HUX::CollReadOnly)
        return 0;

    const QStringList files =
        m_host->isQuiet() ? QStringList()
                          : m_host->getFileNames(QStringLiteral("Select View File(s)"),
                                                 QLatin1String(DocumentFilter), other.viewsDir());
    int written = 0;
    for (const QString &file : files) {
        if (m_viewService->inheritView(&other, file, m_collection.get()))
            ++written;
    }
    // Set after the loop, because inheritView binds the views it reads to this collection; the
    // current view's derived variables have to be the ones in force again.
    m_collection->setDerivedVariableSet(m_currentView ? m_currentView->derivedVariableSet()
                                                      : nullptr);

    if (written > 0 && !m_host->isQuiet())
        m_host->showMessage(RCollectionManagerHost::Information,
                            QStringLiteral("Inherit View Files..."),
                            countOfTotalText(written, files.size(),
                                             QStringLiteral("selected view files inherited from")),
                            shortenPath(otherPath, 90, true));
    other.close();
    return written;
}

bool RCollectionManager::saveCurrentView(QString &path)
{
    if (!m_currentView || !m_viewService)
        return false;
    // Remembered so that the status shown before the save comes back on success and on failure
    // alike.
    const int formerStatus = m_host->appStatus();
    m_host->setAppStatus(RCollectionManagerHost::Working, QString());
    // path is input and output: the service forces ".xview" and hands back the file actually
    // written, which the caller then sees.
    const bool written = m_viewService->writeDocument(m_currentView, path, true);
    if (written) {
        if (RKeyVariables *keys = m_collection ? m_collection->keyVariables() : nullptr)
            keys->save();
        // Writing to another path changes the view's name. A view registered as "A" and saved to
        // "B.xview" is now called "B", and its registry key has to follow.
        if (m_currentView->viewName() != m_currentViewKey)
            renameViewKey(m_currentView, m_currentViewKey);
    } else {
        warn(QStringLiteral("Save View"), QStringLiteral("The view could not be saved."),
             shortenPath(path, 90, true));
    }
    m_host->setAppStatus(formerStatus, QString());
    return written;
}

// True only when the filter really changed and was applied; an unknown action, a cancelled dialog
// and a filter that was already as wanted give false.
bool RCollectionManager::editSampleFilter(int window, int action)
{
    if (!m_collection || !m_currentView || !m_viewService)
        return false;
    QString name;
    HUXSampleFilter filter = m_viewService->sampleFilter(m_currentView, window, &name);
    const QString title = QStringLiteral("Sample Filter - ") + name;

    bool changed = false;
    switch (action) {
    case CustomizeSampleFilter: {
        // The dialog works on a copy, so cancelling leaves no half-made edits in filter.
        HUXSampleFilter edited = filter;
        changed = !m_host->isQuiet()
                  && m_host->editSampleFilter(edited, m_collection.get(), m_currentView, title);
        if (changed)
            filter = edited;
        break;
    }
    case AcceptAllData:
        changed = filter.clear();
        break;
    case RejectOutliers:
        changed = m_collection->setGoodDataFilter(&filter);
        break;
    default:
        return false;
    }
    // Stops here to spare the redraw and the new isosurface computation that applySampleFilter
    // brings.
    if (!changed)
        return false;

    // The working station holds values filtered the old way.
    if (RStation *station = m_collection->workingStation())
        station->clear();
    // Has to follow the clearing above, as it redraws the data windows at once.
    m_viewService->applySampleFilter(m_currentView, window, filter, title);
    return true;
}
