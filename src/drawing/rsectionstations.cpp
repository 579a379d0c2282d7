// The computed part of a section: the band around the track, the stations of
// the map inside it with their coordinates along the section, the section
// coordinate variable and the bathymetry silhouette, and the section drawn on
// the map.

#include "rsection.h"

#include "rsectionowner.h"

#include "drvdvartypes.h"
#include "geodesy.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "ncgrid.h"
#include "ncguardedopen.h"
#include "planegeometry.h"
#include "plothelpers.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rclipguard.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rkeyvariables.h"
#include "rprojector.h"
#include "rteos10.h"
#include "textutils.h"
#include "rwindow.h"
#include "scales.h"

#include <QFile>
#include <QFileInfo>
#include <QPolygon>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

namespace {

// Stands for "this station has no coordinate on the section". orderStationsInBand starts from it
// and drops a station that still holds it, and coordinateOfStation returns it, so callers must
// compare with it before using the number.
const double NoCoordinate = -1e10;

// Tells whether a track leg may cross the longitude seam. On such a map sampleTrack takes the
// shorter way round and keeps longitudes continuous; on other maps the stored longitudes are used
// as they are.
bool isFullCircleMap(const RSectionOwner *owner)
{
    if (!owner)
        return false;
    double x0, x1, y0, y1;
    owner->sectionMapRange(&x0, &x1, &y0, &y1);
    const int kind = owner->sectionProjectionKind();
    // The limit of 359 lets a range slightly short of the full circle pass: -180 to 179.5 spans
    // 359.5 and counts.
    return (kind == 1 || kind == 3 || kind == 5) && x1 - x0 > 359.0;
}

// Projected map coordinates to device pixels of the window and back, by the
// window's linear axis-to-pixel rule (no truncation: the band is rescaled
// from these values).
double pixelX(const RWindow *w, double x)
{
    // With rangeX0 = -20, 10 pixels per unit and plotLeft = 50, x = 5 gives pixel 300, and
    // unpixelX turns 300 back into 5.
    return (x - w->rangeX0) * w->xPixelsPerUnit + w->plotLeft;
}
double pixelY(const RWindow *w, double y)
{
    return (y - w->rangeY0) * w->yPixelsPerUnit + w->plotBottom;
}
// Exact inverse of pixelX. It divides by the scale, so a window whose scale is 0 must be turned
// away first, as buildBand does.
double unpixelX(const RWindow *w, double px)
{
    return (px - w->plotLeft) / w->xPixelsPerUnit + w->rangeX0;
}
double unpixelY(const RWindow *w, double py)
{
    return (py - w->plotBottom) / w->yPixelsPerUnit + w->rangeY0;
}

} // namespace

// Fills x and y with the closed outline of the band, in projected map units rather than degrees,
// and returns its point count, or 0 when there is no usable window or track. The arrays must hold
// 2 * m_nPoints + 1 values. The sideways offsets are found in pixels and then rescaled point by
// point, because the ground length of a pixel changes over the map.
int RSection::buildBand(double widthKm, double *x, double *y)
{
    RWindow *w = m_owner ? m_owner->sectionMapWindow() : nullptr;
    const int n = m_nPoints;
    if (!w || !w->projector || n < 1 || !x || !y || w->xPixelsPerUnit == 0
        || w->yPixelsPerUnit == 0)
        return 0;
    const RProjector *map = w->projector;
    const size_t count = static_cast<size_t>(n);
    std::vector<double> px(count), py(count), nx(count), ny(count);
    for (int i = 0; i < n; ++i) {
        double u = m_trackLon[i], v = m_trackLat[i];
        map->project(u, v);
        px[size_t(i)] = pixelX(w, u);
        py[size_t(i)] = pixelY(w, v);
    }
    QPolygon outline;
    // The 5.0 gives trial offsets only; what is kept from this call is their direction and first
    // length in nx and ny. The outline polygon itself is not used further.
    polylineBandPolygon(px.data(), py.data(), n, &outline, 5.0, nx.data(), ny.data());
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        double lon[2], lat[2];
        bool ok = true;
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? 1.0 : -1.0;
            lon[side] = unpixelX(w, px[k] + sign * nx[k]);
            lat[side] = unpixelY(w, py[k] + sign * ny[k]);
            ok = map->unproject(lon[side], lat[side]) && ok;
        }
        // The distance runs from one side of the band to the other, so widthKm is the full width,
        // not the half width. If the trial offsets span 50 km and widthKm is 200, both are
        // stretched by 4.
        const double d = ok ? segmentDistanceKm(lon[0], lat[0], lon[1], lat[1]) : 0.0;
        // An offset whose ground length is unknown keeps its pixel length.
        if (d > 0 && std::isfinite(d)) {
            nx[k] *= widthKm / d;
            ny[k] *= widthKm / d;
        }
    }
    // One side is stored forwards and the other backwards, so the outline does not cross itself at
    // the ends. With 3 track points, point 0 goes to slots 0 and 5, point 2 to slots 2 and 3, and
    // slot 6 repeats slot 0. draw relies on this layout to find the start of the track.
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        x[i] = unpixelX(w, px[k] + nx[k]);
        y[i] = unpixelY(w, py[k] + ny[k]);
        x[2 * n - 1 - i] = unpixelX(w, px[k] - nx[k]);
        y[2 * n - 1 - i] = unpixelY(w, py[k] - ny[k]);
    }
    x[2 * n] = x[0];
    y[2 * n] = y[0];
    return 2 * n + 1;
}

