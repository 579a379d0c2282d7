#include "raccesslock.h"

#include "rsettingsfile.h"
#include "sysutils.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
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

const QString lockGroup = QStringLiteral("Current Access");

QString lockFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral(".access");
}

} // namespace

RAccessLock::RAccessLock(const QString &dataFolder, int sessionNumber)
    : m_sessionNumber(sessionNumber), m_path(lockFilePath(dataFolder))
{
}

int RAccessLock::availableAccess() const
{
    return availableAccessAt(QDateTime::currentDateTime());
}

int RAccessLock::availableAccessAt(const QDateTime &now) const
{
    const FolderLock guard(m_path);
    RSettingsFile file(m_path, nullptr, lockGroup);
    int answer = 3;
    const QString own = QString::number(m_sessionNumber);
    const QStringList keys = file.keys();
    for (const QString &key : keys) {
        const QStringList fields = file.stringValue(key).split(QLatin1Char('\t'));
        const QDateTime refreshed = QDateTime::fromString(fields.value(0), Qt::ISODate);
        // An entry whose time cannot be read is treated like one that was
        // never refreshed: counting it as live would lock the collection for
        // as long as the damaged entry stays in the file.
        if (!refreshed.isValid() || refreshed.secsTo(now) > StaleSeconds) {
            file.removeKey(key);
            continue;
        }
        if (key == own)
            continue;
        const QString mode = fields.size() >= 3 ? fields.at(2) : QString();
        if (mode == QLatin1String("RWL"))
            answer = 0;
        else if (mode == QLatin1String("RW") && answer != 0)
            answer = 1;
    }
    return answer; // the store writes itself back when keys were removed
}

bool RAccessLock::setExclusive(bool on)
{
    if (m_mode != 3)
        return false;
    m_exclusive = on;
    return true;
}

int RAccessLock::entryCount() const
{
    return RSettingsFile(m_path, nullptr, lockGroup).keyCount();
}

bool RAccessLock::hasEntries(const QString &dataFolder)
{
    return RSettingsFile(lockFilePath(dataFolder), nullptr, lockGroup).keyCount() > 0;
}

void RAccessLock::writeEntry() const
{
    QString mode = QStringLiteral("R");
    if (m_mode == 3)
        mode = m_exclusive ? QStringLiteral("RWL") : QStringLiteral("RW");
    const FolderLock guard(m_path);
    RSettingsFile file(m_path, nullptr, lockGroup);
    file.setValue(QString::number(m_sessionNumber),
                  QStringLiteral("%1\t%2@%3\t%4")
                      .arg(QDateTime::currentDateTime().toString(Qt::ISODate), userName(),
                           computerName(), mode));
}

void RAccessLock::removeEntry() const
{
    const FolderLock guard(m_path);
    RSettingsFile file(m_path, nullptr, lockGroup);
    file.removeKey(QString::number(m_sessionNumber));
    file.save();
}
