// The copy of a CF5 collection into a new CF6 one at the byte level: the
// CF5 records and blocks are read in large pieces, turned into CF6 records
// and blocks with the conversions the station model applies, and written in
// large appends. The files come out as a copy through the station model
// writes them. Whatever this copy does not follow (a station the store
// would change or leave out, texts beyond ASCII, derived or text data
// variables, a record or block that does not add up) makes it give way: the
// caller then copies through the station model.

#include "rcollection.h"

#include "floatsamples.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "pcollectioninventory.h"
#include "pcruiseinfo.h"
#include "pstation.h"
#include "rcollectioninventory.h"
#include "recordview.h"
#include "rprogress.h"
#include "rrecordbuffer.h"
#include "rstation.h"
#include "sampleflags.h"
#include "statistics.h"
#include "typedvalues.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <future>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr int ExportingTask = 16;
// As the copy through the station model: below this many stations no
// progress bar, and a step per this many stations.
constexpr int ProgressThreshold = 300;
constexpr int StationsPerStep = 100;

// The fixed parts of the two formats' records and their headers.
namespace CF5Record {
constexpr int64_t DataOffset = 0;
constexpr int64_t FlagBytes = 8;
constexpr int64_t ValueBytes = 12;
constexpr int64_t SampleCount = 16;
constexpr int64_t Counts = 20;
constexpr int64_t HeaderBytes = 10;
} // namespace CF5Record

namespace CF6Record {
constexpr int64_t DataOffset = 0;
constexpr int64_t FlagBytes = 8;
constexpr int64_t ValueBytes = 12;
constexpr int64_t SampleCount = 16;
constexpr int64_t ErrorBytes = 20;
constexpr int64_t InfoBytes = 24;
constexpr int64_t Counts = 28;
constexpr int64_t HeaderBytes = 34;
} // namespace CF6Record

// Blocks start behind the data file's magic.
constexpr qint64 FirstBlockOffset = 6;

// Pieces of the source files read at once, and of the target files written
// at once: small enough that a piece is still in the processor's cache
// when it is converted or written.
constexpr qint64 ReadWindow = 256 << 10;
constexpr size_t WriteChunk = 256 << 10;

qint64 sizeOfFile(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

// A file read through one window that moves on as reads go past it.
class WindowReader
{
public:
    ~WindowReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool open(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        m_size = m_fd >= 0 ? sizeOfFile(m_fd) : -1;
        return m_size >= 0;
    }
    qint64 size() const { return m_size; }
    // The n bytes at offset, valid until the next call; null when they do not
    // lie in the file or cannot be read.
    const char *at(qint64 offset, qint64 n)
    {
        if (offset < 0 || n < 0 || offset > m_size || n > m_size - offset)
            return nullptr;
        if (offset >= m_start && offset - m_start + n <= m_filled)
            return m_buffer.get() + (offset - m_start);
        const qint64 want = std::min(std::max(n, ReadWindow), m_size - offset);
        if (m_capacity < want) {
            // Left unset: the read fills what is used.
            m_buffer.reset(new char[static_cast<size_t>(want)]);
            m_capacity = want;
        }
        qint64 done = 0;
        while (done < want) {
            const ssize_t got = pread(m_fd, m_buffer.get() + done, static_cast<size_t>(want - done),
                                      static_cast<off_t>(offset + done));
            if (got <= 0) {
                m_filled = 0;
                return nullptr;
            }
            done += got;
        }
        m_start = offset;
        m_filled = want;
        return m_buffer.get();
    }

private:
    int m_fd = -1;
    qint64 m_size = -1;
    qint64 m_start = 0;
    qint64 m_filled = 0;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_capacity = 0;
};

// Appends to a file in large writes.
class AppendWriter
{
public:
    ~AppendWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Opens the file, which must hold expectedSize bytes.
    bool open(const QString &path, qint64 expectedSize)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        return m_fd >= 0 && sizeOfFile(m_fd) == expectedSize;
    }
    // Room for n bytes at the end of what is pending, valid until the next
    // call; the bytes count as written.
    char *append(size_t n)
    {
        if (m_used + n > m_capacity) {
            if (!flush())
                return nullptr;
            if (n > m_capacity) {
                m_capacity = std::max(n, WriteChunk);
                m_buffer.reset(new char[m_capacity]);
            }
        }
        char *at = m_buffer.get() + m_used;
        m_used += n;
        return at;
    }
    bool flush()
    {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t put = ::write(m_fd, m_buffer.get() + done, m_used - done);
            if (put <= 0)
                return false;
            done += static_cast<size_t>(put);
        }
        m_used = 0;
        return true;
    }
    bool close()
    {
        const bool ok = flush() && m_fd >= 0 && ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_used = 0;
};

