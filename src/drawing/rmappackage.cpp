/*
 * Describes a map package on disk: reads and checks its settings, builds the paths of its layer
 * and tile folders, and tells which tiles an area needs and which are still absent. The name
 * doubles as the validity flag, so reading clears it first and restores it only after the last
 * check. Tile requests from a domain or a projector all pass through tilesForRange, and the
 * resulting numbers feed missingTiles and then tileDownloads. Layer files are checked separately,
 * by a static method with a cache shared by all packages, which the layer groups consult when they
 * collect default names.
 */
#include "rmappackage.h"

#include "geodesy.h"
#include "fileutils.h"
#include "huxdomain.h"
#include "huxerror.h"
#include "plothelpers.h"
#include "recordview.h"
#include "rprojector.h"
#include "rsettingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Longitudes of a package domain may use either convention (west -75 in
// the catalogue) but never span more than a revolution beyond them.
bool usableLongitude(double lon) { return std::isfinite(lon) && lon >= -360.0 && lon <= 360.0; }
bool usableLatitude(double lat) { return std::isfinite(lat) && lat >= -90.0 && lat <= 90.0; }
bool usableResolution(double res) { return std::isfinite(res) && res > 0.0 && res <= 360.0; }

QString withSeparator(QString folder)
{
    appendDirSeparator(folder);
    return folder;
}

void logSkipped(const QString &path, const QString &reason)
{
    // Both arguments go into one arg call, so a "%2" inside the path is not mistaken for the place
    // of the reason.
    const QString text = QStringLiteral("map package file %1 skipped: %2").arg(path, reason);
    HUX::fail(HUX::FileReadErr, text);
    // The text is passed as an argument and not as the format, because a path may contain percent
    // signs.
    qWarning("%s", qPrintable(text));
}

} // namespace

RMapPackage::RMapPackage(const QString &baseFolder, const QString &name,
                         const QString &setFolder, int source)
{
    // Must come first: it numbers the layer groups and resets the fields, and would wipe anything
    // assigned before it.
    clear();
    m_source = source;
    m_baseFolder = withSeparator(baseFolder);
    m_setFolder = withSeparator(setFolder);
    const QString path =
        m_baseFolder + name + QLatin1Char('/') + name + QStringLiteral(".settings");
    // A folder without a settings file is not reported; the package just stays nameless.
    if (!name.isEmpty() && QFileInfo(path).isFile()) {
        m_name = name;
        readSettings(path);
    }
}

// Nothing is read or checked here, so the package is valid as soon as the name is not empty.
// Resolution, domain and tile grid stay Unset until their setters are called.
RMapPackage::RMapPackage(const QString &baseFolder, const QString &name, int fileType)
{
    clear();
    m_baseFolder = withSeparator(baseFolder);
    m_setFolder = m_baseFolder;
    m_name = name;
    m_fileType = fileType;
}

void RMapPackage::clear()
{
    m_name.clear();
    m_baseFolder.clear();
    m_fileType = WholeFiles;
    m_source = Installed;
    m_lonRes = m_latRes = Unset;
    m_west = m_east = m_south = m_north = Unset;
    m_tileWidth = m_tileHeight = Unset;
    m_comment.clear();
    // Each group needs its own index as kind, since key rule, folder and automatic colour all
    // depend on it.
    for (int g = 0; g < GroupCount; ++g) {
        m_groups[size_t(g)].kind = g;
        m_groups[size_t(g)].layers.clear();
    }
}

