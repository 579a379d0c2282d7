#include "pcf5collection.h"

#include "cf5layout.h"

#include "accesslockthread.h"
#include "calendar.h"
#include "fileutils.h"
#include "floatsamples.h"
#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "raccesslock.h"
#include "recordjournal.h"
#include "recordview.h"
#include "rsettingsfile.h"
#include "rwritebehind.h"
#include "statistics.h"
#include "sysutils.h"
#include "typedvalues.h"
#include "huxerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QVarLengthArray>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace {


// Why a record's part lengths do not read: the flag, value, error and info
// bytes it gives, against those its counts and flags give for n samples.
QString recordLengthsText(std::initializer_list<qint64> given, std::initializer_list<qint64> counted, qint64 n)
{
    const qint64 *g = given.begin();
    const qint64 *c = counted.begin();
    return QStringLiteral("the record's lengths (%1 flag, %2 value, %3 error, %4 info bytes) are not the %5, %6, "
                          "%7 and %8 bytes its counts and flags give for %9 samples")
        .arg(g[0])
        .arg(g[1])
        .arg(g[2])
        .arg(g[3])
        .arg(c[0])
        .arg(c[1])
        .arg(c[2])
        .arg(c[3])
        .arg(n);
}

const QString GeneralGroup = QStringLiteral("General");
const QString MetaGroup = QStringLiteral("Meta Variables");
const QString DataGroup = QStringLiteral("Variables");

// Room for the stream buffers: records and blocks are written one after the
// other, and a larger buffer saves a system call per few of them.
constexpr size_t StreamBufferBytes = 1 << 16;
// Reads after a write in place that go straight to the file; past them a
// run of reads is served from bytes read ahead again.
constexpr int ColdReads = 8;

// The first block of a data file starts right after its magic.
constexpr qint64 FirstBlockOffset = 6;

namespace HeaderField = CF5Layout::Header;
namespace RecordField = CF5Layout::Record;

// A stream's read position that stands for "where the writer left it": no
// read position matches it, so a read seeks (and so flushes) first.
constexpr int WriterPositioned = -2;

// Without write-through the header counts the stored stations again after
// this many bytes, so that a killed import loses at most that much.
constexpr qint64 CommitIntervalBytes = 4 << 20;

QString entryKey(int position)
{
    return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0'));
}

int width(const HUXVariable *var)
{
    // A variable keeps its byte length as byteLengthFor gives it for its type.
    return var->byteLength();
}

QString valueTypeName(int type)
{
    return type == HUXVariable::TEXT ? QStringLiteral("TEXT") : valueTypeText(type, 0);
}

QString qfSetName(int id)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().valueToKey(id));
}

int qfSetFromName(const QString &name)
{
    bool ok = false;
    const int id = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().keyToValue(
        name.trimmed().toLatin1().constData(), &ok);
    return ok ? id : -1;
}

int numberField(const QStringList &fields, int i)
{
    if (i >= fields.size())
        return 0;
    bool ok = false;
    const int n = fields.at(i).trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

// Builds one variable from a descriptor entry; fields missing from a short
// entry count as empty. None when the entry names no known value type (its
// name goes to typeName): the type decides how many bytes of every record
// are the variable's and how they read, so an unknown one cannot be guessed.
HUXVariable *variableFromEntry(const QString &entry, bool meta, QString *typeName)
{
    const QStringList f = entry.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    bool ok = false;
    *typeName = field(2).trimmed();
    const int valueType = HUXVariable::valueTypeFromName(*typeName, &ok);
    if (!ok)
        return nullptr;
    int varType = HUXVariable::varTypeFromName(field(7).trimmed(), &ok);
    if (!ok)
        varType = meta ? HUXVariable::METABASIC : HUXVariable::BASIC;
    auto *v = new HUXVariable(field(0), field(1), static_cast<HUXVariable::VarType>(varType),
                              numberField(f, 4), valueType, numberField(f, 3),
                              qfSetFromName(field(6)));
    v->setErrorVariableIndex(numberField(f, 5) - 1);
    // The comment is the last field and may itself hold ";".
    v->setComment(f.size() > 8 ? f.mid(8).join(QLatin1Char(';')) : QString());
    return v;
}

QString entryOf(const HUXVariable *v, bool meta)
{
    QString label = v->label(false);
    QString units = v->units(false);
    QString comment = v->comment();
    PCF5Collection::cleanDescriptorText(label);
    PCF5Collection::cleanDescriptorText(units);
    // A comment keeps its ";", which the reader joins again, but no line
    // break may end the entry early.
    comment.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringList{label,
                       units,
                       valueTypeName(v->valueType()),
                       QString::number(v->byteLength()),
                       QString::number(v->significantDigits()),
                       QString::number(v->errorVariableIndex() + 1),
                       qfSetName(v->qualityFlagSet()->id()),
                       meta ? HUXVariable::varTypeName(v->varType()) : QStringLiteral("BASIC"),
                       comment}
        .join(QLatin1Char(';'));
}

qint64 readInt64(const char *p)
{
    return qFromLittleEndian<qint64>(p);
}

bool writeFileHeader(const QString &path, const QByteArray &magic, const qint32 *count)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(magic.constData(), 1, static_cast<size_t>(magic.size()), file)
              == static_cast<size_t>(magic.size());
    if (ok && count) {
        char bytes[4];
        qToLittleEndian<qint32>(*count, bytes);
        ok = std::fwrite(bytes, 1, 4, file) == 4;
    }
    return std::fclose(file) == 0 && ok;
}

// The system's word for a failed write ("No space left on device", "File
// too large").
QString systemReason(int error)
{
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("unknown error");
}

qint64 streamSize(FILE *file)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_size);
}

} // namespace

PCF5Collection::PCF5Collection(HUXCollection *frontEnd, const QString &path)
    : PCollection(frontEnd), m_magic("HUXCF5")
{
    m_formatCode = CF5Format;
    m_extension = QStringLiteral(".hux");
    m_stateWord = StateConstructed;
    PCF5Collection::setPaths(path);
}

PCF5Collection::~PCF5Collection()
{
    PCF5Collection::close();
    stopAccessLock();
}

CollectionFormat PCF5Collection::formatEntry()
{
    CollectionFormat f;
    f.format = CF5Format;
    f.name = QStringLiteral("HUXCF5");
    f.suffixes = QStringList{QStringLiteral(".hux")};
    f.creationHint = QStringLiteral("New collection as: HUXCF5");
    f.mandatoryMetaCount = mandatoryMetaTemplateCount() - 1;
    f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::DataFolder
                     | CollectionFormat::Writable;
    // The station's cruise text is 21 bytes wide in CF5 metadata records.
    f.cruiseTextWidth = 21;
    f.identify = [](const QString &path, const QByteArray &) {
        if (!path.endsWith(QLatin1String(".hux"), Qt::CaseInsensitive))
            return CollectionFormat::No;
        RSettingsFile descriptor(path, nullptr, QStringLiteral("General"));
        return descriptor.stringValue(QStringLiteral("CollectionFormat")) == QLatin1String("HUXCF5")
                   ? CollectionFormat::Yes
                   : CollectionFormat::No;
    };
    f.makeBackEnd = [](HUXCollection *frontEnd, const QString &path) -> PCollection * {
        return new PCF5Collection(frontEnd, path);
    };
    f.deleteFiles = &PCF5Collection::deleteFiles;
    return f;
}

// ---------------------------------------------------------------------------
// Paths and folders

void PCF5Collection::setPaths(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    if (!QFileInfo::exists(folder + name + m_extension))
        makeValidFileName(name);
    m_folder = folder;
    m_name = name;
    m_stem = folder + name;
    m_dataFolder = dataDirectory(CF5Format, folder, name);
    m_infoFilePath = m_dataFolder + QStringLiteral("info");
    m_logFilePath = m_dataFolder + QStringLiteral("logfile");
    m_inventoryFilePath = m_dataFolder + QStringLiteral("inventory");
    m_settingsFilePath = m_dataFolder + QStringLiteral("settings");
}

QString PCF5Collection::gobjectsDir() const
{
    return m_dataFolder + QStringLiteral("gobjects/");
}

QString PCF5Collection::miscDir() const
{
    return m_dataFolder + QStringLiteral("misc/");
}

QString PCF5Collection::patchesDir() const
{
    return m_dataFolder + QStringLiteral("patches/");
}

QString PCF5Collection::viewsDir() const
{
    return m_dataFolder + QStringLiteral("views/");
}

QDateTime PCF5Collection::lastModified() const
{
    const QDateTime a = QFileInfo(metadataFilePath()).lastModified();
    const QDateTime b = QFileInfo(dataFilePath()).lastModified();
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a > b ? a : b;
}

qint64 PCF5Collection::dataFileSize() const
{
    return QFileInfo(dataFilePath()).size();
}

// ---------------------------------------------------------------------------
// Descriptor

void PCF5Collection::cleanDescriptorText(QString &text)
{
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

HUX::Status PCF5Collection::readDescriptor(const char *codec)
{
    const QString path = descriptorPath();
    if (!QFileInfo::exists(path))
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: no such descriptor").arg(path));
    RSettingsFile descriptor(path, codec, GeneralGroup);
    const bool foreign = descriptor.stringValue(QStringLiteral("CollectionFormat"))
                         != QString::fromLatin1(m_magic);
    m_dataField = HUXCollection::dataFieldFromName(descriptor.stringValue(QStringLiteral("DataField")));
    m_dataType = HUXCollection::dataTypeFromName(descriptor.stringValue(QStringLiteral("DataType")));
    const int metaCount = descriptor.intValue(QStringLiteral("NumberOfMetaVariables"), -1);
    const int dataCount = descriptor.intValue(QStringLiteral("NumberOfVariables"), -1);
    m_primaryVarIndex = descriptor.intValue(QStringLiteral("PrimaryVariableIndex"), -1) - 1;
    m_sampleScheme = HUXQualityFlagSet(
        qfSetFromName(descriptor.stringValue(QStringLiteral("SampleQualityFlagSchema"))));
    m_stationScheme = HUXQualityFlagSet(
        qfSetFromName(descriptor.stringValue(QStringLiteral("StationQualityFlagSchema"))));

    // A file that names no format at all is no collection, whatever else
    // it lacks.
    if (descriptor.stringValue(QStringLiteral("CollectionFormat")).isEmpty())
        return HUX::fail(HUX::CollFormatUnsupported,
                         QStringLiteral("%1: not a collection of a known format (no CollectionFormat "
                                        "entry)")
                             .arg(path));
    if (m_primaryVarIndex < 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: no PrimaryVariableIndex of 1 or more").arg(path));
    if (dataCount < 0 || metaCount < 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: NumberOfVariables or NumberOfMetaVariables is "
                                        "missing or negative")
                             .arg(path));
    if (foreign)
        return HUX::fail(HUX::CollFormatUnsupported,
                         QStringLiteral("%1: CollectionFormat is not %2")
                             .arg(path, QString::fromLatin1(m_magic)));

    // The counts size the variable lists: a count beyond the entries present
    // is a damaged descriptor, not a reason to make millions of variables.
    for (const bool meta : {true, false}) {
        descriptor.setGroup(meta ? MetaGroup : DataGroup);
        const int count = meta ? metaCount : dataCount;
        if (count > descriptor.keyCount())
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("%1: %2 entries announced in [%3], %4 present")
                                 .arg(path)
                                 .arg(count)
                                 .arg(meta ? MetaGroup : DataGroup)
                                 .arg(descriptor.keyCount()));
    }

    // Byte lengths size every record and block: the entries are checked
    // against the format's limits before the first variable is appended, so
    // a refused descriptor loads nothing.
    std::vector<std::unique_ptr<HUXVariable>> vars[2];
    qint64 metaBytes = 0;
    for (const bool meta : {true, false}) {
        descriptor.setGroup(meta ? MetaGroup : DataGroup);
        const int count = meta ? metaCount : dataCount;
        for (int i = 1; i <= count; ++i) {
            QString typeName;
            std::unique_ptr<HUXVariable> v(
                variableFromEntry(descriptor.stringValue(entryKey(i)), meta, &typeName));
            if (!v)
                return HUX::fail(HUX::CollReadErr,
                                 QStringLiteral("%1: entry %2 of [%3] has the value type \"%4\", "
                                                "which is not a known type")
                                     .arg(path, entryKey(i), meta ? MetaGroup : DataGroup,
                                          typeName.left(40)));
            const int bytes = v->byteLength();
            if (bytes < 0 || bytes > MaxValueBytes)
                return HUX::fail(HUX::CollReadErr,
                                 QStringLiteral("%1: entry %2 of [%3] gives a byte length of %4, "
                                                "outside 0..%5")
                                     .arg(path, entryKey(i), meta ? MetaGroup : DataGroup)
                                     .arg(bytes)
                                     .arg(MaxValueBytes));
            if (meta)
                metaBytes += bytes;
            vars[meta ? 0 : 1].push_back(std::move(v));
        }
    }
    // The larger of the two formats' record lengths.
    const qint64 recordBytes = 29 + 5 * static_cast<qint64>(dataCount) + metaCount + metaBytes;
    if (recordBytes > MaxRecordBytes)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: a station record of %2 bytes exceeds the limit of %3")
                             .arg(path)
                             .arg(recordBytes)
                             .arg(MaxRecordBytes));
    for (auto &v : vars[0])
        appendMetaVariable(v.release());
    for (auto &v : vars[1])
        appendVariable(v.release());
    m_metaBytes = static_cast<int>(metaBytes);
    return HUX::NoErr;
}

HUX::Status PCF5Collection::readVariableDefinitions()
{
    if (m_stateWord & StateVariablesLoaded)
        return HUX::NoErr;
    const HUX::Status status = readDescriptor(m_descriptorCodec);
    if (status != HUX::NoErr)
        return status;
    m_valueWidths.clear();
    computeRecordLength();
    if (m_recordLength <= 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: a station record of these variables would exceed "
                                        "%2 bytes")
                             .arg(descriptorPath())
                             .arg(MaxRecordBytes));
    if (const HUXVariable *primary = variable(m_primaryVarIndex)) {
        const struct
        {
            int type;
            const char *prefix;
        } ends[] = {{HUXVariable::METAPRIMVARMIN, "Min "}, {HUXVariable::METAPRIMVARMAX, "Max "}};
        for (const auto &end : ends) {
            if (HUXVariable *v = metaVariableOfType(end.type)) {
                v->setLabel(QLatin1String(end.prefix) + primary->label(false));
                v->setUnits(primary->units(false));
                v->setSignificantDigits(primary->significantDigits());
            }
        }
    }
    m_stateWord |= StateVariablesLoaded;
    return HUX::NoErr;
}