// Walks the track in small steps, straight in the projected plane, and records for each step its
// map position, the kilometres from the start and a continuous longitude. The distance is a
// running sum over the steps, so it follows the line as drawn on the map. Returns the number of
// usable samples, at most max - 1, or 0 without a window, projector or track.
int RSection::sampleTrack(double *x, double *y, double *dist, double *lon, int max)
{
    RWindow *w = m_owner ? m_owner->sectionMapWindow() : nullptr;
    if (!w || !w->projector || m_nPoints < 1 || max < 2)
        return 0;
    const RProjector *map = w->projector;
    const bool fullCircle = isFullCircleMap(m_owner);
    int count = 0;
    double prevLon = m_trackLon[0], prevLat = m_trackLat[0], prevDist = 0.0;
    for (int k = 1; k < m_nPoints; ++k) {
        double dLon = m_trackLon[k] - m_trackLon[k - 1];
        // A leg from 170 to -170 has dLon = -340, which becomes 20, so it crosses the seam instead
        // of running back around the globe.
        if (fullCircle) {
            if (dLon > 180.0)
                dLon -= 360.0;
            else if (dLon < -180.0)
                dLon += 360.0;
        }
        const double dLat = m_trackLat[k] - m_trackLat[k - 1];
        // About 100 samples per degree of the longer extent, with 1000 as the floor: a leg of 25
        // by 4 degrees gets 2503 samples, one of 2 by 2 degrees gets 1000.
        const int m = std::max(1000, std::max(std::abs(int(std::trunc(100 * dLon))),
                                              std::abs(int(std::trunc(100 * dLat))))
                                         + 3);
        double x0 = m_trackLon[k - 1], y0 = m_trackLat[k - 1];
        // The end longitude is built from dLon and not read from the track, since it may have to
        // lie beyond 180 to stay on the shorter way.
        double x1 = m_trackLon[k - 1] + dLon, y1 = m_trackLat[k];
        map->project(x0, y0);
        map->project(x1, y1);
        for (int j = 0; j < m; ++j) {
            // Once the arrays are full, further samples go to the last slot, so nothing is written
            // past max.
            const int slot = std::min(count, max - 1);
            // Dividing by m - 1 puts the last sample exactly on the end of the leg. The next leg
            // starts on the same point, which adds a step of about zero length to the distance.
            const double t = double(j) / (m - 1);
            const double sx = x0 + t * (x1 - x0), sy = y0 + t * (y1 - y0);
            x[slot] = sx;
            y[slot] = sy;
            double sLon = sx, sLat = sy;
            map->unproject(sLon, sLat);
            if (count == 0) {
                dist[slot] = 0.0;
                // The first sample takes the stored longitude, because unproject may return the
                // same meridian shifted by 360 and the later samples are unwrapped against this
                // one.
                lon[slot] = m_trackLon[0];
            } else {
                // Keeps the longitude from jumping at the seam: after 179.9, a sample at -179.9
                // becomes 180.1. Longitudes may therefore leave the usual range, and the section's
                // coordinate range with them.
                if (fullCircle) {
                    if (sLon > prevLon + 180.0)
                        sLon -= 360.0;
                    else if (sLon < prevLon - 180.0)
                        sLon += 360.0;
                }
                dist[slot] = prevDist + segmentDistanceKm(prevLon, prevLat, sLon, sLat);
                lon[slot] = sLon;
            }
            prevLon = count == 0 ? m_trackLon[0] : sLon;
            prevLat = count == 0 ? m_trackLat[0] : sLat;
            prevDist = dist[slot];
            if (count < max - 1)
                ++count;
        }
    }
    return count;
}

