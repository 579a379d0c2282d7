#include "pgencollection.h"

#include "calendar.h"
#include "fileutils.h"
#include "floatsamples.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "platform.h"
#include "pstation.h"
#include "recordjournal.h"
#include "recordview.h"
#include "rwritebehind.h"
#include "statistics.h"
#include "sysutils.h"
#include "typedvalues.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Variable v's sample count in a station's count array: one 16-bit number
// per variable, in this machine's order; v is within the array.
inline int countOf(const void *counts, int v)
{
    quint16 count;
    std::memcpy(&count, static_cast<const char *>(counts) + 2 * static_cast<size_t>(v), sizeof count);
    return count;
}

const char NativeMagic[] = "HUX4.0";
const char SwappedMagic[] = "HUXsol";

// Fields of a station record.
namespace GenRecord {
enum : int {
    Longitude = 44,
    DateFields = 60,
    BlockOffset = 72,
    ValueCount = 76,
    Counts = 80,
};
}
constexpr int FixedMetaBytes = 70;

// A setter's flag that leaves the stored flag as it is.
constexpr quint8 KeepFlag = 127;
constexpr qint64 MaxBlockOffset = 0xFFFFFFFFLL;
// Longest ".var" line kept; the rest of a longer line is skipped, so that a
// damaged header cannot make one huge line.
constexpr qint64 MaxLineBytes = 1024;
// The C streams' buffers: a block or record goes out in few system calls.
constexpr size_t HeaderStreamBytes = 64 * 1024;
constexpr size_t DataStreamBytes = 1024 * 1024;

// The next line of a ".var" without its line end; false at the end.
bool readHeaderLine(QFile &file, QByteArray *line)
{
    if (file.atEnd())
        return false;
    *line = file.readLine(MaxLineBytes);
    if (!line->endsWith('\n')) {
        while (!file.atEnd()) {
            const QByteArray rest = file.readLine(MaxLineBytes);
            if (rest.isEmpty() || rest.endsWith('\n'))
                break;
        }
    }
    while (line->endsWith('\n') || line->endsWith('\r'))
        line->chop(1);
    return true;
}

// The decimal number at a column the way atoi reads it: 0 when there is
// none; false when it does not fit 32 bits.
bool numberAt(const QByteArray &line, int column, qint64 *value)
{
    *value = 0;
    if (line.size() <= column)
        return true;
    const QByteArray rest = line.mid(column);
    errno = 0;
    const long long v = std::strtoll(rest.constData(), nullptr, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return false;
    *value = v;
    return true;
}

// A count of the header: the decimal number at its column, which must be
// there. A line cut short, or one without digits, is a damaged header, not a
// count of 0: read as 0 it would open as an empty collection and the next
// count written would orphan every stored station.
bool headerCountAt(const QByteArray &line, int column, qint64 *value)
{
    *value = 0;
    if (line.size() <= column)
        return false;
    const char *start = line.constData() + column;
    char *end = nullptr;
    errno = 0;
    const long long v = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return false;
    *value = v;
    return true;
}

// "%d.%d" at column 60: the width (not used) and the digits.
int digitsAt(const QByteArray &line)
{
    if (line.size() <= PGenCollection::LabelColumns)
        return 2;
    const QByteArray rest = line.mid(PGenCollection::LabelColumns);
    const int dot = rest.indexOf('.');
    if (dot < 0)
        return 2;
    qint64 digits = 2;
    if (!numberAt(rest, dot + 1, &digits))
        return 4;
    return static_cast<int>(std::max<qint64>(0, std::min<qint64>(4, digits)));
}

qint64 streamFileSize(FILE *file)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_size);
}

struct MetaTemplate
{
    const char *label;
    const char *units;
    int varType;
    int digits;
    int valueType;
    int bytes;
};

// Their widths lay out the station record, in this order.
const MetaTemplate metaTemplates[] = {
    {"Cruise", "", HUXVariable::METACRUISE, 0, HUXVariable::TEXT, 21},
    {"Station", "", HUXVariable::METASTATION, 0, HUXVariable::TEXT, 21},
    {"Type", "", HUXVariable::METATYPE, 0, HUXVariable::TEXT, 2},
    {"Longitude", "degrees East", HUXVariable::METALONGITUDE, 2, HUXVariable::FLOAT, 4},
    {"Latitude", "degrees North", HUXVariable::METALATITUDE, 2, HUXVariable::FLOAT, 4},
    {"Bot. Depth", "m", HUXVariable::METABOTDEPTH, 0, HUXVariable::FLOAT, 4},
    {"Max Var1", "", HUXVariable::METAPRIMVARMAX, 2, HUXVariable::FLOAT, 4},
    {"Day", "", HUXVariable::METADAY, 0, HUXVariable::SHORT, 2},
    {"Minute", "", HUXVariable::METAMINUTE, 0, HUXVariable::SHORT, 2},
    {"Month", "", HUXVariable::METAMONTH, 0, HUXVariable::SHORT, 2},
    {"Hour", "", HUXVariable::METAHOUR, 0, HUXVariable::SHORT, 2},
    {"Year", "", HUXVariable::METAYEAR, 0, HUXVariable::SHORT, 2},
};

// A flag character as the digit the data file keeps.
char flagDigit(char flag, char fallback)
{
    if (flag >= '0' && flag <= '9')
        return static_cast<char>(flag - '0');
    return static_cast<char>(fallback >= '0' && fallback <= '9' ? fallback - '0' : 1);
}

} // namespace

QList<HUXVariable *> PGenCollection::newMetaVariables()
{
    QList<HUXVariable *> list;
    for (const MetaTemplate &t : metaTemplates) {
        list.append(new HUXVariable(QLatin1String(t.label), QLatin1String(t.units), t.digits,
                                    HUXQualityFlagSet::HUX, t.varType, t.valueType, t.bytes));
    }
    return list;
}

PGenCollection::PGenCollection(HUXCollection *frontEnd, const QString &path)
    : PCollection(frontEnd)
{
    m_formatCode = GenericFormat;
    m_extension = QStringLiteral(".var");
    setPaths(path);
    m_stateWord = StateConstructed;
}

PGenCollection::~PGenCollection()
{
    close();
    closeBinaryFiles();
}

int PGenCollection::dataVariableCount() const
{
    return variableCount();
}

void PGenCollection::setPaths(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    m_folder = folder;
    m_name = name;
    if (!suffix.isEmpty())
        m_extension = suffix;
    forgetCountField();
    m_stem = folder + name;
    m_dataFolder = dataDirectory(GenericFormat, folder, name);
    m_infoFilePath = m_stem + QStringLiteral(".info");
    m_logFilePath = m_stem + QStringLiteral(".log");
    m_inventoryFilePath = m_stem + QStringLiteral(".inventory");
    m_settingsFilePath = m_stem + QStringLiteral(".settings");
}

// --- Definitions -------------------------------------------------------------------

HUX::Status PGenCollection::readVariableDefinitions()
{
    if (m_stateWord & StateVariablesLoaded)
        return HUX::NoErr;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: cannot be opened").arg(path()));
    QByteArray line;
    if (!readHeaderLine(file, &line) || !line.startsWith("HUX"))
        return HUX::fail(HUX::CollFormatUnsupported,
                         QStringLiteral("%1: the first line does not begin with HUX").arg(path()));
    QByteArray lines[4];
    for (QByteArray &l : lines) {
        if (!readHeaderLine(file, &l))
            break;
    }
    qint64 stations = 0;
    qint64 declared = 0;
    if (!headerCountAt(lines[2], 12, &stations) || stations < 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: the station count on line 4 is not a number from 0 "
                                        "to %2")
                             .arg(path())
                             .arg(INT_MAX));
    // Every variable takes at least one value of a station.
    if (!headerCountAt(lines[3], 12, &declared) || declared < 0 || declared >= MaxStoredValues)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: the number of variables on line 5 is not a number "
                                        "from 0 to %2")
                             .arg(path())
                             .arg(MaxStoredValues - 1));

    QList<HUXVariable *> data;
    while (data.size() < declared && readHeaderLine(file, &line)) {
        if (line.trimmed().isEmpty())
            continue;
        const QString label = Platform::fromLocal8Bit(line.left(LabelColumns)).trimmed();
        data.append(new HUXVariable(label, digitsAt(line), HUXVariable::BASIC, HUXVariable::FLOAT,
                                    4, HUXQualityFlagSet::HUX));
    }
    file.close();
    // Fewer variables would lay out every station record wrongly.
    if (data.size() != declared) {
        const int listed = data.size();
        deleteVariables(data);
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: the header declares %2 variables but lists %3")
                             .arg(path())
                             .arg(declared)
                             .arg(listed));
    }

    for (HUXVariable *v : newMetaVariables())
        appendMetaVariable(v);
    for (HUXVariable *v : data)
        appendVariable(v);
    m_stationCount = static_cast<int>(stations);
    m_primaryVarIndex = 0;
    m_sampleScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_stationScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_dataField = 0;
    m_dataType = 0;
    m_recordLength = FixedRecordBytes + 2 * variableCount();
    if (const HUXVariable *first = variable(0)) {
        if (HUXVariable *max = metaVariableOfType(HUXVariable::METAPRIMVARMAX)) {
            max->setLabel(QStringLiteral("Max ") + first->label());
            max->setUnits(first->units());
            max->setSignificantDigits(first->significantDigits());
        }
    }
    m_stateWord |= StateVariablesLoaded;
    return HUX::NoErr;
}