HUX::Status PCF5Collection::writeDescriptor(const QString &stem)
{
    const QString path = (stem.isEmpty() ? m_stem : stem) + m_extension;
    // A length that the descriptor reader refuses would make a collection
    // that no later open can read.
    for (const bool meta : {true, false}) {
        const QList<HUXVariable *> list = meta ? metaVariables() : variables();
        for (const HUXVariable *v : list) {
            if (v->byteLength() < 0 || v->byteLength() > MaxValueBytes)
                return HUX::fail(HUX::BadParameter,
                                 QStringLiteral("%1: %2 is %3 bytes long; a value holds 0..%4")
                                     .arg(path, v->label())
                                     .arg(v->byteLength())
                                     .arg(MaxValueBytes));
        }
    }
    RSettingsFile descriptor(path, m_descriptorCodec, GeneralGroup);
    descriptor.setValue(QStringLiteral("CollectionFormat"), QString::fromLatin1(m_magic));
    descriptor.setValue(QStringLiteral("DataField"),
                        QString::fromLatin1(QMetaEnum::fromType<HUXCollection::DataField>().valueToKey(m_dataField)));
    descriptor.setValue(QStringLiteral("DataType"),
                        QString::fromLatin1(QMetaEnum::fromType<HUXCollection::DataType>().valueToKey(m_dataType)));
    descriptor.setIntValue(QStringLiteral("NumberOfMetaVariables"), metaVariableCount());
    descriptor.setIntValue(QStringLiteral("NumberOfVariables"), variableCount());
    descriptor.setIntValue(QStringLiteral("PrimaryVariableIndex"), m_primaryVarIndex + 1);
    descriptor.setValue(QStringLiteral("SampleQualityFlagSchema"), qfSetName(m_sampleScheme.id()));
    descriptor.setValue(QStringLiteral("StationQualityFlagSchema"), qfSetName(m_stationScheme.id()));

    descriptor.setGroup(MetaGroup);
    m_metaBytes = 0;
    const QList<HUXVariable *> meta = metaVariables();
    for (int i = 0; i < meta.size(); ++i) {
        descriptor.setValue(entryKey(i + 1), entryOf(meta.at(i), true));
        m_metaBytes += meta.at(i)->byteLength();
    }
    descriptor.setGroup(DataGroup);
    const QList<HUXVariable *> data = variables();
    for (int i = 0; i < data.size(); ++i)
        descriptor.setValue(entryKey(i + 1), entryOf(data.at(i), false));

    // The store writes a temporary file and renames it into place; a store
    // that is still modified afterwards could not write it.
    descriptor.save();
    m_valueWidths.clear();
    computeRecordLength();
    return descriptor.isModified() ? HUX::FileWriteErr : HUX::NoErr;
}

void PCF5Collection::computeRecordLength()
{
    m_recordLength = checkedRecordLength(4 * static_cast<qint64>(variableCount())
                                         + metaVariableCount() + m_metaBytes + 21);
}

int PCF5Collection::checkedRecordLength(qint64 length)
{
    return length > 0 && length <= MaxRecordBytes ? static_cast<int>(length) : 0;
}

// ---------------------------------------------------------------------------
// Creating, opening and closing

HUX::Status PCF5Collection::writeDataFileHeader(const QString &path)
{
    return writeFileHeader(path, m_magic, nullptr) ? HUX::NoErr : HUX::CollCreateErr;
}

HUX::Status PCF5Collection::writeMetadataFileHeader(const QString &path)
{
    const qint32 count = m_stationCount;
    return writeFileHeader(path, m_magic, &count) ? HUX::NoErr : HUX::CollCreateErr;
}

HUX::Status PCF5Collection::createFiles()
{
    PCollection::createFiles();
    // The system's reason, taken before anything else can change it.
    auto failed = [](HUX::Status status, const QString &path) {
        const int error = errno;
        const QString why = error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the write failed");
        return HUX::fail(status, QStringLiteral("%1: cannot be written: %2").arg(path, why));
    };
    errno = 0;
    HUX::Status status = writeDataFileHeader(dataFilePath());
    if (status != HUX::NoErr)
        return failed(status, dataFilePath());
    status = writeMetadataFileHeader(metadataFilePath());
    if (status != HUX::NoErr) {
        failed(status, metadataFilePath());
        QFile::remove(dataFilePath());
        return status;
    }
    QFile::remove(m_logFilePath);
    writeLogLine(QStringLiteral("CREATE"));
    return HUX::NoErr;
}

int PCF5Collection::filePermittedAccess() const
{
    int access = ReadOnly;
    if (isWritableFolder(m_folder)) {
        access = ReadWrite;
        for (const QString &file : {descriptorPath(), metadataFilePath(), dataFilePath()}) {
            const QFileInfo info(file);
            if (info.exists() && !info.isWritable())
                access = ReadOnly;
        }
    }
    return access;
}

int PCF5Collection::availableAccess()
{
    const int access = filePermittedAccess();
    if (!m_lock)
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    return m_lock->availableAccess() & access;
}

int PCF5Collection::claimAccess(int mode)
{
    const int access = filePermittedAccess() & mode;
    m_claimDeferred = false;
    if (access == NoAccess)
        return NoAccess;
    // A collection of its descriptor alone gets its data folder, and with it
    // the lock file, only in openFiles().
    if (!QFileInfo(m_dataFolder).isDir()) {
        m_claimDeferred = true;
        return access;
    }
    return claimWithOwnNumber(access);
}

int PCF5Collection::claimDeferredAccess(int mode)
{
    if (!m_claimDeferred)
        return mode;
    m_claimDeferred = false;
    return claimWithOwnNumber(mode);
}

int PCF5Collection::claimWithOwnNumber(int mode)
{
    if (!m_lock)
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    // Session numbers are drawn at random from 32768: now and then two
    // programs draw the same one, and the later draws again.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int granted = m_lock->claimAccess(mode);
        if (granted != RAccessLock::NumberTaken)
            return granted;
        m_sessionNumber = static_cast<int>(QRandomGenerator::system()->bounded(32768u));
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    }
    return NoAccess;
}

void PCF5Collection::releaseAccessClaim()
{
    if (m_lockThread) {
        m_lockThread->stop();
        m_lockThread->wait();
        m_lockThread.reset();
    }
    // The lock stays, so that the failed open can still be asked about.
    if (m_lock)
        m_lock->removeEntry();
}

void PCF5Collection::closeStreams()
{
    m_storeJournal.close();
    m_pendingStores.clear(0);
    m_pendingStores.clear(1);
    // Its pieces go out, and the reads ahead end, before the files close
    // under them.
    m_dataBehind.reset();
    m_metadataAhead.release();
    m_dataAhead.release();
    if (m_metadataFile)
        std::fclose(m_metadataFile);
    if (m_dataFile)
        std::fclose(m_dataFile);
    m_metadataFile = nullptr;
    m_dataFile = nullptr;
    m_metadataBuffer.reset();
    m_dataBuffer.reset();
    m_nextRecord = -1;
    m_dataPosition = -1;
    m_coldRecordReads = 0;
    m_coldBlockReads = 0;
    m_lastDirectRecord = -2;
    m_lastBlockEnd = -1;
    m_metadataWriteAt = -1;
    m_dataWriteAt = -1;
    m_metadataPending = false;
    m_dataPending = false;
    m_appendOffset = -1;
    m_uncommittedBytes = 0;
    m_committedHeader = QByteArray();
}

bool PCF5Collection::reopenStreams()
{
    closeStreams();
    const char *how = m_accessMode == ReadWrite ? "rb+" : "rb";
    m_metadataFile = std::fopen(QFile::encodeName(metadataFilePath()).constData(), how);
    m_dataFile = std::fopen(QFile::encodeName(dataFilePath()).constData(), how);
    if (!m_metadataFile || !m_dataFile) {
        closeStreams();
        return false;
    }
    // Without a buffer of its own a stream keeps the file system's block
    // size, whatever size it is asked for.
    m_metadataBuffer.reset(new char[StreamBufferBytes]);
    m_dataBuffer.reset(new char[StreamBufferBytes]);
    std::setvbuf(m_metadataFile, m_metadataBuffer.get(), _IOFBF, StreamBufferBytes);
    std::setvbuf(m_dataFile, m_dataBuffer.get(), _IOFBF, StreamBufferBytes);
    m_dataSize = streamSize(m_dataFile);
    // The first block follows the magic, which opening reads.
    m_lastBlockEnd = FirstBlockOffset;
    return true;
}

int PCF5Collection::openFiles(int mode, const QByteArray &)
{
    if (readVariableDefinitions() != HUX::NoErr)
        return 0;
    if (createMissingFiles() != HUX::NoErr)
        return 0;
    mode = claimDeferredAccess(mode);
    if (mode == NoAccess)
        return 0;
    m_accessMode = mode;
    HUX::Status status =
        reopenStreams() ? HUX::NoErr
                        : HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: cannot open its "
                                                                     "\"metadata\" and \"data\" files")
                                                          .arg(m_dataFolder));
    // Only a writer finishes an interrupted rewrite; a reader sees the file
    // as it is.
    if (status == HUX::NoErr && mode == ReadWrite)
        status = replayRecordJournal();
    if (status == HUX::NoErr)
        status = readFileHeaders();
    if (status == HUX::NoErr)
        status = checkStationRecords();
    if (status != HUX::NoErr) {
        closeStreams();
        m_stationCount = 0;
        m_accessMode = 0;
        return 0;
    }
    startAccessLock();
    m_nextRecord = 0;
    m_stateWord |= StateFilesOpen;
    return mode;
}

namespace {

constexpr int MagicBytes = 6;

} // namespace

HUX::Status PCF5Collection::readFileHeaders()
{
    char data[MagicBytes];
    if (knownDataSize() == 0)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: the file is empty").arg(dataFilePath()));
    if (std::fread(data, 1, MagicBytes, m_dataFile) != MagicBytes
        || QByteArray(data, MagicBytes) != m_magic)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: does not begin with %2")
                                               .arg(dataFilePath(), QString::fromLatin1(m_magic)));
    char header[HeaderField::Length];
    const size_t got = std::fread(header, 1, sizeof header, m_metadataFile);
    const RecordView h(header, static_cast<int64_t>(got), ByteOrder::Little);
    if (h.bytes(HeaderField::Magic, MagicBytes) != m_magic)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: does not begin with %2")
                                               .arg(metadataFilePath(), QString::fromLatin1(m_magic)));
    const qint32 count = h.i32(HeaderField::StationCount);
    if (!h.ok())
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: header of %2 bytes, %3 expected")
                                               .arg(metadataFilePath())
                                               .arg(got)
                                               .arg(HeaderField::Length));
    const HUX::Status status = checkStationCount(count);
    if (status != HUX::NoErr)
        return status;
    m_stationCount = count;
    m_dataPosition = MagicBytes;
    return HUX::NoErr;
}

HUX::Status PCF5Collection::checkStationCount(qint64 count) const
{
    const qint64 size = streamSize(m_metadataFile);
    if (count < 0)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: negative station count %2 in its "
                                                          "header")
                                               .arg(metadataFilePath())
                                               .arg(count));
    // Records are written before the count that includes them, so a count
    // beyond the records present is damage, never a store in progress.
    const qint64 room = m_recordLength > 0 && size > m_headerLength
                            ? (size - m_headerLength) / m_recordLength
                            : 0;
    if (count > room)
        return HUX::fail(HUX::CollOpenErr,
                         QStringLiteral("%1: header counts %2 stations of %3 bytes, but the file's "
                                        "%4 bytes hold %5")
                             .arg(metadataFilePath())
                             .arg(count)
                             .arg(m_recordLength)
                             .arg(size)
                             .arg(room));
    return HUX::NoErr;
}

QString PCF5Collection::recordReadProblem(int index, const char *record, qint64 bytes)
{
    const qint64 at = recordOffset(index);
    const auto inRecord = [&](const QString &problem) {
        return QStringLiteral("%1: station %2 (record at offset %3): %4")
            .arg(metadataFilePath())
            .arg(index)
            .arg(at)
            .arg(problem);
    };
    // As the station read judges it: the words decide where the quick
    // check and they differ.
    if (!recordIsSound(record, bytes)) {
        const QString problem = recordProblem(RecordView(record, bytes, ByteOrder::Little));
        if (!problem.isEmpty())
            return inRecord(problem);
    }
    const int vars = variableCount();
    const bool withVarFlags = m_fixedRecordBytes > RecordField::End;
    const qint64 fields = m_fixedRecordBytes + (withVarFlags ? 5 : 4) * static_cast<qint64>(vars);
    if (fields > bytes)
        return inRecord(QStringLiteral("record shorter than its fields"));
    const qint64 offset = qFromLittleEndian<qint64>(record + RecordField::DataOffset);
    const qint64 n = qFromLittleEndian<qint32>(record + RecordField::SampleCount);
    const qint64 flagBytes = qFromLittleEndian<qint32>(record + RecordField::FlagBytes);
    const qint64 valueBytes = qFromLittleEndian<qint32>(record + RecordField::ValueBytes);
    const qint64 errorBytes = withVarFlags ? qFromLittleEndian<qint32>(record + RecordField::End) : 0;
    const qint64 infoBytes = withVarFlags ? qFromLittleEndian<qint32>(record + RecordField::End + 4) : 0;
    // The parts' lengths are those the counts and flag bytes give, as the
    // block read lays them out.
    const int *widths = valueWidths();
    if (vars > 0 && widths) {
        QVarLengthArray<quint32, 64> counts(vars);
        QVarLengthArray<qint64, 64> shapes(vars);
        for (int i = 0; i < vars; ++i)
            counts[i] = qFromLittleEndian<quint32>(record + m_fixedRecordBytes + 4 * static_cast<qint64>(i));
        const quint8 *varFlags =
            withVarFlags ? reinterpret_cast<const quint8 *>(record + m_fixedRecordBytes + 4 * static_cast<qint64>(vars))
                         : nullptr;
        variableShapes(counts.constData(), varFlags, widths, n, shapes.data());
        qint64 valueAt = 0, flagAt = 0, errorAt = 0, infoAt = 0;
        for (int i = 0; i < vars; ++i) {
            if (!(shapes[i] & ShapePresent))
                continue;
            const qint64 part = static_cast<qint64>(widths[i]) * n;
            valueAt += part;
            flagAt += n;
            errorAt += (shapes[i] & ShapeWithErrors) ? part : 0;
            infoAt += (shapes[i] & ShapeWithInfos) ? 4 * n : 0;
        }
        if (valueAt != valueBytes || flagAt != flagBytes || errorAt != errorBytes || infoAt != infoBytes)
            return inRecord(recordLengthsText({flagBytes, valueBytes, errorBytes, infoBytes},
                                              {flagAt, valueAt, errorAt, infoAt}, n));
    }
    const qint64 length = dataBlockLength(record);
    if (!blockLiesInFile(offset, length))
        return QStringLiteral("%1: station %2 (block of %3 bytes at offset %4) ends beyond the file's "
                              "%5 bytes; the file is cut short or the record is damaged")
            .arg(dataFilePath())
            .arg(index)
            .arg(length)
            .arg(offset)
            .arg(knownDataSize());
    return QString();
}

