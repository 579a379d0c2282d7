/*
 * Turns the profiles of an Argo or CORA netCDF file into stations, one profile per call.
 * readHeader checks the file, registers what can be read and closes it again; startReading must
 * then reopen it and set up the scratch records before readNextStation is called. For each profile
 * the primary variable decides which levels become samples, and every column is filled at those
 * same levels so that its rows line up. Data pass from the file into per-variable blocks, then
 * into scratch records that all columns share, so a record counts only when its latest read
 * succeeded.
 */
#include "rargoproffilereader.h"

#include "eos80.h"
#include "filereaderformats.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "rimporter.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"

#include <QFile>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// The kinds of import that s_importType can hold. formatEntry maps every argoKind other than
// CoraType to ArgoProfileType.
constexpr int ArgoProfileType = 3;
constexpr int CoraType = 5;

// Defaults of values whose variable has no "_FillValue".
constexpr double ArgoProfDefaultFloatFill = 99999.0;
constexpr double DefaultTimeFill = 999999.0;
constexpr int DefaultCycleFill = 99999;

constexpr int ArgoProfDaysSinceReference = 31;

// The five scratch records together stay within the 32-bit offsets of the
// value cache, beside the meta variables.
constexpr int64_t MaxLevels = std::numeric_limits<int32_t>::max() / 4 / 8;

// A data variable's block of profiles holds this many bytes at most (a
// few hundred profiles of ordinary length), and one profile at least.
constexpr size_t BlockBytes = size_t(256) << 10;
// Caps the block for short profiles. With 1000 levels the byte limit gives 262144 / 4000 = 65
// profiles; with 10 levels it would give 6553, so this limit cuts it to 256.
constexpr int MostBlockProfiles = 256;

// The records startReading allocates before any profile is read. Each gets four bytes per level,
// the flag record too, although flags need only one. A new scratch record must be added here, or
// floatRecord and charRecord return null for it.
constexpr int ScratchRecords[] = {RArgoProfFileReader::AdjustedDepthRecord,
                                  RArgoProfFileReader::FlagRecord, RArgoProfFileReader::ErrorRecord,
                                  RArgoProfFileReader::ValueRecord,
                                  RArgoProfFileReader::PrimaryRecord};

// Relies on the order of the type codes in netcdf.h: the range from NC_BYTE to NC_UINT64 leaves
// out NC_NAT below it and NC_STRING and user-defined types above it, and NC_CHAR, which lies
// inside the range, is excluded by name.
bool argoProfIsNumericNcType(int type)
{
    return type >= NC_BYTE && type <= NC_UINT64 && type != NC_CHAR;
}

// Recognises the length dimension of a text by its prefix in any case, so STRING8 and string64
// both match. checkShapes uses it to tell a text per profile from a table with some other second
// dimension.
bool isStringDimensionName(const char *name)
{
    return qstrnicmp(name, "string", 6) == 0 || qstrnicmp(name, "strnlen", 7) == 0;
}

// Tests for the three classic netCDF signatures and for the HDF5 signature that netCDF-4 files
// start with. The byte arrays are built with explicit lengths, so they hold exactly the bytes to
// compare.
bool isNetCdfStart(const QByteArray &first)
{
    static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
    return first.startsWith(QByteArray("CDF\x01", 4)) || first.startsWith(QByteArray("CDF\x02", 4))
           || first.startsWith(QByteArray("CDF\x05", 4)) || first.startsWith(hdf5);
}

// A stored value equals the fill value when both agree in the variable's
// own type: a float variable's fill is compared as a float.
bool isFill(double value, double fill, int type)
{
    // Example: a fill of 0.1 stored as a float reads back as about 0.100000001 and would differ
    // from the double 0.1; narrowing both sides makes them equal again. A NaN equals nothing here,
    // so callers test for finite values separately.
    if (type == NC_FLOAT)
        return static_cast<float>(value) == static_cast<float>(fill);
    return value == fill;
}

// Narrows a double without leaving the float range: converting a finite value beyond it directly
// would be undefined behaviour in C++. Values too large become infinities, which fillColumn later
// treats as missing, and NaN stays NaN.
float asFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A span of days in the unit that shows it best, with one decimal at most.
QString durationText(double days)
{
    // The units run from small to large and the first whose amount is below its limit wins.
    // Examples: 0.001 days is 86.4 seconds; 0.01 days is 864 seconds, too many, so it becomes 14.4
    // minutes; 0.5 days becomes 12 hours; 3 days are 72 hours, so they stay 3 days. The last limit
    // is infinite, so any finite span finds a unit.
    const struct
    {
        double perDay;
        double below; // this unit while the span is below this many of it
        const char *one;
        const char *many;
    } units[] = {{86400.0, 120.0, "second", "seconds"},
                 {1440.0, 120.0, "minute", "minutes"},
                 {24.0, 48.0, "hour", "hours"},
                 {1.0, std::numeric_limits<double>::infinity(), "day", "days"}};
    for (const auto &u : units) {
        const double amount = days * u.perDay;
        if (amount >= u.below)
            continue;
        // The singular is chosen from the rounded text, not from the amount, so that 1.04 days
        // reads "1 day" and not "1 days".
        QString number = QString::number(amount, 'f', 1);
        if (number.endsWith(QLatin1String(".0")))
            number.chop(2);
        return QStringLiteral("%1 %2").arg(number, QLatin1String(number == QLatin1String("1") ? u.one : u.many));
    }
    return QString();
}

bool isValidLevel(float value, float fill)
{
    // Only the fill value marks a level without measurements; a NaN primary
    // value is missing, but the other values of its level are kept.
    return value != fill;
}

} // namespace

// Class-wide kind of import, set by initProfileNameLists. isCoraImport falls back on it only for a
// reader that has no importer.
int RArgoProfFileReader::s_importType = ArgoProfileType;

RArgoProfFileReader::RArgoProfFileReader(RImporter *importer, const QString &sourcePath,
                                         const QString &filePath)
    : RArgoFileReader(importer, sourcePath, filePath)
{ }

RArgoProfFileReader::~RArgoProfFileReader() = default;

// Describes this reader to the code that picks one for a file: how to recognise a file, how to
// create the reader, and how to load and release the class-wide tables that reading depends on.
FileReaderFormat RArgoProfFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Argo profile");
    f.importActions = {ImportAction::ArgoProfile, ImportAction::Cora};
    f.identify = [](const QString &path, const QByteArray &first) {
        // A data-server URL has no first bytes to look at.
        if (first.isEmpty() && path.contains(QLatin1String("://")))
            return FileReaderFormat::Unsure;
        // The signature is tested first because fileTypeOfPath has to open the file; anything that
        // does not start like netCDF is turned down without that cost.
        if (!isNetCdfStart(first))
            return FileReaderFormat::No;
        return isProfileType(fileTypeOfPath(path)) ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source,
                  const QString &file) -> RFileReader * {
        return new RArgoProfFileReader(importer, source, file);
    };
    f.loadTables = [](const ReaderTableSetup &setup) {
        initProfileNameLists(setup.argoKind == CoraType ? CoraType : ArgoProfileType);
    };
    f.releaseTables = [] { freeArgoNameLists(); };
    return f;
}

