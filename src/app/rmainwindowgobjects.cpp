// The main window's side of graphics objects: the add and object commands
// of the dispatcher and the canvas context menus.

#include "rmainwindow.h"

#include "appstatus.h"
#include "dialoghelpers.h"
#include "huxerror.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgobexports.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <cstdio>
#include <functional>

namespace {

// The canvas context menus by what lies under the mouse.
enum {
    // These values are the menu ids that menu() looks up, so they must agree with the table in
    // rmainwindowmenus.cpp, where 7 is the Canvas menu and 30 the Map menu.
    CanvasMenu = 7,
    DataWindowMenu = 8,
    DataWindowExtrasMenu = 9,
    LayoutMenu = 21,
    MapMenu = 30,
    MapExtrasMenu = 31,
    GraphicsObjectMenu = 41
};

} // namespace

// Sorts the id into add commands, object commands and the rest. The first two groups return true
// even when no view or canvas could act; whether any other id is known is decided by
// runGobExport().
bool RMainWindow::runGraphicsObjectEffect(int id)
{
    RView *view = currentView();
    // The test relies on the order of the RView constants: a new add command must lie between
    // AddAnnotation and AddSymbol or be named here, as AddSymbolSet is.
    if ((id >= RView::AddAnnotation && id <= RView::AddSymbol) || id == RView::AddSymbolSet) {
        if (view && m_canvas)
            view->startAddGraphicsObject(m_canvas->currentWindow(), id);
        return true;
    }
    if (id >= RView::ObjectProperties && id <= RView::MoveObjectToBackground) {
        RGObjectId ref = m_canvas ? m_canvas->firstObjectUnderMouse() : RGObjectId::none();
        // "Delete All Objects" of the menus and keys means the current
        // window's objects when no object lies under the mouse.
        if (id == RView::DeleteAllObjects && ref.window == -2 && m_canvas)
            ref.window = m_canvas->currentWindow();
        // Redraw and action update follow only a command that reports success.
        if (view && view->graphicsObjectCommand(ref, id)) {
            redrawCanvas(true, 1);
            updateGraphicsObjectActions();
        }
        return true;
    }
    return runGobExport(id);
}

// The order of the tests sets the priority: layout editing comes before objects under the mouse,
// and these before the window. Window -1 is the bare canvas, 0 the map, and 1 upwards are data
// windows.
void RMainWindow::showCanvasContextMenu(int window, const QList<RGObjectId> &objects,
                                        QPoint globalPos, bool shift, bool ctrl)
{
    const AppStatus &status = AppStatus::instance();
    if (!status.masked(AppStatus::Ready | AppStatus::LayoutEditing) || !currentCollection())
        return;
    // The id stays -1 when Ctrl is held over the map or a data window without an object, and then
    // no menu opens. Over data window 2, a plain click gives menu 8 and Shift gives menu 9.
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
    // Done before the popup, so that the object entries open in their current state.
    updateGraphicsObjectActions();
    popupContextMenu(menu(id), globalPos, CanvasContext);
}

// --- Graphics-object exports of what windows show ---

namespace {

struct GobExportKind
{
    const char *suffix;
    const char *title;
};

} // namespace

