// The view's side of the user's graphics objects: the tools that collect a
// new object's points, the new objects with their start styles, accepting
// or rejecting them in their property dialogs, editing by type, and the
// object commands of the canvas's context menu.

#include "rview.h"

#include "appstatus.h"
#include "rannotationex.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgobjectexportdialog.h"
#include "rgraphicsfile.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rpointgetter.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "rzoomernormal.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// A threshold rather than an exact mark: addRectangle and addEllipse build an object only when the
// band's left and top both lie above it.
constexpr double Aborted = -1e10;

// The dialog that edits an object of the type; false for types without one.
bool dialogForType(const RGObject *o, RViewHost::GObjectDialog *dialog)
{
    switch (o->type) {
    case RGObject::Annotation: *dialog = RViewHost::AnnotationDialog; return true;
    case RGObject::Symbol: *dialog = RViewHost::SymbolDialog; return true;
    case 6:
    case RGObject::SymbolSet: *dialog = RViewHost::SymbolSetDialog; return true;
    case RGObject::Polygon: *dialog = RViewHost::PolygonDialog; return true;
    case 10:
    case RGObject::Polyline:
    case 13:
    case 14: *dialog = RViewHost::LineDialog; return true;
    case RGObject::Legend: *dialog = RViewHost::LegendDialog; return true;
    case RGObject::UnitArrow: *dialog = RViewHost::UnitArrowDialog; return true;
    // The dialog stays unset here, so callers must test the result before they use it.
    default: return false;
    }
}

// Decimals of a read-out of the page in centimetres: enough for one pixel.
int canvasDecimals(double pixelsPerUnit)
{
    // The sign of the scale does not matter here, and a scale of zero counts as one unit per
    // pixel, which keeps the logarithm below finite.
    const double unitsPerPixel = pixelsPerUnit != 0 ? 1.0 / std::abs(pixelsPerUnit) : 1.0;
    // At 40 pixels per unit a pixel is 0.025 units, the logarithm -1.6 is cut to -1, and two
    // decimals result. At 0.01 pixels per unit the sum is 1 - 2, which is raised to 0.
    return std::max(0, 1 - int(std::trunc(std::log10(unitsPerPixel))));
}

// The pointers are borrowed; the window's list keeps the objects. The callers gather them before
// the new path joins that list, so a path is not among its own templates.
QList<RPath *> pathsOf(const RWindow *w)
{
    QList<RPath *> paths;
    for (RGObject *o : w->gobjects)
        if (auto *p = dynamic_cast<RPath *>(o))
            paths.append(p);
    return paths;
}

} // namespace

// The reference is a position, not an identity: any prepend, move or delete in the window's list
// makes it name another object. Window -1 is the canvas, 0 the map, and the data windows follow up
// to their count; a reference out of range gives null.
RGObject *RView::objectAt(const RGObjectId &ref) const
{
    if (ref.window < -1 || ref.window > m_dataWindows.size())
        return nullptr;
    RWindow *w = window(ref.window, true);
    if (!w || ref.object < 0 || ref.object >= w->gobjects.size())
        return nullptr;
    return w->gobjects[ref.object];
}

// The number is looked up again and must lead back to the same window. A window that this view
// does not hold under its number therefore gives NoWindow, and the tools' slots then create
// nothing.
int RView::windowIdOfObjectOwner(const RWindow *w) const
{
    if (!w)
        return NoWindow;
    const int id = windowId(w);
    return window(id, true) == w ? id : NoWindow;
}

// --- Starting the tools ---

