/*
 * Holds one station in memory and hands out its metadata, sample values, quality flags, errors and
 * sample infos. attach sizes the record buffers and keeps pointers into them; readHeader and
 * readData then let the collection's back end fill them, while m_stationIndex and m_loadState say
 * what is held. Requests for values turn stored records into double arrays, kept in an unfiltered
 * or a filtered cache until a read, a new filter or clear drops them. Reading needs a successful
 * attach first, and a pointer handed out is good only while its buffer is neither moved nor
 * cleared.
 */
#include "pstation.h"

#include "floatsamples.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "platform.h"
#include "typedvalues.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// One reader serves every station of the process; as long as it is null, ncStringValue gives an
// empty text.
PStation::NcStringReader ncStringReader = nullptr;

// An id may lie at any byte position of a record, so its bytes are copied out; reading through a
// cast pointer would need it to be aligned.
quint32 readPoolId(const char *p)
{
    quint32 id;
    std::memcpy(&id, p, sizeof id);
    return id;
}

// out[i] = base + at[i], the arrays a plan hands out.
template <typename T>
void setPointers(const T **__restrict out, const char *base, const int *__restrict at, int n)
{
    // The offsets count bytes, not elements: with at[1] = 800 the second array starts 800 bytes
    // after base, which is 100 doubles or 800 flags further on.
    for (int i = 0; i < n; ++i)
        out[i] = reinterpret_cast<const T *>(base + at[i]);
}

// Bytes of one stored value of a variable (the text length for TEXT).
int fieldWidth(const HUXVariable *var)
{
    // A variable keeps its byte length as byteLengthFor gives it for its type.
    return var->byteLength();
}

} // namespace

void PStation::setNcStringReader(NcStringReader reader)
{
    ncStringReader = reader;
}

// Keeps the two pointers and allocates nothing: until attach has run there is no metadata block,
// and readHeader refuses every index. The destructor deletes neither the owner nor the collection.
PStation::PStation(HUXStation *owner, HUXCollection *collection)
    : m_collection(collection), m_owner(owner)
{
}

PStation::~PStation()
{
    releaseBuffers();
}

// Null without a collection, or when the collection has no back end. The small queries below turn
// that into format code 0, no variables or a null variable, so they can be asked at any time.
PCollection *PStation::backEnd() const
{
    return m_collection ? m_collection->backEnd() : nullptr;
}

int PStation::formatCode() const
{
    const PCollection *b = backEnd();
    return b ? b->formatCode() : 0;
}

// The description is reused while its code equals the collection's and is made again otherwise.
// The reference is to the station's own copy, so its content changes when a later call meets
// another code.
const CollectionFormat &PStation::format() const
{
    const int code = formatCode();
    if (m_format.format != code)
        m_format = describeCollectionFormat(code);
    return m_format;
}

int PStation::dataVariableCount() const
{
    const PCollection *b = backEnd();
    return b ? b->variableCount() : 0;
}

HUXVariable *PStation::dataVariable(int index) const
{
    const PCollection *b = backEnd();
    return b ? b->variable(index) : nullptr;
}

QString PStation::fieldText(const char *field, int width) const
{
    // A field has a fixed width and need not end in a zero byte. With width 8, two letters and a
    // zero byte give a text of 2 characters, while eight letters without a zero give all 8.
    if (!field || width <= 0)
        return QString();
    const void *end = std::memchr(field, 0, static_cast<size_t>(width));
    const int n = end ? static_cast<int>(static_cast<const char *>(end) - field) : width;
    if (format().has(CollectionFormat::Latin1Texts))
        return QString::fromLatin1(field, n);
    return Platform::fromLocal8Bit(field, n);
}

// --- Construction and loading ------------------------------------------------

HUX::Status PStation::attach(int sampleCapacity)
{
    // Attaching again starts from nothing, because plans, layouts and role pointers made for the
    // old blocks would be wrong for the new ones.
    releaseBuffers();
    PCollection *b = backEnd();
    if (!b)
        return HUX::CollOpenErr;

    // An offset still at -1 after the call means that the metadata record has no such array. Its
    // pointer stays null and is handed to the back end as null when counts or variable flags are
    // asked for.
    int countOffset = -1;
    int flagOffset = -1;
    b->initStationBuffers(&m_metaValues, &m_metaFlags, &countOffset, &flagOffset);
    m_metaBlock = m_metaValues.block();
    m_metaFlagBlock = reinterpret_cast<quint8 *>(m_metaFlags.block());
    // The two blocks are only useful together, so both pointers are nulled when either is absent;
    // readHeader and readWhole test m_metaBlock and then refuse to read.
    if (!m_metaBlock || !m_metaFlagBlock) {
        m_metaBlock = nullptr;
        m_metaFlagBlock = nullptr;
        return HUX::CollOpenErr;
    }
    // These answers are kept until releaseBuffers and choose the way of every later read: whole
    // stations or parts, and floats straight from their records or through the back end.
    m_floatsFromRecords = b->readsFloatsFromRecords();
    m_wholeMetaRecords = b->readsWholeMetadataRecords();
    m_wholeStationReads = b->readsWholeStations();
    m_countArray = countOffset >= 0 ? reinterpret_cast<quint32 *>(m_metaBlock + countOffset)
                                    : nullptr;
    m_varFlagArray = flagOffset >= 0 ? reinterpret_cast<quint8 *>(m_metaBlock + flagOffset)
                                     : nullptr;

    // Role i is entry i of the template list, so the order of that list and the role constants
    // must agree. A role without a variable in this collection keeps null pointers. The pointers
    // stay good because clear and copyFrom write into the metadata blocks and do not replace them.
    const QList<RMetaVarTemplate> &roles = mandatoryMetaTemplates();
    for (int i = 0; i < RoleCount && i < roles.size(); ++i) {
        HUXVariable *var = m_collection->metaVariableByType(roles.at(i).varType);
        m_roleVars[i] = var;
        m_roleFlags[i] = var ? reinterpret_cast<quint8 *>(m_metaFlags.find(var->id())) : nullptr;
        m_roleValues[i] = var ? m_metaValues.find(var->id()) : nullptr;
    }

    // Every metadata flag starts as the character '1'. clear zeroes the metadata values but not
    // this block, so the flags need a starting value here.
    std::memset(m_metaFlagBlock, '1', static_cast<size_t>(m_metaFlags.capacity()));

    // The sizes are bytes: 4 a sample for stored values, errors and pool ids, 1 for flags, 8 for
    // doubles. A capacity of 100 asks for 400, 100 and 800. They are starting sizes, which
    // appendArray enlarges for the caches; a capacity of 0 counts as 1.
    const int capacity = qMax(1, sampleCapacity);
    const int vars = dataVariableCount();
    m_dataValues.reset(4 * capacity, vars);
    m_dataFlags.reset(capacity, vars);
    m_errorValues.reset(4 * capacity, vars);
    m_sampleInfos.reset(4 * capacity, vars);
    m_unfilteredCache.reset(8 * capacity, vars);
    m_filteredCache.reset(8 * capacity, vars);
    m_errorCache.reset(8 * capacity, vars);
    m_sortScratch.reset(8 * capacity, vars);
    clear();
    return HUX::NoErr;
}

