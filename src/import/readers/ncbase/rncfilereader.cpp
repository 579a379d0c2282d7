/*
 * Opens one netCDF file and builds a catalogue of it: its dimensions by position and the requested
 * variables by name, with their properties stored in hashes keyed by netCDF variable id. Control
 * runs from openFile through readDimensions to readVariables, which empties the catalogue and
 * calls registerVariable for each listed name; that method in turn looks up companions, fill
 * value, time reference and string length. The handle m_ncId links the steps, and a negative value
 * means no open file. Problems go to the message log or a warning list, so a damaged variable need
 * not end the import.
 */
#include "rncfilereader.h"

#include "huxerror.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"

#include <QFile>
#include <QRegularExpression>
#include <netcdf.h>

#include <vector>

namespace {

// The time-reference step reads at most this much of a "units" text.
constexpr int MaxUnitsText = 256;

// The flag companions, in the order in which they are preferred.
const char *const QcSuffixes[] = {"_QC", "_SEADATANET_QC", "_quality_flag", "_WODflag"};

// Decides which types may have their fill value read as a double in registerVariable. NC_CHAR,
// NC_STRING and user-defined types fall to the default and get no fill value there.
bool isNumericType(int type)
{
    switch (type) {
    case NC_BYTE:
    case NC_SHORT:
    case NC_INT:
    case NC_FLOAT:
    case NC_DOUBLE:
    case NC_UBYTE:
    case NC_USHORT:
    case NC_UINT:
    case NC_INT64:
    case NC_UINT64:
        return true;
    default:
        return false;
    }
}

// A variable's "units" as 8-bit text, cut to the working length of the
// time-reference step; text and netCDF-4 string attributes both count.
QByteArray unitsText(int ncid, int varid)
{
    nc_type type = NC_NAT;
    size_t length = 0;
    // A zero length is turned away here, because all.front() further down needs at least one
    // element.
    if (nc_inq_att(ncid, varid, "units", &type, &length) != NC_NOERR || length == 0)
        return QByteArray();
    QByteArray text;
    if (type == NC_CHAR) {
        // The library holds the whole attribute already, so room for it is
        // no larger than what the file's header made it keep.
        std::vector<char> all(length);
        if (nc_get_att_text(ncid, varid, "units", all.data()) != NC_NOERR)
            return QByteArray();
        // netCDF does not terminate attribute text, so the length is passed explicitly instead of
        // being searched for.
        text = QByteArray(all.data(), static_cast<int>(std::min<size_t>(length, MaxUnitsText)));
    } else if (type == NC_STRING) {
        std::vector<char *> all(length, nullptr);
        if (nc_get_att_string(ncid, varid, "units", all.data()) != NC_NOERR)
            return QByteArray();
        // A string attribute may hold several strings; only the first one is used.
        if (all.front())
            text = QByteArray(all.front(), static_cast<int>(qstrnlen(all.front(), MaxUnitsText)));
        // The library allocated these strings, so they go back to it once the text has been copied
        // out.
        nc_free_string(length, all.data());
    }
    // Text padded with NUL bytes ends at the first of them: "days" stored with two NULs has length
    // 6 and comes out with length 4.
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text;
}

} // namespace

// These pointers belong to the class and are shared by its readers. Null means that no set-up is
// active, and the lookups here then treat a list as empty.
HUXVariableSet *RNcFileReader::s_standardVariables = nullptr;
QStringList *RNcFileReader::s_metaVariableNames = nullptr;
QStringList *RNcFileReader::s_dataVariableNames = nullptr;
QStringList *RNcFileReader::s_timeVariableNames = nullptr;
QHash<QString, QString> *RNcFileReader::s_flagCompanionNames = nullptr;

RNcFileReader::RNcFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath)
    : RFileReader(importer, sourcePath, filePath)
{
    m_classifyByLabel = false;
}

RNcFileReader::~RNcFileReader()
{
    closeFile();
}

