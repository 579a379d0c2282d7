#ifndef RACCESSLOCK_H
#define RACCESSLOCK_H

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// This program's entry in a collection's lock file ".access" (group
// "Current Access" of a settings file in the data folder). Every program that
// has the collection open keeps one key there, its session number, whose
// value is "time<TAB>user@computer<TAB>mode<TAB>host<TAB>boot" with the mode
// "R", "RW" or "RWL", the whole host name and the id of the running boot
// (readers that know the first three fields only pass the last two by).
//
// Whether the owner of an entry still runs is told by a second file beside
// it, ".access.locks" in the data folder: from the first write of its entry
// until it removes it, a program holds an open-file-description read lock
// (F_OFD_SETLK) on the byte whose offset is its session number. The lock
// file itself cannot carry that lock, because every rewrite replaces it by a
// rename; ".access.locks" is created when missing, holds no data, and must
// not be deleted or replaced while programs may hold marks in it (an owner
// whose file was replaced marks again on the new file at its next refresh;
// copies of a data folder leave it out). The kernel drops the lock when the
// owner ends in any way, a crash or a kill included, and it survives the
// program's other handles of the file being closed. An entry certainly of
// this machine (its "@computer", whole host name and boot id are ours) whose
// byte nobody holds is therefore known dead at once. Every other entry (of
// another machine, of one whose name shares our first 15 characters, of an
// earlier boot or of a writer that gives no host and boot), and any entry
// while the locks file is missing or cannot be tested, is judged by its time
// alone: it is taken for dead when not refreshed for StaleSeconds.
//
// Access answers are PCollection::NoAccess, ReadOnly and ReadWrite.
class RAccessLock
{
public:
    // Entries not refreshed for longer than this are taken for programs that
    // ended without closing.
    static constexpr int StaleSeconds = 600;
    // How long entryCount() answers from its last reading of the file, in
    // milliseconds of the monotonic clock.
    static constexpr std::int64_t CountCacheMs = 1000;

    // Milliseconds of a monotonic clock; tests put in their own.
    using Clock = std::function<std::int64_t()>;

    RAccessLock(const QString &dataFolder, int sessionNumber);
    ~RAccessLock();
    RAccessLock(const RAccessLock &) = delete;
    RAccessLock &operator=(const RAccessLock &) = delete;

    // The access the other programs' live entries allow: ReadWrite, ReadOnly
    // (another program writes) or NoAccess (another program holds the
    // collection exclusively). Dead entries, and entries whose time cannot
    // be read, are removed from the file.
    int availableAccess() const;
    // The same, judged at the given local time.
    int availableAccessAt(const QDateTime &now) const;
    // Judges the other entries and, in the same step under the folder lock,
    // writes this program's entry with the access granted: the wanted one
    // (ReadOnly or ReadWrite) as far as the others allow. Returns the access
    // granted; with NoAccess nothing is written. The entry stays until
    // removeEntry(), also when the open that asked then fails. NumberTaken,
    // with nothing written, when a live entry this lock did not write
    // stands under its session number (another program drew the same one).
    static constexpr int NumberTaken = -1;
    int claimAccess(int wanted);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    // Only in mode ReadWrite: sets the exclusive flag and returns true.
    bool setExclusive(bool on);
    bool isExclusive() const { return m_exclusive; }

    // Number of live entries in the lock file, this program's included.
    // Asked before every store, so it answers from its last reading for up
    // to CountCacheMs; the entries this program writes or removes, through
    // this lock or any other, are seen at once.
    int entryCount() const;
    // Makes the next entryCount() read the file.
    void invalidateEntryCount() const;
    void setClock(Clock clock);
    static bool hasEntries(const QString &dataFolder);

    // Takes this program's owner mark when it has none yet, then writes its
    // entry with the current time and mode.
    void writeEntry() const;
    // Removes the entry, then gives up the owner mark.
    void removeEntry() const;

    int sessionNumber() const { return m_sessionNumber; }
    QString path() const { return m_path; }
    // The file that carries the owner marks.
    QString ownerLocksPath() const { return m_path + QStringLiteral(".locks"); }
    // Whether this program holds its owner mark.
    bool holdsOwnerMark() const;

private:
    QString entryText() const;
    void takeOwnerMark() const;
    void releaseOwnerMark() const;
    int readEntryCount() const;

    const int m_sessionNumber;
    const QString m_path;
    // Read by the lock thread while the GUI thread may change them.
    std::atomic<int> m_mode{0};
    std::atomic<bool> m_exclusive{false};
    // This lock has written its entry (and not removed it since): a live
    // entry under its number is then its own, not another program's.
    mutable std::atomic<bool> m_entryWritten{false};

    // The handle that carries the owner mark, -1 while none is held; taken
    // and given up by whichever thread writes or removes the entry.
    mutable QMutex m_markMutex;
    mutable int m_markFd = -1;

    // Guards the cached count, which the lock thread's writes invalidate.
    mutable QMutex m_countMutex;
    mutable int m_cachedCount = -1; // -1: read the file
    mutable std::int64_t m_countReadAt = 0;
    mutable std::uint64_t m_countChanges = 0;
    Clock m_clock;
};

#endif
