#include "pcruiseinfo.h"

#include "geodesy.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "huxstation.h"
#include "missingvalues.h"
#include "pcollectioninventory.h"
#include "platform.h"
#include "recordview.h"

#include <QBitArray>
#include <QDataStream>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Per-variable counts beyond this come from a damaged cache file.
constexpr int32_t MaxStoredCounts = 1 << 20;

// Counts are kept as 32-bit numbers (the cache file stores them so); a sum
// beyond that range stops at its end instead of wrapping.
void addCount(int32_t &count, qint64 delta)
{
    count = static_cast<int32_t>(qBound<qint64>(std::numeric_limits<int32_t>::min(),
                                                qint64(count) + delta,
                                                std::numeric_limits<int32_t>::max()));
}

PCollectionInventory *tablesOf(HUXCollectionInventory *inventory)
{
    return inventory ? inventory->record() : nullptr;
}

// A map fitted to the domain lists its stations where the inventory's tables
// place them, and the tables truncate to whole units of 1e-7 degree: a
// longitude moves west, a latitude towards the equator, so a station on the
// western edge of a box of the header positions alone, or on the edge
// nearer the equator, would lie just outside it. The domain holds both.
void addPackedPoint(HUXDomain &domain, double lon, double lat)
{
    domain.addPoint(lon, lat);
    domain.addPoint(PCollectionInventory::longitudeOf(PCollectionInventory::longitudeEntry(lon)),
                    PCollectionInventory::latitudeOf(PCollectionInventory::latitudeEntry(lat)));
}

} // namespace

PCruiseInfo::PCruiseInfo(HUXCruiseInfo *owner, HUXCollectionInventory *inventory)
    : owner(owner), inventory(inventory)
{
}

void PCruiseInfo::clear()
{
    id = -1;
    firstStationIndex = UnsetMin;
    firstDate = UnsetMin;
    lastStationIndex = UnsetMax;
    lastDate = UnsetMax;
    stationCount = 0;
    sampleCount = 0;
    varCounts.fill(0);
    domain.clear();
}

void PCruiseInfo::resizeCounts()
{
    const PCollectionInventory *inv = tablesOf(inventory);
    if (!inv)
        return;
    const int n = inv->collection ? inv->collection->variableCount() : 0;
    varCounts = QVector<int32_t>(n, 0);
}

int PCruiseInfo::varSampleCount(int var) const
{
    return var >= 0 && var < varCounts.size() ? varCounts.at(var) : -1;
}

void PCruiseInfo::addStation(HUXStation *station)
{
    if (!station)
        return;
    QVarLengthArray<int, 64> counts(varCounts.size());
    for (int v = 0; v < counts.size(); ++v)
        counts[v] = station->varSampleCount(v);
    PStationEntry e;
    e.index = station->stationIndex();
    e.accessionNumber = station->accessionNumber();
    e.longitude = station->roleValue(3);
    e.latitude = station->roleValue(4);
    e.year = station->roleValue(5);
    e.month = station->roleValue(6);
    e.day = station->roleValue(7);
    e.hour = station->roleValue(8);
    e.minute = station->roleValue(9);
    e.second = station->roleValue(10);
    e.sampleCount = station->sampleCount();
    e.varCounts = counts.constData();
    addStation(e);
}

void PCruiseInfo::addStation(const PStationEntry &e)
{
    const int i = e.index;
    addCount(stationCount, 1);
    firstStationIndex = std::min(firstStationIndex, i);
    lastStationIndex = std::max(lastStationIndex, i);

    PCollectionInventory *inv = tablesOf(inventory);
    const bool entry = inv && inv->isValidStation(i);
    if (entry && e.accessionNumber != -1)
        inv->accessionNumbers[i] = e.accessionNumber;

    const int32_t d = PCollectionInventory::dayEntry(e.year, e.month, e.day);
    if (d != PCollectionInventory::UnknownDay) {
        firstDate = std::min(firstDate, d);
        lastDate = std::max(lastDate, d);
        if (entry)
            inv->days[i] = d;
    }

    if (entry) {
        const quint16 t = PCollectionInventory::timeOfDayEntry(e.hour, e.minute, e.second);
        if (t != PCollectionInventory::UnknownTime)
            inv->timesOfDay[i] = t;
    }

    double lon = e.longitude;
    double lat = e.latitude;
    if (!HUX::isMissing(lon) && !HUX::isMissing(lat)) {
        normalizeLonLat(&lon, &lat);
        addPackedPoint(domain, lon, lat);
        if (entry) {
            inv->longitudes[i] = PCollectionInventory::longitudeEntry(lon);
            inv->latitudes[i] = PCollectionInventory::latitudeEntry(lat);
        }
    }

    addCount(sampleCount, e.sampleCount);
    if (entry)
        inv->sampleCounts[i] = e.sampleCount;

    // The availability bits of the station, one variable after another.
    int32_t *sums = varCounts.data();
    const int n = varCounts.size();
    const int bitTables = entry ? std::min(n, inv->availability.size()) : 0;
    QBitArray *bits = bitTables > 0 ? inv->availability.data() : nullptr;
    for (int v = 0; v < n; ++v) {
        const int k = e.varCounts[v];
        // Most variables have no samples in a station: nothing to add, and
        // a bit that is clear already stays so without a write.
        if (k != 0)
            addCount(sums[v], k);
        if (v < bitTables && i < bits[v].size() && (k > 0 || bits[v].testBit(i)))
            bits[v].setBit(i, k > 0);
    }
}

