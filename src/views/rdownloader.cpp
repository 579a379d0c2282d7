#include "rdownloader.h"
#include "fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

RDownloader *RDownloader::instance(QObject *parent)
{
    // Created on first use and kept for the life of the process.
    static RDownloader *downloader = new RDownloader(parent);
    // A later main window takes over the access manager of one that is gone.
    if (parent && !downloader->m_manager)
        downloader->m_manager = new QNetworkAccessManager(parent);
    return downloader;
}

RDownloader::RDownloader(QObject *parent) : QObject(nullptr)
{
    m_manager = new QNetworkAccessManager(parent);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RDownloader::onTimeout);
}

RDownloader::~RDownloader() = default;

QNetworkAccessManager *RDownloader::accessManager()
{
    // The main window that owned the manager may be gone; the downloader
    // then keeps one of its own.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

bool RDownloader::download(const RStringPairList &pairs, double timeoutSeconds,
                           const QVariant &userData, bool showProgress)
{
    if (m_running)
        return false;
    m_running = true;
    m_showProgress = showProgress;
    m_timeout = timeoutSeconds;
    m_userData = userData;
    m_completed.clear();
    m_queue = pairs;
    startNextDownload();
    return true;
}

bool RDownloader::download(const QString &url, const QString &filePath, double timeoutSeconds,
                           const QVariant &userData, bool showProgress)
{
    return download(RStringPairList{{url, filePath}}, timeoutSeconds, userData, showProgress);
}

void RDownloader::startNextDownload()
{
    if (m_queue.isEmpty()) {
        m_running = false;
        emit downloadFinished(this, m_completed, m_userData);
        return;
    }
    const QPair<QString, QString> pair = m_queue.takeFirst();
    m_currentUrl = pair.first;
    m_currentFilePath = pair.second;

    QDir().mkpath(QFileInfo(m_currentFilePath).absolutePath());
    // Written beside the file and renamed over it only when complete.
    m_file = std::make_unique<QSaveFile>(m_currentFilePath);
    if (m_currentFilePath.isEmpty() || !m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        failRun(QStringLiteral("File open error."));
        return;
    }

    QNetworkRequest request{QUrl(m_currentUrl)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = accessManager()->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &RDownloader::onReplyFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &RDownloader::onReplyReadyRead);
    // The access manager belongs to the main window: a reply that goes with
    // it before it finished ends the run, so the downloader is not left busy
    // with a reply that no longer exists.
    connect(m_reply, &QObject::destroyed, this, [this](QObject *gone) {
        if (gone != m_reply)
            return;
        m_reply = nullptr;
        m_timer.stop();
        setBusyMessage(QString());
        if (m_file)
            m_file->cancelWriting();
        m_file.reset();
        failRun(QStringLiteral("Download cancelled."));
    });

    m_timedOut = false;
    if (m_timeout > 0) {
        m_timer.setInterval(static_cast<int>(std::min(m_timeout * 1000.0, 2.0e9)));
        m_timer.start();
    }
    if (m_showProgress)
        setBusyMessage(QStringLiteral("Downloading  %1").arg(m_currentUrl));
}

void RDownloader::onReplyReadyRead()
{
    if (!m_reply || !m_file)
        return;
    // The time-out counts from the last data received.
    if (m_timer.isActive())
        m_timer.start();
    const QByteArray data = m_reply->readAll();
    if (m_file->write(data) != data.size())
        m_reply->abort(); // finishes the reply; the file is discarded there
}

void RDownloader::onTimeout()
{
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

void RDownloader::onReplyFinished()
{
    m_timer.stop();
    setBusyMessage(QString());
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();

    QString message;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_timedOut) {
        message = QStringLiteral("Connection timed out.");
    } else if (!m_file || m_file->error() != QFileDevice::NoError) {
        message = QStringLiteral("File write error.");
    } else if (reply->error() != QNetworkReply::NoError) {
        message = reply->errorString();
    } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        // A reply that is not the file (a redirect that was not followed).
        message = QStringLiteral("The server replied %1 %2.")
                      .arg(status.toInt())
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    if (message.isEmpty()) {
        const QByteArray rest = reply->readAll();
        if (m_file->write(rest) != rest.size() || !commitSaveFile(*m_file))
            message = QStringLiteral("File write error.");
    }
    reply->close();
    if (!message.isEmpty()) {
        if (m_file)
            m_file->cancelWriting();
        m_file.reset();
        failRun(message);
        return;
    }
    m_file.reset();
    m_completed.append({m_currentUrl, m_currentFilePath});
    startNextDownload();
}

void RDownloader::failRun(const QString &message)
{
    m_queue.clear();
    m_running = false;
    emit downloadError(this, m_completed, m_userData, m_currentUrl, m_currentFilePath, message);
}

void RDownloader::setBusyMessage(const QString &text)
{
    if (text.isEmpty() && !m_busyShown)
        return;
    m_busyShown = !text.isEmpty();
    if (m_busyHook)
        m_busyHook(text);
}
