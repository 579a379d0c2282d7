// The standard meta variables and key-variable maps per import type.

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "standardmetavariables.h"
#include "standardvariables.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

struct Owned
{
    explicit Owned(QList<HUXVariable *> l) : list(std::move(l)) {}
    // Deletes the variables themselves, not just the list. An Owned must not be copied, because
    // both copies would delete the same pointers.
    ~Owned() { deleteVariables(list); }
    QList<HUXVariable *> list;
};

// Reduces a list to its variable types in list order, so that a whole sequence can be compared in
// one check.
QList<int> kinds(const QList<HUXVariable *> &list)
{
    QList<int> k;
    for (const HUXVariable *v : list)
        k << v->varType();
    return k;
}

// The defaults: twelve mandatory CF6 meta variables, bottom depth and the
// primary variable's range.
const QList<int> defaultKinds = {V::METACRUISE, V::METASTATION,  V::METATYPE,
                                 V::METALONGITUDE, V::METALATITUDE, V::METAYEAR,
                                 V::METAMONTH,  V::METADAY,      V::METAHOUR,
                                 V::METAMINUTE, V::METASECOND,   V::METAACCESSIONNUMBER,
                                 V::METABOTDEPTH, V::METAPRIMVARMIN, V::METAPRIMVARMAX};

// Checks for each import type how many default variables lead the list, how long the list is,
// which quality flag scheme it uses and that no label occurs twice.
TEST(StandardMetaVariables, CountsSchemesAndDefaultHeads)
{
    // The total includes the defaults: type 4 has 14 defaults and 27 further variables, 41
    // together. The types -3 and 21 expect the same row as type 0, with 15 defaults and nothing
    // behind them.
    const struct
    {
        int type;
        int defaults;
        int total;
        int scheme;
    } cases[] = {{0, 15, 15, Q::HUX},       {1, 15, 15, Q::HUX},       {2, 14, 26, Q::ARGO},
                 {3, 14, 26, Q::ARGO},      {4, 14, 41, Q::ARGO},      {5, 14, 26, Q::ARGO},
                 {6, 15, 19, Q::HUX},       {7, 12, 17, Q::ARGO},      {8, 12, 17, Q::ARGO},
                 {9, 14, 15, Q::GTSPP},     {10, 15, 25, Q::GTSPP},    {11, 15, 27, Q::GTSPP},
                 {12, 15, 15, Q::HUX},      {13, 15, 15, Q::HUX},      {14, 15, 15, Q::HUX},
                 {15, 15, 15, Q::HUX},      {16, 15, 15, Q::HUX},      {17, 15, 15, Q::HUX},
                 {18, 15, 18, Q::WOCESAMPLE}, {19, 15, 18, Q::WOCESAMPLE}, {20, 15, 30, Q::WOD},
                 {21, 15, 15, Q::HUX},      {-3, 15, 15, Q::HUX}};
    for (const auto &c : cases) {
        // Starts at a value that no row expects, so a call that leaves the count unwritten fails.
        int count = -1;
        Owned m(standardMetaVariables(c.type, &count));
        EXPECT_EQ(count, c.defaults) << "type " << c.type;
        EXPECT_EQ(m.list.size(), c.total) << "type " << c.type;
        // The count pointer is optional, and leaving it out must not change the length of the
        // list.
        Owned again(standardMetaVariables(c.type));
        EXPECT_EQ(again.list.size(), c.total) << "type " << c.type;

        QList<int> expected = defaultKinds;
        // Types 2 to 5 and 7 to 9 have no bottom depth among their defaults, which takes the 15
        // kinds down to 14.
        if (c.type >= 2 && c.type <= 9 && c.type != 6)
            expected.removeOne(V::METABOTDEPTH);
        // Types 7 and 8 also lack the two range variables, so 12 kinds remain. Removal is by value
        // and each kind occurs once in the defaults, so the order of the rest is kept.
        if (c.type == 7 || c.type == 8) {
            expected.removeOne(V::METAPRIMVARMIN);
            expected.removeOne(V::METAPRIMVARMAX);
        }
        // Compares the head of the list in order. A wrong count fails here as well, because the
        // two sequences then differ in length.
        EXPECT_EQ(kinds(m.list).mid(0, count), expected) << "type " << c.type;
        QSet<QString> labels;
        for (const HUXVariable *v : m.list) {
            // The scheme applies to the whole list, the defaults included, and not just to the
            // variables added for the import type.
            EXPECT_EQ(v->qualityFlagSet()->id(), c.scheme) << "type " << c.type << " "
                                                           << qPrintable(v->label());
            EXPECT_TRUE(v->isMetaVariable()) << qPrintable(v->label());
            EXPECT_FALSE(labels.contains(v->label())) << "type " << c.type << " "
                                                      << qPrintable(v->label());
            // Inserted only after the lookup above, otherwise each label would count as its own
            // duplicate.
            labels.insert(v->label());
        }
    }
}

