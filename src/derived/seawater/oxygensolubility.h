#ifndef OXYGENSOLUBILITY_H
#define OXYGENSOLUBILITY_H

// Saturation concentration of dissolved oxygen in seawater in equilibrium
// with moist air at one atmosphere, in umol/kg: the fit of Weiss (1970,
// Deep-Sea Research 17, 721-735) in ml/l, converted with 44.661 umol/ml
// and a density of 1.025 kg/l. theta is the (potential) temperature in
// degrees Celsius, s the practical salinity.
double oxygenSolubility(double theta, double s);

#endif
