/*
 * Fills a data window's buffers with the values of its stations and maps a clicked point back to a
 * station and sample. loadData picks one of three routes: isosurface values for SURFACE windows, a
 * bulk netCDF read, or a loop that reads station after station. The routes share one order of
 * calls: startDataLoad sizes the buffers, addStationValues runs once per station, and setDataCount
 * closes the load. Within the load helpers -1 means fall back or cancelled, depending on the
 * helper, while loadData itself turns a cancel into an empty window and returns 0.
 */
#include "rdatawindow.h"

#include "geodesy.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdatawindowview.h"
#include "rgeographicmap.h"
#include "risostationlist.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rnetcdffilereader.h"
#include "rprogress.h"
#include "rsection.h"
#include "rstation.h"

#include <QPoint>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int LoadingTask = 23;

// Positions in this vector matter as much as the ids: the loaders store them as station indexes,
// and selectSampleAt turns them back into ids through the same list.
QVector<int> listedStations(const RDataWindowView *view)
{
    QVector<int> ids;
    const RIsoStationList *list = view ? view->mapStationList() : nullptr;
    if (!list)
        return ids;
    const int n = list->stationCount();
    ids.reserve(n);
    for (int k = 0; k < n; ++k)
        ids.append(list->stationAt(k));
    return ids;
}

// The netCDF reader of a collection whose values can be read a level of
// all stations at a time; none for other collections and ragged files.
RNetCdfFileReader *directNetCdfReader(RCollection *collection)
{
    // The cast gives null for a null reader as well as for another reader class, so callers need
    // only one test.
    auto *reader = collection ? dynamic_cast<RNetCdfFileReader *>(collection->netCdfReader())
                              : nullptr;
    return reader && reader->raggedMode() == 0 ? reader : nullptr;
}

// Null entries are skipped, so optional variables such as z or the arrow components can be passed
// unchecked.
bool anyDerived(std::initializer_list<const HUXVariable *> vars)
{
    for (const HUXVariable *v : vars) {
        if (v && v->isDerived())
            return true;
    }
    return false;
}

// The map the window's own transform is, when it is a geographic one.
const RGeographicMap *geographicMapOf(const RProjector *projector)
{
    if (!projector || projector->axisType(0) != RProjector::GeographicMap)
        return nullptr;
    return dynamic_cast<const RGeographicMap *>(projector);
}

// The "Loading data" level of long loads: more than 2000 stations open it
// with a step before every thousandth station.
class LoadProgress
{
public:
    // With 2000 stations or fewer the tracker pointer stays null, which turns every other method
    // into a no-op; 2001 stations open a level.
    LoadProgress(RProgress *progress, int count)
        : m_progress(progress && count > 2000 ? progress : nullptr)
    {
        if (m_progress)
            m_depth = m_progress->begin(LoadingTask, count / 1000);
    }
    // Closes the level on early returns too, so a loop can be left at any point without leaving it
    // open.
    ~LoadProgress() { finish(); }
    // The tracker's answer is true for a cancel; a cancel ends the level.
    bool cancelledAt(int k)
    {
        // k = 0 passes this test as well, so a cancel can take effect before the first station is
        // read.
        if (!m_progress || m_depth < 0 || k % 1000 != 0)
            return false;
        if (m_progress->step(true) || m_progress->isAborted()) {
            finish();
            return true;
        }
        return false;
    }
    // May be called repeatedly: the depth is reset to -1, so the level is ended once even when a
    // cancel, the caller and the destructor all come here.
    void finish()
    {
        if (m_progress && m_depth >= 0)
            m_progress->end(m_depth);
        m_depth = -1;
    }

private:
    RProgress *m_progress = nullptr;
    // The value begin() returned, handed back to end(); negative while no level is open.
    int m_depth = -1;
};

} // namespace

