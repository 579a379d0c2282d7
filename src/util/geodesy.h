#ifndef GEODESY_H
#define GEODESY_H

// Longitude conventions, simple distance and direction measures, coordinate
// labels, degree/minute/second texts, zero-meridian crossings, map tiles of a
// box and the checks that make a lon/lat box usable as a map range.
//
// Longitudes and latitudes are degrees; -1e10 marks a missing value and is
// never changed. Distances are kilometres at 111.194929 km per degree of arc.
// Azimuths are degrees 0 to 360 counted counter-clockwise from east.

#include "distanceazimuth.h"

#include <QList>
#include <QString>

// Present values below 0 get +360, then values above 360 get -360.
void wrapLongitudesTo360(double *lons, int n);
void wrapLongitudesTo360F(float *lons, int n);

// Brings longitudes into the convention of the range lonMin..lonMax.
// Every mode first moves values below -360 or above 360 by one turn; then
// 1: into 0..360; 2: into the convention of the range (the usual one);
// 3: 0..360 becomes -360..0; 4: as 2 for a range west of 0, only where the
// value stays east of lonMin; 5: within half a turn of the range's centre.
void adjustLongitudes(double lonMin, double lonMax, double *lons, int n, int mode);
void adjustLongitudesF(double lonMin, double lonMax, float *lons, int n, int mode);

// Into 0..360, then values from 270 to 360 get -360.
void shiftEasternLongitudes(double *lons, int n);

// Evens out a very flat or very tall box and adds margins of 7.5 percent of
// each span (at least 0.075, at most 5 degrees). Latitudes are not clamped.
void expandLonLatBox(double *lonMin, double *lonMax, double *latMin, double *latMax);

// Length in km of the straight lon/lat segment, summed in steps of at most
// one degree of latitude. Longitudes are used as given (no wrap at 180).
double segmentDistanceKm(double lon0, double lat0, double lon1, double lat1);

// Latitude where the straight segment crosses longitude 0 (longitudes folded
// into -180..180 first) and the shift that moves its western part; false
// for a segment of one longitude.
bool zeroMeridianCrossing(double lon0, double lat0, double lon1, double lat1, double *shift,
                          double *latCross);

// -1 when the segment crosses 0 in the -180..180 view, +1 when it crosses 0
// in the 0..360 view (a jump of more than 300 degrees), else 0.
int zeroMeridianCrossingKind(double lon0, double lon1);
// Indices i of the segments (i, i+1) whose crossing kind is not 0.
QList<int> zeroMeridianCrossings(int n, const double *lons);

bool isValidLonLat(double lon, double lat);

// Decimal degrees from a degree/minute/second text such as 45 30.5 N,
// N45 30.5 or 45°30'15"S; the hemisphere letter (either case) may stand
// before or after the number; negative for s or w or a leading minus;
// -1e10 when it cannot be read.
double parseDegreesMinutes(const QString &text);

// "12.3°S", "EQ"; with psCodes the degree sign is written "\312", the
// degree character of the PostScript standard encoding.
QString latitudeLabel(double lat, bool psCodes, int decimals);
// "170°W"; fold brings the value into -180..180 first.
QString longitudeLabel(double lon, bool psCodes, int decimals, bool fold);

// 1-based ids, row by row from the south-west corner, of the tiles of a
// regular grid that cover the box; negative ids for tiles to draw shifted by
// -360 when the box reaches west of 0.
QList<int> tilesForBox(double lonMin, double lonMax, double latMin, double latMax,
                       double lonOrigin, double lonEnd, double lonStep, double latOrigin,
                       double latEnd, double latStep);

// One-step wrap of the longitude and clamping of the latitude; the number of
// corrections.
int normalizeLonLat(double *lon, double *lat);

// Makes a box usable as a map range: missing limits become the globe, equal
// limits are separated by 1, swapped ones exchanged, the longitude span is
// cut to 360 and brought into 0..360 where possible, latitudes clamped.
// Returns the number of corrections.
int validateLonLatDomain(double *lonMin, double *lonMax, double *latMin, double *latMax);

#endif
