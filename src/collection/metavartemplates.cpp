/*
 * Keeps three fixed tables of meta variable descriptions and turns their rows into new HUXVariable
 * objects. Each table is built on the first call of its function and then handed out by const
 * reference, so callers share one copy that they can read but not change. For a new collection the
 * format decides how many rows are taken from the front of the mandatory table, each row becomes a
 * variable, and the cruise variable may then get a different storage type. The optional and format
 * tables are plain data for lookups and take no part in that path.
 */
#include "metavartemplates.h"

#include "collectionformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"

namespace {

typedef HUXVariable V;

// The byte length has to fit the value type: the rows use 1 for BYTE, 2 for SHORT, 4 for FLOAT,
// the integers and INDEXED_TEXT, and the text width for TEXT. Five of the parameters in a row are
// ints, so swapped arguments compile without a warning.
RMetaVarTemplate make(const char *label, const char *units, int varType, int valueType,
                      int byteLength, int digits, int qfSetId, int format = 0)
{
    RMetaVarTemplate t;
    t.label = QString::fromLatin1(label);
    t.units = QString::fromLatin1(units);
    t.varType = varType;
    t.valueType = valueType;
    t.byteLength = byteLength;
    t.significantDigits = digits;
    t.qfSetId = qfSetId;
    t.format = format;
    return t;
}

// Every optional meta variable is stored in 4 bytes and shown without digits.
RMetaVarTemplate optional(const char *label, const char *units, int varType, int valueType,
                          int qfSetId)
{
    return make(label, units, varType, valueType, 4, 0, qfSetId);
}

// One date text yields three values, so each pattern adds three rows with the same label and
// format code that differ in varType. For example, "yyyymmdd" with code 2 gives a 2-byte year, a
// 1-byte month and a 1-byte day. A search that stops at the first matching label therefore finds
// only the year.
void appendDateParts(QList<RMetaVarTemplate> &list, const char *label, int format)
{
    list << make(label, "", V::METAYEAR, V::SHORT, 2, 0, HUXQualityFlagSet::HUX, format)
         << make(label, "", V::METAMONTH, V::BYTE, 1, 0, HUXQualityFlagSet::HUX, format)
         << make(label, "", V::METADAY, V::BYTE, 1, 0, HUXQualityFlagSet::HUX, format);
}

RMetaVarTemplate hourPart(const char *label, int format)
{
    return make(label, "", V::METAHOUR, V::BYTE, 1, 0, HUXQualityFlagSet::HUX, format);
}

RMetaVarTemplate minutePart(const char *label, int format)
{
    return make(label, "", V::METAMINUTE, V::BYTE, 1, 0, HUXQualityFlagSet::HUX, format);
}

// Seconds are FLOAT in 4 bytes, unlike the 1-byte hour and minute, so they can hold fractions.
RMetaVarTemplate secondPart(const char *label, int format)
{
    return make(label, "", V::METASECOND, V::FLOAT, 4, 0, HUXQualityFlagSet::HUX, format);
}

} // namespace

const QList<RMetaVarTemplate> &mandatoryMetaTemplates()
{
    // The lambda runs once, when the static is initialised. Row order matters beyond the index:
    // shorter headers are made by cutting rows off the end, so a count of 11 ends with "Second"
    // and leaves out "Accession Number". A row put in the middle would shift all later positions.
    static const QList<RMetaVarTemplate> list = [] {
        const int hux = HUXQualityFlagSet::HUX;
        QList<RMetaVarTemplate> l;
        l << make("Cruise", "", V::METACRUISE, V::INDEXED_TEXT, 4, 0, hux)
          << make("Station", "", V::METASTATION, V::TEXT, 21, 0, hux)
          << make("Type", "", V::METATYPE, V::TEXT, 2, 0, hux)
          << make("Longitude", "degrees_east", V::METALONGITUDE, V::FLOAT, 4, 3, hux)
          << make("Latitude", "degrees_north", V::METALATITUDE, V::FLOAT, 4, 3, hux)
          << make("Year", "", V::METAYEAR, V::SHORT, 2, 0, hux)
          << make("Month", "", V::METAMONTH, V::BYTE, 1, 0, hux)
          << make("Day", "", V::METADAY, V::BYTE, 1, 0, hux)
          << make("Hour", "", V::METAHOUR, V::BYTE, 1, 0, hux)
          << make("Minute", "", V::METAMINUTE, V::BYTE, 1, 0, hux)
          << make("Second", "", V::METASECOND, V::FLOAT, 4, 0, hux)
          << make("Accession Number", "", V::METAACCESSIONNUMBER, V::UNSIGNED_INTEGER, 4, 0, hux);
        return l;
    }();
    return list;
}

