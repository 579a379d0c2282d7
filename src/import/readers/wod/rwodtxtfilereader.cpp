#include "rwodtxtfilereader.h"

#include "filereaderformats.h"
#include "handoffring.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"
#include "rwodncfilereader.h"
#include "rwodtables.h"
#include "sysutils.h"
#include "textutils.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

typedef HUXVariable WodTxtV;

constexpr double WodTxtMissing = HUX::MissingValue;

const double StandardLevels[] = {0,    10,   20,   30,   50,   75,   100,  125,  150,  200,
                                 250,  300,  400,  500,  600,  700,  800,  900,  1000, 1100,
                                 1200, 1300, 1400, 1500, 1750, 2000, 2500, 3000, 3500, 4000,
                                 4500, 5000, 5500, 6000, 6500, 7000, 7500, 8000, 8500, 9000};
const int StandardLevelCount = int(sizeof(StandardLevels) / sizeof(StandardLevels[0]));

// Meta variables before this position are the station header's.
const int FirstExtraMeta = 11;

// The kinds a station buffer puts into its header.
bool isHeaderMetaType(int varType)
{
    return varType >= WodTxtV::METACRUISE && varType <= WodTxtV::METASECOND;
}

QString joined(const QStringList &entries)
{
    return RWodTables::joinedEntries(entries);
}

} // namespace

// A ring of casts: the reading thread fills the slot after the last filled
// one while fewer than all are filled, the import takes them in order. The
// casts keep their level columns' memory from use to use, and so do the
// stations.
//
// Each cast with levels is filled into its slot's station, a buffer of the
// layout of the import's: the import takes it by exchanging the contents of
// the two, and the slot keeps the import's old buffer for a later cast. The
// stations and the fill state are made before the thread starts; from then
// to its stop a slot is the thread's from its emptying to its filling, and
// the import's from its filling to its emptying (the count under the mutex
// hands it over), the fill state is the thread's alone.
// A cast read ahead, with the station it was filled into.
struct RWodTxtFileReader::ReadSlot
{
    Cast cast;
    std::unique_ptr<RImportStation> station;
    // Whether station holds the cast.
    bool filled = false;
    bool read = false;
    // Of a cast that was not read: why, and whether the file ends in it.
    QString message;
    bool fileEnds = false;
    // Of the file after the cast.
    qint64 position = 0;
};

struct RWodTxtFileReader::ReadAhead
{
    using Slot = ReadSlot;
    HandoffRing<Slot, 64> ring;
    FillState fill;
    std::thread thread;
};

namespace {

// The threads that read runs at most, on a machine of at least
// WodRunThreadsMostProcessors processors (one thread fewer on a smaller
// one), and the runs a file has at least per thread for them to be used.
// Beside the threads that read runs, an import that prepares stations ahead
// runs up to eight more.
constexpr int WodRunThreadsMost = 4;
constexpr int WodRunThreadsMostProcessors = 12;
constexpr int WodRunsPerThread = 4;

} // namespace

// Ring place p holds run number `run` (-1: none yet) while that run is read
// and taken: `read` of its slots are read; `done` once the run is read
// whole, `rest` when its extra cast read after all (the reading goes on
// from `restAt`). A place is the reading thread's from the moment the
// import has taken every run before its run's place came round (`taken`
// counts the runs taken) to its last slot's publishing, and the import's
// slots from their publishing to the place's next use. The fill state is
// copied for each thread.
struct RWodTxtFileReader::RunAhead
{
    // Two runs ahead for each of three threads, and two more; four threads
    // go no faster with more places, which are memory.
    static constexpr int Places = 8;
    // Slots are published to the import in groups of this many.
    static constexpr int PublishEvery = 32;
    struct Place
    {
        std::vector<ReadSlot> cells;
        int run = -1;
        int read = 0;
        bool done = false;
        bool rest = false;
        qint64 restAt = 0;
    };
    Place places[Places];
    int threadCount = 1;
    std::vector<CastRun> runs;
    FillState fill;
    // An empty station of the import's layout, read by the threads alone:
    // each makes the stations of its places' slots as it first fills them,
    // rather than the import making every one before the first cast.
    std::unique_ptr<RImportStation> layout;
    std::mutex mutex;
    std::condition_variable published;
    std::condition_variable freed;
    int taken = 0;
    bool stop = false;
    std::vector<std::thread> threads;
    // Where the import stands: the run and the slot in it, and the slots of
    // the run it knows to be read (taken without the lock).
    int run = 0;
    int slot = 0;
    int seen = 0;
};

const QString RWodTxtFileReader::msgCouldNotOpen = QStringLiteral("Could not open file");

RWodTxtFileReader::RWodTxtFileReader(RImporter *importer, const QString &sourcePath,
                                     const QString &filePath)
    : RFileReader(importer, sourcePath, filePath)
{
}

RWodTxtFileReader::~RWodTxtFileReader()
{
    closeFile();
}

FileReaderFormat RWodTxtFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("WOD native text");
    f.importActions = {ImportAction::Wod};
    // A cast begins with "C" (after at most two line ends), then the count
    // digit of its byte count and that many digits.
    f.identify = [](const QString &, const QByteArray &firstBytes) {
        int i = 0;
        while (i < 2 && i < firstBytes.size() && (firstBytes[i] == '\n' || firstBytes[i] == '\r'))
            ++i;
        if (i + 2 >= firstBytes.size() || firstBytes[i] != 'C')
            return FileReaderFormat::No;
        const char n = firstBytes[i + 1];
        if (n < '1' || n > '9' || i + 2 + (n - '0') > firstBytes.size())
            return FileReaderFormat::No;
        for (int k = 0; k < n - '0'; ++k)
            if (firstBytes[i + 2 + k] < '0' || firstBytes[i + 2 + k] > '9')
                return FileReaderFormat::No;
        return FileReaderFormat::Yes;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RWodTxtFileReader(importer, source, file);
    };
    f.loadTables = [](const ReaderTableSetup &setup) {
        RWodTables::loadWodCodeLists(setup.supportFolder + QStringLiteral("include/"),
                                     setup.wodShortCruiseLabels);
    };
    f.releaseTables = &RWodTables::freeWodStatics;
    return f;
}

void RWodTxtFileReader::closeFile()
{
    stopReadAhead();
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_next = m_end = nullptr;
    m_fill = FillState();
}

// --- Header -----------------------------------------------------------------

bool RWodTxtFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    closeFile();
    const QByteArray path = QFile::encodeName(filePath().isEmpty() ? sourcePath() : filePath());
    m_file = std::fopen(path.constData(), "rb");
    if (!m_file) {
        if (log)
            log->addError(msgCouldNotOpen);
        return false;
    }
    int c = std::fgetc(m_file);
    for (int i = 0; i < 2 && (c == '\n' || c == '\r'); ++i)
        c = std::fgetc(m_file);
    // A netCDF file begins with "C" too, followed by "DF".
    const bool netCdf = c == 'C' && std::fgetc(m_file) == 'D' && std::fgetc(m_file) == 'F';
    closeFile();
    // Only the content decides: a file's modification time says nothing of
    // its format (a copy gets the time of copying, an unpacked archive that
    // of packing).
    if (c != 'C' || netCdf) {
        if (log)
            log->addError(refusalText(c, netCdf));
        return false;
    }
    m_labelStem = QStringLiteral("WOD");
    // The variables and the precision of their values are the file's: it
    // is read once before the import to know them.
    scanFile();
    buildTargetSet();
    return buildImportVariables();
}

bool RWodTxtFileReader::openFromStart()
{
    closeFile();
    const QByteArray path = QFile::encodeName(filePath().isEmpty() ? sourcePath() : filePath());
    m_file = std::fopen(path.constData(), "rb");
    m_bytesRead = 0;
    m_bufferOffset = 0;
    return m_file != nullptr;
}