void PStation::releaseBuffers()
{
    for (RRecordBuffer *buffer :
         {&m_metaValues, &m_metaFlags, &m_dataValues, &m_dataFlags, &m_errorValues,
          &m_sampleInfos, &m_unfilteredCache, &m_filteredCache, &m_errorCache})
        buffer->reset(0, 0);
    m_derivedCounts.clear();
    m_metaResets.clear();
    m_metaResetCopy = MetaResetCopy();
    // The import plan points into the blocks released here.
    m_importMetaPlan = ImportMetaPlan();
    // A layout belongs to the buffers and the collection it was made for.
    m_blockLayout.shape.clear();
    m_blockLayout.soundRecord.clear();
    m_blockLayout.laidForSoundRecord = false;
    m_readPlan = ReadPlan();
    // The pointers into the metadata record would dangle otherwise.
    m_metaBlock = nullptr;
    m_metaFlagBlock = nullptr;
    m_countArray = nullptr;
    m_varFlagArray = nullptr;
    m_floatsFromRecords = false;
    m_wholeMetaRecords = false;
    m_wholeStationReads = false;
    for (int i = 0; i < RoleCount; ++i) {
        m_roleVars[i] = nullptr;
        m_roleFlags[i] = nullptr;
        m_roleValues[i] = nullptr;
    }
}

// Empties the station. keepMetaBlock is for a back end that overwrites the whole metadata record,
// keepDataEntries for a read that lays or drops every data entry itself. A caller that passes true
// must clear what is left when its read fails, or remains of the previous station would show.
void PStation::clear(bool keepMetaBlock, bool keepDataEntries)
{
    // A station built in memory holds records without any load state; they
    // must go as well, or the next station would write into records sized
    // for this one.
    if (!m_derivedCounts.isEmpty())
        m_derivedCounts.clear();
    if (!keepMetaBlock && m_metaBlock && m_metaValues.capacity() > 0)
        std::memset(m_metaBlock, 0, static_cast<size_t>(m_metaValues.capacity()));
    for (RRecordBuffer *buffer : {&m_dataValues, &m_dataFlags, &m_errorValues, &m_sampleInfos}) {
        if (keepDataEntries)
            buffer->clearUsed();
        else
            buffer->clear();
    }
    // The caches are emptied whatever the arguments say, as their arrays were converted from the
    // records of the station that goes.
    for (RRecordBuffer *buffer : {&m_unfilteredCache, &m_filteredCache, &m_errorCache})
        buffer->clear();
    m_dataOffset = -1;
    m_valueCount = 0;
    m_valueBytes = 0;
    m_errorBytes = 0;
    m_infoBytes = 0;
    m_sampleCount = 0;
    // The mask depends on the sample values as well as on the filter, so it cannot outlive the
    // station.
    m_maskValid = false;
    if (!m_failedValueReads.isEmpty())
        m_failedValueReads.clear();
    if (!m_failedErrorReads.isEmpty())
        m_failedErrorReads.clear();
    // State and index are reset together: readHeader skips its read when both match, so a stale
    // pair would pass an emptied station off as loaded.
    m_loadState = 0;
    m_stationIndex = -1;
    if (!m_importedTexts.isEmpty())
        m_importedTexts.clear();
    forgetPresent();
}

// The array reaches only as far as the highest id marked so far, so an id beyond its end has not
// failed.
bool PStation::hasFailed(const QBitArray &failed, int id)
{
    return id >= 0 && id < failed.size() && failed.testBit(id);
}

void PStation::markFailed(QBitArray &failed, int id)
{
    if (id < 0)
        return;
    // Grown on demand: marking id 40 in an empty array makes it 41 bits long, with the new bits
    // false.
    if (id >= failed.size())
        failed.resize(id + 1);
    failed.setBit(id);
}

// Asking again for the station already held costs no read. An index out of range leaves the held
// station as it is, whereas a failed read leaves the station empty.
HUX::Status PStation::readHeader(int index)
{
    if (index == m_stationIndex && (m_loadState & HeaderLoaded))
        return HUX::NoErr;
    PCollection *b = backEnd();
    if (!b || !m_metaBlock || index < 0 || index >= m_collection->stationCount())
        return HUX::StatIDOutOfRange;
    // A failed read clears the block below.
    clear(m_wholeMetaRecords, false);
    const HUX::Status status = b->readStationRecord(index, m_owner);
    if (status != HUX::NoErr) {
        clear();
        return status;
    }
    // Set only after success, so that a header that could not be read is never taken for loaded.
    m_loadState |= HeaderLoaded;
    m_stationIndex = index;
    return HUX::NoErr;
}

// Reads as little as it can. After readHeader(5), readData(5) fetches just the sample data;
// readData(6) fetches header and data, in one go where the back end reads whole stations. A second
// readData(5) returns at once.
HUX::Status PStation::readData(int index)
{
    const bool same = index == m_stationIndex && (m_loadState & HeaderLoaded);
    if (same && (m_loadState & DataLoaded))
        return HUX::NoErr;
    if (!same && m_wholeStationReads)
        return readWhole(index);
    return readInParts(index, same);
}

// same says that the header of this index is loaded already and must be kept. When the data read
// fails, the header stays loaded without DataLoaded, so a later readData for the index tries the
// data again.
HUX::Status PStation::readInParts(int index, bool same)
{
    if (!same) {
        const HUX::Status status = readHeader(index);
        if (status != HUX::NoErr)
            return status;
    }
    // Whatever was cached or marked failed came from the records before this
    // read; dropped first, as a back end may fill the value cache itself
    // while it reads the data.
    dropCaches();
    const HUX::Status status = backEnd()->readStationData(m_owner);
    // A failed read may have left records and arrays half filled.
    if (status != HUX::NoErr) {
        for (RRecordBuffer *buffer : {&m_dataValues, &m_dataFlags, &m_errorValues, &m_sampleInfos})
            buffer->clear();
        // Dropped a second time, because the back end may have put arrays into the cache before it
        // failed.
        dropCaches();
    }
    if (status == HUX::NoErr)
        m_loadState |= DataLoaded;
    return status;
}

