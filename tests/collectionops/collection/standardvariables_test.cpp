// The standard data variables per import type: counts, many entries checked
// field by field, and the invariants that every list keeps.

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "standardmetavariables.h"
#include "standardvariables.h"
#include "typedvalues.h"
#include "variablecompare.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

// Frees the list at the end of a test.
struct Owned
{
    explicit Owned(QList<HUXVariable *> l) : list(std::move(l)) {}
    // Two Owned objects must never hold the same variables, or they would be deleted twice.
    ~Owned() { deleteVariables(list); }
    QList<HUXVariable *> list;
};

// Pins the length of each list. The tests below that use fixed positions depend on these numbers.
TEST(StandardDataVariables, CountPerImportType)
{
    // The longer lists are partly built from shared pieces: type 3 is the 59 entries of type 2
    // plus 46 more, and type 4 is 7 plus the same 59. Type 0 has no variables at all, while
    // numbers outside the range, such as -5 and 1000, give the three-variable list.
    const struct
    {
        int type;
        int count;
    } cases[] = {{0, 0},   {1, 3},   {2, 59},  {3, 105}, {4, 66},  {5, 6},   {6, 6},
                 {7, 7},   {8, 7},   {9, 3},   {10, 3},  {11, 3},  {12, 8},  {13, 3},
                 {14, 8},  {15, 2},  {16, 7},  {17, 9},  {18, 107}, {19, 4}, {20, 27},
                 {21, 3},  {-1, 3},  {-5, 3},  {1000, 3}};
    for (const auto &c : cases) {
        Owned v(standardDataVariables(c.type));
        EXPECT_EQ(v.list.size(), c.count) << "type " << c.type;
    }
}

// One expected data variable. Variable type, id and byte length are missing here because the
// invariants test checks them for whole lists.
struct Entry
{
    int type;
    // Zero-based position in the complete list. Data variable lists have no leading defaults to
    // skip, unlike the meta variable lists.
    int index;
    const char *label;
    const char *units;
    // Holds the source name first, then optional further parts behind bars. A leading bar means
    // that there is no source name, as for Nitrite of type 20.
    const char *comment;
    int digits;
    int valueType;
    // Id of the expected quality flag set. It can differ within one list: type 18 mixes Q::WOCECTD
    // and Q::WOCEBOTTLE.
    int qf;
};

