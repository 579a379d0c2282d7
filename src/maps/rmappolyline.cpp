#include "rmappolyline.h"

#include "geodesy.h"
#include "rgeographicmap.h"
#include "rpolyline.h"
#include "rwindow.h"
#include "scales.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// What a longitude of exactly 0 becomes, as the single-precision value the
// shape files store.
const double OffCutLongitude = double(1.2e-7f);
constexpr double Revolution = 360.0;
constexpr double ClosedTolerance = 1e-9;

struct Crossing
{
    double lat = 0;
    double lonHere = 0;  // on the side of the segment's first point
    double lonThere = 0; // on the side of its second point
};

// Where segment (lon1, lat1)-(lon2, lat2), 0..360 longitudes, meets the cut.
bool crossingOf(double lon1, double lat1, double lon2, double lat2, Crossing *c)
{
    if (lon1 == lon2)
        return false;
    const double l1 = lon1 > 180 ? lon1 - Revolution : lon1;
    const double l2 = lon2 > 180 ? lon2 - Revolution : lon2;
    c->lat = (lat1 * l2 - l1 * lat2) / (l2 - l1);
    c->lonHere = l1 < 0 ? Revolution : 0.0;
    c->lonThere = l1 < 0 ? 0.0 : Revolution;
    return true;
}

bool isOnCut(double lon) { return lon == 0.0 || lon == Revolution; }

// A ring around a pole, cut once: the ring from the crossing on, closed over
// the pole.
RPolyline *ringOverPole(const std::vector<double> &lon, const double *lat, int n, int i,
                        const Crossing &c)
{
    auto piece = std::make_unique<RPolyline>();
    // The ring leaves the cut on the side of point i + 1 and comes back to
    // it on the side of point i.
    piece->addPoint(QPointF(c.lonThere, c.lat), true);
    for (int k = 1; k <= n; ++k) {
        const int j = (i + k) % n;
        piece->addPoint(QPointF(lon[size_t(j)], lat[j]), true);
    }
    piece->addPoint(QPointF(c.lonHere, c.lat), true);
    double mean = 0;
    for (int k = 0; k < n; ++k)
        mean += lat[k];
    const double pole = mean / n >= 0 ? 90.0 : -90.0;
    piece->addPoint(QPointF(c.lonHere, pole), false);
    piece->addPoint(QPointF(c.lonThere, pole), false);
    piece->addPoint(QPointF(c.lonThere, c.lat), false);
    piece->finish();
    return piece.release();
}

// The device polygon of projected points, and whether any of them lies on
// the window's device: a piece whose points all lie in the margin beside the
// plot may still run across it.
QPolygon devicePolygon(const QVector<QPointF> &projected, const RWindow *window,
                       bool *anyOnDevice)
{
    QPolygon out(projected.size());
    const QRect device(0, 0, window->layoutWidth, window->layoutHeight);
    *anyOnDevice = false;
    for (int k = 0; k < projected.size(); ++k) {
        out[k] = QPoint(window->toPixelX(projected[k].x()), window->toPixelY(projected[k].y()));
        *anyOnDevice = *anyOnDevice || device.contains(out[k]);
    }
    return out;
}

} // namespace

