#include "rsdnncfilereader.h"

#include "cachedvalues.h"
#include "filereaderformats.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "ncshape.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rmetavartemplates.h"
#include "rrecordbuffer.h"
#include "rsdnsemanticheader.h"
#include "rsdnsupport.h"
#include "rvarassociation.h"

#include <QFile>
#include <QMetaEnum>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using V = HUXVariable;
using Q = HUXQualityFlagSet;

namespace {

constexpr double Missing = -1e10;

// The fill values the format's header variables take when they declare
// none.
constexpr double PositionFill = 99999.0;
constexpr double TimeFill = 999999.0;
constexpr double BotDepthFill = -999.0;
constexpr double DataFill = 99999.0;

// The identifier texts are read up to this length.
constexpr size_t MaxIdText = 256;

const char *const InstanceDimension = "INSTANCE";
const char *const ReferenceDimension = "REFMAX";

const char *const MetaNames[] = {"SDN_CRUISE",       "SDN_STATION",   "LONGITUDE", "LATITUDE",
                                 "SDN_BOT_DEPTH",    "SDN_LOCAL_CDI_ID", "SDN_EDMO_CODE",
                                 "SDN_XLINK"};

int enumValue(const QMetaEnum &e, const QString &key)
{
    bool ok = false;
    const int v = e.keyToValue(key.trimmed().toLatin1().constData(), &ok);
    return ok ? v : 0;
}

int clampedCount(qint64 n)
{
    return static_cast<int>(std::max<qint64>(0, std::min<qint64>(n, std::numeric_limits<int>::max())));
}

// Row 0 of a character variable along its last dimension, at most
// MaxIdText characters; present false when the variable is absent, holds
// no row or is no character variable.
QString firstText(int ncid, const char *name, bool *present)
{
    *present = false;
    int varid = -1;
    nc_type type = NC_NAT;
    int count = 0;
    if (nc_inq_varid(ncid, name, &varid) != NC_NOERR || nc_inq_vartype(ncid, varid, &type) != NC_NOERR
        || type != NC_CHAR || nc_inq_varndims(ncid, varid, &count) != NC_NOERR || count < 1
        || count > NC_MAX_VAR_DIMS)
        return QString();
    std::vector<int> dims(static_cast<size_t>(count));
    if (nc_inq_vardimid(ncid, varid, dims.data()) != NC_NOERR)
        return QString();
    std::vector<size_t> start(static_cast<size_t>(count), 0), edge(static_cast<size_t>(count), 1);
    for (int i = 0; i < count; ++i) {
        size_t n = 0;
        if (nc_inq_dimlen(ncid, dims[static_cast<size_t>(i)], &n) != NC_NOERR || n == 0)
            return QString();
        if (i == count - 1)
            edge[static_cast<size_t>(i)] = std::min(n, MaxIdText);
    }
    QByteArray text(static_cast<int>(edge.back()), '\0');
    if (nc_get_vara_text(ncid, varid, start.data(), edge.data(), text.data()) != NC_NOERR)
        return QString();
    *present = true;
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return ncText(text.constData(), text.size()).trimmed();
}

// The first value of an integer variable as decimal text; empty when the
// variable is absent or its first value missing.
QString firstInteger(int ncid, const char *name)
{
    int varid = -1;
    nc_type type = NC_NAT;
    if (nc_inq_varid(ncid, name, &varid) != NC_NOERR || nc_inq_vartype(ncid, varid, &type) != NC_NOERR
        || type == NC_CHAR || type == NC_STRING)
        return QString();
    const NcShape shape = ncVariableShape(ncid, varid);
    for (quint64 n : shape.lengths)
        if (n == 0)
            return QString();
    const std::vector<size_t> index(static_cast<size_t>(std::max(1, shape.lengths.size())), 0);
    double value = ncReadValue(ncid, varid, type, index.data());
    double fill = 0.0;
    if (ncFillValue(ncid, varid, &fill) && value == fill)
        value = Missing;
    if (value == Missing || !std::isfinite(value) || std::fabs(value) > 9.2e18)
        return QString();
    return QString::number(static_cast<qint64>(value));
}

bool isSdnNetCdf(int ncid)
{
    return ncAttributeText(ncid, NC_GLOBAL, "Conventions").contains(QLatin1String("SeaDataNet"), Qt::CaseInsensitive)
           && !ncAttributeText(ncid, NC_GLOBAL, "featureType").isEmpty();
}

} // namespace

RSdnNcFileReader::RSdnNcFileReader(RImporter *importer, const QString &sourcePath,
                                   const QString &filePath)
    : RNcFileReader(importer, sourcePath, filePath)
{
}

