// The main window's side of the collection manager's analysis runs: the
// current view's map, section and data window as the runs read them, and
// the folders, programs and dialogs they ask for.

#include "rmainwindowanalysishost.h"

#include "dlgidentifyvar.h"
#include "missingvalues.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rmainwindow.h"
#include "rmapwindow.h"
#include "rprojector.h"
#include "rsection.h"
#include "rview.h"
#include "sysutils.h"

#include <QCoreApplication>
#include <QDialog>

#include <algorithm>

// --- The map -------------------------------------------------------------------

const RListedStations *RMapWindowAnalysisMap::stations() const
{
    // The pointer leads into the map window's own list, so it is good only while that map window
    // lives and must not be deleted by the caller.
    return m_map ? &m_map->stationPoints() : nullptr;
}

const RProjectorInterface *RMapWindowAnalysisMap::projector() const
{
    // Null can mean that no map is bound or that the bound map has no projector.
    return m_map ? m_map->projector : nullptr;
}

// Without a map the range becomes the unit square, x and y both from 0 to 1, so a caller still
// gets a width and height above zero. All four pointers are written to in that case and must not
// be null.
void RMapWindowAnalysisMap::getDataRange(double *x0, double *x1, double *y0, double *y1) const
{
    if (m_map) {
        m_map->getDataRange(x0, x1, y0, y1, false);
        return;
    }
    *x0 = *y0 = 0.0;
    *x1 = *y1 = 1.0;
}

// --- The section ---------------------------------------------------------------

bool RMapWindowAnalysisSection::isDefined() const
{
    return m_section && m_section->isDefined();
}

// A section can be defined and still give an empty list here, so isDefined() is no promise of
// stations.
QVector<int> RMapWindowAnalysisSection::stationPositions() const
{
    // Only a computed section knows its stations.
    return m_section && m_section->isComputed() ? m_section->stationPositions() : QVector<int>();
}

bool RMapWindowAnalysisSection::writeSectionFile(const QString &path) const
{
    // False stands for a missing section as well as for a save that did not succeed.
    return m_section && m_section->save(path);
}

// --- The data window -----------------------------------------------------------

int RDataWindowAnalysisWindow::axisVarId(int axis) const
{
    // An adapter with no window bound still answers: the id is NoId here, and the title, label and
    // units below are empty strings.
    return m_window ? m_window->axisVarId(axis) : RVarSpec::NoId;
}

QString RDataWindowAnalysisWindow::axisTitle(int axis) const
{
    return m_window ? m_window->axisTitle(axis) : QString();
}

QString RDataWindowAnalysisWindow::axisLabel(int axis) const
{
    return m_window ? m_window->axisLabel(axis) : QString();
}

QString RDataWindowAnalysisWindow::axisUnits(int axis) const
{
    return m_window ? m_window->axisUnits(axis) : QString();
}

// Both vectors are cleared before anything is checked, so an early return leaves them empty rather
// than holding old points. On return they have equal length, and x[i] belongs with y[i].
void RDataWindowAnalysisWindow::dataPoints(QVector<double> *x, QVector<double> *y) const
{
    x->clear();
    y->clear();
    // The window's estimator holds the values it plots, in plot order.
    const REstimator *est = m_window ? &m_window->estimator : nullptr;
    if (!est || est->count < 1 || !est->x || !est->y)
        return;
    x->reserve(est->count);
    y->reserve(est->count);
    for (int i = 0; i < est->count; ++i) {
        x->append(est->x[i]);
        y->append(est->y[i]);
    }
}

const RProjectorInterface *RDataWindowAnalysisWindow::projector() const
{
    return m_window ? m_window->projector : nullptr;
}

// The full circle is written first because the early return relies on it; a projector then
// overwrites both values.
void RDataWindowAnalysisWindow::mapLongitudeRange(double *lonMin, double *lonMax) const
{
    *lonMin = -180.0;
    *lonMax = 180.0;
    if (!m_window || !m_window->projector)
        return;
    // The latitudes are needed only to complete the getRange() call and are dropped.
    double latMin, latMax;
    m_window->projector->getRange(lonMin, lonMax, &latMin, &latMax);
}

double RDataWindowAnalysisWindow::unitsPerCm(int axis) const
{
    if (!m_window)
        return 1.0;
    // Axis 0 is x; every other number is answered with the y scale.
    return axis == 0 ? m_window->xUnitsPerCm : m_window->yUnitsPerCm;
}