QByteArray PGenCollection::headerText(const QString &varPath, qint64 *countAt) const
{
    QByteArray name = Platform::toLocal8Bit(QFileInfo(varPath).completeBaseName());
    // One item per line: a line end inside a text would move every later
    // line.
    name.replace('\r', ' ').replace('\n', ' ');

    QByteArray text;
    text += "HUX4.0\n";
    text += "Collection: " + name + "\n";
    text += "      Type: HYD\n";
    text += "     Nstat: ";
    *countAt = text.size();
    text += QByteArray::number(m_stationCount) + "\n";
    text += " Variables: " + QByteArray::number(variableCount()) + "\n";
    text += "\n";
    for (const HUXVariable *v : variables()) {
        QByteArray label = Platform::toLocal8Bit(v->displayLabel(false, false));
        for (char &c : label) {
            if (c == '\r' || c == '\n' || c == '\0')
                c = ' ';
        }
        // The label must stay inside its columns, or the width and digits
        // that follow would not be found.
        label = label.left(LabelColumns).leftJustified(LabelColumns, ' ');
        const int digits = std::max(0, std::min(9, v->significantDigits()));
        text += label + " 8." + QByteArray::number(digits) + "\n";
    }
    return text;
}

HUX::Status PGenCollection::writeDescriptor(const QString &target)
{
    // The own header, or the one of a copy given by its ".var" path or its
    // base path.
    QString varPath = target.isEmpty() ? path() : target;
    if (!varPath.endsWith(QLatin1String(".var"), Qt::CaseInsensitive))
        varPath += QStringLiteral(".var");
    qint64 countAt = -1;
    const QByteArray text = headerText(varPath, &countAt);

    m_recordLength = FixedRecordBytes + 2 * variableCount();
    // The header is rewritten with every count: beside the file and renamed
    // over it, so a killed writer leaves the old or the new header, never a
    // part. No fsync: that guards against a lost machine, not a lost
    // process, and would cost a disk flush per stored station.
    // While nothing but the count's digits changes, they alone are
    // rewritten in place (rewriteCountInPlace).
    const bool own = QFileInfo(varPath).absoluteFilePath() == QFileInfo(path()).absoluteFilePath();
    if (own)
        forgetCountField();
    const QString temporary = varPath + QStringLiteral(".~new");
    QFile file(temporary);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(varPath).constData())
               != 0) {
        QFile::remove(temporary);
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the header could not be written").arg(varPath));
    }
    if (own) {
        m_countAt = countAt;
        m_writtenHeader = text;
        rememberHeaderInputs();
    }
    return HUX::NoErr;
}

void PGenCollection::rememberHeaderInputs()
{
    m_headerPath = path();
    m_headerVariables.clear();
    for (const HUXVariable *v : variables())
        m_headerVariables.append({v->label(), v->units(), v->significantDigits()});
}

bool PGenCollection::headerInputsUnchanged() const
{
    const QList<HUXVariable *> &vars = variables();
    if (m_headerPath != path() || vars.size() != m_headerVariables.size())
        return false;
    for (int i = 0; i < vars.size(); ++i) {
        const HeaderVariable &h = m_headerVariables.at(i);
        const HUXVariable *v = vars.at(i);
        if (v->significantDigits() != h.digits || v->label() != h.label || v->units() != h.units)
            return false;
    }
    return true;
}

void PGenCollection::forgetCountField()
{
    if (m_varFd >= 0)
        ::close(m_varFd);
    m_varFd = -1;
    m_countAt = -1;
    m_writtenHeader.clear();
    m_headerVariables.clear();
    m_headerPath.clear();
}

bool PGenCollection::rewriteCountInPlace()
{
    if (m_countAt < 0)
        return false;
    // Labels and digits may have changed since, and go out only with the
    // whole header. While what the header is made of is as it was, the new
    // header is the old one with the new count, whose digits must fill the
    // old ones' place.
    qint64 countAt = m_countAt;
    char number[24];
    const std::to_chars_result printed = std::to_chars(number, number + sizeof number, m_stationCount);
    if (printed.ec != std::errc())
        return false;
    const qint64 digits = printed.ptr - number;
    // Mostly the header is the one written last with other digits: those are
    // replaced in place, without a new copy of the whole text.
    QByteArray rebuilt;
    if (headerInputsUnchanged()) {
        if (m_writtenHeader.indexOf('\n', static_cast<int>(m_countAt)) != m_countAt + digits)
            return false;
    } else {
        rebuilt = headerText(path(), &countAt);
        const qint64 rest = countAt + digits;
        if (countAt != m_countAt || rebuilt.size() != m_writtenHeader.size()
            || std::memcmp(rebuilt.constData(), m_writtenHeader.constData(), static_cast<size_t>(countAt)) != 0
            || std::memcmp(rebuilt.constData() + rest, m_writtenHeader.constData() + rest,
                           static_cast<size_t>(rebuilt.size() - rest))
                   != 0)
            return false;
        rememberHeaderInputs();
    }
    if (m_varFd < 0) {
        m_varFd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_CLOEXEC);
        if (m_varFd < 0)
            return false;
    }
    // A few bytes inside one line: a killed writer leaves the old digits or
    // the new ones, as the rename does for the whole header.
    if (pwrite(m_varFd, number, static_cast<size_t>(digits), static_cast<off_t>(countAt)) != digits) {
        forgetCountField();
        return false;
    }
    if (!rebuilt.isNull())
        m_writtenHeader = rebuilt;
    std::memcpy(m_writtenHeader.data() + countAt, number, static_cast<size_t>(digits));
    return true;
}

HUX::Status PGenCollection::writeStationCount(int count)
{
    // Without its variables the header would be written empty.
    if (!(m_stateWord & StateVariablesLoaded))
        return HUX::CollWriteErr;
    if (count >= 0)
        m_stationCount = count;
    // The count must never reach the file before what it counts.
    if (m_accessMode == ReadWrite && flushFiles() != HUX::NoErr)
        return HUX::CollWriteErr;
    if (rewriteCountInPlace()) {
        m_uncounted = 0;
        return HUX::NoErr;
    }
    const HUX::Status status = writeDescriptor(QString());
    if (status == HUX::NoErr)
        m_uncounted = 0;
    return status;
}

bool PGenCollection::setWriteThrough(bool on)
{
    const bool changed = on != m_writeThrough;
    m_writeThrough = on;
    if (on && (m_uncounted > 0 || !m_pendingStores.isEmpty()) && m_header && m_data
        && m_accessMode == ReadWrite)
        writeStationCount(-1);
    // Stores with write-through go out before they return, past the
    // thread, which is no longer needed.
    if (on && m_dataBehind && flushFiles() == HUX::NoErr) {
        std::lock_guard<QBasicMutex> locker(*dataMutex());
        m_dataBehind.reset();
    }
    return changed;
}

HUX::Status PGenCollection::flushFiles()
{
    const HUX::Status stores = flushPendingStores();
    return stores != HUX::NoErr ? stores : flushStreams();
}

HUX::Status PGenCollection::flushStreams()
{
    bool ok = true;
    if (m_header) {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        ok = std::fflush(m_header) == 0;
    }
    if (m_data) {
        std::lock_guard<QBasicMutex> locker(*dataMutex());
        ok = (!m_dataBehind || m_dataBehind->finish()) && ok;
        ok = std::fflush(m_data) == 0 && ok;
    }
    return ok ? HUX::NoErr : HUX::fail(HUX::CollWriteErr,
                                       QStringLiteral("%1: the station files cannot be written")
                                           .arg(m_stem));
}

// --- Opening ---------------------------------------------------------------------

int PGenCollection::openFiles(int mode, const QByteArray &)
{
    if (readVariableDefinitions() != HUX::NoErr)
        return NoAccess;
    if (!openBinaryFiles(mode)) {
        m_accessMode = NoAccess;
        return NoAccess;
    }
    m_stateWord |= StateFilesOpen;
    return mode;
}

