// The collection's netCDF export: selected stations into one netCDF-4 file
// of the CF-1.7 conventions, station by sample.
//
// Dimensions: "N_STATIONS" (every requested station, readable or not),
// "N_SAMPLES" (the largest sample count) and one "STRING<L>" per distinct
// text length L above 1, in bytes of the local 8-bit encoding. Variables:
// the metadata ("longitude", "latitude", "metavar<n>") over N_STATIONS, the
// station time "date_time" (days since January 1 of the earliest station
// year) over N_STATIONS, and the data variables ("var<n>") over
// (N_STATIONS, N_SAMPLES), each with its "_qc", "_err" and "_info"
// companions; texts add their STRING dimension last. Every variable is
// chunked over whole sample and text dimensions and one station length,
// chosen from the widest station row (exportStationChunk), shuffled and
// deflated at level 5. The stations are written one chunk at a time, into
// row buffers that are kept for the whole export. Attributes are listed in
// ncexportvariables.h.
//
// The file is written beside its final name and renamed into place only
// when every library call succeeded, so a failed export never leaves a
// half-written file nor destroys an earlier one.

#include "rcollection.h"

#include "calendar.h"
#include "drvdtimekinds.h"
#include "drvdvartypes.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "linkpaths.h"
#include "missingvalues.h"
#include "ncexport.h"
#include "ncexportvariables.h"
#include "ncvariablelist.h"
#include "platform.h"
#include "rdrvdvariable.h"
#include "rprogress.h"
#include "rspreadsheetwriter.h"
#include "rstation.h"
#include "spreadsheetformat.h"
#include "sysutils.h"

#include <netcdf.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int ExportTaskId = 16;
constexpr int DeflateLevel = 5;
// Station years that can name the time reference ("days since YYYY-01-01").
constexpr int FirstReferenceYear = 1;
constexpr int LastReferenceYear = 9999;

const QString IsoTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

enum RecordKind { DataRecord = 0, FlagRecord = 1, ErrorRecord = 2, InfoRecord = 3 };

bool isExportedMetaType(int varType)
{
    if (varType < HUXVariable::METABASIC)
        return false;
    // Date and time go into "date_time"; the accession number and the
    // primary-variable range are bookkeeping of the collection.
    return varType < HUXVariable::METADAY || varType > HUXVariable::METAPRIMVARMAX;
}

// Variables whose text lengths come from the values, not the declaration.
bool hasScannedTexts(const HUXVariable *v)
{
    return v->valueType() == HUXVariable::INDEXED_TEXT || v->valueType() == HUXVariable::NCSTRING;
}

int byteLength(const QString &text)
{
    return Platform::toLocal8Bit(text).size();
}

QString fixedVocabularyCode(QString code)
{
    code.replace(QLatin1String("SDN:P011"), QLatin1String("SDN:P01"));
    code.replace(QLatin1String("SDN:P061"), QLatin1String("SDN:P06"));
    return code;
}

// The primary-variable attributes (vocabulary code -> attribute text) of
// the SeaDataNet import settings below a support folder, added to the map;
// entries read later replace earlier ones.
void readPrimaryVarAttributes(const QString &folder, QMap<QString, QString> &map)
{
    if (folder.isEmpty())
        return;
    QFile file(QDir(folder).filePath(QStringLiteral("import/sdn_import_settings.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    int depth = 0;
    int sectionDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name() == QLatin1String("PrimaryVarAttributes"))
                sectionDepth = depth;
            else if (sectionDepth > 0 && xml.name() == QLatin1String("Entry")) {
                const QString code = xml.attributes().value(QLatin1String("code")).toString();
                const QString value = xml.attributes().value(QLatin1String("value")).toString();
                if (!code.isEmpty() && !value.isEmpty())
                    map.insert(fixedVocabularyCode(code), value);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == sectionDepth)
                sectionDepth = -1;
            --depth;
        }
    }
}

// One exported collection variable and its netCDF records.
struct Exported
{
    HUXVariable *var = nullptr; // the collection's own (derived ones compute through it)
    QString name;
    int textLength = 1;
    int infoLength = 1;
    bool hasErrors = false;
    bool hasInfos = false;
    bool positiveDown = false;
    QList<NcVarInfo *> records;
};

