// The main window's side of graphics objects: the add and object commands
// of the dispatcher, the canvas context menus, and the least forms of the
// object dialogs until they are built.

#include "rmainwindow.h"

#include "appstatus.h"
#include "rannotationex.h"
#include "rcanvas.h"
#include "rview.h"
#include "rwindow.h"

#include <QMenu>

namespace {

// The canvas context menus by what lies under the mouse.
enum {
    CanvasMenu = 7,
    DataWindowMenu = 8,
    DataWindowExtrasMenu = 9,
    LayoutMenu = 21,
    MapMenu = 30,
    MapExtrasMenu = 31,
    GraphicsObjectMenu = 41
};

} // namespace

bool RMainWindow::runGraphicsObjectEffect(int id)
{
    RView *view = currentView();
    if ((id >= RView::AddAnnotation && id <= RView::AddSymbol) || id == RView::AddSymbolSet) {
        if (view && m_canvas)
            view->startAddGraphicsObject(m_canvas->currentWindow(), id);
        return true;
    }
    if (id >= RView::ObjectProperties && id <= RView::MoveObjectToBackground) {
        const RGObjectId ref = m_canvas ? m_canvas->firstObjectUnderMouse() : RGObjectId::none();
        if (view && view->graphicsObjectCommand(ref, id)) {
            redrawCanvas(true, 1);
            updateGraphicsObjectActions();
        }
        return true;
    }
    return false;
}

void RMainWindow::showCanvasContextMenu(int window, const QList<RGObjectId> &objects,
                                        QPoint globalPos, bool shift, bool ctrl)
{
    const AppStatus &status = AppStatus::instance();
    if (!status.masked(AppStatus::Ready | AppStatus::LayoutEditing) || !currentCollection())
        return;
    int id = -1;
    if (status.is(AppStatus::LayoutEditing))
        id = LayoutMenu;
    else if (!objects.isEmpty())
        id = GraphicsObjectMenu;
    else if (window == -1)
        id = CanvasMenu;
    else if (window == 0 && !ctrl)
        id = shift ? MapExtrasMenu : MapMenu;
    else if (window >= 1 && !ctrl)
        id = shift ? DataWindowExtrasMenu : DataWindowMenu;
    if (id < 0)
        return;
    updateGraphicsObjectActions();
    popupContextMenu(menu(id), globalPos, CanvasContext);
}

bool RMainWindow::editGraphicsObjectDialog(RView *view, GObjectDialog dialog,
                                           const RGObjectId &ref, bool newMode)
{
    // Until the property dialogs are built an object keeps its start
    // values; a new annotation still needs its text.
    if (dialog != AnnotationDialog || !newMode)
        return true;
    auto *annotation = view ? dynamic_cast<RAnnotationEx *>(view->graphicsObject(ref)) : nullptr;
    if (!annotation)
        return true;
    QString text = annotation->text;
    if (m_quiet || !getText(QStringLiteral("Annotation"), QStringLiteral("Text:"), &text) ||
        text.isEmpty())
        return false;
    annotation->text = text;
    return true;
}