bool PGenCollection::openBinaryFiles(int mode)
{
    closeBinaryFiles();
    const bool write = mode == ReadWrite;
    auto openOne = [&](const QString &path, std::unique_ptr<char[]> *buffer,
                       size_t bytes) -> FILE * {
        const QByteArray name = QFile::encodeName(path);
        FILE *file = std::fopen(name.constData(), write ? "rb+" : "rb");
        // Only the files of an empty collection may be made here; existing
        // ones are opened for update, never truncated.
        if (!file && write && m_stationCount == 0 && !QFileInfo::exists(path))
            file = std::fopen(name.constData(), "wb+");
        if (file) {
            buffer->reset(new char[bytes]);
            std::setvbuf(file, buffer->get(), _IOFBF, bytes);
        }
        return file;
    };
    m_data = openOne(dataFilePath(), &m_dataStreamBuffer, DataStreamBytes);
    m_header = openOne(headerFilePath(), &m_headerStreamBuffer, HeaderStreamBytes);
    bool ok = m_data && m_header;
    if (!ok)
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: cannot be opened")
                                        .arg(m_data ? headerFilePath() : dataFilePath()));
    if (ok && m_stationCount > 0) {
        char magic[MagicLength];
        ok = std::fread(magic, 1, MagicLength, m_header) == static_cast<size_t>(MagicLength);
        if (ok && std::memcmp(magic, NativeMagic, MagicLength) == 0)
            m_swapped = false;
        else if (ok && std::memcmp(magic, SwappedMagic, MagicLength) == 0)
            m_swapped = true;
        else
            ok = false;
        if (!ok)
            HUX::fail(HUX::CollFormatUnsupported,
                      QStringLiteral("%1: does not begin with HUX4.0 or HUXsol")
                          .arg(headerFilePath()));
        // A rewrite of the records that a kill stopped is finished first.
        ok = ok && (!write || (replayStoreJournal() && replayRecordJournal()));
        ok = ok && checkOpenedFiles();
    } else if (ok) {
        ok = fseeko(m_header, 0, SEEK_SET) == 0
             && std::fwrite(NativeMagic, 1, MagicLength, m_header)
                    == static_cast<size_t>(MagicLength)
             && std::fflush(m_header) == 0;
        m_swapped = false;
        m_dataSize = streamFileSize(m_data);
        m_appendOffset = 0;
    }
    if (!ok) {
        closeBinaryFiles();
        return false;
    }
    m_uncounted = 0;
    return true;
}

bool PGenCollection::checkOpenedFiles()
{
    m_headerPlace = StreamPlace();
    m_dataPlace = StreamPlace();
    const qint64 headerSize = streamFileSize(m_header);
    m_dataSize = streamFileSize(m_data);
    const qint64 records = headerSize >= MagicLength && m_recordLength > 0
                               ? (headerSize - MagicLength) / m_recordLength
                               : 0;
    if (records < m_stationCount) {
        HUX::fail(HUX::CollReadErr,
                  QStringLiteral("%1: the .hob holds %2 station records, the .var counts %3")
                      .arg(headerFilePath())
                      .arg(records)
                      .arg(m_stationCount));
        return false;
    }
    // A damaged last record leaves the collection readable; only appending
    // is refused then.
    m_appendOffset = -1;
    RecordInfo last;
    if (m_accessMode == ReadWrite && readRecordInfo(m_stationCount - 1, &last) == HUX::NoErr)
        m_appendOffset = last.end();
    return true;
}

void PGenCollection::closeBinaryFiles()
{
    m_storeJournal.close();
    m_pendingStores.clear(0);
    m_pendingStores.clear(1);
    forgetCountField();
    // Its pieces go out, and the reads ahead end, before the files close
    // under them.
    m_dataBehind.reset();
    m_headerAhead.release();
    m_dataAhead.release();
    if (m_header)
        std::fclose(m_header);
    if (m_data)
        std::fclose(m_data);
    m_header = nullptr;
    m_data = nullptr;
    m_headerStreamBuffer.reset();
    m_dataStreamBuffer.reset();
    m_headerPlace = StreamPlace();
    m_dataPlace = StreamPlace();
    m_coldHeaderReads = 0;
    m_coldDataReads = 0;
    m_headerDirectEnd = -1;
    m_dataDirectEnd = -1;
}

bool PGenCollection::readStraight(FILE *file, StreamPlace *place, int *coldReads, qint64 at, char *bytes,
                                  qint64 n, bool again)
{
    // After a write in place the windows hold nothing worth keeping, and a
    // read away from where the last one ended would fill a whole window for
    // one station: such reads go straight to the file (readCold sent the
    // others to the window). A read that goes on from the last direct one
    // starts a run that the window serves.
    if (!file || std::fflush(file) != 0)
        return false;
    qint64 &directEnd = file == m_header ? m_headerDirectEnd : m_dataDirectEnd;
    if (!again && *coldReads > 0)
        --*coldReads;
    directEnd = at + n;
    if (preadWhole(fileno(file), bytes, n, at) != 0)
        return false;
    place->position = -1;
    return true;
}

const char *PGenCollection::fillAhead(FILE *file, qint64 at, qint64 n)
{
    RReadAhead &ahead = file == m_header ? m_headerAhead : m_dataAhead;
    // Bytes still in the stream go to the file before the window is filled.
    if (!file || std::fflush(file) != 0) {
        ahead.drop();
        return nullptr;
    }
    return ahead.bytes(fileno(file), at, n);
}

bool PGenCollection::readRun(FILE *file, StreamPlace *place, int *coldReads, qint64 at, char *bytes, qint64 n)
{
    bool read = readCold(file, place, coldReads, at, bytes, n);
    if (!read && n <= RReadAhead::Bytes) {
        const char *ahead = aheadBytes(file, place, at, n);
        if (ahead)
            std::memcpy(bytes, ahead, static_cast<size_t>(n));
        read = ahead != nullptr;
    } else if (!read) {
        read = readCold(file, place, coldReads, at, bytes, n, true);
    }
    place->position = -1;
    if (read)
        m_pendingStores.overlay(file == m_header ? 0 : 1, at, bytes, n);
    return read;
}

bool PGenCollection::placeStream(FILE *file, StreamPlace *place, qint64 at, bool write)
{
    if (place->position == at && place->writing == write)
        return true;
    place->position = -1;
    if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0)
        return false;
    place->position = at;
    place->writing = write;
    return true;
}

// --- Station records -----------------------------------------------------------

void PGenCollection::initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                                        int *countOffset, int *varFlagOffset)
{
    if (!(m_stateWord & StateVariablesLoaded) && readVariableDefinitions() != HUX::NoErr)
        return;
    // The header fields are fixed; any other set of meta variables would
    // write its values over the wrong fields.
    int metaBytes = 0;
    for (const HUXVariable *v : metaVariables())
        metaBytes += v->byteLength();
    if (metaVariableCount() != 12 || metaBytes != FixedMetaBytes)
        return;
    if (countOffset)
        *countOffset = GenRecord::Counts;
    if (varFlagOffset)
        *varFlagOffset = -1;
    layoutStationRecord(metaValues, metaFlags, m_recordLength, 0);
}

int PGenCollection::varSampleCount(int var, const quint32 *counts) const
{
    if (!counts || var < 0 || var >= variableCount())
        return -1;
    return countOf(counts, var);
}

void PGenCollection::varSampleCounts(int n, const quint32 *counts, int *out) const
{
    const int stored = counts ? std::min(n, variableCount()) : 0;
    for (int v = 0; v < stored; ++v)
        out[v] = countOf(counts, v);
    for (int v = std::max(stored, 0); v < n; ++v)
        out[v] = -1;
}

void PGenCollection::setVarSampleCount(int var, quint32 n, quint32 *counts)
{
    if (!counts || var < 0 || var >= variableCount())
        return;
    RecordWriter(counts, 2 * static_cast<int64_t>(variableCount()), hostByteOrder())
        .setU16(2 * var, static_cast<quint16>(std::min(n, 65535u)));
}

void PGenCollection::clearVarSampleCounts(quint32 *counts)
{
    // 16-bit counts, nought in either byte order.
    if (counts && variableCount() > 0)
        std::memset(counts, 0, 2 * static_cast<size_t>(variableCount()));
}

void PGenCollection::convertRecord(char *record) const
{
    swapBytes32(record + GenRecord::Longitude, 4);
    // The six 16-bit date fields were written as three 32-bit words.
    swapBytes16(record + GenRecord::DateFields, 6);
    for (int k = 0; k < 3; ++k) {
        char *a = record + GenRecord::DateFields + 4 * k;
        char t[2];
        std::memcpy(t, a, 2);
        std::memcpy(a, a + 2, 2);
        std::memcpy(a + 2, t, 2);
    }
    swapBytes32(record + GenRecord::BlockOffset, 2);
    swapBytes16(record + GenRecord::Counts, variableCount());
}

qint64 PGenCollection::dataSizeFor(qint64 end)
{
    if (end > m_dataSize)
        m_dataSize = std::max(m_dataSize, streamFileSize(m_data));
    return m_dataSize;
}

bool PGenCollection::repeatsLaidCounts(const RBlockLayout *layout, int samples, int32_t valueCount,
                                       const char *counts) const
{
    const int countBytes = 2 * variableCount();
    if (!layout || !layout->laidForSoundRecord || layout->soundRecord.size() != 8 + countBytes)
        return false;
    const int32_t head[2] = {samples, valueCount};
    const char *key = layout->soundRecord.constData();
    return std::memcmp(key, head, sizeof head) == 0
           && std::memcmp(key + sizeof head, counts, static_cast<size_t>(countBytes)) == 0;
}