// Entries picked across every list: the first and last of each, the
// exceptions and the entries that carry text codes.
const Entry entries[] = {
    {1, 0, "DEPTH", "M", "", 0, V::FLOAT, Q::HUX},
    {1, 2, "SALNTY", "PSS-78", "", 3, V::FLOAT, Q::HUX},
    {2, 0, "Pressure (original)", "decibar", "PRES | Sea water pressure, equals 0 at sea-level", 1, V::FLOAT, Q::ARGO},
    {2, 1, "Pressure (adjusted)", "decibar", "PRES_ADJUSTED | Sea water pressure, equals 0 at sea-level", 1, V::FLOAT, Q::ARGO},
    {2, 6, "Dissolved Oxygen (original)", "~$m~#mol kg~^-~^1", "DOXY", 0, V::FLOAT, Q::ARGO},
    {2, 15, "Turbidity (adjusted)", "ntu", "TURBIDITY_ADJUSTED | sea_water_turbidity", 2, V::FLOAT, Q::ARGO},
    {2, 16, "Beam Attenuation Coefficient", "m~^-~^1", "CP", 2, V::FLOAT, Q::ARGO},
    {2, 17, "Beam Attenuation Coefficient (adjusted)", "m~^-~^1", "CP_ADJUSTED", 2, V::FLOAT, Q::ARGO},
    {2, 26, "in-situ pH on total scale (original)", "", "PH_IN_SITU_TOTAL", 3, V::FLOAT, Q::ARGO},
    {2, 36, "Upwelling radiance (original)", "?", "UP_RADIANCE", 2, V::FLOAT, Q::ARGO},
    {2, 39, "Downwelling PAR (adjusted)", "~$m~#mol Quanta m~^-~^2 s~^-~^1", "DOWNWELLING_PAR_ADJUSTED", 2, V::FLOAT, Q::ARGO},
    {2, 40, "Pressure displacement Temperature", "decibar", "TEMP_dPRES | TEMP pressure displacement from original sampled value", 2, V::FLOAT, Q::ARGO},
    {2, 58, "Pressure displacement Downwelling PAR", "decibar", "DOWNWELLING_PAR_dPRES | DOWNWELLING_PAR pressure displacement from original sampled value", 2, V::FLOAT, Q::ARGO},
    {3, 59, "Sea temperature from oxygen sensor ITS-90 scale", "degree_Celsius", "TEMP_DOXY", 3, V::FLOAT, Q::ARGO},
    {3, 68, "Uncompensated (pressure and salinity) oxygen concentration reported by the oxygen sensor", "micromole/l", "MOLAR_DOXY | mole_concentration_of_dissolved_molecular_oxygen_in_sea_water", 3, V::FLOAT, Q::ARGO},
    {3, 86, "E nitrate", "liter/micromol cm", "E_NITRATE", 3, V::FLOAT, Q::ARGO},
    {3, 95, "Relative humidity inside the SUNA sensor (If > 50% There is a leak)", "percent", "HUMIDITY_NITRATE", 3, V::FLOAT, Q::ARGO},
    {3, 104, "Raw downwelling photosynthetic available radiation", "count", "RAW_DOWNWELLING_PAR", 3, V::FLOAT, Q::ARGO},
    {4, 0, "Time UTC (original)", "years since 0000-01-01", "JULD", 6, V::DOUBLE, Q::ARGO},
    {4, 3, "Latitude", "degrees_north", "LATITUDE | Latitude of the station, best estimate", 3, V::DOUBLE, Q::ARGO},
    {4, 4, "Measurement Code", "", "MEASUREMENT_CODE | Flag referring to a measurement event in the cycle | Argo reference table 15", 0, V::UNSIGNED_SHORT, Q::ARGO},
    {4, 6, "Cycle Number (adjusted)", "", "CYCLE_NUMBER_ADJUSTED | Adjusted float cycle number of the measurement | 0...N, 0 : launch cycle, 1 : first complete cycle", 0, V::SHORT, Q::ARGO},
    {4, 7, "Pressure (original)", "decibar", "PRES | Sea water pressure, equals 0 at sea-level", 1, V::FLOAT, Q::ARGO},
    {4, 65, "Pressure displacement Downwelling PAR", "decibar", "DOWNWELLING_PAR_dPRES | DOWNWELLING_PAR pressure displacement from original sampled value", 2, V::FLOAT, Q::ARGO},
    {5, 1, "Depth (adjusted)", "m", "DEPH_ADJUSTED | Depth under sea surface adjusted", 1, V::FLOAT, Q::ARGO},
    {5, 5, "Practical Salinity (adjusted)", "psu", "PSAL_ADJUSTED | Practical salinity", 3, V::FLOAT, Q::ARGO},
    {6, 0, "Time", "days since 1900-01-01 00:00:00Z", "", 2, V::DOUBLE, Q::GTSPP},
    {6, 5, "Current Direction", "degrees", "", 2, V::FLOAT, Q::GTSPP},
    {7, 0, "Dummy Depth", "m", "", 0, V::BYTE, Q::ARGO},
    {7, 2, "Sea surface temperature", "degree_Celsius", "SSTP | Sea Surface Temperature (SST) measured at intake with external instrument (TINT_TYPE, TINT_NUMBER)", 2, V::FLOAT, Q::ARGO},
    {8, 6, "Sea surface salinity (adjusted)", "PSS.78", "SSPS_ADJUSTED | Sea surface salinity adjusted with external data (Argo, CTD, XBT,...)", 3, V::FLOAT, Q::ARGO},
    {9, 1, "Temperature", "degrees Celsius", "temperature | sea water temperature", 2, V::FLOAT, Q::GTSPP},
    {10, 1, "TEMPERATURE", "degrees_C", "", 2, V::FLOAT, Q::HUX},
    {12, 4, "Phosphate", "~$m~#mol/l", "", 2, V::FLOAT, Q::HUX},
    {12, 7, "Nitrite", "~$m~#mol/l", "", 1, V::FLOAT, Q::HUX},
    {13, 2, "Northward Abs. Current Velocity (hourly mean)", "m/s", "", 2, V::FLOAT, Q::HUX},
    {14, 2, "Direction (toward)", "degrees,clockwise from N", "", 1, V::FLOAT, Q::HUX},
    {14, 5, "Pressure", "db", "", 0, V::FLOAT, Q::HUX},
    {15, 1, "Sea Level", "m", "", 2, V::FLOAT, Q::HUX},
    {16, 6, "Pressure", "dbar", "", 0, V::FLOAT, Q::HUX},
    {17, 8, "Drogue Indicator", "", "", 0, V::FLOAT, Q::HUX},
    {18, 0, "CTDPRS", "DBAR", "", 0, V::FLOAT, Q::WOCECTD},
    {18, 6, "OXYGEN", "ML/L", "", 2, V::FLOAT, Q::WOCEBOTTLE},
    {18, 26, "DELHE3", "/MILLE", "", 2, V::FLOAT, Q::WOCEBOTTLE},
    {18, 42, "PH", "", "", 4, V::FLOAT, Q::WOCEBOTTLE},
    {18, 55, "FLUOR", "MG/M^3", "", 2, V::FLOAT, Q::WOCEBOTTLE},
    {18, 56, "XMISS", "%TRANS", "", 2, V::FLOAT, Q::WOCECTD},
    {18, 71, "RA-226", "DM/.1MG", "", 2, V::FLOAT, Q::WOCEBOTTLE},
    {18, 86, "PAR", "", "", 2, V::FLOAT, Q::WOCECTD},
    {18, 87, "SALTREF", "G/KG", "", 3, V::FLOAT, Q::WOCEBOTTLE},
    {18, 98, "C13ERR", "PERCNT", "", 2, V::FLOAT, Q::WOCEBOTTLE},
    {18, 99, "CASTNO", "", "", 0, V::BYTE, Q::WOCEBOTTLE},
    {18, 100, "SAMPNO", "", "", 0, V::INDEXED_TEXT, Q::WOCEBOTTLE},
    {18, 103, "GEOTR_EVENT", "", "", 0, V::INTEGER, Q::WOCEBOTTLE},
    {18, 106, "BTL_TIME", "", "", 0, V::SHORT, Q::WOCEBOTTLE},
    {19, 3, "CTDOXY", "UMOL/KG", "", 0, V::FLOAT, Q::WOCECTD},
    {20, 0, "Depth", "m", "z | Depth below sea surface", 0, V::FLOAT, Q::WOD},
    {20, 7, "Nitrite", "~$m~#mol/kg", " | Mole concentration of nitrite in sea water", 1, V::FLOAT, Q::WOD},
    {20, 10, "Plankton/Biomass", "", "", 2, V::FLOAT, Q::WOD},
    {20, 13, "pCO~_2", "~$m~#atm", "pCO2 | Sea water carbon dioxide partial pressure", 1, V::FLOAT, Q::WOD},
    {20, 17, "~$d~#~^3He", "%", "DeltaHe3 | DeltaHe3", 2, V::FLOAT, Q::WOD},
    {20, 18, "~$D~#~^1~^4C", "~%", "DeltaC14 | DeltaC14", 0, V::FLOAT, Q::WOD},
    {20, 25, "~$d~#~^1~^8O", "~%", "Oxy18 | Oxy18", 2, V::FLOAT, Q::WOD},
    {20, 26, "Transmissivity", "m~^-~^1", "", 3, V::FLOAT, Q::WOD},
};