// Success has two stages here. If recordRead is false, not even the metadata came in: the station
// is emptied, and an error is returned even where the back end reported none. If only the data
// failed, the header is kept, and the next readData for this index goes through readInParts.
HUX::Status PStation::readWhole(int index)
{
    PCollection *b = backEnd();
    if (!b || !m_metaBlock || index < 0 || index >= m_collection->stationCount())
        return HUX::StatIDOutOfRange;
    // The back end fills the metadata block and lays (or drops) every entry
    // of the data buffers; whatever fails is cleared below, as readHeader
    // and readData leave it.
    clear(m_wholeMetaRecords, true);
    // Set before the call, unlike in readHeader, so the station already counts as this index with
    // its header loaded while the back end works on it.
    m_stationIndex = index;
    m_loadState = HeaderLoaded;
    bool recordRead = false;
    const HUX::Status status = b->readStation(index, m_owner, &recordRead);
    if (!recordRead) {
        clear();
        return status != HUX::NoErr ? status : HUX::CollReadErr;
    }
    // The caches went with the clear above; the read fills none.
    if (status != HUX::NoErr) {
        for (RRecordBuffer *buffer : {&m_dataValues, &m_dataFlags, &m_errorValues, &m_sampleInfos})
            buffer->clear();
        return status;
    }
    m_loadState |= DataLoaded;
    return HUX::NoErr;
}

// --- Reading sample data ------------------------------------------------------

char *PStation::appendArray(RRecordBuffer &cache, int id, int bytes)
{
    // The first array of an empty cache reserves room for all slots: 100 samples and 20 slots take
    // 800 * 20 = 16000 bytes. Later arrays then mostly fit without moving the block, which would
    // spoil pointers already given out. Where the sum exceeds 32 bits nothing is reserved ahead,
    // and append has to find the room for each array.
    if (cache.usedSize() == 0 && bytes > 0) {
        const int arrays = m_owner ? m_owner->arraySlots() : dataVariableCount();
        const int64_t room = static_cast<int64_t>(qMax(bytes, m_sampleCount * static_cast<int>(sizeof(double))))
                             * qMax(1, arrays);
        // Nothing is handed out yet, so the block may still move.
        if (room > cache.capacity() && room <= std::numeric_limits<int32_t>::max())
            cache.reserve(static_cast<int>(room));
    }
    return cache.append(id, bytes);
}

// An unfiltered request for a derived variable gives null even when derivedValues has cached an
// array for it, so null does not mean that the variable has no values.
const double *PStation::varValues(const HUXVariable *var, bool filtered)
{
    if (!var || !var->isDerived())
        return storedVarValues(var, filtered);
    // A derived variable keeps its values under its own id through
    // derivedValues, never as the values of a stored variable: only a
    // filtered array it has already is handed out here.
    if (!filtered || var->isMetaVariable() || !var->isNumeric() || m_sampleCount < 1)
        return nullptr;
    return reinterpret_cast<const double *>(m_filteredCache.find(var->id()));
}

// Metadata variables, text variables and a station without samples give null. The array belongs to
// the cache: callers read it and must neither free it nor keep it past the next read.
const double *PStation::storedVarValues(const HUXVariable *var, bool filtered)
{
    if (!var || var->isMetaVariable() || !var->isNumeric() || m_sampleCount < 1)
        return nullptr;
    const int id = var->id();
    if (filtered) {
        if (const char *p = m_filteredCache.find(id))
            return reinterpret_cast<const double *>(p);
        return loadValues(var, true);
    }
    // The common case, kept short: FLOAT values converted from their record
    // straight into the cache, which is therefore not filled beforehand
    // (where the back end reads FLOAT values from the record itself, as it
    // would convert them).
    if (m_floatsFromRecords && var->valueType() == HUXVariable::FLOAT) {
        // When floatValues gives false, loadValues takes over, which can still have the back end
        // supply the values.
        const double *values = nullptr;
        return floatValues(id, &values) ? values : loadValues(var, false);
    }
    if (const char *p = m_unfilteredCache.find(id))
        return reinterpret_cast<const double *>(p);
    return loadValues(var, false);
}

bool PStation::valuesAndFlagsByPlan(HUXVariable *const *vars, int n, const double **values,
                                    const quint8 **flags)
{
    // Repeats the last planned request without looking up single variables: if variables, sample
    // count and record positions are the same, the cache gets the plan's layout and the floats are
    // converted run by run. A false sends valuesAndFlags to the general way.
    const ReadPlan &plan = m_readPlan;
    if (n != plan.vars.size() || m_sampleCount != plan.samples
        || plan.cache.indexSize() != m_unfilteredCache.indexSize())
        return false;
    const int64_t *valueEntries = plan.valueEntries.constData();
    const int64_t *flagEntries = plan.flagEntries.constData();
    // The variables are compared as pointers and in order, so the same set in another order is a
    // different request.
    if (std::memcmp(plan.vars.constData(), vars, sizeof(*vars) * static_cast<size_t>(n)) != 0)
        return false;
    // The records must lie where they lay when the plan was made: mostly the
    // whole layout is the same (and, where the reader laid it again as it
    // was, its indexes have not changed since the last comparison), else
    // each variable's records are compared.
    bool sameLayout = m_dataValues.block() && m_dataFlags.block()
                      && plan.valueStamp == m_dataValues.entriesStamp()
                      && plan.flagStamp == m_dataFlags.entriesStamp();
    if (!sameLayout) {
        // This one length serves both comparisons, which is why the value and flag indexes must be
        // equally long before memcmp may run.
        const size_t indexBytes = sizeof(int64_t) * static_cast<size_t>(m_dataValues.indexSize());
        sameLayout = m_dataValues.block() && m_dataFlags.block()
                     && plan.valueIndex.size() == m_dataValues.indexSize()
                     && plan.flagIndex.size() == m_dataFlags.indexSize()
                     && m_dataValues.indexSize() == m_dataFlags.indexSize() && indexBytes > 0
                     && std::memcmp(plan.valueIndex.constData(), m_dataValues.indexEntries(), indexBytes) == 0
                     && std::memcmp(plan.flagIndex.constData(), m_dataFlags.indexEntries(), indexBytes) == 0;
        if (sameLayout) {
            // The indexes are equal under new stamps. Taking the stamps over lets the next request
            // pass on them alone, without comparing the indexes again.
            m_readPlan.valueStamp = m_dataValues.entriesStamp();
            m_readPlan.flagStamp = m_dataFlags.entriesStamp();
        }
    }
    // Records of variables not asked for may have moved; it is enough that the requested ones lie
    // where the plan has them.
    for (int i = 0; !sameLayout && i < n; ++i) {
        const int id = vars[i]->id();
        if (m_dataValues.entry(id) != valueEntries[i] || m_dataFlags.entry(id) != flagEntries[i])
            return false;
    }
    // The cache is laid out as a whole before it holds a value: first its bytes, then the plan's
    // entries. The arrays are filled only by the runs below, so nothing may read them in between.
    char *const cache = m_unfilteredCache.useBytes(plan.cacheBytes);
    if (!cache || !m_unfilteredCache.takeEntries(plan.cache))
        return false;
    const char *const records = m_dataValues.block();
    // A run may cover several variables: three FLOAT records of 100 samples lying end to end are
    // one conversion of 300 values.
    for (const ReadPlan::Run &run : plan.runs)
        floatsToDoubles(reinterpret_cast<double *>(cache + run.cacheAt), records + run.recordAt,
                        run.values);
    const char *const flagBlock = m_dataFlags.block();
    // The blocks mostly stay where they were when the plan was made: the
    // pointers are then the plan's own.
    if (cache == plan.cacheBase && flagBlock == plan.flagBase) {
        std::memcpy(values, plan.valuePointers.constData(), sizeof(*values) * static_cast<size_t>(n));
        if (flags)
            std::memcpy(flags, plan.flagPointers.constData(), sizeof(*flags) * static_cast<size_t>(n));
        return true;
    }
    // A block has moved since the plan was made. The plan's offsets still hold, so the pointers
    // are built again from the new block addresses.
    setPointers(values, cache, plan.valueAt.constData(), n);
    if (flags)
        setPointers(flags, flagBlock, plan.flagAt.constData(), n);
    return true;
}