void PGenCollection::noteLaidCounts(RBlockLayout *layout, int samples, int32_t valueCount,
                                    const char *counts) const
{
    const int countBytes = 2 * variableCount();
    const int32_t head[2] = {samples, valueCount};
    layout->soundRecord.resize(static_cast<int>(sizeof head) + countBytes);
    char *key = layout->soundRecord.data();
    std::memcpy(key, head, sizeof head);
    std::memcpy(key + sizeof head, counts, static_cast<size_t>(countBytes));
    layout->laidForSoundRecord = true;
}

HUX::Status PGenCollection::checkRecord(int index, int samples, int32_t valueCount,
                                        qint64 offset, const char *counts, const RBlockLayout *layout)
{
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    // Counts that the station's block layout was laid for passed these
    // checks then; a run of stations of one shape repeats them.
    if (!repeatsLaidCounts(layout, samples, valueCount, counts)) {
        if (samples >= MaxSamples)
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("station %1: sample count %2 at offset %3 of the .hob is "
                                            "not below %4")
                                 .arg(index)
                                 .arg(samples)
                                 .arg(at + GenRecord::Counts)
                                 .arg(MaxSamples));
        if (valueCount < 0 || valueCount >= MaxStoredValues)
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("station %1: value count %2 at offset %3 of the .hob is "
                                            "outside 0 to %4")
                                 .arg(index)
                                 .arg(valueCount)
                                 .arg(at + GenRecord::ValueCount)
                                 .arg(MaxStoredValues - 1));
        const int nData = variableCount();
        int withValues = 0;
        for (int v = 1; v < nData; ++v) {
            const int n = countOf(counts, v);
            if (n > samples)
                return HUX::fail(HUX::CollReadErr,
                                 QStringLiteral("station %1: variable %2 has %3 samples at offset %4 "
                                                "of the .hob, more than the station's %5")
                                     .arg(index)
                                     .arg(v)
                                     .arg(n)
                                     .arg(at + GenRecord::Counts + 2 * v)
                                     .arg(samples));
            if (n > 0)
                ++withValues;
        }
        // The first variable's values are in the block or not; only the
        // value count tells.
        const qint64 a = valueCount;
        if (a != static_cast<qint64>(samples) * withValues
            && !(samples > 0 && a == static_cast<qint64>(samples) * (withValues + 1)))
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("station %1: value count %2 at offset %3 of the .hob does "
                                            "not match %4 samples of %5 variables with values")
                                 .arg(index)
                                 .arg(valueCount)
                                 .arg(at + GenRecord::ValueCount)
                                 .arg(samples)
                                 .arg(withValues));
    }
    const qint64 end = offset + 5 * static_cast<qint64>(valueCount);
    const qint64 size = dataSizeFor(end);
    if (end > size)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: block at %2 of %3 bytes ends at %4, beyond "
                                        "the .dob's %5 bytes")
                             .arg(index)
                             .arg(offset)
                             .arg(5 * static_cast<qint64>(valueCount))
                             .arg(end)
                             .arg(size));
    return HUX::NoErr;
}

HUX::Status PGenCollection::readStationRecord(int index, HUXStation *station)
{
    if (!station || !m_header || index < 0 || index >= m_stationCount
        || m_recordLength < FixedRecordBytes)
        return HUX::CollReadErr;
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationMetaBuffers(station, &values, &flags);
    if (!values || !values->block() || values->capacity() < m_recordLength)
        return HUX::CollReadErr;
    char *record = values->block();
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        if (!readRun(m_header, &m_headerPlace, &m_coldHeaderReads, at, record, m_recordLength))
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("station %1: the .hob ends inside the record at "
                                            "offset %2")
                                 .arg(index)
                                 .arg(at));
    }
    if (m_swapped)
        convertRecord(record);

    const RecordView r(record, m_recordLength, hostByteOrder());
    const int32_t valueCount = r.i32(GenRecord::ValueCount);
    const int samples = variableCount() > 0 ? r.u16(GenRecord::Counts) : 0;
    const qint64 offset = r.u32(GenRecord::BlockOffset);
    PStation *const laid = stationRecord(station);
    const HUX::Status checked = checkRecord(index, samples, valueCount, offset, record + GenRecord::Counts,
                                            laid ? laid->blockLayout() : nullptr);
    if (checked != HUX::NoErr)
        return checked;
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, &offset, &samples);
    if (flags && flags->block())
        std::memset(flags->block(), m_stationScheme.defaultFlag(),
                    static_cast<size_t>(flags->capacity()));
    return HUX::NoErr;
}

HUX::Status PGenCollection::readRecordInfo(int index, RecordInfo *info)
{
    if (!m_header || index < 0 || index >= m_stationCount)
        return HUX::CollReadErr;
    char bytes[8];
    const qint64 at =
        MagicLength + static_cast<qint64>(m_recordLength) * index + GenRecord::BlockOffset;
    {
        // From the bytes read ahead where they hold the field, else straight
        // from the file; either way the run of record reads is left as it
        // stands, as storing asks for the fields of the station and the one
        // before it between two records of the run.
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        const char *held = m_headerAhead.held(at, sizeof bytes);
        bool read = held != nullptr;
        if (held) {
            std::memcpy(bytes, held, sizeof bytes);
        } else if (std::fflush(m_header) == 0) {
            read = preadWhole(fileno(m_header), bytes, sizeof bytes, at) == 0;
            m_headerPlace.position = -1;
        }
        if (read)
            m_pendingStores.overlay(0, at, bytes, sizeof bytes);
        if (!read)
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("station %1: the .hob ends inside the record at "
                                            "offset %2")
                                 .arg(index)
                                 .arg(at));
    }
    const RecordView r(bytes, sizeof bytes, m_swapped ? ByteOrder::Big : ByteOrder::Little);
    info->offset = r.u32(0);
    info->valueCount = r.i32(4);
    if (info->valueCount < 0 || info->valueCount >= MaxStoredValues)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: value count %2 at offset %3 of the .hob is "
                                        "outside 0 to %4")
                             .arg(index)
                             .arg(info->valueCount)
                             .arg(at + 4)
                             .arg(MaxStoredValues - 1));
    const qint64 size = dataSizeFor(info->end());
    if (info->end() > size)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: block at %2 ends at %3, beyond the .dob's "
                                        "%4 bytes")
                             .arg(index)
                             .arg(info->offset)
                             .arg(info->end())
                             .arg(size));
    return HUX::NoErr;
}

namespace {

// The variables whose values a ".dob" block holds, in the block's order.
// stored[0] stands for the first variable, counted (first 0) only when its
// values are in the block: the first count is the station's sample count, so
// only the value count tells.
struct GenBlockVariables
{
    // Read for every station: no allocation for a usual number of variables.
    QVarLengthArray<int, 64> stored;
    int first = 1;
    bool countsWithin = true;
};

HUX::Status genListStoredVariables(const quint32 *counts, int nData, int n, int valueCount, int index,
                                   GenBlockVariables *block)
{
    QVarLengthArray<int, 64> &stored = block->stored;
    stored.resize(qMax(1, nData));
    // The counts without a call per variable; the list is written through a
    // pointer of its own, as the compiler would otherwise keep the array's
    // size in memory over the loop.
    int *const storedAt = stored.data();
    storedAt[0] = 0;
    int storedCount = 1;
    bool countsWithin = true;
    for (int v = 1; v < nData; ++v) {
        const int count = countOf(counts, v);
        storedAt[storedCount] = v;
        storedCount += count > 0 ? 1 : 0;
        countsWithin = countsWithin && count <= n;
    }
    stored.resize(storedCount);
    block->countsWithin = countsWithin;
    if (n > 0 && nData > 0 && static_cast<qint64>(n) * stored.size() == valueCount)
        block->first = 0;
    else if (static_cast<qint64>(n) * (stored.size() - 1) != valueCount)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: value count %2 does not match %3 samples of "
                                        "%4 variables with values")
                             .arg(index)
                             .arg(valueCount)
                             .arg(n)
                             .arg(stored.size() - 1));
    return HUX::NoErr;
}

// The key a block layout is laid for: the sample and value counts, the
// first variable with values and the list of them (written over the
// layout's own, so that its bytes are reused).
void genNoteLayoutKey(QByteArray *key, int n, int valueCount, const GenBlockVariables &block)
{
    const int shape[] = {n, valueCount, block.first, block.stored.size()};
    const size_t storedBytes = sizeof(int) * static_cast<size_t>(block.stored.size());
    key->resize(static_cast<int>(sizeof shape + storedBytes));
    std::memcpy(key->data(), shape, sizeof shape);
    std::memcpy(key->data() + sizeof shape, block.stored.constData(), storedBytes);
}

// Whether the layout was laid for a block of this key, compared without
// building the key.
bool genLayoutLaidFor(const RBlockLayout *layout, int n, int valueCount, const GenBlockVariables &block)
{
    const int shape[] = {n, valueCount, block.first, block.stored.size()};
    const size_t shapeBytes = sizeof shape;
    const size_t keyBytes = shapeBytes + sizeof(int) * static_cast<size_t>(block.stored.size());
    return static_cast<size_t>(layout->shape.size()) == keyBytes
           && std::memcmp(layout->shape.constData(), shape, shapeBytes) == 0
           && std::memcmp(layout->shape.constData() + shapeBytes, block.stored.constData(),
                          keyBytes - shapeBytes)
                  == 0;
}