class NetCdfExport
{
public:
    struct Options
    {
        int longitudeRange = 0;
        HUXSampleFilter *filter = nullptr;
        bool metaFlags = false;
        bool dataFlags = false;
        bool errors = false;
        bool infos = false;
        QList<int> metaSelection;
        QList<int> dataSelection;
        QString software;
        QString supportFolder;
        QString userSupportFolder;
    };

    NetCdfExport(RCollection *collection, const QString &path, const Options &options)
        : m_c(collection), m_path(path), m_o(options), m_station(collection, RCollection::WorkingStationCapacity),
          m_sideFile(path)
    {
        if (m_o.filter)
            m_station.setSampleFilter(*m_o.filter);
    }
    ~NetCdfExport()
    {
        for (Exported &e : m_meta)
            qDeleteAll(e.records);
        for (Exported &e : m_data)
            qDeleteAll(e.records);
        qDeleteAll(m_time.records);
        if (m_ncid >= 0)
            nc_abort(m_ncid);
        if (!m_tempPath.isEmpty())
            QFile::remove(m_tempPath);
    }

    int run(const int *stationIds, int count, QString *errorText);

private:
    void chooseVariables();
    bool scanHeaders(const int *ids, int count);
    void scanTexts(const int *ids, int count);
    void makeTimeVariable();
    bool create(QString *errorText);
    bool defineAll();
    bool defineRecords(Exported &e, const QVector<int> &dims, bool flags, bool errors, bool infos,
                       int infoDim);
    bool defineVariable(NcVarInfo *r, const Exported &e);
    bool defineStorage();
    bool writeGlobalAttributes();
    int stringDimension(int length);
    int writeStations(const int *ids, int count);
    void loadBlockRow(int slot);
    bool flushBlock(int first, int rows);
    bool commit();

