/*
 * Gives the collection's callers one place to reach its storage and its derived counts. Many
 * methods pass straight on to the PCollection that backEnd() returns, so the stored state lives
 * there. The others combine the back end with the inventory, the good-coverage criteria and the
 * one working station, which header scans overwrite. Writes that change stations must bring the
 * inventory back in step, as logImportedFiles does.
 */
#include "rcollection.h"

#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "pnetcdfcollection.h"
#include "rcollectioninventory.h"
#include "rcruiseinfo.h"
#include "rgoodcovcriteria.h"
#include "rlistedstations.h"
#include "rstation.h"
#include "textutils.h"

#include <QBitArray>
#include <QFile>
#include <thread>

int RCollection::formatCode() const
{
    return backEnd()->formatCode();
}

// Null for a collection whose back end is not a netCDF one, so callers can use it as a test of the
// kind.
RNetCdfSource *RCollection::netCdfReader() const
{
    const auto *b = dynamic_cast<const PNetCdfCollection *>(backEnd());
    return b ? b->source() : nullptr;
}

// The source goes to the back end together with its release function, and only after the back end
// and source checks pass.
bool RCollection::setNetCdfImporter(RNetCdfSource *source, std::function<void()> release,
                                    const HUXVariableSet *set)
{
    auto *b = dynamic_cast<PNetCdfCollection *>(backEnd());
    if (!b || !source)
        return false;
    if (!b->attachImporter(source, set, std::move(release)))
        return false;
    // Companions follow only a successful attach; a refused importer leaves them untouched.
    attachCompanions();
    return true;
}

void RCollection::setStationCount(int count)
{
    backEnd()->setStationCount(count);
}

bool RCollection::setDataFieldAndType(int dataField, int dataType)
{
    return backEnd()->setDataFieldAndType(dataField, dataType);
}

// True if either part changed: the same index with a new kind still answers true.
bool RCollection::setPrimaryVariable(int varIndex, int kind)
{
    PCollection *b = backEnd();
    // Compared before the setter below overwrites the old index.
    const bool indexChanged = b->primaryVarIndex() != varIndex;
    b->setPrimaryVarIndex(varIndex);
    // Run as its own statement, since inside the || a changed index would skip it and the kind
    // would never be set. The data field is passed back as it is.
    const bool kindChanged = b->setDataFieldAndType(b->dataField(), kind);
    return indexChanged || kindChanged;
}

// A negative number means none could be given; the CF6 record copy gives way on it.
int RCollection::nextAccessionNumber()
{
    return backEnd()->nextAccessionNumber();
}

int RCollection::insertPoolString(const QString &text)
{
    return backEnd()->insertPoolString(text);
}

int RCollection::poolStringId(const QString &text)
{
    return backEnd()->poolStringId(text);
}

QString RCollection::poolString(int id)
{
    return backEnd()->poolString(id);
}

void RCollection::setPoolShared(bool shared)
{
    backEnd()->setPoolShared(shared);
}

bool RCollection::setWriteThrough(bool on)
{
    return backEnd()->setWriteThrough(on);
}

bool RCollection::keepWritePoint()
{
    return backEnd()->keepWritePoint();
}

HUX::Status RCollection::commitWrites()
{
    return backEnd()->commitWrites();
}

HUX::Status RCollection::restoreWritePoint()
{
    // Held until the end, as the working station is cleared whether or not the restore succeeded.
    const HUX::Status status = backEnd()->restoreWritePoint();
    // The station in the working buffer may be one of those that went.
    if (m_workingStation)
        m_workingStation->clear();
    return status;
}

// An empty file list does nothing at all, not even an inventory update. Without written stations
// the inventory is brought up to date by updateInventory instead.
void RCollection::logImportedFiles(const QStringList &files, const QString &user,
                                   const RWrittenStations *written)
{
    if (files.isEmpty())
        return;
    // The inventory's tables are filled from the written stations while the
    // back end logs the files and makes the stores durable, which touches
    // nothing of the inventory.
    PCollectionInventory *inventoryFill = written ? beginInventoryFill(*written) : nullptr;
    std::thread filling;
    // The thread reads the caller's written stations through a pointer, so they must outlive the
    // join below.
    if (inventoryFill)
        filling = std::thread([inventoryFill, written]() { fillInventoryTables(inventoryFill, *written); });
    backEnd()->logImportedFiles(files, user);
    // The tables must be complete before finishInventoryFill uses them, and destroying a thread
    // that is still joinable would end the program.
    if (filling.joinable())
        filling.join();
    if (!inventoryFill || !finishInventoryFill(inventoryFill, *written))
        updateInventory(true, true);
}

bool RCollection::hasGoodCoverage(RStation *station, int varId, double start, double end)
{
    if (!station || !m_goodCoverage)
        return false;
    return m_goodCoverage->hasGoodCoverage(station, varId, start, end);
}

