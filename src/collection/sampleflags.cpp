#include "sampleflags.h"

#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "typedvalues.h"

#include <cmath>

int mergeSampleValue(double *newValue, double *accValue, double *newError, double *accError,
                     quint8 *newFlag, quint8 *accFlag, const HUXQualityFlagSet &flagSet)
{
    if (*newValue == HUX::MissingValue)
        return 0;
    const bool errors = newError && accError;
    if (*accValue == HUX::MissingValue) {
        *accValue = *newValue;
        *accFlag = *newFlag;
        if (errors)
            *accError = *newError;
        return 1;
    }
    *accValue = (*accValue + *newValue) * 0.5;
    const auto genericNew = static_cast<signed char>(
        flagSet.convertFlag(static_cast<char>(*newFlag), HUXQualityFlagSet::HUX));
    const auto genericAcc = static_cast<signed char>(
        flagSet.convertFlag(static_cast<char>(*accFlag), HUXQualityFlagSet::HUX));
    if (genericNew >= genericAcc)
        *accFlag = *newFlag;
    // A missing new error would otherwise swamp the accumulated one.
    if (errors && *newError != HUX::MissingValue) {
        if (*accError == HUX::MissingValue)
            *accError = *newError;
        else
            *accError = std::sqrt(*accError * *accError + *newError * *newError) / 1.4;
    }
    return 0;
}

void normalizeSampleFlags(quint8 *flags, const HUXQualityFlagSet &flagSet, const void *values,
                          int type, int width, int n)
{
    if (!flags)
        return;
    const auto missingFlag = static_cast<quint8>(flagSet.missingValueFlag());
    const auto defaultFlag = static_cast<quint8>(flagSet.defaultFlag(false));
    for (int i = 0; i < n; ++i) {
        const auto flag = static_cast<quint8>(
            flagSet.flagCode(flagSet.flagIndex(static_cast<char>(flags[i]))));
        const void *element = storedElementPointer(values, type, width, n, i);
        // A type without elements, or no buffer at all, holds no values.
        if (!element || countStoredNonMissing(element, type, width, 1) == 0)
            flags[i] = missingFlag;
        else if (flag == missingFlag)
            flags[i] = defaultFlag;
        else
            flags[i] = flag;
    }
}
