/*
 * Brings longitudes and latitudes into the ranges a map domain needs, measures distances, finds
 * crossings of the zero meridian, reads and writes degree texts and numbers the tiles under a box.
 * The array functions for double and float share the templates wrapTo360 and adjust, and differ in
 * the mark for missing values that they pass in. Nothing is kept between calls; many functions
 * change their arguments in place. Longitudes may come as -180..180 or 0..360, so much of the code
 * chooses between values 360 degrees apart.
 */
#include "geodesy.h"

#include "missingvalues.h"
#include "numericcast.h"
#include "scales.h"

#include <QChar>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Fits a sphere with a radius of about 6371 km; used for degrees of latitude and, times the cosine
// of the latitude, of longitude.
constexpr double KmPerDegree = 111.194929;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 1.0 / DegreesPerRadian;
constexpr float MissingFloat = -1e10f;

// Adds or takes off one turn at most, so values should lie within -360..720. -10 becomes 350,
// while 360 stays 360 and is not folded to 0.
template <typename T>
void wrapTo360(T *lons, int n, T missing)
{
    for (int i = 0; i < n; ++i) {
        T &v = lons[i];
        if (v == missing)
            continue;
        if (v < 0)
            v += 360;
        if (v > 360)
            v -= 360;
    }
}

template <typename T>
void adjust(double lonMin, double lonMax, T *lons, int n, int mode, T missing)
{
    // The first pass takes one turn off values beyond ±360, so the modes below can work with a
    // single shift: 400 becomes 40. An unknown mode leaves it at that.
    for (int i = 0; i < n; ++i) {
        T &v = lons[i];
        if (v == missing)
            continue;
        if (v < -360)
            v += 360;
        if (v > 360)
            v -= 360;
    }
    const double centre = (lonMin + lonMax) / 2.0;
    if (mode == 1) {
        wrapTo360(lons, n, missing);
        return;
    }
    for (int i = 0; i < n; ++i) {
        T &v = lons[i];
        if (v == missing)
            continue;
        switch (mode) {
        // Fits values to a domain on either side of the zero meridian. For -30..60 a value of 350
        // becomes -10; for 190..360 a value of -20 becomes 340.
        case 2:
            if (lonMin < 0.0) {
                if (v > lonMax)
                    v -= 360;
            } else if (v < 0) {
                v += 360;
            }
            // A station on the 0/360 meridian belongs to a domain that ends
            // at 360 (the domain of stations from 190 to 0 is 190..360).
            if (lonMin >= 0.0 && v < lonMin && v + 360 <= lonMax)
                v += 360;
            break;
        // Moves everything to the negative side: 10 becomes -350 and 360 becomes 0.
        case 3:
            if (v >= 0)
                v -= 360;
            break;
        // Shifts a value only if it then lies at or east of lonMin. For -30..60, 350 becomes -10,
        // but 200 stays because -160 would be outside.
        case 4:
            if (lonMin < 0.0 && v > lonMax && v - 360 >= lonMin)
                v -= 360;
            break;
        // Brings values to within half a turn of the domain's centre: for 300..400 the centre is
        // 350, and 10 becomes 370.
        case 5:
            if (v > centre + 180.0)
                v -= 360;
            else if (v < centre - 180.0)
                v += 360;
            break;
        default:
            break;
        }
    }
}

bool isSeparator(QChar c)
{
    // Signs, blanks, letters and degree marks all separate. Digits of other scripts do too, as the
    // test for codes below 128 keeps only 0 to 9.
    return !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(',');
}

int nextSeparator(const QString &t, int from)
{
    for (int i = std::max(from, 0); i < t.size(); ++i)
        if (isSeparator(t.at(i)))
            return i;
    return -1;
}

QString numberText(double v, int decimals)
{
    // The sign is dropped because the hemisphere letter carries it. Six significant digits are the
    // limit, and trailing zeros vanish: 12.50 is shown as 12.5.
    return QString::number(roundDecimals(std::fabs(v), decimals), 'g', 6);
}

QString degreeSuffix(bool psCodes, const char *hemisphere)
{
    const QString degree = psCodes ? QStringLiteral("\\312") : QString(QChar(0x00B0));
    return degree + QLatin1String(hemisphere);
}

} // namespace

void wrapLongitudesTo360(double *lons, int n)
{
    wrapTo360(lons, n, HUX::MissingValue);
}

