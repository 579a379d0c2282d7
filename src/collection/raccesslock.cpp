#include "raccesslock.h"

#include "huxerror.h"
#include "pcollection.h"
#include "rsettingsfile.h"
#include "sysutils.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QStringList>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every program (and the lock thread of each) rewrites the whole lock file
// to change its own entry. Holding an exclusive lock on the data folder for
// the read-modify-write keeps one writer from putting back a copy that lacks
// another's fresh entry.
class FolderLock
{
public:
    explicit FolderLock(const QString &lockFile)
    {
        const int slash = lockFile.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash > 0 ? lockFile.left(slash) : QStringLiteral(".");
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

// The byte of the owner-locks file that stands for one session number.
struct flock ownerByte(short type, int sessionNumber)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = sessionNumber;
    range.l_len = 1;
    range.l_pid = 0; // required by the open-file-description commands
    return range;
}

// Answers whether the owners of this computer's entries still hold their
// bytes of the owner-locks file. Opened only when such an entry is met.
class OwnerMarks
{
public:
    enum Answer { Unknown, Held, Free };

    explicit OwnerMarks(const QString &path) : m_path(path) {}
    ~OwnerMarks()
    {
        // Closing another handle of the file leaves every open-file-description
        // lock in this process in place, the owner's own among them.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnerMarks(const OwnerMarks &) = delete;
    OwnerMarks &operator=(const OwnerMarks &) = delete;

    Answer ownerOf(const QString &key)
    {
        bool ok = false;
        const int session = key.toInt(&ok);
        if (!ok || session < 0)
            return Unknown;
        if (!m_opened) {
            m_opened = true;
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        }
        if (m_fd < 0)
            return Unknown; // no program has held a mark here, or we may not look
        // Asking for a write lock reports any holder's read lock, also one
        // taken by another handle in this process.
        struct flock probe = ownerByte(F_WRLCK, session);
        if (::fcntl(m_fd, F_OFD_GETLK, &probe) != 0)
            return Unknown;
        return probe.l_type == F_UNLCK ? Free : Held;
    }

private:
    const QString m_path;
    bool m_opened = false;
    int m_fd = -1;
};

// The computer name of an entry is cut to 15 characters, so machines whose
// names share a prefix write the same one; and a free mark tells nothing of
// a program on another machine that shares the data folder. Only an entry
// that also carries this machine's whole host name and the id of its running
// boot is certainly of a program that could have held a mark here.
bool certainlyOfThisMachine(const QStringList &fields)
{
    const QString userAtComputer = fields.value(1);
    const int at = userAtComputer.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || userAtComputer.mid(at + 1) != computerName())
        return false;
    const QString host = fullComputerName();
    const QString boot = currentBootId();
    return !host.isEmpty() && !boot.isEmpty() && fields.value(3) == host && fields.value(4) == boot;
}

// An entry is dead when it has not been refreshed for StaleSeconds, or when
// it was certainly written on this machine in this boot and nobody holds its
// owner mark. A time that cannot be read tells nothing of its age: the entry
// counts as just refreshed.
bool isDead(const QString &key, const QStringList &fields, const QDateTime &now, OwnerMarks &marks)
{
    const QDateTime refreshed = QDateTime::fromString(fields.value(0), Qt::ISODate);
    if (refreshed.isValid() && refreshed.secsTo(now) > RAccessLock::StaleSeconds)
        return true;
    return certainlyOfThisMachine(fields) && marks.ownerOf(key) == OwnerMarks::Free;
}

const QString lockGroup = QStringLiteral("Current Access");

QString lockFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral(".access");
}

// Counts the lock-file changes made by this program, through any of its
// locks: another collection object of the same program opening or closing
// the collection is this program's own change, seen at once.
std::atomic<std::uint64_t> ownChanges{0};

// Asked at every store: the coarse clock (a few milliseconds apart) is
// enough for a cache of a second and costs a quarter of the precise one.
std::int64_t monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

RAccessLock::RAccessLock(const QString &dataFolder, int sessionNumber)
    : m_sessionNumber(sessionNumber), m_path(lockFilePath(dataFolder)), m_clock(monotonicMs)
{
}

RAccessLock::~RAccessLock()
{
    releaseOwnerMark();
}

int RAccessLock::availableAccess() const
{
    return availableAccessAt(QDateTime::currentDateTime());
}