// The order matters: metaVariableNames() is dereferenced without a check, so initArgoNameLists has
// to run first. The two names added here are needed later, as the station time comes from
// JULD_LOCATION and the station label ends in DIRECTION.
void RArgoProfFileReader::initProfileNameLists(int importType)
{
    s_importType = importType;
    initArgoNameLists();
    *metaVariableNames() << QStringLiteral("JULD_LOCATION") << QStringLiteral("DIRECTION");
    buildStandardVariables(importType);
}

// The importer's current action decides; the class-wide type counts only without an importer. The
// answer switches on the pressure fallback and switches off the check for numbered platforms.
bool RArgoProfFileReader::isCoraImport() const
{
    if (m_importer)
        return m_importer->importActionId() == ImportAction::Cora;
    return s_importType == CoraType;
}

// Analyses the file without reading profiles and leaves it closed on every path. The three unnamed
// switches have no effect here, and no interactive association is ever asked for. Returns false,
// with an error in the log, when the file is no usable profile file or offers no primary variable.
bool RArgoProfFileReader::readHeader(RMessageLog *log, bool, bool, bool,
                                     bool *interactiveAssociation)
{
    if (interactiveAssociation)
        *interactiveAssociation = false;
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    m_pressureId = -1;
    if (!admitNetCdf4File(out))
        return false;
    // openFile gives no reason for a failure, so the file is opened once more just to get a netCDF
    // status for the message. The classic header is checked before the library sees it; when that
    // check fails, the status is set to "not netCDF" instead.
    if (!openFile()) {
        int ncid = -1;
        const int status = ncClassicHeaderSafe(m_filePath)
                               ? ncOpenGuarded(m_filePath, &ncid)
                               : NC_ENOTNC;
        if (status == NC_NOERR)
            nc_close(ncid);
        out.addError(QStringLiteral("%1: the file cannot be read as netCDF: %2")
                         .arg(displayName(), QString::fromUtf8(nc_strerror(status))));
        return false;
    }
    if (!isProfileType(readFileType())) {
        QByteArray type, version;
        readTypeTexts(m_ncId, &type, &version);
        out.addError(QStringLiteral("%1: DATA_TYPE \"%2\" and FORMAT_VERSION \"%3\" name no Argo "
                                    "profile file of a known version.")
                         .arg(displayName(), ncText(type.simplified().constData()),
                              ncText(version.simplified().constData())));
        closeFile();
        return false;
    }
    // The order of these three is fixed by the short circuit: the length is checked before
    // anything is read, and the variables are read only once the dimensions are known. A count of
    // zero is as fatal as an error.
    if (!checkFileLength(out) || readDimensions(out) <= 0 || readVariables(out) <= 0) {
        closeFile();
        return false;
    }
    const quint64 levels = m_dimensionLengthByName.value(QStringLiteral("N_LEVELS"), 0);
    // Checked while the length is still 64 bits wide, before it is narrowed to int. The limit is
    // 67108863 levels; five records of four bytes each then take 1342177260 bytes, which stays
    // below 2147483647.
    if (levels > static_cast<quint64>(MaxLevels)) {
        out.addError(QStringLiteral("%1: the dimension N_LEVELS of %2 levels is more than one "
                                    "profile can be read with.")
                         .arg(displayName())
                         .arg(levels));
        closeFile();
        return false;
    }
    m_levelCount = static_cast<int>(levels);
    checkShapes(out);
    // Sorts the file's variables by their dimensions. (N_PROF, N_LEVELS) gives one value per
    // sample, the same pair followed by a further dimension gives several per sample, N_PROF alone
    // gives one per station, and anything else, such as (N_PROF, N_PARAM), belongs elsewhere.
    registerFileVariables(
        [](const NcShape &shape) {
            const QStringList &d = shape.names;
            if (d.size() >= 2 && d.at(0) == QLatin1String("N_PROF") && d.at(1) == QLatin1String("N_LEVELS"))
                return d.size() == 2 ? PerSample : SeveralPerSample;
            if (d.size() == 1 && d.at(0) == QLatin1String("N_PROF"))
                return PerStation;
            return Elsewhere;
        },
        QStringLiteral("profile"));
    registerJuldReferences();
    reportMissingProfileVariables(out);

    const quint64 profiles = m_dimensionLengthByName.value(QStringLiteral("N_PROF"), 0);
    m_stationCount = static_cast<int>(std::min<quint64>(profiles, std::numeric_limits<int>::max()));
    // Starts one before the first profile, since readNextStation advances the index before it
    // reads.
    m_stationIndex = -1;
    // What follows is carried from profile to profile while reading: the last platform and cycle
    // for numbering repeats, the texts last decoded, and the header last found to be in order. It
    // is reset here so that nothing from an earlier file leaks into this one.
    m_lastPlatform.clear();
    m_lastCycle = -1;
    m_repeatCount = 0;
    m_platformText = LastText();
    m_directionText = LastText();
    m_modeText = LastText();
    m_soundHeader = false;
    // Notes only for CORA that the file holds usable pressures. buildImportVariables tests this id
    // to decide whether depth variables may be added; pressureFallback looks the pressures up
    // afresh.
    if (isCoraImport()) {
        int id = -1;
        if (nc_inq_varid(m_ncId, "PRES", &id) == NC_NOERR && hasProfileLevelShape(id))
            m_pressureId = id;
    }
    closeFile();
    // Works on the registered tables alone, so the file can already be closed.
    if (buildImportVariables())
        return true;
    const HUXVariableSet *set = standardVariables();
    const QString primary = set ? baseLabel(set->variable(set->primaryVarIndex())) : QString();
    out.addError(
        QStringLiteral("%1: %2 (variable %3)").arg(displayName(), msgNoPrimaryVariable, primary));
    return false;
}

// Replaces the general note for JULD alone, because its times are worth comparing with the ones
// actually used; other variables keep the common note.
QString RArgoProfFileReader::fileVariableNote(const QString &name, int varId, Placement placement,
                                              const NcShape &shape, const QString &note)
{
    if (name == QLatin1String("JULD") && placement == PerStation)
        return juldNote(varId);
    return RArgoFileReader::fileVariableNote(name, varId, placement, shape, note);
}

