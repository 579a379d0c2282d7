#include "rargofilereader.h"

#include <QRegularExpression>

#include "calendar.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "ncclassicextent.h"
#include "ncclassiclayout.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rinstitutecodes.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"
#include "textutils.h"

#include <QFile>
#include <QFileInfo>
#include <netcdf.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Meta variables before this index are set from the station header.
constexpr int FirstExtraMeta = 11;

// Defaults of values whose variable has no "_FillValue".
constexpr double DefaultFloatFill = 99999.0;

// Time format of values counted in days since a reference date.
constexpr int DaysSinceReference = 31;

// The first characters of a character variable of at most one dimension,
// up to the limit; empty when the variable is missing, of another type or
// shape, or cannot be read. The result is zero-terminated in a buffer one
// larger than the limit.
QByteArray readShortText(int ncid, const char *name, int limit)
{
    int varId = -1;
    nc_type type = NC_NAT;
    int dimensionCount = 0;
    if (nc_inq_varid(ncid, name, &varId) != NC_NOERR
        || nc_inq_vartype(ncid, varId, &type) != NC_NOERR || type != NC_CHAR
        || nc_inq_varndims(ncid, varId, &dimensionCount) != NC_NOERR || dimensionCount > 1)
        return QByteArray();
    QByteArray buffer(limit + 1, '\0');
    if (dimensionCount == 0) {
        if (nc_get_var_text(ncid, varId, buffer.data()) != NC_NOERR)
            return QByteArray();
    } else {
        int dim = -1;
        size_t length = 0;
        if (nc_inq_vardimid(ncid, varId, &dim) != NC_NOERR
            || nc_inq_dimlen(ncid, dim, &length) != NC_NOERR)
            return QByteArray();
        const size_t start = 0;
        const size_t count = std::min<size_t>(length, static_cast<size_t>(limit));
        if (count > 0 && nc_get_vara_text(ncid, varId, &start, &count, buffer.data()) != NC_NOERR)
            return QByteArray();
    }
    return buffer;
}

template <class T> T storedAs(const char *bytes)
{
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

bool isNumericNcType(int type)
{
    return type >= NC_BYTE && type <= NC_UINT64 && type != NC_CHAR;
}

// What the netCDF library writes where no value was written, for a
// variable without a "_FillValue".
double netCdfDefaultFill(int type)
{
    switch (type) {
    case NC_BYTE: return NC_FILL_BYTE;
    case NC_UBYTE: return NC_FILL_UBYTE;
    case NC_SHORT: return NC_FILL_SHORT;
    case NC_USHORT: return NC_FILL_USHORT;
    case NC_INT: return NC_FILL_INT;
    case NC_UINT: return NC_FILL_UINT;
    case NC_INT64: return static_cast<double>(NC_FILL_INT64);
    case NC_UINT64: return static_cast<double>(NC_FILL_UINT64);
    case NC_FLOAT: return NC_FILL_FLOAT;
    default: return NC_FILL_DOUBLE;
    }
}

} // namespace

HUXQualityFlagSet *RArgoFileReader::s_argoFlags = nullptr;
QHash<QString, QString> *RArgoFileReader::s_dataCentreNames = nullptr;
QHash<QString, QString> *RArgoFileReader::s_instrumentTypeNames = nullptr;

RArgoFileReader::RArgoFileReader(RImporter *importer, const QString &sourcePath,
                                 const QString &filePath)
    : RNcFileReader(importer, sourcePath, filePath)
{ }

RArgoFileReader::~RArgoFileReader() = default;

