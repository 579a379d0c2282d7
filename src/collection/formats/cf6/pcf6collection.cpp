#include "pcf6collection.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "recordview.h"
#include "rsettingsfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int DigestBytes = 20;
constexpr int CounterOffset = 10;
constexpr int DigestOffset = 14;
constexpr int HeaderBytes = 34;
constexpr int CountOffset = 6;

// Numbers the header's counter runs ahead of those handed out, so that a
// killed writer never hands one out again and the header is rewritten once
// per this many numbers.
constexpr quint32 AccessionReserve = 1024;

const char *const PoolFiles[] = {"stringpool", "~stringpool", "history", "~history",
                                 "historypool", "~historypool"};

// Compares two digests in time that does not depend on where they differ.
bool sameDigest(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

struct Header
{
    qint32 count = 0;
    quint32 counter = 0;
    QByteArray digest;
};

HUX::Status readHeader(FILE *file, const QByteArray &magic, Header *header)
{
    char bytes[HeaderBytes];
    if (!file || fseeko(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, 6, file) != 6)
        return HUX::CollReadErr;
    if (std::memcmp(bytes, magic.constData(), 6) != 0)
        return HUX::CollFormatUnsupported;
    if (std::fread(bytes + 6, 1, HeaderBytes - 6, file) != HeaderBytes - 6)
        return HUX::CollReadErr;
    header->count = qFromLittleEndian<qint32>(bytes + 6);
    header->counter = qFromLittleEndian<quint32>(bytes + CounterOffset);
    header->digest = QByteArray(bytes + DigestOffset, DigestBytes);
    return HUX::NoErr;
}

HUX::Status readHeaderOf(const QString &path, const QByteArray &magic, Header *header)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return HUX::FileOpenErr;
    const HUX::Status status = readHeader(file, magic, header);
    std::fclose(file);
    return status;
}

