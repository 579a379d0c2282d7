// The labelling of a bottle from the four reference casts around it, and
// the decoding of the support files: everything of gamma^n above one cast.

#include "neutraldensitycore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace NeutralDensity;

namespace {

// The second standard pressure, 10 dbar, read in the right byte order.
constexpr float SecondPressureMin = 9.0f, SecondPressureMax = 11.0f;
// Labelled area of the reference data.
constexpr double LatitudeMin = -80.0, LatitudeMax = 64.0;
// The grid rows span -88 to 88; a cell needs its northern row.
constexpr double GridLatitudeMin = -88.0, GridLatitudeMax = 84.0;
// Validity ranges of a bottle.
constexpr double SalinityMax = 42.0;
constexpr double TemperatureMin = -2.5, TemperatureMax = 40.0;
constexpr double PressureMax = 10000.0;
// The smallest error bar of a label.
constexpr double MinError = 0.0005;
// Bottles extrapolated beyond a cast's densest water lose weight over this
// much gamma^n.
constexpr float ExtrapolationFade = 0.3f;
constexpr float GridStep = 4.0f;

uint32_t word(const unsigned char *b, int64_t offset, bool bigEndian)
{
    const unsigned char *q = b + offset;
    return bigEndian ? uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]
                     : uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
}

float floatAt(const unsigned char *b, int64_t offset, bool bigEndian)
{
    const uint32_t w = word(b, offset, bigEndian);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

void readFloats(const unsigned char *b, int64_t offset, bool bigEndian, float *out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = floatAt(b, offset + 4 * int64_t(i), bigEndian);
}

void readInts(const unsigned char *b, int64_t offset, bool bigEndian, int32_t *out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = int32_t(word(b, offset + 4 * int64_t(i), bigEndian));
}

bool shortFile(int64_t size, int64_t expected, std::string *error)
{
    *error = std::to_string(size) + " bytes, expected " + std::to_string(expected);
    return false;
}

float squared(float x)
{
    return x * x;
}

// On or above both lines that part the Japan Sea from the Pacific.
bool japanSeaSide(float lon, float lat)
{
    return lat >= 0.44095248f * lon - 24.516495f && lat >= 6.585348f * lon - 887.0053f;
}

bool inJapanSeaBox(float lon, float lat)
{
    return lon >= 129.87f && lon <= 142.83f && lat >= 32.75f && lat <= 53.58f;
}

double cornerWeight(int corner, double rx, double ry)
{
    const double wx = (corner & 1) ? rx : 1.0 - rx;
    const double wy = (corner & 2) ? ry : 1.0 - ry;
    return wx * wy + 1e-6;
}

struct Contribution
{
    double weight = 0.0;
    float gamma = 0.0f;
    float e1 = 0.0f, e2lo = 0.0f, e2hi = 0.0f;
};

// The label one corner cast gives the bottle; gamma 0 when it gives none.
Contribution castContribution(const NdCast &cast, double weight, double lat, float s, float t,
                              float p, const float *bottleSigma, bool reduceCrossings)
{
    Contribution c;
    c.weight = weight;
    float sns, tns, pns;
    int crossings = 0;
    ndDepthNs(cast, s, t, p, &sns, &tns, &pns, &crossings, bottleSigma, reduceCrossings);
    if (pns > NoCrossing) {
        const int k = ndIndx(cast.p, cast.n, pns);
        if (k < 0)
            return c;
        c.gamma = ndGammaOnCast(cast, k, pns);
        ndGammaErrors(cast, s, t, p, sns, tns, pns, k, c.gamma, lat, &c.e1, &c.e2lo, &c.e2hi);
    } else if (pns == NoCrossing) {
        ndGoor(cast, s, t, p, &c.gamma, &c.e1, &c.e2lo, &c.e2hi);
        const float deepest = cast.gamma[cast.n - 1];
        if (c.gamma > deepest)
            c.weight *= 1.0 - std::min(ExtrapolationFade, c.gamma - deepest) / ExtrapolationFade;
    }
    return c;
}

} // namespace

