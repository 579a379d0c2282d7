/*
 * Turns short codes into readable text. Two constant tables of code and name pairs are copied into
 * a new hash by buildTable() on request, and codeWithName() looks a code up in such a hash and
 * appends the name in brackets. Building is kept apart from looking up, so one hash can serve many
 * lookups before its owner deletes it.
 */
#include "rinstitutecodes.h"

namespace {

// Both pointers refer to string literals, which live as long as the program, so the rows need no
// memory handling.
struct CodeName
{
    const char *code;
    const char *name;
};

// A code may stand only once in a table, since a later row with the same code would replace the
// earlier one in the hash. The order of the rows has no effect on lookups.
const CodeName DataCentres[] = {
    {"AO", "AOML, USA"},
    {"BO", "BODC, United Kingdom"},
    {"CI", "Institute of Ocean Sciences, Canada"},
    {"CS", "CSIRO, Australia"},
    {"GE", "BSH, Germany"},
    {"GT", "GTS : used for data coming from WMO GTS network"},
    {"HZ", "CSIO, China Second Institute of Oceanography"},
    {"IF", "Ifremer, France"},
    {"IN", "INCOIS, India"},
    {"JA", "JMA, Japan"},
    {"JM", "Jamstec, Japan"},
    {"KM", "KMA, Korea"},
    {"KO", "KORDI, Korea"},
    {"ME", "MEDS, Canada"},
    {"NA", "NAVO, USA"},
    {"NM", "NMDIS, China"},
    {"PM", "PMEL, USA"},
    {"RU", "Russia"},
    {"SI", "SIO, Scripps, USA"},
    {"SP", "Spain"},
    {"UW", "University of Washington, USA"},
    {"VL", "Far Eastern Regional Hydrometeorological Research Institute of Vladivostock, Russia"},
    {"WH", "Woods Hole Oceanographic Institution, USA"},
};

// WMO instrument types as Argo reference table 8 lists them.
const CodeName InstrumentTypes[] = {
    {"001", "Sippican T-4"},
    {"002", "Sippican T-4"},
    {"011", "Sippican T-5"},
    {"021", "Sippican Fast Deep"},
    {"031", "Sippican T-6"},
    {"032", "Sippican T-6"},
    {"041", "Sippican T-7"},
    {"042", "Sippican T-7"},
    {"051", "Sippican Deep Blue"},
    {"052", "Sippican Deep Blue"},
    {"061", "Sippican T-10"},
    {"071", "Sippican T-11"},
    {"081", "Sippican AXBT (300 m probes)"},
    {"201", "TSK T-4"},
    {"202", "TSK T-4"},
    {"211", "TSK T-6"},
    {"212", "TSK T-6"},
    {"221", "TSK T-7"},
    {"222", "TSK T-7"},
    {"231", "TSK T-5"},
    {"241", "TSK T-10"},
    {"251", "TSK Deep Blue"},
    {"252", "TSK Deep Blue"},
    {"261", "TSK AXBT"},
    {"401", "Sparton XBT-1"},
    {"411", "Sparton XBT-3"},
    {"421", "Sparton XBT-4"},
    {"431", "Sparton XBT-5"},
    {"441", "Sparton XBT-5DB"},
    {"451", "Sparton XBT-6"},
    {"461", "Sparton XBT-7"},
    {"462", "Sparton XBT-7"},
    {"471", "Sparton XBT-7DB"},
    {"481", "Sparton XBT-10"},
    {"491", "Sparton XBT-20"},
    {"501", "Sparton XBT-20DB"},
    {"510", "Sparton 536 AXBT"},
    {"700", "Sippican XCTD Standard"},
    {"710", "Sippican XCTD Deep"},
    {"720", "Sippican AXCTD"},
    {"730", "Sippican SXCTD"},
    {"741", "TSK XCTD"},
    {"742", "TSK XCTD-2"},
    {"743", "TSK XCTD-2F"},
    {"744", "TSK XCTD-3"},
    {"745", "TSK XCTD-4"},
    {"751", "TSK AXCTD"},
    {"780", "Sippican XCTD-3"},
    {"781", "Sippican MK-21 XCTD"},
    {"800", "Mechanical BT"},
    {"810", "Hydrocast"},
    {"820", "Thermistor chain"},
    {"825", "Temperature (sonic) and pressure probes"},
    {"830", "CTD"},
    {"831", "CTD-P-ALACE float"},
    {"835", "PROVOR, no conductivity sensor"},
    {"836", "PROVOR, Sea-Bird conductivity sensor"},
    {"837", "ARVOR-C, Sea-Bird conductivity sensor"},
    {"838", "ARVOR-D, Sea-Bird conductivity sensor"},
    {"839", "PROVOR-II, Sea-Bird conductivity sensor"},
    {"840", "PROVOR, no conductivity sensor"},
    {"841", "PROVOR, Sea-Bird conductivity sensor"},
    {"842", "PROVOR, FSI conductivity sensor"},
    {"843", "POPS ice buoy/float"},
    {"844", "ARVOR, Sea-Bird conductivity sensor"},
    {"845", "Webb Research, no conductivity sensor"},
    {"846", "Webb Research, Sea-Bird conductivity sensor"},
    {"847", "Webb Research, FSI conductivity sensor"},
    {"848", "APEX-EM, Sea-Bird conductivity sensor"},
    {"849", "APEX-D deep float, Sea-Bird conductivity sensor"},
    {"850", "SOLO, no conductivity sensor"},
    {"851", "SOLO, Sea-Bird conductivity sensor"},
    {"852", "SOLO, FSI conductivity sensor"},
    {"853", "SOLO2, Sea-Bird conductivity sensor"},
    {"854", "S2A SOLO, Sea-Bird conductivity sensor"},
    {"855", "NINJA, no conductivity sensor"},
    {"856", "NINJA, SBE conductivity sensor"},
    {"857", "NINJA, FSI conductivity sensor"},
    {"858", "NINJA, TSK conductivity sensor"},
    {"859", "PROFILING FLOAT, NEMO, no conductivity"},
    {"860", "PROFILING FLOAT, NEMO, SBE conductivity sensor"},
    {"861", "PROFILING FLOAT, NEMO, FSI conductivity sensor"},
    {"862", "SOLO-D, Sea-Bird conductivity sensor"},
    {"863", "NAVIS-A, Sea-Bird conductivity sensor"},
    {"864", "NINJA-D, Sea-Bird conductivity sensor"},
    {"865", "NOVA, Sea-Bird conductivity sensor"},
    {"866", "Nemo, Sea-Bird conductivity sensor"},
    {"867", "NAVIS-B, Sea-Bird conductivity sensor"},
    {"868", "Deep NAVIS, Sea-Bird conductivity sensor"},
    {"870", "HM2000"},
    {"871", "COPEX"},
    {"872", "S2X"},
    {"873", "ALTO, Sea-Bird conductivity sensor"},
    {"874", "ALTO, RBR conductivity sensor"},
    {"900", "Sippican LMP-5 XBT"},
    {"901", "Ice-tethered Profiler (ITP), SBE CTD"},
    {"902", "FSI Micro CTD"},
    {"903", "Sea-Bird SBE 911plus"},
    {"904", "Drifting buoy with thermistor string"},
    {"905", "Glider, Seaglider"},
    {"906", "Glider, Spray"},
    {"907", "Glider, Slocum"},
    {"908", "Glider, other"},
    {"910", "Autonomous underwater vehicle"},
    {"995", "Instrument attached to marine mammals"},
    {"996", "Instrument attached to animals other than marine mammals"},
};

// N is deduced from the array, so a row added to a table needs no count changed elsewhere.
template <int N>
QHash<QString, QString> *buildTable(const CodeName (&rows)[N])
{
    auto *table = new QHash<QString, QString>;
    // Room for all rows at once spares the hash from growing and rehashing while it fills.
    table->reserve(N);
    // The texts are read as Latin-1, one byte per character: plain ASCII comes out as written, but
    // an accented letter stored as UTF-8 would turn into two wrong characters.
    for (const CodeName &row : rows)
        table->insert(QString::fromLatin1(row.code), QString::fromLatin1(row.name));
    return table;
}

} // namespace

// Keys are case-sensitive: "AO" is found, "ao" is not.
QHash<QString, QString> *argoDataCentreNames()
{
    return buildTable(DataCentres);
}

// Keys are texts, not numbers, so leading zeros count: "001" gives "Sippican T-4", while "1" finds
// nothing. Some codes share a name, as "001" and "002" do, so a name does not always lead back to
// one code.
QHash<QString, QString> *wmoInstrumentTypeNames()
{
    return buildTable(InstrumentTypes);
}

// With the data centre table, "IF" becomes "IF (Ifremer, France)", while "IF " with a trailing
// blank matches no key and comes back unchanged. Padded codes have to be trimmed before the call.
QString codeWithName(const QString &code, const QHash<QString, QString> *table)
{
    if (!table)
        return code;
    // An unknown code gives an empty string here, which the next line treats like an empty name.
    const QString name = table->value(code);
    // Both texts go into one arg() call, which fills the places in a single pass, so a "%2" inside
    // the code stays as it is; two chained calls would replace it with the name.
    return name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, name);
}