// A flag conversion between two schemes, worked out once for every code.
struct FlagTable
{
    std::array<quint8, 256> codes;
    FlagTable() { for (int c = 0; c < 256; ++c) codes[static_cast<size_t>(c)] = static_cast<quint8>(c); }
    FlagTable(const HUXQualityFlagSet &from, const HUXQualityFlagSet &to)
    {
        for (int c = 0; c < 256; ++c)
            codes[static_cast<size_t>(c)] =
                static_cast<quint8>(from.convertFlag(static_cast<char>(c), to));
    }
    quint8 operator()(quint8 code) const { return codes[code]; }
    void apply(quint8 *flags, int n) const
    {
        for (int i = 0; i < n; ++i)
            flags[i] = codes[flags[i]];
    }
};

// Where a meta variable's value and flag lie in a record of a collection
// whose records put the meta values from firstOffset on.
struct MetaLayout
{
    QVector<int> offsets;
    int valueBytes = 0;
    int count = 0;
};

MetaLayout metaLayout(const QList<HUXVariable *> &metas, int firstOffset)
{
    MetaLayout l;
    int offset = firstOffset;
    for (const HUXVariable *v : metas) {
        l.offsets.append(offset);
        offset += v->byteLength();
    }
    l.valueBytes = offset;
    l.count = metas.size();
    return l;
}

// One target meta value taken from a source one.
struct MetaCopy
{
    enum Kind { Number, Text, PoolText };
    Kind kind = Number;
    int sourceIndex = 0;
    int sourceType = 0;
    int sourceWidth = 0;
    int targetIndex = 0;
    int targetType = 0;
    int targetWidth = 0;
    // A number of the same type in both: its bytes, where a pass through a
    // double leaves them as they are.
    bool sameNumber = false;
    bool convertFlag = false;
    FlagTable flags;
    // The text last put into the pool and its id: the pool gives a text it
    // holds its id again and changes nothing.
    QByteArray lastText;
    quint32 lastId = PStation::NoPoolId;
    bool hasLast = false;
};

// A data variable as both collections store it.
struct DataCopy
{
    const HUXVariable *target = nullptr;
    int type = 0;
    int width = 0;
    const HUXQualityFlagSet *toScheme = nullptr;
    bool convertFlags = false;
    FlagTable flags;
    // FLOAT samples: the flag the store settles each converted code to for
    // a present value, and the one it gives every missing value.
    FlagTable present;
    quint8 missingFlag = 0;
};

// The flags normalizeSampleFlags gives a FLOAT sample of each code in the
// scheme, after the conversion into it, where the value is present.
FlagTable settledFlags(const HUXQualityFlagSet &scheme, const FlagTable &conversion)
{
    FlagTable present;
    for (int c = 0; c < 256; ++c)
        present.codes[static_cast<size_t>(c)] = presentSampleFlag(scheme, conversion(static_cast<quint8>(c)));
    return present;
}

bool isPlainNumber(int type)
{
    return type >= HUXVariable::FLOAT && type <= HUXVariable::SIGNED_BYTE;
}

int indexOfPointer(const QList<HUXVariable *> &list, const HUXVariable *v)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == v)
            return i;
    }
    return -1;
}

// The stored missing float.
const quint32 MissingFloatBits = [] {
    const float missing = -1e10f;
    quint32 bits;
    std::memcpy(&bits, &missing, sizeof bits);
    return bits;
}();

bool isNaNBits(quint32 bits)
{
    return (bits & 0x7fffffffu) > 0x7f800000u;
}

// n FLOAT samples as the store keeps them, in one pass: the values as they
// are, each flag settled by whether its value is present. Answers how many
// are present, or -1 for a NaN among them, which a pass through a double
// may change (a signalling one comes back quiet) and is left to the caller;
// every other float comes back from a double as it was.
int copyFloatSamples(char *__restrict values, quint8 *__restrict flags, const char *__restrict in,
                     const quint8 *__restrict inFlags, int n, const FlagTable &present,
                     quint8 missingFlag)
{
    int count = 0;
    bool nan = false;
    for (int k = 0; k < n; ++k) {
        quint32 bits;
        std::memcpy(&bits, in + 4 * static_cast<size_t>(k), sizeof bits);
        std::memcpy(values + 4 * static_cast<size_t>(k), &bits, sizeof bits);
        nan |= isNaNBits(bits);
        const bool isPresent = bits != MissingFloatBits;
        flags[k] = isPresent ? present(inFlags[k]) : missingFlag;
        count += isPresent;
    }
    return nan ? -1 : count;
}

// Whether a number of this type comes back from a double with its bytes
// unchanged: integers and missing values always do, floats and doubles
// unless they are NaN.
bool keepsItsBytes(const char *p, int type)
{
    if (type == HUXVariable::FLOAT) {
        quint32 bits;
        std::memcpy(&bits, p, sizeof bits);
        return !isNaNBits(bits);
    }
    if (type == HUXVariable::DOUBLE) {
        quint64 bits;
        std::memcpy(&bits, p, sizeof bits);
        return (bits & 0x7fffffffffffffffull) <= 0x7ff0000000000000ull;
    }
    return true;
}

