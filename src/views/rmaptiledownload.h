#ifndef RMAPTILEDOWNLOAD_H
#define RMAPTILEDOWNLOAD_H

#include "rstringpairlist.h"

#include <QObject>
#include <QString>
#include <QVariant>

class RDownloader;
class RMapTileHost;

// The tiles of a view's map that are fetched before the map is painted.
// Tiled map packages of the user folder keep only the tiles that maps have
// needed so far; before the view paints its map window this asks the map's
// package which tiles cover the map range and are not on the disk yet,
// downloads their zip archives from the file server ("FileRootURL" of the
// application, then "coast/", the package name and "<n>.zip"), unpacks
// them into the package's "tile_data/" and only then lets the view paint.
// The download runs in the GUI thread; the painting resumes in one of the
// two slots.
//
// A failed download, and an archive that cannot be unpacked safely, are
// reported to the host for the run log and leave the package's tiles as
// they were; the map then chooses its package again automatically from what
// is on the disk, so that it is painted without the missing tiles and not
// fetched again at every repaint.
class RMapTileDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr double TimeoutSeconds = 15.0;

    explicit RMapTileDownload(RMapTileHost *host, QObject *parent = nullptr);

    // The painting of window id with the tile check first: for the whole
    // view or the map window (id < 1) of a geographic map whose package
    // misses tiles, starts their download and returns (the slots paint);
    // otherwise paints at once.
    void checkTilesAndPaint(int id);
    // Starts the download of the missing tiles for window id; false when
    // there is nothing to fetch (or no map to fetch it for), so the caller
    // paints at once.
    bool startTileDownloads(int id);

    // The address the tile archives are fetched from; empty when no file
    // server is set.
    static QString tileRootUrl();
    // True between the start of a run and the slot that ends it.
    bool isDownloading() const { return m_downloading; }

public slots:
    void onDownloadTileFinished(RDownloader *downloader, RStringPairList completed,
                                QVariant userData);
    void onDownloadTileError(RDownloader *downloader, RStringPairList completed,
                             QVariant userData, QString currentUrl, QString currentFilePath,
                             QString errorMessage);

private:
    bool unpackTiles(const RStringPairList &completed);
    void useAutomaticResolution();
    void disconnectDownloader(RDownloader *downloader);

    RMapTileHost *m_host = nullptr;
    bool m_downloading = false;
    int m_pendingId = 0;
    bool m_toldNoServer = false;
};

#endif
