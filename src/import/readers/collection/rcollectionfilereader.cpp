#include "rcollectionfilereader.h"

#include "filereaderformats.h"
#include "collectionformats.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "platform.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rfilekind.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rnetcdfsource.h"
#include "rstation.h"
#include "rvarassociation.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace {

typedef HUXVariable V;

// Meta variables that the target's storage keeps for itself.
bool isStorageMeta(int varType)
{
    return varType == V::METAACCESSIONNUMBER || varType == V::METAPRIMVARMIN
           || varType == V::METAPRIMVARMAX;
}

quint8 convertedFlag(quint8 flag, const HUXQualityFlagSet *from, int toScheme)
{
    const HUXQualityFlagSet scheme = from ? *from : HUXQualityFlagSet();
    return static_cast<quint8>(scheme.convertFlag(static_cast<char>(flag), toScheme));
}

int schemeOf(const HUXVariable *var)
{
    return var && var->qualityFlagSet() ? var->qualityFlagSet()->id() : HUXQualityFlagSet::HUX;
}

// A numeric meta value as text with every digit the storage holds: the
// variable's display digits would round positions and times on the way.
QString fullMetaText(const RStation &station, HUXVariable *var, quint8 *flag)
{
    if (!var->isNumeric())
        return station.metaValueText(var, flag);
    const double v = station.metaValue(var, flag);
    return v == HUX::MissingValue ? QString() : QString::number(v, 'g', 17);
}

// A sample of a text variable as stored: the station's display text
// collapses white space (tabs inside a text among them).
QString storedText(RStation &station, HUXVariable *var, int sample)
{
    if (var->valueType() != V::TEXT)
        return station.valueText(var, sample);
    const char *field = station.textValue(var, sample);
    if (!field)
        return QString();
    const int width = HUXVariable::byteLengthFor(var->valueType(), var->byteLength());
    const void *end = std::memchr(field, 0, static_cast<size_t>(width));
    const int length = end ? static_cast<int>(static_cast<const char *>(end) - field) : width;
    return Platform::fromLocal8Bit(field, length);
}

// The first source column of an import variable counts in the source's
// meta-variable list for a meta variable, in its data-variable list
// otherwise.
bool isMetaSource(const RImportVariable &v)
{
    return v.isMetaVariable();
}

// A data variable that feeds a meta variable gives it its first sample,
// as text with every digit the storage holds.
QString firstSampleText(RStation &station, HUXVariable *var, quint8 *flag)
{
    if (station.sampleCount() < 1)
        return QString();
    if (const quint8 *flags = station.qualityFlags(var))
        *flag = flags[0];
    if (!var->isNumeric())
        return storedText(station, var, 0);
    const double *values = station.varValues(var, false);
    return !values || values[0] == HUX::MissingValue ? QString() : QString::number(values[0], 'g', 17);
}

} // namespace

RCollectionFileReader::RCollectionFileReader(RImporter *importer, const QString &sourcePath,
                                             const QString &filePath)
    : RFileReader(importer, sourcePath, filePath)
{
    const RImportHost *host = importer ? importer->mainWindow() : nullptr;
    sourceCollection = std::make_unique<RCollection>(m_filePath, host ? host->userFolder() : QString());
}

RCollectionFileReader::~RCollectionFileReader()
{
    closeSource();
}

FileReaderFormat RCollectionFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Collection");
    f.importActions = {ImportAction::Collection};
    // The collection files, and the netCDF files that open as collections.
    f.suffixes = QStringList{QStringLiteral(".hux"), QStringLiteral(".var"), QStringLiteral(".nc"),
                             QStringLiteral(".cdf"), QStringLiteral(".grd")};
    // A netCDF file can be a source too, but the readers of its format
    // claim it first.
    f.identify = [](const QString &path, const QByteArray &first) {
        const RFileKind kind(path);
        if (kind.isCollectionFile())
            return FileReaderFormat::Yes;
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        const bool netCdf = first.startsWith(QByteArray("CDF\x01", 4))
                            || first.startsWith(QByteArray("CDF\x02", 4))
                            || first.startsWith(QByteArray("CDF\x05", 4)) || first.startsWith(hdf5);
        return kind.isNetCdf() && netCdf ? FileReaderFormat::Unsure : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RCollectionFileReader(importer, source, file);
    };
    return f;
}

bool RCollectionFileReader::isNetCdfSource() const
{
    return RFileKind(m_filePath).isNetCdf();
}