namespace {

// Files from this size on are scanned in parts by threads of their own: the
// scan reads every field of the file before the import reads it again. A
// file is scanned by as many threads as there are processors, at least
// WodScanParts and at most WodScanPartsMost, each part at least
// WodScanPartMinBytes long. Each thread takes up to WodScanPartsPerThread
// parts in turn, the next free one as it is done with the last: the
// threads of a busy machine do not all get through their bytes at the same
// speed, and the slowest would hold up the others.
constexpr qint64 WodPartScanBytes = qint64(1) << 20;
constexpr qint64 WodScanPartMinBytes = qint64(256) << 10;
constexpr int WodScanParts = 4;
constexpr int WodScanPartsMost = 16;
constexpr int WodScanPartsPerThread = 4;

} // namespace

int RWodTxtFileReader::scanParts(qint64 fileSize)
{
    if (fileSize < WodPartScanBytes)
        return 1;
    const int processors = std::min(idealThreadCount(), WodScanPartsMost);
    const qint64 parts = std::min<qint64>(std::max(WodScanParts, processors), fileSize / WodScanPartMinBytes);
    return int(std::max<qint64>(parts, 1));
}

// What the scan of a part of the file found: where its first cast begins,
// where the first cast at or past its end begins (not counted in it), and
// the decimals of the casts between. A part whose first cast begins where
// the part before it hands over was read as a scan of the whole file reads
// it: its casts count. -1 for no such cast.
struct RWodTxtFileReader::ScanPart
{
    qint64 entry = -1;
    qint64 handover = -1;
    // The scan ends in the part: the file ends, or a cast cannot be read.
    bool last = false;
    QMap<int, int> decimals;
    std::vector<CastRun> runs;
};

void RWodTxtFileReader::addToRuns(std::vector<CastRun> *runs, const Cast &cast)
{
    if (runs->empty() || runs->back().casts == CastRunLength) {
        runs->push_back({cast.offset, 1, cast.bytes});
        return;
    }
    CastRun &run = runs->back();
    ++run.casts;
    run.largestBytes = std::max(run.largestBytes, cast.bytes);
}

qint64 RWodTxtFileReader::largestStationBytes() const
{
    if (m_castRuns.empty())
        return -1;
    qint64 largest = 0;
    for (const CastRun &run : m_castRuns)
        largest = std::max(largest, run.largestBytes);
    return largest;
}

void RWodTxtFileReader::addDecimals(QMap<int, int> *decimals, const Cast &cast)
{
    for (int i = 0; i < cast.codes.size() && i < cast.decimals.size(); ++i) {
        const int code = cast.codes.at(i);
        auto it = decimals->find(code);
        if (it == decimals->end())
            decimals->insert(code, cast.decimals.at(i));
        else
            *it = std::max(*it, cast.decimals.at(i));
    }
}

bool RWodTxtFileReader::openAt(qint64 offset)
{
    if (!m_file && !openFromStart())
        return false;
    if (fseeko(m_file, offset, SEEK_SET) != 0)
        return false;
    m_next = m_end = nullptr;
    m_bufferOffset = offset;
    return true;
}

// Every cast from the one at offset on, up to the end of the file or the
// first cast that cannot be read.
void RWodTxtFileReader::scanFrom(qint64 offset, QMap<int, int> *decimals, std::vector<CastRun> *runs)
{
    if (!openAt(offset))
        return;
    Cast cast;
    QString message;
    while (readCast(&cast, &message)) {
        addDecimals(decimals, cast);
        addToRuns(runs, cast);
    }
}

void RWodTxtFileReader::scanPart(qint64 from, qint64 to, ScanPart *part)
{
    Cast cast;
    QString message;
    if (from == 0) {
        if (!openAt(0) || !readCast(&cast, &message)) {
            part->last = true;
            return;
        }
        part->entry = cast.offset;
    }
    // Elsewhere a cast begins on a line of its own: the first line from
    // which one reads.
    while (part->entry < 0) {
        if (!openAt(std::max<qint64>(from, 1) - 1))
            return;
        skipLine();
        const qint64 lineStart = position();
        if (lineStart >= to)
            return;
        if (readCast(&cast, &message)) {
            // A line inside a cast can read as a short cast of an older
            // version: a cast begins here only when the next one reads too
            // (or the file ends after it). Otherwise the parts would not
            // meet, and the rest of the file would be scanned in one go.
            Cast after;
            QString afterMessage;
            const bool more = readCast(&after, &afterMessage);
            if (more || afterMessage.isEmpty()) {
                part->entry = cast.offset;
                if (cast.offset >= to) {
                    part->handover = cast.offset;
                    return;
                }
                addDecimals(&part->decimals, cast);
                addToRuns(&part->runs, cast);
                if (!more) {
                    part->last = true;
                    return;
                }
                std::swap(cast, after);
                break;
            }
        } else if (message.isEmpty()) {
            return;
        }
        from = lineStart + 1;
    }
    for (;;) {
        if (cast.offset >= to) {
            part->handover = cast.offset;
            return;
        }
        addDecimals(&part->decimals, cast);
        addToRuns(&part->runs, cast);
        if (!readCast(&cast, &message)) {
            part->last = true;
            return;
        }
    }
}

bool RWodTxtFileReader::scanFile()
{
    m_fileDecimals.clear();
    m_castRuns.clear();
    if (!openFromStart())
        return false;
    m_skim = true;
    const int scanners = scanParts(m_fileSize);
    if (scanners < 2) {
        // A cast that cannot be read ends the scan; the import names it.
        scanFrom(0, &m_fileDecimals, &m_castRuns);
        closeFile();
        m_skim = false;
        m_bytesRead = 0;
        return true;
    }
    const int parts = int(std::max<qint64>(
        scanners, std::min<qint64>(qint64(scanners) * WodScanPartsPerThread, m_fileSize / WodScanPartMinBytes)));
    std::vector<ScanPart> found(static_cast<size_t>(parts));
    std::atomic<int> nextPart{0};
    // The parts the reader takes in turn, the next free one each time.
    const auto scanFreeParts = [&](RWodTxtFileReader *reader) {
        for (int k = nextPart++; k < parts; k = nextPart++) {
            const qint64 from = m_fileSize * k / parts;
            const qint64 to = k + 1 < parts ? m_fileSize * (k + 1) / parts : std::numeric_limits<qint64>::max();
            reader->scanPart(from, to, &found[size_t(k)]);
        }
    };
    std::vector<std::thread> threads;
    const QString source = sourcePath();
    const QString file = filePath();
    for (int t = 1; t < scanners; ++t) {
        threads.emplace_back([source, file, &scanFreeParts]() {
            RWodTxtFileReader reader(nullptr, source, file);
            reader.m_skim = true;
            scanFreeParts(&reader);
        });
    }
    scanFreeParts(this);
    for (std::thread &t : threads)
        t.join();
    // The parts in order as long as each begins where the one before
    // hands over; where they do not meet, the rest is scanned in one go.
    qint64 next = -1;
    for (int k = 0; k < parts; ++k) {
        const ScanPart &part = found[size_t(k)];
        if (k > 0 && part.entry != next) {
            scanFrom(next, &m_fileDecimals, &m_castRuns);
            break;
        }
        m_castRuns.insert(m_castRuns.end(), part.runs.begin(), part.runs.end());
        for (auto it = part.decimals.cbegin(); it != part.decimals.cend(); ++it) {
            auto mine = m_fileDecimals.find(it.key());
            if (mine == m_fileDecimals.end())
                m_fileDecimals.insert(it.key(), it.value());
            else
                *mine = std::max(*mine, it.value());
        }
        next = part.handover;
        if (part.last || next < 0)
            break;
    }
    closeFile();
    m_skim = false;
    m_bytesRead = 0;
    return true;
}

