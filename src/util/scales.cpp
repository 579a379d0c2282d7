#include "scales.h"

#include "missingvalues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void niceAxisScale(double a, double b, double *start, double *end, double *firstMajor,
                   double *minorStep, double *majorStep)
{
    if (a == HUX::MissingValue) {
        *start = *firstMajor = HUX::MissingValue;
        *end = *minorStep = *majorStep = -HUX::MissingValue;
        return;
    }
    if (a == b) {
        a -= 1.0;
        b += 1.0;
    }
    const double s = std::fabs(b - a);
    double major = std::pow(10.0, std::floor(std::log10(s) - 0.5));
    // Kept in double: s / major lies between 3.16 and 31.6 for finite input.
    const double count = std::trunc(s / major);
    if (count > 12.0)
        major *= 5.0;
    else if (count >= 7.0)
        major *= 2.0;
    const double minor = major * 0.5;
    if (b > a) {
        *start = std::floor(a / minor) * minor;
        *end = std::ceil(b / minor) * minor;
        *firstMajor = std::ceil(a / major) * major;
        *minorStep = minor;
        *majorStep = major;
    } else {
        *start = std::ceil(a / minor) * minor;
        *end = std::floor(b / minor) * minor;
        *firstMajor = std::floor(a / major) * major;
        *minorStep = -minor;
        *majorStep = -major;
    }
}

int digitsForRange(double a, double b)
{
    const double w = std::fabs(b - a);
    if (w < 1e-12)
        return 15;
    const double d = std::trunc(std::log10(std::max(std::fabs(a + b) / 2.0, 1.0) / w));
    // A non-finite range would make the conversion to int undefined.
    if (std::isnan(d))
        return 15;
    return static_cast<int>(std::clamp(d, -1000.0, 1000.0)) + 4;
}

int decimalsForValue(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return 0;
    const double t = std::trunc(std::log10(std::fabs(x)));
    return std::max(0, 1 - static_cast<int>(t));
}

double roundDecimals(double x, int decimals)
{
    // Zero and non-finite values would never leave the search loop below.
    if (x == 0.0 || !std::isfinite(x))
        return x;
    double p = 1.0;
    double s = 0.0;
    for (int k = decimals;; ++k) {
        p = std::pow(10.0, k);
        s = x * p;
        if (!(std::fabs(s) < 1e14))
            return x;
        if (s == 0.0)
            return x;
        if (std::fabs(x) * p > 1.0)
            break;
    }
    int64_t r = static_cast<int64_t>(std::trunc(s));
    if (std::fabs(s - static_cast<double>(r)) >= 0.5)
        r += (s > 0.0) ? 1 : -1;
    return static_cast<double>(r) * (1.0 / p);
}

float roundDecimalsF(float x, int decimals)
{
    return static_cast<float>(roundDecimals(static_cast<double>(x), decimals));
}

bool differsRelative(double a, double b, double relTol)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    const double scale = std::max({std::fabs(a), std::fabs(b), 2.3e-16});
    return std::fabs(a - b) / scale > relTol;
}

bool widenDegenerateRange(double *a, double *b)
{
    if (differsRelative(*a, *b, 1e-9))
        return false;
    const double w = std::min(1.0, std::max(0.001, std::fabs((*a + *b) * 0.05)));
    *a -= w;
    *b += w;
    return true;
}

int indexOfNearValue(const double *values, int n, double x, double percent)
{
    if (!values || n <= 0)
        return HUX::MissingInt;
    const double tol = std::max(std::fabs(percent * 0.01), 1e-12);
    if (!std::isfinite(x))
        return HUX::MissingInt;
    for (int i = 0; i < n; ++i) {
        const double v = values[i];
        if (!std::isfinite(v))
            continue;
        const double scale = std::max({std::fabs(x), std::fabs(v), 2.3e-16});
        if (std::fabs(v - x) / scale <= tol)
            return i;
    }
    return HUX::MissingInt;
}

int classifyByThresholds(double v, double t1, double t2, double t3, double t4)
{
    if (v >= t1 && v < t2)
        return 3;
    if (v >= t2 && v < t3)
        return 2;
    if (v >= t3 && v < t4)
        return 1;
    if (v >= t4)
        return 0;
    return 4;
}

double FORTRAN_mod(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return 0.0;
    const double q = a / b;
    // Truncating in double gives the same result as a 32-bit truncation for
    // every quotient that fits, and stays defined for those that do not.
    return a - (q / std::fabs(q)) * std::trunc(std::fabs(q)) * b;
}

void transformValuesLinear(QList<double> &values, double a, double b, double c)
{
    for (double &v : values)
        v = (v - c) * a + b;
}

void geometricPositions(double *out, int n, double from, double to, double ratio)
{
    if (!out || n < 6)
        return;
    out[0] = 0.0;
    double s = 1.0;
    for (int i = 1; i < n; ++i) {
        out[i] = out[i - 1] + s;
        s *= ratio;
    }
    const double origin = out[2];
    const double f = std::max(0.001, to - from) / (out[n - 3] - origin);
    for (int i = 0; i < n; ++i)
        out[i] = (out[i] - origin) * f + from;
}