void RDataWindowAnalysisWindow::fieldValuesAt(const double *x, const double *y, int n,
                                              double *values) const
{
    if (m_window) {
        // The window takes the count first, while this method takes it last.
        m_window->fieldValuesAt(n, x, y, values);
        return;
    }
    // A negative n would put the end of the range before its start; clamped to 0, it fills
    // nothing.
    std::fill(values, values + std::max(n, 0), HUX::MissingValue);
}

void RDataWindowAnalysisWindow::getBadEstimateHiding(bool *hide, double *maxDistance) const
{
    if (m_window) {
        m_window->getBadEstimateHiding(hide, maxDistance);
        return;
    }
    *hide = false;
    *maxDistance = 0.0;
}

// The distance is not computed from x and y: they only pick the nearest grid node, whose entry in
// the estimator's error array is the answer. When the result is false, *distance is left as it
// was.
bool RDataWindowAnalysisWindow::nearestNodeDistance(double x, double y, double *distance) const
{
    const REstimator *est = m_window ? &m_window->estimator : nullptr;
    if (!est || !est->gridValid || !est->error)
        return false;
    const int node = est->nearestNode(x, y);
    // Valid nodes run from 0 to nx * ny - 1: a 4 by 3 grid accepts 0 to 11 and refuses 12.
    // MissingInt has its own test, so the check does not depend on that constant's sign.
    if (node == HUX::MissingInt || node < 0 || node >= est->nx * est->ny)
        return false;
    *distance = est->error[node];
    return true;
}

// --- The host ------------------------------------------------------------------

RMainWindowAnalysisHost::RMainWindowAnalysisHost(RMainWindow *window)
    : RAnalysisDialogHost(window), m_window(window)
{
}

// The result is the host's own adapter, not a new object. A later call binds it to another map,
// which also changes what an earlier returned pointer shows, so fetch it again for each run.
const RAnalysisMap *RMainWindowAnalysisHost::currentMap() const
{
    RView *view = m_window->currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (!map)
        return nullptr;
    m_map.setMap(map);
    return &m_map;
}

const RAnalysisDataWindow *RMainWindowAnalysisHost::currentDataWindow() const
{
    // Windows count from 1 in the view's list; 0 is the map.
    RView *view = m_window->currentView();
    RCanvas *canvas = m_window->canvas();
    // No canvas counts as window 0, which the range check below turns into a null result.
    const int number = canvas ? canvas->currentWindow() : 0;
    // The upper bound is inclusive: with three windows, 1 to 3 pass and 4 does not.
    if (!view || number < 1 || number > view->windowCount(RDataWindow::AnyScope))
        return nullptr;
    RDataWindow *window = view->dataWindow(number);
    if (!window)
        return nullptr;
    m_dataWindow.setWindow(window);
    return &m_dataWindow;
}

QString RMainWindowAnalysisHost::sessionDir() const
{
    return m_window->sessionDir();
}

QString RMainWindowAnalysisHost::versionString() const
{
    QString text;
    RMainWindow::versionString(text);
    return text;
}

VariablePrompt RMainWindowAnalysisHost::identifyVariable()
{
    if (m_window->isQuiet())
        return VariablePrompt();
    // The lambda holds the host's pointer, so the host must outlive the prompt. Collection and
    // title are read when the prompt is called, so a title set after this method returned still
    // shows.
    return [this](const QString &name, int &index) {
        RCollection *collection = m_window->currentCollection();
        if (!collection)
            return false;
        int result = -1;
        DlgIdentifyVar dialog(m_window, collection, m_promptTitle, name, &result);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The index is written even when the dialog is cancelled, so callers must go by the return
        // value. Accepting with the result still at -1 counts as no choice.
        index = result;
        return accepted && result >= 0;
    };
}

bool RMainWindowAnalysisHost::spawnViewer(const QString &path)
{
    return m_window->spawnViewer(path, false);
}

bool RMainWindowAnalysisHost::startInstance(const QString &path)
{
    // The path is the one argument of the program; no shell sees it.
    return startDetachedProcess(QCoreApplication::applicationFilePath(), {path}) == 0;
}

bool RMainWindowAnalysisHost::selectItems(const QString &title, const QStringList &texts,
                                          const QList<int> &ids, QList<int> *selected)
{
    return m_window->selectExportItems(title, texts, ids, selected);
}