bool RView::startAddGraphicsObject(int windowId, int actionId)
{
    // The range test relies on the action numbers from AddAnnotation to AddSymbol being
    // consecutive; an action inserted between them counts as a tool here.
    const bool known = (actionId >= AddAnnotation && actionId <= AddSymbol) ||
                       actionId == AddSymbolSet;
    RWindow *w = known ? window(windowId, true) : nullptr;
    if (!w)
        return false;

    // Symbol sets come from a selection by the host and need no pointing, so they are handled
    // before the canvas and the running tools are checked.
    if (actionId == AddSymbolSet) {
        QList<RSymbolSet *> sets;
        if (!m_host || !m_host->selectSymbolSets(this, windowId, &sets)) {
            // The selection may have filled the list before it failed, and the sets still belong
            // to this method. Once handed to addSymbolSets they are that method's to keep or
            // delete.
            qDeleteAll(sets);
            return false;
        }
        return addSymbolSets(windowId, sets);
    }

    RCanvas *c = canvas();
    // Only one tool may run at a time. A second point entry would also reassign m_entryX and
    // m_entryY while the first getter still holds pointers into them.
    const int status = AppStatus::instance().status();
    if (!c || !c->backBuffer() || !c->painter() ||
        (status & (AppStatus::Zooming | AppStatus::GettingPoints | AppStatus::MovingObject)))
        return false;

    int xDecimals = 3, yDecimals = 3;
    if (windowId == 0 && m_mapWindow) {
        xDecimals = m_mapWindow->domainSizeClass(0);
        yDecimals = m_mapWindow->domainSizeClass(1);
    } else if (RDataWindow *d = dataWindow(windowId)) {
        xDecimals = d->axisVarSignificantDigits(0);
        yDecimals = d->axisVarSignificantDigits(1);
    } else if (windowId == -1) {
        xDecimals = canvasDecimals(w->xPixelsPerUnit);
        yDecimals = canvasDecimals(w->yPixelsPerUnit);
    }
    QLabel *instructions = m_host ? m_host->statusBarLabel(0) : nullptr;
    QLabel *readout = m_host ? m_host->statusBarLabel(1) : nullptr;

    if (actionId == AddRectangle || actionId == AddEllipse) {
        // A starting band of 1.6 cm by 1.6 cm (rectangles) or 2.6 cm by
        // 1.6 cm (ellipses) about the middle of what the window shows.
        double x0, x1, y0, y1;
        w->getDataRange(&x0, &x1, &y0, &y1, false);
        // With 40 pixels per cm and 20 pixels per unit, one cm is 2 units, so a rectangle's half
        // width is 0.8 * 2 = 1.6 units. The absolute value keeps the widths positive on axes with
        // a negative scale.
        const auto unitsPerCm = [](double pixelsPerCm, double pixelsPerUnit) {
            return pixelsPerUnit != 0 ? pixelsPerCm / std::abs(pixelsPerUnit) : 1.0;
        };
        const double halfWidth = (actionId == AddRectangle ? 0.8 : 1.3) *
                                 unitsPerCm(w->xPixelsPerCm, w->xPixelsPerUnit);
        const double halfHeight = 0.8 * unitsPerCm(w->yPixelsPerCm, w->yPixelsPerUnit);
        const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
        RZoomerNormal *zoomer =
            newNormalZoomer(c, w, cx - halfWidth, cy + halfHeight, cx + halfWidth,
                            cy - halfHeight, c->backBuffer(), c->painter(), AppStatus::Zooming);
        zoomer->setStatusLabel(instructions, readout);
        zoomer->setDecimals(xDecimals, yDecimals);
        // The result arrives later through this signal. The true returned below says that the tool
        // has started, not that an object exists.
        connect(zoomer, &RZoomer::zoomFinished, this,
                actionId == AddRectangle ? &RView::addRectangle : &RView::addEllipse);
        return true;
    }

    // These starting values serve AddAnnotation, which has no case below; AddSymbol changes the
    // slot but keeps the single point.
    int maximum = 1;
    void (RView::*slot)(RPointGetter *, double *, double *, int) = &RView::addAnnotation;
    switch (actionId) {
    case AddLine: maximum = 2; slot = &RView::addLine; break;
    case AddPolyline: maximum = MaxEnteredPoints; slot = &RView::addPolyline; break;
    case AddPolygon: maximum = MaxEnteredPoints; slot = &RView::addPolygon; break;
    case AddSymbol: slot = &RView::addSymbol; break;
    default: break;
    }
    // One value more than the getter may enter: a polygon is closed by
    // repeating its first point.
    m_entryX.assign(size_t(maximum) + 1, 0.0);
    m_entryY.assign(size_t(maximum) + 1, 0.0);
    // On a map the entry is limited to the plot rectangle; elsewhere the empty rectangle is
    // passed.
    const QRect limit = w->geographicMap() ? w->plotRect : QRect();
    // The getter receives raw pointers into the entry vectors, so these must be neither resized
    // nor freed until its slot reaches finishPointEntry.
    RPointGetter *getter = RPointGetter::create(
        c, w, m_entryX.data(), m_entryY.data(), maximum, 0, c->backBuffer(), c->painter(),
        limit, AppStatus::GettingPoints, actionId == AddPolygon, 12, 90);
    getter->setStatusLabel(instructions, readout, xDecimals, yDecimals);
    connect(getter, &RPointGetter::gotPoints, this, slot);
    return true;
}