bool writeCounterAndDigest(FILE *file, quint32 counter, const QByteArray *digest)
{
    char bytes[4];
    qToLittleEndian<quint32>(counter, bytes);
    if (!file || fseeko(file, CounterOffset, SEEK_SET) != 0 || std::fwrite(bytes, 1, 4, file) != 4)
        return false;
    if (digest
        && std::fwrite(digest->constData(), 1, DigestBytes, file) != static_cast<size_t>(DigestBytes))
        return false;
    return std::fflush(file) == 0;
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

PCF6Collection::PCF6Collection(HUXCollection *frontEnd, const QString &path)
    : PCF5Collection(frontEnd, path)
{
    m_formatCode = CF6Format;
    m_magic = QByteArrayLiteral("HUXCF6");
    m_extension = QStringLiteral(".hux");
    m_headerLength = HeaderBytes;
    m_fixedRecordBytes = 28;
    m_descriptorCodec = "UTF-8";
    m_storedDigest = hashCollectionDefaultKey(1);
    setPaths(path);
    bindPools();
}

PCF6Collection::~PCF6Collection()
{
    PCF6Collection::close();
}

CollectionFormat PCF6Collection::formatEntry()
{
    CollectionFormat f;
    f.format = CF6Format;
    f.name = QStringLiteral("HUXCF6");
    f.suffixes = QStringList{QStringLiteral(".hux")};
    f.mandatoryMetaCount = mandatoryMetaTemplateCount();
    f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::ErrorValues
                     | CollectionFormat::SampleInfos | CollectionFormat::StringPool
                     | CollectionFormat::StationHistory | CollectionFormat::AccessionNumbers
                     | CollectionFormat::Passwords | CollectionFormat::DataFolder
                     | CollectionFormat::Writable | CollectionFormat::DefaultFormat;
    // Every descriptor that names no other format is taken for a CF6 one.
    f.identify = [](const QString &path, const QByteArray &) {
        if (!path.endsWith(QLatin1String(".hux"), Qt::CaseInsensitive))
            return CollectionFormat::No;
        RSettingsFile descriptor(path, nullptr, QStringLiteral("General"));
        return descriptor.stringValue(QStringLiteral("CollectionFormat")) == QLatin1String("HUXCF6")
                   ? CollectionFormat::Yes
                   : CollectionFormat::Unsure;
    };
    f.makeBackEnd = [](HUXCollection *frontEnd, const QString &path) -> PCollection * {
        return new PCF6Collection(frontEnd, path);
    };
    f.deleteFiles = &PCF5Collection::deleteFiles;
    f.passwordKey = &PCF6Collection::hashCollectionPassword;
    return f;
}

void PCF6Collection::bindPools()
{
    m_stringPool.setFilePath(m_dataFolder + QStringLiteral("stringpool"));
    m_historyPool.setFilePath(m_dataFolder + QStringLiteral("history"));
}

QByteArray PCF6Collection::hashCollectionPassword(const QString &password)
{
    const QString text = password + QLatin1Char('|') + password;
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

QByteArray PCF6Collection::hashCollectionDefaultKey(quint32 counter)
{
    const quint32 derived = counter * 40503u + 7u;
    const QByteArray text = QByteArray::number(counter) + ':' + QByteArray::number(derived);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1);
}

// ---------------------------------------------------------------------------
// Opening and closing

int PCF6Collection::openFiles(int mode, const QByteArray &key)
{
    if (readVariableDefinitions() != HUX::NoErr)
        return 0;
    if (createMissingFiles() != HUX::NoErr)
        return 0;
    mode = claimDeferredAccess(mode);
    if (mode == NoAccess)
        return 0;
    m_accessMode = mode == ReadWrite ? ReadWrite : ReadOnly;
    // Only a writer finishes an interrupted rewrite; a reader sees the file
    // as it is.
    const bool reopened = reopenStreams();
    if (!reopened || (m_accessMode == ReadWrite && replayRecordJournal() != HUX::NoErr)) {
        if (!reopened)
            HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: cannot open its \"metadata\" and \"data\" files")
                                            .arg(m_dataFolder));
        closeStreams();
        m_accessMode = 0;
        return 0;
    }
    Header header;
    HUX::Status status;
    {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        status = readHeader(m_metadataFile, m_magic, &header);
        m_nextRecord = -1;
    }
    if (status == HUX::CollFormatUnsupported)
        HUX::fail(status, QStringLiteral("%1: does not begin with %2")
                              .arg(metadataFilePath(), QString::fromLatin1(m_magic)));
    else if (status != HUX::NoErr)
        HUX::fail(status, QStringLiteral("%1: header shorter than its %2 bytes")
                              .arg(metadataFilePath())
                              .arg(int(HeaderBytes)));
    bool ok = status == HUX::NoErr && checkStationCount(header.count) == HUX::NoErr;
    if (ok) {
        m_stationCount = header.count;
        m_nextAccession = header.counter;
        m_storedCounter = header.counter;
        m_storedDigest = header.digest;
        m_passwordSet = !sameDigest(header.digest, hashCollectionDefaultKey(header.counter));
        ok = !m_passwordSet || sameDigest(key, m_storedDigest);
        if (!ok)
            HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: the collection is protected by a password, and the "
                                                       "one given does not match it")
                                            .arg(metadataFilePath()));
    }
    if (ok) {
        m_currentKey = key;
        std::lock_guard<QBasicMutex> locker(*dataMutex());
        char magic[6];
        ok = seekDataForRead(0) && readData(magic, 6)
             && std::memcmp(magic, m_magic.constData(), 6) == 0;
        if (!ok && knownDataSize() == 0)
            HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: the file is empty").arg(dataFilePath()));
        else if (!ok)
            HUX::fail(HUX::CollOpenErr, QStringLiteral("%1: does not begin with %2")
                                            .arg(dataFilePath(), QString::fromLatin1(m_magic)));
    }
    ok = ok && checkStationRecords() == HUX::NoErr;
    if (!ok) {
        closeStreams();
        m_stationCount = 0;
        m_accessMode = 0;
        return 0;
    }
    const int granted = m_accessMode;
    startAccessLock();
    // A program that may only read must not journal into, fold or save over
    // the pools of the program that writes the collection.
    m_stringPool.setReadOnly(granted != ReadWrite);
    m_historyPool.setReadOnly(granted != ReadWrite);
    m_stringPool.load();
    m_historyPool.load();
    // A damaged pool read as empty would show every indexed text and
    // history as blank, and a save would make that final. A pool file that
    // is missing, or was replaced by an empty one, reads without fault: the
    // texts that stations name tell it, checked at both ends of the
    // collection. Once more after a reload, as a writer that saves its pool
    // while this one loads it can leave a view without the journal's texts.
    QString poolError = !m_stringPool.loadError().isEmpty() ? m_stringPool.loadError()
                                                            : m_historyPool.loadError();
    if (poolError.isEmpty()) {
        poolError = missingPoolText();
        if (!poolError.isEmpty()) {
            m_stringPool.load();
            poolError = !m_stringPool.loadError().isEmpty() ? m_stringPool.loadError()
                                                            : missingPoolText();
        }
    }
    if (!poolError.isEmpty()) {
        m_stringPool.clear();
        m_historyPool.clear();
        closeStreams();
        stopAccessLock();
        m_stationCount = 0;
        m_accessMode = NoAccess;
        HUX::fail(HUX::CollReadErr, poolError);
        return 0;
    }
    {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        m_nextRecord = fseeko(m_metadataFile, m_headerLength, SEEK_SET) == 0 ? 0 : -1;
    }
    m_stateWord |= StateFilesOpen;
    return granted;
}

