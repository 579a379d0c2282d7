#ifndef NUMERICCAST_H
#define NUMERICCAST_H

#include <climits>
#include <cmath>

// Truncation toward zero that stays defined for any double: values beyond
// the int range give its nearest end, NaN gives nanValue. Pixel and page
// coordinates, font sizes and date fields from damaged files pass through
// it, where a plain cast would be undefined.
inline int saturatingTrunc(double v, int nanValue = 0)
{
    if (std::isnan(v))
        return nanValue;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

#endif