// Returns how many variables got values, so 0 when only flags are asked for; values[i] is null for
// the others. The plan may serve only while the unfiltered cache is empty, since it lays the cache
// out from its start and would overwrite arrays already in use.
int PStation::valuesAndFlags(HUXVariable *const *vars, int n, bool filtered, const double **values,
                             const quint8 **flags)
{
    if (!vars || n < 1)
        return 0;
    // A station just read, of the layout of the last one asked so, is
    // served by the plan before anything else is looked at.
    if (values && !filtered && m_floatsFromRecords && m_sampleCount > 0
        && m_unfilteredCache.usedSize() == 0 && !m_readPlan.vars.isEmpty()
        && valuesAndFlagsByPlan(vars, n, values, flags))
        return n;
    return valuesAndFlagsInTurn(vars, n, filtered, values, flags);
}

int PStation::valuesAndFlagsInTurn(HUXVariable *const *vars, int n, bool filtered,
                                   const double **values, const quint8 **flags)
{
    // Room for every variable's values before the first is handed out, so
    // that mostly no buffer moves under the pointers already given.
    const qint64 doubleBytes = static_cast<qint64>(qMax(0, m_sampleCount)) * sizeof(double);
    if (values && doubleBytes > 0) {
        RRecordBuffer &cache = filtered ? m_filteredCache : m_unfilteredCache;
        // An upper bound, as some of the arrays may be cached already: 5 variables of 100 samples
        // ask for 4000 bytes beyond those in use.
        const qint64 wanted = cache.usedSize() + doubleBytes * n;
        if (wanted <= std::numeric_limits<int>::max())
            cache.room(static_cast<int>(wanted));
    }
    const bool direct = !filtered && m_floatsFromRecords && m_sampleCount > 0;
    // A station just read: the plan is made anew (the one there did not fit).
    bool planning = values && direct && m_unfilteredCache.usedSize() == 0;
    const int samples = m_sampleCount;
    const int cacheBytes = samples * static_cast<int>(sizeof(double));
    // Value records of one block lie end to end, and so do their places in
    // the cache: a run of them is converted in one go.
    double *runOut = nullptr;
    const char *runIn = nullptr;
    int runSamples = 0;
    ReadPlan plan;
    // Converts the pending run, if there is one. Until then its arrays have cache entries but no
    // values, so this must happen before the cache moves, before other code may read it and at the
    // end of each pass.
    const auto convertRun = [&]() {
        if (runSamples > 0) {
            floatsToDoubles(runOut, runIn, runSamples);
            if (planning)
                plan.runs.append({static_cast<int>(reinterpret_cast<char *>(runOut)
                                                   - m_unfilteredCache.block()),
                                  static_cast<int>(runIn - m_dataValues.block()), runSamples});
        }
        runSamples = 0;
    };
    int found = 0;
    // Values the station class computes may still grow a buffer (a derived
    // variable reads others and keeps flags of its own): the pass is then
    // repeated, finding everything cached, until no buffer moved.
    for (int pass = 0; pass < 4; ++pass) {
        // These addresses are compared after the pass: if a block has moved, pointers stored
        // earlier in the pass may point to where it was.
        const char *const before[] = {m_unfilteredCache.block(), m_filteredCache.block(),
                                      m_dataFlags.block()};
        found = 0;
        for (int i = 0; i < n; ++i) {
            const HUXVariable *var = vars[i];
            if (values) {
                const double *v = nullptr;
                bool done = false;
                if (var && direct && var->valueType() == HUXVariable::FLOAT
                    && !var->isMetaVariable() && !var->isDerived()) {
                    const int id = var->id();
                    int floatBytes = -1;
                    const char *floats = nullptr;
                    // A variable listed twice finds its own array here, perhaps still part of the
                    // pending run. The address is right already, and the values are there by the
                    // end of the pass.
                    if (const char *p = m_unfilteredCache.find(id)) {
                        v = reinterpret_cast<const double *>(p);
                        done = true;
                        // Asked twice: no plan holds that.
                        planning = false;
                    } else if ((floats = m_dataValues.find(id, &floatBytes))
                               && floatBytes >= 4 * static_cast<qint64>(samples)) {
                        // A pending run must be converted before the cache
                        // may move.
                        if (m_unfilteredCache.capacity() - m_unfilteredCache.usedSize() < cacheBytes)
                            convertRun();
                        auto *out = reinterpret_cast<double *>(appendArray(m_unfilteredCache, id, cacheBytes));
                        // A record joins the run only when it follows without a gap on both sides.
                        // With 100 samples pending, its floats must start 400 bytes after runIn
                        // and its doubles 800 bytes after runOut; otherwise the pending run is
                        // converted and a new one begins.
                        if (out && runSamples > 0 && floats == runIn + 4 * static_cast<qint64>(runSamples)
                            && out == runOut + runSamples) {
                            runSamples += samples;
                        } else if (out) {
                            convertRun();
                            runOut = out;
                            runIn = floats;
                            runSamples = samples;
                        }
                        // Without room in the cache v is null, yet the variable counts as done:
                        // the station class is not asked for it, and the test below ends the
                        // planning.
                        v = out;
                        done = true;
                        // The flag record must be there already. If it had to be loaded for this
                        // request, the plan would have no position to compare with or to take the
                        // flag pointer from.
                        if (planning && out && m_dataFlags.entry(id) >= 0 && id >= 0
                            && id < m_dataValues.indexSize() && id < m_dataFlags.indexSize()) {
                            plan.vars.append(var);
                            plan.valueEntries.append(m_dataValues.entry(id));
                            plan.flagEntries.append(m_dataFlags.entry(id));
                            plan.valueAt.append(static_cast<int>(reinterpret_cast<char *>(out)
                                                                 - m_unfilteredCache.block()));
                            // The low 32 bits of an index entry are used as the record's byte
                            // offset in the flag block.
                            plan.flagAt.append(static_cast<int>(
                                static_cast<uint32_t>(static_cast<uint64_t>(m_dataFlags.entry(id)))));
                        } else {
                            planning = false;
                        }
                    }
                }
                // The station class may compute this variable from others in the cache, so their
                // pending floats have to be converted before it is called.
                if (!done && var) {
                    convertRun();
                    v = m_owner->varValues(var, filtered);
                }
                if (!done)
                    planning = false;
                values[i] = v;
                found += v != nullptr;
            }
            // Asked for after the values, since computing a derived variable can create its flag
            // record.
            if (flags)
                flags[i] = flagsOfVariable(var);
        }
        convertRun();
        if (before[0] == m_unfilteredCache.block() && before[1] == m_filteredCache.block()
            && before[2] == m_dataFlags.block()) {
            if (planning && pass == 0)
                keepReadPlan(&plan, samples);
            break;
        }
        planning = false;
    }
    return found;
}

