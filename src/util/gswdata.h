#ifndef GSWDATA_H
#define GSWDATA_H

// The process-wide TEOS-10 atlas tables (Absolute Salinity Anomaly Ratio and
// its companions). The loader of the seawater formulas allocates each block
// with new[] and fills it; longitudes being set means "loaded".
namespace GswData {

constexpr int LongitudeCount = 91;
constexpr int LatitudeCount = 45;
constexpr int PressureCount = 45;

extern double *longitudes;   // 91 reference longitudes
extern double *latitudes;    // 45 reference latitudes
extern double *pressures;    // 45 reference pressures
extern double *levelCounts;  // 45 x 91 depth counts, longitude fastest
extern double *saarTable;    // 45 x 45 x 91 SAAR values
extern double *deltaSATable; // 45 x 45 x 91 SA anomaly values

inline bool isLoaded() { return longitudes != nullptr; }

} // namespace GswData

// Frees the six tables when they are loaded and resets their pointers.
void freeGswData();

#endif
