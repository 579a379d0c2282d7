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

// What the store checks and sets, by the first target meta of its type.
struct StoreChecks
{
    int cruise = -1;
    int station = -1;
    int type = -1;
    int hour = -1;
    int minute = -1;
    int longitude = -1;
    int latitude = -1;
    int primaryMin = -1;
    int primaryMax = -1;
    int accession = -1;
    // The store hands out an accession number where the value is missing.
    bool assignsAccession = false;
};

// Everything a copy works out before the first station: the two record
// layouts, the bytes a reset station gives, and how each meta value, data
// variable and flag is carried over.
struct CF6CopyPlan
{
    QList<HUXVariable *> sourceMetas;
    QList<HUXVariable *> targetMetas;
    int vars = 0;
    MetaLayout from;
    MetaLayout to;
    int sourceRecord = 0;
    int targetRecord = 0;
    std::vector<char> templateRecord;
    QVector<MetaCopy> metaCopies;
    StoreChecks checks;
    QVector<DataCopy> dataCopies;
    int primaryTarget = -1;
    bool convertSampleFlags = false;
    FlagTable sampleFlagTable;
    bool convertStationFlag = false;
    FlagTable stationFlagTable;

    double targetNumber(const char *record, int j) const
    {
        const HUXVariable *v = targetMetas.at(j);
        return storedValueToDouble(record + to.offsets.at(j), v->valueType(), v->byteLength());
    }
    bool setTargetNumber(char *record, int j, double value) const
    {
        return doublesToStored(record + to.offsets.at(j), &value, targetMetas.at(j)->valueType(), 1);
    }
};

// Whether this copy can take the collection at all: plain numeric data
// variables stored at their own size, and ids in order.
bool cf5RecordsCopyable(const RCollection &source)
{
    if (source.formatCode() != PCollection::CF5Format || hostByteOrder() != ByteOrder::Little)
        return false;
    const QList<HUXVariable *> data = source.variables();
    for (int i = 0; i < data.size(); ++i) {
        const HUXVariable *v = data.at(i);
        // Derived variables are computed and text ones converted per
        // sample: both are the station model's.
        if (!v || v->id() != i || v->isDerived() || !v->isNumeric() || !isPlainNumber(v->valueType())
            || valueTypeSize(v->valueType(), v->byteLength()) != v->byteLength())
            return false;
    }
    const QList<HUXVariable *> metas = source.metaVariables();
    for (int j = 0; j < metas.size(); ++j) {
        if (!metas.at(j) || metas.at(j)->id() != j)
            return false;
    }
    return true;
}

// The target's variable set: the chosen meta variables, the source's data
// variables and its primary variable.
HUXVariableSet cf6TargetSet(const RCollection &source, const QList<HUXVariable *> &meta)
{
    const QList<HUXVariable *> data = source.variables();
    int primaryIndex = 0;
    for (int i = 0; i < data.size(); ++i) {
        if (data.at(i)->id() == source.primaryVarIndex()) {
            primaryIndex = i;
            break;
        }
    }
    HUXVariableSet set = source.variableSet();
    set.clear();
    for (HUXVariable *v : meta)
        set.appendMetaVariable(v->clone());
    for (HUXVariable *v : data)
        set.appendVariable(v->clone());
    set.setPrimaryVarIndex(primaryIndex);
    return set;
}