namespace {

// The display digits that let an export (three decimals more) show every
// decimal the file gives, and never fewer than the variable had.
int digitsFor(int current, int fileDecimals)
{
    return std::max(current, fileDecimals - 3);
}

} // namespace

void RWodTxtFileReader::buildTargetSet()
{
    m_extraCodes.clear();
    const HUXVariableSet *standard = RWodTables::standardVariables();
    if (!m_sharedTargetSet)
        delete m_targetSet;
    m_targetSet = nullptr;
    m_sharedTargetSet = false;
    if (!standard)
        return;
    auto *set = new HUXVariableSet(*standard);
    const int standardCount = std::min(RWodTables::standardCount(), set->variableCount());
    for (auto it = m_fileDecimals.cbegin(); it != m_fileDecimals.cend(); ++it) {
        const int position = RWodTables::standardPosition(it.key());
        if (position >= 0 && position < standardCount) {
            HUXVariable *v = set->variable(position);
            v->setSignificantDigits(digitsFor(v->significantDigits(), it.value()));
            continue;
        }
        // A code without a standard variable keeps its values: a variable
        // of its own, named by the WOD variable list.
        auto *v = new HUXVariable(RWodTables::variableLabel(it.key()), digitsFor(2, it.value()),
                                  HUXVariable::BASIC, HUXVariable::FLOAT, 4, HUXQualityFlagSet::WOD);
        set->appendVariable(v);
        m_extraCodes.append(it.key());
    }
    m_targetSet = set;
}

void RWodTxtFileReader::mergeVariables(HUXVariableSet *target, const HUXVariableSet *source)
{
    RFileReader::mergeVariables(target, source);
    if (!target || !source)
        return;
    // A later file of a category with more decimals raises the digits.
    for (int i = 0; i < source->variableCount(); ++i) {
        const HUXVariable *v = source->variable(i);
        for (int k = 0; k < target->variableCount(); ++k) {
            HUXVariable *t = target->variable(k);
            if (t->label() == v->label() && t->units() == v->units())
                t->setSignificantDigits(std::max(t->significantDigits(), v->significantDigits()));
        }
    }
}

QString RWodTxtFileReader::refusalText(int first, bool netCdf) const
{
    const QString reads = QStringLiteral("this reader reads World Ocean Database files of version 'C' "
                                         "(WOD13/WOD18).");
    if (netCdf) {
        // Named for the text reader, but a netCDF file: what the netCDF
        // reader would say of it.
        const QString why = RWodNcFileReader::refusalOf(filePath().isEmpty() ? sourcePath() : filePath());
        return why.isEmpty() ? QStringLiteral("%1: a netCDF file, not a WOD native text file; %2")
                                   .arg(displayName(), reads)
                             : QStringLiteral("%1: %2").arg(displayName(), why);
    }
    if (first == EOF)
        return QStringLiteral("%1: the file is empty; %2").arg(displayName(), reads);
    if (first >= 'A' && first <= 'Z')
        return QStringLiteral("%1: WOD version '%2' is not read; %3")
            .arg(displayName(), QString(QChar::fromLatin1(char(first))), reads);
    // Anything else is no version letter at all; its code shows a control
    // character or a byte of another encoding as well.
    const QString shown = first > ' ' && first < 127 ? QStringLiteral("'%1'").arg(QChar::fromLatin1(char(first)))
                                                     : QStringLiteral("byte %1").arg(first);
    return QStringLiteral("%1: the file begins with %2, not with a WOD version letter; %3")
        .arg(displayName(), shown, reads);
}

bool RWodTxtFileReader::buildImportVariables()
{
    clearAssociations();
    deleteImportVariables();
    HUXVariableSet *set = targetVariableSet();
    if (!set || !RWodTables::standardVariables())
        return false;
    const int standardCount = std::min(RWodTables::standardCount(), set->variableCount());
    m_dataField = set->dataField();
    m_dataType = set->dataType();
    m_sampleQFScheme = set->sampleQFSetId();
    m_stationQFScheme = set->stationQFSetId();
    for (int i = 0; i < set->metaVariableCount(); ++i)
        m_importVariables.append(new RImportVariable(*set->metaVariable(i)));
    for (int i = 0; i < set->variableCount(); ++i) {
        const int code = i < standardCount ? RWodTables::wodCodeOf(i) : m_extraCodes.value(i - standardCount, -1);
        if (code < 0)
            continue;
        auto *v = new RImportVariable(*set->variable(i));
        v->setSourceColumns(code, -1, -1, -1);
        m_importVariables.append(v);
        if (i == set->primaryVarIndex())
            m_primaryImportVariable = v;
    }
    return m_primaryImportVariable != nullptr;
}

HUXVariableSet *RWodTxtFileReader::targetVariableSet()
{
    // The set made for the file's variables, once its header is read.
    if (m_targetSet && !m_sharedTargetSet)
        return m_targetSet;
    HUXVariableSet *set = RWodTables::standardVariables();
    if (!set)
        return RFileReader::targetVariableSet();
    if (m_targetSet != set) {
        if (!m_sharedTargetSet)
            delete m_targetSet;
        m_targetSet = set;
        m_sharedTargetSet = true;
    }
    return m_targetSet;
}

// --- Reading ----------------------------------------------------------------

bool RWodTxtFileReader::atEnd()
{
    return !m_reading || !m_file;
}

void RWodTxtFileReader::close(RMessageLog *)
{
    closeFile();
    m_reading = false;
}

int RWodTxtFileReader::progressPermille()
{
    if (m_fileSize <= 0)
        return 1000;
    return static_cast<int>(std::min<qint64>(m_bytesRead, m_fileSize) * 1000 / m_fileSize);
}

bool RWodTxtFileReader::startReading()
{
    if (m_reading)
        return true;
    if (!openFromStart())
        return false;
    m_reading = true;
    return true;
}

bool RWodTxtFileReader::refill()
{
    if (!m_file)
        return false;
    if (m_buffer.size() != ReadBufferBytes)
        m_buffer.resize(ReadBufferBytes);
    if (m_end)
        m_bufferOffset += m_end - m_buffer.data();
    const size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    m_next = m_buffer.data();
    m_end = m_next + got;
    return got > 0;
}

bool RWodTxtFileReader::readDigitCount(int *count)
{
    m_fieldOffset = position();
    const int c = nextChar();
    if (c == EOF) {
        m_fieldError = QStringLiteral("the file ends");
        return false;
    }
    if (c < '0' || c > '9') {
        m_fieldError = QStringLiteral("\"%1\" where a count digit belongs").arg(QChar::fromLatin1(char(c)));
        return false;
    }
    *count = c - '0';
    return true;
}

// n characters: blanks, an optional "-", then digits.
bool RWodTxtFileReader::readDigitsByChar(int n, qint64 *value)
{
    qint64 v = 0;
    bool negative = false;
    bool seenDigit = false;
    for (int i = 0; i < n; ++i) {
        const qint64 at = position();
        const int c = nextChar();
        if (c == EOF) {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("the file ends");
            return false;
        }
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            seenDigit = true;
        } else if (c == '-' && !seenDigit && !negative) {
            negative = true;
        } else if (c == ' ' && !seenDigit && !negative) {
            continue;
        } else {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("\"%1\" where a digit belongs").arg(QChar::fromLatin1(char(c)));
            return false;
        }
    }
    *value = negative ? -v : v;
    return true;
}

