/*
 * Keeps the ordered layers of one map group and fills them with defaults. The group's kind decides
 * the key a layer is stored under, and because a QMap iterates by ascending key, that key also
 * fixes the layer's position. A refill clears the group, takes names from fixed tables or from the
 * package folder cut to the map's elevations, passes each through addLayer and then thins the
 * result if a limit is given. Automatic colours are worked out on request from a layer's position
 * and the current layer count, so they can change when layers come or go.
 */
#include "rmaplayergroup.h"

#include "plothelpers.h"
#include "rgeographicmap.h"
#include "rmappackage.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// Used when no map supplies an elevation range. The order in this table does not decide the
// drawing order, as addLayer gives each name its key.
const char *const defaultBathymetry[] = {"Backgrd", "6500m", "6000m", "5500m", "5000m",
                                         "4500m",   "4000m", "3500m", "3000m", "2500m",
                                         "2000m",   "1500m", "1250m", "1000m", "750m",
                                         "500m",    "250m",  "100m",  "50m"};
const char *const defaultTopography[] = {"3000m", "2500m", "2000m", "1500m", "1000m",
                                         "500m",  "200m",  "100m",  "50m"};

// The names of the group's usable files whose number lies within the limit.
QStringList namesWithin(const RMapLayerGroup &group, const QString &packageFolder, double limit)
{
    // The whole package folder is passed as the name with an empty base, so layerFolder only has
    // to append the group's sub-folder.
    const QString folder = RMapPackage::layerFolder(QString(), packageFolder, group.kind);
    QStringList names;
    for (const QString &name : RMapLayerGroup::layerFileNames(group, packageFolder)) {
        // NoNumber is a large negative value that would pass the limit test, hence its own check.
        // The file check comes last because it may have to read the whole file.
        const int number = RMapLayerGroup::layerNumber(name);
        if (number != RMapLayerGroup::NoNumber && number <= limit
            && RMapPackage::isUsableLayerFile(folder + name + QStringLiteral(".cdt")))
            names << name;
    }
    return names;
}

} // namespace

int RMapLayerGroup::addLayer(const RMapLayer &layer)
{
    int key = 0;
    // A layer whose name is already present keeps its key, even one given to insertLayer that does
    // not follow the group's rule.
    if (findLayer(layer.name, &key)) {
        layers.insert(key, layer);
        return key;
    }
    // For bathymetry "6500m" gets key -6500 and "50m" gets -50, while "Backgrd" has no number and
    // gets a key far below both. In the two numbered groups a key holds one layer: "500m" and
    // "500x", or two unnumbered names, replace each other.
    const int number = layerNumber(layer.name);
    if (kind == RMapPackage::OceanBathymetry)
        key = number == NoNumber ? UnnumberedBathymetryKey : -number;
    else if (kind == RMapPackage::LandTopography)
        key = number == NoNumber ? UnnumberedTopographyKey : number;
    else
        key = layers.isEmpty() ? 0 : layers.lastKey() + 1;
    layers.insert(key, layer);
    return key;
}

// Bypasses both the key rule and the name lookup. The same name can therefore sit under two keys,
// in which case findLayer reports the lower one.
void RMapLayerGroup::insertLayer(int key, const RMapLayer &layer) { layers.insert(key, layer); }

bool RMapLayerGroup::removeLayer(const QString &name)
{
    int key = 0;
    if (!findLayer(name, &key))
        return false;
    layers.remove(key);
    return true;
}

bool RMapLayerGroup::findLayer(const QString &name, int *key) const
{
    for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
        if (it.value().name == name) {
            if (key)
                *key = it.key();
            return true;
        }
    }
    if (key)
        *key = NoNumber;
    return false;
}

RMapLayer RMapLayerGroup::layer(int key) const
{
    return layers.value(key, RMapLayer(QStringLiteral("World"), RMapLayer::NoColor,
                                       RMapLayer::AutomaticColor, 0, 0));
}

int RMapLayerGroup::layerNumber(const QString &name)
{
    if (name.size() < 2)
        return NoNumber;
    bool ok = false;
    // The last character is dropped whatever it is, so "50" gives 5.
    const int number = name.left(name.size() - 1).toInt(&ok, 10);
    return ok ? number : NoNumber;
}

