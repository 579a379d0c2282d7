#ifndef RDIVAJOBWINDOW_H
#define RDIVAJOBWINDOW_H

#include <QPointF>
#include <QString>
#include <QVector>

class REstimator;

// What a DIVA gridding job needs of its data window. The window has set up
// its estimator (data positions, values, use flags and grid) before the job
// runs; the job only replaces the estimator's estimate and error fields.
// The methods whose names the window already has keep their meaning there;
// the others answer the questions of the domain mask.
//
// Axis coordinates are the window's values after its axis transform (the
// coordinates of the estimator's nodes); data coordinates are the values
// before it.
class RDivaJobWindow
{
public:
    // How the window's y variable, or the surface variable of an isosurface,
    // measures depth.
    enum DepthKind { NotDepth = 0, DepthVariable = 1, PressureVariable = 2 };

    virtual ~RDivaJobWindow() = default;

    // The estimator the job reads its data and grid from and writes its
    // fields into; none when the window has no estimator.
    virtual REstimator *divaEstimator() = 0;
    // Signal-to-noise ratio, non-negativity flag, bathymetry grid file name
    // (a name in the user's bathymetry folder; "(none)" for no domain),
    // bathymetry value (1e10: automatic) and use-section-polygon flag.
    virtual void getDivaSettings(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                                 double *bathymetryValue, int *useSectionPolygon) const = 0;
    // The data range of axis 2, the values gridded (the window's
    // dataRangeOfAxis(2, min, max, false)); false when it is not set.
    virtual bool divaValueRange(double *min, double *max) const = 0;
    virtual bool hasAxisVar(int axis) const = 0;
    virtual bool isLonLatWindow() const = 0;
    virtual bool isSectionCoordinatePlot() const = 0;
    // Marks the computation layers 0 ... layer as up to date.
    virtual void clearRedrawFlags(int layer) = 0;

    // --- Domain mask ---
    // Width and height of the plot in cm.
    virtual void divaPlotSize(double *widthCm, double *heightCm) const = 0;
    // Whether the y variable is a depth or a pressure variable of the
    // collection.
    virtual int divaYVariableKind() const = 0;
    // The bathymetry polygon of the current map's section in data
    // coordinates (x the section coordinate, y depth); empty when none.
    virtual QVector<QPointF> divaSectionPolygon() const = 0;
    // Axis coordinates to data coordinates in place; false when the point
    // cannot be converted.
    virtual bool divaUnproject(double &x, double &y) const = 0;
    // SURFACE windows: the surface value of the isosurface that forms axis 2
    // and the depth kind of its surface variable (NotDepth when it is no
    // depth or pressure). -1 for windows of any other scope.
    virtual int divaSurfaceValue(double *value) const = 0;
    // The longitude and latitude ranges (in degrees) of a window with a
    // geographic map transform; false for any other transform.
    virtual bool divaGeographicRanges(double *lonRange, double *latRange) const = 0;
    // Axis coordinates to longitude and latitude through the inverse of the
    // geographic map transform; false when there is none or the point lies
    // off the map.
    virtual bool divaLonLat(double x, double y, double *lon, double *lat) const = 0;
};

#endif
