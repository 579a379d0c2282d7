// Start-up to the drawn map view, in one run, for two collections:
//
//   Startup/Sample  the sample collection (data/samples/wod_1934_osd.txt
//       imported by the program's own hux_import_sample, once per run);
//   Startup/100k    a CF6 collection of 100,000 stations (made once per run).
//
// A pass makes the main window (RMainWindow::instance() in a temporary HOME,
// offscreen, with an installation whose coast/ folder is the coastline
// package that scripts/make_coast_package.py builds into the build tree),
// shows it, opens the collection into the "$FullScreenMap$" view and runs
// the event loop until the map is drawn on the canvas; then the window is
// deleted. One start before the timed passes settles the user folder, as
// the first start of a new user does.
//
// The baseline in the same run is a bare QPainter draw on a QImage of the
// canvas's size: the package's World.cdt coastline polygons (read before
// the timing by a plain reader of the CDT record layout) filled and
// outlined through a plain longitude/latitude transform, then the same
// stations' positions as points. "ratio" is start-up seconds over bare
// seconds; the aim is within 3 and, for 100,000 stations, under 2 s. Each
// figure is the median of 5 passes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchstations.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "platform.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rmainwindow.h"
#include "rmapwindow.h"
#include "rview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Passes = 5;
constexpr int BigStations = 100000;
constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 900;
// A view that has not drawn after this long counts as failed.
constexpr qint64 DrawTimeoutMs = 60000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString coastFolder()
{
    const QByteArray chosen = qgetenv("TIDESCOPE_COAST_DIR");
    return QDir::cleanPath(chosen.isEmpty() ? QStringLiteral(TIDESCOPE_BINARY_DIR "/coast")
                                            : QString::fromLocal8Bit(chosen));
}

// The CDT records of a coastline file as longitude/latitude polygons:
// int32 n, int32 m, then n float32 pairs, little-endian (the byte-order
// fallback of the drawing layer is not needed for the package we build).
std::vector<QPolygonF> readCoastline(const QString &path)
{
    std::vector<QPolygonF> polygons;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return polygons;
    const QByteArray bytes = file.readAll();
    const char *p = bytes.constData();
    qint64 at = 0;
    while (at + 8 <= bytes.size()) {
        const qint32 n = qFromLittleEndian<qint32>(p + at);
        if (n <= 0 || n > 1500 || at + 8 + qint64(n) * 8 > bytes.size())
            break;
        QPolygonF polygon;
        polygon.reserve(n);
        for (qint32 i = 0; i < n; ++i) {
            const float lon = qFromLittleEndian<float>(p + at + 8 + 8 * i);
            const float lat = qFromLittleEndian<float>(p + at + 12 + 8 * i);
            polygon << QPointF(lon, lat);
        }
        polygons.push_back(std::move(polygon));
        at += 8 + qint64(n) * 8;
    }
    return polygons;
}

// A temporary user and installation for the main window.
struct Home
{
    QTemporaryDir root{bench::benchFolderTemplate(QStringLiteral("tidescope-startup"))};
    QString home, install;
    QByteArray savedHome, savedXdg;

    bool make(QString *error)
    {
        if (!root.isValid()) {
            *error = QStringLiteral("cannot make a temporary folder");
            return false;
        }
        home = root.filePath(QStringLiteral("home"));
        install = root.filePath(QStringLiteral("install")) + QLatin1Char('/');
        QDir().mkpath(home);
        QDir().mkpath(install + QStringLiteral("bin_l64"));
        QDir().mkpath(install + QStringLiteral("include"));
        QFile program(install + QStringLiteral("bin_l64/hux"));
        if (!program.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write the installation");
            return false;
        }
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                               | QFileDevice::ExeOwner);
        if (!QFile::link(coastFolder(), install + QStringLiteral("coast"))) {
            *error = QStringLiteral("cannot link the coastline packages");
            return false;
        }
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        return true;
    }

    ~Home()
    {
        if (savedHome.isEmpty())
            return;
        qputenv("HOME", savedHome);
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }
};

struct Start
{
    double seconds = -1;
    // Where the time went: the window made and shown, the collection opened
    // (openCollection returned), the view drawn on the canvas.
    double window = 0, open = 0, draw = 0;
    QSize canvas;
    int listed = 0;
};

// One start: window, collection, drawn map view.
Start startOnce(const QString &collectionPath)
{
    Start s;
    QElapsedTimer timer;
    timer.start();
    RMainWindow *w = RMainWindow::instance();
    if (!w)
        return s;
    w->setQuiet(true);
    w->resize(WindowWidth, WindowHeight);
    w->show();
    w->releaseCollectionLayout(nullptr);
    s.window = timer.nsecsElapsed() / 1e9;
    if (w->collectionManager()->openCollection(collectionPath,
                                                QStringLiteral("$FullScreenMap$"),
                                                RCollectionManager::ReadWriteAccess)) {
        s.open = timer.nsecsElapsed() / 1e9 - s.window;
        RView *view = nullptr;
        while (timer.elapsed() < DrawTimeoutMs) {
            QApplication::processEvents();
            view = w->currentView();
            if (view && view->isWindowReady(0))
                break;
        }
        if (view && view->isWindowReady(0)) {
            s.seconds = timer.nsecsElapsed() / 1e9;
            s.draw = s.seconds - s.window - s.open;
            if (const QPixmap *buffer = view->backBuffer())
                s.canvas = buffer->size();
            s.listed = view->mapWindow()->stationPoints().count();
        }
    }
    w->close();
    delete RMainWindow::existingInstance();
    QApplication::processEvents();
    return s;
}