int RArgoFileReader::fileTypeOf(const QByteArray &dataType, const QByteArray &formatVersion)
{
    // Both texts are cut at their first zero byte, as the C texts they are.
    QByteArray type(
        dataType.constData(),
        static_cast<int>(qstrnlen(dataType.constData(), static_cast<uint>(dataType.size()))));
    QByteArray version(formatVersion.constData(),
                       static_cast<int>(qstrnlen(formatVersion.constData(),
                                                 static_cast<uint>(formatVersion.size()))));
    if (type.isEmpty() || version.isEmpty())
        return UnknownFile;
    lowerCaseInPlace(type.data());
    const QByteArray v(trimCString(version.data()));

    if (type.contains("argo profile")) {
        if (v == "2.1")
            return Profile21;
        if (v == "2.2")
            return Profile22;
        if (v == "2.3")
            return Profile23;
        if (v == "3.")
            return Profile30;
        if (v == "3.1")
            return type.contains("b-argo profile") ? BioProfile31 : Profile31;
    }
    if (type.contains("argo synthetic profile") && v == "1.")
        return SyntheticProfile10;
    if (type.contains("argo trajectory")) {
        if (v == "2.1")
            return Trajectory21;
        if (v == "2.2")
            return Trajectory22;
        if (v == "2.3")
            return Trajectory23;
        if (v == "3.")
            return Trajectory30;
        if (v == "3.1")
            return type.contains("b-argo trajectory") ? BioTrajectory31 : Trajectory31;
    }
    return UnknownFile;
}

int RArgoFileReader::fileTypeOfNc(int ncid)
{
    if (ncid < 0)
        return UnknownFile;
    const QByteArray type = readShortText(ncid, "DATA_TYPE", MaxTypeText);
    const QByteArray version = readShortText(ncid, "FORMAT_VERSION", MaxTypeText);
    if (type.isEmpty() || version.isEmpty())
        return UnknownFile;
    return fileTypeOf(type, version);
}

bool RArgoFileReader::readTypeTexts(int ncid, QByteArray *dataType, QByteArray *formatVersion)
{
    if (ncid < 0)
        return false;
    const QByteArray type = readShortText(ncid, "DATA_TYPE", MaxTypeText);
    const QByteArray version = readShortText(ncid, "FORMAT_VERSION", MaxTypeText);
    if (dataType)
        *dataType = QByteArray(type.constData());
    if (formatVersion)
        *formatVersion = QByteArray(version.constData());
    return !type.isEmpty() && !version.isEmpty();
}

int RArgoFileReader::fileTypeOfPath(const QString &path)
{
    int ncid = -1;
    if (path.isEmpty() || !ncClassicHeaderSafe(path)
        || ncOpenGuarded(path, &ncid) != NC_NOERR)
        return UnknownFile;
    const int code = fileTypeOfNc(ncid);
    nc_close(ncid);
    return code;
}

int RArgoFileReader::readFileType()
{
    m_fileType = UnknownFile;
    m_isBio = false;
    m_fileType = fileTypeOfNc(m_ncId);
    m_isBio = isBioType(m_fileType);
    return m_fileType;
}

bool RArgoFileReader::checkFileLength(RMessageLog &log) const
{
    const int64_t needed = ncClassicDataEnd(m_filePath);
    const qint64 actual = QFileInfo(m_filePath).size();
    if (needed < 0 || actual >= needed) {
        // A writer leaves nothing after the values: bytes inserted among
        // them move every value behind them away from where the header
        // puts it.
        const QString extraBytes = ncClassicExtraBytesWarning(ncClassicExtent(m_filePath), displayName());
        if (!extraBytes.isEmpty())
            log.addWarning(extraBytes);
        return true;
    }
    log.addError(
        QStringLiteral("%1: the file is truncated: its header places values up to byte %2, "
                       "the file has %3 bytes.")
            .arg(displayName())
            .arg(needed)
            .arg(actual));
    return false;
}

RDateTime RArgoFileReader::juldReference(int varId) const
{
    RDateTime reference;
    const QByteArray units = ncAttributeText(m_ncId, varId, "units").toLatin1();
    if (units.isEmpty() || !reference.setFromUnitsText(units.left(256).constData()))
        reference = RDateTime(1950, 1, 1, 0, 0, 0.0);
    return reference;
}