HUX::Status RCollectionFileReader::openSource()
{
    if (!sourceCollection)
        return HUX::CollOpenErr;
    m_sourceErrors.clear();
    HUX::clearLastError();
    HUX::Status status = sourceCollection->open(1, QString());
    if (!isNetCdfSource() || sourceCollection->isOpen()) {
        // The storage's reason for refusing the collection goes to the log
        // with the refusal.
        if (status != HUX::NoErr && status != HUX::CollReadOnly && !HUX::lastErrorText().isEmpty())
            m_sourceErrors << HUX::lastErrorText();
        return status;
    }
    // A netCDF file has no layout of its own: the netCDF importer binds it
    // to one, and on success the source's storage keeps that importer.
    auto importer = std::make_unique<RImporter>(m_importer ? m_importer->mainWindow() : nullptr,
                                                ImportAction::NetCdf,
                                                m_importer ? m_importer->userName() : QString());
    QString viewFile;
    m_sourceErrors.clear();
    if (!importer->setupNetCdfEmulation(m_filePath, sourceCollection.get(), viewFile, true, nullptr)
        || !sourceCollection->isOpen()) {
        static const QString errorTag = QStringLiteral("ERROR:\t");
        for (const QString &line : importer->messageLog()->lines())
            if (line.startsWith(errorTag))
                m_sourceErrors << line.mid(errorTag.size());
        return status == HUX::NoErr || status == HUX::CollReadOnly ? HUX::CollOpenErr : status;
    }
    importer.release();
    return HUX::CollReadOnly;
}

void RCollectionFileReader::closeSource()
{
    sourceStation.reset();
    if (sourceCollection && sourceCollection->isOpen())
        sourceCollection->close();
}

bool RCollectionFileReader::admitSource(RMessageLog *log, bool quiet)
{
    if (!sourceCollection)
        return false;
    if (m_admitted || isNetCdfSource()) {
        m_admitted = true;
        return true;
    }
    // A protected collection is opened only by whoever knows its password;
    // an import never asks for one.
    if (sourceCollection->isPasswordProtected()) {
        if (log)
            log->addError(QStringLiteral("%1: the collection is password-protected and is not imported.")
                              .arg(displayName()));
        return false;
    }
    RCollectionManager *manager = m_importer ? m_importer->collectionManager() : nullptr;
    // Stations written into the collection being read would be read again,
    // without end.
    const RCollection *open = manager ? manager->currentCollection() : nullptr;
    const QString self = QFileInfo(m_filePath).canonicalFilePath();
    if (open && !self.isEmpty() && QFileInfo(open->path()).canonicalFilePath() == self) {
        if (log)
            log->addError(QStringLiteral("%1: the collection is the import's target and cannot be "
                                         "imported into itself.")
                              .arg(displayName()));
        return false;
    }
    const bool agreementFile =
        QFileInfo::exists(sourceCollection->dataDirectory() + QStringLiteral(".agreement"));
    RCollectionManager::DataUsage usage = RCollectionManager::NoAgreement;
    if (manager)
        usage = manager->checkDataUsageAgreement(sourceCollection.get(),
                                                 quiet || m_importer->isQuiet());
    else if (agreementFile)
        usage = RCollectionManager::AgreementDue;
    if (usage == RCollectionManager::AgreementDue) {
        if (log)
            log->addError(QStringLiteral("%1: the data usage agreement of the collection needs "
                                         "acceptance, which a quiet run cannot give. File not "
                                         "imported.")
                              .arg(displayName()));
        return false;
    }
    if (usage == RCollectionManager::AgreementRefused) {
        if (log)
            log->addError(QStringLiteral("%1: the data usage agreement of the collection was not "
                                         "accepted. File not imported.")
                              .arg(displayName()));
        return false;
    }
    m_admitted = true;
    return true;
}

bool RCollectionFileReader::readHeader(RMessageLog *log, bool, bool, bool quiet, bool *)
{
    if (!admitSource(log, quiet))
        return false;
    const HUX::Status status = openSource();
    if (status != HUX::NoErr && status != HUX::CollReadOnly) {
        closeSource();
        if (log) {
            log->addError(QStringLiteral("%1: the collection could not be opened.").arg(displayName()));
            for (const QString &why : qAsConst(m_sourceErrors))
                log->addError(why);
        }
        return false;
    }
    m_fileSize = sourceCollection->fileSizes(true, true);
    m_lastModified = sourceCollection->lastModified();
    const bool built = buildImportVariables();
    closeSource();
    return built;
}