HUX::Status PCF5Collection::checkStationRecords()
{
    const int n = m_stationCount;
    const qint64 valueBytes = m_recordLength - metaVariableCount() - 1;
    if (n <= 0 || valueBytes <= 0 || !m_metadataFile)
        return HUX::NoErr;
    const QFileInfo cache(inventoryFilePath());
    const bool everyRecord = !cache.exists() || !(cache.lastModified() > lastModified());
    // The fields behind the offset that the checks look at: a record that
    // repeats those of the last sound one needs only its block's place
    // looked at.
    const qint64 vars = variableCount();
    const qint64 keyBytes =
        m_fixedRecordBytes + (m_fixedRecordBytes > RecordField::End ? 5 : 4) * vars - RecordField::FlagBytes;
    QByteArray lastSound;
    qint64 lastLength = 0;
    int failed = 0;
    QString first;
    const auto check = [&](int index, const char *record) {
        if (keyBytes > 0 && keyBytes + RecordField::FlagBytes <= valueBytes && lastSound.size() == keyBytes
            && std::memcmp(record + RecordField::FlagBytes, lastSound.constData(), static_cast<size_t>(keyBytes)) == 0) {
            const qint64 offset = qFromLittleEndian<qint64>(record + RecordField::DataOffset);
            if (offset >= 0 && blockLiesInFile(offset, lastLength))
                return;
        }
        const QString problem = recordReadProblem(index, record, valueBytes);
        if (problem.isEmpty()) {
            if (keyBytes > 0 && keyBytes + RecordField::FlagBytes <= valueBytes) {
                lastSound.resize(static_cast<int>(keyBytes));
                std::memcpy(lastSound.data(), record + RecordField::FlagBytes, static_cast<size_t>(keyBytes));
                lastLength = dataBlockLength(record);
            }
            return;
        }
        if (++failed == 1)
            first = problem;
    };
    const qint64 recordBytes = m_recordLength;
    // About a MiB of records per read.
    const int perRead = static_cast<int>(qBound<qint64>(1, (qint64(1) << 20) / recordBytes, n));
    std::vector<char> bytes(static_cast<size_t>(perRead * recordBytes));
    QVector<QPair<int, int>> runs; // first record, count
    if (everyRecord)
        runs << qMakePair(0, n);
    else if (n == 1)
        runs << qMakePair(0, 1);
    else
        runs << qMakePair(0, 1) << qMakePair(n - 1, 1);
    for (const auto &run : qAsConst(runs)) {
        for (int done = 0; done < run.second;) {
            const int k = std::min(perRead, run.second - done);
            const int index = run.first + done;
            // The count was checked against the file's size: every record
            // it counts is there.
            if (!readFileBytes(true, recordOffset(index), bytes.data(), k * recordBytes))
                return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: the records of stations %2 to %3 "
                                                                  "cannot be read")
                                                       .arg(metadataFilePath())
                                                       .arg(index)
                                                       .arg(index + k - 1));
            for (int i = 0; i < k; ++i)
                check(index + i, bytes.data() + i * recordBytes);
            done += k;
        }
    }
    if (failed == 0)
        return HUX::NoErr;
    if (failed == 1)
        return HUX::fail(HUX::CollOpenErr, first);
    return HUX::fail(HUX::CollOpenErr, QStringLiteral("%1 of the %2 stations cannot be read; the first: %3")
                                           .arg(failed)
                                           .arg(n)
                                           .arg(first));
}

HUX::Status PCF5Collection::createMissingFiles()
{
    // Both files hold at least their magic once made; creating writes the
    // data file first.
    auto made = [this] {
        return QFileInfo(m_dataFolder).isDir() && QFileInfo(dataFilePath()).size() > 0
               && QFileInfo(metadataFilePath()).size() > 0;
    };
    if (made())
        return HUX::NoErr;
    // Two programs that open a new collection at once would otherwise both
    // make the files: the second truncates what the first has begun to
    // read, or finds the folder made and its files not yet written. The
    // data folder does not exist yet, so the lock is taken on the folder
    // that holds the descriptor; the one that waits finds the files made.
    const QString parent = QFileInfo(QDir::cleanPath(m_dataFolder)).absolutePath();
    const int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
    // A data folder that exists with its files missing stays as it is: the
    // open then reports them.
    const HUX::Status status = QFileInfo(m_dataFolder).isDir() ? HUX::NoErr : createFiles();
    if (locked)
        ::flock(fd, LOCK_UN);
    if (fd >= 0)
        ::close(fd);
    return status;
}

void PCF5Collection::startAccessLock()
{
    if (!m_lock)
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    m_lock->setMode(m_accessMode);
    // Registered before the open returns, so that a program that opens the
    // collection next already sees the entry.
    m_lock->writeEntry();
    if (!m_lockThread) {
        m_lockThread.reset(new AccessLockThread(m_lock.get()));
        m_lockThread->start(QThread::InheritPriority);
    }
}

void PCF5Collection::stopAccessLock()
{
    if (!m_lock)
        return;
    if (m_lockThread) {
        m_lockThread->stop();
        m_lockThread->wait();
        m_lockThread.reset();
    }
    m_lock->removeEntry();
    m_lock.reset();
}

void PCF5Collection::close()
{
    if (m_stateWord <= 1)
        return;
    // The header is the only place that counts stations stored since the
    // last commit.
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile)
        commitStores(true);
    closeStreams();
    m_writePoint = WritePoint();
    m_metaBytes = 0;
    m_recordLength = 0;
    m_dataSize = 0;
    stopAccessLock();
    m_valueWidths.clear();
    PCollection::close();
    m_stateWord = StateConstructed;
}

bool PCF5Collection::refreshAccessLock(bool exclusive)
{
    if (!(m_stateWord & StateFilesOpen) || m_accessMode != ReadWrite || !m_lock)
        return false;
    if (!m_lock->setExclusive(exclusive))
        return false;
    if (m_lockThread)
        m_lockThread->refresh();
    return true;
}

int PCF5Collection::accessLockState() const
{
    // The lock answers from a reading of its file at most a second old.
    return m_lock ? m_lock->entryCount() : 1;
}

HUX::Status PCF5Collection::writeStationCount(int count)
{
    if (!m_metadataFile || m_accessMode != ReadWrite)
        return HUX::CollWriteErr;
    if (count >= 0)
        m_stationCount = count;
    return commitStores();
}

bool PCF5Collection::keepWritePoint()
{
    m_writePoint = WritePoint();
    if (!m_metadataFile || !m_dataFile || m_accessMode != ReadWrite || commitStores() != HUX::NoErr)
        return false;
    WritePoint point;
    point.stations = m_stationCount;
    point.metadataBytes = streamSize(m_metadataFile);
    point.dataBytes = streamSize(m_dataFile);
    point.kept = point.metadataBytes >= recordOffset(m_stationCount) && point.dataBytes >= FirstBlockOffset;
    if (point.kept)
        m_writePoint = point;
    return point.kept;
}

HUX::Status PCF5Collection::commitWrites()
{
    if (!m_metadataFile || !m_dataFile || m_accessMode != ReadWrite)
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the collection is not open for writing")
                                                .arg(metadataFilePath()));
    return commitStores();
}

HUX::Status PCF5Collection::restoreWritePoint()
{
    const WritePoint point = m_writePoint;
    if (!point.kept || !m_metadataFile || !m_dataFile || m_accessMode != ReadWrite)
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: no earlier state of the files to go back to")
                                                .arg(metadataFilePath()));
    m_writePoint = WritePoint();
    // What still waits to go out is given to the files with the streams;
    // the files are cut back after, so that nothing of it stays past the
    // point. Stores in place wait for their journal and are dropped unwritten.
    closeStreams();
    QFile::remove(storeJournalPath());
    QString cutFailed;
    for (const bool metadata : {true, false}) {
        const QString path = metadata ? metadataFilePath() : dataFilePath();
        if (::truncate(QFile::encodeName(path).constData(),
                       static_cast<off_t>(metadata ? point.metadataBytes : point.dataBytes))
                != 0
            && cutFailed.isEmpty())
            cutFailed = QStringLiteral("%1: %2").arg(path, systemReason(errno));
    }
    if (!reopenStreams())
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the files could not be opened again: %2")
                                                .arg(metadataFilePath(), systemReason(errno)));
    m_stationCount = point.stations;
    // The header, within the old bytes, counts the stations of the point
    // again; written as it is, as a commit would first journal texts, which
    // a full disk refuses.
    const QByteArray header = headerState(false);
    if (!writeFileBytes(true, HeaderField::StationCount, header.constData(), header.size(), false)) {
        const int error = errno;
        m_committedHeader = QByteArray();
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the header could not be written back: %2")
                                                .arg(metadataFilePath(), systemReason(error)));
    }
    m_committedHeader = header;
    headerWritten();
    if (!cutFailed.isEmpty())
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("the stations stored since could not be cut off: %1")
                                                .arg(cutFailed));
    return HUX::NoErr;
}

QByteArray PCF5Collection::headerState(bool)
{
    QByteArray bytes(4, '\0');
    RecordWriter(&bytes, ByteOrder::Little).setI32(0, m_stationCount);
    return bytes;
}

HUX::Status PCF5Collection::commitStores(bool closing)
{
    if (!m_metadataFile || !m_dataFile || m_accessMode != ReadWrite)
        return HUX::CollWriteErr;
    // A header that counts a station before its block and record are out
    // would show whatever bytes lie there.
    for (const bool metadata : {false, true}) {
        if (!flushStream(metadata)) {
            const int error = errno;
            return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the stored stations could not be written: %2")
                                                    .arg(metadata ? metadataFilePath() : dataFilePath(),
                                                         systemReason(error)));
        }
    }
    const HUX::Status stores = flushPendingStores();
    if (stores != HUX::NoErr)
        return stores;
    if (!prepareCommit())
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the texts of the stored stations "
                                                           "could not be journalled")
                                                .arg(metadataFilePath()));
    const QByteArray header = headerState(closing);
    // A header that already holds these bytes is not written again: a write
    // would only move the file's time past the inventory cache's and make
    // the next session rebuild the inventory.
    if (m_committedHeader.isNull()) {
        m_committedHeader = QByteArray(header.size(), '\0');
        if (pread(fileno(m_metadataFile), m_committedHeader.data(), static_cast<size_t>(header.size()),
                  static_cast<off_t>(HeaderField::StationCount))
            != header.size())
            m_committedHeader = QByteArray();
    }
    if (header != m_committedHeader) {
        if (!writeFileBytes(true, HeaderField::StationCount, header.constData(), header.size(), false)) {
            const int error = errno;
            m_committedHeader = QByteArray();
            return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the header could not be written: %2")
                                                    .arg(metadataFilePath(), systemReason(error)));
        }
        m_committedHeader = header;
    }
    headerWritten();
    m_uncommittedBytes = 0;
    return HUX::NoErr;
}

bool PCF5Collection::flushStream(bool metadata)
{
    FILE *file = metadata ? m_metadataFile : m_dataFile;
    bool &pending = metadata ? m_metadataPending : m_dataPending;
    if (!file)
        return false;
    if (!pending)
        return true;
    if (!metadata && m_dataBehind && !m_dataBehind->finish()) {
        errno = m_dataBehind->error() ? m_dataBehind->error() : EIO;
        return false;
    }
    if (std::fflush(file) != 0)
        return false;
    pending = false;
    return true;
}

bool PCF5Collection::writeFileBytes(bool metadata, qint64 offset, const char *bytes, qint64 n,
                                    bool sequential)
{
    FILE *file = metadata ? m_metadataFile : m_dataFile;
    qint64 &writeAt = metadata ? m_metadataWriteAt : m_dataWriteAt;
    bool &pending = metadata ? m_metadataPending : m_dataPending;
    // Stores in place still waiting for their journal go first: these bytes
    // may lie over theirs, or count on them being there.
    if (!m_flushingStores && !m_pendingStores.isEmpty() && flushPendingStores() != HUX::NoErr)
        return false;
    // A reader may be sharing the bytes out in another thread: the lock
    // stays held until the bytes are written, or the reader could fill the
    // window again from the old bytes in between and serve them after.
    std::lock_guard<QBasicMutex> locker(metadata ? *metadataMutex() : *dataMutex());
    (metadata ? m_metadataAhead : m_dataAhead).drop();
    if (m_windowDropHook)
        m_windowDropHook(metadata);
    if (!file || offset < 0 || n < 0)
        return false;
    const auto positioned = [&]() {
        return metadata ? m_nextRecord == WriterPositioned : m_dataPosition == WriterPositioned;
    };
    const auto markPositioned = [&](bool on) {
        const int mark = on ? WriterPositioned : -1;
        if (metadata)
            m_nextRecord = mark;
        else
            m_dataPosition = mark;
    };
    if (sequential && !metadata && !m_writeThrough && m_accessMode == ReadWrite) {
        if (!m_dataBehind) {
            // What the stream holds goes first; its read bytes go with the
            // flush, as the thread's writes pass it by.
            if (!flushStream(false) || std::fflush(file) != 0)
                return false;
            m_dataBehind.reset(new RWriteBehind(fileno(file)));
        }
        // The stream is not where these bytes end.
        markPositioned(false);
        writeAt = -1;
        if (!m_dataBehind->append(offset, bytes, n)) {
            errno = m_dataBehind->error() ? m_dataBehind->error() : EIO;
            return false;
        }
        pending = pending || n > 0;
        return true;
    }
    if (sequential && m_writeThrough) {
        // Each store goes out before it returns: past the stream, in one
        // write, instead of a copy into the stream and a flush. The flush
        // first also drops what the stream has read, as it may lie under
        // these bytes.
        writeAt = -1;
        markPositioned(false);
        if (!flushStream(metadata) || std::fflush(file) != 0)
            return false;
        const int error = pwriteWhole(fileno(file), bytes, n, offset);
        errno = error;
        return error == 0;
    }
    if (sequential) {
        if (!positioned() || writeAt != offset) {
            // A seek drops what the stream has read; it is needed once per
            // run of writes, not per write.
            writeAt = -1;
            markPositioned(false);
            if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
                return false;
            writeAt = offset;
            markPositioned(true);
        }
        if (n > 0 && std::fwrite(bytes, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n)) {
            writeAt = -1;
            markPositioned(false);
            return false;
        }
        writeAt += n;
        pending = pending || n > 0;
        return true;
    }
    // Bytes still in the stream go first: they may lie under these, and they
    // come first in the order the file must see.
    if (!flushStream(metadata))
        return false;
    if (const int error = pwriteWhole(fileno(file), bytes, n, offset)) {
        errno = error;
        return false;
    }
    // What the stream read before may now be out of date: a flush drops it
    // (a seek alone would serve a position inside it from the old bytes).
    if (!positioned()) {
        markPositioned(false);
        if (std::fflush(file) != 0)
            return false;
    }
    (metadata ? m_coldRecordReads : m_coldBlockReads) = ColdReads;
    if (!metadata)
        noteDataWritten(offset + n);
    return true;
}

