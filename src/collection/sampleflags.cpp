#include "sampleflags.h"

#include "floatsamples.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "typedvalues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

namespace {

// The missing float's bits: a stored float is judged by its bits, which
// also keeps NaN a present value.
const uint32_t MissingFloatBits = [] {
    const float missing = -1e10f;
    uint32_t bits;
    std::memcpy(&bits, &missing, sizeof bits);
    return bits;
}();

} // namespace

namespace {

// The flag a sample ends with: the missing-value flag for a missing value,
// else the scheme's own code of its flag. A present value keeps even the
// missing-value flag: a source that flags a value it delivers so (a WOCE
// bottle 9, an Argo 9) says something of it, and whoever had no flag for a
// value gave it the default flag already.
struct FlagVerdict
{
    explicit FlagVerdict(const HUXQualityFlagSet &set)
        : flagSet(set), missingFlag(static_cast<quint8>(set.missingValueFlag()))
    {
    }
    quint8 operator()(quint8 normal, bool present) const { return present ? normal : missingFlag; }
    quint8 normalOf(quint8 flag) const
    {
        return static_cast<quint8>(flagSet.ownFlagCode(static_cast<char>(flag)));
    }
    void settle(quint8 &flag, bool present) const { flag = (*this)(normalOf(flag), present); }

    const HUXQualityFlagSet &flagSet;
    const quint8 missingFlag;
};

} // namespace

quint8 presentSampleFlag(const HUXQualityFlagSet &flagSet, quint8 flag)
{
    const FlagVerdict verdict(flagSet);
    return verdict(verdict.normalOf(flag), true);
}

int normalizeFloatFlags(quint8 *flags, const HUXQualityFlagSet &flagSet, const char *values, int n)
{
    if (!values || n <= 0)
        return 0;
    if (!flags)
        return countPresentFloats(values, n);
    const FlagVerdict verdict(flagSet);
    // Floats, the commonest, are judged as they are stored; when all
    // samples carry one flag, as an import mostly gives them, the scheme is
    // asked once and both passes are plain byte loops that vectorise.
    if (allBytesEqual(flags, n)) {
        const quint8 normal = verdict.normalOf(flags[0]);
        return settleFloatFlags(flags, values, n, verdict(normal, true), verdict(normal, false));
    }
    int present = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + 4 * static_cast<size_t>(i), sizeof bits);
        const bool here = bits != MissingFloatBits;
        verdict.settle(flags[i], here);
        present += here;
    }
    return present;
}

void normalizeSampleFlags(quint8 *flags, const HUXQualityFlagSet &flagSet, const void *values,
                          int type, int width, int n)
{
    if (!flags || n <= 0)
        return;
    if (values && type == HUXVariable::FLOAT) {
        normalizeFloatFlags(flags, flagSet, static_cast<const char *>(values), n);
        return;
    }
    const FlagVerdict verdict(flagSet);
    const auto settle = [&](quint8 &flag, bool present) { verdict.settle(flag, present); };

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
