#include "rwodncfilereader.h"

#include "cachedvalues.h"
#include "filereaderformats.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "rdatetime.h"
#include "recordview.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"
#include "rwodtables.h"
#include "rwodtxtfilereader.h"

#include <QFile>
#include <QSet>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

typedef HUXVariable V;

constexpr double Missing = HUX::MissingValue;

// Without a "_FillValue" the observed variables and the time take these as
// their fill.
constexpr double DefaultDataFill = 99999.0;
constexpr double DefaultTimeFill = 999999.0;
// The netCDF byte fill, which WOD writes into the flags of values it has
// not checked.
constexpr int ByteFill = -127;
// Days since the reference beyond this are no time of any cast; they are
// left out before the calendar arithmetic sees them.
constexpr double MaxTimeDays = 1e7;

const char *const ZName = "z";

const char *const Instruments[][2] = {
    {"Temperature_Instrument", "T: "}, {"Salinity_Instrument", "S: "},
    {"Oxygen_Instrument", "Oxy: "},    {"Phosphate_Instrument", "PO4: "},
    {"Nitrate_Instrument", "NO3: "},   {"Silicate_Instrument", "SiO4: "},
};

const char *const Methods[][2] = {
    {"Salinity_Method", "S: "},     {"Oxygen_Method", "Oxy: "},
    {"Phosphate_Method", "PO4: "},  {"Nitrate_Method", "NO3: "},
    {"Silicate_Method", "SiO4: "},  {"pH_Method", "pH: "},
    {"Chlorophyll_Method", "Chlorophyll: "}, {"Alkalinity_Method", "Alkalinity: "},
    {"tCO2_Method", "tCO2: "},
};

bool hasVariableOfRank(int ncid, const char *name, int rank)
{
    int varid = -1;
    int count = -1;
    return nc_inq_varid(ncid, name, &varid) == NC_NOERR && nc_inq_varndims(ncid, varid, &count) == NC_NOERR
           && count == rank;
}

// The flag digit of a stored WOD flag; -1 (the default flag) for a value
// outside the scheme or outside the record.
int flagDigit(double stored)
{
    if (stored == Missing)
        return -1;
    if (stored == ByteFill)
        return 0;
    if (stored >= 0.0 && stored <= 9.0 && stored == std::floor(stored))
        return static_cast<int>(stored);
    return -1;
}

} // namespace

RWodNcFileReader::RWodNcFileReader(RImporter *importer, const QString &sourcePath,
                                   const QString &filePath)
    : RNcFileReader(importer, sourcePath, filePath)
{
}

FileReaderFormat RWodNcFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("WOD netCDF");
    f.importActions = {ImportAction::Wod};
    // The text reader takes the files that neither reader recognises.
    f.suffixes = QStringList{QStringLiteral(".nc")};
    f.identify = [](const QString &path, const QByteArray &first) {
        // Classic, 64-bit offset and CDF-5 files, netCDF-4 (HDF5) files.
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        const bool classic = first.size() >= 4 && first.startsWith("CDF")
                             && (first[3] == '\x01' || first[3] == '\x02' || first[3] == '\x05');
        if (!classic && !first.startsWith(hdf5))
            return FileReaderFormat::No;
        // A damaged netCDF file is still no text file: this reader names
        // the damage.
        bool opens = false;
        if (fileLayout(path, &opens) != NotWod)
            return FileReaderFormat::Yes;
        return opens ? FileReaderFormat::No : FileReaderFormat::Unsure;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RWodNcFileReader(importer, source, file);
    };
    // The same tables as the text reader: loaded once per importer.
    const FileReaderFormat text = RWodTxtFileReader::formatEntry();
    f.loadTables = text.loadTables;
    f.releaseTables = text.releaseTables;
    return f;
}

