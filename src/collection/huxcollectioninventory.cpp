/*
 * Answers questions about a collection's stations from the arrays and cruise records held by one
 * PCollectionInventory, which build() fills. Questions about the whole collection go to the
 * allCruises record and have a fallback answer while that pointer is null. Questions about one
 * station pass isValidStation() before an array is read, and a refused index gives -1, 0 or
 * HUX::MissingValue. The bulk methods call the single-station ones for each index, so both give
 * the same answers. Methods that return a pointer hand out the record's own storage, not a copy.
 */
#include "huxcollectioninventory.h"

#include "calendar.h"
#include "huxcruiseinfo.h"
#include "missingvalues.h"
#include "pcollectioninventory.h"
#include "pcruiseinfo.h"

HUXCollectionInventory::HUXCollectionInventory(HUXCollection *collection)
    : d(std::make_unique<PCollectionInventory>(this, collection))
{
}

HUXCollectionInventory::~HUXCollectionInventory()
{
    // The save runs before release(), so the file gets the record as it stood at the end of its
    // use.
    if (d->dirty)
        d->saveCacheFile(d->cacheFilePath());
    d->release();
}

int HUXCollectionInventory::build()
{
    return d->build();
}

int HUXCollectionInventory::cruiseCount() const
{
    return d->cruises.size();
}

// An unknown label gives null, so callers must test the result.
HUXCruiseInfo *HUXCollectionInventory::cruise(const QString &label) const
{
    return d->cruises.value(label, nullptr);
}

const QMap<QString, HUXCruiseInfo *> *HUXCollectionInventory::cruiseMap() const
{
    return &d->cruises;
}

QStringList HUXCollectionInventory::cruiseLabels() const
{
    return d->cruises.keys();
}

HUXCruiseInfo *HUXCollectionInventory::allCruises() const
{
    return d->allCruises;
}

HUXDomain *HUXCollectionInventory::domain() const
{
    return d->allCruises ? d->allCruises->domain() : nullptr;
}

int HUXCollectionInventory::varSampleCount(int var) const
{
    return d->allCruises ? d->allCruises->varSampleCount(var) : -1;
}

int HUXCollectionInventory::stationCruiseId(int i) const
{
    return d->isValidStation(i) ? d->cruiseIds[i] : -1;
}

// Returns false only when out is null. With null indexes nothing is written and the result is
// still true. A refused index puts -1 in its slot, so out[k] stays matched to indexes[k].
bool HUXCollectionInventory::cruiseIds(int *out, int count, const int *indexes) const
{
    if (!out)
        return false;
    for (int k = 0; indexes && k < count; ++k)
        out[k] = stationCruiseId(indexes[k]);
    return true;
}

const int *HUXCollectionInventory::stationCruiseIds() const
{
    return d->cruiseIds;
}

int HUXCollectionInventory::stationAccessionNumber(int i) const
{
    return d->isValidStation(i) ? d->accessionNumbers[i] : -1;
}

const int *HUXCollectionInventory::accessionNumbers() const
{
    return d->accessionNumbers;
}

// Walks the array from the start, so a call costs time in proportion to the station count, and of
// several stations with the same number the lowest index wins.
int HUXCollectionInventory::stationIndexOfAccession(int accessionNumber) const
{
    const int n = d->tableStationCount();
    // -1 is what stationAccessionNumber() answers for a refused index, so it is never looked up as
    // a number.
    if (accessionNumber == -1 || n <= 0 || !d->accessionNumbers)
        return -1;
    for (int i = 0; i < n; ++i) {
        if (d->accessionNumbers[i] == accessionNumber)
            return i;
    }
    return -1;
}

double HUXCollectionInventory::stationLatitude(int i) const
{
    return d->isValidStation(i) ? PCollectionInventory::latitudeOf(d->latitudes[i])
                                : HUX::MissingValue;
}

double HUXCollectionInventory::stationLongitude(int i) const
{
    return d->isValidStation(i) ? PCollectionInventory::longitudeOf(d->longitudes[i])
                                : HUX::MissingValue;
}

bool HUXCollectionInventory::stationLatitudes(double *out, int count, const int *indexes) const
{
    if (!out)
        return false;
    for (int k = 0; indexes && k < count; ++k)
        out[k] = stationLatitude(indexes[k]);
    return true;
}

bool HUXCollectionInventory::stationLongitudes(double *out, int count, const int *indexes) const
{
    if (!out)
        return false;
    for (int k = 0; indexes && k < count; ++k)
        out[k] = stationLongitude(indexes[k]);
    return true;
}

const int *HUXCollectionInventory::stationDays() const
{
    return d->days;
}

const quint16 *HUXCollectionInventory::stationTimesOfDay() const
{
    return d->timesOfDay;
}

double HUXCollectionInventory::stationTime(int i) const
{
    if (!d->isValidStation(i) || d->days[i] == PCollectionInventory::UnknownDay)
        return HUX::MissingValue;
    const quint16 t = d->timesOfDay[i];
    // Without a time of day the station counts as the start of its day; only an unknown day makes
    // the whole time missing.
    if (t == PCollectionInventory::UnknownTime)
        return absoluteDayToDecimalYear(d->days[i]);
    // The time of day is in tenths of a minute, and a day has 24 * 60 * 10 = 14400 of them: 7200
    // adds 0.5, which is noon.
    return absoluteDayToDecimalYear(d->days[i] + t / 14400.0);
}

bool HUXCollectionInventory::stationTimes(double *out, int count, const int *indexes) const
{
    if (!out)
        return false;
    for (int k = 0; indexes && k < count; ++k)
        out[k] = stationTime(indexes[k]);
    return true;
}

// Unlike the other station queries this one answers 0 for a refused index, so that sums stay
// right; -1 is set apart for the total.
int HUXCollectionInventory::sampleCount(int i) const
{
    if (i == -1)
        return d->allCruises ? d->allCruises->sampleCount() : 0;
    return d->isValidStation(i) ? d->sampleCounts[i] : 0;
}

// Goes through sampleCount(), so an index of -1 in the list adds the total of the whole collection
// rather than nothing.
int HUXCollectionInventory::sampleCountSum(int count, const int *indexes) const
{
    int sum = 0;
    for (int k = 0; indexes && k < count; ++k)
        sum += sampleCount(indexes[k]);
    return sum;
}

const QVector<QBitArray> *HUXCollectionInventory::availabilityBits() const
{
    return &d->availability;
}
