/*
 * Takes in variables that the format's name lists do not mention, so that further measured
 * parameters of a file are imported as well. registerFileVariables walks through the file, has the
 * caller's function place each variable by its shape, and either registers it or queues a line in
 * m_notImported. It relies on the catalogue left by readVariables and must precede
 * buildImportVariables, which calls appendFileImportVariables to turn the collected entries into
 * import variables. The queued lines wait until reportNotImported writes them when the reader
 * closes.
 */
#include "rncfilereader.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "ncreading.h"
#include "rimportvariable.h"
#include "rmessagelog.h"

#include <netcdf.h>

namespace {

// The names by which a variable's flags, errors and row sizes follow it.
const char *const CompanionSuffixes[] = {"_QC", "_SEADATANET_QC", "_quality_flag", "_WODflag",
                                         "_ERROR", "_row_size", "_rowsize"};

bool isNumber(int type)
{
    // The netCDF type codes run without a gap from NC_BYTE to NC_UINT64, with NC_CHAR among them,
    // hence its exclusion. NC_STRING and user-defined types lie above the range.
    return type >= NC_BYTE && type <= NC_UINT64 && type != NC_CHAR;
}

// Types whose values a float holds exactly go to float columns, the others
// to double columns.
int columnType(int type)
{
    // A float has 24 significant bits, so the 32-bit integer 16777217 would become 16777216. Bytes
    // and shorts of either sign fit exactly and take the default.
    switch (type) {
    case NC_INT:
    case NC_UINT:
    case NC_INT64:
    case NC_UINT64:
    case NC_DOUBLE:
        return HUXVariable::DOUBLE;
    default:
        return HUXVariable::FLOAT;
    }
}

// The decimals of the variable's C_format ("%9.3f"), else those its type
// is usually shown with.
int decimalsOf(int ncid, int varid, int type)
{
    QByteArray format = ncAttributeText(ncid, varid, "C_format").toLatin1();
    const int decimals = format.isEmpty() ? -1 : formatDecimals(format.data());
    // A missing C_format and one without usable decimals both arrive here as a negative number and
    // fall back on the type.
    return decimals >= 0 ? decimals : ncDefaultDecimals(type);
}

} // namespace

// Tests the name first and the recorded ids last. The name tests matter because a flag variable
// may come before its owner in the file, when no companion entry for it exists yet.
bool RNcFileReader::isCompanionName(const QString &name) const
{
    auto inFile = [this](const QString &variable) {
        int id = -1;
        return nc_inq_varid(m_ncId, variable.toUtf8().constData(), &id) == NC_NOERR;
    };
    // The first four suffixes repeat QcSuffixes in rncfilereader.cpp and the rest those in
    // registerCompanions; a suffix added there belongs here too. Otherwise the companion is
    // recognised only if its owner was registered earlier.
    for (const char *suffix : CompanionSuffixes) {
        const QLatin1String s(suffix);
        // The suffix alone does not decide: TEMP_QC is a companion only when the file also has
        // TEMP. The size test keeps a name that consists of nothing but the suffix from matching.
        if (name.size() > s.size() && name.endsWith(s) && inFile(name.left(name.size() - s.size())))
            return true;
    }
    if (name == QLatin1String("z_variable_quality_flag") && inFile(QStringLiteral("z")))
        return true;
    if (s_flagCompanionNames) {
        for (auto it = s_flagCompanionNames->cbegin(); it != s_flagCompanionNames->cend(); ++it) {
            // The hash leads from variable to flag variable, so it is searched by value here;
            // several variables may share one flag variable, and one of them in the file is
            // enough.
            if (it.value() == name && inFile(it.key()))
                return true;
        }
    }
    int id = -1;
    if (nc_inq_varid(m_ncId, name.toUtf8().constData(), &id) != NC_NOERR)
        return false;
    // Catches a variable that registerCompanions has already assigned to an owner, whatever its
    // name.
    for (const QHash<int, int> *companions : {&m_qcVariableIds, &m_errorVariableIds, &m_rowSizeVariableIds}) {
        for (int c : *companions) {
            if (c == id)
                return true;
        }
    }
    return false;
}

