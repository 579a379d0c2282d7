/*
 * Keeps a longitude/latitude box as six limits and compares such boxes across the date line and
 * the prime meridian. Positions enter through HUXDomainLimits::addPoint, which folds each
 * longitude into both conventions; boxes and other domains are broken into such points by
 * addBox(). The readers then pick a convention by comparing the two spans. intersects() and
 * isWithin() work on the output of mapRange(), not on the raw limits, and shift ranges by 360
 * degrees where the two were read in different conventions.
 */
#include "huxdomain.h"

#include "geodesy.h"
#include "missingvalues.h"
#include "scales.h"

#include <algorithm>

// Adds nothing to the limits; a new one starts out empty through their default values, which
// clear() relies on.
struct PDomain : HUXDomainLimits
{
};

namespace {

struct Range
{
    double lonMin, lonMax, latMin, latMax;
};

bool within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// An end of x lies in y in longitude and an end of x lies in y in latitude.
bool endsTouch(const Range &x, const Range &y)
{
    return (within(x.lonMin, y.lonMin, y.lonMax) || within(x.lonMax, y.lonMin, y.lonMax))
           && (within(x.latMin, y.latMin, y.latMax) || within(x.latMax, y.latMin, y.latMax));
}

// Gives a range without width a small one, so that 10..10 becomes 9.9999..10.0001 and an end can
// fall inside it. Ranges with any width stay as they are.
void separateEqual(double &lo, double &hi)
{
    if (lo == hi) {
        lo -= 0.0001;
        hi += 0.0001;
    }
}

// A walk over more than two turns sees no longitude that two turns do not.
constexpr int MaxBoxSteps = 720;

} // namespace

HUXDomain::HUXDomain() : d(std::make_unique<PDomain>()) {}

HUXDomain::HUXDomain(double lonMin, double lonMax, double latMin, double latMax)
    : d(std::make_unique<PDomain>())
{
    if (HUX::isMissing(lonMin) || HUX::isMissing(lonMax)) {
        lonMin = 0.0;
        lonMax = 360.0;
    }
    if (HUX::isMissing(latMin) || HUX::isMissing(latMax)) {
        latMin = -90.0;
        latMax = 90.0;
    }
    // The two latitudes may come in either order, since addPoint sorts them into minimum and
    // maximum. The longitudes may not: the walk goes east from the first.
    addBox(lonMin, lonMax, latMin, latMax);
}

HUXDomain::HUXDomain(const HUXDomain &other) : d(std::make_unique<PDomain>(*other.d)) {}