// "-" (missing), or a count digit and that many digits.
bool RWodTxtFileReader::readInteger(qint64 *value, bool *missing)
{
    if (buffered(11)) {
        const char *p = m_next;
        const int c = nextBufferedChar(p);
        if (c == '-') {
            m_fieldOffset = position();
            m_next = p;
            *missing = true;
            *value = -9999;
            return true;
        }
        // The count digit, read again as the character put back.
        const char *count = p - 1;
        if (c >= '0' && c <= '9' && bufferedDigits(p, c - '0', value)) {
            m_fieldOffset = offsetOf(count);
            m_next = p;
            *missing = false;
            return true;
        }
    }
    return readIntegerByChar(value, missing);
}

bool RWodTxtFileReader::readIntegerByChar(qint64 *value, bool *missing)
{
    m_fieldOffset = position();
    const int c = nextChar();
    if (c == '-') {
        *missing = true;
        *value = -9999;
        return true;
    }
    *missing = false;
    putBack(c);
    int n = 0;
    // A count of 0 is the number 0.
    return readDigitCount(&n) && readDigits(n, value);
}

namespace {
const double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
}

// "-" (missing), or the significant, total and decimal digit counts, then
// the total digits.
bool RWodTxtFileReader::readFloat(double *value, qint64 *raw, bool *missing)
{
    if (buffered(13)) {
        const char *p = m_next;
        const char *decimalsAt = nullptr;
        if (bufferedFloat(p, raw, &m_lastDecimals, missing, &decimalsAt)) {
            m_fieldOffset = *missing ? position() : offsetOf(decimalsAt);
            m_next = p;
            if (!*missing)
                *value = static_cast<double>(*raw) / Powers[m_lastDecimals];
            return true;
        }
    }
    return readFloatByChar(value, raw, missing);
}

bool RWodTxtFileReader::readFloatByChar(double *value, qint64 *raw, bool *missing)
{
    m_fieldOffset = position();
    const int c = nextChar();
    if (c == '-') {
        *missing = true;
        *raw = -9999;
        return true;
    }
    *missing = false;
    putBack(c);
    int s = 0, t = 0, p = 0;
    if (!readDigitCount(&s) || !readDigitCount(&t) || !readDigitCount(&p) || !readDigits(t, raw))
        return false;
    (void)s;
    m_lastDecimals = p;
    *value = static_cast<double>(*raw) / Powers[p];
    return true;
}

bool RWodTxtFileReader::readChars(int n, QString *text)
{
    char chars[128];
    if (n <= int(sizeof chars) && buffered(n)) {
        const char *p = m_next;
        for (int i = 0; i < n; ++i)
            chars[i] = char(nextBufferedChar(p));
        m_next = p;
        // As from a QByteArray: up to the first NUL.
        if (text)
            *text = n == 0 ? QString() : QString::fromLatin1(chars, int(qstrnlen(chars, uint(n))));
        return true;
    }
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        const qint64 at = position();
        const int c = nextChar();
        if (c == EOF) {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("the file ends");
            return false;
        }
        if (text)
            bytes += char(c);
    }
    if (text)
        *text = QString::fromLatin1(bytes);
    return true;
}

// Every field takes at least one byte: count items of at least bytesEach
// bytes fit the cast.
bool RWodTxtFileReader::withinCast(qint64 count, qint64 bytesEach) const
{
    return count >= 0 && count <= m_castBytes / std::max<qint64>(bytesEach, 1);
}

namespace {

// Collects an entry of a standard variable's code list: "varN = text" for
// the variable's place in the standard list; codes of other variables have
// no place to name.
void collectWodCodeEntry(QStringList *entries, int wodCode, const QHash<int, QString> &list, qint64 code)
{
    const int position = RWodTables::standardPosition(wodCode);
    if (position >= 0)
        entries->append(QStringLiteral("var%1 = %2").arg(position + 1).arg(RWodTables::codeText(list, code)));
}

} // namespace

bool RWodTxtFileReader::readCast(Cast *cast, QString *message)
{
    message->clear();
    if (!beginCast(cast))
        return false;
    // The sections in the order the cast gives them; the first that cannot
    // be read has left what and where in m_fieldError and m_fieldOffset.
    qint64 variables = 0;
    const bool read = readCastHeader(cast, &variables) && readVariableCodes(cast, variables)
                      && readCharacterData(cast) && readSecondaryHeader(cast) && readBiologicalHeader(cast)
                      && readProfile(cast);
    if (!read) {
        *message = QStringLiteral("%1, offset %2: %3 in the cast at offset %4; reading ends here.")
                       .arg(displayName())
                       .arg(m_fieldOffset)
                       .arg(m_fieldError)
                       .arg(m_castOffset);
        return false;
    }
    skipLine();
    return true;
}

bool RWodTxtFileReader::beginCast(Cast *cast)
{
    // The level columns and the code list keep their memory from cast to
    // cast.
    QVector<QVector<double>> values;
    QVector<QVector<int>> flags;
    QVector<int> codes, decimals;
    values.swap(cast->values);
    flags.swap(cast->flags);
    codes.swap(cast->codes);
    decimals.swap(cast->decimals);
    *cast = Cast();
    cast->values.swap(values);
    cast->flags.swap(flags);
    codes.clear();
    cast->codes.swap(codes);
    decimals.clear();
    cast->decimals.swap(decimals);
    // Blank lines between casts and at the end are no casts.
    int c = rawChar();
    while (c == '\n' || c == '\r' || c == ' ')
        c = rawChar();
    if (c == EOF)
        return false;
    putBack(c);
    m_castOffset = position();
    cast->offset = m_castOffset;
    m_castBytes = 0;
    return true;
}

bool RWodTxtFileReader::readCastHeader(Cast *cast, qint64 *variables)
{
    bool missing = false;
    const int version = nextChar();
    if (version >= 'A') {
        cast->versioned = true;
        cast->version = char(version);
    } else {
        putBack(version);
    }
    if (!readInteger(&cast->bytes, &missing))
        return false;
    const qint64 rest = m_fileSize - m_castOffset;
    if (missing || cast->bytes <= 0 || cast->bytes > rest) {
        // A byte count beyond the end of the file is a cast cut short
        // (the usual damage: a download that stopped) or an absurd count.
        m_fieldError = missing || cast->bytes <= 0
                           ? QStringLiteral("a byte count of %1").arg(cast->bytes)
                           : QStringLiteral("the file ends: a byte count of %1 beyond the %2 bytes left in the file")
                                 .arg(cast->bytes)
                                 .arg(rest);
        return false;
    }
    m_castBytes = cast->bytes;
    // The country code is two fixed characters.
    if (!readInteger(&cast->castNumber, &missing) || !readChars(2, m_skim ? nullptr : &cast->country)
        || !readInteger(&cast->cruiseNumber, &missing))
        return false;
    qint64 v = 0;
    if (!readFixed(4, &v))
        return false;
    cast->year = int(v);
    if (!readFixed(2, &v))
        return false;
    cast->month = int(v);
    if (!readFixed(2, &v))
        return false;
    cast->day = int(v);
    if (!readFloat(&cast->time, &cast->timeRaw, &cast->timeMissing))
        return false;
    qint64 raw = 0;
    if (!readFloat(&cast->latitude, &raw, &missing))
        return false;
    if (missing)
        cast->latitude = -9999;
    if (!readFloat(&cast->longitude, &raw, &missing))
        return false;
    if (missing)
        cast->longitude = -99999;
    qint64 n = 0;
    if (!readInteger(&n, &missing))
        return false;
    const qint64 levels = missing ? 0 : n;
    if (!readFixed(1, &v))
        return false;
    cast->profileType = int(v);
    if (!readFixed(2, variables))
        return false;
    // Every level holds a depth and a value per variable of at least one
    // byte each.
    if (*variables < 0 || !withinCast(levels, *variables + 1)) {
        m_fieldError = QStringLiteral("%1 levels of %2 variables do not fit the cast's %3 bytes")
                           .arg(levels)
                           .arg(*variables)
                           .arg(m_castBytes);
        return false;
    }
    cast->levels = int(levels);
    return true;
}