// Completes a plan with what later requests are checked against and served from: the cache layout,
// copies of both record indexes, and pointers that fit the present block addresses. It sets no
// stamps; valuesAndFlagsByPlan takes them over once it has found the indexes equal.
void PStation::keepReadPlan(ReadPlan *plan, int samples)
{
    plan->samples = samples;
    plan->cacheBytes = m_unfilteredCache.usedSize();
    plan->cache.resizeIndex(m_unfilteredCache.indexSize());
    plan->cache.takeEntries(m_unfilteredCache);
    if (m_dataValues.indexSize() > 0 && m_dataFlags.indexSize() > 0) {
        plan->valueIndex = QVector<int64_t>(m_dataValues.indexSize());
        plan->flagIndex = QVector<int64_t>(m_dataFlags.indexSize());
        std::memcpy(plan->valueIndex.data(), m_dataValues.indexEntries(),
                    sizeof(int64_t) * static_cast<size_t>(plan->valueIndex.size()));
        std::memcpy(plan->flagIndex.data(), m_dataFlags.indexEntries(),
                    sizeof(int64_t) * static_cast<size_t>(plan->flagIndex.size()));
    }
    const int planned = plan->vars.size();
    plan->cacheBase = m_unfilteredCache.block();
    plan->flagBase = m_dataFlags.block();
    plan->valuePointers.resize(planned);
    plan->flagPointers.resize(planned);
    setPointers(plan->valuePointers.data(), plan->cacheBase, plan->valueAt.constData(), planned);
    setPointers(plan->flagPointers.data(), plan->flagBase, plan->flagAt.constData(), planned);
    m_readPlan = *plan;
}

const quint8 *PStation::flagsOfVariable(const HUXVariable *var)
{
    if (!var)
        return nullptr;
    if (var->varType() < HUXVariable::METABASIC)
        return dataFlags(var->id());
    return reinterpret_cast<const quint8 *>(m_metaFlags.find(var->id()));
}

// Creates a new array in the chosen cache, so callers must have looked there first. A failed read
// is remembered by id, and later requests return null without bothering the back end until the
// marks are cleared.
const double *PStation::loadValues(const HUXVariable *var, bool filtered)
{
    RRecordBuffer &cache = filtered ? m_filteredCache : m_unfilteredCache;
    const int id = var->id();
    if (!m_failedValueReads.isEmpty() && hasFailed(m_failedValueReads, id))
        return nullptr;
    PCollection *b = backEnd();
    if (!b)
        return nullptr;
    const int type = var->valueType();
    // A FLOAT record is used directly only if it covers every sample: 50 samples need at least 200
    // bytes. A shorter one is left to the back end.
    int floatBytes = -1;
    const char *floats = type == HUXVariable::FLOAT ? m_dataValues.find(id, &floatBytes) : nullptr;
    const bool fromRecord = floats && floatBytes >= 4 * static_cast<qint64>(m_sampleCount)
                            && b->readsFloatsFromRecords();
    auto *values = reinterpret_cast<double *>(
        appendArray(cache, id, m_sampleCount * static_cast<int>(sizeof(double))));
    if (!values)
        return nullptr;
    if (fromRecord) {
        floatsToDoubles(values, floats, m_sampleCount);
    } else if (b->readDataValues(m_owner, id, type, values) != HUX::NoErr) {
        // The entry has to go, or the next look-up would find the array and hand it out as if it
        // had been read.
        cache.discardCurrent();
        markFailed(m_failedValueReads, id);
        return nullptr;
    }
    // A mask made during this call asks for its variables unfiltered, so their arrays go to the
    // other cache and not into the one that values points into.
    if (filtered)
        applySampleFilter(id, values);
    return values;
}

// Errors have a single cache and no filter is applied to them: a sample whose value is filtered
// out still shows its error here. Derived variables have none.
const double *PStation::errorValues(const HUXVariable *var)
{
    if (!var || var->isMetaVariable() || !var->isNumeric() || var->isDerived()
        || m_sampleCount < 1)
        return nullptr;
    const int id = var->id();
    if (const char *p = m_errorCache.find(id))
        return reinterpret_cast<const double *>(p);
    PCollection *b = backEnd();
    if (!b || hasFailed(m_failedErrorReads, id))
        return nullptr;
    auto *values = reinterpret_cast<double *>(
        appendArray(m_errorCache, id, m_sampleCount * static_cast<int>(sizeof(double))));
    if (!values)
        return nullptr;
    // Filled beforehand, so that a sample the back end does not write reads as missing.
    for (int i = 0; i < m_sampleCount; ++i)
        values[i] = HUX::MissingValue;
    if (b->readErrorValues(m_owner, id, var->valueType(), values) != HUX::NoErr) {
        m_errorCache.discardCurrent();
        markFailed(m_failedErrorReads, id);
        return nullptr;
    }
    return values;
}

// Works in place and in two steps: first the quality filter of this one variable, then the sample
// mask, which blanks a rejected sample in every variable alike.
void PStation::applySampleFilter(int varId, double *values)
{
    if (!values)
        return;
    const int n = m_sampleCount;
    if (m_filter.hasQualityFilter(varId)) {
        // Without flags there is nothing to judge by, and the quality filter lets all values
        // through.
        if (const quint8 *flags = dataFlags(varId)) {
            const QBitArray accepted = m_filter.acceptedFlags(varId);
            for (int i = 0; i < n; ++i) {
                // A code outside the accepted bits has no bit that accepts it.
                const int code = static_cast<qint8>(flags[i]);
                // The flag byte is itself the bit number: the character '1' is code 49 and passes
                // only where bit 49 is set. Bytes from 0x80 up become negative and are rejected.
                if (code < 0 || code >= accepted.size() || !accepted.testBit(code))
                    values[i] = HUX::MissingValue;
            }
        }
    }
    // The mask is worked out once for a station and a filter and then serves every variable
    // filtered afterwards.
    if (m_filter.hasRangeFilter(-1) || m_filter.hasWildcardFilter(-1)) {
        if (!m_maskValid)
            computeSampleMask();
        const int m = qMin(n, m_mask.size());
        for (int i = 0; i < m; ++i) {
            if (m_mask.testBit(i))
                values[i] = HUX::MissingValue;
        }
    }
}

