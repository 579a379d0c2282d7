// Loading a data window next to the plain read of the same values, in one
// run, over one CF6 collection of 100,000 CTD stations (30 to 50 samples of
// FLOAT pressure, temperature, salinity and oxygen with flags; some
// temperatures and salinities missing), made once per run in a temporary
// folder below TIDESCOPE_BENCH_DIR (default: the system's temporary folder):
//
//   DataWindow/PlainRead  the baseline: one RStation, readData for every
//       station and the values of pressure, temperature and salinity
//       through varValues, summed into a checksum;
//   DataWindow/ScatterLoad  RDataWindow::loadData of a SCATTER window of
//       temperature (x) against salinity (y) coloured by pressure (z) over
//       every station the map lists; the values loaded must be the samples
//       whose temperature and salinity are both present, and their
//       pressures must sum to what the plain read sums.
//
// "ratio" is plain seconds over window seconds (1 is as fast as the plain
// read). Each figure is the median of five passes, one per iteration; the
// window case run alone times the plain read itself.
//
//   DataWindow/SurfaceDots1M  a SURFACE window on a longitude/latitude map
//       of 1,000,000 values (one per station, as an isosurface gives them,
//       put in through the window's load calls; the load is not timed),
//       drawn and exported: RDataWindow::draw on an 1280 x 900 image and
//       then into an EPS file, as coloured dots (no gridding) and, on the
//       same values, in its quick-gridded form (the gridding timed with
//       its drawing). The baseline is a plain QPainter pass over the same
//       points (one pen per point, a 5-pixel ellipse each). The aim is the
//       dots within 2 s; medians of three passes each.

#include "benchgui.h"
#include "benchstations.h"
#include "benchtiming.h"

#include "benchcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "risostationlist.h"
#include "rstation.h"
#include "rwindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Passes = 5;

enum Var { Pressure = 0, Temperature, Salinity, Oxygen, VarCount };

// Station i has 30 + i % 21 samples every 10 dbar. Temperature is missing
// where (i + k) % 17 == 0 and salinity where (7 i + k) % 23 == 0, so that
// stations differ in which samples a scatter plot can show.
int samplesOf(int i)
{
    return 30 + i % 21;
}

double valueOf(int var, int i, int k)
{
    const double p = 10.0 * k + (i % 10) * 0.1;
    switch (var) {
    case Pressure:
        return p;
    case Temperature:
        return (i + k) % 17 == 0 ? HUX::MissingValue : 25.0 * std::exp(-p / 200.0) + 2.0 + (i % 50) * 0.01;
    case Salinity:
        return (7 * i + k) % 23 == 0 ? HUX::MissingValue : 34.0 + 0.002 * p + (i % 40) * 0.005;
    default:
        return 250.0 - 0.3 * p + (i % 30) * 0.1;
    }
}

struct Collection
{
    QString path;
    qint64 plottable = 0; // samples with temperature and salinity
    double writeSeconds = 0.0;
};

QList<HUXVariable *> dataVariables()
{
    auto var = [](const char *label, const char *units) {
        return new HUXVariable(QLatin1String(label), QLatin1String(units), 4, 0, HUXVariable::BASIC,
                               HUXVariable::FLOAT, 4);
    };
    return {var("Pressure", "dbar"), var("Temperature", "degC"), var("Salinity", "psu"),
            var("Oxygen", "umol/kg")};
}