HUXDomain &HUXDomain::operator=(const HUXDomain &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

HUXDomain::~HUXDomain() = default;

void HUXDomain::clear()
{
    *d = PDomain();
}

bool HUXDomain::isEmpty() const
{
    // The exact comparison works because 1e10 is a stored start value, not a computed one, and the
    // first position added replaces it.
    return d->west360 == 1e10;
}

bool HUXDomain::usesWesternConvention() const
{
    // On equal spans the 0..360 reading wins. Stations at 350 and 10 span 340 in one convention
    // and 20 in the other, so they read as -10..10; stations at 200 and 210 span 10 in both and
    // stay 200..210.
    return d->east360 - d->west360 > d->east180 - d->west180;
}

void HUXDomain::addPoint(double lon, double lat)
{
    d->addPoint(lon, lat);
}

// Empty limits change nothing, because their 1e10 minima and -1e10 maxima lose each comparison.
void HUXDomain::addLimits(const HUXDomainLimits &gathered)
{
    d->west360 = std::min(d->west360, gathered.west360);
    d->west180 = std::min(d->west180, gathered.west180);
    d->east360 = std::max(d->east360, gathered.east360);
    d->east180 = std::max(d->east180, gathered.east180);
    d->latMin = std::min(d->latMin, gathered.latMin);
    d->latMax = std::max(d->latMax, gathered.latMax);
}

void HUXDomain::addBox(double lonStart, double lonEnd, double lat1, double lat2)
{
    // Whole-degree steps let both conventions see every longitude the box
    // covers.
    double lon = lonStart;
    int steps = 0;
    // The corners alone would not do: for 0..360 they both fold to 0 in the -180..180 convention,
    // and the whole globe would read as a span of 0. With the steps that span is -180..179. The
    // body runs at least once, so the start is added even when the end is not east of it.
    do {
        addPoint(lon, lat1);
        addPoint(lon, lat2);
        lon += 1.0;
    } while (lonEnd > lon && ++steps < MaxBoxSteps);
    // The steps can stop short of an end that is not a whole number of degrees away, so the end is
    // added on its own.
    addPoint(lonEnd, lat1);
    addPoint(lonEnd, lat2);
}

void HUXDomain::addDomain(const HUXDomain &other)
{
    if (other.isEmpty())
        return;
    // A copy, because addBox() changes this domain's limits while it runs and other may be this
    // same domain.
    const PDomain o = *other.d;
    // The box is walked in the narrower reading, or it would take in longitudes the other domain
    // does not cover. A reading of -10..10 goes in as 350..370, and addPoint folds it back.
    if (other.usesWesternConvention())
        addBox(o.west180 + 360.0, o.east180 + 360.0, o.latMin, o.latMax);
    else
        addBox(o.west360, o.east360, o.latMin, o.latMax);
}

void HUXDomain::setLimits(double west360, double west180, double east360, double east180,
                          double latMin, double latMax)
{
    d->west360 = west360;
    d->west180 = west180;
    d->east360 = east360;
    d->east180 = east180;
    d->latMin = latMin;
    d->latMax = latMax;
}

void HUXDomain::limits(double *west360, double *west180, double *east360, double *east180,
                       double *latMin, double *latMax) const
{
    *west360 = d->west360;
    *west180 = d->west180;
    *east360 = d->east360;
    *east180 = d->east180;
    *latMin = d->latMin;
    *latMax = d->latMax;
}

double HUXDomain::lonMin() const
{
    return usesWesternConvention() ? d->west180 : d->west360;
}

double HUXDomain::lonMax() const
{
    return usesWesternConvention() ? d->east180 : d->east360;
}

double HUXDomain::latMin() const
{
    return d->latMin;
}

double HUXDomain::latMax() const
{
    return d->latMax;
}

// The narrower of the two spans, and so the same as lonMax() - lonMin(). An empty domain gives a
// large negative number.
double HUXDomain::lonExtent() const
{
    return std::min(d->east360 - d->west360, d->east180 - d->west180);
}

double HUXDomain::latExtent() const
{
    return d->latMax - d->latMin;
}

double HUXDomain::latCenter() const
{
    return (d->latMin + d->latMax) * 0.5;
}

bool HUXDomain::mapRange(double *lonMin, double *lonMax, double *latMin, double *latMax,
                         bool widen) const
{
    if (isEmpty())
        return false;
    // this-> is needed because the output parameters hide the methods of the same name. The work
    // is done on local copies.
    double lo = this->lonMin();
    double hi = this->lonMax();
    double south = d->latMin;
    double north = d->latMax;
    if (!differsRelative(lo, hi, 1e-9) || !differsRelative(south, north, 1e-9) || widen)
        expandLonLatBox(&lo, &hi, &south, &north);
    validateLonLatDomain(&lo, &hi, &south, &north);
    // A span this close to a full turn is shown as the whole globe: -180..179 spans 359 and
    // becomes -180..180.
    if (hi - lo > 355.0) {
        lo = -180.0;
        hi = 180.0;
    }
    *lonMin = lo;
    *lonMax = hi;
    *latMin = south;
    *latMax = north;
    return true;
}

bool HUXDomain::intersects(const HUXDomain &other) const
{
    Range a, b;
    if (!mapRange(&a.lonMin, &a.lonMax, &a.latMin, &a.latMax, false)
        || !other.mapRange(&b.lonMin, &b.lonMax, &b.latMin, &b.latMax, false))
        return false;
    separateEqual(a.lonMin, a.lonMax);
    separateEqual(a.latMin, a.latMax);
    separateEqual(b.lonMin, b.lonMax);
    separateEqual(b.latMin, b.latMax);
    // Brings both ranges into one convention when one reaches below zero and the other lies wholly
    // east of it. With b at -10..10, a range a of 350..355 becomes -10..-5 and overlaps. The next
    // test does the same with the roles exchanged.
    if (b.lonMin < 0.0 && a.lonMin > b.lonMax) {
        a.lonMin -= 360.0;
        a.lonMax -= 360.0;
    }
    if (a.lonMin < 0.0 && b.lonMin > a.lonMax) {
        b.lonMin -= 360.0;
        b.lonMax -= 360.0;
    }
    // Both directions are needed: 0..40 has no end inside 10..20, but 10..20 has its ends inside
    // 0..40.
    if (endsTouch(a, b) || endsTouch(b, a))
        return true;
    // Boxes that cross (a wide flat one over a narrow tall one) overlap
    // although neither has an end inside the other.
    return a.lonMin <= b.lonMax && b.lonMin <= a.lonMax && a.latMin <= b.latMax
           && b.latMin <= a.latMax;
}

bool HUXDomain::isWithin(const HUXDomain &other) const
{
    Range a, b;
    if (!mapRange(&a.lonMin, &a.lonMax, &a.latMin, &a.latMax, false)
        || !other.mapRange(&b.lonMin, &b.lonMax, &b.latMin, &b.latMax, false))
        return false;
    // Moves a's ends a turn down where they lie past b's east end: with b at -20..10, 350..355
    // becomes -10..-5.
    if (b.lonMin < 0.0) {
        if (a.lonMin > b.lonMax)
            a.lonMin -= 360.0;
        if (a.lonMax > b.lonMax)
            a.lonMax -= 360.0;
    }
    // The limits themselves count as inside, so two equal ranges pass.
    return within(a.lonMin, b.lonMin, b.lonMax) && within(a.lonMax, b.lonMin, b.lonMax)
           && within(a.latMin, b.latMin, b.latMax) && within(a.latMax, b.latMin, b.latMax);
}

QString HUXDomain::latRangeText(int decimals) const
{
    return latitudeLabel(d->latMin, false, decimals) + QStringLiteral(" - ")
           + latitudeLabel(d->latMax, false, decimals);
}

QString HUXDomain::lonRangeText(int decimals) const
{
    // Uses the narrower reading, so the text agrees with lonExtent() and not always with the
    // 0..360 limits.
    return longitudeLabel(lonMin(), false, decimals, false) + QStringLiteral(" - ")
           + longitudeLabel(lonMax(), false, decimals, false);
}
