/*
 * Checks the quality flag schemes against a hand-written table of their codes, texts and mutual
 * conversions. One test walks that table and compares each row with a set built from the scheme
 * id, passing every flag through lookups, lists and all sixteen conversions. The other tests work
 * on sets they build themselves: some check rules that must hold across schemes, such as bad data
 * never turning good, while others pin literal examples, the fallbacks for unknown codes, indexes
 * and ids, and the names and registry entries behind the ids. The tests share only the constant
 * table, so they can run in any order.
 */
#include "huxqualityflagset.h"
#include "pqualityflagset.h"

#include <gtest/gtest.h>

#include <QMetaEnum>

#include <string>
#include <vector>

namespace {

// One expected flag. The character at position k of mapping is the code this flag converts into
// for scheme id k. For GTSPP '5' the mapping "15552002221R*|52" gives '1' in scheme 0, '5' in its
// own scheme 1, '2' in scheme 4 and 'R' in scheme 11.
struct FlagRow {
    // Compared as a character, never as a number: the blank is a real code in BODC, PANGAEA and
    // SMHI.
    char code;
    // Compared in full with the set's text, so trailing blanks count, as in the ESEAS text for
    // '5'.
    const char *text;
    // The flag's equivalent in each scheme, in scheme-id order.
    const char *mapping;
};

// One expected scheme. The three index fields are positions in flags, not codes: QARTOD lists its
// flags as 9, 2, 4, 3, 1, so its goodIndex 4 means code '1' and its missingIndex 0 means code '9'.
struct SchemeRow {
    // Also the position that stands for this scheme in every mapping string.
    int id;
    // The flag that unknown codes and out-of-range indexes fall back to.
    int defaultIndex;
    int goodIndex;
    // Schemes without a code of their own for a missing value repeat another index here: HUX uses
    // its unknown quality, and WOD, WODSTATION, PANGAEA and SMHI use their first flag, which means
    // good.
    int missingIndex;
    // The order is part of the expectation, because the test compares entry i with the flag the
    // set holds at index i.
    std::vector<FlagRow> flags;
};

// Every scheme with every flag. The QARTOD position of the other schemes
// holds the current QARTOD codes (1 pass, 2 not evaluated, 3 suspect,
// 4 fail, 9 missing).
const std::vector<SchemeRow> &schemeTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Blanks inside and at the end of a mapping are codes and must not be trimmed. A flag
    // maps to itself at its own scheme's position, so a new flag needs its own code there.
    // Conversions lose detail and need not be reversible: GTSPP '2' becomes HUX '0', and HUX '0'
    // becomes GTSPP '1'. A new scheme adds a row and also one character to every mapping.
    static const std::vector<SchemeRow> table = {
    {HUXQualityFlagSet::HUX, 1, 0, 1,
     {
         {'0', "good quality", "01111002221   11"},
         {'1', "unknown quality", "10000002222 * 02"},
         {'4', "questionable quality", "43333433373K??33"},
         {'8', "bad quality", "84444434474K?B44"},
     }},
    {HUXQualityFlagSet::GTSPP, 0, 1, 6,
     {
         {'0', "no quality control (QC) was performed", "10000002222Q* 02"},
         {'1', "QC was performed; good data", "01111002221   11"},
         {'2', "QC was performed; probably good data", "02221002221   21"},
         {'3', "QC was performed; probably bad data", "43333433373K??33"},
         {'4', "QC was performed; bad data", "84444434474K/B44"},
         {'5', "the value was changed as a result of QC", "15552002221R*|52"},
         {'9', "the value is missing", "19999435559N*B99"},
     }},
    {HUXQualityFlagSet::ARGO, 0, 1, 7,
     {
         {'0', "no QC was performed", "10000002222Q* 02"},
         {'1', "good data", "01111002221   11"},
         {'2', "probably good data", "02221002221   21"},
         {'3', "probably bad data that are potentially correctable", "43333433373K??33"},
         {'4', "bad data", "84444434474K/B44"},
         {'5', "value changed", "15552002222R*|52"},
         {'8', "interpolated value", "15882002222T*|82"},
         {'9', "missing value", "19999435559N*B99"},
     }},
    {HUXQualityFlagSet::SEADATANET, 0, 1, 9,
     {
         {'0', "no quality control", "10000002222Q* 02"},
         {'1', "good value", "01111002221   11"},
         {'2', "probably good value", "02221002221   21"},
         {'3', "probably bad value", "43333433373K??33"},
         {'4', "bad value", "84444434474K/B44"},
         {'5', "changed value", "05552002222R*|52"},
         {'6', "value below detection", "00060002222<<<02"},
         {'7', "value in excess", "10070002222>>>02"},
         {'8', "interpolated value", "10882002222T*|02"},
         {'9', "missing value", "19999435559N*B99"},
         {'A', "value phenomenon uncertain", "100A0002222Q*B02"},
         {'Q', "value below limit of quantification", "000Q0002222 * 02"},
     }},
    {HUXQualityFlagSet::ESEAS, 0, 1, 9,
     {
         {'0', "no quality control", "10000002222Q* 02"},
         {'1', "correct value", "01111002221   11"},
         {'2', "interpolated value", "10882002222T*|02"},
         {'3', "doubtful value", "43333433373K??33"},
         {'4', "isolated spike or wrong value", "84444434474K/B44"},
         {'5', "correct but extreme value  ", "01115002221   11"},
         {'6', "reference change detected", "10006002222U*B02"},
         {'7', "constant values for more than a defined time interval", "10007003332Q*B02"},
         {'8', "out of range", "43338433373K?B33"},
         {'9', "missing value", "19999435559N*B99"},
     }},
    {HUXQualityFlagSet::WOD, 0, 0, 0,
     {
         {'0', "accepted value", "01111002221   11"},
         {'1', "range outlier (outside of broad range check)", "43333133373K??33"},
         {'2', "failed inversion check", "43333233373K??33"},
         {'3', "failed gradient check", "43333333373K??33"},
         {'4', "observed level bullseye flag and zero gradient check", "43333433373K??33"},
         {'5', "combined gradient and inversion checks", "43333533373K??33"},
         {'6', "failed range and inversion checks", "84444634474K/B44"},
         {'7', "failed range and gradient checks", "84444734474K/B44"},
         {'8', "failed range and questionable data checks", "84444834474K/B44"},
         {'9', "failed range and combined gradient and inversion checks", "84444934474K/B44"},
     }},
    {HUXQualityFlagSet::WODSTATION, 0, 0, 0,
     {
         {'0', "accepted station", "01111002221   11"},
         {'1', "failed annual standard deviation check", "43333413373K??33"},
         {'2', "two or more density inversions (Levitus 1982 criteria)", "43333423373K??33"},
         {'3', "flagged cruise", "43333433373K??33"},
         {'4', "failed seasonal standard deviation check", "43333443373K??33"},
         {'5', "failed monthly standard deviation check", "43333453373K??33"},
         {'6', "failed annual and seasonal standard deviation check", "43333463373K??33"},
         {'7', "bulls-eye from standard level data or failed annual and monthly standard deviation check", "43333473373K??33"},
         {'8', "failed seasonal and monthly standard deviation check", "43333483373K??33"},
         {'9', "failed annual and seasonal and monthly standard deviation check", "43333493373K??33"},
     }},
    {HUXQualityFlagSet::WOCEBOTTLE, 1, 1, 8,
     {
         {'1', "sample for this measurement was drawn from water bottle but analysis not received", "19999431559N*B99"},
         {'2', "acceptable measurement", "01111002221   11"},
         {'3', "questionable measurement", "43333443373K??33"},
         {'4', "bad measurement", "84444444474K/B44"},
         {'5', "not reported", "89999435559N*B99"},
         {'6', "mean of replicate measurements", "10000006652 * 02"},
         {'7', "manual chromatographic peak measurement", "10000007552 * 02"},
         {'8', "irregular digital chromatographic peak integration", "40000448373K??33"},
         {'9', "sample not drawn for this measurement from this bottle", "19999449979N*B99"},
     }},
    {HUXQualityFlagSet::WOCECTD, 1, 1, 7,
     {
         {'1', "not calibrated", "10000005152 * 02"},
         {'2', "acceptable measurement", "01111002221   11"},
         {'3', "questionable measurement", "43333433373K??33"},
         {'4', "bad measurement", "84444434474K/B44"},
         {'5', "not reported", "19999435559N*B99"},
         {'6', "interpolated over >2 dbar interval", "10000005652 * 02"},
         {'7', "despiked", "10000005752 * 02"},
         {'9', "not sampled", "19999439999N*B99"},
     }},
    {HUXQualityFlagSet::WOCESAMPLE, 1, 1, 8,
     {
         {'1', "bottle information unavailable", "10000005512 * 02"},
         {'2', "no problems noted", "01111002221   11"},
         {'3', "leaking", "43333433333K??33"},
         {'4', "did not trip correctly", "83333433343K??44"},
         {'5', "not reported", "19999435559N*B99"},
         {'6', "significant discrepancy in measured values between Gerard and Niskin bottles", "43333433363K??33"},
         {'7', "unknown problem", "43333433373K??33"},
         {'8', "pair did not trip correctly", "43333433383K??33"},
         {'9', "samples not drawn from this bottle.", "19999439999N*B99"},
     }},
    {HUXQualityFlagSet::QARTOD, 1, 4, 0,
     {
         {'9', "missing data", "19999435559N*B99"},
         {'2', "quality not evaluated", "10000002222   02"},
         {'4', "fail", "84444434474K/B44"},
         {'3', "suspect or of high interest", "43333433373K??33"},
         {'1', "pass", "01111002221   11"},
     }},
    {HUXQualityFlagSet::BODC, 0, 0, 13,
     {
         {' ', "acceptable value", "01111002221   11"},
         {'<', "below detection limit", "43333003373<<<32"},
         {'>', "in excess of quoted value", "43333003373>>>32"},
         {'A', "taxonomic flag for affinis (aff.)", "10000002222A  02"},
         {'B', "beginning of CTD down/up cast", "10000002222B  02"},
         {'C', "taxonomic flag for confer (cf.)", "10000002222C  02"},
         {'D', "thermometric depth", "10000002222D  02"},
         {'E', "end of CTD down/up cast", "10000002222E  02"},
         {'H', "extrapolated value", "10000002222H  02"},
         {'I', "taxonomic flag for single species (sp.)", "10000002222I  02"},
         {'K', "improbable value. unknown quality control source", "83333433373K??33"},
         {'L', "improbable value. originators quality control", "83333433373L??33"},
         {'M', "improbable value. BODC quality control", "83333433373M??33"},
         {'N', "null value", "19999435559N*B99"},
         {'O', "improbable value. user quality control", "83333433373O??33"},
         {'P', "trace/calm", "10000002222P  02"},
         {'Q', "indeterminate", "10000005552Q  02"},
         {'R', "replacement value", "10000002222R  02"},
         {'S', "estimated value", "10000002222S  02"},
         {'T', "interpolated value", "10000002222T  02"},
         {'U', "uncalibrated", "10000002222U  02"},
         {'W', "control value", "10000002222W  02"},
         {'X', "excessive difference", "10000003332X  02"},
     }},
    {HUXQualityFlagSet::PANGAEA, 0, 0, 0,
     {
         {' ', "valid", "01111002221   11"},
         {'?', "questionable", "43333433373K??33"},
         {'/', "not valid", "84444434474K/B44"},
         {'*', "unknown", "10000002222 * 02"},
         {'#', "individual definition (e.g. missing value)", "10000005552 # 02"},
         {'>', "larger than", "43333433373>>>32"},
         {'<', "less than", "43333433373<<<32"},
     }},
    {HUXQualityFlagSet::SMHI, 0, 0, 0,
     {
         {' ', "good value", "01111002221   11"},
         {'!', "extreme/suspicious value checked manually and compared with other relevant parameters and found correct", "01111002221  !11"},
         {'?', "questionable value", "43333433373K??33"},
         {'B', "bad value", "84444434474K/B44"},
         {'<', "below detection limit / less than", "43333433373<<<32"},
         {'>', "above detection limit / greater than", "43333433373>>>32"},
         {'|', "manually interpolated / extrapolated", "10000002222T |02"},
         {'C', "value from CTD temp/salin/fluor/oxyg", "10000002222  C02"},
         {'Z', "zero by definition", "43333433373K?Z32"},
     }},
    {HUXQualityFlagSet::OCEANSITES, 0, 1, 8,
     {
         {'0', "no QC was performed", "10000002222Q* 02"},
         {'1', "good data", "01111002221   11"},
         {'2', "probably good data", "12221002221   21"},
         {'3', "bad data that are potentially correctable", "43333433373K??33"},
         {'4', "bad data", "84443434474K/B44"},
         {'5', "value changed", "15550002221R* 52"},
         {'7', "nominal value", "10000002221R* 72"},
         {'8', "interpolated value", "10082002221R*|82"},
         {'9', "missing value", "19999435559N*B99"},
     }},
    {HUXQualityFlagSet::IODE, 1, 0, 4,
     {
         {'1', "good quality", "01111002221   11"},
         {'2', "not evaluated or not available or unknown quality", "10000002222 * 02"},
         {'3', "questionable/suspect quality", "43333813373K??33"},
         {'4', "bad quality", "84444814474K/B44"},
         {'9', "missing data", "19999815559K/B99"},
     }},
    };
    return table;
}