// The entries set the order of the groups in the buffers. SURFACE and the remaining scopes take
// the whole map list; a section that is not computed gives no stations.
QVector<int> RDataWindow::stationList() const
{
    switch (windowScope) {
    case STATION:
        return view ? view->pickedStations() : QVector<int>();
    case SECTION: {
        RSection *section = view ? view->section() : nullptr;
        if (!section || !section->isComputed())
            return {};
        // The loaders pair entry k of this result with entry k of the section's
        // stationPositions(), so both must keep the same order.
        return section->stationIds(listedStations(view));
    }
    default:
        return listedStations(view);
    }
}

// The callers return 0 straight after this, not -1, so a load that ran out of memory is not tried
// again by another route.
void RDataWindow::reportLoadFailure(long long n)
{
    const QString text = QStringLiteral("Out of memory!\n\nFailed to load %1 data values. "
                                        "Window will remain blank.")
                             .arg(n);
    HUX::failCode(0, text);
    if (view)
        view->showMessage(QStringLiteral("Data Window"), text, 2);
}

namespace {

// The count of a load as the user is told it: what the estimator cannot
// hold is refused whole, so only a count beyond an int needs a bound.
int clampedCount(long long n)
{
    // Both operands are compared as long long; a count of 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    return static_cast<int>(std::min<long long>(n, std::numeric_limits<int>::max()));
}

} // namespace

// Sizes the buffers for the station loop, and a result below 1 makes loadData stop early. It is
// also the check that a SECTION window has a computed section before the loaders use it.
int RDataWindow::expectedValueCount() const
{
    // An isosurface has one value per station, so the station count is the value count.
    if (windowScope == SURFACE)
        return listedStations(view).size();
    if (windowScope == SECTION) {
        RSection *section = view ? view->section() : nullptr;
        return section && section->isComputed() ? section->sampleCount() : 0;
    }
    if (!collection)
        return 0;
    const QVector<int> ids = stationList();
    // The inventory knows every station's sample count; without one the
    // headers are read.
    const RCollectionInventory *inventory = collection->inventory();
    if (inventory && inventory->isValid()) {
        const int total = collection->stationCount();
        // A single id outside the inventory sends the whole sum to the headers, so the total never
        // mixes the two sources.
        if (std::all_of(ids.begin(), ids.end(), [total](int id) { return id >= 0 && id < total; })) {
            long long n = 0;
            for (int id : ids)
                n += std::max(0, inventory->sampleCount(id));
            return clampedCount(n);
        }
    }
    HUXStation header(collection, 100);
    long long n = 0;
    for (int id : ids) {
        // A station without a usable header adds nothing here; the station loop likewise gives an
        // unreadable station an empty group.
        if (id >= 0 && header.readHeader(id) == HUX::NoErr)
            n += std::max(0, header.sampleCount());
    }
    return clampedCount(n);
}

