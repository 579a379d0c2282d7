// The property dialogs of graphics objects, opened for the view by the
// object they edit.

#include "rmainwindow.h"

#include "dlggoannotation.h"
#include "dlggocdtfile.h"
#include "dlggolegend.h"
#include "dlggopath.h"
#include "dlggosymbol.h"
#include "dlggosymbolset.h"
#include "dlggouarrow.h"
#include "gobjectdialogframe.h"

#include <memory>

bool RMainWindow::editGraphicsObjectDialog(RView *view, GObjectDialog dialog,
                                           const RGObjectId &ref, bool newMode)
{
    // A command file run quietly shows no dialog: objects keep their start
    // values, but a new annotation has no text to show.
    if (m_quiet)
        return dialog != AnnotationDialog || !newMode;
    // Nothing to edit, nothing to show.
    if (!GObjectDialogFrame::canEdit(view, ref, dialog))
        return false;
    std::unique_ptr<QDialog> d;
    switch (dialog) {
    case AnnotationDialog: d = std::make_unique<DlgGOAnnotation>(this, view, ref, newMode); break;
    case SymbolDialog:
        d = std::make_unique<DlgGOSymbol>(this, view, ref, newMode, false, false);
        break;
    case SymbolSetDialog: d = std::make_unique<DlgGOSymbolSet>(this, view, ref, newMode); break;
    case LineDialog:
    case PolygonDialog:
        d = std::make_unique<DlgGOPath>(this, view, ref, newMode, DlgGOPath::PathNodes);
        break;
    case GraphicsFileDialog: d = std::make_unique<DlgGOCdtfile>(this, view, ref, newMode); break;
    case LegendDialog: d = std::make_unique<DlgGOLegend>(this, view, ref); break;
    case UnitArrowDialog: d = std::make_unique<DlgGOUArrow>(this, view, ref); break;
    case FileSymbolDialog:
        d = std::make_unique<DlgGOSymbol>(this, view, ref, false, true, true);
        break;
    // The stand-in path of a layer is always taken back: its style is the
    // layer's.
    case FileLineDialog:
        d = std::make_unique<DlgGOPath>(this, view, ref, true, DlgGOPath::LineLayer);
        break;
    case FilePolygonDialog:
        d = std::make_unique<DlgGOPath>(this, view, ref, true, DlgGOPath::PolygonLayer);
        break;
    }
    return d && d->exec() == QDialog::Accepted;
}
