// The analysis commands of the main window: window statistics, good
// coverage criteria, the grid file generator, the point estimations, the
// geostrophic transports along the map's section, and what the collection
// manager's analysis runs and P35 aggregation ask for.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "dlggoodcovcriteria.h"
#include "dlggridgenerator.h"
#include "dlgsdnaggregationproperties.h"
#include "dlgstatistics.h"
#include "p35aggregation.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rmainwindowanalysishost.h"
#include "rmapwindow.h"
#include "risosurface.h"
#include "rview.h"

#include <QDir>
#include <QFileInfo>

bool RMainWindow::runAnalysisEffect(int id)
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    // A command file opens no dialog: it would wait for a user.
    if (m_quiet && (id == 53 || id == 186 || id == 414))
        return true;
    switch (id) {
    case 53: {
        RGoodCovCriteria *criteria = collection ? collection->goodCoverageCriteria() : nullptr;
        if (!criteria)
            return true;
        DlgGoodCovCriteria dialog(this, criteria);
        if (dialog.exec() != QDialog::Accepted || !view)
            return true;
        if (RIsoSurface *iso = view->isoSurface())
            iso->update(-1);
        view->markDataWindowsForRedraw(0, RDataWindow::AnyScope, RView::AnyVariable);
        redrawCanvas(true, 0);
        return true;
    }
    case 186: {
        const QString folder = collection ? collection->miscDir() : QDir::currentPath();
        DlgGridGenerator dialog(this, folder);
        dialog.exec();
        return true;
    }
    case 414: {
        // The map's statistics are a dialog of their own.
        const int number = m_canvas ? m_canvas->currentWindow() : -1;
        if (!view || number < 1 || number > view->windowCount(RDataWindow::AnyScope))
            return false;
        RDataWindow *window = view->dataWindow(number);
        if (!window || window->estimator.count < 1)
            return true;
        DlgStatistics dialog(this, collection, window, number);
        dialog.exec();
        return true;
    }
    case 391:
        // The estimations ask for their point file; a quiet run has nobody
        // to choose one and ends there.
        if (m_manager)
            m_manager->estimate1D();
        return true;
    case 384:
        if (m_manager)
            m_manager->estimate2D();
        return true;
    case 183:
        if (m_manager)
            m_manager->estimate3DPoints();
        return true;
    case 181:
        // The box file and the variables are asked for; a quiet run ends
        // there as the estimations do.
        if (m_manager)
            m_manager->boxAverages();
        return true;
    case 182:
        geostrophicTransports();
        return true;
    default:
        return false;
    }
}

void RMainWindow::geostrophicTransports()
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (!m_manager || !collection || !map)
        return;
    const QString folder = collection->dataDirectory() + QStringLiteral("GeoVel");
    QDir().mkpath(folder);
    QString path = view->viewName();
    if (askFileName(QStringLiteral("Exporting Geostrophic Transports..."), SaveProposedFileMode,
                    QStringLiteral("HUX Collections (*.hux)"), folder, QString(), path, true)
        != 1)
        return;
    // The station-pair collection is a collection file whatever name was typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".hux");
    const RMapWindowAnalysisSection section(&map->section(), map);
    m_manager->calcGeostrophicTransports(path, &section);
}

void RMainWindow::installAnalysisPrompts()
{
    m_analysisHost.reset(new RMainWindowAnalysisHost(this));
    m_manager->setAnalysisHost(m_analysisHost.get());
    m_manager->setSdnAggregationPrompt([this](int *algorithm, int *perSampleInfos) {
        if (m_quiet)
            return true;
        bool bestOf = *algorithm == P35BestOf, infos = *perSampleInfos != 0;
        DlgSdnAggregationProperties dialog(this, &bestOf, &infos);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *algorithm = bestOf ? P35BestOf : P35UseAll;
        *perSampleInfos = infos ? 1 : 0;
        return true;
    });
}
