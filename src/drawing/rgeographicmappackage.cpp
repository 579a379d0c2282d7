// The map package, the seven layer groups and the automatic layer flags of a
// geographic map, and the process-wide table of elevation extremes per
// 1 x 1 degree cell.
//
// Elevation extremes file (GEBCO08_1x1_min_max_elevation.dat), in the
// package set folder:
//   offset 0       int16          byte-order marker, 1 in the file's order
//   offset 2       64800 x int16  minimum elevation (m) per cell
//   offset 129602  64800 x int16  maximum elevation (m) per cell
// Cells run in rows from the south (row 0 covers -90..-89), each row in
// columns from longitude 0 eastwards (column 0 covers 0..1 E): cell (r, c)
// is element r * 360 + c.
#include "rgeographicmap.h"

#include "huxdomain.h"
#include "recordview.h"
#include "rmappackageset.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace ElevationFile {
constexpr int Rows = 180;
constexpr int Columns = 360;
constexpr int Cells = Rows * Columns;
constexpr int64_t Marker = 0;
constexpr int64_t Minima = 2;
// Both grids hold 64800 two-byte values, 129600 bytes each, so the maxima start at 2 + 129600 =
// 129602 and a complete file has 259202 bytes.
constexpr int64_t GridBytes = 2 * int64_t(Cells);
constexpr int64_t Maxima = Minima + GridBytes;
constexpr int64_t Size = Maxima + GridBytes;
} // namespace ElevationFile

// Loaded once by the first map whose set folder holds the file, and kept
// for the life of the process. GUI thread only.
struct ElevationExtremes {
    // True only once both grids are completely filled; code that indexes the vectors must check it
    // first, because they are empty until then.
    bool loaded = false;
    std::vector<int16_t> minima, maxima;
};

ElevationExtremes &elevationExtremes()
{
    // Built on the first call, so no other static object can meet the table before it is
    // constructed.
    static ElevationExtremes extremes;
    return extremes;
}

// A tiled package needs at most this many tiles for one map, and may miss
// at most this many of them, before the map chooses another package.
constexpr int MaxTilesPerMap = 36;
constexpr int MaxMissingTilesPerMap = 4;
constexpr int MaxLayersPerGroup = 20;

struct OverlayLayer {
    const char *name;
    int lineColour, fillColour;
};

const OverlayLayer lakesAndRivers[] = {{"Lakes", 9, 9},
                                       {"Rivers_Major", 9, -1},
                                       {"Rivers_Medium", 9, -1},
                                       {"Rivers_Minor", 9, -1}};
const OverlayLayer borders = {"Borders_National", 12, -1};

constexpr int CoastlineColour = 17;

} // namespace

// Null stands for "no package of its own". The pointer aims into this map, so it must not outlive
// it, and writing through it changes a map that the caller may hold as const.
RMapPackage *RGeographicMap::ownPackage() const
{
    return m_mapPackage.isValid() ? const_cast<RMapPackage *>(&m_mapPackage) : nullptr;
}

// Replaces the package but keeps the map's layer groups: they are stored inside the package
// object, so plain assignment would overwrite them with the groups of the incoming one. Returns
// whether the package name changed; rebuilding the layers is left to the caller.
bool RGeographicMap::setPackage(const RMapPackage &package)
{
    // Compared before the assignment below, after which the two names would be equal.
    const bool renamed = package.name() != m_mapPackage.name();
    std::array<RMapLayerGroup, RMapPackage::GroupCount> groups;
    for (int g = 0; g < RMapPackage::GroupCount; ++g)
        groups[size_t(g)] = m_mapPackage.group(g);
    m_mapPackage = package;
    for (int g = 0; g < RMapPackage::GroupCount; ++g)
        m_mapPackage.group(g) = groups[size_t(g)];
    return renamed;
}

// Returns true exactly when the layer groups were rebuilt. A rebuild clears every group, so layers
// changed by hand since the last one are lost.
bool RGeographicMap::setResolution(const QString &name, RMapPackageSet *set,
                                   bool allowMissingTiles)
{
    if (!set)
        return false;
    const bool askedAutomatic = name == RMapPackageSet::automaticName();
    bool automatic = askedAutomatic;
    if (!automatic) {
        const RMapPackage named = set->package(name);
        if (named.fileType() == RMapPackage::Tiles) {
            const QList<int> tiles = named.tilesForMap(this);
            // A package needing 36 tiles with 4 missing is still used; a 37th tile or a 5th
            // missing one turns the request into an automatic choice. Missing tiles are counted
            // only when the tile count itself is within its limit.
            automatic = tiles.size() > MaxTilesPerMap
                        || named.missingTileCount(tiles) > MaxMissingTilesPerMap;
        }
        if (!automatic) {
            if (name == m_mapPackage.name())
                return false;
            const bool renamed = setPackage(named);
            if (renamed)
                buildLayerSets();
            return renamed;
        }
    }
    // A named package that cannot serve the range gives way to the best one.
    const RMapPackage chosen = set->resolvePackage(RMapPackageSet::automaticName(),
                                                   HUXDomain(lonMin(), lonMax(), latMin(),
                                                             latMax()),
                                                   allowMissingTiles);
    const bool renamed = setPackage(chosen);
    // An explicit automatic request rebuilds the layers even if the same package is chosen again.
    // A named request that fell back to the current package leaves them untouched.
    if (askedAutomatic || renamed) {
        buildLayerSets();
        return true;
    }
    return false;
}

