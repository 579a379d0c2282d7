#include "rmappackage.h"

#include "geodesy.h"
#include "plothelpers.h"
#include "rgeographicmap.h"

#include <algorithm>

RMapPackage::RMapPackage(const QString &baseFolder, const QString &name, int fileType)
    : m_baseFolder(baseFolder), m_name(name), m_fileType(fileType)
{
    if (!m_baseFolder.isEmpty() && !m_baseFolder.endsWith(QLatin1Char('/')))
        m_baseFolder += QLatin1Char('/');
    for (int g = 0; g < GroupCount; ++g)
        m_groups[static_cast<size_t>(g)].kind = g;
}

QString RMapPackage::folder() const { return m_baseFolder + m_name + QLatin1Char('/'); }

QString RMapPackage::groupName(int group)
{
    static const char *const names[GroupCount] = {
        "Pre-bathymetry", "Ocean bathymetry", "Pre-coastlines", "Coastlines",
        "Pre-topography", "Land topography",  "Post-topography"};
    return group >= 0 && group < GroupCount ? QString::fromLatin1(names[group]) : QString();
}

bool RMapPackage::isLayerFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

QString RMapPackage::layerFolder(const QString &baseFolder, const QString &name, int group)
{
    QString folder = baseFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += name + QLatin1Char('/');
    switch (group) {
    case OceanBathymetry:
        return folder + QStringLiteral("bathymetry/");
    case LandTopography:
        return folder + QStringLiteral("topography/");
    case PreBathymetry:
    case PreCoastlines:
    case PreTopography:
    case PostTopography:
        return folder + QStringLiteral("overlays/");
    default:
        return folder;
    }
}

RMapLayerGroup &RMapPackage::group(int index)
{
    return m_groups[static_cast<size_t>(std::clamp(index, 0, GroupCount - 1))];
}

const RMapLayerGroup &RMapPackage::group(int index) const
{
    return m_groups[static_cast<size_t>(std::clamp(index, 0, GroupCount - 1))];
}

double RMapPackage::layerColor(int group, int position, int topographyCount, int code,
                               bool colorMode) const
{
    if (code != RMapLayer::AutomaticColor)
        return code;
    switch (group) {
    case OceanBathymetry:
        return layerColorIndex(position, this->group(OceanBathymetry).layers.size(),
                               BathymetryFirstShade, BathymetryLastShade, colorMode);
    case Coastlines:
        return topographyCount > 0 ? LandShadeWithTopography : LandShade;
    case LandTopography:
        return layerColorIndex(position, topographyCount, TopographyFirstShade,
                               TopographyLastShade, true);
    default:
        return RMapLayer::NoColor;
    }
}

void RMapPackage::setTileGrid(double lonStep, double latStep, double lonOrigin, double lonEnd,
                              double latOrigin, double latEnd)
{
    m_lonStep = lonStep;
    m_latStep = latStep;
    m_lonOrigin = lonOrigin;
    m_lonEnd = lonEnd;
    m_latOrigin = latOrigin;
    m_latEnd = latEnd;
}

QList<int> RMapPackage::tilesForMap(const RGeographicMap *map) const
{
    if (!map || m_fileType != Tiles)
        return {};
    return tilesForBox(map->lonMin(), map->lonMax(), map->latMin(), map->latMax(), m_lonOrigin,
                       m_lonEnd, m_lonStep, m_latOrigin, m_latEnd, m_latStep);
}
