#ifndef PWINTERNAL_H
#define PWINTERNAL_H

// Helpers the library's source units share; not exported.

#include "plotwerk.h"

#include <algorithm>
#include <cstdio>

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

// Round tick values for the range a..b: axis limits, first label, minor and
// major step (negative steps for a descending range).
void pwAutoScale(float a, float b, float *start, float *end, float *first, float *tic, float *ltic);

// Direction of point 2 seen from point 1 in degrees, 0 <= a < 360, with the
// differences scaled by sx and sy.
double pwAngle(float x1, float y1, float x2, float y2, float sx, float sy);

// Even-odd test of (x, y) against the n vertices (the first repeated at the
// end); a vertex level with the test point counts as lying a little above.
bool pwPointInPolygon(const float *xs, const float *ys, int n, float x, float y);

#endif
