#include "rviewhistory.h"

#include "appstatus.h"
#include "rcollection.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhost.h"

#include <QFileInfo>

#include <utility>

namespace {

const QString ViewDocumentSuffix = QStringLiteral("xview");

} // namespace

RViewHistory::RViewHistory(StateGetter getter, ChangeNotifier notifier, bool truncated)
    : m_notifier(std::move(notifier)), m_getter(std::move(getter)), m_truncated(truncated)
{
    if (m_getter)
        m_current = m_getter();
}

void RViewHistory::push(const QString &label)
{
    if (m_current.isNull())
        return;
    if (m_undo.size() >= MaxUndoEntries) {
        m_undo.removeFirst();
        m_truncated = true;
    }
    m_undo.append(Snapshot{label, m_current});
    m_redo.clear();
    m_current = m_getter ? m_getter() : QDomDocument();
    notify();
}

bool RViewHistory::move(SnapshotList &from, SnapshotList &to, int n)
{
    if (n < 1 || n > from.size())
        return false;
    // Each moved entry keeps its label and takes the state on the other side
    // of its change: the present for the newest, then the state the entry
    // moved before it held.
    QDomDocument previous = m_current;
    for (int k = 0; k < n; ++k) {
        Snapshot entry = from.takeLast();
        to.append(Snapshot{entry.label, previous});
        previous = entry.document;
    }
    m_current = previous;
    return true;
}

bool RViewHistory::undo(int n)
{
    const bool moved = move(m_undo, m_redo, n);
    notify();
    return moved;
}

bool RViewHistory::redo(int n)
{
    const bool moved = move(m_redo, m_undo, n);
    notify();
    return moved;
}

void RViewHistory::notify() const
{
    if (m_notifier)
        m_notifier(redoLabels(), undoLabels());
}

QStringList RViewHistory::labelsOf(const SnapshotList &list)
{
    QStringList labels;
    labels.reserve(list.size());
    for (const Snapshot &entry : list)
        labels.append(entry.label);
    return labels;
}

QStringList RViewHistory::undoLabels() const
{
    return labelsOf(m_undo);
}

QStringList RViewHistory::redoLabels() const
{
    return labelsOf(m_redo);
}

QString RViewHistory::viewDocumentPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || info.completeBaseName().isEmpty())
        return QString();
    if (info.suffix().compare(ViewDocumentSuffix, Qt::CaseInsensitive) == 0)
        return path;
    const QString name = info.completeBaseName() + QLatin1Char('.') + ViewDocumentSuffix;
    const QString folder = info.path();
    // A bare file name stays bare rather than gaining "./".
    if (!path.contains(QLatin1Char('/')))
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// --- The view's side ---

void RView::resetHistory(bool truncated)
{
    RViewHistory::ChangeNotifier notifier;
    if (RViewHost *host = m_host) {
        notifier = [host](const QStringList &redoLabels, const QStringList &undoLabels) {
            host->updateUndoRedoMenus(redoLabels, undoLabels);
        };
    }
    m_history = std::make_unique<RViewHistory>(
        [this]() { return RViewDoc::writeViewDocument(this); }, std::move(notifier), truncated);
    m_history->notify();
}

void RView::recordChange(const QString &label)
{
    if (AppStatus::instance().is(AppStatus::LayoutEditing))
        return;
    if (m_history)
        m_history->push(label);
    setModified(true);
    if (m_host)
        m_host->updateViewButtons(this);
}

void RView::restoreFromHistory()
{
    // The history is held aside while the document is read, so that nothing
    // the reader does on the way can record into it or replace it.
    std::unique_ptr<RViewHistory> history = std::move(m_history);
    const QString path = m_viewFilePath;
    RViewDoc::readViewDocument(this, history->currentState().cloneNode(true).toDocument());
    m_viewFilePath = path;
    m_history = std::move(history);
}

void RView::undo(int steps)
{
    // Moving more steps than recorded changes nothing: the view is neither
    // re-read nor marked, so that changes made since the last record survive.
    if (!m_history || !m_history->undo(steps))
        return;
    restoreFromHistory();
    setModified(!m_history->isAtOrigin());
    if (m_host)
        m_host->updateViewButtons(this);
}

void RView::redo(int steps)
{
    if (!m_history || !m_history->redo(steps))
        return;
    restoreFromHistory();
    setModified(true);
    if (m_host)
        m_host->updateViewButtons(this);
}

bool RView::save(const QString &path, bool makeRecent)
{
    const QString target = RViewHistory::viewDocumentPath(path);
    if (target.isEmpty() || !RViewDoc::writeViewFile(this, target))
        return false;
    if (makeRecent && m_collection)
        m_collection->setRecentViewFile(target);
    // The path is in place before the new history's first snapshot is taken,
    // so that the snapshot is the document just written.
    m_viewFilePath = target;
    resetHistory(false);
    setModified(false);
    if (m_host)
        m_host->updateViewButtons(this);
    return true;
}