// The value and flag blocks of a station in its buffers: a known layout
// reuses the buffers' blocks, any other claims them as allocateSingle does.
bool genClaimBlocks(RRecordBuffer *values, RRecordBuffer *flags, bool known, int valueCount, int n,
                    char **valueBlock, char **flagBlock)
{
    if (known) {
        values->clearUsed();
        flags->clearUsed();
        *valueBlock = values->useBytes(4 * valueCount);
        *flagBlock = flags->useBytes(valueCount + n);
    } else {
        *valueBlock = values->allocateSingle(4 * valueCount);
        *flagBlock = flags->allocateSingle(valueCount + n);
    }
    return (valueCount <= 0 || *valueBlock) && (valueCount + n <= 0 || *flagBlock);
}

} // namespace

// Stations of one shape have one layout: where the sample and value counts
// and the variables with values repeat those of the last block laid, its
// entries are taken as a whole once the block is read (the block itself
// claimed as allocateSingle claims it), instead of being declared record by
// record. A record whose counts repeat those the layout was laid for (a run
// of stations of one shape) takes it without a look at the counts.
HUX::Status PGenCollection::readStationData(HUXStation *station)
{
    if (!station || !m_data)
        return HUX::CollReadErr;
    int valueCount = 0;
    qint64 offset = 0;
    stationRecordInfo(station, &valueCount, nullptr, nullptr, nullptr, &offset);
    const int n = stationSampleCount(station);
    const quint32 *counts = stationCountArray(station);
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, &values, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!values || !flags || !counts)
        return HUX::CollReadErr;
    const int index = station->stationIndex();
    if (n < 0 || n >= MaxSamples || valueCount < 0 || valueCount >= MaxStoredValues)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: %2 samples and %3 values are beyond the "
                                        "format's limits")
                             .arg(index)
                             .arg(n)
                             .arg(valueCount));

    PStation *const record = stationRecord(station);
    RBlockLayout *const layout = record ? record->blockLayout() : nullptr;
    const char *const countBytes = reinterpret_cast<const char *>(counts);
    const bool sizesKept = layout && layout->parts[0].indexSize() == values->indexSize()
                           && layout->parts[1].indexSize() == flags->indexSize();
    const bool repeated = sizesKept && repeatsLaidCounts(layout, n, valueCount, countBytes);

    GenBlockVariables block;
    if (!repeated) {
        const HUX::Status listed = genListStoredVariables(counts, variableCount(), n, valueCount, index, &block);
        if (listed != HUX::NoErr)
            return listed;
    }
    const qint64 blockBytes = 5 * static_cast<qint64>(valueCount);
    if (offset < 0 || offset + blockBytes > dataSizeFor(offset + blockBytes))
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: block at %2 of %3 bytes ends beyond the .dob's "
                                        "%4 bytes")
                             .arg(index)
                             .arg(offset)
                             .arg(blockBytes)
                             .arg(m_dataSize));

    const bool known = repeated || (sizesKept && genLayoutLaidFor(layout, n, valueCount, block));
    char *valueBlock = nullptr;
    char *flagBlock = nullptr;
    if (!genClaimBlocks(values, flags, known, valueCount, n, &valueBlock, &flagBlock))
        return HUX::OutOfMemory;
    if (valueCount > 0) {
        const HUX::Status read = readDataBlock(index, offset, valueCount, valueBlock, flagBlock);
        if (read != HUX::NoErr)
            return read;
    }
    if (m_swapped)
        swapBytes32(valueBlock, valueCount);
    if (n > 0)
        std::memset(flagBlock + valueCount, '1', static_cast<size_t>(n));

    if (known) {
        values->takeEntries(layout->parts[0]);
        flags->takeEntries(layout->parts[1]);
        // Counts of the same layout, and sound: the next station that
        // repeats them takes it at once.
        if (!repeated && block.countsWithin)
            noteLaidCounts(layout, n, valueCount, countBytes);
        return HUX::NoErr;
    }
    declareBlockEntries(values, flags, n, valueCount, block.stored.constData(), block.first,
                        block.stored.size());
    if (layout) {
        genNoteLayoutKey(&layout->shape, n, valueCount, block);
        keepBlockLayout(layout, values, flags);
        if (block.countsWithin)
            noteLaidCounts(layout, n, valueCount, countBytes);
    }
    return HUX::NoErr;
}

HUX::Status PGenCollection::readDataBlock(int index, qint64 offset, int valueCount, char *valueBlock,
                                          char *flagBlock)
{
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    // Blocks still on their way to the file go first.
    if (m_dataBehind && !m_dataBehind->finish())
        return HUX::fail(HUX::CollReadErr, QStringLiteral("%1: the blocks stored last could not be written")
                                               .arg(dataFilePath()));
    // A block that continues a run of reads comes from the bytes read ahead,
    // its flag digits turned into flags on the way; any other is read
    // straight into its buffers (values and flag digits follow each other in
    // the block).
    const qint64 valueBytes = 4 * static_cast<qint64>(valueCount);
    const qint64 blockBytes = valueBytes + valueCount;
    const auto readDirect = [&](bool again) {
        return readCold(m_data, &m_dataPlace, &m_coldDataReads, offset, valueBlock, valueBytes, again)
               && readCold(m_data, &m_dataPlace, &m_coldDataReads, offset + valueBytes, flagBlock,
                           valueCount, true);
    };
    bool direct = readDirect(false);
    const char *run = nullptr;
    if (!direct && blockBytes <= RReadAhead::Bytes)
        run = aheadBytes(m_data, &m_dataPlace, offset, blockBytes);
    else if (!direct)
        direct = readDirect(true);
    m_dataPlace.position = -1;
    if (!direct && !run)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("station %1: the .dob cannot be read from %2 to %3")
                             .arg(index)
                             .arg(offset)
                             .arg(offset + blockBytes));
    if (run)
        std::memcpy(valueBlock, run, static_cast<size_t>(valueBytes));
    // A block stored in place and still waiting for its journal: its bytes
    // go over the file's before the flag digits become flags.
    if (m_pendingStores.overlaps(1, offset, blockBytes)) {
        if (run)
            std::memcpy(flagBlock, run + valueBytes, static_cast<size_t>(valueCount));
        run = nullptr;
        m_pendingStores.overlay(1, offset, valueBlock, valueBytes);
        m_pendingStores.overlay(1, offset + valueBytes, flagBlock, valueCount);
    }
    addToBytes(reinterpret_cast<unsigned char *>(flagBlock),
               reinterpret_cast<const unsigned char *>(run ? run + valueBytes : flagBlock), valueCount, '0');
    return HUX::NoErr;
}

void PGenCollection::declareBlockEntries(RRecordBuffer *values, RRecordBuffer *flags, int n, int valueCount,
                                         const int *stored, int first, int storedCount)
{
    // The records fill both blocks exactly (the value count is n for each of
    // them, as the listing checked): declared without a bounds check each.
    int j = 0;
    for (int k = first; k < storedCount; ++k) {
        const int v = stored[k];
        values->setEntry(v, 4 * j, 4 * n);
        flags->setEntry(v, j, n);
        j += n;
    }
    if (flags->block())
        flags->setEntry(-2, valueCount, n);
}

void PGenCollection::keepBlockLayout(RBlockLayout *layout, const RRecordBuffer *values,
                                     const RRecordBuffer *flags)
{
    for (int k = 0; k < 2; ++k) {
        const RRecordBuffer *const buffer = k == 0 ? values : flags;
        layout->parts[k].resizeIndex(buffer->indexSize());
        layout->parts[k].takeEntries(*buffer);
    }
    layout->laidForSoundRecord = false;
}

HUX::Status PGenCollection::readStation(int index, HUXStation *station, bool *recordRead)
{
    const HUX::Status status = readStationRecord(index, station);
    *recordRead = status == HUX::NoErr;
    if (!*recordRead)
        return status;
    // The station keeps the entries of its data buffers for this read:
    // values and flags are laid below, and the format has neither error
    // values nor sample infos, whose entries a station edited in memory
    // may still hold.
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, &infos, nullptr, nullptr);
    if (errors)
        errors->clear();
    if (infos)
        infos->clear();
    return readStationData(station);
}

HUX::Status PGenCollection::readDataValues(HUXStation *station, int var, int valueType,
                                           double *out)
{
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    const int n = stationSampleCount(station);
    const char *record = values ? values->find(var) : nullptr;
    if (!record || !out || valueType < 1 || valueType > 8
        || values->recordLength(var) < n * valueTypeSize(valueType, 0))
        return HUX::BadParameter;
    if (valueType == HUXVariable::FLOAT) {
        floatsToDoubles(out, record, n);
        return HUX::NoErr;
    }
    return storedToDoubles(out, record, valueType, n) ? HUX::NoErr : HUX::BadParameter;
}

// --- Storing ---------------------------------------------------------------------