double RCollection::gridSpacingRatio() const
{
    int field = 0;
    int type = 0;
    dataFieldAndType(&field, &type);
    return field == HUXCollection::Ocean && type == HUXCollection::Profiles ? 1.04 : 1.0;
}

// Reads headers into the working station, which afterwards holds the last one tried and not the
// station it held before.
bool RCollection::hasDataInStations(int varId, const RListedStations *stations)
{
    if (!variable(varId) || !stations || !m_workingStation)
        return false;
    // A valid inventory that counts no samples of the variable spares reading any header; without
    // one the stations decide.
    const RCollectionInventory *inv = inventory();
    if (inv && inv->isValid() && varId < variableCount() && inv->varSampleCount(varId) == 0)
        return false;
    const int n = stations->count();
    for (int k = 0; k < n; ++k) {
        // A station whose header cannot be read counts as having no data.
        if (m_workingStation->readHeader(stations->stationIndex(k)) != HUX::NoErr)
            continue;
        if (m_workingStation->varSampleCount(varId) > 0)
            return true;
    }
    return false;
}

// Each list passed gets one text per variable, in index order; null lists are skipped. All are
// cleared first, so an invalid inventory leaves them empty and not stale.
void RCollection::variableAvailability(QStringList *collectionList, QStringList *selectionList,
                                       QStringList *cruiseList, QStringList *stationList,
                                       const int *selected, int selectedCount)
{
    QStringList *lists[] = {collectionList, selectionList, cruiseList, stationList};
    for (QStringList *list : lists) {
        if (list)
            list->clear();
    }
    const RCollectionInventory *inv = inventory();
    if (!inv || !inv->isValid())
        return;
    const int n = variableCount();

    const int total = inv->sampleCount(-1);
    QVector<int> selectionCounts;
    int selectionTotal = total;
    // Filled only for a real subset: 50 of 200 stations are counted, while 200 of 200 leave it
    // empty, which below means the collection's own counts apply.
    if (selected && selectedCount < stationCount())
        selectionCounts = sampleCounts(&selectionTotal, selected, selectedCount);

    const HUXCruiseInfo *cruise = nullptr;
    if (m_workingStation)
        cruise = inv->cruise(m_workingStation->roleValueText(0));

    for (int i = 0; i < n; ++i) {
        // A negative count is shown as zero.
        const int inCollection = qMax(0, inv->varSampleCount(i));
        if (collectionList)
            collectionList->append(percentText(inCollection, total));
        if (selectionList) {
            if (selectionCounts.isEmpty())
                selectionList->append(percentText(inCollection, total));
            else
                selectionList->append(percentText(selectionCounts.at(i), selectionTotal));
        }
        if (cruiseList) {
            // Without a cruise record (no station loaded, or one outside
            // the inventory) there is nothing to count.
            cruiseList->append(cruise ? percentText(qMax(0, cruise->varSampleCount(i)),
                                                    cruise->sampleCount())
                                      : QStringLiteral("-"));
        }
        if (stationList) {
            stationList->append(m_workingStation
                                    ? percentText(m_workingStation->varSampleCount(i),
                                                  m_workingStation->sampleCount())
                                    : QStringLiteral("-"));
        }
    }
}

// Answers whether the filter changed. The |= keeps every call running, where || would stop at the
// first change.
bool RCollection::setGoodDataFilter(HUXSampleFilter *filter)
{
    if (!filter)
        return false;
    bool changed = filter->clearRangeFilters();
    changed |= filter->clearWildcardFilters();
    const int n = variableCount();
    for (int i = 0; i < n; ++i) {
        const HUXVariable *var = HUXCollection::variable(i);
        if (!var)
            continue;
        // Starts from every flag and takes the bad ones out, so a variable without a scheme
        // accepts all.
        QBitArray accepted = HUXSampleFilter::allFlags();
        const HUXQualityFlagSet *scheme = var->qualityFlagSet();
        if (scheme) {
            const int flags = scheme->flagCount();
            for (int f = 0; f < flags; ++f) {
                // Through unsigned char, a code stored as -56 becomes bit 200 and not a negative
                // index.
                const int code = static_cast<unsigned char>(scheme->flagCode(f));
                if (scheme->isQuestionableOrBad(f) && code < accepted.size())
                    accepted.clearBit(code);
            }
        }
        changed |= filter->setAcceptedFlags(i, accepted);
    }
    return changed;
}

// Meta and data variables are indexed separately, so the kind decides which list an index refers
// to.
HUXVariable *RCollection::variable(VariableRef ref) const
{
    switch (ref.kind) {
    case VariableRef::Meta:
        return metaVariable(ref.index);
    case VariableRef::Data:
        return variable(ref.index);
    default:
        return nullptr;
    }
}

// The inventory object stays attached, only emptied; its cache goes too, so that the old counts
// cannot be loaded from it again.
void RCollection::discardInventory()
{
    RCollectionInventory *inv = inventory();
    if (!inv)
        return;
    inv->clear();
    removeInventoryCache();
}