// Compares the whole table with the real sets. Changing a text, the order of flags or a single
// conversion in a scheme needs the same change in the table.
TEST(HUXQualityFlagSet, EverySchemeHasItsCodesTextsAndMappings)
{
    // Catches a scheme dropped from the table, which the loop below would otherwise pass over
    // without a failure.
    ASSERT_EQ(schemeTable().size(), 16u);
    for (const SchemeRow &row : schemeTable()) {
        const HUXQualityFlagSet set(row.id);
        // Adds the scheme id to any failure reported until the end of this pass, since the
        // assertions below look alike for all schemes.
        SCOPED_TRACE(testing::Message() << "scheme " << row.id);
        ASSERT_EQ(set.id(), row.id);
        // Has to stop the test on a mismatch: the loop below runs up to flagCount() and indexes
        // row.flags with the same i, so a longer set would read past the end of the row.
        ASSERT_EQ(set.flagCount(), static_cast<int>(row.flags.size()));
        // The argument of defaultFlag() makes no difference for any scheme here; both values must
        // give the same code.
        EXPECT_EQ(set.defaultFlag(false), row.flags[row.defaultIndex].code);
        EXPECT_EQ(set.defaultFlag(true), row.flags[row.defaultIndex].code);
        EXPECT_EQ(set.goodFlag(), row.flags[row.goodIndex].code);
        EXPECT_EQ(set.missingValueFlag(), row.flags[row.missingIndex].code);

        const QStringList codes = set.flagCodes();
        const QVector<double> values = set.flagValues();
        const QStringList descriptions = set.flagDescriptions();
        // The three lists run parallel to the flag indexes. Their sizes are asserted first because
        // the loop reads all of them at i.
        ASSERT_EQ(codes.size(), set.flagCount());
        ASSERT_EQ(values.size(), set.flagCount());
        ASSERT_EQ(descriptions.size(), set.flagCount());
        for (int i = 0; i < set.flagCount(); ++i) {
            const FlagRow &f = row.flags[i];
            SCOPED_TRACE(testing::Message() << "flag " << i << " '" << f.code << "'");
            // Guards the reads of mapping[k] below and reveals a row in which a blank was lost or
            // added by editing.
            ASSERT_EQ(std::string(f.mapping).size(), 16u);
            EXPECT_EQ(set.flagCode(i), f.code);
            EXPECT_EQ(set.flagTextAt(i), QString::fromLatin1(f.text));
            EXPECT_EQ(set.flagText(f.code), QString::fromLatin1(f.text));
            // For a code the scheme knows, flagIndex() and findFlag() agree. They differ only for
            // unknown codes, where the first falls back to the default flag and the second gives
            // -1.
            EXPECT_EQ(set.flagIndex(f.code), i);
            EXPECT_EQ(set.findFlag(f.code), i);
            EXPECT_EQ(codes[i], QString(QLatin1Char(f.code)));
            // The numeric value is the character code, not the digit: '0' gives 48 and a blank
            // gives 32.
            EXPECT_EQ(values[i], static_cast<double>(f.code));
            EXPECT_EQ(descriptions[i], QString(QLatin1Char(f.code)) + QStringLiteral(": ")
                                           + QString::fromLatin1(f.text));
            // The generic scheme has id 0, so the first mapping character is also the generic
            // flag.
            EXPECT_EQ(set.genericFlag(f.code), f.mapping[0]);
            // The generic codes are '0', '1', '4' and '8' in rising order of badness, so a
            // comparison with '4' selects questionable and bad and leaves out good and unknown.
            EXPECT_EQ(set.isQuestionableOrBad(i), f.mapping[0] >= '4');
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(set.convertFlag(f.code, k), f.mapping[k]) << "into scheme " << k;
                // The target can be given as an id or as a set, and both forms must give the same
                // code.
                EXPECT_EQ(set.convertFlag(f.code, HUXQualityFlagSet(k)), f.mapping[k]);
            }
        }
    }
}

