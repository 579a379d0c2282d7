/*
 * Keeps a section's track, properties and computed state in step, and tells the owning map window
 * when computed stations are dropped. New tracks lose repeated points and get their longitudes
 * normalised, while restored or copied ones are taken unchanged. The setters compare new values
 * with the old before storing them, since this decides whether stations are cleared and the
 * section counts as modified. The owner may be null: then no view is told and no longitude is
 * shifted.
 */
#include "rsection.h"

#include "rsectionowner.h"

#include <fileutils.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Both names go unchanged into the source line of section files and are compared whole on reading.
// With another spelling, an old file's "(none)" would pass for a file name and become "(none).nc".
const QString RSection::NoBathymetry = QStringLiteral("(none)");
const QString RSection::StationDepths = QStringLiteral("Station Depths");

namespace {

// Track points closer than this in both longitude and latitude repeat the
// previous one; the single-precision 1.2e-7 keeps tracks that older files
// stored that way identical.
const double DuplicateTolerance = static_cast<double>(1.2e-7f);

bool isFullCircleKind(int kind)
{
    return kind == 1 || kind == 3 || kind == 5;
}

bool inRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

} // namespace

RSection::RSection(RSectionOwner *owner) : m_owner(owner)
{
    reset();
}

RSection::~RSection()
{
    // The map window that owns the section is being destroyed with it: its
    // view is told nothing more.
    m_owner = nullptr;
    reset();
}

bool RSection::clearStations()
{
    if (!m_computed)
        return false;
    // The flag falls before the owner is told, so a call back into this method from the
    // notification returns at once.
    m_computed = false;
    m_stationPositions.clear();
    m_stationCoordinates.clear();
    if (m_owner)
        m_owner->sectionStationsCleared();
    return true;
}

void RSection::reset()
{
    // Has to come first: the owner is told only while m_computed is still set.
    clearStations();
    m_filePath.clear();
    m_name.clear();
    m_coordinate = Distance;
    m_width = 100.0;
    m_bathymetrySource = StationDepths;
    m_bathymetryColor = DefaultBathymetryColor;
    m_defined = false;
    m_computed = false;
    m_modified = false;
    m_nPoints = 0;
    m_trackLon = QVector<double>();
    m_trackLat = QVector<double>();
    m_sampleCount = 0;
    m_stationPositions.clear();
    m_stationCoordinates.clear();
    m_nBand = 0;
    m_bandX = QVector<double>();
    m_bandY = QVector<double>();
    m_nBathy = 0;
    m_bathyX = QVector<double>();
    m_bathyY = QVector<double>();
}

void RSection::appendWithoutDuplicates(QVector<double> &lon, QVector<double> &lat,
                                       const double *inLon, const double *inLat, int n)
{
    // Compares with the last kept point, so tiny steps cannot add up unnoticed: of longitudes 0,
    // 1e-7 and 2e-7 at one latitude, the second is dropped and the third kept, being 2e-7 from 0.
    for (int i = 0; i < n; ++i) {
        if (!lon.isEmpty() && std::fabs(inLon[i] - lon.last()) <= DuplicateTolerance
            && std::fabs(inLat[i] - lat.last()) <= DuplicateTolerance)
            continue;
        lon.append(inLon[i]);
        lat.append(inLat[i]);
    }
}

// Replaces the track and readies the band arrays, which hold nothing valid while m_nBand is 0.
// Three points give 7 band entries: 3 out, 3 back and the closing one.
void RSection::takeTrack(const QVector<double> &lon, const QVector<double> &lat)
{
    m_trackLon = lon;
    m_trackLat = lat;
    m_nPoints = lon.size();
    // The band polygon runs out along one side and back along the other and
    // closes on its first point.
    m_bandX = QVector<double>(2 * m_nPoints + 1, 0.0);
    m_bandY = QVector<double>(2 * m_nPoints + 1, 0.0);
    m_nBand = 0;
    m_defined = m_nPoints >= 1;
}

void RSection::setTrack(const double *lon, const double *lat, int n)
{
    if (n < 2 || !lon || !lat)
        return;
    QVector<double> keptLon, keptLat;
    appendWithoutDuplicates(keptLon, keptLat, lon, lat, n);
    takeTrack(keptLon, keptLat);
    // Has to follow takeTrack, because it works on the stored longitudes.
    normalizeLongitudes();
    m_modified = true;
}