QString PCF6Collection::missingPoolText()
{
    // Only a pool of no texts is judged: with texts, an id it lacks is more
    // likely a damaged record, which fails that station alone.
    if (m_stationCount < 1 || m_stringPool.count() > 0)
        return QString();
    // Where each indexed-text meta value lies in a record's value part.
    QVector<int> at;
    int offset = m_fixedRecordBytes + 5 * variableCount();
    for (const HUXVariable *v : metaVariables()) {
        if (v->valueType() == HUXVariable::INDEXED_TEXT && v->byteLength() == 4)
            at.append(offset);
        offset += v->byteLength();
    }
    const int valueBytes = m_recordLength - metaVariableCount() - 1;
    if (at.isEmpty() || offset > valueBytes)
        return QString();
    RRecordBuffer *scratch = scratchBuffer();
    if (!scratch->allocateSingle(valueBytes))
        return QString();
    for (const int index : {0, m_stationCount - 1}) {
        // An unreadable record is the record reader's to report.
        if (readRecordAt(index, scratch, nullptr, true) != HUX::NoErr)
            continue;
        const RecordView record(scratch->block(), valueBytes, ByteOrder::Little);
        for (const int field : qAsConst(at)) {
            const quint32 id = record.u32(field);
            if (id != PStation::NoPoolId && m_stringPool.text(static_cast<int>(id)).isEmpty())
                return QStringLiteral("%1: station %2 names text %3, but the string pool holds "
                                      "no texts; its file is missing or damaged")
                    .arg(m_stringPool.filePath())
                    .arg(index)
                    .arg(id);
        }
    }
    return QString();
}

int PCF6Collection::open()
{
    return PCollection::open(m_accessMode, m_currentKey);
}

void PCF6Collection::savePools()
{
    if (m_accessMode != ReadWrite)
        return;
    m_stringPool.save();
    m_historyPool.save();
}

void PCF6Collection::close()
{
    if (m_stateWord <= 1)
        return;
    // The counter goes back from its reserve to the next number.
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile)
        commitStores(true);
    savePools();
    m_stringPool.clear();
    m_historyPool.clear();
    PCF5Collection::close();
}

HUX::Status PCF6Collection::writeMetadataFileHeader(const QString &path)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return HUX::CollCreateErr;
    m_nextAccession = 1;
    m_passwordSet = false;
    QByteArray bytes(HeaderBytes, '\0');
    RecordWriter header(&bytes, ByteOrder::Little);
    header.setBytes(0, m_magic.constData(), 6);
    const QByteArray state = headerState(true);
    header.setBytes(CountOffset, state.constData(), state.size());
    bool ok = header.ok()
              && std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file)
                     == static_cast<size_t>(bytes.size());
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        headerWritten();
    return ok ? HUX::NoErr : HUX::CollCreateErr;
}

bool PCF6Collection::prepareCommit()
{
    // A counted station whose cruise or texts are only in memory would read
    // as another text, or none, after a crash.
    const bool texts = [&]() {
        const std::unique_lock<std::mutex> lock = poolLock();
        return m_stringPool.flushJournal();
    }();
    const bool history = m_historyPool.flushJournal();
    return texts && history;
}