// One expected meta variable. The position is relative to the end of the defaults, so an entry
// stays valid if the number of defaults for its type changes.
struct MetaEntry
{
    int type;
    int index; // behind the defaults
    const char *label;
    const char *comment;
    int varType;
    int valueType;
    // Fixed by the value type for the numeric entries, but chosen per variable for TEXT: 20 for
    // the two time entries, 2 for the one-letter codes.
    int byteLength;
    int digits;
};

// Type 4 with index 16 stands at list position 14 + 16 = 30. Comments join their parts with a bar,
// and a part can be empty, as in the Instruments and Methods entries of type 20.
const MetaEntry metaEntries[] = {
    {2, 0, "WMO Instrument Type", "WMO_INST_TYPE | Coded instrument type | Argo reference table 8", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {3, 5, "Vertical Sampling Scheme", "VERTICAL_SAMPLING_SCHEME", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {5, 11, "Data Type", "DATA_TYPE | Data type | Argo reference table 1", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {4, 0, "Descent Start Time", "JULD_DESCENT_START | Descent start date of the cycle", V::METABASIC, V::TEXT, 20, 0},
    {4, 15, "Transmission End Time", "JULD_TRANSMISSION_END | Transmission end date", V::METABASIC, V::TEXT, 20, 0},
    {4, 16, "Grounded", "GROUNDED | Did the profiler touch the ground for that cycle? | Argo reference table 20", V::METABASIC, V::TEXT, 2, 0},
    {4, 17, "Representative Park Pressure", "REPRESENTATIVE_PARK_PRESSURE | Best pressure value during park phase", V::METABASIC, V::FLOAT, 4, 1},
    {4, 26, "Data Centre", "DATA_CENTRE | Data centre in charge of float data processing | Argo reference table 4", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {6, 1, "Principal Invesigator", "principal_invesigator", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {7, 2, "Data Mode", "DATA_MODE | Real-time R or delayed-mode D data", V::METABASIC, V::TEXT, 2, 0},
    {8, 4, "Metadata Link", "METAVAR_LINK | Link to detailed metadata for this cruise", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {9, 0, "Data Type", "data_type | Data Type", V::METABASIC, V::INDEXED_TEXT, 4, 0},
    {18, 2, "CASTNO", "CASTNO | Cast number of the station", V::METACASTINFO, V::INTEGER, 4, 0},
    {19, 2, "CASTNO", "CASTNO | Cast number of the station", V::METACASTINFO, V::INTEGER, 4, 0},
    {20, 0, "NODC Accession Number", "Access_no | NODC_accession_number", V::METABASIC, V::UNSIGNED_INTEGER, 4, 0},
    {20, 1, "WOD Cruise Identifier", "WOD_cruise_identifier", V::METAEXTRACRUISEINFO, V::INDEXED_TEXT, 4, 0},
    {20, 2, "WOD Unique Cast", "wod_unique_cast", V::METACASTINFO, V::UNSIGNED_INTEGER, 4, 0},
    {20, 11, "Instruments", " | Devices used for measurement", V::METAINSTRUMENTS, V::INDEXED_TEXT, 4, 0},
    {20, 12, "Methods", " | ", V::METAMETHODINFO, V::INDEXED_TEXT, 4, 0},
    {20, 14, "Depth Correction Info", "needs_z_fix | Depth correction information", V::METADEPTHCORRECTIONINFO, V::INDEXED_TEXT, 4, 0},
};

// Builds a fresh list for each entry, finds the variable behind the defaults and compares its
// fields one by one.
TEST(StandardMetaVariables, EntriesBehindTheDefaults)
{
    for (const MetaEntry &e : metaEntries) {
        int defaults = 0;
        Owned m(standardMetaVariables(e.type, &defaults));
        // Guards the access below. A list that is too short ends the whole test, not just this
        // entry.
        ASSERT_LT(defaults + e.index, m.list.size()) << "type " << e.type;
        const HUXVariable *v = m.list.at(defaults + e.index);
        const std::string where = "type " + std::to_string(e.type) + " #" + std::to_string(e.index);
        EXPECT_EQ(v->label(), QString::fromLatin1(e.label)) << where;
        // None of the listed variables has a unit. A null QString compares equal to an empty one,
        // so either form passes.
        EXPECT_EQ(v->units(), QString()) << where;
        EXPECT_EQ(v->comment(), QString::fromLatin1(e.comment)) << where;
        EXPECT_EQ(v->varType(), e.varType) << where;
        EXPECT_EQ(v->valueType(), e.valueType) << where;
        EXPECT_EQ(v->byteLength(), e.byteLength) << where;
        EXPECT_EQ(v->significantDigits(), e.digits) << where;
    }
}

// Checks the complete tail behind the defaults for types 10, 11 and 19, so a missing, extra or
// reordered variable fails.
TEST(StandardMetaVariables, TemplateVariablesOfMedatlasAndWhp)
{
    // Types 10 and 11 share these ten. With 15 defaults that makes 25 variables for type 10, and
    // the two that type 11 puts in front make 27.
    const QList<int> common = {V::METALOCALCDIID, V::METAEDMOCODE,     V::METAREFERENCE,
                               V::METAINVESTIGATOR, V::METAINSTITUTION, V::METAORIGCRUISE,
                               V::METAPROJECT,   V::METAPLATFORM,     V::METACOMMENTSLINK,
                               V::METASDNINSTRUMENTINFO};
    int defaults = 0;
    Owned profile(standardMetaVariables(10, &defaults));
    EXPECT_EQ(kinds(profile.list).mid(defaults), common);
    Owned series(standardMetaVariables(11, &defaults));
    EXPECT_EQ(kinds(series.list).mid(defaults),
              QList<int>({V::METASENSORDEPTH, V::METADURATION}) + common);
    Owned whp(standardMetaVariables(19, &defaults));
    EXPECT_EQ(kinds(whp.list).mid(defaults),
              QList<int>({V::METACOMMENTSLINK, V::METACRUISEREPORTLINK, V::METACASTINFO}));
    // Made from the optional templates: the template's label and storage.
    EXPECT_EQ(profile.list.at(defaults)->label(), QLatin1String("LOCAL_CDI_ID"));
    // The count now comes from the type 19 call, but types 10, 11 and 19 all have 15 defaults, so
    // it fits the type 10 list too. The second place behind them is V::METAEDMOCODE.
    EXPECT_EQ(profile.list.at(defaults + 1)->valueType(), int(V::INTEGER));
    EXPECT_EQ(whp.list.at(defaults + 1)->label(), QLatin1String("Cruise Report"));
}

// Checks that each role of the key-variable map leads to the data variable with the expected
// label.
TEST(StandardKeyVariables, RolesNameTheStandardVariables)
{
    // Roles are listed in ascending order because the loop below pairs them with the map by
    // position, and a QMap iterates by ascending key. Types with an empty list must return an
    // empty map.
    const struct
    {
        int type;
        QList<QPair<int, const char *>> roles;
    } cases[] = {
        {2, {{0, "Pressure (original)"}}},
        {3, {{0, "Pressure (original)"}}},
        {4, {{0, "Pressure (original)"}}},
        {6, {{1, "Depth"}}},
        {7, {{0, "Dummy Depth"}, {2, "Sea surface temperature"}, {4, "Sea surface salinity"}}},
        {8, {{0, "Dummy Depth"}, {2, "Sea surface temperature"}, {4, "Sea surface salinity"}}},
        {9, {{1, "Depth"}, {2, "Temperature"}, {4, "Salinity"}}},
        {12, {{1, "Depth"}, {2, "Temperature"}, {4, "Salinity"}, {16, "Oxygen"}, {17, "Phosphate"},
              {18, "Nitrate"}, {19, "Silicate"}}},
        {13, {{1, "Depth"}}},
        {14, {{0, "Pressure"}, {2, "Temperature"}, {4, "Salinity"}}},
        {16, {{0, "Pressure"}, {2, "Temperature"}}},
        {17, {{2, "Temperature"}}},
        {20, {{1, "Depth"}, {2, "Temperature"}, {4, "Salinity"}, {16, "Oxygen"}, {17, "Phosphate"},
              {18, "Nitrate"}, {19, "Silicate"}, {20, "tCO~_2"}, {21, "Alkalinity"},
              {22, "CFC11"}, {23, "CFC12"}}},
        {0, {}}, {1, {}}, {5, {}}, {10, {}}, {11, {}}, {15, {}}, {18, {}}, {19, {}}, {21, {}}, {-1, {}},
    };
    for (const auto &c : cases) {
        const QMap<int, int> map = standardKeyVariables(c.type);
        // Must be the list of the same type, since the map's values are positions in it.
        QList<HUXVariable *> data = standardDataVariables(c.type);
        // Equal sizes are required before the loop, which uses one counter for the expected roles
        // and the map.
        ASSERT_EQ(map.size(), c.roles.size()) << "type " << c.type;
        // Lies below the smallest role, so role 0 passes the first comparison.
        int previousRole = -1;
        int i = 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
            EXPECT_GT(it.key(), previousRole);
            previousRole = it.key();
            EXPECT_EQ(it.key(), c.roles.at(i).first) << "type " << c.type;
            ASSERT_LT(it.value(), data.size()) << "type " << c.type;
            // A role is not a position: for type 9 role 2 leads to index 1, the Temperature entry.
            EXPECT_EQ(data.at(it.value())->label(), QString::fromLatin1(c.roles.at(i).second))
                << "type " << c.type << " role " << it.key();
        }
        // Freed by hand at the end of each round, as this list is not held by an Owned.
        deleteVariables(data);
    }
}

} // namespace