namespace {

// Who holds an entry, for the message of a refused opening: the program's
// user and computer, its host, its session number and when it last said it
// was alive.
QString holderText(const QString &key, const QStringList &fields)
{
    QString text = fields.value(1).isEmpty() ? QStringLiteral("another program") : fields.value(1);
    if (!fields.value(3).isEmpty())
        text += QStringLiteral(" on host %1").arg(fields.value(3));
    return text + QStringLiteral(", session %1, entry of %2").arg(key, fields.value(0));
}

// Judges every entry of an open lock file: dead ones are removed, the others
// give the access they leave to the program with the given session number.
int judgeEntries(RSettingsFile &file, const QString &own, const QDateTime &now, OwnerMarks &marks,
                 bool *removed, bool *ownLive = nullptr, QString *holder = nullptr)
{
    int answer = PCollection::ReadWrite;
    const QStringList keys = file.keys();
    for (const QString &key : keys) {
        const QStringList fields = file.stringValue(key).split(QLatin1Char('\t'));
        if (isDead(key, fields, now, marks)) {
            file.removeKey(key);
            *removed = true;
            continue;
        }
        if (key == own) {
            if (ownLive)
                *ownLive = true;
            continue;
        }
        const QString mode = fields.size() >= 3 ? fields.at(2) : QString();
        if (mode == QLatin1String("RWL")) {
            if (holder && answer != PCollection::NoAccess)
                *holder = holderText(key, fields);
            answer = PCollection::NoAccess;
        }
        else if (mode == QLatin1String("RW") && answer != PCollection::NoAccess)
            answer = PCollection::ReadOnly;
    }
    return answer;
}

} // namespace

int RAccessLock::availableAccessAt(const QDateTime &now) const
{
    int answer = PCollection::ReadWrite;
    bool removed = false;
    {
        const FolderLock guard(m_path);
        RSettingsFile file(m_path, nullptr, lockGroup);
        // The entries are session state: a crash leaves them stale whatever
        // the disk holds, and each wait for the disk would cost every open
        // and close of the collection.
        file.setSyncOnSave(false);
        OwnerMarks marks(ownerLocksPath());
        answer = judgeEntries(file, QString::number(m_sessionNumber), now, marks, &removed);
    } // the store writes itself back, under the folder lock, when keys were removed
    if (removed)
        ++ownChanges;
    return answer;
}

int RAccessLock::claimAccess(int wanted)
{
    // Marked before the entry appears, as in writeEntry().
    takeOwnerMark();
    int granted = PCollection::NoAccess;
    bool removed = false;
    bool keyTaken = false;
    QString holder;
    {
        const FolderLock guard(m_path);
        RSettingsFile file(m_path, nullptr, lockGroup);
        file.setSyncOnSave(false);
        OwnerMarks marks(ownerLocksPath());
        granted = judgeEntries(file, QString::number(m_sessionNumber), QDateTime::currentDateTime(),
                               marks, &removed, &keyTaken, &holder)
                  & wanted;
        // A live entry under this program's number before it wrote one is
        // another program's that drew the same number: writing over it
        // would hide that program's access.
        if (keyTaken && !m_entryWritten)
            granted = NumberTaken;
        // Written under the same folder lock as the judgement: a program
        // that judges next already sees this one's access, so two programs
        // opening at the same instant cannot both be granted writing.
        if (granted > PCollection::NoAccess) {
            m_mode = granted;
            m_exclusive = false;
            file.setValue(QString::number(m_sessionNumber), entryText());
            m_entryWritten = true;
        }
    }
    if (granted == PCollection::NoAccess && !holder.isEmpty())
        HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: locked for exclusive use by %2")
                                        .arg(QDir::toNativeSeparators(m_path), holder));
    if (granted <= PCollection::NoAccess && !m_entryWritten)
        releaseOwnerMark();
    if (removed || granted > PCollection::NoAccess)
        ++ownChanges;
    return granted;
}

bool RAccessLock::setExclusive(bool on)
{
    if (m_mode != PCollection::ReadWrite)
        return false;
    m_exclusive = on;
    return true;
}