const QList<RMetaVarTemplate> &optionalMetaTemplates()
{
    // The variable type is not a unique key here: three rows with different spellings or units
    // share METABOTDEPTH. A search by type from the front meets "Bot. Depth" in "m" first, so that
    // row should stay ahead of its variants.
    static const QList<RMetaVarTemplate> list = [] {
        const int hux = HUXQualityFlagSet::HUX;
        const int gtspp = HUXQualityFlagSet::GTSPP;
        const int wod = HUXQualityFlagSet::WOD;
        const int sdn = HUXQualityFlagSet::SEADATANET;
        QList<RMetaVarTemplate> l;
        l << optional("LOCAL_CDI_ID", "", V::METALOCALCDIID, V::INDEXED_TEXT, hux)
          << optional("EDMO_code", "", V::METAEDMOCODE, V::INTEGER, hux)
          << optional("Bot. Depth", "m", V::METABOTDEPTH, V::FLOAT, hux)
          << optional("Bot.Depth", "m", V::METABOTDEPTH, V::FLOAT, hux)
          << optional("Bot. Depth", "", V::METABOTDEPTH, V::FLOAT, hux)
          << optional("Data Type", "", V::METAGTSPPDATATYPE, V::INDEXED_TEXT, gtspp)
          << optional("Originator's Cruise", "", V::METAORIGCRUISE, V::INDEXED_TEXT, wod)
          << optional("Originator's Station", "", V::METAORIGSTATION, V::INDEXED_TEXT, wod)
          << optional("Investigator", "", V::METAINVESTIGATOR, V::INDEXED_TEXT, hux)
          << optional("References", "", V::METAREFERENCE, V::INDEXED_TEXT, hux)
          << optional("Instrument Depth", "m", V::METASENSORDEPTH, V::INDEXED_TEXT, gtspp)
          << optional("Duration", "days", V::METADURATION, V::INTEGER, gtspp)
          << optional("Instrument Info", "", V::METASDNINSTRUMENTINFO, V::INDEXED_TEXT, sdn)
          << optional("P01 Codes in Originator File", "", V::METASDNP01CODES, V::INDEXED_TEXT, sdn)
          << optional("P35 Contributor Codes", "", V::METASDNP35CONTRIBUTORCODES, V::INDEXED_TEXT,
                      sdn)
          << optional("P01 Contributor Codes", "", V::METASDNP01CONTRIBUTORCODES, V::INDEXED_TEXT,
                      sdn)
          << optional("Instruments", "", V::METAINSTRUMENTS, V::INDEXED_TEXT, hux)
          << optional("Project Name", "", V::METAPROJECT, V::INDEXED_TEXT, hux)
          << optional("Platform Name", "", V::METAPLATFORM, V::INDEXED_TEXT, hux)
          << optional("Institution", "", V::METAINSTITUTION, V::INDEXED_TEXT, hux)
          << optional("Comments", "", V::METACOMMENTSLINK, V::INDEXED_TEXT, hux)
          << optional("Cruise Report", "", V::METACRUISEREPORTLINK, V::INDEXED_TEXT, hux)
          << optional("SECT_ID", "", V::METABASIC, V::INDEXED_TEXT, hux);
        return l;
    }();
    return list;
}