RSdnNcFileReader::~RSdnNcFileReader() = default;

FileReaderFormat RSdnNcFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("SeaDataNet_NetCDF");
    f.importActions = {ImportAction::SeaDataNet};
    f.suffixes = QStringList{QStringLiteral(".nc")};
    f.identify = [](const QString &path, const QByteArray &first) {
        // Classic, 64-bit offset and CDF-5 files, netCDF-4 (HDF5) files.
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        if (!first.startsWith("CDF") && !first.startsWith(hdf5))
            return FileReaderFormat::No;
        return isSdnNcFile(path) ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RSdnNcFileReader(importer, source, file);
    };
    // The tables are those of the SeaDataNet spreadsheet reader; the
    // importer loads them once for both.
    f.loadTables = &RSdnSupport::loadTables;
    f.releaseTables = &RSdnSupport::release;
    return f;
}

bool RSdnNcFileReader::isSdnNcFile(const QString &path)
{
    int ncid = -1;
    // A header the library itself cannot walk safely is not opened.
    if (ncClassicExtent(path).headerBeyondFile || !ncClassicHeaderSafe(path)
        || ncOpenGuarded(path, &ncid) != NC_NOERR)
        return false;
    const bool yes = isSdnNetCdf(ncid);
    nc_close(ncid);
    return yes;
}

// --- Header -----------------------------------------------------------------

bool RSdnNcFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    const NcClassicExtent extent = ncClassicExtent(m_filePath);
    if (extent.headerBeyondFile) {
        out.addError(QStringLiteral("%1: the netCDF header claims more bytes than the file holds; the file "
                                    "is damaged and not imported.")
                         .arg(displayName()));
        return false;
    }
    // A writer leaves nothing after the values: bytes inserted among them
    // move every value behind them away from where the header puts it.
    const QString extraBytes = ncClassicExtraBytesWarning(ncClassicExtent(m_filePath), displayName());
    if (!extraBytes.isEmpty())
        out.addWarning(extraBytes);
    if (!admitNetCdf4File(out))
        return false;
    if (!openFile()) {
        out.addError(msgFileNotOpened);
        return false;
    }
    m_truncatedVariables = extent.truncated;
    bool result = identifyFile(out);
    if (result) {
        m_log = &out;
        result = buildImportVariables();
        m_log = nullptr;
    }
    closeFile();
    return result;
}

