#ifndef RDOWNLOADER_H
#define RDOWNLOADER_H

#include "rstringpairlist.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// The program's one download queue: fetches (address, local file) pairs one
// after the other over HTTP, in the GUI thread, and reports the end of each
// run through downloadFinished or downloadError.
//
// Users connect their slots to both signals, call download, and in the
// slot that is reached disconnect the signals again, so that a later run
// for another purpose does not reach them. One run at a time: download
// refuses a new run while one is in flight.
//
// Each file is written beside its final name and renamed into place only
// when its reply has arrived complete and without error, so a failed,
// timed-out or partial download leaves an earlier file of that name as it
// was and no partial one behind.
class RDownloader : public QObject
{
    Q_OBJECT

public:
    // Shows the busy message of a run with progress ("Downloading  <address>")
    // and takes it away again (an empty text); the main window supplies it.
    using BusyMessageHook = std::function<void(const QString &text)>;

    // The single instance; the first call creates it with the network access
    // manager as a child of parent (the main window), later calls ignore the
    // argument unless the manager went with its parent; then the new parent
    // gets a new one. It is never deleted.
    static RDownloader *instance(QObject *parent);

    // Starts a run over the pairs; timeoutSeconds <= 0 means no inactivity
    // time-out. False, with nothing started, while another run is in flight.
    bool download(const RStringPairList &pairs, double timeoutSeconds, const QVariant &userData,
                  bool showProgress);
    bool download(const QString &url, const QString &filePath, double timeoutSeconds,
                  const QVariant &userData, bool showProgress);

    bool isBusy() const { return m_running; }
    void setBusyMessageHook(BusyMessageHook hook) { m_busyHook = std::move(hook); }

signals:
    // The queue has run empty; completed holds every pair of the run.
    void downloadFinished(RDownloader *downloader, RStringPairList completed, QVariant userData);
    // The run stopped at (currentUrl, currentFilePath); completed holds the
    // pairs fetched before it.
    void downloadError(RDownloader *downloader, RStringPairList completed, QVariant userData,
                       QString currentUrl, QString currentFilePath, QString errorMessage);

private slots:
    void startNextDownload();
    void onReplyReadyRead();
    void onReplyFinished();
    void onTimeout();

private:
    explicit RDownloader(QObject *parent);
    ~RDownloader() override;
    void failRun(const QString &message);
    void setBusyMessage(const QString &text);
    QNetworkAccessManager *accessManager();

    QPointer<QNetworkAccessManager> m_manager;
    BusyMessageHook m_busyHook;
    bool m_busyShown = false;
    bool m_showProgress = false;
    bool m_running = false;
    QTimer m_timer;
    bool m_timedOut = false;
    double m_timeout = 0;
    QVariant m_userData;
    RStringPairList m_queue;
    RStringPairList m_completed;
    QString m_currentUrl;
    QString m_currentFilePath;
    std::unique_ptr<QSaveFile> m_file;
    QNetworkReply *m_reply = nullptr;
};

#endif
