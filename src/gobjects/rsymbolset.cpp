// Stand-in for the symbol set: a name and the legend flag, no symbols yet,
// so it draws, saves and moves nothing.
#include "rsymbolset.h"

#include "rlegend.h"
#include "rwindow.h"

#include <QPainter>

RSymbolSet::RSymbolSet(RWindow *window, const QString &setName, bool legends, bool order,
                       bool c, bool m)
    : RGObject(window, SymbolSet, order, c, m), name(setName), addToLegends(legends)
{
}

RSymbolSet::~RSymbolSet()
{
    // The window's visible legends list this set without owning it.
    if (!window)
        return;
    for (RGObject *o : window->gobjects) {
        if (o->type != Legend)
            continue;
        auto *legend = static_cast<RLegend *>(o);
        if (legend->removeEntry(this))
            legend->resetSavedArea();
    }
}

void RSymbolSet::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    draw(p, nullptr, w);
    delete p;
}

RGObject *RSymbolSet::clone(RWindow *w) const
{
    return new RSymbolSet(w ? w : window, name, addToLegends, iOrder, clip, movable);
}

RGObject *RSymbolSet::cloneForWindow(RWindow *w) const
{
    return new RSymbolSet(w ? w : window, name, addToLegends, iOrder, clip, true);
}

void RSymbolSet::draw(QPainter *, RPostScriptWriter *, RWindow *) {}

void RSymbolSet::writeText(FILE *, RWindow *) {}

bool RSymbolSet::moveBy(int, int, RWindow *) { return false; }
