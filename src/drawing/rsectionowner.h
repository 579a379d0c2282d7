#ifndef RSECTIONOWNER_H
#define RSECTIONOWNER_H

#include <QString>
#include <QStringList>
#include <QVector>

class HUXCollection;
class RDrvdVariableSet;
class RWindow;

// What a section needs of the map window that holds it: the map's domain and
// projection, the window's size, the collection's folders and name, the save
// dialog and the view's reactions. The map window fills it; tests bring a
// double. Folders end with "/".
class RSectionOwner
{
public:
    virtual ~RSectionOwner() = default;

    // The map's axis range: longitude x0..x1 and latitude y0..y1, degrees.
    virtual void sectionMapRange(double *x0, double *x1, double *y0, double *y1) const = 0;
    // 0 longitude/latitude, 1 orthographic north polar, 2 orthographic
    // equatorial, 3 orthographic south polar, 4 Mollweide, 5 orthographic
    // about a centre, 6 rotated pseudo-cylindrical, 7 Mercator.
    virtual int sectionProjectionKind() const = 0;
    // The map window's effective size, cm.
    virtual double sectionPlaceWidth() const = 0;
    virtual double sectionPlaceHeight() const = 0;

    // The collection's view folder and its name.
    virtual QString sectionViewsDir() const = 0;
    virtual QString sectionCollectionName() const = 0;
    // The installation folder; bathymetry grids lie in its "include/" folder.
    virtual QString installationFolder() const = 0;

    // The program's save dialog with its own overwrite prompt; the chosen
    // path, empty when cancelled.
    virtual QString runSectionSaveDialog(const QString &title, const QString &filter,
                                         const QString &folder, const QString &proposedPath,
                                         const QStringList &places) = 0;
    // Refreshes the main window's view status line.
    virtual void updateViewStatus() = 0;
    // The section's stations were dropped: the view resets the axes that show
    // the section coordinate, removes that variable and its dependents and
    // marks its section windows for redraw.
    virtual void sectionStationsCleared() = 0;

    // --- used by rsectionstations.cpp ---
    // The map window the section is drawn on and whose projection and pixel
    // scale the band and the nearest-point search use; none while the owner
    // has no window.
    virtual RWindow *sectionMapWindow() const { return nullptr; }
    // The collection of the map's stations.
    virtual HUXCollection *sectionCollection() const { return nullptr; }
    // The map's shown stations (those passing the view's station selection)
    // as collection station indices, in list order.
    virtual QVector<int> sectionShownStations() const { return QVector<int>(); }
    // The view's derived variables, where the section coordinate lives.
    virtual RDrvdVariableSet *sectionDerivedVariables() const { return nullptr; }
    // The section coordinate variable was replaced: the current-sample table
    // is rebuilt.
    virtual void sectionCoordinateVariableChanged() {}
};

#endif