// The layouts of both records, and the target record a reset station gives
// (every byte no copy sets); the station goes before the collection it
// belongs to.
bool planRecordLayouts(const RCollection &source, RCollection *target, CF6CopyPlan *plan)
{
    plan->sourceMetas = source.metaVariables();
    plan->targetMetas = target->metaVariables();
    plan->vars = source.variables().size();
    if (target->variableCount() != plan->vars)
        return false;
    plan->from = metaLayout(plan->sourceMetas, CF5Record::Counts + 4 * plan->vars);
    plan->to = metaLayout(plan->targetMetas, CF6Record::Counts + 5 * plan->vars);
    plan->sourceRecord = plan->from.valueBytes + plan->from.count + 1;
    plan->targetRecord = plan->to.valueBytes + plan->to.count + 1;

    const MetaLayout &to = plan->to;
    plan->templateRecord.assign(static_cast<size_t>(plan->targetRecord), 0);
    RStation blank(target, 100);
    blank.resetMetaData();
    RRecordBuffer *blankValues = nullptr;
    RRecordBuffer *blankFlags = nullptr;
    PCollection::stationMetaBuffers(&blank, &blankValues, &blankFlags);
    if (!blankValues || !blankFlags || !blankValues->block() || !blankFlags->block()
        || blankValues->capacity() < to.valueBytes || blankFlags->capacity() < to.count + 1)
        return false;
    for (int j = 0; j < to.count; ++j) {
        const HUXVariable *v = plan->targetMetas.at(j);
        if (!v || v->id() != j || blankValues->find(j) != blankValues->block() + to.offsets.at(j)
            || blankFlags->find(j) != blankFlags->block() + j)
            return false;
    }
    if (blankFlags->find(PStation::ExtraFlagRecord) != blankFlags->block() + to.count)
        return false;
    std::memcpy(plan->templateRecord.data(), blankValues->block(), static_cast<size_t>(to.valueBytes));
    std::memcpy(plan->templateRecord.data() + to.valueBytes, blankFlags->block(),
                static_cast<size_t>(to.count) + 1);
    return true;
}

// How each target meta value comes from the source: as a number, a text or
// a pool text. False where one cannot be copied as bytes.
bool planMetaCopies(const RCollection &source, const QList<HUXVariable *> &meta, CF6CopyPlan *plan)
{
    const MetaLayout &to = plan->to;
    for (int j = 0; j < to.count; ++j) {
        HUXVariable *m = plan->targetMetas.at(j);
        const int type = m->varType();
        HUXVariable *origin = nullptr;
        if (type == HUXVariable::METABASIC) {
            const HUXVariable *entry = meta.value(j, nullptr);
            origin = entry && entry->id() >= 0 ? source.metaVariable(entry->id()) : nullptr;
        } else {
            origin = source.metaVariableByType(type);
        }
        if (!origin)
            continue;
        // A copied accession number moves the target's counter on: the
        // back end's to follow.
        if (type == HUXVariable::METAACCESSIONNUMBER)
            return false;
        MetaCopy c;
        c.sourceIndex = indexOfPointer(plan->sourceMetas, origin);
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
            return false;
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
            std::memcpy(&id, plan->templateRecord.data() + to.offsets.at(j), 4);
            if (id != PStation::NoPoolId)
                return false;
            c.kind = MetaCopy::PoolText;
        } else {
            return false;
        }
        plan->metaCopies.append(c);
    }
    return true;
}

// The target metas the store checks or sets; false where one has a type
// this copy cannot check as the store does.
bool planStoreChecks(CF6CopyPlan *plan)
{
    const auto targetMeta = [&](int varType) -> int {
        for (int j = 0; j < plan->to.count; ++j) {
            if (plan->targetMetas.at(j)->varType() == varType)
                return j;
        }
        return -1;
    };
    StoreChecks &k = plan->checks;
    k.cruise = targetMeta(HUXVariable::METACRUISE);
    k.station = targetMeta(HUXVariable::METASTATION);
    k.type = targetMeta(HUXVariable::METATYPE);
    k.hour = targetMeta(HUXVariable::METAHOUR);
    k.minute = targetMeta(HUXVariable::METAMINUTE);
    k.longitude = targetMeta(HUXVariable::METALONGITUDE);
    k.latitude = targetMeta(HUXVariable::METALATITUDE);
    k.primaryMin = targetMeta(HUXVariable::METAPRIMVARMIN);
    k.primaryMax = targetMeta(HUXVariable::METAPRIMVARMAX);
    k.accession = targetMeta(HUXVariable::METAACCESSIONNUMBER);
    const QList<HUXVariable *> &metas = plan->targetMetas;
    for (const int j : {k.hour, k.minute, k.longitude, k.latitude, k.primaryMin, k.primaryMax,
                        k.accession}) {
        if (j >= 0 && !isPlainNumber(metas.at(j)->valueType()))
            return false;
    }
    for (const int j : {k.cruise, k.station}) {
        const int t = j >= 0 ? metas.at(j)->valueType() : HUXVariable::TEXT;
        if (t != HUXVariable::TEXT && t != HUXVariable::INDEXED_TEXT)
            return false;
    }
    if (k.type >= 0
        && (metas.at(k.type)->valueType() != HUXVariable::TEXT || metas.at(k.type)->byteLength() < 2))
        return false;
    k.assignsAccession = k.accession >= 0
                         && HUX::isMissing(plan->targetNumber(plan->templateRecord.data(), k.accession));
    return true;
}

