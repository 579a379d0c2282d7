#ifndef RGOBEXPORTS_H
#define RGOBEXPORTS_H

#include "rcontourlevel.h"

#include <QMap>

#include <cstdio>

class QPolygonF;
class RCollection;
class REstimator;
class RLevelPalette;
class RPointProjection;
class RDataWindow;
class RMapWindow;
class RSection;
class RStationFilter;
class RView;

// What a window shows, written as graphics-object blocks into an open
// ".gob" stream: contours, sample dots, the section's bathymetry and station
// labels, the station selection polygon and the map's station dots. Points
// of a window on a geographic map go back to longitude and latitude.
//
// Each `has…` test says whether its source holds anything to export; the
// writers return the number of blocks written.
namespace GobExports {

bool hasContours(RDataWindow *window);
int writeContours(FILE *stream, RDataWindow *window);
// The same for any field: fills of the levels with a fill colour, then the
// lines of every level, then the labels. xScale and yScale are centimetres
// per axis unit; inverse takes points back to longitude and latitude.
int writeContourField(FILE *stream, const double *x, int nx, const double *y, int ny,
                      const double *field, const QMap<double, RContourLevel> &levels,
                      const RPointProjection *inverse, const RLevelPalette *palette,
                      double xScale, double yScale, const QPolygonF *clip,
                      const REstimator *estimator, double errorLimit);

int writeSampleDots(FILE *stream, RDataWindow *window, RView *view);

bool hasSectionBathymetry(const RSection *section);
int writeSectionBathymetry(FILE *stream, const RSection *section);

bool hasSectionStationLabels(const RDataWindow *window, const RSection *section);
int writeSectionStationLabels(FILE *stream, RDataWindow *window, const RSection *section,
                              RMapWindow *map, RCollection *collection);

bool hasSelectionPolygon(const RStationFilter *filter);
int writeSelectionPolygon(FILE *stream, const RStationFilter *filter);

bool hasStationDots(const RMapWindow *map, RCollection *collection);
int writeStationDots(FILE *stream, const RMapWindow *map, RCollection *collection);

} // namespace GobExports

#endif