void wrapLongitudesTo360F(float *lons, int n)
{
    wrapTo360(lons, n, MissingFloat);
}

void adjustLongitudes(double lonMin, double lonMax, double *lons, int n, int mode)
{
    adjust(lonMin, lonMax, lons, n, mode, HUX::MissingValue);
}

void adjustLongitudesF(double lonMin, double lonMax, float *lons, int n, int mode)
{
    adjust(lonMin, lonMax, lons, n, mode, MissingFloat);
}

// The result runs from -90 to below 270 for input within one turn, which puts the seam at 270
// instead of at the zero meridian: 350 becomes -10, 200 stays.
void shiftEasternLongitudes(double *lons, int n)
{
    wrapLongitudesTo360(lons, n);
    for (int i = 0; i < n; ++i) {
        if (lons[i] != HUX::MissingValue && lons[i] >= 270.0 && lons[i] <= 360.0)
            lons[i] -= 360.0;
    }
}

void expandLonLatBox(double *lonMin, double *lonMax, double *latMin, double *latMax)
{
    const double dLon = *lonMax - *lonMin;
    const double dLat = *latMax - *latMin;
    // The small terms keep the ratio finite for a box without height, and give 1 for a single
    // point.
    const double r = std::fabs((dLon + 1.2e-7) / (dLat + 1.2e-7));
    if (r > 100.0) {
        // A very flat box is made about as high as it is wide on the ground: 10 degrees of
        // longitude at latitude 60 are as long as 5 of latitude, so each side grows by 2.5. The
        // narrow case below divides by the cosine instead.
        const double h = std::cos(*latMin * RadiansPerDegree) * dLon * 0.5;
        *latMin -= h;
        *latMax += h;
    } else if (r < 0.01) {
        const double h = dLat * 0.5 / std::cos((*latMin + *latMax) / 2.0 * RadiansPerDegree);
        *lonMin -= h;
        *lonMax += h;
    }
    // The margin is 7.5 percent of the span before widening, between 0.075 and 5 degrees: 20
    // degrees give 1.5, 100 give 5.
    const double mLon = std::min(std::max(1.0, dLon) * 0.075, 5.0);
    *lonMin -= mLon;
    *lonMax += mLon;
    const double mLat = std::min(std::max(1.0, dLat) * 0.075, 5.0);
    *latMin -= mLat;
    *latMax += mLat;
}

double segmentDistanceKm(double lon0, double lat0, double lon1, double lat1)
{
    const double dLat = lat1 - lat0;
    if (lon1 - lon0 == 0.0)
        return std::fabs(dLat * KmPerDegree);
    // Real latitudes differ by at most 180 degrees; the cap only bounds the
    // work for positions that are not real (missing values, for instance).
    const int steps = std::min(saturatingTrunc(std::fabs(dLat)), 1000) + 1;
    const double dx = (lon1 - lon0) / steps;
    const double dy = dLat / steps;
    double sum = 0.0;
    for (int i = 1; i <= steps; ++i) {
        const double midLat = lat0 + (i - 0.5) * dy;
        const double ex = std::cos(midLat * RadiansPerDegree) * KmPerDegree * dx;
        const double ey = dy * KmPerDegree;
        sum += std::sqrt(ex * ex + ey * ey);
    }
    return sum;
}

// Interpolates the latitude at longitude 0 after folding values above 180: from (350, 10) to (10,
// 20) the longitudes become -10 and 10, and the result is 15. The shift is 360 for a start west of
// the meridian. True does not mean that the segment crosses; zeroMeridianCrossingKind tells that.
bool zeroMeridianCrossing(double lon0, double lat0, double lon1, double lat1, double *shift,
                          double *latCross)
{
    if (lon0 == lon1)
        return false;
    const double l0 = lon0 > 180.0 ? lon0 - 360.0 : lon0;
    const double l1 = lon1 > 180.0 ? lon1 - 360.0 : lon1;
    *latCross = (lat0 * l1 - l0 * lat1) / (l1 - l0);
    *shift = (l0 < 0.0 || l0 > 180.0) ? 360.0 : 0.0;
    return true;
}

// -1 stands for a change of sign, as from -5 to 5, and 1 for the jump from 355 to 5. The limit of
// 300 keeps -170 to 170, which passes the date line, from being counted. A point at 0 itself gives
// -1 with a near neighbour.
int zeroMeridianCrossingKind(double lon0, double lon1)
{
    const double p = lon0 * lon1;
    const double d = std::fabs(lon0 - lon1);
    if (p <= 0.0 && d < 300.0)
        return -1;
    if (p > 0.0 && d > 300.0)
        return 1;
    return 0;
}