bool RSdnNcFileReader::identifyFile(RMessageLog &log)
{
    if (!metaVariableNames() || !dataVariableNames()) {
        log.addError(QStringLiteral("%1: the SeaDataNet support data are not loaded.").arg(displayName()));
        return false;
    }
    if (!ncAttributeText(m_ncId, NC_GLOBAL, "Conventions").contains(QLatin1String("SeaDataNet"), Qt::CaseInsensitive)) {
        log.addError(msgNotSdnNetCdf);
        return false;
    }
    const QString feature = ncAttributeText(m_ncId, NC_GLOBAL, "featureType");
    if (feature.isEmpty()) {
        log.addError(msgNoFeatureType);
        return false;
    }
    int variableCount = 0;
    if (nc_inq_nvars(m_ncId, &variableCount) != NC_NOERR)
        variableCount = 0;
    if (readDimensions(log) <= 0)
        return false;

    QStringList &meta = *metaVariableNames();
    QStringList &data = *dataVariableNames();
    meta.clear();
    data.clear();
    for (const char *name : MetaNames)
        meta << QLatin1String(name);
    m_stationIndex = -1;
    m_pointsPerInstance = 1;
    int unlimited = -1;
    m_instanceIsRecord = nc_inq_unlimdim(m_ncId, &unlimited) == NC_NOERR && unlimited >= 0
                         && m_dimensionNames.value(unlimited) == QLatin1String(InstanceDimension);
    m_instanceCount = static_cast<qint64>(std::min<quint64>(
        m_dimensionLengthByName.value(QLatin1String(InstanceDimension), 0), std::numeric_limits<int>::max()));

    QString levelDimension;
    const qint64 maxz = static_cast<qint64>(std::min<quint64>(m_dimensionLengthByName.value(QStringLiteral("MAXZ"), 0),
                                                              std::numeric_limits<int>::max()));
    const qint64 maxt = static_cast<qint64>(std::min<quint64>(m_dimensionLengthByName.value(QStringLiteral("MAXT"), 0),
                                                              std::numeric_limits<int>::max()));
    if (feature == QLatin1String("profile")) {
        featureType = Profile;
        levelDimension = QStringLiteral("MAXZ");
        primaryCandidates = QStringList{QStringLiteral("DEPTH"), QStringLiteral("PRES"), QStringLiteral("HEIGHT")};
        m_stationCount = clampedCount(m_instanceCount);
        levelCount = clampedCount(maxz);
        meta << QStringLiteral("TIME");
    } else if (feature == QLatin1String("timeSeries")) {
        featureType = TimeSeries;
        levelDimension = QStringLiteral("MAXT");
        primaryCandidates = QStringList{QStringLiteral("TIME")};
        m_stationCount = clampedCount(m_instanceCount);
        levelCount = clampedCount(maxt);
    } else if (feature == QLatin1String("trajectory")) {
        featureType = Trajectory;
        levelDimension = QStringLiteral("MAXT");
        primaryCandidates = QStringList{QStringLiteral("DEPTH"), QStringLiteral("PRES"), QStringLiteral("HEIGHT")};
        // Every point is a station; the points are those of the first
        // instance, whose cruise they all carry.
        m_stationCount = clampedCount(maxt);
        m_pointsPerInstance = std::max<qint64>(1, maxt);
        levelCount = 1;
    } else {
        log.addError(msgUnknownFeatureType.arg(feature));
        featureType = UnknownFeature;
        return false;
    }

    for (int id = 0; id < variableCount; ++id) {
        char name[NC_MAX_NAME + 1] = {};
        if (nc_inq_varname(m_ncId, id, name) != NC_NOERR)
            continue;
        const QString text = QString::fromUtf8(name);
        if (meta.contains(text))
            continue;
        const NcShape shape = ncVariableShape(m_ncId, id);
        if (shape.ok && shape.names.size() >= 2 && shape.names.at(0) == QLatin1String(InstanceDimension)
            && shape.names.at(1) == levelDimension)
            data << text;
    }
    // A trajectory gives the time of each point; it is no import variable.
    if (featureType == Trajectory && !data.contains(QStringLiteral("TIME")))
        meta << QStringLiteral("TIME");

    bool result = readVariables(log) > 0;
    dropMisshapenVariables(log, levelDimension);

    bool present = false;
    localCdiId = firstText(m_ncId, "SDN_LOCAL_CDI_ID", &present);
    if (!present)
        localCdiId = QStringLiteral("unknown");
    edmoCode = firstInteger(m_ncId, "SDN_EDMO_CODE");
    if (localCdiId.isEmpty()) {
        log.addError(msgMandatoryVarNotFound.arg(QStringLiteral("SDN_LOCAL_CDI_ID")));
        result = false;
    }
    if (edmoCode.isEmpty()) {
        log.addError(msgMandatoryVarNotFound.arg(QStringLiteral("SDN_EDMO_CODE")));
        result = false;
    }

    // The time of the stations by TIME's own units and calendar.
    m_timeUnits.reset();
    m_timeReported = false;
    const int time = m_variableIds.value(QStringLiteral("TIME"), -1);
    if (time >= 0) {
        m_timeUnits.reset(new CfTimeUnits(ncAttributeText(m_ncId, time, "units"),
                                          ncAttributeText(m_ncId, time, "calendar")));
        if (!m_timeUnits->ok())
            log.addWarning(QStringLiteral("%1: variable TIME: %2; the stations get no date.")
                               .arg(displayName(), m_timeUnits->error()));
    }
    return result;
}

void RSdnNcFileReader::dropMisshapenVariables(RMessageLog &log, const QString &levelDimension)
{
    for (const QString &name : qAsConst(*dataVariableNames())) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0)
            continue;
        const NcShape shape = ncVariableShape(m_ncId, id);
        const int type = m_variableTypes.value(id, NC_NAT);
        const bool numeric = type >= NC_BYTE && type <= NC_UINT64 && type != NC_CHAR;
        if (!numeric || shape.names.size() != 2) {
            log.addWarning(QStringLiteral("%1: variable %2 has the dimensions %3, not (%4, %5) of numbers; it "
                                          "is not imported.")
                               .arg(displayName(), name, shape.text(), QLatin1String(InstanceDimension),
                                    levelDimension));
            m_variableIds.remove(name);
            m_qcVariableIds.remove(id);
            continue;
        }
        const int qc = m_qcVariableIds.value(id, -1);
        if (qc < 0)
            continue;
        const NcShape qcShape = ncVariableShape(m_ncId, qc);
        if (!qcShape.ok || qcShape.lengths != shape.lengths) {
            log.addWarning(QStringLiteral("%1: the quality flags of variable %2 have the dimensions %3, not "
                                          "those of the variable; they are not imported.")
                               .arg(displayName(), name, qcShape.text()));
            m_qcVariableIds.remove(id);
        }
    }
}

