// The station deletions, the inventory reports, the netCDF value cache and
// the conversion to HUXCF6 of the Collection menu.

#include "rmainwindow.h"

#include "pcollection.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rnetcdfsource.h"
#include "rstationfilter.h"
#include "rstationpointlist.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

#include <algorithm>

namespace {

const char *const StationDeleteTitle = "Confirm Station Delete";

// The stations shown on the map, ascending and each once, as the deletion
// of stations requires.
QVector<int> shownStationsAscending(RView *view)
{
    QVector<int> ids;
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (!map)
        return ids;
    const RStationPointList &points = map->stationPoints();
    ids.reserve(points.count());
    for (int i = 0; i < points.count(); ++i)
        if (points.stationId(i) >= 0)
            ids.append(points.stationId(i));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

bool RMainWindow::runCollectionToolEffect(int id)
{
    switch (id) {
    case 27:
        deleteCurrentStation();
        return true;
    case 29:
        deleteStationSubset();
        return true;
    case 31:
        browseInventory();
        return true;
    case 37:
        clearNetCdfCache();
        return true;
    case 39:
        convertCollectionToCF6();
        return true;
    default:
        return false;
    }
}

void RMainWindow::deleteCurrentStation()
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    if (!collection || !view)
        return;
    const int station = view->currentStation();
    if (station < 0 || station >= collection->stationCount())
        return;
    if (question(QLatin1String(StationDeleteTitle),
                 QStringLiteral("Really want to delete current station?"), nullptr,
                 QMessageBox::Yes, false)
        != QMessageBox::Yes)
        return;
    if (collection->deleteStations(&station, 1, true, true, QString()) < 1)
        return;
    if (RMapWindow *map = view->mapWindow())
        map->markForRedraw(0);
    redrawCanvas(true, 1);
}

void RMainWindow::deleteStationSubset()
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    if (!collection || !view)
        return;
    const QVector<int> stations = shownStationsAscending(view);
    if (question(QLatin1String(StationDeleteTitle),
                 QStringLiteral("Really want to delete %1 stations?").arg(stations.size()), nullptr,
                 QMessageBox::Yes, true)
        != QMessageBox::Yes)
        return;
    int deleted = 0;
    {
        RBusyMessage busy(this, QStringLiteral("Deleting stations."), false);
        RStationFilter *filter = view->stationFilter();
        const QString criteria = filter ? filter->toText() : QString();
        if (!stations.isEmpty())
            deleted = collection->deleteStations(stations.constData(), stations.size(), true, true,
                                                 criteria);
    }
    if (deleted < 1)
        return;
    // What selected the deleted stations selects nothing now.
    if (RStationFilter *filter = view->stationFilter())
        filter->reset();
    view->setFullMapDomain(true, false);
    if (RMapWindow *map = view->mapWindow())
        map->markForRedraw(0);
    redrawCanvas(true, 1);
}

void RMainWindow::browseInventory()
{
    RCollection *collection = currentCollection();
    RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return;
    QString folder = collection->miscDir();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    const QString byCruise = folder + QStringLiteral("inventory_by_cruise.txt");
    const QString byVariable = folder + QStringLiteral("inventory_by_cruise_and_variable.txt");
    inventory->writeCruiseReport(byCruise);
    inventory->writeVariableReport(byVariable);
    for (const QString &report : {byCruise, byVariable}) {
        if (!QFileInfo::exists(report)) {
            reportStatus(HUX::FileWriteErr, QStringLiteral("Browse Inventory"), report);
            return;
        }
        spawnViewer(report, false);
    }
}

void RMainWindow::clearNetCdfCache()
{
    RCollection *collection = currentCollection();
    if (!collection || collection->formatCode() != PCollection::NetCdfFormat)
        return;
    if (RNetCdfSource *reader = collection->netCdfReader())
        reader->resetCache();
    if (RView *view = currentView())
        view->markDataWindowsForRedraw(0, RDataWindow::AnyScope, RView::AnyVariable);
    redrawCanvas(true, 1);
}

void RMainWindow::convertCollectionToCF6()
{
    RCollection *collection = currentCollection();
    if (!collection || !m_manager)
        return;
    const int format = collection->formatCode();
    if (format != PCollection::GenericFormat && format != PCollection::CF5Format)
        return;
    if (question(QStringLiteral("Confirm Change of Format"),
                 QStringLiteral("Really want to change the collection format and re-write the "
                                "collection?"),
                 nullptr, QMessageBox::Yes, true)
        != QMessageBox::Yes)
        return;
    RView *view = currentView();
    if (view)
        RViewDoc::saveView(view, false, false, true, false);

    const HUX::Status status = collection->convertToCF6();
    if (status != HUX::NoErr)
        reportStatus(status, QStringLiteral("Convert to HUXCF6"), collection->path());
    else if (view && format == PCollection::GenericFormat)
        // A generic collection kept its views beside it; the CF6 one keeps
        // them in its own views folder.
        view->setViewFilePath(collection->viewsDir() + view->viewName() + view->viewFileSuffix());

    const QString path = collection->path();
    m_manager->closeCollection(true, true);
    m_manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess);
}