// --- New objects ---

bool RView::commitNewObject(RGObject *object, int windowId)
{
    // The object belongs to this method from the call on: it ends up in the window's list or is
    // deleted, so a caller must not touch it after a false result.
    RWindow *w = window(windowId, true);
    RViewHost::GObjectDialog dialog;
    if (!w || !dialogForType(object, &dialog)) {
        delete object;
        return false;
    }
    // The object must be in the list before the dialog opens, since the dialog is told of it by
    // position 0. That is also the foreground end of the list.
    w->gobjects.prepend(object);
    // Without a host there is nobody to ask, and the object is accepted with its start style.
    const bool accepted =
        !m_host || m_host->editGraphicsObjectDialog(this, dialog, RGObjectId(windowId, 0, -1), true);
    if (!accepted) {
        // Removed by pointer, so the result does not depend on the object still being at position
        // 0 after the dialog. The removal comes before the delete so that the list never holds a
        // dead pointer.
        w->gobjects.removeOne(object);
        delete object;
        return false;
    }
    // Repaints the canvas and its windows, whichever window owns the object.
    updateView(-1, true);
    recordChange(QStringLiteral("Add Graphics Object"));
    if (m_host)
        m_host->updateGraphicsObjectActions();
    return true;
}

// The point tools' slots call this last, whether or not an object was made. It frees the arrays
// that their x and y come from, so nothing may read the points afterwards.
void RView::finishPointEntry()
{
    if (m_host)
        m_host->takeFocus();
    if (RCanvas *c = canvas())
        c->update();
    m_entryX.clear();
    // clear() alone keeps the capacity, which can be as large as MaxEnteredPoints + 1 values.
    m_entryX.shrink_to_fit();
    m_entryY.clear();
    m_entryY.shrink_to_fit();
}

void RView::addAnnotation(RPointGetter *getter, double *x, double *y, int nPoints)
{
    RWindow *w = getter ? getter->window() : nullptr;
    const int id = windowIdOfObjectOwner(w);
    if (nPoints == 1 && x && y && id != NoWindow) {
        // The annotation keeps this resolver and could outlive the view. The guarded pointer turns
        // null when the view is destroyed, and the text then comes back with its placeholders
        // unexpanded.
        QPointer<RView> owner(this);
        RAnnotationEx::Resolver resolver = [owner](const QString &text) {
            return owner ? owner->expandPlaceholders(text) : text;
        };
        // The text starts empty; commitNewObject then opens the annotation dialog on it.
        commitNewObject(new RAnnotationEx(w, QString(), x[0], y[0], resolver, -1, 0,
                                          RTextAlignment(0), 0, -1, -1, -1, 0, -1, true, false,
                                          true),
                        id);
    }
    finishPointEntry();
}

void RView::addLine(RPointGetter *getter, double *x, double *y, int nPoints)
{
    RWindow *w = getter ? getter->window() : nullptr;
    const int id = windowIdOfObjectOwner(w);
    // An entry that ended with fewer than two points makes no object. Unlike polylines and
    // polygons, a line is given no template paths.
    if (nPoints == 2 && x && y && id != NoWindow)
        commitNewObject(new RPath(w, RGObject::Polyline, x, y, 2, -1, nullptr), id);
    finishPointEntry();
}

