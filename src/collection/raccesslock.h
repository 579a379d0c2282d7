#ifndef RACCESSLOCK_H
#define RACCESSLOCK_H

#include <QDateTime>
#include <QString>

#include <atomic>

// This program's entry in a collection's lock file ".access" (group
// "Current Access" of a settings file in the data folder). Every program that
// has the collection open keeps one key there, its session number, whose
// value is "time<TAB>user@computer<TAB>mode" with the mode "R", "RW" or
// "RWL". The lock is advisory: the file itself is read and written without
// any file locking.
class RAccessLock
{
public:
    // Entries not refreshed for longer than this are taken for programs that
    // ended without closing.
    static constexpr int StaleSeconds = 600;

    RAccessLock(const QString &dataFolder, int sessionNumber);

    // The access the other programs' live entries allow: 3, 1 (another
    // program writes) or 0 (another program holds the collection
    // exclusively). Stale entries, and entries whose time cannot be read, are
    // removed from the file.
    int availableAccess() const;
    // The same, judged at the given local time.
    int availableAccessAt(const QDateTime &now) const;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    // Only in mode 3: sets the exclusive flag and returns true.
    bool setExclusive(bool on);
    bool isExclusive() const { return m_exclusive; }

    // Number of entries in the lock file, this program's included.
    int entryCount() const;
    static bool hasEntries(const QString &dataFolder);

    // Writes this program's entry with the current time and mode.
    void writeEntry() const;
    void removeEntry() const;

    int sessionNumber() const { return m_sessionNumber; }
    QString path() const { return m_path; }

private:
    const int m_sessionNumber;
    const QString m_path;
    // Read by the lock thread while the GUI thread may change them.
    std::atomic<int> m_mode{0};
    std::atomic<bool> m_exclusive{false};
};

#endif
