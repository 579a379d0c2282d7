#ifndef RMAPPACKAGE_H
#define RMAPPACKAGE_H

#include "rmaplayergroup.h"

#include <QList>
#include <QString>

#include <array>

class RGeographicMap;

// A map resource package as the drawing of map layers sees it: where its
// files lie, whether they are whole files or cut into tiles, its seven
// layer groups and the colour rule of automatic layer shades.
//
// Layout on disk: the package folder is the base folder, the package name
// and "/"; whole-file packages keep the coastline layers in the package
// folder and the other groups in the sub-folders "bathymetry", "topography"
// and "overlays"; tiled packages keep one folder per tile under
// "tile_data/", named by the tile number minus one.
//
// This is the least the drawing needs; the map package of the program
// (resource package set, downloads, layer settings) replaces it.
class RMapPackage
{
public:
    enum FileType { WholeFiles = 1, Tiles = 2 };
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

    // The palette shades of automatic layer colours.
    static constexpr int BathymetryFirstShade = 145;
    static constexpr int BathymetryLastShade = 159;
    static constexpr int LandShade = 160;
    static constexpr int LandShadeWithTopography = 161;
    static constexpr int TopographyFirstShade = 176;
    static constexpr int TopographyLastShade = 162;

    RMapPackage(const QString &baseFolder, const QString &name, int fileType);

    QString baseFolder() const { return m_baseFolder; }
    QString name() const { return m_name; }
    int fileType() const { return m_fileType; }
    // Base folder, name and "/".
    QString folder() const;

    static QString groupName(int group);
    // Layer names come from package settings and name files inside the
    // package: a name that is empty, holds a path separator or is "." or
    // ".." names none.
    static bool isLayerFileName(const QString &name);
    // The folder of a group of a whole-file package, ending in "/"; the
    // package folder for the coastline group and for an index outside 0..6.
    static QString layerFolder(const QString &baseFolder, const QString &name, int group);

    RMapLayerGroup &group(int index);
    const RMapLayerGroup &group(int index) const;

    // The palette colour of a layer's colour code: the code itself unless it
    // is automatic (-2); then graded bathymetry shades over the layers of
    // the bathymetry group (colorMode picks colour or grey), the land shade
    // for the coastline group (a lighter one when there is topography),
    // graded topography shades over topographyCount layers, and none (-1)
    // for the other groups.
    double layerColor(int group, int position, int topographyCount, int code,
                      bool colorMode) const;

    // The tile grid of a tiled package, in the 0..360 longitude convention.
    void setTileGrid(double lonStep, double latStep, double lonOrigin = 0,
                     double lonEnd = 360, double latOrigin = -90, double latEnd = 90);
    // The 1-based numbers of the tiles that cover the map's domain, negative
    // for tiles that lie one revolution west; empty for whole files.
    QList<int> tilesForMap(const RGeographicMap *map) const;

private:
    QString m_baseFolder;
    QString m_name;
    int m_fileType;
    std::array<RMapLayerGroup, GroupCount> m_groups;
    double m_lonOrigin = 0, m_lonEnd = 360, m_lonStep = 0;
    double m_latOrigin = -90, m_latEnd = 90, m_latStep = 0;
};

#endif
