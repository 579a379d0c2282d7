/*
 * Gives each test a working view without a main window or real dialogs. SetUp() makes the
 * collection, then the view on it, then the windows, draws them once and clears the traces this
 * left in the history. A test sets the answers in the host, calls the view, and reads from the
 * host what the view reported or asked. The view is built on pointers to the host and the
 * collection, so both have to outlive it.
 */
#ifndef VIEWFIXTURE_H
#define VIEWFIXTURE_H

// A view over the small views collection as the view documents build one:
// a map window of the whole globe and two scatter windows of temperature,
// depth and salinity, drawn once on the view's own surface. The host
// records what the view tells the main window and answers the dialogs
// with what a test puts into it.

#include "viewscollection.h"

#include "appstatus.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewhistory.h"
#include "rviewhost.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace viewstest {

// Data variables of the views collection.
enum { DepthId = 0, TemperatureId = 1, SalinityId = 2 };

// Some fields are answers a test sets beforehand, others are records it reads afterwards. The
// dialogs share accept, so two dialogs in a row get the same answer unless the test changes it
// between them.
class RecordingHost : public RViewHost
{
public:
    QStringList undoLabels;
    int buttonUpdates = 0;
    bool markersVisible = true;
    // Taken while a properties dialog is being answered, so it shows whether the view had hidden
    // the markers by then, even if it shows them again afterwards.
    bool markersHiddenDuringDialog = false;
    bool synchronize = false;
    QStringList dialogTitles;
    QStringList offeredNames;
    // The answer of every modal dialog, and what it leaves in its outputs.
    bool accept = false;
    int chosenIndex = -1;
    int pageShown = -1;
    int pageOffered = -1;

    void updateUndoRedoMenus(const QStringList &, const QStringList &undo) override
    {
        // Replaced on each call, so only the latest undo list is kept; the first list is ignored.
        undoLabels = undo;
    }
    void updateViewButtons(RView *) override { ++buttonUpdates; }
    bool canvasMarkersVisible() const override { return markersVisible; }
    void setCanvasMarkersVisible(bool visible) override { markersVisible = visible; }
    bool synchronizeAxisRanges() const override { return synchronize; }
    bool selectAxisVariable(const QString &title, const QStringList &names, int *index,
                            bool *) override
    {
        dialogTitles << title;
        offeredNames = names;
        *index = chosenIndex;
        return accept;
    }
    // Shared by the window and map dialogs. The page is handed back even when accept is false, so
    // a cancelled dialog can still report a page.
    bool modalProperties(int *page)
    {
        markersHiddenDuringDialog = !markersVisible;
        // The offered page must be saved first, as the next line overwrites it through the same
        // pointer.
        pageOffered = *page;
        *page = pageShown;
        return accept;
    }
    bool editDataWindowProperties(RView *, int index, int *page) override
    {
        dialogTitles << QStringLiteral("window %1").arg(index);
        return modalProperties(page);
    }
    bool editMapProperties(RView *, int *page) override
    {
        dialogTitles << QStringLiteral("map");
        return modalProperties(page);
    }

    // The selection dialogs.
    std::function<int(RView *, const QString &, bool)> sectionLoader;
    QString offeredPath;
    QString chosenPath;
    bool identifyVariable(RCollection *, const QString &title, const QString &label,
                          int *parameter) override
    {
        dialogTitles << title + QLatin1Char('|') + label;
        *parameter = chosenIndex;
        return accept;
    }
    bool editSectionProperties(RSection *, bool *) override
    {
        dialogTitles << QStringLiteral("section");
        return accept;
    }
    int loadSection(RView *view, const QString &path, bool interactive) override
    {
        // Without a loader set by the test the result is 0.
        return sectionLoader ? sectionLoader(view, path, interactive) : 0;
    }
    bool getFileName(const QString &title, int, const QString &filter, QString *path) override
    {
        dialogTitles << title + QLatin1Char('|') + filter;
        // Saved before the answer replaces it in the same string.
        offeredPath = *path;
        *path = chosenPath;
        return accept;
    }
    QDialog *stationFilterDialog = nullptr;
    int stationFilterPage = -1;
    QDialog *createStationFilterDialog(RView *, int page) override
    {
        stationFilterPage = page;
        return stationFilterDialog;
    }
};

class ViewFixture : public ::testing::Test
{
protected:
    static constexpr int Stations = 8;
    static constexpr int SurfaceWidth = 1200;
    static constexpr int SurfaceHeight = 900;

    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = makeViewsCollection(dir.filePath(QStringLiteral("Views.hux")), Stations);
        ASSERT_TRUE(collection);
        // The view gets plain pointers, so it must be destroyed before the host and the
        // collection.
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId,
                            false, DepthId, false, SalinityId, false);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5, TemperatureId,
                            false, SalinityId, false, SalinityId, false);
        view->updateView(-1, true);
        // The view as a document reader leaves it: unchanged, with a fresh
        // history.
        view->resetHistory(false);
        view->setModified(false);
        // Building the windows may have reported undo steps; with the list empty, a test sees only
        // its own.
        host.undoLabels.clear();
    }

    void TearDown() override
    {
        // The view goes first, while the host and the collection still exist. The status belongs
        // to an object shared by the whole process, so it is put back for the next test.
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    struct Range
    {
        double x0, x1, y0, y1;
    };
    static Range axisRange(const RWindow *w)
    {
        Range r{};
        w->getAxisRange(&r.x0, &r.x1, &r.y0, &r.y1);
        return r;
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the collection
    // built on its file is gone.
    QTemporaryDir dir;
    RecordingHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

} // namespace viewstest

#endif