// Explains in one message that JULD is left out and what that costs: how far it lies from
// JULD_LOCATION at most, and how many stations lose their time although JULD has one. Needs the
// file open, since both variables are read in full here.
QString RArgoProfFileReader::juldNote(int juldId) const
{
    const QString lead = QStringLiteral("%1: variable JULD (the time of each profile) is not imported; the "
                                        "stations' times come from JULD_LOCATION")
                             .arg(displayName());
    // An unregistered JULD_LOCATION has two possible causes, which the message keeps apart: the
    // file has it but it was not taken up, for example for its dimensions, or the file lacks it.
    const int locationId = m_variableIds.value(QStringLiteral("JULD_LOCATION"), -1);
    int location = -1;
    if (locationId < 0)
        return lead + (nc_inq_varid(m_ncId, "JULD_LOCATION", &location) == NC_NOERR
                           ? QStringLiteral(", which is not read, so the stations have no time.")
                           : QStringLiteral(", which the file lacks, so the stations have no time."));
    // One time per profile of each, as absolute day numbers; NaN where a
    // profile has none.
    const quint64 profiles = m_dimensionLengthByName.value(QStringLiteral("N_PROF"), 0);
    // Both variables are turned into absolute day numbers because each may count from its own
    // reference date; the raw values could differ although the times are the same. The number of
    // profiles is capped at 67108864 to bound the memory.
    auto times = [this, profiles](int varId, double fill) {
        std::vector<double> out(static_cast<size_t>(std::min<quint64>(profiles, 1u << 26)), std::nan(""));
        const size_t count = out.size();
        const size_t start = 0;
        nc_type type = NC_NAT;
        if (count == 0 || nc_inq_vartype(m_ncId, varId, &type) != NC_NOERR
            || nc_get_vara_double(m_ncId, varId, &start, &count, out.data()) != NC_NOERR) {
            // A failed read may have filled part of the vector, so all of it is set back to NaN.
            std::fill(out.begin(), out.end(), std::nan(""));
            return out;
        }
        const double day = juldReference(varId).dayNumber();
        // Fill values, infinities, NaN and offsets of more than ten million days all become NaN,
        // which the comparison below takes as "no time".
        for (double &t : out)
            t = std::isfinite(t) && !isFill(t, fill, type) && std::fabs(t) <= 1e7 ? day + t : std::nan("");
        return out;
    };
    double juldFill = DefaultTimeFill;
    if (!ncFillValue(m_ncId, juldId, &juldFill))
        juldFill = DefaultTimeFill;
    const std::vector<double> juld = times(juldId, juldFill);
    const std::vector<double> station = times(locationId, m_fillValues.value(locationId, DefaultTimeFill));
    int compared = 0;
    int untimed = 0;
    int largestAt = -1;
    double largest = 0.0;
    // Example: JULD 20000.5 against JULD_LOCATION 20000.25, both from the same reference date,
    // differs by 0.25 days and is told as "6 hours". A profile without JULD is skipped; one with
    // JULD but no JULD_LOCATION counts as untimed and is not compared.
    for (size_t p = 0; p < juld.size(); ++p) {
        if (std::isnan(juld[p]))
            continue;
        if (std::isnan(station[p])) {
            ++untimed;
            continue;
        }
        ++compared;
        const double difference = std::fabs(juld[p] - station[p]);
        // Strictly greater, so largestAt stays -1 while all compared times are equal, and the
        // first profile is named when several share the largest difference.
        if (difference > largest) {
            largest = difference;
            largestAt = static_cast<int>(p);
        }
    }
    QString text = lead;
    if (largestAt >= 0)
        text += QStringLiteral(", which differs from JULD by up to %1 (profile %2).")
                    .arg(durationText(largest))
                    .arg(largestAt + 1);
    else if (compared > 0)
        text += QStringLiteral(", which equals JULD in every profile.");
    else
        text += QStringLiteral(".");
    if (untimed > 0)
        text += QStringLiteral(" In %1 of %2 profiles JULD_LOCATION is the fill value: their stations have no "
                               "time, though JULD gives one.")
                    .arg(untimed)
                    .arg(juld.size());
    return text;
}

// True only for exactly (N_PROF, N_LEVELS) in this order, compared by dimension id. The count is
// tested before the ids are fetched, because nc_inq_vardimid writes one id per dimension and dims
// has room for two. With no open file or a negative id the result is false.
bool RArgoProfFileReader::hasProfileLevelShape(int varId) const
{
    int count = 0;
    int dims[2] = {-1, -1};
    int profileDim = -1;
    int levelDim = -1;
    return m_ncId >= 0 && varId >= 0 && nc_inq_varndims(m_ncId, varId, &count) == NC_NOERR
           && count == 2 && nc_inq_vardimid(m_ncId, varId, dims) == NC_NOERR
           && nc_inq_dimid(m_ncId, "N_PROF", &profileDim) == NC_NOERR
           && nc_inq_dimid(m_ncId, "N_LEVELS", &levelDim) == NC_NOERR && dims[0] == profileDim
           && dims[1] == levelDim;
}

// The dimension names for warnings, such as "N_PROF, N_LEVELS". A variable without dimensions
// gives an empty text, and so does a failed inquiry; a dimension whose name cannot be read leaves
// an empty place in the list.
QString RArgoProfFileReader::dimensionText(int varId) const
{
    int count = 0;
    if (nc_inq_varndims(m_ncId, varId, &count) != NC_NOERR || count < 0 || count > NC_MAX_VAR_DIMS)
        return QString();
    // At least one element, so that data() can be used even for a variable without dimensions.
    std::vector<int> dims(static_cast<size_t>(std::max(count, 1)));
    if (count > 0 && nc_inq_vardimid(m_ncId, varId, dims.data()) != NC_NOERR)
        return QString();
    QStringList names;
    for (int i = 0; i < count; ++i) {
        char name[NC_MAX_NAME + 1] = {};
        if (nc_inq_dimname(m_ncId, dims[static_cast<size_t>(i)], name) != NC_NOERR)
            name[0] = 0;
        names << QString::fromUtf8(name);
    }
    return names.join(QStringLiteral(", "));
}

// Removes a variable from every table keyed by its name or id, so that later lookups give -1 and
// treat it as absent from the file. A table added for variables needs a line here too, or it keeps
// an entry for a variable nobody reads.
void RArgoProfFileReader::unregister(const QString &name, int varId)
{
    m_variableIds.remove(name);
    m_variableTypes.remove(varId);
    m_variableDimensionCounts.remove(varId);
    m_stringLengths.remove(varId);
    m_fillValues.remove(varId);
    m_timeReferences.remove(varId);
    m_qcVariableIds.remove(varId);
    m_errorVariableIds.remove(varId);
    m_rowSizeVariableIds.remove(varId);
}

