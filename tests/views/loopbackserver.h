#ifndef LOOPBACKSERVER_H
#define LOOPBACKSERVER_H

// Helpers of the download tests: a loopback HTTP file server (python's
// http.server on a free port of 127.0.0.1, serving a folder), the event
// loop run until a condition holds, and zip archives made by Info-ZIP's zip
// and by python's zipfile.

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>

namespace loopback {

inline bool hasPython()
{
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable();
}

inline QString zipProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("zip"));
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(2);
    }
    return true;
}

// A port of 127.0.0.1 that nothing listens on just now.
inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// python3 -m http.server on 127.0.0.1, serving the folder; stopped with the
// object.
class HttpServer
{
public:
    ~HttpServer() { stop(); }

    bool start(const QString &folder)
    {
        m_port = freePort();
        if (m_port == 0)
            return false;
        m_process.setWorkingDirectory(folder);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                         QStringLiteral("127.0.0.1"), QString::number(m_port)});
        if (!m_process.waitForStarted(10000))
            return false;
        // Ready once it accepts a connection.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString rootUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// zip -r of the named folders and files of the folder; false when zip failed.
inline bool zipFolder(const QString &folder, const QString &archive, const QStringList &members)
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(zipProgram(), QStringList{QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"), archive} + members);
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

// Writes a zip archive with python's zipfile: each entry is (name, text of
// its data, kind), kind "file" or "link" (a Unix symbolic link whose data
// is its target); declared sets the unpacked size that the local and the
// central header of the entry of that name state.
struct Entry {
    QString name;
    QByteArray data;
    QString kind = QStringLiteral("file");
};

inline bool pythonZip(const QString &archive, const QVector<Entry> &entries,
                      const QString &declaredName = QString(), quint32 declaredSize = 0)
{
    const auto literal = [](const QByteArray &bytes) {
        return QStringLiteral("bytes.fromhex('%1')").arg(QString::fromLatin1(bytes.toHex()));
    };
    QString list;
    for (const Entry &e : entries)
        list += QStringLiteral("(%1, %2, '%3'),").arg(literal(e.name.toUtf8()), literal(e.data), e.kind);
    const QString script = QStringLiteral(R"(
import struct, zipfile
path = bytes.fromhex('%1').decode()
entries = [%2]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data, kind in entries:
        info = zipfile.ZipInfo(name.decode(), date_time=(2021, 3, 4, 5, 6, 8))
        info.compress_type = zipfile.ZIP_DEFLATED
        if kind == 'link':
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        z.writestr(info, data)
declared = bytes.fromhex('%3')
if declared:
    b = bytearray(open(path, 'rb').read())
    at = b.find(b'PK\x01\x02')
    while at >= 0:
        length = struct.unpack_from('<H', b, at + 28)[0]
        if bytes(b[at + 46:at + 46 + length]) == declared:
            struct.pack_into('<I', b, at + 24, %4)
            local = struct.unpack_from('<I', b, at + 42)[0]
            struct.pack_into('<I', b, local + 22, %4)
        at = b.find(b'PK\x01\x02', at + 4)
    open(path, 'wb').write(b)
print('ok')
)")
                               .arg(QString::fromLatin1(archive.toUtf8().toHex()), list,
                                    QString::fromLatin1(declaredName.toUtf8().toHex()))
                               .arg(declaredSize);
    bool ok = false;
    const QByteArray out = testsupport::runPython(script, &ok);
    return ok && out.trimmed() == "ok";
}

} // namespace loopback

#endif