// How each data variable's samples and flags, and the sample and station
// flags, come over; false where a target variable is stored otherwise.
bool planDataCopies(const RCollection &source, RCollection *target, CF6CopyPlan *plan)
{
    const QList<HUXVariable *> data = source.variables();
    plan->dataCopies.resize(plan->vars);
    for (int i = 0; i < plan->vars; ++i) {
        DataCopy &d = plan->dataCopies[i];
        d.target = target->HUXCollection::variable(i);
        if (!d.target || d.target->valueType() != data.at(i)->valueType()
            || d.target->byteLength() != data.at(i)->byteLength() || !d.target->qualityFlagSet())
            return false;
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
    plan->primaryTarget = primary ? indexOfPointer(target->variables(), primary) : -1;
    const HUXQualityFlagSet *fromSample = source.sampleQualityFlagSet();
    const HUXQualityFlagSet *toSample = target->sampleQualityFlagSet();
    plan->convertSampleFlags = fromSample && toSample && *fromSample != *toSample;
    if (plan->convertSampleFlags)
        plan->sampleFlagTable = FlagTable(*fromSample, *toSample);
    const HUXQualityFlagSet *fromStation = source.stationQualityFlagSet();
    const HUXQualityFlagSet *toStation = target->stationQualityFlagSet();
    plan->convertStationFlag = fromStation && toStation;
    if (plan->convertStationFlag)
        plan->stationFlagTable = FlagTable(*fromStation, *toStation);
    return true;
}

// Turns CF5 stations into CF6 records and blocks, one station at a time,
// with the conversions and checks the station model's store applies.
class CF6StationWriter
{
public:
    enum Outcome { Stored, LeftOut, Failed };

    CF6StationWriter(const CF6CopyPlan &plan, PCollection *out)
        : m_plan(plan), m_out(out), m_sourceAt(static_cast<size_t>(plan.vars)),
          m_sourceFlagAt(static_cast<size_t>(plan.vars)), m_counts(static_cast<size_t>(plan.vars)),
          m_record(static_cast<size_t>(plan.targetRecord))
    {
        // Pool texts remember the last text per meta copy.
        m_metaCopies = plan.metaCopies;
    }

    int written() const { return m_written; }
    qint64 appendOffset() const { return m_appendOffset; }

    Outcome copy(const char *in, WindowReader &blocks, AppendWriter &recordOut, AppendWriter &blockOut)
    {
        const RecordView r(in, m_plan.sourceRecord, ByteOrder::Little);
        const qint64 offset = r.i64(CF5Record::DataOffset);
        const qint32 n = r.i32(CF5Record::SampleCount);
        if (!readSourceLayout(in, r))
            return Failed;
        const qint64 blockLength = m_valueSum + m_flagSum + n;
        const char *block = blocks.at(offset, blockLength);
        if (!block || !copyMetaValues(in))
            return Failed;
        // A station without samples or values is not stored.
        if (n < 1 || m_flagSum == 0)
            return LeftOut;
        // Straight into the target block, laid out as the source one: the
        // values of every variable held, their flags, the sample flags.
        char *blockAt = blockOut.append(static_cast<size_t>(blockLength));
        const char *primaryValues = nullptr;
        if (!blockAt || !copySamples(block, blockAt, n, &primaryValues))
            return Failed;
        double low = HUX::MissingValue;
        double high = -HUX::MissingValue;
        if (!primaryRange(primaryValues, n, &low, &high) || !settleAsStore(n, low, high)
            || !appendRecord(n, recordOut))
            return Failed;
        m_appendOffset += blockLength;
        ++m_written;
        return Stored;
    }

private:
    // The record must add up as the model's read checks it; one that does
    // not is the model's to leave out. Works out where each variable's
    // values and flags lie in the source block.
    bool readSourceLayout(const char *in, const RecordView &r)
    {
        const qint64 offset = r.i64(CF5Record::DataOffset);
        const qint32 flagBytes = r.i32(CF5Record::FlagBytes);
        const qint32 valueBytes = r.i32(CF5Record::ValueBytes);
        const qint32 n = r.i32(CF5Record::SampleCount);
        if (offset < 0 || flagBytes < 0 || valueBytes < 0 || n < 0)
            return false;
        m_valueSum = 0;
        m_flagSum = 0;
        // The counts lie in the record as the host keeps them (little-endian
        // both).
        std::memcpy(m_counts.data(), in + CF5Record::Counts, 4 * static_cast<size_t>(m_plan.vars));
        for (int i = 0; i < m_plan.vars; ++i) {
            const quint32 count = m_counts[static_cast<size_t>(i)];
            if (count > static_cast<quint32>(n))
                return false;
            if (count > 0 && n > 0) {
                m_sourceAt[static_cast<size_t>(i)] = m_valueSum;
                m_sourceFlagAt[static_cast<size_t>(i)] = m_flagSum;
                m_valueSum += static_cast<qint64>(m_plan.dataCopies.at(i).width) * n;
                m_flagSum += n;
            } else {
                m_sourceAt[static_cast<size_t>(i)] = -1;
            }
        }
        return m_valueSum == valueBytes && m_flagSum == flagBytes;
    }

    // Meta values, in the order the model sets them (pool ids follow the
    // order texts come in), and the station flag.
    bool copyMetaValues(const char *in)
    {
        const MetaLayout &from = m_plan.from;
        const MetaLayout &to = m_plan.to;
        std::memcpy(m_record.data(), m_plan.templateRecord.data(), m_record.size());
        char *targetFlags = m_record.data() + to.valueBytes;
        const char *sourceFlags = in + from.valueBytes;
        for (MetaCopy &c : m_metaCopies) {
            quint8 flag = static_cast<quint8>(sourceFlags[c.sourceIndex]);
            if (c.convertFlag)
                flag = c.flags(flag);
            const char *field = in + from.offsets.at(c.sourceIndex);
            char *target = m_record.data() + to.offsets.at(c.targetIndex);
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
            if (!isAscii(field, length))
                return false;
            if (flag != PStation::KeepFlag)
                targetFlags[c.targetIndex] = static_cast<char>(flag);
            if (c.kind == MetaCopy::Text) {
                std::memset(target, 0, static_cast<size_t>(c.targetWidth));
                std::memcpy(target, field, static_cast<size_t>(std::min(length, c.targetWidth - 1)));
            } else {
                if (!c.hasLast || c.lastText.size() != length
                    || std::memcmp(c.lastText.constData(), field, static_cast<size_t>(length)) != 0) {
                    c.lastId = static_cast<quint32>(
                        m_out->insertPoolString(QString::fromLatin1(field, length)));
                    c.lastText = QByteArray(field, length);
                    c.hasLast = true;
                }
                std::memcpy(target, &c.lastId, 4);
            }
        }
        if (m_plan.convertStationFlag)
            targetFlags[to.count] = static_cast<char>(
                m_plan.stationFlagTable(static_cast<quint8>(sourceFlags[from.count])));
        return true;
    }

    // The samples, as the store settles their flags; the counts of present
    // values replace the source's.
    bool copySamples(const char *block, char *blockAt, int nn, const char **primaryValues)
    {
        if (m_doubles.size() < static_cast<size_t>(nn))
            m_doubles.resize(static_cast<size_t>(nn));
        m_valueAt = 0;
        m_flagAt = 0;
        for (int i = 0; i < m_plan.vars; ++i) {
            const qint64 at = m_sourceAt[static_cast<size_t>(i)];
            if (at < 0) {
                m_counts[static_cast<size_t>(i)] = 0;
                continue;
            }
            const DataCopy &d = m_plan.dataCopies.at(i);
            const char *sourceValues = block + at;
            const auto *sourceFlagBytes = reinterpret_cast<const quint8 *>(
                block + m_valueSum + m_sourceFlagAt[static_cast<size_t>(i)]);
            char *v = blockAt + m_valueAt;
            auto *f = reinterpret_cast<quint8 *>(blockAt + m_valueSum + m_flagAt);
            int present = 0;
            if (d.type == HUXVariable::FLOAT) {
                present = copyFloatSamples(v, f, sourceValues, sourceFlagBytes, nn, d.present,
                                           d.missingFlag);
                if (present < 0) {
                    floatsToDoubles(m_doubles.data(), sourceValues, nn);
                    present = doublesToFloats(v, m_doubles.data(), nn);
                    for (int k = 0; k < nn; ++k) {
                        quint32 bits;
                        std::memcpy(&bits, v + 4 * static_cast<size_t>(k), sizeof bits);
                        f[k] = bits != MissingFloatBits ? d.present(sourceFlagBytes[k])
                                                        : d.missingFlag;
                    }
                }
            } else {
                if (!storedToDoubles(m_doubles.data(), sourceValues, d.type, nn)
                    || !doublesToStored(v, m_doubles.data(), d.type, nn))
                    return false;
                present = countStoredNonMissing(v, d.type, d.width, nn);
            }
            if (present < 1)
                return false;
            if (d.type != HUXVariable::FLOAT) {
                std::memcpy(f, sourceFlagBytes, static_cast<size_t>(nn));
                if (d.convertFlags)
                    d.flags.apply(f, nn);
                normalizeSampleFlags(f, *d.toScheme, v, d.type, d.width, nn);
            }
            m_counts[static_cast<size_t>(i)] = static_cast<quint32>(present);
            if (i == m_plan.primaryTarget)
                *primaryValues = v;
            m_valueAt += static_cast<qint64>(d.width) * nn;
            m_flagAt += nn;
        }
        auto *sampleFlags = reinterpret_cast<quint8 *>(blockAt + m_valueSum + m_flagAt);
        std::memcpy(sampleFlags, block + m_valueSum + m_flagSum, static_cast<size_t>(nn));
        if (m_plan.convertSampleFlags)
            m_plan.sampleFlagTable.apply(sampleFlags, nn);
        return true;
    }

    // The store sorts by the primary variable: samples must already lie in
    // strictly increasing order (a missing value sorts as 1e10). Gives the
    // range of the primary values.
    bool primaryRange(const char *primaryValues, int nn, double *low, double *high)
    {
        if (!primaryValues)
            return true;
        const DataCopy &d = m_plan.dataCopies.at(m_plan.primaryTarget);
        if (d.type == HUXVariable::FLOAT)
            floatsToDoubles(m_doubles.data(), primaryValues, nn);
        else
            storedToDoubles(m_doubles.data(), primaryValues, d.type, nn);
        double previous = 0.0;
        for (int k = 0; k < nn; ++k) {
            const double value = m_doubles[static_cast<size_t>(k)];
            const double key = value == HUX::MissingValue ? 1e10 : value;
            if (k > 0 && !(previous < key))
                return false;
            previous = key;
        }
        if (d.type == HUXVariable::FLOAT)
            minMaxOfFloats(primaryValues, nn, low, high);
        else
            minMaxOfValues(nn, m_doubles.data(), HUX::MissingValue, low, high);
        return true;
    }

    // What the store checks and sets: a station it would change or refuse
    // is the model's.
    bool settleAsStore(int nn, double low, double high)
    {
        const StoreChecks &k = m_plan.checks;
        char *record = m_record.data();
        if (k.assignsAccession) {
            const int number = m_out->nextAccessionNumber();
            if (number < 0 || !m_plan.setTargetNumber(record, k.accession, number))
                return false;
        }
        const auto emptyText = [&](int j) {
            const char *p = record + m_plan.to.offsets.at(j);
            if (m_plan.targetMetas.at(j)->valueType() == HUXVariable::TEXT)
                return p[0] == 0;
            quint32 id;
            std::memcpy(&id, p, 4);
            return id == PStation::NoPoolId;
        };
        if ((k.cruise >= 0 && emptyText(k.cruise)) || (k.station >= 0 && emptyText(k.station)))
            return false;
        if (k.type >= 0) {
            char *p = record + m_plan.to.offsets.at(k.type);
            const int width = m_plan.targetMetas.at(k.type)->byteLength();
            const int length = fieldLength(p, width);
            if (!(length == 1 && (p[0] == 'B' || p[0] == 'C'))) {
                std::memset(p, 0, static_cast<size_t>(width));
                p[0] = nn < 251 ? 'B' : 'C';
            }
        }
        if (k.hour >= 0 && k.minute >= 0 && m_plan.targetNumber(record, k.hour) == 24.0
            && m_plan.targetNumber(record, k.minute) == 0.0)
            return false;
        const double lon = k.longitude >= 0 ? m_plan.targetNumber(record, k.longitude) : HUX::MissingValue;
        const double lat = k.latitude >= 0 ? m_plan.targetNumber(record, k.latitude) : HUX::MissingValue;
        if (HUX::isMissing(lon) || HUX::isMissing(lat) || !(lon >= 0.0 && lon <= 360.0)
            || !(lat >= -90.0 && lat <= 90.0))
            return false;
        if (k.primaryMin >= 0)
            m_plan.setTargetNumber(record, k.primaryMin, low);
        if (k.primaryMax >= 0)
            m_plan.setTargetNumber(record, k.primaryMax, high);
        return true;
    }

    // The record's fixed part and counts; the error and sample-info parts
    // are empty, as a CF5 station has neither.
    bool appendRecord(int nn, AppendWriter &recordOut)
    {
        RecordWriter w(m_record.data(), m_plan.targetRecord, ByteOrder::Little);
        w.setI64(CF6Record::DataOffset, m_appendOffset);
        w.setI32(CF6Record::FlagBytes, static_cast<qint32>(m_flagAt));
        w.setI32(CF6Record::ValueBytes, static_cast<qint32>(m_valueAt));
        w.setI32(CF6Record::SampleCount, nn);
        w.setI32(CF6Record::ErrorBytes, 0);
        w.setI32(CF6Record::InfoBytes, 0);
        std::memcpy(m_record.data() + CF6Record::Counts, m_counts.data(),
                    4 * static_cast<size_t>(m_plan.vars));
        char *recordOutAt = recordOut.append(m_record.size());
        if (!w.ok() || !recordOutAt || m_valueAt != m_valueSum || m_flagAt != m_flagSum)
            return false;
        std::memcpy(recordOutAt, m_record.data(), m_record.size());
        return true;
    }

    const CF6CopyPlan &m_plan;
    PCollection *m_out;
    QVector<MetaCopy> m_metaCopies;
    // Per-station scratch.
    std::vector<double> m_doubles;
    // Where each variable's values and flags lie in the source block; -1
    // for a variable the station does not hold.
    std::vector<qint64> m_sourceAt;
    std::vector<qint64> m_sourceFlagAt;
    std::vector<quint32> m_counts;
    std::vector<char> m_record;
    qint64 m_valueSum = 0;
    qint64 m_flagSum = 0;
    qint64 m_valueAt = 0;
    qint64 m_flagAt = 0;
    qint64 m_appendOffset = FirstBlockOffset;
    int m_written = 0;
};

} // namespace