RWodNcFileReader::Layout RWodNcFileReader::layoutOf(int ncid)
{
    if (ncid < 0)
        return NotWod;
    if (ncAttributeText(ncid, NC_GLOBAL, "source") == QLatin1String("World Ocean Database")
        && ncAttributeText(ncid, NC_GLOBAL, "featureType") == QLatin1String("Profile"))
        return RaggedCasts;
    // A single cast: no casts dimension, the cast number a scalar, the
    // depths a profile of their own.
    int castsDim = -1;
    if (nc_inq_dimid(ncid, "casts", &castsDim) != NC_NOERR && hasVariableOfRank(ncid, "wod_unique_cast", 0)
        && hasVariableOfRank(ncid, "WOD_cruise_identifier", 1) && hasVariableOfRank(ncid, ZName, 1))
        return SingleCast;
    return NotWod;
}

RWodNcFileReader::Layout RWodNcFileReader::fileLayout(const QString &path, bool *opens)
{
    int ncid = -1;
    const NcClassicExtent extent = ncClassicExtent(path);
    const bool open = !extent.headerBeyondFile && !extent.headerDamaged
                      && ncOpenGuarded(path, &ncid) == NC_NOERR;
    if (opens)
        *opens = open;
    if (!open)
        return NotWod;
    const Layout layout = layoutOf(ncid);
    nc_close(ncid);
    return layout;
}

QString RWodNcFileReader::refusalOf(int ncid)
{
    if (layoutOf(ncid) != NotWod)
        return QString();
    const QString wantSource = QStringLiteral("World Ocean Database");
    const QString wantType = QStringLiteral("Profile");
    auto found = [ncid](const char *name, const QString &want) -> QString {
        int type = NC_NAT;
        if (nc_inq_atttype(ncid, NC_GLOBAL, name, &type) != NC_NOERR)
            return QStringLiteral("no %1 attribute; this reader reads files whose %1 is \"%2\"")
                .arg(QLatin1String(name), want);
        return QStringLiteral("%1 attribute is \"%2\"; this reader reads files whose %1 is \"%3\"")
            .arg(QLatin1String(name), ncAttributeText(ncid, NC_GLOBAL, name), want);
    };
    const QString source = ncAttributeText(ncid, NC_GLOBAL, "source");
    const QString why = source != wantSource ? found("source", wantSource) : found("featureType", wantType);
    return why + QLatin1Char('.');
}

QString RWodNcFileReader::refusalOf(const QString &path)
{
    int ncid = -1;
    const NcClassicExtent extent = ncClassicExtent(path);
    if (extent.headerBeyondFile || extent.headerDamaged
        || ncOpenGuarded(path, &ncid) != NC_NOERR)
        return QString();
    const QString why = refusalOf(ncid);
    nc_close(ncid);
    return why;
}

bool RWodNcFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    const NcClassicExtent extent = ncClassicExtent(m_filePath);
    if (extent.headerBeyondFile || extent.headerDamaged) {
        out.addError(QStringLiteral("%1: the netCDF header %2; the file is damaged and not imported.")
                         .arg(displayName(), extent.headerBeyondFile
                                                 ? QStringLiteral("claims more bytes than the file holds")
                                                 : QStringLiteral("holds values against the format")));
        return false;
    }
    // A writer leaves nothing after the values: bytes inserted among them
    // move every value behind them away from where the header puts it.
    const QString extraBytes = ncClassicExtraBytesWarning(extent, displayName());
    if (!extraBytes.isEmpty())
        out.addWarning(extraBytes);
    if (!admitNetCdf4File(out))
        return false;
    if (!openFile()) {
        out.addError(QStringLiteral("%1: %2").arg(displayName(), msgFileNotOpened));
        return false;
    }
    m_layout = layoutOf(m_ncId);
    if (m_layout == NotWod) {
        const QString why = refusalOf(m_ncId);
        closeFile();
        out.addError(QStringLiteral("%1: %2").arg(displayName(), why));
        return false;
    }
    if (readDimensions(out) <= 0 || readVariables(out) <= 0) {
        closeFile();
        return false;
    }
    reportTimeUnits(out, "time", true);
    registerOtherObservedVariables();
    if (m_layout == RaggedCasts)
        reportRaggedCompanions(out);
    m_truncatedVariables = extent.truncated;
    if (m_layout == SingleCast) {
        m_stationCount = 1;
    } else {
        const quint64 casts = m_dimensionLengthByName.value(QStringLiteral("casts"), 0);
        m_stationCount = static_cast<int>(std::min<quint64>(casts, std::numeric_limits<int>::max()));
    }
    m_stationIndex = -1;
    closeFile();
    if (!buildImportVariables()) {
        out.addError(QStringLiteral("%1: no variable \"z\"; the file is not imported.").arg(displayName()));
        return false;
    }
    return true;
}

