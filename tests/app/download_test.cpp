// The update check and the vocabulary download against a small HTTP server
// of the test on 127.0.0.1: when a check is due, what the answer shows,
// which date is kept, what an error or a cut reply leaves, and which files
// the vocabulary download fetches before the aggregation; and the verdicts
// against python's own file server.

#include "windowhome.h"

#include "../views/modaldriver.h"

#include "dlgcheckversion.h"
#include "rdownloader.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <cstdlib>
#include <map>

namespace download_test {

namespace {

using windowhome::readFile;
using windowhome::waitFor;
using windowhome::writeFile;

// Answers GET requests by path from a table: a body, or a status line
// without body, or a body cut short of its stated length. Every requested
// path (with its query) is recorded.
class TestServer
{
public:
    // Filled by brace lists in the order body, status, cut, so {"text"} alone is a complete answer
    // with status 200.
    struct Reply
    {
        QByteArray body;
        int status = 200;
        // The stated length is 100 bytes more than what is sent before the connection closes.
        bool cut = false;
    };

    TestServer()
    {
        // Port 0 lets the system pick a free port, which root() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, hence the loop until none is
            // left.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    // The key is the path with its leading slash and without query, as in "/hux_versions.txt". A
    // second call for the same path replaces the reply, which lets a test change the answer
    // between cases.
    void set(const QString &path, const Reply &reply) { m_replies[path] = reply; }
    // In order of arrival and growing until a test clears it, so loops that compare the whole list
    // clear it for each case.
    QStringList requests;

private:
    // Gathers input until the header is complete, sends one answer and closes the connection.
    void serve(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, so the bytes are kept between readyRead signals.
        // The buffer outlives this call and is freed when the socket is destroyed.
        auto *buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The request line "GET /a?b=1 HTTP/1.1" split at blanks has "/a?b=1" at index 1; the
            // part before the question mark, "/a", is the key of the lookup.
            const QByteArray target = buffer->split(' ').value(1);
            buffer->clear();
            const QString full = QString::fromLatin1(target);
            requests << full;
            const QString path = full.section(QLatin1Char('?'), 0, 0);
            const auto found = m_replies.find(path);
            // An unknown path gets an empty 404, so a test makes a download fail by simply not
            // setting a reply.
            const Reply reply = found != m_replies.end() ? found->second : Reply{"", 404, false};
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status)
                             + (reply.status == 200 ? " OK" : " Not Found") + "\r\n";
            // A cut reply with the 17 bytes of "[HUX]\n_l64=9.9.9\n" announces 117, so the client
            // can tell from the early close that the body is incomplete.
            out += "Content-Length: " + QByteArray::number(reply.body.size() + (reply.cut ? 100 : 0))
                   + "\r\nConnection: close\r\n\r\n" + reply.body;
            socket->write(out);
            socket->flush();
            // Closes after the pending bytes are written; the disconnected signal then deletes the
            // socket and with it the buffer.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::map<QString, Reply> m_replies;
};

// The server is a member, so every test has its own port, replies and request list. Tests that
// need another server change FileRootURL after SetUp.
class DownloadTest : public windowhome::WindowHomeTest
{
protected:
    void SetUp() override
    {
        windowhome::WindowHomeTest::SetUp();
        qApp->setProperty("FileRootURL", server.root());
        qApp->setProperty("VocabRootURL", server.root() + QStringLiteral("collection/"));
    }

    // A window whose last automatic check is the given date (nullptr: none).
    RMainWindow *windowCheckedAt(const char *date)
    {
        // Written before the window is created, so the date is already in the file when the window
        // starts. With nullptr a date from an earlier window stays in place; a caller that needs
        // "never checked" must begin without one.
        if (date)
            setSetting(QStringLiteral("Setup"), QStringLiteral("CheckForUpdatesDate"),
                       QLatin1String(date));
        RMainWindow *w = RMainWindow::instance();
        // The first start writes the site address; the update dialog reads
        // it afresh from the file.
        setSetting(QStringLiteral("Website"), QStringLiteral("URL"),
                   QStringLiteral("https://example.org/"));
        return w;
    }