QByteArray PCF6Collection::headerState(bool closing)
{
    const quint32 counter = closing ? m_nextAccession : qMax(m_nextAccession, m_storedCounter);
    // The counter moves once per reserve of numbers, the count with every
    // store: its default digest is worked out once per counter.
    if (!m_passwordSet && (m_defaultKey.isEmpty() || m_defaultKeyCounter != counter)) {
        m_defaultKey = hashCollectionDefaultKey(counter);
        m_defaultKeyCounter = counter;
    }
    const QByteArray digest = m_passwordSet ? m_storedDigest : m_defaultKey;
    QByteArray bytes(HeaderBytes - CountOffset, '\0');
    RecordWriter header(&bytes, ByteOrder::Little);
    header.setI32(0, m_stationCount);
    header.setU32(CounterOffset - CountOffset, counter);
    header.setBytes(DigestOffset - CountOffset, digest.constData(), DigestBytes);
    m_headerCounter = counter;
    m_headerDigest = digest;
    return bytes;
}

void PCF6Collection::headerWritten()
{
    m_storedCounter = m_headerCounter;
    if (!m_passwordSet)
        m_storedDigest = m_headerDigest;
}

bool PCF6Collection::writeAccessionCounter(FILE *file)
{
    m_nextRecord = -1;
    const QByteArray digest = hashCollectionDefaultKey(m_nextAccession);
    if (!writeCounterAndDigest(file, m_nextAccession, m_passwordSet ? nullptr : &digest))
        return false;
    m_storedCounter = m_nextAccession;
    if (!m_passwordSet)
        m_storedDigest = digest;
    return true;
}

bool PCF6Collection::isPasswordProtected()
{
    Header header;
    HUX::Status status;
    if (m_metadataFile) {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        status = readHeader(m_metadataFile, m_magic, &header);
        m_nextRecord = -1;
    } else {
        status = readHeaderOf(metadataFilePath(), m_magic, &header);
    }
    if (status != HUX::NoErr)
        return false;
    return !sameDigest(header.digest, hashCollectionDefaultKey(header.counter));
}

bool PCF6Collection::changePassword(const QString &newPassword, const QString &oldPassword)
{
    if (m_passwordSet && !sameDigest(hashCollectionPassword(oldPassword), m_storedDigest))
        return false;
    if (!m_metadataFile || !m_dataFile || m_accessMode != ReadWrite)
        return false;
    // The digest goes out with the count and counter it belongs to.
    const bool wasSet = m_passwordSet;
    const QByteArray oldDigest = m_storedDigest;
    m_passwordSet = !newPassword.isEmpty();
    if (m_passwordSet)
        m_storedDigest = hashCollectionPassword(newPassword);
    if (commitStores() != HUX::NoErr) {
        m_passwordSet = wasSet;
        m_storedDigest = oldDigest;
        return false;
    }
    m_currentKey = m_storedDigest;
    return true;
}

// ---------------------------------------------------------------------------
// Pools, histories and accession numbers

int PCF6Collection::addHistoryEntry(int accessionNumber, const QString &text)
{
    return m_historyPool.addEntry(accessionNumber, text);
}

void PCF6Collection::addHistoryReference(int accessionNumber, int textId)
{
    m_historyPool.addReference(accessionNumber, textId);
}

QStringList PCF6Collection::stationHistory(int accessionNumber)
{
    return m_historyPool.texts(accessionNumber);
}

int PCF6Collection::insertPoolString(const QString &text)
{
    const std::unique_lock<std::mutex> lock = poolLock();
    bool collided = false;
    const int id = m_stringPool.insert(text, &collided);
    if (collided)
        writeLogLine(QStringLiteral("STRINGPOOLINSERT"), m_stringPool.lastMessage());
    return id;
}

int PCF6Collection::insertPoolString(const QString &text, RStringDictionary::Hint *hint)
{
    PoolText one{&text, hint, -1};
    insertPoolStrings(&one, 1);
    return one.id;
}

void PCF6Collection::insertPoolStrings(PoolText *texts, int n)
{
    // An import that prepares stations ahead enters a station's texts on a
    // thread of their own while the writing reads the pool: one lock for
    // the station's texts rather than one for each.
    const std::unique_lock<std::mutex> lock = poolLock();
    for (int i = 0; i < n; ++i) {
        bool collided = false;
        texts[i].id = m_stringPool.insert(*texts[i].text, texts[i].hint, &collided);
        // A collision is logged as by the insert without a hint.
        if (collided)
            writeLogLine(QStringLiteral("STRINGPOOLINSERT"), m_stringPool.lastMessage());
    }
}