// The records of a grow or a deletion are rewritten through "~records", so
// that a kill between two pages is finished by the next writer.
bool PCF5Collection::rewriteRecords(qint64 offset, const char *bytes, qint64 n)
{
    const QString journal = recordJournalPath();
    if (!recordjournal::write(journal, offset, bytes, n))
        return false;
    const bool written = writeFileBytes(true, offset, bytes, n, false);
    // A journal left behind after a failed write would be replayed over
    // whatever comes next.
    QFile::remove(journal);
    return written;
}

HUX::Status PCF5Collection::replayStoreJournal()
{
    const QString path = storeJournalPath();
    if (!QFile::exists(path))
        return HUX::NoErr;
    const qint64 metadataSize = streamSize(m_metadataFile);
    const qint64 dataSize = streamSize(m_dataFile);
    QVector<recordjournal::Range> ranges;
    bool valid = recordjournal::StoreJournal::read(path, metadataSize + dataSize, &ranges);
    // A station stored in place lies wholly within both files.
    for (const recordjournal::Range &r : ranges) {
        const qint64 size = r.file == 0 ? metadataSize : dataSize;
        valid = valid && (r.file == 0 || r.file == 1) && r.offset + r.bytes.size() <= size
                && (r.file == 1 || r.offset >= HeaderField::StationCount);
    }
    for (const recordjournal::Range &r : ranges) {
        if (valid && !writeFileBytes(r.file == 0, r.offset, r.bytes.constData(), r.bytes.size(), false))
            return HUX::fail(HUX::CollOpenErr,
                             QStringLiteral("%1: a station stored when the program stopped could not "
                                            "be finished")
                                 .arg(r.file == 0 ? metadataFilePath() : dataFilePath()));
    }
    QFile::remove(path);
    return HUX::NoErr;
}

HUX::Status PCF5Collection::replayRecordJournal()
{
    const HUX::Status stores = replayStoreJournal();
    if (stores != HUX::NoErr)
        return stores;
    const QString path = recordJournalPath();
    if (!QFile::exists(path))
        return HUX::NoErr;
    const qint64 metadataSize = streamSize(m_metadataFile);
    qint64 offset = 0;
    QByteArray bytes;
    const bool valid = recordjournal::read(path, metadataSize + m_recordLength, &offset, &bytes)
                       && offset >= HeaderField::StationCount && offset <= metadataSize;
    if (valid && !writeFileBytes(true, offset, bytes.constData(), bytes.size(), false))
        return HUX::fail(HUX::CollOpenErr,
                         QStringLiteral("%1: the records of an interrupted rewrite could not be restored")
                             .arg(metadataFilePath()));
    QFile::remove(path);
    return HUX::NoErr;
}

bool PCF5Collection::readFileBytes(bool metadata, qint64 offset, char *bytes, qint64 n)
{
    if (!flushStream(metadata))
        return false;
    FILE *file = metadata ? m_metadataFile : m_dataFile;
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = pread(fileno(file), bytes + done, static_cast<size_t>(n - done),
                                  static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += got;
    }
    m_pendingStores.overlay(metadata ? 0 : 1, offset, bytes, n);
    return true;
}

bool PCF5Collection::setWriteThrough(bool on)
{
    const bool changed = on != m_writeThrough;
    m_writeThrough = on;
    // What was stored without it becomes durable once it is on again.
    if (on && m_accessMode == ReadWrite && m_metadataFile && m_dataFile && m_uncommittedBytes > 0)
        commitStores();
    // Stores with write-through go out before they return, past the
    // thread, which is no longer needed.
    if (on && m_dataBehind && flushStream(false))
        m_dataBehind.reset();
    return changed;
}

HUX::Status PCF5Collection::deleteFiles(const QString &path, bool removeDataFolder)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    if (!suffix.startsWith(QLatin1String(".hux")))
        return HUX::UnknownFileTypeErr;
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return HUX::CollDelErr;
    const QString dataFolder = dataDirectory(CF5Format, folder, name);
    if (removeDataFolder) {
        removeFolderRecursively(dataFolder);
        return HUX::NoErr;
    }
    // The settings, log and info outlive the collection files; files that
    // are not removed need no round trip through "misc/".
    static const QStringList kept = {QStringLiteral("settings"), QStringLiteral("logfile"),
                                     QStringLiteral("info")};
    const QStringList files =
        QDir(dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &file : files) {
        if (!kept.contains(file))
            QFile::remove(dataFolder + file);
    }
    return HUX::NoErr;
}

// ---------------------------------------------------------------------------
// Station records

void PCF5Collection::initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                                        int *countOffset, int *varFlagOffset)
{
    if (!(m_stateWord & StateVariablesLoaded))
        readVariableDefinitions();
    const int fixed = m_fixedRecordBytes;
    // CF6 keeps one flag byte per data variable behind the counts.
    const bool varFlags = m_fixedRecordBytes > 20;
    if (countOffset)
        *countOffset = fixed;
    if (varFlagOffset)
        *varFlagOffset = varFlags ? fixed + 4 * variableCount() : -1;
    if (m_stateWord & StateVariablesLoaded)
        layoutStationRecord(metaValues, metaFlags, m_recordLength - metaVariableCount() - 1,
                            fixed + (varFlags ? 5 : 4) * variableCount());
}

int PCF5Collection::dataBlockLength(const char *record) const
{
    if (!record)
        return 0;
    // The fixed fields lie within every record: read straight, little-endian.
    const qint64 flags = qFromLittleEndian<qint32>(record + RecordField::FlagBytes);
    const qint64 values = qFromLittleEndian<qint32>(record + RecordField::ValueBytes);
    const qint64 samples = qFromLittleEndian<qint32>(record + RecordField::SampleCount);
    const qint64 sum = flags + values + samples;
    // A damaged record holds no block that a store could reuse.
    if (flags < 0 || values < 0 || samples < 0 || sum > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(sum);
}

qint64 PCF5Collection::dataBlockEnd(const char *record) const
{
    return record ? readInt64(record) + dataBlockLength(record) : 0;
}

HUX::Status PCF5Collection::readRecordAt(int index, RRecordBuffer *values, RRecordBuffer *flags,
                                         bool seek)
{
    std::lock_guard<QBasicMutex> locker(*metadataMutex());
    // Decided under the mutex: another thread may have moved the position.
    const bool needSeek = seek || index != m_nextRecord;
    m_nextRecord = -1;
    const int metaCount = metaVariableCount();
    const int valueBytes = m_recordLength - metaCount - 1;
    if (!m_metadataFile || index < 0 || !values || valueBytes <= 0
        || values->capacity() < valueBytes || (flags && flags->capacity() < metaCount + 1))
        return HUX::CollReadErr;
    const qint64 position = m_headerLength + static_cast<qint64>(m_recordLength) * index;
    if (!flags) {
        // The fixed part alone, as storing reads it for the neighbouring
        // blocks: from the bytes read ahead where they hold it (a run of
        // stations read and stored again), else one read at the place,
        // which leaves the stream and its buffer as they are (the stream
        // holds no unwritten bytes, every write is flushed).
        if (const char *held = m_metadataAhead.held(position, valueBytes)) {
            std::memcpy(values->block(), held, static_cast<size_t>(valueBytes));
        } else {
            const ssize_t got = pread(fileno(m_metadataFile), values->block(),
                                      static_cast<size_t>(valueBytes), static_cast<off_t>(position));
            if (got != static_cast<ssize_t>(valueBytes))
                return HUX::CollReadErr;
        }
        m_pendingStores.overlay(0, position, values->block(), valueBytes);
        if (m_byteSwap)
            swapMetadataRecord(values, false);
        return HUX::NoErr;
    }
    // One read of the whole record, shared out to both buffers: a read per
    // buffer costs more than the copies.
    const size_t recordBytes = static_cast<size_t>(valueBytes) + static_cast<size_t>(metaCount) + 1;
    // A record that continues the run of reads comes from the bytes read
    // ahead. Any other (after a write in place, or away from the last
    // record read) is read straight from the file, as reading ahead there
    // would refill a whole buffer for one record; a second record in a row
    // starts a run.
    const bool cold = m_coldRecordReads > 0;
    if (cold)
        --m_coldRecordReads;
    const bool runOn = !cold && (!needSeek || index == m_lastDirectRecord + 1);
    m_lastDirectRecord = index;
    const char *bytes = nullptr;
    if (runOn) {
        bytes = aheadBytes(true, position, static_cast<qint64>(recordBytes));
    } else {
        if (m_readRecord.size() < recordBytes)
            m_readRecord.resize(recordBytes);
        if (flushStream(true)
            && preadWhole(fileno(m_metadataFile), m_readRecord.data(), static_cast<qint64>(recordBytes),
                          position)
                   == 0)
            bytes = m_readRecord.data();
    }
    if (!bytes)
        return HUX::CollReadErr;
    std::memcpy(values->block(), bytes, static_cast<size_t>(valueBytes));
    // The whole block is the record's (see readsWholeMetadataRecords).
    if (values->capacity() > valueBytes)
        std::memset(values->block() + valueBytes, 0, static_cast<size_t>(values->capacity() - valueBytes));
    std::memcpy(flags->block(), bytes + valueBytes, static_cast<size_t>(metaCount) + 1);
    m_pendingStores.overlay(0, position, values->block(), valueBytes);
    m_pendingStores.overlay(0, position + valueBytes, flags->block(), metaCount + 1);
    if (m_byteSwap)
        swapMetadataRecord(values, false);
    return HUX::NoErr;
}

void PCF5Collection::takeRecordInfo(const char *block, HUXStation *station) const
{
    const qint64 offset = qFromLittleEndian<qint64>(block + RecordField::DataOffset);
    const int flagBytes = qFromLittleEndian<qint32>(block + RecordField::FlagBytes);
    const int valueBytes = qFromLittleEndian<qint32>(block + RecordField::ValueBytes);
    const int samples = qFromLittleEndian<qint32>(block + RecordField::SampleCount);
    PStation *const record = stationRecord(station);
    if (!record)
        return;
    record->setValueCount(flagBytes);
    record->setValueBytes(valueBytes);
    record->setErrorBytes(0);
    record->setInfoBytes(0);
    record->setDataOffset(offset);
    record->setSampleCount(samples);
}

QString PCF5Collection::recordProblem(const RecordView &record) const
{
    const qint64 offset = record.i64(RecordField::DataOffset);
    const qint32 flagBytes = record.i32(RecordField::FlagBytes);
    const qint32 valueBytes = record.i32(RecordField::ValueBytes);
    const qint32 samples = record.i32(RecordField::SampleCount);
    if (!record.ok()
        || !record.contains(m_fixedRecordBytes, 4 * static_cast<qint64>(variableCount())))
        return QStringLiteral("record shorter than its fields");
    if (offset < 0)
        return QStringLiteral("negative block offset %1").arg(offset);
    if (flagBytes < 0 || valueBytes < 0 || samples < 0)
        return QStringLiteral("negative length (flag bytes %1, value bytes %2, samples %3)")
            .arg(flagBytes)
            .arg(valueBytes)
            .arg(samples);
    // Block lengths are kept in an int wherever a station is sized.
    const qint64 block = static_cast<qint64>(flagBytes) + valueBytes + samples;
    if (block > std::numeric_limits<int>::max())
        return QStringLiteral("block of %1 bytes").arg(block);
    // A per-variable count is the number of values present; more than the
    // samples would let the station's getters look past its block.
    const int vars = variableCount();
    const char *counts = record.pointer(m_fixedRecordBytes, 4 * static_cast<qint64>(vars));
    if (!counts)
        return QString();
    // All counts are compared at once; the variable is looked for only to
    // name it.
    const bool swapped = record.byteOrder() != hostByteOrder();
    const auto countAt = [&](int i) {
        quint32 count;
        std::memcpy(&count, counts + 4 * static_cast<size_t>(i), sizeof count);
        return swapped ? qbswap(count) : count;
    };
    quint32 most = 0;
    for (int i = 0; i < vars; ++i)
        most = std::max(most, countAt(i));
    if (most <= static_cast<quint32>(samples))
        return QString();
    for (int i = 0; i < vars; ++i) {
        const quint32 count = countAt(i);
        if (count > static_cast<quint32>(samples))
            return QStringLiteral("variable %1 counts %2 values in %3 samples")
                .arg(i + 1)
                .arg(count)
                .arg(samples);
    }
    return QString();
}

bool PCF5Collection::recordIsSound(const char *record, qint64 bytes) const
{
    const qint64 vars = variableCount();
    // CF6 keeps one flag byte per data variable behind the counts.
    const qint64 fields = m_fixedRecordBytes + 4 * vars + (m_fixedRecordBytes > 20 ? vars : 0);
    if (!record || m_fixedRecordBytes < 20 || fields > bytes)
        return false;
    // All fields lie in the record, checked at once above: they are read
    // straight, little-endian, as dataBlockLength reads them.
    if (qFromLittleEndian<qint64>(record + RecordField::DataOffset) < 0)
        return false;
    // Every length behind the offset (flag bytes, value bytes, samples, and
    // in CF6 error and info bytes) is positive, and so is their sum as an int.
    qint64 block = 0;
    for (qint64 at = RecordField::FlagBytes; at + 4 <= m_fixedRecordBytes; at += 4) {
        const qint32 length = qFromLittleEndian<qint32>(record + at);
        if (length < 0)
            return false;
        block += length;
    }
    if (block > std::numeric_limits<int>::max())
        return false;
    const quint32 samples = static_cast<quint32>(qFromLittleEndian<qint32>(record + RecordField::SampleCount));
    quint32 most = 0;
    for (qint64 i = 0; i < vars; ++i)
        most = std::max(most, qFromLittleEndian<quint32>(record + m_fixedRecordBytes + 4 * i));
    return most <= samples;
}

bool PCF5Collection::stationRecordIsSound(RBlockLayout *last, const char *record, qint64 bytes) const
{
    const qint64 vars = variableCount();
    const qint64 fields = m_fixedRecordBytes + 4 * vars + (m_fixedRecordBytes > 20 ? vars : 0);
    if (!last || !record || m_fixedRecordBytes < 20 || fields > bytes) {
        if (last) {
            last->soundRecord.clear();
            last->laidForSoundRecord = false;
        }
        return recordIsSound(record, bytes);
    }
    // Everything recordIsSound looks at behind the offset: the lengths, the
    // counts and (CF6) the variable flags, which mostly repeat from one
    // station to the next.
    const char *const fieldBytes = record + RecordField::FlagBytes;
    const qint64 keyBytes = fields - RecordField::FlagBytes;
    QByteArray &key = last->soundRecord;
    if (key.size() == keyBytes && std::memcmp(key.constData(), fieldBytes, static_cast<size_t>(keyBytes)) == 0)
        return qFromLittleEndian<qint64>(record + RecordField::DataOffset) >= 0;
    last->laidForSoundRecord = false;
    if (!recordIsSound(record, bytes)) {
        key.clear();
        return false;
    }
    key.resize(static_cast<int>(keyBytes));
    std::memcpy(key.data(), fieldBytes, static_cast<size_t>(keyBytes));
    return true;
}

HUX::Status PCF5Collection::readStationRecord(int index, HUXStation *station)
{
    if (!station)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: no station to read record %2 into")
                             .arg(metadataFilePath())
                             .arg(index));
    PStation *const record = stationRecord(station);
    RRecordBuffer *const values = record->metaValueBuffer();
    RRecordBuffer *const flags = record->metaFlagBuffer();
    if (index < 0 || index >= m_stationCount)
        return HUX::fail(HUX::CollReadErr, QStringLiteral("%1: no station %2 of %3")
                                               .arg(metadataFilePath())
                                               .arg(index)
                                               .arg(m_stationCount));
    const qint64 at = m_headerLength + static_cast<qint64>(m_recordLength) * index;
    const HUX::Status status = readRecordAt(index, values, flags, false);
    if (status != HUX::NoErr)
        return HUX::fail(status, QStringLiteral("%1: station %2: record at offset %3 cannot be read")
                                     .arg(metadataFilePath())
                                     .arg(index)
                                     .arg(at));
    // Lengths and counts from the file size the buffers of the next read.
    const int recordBytes = m_recordLength - metaVariableCount() - 1;
    if (!stationRecordIsSound(record->blockLayout(), values->block(), recordBytes)) {
        const QString problem = recordProblem(RecordView(values->block(), recordBytes, ByteOrder::Little));
        if (!problem.isEmpty())
            return HUX::fail(HUX::CollReadErr, QStringLiteral("%1: station %2 (record at offset %3): %4")
                                                   .arg(metadataFilePath())
                                                   .arg(index)
                                                   .arg(at)
                                                   .arg(problem));
    }
    // The sample count sizes the station's arrays: a block longer than the
    // whole data file makes the record unusable. Where the block lies is
    // the block read's to check.
    const qint64 length = dataBlockLength(values->block());
    if (!blockLiesInFile(0, length))
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: station %2 (record at offset %3): a block of %4 bytes "
                                        "exceeds the %5 bytes of %6")
                             .arg(metadataFilePath())
                             .arg(index)
                             .arg(at)
                             .arg(length)
                             .arg(knownDataSize())
                             .arg(dataFilePath()));
    takeRecordInfo(values->block(), station);
    return HUX::NoErr;
}

