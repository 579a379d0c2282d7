#include "rview.h"

#include "huxvariable.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdivamanager.h"
#include "rgazetteer.h"
#include "rgeographicmap.h"
#include "rmaptiledownload.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rstation.h"
#include "rviewhost.h"
#include "rviewsurface.h"

#include <QBitArray>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <vector>

namespace {

constexpr int UpdateWindowTask = 32; // "Update window"

// The size of the view's own surface until it is told another.
constexpr int DefaultSurfaceWidth = 1000;
constexpr int DefaultSurfaceHeight = 800;

// The paint running in the program. The views of a main window share its
// canvas and buffers, so one paint at a time for the whole program, not
// per view; the views that asked for a paint meanwhile, in the order they
// asked.
int runningPaints = 0;

QList<QPointer<RView>> &waitingViews()
{
    static QList<QPointer<RView>> views;
    return views;
}

// A few rounds of asked paints at most: a paint that always asks for
// another must not keep the program here.
constexpr int AskedPaintRounds = 3;

} // namespace

// --- The surfaces ---

void RView::ensureSurface() const
{
    if (!m_surface)
        m_surface = std::make_unique<Surface>(DefaultSurfaceWidth, DefaultSurfaceHeight);
}

QPixmap *RView::backBuffer() const
{
    if (RCanvas *c = canvas())
        return canvasBackBuffer(c);
    ensureSurface();
    return &m_surface->buffer;
}

QPainter *RView::canvasPainter() const
{
    if (RCanvas *c = canvas())
        return canvasWidgetPainter(c);
    ensureSurface();
    return &m_surface->painter;
}

QPixmap *RView::previewPixmap() const
{
    if (RCanvas *c = canvas())
        return canvasPreviewPixmap(c);
    ensureSurface();
    return &m_surface->preview;
}

QPaintDevice *RView::paintDevice() const
{
    return backBuffer();
}

// --- Size changes ---

void RView::onCanvasSizeChanged(int newWidth, int newHeight)
{
    resizeWindows(newWidth, newHeight);
}

int RView::resizeWindows(int newWidth, int newHeight)
{
    if (!canvas() && newWidth > 0 && newHeight > 0
        && (!m_surface || m_surface->buffer.width() != newWidth
            || m_surface->buffer.height() != newHeight))
        m_surface = std::make_unique<Surface>(newWidth, newHeight);
    if (m_canvasWindow) {
        m_canvasWindow->setDeviceSize(newWidth, newHeight, false);
        m_canvasWindow->resetSavedAreas();
    }
    if (m_mapWindow) {
        m_mapWindow->setDeviceSize(newWidth, newHeight, false);
        m_mapWindow->resetSavedAreas();
        m_mapWindow->resetSavedArea();
        m_mapWindow->markForRedraw(0);
    }
    if (m_gazetteer)
        m_gazetteer->resetSavedArea();
    for (RDataWindow *w : m_dataWindows) {
        w->setDeviceSize(newWidth, newHeight, false);
        w->resetSavedAreas();
        w->resetSavedArea();
        w->markForRedraw(0);
    }
    return m_dataWindows.size();
}

// --- Painting ---

bool RView::isAnyViewPainting()
{
    return runningPaints > 0;
}

void RView::updateView(int id, bool redraw)
{
    if (!redraw) {
        composeCanvas(id);
        return;
    }
    if (id < 1 && m_mapWindow && m_mapWindow->geographicMap()) {
        if (!m_tiles)
            m_tiles = std::make_unique<RMapTileDownload>(this, this);
        // Either downloads start (and their slots paint) or it paints now.
        m_tiles->checkTilesAndPaint(id);
        return;
    }
    paintWindows(id);
}

void RView::paintWindows(int id)
{
    // The progress of a long drawing lets events through, and one of them
    // may ask for a paint (a tile download ending, a view closed or shown,
    // the canvas resized). Drawn at once it would begin a second painter on
    // a pixmap being painted on and list the stations again under the
    // running listing: it waits, and runs once the running paint is done.
    if (runningPaints > 0) {
        askPaintAfterwards(id);
        return;
    }
    ++runningPaints;
    // The view counts as painting until the asked paints of the others
    // are done too: the caller's frame is still on the stack meanwhile.
    ++m_paintFrames;
    paintPass(id);
    runAskedPaints();
    --m_paintFrames;
    --runningPaints;
}

void RView::askPaintAfterwards(int id)
{
    m_paintAsked = m_paintAsked == NoPaintAsked || m_paintAsked == id ? id : -1;
    QList<QPointer<RView>> &waiting = waitingViews();
    if (!waiting.contains(this))
        waiting.append(this);
}

