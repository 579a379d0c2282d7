/*
 * Pins down HUXSampleFilter, which holds three kinds of entries per variable index: accepted
 * quality flags, a value range and wildcard patterns. Reading an index without an entry yields the
 * unfiltered default, so callers need no check first. Setters, clear calls and merge return
 * whether the state changed, and the tests rely on that result as much as on the getters. Setting
 * the unfiltered value removes the entry, so the variable then looks as if it had never been
 * filtered.
 */
#include "huxsamplefilter.h"

#include <gtest/gtest.h>

namespace {

// Bits are indexed by character code, so '1' sets bit 49 and codes must stay below 128.
QBitArray flagsAccepting(std::initializer_list<char> codes)
{
    QBitArray bits(128, false);
    for (char c : codes)
        bits.setBit(c);
    return bits;
}

TEST(SampleFilter, NewFilterAcceptsEverything)
{
    const HUXSampleFilter f;
    EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(f.stateText(), "-|-");
    EXPECT_EQ(f.acceptedFlags(3), QBitArray(128, true));
    EXPECT_EQ(f.valueRange(3), HUXSampleFilter::Range(-1e10, 1e10));
    EXPECT_TRUE(f.wildcards(3).isEmpty());
    // Index -1 asks whether any variable has an entry of that kind.
    EXPECT_FALSE(f.hasQualityFilter(-1));
    EXPECT_FALSE(f.hasRangeFilter(-1));
    EXPECT_FALSE(f.hasWildcardFilter(-1));
}

TEST(SampleFilter, SettersReportEffectiveChangesAndNeverStoreTheUnfilteredValue)
{
    HUXSampleFilter f;
    EXPECT_FALSE(f.setAcceptedFlags(1, QBitArray(128, true)));
    // An empty array means no filter, just like 128 set bits, so neither creates an entry.
    EXPECT_FALSE(f.setAcceptedFlags(1, QBitArray()));
    EXPECT_FALSE(f.hasQualityFilter(1));
    const QBitArray good = flagsAccepting({'0', '1'});
    EXPECT_TRUE(f.setAcceptedFlags(1, good));
    EXPECT_FALSE(f.setAcceptedFlags(1, good));
    EXPECT_EQ(f.acceptedFlags(1), good);
    EXPECT_TRUE(f.hasQualityFilter(1));
    EXPECT_TRUE(f.hasQualityFilter(-1));
    EXPECT_EQ(f.stateText(), "Q|-");
    EXPECT_TRUE(f.setAcceptedFlags(1, QBitArray(128, true)));
    EXPECT_FALSE(f.hasQualityFilter(1));

    EXPECT_TRUE(f.setValueRange(2, 0.0, 35.0));
    EXPECT_FALSE(f.setValueRange(2, 0.0, 35.0));
    EXPECT_TRUE(f.setValueRange(2, 0.0, 36.0));
    EXPECT_EQ(f.valueRange(2), HUXSampleFilter::Range(0.0, 36.0));
    EXPECT_TRUE(f.setValueRange(2, -1e10, 1e10));
    EXPECT_FALSE(f.hasRangeFilter(2));
    EXPECT_FALSE(f.setValueRange(2, -1e10, 1e10));
    // A range that equals the unfiltered one at one end still filters.
    EXPECT_TRUE(f.setValueRange(2, -1e10, 5.0));

    EXPECT_TRUE(f.setWildcards(4, {"CTD*"}));
    EXPECT_FALSE(f.setWildcards(4, {"CTD*"}));
    EXPECT_TRUE(f.setWildcards(4, {"CTD*", "XBT*"}));
    // Pattern order counts: the same two patterns swapped are reported as a change.
    EXPECT_TRUE(f.setWildcards(4, {"XBT*", "CTD*"}));
    EXPECT_TRUE(f.setWildcards(4, {}));
    EXPECT_FALSE(f.hasWildcardFilter(4));
    EXPECT_FALSE(f.setWildcards(4, {}));
}

TEST(SampleFilter, StateTextListsAndClearing)
{
    HUXSampleFilter f;
    EXPECT_FALSE(f.clear());
    f.setWildcards(0, {"A*"});
    EXPECT_EQ(f.stateText(), "-|R");
    // Entered as 7 then 3, but the list of filtered variables comes back in ascending order.
    f.setValueRange(7, 1, 2);
    f.setValueRange(3, 1, 2);
    f.setAcceptedFlags(5, flagsAccepting({'1'}));
    EXPECT_EQ(f.stateText(), "Q|R");
    EXPECT_EQ(f.rangeFilterVars(), QList<int>({3, 7}));
    EXPECT_EQ(f.qualityFilterVars(), QList<int>({5}));
    EXPECT_EQ(f.wildcardFilterVars(), QList<int>({0}));
    EXPECT_TRUE(f.clearRangeFilters());
    EXPECT_FALSE(f.clearRangeFilters());
    // The R half covers ranges and wildcards together, so the wildcard on variable 0 keeps it
    // after the ranges are gone.
    EXPECT_EQ(f.stateText(), "Q|R");
    EXPECT_TRUE(f.clearWildcardFilters());
    EXPECT_EQ(f.stateText(), "Q|-");
    EXPECT_TRUE(f.clear());
    EXPECT_TRUE(f.isEmpty());
}

TEST(SampleFilter, EqualityCopiesAndMerge)
{
    HUXSampleFilter a, b;
    a.setValueRange(1, 0, 10);
    a.setWildcards(2, {"X?"});
    // b gets the same entries in the opposite order, which must not matter for equality.
    b.setWildcards(2, {"X?"});
    b.setValueRange(1, 0, 10);
    EXPECT_TRUE(a == b);
    b.setValueRange(1, 0, 11);
    EXPECT_FALSE(a == b);

    HUXSampleFilter copy(a);
    copy.setValueRange(1, 5, 6);
    EXPECT_EQ(a.valueRange(1), HUXSampleFilter::Range(0, 10)) << "copies are independent";
    HUXSampleFilter assigned;
    assigned = a;
    EXPECT_TRUE(assigned == a);
    // Going through this reference makes the next line a self-assignment, which must keep the
    // entries.
    const HUXSampleFilter &same = assigned;
    assigned = same;
    EXPECT_TRUE(assigned == a);

    HUXSampleFilter target;
    target.setAcceptedFlags(9, flagsAccepting({'1'}));
    EXPECT_FALSE(target.merge(HUXSampleFilter()));
    // The first merge adds entries and reports true; repeating it, or merging a filter into
    // itself, changes nothing and reports false.
    EXPECT_TRUE(target.merge(a));
    EXPECT_EQ(target.valueRange(1), HUXSampleFilter::Range(0, 10));
    EXPECT_EQ(target.wildcards(2), QStringList({"X?"}));
    EXPECT_TRUE(target.hasQualityFilter(9)) << "entries the other filter does not name stay";
    EXPECT_FALSE(target.merge(a));
    EXPECT_FALSE(target.merge(target));
}

TEST(SampleFilter, WildcardsMatchTheWholeTextCaseSensitively)
{
    const struct {
        const char *text;
        QStringList patterns;
        bool match;
    } cases[] = {
        {"CTD12", {"CTD*"}, true},   {"ctd12", {"CTD*"}, false}, {"XCTD1", {"CTD*"}, false},
        {"CTD1", {"CTD?"}, true},    {"CTD12", {"CTD?"}, false}, {"B7", {"[AB][0-9]"}, true},
        {"C7", {"[AB][0-9]"}, false}, {"XBT", {"CTD*", "XB?"}, true}, {"", {}, false},
        {"", {"*"}, true},           {"a.b", {"a.b"}, true},     {"axb", {"a.b"}, false},
    };
    // An empty pattern list matches nothing, not even the empty text, while * does match it. The
    // dot is a literal character, so a.b does not match axb.
    for (const auto &c : cases)
        EXPECT_EQ(HUXSampleFilter::matchesWildcards(c.text, c.patterns), c.match)
            << c.text << " " << c.patterns.join(',').toStdString();
}

} // namespace
