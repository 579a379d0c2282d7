#ifndef RMAINWINDOWANALYSISHOST_H
#define RMAINWINDOWANALYSISHOST_H

#include "ranalysisdialoghost.h"

class RDataWindow;
class RMainWindow;
class RMapWindow;
class RSection;

// The current view's station map as the analysis runs read it.
class RMapWindowAnalysisMap : public RAnalysisMap
{
public:
    explicit RMapWindowAnalysisMap(const RMapWindow *map = nullptr) : m_map(map) {}
    void setMap(const RMapWindow *map) { m_map = map; }
    const RMapWindow *mapWindow() const { return m_map; }

    const RListedStations *stations() const override;
    const RProjectorInterface *projector() const override;
    void getDataRange(double *x0, double *x1, double *y0, double *y1) const override;

private:
    const RMapWindow *m_map;
};

// The section of a map window, with the map that owns it.
class RMapWindowAnalysisSection : public RAnalysisSection
{
public:
    RMapWindowAnalysisSection(const RSection *section, const RMapWindow *map)
        : m_section(section), m_map(map)
    {
    }

    bool isDefined() const override;
    QVector<int> stationPositions() const override;
    const RAnalysisMap *map() const override { return &m_map; }
    bool writeSectionFile(const QString &path) const override;

private:
    const RSection *m_section;
    RMapWindowAnalysisMap m_map;
};

// A data window as the point estimates read it.
class RDataWindowAnalysisWindow : public RAnalysisDataWindow
{
public:
    explicit RDataWindowAnalysisWindow(const RDataWindow *window = nullptr) : m_window(window) {}
    void setWindow(const RDataWindow *window) { m_window = window; }

    int axisVarId(int axis) const override;
    QString axisTitle(int axis) const override;
    QString axisLabel(int axis) const override;
    QString axisUnits(int axis) const override;
    void dataPoints(QVector<double> *x, QVector<double> *y) const override;
    const RProjectorInterface *projector() const override;
    void mapLongitudeRange(double *lonMin, double *lonMax) const override;
    double unitsPerCm(int axis) const override;
    void fieldValuesAt(const double *x, const double *y, int n, double *values) const override;
    void getBadEstimateHiding(bool *hide, double *maxDistance) const override;
    bool nearestNodeDistance(double x, double y, double *distance) const override;

private:
    const RDataWindow *m_window;
};

// What the analysis runs of the collection manager ask of the main window:
// the current view's map and data window, the session folder, the
// program's identification, the text viewer, a second instance and the
// pickers and parameter dialogs. Quiet runs (command files) are never asked
// a dialog: the manager does not ask, and the prompts here answer as an
// untouched dialog would.
class RMainWindowAnalysisHost : public RAnalysisDialogHost
{
public:
    explicit RMainWindowAnalysisHost(RMainWindow *window);

    const RAnalysisMap *currentMap() const override;
    const RAnalysisDataWindow *currentDataWindow() const override;
    QString sessionDir() const override;
    QString versionString() const override;
    void setPromptTitle(const QString &title) override { m_promptTitle = title; }
    VariablePrompt identifyVariable() override;
    bool spawnViewer(const QString &path) override;
    bool startInstance(const QString &path) override;
    bool selectItems(const QString &title, const QStringList &texts, const QList<int> &ids,
                     QList<int> *selected) override;

private:
    RMainWindow *m_window;
    QString m_promptTitle;
    // Rebound to the current view's windows on every request.
    mutable RMapWindowAnalysisMap m_map;
    mutable RDataWindowAnalysisWindow m_dataWindow;
};

#endif