// A caller may pass null for any flag it does not need.
void RGeographicMap::getAutoLayerFlags(bool *coastlineFill, bool *oceanBathymetry,
                                       bool *coastlines, bool *landTopography,
                                       bool *lakesAndRivers, bool *borders) const
{
    // This order must match the array in setAutoLayerFlags and the flag constants used as indices,
    // since values are paired by position alone.
    bool *out[] = {coastlineFill, oceanBathymetry, coastlines,
                   landTopography, lakesAndRivers, borders};
    for (int i = 0; i < AutoLayerFlagCount; ++i) {
        if (out[i])
            *out[i] = m_autoLayerFlags[size_t(i)];
    }
}

// Only stores the flags and reports whether any differs; the layer groups keep their present
// content until buildLayerSets runs.
bool RGeographicMap::setAutoLayerFlags(bool coastlineFill, bool oceanBathymetry,
                                       bool coastlines, bool landTopography,
                                       bool lakesAndRivers, bool borders)
{
    const std::array<bool, AutoLayerFlagCount> flags{
        {coastlineFill, oceanBathymetry, coastlines, landTopography, lakesAndRivers, borders}};
    const bool changed = flags != m_autoLayerFlags;
    m_autoLayerFlags = flags;
    return changed;
}

// An index outside the flags reads as false; the range tests come first so that the array is never
// indexed with it.
bool RGeographicMap::autoLayerFlag(int flag) const
{
    return flag >= 0 && flag < AutoLayerFlagCount && m_autoLayerFlags[size_t(flag)];
}

// Rebuilds all groups from the automatic flags. The package must already be in place, as the
// groups live inside it and the defaults are filled for this map.
void RGeographicMap::buildLayerSets()
{
    // Every group is emptied first, so a group whose flag is off ends up without layers and
    // repeated calls do not pile up overlays.
    for (int g = 0; g < RMapPackage::GroupCount; ++g) {
        RMapLayerGroup &group = layerGroup(g);
        group.kind = g;
        group.layers.clear();
    }
    const std::pair<int, int> filled[] = {{RMapPackage::OceanBathymetry, OceanBathymetryFlag},
                                          {RMapPackage::Coastlines, CoastlinesFlag},
                                          {RMapPackage::LandTopography, LandTopographyFlag}};
    for (const auto &[group, flag] : filled) {
        if (autoLayerFlag(flag))
            layerGroup(group).fillDefaults(this, MaxLayersPerGroup);
    }

    RMapLayerGroup &coast = layerGroup(RMapPackage::Coastlines);
    // Without the coastlines flag the group is still empty here, so the coastline fill flag has no
    // effect on its own.
    if (coast.layers.contains(0)) {
        RMapLayer &layer = coast.layers[0];
        layer.lineColor = CoastlineColour;
        layer.fillColor =
            autoLayerFlag(CoastlineFillFlag) ? RMapLayer::AutomaticColor : RMapLayer::NoColor;
    }

    RMapLayerGroup &overlays = layerGroup(RMapPackage::PostTopography);
    if (autoLayerFlag(LakesAndRiversFlag)) {
        for (const OverlayLayer &o : lakesAndRivers)
            overlays.addLayer(
                RMapLayer(QString::fromLatin1(o.name), o.lineColour, o.fillColour, 0, 0));
    }
    if (autoLayerFlag(BordersFlag))
        overlays.addLayer(RMapLayer(QString::fromLatin1(borders.name), borders.lineColour,
                                    borders.fillColour, 0, 0));
}

QString RGeographicMap::coastlineFolder() const { return m_mapPackage.packageFolder(); }

// With subfolder "a" and name "b" this gives the package folder followed by "a/b.cdt"; an empty
// name gives just the folder. The package folder must end in a separator, because none is added.
QString RGeographicMap::coastlineFile(const QString &subfolder, const QString &name) const
{
    QString path = coastlineFolder();
    if (!subfolder.isEmpty())
        path += subfolder + QLatin1Char('/');
    if (!name.isEmpty())
        path += name + QStringLiteral(".cdt");
    return QDir::fromNativeSeparators(path);
}