// The ragged layout stores the levels of variable X along the dimension
// X_obs, cast by cast as X_row_size counts them: a dimension without its
// variable or its row sizes leaves values that cannot be placed.
void RWodNcFileReader::reportRaggedCompanions(RMessageLog &log) const
{
    int count = 0;
    if (nc_inq_ndims(m_ncId, &count) != NC_NOERR)
        return;
    for (int dim = 0; dim < count; ++dim) {
        char name[NC_MAX_NAME + 1] = {};
        if (nc_inq_dimname(m_ncId, dim, name) != NC_NOERR)
            continue;
        const QByteArray dimension(name);
        if (!dimension.endsWith("_obs") || dimension.size() <= 4)
            continue;
        const QByteArray variable = dimension.left(dimension.size() - 4);
        int id = -1;
        QString missing;
        if (nc_inq_varid(m_ncId, variable.constData(), &id) != NC_NOERR)
            missing = QStringLiteral("no variable %1").arg(QString::fromUtf8(variable));
        else if (nc_inq_varid(m_ncId, (variable + "_row_size").constData(), &id) != NC_NOERR
                 && nc_inq_varid(m_ncId, (variable + "_rowsize").constData(), &id) != NC_NOERR)
            missing = QStringLiteral("no variable %1_row_size").arg(QString::fromUtf8(variable));
        if (!missing.isEmpty())
            log.addWarning(QStringLiteral("%1: the dimension %2 has %3; its values are not imported.")
                               .arg(displayName(), QString::fromUtf8(dimension), missing));
    }
}

void RWodNcFileReader::registerOtherObservedVariables()
{
    m_otherObserved.clear();
    m_otherUnits.clear();
    int count = 0;
    int zId = -1;
    int zDim = -1;
    if (nc_inq_nvars(m_ncId, &count) != NC_NOERR || nc_inq_varid(m_ncId, ZName, &zId) != NC_NOERR
        || nc_inq_vardimid(m_ncId, zId, &zDim) != NC_NOERR)
        return;
    static const char *const Companions[] = {"_row_size", "_rowsize", "_WODflag", "_WODprofileflag",
                                             "_sigfigs", "_origflag", "_QC", "_Instrument", "_Method"};
    for (int id = 0; id < count; ++id) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        int dims = 0;
        int dim = -1;
        if (nc_inq_varname(m_ncId, id, name) != NC_NOERR || nc_inq_vartype(m_ncId, id, &type) != NC_NOERR
            || nc_inq_varndims(m_ncId, id, &dims) != NC_NOERR || dims != 1
            || nc_inq_vardimid(m_ncId, id, &dim) != NC_NOERR)
            continue;
        const QString text = QString::fromUtf8(name);
        if (m_variableIds.contains(text) || type == NC_CHAR || type == NC_STRING)
            continue;
        bool companion = false;
        for (const char *suffix : Companions)
            companion = companion || text.endsWith(QLatin1String(suffix));
        if (companion)
            continue;
        // An observed variable: its values per level, as the depths (one
        // cast) or by row sizes of its own (ragged casts).
        const bool ragged = m_layout == RaggedCasts;
        int rowSize = -1;
        if (ragged && nc_inq_varid(m_ncId, (text + QStringLiteral("_row_size")).toUtf8().constData(), &rowSize) != NC_NOERR
            && nc_inq_varid(m_ncId, (text + QStringLiteral("_rowsize")).toUtf8().constData(), &rowSize) != NC_NOERR)
            continue;
        if (!ragged && dim != zDim)
            continue;
        if (registerVariable(text) >= 0) {
            m_otherObserved << text;
            m_otherUnits.insert(text, ncAttributeText(m_ncId, id, "units"));
        }
    }
}

