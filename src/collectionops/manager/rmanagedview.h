#ifndef RMANAGEDVIEW_H
#define RMANAGEDVIEW_H

#include <QString>
#include <QVector>

class HUXStation;
class RDrvdVariableSet;
class RListedStations;

// A view of the current collection as the collection manager keeps it in
// its registry: its document, its unsaved-changes flag, its derived
// variables and the refreshes the manager passes on. The view layer's view
// implements it; the manager owns registered views.
class RManagedView
{
public:
    virtual ~RManagedView() = default;

    virtual QString documentPath() const = 0;
    virtual void setDocumentPath(const QString &path) = 0;
    // The complete base name of the document path.
    virtual QString viewName() const = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    virtual RDrvdVariableSet *derivedVariableSet() const = 0;
    // The stations the view's map lists; none without a map.
    virtual const RListedStations *listedStations() const { return nullptr; }
    // The current station (collection index) and sample; -1 for none.
    virtual int currentStation() const { return -1; }
    virtual int currentSample() const { return -1; }
    // The stations data window number (from 1) shows, in its order, and
    // per station the samples drawn at a screen position; false without
    // such a window.
    virtual bool windowSamples(int window, QVector<int> *stations, QVector<QVector<int>> *samples) const
    {
        (void)window;
        (void)stations;
        (void)samples;
        return false;
    }

    // Map layers from mapLayer and the data windows of the scope (4 every
    // scope) are marked for redraw at the level, for the variables that
    // variableSpec names.
    virtual void markForRedraw(int mapLayer, int level, int scope, qint64 variableSpec) = 0;
    virtual void onCanvasSizeChanged(int newWidth, int newHeight) = 0;
    virtual void onStationEdited(HUXStation *station, int stationIndex, int sampleIndex) = 0;
    virtual void onMetadataEdited(int stationIndex, HUXStation *metadata) = 0;
    virtual void onQualityFlagsChanged(int variableId) = 0;
    virtual void onDerivedVariablesChanged() = 0;
    // Whether the view is painting its windows right now (events let
    // through by the paint's progress display can close it): a view is
    // deleted only once its paint is over.
    virtual bool isPainting() const { return false; }
};

#endif
