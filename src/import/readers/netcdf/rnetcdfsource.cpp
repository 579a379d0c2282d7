#include "rnetcdffilereader.h"

#include "huxcollection.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rncvarcache.h"


#include <netcdf.h>

#include <algorithm>
#include <vector>

namespace {

// One station's values of one variable are read through one block; a
// hyperslab that addresses more is taken for a damaged file.
constexpr int64_t MaxStationValues = int64_t(1) << 27;
// A block read ahead holds about this many values (512 KiB of doubles, so
// that it stays in the processor's cache while its stations are served),
// and always whole chunks of a chunked variable: a chunk of up to
// MaxChunkValues is read in one piece rather than decompressed again for
// every block it overlaps.
constexpr int64_t BlockValues = int64_t(1) << 16;
constexpr int64_t MaxChunkValues = int64_t(1) << 22;
constexpr double MissingValue = -1e10;

// The stations of a block read ahead and the index in the file of the
// block's first station, for the station at file index `at` of a station
// dimension that starts at `first` and holds `length` stations of `stride`.
// Blocks lie on a fixed grid (of whole chunks when the stride is 1 and the
// variable is chunked), so that a station is always served by the one
// block that holds it, whichever way the stations are walked.
struct SourceBlockSpan
{
    int64_t start = 0;
    int64_t count = 0;
};

SourceBlockSpan sourceBlockSpan(int64_t at, int64_t first, int64_t stride, int64_t length,
                                int64_t perStation, int64_t chunk)
{
    SourceBlockSpan span;
    perStation = std::max<int64_t>(1, perStation);
    const int64_t fit = std::max<int64_t>(1, BlockValues / perStation);
    const int64_t step = (at - first) / stride;
    if (stride == 1 && chunk > 1 && chunk <= MaxChunkValues / perStation) {
        // Whole chunks: each chunk is taken from the file once.
        const int64_t block = std::max<int64_t>(1, fit / chunk) * chunk;
        const int64_t from = std::max(first, at - at % block);
        const int64_t to = std::min(first + length, at - at % block + block);
        span.start = from;
        span.count = to - from;
        return span;
    }
    const int64_t firstStep = step - step % fit;
    span.start = first + firstStep * stride;
    span.count = std::min(fit, length - firstStep);
    return span;
}

} // namespace

// How a variable's station values are served, worked out at its first
// read for the layout in `layout`: serving a station is then an index
// and a copy, without building its hyperslab or checking the variable
// anew. Anything the plan does not cover takes the general road.
struct RNetCdfFileReader::StationColumnPlan
{
    enum Kind : unsigned char {
        Unplanned,
        General,
        // A variable of one dimension held in memory: a run from a fixed
        // start, or from the index the station gives the dimension.
        Memory,
        // A variable read through blocks of stations along `along`.
        Blocked
    };
    Kind kind = Unplanned;
    int64_t total = 0;
    const RNcDimension *along = nullptr;
    // Memory: the run (start is `along`'s index when along is set).
    int64_t start = 0;
    int64_t stride = 1;
    int64_t count = 0;
    // Blocked: the position of the station dimension among the
    // variable's, and the values before and after it.
    int d0 = -1;
    int64_t outer = 1;
    int64_t inner = 1;
    // The station's hyperslab but for the station dimension's start.
    RNcHyperslab slab;
};

// Per variable the last block read ahead: the request that read it, with
// count[dim] consecutive stations along the fastest station dimension.
struct RNetCdfFileReader::StationBlocks
{
    struct Block
    {
        const RNcVariable *variable = nullptr;
        int ncid = -1;
        int dim = -1;
        // The slab's start and count along dim, next to what every station
        // asks of the block (the slab itself is over a kilobyte).
        int64_t dimStart = 0;
        int64_t dimCount = 0;
        std::vector<double> values;
        RNcHyperslab slab;
    };
    // By netCDF variable index.
    std::vector<Block> blocks;

    std::vector<StationColumnPlan> plans;
    // What the plans depend on: the file, the layout and every dimension's
    // subset; selectStation compares it and drops plans and blocks made for
    // another.
    std::vector<int64_t> layout;
};

RNetCdfFileReader::StationBlocksHolder::~StationBlocksHolder()
{
    delete blocks;
}

void RNetCdfFileReader::dropStationBlocks()
{
    delete m_stationBlocks.blocks;
    m_stationBlocks.blocks = nullptr;
    m_metaPlan.valid = false;
}

