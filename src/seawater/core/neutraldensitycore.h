#ifndef NEUTRALDENSITYCORE_H
#define NEUTRALDENSITYCORE_H

// Neutral density (gamma^n) of Jackett and McDougall (1997, J. Phys.
// Oceanogr. 27, 237-263): a bottle is labelled by following its neutral
// surface to the four reference casts of a global 4-degree grid around its
// position and reading gamma^n on those casts. The casts are support data
// the user supplies in one folder:
//
//   llp.fdt    offset  size          content
//              0       4 x 90        grid longitudes, float32 (0 .. 356)
//              360     4 x 45        grid latitudes, float32 (-88 .. 88)
//              540     4 x 33        standard pressures, float32, dbar
//              672     4 x 4050      level counts, int32, index j * 90 + i
//              16872   4 x 4050      ocean-basin numbers, int32, same index
//              33072                 end of file
//   stga.fdt   0       4 x 534600    per grid cast (index j * 90 + i) four
//                                    arrays of 33 float32: salinity,
//                                    in-situ temperature, gamma^n and the
//                                    coefficient a of gamma^n's quadratic
//                                    between levels
//              2138400               end of file
//
// Either byte order: the second standard pressure (10 dbar) tells which.
// The arithmetic is single precision, as the data and their labelling were
// made.
//
// This is the computation without Qt, shared by the program's derived
// variables (neutraldensity.h) and the drawing library's ND exports; each
// holds the loaded tables in its own record and hands them in as an NdGrid.
// One loaded state serves one computation at a time (it holds the casts
// around the last position).

#include <cstdint>
#include <string>

namespace NeutralDensity {

constexpr int Longitudes = 90;
constexpr int Latitudes = 45;
constexpr int Levels = 33;
constexpr int Casts = Longitudes * Latitudes;
constexpr int CastValues = 4 * Levels;

constexpr int64_t LongitudesOffset = 0;
constexpr int64_t LatitudesOffset = 360;
constexpr int64_t PressuresOffset = 540;
constexpr int64_t LevelCountsOffset = 672;
constexpr int64_t OceansOffset = 16872;
constexpr int64_t GridFileSize = 33072;
constexpr int64_t CastFileSize = int64_t(4) * Casts * CastValues;

// Bisection and neutral-surface search markers of the labelling.
constexpr float NoCrossing = -99.0f;
constexpr float SeveralCrossings = -99.2f;

} // namespace NeutralDensity

// One cast: n levels of salinity, in-situ temperature, pressure, gamma^n and
// the quadratic coefficient a. A reference cast, or a longer one a host of
// the drawing library hands to the solvers (gamma and a are read only where
// labels are).
struct NdCast
{
    const float *s = nullptr;
    const float *t = nullptr;
    const float *p = nullptr;
    const float *gamma = nullptr;
    const float *a = nullptr;
    int n = 0;
    // Surface potential temperature of each level; computed where null.
    const float *theta = nullptr;
    // Square root of each level's salinity; computed where null.
    const float *rootS = nullptr;
    int ocean = 0;
    float longitude = 0.0f;
    float latitude = 0.0f;
};

// The loaded reference tables, whoever holds them.
struct NdGrid
{
    const int32_t *levelCounts = nullptr;
    const int32_t *oceans = nullptr;
    const float *longitudes = nullptr;
    const float *latitudes = nullptr;
    const float *pressures = nullptr;
    // Casts x {s, t, gamma, a} x levels.
    const float *castTable = nullptr;
};

// Where the decoded grid file goes.
struct NdGridTables
{
    int32_t *levelCounts;
    int32_t *oceans;
    float *longitudes;
    float *latitudes;
    float *pressures;
};

// Decodes the size bytes of llp.fdt in the byte order its second pressure
// names (bigEndian receives it); false with the reason in *error when the
// file is short, names neither order or a level count lies outside 0 to 33.
bool ndDecodeGrid(const unsigned char *bytes, int64_t size, const NdGridTables &out,
                  bool *bigEndian, std::string *error);
// Decodes the cast table of stga.fdt; false with the reason when it is
// short.
bool ndDecodeCasts(const unsigned char *bytes, int64_t size, bool bigEndian, float *table,
                   std::string *error);

// The corner casts of the position (lon 0 to 360): south-west, south-east,
// north-west, north-east, with their surface potential temperatures and
// square roots of salinity in the work areas theta and rootS. 0 when at
// least one holds data, 1 when none does or the position lies off the grid.
int ndCornerCasts(const NdGrid &grid, double lon, double lat, NdCast corners[4],
                  float theta[4][NeutralDensity::Levels], float rootS[4][NeutralDensity::Levels]);

// A longitude below 0 gets 360 added and one of 360 becomes 0; false when
// the position then lies outside longitude 0 to 360 or latitude -80 to 64,
// the labelled area.
bool ndPlacePosition(double *lon, double lat);
// True for a bottle within 0 <= s <= 42, -2.5 <= t <= 40, 0 <= p <= 10000.
bool ndValidBottle(double s, double t, double p);

// The position within its grid cell: the fractions rx, ry and the ocean of
// the nearest corner cast with data.
struct NdSite
{
    double lon = 0.0, lat = 0.0;
    double rx = 0.0, ry = 0.0;
    int ocean = 0;
};
NdSite ndSite(const NdCast corners[4], double lon, double lat);

// gamma^n of one bottle and its lower and upper error bars from the corner
// casts; false when no cast contributes. reduceCrossings as for ndDepthNs.
bool ndLabelBottle(const NdCast corners[4], const NdSite &site, float s, float t, float p,
                   double *gamma, double *dgLo, double *dgHi, bool reduceCrossings = true);