void RArgoFileReader::registerJuldReferences()
{
    if (m_ncId < 0)
        return;
    for (auto it = m_variableIds.constBegin(); it != m_variableIds.constEnd(); ++it) {
        if (!it.key().startsWith(QLatin1String("JULD")) || m_timeReferences.contains(it.value()))
            continue;
        m_timeReferences.insert(it.value(), juldReference(it.value()));
    }
}

QString RArgoFileReader::fileVariableNote(const QString &name, int varId, Placement placement,
                                          const NcShape &shape, const QString &note)
{
    if (placement != SeveralPerSample)
        return note;
    const QString held = heldValuesText(name, varId, shape);
    if (held.isEmpty())
        return note;
    return (note.endsWith(QLatin1Char('.')) ? note.left(note.size() - 1) : note) + QStringLiteral(": ") + held + QLatin1Char('.');
}

QString RArgoFileReader::heldValuesText(const QString &name, int varId, const NcShape &shape) const
{
    nc_type type = NC_NAT;
    if (m_ncId < 0 || nc_inq_vartype(m_ncId, varId, &type) != NC_NOERR || !isNumericNcType(type) || !shape.ok
        || shape.names.isEmpty())
        return QString();
    quint64 total = 1;
    for (quint64 length : shape.lengths) {
        if (length == 0) {
            total = 0;
            break;
        }
        total = total > std::numeric_limits<quint64>::max() / length ? std::numeric_limits<quint64>::max()
                                                                     : total * length;
    }
    quint64 held = 0;
    // Values of a file cut short would read as zeros: only its size is
    // told.
    if (ncClassicExtent(m_filePath).truncated.contains(name) || !heldValueCount(varId, type, shape, &held))
        return QStringLiteral("it has %1 values").arg(total);
    return QStringLiteral("%1 of its %2 values are not the fill value").arg(held).arg(total);
}

bool RArgoFileReader::heldValueCount(int varId, int type, const NcShape &shape, quint64 *held) const
{
    double fill = 0.0;
    if (!ncFillValue(m_ncId, varId, &fill))
        fill = netCdfDefaultFill(type);
    // Slabs of whole rows along the first dimension, of about a million
    // values each, bound the memory for any file.
    constexpr quint64 SlabValues = 1u << 20;
    const quint64 perRow = shape.lengthBeside(shape.names.first());
    const quint64 rows = shape.lengths.first();
    if (perRow == 0 || rows == 0) {
        *held = 0;
        return true;
    }
    if (perRow > SlabValues)
        return false;
    const quint64 rowsPerSlab = std::max<quint64>(1, SlabValues / perRow);
    std::vector<double> values(static_cast<size_t>(rowsPerSlab * perRow));
    std::vector<size_t> start(static_cast<size_t>(shape.names.size()), 0);
    std::vector<size_t> count;
    for (quint64 length : shape.lengths)
        count.push_back(static_cast<size_t>(length));
    quint64 n = 0;
    for (quint64 row = 0; row < rows; row += rowsPerSlab) {
        start[0] = static_cast<size_t>(row);
        count[0] = static_cast<size_t>(std::min(rowsPerSlab, rows - row));
        if (nc_get_vara_double(m_ncId, varId, start.data(), count.data(), values.data()) != NC_NOERR)
            return false;
        const size_t read = count[0] * static_cast<size_t>(perRow);
        for (size_t i = 0; i < read; ++i) {
            const double v = values[i];
            // A float is its fill value when both agree as floats.
            const bool isFill = type == NC_FLOAT ? static_cast<float>(v) == static_cast<float>(fill) : v == fill;
            if (!isFill && !std::isnan(v))
                ++n;
        }
    }
    *held = n;
    return true;
}

