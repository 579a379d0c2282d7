/*
 * Tests the column label helpers, the HUXVariable class and the functions that search lists of
 * variables. A column header carries label, units and optional suffixes for kind, value type and
 * primary mark; columnLabel writes it, while labelPart, unitsPart and parseColumnType take it
 * apart, and one test sends a label through both directions. The HUXVariable tests cover byte
 * lengths, ranges, codes kept inside the comment, and copying. Lists hold raw pointers, so whoever
 * builds or clones one must release it with deleteVariables.
 */
#include "huxqualityflagset.h"
#include "huxvariable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

typedef HUXVariable V;

// One header text with the label and the units that must be split from it.
struct LabelCase
{
    const char *text;
    const char *label;
    const char *units;
};

// The units may stand in the middle, and the label closes up around them. Square brackets win over
// round ones, so "CO2(aq) [umol/kg]" keeps (aq) in its label. Semicolons become commas, type
// suffixes are dropped, and the ISO time name yields a fixed label and fixed units whatever its
// own brackets say.
TEST(HUXVariableLabels, LabelAndUnitsOfTexts)
{
    const LabelCase cases[] = {
        {"Temperature [degC]", "Temperature", "degC"},
        {"Oxygen [ml/l] corrected", "Oxygen corrected", "ml/l"},
        {"Depth (m)", "Depth", "m"},
        {"Name", "Name", ""},
        {"a;b [c;d]", "a,b", "c,d"},
        {"  Salinity  [ psu ] ", "Salinity", "psu"},
        {"Depth [m]:PRIMARYVAR", "Depth", "m"},
        {"Station_ID:METAVAR:INTEGER", "Station_ID", ""},
        {"Comment [none]:METAVAR:TEXT:81", "Comment", "none"},
        {"[m]", "", "m"},
        {"Pressure []", "Pressure", ""},
        {"CO2(aq) [umol/kg]", "CO2(aq)", "umol/kg"},
        {"time_ISO8601", "Time (time_ISO8601)", "years since 0000-01-01"},
        {"TIME_iso8601 [x]", "Time (time_ISO8601)", "years since 0000-01-01"},
    };
    for (const LabelCase &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(labelPart(text, true), QString::fromLatin1(c.label)) << c.text;
        EXPECT_EQ(unitsPart(text), QString::fromLatin1(c.units)) << c.text;
    }
    // Without the ISO-time rule the label is taken as written.
    EXPECT_EQ(labelPart(QStringLiteral("time_ISO8601"), false), QStringLiteral("time_ISO8601"));
}

// Returns the position of the opening bracket and hands back that of the closing one. In "Temp
// [degC]" these are 5 and 10.
TEST(HUXVariableLabels, UnitsBracketPosition)
{
    int close = 0;
    EXPECT_EQ(unitsBracketPosition(QStringLiteral("Temp [degC]"), &close), 5);
    EXPECT_EQ(close, 10);
    EXPECT_EQ(unitsBracketPosition(QStringLiteral("Depth (m)"), &close), 6);
    EXPECT_EQ(close, 8);
    EXPECT_EQ(unitsBracketPosition(QStringLiteral("x[m]"), &close), 1);
    EXPECT_EQ(close, 3);
    // Without brackets both positions are -1; the 3 left over from the previous call must be
    // overwritten.
    EXPECT_EQ(unitsBracketPosition(QStringLiteral("Name"), &close), -1);
    EXPECT_EQ(close, -1);
}

TEST(HUXVariableLabels, TypeSuffixesAreFoundInListOrderNotByPosition)
{
    // ":metavar" is searched before ":integer", so it wins although it comes
    // later in the text.
    EXPECT_EQ(typeSuffixPosition(QStringLiteral("x:INTEGER:METAVAR")), 9);
    // The suffix runs from the first keyword found to the end of the text, so several keywords
    // stay together.
    EXPECT_EQ(typeSuffix(QStringLiteral("Depth [m]:PRIMARYVAR:DOUBLE")),
              QStringLiteral(":PRIMARYVAR:DOUBLE"));
    // Here upper and lower case do not matter, unlike in parseColumnType, which ignores
    // "x:double".
    EXPECT_EQ(labelWithoutTypeSuffix(QStringLiteral("Flag:Byte")), QStringLiteral("Flag"));
    // A flag scheme name is not a type suffix.
    EXPECT_EQ(typeSuffixPosition(QStringLiteral("QV:SEADATANET")), -1);
    EXPECT_EQ(labelWithoutTypeSuffix(QStringLiteral("Name")), QStringLiteral("Name"));
}

