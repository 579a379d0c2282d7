#ifndef PWINTERNAL_H
#define PWINTERNAL_H

// Helpers the library's source units share; not exported.

#include "plotwerk.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Appends "<date time>> text" to the error log when the host named one.
void pwLogLine(const char *text);

// Copies text into a buffer of size bytes; a longer text is cut (at a whole
// byte) and the cut is written to the log, naming what was cut.
void pwCopyBounded(char *out, int size, const char *text, const char *what);

// printf into a file; nothing without a file.
void pwPrintf(PWFILE file, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The library's own pseudo-random generator (0..32767), the classic linear
// congruential one, so sequences repeat from a seed on every platform.
void pwSeedRandom(unsigned seed);
int pwRandom();

// Truncates towards zero like a cast, but saturates: a coordinate far off the
// page (a missing value plotted, a huge zoom) or a NaN would make the cast
// undefined. The bound keeps sums and differences of two results inside an
// int; NaN goes to the low end, where x86 would have put it.
inline int pwTrunc(double v)
{
    constexpr double Limit = 536870912.0; // 2^29
    if (v < Limit && v > -Limit)
        return int(v);
    return v >= Limit ? int(Limit) : -int(Limit);
}

// The exported even-odd test of (x, y) against the n vertices (the first
// repeated at the end) on copies of the outline; false for n outside the
// outline.
bool pwPointInPolygon(std::vector<float> xs, std::vector<float> ys, int n, float x, float y);

#endif
