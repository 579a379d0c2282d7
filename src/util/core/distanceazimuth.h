#ifndef DISTANCEAZIMUTH_H
#define DISTANCEAZIMUTH_H

// The distance and direction between two positions, without Qt: the
// program's geodesy and the drawing library's distance export share it.
// Longitudes and latitudes in degrees; 111.194929 km per degree of arc.

// Distance in km and direction from the first point to the second; the
// direction is that of the plain degree differences, 0 to 360 degrees
// counted counter-clockwise from east.
double distanceAndAzimuth(double lon0, double lat0, double lon1, double lat1, double *azimuth);

#endif