// Expected outputs of parseColumnType for one header. The last field is its return value, which is
// true when the text determines the type; a primary mark or a flag scheme alone leaves it false.
struct ColumnTypeCase
{
    const char *text;
    int varType;
    int valueType;
    int byteLength;
    int digits;
    int qfSetId;
    bool primary;
    bool result;
};

// Unrecognised texts fall back to a BASIC FLOAT of 4 bytes with 2 digits. TEXT without a usable
// length, such as "abc" or "-5", gets 21 bytes. If two types are named, as in "x:DOUBLE:INTEGER",
// DOUBLE is taken, and if two schemes are named, ARGO before SEADATANET. Time columns become
// DOUBLE with 4 digits unless the header names a type itself.
TEST(HUXVariableLabels, ParseColumnType)
{
    const int sdn = HUXQualityFlagSet::SEADATANET;
    const int argo = HUXQualityFlagSet::ARGO;
    const ColumnTypeCase cases[] = {
        {"Station_ID:METAVAR:INTEGER", V::METABASIC, V::INTEGER, 4, 0, 0, false, true},
        {"Comment:METAVAR:TEXT:81", V::METABASIC, V::TEXT, 81, 0, 0, false, true},
        {":METAVAR:INTEGER", V::METABASIC, V::INTEGER, 4, 0, 0, false, true},
        {"Temperature [degC]", V::BASIC, V::FLOAT, 4, 2, 0, false, false},
        {"label [units]:PRIMARYVAR", V::BASIC, V::FLOAT, 4, 2, 0, true, false},
        {"Depth [m]:PRIMARYVAR:DOUBLE", V::BASIC, V::DOUBLE, 8, 2, 0, true, true},
        {"TEXT:21", V::BASIC, V::TEXT, 21, 0, 0, false, true},
        {"Name:TEXT", V::BASIC, V::TEXT, 21, 0, 0, false, true},
        {"Name:TEXT:abc", V::BASIC, V::TEXT, 21, 0, 0, false, true},
        {"Name:TEXT:-5", V::BASIC, V::TEXT, 21, 0, 0, false, true},
        {"Flag:BYTE", V::BASIC, V::BYTE, 1, 0, 0, false, true},
        {"Id:INDEXED_TEXT", V::BASIC, V::INDEXED_TEXT, 4, 0, 0, false, true},
        {"x:DOUBLE:INTEGER", V::BASIC, V::DOUBLE, 8, 2, 0, false, true},
        {"x:double", V::BASIC, V::FLOAT, 4, 2, 0, false, false},
        {"QF", V::BASIC, V::FLOAT, 4, 2, 0, false, false},
        {"QV:SEADATANET", V::BASIC, V::FLOAT, 4, 2, sdn, false, false},
        {"Salinity [psu]:QV:ARGO:SEADATANET", V::BASIC, V::FLOAT, 4, 2, argo, false, false},
        {"time_ISO8601", V::BASIC, V::DOUBLE, 8, 4, 0, false, true},
        {"Chronological Julian Date [days]", V::BASIC, V::DOUBLE, 8, 4, 0, false, true},
        {"Chronological Julian Date:INTEGER", V::BASIC, V::INTEGER, 4, 0, 0, false, true},
    };
    for (const ColumnTypeCase &c : cases) {
        // The scheme starts at -1 and primary at the opposite of the expected value, so an output
        // that is never written makes the check fail.
        int varType = 0, valueType = 0, byteLength = 0, digits = 0, qfSetId = -1;
        bool primary = !c.primary;
        const bool result = parseColumnType(QString::fromLatin1(c.text), &varType, &valueType,
                                            &byteLength, &digits, &qfSetId, &primary);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(varType, c.varType) << c.text;
        EXPECT_EQ(valueType, c.valueType) << c.text;
        EXPECT_EQ(byteLength, c.byteLength) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
        EXPECT_EQ(qfSetId, c.qfSetId) << c.text;
        EXPECT_EQ(primary, c.primary) << c.text;
    }
    // Outputs may be left out.
    EXPECT_TRUE(parseColumnType(QStringLiteral("a:SHORT"), nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr));
}