void RView::addPolyline(RPointGetter *getter, double *x, double *y, int nPoints)
{
    RWindow *w = getter ? getter->window() : nullptr;
    const int id = windowIdOfObjectOwner(w);
    // A single point makes no line, and the upper bound matches the room that
    // startAddGraphicsObject reserved.
    if (nPoints > 1 && nPoints <= MaxEnteredPoints && x && y && id != NoWindow) {
        // The window's existing paths go to the constructor as templates, and the list only has to
        // live through this call chain.
        const QList<RPath *> templates = pathsOf(w);
        commitNewObject(new RPath(w, RGObject::Polyline, x, y, nPoints, -1, &templates), id);
    }
    finishPointEntry();
}

void RView::addPolygon(RPointGetter *getter, double *x, double *y, int nPoints)
{
    RWindow *w = getter ? getter->window() : nullptr;
    const int id = windowIdOfObjectOwner(w);
    // The upper bound also protects the closing write below: with MaxEnteredPoints points it goes
    // to index MaxEnteredPoints, the last element of the arrays.
    if (nPoints > 1 && nPoints <= MaxEnteredPoints && x && y && id != NoWindow) {
        // The arrays hold one value more than the getter may enter.
        x[nPoints] = x[0];
        y[nPoints] = y[0];
        // Three entered points have become four by now, the fourth equal to the first, hence the
        // nPoints + 1 passed to the path.
        const QList<RPath *> templates = pathsOf(w);
        commitNewObject(new RPath(w, RGObject::Polygon, x, y, nPoints + 1, -1, &templates), id);
    }
    finishPointEntry();
}

void RView::addSymbol(RPointGetter *getter, double *x, double *y, int nPoints)
{
    RWindow *w = getter ? getter->window() : nullptr;
    const int id = windowIdOfObjectOwner(w);
    // The start style is symbol type 1 at size 4.0, clipped and movable, in the argument order
    // that makeProxy also uses.
    if (nPoints == 1 && x && y && id != NoWindow)
        commitNewObject(new RSymbol(w, x[0], y[0], 1, 4.0, 0, 0, 0, 0, true, true, true), id);
    finishPointEntry();
}