bool RCollectionFileReader::associateWithVariableSet(HUXVariableSet *target)
{
    if (!target)
        return false;
    // A source station has a header of its own: its meta variables feed the
    // target's. A data variable labelled like a meta variable (the
    // per-sample LATITUDE of a netCDF series) would replace the station's
    // position with that of its first sample.
    QList<RImportVariable *> meta;
    for (RImportVariable *v : qAsConst(m_importVariables))
        if (isMetaSource(*v))
            meta << v;
    return associateMetaVariables(target->metaVariables(), meta, m_metaAssociations);
}

bool RCollectionFileReader::buildImportVariables()
{
    clearAssociations();
    deleteImportVariables();
    if (!sourceCollection || !sourceCollection->isOpen())
        return false;

    if (!m_sharedTargetSet)
        delete m_targetSet;
    m_targetSet = new HUXVariableSet(sourceCollection->variableSet());
    m_sharedTargetSet = false;
    m_sampleQFScheme = m_targetSet->sampleQFSetId();
    m_stationQFScheme = m_targetSet->stationQFSetId();

    for (int i = 0; i < m_targetSet->metaVariableCount(); ++i) {
        const HUXVariable *m = m_targetSet->metaVariable(i);
        if (isStorageMeta(m->varType()))
            continue;
        auto *v = new RImportVariable(*m);
        v->setSourceColumns(i, -1, -1, -1);
        m_importVariables.append(v);
    }
    const int primary = m_targetSet->primaryVarIndex();
    for (int j = 0; j < m_targetSet->variableCount(); ++j) {
        auto *v = new RImportVariable(*m_targetSet->variable(j));
        v->setSourceColumns(j, -1, -1, -1);
        v->setId(j);
        m_importVariables.append(v);
        if (j == primary)
            m_primaryImportVariable = v;
    }
    return m_primaryImportVariable != nullptr;
}

QString RCollectionFileReader::sourceFileInfo()
{
    return sourceCollection ? sourceCollection->sourceInfo(false, true, true) : QString();
}

bool RCollectionFileReader::atEnd()
{
    if (!m_reading || !sourceCollection)
        return true;
    return sourceIndex >= sourceCollection->stationCount();
}

int RCollectionFileReader::progressPermille()
{
    const int count = sourceCollection ? sourceCollection->stationCount() : 0;
    if (count < 1 || sourceIndex < 1)
        return 0;
    return static_cast<int>(qMin<qint64>(1000, qint64(sourceIndex) * 1000 / count));
}

bool RCollectionFileReader::startReading()
{
    if (m_reading)
        return true;
    // Normally admitted by the analysis; without it nobody can be asked.
    if (!admitSource(nullptr, true))
        return false;
    const HUX::Status status = openSource();
    if (status != HUX::NoErr && status != HUX::CollReadOnly) {
        closeSource();
        return false;
    }
    metaSourceIndices.clear();
    dataSourceIndices.clear();
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const RImportVariable *v = it.value() ? it.value()->source : nullptr;
        if (v && v->valueSource() >= 0)
            (isMetaSource(*v) ? metaSourceIndices : dataSourceIndices).append(v->valueSource());
    }
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const RImportVariable *v = it.value() ? it.value()->source : nullptr;
        if (v && v->valueSource() >= 0)
            dataSourceIndices.append(v->valueSource());
    }
    sourceIndex = -1;
    sourceStation = std::make_unique<RStation>(sourceCollection.get(), RCollection::WorkingStationCapacity);
    m_reading = true;
    return true;
}

int RCollectionFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station || !m_reading || !sourceStation)
        return 0;
    station->clear();
    history.clear();
    ++sourceIndex;
    if (sourceIndex >= sourceCollection->stationCount())
        return 0;
    HUX::clearLastError();
    const HUX::Status read = sourceStation->readData(sourceIndex);
    // A netCDF source tells what its values break of the file's own
    // description as it reads them.
    if (RNetCdfSource *netCdf = sourceCollection->netCdfReader(); netCdf && log) {
        for (const QString &warning : netCdf->takeReadWarnings())
            log->addWarning(warning);
    }
    if (read != HUX::NoErr) {
        if (log)
            log->addError(QStringLiteral("%1: station %2 of the collection cannot be read. Station not "
                                         "imported.")
                              .arg(displayName())
                              .arg(sourceIndex + 1));
        // What the storage found wrong with the station, as it recorded it.
        const QString detail = HUX::lastErrorText();
        if (log && !detail.isEmpty())
            log->addError(detail);
        return 0;
    }
    checkStationTexts(log);
    const int n = sourceStation->sampleCount();
    history = sourceStation->history();
    sourceStation->collectLinkedFiles(linkedFiles, metaSourceIndices, dataSourceIndices);
    station->resetColumns(n);
    copyStationMeta(station);
    copyStationData(station, n);
    return n;
}