bool PCF5Collection::blockLiesInGrownFile(qint64 offset, qint64 length)
{
    const auto inside = [&](qint64 size) {
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    };
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    // Another program may have added to the file since it was opened.
    const qint64 size = qMax(m_dataSize.load(std::memory_order_acquire), streamSize(m_dataFile));
    m_dataSize.store(size, std::memory_order_release);
    return inside(size);
}

void PCF5Collection::putRecordInfo(char *block, HUXStation *station, qint64 dataOffset) const
{
    int flagBytes = 0;
    int valueBytes = 0;
    stationRecordInfo(station, &flagBytes, &valueBytes, nullptr, nullptr, nullptr);
    RecordWriter record(block, m_fixedRecordBytes, ByteOrder::Little);
    record.setI64(RecordField::DataOffset, dataOffset);
    record.setI32(RecordField::FlagBytes, flagBytes);
    record.setI32(RecordField::ValueBytes, valueBytes);
    record.setI32(RecordField::SampleCount, stationSampleCount(station));
}

bool PCF5Collection::recordBytes(RRecordBuffer *values, RRecordBuffer *flags, QByteArray *out)
{
    const int metaCount = metaVariableCount();
    const int valueBytes = m_recordLength - metaCount - 1;
    if (valueBytes <= 0 || !values->block() || !flags->block())
        return false;
    const char *in = values->block();
    if (m_byteSwap) {
        in = swapMetadataRecord(values, true);
        if (!in)
            return false;
    }
    out->resize(m_recordLength);
    std::memcpy(out->data(), in, static_cast<size_t>(valueBytes));
    std::memcpy(out->data() + valueBytes, flags->block(), static_cast<size_t>(metaCount + 1));
    return true;
}

HUX::Status PCF5Collection::writeRecordBytes(int index, RRecordBuffer *values, RRecordBuffer *flags)
{
    if (!m_metadataFile || index < 0 || !recordBytes(values, flags, &m_recordBytes))
        return HUX::CollWriteErr;
    // A record beyond the count is read by no one until the header counts
    // it; one within the count must not point at a block still in the stream.
    const bool appended = index >= m_stationCount;
    if (!appended && !flushStream(false))
        return HUX::CollWriteErr;
    if (!writeFileBytes(true, recordOffset(index), m_recordBytes.constData(), m_recordBytes.size(),
                        appended)) {
        const int error = errno;
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: station %2: its record could not be written: %3")
                                                .arg(metadataFilePath())
                                                .arg(index)
                                                .arg(systemReason(error)));
    }
    m_uncommittedBytes += m_recordBytes.size();
    return HUX::NoErr;
}

// Fills the station's record buffers with its block's place and lengths;
// false when the buffers cannot hold a record of this collection.
bool PCF5Collection::prepareRecord(HUXStation *station, qint64 dataOffset, RRecordBuffer **values,
                                   RRecordBuffer **flags)
{
    stationMetaBuffers(station, values, flags);
    const int metaCount = metaVariableCount();
    if (!*values || !*flags || !(*values)->block() || !(*flags)->block()
        || (*values)->capacity() < m_recordLength - metaCount - 1
        || (*flags)->capacity() < metaCount + 1
        || m_recordLength - metaCount - 1 < m_fixedRecordBytes)
        return false;
    putRecordInfo((*values)->block(), station, dataOffset);
    setStationRecordInfo(station, nullptr, nullptr, nullptr, nullptr, &dataOffset, nullptr);
    return true;
}

HUX::Status PCF5Collection::writeStationRecord(int index, HUXStation *station, qint64 dataOffset)
{
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    if (!prepareRecord(station, dataOffset, &values, &flags))
        return HUX::CollWriteErr;
    return writeRecordBytes(index, values, flags);
}

char *PCF5Collection::swapMetadataRecord(RRecordBuffer *record, bool copyFirst)
{
    if (!record || !record->block())
        return nullptr;
    const int bytes = m_recordLength - metaVariableCount() - 1;
    char *p = record->block();
    if (copyFirst) {
        char *copy = scratchBuffer()->allocateSingle(bytes);
        if (!copy)
            return nullptr;
        std::memcpy(copy, p, static_cast<size_t>(bytes));
        p = copy;
    }
    swapBytes64(p, 1);
    swapBytes32(p + 8, (m_fixedRecordBytes - 8) / 4 + variableCount());
    int offset = m_fixedRecordBytes + (m_fixedRecordBytes > 20 ? 5 : 4) * variableCount();
    for (const HUXVariable *v : metaVariables()) {
        const int n = v->byteLength();
        if (v->isNumeric() || v->valueType() == HUXVariable::INDEXED_TEXT)
            swapItemBytes(p + offset, 1, n);
        offset += n;
    }
    return p;
}

// ---------------------------------------------------------------------------
// Data blocks

void PCF5Collection::noteDataWritten(qint64 end)
{
    if (end > m_dataSize.load(std::memory_order_acquire))
        m_dataSize.store(end, std::memory_order_release);
}

quint8 PCF5Collection::defaultSampleFlag() const
{
    return static_cast<quint8>(m_sampleScheme.defaultFlag(false));
}

HUX::Status PCF5Collection::readStationData(HUXStation *station)
{
    return readStationBlock(station);
}

HUX::Status PCF5Collection::readStation(int index, HUXStation *station, bool *recordRead)
{
    PStation *const record = stationRecord(station);
    // Mostly the record lies in the bytes read ahead and repeats the fields
    // of the last sound one; any other goes through the format's own record
    // read (CF6 takes its further fields).
    if (!record || !record->blockLayout()->laidForSoundRecord || !takeRecordAhead(index, station, record)) {
        const HUX::Status status = readStationRecord(index, station);
        *recordRead = status == HUX::NoErr;
        if (!*recordRead)
            return status;
    }
    *recordRead = true;
    // Nothing came between the record read and here: a record that repeats
    // the fields of the last one found sound, for which the layout was
    // laid, has that layout's block.
    if (record && record->blockLayout()->laidForSoundRecord) {
        bool taken = false;
        const HUX::Status block = readRepeatedBlock(station, record, &taken);
        if (taken)
            return block;
    }
    return readStationBlock(station);
}

HUX::Status PCF5Collection::readRepeatedBlock(HUXStation *station, PStation *record, bool *taken)
{
    RBlockLayout *const layout = record->blockLayout();
    const int flagBytes = record->valueCount();
    const int valueBytes = record->valueBytes();
    const int errorBytes = record->errorBytes();
    const int infoBytes = record->infoBytes();
    const int n = record->sampleCount();
    const qint64 offset = record->dataOffset();
    // The checks of readStationBlock, which the fields of a sound record
    // pass; where any fails, readStationBlock says why.
    if ((flagBytes | valueBytes | errorBytes | infoBytes | n) < 0 || offset < 0)
        return HUX::NoErr;
    const qint64 length = static_cast<qint64>(flagBytes) + n + valueBytes + errorBytes + infoBytes;
    if (!blockLiesInFile(offset, length) || m_valueWidths.size() != variableCount()
        || layout->widthsSerial != m_widthsSerial)
        return HUX::NoErr;
    RRecordBuffer *const buffers[4] = {record->dataValueBuffer(), record->dataFlagBuffer(),
                                       record->errorValueBuffer(), record->sampleInfoBuffer()};
    // Each part is below 2^31 bytes, as the record's fields sum to an int.
    const int bytes[4] = {valueBytes, flagBytes + n, errorBytes, infoBytes};
    for (int k = 0; k < 4; ++k) {
        if (layout->parts[k].indexSize() != buffers[k]->indexSize())
            return HUX::NoErr;
    }
    // The whole layout replaces every entry the buffers held.
    for (int k = 0; k < 4; ++k) {
        buffers[k]->clearUsed();
        if (bytes[k] > 0 && !buffers[k]->useBytes(bytes[k]))
            return HUX::NoErr;
    }
    for (int k = 0; k < 4; ++k)
        buffers[k]->takeEntries(layout->parts[k]);
    *taken = true;
    // Both formats read their blocks as readBlockBytes does: one that lies
    // in the bytes read ahead is copied from there without its checks of
    // the part lengths, which the layout taken above has sized.
    if (!m_byteSwap && copyBlockAhead(offset, buffers, bytes))
        return HUX::NoErr;
    const HUX::Status status = readDataBlock(station);
    if (status == HUX::NoErr)
        return HUX::NoErr;
    for (RRecordBuffer *buffer : buffers)
        buffer->clear();
    return HUX::fail(status, QStringLiteral("%1: station %2 (block at offset %3): short read")
                                 .arg(dataFilePath())
                                 .arg(record->stationIndex())
                                 .arg(offset));
}

bool PCF5Collection::takeRecordAhead(int index, HUXStation *station, PStation *record)
{
    RRecordBuffer *const values = record->metaValueBuffer();
    RRecordBuffer *const flags = record->metaFlagBuffer();
    const int metaCount = metaVariableCount();
    const int valueBytes = m_recordLength - metaCount - 1;
    // The fields stationRecordIsSound compares with those of the last sound
    // record (CF6 keeps one flag byte per data variable behind the counts).
    const qint64 vars = variableCount();
    const qint64 fields = m_fixedRecordBytes + 4 * vars + (m_fixedRecordBytes > 20 ? vars : 0);
    const QByteArray &key = record->blockLayout()->soundRecord;
    if (m_byteSwap || index < 0 || index >= m_stationCount || !m_metadataFile || valueBytes <= 0
        || !values->block() || !flags->block() || values->capacity() < valueBytes
        || flags->capacity() < metaCount + 1 || m_fixedRecordBytes < 20 || fields > valueBytes
        || key.size() != fields - RecordField::FlagBytes)
        return false;
    const qint64 position = m_headerLength + static_cast<qint64>(m_recordLength) * index;
    std::unique_lock<QBasicMutex> locker(*metadataMutex());
    // What readRecordAt asks of a record that continues the run, and that
    // the bytes read ahead hold it already.
    const char *const bytes = m_metadataAhead.held(position, m_recordLength);
    if (m_coldRecordReads > 0 || (index != m_nextRecord && index != m_lastDirectRecord + 1) || !bytes
        || m_pendingStores.overlaps(0, position, m_recordLength))
        return false;
    // What readStationRecord asks of a record whose fields repeat those of
    // the last sound one: a place in the file, and a block no longer than
    // the data file as known.
    if (std::memcmp(key.constData(), bytes + RecordField::FlagBytes, static_cast<size_t>(key.size())) != 0
        || qFromLittleEndian<qint64>(bytes + RecordField::DataOffset) < 0
        || dataBlockLength(bytes) > m_dataSize.load(std::memory_order_acquire))
        return false;
    m_nextRecord = -1;
    m_lastDirectRecord = index;
    std::memcpy(values->block(), bytes, static_cast<size_t>(valueBytes));
    // The whole block is the record's (see readsWholeMetadataRecords).
    if (values->capacity() > valueBytes)
        std::memset(values->block() + valueBytes, 0, static_cast<size_t>(values->capacity() - valueBytes));
    std::memcpy(flags->block(), bytes + valueBytes, static_cast<size_t>(metaCount) + 1);
    locker.unlock();
    takeRecordInfo(values->block(), station);
    return true;
}