int PStation::computeSampleMask()
{
    const int n = m_sampleCount;
    // Grown with half as much again, 100 samples giving 150 bits, so a slightly larger station
    // needs no new array. It is not shrunk, hence the whole mask is cleared and readers stop at
    // the smaller of mask and sample count.
    if (n > m_mask.size())
        m_mask.resize(static_cast<int>(n * 1.5));
    m_mask.fill(false);
    // Set before the station class is called: a filtered request made meanwhile would otherwise
    // start this computation again from within itself.
    m_maskValid = true;
    if (!m_collection)
        return 0;

    // A sample is dropped as soon as one filter rejects it. Both ends of a range are inside, so
    // 0..10 keeps 0 and 10. A missing value fails any range, and a variable whose values cannot be
    // had rejects every sample.
    for (int id : m_filter.rangeFilterVars()) {
        HUXVariable *var = m_collection->variable(id);
        if (!var || !var->isNumeric())
            continue;
        const double *values = m_owner->varValues(var, false);
        const HUXSampleFilter::Range range = m_filter.valueRange(id);
        for (int i = 0; i < n; ++i) {
            if (!values || values[i] == HUX::MissingValue || values[i] < range.first
                || values[i] > range.second)
                m_mask.setBit(i);
        }
    }

    for (int id : m_filter.wildcardFilterVars()) {
        HUXVariable *var = m_collection->variable(id);
        if (!var || var->isNumeric())
            continue;
        const QStringList patterns = m_filter.wildcards(id);
        const int width = fieldWidth(var);
        const char *texts = nullptr;
        // The number of samples the record really covers: 240 bytes at width 20 are 12 texts.
        // Samples beyond it are matched as an empty text, so the record is not read past its end.
        int available = 0;
        if (var->valueType() == HUXVariable::TEXT) {
            texts = textValues(var);
            if (texts && width > 0)
                available = m_dataValues.recordLength(id) / width;
        } else if (var->valueType() == HUXVariable::INDEXED_TEXT) {
            texts = m_dataValues.find(id);
            if (texts)
                available = m_dataValues.recordLength(id) / 4;
        }
        for (int i = 0; i < n; ++i) {
            QString text;
            if (texts && i < available) {
                if (var->valueType() == HUXVariable::TEXT) {
                    const char *field = texts + static_cast<size_t>(i) * width;
                    const void *end = std::memchr(field, 0, static_cast<size_t>(width));
                    const int len = end ? static_cast<int>(static_cast<const char *>(end) - field)
                                        : width;
                    text = QString::fromLatin1(field, len);
                } else {
                    const quint32 poolId = readPoolId(texts + 4 * static_cast<size_t>(i));
                    if (poolId != NoPoolId)
                        text = poolString(static_cast<int>(poolId));
                }
            }
            if (patterns.isEmpty() || !HUXSampleFilter::matchesWildcards(text, patterns))
                m_mask.setBit(i);
        }
    }
    // Bits beyond the sample count are 0, so this is the number of rejected samples.
    return m_mask.count(true);
}

// A metadata text comes from the metadata record, a data text from the data records. The latter is
// fetched at the first request and then kept as an ordinary record until the data are cleared.
char *PStation::textValues(const HUXVariable *var)
{
    if (!var || var->valueType() != HUXVariable::TEXT)
        return nullptr;
    const int id = var->id();
    if (var->isMetaVariable())
        return m_metaValues.find(id);
    if (char *p = m_dataValues.find(id))
        return p;
    PCollection *b = backEnd();
    const int width = fieldWidth(var);
    if (!b || m_sampleCount < 1 || width < 1)
        return nullptr;
    char *block = m_dataValues.append(id, m_sampleCount * width);
    if (!block)
        return nullptr;
    // Zeroed first, so that a field the back end leaves alone reads as an empty text.
    std::memset(block, 0, static_cast<size_t>(m_sampleCount) * width);
    if (b->readTextValues(m_owner, id, var->valueType(), block) != HUX::NoErr) {
        // The room goes back with the entry: else every later ask for these
        // texts would take as much again, without bound.
        if (m_dataValues.currentRecord() == id)
            m_dataValues.discardCurrent();
        else
            m_dataValues.remove(id);
        return nullptr;
    }
    // Looked up again because the read may have added records and moved the buffer, leaving block
    // pointing to the old place.
    return m_dataValues.find(id);
}

// Success shows only in the record being there after the call; null means that no flags could be
// loaded.
quint8 *PStation::loadDataFlags(int varId)
{
    PCollection *b = backEnd();
    if (!b)
        return nullptr;
    b->loadQualityFlags(m_owner, varId);
    return reinterpret_cast<quint8 *>(m_dataFlags.find(varId));
}

// A negative answer from the back end means that it has no count for this variable. The count kept
// in the station is then used, or 0 where there is none.
int PStation::varSampleCount(int varId) const
{
    if (const PCollection *b = backEnd()) {
        const int n = b->varSampleCount(varId, m_countArray);
        if (n >= 0)
            return n;
    }
    return m_derivedCounts.value(varId, 0);
}

void PStation::varSampleCounts(int n, int *counts) const
{
    // The back end is looked up once for all of them: a station is counted
    // variable by variable each time it is written.
    const PCollection *b = backEnd();
    if (n <= 0)
        return;
    // Without a back end every count is preset to -1, so the loop below takes each of them from
    // m_derivedCounts.
    if (b)
        b->varSampleCounts(n, m_countArray, counts);
    else
        std::fill(counts, counts + n, -1);
    for (int v = 0; v < n; ++v) {
        if (counts[v] < 0)
            counts[v] = m_derivedCounts.value(v, 0);
    }
}

bool PStation::hasErrorValues(int varId) const
{
    const PCollection *b = backEnd();
    return b && b->hasErrorValues(varId, m_varFlagArray);
}

bool PStation::hasSampleInfos(int varId) const
{
    // For derived ids a record held in memory decides. For the others the back end answers from
    // the flags in the metadata record, so hasSampleInfos can say yes where holdsSampleInfos finds
    // nothing loaded.
    if (varId >= FirstDerivedId)
        return m_sampleInfos.find(varId) != nullptr;
    const PCollection *b = backEnd();
    return b && b->hasSampleInfos(varId, m_varFlagArray);
}

bool PStation::holdsSampleInfos(const HUXVariable *var) const
{
    return var && m_sampleInfos.find(var->id()) != nullptr;
}

QString PStation::sampleInfo(const HUXVariable *var, int sample) const
{
    if (!var || sample < 0 || sample >= m_sampleCount)
        return QString();
    const char *infos = m_sampleInfos.find(var->id());
    // Each sample has a 4-byte pool id, so sample 9 needs a record of at least 40 bytes. A shorter
    // record gives an empty text.
    if (!infos || m_sampleInfos.recordLength(var->id()) < 4 * (sample + 1))
        return QString();
    const quint32 id = readPoolId(infos + 4 * static_cast<size_t>(sample));
    return id == NoPoolId ? QString() : poolString(static_cast<int>(id));
}

