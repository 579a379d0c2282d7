// The update check and the download of the SeaDataNet P35 vocabulary, both
// carried by the program's one downloader.

#include "rmainwindow.h"

#include "rcollectionmanager.h"

#include "dialoghelpers.h"
#include "dlgcheckversion.h"
#include "rdownloader.h"
#include "rsettingsfile.h"
#include "textfiles.h"
#include "xmlhelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {

// Every run of the shell waits this long for data before it gives up.
constexpr double DownloadTimeout = 15.0;

// Gives an empty string when there is no application object or the property is not set. Callers
// read empty as "no address" and leave out the download.
QString applicationAddress(const char *property)
{
    return qApp ? qApp->property(property).toString().trimmed() : QString();
}

} // namespace

RDownloader *RMainWindow::downloader()
{
    // The update check and the P35 chain share this one instance. Each therefore connects its own
    // handlers for a single run and takes them off when that run ends.
    RDownloader *dnl = RDownloader::instance(this);
    // The downloader outlives every window. A window that is gone, or being
    // taken apart (its access manager and replies go with its children),
    // shows nothing.
    RMainWindow *window = this;
    // The captured pointer is compared with the living window before it is used, so it is not
    // dereferenced after that window is gone.
    dnl->setBusyMessageHook([window](const QString &text) {
        if (RMainWindow::existingInstance() == window)
            window->setBusyMessage(text);
    });
    return dnl;
}

// The member pointers let each run choose its own pair of handlers. All connections use
// m_downloadReceiver as context object, which lets disconnectDownloader drop the lambdas without
// keeping a handle for each.
void RMainWindow::connectDownloader(
    RDownloader *dnl, void (RMainWindow::*finished)(RDownloader *, RStringPairList, QVariant),
    void (RMainWindow::*failed)(RDownloader *, RStringPairList, QVariant, QString, QString, QString))
{
    connect(dnl, &RDownloader::downloadFinished, &m_downloadReceiver,
            [this, finished](RDownloader *d, RStringPairList done, QVariant userData) {
                (this->*finished)(d, done, userData);
            });
    connect(dnl, &RDownloader::downloadError, &m_downloadReceiver,
            [this, failed](RDownloader *d, RStringPairList done, QVariant userData, QString url,
                           QString fn, QString errMsg) {
                (this->*failed)(d, done, userData, url, fn, errMsg);
            });
}

void RMainWindow::disconnectDownloader(RDownloader *dnl)
{
    // The null signal and null method act as wildcards: every connection from the downloader to
    // this receiver goes, and those to other receivers stay.
    if (dnl)
        disconnect(dnl, nullptr, &m_downloadReceiver, nullptr);
}

// --- Update check ---------------------------------------------------------------

void RMainWindow::checkForUpdates()
{
    // m_settings serves several groups, such as "Setup", "Website" and "Geometry". Each use
    // reloads the group it needs before it reads or writes values.
    m_settings->reload(QStringLiteral("Setup"));
    // With no date stored, the 1970 default makes the first check due at once.
    const QDateTime last = QDateTime::fromString(
        m_settings->stringValue(QStringLiteral("CheckForUpdatesDate"),
                                QStringLiteral("1970-01-01T00:00:00")),
        Qt::ISODate);
    // A date that does not parse counts as a check made today.
    const qint64 days = last.isValid() ? last.daysTo(QDateTime::currentDateTime()) : 0;
    // daysTo counts midnights passed, not spans of 24 hours: from 23:55 to 00:05 the next day is
    // 1. The limit itself is not enough, it must be exceeded, and a stored date in the future
    // gives a negative count and no check.
    if (days > UpdateCheckDays)
        startUpdateDownload(0);
}