    // True for NC_NOERR; else remembers the first failure and its place.
    bool ok(int status, const QString &what)
    {
        if (status == NC_NOERR)
            return true;
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    QList<Exported *> allExported()
    {
        QList<Exported *> list;
        for (Exported &e : m_meta)
            list << &e;
        list << &m_time;
        for (Exported &e : m_data)
            list << &e;
        return list;
    }

    RCollection *m_c;
    QString m_path;
    Options m_o;
    RStation m_station;
    NcVariableList m_sideFile;
    QVector<Exported> m_meta;
    QVector<Exported> m_data;
    Exported m_time;
    std::unique_ptr<RDrvdVariable> m_timeVar;
    QVector<int> m_timeParams;
    QVector<bool> m_readable;
    int m_maxSamples = 0;
    int m_referenceYear = 0;
    int m_primaryQfSetId = HUXQualityFlagSet::HUX;

    int m_ncid = -1;
    QString m_tempPath;
    QString m_failure;
    int m_stationDim = -1;
    int m_sampleDim = -1;
    int m_stationCount = 0;
    // Stations per chunk of every variable, and per block written at once.
    int m_stationChunk = 1;
    QVector<int> m_stringLengths;
    QVector<int> m_stringDims;

    // One block of m_stationChunk stations per record, written at once.
    struct Block
    {
        NcVarInfo *record = nullptr;
        size_t rowSize = 0;
        std::vector<unsigned char> empty;
        std::vector<unsigned char> rows;
    };
    std::vector<Block> m_blocks;
    std::vector<double> m_timeRows;
    QHash<QString, int> m_links;
    QList<int> m_linkMetaIndices;
    // What every station's links are gathered over, resolved once.
    QString m_linkBase;
    QList<HUXVariable *> m_linkMeta;
    QList<HUXVariable *> m_linkData;
};

void NetCdfExport::chooseVariables()
{
    const QList<HUXVariable *> meta = m_c->metaVariables();
    const int mandatory = m_c->mandatoryMetaCount();
    for (int i = 0; i < meta.size(); ++i) {
        HUXVariable *v = meta.at(i);
        if (!isExportedMetaType(v->varType()))
            continue;
        if (i >= mandatory && !m_o.metaSelection.contains(v->id()))
            continue;
        Exported e;
        e.var = v;
        m_meta << e;
        m_linkMetaIndices << i;
    }
    for (int id : m_o.dataSelection) {
        HUXVariable *v = m_c->variable(id);
        if (!v)
            continue;
        Exported e;
        e.var = v;
        m_data << e;
    }
    if (const HUXVariable *p = m_c->primaryVariable())
        m_primaryQfSetId = p->qualityFlagSet()->id();
}

// The header pass: sample counts, the earliest year, which variables carry
// error values and infos, and the longest texts of the metadata.
bool NetCdfExport::scanHeaders(const int *ids, int count)
{
    m_referenceYear = QDate::currentDate().year();
    m_readable.fill(false, count);
    HUXStation &s = m_station;
    for (int k = 0; k < count; ++k) {
        if (s.readHeader(ids[k]) != HUX::NoErr)
            continue;
        m_readable[k] = true;
        m_maxSamples = qMax(m_maxSamples, s.sampleCount());
        // An undated station names no year: it must not move the reference.
        const double year = s.metaValueByType(HUXVariable::METAYEAR);
        if (!HUX::isMissing(year) && std::isfinite(year) && year >= FirstReferenceYear
            && year <= LastReferenceYear)
            m_referenceYear = qMin(m_referenceYear, static_cast<int>(std::trunc(year)));
        for (Exported &e : m_data) {
            if (e.var->isDerived())
                continue;
            e.hasErrors = e.hasErrors || s.hasErrorValues(e.var->id());
            e.hasInfos = e.hasInfos || s.hasSampleInfos(e.var->id());
        }
        for (Exported &e : m_meta) {
            if (hasScannedTexts(e.var))
                e.textLength = qMax(e.textLength, byteLength(s.metaValueText(e.var)));
        }
    }
    return m_maxSamples > 0;
}

// The full pass, only when texts of the samples size a dimension.
void NetCdfExport::scanTexts(const int *ids, int count)
{
    QVector<Exported *> texts, infos;
    for (Exported &e : m_data) {
        if (hasScannedTexts(e.var))
            texts << &e;
        if (m_o.infos && e.hasInfos)
            infos << &e;
    }
    if (texts.isEmpty() && infos.isEmpty())
        return;
    const bool filtered = m_o.filter != nullptr;
    HUXStation &s = m_station;
    for (int k = 0; k < count; ++k) {
        if (!m_readable.at(k) || s.readData(ids[k]) != HUX::NoErr)
            continue;
        const int n = s.sampleCount();
        for (Exported *e : texts) {
            for (int i = 0; i < n; ++i)
                e->textLength = qMax(e->textLength, byteLength(s.valueText(e->var, i, nullptr, filtered)));
        }
        for (Exported *e : infos) {
            for (int i = 0; i < n; ++i)
                e->infoLength = qMax(e->infoLength, byteLength(s.sampleInfo(e->var, i)));
        }
    }
}

void NetCdfExport::makeTimeVariable()
{
    // Days (unit 1) since January 1 of the reference year.
    m_timeParams = {0, 1, m_referenceYear, 1, 1};
    m_timeVar.reset(new RDrvdVariable(QString(), QString(), 5, DRVDVART::TIME));
    for (int i = 1; i < m_timeParams.size(); ++i)
        m_timeVar->setIntParam(i, m_timeParams.at(i));
    m_timeVar->setLabel(QStringLiteral("Decimal Gregorian Days of the station"));
    m_timeVar->setUnits(QStringLiteral("%1 00:00:00 UTC").arg(m_timeVar->units()));
    m_timeVar->setComment(QStringLiteral("Relative Gregorian Days with decimal part"));
    m_timeVar->setValueType(HUXVariable::DOUBLE, 8);
    m_time.var = m_timeVar.get();
    m_time.name = QStringLiteral("date_time");

    for (Exported &e : m_meta) {
        if (e.var->valueType() == HUXVariable::TEXT)
            e.textLength = qMax(1, e.var->byteLength() - 1);
    }
    for (Exported &e : m_data) {
        if (e.var->valueType() == HUXVariable::TEXT)
            e.textLength = qMax(1, e.var->byteLength() - 1);
    }
}

bool NetCdfExport::create(QString *errorText)
{
    // A name of our own beside the target: the rename stays in one file
    // system, and the library never truncates an existing file.
    const QFileInfo target(m_path);
    int status = NC_EEXIST;
    for (int attempt = 0; attempt < 100 && status == NC_EEXIST; ++attempt) {
        m_tempPath = target.absolutePath() + QStringLiteral("/.%1.%2-%3.part")
                                                 .arg(target.fileName())
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(attempt);
        status = nc_create(QFile::encodeName(m_tempPath).constData(), NC_NETCDF4 | NC_NOCLOBBER,
                           &m_ncid);
    }
    if (status != NC_NOERR) {
        m_ncid = -1;
        m_tempPath.clear();
        *errorText = QStringLiteral("Could not create netCDF export file... \n%1")
                         .arg(QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    return true;
}

int NetCdfExport::stringDimension(int length)
{
    const int i = m_stringLengths.indexOf(length);
    if (i >= 0)
        return m_stringDims.at(i);
    int dim = -1;
    if (!ok(nc_def_dim(m_ncid, QStringLiteral("STRING%1").arg(length).toLatin1().constData(),
                       static_cast<size_t>(length), &dim),
            QStringLiteral("dimension STRING%1").arg(length)))
        return -1;
    m_stringLengths << length;
    m_stringDims << dim;
    return dim;
}

bool NetCdfExport::defineVariable(NcVarInfo *r, const Exported &e)
{
    const QString name = QString::fromLatin1(r->name);
    if (!ok(nc_def_var(m_ncid, r->name, r->type, r->ndims, r->dimids, &r->varId),
            QStringLiteral("variable %1").arg(name)))
        return false;
    if (!ok(writeVariableAttributes(m_ncid, r, e.var), QStringLiteral("attributes of %1").arg(name)))
        return false;
    if (r->kind == DataRecord && e.positiveDown
        && !ok(putTextAttribute(m_ncid, r->varId, QStringLiteral("positive"), QStringLiteral("down")),
               QStringLiteral("attributes of %1").arg(name)))
        return false;
    return true;
}

// Chunks and compression of every variable, once all are defined: the
// station length of the chunks follows from the widest row of them all, so
// that every variable's chunks cover the same stations and one block of
// rows fills whole chunks of each.
bool NetCdfExport::defineStorage()
{
    // The station time is one double per station, kept apart from the rows.
    size_t widest = sizeof(double);
    for (Exported *e : allExported()) {
        if (e == &m_time)
            continue;
        for (const NcVarInfo *r : qAsConst(e->records))
            widest = std::max(widest, stationRowSize(r, m_maxSamples));
    }
    m_stationChunk = static_cast<int>(exportStationChunk(static_cast<size_t>(m_stationCount), widest));
    for (Exported *e : allExported()) {
        for (const NcVarInfo *r : qAsConst(e->records)) {
            const QString name = QString::fromLatin1(r->name);
            size_t chunks[NcVarInfo::MaxDims];
            for (int i = 0; i < r->ndims; ++i) {
                size_t length = 0;
                if (!ok(nc_inq_dimlen(m_ncid, r->dimids[i], &length), QStringLiteral("variable %1").arg(name)))
                    return false;
                chunks[i] = r->dimids[i] == m_stationDim ? static_cast<size_t>(m_stationChunk) : length;
            }
            if (!ok(nc_def_var_chunking(m_ncid, r->varId, NC_CHUNKED, chunks),
                    QStringLiteral("chunks of %1").arg(name))
                || !ok(nc_def_var_deflate(m_ncid, r->varId, 1, 1, DeflateLevel),
                       QStringLiteral("compression of %1").arg(name)))
                return false;
        }
    }
    return true;
}

bool NetCdfExport::defineRecords(Exported &e, const QVector<int> &dims, bool flags, bool errors,
                                 bool infos, int infoDim)
{
    e.records = makeExportVariables(e.name, e.var, e.textLength, dims, m_stationDim, m_sampleDim,
                                    flags, errors, infos, e.infoLength, infoDim);
    for (NcVarInfo *r : e.records) {
        // Texts of every kind are characters in the file.
        if (r->kind == DataRecord && !e.var->isNumeric())
            r->type = NC_CHAR;
        // Derived flags are written in the primary variable's scheme.
        if (e.var->isDerived())
            r->qfSetId = m_primaryQfSetId;
        if (!defineVariable(r, e))
            return false;
    }
    return true;
}

bool NetCdfExport::defineAll()
{
    if (!ok(nc_def_dim(m_ncid, "N_STATIONS", static_cast<size_t>(m_stationCount), &m_stationDim),
            QStringLiteral("dimension N_STATIONS"))
        || !ok(nc_def_dim(m_ncid, "N_SAMPLES", static_cast<size_t>(m_maxSamples), &m_sampleDim),
               QStringLiteral("dimension N_SAMPLES")))
        return false;

    int counter = 0;
    for (Exported &e : m_meta) {
        e.name = exportVariableName(e.var, &counter);
        QVector<int> dims = {m_stationDim};
        if (!e.var->isNumeric() && e.textLength > 1)
            dims << stringDimension(e.textLength);
        if (dims.contains(-1) || !defineRecords(e, dims, m_o.metaFlags, false, false, -1))
            return false;
        m_sideFile.addVariable(e.name, e.var->label(false), e.var->units(false), e.var->comment());
    }
    if (!defineRecords(m_time, {m_stationDim}, false, false, false, -1))
        return false;
    m_sideFile.addVariable(m_time.name, m_time.var->label(false), m_time.var->units(false),
                           m_time.var->comment());
    m_sideFile.addSeparator();

    // CF needs the position and time of every data value named (section
    // 9.1), and of a profile's or series' samples the primary variable.
    int field = 0, type = 0;
    m_c->dataFieldAndType(&field, &type);
    QSet<QString> oceanProfileCodes;
    const bool oceanProfiles = field == HUXCollection::Ocean && type == HUXCollection::Profiles;
    if (!oceanProfiles) {
        QMap<QString, QString> attributes;
        readPrimaryVarAttributes(m_o.supportFolder, attributes);
        readPrimaryVarAttributes(m_o.userSupportFolder, attributes);
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (it.value().contains(QLatin1String(",Ocean,Profiles")))
                oceanProfileCodes << it.key();
        }
    }
    // Data variables are numbered apart from the metadata, from 1.
    counter = 0;
    QString primaryName;
    for (Exported &e : m_data) {
        if (e.var->isDerived() && dynamic_cast<RDrvdVariable *>(e.var)
            && static_cast<RDrvdVariable *>(e.var)->kind() == DRVDVART::TIME) {
            // The station time holds "date_time"; one name per variable.
            e.name = QStringLiteral("date_time_%1").arg(++counter);
        } else {
            e.name = exportVariableName(e.var, &counter);
        }
        const bool primary = !e.var->isDerived() && e.var->id() == m_c->primaryVarIndex();
        if (primary && primaryName.isEmpty())
            primaryName = e.name;
        const QStringList codes = e.var->codeList();
        e.positiveDown = oceanProfiles ? primary
                                       : !codes.isEmpty() && oceanProfileCodes.contains(codes.first());
    }
    const bool feature = type == HUXCollection::Profiles || type == HUXCollection::TimeSeries;
    for (Exported &e : m_data) {
        QVector<int> dims = {m_stationDim, m_sampleDim};
        if (!e.var->isNumeric() && e.textLength > 1)
            dims << stringDimension(e.textLength);
        const bool errors = m_o.errors && e.hasErrors && e.var->isNumeric();
        const bool infos = m_o.infos && e.hasInfos && e.infoLength > 1;
        const int infoDim = infos ? stringDimension(e.infoLength) : -1;
        if (dims.contains(-1) || (infos && infoDim < 0)
            || !defineRecords(e, dims, m_o.dataFlags, errors, infos, infoDim))
            return false;
        if (feature) {
            QString coordinates = QStringLiteral("date_time latitude longitude");
            if (!primaryName.isEmpty() && primaryName != e.name)
                coordinates += QLatin1Char(' ') + primaryName;
            const NcVarInfo *main = e.records.first();
            if (!ok(putTextAttribute(m_ncid, main->varId, QStringLiteral("coordinates"), coordinates),
                    QStringLiteral("attributes of %1").arg(e.name)))
                return false;
        }
        m_sideFile.addVariable(e.name, e.var->label(false), e.var->units(false), e.var->comment());
    }
    return defineStorage() && writeGlobalAttributes()
           && ok(nc_enddef(m_ncid), QStringLiteral("end of definitions"));
}

bool NetCdfExport::writeGlobalAttributes()
{
    int field = 0, type = 0;
    m_c->dataFieldAndType(&field, &type);
    QList<QPair<QString, QString>> attributes = {
        {QStringLiteral("Conventions"), QStringLiteral("CF-1.7")},
        {QStringLiteral("comment"), QStringLiteral("HUX NetCDF Export File V2.0")},
        {QStringLiteral("Creator"), QStringLiteral("%1@%2").arg(userName(), computerName())},
        {QStringLiteral("CreateTime"), QDateTime::currentDateTime().toString(IsoTimeFormat)},
        {QStringLiteral("Software"), m_o.software},
        {QStringLiteral("source"), m_c->path()},
        {QStringLiteral("SourceLastModified"), m_c->lastModified().toString(IsoTimeFormat)},
        {QStringLiteral("DataField"), spreadsheet::dataFieldKey(field)},
        {QStringLiteral("DataType"), spreadsheet::dataTypeKey(type)}};
    if (type == HUXCollection::Profiles)
        attributes << qMakePair(QStringLiteral("featureType"), QStringLiteral("profile"));
    else if (type == HUXCollection::TimeSeries)
        attributes << qMakePair(QStringLiteral("featureType"), QStringLiteral("timeSeries"));
    for (const auto &a : attributes) {
        if (!ok(putTextAttribute(m_ncid, NC_GLOBAL, a.first, a.second),
                QStringLiteral("global attribute %1").arg(a.first)))
            return false;
    }
    return true;
}

void NetCdfExport::loadBlockRow(int slot)
{
    HUXStation &s = m_station;
    const bool filtered = m_o.filter != nullptr;
    // Derived values are computed once per station; their flags come in
    // their own scheme and are written in the primary variable's.
    for (Exported &e : m_data) {
        if (!e.var->isDerived())
            continue;
        s.varValues(e.var, filtered);
        if (quint8 *flags = s.qualityFlags(e.var)) {
            const HUXQualityFlagSet *own = e.var->qualityFlagSet();
            for (int i = 0; i < s.sampleCount(); ++i)
                flags[i] = static_cast<quint8>(own->convertFlag(static_cast<char>(flags[i]),
                                                                m_primaryQfSetId));
        }
    }
    if (!m_linkBase.isEmpty())
        linkpaths::collectStationLinks(m_station, m_linkMeta, m_linkData, false, m_linkBase, m_links);
    for (Block &b : m_blocks)
        fillStationRow(b.record, &s, filtered, m_maxSamples, m_o.longitudeRange,
                       b.rows.data() + static_cast<size_t>(slot) * b.rowSize);
    m_timeRows[static_cast<size_t>(slot)] = derivedTimeValue(
        s.metaValueByType(HUXVariable::METAYEAR), s.metaValueByType(HUXVariable::METAMONTH),
        s.metaValueByType(HUXVariable::METADAY), s.metaValueByType(HUXVariable::METAHOUR),
        s.metaValueByType(HUXVariable::METAMINUTE), s.metaValueByType(HUXVariable::METASECOND),
        DRVDVART::TIME, m_timeParams);
}

bool NetCdfExport::flushBlock(int first, int rows)
{
    if (rows < 1)
        return true;
    for (Block &b : m_blocks) {
        if (!ok(writeStationRows(m_ncid, b.record, first, rows, m_maxSamples, b.rows.data()),
                QStringLiteral("values of %1 at station %2").arg(QString::fromLatin1(b.record->name)).arg(first)))
            return false;
        for (int i = 0; i < rows; ++i)
            std::copy(b.empty.begin(), b.empty.end(), b.rows.begin() + static_cast<std::ptrdiff_t>(i * b.rowSize));
    }
    const NcVarInfo *t = m_time.records.first();
    const size_t start = static_cast<size_t>(first), count = static_cast<size_t>(rows);
    if (!ok(nc_put_vara_double(m_ncid, t->varId, &start, &count, m_timeRows.data()),
            QStringLiteral("values of date_time at station %1").arg(first)))
        return false;
    std::fill(m_timeRows.begin(), m_timeRows.end(), HUX::MissingValue);
    return true;
}

int NetCdfExport::writeStations(const int *ids, int count)
{
    for (Exported *e : allExported()) {
        if (e == &m_time)
            continue;
        for (NcVarInfo *r : e->records) {
            Block b;
            b.record = r;
            b.rowSize = stationRowSize(r, m_maxSamples);
            b.empty.resize(b.rowSize);
            fillEmptyRow(r, m_maxSamples, b.empty.data());
            b.rows.resize(b.rowSize * static_cast<size_t>(m_stationChunk));
            for (int i = 0; i < m_stationChunk; ++i)
                std::copy(b.empty.begin(), b.empty.end(), b.rows.begin() + static_cast<std::ptrdiff_t>(i * b.rowSize));
            m_blocks.push_back(std::move(b));
        }
    }
    m_timeRows.assign(static_cast<size_t>(m_stationChunk), HUX::MissingValue);
    // The station's own gathering (RStation::collectLinkedFiles) over the
    // same variables, without looking them up again for every station.
    m_linkBase = m_c->miscDir();
    for (int i : qAsConst(m_linkMetaIndices)) {
        if (HUXVariable *v = m_c->metaVariable(i))
            m_linkMeta << v;
    }
    for (int id : qAsConst(m_o.dataSelection)) {
        if (HUXVariable *v = m_c->variable(id))
            m_linkData << v;
    }

    RProgress *progress = m_c->progress();
    int depth = -1;
    if (progress && count > 80)
        depth = progress->begin(ExportTaskId, count / 20 + 1);
    int written = 0;
    int blockStart = 0;
    bool failed = false;
    int k = 0;
    for (; k < count; ++k) {
        if (depth >= 0 && k % 20 == 0 && progress->step(true))
            break;
        if (k - blockStart == m_stationChunk) {
            if (!flushBlock(blockStart, m_stationChunk)) {
                failed = true;
                break;
            }
            blockStart = k;
        }
        if (!m_readable.at(k) || m_station.readData(ids[k]) != HUX::NoErr)
            continue;
        loadBlockRow(k - blockStart);
        ++written;
    }
    // After a cancel the stations so far stay; the others read as fill.
    if (!failed && !flushBlock(blockStart, k - blockStart))
        failed = true;
    if (depth >= 0)
        progress->end(depth);
    return failed ? -1 : written;
}

bool NetCdfExport::commit()
{
    const int status = nc_close(m_ncid);
    m_ncid = -1;
    if (!ok(status, QStringLiteral("closing the file")))
        return false;
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData())
        != 0) {
        ok(NC_EIO, QStringLiteral("renaming into place"));
        return false;
    }
    m_tempPath.clear();
    return true;
}

