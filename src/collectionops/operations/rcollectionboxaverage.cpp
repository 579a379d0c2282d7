// The weighted average of one variable's samples inside a box of
// longitude, latitude and a vertical coordinate, with one-sided rejection
// of high outliers.

#include "rcollection.h"

#include "calendar.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rlistedstations.h"
#include "rstation.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct BoxSample
{
    unsigned char used = 1;
    double lon = 0.0;
    double lat = 0.0;
    double vertical = 0.0;
    double value = 0.0;
    double weight = 0.0;
    double time = 0.0;
};

bool inUnit(double v)
{
    return v >= 0.0 && v <= 1.0;
}

// The longitude (0..360) as the box sees it: within [x0, x0 + 360), so that
// a box across 0 or 360 degrees holds the stations of both sides.
double boxLongitude(double lon, double x0)
{
    double turns = std::floor((lon - x0) / 360.0);
    double shifted = lon - 360.0 * turns;
    if (shifted >= x0 + 360.0)
        shifted -= 360.0;
    return shifted;
}

void setMissingMeans(BoxAverageRecord &box)
{
    box.meanLongitude = box.meanLatitude = box.meanVertical = box.meanValue = HUX::MissingValue;
}

// Where a value lies across the box's extent in one coordinate: 0 to 1
// inside; a box of no extent holds its edge alone.
double boxFraction(double v, double edge, double width)
{
    return width != 0.0 ? (v - edge) / width : (v == edge ? 0.0 : -1.0);
}

// The samples of the listed stations inside the box, each weighted by its
// closeness to the box's centre (a Gaussian in each coordinate).
std::vector<BoxSample> collectBoxSamples(RCollection *collection, const RListedStations &stations,
                                         const BoxAverageRecord &box, const HUXVariable *valueVar,
                                         const HUXVariable *verticalVar)
{
    const double x0 = box.centreLongitude - 0.5 * box.longitudeWidth;
    const double y0 = box.centreLatitude - 0.5 * box.latitudeWidth;
    const double z0 = box.centreVertical - 0.5 * box.verticalWidth;
    std::vector<BoxSample> samples;
    RStation station(collection, RCollection::WorkingStationCapacity);
    for (int k = 0; k < stations.count(); ++k) {
        const int index = stations.stationIndex(k);
        if (index < 0 || station.readHeader(index) != HUX::NoErr)
            continue;
        const double rawLon = station.longitude(nullptr);
        const double lat = station.latitude();
        if (HUX::isMissing(rawLon) || HUX::isMissing(lat))
            continue;
        const double lon = boxLongitude(rawLon, x0);
        const double xn = boxFraction(lon, x0, box.longitudeWidth);
        const double yn = boxFraction(lat, y0, box.latitudeWidth);
        if (!inUnit(xn) || !inUnit(yn))
            continue;
        if (station.readData(index) != HUX::NoErr || station.sampleCount() < 1)
            continue;
        const double *values = station.varValues(valueVar, false);
        const double *vertical = station.varValues(verticalVar, false);
        if (!values || !vertical)
            continue;
        const double wh =
            std::exp(-((2.0 * (xn - 0.5)) * (2.0 * (xn - 0.5)) + (2.0 * (yn - 0.5)) * (2.0 * (yn - 0.5))));
        const double time = station.metaValueByType(HUXVariable::METATIME);
        for (int s = 0; s < station.sampleCount(); ++s) {
            const double zn = boxFraction(vertical[s], z0, box.verticalWidth);
            if (HUX::isMissing(vertical[s]) || !inUnit(zn) || HUX::isMissing(values[s]))
                continue;
            BoxSample sample;
            sample.lon = lon;
            sample.lat = lat;
            sample.vertical = vertical[s];
            sample.value = values[s];
            sample.weight = std::exp(-(2.0 * (zn - 0.5)) * (2.0 * (zn - 0.5))) * wh;
            sample.time = time;
            samples.push_back(sample);
        }
    }
    return samples;
}