bool RWodNcFileReader::buildImportVariables()
{
    if (!RNcFileReader::buildImportVariables())
        return false;
    for (const QString &name : qAsConst(m_otherObserved)) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0)
            continue;
        // The netCDF name as the comment ties the variable to its values.
        const HUXVariable v(name, m_otherUnits.value(name), name, 2, HUXQualityFlagSet::WOD,
                            HUXVariable::BASIC, HUXVariable::FLOAT, 4);
        auto *import = new RImportVariable(v);
        import->setSourceColumns(id, m_qcVariableIds.value(id, -1), m_errorVariableIds.value(id, -1), -1);
        m_importVariables.append(import);
    }
    return true;
}

void RWodNcFileReader::loadAndReport(int varId)
{
    loadReporting(varId, m_truncatedVariables, &m_pendingWarnings);
}

void RWodNcFileReader::loadRowSizes(int varId)
{
    const int rowSize = m_rowSizeVariableIds.value(varId, -1);
    if (rowSize < 0 || !m_recordBuffer)
        return;
    loadAndReport(rowSize);
    if (!m_recordBuffer->find(rowSize) || m_recordBuffer->find(rowOffsetRecord(rowSize)))
        return;
    buildRowOffsets(rowSize);
    if (!m_recordBuffer->find(rowOffsetRecord(rowSize))) {
        m_pendingWarnings << QStringLiteral("%1: no room for the row offsets of variable %2 (%3); its "
                                            "values are missing.")
                                 .arg(displayName(), noteVariable(rowSize), HUX::lastErrorText());
    }
}

bool RWodNcFileReader::startReading()
{
    if (m_reading)
        return true;
    if (!openFile()) {
        m_pendingWarnings << QStringLiteral("%1: the file does not open as a netCDF file any more.")
                                 .arg(displayName());
        return false;
    }
    if (m_recordBuffer)
        m_recordBuffer->clear();
    const NcClassicExtent extent = ncClassicExtent(m_filePath);
    m_truncatedVariables = extent.truncated;
    // The netCDF library reads records beyond the end of a cut file as
    // zeros: the record variables of such a file are lost whole.
    if (extent.records >= 0 && extent.completeRecords < extent.records)
        m_truncatedVariables += extent.recordVariables;

    // Every registered variable with its companions, once each (the name
    // lists hold some names twice).
    QSet<int> done;
    const auto load = [&](const QString &name, bool withErrors) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0 || done.contains(id))
            return;
        done.insert(id);
        loadAndReport(id);
        loadAndReport(m_qcVariableIds.value(id, -1));
        if (withErrors)
            loadAndReport(m_errorVariableIds.value(id, -1));
        if (m_layout == RaggedCasts)
            loadRowSizes(id);
    };
    for (const QStringList *names : {metaVariableNames(), dataVariableNames()}) {
        if (!names)
            continue;
        for (const QString &name : *names)
            load(name, true);
    }
    for (const QString &name : qAsConst(m_otherObserved))
        load(name, false);
    closeFile();

    if (m_layout == RaggedCasts) {
        for (const QString &name : qAsConst(m_otherObserved))
            checkRowSizes(m_variableIds.value(name, -1));
        if (dataVariableNames()) {
            for (const QString &name : qAsConst(*dataVariableNames()))
                checkRowSizes(m_variableIds.value(name, -1));
        }
        // A cast needs its depth row size: no more casts than those read.
        const int zId = m_variableIds.value(QString::fromLatin1(ZName), -1);
        const int rowSize = m_rowSizeVariableIds.value(zId, -1);
        const int64_t sizes = cachedValueCount(m_recordBuffer, rowSize, m_variableTypes.value(rowSize, NC_INT));
        if (rowSize >= 0 && sizes < m_stationCount) {
            m_pendingWarnings << QStringLiteral("%1: %2 casts by the dimension casts, but %3 row sizes of "
                                                "variable z read; only those casts are imported.")
                                     .arg(displayName()).arg(m_stationCount).arg(sizes);
            m_stationCount = static_cast<int>(sizes);
        }
    }
    m_reading = true;
    return true;
}

