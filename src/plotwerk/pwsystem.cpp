// System services: the registry (our install root and a key store of our
// own), the printer device context, processes, Yes/No questions, free disk
// space and byte order.

#include "pwinternal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>
#include <string>
#include <sys/statvfs.h>

namespace {

// The key store: one line per value, "root\key[\subkey]\name=data", in
// "$HOME/.plotwerk_keys".
QString keyStorePath()
{
    return QDir::homePath() + QStringLiteral("/.plotwerk_keys");
}

QString keyOnlyPath(const char *root, const char *key, const char *subkey)
{
    QString path = QString::fromLatin1(root ? root : "") + '\\' + QString::fromLatin1(key ? key : "");
    if (subkey && *subkey)
        path += '\\' + QString::fromLatin1(subkey);
    return path + '\\';
}

QString keyPath(const char *root, const char *key, const char *subkey, const char *valueName)
{
    return keyOnlyPath(root, key, subkey) + QString::fromLatin1(valueName ? valueName : "");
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

bool isOurKey(const char *key, const char *subkey)
{
    return key && (!subkey || !*subkey)
        && (!qstricmp(key, "Software\\Tidescope") || !qstricmp(key, "Software\\Wow6432Node\\Tidescope"));
}

bool readValue(const char *root, const char *key, const char *subkey, const char *valueName, QString *value)
{
    if (isOurKey(key, subkey) && valueName && !qstricmp(valueName, "Install Root")) {
        *value = installRoot();
        if (!value->isEmpty())
            return true;
    }
    return lookUp(keyPath(root, key, subkey, valueName), value);
}

QStringList storeLines()
{
    QStringList lines;
    QFile in(keyStorePath());
    if (in.open(QIODevice::ReadOnly)) {
        while (!in.atEnd()) {
            const QString line = QString::fromUtf8(in.readLine()).remove('\n');
            if (!line.isEmpty())
                lines << line;
        }
    }
    return lines;
}

bool writeStore(const QStringList &lines)
{
    QSaveFile out(keyStorePath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join('\n') + '\n').toUtf8());
    return out.commit();
}

// A key exists when the store names it, or one of its values or subkeys.
bool keyExists(const QString &path)
{
    for (const QString &line : storeLines())
        if (line.startsWith(path, Qt::CaseInsensitive))
            return true;
    return false;
}

bool storeWritable()
{
    const QFileInfo store(keyStorePath());
    return store.exists() ? store.isWritable() : QFileInfo(QDir::homePath()).isWritable();
}

// Names with a line end or an equals sign would break the store's lines.
bool validKeyName(const char *name)
{
    return !name || !std::strpbrk(name, "\r\n=");
}

} // namespace

struct PWRegKey
{
    std::string root, key, subkey;
    uint32_t access;
};

int pwRegQueryValue(HKEY key, const char *valueName, char *data, uint32_t size)
{
    if (!key || !(key->access & PWKeyQueryValue) || !data || size == 0)
        return -1;
    QString value;
    if (!readValue(key->root.c_str(), key->key.c_str(), key->subkey.c_str(), valueName, &value))
        return -1;
    pwCopyBounded(data, int(size), QFile::encodeName(value).constData(), "registry value");
    return int(std::strlen(data));
}

int pwRegSetValue(HKEY key, const char *valueName, const char *data)
{
    if (!key || !(key->access & PWKeySetValue) || !validKeyName(valueName))
        return 0;
    return SetRegValue(key->root.c_str(), key->key.c_str(), key->subkey.c_str(), valueName, data);
}

void pwRegCloseKey(HKEY key)
{
    delete key;
}

extern "C" {

int GetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, char *data,
                uint32_t size, const char *defaultText)
{
    if (!data || size == 0)
        return 0;
    QString value;
    const bool found = readValue(root, key, subkey, valueName, &value);
    const QByteArray bytes = found ? QFile::encodeName(value) : QByteArray(defaultText ? defaultText : "");
    pwCopyBounded(data, int(size), bytes.constData(), "registry value");
    return int(std::strlen(data));
}

int SetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, const char *data)
{
    if (!validKeyName(root) || !validKeyName(key) || !validKeyName(subkey) || !validKeyName(valueName)
        || (data && std::strpbrk(data, "\r\n")))
        return 0;
    const QString path = keyPath(root, key, subkey, valueName);
    QStringList lines;
    for (const QString &line : storeLines())
        if (!line.startsWith(path + '=', Qt::CaseInsensitive))
            lines << line;
    lines << path + '=' + QString::fromUtf8(data ? data : "");
    return writeStore(lines) ? 1 : 0;
}

// Opening asks for the key as it is; a key that is not there is created
// (a line of its own in the store) and opened again.
HKEY OpenRegKey(const char *root, const char *key, const char *subkey, uint32_t access)
{
    if (!key || !*key || !validKeyName(root) || !validKeyName(key) || !validKeyName(subkey))
        return nullptr;
    const QString path = keyOnlyPath(root, key, subkey);
    const bool writing = (access & (PWKeySetValue | PWKeyCreateSubKey)) != 0;
    auto open = [&]() -> HKEY {
        if (!isOurKey(key, subkey) && !keyExists(path))
            return nullptr;
        if (writing && !storeWritable())
            return nullptr;
        return new PWRegKey{root ? root : "", key, subkey ? subkey : "", access};
    };
    if (HKEY opened = open())
        return opened;
    if (!storeWritable())
        return nullptr;
    QStringList lines = storeLines();
    lines << path;
    if (!writeStore(lines))
        return nullptr;
    return open();
}

HDC GetPrinterDC(short orientation, char *deviceName)
{
    char name[PWNameSize];
    HDC dc = pwPrinterDC(hWnd, orientation, name, sizeof name);
    if (!dc) {
        pwMessageBox(hWnd, "Could not obtain a Printer device context!", "Abort Printing ...",
                     PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        return nullptr;
    }
    // The platform's device names have at most 31 characters, and the
    // callers' buffers are sized for them.
    if (deviceName)
        pwCopyBounded(deviceName, PWDeviceNameSize, name, "printer device name");
    return dc;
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
