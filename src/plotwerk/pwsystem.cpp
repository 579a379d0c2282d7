// System services: the registry (our install root and a key store of our
// own), processes, Yes/No questions, free disk space and byte order.

#include "pwinternal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>
#include <sys/statvfs.h>

namespace {

// The key store: one line per value, "root\key[\subkey]\name=data", in
// "$HOME/.plotwerk_keys".
QString keyStorePath()
{
    return QDir::homePath() + QStringLiteral("/.plotwerk_keys");
}

QString keyPath(const char *root, const char *key, const char *subkey, const char *valueName)
{
    QString path = QString::fromLatin1(root ? root : "") + '\\' + QString::fromLatin1(key ? key : "");
    if (subkey && *subkey)
        path += '\\' + QString::fromLatin1(subkey);
    return path + '\\' + QString::fromLatin1(valueName ? valueName : "");
}

// The installation root: the folder above the program's folder.
QString installRoot()
{
    if (!QCoreApplication::instance())
        return QString();
    QDir dir(QCoreApplication::applicationDirPath());
    return dir.cdUp() ? dir.absolutePath() + '/' : QString();
}

bool lookUp(const QString &path, QString *value)
{
    QFile f(keyStorePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString prefix = path + '=';
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).remove('\n');
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            *value = line.mid(prefix.size());
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

int GetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, char *data,
                uint32_t size, const char *defaultText)
{
    if (!data || size == 0)
        return 0;
    QString value;
    bool found = false;
    const bool ours = key && (!qstricmp(key, "Software\\Tidescope") || !qstricmp(key, "Software\\Wow6432Node\\Tidescope"));
    if (ours && (!subkey || !*subkey) && valueName && !qstricmp(valueName, "Install Root")) {
        value = installRoot();
        found = !value.isEmpty();
    }
    if (!found)
        found = lookUp(keyPath(root, key, subkey, valueName), &value);
    const QByteArray bytes = found ? QFile::encodeName(value) : QByteArray(defaultText ? defaultText : "");
    pwCopyBounded(data, int(size), bytes.constData(), "registry value");
    return int(std::strlen(data));
}

int SetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, const char *data)
{
    const QString path = keyPath(root, key, subkey, valueName);
    QStringList lines;
    QFile in(keyStorePath());
    if (in.open(QIODevice::ReadOnly)) {
        while (!in.atEnd()) {
            const QString line = QString::fromUtf8(in.readLine()).remove('\n');
            if (!line.startsWith(path + '=', Qt::CaseInsensitive) && !line.isEmpty())
                lines << line;
        }
    }
    lines << path + '=' + QString::fromUtf8(data ? data : "");
    QSaveFile out(keyStorePath());
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    out.write((lines.join('\n') + '\n').toUtf8());
    return out.commit() ? 1 : 0;
}

// The command line is split into the program and its arguments (quotes
// group words) and started without a shell.
int SpawnDetachedProcess(const char *commandLine, const char *workingFolder, int wait)
{
    const QStringList words = QProcess::splitCommand(QString::fromLocal8Bit(commandLine ? commandLine : ""));
    if (words.isEmpty())
        return 1;
    QProcess process;
    process.setProgram(words.first());
    process.setArguments(words.mid(1));
    if (workingFolder && *workingFolder)
        process.setWorkingDirectory(QFile::decodeName(workingFolder));
    if (!wait)
        return process.startDetached() ? 0 : 1;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return 1;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

int YesNoQuery(const char *text, const char *title, int *ask)
{
    if (!ask || *ask == 0)
        return 0;
    if (pwMessageBox(hWnd, text, title, PWMbYesNo | PWMbIconExclamation) == PWIdYes)
        return 1;
    *ask = 0;
    return 0;
}

int IsDiskSpaceAvailable(unsigned int bytes)
{
    struct statvfs s;
    if (statvfs(".", &s) != 0)
        return 0;
    return uint64_t(bytes) <= uint64_t(s.f_bavail) * s.f_frsize ? 1 : 0;
}

int isBigEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0 ? 1 : 0;
}

void swapBytes(const void *src, int count, int size, void *dst)
{
    if (count < 1 || size < 1 || !src || !dst)
        return;
    // Copied first, then reversed item by item in place: the same result
    // when dst is src (the usual in-place swap) or overlaps it.
    auto *d = static_cast<unsigned char *>(dst);
    const size_t itemBytes = size_t(size);
    std::memmove(d, src, size_t(count) * itemBytes);
    for (size_t i = 0; i < size_t(count); ++i)
        std::reverse(d + i * itemBytes, d + (i + 1) * itemBytes);
}

} // extern "C"