bool RWodTxtFileReader::readVariableCodes(Cast *cast, qint64 variables)
{
    bool missing = false;
    qint64 v = 0;
    qint64 raw = 0;
    cast->codes.append(0);
    for (qint64 i = 0; i < variables; ++i) {
        qint64 code = 0;
        if (!readInteger(&code, &missing) || !readFixed(1, &v))
            return false;
        if (cast->codes.contains(int(code))) {
            m_fieldError = QStringLiteral("variable code %1 twice").arg(code);
            return false;
        }
        cast->codes.append(int(code));
        if (!cast->versioned)
            continue;
        qint64 entries = 0;
        if (!readInteger(&entries, &missing))
            return false;
        if (missing)
            entries = 0;
        if (!withinCast(entries, 4)) {
            m_fieldError = QStringLiteral("%1 variable entries").arg(entries);
            return false;
        }
        for (qint64 k = 0; k < entries; ++k) {
            qint64 entryCode = 0;
            double value = 0;
            if (!readInteger(&entryCode, &missing) || !readFloat(&value, &raw, &missing))
                return false;
            if (m_skim)
                continue;
            switch (entryCode) {
            case 2: collectWodCodeEntry(&cast->projectEntries, int(code), RWodTables::projects(), raw); break;
            case 4: collectWodCodeEntry(&cast->instituteEntries, int(code), RWodTables::institutes(), raw); break;
            case 5: collectWodCodeEntry(&cast->instrumentEntries, int(code), RWodTables::instruments(), raw); break;
            case 6: collectWodCodeEntry(&cast->methodEntries, int(code), RWodTables::methods(), raw); break;
            default: break;
            }
        }
    }
    return true;
}

bool RWodTxtFileReader::readCharacterData(Cast *cast)
{
    bool missing = false;
    qint64 bytes = 0;
    if (!readInteger(&bytes, &missing))
        return false;
    if (missing || bytes <= 0)
        return true;
    qint64 entries = 0;
    if (!readFixed(1, &entries))
        return false;
    for (qint64 e = 0; e < entries; ++e) {
        qint64 type = 0;
        if (!readFixed(1, &type))
            return false;
        if (type == 1 || type == 2) {
            qint64 length = 0;
            QString text;
            if (!readFixed(2, &length))
                return false;
            if (length < 0) {
                m_fieldError = QStringLiteral("a text length of %1").arg(length);
                return false;
            }
            if (!readChars(int(length), m_skim ? nullptr : &text))
                return false;
            if (!text.isEmpty())
                (type == 1 ? cast->originatorsCruise : cast->originatorsStation) = text;
        } else if (type == 3) {
            qint64 count = 0;
            if (!readFixed(2, &count))
                return false;
            for (qint64 k = 0; k < count; ++k) {
                qint64 code = 0, investigator = 0;
                if (!readInteger(&code, &missing) || !readInteger(&investigator, &missing))
                    return false;
                if (!m_skim)
                    collectWodCodeEntry(&cast->investigatorEntries, int(code), RWodTables::investigators(),
                                    investigator);
            }
        } else {
            m_fieldError = QStringLiteral("character data of type %1").arg(type);
            return false;
        }
    }
    return true;
}

bool RWodTxtFileReader::readHeaderOpening(const char *what, qint64 *entries, bool *present)
{
    bool missing = false;
    qint64 bytes = 0;
    *present = false;
    if (!readInteger(&bytes, &missing))
        return false;
    if (missing || bytes <= 0)
        return true;
    if (!readInteger(entries, &missing))
        return false;
    if (missing || !withinCast(*entries, 4)) {
        m_fieldError = QStringLiteral("%1 %2 header entries").arg(*entries).arg(QLatin1String(what));
        return false;
    }
    *present = true;
    return true;
}

bool RWodTxtFileReader::readSecondaryHeader(Cast *cast)
{
    bool missing = false;
    qint64 entries = 0;
    bool present = false;
    if (!readHeaderOpening("secondary", &entries, &present))
        return false;
    if (!present)
        return true;
    for (qint64 k = 0; k < entries; ++k) {
        qint64 code = 0;
        double value = 0;
        qint64 raw = 0;
        if (!readInteger(&code, &missing) || !readFloat(&value, &raw, &missing))
            return false;
        if (missing || m_skim)
            continue;
        switch (code) {
        case 2: cast->project = RWodTables::codeText(RWodTables::projects(), raw); break;
        case 3: cast->platform = RWodTables::codeText(RWodTables::platforms(), raw); break;
        case 4: cast->institute = RWodTables::codeText(RWodTables::institutes(), raw); break;
        case 10: cast->bottomDepth = value; break;
        case 54: cast->depthCorrection = RWodTables::codeText(RWodTables::depthCorrections(), raw); break;
        default: break;
        }
    }
    return true;
}

// Read past: the import keeps nothing of it.
bool RWodTxtFileReader::readBiologicalHeader(const Cast *cast)
{
    bool missing = false;
    qint64 entries = 0;
    bool present = false;
    if (!readHeaderOpening("biological", &entries, &present))
        return false;
    if (!present)
        return true;
    qint64 n = 0, v = 0, raw = 0;
    double value = 0;
    for (qint64 k = 0; k < entries; ++k)
        if (!readInteger(&n, &missing) || !readFloat(&value, &raw, &missing))
            return false;
    qint64 taxa = 0;
    if (!readInteger(&taxa, &missing))
        return false;
    if (missing || !withinCast(taxa, 2)) {
        m_fieldError = QStringLiteral("%1 taxa sets").arg(taxa);
        return false;
    }
    for (qint64 t = 0; t < taxa; ++t) {
        qint64 count = 0;
        if (!readInteger(&count, &missing))
            return false;
        if (missing || !withinCast(count, 4)) {
            m_fieldError = QStringLiteral("%1 taxa entries").arg(count);
            return false;
        }
        for (qint64 k = 0; k < count; ++k) {
            if (!readInteger(&n, &missing) || !readFloat(&value, &raw, &missing) || !readFixed(1, &v)
                || (cast->versioned && !readFixed(1, &v)))
                return false;
        }
    }
    return true;
}

namespace {

// The first line end at or after p, or end.
const char *lineBreakFrom(const char *p, const char *end)
{
    const void *n = std::memchr(p, '\n', size_t(end - p));
    const char *lineFeed = n ? static_cast<const char *>(n) : end;
    const void *r = std::memchr(p, '\r', size_t(lineFeed - p));
    return r ? static_cast<const char *>(r) : lineFeed;
}

bool isDigit(char c)
{
    return unsigned(c - '0') <= 9;
}

// A level value with its flags as readLevelValue() reads it, from p where
// no line end comes before lineBreak: "-", or a float whose digits may
// begin with a "-" (-9999 is missing), and flag characters that a fixed
// field of one takes (a flag character that is no digit reads as 0). False
// for any other: its characters need the general reading.
bool levelValueInLine(const char *&p, const char *lineBreak, bool versioned, double *value, int *flag,
                      int *decimals)
{
    const ptrdiff_t room = lineBreak - p;
    if (room >= 1 && *p == '-') {
        ++p;
        *decimals = -1;
        return true;
    }
    if (room < 3 || !isDigit(p[0]) || !isDigit(p[1]) || !isDigit(p[2]))
        return false;
    const int digits = p[1] - '0';
    const int flags = versioned ? 2 : 1;
    if (room < 3 + digits + flags)
        return false;
    const char *digit = p + 3;
    int k = 0;
    const bool negative = digits > 0 && digit[0] == '-';
    if (negative)
        k = 1;
    qint64 raw = 0;
    for (; k < digits; ++k) {
        if (!isDigit(digit[k]))
            return false;
        raw = raw * 10 + (digit[k] - '0');
    }
    for (k = 0; k < flags; ++k) {
        const char f = digit[digits + k];
        if (!isDigit(f) && f != '-' && f != ' ')
            return false;
    }
    if (negative)
        raw = -raw;
    const int d = p[2] - '0';
    const char f = digit[digits];
    p = digit + digits + flags;
    if (raw == -9999) {
        *decimals = -1;
        return true;
    }
    *value = static_cast<double>(raw) / Powers[d];
    *flag = isDigit(f) ? f - '0' : 0;
    *decimals = d;
    return true;
}

} // namespace