namespace {

// The closed outline of a rectangle or an ellipse from a zoomer's band, in
// longitude and latitude on a map.
QVector<QPointF> bandOutline(const RWindow *w, const QRectF &rect, bool ellipse)
{
    const double left = rect.left(), right = rect.right();
    const double top = rect.top(), bottom = rect.bottom();
    QVector<QPointF> points;
    if (!ellipse) {
        // Five points for four corners: the last repeats the first, so the path is closed without
        // further work.
        points = {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
    } else {
        const double cx = 0.5 * (left + right), cy = 0.5 * (top + bottom);
        // Fifty points span 49 steps of the angle, so the last point falls on the first again. At
        // i = 0 the cosine is 1 and the outline starts at the middle of the left edge.
        const int n = 50;
        points.reserve(n);
        for (int i = 0; i < n; ++i) {
            const double a = i * 2 * M_PI / (n - 1);
            points.append({cx + std::cos(a) * (left - right) / 2,
                           cy + std::sin(a) * (bottom - top) / 2});
        }
        // The sine of the rounded 2 * pi is not exactly zero; copying the first point makes the
        // closure exact.
        points[n - 1] = points[0];
    }
    // The outline is built in the map's projected coordinates and converted in place afterwards.
    // Converting the band's corners first would give an ellipse in longitude and latitude, which
    // can look different on the map.
    if (const RGeographicMap *map = w->geographicMap())
        map->unproject(points);
    return points;
}

} // namespace

void RView::addRectangle(RWindow *window, QRectF rect)
{
    const int id = windowIdOfObjectOwner(window);
    // An aborted band or a window foreign to this view skips the object, but the focus and the
    // canvas are still restored below.
    if (id != NoWindow && rect.left() > Aborted && rect.top() > Aborted) {
        const QVector<QPointF> points = bandOutline(window, rect, false);
        QVector<double> x, y;
        for (const QPointF &p : points) {
            x.append(p.x());
            y.append(p.y());
        }
        // The outline is already closed, so its full size is passed, 5 points for a rectangle. The
        // start style is fixed here, fill 15 and line colour 0 with width 3, and not taken from
        // the window's paths as in addPolygon.
        commitNewObject(new RPath(window, RGObject::Polygon, x.constData(), y.constData(),
                                  x.size(), -1, 15, 0, 3, 0, false, RPath::NoSymbol, 3.0,
                                  RPath::NoSymbol, 3.0, true, true, true),
                        id);
    }
    // finishPointEntry is not needed after a zoomer, which uses no entry arrays; only the focus
    // and the display have to be put right.
    if (m_host)
        m_host->takeFocus();
    if (RCanvas *c = canvas())
        c->update();
}

void RView::addEllipse(RWindow *window, QRectF rect)
{
    const int id = windowIdOfObjectOwner(window);
    // Same conditions as in addRectangle; the outline has 50 points here, the last of them closing
    // it.
    if (id != NoWindow && rect.left() > Aborted && rect.top() > Aborted) {
        const QVector<QPointF> points = bandOutline(window, rect, true);
        QVector<double> x, y;
        for (const QPointF &p : points) {
            x.append(p.x());
            y.append(p.y());
        }
        commitNewObject(new RPath(window, RGObject::Polygon, x.constData(), y.constData(),
                                  x.size(), -1, 15, 0, 3, 0, false, RPath::NoSymbol, 3.0,
                                  RPath::NoSymbol, 3.0, true, true, true),
                        id);
    }
    if (m_host)
        m_host->takeFocus();
    if (RCanvas *c = canvas())
        c->update();
}

bool RView::addSymbolSets(int windowId, QList<RSymbolSet *> &sets)
{
    // Takes over the sets in every case and leaves the caller's list empty: they are either in the
    // window afterwards or deleted.
    RWindow *w = window(windowId, true);
    if (sets.isEmpty() || !w) {
        qDeleteAll(sets);
        sets.clear();
        return false;
    }
    // The dialog shows only this set; the others wait outside the window's list and take over its
    // style once it is accepted.
    RSymbolSet *first = sets.takeFirst();
    // Sets on the station map show their stations without joining them.
    if (windowId == 0)
        first->setLineProperties(0, -1, 0);
    w->gobjects.prepend(first);
    const bool accepted =
        !m_host || m_host->editGraphicsObjectDialog(this, RViewHost::SymbolSetDialog,
                                                    RGObjectId(windowId, 0, -1), true);
    if (!accepted) {
        // Rejecting the first set rejects the whole selection, so the waiting sets are deleted
        // with it.
        w->gobjects.removeOne(first);
        delete first;
        qDeleteAll(sets);
        sets.clear();
        return false;
    }
    // Read after the dialog has closed, so that the user's changes to the first set reach the
    // others.
    int symbolType, fillColor, borderColor, borderWidth, borderType;
    double symbolSize;
    first->getSymbolProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                               &borderType);
    int lineColor, lineWidth, lineType;
    first->getLineProperties(&lineColor, &lineWidth, &lineType);
    for (RSymbolSet *s : sets) {
        s->iOrder = first->iOrder;
        s->clip = first->clip;
        s->movable = first->movable;
        s->addToLegends = first->addToLegends;
        s->setSymbolProperties(symbolType, symbolSize, fillColor, borderColor, borderWidth,
                               borderType);
        s->setLineProperties(lineColor, lineWidth, lineType);
        // Each set goes in front of the one before: selected as A, B, C, they stand as C, B, A in
        // the list.
        w->gobjects.prepend(s);
    }
    sets.clear();
    // The legend is brought up to date before the paint, so that the same paint can show the new
    // sets.
    w->updateLegend();
    updateView(windowId, true);
    recordChange(QStringLiteral("Add Graphics Object"));
    if (m_host)
        m_host->updateGraphicsObjectActions();
    return true;
}