void RWodNcFileReader::checkRowSizes(int varId)
{
    const int rowSize = m_rowSizeVariableIds.value(varId, -1);
    if (varId < 0 || rowSize < 0 || !m_recordBuffer || !m_recordBuffer->find(varId))
        return;
    const int offsets = rowOffsetRecord(rowSize);
    const char *bytes = m_recordBuffer->find(offsets);
    const int type = m_variableTypes.value(rowSize, NC_INT);
    const int64_t rows = cachedValueCount(m_recordBuffer, rowSize, type);
    if (!bytes || rows <= 0)
        return;
    const RecordView view(bytes, m_recordBuffer->recordLength(offsets), hostByteOrder());
    const int64_t last = view.i64((rows - 1) * static_cast<int64_t>(sizeof(int64_t)));
    const double lastSize = cachedValue(m_recordBuffer, rowSize, type, rows - 1, m_fillValues.value(rowSize, 0.0), true);
    const double total = static_cast<double>(last) + (lastSize > 0.0 ? lastSize : 0.0);
    const int64_t values = cachedValueCount(m_recordBuffer, varId, m_variableTypes.value(varId, NC_FLOAT));
    if (view.ok() && total > static_cast<double>(values)) {
        m_pendingWarnings << QStringLiteral("%1: the row sizes of variable %2 add up to %3 values, but it "
                                            "holds %4; casts whose rows reach beyond them get none of its "
                                            "values.")
                                 .arg(displayName(), m_variableIds.key(varId, QStringLiteral("?")))
                                 .arg(total, 0, 'f', 0)
                                 .arg(values);
    }
}

bool RWodNcFileReader::castValues(int varId, int cast, int64_t *first, int64_t *count) const
{
    if (!m_recordBuffer || varId < 0 || cast < 0 || !m_recordBuffer->find(varId))
        return false;
    const int64_t values = cachedValueCount(m_recordBuffer, varId, m_variableTypes.value(varId, NC_FLOAT));
    if (m_layout == SingleCast) {
        *first = 0;
        *count = values;
        return cast == 0 && values > 0;
    }
    const int rowSize = m_rowSizeVariableIds.value(varId, -1);
    if (rowSize < 0)
        return false;
    const double size = cachedValue(m_recordBuffer, rowSize, m_variableTypes.value(rowSize, NC_INT), cast,
                                    m_fillValues.value(rowSize, 0.0), true);
    const int offsets = rowOffsetRecord(rowSize);
    const char *bytes = m_recordBuffer->find(offsets);
    if (size == Missing || size < 1.0 || !bytes)
        return false;
    const RecordView view(bytes, m_recordBuffer->recordLength(offsets), hostByteOrder());
    const int64_t at = static_cast<int64_t>(cast) * static_cast<int64_t>(sizeof(int64_t));
    if (!view.contains(at, sizeof(int64_t)))
        return false;
    const int64_t offset = view.i64(at);
    // The row must lie inside the values that were read.
    if (offset < 0 || offset >= values || size > static_cast<double>(values - offset))
        return false;
    *first = offset;
    *count = static_cast<int64_t>(size);
    return true;
}

void RWodNcFileReader::flushMessages(RMessageLog *log)
{
    if (!log)
        return;
    for (const QString &text : qAsConst(m_pendingWarnings))
        log->addWarning(text);
    m_pendingWarnings.clear();
}

void RWodNcFileReader::close(RMessageLog *log)
{
    flushMessages(log);
    RNcFileReader::close(log);
}