bool RNcFileReader::openFile()
{
    // A second call keeps the handle already held, so no handle is lost by opening twice.
    if (m_ncId >= 0)
        return true;
    int id = -1;
    // The header check stands first: when it fails, the short circuit keeps the file from being
    // opened at all.
    if (!ncClassicHeaderSafe(m_filePath)
        || ncOpenGuarded(m_filePath, &id) != NC_NOERR) {
        m_ncId = -1;
        return false;
    }
    m_ncId = id;
    return true;
}

bool RNcFileReader::admitNetCdf4File(RMessageLog &log) const
{
    // The trial works from the path alone and leaves m_ncId as it is, so it does not depend on
    // openFile. An empty text means the file passed.
    const QString why = ncHdf5TrialText(m_filePath);
    if (why.isEmpty())
        return true;
    log.addError(QStringLiteral("could not read %1: %2").arg(displayName(), why));
    return false;
}

void RNcFileReader::closeFile()
{
    // Resetting the handle to -1 makes a repeated call harmless, as when close() is followed by
    // the destructor.
    if (m_ncId >= 0)
        nc_close(m_ncId);
    m_ncId = -1;
}

int RNcFileReader::readDimensions(RMessageLog &log)
{
    // Records are numbered by variable id, and ids start again at 0 in every file. Records left
    // from an earlier file would be taken for this file's values.
    if (m_recordBuffer)
        m_recordBuffer->clear();
    m_dimensionNames.clear();
    m_dimensionLengths.clear();
    m_dimensionLengthByName.clear();

    int count = 0;
    if (m_ncId < 0 || nc_inq_ndims(m_ncId, &count) != NC_NOERR)
        count = 0;
    for (int id = 0; id < count; ++id) {
        char name[NC_MAX_NAME + 1] = {};
        size_t length = 0;
        if (nc_inq_dim(m_ncId, id, name, &length) != NC_NOERR) {
            // A dimension that cannot be read keeps its place with an empty name and length 0, so
            // that the position in both lists remains the netCDF dimension id.
            name[0] = 0;
            length = 0;
        }
        const QString text = QString::fromUtf8(name);
        m_dimensionNames.append(text);
        m_dimensionLengths.append(length);
        m_dimensionLengthByName.insert(text, length);
    }
    if (count <= 0) {
        log.addError(QStringLiteral("Could not find dimensions."));
        return 0;
    }
    return count;
}

// The hashes refer to one another through variable ids of one file, so they are emptied together.
// The variables found by registerFileVariables go too, which is why that method has to run after
// readVariables.
void RNcFileReader::clearVariableCatalogue()
{
    m_variableIds.clear();
    m_variableTypes.clear();
    m_variableDimensionCounts.clear();
    m_stringLengths.clear();
    m_fillValues.clear();
    m_timeReferences.clear();
    m_qcVariableIds.clear();
    m_flagVariableNames.clear();
    m_errorVariableIds.clear();
    m_rowSizeVariableIds.clear();
    m_fileVariableNames.clear();
    m_fileVariables.clear();
}

int RNcFileReader::readVariables(RMessageLog &log)
{
    clearVariableCatalogue();
    // A name in both lists is registered twice with the same result, since insert replaces the
    // entry; the returned count is therefore one of distinct names.
    for (const QStringList *list : {s_metaVariableNames, s_dataVariableNames}) {
        if (!list)
            continue;
        for (const QString &name : *list)
            registerVariable(name);
    }
    if (m_variableIds.isEmpty())
        log.addError(QStringLiteral("Could not find variables."));
    return m_variableIds.size();
}

