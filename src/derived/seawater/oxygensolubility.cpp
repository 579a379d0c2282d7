#include "oxygensolubility.h"

#include <cmath>

double oxygenSolubility(double theta, double s)
{
    // Weiss's fit is in absolute temperature over 100 K.
    const double x = (theta + 273.15) / 100.0;
    const double lnC = -173.4292 + 249.6339 / x + 143.3483 * std::log(x) - 21.8492 * x
                     + s * (-0.033096 + 0.014259 * x - 0.0017 * x * x);
    return std::exp(lnC) * 44.661 / 1.025;
}
