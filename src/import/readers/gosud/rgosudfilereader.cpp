#include "rgosudfilereader.h"

#include "cachedvalues.h"
#include "collectionformats.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "ncshape.h"
#include "pcollection.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rcollection.h"
#include "rvarassociation.h"
#include "standardvariables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int GosudImportType = 8;
constexpr double Missing = -1e10;

// Without a "_FillValue" the data variables take this as their fill.
constexpr double DefaultDataFill = 99999.0;

// The depth every measurement of the intake is given.
const char *const IntakeDepth = "5";

const char *const TimeDimension = "DAYD";
const char *const DateName = "DATE";
const char *const HeaderNames[] = {"LONX", "LATX", "DATE", "REFERENCE_DATE_TIME"};

const char *const ProcessingStates[][2] = {
    {"0A", "raw data"},
    {"0B", "automatic quality control"},
    {"0C", "not recommended"},
    {"1A", "climatology control"},
    {"1B", "application of quality code after visual inspection"},
    {"1C", "valided by PI"},
    {"2A", "not recommended"},
    {"2B", "not recommended"},
    {"2B+", "calibrated data"},
    {"2C", "not recommended"},
    {"2C+", "calibrated data validated by PI"},
    {"3A", "not recommended"},
    {"3B", "calibrated reduced data"},
    {"3C", "gridded reduced data"},
};

const char *const DataCentres[][2] = {
    {"AO", "AOML, USA"},
    {"BO", "BODC, United Kingdom"},
    {"CI", "Institute of Ocean Sciences, Canada"},
    {"CS", "CSIRO, Australia"},
    {"GE", "BSH, Germany"},
    {"GT", "GTS : used for data coming from WMO GTS network"},
    {"HZ", "CSIO, China Second Institute of Oceanography"},
    {"IF", "Ifremer, France"},
    {"IN", "INCOIS, India"},
    {"IR", "IRD, France"},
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

// The rows of the information page: global attribute and label.
const char *const PageRows[][2] = {
    {"project_name", "Project Name"},
    {"platform_name", "Platform Name"},
    {"ship_call_sign", "Ship Call Sign"},
    {"ship_mmsi", "Ship MMSI (ASN) Number"},
    {"date_tsg", "Date of TSG Installation"},
    {"type_tsg", "Thermosalinograph Model Number"},
    {"number_tsg", "Thermosalinograph Serial Number"},
    {"date_tint", "Date of TINT Installation"},
    {"type_tint", "Temperature Sensor Type at Intake"},
    {"number_tint", "Intake Temperature Sensor Serial Number"},
    {"data_type", "Data Type"},
    {"data_mode", "Real Time R or Delayed Mode D Data"},
    {"sampling_period", "Sampling period [seconds]"},
    {"date_start", "Date of First Measurements (UTC)"},
    {"date_end", "Date of Last Measurements (UTC)"},
    {"south_latx", "South Limit of Measurements"},
    {"north_latx", "North Limit of Measurements"},
    {"west_lonx", "West Limit of Measurements"},
    {"east_lonx", "East Limit of Measurements"},
    {"format_version", "GOSUD File Format Version"},
    {"conventions", "GOSUD NetCDF File Format Conventions"},
    {"date_creation", "Date and Time (UTC) of Creation of this File"},
    {"date_update", "Date and Time (UTC) of Update of this File"},
    {"data_restrictions", "Restriction on use for these data"},
    {"citation", "The Citation to be Used for Publications"},
    {"comment", "Comment"},
    {"pi_name", "Principal Investigator"},
    {"data_centre", "Data Centre"},
    {"data_acquisition", "Acquisition Data Centre"},
    {"processing_centre", "Processing data centre"},
    {"processing_states", "Processing States"},
    {"ws_type", "Model of Water Sample Bottle"},
    {"type_position", "Description of Navigation System"},
    {"history", "History of modifications to the original data"},
};

// The file name up to its first dot.
QString baseNameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Digits only, and all of them: "0705" but not "07 5" or "+705".
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

HUXQualityFlagSet *RGosudFileReader::s_argoFlags = nullptr;
QHash<QString, QString> *RGosudFileReader::s_processingStates = nullptr;
QHash<QString, QString> *RGosudFileReader::s_dataCentres = nullptr;

RGosudFileReader::RGosudFileReader(RImporter *importer, const QString &sourcePath,
                                   const QString &filePath)
    : RNcFileReader(importer, sourcePath, filePath)
{
}

FileReaderFormat RGosudFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("GOSUD");
    f.importActions = {ImportAction::Gosud};
    f.identify = [](const QString &path, const QByteArray &first) {
        // Classic and 64-bit offset files, netCDF-4 (HDF5) files.
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        if (!first.startsWith("CDF") && !first.startsWith(hdf5))
            return FileReaderFormat::No;
        return isGosudFile(path) ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RGosudFileReader(importer, source, file);
    };
    f.loadTables = [](const ReaderTableSetup &) { setupStatics(); };
    f.releaseTables = &freeStatics;
    return f;
}

