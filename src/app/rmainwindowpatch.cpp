// "Define Patch": the user draws a polygon in the current window with the
// mouse; the main window names it and saves it as a patch file of the
// collection, from which patch variables are composed later.

#include "rmainwindow.h"

#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rpatch.h"
#include "rpointgetter.h"
#include "rview.h"

#include <algorithm>
#include <memory>

namespace {

// The most points a patch polygon may have.
constexpr int MaxPatchPoints = 20;
// Colour index and fill opacity of the polygon while it is drawn.
constexpr int PatchColourIndex = 12;
constexpr int PatchAlpha = 90;
// Decimals of the position read-out where the window has no variables.
constexpr int PatchReadoutDecimals = 3;

} // namespace

void RMainWindow::startPatchDefinition()
{
    RView *view = currentView();
    const int number = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    // The canvas itself holds no plot to draw a patch in.
    if (!view || number < 0 || !m_canvas->backBuffer() || !m_canvas->painter())
        return;
    RWindow *window = view->window(number);
    if (!window)
        return;
    m_patchX.reset(new double[MaxPatchPoints]());
    m_patchY.reset(new double[MaxPatchPoints]());
    // On a map, the map window's or a data window's drawn with the map, the
    // points must lie in the map's domain.
    const QRect limit = window->geographicMap() ? window->plotRect : QRect();
    // The patch is an area: it shows filled while its points are entered.
    RPointGetter *getter = RPointGetter::create(
        m_canvas, window, m_patchX.get(), m_patchY.get(), MaxPatchPoints, 0, m_canvas->backBuffer(),
        m_canvas->painter(), limit, AppStatus::GettingPoints, true, PatchColourIndex, PatchAlpha);
    connect(getter, &RPointGetter::gotPoints, this, &RMainWindow::definePatch);
    int decimalsX = PatchReadoutDecimals, decimalsY = PatchReadoutDecimals;
    if (const RDataWindow *data = view->dataWindow(number)) {
        decimalsX = data->axisVarSignificantDigits(0);
        decimalsY = data->axisVarSignificantDigits(1);
    }
    getter->setStatusLabel(statusBarLabel(0), statusBarLabel(1), decimalsX, decimalsY);
}

void RMainWindow::definePatch(RPointGetter *getter, double *x, double *y, int nPoints)
{
    // The getter hands the buffers over; they go whatever happens here.
    std::unique_ptr<double[]> xs, ys;
    if (x == m_patchX.get() && y == m_patchY.get()) {
        xs = std::move(m_patchX);
        ys = std::move(m_patchY);
    }
    // Two points make no area.
    if (nPoints <= 2 || !x || !y)
        return;
    // The window's axes are read before the question: the view may change
    // while it is open.
    const RDataWindow *data = nullptr;
    if (RView *view = currentView())
        for (const RDataWindow *candidate : view->dataWindows())
            if (getter && static_cast<const RWindow *>(candidate) == getter->window())
                data = candidate;
    const int xId = data ? data->axisVarId(0) : -1;
    const int yId = data ? data->axisVarId(1) : -1;
    const QString xTitle = data ? data->axisTitle(0) : QString();
    const QString yTitle = data ? data->axisTitle(1) : QString();
    RCollection *collection = currentCollection();
    QString name = QStringLiteral("NewPatch");
    if (!getText(QStringLiteral("Patch"), QStringLiteral("Enter patch name:"), &name)
        || name.isEmpty() || !collection)
        return;
    RPatch patch;
    patch.name = name;
    patch.setPoints(std::min(nPoints, MaxPatchPoints), x, y);
    patch.setAxis(0, xId, xTitle);
    patch.setAxis(1, yId, yTitle);
    patch.save(collection->patchesDir() + name + QStringLiteral(".ptc"));
}