// Compares the registered variables with the layout that the slice reads and the text lookups
// assume, and drops those that do not fit, each with a warning. Needs the file open and the
// variables registered.
void RArgoProfFileReader::checkShapes(RMessageLog &log)
{
    auto warn = [&](const QString &name, int varId, const QString &expected, bool counted = false) {
        // What a parameter the import leaves out held, such as a spectrum
        // per level.
        const QString held = counted ? heldValuesText(name, varId, ncVariableShape(m_ncId, varId)) : QString();
        log.addWarning(QStringLiteral("%1: variable %2 has the dimensions (%3), not (%4) as the "
                                      "format has it; it is not read%5.")
                           .arg(displayName(), name, dimensionText(varId), expected,
                                held.isEmpty() ? QString() : QStringLiteral(": ") + held));
    };
    auto nameOf = [this](int varId) {
        char name[NC_MAX_NAME + 1] = {};
        return nc_inq_varname(m_ncId, varId, name) == NC_NOERR ? QString::fromUtf8(name)
                                                               : QString();
    };
    const QString levelShape = QStringLiteral("N_PROF, N_LEVELS");
    if (const QStringList *names = dataVariableNames()) {
        for (const QString &name : *names) {
            const int id = m_variableIds.value(name, -1);
            if (id < 0)
                continue;
            // A data variable of the wrong shape or type is lost as a whole. Its flag and error
            // variables are checked only after it has passed, and a bad one costs just the link to
            // it: the values are still imported, without flags or without errors.
            if (!hasProfileLevelShape(id) || !argoProfIsNumericNcType(m_variableTypes.value(id, NC_NAT))) {
                warn(name, id, levelShape, true);
                unregister(name, id);
                continue;
            }
            const int qc = m_qcVariableIds.value(id, -1);
            if (qc >= 0) {
                nc_type type = NC_NAT;
                if (!hasProfileLevelShape(qc) || nc_inq_vartype(m_ncId, qc, &type) != NC_NOERR
                    || type != NC_CHAR) {
                    warn(nameOf(qc), qc, levelShape);
                    m_qcVariableIds.remove(id);
                }
            }
            const int error = m_errorVariableIds.value(id, -1);
            if (error >= 0) {
                nc_type type = NC_NAT;
                if (!hasProfileLevelShape(error) || nc_inq_vartype(m_ncId, error, &type) != NC_NOERR
                    || !argoProfIsNumericNcType(type)) {
                    warn(nameOf(error), error, levelShape);
                    m_errorVariableIds.remove(id);
                }
            }
        }
    }

    // Meta variables hold one value or one text per profile, or a single
    // text for the whole file.
    int profileDim = -1;
    // Without N_PROF the id stays -1, which no real dimension id equals, so only scalars and
    // single texts can pass below.
    if (nc_inq_dimid(m_ncId, "N_PROF", &profileDim) != NC_NOERR)
        profileDim = -1;
    if (const QStringList *names = metaVariableNames()) {
        for (const QString &name : *names) {
            const int id = m_variableIds.value(name, -1);
            if (id < 0)
                continue;
            const bool text = m_variableTypes.value(id, NC_NAT) == NC_CHAR;
            int count = 0;
            int dims[2] = {-1, -1};
            // At most two dimensions are accepted, and that is tested before the ids are written
            // into the two-element array. A scalar passes without further tests.
            bool ok = nc_inq_varndims(m_ncId, id, &count) == NC_NOERR && count <= 2
                      && (count == 0 || nc_inq_vardimid(m_ncId, id, dims) == NC_NOERR);
            if (ok && count > 0) {
                char last[NC_MAX_NAME + 1] = {};
                const bool stringLast = nc_inq_dimname(m_ncId, dims[count - 1], last) == NC_NOERR
                                        && isStringDimensionName(last);
                // With one dimension, a value per profile fits, as in DATA_MODE (N_PROF), and so
                // does one text for the file, as in (STRING8). With two, only a text per profile
                // fits, as in PLATFORM_NUMBER (N_PROF, STRING8).
                if (count == 1)
                    ok = dims[0] == profileDim || (text && stringLast);
                else
                    ok = dims[0] == profileDim && text && stringLast;
            }
            if (!ok) {
                warn(name, id, QStringLiteral("N_PROF"));
                unregister(name, id);
            }
        }
    }
}

// Builds the common list first and then adds depth variables for CORA. Returns whether there is a
// primary variable afterwards, so a pressure-only CORA file can succeed where the common method
// alone found none.
bool RArgoProfFileReader::buildImportVariables()
{
    const bool built = RNcFileReader::buildImportVariables();
    // A CORA profile without depths takes them from its pressures, and real
    // CORA files may hold pressures only: with pressures in the file, the
    // depth variables it lacks become import variables without a source of
    // their own, filled from the pressures where a profile has no depths.
    const HUXVariableSet *set = standardVariables();
    if (!isCoraImport() || m_pressureId < 0 || !set || set->variableCount() < 2
        || m_variableIds.isEmpty())
        return built;
    // Meta variables lead the list, so the added depths go behind them. With two meta variables
    // the first depth goes to place 2 and the second to place 3, which keeps the order of the
    // standard set.
    int firstData = 0;
    while (firstData < m_importVariables.size()
           && m_importVariables.at(firstData)->isMetaVariable())
        ++firstData;
    for (int i = 0; i < 2; ++i) {
        const HUXVariable *depth = set->variable(i);
        if (!depth || m_variableIds.contains(baseLabel(depth)))
            continue;
        auto *v = new RImportVariable(*depth);
        // No source column at all: the value source of -1 makes readPrimaryLevels find no levels,
        // which leads to the fallback, and makes readColumnSource pass the column over unless the
        // fallback supplied its values.
        v->setSourceColumns(-1, -1, -1, -1);
        m_importVariables.insert(std::min(firstData + i, int(m_importVariables.size())), v);
        if (i == set->primaryVarIndex())
            m_primaryImportVariable = v;
    }
    return m_primaryImportVariable != nullptr;
}

// Reopens the file and prepares the memory for reading; a second call while reading changes
// nothing. It returns true even on failure: the reason waits in m_pendingError until the first
// readNextStation puts it in the log.
bool RArgoProfFileReader::startReading()
{
    if (m_reading)
        return true;
    m_pendingError.clear();
    m_reportedVariables.clear();
    m_reportedFlagVariables.clear();
    m_headerDoubtTold = false;
    // A file that cannot be prepared any more (removed or replaced since
    // the analysis, memory short) still starts, so that its first read can
    // say so in the import log.
    m_reading = true;
    if (!m_recordBuffer) {
        m_pendingError = QStringLiteral("%1: the reader has no value cache.").arg(displayName());
        return true;
    }
    if (!openFile()) {
        m_pendingError =
            QStringLiteral("%1: the file cannot be opened any more.").arg(displayName());
        return true;
    }
    // Cached records and blocks belong to the previous opening of the file and are dropped before
    // anything new is stored.
    m_recordBuffer->clear();
    m_blocks.clear();
    // The number of profiles per block, from the bytes one float profile takes. 1000 levels give
    // 65; 100000 levels give 262144 / 400000 = 0, which the lower bound lifts to 1. A level count
    // of zero is taken as one to avoid dividing by zero.
    m_blockProfiles = static_cast<int>(
        std::clamp<size_t>(BlockBytes / (std::max<size_t>(static_cast<size_t>(m_levelCount), 1) * sizeof(float)), 1,
                           MostBlockProfiles));
    const int bytes = m_levelCount * 4;
    for (int record : ScratchRecords) {
        // A file without levels has nothing to read into them.
        if (!m_recordBuffer->append(record, bytes) && bytes > 0) {
            m_pendingError = QStringLiteral("%1: no memory for profiles of %2 levels.")
                                 .arg(displayName())
                                 .arg(m_levelCount);
            closeFile();
            return true;
        }
    }
    // Comes after the scratch records, so that the memory every profile needs is claimed first and
    // the meta variables take what they need beside it.
    loadMetaVariables();
    return true;
}

// The record as floats, or null when it does not exist or is shorter than one value per level.
// Callers have to test for null before they index by level.
float *RArgoProfFileReader::floatRecord(int record) const
{
    char *bytes = m_recordBuffer ? m_recordBuffer->find(record) : nullptr;
    if (!bytes || m_recordBuffer->recordLength(record) < m_levelCount * 4)
        return nullptr;
    return reinterpret_cast<float *>(bytes);
}

