#ifndef RMAPPACKAGE_H
#define RMAPPACKAGE_H

#include "rmaplayergroup.h"
#include "rstringpairlist.h"

#include <QList>
#include <QString>

#include <array>

class HUXDomain;
class RProjector;

// A map resource package: a folder of coastline-format layer files (".cdt"
// with their ".cdi" index) described by its ".settings" file.
//
// Layout on disk: the package folder is the base folder, the package name
// and "/". Whole-file packages (file type 1) keep the coastline layers in
// the package folder and the other groups in the sub-folders "bathymetry",
// "topography" and "overlays". Tiled packages (file type 2) keep one folder
// per tile under "tile_data/", named by the tile number minus one; tile
// (row r, column c) of the grid laid over the package's domain from its
// south-west corner is number r * columns + c + 1.
//
// ".settings", a grouped key/value file (RSettingsFile):
//   [Resolution] LongitudeRes, LatitudeRes              degrees
//   [Domain]     WestLongitude, EastLongitude,
//                SouthLatitude, NorthLatitude           degrees
//   [General]    FileType (1 or 2), TileWidth, TileHeight (degrees), Comment
// A package is valid (has a name) only when both resolutions and all four
// domain limits are present and usable.
//
// A package value also carries the seven layer groups of the map that
// holds it (RGeographicMap::layerGroup); the packages of the set keep them
// empty.
class RMapPackage
{
public:
    enum FileType { WholeFiles = 1, Tiles = 2 };
    enum Source { Installed = 1, UserFolder = 2 };
    enum Group {
        PreBathymetry = 0,
        OceanBathymetry = 1,
        PreCoastlines = 2,
        Coastlines = 3,
        PreTopography = 4,
        LandTopography = 5,
        PostTopography = 6
    };
    static constexpr int GroupCount = 7;
    static constexpr double Unset = -1e10;

    // The palette shades of automatic layer colours.
    static constexpr int BathymetryFirstShade = 145;
    static constexpr int BathymetryLastShade = 159;
    static constexpr int LandShade = 160;
    static constexpr int LandShadeWithTopography = 161;
    static constexpr int TopographyFirstShade = 176;
    static constexpr int TopographyLastShade = 162;

    // Limits on what ".settings" may say: tiles no narrower than this, and
    // no more of them, so a damaged file cannot ask for endless tile lists.
    static constexpr double MinTileSize = 0.01;
    static constexpr int MaxTileCount = 1000000;
    // A ".settings" file holds a dozen lines; a larger one is no package's.
    static constexpr qint64 MaxSettingsBytes = 1 << 20;

    RMapPackage() { clear(); }
    // Reads the package's ".settings" (package folder + name + ".settings")
    // when it exists; without a usable one the package stays nameless.
    RMapPackage(const QString &baseFolder, const QString &name, const QString &setFolder,
                int source);
    // A package described in code rather than by a ".settings" file: named,
    // of the given file type, complete (source 1).
    RMapPackage(const QString &baseFolder, const QString &name, int fileType);

    void clear();

    bool isValid() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString baseFolder() const { return m_baseFolder; }
    QString setFolder() const { return m_setFolder; }
    int fileType() const { return m_fileType; }
    int source() const { return m_source; }
    double longitudeResolution() const { return m_lonRes; }
    double latitudeResolution() const { return m_latRes; }
    double west() const { return m_west; }
    double east() const { return m_east; }
    double south() const { return m_south; }
    double north() const { return m_north; }
    double tileWidth() const { return m_tileWidth; }
    double tileHeight() const { return m_tileHeight; }
    QString comment() const { return m_comment; }

    // Fields of a package of the built-in catalogue or of a test.
    void setResolution(double lonRes, double latRes);
    void setDomain(double west, double east, double south, double north);

    // Base folder, name and "/".
    QString packageFolder() const;
    QString folder() const { return packageFolder(); }

    static QString groupName(int group);
    // Layer names come from package settings and name files inside the
    // package: a name that is empty, holds a path separator or is "." or
    // ".." names none.
    static bool isLayerFileName(const QString &name);
    // The folder name of a group inside a package folder; empty for the
    // coastlines (the package folder itself) and outside 0..6.
    static QString groupFolderName(int group);
    // base, then name and a separator when the name is not empty, then the
    // group's folder and "/" when it has one.
    static QString layerFolder(const QString &base, const QString &name, int group);

    RMapLayerGroup &group(int index);
    const RMapLayerGroup &group(int index) const;

    // The palette colour of a layer's colour code (RMapLayerGroup::
    // automaticValue of the group, with the coastline lighter beside
    // topography).
    double layerColor(int group, int position, int topographyCount, int code,
                      bool colorMode) const;

    // The tile grid of a tiled package: the tile size and the domain it is
    // laid over, in the 0..360 longitude convention.
    void setTileGrid(double lonStep, double latStep, double lonOrigin = 0,
                     double lonEnd = 360, double latOrigin = -90, double latEnd = 90);
    // The 1-based numbers of the tiles that cover the domain's map range or
    // the projector's range, negative for tiles that lie one revolution
    // west; empty unless the package is tiled.
    QList<int> tilesForDomain(const HUXDomain &domain) const;
    QList<int> tilesForMap(const RProjector *map) const;
    QList<int> tilesForRange(double lonMin, double lonMax, double latMin, double latMax) const;
    // The folder of a tile: package folder + "tile_data/" + (|tile| - 1).
    QString tileFolder(int tile) const;
    // The tiles whose folder does not exist; none for installed packages.
    QList<int> missingTiles(const QList<int> &tiles) const;
    int missingTileCount(const QList<int> &tiles) const;
    // (address, zip file) of each missing tile, in tile order.
    RStringPairList tileDownloads(const QList<int> &tiles, const QString &urlRoot) const;

    // Whether a layer file reads as whole records of 1..1500 points with
    // coordinates on the globe (an empty or missing file counts as usable:
    // it draws nothing). A damaged file is reported once, in the run log.
    static bool isUsableLayerFile(const QString &path);

private:
    void readSettings(const QString &path);

    QString m_name;
    QString m_baseFolder;
    QString m_setFolder;
    int m_fileType = WholeFiles;
    int m_source = Installed;
    double m_lonRes = Unset, m_latRes = Unset;
    double m_west = Unset, m_east = Unset, m_south = Unset, m_north = Unset;
    double m_tileWidth = Unset, m_tileHeight = Unset;
    QString m_comment;
    std::array<RMapLayerGroup, GroupCount> m_groups;
};

#endif