// Looks up each table entry in a newly built list and compares it field by field. Every message
// carries the type and the position, so a failure can be traced to its row.
TEST(StandardDataVariables, EntriesFieldByField)
{
    for (const Entry &e : entries) {
        Owned v(standardDataVariables(e.type));
        // Stops the test before an index outside the list is used. An inserted or removed variable
        // usually shows up as label mismatches instead.
        ASSERT_LT(e.index, v.list.size()) << "type " << e.type;
        const HUXVariable *var = v.list.at(e.index);
        const std::string where = "type " + std::to_string(e.type) + " #" + std::to_string(e.index);
        EXPECT_EQ(var->label(), QString::fromLatin1(e.label)) << where;
        EXPECT_EQ(var->units(), QString::fromLatin1(e.units)) << where;
        EXPECT_EQ(var->comment(), QString::fromLatin1(e.comment)) << where;
        EXPECT_EQ(var->significantDigits(), e.digits) << where;
        EXPECT_EQ(var->valueType(), e.valueType) << where;
        EXPECT_EQ(var->qualityFlagSet()->id(), e.qf) << where;
    }
}

// A text code is "~" followed by one of the code characters; a switch to
// the symbol font is switched back in the same text.
bool textCodesIntact(const QString &text)
{
    // Counts open switches to the symbol font. Only 0 and 1 are valid, because the switch does not
    // nest.
    int symbolOpen = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('~'))
            continue;
        // The length is tested first, so a tilde at the very end is rejected without reading past
        // the text. A tilde before any character outside the five codes is rejected too.
        if (i + 1 >= text.size() || !QStringLiteral("$#^_%").contains(text.at(i + 1)))
            return false;
        if (text.at(i + 1) == QLatin1Char('$'))
            ++symbolOpen;
        else if (text.at(i + 1) == QLatin1Char('#'))
            --symbolOpen;
        // In "~$m~#mol/l" the counter goes to 1 and back to 0. A "~#" without an opening code
        // would give -1, and two "~$" in a row would give 2.
        if (symbolOpen < 0 || symbolOpen > 1)
            return false;
        // Steps over the code character, which belongs to the tilde just handled.
        ++i;
    }
    // Rejects a text that ends while the symbol font is still on. An empty text passes, which
    // variables without a unit rely on.
    return symbolOpen == 0;
}