bool RGosudFileReader::isGosudConventions(const QString &conventions)
{
    return conventions.endsWith(QLatin1String("GOSUD 3.0"), Qt::CaseSensitive);
}

bool RGosudFileReader::isGosudFile(const QString &path)
{
    int ncid = -1;
    if (!ncClassicHeaderSafe(path)
        || ncOpenGuarded(path, &ncid) != NC_NOERR)
        return false;
    QHash<QString, QString> attributes;
    ncGlobalAttributes(ncid, attributes);
    nc_close(ncid);
    return isGosudConventions(attributes.value(QStringLiteral("conventions")));
}

void RGosudFileReader::setupStatics()
{
    initNameLists();
    for (const char *name : HeaderNames)
        metaVariableNames()->append(QString::fromLatin1(name));
    // The data variables of the standard list first; the standard set then
    // appends its meta and data names once more, which is harmless.
    const QList<HUXVariable *> data = standardDataVariables(GosudImportType);
    for (const HUXVariable *v : data) {
        const QString name = baseLabel(v);
        if (!name.isEmpty())
            dataVariableNames()->append(name);
    }
    qDeleteAll(data);
    buildStandardVariables(GosudImportType);

    delete s_argoFlags;
    s_argoFlags = new HUXQualityFlagSet(HUXQualityFlagSet::ARGO);
    delete s_processingStates;
    s_processingStates = new QHash<QString, QString>;
    for (const auto &entry : ProcessingStates)
        s_processingStates->insert(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
    delete s_dataCentres;
    s_dataCentres = new QHash<QString, QString>;
    for (const auto &entry : DataCentres)
        s_dataCentres->insert(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
}

void RGosudFileReader::freeStatics()
{
    freeNameLists();
    delete s_argoFlags;
    s_argoFlags = nullptr;
    delete s_processingStates;
    s_processingStates = nullptr;
    delete s_dataCentres;
    s_dataCentres = nullptr;
}

bool RGosudFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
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
    // Every measurement is a station: a record count that the whole file
    // could not hold is a damaged header, and going through its records
    // one by one would take hours.
    if (extent.known && extent.records > extent.completeRecords && extent.recordBytes > 0
        && extent.records > extent.fileSize / extent.recordBytes) {
        out.addError(QStringLiteral("%1: the netCDF header gives %2 records, the file's %3 bytes hold %4; "
                                    "the file is damaged and not imported.")
                         .arg(displayName())
                         .arg(extent.records)
                         .arg(extent.fileSize)
                         .arg(extent.completeRecords));
        return false;
    }
    if (!admitNetCdf4File(out))
        return false;
    if (!openFile()) {
        out.addError(QStringLiteral("%1: the file does not open as a netCDF file.").arg(displayName()));
        return false;
    }
    ncGlobalAttributes(m_ncId, m_globalAttributes);
    const QString conventions = m_globalAttributes.value(QStringLiteral("conventions"));
    if (!isGosudConventions(conventions)) {
        out.addWarning(QStringLiteral("%1: the global attribute Conventions (\"%2\") does not end with "
                                      "\"GOSUD 3.0\"; the file is not imported.")
                           .arg(displayName(), conventions));
        closeFile();
        return false;
    }
    if (readDimensions(out) <= 0 || readVariables(out) <= 0) {
        closeFile();
        return false;
    }
    m_truncatedVariables = extent.truncated;
    dropMisshapenVariables(out);
    // Every measurement is a station of one sample.
    registerFileVariables(
        [](const NcShape &shape) {
            const QString dayd = QString::fromLatin1(TimeDimension);
            if (shape.names.count(dayd) != 1)
                return Elsewhere;
            return shape.lengthBeside(dayd) == 1 ? PerSample : SeveralPerSample;
        },
        QStringLiteral("measurement"));

    const quint64 stations = m_dimensionLengthByName.value(QString::fromLatin1(TimeDimension), 0);
    m_stationCount = static_cast<int>(std::min<quint64>(stations, std::numeric_limits<int>::max()));
    m_stationIndex = -1;
    closeFile();
    return buildImportVariables();
}

void RGosudFileReader::dropMisshapenVariables(RMessageLog &log)
{
    const QString dayd = QString::fromLatin1(TimeDimension);
    // One value per measurement: DAYD and nothing else of a length above 1.
    auto onTrack = [&](int varId, NcShape *shape) {
        *shape = ncVariableShape(m_ncId, varId);
        return shape->ok && shape->names.count(dayd) == 1 && shape->lengthBeside(dayd) == 1;
    };
    auto drop = [&](const QString &name, const NcShape &shape) {
        log.addWarning(QStringLiteral("%1: variable %2 has the dimensions %3, not one value per "
                                      "measurement along DAYD; it is not imported.")
                           .arg(displayName(), name, shape.text()));
        const int id = m_variableIds.take(name);
        m_qcVariableIds.remove(id);
        m_errorVariableIds.remove(id);
    };

    for (const char *name : {"LONX", "LATX"}) {
        const QString n = QString::fromLatin1(name);
        const int id = m_variableIds.value(n, -1);
        NcShape shape;
        if (id >= 0 && !onTrack(id, &shape))
            drop(n, shape);
    }
    // DATE holds one text row per measurement.
    const QString date = QString::fromLatin1(DateName);
    const int dateId = m_variableIds.value(date, -1);
    if (dateId >= 0) {
        const NcShape shape = ncVariableShape(m_ncId, dateId);
        nc_type type = NC_NAT;
        const bool ok = shape.ok && shape.names.size() == 2 && shape.names.first() == dayd
                        && nc_inq_vartype(m_ncId, dateId, &type) == NC_NOERR && type == NC_CHAR;
        if (!ok)
            drop(date, shape);
    }

    QStringList seen;
    for (const QString &name : qAsConst(*dataVariableNames())) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0 || seen.contains(name))
            continue;
        seen << name;
        NcShape shape;
        if (!onTrack(id, &shape)) {
            drop(name, shape);
            continue;
        }
        const int qc = m_qcVariableIds.value(id, -1);
        if (qc >= 0 && !onTrack(qc, &shape)) {
            log.addWarning(QStringLiteral("%1: the quality flags of variable %2 have the dimensions %3, "
                                          "not one per measurement along DAYD; they are not imported.")
                               .arg(displayName(), name, shape.text()));
            m_qcVariableIds.remove(id);
        }
        const int error = m_errorVariableIds.value(id, -1);
        if (error >= 0 && !onTrack(error, &shape)) {
            log.addWarning(QStringLiteral("%1: the errors of variable %2 have the dimensions %3, not one "
                                          "per measurement along DAYD; they are not imported.")
                               .arg(displayName(), name, shape.text()));
            m_errorVariableIds.remove(id);
        }
    }
}