// Runs every flag of every scheme into every scheme and needs no expected codes, so it also holds
// for flags added later. It catches a mapping that names a code the target lacks.
TEST(HUXQualityFlagSet, ConversionsGiveCodesOfTheTargetScheme)
{
    for (int s = 0; s < 16; ++s) {
        const HUXQualityFlagSet source(s);
        for (int i = 0; i < source.flagCount(); ++i) {
            for (int t = 0; t < 16; ++t) {
                const char c = source.convertFlag(source.flagCode(i), t);
                // Only findFlag() can show a foreign code. flagIndex() would answer with the
                // default flag's index and hide the error.
                EXPECT_GE(HUXQualityFlagSet(t).findFlag(c), 0)
                    << "scheme " << s << " flag " << i << " into " << t << " gives '" << c << "'";
            }
        }
    }
}

// A value that its source flags as not there (missing, not reported, not
// drawn, null) or as bad stays so in every other scheme: it converts into
// that scheme's code of no value where it has one, else into a questionable
// or bad code, and never into a good one.
TEST(HUXQualityFlagSet, NoValueAndBadCodesNeverConvertIntoABetterOne)
{
    // The codes of each scheme that mean no value, one character per code. WOCE bottle has three:
    // '1' for an analysis not received, '5' for not reported and '9' for a sample not drawn. A new
    // code of this kind has to be added here to be covered.
    const struct
    {
        int scheme;
        const char *codes;
    } noValue[] = {
        {HUXQualityFlagSet::GTSPP, "9"},      {HUXQualityFlagSet::ARGO, "9"},
        {HUXQualityFlagSet::SEADATANET, "9"}, {HUXQualityFlagSet::ESEAS, "9"},
        {HUXQualityFlagSet::WOCEBOTTLE, "159"}, {HUXQualityFlagSet::WOCECTD, "59"},
        {HUXQualityFlagSet::WOCESAMPLE, "59"}, {HUXQualityFlagSet::QARTOD, "9"},
        {HUXQualityFlagSet::BODC, "N"},       {HUXQualityFlagSet::OCEANSITES, "9"},
        {HUXQualityFlagSet::IODE, "9"},
    };
    // Gives an empty string for a scheme that is not in the list, such as HUX or PANGAEA, which
    // tells the check below that the target has no such code.
    const auto noValueCodes = [&](int scheme) -> std::string {
        for (const auto &n : noValue) {
            if (n.scheme == scheme)
                return n.codes;
        }
        return {};
    };
    for (const auto &n : noValue) {
        const HUXQualityFlagSet source(n.scheme);
        for (const char *c = n.codes; *c; ++c) {
            for (int t = 0; t < 16; ++t) {
                // Within its own scheme a code converts into itself, so there is nothing to judge.
                if (t == n.scheme)
                    continue;
                const HUXQualityFlagSet target(t);
                const char got = source.convertFlag(*c, t);
                const std::string own = noValueCodes(t);
                SCOPED_TRACE(testing::Message() << "scheme " << n.scheme << " '" << *c << "' into " << t
                                                << " gives '" << got << "'");
                // Holds for every target. For schemes without a code of no value it is the only
                // demand, so unknown is accepted there: GTSPP '9' becomes HUX '1' and PANGAEA '*'.
                EXPECT_NE(target.genericFlag(got), '0');
                if (!own.empty()) {
                    // The second half is needed because some conversions pass over the target's
                    // own code. IODE '9' becomes BODC 'K', not 'N', and WOCE bottle '9' becomes
                    // WOCE sample '7'; the generic flags of these are '8' and '4', so both pass as
                    // bad or questionable.
                    EXPECT_TRUE(own.find(got) != std::string::npos
                                || target.isQuestionableOrBad(target.flagIndex(got)));
                }
            }
        }
    }
    for (int s = 0; s < 16; ++s) {
        const HUXQualityFlagSet source(s);
        for (int i = 0; i < source.flagCount(); ++i) {
            // A code of no value that counts as bad (WOCE bottle "not
            // reported") was judged above.
            const char code = source.flagCode(i);
            // Without the exclusion, WOCE bottle '5' would fail below: its generic flag is '8',
            // but it converts into GTSPP '9', whose generic flag is '1' and so not bad.
            if (source.genericFlag(code) != '8' || noValueCodes(s).find(code) != std::string::npos)
                continue;
            for (int t = 0; t < 16; ++t) {
                const HUXQualityFlagSet target(t);
                const char got = source.convertFlag(code, t);
                // isQuestionableOrBad() takes an index, so the converted code has to go through
                // flagIndex() first. A code passed directly would be taken as an index.
                EXPECT_TRUE(target.isQuestionableOrBad(target.flagIndex(got)))
                    << "scheme " << s << " flag " << i << " into " << t << " gives '" << got << "'";
            }
        }
    }
    // The generic scheme's bad data are PANGAEA's "questionable", while the
    // bad data of the other schemes are its "not valid".
    EXPECT_EQ(HUXQualityFlagSet(HUXQualityFlagSet::HUX).convertFlag('8', HUXQualityFlagSet::PANGAEA), '?');
    // WOD has no code of no value of its own (its missing-value flag is its
    // accepted value): a GTSPP 9 takes the code of bad data there.
    const HUXQualityFlagSet gtspp(HUXQualityFlagSet::GTSPP);
    // Both sides give '4' in WOD and, in the next check, '3' in WODSTATION. Falling back on the
    // missing-value flag instead would give '0', an accepted value.
    EXPECT_EQ(gtspp.convertFlag('9', HUXQualityFlagSet::WOD), gtspp.convertFlag('4', HUXQualityFlagSet::WOD));
    EXPECT_EQ(gtspp.convertFlag('9', HUXQualityFlagSet::WODSTATION),
              gtspp.convertFlag('4', HUXQualityFlagSet::WODSTATION));
}

