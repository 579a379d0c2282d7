// Merging one incoming sample value into a stored one.

#include "huxqualityflagset.h"
#include "mergesamplevalue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mergesamplevalue_test {

namespace {

// Stands in the table for a missing value or a missing error, on the incoming and on the stored
// side.
constexpr double M = -1e10;

// Finds a flag's code by its text, so the cases depend on the scheme's wording and not on its code
// characters.
char code(const HUXQualityFlagSet &scheme, const char *text)
{
    for (int i = 0; i < scheme.flagCount(); ++i) {
        if (scheme.flagTextAt(i) == QLatin1String(text))
            return scheme.flagCode(i);
    }
    // A text the scheme lacks is a non-fatal failure: the test runs on with '?' as the code.
    ADD_FAILURE() << text;
    return '?';
}

TEST(MergeSampleValue, ValuesErrorsAndFlagsOfOneSample)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    const char good = code(hux, "good quality");
    const char questionable = code(hux, "questionable quality");
    const char bad = code(hux, "bad quality");
    const char argoGood = code(argo, "good data");
    const char argoNoQc = code(argo, "no QC was performed");
    // Root of the summed squares of the errors 0.2 and 0.3, about 0.3606, divided by 1.4: about
    // 0.2575.
    const double both = std::sqrt(0.2 * 0.2 + 0.3 * 0.3) / 1.4;
    const struct
    {
        const char *name;
        const HUXQualityFlagSet &scheme;
        double in, ex;
        // False hands the merge a null error pointer; true with inError at M hands it a pointer to
        // a missing error. Both must leave the stored error as it was.
        bool inHasError;
        double inError, exError;
        char inFlag, exFlag;
        double value, error;
        char flag;
    } cases[] = {
        {"incoming missing", hux, M, 5.0, true, 0.3, 0.2, bad, good, 5.0, 0.2, good},
        {"stored missing", hux, 5.2, M, true, 0.3, M, questionable, '1', 5.2, 0.3, questionable},
        {"stored missing, no errors", hux, 5.2, M, false, 0, 0.2, questionable, '1', 5.2, 0.2, questionable},
        {"the worse flag wins", hux, 5.2, 5.0, true, 0.3, 0.2, questionable, good, 5.1, both, questionable},
        {"the better flag loses", hux, 5.2, 5.0, true, 0.3, 0.2, good, bad, 5.1, both, bad},
        {"equal flags: the incoming", hux, 4.0, 2.0, false, 0, 0.2, good, good, 3.0, 0.2, good},
        {"stored error missing", hux, 4.0, 2.0, true, 0.3, M, good, good, 3.0, 0.3, good},
        {"incoming error missing", hux, 4.0, 2.0, true, M, 0.2, good, good, 3.0, 0.2, good},
        // Own codes "0" < "1", generic codes the other way round.
        {"generic codes compared", argo, 4.0, 2.0, false, 0, M, argoNoQc, argoGood, 3.0, M, argoNoQc},
        {"generic codes compared back", argo, 4.0, 2.0, false, 0, M, argoGood, argoNoQc, 3.0, M, argoNoQc},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The merge writes its result over the stored sample, so each case works on copies. With
        // 5.2 coming in on 5.0, value goes from 5.0 to 5.1.
        double value = k.ex;
        double error = k.exError;
        quint8 flag = quint8(k.exFlag);
        mergeSampleValue(k.in, &value, k.inHasError ? &k.inError : nullptr, &error, quint8(k.inFlag), &flag, k.scheme);
        EXPECT_DOUBLE_EQ(value, k.value);
        EXPECT_DOUBLE_EQ(error, k.error);
        EXPECT_EQ(char(flag), k.flag);
    }
}

} // namespace

} // namespace mergesamplevalue_test
