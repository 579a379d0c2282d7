// The window's side of its graphics objects: ownership of the list, the
// drawing and erasing passes that grow the dirty rectangle, picking,
// deletion, copying, and the three template boxes that hold the window's
// box settings while no visible box exists.
#include "rwindow.h"

#include "planegeometry.h"
#include "plothelpers.h"
#include "rgobject.h"
#include "rgobjectid.h"
#include "rlegend.h"
#include "rprojector.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Template boxes sit on the page: above the data, unclipped, and page-bound
// (a page-bound object is movable).
constexpr bool BoxAbove = true;
constexpr bool BoxClipped = false;
constexpr bool BoxMovable = true;
constexpr int BoxBackground = 31;
constexpr int BoxFrame = 0;
constexpr int BoxFrameWidth = 0;

// The window whose coordinates hold this window's boxes.
RWindow *boxWindowOf(RWindow *w) { return w->owner ? w->owner : w; }

// The position dxCm right of the left edge and dyCm above the bottom edge
// of w's axis rectangle, in the data coordinates of box window b.
void pagePositionIn(const RWindow *w, RWindow *b, double dxCm, double dyCm, double *x,
                    double *y)
{
    *x = b->rangeX0 + (w->placeX + dxCm - b->placeX) * b->xUnitsPerCm;
    *y = b->rangeY0 + (w->placeY + dyCm - b->placeY) * b->yUnitsPerCm;
    // A canvas without projector keeps its axis units, which are its data.
    if (b->projector) {
        double u = *x, v = *y;
        if (b->projector->unproject(u, v)) {
            *x = u;
            *y = v;
        }
    }
}

template <class Box> Box *firstOfType(const QList<RGObject *> &list, int type)
{
    for (RGObject *o : list)
        if (o->type == type)
            return dynamic_cast<Box *>(o);
    return nullptr;
}

template <class Box> Box *lastOfType(const QList<RGObject *> &list, int type)
{
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i]->type == type)
            return dynamic_cast<Box *>(list[i]);
    return nullptr;
}

} // namespace

void RWindow::createLegendBoxes()
{
    delete legend;
    delete unitArrow;
    delete unitDot;
    legend = nullptr;
    unitArrow = nullptr;
    unitDot = nullptr;
    RWindow *b = boxWindowOf(this);
    const double size = fontSize();
    double x, y;
    pagePositionIn(this, b, 0.1, 3.0, &x, &y);
    legend = new RLegend(b, x, y, 0.725 * size, 0, BoxBackground, BoxFrame, BoxFrameWidth,
                         BoxAbove, BoxClipped, BoxMovable);
    pagePositionIn(this, b, 0.1, 0.1, &x, &y);
    unitArrow = new RUnitArrow(b, x, y, 1.0, QString(), 0, size, BoxBackground, BoxFrame,
                               BoxFrameWidth, BoxAbove, BoxClipped, BoxMovable);
    unitDot = new RUnitDot(b, x, y, 1.0, 7, 0, QString(), 0, size, BoxBackground, BoxFrame,
                           BoxFrameWidth, BoxAbove, BoxClipped, BoxMovable);
}

void RWindow::boxAnchorAt(double dxCm, double dyCm, double *x, double *y)
{
    pagePositionIn(this, boxWindowOf(this), dxCm, dyCm, x, y);
}

RLegend *RWindow::legendObject(int entries)
{
    int index = -1;
    for (int i = 0; i < gobjects.size(); ++i)
        if (gobjects[i]->type == RGObject::Legend) {
            index = i;
            break;
        }
    if (index < 0) {
        if (entries == 0 || !legend)
            return nullptr;
        auto *made = new RLegend(boxWindowOf(this), legend->anchorX, legend->anchorY,
                                 legend->fontSize, legend->textColor, legend->bckgrdColor,
                                 legend->frameColor, legend->frameWidth, legend->iOrder,
                                 legend->clip, legend->movable);
        legend->copyStyleTo(made);
        gobjects.prepend(made);
        return made;
    }
    auto *found = static_cast<RLegend *>(gobjects[index]);
    if (entries == 0) {
        gobjects.removeAt(index);
        delete found;
        return nullptr;
    }
    return found;
}

