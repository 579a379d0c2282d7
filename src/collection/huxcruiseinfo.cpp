/*
 * Presents one cruise record, a PCruiseInfo, as numbers and as display texts. The three
 * constructors fill the record in different ways: empty with sized counts, from a first station,
 * or from a stream. After that the methods here only read it, though domain() and record() give
 * callers access through which it can change.
 */
#include "huxcruiseinfo.h"

#include "calendar.h"
#include "pcruiseinfo.h"

HUXCruiseInfo::HUXCruiseInfo(HUXCollectionInventory *inventory)
    : d(std::make_unique<PCruiseInfo>(this, inventory))
{
    d->resizeCounts();
}

HUXCruiseInfo::HUXCruiseInfo(HUXCollectionInventory *inventory, HUXStation *station, int id)
    : d(std::make_unique<PCruiseInfo>(this, inventory))
{
    // The counts are sized and the id is set first, so that addStation() meets a record prepared
    // for the collection's variables.
    d->resizeCounts();
    d->id = id;
    d->addStation(station);
}

HUXCruiseInfo::HUXCruiseInfo(HUXCollectionInventory *inventory, QDataStream &in)
    : d(std::make_unique<PCruiseInfo>(this, inventory))
{
    d->read(in);
}

// Defined here and not in the header because unique_ptr needs the complete PCruiseInfo to delete
// it.
HUXCruiseInfo::~HUXCruiseInfo() = default;

QString HUXCruiseInfo::availabilityText() const
{
    QString text;
    // Counts above the sample count cannot occur in a consistent record;
    // they show as 9 rather than dividing by nothing.
    const qint64 samples = qMax(1, d->sampleCount);
    for (int v = 0; v < d->varCounts.size(); ++v) {
        const qint64 count = d->varCounts.at(v);
        // The division rounds down: 37 of 50 samples give 7, and 1 of 50 gives 0, so a "0" still
        // means that values exist. All 50 would give 10, which the cap turns into 9 to keep one
        // character per variable.
        if (count <= 0)
            text += QLatin1Char('-');
        else
            text += QLatin1Char(static_cast<char>('0' + qMin<qint64>(count * 10 / samples, 9)));
        // Ten is tested before five because each multiple of ten is also one of five. Twelve fully
        // filled variables read 99999.99999|99.
        if ((v + 1) % 10 == 0)
            text += QLatin1Char('|');
        else if ((v + 1) % 5 == 0)
            text += QLatin1Char('.');
    }
    return text;
}

int HUXCruiseInfo::id() const
{
    return d->id;
}

int HUXCruiseInfo::firstStationIndex() const
{
    return d->firstStationIndex;
}

int HUXCruiseInfo::lastStationIndex() const
{
    return d->lastStationIndex;
}

int HUXCruiseInfo::firstDate() const
{
    return d->firstDate;
}

int HUXCruiseInfo::lastDate() const
{
    return d->lastDate;
}

int HUXCruiseInfo::stationCount() const
{
    return d->stationCount;
}

int HUXCruiseInfo::sampleCount() const
{
    return d->sampleCount;
}

int HUXCruiseInfo::varSampleCount(int var) const
{
    return d->varSampleCount(var);
}

int HUXCruiseInfo::varCount() const
{
    return d->varCounts.size();
}

// The pointer leads into this record, so it is valid only as long as the cruise info lives, and
// changes made through it change the cruise.
HUXDomain *HUXCruiseInfo::domain() const
{
    return &d->domain;
}

QString HUXCruiseInfo::dateText(bool last, int format) const
{
    const int day = last ? d->lastDate : d->firstDate;
    // Either sentinel means that there is no date, and neither may reach the calendar conversion
    // as a day number.
    if (day == PCruiseInfo::UnsetMin || day == PCruiseInfo::UnsetMax)
        return QStringLiteral("unavailable");
    int y = 0, m = 0, dd = 0;
    dateFromAbsoluteDay(day, y, m, dd);
    // The :: is needed because the member of the same name hides the calendar function.
    return ::dateText(format, y, m, dd);
}

QString HUXCruiseInfo::latRangeText() const
{
    return d->domain.latRangeText(1);
}

QString HUXCruiseInfo::lonRangeText() const
{
    return d->domain.lonRangeText(1);
}