bool isAscii(const char *p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

// The length of a text field's text: up to its first zero byte.
int fieldLength(const char *p, int width)
{
    const void *end = std::memchr(p, 0, static_cast<size_t>(width));
    return end ? static_cast<int>(static_cast<const char *>(end) - p) : width;
}

// Fills the inventory of a CF6 collection from its records file as the copy
// wrote it: the values its build reads station by station through the
// station model, taken from the bytes at the offsets of the layout. False
// where that cannot be done (the caller then builds it the usual way).
bool fillInventoryFromRecords(RCollection *c, PCollectionInventory *inventory,
                              const QString &recordsPath, const MetaLayout &layout, int recordBytes,
                              int stations, int vars, qint64 usedBytes)
{
    // Where each role's value lies, as a station finds its role variables.
    struct RoleField
    {
        int offset = -1;
        int type = 0;
        int width = 0;
    };
    RoleField roles[PStation::RoleCount];
    const QList<HUXVariable *> metas = c->metaVariables();
    const QList<RMetaVarTemplate> &templates = mandatoryMetaTemplates();
    for (int r = 0; r < PStation::RoleCount && r < templates.size(); ++r) {
        const HUXVariable *v = c->metaVariableByType(templates.at(r).varType);
        const int j = v ? indexOfPointer(metas, v) : -1;
        if (v && (j < 0 || j >= layout.offsets.size()))
            return false;
        if (j >= 0)
            roles[r] = {layout.offsets.at(j), v->valueType(), v->byteLength()};
    }
    // A CF6 cruise label is a pool text.
    const RoleField &cruise = roles[PStation::CruiseRole];
    if (cruise.offset < 0 || cruise.type != HUXVariable::INDEXED_TEXT)
        return false;
    const auto roleValue = [&](const char *record, int role) {
        const RoleField &f = roles[role];
        if (f.offset < 0 || f.type == HUXVariable::INDEXED_TEXT)
            return HUX::MissingValue;
        double v = storedValueToDouble(record + f.offset, f.type, f.width);
        if (role == PStation::LongitudeRole && v < 0.0 && v != HUX::MissingValue)
            v += 360.0;
        return v;
    };

    WindowReader records;
    if (!records.open(recordsPath)
        || records.size() < CF6Record::HeaderBytes + static_cast<qint64>(recordBytes) * stations
        || !inventory->allocate(stations, vars))
        return false;
    PCollection *backEnd = c->backEnd();
    std::vector<int> counts(static_cast<size_t>(vars));
    QString label;
    quint32 labelId = PStation::NoPoolId;
    HUXCruiseInfo *cruiseInfo = nullptr;
    for (int s = 0; s < stations; ++s) {
        const char *record =
            records.at(CF6Record::HeaderBytes + static_cast<qint64>(recordBytes) * s, recordBytes);
        if (!record)
            return false;
        // The label, and with it the cruise record, change rarely.
        quint32 id;
        std::memcpy(&id, record + cruise.offset, sizeof id);
        if (id != labelId || !cruiseInfo) {
            label = id == PStation::NoPoolId ? QString() : backEnd->poolString(static_cast<int>(id));
            labelId = id;
            cruiseInfo = nullptr;
        }

        const RecordView r(record, recordBytes, ByteOrder::Little);
        PStationEntry e;
        e.index = s;
        const RoleField &accession = roles[PStation::AccessionNumberRole];
        if (accession.offset >= 0)
            std::memcpy(&e.accessionNumber, record + accession.offset, sizeof e.accessionNumber);
        e.longitude = roleValue(record, PStation::LongitudeRole);
        e.latitude = roleValue(record, PStation::LatitudeRole);
        e.year = roleValue(record, PStation::YearRole);
        e.month = roleValue(record, PStation::MonthRole);
        e.day = roleValue(record, PStation::DayRole);
        e.hour = roleValue(record, PStation::HourRole);
        e.minute = roleValue(record, PStation::MinuteRole);
        e.second = roleValue(record, PStation::SecondRole);
        e.sampleCount = r.i32(CF6Record::SampleCount);
        for (int i = 0; i < vars; ++i)
            counts[static_cast<size_t>(i)] = static_cast<int>(r.u32(CF6Record::Counts + 4 * i));
        e.varCounts = counts.data();
        if (!r.ok())
            return false;
        cruiseInfo = inventory->addStation(label, e, cruiseInfo);
    }
    inventory->finishBuild(usedBytes);
    return true;
}

} // namespace