// The second argument is the index of the primary variable, compared with the variable's id; the
// third says whether to mark it at all.
TEST(HUXVariableLabels, ColumnLabelsOfDataVariables)
{
    V temp(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, 0, V::BASIC, V::FLOAT, 4);
    temp.setId(2);
    // FLOAT is what the parser assumes without a suffix, so it is not written out. DOUBLE and TEXT
    // are.
    EXPECT_EQ(columnLabel(&temp, 0, true), QStringLiteral("Temperature [degC]"));
    EXPECT_EQ(columnLabel(&temp, 2, true), QStringLiteral("Temperature [degC]:PRIMARYVAR"));
    EXPECT_EQ(columnLabel(&temp, 2, false), QStringLiteral("Temperature [degC]"));

    V depth(QStringLiteral("Depth"), QStringLiteral("m"), 1, 0, V::BASIC, V::DOUBLE, 8);
    depth.setId(0);
    // Index 0 is never marked: a missing mark means the first variable.
    EXPECT_EQ(columnLabel(&depth, 0, true), QStringLiteral("Depth [m]:DOUBLE"));

    V name(QStringLiteral("Name"), QString(), 0, 0, V::BASIC, V::TEXT, 21);
    name.setId(3);
    // The primary mark comes before the type, and a text type ends with its length.
    const QString label = columnLabel(&name, 3, true);
    EXPECT_EQ(label, QStringLiteral("Name:PRIMARYVAR:TEXT:21"));

    // What the writer produces, the reader understands.
    int varType, valueType, byteLength, digits, qfSetId;
    bool primary;
    ASSERT_TRUE(parseColumnType(label, &varType, &valueType, &byteLength, &digits, &qfSetId,
                                &primary));
    EXPECT_EQ(valueType, V::TEXT);
    EXPECT_EQ(byteLength, 21);
    EXPECT_TRUE(primary);
    EXPECT_EQ(labelPart(label, true), QStringLiteral("Name"));
}

TEST(HUXVariableLabels, ColumnLabelsOfMetaVariables)
{
    // A 21 byte text is the usual form of the station variable and needs no suffix. With 30 bytes
    // the header must spell out kind, type and length, or a reader would assume the usual form.
    V station(QStringLiteral("Station"), QString(), 0, 0, V::METASTATION, V::TEXT, 21);
    EXPECT_EQ(columnLabel(&station, 0, true), QStringLiteral("Station"));
    station.setValueType(V::TEXT, 30);
    EXPECT_EQ(columnLabel(&station, 0, true), QStringLiteral("Station:METAVAR:TEXT:30"));

    V depth(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 0, 0, V::METABOTDEPTH, V::FLOAT, 4);
    EXPECT_EQ(columnLabel(&depth, 0, true), QStringLiteral("Bot. Depth [m]"));

    // A kind without template always carries its type.
    V source(QStringLiteral("Source"), QString(), 0, 0, V::METASOURCEINFO, V::INDEXED_TEXT, 4);
    EXPECT_EQ(columnLabel(&source, 0, true), QStringLiteral("Source:METAVAR:INDEXED_TEXT"));
    V id(QStringLiteral("Station_ID"), QString(), 0, 0, V::METABASIC, V::INTEGER, 4);
    EXPECT_EQ(columnLabel(&id, 0, true), QStringLiteral("Station_ID:METAVAR:INTEGER"));
}