void RWodNcFileReader::setCastHeader(RImportStation *station, int cast)
{
    RImportStation::Header &h = station->header();
    const int index = castIndex(cast);
    auto position = [&](const char *name) {
        const float v = floatValue(QString::fromLatin1(name), index, static_cast<float>(Missing));
        return std::isfinite(v) ? static_cast<double>(v) : Missing;
    };
    h.longitude = position("lon");
    h.latitude = position("lat");

    const QString text = textValue(RWodTables::shortCruiseLabels() ? QStringLiteral("country")
                                                                   : QStringLiteral("WOD_cruise_identifier"),
                                   index, QString());
    h.cruise = text.isEmpty() ? QStringLiteral("WOD") : QStringLiteral("WOD_%1").arg(text);
    h.station = QString::number(intValue(QStringLiteral("wod_unique_cast"), index, -1));
    h.type = QStringLiteral("*");

    const int timeId = m_variableIds.value(QStringLiteral("time"), -1);
    const double time = cachedValue(m_recordBuffer, timeId, m_variableTypes.value(timeId, NC_DOUBLE), index,
                                    m_fillValues.value(timeId, DefaultTimeFill), true);
    if (time != Missing && time > 0.001 && time <= MaxTimeDays) {
        const RDateTime reference = m_timeReferences.value(timeId, RDateTime());
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        RDateTime::splitTimeValue(time, 31, &reference, year, month, day, hour, minute, seconds);
        h.year = year;
        h.month = month;
        h.day = day;
        h.hour = hour;
        h.minute = minute;
        h.second = seconds;
    }
}

QString RWodNcFileReader::investigatorEntries(int cast, bool *found) const
{
    *found = false;
    const int names = m_variableIds.value(QStringLiteral("Primary_Investigator"), -1);
    if (names < 0 || m_variableIds.value(QStringLiteral("Primary_Investigator_VAR"), -1) < 0)
        return QString();
    const int length = m_stringLengths.value(names, 0);
    const int64_t rows = length > 0 && m_recordBuffer && m_recordBuffer->find(names)
                             ? m_recordBuffer->recordLength(names) / length
                             : 0;
    int64_t first = 0, count = 0;
    if (m_layout == SingleCast) {
        // Every text row is an investigator of the one cast.
        count = rows;
    } else {
        // The cast's rows, checked against the text rows that were read.
        const int rowSize = m_rowSizeVariableIds.value(names, -1);
        const char *offsets = rowSize >= 0 && m_recordBuffer ? m_recordBuffer->find(rowOffsetRecord(rowSize)) : nullptr;
        if (!offsets)
            return QString();
        const double size = cachedValue(m_recordBuffer, rowSize, m_variableTypes.value(rowSize, NC_INT), cast,
                                        m_fillValues.value(rowSize, 0.0), true);
        const RecordView view(offsets, m_recordBuffer->recordLength(rowOffsetRecord(rowSize)), hostByteOrder());
        const int64_t at = static_cast<int64_t>(cast) * static_cast<int64_t>(sizeof(int64_t));
        if (size == Missing || size < 1.0 || !view.contains(at, sizeof(int64_t)))
            return QString();
        first = view.i64(at);
        if (first < 0 || first >= rows || size > static_cast<double>(rows - first))
            return QString();
        count = static_cast<int64_t>(size);
    }
    if (count < 1)
        return QString();
    QStringList entries;
    for (int64_t k = first; k < first + count && k <= std::numeric_limits<int>::max(); ++k) {
        const int row = static_cast<int>(k);
        entries << QStringLiteral("%1: %2").arg(textValue(QStringLiteral("Primary_Investigator_VAR"), row, QString()),
                                                textValue(QStringLiteral("Primary_Investigator"), row, QString()));
    }
    *found = true;
    return RWodTables::joinedEntries(entries);
}

QString RWodNcFileReader::prefixedEntries(const char *const (*table)[2], int rows, int cast) const
{
    QStringList entries;
    for (int i = 0; i < rows; ++i) {
        const QString text = textValue(QString::fromLatin1(table[i][0]), castIndex(cast), QString());
        if (!text.isEmpty())
            entries << QString::fromLatin1(table[i][1]) + text;
    }
    return RWodTables::joinedEntries(entries);
}