int PCruiseInfo::removeStation(HUXStation *station)
{
    if (!station)
        return stationCount;
    addCount(stationCount, -1);
    addCount(sampleCount, -qint64(station->sampleCount()));
    for (int v = 0; v < varCounts.size(); ++v)
        addCount(varCounts[v], -qint64(station->varSampleCount(v)));
    return stationCount;
}

void PCruiseInfo::adjustCounts(int sampleDelta, const QVector<int> &varDeltas)
{
    addCount(sampleCount, sampleDelta);
    const int n = std::min(varCounts.size(), varDeltas.size());
    for (int v = 0; v < n; ++v)
        addCount(varCounts[v], varDeltas.at(v));
}

void PCruiseInfo::stationRemovedAt(int index)
{
    // The unset markers are no indexes and must stay what they are.
    if (firstStationIndex != UnsetMin && firstStationIndex > index)
        --firstStationIndex;
    if (lastStationIndex != UnsetMax && lastStationIndex > index)
        --lastStationIndex;
}

void PCruiseInfo::merge(const PCruiseInfo &other)
{
    addCount(stationCount, other.stationCount);
    addCount(sampleCount, other.sampleCount);
    if (varCounts.isEmpty())
        varCounts = QVector<int32_t>(other.varCounts.size(), 0);
    const int n = std::min(varCounts.size(), other.varCounts.size());
    for (int v = 0; v < n; ++v)
        addCount(varCounts[v], other.varCounts.at(v));
    if (other.firstStationIndex != UnsetMin)
        firstStationIndex = std::min(firstStationIndex, other.firstStationIndex);
    if (other.lastStationIndex != UnsetMax)
        lastStationIndex = std::max(lastStationIndex, other.lastStationIndex);
    if (other.firstDate != UnsetMin)
        firstDate = std::min(firstDate, other.firstDate);
    if (other.lastDate != UnsetMax)
        lastDate = std::max(lastDate, other.lastDate);
    domain.addDomain(other.domain);
}

void PCruiseInfo::recompute()
{
    stationCount = 0;
    firstDate = UnsetMin;
    lastDate = UnsetMax;
    domain.clear();
    const PCollectionInventory *inv = tablesOf(inventory);
    if (!inv || !inv->cruiseIds)
        return;
    // The index range may come from a cache file; only table entries count.
    const int first = std::max(firstStationIndex, 0);
    const int last = std::min(lastStationIndex, inv->tableStationCount() - 1);
    for (int i = first; i <= last; ++i) {
        if (id != -1 && inv->cruiseIds[i] != id)
            continue;
        ++stationCount;
        domain.addPoint(PCollectionInventory::longitudeOf(inv->longitudes[i]),
                        PCollectionInventory::latitudeOf(inv->latitudes[i]));
        const int32_t d = inv->days[i];
        if (d != PCollectionInventory::UnknownDay) {
            firstDate = std::min(firstDate, d);
            lastDate = std::max(lastDate, d);
        }
    }
}

// Fields of the fixed part of a cruise record, as write() puts them.
namespace CruiseField {
constexpr int64_t Id = 0;
constexpr int64_t StationCount = 4;
constexpr int64_t SampleCount = 8;
constexpr int64_t FirstStationIndex = 12;
constexpr int64_t LastStationIndex = 16;
constexpr int64_t FirstDate = 20;
constexpr int64_t LastDate = 24;
constexpr int64_t Limits = 28; // six doubles
constexpr int64_t CountCount = 76;
constexpr int64_t End = 80;
} // namespace CruiseField