// Applies the same rules to complete lists, so it also covers variables that are not in the entry
// table.
TEST(StandardDataVariables, EveryListKeepsTheInvariants)
{
    // Runs past both ends of the range 0 to 21, so the fallback list is checked as well.
    for (int type = -2; type <= 22; ++type) {
        Owned v(standardDataVariables(type));
        QSet<QString> labelsAndUnits;
        for (int i = 0; i < v.list.size(); ++i) {
            const HUXVariable *var = v.list.at(i);
            const std::string where = "type " + std::to_string(type) + " #" + std::to_string(i);
            EXPECT_EQ(var->varType(), int(V::BASIC)) << where;
            // A new variable has no number yet. Whoever puts the list into use assigns the ids.
            EXPECT_EQ(var->id(), -1) << where;
            // TEXT would need a length of its own. Without it the byte length follows from the
            // value type alone, which is what the next check compares.
            EXPECT_NE(var->valueType(), int(V::TEXT)) << where;
            EXPECT_EQ(var->byteLength(), valueTypeSize(var->valueType(), -1)) << where;
            EXPECT_GE(var->significantDigits(), 0) << where;
            // The upper end is in use: the JULD time of type 4 has 6 digits.
            EXPECT_LE(var->significantDigits(), 6) << where;
            EXPECT_FALSE(var->label().isEmpty()) << where;
            // Blanks at either end would make two labels that look the same compare as different,
            // here and in lookups by label.
            EXPECT_EQ(var->label(), var->label().trimmed()) << where;
            EXPECT_EQ(var->units(), var->units().trimmed()) << where;
            EXPECT_TRUE(textCodesIntact(var->label())) << where << ": " << qPrintable(var->label());
            EXPECT_TRUE(textCodesIntact(var->units())) << where << ": " << qPrintable(var->units());
            // Parts are separated by a bar with blanks around it, so two adjoining bars mean that
            // a part was joined wrongly.
            EXPECT_FALSE(var->comment().contains(QLatin1String("||"))) << where;
            // A label may occur again with another unit, but not with the same one. The tab keeps
            // the two texts apart, so that "ab" with "c" and "a" with "bc" give different keys.
            const QString key = var->label() + QLatin1Char('\t') + var->units();
            EXPECT_FALSE(labelsAndUnits.contains(key)) << where << " repeats " << qPrintable(key);
            labelsAndUnits.insert(key);
        }
        // Key-variable roles point into the list.
        const QMap<int, int> keys = standardKeyVariables(type);
        // For an empty list no position is valid, so a type without data variables must not have
        // key roles either.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            EXPECT_GE(it.value(), 0) << "type " << type;
            EXPECT_LT(it.value(), v.list.size()) << "type " << type << " role " << it.key();
        }
    }
}