RLegend *RWindow::updateLegend()
{
    QList<RSymbolSet *> sets;
    for (int i = gobjects.size() - 1; i >= 0; --i) {
        if (gobjects[i]->type != RGObject::SymbolSet)
            continue;
        auto *set = static_cast<RSymbolSet *>(gobjects[i]);
        if (set->addToLegends)
            sets.append(set);
    }
    RLegend *visible = legendObject(sets.size());
    if (visible) {
        visible->entries = sets;
        visible->resetSavedArea();
    }
    return visible;
}

void RWindow::drawGraphicsObjects(QPainter *painter, RPostScriptWriter *writer, int layer)
{
    const QRect device(0, 0, layoutWidth, layoutHeight);
    for (int i = gobjects.size() - 1; i >= 0; --i) {
        RGObject *o = gobjects[i];
        if (int(o->iOrder) != layer)
            continue;
        o->draw(painter, writer, this);
        if (o->clip || o->boundingRect.isEmpty())
            continue;
        dirtyRect = dirtyRect.isEmpty() ? o->boundingRect : dirtyRect.united(o->boundingRect);
        dirtyRect &= device;
    }
}

void RWindow::eraseGraphicsObjects(QPainter *painter, int layer, QPixmap *scratch, RWindow *w)
{
    for (int i = gobjects.size() - 1; i >= 0; --i) {
        RGObject *o = gobjects[i];
        if (int(o->iOrder) != layer)
            continue;
        o->restoreBackground(painter, scratch, w);
        if (!o->clip && !o->boundingRect.isEmpty())
            addDirtyRect(o->boundingRect, 0, true);
    }
}

void RWindow::preparePreviews(QPixmap *target)
{
    for (RGObject *o : gobjects)
        if (o->savedPieces.isEmpty())
            o->drawPreview(target, this);
}

void RWindow::resetSavedAreas()
{
    for (RGObject *o : gobjects)
        o->resetSavedArea();
}

RGObject *RWindow::graphicsObjectOfType(int type) const
{
    for (RGObject *o : gobjects)
        if (o->type == type)
            return o;
    return nullptr;
}

RGObject *RWindow::pickedGraphicsObject(const RGObjectId &id) const
{
    if (id.object < 0 || id.object >= gobjects.size())
        return nullptr;
    RGObject *o = gobjects[id.object];
    if (!o->savedOutlines.isEmpty() && (id.part < 0 || id.part >= o->savedOutlines.size()))
        return nullptr;
    return o;
}

void RWindow::unitedBoundingRect(QRect *out) const
{
    QRect all;
    for (const RGObject *o : gobjects)
        if (o->boundingRect.isValid())
            all = all.united(o->boundingRect);
    *out = all;
}

int RWindow::deleteGraphicsObjects(int which)
{
    if (auto *l = firstOfType<RLegend>(gobjects, RGObject::Legend); l && legend)
        l->copyStyleTo(legend);
    if (auto *a = firstOfType<RUnitArrow>(gobjects, RGObject::UnitArrow); a && unitArrow)
        a->assignTo(unitArrow);
    if (auto *d = firstOfType<RUnitDot>(gobjects, RGObject::UnitDot); d && unitDot)
        d->assignTo(unitDot);

    if (which >= 0) {
        if (which >= gobjects.size())
            return 0;
        delete gobjects.takeAt(which);
        return 1;
    }
    if (which < -4)
        return 0;
    // The chosen objects leave the list before any is deleted: a symbol set
    // being deleted looks for legends in the list that still name it.
    QList<RGObject *> chosen, kept;
    for (RGObject *o : gobjects) {
        const bool take = which == -1 || (which == -2 && o->isBox()) ||
                          (which == -3 && !o->isBox()) || (which == -4 && o->window != this);
        (take ? chosen : kept).append(o);
    }
    gobjects = kept;
    qDeleteAll(chosen);
    return chosen.size();
}