void RWodNcFileReader::setCastMeta(RImportStation *station, int cast)
{
    const HUXVariableSet *set = station->header().variableSet;
    if (!set)
        return;
    const int index = castIndex(cast);
    auto store = [&](int metaIndex, const QString &text) {
        if (metaIndex < 0 || metaIndex >= set->metaVariableCount())
            return;
        const HUXVariable *meta = set->metaVariable(metaIndex);
        station->setMetaValue(metaIndex, text, static_cast<quint8>(meta->defaultQualityFlag()),
                              m_metaAssociations.value(metaIndex));
    };
    auto byKind = [&](int kind, const QString &text) { store(set->indexOfMetaVarType(kind), text); };
    auto text = [&](const char *name) { return textValue(QString::fromLatin1(name), index, QString()); };
    auto number = [&](const char *label, const char *name) {
        const int id = m_variableIds.value(QString::fromLatin1(name), -1);
        const double v = cachedValue(m_recordBuffer, id, m_variableTypes.value(id, NC_INT), index,
                                     m_fillValues.value(id, -99999.0), true);
        if (v != Missing)
            store(set->indexOfMetaVariable(QString::fromLatin1(label)), QString::number(static_cast<qint64>(v)));
    };

    const float bottom = floatValue(QStringLiteral("Bottom_Depth"), index, -99999.0f);
    if (bottom != -99999.0f && std::isfinite(bottom))
        byKind(V::METABOTDEPTH, QString::number(bottom, 'g', 6));
    byKind(V::METACASTINFO, station->header().station);
    number("NODC Accession Number", "Access_no");
    number("Originator's Station Number", "Orig_Stat_Num");
    byKind(V::METAEXTRACRUISEINFO, text("WOD_cruise_identifier"));
    byKind(V::METAORIGCRUISE, text("originators_cruise_identifier"));
    byKind(V::METAORIGSTATION, text("originators_station_identifier"));
    byKind(V::METAINSTITUTION, text("Institute"));
    byKind(V::METAPLATFORM, text("Platform"));
    byKind(V::METASOURCEINFO, text("dbase_orig"));
    byKind(V::METAPROJECT, text("Project"));
    byKind(V::METAPHSCALE, text("pH_Scale"));
    byKind(V::METADEPTHCORRECTIONINFO, text("needs_z_fix"));
    bool found = false;
    const QString investigators = investigatorEntries(cast, &found);
    if (found)
        byKind(V::METAINVESTIGATOR, investigators);
    byKind(V::METAINSTRUMENTS, prefixedEntries(Instruments, int(sizeof Instruments / sizeof Instruments[0]), cast));
    byKind(V::METAMETHODINFO, prefixedEntries(Methods, int(sizeof Methods / sizeof Methods[0]), cast));
}

int RWodNcFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    flushMessages(log);
    ++m_stationIndex;
    if (atEnd() || !station || !m_recordBuffer)
        return 0;
    const int cast = m_stationIndex;
    const int zId = m_variableIds.value(QString::fromLatin1(ZName), -1);
    int64_t zFirst = 0, zCount = 0;
    if (zId < 0 || !castValues(zId, cast, &zFirst, &zCount))
        return 0;
    // The count lies within the depths read; beyond an int it is no cast.
    if (zCount > std::numeric_limits<int>::max())
        return 0;
    const int levels = static_cast<int>(zCount);

    station->clear();
    station->header().reset();
    station->resetColumns(levels);
    setCastHeader(station, cast);
    setCastMeta(station, cast);

    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.source || !e.numeric || e.valueSource < 0)
            continue;
        RImportStation::Column &column = *e.column;
        const int id = e.valueSource;
        int64_t first = 0, count = 0;
        if (column.values.size() < levels || !castValues(id, cast, &first, &count))
            continue;
        const int m = static_cast<int>(std::min<int64_t>(count, levels));
        const int type = m_variableTypes.value(id, NC_FLOAT);
        const double fill = m_fillValues.value(id, DefaultDataFill);
        const int qc = e.flagSource >= 0 && m_recordBuffer->find(e.flagSource) ? e.flagSource : -1;
        const int qcType = m_variableTypes.value(qc, NC_BYTE);
        for (int k = 0; k < m; ++k) {
            const double value = cachedValue(m_recordBuffer, id, type, first + k, fill, true);
            if (value == Missing)
                continue;
            column.values[k] = value * e.factor + e.offset;
            ++column.count;
            if (qc >= 0 && k < column.flags.size()) {
                const int digit = flagDigit(cachedValue(m_recordBuffer, qc, qcType, first + k, 0.0, false));
                column.flags[k] = RWodTables::convertedFlag(digit, e.flagScheme);
            }
        }
    }
    return levels;
}