bool RSdnNcFileReader::buildImportVariables()
{
    if (m_variableIds.isEmpty())
        return false;
    const bool wasOpen = m_ncId >= 0;
    if (!wasOpen && !openFile())
        return false;
    clearAssociations();
    deleteImportVariables();
    if (!m_sharedTargetSet)
        delete m_targetSet;
    m_targetSet = nullptr;
    m_sharedTargetSet = false;
    instrumentInfos.clear();
    primaryVarId = -1;
    m_sampleQFScheme = Q::SEADATANET;
    m_stationQFScheme = Q::SEADATANET;

    for (const QString &name : qAsConst(*metaVariableNames()))
        addImportVariable(name);
    RSdnSupport::appendExtraMetaVariables(this);
    for (const QString &name : qAsConst(*dataVariableNames())) {
        if (name == QLatin1String("crs") || name.endsWith(QLatin1String("_QC")))
            continue;
        addImportVariable(name);
    }
    if (!wasOpen)
        closeFile();

    if (!m_primaryImportVariable) {
        if (m_log)
            m_log->addError(msgNoPrimaryVariable);
        return false;
    }
    m_importVariables.removeOne(m_primaryImportVariable);
    m_importVariables.prepend(m_primaryImportVariable);

    const QStringList attributes = RSdnSupport::primaryVarAttributes(m_primaryImportVariable);
    m_dataField = enumValue(QMetaEnum::fromType<HUXCollection::DataField>(), attributes.value(1));
    m_dataType = enumValue(QMetaEnum::fromType<HUXCollection::DataType>(), attributes.value(2));
    arrangeTargetMetaVariables();
    return true;
}

void RSdnNcFileReader::arrangeTargetMetaVariables()
{
    HUXVariableSet *set = targetVariableSet();
    QList<HUXVariable *> *meta = set ? set->metaVariableList() : nullptr;
    if (!meta)
        return;
    const int n = RMetaVarTemplates::mandatoryCount(102);
    const RMetaVarTemplates optional(RMetaVarTemplates::Optional);
    for (int type : {V::METABOTDEPTH, V::METAEDMOCODE, V::METALOCALCDIID}) {
        if (HUXVariable *v = optional.createVariable(type))
            meta->insert(std::min(n + 2, meta->size()), v);
    }
    // One meta variable per kind: the file's own SDN_LOCAL_CDI_ID,
    // SDN_EDMO_CODE, SDN_BOT_DEPTH and SDN_XLINK give no second one beside
    // the standard variables of their kinds, which the stations fill.
    for (int type : {V::METALOCALCDIID, V::METAEDMOCODE, V::METABOTDEPTH, V::METAREFERENCE}) {
        int keep = -1, first = -1;
        for (int i = 0; i < meta->size(); ++i) {
            if (meta->at(i)->varType() != type)
                continue;
            const RImportVariable *own = importVariableByLabel(meta->at(i)->label());
            if (first < 0)
                first = i;
            if (keep < 0 && !(own && own->valueSource() >= 0))
                keep = i;
        }
        if (keep < 0)
            keep = first;
        if (keep < 0)
            continue;
        for (int i = meta->size() - 1; i >= 0; --i) {
            if (i != keep && meta->at(i)->varType() == type) {
                delete meta->takeAt(i);
                if (i < keep)
                    --keep;
            }
        }
    }
    const int first = std::min(n + 5, meta->size());
    for (int i = 0; i < first; ++i) {
        HUXVariable *m = meta->at(i);
        m->setQualityFlagSet(Q::SEADATANET);
        if (m->varType() == V::METASTATION)
            m->setValueType(V::INDEXED_TEXT, 4);
    }
}

