#include "rgtsppfilereader.h"

#include "cachedvalues.h"
#include "eos80.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "ncshape.h"
#include "rdatetime.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"

#include <QFile>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int GtsppImportType = 9;
constexpr double Missing = -1e10;

// The netCDF library's default fill values, which GTSPP files use for their
// header variables whether or not they declare them.
constexpr double FloatHeaderFill = 9.96921e36;
constexpr double DoubleHeaderFill = 9.969209968386869e36;
constexpr double IntHeaderFill = -2147483647.0;

// Without a "_FillValue" the data variables take this as their fill.
constexpr double DefaultDataFill = 99999.0;

// The identification texts are read up to this length.
constexpr size_t MaxIdText = 80;

// Days since the reference beyond this are no time of any profile; they
// are left out before the calendar arithmetic sees them.
constexpr double MaxTimeDays = 1e7;

const char *const ZName = "z";

// GTSPP data-type codes and their meanings.
const char *const DataTypes[][2] = {
    {"AR", "Animal mounted recorder"},
    {"BA", "BATHY message"},
    {"BF", "Undulating Oceanographic Recorder"},
    {"BO", "Bottle"},
    {"BT", "general BT data"},
    {"CD", "CTD down trace"},
    {"CT", "CTD data, up or down"},
    {"CU", "CTD up trace"},
    {"DB", "Drifting buoy"},
    {"DD", "Delayed mode drifting buoy data"},
    {"DM", "Delayed mode version from originator"},
    {"DT", "Digital BT"},
    {"IC", "Ice core"},
    {"ID", "Interpolated drifting buoy data"},
    {"IN", "Ship intake samples"},
    {"MB", "MBT"},
    {"MC", "CTD and bottle data are mixed for the station"},
    {"MI", "Data from a mixed set of instruments"},
    {"ML", "Minilog"},
    {"OF", "Real-time oxygen and fluorescence"},
    {"PF", "Profiling float"},
    {"RM", "Radio message"},
    {"RQ", "Radio message with scientific QC"},
    {"SC", "Sediment core"},
    {"SG", "Thermosalinograph data"},
    {"ST", "STD data"},
    {"SV", "Sound velocity probe"},
    {"TE", "TESAC message"},
    {"TG", "Thermograph data"},
    {"TK", "TRACKOB message"},
    {"TO", "Towed CTD"},
    {"TR", "Thermistor chain"},
    {"XB", "XBT"},
    {"XC", "Expendable CTD"},
};

const char *const HeaderNames[] = {"cruise_id", "gtspp_station_id", "time", "time_quality_flag",
                                   "latitude", "longitude", "position_quality_flag", "dpc",
                                   "gtspp_platform_code"};

// At most the first MaxIdText characters of a character variable (along its
// last dimension, the first entry of any other); empty when there is none.
QByteArray shortText(int ncid, const char *name)
{
    int varid = -1;
    nc_type type = NC_NAT;
    int count = 0;
    if (nc_inq_varid(ncid, name, &varid) != NC_NOERR || nc_inq_vartype(ncid, varid, &type) != NC_NOERR
        || type != NC_CHAR || nc_inq_varndims(ncid, varid, &count) != NC_NOERR || count < 0
        || count > NC_MAX_VAR_DIMS)
        return QByteArray();
    std::vector<int> dims(static_cast<size_t>(count) + 1);
    std::vector<size_t> start(static_cast<size_t>(count) + 1, 0), edge(static_cast<size_t>(count) + 1, 1);
    if (count > 0 && nc_inq_vardimid(ncid, varid, dims.data()) != NC_NOERR)
        return QByteArray();
    size_t length = 1;
    if (count > 0) {
        if (nc_inq_dimlen(ncid, dims[static_cast<size_t>(count - 1)], &length) != NC_NOERR)
            return QByteArray();
        for (int i = 0; i < count - 1; ++i) {
            size_t n = 0;
            if (nc_inq_dimlen(ncid, dims[static_cast<size_t>(i)], &n) != NC_NOERR || n == 0)
                return QByteArray();
        }
        length = std::min(length, MaxIdText);
        edge[static_cast<size_t>(count - 1)] = length;
    }
    if (length == 0)
        return QByteArray();
    QByteArray text(static_cast<int>(length), '\0');
    if (nc_get_vara_text(ncid, varid, start.data(), edge.data(), text.data()) != NC_NOERR)
        return QByteArray();
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text.trimmed();
}

bool isGtspp4(int ncid)
{
    return shortText(ncid, "format_version").compare("GTSPP4.0", Qt::CaseInsensitive) == 0;
}

} // namespace

HUXQualityFlagSet *RGtsppFileReader::s_gtsppFlags = nullptr;
QHash<QString, QString> *RGtsppFileReader::s_gtsppDataTypes = nullptr;