// Rebuilds the computed state of the section in a fixed order: band, dense track, stations,
// coordinate range, coordinate variable, bathymetry. Each step reads what the earlier ones stored.
// Returns false when the section is undefined, the map or inventory is not there, or no band or
// track can be made; an empty band of stations is not a failure.
bool RSection::computeStations()
{
    if (!m_defined)
        return false;
    clearStations();
    normalizeLongitudes();
    m_bathymetryFellBack = false;
    m_nBathy = 0;
    RWindow *w = m_owner ? m_owner->sectionMapWindow() : nullptr;
    HUXCollection *collection = m_owner ? m_owner->sectionCollection() : nullptr;
    if (!w || !w->projector || !collection || !collection->inventory())
        return false;

    // buildBand writes through raw pointers, so both arrays need their full size of two sides plus
    // the closing point beforehand.
    m_bandX.resize(2 * m_nPoints + 1);
    m_bandY.resize(2 * m_nPoints + 1);
    m_nBand = buildBand(m_width * WidthUnitKm, m_bandX.data(), m_bandY.data());
    if (m_nBand < 3)
        return false;

    DenseTrack track;
    // Coordinates outside this range, such as Time, need no dense track and go on with an empty
    // one. For those inside it, fewer than two samples must stop here, because setCoordinateRange
    // reads the first and last sample unchecked.
    if (m_coordinate >= Distance && m_coordinate <= Latitude && !sampleDenseTrack(&track))
        return false;

    // The limits start inverted so that the first station replaces both. Without stations they
    // stay inverted, and the section's own range is put in their place before the variable is
    // installed.
    double minimum = 1e10, maximum = -1e10;
    const std::multimap<double, int> order =
        orderStationsInBand(w, collection, track, &minimum, &maximum);
    // A single station, or several with one coordinate, would give a range of zero width: 120 to
    // 120 becomes 119 to 121.
    if (minimum == maximum) {
        minimum -= 1.0;
        maximum += 1.0;
    }
    setCoordinateRange(track, order.empty(), minimum, maximum);

    // A station selection that leaves the band empty must not cost the user
    // the track: the section stays, computed with no stations, until the
    // selection changes again.
    m_stationPositions.clear();
    // This array and m_stationPositions run in parallel, sorted by rising coordinate as the
    // multimap delivers them. Entry k of one belongs to entry k of the other.
    m_stationCoordinates.clear();
    for (const auto &entry : order) {
        m_stationPositions.append(entry.second);
        m_stationCoordinates.append(entry.first);
    }
    if (order.empty()) {
        minimum = m_coordMin;
        maximum = m_coordMax;
    }
    // Computed before the variable goes in: its owner shows the current
    // sample's coordinate at once.
    m_computed = true;
    installCoordinateVariable(minimum, maximum, false);
    m_owner->updateViewStatus();
    // Must remain the last use of the track: reading a grid overwrites sampled map positions in x
    // and y with degrees.
    computeBathymetry(track.count, track.x.data(), track.y.data(), track.dist.data(),
                      track.lon.data());
    return m_computed;
}

// Sizes the four arrays to the limit that is passed on to sampleTrack, and accepts the result from
// two samples upwards, since one point spans no range.
bool RSection::sampleDenseTrack(DenseTrack *track)
{
    track->x.resize(DenseTrackPoints);
    track->y.resize(DenseTrackPoints);
    track->dist.resize(DenseTrackPoints);
    track->lon.resize(DenseTrackPoints);
    track->count = sampleTrack(track->x.data(), track->y.data(), track->dist.data(),
                               track->lon.data(), DenseTrackPoints);
    return track->count >= 2;
}