int PCF6Collection::poolStringId(const QString &text)
{
    const std::unique_lock<std::mutex> lock = poolLock();
    return m_stringPool.idOf(text);
}

QString PCF6Collection::poolString(int id)
{
    const std::unique_lock<std::mutex> lock = poolLock();
    return m_stringPool.text(id);
}

void PCF6Collection::setPoolShared(bool shared)
{
    m_poolShared = shared;
}

bool PCF6Collection::replacePoolString(int id, const QString &text)
{
    const std::unique_lock<std::mutex> lock = poolLock();
    return m_stringPool.replace(id, text);
}

bool PCF6Collection::setWriteThrough(bool on)
{
    const bool a = [&]() {
        const std::unique_lock<std::mutex> lock = poolLock();
        return m_stringPool.setWriteThrough(on);
    }();
    const bool b = m_historyPool.setWriteThrough(on);
    const bool c = PCF5Collection::setWriteThrough(on);
    return a || b || c;
}

int PCF6Collection::nextAccessionNumber()
{
    const quint32 number = m_nextAccession++;
    // The header must be ahead of a number before the number is out.
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile && m_nextAccession > m_storedCounter) {
        const quint32 next = m_nextAccession;
        m_nextAccession = number + AccessionReserve;
        const HUX::Status status = commitStores();
        m_nextAccession = next;
        if (status != HUX::NoErr)
            return -1;
    }
    return static_cast<int>(number);
}

void PCF6Collection::logImportedFiles(const QStringList &files, const QString &user)
{
    if (files.isEmpty())
        return;
    PCollection::logImportedFiles(files, user);
    // The counter the import leaves is the next number, not its reserve.
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile)
        commitStores(true);
    savePools();
}

HUX::Status PCF6Collection::storeStation(int *index, HUXStation *station, bool validate)
{
    if (!station)
        return HUX::CollWriteErr;
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METAACCESSIONNUMBER)) {
        const double number = station->metaValue(var);
        if (HUX::isMissing(number)) {
            const quint32 assigned = static_cast<quint32>(nextAccessionNumber());
            setStationValue(station, var, 0, assigned, PStation::KeepFlag);
        } else if (number >= 0.0 && number < 4294967295.0) {
            const quint32 next = static_cast<quint32>(number) + 1u;
            if (next > m_nextAccession)
                m_nextAccession = next;
        }
    }
    return PCF5Collection::storeStation(index, station, validate);
}

bool PCF6Collection::keepWritePoint()
{
    m_pointHistoryPairs = -1;
    if (!PCF5Collection::keepWritePoint())
        return false;
    m_pointAccession = m_nextAccession;
    m_pointStoredCounter = m_storedCounter;
    m_pointHistoryPairs = m_historyPool.pairCount();
    return true;
}

HUX::Status PCF6Collection::restoreWritePoint()
{
    if (m_pointHistoryPairs < 0)
        return PCF5Collection::restoreWritePoint();
    // The numbers handed out since belong to stations that go: the next
    // import hands them out again, and their histories go with them.
    // Texts entered into the pools stay (no station names them).
    m_nextAccession = m_pointAccession;
    m_storedCounter = m_pointStoredCounter;
    m_historyPool.dropPairsFrom(m_pointHistoryPairs);
    m_pointHistoryPairs = -1;
    return PCF5Collection::restoreWritePoint();
}

// ---------------------------------------------------------------------------
// Agreement and whole-collection operations

bool PCF6Collection::setUsageAgreement(const QStringList &paragraphs, int intervalDays)
{
    if (paragraphs.isEmpty())
        return false;
    QString text;
    for (QString paragraph : paragraphs) {
        // One settings line holds the whole text; the paragraphs are markup,
        // where a line break is only a blank.
        paragraph.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("<p>%1</p>").arg(paragraph);
    }
    RSettingsFile agreement(agreementFilePath(), "UTF-8", QStringLiteral("Agreement"));
    agreement.setIntValue(QStringLiteral("IntervalDays"), intervalDays);
    agreement.setValue(QStringLiteral("Text"), text);
    agreement.save();
    return !agreement.isModified();
}