// As floatRecord, but one byte per level is enough.
char *RArgoProfFileReader::charRecord(int record) const
{
    char *bytes = m_recordBuffer ? m_recordBuffer->find(record) : nullptr;
    if (!bytes || m_recordBuffer->recordLength(record) < m_levelCount)
        return nullptr;
    return bytes;
}

// Copies one profile of a variable into a scratch record. On false the record still holds whatever
// was read into it before, perhaps another column's values, so the result must be tested before
// the record is used. A file without levels gives true with nothing copied.
bool RArgoProfFileReader::readProfileFloats(int varId, int profile, int record)
{
    float *out = floatRecord(record);
    const char *slice = nullptr;
    if (!out || !profileSlice(varId, profile, false, &slice))
        return false;
    if (slice)
        std::memcpy(out, slice, static_cast<size_t>(m_levelCount) * sizeof(float));
    return true;
}

// The flag counterpart of readProfileFloats, with the same rule that a failed read leaves the old
// contents in place.
bool RArgoProfFileReader::readProfileChars(int varId, int profile, int record)
{
    char *out = charRecord(record);
    const char *slice = nullptr;
    if (!out || !profileSlice(varId, profile, true, &slice))
        return false;
    if (slice)
        std::memcpy(out, slice, static_cast<size_t>(m_levelCount));
    return true;
}

// Finds the block of a variable or appends one for it, so the result is never null. The search is
// linear over the variables read so far.
RArgoProfFileReader::ProfileBlock *RArgoProfFileReader::blockOf(int varId)
{
    for (ProfileBlock &b : m_blocks) {
        if (b.varId == varId)
            return &b;
    }
    m_blocks.emplace_back();
    m_blocks.back().varId = varId;
    return &m_blocks.back();
}

// A profile's slice read on its own cost the library a seek and a read of
// every variable for every profile (600,000 seeks for 20,000 profiles):
// a block of the profiles that follow is read in one call instead.
bool RArgoProfFileReader::profileSlice(int varId, int profile, bool text, const char **slice)
{
    *slice = nullptr;
    if (profile < 0 || varId < 0)
        return false;
    const size_t n = static_cast<size_t>(m_levelCount);
    const size_t size = text ? 1 : sizeof(float);
    ProfileBlock *b = blockOf(varId);
    // Checked once per variable, not per profile. The level dimension is measured again because
    // the file was reopened since the analysis: were it shorter or longer than m_levelCount,
    // slices would have the wrong length. The fill value is kept for readColumnSource, which needs
    // it for error variables.
    if (!b->checked) {
        b->checked = true;
        size_t length = 0;
        int dims[2] = {-1, -1};
        b->shaped = hasProfileLevelShape(varId) && nc_inq_vardimid(m_ncId, varId, dims) == NC_NOERR
                    && nc_inq_dimlen(m_ncId, dims[1], &length) == NC_NOERR && length == n;
        b->haveFill = ncFillValue(m_ncId, varId, &b->fill);
    }
    if (!b->shaped)
        return false;
    // The block holds the profiles from first up to first + count - 1. With 65 per block, one that
    // starts at profile 65 serves profiles up to 129, and asking for 130 reads the next.
    if (profile < b->first || profile >= b->first + b->count) {
        // Without levels there is nothing to read; the slice stays null and the callers skip their
        // copy.
        if (n == 0)
            return true;
        // Set to empty before the buffers are overwritten, so that after a failed read no later
        // call mistakes the half-filled buffer for valid profiles.
        b->count = 0;
        // A block that reaches past damage in the file is read again
        // profile by profile, as the profiles before the damage can be.
        for (int count = b->failed ? 1 : std::max(1, std::min(m_blockProfiles, m_stationCount - profile));;
             count = 1) {
            const size_t start[2] = {static_cast<size_t>(profile), 0};
            const size_t counts[2] = {static_cast<size_t>(count), n};
            int status = NC_NOERR;
            if (text) {
                b->chars.resize(n * static_cast<size_t>(count));
                status = nc_get_vara_text(m_ncId, varId, start, counts, b->chars.data());
            } else {
                b->floats.resize(n * static_cast<size_t>(count));
                status = nc_get_vara_float(m_ncId, varId, start, counts, b->floats.data());
            }
            if (status == NC_NOERR) {
                b->first = profile;
                b->count = count;
                break;
            }
            // A single profile that cannot be read is given up. After a failed larger block the
            // loop comes round again with a count of 1, and the failed mark keeps all later reads
            // of this variable at one profile each.
            if (count == 1)
                return false;
            b->failed = true;
        }
    }
    if (n == 0)
        return true;
    // The offset is in bytes. For profile 67 in a block from 65 with 1000 levels it is 2 * 1000 *
    // 4 = 8000 for floats and 2000 for text.
    const size_t at = static_cast<size_t>(profile - b->first) * n * size;
    *slice = text ? b->chars.data() + at : reinterpret_cast<const char *>(b->floats.data()) + at;
    return true;
}