bool PCruiseInfo::read(QDataStream &in)
{
    // The fixed part and the counts are read in one piece each: a stream
    // read costs more than the bytes it brings, and an inventory cache holds
    // a record per cruise.
    char fixed[CruiseField::End];
    if (in.readRawData(fixed, sizeof fixed) != static_cast<int>(sizeof fixed))
        in.setStatus(QDataStream::ReadPastEnd);
    const ByteOrder order =
        in.byteOrder() == QDataStream::LittleEndian ? ByteOrder::Little : ByteOrder::Big;
    const RecordView r(fixed, in.status() == QDataStream::Ok ? CruiseField::End : 0, order);
    id = r.i32(CruiseField::Id);
    stationCount = r.i32(CruiseField::StationCount);
    sampleCount = r.i32(CruiseField::SampleCount);
    firstStationIndex = r.i32(CruiseField::FirstStationIndex);
    lastStationIndex = r.i32(CruiseField::LastStationIndex);
    firstDate = r.i32(CruiseField::FirstDate);
    lastDate = r.i32(CruiseField::LastDate);
    double limits[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        limits[k] = r.f64(CruiseField::Limits + 8 * k);
    const int32_t n = r.i32(CruiseField::CountCount);
    // A count too large for the bytes left is damage, not a reason to
    // allocate; asked of the device only for counts beyond a few pages, as
    // the file's size costs a system call per record (a short read of a
    // small count shows in the stream's status).
    const QIODevice *device = in.device();
    const bool small = n >= 0 && n <= 1024;
    const qint64 left = small ? qint64(n) * 4 : device ? device->size() - device->pos() : 0;
    if (in.status() != QDataStream::Ok || n < 0 || n > MaxStoredCounts || qint64(n) * 4 > left) {
        in.setStatus(QDataStream::ReadCorruptData);
        clear();
        return false;
    }
    domain.setLimits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
    varCounts = QVector<int32_t>(n, 0);
    if (n > 0) {
        QByteArray counts(4 * n, Qt::Uninitialized);
        if (in.readRawData(counts.data(), counts.size()) != counts.size()) {
            in.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        const RecordView c(counts, order);
        for (int32_t k = 0; k < n; ++k)
            varCounts[k] = c.i32(4 * static_cast<int64_t>(k));
    }
    return in.status() == QDataStream::Ok;
}

void PCruiseInfo::write(QDataStream &out) const
{
    out << id << stationCount << sampleCount << firstStationIndex << lastStationIndex << firstDate
        << lastDate;
    double limits[6];
    domain.limits(&limits[0], &limits[1], &limits[2], &limits[3], &limits[4], &limits[5]);
    for (double limit : limits)
        out << limit;
    out << static_cast<int32_t>(varCounts.size());
    for (int32_t count : varCounts)
        out << count;
}

void PCruiseInfo::writeReportRow(FILE *file) const
{
    if (!file || !owner)
        return;
    // Joined piece by piece: a "%" inside a text must stay as it is.
    const QString tab = QStringLiteral("\t");
    const QString row = QString::number(id + 1) + tab + QString::number(stationCount) + tab
                        + QString::number(sampleCount) + tab
                        + QString::number(firstStationIndex + 1) + QStringLiteral(" - ")
                        + QString::number(lastStationIndex + 1) + tab + owner->lonRangeText() + tab
                        + owner->latRangeText() + tab + owner->dateText(false, 4)
                        + QStringLiteral(" - ") + owner->dateText(true, 4) + tab
                        + owner->availabilityText();
    const QByteArray bytes = Platform::toLocal8Bit(row);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
}

void PCruiseInfo::initAllStations(int stations, int samplesPerVariable)
{
    stationCount = stations;
    sampleCount = samplesPerVariable;
    id = 0;
    firstStationIndex = 0;
    lastStationIndex = stations - 1;
    varCounts.fill(samplesPerVariable);
    PCollectionInventory *inv = tablesOf(inventory);
    if (!inv)
        return;
    const int n = std::min(stations, inv->tableStationCount());
    if (inv->cruiseIds)
        std::fill(inv->cruiseIds, inv->cruiseIds + n, 0);
    for (QBitArray &bits : inv->availability)
        bits.fill(true);
}

void PCruiseInfo::setStation(int index, int samples, double lon, double lat, double dayTime)
{
    PCollectionInventory *inv = tablesOf(inventory);
    const bool entry = inv && inv->isValidStation(index);
    if (entry)
        inv->sampleCounts[index] = samples;
    if (!HUX::isMissing(lon) && !HUX::isMissing(lat)) {
        normalizeLonLat(&lon, &lat);
        if (lon < 0.0)
            lon += 360.0;
        addPackedPoint(domain, lon, lat);
        if (entry) {
            inv->longitudes[index] = PCollectionInventory::longitudeEntry(lon);
            inv->latitudes[index] = PCollectionInventory::latitudeEntry(lat);
        }
    }
    if (entry && !HUX::isMissing(dayTime) && std::isfinite(dayTime)
        && std::fabs(dayTime) < 2.0e9) {
        const double day = std::trunc(dayTime);
        inv->days[index] = static_cast<int32_t>(day);
        inv->timesOfDay[index] = static_cast<quint16>((dayTime - day) * 14400.0);
    }
}