void PGenCollection::storedVariables(HUXStation *station, QVector<int> *out) const
{
    QVector<int> &vars = *out;
    vars.clear();
    const int n = stationSampleCount(station);
    const int nData = variableCount();
    if (n < 1 || nData < 1)
        return;
    // The first count of a record is the station's sample count, so the
    // first variable always has its n places in the block, missing values
    // where it holds none; a reader then finds every variable where its
    // count says.
    vars.append(0);
    const quint32 *counts = stationCountArray(station);
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!counts || !values)
        return;
    // The counts without a call per variable.
    for (int v = 1; v < nData; ++v) {
        if (countOf(counts, v) > 0 && values->find(v))
            vars.append(v);
    }
}

void PGenCollection::normalizeHeader(HUXStation *station)
{
    const int n = stationSampleCount(station);
    for (int type : {HUXVariable::METACRUISE, HUXVariable::METASTATION}) {
        HUXVariable *var = metaVariableOfType(type);
        if (var && station->metaTextIs(var, ""))
            setStationTextValue(station, var, 0, QStringLiteral("unknown"), KeepFlag);
    }
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METATYPE)) {
        // Mostly the type is empty (an import leaves it to the store): told
        // without making its text.
        const bool empty = station->metaTextIs(var, "");
        const QString type = empty ? QString() : station->metaValueText(var);
        if (empty || type.isEmpty() || (type.at(0) != QLatin1Char('B') && type.at(0) != QLatin1Char('C')))
            setStationTextValue(station, var, 0,
                                *HUXStation::typeCodeForSampleCount(n) == 'B' ? QStringLiteral("B")
                                                                               : QStringLiteral("C"),
                                KeepFlag);
    }

    // Missing positions, depths, dates and times stay missing: a made-up
    // value could not be told from a measured one.
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METALONGITUDE)) {
        double lon = station->metaValue(var);
        if (!HUX::isMissing(lon) && (lon < 0.0 || lon > 360.0)) {
            if (lon < 0.0)
                lon += 360.0;
            else
                lon -= 360.0;
            setStationValue(station, var, 0, lon, KeepFlag);
        }
    }

    HUXVariable *hourVar = metaVariableOfType(HUXVariable::METAHOUR);
    HUXVariable *minuteVar = metaVariableOfType(HUXVariable::METAMINUTE);
    if (hourVar && minuteVar && station->metaValue(hourVar) == 24.0
        && station->metaValue(minuteVar) == 0.0) {
        // Midnight at the end of a day is the start of the next one.
        setStationValue(station, hourVar, 0, 0.0, KeepFlag);
        HUXVariable *yearVar = metaVariableOfType(HUXVariable::METAYEAR);
        HUXVariable *monthVar = metaVariableOfType(HUXVariable::METAMONTH);
        HUXVariable *dayVar = metaVariableOfType(HUXVariable::METADAY);
        const double y = yearVar ? station->metaValue(yearVar) : HUX::MissingValue;
        const double m = monthVar ? station->metaValue(monthVar) : HUX::MissingValue;
        const double d = dayVar ? station->metaValue(dayVar) : HUX::MissingValue;
        if (!HUX::isMissing(y) && !HUX::isMissing(m) && !HUX::isMissing(d) && m >= 1 && m <= 12
            && d >= 1 && d <= daysInMonth(static_cast<int>(y), static_cast<int>(m))) {
            int year = 0, month = 0, day = 0;
            dateFromAbsoluteDay(
                absoluteDay(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) + 1,
                year, month, day);
            setStationValue(station, yearVar, 0, year, KeepFlag);
            setStationValue(station, monthVar, 0, month, KeepFlag);
            setStationValue(station, dayVar, 0, day, KeepFlag);
        }
    }

    double minimum = HUX::MissingValue;
    double maximum = -HUX::MissingValue;
    stationValueRange(station, variable(m_primaryVarIndex), &minimum, &maximum);
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METAPRIMVARMIN))
        setStationValue(station, var, 0, minimum, KeepFlag);
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METAPRIMVARMAX))
        setStationValue(station, var, 0, maximum, KeepFlag);
}

HUX::Status PGenCollection::buildBlock(HUXStation *station, const QVector<int> &vars,
                                       QByteArray *blockBytes)
{
    const int n = stationSampleCount(station);
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, &values, &flags, nullptr, nullptr, nullptr, nullptr);
    const qint64 valueCount = static_cast<qint64>(n) * vars.size();
    if (n < 0 || valueCount >= MaxStoredValues)
        return HUX::CollWriteErr;

    // The whole block is built here and goes out in one write.
    QByteArray &block = *blockBytes;
    block.resize(static_cast<int>(5 * valueCount));
    char *out = block.data();
    for (int v : vars) {
        int length = -1;
        const char *record = values ? values->find(v, &length) : nullptr;
        if (record && length >= 4 * n)
            std::memcpy(out, record, 4 * static_cast<size_t>(n));
        else
            fillMissingValues(out, HUXVariable::FLOAT, 4, n);
        out += 4 * n;
    }
    if (m_swapped)
        swapBytes32(block.data(), valueCount);

    for (int v : vars) {
        const HUXVariable *var = variable(v);
        const char fallback = var ? var->defaultQualityFlag() : '1';
        int flagLength = -1;
        const char *flagRecord = flags ? flags->find(v, &flagLength) : nullptr;
        const bool haveFlags = flagRecord && flagLength >= n;
        if (haveFlags) {
            // flagDigit of every flag, in a form that becomes vector code: a
            // byte is a digit exactly when it lies less than ten above '0'.
            const auto fallbackDigit = static_cast<unsigned char>(flagDigit(fallback, fallback));
            auto *digits = reinterpret_cast<unsigned char *>(out);
            const auto *codes = reinterpret_cast<const unsigned char *>(flagRecord);
            // Mostly every sample carries one flag: one digit for all.
            if (n > 0 && allBytesEqual(codes, n)) {
                const auto d = static_cast<unsigned char>(codes[0] - '0');
                std::memset(digits, d <= 9 ? d : fallbackDigit, static_cast<size_t>(n));
                out += n;
                continue;
            }
            for (int k = 0; k < n; ++k) {
                const auto d = static_cast<unsigned char>(codes[k] - '0');
                digits[k] = d <= 9 ? d : fallbackDigit;
            }
            out += n;
            continue;
        }
        const char missingFlag = var ? var->missingValueQualityFlag() : '1';
        const char *record = values ? values->find(v) : nullptr;
        const bool haveValues = record && values->recordLength(v) >= 4 * n;
        for (int k = 0; k < n; ++k) {
            const bool present =
                haveValues && !HUX::isMissing(storedValueToDouble(record + 4 * k, HUXVariable::FLOAT));
            out[k] = flagDigit(present ? fallback : missingFlag, fallback);
        }
        out += n;
    }
    return HUX::NoErr;
}

HUX::Status PGenCollection::writeBlock(HUXStation *station, const QVector<int> &vars,
                                       qint64 offset)
{
    if (!m_data || offset < 0)
        return HUX::CollWriteErr;
    const HUX::Status built = buildBlock(station, vars, &m_writeBuffer);
    if (built != HUX::NoErr)
        return built;
    const QByteArray &block = m_writeBuffer;
    // Stores in place still waiting for their journal go first: they may
    // lie under this block.
    const HUX::Status stores = flushPendingStores();
    if (stores != HUX::NoErr)
        return stores;
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    m_dataAhead.drop();
    const bool behind = !m_writeThrough && m_accessMode == ReadWrite;
    if (behind || m_writeThrough) {
        // Past the stream: with write-through each store goes out before it
        // returns, in one write; without it the blocks go to a second
        // thread. The flush first drops what the stream has read, as it may
        // lie under these bytes.
        m_dataPlace.position = -1;
        bool written = false;
        if (behind) {
            if (!m_dataBehind && std::fflush(m_data) == 0)
                m_dataBehind.reset(new RWriteBehind(fileno(m_data)));
            written = m_dataBehind && m_dataBehind->append(offset, block.constData(), block.size());
        } else {
            written = std::fflush(m_data) == 0
                      && pwriteWhole(fileno(m_data), block.constData(), block.size(), offset) == 0;
        }
        if (!written)
            return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: a block cannot be written at %2")
                                                    .arg(dataFilePath())
                                                    .arg(offset));
        m_dataSize = std::max(m_dataSize, offset + block.size());
        m_uncounted += block.size();
        return HUX::NoErr;
    }
    if (!placeStream(m_data, &m_dataPlace, offset, true)
        || std::fwrite(block.constData(), 1, static_cast<size_t>(block.size()), m_data)
               != static_cast<size_t>(block.size())) {
        m_dataPlace.position = -1;
        return HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: a block cannot be written at %2")
                                                .arg(dataFilePath())
                                                .arg(offset));
    }
    m_dataPlace.position = offset + block.size();
    m_dataSize = std::max(m_dataSize, m_dataPlace.position);
    m_uncounted += block.size();
    return HUX::NoErr;
}

