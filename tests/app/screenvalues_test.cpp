// The values the main window shows, checked against the stations as the
// collection stores them: the sample collection of the README imported
// through the real importer, then a surface window and the isosurface dock
// after a station filter change, a station window after a second station
// was picked, and the sample dock beside empty values.

#include "samplewindow.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "dlgstationfilter.h"
#include "huxvariable.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rview.h"
#include "ui_dlgstationfilter.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace screenvalues_test {

namespace {

using windowhome::waitFor;

constexpr double Missing = HUX::MissingValue;

class ScreenValuesTest : public samplewindow::SampleWindowTest
{
protected:
    static const RStationPointList &listed(RMainWindow *w)
    {
        return w->currentView()->mapWindow()->stationPoints();
    }

    // The station filter dialog of the window's Alt+S, with the day time
    // from the hour on, confirmed with OK.
    static bool filterDayTimeFrom(RMainWindow *w, int hour)
    {
        w->setQuiet(false);
        w->dispatchAction(51);
        DlgStationFilter *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DlgStationFilter *>(top); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return false;
        dialog->form().fromHour->setCurrentIndex(hour);
        dialog->form().buttonOk->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        w->setQuiet(true);
        return true;
    }

    // What an isosurface variable is at the station, from the station's
    // stored data: the built-in coordinates from the inventory, a data
    // variable at "first" its first value present. nullopt for surfaces
    // this check does not compute.
    static bool expectedIsoValue(RCollection *c, RIsoSurfaceVar *v, int station, double *out)
    {
        const RCollectionInventory *inventory = c->inventory();
        switch (v->varId()) {
        case RIsoSurface::LatitudeId:
            *out = inventory->stationLatitude(station);
            return true;
        case RIsoSurface::TimeId:
            *out = inventory->stationTime(station);
            return true;
        default:
            break;
        }
        if (v->isPseudo() || v->surfaceValue() != Missing)
            return false;
        HUXVariable *var = c->variable(v->varId());
        RStation probe(c, 10000);
        if (!var || probe.readData(station) != HUX::NoErr)
            return false;
        *out = Missing;
        const int n = probe.sampleCount();
        const double *values = probe.varValues(var, true);
        for (int i = 0; values && i < n; ++i) {
            if (!HUX::isMissing(values[i])) {
                *out = values[i];
                break;
            }
        }
        return true;
    }