// Pins the conversions by literal codes and by the texts behind them, so that codes and texts
// cannot drift apart together with the table.
TEST(HUXQualityFlagSet, ConversionIntoQartodKeepsTheMeaning)
{
    // Written in the earlier QARTOD numbering the conversions would turn bad
    // data into "pass" and good data into "suspect".
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    const HUXQualityFlagSet qartod(HUXQualityFlagSet::QARTOD);
    EXPECT_EQ(hux.convertFlag('0', qartod), '1');
    EXPECT_EQ(hux.convertFlag('1', qartod), '2');
    EXPECT_EQ(hux.convertFlag('4', qartod), '3');
    EXPECT_EQ(hux.convertFlag('8', qartod), '4');
    EXPECT_EQ(HUXQualityFlagSet(HUXQualityFlagSet::ARGO).convertFlag('9', qartod), '9');
    // The way into QARTOD and back returns the same generic code: '0', '1', '4' and '8' become
    // '1', '2', '3' and '4' and then return. This works because QARTOD has a separate code for
    // each of the four.
    for (char c : {'0', '1', '4', '8'})
        EXPECT_EQ(qartod.genericFlag(hux.convertFlag(c, qartod)), c);
    EXPECT_EQ(qartod.flagText(hux.convertFlag('8', qartod)), QStringLiteral("fail"));
    EXPECT_EQ(qartod.flagText(hux.convertFlag('0', qartod)), QStringLiteral("pass"));
}