// Hands one read station to addStationValues and returns its result. The pointers passed on lead
// into per-thread buffers that the next call on the same thread overwrites. startDataLoad must
// have run, because the estimator's arrays decide which errors and arrows are fetched.
int RDataWindow::loadStation(RStation *station, int sampleCount, int listPosition,
                             int stationIndex, int *valueCount, HUXVariable *x, HUXVariable *y,
                             HUXVariable *z, HUXVariable *arrowX, HUXVariable *arrowY)
{
    if (!station || !valueCount)
        return 0;
    // Bounds every copy below by what the station holds: a request for 50 samples from a station
    // with 40 gives 40, and a negative request gives 0.
    const int n = std::max(0, std::min(sampleCount, station->sampleCount()));
    // The values are copied out, as the station's next look-up may reuse
    // its buffers; the copies live in buffers kept from station to station.
    enum { X, Y, Z, U, V, XE, YE, ZE, Count };
    // Each role has its own slot, so one variable may serve as both x and z; changing the
    // longitudes in slot X then leaves the z values alone.
    thread_local std::vector<double> scratch[Count];
    // A null result marks a source as absent, and it is also what a station without samples gets.
    auto copy = [&](int slot, const double *values) -> const double * {
        if (!values || n < 1)
            return nullptr;
        scratch[slot].assign(values, values + n);
        return scratch[slot].data();
    };
    auto values = [&](int slot, HUXVariable *var) {
        return copy(slot, var ? station->varValues(var, true) : nullptr);
    };
    // Errors, where the load keeps them, come from the variable's error
    // variable, else from the error values stored with its samples.
    auto errors = [&](int slot, HUXVariable *var, bool wanted) -> const double * {
        if (!var || !wanted)
            return nullptr;
        // An index of -1 means no error variable is assigned. If one is assigned but the
        // collection does not return it, the stored error values are used as well.
        const int index = var->errorVariableIndex();
        HUXVariable *errorVar = index != -1 && collection ? collection->variable(index) : nullptr;
        if (errorVar)
            return values(slot, errorVar);
        return copy(slot, station->errorValues(var));
    };
    StationValues v;
    v.sampleCount = n;
    v.z = values(Z, z);
    v.y = values(Y, y);
    v.x = values(X, x);
    // On a geographic map the longitudes take the map's convention first.
    if (const RGeographicMap *map = geographicMapOf(projector)) {
        // Works in place on the copy, which v.x already points to, so the station's own values
        // keep their convention.
        if (v.x)
            adjustLongitudes(map->lonMin(), map->lonMax(), scratch[X].data(), n, 2);
    }
    // Both component arrays must exist; with only one of them neither component is loaded.
    const bool arrows = estimator.arrowU && estimator.arrowV;
    v.arrowX = arrows ? values(U, arrowX) : nullptr;
    v.arrowY = arrows ? values(V, arrowY) : nullptr;
    v.xError = errors(XE, x, estimator.xError != nullptr);
    v.yError = errors(YE, y, estimator.yError != nullptr);
    v.zError = errors(ZE, z, estimator.valueError != nullptr);
    return addStationValues(listPosition, stationIndex, valueCount, v);
}

// Returns the number of values loaded; 0 covers an empty selection, a cancel and a lack of memory
// alike. Without a collection it returns before touching the buffers.
int RDataWindow::loadData()
{
    if (!collection)
        return 0;
    HUXVariable *vars[3] = {nullptr, nullptr, nullptr};
    for (int a = 0; a < 3; ++a) {
        // Axes of another kind keep a null variable, which the loaders treat as a source without
        // values.
        if (axisVariable[a].kind == RVarSpec::VariableKind)
            vars[a] = collection->variable(axisVariable[a].id);
    }
    const QVector<int> stations = stationList();
    // Kept beside the stations to load because section positions and the stored station indexes
    // refer to the map's list, not to the load order.
    const QVector<int> listed = listedStations(view);

    const int n = expectedValueCount();
    if (n < 1) {
        startDataLoad(0, 0, false, false, false, false);
        return 0;
    }
    if (windowScope == SURFACE) {
        const int loaded = loadSurfaceValues(listed);
        return loaded < 0 ? discardCancelledLoad() : loaded;
    }

    HUXVariable *arrowX = arrowXVarId >= 0 ? collection->variable(arrowXVarId) : nullptr;
    HUXVariable *arrowY = arrowYVarId >= 0 ? collection->variable(arrowYVarId) : nullptr;
    const int direct = loadNetCdfStations(stations, vars, arrowX, arrowY);
    // Zero is a final answer too: the bulk route has then reported a failure or found no values,
    // and only -1 leads on to the station loop.
    if (direct >= 0)
        return direct;

    bool wantErrors[3] = {false, false, false};
    // Must precede startDataLoad, which is told which error arrays to provide; loadStation later
    // looks at those arrays, not at these flags.
    axesWithErrorValues(stations, vars, wantErrors);
    const bool arrows = plotMode == Arrows;
    if (!startDataLoad(n, stations.size(), wantErrors[0], wantErrors[1], wantErrors[2],
                       arrows)) {
        reportLoadFailure(n);
        return 0;
    }

    const int valueCount = loadStationsInTurn(stations, listed, vars, arrowX, arrowY);
    // The negative result has to be caught before setDataCount, which would otherwise receive it
    // as a count.
    if (valueCount < 0)
        return discardCancelledLoad();
    setDataCount(valueCount, stations.size());
    if (windowScope == STATION)
        growRangesForNewStations(stations);
    return valueCount;
}