namespace {

bool addGraphicsFile(RView *view, const QString &path, int windowId, bool cdt)
{
    RWindow *w = view->window(windowId, true);
    if (!w || path.isEmpty())
        return false;
    // The window's list takes over the file object below; until it is accepted, this function has
    // to delete it.
    auto *file = new RGraphicsFile(w, view->progress(), path, cdt, 0, 1.0, -1, 0, 0, 0, 0, 3, 0,
                                   true, true, false);
    w->gobjects.prepend(file);
    RViewHost *host = view->host();
    const bool accepted = !host || host->editGraphicsObjectDialog(
                                       view, RViewHost::GraphicsFileDialog,
                                       RGObjectId(windowId, 0, -1), true);
    if (!accepted) {
        w->gobjects.removeOne(file);
        delete file;
        return false;
    }
    // The change is recorded, but no paint is asked for here, unlike in commitNewObject.
    view->recordChange(cdt ? QStringLiteral("Add Graphics Objects from CDT File")
                           : QStringLiteral("Add Graphics Objects from Shapefile"));
    return true;
}

} // namespace

bool RView::addCoastlineFile(const QString &path, int windowId)
{
    return addGraphicsFile(this, path, windowId, true);
}

bool RView::addShapefile(const QString &path, int windowId)
{
    return addGraphicsFile(this, path, windowId, false);
}

// --- Editing ---

namespace {

// A vector file's drawing style is edited in the dialog of an ordinary
// object of its geometry: this stand-in carries the style there and back.
struct FileStyleProxy
{
    // Belongs to editGraphicsObject, which lists it in the window while the dialog is open and
    // deletes it afterwards.
    RGObject *object = nullptr;
    RViewHost::GObjectDialog dialog = RViewHost::SymbolSetDialog;
};

FileStyleProxy makeProxy(const RGraphicsFile *g, RWindow *w)
{
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    FileStyleProxy p;
    // Placeholder geometry, because a path needs points; takeProxyStyle reads back the style and
    // never these coordinates.
    const double x[2] = {0, 1}, y[2] = {0, 1};
    switch (g->drawKind) {
    case RGObject::Symbol:
        // The file keeps its fill and line colours as doubles. Symbols and symbol sets take whole
        // numbers, so a fraction is cut off, while paths take the doubles as they are.
        p.object = new RSymbol(w, 0, 0, symbolType, symbolSize, int(fillColor), borderColor,
                               borderWidth, borderType, g->iOrder, g->clip, g->movable);
        p.dialog = RViewHost::FileSymbolDialog;
        break;
    case RGObject::Polyline:
    case RGObject::Polygon:
        p.object = new RPath(w, g->drawKind, x, y, 2, -1, fillColor, lineColor, lineWidth,
                             lineType, false, RPath::NoSymbol, 3.0, RPath::NoSymbol, 3.0,
                             g->iOrder, g->clip, g->movable);
        p.dialog = g->drawKind == RGObject::Polygon ? RViewHost::FilePolygonDialog
                                                   : RViewHost::FileLineDialog;
        break;
    // Any other geometry is edited as a symbol set, which carries both a symbol and a line style.
    default: {
        auto *s = new RSymbolSet(w, QString(), false, g->iOrder, g->clip, g->movable);
        s->setSymbolProperties(symbolType, symbolSize, int(fillColor), borderColor, borderWidth,
                               borderType);
        s->setLineProperties(int(lineColor), lineWidth, lineType);
        p.object = s;
        p.dialog = RViewHost::SymbolSetDialog;
        break;
    }
    }
    return p;
}

void takeProxyStyle(const RGObject *proxy, RGraphicsFile *g)
{
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    if (const auto *s = dynamic_cast<const RSymbol *>(proxy)) {
        int fill;
        double x, y;
        s->getProperties(&symbolType, &symbolSize, &fill, &borderColor, &borderWidth,
                         &borderType, &x, &y);
        fillColor = fill;
    } else if (const auto *path = dynamic_cast<const RPath *>(proxy)) {
        bool smooth;
        path->getStyle(&smooth, &lineColor, &fillColor, &lineWidth, &lineType);
    } else if (const auto *set = dynamic_cast<const RSymbolSet *>(proxy)) {
        int fill, line;
        set->getSymbolProperties(&symbolType, &symbolSize, &fill, &borderColor, &borderWidth,
                                 &borderType);
        set->getLineProperties(&line, &lineWidth, &lineType);
        fillColor = fill;
        lineColor = line;
    }
    g->setProperties(symbolType, symbolSize, fillColor, borderColor, borderWidth, borderType,
                     lineColor, lineWidth, lineType);
    g->iOrder = proxy->iOrder;
    g->clip = proxy->clip;
    g->movable = proxy->movable;
}

} // namespace