    QString storedDate() const
    {
        // Opened anew at each call, so it shows what is in the file now and not what a window
        // holds in memory.
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Setup"));
        return settings.stringValue(QStringLiteral("CheckForUpdatesDate"));
    }

    // Asked with the window, so that a first call makes the access manager
    // its child as the program does.
    static bool idle() { return !RDownloader::instance(RMainWindow::existingInstance())->isBusy(); }

    TestServer server;
};

// The extra minute puts the moment clearly past the full number of days: daysAgo(10) lies 10 days
// and 1 minute back, which the test below still takes as not due, while daysAgo(11) is due.
QString daysAgo(int days)
{
    return QDateTime::currentDateTime().addDays(-days).addSecs(-60).toString(Qt::ISODate);
}

TEST_F(DownloadTest, AutomaticCheckIsDueAfterTenDays)
{
    server.set(QStringLiteral("/hux_versions.txt"), {"[HUX]\n_l64=5.2.1\n"});
    // The cases hold bare pointers into these arrays, so the arrays need names and must live as
    // long as the loop.
    const QByteArray tenDays = daysAgo(10).toLatin1();
    const QByteArray elevenDays = daysAgo(11).toLatin1();
    struct Case
    {
        const char *date; // nullptr: never checked
        bool checks;
    };
    // A missing date makes the check due, but a date that cannot be parsed does not, and its text
    // stays in the settings unchanged.
    const Case cases[] = {{tenDays.constData(), false},
                          {elevenDays.constData(), true},
                          {nullptr, true},
                          {"last tuesday", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date ? c.date : "never");
        server.requests.clear();
        RMainWindow *w = windowCheckedAt(c.date);
        ASSERT_NE(w, nullptr);
        // No dialog is announced to the driver, so the count of unexpected ones must stay 0
        // whether or not a check runs.
        modaltest::ModalDriver driver;
        w->checkForUpdates();
        // Returns at once when no check was started, so both kinds of case share this wait.
        ASSERT_TRUE(waitFor(idle));
        QCoreApplication::processEvents();
        EXPECT_EQ(server.requests, c.checks ? QStringList{"/hux_versions.txt"} : QStringList());
        if (c.checks) {
            // The running version is the latest: nothing shown, date kept.
            const QDateTime stored = QDateTime::fromString(storedDate(), Qt::ISODate);
            EXPECT_LE(std::abs(stored.secsTo(QDateTime::currentDateTime())), 60);
            EXPECT_FALSE(QFileInfo::exists(w->sessionDir() + QStringLiteral("HUX_download.txt")));
        } else {
            // c.date is not null here, because the nullptr case is one that checks.
            EXPECT_EQ(storedDate(), QLatin1String(c.date));
        }
        EXPECT_EQ(driver.unexpected(), 0);
        delete w;
        // Without this the date of one case would still be in the file for the next, and the
        // nullptr case would not start as never checked.
        QFile::remove(settingsPath());
    }
}

TEST_F(DownloadTest, AnswerOfTheCheckByModeAndVersion)
{
    struct Case
    {
        // With 0 a dialog appears for a newer version only and the date is written; with 1 a
        // dialog appears whatever the version is and the date stays.
        int mode;
        QByteArray list;
        bool shown;
        const char *latest;
        const char *message;
        bool dateWritten;
    };
    // A list without an _l64 line counts as version 0.0.0, even if other systems have 9.0.0. A
    // reply that is no version list at all still ends an automatic check quietly and renews the
    // date.
    const Case cases[] = {
        {0, "[HUX]\n_l64=5.3.0\n", true, "5.3.0", "A newer HUX version is available for download.", true},
        {0, "[HUX]\n_l64=5.2.1\n", false, "", "", true},
        {1, "[HUX]\n_l64=5.2.1\n", true, "5.2.1", "You already have the latest HUX version installed.",
         false},
        {1, "[HUX]\n_l64=5.1.9\n", true, "5.1.9", "You already have the latest HUX version installed.",
         false},
        {1, "[HUX]\n_w32=9.0.0\n_w64=9.0.0\n", true, "0.0.0", "You already have the latest HUX version installed.",
         false},
        {0, "<html>moved</html>", false, "", "", true},
    };
    const QString browserOut = root.filePath(QStringLiteral("browser.args"));
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"),
               recordingProgram(QStringLiteral("browser"), browserOut));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString() + " mode " + std::to_string(c.mode));
        server.set(QStringLiteral("/hux_versions.txt"), {c.list});
        // A fixed old date makes any write visible: the check at the end of the loop only asks
        // whether the stored text differs from it.
        RMainWindow *w = windowCheckedAt("2000-01-01T00:00:00");
        ASSERT_NE(w, nullptr);
        // Keeps the arguments recorded in the previous case from passing for those of this one.
        QFile::remove(browserOut);
        modaltest::ModalDriver driver;
        QString latest, message;
        if (c.shown)
            driver.expect<DlgCheckVersion>([&](DlgCheckVersion *dialog) {
                // The handler runs while the dialog is open, so the texts are copied out and
                // compared after it has closed.
                message = dialog->message();
                const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
                // latest is filled only by a label that shows exactly the expected version; if
                // there is none it stays empty and the comparison below fails.
                for (const QLabel *label : labels)
                    if (label->text() == QLatin1String(c.latest))
                        latest = label->text();
                // The link opens the download page of the site in the browser.
                EXPECT_TRUE(dialog->linkLabel()->text().contains(
                    QStringLiteral("href=\"https://example.org/en/software/download/\"")));
                // Emitting the signal stands for a click on the link and needs no mouse position
                // inside the label.
                emit dialog->linkLabel()->linkActivated(dialog->downloadPage());
                dialog->reject();
            });
        w->startUpdateDownload(c.mode);
        // Both conditions are needed: the download can be over before the expected dialog has been
        // handled.
        ASSERT_TRUE(waitFor([&] { return idle() && driver.pending() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.unexpected(), 0);
        if (c.shown) {
            EXPECT_EQ(message, QLatin1String(c.message));
            EXPECT_EQ(latest, QLatin1String(c.latest));
            EXPECT_EQ(recordedArguments(browserOut),
                      QStringList{"https://example.org/en/software/download/"});
        }
        EXPECT_EQ(storedDate() != QLatin1String("2000-01-01T00:00:00"), c.dateWritten);
        EXPECT_FALSE(QFileInfo::exists(w->sessionDir() + QStringLiteral("HUX_download.txt")));
        delete w;
    }
}

TEST_F(DownloadTest, FailedCheckKeepsTheDateAndSaysSoOnlyWhenAsked)
{
    struct Case
    {
        const char *what;
        TestServer::Reply reply;
        int mode;
    };
    // The cut replies carry version 9.9.9 on purpose: if the incomplete text were used, a dialog
    // for a newer version would come up and the test would fail.
    const Case cases[] = {
        {"missing", {"", 404, false}, 0},
        {"cut short", {"[HUX]\n_l64=9.9.9\n", 200, true}, 0},
        {"missing, asked", {"", 404, false}, 1},
        {"cut short, asked", {"[HUX]\n_l64=9.9.9\n", 200, true}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.set(QStringLiteral("/hux_versions.txt"), c.reply);
        RMainWindow *w = windowCheckedAt("2000-01-01T00:00:00");
        ASSERT_NE(w, nullptr);
        modaltest::ModalDriver driver;
        QString text;
        // Only a check with mode 1 may report the error; with mode 0 the message box would count
        // as unexpected.
        if (c.mode > 0)
            driver.expect<QMessageBox>([&text](QMessageBox *box) {
                text = box->windowTitle() + '|' + box->text();
                box->accept();
            });
        w->startUpdateDownload(c.mode);
        ASSERT_TRUE(waitFor([&] { return idle() && driver.pending() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.unexpected(), 0) << "no version dialog from a failed list";
        if (c.mode > 0) {
            // Title and text are joined with a bar so that one comparison covers both. Only the
            // beginning is checked, which leaves the wording after the line break open.
            EXPECT_TRUE(text.startsWith(QStringLiteral("Checking for updates|Error connecting to ")
                                        + QCoreApplication::organizationDomain() + QStringLiteral(" :\n")))
                << text.toStdString();
        }
        // As the old date stays, the next automatic check is due again after a failure.
        EXPECT_EQ(storedDate(), QStringLiteral("2000-01-01T00:00:00"));
        EXPECT_FALSE(QFileInfo::exists(w->sessionDir() + QStringLiteral("HUX_download.txt")));
        EXPECT_TRUE(readFile(w->runLogFile()).contains("FAILURE\tUpdate check: " + server.root().toLatin1()));
        delete w;
    }
}

// No date is stored, so a check would be due; the empty address alone keeps it from sending a
// request. The date stays empty too, so the check remains due.
TEST_F(DownloadTest, WithoutFileServerTheCheckAsksNothingAndSaysSo)
{
    qApp->setProperty("FileRootURL", QString());
    RMainWindow *w = windowCheckedAt(nullptr);
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    w->checkForUpdates();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(storedDate().isEmpty());
    EXPECT_TRUE(readFile(w->runLogFile()).contains("INFO\tNo update check: no file server address is set"));
}

// The vocabulary collection document with its version.
QByteArray vocabulary(int version)
{
    // The version number is the only part that varies, and the tests read it back with
    // localP35Version.
    return "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:skos=\"http://www.w3.org/2004/02/skos/core#\" xmlns:owl=\"http://www.w3.org/2002/07/owl#\">\n"
           "<skos:Collection><owl:versionInfo>"
           + QByteArray::number(version) + "</owl:versionInfo></skos:Collection>\n</rdf:RDF>\n";
}

TEST_F(DownloadTest, VocabularyIsFetchedOnlyWhenTheServersVersionIsNewer)
{
    // The version query answers 42 while the document served below says 43. A local 43 therefore
    // proves that the document itself was fetched and put in place.
    server.set(QStringLiteral("/sparql/sparql"), {"version\n42\n"});
    server.set(QStringLiteral("/sdn_unit_conversions.txt"), {"served units\n"});
    server.set(QStringLiteral("/collection/P35/current/"), {vocabulary(43)});
    // Differs from the served table, so the content found afterwards tells which of the two was
    // kept.
    writeFile(install + QStringLiteral("include/import/sdn_unit_conversions.txt"), "installed units\n");
    struct Case
    {
        const char *what;
        int local; // -1: no file anywhere
        bool fetched;
    };
    // The local number is compared with the server's 42: 42 and 50 need no download, 41 and a
    // missing file do.
    const Case cases[] = {{"same version", 42, false},
                          {"newer here", 50, false},
                          {"older here", 41, true},
                          {"none here", -1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.requests.clear();
        RMainWindow *w = RMainWindow::instance();
        ASSERT_NE(w, nullptr);
        const QString xml = userDir() + QStringLiteral("import/P35_vocab.xml");
        // The case before may have left version 43 here, which would turn "none here" into "newer
        // here".
        QFile::remove(xml);
        QFile::remove(userDir() + QStringLiteral("import/sdn_unit_conversions.txt"));
        if (c.local >= 0)
            writeFile(xml, vocabulary(c.local));
        // Windows started within the same second share the run folder.
        QFile::remove(w->runLogFile());
        w->downloadP35Files();
        // The aggregation follows the downloads, so once its line is in the log the list of
        // requests is complete.
        ASSERT_TRUE(waitFor([&] { return readFile(w->runLogFile()).contains("P35 aggregation"); }));
        // Guards the two index accesses below; a shorter list ends the test here.
        ASSERT_GE(server.requests.size(), 2);
        EXPECT_TRUE(server.requests[0].startsWith(QStringLiteral("/sparql/sparql?query=")));
        EXPECT_EQ(server.requests[1], QStringLiteral("/sdn_unit_conversions.txt"));
        // The unit table is fetched in every case; the third request, for the vocabulary, comes
        // only when the local version is older or missing.
        EXPECT_EQ(server.requests.size(), c.fetched ? 3 : 2);
        EXPECT_EQ(RMainWindow::localP35Version(xml), c.fetched ? 43 : c.local);
        EXPECT_EQ(readFile(userDir() + QStringLiteral("import/sdn_unit_conversions.txt")),
                  QByteArray("served units\n"));
        // The reply to the version query is kept as a file, a heading line followed by the number,
        // and is read back from there.
        EXPECT_EQ(RMainWindow::remoteP35Version(userDir() + QStringLiteral("import/P35_vocab_version.txt")), 42);
        ASSERT_TRUE(waitFor(idle));
        delete w;
    }

    // The version query: the collection's owl:versionInfo, as CSV.
    const QUrlQuery query(QUrl(server.root() + server.requests[0].mid(1)));
    // The query examined is that of the last case, whose requests are still in the list. Its
    // leading slash was dropped because root() already ends in one.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 3);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("output")), QStringLiteral("csv"));
    EXPECT_TRUE(query.hasQueryItem(QStringLiteral("stylesheet")));
    // QUrlQuery leaves a plus sign as it is, so blanks encoded that way are turned back by hand.
    // The expected text has no plus of its own that this could change.
    const QString sparql = query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded)
                               .replace(QLatin1Char('+'), QLatin1Char(' '));
    // The subject is the VocabRootURL given in SetUp with "P35/current/" added, so the query names
    // the same address that the document is fetched from.
    EXPECT_EQ(sparql, QStringLiteral("SELECT * WHERE {\r\n<%1collection/P35/current/> "
                                     "<http://www.w3.org/2002/07/owl#versionInfo> ?version }\r\n")
                          .arg(server.root()));
}

// Runs two downloads in one window: first the version query fails, then the vocabulary arrives
// incomplete. Version 7 has to survive both.
TEST_F(DownloadTest, FailedVocabularyDownloadLeavesTheFilesInPlace)
{
    // The server knows nothing: the first request fails, the installed
    // table and vocabulary are copied in and kept.
    writeFile(install + QStringLiteral("include/import/sdn_unit_conversions.txt"), "installed units\n");
    writeFile(install + QStringLiteral("include/import/P35_vocab.xml"), vocabulary(7));
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    QFile::remove(w->runLogFile());
    w->downloadP35Files();
    ASSERT_TRUE(waitFor([&] { return readFile(w->runLogFile()).contains("P35 aggregation"); }));
    // The failed version query ends the sequence: neither the unit table nor the vocabulary is
    // asked for.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(readFile(userDir() + QStringLiteral("import/sdn_unit_conversions.txt")),
              QByteArray("installed units\n"));
    EXPECT_EQ(RMainWindow::localP35Version(userDir() + QStringLiteral("import/P35_vocab.xml")), 7);
    EXPECT_EQ(driver.unexpected(), 0) << "download errors are not shown";

    // The vocabulary cut short keeps the one in place.
    server.set(QStringLiteral("/sparql/sparql"), {"version\n8\n"});
    server.set(QStringLiteral("/sdn_unit_conversions.txt"), {"served units\n"});
    // Version 8 is newer than the local 7, so the download is really tried, and only the
    // incomplete body keeps the old file.
    server.set(QStringLiteral("/collection/P35/current/"), {vocabulary(8), 200, true});
    // The line of the first run would otherwise satisfy the wait below before the second run has
    // done anything.
    QFile::remove(w->runLogFile());
    w->downloadP35Files();
    ASSERT_TRUE(waitFor([&] { return readFile(w->runLogFile()).contains("P35 aggregation"); }));
    EXPECT_EQ(RMainWindow::localP35Version(userDir() + QStringLiteral("import/P35_vocab.xml")), 7);
    // The full list, hidden files included, shows that the broken download leaves no partial file
    // beside the real ones.
    EXPECT_EQ(QDir(userDir() + QStringLiteral("import")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"P01_param_decompositions.txt", "P35_vocab.xml", "P35_vocab_version.txt",
                           "sdn_unit_conversions.txt"}));
}

TEST_F(DownloadTest, AWindowClosedDuringACheckLeavesTheDownloaderFree)
{
    // A server that takes the request and never answers.
    QTcpServer silent;
    // The connection is completed by the system and then waits in the queue of this server, which
    // never takes it; the client stays busy with an open request.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    qApp->setProperty("FileRootURL", QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    RMainWindow *w = windowCheckedAt(nullptr);
    ASSERT_NE(w, nullptr);
    w->startUpdateDownload(0);
    // Deleting the window before the connection exists would not test a check that is under way.
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }));
    EXPECT_FALSE(idle());
    delete w;
    EXPECT_TRUE(idle()) << "the reply went with the window's access manager";