QStringList RMapLayerGroup::layerFileNames(const RMapLayerGroup &group,
                                           const QString &packageFolder)
{
    const QDir folder(RMapPackage::layerFolder(QString(), packageFolder, group.kind));
    QStringList names;
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.cdt")}, QDir::Files))
        names << file.completeBaseName();
    // This is text order, not numeric order: "1000m" comes before "100m". Callers that need depth
    // or height order get it from the keys.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList RMapLayerGroup::layerNames(const RMapPackage &package, const RMapLayerGroup &group,
                                       const RGeographicMap *map)
{
    QStringList names;
    if (group.kind == RMapPackage::OceanBathymetry) {
        if (!map) {
            for (const char *name : defaultBathymetry)
                names << QString::fromLatin1(name);
            return names;
        }
        // The limit has a margin of 2.5 percent: a lowest elevation of -5000 gives 5125, so
        // "5000m" stays and "5500m" is left out. "Backgrd" is listed without looking for its file.
        double lowest, highest;
        map->elevationRange(&lowest, &highest);
        names << QStringLiteral("Backgrd");
        return names + namesWithin(group, package.packageFolder(), std::fabs(lowest * 1.025));
    }
    if (group.kind == RMapPackage::LandTopography) {
        if (!map) {
            for (const char *name : defaultTopography)
                names << QString::fromLatin1(name);
            return names;
        }
        double lowest, highest;
        map->elevationRange(&lowest, &highest);
        return namesWithin(group, package.packageFolder(), std::fabs(highest * 1.025));
    }
    return names;
}

int RMapLayerGroup::fillDefaults(const RGeographicMap *map, int maxLayers)
{
    layers.clear();
    if (kind == RMapPackage::OceanBathymetry || kind == RMapPackage::LandTopography) {
        // Without a map the empty package only satisfies the parameter, as layerNames returns a
        // fixed table before using it.
        const RMapPackage package = map ? map->mapPackage() : RMapPackage();
        for (const QString &name : layerNames(package, *this, map))
            addLayer(RMapLayer(name, RMapLayer::NoColor, RMapLayer::AutomaticColor, 0, 0));
    } else if (kind == RMapPackage::Coastlines) {
        const QString world = QStringLiteral("World");
        // A damaged coastline file of a whole-file package is left out.
        const bool usable = !map || map->mapPackage().fileType() != RMapPackage::WholeFiles
                            || RMapPackage::isUsableLayerFile(map->coastlineFile(QString(), world));
        if (usable)
            addLayer(RMapLayer(world, 0, RMapLayer::AutomaticColor, 0, 0));
    }

    const int n = layers.size();
    // With 19 layers and maxLayers 10 the step is 2, so positions 0, 2 and so on to 16 stay, plus
    // the last one, 18: ten layers. Zero and negative limits leave the group whole.
    if (maxLayers != NoNumber && maxLayers > 0 && n > maxLayers) {
        const int step = n / maxLayers + 1;
        QMap<int, RMapLayer> kept;
        int position = 0;
        for (auto it = layers.cbegin(); it != layers.cend(); ++it, ++position) {
            if ((position % step == 0 && position < n - 1) || position == n - 1)
                kept.insert(it.key(), it.value());
        }
        layers = kept;
    }
    return layers.size();
}

double RMapLayerGroup::automaticValue(int index, bool filled, int value, bool colourMode) const
{
    if (value != RMapLayer::AutomaticColor)
        return value;
    const int n = layers.size();
    switch (kind) {
    case RMapPackage::OceanBathymetry:
        return layerColorIndex(index, n, RMapPackage::BathymetryFirstShade,
                               RMapPackage::BathymetryLastShade, colourMode);
    case RMapPackage::Coastlines:
        return filled ? RMapPackage::LandShadeWithTopography : RMapPackage::LandShade;
    // Topography passes true instead of colourMode, so its shades are the same in both modes.
    case RMapPackage::LandTopography:
        return layerColorIndex(index, n, RMapPackage::TopographyFirstShade,
                               RMapPackage::TopographyLastShade, true);
    default:
        return -1.0;
    }
}