RImportVariable *RSdnNcFileReader::addImportVariable(const QString &name)
{
    const int id = m_variableIds.value(name, -1);
    if (id < 0)
        return nullptr;
    if (RImportVariable *known = importVariableByColumn(id))
        return known;
    if (name == QLatin1String("TIME") && featureType != TimeSeries)
        return nullptr;
    if (m_ncId < 0)
        return nullptr;

    const QString units = ncAttributeText(m_ncId, id, "units");
    const QString p01 = ncAttributeText(m_ncId, id, "sdn_parameter_urn");
    const QString p06 = ncAttributeText(m_ncId, id, "sdn_uom_urn");
    const QString instrument = ncAttributeText(m_ncId, id, "sdn_instrument_urn");
    const QString fallRate = ncAttributeText(m_ncId, id, "sdn_fall_rate_urn");

    int varType = V::BASIC, valueType = V::FLOAT, bytes = 4, digits = 2;
    bool fromSettings = true;
    if (name == QLatin1String("SDN_CRUISE")) {
        varType = V::METACRUISE, valueType = V::INDEXED_TEXT, digits = 0;
    } else if (name == QLatin1String("SDN_STATION")) {
        varType = V::METASTATION, valueType = V::INDEXED_TEXT, digits = 0;
    } else if (name == QLatin1String("LONGITUDE")) {
        varType = V::METALONGITUDE;
    } else if (name == QLatin1String("LATITUDE")) {
        varType = V::METALATITUDE;
    } else if (name == QLatin1String("SDN_LOCAL_CDI_ID")) {
        varType = V::METALOCALCDIID, valueType = V::INDEXED_TEXT, digits = 0;
    } else if (name == QLatin1String("SDN_EDMO_CODE")) {
        varType = V::METAEDMOCODE, valueType = V::INTEGER, digits = 0;
    } else if (name == QLatin1String("SDN_XLINK")) {
        varType = V::METAREFERENCE, valueType = V::INDEXED_TEXT, digits = 0;
    } else if (name == QLatin1String("SDN_BOT_DEPTH")) {
        varType = V::METABOTDEPTH;
        fromSettings = false;
    } else if (p01 == QLatin1String("SDN:P01::CJDY1101")) {
        valueType = V::DOUBLE, bytes = 8, digits = 4;
    }
    QString label = QStringLiteral("Bot. Depth");
    QString unitsText = QStringLiteral("m");
    if (fromSettings) {
        label = name;
        unitsText = units;
        if (RSdnSupport::settings) {
            label = RSdnSupport::settings->label(RSdnImportSettings::Labels, p01, name);
            unitsText = RSdnSupport::settings->label(RSdnImportSettings::Labels, p06, units);
        }
    }
    RImportVariable *v = RFileReader::addImportVariable(id, label, unitsText, digits, varType, valueType, bytes,
                                                        Q::SEADATANET, QString());
    if (!p01.isEmpty() || !p06.isEmpty())
        v->setCodes(QStringLiteral("%1 %2").arg(p01, p06));
    v->setSourceColumns(id, m_qcVariableIds.value(id, -1), -1, -1);

    if (!instrument.isEmpty() || !fallRate.isEmpty()) {
        QStringList parts{p01};
        if (!instrument.isEmpty())
            parts << instrument;
        if (!fallRate.isEmpty())
            parts << fallRate;
        instrumentInfos << parts.join(QLatin1Char(' '));
    }
    if (!m_primaryImportVariable && primaryCandidates.contains(name, Qt::CaseInsensitive)) {
        m_primaryImportVariable = v;
        primaryVarId = id;
    }
    return v;
}

void RSdnNcFileReader::prefixLogLines(RMessageLog *log)
{
    if (!log)
        return;
    const QString dash = QStringLiteral("-");
    log->prefixNewLines(QStringLiteral("%1\t%2\t%3\t")
                            .arg(edmoCode.isEmpty() ? dash : edmoCode,
                                 localCdiId.isEmpty() ? dash : localCdiId, displayName()));
}

void RSdnNcFileReader::mergeVariables(HUXVariableSet *target, const HUXVariableSet *source)
{
    RSdnSupport::mergeVariables(target, source, this);
}

// --- Reading ----------------------------------------------------------------

void RSdnNcFileReader::loadAndReport(int varId)
{
    if (varId < 0 || !m_recordBuffer || m_recordBuffer->find(varId))
        return;
    const QString name = noteVariable(varId);
    if (m_recordsToRead >= 0 && m_recordVariables.contains(name)) {
        loadRecords(varId, name);
        return;
    }
    loadReporting(varId, m_truncatedVariables, &m_pendingWarnings);
}

void RSdnNcFileReader::loadRecords(int varId, const QString &name)
{
    // Only the records that lie wholly inside the file, however many the
    // header claims.
    const NcShape shape = ncVariableShape(m_ncId, varId);
    const int type = m_variableTypes.value(varId, NC_NAT);
    if (!shape.ok || shape.lengths.isEmpty() || type < NC_BYTE || type > NC_UINT64) {
        m_pendingWarnings << QStringLiteral("%1: variable %2 could not be read; its values are missing.")
                                 .arg(displayName(), name);
        return;
    }
    std::vector<size_t> start(static_cast<size_t>(shape.lengths.size()), 0);
    std::vector<size_t> count;
    double bytes = ncTypeSize(type);
    for (int i = 0; i < shape.lengths.size(); ++i) {
        const quint64 n = i == 0 ? quint64(m_recordsToRead) : shape.lengths.at(i);
        count.push_back(static_cast<size_t>(n));
        bytes *= double(n);
    }
    if (bytes <= 0)
        return;
    if (bytes > double(std::numeric_limits<int>::max() - m_recordBuffer->usedSize())) {
        m_pendingWarnings << QStringLiteral("%1: variable %2 is larger than the value cache; its values are "
                                            "missing.")
                                 .arg(displayName(), name);
        return;
    }
    char *record = m_recordBuffer->append(varId, static_cast<int>(bytes));
    if (!record)
        return;
    if (nc_get_vara(m_ncId, varId, start.data(), count.data(), record) != NC_NOERR) {
        if (m_recordBuffer->currentRecord() == varId)
            m_recordBuffer->discardCurrent();
        m_recordBuffer->remove(varId);
        m_pendingWarnings << QStringLiteral("%1: variable %2 could not be read; its values are missing.")
                                 .arg(displayName(), name);
    }
}