// Fills the station header from the meta variables loaded by startReading; false when there is no
// station or no valid position. It must be called once per profile and in order: a second call for
// the same profile would count it as a repeat and change its label.
bool RArgoProfFileReader::setProfileHeader(RImportStation *station, int profile)
{
    if (!station)
        return false;
    station->resetMeta();
    RImportStation::Header &h = station->header();

    // Yields a coordinate only when it is stored, finite and not the fill value; otherwise the
    // target is left alone and the profile is refused.
    auto coordinate = [this, profile](const char *name, double *value) {
        const int id = m_variableIds.value(QLatin1String(name), -1);
        double v = 0.0;
        if (!numberAt(id, profile, &v) || !std::isfinite(v)
            || isFill(v, m_fillValues.value(id, ArgoProfDefaultFloatFill), m_variableTypes.value(id)))
            return false;
        *value = v;
        return true;
    };
    double longitude = 0.0;
    double latitude = 0.0;
    if (!coordinate("LONGITUDE", &longitude) || !coordinate("LATITUDE", &latitude))
        return false;
    h.longitude = longitude;
    h.latitude = latitude;

    const QString platform = headerText("PLATFORM_NUMBER", profile, QStringLiteral("unknown"), &m_platformText);
    h.cruise = platform;
    const QString direction = headerText("DIRECTION", profile, QString(), &m_directionText);
    const QString mode = headerText("DATA_MODE", profile, QString(), &m_modeText);

    // The cycle number is read as a double and cut to an integer. Both it and its fill value are
    // tested against the int range first, because converting a larger value would be undefined; an
    // unusable fill value gives way to the default 99999.
    const int cycleId = m_variableIds.value(QStringLiteral("CYCLE_NUMBER"), -1);
    double cycleValue = 0.0;
    int cycleFill = DefaultCycleFill;
    const double fill = m_fillValues.value(cycleId, DefaultCycleFill);
    if (std::isfinite(fill) && std::fabs(fill) < 2147483647.0)
        cycleFill = static_cast<int>(std::trunc(fill));
    bool haveCycle = numberAt(cycleId, profile, &cycleValue) && std::isfinite(cycleValue)
                     && std::fabs(cycleValue) < 2147483647.0;
    const int cycle = haveCycle ? static_cast<int>(std::trunc(cycleValue)) : cycleFill;
    if (!haveCycle || cycle == cycleFill) {
        h.station = QStringLiteral("unknown");
    } else {
        // Profiles of the same platform and cycle that follow each other get a letter so their
        // labels differ: cycle 12, mode D, direction A gives "12_D_A", then "12a_D_A", then
        // "12b_D_A". Only the last station is remembered, so the same cycle turning up later,
        // after another one, starts without a letter again.
        if (platform == m_lastPlatform && cycle == m_lastCycle) {
            ++m_repeatCount;
        } else {
            m_lastPlatform = platform;
            m_lastCycle = cycle;
            m_repeatCount = 0;
        }
        QString label = QString::number(cycle);
        if (m_repeatCount > 0)
            label += QChar(96 + m_repeatCount);
        // Both texts are put in by one call, so a percent sign in the first is not taken for a
        // place marker by the second.
        label += QStringLiteral("_%1_%2").arg(mode, direction);
        // Keeps the label apart from that of the same cycle in a file that is not biogeochemical.
        if (m_isBio)
            label += QStringLiteral("_bio");
        h.station = label;
    }
    h.type = QStringLiteral("C");

    // The station time comes from JULD_LOCATION alone. When it is absent, the fill value or not
    // finite, the date fields stay as resetMeta left them and the station is still accepted.
    const int timeId = m_variableIds.value(QStringLiteral("JULD_LOCATION"), -1);
    double time = 0.0;
    if (numberAt(timeId, profile, &time) && std::isfinite(time)
        && !isFill(time, m_fillValues.value(timeId, DefaultTimeFill),
                   m_variableTypes.value(timeId))) {
        const RDateTime reference = m_timeReferences.value(timeId, RDateTime());
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        RDateTime::splitTimeValue(time, ArgoProfDaysSinceReference, &reference, year, month, day, hour,
                                  minute, seconds);
        h.year = year;
        h.month = month;
        h.day = day;
        h.hour = hour;
        h.minute = minute;
        h.second = seconds;
    }
    setExtraMetaValues(station, profile);
    return true;
}

// Reads PRES and PRES_ADJUSTED of one profile and turns them into depths in place, in the primary
// and the adjusted-depth record. Returns how many levels of PRES hold a value. Zero means no
// fallback, and the two records may have been overwritten by then; nothing uses them as depths
// unless m_fallback is set.
int RArgoProfFileReader::pressureFallback(int profile, double latitude)
{
    // The conversion depends on the latitude, so one that is no latitude ends the attempt at once.
    if (!std::isfinite(latitude) || std::fabs(latitude) > 90.0)
        return 0;
    int pres = -1;
    int adjusted = -1;
    int presQc = -1;
    int adjustedQc = -1;
    float presFill = 0.0f;
    float adjustedFill = 0.0f;
    // All or nothing: both pressures, a fill value for each and both flag variables are required,
    // and lacking any one of them means no fallback. The fill values are not defaulted here,
    // because they also have to mark the empty levels of the resulting depths.
    if (nc_inq_varid(m_ncId, "PRES", &pres) != NC_NOERR
        || nc_inq_varid(m_ncId, "PRES_ADJUSTED", &adjusted) != NC_NOERR
        || nc_get_att_float(m_ncId, pres, "_FillValue", &presFill) != NC_NOERR
        || nc_get_att_float(m_ncId, adjusted, "_FillValue", &adjustedFill) != NC_NOERR
        || !readProfileFloats(pres, profile, PrimaryRecord)
        || !readProfileFloats(adjusted, profile, AdjustedDepthRecord)
        || nc_inq_varid(m_ncId, "PRES_QC", &presQc) != NC_NOERR
        || nc_inq_varid(m_ncId, "PRES_ADJUSTED_QC", &adjustedQc) != NC_NOERR)
        return 0;
    float *depths = floatRecord(PrimaryRecord);
    float *adjustedDepths = floatRecord(AdjustedDepthRecord);
    if (!depths || !adjustedDepths)
        return 0;
    int valid = 0;
    for (int i = 0; i < m_levelCount; ++i) {
        // Only real pressures are converted; empty levels keep the fill value unconverted, so that
        // it still marks them afterwards. The count follows PRES alone: a level with nothing but
        // an adjusted pressure does not become a sample.
        if (isValidLevel(depths[i], presFill)) {
            depths[i] = asFloat(depthFromPressure(depths[i], latitude));
            ++valid;
        } else {
            depths[i] = presFill;
        }
        if (isValidLevel(adjustedDepths[i], adjustedFill))
            adjustedDepths[i] = asFloat(depthFromPressure(adjustedDepths[i], latitude));
        else
            adjustedDepths[i] = adjustedFill;
    }
    // Left for readColumnSource, which needs the fill value and flag variable of the pressures in
    // place of those of the depth variables.
    m_pressureFill = presFill;
    m_adjustedPressureFill = adjustedFill;
    m_pressureQcId = presQc;
    m_adjustedPressureQcId = adjustedQc;
    return valid;
}

// One piece: one profile, in the order its checks depend on each other: the
// positions, the valid levels of the primary variable (for CORA the
// pressures when depths are missing), then every associated column with its
// values, flags and errors at those levels.
int RArgoProfFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    // Returns 0 both at the end and for a profile that gives no station, such as one without a
    // position or without valid levels. The index has moved on in either case, so the next call
    // tries the following profile.
    if (!station || !m_reading)
        return 0;
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    ++m_stationIndex;
    if (atEnd())
        return 0;
    const int p = m_stationIndex;
    // Comes after the end test, so that the error is not repeated: reporting it moves the index to
    // the end.
    if (reportUnreadableFile(out))
        return 0;

    std::vector<char> valid;
    int sampleCount = readPrimaryLevels(p, &valid, out);
    station->clear();
    if (!readStationHeader(station, p, out))
        return 0;
    m_fallback = false;
    // Has to follow the header, because the conversion to depth needs the station's latitude. A
    // CORA profile that has depths never gets here, so depths from the file are preferred.
    if (sampleCount == 0 && isCoraImport()) {
        sampleCount = fallBackOnPressures(p, station->header().latitude, &valid);
        m_fallback = sampleCount > 0;
    }
    // Sizes the columns before fillColumn writes to them through raw pointers; with zero samples
    // it leaves the station without rows.
    station->resetColumns(sampleCount);
    if (sampleCount == 0)
        return 0;

    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !station->isActiveColumn(e.index))
            continue;
        // fillColumn writes values and flags without testing the index, so a column with less room
        // than sampleCount is passed over here.
        if (e.column->values.size() < sampleCount || e.column->flags.size() < sampleCount)
            continue;
        ColumnSource source;
        if (readColumnSource(e, p, &source, out))
            fillColumn(e, source, p, valid, sampleCount, out);
    }
    return sampleCount;
}