RGtsppFileReader::RGtsppFileReader(RImporter *importer, const QString &sourcePath,
                                   const QString &filePath)
    : RNcFileReader(importer, sourcePath, filePath)
{
}

FileReaderFormat RGtsppFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("GTSPP");
    f.importActions = {ImportAction::Gtspp};
    f.identify = [](const QString &path, const QByteArray &first) {
        // Classic and 64-bit offset files, netCDF-4 (HDF5) files.
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        if (!first.startsWith("CDF") && !first.startsWith(hdf5))
            return FileReaderFormat::No;
        return isGtsppFile(path) ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RGtsppFileReader(importer, source, file);
    };
    f.loadTables = [](const ReaderTableSetup &) { initGtsppNameLists(); };
    f.releaseTables = &freeGtsppNameLists;
    return f;
}

bool RGtsppFileReader::isGtsppFile(const QString &path)
{
    int ncid = -1;
    if (!ncClassicHeaderSafe(path)
        || ncOpenGuarded(path, &ncid) != NC_NOERR)
        return false;
    const bool yes = isGtspp4(ncid);
    nc_close(ncid);
    return yes;
}

void RGtsppFileReader::initGtsppNameLists()
{
    initNameLists();
    for (const char *name : HeaderNames)
        metaVariableNames()->append(QString::fromLatin1(name));
    delete s_gtsppFlags;
    s_gtsppFlags = new HUXQualityFlagSet(HUXQualityFlagSet::GTSPP);
    delete s_gtsppDataTypes;
    s_gtsppDataTypes = new QHash<QString, QString>;
    for (const auto &entry : DataTypes)
        s_gtsppDataTypes->insert(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
    buildStandardVariables(GtsppImportType);
}

void RGtsppFileReader::freeGtsppNameLists()
{
    freeNameLists();
    delete s_gtsppFlags;
    s_gtsppFlags = nullptr;
    delete s_gtsppDataTypes;
    s_gtsppDataTypes = nullptr;
}

bool RGtsppFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    if (ncClassicExtent(m_filePath).headerBeyondFile) {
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
        out.addError(QStringLiteral("%1: the file does not open as a netCDF file.").arg(displayName()));
        return false;
    }
    m_truncatedVariables = ncClassicExtent(m_filePath).truncated;
    if (m_truncatedVariables.contains(QStringLiteral("format_version"))) {
        out.addError(QStringLiteral("%1: the file ends before the values of variable format_version; it "
                                    "is not imported.")
                         .arg(displayName()));
        closeFile();
        return false;
    }
    const QByteArray version = shortText(m_ncId, "format_version");
    if (version.compare("GTSPP4.0", Qt::CaseInsensitive) != 0) {
        out.addWarning(QStringLiteral("%1: format_version \"%2\" is not GTSPP4.0; the file is not imported.")
                           .arg(displayName(), QString::fromLatin1(version)));
        closeFile();
        return false;
    }
    if (readDimensions(out) <= 0 || readVariables(out) <= 0) {
        closeFile();
        return false;
    }
    reportTimeUnits(out, "time", true);
    dropMisshapenVariables(out);
    registerFileVariables(
        [](const NcShape &shape) {
            const QString z = QString::fromLatin1(ZName);
            if (shape.names.count(z) == 1)
                return shape.lengthBeside(z) == 1 ? PerSample : SeveralPerSample;
            // The header values of the one station lie over the station's
            // time and position, each of length 1.
            return shape.lengthBeside(QString()) == 1 ? PerStation : Elsewhere;
        },
        QStringLiteral("station"));

    const int z = m_variableIds.value(QString::fromLatin1(ZName), -1);
    const QStringList units = ncAttributeStrings(m_ncId, z, "units");
    m_zIsDepth = units.isEmpty() || units.first() != QLatin1String("decibars");

    const quint64 stations = m_dimensionLengthByName.value(QStringLiteral("latitude"), 0);
    m_stationCount = static_cast<int>(std::min<quint64>(stations, std::numeric_limits<int>::max()));
    m_stationIndex = -1;
    closeFile();
    if (!buildImportVariables()) {
        out.addError(QStringLiteral("%1: no usable variable \"z\"; the file is not imported.")
                         .arg(displayName()));
        return false;
    }
    return true;
}

