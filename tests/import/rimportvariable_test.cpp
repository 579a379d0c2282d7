// Import variables, association records and the joined texts of the readers.

#include "huxqualityflagset.h"
#include "importtexts.h"
#include "missingvalues.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

#include <gtest/gtest.h>

#include <memory>

namespace rimportvariable_test {

namespace {

// Only label and units vary between callers. An association keeps a pointer to the variable it is
// built from, so store the result in a named local that outlives the association.
RImportVariable source(const char *label, const char *units)
{
    return RImportVariable(QString::fromLatin1(label), QString::fromLatin1(units), 3,
                           HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0);
}

TEST(ImportVariable, KeepsItsSourcesThroughClonesButNotThroughPlainCopies)
{
    // This constructor takes no separate units argument: it splits "Temperature [degC]" into the
    // label "Temperature" and the units "degC".
    RImportVariable v(QStringLiteral("Temperature [degC]"), 3, HUXVariable::BASIC,
                      HUXVariable::DOUBLE, 8, 3, QStringLiteral("Codes: SDN:P01::TEMPPR01"));
    EXPECT_EQ(v.label(), "Temperature");
    EXPECT_EQ(v.units(), "degC");
    EXPECT_EQ(v.comment(), "Codes: SDN:P01::TEMPPR01");
    // -1 means that no source column is set, which leaves 0 free as a real column index.
    EXPECT_EQ(v.valueSource(), -1);
    EXPECT_EQ(v.flagSource(), -1);
    EXPECT_EQ(v.errorSource(), -1);
    EXPECT_EQ(v.extraSource(), -1);
    // Four different numbers, so a clone that swapped the value and extra columns would fail
    // below.
    v.setSourceColumns(4, 5, 6, 7);

    // clone() hands ownership to the caller through a base class pointer. The cast succeeds only
    // if the clone is still an RImportVariable, not a sliced HUXVariable.
    std::unique_ptr<HUXVariable> clone(v.clone());
    auto *importClone = dynamic_cast<RImportVariable *>(clone.get());
    ASSERT_NE(importClone, nullptr);
    EXPECT_EQ(importClone->valueSource(), 4);
    EXPECT_EQ(importClone->extraSource(), 7);
    EXPECT_EQ(importClone->valueType(), HUXVariable::DOUBLE);
    EXPECT_EQ(importClone->qualityFlagSet()->id(), 3);

    // The cast selects construction from the base class. Without it the copy constructor of
    // RImportVariable would run, which is a different case.
    const RImportVariable fromPlain(static_cast<const HUXVariable &>(v));
    EXPECT_EQ(fromPlain.label(), "Temperature");
    EXPECT_EQ(fromPlain.valueSource(), -1);
}

TEST(VarAssociation, TimeAndDegreeMinuteSourcesGetTheirOwnConversion)
{
    const RDateTime reference(1950, 1, 1, 0, 0, 0.0);
    struct Case
    {
        const char *label;
        const char *units;
        int expected;
        // Also marks the kind of case: 1.0 means the conversion discards the numbers passed in,
        // 2.5 means they are kept.
        double factor;
    };
    // The ISO time label matches in either letter case and whatever the units are. Degree-minute
    // conversion needs both label and units to match, so "Depth" in "deg min" keeps the requested
    // conversion 1.
    for (const Case &c : {Case{"TIME_ISO8601", "", RVarAssociation::IsoDateTime, 1.0},
                          Case{"time_ISO8601 [UTC]", "days", RVarAssociation::IsoDateTime, 1.0},
                          Case{"Latitude", "deg min", RVarAssociation::LatitudeDegreesMinutes, 1.0},
                          Case{"LONGITUDE", "DEG MIN", RVarAssociation::LongitudeDegreesMinutes, 1.0},
                          Case{"Depth", "deg min", 1, 2.5}, Case{"Depth", "m", 1, 2.5}}) {
        SCOPED_TRACE(c.label);
        RImportVariable v = source(c.label, c.units);
        const RVarAssociation a(&v, 1, 2.5, 4.0, reference, QString());
        EXPECT_EQ(a.conversion, c.expected);
        EXPECT_EQ(a.factor, c.factor);
        // For "Latitude" in "deg min" the passed 2.5, 4.0 and 1950 become 1.0, 0.0 and year 0. For
        // "Depth" all three arrive unchanged.
        EXPECT_EQ(a.offset, c.factor == 1.0 ? 0.0 : 4.0);
        EXPECT_EQ(a.reference.year(), c.factor == 1.0 ? 0 : 1950);
        EXPECT_EQ(a.source, &v);
    }
}

TEST(VarAssociation, ConstantsAndClones)
{
    // A constant that does not parse as a number leaves the value missing, while "12.5" below
    // yields 12.5.
    const RVarAssociation text(QStringLiteral("abc"));
    EXPECT_EQ(text.value, HUX::MissingValue);
    EXPECT_EQ(text.source, nullptr);
    EXPECT_EQ(text.conversion, 0);
    const RVarAssociation number(QStringLiteral("12.5"));
    EXPECT_EQ(number.value, 12.5);

    std::unique_ptr<RVarAssociation> constantClone(number.clone());
    EXPECT_EQ(constantClone->text, "12.5");
    EXPECT_EQ(constantClone->value, 12.5);

    RImportVariable v = source("Pressure", "dbar");
    const RVarAssociation withSource(&v, 1, 10.0, -1.0, RDateTime(), QStringLiteral("7"));
    EXPECT_EQ(withSource.value, 7.0);
    // With a source variable, the clone keeps source, factor and offset but drops the constant:
    // "7" and 7.0 become empty and missing. The clone of a pure constant above keeps both.
    std::unique_ptr<RVarAssociation> clone(withSource.clone());
    EXPECT_EQ(clone->source, &v);
    EXPECT_EQ(clone->text, "");
    EXPECT_EQ(clone->value, HUX::MissingValue);
    EXPECT_EQ(clone->factor, 10.0);
    EXPECT_EQ(clone->offset, -1.0);
}

TEST(ImportTexts, JoinNonEmptyPutsSeparatorsBeforeAllButTheFirstEntry)
{
    // "First" refers to the position in the list, not to the first text written. The empty entry
    // at index 0 adds nothing, yet "a" at index 1 still gets its separator, hence the leading " |
    // ".
    EXPECT_EQ(joinNonEmpty({"", "a", "", "b"}), " | a | b");
    EXPECT_EQ(joinNonEmpty({"a", "", "b"}), "a | b");
    EXPECT_EQ(joinNonEmpty({}), "");
    EXPECT_EQ(joinNonEmpty({"", ""}), "");
}

} // namespace

} // namespace rimportvariable_test