bool RGosudFileReader::buildImportVariables()
{
    const HUXVariableSet *set = standardVariables();
    if (!set || set->variableCount() == 0)
        return false;
    m_intakeDepth = nullptr;
    if (m_variableIds.isEmpty())
        return false;
    // Only the primary variable of the set has no source in the file; it
    // is added here whatever the base made of it.
    RNcFileReader::buildImportVariables();
    int firstData = 0;
    while (firstData < m_importVariables.size() && m_importVariables.at(firstData)->isMetaVariable())
        ++firstData;
    auto *depth = new RImportVariable(*set->variable(0));
    depth->setSourceColumns(-1, -1, -1, -1);
    // Ahead of the data variables, as in the standard set: a new
    // collection then has it as its first data variable, the one that
    // association gives the constant depth.
    m_importVariables.insert(firstData, depth);
    m_primaryImportVariable = depth;
    m_intakeDepth = depth;
    return true;
}

bool RGosudFileReader::associateVariables(HUXVariableSet *target)
{
    const bool primary = RNcFileReader::associateVariables(target);
    giveIntakeDepth();
    return primary;
}

void RGosudFileReader::giveIntakeDepth()
{
    // The depth goes where its association put it: the first variable of
    // a GOSUD collection, the depth or (through the association's
    // conversion) the pressure of another kind of collection.
    for (RVarAssociation *a : qAsConst(m_dataAssociations))
        if (a && m_intakeDepth && a->source == m_intakeDepth && a->value == Missing)
            a->setDefaultValue(QString::fromLatin1(IntakeDepth));
}

void RGosudFileReader::loadAndReport(int varId)
{
    loadReporting(varId, m_truncatedVariables, &m_pendingWarnings);
}