void RSection::restoreTrack(int n, const double *lon, const double *lat)
{
    if (n < 1 || !lon || !lat)
        return;
    takeTrack(QVector<double>(lon, lon + n), QVector<double>(lat, lat + n));
    m_modified = false;
}

void RSection::assign(const RSection &other, RSectionOwner *owner)
{
    if (&other == this) {
        m_owner = owner;
        return;
    }
    // Runs under the old owner, so that one hears that its stations are gone. Computed results are
    // not copied, and the section starts out unmodified.
    reset();
    m_owner = owner;
    m_filePath = other.m_filePath;
    m_name = other.m_name;
    m_coordinate = other.m_coordinate;
    m_width = other.m_width;
    m_bathymetrySource = other.m_bathymetrySource;
    m_bathymetryColor = other.m_bathymetryColor;
    if (other.m_nPoints >= 1)
        takeTrack(other.m_trackLon, other.m_trackLat);
}

// Points are first moved singly by at most one turn, into a full-circle map or towards their
// predecessor; then the whole track moves by the turn that brings most points inside. With a range
// of -200 to -160, longitudes 170 and -175 become 170 and 185, none inside; one turn west both
// fit, giving -190 and -175 and the result 2.
int RSection::normalizeTrack(QVector<double> &lon, const QVector<double> &lat, double x0,
                             double x1, double y0, double y1, int projectionKind)
{
    const bool fullCircle = isFullCircleKind(projectionKind) && x1 - x0 > 359.0;
    int inside = 0, below = 0, above = 0;
    const int n = std::min(lon.size(), lat.size());
    for (int i = 0; i < n; ++i) {
        // Points outside the map's latitudes are neither adjusted nor counted, but the final shift
        // moves them along with the rest.
        if (!inRange(lat[i], y0, y1))
            continue;
        double &l = lon[i];
        if (fullCircle) {
            if (l > x1)
                l -= 360.0;
            else if (l < x0)
                l += 360.0;
        } else if (i > 0) {
            if (l > lon[i - 1] + 180.0)
                l -= 360.0;
            else if (l < lon[i - 1] - 180.0)
                l += 360.0;
        }
        inside += inRange(l, x0, x1);
        below += inRange(l - 360.0, x0, x1);
        above += inRange(l + 360.0, x0, x1);
    }
    // Both limits belong to the range, so ties occur: on a map from -180 to 180 not treated as a
    // full circle, a lone point at 180 also counts at -180 and ends there. With all counts 0
    // nothing shifts.
    const int most = std::max({inside, below, above});
    double shift = 0.0;
    int result = inside;
    // Shifting west wins a tie with the track as it stands.
    if (below == most && most > 0) {
        shift = -360.0;
        result = below;
    } else if (above == most && most > 0) {
        shift = 360.0;
        result = above;
    }
    if (shift != 0.0) {
        for (double &l : lon)
            l += shift;
    }
    return result;
}

int RSection::normalizeLongitudes()
{
    if (!m_owner)
        return m_nPoints;
    double x0, x1, y0, y1;
    m_owner->sectionMapRange(&x0, &x1, &y0, &y1);
    return normalizeTrack(m_trackLon, m_trackLat, x0, x1, y0, y1,
                          m_owner->sectionProjectionKind());
}

void RSection::getProperties(QString *path, QString *name, int *coordinate, QString *source,
                             int *color, double *width) const
{
    if (path)
        *path = m_filePath;
    if (name)
        *name = m_name;
    if (coordinate)
        *coordinate = m_coordinate;
    if (source)
        *source = m_bathymetrySource;
    if (color)
        *color = m_bathymetryColor;
    if (width)
        *width = m_width;
}

void RSection::setProperties(const QString &path, const QString &name, int coordinate,
                             const QString &source, int color, double width)
{
    // Only coordinate, source and width invalidate the stations; a new name, path or colour just
    // marks the section as modified.
    if (coordinate != m_coordinate || source != m_bathymetrySource || width != m_width)
        clearStations();
    if (path != m_filePath || name != m_name || coordinate != m_coordinate
        || source != m_bathymetrySource || color != m_bathymetryColor || width != m_width)
        m_modified = true;
    m_filePath = path;
    m_name = name;
    m_coordinate = coordinate;
    m_bathymetrySource = source;
    m_bathymetryColor = color;
    m_width = width;
}

