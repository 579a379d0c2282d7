#include "rcollectioninventory.h"

#include "collectionformats.h"
#include "geodesy.h"
#include "huxstation.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "pcollectioninventory.h"
#include "pcruiseinfo.h"
#include "rcollection.h"
#include "rcruiseinfo.h"
#include "rprogress.h"

#include <QFile>

namespace {

enum { LoadingInventoryTask = 24 };

// Collections read through a reader (netCDF files) have no inventory file;
// their inventory is made in memory at every load.
bool readsThroughReader(const RCollection *collection)
{
    return collection
           && describeCollectionFormat(collection->formatCode())
                  .has(CollectionFormat::ExternalStrings);
}

} // namespace

RCollectionInventory::RCollectionInventory(RCollection *collection)
    : HUXCollectionInventory(collection), m_collection(collection)
{
}

RCollectionInventory::~RCollectionInventory()
{
    if (isNetCdfBacked())
        record()->dirty = false;
}

bool RCollectionInventory::isNetCdfBacked() const
{
    return readsThroughReader(m_collection);
}

int RCollectionInventory::load(RProgress *progress)
{
    PCollectionInventory *r = record();
    if (r->built)
        return cruiseCount();
    if (isNetCdfBacked())
        return loadNetCdf();

    m_progress = progress;
    const int n = m_collection ? m_collection->stationCount() : 0;
    int depth = -1;
    PCollectionInventory::ProgressCallback callback;
    if (progress && n > ProgressStride) {
        depth = progress->begin(LoadingInventoryTask, n / ProgressStride);
        // The build calls back at every 5000th station, the first time
        // before it has read any.
        callback = [progress](int station) {
            if (station > 0)
                progress->step();
        };
    }
    r->build(callback);
    if (depth >= 0)
        progress->end(depth);
    m_progress = nullptr;
    return r->built ? cruiseCount() : 0;
}

int RCollectionInventory::loadNetCdf()
{
    clear();
    PCollectionInventory *r = record();
    if (!m_collection || !r->allocate(m_collection->stationCount(), m_collection->variableCount()))
        return 0;
    RCruiseInfo *cruise = new RCruiseInfo(this);
    QString label;
    if (!cruise->fillFromNetCdf(&label)) {
        delete cruise;
        r->release();
        return 0;
    }
    r->addCruise(label, cruise);
    r->fillRatio = 1.0;
    r->sortRatio = 1.0;
    r->built = true;
    return 1;
}

void RCollectionInventory::clear()
{
    // Nothing of the emptied state may reach the cache file.
    record()->release();
}

bool RCollectionInventory::isValid() const
{
    return record()->built;
}

bool RCollectionInventory::isUpToDate() const
{
    if (isNetCdfBacked())
        return true;
    return m_collection && record()->cacheFileTime() >= m_collection->lastModified();
}

bool RCollectionInventory::hasValidCache() const
{
    if (isNetCdfBacked())
        return true;
    return record()->isCacheFileValid();
}

const int *RCollectionInventory::stationLatitudes() const
{
    return record()->latitudes;
}

const unsigned int *RCollectionInventory::stationLongitudes() const
{
    return record()->longitudes;
}

double RCollectionInventory::stationLongitude(int i, const double *domain) const
{
    double lon = HUXCollectionInventory::stationLongitude(i);
    if (domain && !HUX::isMissing(lon))
        adjustLongitudes(domain[0], domain[1], &lon, 1, 2);
    return lon;
}

bool RCollectionInventory::stationLongitudes(double *out, int count, const int *indexes,
                                             const double *domain) const
{
    if (!out || !indexes)
        return false;
    for (int k = 0; k < count; ++k)
        out[k] = stationLongitude(indexes[k], domain);
    return true;
}

double RCollectionInventory::packingRatio() const
{
    return record()->fillRatio;
}

double RCollectionInventory::sortingRatio() const
{
    return record()->sortRatio;
}

bool RCollectionInventory::addStation(HUXStation *station, int index, HUXStation *oldStation)
{
    if (!station)
        return false;
    const bool created = !cruise(station->roleValueText(0));
    record()->addStation(station);
    if (oldStation)
        record()->updateStationData(station, index, oldStation);
    return created;
}

bool RCollectionInventory::updateStationMetadata(HUXStation *station, int index,
                                                 HUXStation *oldStation, bool cruiseRenamed)
{
    return record()->updateStationHeader(station, index, oldStation, cruiseRenamed);
}

bool RCollectionInventory::updateStationData(HUXStation *station, int index,
                                             HUXStation *oldStation)
{
    return record()->updateStationData(station, index, oldStation);
}

void RCollectionInventory::removeStation(int index, const QString &cruiseLabel)
{
    record()->moveStationToEnd(index, cruiseLabel);
}

void RCollectionInventory::writeCruiseReport(const QString &path) const
{
    record()->writeCruiseReport(path);
}

void RCollectionInventory::writeVariableReport(const QString &path) const
{
    record()->writeVariableReport(path);
}