// Mode 0 is the automatic check, whose failures go to the session log alone. A mode above 0 also
// answers with message boxes, and a negative one does nothing.
void RMainWindow::startUpdateDownload(int mode)
{
    if (mode < 0)
        return;
    // The file name is appended to this address as it stands, so the address has to end with a
    // slash.
    const QString root = applicationAddress("FileRootURL");
    const QString title = QStringLiteral("Checking for updates");
    if (root.isEmpty()) {
        addSessionLogLine(LogInfo, QStringLiteral("No update check: no file server address is set "
                                                  "(\"FileRootURL\" of group \"Website\")."));
        if (mode > 0)
            ::showMessageBox(this, title, QStringLiteral("No update server is set."),
                             QStringLiteral("The address of the file server is \"FileRootURL\" in "
                                            "group \"Website\" of the settings file."),
                             QMessageBox::Information);
        return;
    }
    RDownloader *dnl = downloader();
    // Connected before the download starts, so that no signal of the run is missed.
    connectDownloader(dnl, &RMainWindow::onCheckForUpdatesFinished,
                      &RMainWindow::onCheckForUpdatesError);
    // The mode travels as user data and comes back in the handlers, so no member has to remember
    // which kind of check is under way.
    if (!dnl->download(root + QStringLiteral("hux_versions.txt"),
                       m_runDir + QStringLiteral("HUX_download.txt"), DownloadTimeout,
                       QVariant(mode), true)) {
        // The run did not start, but another one is active on the same downloader. Handlers left
        // connected would take that run's result for the version list.
        disconnectDownloader(dnl);
        addSessionLogLine(LogInfo, QStringLiteral("No update check: another download is running."));
        if (mode > 0)
            ::showMessageBox(this, title,
                             QStringLiteral("Another download is in progress. Try again later."),
                             QString(), QMessageBox::Information);
    }
}

void RMainWindow::onCheckForUpdatesError(RDownloader *dnl, RStringPairList done,
                                         QVariant userData, QString url, QString fn,
                                         QString errMsg)
{
    (void)done;
    (void)fn;
    // Taken off first, because the message box below runs an event loop in which signals of a
    // later run could arrive.
    disconnectDownloader(dnl);
    addSessionLogLine(LogFailure, QStringLiteral("Update check: %1: %2").arg(url, errMsg));
    // The date stays, so that the automatic check runs again at the next start.
    if (userData.toInt() > 0)
        ::showMessageBox(this, QStringLiteral("Checking for updates"),
                         QStringLiteral("Error connecting to %1 :\n%2")
                             .arg(QCoreApplication::organizationDomain(), errMsg),
                         QString(), QMessageBox::Information);
}

void RMainWindow::onCheckForUpdatesFinished(RDownloader *dnl, RStringPairList done,
                                            QVariant userData)
{
    // Disconnected before anything else: dialog.exec() below runs its own event loop, and a run
    // started meanwhile must not end up in this handler.
    disconnectDownloader(dnl);
    if (done.isEmpty())
        return;
    const int mode = userData.toInt();
    // The second part of a pair is the local file, the first its address.
    const QString listFile = done.first().second;
    QString latest;
    int difference = NoVersion;
    {
        // The inner block ends the life of the settings object before the file it was reading is
        // removed.
        RSettingsFile list(listFile, "UTF-8", QStringLiteral("HUX"));
        // The call returns the difference and fills in the latest version's text. A difference of
        // 1 or more means that a newer version is available.
        difference = versionNumber(list, QStringLiteral("_l64"), &latest);
    }
    QFile::remove(listFile);

    // A check the user asked for shows the dialog whatever the result, an automatic one only for a
    // newer version. With mode 0, a difference of 0 shows nothing and 2 opens the dialog; in quiet
    // mode, 2 becomes a log line.
    if ((mode >= 1 || difference >= 1) && !m_quiet) {
        DlgCheckVersion dialog(this, QLatin1String(Version), latest, difference, webSiteUrl());
        connect(dialog.linkLabel(), &QLabel::linkActivated, this, &RMainWindow::spawnBrowser);
        dialog.exec();
    } else if (difference >= 1) {
        addSessionLogLine(LogInfo, QStringLiteral("Version %1 is available.").arg(latest));
    }
    if (mode == 0) {
        // The reload is needed although checkForUpdates did one: webSiteUrl() above leaves
        // m_settings on group "Website", and the date belongs to "Setup". Only the automatic check
        // moves the date, so a manual one does not delay it.
        m_settings->reload(QStringLiteral("Setup"));
        m_settings->setValue(QStringLiteral("CheckForUpdatesDate"),
                             QDateTime::currentDateTime().toString(Qt::ISODate));
        m_settings->save();
    }
}