// Bad input never fails in these lookups. Except in findFlag(), an unknown code or an index
// outside the range stands for the default flag.
TEST(HUXQualityFlagSet, LookupsOfUnknownCodesAndIndexes)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    EXPECT_EQ(hux.flagIndex('8'), 3);
    EXPECT_EQ(hux.findFlag('9'), -1);
    // Index 1 is HUX's default flag '1', so the result alone does not tell a known code from an
    // unknown one.
    EXPECT_EQ(hux.flagIndex('9'), 1);
    EXPECT_EQ(hux.flagText('9'), QStringLiteral("unknown quality"));
    EXPECT_EQ(hux.flagCode(-1), '1');
    // flagCount() is the first index past the end, the boundary case of the range check.
    EXPECT_EQ(hux.flagCode(hux.flagCount()), '1');
    EXPECT_EQ(hux.flagTextAt(99), QStringLiteral("unknown quality"));
    // False because the index falls back to '1', whose generic flag is '1' and so below '4'.
    EXPECT_FALSE(hux.isQuestionableOrBad(-5));
    // An unknown code converts as the default flag does.
    EXPECT_EQ(hux.genericFlag('Z'), '1');
    // 'Z' is taken as HUX '1', and that converts into GTSPP '0'.
    EXPECT_EQ(hux.convertFlag('Z', HUXQualityFlagSet::GTSPP), '0');

    const HUXQualityFlagSet wod(HUXQualityFlagSet::WOD);
    // The blank is a code in BODC, PANGAEA and SMHI but not in WOD.
    EXPECT_EQ(wod.findFlag(' '), -1);
    // WOD's default flag is also its good flag, so an unknown code reads as accepted. A caller
    // that has to notice unknown codes must ask findFlag().
    EXPECT_EQ(wod.flagText('x'), QStringLiteral("accepted value"));
}

