#include "floatsamples.h"

#include "missingvalues.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define FLOAT_SAMPLE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FLOAT_SAMPLE_CLONES
#endif

namespace {

constexpr float MissingFloat = -1e10f;
static_assert(static_cast<double>(MissingFloat) == HUX::MissingValue, "one missing value");

inline float floatAt(const char *in, int i)
{
    float v;
    std::memcpy(&v, in + 4 * static_cast<size_t>(i), sizeof v);
    return v;
}

} // namespace

// Two passes: a conversion and a fix-up of the rare missing values vectorise
// where a select in one pass does not.
FLOAT_SAMPLE_CLONES void floatsToDoubles(double *__restrict out, const char *__restrict in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<double>(floatAt(in, i));
    for (int i = 0; i < n; ++i) {
        if (floatAt(in, i) == MissingFloat)
            out[i] = HUX::MissingValue;
    }
}

FLOAT_SAMPLE_CLONES void doublesToFloats(char *__restrict out, const double *__restrict in, int n)
{
    for (int i = 0; i < n; ++i) {
        const double v = in[i];
        const double a = std::fabs(v);
        // NaN fails both comparisons and stays NaN.
        const bool missing = v == HUX::MissingValue || (a > FLT_MAX && a != HUGE_VAL);
        const float f = missing ? MissingFloat : static_cast<float>(v);
        std::memcpy(out + 4 * static_cast<size_t>(i), &f, sizeof f);
    }
}

FLOAT_SAMPLE_CLONES int countPresentFloats(const char *in, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += floatAt(in, i) != MissingFloat;
    return count;
}