// The collection in folder, written station by station as an import does.
bool writeCollection(const QString &folder, Collection *made, QString *error)
{
    bench::clearFolder(folder);
    made->path = bench::collectionPath(bench::CF6, folder);
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    QList<HUXVariable *> data = dataVariables();
    HUXCollection c(made->path, QString());
    const HUX::Status created =
        c.create(meta, data, Pressure, HUXCollection::Ocean, HUXCollection::Profiles, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c.open(PCollection::ReadWrite, QString()) != HUX::NoErr) {
        *error = QStringLiteral("cannot create the collection");
        return false;
    }
    HUXVariable *cruise = c.metaVariableByType(HUXVariable::METACRUISE);
    HUXVariable *label = c.metaVariableByType(HUXVariable::METASTATION);
    HUXVariable *type = c.metaVariableByType(HUXVariable::METATYPE);
    std::vector<double> values;
    std::vector<quint8> flags;
    HUXStation s(&c, 100);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Stations; ++i) {
        s.resetMetaData();
        s.setTextValue(cruise, 0, QStringLiteral("CR%1").arg(i / 1000), '0');
        s.setTextValue(label, 0, QString::number(i), '0');
        if (type)
            s.setTextValue(type, 0, QStringLiteral("C"), '0');
        s.setMetaValueByType(HUXVariable::METALONGITUDE, (i % 3600) * 0.1, '0');
        s.setMetaValueByType(HUXVariable::METALATITUDE, (i % 1800) * 0.1 - 90.0, '0');
        s.setMetaValueByType(HUXVariable::METAYEAR, 2000 + i % 20, '0');
        s.setMetaValueByType(HUXVariable::METAMONTH, 1 + i % 12, '0');
        s.setMetaValueByType(HUXVariable::METADAY, 1 + i % 28, '0');
        const int n = samplesOf(i);
        values.resize(static_cast<size_t>(n));
        flags.resize(static_cast<size_t>(n));
        for (int v = 0; v < VarCount; ++v) {
            for (int k = 0; k < n; ++k) {
                values[k] = valueOf(v, i, k);
                flags[k] = HUX::isMissing(values[k]) ? '9' : '1';
            }
            s.setValues(c.variable(v), n, values.data(), flags.data());
        }
        for (int k = 0; k < n; ++k) {
            if (!HUX::isMissing(valueOf(Temperature, i, k)) && !HUX::isMissing(valueOf(Salinity, i, k)))
                ++made->plottable;
        }
        const HUX::Status stored = s.write(-1, false, true);
        if (stored != HUX::NoErr) {
            *error = QStringLiteral("cannot store station %1 (status %2)").arg(i).arg(int(stored));
            return false;
        }
    }
    c.close();
    made->writeSeconds = timer.nsecsElapsed() / 1e9;
    return true;
}

// The run's collection, written on first use; none when it cannot be made.
const Collection *runCollection(QString *error)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static Collection made;
    if (!made.path.isEmpty())
        return &made;
    dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-datawindow")));
    if (!dir->isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return nullptr;
    }
    Collection c;
    if (!writeCollection(dir->filePath(QStringLiteral("ctd")), &c, error))
        return nullptr;
    // The first open after writing may build the inventory; the program's
    // loads come later.
    RCollection first(c.path, QString());
    if (first.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr || first.stationCount() != Stations) {
        *error = QStringLiteral("cannot open the written collection");
        return nullptr;
    }
    made = c;
    return &made;
}

// The map's station list: every station in index order.
class AllStations : public RIsoStationList
{
public:
    int stationCount() const override { return Stations; }
    int stationAt(int position) const override { return position >= 0 && position < Stations ? position : -1; }
};

// The view as far as loading asks: a canvas, the map's list and the map.
class LoadingView : public RDataWindowView
{
public:
    RWindow *canvas = nullptr;
    RProjector *map = nullptr;
    AllStations listed;

    RWindow *canvasWindow() const override { return canvas; }
    RIsoSurface *isoSurface() const override { return nullptr; }
    RStationFilter *stationFilter() const override { return nullptr; }
    RDrvdVariableSet *derivedVariables() const override { return nullptr; }
    const RIsoStationList *mapStationList() const override { return &listed; }
    RProjector *mapProjector() const override { return map; }
    RDivaManager *divaManager() const override { return nullptr; }
    void divaDefaults(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                      int *usePolygon) const override
    {
        *signalToNoise = 50.0;
        *nonNegativity = 0;
        bathymetryFile->clear();
        *usePolygon = 1;
    }
    void markDataWindowsForRedraw(int, int, int) override {}
    void recordChange(const QString &) override {}
    void setCurrentSelection(int, int, bool) override {}
};

struct PlainResult
{
    double seconds = -1.0;
    qint64 plottable = 0;
    double pressureSum = 0.0; // of the plottable samples
    double checksum = 0.0;
};

