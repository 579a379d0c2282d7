// The download queue against a loopback HTTP server (python's http.server)
// and against a socket of the test that answers badly: files arrive whole
// or not at all, and an earlier file of the same name survives a failure.

#include "rdownloader.h"

#include "loopbackserver.h"
#include "testsupport.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace rdownloader_test {

namespace {

// What one run reported.
struct Outcome {
    // Both start false because run() polls them; the slot of whichever signal comes first sets
    // one, and that ends the wait.
    bool finished = false, failed = false;
    // Filled from either signal. After a failure it holds the pairs that arrived before the
    // failing one.
    RStringPairList completed;
    QVariant userData;
    // The error slot alone fills these three, so they stay empty after a run that finished.
    QString url, file, message;
};

// Starts one run, waits until one of the two closing signals has come, and returns what it
// carried. The downloader must be idle on entry, since a busy one refuses the call that is
// expected to succeed here.
Outcome run(const RStringPairList &pairs, double timeout, const QVariant &userData)
{
    Outcome o;
    RDownloader *d = RDownloader::instance(nullptr);
    // Context object of both connections. It is declared after o and so destroyed before it, which
    // cuts the connections before the reference held by the lambdas can dangle.
    QObject receiver;
    QObject::connect(d, &RDownloader::downloadFinished, &receiver,
                     [&o](RDownloader *, RStringPairList done, QVariant data) {
                         o.finished = true;
                         o.completed = done;
                         o.userData = data;
                     });
    QObject::connect(d, &RDownloader::downloadError, &receiver,
                     [&o](RDownloader *, RStringPairList done, QVariant data, QString url, QString file,
                          QString message) {
                         o.failed = true;
                         o.completed = done;
                         o.userData = data;
                         o.url = url;
                         o.file = file;
                         o.message = message;
                     });
    // Both connections must stand before this call, because a file that cannot be opened is
    // reported from inside it. Even then the call returns true: false means refused, not failed.
    EXPECT_TRUE(d->download(pairs, timeout, userData, false));
    // A file that cannot be opened ends the run at once.
    if (!o.failed) {
        EXPECT_TRUE(d->isBusy());
        // The refused call must leave the first run alone, which still has to reach its own end
        // below.
        EXPECT_FALSE(d->download(pairs, timeout, userData, false)) << "a second run while one is in flight";
    }
    // Waits for either ending, so a failed run returns as soon as it is reported instead of using
    // up the wait.
    EXPECT_TRUE(loopback::waitFor([&o] { return o.finished || o.failed; }));
    EXPECT_FALSE(d->isBusy());
    return o;
}

// Files in the folder besides the named ones (temporary files left behind).
QStringList othersIn(const QString &folder, const QStringList &expected)
{
    // Hidden is part of the filter because QDir otherwise leaves out names with a leading dot on
    // Unix, and a leftover temporary file could have one.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : expected)
        names.removeAll(e);
    // An expected name that is absent goes unnoticed here, so callers check separately that the
    // files exist.
    return names;
}

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both paths end in a slash, as the tests append file names to them directly.
        served = dir.path() + QStringLiteral("/served/");
        local = dir.path() + QStringLiteral("/local/");
        // Only the served folder is made. The local one is left missing, so the first download
        // also shows that the downloader creates the folders of its target.
        ASSERT_TRUE(QDir().mkpath(served));
    }
    QTemporaryDir dir;
    QString served, local;
};