// Goes through the shown stations and keeps those whose projected position lies inside the band.
// The key of the result is the coordinate, the value the position in the shown list, not the
// station index of the collection. Stations with equal coordinates are all kept. Also recounts
// m_sampleCount and widens minimum and maximum, which the caller must have started inverted.
std::multimap<double, int> RSection::orderStationsInBand(const RWindow *w,
                                                         const HUXCollection *collection,
                                                         const DenseTrack &track,
                                                         double *minimum, double *maximum)
{
    const HUXCollectionInventory *inventory = collection->inventory();
    const RProjector *map = w->projector;
    double domain[2], y0, y1;
    m_owner->sectionMapRange(&domain[0], &domain[1], &y0, &y1);
    m_sampleCount = 0;
    std::multimap<double, int> order;
    const QVector<int> shown = m_owner->sectionShownStations();
    for (int i = 0; i < shown.size(); ++i) {
        const int s = shown[i];
        if (s < 0 || s >= collection->stationCount())
            continue;
        double lon = inventory->stationLongitude(s);
        const double lat = inventory->stationLatitude(s);
        if (HUX::isMissing(lon) || HUX::isMissing(lat))
            continue;
        adjustLongitudes(domain[0], domain[1], &lon, 1, 2);
        // project works in place, so it gets copies. The band test needs projected values, while
        // the Longitude and Latitude cases below still need lon and lat in degrees.
        double u = lon, v = lat;
        if (!map->project(u, v)
            || !pointInPolygon(m_bandX.constData(), m_bandY.data(), m_nBand, u, v))
            continue;
        double c = NoCoordinate;
        switch (m_coordinate) {
        // The station takes the distance of the nearest track sample, without interpolation
        // between samples, so its resolution is the sampling step.
        case Distance: {
            // Nearness in device pixels: the axis units scaled by the size
            // of one pixel in them.
            const int k = nearestPointIndex(u, v, track.x.data(), track.y.data(), track.count,
                                            1.0 / w->xPixelsPerUnit, 1.0 / w->yPixelsPerUnit);
            if (k >= 0)
                c = track.dist[size_t(k)];
            break;
        }
        case Longitude:
            c = lon;
            break;
        case Latitude:
            c = lat;
            break;
        case Time:
            c = inventory->stationTime(s);
            break;
        default:
            break;
        }
        if (c == NoCoordinate || HUX::isMissing(c))
            continue;
        m_sampleCount += inventory->sampleCount(s);
        // Before the equal coordinates already there: equal stations end in
        // the reverse order of the shown list.
        order.emplace_hint(order.lower_bound(c), c, i);
        *minimum = std::min(*minimum, c);
        *maximum = std::max(*maximum, c);
    }
    return order;
}

// Sets the range of the section axis. For distance, longitude and latitude it comes from the ends
// of the track and does not change with the station selection; otherwise it comes from the
// stations.
void RSection::setCoordinateRange(const DenseTrack &track, bool noStations, double minimum,
                                  double maximum)
{
    switch (m_coordinate) {
    case Distance:
        m_coordMin = track.dist[0];
        m_coordMax = track.dist[size_t(track.count - 1)];
        break;
    case Longitude:
        m_coordMin = track.lon[0];
        m_coordMax = track.lon[size_t(track.count - 1)];
        break;
    case Latitude:
        m_coordMin = m_trackLat.first();
        m_coordMax = m_trackLat.last();
        break;
    default:
        if (noStations) {
            m_coordMin = 0.0;
            m_coordMax = 1.0;
        } else {
            // Leaves a margin of 2 percent at both ends, so the outer stations do not sit on the
            // axis: 2000 to 2010 becomes 1999.8 to 2010.2.
            m_coordMin = minimum - 0.02 * (maximum - minimum);
            m_coordMax = maximum + 0.02 * (maximum - minimum);
        }
        break;
    }
    // A track may run southwards or westwards. From latitude 60 to 40 the range is stored as 40 to
    // 60.
    if (m_coordMax < m_coordMin)
        std::swap(m_coordMin, m_coordMax);
}

// Either pointer may be null when only one limit is wanted. On false neither is written.
bool RSection::coordinateRange(double *min, double *max) const
{
    if (!m_computed)
        return false;
    if (min)
        *min = m_coordMin;
    if (max)
        *max = m_coordMax;
    return true;
}

// Takes a station index of the collection and looks for it through the stored positions. These
// refer to the shown list as it was in computeStations, so the section has to be recomputed when
// that list changes.
double RSection::coordinateOfStation(int station) const
{
    if (station < 0 || !m_computed || !m_owner)
        return NoCoordinate;
    const QVector<int> shown = m_owner->sectionShownStations();
    for (int k = 0; k < m_stationPositions.size(); ++k) {
        const int p = m_stationPositions[k];
        if (p >= 0 && p < shown.size() && shown[p] == station)
            return m_stationCoordinates[k];
    }
    return NoCoordinate;
}