bool ndDecodeGrid(const unsigned char *bytes, int64_t size, const NdGridTables &out,
                  bool *bigEndian, std::string *error)
{
    if (size < GridFileSize)
        return shortFile(size, GridFileSize, error);
    for (bool big : {false, true}) {
        const float p1 = floatAt(bytes, PressuresOffset + 4, big);
        if (!(p1 >= SecondPressureMin && p1 <= SecondPressureMax))
            continue;
        *bigEndian = big;
        readFloats(bytes, LongitudesOffset, big, out.longitudes, Longitudes);
        readFloats(bytes, LatitudesOffset, big, out.latitudes, Latitudes);
        readFloats(bytes, PressuresOffset, big, out.pressures, Levels);
        readInts(bytes, LevelCountsOffset, big, out.levelCounts, Casts);
        readInts(bytes, OceansOffset, big, out.oceans, Casts);
        for (int c = 0; c < Casts; ++c) {
            if (out.levelCounts[c] < 0 || out.levelCounts[c] > Levels) {
                *error = "grid cast " + std::to_string(c) + " has "
                       + std::to_string(out.levelCounts[c]) + " levels (0 to "
                       + std::to_string(Levels) + " allowed)";
                return false;
            }
        }
        return true;
    }
    *error = "the second standard pressure is not 10 dbar in either byte order";
    return false;
}

bool ndDecodeCasts(const unsigned char *bytes, int64_t size, bool bigEndian, float *table,
                   std::string *error)
{
    if (size < CastFileSize)
        return shortFile(size, CastFileSize, error);
    readFloats(bytes, 0, bigEndian, table, Casts * CastValues);
    return true;
}

int ndOceanTest(float lon1, float lat1, int ocean1, float lon2, float lat2, int ocean2, float p)
{
    const float latMean = 0.5f * (lat1 + lat2);
    const int product = ocean1 * ocean2;
    bool connected;
    if (ocean1 == ocean2) {
        connected = true;
    } else if (latMean <= -20.0f) {
        connected = !(latMean >= -48.0f && product == 12);
    } else {
        // The basin pairs {1, 2}, {3, 4} and {5, 6}; no other codes pair up.
        const auto pair = [](int ocean) {
            return ocean >= 1 && ocean <= 6 ? (ocean + 1) / 2 : -1;
        };
        connected = pair(ocean1) >= 0 && pair(ocean1) == pair(ocean2);
        // The Indonesian passages, above their sills.
        if (product == 8 && p <= 1200.0f && lon1 >= 124.0f && lon1 <= 132.0f && lon2 >= 124.0f
            && lon2 <= 132.0f)
            connected = true;
    }
    if (inJapanSeaBox(lon1, lat1) || inJapanSeaBox(lon2, lat2))
        connected = japanSeaSide(lon1, lat1) == japanSeaSide(lon2, lat2);
    if (product == 12 && latMean < -60.0f)
        connected = false;
    return connected ? 1 : 0;
}

int ndCornerCasts(const NdGrid &grid, double lon, double lat, NdCast corners[4],
                  float theta[4][Levels], float rootS[4][Levels])
{
    if (!grid.castTable || !grid.levelCounts)
        return 1;
    if (!(lon >= 0.0 && lon <= 360.0 && lat >= GridLatitudeMin && lat < GridLatitudeMax))
        return 1;
    // 0-based west column and south row of the grid cell.
    int i = int(lon / GridStep);
    if (i >= Longitudes)
        i = 0;
    const int j = int((lat - GridLatitudeMin) / GridStep);
    const int columns[2] = {i, (i + 1) % Longitudes};
    int holding = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const int cj = j + ((corner & 2) ? 1 : 0);
        const int index = cj * Longitudes + columns[corner & 1];
        const float *values = grid.castTable + int64_t(index) * CastValues;
        NdCast &c = corners[corner];
        c.s = values;
        c.t = values + Levels;
        c.gamma = values + 2 * Levels;
        c.a = values + 3 * Levels;
        c.p = grid.pressures;
        c.n = grid.levelCounts[index];
        c.ocean = grid.oceans[index];
        // The eastern column of the last cell lies at 360, next to the
        // position, not at 0.
        c.longitude = grid.longitudes[i] + ((corner & 1) ? GridStep : 0.0f);
        c.latitude = grid.latitudes[cj];
        for (int k = 0; k < c.n; ++k) {
            theta[corner][k] = ndTheta(c.s[k], c.t[k], c.p[k], 0.0f);
            rootS[corner][k] = std::sqrt(std::max(c.s[k], 0.0f));
        }
        c.theta = theta[corner];
        c.rootS = rootS[corner];
        if (c.n > 0)
            ++holding;
    }
    return holding > 0 ? 0 : 1;
}