int RDataWindow::discardCancelledLoad()
{
    // A cancelled load keeps nothing: what it read so far is a part of the
    // stations, and the values of an earlier load may be of other axis
    // variables. The reload is done with, as after a complete load, so the
    // next redraw does not start the long load again.
    setDataCount(0, buffers.groupSize());
    // Lower bounds above the upper bounds stand for empty ranges: widening such a range by a first
    // value of 5 gives 5 to 5.
    loadedRanges[0] = loadedRanges[2] = 1e10;
    loadedRanges[1] = loadedRanges[3] = -1e10;
    return 0;
}

int RDataWindow::loadNetCdfStations(const QVector<int> &stations, HUXVariable *const vars[3],
                                    HUXVariable *arrowX, HUXVariable *arrowY)
{
    // netCDF-backed collections read each variable for all stations at once
    // when nothing derived is involved and every station exists.
    if ((windowScope != SCATTER && windowScope != SECTION) || !directNetCdfReader(collection)
        || anyDerived({vars[0], vars[1], vars[2], arrowX, arrowY})
        || std::any_of(stations.begin(), stations.end(), [](int id) { return id < 0; }))
        return -1;
    QVector<int> indexes;
    indexes.reserve(stations.size());
    for (int k = 0; k < stations.size(); ++k) {
        // The section can be used unchecked, since loadData comes here only after
        // expectedValueCount found it computed. In SCATTER windows the stations are the map list
        // itself, so k already is the position.
        indexes.append(windowScope == SECTION ? view->section()->stationPositions().value(k, -1)
                                              : k);
    }
    // -1 when the file could not serve the fast path: the station loop
    // reads it then.
    return loadNetCdfValues(stations.size(), stations.constData(), vars[0], vars[1], vars[2],
                            arrowX, arrowY, indexes.constData());
}

// An axis wants errors when its variable names an error variable or when the collection reports
// stored error values for it in these stations. Axes without a variable keep the caller's false.
void RDataWindow::axesWithErrorValues(const QVector<int> &stations, HUXVariable *const vars[3],
                                      bool wantErrors[3]) const
{
    std::vector<int> ids(stations.begin(), stations.end());
    const QBitArray withErrors =
        collection->varsWithErrorValues(ids.data(), static_cast<int>(ids.size()));
    for (int a = 0; a < 3; ++a) {
        HUXVariable *var = vars[a];
        if (!var)
            continue;
        const int index = var->id();
        // The index is checked against the array's size first, because testBit needs a valid
        // position.
        wantErrors[a] = var->errorVariableIndex() != -1 ||
                        (index >= 0 && index < withErrors.size() && withErrors.testBit(index));
    }
}

// Reuses one station object for all reads and adds exactly one group per entry, in list order.
// Returns -1 on a cancel, leaving the clean-up to loadData.
int RDataWindow::loadStationsInTurn(const QVector<int> &stations, const QVector<int> &listed,
                                    HUXVariable *const vars[3], HUXVariable *arrowX,
                                    HUXVariable *arrowY)
{
    RStation station(collection, 10000);
    station.setSampleFilter(sampleFilter);
    const int count = stations.size();
    LoadProgress steps(progress, count);
    int valueCount = 0;
    for (int k = 0; k < count; ++k) {
        if (steps.cancelledAt(k))
            return -1;
        int id = stations[k];
        int stationIndex = k;
        if (windowScope == STATION) {
            // Gives -1 for a picked station that is not in the map's list; its values are still
            // loaded.
            stationIndex = listed.indexOf(id);
        } else if (windowScope == SECTION) {
            RSection *section = view->section();
            // The id is looked up again through the position: if entry 0 of the positions is 4,
            // the station read is listed[4]. A position outside the list gives -1 and thus an
            // empty group.
            stationIndex = section->stationPositions().value(k, -1);
            id = stationIndex >= 0 && stationIndex < listed.size() ? listed[stationIndex] : -1;
        }
        if (id < 0 || station.readData(id) != HUX::NoErr) {
            // Nothing of the station, but its group starts where it would.
            StationValues none;
            addStationValues(k, stationIndex, &valueCount, none);
            continue;
        }
        loadStation(&station, station.sampleCount(), k, stationIndex, &valueCount, vars[0],
                    vars[1], vars[2], arrowX, arrowY);
    }
    steps.finish();
    return valueCount;
}

