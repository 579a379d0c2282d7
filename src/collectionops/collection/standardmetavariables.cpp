/*
 * Builds the meta variables a new collection starts with for a numeric import type, and maps that
 * type's key roles to its data variables. The list grows in a fixed order: the common defaults,
 * the removal of those the type goes without, the type's own rows or templates, and last one flag
 * scheme set on the whole list. The count of defaults is taken before the removals and lowered
 * along with them, so it marks where the type's own variables begin. The key map holds bare
 * positions in the lists of standardDataVariables(), so the two must change together.
 */
#include "standardmetavariables.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "metavartemplates.h"

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

// One meta variable of a fixed list: no units; a width of 0 takes the value
// type's size.
struct MetaRow
{
    const char *label;
    // Parts are separated by " | ", with the source's name for the item first; a blank first part,
    // as in the Instruments row, leaves that name out.
    const char *comment;
    int valueType;
    // Goes to byteLengthFor() together with the value type. The TEXT rows each give a width, 20
    // for the times and 2 for Grounded and Data Mode; the numeric and INDEXED_TEXT rows leave it
    // 0.
    int width;
    int digits;
    // The kind by which removeKind() and the template lookup tell variables apart; labels play no
    // part in either.
    int varType;
};

const int basic = V::METABASIC;

// The first sixteen rows keep times as text, not as numbers. The nine rows from WMO Instrument
// Type to Data Centre stand in argoProfile with the same contents, so a change to one of them has
// to be made in both tables to keep them equal.
const MetaRow argoTrajectory[] = {
    {"Descent Start Time", "JULD_DESCENT_START | Descent start date of the cycle", V::TEXT, 20, 0, basic},
    {"First Stabilization Time", "JULD_FIRST_STABILIZATION | Time when a float first becomes water-neutral", V::TEXT, 20, 0, basic},
    {"Descent End Time", "JULD_DESCENT_END | Descent end date of the cycle", V::TEXT, 20, 0, basic},
    {"Park Start Time", "JULD_PARK_START | Drift start date of the cycle", V::TEXT, 20, 0, basic},
    {"Park End Time", "JULD_PARK_END | Drift end date of the cycle", V::TEXT, 20, 0, basic},
    {"Deep Descent End Time", "JULD_DEEP_DESCENT_END | Deep descent end date of the cycle", V::TEXT, 20, 0, basic},
    {"Deep Park Start Time", "JULD_DEEP_PARK_START | Deep park start date of the cycle", V::TEXT, 20, 0, basic},
    {"Ascent Start Time", "JULD_ASCENT_START | Start date of the ascent to the surface", V::TEXT, 20, 0, basic},
    {"Deep Ascent Start Time", "JULD_DEEP_ASCENT_START | Deep ascent start date of the cycle", V::TEXT, 20, 0, basic},
    {"Ascent End Time", "JULD_ASCENT_END | End date of ascent to the surface", V::TEXT, 20, 0, basic},
    {"Transmission Start Time", "JULD_TRANSMISSION_START | Start date of transmission", V::TEXT, 20, 0, basic},
    {"First Message Time", "JULD_FIRST_MESSAGE | Date of earliest float message received", V::TEXT, 20, 0, basic},
    {"First Location Time", "JULD_FIRST_LOCATION | Date of earliest location", V::TEXT, 20, 0, basic},
    {"Last Location Time", "JULD_LAST_LOCATION | Date of latest location", V::TEXT, 20, 0, basic},
    {"Last Message Time", "JULD_LAST_MESSAGE | Date of latest float message received", V::TEXT, 20, 0, basic},
    {"Transmission End Time", "JULD_TRANSMISSION_END | Transmission end date", V::TEXT, 20, 0, basic},
    {"Grounded", "GROUNDED | Did the profiler touch the ground for that cycle? | Argo reference table 20", V::TEXT, 2, 0, basic},
    {"Representative Park Pressure", "REPRESENTATIVE_PARK_PRESSURE | Best pressure value during park phase", V::FLOAT, 0, 1, basic},
    {"WMO Instrument Type", "WMO_INST_TYPE | Coded instrument type | Argo reference table 8", V::INDEXED_TEXT, 0, 0, basic},
    {"Platform Type", "PLATFORM_TYPE | Argo reference table 23", V::INDEXED_TEXT, 0, 0, basic},
    {"Platform Number", "PLATFORM_NUMBER | Platform unique identifier", V::INDEXED_TEXT, 0, 0, basic},
    {"Serial Number", "FLOAT_SERIAL_NO | Serial number of the float", V::INDEXED_TEXT, 0, 0, basic},
    {"Firmware Version", "FIRMWARE_VERSION | Instrument firmware version", V::INDEXED_TEXT, 0, 0, basic},
    {"Data State Indicator", "DATA_STATE_INDICATOR | Degree of processing the data have passed through | Argo reference table 6", V::INDEXED_TEXT, 0, 0, basic},
    {"Project Name", "PROJECT_NAME | Program under which the float was deployed", V::INDEXED_TEXT, 0, 0, basic},
    {"Principal Investigator", "PI_NAME | Name of the principal investigator", V::INDEXED_TEXT, 0, 0, basic},
    {"Data Centre", "DATA_CENTRE | Data centre in charge of float data processing | Argo reference table 4", V::INDEXED_TEXT, 0, 0, basic},
};