// Turns positions into station indices: shown stations 40, 7, 15 and positions 2, 0 give 15, 40. A
// position outside the list becomes -1 instead of being dropped, so the result stays aligned with
// m_stationCoordinates.
QVector<int> RSection::stationIds(const QVector<int> &shownStations) const
{
    QVector<int> ids;
    ids.reserve(m_stationPositions.size());
    for (int p : m_stationPositions)
        ids.append(p >= 0 && p < shownStations.size() ? shownStations[p] : -1);
    return ids;
}

// Replaces the section coordinate variable under its fixed id. The old one and its dependents go
// first, and they stay gone if the new one cannot be created. With reversed set, the range runs
// from max down to min.
bool RSection::installCoordinateVariable(double min, double max, bool reversed)
{
    RDrvdVariableSet *set = m_owner ? m_owner->sectionDerivedVariables() : nullptr;
    HUXCollection *collection = m_owner ? m_owner->sectionCollection() : nullptr;
    if (!set || !collection)
        return false;
    set->removeWithDependents(RDrvdVariableSet::SectionCoordinateId);
    QString label, units;
    double t[4] = {0.5, 2.5, 30, 400};
    switch (m_coordinate) {
    case Distance:
        label = QStringLiteral("Section Distance");
        units = QStringLiteral("km");
        t[0] = 5;
        t[1] = 100;
        t[2] = 500;
        t[3] = 3000;
        break;
    case Longitude:
        label = QStringLiteral("Section Longitude");
        break;
    case Latitude:
        label = QStringLiteral("Section Latitude");
        break;
    case Time:
        label = QStringLiteral("Section Time");
        units = QStringLiteral("years since 0000-01-01");
        break;
    default:
        break;
    }
    // The number of digits follows the width of the range. Distance has its own, larger thresholds
    // because it counts kilometres; an unknown coordinate has no label and gets 3.
    const int digits = label.isEmpty() ? 3 : classifyByThresholds(max - min, t[0], t[1], t[2], t[3]);
    int status = HUX::NoErr;
    QString message;
    // The conversion to the base class comes before the cast to an integer, so the number is the
    // address of the RDrvdSection part, which need not equal that of the whole object.
    const RDrvdSection *self = this;
    auto *var = new RDrvdVariable(&status, &message, collection, label, units,
                                  DRVDVART::SECTION_COORDINATE, digits, QVector<int>(),
                                  QVector<int>(), QVector<double>(), QVector<QString>(),
                                  quint64(reinterpret_cast<quintptr>(self)));
    bool ok = status == HUX::NoErr;
    if (ok) {
        var->setRangeMinimum(reversed ? max : min);
        var->setRangeMaximum(reversed ? min : max);
        set->add(var, RDrvdVariableSet::SectionCoordinateId);
    } else {
        // A variable that reported an error was not given to the set, so it has to be deleted
        // here.
        delete var;
    }
    // Also called after a failure, because the old variable has already been removed and the
    // sample table must not go on showing it.
    m_owner->sectionCoordinateVariableChanged();
    return ok;
}

void RSection::addBathyPoint(double x, double y)
{
    m_bathyX.append(x);
    m_bathyY.append(y);
}

