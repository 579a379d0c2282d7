#include "rsettingsfile.h"

#include "huxerror.h"
#include "fileutils.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line end inside a name, key or value would start a line of its own when
// the file is read again; it is written as a blank. Nothing is escaped, so
// every file reads as it always did.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Writes bytes to a new file beside path and renames it over path, without
// waiting for the disk. The new file keeps the permission bits of the one it
// replaces; a first file gets those the process's mask leaves of 0666.
bool replaceWithoutSync(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    static std::atomic<unsigned> serial{0};
    const QByteArray temporary =
        target + ".~" + QByteArray::number(static_cast<qlonglong>(::getpid())) + '.' + QByteArray::number(++serial);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    for (qint64 done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        // The caller reports why: the failed call's errno, not the unlink's.
        const int saved = errno;
        ::unlink(temporary.constData());
        errno = saved;
    }
    return ok;
}

} // namespace

RSettingsFile::RSettingsFile(const QString &path, const char *codec, const QString &group)
    : m_path(path), m_codec(codec ? QByteArray(codec) : QByteArray())
{
    read();
    if (!group.isEmpty())
        setGroup(group);
}

RSettingsFile::~RSettingsFile()
{
    if (m_modified)
        save(QString());
}

void RSettingsFile::read()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;

    QTextStream in(&file);
    QTextCodec *codec = m_codec.isEmpty() ? nullptr : QTextCodec::codecForName(m_codec);
    in.setCodec(codec ? codec : Platform::local8BitCodec());
    // A byte-order mark overrides the codec.
    in.setAutoDetectUnicode(true);

    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            QString name = trimmed.mid(1);
            if (name.endsWith(QLatin1Char(']')))
                name.chop(1);
            m_groups.insert(name, KeyMap());
            m_hasSelection = true;
            m_selected = name;
            continue;
        }
        if (!m_hasSelection)
            continue;
        const int eq = trimmed.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        m_groups[m_selected].insert(trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed());
    }
    file.close();
    m_modified = false;
}

void RSettingsFile::reload(const QString &group)
{
    QString select = group;
    if (select.isEmpty() && m_hasSelection)
        select = m_selectedName;
    m_groups.clear();
    m_hasSelection = false;
    m_selected.clear();
    m_selectedName.clear();
    read();
    if (!select.isEmpty())
        setGroup(select);
}

