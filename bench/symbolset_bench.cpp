// A symbol set of every station against a plain loop, in one run, over one
// collection of 100,000 stations in 100 cruises (CF6, made once per run in
// the run's temporary folder):
//
//   SymbolSet/AllStationsOnTheMap  the symbol-set selection of the map
//       window with all cruises chosen, so that both lists show their
//       placeholder and "<<" gathers every station through them: per
//       station the header, the cruise test and the view's selection
//       criteria, then the position moved into the map's range; against a
//       plain loop over the same cruises and stations through the
//       collection API (header, cruise label, longitude and latitude
//       inside the map's domain). Both must gather the same points.
//
// "ratio" is selection seconds over plain seconds. Each figure is the
// median of 5 passes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchtiming.h"

#include "dlgsymbolsetselect.h"
#include "huxcruiseinfo.h"
#include "pstation.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rviewhost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Passes = 5;

// The stations' positions read one by one through the collection API.
void plainPoints(RCollection &collection, const RProjector *projector, QVector<double> *x,
                 QVector<double> *y)
{
    x->clear();
    y->clear();
    RStation station(&collection, 100);
    const QMap<QString, HUXCruiseInfo *> *cruises = collection.inventory()->cruiseMap();
    for (auto it = cruises->cbegin(); it != cruises->cend(); ++it) {
        for (int i = it.value()->firstStationIndex(); i <= it.value()->lastStationIndex(); ++i) {
            if (station.readHeader(i) != HUX::NoErr ||
                station.roleValueText(PStation::CruiseRole) != it.key())
                continue;
            const double lon = station.longitude(projector);
            const double lat = station.roleValue(PStation::LatitudeRole);
            // The view's criteria check the map's domain too.
            if (lon != -1e10 && lat != -1e10 && projector->isInside(lon, lat, 0.0)) {
                x->append(lon);
                y->append(lat);
            }
        }
    }
}

void BM_SymbolSetAllStations(benchmark::State &state)
{
    QString appError;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&appError);
    if (!appError.isEmpty()) {
        state.SkipWithError((appError + QStringLiteral("; run SymbolSet alone")).toUtf8().constData());
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-symbolset-bench")));
    QString error;
    const std::unique_ptr<RCollection> collection =
        bench::positionCollection(dir.path(), Stations, &error);
    if (!collection) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RViewHost host;
    RView view(&host, collection.get());
    view.onCanvasSizeChanged(1200, 900);
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    const RProjector *projector = view.mapWindow()->projector;
    view.setStationFilter(new RStationFilter(collection.get(), view.mapWindow()->projector));

    QVector<double> plainX, plainY, setX, setY;
    double selectSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        std::vector<double> st, pt;
        for (int pass = 0; pass < Passes; ++pass) {
            QElapsedTimer timer;
            timer.start();
            DlgSymbolSetSelect d(nullptr, &view, 0);
            d.cruiseList()->selectAll();
            d.processAdd();
            st.push_back(timer.nsecsElapsed() / 1e9);
            if (d.sets().size() != 1) {
                state.SkipWithError("the selection made no set");
                return;
            }
            setX = d.sets()[0]->x;
            setY = d.sets()[0]->y;

            timer.restart();
            plainPoints(*collection, projector, &plainX, &plainY);
            pt.push_back(timer.nsecsElapsed() / 1e9);
        }
        selectSeconds = bench::median(st);
        plainSeconds = bench::median(pt);
        state.SetIterationTime(selectSeconds);
    }
    if (setX != plainX || setY != plainY || setX.size() < Stations * 9 / 10) {
        int first = 0;
        while (first < std::min(setX.size(), plainX.size()) && setX[first] == plainX[first] &&
               setY[first] == plainY[first])
            ++first;
        std::printf("SymbolSet: %d points made, %d read plainly, first difference at %d\n",
                    setX.size(), plainX.size(), first);
        state.SkipWithError("the selection and the plain loop gather different points");
        return;
    }
    const double ratio = plainSeconds > 0 ? selectSeconds / plainSeconds : 0.0;
    state.counters["select_ms"] = selectSeconds * 1e3;
    state.counters["plain_ms"] = plainSeconds * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["points"] = setX.size();
    std::printf("SymbolSet/AllStationsOnTheMap: %d stations, %d points inside the map; selection "
                "%.1f ms, plain loop %.1f ms, ratio %.2f\n",
                Stations, setX.size(), selectSeconds * 1e3, plainSeconds * 1e3, ratio);
}

} // namespace

BENCHMARK(BM_SymbolSetAllStations)
    ->Name("SymbolSet/AllStationsOnTheMap")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