template <typename Visit>
void RNetCdfFileReader::visitStationLayout(Visit &&visit) const
{
    visit(m_ncid);
    visit(m_raggedMode);
    visit(m_variables.size());
    visit(m_dimensions.size());
    visit(m_recordDims.size());
    for (auto it = m_recordDims.cbegin(); it != m_recordDims.cend(); ++it) {
        visit(it.key());
        visit(it.value());
    }
    visit(m_stationDims.size());
    for (int d : m_stationDims)
        visit(d);
    for (const RNcDimension *d : m_dimensions) {
        visit(d->strtIDX);
        visit(d->incIDX);
        visit(d->endIDX);
        visit(d->length);
        visit(d->fullLength);
        visit(d->isLeadDim);
        visit(d->role);
        visit(d->raggedCountVar);
    }
}

void RNetCdfFileReader::stationLayout(std::vector<int64_t> &out) const
{
    out.clear();
    visitStationLayout([&out](int64_t value) { out.push_back(value); });
}

bool RNetCdfFileReader::stationLayoutIs(const std::vector<int64_t> &layout) const
{
    // Compared as it is walked: checked for every station selected, which
    // a copy to compare would cost more than the comparison.
    size_t at = 0;
    bool same = true;
    visitStationLayout([&](int64_t value) {
        same = same && at < layout.size() && layout[at] == value;
        ++at;
    });
    return same && at == layout.size();
}

RNetCdfFileReader::StationBlocks &RNetCdfFileReader::stationBlocks()
{
    if (!m_stationBlocks.blocks) {
        m_stationBlocks.blocks = new StationBlocks;
        stationLayout(m_stationBlocks.blocks->layout);
    }
    return *m_stationBlocks.blocks;
}

void RNetCdfFileReader::checkStationPlans()
{
    StationBlocks *s = m_stationBlocks.blocks;
    if (!s)
        return;
    if (!stationLayoutIs(s->layout))
        dropStationBlocks();
}

namespace {

// n values of a run of a variable held in memory: from start on by stride
// when the run holds n, else count copies of its first value (the values
// after them are the caller's: a station reads only count of them); missing
// outside the variable. False for a run no file has.
bool sourceMemoryRun(const RNcVariable &v, int64_t start, int64_t stride, int64_t count, int n,
                     double *out)
{
    // A run without a stride (the common case) needs no division to tell
    // that its end fits.
    if (start < 0 || stride < 1 || n < 1
        || (stride == 1 ? start > INT64_MAX - n : stride > (INT64_MAX - start) / n))
        return false;
    const auto element = [&](int64_t e) {
        const int64_t at = start + e * stride;
        return at < v.valueCount ? v.values[at] : MissingValue;
    };
    if (count == n && stride == 1 && start <= v.valueCount - n) {
        // The common case of a whole run inside the variable: one copy.
        std::copy_n(v.values + start, n, out);
    } else if (count == n) {
        for (int i = 0; i < n; ++i)
            out[i] = element(i);
    } else {
        std::fill_n(out, std::min<int64_t>(std::max<int64_t>(count, 1), n), element(0));
    }
    return true;
}

// The values of a station's slab before and after the station dimension d0
// (which the slab holds once): false unless they make up the whole slab.
bool stationSlabSpan(const RNcHyperslab &h, int ndims, int d0, int64_t *outer, int64_t *inner)
{
    *outer = 1;
    *inner = 1;
    for (int d = 0; d < d0; ++d)
        *outer *= h.count[d];
    for (int d = d0 + 1; d < ndims; ++d)
        *inner *= h.count[d];
    return *outer * *inner == h.total;
}

} // namespace