bool PCF5Collection::copyBlockAhead(qint64 offset, RRecordBuffer *const *buffers, const int *bytes)
{
    const qint64 total = static_cast<qint64>(bytes[0]) + bytes[1] + bytes[2] + bytes[3];
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    // What readBlockBytes asks of a block that continues the run, and that
    // the bytes read ahead hold it already.
    const char *in = m_dataAhead.held(offset, total);
    if (m_coldBlockReads > 0 || offset != m_lastBlockEnd || !in || m_pendingStores.overlaps(1, offset, total))
        return false;
    m_lastBlockEnd = offset + total;
    m_dataPosition = -1;
    for (int k = 0; k < 4; ++k) {
        if (bytes[k] > 0)
            std::memcpy(buffers[k]->block(), in, static_cast<size_t>(bytes[k]));
        in += bytes[k];
    }
    return true;
}

namespace {

// What a station's block layout is made from: the part lengths and, per
// variable, its value width, its count and its flag byte, compared as they
// stand (equal ones give the same layout; the layout itself looks only at
// whether a count is positive and which parts a flag byte names).
struct CF5BlockShape
{
    static constexpr int Lengths = 5;
    qint64 lengths[Lengths];
    const int *widths;
    const quint32 *counts;
    const quint8 *varFlags;
    size_t widthBytes;
    size_t countBytes;
    size_t varFlagBytes;

    CF5BlockShape(qint64 n, qint64 flagBytes, qint64 valueBytes, qint64 errorBytes, qint64 infoBytes, int vars,
                  const int *widths, const quint32 *counts, const quint8 *varFlags)
        : lengths{n, flagBytes, valueBytes, errorBytes, infoBytes}, widths(widths), counts(counts),
          varFlags(varFlags), widthBytes(sizeof(int) * static_cast<size_t>(vars)),
          countBytes(counts ? sizeof(quint32) * static_cast<size_t>(vars) : 0),
          varFlagBytes(varFlags ? static_cast<size_t>(vars) : 0)
    {
    }
    size_t keyBytes() const { return sizeof lengths + widthBytes + countBytes + varFlagBytes; }

    bool laidIn(const RBlockLayout *layout) const
    {
        if (!layout || static_cast<size_t>(layout->shape.size()) != keyBytes())
            return false;
        const char *key = layout->shape.constData();
        // The flag bytes of CF6 follow the counts in the record: both are
        // compared at once.
        const bool adjacent = counts && varFlags
                              && reinterpret_cast<const char *>(counts) + countBytes
                                     == reinterpret_cast<const char *>(varFlags);
        if (std::memcmp(key, lengths, sizeof lengths) != 0
            || (widthBytes > 0 && std::memcmp(key + sizeof lengths, widths, widthBytes) != 0))
            return false;
        if (adjacent)
            return std::memcmp(key + sizeof lengths + widthBytes, counts, countBytes + varFlagBytes) == 0;
        return (!counts || std::memcmp(key + sizeof lengths + widthBytes, counts, countBytes) == 0)
               && (!varFlags
                   || std::memcmp(key + sizeof lengths + widthBytes + countBytes, varFlags, varFlagBytes) == 0);
    }

    void noteIn(RBlockLayout *layout) const
    {
        layout->shape.resize(static_cast<int>(keyBytes()));
        char *key = layout->shape.data();
        std::memcpy(key, lengths, sizeof lengths);
        if (widthBytes > 0)
            std::memcpy(key + sizeof lengths, widths, widthBytes);
        if (countBytes > 0)
            std::memcpy(key + sizeof lengths + widthBytes, counts, countBytes);
        if (varFlagBytes > 0)
            std::memcpy(key + sizeof lengths + widthBytes + countBytes, varFlags, varFlagBytes);
    }
};

// Every part is read in one piece, so its records lie end to end from the
// start of its buffer; the bytes of all four are claimed at once.
bool cf5ClaimBlockParts(RRecordBuffer *const *buffers, const qint64 *bytes)
{
    for (int k = 0; k < 4; ++k) {
        if (bytes[k] > 0 && !buffers[k]->useBytes(static_cast<int>(bytes[k])))
            return false;
    }
    return true;
}

} // namespace

// Stations of one shape have one layout, made from the shape alone: the last
// one the station was given is laid again as a whole when the shape repeats,
// as rebuilding it record by record would cost more than the read itself.
HUX::Status PCF5Collection::readStationBlock(HUXStation *station)
{
    // Every field of the record is asked for each block read: from the
    // record itself rather than one accessor call per field.
    PStation *const record = stationRecord(station);
    if (!record)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: no station to read a block into").arg(dataFilePath()));
    RRecordBuffer *const buffers[4] = {record->dataValueBuffer(), record->dataFlagBuffer(),
                                       record->errorValueBuffer(), record->sampleInfoBuffer()};
    // A failed read leaves no record behind that its getters could take for
    // data.
    for (RRecordBuffer *buffer : buffers)
        buffer->clear();
    const int flagBytes = record->valueCount();
    const int valueBytes = record->valueBytes();
    const int errorBytes = record->errorBytes();
    const int infoBytes = record->infoBytes();
    const qint64 offset = record->dataOffset();
    const qint64 n = record->sampleCount();
    const int index = record->stationIndex();
    const auto failure = [&](HUX::Status status, const QString &what) {
        for (RRecordBuffer *buffer : buffers) {
            if (buffer)
                buffer->clear();
        }
        return HUX::fail(status, QStringLiteral("%1: station %2 (block at offset %3): %4")
                                     .arg(dataFilePath())
                                     .arg(index)
                                     .arg(offset)
                                     .arg(what));
    };
    if (n < 0 || flagBytes < 0 || valueBytes < 0 || errorBytes < 0 || infoBytes < 0 || offset < 0)
        return failure(HUX::CollReadErr, QStringLiteral("negative offset or length"));

    // The block must lie in the file before its lengths size any buffer;
    // each length is below 2^31, so their sum cannot overflow.
    const qint64 length = flagBytes + n + valueBytes + errorBytes + infoBytes;
    if (!blockLiesInFile(offset, length))
        return failure(HUX::CollReadErr, QStringLiteral("%1 bytes would end beyond the file's %2")
                                             .arg(length)
                                             .arg(knownDataSize()));

    const int *widths = valueWidths();
    if (!widths && variableCount() > 0)
        return failure(HUX::OutOfMemory, QStringLiteral("no memory for the samples"));
    const qint64 partBytes[4] = {valueBytes, flagBytes + n, errorBytes, infoBytes};
    if (!cf5ClaimBlockParts(buffers, partBytes))
        return failure(HUX::OutOfMemory, QStringLiteral("no memory for the samples"));

    const CF5BlockShape shape(n, flagBytes, valueBytes, errorBytes, infoBytes, variableCount(), widths,
                              record->countArray(), record->variableFlagArray());
    RBlockLayout *const layout = record->blockLayout();
    bool known = shape.laidIn(layout);
    for (int k = 0; known && k < 4; ++k)
        known = layout->parts[k].indexSize() == buffers[k]->indexSize();
    if (known) {
        for (int k = 0; k < 4; ++k)
            buffers[k]->takeEntries(layout->parts[k]);
        noteLayoutRecord(record, layout);
    } else {
        if (layout)
            layout->laidForSoundRecord = false;
        QString what;
        const HUX::Status laid = layBlockParts(buffers, shape.counts, shape.varFlags, widths, n,
                                               {flagBytes, valueBytes, errorBytes, infoBytes}, &what);
        if (laid != HUX::NoErr)
            return failure(laid, what);
        if (layout) {
            shape.noteIn(layout);
            for (int k = 0; k < 4; ++k) {
                layout->parts[k].resizeIndex(buffers[k]->indexSize());
                layout->parts[k].takeEntries(*buffers[k]);
            }
            noteLayoutRecord(record, layout);
        }
    }
    const HUX::Status status = readDataBlock(station);
    if (status != HUX::NoErr)
        return failure(status, QStringLiteral("short read"));
    return HUX::NoErr;
}

HUX::Status PCF5Collection::layBlockParts(RRecordBuffer *const *buffers, const quint32 *counts,
                                          const quint8 *varFlags, const int *widths, qint64 n,
                                          const BlockPartLengths &lengths, QString *what) const
{
    RRecordBuffer *const values = buffers[0];
    RRecordBuffer *const flags = buffers[1];
    RRecordBuffer *const errors = buffers[2];
    RRecordBuffer *const infos = buffers[3];
    const int vars = variableCount();
    QVarLengthArray<qint64, 64> shapes(vars);
    qint64 *const varShape = shapes.data();
    variableShapes(counts, varFlags, widths, n, varShape);
    qint64 valueAt = 0, flagAt = 0, errorAt = 0, infoAt = 0;
    for (int i = 0; i < vars; ++i) {
        if (!(varShape[i] & ShapePresent))
            continue;
        const qint64 bytes = static_cast<qint64>(widths[i]) * n;
        const bool withErrors = varShape[i] & ShapeWithErrors;
        const bool withInfos = varShape[i] & ShapeWithInfos;
        if (valueAt + bytes > lengths.values || flagAt + n > lengths.flags
            || (withErrors && errorAt + bytes > lengths.errors) || (withInfos && infoAt + 4 * n > lengths.infos)) {
            *what = QStringLiteral("variable %1 of %2 samples does not fit the record's lengths")
                        .arg(i + 1)
                        .arg(n);
            return HUX::CollReadErr;
        }
        // Each length is within its part's, which is an int.
        values->setEntry(i, static_cast<int>(valueAt), static_cast<int>(bytes));
        flags->setEntry(i, static_cast<int>(flagAt), static_cast<int>(n));
        if (withErrors)
            errors->setEntry(i, static_cast<int>(errorAt), static_cast<int>(bytes));
        if (withInfos)
            infos->setEntry(i, static_cast<int>(infoAt), static_cast<int>(4 * n));
        valueAt += bytes;
        flagAt += n;
        errorAt += withErrors ? bytes : 0;
        infoAt += withInfos ? 4 * n : 0;
    }
    // The record's lengths are those its counts and flag bytes give, not
    // limits: a count lowered to 0, or a length raised, means a damaged
    // record whose parts would be read from the wrong places. Checked once
    // per layout laid, never for a shape already known.
    if (valueAt != lengths.values || flagAt != lengths.flags || errorAt != lengths.errors
        || infoAt != lengths.infos) {
        *what = recordLengthsText({lengths.flags, lengths.values, lengths.errors, lengths.infos},
                                  {flagAt, valueAt, errorAt, infoAt}, n);
        return HUX::CollReadErr;
    }
    if (n > 0)
        flags->setEntry(PStation::ExtraFlagRecord, static_cast<int>(flagAt), static_cast<int>(n));
    return HUX::NoErr;
}

void PCF5Collection::noteLayoutRecord(PStation *record, RBlockLayout *layout) const
{
    // The layout was laid for the station's lengths and for the counts and
    // flag bytes in its metadata block: for the fields of the last sound
    // record only where the block holds them and the lengths are theirs
    // (an edit between record and block read may have changed either).
    layout->laidForSoundRecord = false;
    layout->widthsSerial = m_widthsSerial;
    const char *meta = record->metadataBlock();
    const QByteArray &key = layout->soundRecord;
    if (!meta || key.isEmpty() || m_fixedRecordBytes < RecordField::End
        || key.size() + RecordField::FlagBytes > record->metaValueBuffer()->capacity()
        || std::memcmp(meta + RecordField::FlagBytes, key.constData(), static_cast<size_t>(key.size())) != 0)
        return;
    const auto field = [meta](qint64 at) { return qFromLittleEndian<qint32>(meta + at); };
    // CF6 keeps its error and info byte lengths behind the fields of CF5.
    const qint64 errorField = RecordField::End;
    const qint64 infoField = RecordField::End + 4;
    const bool extraParts = m_fixedRecordBytes >= infoField + 4;
    layout->laidForSoundRecord =
        field(RecordField::FlagBytes) == record->valueCount()
        && field(RecordField::ValueBytes) == record->valueBytes()
        && field(RecordField::SampleCount) == record->sampleCount()
        && (extraParts ? field(errorField) == record->errorBytes() && field(infoField) == record->infoBytes()
                       : record->errorBytes() == 0 && record->infoBytes() == 0);
}

void PCF5Collection::variableShapes(const quint32 *counts, const quint8 *varFlags, const int *widths,
                                    qint64 n, qint64 *out) const
{
    const int vars = variableCount();
    for (int i = 0; i < vars; ++i) {
        // A count above INT_MAX reads as none, as varSampleCount gives it.
        const bool present = counts && static_cast<int>(counts[i]) > 0 && n > 0;
        // A variable whose flag byte is clear has neither part.
        const bool flagged = present && varFlags && varFlags[i] != 0;
        out[i] = (static_cast<qint64>(widths[i]) << ShapeWidthShift) | (present ? ShapePresent : 0)
                 | (flagged && hasErrorValues(i, varFlags) ? ShapeWithErrors : 0)
                 | (flagged && hasSampleInfos(i, varFlags) ? ShapeWithInfos : 0);
    }
}

HUX::Status PCF5Collection::readDataBlock(HUXStation *station)
{
    return readBlockBytes(station);
}

