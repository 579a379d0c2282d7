#include "sysutils.h"

#include "platform.h"
#include "textutils.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {

struct Identity
{
    QString user;
    QString computer;
    QString fullComputer;
    QString boot;
};

// Read once, on first use, under the thread-safe initialisation of a local
// static: the lock thread reads the names later from its own thread.
const Identity &identity()
{
    static const Identity id = [] {
        Identity i;
        i.user = Platform::loginName();
        i.computer = Platform::hostName().left(15);
        if (i.computer.isEmpty())
            i.computer = QStringLiteral("unknown_host");
        i.fullComputer = Platform::fullHostName();
        i.boot = Platform::bootId();
        return i;
    }();
    return id;
}

template <int N>
void reverseItems(unsigned char *p, int64_t count)
{
    for (int64_t i = 0; i < count; ++i, p += N) {
        for (int a = 0, b = N - 1; a < b; ++a, --b) {
            const unsigned char t = p[a];
            p[a] = p[b];
            p[b] = t;
        }
    }
}

} // namespace

QString userName()
{
    return identity().user;
}

QString computerName()
{
    return identity().computer;
}

QString fullComputerName()
{
    return identity().fullComputer;
}

QString currentBootId()
{
    return identity().boot;
}

QString collectionLogLine(const QString &action, const QString &details, const QString &user)
{
    // A field with a line end (a file name from outside) would forge a line
    // of the log, one with a tab a field; the details keep their tabs, which
    // part what they list.
    return QStringLiteral("%1\t%2@%3\t%4\t%5")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
             escapeControlCharacters(user.isEmpty() ? userName() : user),
             escapeControlCharacters(computerName()), escapeControlCharacters(action),
             escapeControlCharacters(details, true));
}

int idealThreadCount()
{
    // Threads beyond the processors the process may use only take turns.
    static const int count = [] {
        const int hardware = QThread::idealThreadCount();
        const int allowed = Platform::processorsAllowed();
        return qMax(1, allowed > 0 && (hardware <= 0 || allowed < hardware) ? allowed : hardware);
    }();
    return count;
}

int startDetachedProcess(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory)
{
    return Platform::startDetached(program, arguments, workingDirectory) ? 0 : 1;
}

int runProcess(const QString &program, const QStringList &arguments, const QByteArray &input,
               const QString &outFile, const QString &workingDirectory, int timeoutMs)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // Output that nobody reads must not fill a pipe and stall the program.
    process.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile,
                                  QIODevice::Truncate);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The start and the run each get the whole limit: a slow start (a loaded
    // machine, a program on a network share) takes nothing from the run.
    const int limit = timeoutMs < 0 ? DefaultProcessTimeoutMs : timeoutMs;
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(limit))
        return 1;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(limit)) {
        process.kill();
        process.waitForFinished(5000);
        return 2;
    }
    // The grid run tells a crash apart from a program's own failure.
    if (process.exitStatus() == QProcess::CrashExit)
        return 3;
    return process.exitCode();
}

void swapBytes16(void *items, int64_t count)
{
    reverseItems<2>(static_cast<unsigned char *>(items), count);
}

void swapBytes32(void *items, int64_t count)
{
    reverseItems<4>(static_cast<unsigned char *>(items), count);
}

void swapBytes64(void *items, int64_t count)
{
    reverseItems<8>(static_cast<unsigned char *>(items), count);
}

void swapItemBytes(void *items, int64_t count, int itemSize)
{
    switch (itemSize) {
    case 2:
        swapBytes16(items, count);
        break;
    case 4:
        swapBytes32(items, count);
        break;
    case 8:
        swapBytes64(items, count);
        break;
    default:
        qWarning("Byte swapping of items with length %lu is not supported!",
                 static_cast<unsigned long>(itemSize));
        break;
    }
}
