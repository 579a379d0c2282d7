// The README's sample collection on a real screen (ctest runs this program
// under xvfb-run), as the program shows it: the first view with every
// station inside the window, kept as sample_start_screenshot.png, and a
// section over the casts of the Korea Strait with its colour bar and labels
// beside it, kept as section_colourbar_screenshot.png, both in the folder
// the test runs from. The collection is made by the program's own importer
// of the sample casts.

#include "rmainwindow.h"

#include "appstatus.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcolorbar.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rstationpointlist.h"
#include "rview.h"
#include "rviewdoc.h"
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace userviewsscreen_test {

namespace {

using namespace screenshots;

// Pixels of a clear hue in the rectangle (global coordinates).
int colouredPixelsIn(const QImage &screen, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            n += c.hsvSaturation() > 100 && c.value() > 60;
        }
    return n;
}

int darkPixelsIn(const QImage &screen, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(screen.pixel(x, y)) < 100;
    return n;
}

// The device pixels of a colour bar's cells, from its page geometry.
QRect colourBarPixels(const RDataWindow &w)
{
    int horizontal = 0;
    double x = 0, y = 0, length = 0, thickness = 0;
    w.colorBar->geometry(&horizontal, &x, &y, &length, &thickness);
    const double across = horizontal ? length : thickness;
    const double up = horizontal ? thickness : length;
    const auto device = [&w](double cmX, double cmY) {
        return w.toDevice.map(QPointF((cmX - w.placeX) * w.xUnitsPerCm + w.rangeX0,
                                      (cmY - w.placeY) * w.yUnitsPerCm + w.rangeY0));
    };
    return QRectF(device(x, y), device(x + across, y + up)).normalized().toAlignedRect();
}

TEST(UserViewsScreen, SampleAtStartAndASectionWithItsColourBar)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server and ImageMagick's import (run under xvfb-run)";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    const QString home = dir + QStringLiteral("home/");
    const QString install = dir + QStringLiteral("install/");
    QDir().mkpath(home);
    QDir().mkpath(install + QStringLiteral("bin_l64"));
    QFile::link(QStringLiteral(TIDESCOPE_HUX_PROGRAM), install + QStringLiteral("bin_l64/hux"));
    QFile::link(QStringLiteral(TIDESCOPE_STAGE_DIR "/bin_l64/Inkplot4.ps"),
                install + QStringLiteral("bin_l64/Inkplot4.ps"));
    QFile::link(QStringLiteral(TIDESCOPE_STAGE_DIR "/include"), install + QStringLiteral("include"));
    // The coastlines of the build when scripts/setup.sh made them.
    if (QFileInfo(QStringLiteral(TIDESCOPE_COAST_DIR)).isDir())
        QFile::link(QStringLiteral(TIDESCOPE_COAST_DIR), install + QStringLiteral("coast"));
    else
        QDir().mkpath(install + QStringLiteral("coast"));
    qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
    qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));

    {
        QProcess importer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        importer.setProcessEnvironment(env);
        importer.start(QStringLiteral(TIDESCOPE_IMPORT_SAMPLE_PROGRAM),
                       {QStringLiteral(TIDESCOPE_SAMPLE_FILE), dir + QStringLiteral("sample")});
        ASSERT_TRUE(importer.waitForFinished(240000));
        ASSERT_EQ(importer.exitCode(), 0) << importer.readAllStandardError().toStdString();
    }

    // The window of a first start at the size run-sample.sh shows it: 60 %
    // of its virtual screen of 1920 x 1080.
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(40, 40, 1152, 648);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->collectionManager()->openCollection(dir + QStringLiteral("sample/wod_1934_osd.hux"),
                                                       QString(), RCollectionManager::ReadWriteAccess));
    QTest::qWait(800);
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    auto *area = w->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    const RStationPointList &points = view->mapWindow()->stationPoints();
    ASSERT_EQ(points.count(), 100);
    const double ratio = w->canvas()->pixelRatio() > 0 ? w->canvas()->pixelRatio() : 1.0;
    const QPoint canvasAt = w->canvas()->mapToGlobal(QPoint(0, 0));
    int outside = 0;
    for (int i = 0; i < points.count(); ++i)
        outside += !shown.contains(canvasAt + QPoint(int(points.x[i] / ratio), int(points.y[i] / ratio)));
    EXPECT_EQ(outside, 0) << "stations off the window";
    const QImage start = takeScreenshot(QStringLiteral("sample_start_screenshot.png"));
    ASSERT_FALSE(start.isNull());

    // One section over the casts of the Korea Strait, coloured by
    // temperature.
    w->dispatchAction(79 + RViewDoc::OneSectionWin);
    QApplication::processEvents();
    const QString section = dir + QStringLiteral("Strait.sec");
    {
        QFile f(section);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">Korea Strait\n0 0.04 2\n128.6 39.7\n130.2 33.7\nStation Depths\n");
    }
    ASSERT_EQ(w->loadSection(view, section, false), 1);
    view->sectionChanged(true, true, true);
    w->redrawCanvas(true, -1);
    QTest::qWait(800);
    RDataWindow *dw = view->dataWindow(1);
    ASSERT_NE(dw, nullptr);
    ASSERT_EQ(dw->windowScope, RDataWindow::SECTION);
    ASSERT_GT(dw->estimator.count, 0) << "samples of the section";
    ASSERT_NE(dw->colorBar, nullptr);
    const QRect bar = colourBarPixels(*dw);
    ASSERT_FALSE(bar.isEmpty());
    const QRect onScreen(canvasAt + QPoint(int(bar.left() / ratio), int(bar.top() / ratio)),
                         QSize(int(bar.width() / ratio), int(bar.height() / ratio)));
    const QImage picture = takeScreenshot(QStringLiteral("section_colourbar_screenshot.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(shown.contains(onScreen)) << "the bar inside the window";
    const QRect cells = onScreen.adjusted(2, 2, -2, -2);
    EXPECT_GT(colouredPixelsIn(picture, cells), cells.width() * cells.height() / 2);
    const QRect labels = onScreen.width() < onScreen.height()
                             ? QRect(onScreen.right() + 2, onScreen.top() - 8, 40, onScreen.height() + 16)
                             : QRect(onScreen.left() - 8, onScreen.bottom() + 2, onScreen.width() + 16, 20);
    EXPECT_GT(darkPixelsIn(picture, labels), 40) << "the bar's value labels";

    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
    delete w;
    qunsetenv(RMainWindow::InstallationEnvironment);
}

} // namespace

} // namespace userviewsscreen_test
