#ifndef RVIEWHISTORY_H
#define RVIEWHISTORY_H

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The undo and redo lists of one view. Each entry is a whole-view snapshot,
// the view document as the document writer produces it, with the label the
// undo and redo menus show. The history keeps the document of the present
// state besides the lists: recording a change moves that document onto the
// undo list under the change's label and asks the state getter for the new
// present; undoing and redoing move entries between the lists so that each
// keeps its own label and the present becomes the document to restore.
//
// QDomDocument copies share their nodes, so entries move between the lists
// without copying documents; nothing here ever changes a document.
class RViewHistory
{
public:
    // The undo list keeps at most this many entries.
    static constexpr int MaxUndoEntries = 20;

    // The view's present document.
    using StateGetter = std::function<QDomDocument()>;
    // Called with the redo labels and the undo labels, each oldest first,
    // after every change of the lists.
    using ChangeNotifier = std::function<void(const QStringList &redoLabels,
                                              const QStringList &undoLabels)>;

    struct Snapshot
    {
        QString label;
        QDomDocument document;
    };

    // An empty history; the present state stays null until reset.
    RViewHistory() = default;
    // Empty lists with the given truncated flag; the present state is the
    // getter's document. The notifier is not called here.
    RViewHistory(StateGetter getter, ChangeNotifier notifier, bool truncated);
    ~RViewHistory() = default;
    RViewHistory(const RViewHistory &) = delete;
    RViewHistory &operator=(const RViewHistory &) = delete;

    // Records a change: the present goes onto the undo list under the label
    // (the oldest entry is dropped beyond the limit), the redo list is
    // emptied and the present becomes the getter's document. Nothing happens
    // while the present is null.
    void push(const QString &label);
    // Move n changes between the lists; false, with the lists as they were,
    // when n is below 1 or beyond the number of entries. The notifier is
    // called in either case.
    bool undo(int n);
    bool redo(int n);
    // Calls the notifier, when one is bound, with the current labels.
    void notify() const;

    const QDomDocument &currentState() const { return m_current; }
    bool isTruncated() const { return m_truncated; }
    int undoCount() const { return m_undo.size(); }
    int redoCount() const { return m_redo.size(); }
    // Labels, oldest first.
    QStringList undoLabels() const;
    QStringList redoLabels() const;
    // The view counts as unchanged since it was opened or saved exactly when
    // there is nothing to undo and the undo list reaches back that far.
    bool isAtOrigin() const { return m_undo.isEmpty() && !m_truncated; }

    // The path a view document is saved under: one whose suffix is not
    // ".xview" (in any case) gets that suffix in place of its own, in the
    // same folder; empty for a path without a file name.
    static QString viewDocumentPath(const QString &path);

private:
    using SnapshotList = QList<Snapshot>;
    bool move(SnapshotList &from, SnapshotList &to, int n);
    static QStringList labelsOf(const SnapshotList &list);

    QDomDocument m_current;
    ChangeNotifier m_notifier;
    StateGetter m_getter;
    SnapshotList m_redo;
    SnapshotList m_undo;
    bool m_truncated = false;
};

#endif