QString RMainWindow::webSiteUrl()
{
    // Changes the current group of m_settings, so a caller that goes on with another group has to
    // reload it. The application's "URL" property serves when the setting is missing.
    m_settings->reload(QStringLiteral("Website"));
    return m_settings->stringValue(QStringLiteral("URL"),
                                   QCoreApplication::instance()->property("URL").toString());
}

// --- P35 vocabulary ---------------------------------------------------------------

QString RMainWindow::p35VersionQueryUrl(const QString &vocabRoot)
{
    // An address without a host gives an empty query, which downloadP35Files leaves out of its
    // list.
    const QUrl root(vocabRoot);
    if (!root.isValid() || root.host().isEmpty())
        return QString();
    // Plain joining again: the vocabulary root must end with a slash.
    const QString collection = vocabRoot + QStringLiteral("P35/current/");
    const QString sparql = QStringLiteral("SELECT * WHERE {\r\n<%1> "
                                          "<http://www.w3.org/2002/07/owl#versionInfo> ?version }\r\n")
                               .arg(collection);
    // Form encoding: blanks as "+", reserved characters percent-encoded.
    const QByteArray query = QUrl::toPercentEncoding(sparql).replace("%20", "+");
    // Only scheme, host and port remain, because the query service is addressed from the server's
    // root and not below the vocabulary's path.
    QUrl endpoint = root.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return endpoint.toString(QUrl::FullyEncoded) + QStringLiteral("/sparql/sparql?query=")
           + QString::fromLatin1(query) + QStringLiteral("&output=csv&stylesheet=");
}