// Each number is the index of the first point of a crossing segment; fewer than two points give an
// empty list.
QList<int> zeroMeridianCrossings(int n, const double *lons)
{
    QList<int> result;
    for (int i = 0; i + 1 < n; ++i) {
        if (zeroMeridianCrossingKind(lons[i], lons[i + 1]) != 0)
            result.append(i);
    }
    return result;
}

bool isValidLonLat(double lon, double lat)
{
    return lon >= -360.0 && lon <= 360.0 && lat >= -90.0 && lat <= 90.0;
}

double parseDegreesMinutes(const QString &text)
{
    QString t = text.simplified();
    // A hemisphere letter in front ("N44 41.056", "w 63 38.633") is moved
    // behind the number, where it also ends the last field; read in front
    // it would end the degrees and leave them empty.
    if (!t.isEmpty() && QStringLiteral("NSEWnsew").contains(t.at(0)))
        t = t.mid(1).trimmed() + QLatin1Char(' ') + t.at(0);
    double sign = 1.0;
    // South and west are negative wherever the letter stands. A minus sign as well does not turn
    // the value back, as both set the same sign.
    if (t.contains(QLatin1Char('s'), Qt::CaseInsensitive)
        || t.contains(QLatin1Char('w'), Qt::CaseInsensitive))
        sign = -1.0;
    // A leading sign belongs to the degrees; read as a separator it would
    // leave the degrees empty and turn them into minutes.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        if (t.startsWith(QLatin1Char('-')))
            sign = -1.0;
        t = t.mid(1);
    }

    const QLocale c = QLocale::c();
    const int i = nextSeparator(t, 0);
    bool ok = false;
    // Without any separator the text is plain decimal degrees, and an unreadable or empty one
    // gives the missing value.
    if (i < 0) {
        const double deg = c.toDouble(t, &ok);
        return ok ? deg * sign : HUX::MissingValue;
    }
    double deg = c.toDouble(t.left(i), &ok);
    if (!ok)
        deg = 0.0;

    double minutes = 0.0;
    double seconds = 0.0;
    int j = i + 1;
    // One blank may follow the mark that ended the degrees.
    if (j < t.size() && t.at(j) == QLatin1Char(' '))
        ++j;
    const int k = nextSeparator(t, j);
    // A field counts when a separator ends it, as the letter's blank does in "63 38.633 w".
    // Minutes that cannot be read make the whole value missing, seconds merely count as 0.
    if (k > j) {
        minutes = c.toDouble(t.mid(j, k - j), &ok);
        if (!ok)
            return HUX::MissingValue;
        int j2 = k + 1;
        if (j2 < t.size() && t.at(j2) == QLatin1Char(' '))
            ++j2;
        const int k2 = nextSeparator(t, j2);
        if (k2 > j2) {
            seconds = c.toDouble(t.mid(j2, k2 - j2), &ok);
            if (!ok)
                seconds = 0.0;
        }
    }
    // "w 63 38.633" gives 38.633 / 60 + 63 = 63.643883, and with the sign -63.643883.
    return ((seconds / 60.0 + minutes) / 60.0 + deg) * sign;
}

QString latitudeLabel(double lat, bool psCodes, int decimals)
{
    if (HUX::isMissing(lat))
        return QString();
    if (lat == 0.0)
        return QStringLiteral("EQ");
    return numberText(lat, decimals) + degreeSuffix(psCodes, lat > 0.0 ? "N" : "S");
}

QString longitudeLabel(double lon, bool psCodes, int decimals, bool fold)
{
    if (HUX::isMissing(lon))
        return QString();
    // Folding comes before the letter is chosen, so 200 is labelled 160 W instead of 200 E.
    // Exactly 0 gets no letter.
    if (fold) {
        if (lon > 180.0)
            lon -= 360.0;
        else if (lon < -180.0)
            lon += 360.0;
    }
    const char *hemisphere = lon > 0.0 ? "E" : (lon < 0.0 ? "W" : "");
    return numberText(lon, decimals) + degreeSuffix(psCodes, hemisphere);
}