    // The next window checks at once (the stored address was the silent
    // server's).
    server.set(QStringLiteral("/hux_versions.txt"), {"[HUX]\n_l64=5.2.1\n"});
    w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    // Has to follow instance(), since the new window sets the property from the stored address.
    qApp->setProperty("FileRootURL", server.root());
    w->startUpdateDownload(0);
    EXPECT_TRUE(waitFor(idle)) << readFile(w->runLogFile()).toStdString();
    // One request and a stored date show that the second check ran to its end and was not turned
    // away as busy.
    EXPECT_EQ(server.requests, QStringList{"/hux_versions.txt"});
    EXPECT_FALSE(storedDate().isEmpty());
}

} // namespace

namespace {

// Python's own file server ("python3 -m http.server") on 127.0.0.1 over a
// folder, on a port that was free a moment before; stopped with the object.
class PythonFileServer
{
public:
    // Tries up to five ports and leaves m_port at 0 if none works, so the caller has to ask
    // running() before using root().
    explicit PythonFileServer(const QString &folder)
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFileInfo(python).isExecutable())
            return;
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            quint16 port = 0;
            {
                // The probe lives in this inner block only, so its port is released before python
                // binds it. Another program may take the port in between, which is why there are
                // several attempts.
                QTcpServer probe;
                if (!probe.listen(QHostAddress::LocalHost, 0))
                    continue;
                port = probe.serverPort();
            }
            m_process.start(python, {QStringLiteral("-m"), QStringLiteral("http.server"),
                                     QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                     QStringLiteral("--directory"), folder, QString::number(port)});
            if (!m_process.waitForStarted(10000))
                continue;
            // Up when it accepts a connection; gone when the port was taken.
            QElapsedTimer timer;
            timer.start();
            // Ends early when the process has exited, for example because the port was taken, and
            // otherwise after ten seconds at most.
            while (m_process.state() == QProcess::Running && timer.elapsed() < 10000) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                if (socket.waitForConnected(200)) {
                    m_port = port;
                    break;
                }
                QTest::qWait(50);
            }
            // A process that runs but never accepted a connection must be ended first, as a
            // QProcess cannot be started again while it is running.
            if (m_port == 0)
                stop();
        }
    }
    ~PythonFileServer() { stop(); }

    bool running() const { return m_port != 0; }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    // Does nothing when no process is running, so the constructor and the destructor can both call
    // it. Waiting after the kill lets the process end before the object goes on.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess m_process;
    // Set only after a connection has succeeded; 0 means that no server is available.
    quint16 m_port = 0;
};

} // namespace