// Returns -1 for a file that is absent, has no version element or holds a text that is not a whole
// number.
int RMainWindow::localP35Version(const QString &path)
{
    if (!QFileInfo::exists(path))
        return -1;
    const QDomDocument document = loadDomDocument(path);
    // firstChildElement on a null element gives another null element, so one test at the end
    // covers a break anywhere in the chain.
    const QDomElement version = document.documentElement()
                                    .firstChildElement(QStringLiteral("skos:Collection"))
                                    .firstChildElement(QStringLiteral("owl:versionInfo"));
    if (version.isNull())
        return -1;
    bool ok = false;
    const int value = version.text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

int RMainWindow::remoteP35Version(const QString &path)
{
    // The answer is CSV: the first line is the column heading, the second the version. With fewer
    // than two lines there is no answer, hence -1.
    const QStringList lines = readLinesFromFile(path);
    if (lines.size() < 2)
        return -1;
    return lines.at(1).trimmed().toInt();
}

// Starts a chain of up to two runs: version and conversion table first, then the vocabulary if it
// is needed. Each branch that ends the chain, failures included, calls runP35Aggregation.
void RMainWindow::downloadP35Files()
{
    const QString importDir = m_userDir + QStringLiteral("import/");
    QDir().mkpath(importDir);
    // The copies that come with the program fill the gaps, so the aggregation has files to work
    // with even without a network. Files already in the user's folder are kept.
    for (const char *relative : {"import/sdn_unit_conversions.txt", "import/P35_vocab.xml"}) {
        if (!QFileInfo::exists(m_userDir + QLatin1String(relative)))
            QFile::copy(m_includeDir + QLatin1String(relative), m_userDir + QLatin1String(relative));
    }
    const QString versionFile = importDir + QStringLiteral("P35_vocab_version.txt");
    // The answer of an earlier run must go: if this query fails, its old number would pass for the
    // server's current version.
    QFile::remove(versionFile);

    RStringPairList pairs;
    const QString query = p35VersionQueryUrl(applicationAddress("VocabRootURL"));
    if (!query.isEmpty())
        pairs.append({query, versionFile});
    const QString fileRoot = applicationAddress("FileRootURL");
    if (!fileRoot.isEmpty())
        pairs.append({fileRoot + QStringLiteral("sdn_unit_conversions.txt"),
                      importDir + QStringLiteral("sdn_unit_conversions.txt")});

    RDownloader *dnl = downloader();
    connectDownloader(dnl, &RMainWindow::onDownloadP35FilesStage1Finish,
                      &RMainWindow::onDownloadP35FilesError);
    // No run means no signal to carry the chain on, so the aggregation is called directly.
    if (!dnl->download(pairs, DownloadTimeout, QVariant(), true)) {
        disconnectDownloader(dnl);
        runP35Aggregation();
    }
}

void RMainWindow::onDownloadP35FilesStage1Finish(RDownloader *dnl, RStringPairList done,
                                                 QVariant userData)
{
    (void)done;
    (void)userData;
    // The first stage's handlers must be off before the second stage connects its own. Otherwise
    // the end of the vocabulary download would call this method again.
    disconnectDownloader(dnl);
    const QString importDir = m_userDir + QStringLiteral("import/");
    const int remote = remoteP35Version(importDir + QStringLiteral("P35_vocab_version.txt"));
    const QString vocabulary = importDir + QStringLiteral("P35_vocab.xml");
    const int local = localP35Version(vocabulary);
    const QString root = applicationAddress("VocabRootURL");
    // The vocabulary is left alone only when both versions are known and the local one is not
    // older. Local 90 and remote 90 go straight to the aggregation, 88 and 90 download, and so
    // does an unknown version (-1) on either side, provided that an address is set.
    if ((remote != -1 && local != -1 && local >= remote) || root.isEmpty()) {
        runP35Aggregation();
        return;
    }
    connectDownloader(dnl, &RMainWindow::onDownloadP35FilesFinish,
                      &RMainWindow::onDownloadP35FilesError);
    if (!dnl->download(root + QStringLiteral("P35/current/"), vocabulary, DownloadTimeout,
                       QVariant(), true)) {
        disconnectDownloader(dnl);
        runP35Aggregation();
    }
}

void RMainWindow::onDownloadP35FilesFinish(RDownloader *dnl, RStringPairList done,
                                           QVariant userData)
{
    (void)done;
    (void)userData;
    disconnectDownloader(dnl);
    runP35Aggregation();
}

void RMainWindow::onDownloadP35FilesError(RDownloader *dnl, RStringPairList done,
                                          QVariant userData, QString url, QString fn,
                                          QString errMsg)
{
    (void)done;
    (void)userData;
    (void)fn;
    // Serves both stages. After an error in the first one the vocabulary download is not tried.
    disconnectDownloader(dnl);
    // Not shown: the aggregation goes on with the files in place.
    addSessionLogLine(LogInfo, QStringLiteral("P35 vocabulary: %1: %2").arg(url, errMsg));
    runP35Aggregation();
}

void RMainWindow::runP35Aggregation()
{
    // The vocabulary and conversion files are in place (or the download
    // failed and the files in place serve): the aggregated export.
    if (!m_manager)
        return;
    // An empty result means that nothing was written, and the log line says so.
    const QString made = m_manager->exportSdnAggregated();
    addSessionLogLine(LogInfo, QStringLiteral("P35 aggregation: ")
                                   + (made.isEmpty() ? QStringLiteral("no collection written") : made));
}
