/*
 * Keeps the registry of open views, tracks which one is current, and decides when views and
 * collections are deleted. A view enters through addView, gets a key no tab uses yet, and becomes
 * current through setCurrentView, which also gives the collection that view's derived variables.
 * Closed or replaced views go through discardView, which postpones deletion while a view is
 * painting. Data edits are passed to the current view only, canvas size changes to all open views.
 */
#include "rcollectionmanager.h"

#include "huxcollection.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rmanagedview.h"
#include "rviewservice.h"

#include <QFileInfo>
#include <QUrl>

RCollectionManager::RCollectionManager(RCollectionManagerHost *host)
    : QObject(nullptr), m_host(host), m_progress(host ? host->progress() : nullptr),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    fillImportTemplateList();
}

RCollectionManager::~RCollectionManager()
{
    closeCollection(true, true);
    // Without a view layer a collection can be open without any view; it
    // goes with the manager all the same.
    for (RManagedView *v : qAsConst(m_views))
        delete v;
    m_views.clear();
    // Qt drops queued calls whose context object is destroyed, so a deletion still pending from
    // discardView would never run; its views are deleted here instead, before the collections.
    qDeleteAll(m_closedViews);
    m_closedViews.clear();
    m_closedCollections.clear();
    m_currentView = nullptr;
    m_collection.reset();
}

void RCollectionManager::setClock(std::function<QDateTime()> clock)
{
    // An empty function falls back to the system clock, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

YesNoAnswer RCollectionManager::ask(const QString &title, const QString &text,
                                    YesNoAnswer quietAnswer, bool withCancel)
{
    if (m_host->isQuiet())
        return quietAnswer;
    return m_host->question(title, text, withCancel);
}

void RCollectionManager::warn(const QString &title, const QString &text, const QString &details)
{
    if (!m_host->isQuiet())
        m_host->showMessage(RCollectionManagerHost::Warning, title, text, details);
}

// --- Open views -------------------------------------------------------------------

RManagedView *RCollectionManager::addView(RManagedView *view, const QString &name)
{
    if (!view)
        return m_currentView;
    view->setModified(false);
    const QString key = makeUniqueViewKey(view, name);
    // Uniqueness is tested against the tab texts, not this map, and an empty name is not tested at
    // all, so the key may still be taken here.
    RManagedView *former = m_views.value(key);
    if (former && former != view) {
        // The new view has the same key. If the old one stayed current, setCurrentView would take
        // its shortcut and return the deleted view.
        if (former == m_currentView) {
            m_currentView = nullptr;
            m_currentViewKey.clear();
        }
        discardView(former);
    }
    m_views.insert(key, view);
    m_host->appendTab(key);
    return setCurrentView(key);
}

QString RCollectionManager::makeUniqueViewKey(RManagedView *view, const QString &name)
{
    const QStringList tabs = m_host->tabTexts();
    QString key = name;
    if (!name.isEmpty() && tabs.contains(name, Qt::CaseSensitive)) {
        // With tabs "Map" and "Map_(1)" open, the name "Map" becomes "Map_(2)".
        for (int n = 1;; ++n) {
            key = QStringLiteral("%1_(%2)").arg(name).arg(n);
            if (!tabs.contains(key, Qt::CaseSensitive))
                break;
        }
    }
    if (view) {
        // The file name follows the key within the same folder: "/data/old.xview" with key
        // "Map_(1)" becomes "/data/Map_(1).xview".
        QString folder = QFileInfo(view->documentPath()).path();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        view->setDocumentPath(folder + key + QStringLiteral(".xview"));
    }
    return key;
}

RManagedView *RCollectionManager::setCurrentView(const QString &key)
{
    // For the view already current only the buttons are refreshed. A caller that needs it shown in
    // full clears m_currentViewKey first, as redrawAllViews does.
    if (m_currentView && key == m_currentViewKey) {
        m_host->updateViewButtons(m_currentView);
        return m_currentView;
    }
    RManagedView *found = m_views.value(key);
    if (!found)
        return nullptr;
    m_currentView = found;
    m_currentViewKey = key;
    if (m_collection)
        m_collection->setDerivedVariableSet(found->derivedVariableSet());
    m_host->showCurrentView(found, key);
    return found;
}

bool RCollectionManager::closeView(const QString &key)
{
    m_host->removeTab(key);
    RManagedView *v = m_views.value(key);
    if (!v)
        return false;
    m_views.remove(key);
    const bool wasCurrent = v == m_currentView;
    if (wasCurrent) {
        m_currentView = nullptr;
        m_currentViewKey.clear();
        // The set came from the view about to be discarded, so the collection lets go of it first.
        if (m_collection)
            m_collection->setDerivedVariableSet(nullptr);
    }
    discardView(v);
    // The successor is the first key in the map's sort order, not the neighbouring tab.
    if (wasCurrent && !m_views.isEmpty())
        setCurrentView(m_views.firstKey());
    return true;
}

void RCollectionManager::discardView(RManagedView *view)
{
    if (!view)
        return;
    if (!view->isPainting()) {
        delete view;
        return;
    }
    // Deleted now, the view would be gone under its own paint, which goes
    // on when the event that closed it has been handled.
    if (!m_closedViews.contains(view))
        m_closedViews.append(view);
    // One queued call handles all views closed before it runs.
    if (m_closedViewsQueued)
        return;
    m_closedViewsQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset first, so that a view still painting can queue the next attempt through
            // discardView.
            m_closedViewsQueued = false;
            deleteClosedViews();
        },
        Qt::QueuedConnection);
}