// Literal examples that do not go through the table, so a wrong edit made in both the table and
// the sets still shows up here.
TEST(HUXQualityFlagSet, ConversionExamples)
{
    const HUXQualityFlagSet gtspp(HUXQualityFlagSet::GTSPP);
    EXPECT_EQ(gtspp.flagText('4'), QStringLiteral("QC was performed; bad data"));
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::ARGO), '4');
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::HUX), '8');
    EXPECT_EQ(gtspp.genericFlag('4'), '8');
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::SEADATANET), '4');
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::BODC), 'K');
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::PANGAEA), '/');
    EXPECT_EQ(gtspp.convertFlag('4', HUXQualityFlagSet::SMHI), 'B');

    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    // In BODC, PANGAEA and SMHI good data are flagged with a blank, so a converted code must not
    // be trimmed or taken as empty.
    EXPECT_EQ(hux.convertFlag('0', HUXQualityFlagSet::BODC), ' ');
    EXPECT_EQ(hux.convertFlag('0', HUXQualityFlagSet::PANGAEA), ' ');
    EXPECT_EQ(hux.convertFlag('0', HUXQualityFlagSet::SMHI), ' ');
}

TEST(HUXQualityFlagSet, ListsForDialogsAndNetCdf)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    // The character codes of '0', '1', '4' and '8'.
    EXPECT_EQ(hux.flagValues(), (QVector<double>{48, 49, 52, 56}));
    EXPECT_EQ(hux.flagCodes(), (QStringList{"0", "1", "4", "8"}));
    EXPECT_EQ(hux.flagDescriptions().first(), QStringLiteral("0: good quality"));
    // Blanks separate the meanings, so the blanks within a text become underscores.
    EXPECT_EQ(hux.flagMeanings(),
              QStringLiteral("good_quality unknown_quality questionable_quality bad_quality"));
    // A slash in a text becomes a hyphen: "down/up" turns into "down-up".
    EXPECT_TRUE(HUXQualityFlagSet(HUXQualityFlagSet::BODC)
                    .flagMeanings()
                    .split(QLatin1Char(' '))
                    .contains(QStringLiteral("beginning_of_CTD_down-up_cast")));
    // The blank code is kept in front of the colon.
    EXPECT_EQ(HUXQualityFlagSet(HUXQualityFlagSet::BODC).flagDescriptions().first(),
              QStringLiteral(" : acceptable value"));

    // "flag_values" and "flag_meanings" must pair up one to one.
    for (int id = 0; id < 16; ++id) {
        const HUXQualityFlagSet set(id);
        // split() keeps empty parts, so a stray blank raises the count. The ESEAS text for '5'
        // ends in two blanks; if they came through as separators, the scheme would show more than
        // its 10 meanings.
        EXPECT_EQ(set.flagMeanings().split(QLatin1Char(' ')).size(), set.flagCount()) << id;
    }
}

