#ifndef NEUTRALDENSITY_H
#define NEUTRALDENSITY_H

// Neutral density for the program's derived variables and calculator: the
// support files loaded through Qt into an RNeutralDensity, labelled by the
// shared computation of neutraldensitycore.h.

#include "neutraldensitycore.h"

#include <QString>

#include <cstdint>
#include <memory>

// The loaded support data and the casts around the current position.
struct RNeutralDensity
{
    int32_t loaded = 0;
    int32_t levelCounts[NeutralDensity::Casts] = {};
    int32_t oceans[NeutralDensity::Casts] = {};
    float longitudes[NeutralDensity::Longitudes] = {};
    float latitudes[NeutralDensity::Latitudes] = {};
    float pressures[NeutralDensity::Levels] = {};
    // Casts x {s, t, gamma, a} x levels.
    std::unique_ptr<float[]> castTable;
    // South-west, south-east, north-west, north-east of the position; filled
    // by ndReadCasts.
    NdCast corners[4];
    // Their surface potential temperatures, the work area of ndReadCasts.
    float cornerTheta[4][NeutralDensity::Levels] = {};
    float cornerRootS[4][NeutralDensity::Levels] = {};
};

// Loads both files of the folder (with or without a trailing separator);
// null when a file is missing, short or inconsistent (the detail is the
// thread's last error). The caller owns the result.
RNeutralDensity *loadNeutralDensityData(const QString &folder);
// Frees the cast table and clears loaded; the caller deletes the state.
void freeNeutralDensityData(RNeutralDensity *state);

// Labels the n bottles of a cast at lon (degrees east) and lat. Salinity,
// in-situ temperature (degC), pressure (dbar) in; gamma^n and its lower and
// upper error bars out. Every output starts as missing; 0 on success, 1 when
// the position is outside the data (longitude outside 0 to 360 after adding
// 360 to a negative one, latitude outside -80 to 64) or no surrounding cast
// holds data. Bottles outside 0 <= s <= 42, -2.5 <= t <= 40, 0 <= p <= 10000
// or without a usable cast keep the missing value.
int gammaN(const double *s, const double *t, const double *p, int n, double lon, double lat,
           double *gamma, double *dgLo, double *dgHi, double missing, RNeutralDensity *state);

// Fills the corner casts of the position; 0 when at least one holds data.
int ndReadCasts(double lon, double lat, RNeutralDensity *state);

#endif