// True (the file ended) when the file could not be prepared for reading or
// lacks the positions every station needs: said once.
bool RArgoProfFileReader::reportUnreadableFile(RMessageLog &out)
{
    // Setting the index to the station count makes this the last attempt, and the pending text is
    // cleared so that the same message cannot appear twice.
    if (!m_pendingError.isEmpty() || m_ncId < 0 || !m_recordBuffer) {
        out.addError(m_pendingError.isEmpty()
                         ? QStringLiteral("%1: the file is not open.").arg(displayName())
                         : m_pendingError);
        m_pendingError.clear();
        m_stationIndex = m_stationCount;
        return true;
    }
    for (const char *name : {"LONGITUDE", "LATITUDE"}) {
        const int id = m_variableIds.value(QLatin1String(name), -1);
        // Loaded meta variables lie in the record buffer under their own variable id, so a
        // registered id without a record means that loading it failed. Without either coordinate
        // every profile would be refused, so reading ends here with one error instead.
        if (id < 0 || !m_recordBuffer->find(id)) {
            out.addError(QStringLiteral("%1: variable %2 %3; the file gives no stations.")
                             .arg(displayName(), QLatin1String(name),
                                  id < 0 ? QStringLiteral("is missing")
                                         : QStringLiteral("could not be read")));
            m_stationIndex = m_stationCount;
            return true;
        }
    }
    return false;
}

// The primary variable of the profile into the primary record, and which of
// its levels hold a value; the number of those.
int RArgoProfFileReader::readPrimaryLevels(int profile, std::vector<char> *valid, RMessageLog &out)
{
    const int n = m_levelCount;
    // Sized and cleared before anything can fail, so that callers may index it by level whatever
    // the outcome.
    valid->assign(static_cast<size_t>(n), 0);
    // Association 0 is the primary variable. Where it has no source in the file, as with the
    // depths added to a pressure-only CORA file, no level is valid and nothing is warned about,
    // since the fallback may still supply them.
    const RVarAssociation *primary = m_dataAssociations.value(0);
    const int primaryId = primary && primary->source ? primary->source->valueSource() : -1;
    const float primaryFill = asFloat(m_fillValues.value(primaryId, ArgoProfDefaultFloatFill));
    const bool primaryRead = primaryId >= 0 && readProfileFloats(primaryId, profile, PrimaryRecord);
    // Warned about once per variable. The set is shared with readColumnSource, so a failing
    // primary variable is not reported a second time when its column is filled.
    if (primaryId >= 0 && !primaryRead && !m_reportedVariables.contains(primaryId)) {
        m_reportedVariables.insert(primaryId);
        out.addWarning(QStringLiteral("%1: variable %2 could not be read at profile %3; "
                                      "its levels are missing.")
                           .arg(displayName(), baseLabel(primary->source))
                           .arg(profile));
    }
    int sampleCount = 0;
    if (primaryRead) {
        const float *values = floatRecord(PrimaryRecord);
        for (int i = 0; i < n; ++i) {
            (*valid)[static_cast<size_t>(i)] = isValidLevel(values[i], primaryFill);
            // The mark is 0 or 1, so adding it counts the valid levels.
            sampleCount += (*valid)[static_cast<size_t>(i)];
        }
    }
    return sampleCount;
}

// The station's header, with a warning where its platform or data mode is
// doubtful; false for a profile without a valid position.
QString RArgoProfFileReader::headerText(const char *name, int profile, const QString &defaultValue,
                                        LastText *last) const
{
    // The default stands in only when the file has no such variable; one that is present but blank
    // gives an empty text.
    const int id = m_variableIds.value(QLatin1String(name), -1);
    if (id < 0)
        return defaultValue;
    return cachedCharText(id, profile, last);
}

// Sets the header and then checks its platform and data mode. A doubt is only a warning: the
// station is kept, and false comes solely from setProfileHeader.
bool RArgoProfFileReader::readStationHeader(RImportStation *station, int profile, RMessageLog &out)
{
    if (!setProfileHeader(station, profile))
        return false;
    if (m_headerDoubtTold)
        return true;
    // Fetched again with an empty default, so that an absent PLATFORM_NUMBER is judged as empty
    // and not by the substitute "unknown" used in the header.
    const QString platform = headerText("PLATFORM_NUMBER", profile, QString(), &m_platformText);
    const QString mode = headerText("DATA_MODE", profile, QString(), &m_modeText);
    // Most neighbouring profiles share platform and mode, so a pair just found to be in order is
    // not checked again.
    if (m_soundHeader && platform == m_soundPlatform && mode == m_soundMode)
        return true;
    // CORA's platforms are named, not numbered.
    const QString doubt =
        argoHeaderDoubt(platform, mode, QStringLiteral("profile %1").arg(profile + 1), !isCoraImport());
    if (!doubt.isEmpty()) {
        out.addWarning(doubt);
    } else {
        m_soundPlatform = platform;
        m_soundMode = mode;
        m_soundHeader = true;
    }
    return true;
}

// A CORA profile without depths: the depths from its pressures, and the
// levels valid by them; the number of those (0: no fallback).
int RArgoProfFileReader::fallBackOnPressures(int profile, double latitude, std::vector<char> *valid)
{
    // The valid marks are rewritten only when the fallback gave levels; otherwise they keep the
    // zeros from readPrimaryLevels. They are derived from the depths now in the primary record,
    // which still carry the fill value of PRES.
    const int sampleCount = pressureFallback(profile, latitude);
    if (sampleCount > 0) {
        const float *depths = floatRecord(PrimaryRecord);
        for (int i = 0; i < m_levelCount; ++i)
            (*valid)[static_cast<size_t>(i)] = isValidLevel(depths[i], m_pressureFill);
    }
    return sampleCount;
}