void RNetCdfFileReader::planStationColumn(int k, StationColumnPlan &p)
{
    using Plan = StationColumnPlan;
    p = Plan();
    p.kind = Plan::General;
    const RNcVariable *v = variable(k);
    RNcHyperslab &h = p.slab;
    if (!v || v->ndims < 1 || v->ndims > RNcVariable::MaxDims || stationHyperslab(k, h) < 1
        || h.total > MaxStationValues)
        return;
    p.total = h.total;
    int stationDimsOfVariable = 0;
    for (int d = 0; d < v->ndims; ++d) {
        const RNcDimension *vd = dimension(v->dimIds[d]);
        // A ragged dimension starts anew at every station.
        if (!vd || vd->raggedCountVar >= 0)
            return;
        if (m_stationDims.contains(vd->index) || m_recordDims.contains(vd->index))
            ++stationDimsOfVariable;
    }

    if (v->values) {
        // As memoryValues: one dimension, numbers only.
        const RNcDimension *along = v->ndims == 1 ? dimension(v->dimIds[0]) : nullptr;
        if (!along || along->role == RNcDimension::StringLength || v->ncType == NC_STRING
            || (v->ncType == NC_CHAR && v->stringLength >= 2))
            return;
        p.kind = Plan::Memory;
        p.along = along->isLeadDim ? nullptr : along;
        p.start = h.start[0];
        p.stride = h.stride[0];
        p.count = h.count[0];
        return;
    }

    // As blockedStationValues: the variable runs along the last station
    // dimension, and no other of its dimensions moves with the station.
    if (v->isIndexVariable || m_raggedMode != 0 || m_stationDims.isEmpty() || stationDimsOfVariable != 1)
        return;
    const RNcDimension *dim = dimension(m_stationDims.last());
    if (!dim || dim->raggedCountVar >= 0 || dim->incIDX < 1 || dim->length < 2)
        return;
    int d0 = -1;
    for (int d = 0; d < v->ndims; ++d) {
        const RNcDimension *vd = dimension(v->dimIds[d]);
        if (vd->role == RNcDimension::StringLength)
            return;
        if (vd == dim)
            d0 = d;
    }
    if (d0 < 0 || h.count[d0] != 1)
        return;
    int64_t outer = 1;
    int64_t inner = 1;
    if (!stationSlabSpan(h, v->ndims, d0, &outer, &inner))
        return;
    p.kind = Plan::Blocked;
    p.along = dim;
    p.stride = dim->incIDX;
    p.d0 = d0;
    p.outer = outer;
    p.inner = inner;
}

inline int RNetCdfFileReader::heldPlannedValues(const StationBlocks &s, int k, int n, double *out) const
{
    using Plan = StationColumnPlan;
    const Plan &p = s.plans[static_cast<size_t>(k)];
    const RNcVariable *v = m_variables.at(k);
    if (!v || p.total > n || n < 1)
        return PlanDeclined;
    if (p.kind == Plan::Memory) {
        if (!v->values)
            return PlanDeclined;
        const int64_t start = p.along ? p.along->fixedIndex : p.start;
        // One value per station (a position, a time), as the run below
        // gives it.
        if (p.count == 1 && p.stride == 1 && start >= 0 && start <= INT64_MAX - n) {
            out[0] = start < v->valueCount ? v->values[start] : MissingValue;
            return static_cast<int>(p.total);
        }
        return sourceMemoryRun(*v, start, p.stride, p.count, n, out) ? static_cast<int>(p.total)
                                                                       : PlanDeclined;
    }
    if (p.kind != Plan::Blocked || v->values || s.blocks.size() <= static_cast<size_t>(k))
        return PlanDeclined;
    const StationBlocks::Block &b = s.blocks[static_cast<size_t>(k)];
    const int64_t offset = p.along->fixedIndex - b.dimStart;
    const int64_t count = b.dimCount;
    // The stations of a subset without a stride need no division.
    const int64_t j = p.stride == 1 ? offset : offset / p.stride;
    if (b.variable == v && b.ncid == m_ncid && b.dim == p.d0 && offset >= 0 && j < count
        && (p.stride == 1 || offset % p.stride == 0)) {
        const double *block = b.values.data() + j * p.inner;
        const int64_t inner = p.inner;
        if (p.outer == 1) {
            std::copy_n(block, inner, out);
        } else {
            for (int64_t o = 0; o < p.outer; ++o)
                std::copy_n(block + o * count * inner, inner, out + o * inner);
        }
        return static_cast<int>(p.total);
    }
    return PlanDeclined;
}

int RNetCdfFileReader::plannedStationValues(int k, int n, double *out, bool mayRead)
{
    using Plan = StationColumnPlan;
    StationBlocks &s = stationBlocks();
    if (s.plans.size() <= static_cast<size_t>(k))
        s.plans.resize(static_cast<size_t>(k) + 1);
    Plan &p = s.plans[static_cast<size_t>(k)];
    if (p.kind == Plan::Unplanned)
        planStationColumn(k, p);
    if (p.kind == Plan::General || p.total > n || n == 0)
        return PlanDeclined;
    const int held = heldPlannedValues(s, k, n, out);
    if (held != PlanDeclined || p.kind == Plan::Memory || m_variables.at(k)->values || !mayRead)
        return held;
    // Another block: read it as any station's, with the planned hyperslab.
    p.slab.start[p.d0] = p.along->fixedIndex;
    int blocked = 0;
    if (blockedStationValues(k, p.slab, n, out, &blocked))
        return blocked;
    return readValues(k, p.slab, n, out) < 0 ? -1 : static_cast<int>(p.total);
}