// The arguments are indexes, not codes: 2 and 3 are HUX's '4' and '8'.
TEST(HUXQualityFlagSet, QuestionableOrBad)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    EXPECT_FALSE(hux.isQuestionableOrBad(0));
    EXPECT_FALSE(hux.isQuestionableOrBad(1));
    EXPECT_TRUE(hux.isQuestionableOrBad(2));
    EXPECT_TRUE(hux.isQuestionableOrBad(3));
    const HUXQualityFlagSet bottle(HUXQualityFlagSet::WOCEBOTTLE);
    // Both bottle codes mean that there is no value, yet they differ here: the generic flag of '1'
    // is '1', unknown, while that of '5' is '8', bad.
    EXPECT_FALSE(bottle.isQuestionableOrBad(bottle.findFlag('1')));
    EXPECT_TRUE(bottle.isQuestionableOrBad(bottle.findFlag('5')));
}

// In these four schemes one flag serves as default, good and missing-value flag. A code equal to
// missingValueFlag() therefore does not show that a value is missing.
TEST(HUXQualityFlagSet, SpecialFlagsOfSchemesWithoutMissingCode)
{
    for (int id : {HUXQualityFlagSet::WOD, HUXQualityFlagSet::WODSTATION, HUXQualityFlagSet::PANGAEA,
                   HUXQualityFlagSet::SMHI}) {
        const HUXQualityFlagSet set(id);
        EXPECT_EQ(set.defaultFlag(), set.flagCode(0)) << id;
        EXPECT_EQ(set.goodFlag(), set.flagCode(0)) << id;
        EXPECT_EQ(set.missingValueFlag(), set.flagCode(0)) << id;
    }
    // The contrast: QARTOD has separate flags, and neither its good nor its default flag is the
    // first in its list.
    const HUXQualityFlagSet qartod(HUXQualityFlagSet::QARTOD);
    EXPECT_EQ(qartod.goodFlag(), '1');
    EXPECT_EQ(qartod.flagText(qartod.goodFlag()), QStringLiteral("pass"));
    EXPECT_EQ(qartod.missingValueFlag(), '9');
    EXPECT_EQ(qartod.flagText(qartod.missingValueFlag()), QStringLiteral("missing data"));
}

