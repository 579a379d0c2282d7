#include "rmaptiledownload.h"

#include "maptilearchive.h"
#include "rdownloader.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rmaptilehost.h"

#include "huxerror.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

void RMapTileHost::reportTileFailure(const QString &text)
{
    qWarning("%s", qPrintable(text));
}

namespace {

// The host's busy message for the life of a scope.
class BusyMessage
{
public:
    BusyMessage(RMapTileHost *host, const QString &text) : m_host(host)
    {
        m_host->setTileBusyMessage(text);
    }
    ~BusyMessage() { m_host->setTileBusyMessage(QString()); }
    BusyMessage(const BusyMessage &) = delete;
    BusyMessage &operator=(const BusyMessage &) = delete;

private:
    RMapTileHost *m_host;
};

} // namespace

RMapTileDownload::RMapTileDownload(RMapTileHost *host, QObject *parent)
    : QObject(parent), m_host(host)
{
}

QString RMapTileDownload::tileRootUrl()
{
    const QCoreApplication *app = QCoreApplication::instance();
    const QString root = app ? app->property("FileRootURL").toString() : QString();
    // No file server set: there is no address, not one relative to nothing.
    return root.isEmpty() ? QString() : root + QStringLiteral("coast/");
}

void RMapTileDownload::checkTilesAndPaint(int id)
{
    if (!startTileDownloads(id))
        m_host->paintWindows(id);
}

bool RMapTileDownload::startTileDownloads(int id)
{
    if (id >= 1)
        return false;
    if (m_downloading) {
        // The run in flight paints when it ends; -1 (the whole canvas)
        // includes the map window.
        m_pendingId = std::min(m_pendingId, id);
        return true;
    }
    RMapWindow *window = m_host->tileMapWindow();
    RGeographicMap *map = window ? window->geographicMap() : nullptr;
    const RMapPackage *package = map ? map->package() : nullptr;
    if (!package)
        return false;
    const QString root = tileRootUrl();
    if (root.isEmpty()) {
        // Said once; the map is painted with the tiles on the disk and
        // chosen again from them, so that it is not asked for at every
        // repaint.
        if (package->missingTiles(package->tilesForMap(map)).isEmpty())
            return false;
        if (!m_toldNoServer)
            m_host->reportTileFailure(
                QStringLiteral("Map tiles of %1 not downloaded: no file server address is set "
                               "(\"FileRootURL\" of group \"Website\").")
                    .arg(package->name()));
        m_toldNoServer = true;
        useAutomaticResolution();
        return false;
    }
    const RStringPairList pairs = package->tileDownloads(package->tilesForMap(map), root);
    if (pairs.isEmpty())
        return false;

    RDownloader *downloader = RDownloader::instance(m_host->tileDownloaderParent());
    if (downloader->isBusy())
        return false; // another run holds the downloader; the map shows what is on the disk
    connect(downloader, &RDownloader::downloadFinished, this,
            &RMapTileDownload::onDownloadTileFinished, Qt::UniqueConnection);
    connect(downloader, &RDownloader::downloadError, this, &RMapTileDownload::onDownloadTileError,
            Qt::UniqueConnection);
    m_downloading = true;
    m_pendingId = id;
    downloader->download(pairs, TimeoutSeconds, QVariant(id), true);
    return true;
}

void RMapTileDownload::onDownloadTileFinished(RDownloader *downloader, RStringPairList completed,
                                              QVariant userData)
{
    const int id = m_downloading ? std::min(m_pendingId, userData.toInt()) : userData.toInt();
    bool unpacked = true;
    {
        const BusyMessage busy(m_host, QStringLiteral("Unpacking."));
        unpacked = unpackTiles(completed);
    }
    disconnectDownloader(downloader);
    m_downloading = false;
    if (!unpacked)
        useAutomaticResolution();
    if (RMapWindow *window = m_host->tileMapWindow())
        window->resetSavedArea();
    m_host->paintWindows(id);
}

void RMapTileDownload::onDownloadTileError(RDownloader *downloader, RStringPairList completed,
                                           QVariant userData, QString currentUrl,
                                           QString currentFilePath, QString errorMessage)
{
    const int id = m_downloading ? std::min(m_pendingId, userData.toInt()) : userData.toInt();
    disconnectDownloader(downloader);
    m_downloading = false;
    m_host->reportTileFailure(QStringLiteral("map tile download of %1 to %2 failed: %3")
                                  .arg(currentUrl, currentFilePath, errorMessage));
    // The tiles that did arrive before the failure are kept.
    {
        const BusyMessage busy(m_host, QStringLiteral("Unpacking."));
        unpackTiles(completed);
    }
    useAutomaticResolution();
    if (RMapWindow *window = m_host->tileMapWindow())
        window->resetSavedArea();
    m_host->paintWindows(id);
}

bool RMapTileDownload::unpackTiles(const RStringPairList &completed)
{
    bool ok = true;
    for (const auto &pair : completed) {
        const QString &path = pair.second;
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        if (!MapTileArchive::unpack(path)) {
            m_host->reportTileFailure(HUX::lastErrorText());
            ok = false;
        }
        QFile::remove(path);
    }
    return ok;
}

void RMapTileDownload::useAutomaticResolution()
{
    RMapWindow *window = m_host->tileMapWindow();
    if (!window)
        return;
    window->setResolutionName(RMapWindow::AutomaticResolution);
    // Only packages whose tiles are on the disk, so that the map is not
    // fetched for again at the next repaint.
    if (RGeographicMap *map = window->geographicMap())
        map->setResolution(RMapPackageSet::automaticName(), m_host->tileMapPackageSet(), false);
}

void RMapTileDownload::disconnectDownloader(RDownloader *downloader)
{
    if (downloader)
        disconnect(downloader, nullptr, this, nullptr);
}