TEST_F(DownloadTest, VerdictsFromPythonsFileServer)
{
    const QString folder = root.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(folder));
    PythonFileServer python(folder);
    // Without a usable python the test is reported as skipped, not as failed.
    if (!python.running())
        GTEST_SKIP() << "python3's http.server could not be started";
    qApp->setProperty("FileRootURL", python.root());
    const QString browserOut = root.filePath(QStringLiteral("browser.args"));
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"),
               recordingProgram(QStringLiteral("browser"), browserOut));

    // The lists are built from the running version, so the cases hold for any release: 5.2.1 would
    // give 6.0.0 as the newer one.
    const QString running = QLatin1String(RMainWindow::Version);
    const QString newer = QStringLiteral("%1.0.0").arg(running.section('.', 0, 0).toInt() + 1);
    const char *const newerText = "A newer HUX version is available for download.";
    const char *const latestText = "You already have the latest HUX version installed.";
    struct Case
    {
        const char *what;
        QString list;   // the file's text; empty: no file
        int mode;
        QString latest; // shown as the latest version; empty: no dialog
        const char *verdict;
    };
    // The second case puts a low _w64 line before the newer _l64 one, so a reader that took the
    // first entry would report the wrong version. An empty list text means that python has no file
    // to serve and answers with an error.
    const Case cases[] = {
        {"newer, automatic", "[HUX]\n_l64=" + newer + "\n", 0, newer, newerText},
        {"newer, asked", "[HUX]\n_w64=0.0.1\n_l64=" + newer + "\n", 1, newer, newerText},
        {"equal, automatic", "[HUX]\n_l64=" + running + "\n", 0, QString(), ""},
        {"equal, asked", "[HUX]\n_l64=" + running + "\n", 1, running, latestText},
        {"older, asked", "[HUX]\n_l64=0.9.9\n", 1, QStringLiteral("0.9.9"), latestText},
        {"no Linux version, asked", "[HUX]\n_w64=" + newer + "\n", 1, QStringLiteral("0.0.0"),
         latestText},
        {"no list, asked", QString(), 1, QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString list = folder + QStringLiteral("/hux_versions.txt");
        // The folder is shared by all cases, so the previous list must go; otherwise the case
        // without a list would find one.
        QFile::remove(list);
        if (!c.list.isEmpty())
            writeFile(list, c.list.toUtf8());
        RMainWindow *w = windowCheckedAt("2000-01-01T00:00:00");
        ASSERT_NE(w, nullptr);
        QFile::remove(browserOut);
        modaltest::ModalDriver driver;
        QString latest, verdict, failure;
        if (!c.latest.isEmpty()) {
            driver.expect<DlgCheckVersion>([&](DlgCheckVersion *dialog) {
                verdict = dialog->message();
                // The label is found by its object name and not by its text, so a wrong version is
                // caught and appears in the failure message.
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    if (label->objectName() == QLatin1String("verLatest"))
                        latest = label->text();
                emit dialog->linkLabel()->linkActivated(dialog->downloadPage());
                dialog->accept();
            });
        } else if (c.mode > 0) {
            // Only an asked check without a list comes here. The automatic case with an equal
            // version announces no dialog, so one that appeared would count as unexpected.
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                failure = box->text();
                box->accept();
            });
        }
        w->startUpdateDownload(c.mode);
        ASSERT_TRUE(waitFor([&] { return idle() && driver.pending() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.unexpected(), 0);
        if (!c.latest.isEmpty()) {
            EXPECT_EQ(latest, c.latest);
            EXPECT_EQ(verdict, QLatin1String(c.verdict));
            // The link reaches the stand-in browser.
            EXPECT_EQ(recordedArguments(browserOut),
                      QStringList{"https://example.org/en/software/download/"});
        } else if (c.mode > 0) {
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Error connecting to "))) << failure.toStdString();
        }
        delete w;
    }
}

} // namespace download_test