// --- The collection's inventory upkeep ------------------------------------------

void RCollection::updateInventory(bool force, bool checkAge)
{
    RCollectionInventory *inv = inventory();
    if (!inv) {
        inv = new RCollectionInventory(this);
        backEnd()->setInventory(inv);
    }
    if (!force && inv->hasValidCache() && (!checkAge || inv->isUpToDate())) {
        inv->load(m_progress);
        return;
    }
    // A rebuild asked for replaces the cache in every session: a read-only
    // one writes no new file, and the next read-write session writes one.
    inv->clear();
    QFile::remove(inventoryFilePath());
    inv->load(m_progress);
}

void RCollection::removeInventoryCache()
{
    // A read-only session changes no cache file; the inventory it builds
    // refuses a cache older than the collection all the same.
    if (backEnd()->accessMode() == PCollection::ReadWrite)
        QFile::remove(inventoryFilePath());
}

PCollectionInventory *RCollection::beginInventoryFill(const RWrittenStations &written)
{
    // The entries are those of a build when they are every station's, in
    // index order, made for the collection's variables (of a CF6 collection,
    // where that has been checked against a build).
    const int n = written.count();
    const int vars = variableCount();
    if (!written.isUsable() || n < 1 || n != stationCount() || written.m_variables != vars
        || formatCode() != PCollection::CF6Format)
        return nullptr;
    RCollectionInventory *inv = inventory();
    if (!inv) {
        inv = new RCollectionInventory(this);
        backEnd()->setInventory(inv);
    }
    inv->clear();
    removeInventoryCache();
    PCollectionInventory *r = inv->record();
    return r->allocate(n, vars) ? r : nullptr;
}

void RCollection::fillInventoryTables(PCollectionInventory *r, const RWrittenStations &written)
{
    const int n = written.count();
    HUXCruiseInfo *cruise = nullptr;
    int label = -1;
    for (int i = 0; i < n; ++i) {
        const RWrittenStations::Entry &w = written.entry(i);
        // The label, and with it the cruise record, change rarely.
        if (w.label != label)
            cruise = nullptr;
        label = w.label;
        PStationEntry e;
        e.index = i;
        e.accessionNumber = w.accessionNumber;
        e.longitude = w.roles[0];
        e.latitude = w.roles[1];
        e.year = w.roles[2];
        e.month = w.roles[3];
        e.day = w.roles[4];
        e.hour = w.roles[5];
        e.minute = w.roles[6];
        e.second = w.roles[7];
        e.sampleCount = w.sampleCount;
        e.varCounts = written.varCounts(i);
        cruise = r->addStation(written.m_labels.at(label), e, cruise);
    }
}

bool RCollection::finishInventoryFill(PCollectionInventory *r, const RWrittenStations &written)
{
    // The cache goes out after every other file of the collection, so that
    // the next session finds it newer than they are.
    r->finishBuild(written.m_usedBytes);
    return r->built;
}

// --- Stations as written ----------------------------------------------------------

void RWrittenStations::reset(int variables)
{
    m_variables = variables;
    m_usable = variables >= 0;
    m_usedBytes = 6;
    m_count = 0;
    m_blocks.clear();
    m_labels.clear();
}

void RWrittenStations::add(const HUXStation &station)
{
    if (!m_usable)
        return;
    // Beyond this the record would take more memory than reading the
    // stations back costs time.
    constexpr size_t MaxBytes = size_t(128) << 20;
    const size_t bytes = (size_t(m_count) + 1) * (sizeof(Entry) + sizeof(int) * size_t(m_variables));
    if (station.stationIndex() != count() || bytes > MaxBytes) {
        m_usable = false;
        m_count = 0;
        std::vector<Block>().swap(m_blocks);
        m_labels.clear();
        return;
    }
    const int at = m_count % BlockStations;
    // The counts of a new block are left as they are: each station writes
    // all of its own.
    if (at == 0) {
        Block block;
        block.entries.reset(new Entry[BlockStations]);
        block.counts.reset(new int[static_cast<size_t>(BlockStations) * static_cast<size_t>(m_variables)]);
        m_blocks.push_back(std::move(block));
    }
    Block &block = m_blocks.back();
    Entry &e = block.entries[static_cast<size_t>(at)];
    // The label mostly repeats the one before: compared in place, it is made
    // into a text only when it changes.
    if (m_labels.isEmpty() || !station.roleTextIs(0, m_labels.constLast()))
        m_labels.append(station.roleValueText(0));
    e.label = m_labels.size() - 1;
    e.accessionNumber = station.accessionNumber();
    for (int k = 0; k < 8; ++k)
        e.roles[k] = station.roleValue(3 + k);
    e.sampleCount = station.sampleCount();
    station.varSampleCounts(m_variables,
                            block.counts.get() + static_cast<size_t>(at) * static_cast<size_t>(m_variables));
    ++m_count;
    m_usedBytes += station.dataBlockSize();
}