// Returns the netCDF id, or -1 with the catalogue unchanged when the file has no variable of this
// name.
int RNcFileReader::registerVariable(const QString &name)
{
    int varId = -1;
    // netCDF names are UTF-8 by the format's own rule.
    if (m_ncId < 0 || name.isEmpty()
        || nc_inq_varid(m_ncId, name.toUtf8().constData(), &varId) != NC_NOERR)
        return -1;
    m_variableIds.insert(name, varId);

    nc_type type = NC_NAT;
    int dimensionCount = 0;
    // If the type or dimension count cannot be had, the variable stays registered by name, but
    // without type, dimension count, fill value or string length.
    const bool known = nc_inq_vartype(m_ncId, varId, &type) == NC_NOERR
                       && nc_inq_varndims(m_ncId, varId, &dimensionCount) == NC_NOERR;
    if (known) {
        m_variableTypes.insert(varId, type);
        m_variableDimensionCounts.insert(varId, dimensionCount);
    }
    registerCompanions(name, varId);

    double fill = 0.0;
    if (known && isNumericType(type) && ncFillValue(m_ncId, varId, &fill))
        m_fillValues.insert(varId, fill);
    // The string length comes after the dimension count was stored above, because
    // registerStringLength reads it from m_variableDimensionCounts.
    registerTimeReference(name, varId);
    if (known && type == NC_CHAR)
        registerStringLength(varId);
    return varId;
}

// Looks for companions by exact name in the open file and stores their ids under the id of the
// variable they serve. A companion that is absent gets no entry, so lookups with a default of -1
// report none.
void RNcFileReader::registerCompanions(const QString &name, int varId)
{
    QString found;
    auto idOf = [this, &found](const QString &companion) {
        int id = -1;
        // Remembers the name tried last. The search for flags stops at its first hit, so found
        // then names that hit.
        found = companion;
        return nc_inq_varid(m_ncId, companion.toUtf8().constData(), &id) == NC_NOERR ? id : -1;
    };
    // The format's own name for the flags first, then the suffixes.
    int qc = -1;
    if (s_flagCompanionNames && s_flagCompanionNames->contains(name))
        qc = idOf(s_flagCompanionNames->value(name));
    for (const char *suffix : QcSuffixes) {
        // Tested before each attempt, so a flag variable named by the format skips the suffixes
        // altogether. For TEMP without such a name, TEMP_QC is tried first and TEMP_SEADATANET_QC
        // only if that is absent.
        if (qc >= 0)
            break;
        qc = idOf(name + QLatin1String(suffix));
    }
    if (qc < 0 && name == QLatin1String("z"))
        qc = idOf(QStringLiteral("z_variable_quality_flag"));
    if (qc >= 0) {
        m_qcVariableIds.insert(varId, qc);
        m_flagVariableNames.insert(qc, found);
    }

    // This lookup overwrites found, so it must follow the storing of the flag variable's name.
    const int error = idOf(name + QStringLiteral("_ERROR"));
    if (error >= 0)
        m_errorVariableIds.insert(varId, error);

    int rowSize = idOf(name + QStringLiteral("_row_size"));
    if (rowSize < 0)
        rowSize = idOf(name + QStringLiteral("_rowsize"));
    if (rowSize >= 0)
        m_rowSizeVariableIds.insert(varId, rowSize);
}

void RNcFileReader::registerTimeReference(const QString &name, int varId)
{
    // The list is in lower case and compared without regard to case, so JULD matches "juld".
    if (!s_timeVariableNames || !s_timeVariableNames->contains(name, Qt::CaseInsensitive))
        return;
    const QByteArray units = unitsText(m_ncId, varId);
    RDateTime reference;
    // Only units that parse leave an entry; a time variable without one has no reference date.
    if (!units.isEmpty() && reference.setFromUnitsText(units.constData()))
        m_timeReferences.insert(varId, reference);
}