    static bool near(double a, double b)
    {
        if (HUX::isMissing(a) || HUX::isMissing(b))
            return HUX::isMissing(a) && HUX::isMissing(b);
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
    }
};

// F12, then Alt+S with the day time from 12 h: every isosurface value, the
// surface window's loaded values and the isosurface dock are those of the
// stations the rebuilt station list names, not of the stations that stood
// at their list positions before.
TEST_F(ScreenValuesTest, SurfaceWindowAndIsosurfaceDockFollowAStationFilterChange)
{
    RMainWindow *w = sampleWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCollection *c = w->currentCollection();
    ASSERT_EQ(c->stationCount(), 100);
    w->dispatchAction(91);
    QApplication::processEvents();
    ASSERT_EQ(view->dataWindowCount(), 1);
    RDataWindow *surface = view->dataWindow(1);
    ASSERT_EQ(surface->windowScope, RDataWindow::SURFACE);
    ASSERT_EQ(listed(w).count(), 100);
    ASSERT_GT(surface->estimator.count, 0);
    RIsoSurface *set = view->isoSurface();
    ASSERT_NE(set, nullptr);

    // A current station that passes the filter, at another list position
    // after it: the last listed station that passes.
    const RCollectionInventory *inventory = c->inventory();
    int current = -1;
    for (int i = 99; i >= 0 && current < 0; --i) {
        // Tenths of a minute: from 12 h on.
        const int t = inventory->stationTimesOfDay() ? inventory->stationTimesOfDay()[i] : -1;
        if (t >= 7200 && t < 14400)
            current = i;
    }
    ASSERT_GE(current, 34);
    view->setCurrentSelection(current, 0, true);
    QApplication::processEvents();
    RDockWidget *isoDock = w->dockWidget(RDockWidget::IsosurfaceDock);
    ASSERT_NE(isoDock, nullptr);

    ASSERT_TRUE(filterDayTimeFrom(w, 12));
    ASSERT_TRUE(waitFor([&] { return listed(w).count() == 34; }, 5000))
        << listed(w).count() << " stations listed";
    ASSERT_TRUE(waitFor([&] { return !surface->needsLayer(0); }, 5000));
    ASSERT_EQ(view->currentStation(), current);
    const int position = view->currentStationIndex();
    ASSERT_GE(position, 0);
    ASSERT_NE(position, current) << "the station keeps its list position";

    const QVector<int> ids = listed(w).stationIds;
    int checked = 0;
    for (int id : set->ids()) {
        RIsoSurfaceVar *v = set->variable(id);
        for (int k = 0; k < ids.size(); ++k) {
            double expected = 0;
            if (!expectedIsoValue(c, v, ids[k], &expected))
                break;
            EXPECT_TRUE(near(v->value(k), expected))
                << qPrintable(v->label(true)) << " at list position " << k << " (station "
                << ids[k] + 1 << "): " << v->value(k) << ", stored " << expected;
            ++checked;
        }
    }
    EXPECT_GT(checked, 34 * 2);

    // The window's values: every loaded point belongs to the station of its
    // list position and carries that station's value of the window's z.
    RIsoSurfaceVar *z = surface->axisIsoSurface(2);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(surface->buffers.groupSize(), ids.size());
    int points = 0;
    for (int k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(surface->buffers.stationIndex[k], k);
        const int first = surface->buffers.firstPoint[k];
        const int end = k + 1 < ids.size() ? surface->buffers.firstPoint[k + 1]
                                            : surface->estimator.count;
        double expected = 0;
        ASSERT_TRUE(expectedIsoValue(c, z, ids[k], &expected)) << qPrintable(z->label(true));
        if (end > first) {
            EXPECT_TRUE(near(surface->estimator.value[first], expected))
                << "station " << ids[k] + 1 << ": drawn " << surface->estimator.value[first]
                << ", stored " << expected;
            ++points;
        } else {
            EXPECT_TRUE(HUX::isMissing(expected)) << "station " << ids[k] + 1 << " left out";
        }
    }
    EXPECT_GT(points, 20);

    // The dock, for the current station and for one chosen after the change.
    for (int station : {current, ids[ids.size() / 2]}) {
        view->setCurrentSelection(station, 0, true);
        QApplication::processEvents();
        const int at = view->currentStationIndex();
        ASSERT_GE(at, 0);
        const QList<int> setIds = set->ids();
        int rows = 0;
        for (int r = 0; r < setIds.size() && r < isoDock->table()->rowCount(); ++r) {
            RIsoSurfaceVar *v = set->variable(setIds[r]);
            double expected = 0;
            if (!expectedIsoValue(c, v, station, &expected))
                continue;
            const QTableWidgetItem *cell = isoDock->table()->item(r, 1);
            ASSERT_NE(cell, nullptr);
            const double shown = cell->text().isEmpty() ? Missing : cell->text().toDouble();
            EXPECT_TRUE(HUX::isMissing(expected) ? HUX::isMissing(shown)
                                                 : std::fabs(shown - expected) < 0.01)
                << "station " << station + 1 << ", " << qPrintable(v->label(true)) << ": dock "
                << cell->text().toStdString() << ", stored " << expected;
            ++rows;
        }
        EXPECT_GE(rows, 3);
    }
}

// Two stations picked with "+" into a station window, the second far
// outside the first one's values (a Kara Sea cast, then the southernmost
// cast): the axes grow so that every loaded value of both lies inside.
TEST_F(ScreenValuesTest, StationWindowGrowsToShowASecondPickedStation)
{
    RMainWindow *w = sampleWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const RCollectionInventory *inventory = w->currentCollection()->inventory();
    int north = 0, south = 0;
    for (int i = 1; i < w->currentCollection()->stationCount(); ++i) {
        if (inventory->stationLatitude(i) > inventory->stationLatitude(north))
            north = i;
        if (inventory->stationLatitude(i) < inventory->stationLatitude(south))
            south = i;
    }
    w->dispatchAction(80);
    QApplication::processEvents();
    ASSERT_EQ(view->dataWindowCount(), 1);
    RDataWindow *window = view->dataWindow(1);
    ASSERT_EQ(window->windowScope, RDataWindow::STATION);

    view->setCurrentSelection(north, 0, true);
    w->dispatchAction(221);
    ASSERT_TRUE(waitFor([&] { return !window->needsLayer(0); }, 5000));
    ASSERT_GT(window->estimator.count, 0);
    const int firstCount = window->estimator.count;
    EXPECT_EQ(window->countInsideAxisRanges(), firstCount);
    double x0, x1, y0, y1;
    window->getAxisRange(&x0, &x1, &y0, &y1);
    const bool xReversed = x0 > x1, yReversed = y0 > y1;

    view->setCurrentSelection(south, 0, true);
    w->dispatchAction(221);
    ASSERT_TRUE(waitFor([&] { return !window->needsLayer(0); }, 5000));
    ASSERT_GT(window->estimator.count, firstCount) << "both stations are loaded";
    EXPECT_EQ(window->countInsideAxisRanges(), window->estimator.count)
        << "values of the second station lie outside the axes";
    double a0, a1, b0, b1;
    window->getAxisRange(&a0, &a1, &b0, &b1);
    EXPECT_EQ(a0 > a1, xReversed);
    EXPECT_EQ(b0 > b1, yReversed);
    EXPECT_LE(std::min(a0, a1), std::min(x0, x1)) << "the range grows, it does not move";
    EXPECT_GE(std::max(a0, a1), std::max(x0, x1));
    EXPECT_LE(std::min(b0, b1), std::min(y0, y1));
    EXPECT_GE(std::max(b0, b1), std::max(y0, y1));

    // A station already shown adds nothing: a range set since stays.
    window->setRange(a0, a1 + (a1 > a0 ? -0.5 : 0.5) * std::fabs(a1 - a0), b0, b1);
    window->getAxisRange(&x0, &x1, &y0, &y1);
    view->setCurrentSelection(north, 0, true);
    view->markDataWindowsForRedraw(0, RDataWindow::STATION, RView::AnyVariable);
    w->redrawCanvas(true, 1);
    ASSERT_TRUE(waitFor([&] { return !window->needsLayer(0); }, 5000));
    window->getAxisRange(&a0, &a1, &b0, &b1);
    EXPECT_EQ(a0, x0);
    EXPECT_EQ(a1, x1);
}

// The sample dock shows no flag beside a value that is not there, though
// the store keeps one with it; a value present keeps its flag.
TEST_F(ScreenValuesTest, SampleDockShowsNoFlagBesideAnEmptyValue)
{
    RMainWindow *w = sampleWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCollection *c = w->currentCollection();
    RStation probe(c, 10000);
    const QList<int> order = view->variableOrder();
    // A sample with an empty value that carries a flag in the store.
    int station = -1, sample = -1;
    for (int s = 0; s < c->stationCount() && station < 0; ++s) {
        if (probe.readData(s) != HUX::NoErr)
            continue;
        for (int k = 0; k < probe.sampleCount() && station < 0; ++k) {
            for (int id : order) {
                quint8 flag = 0;
                if (probe.valueText(c->variable(id), k, &flag).isEmpty() && flag != 0) {
                    station = s;
                    sample = k;
                    break;
                }
            }
        }
    }
    ASSERT_GE(station, 0) << "the sample has no flagged empty value";
    view->setCurrentSelection(station, sample, true);
    QApplication::processEvents();
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(probe.readData(station), HUX::NoErr);
    int empty = 0, flagged = 0;
    for (int r = 0; r < dock->table()->rowCount() && r < order.size(); ++r) {
        quint8 flag = 0;
        const QString value = probe.valueText(c->variable(order[r]), sample, &flag);
        const QString shownValue = dock->table()->item(r, 1)->text();
        const QString shownFlag = dock->table()->item(r, 2)->text().trimmed();
        EXPECT_EQ(shownValue, value);
        if (value.isEmpty()) {
            EXPECT_TRUE(shownFlag.isEmpty()) << "row " << r << " shows flag " << qPrintable(shownFlag);
            EXPECT_FALSE(dock->table()->item(r, 1)->toolTip().contains(QStringLiteral("QF:")));
            ++empty;
        } else if (flag != 0) {
            EXPECT_EQ(shownFlag, QString(QChar(flag)));
            ++flagged;
        }
    }
    EXPECT_GT(empty, 0);
    EXPECT_GT(flagged, 0);
}

} // namespace

} // namespace screenvalues_test
