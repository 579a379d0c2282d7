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

inline int pwTrunc(double v)
{
    return int(v);
}

// The exported even-odd test of (x, y) against the n vertices (the first
// repeated at the end) on copies of the outline; false for n outside the
// outline.
bool pwPointInPolygon(std::vector<float> xs, std::vector<float> ys, int n, float x, float y);

#endif