void RView::runAskedPaints()
{
    QList<QPointer<RView>> &waiting = waitingViews();
    for (int round = 0; round < AskedPaintRounds && !waiting.isEmpty(); ++round) {
        const QList<QPointer<RView>> views = waiting;
        waiting.clear();
        for (const QPointer<RView> &view : views) {
            // Closed meanwhile, or no longer the view the window shows:
            // shown again, it is painted anew.
            if (!view || view->m_paintAsked == NoPaintAsked)
                continue;
            const int asked = view->m_paintAsked;
            view->m_paintAsked = NoPaintAsked;
            if (view->m_host && view->m_host->currentView()
                && view->m_host->currentView() != view.data())
                continue;
            ++view->m_paintFrames;
            view->paintPass(asked);
            if (view)
                --view->m_paintFrames;
        }
    }
    // Beyond the last round the asks are dropped.
    for (const QPointer<RView> &view : qAsConst(waiting)) {
        if (view)
            view->m_paintAsked = NoPaintAsked;
    }
    waiting.clear();
}

void RView::paintPass(int id)
{
    // The canvas may be resized by an event the drawing lets through; its
    // buffers keep their size until the pass is over.
    const QPointer<RCanvas> held = canvas();
    if (held)
        held->holdBuffersForPaint(true);
    paintWindowsOnce(id);
    if (held)
        held->holdBuffersForPaint(false);
}

void RView::paintWindowsOnce(int id)
{
    // Windows made before the canvas had its buffer (or on the view's own
    // surface) take the buffer's size before they draw into it.
    if (const QPixmap *buffer = backBuffer()) {
        if (m_canvasWindow && (m_canvasWindow->deviceWidth != buffer->width()
                               || m_canvasWindow->deviceHeight != buffer->height()))
            resizeWindows(buffer->width(), buffer->height());
    }
    const QList<int> ids = windowsToDraw(id);
    const int n = ids.size();
    QPixmap *preview = previewPixmap();

    int depth = -1;
    if (m_progress && m_progress->depth() == 0)
        depth = m_progress->begin(UpdateWindowTask, 2 * n + (id < 1 ? 1 : 0), 1.0);
    const bool ownSteps = depth >= 0;
    bool cancelled = false;
    auto step = [&]() {
        if (ownSteps && m_progress->step(true))
            cancelled = true;
        return !cancelled;
    };

    if (id == -1 && m_canvasWindow)
        m_canvasWindow->preparePreviews(preview);
    if (id <= 0 && m_mapWindow) {
        m_mapWindow->drawPreview(preview, m_canvasWindow);
        if (step()) {
            m_mapWindow->preparePreviews(preview);
            if (m_gazetteer && m_gazetteer->savedPieces.isEmpty())
                m_gazetteer->drawPreview(preview, m_mapWindow);
        }
    }

    // Scatter windows that need their data again read the stations in one
    // pass (netCDF-backed collections read whole variables instead).
    if (!cancelled && !(m_collection && m_collection->netCdfReader()))
        loadScatterWindows(ids);

    // Gridded fields that have become stale.
    QList<RDivaJobWindow *> jobs;
    QList<RDataWindow *> singleJobs;
    QList<RDataWindow *> twoPart;
    for (int k : ids) {
        if (cancelled)
            break;
        RDataWindow *w = dataWindow(k);
        RDataWindow *first = nullptr, *second = nullptr;
        if (w->updateLayers(&first, &second) && w->estimator.count > 0) {
            if (first && second) {
                jobs << first << second;
                twoPart << w;
            } else {
                jobs << w;
                singleJobs << w;
            }
        }
        step();
    }
    if (!jobs.isEmpty() && !cancelled) {
        RDivaManager *diva = divaManager();
        QVector<RDivaManager::JobResult> results;
        if (diva)
            results = diva->runJobs(jobs);
        for (RDataWindow *w : singleJobs) {
            const int at = jobs.indexOf(w);
            if (!diva)
                w->finishDivaJob(false, tr("the DIVA programs are not available."));
            else if (at >= 0 && at < results.size())
                w->finishDivaJob(results[at].ok, results[at].detail);
        }
        if (ownSteps && !m_progress->isAborted())
            m_progress->stepBy(jobs.size(), true);
        for (RDataWindow *w : twoPart)
            w->composeIsopycnicField();
    }
    if (ownSteps)
        m_progress->end(depth);

    // The windows show what they have, also after a cancel.
    for (int k : ids) {
        RDataWindow *w = dataWindow(k);
        if (w->savedPieces.isEmpty())
            w->drawPreview(preview, m_canvasWindow);
        w->preparePreviews(preview);
    }
    computeClipRegions();
    composeNow(id);
}