TEST(HUXVariableLabels, QualityFlagColumnLabels)
{
    // The HUX scheme has the short header QF, while the other schemes tested are named after
    // "QV:".
    EXPECT_EQ(qualityFlagColumnLabel(HUXQualityFlagSet(HUXQualityFlagSet::HUX)), QStringLiteral("QF"));
    EXPECT_EQ(qualityFlagColumnLabel(HUXQualityFlagSet(HUXQualityFlagSet::SEADATANET)),
              QStringLiteral("QV:SEADATANET"));
    EXPECT_EQ(qualityFlagColumnLabel(HUXQualityFlagSet(HUXQualityFlagSet::IODE)),
              QStringLiteral("QV:IODE"));
}

TEST(HUXVariable, ConstructorsNormaliseTheByteLength)
{
    // The requested 21 bytes are ignored because a DOUBLE takes 8. Only texts keep the length they
    // are given.
    V a(QStringLiteral("A"), QStringLiteral("u"), QStringLiteral("note"), 3, 2, V::BASIC, V::DOUBLE, 21);
    EXPECT_EQ(a.byteLength(), 8);
    EXPECT_EQ(a.comment(), QStringLiteral("note"));
    EXPECT_EQ(a.qualityFlagSet()->id(), 2);
    // Until they are set, id and error variable are -1 and the range is the widest one, from -1e10
    // to 1e10.
    EXPECT_EQ(a.id(), -1);
    EXPECT_EQ(a.errorVariableIndex(), -1);
    EXPECT_EQ(a.rangeMinimum(), -1e10);
    EXPECT_EQ(a.rangeMaximum(), 1e10);

    // The kind-first form.
    V b(QStringLiteral("B"), QString(), V::METABASIC, 4, V::TEXT, 30, HUXQualityFlagSet::WOD);
    EXPECT_EQ(b.varType(), V::METABASIC);
    EXPECT_EQ(b.significantDigits(), 4);
    EXPECT_EQ(b.valueType(), V::TEXT);
    EXPECT_EQ(b.byteLength(), 30);
    EXPECT_EQ(b.qualityFlagSet()->id(), HUXQualityFlagSet::WOD);

    // This form takes one header text and splits it into label and units. SHORT turns the length 7
    // into 2.
    V c(QStringLiteral("Oxygen [ml/l] corrected"), 2, V::BASIC, V::SHORT, 7, 0);
    EXPECT_EQ(c.label(), QStringLiteral("Oxygen corrected"));
    EXPECT_EQ(c.units(), QStringLiteral("ml/l"));
    EXPECT_EQ(c.byteLength(), 2);

    // Changing the type adapts the length as well: 21 for TEXT, 8 for DOUBLE and 0 for UNKNOWN.
    V t(QStringLiteral("T"), QString(), 0, 0, V::BASIC, V::TEXT, 21);
    t.setValueType(V::TEXT, 21);
    EXPECT_EQ(t.byteLength(), 21);
    t.setValueType(V::DOUBLE, 21);
    EXPECT_EQ(t.byteLength(), 8);
    t.setValueType(V::UNKNOWN, 21);
    EXPECT_EQ(t.byteLength(), 0);
    EXPECT_EQ(V::byteLengthFor(V::SIGNED_BYTE, 9), 1);
    // A type number outside the enumeration passes the given length through unchanged.
    EXPECT_EQ(V::byteLengthFor(77, 9), 9);
}