int NetCdfExport::run(const int *ids, int count, QString *errorText)
{
    chooseVariables();
    m_stationCount = count;
    if (!scanHeaders(ids, count)) {
        m_sideFile.write();
        *errorText = QStringLiteral("No data to export.");
        return HUX::failCode(0, *errorText);
    }
    scanTexts(ids, count);
    makeTimeVariable();
    if (!create(errorText))
        return HUX::failCode(0, *errorText);

    int written = -1;
    if (defineAll())
        written = writeStations(ids, count);
    if (written < 0 || !commit()) {
        *errorText = QStringLiteral("Could not write netCDF export file... \n%1").arg(m_failure);
        return HUX::failCode(0, *errorText);
    }
    m_sideFile.write();

    // The documents linked from the exported stations travel with the file,
    // added to "<name>.misc/" (never emptied: it may hold files of others).
    const QString target = RSpreadsheetWriter::linkedFilesFolder(m_path);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_links.isEmpty() && linkpaths::staysInside(target, folder) && QDir().mkpath(target)
        && linkpaths::staysInside(target, folder))
        linkpaths::copyLinkedFiles(m_links, m_c->miscDir(), target, true);
    return written;
}

} // namespace

int RCollection::exportNetCdf(const QString &path, int longitudeRange, HUXSampleFilter *filter,
                              bool metaFlags, bool dataFlags, bool errors, bool infos,
                              const QList<int> &metaSelection, const QList<int> &dataSelection,
                              const int *stationIds, int stationCount, const QString &software,
                              const QString &supportFolder, const QString &userSupportFolder,
                              QString *errorText)
{
    QString ignored;
    QString *error = errorText ? errorText : &ignored;
    if (dataSelection.isEmpty() || stationCount < 1 || !stationIds)
        return 0;
    NetCdfExport::Options o;
    o.longitudeRange = longitudeRange;
    o.filter = filter;
    o.metaFlags = metaFlags;
    o.dataFlags = dataFlags;
    o.errors = errors;
    o.infos = infos;
    o.metaSelection = metaSelection;
    o.dataSelection = dataSelection;
    o.software = software;
    o.supportFolder = supportFolder;
    o.userSupportFolder = userSupportFolder;
    NetCdfExport e(this, path, o);
    return e.run(stationIds, stationCount, error);
}