// Every return of -1 comes before startDataLoad, so the window's buffers are still untouched when
// the caller falls back to the station loop.
int RDataWindow::loadNetCdfValues(int stationCount, const int *stationIds, HUXVariable *x,
                                  HUXVariable *y, HUXVariable *z, HUXVariable *arrowX,
                                  HUXVariable *arrowY, const int *stationIndexes)
{
    RNetCdfFileReader *reader = directNetCdfReader(collection);
    if (!reader || stationCount < 1 || !stationIds || !x || !y)
        return -1;
    int primary = -1, m = 0;
    double constant = HUX::MissingValue;
    reader->getPrimaryVariable(&primary, &m, &constant);
    // The product is formed in 64 bits, since 5000 levels at 1000000 stations already exceed an
    // int, and is checked before any matrix is allocated.
    if (m < 1 || static_cast<long long>(m) * stationCount > REstimator::MaxCapacity)
        return -1;
    const size_t total = static_cast<size_t>(m) * static_cast<size_t>(stationCount);

    // One matrix per source, station j's samples at j x m.
    auto matrix = [&](HUXVariable *var, std::vector<double> *out) {
        // An absent variable counts as success and leaves the vector empty, which is how it
        // reaches the window as a null source.
        if (!var)
            return true;
        try {
            // Cells the reader does not fill stay missing.
            out->assign(total, HUX::MissingValue);
        } catch (const std::bad_alloc &) {
            return false;
        }
        int levels = 0;
        // The level count must equal m as well: with m = 40, a variable of 30 levels would have
        // its second station at 30, where the code looks at 40.
        return readNetCdfMatrix(stationCount, stationIds, var, out->data(), &levels)
                   == static_cast<int>(total)
               && levels == m;
    };
    auto errorVariable = [&](HUXVariable *var) -> HUXVariable * {
        const int index = var ? var->errorVariableIndex() : -1;
        return index != -1 ? collection->variable(index) : nullptr;
    };
    HUXVariable *xErrorVar = errorVariable(x), *yErrorVar = errorVariable(y),
                *zErrorVar = errorVariable(z);
    std::vector<double> xs, ys, zs, xe, ye, ze, us, vs;
    // Without both coordinates nothing can be placed, so this gives up the bulk route instead of
    // treating the source as missing.
    if (!matrix(x, &xs) || !matrix(y, &ys))
        return -1;
    // A source that cannot be read is missing, as in the station loop.
    if (!matrix(z, &zs))
        zs.clear();
    if (!matrix(xErrorVar, &xe))
        xe.clear();
    if (!matrix(yErrorVar, &ye))
        ye.clear();
    if (!matrix(zErrorVar, &ze))
        ze.clear();
    const bool arrows = plotMode == Arrows;
    if (arrows && (!matrix(arrowX, &us) || !matrix(arrowY, &vs))) {
        us.clear();
        vs.clear();
    }
    if (const RGeographicMap *map = geographicMapOf(projector))
        adjustLongitudes(map->lonMin(), map->lonMax(), xs.data(), static_cast<int>(total), 2);

    if (!startDataLoad(static_cast<int>(total), stationCount, xErrorVar != nullptr,
                       yErrorVar != nullptr, zErrorVar != nullptr, arrows)) {
        // By now the load has been started, so this returns 0 and not the -1 that would begin a
        // second attempt.
        reportLoadFailure(total);
        return 0;
    }
    auto at = [m](const std::vector<double> &v, int j) {
        // With m = 40, station 3 starts at element 120. An empty vector gives null, the mark of an
        // absent source.
        return v.empty() ? nullptr : v.data() + static_cast<size_t>(j) * static_cast<size_t>(m);
    };
    int valueCount = 0;
    for (int j = 0; j < stationCount; ++j) {
        // Holds pointers straight into the matrices, which live until this method returns.
        StationValues v;
        v.sampleCount = m;
        v.x = at(xs, j);
        v.y = at(ys, j);
        v.z = at(zs, j);
        v.xError = at(xe, j);
        v.yError = at(ye, j);
        v.zError = at(ze, j);
        v.arrowX = at(us, j);
        v.arrowY = at(vs, j);
        addStationValues(j, stationIndexes ? stationIndexes[j] : j, &valueCount, v);
    }
    setDataCount(valueCount, stationCount);
    return valueCount;
}

