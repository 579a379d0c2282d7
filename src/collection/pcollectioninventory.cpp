#include "pcollectioninventory.h"

#include "calendar.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "pcruiseinfo.h"
#include "platform.h"
#include "scales.h"
#include "fileutils.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int StreamVersion = 10; // Qt 4.4

// The station tables of a large collection take tens of megabytes, and
// fresh memory costs a page fault per page at first touch. Huge pages were
// tried for them: where the system backs a request for them (Linux with
// transparent huge pages on request), zeroing each 2 MiB page at its first
// touch took longer than the faults of small pages (14 against 10 ms for
// the 26 MB of a million stations), so the tables take plain memory. Nor are
// its pages mapped ahead (MADV_POPULATE_WRITE): it saved the faults of the
// first open, but the allocator mostly hands out memory of an earlier
// collection's tables again, already mapped, and the walk over its pages
// then cost more than that.
void *allocateTableBlock(size_t bytes)
{
    return std::malloc(std::max<size_t>(bytes, 1));
}

// Room for n entries of T at the end of a layout of size bytes, kept
// aligned for the widest entry.
template <typename T>
size_t placeTable(size_t *size, int n)
{
    const size_t at = *size;
    *size += (sizeof(T) * static_cast<size_t>(std::max(n, 1)) + 7) / 8 * 8;
    return at;
}

// Bytes of one cruise record before its per-variable counts, and of one
// station's entries in the tables (cruise id, longitude, latitude, day, time
// of day, sample count; an accession number when the file has them).
constexpr qint64 CruiseRecordBytes = 7 * 4 + 6 * 8 + 4;
constexpr qint64 StationTableBytes = 4 + 4 + 4 + 4 + 2 + 4;

// Bytes of the file behind the stream that are still to be read.
qint64 bytesLeft(const QDataStream &in)
{
    const QIODevice *device = in.device();
    return device ? device->size() - device->pos() : 0;
}

template <typename T>
void writeTable(QDataStream &out, const T *table, int n)
{
    if (n <= 0)
        return;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    out.writeRawData(reinterpret_cast<const char *>(table), static_cast<int>(sizeof(T)) * n);
#else
    for (int i = 0; i < n; ++i)
        out << table[i];
#endif
}

template <typename T>
bool readTable(QDataStream &in, T *table, int n)
{
    if (n <= 0)
        return true;
    const int bytes = static_cast<int>(sizeof(T)) * n;
    if (in.readRawData(reinterpret_cast<char *>(table), bytes) != bytes)
        return false;
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    for (int i = 0; i < n; ++i)
        table[i] = qFromLittleEndian(table[i]);
#endif
    return true;
}

template <typename T>
void moveEntryToEnd(T *table, int i, int n)
{
    if (table && i >= 0 && i < n)
        std::rotate(table + i, table + i + 1, table + n);
}

bool fitsInt(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e9;
}

} // namespace

PCollectionInventory::PCollectionInventory(HUXCollectionInventory *owner,
                                           HUXCollection *collection)
    : collection(collection), owner(owner)
{
}

PCollectionInventory::~PCollectionInventory()
{
    release();
}

// --- Table entries -------------------------------------------------------------

uint32_t PCollectionInventory::longitudeEntry(double lon)
{
    if (HUX::isMissing(lon) || !std::isfinite(lon))
        return UnknownLongitude;
    if (lon < 0.0)
        lon += 360.0;
    if (lon > 360.0)
        lon -= 360.0;
    if (lon < 0.0 || lon > 360.0)
        return UnknownLongitude;
    return static_cast<uint32_t>(lon * 1e7);
}

int32_t PCollectionInventory::latitudeEntry(double lat)
{
    if (HUX::isMissing(lat) || !std::isfinite(lat))
        return UnknownLatitude;
    return static_cast<int32_t>(std::max(-90.0, std::min(90.0, lat)) * 1e7);
}