HUX::Status PCF5Collection::readBlockBytes(HUXStation *station)
{
    PStation *const record = stationRecord(station);
    if (!record)
        return HUX::CollReadErr;
    const int flagBytes = record->valueCount();
    const int valueBytes = record->valueBytes();
    const int errorBytes = record->errorBytes();
    const int infoBytes = record->infoBytes();
    const qint64 offset = record->dataOffset();
    const qint64 n = record->sampleCount();
    RRecordBuffer *const values = record->dataValueBuffer();
    RRecordBuffer *const flags = record->dataFlagBuffer();
    RRecordBuffer *const errors = record->errorValueBuffer();
    RRecordBuffer *const infos = record->sampleInfoBuffer();
    // The parts lie one after the other in the file: the block is read in
    // one piece, and its parts are copied from there into their own
    // buffers, as a read per part costs more than the copies.
    const struct
    {
        RRecordBuffer *buffer;
        qint64 bytes;
    } parts[] = {{values, valueBytes},
                 {flags, flagBytes + n},
                 {errors, errorBytes},
                 {infos, infoBytes}};
    qint64 total = 0;
    for (const auto &part : parts) {
        if (part.bytes < 0
            || (part.bytes > 0 && (!part.buffer || part.buffer->capacity() < part.bytes)))
            return HUX::CollReadErr;
        total += part.bytes;
    }
    // Each part is below 2^31 bytes, the whole block within the file.
    if (total > std::numeric_limits<int>::max())
        return HUX::CollReadErr;
    std::unique_lock<QBasicMutex> locker(*dataMutex());
    // A block that continues the run of reads is shared out from the bytes
    // read ahead. Any other (after a write in place, away from the last
    // block, or longer than the read-ahead) is read straight into the value
    // buffer (the values come first), as reading ahead there would mostly
    // be wasted.
    const bool cold = m_coldBlockReads > 0;
    if (cold)
        --m_coldBlockReads;
    const bool runOn = !cold && offset == m_lastBlockEnd && total <= RReadAhead::Bytes;
    m_lastBlockEnd = offset + total;
    // The stream is not where a writer left it once a read went past it.
    m_dataPosition = -1;
    const char *bytes = nullptr;
    if (runOn) {
        bytes = aheadBytes(false, offset, total);
    } else if (total > 0) {
        char *const whole = values ? values->room(static_cast<int>(total)) : nullptr;
        if (whole && flushStream(false) && preadWhole(fileno(m_dataFile), whole, total, offset) == 0)
            bytes = whole;
    }
    if (total > 0 && !bytes)
        return HUX::CollReadErr;
    qint64 at = 0;
    for (const auto &part : parts) {
        if (part.bytes > 0 && part.buffer->block() != bytes + at)
            std::memcpy(part.buffer->block(), bytes + at, static_cast<size_t>(part.bytes));
        if (part.bytes > 0)
            m_pendingStores.overlay(1, offset + at, part.buffer->block(), part.bytes);
        at += part.bytes;
    }
    locker.unlock();
    if (m_byteSwap)
        swapDataBlock(station);
    return HUX::NoErr;
}

const int *PCF5Collection::valueWidths()
{
    const int vars = variableCount();
    if (m_valueWidths.size() != vars) {
        ++m_widthsSerial;
        m_valueWidths.resize(vars);
        for (int i = 0; i < vars; ++i) {
            const HUXVariable *var = variable(i);
            m_valueWidths[i] = var ? width(var) : 0;
        }
    }
    return m_valueWidths.isEmpty() ? nullptr : m_valueWidths.constData();
}

const char *PCF5Collection::readAhead(bool metadata, qint64 offset, qint64 n)
{
    RReadAhead &ahead = metadata ? m_metadataAhead : m_dataAhead;
    FILE *file = metadata ? m_metadataFile : m_dataFile;
    // Bytes still in the stream go to the file first.
    if (!file || !flushStream(metadata)) {
        ahead.drop();
        return nullptr;
    }
    return ahead.bytes(fileno(file), offset, n);
}

bool PCF5Collection::seekDataForRead(qint64 offset)
{
    if (!m_dataFile)
        return false;
    if (offset == m_dataPosition)
        return true;
    m_dataPosition = fseeko(m_dataFile, static_cast<off_t>(offset), SEEK_SET) == 0 ? offset : -1;
    return m_dataPosition >= 0;
}

bool PCF5Collection::readData(char *block, qint64 bytes)
{
    if (bytes <= 0)
        return true;
    if (!m_dataFile || m_dataPosition < 0
        || std::fread(block, 1, static_cast<size_t>(bytes), m_dataFile) != static_cast<size_t>(bytes)) {
        m_dataPosition = -1;
        return false;
    }
    m_dataPosition += bytes;
    return true;
}

void PCF5Collection::swapDataBlock(HUXStation *station)
{
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!values)
        return;
    const int n = stationSampleCount(station);
    for (int i = 0; i < variableCount(); ++i) {
        const HUXVariable *var = variable(i);
        char *p = values->find(i);
        if (var && p && (var->isNumeric() || var->valueType() == HUXVariable::INDEXED_TEXT))
            swapItemBytes(p, n, width(var));
    }
}

HUX::Status PCF5Collection::readDataValues(HUXStation *station, int var, int valueType,
                                           double *out)
{
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!values || !out || valueType < HUXVariable::FLOAT || valueType > HUXVariable::SIGNED_BYTE)
        return HUX::BadParameter;
    const char *record = values->find(var);
    const int n = stationSampleCount(station);
    if (!record || values->recordLength(var) < static_cast<qint64>(n) * valueTypeSize(valueType, 0))
        return HUX::BadParameter;
    if (valueType == HUXVariable::FLOAT) {
        floatsToDoubles(out, record, n);
        return HUX::NoErr;
    }
    return storedToDoubles(out, record, valueType, n) ? HUX::NoErr : HUX::BadParameter;
}

HUX::Status PCF5Collection::writeVariableFlags(int var, HUXStation *station)
{
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
    // Held until the flags are in the stream (see writeFileBytes).
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    m_dataAhead.drop();
    if (m_windowDropHook)
        m_windowDropHook(false);
    if (!flags || !m_dataFile)
        return HUX::CollWriteErr;
    if (varSampleCount(var, stationCountArray(station)) <= 0)
        return HUX::NoErr;
    const int n = stationSampleCount(station);
    const char *record = flags->find(var);
    if (record && flags->recordLength(var) >= n)
        return std::fwrite(record, 1, static_cast<size_t>(n), m_dataFile) == static_cast<size_t>(n)
                   ? HUX::NoErr
                   : HUX::CollWriteErr;
    // Values without flags of their own get the variable's default flag, so
    // that the block stays as long as its record says.
    const HUXVariable *v = variable(var);
    const QByteArray fill(n, v ? v->defaultQualityFlag() : '0');
    return std::fwrite(fill.constData(), 1, static_cast<size_t>(n), m_dataFile)
                   == static_cast<size_t>(n)
               ? HUX::NoErr
               : HUX::CollWriteErr;
}

HUX::Status PCF5Collection::buildDataBlock(HUXStation *station, QByteArray *block)
{
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, &values, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!values || !flags)
        return HUX::CollWriteErr;
    const int n = stationSampleCount(station);
    const quint32 *counts = stationCountArray(station);
    int flagBytes = 0;
    int valueBytes = 0;
    stationRecordInfo(station, &flagBytes, &valueBytes, nullptr, nullptr, nullptr);

    // The block must be exactly as long as the record will say; a mismatch
    // is refused before anything is overwritten. Each record is looked up
    // once, with its length.
    struct Part
    {
        const HUXVariable *var;
        const char *values;
        const char *flags; // none for values without flags of their own
        int width;
    };
    const int vars = variableCount();
    // Room for every variable, filled from the front without a check per
    // part.
    QVarLengthArray<Part, 64> parts(vars);
    // The counts of every variable in one call: most have no samples.
    QVarLengthArray<int, 64> sampleCounts(vars);
    if (vars > 0)
        varSampleCounts(vars, counts, sampleCounts.data());
    int partCount = 0;
    qint64 values64 = 0;
    qint64 flags64 = 0;
    for (int i = 0; i < vars; ++i) {
        const HUXVariable *var = variable(i);
        if (!var || sampleCounts[i] <= 0)
            continue;
        int length = -1;
        const char *record = values->find(i, &length);
        if (!record)
            continue;
        const int w = width(var);
        if (length < static_cast<qint64>(w) * n)
            return HUX::CollWriteErr;
        values64 += static_cast<qint64>(w) * n;
        flags64 += n;
        int flagLength = -1;
        const char *flagRecord = flags->find(i, &flagLength);
        parts[partCount++] = {var, record, flagRecord && flagLength >= n ? flagRecord : nullptr, w};
    }
    parts.resize(partCount);
    if (values64 != valueBytes || flags64 != flagBytes || n < 0)
        return HUX::CollWriteErr;

    // Laid out in one piece: values of every variable, then their flags,
    // then the sample flags.
    block->resize(static_cast<int>(values64 + flags64 + n));
    char *out = block->data();
    const size_t samples = static_cast<size_t>(n);
    // Records that lie one after the other in their buffer, as those of a
    // station filled variable by variable do, go in with one copy.
    const char *runFrom = nullptr;
    size_t runBytes = 0;
    const auto copyRun = [&out, &runFrom, &runBytes]() {
        if (runBytes > 0)
            std::memcpy(out, runFrom, runBytes);
        out += runBytes;
        runFrom = nullptr;
        runBytes = 0;
    };
    const auto take = [&runFrom, &runBytes, &copyRun](const char *from, size_t bytes) {
        if (runFrom && from == runFrom + runBytes) {
            runBytes += bytes;
            return;
        }
        copyRun();
        runFrom = from;
        runBytes = bytes;
    };
    char *const valuesOut = out;
    for (const Part &part : qAsConst(parts))
        take(part.values, static_cast<size_t>(part.width) * samples);
    copyRun();
    if (m_byteSwap) {
        char *p = valuesOut;
        for (const Part &part : qAsConst(parts)) {
            if (part.var->isNumeric() || part.var->valueType() == HUXVariable::INDEXED_TEXT)
                swapItemBytes(p, n, part.width);
            p += static_cast<size_t>(part.width) * samples;
        }
    }
    for (const Part &part : qAsConst(parts)) {
        if (part.flags) {
            take(part.flags, samples);
            continue;
        }
        copyRun();
        // Values without flags of their own get the variable's default
        // flag, so that the block stays as long as its record says.
        std::memset(out, part.var->defaultQualityFlag(), samples);
        out += n;
    }
    copyRun();
    char *sampleFlags = flags->find(PStation::ExtraFlagRecord);
    if (!sampleFlags || flags->recordLength(PStation::ExtraFlagRecord) < n) {
        sampleFlags = flags->append(PStation::ExtraFlagRecord, n);
        if (!sampleFlags && n > 0)
            return HUX::CollWriteErr;
        if (n > 0)
            std::memset(sampleFlags, defaultSampleFlag(), static_cast<size_t>(n));
    }
    if (n > 0)
        std::memcpy(out, sampleFlags, static_cast<size_t>(n));
    return HUX::NoErr;
}

HUX::Status PCF5Collection::takeDataBlock(HUXStation *station)
{
    if (StationStoreAhead *ahead = stationStoreAhead(station)) {
        // Taken once: the station keeps the room of the last block for its
        // next one.
        ahead->useData = false;
        m_blockBytes.swap(ahead->block);
        return ahead->blockStatus;
    }
    return makeDataBlock(station, &m_blockBytes);
}

HUX::Status PCF5Collection::makeDataBlock(HUXStation *station, QByteArray *block)
{
    const HUX::Status status = checkBlockParts(station);
    return status == HUX::NoErr ? buildDataBlock(station, block) : status;
}

HUX::Status PCF5Collection::writeDataBlock(HUXStation *station, qint64 dataOffset)
{
    if (!m_dataFile)
        return HUX::CollWriteErr;
    const HUX::Status status = takeDataBlock(station);
    if (status != HUX::NoErr)
        return status;
    // Appends run on through the stream; a block put back in its old place
    // goes straight to the file.
    const bool appended = m_appendOffset >= 0 && dataOffset >= m_appendOffset;
    if (!writeFileBytes(false, dataOffset, m_blockBytes.constData(), m_blockBytes.size(), appended)) {
        const int error = errno;
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: a block of %2 bytes at %3 could not be written: %4")
                                                .arg(dataFilePath())
                                                .arg(m_blockBytes.size())
                                                .arg(dataOffset)
                                                .arg(systemReason(error)));
    }
    m_uncommittedBytes += m_blockBytes.size();
    noteDataWritten(dataOffset + m_blockBytes.size());
    return HUX::NoErr;
}

HUX::Status PCF5Collection::writeStationData(int index, HUXStation *station, qint64 dataOffset)
{
    const HUX::Status status = writeDataBlock(station, dataOffset);
    if (status != HUX::NoErr)
        return status;
    return writeStationRecord(index, station, dataOffset);
}

// ---------------------------------------------------------------------------
// Storing and deleting stations