QString PStation::poolString(int id) const
{
    // Texts imported with this station win over the back end's pool, so their ids resolve here
    // first; clear forgets them.
    for (const ImportedText &kept : m_importedTexts)
        if (kept.id == static_cast<quint32>(id))
            return kept.text;
    PCollection *b = backEnd();
    return b ? b->poolString(id) : QString();
}

QString PStation::ncStringValue(const HUXVariable *var, int sample) const
{
    if (!var || !format().has(CollectionFormat::ExternalStrings) || !ncStringReader)
        return QString();
    return ncStringReader(m_collection, var, sample);
}

int PStation::dataBlockSize() const
{
    // The counts come from stored records, so their sum may not fit an int;
    // such a block answers the largest int, which no back end stores.
    qint64 size = qint64(m_valueCount) + m_valueBytes + m_errorBytes + m_infoBytes;
    // Sample flags add one byte a sample, also where the format is not valid. With 300 values,
    // 1200 value bytes, 400 info bytes, no errors and 100 samples the size is 2000.
    const CollectionFormat &f = format();
    if (!f.isValid() || f.has(CollectionFormat::SampleFlags))
        size += m_sampleCount;
    return int(qBound<qint64>(0, size, std::numeric_limits<int>::max()));
}

// --- Reading metadata ---------------------------------------------------------

double PStation::metaValue(const HUXVariable *var, quint8 *flag) const
{
    // For anything but a metadata variable the flag is not written, so a caller should set it
    // beforehand. An INDEXED_TEXT stores a pool id, not a quantity, and therefore reads as
    // missing.
    if (!var || !var->isMetaVariable())
        return HUX::MissingValue;
    const char *p = m_metaValues.find(var->id());
    double v = HUX::MissingValue;
    if (p && var->valueType() != HUXVariable::INDEXED_TEXT)
        v = storedValueToDouble(p, var->valueType(), fieldWidth(var));
    if (flag) {
        const char *f = m_metaFlags.find(var->id());
        *flag = f ? static_cast<quint8>(*f) : static_cast<quint8>(var->defaultQualityFlag());
    }
    return v;
}

// The role must be in range and have a variable; roleValue and roleValueText check both before
// they call.
void PStation::readRoleValue(int role, double *value, quint8 *flag) const
{
    const HUXVariable *var = m_roleVars[role];
    const char *p = m_roleValues[role];
    double v = HUX::MissingValue;
    if (p && var->valueType() != HUXVariable::INDEXED_TEXT)
        v = storedValueToDouble(p, var->valueType(), fieldWidth(var));
    // Western longitudes are brought into 0..360, -30 becoming 330. The missing value is left out,
    // as adding 360 would turn it into an ordinary number that no later test recognises.
    if (role == LongitudeRole && v < 0.0 && v != HUX::MissingValue)
        v += 360.0;
    *value = v;
    if (flag)
        *flag = m_roleFlags[role] ? *m_roleFlags[role]
                                  : static_cast<quint8>(var->defaultQualityFlag());
}

double PStation::roleValue(int role, quint8 *flag) const
{
    if (role < 0 || role >= RoleCount || !m_roleVars[role])
        return HUX::MissingValue;
    double v;
    readRoleValue(role, &v, flag);
    return v;
}

QString PStation::metaValueText(const HUXVariable *var, quint8 *flag, int digits) const
{
    if (!var)
        return QString();
    if (var->isNumeric()) {
        // A data variable has no single value for the station, so it is shown as missing, and the
        // flag is then left unwritten.
        const double v = var->isMetaVariable() ? metaValue(var, flag) : HUX::MissingValue;
        return var->valueText(v, digits);
    }
    switch (var->valueType()) {
    case HUXVariable::TEXT: {
        const char *p = m_owner->textValue(const_cast<HUXVariable *>(var), 0, flag, false);
        return fieldText(p, fieldWidth(var));
    }
    case HUXVariable::INDEXED_TEXT: {
        if (flag) {
            const quint8 *f = m_owner->qualityFlags(var);
            *flag = f ? *f : static_cast<quint8>(var->defaultQualityFlag());
        }
        const char *p = m_metaValues.find(var->id());
        if (!p || !var->isMetaVariable())
            return QString();
        const quint32 id = readPoolId(p);
        return id == NoPoolId ? QString() : poolString(static_cast<int>(id));
    }
    default:
        return QString();
    }
}

// The shortcuts avoid building a QString and must give the same answer as the full comparison at
// the end, which remains for pool texts and texts beyond ASCII.
bool PStation::metaTextIs(const HUXVariable *var, const char *text) const
{
    const char *p = var && var->isMetaVariable() ? m_metaValues.find(var->id()) : nullptr;
    if (p && (!text || !text[0])) {
        // Whether a text is empty, as a store asks it: a field is where its
        // first byte ends it, a pool id where it names no text or an empty
        // one.
        const int type = var->valueType();
        if (type == HUXVariable::TEXT && fieldWidth(var) > 0)
            return p[0] == 0;
        if (type == HUXVariable::INDEXED_TEXT) {
            const quint32 id = readPoolId(p);
            return id == NoPoolId || poolString(static_cast<int>(id)).isEmpty();
        }
    }
    const size_t length = text ? std::strlen(text) : 0;
    // An ASCII text reads the same in every encoding a field may have, so
    // the field's bytes up to its first zero answer for it.
    const bool ascii = std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (p && ascii && var->valueType() == HUXVariable::TEXT) {
        // The field holds the text where its bytes are the text's (which
        // has no zero byte) and a zero byte ends them, or the field does.
        const size_t width = static_cast<size_t>(qMax(0, fieldWidth(var)));
        // With width 8 the text "AB" needs a zero as third byte, so a field holding "ABC" fails
        // here. A text of exactly 8 letters needs no zero, and one of 9 cannot fit.
        if (length > width || (length < width && p[length] != 0))
            return false;
        // The texts asked for are a few letters: compared in place.
        for (size_t i = 0; i < length; ++i) {
            if (p[i] != text[i])
                return false;
        }
        return true;
    }
    if (p && length == 0 && var->valueType() == HUXVariable::INDEXED_TEXT && readPoolId(p) == NoPoolId)
        return true;
    return metaValueText(var, nullptr, -1) == QLatin1String(text);
}