int32_t PCollectionInventory::dayEntry(double year, double month, double day)
{
    if (HUX::isMissing(year) || HUX::isMissing(month) || HUX::isMissing(day) || !fitsInt(year)
        || !fitsInt(month) || !fitsInt(day))
        return UnknownDay;
    return absoluteDay(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

quint16 PCollectionInventory::timeOfDayEntry(double hour, double minute, double second)
{
    if (HUX::isMissing(hour) || HUX::isMissing(minute) || !fitsInt(hour) || !fitsInt(minute))
        return UnknownTime;
    int t = static_cast<int>(hour * 600.0 + minute * 10.0);
    if (!HUX::isMissing(second) && fitsInt(second))
        t += static_cast<int>(second * 0.166667);
    return static_cast<quint16>(t);
}

// --- Tables --------------------------------------------------------------------

QString PCollectionInventory::cacheFilePath() const
{
    return collection ? collection->inventoryFilePath() : QString();
}

void PCollectionInventory::freeTables()
{
    std::free(m_tableBlock);
    m_tableBlock = nullptr;
    accessionNumbers = nullptr;
    cruiseIds = nullptr;
    latitudes = nullptr;
    longitudes = nullptr;
    days = nullptr;
    timesOfDay = nullptr;
    sampleCounts = nullptr;
    m_stations = 0;
}

bool PCollectionInventory::allocate(int stations, int variables, bool fill)
{
    freeTables();
    delete allCruises;
    allCruises = nullptr;
    if (stations < 0 || variables < 0)
        return false;

    size_t size = 0;
    const size_t accessionAt = placeTable<int32_t>(&size, stations);
    const size_t cruiseAt = placeTable<int32_t>(&size, stations);
    const size_t latitudeAt = placeTable<int32_t>(&size, stations);
    const size_t longitudeAt = placeTable<uint32_t>(&size, stations);
    const size_t dayAt = placeTable<int32_t>(&size, stations);
    const size_t timeAt = placeTable<quint16>(&size, stations);
    const size_t countAt = placeTable<int32_t>(&size, stations);
    m_tableBlock = allocateTableBlock(size);
    if (!m_tableBlock) {
        release();
        return false;
    }
    char *block = static_cast<char *>(m_tableBlock);
    accessionNumbers = reinterpret_cast<int32_t *>(block + accessionAt);
    cruiseIds = reinterpret_cast<int32_t *>(block + cruiseAt);
    latitudes = reinterpret_cast<int32_t *>(block + latitudeAt);
    longitudes = reinterpret_cast<uint32_t *>(block + longitudeAt);
    days = reinterpret_cast<int32_t *>(block + dayAt);
    timesOfDay = reinterpret_cast<quint16 *>(block + timeAt);
    sampleCounts = reinterpret_cast<int32_t *>(block + countAt);
    m_stations = stations;
    m_variables = variables;
    allCruises = new HUXCruiseInfo(owner);
    if (!fill) {
        // The bits and the other tables come whole from the cache, the
        // accession numbers only when it has them (its reader fills them
        // otherwise).
        availability = QVector<QBitArray>(variables);
        return true;
    }
    availability = QVector<QBitArray>(variables, QBitArray(stations));

    std::fill(accessionNumbers, accessionNumbers + stations, -1);
    std::fill(cruiseIds, cruiseIds + stations, 0);
    std::fill(longitudes, longitudes + stations, UnknownLongitude);
    std::fill(latitudes, latitudes + stations, UnknownLatitude);
    std::fill(days, days + stations, UnknownDay);
    std::fill(timesOfDay, timesOfDay + stations, UnknownTime);
    std::fill(sampleCounts, sampleCounts + stations, 0);
    return true;
}

void PCollectionInventory::release()
{
    qDeleteAll(cruises);
    cruises.clear();
    dirty = false;
    built = false;
    incomplete = false;
    cruiseFilterValid = false;
    fillRatio = 1.0;
    sortRatio = 1.0;
    lastCruiseId = -1;
    delete allCruises;
    allCruises = nullptr;
    filterFlags.clear();
    freeTables();
    for (QBitArray &bits : availability)
        bits = QBitArray();
}

void PCollectionInventory::addCruise(const QString &label, HUXCruiseInfo *info)
{
    if (!info)
        return;
    HUXCruiseInfo *old = cruises.value(label, nullptr);
    if (old != info)
        delete old;
    cruises.insert(label, info);
    if (allCruises)
        allCruises->record()->merge(*info->record());
    lastCruiseId = std::max(lastCruiseId, info->id());
}

void PCollectionInventory::addStation(HUXStation *station)
{
    if (!station)
        return;
    const QString label = station->roleValueText(0);
    HUXCruiseInfo *info = cruises.value(label, nullptr);
    if (info) {
        info->record()->addStation(station);
    } else {
        info = new HUXCruiseInfo(owner, station, lastCruiseId + 1);
        lastCruiseId = info->id();
        cruises.insert(label, info);
    }
    const int i = station->stationIndex();
    if (isValidStation(i))
        cruiseIds[i] = info->id();
    dirty = true;
}

HUXCruiseInfo *PCollectionInventory::addStation(const QString &label, const PStationEntry &entry,
                                                HUXCruiseInfo *cruise)
{
    HUXCruiseInfo *info = cruise ? cruise : cruises.value(label, nullptr);
    if (info) {
        info->record()->addStation(entry);
    } else {
        info = new HUXCruiseInfo(owner);
        info->record()->id = lastCruiseId + 1;
        info->record()->addStation(entry);
        lastCruiseId = info->id();
        cruises.insert(label, info);
    }
    if (isValidStation(entry.index))
        cruiseIds[entry.index] = info->id();
    dirty = true;
    return info;
}

int PCollectionInventory::build(const ProgressCallback &progress)
{
    if (built)
        return cruises.size();
    if (!collection)
        return 0;
    const QString path = cacheFilePath();
    const int loaded = loadCacheFile(path);
    if (loaded > 0)
        return loaded;

    const int n = collection->stationCount();
    if (!allocate(n, collection->variableCount()))
        return 0;

    HUXStation station(collection, 1000);
    // The data file's magic counts as used.
    qint64 used = 6;
    bool everyStation = true;
    for (int i = 0; i < n; ++i) {
        if (station.readHeader(i) == HUX::NoErr) {
            used += station.dataBlockSize();
            addStation(&station);
        } else {
            // A header that cannot be read belongs to no cruise.
            cruiseIds[i] = -1;
            everyStation = false;
        }
        if (i % 5000 == 0 && progress)
            progress(i);
    }
    finishBuild(used, everyStation);
    return cruises.size();
}

void PCollectionInventory::finishBuild(qint64 used, bool save)
{
    if (!collection || !allCruises)
        return;
    const int n = m_stations;
    const qint64 total = collection->dataFileSize();
    fillRatio = n > 0 && used > 0 ? static_cast<double>(total) / static_cast<double>(used) : 1.0;

    allCruises->record()->clear();
    qint64 span = 0;
    for (HUXCruiseInfo *info : qAsConst(cruises)) {
        span += static_cast<qint64>(info->lastStationIndex()) + 1 - info->firstStationIndex();
        allCruises->record()->merge(*info->record());
    }
    sortRatio = n > 0 ? static_cast<double>(span) / n : 1.0;

    // An inventory without the stations whose headers did not read is no
    // cache of the collection: a later open would load it and take the
    // collection for the smaller one it shows.
    incomplete = !save;
    saveCacheFile(cacheFilePath());
    built = true;
}

// --- Updates ---------------------------------------------------------------------

bool PCollectionInventory::updateStationData(HUXStation *newStation, int index,
                                             HUXStation *oldStation)
{
    if (!built || !isValidStation(index) || !newStation || !oldStation)
        return false;
    bool changed = false;
    const int ds = newStation->sampleCount() - oldStation->sampleCount();
    const int nv = std::min(m_variables, availability.size());
    QVector<int> dv(nv, 0);
    for (int v = 0; v < nv; ++v) {
        const int k = newStation->varSampleCount(v);
        dv[v] = k - oldStation->varSampleCount(v);
        if (dv.at(v) != 0) {
            if (index < availability.at(v).size())
                availability[v].setBit(index, k >= 1);
            changed = true;
        }
    }
    if (changed || ds != 0) {
        if (allCruises)
            allCruises->record()->adjustCounts(ds, dv);
        if (HUXCruiseInfo *info = cruises.value(newStation->roleValueText(0), nullptr))
            info->record()->adjustCounts(ds, dv);
        if (ds != 0) {
            sampleCounts[index] = newStation->sampleCount();
            changed = true;
        }
    }

    const double f = static_cast<double>(collection ? collection->dataFileSize() : 0);
    const double bNew = newStation->dataBlockSize();
    const double bOld = oldStation->dataBlockSize();
    if (fillRatio > 0.0) {
        const double usedNow = (f - bNew) / fillRatio + bNew - bOld;
        if (usedNow > 0.0)
            fillRatio = f / usedNow;
    }
    if (changed)
        dirty = true;
    return changed;
}

bool PCollectionInventory::renameCruise(const QString &from, const QString &to)
{
    HUXCruiseInfo *info = cruises.value(from, nullptr);
    if (!info || from == to)
        return false;
    cruises.remove(from);
    HUXCruiseInfo *existing = cruises.value(to, nullptr);
    if (!existing) {
        cruises.insert(to, info);
    } else {
        // Renamed into a cruise that exists: its stations join that one.
        const int32_t oldId = info->record()->id;
        const int32_t newId = existing->record()->id;
        for (int i = 0; cruiseIds && i < m_stations; ++i) {
            if (cruiseIds[i] == oldId)
                cruiseIds[i] = newId;
        }
        existing->record()->merge(*info->record());
        delete info;
    }
    dirty = true;
    return true;
}

bool PCollectionInventory::updateStationHeader(HUXStation *newStation, int index,
                                               HUXStation *oldStation, bool cruiseRenamed)
{
    if (!built || !isValidStation(index) || !newStation || !oldStation)
        return false;

    bool moved = false;
    const double lonNew = newStation->roleValue(3);
    if (differsRelative(lonNew, oldStation->roleValue(3), 1e-9)) {
        longitudes[index] = longitudeEntry(lonNew);
        moved = true;
    }
    const double latNew = newStation->roleValue(4);
    if (differsRelative(latNew, oldStation->roleValue(4), 1e-9)) {
        latitudes[index] = latitudeEntry(latNew);
        moved = true;
    }

    const int32_t dayNew = dayEntry(newStation->roleValue(5), newStation->roleValue(6),
                                    newStation->roleValue(7));
    const int32_t dayOld = dayEntry(oldStation->roleValue(5), oldStation->roleValue(6),
                                    oldStation->roleValue(7));
    const bool redated = dayNew != dayOld;
    if (redated)
        days[index] = dayNew;

    const quint16 timeNew = timeOfDayEntry(newStation->roleValue(8), newStation->roleValue(9),
                                           newStation->roleValue(10));
    const quint16 timeOld = timeOfDayEntry(oldStation->roleValue(8), oldStation->roleValue(9),
                                           oldStation->roleValue(10));
    const bool retimed = timeNew != timeOld;
    if (retimed)
        timesOfDay[index] = timeNew;

    const QString labelNew = newStation->roleValueText(0);
    // The label the inventory files the station under: a cruise text shared
    // through the string pool and replaced there reads as the new one in
    // the old station object too.
    QString labelOld = oldStation->roleValueText(0);
    if (cruiseIds) {
        for (auto it = cruises.cbegin(); it != cruises.cend(); ++it) {
            if (it.value() && it.value()->record()->id == cruiseIds[index]) {
                labelOld = it.key();
                break;
            }
        }
    }
    const bool relabelled = labelNew != labelOld;
    if (relabelled && cruiseRenamed && renameCruise(labelOld, labelNew)) {
        // The station stays in its (renamed) record.
        if (moved || redated) {
            if (allCruises)
                allCruises->record()->recompute();
            if (HUXCruiseInfo *info = cruises.value(labelNew, nullptr))
                info->record()->recompute();
        }
        dirty = true;
        return true;
    }
    HUXCruiseInfo *infoNew = cruises.value(labelNew, nullptr);
    HUXCruiseInfo *infoOld = nullptr;
    if (relabelled) {
        if (infoNew) {
            cruiseIds[index] = infoNew->id();
            infoNew->record()->addStation(newStation);
        } else {
            const int id = ++lastCruiseId;
            cruiseIds[index] = id;
            infoNew = new HUXCruiseInfo(owner, newStation, id);
            cruises.insert(labelNew, infoNew);
        }
        infoOld = cruises.value(labelOld, nullptr);
        if (infoOld && infoOld->record()->removeStation(oldStation) <= 0) {
            cruises.remove(labelOld);
            delete infoOld;
            infoOld = nullptr;
        }
    }

    if (moved || redated) {
        if (allCruises)
            allCruises->record()->recompute();
        if (infoNew)
            infoNew->record()->recompute();
        if (infoOld && infoOld != infoNew)
            infoOld->record()->recompute();
    }

    const bool changed = relabelled || moved || redated || retimed;
    if (changed)
        dirty = true;
    return changed;
}

void PCollectionInventory::moveStationToEnd(int index, const QString &cruiseLabel)
{
    const int n = m_stations;
    if (!isValidStation(index))
        return;
    qint64 span = 0;
    HUXCruiseInfo *own = cruises.value(cruiseLabel, nullptr);
    for (auto it = cruises.constBegin(); it != cruises.constEnd(); ++it) {
        PCruiseInfo *r = it.value()->record();
        // The cruise of the moved station loses the place too: its later
        // stations moved up like everyone else's.
        r->stationRemovedAt(index);
        if (it.value() != own)
            span += static_cast<qint64>(r->lastStationIndex) - r->firstStationIndex + 1;
    }
    if (own) {
        PCruiseInfo *r = own->record();
        r->lastStationIndex = n - 1;
        r->firstStationIndex = std::min(r->firstStationIndex, n - 1);
        span += static_cast<qint64>(n - 1) - r->firstStationIndex + 1;
    }
    sortRatio = n > 0 ? static_cast<double>(span) / n : 1.0;

    moveEntryToEnd(accessionNumbers, index, n);
    moveEntryToEnd(cruiseIds, index, n);
    moveEntryToEnd(latitudes, index, n);
    moveEntryToEnd(longitudes, index, n);
    moveEntryToEnd(days, index, n);
    moveEntryToEnd(timesOfDay, index, n);
    moveEntryToEnd(sampleCounts, index, n);
    for (QBitArray &bits : availability) {
        if (bits.size() < n)
            continue;
        const bool kept = bits.testBit(index);
        for (int i = index; i < n - 1; ++i)
            bits.setBit(i, bits.testBit(i + 1));
        bits.setBit(n - 1, kept);
    }
    dirty = true;
}

QByteArray *PCollectionInventory::cruiseFilterFlags()
{
    return cruiseFilterValid ? &filterFlags : nullptr;
}

// --- Cache file ------------------------------------------------------------------

bool PCollectionInventory::isCacheFileValid() const
{
    QFile file(cacheFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(StreamVersion);
    in.setByteOrder(QDataStream::LittleEndian);
    int32_t magic = 0, version = 0;
    in >> magic >> version;
    return in.status() == QDataStream::Ok && magic == CacheMagic && version == CacheVersion;
}

QDateTime PCollectionInventory::cacheFileTime() const
{
    const QFileInfo info(cacheFilePath());
    if (!info.exists())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    return info.lastModified();
}

void PCollectionInventory::writeTables(QDataStream &out, bool withAccessionNumbers) const
{
    const int n = m_stations;
    writeTable(out, cruiseIds, n);
    writeTable(out, longitudes, n);
    writeTable(out, latitudes, n);
    writeTable(out, days, n);
    writeTable(out, timesOfDay, n);
    writeTable(out, sampleCounts, n);
    for (const QBitArray &bits : availability)
        out << bits;
    if (withAccessionNumbers)
        writeTable(out, accessionNumbers, n);
}

bool PCollectionInventory::readTables(QDataStream &in, bool withAccessionNumbers)
{
    const int n = m_stations;
    if (!readTable(in, cruiseIds, n) || !readTable(in, longitudes, n)
        || !readTable(in, latitudes, n) || !readTable(in, days, n)
        || !readTable(in, timesOfDay, n) || !readTable(in, sampleCounts, n))
        return false;
    for (QBitArray &bits : availability) {
        in >> bits;
        // Every later table lookup indexes the bits by station.
        if (bits.size() != n)
            return false;
    }
    if (withAccessionNumbers && !readTable(in, accessionNumbers, n))
        return false;
    return in.status() == QDataStream::Ok;
}

bool PCollectionInventory::mayChangeCacheFile() const
{
    const PCollection *b = collection ? collection->backEnd() : nullptr;
    return b && b->accessMode() == PCollection::ReadWrite;
}

int PCollectionInventory::saveCacheFile(const QString &path)
{
    const int count = cruises.size();
    if (!allCruises || path.isEmpty() || !mayChangeCacheFile() || incomplete)
        return count;
    // Stations stored after the inventory was built are not in its tables:
    // such a cache would be refused and rebuilt at every later open, so the
    // stale file goes and the next read-write session writes a sound one.
    if (collection && m_stations != collection->stationCount()) {
        QFile::remove(path);
        return count;
    }
    // Written beside and renamed into place, so that a failed write keeps
    // the earlier file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return count;
    QDataStream out(&file);
    out.setVersion(StreamVersion);
    out.setByteOrder(QDataStream::LittleEndian);
    const bool withAccessionNumbers = m_stations > 0 && accessionNumbers[0] != -1;
    out << CacheMagic << CacheVersion << static_cast<int32_t>(count) << fillRatio << sortRatio
        << withAccessionNumbers;
    allCruises->record()->write(out);
    for (auto it = cruises.constBegin(); it != cruises.constEnd(); ++it) {
        out << it.key();
        it.value()->record()->write(out);
    }
    writeTables(out, withAccessionNumbers);
    if (out.status() != QDataStream::Ok || !commitSaveFile(file))
        return count;
    dirty = false;
    return count;
}

int PCollectionInventory::loadCacheFile(const QString &path)
{
    const auto discard = [this](const QString &file) {
        if (mayChangeCacheFile())
            QFile::remove(file);
    };
    release();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return 0;
    if (collection && info.lastModified() < collection->lastModified()) {
        discard(path);
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QDataStream in(&file);
    in.setVersion(StreamVersion);
    in.setByteOrder(QDataStream::LittleEndian);
    int32_t magic = 0, version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != CacheMagic || version != CacheVersion) {
        file.close();
        discard(path);
        return 0;
    }
    int32_t count = 0;
    in >> count;
    if (count < 1) {
        built = true;
        file.close();
        discard(path);
        return 0;
    }
    const int n = collection ? collection->stationCount() : 0;
    // Every cruise has a station; more cruises than stations is a file of
    // another state of the collection.
    if (count > n) {
        file.close();
        discard(path);
        return 0;
    }
    bool withAccessionNumbers = false;
    in >> fillRatio >> sortRatio >> withAccessionNumbers;
    // The least the rest of a sound file holds: every cruise record with its
    // label's length and the tables of every station; a file shorter than
    // that is damaged, and nothing is allocated for it.
    const int vars = collection->variableCount();
    const qint64 least = (qint64(count) + 1) * CruiseRecordBytes + qint64(count) * 4
                         + qint64(n) * (StationTableBytes + (withAccessionNumbers ? 4 : 0))
                         + qint64(vars) * (4 + (qint64(n) + 7) / 8);
    if (in.status() != QDataStream::Ok || bytesLeft(in) < least) {
        file.close();
        discard(path);
        return 0;
    }
    if (!allocate(n, vars, false)) {
        built = true;
        return 0;
    }
    delete allCruises;
    allCruises = new HUXCruiseInfo(owner, in);
    bool ok = in.status() == QDataStream::Ok;
    for (int c = 0; ok && c < count; ++c) {
        QString label;
        in >> label;
        HUXCruiseInfo *cruise = new HUXCruiseInfo(owner, in);
        ok = in.status() == QDataStream::Ok;
        // The file lists the cruises in the order of their labels, so each
        // goes in at the end without a search; only a damaged file repeats
        // or reorders them.
        if (cruises.isEmpty() || std::prev(cruises.constEnd()).key() < label) {
            cruises.insert(cruises.constEnd(), label, cruise);
        } else {
            delete cruises.value(label, nullptr);
            cruises.insert(label, cruise);
        }
        lastCruiseId = std::max(lastCruiseId, cruise->id());
    }
    if (!withAccessionNumbers)
        std::fill(accessionNumbers, accessionNumbers + n, -1);
    ok = ok && readTables(in, withAccessionNumbers);
    if (!ok) {
        // A file cut short or damaged is rebuilt like a stale one.
        release();
        file.close();
        discard(path);
        return 0;
    }
    addTablePositionsToDomains();
    built = true;
    return count;
}

namespace {

// The least table entry whose position, as the entry's reader gives it, is
// at least limit (entries read as positions in the order of their values).
template <typename T>
T leastEntryFrom(double limit, double (*positionOf)(T))
{
    T e = static_cast<T>(std::llround(limit * 1e7));
    while (positionOf(e) >= limit)
        --e;
    while (positionOf(e) < limit)
        ++e;
    return e;
}

double longitudeOfEntry(uint32_t e) { return PCollectionInventory::longitudeOf(e); }
double latitudeOfEntry(int32_t e) { return PCollectionInventory::latitudeOf(e); }

// The limits of a run of packed positions, gathered on the entries
// themselves: an entry's position grows with its value, so the least and
// largest entries give the least and largest positions, and the domain's
// limits are made from them once, as HUXDomainLimits::addPoint would have
// made them point by point. Longitude entries lie in 0..360; those from 180
// on are the western half of the -180..180 convention.
struct EntryLimits
{
    uint32_t eastFrom = 0; // the least entry read as 180 or more
    // Each half's least and largest entry; the least stays at UINT32_MAX
    // while the half has none (no valid entry comes near it).
    uint32_t lowMin = UINT32_MAX, lowMax = 0;
    uint32_t highMin = UINT32_MAX, highMax = 0;
    int32_t latMin = INT32_MAX, latMax = INT32_MIN;

    bool any() const { return latMin <= latMax; }
    // Without a branch on the half: the halves of scattered positions
    // would make it a guess for every station.
    void add(uint32_t lon, int32_t lat)
    {
        const bool high = lon >= eastFrom;
        lowMin = std::min(lowMin, high ? UINT32_MAX : lon);
        lowMax = std::max(lowMax, high ? 0u : lon);
        highMin = std::min(highMin, high ? lon : UINT32_MAX);
        highMax = std::max(highMax, high ? lon : 0u);
        latMin = std::min(latMin, lat);
        latMax = std::max(latMax, lat);
    }
    void add(const EntryLimits &other)
    {
        lowMin = std::min(lowMin, other.lowMin);
        lowMax = std::max(lowMax, other.lowMax);
        highMin = std::min(highMin, other.highMin);
        highMax = std::max(highMax, other.highMax);
        latMin = std::min(latMin, other.latMin);
        latMax = std::max(latMax, other.latMax);
    }
    HUXDomainLimits limits() const
    {
        HUXDomainLimits l;
        if (!any())
            return l;
        const bool anyLow = lowMin != UINT32_MAX;
        const bool anyHigh = highMin != UINT32_MAX;
        const auto lon = [](uint32_t e) { return PCollectionInventory::longitudeOf(e); };
        l.west360 = lon(anyLow ? lowMin : highMin);
        l.east360 = lon(anyHigh ? highMax : lowMax);
        l.west180 = anyHigh ? lon(highMin) - 360.0 : lon(lowMin);
        l.east180 = anyLow ? lon(lowMax) : lon(highMax) - 360.0;
        l.latMin = PCollectionInventory::latitudeOf(latMin);
        l.latMax = PCollectionInventory::latitudeOf(latMax);
        return l;
    }
};

} // namespace

void PCollectionInventory::addTablePositionsToDomains()
{
    // Files written before the domains held the packed positions too miss a
    // station on the western edge or the edge nearer the equator by up to
    // 1e-7 degree, and a map fitted to them would leave it out. Each point
    // already inside costs a few comparisons.
    QHash<int32_t, PCruiseInfo *> byId;
    for (HUXCruiseInfo *info : qAsConst(cruises))
        byId.insert(info->id(), info->record());
    PCruiseInfo *all = allCruises ? allCruises->record() : nullptr;
    // Entries no position packs to come from damage, not from a station:
    // longitudes past 360 (the unknown entry among them) and latitudes past
    // 90 degrees either way (the unknown entry among them).
    static const uint32_t lonEnd = leastEntryFrom<uint32_t>(std::nextafter(360.0, 361.0), longitudeOfEntry);
    static const int32_t latFrom = leastEntryFrom<int32_t>(-90.0, latitudeOfEntry);
    static const int32_t latEnd = leastEntryFrom<int32_t>(std::nextafter(90.0, 91.0), latitudeOfEntry);
    static const uint32_t eastFrom = leastEntryFrom<uint32_t>(180.0, longitudeOfEntry);
    // The limits are gathered over each run of one cruise's stations (they
    // mostly follow one another) and over all, and laid onto the domains
    // once per run.
    EntryLimits allLimits;
    allLimits.eastFrom = eastFrom;
    EntryLimits run = allLimits;
    PCruiseInfo *last = nullptr;
    const auto layRun = [&last](const EntryLimits &limits) {
        if (last && limits.any())
            last->domain.addLimits(limits.limits());
    };
    int32_t lastId = -1;
    bool started = false;
    const uint32_t *lons = longitudes;
    const int32_t *lats = latitudes;
    const int32_t *ids = cruiseIds;
    for (int i = 0; i < m_stations; ++i) {
        const uint32_t lon = lons[i];
        const int32_t lat = lats[i];
        if (lon >= lonEnd || lat < latFrom || lat >= latEnd)
            continue;
        if (!started || ids[i] != lastId) {
            layRun(run);
            allLimits.add(run);
            run = EntryLimits();
            run.eastFrom = eastFrom;
            started = true;
            lastId = ids[i];
            last = byId.value(lastId, nullptr);
        }
        run.add(lon, lat);
    }
    layRun(run);
    allLimits.add(run);
    if (all && allLimits.any())
        all->domain.addLimits(allLimits.limits());
}

// --- Reports ---------------------------------------------------------------------

void PCollectionInventory::writeReportHeader(FILE *file) const
{
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    const QByteArray name = Platform::toLocal8Bit(collection ? collection->path() : QString());
    std::fprintf(file, "%s\n", now.constData());
    std::fprintf(file, "Collection: %s\n\n", name.constData());
}

void PCollectionInventory::writeCruiseReport(const QString &path) const
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "w+");
    if (!file)
        return;
    writeReportHeader(file);
    std::fputs("Cruise Label\tCruise ID\tStation Count\tSample Count\tStation ID Range\t"
               "Longitude Range\tLatitude Range\tTime Period\tAvailability\n",
               file);
    std::fputs("\t\t\t\t\t\t\t\t\n", file);
    std::fprintf(file, "All Cruises (%d)\t", static_cast<int>(cruises.size()));
    if (allCruises)
        allCruises->record()->writeReportRow(file);
    std::fputs("\n", file);
    std::fputs("\t\t\t\t\t\t\t\t\n", file);
    for (auto it = cruises.constBegin(); it != cruises.constEnd(); ++it) {
        std::fprintf(file, "%s\t", Platform::toLocal8Bit(it.key()).constData());
        it.value()->record()->writeReportRow(file);
        std::fputs("\n", file);
    }
    std::fclose(file);
}

void PCollectionInventory::writeVariableReport(const QString &path) const
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "w+");
    if (!file)
        return;
    writeReportHeader(file);
    std::fputs("Cruise Label\tVariable Label\tSample Count\tTotal Sample Count\n", file);
    for (auto it = cruises.constBegin(); it != cruises.constEnd(); ++it) {
        const PCruiseInfo *r = it.value()->record();
        const QByteArray label = Platform::toLocal8Bit(it.key());
        for (int v = 0; v < r->varCounts.size(); ++v) {
            const int count = r->varCounts.at(v);
            const HUXVariable *var = collection ? collection->variable(v) : nullptr;
            if (count <= 0 || !var)
                continue;
            std::fprintf(file, "%s\t%d: %s\t%d\t%d\n", label.constData(), v + 1,
                         Platform::toLocal8Bit(var->label()).constData(), count,
                         static_cast<int>(r->sampleCount));
        }
    }
    std::fclose(file);
}