// The switch only chooses the names, the test for something to export and the writer; the steps
// after it are shared by all kinds. False means an unknown id, while a cancelled or failed export
// still returns true.
bool RMainWindow::runGobExport(int id)
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    const int current = m_canvas ? m_canvas->currentWindow() : -1;
    RDataWindow *window = view ? view->dataWindow(current) : nullptr;
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    RSection *section = map ? &map->section() : nullptr;
    GobExportKind kind{nullptr, nullptr};
    bool has = false;
    // Runs only after the file dialog has closed and the file is open. The lambdas copy pointers,
    // not the objects behind them, so these must live until then.
    std::function<int(FILE *)> write;
    switch (id) {
    case 386:
        kind = {"_Contours.gob", "Export Contours ..."};
        has = GobExports::hasContours(window);
        write = [=](FILE *f) { return GobExports::writeContours(f, window); };
        break;
    case 388:
        kind = {"_Sample_Dots.gob", "Export Sample Dots ..."};
        has = window != nullptr;
        write = [=](FILE *f) { return GobExports::writeSampleDots(f, window, view); };
        break;
    case 296:
        kind = {"_Section_Bathymetry_Polygon.gob", "Export Section Bathymetry Polygon ..."};
        has = GobExports::hasSectionBathymetry(section);
        write = [=](FILE *f) { return GobExports::writeSectionBathymetry(f, section); };
        break;
    case 297:
        kind = {"_Section_Station_Labels.gob", "Export Section Station Labels ..."};
        has = GobExports::hasSectionStationLabels(window, section);
        write = [=](FILE *f) {
            return GobExports::writeSectionStationLabels(f, window, section, map, collection);
        };
        break;
    case 395:
        kind = {"_Selection_Polygon.gob", "Export Selection Polygon ..."};
        has = GobExports::hasSelectionPolygon(view ? view->stationFilter() : nullptr);
        write = [=](FILE *f) { return GobExports::writeSelectionPolygon(f, view->stationFilter()); };
        break;
    case 396:
        kind = {"_Station_Dots.gob", "Export Station Dots ..."};
        has = GobExports::hasStationDots(map, collection);
        write = [=](FILE *f) { return GobExports::writeStationDots(f, map, collection); };
        break;
    default: return false;
    }
    // A known command with nothing to export ends here, without a dialog or a message.
    if (!collection || !has)
        return true;

    // The folder of the last such export is the program's, shared by all
    // collections; the file is read again since another run may have moved it.
    RSettingsFile *recent = m_settings.get();
    QString folder;
    if (recent) {
        recent->reload(QStringLiteral("Recent"));
        folder = recent->stringValue(QStringLiteral("GObjectDir"));
    }
    // A remembered folder that has since been removed gives way to the collection's own.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = collection->gobjectsDir();
    // The name is appended directly, so the slash is needed: "/data/gob" and a collection
    // "Atlantic" give "/data/gob/Atlantic_Contours.gob" for id 386.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString title = QString::fromLatin1(kind.title);
    QString path = folder + collection->name() + QLatin1String(kind.suffix);
    if (askFileName(title, SaveProposedFileMode, QStringLiteral("Graphics Object Files (*.gob)"),
                    folder, QString(), path, true) != 1)
        return true;

    // Written beside the target and put in its place when complete: a failed
    // write leaves the older file.
    const QString partial = path + QStringLiteral(".part~");
    FILE *f = RGObject::openGobFileForWrite(partial, true);
    bool ok = f != nullptr;
    if (f) {
        write(f);
        // The flush brings out errors of data still in the buffer, and ferror() reports those of
        // earlier writes.
        ok = std::fflush(f) == 0 && !std::ferror(f);
        // fclose() stands first so that the file is closed even when ok is already false.
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok)
        ok = std::rename(QFile::encodeName(partial).constData(),
                         QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        // Also reached when the partial file could not be opened; removing a file that does not
        // exist merely returns false.
        QFile::remove(partial);
        addSessionLogLine(LogFailure, QStringLiteral("%1 %2").arg(title, QDir::toNativeSeparators(path)));
        reportStatus(HUX::FileWriteErr, title, path);
    } else if (recent) {
        // Read once more, since the settings may have changed while the file dialog was open. The
        // folder is remembered only after a successful export.
        recent->reload(QStringLiteral("Recent"));
        recent->setValue(QStringLiteral("GObjectDir"), QFileInfo(path).absolutePath());
        recent->save();
    }
    // After the sample dots the current station and sample are selected again, also when the write
    // failed. A cancelled dialog has returned before this.
    if (id == 388 && view && view->currentStationIndex() >= 0)
        view->setCurrentSelection(view->currentStation(), view->currentSample(), true);
    return true;
}
