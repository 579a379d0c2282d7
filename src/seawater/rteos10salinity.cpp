// Absolute, Preformed and Reference Salinity from Practical Salinity with
// the SAAR atlas (McDougall, Jackett, Millero, Pawlowicz and Barker 2012),
// the Panama barrier and the Baltic Sea relation of Feistel et al. (2010).

#include "absolutesalinity.h"
#include "gswdata.h"
#include "rteos10.h"
#include "teos10constants.h"

#include <algorithm>
#include <cmath>

using namespace Teos10;

namespace {

// The Panama barrier as a polyline of longitudes and latitudes.
constexpr int PanamaCount = 6;
constexpr double panamaLongitudes[PanamaCount] = {260.00, 272.59, 276.50, 278.65, 280.73, 292.0};
constexpr double panamaLatitudes[PanamaCount] = {19.55, 13.97, 9.60, 8.10, 9.33, 3.4};

inline bool isNoData(double v) { return std::fabs(v) >= 1e10; }

// Longitudes of the accepted range -360..720 as degrees east 0..360, so a
// position written either way finds the same atlas cell and the Baltic.
inline double eastLongitude(double lon)
{
    if (lon < 0.0)
        lon += 360.0;
    if (lon > 360.0)
        lon -= 360.0;
    return lon;
}

// Index of the interval of an ascending axis for a grid position, limited
// to the axis even when the value lies outside it.
int cellIndex(const double *axis, int n, double v)
{
    const double f = std::floor((n - 1) * (v - axis[0]) / (axis[n - 1] - axis[0]));
    if (!(f >= 0.0))
        return 0;
    if (f >= n - 2)
        return n - 2;
    return int(f);
}

} // namespace

int RTeos10::gsw_util_indx(const double *x, int n, double z) const
{
    if (!(z > x[0]))
        return 1;
    if (!(z < x[n - 1]))
        return n - 1;
    int kl = 0, ku = n - 1;
    while (ku - kl > 1) {
        const int km = (ku + kl) / 2;
        if (z > x[km])
            kl = km;
        else
            ku = km;
    }
    // x[kl] < z <= x[ku]: interval kl (0-based); a value exactly on x[ku]
    // opens the next interval.
    int k = kl;
    if (z == x[k + 1])
        ++k;
    return k + 1;
}

void RTeos10::gsw_add_mean(const double *in, double *out) const
{
    double sum = 0.0;
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        if (!isNoData(in[k])) {
            sum += in[k];
            ++n;
        }
    }
    const double mean = n ? sum / n : 0.0;
    for (int k = 0; k < 4; ++k)
        out[k] = isNoData(in[k]) ? mean : in[k];
}

void RTeos10::gsw_add_barrier(const double *in, double lon, double lat, double longGrid, double latGrid,
                              double dlongGrid, double dlatGrid, double *out) const
{
    auto barrierLatitude = [this](double x) {
        const int k = gsw_util_indx(panamaLongitudes, PanamaCount, x) - 1;
        const double r = (x - panamaLongitudes[k]) / (panamaLongitudes[k + 1] - panamaLongitudes[k]);
        return panamaLatitudes[k] + r * (panamaLatitudes[k + 1] - panamaLatitudes[k]);
    };
    const bool pointAbove = barrierLatitude(lon) <= lat;
    const double westLine = barrierLatitude(longGrid);
    const double eastLine = barrierLatitude(longGrid + dlongGrid);
    const bool above[4] = {westLine <= latGrid, eastLine <= latGrid, eastLine <= latGrid + dlatGrid,
                           westLine <= latGrid + dlatGrid};
    double sum = 0.0;
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        if (!isNoData(in[k]) && above[k] == pointAbove) {
            sum += in[k];
            ++n;
        }
    }
    const double mean = n ? sum / n : 0.0;
    for (int k = 0; k < 4; ++k)
        out[k] = (isNoData(in[k]) || above[k] != pointAbove) ? mean : in[k];
}