bool RNetCdfFileReader::blockedStationValues(int k, const RNcHyperslab &h, int n, double *out,
                                             int *result)
{
    const RNcVariable *v = variable(k);
    // Whole variables in memory and ragged arrays gain nothing.
    if (!v || v->values || v->isIndexVariable || m_raggedMode != 0 || m_stationDims.isEmpty()
        || v->ndims < 1 || v->ndims > RNcVariable::MaxDims)
        return false;
    const int stepDim = m_stationDims.last();
    const RNcDimension *dim = dimension(stepDim);
    if (!dim || dim->raggedCountVar >= 0 || dim->incIDX < 1 || dim->length < 2)
        return false;
    int d0 = -1;
    for (int d = 0; d < v->ndims; ++d) {
        const RNcDimension *vd = dimension(v->dimIds[d]);
        if (!vd || vd->raggedCountVar >= 0 || vd->role == RNcDimension::StringLength)
            return false;
        if (v->dimIds[d] == stepDim)
            d0 = d;
    }
    if (d0 < 0 || h.count[d0] != 1)
        return false;
    int64_t outer = 1;
    int64_t inner = 1;
    if (!stationSlabSpan(h, v->ndims, d0, &outer, &inner) || h.total > n || h.total < 1)
        return false;
    const int64_t step = h.start[d0] - dim->strtIDX;
    if (step < 0 || step % dim->incIDX != 0 || step / dim->incIDX >= dim->length)
        return false;

    std::vector<StationBlocks::Block> &all = stationBlocks().blocks;
    if (all.size() <= static_cast<size_t>(k))
        all.resize(static_cast<size_t>(k) + 1);
    StationBlocks::Block &b = all[static_cast<size_t>(k)];
    bool same = b.variable == v && b.ncid == m_ncid && b.dim == d0
                && b.slab.stride[d0] == dim->incIDX;
    for (int d = 0; same && d < v->ndims; ++d) {
        same = d == d0
               || (b.slab.start[d] == h.start[d] && b.slab.count[d] == h.count[d]
                   && b.slab.stride[d] == h.stride[d]);
    }
    int64_t j = -1;
    if (same) {
        const int64_t offset = h.start[d0] - b.slab.start[d0];
        if (offset >= 0 && offset % dim->incIDX == 0 && offset / dim->incIDX < b.slab.count[d0])
            j = offset / dim->incIDX;
    }
    if (j < 0) {
        // The file's chunk length along the station dimension, 0 for a
        // variable stored in one piece.
        size_t chunks[NC_MAX_VAR_DIMS] = {};
        int storage = NC_CONTIGUOUS;
        int64_t chunk = 0;
        if (v->varid >= 0 && nc_inq_var_chunking(m_ncid, v->varid, &storage, chunks) == NC_NOERR
            && storage == NC_CHUNKED)
            chunk = static_cast<int64_t>(chunks[d0]);
        const SourceBlockSpan span =
            sourceBlockSpan(h.start[d0], dim->strtIDX, dim->incIDX, dim->length, h.total, chunk);
        const int64_t count = span.count;
        if (count < 2 || span.start > h.start[d0]
            || (h.start[d0] - span.start) / dim->incIDX >= count)
            return false;
        RNcHyperslab slab = h;
        slab.start[d0] = span.start;
        slab.count[d0] = count;
        slab.stride[d0] = dim->incIDX;
        slab.total = h.total * count;
        b.variable = nullptr;
        // A read writes every value of the block (the next block of the same
        // size reuses the room as it stands); a read that gives nothing
        // leaves it missing.
        b.values.resize(static_cast<size_t>(slab.total));
        // A block that cannot be read leaves the station's own read to
        // report the failure.
        m_readingBlock = true;
        const int read = readConvertedValues(k, slab, static_cast<int>(slab.total), b.values.data());
        m_readingBlock = false;
        if (read < 0) {
            b.values.clear();
            return false;
        }
        if (read == 0)
            std::fill(b.values.begin(), b.values.end(), MissingValue);
        // The block's values run station by station inside each outer index.
        if (m_outsideAt >= 0)
            noteOutsideValidRange(*v, m_outsideValue,
                                  QStringLiteral("station %1").arg(m_currentStation + 1 + (m_outsideAt / inner) % count));
        b.variable = v;
        b.ncid = m_ncid;
        b.dim = d0;
        b.slab = slab;
        b.dimStart = slab.start[d0];
        b.dimCount = slab.count[d0];
        j = (h.start[d0] - span.start) / dim->incIDX;
    }
    const int64_t count = b.slab.count[d0];
    const double *block = b.values.data();
    for (int64_t o = 0; o < outer; ++o)
        std::copy_n(block + (o * count + j) * inner, inner, out + o * inner);
    *result = static_cast<int>(h.total);
    return true;
}