HUX::Status PGenCollection::writeStationData(int index, HUXStation *station, qint64 dataOffset)
{
    if (!station)
        return HUX::CollWriteErr;
    storedVariables(station, &m_storedVars);
    const QVector<int> &vars = m_storedVars;
    const qint64 count = static_cast<qint64>(stationSampleCount(station)) * vars.size();
    if (count >= MaxStoredValues)
        return HUX::CollWriteErr;
    const int valueCount = static_cast<int>(count);
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, nullptr, nullptr);
    const HUX::Status status = writeBlock(station, vars, dataOffset);
    if (status != HUX::NoErr)
        return status;
    return writeStationRecord(index, station, dataOffset);
}

HUX::Status PGenCollection::writeStationRecord(int index, HUXStation *station, qint64 dataOffset)
{
    // A counted station's block reaches its file before the record that
    // points to it, and the record goes out whole.
    const bool counted = index >= 0 && index < m_stationCount;
    if (counted && flushFiles() != HUX::NoErr)
        return HUX::CollWriteErr;
    const HUX::Status status = putRecord(index, station, dataOffset);
    if (status != HUX::NoErr)
        return status;
    return counted || m_writeThrough ? flushFiles() : HUX::NoErr;
}

HUX::Status PGenCollection::buildRecord(int index, HUXStation *station, qint64 dataOffset,
                                        QByteArray *out)
{
    if (!station || !out || index < 0)
        return HUX::CollWriteErr;
    RRecordBuffer *values = nullptr;
    stationMetaBuffers(station, &values, nullptr);
    if (!values || !values->block() || values->capacity() < m_recordLength
        || m_recordLength < FixedRecordBytes)
        return HUX::CollWriteErr;
    // The record keeps 32 bits of the block offset; a block beyond them
    // could not be found again.
    if (dataOffset < 0 || dataOffset > MaxBlockOffset)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("station %1: block offset %2 does not fit 32 bits")
                             .arg(index)
                             .arg(dataOffset));
    const int n = stationSampleCount(station);
    if (n < 0 || n >= MaxSamples)
        return HUX::CollWriteErr;
    int valueCount = 0;
    stationRecordInfo(station, &valueCount, nullptr, nullptr, nullptr, nullptr);

    char *record = values->block();
    RecordWriter w(record, m_recordLength, hostByteOrder());
    if (variableCount() > 0)
        w.setU16(GenRecord::Counts, static_cast<quint16>(n));
    w.setI32(GenRecord::ValueCount, valueCount);
    w.setU32(GenRecord::BlockOffset, static_cast<uint32_t>(dataOffset));
    setStationRecordInfo(station, nullptr, nullptr, nullptr, nullptr, &dataOffset, nullptr);

    // Into the bytes out already holds, mostly of the last record.
    out->resize(m_recordLength);
    std::memcpy(out->data(), record, static_cast<size_t>(m_recordLength));
    if (m_swapped)
        convertRecord(out->data());
    return HUX::NoErr;
}

HUX::Status PGenCollection::putRecord(int index, HUXStation *station, qint64 dataOffset)
{
    if (!m_header)
        return HUX::CollWriteErr;
    QByteArray &out = m_recordBuffer;
    const HUX::Status status = buildRecord(index, station, dataOffset, &out);
    if (status != HUX::NoErr)
        return status;
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    // Stores in place still waiting for their journal go first: one may be
    // this station's.
    const HUX::Status stores = flushPendingStores();
    if (stores != HUX::NoErr)
        return stores;
    std::lock_guard<QBasicMutex> locker(*metadataMutex());
    m_headerAhead.drop();
    if (m_writeThrough) {
        // As a block with write-through: one write past the stream.
        m_headerPlace.position = -1;
        if (std::fflush(m_header) != 0 || pwriteWhole(fileno(m_header), out.constData(), m_recordLength, at) != 0)
            return HUX::fail(HUX::CollWriteErr,
                             QStringLiteral("station %1: the .hob cannot be written at %2").arg(index).arg(at));
        m_uncounted += m_recordLength;
        return HUX::NoErr;
    }
    if (!placeStream(m_header, &m_headerPlace, at, true)
        || std::fwrite(out.constData(), 1, static_cast<size_t>(m_recordLength), m_header)
               != static_cast<size_t>(m_recordLength)) {
        m_headerPlace.position = -1;
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("station %1: the .hob cannot be written at %2")
                             .arg(index)
                             .arg(at));
    }
    m_headerPlace.position = at + m_recordLength;
    m_uncounted += m_recordLength;
    return HUX::NoErr;
}


HUX::Status PGenCollection::writeInPlace(int index, HUXStation *station, const QVector<int> &vars,
                                         qint64 offset)
{
    // The new block lies over the old one, which the old record still
    // describes: both go into the store journal first, so that a kill
    // between them is finished from it by the next writer.
    HUX::Status status = buildBlock(station, vars, &m_writeBuffer);
    QByteArray record;
    if (status == HUX::NoErr)
        status = buildRecord(index, station, offset, &record);
    if (status == HUX::NoErr)
        status = m_writeThrough ? flushFiles() : flushStreams();
    if (status != HUX::NoErr)
        return status;
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    QVector<recordjournal::Range> ranges;
    if (!m_writeBuffer.isEmpty())
        ranges.push_back({1, offset, m_writeBuffer});
    ranges.push_back({0, at, record});
    if (!m_writeThrough)
        return addPendingStores(ranges);
    m_storeJournal.setPath(storeJournalPath());
    if (!m_storeJournal.begin(ranges))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the journal of station %2 cannot be written")
                             .arg(storeJournalPath())
                             .arg(index));
    bool written = false;
    {
        std::lock_guard<QBasicMutex> data(*dataMutex());
        m_dataAhead.drop();
        m_dataPlace.position = -1;
        written = pwriteWhole(fileno(m_data), m_writeBuffer.constData(), m_writeBuffer.size(), offset) == 0;
    }
    {
        std::lock_guard<QBasicMutex> meta(*metadataMutex());
        m_headerAhead.drop();
        m_headerPlace.position = -1;
        written = written && pwriteWhole(fileno(m_header), record.constData(), record.size(), at) == 0;
    }
    m_coldHeaderReads = ColdReads;
    m_coldDataReads = ColdReads;
    // A journal left valid after a failed write would be replayed over
    // whatever comes next.
    if (!m_storeJournal.finish() || !written)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: station %2 cannot be written in its place")
                             .arg(m_stem)
                             .arg(index));
    return HUX::NoErr;
}

HUX::Status PGenCollection::addPendingStores(const QVector<recordjournal::Range> &ranges)
{
    // A station stored twice before the journal, or more places than one
    // journal holds, take the waiting stores out first.
    if (!m_pendingStores.takes(ranges) || m_pendingStores.bytes() >= CountInterval) {
        const HUX::Status flushed = flushPendingStores();
        if (flushed != HUX::NoErr)
            return flushed;
    }
    const qint64 room = std::max<qint64>(CountInterval - m_pendingStores.bytes(), 0);
    for (const recordjournal::Range &r : ranges) {
        std::lock_guard<QBasicMutex> locker(r.file == 0 ? *metadataMutex() : *dataMutex());
        m_pendingStores.add(r, room + r.bytes.size());
    }
    return HUX::NoErr;
}

HUX::Status PGenCollection::flushPendingStores()
{
    if (m_pendingStores.isEmpty())
        return HUX::NoErr;
    const HUX::Status streams = flushStreams();
    if (streams != HUX::NoErr)
        return streams;
    const QVector<recordjournal::Range> ranges = m_pendingStores.ranges();
    m_storeJournal.setPath(storeJournalPath());
    // Not written, the files are untouched: the stores keep waiting.
    if (!m_storeJournal.begin(ranges))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the journal of %2 bytes of stations stored in their places "
                                        "cannot be written")
                             .arg(storeJournalPath())
                             .arg(m_pendingStores.bytes()));
    bool written = true;
    for (int file = 0; file < 2; ++file) {
        std::lock_guard<QBasicMutex> locker(file == 0 ? *metadataMutex() : *dataMutex());
        (file == 0 ? m_headerAhead : m_dataAhead).drop();
        (file == 0 ? m_headerPlace : m_dataPlace).position = -1;
        for (const recordjournal::Range &r : ranges) {
            if (r.file == file)
                written = written
                          && pwriteWhole(fileno(file == 0 ? m_header : m_data), r.bytes.constData(),
                                         r.bytes.size(), r.offset)
                                 == 0;
        }
        m_pendingStores.clear(file);
    }
    m_coldHeaderReads = ColdReads;
    m_coldDataReads = ColdReads;
    // A journal left valid after a failed write would be replayed over
    // whatever comes next.
    if (!m_storeJournal.finish() || !written)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: stations stored in their places cannot be written")
                             .arg(m_stem));
    return HUX::NoErr;
}

