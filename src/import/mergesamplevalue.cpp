#include "mergesamplevalue.h"

#include "huxqualityflagset.h"
#include "missingvalues.h"

#include <cmath>

void mergeSampleValue(double incoming, double *existing, const double *incomingError,
                      double *existingError, quint8 incomingFlag, quint8 *existingFlag,
                      const HUXQualityFlagSet &scheme)
{
    if (!existing || HUX::isMissing(incoming))
        return;
    if (HUX::isMissing(*existing)) {
        *existing = incoming;
        if (existingFlag)
            *existingFlag = incomingFlag;
        if (incomingError && existingError)
            *existingError = *incomingError;
        return;
    }

    *existing = 0.5 * (*existing + incoming);
    if (existingFlag) {
        // Compared as signed codes, as the generic scheme orders them.
        const signed char in = static_cast<signed char>(scheme.genericFlag(static_cast<char>(incomingFlag)));
        const signed char ex = static_cast<signed char>(scheme.genericFlag(static_cast<char>(*existingFlag)));
        if (in >= ex)
            *existingFlag = incomingFlag;
    }
    // A sample without an error of its own leaves the stored error alone:
    // the missing value would otherwise enter the sum as a number.
    if (!incomingError || !existingError || HUX::isMissing(*incomingError))
        return;
    if (HUX::isMissing(*existingError))
        *existingError = *incomingError;
    else
        *existingError = std::sqrt(*existingError * *existingError + *incomingError * *incomingError) / 1.4;
}
