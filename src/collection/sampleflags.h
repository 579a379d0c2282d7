#ifndef SAMPLEFLAGS_H
#define SAMPLEFLAGS_H

// Sample operations that need a quality-flag scheme beside the typed value
// buffers of typedvalues.h.

#include <QtGlobal>

class HUXQualityFlagSet;

// Merges a second observation of a sample into the accumulated one. A missing
// new value (-1e10) changes nothing; a missing accumulated value takes the
// new value, flag and error (result 1). Otherwise the value becomes the mean
// of both, the flag the worse of both in the generic scheme (the new one on a
// tie) and, when errors are given, the error sqrt(a² + b²) / 1.4, or the new
// error when none was accumulated; a missing new error leaves the accumulated
// one. Result 0 except when the accumulated value was taken over. The two
// error pointers may be none.
int mergeSampleValue(double *newValue, double *accValue, double *newError, double *accError,
                     quint8 *newFlag, quint8 *accFlag, const HUXQualityFlagSet &flagSet);

// Makes each of the n flags agree with its value: flags are normalised
// through the scheme (unknown codes become its default flag) and a missing
// value gets the scheme's missing-value flag; a present value keeps its
// flag, the missing-value flag too. A type that typed buffers cannot hold
// marks every flag as missing.
void normalizeSampleFlags(quint8 *flags, const HUXQualityFlagSet &flagSet, const void *values,
                          int type, int width, int n);
// The flag that normalising gives a present value flagged so.
quint8 presentSampleFlag(const HUXQualityFlagSet &flagSet, quint8 flag);
// The same for n stored FLOAT samples, in the one pass that also counts
// them: answers how many are present, as countPresentFloats would.
int normalizeFloatFlags(quint8 *flags, const HUXQualityFlagSet &flagSet, const char *values, int n);

#endif
