#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextCodec>

#include <clocale>
#include <pwd.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace Platform {

QString suffix()
{
    return QStringLiteral("_l64");
}

QString programFolderName()
{
    return QStringLiteral("bin") + suffix();
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString installationRoot()
{
    QDir dir(programFolder());
    if (!dir.cdUp())
        return programFolder();
    return dir.absolutePath();
}

QString loginName()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size < 1024)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    struct passwd pwd;
    struct passwd *result = nullptr;
    if (getpwuid_r(uid, &pwd, buffer.data(), buffer.size(), &result) == 0 && result
        && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return QString();
}

QString hostName()
{
    QString host = fullHostName();
    const int dot = host.indexOf(QLatin1Char('.'));
    if (dot > 0)
        host.truncate(dot);
    return host;
}

QString fullHostName()
{
    char name[256] = {0};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.read(64)).trimmed();
}

int processorsAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

QTextCodec *local8BitCodec()
{
    static QTextCodec *const codec = [] {
        QTextCodec *c = QTextCodec::codecForName("Windows-1252");
        return c ? c : QTextCodec::codecForName("ISO-8859-1");
    }();
    return codec;
}

namespace {

// Most stored texts are plain ASCII, which reads and writes alike in every
// 8-bit code page and needs no codec at all.
bool isAscii(const char *text, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(const QString &text)
{
    const QChar *p = text.constData();
    for (int i = 0, n = text.size(); i < n; ++i) {
        if (p[i].unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString fromLocal8Bit(const QByteArray &bytes)
{
    return fromLocal8Bit(bytes.constData(), bytes.size());
}

QString fromLocal8Bit(const char *text, int size)
{
    if (!text)
        return QString();
    if (size < 0)
        size = static_cast<int>(qstrlen(text));
    if (isAscii(text, size))
        return QString::fromLatin1(text, size);
    return local8BitCodec()->toUnicode(text, size);
}

QByteArray toLocal8Bit(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    return local8BitCodec()->fromUnicode(text);
}

void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

QString defaultOpenCommand()
{
    return QStringLiteral("xdg-open");
}

bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingDirectory)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    return process.startDetached();
}

} // namespace Platform