// Reads the fields and keeps the name only when the package is usable; the
// name is set by the caller beforehand so that the log can say which file.
void RMapPackage::readSettings(const QString &path)
{
    const QString name = m_name;
    // Every early return below leaves the name empty and so the package invalid, although fields
    // already read keep their values.
    m_name.clear();
    // The size is tested before the parser sees the file, so an oversized one is never loaded.
    const qint64 bytes = QFileInfo(path).size();
    if (bytes > MaxSettingsBytes)
        return logSkipped(path, QStringLiteral("%1 bytes, more than %2")
                                    .arg(bytes)
                                    .arg(MaxSettingsBytes));
    RSettingsFile settings(path, "UTF-8");
    settings.setGroup(QStringLiteral("Resolution"));
    m_lonRes = settings.doubleValue(QStringLiteral("LongitudeRes"), Unset);
    m_latRes = settings.doubleValue(QStringLiteral("LatitudeRes"), Unset);
    settings.setGroup(QStringLiteral("Domain"));
    m_west = settings.doubleValue(QStringLiteral("WestLongitude"), Unset);
    m_east = settings.doubleValue(QStringLiteral("EastLongitude"), Unset);
    m_south = settings.doubleValue(QStringLiteral("SouthLatitude"), Unset);
    m_north = settings.doubleValue(QStringLiteral("NorthLatitude"), Unset);
    // The group is optional: without it the package keeps the whole-file type set by clear().
    if (settings.hasGroup(QStringLiteral("General"))) {
        settings.setGroup(QStringLiteral("General"));
        m_fileType = settings.intValue(QStringLiteral("FileType"), WholeFiles);
        m_tileWidth = settings.doubleValue(QStringLiteral("TileWidth"), Unset);
        m_tileHeight = settings.doubleValue(QStringLiteral("TileHeight"), Unset);
        m_comment = settings.stringValue(QStringLiteral("Comment"));
    }

    // The exact comparison works because Unset is handed in as the default and comes back
    // unchanged for an absent key.
    const double values[] = {m_lonRes, m_latRes, m_west, m_east, m_south, m_north};
    if (std::any_of(std::begin(values), std::end(values), [](double v) { return v == Unset; }))
        return; // incomplete: not a package, quietly
    if (!usableResolution(m_lonRes) || !usableResolution(m_latRes))
        return logSkipped(path, QStringLiteral("resolution %1 x %2 degrees out of range")
                                    .arg(m_lonRes).arg(m_latRes));
    // West may be negative, as in -75 to -60, but east must be the larger number: 350 to 10 is
    // refused, while -10 to 10 describes the same area and passes.
    if (!usableLongitude(m_west) || !usableLongitude(m_east) || !(m_east > m_west)
        || m_east - m_west > 360.0 || !usableLatitude(m_south) || !usableLatitude(m_north)
        || !(m_north > m_south))
        return logSkipped(path, QStringLiteral("domain %1..%2, %3..%4 out of range")
                                    .arg(m_west).arg(m_east).arg(m_south).arg(m_north));
    if (m_fileType != WholeFiles && m_fileType != Tiles)
        return logSkipped(path, QStringLiteral("file type %1 unknown").arg(m_fileType));
    if (m_fileType == Tiles) {
        // Checked before the division below, so that a zero, tiny or non-finite tile size never
        // becomes a divisor.
        const bool sized = std::isfinite(m_tileWidth) && std::isfinite(m_tileHeight)
                           && m_tileWidth >= MinTileSize && m_tileHeight >= MinTileSize;
        // Counts whole tiles only. A 360 by 180 degree domain with 10 degree tiles gives 36 * 18 =
        // 648; a tile wider than the domain gives 0 and is refused. The product stays a double
        // because 0.01 degree tiles over the globe would give 648,000,000, and still smaller
        // differences in size must not lead to integer overflow.
        const double count = sized ? std::trunc((m_east - m_west) / m_tileWidth)
                                         * std::trunc((m_north - m_south) / m_tileHeight)
                                   : 0.0;
        if (!(count >= 1.0 && count <= MaxTileCount))
            return logSkipped(path, QStringLiteral("tiles of %1 x %2 degrees unusable")
                                        .arg(m_tileWidth).arg(m_tileHeight));
    }
    // Reached only when all checks have passed; from here on isValid() is true.
    m_name = name;
}

// Stores the values as given. The range checks of readSettings are not repeated here or in
// setDomain, and validity does not change.
void RMapPackage::setResolution(double lonRes, double latRes)
{
    m_lonRes = lonRes;
    m_latRes = latRes;
}

void RMapPackage::setDomain(double west, double east, double south, double north)
{
    m_west = west;
    m_east = east;
    m_south = south;
    m_north = north;
}

QString RMapPackage::packageFolder() const { return m_baseFolder + m_name + QLatin1Char('/'); }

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

QString RMapPackage::groupFolderName(int group)
{
    // The four overlay groups share one folder, so the same layer name in two of them means the
    // same file.
    switch (group) {
    case OceanBathymetry:
        return QStringLiteral("bathymetry");
    case LandTopography:
        return QStringLiteral("topography");
    case PreBathymetry:
    case PreCoastlines:
    case PreTopography:
    case PostTopography:
        return QStringLiteral("overlays");
    default:
        return QString();
    }
}