// The routines of the labelling.

// Adiabatic temperature gradient in degC/dbar (Bryden 1973).
float ndAtg(float s, float t, float p);
// Potential temperature at pr of a parcel at s, t, p (Fofonoff 1977).
float ndTheta(float s, float t, float p, float pr);
// EOS-80 (UNESCO 1981) density rho and sigma = rho - 1000 in kg/m^3, the
// thermal expansion alpha = -drho/dt / rho (1/degC) and the saline
// contraction beta = drho/ds / rho.
void ndEos8d(float s, float t, float p, float *rho, float *sigma, float *alpha, float *beta);
// The EOS-80 state with its temperature derivatives: drv[k][j] with k the
// order of the t derivative (0 to 2) and the columns j: 0 specific volume V
// (m^3/kg), 1 V at zero pressure, 2 sigma, 3 the secant bulk modulus at zero
// pressure K0 (bar), 4 and 5 its pressure coefficients A and B; column 6
// holds drho/dp (per dbar) in row 0, the secant bulk modulus K in row 1 and
// dV/dp in row 2, column 7 drho/ds in row 0, 0 in row 1 and dV/ds in row 2.
// Returns the specific volume anomaly against s 35, t 0 in 1e-8 m^3/kg.
float ndEos8dRecord(float s, float t, float p, float drv[3][8]);
// The specific volume anomaly in 1e-8 m^3/kg; sigma receives the in-situ
// density less 1000.
float ndSvan(float s, float t, float p, float *sigma);
// The derivatives of potential temperature (Bryden 1973) by t, s and p.
void ndDerThe(float s, float t, float p, float *dthedt, float *dtheds, float *dthedp);
// 0-based index k of the interval x[k] <= z < x[k+1] of the ascending x[n];
// 0 at x[0], n - 2 at x[n-1], -1 outside.
int ndIndx(const float *x, int n, float z);
// gamma^n on the cast at pressure pns between levels k and k + 1, from the
// quadratic of the labelled data.
float ndGammaOnCast(const NdCast &cast, int k, float pns);
// 1 when water may flow between the casts without crossing land, at
// pressure p; 0 otherwise.
int ndOceanTest(float lon1, float lat1, int ocean1, float lon2, float lat2, int ocean2, float p);

// The neutral surface through the bottle s, t, p on the cast: its salinity,
// temperature and pressure, all NoCrossing when the bottle lies outside the
// cast's density range, all SeveralCrossings when the cast crosses it more
// than once in a way that does not reduce to one crossing (without
// reduceCrossings: more than once at all, as the library's exports do).
// crossingCount, when given, receives the number of crossings found;
// bottleSigma, when given, holds ndBottleSigmas over the cast's pressures.
void ndDepthNs(const NdCast &cast, float s, float t, float p, float *sns, float *tns, float *pns,
               int *crossingCount = nullptr, const float *bottleSigma = nullptr,
               bool reduceCrossings = true);
// Every crossing of the bottle's neutral surface with the cast, at most
// maxCrossings; their number.
int ndDepthScv(const NdCast &cast, float s, float t, float p, float *sns, float *tns, float *pns,
               int maxCrossings, const float *bottleSigma = nullptr);
// The bottle's density anomaly brought to the mid pressure between it and
// each of the n pressures: the bottle's side of every neutral difference,
// shared by all casts of the same levels.
void ndBottleSigmas(float s, float t, float p, const float *pressures, int n, float *sigma);
// The crossing between levels k and k + 1 of the cast, bracketed in pressure
// to 0.005 dbar; NoCrossing in all three when the levels do not bracket it or
// it is not closed in 20 evaluations.
// evaluations, when given, is advanced by the density evaluations made.
void ndESolve(const NdCast &cast, int k, float s, float t, float p, float *sns, float *tns,
              float *pns, int *evaluations = nullptr);
// The same search, for the crossings that ndDepthScv lists.
void ndScvSolve(const NdCast &cast, int k, float s, float t, float p, float *sns, float *tns,
                float *pns, int *evaluations = nullptr);
// Density anomaly (sigma) of the parcel s, t, p brought adiabatically to pr.
float ndSigmaAt(float s, float t, float p, float pr);
// Salinity and in-situ temperature of the cast at pressure pc within it:
// salinity and surface potential temperature linear between levels;
// NoCrossing for a cast without levels.
void ndCastAt(const NdCast &cast, float pc, float *sc, float *tc);
// The error terms of gamma^n gammaNs read on the cast at the neutral surface
// sns, tns, pns between levels kns and kns + 1: the path error e1 and, south
// of 60 S or on casts whose first gamma^n is 26.845 or more, the error e2lo or
// e2hi of further crossings of the bottle's surface with the cast.
void ndGammaErrors(const NdCast &cast, float s, float t, float p, float sns, float tns, float pns,
                   int kns, float gammaNs, double lat, float *e1, float *e2lo, float *e2hi);
// gamma^n of a bottle outside the cast's density range, extrapolated from the
// cast's top or bottom, with its error terms; gamma 0 when it cannot be had.
// 1 when a bottle to be placed above the cast is not lighter than its first
// level, else 0.
int ndGoor(const NdCast &cast, float s, float t, float p, float *gamma, float *e1, float *e2lo,
           float *e2hi);
// The parcel on the line from (s1, th1) to (s2, th2) at the cast pressure
// pc (temperatures in situ at pc) that is neutral with the bottle s, t, p,
// by bisection along the line; false when the line does not bracket it.
bool ndGoorSolve(float s1, float th1, float s2, float th2, float pc, float s, float t, float p,
                 float *sns, float *thns);

#endif