bool RGosudFileReader::startReading()
{
    if (m_reading)
        return true;
    m_dateDoubtTold = false;
    // The associations by key variable and those given by the user are
    // made after associateVariables.
    giveIntakeDepth();
    if (!openFile()) {
        m_pendingWarnings << QStringLiteral("%1: the file does not open as a netCDF file any more.")
                                 .arg(displayName());
        return false;
    }
    if (m_recordBuffer)
        m_recordBuffer->clear();
    const NcClassicExtent extent = ncClassicExtent(m_filePath);
    m_truncatedVariables = extent.truncated;
    // Values of records cut short would read as zeros.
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
        loadAndReport(m_errorVariableIds.value(id, -1));
    }
    closeFile();

    writeInfoPage();
    m_reading = true;
    return true;
}

QString RGosudFileReader::infoPageText(const QString &baseName, const QHash<QString, QString> &attributes)
{
    const QString name = baseName.toHtmlEscaped();
    QString text;
    text += QStringLiteral("<html>\n\n<head>\n<title>%1</title>\n").arg(name);
    text += QStringLiteral("<style type=\"text/css\">\n"
                           "h2, h3 { color:#4070AA; }\n"
                           "table, td, th { border: 1px solid black; }\n"
                           "</style>\n</head>\n\n<body>\n\n");
    text += QStringLiteral("<p>\n<h2>%1.nc</h2>\n</p>\n\n<table>\n").arg(name);
    for (const auto &row : PageRows) {
        const QString key = QString::fromLatin1(row[0]);
        QString value = attributes.value(key);
        if (key == QLatin1String("data_centre") && s_dataCentres)
            value = codeWithText(value, *s_dataCentres);
        else if (key == QLatin1String("processing_states") && s_processingStates)
            value = codeWithText(value, *s_processingStates);
        text += QStringLiteral("\n<tr>\n<td>%1:</td><td><b>%2</b></td>\n</tr>\n")
                    .arg(QString::fromLatin1(row[1]).toHtmlEscaped(), value.toHtmlEscaped());
    }
    text += QStringLiteral("\n</table>\n\n</body>\n</html>\n");
    return text;
}

void RGosudFileReader::writeInfoPage()
{
    const QString base = baseNameOf(m_filePath.isEmpty() ? m_sourcePath : m_filePath);
    QString pageName = base + QStringLiteral(".html");
    m_infoPagePath.clear();

    auto *target = dynamic_cast<RCollection *>(targetCollection());
    QString folder = target ? target->miscDir() : QString();
    if (!folder.isEmpty()) {
        appendDirSeparator(folder);
        folder += QStringLiteral("infos/");
        if (QDir().mkpath(folder)) {
            // A page of another file of the same name stays; this one
            // takes the first free name.
            const QString path = uniqueFileName(folder + pageName);
            QFile page(path);
            if (page.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                QTextStream stream(&page);
                stream << infoPageText(base, m_globalAttributes);
                stream.flush();
                page.close();
                pageName = QFileInfo(path).fileName();
                m_infoPagePath = path;
            }
        }
    }
    m_infoPageLink = QStringLiteral("lf:infos/%1").arg(pageName);
}

void RGosudFileReader::flushMessages(RMessageLog *log)
{
    if (!log)
        return;
    for (const QString &text : qAsConst(m_pendingWarnings))
        log->addWarning(text);
    m_pendingWarnings.clear();
}

void RGosudFileReader::close(RMessageLog *log)
{
    flushMessages(log);
    RNcFileReader::close(log);
}

namespace {

// A damaged date text as the log shows it: bytes that are no printable
// text by their code.
QString printableDateText(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += c.isPrint() ? QString(c) : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    return out;
}

} // namespace

