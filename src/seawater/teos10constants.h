#ifndef TEOS10CONSTANTS_H
#define TEOS10CONSTANTS_H

#include "missingvalues.h"

// Constants shared by the TEOS-10 formula files (IOC, SCOR and IAPSO 2010,
// Manuals and Guides No. 56, and the GSW library version 3).
namespace Teos10 {

constexpr double SSO = 35.16504;              // Standard Ocean Reference Salinity, g/kg
constexpr double uPS = SSO / 35.0;            // 1.0047154285714286
constexpr double cp0 = 3991.86795711963;      // J/(kg K)
constexpr double T0 = 273.15;                 // K
constexpr double P0 = 101325.0;               // Pa
constexpr double sfac = 0.0248826675584615;   // 1/(40 uPS)
constexpr double db2Pa = 1e4;
constexpr double gravityGradient = 2.26e-7;            // vertical gravity gradient, 1/m
constexpr double deg2rad = 3.14159265358979323846 / 180.0;
constexpr double Missing = HUX::MissingValue;

} // namespace Teos10

#endif