// The weighted means and the standard deviation of the samples still used
// into box; *used gets their number. False where no rejection can follow
// (no samples or weights: the means missing; a single sample).
bool averageBoxSamples(const std::vector<BoxSample> &samples, BoxAverageRecord &box, int *used)
{
    box.meanLongitude = box.meanLatitude = box.meanVertical = box.meanValue = 0.0;
    box.standardDeviation = 0.0;
    if (samples.empty()) {
        setMissingMeans(box);
        return false;
    }
    int n = 0;
    double sw = 0.0, swLon = 0.0, swLat = 0.0, swVertical = 0.0, swValue = 0.0, sv = 0.0;
    for (const BoxSample &s : samples) {
        if (!s.used)
            continue;
        ++n;
        sv += s.value;
        sw += s.weight;
        swLon += s.weight * s.lon;
        swLat += s.weight * s.lat;
        swVertical += s.weight * s.vertical;
        swValue += s.weight * s.value;
    }
    *used = n;
    if (!(sw > 0.0)) {
        setMissingMeans(box);
        return false;
    }
    box.meanLongitude = swLon / sw;
    box.meanLatitude = swLat / sw;
    box.meanVertical = swVertical / sw;
    box.meanValue = swValue / sw;
    if (n <= 1) {
        box.standardDeviation = 1e10;
        return false;
    }
    // The sum of squares about the plain mean: equal values give 0, as they
    // must, where the sum of squares less the squared sum leaves a rounding
    // rest.
    const double plainMean = sv / n;
    double squares = 0.0;
    for (const BoxSample &s : samples) {
        if (s.used)
            squares += (s.value - plainMean) * (s.value - plainMean);
    }
    double variance = squares / (n - 1);
    if (!(variance > 0.0))
        variance = 1e20;
    box.standardDeviation = std::sqrt(variance);
    return true;
}

// One-sided: only values more than threshold standard deviations above the
// mean are dropped. False when none was.
bool rejectHighBoxOutliers(std::vector<BoxSample> *samples, const BoxAverageRecord &box, double threshold)
{
    bool rejected = false;
    for (BoxSample &s : *samples) {
        if (s.used && (s.value - box.meanValue) / box.standardDeviation > threshold) {
            s.used = 0;
            rejected = true;
        }
    }
    return rejected;
}

void writeBoxListing(const QString &listingPath, const std::vector<BoxSample> &samples)
{
    FILE *file = std::fopen(QFile::encodeName(listingPath).constData(), "w");
    if (!file)
        return;
    std::fputs("Sample ID\tLongitude\tLatitude\tDepth\tTime [yrs]\tDay-of-Year\tValue\tWeight\tused?\n", file);
    for (size_t i = 0; i < samples.size(); ++i) {
        const BoxSample &s = samples[i];
        std::fprintf(file, "%d\t%g\t%g\t%g\t%g\t%d\t%g\t%g\t%d\n", int(i) + 1, s.lon, s.lat, s.vertical, s.time,
                     HUX::isMissing(s.time) ? 0 : dayOfYearOfDecimalYear(s.time), s.value, s.weight, int(s.used));
    }
    std::fclose(file);
}

} // namespace

int RCollection::boxAverage(const RListedStations *stations, const RProjectorInterface *,
                            BoxAverageRecord &box, double threshold, const QString &listingPath)
{
    // The box takes its longitudes in [x0, x0 + 360) itself; the map's
    // projector is not needed for that.
    const HUXVariable *valueVar = variable(box.valueVariable);
    const HUXVariable *verticalVar = variable(box.verticalVariable);
    std::vector<BoxSample> samples;
    if (valueVar && verticalVar && stations)
        samples = collectBoxSamples(this, *stations, box, valueVar, verticalVar);
    const int total = static_cast<int>(samples.size());
    int used = 0;
    while (averageBoxSamples(samples, box, &used) && rejectHighBoxOutliers(&samples, box, threshold)) {
    }
    if (!listingPath.isEmpty())
        writeBoxListing(listingPath, samples);
    box.usedCount = total == 0 ? 0 : used;
    box.rejectedCount = total - box.usedCount;
    return box.usedCount;
}