TEST(HUXVariable, DisplayLabel)
{
    V s(QStringLiteral("Salinity"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    s.setId(4);
    // The number shown is the id plus one, right-aligned in four places. An id of -1 gives six
    // blanks instead, so labels in a list stay aligned.
    EXPECT_EQ(s.displayLabel(false, true), QStringLiteral("   5: Salinity"));
    s.setId(-1);
    EXPECT_EQ(s.displayLabel(false, true), QStringLiteral("      Salinity"));

    V o(QStringLiteral("O~_2"), QStringLiteral("mol/m~^3"), 2, 0, V::BASIC, V::FLOAT, 4);
    EXPECT_EQ(o.displayLabel(false, false), QStringLiteral("O~_2 [mol/m~^3]"));
    // The first argument asks for plain text, which drops the ~_ and ~^ marks for subscript and
    // superscript: "mol/m~^3" becomes "mol/m3".
    EXPECT_EQ(o.displayLabel(true, false), QStringLiteral("O2 [mol/m3]"));
    EXPECT_EQ(o.label(true), QStringLiteral("O2"));
    EXPECT_EQ(o.units(true), QStringLiteral("mol/m3"));
}

TEST(HUXVariable, Ranges)
{
    V v(QStringLiteral("x"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    // Ends given in the wrong order are swapped.
    v.setRange(5, 2);
    EXPECT_EQ(v.rangeMinimum(), 2);
    EXPECT_EQ(v.rangeMaximum(), 5);

    V w(QStringLiteral("y"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    // The first call on an untouched variable replaces the initial range of -1e10 to 1e10; merely
    // widening that one would leave it as it is. The ends may again come in either order.
    w.extendRange(8, 3, false);
    double lo = 0, hi = 0;
    w.range(&lo, &hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 8);
    // 5 to 6 lies inside 3 to 8 and changes nothing, whereas -1 to 10 below moves both ends.
    w.extendRange(5, 6, false);
    EXPECT_EQ(w.rangeMinimum(), 3);
    EXPECT_EQ(w.rangeMaximum(), 8);
    w.extendRange(-1, 10, false);
    EXPECT_EQ(w.rangeMinimum(), -1);
    EXPECT_EQ(w.rangeMaximum(), 10);

    V n(QStringLiteral("z"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    // With true the ends may be rounded outwards. The checks leave the exact numbers open: the
    // range must enclose 0.13 to 9.7 and still end below 20.
    n.extendRange(0.13, 9.7, true);
    EXPECT_LE(n.rangeMinimum(), 0.13);
    EXPECT_GE(n.rangeMaximum(), 9.7);
    EXPECT_LT(n.rangeMaximum(), 20);
}

// Codes have no field of their own. They are the part of the comment after "Codes:", so setting a
// comment can change them and setting codes rewrites the comment.
TEST(HUXVariable, Codes)
{
    V v(QStringLiteral("Temperature"), QStringLiteral("degC"), 2, 0, V::BASIC, V::FLOAT, 4);
    v.setComment(QStringLiteral("from CTD"));
    // A comment without "Codes:" has no codes. The first addCode replaces this comment, and "from
    // CTD" is lost.
    EXPECT_EQ(v.codes(), QString());
    EXPECT_TRUE(v.codeList().isEmpty());

    v.addCode(QStringLiteral("SDN:P01::TEMPPR01"));
    EXPECT_EQ(v.comment(), QStringLiteral("Codes: SDN:P01::TEMPPR01"));
    v.addCode(QStringLiteral("SDN:P06::UPAA"));
    EXPECT_EQ(v.codes(), QStringLiteral("SDN:P01::TEMPPR01 | SDN:P06::UPAA"));
    // Adding a code that is already there has no effect.
    v.addCode(QStringLiteral("SDN:P06::UPAA"));
    v.addCode(QStringLiteral("P01::TEMP")); // inside a longer code: not added
    EXPECT_EQ(v.codes(), QStringLiteral("SDN:P01::TEMPPR01 | SDN:P06::UPAA"));
    EXPECT_EQ(v.codeList(), (QStringList{QStringLiteral("SDN:P01::TEMPPR01"),
                                         QStringLiteral("SDN:P06::UPAA")}));
    // hasCodes compares the whole list, so a single one of the two codes does not match.
    EXPECT_TRUE(v.hasCodes(QStringLiteral("SDN:P01::TEMPPR01 | SDN:P06::UPAA")));
    EXPECT_FALSE(v.hasCodes(QStringLiteral("SDN:P01::TEMPPR01")));

    // Picks the code that starts with the prefix, and gives an empty string if there is none.
    EXPECT_EQ(V::codeWithPrefix(v.codes(), QStringLiteral("SDN:P06")), QStringLiteral("SDN:P06::UPAA"));
    EXPECT_EQ(V::codeWithPrefix(v.codes(), QStringLiteral("SDN:P01")),
              QStringLiteral("SDN:P01::TEMPPR01"));
    EXPECT_EQ(V::codeWithPrefix(v.codes(), QStringLiteral("SDN:P02")), QString());

    // Text may precede "Codes:", blanks around the list are trimmed, and the separator works
    // without blanks too.
    v.setComment(QStringLiteral("note Codes:  A|B  "));
    EXPECT_EQ(v.codes(), QStringLiteral("A|B"));
    EXPECT_EQ(v.codeList(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    v.setCodes(QStringLiteral("  X  "));
    EXPECT_EQ(v.comment(), QStringLiteral("Codes: X"));
}

TEST(HUXVariable, Classification)
{
    // The label decides, in any letter case and with further words after it. Units are ignored:
    // neither "degrees_east" here nor "longitude" below makes a variable a longitude.
    V lat(QStringLiteral("LATITUDE"), QStringLiteral("degrees_east"), 2, 0, V::BASIC, V::FLOAT, 4);
    EXPECT_TRUE(lat.isLatitude());
    EXPECT_FALSE(lat.isLongitude());
    V origin(QStringLiteral("Latitude of origin"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    EXPECT_TRUE(origin.isLatitude());
    V lonUnits(QStringLiteral("x"), QStringLiteral("longitude"), 2, 0, V::BASIC, V::FLOAT, 4);
    EXPECT_FALSE(lonUnits.isLongitude());

    EXPECT_TRUE(V::isStandardMetaVarType(V::METACRUISE));
    EXPECT_TRUE(V::isStandardMetaVarType(V::METAACCESSIONNUMBER));
    EXPECT_FALSE(V::isStandardMetaVarType(V::METAPRIMVARMIN));
    // METADRVD belongs to the metadata kinds, DERIVED does not.
    EXPECT_TRUE(V::isMetaVarType(V::METADRVD));
    EXPECT_FALSE(V::isMetaVarType(V::DERIVED));

    V acc(QStringLiteral("Accession Number"), QString(), 0, 0, V::METAACCESSIONNUMBER,
          V::UNSIGNED_INTEGER, 4);
    EXPECT_TRUE(acc.isMandatoryMetaVariable());
    EXPECT_FALSE(acc.isExtraMetaVariable());
    V pmin(QStringLiteral("PrimaryVarMin"), QString(), 2, 0, V::METAPRIMVARMIN, V::FLOAT, 4);
    // The primary range limits are neither mandatory nor extra, so one answer cannot be derived by
    // negating the other.
    EXPECT_FALSE(pmin.isMandatoryMetaVariable());
    EXPECT_FALSE(pmin.isExtraMetaVariable());
    V bot(QStringLiteral("Bot. Depth"), QString(), 0, 0, V::METABOTDEPTH, V::FLOAT, 4);
    EXPECT_TRUE(bot.isExtraMetaVariable());
    EXPECT_TRUE(bot.isMetaVariable());
    EXPECT_TRUE(bot.isNumeric());
    V name(QStringLiteral("Name"), QString(), 0, 0, V::BASIC, V::TEXT, 8);
    EXPECT_FALSE(name.isNumeric());
    EXPECT_FALSE(name.isMetaVariable());
    // A data variable also answers true here. Code looking for extra metadata must ask
    // isMetaVariable as well.
    EXPECT_TRUE(name.isExtraMetaVariable());
}

TEST(HUXVariable, ValueTextAndFlags)
{
    V t(QStringLiteral("T"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    EXPECT_EQ(t.valueText(1.23456), QStringLiteral("1.23"));
    // Negative digit counts select special formats: for 1.5, -2 gives seven decimals and -3 gives
    // five. Zero rounds to a whole number, here 2.
    EXPECT_EQ(t.valueText(1.5, -2), QStringLiteral("1.5000000"));
    EXPECT_EQ(t.valueText(1.5, -3), QStringLiteral("1.50000"));
    EXPECT_EQ(t.valueText(1.5, 0), QStringLiteral("2"));
    EXPECT_EQ(t.valueText(-1e10), QString());
    V n(QStringLiteral("N"), QString(), 0, 0, V::BASIC, V::SHORT, 2);
    // Integer types cut off the fraction instead of rounding, so 3.99 shows as 3.
    EXPECT_EQ(n.valueText(3.99), QStringLiteral("3"));

    V s(QStringLiteral("S"), QString(), 2, HUXQualityFlagSet::SEADATANET, V::BASIC, V::FLOAT, 4);
    const HUXQualityFlagSet scheme(HUXQualityFlagSet::SEADATANET);
    // The flag for a value comes from the variable's own scheme: the missing value flag for -1e10,
    // the default flag for anything present.
    EXPECT_EQ(s.qualityFlagForValue(-1e10), scheme.missingValueFlag());
    EXPECT_EQ(s.qualityFlagForValue(3.0), scheme.defaultFlag(false));
    s.setQualityFlagSet(HUXQualityFlagSet::HUX);
    EXPECT_EQ(s.missingValueQualityFlag(), HUXQualityFlagSet().missingValueFlag());
}

TEST(HUXVariable, CopiesAndClonesCarryEveryProperty)
{
    V v(QStringLiteral("Temperature"), QStringLiteral("degC"), QStringLiteral("Codes: A"), 3,
        HUXQualityFlagSet::ARGO, V::BASIC, V::DOUBLE, 8);
    v.setId(7);
    v.setErrorVariableIndex(3);
    v.setRange(-2, 30);

    // clone returns a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<HUXVariable> c(v.clone());
    const V copy(v);
    // Clone and copy constructor go through the same checks. A property added to the class belongs
    // in this list, or its loss in copying goes unnoticed.
    for (const HUXVariable *x : {static_cast<const HUXVariable *>(c.get()), &copy}) {
        EXPECT_EQ(x->id(), 7);
        EXPECT_EQ(x->label(), QStringLiteral("Temperature"));
        EXPECT_EQ(x->units(), QStringLiteral("degC"));
        EXPECT_EQ(x->comment(), QStringLiteral("Codes: A"));
        EXPECT_EQ(x->significantDigits(), 3);
        EXPECT_EQ(x->qualityFlagSet()->id(), HUXQualityFlagSet::ARGO);
        EXPECT_EQ(x->valueType(), V::DOUBLE);
        EXPECT_EQ(x->errorVariableIndex(), 3);
        EXPECT_EQ(x->rangeMinimum(), -2);
        EXPECT_EQ(x->rangeMaximum(), 30);
    }
    // Changing the clone must leave the source as it was.
    c->setLabel(QStringLiteral("Other"));
    EXPECT_EQ(v.label(), QStringLiteral("Temperature"));

    // The target differs in kind, type and length, which shows that assign replaces these too,
    // along with the id.
    V target(QStringLiteral("x"), QString(), 0, 0, V::METABASIC, V::TEXT, 5);
    target.assign(v);
    EXPECT_EQ(target.id(), 7);
    EXPECT_EQ(target.varType(), V::BASIC);
    EXPECT_EQ(target.byteLength(), 8);
    EXPECT_TRUE(target.isSameAs(v));
}

TEST(HUXVariable, EnumeratorNames)
{
    EXPECT_EQ(V::varTypeName(V::METACRUISE), QStringLiteral("METACRUISE"));
    bool ok = false;
    EXPECT_EQ(V::varTypeFromName(QStringLiteral("METABOTDEPTH"), &ok), V::METABOTDEPTH);
    EXPECT_TRUE(ok);
    // ok is true from the call before, so this also shows that a failed lookup resets it.
    V::varTypeFromName(QStringLiteral("NOPE"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(V::valueTypeFromName(QStringLiteral("UNSIGNED_SHORT"), &ok), V::UNSIGNED_SHORT);
    EXPECT_EQ(V::valueTypeFromName(QStringLiteral("TEXT"), &ok), V::TEXT);
    EXPECT_TRUE(ok);
    // A length suffix is not part of the type name and has to be removed before the lookup.
    V::valueTypeFromName(QStringLiteral("TEXT:21"), &ok);
    EXPECT_FALSE(ok);
}

// Two variables share the label Temperature and differ in units and codes, so that a search
// looking at the label alone can be told from a stricter one. The test owns the list and deletes
// its variables in TearDown.
class VariableListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list << new V(QStringLiteral("Depth"), QStringLiteral("m"), 1, 0, V::BASIC, V::FLOAT, 4)
             << new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, 0, V::BASIC,
                      V::FLOAT, 4)
             << new V(QStringLiteral("Temperature"), QStringLiteral("K"), 3, 0, V::BASIC, V::FLOAT, 4)
             << new V(QStringLiteral("Station"), QString(), 0, 0, V::METASTATION, V::TEXT, 21);
        list[2]->setCodes(QStringLiteral("SDN:P01::TEMPKELV"));
    }
    void TearDown() override { deleteVariables(list); }

    QList<HUXVariable *> list;
};

TEST_F(VariableListTest, Searches)
{
    // The text is compared with label and units together, in the form "Temperature [K]".
    EXPECT_EQ(indexOfVariable(list, QStringLiteral("temperature [k]"), Qt::CaseInsensitive), 2);
    EXPECT_EQ(indexOfVariable(list, QStringLiteral("temperature [k]"), Qt::CaseSensitive), -1);
    EXPECT_EQ(indexOfLabelAndUnits(list, QStringLiteral("Temperature"), QStringLiteral("degC")), 1);
    // With a label alone the first match is returned, index 1 and not 2.
    EXPECT_EQ(indexOfLabel(list, QStringLiteral("Temperature")), 1);
    EXPECT_EQ(indexOfVarType(list, V::METASTATION), 3);
    EXPECT_EQ(indexOfVarType(list, V::METACRUISE), -1);
    EXPECT_EQ(findVariable(list, QStringLiteral("Depth"), QStringLiteral("m")), list[0]);
    EXPECT_EQ(findVariableByText(list, QStringLiteral("Station")), list[3]);
    EXPECT_EQ(findVariableByText(list, QStringLiteral("Salinity")), nullptr);
    // Part of a code is enough to find its variable.
    EXPECT_EQ(findVariableWithCode(list, QStringLiteral("TEMPKELV")), list[2]);
    EXPECT_EQ(findVariableWithCode(list, QStringLiteral("PSAL")), nullptr);

    // Label, units and codes make two variables the same here. The value type DOUBLE and the 0
    // digits differ from the list entry and do not prevent the match at index 2.
    V same(QStringLiteral("Temperature"), QStringLiteral("K"), 0, 0, V::BASIC, V::DOUBLE, 8);
    EXPECT_EQ(indexOfSameVariable(list, same), -1); // codes differ
    same.setCodes(QStringLiteral("SDN:P01::TEMPKELV"));
    EXPECT_EQ(indexOfSameVariable(list, same), 2);

    EXPECT_EQ(variableLabels(list).at(1), QStringLiteral("Temperature [degC]"));
    EXPECT_EQ(variableNames(list).at(1), QStringLiteral("Temperature"));
}

TEST_F(VariableListTest, ClonesAreOwnedByTheCaller)
{
    QList<HUXVariable *> clones = cloneVariables(list);
    ASSERT_EQ(clones.size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        // Equal contents at different addresses: the clones are separate objects and need their
        // own deletion.
        EXPECT_NE(clones[i], list[i]);
        EXPECT_TRUE(clones[i]->isSameAs(*list[i]));
    }
    // Deletes the variables and also empties the list, so no dangling pointers stay behind. The
    // originals remain usable, as the last check shows.
    deleteVariables(clones);
    EXPECT_TRUE(clones.isEmpty());
    EXPECT_EQ(list[0]->label(), QStringLiteral("Depth"));
}

} // namespace