bool RView::editGraphicsObject(const RGObjectId &ref)
{
    // Returns true only for an accepted edit and records nothing itself; graphicsObjectCommand
    // does that from the result.
    RGObject *o = objectAt(ref);
    if (!o)
        return false;
    RWindow *w = window(ref.window, true);
    bool accepted = false;
    // Files with isCdt set take the other branch and are edited in the graphics file dialog.
    if (auto *g = dynamic_cast<RGraphicsFile *>(o); g && !g->isCdt) {
        // A drawKind of 0 would send makeProxy to its default case, so the file is examined first.
        // The three local results are not used.
        if (g->drawKind == 0) {
            int kind = 0, count = 0;
            QStringList fields;
            g->checkGisFile(&kind, &fields, &count);
        }
        FileStyleProxy proxy = makeProxy(g, w);
        w->gobjects.prepend(proxy.object);
        accepted = !m_host || m_host->editGraphicsObjectDialog(this, proxy.dialog,
                                                               RGObjectId(ref.window, 0, -1),
                                                               false);
        if (accepted)
            takeProxyStyle(proxy.object, g);
        // Taken out whether or not the edit was accepted, and after its style was copied. The
        // positions in the list are then the same as before.
        w->gobjects.removeOne(proxy.object);
        delete proxy.object;
    } else {
        RViewHost::GObjectDialog dialog;
        // dialogForType does not know graphics files, so they are tested first.
        if (o->type == RGObject::GraphicsFile)
            dialog = RViewHost::GraphicsFileDialog;
        else if (!dialogForType(o, &dialog))
            return false;
        accepted = !m_host || m_host->editGraphicsObjectDialog(this, dialog, ref, false);
        // The dialog may have moved the object to another window's list:
        // still a change, which the caller draws with the whole canvas.
        if (accepted && !w->gobjects.contains(o))
            return true;
        // The edit can change how the set appears in the legend, so the legend is rebuilt.
        if (accepted && dialog == RViewHost::SymbolSetDialog)
            w->updateLegend();
    }
    if (!accepted)
        return false;
    // Only this object's preview is drawn anew; composing the canvas is left to the caller.
    // Without a preview its saved area is dropped instead.
    if (QPixmap *preview = canvasPreviewPixmap(canvas()))
        o->drawPreview(preview, w);
    else
        o->resetSavedArea();
    return true;
}

// --- Object commands ---