bool PCF5Collection::validateStation(HUXStation *station)
{
    if (!station)
        return false;
    constexpr quint8 keep = PStation::KeepFlag;
    for (int type : {HUXVariable::METACRUISE, HUXVariable::METASTATION}) {
        HUXVariable *v = metaVariableOfType(type);
        if (v && station->metaTextIs(v, ""))
            setStationTextValue(station, v, 0, QStringLiteral("unknown"), keep);
    }
    if (HUXVariable *v = metaVariableOfType(HUXVariable::METATYPE)) {
        if (!station->metaTextIs(v, "B") && !station->metaTextIs(v, "C"))
            setStationTextValue(station, v, 0,
                                stationSampleCount(station) < 251 ? QStringLiteral("B") : QStringLiteral("C"),
                                keep);
    }

    HUXVariable *hour = metaVariableOfType(HUXVariable::METAHOUR);
    HUXVariable *minute = metaVariableOfType(HUXVariable::METAMINUTE);
    if (hour && minute && station->metaValue(hour) == 24.0 && station->metaValue(minute) == 0.0) {
        setStationValue(station, hour, 0, 0.0, keep);
        // 24:00 is the midnight that ends the day: hour 0 of the next one.
        HUXVariable *year = metaVariableOfType(HUXVariable::METAYEAR);
        HUXVariable *month = metaVariableOfType(HUXVariable::METAMONTH);
        HUXVariable *day = metaVariableOfType(HUXVariable::METADAY);
        if (year && month && day) {
            const double y = station->metaValue(year);
            const double m = station->metaValue(month);
            const double d = station->metaValue(day);
            if (!HUX::isMissing(y) && !HUX::isMissing(m) && !HUX::isMissing(d) && m >= 1 && m <= 12
                && d >= 1 && d <= daysInMonth(static_cast<int>(y), static_cast<int>(m))) {
                int ny = 0, nm = 0, nd = 0;
                dateFromAbsoluteDay(absoluteDay(static_cast<int>(y), static_cast<int>(m),
                                                static_cast<int>(d)) + 1,
                                    ny, nm, nd);
                setStationValue(station, year, 0, ny, keep);
                setStationValue(station, month, 0, nm, keep);
                setStationValue(station, day, 0, nd, keep);
            }
        }
    }

    double lon = HUX::MissingValue;
    double lat = HUX::MissingValue;
    if (HUXVariable *v = metaVariableOfType(HUXVariable::METALONGITUDE)) {
        lon = station->metaValue(v);
        const double before = lon;
        if (!HUX::isMissing(lon)) {
            if (lon < 0.0)
                lon += 360.0;
            else if (lon > 360.0)
                lon -= 360.0;
            if (lon < 0.0 || lon > 360.0)
                lon = HUX::MissingValue;
        }
        if (lon != before)
            setStationValue(station, v, 0, lon, keep);
    }
    if (HUXVariable *v = metaVariableOfType(HUXVariable::METALATITUDE)) {
        lat = station->metaValue(v);
        if (!HUX::isMissing(lat) && (lat < -90.0 || lat > 90.0)) {
            lat = HUX::MissingValue;
            setStationValue(station, v, 0, lat, keep);
        }
    }
    return !HUX::isMissing(lon) && !HUX::isMissing(lat);
}

void PCF5Collection::setPrimaryRange(HUXStation *station)
{
    double low = HUX::MissingValue;
    double high = -HUX::MissingValue;
    stationValueRange(station, variable(m_primaryVarIndex), &low, &high);
    if (HUXVariable *v = metaVariableOfType(HUXVariable::METAPRIMVARMIN))
        setStationValue(station, v, 0, low, PStation::KeepFlag);
    if (HUXVariable *v = metaVariableOfType(HUXVariable::METAPRIMVARMAX))
        setStationValue(station, v, 0, high, PStation::KeepFlag);
}

bool PCF5Collection::prepareStoreData(HUXStation *station, QByteArray *block, HUX::Status *status)
{
    if (!station || !block || !status)
        return false;
    setPrimaryRange(station);
    *status = makeDataBlock(station, block);
    return true;
}

bool PCF5Collection::prepareStoreCheck(HUXStation *station, bool *valid)
{
    if (!station || !valid)
        return false;
    *valid = validateStation(station);
    return true;
}

HUX::Status PCF5Collection::storeStation(int *index, HUXStation *station, bool validate)
{
    if (!index || !station || !m_metadataFile || !m_dataFile || m_recordLength <= 0)
        return HUX::CollWriteErr;
    // What was made ahead of the store is taken over as it stands.
    const StationStoreAhead *ahead = stationStoreAhead(station);
    const bool valid = !validate || (ahead && ahead->useCheck ? ahead->valid : validateStation(station));
    if (!valid)
        return HUX::fail(HUX::InvalidStationData,
                         QStringLiteral("the station has no valid position"));
    if (!ahead)
        setPrimaryRange(station);

    RRecordBuffer *scratch = scratchBuffer();
    const qint64 scratchBytes = 100 * static_cast<qint64>(m_recordLength);
    if (scratchBytes > std::numeric_limits<int>::max()
        || !scratch->allocateSingle(static_cast<int>(scratchBytes)))
        return HUX::OutOfMemory;
    const int count = m_stationCount;
    int target = *index;
    const bool append = target < 0 || target >= count;
    // Records read here come past the stream: its pending records go first.
    if ((!append || m_appendOffset < 0) && !flushStream(true))
        return HUX::CollWriteErr;
    bool toEnd = false;
    qint64 offset = FirstBlockOffset;
    HUX::Status status = HUX::NoErr;
    if (m_appendOffset < 0 && count > 0) {
        status = readRecordAt(count - 1, scratch, nullptr, true);
        m_appendOffset = status == HUX::NoErr ? dataBlockEnd(scratch->block()) : -1;
    } else if (count == 0) {
        m_appendOffset = FirstBlockOffset;
    }
    if (status == HUX::NoErr && append) {
        target = count;
        offset = m_appendOffset;
    } else if (status == HUX::NoErr) {
        status = readRecordAt(target, scratch, nullptr, true);
        if (status == HUX::NoErr && stationDataBytes(station) <= dataBlockLength(scratch->block())) {
            if (target > 0) {
                status = readRecordAt(target - 1, scratch, nullptr, true);
                offset = dataBlockEnd(scratch->block());
            }
        } else if (status == HUX::NoErr) {
            toEnd = true;
            offset = m_appendOffset;
        }
    }
    if (status != HUX::NoErr)
        return status;
    if (offset < FirstBlockOffset)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: the block before it ends at %2").arg(target).arg(offset));
    // A block never starts beyond the file's end: the bytes in between would
    // read as zeros in the stations whose records point there.
    if (!blockLiesInFile(offset, 0))
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: station %2: its block would start at offset %3, "
                                                           "beyond the file's %4 bytes; the file is shorter "
                                                           "than its records say")
                                                .arg(dataFilePath())
                                                .arg(target)
                                                .arg(offset)
                                                .arg(knownDataSize()));

    if (toEnd && target < count - 1) {
        status = moveToEnd(target, station, offset);
        target = count - 1;
    } else if (!append && !toEnd) {
        status = writeInPlace(target, station, offset);
    } else {
        if (toEnd)
            target = count - 1;
        // The block goes in first: a failed write then leaves every record as
        // it was.
        status = writeStationData(target, station, offset);
    }
    if (status != HUX::NoErr)
        return status;
    if (append)
        m_stationCount = count + 1;
    if (target == m_stationCount - 1)
        m_appendOffset = offset + m_blockBytes.size();
    *index = target;
    if (m_writeThrough || m_uncommittedBytes >= CommitIntervalBytes)
        return commitStores();
    return HUX::NoErr;
}

HUX::Status PCF5Collection::writeInPlace(int target, HUXStation *station, qint64 dataOffset)
{
    // The new block lies over the old one, which the old record still
    // describes: block and record go into the store journal first, so that
    // a kill between them is finished from it and no moment on disk shows
    // the old record over the new block.
    if (!m_dataFile || !m_metadataFile)
        return HUX::CollWriteErr;
    const HUX::Status status = takeDataBlock(station);
    if (status != HUX::NoErr)
        return status;
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    if (!prepareRecord(station, dataOffset, &values, &flags) || !recordBytes(values, flags, &m_recordBytes))
        return HUX::CollWriteErr;
    if (!flushStream(false) || !flushStream(true))
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: stored stations could not be flushed")
                                                .arg(metadataFilePath()));
    if (!m_writeThrough)
        return addPendingStore(target, dataOffset);
    QVector<recordjournal::Range> ranges;
    if (!m_blockBytes.isEmpty())
        ranges.push_back({1, dataOffset, m_blockBytes});
    ranges.push_back({0, recordOffset(target), m_recordBytes});
    m_storeJournal.setPath(storeJournalPath());
    if (!m_storeJournal.begin(ranges))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the journal of station %2 could not be written")
                             .arg(storeJournalPath())
                             .arg(target));
    const bool written =
        writeFileBytes(false, dataOffset, m_blockBytes.constData(), m_blockBytes.size(), false)
        && writeFileBytes(true, recordOffset(target), m_recordBytes.constData(), m_recordBytes.size(),
                          false);
    // A journal left valid after a failed write would be replayed over
    // whatever comes next.
    if (!m_storeJournal.finish() || !written)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("station %1: its block of %2 bytes at %3 and its record "
                                        "could not be written")
                             .arg(target)
                             .arg(m_blockBytes.size())
                             .arg(dataOffset));
    m_uncommittedBytes += m_blockBytes.size() + m_recordBytes.size();
    return HUX::NoErr;
}

HUX::Status PCF5Collection::addPendingStore(int target, qint64 dataOffset)
{
    QVector<recordjournal::Range> parts;
    if (!m_blockBytes.isEmpty())
        parts.push_back({1, dataOffset, m_blockBytes});
    parts.push_back({0, recordOffset(target), m_recordBytes});
    // A station stored twice before the journal, or more places than one
    // journal holds, take the waiting stores out first.
    if (!m_pendingStores.takes(parts) || m_pendingStores.bytes() >= CommitIntervalBytes) {
        const HUX::Status flushed = flushPendingStores();
        if (flushed != HUX::NoErr)
            return flushed;
    }
    const qint64 room = std::max<qint64>(CommitIntervalBytes - m_pendingStores.bytes(), 0);
    for (const recordjournal::Range &part : parts) {
        std::lock_guard<QBasicMutex> locker(part.file == 0 ? *metadataMutex() : *dataMutex());
        m_pendingStores.add(part, room + part.bytes.size());
    }
    m_uncommittedBytes += m_blockBytes.size() + m_recordBytes.size();
    return HUX::NoErr;
}

HUX::Status PCF5Collection::flushPendingStores()
{
    if (m_pendingStores.isEmpty())
        return HUX::NoErr;
    // The texts the records name are on disk before the records are.
    if (!prepareCommit())
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the texts of the stored stations "
                                                           "could not be journalled")
                                                .arg(metadataFilePath()));
    const QVector<recordjournal::Range> ranges = m_pendingStores.ranges();
    m_storeJournal.setPath(storeJournalPath());
    // Not written, the files are untouched: the stores keep waiting.
    if (!m_storeJournal.begin(ranges))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the journal of %2 bytes of stations stored in their places "
                                        "could not be written")
                             .arg(storeJournalPath())
                             .arg(m_pendingStores.bytes()));
    bool written = true;
    m_flushingStores = true;
    for (const recordjournal::Range &r : ranges)
        written = written && writeFileBytes(r.file == 0, r.offset, r.bytes.constData(), r.bytes.size(), false);
    m_flushingStores = false;
    for (int file = 0; file < 2; ++file) {
        std::lock_guard<QBasicMutex> locker(file == 0 ? *metadataMutex() : *dataMutex());
        m_pendingStores.clear(file);
    }
    // A journal left valid after a failed write would be replayed over
    // whatever comes next.
    if (!m_storeJournal.finish() || !written)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: stations stored in their places could not be written")
                             .arg(dataFilePath()));
    return HUX::NoErr;
}

HUX::Status PCF5Collection::moveToEnd(int target, HUXStation *station, qint64 dataOffset)
{
    // The records behind the station move one place towards the start and
    // its own record follows them, all in one write: no moment on disk lacks
    // the station, nor shows another one twice.
    const int count = m_stationCount;
    const qint64 moved = static_cast<qint64>(m_recordLength) * (count - 1 - target);
    if (moved + m_recordLength > std::numeric_limits<int>::max())
        return HUX::OutOfMemory;
    QByteArray range;
    range.resize(static_cast<int>(moved + m_recordLength));
    if (!readFileBytes(true, recordOffset(target + 1), range.data(), moved))
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: the records behind it could not be read").arg(target));
    HUX::Status status = writeDataBlock(station, dataOffset);
    if (status != HUX::NoErr)
        return status;
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    if (!prepareRecord(station, dataOffset, &values, &flags))
        return HUX::CollWriteErr;
    if (!recordBytes(values, flags, &m_recordBytes))
        return HUX::CollWriteErr;
    std::memcpy(range.data() + moved, m_recordBytes.constData(), static_cast<size_t>(m_recordLength));
    // The moved record points at a block that must be in the file first.
    if (!flushStream(false) || !rewriteRecords(recordOffset(target), range.constData(), range.size()))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("station %1: the records from it on could not be rewritten").arg(target));
    m_uncommittedBytes += range.size();
    return HUX::NoErr;
}

int PCF5Collection::deleteStations(const int *indices, int n)
{
    if (n < 1 || !indices || !m_metadataFile || !m_dataFile || m_recordLength <= 0
        || m_accessMode != ReadWrite)
        return 0;
    const int count = m_stationCount;
    // A repeated or unordered index would remove a station that was not
    // named; the whole request is refused.
    for (int k = 0; k < n; ++k) {
        if (indices[k] < 0 || indices[k] >= count || (k > 0 && indices[k] <= indices[k - 1])) {
            HUX::fail(HUX::BadParameter,
                      QStringLiteral("station index %1 at place %2 is not ascending within 0 .. %3")
                          .arg(indices[k])
                          .arg(k)
                          .arg(count - 1));
            return 0;
        }
    }
    // The header and the compacted records go out in one write, so that the
    // file shows either every station or the remaining ones once each.
    const qint64 end = recordOffset(count);
    if (end > std::numeric_limits<int>::max() || commitStores() != HUX::NoErr)
        return 0;
    QByteArray bytes;
    bytes.resize(static_cast<int>(end - HeaderField::StationCount));
    char *records = bytes.data() + (m_headerLength - HeaderField::StationCount);
    if (!readFileBytes(true, m_headerLength, records, end - m_headerLength))
        return 0;
    int kept = 0;
    for (int i = 0, k = 0; i < count; ++i) {
        if (k < n && indices[k] == i) {
            ++k;
            continue;
        }
        if (kept != i)
            std::memmove(records + static_cast<qint64>(m_recordLength) * kept,
                         records + static_cast<qint64>(m_recordLength) * i,
                         static_cast<size_t>(m_recordLength));
        ++kept;
    }
    const int oldCount = m_stationCount;
    m_stationCount = kept;
    const QByteArray header = headerState(false);
    std::memcpy(bytes.data(), header.constData(), static_cast<size_t>(header.size()));
    const qint64 length = recordOffset(kept) - HeaderField::StationCount;
    m_committedHeader = QByteArray();
    if (!rewriteRecords(HeaderField::StationCount, bytes.constData(), length)) {
        m_stationCount = oldCount;
        HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the remaining records could not be written")
                                         .arg(metadataFilePath()));
        return 0;
    }
    m_committedHeader = header;
    headerWritten();
    m_nextRecord = -1;
    m_appendOffset = -1;
    return n;
}