// Reads the sea floor from a netCDF grid, along the track or, for Time, along the path of the
// stations. False means the grid could not be opened; a grid that yields no points still returns
// true, and then the station depths do not step in. For the visited samples x and y are changed
// from map units to degrees.
bool RSection::bathymetryFromGrid(const QString &path, int n, double *x, double *y,
                                  const double *dist, const double *lon)
{
    NcLonLatGrid grid;
    initLonLatGrid(grid);
    const int status = openLonLatGrid(grid, path);
    if (status != 0 || grid.status != 0) {
        closeLonLatGrid(grid);
        if (!ncHdf5FileSound(path))
            HUX::fail(HUX::FileOpenErr,
                      QStringLiteral("could not read %1: %2").arg(path, ncHdf5TrialText(path)));
        else if (status == NC_ENOTNC)
            HUX::fail(HUX::FileOpenErr,
                      QStringLiteral("bathymetry grid %1 is damaged or not a netCDF file").arg(path));
        else
            HUX::fail(HUX::FileOpenErr,
                      QStringLiteral("bathymetry grid %1 cannot be read (netCDF status %2)")
                          .arg(path)
                          .arg(status));
        return false;
    }
    const RWindow *w = m_owner->sectionMapWindow();
    if (m_coordinate != Time) {
        if (n >= 2) {
            // Thins the track to fewer than 500 points: 2503 samples give step 7 and 358 points.
            // The 6 extra places cover the rounding and the five points that computeBathymetry
            // adds to close the shape.
            const int step = n / 500 + 2;
            m_bathyX.reserve(n / step + 6);
            m_bathyY.reserve(n / step + 6);
            for (int k = 0; k < n; k += step) {
                // After this call y[k] is the latitude, which the coordinate below relies on. For
                // longitude lon[k] is taken instead of x[k], since only lon runs on without a jump
                // at the seam.
                w->projector->unproject(x[k], y[k]);
                const double c = m_coordinate == Distance    ? dist[k]
                                 : m_coordinate == Longitude ? lon[k]
                                                             : y[k];
                // Heights count upwards and depths downwards, so -4000 in the grid becomes a depth
                // of 4000.
                const double depth = -ncGridValue(grid, x[k], y[k]);
                if (depth != -1e10)
                    addBathyPoint(c, depth);
            }
        }
    } else {
        // Time has no track to follow. Longitude and latitude are interpolated between the
        // stations at 500 evenly spaced times, and the grid is read at those places.
        HUXCollection *collection = m_owner->sectionCollection();
        const HUXCollectionInventory *inventory = collection->inventory();
        const QVector<int> ids = stationIds(m_owner->sectionShownStations());
        QVector<double> lons, lats;
        for (int id : ids) {
            // A station that cannot be resolved gets missing values, so the lists keep the length
            // and order of m_stationCoordinates.
            lons.append(id >= 0 ? inventory->stationLongitude(id) : HUX::MissingValue);
            lats.append(id >= 0 ? inventory->stationLatitude(id) : HUX::MissingValue);
        }
        const int m = 500;
        std::vector<double> t(m), tl(m), tp(m), q(m);
        for (int j = 0; j < m; ++j)
            t[size_t(j)] = m_coordMin + j * (m_coordMax - m_coordMin) / (m - 1);
        double xmin, xmax;
        int first, last;
        const int c = ids.size();
        const bool okLon = interpolateProfile(c, m_stationCoordinates.constData(), lons.constData(),
                                              HUX::MissingValue, m, t.data(), tl.data(), q.data(),
                                              &xmin, &xmax, &first, &last)
                           == 0;
        const bool okLat = interpolateProfile(c, m_stationCoordinates.constData(), lats.constData(),
                                              HUX::MissingValue, m, t.data(), tp.data(), q.data(),
                                              &xmin, &xmax, &first, &last)
                           == 0;
        m_bathyX.reserve(510);
        m_bathyY.reserve(510);
        for (int j = 0; okLon && okLat && j < m; ++j) {
            const size_t k = size_t(j);
            if (HUX::isMissing(tl[k]) || HUX::isMissing(tp[k]))
                continue;
            const double depth = -ncGridValue(grid, tl[k], tp[k]);
            if (depth != -1e10)
                addBathyPoint(t[k], depth);
        }
    }
    closeLonLatGrid(grid);
    return true;
}

// Reads the first polyline or polygon block of a text file: the header up to the line nStrokePts=,
// then nPts lines of two numbers. The members are replaced only after the whole polygon has been
// read, so a damaged file leaves them as they were.
bool RSection::bathymetryFromGob(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        HUX::fail(HUX::FileOpenErr,
                  QStringLiteral("bathymetry polygon file %1 cannot be opened").arg(path));
        return false;
    }
    bool inBlock = false;
    int nPts = -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(256);
        // Lines before the block are skipped unread, so a point count that belongs to an earlier
        // object is not picked up.
        if (!inBlock) {
            inBlock = line.contains(":POLYLINE") || line.contains(":POLYGON");
            continue;
        }
        int v = 0;
        if (std::sscanf(line.constData(), "nPts=%d", &v) == 1)
            nPts = v;
        if (line.startsWith("nStrokePts="))
            break;
    }
    // The point count comes from the file: it must fit both the limit and
    // what the rest of the file can hold (a point line has at least 4 bytes).
    const qint64 room = (file.size() - file.pos()) / 4 + 1;
    if (!inBlock || nPts < 2 || nPts > MaxGobPoints || nPts > room) {
        HUX::fail(HUX::FileReadErr,
                  QStringLiteral("bathymetry polygon file %1 holds no usable polygon "
                                 "(point count %2)")
                      .arg(path)
                      .arg(nPts));
        return false;
    }
    QVector<double> xs, ys;
    xs.reserve(nPts);
    ys.reserve(nPts);
    for (int i = 0; i < nPts && !file.atEnd(); ++i) {
        const QByteArray line = file.readLine(256);
        double a = 0, b = 0;
        if (std::sscanf(line.constData(), "%lg %lg", &a, &b) != 2)
            break;
        xs.append(a);
        ys.append(b);
    }
    // An early end of the file and an unreadable line both end up here. The message counts points
    // from 1.
    if (xs.size() != nPts) {
        HUX::fail(HUX::FileReadErr,
                  QStringLiteral("bathymetry polygon file %1: point %2 of %3 cannot be read")
                      .arg(path)
                      .arg(xs.size() + 1)
                      .arg(nPts));
        return false;
    }
    m_bathyX = xs;
    m_bathyY = ys;
    return true;
}