TEST(HUXQualityFlagSet, EqualityAndCopies)
{
    const HUXQualityFlagSet a(HUXQualityFlagSet::ARGO);
    const HUXQualityFlagSet b(HUXQualityFlagSet::ARGO);
    const HUXQualityFlagSet c(HUXQualityFlagSet::GTSPP);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // A set can be compared with a bare scheme id; ARGO is 2 and GTSPP is 1.
    EXPECT_TRUE(a == 2);
    EXPECT_FALSE(a == 1);
    HUXQualityFlagSet d(a);
    EXPECT_TRUE(d == a);
    d = c;
    EXPECT_TRUE(d == HUXQualityFlagSet::GTSPP);
    // ARGO has 8 flags and GTSPP has 7, so this shows that the assignment replaced the flags along
    // with the id.
    EXPECT_EQ(d.flagCount(), 7);
}

TEST(HUXQualityFlagSet, UnknownIdFallsBackToGenericScheme)
{
    // An unknown scheme name read from a descriptor gives -1.
    const int unknown = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().keyToValue("NOSUCHSCHEME");
    ASSERT_EQ(unknown, -1);
    // 16 is the first id past the valid range of 0 to 15, and -1 lies just below it.
    for (int id : {unknown, 16, 1000}) {
        const HUXQualityFlagSet set(id);
        // The set reports the generic id, not the one it was given, so the unknown id cannot be
        // read back from it.
        EXPECT_EQ(set.id(), HUXQualityFlagSet::HUX) << id;
        EXPECT_TRUE(set == HUXQualityFlagSet(HUXQualityFlagSet::HUX));
        EXPECT_EQ(set.flagCount(), 4);
        EXPECT_EQ(set.defaultFlag(), '1');
        EXPECT_EQ(set.flagText('8'), QStringLiteral("bad quality"));
    }
    // A target id that names no scheme converts into the generic scheme.
    const HUXQualityFlagSet gtspp(HUXQualityFlagSet::GTSPP);
    // GTSPP '4' is bad data and gives '8', the same as an explicit conversion into HUX.
    EXPECT_EQ(gtspp.convertFlag('4', -1), '8');
    EXPECT_EQ(gtspp.convertFlag('4', 16), '8');
}

// The numeric ids and the enumerator names are both relied on: ids index the conversions, and
// names are looked up by their spelling. Renaming an enumerator would make its old name unknown,
// and reordering them would shift the conversions.
TEST(HUXQualityFlagSet, EnumeratorNamesAndRegistry)
{
    const QMetaEnum e = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>();
    EXPECT_EQ(e.keyCount(), 16);
    EXPECT_EQ(e.keyToValue("WOCEBOTTLE"), 7);
    EXPECT_STREQ(e.valueToKey(HUXQualityFlagSet::IODE), "IODE");
    EXPECT_STREQ(e.valueToKey(0), "HUX");

    const PQualityFlagSetRegistry &registry = PQualityFlagSetRegistry::instance();
    for (int id = 0; id < 16; ++id) {
        // Stops the test before the next line uses the pointer.
        ASSERT_NE(registry.find(id), nullptr);
        EXPECT_EQ(registry.find(id)->id, id);
    }
    // Unlike the constructor of a set, the registry does not fall back to the generic scheme: an
    // unknown id gives a null pointer, which callers have to check.
    EXPECT_EQ(registry.find(16), nullptr);
    EXPECT_EQ(registry.find(-1), nullptr);
    EXPECT_EQ(registry.find(HUXQualityFlagSet::SEADATANET)->title,
              QStringLiteral("SEADATANET - SeaDataNet quality codes"));
}

} // namespace