bool RNetCdfFileReader::memoryValues(const RNcVariable &v, const RNcHyperslab &h, int n,
                                     double *out) const
{
    // The values readValues gives a variable of one dimension held in
    // memory (a depth axis, a station's position or time), without its
    // general walk: n values from start on when the hyperslab addresses n,
    // else n copies of its first value; Missing outside the variable.
    const RNcDimension *along = v.ndims == 1 ? dimension(v.dimIds[0]) : nullptr;
    if (!v.values || !along || along->role == RNcDimension::StringLength || n < 1
        || v.ncType == NC_STRING || (v.ncType == NC_CHAR && v.stringLength >= 2))
        return false;
    const int64_t start = h.start[0];
    const int64_t stride = h.stride[0];
    if (start < 0 || stride < 1 || stride > (INT64_MAX - start) / n)
        return false;
    const auto element = [&](int64_t e) {
        const int64_t at = start + e * stride;
        return at < v.valueCount ? v.values[at] : MissingValue;
    };
    if (h.count[0] == n && stride == 1 && start <= v.valueCount - n) {
        // The common case of a whole run inside the variable: one copy.
        std::copy_n(v.values + start, n, out);
    } else if (h.count[0] == n) {
        for (int i = 0; i < n; ++i)
            out[i] = element(i);
    } else {
        std::fill(out, out + n, element(0));
    }
    return true;
}

bool RNetCdfFileReader::prepareCollection(const HUXVariableSet *set, HUXCollection *collection)
{
    m_emulationValid = false;
    // The emulation works on the set it was laid out with; without one given
    // that is the importer's.
    const HUXVariableSet *layout = set ? set : (importer() ? importer()->variableSet() : nullptr);
    auto *target = dynamic_cast<RCollection *>(collection);
    if (!layout || !target)
        return false;
    setEmulatedCollection(target);
    // setUpEmulation only reads the set; its signature predates the const.
    return setUpEmulation(const_cast<HUXVariableSet *>(layout));
}

int RNetCdfFileReader::mappedVariable(int dataIndex) const
{
    return dataIndex >= 0 && dataIndex < m_varMapByIndex.size() ? m_varMapByIndex.at(dataIndex)
                                                                 : NoVariable;
}

int RNetCdfFileReader::flagVariableOf(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? v->flagVar : -1;
}

int RNetCdfFileReader::errorVariableOf(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? v->errorVar : -1;
}

int RNetCdfFileReader::flagOffsetOf(int k) const
{
    // The offset belongs to the flag variable: its own codes decide it.
    const RNcVariable *v = variable(k);
    const RNcVariable *flag = v ? variable(v->flagVar) : nullptr;
    return flag ? flag->flagOffset : 0;
}

bool RNetCdfFileReader::readStationMeta(HUXStation *station, int index)
{
    return station && readStationRecord(*station, index, true);
}

bool RNetCdfFileReader::stationSummary(int index, int *samples, double *lon, double *lat,
                                       double *dayTime)
{
    if (index < 0 || !m_emulationValid || !samples || !lon || !lat || !dayTime)
        return false;
    const int n = selectStation(index);
    if (n < 0)
        return false;
    *samples = n;
    stationPosition(lon, lat, m_metaSlab);
    *dayTime = stationTime(m_metaSlab);
    return true;
}