void RView::loadScatterWindows(const QList<int> &ids)
{
    if (!m_collection || !m_mapWindow)
        return;
    QList<RDataWindow *> windows;
    for (int k : ids) {
        RDataWindow *w = dataWindow(k);
        if (w->windowScope == RDataWindow::SCATTER && w->needsLayer(0))
            windows << w;
    }
    if (windows.isEmpty())
        return;

    const QVector<int> stations = m_mapWindow->stationPoints().stationIds;
    std::vector<int> stationIds(stations.begin(), stations.end());
    const QBitArray withErrors =
        m_collection->varsWithErrorValues(stationIds.data(), static_cast<int>(stationIds.size()));

    struct Load
    {
        RDataWindow *window;
        HUXVariable *vars[3];
        HUXVariable *arrowX;
        HUXVariable *arrowY;
        int valueCount;
    };
    std::vector<Load> loads;
    for (RDataWindow *w : windows) {
        w->validateAxisVariables();
        w->RGObject::resetSavedArea();
        Load load{w, {nullptr, nullptr, nullptr}, nullptr, nullptr, 0};
        bool wantErrors[3] = {false, false, false};
        for (int a = 0; a < 3; ++a) {
            if (!w->hasAxisVar(a) || w->axisVarSpec(a).kind != RVarSpec::VariableKind)
                continue;
            HUXVariable *var = m_collection->variable(w->axisVarId(a));
            load.vars[a] = var;
            if (!var)
                continue;
            const int index = var->id();
            wantErrors[a] = var->errorVariableIndex() != -1
                            || (index >= 0 && index < withErrors.size()
                                && withErrors.testBit(index));
        }
        int ax = -1, ay = -1;
        w->getArrowVariables(&ax, &ay);
        HUXVariable *arrowX = ax >= 0 ? m_collection->variable(ax) : nullptr;
        HUXVariable *arrowY = ay >= 0 ? m_collection->variable(ay) : nullptr;
        if (arrowX && arrowY) {
            load.arrowX = arrowX;
            load.arrowY = arrowY;
        }
        const int expected = w->expectedValueCount();
        if (expected < 1)
            continue; // the window's own load reports the empty case
        if (!w->startDataLoad(expected, stations.size(), wantErrors[0], wantErrors[1],
                              wantErrors[2], w->plotMode == RDataWindow::Arrows))
            continue;
        loads.push_back(load);
    }
    if (loads.empty())
        return;

    RStation station(m_collection, 10000);
    for (int k = 0; k < stations.size(); ++k) {
        const bool read = station.readData(stations[k]) == HUX::NoErr;
        for (Load &load : loads) {
            if (!read) {
                RDataWindow::StationValues none;
                load.window->addStationValues(k, k, &load.valueCount, none);
                continue;
            }
            station.setSampleFilter(load.window->sampleFilter);
            load.window->loadStation(&station, station.sampleCount(), k, k, &load.valueCount,
                                     load.vars[0], load.vars[1], load.vars[2], load.arrowX,
                                     load.arrowY);
        }
    }
    for (Load &load : loads) {
        load.window->setDataCount(load.valueCount, stations.size());
        if (load.valueCount != 0)
            load.window->clearRedrawFlags(0);
    }
}

void RView::computeClipRegions()
{
    const bool mapShown = m_mapWindow && !m_mapWindow->savedPieces.isEmpty();
    QPolygon mapOutline;
    if (mapShown)
        m_mapWindow->framePolygonPixels(&mapOutline);
    for (int i = 0; i < m_dataWindows.size(); ++i) {
        RDataWindow *w = m_dataWindows[i];
        if (w->savedPieces.isEmpty()) {
            w->visibleRegion = QRegion();
            continue;
        }
        QPolygon outline;
        w->framePolygonPixels(&outline);
        QRegion region(outline);
        for (int j = i + 1; j < m_dataWindows.size(); ++j) {
            RDataWindow *later = m_dataWindows[j];
            if (later->savedPieces.isEmpty())
                continue;
            QPolygon over;
            later->framePolygonPixels(&over);
            region -= QRegion(over);
        }
        if (mapShown)
            region -= QRegion(mapOutline);
        w->visibleRegion = region;
    }
}

// --- Composing ---

void RView::composeCanvas(int id)
{
    // Composed under a running paint, the canvas would show windows half
    // drawn and the objects' erasing open a second painter on the preview;
    // the paint asked for instead composes when its turn comes.
    if (runningPaints > 0) {
        askPaintAfterwards(id);
        return;
    }
    composeNow(id);
}

void RView::composeNow(int id)
{
    QPainter *painter = canvasPainter();
    QPixmap *preview = previewPixmap();
    if (!painter)
        return;
    RCanvas *c = canvas();
    if (id == -1) {
        if (c)
            clearCanvasPixmap(c);
        else {
            painter->setClipping(false);
            m_surface->buffer.fill(Qt::white);
        }
        if (m_canvasWindow)
            m_canvasWindow->eraseGraphicsObjects(painter, 0, preview, m_canvasWindow);
    }
    for (int k : windowsToDraw(id)) {
        RDataWindow *w = dataWindow(k);
        w->eraseGraphicsObjects(painter, 0, preview, w);
        w->restoreBackground(painter, preview, m_canvasWindow);
        w->eraseGraphicsObjects(painter, 1, preview, w);
    }
    if (id <= 0 && m_mapWindow) {
        m_mapWindow->refreshOverlays(painter, preview);
        if (m_gazetteer)
            m_gazetteer->restoreBackground(painter, preview, m_mapWindow);
    }
    if (id == -1 && m_canvasWindow)
        m_canvasWindow->eraseGraphicsObjects(painter, 1, preview, m_canvasWindow);
    if (c) {
        updateCanvasWidget(c);
        refreshObjectsUnderMouse(c);
    }
    emit paintToCanvasFinished(this);
    if (m_host)
        m_host->drawCanvasFinish(this);
}