void RArgoFileReader::initArgoNameLists()
{
    initNameLists();
    *metaVariableNames() << QStringLiteral("PLATFORM_NUMBER") << QStringLiteral("CYCLE_NUMBER")
                         << QStringLiteral("DATA_MODE") << QStringLiteral("LONGITUDE")
                         << QStringLiteral("LATITUDE");
    // The Argo formats flag both coordinates of a position in one variable.
    flagCompanionNames()->insert(QStringLiteral("LATITUDE"), QStringLiteral("POSITION_QC"));
    flagCompanionNames()->insert(QStringLiteral("LONGITUDE"), QStringLiteral("POSITION_QC"));
    delete s_argoFlags;
    s_argoFlags = new HUXQualityFlagSet(HUXQualityFlagSet::ARGO);
    if (!s_dataCentreNames) {
        s_dataCentreNames = argoDataCentreNames();
        delete s_instrumentTypeNames;
        s_instrumentTypeNames = wmoInstrumentTypeNames();
    }
}

void RArgoFileReader::freeArgoNameLists()
{
    freeNameLists();
    delete s_argoFlags;
    delete s_dataCentreNames;
    delete s_instrumentTypeNames;
    s_argoFlags = nullptr;
    s_dataCentreNames = nullptr;
    s_instrumentTypeNames = nullptr;
}

char RArgoFileReader::convertArgoFlag(char code, const HUXQualityFlagSet &target)
{
    // Not copied for every flag: a copy of the set took longer than the
    // conversion.
    static const HUXQualityFlagSet standard(HUXQualityFlagSet::ARGO);
    const HUXQualityFlagSet &argo = s_argoFlags ? *s_argoFlags : standard;
    return argo.convertFlag(code, target);
}

QString RArgoFileReader::badArgoFlagText(int qcVarId, const QString &place, char code) const
{
    const auto u = static_cast<unsigned char>(code);
    const QString shown = u >= 32 && u < 127 ? QStringLiteral("\"%1\"").arg(QLatin1Char(code))
                                             : QStringLiteral("byte 0x%1").arg(u, 2, 16, QLatin1Char('0'));
    return QStringLiteral("%1: variable %2, %3: the quality flag %4 is none of the Argo codes (\"0\" to "
                          "\"9\", a blank); the value is imported without a flag.")
        .arg(displayName(), m_flagVariableNames.value(qcVarId, m_variableIds.key(qcVarId)), place, shown);
}

QString RArgoFileReader::argoHeaderDoubt(const QString &platform, const QString &mode, const QString &place,
                                         bool numbered)
{
    if (m_headerDoubtTold)
        return QString();
    QString doubt;
    static const QRegularExpression wmoNumber(QStringLiteral("^(\\d{5}|\\d{7})$"));
    if (platform.isEmpty())
        doubt = QStringLiteral("its PLATFORM_NUMBER is empty");
    else if (numbered && !wmoNumber.match(platform).hasMatch())
        doubt = QStringLiteral("its PLATFORM_NUMBER \"%1\" is no WMO number of 5 or 7 digits").arg(platform);
    else if (!mode.isEmpty() && mode != QLatin1String("R") && mode != QLatin1String("A") && mode != QLatin1String("D"))
        doubt = QStringLiteral("its DATA_MODE \"%1\" is none of \"R\", \"A\", \"D\"").arg(mode);
    if (doubt.isEmpty())
        return QString();
    m_headerDoubtTold = true;
    return QStringLiteral("%1: %2: %3.").arg(displayName(), place, doubt);
}

void RArgoFileReader::reportMissingProfileVariables(RMessageLog &log) const
{
    for (const char *name : {"PLATFORM_NUMBER", "CYCLE_NUMBER", "DIRECTION", "DATA_MODE", "LATITUDE", "LONGITUDE"}) {
        if (!m_variableIds.contains(QLatin1String(name)))
            log.addWarning(QStringLiteral("%1: the file has no variable %2, which every Argo profile file "
                                          "holds.")
                               .arg(displayName(), QLatin1String(name)));
    }
}