// Builds the sea floor from the bottom depths in the station headers, in section order. Stations
// without a positive depth are left out, and the line runs straight across the gap.
void RSection::bathymetryFromStationDepths()
{
    HUXCollection *collection = m_owner->sectionCollection();
    const QVector<int> ids = stationIds(m_owner->sectionShownStations());
    const int m = ids.size();
    if (m < 1)
        return;
    HUXStation station(collection, 1000);
    // Limits the number of headers read: 1200 stations give step 3 and 400 visits, then station
    // 1199 is added as the last. Up to 489 stations are all visited.
    const int step = m / 490 + 1;
    QVector<int> visit;
    for (int k = 0; k < m; k += step)
        visit.append(k);
    // The last station closes the line even when the step passes it by, but
    // only once.
    if (visit.last() != m - 1)
        visit.append(m - 1);
    for (int k : visit) {
        if (ids[k] < 0 || station.readHeader(ids[k]) != HUX::NoErr)
            continue;
        const double depth = station.metaValueByType(HUXVariable::METABOTDEPTH);
        if (depth != -1e10 && !HUX::isMissing(depth) && depth > 0)
            addBathyPoint(m_stationCoordinates[k], depth);
    }
}

// Chooses the source by file suffix, falls back to the station depths when the file cannot be
// used, and closes the line to an area that can be filled. m_computed must already be set.
// m_nBathy stays 0 until the shape is complete, so an early return leaves nothing to draw.
void RSection::computeBathymetry(int n, double *x, double *y, const double *dist,
                                 const double *lon)
{
    m_nBathy = 0;
    m_bathyX.clear();
    m_bathyY.clear();
    m_bathymetryFellBack = false;
    if (!m_computed || !m_owner || m_bathymetrySource == NoBathymetry)
        return;
    bool closeBelow = true;
    bool done = false;
    if (m_bathymetrySource != StationDepths) {
        const QString suffix = QFileInfo(m_bathymetrySource).suffix().toLower();
        if (suffix == QLatin1String("nc")) {
            done = bathymetryFromGrid(m_bathymetrySource, n, x, y, dist, lon);
        } else if (suffix == QLatin1String("gob")) {
            done = bathymetryFromGob(m_bathymetrySource);
            // The polygon of a file is taken as it stands. If reading failed, the station depths
            // replace it, and their open line does need closing.
            closeBelow = !done;
        } else {
            HUX::fail(HUX::UnknownFileTypeErr,
                      QStringLiteral("bathymetry source %1 is neither a netCDF grid (.nc) nor "
                                     "a polygon file (.gob)")
                          .arg(m_bathymetrySource));
        }
        // The station depths stand in for this drawing only: the source the
        // user chose stays in the section (and in its file), so the grid is
        // used again once it can be read.
        m_bathymetryFellBack = !done;
        if (!done) {
            m_bathyX.clear();
            m_bathyY.clear();
        }
    }
    if (!done)
        bathymetryFromStationDepths();
    const int count = m_bathyX.size();
    if (count < 2) {
        m_bathyX.clear();
        m_bathyY.clear();
        return;
    }
    // Extends the line by its own length on both sides and down to 20000, deeper than any ocean. A
    // line from 0 to 1000 gets corners at 2000 and -1000. The end values are copied first, because
    // adding points changes what last() returns. A falling coordinate makes e negative and still
    // extends outwards.
    if (closeBelow) {
        const double x0 = m_bathyX.first(), y0 = m_bathyY.first();
        const double xl = m_bathyX.last(), yl = m_bathyY.last();
        const double e = xl - x0;
        addBathyPoint(xl + e, yl);
        addBathyPoint(xl + e, 20000.0);
        addBathyPoint(x0 - e, 20000.0);
        addBathyPoint(x0 - e, y0);
        addBathyPoint(x0, y0);
    }
    m_nBathy = m_bathyX.size();
}