void RCollectionManager::deleteClosedViews()
{
    // The loop works on a copy because discardView may append to m_closedViews meanwhile.
    const QList<RManagedView *> closed = m_closedViews;
    m_closedViews.clear();
    for (RManagedView *v : closed) {
        if (v->isPainting())
            discardView(v);
        else
            delete v;
    }
    if (m_closedViews.isEmpty())
        m_closedCollections.clear();
}

QStringList RCollectionManager::modifiedViewKeys(bool excludeCurrent) const
{
    QStringList keys;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (excludeCurrent && it.key() == m_currentViewKey)
            continue;
        if (it.value() && it.value()->isModified())
            keys.append(it.key());
    }
    return keys;
}

void RCollectionManager::renameViewKey(RManagedView *view, const QString &key)
{
    // The caller may pass the current key itself, which changes below.
    const QString oldKey = key;
    if (!view)
        return;
    // The view must already carry its new name; the key passed in is the one it is still
    // registered under.
    const QString newKey = view->viewName();
    if (newKey == oldKey || m_views.value(oldKey) != view)
        return;
    // A name that another open view holds is refused: the registry would
    // lose that view and two tabs would show one name.
    if (m_views.contains(newKey))
        return;
    m_views.remove(oldKey);
    m_views.insert(newKey, view);
    if (m_currentViewKey == oldKey)
        m_currentViewKey = newKey;
    m_host->renameTab(oldKey, newKey);
}

void RCollectionManager::redrawAllViews(int mapLayer, int level, int scope, qint64 variableSpec)
{
    const bool wasQuiet = m_host->setQuiet(true);
    const QString former = m_currentViewKey;
    // Without this, setCurrentView would only refresh the buttons of the view that is already
    // current.
    m_currentViewKey.clear();
    const QStringList keys = m_views.keys();
    for (const QString &key : keys) {
        if (RManagedView *v = m_views.value(key)) {
            v->markForRedraw(mapLayer, level, scope, variableSpec);
            setCurrentView(key);
        }
    }
    if (m_views.contains(former)) {
        // Cleared again because the former view may also be the last one shown by the loop.
        m_currentViewKey.clear();
        setCurrentView(former);
    }
    m_host->setQuiet(wasQuiet);
}

void RCollectionManager::onStationEdited(HUXStation *station, int stationIndex, int sampleIndex)
{
    if (m_currentView)
        m_currentView->onStationEdited(station, stationIndex, sampleIndex);
}

void RCollectionManager::onMetadataEdited(int stationIndex, HUXStation *metadata)
{
    if (m_currentView)
        m_currentView->onMetadataEdited(stationIndex, metadata);
}

void RCollectionManager::onQualityFlagsChanged(int variableId)
{
    if (m_currentView)
        m_currentView->onQualityFlagsChanged(variableId);
}

void RCollectionManager::onDerivedVariablesChanged()
{
    if (m_currentView)
        m_currentView->onDerivedVariablesChanged();
}

void RCollectionManager::onCanvasSizeChanged(int newWidth, int newHeight)
{
    for (RManagedView *v : qAsConst(m_views)) {
        if (v)
            v->onCanvasSizeChanged(newWidth, newHeight);
    }
}

bool RCollectionManager::isCollectionOpen() const
{
    return m_collection && m_collection->isOpen();
}

bool RCollectionManager::isRemoteNetCdfOpen() const
{
    if (!m_collection || !m_collection->netCdfReader())
        return false;
    // A local path such as "/data/a.nc" parses to a URL without a host and gives false.
    return !QUrl(m_collection->path(), QUrl::TolerantMode).host().isEmpty();
}