int RNetCdfFileReader::readStationValues(int k, int n, double *out)
{
    const RNcVariable *v = variable(k);
    if (!out || n < 0 || !v)
        return -1;
    const int planned = plannedStationValues(k, n, out);
    if (planned != PlanDeclined)
        return planned;
    RNcHyperslab &h = m_valueSlab;
    if (stationHyperslab(k, h) < 0 || h.total < 0 || h.total > MaxStationValues)
        return -1;
    if (h.total == 0 || n == 0)
        return 0;
    if (h.total <= n && memoryValues(*v, h, n, out))
        return static_cast<int>(h.total);
    int blocked = 0;
    if (h.total <= n && blockedStationValues(k, h, n, out, &blocked))
        return blocked;
    if (h.total <= n)
        return readValues(k, h, n, out) < 0 ? -1 : static_cast<int>(h.total);
    // A variable with more values per station than samples fills only the
    // samples; the rest is read aside.
    std::vector<double> all(static_cast<size_t>(h.total));
    if (readValues(k, h, static_cast<int>(h.total), all.data()) < 0)
        return -1;
    std::copy(all.begin(), all.begin() + n, out);
    return n;
}

int RNetCdfFileReader::heldStationValues(int k, int n, double *out)
{
    if (!out || n < 0 || !variable(k))
        return -1;
    // A back end asks this of every column of every station: a column
    // planned already is served without the plan's set-up.
    const StationBlocks *s = m_stationBlocks.blocks;
    if (s && static_cast<size_t>(k) < s->plans.size()
        && s->plans[static_cast<size_t>(k)].kind != StationColumnPlan::Unplanned) {
        const int held = heldPlannedValues(*s, k, n, out);
        return held == PlanDeclined ? -1 : held;
    }
    const int planned = plannedStationValues(k, n, out, false);
    return planned == PlanDeclined ? -1 : planned;
}

int RNetCdfFileReader::textWidth(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? std::max(0, v->stringLength) : 0;
}

int RNetCdfFileReader::readStationTexts(int k, int n, char *out)
{
    if (!out || n < 0 || !variable(k))
        return -1;
    RNcHyperslab h;
    if (stationHyperslab(k, h) < 0 || h.total < 0 || h.total > MaxStationValues)
        return -1;
    if (h.total == 0 || n == 0)
        return 0;
    const int64_t stride = int64_t(textWidth(k)) + 1;
    if (h.total <= n)
        return readTextValues(k, h, n, out) < 0 ? -1 : static_cast<int>(h.total);
    std::vector<char> all(static_cast<size_t>(h.total * stride), 0);
    if (readTextValues(k, h, static_cast<int>(h.total), all.data()) < 0)
        return -1;
    std::copy(all.begin(), all.begin() + n * stride, out);
    return n;
}

int RNetCdfFileReader::valuesPerStation(int *counts)
{
    for (int k = 0; k < m_variables.size(); ++k) {
        RNcHyperslab h;
        const bool ok = stationHyperslab(k, h) >= 0;
        if (counts)
            counts[k] = ok ? static_cast<int>(std::min<int64_t>(h.total, INT32_MAX)) : 0;
    }
    if (m_primaryVarID >= 0 && m_primaryVarID < m_variables.size()) {
        RNcHyperslab h;
        if (stationHyperslab(m_primaryVarID, h) >= 0)
            return static_cast<int>(std::min<int64_t>(h.total, INT32_MAX));
    }
    return m_primaryVarLength;
}

QString RNetCdfFileReader::ncStringValue(const HUXVariable *variable, int sample)
{
    QString text;
    if (variable)
        readStringValue(text, variable, sample);
    return text;
}

void RNetCdfFileReader::resetCache()
{
    if (m_cache)
        m_cache->reset();
}

bool RNetCdfFileReader::setUpNetCdfEmulation(HUXVariableSet *set)
{
    return set && autoSetUpEmulation(set);
}

bool RNetCdfFileReader::coordinateSubset(int k, int of, CoordinateSubset *out)
{
    RNcVariable *coordinate = variable(k);
    if (!out || !coordinate || coordinate->ndims != 1)
        return false;
    const RNcDimension *found = nullptr;
    if (of < 0) {
        found = coordinateDimension(k);
    } else if (const RNcVariable *owner = variable(of)) {
        for (int d = 0; d < owner->ndims && !found; ++d) {
            const RNcDimension *dim = dimension(owner->dimIds[d]);
            if (dim && dim->varID == k)
                found = dim;
        }
    }
    if (!found)
        return false;
    if (!coordinate->values)
        loadVariableValues(*coordinate);
    if (!coordinate->values || coordinate->valueCount < 1)
        return false;
    out->values = QVector<double>(coordinate->values, coordinate->values + coordinate->valueCount);
    out->first = found->strtIDX;
    out->stride = found->incIDX;
    out->last = found->endIDX;
    return true;
}