QList<int> tilesForBox(double lonMin, double lonMax, double latMin, double latMax,
                       double lonOrigin, double lonEnd, double lonStep, double latOrigin,
                       double latEnd, double latStep)
{
    QList<int> ids;
    // Written as a negation so that a NaN step is refused too.
    if (!(lonStep > 0.0) || !(latStep > 0.0))
        return ids;
    const int nCols = saturatingTrunc((lonEnd - lonOrigin) / lonStep);
    const int lastRow = saturatingTrunc((latEnd - latOrigin) / latStep) - 1;
    if (nCols < 1 || lastRow < 0)
        return ids;
    // Rows and columns before the first are clamped to it, so a box reaching
    // beyond the grid's south or west edge still gets the edge tiles.
    auto row = [&](double lat) {
        return std::max(0, std::min(saturatingTrunc((lat - latOrigin) / latStep), lastRow));
    };
    auto col = [&](double lon) {
        return std::max(0, std::min(saturatingTrunc((lon - lonOrigin) / lonStep), nCols - 1));
    };
    const int r0 = row(latMin);
    const int r1 = row(latMax);
    auto addTiles = [&](int c0, int c1, int sign) {
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                // Tiles are numbered from 1 along the rows, starting in the south-west: with 36
                // columns, row 2 and column 2 give 2 * 36 + 2 + 1 = 75. The sign is part of the
                // number, so one tile can be listed under both signs.
                const int id = sign * (r * nCols + c + 1);
                if (!ids.contains(id))
                    ids.append(id);
            }
        }
    };
    addTiles(col(std::max(0.0, lonMin)), col(lonMax), 1);
    // The part west of the zero meridian is looked up one turn further east and marked by negative
    // numbers. With 36 columns from 0 to 360, a box from -30 takes columns 33 to 35.
    if (lonMin < 0.0)
        addTiles(col(lonMin + 360.0), col(360.0), -1);
    return ids;
}

// Longitudes are turned by 360 degrees once, latitudes are set to the nearer pole. The count of
// changes is 0 if the position was in order.
int normalizeLonLat(double *lon, double *lat)
{
    int count = 0;
    if (!HUX::isMissing(*lon)) {
        if (*lon > 360.0) {
            *lon -= 360.0;
            ++count;
        }
        if (*lon < -360.0) {
            *lon += 360.0;
            ++count;
        }
    }
    if (!HUX::isMissing(*lat)) {
        if (*lat < -90.0) {
            *lat = -90.0;
            ++count;
        } else if (*lat > 90.0) {
            *lat = 90.0;
            ++count;
        }
    }
    return count;
}

int validateLonLatDomain(double *lonMin, double *lonMax, double *latMin, double *latMax)
{
    int count = 0;
    // Missing bounds are replaced first, and as a pair, so the comparisons below see real numbers.
    if (HUX::isMissing(*lonMin) || HUX::isMissing(*lonMax)) {
        *lonMin = -180.0;
        *lonMax = 180.0;
        ++count;
    }
    if (HUX::isMissing(*latMin) || HUX::isMissing(*latMax)) {
        *latMin = -90.0;
        *latMax = 90.0;
        ++count;
    }
    if (*lonMin == *lonMax) {
        *lonMax = *lonMin + 1.0;
        ++count;
    }
    if (*latMin == *latMax) {
        *latMax = *latMin + 1.0;
        ++count;
    }
    if (*lonMin > *lonMax) {
        std::swap(*lonMin, *lonMax);
        ++count;
    }
    if (*latMin > *latMax) {
        std::swap(*latMin, *latMax);
        ++count;
    }
    // The width can be judged only after the swap has put the bounds in order. The western bound
    // is kept.
    if (*lonMax - *lonMin > 360.0) {
        *lonMax = *lonMin + 360.0;
        ++count;
    }
    // Both bounds move together, which keeps the width: -30..-10 becomes 330..350, and in the next
    // step 350..370 becomes -10..10.
    if (*lonMin < 0.0 && *lonMax < 0.0) {
        *lonMin += 360.0;
        *lonMax += 360.0;
        ++count;
    }
    if (*lonMax > 360.0) {
        *lonMin -= 360.0;
        *lonMax -= 360.0;
        ++count;
    }
    if (*latMin < -90.0) {
        *latMin = -90.0;
        ++count;
    }
    if (*latMax > 90.0) {
        *latMax = 90.0;
        ++count;
    }
    return count;
}