QList<RPolyline *> RMapPolyline::split(double *lon, double *lat, int n, int nDrawn)
{
    if (n < 0 || !lon || !lat)
        n = 0;
    if (nDrawn < 0)
        nDrawn = n;
    std::vector<double> work(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        if (lon[k] == 0.0)
            lon[k] = OffCutLongitude;
        work[size_t(k)] = lon[k] < 0 ? lon[k] + Revolution : lon[k];
    }
    const QList<int> crossings = zeroMeridianCrossings(n, work.data());

    if (crossings.isEmpty() || n < 2) {
        auto piece = std::make_unique<RPolyline>();
        for (int k = 0; k < n; ++k)
            piece->addPoint(QPointF(work[size_t(k)], lat[k]), k < nDrawn);
        piece->finish();
        return {piece.release()};
    }

    const bool closed = !differsRelative(lon[0], lon[n - 1], ClosedTolerance)
                        && !differsRelative(lat[0], lat[n - 1], ClosedTolerance);
    if (crossings.size() == 1 && closed) {
        const int i = crossings.first();
        Crossing c;
        if (crossingOf(work[size_t(i)], lat[i], work[size_t(i + 1)], lat[i + 1], &c))
            return {ringOverPole(work, lat, n, i, c)};
    }

    std::unique_ptr<RPolyline> pieces[2] = {std::make_unique<RPolyline>(),
                                            std::make_unique<RPolyline>()};
    int current = 0;
    pieces[0]->addPoint(QPointF(work[0], lat[0]), 0 < nDrawn);
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF next(work[size_t(i + 1)], lat[i + 1]);
        const bool marked = i + 1 < nDrawn;
        Crossing c;
        if (!crossings.contains(i)
            || !crossingOf(work[size_t(i)], lat[i], next.x(), next.y(), &c)) {
            pieces[current]->addPoint(next, marked);
            continue;
        }
        pieces[current]->addPoint(QPointF(c.lonHere, c.lat), marked);
        RPolyline *other = pieces[1 - current].get();
        if (!other->points().isEmpty())
            closeAlongCut(other, OwnLatitude, c.lat);
        other->addPoint(QPointF(c.lonThere, c.lat), marked);
        other->addPoint(next, marked);
        current = 1 - current;
    }
    QList<RPolyline *> result;
    for (auto &piece : pieces) {
        piece->finish();
        closeAlongCut(piece.get(), OwnLatitude, OwnLatitude);
        result << piece.release();
    }
    return result;
}

void RMapPolyline::closeAlongCut(RPolyline *piece, double fromLat, double toLat)
{
    if (!piece || piece->points().isEmpty())
        return;
    const QPointF last = piece->points().last();
    if (!isOnCut(last.x()))
        return;
    const bool ontoFirst = toLat == OwnLatitude;
    const QPointF first = piece->points().first();
    if (ontoFirst) {
        if (first.x() != last.x())
            return;
        toLat = first.y();
    }
    if (fromLat == OwnLatitude)
        fromLat = last.y();
    // The cut runs from pole to pole: latitudes beyond them (damaged files)
    // close along it no further, and the steps stay countable.
    if (!std::isfinite(fromLat) || !std::isfinite(toLat))
        return;
    fromLat = std::max(-90.0, std::min(90.0, fromLat));
    toLat = std::max(-90.0, std::min(90.0, toLat));
    const double d = toLat - fromLat;
    if (std::fabs(d) < 2) {
        piece->addPoint(QPointF(last.x(), 0.5 * (fromLat + toLat)), false);
    } else {
        const double step = d > 0 ? 1.0 : -1.0;
        const int steps = int(std::trunc(std::fabs(d)));
        for (int k = 1; k <= steps; ++k)
            piece->addPoint(QPointF(last.x(), fromLat + k * step), false);
    }
    if (ontoFirst)
        piece->addPoint(first, false);
}

void RMapPolyline::freePieces(QList<RPolyline *> &pieces)
{
    qDeleteAll(pieces);
    pieces.clear();
}

QList<QPolygon> RMapPolyline::toDevicePolygons(const QList<QPolygonF> &pieces, RWindow *window,
                                               bool onlyVisible)
{
    QList<QPolygon> out;
    const RGeographicMap *map = window ? window->geographicMap() : nullptr;
    if (!map)
        return out;
    const auto take = [&](QVector<QPointF> points) {
        map->project(points);
        bool onDevice = false;
        QPolygon polygon = devicePolygon(points, window, &onDevice);
        if (!onlyVisible || onDevice)
            out << polygon;
    };
    for (const QPolygonF &piece : pieces) {
        std::vector<double> xy;
        xy.reserve(size_t(2 * piece.size()));
        for (const QPointF &p : piece) {
            xy.push_back(p.x());
            xy.push_back(p.y());
        }
        const int n = piece.size();
        if (map->intersectsPoints(xy.data(), n, 0, false))
            take(piece);
        if (map->lonMin() < 0 && map->intersectsPoints(xy.data(), n, Revolution, false)) {
            QVector<QPointF> shifted = piece;
            map->adjustLongitudes(shifted, 3);
            take(shifted);
        }
    }
    return out;
}