void RCollectionFileReader::checkStationTexts(RMessageLog *log)
{
    unendedTexts.clear();
    const CollectionFormat format = describeCollectionFormat(sourceCollection->backEnd()->formatCode());
    // The formats this program writes cut every fixed-width text to leave
    // room for its ending zero byte; texts that come from a reader (netCDF
    // character arrays) may fill their field.
    const bool endedFields = format.has(CollectionFormat::Writable) && !format.has(CollectionFormat::ExternalStrings);
    const bool pool = format.has(CollectionFormat::StringPool);
    for (const int index : qAsConst(metaSourceIndices)) {
        HUXVariable *var = sourceCollection->metaVariable(index);
        if (!var)
            continue;
        QString problem;
        if (endedFields && var->valueType() == V::TEXT) {
            const int width = HUXVariable::byteLengthFor(var->valueType(), var->byteLength());
            const char *field = sourceStation->textValue(var, 0);
            if (!field || width <= 0 || std::memchr(field, 0, static_cast<size_t>(width)))
                continue;
            unendedTexts.insert(index);
            problem = QStringLiteral("its %1 fills its %2-byte field without the ending zero byte")
                          .arg(var->label())
                          .arg(width);
        } else if (pool && var->valueType() == V::INDEXED_TEXT) {
            // The pool holds no empty text (an empty text is stored as no
            // id): an id that gives none names no text of the pool, and the
            // text the station had is lost.
            const int id = sourceStation->metaPoolId(index);
            if (id == -1 || !sourceCollection->backEnd()->poolString(id).isEmpty())
                continue;
            problem = QStringLiteral("%1 names text %2, which the collection's string pool does not hold")
                          .arg(var->label())
                          .arg(static_cast<quint32>(id));
        } else {
            continue;
        }
        if (log)
            log->addWarning(QStringLiteral("%1: station %2 of the collection: %3; the text is left empty.")
                                .arg(displayName())
                                .arg(sourceIndex + 1)
                                .arg(problem));
    }
}

bool RCollectionFileReader::copyStationMeta(RImportStation *station)
{
    station->resetMeta();
    RImportStation::Header &h = station->header();
    const HUXVariableSet *target = h.variableSet;
    if (!target)
        return true;
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int k = it.key();
        const RVarAssociation *a = it.value();
        if (!a || k < 0 || k >= target->metaVariableCount())
            continue;
        const HUXVariable *m = target->metaVariable(k);
        const RImportVariable *iv = a->source;
        // The source index of a data variable (a column chosen for a meta
        // variable) names a data variable, never the meta variable that
        // happens to have the same index.
        const bool fromMeta = iv && isMetaSource(*iv);
        HUXVariable *sourceVar = !iv || iv->valueSource() < 0 ? nullptr
                                 : fromMeta ? sourceCollection->metaVariable(iv->valueSource())
                                            : sourceCollection->variable(iv->valueSource());
        if (!sourceVar) {
            station->setMetaValue(k, a->text, static_cast<quint8>(m->defaultQualityFlag()), a);
            continue;
        }
        quint8 flag = static_cast<quint8>(sourceVar->defaultQualityFlag());
        QString text = fromMeta ? fullMetaText(*sourceStation, sourceVar, &flag)
                                : firstSampleText(*sourceStation, sourceVar, &flag);
        if (fromMeta && unendedTexts.contains(iv->valueSource()))
            text.clear();
        station->setMetaValue(k, text, convertedFlag(flag, sourceVar->qualityFlagSet(), schemeOf(m)), a);
    }
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    station->setStationFlag(convertedFlag(sourceStation->stationQualityFlag(),
                                          sourceCollection->stationQualityFlagSet(),
                                          target->stationQFSetId()));
    return true;
}

