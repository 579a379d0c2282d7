#ifndef FLOATSAMPLES_H
#define FLOATSAMPLES_H

#include <cstring>

// The stored FLOAT samples of stations, the commonest by far: the same
// conversions and missing values as the typed buffers of typedvalues.h, but
// without their per-element type dispatch, as plain loops that the compiler
// turns into vector code (where the processor has wider vectors, those are
// chosen at load time). A station read or store passes each of its values
// through one of these.

// n floats (any alignment) as doubles; the missing float becomes -1e10.
void floatsToDoubles(double *out, const char *in, int n);
// n doubles as floats: -1e10 and finite values beyond the float range become
// the missing float, infinities and NaN stay what they are. Answers how many
// of the stored floats are not the missing float, as countPresentFloats would.
int doublesToFloats(char *out, const double *in, int n);
// The lowest and highest float of each of eight lanes of a conversion.
struct FloatLanes
{
    float low[8];
    float high[8];
};
// doublesToFloats that, where the conversion itself shows the extremes of
// the floats stored, leaves them in lanes for floatLanesRange with *known
// on (off where they are left to minMaxOfFloats).
int doublesToFloats(char *out, const double *in, int n, FloatLanes *lanes, bool *known);
// The extremes in lanes as minMaxOfFloats gives them for the floats stored;
// false (nothing set) for a zero extreme, whose sign minMaxOfFloats takes
// from the order of the samples.
bool floatLanesRange(const FloatLanes &lanes, double *min, double *max);
// How many of n floats are not the missing float.
int countPresentFloats(const char *in, int n);
// Sets each of n flags to withValue where its float is present, else to
// withoutValue; answers how many are present, as countPresentFloats would.
int settleFloatFlags(unsigned char *flags, const char *in, int n, unsigned char withValue,
                      unsigned char withoutValue);
// Each of n bytes of in with add added (modulo 256), into out, which may be
// in itself: how the generic format's flag digits become flag characters
// for every station it reads.
void addToBytes(unsigned char *out, const unsigned char *in, int n, unsigned char add);
// True when all n bytes are the same (and for none): each byte equal to the
// one after it. Inline, as a store asks it of every column.
inline bool allBytesEqual(const unsigned char *bytes, int n)
{
    return n <= 1 || std::memcmp(bytes, bytes + 1, static_cast<size_t>(n - 1)) == 0;
}
// Extremes of the present floats, as minMaxOfValues gives them for the
// floats as doubles; answers how many are present.
int minMaxOfFloats(const char *in, int n, double *min, double *max);

#endif