bool RSettingsFile::save(const QString &path)
{
    if (m_groups.isEmpty())
        return true;
    if (!path.isEmpty())
        m_path = path;

    QByteArray bytes;
    {
        QTextStream out(&bytes, QIODevice::WriteOnly);
        QTextCodec *codec = m_codec.isEmpty() ? nullptr : QTextCodec::codecForName(m_codec);
        out.setCodec(codec ? codec : Platform::local8BitCodec());
        out.setGenerateByteOrderMark(false);
        for (auto g = m_groups.constBegin(); g != m_groups.constEnd(); ++g) {
            out << '\n' << '[' << oneLine(g.key()) << ']' << '\n';
            for (auto k = g.value().constBegin(); k != g.value().constEnd(); ++k)
                out << oneLine(k.key()) << " = " << oneLine(k.value()) << '\n';
        }
        out.flush();
    }
    // The program saves its settings at many steps, mostly unchanged: a
    // file that already holds these bytes is not written again (each write
    // waits for the disk).
    {
        QFile current(m_path);
        if (!m_path.isEmpty() && current.size() == bytes.size() && current.open(QIODevice::ReadOnly)
            && current.readAll() == bytes) {
            m_modified = false;
            return true;
        }
    }

    // Written beside the old file and renamed into place, so a failed or
    // interrupted write leaves the previous settings intact.
    bool ok = !m_path.isEmpty();
    QString why = ok ? QString() : QStringLiteral("the settings have no file name");
    if (ok && !m_syncOnSave) {
        errno = 0;
        ok = replaceWithoutSync(m_path, bytes);
        if (!ok && errno != 0)
            why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (ok) {
        ok = writeWholeFile(m_path, bytes, &why);
    }
    if (!ok) {
        m_hasSelection = false;
        m_selected.clear();
        HUX::fail(HUX::FileWriteErr, QStringLiteral("The settings file %1 could not be written%2")
                                         .arg(QDir::toNativeSeparators(m_path),
                                              why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
        return false;
    }
    m_modified = false;
    return true;
}

void RSettingsFile::setGroup(const QString &name)
{
    if (!m_groups.contains(name))
        m_groups.insert(name, KeyMap());
    m_hasSelection = true;
    m_selected = name;
    m_selectedName = name;
}

bool RSettingsFile::hasGroup(const QString &name) const
{
    return m_groups.contains(name);
}

QStringList RSettingsFile::groups() const
{
    return m_groups.keys();
}

const RSettingsFile::KeyMap *RSettingsFile::selected() const
{
    if (!m_hasSelection)
        return nullptr;
    auto it = m_groups.constFind(m_selected);
    return it == m_groups.constEnd() ? nullptr : &it.value();
}

RSettingsFile::KeyMap *RSettingsFile::selectedForWrite()
{
    if (!m_hasSelection)
        return nullptr;
    auto it = m_groups.find(m_selected);
    return it == m_groups.end() ? nullptr : &it.value();
}

QStringList RSettingsFile::keys() const
{
    const KeyMap *g = selected();
    return g ? g->keys() : QStringList();
}

int RSettingsFile::keyCount() const
{
    const KeyMap *g = selected();
    return g ? g->size() : 0;
}

void RSettingsFile::clearGroup()
{
    KeyMap *g = selectedForWrite();
    if (!g) {
        qWarning("no group set");
        return;
    }
    g->clear();
    m_modified = true;
}

bool RSettingsFile::removeKey(const QString &key)
{
    KeyMap *g = selectedForWrite();
    if (!g || g->remove(key) == 0)
        return false;
    m_modified = true;
    return true;
}

int RSettingsFile::replaceInValues(const QString &before, const QString &after, const QString &group)
{
    // An empty search text would match between every two characters.
    if (before.isEmpty())
        return 0;
    int changed = 0;
    for (auto g = m_groups.begin(); g != m_groups.end(); ++g) {
        if (!group.isEmpty() && g.key() != group)
            continue;
        for (auto k = g.value().begin(); k != g.value().end(); ++k) {
            if (k.value().contains(before, Qt::CaseSensitive)) {
                k.value().replace(before, after, Qt::CaseSensitive);
                ++changed;
            }
        }
    }
    if (changed > 0)
        m_modified = true;
    return changed;
}

bool RSettingsFile::lookup(const QString &key, QString *value) const
{
    const KeyMap *g = selected();
    if (!g)
        return false;
    auto it = g->constFind(key);
    if (it == g->constEnd())
        return false;
    *value = it.value();
    return true;
}

bool RSettingsFile::nonEmptyTrimmed(const QString &key, QString *value) const
{
    if (!lookup(key, value))
        return false;
    *value = value->trimmed();
    return !value->isEmpty();
}

QString RSettingsFile::stringValue(const QString &key, const QString &defaultValue) const
{
    QString v;
    return lookup(key, &v) ? v.trimmed() : defaultValue.trimmed();
}

QString RSettingsFile::nonEmptyStringValue(const QString &key, const QString &defaultValue) const
{
    QString v;
    if (lookup(key, &v)) {
        v = v.trimmed();
        if (!v.isEmpty())
            return v;
    }
    return defaultValue;
}

QString RSettingsFile::existingPathValue(const QString &key, const QString &defaultValue) const
{
    QString v;
    if (lookup(key, &v)) {
        v = v.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!v.isEmpty() && QFileInfo::exists(v))
            return v;
    }
    return defaultValue.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

int RSettingsFile::intValue(const QString &key, int defaultValue) const
{
    QString v;
    if (!nonEmptyTrimmed(key, &v))
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : 0;
}

double RSettingsFile::doubleValue(const QString &key, double defaultValue) const
{
    QString v;
    if (!nonEmptyTrimmed(key, &v))
        return defaultValue;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QStringList RSettingsFile::stringListValue(const QString &key, QChar separator) const
{
    QString v;
    if (!nonEmptyTrimmed(key, &v))
        return QStringList();
    return v.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QByteArray RSettingsFile::bytesValue(const QString &key, const QByteArray &defaultValue) const
{
    QString v;
    if (!nonEmptyTrimmed(key, &v))
        return defaultValue;
    return QByteArray::fromHex(v.toLatin1());
}

void RSettingsFile::setValue(const QString &key, const QString &value)
{
    KeyMap *g = selectedForWrite();
    if (!g) {
        qWarning("no group set");
        return;
    }
    // On reading, a key ends at the first "=" and a line that starts with
    // "[" opens a group, so such a key could never be read back as itself.
    const QString written = oneLine(key).trimmed();
    if (written.contains(QLatin1Char('=')) || written.startsWith(QLatin1Char('['))) {
        const QString text = QStringLiteral("settings key \"%1\" cannot be stored: a key holds no \"=\" "
                                            "and does not begin with \"[\"").arg(key);
        qWarning("%s", qPrintable(text));
        HUX::fail(HUX::BadParameter, text);
        return;
    }
    g->insert(key, value);
    m_modified = true;
}

void RSettingsFile::setIntValue(const QString &key, int value)
{
    setValue(key, QString::number(value));
}

void RSettingsFile::setDoubleValue(const QString &key, double value)
{
    setValue(key, QString::number(value, 'g', 6));
}

void RSettingsFile::setStringListValue(const QString &key, const QStringList &list, QChar separator)
{
    QString text;
    for (const QString &item : list) {
        text += item;
        text += separator;
    }
    setValue(key, text);
}

void RSettingsFile::setBytesValue(const QString &key, const QByteArray &bytes)
{
    setValue(key, QString::fromLatin1(bytes.toHex()));
}