QString PStation::roleValueText(int role, quint8 *flag, int digits) const
{
    if (role < 0 || role >= RoleCount || !m_roleVars[role])
        return QString();
    const HUXVariable *var = m_roleVars[role];
    // Numeric roles go through readRoleValue, so a stored longitude of -30 is shown as 330 here,
    // whereas metaValueText shows it as stored.
    if (var->isNumeric()) {
        double v;
        readRoleValue(role, &v, flag);
        return var->valueText(v, digits);
    }
    if (flag)
        *flag = m_roleFlags[role] ? *m_roleFlags[role]
                                  : static_cast<quint8>(var->defaultQualityFlag());
    const char *p = m_roleValues[role];
    if (!p)
        return QString();
    if (var->valueType() == HUXVariable::TEXT)
        return fieldText(p, fieldWidth(var));
    if (var->valueType() == HUXVariable::INDEXED_TEXT) {
        const quint32 id = readPoolId(p);
        return id == NoPoolId ? QString() : poolString(static_cast<int>(id));
    }
    return QString();
}

// An ASCII text is compared with the bytes of a TEXT field in place. Any other text or type, or a
// role without a value, is compared through roleValueText.
bool PStation::roleTextIs(int role, const QString &text, Qt::CaseSensitivity cs) const
{
    const HUXVariable *var = role >= 0 && role < RoleCount ? m_roleVars[role] : nullptr;
    const char *p = var ? m_roleValues[role] : nullptr;
    const QChar *t = text.constData();
    const int n = text.size();
    const bool ascii = std::all_of(t, t + n, [](QChar c) { return c.unicode() < 0x80; });
    if (!p || !ascii || var->valueType() != HUXVariable::TEXT)
        return roleValueText(role, nullptr, -1).compare(text, cs) == 0;
    // A byte from 0x80 up reads as a character beyond ASCII in every
    // encoding a field may have, and none of those folds to an ASCII
    // letter: such a field never equals an ASCII text.
    const int width = fieldWidth(var);
    const void *end = std::memchr(p, 0, static_cast<size_t>(width));
    const int length = end ? static_cast<int>(static_cast<const char *>(end) - p) : width;
    if (length != n)
        return false;
    // Folding A to Z is enough, because the text asked for is ASCII throughout.
    const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (int i = 0; i < n; ++i) {
        const unsigned a = static_cast<unsigned char>(p[i]);
        const unsigned b = t[i].unicode();
        if (a != b && (cs == Qt::CaseSensitive || lower(a) != lower(b)))
            return false;
    }
    return true;
}

int PStation::accessionNumber() const
{
    const char *p = m_roleValues[AccessionNumberRole];
    if (!m_roleVars[AccessionNumberRole] || !p)
        return -1;
    qint32 number;
    std::memcpy(&number, p, sizeof number);
    return number;
}

QStringList PStation::history() const
{
    const char *p = m_roleValues[AccessionNumberRole];
    if (!m_roleVars[AccessionNumberRole] || !p)
        return QStringList();
    // The same four bytes that accessionNumber reads as signed: all bits set is its -1 and has no
    // history to look up.
    const quint32 number = readPoolId(p);
    if (number == 0xFFFFFFFFu)
        return QStringList();
    return m_collection->stationHistory(static_cast<int>(number));
}

int PStation::metaPoolId(int metaIndex) const
{
    const HUXVariable *var = m_collection ? m_collection->metaVariable(metaIndex) : nullptr;
    if (!var || var->valueType() != HUXVariable::INDEXED_TEXT)
        return -1;
    // The stored id is returned as it is, without the NoPoolId test that the text functions make,
    // so the caller has to make it.
    const char *p = m_metaValues.find(var->id());
    return p ? static_cast<int>(readPoolId(p)) : -1;
}

HUXVariable *PStation::roleVariable(int role) const
{
    return role >= 0 && role < RoleCount ? m_roleVars[role] : nullptr;
}

// --- For the application's station class --------------------------------------

double *PStation::derivedValues(int id, int n, bool filtered, bool *created)
{
    // Gives the array kept under id, or makes one filled with missing values. created tells the
    // caller whether the values are still to be computed. An array found in the cache keeps its
    // own length, whatever n is.
    RRecordBuffer &cache = filtered ? m_filteredCache : m_unfilteredCache;
    if (created)
        *created = false;
    if (char *p = cache.find(id))
        return reinterpret_cast<double *>(p);
    if (n < 1)
        return nullptr;
    auto *values = reinterpret_cast<double *>(appendArray(cache, id, n * static_cast<int>(sizeof(double))));
    if (!values)
        return nullptr;
    for (int i = 0; i < n; ++i)
        values[i] = HUX::MissingValue;
    if (created)
        *created = true;
    return values;
}

// fill and n count only for a new record; an existing one comes back with the flags it has. With n
// at 0 or below the new record is empty.
quint8 *PStation::flagRecord(int id, int n, quint8 fill, bool *created)
{
    forgetPresent(id);
    if (created)
        *created = false;
    if (char *p = m_dataFlags.find(id))
        return reinterpret_cast<quint8 *>(p);
    char *p = m_dataFlags.append(id, qMax(0, n));
    if (!p)
        return nullptr;
    if (n >= 1)
        std::memset(p, fill, static_cast<size_t>(n));
    if (created)
        *created = true;
    return reinterpret_cast<quint8 *>(p);
}

// Acts on the cache's current record, so it must follow the derivedValues call that made the array
// before another array is added.
void PStation::discardCachedValues(bool filtered)
{
    (filtered ? m_filteredCache : m_unfilteredCache).discardCurrent();
}

// An equal filter keeps all caches and returns false. A new one drops them together with the mask,
// so arrays handed out before must be asked for again.
bool PStation::setSampleFilter(const HUXSampleFilter &filter)
{
    if (filter == m_filter)
        return false;
    m_filter = filter;
    m_unfilteredCache.clear();
    m_errorCache.clear();
    m_filteredCache.clear();
    m_maskValid = false;
    return true;
}

// Metadata is copied as raw bytes up to the smaller block size, which is meaningful only where
// both stations have the same metadata layout. The value caches are not copied, so values are
// converted anew on request. The station index stays -1, so a later read of any index in the
// collection really reads.
void PStation::copyFrom(const PStation &other)
{
    // Copying a station onto itself would empty it, as clear runs before anything is copied.
    if (&other == this)
        return;
    clear();
    if (m_metaBlock && other.m_metaBlock)
        std::memcpy(m_metaBlock, other.m_metaBlock,
                    static_cast<size_t>(qMin(m_metaValues.capacity(), other.m_metaValues.capacity())));
    if (m_metaFlagBlock && other.m_metaFlagBlock)
        std::memcpy(m_metaFlagBlock, other.m_metaFlagBlock,
                    static_cast<size_t>(qMin(m_metaFlags.capacity(), other.m_metaFlags.capacity())));
    m_valueCount = other.m_valueCount;
    m_sampleCount = other.m_sampleCount;
    m_derivedCounts = other.m_derivedCounts;
    m_loadState |= HeaderLoaded;
    m_dataValues = other.m_dataValues;
    m_dataFlags = other.m_dataFlags;
    m_errorValues = other.m_errorValues;
    m_sampleInfos = other.m_sampleInfos;
    m_loadState |= DataLoaded;
}