void RSection::applyNewSectionDefaults()
{
    double w = 0.0;
    if (m_owner) {
        double x0, x1, y0, y1;
        m_owner->sectionMapRange(&x0, &x1, &y0, &y1);
        const double placeWidth = m_owner->sectionPlaceWidth();
        const double placeHeight = m_owner->sectionPlaceHeight();
        // A window not laid out yet has no size; its direction adds nothing.
        const double perCmX = placeWidth > 0 ? (x1 - x0) / placeWidth : 0.0;
        const double perCmY = placeHeight > 0 ? (y1 - y0) / placeHeight : 0.0;
        // A range of 40 by 20 degrees on a place of 20 by 10 gives (2 + 2) * 15 / 2500 = 0.024,
        // which is 60 km.
        w = (perCmX + perCmY) * 15.0 / WidthUnitKm;
    }
    const QString savedName = m_name;
    const QString savedPath = m_filePath;
    // filePath() proposes the collection's name only when both fields are empty. They are put back
    // so that the comparisons below still see the old values.
    m_name.clear();
    m_filePath.clear();
    const QString p = filePath();
    m_name = savedName;
    m_filePath = savedPath;

    if (m_coordinate != Distance || m_bathymetrySource != StationDepths || m_width != w)
        clearStations();
    if (m_filePath != p || !m_name.isEmpty() || m_coordinate != Distance
        || m_bathymetrySource != StationDepths || m_bathymetryColor != NewSectionBathymetryColor
        || m_width != w)
        m_modified = true;
    m_filePath = p;
    m_name.clear();
    m_coordinate = Distance;
    m_bathymetrySource = StationDepths;
    m_bathymetryColor = NewSectionBathymetryColor;
    m_width = w;
}

QString RSection::filePath() const
{
    if (!m_filePath.isEmpty())
        return m_filePath;
    QString base = m_name.isEmpty() && m_owner ? m_owner->sectionCollectionName() : m_name;
    // The name comes from section files and view documents: it must not lead
    // the proposed file out of the view folder.
    makeValidFileName(base);
    // Folder and name are joined without a separator, so sectionViewsDir() has to supply the
    // trailing one.
    const QString folder = m_owner ? m_owner->sectionViewsDir() : QString();
    return folder + base + QStringLiteral(".sec");
}

QList<QPointF> RSection::trackPoints() const
{
    QList<QPointF> points;
    points.reserve(m_nPoints);
    for (int i = 0; i < m_nPoints; ++i)
        points.append(QPointF(m_trackLon[i], m_trackLat[i]));
    return points;
}

// Code 0, which save() writes, and unknown codes give the station depths. The names for 1 to 3
// have no extension; resolveBathymetryPath makes GEBCO1 into GEBCO1.nc.
QString RSection::bathymetrySourceName(int code)
{
    switch (code) {
    case -1:
        return NoBathymetry;
    case 1:
        return QStringLiteral("GEBCO1");
    case 2:
        return QStringLiteral("ETOPO2");
    case 3:
        return QStringLiteral("GOBFILE");
    default:
        return StationDepths;
    }
}

namespace {

// "C:\..." and "C:..." name a drive of the other platform, "\\server\..."
// one of its network shares; here neither is a place, only the file name
// in it counts.
bool isForeignAbsolute(const QString &path)
{
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        return true;
    return path.startsWith(QLatin1String("//"));
}

// Whether a relative path climbs out of the folder it is relative to.
bool leavesFolder(const QString &relative)
{
    int depth = 0;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        // Tested after each part, since "../a" is back at depth 0 by its end although it has left
        // the folder.
        if (depth < 0)
            return true;
    }
    return false;
}

} // namespace

void RSection::resolveBathymetryPath(QString &source, const QString &folder)
{
    if (source == NoBathymetry || source == StationDepths)
        return;
    QString path = source.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cuts such a path to its file name: "C:\data\topo.nc" becomes "topo.nc". "C:topo.nc" has no
    // slash to cut at, so the second test removes its drive letter and colon.
    if (isForeignAbsolute(path) || (QDir::isRelativePath(path) && leavesFolder(path))) {
        path = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (isForeignAbsolute(path))
            path = path.mid(2);
    }
    if (path.isEmpty()) {
        // Nothing of the name is left to look for.
        source = NoBathymetry;
        return;
    }
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the file name is searched for a dot, so "v1.2/topo" still gets its ".nc".
    if (!fileName.contains(QLatin1Char('.')))
        path += QStringLiteral(".nc");
    source = resolveRelativePath(path, folder);
}

QString RSection::includeFolder() const
{
    QString folder = m_owner ? m_owner->installationFolder() : QString();
    appendDirSeparator(folder);
    return folder + QStringLiteral("include/");
}