int RView::graphicsObjectCommand(const RGObjectId &ref, int actionId)
{
    // Returns 1 when the view changed and 0 otherwise, also after a cancelled dialog. The range
    // test relies on the object commands having consecutive numbers.
    if (ref.window == -2 || actionId < ObjectProperties || actionId > MoveObjectToBackground)
        return 0;
    RWindow *w = window(ref.window, true);
    if (!w)
        return 0;
    QList<RGObject *> &list = w->gobjects;
    const int i = ref.object;
    const bool valid = i >= 0 && i < list.size();
    // Deleting all objects is the one command that does not refer to a single object, so it
    // accepts a position outside the list.
    if (!valid && actionId != DeleteAllObjects)
        return 0;

    QString word;
    switch (actionId) {
    case ObjectProperties:
        if (!editGraphicsObject(ref))
            return 0;
        word = QStringLiteral("Edit");
        break;
    case ExportObject: {
        if (!m_host || m_host->isBatchMode())
            return 0;
        // completeBaseName cuts only the last suffix: a view file "a.b.ext" and a window named "W"
        // suggest "a.b_W.gob".
        QString path = QFileInfo(m_viewFilePath).completeBaseName() + QLatin1Char('_') +
                       windowName(ref.window, false) + QStringLiteral(".gob");
        exportGraphicsObjects({list[i]}, m_collection, path, w, m_host->dialogParent());
        // An export leaves the view as it is, so it returns 0 and records no change.
        return 0;
    }
    case CopyObject: {
        RGObject *copy = list[i]->cloneForWindow(nullptr);
        if (!copy)
            return 0;
        // The copy goes to the foreground, whatever the position of its original.
        list.prepend(copy);
        word = QStringLiteral("Copy");
        break;
    }
    case DeleteObject:
        if (w->deleteGraphicsObjects(i) == 0)
            return 0;
        w->updateLegend();
        word = QStringLiteral("Delete");
        break;
    case DeleteAllObjects: {
        // Only what the user made goes; titles, legends and other automatic
        // objects stay with the window.
        int deleted = 0;
        // Runs backwards because a deletion shifts the later positions. With four objects and an
        // automatic one at 1, it deletes 3, 2 and 0, and no object is skipped.
        for (int k = list.size() - 1; k >= 0; --k)
            if (!list[k]->isAutomatic)
                deleted += w->deleteGraphicsObjects(k);
        if (deleted == 0)
            return 0;
        w->updateLegend();
        word = QStringLiteral("Delete All");
        break;
    }
    case MoveObjectUp:
        // Position 0 is the foreground, so "up" means towards the start of the list; an object
        // already there makes no change to record.
        if (i == 0)
            return 0;
        list.swapItemsAt(i, i - 1);
        word = QStringLiteral("Move Up");
        break;
    case MoveObjectDown:
        if (i == list.size() - 1)
            return 0;
        list.swapItemsAt(i, i + 1);
        word = QStringLiteral("Move Down");
        break;
    case MoveObjectToForeground:
        if (i == 0)
            return 0;
        // Unlike a swap, this keeps the order of the others: A, B, C, D with i = 2 becomes C, A,
        // B, D.
        list.move(i, 0);
        word = QStringLiteral("Move To Foreground");
        break;
    case MoveObjectToBackground:
        if (i == list.size() - 1)
            return 0;
        list.move(i, list.size() - 1);
        word = QStringLiteral("Move To Background");
        break;
    default: return 0;
    }
    // Gives "Copy Graphics Object", for example, or "Delete All Graphics Objects" with the plural.
    // The canvas is not painted here.
    recordChange(QStringLiteral("%1 Graphics Object%2")
                     .arg(word, actionId == DeleteAllObjects ? QStringLiteral("s") : QString()));
    return 1;
}

bool RView::moveGraphicsObject(const RGObjectId &ref, int dx, int dy)
{
    RGObject *o = objectAt(ref);
    // A shift of zero returns early, so a click without a drag records no change.
    if (!o || !o->movable || (dx == 0 && dy == 0))
        return false;
    RWindow *w = window(ref.window, true);
    if (!o->moveBy(dx, dy, w))
        return false;
    // The area saved at the old position no longer fits, so it is dropped before the paint below.
    o->resetSavedArea();
    // Automatic objects other than the boxes are laid out again by their
    // window; moving them is no change of the view.
    if (!o->isAutomatic || o->isBox())
        recordChange(QStringLiteral("Move Graphics Object"));
    // An object of the canvas needs the full repaint with -1; for others the number of their own
    // window is enough. If a paint is already running, the request waits for its end.
    updateView(ref.window < 0 ? -1 : ref.window, true);
    return true;
}
