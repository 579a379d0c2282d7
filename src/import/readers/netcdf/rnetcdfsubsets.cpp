// The station subsets the set-up wizard's map page sets: thinning to a
// station limit and restriction to a box of positions.

#include "rnetcdffilereader.h"

#include "geodesy.h"
#include "missingvalues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

void recount(RNcDimension *d)
{
    const int64_t stride = std::max<int64_t>(d->incIDX, 1);
    d->length = d->endIDX < d->strtIDX ? 0 : (d->endIDX - d->strtIDX) / stride + 1;
}

} // namespace

int RNetCdfFileReader::thinToStationLimit(int maxStations)
{
    RNcDimension *lon = dimension(m_lonDim);
    RNcDimension *lat = dimension(m_latDim);
    if (!lon || !lat)
        return updateStationCount();
    for (RNcDimension *d : {lon, lat}) {
        d->incIDX = 1;
        recount(d);
    }
    const int64_t n = stationCount64(nullptr, nullptr);
    if (maxStations >= 1 && n > maxStations) {
        if (lon == lat) {
            // One stride thins a track by that factor, not by its square.
            lon->incIDX = (n + maxStations - 1) / maxStations;
            recount(lon);
        } else {
            int64_t f = static_cast<int64_t>(
                std::ceil(std::sqrt(static_cast<double>(n) / static_cast<double>(maxStations))));
            if (f >= 2) {
                // Rounding up the index counts can leave a few stations too
                // many; the next stride keeps to the limit.
                for (;;) {
                    lon->incIDX = f;
                    lat->incIDX = f;
                    recount(lon);
                    recount(lat);
                    if (stationCount64(nullptr, nullptr) <= maxStations || f >= std::max(lon->fullLength, lat->fullLength))
                        break;
                    ++f;
                }
            }
        }
    }
    return updateStationCount();
}

bool RNetCdfFileReader::positionAtCurrentIndices(double *lon, double *lat)
{
    *lon = -1e10;
    *lat = -1e10;
    m_selectionMoved = true;
    // The position belongs to the dimensions' current indices also where
    // they carry the primary variable (a track whose time is the primary
    // variable), which reads would otherwise take at its first sample.
    RNcDimension *lonD = dimension(m_lonDim);
    RNcDimension *latD = dimension(m_latDim);
    const int lonLead = lonD ? lonD->isLeadDim : 0;
    const int latLead = latD ? latD->isLeadDim : 0;
    if (lonD)
        lonD->isLeadDim = 0;
    if (latD)
        latD->isLeadDim = 0;
    RNcHyperslab h;
    if (m_lonVar >= 0 && sampleHyperslab(m_lonVar, 0, h) > 0 && h.total <= 1)
        readValues(m_lonVar, h, 1, lon);
    if (m_latVar >= 0 && sampleHyperslab(m_latVar, 0, h) > 0 && h.total <= 1)
        readValues(m_latVar, h, 1, lat);
    if (lonD)
        lonD->isLeadDim = lonLead;
    if (latD)
        latD->isLeadDim = latLead;
    normalizeLonLat(lon, lat);
    if (HUX::isMissing(*lon) || HUX::isMissing(*lat)) {
        if (HUX::isMissing(*lon))
            *lon = -1e10;
        if (HUX::isMissing(*lat))
            *lat = -1e10;
        return false;
    }
    if (*lon < 0)
        *lon += 360.0;
    return true;
}

int RNetCdfFileReader::subsetToBox(double lonMin, double lonMax, double latMin, double latMax,
                                   int maxStations)
{
    RNcDimension *lonD = dimension(m_lonDim);
    RNcDimension *latD = dimension(m_latDim);
    const RNcVariable *lonV = variable(m_lonVar);
    const RNcVariable *latV = variable(m_latVar);
    if (!lonD || !latD || !lonV || !latV)
        return updateStationCount();
    // Two-dimensional coordinates of a grid: the sampled search of the region fit.
    if (lonD != latD && (lonV->ndims != 1 || latV->ndims != 1))
        return fitSubsetToRegion(lonMin, lonMax, latMin, latMax, maxStations);

    if (lonMin > lonMax)
        std::swap(lonMin, lonMax);
    if (latMin > latMax)
        std::swap(latMin, latMax);
    const int64_t savedLon = lonD->fixedIndex;
    const int64_t savedLat = latD->fixedIndex;
    auto inside = [&](bool testLon, bool testLat) {
        double lon, lat;
        if (!positionAtCurrentIndices(&lon, &lat))
            return false;
        adjustLongitudes(lonMin, lonMax, &lon, 1, 2);
        return (!testLon || (lon >= lonMin && lon <= lonMax))
               && (!testLat || (lat >= latMin && lat <= latMax));
    };
    // The first and last index of a dimension at which the test holds, the
    // other dimension at its first index.
    auto scan = [&](RNcDimension *d, RNcDimension *other, bool testLon, bool testLat,
                    int64_t *lo, int64_t *hi) {
        *lo = -1;
        *hi = -1;
        if (other != d)
            other->fixedIndex = std::max<int64_t>(other->strtIDX, 0);
        for (int64_t i = 0; i < d->fullLength; ++i) {
            d->fixedIndex = i;
            if (!inside(testLon, testLat))
                continue;
            if (*lo < 0)
                *lo = i;
            *hi = i;
        }
    };

    bool found = false;
    if (lonD == latD) {
        int64_t lo, hi;
        scan(lonD, lonD, true, true, &lo, &hi);
        if (lo >= 0) {
            lonD->strtIDX = lo;
            lonD->endIDX = hi;
            found = true;
        }
    } else {
        int64_t lonLo, lonHi, latLo, latHi;
        scan(lonD, latD, true, false, &lonLo, &lonHi);
        scan(latD, lonD, false, true, &latLo, &latHi);
        if (lonLo >= 0 && latLo >= 0) {
            lonD->strtIDX = lonLo;
            lonD->endIDX = lonHi;
            latD->strtIDX = latLo;
            latD->endIDX = latHi;
            found = true;
        }
    }
    lonD->fixedIndex = savedLon;
    latD->fixedIndex = savedLat;
    if (found) {
        recount(lonD);
        recount(latD);
    }
    return thinToStationLimit(maxStations);
}
