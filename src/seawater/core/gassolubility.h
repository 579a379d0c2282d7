#ifndef GASSOLUBILITY_H
#define GASSOLUBILITY_H

// Solubilities of dissolved gases in seawater at one atmosphere: the six
// transient tracers and trace gases of the atmospheric histories, and
// oxygen. t is the (potential) temperature in degrees Celsius, s the
// practical salinity.

// The gases of gasSolubility, in the order of its coefficient table.
enum TraceGas {
    GasCfc11 = 0,
    GasCfc12 = 1,
    GasCfc10 = 2, // carbon tetrachloride
    GasCfc113 = 3,
    GasCh4 = 4,
    GasSf6 = 5,
    TraceGasCount = 6
};

// The solubility function F of Weiss and Price (1980) in mol/(kg atm), from
// the fits of Warner and Weiss (1985; CFC-11, CFC-12), Bullister and
// Wisegarver (1998; CFC-10), Bu and Warner (1995; CFC-113), Wiesenburg and
// Guinasso (1979; CH4) and Bullister, Wisegarver and Menzia (2002; SF6).
// -1e10 for a gas index outside the table.
double gasSolubility(double t, double s, int gas);

// The concentration in equilibrium with the atmospheric mixing ratio x:
// F times x (x in parts per 10^12 gives pmol/kg).
double concentrationFromSaturation(double t, double s, double x, int gas);

// The mixing ratio (partial pressure) that would be in equilibrium with the
// concentration c: c / F.
double saturationFromConcentration(double t, double s, double c, int gas);

// Saturation concentration of dissolved oxygen in equilibrium with moist
// air, in umol/kg: the fit of Weiss (1970, Deep-Sea Research 17, 721-735) in
// ml/l, converted with 44.661 umol/ml and a density of 1.025 kg/l.
double oxygenSaturation(double t, double s);

#endif