// The values, flags and errors of the column's variables at the profile
// into the value, flag and error records; false for a column that is left
// as it is (a variable of the file not read).
bool RArgoProfFileReader::readColumnSource(const AssociationEntry &e, int profile, ColumnSource *source,
                                           RMessageLog &out)
{
    // Columns 0 and 1 are the depth and the adjusted depth. During the fallback they take their
    // values from the two converted records even though they have no source of their own.
    const bool fromPressure = m_fallback && (e.index == 0 || e.index == 1);
    if (e.source && e.valueSource < 0 && !fromPressure)
        return false;
    // A constant column needs nothing from the file; true sends it on to fillColumn, which repeats
    // the constant at each sample.
    if (!e.source)
        return true;
    const int n = m_levelCount;
    int qcId = e.flagSource;
    int errorId = e.errorSource;
    float *values = floatRecord(ValueRecord);
    if (fromPressure) {
        const int from = e.index == 0 ? PrimaryRecord : AdjustedDepthRecord;
        const float *depths = floatRecord(from);
        // Copied into the value record because fillColumn reads its values from there, whatever
        // their origin. The depth records stay intact, so column 1 can still be served after
        // column 0.
        if (values && depths && n > 0)
            std::memcpy(values, depths, static_cast<size_t>(n) * sizeof(float));
        source->haveValues = values && depths;
        source->fill = e.index == 0 ? m_pressureFill : m_adjustedPressureFill;
        qcId = e.index == 0 ? m_pressureQcId : m_adjustedPressureQcId;
        // Depths computed from pressures carry no errors.
        errorId = -1;
    } else {
        source->fill = asFloat(m_fillValues.value(e.valueSource, ArgoProfDefaultFloatFill));
        source->haveValues = readProfileFloats(e.valueSource, profile, ValueRecord);
        if (!source->haveValues && !m_reportedVariables.contains(e.valueSource)) {
            m_reportedVariables.insert(e.valueSource);
            out.addWarning(QStringLiteral("%1: variable %2 could not be read at profile %3; "
                                          "its values are missing.")
                               .arg(displayName(), baseLabel(e.source))
                               .arg(profile));
        }
    }
    // These marks guard fillColumn against the previous column: after a failed or skipped read the
    // flag and error records still hold that column's data.
    source->haveFlags = qcId >= 0 && readProfileChars(qcId, profile, FlagRecord);
    source->haveErrors = errorId >= 0 && readProfileFloats(errorId, profile, ErrorRecord);
    const ProfileBlock *errorBlock = source->haveErrors ? blockOf(errorId) : nullptr;
    // An error variable may have a fill value of its own, remembered in its block by the read just
    // before; without one, the fill value of the measurements is used.
    source->errorFill = errorBlock && errorBlock->haveFill ? asFloat(errorBlock->fill) : source->fill;
    // Says that the column has an error variable, even when its values could not be read for this
    // profile.
    e.column->hasErrors = errorId >= 0;
    return true;
}

// The converted flag of the Argo code at a level; a byte that is no code is
// said once per flag variable and taken for a blank. converted holds each
// code's conversion (a blank and "0" to "9") from its first coming up.
quint8 RArgoProfFileReader::convertedLevelFlag(const AssociationEntry &e, char flag, int profile, int level,
                                               int *converted, RMessageLog &out)
{
    if (!isArgoQcCode(flag)) {
        if (!m_reportedFlagVariables.contains(e.flagSource)) {
            m_reportedFlagVariables.insert(e.flagSource);
            out.addWarning(badArgoFlagText(
                e.flagSource, QStringLiteral("profile %1, level %2").arg(profile + 1).arg(level + 1), flag));
        }
        flag = ' ';
    }
    // Slots 0 to 9 belong to the digits and slot 10 to the blank, so "3" uses slot 3. The check
    // above guarantees that no other character reaches this index.
    int &known = converted[flag == ' ' ? 10 : flag - '0'];
    // The cast to unsigned keeps a converted code above 127 from turning negative, which would
    // look like a slot not yet made.
    if (known < 0)
        known = static_cast<unsigned char>(convertArgoFlag(flag, e.flagScheme));
    return static_cast<quint8>(known);
}

// The column's samples at the valid levels: a constant's value, or the
// value read with its flag and error.
void RArgoProfFileReader::fillColumn(const AssociationEntry &e, const ColumnSource &source, int profile,
                                     const std::vector<char> &valid, int sampleCount, RMessageLog &out)
{
    RImportStation::Column &column = *e.column;
    const float *values = floatRecord(ValueRecord);
    const float *errors = floatRecord(ErrorRecord);
    const char *flags = charRecord(FlagRecord);
    // The converted flag of each Argo code (a blank and "0" to "9"), made
    // as the code first comes up.
    int converted[11];
    std::fill(std::begin(converted), std::end(converted), -1);
    // Raw places once per column: the containers' own operator[] checks
    // for sharing at every value.
    double *outValues = e.numeric ? column.values.data() : nullptr;
    // Written without bounds checks; readNextStation has made sure that values and flags have room
    // for sampleCount entries. The errors have no such check, which is why their size is compared
    // at each write.
    quint8 *outFlags = column.flags.data();
    double *outErrors = column.errors.data();
    const int errorCount = column.errors.size();
    // A measured number column, the common case, in a loop of its own with
    // what stays the same for the column held in locals: written through
    // raw places, the values' factor and offset were otherwise read again
    // at every level.
    if (e.source && e.numeric) {
        const char *validLevels = valid.data();
        const float fill = source.fill;
        const float errorFill = source.errorFill;
        const double factor = e.factor;
        const double offset = e.offset;
        const bool haveValues = source.haveValues && values;
        const bool haveFlags = source.haveFlags && flags;
        const bool haveErrors = source.haveErrors && errors;
        const int levels = m_levelCount;
        int count = column.count;
        int n = 0;
        // Packs the valid levels into consecutive samples: with marks 1, 0, 1, 1, 0 the levels 0,
        // 2 and 3 become samples 0, 1 and 2.
        for (int level = 0; level < levels && n < sampleCount; ++level) {
            if (!validLevels[level])
                continue;
            const float v = haveValues ? values[level] : fill;
            // A level without a value still takes up a sample, so that sample n means the same
            // level in every column. It is not counted, and its flag and error stay as
            // resetColumns left them.
            if (v == fill || !std::isfinite(v)) {
                outValues[n++] = HUX::MissingValue;
                continue;
            }
            outValues[n] = v * factor + offset;
            ++count;
            if (haveFlags)
                outFlags[n] = convertedLevelFlag(e, flags[level], profile, level, converted, out);
            if (haveErrors) {
                const float ev = errors[level];
                if (ev != errorFill && std::isfinite(ev) && n < errorCount)
                    outErrors[n] = ev * factor + offset;
            }
            ++n;
        }
        // The count was kept in a local during the loop and has to be stored before leaving.
        column.count = count;
        return;
    }
    // The general loop for the remaining cases: constants, numeric or text, and measured values
    // shown as text. Levels are packed into samples just as above.
    int i = 0;
    for (int level = 0; level < m_levelCount && i < sampleCount; ++level) {
        if (!valid[static_cast<size_t>(level)])
            continue;
        if (!e.source) {
            if (e.numeric)
                outValues[i] = e.constantValue;
            else
                column.texts.append(e.constantText);
            ++column.count;
            // A constant has no flag in the file, so each sample gets the default flag of its
            // association.
            outFlags[i] = static_cast<quint8>(e.defaultFlag);
            ++i;
            continue;
        }
        const float v = source.haveValues && values ? values[level] : source.fill;
        const bool present = v != source.fill && std::isfinite(v);
        const double value = present ? v * e.factor + e.offset : HUX::MissingValue;
        // Texts are appended and not placed by index, so a missing value must add an empty text;
        // otherwise the following ones would move up a row. Seven significant digits suit the
        // precision of a float.
        if (e.numeric)
            outValues[i] = value;
        else
            column.texts.append(present ? QString::number(value, 'g', 7) : QString());
        if (present) {
            ++column.count;
            if (source.haveFlags && flags)
                outFlags[i] = convertedLevelFlag(e, flags[level], profile, level, converted, out);
            const float ev = source.haveErrors && errors ? errors[level] : source.errorFill;
            if (source.haveErrors && ev != source.errorFill && std::isfinite(ev) && i < errorCount)
                outErrors[i] = ev * e.factor + e.offset;
        }
        ++i;
    }
}
