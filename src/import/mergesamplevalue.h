#ifndef MERGESAMPLEVALUE_H
#define MERGESAMPLEVALUE_H

#include <QtGlobal>

class HUXQualityFlagSet;

// Merges one numeric sample of an incoming station into the matching sample
// of a stored one. A missing incoming value changes nothing; a missing
// stored value takes the incoming value, flag and error; two values give
// their mean, the flag whose equivalent in the generic scheme is the higher
// (the incoming one on a tie) and, when the incoming sample has an error, the
// combined error sqrt(a^2 + b^2) / 1.4. incomingError is none when the
// incoming station has no error values. Flags are codes of scheme.
void mergeSampleValue(double incoming, double *existing, const double *incomingError,
                      double *existingError, quint8 incomingFlag, quint8 *existingFlag,
                      const HUXQualityFlagSet &scheme);

#endif