int RAccessLock::entryCount() const
{
    QMutexLocker locker(&m_countMutex);
    const std::int64_t now = m_clock();
    // Taken before the reading, so that a change made meanwhile makes the
    // next call read again.
    const std::uint64_t changes = ownChanges.load();
    if (m_cachedCount < 0 || changes != m_countChanges || now - m_countReadAt >= CountCacheMs) {
        m_cachedCount = readEntryCount();
        m_countReadAt = now;
        m_countChanges = changes;
    }
    return m_cachedCount;
}

int RAccessLock::readEntryCount() const
{
    const RSettingsFile file(m_path, nullptr, lockGroup);
    OwnerMarks marks(ownerLocksPath());
    const QDateTime now = QDateTime::currentDateTime();
    const QString own = QString::number(m_sessionNumber);
    int count = 0;
    const QStringList keys = file.keys();
    for (const QString &key : keys) {
        // Our own entry counts even when we could not take our mark.
        if (key == own || !isDead(key, file.stringValue(key).split(QLatin1Char('\t')), now, marks))
            ++count;
    }
    return count;
}

void RAccessLock::invalidateEntryCount() const
{
    QMutexLocker locker(&m_countMutex);
    m_cachedCount = -1;
}

void RAccessLock::setClock(Clock clock)
{
    QMutexLocker locker(&m_countMutex);
    m_clock = std::move(clock);
    m_cachedCount = -1;
}

bool RAccessLock::hasEntries(const QString &dataFolder)
{
    return RSettingsFile(lockFilePath(dataFolder), nullptr, lockGroup).keyCount() > 0;
}

bool RAccessLock::holdsOwnerMark() const
{
    QMutexLocker locker(&m_markMutex);
    return m_markFd >= 0;
}

void RAccessLock::takeOwnerMark() const
{
    QMutexLocker locker(&m_markMutex);
    if (m_sessionNumber < 0)
        return;
    if (m_markFd >= 0) {
        // Should the file have been deleted or replaced, the mark would no
        // longer be seen: take it again on the file that is there now.
        struct stat held = {};
        struct stat current = {};
        if (::fstat(m_markFd, &held) == 0
            && ::stat(QFile::encodeName(ownerLocksPath()).constData(), &current) == 0
            && held.st_dev == current.st_dev && held.st_ino == current.st_ino)
            return;
        ::close(m_markFd);
        m_markFd = -1;
    }
    // A read lock needs only a handle for reading, so that programs of users
    // who may not write the file can hold their marks; programs that share a
    // session number hold theirs side by side. Children started by this
    // program must not inherit the handle: they would keep the mark alive.
    const int fd = ::open(QFile::encodeName(ownerLocksPath()).constData(),
                          O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return; // tried again at the next refresh
    struct flock mark = ownerByte(F_RDLCK, m_sessionNumber);
    if (::fcntl(fd, F_OFD_SETLK, &mark) != 0) {
        ::close(fd);
        return;
    }
    m_markFd = fd;
}

void RAccessLock::releaseOwnerMark() const
{
    QMutexLocker locker(&m_markMutex);
    if (m_markFd >= 0)
        ::close(m_markFd);
    m_markFd = -1;
}

QString RAccessLock::entryText() const
{
    QString mode = QStringLiteral("R");
    if (m_mode == PCollection::ReadWrite)
        mode = m_exclusive ? QStringLiteral("RWL") : QStringLiteral("RW");
    // The whole host name and the boot id follow the mode, where readers
    // that know only the first three fields pass them by.
    return QStringLiteral("%1\t%2@%3\t%4\t%5\t%6")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate), userName(), computerName(), mode,
             fullComputerName(), currentBootId());
}

void RAccessLock::writeEntry() const
{
    // Marked before the entry appears, so that no reader ever finds the entry
    // of a running program without its mark.
    takeOwnerMark();
    {
        const FolderLock guard(m_path);
        RSettingsFile file(m_path, nullptr, lockGroup);
        file.setSyncOnSave(false);
        file.setValue(QString::number(m_sessionNumber), entryText());
    }
    m_entryWritten = true;
    ++ownChanges;
}

void RAccessLock::removeEntry() const
{
    {
        const FolderLock guard(m_path);
        RSettingsFile file(m_path, nullptr, lockGroup);
        file.setSyncOnSave(false);
        file.removeKey(QString::number(m_sessionNumber));
        file.save();
    }
    m_entryWritten = false;
    releaseOwnerMark();
    ++ownChanges;
}