const MetaRow argoProfile[] = {
    {"WMO Instrument Type", "WMO_INST_TYPE | Coded instrument type | Argo reference table 8", V::INDEXED_TEXT, 0, 0, basic},
    {"Platform Type", "PLATFORM_TYPE | Argo reference table 23", V::INDEXED_TEXT, 0, 0, basic},
    {"Platform Number", "PLATFORM_NUMBER | Platform unique identifier", V::INDEXED_TEXT, 0, 0, basic},
    {"Serial Number", "FLOAT_SERIAL_NO | Serial number of the float", V::INDEXED_TEXT, 0, 0, basic},
    {"Firmware Version", "FIRMWARE_VERSION | Instrument firmware version", V::INDEXED_TEXT, 0, 0, basic},
    {"Vertical Sampling Scheme", "VERTICAL_SAMPLING_SCHEME", V::INDEXED_TEXT, 0, 0, basic},
    {"Data State Indicator", "DATA_STATE_INDICATOR | Degree of processing the data have passed through | Argo reference table 6", V::INDEXED_TEXT, 0, 0, basic},
    {"Project Name", "PROJECT_NAME | Program under which the float was deployed", V::INDEXED_TEXT, 0, 0, basic},
    {"Principal Investigator", "PI_NAME | Name of the principal investigator", V::INDEXED_TEXT, 0, 0, basic},
    {"Data Centre", "DATA_CENTRE | Data centre in charge of float data processing | Argo reference table 4", V::INDEXED_TEXT, 0, 0, basic},
    {"Unique Identifier in Data Centre", "DC_REFERENCE | Station unique identifier in data centre | Data centre convention", V::INDEXED_TEXT, 0, 0, basic},
    {"Data Type", "DATA_TYPE | Data type | Argo reference table 1", V::INDEXED_TEXT, 0, 0, basic},
};

const MetaRow gocd[] = {
    {"Contributor", "contributor", V::INDEXED_TEXT, 0, 0, basic},
    {"Principal Invesigator", "principal_invesigator", V::INDEXED_TEXT, 0, 0, basic},
    {"Project Name", "project_name", V::INDEXED_TEXT, 0, 0, basic},
    {"Instrument Type", "instrument_type", V::INDEXED_TEXT, 0, 0, basic},
};

const MetaRow surfaceUnderway[] = {
    {"Project Name", "PROJECT_NAME | Name of the project which operates the TSG line", V::INDEXED_TEXT, 0, 0, basic},
    {"Platform Name", "PLATFORM_NAME | Ship name", V::INDEXED_TEXT, 0, 0, basic},
    {"Data Mode", "DATA_MODE | Real-time R or delayed-mode D data", V::TEXT, 2, 0, basic},
    {"Processing State", "PROCESSING_STATES", V::INDEXED_TEXT, 0, 0, basic},
    {"Metadata Link", "METAVAR_LINK | Link to detailed metadata for this cruise", V::INDEXED_TEXT, 0, 0, basic},
};

const MetaRow gtspp[] = {
    {"Data Type", "data_type | Data Type", V::INDEXED_TEXT, 0, 0, basic},
};

