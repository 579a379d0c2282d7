#ifndef EOS80FORMULAS_H
#define EOS80FORMULAS_H

// The classic seawater properties of the UNESCO 1980 equation of state
// (Fofonoff and Millard 1983, UNESCO Technical Papers in Marine Science 44)
// and related conversions, without Qt: the drawing library computes with
// the same code. Pressure p in dbar, temperature t in degrees
// Celsius, practical salinity s, latitude in degrees north, depth in metres
// (positive downward). Only pressureFromDepth tests for the missing value
// -1e10; callers skip samples with a missing argument.

// In-situ specific volume 1000/rho in cm^3/g.
double specificVolume(double p, double t, double s);
// 1000 / specificVolume - 1000 in kg/m^3 (sigma).
double densityAnomaly(double p, double t, double s);
// Specific volume of standard seawater (s 35, t 0) in cm^3/g.
double specificVolumeStandard(double p);
// Adiabatic temperature gradient in millidegrees Celsius per dbar.
double adiabaticLapseRate(double p, double t, double s);
// Potential temperature of a parcel at p, t, s brought to pRef.
double potentialTemperature(double p, double t, double s, double pRef);
// Depth in m from pressure (Saunders and Fofonoff 1976).
double depthFromPressure(double p, double lat);
// Pressure in dbar from depth (Saunders 1981); -1e10 stays -1e10.
double pressureFromDepth(double depth, double lat);
// 1.45842e-4 sin(lat) in 1/s.
double coriolisParameter(double lat);
// Specific heat at constant pressure in J/(kg degC).
double specificHeat(double p, double t, double s);
// Speed of sound in m/s (Chen and Millero 1977).
double soundSpeed(double p, double t, double s);
// Freezing temperature in degC (Millero 1978).
double freezingPoint(double p, double s);
// Spiciness after Flament (2002) from surface potential temperature theta.
double spiciness(double theta, double s);

// Unit factors for the pressure columns of instrument files.
double psiToBar(double x);
double scaleByThousandth(double x);

// Backward and forward difference quotients dy/dx of a profile with missing
// values; entries without a usable neighbour keep fill.
void differenceQuotients(int n, const double *y, const double *x, double *backward, double *forward, double fill);

#endif
