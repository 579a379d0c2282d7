#ifndef RANALYSISHOST_H
#define RANALYSISHOST_H

#include "rkeyvariables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class HUXVariable;
class RCollection;
class RListedStations;
class RProjectorInterface;

// The current view's station map as the analysis runs read it: the stations
// it lists, its geographic projection (getRange gives the longitude and
// latitude range) and the projected range it shows.
class RAnalysisMap
{
public:
    virtual ~RAnalysisMap() = default;

    virtual const RListedStations *stations() const = 0;
    virtual const RProjectorInterface *projector() const = 0;
    virtual void getDataRange(double *x0, double *x1, double *y0, double *y1) const = 0;
};

// The section of a station map: its stations as positions in the map's
// station list, in section order, and its section file.
class RAnalysisSection
{
public:
    virtual ~RAnalysisSection() = default;

    virtual bool isDefined() const = 0;
    virtual QVector<int> stationPositions() const = 0;
    // The map window that owns the section.
    virtual const RAnalysisMap *map() const = 0;
    // False when the file could not be written.
    virtual bool writeSectionFile(const QString &path) const = 0;
};

// A data window as the point estimates read it: the variables and titles
// of its axes (0 x, 1 y, 2 the gridded variable), the points it plots, its
// projection and scale, and its gridded field with the estimator's
// distances for hiding bad estimates.
class RAnalysisDataWindow
{
public:
    virtual ~RAnalysisDataWindow() = default;

    virtual int axisVarId(int axis) const = 0;
    virtual QString axisTitle(int axis) const = 0;
    virtual QString axisLabel(int axis) const = 0;
    virtual QString axisUnits(int axis) const = 0;
    // The plotted points, x and y values in plot order.
    virtual void dataPoints(QVector<double> *x, QVector<double> *y) const = 0;
    virtual const RProjectorInterface *projector() const = 0;
    // The longitude range of the window's map (for a map-projected window).
    virtual void mapLongitudeRange(double *lonMin, double *lonMax) const = 0;
    virtual double unitsPerCm(int axis) const = 0;
    // The gridded field at n points, -1e10 where there is no value.
    virtual void fieldValuesAt(const double *x, const double *y, int n, double *values) const = 0;
    virtual void getBadEstimateHiding(bool *hide, double *maxDistance) const = 0;
    // The estimator's distance value of the grid node nearest to (x, y);
    // false when the point lies outside the grid.
    virtual bool nearestNodeDistance(double x, double y, double *distance) const = 0;
};

// What the analysis runs (box averages, point estimates, geostrophic
// transports) need of the main window beyond RCollectionManagerHost: the
// current view's map and data window, the session folder, the program's
// identification, the text viewer and second instances, and the dialogs of
// the runs. The dialogs are asked only outside quiet mode; their default
// implementations answer as an untouched dialog would, which is also what
// quiet mode takes.
class RAnalysisHost
{
public:
    virtual ~RAnalysisHost() = default;

    virtual const RAnalysisMap *currentMap() const = 0;
    // The current data window; none when the current window is the map.
    virtual const RAnalysisDataWindow *currentDataWindow() const { return nullptr; }
    // The program's temporary work folder.
    virtual QString sessionDir() const = 0;
    // The program's full identification text.
    virtual QString versionString() const { return QString(); }
    // The title of the variable identification prompts.
    virtual void setPromptTitle(const QString &title) { (void)title; }
    // Asks which variable plays a role; empty never asks.
    virtual VariablePrompt identifyVariable() { return VariablePrompt(); }
    // Opens the file in the text viewer; false when it could not be started.
    virtual bool spawnViewer(const QString &path) = 0;
    // Starts this program on the path as a second, detached instance.
    virtual bool startInstance(const QString &path) = 0;

    // The item picker in multiple-selection mode: selected is the
    // preselection on entry and the selection on exit; false when rejected.
    virtual bool selectItems(const QString &title, const QStringList &texts, const QList<int> &ids,
                             QList<int> *selected)
    {
        (void)title;
        (void)texts;
        (void)ids;
        (void)selected;
        return true;
    }
    // The 3-D estimation parameters: the variable to estimate (-1 none) and
    // the longitude and latitude scales (per mille) and the depth scale (m).
    virtual bool editD3Params(const QList<HUXVariable *> &variables, int *variableId,
                              double *lonScale, double *latScale, double *depthScale)
    {
        (void)variables;
        (void)variableId;
        (void)lonScale;
        (void)latScale;
        (void)depthScale;
        return true;
    }
    // The geostrophy parameters: reference-level variable and value, the
    // distance tolerance (km) and the equator tolerance (degrees).
    virtual bool editGeostrophyParams(RCollection *collection, int *referenceVar,
                                      double *referenceValue, double *distanceTolerance,
                                      double *equatorTolerance)
    {
        (void)collection;
        (void)referenceVar;
        (void)referenceValue;
        (void)distanceTolerance;
        (void)equatorTolerance;
        return true;
    }
};

#endif