void RCollectionFileReader::copyStationData(RImportStation *station, int n)
{
    const HUXVariableSet *target = station->header().variableSet;
    if (!target)
        return;
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const int d = it.key();
        const RVarAssociation *a = it.value();
        if (!a || d < 0 || d >= target->variableCount() || d >= station->columnCount()
            || !station->isActiveColumn(d))
            continue;
        const HUXVariable *var = target->variable(d);
        const int scheme = schemeOf(var);
        const quint8 defaultFlag = static_cast<quint8>(var->defaultQualityFlag());
        RImportStation::Column &c = station->column(d);
        if (!var->isNumeric())
            c.texts = QStringList();
        for (int k = c.texts.size(); !var->isNumeric() && k < n; ++k)
            c.texts.append(QString());

        const RImportVariable *iv = a->source;
        HUXVariable *src = iv && iv->valueSource() >= 0 ? sourceCollection->variable(iv->valueSource())
                                                        : nullptr;
        if (!src) {
            for (int k = 0; k < n; ++k) {
                if (var->isNumeric())
                    c.values[k] = a->value;
                else
                    c.texts[k] = a->text;
                c.flags[k] = defaultFlag;
                ++c.count;
            }
            continue;
        }

        const quint8 *flags = sourceStation->qualityFlags(src);
        const HUXQualityFlagSet *from = src->qualityFlagSet();
        auto flagAt = [&](int k) {
            const quint8 f = flags ? flags[k] : static_cast<quint8>(src->defaultQualityFlag());
            return convertedFlag(f, from, scheme);
        };
        if (sourceStation->hasSampleInfos(src->id())) {
            c.infos = sourceStation->sampleInfos(src);
            while (c.infos.size() < n)
                c.infos.append(QString());
            c.hasInfos = true;
        }

        if (!var->isNumeric()) {
            // Text variables carry no numbers; their texts come as stored.
            for (int k = 0; k < n; ++k) {
                const QString text = storedText(*sourceStation, src, k);
                if (text.isEmpty())
                    continue;
                c.texts[k] = text;
                c.flags[k] = flagAt(k);
                ++c.count;
            }
            continue;
        }

        const double *values = src->isNumeric() ? sourceStation->varValues(src, false) : nullptr;
        if (!values)
            continue;
        const double *errors = sourceStation->hasErrorValues(src->id()) ? sourceStation->errorValues(src)
                                                                         : nullptr;
        c.hasErrors = errors != nullptr;
        for (int k = 0; k < n; ++k) {
            if (values[k] == HUX::MissingValue)
                continue;
            c.values[k] = RImportStation::convertTimeValue(values[k], a, false, HUX::MissingValue);
            c.flags[k] = flagAt(k);
            ++c.count;
            if (errors && errors[k] != HUX::MissingValue)
                c.errors[k] = RImportStation::convertTimeValue(errors[k], a, false, HUX::MissingValue);
        }
    }

    // The samples' own flags, which no association maps.
    if (const quint8 *sampleFlags = sourceStation->sampleQualityFlags()) {
        QVector<quint8> &out = station->sampleFlags();
        out.resize(n);
        for (int k = 0; k < n; ++k)
            out[k] = convertedFlag(sampleFlags[k], sourceCollection->sampleQualityFlagSet(),
                                   target->sampleQFSetId());
    }
}

void RCollectionFileReader::close(RMessageLog *log)
{
    auto *target = dynamic_cast<RCollection *>(targetCollection());
    if (!linkedFiles.isEmpty() && target && sourceCollection && sourceCollection->isOpen())
        copyLinkedFiles(target->miscDir(), log);
    closeSource();
    m_reading = false;
}

void RCollectionFileReader::copyLinkedFiles(const QString &targetFolder, RMessageLog *log)
{
    // The paths were confined to the source's folder when they were
    // collected, and the copy checks them again; a file already in the
    // target is never replaced.
    QStringList paths = linkedFiles.keys();
    paths.sort();
    const QString source = sourceCollection->miscDir();
    const QString target = QDir(targetFolder).absolutePath() + QLatin1Char('/');
    for (const QString &path : qAsConst(paths)) {
        const QFileInfo existing(target + path);
        if (existing.exists() || existing.isSymLink()) {
            if (log)
                log->addWarning(QStringLiteral("%1: linked file %2 is already in the target collection "
                                               "and is kept.")
                                    .arg(displayName(), path));
            continue;
        }
        if (!QFileInfo(QDir(source).filePath(path)).isFile()) {
            if (log)
                log->addWarning(QStringLiteral("%1: linked file %2 is not in the source collection.")
                                    .arg(displayName(), path));
            continue;
        }
        const bool copied = RCollection::copyLinkedFiles(QSet<QString>{path}, source, targetFolder) == 1;
        if (!log)
            continue;
        if (copied)
            log->addInfo(QStringLiteral("%1: linked file %2 copied.").arg(displayName(), path));
        else
            log->addWarning(
                QStringLiteral("%1: linked file %2 could not be copied.").arg(displayName(), path));
    }
}
