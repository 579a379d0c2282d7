#include "rcollectionmanager.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rmanagedview.h"
#include "rviewservice.h"

#include <QDir>

bool RCollectionManager::closeCollection(bool silent, bool rememberView)
{
    // Without a view layer no collection ever gets a view, and it must still
    // be closable.
    if (!m_collection || (!m_currentView && m_viewService))
        return true;

    const QStringList modified = modifiedViewKeys(true);
    QStringList toSave;
    if (!silent && !modified.isEmpty()) {
        const QString text =
            QStringLiteral("%1 view(s) have unsaved changes. Save now?\n\n%2\n\nClick 'Yes' or 'No' "
                           "to save or not save the views. Click 'Cancel' to abort closing the "
                           "collection.")
                .arg(modified.size())
                .arg(modified.join(QStringLiteral(", ")));
        const YesNoAnswer answer =
            ask(QStringLiteral("Closing collection..."), text, YesNoAnswer::No, true);
        if (answer == YesNoAnswer::Cancel)
            return false;
        if (answer == YesNoAnswer::Yes)
            toSave = modified;
    }

    if (m_currentView && m_viewService) {
        const bool remember = rememberView && !m_currentViewKey.startsWith(QLatin1Char('.'));
        m_viewService->saveView(m_currentView, true, false, remember, true);
    }

    while (!m_views.isEmpty()) {
        const QString key = m_views.firstKey();
        RManagedView *v = m_views.value(key);
        if (v && m_viewService && toSave.contains(key))
            m_viewService->saveView(v, false, false, false, false);
        m_host->removeTab(key);
        m_views.remove(key);
        if (v == m_currentView) {
            m_currentView = nullptr;
            m_currentViewKey.clear();
            m_collection->setDerivedVariableSet(nullptr);
            if (!m_views.isEmpty())
                setCurrentView(m_views.firstKey());
        }
        discardView(v);
    }
    m_currentView = nullptr;
    m_currentViewKey.clear();
    m_collection->setDerivedVariableSet(nullptr);

    m_host->releaseCollectionLayout(m_collection.get());
    m_host->setBusyMessage(QStringLiteral("Closing collection"));
    // A view closed under its running paint still reads the collection
    // until the paint is over; the collection goes after it. Those whose
    // paint has ended go now, so that the collection is not kept open for
    // them.
    deleteClosedViews();
    if (!m_closedViews.isEmpty())
        m_closedCollections.push_back(std::move(m_collection));
    m_collection.reset();
    m_collectionPassword.clear();
    m_host->setBusyMessage(QString());
    m_host->clearStatusFields();
    if (m_host->appStatus() == RCollectionManagerHost::Ready)
        m_host->setAppStatus(RCollectionManagerHost::NoCollection, QString());
    else
        m_host->setAppStatus(m_host->appStatus(), QString());
    return true;
}

HUX::Status RCollectionManager::deleteCollection()
{
    if (!m_collection)
        return HUX::NoErr;
    const QString path = m_collection->path();
    if (m_currentView)
        m_currentView->setModified(false);
    closeCollection(true, false);
    // Another program that has it open would be left with files gone from
    // under it.
    if (RCollection::isHeldOpen(path))
        return HUX::fail(HUX::CollDelErr, QStringLiteral("The collection %1 is open in another program; it "
                                                         "is not deleted.")
                                              .arg(QDir::toNativeSeparators(path)));
    return RCollection::deleteCollection(path, true);
}