bool RWodTxtFileReader::readProfile(Cast *cast)
{
    if (m_skim)
        return skimProfile(cast);
    const int wodDefault = RWodTables::flagScheme() ? RWodTables::flagScheme()->defaultFlag() - '0' : 0;
    const int columns = cast->codes.size();
    cast->values.resize(columns);
    cast->flags.resize(columns);
    cast->decimals.fill(-1, columns);
    std::vector<double *> &valueColumns = m_valueColumns;
    std::vector<int *> &flagColumns = m_flagColumns;
    valueColumns.resize(size_t(columns));
    flagColumns.resize(size_t(columns));
    for (int i = 0; i < columns; ++i) {
        cast->values[i].fill(WodTxtMissing, cast->levels);
        cast->flags[i].fill(wodDefault, cast->levels);
        valueColumns[i] = cast->values[i].data();
        flagColumns[i] = cast->flags[i].data();
    }
    const bool depthField = cast->version == 'C' || cast->profileType == 0;
    // Most values lie within a line: their characters are taken as they
    // stand, without a look for line ends at each.
    const char *lineBreak = nullptr;
    for (int level = 0; level < cast->levels; ++level) {
        for (int i = 0; i < columns; ++i) {
            if (i == 0 && !depthField) {
                if (level < StandardLevelCount)
                    valueColumns[0][level] = StandardLevels[level];
                continue;
            }
            double value = 0;
            int flag = 0, decimals = -1;
            // A field that begins a line is read past the line end before
            // it, as nextChar() reads past it (at most two characters).
            const char *p = m_next;
            for (int k = 0; k < 2 && p && p < m_end && (*p == '\n' || *p == '\r'); ++k)
                ++p;
            if (!lineBreak || lineBreak < p)
                lineBreak = p && p < m_end ? lineBreakFrom(p, m_end) : nullptr;
            if (lineBreak && levelValueInLine(p, lineBreak, cast->versioned, &value, &flag, &decimals)) {
                m_next = p;
            } else {
                lineBreak = nullptr;
                if (!readLevelValue(cast->versioned, &value, &flag, &decimals))
                    return false;
            }
            if (decimals < 0)
                continue;
            valueColumns[i][level] = value;
            flagColumns[i][level] = flag;
            if (decimals > cast->decimals[i])
                cast->decimals[i] = decimals;
        }
    }
    return true;
}

bool RWodTxtFileReader::readLevelValue(bool versioned, double *value, int *flag, int *decimals)
{
    bool missing = false;
    qint64 raw = 0, v = 0;
    *decimals = -1;
    if (!readFloat(value, &raw, &missing))
        return false;
    if (missing)
        return true;
    // Only "-" leaves the flags out: a value written as -9999 has them too,
    // and counts as missing.
    qint64 f = 0;
    if (!readFixed(1, &f) || (versioned && !readFixed(1, &v)))
        return false;
    if (raw == -9999)
        return true;
    *flag = int(f);
    *decimals = m_lastDecimals;
    return true;
}

bool RWodTxtFileReader::skimProfile(Cast *cast)
{
    const int columns = cast->codes.size();
    cast->decimals.fill(-1, columns);
    int *most = cast->decimals.data();
    const bool depthField = cast->version == 'C' || cast->profileType == 0;
    // A value with its flags takes at most 15 characters.
    constexpr int ValueChars = 15;
    // Most values lie within a line: their characters are taken as they
    // stand, without a look for line ends at each.
    const char *lineBreak = nullptr;
    for (int level = 0; level < cast->levels; ++level) {
        for (int i = depthField ? 0 : 1; i < columns; ++i) {
            int decimals = -1;
            const char *p = m_next;
            if (!lineBreak || lineBreak < p)
                lineBreak = p && p < m_end ? lineBreakFrom(p, m_end) : nullptr;
            // Each way leaves p where it began when it does not take the
            // value.
            double value = 0;
            int flag = 0;
            if ((lineBreak && levelValueInLine(p, lineBreak, cast->versioned, &value, &flag, &decimals))
                || (buffered(ValueChars) && skimBufferedLevelValue(p, cast->versioned, &decimals))) {
                m_next = p;
            } else {
                // The buffer's next bytes come from the file from here on.
                lineBreak = nullptr;
                // The end of the buffer, or a field that is not well formed:
                // read as the import reads it, which also says what is wrong.
                if (!readLevelValue(cast->versioned, &value, &flag, &decimals))
                    return false;
            }
            if (decimals > most[i])
                most[i] = decimals;
        }
    }
    return true;
}

// Past the next "\n" (the blanks that fill a cast's last line), or to the
// end of the file.
void RWodTxtFileReader::skipLine()
{
    while (m_next != m_end || refill()) {
        const void *lineEnd = std::memchr(m_next, '\n', size_t(m_end - m_next));
        if (lineEnd) {
            m_next = static_cast<const char *>(lineEnd) + 1;
            return;
        }
        m_next = m_end;
    }
}

void RWodTxtFileReader::startReadAhead(RImportStation *station)
{
    m_readAhead = std::make_unique<ReadAhead>();
    ReadAhead &r = *m_readAhead;
    unpackEntriesForThreads(station, &r.fill);
    for (ReadAhead::Slot &slot : r.ring)
        slot.station = station->emptyOfSameLayout();
    r.thread = std::thread([this]() { readAhead(); });
}

void RWodTxtFileReader::stopReadAhead()
{
    if (m_runAhead) {
        RunAhead &a = *m_runAhead;
        {
            std::lock_guard<std::mutex> lock(a.mutex);
            a.stop = true;
        }
        a.freed.notify_all();
        for (std::thread &t : a.threads)
            if (t.joinable())
                t.join();
        m_runAhead.reset();
    }
    if (!m_readAhead)
        return;
    m_readAhead->ring.stop();
    if (m_readAhead->thread.joinable())
        m_readAhead->thread.join();
    m_readAhead.reset();
}

void RWodTxtFileReader::readIntoSlot(ReadSlot &slot, FillState *fill)
{
    slot.read = readCast(&slot.cast, &slot.message);
    slot.fileEnds = !slot.read && m_fieldError.startsWith(QLatin1String("the file ends"));
    slot.position = position();
    slot.filled = slot.read && slot.cast.levels > 0;
    if (slot.filled)
        fillStation(slot.cast, slot.station.get(), fill);
}

// The reading thread: every cast of the file in turn, up to the end of the
// file or the first cast that cannot be read.
void RWodTxtFileReader::readAhead()
{
    ReadAhead &r = *m_readAhead;
    while (ReadAhead::Slot *slot = r.ring.next(0)) {
        readIntoSlot(*slot, &r.fill);
        r.ring.done(0, !slot->read);
        if (!slot->read)
            return;
    }
}