void RGtsppFileReader::dropMisshapenVariables(RMessageLog &log)
{
    const QString z = QString::fromLatin1(ZName);
    auto fits = [&](int varId, NcShape *shape) {
        *shape = ncVariableShape(m_ncId, varId);
        return shape->ok && shape->names.count(z) == 1 && shape->lengthBeside(z) == 1;
    };
    for (const QString &name : qAsConst(*dataVariableNames())) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0)
            continue;
        NcShape shape;
        if (!fits(id, &shape)) {
            log.addWarning(QStringLiteral("%1: variable %2 has the dimensions %3, not a profile over "
                                          "z; it is not imported.")
                               .arg(displayName(), name, shape.text()));
            m_variableIds.remove(name);
            m_qcVariableIds.remove(id);
            continue;
        }
        const int qc = m_qcVariableIds.value(id, -1);
        if (qc >= 0 && !fits(qc, &shape)) {
            log.addWarning(QStringLiteral("%1: the quality flags of variable %2 have the dimensions %3, "
                                          "not those of a profile over z; they are not imported.")
                               .arg(displayName(), name, shape.text()));
            m_qcVariableIds.remove(id);
        }
    }
}

void RGtsppFileReader::loadAndReport(int varId)
{
    loadReporting(varId, m_truncatedVariables, &m_pendingWarnings);
}

bool RGtsppFileReader::startReading()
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
    // A profile is one record at most: a record cut short loses its
    // variables whole.
    if (extent.records >= 0 && extent.completeRecords < extent.records)
        m_truncatedVariables += extent.recordVariables;
    for (const QString &name : qAsConst(*metaVariableNames()))
        loadAndReport(m_variableIds.value(name, -1));
    for (const QString &name : dataNamesToRead()) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0)
            continue;
        loadAndReport(id);
        loadAndReport(m_qcVariableIds.value(id, -1));
    }
    closeFile();

    // A station needs its latitude: no more stations than latitudes read,
    // whatever the dimension claims.
    const int lat = m_variableIds.value(QStringLiteral("latitude"), -1);
    const int64_t latitudes = cachedValueCount(m_recordBuffer, lat, m_variableTypes.value(lat, NC_FLOAT));
    if (latitudes < m_stationCount) {
        m_pendingWarnings << QStringLiteral("%1: %2 stations by the dimension latitude, but %3 "
                                            "latitudes read; only those are imported.")
                                 .arg(displayName()).arg(m_stationCount).arg(latitudes);
        m_stationCount = static_cast<int>(latitudes);
    }
    m_reading = true;
    return true;
}

void RGtsppFileReader::flushMessages(RMessageLog *log)
{
    if (!log)
        return;
    for (const QString &text : qAsConst(m_pendingWarnings))
        log->addWarning(text);
    m_pendingWarnings.clear();
}

void RGtsppFileReader::close(RMessageLog *log)
{
    flushMessages(log);
    RNcFileReader::close(log);
}

char RGtsppFileReader::flagCode(double value)
{
    if (value >= 0.0 && value <= 9.0 && value == std::floor(value))
        return static_cast<char>('0' + static_cast<int>(value));
    return s_gtsppFlags ? s_gtsppFlags->defaultFlag() : '0';
}

double RGtsppFileReader::headerValue(const QString &name, int index, double defaultFill,
                                     bool *loaded) const
{
    const int id = m_variableIds.value(name, -1);
    const int type = m_variableTypes.value(id, NC_NAT);
    *loaded = id >= 0 && m_recordBuffer && m_recordBuffer->find(id);
    if (!*loaded)
        return Missing;
    double value = cachedValue(m_recordBuffer, id, type, index, defaultFill, true);
    if (value != Missing && m_fillValues.contains(id))
        value = cachedValue(m_recordBuffer, id, type, index, m_fillValues.value(id), true);
    return value;
}

int RGtsppFileReader::dataTypeMetaIndex() const
{
    const int id = m_variableIds.value(QStringLiteral("data_type"), -1);
    if (id < 0)
        return -1;
    for (auto it = m_metaAssociations.cbegin(); it != m_metaAssociations.cend(); ++it) {
        if (it.value() && it.value()->source && it.value()->source->valueSource() == id)
            return it.key();
    }
    return -1;
}