bool RSdnNcFileReader::startReading()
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
    // The records beyond the end of a file cut short would read as zeros.
    m_recordsToRead = -1;
    if (extent.records >= 0 && extent.completeRecords < extent.records) {
        if (m_instanceIsRecord) {
            m_recordsToRead = extent.completeRecords;
            m_recordVariables = extent.recordVariables;
            m_pendingWarnings << QStringLiteral("%1: the file ends in record %2 of %3 of dimension INSTANCE; the "
                                                "later records are not read.")
                                     .arg(displayName())
                                     .arg(extent.completeRecords + 1)
                                     .arg(extent.records);
            m_instanceCount = std::min<qint64>(m_instanceCount, extent.completeRecords);
        } else {
            m_truncatedVariables += extent.recordVariables;
        }
    }
    for (auto it = m_variableIds.cbegin(); it != m_variableIds.cend(); ++it) {
        loadAndReport(it.value());
        loadAndReport(m_qcVariableIds.value(it.value(), -1));
    }
    closeFile();

    // No more stations than the primary variable has values for, whatever
    // the dimensions claim.
    const int64_t primaryValues =
        cachedValueCount(m_recordBuffer, primaryVarId, m_variableTypes.value(primaryVarId, NC_NAT));
    const qint64 available = featureType == Trajectory ? primaryValues
                                                       : (levelCount > 0 ? primaryValues / levelCount : 0);
    const qint64 stations = std::min<qint64>(
        available, featureType == Trajectory ? (m_instanceCount > 0 ? m_stationCount : 0) : m_instanceCount);
    if (stations < m_stationCount) {
        m_pendingWarnings << QStringLiteral("%1: %2 stations by the dimensions, but the values of variable %3 "
                                            "give %4; only those are imported.")
                                 .arg(displayName())
                                 .arg(m_stationCount)
                                 .arg(m_variableIds.key(primaryVarId))
                                 .arg(std::max<qint64>(stations, 0));
        m_stationCount = clampedCount(stations);
    }
    const QString references = QLatin1String(ReferenceDimension);
    m_referenceCount = static_cast<qint64>(std::min<quint64>(m_dimensionLengthByName.value(references, 0), 1u << 20));
    m_reading = true;
    return true;
}

void RSdnNcFileReader::flushMessages(RMessageLog *log)
{
    if (!log)
        return;
    for (const QString &text : qAsConst(m_pendingWarnings))
        log->addWarning(text);
    m_pendingWarnings.clear();
}

void RSdnNcFileReader::close(RMessageLog *log)
{
    flushMessages(log);
    RNcFileReader::close(log);
}

int RSdnNcFileReader::instanceOf(int station) const
{
    if (featureType != Trajectory)
        return station;
    return static_cast<int>(station / std::max<qint64>(1, m_pointsPerInstance));
}

qint64 RSdnNcFileReader::firstSampleOf(int station) const
{
    return featureType == Trajectory ? qint64(station) : qint64(levelCount) * station;
}

double RSdnNcFileReader::stationValue(const QString &name, int station, double defaultFill) const
{
    const int id = m_variableIds.value(name, -1);
    if (id < 0 || !m_recordBuffer || !m_recordBuffer->find(id))
        return Missing;
    const int type = m_variableTypes.value(id, NC_NAT);
    const double fill = m_fillValues.value(id, defaultFill);
    if (m_variableDimensionCounts.value(id, 1) < 2)
        return cachedValue(m_recordBuffer, id, type, instanceOf(station), fill, true);
    const qint64 first = firstSampleOf(station);
    const int samples = featureType == Trajectory ? 1 : levelCount;
    for (int k = 0; k < samples; ++k) {
        const double v = cachedValue(m_recordBuffer, id, type, first + k, fill, true);
        if (v != Missing)
            return v;
    }
    return Missing;
}

QString RSdnNcFileReader::stationText(const QString &name, int station) const
{
    return textValue(name, instanceOf(station), QStringLiteral("unknown"));
}