// Takes one value per station from the isosurface set. Bulk fills come first where they are
// possible, then the loop asks value() for each station. Returns -1 on a cancel.
int RDataWindow::loadSurfaceValues(const QVector<int> &listed)
{
    RIsoSurface *set = view ? view->isoSurface() : nullptr;
    RIsoSurfaceVar *xs = axisIsoSurface(0);
    RIsoSurfaceVar *ys = axisIsoSurface(1);
    RIsoSurfaceVar *zs = hasAxisVar(2) ? axisIsoSurface(2) : nullptr;
    const bool arrows = plotMode == Arrows;
    RIsoSurfaceVar *us = arrows && set ? set->variable(arrowXVarId) : nullptr;
    RIsoSurfaceVar *vs = arrows && set ? set->variable(arrowYVarId) : nullptr;
    // An arrow needs both of its components.
    if (!us || !vs)
        us = vs = nullptr;
    // The smaller of the two sizes keeps k valid both in the map's list and in the set.
    const int count = std::min(listed.size(), set ? set->stationCount() : 0);
    if (!set || !xs || !ys || count < 1 || (hasAxisVar(2) && !zs)) {
        startDataLoad(0, 0, false, false, false, false);
        return 0;
    }

    QList<int> involved;
    for (int a = 0; a < 3; ++a) {
        // The third axis takes part only when the window has a variable on it.
        if (axisIsoSurface(a) && (a < 2 || zs))
            involved.append(axisVariable[a].id);
    }
    if (us) {
        involved.append(arrowXVarId);
        involved.append(arrowYVarId);
    }
    bool derived = false;
    for (int id : qAsConst(involved)) {
        RIsoSurfaceVar *v = set->variable(id);
        // The caches are set up before the bulk fills below, whose results value() picks up in the
        // loop.
        if (!v->hasCache())
            v->allocateCache();
        // Both the variable shown and the one that defines the surface are checked; if either is
        // derived, the grid route is dropped for all variables.
        if (!v->isPseudo())
            derived = derived
                      || anyDerived({collection->variable(v->varId()),
                                     collection->variable(v->surfaceVarId())});
    }
    std::vector<int> ids(listed.begin(), listed.begin() + count);
    // The built-in coordinates follow the map the window is drawn on.
    if (const RGeographicMap *map = geographicMapOf(projector)) {
        set->setMap(map);
        set->computeMetaValues(count, ids.data());
    }
    if (!derived && directNetCdfReader(collection))
        set->computeFromGrid(count, ids.data(), &involved);

    if (!startDataLoad(count, count, false, false, false, us != nullptr)) {
        reportLoadFailure(count);
        return 0;
    }
    LoadProgress steps(progress, count);
    int valueCount = 0;
    for (int k = 0; k < count; ++k) {
        if (steps.cancelledAt(k))
            return -1;
        // value() computes what the bulk fills left open; the set reads the
        // station once for all its variables.
        double x = xs->value(k), y = ys->value(k);
        const double z = zs ? zs->value(k) : HUX::MissingValue;
        const double u = us ? us->value(k) : HUX::MissingValue;
        const double v = vs ? vs->value(k) : HUX::MissingValue;
        StationValues one;
        // A missing z excludes a station only if the window has a z axis, and missing arrow
        // components exclude none. An excluded station still adds its empty group, so later
        // stations keep their positions.
        if (!HUX::isMissing(x) && !HUX::isMissing(y) && !(zs && HUX::isMissing(z))) {
            one.sampleCount = 1;
            // These pointers lead to variables of this pass of the loop and must not be kept
            // beyond the call below.
            one.x = &x;
            one.y = &y;
            one.z = zs ? &z : nullptr;
            one.arrowX = us ? &u : nullptr;
            one.arrowY = vs ? &v : nullptr;
        }
        addStationValues(k, k, &valueCount, one);
    }
    steps.finish();
    setDataCount(valueCount, count);
    return valueCount;
}