// Finds the contour file whose depth, the number before the first "m" of its name, is nearest to
// the requested one without exceeding it. For depth 250 with 100m.cdt, 200m.cdt and 500m.cdt,
// 200m.cdt wins with a difference of 50 and is returned if maxDifference is at least 50.
// Otherwise, or if the folder has no usable file, the result is empty.
QString RGeographicMap::bathymetryContourFile(double depth, double maxDifference) const
{
    const QString folder =
        RMapPackage::layerFolder(coastlineFolder(), QString(), RMapPackage::OceanBathymetry);
    const QStringList entries = QDir(folder).entryList({QStringLiteral("*.cdt")});
    QString best;
    double bestDifference = 0;
    for (const QString &entry : entries) {
        const int m = entry.indexOf(QLatin1Char('m'));
        if (m < 0)
            continue;
        bool ok = false;
        const double number = entry.left(m).toDouble(&ok);
        // Names without a leading number are skipped, as are contours deeper than requested, so
        // the difference below is never negative.
        if (!ok || number > depth)
            continue;
        const double difference = depth - number;
        if (best.isEmpty() || difference < bestDifference) {
            best = entry;
            bestDifference = difference;
        }
    }
    return !best.isEmpty() && bestDifference <= maxDifference ? folder + best : QString();
}

// A missing or short file leaves the table unloaded, so a later call with another folder can still
// succeed. After one success further calls return at once, whatever their folder.
void RGeographicMap::loadElevationExtremes(const QString &folder)
{
    ElevationExtremes &extremes = elevationExtremes();
    if (extremes.loaded)
        return;
    QFile file(folder + elevationExtremesFileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(ElevationFile::Size);
    file.close();
    if (bytes.size() < ElevationFile::Size)
        return;
    // The marker is read as little-endian: bytes 01 00 give 1, while 00 01 give 256 and select
    // big-endian.
    const ByteOrder order =
        RecordView(bytes, ByteOrder::Little).i16(ElevationFile::Marker) == 1 ? ByteOrder::Little
                                                                                : ByteOrder::Big;
    const RecordView view(bytes, order);
    extremes.minima.resize(ElevationFile::Cells);
    extremes.maxima.resize(ElevationFile::Cells);
    for (int i = 0; i < ElevationFile::Cells; ++i) {
        extremes.minima[size_t(i)] = view.i16(ElevationFile::Minima + 2 * int64_t(i));
        extremes.maxima[size_t(i)] = view.i16(ElevationFile::Maxima + 2 * int64_t(i));
    }
    // Set last, after both grids are filled, since elevationRange relies on it before indexing
    // them.
    extremes.loaded = true;
}

bool RGeographicMap::elevationExtremesLoaded() { return elevationExtremes().loaded; }

// Without a loaded table the results stay at 1e10 and -1e10, a minimum above the maximum, which a
// caller can test for. Both pointers must be valid.
void RGeographicMap::elevationRange(double *minElevation, double *maxElevation) const
{
    *minElevation = 1e10;
    *maxElevation = -1e10;
    const ElevationExtremes &extremes = elevationExtremes();
    if (!extremes.loaded)
        return;
    // Map ranges stay within a revolution either side of 0; anything wider
    // reads each column once.
    const double west = std::floor(std::max(lonMin(), -360.0));
    const double east = std::ceil(std::min(lonMax(), 720.0));
    const int firstLon = int(west);
    const int lastLon = std::min(int(east), firstLon + ElevationFile::Columns);
    // Latitude is shifted by 90 to give a row: 10.5 N falls in row 100. The clamp matters at the
    // pole, where latitude 90 would give row 180, one past the last.
    const int firstRow = std::clamp(int(std::floor(latMin() + 90.0)), 0, ElevationFile::Rows - 1);
    const int lastRow = std::clamp(int(std::ceil(latMax() + 90.0)), 0, ElevationFile::Rows - 1);
    for (int lon = firstLon; lon <= lastLon; ++lon) {
        // The remainder of a negative longitude is negative in C++, so a revolution is added
        // before the second remainder: -10 becomes 350, and 370 becomes 10.
        const int column = ((lon % ElevationFile::Columns) + ElevationFile::Columns)
                           % ElevationFile::Columns;
        for (int row = firstRow; row <= lastRow; ++row) {
            const size_t cell = size_t(row) * ElevationFile::Columns + size_t(column);
            *minElevation = std::min(*minElevation, double(extremes.minima[cell]));
            *maxElevation = std::max(*maxElevation, double(extremes.maxima[cell]));
        }
    }
}