QString RSdnNcFileReader::stationIdentifier(const QString &name, int station, const QString &fileValue) const
{
    if (!m_variableIds.contains(name))
        return fileValue;
    QString text;
    if (name == QLatin1String("SDN_EDMO_CODE")) {
        const double v = stationValue(name, station, -2147483647.0);
        if (v != Missing && std::fabs(v) < 9.2e18)
            text = QString::number(static_cast<qint64>(v));
    } else {
        text = textValue(name, instanceOf(station), QString());
    }
    return text.isEmpty() ? fileValue : text;
}

void RSdnNcFileReader::setStationTime(RImportStation::Header &h, int station)
{
    if (!m_timeUnits || !m_timeUnits->ok())
        return;
    const double t = stationValue(QStringLiteral("TIME"), station, TimeFill);
    if (t == Missing)
        return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    if (!m_timeUnits->dateTime(t, year, month, day, hour, minute, seconds)) {
        if (!m_timeReported) {
            m_timeReported = true;
            m_pendingWarnings << QStringLiteral("%1: variable TIME: the value %2 of station %3 is no date; such "
                                                "stations get no date.")
                                     .arg(displayName()).arg(t, 0, 'g', 10).arg(station + 1);
        }
        return;
    }
    h.year = year;
    h.month = month;
    h.day = day;
    h.hour = hour;
    h.minute = minute;
    h.second = seconds;
}

bool RSdnNcFileReader::fillStationHeader(RMessageLog *, RImportStation *station, int index)
{
    station->resetMeta();
    RImportStation::Header &h = station->header();
    const HUXVariableSet *set = h.variableSet;

    const QString cdiId = stationIdentifier(QStringLiteral("SDN_LOCAL_CDI_ID"), index, localCdiId);
    const QString edmo = stationIdentifier(QStringLiteral("SDN_EDMO_CODE"), index, edmoCode);
    h.localCdiId = cdiId;

    const double lon = stationValue(QStringLiteral("LONGITUDE"), index, PositionFill);
    if (lon == Missing)
        return false;
    h.longitude = lon;
    const double lat = stationValue(QStringLiteral("LATITUDE"), index, PositionFill);
    if (lat == Missing)
        return false;
    h.latitude = lat;

    const int instance = instanceOf(index);
    h.cruise = textValue(QStringLiteral("SDN_CRUISE"), instance, QStringLiteral("unknown"));
    h.station = featureType == Trajectory ? QString::number(index + 1) : stationText(QStringLiteral("SDN_STATION"), index);
    h.type = QStringLiteral("*");
    setStationTime(h, index);

    auto put = [&](int type, const QString &text) {
        const int i = set ? set->indexOfMetaVarType(type) : -1;
        if (i < 0)
            return;
        station->setMetaValue(i, text, static_cast<quint8>(set->metaVariable(i)->defaultQualityFlag()),
                              m_metaAssociations.value(i));
    };
    if (set && set->indexOfMetaVarType(V::METABOTDEPTH) >= 0) {
        const double depth = stationValue(QStringLiteral("SDN_BOT_DEPTH"), index, BotDepthFill);
        if (depth != Missing)
            put(V::METABOTDEPTH, QString::number(static_cast<float>(depth), 'g', 6));
    }
    put(V::METAEDMOCODE, edmo);
    put(V::METALOCALCDIID, cdiId);
    const QStringList references = readReferences(index);
    if (!references.isEmpty())
        put(V::METAREFERENCE, references.join(QStringLiteral(" | ")));
    put(V::METASDNINSTRUMENTINFO, instrumentInfos.join(QStringLiteral(" | ")));
    addCdiMetadata(nullptr, station, index);
    return true;
}

QStringList RSdnNcFileReader::readReferences(int index) const
{
    QStringList out;
    if (!m_variableIds.contains(QStringLiteral("SDN_XLINK")) || m_referenceCount <= 0)
        return out;
    const qint64 row = qint64(instanceOf(index)) * m_referenceCount;
    for (qint64 k = 0; k < m_referenceCount; ++k) {
        if (row + k > std::numeric_limits<int>::max())
            break;
        const QString text = textValue(QStringLiteral("SDN_XLINK"), static_cast<int>(row + k), QString());
        RSdnReference reference;
        if (!text.isEmpty() && RSdnSemanticHeader::parseReference(reference, text))
            out << reference.href;
    }
    return out;
}