// Checks the layout of the list by rule: 20 pairs at positions 0 to 39, then 19 pressure
// displacements at 40 to 58. It then compares the same block inside the lists of types 3 and 4.
TEST(StandardDataVariables, ArgoCoreListPairsOriginalAndAdjusted)
{
    Owned v(standardDataVariables(2));
    // The positions computed below reach 58, so a shorter list must end the test here.
    ASSERT_EQ(v.list.size(), 59);
    for (int p = 0; p < 20; ++p) {
        // Pair p stands at 2p and 2p + 1. Pair 8, for example, is the beam attenuation coefficient
        // at 16 and 17.
        const HUXVariable *original = v.list.at(2 * p);
        const HUXVariable *adjusted = v.list.at(2 * p + 1);
        ASSERT_TRUE(adjusted->label().endsWith(QLatin1String(" (adjusted)"))) << p;
        // The suffix has 11 characters with its leading blank. The assertion above makes sure that
        // it is there before it is cut off.
        const QString base = adjusted->label().chopped(11);
        // Pair 8 is the one exception: its first label carries no "(original)" suffix.
        EXPECT_EQ(original->label(), p == 8 ? base : base + QLatin1String(" (original)")) << p;
        EXPECT_EQ(original->units(), adjusted->units()) << p;
        EXPECT_EQ(original->significantDigits(), adjusted->significantDigits()) << p;
        // Takes the text before the first separator, "PRES" for pressure. A comment without a
        // separator, such as "DOXY", is taken whole.
        const QString source = original->comment().section(QLatin1String(" | "), 0, 0);
        // Only the source name changes and the rest must match: "PRES | Sea water pressure, ..."
        // becomes "PRES_ADJUSTED | Sea water pressure, ...". The replacement works on a copy, as
        // it changes the string in place.
        EXPECT_EQ(adjusted->comment(),
                  QString(original->comment()).replace(0, source.size(), source + QLatin1String("_ADJUSTED")))
            << p;
        // Pair 0 is pressure itself and has no displacement. Pair 1 therefore maps to position 40
        // and pair 19 to 58.
        if (p > 0) {
            const HUXVariable *shift = v.list.at(39 + p);
            EXPECT_EQ(shift->label(), QLatin1String("Pressure displacement ") + base) << p;
            EXPECT_EQ(shift->comment(), source + QLatin1String("_dPRES | ") + source
                                            + QLatin1String(" pressure displacement from original sampled value"))
                << p;
            // The unit and the digits are those of a pressure and do not follow the variable that
            // is displaced.
            EXPECT_EQ(shift->units(), QLatin1String("decibar"));
            EXPECT_EQ(shift->significantDigits(), 2);
        }
    }
    // The core list is the same behind the intermediate and trajectory parts.
    Owned withIntermediate(standardDataVariables(3));
    Owned trajectory(standardDataVariables(4));
    // In the type 3 list the shared block comes first, with the added variables from position 59
    // on. In the type 4 list seven variables precede it, so its last entry is at 65.
    for (int i = 0; i < 59; ++i) {
        EXPECT_TRUE(opstest::sameVariable(*withIntermediate.list.at(i), *v.list.at(i))) << i;
        EXPECT_TRUE(opstest::sameVariable(*trajectory.list.at(7 + i), *v.list.at(i))) << i;
    }
}