void RNcFileReader::registerFileVariables(const PlacementOf &placementOf, const QString &stationWord)
{
    // Cleared before the early return, so that a failed call leaves no results of a previous one
    // behind.
    m_fileVariableNames.clear();
    m_fileVariables.clear();
    m_notImported.clear();
    int count = 0;
    if (m_ncId < 0 || !placementOf || nc_inq_nvars(m_ncId, &count) != NC_NOERR)
        return;
    // netCDF numbers the variables from 0 without gaps, so counting reaches each one, in file
    // order.
    for (int id = 0; id < count; ++id) {
        char buffer[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        if (nc_inq_varname(m_ncId, id, buffer) != NC_NOERR || nc_inq_vartype(m_ncId, id, &type) != NC_NOERR)
            continue;
        const QString name = QString::fromUtf8(buffer);
        // A variable of the format's lists is the shape checks' to refuse,
        // with a word of their own.
        if (m_variableIds.contains(name) || (s_metaVariableNames && s_metaVariableNames->contains(name))
            || (s_dataVariableNames && s_dataVariableNames->contains(name)))
            continue;
        const NcShape shape = ncVariableShape(m_ncId, id);
        // A variable whose shape could not be determined counts as Elsewhere and is passed over
        // without a note.
        const Placement placement = shape.ok ? placementOf(shape) : Elsewhere;
        if (placement == Elsewhere || isCompanionName(name))
            continue;
        const bool number = isNumber(type);
        // Lets a subclass reword the general note or, by returning an empty text, suppress it.
        auto note = [&](const QString &general) {
            const QString text = fileVariableNote(name, id, placement, shape, general);
            if (!text.isEmpty())
                m_notImported << text;
        };
        if (placement == PerSample && number) {
            // Registration puts the name into m_variableIds, where the import variable later finds
            // its id, and looks up the companions as for a listed variable.
            if (registerVariable(name) < 0)
                continue;
            // Has to follow registerVariable, which fills the companion hashes checked here.
            dropMisshapenCompanions(name, id, shape);
            FileVariable v;
            v.units = ncAttributeText(m_ncId, id, "units");
            v.longName = ncAttributeText(m_ncId, id, "long_name");
            v.digits = decimalsOf(m_ncId, id, type);
            v.valueType = columnType(type);
            m_fileVariableNames << name;
            m_fileVariables.insert(name, v);
        } else if (placement == PerSample) {
            note(QStringLiteral("%1: variable %2 holds texts or codes per sample, not numbers; it is not imported.")
                     .arg(displayName(), name));
        } else if (placement == SeveralPerSample) {
            note(QStringLiteral("%1: variable %2 has the dimensions %3, several values per sample; it is not "
                                "imported.")
                     .arg(displayName(), name, shape.text()));
        } else if (number) {
            // Only PerStation can reach this branch, as the other three placements were dealt with
            // above.
            note(QStringLiteral("%1: variable %2 holds one number per %3, and no meta variable of the import "
                                "reads it; it is not imported.")
                     .arg(displayName(), name, stationWord));
        }
    }
}

QString RNcFileReader::fileVariableNote(const QString &, int, Placement, const NcShape &, const QString &note)
{
    return note;
}

// Flags and errors are matched to values by position, so they must have the same dimensions in the
// same order. If TEMP has (N_PROF, N_LEVELS) and TEMP_QC only (N_PROF), the flags are dropped and
// TEMP is kept. Row sizes are not compared.
void RNcFileReader::dropMisshapenCompanions(const QString &name, int varId, const NcShape &shape)
{
    const struct
    {
        QHash<int, int> *companions;
        const char *what;
    } kinds[] = {{&m_qcVariableIds, "quality flags"}, {&m_errorVariableIds, "errors"}};
    for (const auto &k : kinds) {
        const int companion = k.companions->value(varId, -1);
        if (companion < 0)
            continue;
        const NcShape own = ncVariableShape(m_ncId, companion);
        if (own.ok && own.names == shape.names)
            continue;
        m_notImported << QStringLiteral("%1: the %2 of variable %3 have the dimensions %4, not %5; they are "
                                        "not imported.")
                             .arg(displayName(), QLatin1String(k.what), name, own.text(), shape.text());
        // Later lookups now give -1, meaning no companion. The dropped variable is not imported in
        // its own right either, since isCompanionName still knows it by name.
        k.companions->remove(varId);
    }
}

void RNcFileReader::reportNotImported(RMessageLog *log)
{
    // Without a log the lines are discarded; clearing them in either case keeps a second close
    // from repeating them.
    if (log) {
        for (const QString &line : qAsConst(m_notImported))
            log->addWarning(line);
    }
    m_notImported.clear();
}

QStringList RNcFileReader::dataNamesToRead() const
{
    QStringList names = s_dataVariableNames ? *s_dataVariableNames : QStringList();
    return names + m_fileVariableNames;
}

void RNcFileReader::appendFileImportVariables()
{
    const HUXVariableSet *set = s_standardVariables;
    const HUXVariable *first = set && set->variableCount() > 0 ? set->variable(0) : nullptr;
    // File variables carry no flag scheme of their own, so they borrow that of the first standard
    // data variable, or HUX when there is none.
    const int scheme = first && first->qualityFlagSet() ? first->qualityFlagSet()->id() : HUXQualityFlagSet::HUX;
    for (const QString &name : qAsConst(m_fileVariableNames)) {
        if (!m_variableIds.contains(name))
            continue;
        const FileVariable &f = m_fileVariables[name];
        // The netCDF name leads the comment, which ties the variable to its
        // values as it does for the standard variables.
        const QString comment = f.longName.isEmpty() ? name : name + QStringLiteral(" | ") + f.longName;
        // For a variable CHLA with the long name "Chlorophyll" the comment is "CHLA |
        // Chlorophyll"; baseLabel cuts it back to "CHLA", the key under which appendImportVariable
        // finds the id.
        const HUXVariable v(name, f.units, comment, f.digits, scheme, HUXVariable::BASIC, f.valueType,
                            HUXVariable::byteLengthFor(f.valueType, 0));
        // Never primary: that role is left to the standard set.
        appendImportVariable(v, false);
    }
}