const char *RArgoFileReader::charBytes(int varId, int index, int *length) const
{
    *length = 0;
    if (!m_recordBuffer || varId < 0 || index < 0)
        return nullptr;
    const char *record = m_recordBuffer->find(varId);
    const int stringLength = m_stringLengths.value(varId, 0);
    if (!record || stringLength < 1)
        return nullptr;
    const int64_t recordLength = m_recordBuffer->recordLength(varId);
    const int64_t offset = static_cast<int64_t>(index) * stringLength;
    if (offset >= recordLength)
        return nullptr;
    const int n = static_cast<int>(std::min<int64_t>(stringLength, recordLength - offset));
    // The texts are blank-padded: a bytewise search for the end ran the
    // whole width of every text of every profile.
    const char *text = record + offset;
    const void *end = std::memchr(text, 0, static_cast<size_t>(n));
    *length = end ? static_cast<int>(static_cast<const char *>(end) - text) : n;
    return text;
}

QString RArgoFileReader::charText(int varId, int index) const
{
    int length = 0;
    const char *bytes = charBytes(varId, index, &length);
    if (!bytes)
        return QString();
    QByteArray text(bytes, length);
    return ncText(trimCString(text.data()));
}

bool RArgoFileReader::numberAt(int varId, int index, double *value) const
{
    if (!m_recordBuffer || varId < 0 || index < 0 || !value)
        return false;
    const char *record = m_recordBuffer->find(varId);
    const int type = m_variableTypes.value(varId, NC_NAT);
    if (!record || !isNumericNcType(type))
        return false;
    const int64_t size = ncTypeSize(type);
    const int64_t count = m_recordBuffer->recordLength(varId) / size;
    if (index >= count)
        return false;
    const char *p = record + static_cast<int64_t>(index) * size;
    // The record holds the values as the library delivered them, in the
    // host's order; a copy keeps unaligned records defined.
    switch (type) {
    case NC_BYTE: *value = storedAs<int8_t>(p); break;
    case NC_UBYTE: *value = storedAs<uint8_t>(p); break;
    case NC_SHORT: *value = storedAs<int16_t>(p); break;
    case NC_USHORT: *value = storedAs<uint16_t>(p); break;
    case NC_INT: *value = storedAs<int32_t>(p); break;
    case NC_UINT: *value = storedAs<uint32_t>(p); break;
    case NC_INT64: *value = static_cast<double>(storedAs<int64_t>(p)); break;
    case NC_UINT64: *value = static_cast<double>(storedAs<uint64_t>(p)); break;
    case NC_FLOAT: *value = storedAs<float>(p); break;
    case NC_DOUBLE: *value = storedAs<double>(p); break;
    default: return false;
    }
    return true;
}

QString RArgoFileReader::cachedCharText(int varId, int index, LastText *last) const
{
    int count = 0;
    const char *bytes = charBytes(varId, index, &count);
    if (!bytes) {
        last->made = false;
        return QString();
    }
    if (last->made && last->bytes.size() == count && std::memcmp(last->bytes.constData(), bytes, size_t(count)) == 0)
        return last->text;
    QByteArray text(bytes, count);
    last->text = ncText(trimCString(text.data()));
    last->bytes = QByteArray(bytes, count);
    last->made = true;
    return last->text;
}

QString RArgoFileReader::extraMetaText(ExtraMeta &meta, int index) const
{
    if (meta.type == NC_CHAR) {
        const int at = meta.singleText ? 0 : index;
        int count = 0;
        const char *bytes = charBytes(meta.varId, at, &count);
        LastText &last = meta.last;
        if (last.made && bytes && last.bytes.size() == count
            && std::memcmp(last.bytes.constData(), bytes, size_t(count)) == 0)
            return last.text;
        QString text = charText(meta.varId, at);
        if (meta.table == ExtraMeta::DataCentres && s_dataCentreNames)
            text = codeWithText(text, *s_dataCentreNames);
        else if (meta.table == ExtraMeta::InstrumentTypes && s_instrumentTypeNames)
            text = codeWithText(text, *s_instrumentTypeNames);
        last.made = bytes != nullptr;
        last.bytes = bytes ? QByteArray(bytes, count) : QByteArray();
        last.text = text;
        return text;
    }
    double value = 0.0;
    if (!numberAt(meta.varId, index, &value))
        return QString();
    if (meta.type == NC_FLOAT) {
        if (static_cast<float>(value) == static_cast<float>(meta.fill) || !std::isfinite(value))
            return QString();
        return QString::number(value, 'g', 6);
    }
    if (meta.type == NC_DOUBLE && meta.juld) {
        if (value == meta.fill || !std::isfinite(value))
            return QString();
        // Equal times of neighbouring stations (a cycle's profiles) read as
        // the same text.
        if (meta.valueMade && value == meta.lastValue)
            return meta.lastValueText;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        RDateTime::splitTimeValue(value, DaysSinceReference, &meta.reference, year, month, day, hour,
                                  minute, seconds);
        meta.lastValueText = dateTimeText(year, month, day, hour, minute, seconds);
        meta.lastValue = value;
        meta.valueMade = true;
        return meta.lastValueText;
    }
    return QString();
}