bool ndPlacePosition(double *lon, double lat)
{
    if (*lon < 0.0)
        *lon += 360.0;
    if (!(*lon >= 0.0 && *lon <= 360.0 && lat >= LatitudeMin && lat <= LatitudeMax))
        return false;
    if (*lon == 360.0)
        *lon = 0.0;
    return true;
}

bool ndValidBottle(double s, double t, double p)
{
    return s >= 0.0 && s <= SalinityMax && t >= TemperatureMin && t <= TemperatureMax && p >= 0.0
        && p <= PressureMax;
}

NdSite ndSite(const NdCast corners[4], double lon, double lat)
{
    NdSite site;
    site.lon = lon;
    site.lat = lat;
    // The ocean of the nearest corner cast that holds data.
    float best = -1.0f;
    for (int k = 0; k < 4; ++k) {
        const NdCast &c = corners[k];
        if (c.n == 0)
            continue;
        const float d = squared(float(lon) - c.longitude) + squared(float(lat) - c.latitude);
        if (best < 0.0f || d < best)
            best = d, site.ocean = c.ocean;
    }
    site.rx = std::fabs(std::fmod(lon, double(GridStep))) / GridStep;
    site.ry = std::fabs(std::fmod(lat + 80.0, double(GridStep))) / GridStep;
    return site;
}

bool ndLabelBottle(const NdCast corners[4], const NdSite &site, float s, float t, float p,
                   double *gamma, double *dgLo, double *dgHi, bool reduceCrossings)
{
    Contribution parts[4];
    int count = 0;
    double sumGamma = 0.0, sumE1 = 0.0, sumWeight = 0.0;
    double e2lo = 0.0, e2hi = 0.0;
    // The bottle's side of the neutral differences, over the levels all
    // casts share.
    float bottleSigma[Levels];
    int levels = 0;
    const float *pressures = nullptr;
    for (int k = 0; k < 4; ++k) {
        if (corners[k].n > levels)
            levels = corners[k].n, pressures = corners[k].p;
    }
    if (!pressures)
        return false;
    ndBottleSigmas(s, t, p, pressures, levels, bottleSigma);
    for (int corner = 0; corner < 4; ++corner) {
        const NdCast &cast = corners[corner];
        if (cast.n == 0)
            continue;
        double weight = cornerWeight(corner, site.rx, site.ry);
        if (!ndOceanTest(float(site.lon), float(site.lat), site.ocean, cast.longitude,
                         cast.latitude, cast.ocean, p))
            weight = 0.0;
        const Contribution c = castContribution(cast, weight, site.lat, s, t, p, bottleSigma,
                                                  reduceCrossings);
        if (!(c.gamma > 0.0f))
            continue;
        sumGamma += c.weight * c.gamma;
        sumE1 += c.weight * c.e1;
        sumWeight += c.weight;
        e2lo = std::max(e2lo, double(c.e2lo));
        e2hi = std::max(e2hi, double(c.e2hi));
        parts[count++] = c;
    }
    // Casts cut off by land give weight 0; with only those there is no label.
    if (count == 0 || sumWeight <= 0.0)
        return false;
    *gamma = sumGamma / sumWeight;
    const double e1 = sumE1 / sumWeight;
    double spread = 0.0;
    for (int i = 0; i < count; ++i)
        spread += parts[i].weight * std::fabs(parts[i].gamma - *gamma);
    spread /= sumWeight;
    const double common = std::max({MinError, e1, spread});
    *dgLo = std::max(common, e2lo);
    *dgHi = std::max(common, e2hi);
    return true;
}