// One pass of the plain read, with the station capacity and the filtered
// values the window asks for.
PlainResult plainPass(RCollection &c)
{
    PlainResult r;
    const HUXVariable *x = c.variable(Temperature);
    const HUXVariable *y = c.variable(Salinity);
    const HUXVariable *z = c.variable(Pressure);
    QElapsedTimer timer;
    timer.start();
    RStation s(&c, RCollection::WorkingStationCapacity);
    for (int i = 0; i < Stations; ++i) {
        if (s.readData(i) != HUX::NoErr)
            return r;
        const double *xs = s.varValues(x, true);
        const double *ys = s.varValues(y, true);
        const double *zs = s.varValues(z, true);
        if (!xs || !ys || !zs)
            return r;
        const int n = s.sampleCount();
        for (int k = 0; k < n; ++k) {
            if (HUX::isMissing(xs[k]) || HUX::isMissing(ys[k]))
                continue;
            ++r.plottable;
            r.pressureSum += zs[k];
            r.checksum += xs[k] + ys[k];
        }
    }
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.checksum += r.pressureSum;
    return r;
}

// The plain figure of this run, once the baseline case has measured it,
// and the pressures of the plottable samples that the plain read summed.
double runPlainSeconds = -1.0;
double runPressureSum = 0.0;

// Seconds of one plain pass, also appended to times; negative when the pass
// failed or did not find the collection's plottable samples.
double timedPlainPass(RCollection &c, const Collection &made, std::vector<double> *times, double *sum)
{
    const PlainResult r = plainPass(c);
    if (r.seconds < 0 || r.plottable != made.plottable)
        return -1.0;
    times->push_back(r.seconds);
    *sum += r.checksum;
    runPressureSum = r.pressureSum;
    return r.seconds;
}

bool openCollection(benchmark::State &state, RCollection &c)
{
    if (c.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr || c.stationCount() != Stations) {
        state.SkipWithError("cannot open the collection");
        return false;
    }
    return true;
}

void plainRead(benchmark::State &state)
{
    QString error;
    const Collection *made = runCollection(&error);
    if (!made) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    RCollection c(made->path, QString());
    if (!openCollection(state, c))
        return;
    std::vector<double> times;
    if (!bench::runTimedPasses(state, "the plain read failed or missed plottable samples",
                               [&](double *sum) { return timedPlainPass(c, *made, &times, sum); }))
        return;
    const double seconds = bench::median(times);
    runPlainSeconds = seconds;
    state.counters["seconds"] = seconds;
    state.counters["values"] = static_cast<double>(made->plottable);
    std::printf("DataWindow/PlainRead: %d stations, %lld plottable samples; plain read %.3f s "
                "(collection written in %.1f s)\n",
                Stations, static_cast<long long>(made->plottable), seconds, made->writeSeconds);
}

