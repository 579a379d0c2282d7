// The "$FullScreenMap$" view of a small collection on a real screen: the
// canvas in its scroll area on an X server (ctest runs this program under
// xvfb-run), the view painting the map window with the coastline package
// and the station marks, and a screenshot of the whole screen taken by
// ImageMagick's import, as a user would take one. The picture is kept as
// fullscreenmap_screenshot.png in the folder the test runs from.

#include "rcanvas.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhost.h"

#include "../viewscollection.h"

#include "appstatus.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rtextfont.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace {

class ScreenHost : public RViewHost
{
public:
    RCanvas *canvas() const override { return canvasWidget; }
    RView *currentView() const override { return view; }
    RMapPackageSet *mapPackageSet() const override { return packages; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
    RCanvas *canvasWidget = nullptr;
    RView *view = nullptr;
    RMapPackageSet *packages = nullptr;
    QStringList log;
};

TEST(ViewScreen, FullScreenMapShowsCoastlinesAndStations)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString coast = QDir(qEnvironmentVariable("TIDESCOPE_COAST_DIR")).absolutePath() + '/';
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        GTEST_SKIP() << "no coastline package built in " << coast.toStdString();
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    AppStatus::instance().setStatus(2);
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Screen.hux")), 18);
    ASSERT_TRUE(collection);

    RMapPackageSet packages(coast, QString());
    ScreenHost host;
    host.packages = &packages;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setGeometry(0, 0, 1200, 860);
    auto *canvas = new RCanvas(&host, &area, 1200, 860, Qt::white);
    host.canvasWidget = canvas;
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    RView view(&host, collection.get(), QStringLiteral("$FullScreenMap$"));
    host.view = &view;
    QObject::connect(canvas, &RCanvas::changedCanvasSize, &view, &RView::onCanvasSizeChanged);
    canvas->resize(area.viewport()->size());
    QApplication::processEvents();
    ASSERT_NE(view.mapWindow(), nullptr);
    EXPECT_EQ(view.dataWindowCount(), 0);
    EXPECT_EQ(QFileInfo(view.viewFilePath()).fileName(), QStringLiteral("FullScreenMap.xview"));

    view.resizeWindows(canvas->backBuffer()->width(), canvas->backBuffer()->height());
    view.updateView(-1, true);
    QTest::qWait(300);
    RMapWindow *map = view.mapWindow();
    {
        const HUXDomain d = map->domain();
        QStringList missing;
        for (int i = 0; i < 18; ++i)
            if (map->stationPoints().indexOfStation(i) < 0)
                missing << QString::number(i);
        EXPECT_EQ(map->stationPoints().count(), 18)
            << d.lonMin() << " " << d.lonMax() << " " << d.latMin() << " " << d.latMax() << " missing "
            << missing.join(',').toStdString();
    }
    EXPECT_EQ(map->geographicMap()->mapPackage().name(), QStringLiteral("Terrafine"));

    // The screenshot, as a user takes one.
    const QString shot = QDir::current().filePath(QStringLiteral("fullscreenmap_screenshot.png"));
    QFile::remove(shot);
    QProcess p;
    p.start(import, {QStringLiteral("-window"), QStringLiteral("root"), shot});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());

    // Where the canvas lies on the screen.
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    const double ratio = canvas->devicePixelRatioF();
    auto onScreen = [&](QPoint device) {
        return origin + QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };

    // Station marks: each listed station shows a mark that is neither the
    // page nor the sea around it.
    int marked = 0;
    for (int i = 0; i < map->stationPoints().count(); ++i) {
        const QPoint at = onScreen(QPoint(map->stationPoints().x[i], map->stationPoints().y[i]));
        marked += screen.pixel(at) != qRgb(255, 255, 255);
    }
    EXPECT_EQ(marked, 18);

    // Coastlines: the plot area holds land and sea in different colours, so
    // it is far from one colour; count the pixels of its two most common
    // colours and of the rest.
    const QRect plot = map->plotRect;
    QHash<QRgb, int> counts;
    for (int y = plot.top() + 2; y < plot.bottom() - 2; y += 3)
        for (int x = plot.left() + 2; x < plot.right() - 2; x += 3)
            ++counts[screen.pixel(onScreen(QPoint(x, y)))];
    QList<int> sizes = counts.values();
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    ASSERT_GE(sizes.size(), 2);
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    EXPECT_GT(sizes[1], total / 20) << "no second colour (land or sea) in the map";
    EXPECT_GT(sizes[0], total / 5);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