QPolygonF RSection::bathymetryPolygon() const
{
    QPolygonF polygon;
    polygon.reserve(m_nBathy);
    for (int i = 0; i < m_nBathy; ++i)
        polygon.append(QPointF(m_bathyX[i], m_bathyY[i]));
    return polygon;
}

// Draws the band outline and a symbol at the start of the track. An outline passed in x and y
// takes the place of the stored one; it must be in projected map units and laid out as buildBand
// does, or the symbol lands elsewhere.
void RSection::draw(QPainter *painter, RPostScriptWriter *writer, const double *x,
                    const double *y, int n)
{
    RWindow *w = m_owner ? m_owner->sectionMapWindow() : nullptr;
    if (!w)
        return;
    const double *px = m_bandX.constData();
    const double *py = m_bandY.constData();
    int count = m_nBand;
    if (n > 0 && x && y) {
        px = x;
        py = y;
        count = n;
    }
    if (count < 2)
        return;
    w->drawPolygonXY(painter, writer, px, py, count, -1, 12, 1, 0);
    // The midpoint of points 0 and n - 2 of a band is its first track
    // point, where the distance along the section is 0.
    const double sx = 0.5 * (px[0] + px[count - 2]);
    const double sy = 0.5 * (py[0] + py[count - 2]);
    w->drawSymbols(painter, writer, &sx, &sy, 1, 0, 2.0, 12, 1, 0, 12);
}

// Fills the sea floor in a data window whose y axis shows depth or pressure, and draws nothing on
// other axes. The axis is recognised by its label and unit first, then by comparing its variable
// with the key variables.
void RSection::drawBathymetry(QPainter *painter, RPostScriptWriter *writer,
                              RDataWindow *window) const
{
    const int n = std::min(m_nBathy, static_cast<int>(std::min(m_bathyX.size(), m_bathyY.size())));
    if (!m_computed || n < 2 || !window)
        return;
    QString label = window->axisLabel(1), units = window->axisUnits(1);
    stripTextCodes(label);
    stripTextCodes(units);
    const bool depthAxis = label.contains(QLatin1String("depth"), Qt::CaseInsensitive)
                           && units.contains(QLatin1Char('m'), Qt::CaseInsensitive);
    bool pressureAxis = label.contains(QLatin1String("press"), Qt::CaseInsensitive)
                        && units.contains(QLatin1String("db"), Qt::CaseInsensitive);
    // If the text fits both, pressure wins, and the depths are converted.
    bool depth = depthAxis && !pressureAxis;
    if (!depth && !pressureAxis) {
        RCollection *c = window->collection;
        RKeyVariables *keys = c ? c->keyVariables() : nullptr;
        const RVarSpec y = window->axisVarSpec(1);
        if (!keys || y.kind != RVarSpec::VariableKind)
            return;
        // No prompt: drawing must not ask which variable is the depth.
        if (y.id == keys->varForRole(1, VariablePrompt()))
            depth = true;
        else if (y.id == keys->varForRole(0, VariablePrompt()))
            pressureAxis = true;
        else
            return;
    }

    double x0, x1, y0, y1;
    window->getAxisRange(&x0, &x1, &y0, &y1);
    if (x1 == x0 || y1 == y0)
        return;
    RTeos10 teos;
    QPolygonF polygon;
    polygon.reserve(n);
    for (int i = 0; i < n; ++i) {
        double v = m_bathyY[i];
        // gsw_p_from_z expects height, negative below the surface, hence -v. The outline holds no
        // latitudes, so 0 is used throughout.
        if (pressureAxis && !depth)
            v = teos.gsw_p_from_z(-v, 0.0, 0.0);
        // Pulls outside points onto the frame before projecting them. The fraction also works on a
        // reversed axis: from 6000 to 0, a depth of 20000 gives -2.33, is clamped to 0 and lands
        // on 6000.
        const double fx = std::clamp((m_bathyX[i] - x0) / (x1 - x0), 0.0, 1.0);
        const double fv = std::clamp((v - y0) / (y1 - y0), 0.0, 1.0);
        double px = x0 + fx * (x1 - x0), py = y0 + fv * (y1 - y0);
        if (window->projector)
            window->projector->project(px, py);
        polygon.append(QPointF(px, py));
    }
    RClipGuard guard(window, painter, true);
    window->drawPolygon(painter, writer, polygon, m_bathymetryColor, -1, -1, 0);
}