TEST_F(DownloaderTest, LoopbackServerFilesArriveInOrderAndAMissingOneStopsTheRun)
{
    if (!loopback::hasPython())
        GTEST_SKIP() << "python3 not installed";
    // 70000 bytes are more than one IP packet can hold (65535), so this body cannot arrive in a
    // single piece.
    ASSERT_TRUE(testsupport::writeBytes(served + QStringLiteral("a/1.zip"), QByteArray(70000, 'a')));
    ASSERT_TRUE(testsupport::writeBytes(served + QStringLiteral("a/2.zip"), "two"));
    loopback::HttpServer server;
    ASSERT_TRUE(server.start(served));
    const QString root = server.rootUrl();

    const RStringPairList pairs{{root + QStringLiteral("a/1.zip"), local + QStringLiteral("x/1.zip")},
                                {root + QStringLiteral("a/2.zip"), local + QStringLiteral("x/2.zip")}};
    Outcome o = run(pairs, 15.0, QVariant(-1));
    ASSERT_TRUE(o.finished);
    // Compares the order as well as the content: pairs are reported in the order they were queued.
    EXPECT_EQ(o.completed, pairs);
    EXPECT_EQ(o.userData.toInt(), -1);
    EXPECT_EQ(testsupport::readBytes(local + QStringLiteral("x/1.zip")), QByteArray(70000, 'a'));
    EXPECT_EQ(testsupport::readBytes(local + QStringLiteral("x/2.zip")), QByteArray("two"));

    // The second file is not on the server: the run stops there, the first
    // one is kept, and the earlier file of the missing one's name stays.
    ASSERT_TRUE(testsupport::writeBytes(local + QStringLiteral("x/3.zip"), "earlier"));
    // The missing file stands in the middle, so one run shows both what happens to the pair before
    // it and to the pair after it.
    const RStringPairList more{{root + QStringLiteral("a/2.zip"), local + QStringLiteral("x/2b.zip")},
                               {root + QStringLiteral("a/3.zip"), local + QStringLiteral("x/3.zip")},
                               {root + QStringLiteral("a/1.zip"), local + QStringLiteral("x/1b.zip")}};
    o = run(more, 15.0, QVariant(0));
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.completed, more.mid(0, 1));
    EXPECT_EQ(o.url, more.at(1).first);
    EXPECT_EQ(o.file, more.at(1).second);
    EXPECT_TRUE(o.message.contains(QLatin1String("Not Found"), Qt::CaseInsensitive)) << o.message.toStdString();
    EXPECT_EQ(testsupport::readBytes(local + QStringLiteral("x/3.zip")), QByteArray("earlier"));
    // a/1.zip is on the server and would have arrived, so its absence shows that the queue stopped
    // at the failure.
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("x/1b.zip")));
    EXPECT_EQ(othersIn(local + QStringLiteral("x/"), {"1.zip", "2.zip", "2b.zip", "3.zip"}), QStringList());
}

// A server of the test: answers each request with the reply, then either
// closes the connection or keeps it open in silence.
class BadServer : public QObject
{
public:
    BadServer(const QByteArray &reply, bool close) : m_reply(reply), m_close(close)
    {
        // Port 0 lets the system pick a free port, which url() reads back. A fixed port could
        // already be taken.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // The socket is a child of m_server and is deleted with it, so nothing has to free it
            // here.
            QTcpSocket *s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                // An empty reply writes nothing, which is how the case of plain silence is made.
                s->write(m_reply);
                s->flush();
                // disconnectFromHost() sends what is still buffered before it closes, so the
                // client gets the whole reply first and then the end of the connection.
                if (m_close)
                    s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/t/0.zip").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_reply;
    bool m_close;
};

// Every case must fail, and each time the file that was there before must survive with no
// temporary file beside it.
TEST_F(DownloaderTest, SilenceTimesOutAndACutReplyIsNoFile)
{
    const QString target = local + QStringLiteral("0.zip");
    ASSERT_TRUE(testsupport::writeBytes(target, "earlier"));
    struct Case {
        const char *what;
        QByteArray reply;
        bool close;
        // Empty where the wording is left open; the test then asks just for some message.
        const char *message;
    };
    // Two replies promise 1000 bytes and send ten. With the connection kept open the run has to
    // time out; with it closed the missing 990 bytes must count as an error, not as a short file.
    const Case cases[] = {
        {"silence", QByteArray(), false, "Connection timed out."},
        {"headers, then silence", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789", false,
         "Connection timed out."},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789", true, ""},
        {"redirect that is not followed", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n",
         true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The server lives in this thread and answers from the same event loop that run() waits
        // in. It must outlive the run, hence its place before it.
        BadServer server(c.reply, c.close);
        const Outcome o = run({{server.url(), target}}, 0.5, QVariant(3));
        ASSERT_TRUE(o.failed);
        if (*c.message) {
            EXPECT_EQ(o.message, QLatin1String(c.message));
        }
        EXPECT_FALSE(o.message.isEmpty());
        EXPECT_EQ(o.userData.toInt(), 3);
        EXPECT_EQ(testsupport::readBytes(target), QByteArray("earlier"));
        EXPECT_EQ(othersIn(local, {"0.zip"}), QStringList());
    }
}

TEST_F(DownloaderTest, AFileThatCannotBeWrittenStopsTheRun)
{
    // A folder with the target's name makes it impossible to open that path as a file for writing.
    ASSERT_TRUE(QDir().mkpath(local + QStringLiteral("taken.zip")));
    // Nothing needs to listen on this port: the expected message is the one about the file, not
    // one about the connection.
    const Outcome o = run({{QStringLiteral("http://127.0.0.1:9/x.zip"), local + QStringLiteral("taken.zip")}}, 1.0,
                          QVariant(0));
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.message, QStringLiteral("File open error."));
    EXPECT_TRUE(o.completed.isEmpty());
}

} // namespace

} // namespace rdownloader_test