const QList<RMetaVarTemplate> &formatTemplates()
{
    // Labels repeat, so label and varType together identify a row. The combined date and time
    // patterns with code 52 have one row each, for their finest part: "yyyy-mm-ddthh:mm" describes
    // only the minute. The bare time patterns "hh:mm" and "hhmm" instead have hour, minute and
    // second rows.
    static const QList<RMetaVarTemplate> list = [] {
        const int hux = HUXQualityFlagSet::HUX;
        QList<RMetaVarTemplate> l;
        appendDateParts(l, "mon/day/yr", -1);
        appendDateParts(l, "mm/dd/yyyy", -1);
        appendDateParts(l, "yyyy-mm-dd", 52);
        l << hourPart("yyyy-mm-ddthh", 52) << hourPart("yyyy-mm-dd hh", 52)
          << minutePart("yyyy-mm-ddthh:mm", 52) << minutePart("yyyy-mm-dd hh:mm", 52)
          << secondPart("yyyy-mm-ddthh:mm:ss", 52) << secondPart("yyyy-mm-dd hh:mm:ss", 52);
        appendDateParts(l, "yyyymmdd", 2);
        appendDateParts(l, "mmddyyyy", 50);
        appendDateParts(l, "ddmmyyyy", 51);
        appendDateParts(l, "dd/mm/yyyy", 53);
        appendDateParts(l, "yyyy/mm/dd", 54);
        l << hourPart("hh:mm", 40) << minutePart("hh:mm", 40) << secondPart("hh:mm", 40);
        l << hourPart("hhmm", 18) << minutePart("hhmm", 18) << secondPart("hhmm", 18);
        // These header aliases carry no format code. Their types and sizes repeat those of
        // Longitude, Latitude, Cruise and Station in the mandatory table, so a change there has to
        // be made here too.
        l << make("Lon", "", V::METALONGITUDE, V::FLOAT, 4, 3, hux)
          << make("Lat", "", V::METALATITUDE, V::FLOAT, 4, 3, hux)
          << make("EXPOCODE", "", V::METACRUISE, V::INDEXED_TEXT, 4, 0, hux)
          << make("STNNBR", "", V::METASTATION, V::TEXT, 21, 0, hux);
        return l;
    }();
    return list;
}

// The format code is not passed on, so templates that differ only in format give equal variables.
// The constructor takes digits and scheme before the types, which is not the field order of the
// template.
HUXVariable *createVariableFromTemplate(const RMetaVarTemplate &t)
{
    return new HUXVariable(t.label, t.units, t.significantDigits, t.qfSetId, t.varType, t.valueType,
                           t.byteLength);
}

int mandatoryMetaVariableCount(int format)
{
    const CollectionFormat f = describeCollectionFormat(format);
    // A code no format answers for keeps all but the last template.
    return f.isValid() ? f.mandatoryMetaCount : mandatoryMetaTemplates().size() - 1;
}

QList<HUXVariable *> createMandatoryMetaVariablesFor(int format)
{
    QList<HUXVariable *> list;
    const QList<RMetaVarTemplate> &templates = mandatoryMetaTemplates();
    // The count must not exceed the 12 rows of the table, because at() has no fallback for an
    // index past the end. This also limits the mandatoryMetaCount that a format may declare.
    const int n = mandatoryMetaVariableCount(format);
    for (int i = 0; i < n; ++i)
        list.append(createVariableFromTemplate(templates.at(i)));
    // A positive width means that the format stores the cruise as fixed text; otherwise it stays
    // INDEXED_TEXT in 4 bytes. The first variable is the cruise because "Cruise" is row 0. The
    // empty check is needed since first() must not be called on an empty list.
    const int width = describeCollectionFormat(format).cruiseTextWidth;
    if (width > 0 && !list.isEmpty())
        list.first()->setValueType(HUXVariable::TEXT, width);
    return list;
}