bool PGenCollection::replayStoreJournal()
{
    const QString path = storeJournalPath();
    if (!QFile::exists(path))
        return true;
    m_headerAhead.drop();
    m_dataAhead.drop();
    const qint64 headerSize = streamFileSize(m_header);
    const qint64 dataSize = streamFileSize(m_data);
    QVector<recordjournal::Range> ranges;
    bool valid = m_recordLength > 0
                 && recordjournal::StoreJournal::read(path, headerSize + dataSize, &ranges);
    const qint64 records = m_recordLength > 0 ? (headerSize - MagicLength) / m_recordLength : 0;
    qint64 count = -1;
    for (const recordjournal::Range &r : ranges) {
        if (r.file == CountRange) {
            // A deletion's new count: no more than the records the file holds.
            count = r.bytes.size() == 8 ? qFromLittleEndian<qint64>(r.bytes.constData()) : -1;
            valid = valid && count >= 0 && count <= records && count <= std::numeric_limits<int>::max();
            continue;
        }
        valid = valid && (r.file == 0 || r.file == 1)
                && r.offset + r.bytes.size() <= (r.file == 0 ? headerSize : dataSize)
                && (r.file == 1
                    || (r.offset >= MagicLength && (r.offset - MagicLength) % m_recordLength == 0
                        && r.bytes.size() % m_recordLength == 0));
    }
    for (const recordjournal::Range &r : ranges) {
        if (r.file == CountRange)
            continue;
        if (valid && pwriteWhole(fileno(r.file == 0 ? m_header : m_data), r.bytes.constData(),
                               r.bytes.size(), r.offset) != 0) {
            HUX::fail(HUX::CollOpenErr,
                      QStringLiteral("%1: a station stored when the program stopped could not be "
                                     "finished")
                          .arg(r.file == 0 ? headerFilePath() : dataFilePath()));
            return false;
        }
    }
    // The count goes out after the records it counts, as the deletion did.
    if (valid && count >= 0 && writeStationCount(static_cast<int>(count)) != HUX::NoErr) {
        HUX::fail(HUX::CollOpenErr,
                  QStringLiteral("%1: the station count of an interrupted deletion could not be "
                                 "written")
                      .arg(path));
        return false;
    }
    QFile::remove(path);
    return true;
}

HUX::Status PGenCollection::rewriteRecords(int index, const QByteArray &bytes)
{
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    std::lock_guard<QBasicMutex> locker(*metadataMutex());
    m_headerAhead.drop();
    m_headerPlace.position = -1;
    if (std::fflush(m_header) != 0)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: cannot be written").arg(headerFilePath()));
    const QString journal = recordJournalPath();
    if (!recordjournal::write(journal, at, bytes.constData(), bytes.size()))
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the journal of a record rewrite cannot be written")
                             .arg(journal));
    const bool written = pwriteWhole(fileno(m_header), bytes.constData(), bytes.size(), at) == 0;
    // A journal left behind after a failed write would be replayed over
    // whatever comes next.
    QFile::remove(journal);
    if (!written)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: the records from station %2 on cannot be rewritten")
                             .arg(headerFilePath())
                             .arg(index));
    return HUX::NoErr;
}

bool PGenCollection::replayRecordJournal()
{
    const QString path = recordJournalPath();
    if (!QFile::exists(path))
        return true;
    m_headerAhead.drop();
    const qint64 headerSize = streamFileSize(m_header);
    qint64 at = 0;
    QByteArray bytes;
    const bool valid = m_recordLength > 0
                       && recordjournal::read(path, headerSize, &at, &bytes)
                       && at >= MagicLength && (at - MagicLength) % m_recordLength == 0
                       && bytes.size() % m_recordLength == 0 && at + bytes.size() <= headerSize;
    if (valid && pwriteWhole(fileno(m_header), bytes.constData(), bytes.size(), at) != 0) {
        HUX::fail(HUX::CollOpenErr,
                  QStringLiteral("%1: the records of an interrupted rewrite could not be restored")
                      .arg(headerFilePath()));
        return false;
    }
    QFile::remove(path);
    return true;
}

HUX::Status PGenCollection::storeStation(int *index, HUXStation *station, bool)
{
    if (!index || !station || !m_header || !m_data || m_accessMode != ReadWrite)
        return HUX::CollWriteErr;
    // A station without samples is a header record with an empty block; one
    // beyond the limit would be written as a record that no reading takes.
    const int n = stationSampleCount(station);
    if (n < 0 || n >= MaxSamples)
        return HUX::fail(HUX::InvalidStationData,
                         QStringLiteral("a station of %1 samples cannot be stored; the format "
                                        "holds 0 to %2")
                             .arg(n)
                             .arg(MaxSamples - 1));
    normalizeHeader(station);

    storedVariables(station, &m_storedVars);
    const QVector<int> &vars = m_storedVars;
    const qint64 newCount = static_cast<qint64>(n) * vars.size();
    if (newCount >= MaxStoredValues)
        return HUX::fail(HUX::InvalidStationData,
                         QStringLiteral("a station of %1 values cannot be stored; the format "
                                        "holds fewer than %2")
                             .arg(newCount)
                             .arg(MaxStoredValues));

    const int count = m_stationCount;
    const bool append = *index < 0 || *index >= count;
    bool grown = false;
    qint64 offset = 0;
    HUX::Status status = HUX::NoErr;
    if (!append) {
        RecordInfo old;
        status = readRecordInfo(*index, &old);
        if (status != HUX::NoErr)
            return status;
        grown = newCount > old.valueCount;
        if (!grown && *index > 0) {
            RecordInfo previous;
            status = readRecordInfo(*index - 1, &previous);
            if (status != HUX::NoErr)
                return status;
            // Blocks lie in station order; should they not, the station's
            // own place is the one that surely is free.
            offset = std::min(previous.end(), old.offset);
        }
    }
    if (append || grown) {
        offset = m_appendOffset;
        if (offset < 0)
            return HUX::fail(HUX::CollWriteErr,
                             QStringLiteral("%1: the last station's block cannot be found; no "
                                            "block is appended")
                                 .arg(headerFilePath()));
    }
    if (offset > MaxBlockOffset)
        return HUX::fail(HUX::CollWriteErr,
                         QStringLiteral("%1: a block at %2 is beyond the 32-bit offsets")
                             .arg(dataFilePath())
                             .arg(offset));

    const int valueCount = static_cast<int>(newCount);
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, nullptr, nullptr);
    if (!append && !grown) {
        status = writeInPlace(*index, station, vars, offset);
        if (status == HUX::NoErr && *index == count - 1)
            m_appendOffset = offset + 5 * newCount;
        return status;
    }
    // The block goes first: until the records change, a failed write leaves
    // the collection as it was.
    status = writeBlock(station, vars, offset);
    if (status != HUX::NoErr)
        return status;
    const qint64 end = offset + 5 * newCount;

    if (append) {
        status = putRecord(count, station, offset);
        if (status != HUX::NoErr)
            return status;
        m_stationCount = count + 1;
        m_appendOffset = end;
        *index = count;
        if (m_writeThrough || m_uncounted >= CountInterval)
            return writeStationCount(-1);
        return HUX::NoErr;
    }
    if (!grown || *index == count - 1) {
        status = writeStationRecord(*index, station, offset);
        if (status == HUX::NoErr && (grown || *index == count - 1))
            m_appendOffset = end;
        return status;
    }

    // The grown station's block lies behind the last one; its record becomes
    // the last and the records behind its old place move up by one. All of
    // that is one rewrite of the records from its old place on, kept in a
    // journal first, so that a kill in the middle of it is finished by the
    // next writer and no station shows twice or not at all.
    status = flushFiles();
    if (status != HUX::NoErr)
        return status;
    const int behind = count - *index - 1;
    QByteArray records(behind * m_recordLength, Qt::Uninitialized);
    {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        const qint64 from = MagicLength + static_cast<qint64>(m_recordLength) * (*index + 1);
        if (preadWhole(fileno(m_header), records.data(), records.size(), from) != 0)
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("%1: the records after station %2 cannot be read")
                                 .arg(headerFilePath())
                                 .arg(*index));
    }
    QByteArray own;
    status = buildRecord(count - 1, station, offset, &own);
    if (status != HUX::NoErr)
        return status;
    status = rewriteRecords(*index, records + own);
    if (status != HUX::NoErr)
        return status;
    m_appendOffset = end;
    *index = count - 1;
    return HUX::NoErr;
}

CollectionFormat PGenCollection::formatEntry()
{
    CollectionFormat f;
    f.format = GenericFormat;
    f.name = QStringLiteral("HUXGENERIC");
    f.suffixes = QStringList{QStringLiteral(".var")};
    f.creationHint = QStringLiteral("New collection as: HUXGENERIC");
    f.mandatoryMetaCount = mandatoryMetaTemplateCount() - 1;
    // The header names its own data files, so the hint holds for any collection path.
    f.capabilities = CollectionFormat::Writable | CollectionFormat::HintForAnySuffix;
    f.maxSamples = 20000;
    f.maxValues = 100000;
    f.identify = [](const QString &path, const QByteArray &) {
        return path.endsWith(QLatin1String(".var"), Qt::CaseInsensitive) ? CollectionFormat::Yes
                                                                          : CollectionFormat::No;
    };
    f.makeBackEnd = [](HUXCollection *frontEnd, const QString &path) -> PCollection * {
        return new PGenCollection(frontEnd, path);
    };
    f.deleteFiles = &PGenCollection::deleteFiles;
    return f;
}