bool PCF6Collection::copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress)
{
    savePools();
    return PCF5Collection::copyTo(targetPath, viewFiles, progress);
}

bool PCF6Collection::copySideFiles(const QString &targetDataFolder)
{
    // A journal left in the target would be replayed over the copied pool.
    for (const char *file : PoolFiles)
        QFile::remove(targetDataFolder + QLatin1String(file));
    QStringList files;
    for (const char *file : PoolFiles)
        files << QLatin1String(file);
    files << QStringLiteral(".agreement");
    for (const QString &file : files) {
        if (!exists(m_dataFolder + file))
            continue;
        if (exists(targetDataFolder + file))
            QFile::remove(targetDataFolder + file);
        if (!QFile::copy(m_dataFolder + file, targetDataFolder + file))
            return false;
    }
    return true;
}

HUX::Status PCF6Collection::packToZip(const QString &zipPath, RProgress *progress)
{
    savePools();
    return PCF5Collection::packToZip(zipPath, progress);
}

bool PCF6Collection::adoptFiles(const QString &otherStem, const RetryCallback &retry)
{
    return prepareAdoption(otherStem) && PCF5Collection::adoptFiles(otherStem, retry);
}

bool PCF6Collection::prepareAdoption(const QString &otherStem)
{
    const QString otherMetadata = otherStem + QStringLiteral(".Data/metadata");
    if (!QFileInfo(otherMetadata).isFile())
        return false;
    savePools();

    // The rewritten copy takes over this collection's password state and a
    // counter no lower than this one's, so that no number in use or used
    // before is handed out again.
    Header own;
    if (m_stateWord & StateFilesOpen) {
        own.counter = m_nextAccession;
        own.digest = m_storedDigest;
    } else if (readHeaderOf(metadataFilePath(), m_magic, &own) != HUX::NoErr) {
        return false;
    }
    const bool protectedOwn = m_stateWord & StateFilesOpen
                                  ? m_passwordSet
                                  : !sameDigest(own.digest, hashCollectionDefaultKey(own.counter));
    FILE *file = std::fopen(QFile::encodeName(otherMetadata).constData(), "rb+");
    Header other;
    bool ok = file && readHeader(file, m_magic, &other) == HUX::NoErr;
    if (ok) {
        const quint32 counter = qMax(own.counter, other.counter);
        const QByteArray digest = protectedOwn ? own.digest : hashCollectionDefaultKey(counter);
        ok = writeCounterAndDigest(file, counter, &digest);
    }
    if (file)
        ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool PCF6Collection::adoptSideFiles(const QString &otherDataFolder)
{
    m_adoptedBackups.clear();
    const QString pool = QStringLiteral("stringpool");
    const QString journal = QStringLiteral("~stringpool");
    if (!exists(otherDataFolder + pool))
        return true;
    // The own pool and its journal are kept aside until the exchange is
    // final: the adopted stations name the other pool's ids, and a journal of
    // the old pool replayed over the new one would change its texts.
    QStringList moved;
    bool ok = true;
    for (const QString &file : {pool, journal}) {
        if (!exists(m_dataFolder + file))
            continue;
        if (!renameFile(m_dataFolder + file, m_dataFolder + file + QStringLiteral(".replaced"))) {
            ok = false;
            break;
        }
        moved << file;
    }
    QStringList adopted;
    for (const QString &file : {pool, journal}) {
        if (!ok || !exists(otherDataFolder + file))
            continue;
        if (!renameFile(otherDataFolder + file, m_dataFolder + file)) {
            ok = false;
            break;
        }
        adopted << file;
    }
    if (!ok) {
        for (const QString &file : adopted)
            renameFile(m_dataFolder + file, otherDataFolder + file);
        for (const QString &file : moved)
            renameFile(m_dataFolder + file + QStringLiteral(".replaced"), m_dataFolder + file);
        return false;
    }
    for (const QString &file : moved)
        m_adoptedBackups << m_dataFolder + file + QStringLiteral(".replaced");
    m_stringPool.clear();
    return true;
}

void PCF6Collection::dropAdoptedBackups()
{
    for (const QString &file : m_adoptedBackups)
        QFile::remove(file);
    m_adoptedBackups.clear();
}
