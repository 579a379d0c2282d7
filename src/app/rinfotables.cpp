// The two information tables of the main window: the current station's
// cruise, and the data availability of every data variable.

#include "rmainwindow.h"

#include "dlgstddisplaytable.h"
#include "huxcruiseinfo.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rview.h"

// True means that the id belongs to one of the two tables, even if that table found nothing to
// show and returned without opening; false leaves the id to the caller.
bool RMainWindow::runInfoTableEffect(int id)
{
    if (id == 370)
        showDataAvailability();
    else if (id == 371)
        showCruiseInformation();
    else
        return false;
    return true;
}

// The cruise is looked up by the label the working station holds in role 0. Without a station, a
// valid inventory or a cruise of that label, the method returns before any window opens.
void RMainWindow::showCruiseInformation()
{
    RCollection *collection = currentCollection();
    RStation *station = collection ? collection->workingStation() : nullptr;
    if (!station || station->stationIndex() < 0)
        return;
    const QString label = station->roleValueText(0);
    const RCollectionInventory *inventory = collection->inventory();
    if (!inventory || !inventory->isValid())
        return;
    const HUXCruiseInfo *cruise = inventory->cruise(label);
    if (!cruise)
        return;
    // Names and values form the two columns of the table and are matched by position alone, so a
    // line added to one list needs its partner at the same place in the other.
    const QStringList names = {QStringLiteral("Cruise ID"),        QStringLiteral("Station Count"),
                               QStringLiteral("Sample Count"),     QStringLiteral("Station ID Range"),
                               QStringLiteral("Longitude Range"),  QStringLiteral("Latitude Range"),
                               QStringLiteral("Time Period"),      QStringLiteral("Availability")};
    // Ids and station indices count from 0 and are shown from 1: first index 0 and last index 24
    // read "1 - 25".
    const QStringList values = {
        QString::number(cruise->id() + 1),
        QString::number(cruise->stationCount()),
        QString::number(cruise->sampleCount()),
        QStringLiteral("%1 - %2")
            .arg(cruise->firstStationIndex() + 1)
            .arg(cruise->lastStationIndex() + 1),
        cruise->lonRangeText(),
        cruise->latRangeText(),
        cruise->dateText(false, 4) + QStringLiteral(" - ") + cruise->dateText(true, 4),
        cruise->availabilityText()};
    const QStringList headers = {QStringLiteral("Cruise"), label};
    DlgStdDisplayTable dialog(this, QStringLiteral("Cruise Information"), &headers,
                              {names, values}, {30, 70}, nullptr, 400, 350, -1);
    // The cruise's stations stay marked on the map while the table is open.
    RView *view = currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (map) {
        // The marks must be drawn before exec(), which does not return until the table is closed.
        map->highlightStations(view->canvasPainter(), label, cruise);
        if (RCanvas *c = view->canvas())
            c->update();
    }
    dialog.exec();
    // A map exists only if there was a view, so view needs no test of its own in this block.
    if (map) {
        // The marks go by putting the canvas together again from the
        // windows' own images, without drawing them anew.
        map->highlightStations(view->canvasPainter(), QString(), nullptr);
        view->updateView(-1, false);
        if (RCanvas *c = view->canvas())
            c->update();
    }
}

// Shows one row per data variable and one column per scope, from the whole collection down to the
// current station. Nothing opens without both a collection and a view.
void RMainWindow::showDataAvailability()
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    if (!collection || !view)
        return;
    // The ids of the stations on the map define the current set. A view without a map window
    // leaves the list empty, and a size of 0 is passed on.
    QVector<int> listed;
    if (RMapWindow *map = view->mapWindow()) {
        const RStationPointList &points = map->stationPoints();
        listed.reserve(points.count());
        for (int i = 0; i < points.count(); ++i)
            listed << points.stationId(i);
    }
    QStringList inCollection, inSet, inCruise, atStation;
    collection->variableAvailability(&inCollection, &inSet, &inCruise, &atStation,
                                     listed.constData(), listed.size());
    // The dock's choice is remembered apart from the collection, so it is checked against the
    // present count: index 40 among 35 variables gives -1, and no row is named.
    const int count = collection->variableCount();
    // Only a data variable chosen in the sample dock names a row; the
    // station dock's choice is a meta-variable index.
    const int row = m_dockVarKind == 1 && m_dockVarIndex >= 0 && m_dockVarIndex < count
                        ? m_dockVarIndex
                        : -1;
    const QStringList headers = {QStringLiteral("Variable"), QStringLiteral("Collection"),
                                 QStringLiteral("Set"), QStringLiteral("Cruise"),
                                 QStringLiteral("Station")};
    const QStringList toolTips = {QStringLiteral("List of collection variables"),
                                  QStringLiteral("Availability values for the entire collection"),
                                  QStringLiteral("Availability values for the current station set"),
                                  QStringLiteral("Availability values for the current cruise"),
                                  QStringLiteral("Availability values for the current station")};
    // Labels and availability lists are joined by position, in the order of the headers and
    // tooltips above. Up to 30 variables use a height of 450, and from 31 on it is 600.
    DlgStdDisplayTable dialog(this, QStringLiteral("Data Availability [%]"), &headers,
                              {collection->variableLabels(true, false, false, false), inCollection,
                               inSet, inCruise, atStation},
                              {55, 10, 10, 10, 10}, &toolTips, 600, count < 31 ? 450 : 600, row);
    dialog.exec();
}