// Counts with both limits included, in axis units rather than in the projected units the estimator
// holds.
int RDataWindow::countInsideAxisRanges() const
{
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    getAxisRange(&a, &b, &c, &d);
    // An axis may run backwards, as depth often does: a range from 500 to 0 is tested as 0 to 500.
    const double x0 = std::min(a, b), x1 = std::max(a, b);
    const double y0 = std::min(c, d), y1 = std::max(c, d);
    int inside = 0;
    for (int i = 0; i < estimator.count; ++i) {
        // Copies, because unproject changes its arguments and the estimator's coordinates must
        // stay projected.
        double x = estimator.x[i], y = estimator.y[i];
        if (projector)
            projector->unproject(x, y);
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
            ++inside;
    }
    return inside;
}

RIsoSurfaceVar *RDataWindow::isoSurfaceVariable(const RIsoSurface *set, int id)
{
    return set ? set->variable(id) : nullptr;
}

// Finds the id by comparing pointers, so the variable must belong to this very set; anything else
// gives -1.
int RDataWindow::isoSurfaceVariableId(const RIsoSurface *set, const RIsoSurfaceVar *variable)
{
    if (!set || !variable)
        return -1;
    for (int id : set->ids()) {
        if (set->variable(id) == variable)
            return id;
    }
    return -1;
}

QString RDataWindow::sampleFilterStateText() const
{
    // SURFACE windows take their values from the isosurface set, so that set's filter applies and
    // not the window's own.
    if (windowScope == SURFACE) {
        const RIsoSurface *set = view ? view->isoSurface() : nullptr;
        return set ? set->sampleFilter().stateText() : QString();
    }
    return sampleFilter.stateText();
}

// Works from the drawn point to its value, then to the position in the map's list and from there
// to the station id. Nothing is selected when no point is near or the user cancels the choice.
void RDataWindow::selectSampleAt(const QPoint &point, bool several)
{
    int v = buffers.nearest(point.x(), point.y());
    if (v < 0 || !view)
        return;
    if (several) {
        QVector<int> matching;
        for (int i = 0; i < buffers.x.size(); ++i) {
            // Exact comparison is enough, as only points with identical buffer coordinates are
            // offered together.
            if (buffers.x[i] == buffers.x[v] && buffers.y[i] == buffers.y[v])
                matching.append(i);
        }
        if (matching.size() > 1) {
            const int choice = view->chooseMatchingSample(this, matching);
            if (choice < 0 || choice >= matching.size())
                return;
            // The choice is a place in the list, not a value index: with matches 3, 8 and 12,
            // choice 1 selects value 8.
            v = matching[choice];
        }
    }
    if (v >= buffers.sampleIndex.size())
        return;
    // Despite the method's name, the result is used as a position in the map's list, not as a
    // collection id.
    const int stationIndex = buffers.stationIdOfPoint(v);
    const QVector<int> listed = listedStations(view);
    const int id = stationIndex >= 0 && stationIndex < listed.size() ? listed[stationIndex] : -1;
    view->setCurrentSelection(id, buffers.sampleIndex[v], false);
}
