#ifndef REPLACEMENTJOURNAL_H
#define REPLACEMENTJOURNAL_H

#include <QList>
#include <QString>
#include <QStringList>

// The plan of a whole-collection file replacement, written beside the
// collection ("<name>.replacing") before the first file moves and removed
// when the last has moved, so that a program killed half-way leaves a state
// the next open can finish: a replacement that had begun is rolled forward
// (the new files were complete before the plan was written), one that had
// not is abandoned and its new files removed. Each line is a command, a tab
// and one or two paths relative to the plan's folder:
//   "move"    source, target: the source goes over the target;
//   "remove"  a file that must not outlive a completed replacement;
//   "delete"  a collection to delete completely once the moves are done;
//   "abandon" a collection to delete completely when it never began.
// A "move" line carries a third field, 1 when the target existed when the
// plan was made: its absence later tells that the replacement had begun.
class ReplacementJournal
{
public:
    enum Recovery { NothingFound, RolledForward, Abandoned, Failed };

    explicit ReplacementJournal(const QString &collectionPath);

    // Folder and base name of the collection with ".replacing".
    static QString pathFor(const QString &collectionPath);

    void addMove(const QString &source, const QString &target);
    void addRemoval(const QString &path);
    void addDeletion(const QString &collectionPath);
    void addAbandonDeletion(const QString &collectionPath);

    // Writes the plan durably; false when it could not be written.
    bool write();
    void discard();
    // Carries out the moves in order, keeping each displaced target aside
    // until all are done; a failed move puts everything back and gives
    // false. Then the removals and deletions, and the plan goes.
    bool commit();

    // Finishes or abandons the plan found beside the collection.
    static Recovery recover(const QString &collectionPath);

private:
    struct Move
    {
        QString source;
        QString target;
        bool targetExisted = false;
    };

    bool read();
    // Flushes every move's source (a folder with all below it) and the
    // folders holding them; false when any could not be flushed.
    bool syncMoveSources() const;
    // Flushes the folders the moves took entries from and put them in.
    void syncMovedFolders() const;
    bool hasBegun() const;
    bool rollForward();
    void finish(bool completed);
    QString absolute(const QString &relative) const;
    QString relative(const QString &path) const;

    QString m_path;
    QString m_folder;
    QList<Move> m_moves;
    QStringList m_removals;
    QStringList m_deletions;
    QStringList m_abandonDeletions;
};

#endif