void RGosudFileReader::setGosudHeader(RImportStation *station, int index)
{
    RImportStation::Header &h = station->header();
    const float lon = floatValue(QStringLiteral("LONX"), index, NC_FILL_FLOAT);
    if (lon == NC_FILL_FLOAT || !std::isfinite(lon))
        return;
    h.longitude = lon;
    const float lat = floatValue(QStringLiteral("LATX"), index, NC_FILL_FLOAT);
    if (lat == NC_FILL_FLOAT || !std::isfinite(lat))
        return;
    h.latitude = lat;

    // "YYYYMMDDhhmmss", the seconds perhaps with a fraction.
    const QString date = textValue(QString::fromLatin1(DateName), index, QString()).trimmed();
    bool timeOk = false;
    const double hhmmss = date.mid(8).toDouble(&timeOk);
    if (date.size() >= 14 && allDigits(date.left(14)) && timeOk && hhmmss >= 0.0 && hhmmss < 1e6) {
        const int hour = static_cast<int>(hhmmss / 10000.0);
        const int minute = static_cast<int>(hhmmss / 100.0) % 100;
        h.year = date.left(4).toInt();
        h.month = date.mid(4, 2).toInt();
        h.day = date.mid(6, 2).toInt();
        h.hour = hour;
        h.minute = minute;
        h.second = hhmmss - hour * 10000.0 - minute * 100.0;
    } else if (!m_dateDoubtTold) {
        // Every measurement of a GOSUD file has its date.
        m_dateDoubtTold = true;
        m_pendingWarnings << QStringLiteral("%1: measurement %2: its DATE \"%3\" is no date of the form "
                                            "YYYYMMDDhhmmss; its time is missing.")
                                 .arg(displayName())
                                 .arg(static_cast<qint64>(index) + 1)
                                 .arg(printableDateText(textValue(QString::fromLatin1(DateName), index, QString())));
    }

    h.cruise = QFileInfo(m_sourcePath.isEmpty() ? m_filePath : m_sourcePath).fileName();
    h.station = QString::number(static_cast<qint64>(index) + 1);
    h.type = QStringLiteral("B");

    const HUXVariableSet *set = h.variableSet;
    if (!set || !s_argoFlags)
        return;
    const int first = describeCollectionFormat(PCollection::CF6Format).mandatoryMetaCount;
    for (int i = std::max(first, 0); i < set->metaVariableCount(); ++i) {
        const HUXVariable *meta = set->metaVariable(i);
        const QString name = baseLabel(meta).toLower();
        QString value;
        if (name == QLatin1String("metavar_link"))
            value = m_infoPageLink;
        else if (name == QLatin1String("processing_states") && s_processingStates)
            value = codeWithText(m_globalAttributes.value(name), *s_processingStates);
        else if (!name.isEmpty())
            value = m_globalAttributes.value(name);
        // The Argo default flag, in the scheme of the collection's meta variable.
        const int scheme = meta->qualityFlagSet() ? meta->qualityFlagSet()->id() : HUXQualityFlagSet::ARGO;
        const quint8 flag = static_cast<quint8>(s_argoFlags->convertFlag(s_argoFlags->defaultFlag(), scheme));
        station->setMetaValue(i, value, flag, m_metaAssociations.value(i));
    }
}

int RGosudFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    flushMessages(log);
    ++m_stationIndex;
    if (atEnd() || !station || !m_recordBuffer)
        return 0;
    const int s = m_stationIndex;

    station->clear();
    setGosudHeader(station, s);
    station->resetColumns(1);

    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.numeric)
            continue;
        RImportStation::Column &column = *e.column;
        if (column.values.isEmpty())
            continue;
        const int id = e.source ? e.valueSource : -1;
        double raw = e.constantValue;
        int qc = -1;
        int error = -1;
        if (id >= 0 && m_recordBuffer->find(id)) {
            const int type = m_variableTypes.value(id, NC_FLOAT);
            const double fill = m_fillValues.value(id, DefaultDataFill);
            raw = cachedValue(m_recordBuffer, id, type, s, fill, true);
            qc = e.flagSource >= 0 && m_recordBuffer->find(e.flagSource) ? e.flagSource : -1;
            error = e.errorSource >= 0 && m_recordBuffer->find(e.errorSource) ? e.errorSource : -1;
        }
        column.values[0] = raw == Missing ? Missing : raw * e.factor + e.offset;
        column.count = 1;
        if (error >= 0 && !column.errors.isEmpty()) {
            const double fill = m_fillValues.value(error, DefaultDataFill);
            const double rawError = cachedValue(m_recordBuffer, error, m_variableTypes.value(error, NC_FLOAT), s,
                                                fill, true);
            if (rawError != Missing) {
                column.errors[0] = rawError * e.factor + e.offset;
                column.hasErrors = true;
            }
        }
        if (qc >= 0 && !column.flags.isEmpty() && s_argoFlags) {
            const int qcType = m_variableTypes.value(qc, NC_BYTE);
            char code = s_argoFlags->defaultFlag();
            if (qcType == NC_CHAR) {
                const int c = cachedChar(m_recordBuffer, qc, s);
                if (c >= '0' && c <= '9')
                    code = static_cast<char>(c);
            } else {
                const double v = cachedValue(m_recordBuffer, qc, qcType, s, 0.0, false);
                if (v >= 0.0 && v <= 9.0 && v == std::floor(v))
                    code = static_cast<char>('0' + static_cast<int>(v));
            }
            if (code == '6')
                code = '0';
            column.flags[0] = static_cast<quint8>(s_argoFlags->convertFlag(code, e.flagScheme));
        }
    }
    return 1;
}