HUX::Status RCollection::copyCF5RecordsToCF6(const QString &path, const QList<HUXVariable *> &meta,
                                             bool *covered)
{
    *covered = false;
    if (formatCode() != PCollection::CF5Format || hostByteOrder() != ByteOrder::Little)
        return HUX::NoErr;
    const QList<HUXVariable *> data = variables();
    const QList<HUXVariable *> sourceMetas = metaVariables();
    const int vars = data.size();
    for (int i = 0; i < vars; ++i) {
        const HUXVariable *v = data.at(i);
        // Derived variables are computed and text ones converted per
        // sample: both are the station model's.
        if (!v || v->id() != i || v->isDerived() || !v->isNumeric() || !isPlainNumber(v->valueType())
            || valueTypeSize(v->valueType(), v->byteLength()) != v->byteLength())
            return HUX::NoErr;
    }
    for (int j = 0; j < sourceMetas.size(); ++j) {
        if (!sourceMetas.at(j) || sourceMetas.at(j)->id() != j)
            return HUX::NoErr;
    }
    // Stores that wait in the source's streams go to its files first.
    if (backEnd()->writeStationCount(-1) != HUX::NoErr)
        return HUX::NoErr;

    int primaryIndex = 0;
    for (int i = 0; i < vars; ++i) {
        if (data.at(i)->id() == primaryVarIndex()) {
            primaryIndex = i;
            break;
        }
    }
    HUXVariableSet set = variableSet();
    set.clear();
    for (HUXVariable *v : meta)
        set.appendMetaVariable(v->clone());
    for (HUXVariable *v : data)
        set.appendVariable(v->clone());
    set.setPrimaryVarIndex(primaryIndex);

    const int total = stationCount();
    const int depth = m_progress && total > ProgressThreshold
                          ? m_progress->begin(ExportingTask, total / StationsPerStep)
                          : 0;
    const auto finish = [&](HUX::Status status) {
        if (m_progress && depth)
            m_progress->end(depth);
        return status;
    };
    std::unique_ptr<RCollection> target(new RCollection(path, QString(), nullptr));
    const HUX::Status created = target->create(set);
    if (created != HUX::NoErr)
        return finish(created);
    // Opened without its companions: the copy is written as bytes, and its
    // inventory is built from the records once they are out (one built now
    // of no stations would only be written to the disk to be replaced).
    const HUX::Status opened = target->HUXCollection::open(PCollection::ReadWrite, QString());
    if (opened != HUX::NoErr) {
        target->close();
        return finish(opened);
    }
    const QString targetPath = target->path();
    // Gives way to the station model: the copy so far goes.
    const auto giveWay = [&]() {
        target->close();
        target.reset();
        PCollection::deleteCollection(targetPath, true);
        return finish(HUX::NoErr);
    };

    // --- The layouts and the conversions of the meta values --------------
    PCollection *out = target->backEnd();
    const QList<HUXVariable *> targetMetas = target->metaVariables();
    if (target->variableCount() != vars)
        return giveWay();
    const MetaLayout from = metaLayout(sourceMetas, CF5Record::Counts + 4 * vars);
    const MetaLayout to = metaLayout(targetMetas, CF6Record::Counts + 5 * vars);
    const int sourceRecord = from.valueBytes + from.count + 1;
    const int targetRecord = to.valueBytes + to.count + 1;

    // A reset station of the target gives every byte no copy sets; the
    // station goes before the collection it belongs to.
    std::vector<char> templateRecord(static_cast<size_t>(targetRecord));
    const bool laidOut = [&]() {
        RStation blank(target.get(), 100);
        blank.resetMetaData();
        RRecordBuffer *blankValues = nullptr;
        RRecordBuffer *blankFlags = nullptr;
        PCollection::stationMetaBuffers(&blank, &blankValues, &blankFlags);
        if (!blankValues || !blankFlags || !blankValues->block() || !blankFlags->block()
            || blankValues->capacity() < to.valueBytes || blankFlags->capacity() < to.count + 1)
            return false;
        for (int j = 0; j < to.count; ++j) {
            const HUXVariable *v = targetMetas.at(j);
            if (!v || v->id() != j || blankValues->find(j) != blankValues->block() + to.offsets.at(j)
                || blankFlags->find(j) != blankFlags->block() + j)
                return false;
        }
        if (blankFlags->find(PStation::ExtraFlagRecord) != blankFlags->block() + to.count)
            return false;
        std::memcpy(templateRecord.data(), blankValues->block(), static_cast<size_t>(to.valueBytes));
        std::memcpy(templateRecord.data() + to.valueBytes, blankFlags->block(),
                    static_cast<size_t>(to.count) + 1);
        return true;
    }();
    if (!laidOut)
        return giveWay();

    QVector<MetaCopy> metaCopies;
    for (int j = 0; j < to.count; ++j) {
        HUXVariable *m = targetMetas.at(j);
        const int type = m->varType();
        HUXVariable *origin = nullptr;
        if (type == HUXVariable::METABASIC) {
            const HUXVariable *entry = meta.value(j, nullptr);
            origin = entry && entry->id() >= 0 ? metaVariable(entry->id()) : nullptr;
        } else {
            origin = metaVariableByType(type);
        }
        if (!origin)
            continue;
        // A copied accession number moves the target's counter on: the
        // back end's to follow.
        if (type == HUXVariable::METAACCESSIONNUMBER)
            return giveWay();
        MetaCopy c;
        c.sourceIndex = indexOfPointer(sourceMetas, origin);
        c.sourceType = origin->valueType();
        c.sourceWidth = origin->byteLength();
        c.targetIndex = j;
        c.targetType = m->valueType();
        c.targetWidth = m->byteLength();
        if (origin->qualityFlagSet() && m->qualityFlagSet()) {
            c.convertFlag = true;
            c.flags = FlagTable(*origin->qualityFlagSet(), *m->qualityFlagSet());
        }
        if (c.sourceIndex < 0)
            return giveWay();
        if (m->isNumeric() && origin->isNumeric() && isPlainNumber(c.sourceType)
            && isPlainNumber(c.targetType)
            && valueTypeSize(c.targetType, c.targetWidth) == c.targetWidth) {
            c.kind = MetaCopy::Number;
            c.sameNumber = c.sourceType == c.targetType && c.sourceWidth == c.targetWidth;
        } else if (c.sourceType == HUXVariable::TEXT && c.targetType == HUXVariable::TEXT
                   && c.targetWidth >= 1) {
            c.kind = MetaCopy::Text;
        } else if (c.sourceType == HUXVariable::TEXT && c.targetType == HUXVariable::INDEXED_TEXT
                   && c.targetWidth == 4) {
            // The reset value is the pool's id of no text, which a text
            // replaces rather than renames.
            quint32 id;
            std::memcpy(&id, templateRecord.data() + to.offsets.at(j), 4);
            if (id != PStation::NoPoolId)
                return giveWay();
            c.kind = MetaCopy::PoolText;
        } else {
            return giveWay();
        }
        metaCopies.append(c);
    }

    // What the store checks and sets, by the first target meta of its type.
    const auto targetMeta = [&](int varType) -> int {
        for (int j = 0; j < to.count; ++j) {
            if (targetMetas.at(j)->varType() == varType)
                return j;
        }
        return -1;
    };
    const int cruiseMeta = targetMeta(HUXVariable::METACRUISE);
    const int stationMeta = targetMeta(HUXVariable::METASTATION);
    const int typeMeta = targetMeta(HUXVariable::METATYPE);
    const int hourMeta = targetMeta(HUXVariable::METAHOUR);
    const int minuteMeta = targetMeta(HUXVariable::METAMINUTE);
    const int lonMeta = targetMeta(HUXVariable::METALONGITUDE);
    const int latMeta = targetMeta(HUXVariable::METALATITUDE);
    const int minMeta = targetMeta(HUXVariable::METAPRIMVARMIN);
    const int maxMeta = targetMeta(HUXVariable::METAPRIMVARMAX);
    const int accessionMeta = targetMeta(HUXVariable::METAACCESSIONNUMBER);
    for (const int j : {hourMeta, minuteMeta, lonMeta, latMeta, minMeta, maxMeta, accessionMeta}) {
        if (j >= 0 && !isPlainNumber(targetMetas.at(j)->valueType()))
            return giveWay();
    }
    for (const int j : {cruiseMeta, stationMeta}) {
        const int t = j >= 0 ? targetMetas.at(j)->valueType() : HUXVariable::TEXT;
        if (t != HUXVariable::TEXT && t != HUXVariable::INDEXED_TEXT)
            return giveWay();
    }
    if (typeMeta >= 0
        && (targetMetas.at(typeMeta)->valueType() != HUXVariable::TEXT
            || targetMetas.at(typeMeta)->byteLength() < 2))
        return giveWay();
    const auto targetNumber = [&](const char *record, int j) {
        const HUXVariable *v = targetMetas.at(j);
        return storedValueToDouble(record + to.offsets.at(j), v->valueType(), v->byteLength());
    };
    const auto setTargetNumber = [&](char *record, int j, double value) {
        return doublesToStored(record + to.offsets.at(j), &value, targetMetas.at(j)->valueType(), 1);
    };
    // The accession number the store hands out where the value is missing.
    const bool assignsAccession =
        accessionMeta >= 0 && HUX::isMissing(targetNumber(templateRecord.data(), accessionMeta));

    // --- The data variables ---------------------------------------------
    QVector<DataCopy> dataCopies(vars);
    for (int i = 0; i < vars; ++i) {
        DataCopy &d = dataCopies[i];
        d.target = target->HUXCollection::variable(i);
        if (!d.target || d.target->valueType() != data.at(i)->valueType()
            || d.target->byteLength() != data.at(i)->byteLength() || !d.target->qualityFlagSet())
            return giveWay();
        d.type = d.target->valueType();
        d.width = d.target->byteLength();
        const HUXQualityFlagSet *fromScheme = data.at(i)->qualityFlagSet();
        d.toScheme = d.target->qualityFlagSet();
        d.convertFlags = fromScheme && *fromScheme != *d.toScheme;
        if (d.convertFlags)
            d.flags = FlagTable(*fromScheme, *d.toScheme);
        if (d.type == HUXVariable::FLOAT) {
            d.present = settledFlags(*d.toScheme, d.flags);
            d.missingFlag = static_cast<quint8>(d.toScheme->missingValueFlag());
        }
    }
    const HUXVariable *primary = target->primaryVariable();
    const int primaryTarget = primary ? indexOfPointer(target->variables(), primary) : -1;
    const HUXQualityFlagSet *fromSample = sampleQualityFlagSet();
    const HUXQualityFlagSet *toSample = target->sampleQualityFlagSet();
    const bool convertSampleFlags = fromSample && toSample && *fromSample != *toSample;
    const FlagTable sampleFlagTable =
        convertSampleFlags ? FlagTable(*fromSample, *toSample) : FlagTable();
    const HUXQualityFlagSet *fromStation = stationQualityFlagSet();
    const HUXQualityFlagSet *toStation = target->stationQualityFlagSet();
    const bool convertStationFlag = fromStation && toStation;
    const FlagTable stationFlagTable =
        convertStationFlag ? FlagTable(*fromStation, *toStation) : FlagTable();

    // --- The files ------------------------------------------------------------
    WindowReader records;
    WindowReader blocks;
    if (!records.open(dataDirectory() + QStringLiteral("metadata"))
        || !blocks.open(dataDirectory() + QStringLiteral("data"))
        || records.size() < CF5Record::HeaderBytes + static_cast<qint64>(sourceRecord) * total)
        return giveWay();
    const QString targetFolder = target->dataDirectory();
    AppendWriter recordOut;
    AppendWriter blockOut;
    if (!recordOut.open(targetFolder + QStringLiteral("metadata"), CF6Record::HeaderBytes)
        || !blockOut.open(targetFolder + QStringLiteral("data"), FirstBlockOffset))
        return giveWay();

    // The import's log line names the source files with their digests: worked
    // out beside the copy, as the copy leaves the source files as they are.
    std::future<QString> sourceText;
    try {
        sourceText = std::async(std::launch::async, [this]() { return sourceInfo(true, true, true); });
    } catch (const std::system_error &) {
        // No thread to spare: worked out when the line is written.
    }

    // Per-station scratch.
    std::vector<double> doubles;
    // Where each variable's values and flags lie in the source block; -1
    // for a variable the station does not hold.
    std::vector<qint64> sourceAt(static_cast<size_t>(vars));
    std::vector<qint64> sourceFlagAt(static_cast<size_t>(vars));
    std::vector<quint32> counts(static_cast<size_t>(vars));
    std::vector<char> record(static_cast<size_t>(targetRecord));
    qint64 appendOffset = FirstBlockOffset;
    int written = 0;
    bool cancelled = false;
    bool failed = false;

    for (int s = 0; s < total; ++s) {
        if (depth && s % StationsPerStep == 0 && s > 0 && m_progress->step(true)) {
            cancelled = true;
            break;
        }
        const char *in = records.at(CF5Record::HeaderBytes + static_cast<qint64>(sourceRecord) * s,
                                    sourceRecord);
        if (!in) {
            failed = true;
            break;
        }
        // The record must add up as the model's read checks it; one that
        // does not is the model's to leave out.
        const RecordView r(in, sourceRecord, ByteOrder::Little);
        const qint64 offset = r.i64(CF5Record::DataOffset);
        const qint32 flagBytes = r.i32(CF5Record::FlagBytes);
        const qint32 valueBytes = r.i32(CF5Record::ValueBytes);
        const qint32 n = r.i32(CF5Record::SampleCount);
        if (offset < 0 || flagBytes < 0 || valueBytes < 0 || n < 0) {
            failed = true;
            break;
        }
        qint64 valueSum = 0;
        qint64 flagSum = 0;
        // The counts lie in the record as the host keeps them (little-endian
        // both).
        std::memcpy(counts.data(), in + CF5Record::Counts, 4 * static_cast<size_t>(vars));
        for (int i = 0; i < vars; ++i) {
            const quint32 count = counts[static_cast<size_t>(i)];
            if (count > static_cast<quint32>(n)) {
                failed = true;
                break;
            }
            if (count > 0 && n > 0) {
                sourceAt[static_cast<size_t>(i)] = valueSum;
                sourceFlagAt[static_cast<size_t>(i)] = flagSum;
                valueSum += static_cast<qint64>(dataCopies.at(i).width) * n;
                flagSum += n;
            } else {
                sourceAt[static_cast<size_t>(i)] = -1;
            }
        }
        if (failed || valueSum != valueBytes || flagSum != flagBytes) {
            failed = true;
            break;
        }
        const qint64 blockLength = valueSum + flagSum + n;
        const char *block = blocks.at(offset, blockLength);
        if (!block) {
            failed = true;
            break;
        }

        // Meta values, in the order the model sets them (pool ids follow
        // the order texts come in).
        std::memcpy(record.data(), templateRecord.data(), record.size());
        char *targetFlags = record.data() + to.valueBytes;
        const char *sourceFlags = in + from.valueBytes;
        for (MetaCopy &c : metaCopies) {
            quint8 flag = static_cast<quint8>(sourceFlags[c.sourceIndex]);
            if (c.convertFlag)
                flag = c.flags(flag);
            const char *field = in + from.offsets.at(c.sourceIndex);
            char *target = record.data() + to.offsets.at(c.targetIndex);
            if (c.kind == MetaCopy::Number) {
                bool stored = true;
                if (c.sameNumber && keepsItsBytes(field, c.sourceType)) {
                    std::memcpy(target, field, static_cast<size_t>(c.targetWidth));
                } else {
                    const double v = storedValueToDouble(field, c.sourceType, c.sourceWidth);
                    stored = doublesToStored(target, &v, c.targetType, 1);
                }
                if (stored && flag != PStation::KeepFlag)
                    targetFlags[c.targetIndex] = static_cast<char>(flag);
                continue;
            }
            const int length = fieldLength(field, c.sourceWidth);
            if (!isAscii(field, length)) {
                failed = true;
                break;
            }
            if (flag != PStation::KeepFlag)
                targetFlags[c.targetIndex] = static_cast<char>(flag);
            if (c.kind == MetaCopy::Text) {
                std::memset(target, 0, static_cast<size_t>(c.targetWidth));
                std::memcpy(target, field, static_cast<size_t>(std::min(length, c.targetWidth - 1)));
            } else {
                if (!c.hasLast || c.lastText.size() != length
                    || std::memcmp(c.lastText.constData(), field, static_cast<size_t>(length)) != 0) {
                    c.lastId = static_cast<quint32>(
                        out->insertPoolString(QString::fromLatin1(field, length)));
                    c.lastText = QByteArray(field, length);
                    c.hasLast = true;
                }
                std::memcpy(target, &c.lastId, 4);
            }
        }
        if (failed)
            break;
        if (convertStationFlag)
            targetFlags[to.count] =
                static_cast<char>(stationFlagTable(static_cast<quint8>(sourceFlags[from.count])));

        // A station without samples or values is not stored.
        if (n < 1 || flagSum == 0)
            continue;

        // The samples, as the store settles their flags.
        const int nn = n;
        // Straight into the target block, laid out as the source one: the
        // values of every variable held, their flags, the sample flags.
        char *blockAt = blockOut.append(static_cast<size_t>(blockLength));
        if (!blockAt) {
            failed = true;
            break;
        }
        if (doubles.size() < static_cast<size_t>(nn))
            doubles.resize(static_cast<size_t>(nn));
        qint64 valueAt = 0;
        qint64 flagAt = 0;
        const char *primaryValues = nullptr;
        for (int i = 0; i < vars && !failed; ++i) {
            const qint64 at = sourceAt[static_cast<size_t>(i)];
            if (at < 0) {
                counts[static_cast<size_t>(i)] = 0;
                continue;
            }
            const DataCopy &d = dataCopies.at(i);
            const char *sourceValues = block + at;
            const auto *sourceFlagBytes = reinterpret_cast<const quint8 *>(
                block + valueSum + sourceFlagAt[static_cast<size_t>(i)]);
            char *v = blockAt + valueAt;
            auto *f = reinterpret_cast<quint8 *>(blockAt + valueSum + flagAt);
            int present = 0;
            if (d.type == HUXVariable::FLOAT) {
                present = copyFloatSamples(v, f, sourceValues, sourceFlagBytes, nn, d.present,
                                           d.missingFlag);
                if (present < 0) {
                    floatsToDoubles(doubles.data(), sourceValues, nn);
                    present = doublesToFloats(v, doubles.data(), nn);
                    for (int k = 0; k < nn; ++k) {
                        quint32 bits;
                        std::memcpy(&bits, v + 4 * static_cast<size_t>(k), sizeof bits);
                        f[k] = bits != MissingFloatBits ? d.present(sourceFlagBytes[k])
                                                        : d.missingFlag;
                    }
                }
            } else {
                if (!storedToDoubles(doubles.data(), sourceValues, d.type, nn)
                    || !doublesToStored(v, doubles.data(), d.type, nn)) {
                    failed = true;
                    break;
                }
                present = countStoredNonMissing(v, d.type, d.width, nn);
            }
            if (present < 1) {
                failed = true;
                break;
            }
            if (d.type != HUXVariable::FLOAT) {
                std::memcpy(f, sourceFlagBytes, static_cast<size_t>(nn));
                if (d.convertFlags)
                    d.flags.apply(f, nn);
                normalizeSampleFlags(f, *d.toScheme, v, d.type, d.width, nn);
            }
            counts[static_cast<size_t>(i)] = static_cast<quint32>(present);
            if (i == primaryTarget)
                primaryValues = v;
            valueAt += static_cast<qint64>(d.width) * nn;
            flagAt += nn;
        }
        if (failed)
            break;
        auto *sampleFlags = reinterpret_cast<quint8 *>(blockAt + valueSum + flagAt);
        std::memcpy(sampleFlags, block + valueSum + flagSum, static_cast<size_t>(nn));
        if (convertSampleFlags)
            sampleFlagTable.apply(sampleFlags, nn);

        // The store sorts by the primary variable: samples must already lie
        // in strictly increasing order (a missing value sorts as 1e10).
        double low = HUX::MissingValue;
        double high = -HUX::MissingValue;
        if (primaryValues) {
            const DataCopy &d = dataCopies.at(primaryTarget);
            if (d.type == HUXVariable::FLOAT)
                floatsToDoubles(doubles.data(), primaryValues, nn);
            else
                storedToDoubles(doubles.data(), primaryValues, d.type, nn);
            double previous = 0.0;
            for (int k = 0; k < nn; ++k) {
                const double key = doubles[static_cast<size_t>(k)] == HUX::MissingValue
                                       ? 1e10
                                       : doubles[static_cast<size_t>(k)];
                if (k > 0 && !(previous < key)) {
                    failed = true;
                    break;
                }
                previous = key;
            }
            if (failed)
                break;
            if (d.type == HUXVariable::FLOAT)
                minMaxOfFloats(primaryValues, nn, &low, &high);
            else
                minMaxOfValues(nn, doubles.data(), HUX::MissingValue, &low, &high);
        }

        // What the store checks: a station it would change or refuse is the
        // model's.
        if (assignsAccession) {
            const int number = out->nextAccessionNumber();
            if (number < 0 || !setTargetNumber(record.data(), accessionMeta, number)) {
                failed = true;
                break;
            }
        }
        const auto emptyText = [&](int j) {
            const char *p = record.data() + to.offsets.at(j);
            if (targetMetas.at(j)->valueType() == HUXVariable::TEXT)
                return p[0] == 0;
            quint32 id;
            std::memcpy(&id, p, 4);
            return id == PStation::NoPoolId;
        };
        if ((cruiseMeta >= 0 && emptyText(cruiseMeta)) || (stationMeta >= 0 && emptyText(stationMeta))) {
            failed = true;
            break;
        }
        if (typeMeta >= 0) {
            char *p = record.data() + to.offsets.at(typeMeta);
            const int width = targetMetas.at(typeMeta)->byteLength();
            const int length = fieldLength(p, width);
            if (!(length == 1 && (p[0] == 'B' || p[0] == 'C'))) {
                std::memset(p, 0, static_cast<size_t>(width));
                p[0] = nn < 251 ? 'B' : 'C';
            }
        }
        if (hourMeta >= 0 && minuteMeta >= 0 && targetNumber(record.data(), hourMeta) == 24.0
            && targetNumber(record.data(), minuteMeta) == 0.0) {
            failed = true;
            break;
        }
        const double lon = lonMeta >= 0 ? targetNumber(record.data(), lonMeta) : HUX::MissingValue;
        const double lat = latMeta >= 0 ? targetNumber(record.data(), latMeta) : HUX::MissingValue;
        if (HUX::isMissing(lon) || HUX::isMissing(lat) || !(lon >= 0.0 && lon <= 360.0)
            || !(lat >= -90.0 && lat <= 90.0)) {
            failed = true;
            break;
        }
        if (minMeta >= 0)
            setTargetNumber(record.data(), minMeta, low);
        if (maxMeta >= 0)
            setTargetNumber(record.data(), maxMeta, high);

        // The record's fixed part and counts; the error and sample-info
        // parts are empty, as a CF5 station has neither.
        RecordWriter w(record.data(), targetRecord, ByteOrder::Little);
        w.setI64(CF6Record::DataOffset, appendOffset);
        w.setI32(CF6Record::FlagBytes, static_cast<qint32>(flagAt));
        w.setI32(CF6Record::ValueBytes, static_cast<qint32>(valueAt));
        w.setI32(CF6Record::SampleCount, nn);
        w.setI32(CF6Record::ErrorBytes, 0);
        w.setI32(CF6Record::InfoBytes, 0);
        std::memcpy(record.data() + CF6Record::Counts, counts.data(), 4 * static_cast<size_t>(vars));
        char *recordOutAt = recordOut.append(record.size());
        if (!w.ok() || !recordOutAt || valueAt != valueSum || flagAt != flagSum) {
            failed = true;
            break;
        }
        std::memcpy(recordOutAt, record.data(), record.size());
        appendOffset += blockLength;
        ++written;
    }

    if (cancelled) {
        recordOut.close();
        blockOut.close();
        target->close();
        target.reset();
        PCollection::deleteCollection(targetPath, true);
        *covered = true;
        return finish(HUX::UserAbort);
    }
    if (failed || !blockOut.close() || !recordOut.close())
        return giveWay();
    // The header counts the stations once their blocks and records are out.
    if (out->writeStationCount(written) != HUX::NoErr)
        return giveWay();
    // Closed and opened again, the header holds its final counter before
    // the inventory is built: its cache is then no older than the files and
    // serves the next open, where a later header write would have it built
    // anew. Opened again, the back end also reads the files as they are.
    target->close();
    if (target->HUXCollection::open(PCollection::ReadWrite, QString()) != HUX::NoErr)
        return giveWay();

    // The inventory from the records as written, without reading the
    // stations back; its cache is written as its build writes it.
    RCollectionInventory *inventory = target->inventory();
    if (!inventory) {
        inventory = new RCollectionInventory(target.get());
        target->backEnd()->setInventory(inventory);
    }
    inventory->clear();
    target->removeInventoryCache();
    if (!fillInventoryFromRecords(target.get(), inventory->record(),
                                  targetFolder + QStringLiteral("metadata"), to, targetRecord,
                                  written, vars, appendOffset))
        target->updateInventory(true, true);
    // The log line last: the digests of the source files, worked out
    // meanwhile, are then most likely ready.
    target->appendLogEntry(QStringLiteral("IMPORT"),
                           QStringLiteral("%1 station(s) imported from %2 (%3)")
                               .arg(total)
                               .arg(this->path(), sourceText.valid() ? sourceText.get()
                                                                    : sourceInfo(true, true, true)),
                           nullptr);
    target->close();
    target.reset();
    *covered = true;
    return finish(HUX::NoErr);
}