void scatterLoad(benchmark::State &state)
{
    QString error;
    const Collection *made = runCollection(&error);
    if (!made) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    RCollection c(made->path, QString());
    if (!openCollection(state, c))
        return;
    if (runPlainSeconds < 0) {
        std::vector<double> times;
        double sum = 0.0;
        for (int pass = 0; pass < Passes; ++pass) {
            if (timedPlainPass(c, *made, &times, &sum) < 0) {
                state.SkipWithError("the plain read failed or missed plottable samples");
                return;
            }
        }
        benchmark::DoNotOptimize(sum);
        runPlainSeconds = bench::median(times);
    }
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QImage device(800, 600, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    LoadingView view;
    view.canvas = &canvas;
    RDataWindow w(&view, &c, nullptr, &device, RDataWindow::SCATTER, 10.0, 2.0, 8.0, 3.0, Temperature,
                  false, Salinity, false, Pressure, false);
    if (!w.setAxisRanges(0.0, 30.0, 33.0, 37.0, 0, 0)) {
        state.SkipWithError("the window refuses its axis ranges");
        return;
    }
    std::vector<double> times;
    const bool loaded = bench::runTimedPasses(
        state, "the window loaded another number of values than are plottable", [&](double *sum) {
            w.markForRedraw(0);
            QElapsedTimer timer;
            timer.start();
            const int n = w.loadData();
            const double seconds = timer.nsecsElapsed() / 1e9;
            if (n != made->plottable || w.estimator.count != n)
                return -1.0;
            times.push_back(seconds);
            *sum += n;
            return seconds;
        });
    if (!loaded)
        return;
    const double seconds = bench::median(times);
    double pressureSum = 0.0;
    for (int i = 0; i < w.estimator.count; ++i)
        pressureSum += w.estimator.value[i];
    if (std::fabs(pressureSum - runPressureSum) > 1e-9 * std::fabs(runPressureSum)) {
        state.SkipWithError("the window's z values are not the pressures of the plottable samples");
        return;
    }
    const double ratio = seconds > 0 ? runPlainSeconds / seconds : 0.0;
    state.counters["seconds"] = seconds;
    state.counters["plain_s"] = runPlainSeconds;
    state.counters["ratio"] = ratio;
    state.counters["values"] = static_cast<double>(made->plottable);
    std::printf("DataWindow/ScatterLoad: %d stations, %lld values loaded; window %.3f s, "
                "plain read %.3f s, ratio plain/window %.3f\n",
                Stations, static_cast<long long>(made->plottable), seconds, runPlainSeconds, ratio);
}

constexpr int SurfaceDots = 1000000;
constexpr int SurfacePasses = 3;

struct SurfaceValues
{
    std::vector<double> lon, lat, value;
};

// Values over the North Atlantic: a smooth field with some noise, at
// positions drawn uniformly over the map.
SurfaceValues surfaceValues()
{
    SurfaceValues v;
    std::mt19937 random(71);
    std::uniform_real_distribution<double> lon(-79.5, 19.5), lat(0.5, 69.5), noise(-0.5, 0.5);
    for (int i = 0; i < SurfaceDots; ++i) {
        const double x = lon(random), y = lat(random);
        v.lon.push_back(x);
        v.lat.push_back(y);
        v.value.push_back(28.0 - 0.35 * y + 2.0 * std::sin(x / 10.0) + noise(random));
    }
    return v;
}

// The values put into the window through its load calls, one per station.
bool fillSurfaceWindow(RDataWindow &w, const SurfaceValues &v)
{
    if (!w.startDataLoad(SurfaceDots, SurfaceDots, false, false, false, false))
        return false;
    int count = 0;
    for (int k = 0; k < SurfaceDots; ++k) {
        RDataWindow::StationValues one;
        double x = v.lon[size_t(k)], y = v.lat[size_t(k)];
        const double z = v.value[size_t(k)];
        one.sampleCount = 1;
        one.x = &x;
        one.y = &y;
        one.z = &z;
        w.addStationValues(k, k, &count, one);
    }
    w.setDataCount(count, SurfaceDots);
    w.clearRedrawFlags(0);
    return count == SurfaceDots;
}

// Seconds of the window's layers brought up to date and drawn on the
// image, and of its EPS export; false when the EPS could not be written.
bool drawAndExport(RDataWindow &w, QImage *image, const QString &eps, double *drawSeconds,
                   double *exportSeconds)
{
    QElapsedTimer timer;
    timer.start();
    w.updateLayers(nullptr, nullptr);
    image->fill(Qt::white);
    {
        QPainter painter(image);
        w.draw(&painter, nullptr, nullptr);
    }
    *drawSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    RPostScriptWriter writer;
    QRect box;
    box.setCoords(0, image->height(), image->width(), 0);
    if (writer.open(eps, false, box, 1.0, false) != HUX::NoErr)
        return false;
    w.draw(nullptr, &writer, nullptr);
    if (writer.finish() != HUX::NoErr)
        return false;
    *exportSeconds = timer.nsecsElapsed() / 1e9;
    return true;
}

// The plain pass: each point projected by a linear transform and drawn as
// a 5-pixel ellipse in its own colour.
double plainDots(QImage *image, const SurfaceValues &v)
{
    QElapsedTimer timer;
    timer.start();
    image->fill(Qt::white);
    QPainter painter(image);
    painter.setClipRect(QRect(40, 40, image->width() - 80, image->height() - 80));
    const double sx = (image->width() - 80) / 100.0, sy = (image->height() - 80) / 70.0;
    for (int i = 0; i < SurfaceDots; ++i) {
        const int px = int(40 + (v.lon[size_t(i)] + 80.0) * sx);
        const int py = int(image->height() - 40 - v.lat[size_t(i)] * sy);
        const QColor c = QColor::fromHsvF(std::fmod(std::fabs(v.value[size_t(i)]) / 30.0, 1.0), 1.0, 1.0);
        painter.setBrush(c);
        painter.setPen(c);
        painter.drawEllipse(px - 2, py - 2, 5, 5);
    }
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

void surfaceDots(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    RPostScriptWriter::setPrologPath(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/postscript/Inkplot4.ps"));
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-surfacedots")));
    // The window asks its collection for variables; a small one will do.
    const std::unique_ptr<RCollection> c =
        dir.isValid() ? bench::positionCollection(dir.filePath(QStringLiteral("c")), 10, &error)
                      : nullptr;
    if (!c) {
        state.SkipWithError(error.isEmpty() ? "cannot make a temporary folder" : qPrintable(error));
        return;
    }
    const SurfaceValues values = surfaceValues();
    QImage device(1280, 900, QImage::Format_ARGB32_Premultiplied);
    RWindow canvas(nullptr, &device);
    RGeographicMap map(-80.0, 20.0, 0.0, 70.0);
    LoadingView view;
    view.canvas = &canvas;
    view.map = &map;
    RDataWindow w(&view, c.get(), nullptr, &device, RDataWindow::SURFACE, 26.0, 3.0, 18.0, 4.0, 0,
                  false, 1, false, 2, false);
    if (!w.geographicMap() || !fillSurfaceWindow(w, values)) {
        state.SkipWithError("the surface window did not take its values");
        return;
    }
    const QString eps = dir.filePath(QStringLiteral("surface.eps"));
    std::vector<double> dots, dotsDrawn, dotsExported, gridded, plain;
    for (auto _ : state) {
        for (int pass = 0; pass < SurfacePasses; ++pass) {
            double drawn = 0.0, exported = 0.0, griddedDrawn = 0.0, griddedExported = 0.0;
            w.setPlotMode(RDataWindow::ColoredDots);
            const bool dotsDone = drawAndExport(w, &device, eps, &drawn, &exported);
            w.setPlotMode(RDataWindow::QuickGridding);
            const bool griddedDone =
                drawAndExport(w, &device, eps, &griddedDrawn, &griddedExported);
            if (!dotsDone || !griddedDone || w.estimator.count != SurfaceDots) {
                state.SkipWithError("the surface window was not drawn and exported");
                return;
            }
            dots.push_back(drawn + exported);
            dotsDrawn.push_back(drawn);
            dotsExported.push_back(exported);
            gridded.push_back(griddedDrawn + griddedExported);
            plain.push_back(plainDots(&device, values));
        }
        state.SetIterationTime(bench::median(dots));
    }
    const double d = bench::median(dots), g = bench::median(gridded), p = bench::median(plain);
    state.counters["dots_s"] = d;
    state.counters["gridded_s"] = g;
    state.counters["plain_s"] = p;
    std::printf("DataWindow/SurfaceDots1M: %d coloured dots drawn and exported %.3f s (drawn "
                "%.3f s, exported %.3f s; aim within 2 s: %s); quick-gridded %.3f s; plain "
                "QPainter pass %.3f s\n",
                SurfaceDots, d, bench::median(dotsDrawn), bench::median(dotsExported),
                d <= 2.0 ? "met" : "MISSED", g, p);
}

} // namespace

// The baseline first, so that the window case compares with its figure.
BENCHMARK(plainRead)
    ->Name("DataWindow/PlainRead")
    ->Iterations(Passes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scatterLoad)
    ->Name("DataWindow/ScatterLoad")
    ->Iterations(Passes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(surfaceDots)
    ->Name("DataWindow/SurfaceDots1M")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