// Checks which scheme each of the 107 variables uses, where value types other than FLOAT may
// begin, and how the type 19 list is taken from this one.
TEST(StandardDataVariables, WhpBottleSchemesAndTypes)
{
    Owned v(standardDataVariables(18));
    ASSERT_EQ(v.list.size(), 107);
    // Positions, not labels, select the CTD scheme. Inserting a variable into the list shifts
    // them, and this set must then be adapted.
    const QSet<int> ctd = {0, 1, 2, 56, 81, 82, 83, 84, 85, 86};
    for (int i = 0; i < v.list.size(); ++i)
        EXPECT_EQ(v.list.at(i)->qualityFlagSet()->id(), ctd.contains(i) ? Q::WOCECTD : Q::WOCEBOTTLE)
            << i << " " << qPrintable(v.list.at(i)->label());
    // Pins both ends of the block 81 to 86, so that the positions in the set are known to mean the
    // intended variables.
    EXPECT_EQ(v.list.at(81)->label(), QLatin1String("CTDRAW"));
    EXPECT_EQ(v.list.at(86)->label(), QLatin1String("PAR"));
    // From position 99 on other types occur, such as BYTE for CASTNO and INDEXED_TEXT for SAMPNO.
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(v.list.at(i)->valueType(), int(V::FLOAT)) << i;
    // The CTD list is the head of the bottle list plus the CTD oxygen.
    Owned ctdList(standardDataVariables(19));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(opstest::sameVariable(*ctdList.list.at(i), *v.list.at(i))) << i;
    // The fourth variable is not the next one of the long list but the CTDOXY entry at position
    // 83.
    EXPECT_TRUE(opstest::sameVariable(*ctdList.list.at(3), *v.list.at(83)));
}

// Each call must build its own objects, because the caller deletes them. Their contents must still
// agree from call to call, and some types must share the same definitions.
TEST(StandardDataVariables, RepeatedCallsGiveEqualNewObjects)
{
    for (int type = 0; type <= 20; ++type) {
        Owned a(standardDataVariables(type));
        Owned b(standardDataVariables(type));
        ASSERT_EQ(a.list.size(), b.list.size());
        for (int i = 0; i < a.list.size(); ++i) {
            // Compares addresses. A shared object would be deleted by both a and b at the end of
            // the round.
            EXPECT_NE(a.list.at(i), b.list.at(i));
            // Compares the contents of the two objects, in contrast to the address check above.
            EXPECT_TRUE(opstest::sameVariable(*a.list.at(i), *b.list.at(i)));
        }
    }
    Owned seven(standardDataVariables(7));
    Owned eight(standardDataVariables(8));
    // Types 7 and 8 both have seven variables, as the count test requires, so one bound serves
    // both lists.
    for (int i = 0; i < seven.list.size(); ++i)
        EXPECT_TRUE(opstest::sameVariable(*seven.list.at(i), *eight.list.at(i)));
    Owned one(standardDataVariables(1));
    // Types 10 and 11 use the same three data variables as type 1, although their meta variables
    // differ. The values 21 and -5 stand for types without a list of their own.
    for (int type : {10, 11, 21, -5}) {
        Owned other(standardDataVariables(type));
        // Makes positions 0 to 2 valid before the comparison reads them.
        ASSERT_EQ(other.list.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(opstest::sameVariable(*other.list.at(i), *one.list.at(i))) << type;
    }
}

} // namespace