// Thirteen of the fifteen rows carry a specific kind instead of METABASIC. Types 10 and 11 take
// some of the same kinds, such as METAPLATFORM, from the optional templates; here label, comment
// and value type are set by the row itself.
const MetaRow worldOceanDatabase[] = {
    {"NODC Accession Number", "Access_no | NODC_accession_number", V::UNSIGNED_INTEGER, 0, 0, basic},
    {"WOD Cruise Identifier", "WOD_cruise_identifier", V::INDEXED_TEXT, 0, 0, V::METAEXTRACRUISEINFO},
    {"WOD Unique Cast", "wod_unique_cast", V::UNSIGNED_INTEGER, 0, 0, V::METACASTINFO},
    {"Platform", "Platform | Name of platform from which measurements were taken", V::INDEXED_TEXT, 0, 0, V::METAPLATFORM},
    {"Project", "Project | Name or acronym of project under which data were measured", V::INDEXED_TEXT, 0, 0, V::METAPROJECT},
    {"Originator's Cruise", "originators_cruise_identifier", V::INDEXED_TEXT, 0, 0, V::METAORIGCRUISE},
    {"Originator's Station", "originators_station_identifier", V::INDEXED_TEXT, 0, 0, V::METAORIGSTATION},
    {"Originator's Station Number", "Orig_Stat_Num | Number assigned to a given station by data originator", V::UNSIGNED_INTEGER, 0, 0, basic},
    {"Investigator", "Primary_Investigator", V::INDEXED_TEXT, 0, 0, V::METAINVESTIGATOR},
    {"Institution", "Institute | Name of institute which collected data", V::INDEXED_TEXT, 0, 0, V::METAINSTITUTION},
    {"Source", "dbase_orig | Database from which data were extracted", V::INDEXED_TEXT, 0, 0, V::METASOURCEINFO},
    {"Instruments", " | Devices used for measurement", V::INDEXED_TEXT, 0, 0, V::METAINSTRUMENTS},
    {"Methods", " | ", V::INDEXED_TEXT, 0, 0, V::METAMETHODINFO},
    {"pH Scale", "pH_Scale | Scale upon which values were measured", V::INDEXED_TEXT, 0, 0, V::METAPHSCALE},
    {"Depth Correction Info", "needs_z_fix | Depth correction information", V::INDEXED_TEXT, 0, 0, V::METADEPTHCORRECTIONINFO},
};

// The cast of a WHP station: the exchange files number the casts of a
// station, and a collection that drops the number cannot tell its casts
// apart again nor write them back as they were.
const MetaRow whpCast[] = {
    {"CASTNO", "CASTNO | Cast number of the station", V::INTEGER, 0, 0, V::METACASTINFO},
};

template <size_t N>
void appendRows(QList<HUXVariable *> &list, const MetaRow (&rows)[N])
{
    // Q::HUX is only a starting value: standardMetaVariables() sets the type's scheme on the
    // finished list.
    for (const MetaRow &r : rows)
        list << new HUXVariable(QString::fromLatin1(r.label), QString(),
                                QString::fromLatin1(r.comment), r.digits, Q::HUX, r.varType,
                                r.valueType, HUXVariable::byteLengthFor(r.valueType, r.width));
}

// The meta variables of every new collection: the mandatory ones of the CF6
// layout, the bottom depth and the primary variable's range per station.
// The collection layer's own template tables are used, so that the list is
// the same as the one the importer makes from its template lists.
QList<HUXVariable *> newCollectionMetaVariables()
{
    QList<HUXVariable *> list = createMandatoryMetaVariablesFor(102);
    // The first template of the kind ends the search. If the table has none, the list goes without
    // a bottom depth, and a later removeKind() for it finds nothing and leaves the count alone.
    for (const RMetaVarTemplate &t : optionalMetaTemplates()) {
        if (t.varType == V::METABOTDEPTH) {
            list << createVariableFromTemplate(t);
            break;
        }
    }
    // With M mandatory variables and a bottom depth template the list now holds M + 3 entries, the
    // two range variables at the end.
    list << new HUXVariable(QStringLiteral("PrimaryVarMin"), QString(), 2, Q::HUX,
                            V::METAPRIMVARMIN, V::FLOAT, 4)
         << new HUXVariable(QStringLiteral("PrimaryVarMax"), QString(), 2, Q::HUX,
                            V::METAPRIMVARMAX, V::FLOAT, 4);
    return list;
}

// Removes and frees the first variable of the kind; without a match, list and count stay as they
// are. It has to run before the type's own variables are appended: the count covers the defaults
// only, and removing a later variable would make it too small.
void removeKind(QList<HUXVariable *> &list, int varType, int *defaultCount)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->varType() == varType) {
            // takeAt() drops the pointer from the list before the object is deleted, so no
            // dangling entry remains.
            delete list.takeAt(i);
            if (defaultCount)
                --*defaultCount;
            return;
        }
    }
}

// A kind without an optional template contributes nothing.
void appendTemplateVariables(QList<HUXVariable *> &list, std::initializer_list<int> kinds)
{
    const QList<RMetaVarTemplate> &templates = optionalMetaTemplates();
    // The order of the kinds, not that of the template table, decides the order in the list. Each
    // kind adds at most one variable.
    for (int kind : kinds) {
        for (const RMetaVarTemplate &t : templates) {
            if (t.varType == kind) {
                list << createVariableFromTemplate(t);
                break;
            }
        }
    }
}

// One scheme serves all meta variables of a type, and it is independent of the schemes in the data
// variable rows: types 18 and 19 use WOCESAMPLE here, but WOCEBOTTLE and WOCECTD there.
int metaSchemeOf(int importType)
{
    switch (importType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
        return Q::ARGO;
    case 9:
    case 10:
    case 11:
        return Q::GTSPP;
    case 18:
    case 19:
        return Q::WOCESAMPLE;
    case 20:
        return Q::WOD;
    default:
        return Q::HUX;
    }
}

} // namespace

