#ifndef RMAPTILEHOST_H
#define RMAPTILEHOST_H

#include <QString>

class QObject;
class RMapPackageSet;
class RMapWindow;

// What the map-tile download needs of the view it works for: the view's map
// window, the main window's package set and downloader parent, the painting
// that resumes when the tiles are in, and the status bar and run log.
class RMapTileHost
{
public:
    virtual ~RMapTileHost() = default;

    // The view's map window; null when the view has none.
    virtual RMapWindow *tileMapWindow() = 0;
    // The main window's map-package set, from which the map chooses again
    // after a failed download (may be null).
    virtual RMapPackageSet *tileMapPackageSet() = 0;
    // The parent of the process-wide downloader (the main window).
    virtual QObject *tileDownloaderParent() { return nullptr; }
    // Paints window id of the view and everything that shows it (id -1 the
    // whole canvas, 0 the map window).
    virtual void paintWindows(int id) = 0;
    // A busy message in the status bar while the tiles are unpacked; an
    // empty text takes it away.
    virtual void setTileBusyMessage(const QString &text) { (void)text; }
    // A download or tile archive that failed, for the run log.
    virtual void reportTileFailure(const QString &text);
};

#endif