int RWodTxtFileReader::takeSlot(ReadSlot &slot, RImportStation *station, RMessageLog *log, bool *ended)
{
    m_bytesRead = slot.position;
    *ended = !slot.read;
    if (!slot.read) {
        if (!slot.message.isEmpty() && log) {
            if (slot.fileEnds)
                log->addWarning(slot.message);
            else
                log->addError(slot.message);
        }
        closeFile();
        m_reading = false;
        return 0;
    }
    const int levels = slot.cast.levels;
    // A station of another layout than the one the reading began with
    // is filled here.
    if (levels > 0 && !(slot.filled && station->swapContents(*slot.station))) {
        if (m_fill.entriesFor != station)
            unpackEntries(station, &m_fill);
        fillStation(slot.cast, station, &m_fill);
    }
    return levels;
}

int RWodTxtFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station || atEnd())
        return 0;
    if (!m_readAhead && !m_runAhead) {
        const int threads = runThreads();
        if (threads > 1)
            startRunAhead(station, threads);
        else
            startReadAhead(station);
    }
    if (m_runAhead)
        return readNextFromRuns(station, log);
    ReadAhead &r = *m_readAhead;
    while (ReadAhead::Slot *slot = r.ring.next(1)) {
        bool ended = false;
        const int levels = takeSlot(*slot, station, log, &ended);
        if (ended)
            return 0;
        r.ring.done(1);
        if (levels > 0)
            return levels;
    }
    // Not reached: the reading thread ends with the slot that ends the
    // reading.
    closeFile();
    m_reading = false;
    return 0;
}

// --- Runs of casts read by several threads -------------------------------------

int RWodTxtFileReader::runThreads() const
{
    const int runs = int(std::min<size_t>(m_castRuns.size(), size_t(std::numeric_limits<int>::max())));
    if (m_runThreadsAsked > 0)
        return runs > 0 ? std::min(m_runThreadsAsked, WodRunThreadsMost) : 1;
    // Beside them the import prepares and writes stations.
    const int processors = idealThreadCount();
    const int most = processors >= WodRunThreadsMostProcessors ? WodRunThreadsMost : WodRunThreadsMost - 1;
    const int threads = std::min(most, processors - 2);
    if (threads < 2 || runs < WodRunsPerThread * threads)
        return 1;
    return threads;
}

void RWodTxtFileReader::startRunAhead(RImportStation *station, int threads)
{
    m_runAhead = std::make_unique<RunAhead>();
    RunAhead &a = *m_runAhead;
    a.threadCount = threads;
    a.runs = m_castRuns;
    unpackEntriesForThreads(station, &a.fill);
    a.layout = station->emptyOfSameLayout();
    // A run's slots, and one for the cast after the last run.
    for (RunAhead::Place &place : a.places)
        place.cells.resize(CastRunLength + 1);
    for (int t = 0; t < threads; ++t)
        a.threads.emplace_back([this, t]() { readRuns(t); });
}

// A thread of the runs: runs t, t + threads, ... each from its first cast,
// by a reader of its own.
void RWodTxtFileReader::readRuns(int thread)
{
    RunAhead &a = *m_runAhead;
    RWodTxtFileReader reader(nullptr, sourcePath(), filePath());
    // The casts are checked against the size the file had when the reading
    // began, as the reader's own reading checks them.
    reader.m_fileSize = m_fileSize;
    FillState fill = a.fill;
    const int runCount = int(a.runs.size());
    for (int run = thread; run < runCount; run += a.threadCount) {
        RunAhead::Place &place = a.places[run % RunAhead::Places];
        {
            std::unique_lock<std::mutex> lock(a.mutex);
            a.freed.wait(lock, [&]() { return a.stop || run < a.taken + RunAhead::Places; });
            if (a.stop)
                return;
            place.run = run;
            place.read = 0;
            place.done = false;
            place.rest = false;
        }
        const bool last = run + 1 == runCount;
        const int casts = a.runs[size_t(run)].casts + (last ? 1 : 0);
        bool opened = reader.openAt(a.runs[size_t(run)].offset);
        bool ended = false;
        for (int k = 0; k < casts; ++k) {
            ReadSlot &slot = place.cells[size_t(k)];
            if (opened) {
                if (!slot.station)
                    slot.station = a.layout->emptyOfSameLayout();
                reader.readIntoSlot(slot, &fill);
            } else {
                slot.read = false;
                slot.filled = false;
                slot.fileEnds = false;
                slot.position = a.runs[size_t(run)].offset;
                slot.message = QStringLiteral("File %1 could not be read again from offset %2.")
                                   .arg(displayName())
                                   .arg(a.runs[size_t(run)].offset);
                opened = true;
            }
            ended = !slot.read;
            const bool rest = last && k + 1 == casts && slot.read;
            if (ended || rest || k + 1 == casts || (k + 1) % RunAhead::PublishEvery == 0) {
                {
                    std::lock_guard<std::mutex> lock(a.mutex);
                    place.read = k + 1;
                    place.done = ended || k + 1 == casts;
                    place.rest = rest;
                    place.restAt = slot.position;
                }
                a.published.notify_all();
            }
            if (ended)
                break;
        }
        // A run that ends the reading early (the file changed since the
        // scan) leaves the runs after it unread.
        if (ended)
            return;
    }
}

int RWodTxtFileReader::readNextFromRuns(RImportStation *station, RMessageLog *log)
{
    RunAhead &a = *m_runAhead;
    for (;;) {
        RunAhead::Place &place = a.places[a.run % RunAhead::Places];
        bool runDone = false;
        bool rest = false;
        qint64 restAt = 0;
        if (a.slot >= a.seen) {
            std::unique_lock<std::mutex> lock(a.mutex);
            a.published.wait(lock, [&]() { return place.run == a.run && (a.slot < place.read || place.done); });
            a.seen = place.read;
            runDone = a.slot >= place.read;
            rest = place.rest;
            restAt = place.restAt;
        }
        if (runDone) {
            if (rest) {
                // The scan ended before the file does: the rest is read on
                // from where the last run ends, by one thread.
                stopReadAhead();
                if (!openAt(restAt)) {
                    closeFile();
                    m_reading = false;
                    return 0;
                }
                startReadAhead(station);
                return readNextStation(station, log);
            }
            {
                std::lock_guard<std::mutex> lock(a.mutex);
                ++a.taken;
            }
            a.freed.notify_all();
            ++a.run;
            a.slot = 0;
            a.seen = 0;
            if (a.run >= int(a.runs.size())) {
                // Not reached: the last run ends the reading.
                closeFile();
                m_reading = false;
                return 0;
            }
            continue;
        }
        ReadSlot &slot = place.cells[size_t(a.slot++)];
        bool ended = false;
        const int levels = takeSlot(slot, station, log, &ended);
        if (ended)
            return 0;
        if (levels > 0)
            return levels;
    }
}

void RWodTxtFileReader::unpackEntriesForThreads(RImportStation *station, FillState *fill) const
{
    unpackEntries(station, fill);
    // The entries point at no column of the import's buffer: the threads
    // fill stations of their own.
    for (AssociationEntry &e : fill->entries)
        e.column = nullptr;
    fill->entriesFor = nullptr;
}