// Only writes warnings and leaves m_timeReferences alone. A variable the file lacks passes
// silently, whether required or not.
void RNcFileReader::reportTimeUnits(RMessageLog &log, const char *name, bool required) const
{
    int varId = -1;
    if (m_ncId < 0 || nc_inq_varid(m_ncId, name, &varId) != NC_NOERR)
        return;
    const QByteArray units = unitsText(m_ncId, varId);
    if (units.isEmpty()) {
        if (required)
            log.addWarning(QStringLiteral("%1: the variable %2 has no units; its times are no dates.")
                               .arg(displayName(), QLatin1String(name)));
        return;
    }
    // The date and time after "since", each field within its range.
    static const QRegularExpression reference(QStringLiteral(
        "^\\s*\\w+\\s+since\\s+(-?\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d*)?)?)?"));
    // The pattern is anchored at the start only, so text after the date, such as a time zone, is
    // accepted. "days since 1950-13-01" matches the pattern but fails the month test below.
    const QRegularExpressionMatch m = reference.match(QString::fromLatin1(units));
    bool valid = m.hasMatch();
    if (valid) {
        const int month = m.captured(2).toInt(), day = m.captured(3).toInt();
        valid = month >= 1 && month <= 12 && day >= 1 && day <= 31;
        // The time of day is optional, and group 4 is empty when the date stands alone. Seconds
        // may be absent too, and may reach 60, which leaves room for a leap second.
        if (valid && !m.captured(4).isEmpty())
            valid = m.captured(4).toInt() <= 23 && m.captured(5).toInt() <= 59
                    && (m.captured(6).isEmpty() || m.captured(6).toInt() <= 60);
    }
    if (!valid)
        log.addWarning(QStringLiteral("%1: the units \"%2\" of %3 give no reference date of the form "
                                      "\"<unit> since <date> <time>\"; its times are no dates.")
                           .arg(displayName(), QString::fromLatin1(units), QLatin1String(name)));
}

// Finds how many characters make up one text value. With dimensions (N_PROF, STRING16), the latter
// 16 long, the result is 16; with (N_PROF) alone each character is a value of its own and the
// length stays 1.
void RNcFileReader::registerStringLength(int varId)
{
    int length = 1;
    const int count = m_variableDimensionCounts.value(varId, 0);
    // The range test guards both the allocation and dims.back(), which needs at least one
    // dimension.
    if (count > 0 && count <= NC_MAX_VAR_DIMS) {
        std::vector<int> dims(static_cast<size_t>(count));
        char name[NC_MAX_NAME + 1] = {};
        size_t dimLength = 0;
        // The last dimension varies fastest in netCDF, so the characters of one text lie next to
        // each other along it.
        if (nc_inq_vardimid(m_ncId, varId, dims.data()) == NC_NOERR
            && nc_inq_dim(m_ncId, dims.back(), name, &dimLength) == NC_NOERR) {
            const QString dimName = QString::fromUtf8(name);
            if (dimName.startsWith(QLatin1String("string"), Qt::CaseInsensitive)
                || dimName.startsWith(QLatin1String("strnlen"), Qt::CaseInsensitive))
                length = static_cast<int>(std::min<size_t>(dimLength, INT32_MAX));
        }
    }
    m_stringLengths.insert(varId, length);
}

QString RNcFileReader::noteVariable(int varId)
{
    nc_type type = NC_NAT;
    // Companions are found by name but not registered themselves, so their type is fetched here on
    // first use; a type already recorded is not asked for again.
    if (!m_variableTypes.contains(varId) && nc_inq_vartype(m_ncId, varId, &type) == NC_NOERR) {
        m_variableTypes.insert(varId, type);
        double fill = 0.0;
        if (type != NC_CHAR && ncFillValue(m_ncId, varId, &fill))
            m_fillValues.insert(varId, fill);
    }
    char name[NC_MAX_NAME + 1] = {};
    if (nc_inq_varname(m_ncId, varId, name) != NC_NOERR)
        qstrncpy(name, "?", sizeof name);
    return QString::fromUtf8(name);
}

void RNcFileReader::loadReporting(int varId, const QStringList &truncated, QStringList *warnings)
{
    // A companion looked up with the default -1 can be passed in directly: negative ids are
    // ignored without a warning.
    if (varId < 0 || (m_recordBuffer && m_recordBuffer->find(varId)))
        return;
    const QString variable = noteVariable(varId);
    if (truncated.contains(variable)) {
        *warnings << QStringLiteral("%1: the file ends before the values of variable %2; they are "
                                    "missing.")
                         .arg(displayName(), variable);
        return;
    }
    if (!loadVariable(varId)) {
        *warnings << QStringLiteral("%1: variable %2 could not be read (%3); its values are "
                                    "missing.")
                         .arg(displayName(), variable, HUX::lastErrorText());
    }
}
