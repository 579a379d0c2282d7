#include "rviewserviceimpl.h"

#include "huxsamplefilter.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

namespace {

// Windows closer than this (cm, every number of the placement) share a
// place.
constexpr double SamePlaceTolerance = 0.01;

RView *asView(RManagedView *view)
{
    return dynamic_cast<RView *>(view);
}

bool samePlace(const RWindow *a, const RWindow *b)
{
    double wa, xa, ha, ya, wb, xb, hb, yb;
    a->getNominalPlacement(&wa, &xa, &ha, &ya);
    b->getNominalPlacement(&wb, &xb, &hb, &yb);
    return std::fabs(wa - wb) <= SamePlaceTolerance && std::fabs(xa - xb) <= SamePlaceTolerance
           && std::fabs(ha - hb) <= SamePlaceTolerance && std::fabs(ya - yb) <= SamePlaceTolerance;
}

// The data window whose filter the number stands for; none for the
// isosurface variables.
RDataWindow *filteredWindow(const RView *view, int window)
{
    RDataWindow *w = view ? view->dataWindow(window) : nullptr;
    return w && w->windowScope != RDataWindow::SURFACE ? w : nullptr;
}

// A temporary view leaves the collections it passed through with their
// own derived variables, whatever it installed in them.
class DerivedSetKeeper
{
public:
    explicit DerivedSetKeeper(RCollection *a, RCollection *b)
        : m_a(a), m_b(b), m_setA(a->derivedVariableSet()), m_setB(b->derivedVariableSet())
    {
    }
    ~DerivedSetKeeper() { restore(); }
    DerivedSetKeeper(const DerivedSetKeeper &) = delete;
    DerivedSetKeeper &operator=(const DerivedSetKeeper &) = delete;

    void restore()
    {
        m_a->setDerivedVariableSet(m_setA);
        m_b->setDerivedVariableSet(m_setB);
    }

private:
    RCollection *m_a;
    RCollection *m_b;
    RDrvdVariableSet *m_setA;
    RDrvdVariableSet *m_setB;
};

} // namespace

RManagedView *RViewServiceImpl::makeView(RCollection *collection, const QString &viewName)
{
    if (!collection)
        return nullptr;
    return new RView(m_host, collection, viewName);
}

void RViewServiceImpl::installView(RCollectionManager *manager, RManagedView *view)
{
    if (manager && view)
        manager->addView(view, view->viewName());
}

bool RViewServiceImpl::saveView(RManagedView *view, bool workingCopy, bool askFirst,
                                bool rememberInCollection, bool saveAs)
{
    RView *v = asView(view);
    return v && RViewDoc::saveView(v, workingCopy, askFirst, rememberInCollection, saveAs);
}

int RViewServiceImpl::viewTemplateId(const QString &name) const
{
    return RViewDoc::templateIdFromName(name);
}

RManagedView *RViewServiceImpl::makeTemplateView(RManagedView *source, int templateId)
{
    RView *v = asView(source);
    if (!v || templateId < 0)
        return nullptr;
    return new RView(v, templateId);
}

bool RViewServiceImpl::writeDocument(RManagedView *view, QString &path, bool rememberInCollection)
{
    RView *v = asView(view);
    if (!v)
        return false;
    if (path.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        path.chop(4);
    if (!path.endsWith(QLatin1String(".xview")))
        path += QStringLiteral(".xview");
    return v->save(path, rememberInCollection);
}

bool RViewServiceImpl::inheritView(RCollection *source, const QString &file, RCollection *target)
{
    if (!source || !target)
        return false;
    DerivedSetKeeper keeper(source, target);
    std::unique_ptr<RView> view(new RView(m_host, source));
    if (!RViewDoc::readViewFile(view.get(), file))
        return false;
    view->setViewFilePath(file);
    view->setCollection(target);
    QString folder = target->viewsDir();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const bool written =
        view->save(folder + QFileInfo(file).completeBaseName() + QStringLiteral(".xview"), true);
    keeper.restore();
    return written;
}

HUXSampleFilter RViewServiceImpl::sampleFilter(RManagedView *view, int window,
                                               QString *name) const
{
    const RView *v = asView(view);
    if (RDataWindow *w = filteredWindow(v, window)) {
        if (name)
            *name = RView::windowName(window, true);
        return w->sampleFilter;
    }
    if (name)
        *name = QStringLiteral("Isosurface Variables");
    RIsoSurface *set = v ? v->isoSurface() : nullptr;
    return set ? set->sampleFilter() : HUXSampleFilter();
}

void RViewServiceImpl::applySampleFilter(RManagedView *view, int window,
                                         const HUXSampleFilter &filter, const QString &title)
{
    RView *v = asView(view);
    if (!v)
        return;
    RIsoSurface *set = v->isoSurface();
    if (RDataWindow *w = filteredWindow(v, window)) {
        w->setSampleFilter(filter);
        if (RDataWindow *base = v->dataWindow(overlayBaseWindow(v, window)))
            base->setSampleFilter(filter);
    } else if (set) {
        set->setSampleFilter(filter);
    }
    v->markDataWindowsForRedraw(0, RDataWindow::AnyScope, RView::AnyVariable);
    if (set)
        set->update(-1);
    v->recordChange(QStringLiteral("Edit ") + title);
}

int RViewServiceImpl::overlayBaseWindow(const RView *view, int window)
{
    const RDataWindow *w = view ? view->dataWindow(window) : nullptr;
    if (!w || w->windowType != 1)
        return 0;
    for (int k = 1; k <= view->dataWindowCount(); ++k) {
        const RDataWindow *other = view->dataWindow(k);
        if (k != window && other->windowType != 1 && samePlace(w, other))
            return k;
    }
    return 0;
}