QString RMapPackage::layerFolder(const QString &base, const QString &name, int group)
{
    const auto endsInSeparator = [](const QString &s) {
        return s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'));
    };
    // "maps" and "P" give "maps/P/bathymetry/" for the bathymetry group. With an empty base no
    // leading slash is added, which would turn a relative path into an absolute one. With an empty
    // name the base is used as it stands and must already end in a separator.
    QString folder = base;
    if (!name.isEmpty()) {
        // A base folder given without its separator still names the folder
        // that holds the package.
        if (!folder.isEmpty() && !endsInSeparator(folder))
            folder += QLatin1Char('/');
        folder += name;
        if (!endsInSeparator(folder))
            folder += QLatin1Char('/');
    }
    const QString sub = groupFolderName(group);
    if (!sub.isEmpty())
        folder += sub + QLatin1Char('/');
    return folder;
}

RMapLayerGroup &RMapPackage::group(int index)
{
    // An index outside 0..6 yields the nearest group, -1 the first and 9 the last, so the
    // reference is always valid but a wrong index silently reaches an end group.
    return m_groups[static_cast<size_t>(std::clamp(index, 0, GroupCount - 1))];
}

const RMapLayerGroup &RMapPackage::group(int index) const
{
    return m_groups[static_cast<size_t>(std::clamp(index, 0, GroupCount - 1))];
}

double RMapPackage::layerColor(int group, int position, int topographyCount, int code,
                               bool colorMode) const
{
    // No group can supply a shade here, so an automatic code becomes no colour and any other code
    // passes through.
    if (group < 0 || group >= GroupCount)
        return code == RMapLayer::AutomaticColor ? RMapLayer::NoColor : code;
    // The drawing counts the topography layers it draws itself.
    if (group == LandTopography && code == RMapLayer::AutomaticColor)
        return layerColorIndex(position, topographyCount, TopographyFirstShade,
                               TopographyLastShade, true);
    // The parameter hides the method of the same name, hence the explicit this. A topographyCount
    // above zero selects the coastline shade used beside topography.
    return this->group(group).automaticValue(position, topographyCount > 0, code, colorMode);
}

void RMapPackage::setTileGrid(double lonStep, double latStep, double lonOrigin, double lonEnd,
                              double latOrigin, double latEnd)
{
    // Does not change the file type: the tile lists stay empty unless the package was already made
    // with type Tiles.
    m_tileWidth = lonStep;
    m_tileHeight = latStep;
    setDomain(lonOrigin, lonEnd, latOrigin, latEnd);
}

QList<int> RMapPackage::tilesForRange(double lonMin, double lonMax, double latMin,
                                      double latMax) const
{
    if (m_fileType != Tiles)
        return {};
    return tilesForBox(lonMin, lonMax, latMin, latMax, m_west, m_east, m_tileWidth, m_south,
                       m_north, m_tileHeight);
}

QList<int> RMapPackage::tilesForDomain(const HUXDomain &domain) const
{
    double lon0, lon1, lat0, lat1;
    // The file type is tested first, so mapRange is not called for whole-file packages. When it
    // returns false the four limits are not used.
    if (m_fileType != Tiles || !domain.mapRange(&lon0, &lon1, &lat0, &lat1, false))
        return {};
    return tilesForRange(lon0, lon1, lat0, lat1);
}

QList<int> RMapPackage::tilesForMap(const RProjector *map) const
{
    if (!map || m_fileType != Tiles)
        return {};
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    return tilesForRange(lon0, lon1, lat0, lat1);
}

QString RMapPackage::tileFolder(int tile) const
{
    // Tile 5 and its counterpart one revolution west, -5, both give folder "4". Widening before
    // taking the absolute value keeps the smallest int from overflowing.
    return packageFolder() + QStringLiteral("tile_data/")
           + QString::number(std::llabs(static_cast<long long>(tile)) - 1);
}

QList<int> RMapPackage::missingTiles(const QList<int> &tiles) const
{
    QList<int> missing;
    // Installed packages count as complete without a look at the disk.
    if (m_source == Installed)
        return missing;
    // Existence of the folder is the whole test; its contents are not examined. Signs and order of
    // the input are kept.
    for (int tile : tiles) {
        if (!QFileInfo(tileFolder(tile)).isDir())
            missing.append(tile);
    }
    return missing;
}

int RMapPackage::missingTileCount(const QList<int> &tiles) const
{
    return m_source == Installed ? 0 : missingTiles(tiles).size();
}