bool RSdnNcFileReader::addCdiMetadata(RMessageLog *log, RImportStation *station, int index)
{
    RSdnCdiStore *store = RSdnSupport::cdiStore;
    if (!store || !station)
        return false;
    const QString cdiId = stationIdentifier(QStringLiteral("SDN_LOCAL_CDI_ID"), index, localCdiId);
    const QString edmo = stationIdentifier(QStringLiteral("SDN_EDMO_CODE"), index, edmoCode);
    const QStringList values = store->values(cdiId, edmo);
    if (values.isEmpty()) {
        if (!store->isEmpty()) {
            const QString text = msgNoCdiMetadata.arg(edmo, cdiId);
            if (log)
                log->addWarning(text);
            else if (!m_pendingWarnings.contains(text))
                m_pendingWarnings << text;
        }
        return false;
    }
    const HUXVariableSet *set = station->header().variableSet;
    for (auto it = m_metaAssociations.cbegin(); it != m_metaAssociations.cend(); ++it) {
        const int i = it.key();
        const RImportVariable *iv = it.value() ? it.value()->source : nullptr;
        if (i <= 10 || !iv || iv->errorSource() < 0 || !set || i >= set->metaVariableCount())
            continue;
        const HUXVariable *m = set->metaVariable(i);
        const HUXQualityFlagSet *from = iv->qualityFlagSet() ? iv->qualityFlagSet() : m->qualityFlagSet();
        const int to = m->qualityFlagSet() ? m->qualityFlagSet()->id() : Q::HUX;
        const quint8 flag = from ? static_cast<quint8>(from->convertFlag(from->defaultFlag(), to))
                                 : static_cast<quint8>(m->defaultQualityFlag());
        station->setMetaValue(i, values.value(iv->errorSource()), flag, it.value());
    }
    return true;
}

int RSdnNcFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    flushMessages(log);
    ++m_stationIndex;
    if (atEnd() || !station || !m_recordBuffer)
        return 0;
    const int s = m_stationIndex;
    station->clear();
    station->resetColumns(levelCount);
    fillStationHeader(log, station, s);

    const qint64 first = firstSampleOf(s);
    const HUXQualityFlagSet *sdn = RSdnSupport::sdnFlagSet;
    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.numeric)
            continue;
        RImportStation::Column &column = *e.column;
        if (column.values.size() < levelCount)
            continue;
        if (!e.source) {
            // A constant of the association fills the column.
            if (e.constantValue == HUX::MissingValue)
                continue;
            for (int k = 0; k < levelCount; ++k) {
                column.values[k] = e.constantValue;
                if (k < column.flags.size())
                    column.flags[k] = static_cast<quint8>(e.defaultFlag);
            }
            column.count = levelCount;
            continue;
        }
        // A source without a variable of the file leaves the column empty.
        const int id = it.value()->sourceIndex();
        if (id < 0 || !m_recordBuffer->find(id))
            continue;
        const int type = m_variableTypes.value(id, NC_FLOAT);
        const double fill = m_fillValues.value(id, DataFill);
        const int qc = e.flagSource >= 0 && m_recordBuffer->find(e.flagSource) ? e.flagSource : -1;
        const int qcType = m_variableTypes.value(qc, NC_BYTE);
        for (int k = 0; k < levelCount; ++k) {
            const double value = cachedValue(m_recordBuffer, id, type, first + k, fill, true);
            if (value == Missing)
                continue;
            column.values[k] = value * e.factor + e.offset;
            ++column.count;
            if (qc < 0 || k >= column.flags.size())
                continue;
            const double code = qcType == NC_CHAR ? double(cachedChar(m_recordBuffer, qc, first + k))
                                                  : cachedValue(m_recordBuffer, qc, qcType, first + k, 0.0, false);
            const char c = code >= 32 && code < 127 ? static_cast<char>(code) : (sdn ? sdn->defaultFlag() : '0');
            column.flags[k] = static_cast<quint8>(sdn ? sdn->convertFlag(c, e.flagScheme) : c);
        }
    }
    return trimPadding(station);
}

int RSdnNcFileReader::trimPadding(RImportStation *station) const
{
    // The levels after a station's last value only pad its row to the
    // length of the level dimension; they are no samples.
    int n = 0;
    const QList<int> active = station->activeColumns();
    for (int c : active) {
        if (c < 0 || c >= station->columnCount())
            continue;
        const RImportStation::Column &column = station->column(c);
        for (int k = column.values.size() - 1; k >= n; --k) {
            if (column.values.at(k) != Missing) {
                n = k + 1;
                break;
            }
        }
    }
    for (int c : active) {
        if (c < 0 || c >= station->columnCount())
            continue;
        RImportStation::Column &column = station->column(c);
        column.values.resize(std::min(n, column.values.size()));
        column.flags.resize(std::min(n, column.flags.size()));
        column.errors.resize(std::min(n, column.errors.size()));
    }
    station->sampleFlags().resize(std::min(n, station->sampleFlags().size()));
    return n;
}