void RWodTxtFileReader::unpackEntries(RImportStation *station, FillState *fill) const
{
    const HUXVariableSet *set = station->header().variableSet;
    const HUXQualityFlagSet *wod = RWodTables::flagScheme();
    fill->entries.clear();
    fill->entryFlags.clear();
    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.numeric)
            continue;
        std::array<char, 10> converted;
        for (int f = 0; f < 10; ++f) {
            const char code = char(f + '0');
            converted[f] = wod ? wod->convertFlag(code, e.flagScheme) : code;
        }
        fill->entries.append(e);
        fill->entryFlags.append(converted);
    }
    fill->metaEntries.clear();
    for (auto it = m_metaAssociations.cbegin(); it != m_metaAssociations.cend(); ++it) {
        MetaEntry m;
        m.index = it.key();
        m.association = it.value();
        if (m.index < FirstExtraMeta || !m.association || !set || m.index >= set->metaVariableCount())
            continue;
        m.fromSource = m.association->source != nullptr;
        if (m.fromSource)
            m.varType = m.association->source->varType();
        else
            m.text = m.association->text;
        const HUXVariable *meta = set->metaVariable(m.index);
        const int scheme = meta->qualityFlagSet() ? meta->qualityFlagSet()->id() : HUXQualityFlagSet::WOD;
        m.flag = static_cast<quint8>(wod ? wod->convertFlag(wod->defaultFlag(), scheme) : '0');
        // A numeric meta variable beyond the header takes a text as the
        // number it reads (toDoubleOr); the keys matched by text stay texts.
        const int target = meta->varType();
        m.number = meta->isNumeric() && !isHeaderMetaType(target) && target != WodTxtV::METAEDMOCODE
                   && target != WodTxtV::METALOCALCDIID && target != WodTxtV::METAACCESSIONNUMBER;
        if (m.number && !m.fromSource)
            m.textNumber = toDoubleOr(m.text, WodTxtMissing);
        fill->metaEntries.append(m);
    }
    fill->labelStem = m_labelStem;
    fill->shortLabels = RWodTables::shortCruiseLabels();
    fill->entriesFor = station;
}

void RWodTxtFileReader::fillStation(const Cast &cast, RImportStation *station, FillState *fill)
{
    // The clear resets the header too. A cast holds a few of the many
    // variables associated: only the columns it fills get its levels.
    station->clearForSparseSamples(cast.levels);
    RImportStation::Header &h = station->header();
    const HUXVariableSet *set = h.variableSet;

    const QString number = QString::number(cast.castNumber);
    // Casts of one cruise follow each other: their label is made once.
    const bool shortLabels = fill->shortLabels;
    const QString &stem = fill->labelStem;
    CruiseLabel &last = fill->lastCruise;
    if (last.label.isNull() || last.number != cast.cruiseNumber || last.country != cast.country
        || last.stem != stem || last.shortLabel != shortLabels) {
        last.number = cast.cruiseNumber;
        last.country = cast.country;
        last.stem = stem;
        last.shortLabel = shortLabels;
        last.digits = QStringLiteral("%1").arg(cast.cruiseNumber, 6, 10, QLatin1Char('0'));
        if (shortLabels)
            last.label = QStringLiteral("%1_%2").arg(stem, RWodTables::countries().value(cast.country, cast.country));
        else
            last.label = QStringLiteral("%1_%2%3").arg(stem, cast.country, last.digits);
    }
    const QString cruiseDigits = last.digits;
    h.cruise = last.label;
    h.station = number;
    h.type = cast.levels < 251 ? QStringLiteral("B") : QStringLiteral("C");

    if (cast.year != -9999)
        h.year = cast.year;
    if (cast.month != -9999)
        h.month = cast.month;
    if (cast.day != -9999 && cast.day != 0)
        h.day = cast.day;
    if (!cast.timeMissing && cast.timeRaw / 100 != 99) {
        const double hours = std::fabs(cast.time);
        const double whole = std::floor(hours);
        const double minute = (hours - whole) * 60.0;
        if (whole < 24) {
            h.hour = whole;
            h.minute = minute;
        } else if (hours == 24.0) {
            // The end of a day is the start of the next.
            const QDate date(cast.year, cast.month, cast.day);
            if (cast.year != -9999 && date.isValid()) {
                const QDate next = date.addDays(1);
                h.year = next.year();
                h.month = next.month();
                h.day = next.day();
                h.hour = 0;
                h.minute = 0;
            }
        }
    }
    h.latitude = cast.latitude;
    h.longitude = cast.longitude;

    // Samples.
    const int levels = cast.levels;
    // The associations stay as they are while a file is read: they are
    // unpacked once per file and station layout, and so are the flags a
    // file's digit flags become.
    for (int a = 0; a < fill->entries.size(); ++a) {
        const AssociationEntry &e = fill->entries.at(a);
        const std::array<char, 10> &converted = fill->entryFlags.at(a);
        if (!e.source || e.valueSource < 0) {
            RImportStation::Column &column = station->prepareColumn(e.index, levels);
            std::fill(column.values.begin(), column.values.end(), e.constantValue);
            column.count = levels;
            continue;
        }
        const int position = cast.codes.indexOf(e.valueSource);
        if (position < 0 || position >= cast.values.size() || position >= cast.flags.size())
            continue;
        RImportStation::Column &column = station->prepareColumn(e.index, levels);
        const double *values = cast.values.at(position).constData();
        const int *flags = cast.flags.at(position).constData();
        double *out = column.values.data();
        quint8 *outFlags = column.flags.data();
        for (int k = 0; k < levels; ++k) {
            const double value = values[k];
            if (value != WodTxtMissing) {
                out[k] = value * e.factor + e.offset;
                ++column.count;
            }
            const int f = flags[k];
            outFlags[k] = f >= 0 && f < 10 ? static_cast<quint8>(converted[f])
                                           : RWodTables::convertedFlag(f, e.flagScheme);
        }
    }

    // Meta values beyond the header.
    for (const MetaEntry &m : qAsConst(fill->metaEntries)) {
        if (!m.fromSource) {
            if (m.number)
                station->setMetaNumber(m.index, m.textNumber, m.flag);
            else
                station->setMetaValue(m.index, m.text, m.flag, m.association);
            continue;
        }
        QString text;
        switch (m.varType) {
        case WodTxtV::METABOTDEPTH:
            // A number for a numeric target: no text to format and parse back.
            if (!std::isnan(cast.bottomDepth) && set->metaVariable(m.index)->isNumeric()) {
                station->setMetaNumber(m.index, cast.bottomDepth, m.flag);
                continue;
            }
            if (!std::isnan(cast.bottomDepth))
                text = QString::number(cast.bottomDepth, 'g', 6);
            break;
        case WodTxtV::METAEXTRACRUISEINFO: text = cast.country + cruiseDigits; break;
        case WodTxtV::METAORIGCRUISE: text = cast.originatorsCruise; break;
        case WodTxtV::METAORIGSTATION: text = cast.originatorsStation; break;
        case WodTxtV::METAINVESTIGATOR: text = joined(cast.investigatorEntries); break;
        case WodTxtV::METAPROJECT: text = cast.project; break;
        case WodTxtV::METAPLATFORM: text = cast.platform; break;
        case WodTxtV::METAINSTITUTION:
            text = cast.instituteEntries.isEmpty() ? cast.institute : joined(cast.instituteEntries);
            break;
        case WodTxtV::METAINSTRUMENTS: text = joined(cast.instrumentEntries); break;
        case WodTxtV::METAMETHODINFO: text = joined(cast.methodEntries); break;
        case WodTxtV::METACASTINFO:
            // The cast number for a numeric target as it is, not as its
            // digits read back.
            if (m.number) {
                station->setMetaNumber(m.index, double(cast.castNumber), m.flag);
                continue;
            }
            text = number;
            break;
        case WodTxtV::METADEPTHCORRECTIONINFO: text = cast.depthCorrection; break;
        default: break;
        }
        if (m.number)
            station->setMetaNumber(m.index, toDoubleOr(text, WodTxtMissing), m.flag);
        else
            station->setMetaValue(m.index, text, m.flag, m.association);
    }
}