double RTeos10::gsw_saar_interpolate(const double *table, double p, double lon, double lat) const
{
    using namespace GswData;
    if (!isLoaded() || !table)
        return Missing;
    // Positions the atlas does not cover, and values that would place the
    // look-up outside the tables, give no value.
    if (!(lat >= -86.0 && lat <= 90.0) || !(lon >= -360.0 && lon <= 720.0) || std::isnan(p))
        return Missing;
    lon = eastLongitude(lon);

    const int nx = LongitudeCount, ny = LatitudeCount, nz = PressureCount;
    const int i0 = cellIndex(longitudes, nx, lon);
    const int j0 = cellIndex(latitudes, ny, lat);
    static const int di[4] = {0, 1, 1, 0};
    static const int dj[4] = {0, 0, 1, 1};

    double nmax = -1.0;
    for (int c = 0; c < 4; ++c)
        nmax = std::max(nmax, levelCounts[(j0 + dj[c]) * nx + i0 + di[c]]);
    if (nmax < 0.0)
        return 0.0; // no ocean nearby
    // The loader bounded every count to 1..nz.
    p = std::min(p, pressures[int(nmax) - 1]);

    const int k = gsw_util_indx(pressures, nz, p) - 1;
    const double r = (lon - longitudes[i0]) / (longitudes[i0 + 1] - longitudes[i0]);
    const double s = (lat - latitudes[j0]) / (latitudes[j0 + 1] - latitudes[j0]);
    const double u = (p - pressures[k]) / (pressures[k + 1] - pressures[k]);
    const bool panama = lon > 260.0 && lon <= 291.999 && lat > 3.4 && lat <= 19.55;

    auto level = [&](int kk) {
        double corners[4], filled[4];
        bool anyMissing = false;
        for (int c = 0; c < 4; ++c) {
            corners[c] = table[(kk * ny + j0 + dj[c]) * nx + i0 + di[c]];
            anyMissing = anyMissing || isNoData(corners[c]);
        }
        if (panama)
            gsw_add_barrier(corners, lon, lat, longitudes[i0], latitudes[j0], longitudes[1] - longitudes[0],
                            latitudes[1] - latitudes[0], filled);
        else if (anyMissing)
            gsw_add_mean(corners, filled);
        else
            std::copy(corners, corners + 4, filled);
        return (1.0 - s) * (filled[0] + r * (filled[1] - filled[0])) + s * (filled[3] + r * (filled[2] - filled[3]));
    };
    const double upper = level(k);
    double lower = level(k + 1);
    if (isNoData(lower))
        lower = upper;
    if (isNoData(upper))
        return Missing;
    return upper + u * (lower - upper);
}

double RTeos10::gsw_saar(double p, double lon, double lat) const
{
    if (!loadGswData())
        return Missing;
    return gsw_saar_interpolate(GswData::saarTable, p, lon, lat);
}

double RTeos10::gsw_sa_from_sp_baltic(double SP, double lon, double lat) const
{
    lon = eastLongitude(lon);
    if (!(lon > 7.0 && lon < 45.0 && lat > 50.0 && lat < 69.0))
        return Missing;
    // Western boundary through (50, 12.6), (59, 7), (69, 26); eastern through
    // (50, 45), (69, 26), both linear in latitude.
    const double west = lat <= 59.0 ? 12.6 + (lat - 50.0) * (7.0 - 12.6) / 9.0 : 7.0 + (lat - 59.0) * (26.0 - 7.0) / 10.0;
    const double east = 45.0 + (lat - 50.0) * (26.0 - 45.0) / 19.0;
    if (lon < west || lon > east)
        return Missing;
    return ((SSO - 0.087) / 35.0) * SP + 0.087;
}

double RTeos10::gsw_sp_from_sa_baltic(double SA, double lon, double lat) const
{
    if (gsw_sa_from_sp_baltic(35.0, lon, lat) == Missing)
        return Missing;
    return (35.0 / (SSO - 0.087)) * (SA - 0.087);
}

double RTeos10::gsw_sa_from_sp(double SP, double p, double lon, double lat) const
{
    const double saar = gsw_saar(p, lon, lat);
    if (saar == Missing)
        return Missing;
    const double baltic = gsw_sa_from_sp_baltic(SP, lon, lat);
    if (baltic != Missing)
        return baltic;
    return uPS * SP * (1.0 + saar);
}

double RTeos10::gsw_sp_from_sa(double SA, double p, double lon, double lat) const
{
    const double saar = gsw_saar(p, lon, lat);
    if (saar == Missing)
        return Missing;
    const double baltic = gsw_sp_from_sa_baltic(SA, lon, lat);
    if (baltic != Missing)
        return baltic;
    return SA / (uPS * (1.0 + saar));
}

double RTeos10::gsw_sstar_from_sp(double SP, double p, double lon, double lat) const
{
    // Preformed Salinity equals Absolute Salinity in the Baltic.
    const double baltic = gsw_sa_from_sp_baltic(SP, lon, lat);
    if (baltic != Missing)
        return baltic;
    const double saar = gsw_saar(p, lon, lat);
    if (saar == Missing)
        return Missing;
    return uPS * SP * (1.0 - 0.35 * saar);
}

double RTeos10::gsw_sr_from_sp(double SP) const
{
    return SP == Missing ? Missing : uPS * SP;
}