QList<HUXVariable *> standardMetaVariables(int importType, int *defaultCount)
{
    QList<HUXVariable *> list = newCollectionMetaVariables();
    // Taken before the switch, because whatever the cases append is not a default. For types 7 and
    // 8 the three removals below bring a count of M + 3 back to M.
    if (defaultCount)
        *defaultCount = list.size();
    switch (importType) {
    case 2:
    case 3:
    case 5:
        removeKind(list, V::METABOTDEPTH, defaultCount);
        appendRows(list, argoProfile);
        break;
    case 4:
        removeKind(list, V::METABOTDEPTH, defaultCount);
        appendRows(list, argoTrajectory);
        break;
    case 6:
        appendRows(list, gocd);
        break;
    case 7:
    case 8:
        removeKind(list, V::METABOTDEPTH, defaultCount);
        removeKind(list, V::METAPRIMVARMIN, defaultCount);
        removeKind(list, V::METAPRIMVARMAX, defaultCount);
        appendRows(list, surfaceUnderway);
        break;
    case 9:
        removeKind(list, V::METABOTDEPTH, defaultCount);
        appendRows(list, gtspp);
        break;
    case 10:
    case 11:
        // Type 11 gets these two ahead of the ten kinds it shares with type 10, so the shared ones
        // sit two places later in its list.
        if (importType == 11)
            appendTemplateVariables(list, {V::METASENSORDEPTH, V::METADURATION});
        appendTemplateVariables(list, {V::METALOCALCDIID, V::METAEDMOCODE, V::METAREFERENCE,
                                       V::METAINVESTIGATOR, V::METAINSTITUTION, V::METAORIGCRUISE,
                                       V::METAPROJECT, V::METAPLATFORM, V::METACOMMENTSLINK,
                                       V::METASDNINSTRUMENTINFO});
        break;
    case 18:
    case 19:
        appendTemplateVariables(list, {V::METACOMMENTSLINK, V::METACRUISEREPORTLINK});
        appendRows(list, whpCast);
        break;
    case 20:
        appendRows(list, worldOceanDatabase);
        break;
    default: // 12 to 17 and types without meta variables of their own
        break;
    }
    // Has to come last: the defaults and the template variables were made without regard to the
    // import type, and this loop brings them to the same scheme as the type's own rows.
    const int scheme = metaSchemeOf(importType);
    for (HUXVariable *v : list)
        v->setQualityFlagSet(scheme);
    return list;
}

// Judged by the rows they point to, role 1 is depth, 2 temperature, 4 salinity, 16 oxygen, 17
// phosphate, 18 nitrate and 19 silicate. Role 0 is pressure, except for types 7 and 8, where it
// points to the Dummy Depth row. The order of the inserts has no effect, as QMap sorts by key.
QMap<int, int> standardKeyVariables(int importType)
{
    QMap<int, int> map;
    switch (importType) {
    case 2:
    case 3:
        map.insert(0, 0);
        break;
    case 4:
        // The seven trajectory rows, indexes 0 to 6, precede the Argo core, so the original
        // pressure is at 7 here and at 0 for types 2 and 3.
        map.insert(0, 7);
        break;
    case 6:
        map.insert(1, 1);
        break;
    case 7:
    case 8:
        map.insert(0, 0);
        map.insert(2, 2);
        // Index 5 is the measured salinity; index 4 is the nominal depth of its water intake.
        map.insert(4, 5);
        break;
    case 9:
        map.insert(1, 0);
        map.insert(2, 1);
        map.insert(4, 2);
        break;
    case 12:
        map.insert(1, 0);
        map.insert(2, 1);
        map.insert(4, 2);
        map.insert(16, 3);
        map.insert(17, 4);
        map.insert(19, 5);
        // Silicate comes before nitrate in the data list but has the higher role id, hence 19 to 5
        // and 18 to 6.
        map.insert(18, 6);
        break;
    case 13:
        map.insert(1, 0);
        break;
    case 14:
        map.insert(0, 5);
        map.insert(2, 6);
        map.insert(4, 7);
        break;
    case 16:
        map.insert(2, 5);
        map.insert(0, 6);
        break;
    case 17:
        map.insert(2, 5);
        break;
    case 20:
        map.insert(1, 0);
        map.insert(2, 1);
        map.insert(4, 2);
        map.insert(16, 3);
        map.insert(17, 4);
        map.insert(19, 5);
        map.insert(18, 6);
        map.insert(22, 22);
        map.insert(23, 23);
        // Roles 20 and 21 point to tCO2 at index 14 and alkalinity at index 11; 22 and 23 happen
        // to equal the indexes of CFC11 and CFC12.
        map.insert(20, 14);
        map.insert(21, 11);
        break;
    // Types 5, 15, 18 and 19 have data lists of their own but still get an empty map.
    default:
        break;
    }
    return map;
}