bool RGtsppFileReader::setGtsppHeader(RImportStation *station, int index)
{
    station->resetMeta();
    RImportStation::Header &h = station->header();
    const HUXVariableSet *set = h.variableSet;
    auto headerFlag = [&](char code, int metaType) {
        const HUXVariable *meta = set ? set->metaVariableOfType(metaType) : nullptr;
        const int scheme = meta && meta->qualityFlagSet() ? meta->qualityFlagSet()->id()
                                                          : HUXQualityFlagSet::GTSPP;
        return static_cast<quint8>(s_gtsppFlags ? s_gtsppFlags->convertFlag(code, scheme) : code);
    };

    bool loaded = false;
    const double lon = headerValue(QStringLiteral("longitude"), index, FloatHeaderFill, &loaded);
    if (lon == Missing)
        return false;
    h.longitude = lon;
    const double lat = headerValue(QStringLiteral("latitude"), index, FloatHeaderFill, &loaded);
    if (lat == Missing)
        return false;
    h.latitude = lat;

    const double positionFlag = headerValue(QStringLiteral("position_quality_flag"), index, Missing, &loaded);
    if (loaded) {
        h.flags[HUXImportStation::LongitudeFlag] = headerFlag(flagCode(positionFlag), HUXVariable::METALONGITUDE);
        h.flags[HUXImportStation::LatitudeFlag] = headerFlag(flagCode(positionFlag), HUXVariable::METALATITUDE);
    }

    const double time = headerValue(QStringLiteral("time"), index, DoubleHeaderFill, &loaded);
    if (time != Missing && std::fabs(time) <= MaxTimeDays) {
        const int timeId = m_variableIds.value(QStringLiteral("time"), -1);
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
    const double timeFlag = headerValue(QStringLiteral("time_quality_flag"), index, Missing, &loaded);
    if (loaded) {
        const int types[] = {HUXVariable::METAYEAR, HUXVariable::METAMONTH, HUXVariable::METADAY,
                             HUXVariable::METAHOUR, HUXVariable::METAMINUTE, HUXVariable::METASECOND};
        for (int i = 0; i < 6; ++i)
            h.flags[HUXImportStation::YearFlag + i] = headerFlag(flagCode(timeFlag), types[i]);
    }

    h.cruise = textValue(QStringLiteral("cruise_id"), index, QStringLiteral("unknown"));

    const double stationId = headerValue(QStringLiteral("gtspp_station_id"), index, IntHeaderFill, &loaded);
    if (stationId == Missing)
        return false;
    h.station = QString::number(static_cast<qint64>(stationId));

    const QString dataType = textValue(QStringLiteral("data_type"), index, QString());
    h.type = dataType == QLatin1String("BO") ? QStringLiteral("B") : QStringLiteral("C");
    const int metaIndex = dataTypeMetaIndex();
    if (!dataType.isEmpty() && metaIndex >= 0 && s_gtsppDataTypes && s_gtsppFlags) {
        const HUXVariable *meta = set ? set->metaVariable(metaIndex) : nullptr;
        const int scheme = meta && meta->qualityFlagSet() ? meta->qualityFlagSet()->id()
                                                          : HUXQualityFlagSet::GTSPP;
        station->setMetaValue(metaIndex, codeWithText(dataType, *s_gtsppDataTypes),
                              static_cast<quint8>(s_gtsppFlags->convertFlag(s_gtsppFlags->defaultFlag(), scheme)),
                              m_metaAssociations.value(metaIndex));
    }
    return true;
}

int RGtsppFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    flushMessages(log);
    ++m_stationIndex;
    if (atEnd() || !station || !m_recordBuffer)
        return 0;
    const int s = m_stationIndex;

    // No more levels than the values of z that were read.
    const int zId = m_variableIds.value(QString::fromLatin1(ZName), -1);
    const int64_t zValues = cachedValueCount(m_recordBuffer, zId, m_variableTypes.value(zId, NC_FLOAT));
    const quint64 zLength = m_dimensionLengthByName.value(QString::fromLatin1(ZName), 0);
    const int levels = static_cast<int>(std::min<quint64>(zLength, static_cast<quint64>(std::max<int64_t>(zValues, 0))));

    station->clear();
    setGtsppHeader(station, s);
    station->resetColumns(levels);
    const double latitude = station->header().latitude;

    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.source || !e.numeric)
            continue;
        const int id = e.valueSource;
        if (id < 0 || !m_recordBuffer->find(id))
            continue;
        const int type = m_variableTypes.value(id, NC_FLOAT);
        const double fill = m_fillValues.value(id, DefaultDataFill);
        const int qc = e.flagSource >= 0 && m_recordBuffer->find(e.flagSource) ? e.flagSource : -1;
        const int qcType = m_variableTypes.value(qc, NC_INT);
        RImportStation::Column &column = *e.column;
        if (column.values.size() < levels)
            continue;
        for (int k = 0; k < levels; ++k) {
            double value = cachedValue(m_recordBuffer, id, type, k, fill, true);
            if (value == Missing)
                continue;
            if (e.index == 0 && !m_zIsDepth) {
                if (latitude == Missing)
                    continue;
                value = depthFromPressureTeos10(value, latitude);
                if (!std::isfinite(value))
                    continue;
            }
            column.values[k] = value * e.factor + e.offset;
            ++column.count;
            if (qc >= 0 && k < column.flags.size()) {
                const char code = flagCode(cachedValue(m_recordBuffer, qc, qcType, k, 0.0, false));
                column.flags[k] = static_cast<quint8>(s_gtsppFlags ? s_gtsppFlags->convertFlag(code, e.flagScheme) : code);
            }
        }
    }
    return levels;
}