RStringPairList RMapPackage::tileDownloads(const QList<int> &tiles, const QString &urlRoot) const
{
    RStringPairList downloads;
    for (int tile : missingTiles(tiles)) {
        // The same number as in tileFolder, so the zip file for tile 5 is "4.zip" and lies beside
        // the folder "4". The root is joined directly to the package name and must bring its own
        // trailing separator.
        const QString n = QString::number(std::llabs(static_cast<long long>(tile)) - 1);
        downloads.append({urlRoot + m_name + QLatin1Char('/') + n + QStringLiteral(".zip"),
                          packageFolder() + QStringLiteral("tile_data/") + n
                              + QStringLiteral(".zip")});
    }
    return downloads;
}

namespace {

// A larger count is taken as a sign of the other byte order or of damage, and it caps one read at
// 1500 * 8 = 12000 bytes.
constexpr int MaxRecordPoints = 1500;

// The first fault of a coastline-format file; empty when it reads whole.
QString layerFileFault(QFile &file)
{
    const int64_t size = file.size();
    unsigned char header[8];
    QByteArray points;
    for (int record = 0;; ++record) {
        // Ending exactly between two records is the normal end, which also makes an empty file
        // faultless. A partial header or a read error is a fault.
        const int64_t got = file.read(reinterpret_cast<char *>(header), sizeof header);
        if (got == 0)
            return QString();
        if (got != sizeof header)
            return QStringLiteral("record %1 cut short at byte %2").arg(record).arg(file.pos());
        ByteOrder order = ByteOrder::Little;
        // The byte order is found per record from the count. A big-endian 12 read as little-endian
        // gives 201326592, far above the limit, so the other order is tried. No count from 1 to
        // 1500 is plausible in both orders.
        int32_t n = RecordView(header, sizeof header, order).i32(0);
        if (n < 0 || n > MaxRecordPoints) {
            order = ByteOrder::Big;
            n = RecordView(header, sizeof header, order).i32(0);
        }
        // A zero count reads the same in both orders; whatever follows it is not examined.
        if (n == 0)
            return QString(); // the records end here
        if (n < 0 || n > MaxRecordPoints)
            return QStringLiteral("record %1 at byte %2 counts no 1..%3 points")
                .arg(record).arg(file.pos() - 8).arg(MaxRecordPoints);
        // A point is two 4-byte floats, longitude then latitude. The length is compared with the
        // rest of the file before reading, so the view below covers all n points.
        const int64_t bytes = int64_t(n) * 8;
        if (bytes > size - file.pos())
            return QStringLiteral("record %1 of %2 points ends beyond the file's %3 bytes")
                .arg(record).arg(n).arg(size);
        points = file.read(bytes);
        const RecordView view(points, order);
        for (int k = 0; k < n; ++k) {
            const float lon = view.f32(8 * int64_t(k)), lat = view.f32(8 * int64_t(k) + 4);
            // The limits are wider than the globe itself: longitudes may run a revolution past
            // either convention, and latitudes may overshoot the poles by half a degree.
            if (!std::isfinite(lon) || !std::isfinite(lat) || lon < -360.0f || lon > 720.0f
                || lat < -90.5f || lat > 90.5f)
                return QStringLiteral("record %1 point %2 lies off the globe").arg(record).arg(k);
        }
    }
}

// The verdict on one file together with the size and modification time it was reached for; a
// change in either makes it stale.
struct CheckedFile {
    qint64 size;
    QDateTime modified;
    bool usable;
};

} // namespace

bool RMapPackage::isUsableLayerFile(const QString &path)
{
    // Checked once per file version: layer lists are rebuilt at every change
    // of a map's domain.
    static QHash<QString, CheckedFile> checked;
    const QFileInfo info(path);
    // Not cached, so a file that appears later is checked at the next call.
    if (!info.isFile())
        return true;
    const auto it = checked.constFind(path);
    if (it != checked.cend() && it->size == info.size() && it->modified == info.lastModified())
        return it->usable;
    QFile file(path);
    QString fault;
    if (!file.open(QIODevice::ReadOnly))
        fault = QStringLiteral("cannot be opened");
    else
        fault = layerFileFault(file);
    // Only a fresh check gets here, so a damaged file is logged once per version and not at every
    // rebuild of a layer list.
    if (!fault.isEmpty())
        logSkipped(path, fault);
    // Replaces an outdated entry for the same path. Faulty files are remembered too, which spares
    // reading them again.
    checked.insert(path, {info.size(), info.lastModified(), fault.isEmpty()});
    return fault.isEmpty();
}