bool RArgoFileReader::extraMetaPlanHolds(const HUXVariableSet *set) const
{
    const ExtraMetaPlan &p = m_extraMetaPlan;
    return p.made && p.set == set && p.associations.isSharedWith(m_metaAssociations)
           && p.types.isSharedWith(m_variableTypes) && p.lengths.isSharedWith(m_stringLengths)
           && p.dimensions.isSharedWith(m_variableDimensionCounts) && p.fills.isSharedWith(m_fillValues)
           && p.references.isSharedWith(m_timeReferences);
}

void RArgoFileReader::makeExtraMetaPlan(const HUXVariableSet *set)
{
    ExtraMetaPlan &p = m_extraMetaPlan;
    p = ExtraMetaPlan();
    p.set = set;
    p.associations = m_metaAssociations;
    p.types = m_variableTypes;
    p.lengths = m_stringLengths;
    p.dimensions = m_variableDimensionCounts;
    p.fills = m_fillValues;
    p.references = m_timeReferences;
    p.made = true;
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int k = it.key();
        const RVarAssociation *association = it.value();
        if (k < FirstExtraMeta || k >= set->metaVariableCount() || !association)
            continue;
        const HUXVariable *variable = set->metaVariable(k);
        const RImportVariable *source = association->source;
        ExtraMeta meta;
        meta.index = k;
        meta.association = association;
        meta.flag = static_cast<quint8>(variable->defaultQualityFlag());
        meta.varId = source ? source->valueSource() : -1;
        // The file variable that is read decides which code table applies,
        // whatever the target collection calls its meta variable.
        QString name = source ? baseLabel(source) : QString();
        if (name.isEmpty())
            name = baseLabel(variable);
        if (name == QLatin1String("DATA_CENTRE"))
            meta.table = ExtraMeta::DataCentres;
        else if (name == QLatin1String("WMO_INST_TYPE"))
            meta.table = ExtraMeta::InstrumentTypes;
        meta.juld = name.startsWith(QLatin1String("JULD"));
        meta.type = m_variableTypes.value(meta.varId, NC_CHAR);
        // A variable of one string holds the file's single text.
        meta.singleText = m_variableDimensionCounts.value(meta.varId, 1) <= 1
                          && m_stringLengths.value(meta.varId, 0) > 1;
        meta.fill = m_fillValues.value(meta.varId, DefaultFloatFill);
        meta.reference = m_timeReferences.value(meta.varId, RDateTime());
        p.metas.push_back(std::move(meta));
    }
}

void RArgoFileReader::setExtraMetaValues(RImportStation *station, int index)
{
    const HUXVariableSet *set = station ? station->header().variableSet : nullptr;
    if (!set)
        return;
    if (!extraMetaPlanHolds(set))
        makeExtraMetaPlan(set);
    for (ExtraMeta &meta : m_extraMetaPlan.metas) {
        QString text;
        if (meta.varId < 0 || !m_recordBuffer || !m_recordBuffer->find(meta.varId))
            text = meta.association->text;
        else
            text = extraMetaText(meta, index);
        if (!text.isEmpty())
            station->setMetaValue(meta.index, text, meta.flag, meta.association);
    }
}
