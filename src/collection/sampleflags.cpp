#include "sampleflags.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "typedvalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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
    if (!flags || n <= 0)
        return;
    const auto missingFlag = static_cast<quint8>(flagSet.missingValueFlag());
    const auto defaultFlag = static_cast<quint8>(flagSet.defaultFlag(false));
    // Each code goes through the scheme once per call rather than once per
    // sample: the scheme's lookups cost more than the rest of the pass.
    qint16 normalised[256];
    std::fill(std::begin(normalised), std::end(normalised), qint16(-1));
    const auto settle = [&](quint8 &flag, bool present) {
        qint16 &code = normalised[flag];
        if (code < 0)
            code = static_cast<quint8>(flagSet.flagCode(flagSet.flagIndex(static_cast<char>(flag))));
        const auto normal = static_cast<quint8>(code);
        if (!present)
            flag = missingFlag;
        else
            flag = normal == missingFlag ? defaultFlag : normal;
    };

    // Floats, the commonest, are judged as they are stored; when all
    // samples carry one flag, as an import mostly gives them, the scheme is
    // asked once for both outcomes.
    if (values && type == HUXVariable::FLOAT) {
        const auto *p = static_cast<const char *>(values);
        const auto present = [p](int i) {
            float v;
            std::memcpy(&v, p + 4 * static_cast<size_t>(i), sizeof v);
            return v != -1e10f;
        };
        const quint8 first = flags[0];
        bool same = true;
        for (int i = 1; i < n; ++i)
            same &= flags[i] == first;
        if (same) {
            quint8 withValue = first;
            quint8 withoutValue = first;
            settle(withValue, true);
            settle(withoutValue, false);
            for (int i = 0; i < n; ++i)
                flags[i] = present(i) ? withValue : withoutValue;
            return;
        }
        for (int i = 0; i < n; ++i)
            settle(flags[i], present(i));
        return;
    }
    // Numeric values are judged in chunks converted with the type decided
    // once per chunk; the converter marks stored missing values -1e10 and
    // refuses the types that are no numbers.
    constexpr int Chunk = 512;
    double chunk[Chunk];
    const int size = valueTypeSize(type, width);
    if (values && size > 0 && storedToDoubles(chunk, values, type, std::min(Chunk, n))) {
        const auto *p = static_cast<const unsigned char *>(values);
        for (int first = 0; first < n; first += Chunk) {
            const int m = std::min(Chunk, n - first);
            if (first > 0)
                storedToDoubles(chunk, p + static_cast<size_t>(size) * static_cast<size_t>(first),
                                type, m);
            for (int i = 0; i < m; ++i)
                settle(flags[first + i], chunk[i] != HUX::MissingValue);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const void *element = storedElementPointer(values, type, width, n, i);
        // A type without elements, or no buffer at all, holds no values.
        settle(flags[i], element && countStoredNonMissing(element, type, width, 1) != 0);
    }
}