// The stations' positions as the inventory keeps them.
bool stationPositions(const QString &path, std::vector<QPointF> *positions)
{
    RCollection c(path, QString());
    if (c.open(RCollectionManager::ReadOnlyAccess, QString()) == HUX::CollOpenErr)
        return false;
    c.updateInventory(false, false);
    RCollectionInventory *inventory = c.inventory();
    const int n = c.stationCount();
    if (!inventory || n < 1)
        return false;
    std::vector<int> ids(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        ids[size_t(i)] = i;
    std::vector<double> lon(size_t(n), 0.0), lat(size_t(n), 0.0);
    const double domain[2] = {-180.0, 180.0};
    inventory->stationLongitudes(lon.data(), n, ids.data(), domain);
    inventory->HUXCollectionInventory::stationLatitudes(lat.data(), n, ids.data());
    positions->clear();
    for (int i = 0; i < n; ++i)
        positions->emplace_back(lon[size_t(i)], lat[size_t(i)]);
    return true;
}

// The bare draw: the coastline filled and outlined, then the stations.
double bareDraw(QSize size, const std::vector<QPolygonF> &coast,
                const std::vector<QPointF> &stations)
{
    QElapsedTimer timer;
    timer.start();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QTransform toPixels;
    toPixels.translate(0, size.height());
    toPixels.scale(size.width() / 360.0, -size.height() / 180.0);
    toPixels.translate(180.0, 90.0);
    painter.setBrush(QColor(200, 190, 160));
    painter.setPen(QPen(Qt::black, 0));
    for (const QPolygonF &p : coast)
        painter.drawPolygon(toPixels.map(p));
    std::vector<QPointF> points(stations.size());
    for (size_t i = 0; i < stations.size(); ++i)
        points[i] = toPixels.map(stations[i]);
    painter.setPen(QPen(Qt::red, 3));
    painter.drawPoints(points.data(), int(points.size()));
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

// The sample collection, imported by the program's own tool.
QString importSample(const QString &folder, QString *error)
{
    const QString tool = QStringLiteral(TIDESCOPE_BINARY_DIR "/src/app/hux_import_sample");
    const QString sheet = QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt");
    if (!QFileInfo(tool).isExecutable()) {
        *error = QStringLiteral("hux_import_sample is not built");
        return QString();
    }
    QProcess p;
    p.start(tool, {sheet, folder});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        *error = QStringLiteral("hux_import_sample failed: ")
                 + QString::fromLocal8Bit(p.readAllStandardError());
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

void startup(benchmark::State &state, bool big)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString appError;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&appError);
    if (!appError.isEmpty()) {
        state.SkipWithError(appError.toStdString().c_str());
        return;
    }
    Platform::useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Tidescope"));
    static const bool registered = [] {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
        return true;
    }();
    (void)registered;

    QString error;
    if (!QFileInfo(coastFolder() + QStringLiteral("/Terrafine/World.cdt")).isFile()) {
        state.SkipWithError("no coastline package; run scripts/make_coast_package.py");
        return;
    }
    Home home;
    if (!home.make(&error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QString path;
    if (big) {
        const QString folder = home.root.filePath(QStringLiteral("big"));
        const std::unique_ptr<RCollection> made =
            bench::positionCollection(folder, BigStations, &error);
        if (made)
            path = made->path();
    } else {
        path = importSample(home.root.filePath(QStringLiteral("sample")), &error);
    }
    if (path.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    std::vector<QPointF> stations;
    if (!stationPositions(path, &stations)) {
        state.SkipWithError("cannot read the stations' positions");
        return;
    }
    const std::vector<QPolygonF> coast =
        readCoastline(coastFolder() + QStringLiteral("/Terrafine/World.cdt"));

    // The first start of a new user copies the user files.
    const Start settle = startOnce(path);
    if (settle.seconds < 0) {
        state.SkipWithError("the map view was not drawn");
        return;
    }
    std::vector<double> starts, bare, windows, opens, draws;
    Start last;
    for (auto _ : state) {
        for (int pass = 0; pass < Passes; ++pass) {
            last = startOnce(path);
            if (last.seconds < 0) {
                state.SkipWithError("the map view was not drawn");
                return;
            }
            starts.push_back(last.seconds);
            windows.push_back(last.window);
            opens.push_back(last.open);
            draws.push_back(last.draw);
            bare.push_back(bareDraw(last.canvas, coast, stations));
        }
        state.SetIterationTime(median(starts));
    }
    const double s = median(starts), b = median(bare);
    const double ratio = b > 0 ? s / b : 0.0;
    state.counters["stations"] = double(stations.size());
    state.counters["listed"] = last.listed;
    state.counters["startup_ms"] = s * 1e3;
    state.counters["bare_ms"] = b * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["window_ms"] = median(windows) * 1e3;
    state.counters["open_ms"] = median(opens) * 1e3;
    state.counters["draw_ms"] = median(draws) * 1e3;
    const bool met = ratio <= 3.0 && (!big || s < 2.0);
    std::printf("\nStart-up to the drawn map view, %zu stations (%d listed) on a %dx%d canvas: "
                "%.3f s; bare draw of the coastline and the stations %.3f s; ratio %.1f "
                "(aim within 3%s: %s); window %.3f s, opening %.3f s, drawing %.3f s\n",
                stations.size(), last.listed, last.canvas.width(), last.canvas.height(), s, b,
                ratio, big ? " and under 2 s" : "", met ? "met" : "MISSED", median(windows),
                median(opens), median(draws));
}

BENCHMARK_CAPTURE(startup, Sample, false)
    ->Name("Startup/Sample")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup, Big, true)
    ->Name("Startup/100k")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