void RWindow::copyGraphicsObjectsFrom(RWindow *source)
{
    if (!source || source == this)
        return;
    for (const RGObject *o : source->gobjects)
        if (!o->isBox())
            if (RGObject *c = o->clone(this))
                gobjects.append(c);

    RGObject *legendModel = lastOfType<RLegend>(source->gobjects, RGObject::Legend);
    RGObject *arrowModel = lastOfType<RUnitArrow>(source->gobjects, RGObject::UnitArrow);
    RGObject *dotModel = lastOfType<RUnitDot>(source->gobjects, RGObject::UnitDot);
    if (!legendModel)
        legendModel = source->legend;
    if (!arrowModel)
        arrowModel = source->unitArrow;
    if (!dotModel)
        dotModel = source->unitDot;
    RWindow *b = boxWindowOf(this);
    if (legendModel) {
        delete legend;
        legend = static_cast<RLegend *>(legendModel->clone(b));
    }
    if (arrowModel) {
        delete unitArrow;
        unitArrow = static_cast<RUnitArrow *>(arrowModel->clone(b));
    }
    if (dotModel) {
        delete unitDot;
        unitDot = static_cast<RUnitDot *>(dotModel->clone(b));
    }
}

void RWindow::bandOutline(double *x, double *y, int n, QPolygon *out, double halfWidth,
                          double *dx, double *dy)
{
    out->clear();
    if (n < 1)
        return;
    std::vector<double> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double u = x[i], v = y[i];
        if (projector)
            projector->project(u, v);
        px[size_t(i)] = toPixelX(u);
        py[size_t(i)] = toPixelY(v);
    }
    polylineBandPolygon(px.data(), py.data(), n, out, halfWidth, dx, dy);
    if (!dx || !dy)
        return;
    for (int i = 0; i < n; ++i) {
        dx[i] = int(dx[i]) / xPixelsPerUnit;
        dy[i] = int(dy[i]) / yPixelsPerUnit;
    }
}

void RWindow::collectPicks(QPoint pixel, int windowIndex, int appStatus, int *windowHit,
                           QList<RGObjectId> *picks)
{
    if (!dirtyRect.isValid())
        return;
    const bool layoutEditing = (appStatus & 8) != 0;
    const QRect test = layoutEditing ? dirtyRect : plotRect;
    if (rectContainsPoint(test, pixel.x(), pixel.y())) {
        bool hit = true;
        if (!layoutEditing && geographicMap() && projector) {
            // Inside the axis rectangle a map still has corners that no
            // longitude and latitude project to.
            bool invertible = false;
            const QPointF axis = toDevice.inverted(&invertible).map(QPointF(pixel));
            double u = axis.x(), v = axis.y();
            hit = invertible && projector->unproject(u, v) && projector->isInside(u, v, 0.0, 0.0);
        }
        if (hit && windowHit)
            *windowHit = windowIndex;
    }
    collectPickedObjects(pixel, 0, windowIndex, picks);
    collectPickedObjects(pixel, 1, windowIndex, picks);
}

void RWindow::collectPickedObjects(QPoint pixel, int layer, int windowIndex,
                                   QList<RGObjectId> *picks)
{
    for (int i = gobjects.size() - 1; i >= 0; --i) {
        const RGObject *o = gobjects[i];
        if (int(o->iOrder) != layer || o->savedPieces.isEmpty())
            continue;
        const int part = o->hitTest(pixel.x(), pixel.y());
        if (part >= 0)
            picks->prepend(RGObjectId(windowIndex, i, part));
    }
}

void RWindow::addDirtyRect(QRect r, double margin, bool unite)
{
    if (r.isEmpty()) {
        dirtyRect = r;
        return;
    }
    const int m = int(margin);
    r.adjust(-m, -m, m, m);
    dirtyRect = (unite && !dirtyRect.isEmpty()) ? dirtyRect.united(r) : r;
    dirtyRect &= QRect(0, 0, layoutWidth, layoutHeight);
}

void RWindow::setDirtyRect(bool toFrame)
{
    if (!toFrame) {
        dirtyRect = plotRect;
        return;
    }
    const auto clampPixel = [](double v) {
        return std::isnan(v) ? 0 : int(std::clamp(v, -10000.0, 10000.0));
    };
    const int left = clampPixel((nominalX - placeX) * xUnitsPerCm * xPixelsPerUnit + plotLeft);
    const int right =
        clampPixel((nominalX + nominalWidth - placeX) * xUnitsPerCm * xPixelsPerUnit + plotLeft);
    const int bottom =
        clampPixel((nominalY - placeY) * yUnitsPerCm * yPixelsPerUnit + plotBottom);
    const int top = clampPixel((nominalY + nominalHeight - placeY) * yUnitsPerCm *
                                   yPixelsPerUnit +
                               plotBottom);
    dirtyRect.setCoords(left, top, right, bottom);
}