HUX::Status RCollection::copyCF5RecordsToCF6(const QString &path, const QList<HUXVariable *> &meta,
                                             bool *covered)
{
    *covered = false;
    if (!cf5RecordsCopyable(*this))
        return HUX::NoErr;
    // Stores that wait in the source's streams go to its files first.
    if (backEnd()->writeStationCount(-1) != HUX::NoErr)
        return HUX::NoErr;

    // The target is created from this set, which outlives it.
    const HUXVariableSet set = cf6TargetSet(*this, meta);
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

    CF6CopyPlan plan;
    if (!planRecordLayouts(*this, target.get(), &plan) || !planMetaCopies(*this, meta, &plan)
        || !planStoreChecks(&plan) || !planDataCopies(*this, target.get(), &plan))
        return giveWay();

    WindowReader records;
    WindowReader blocks;
    if (!records.open(dataDirectory() + QStringLiteral("metadata"))
        || !blocks.open(dataDirectory() + QStringLiteral("data"))
        || records.size() < CF5Record::HeaderBytes + static_cast<qint64>(plan.sourceRecord) * total)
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

    CF6StationWriter writer(plan, target->backEnd());
    for (int s = 0; s < total; ++s) {
        if (depth && s % StationsPerStep == 0 && s > 0 && m_progress->step(true)) {
            recordOut.close();
            blockOut.close();
            target->close();
            target.reset();
            PCollection::deleteCollection(targetPath, true);
            *covered = true;
            return finish(HUX::UserAbort);
        }
        const char *in = records.at(CF5Record::HeaderBytes + static_cast<qint64>(plan.sourceRecord) * s,
                                    plan.sourceRecord);
        if (!in || writer.copy(in, blocks, recordOut, blockOut) == CF6StationWriter::Failed)
            return giveWay();
    }
    if (!blockOut.close() || !recordOut.close())
        return giveWay();
    const int written = writer.written();
    // The header counts the stations once their blocks and records are out.
    if (target->backEnd()->writeStationCount(written) != HUX::NoErr)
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
                                  targetFolder + QStringLiteral("metadata"), plan.to,
                                  plan.targetRecord, written, plan.vars, writer.appendOffset()))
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
