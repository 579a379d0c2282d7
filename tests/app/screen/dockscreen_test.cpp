// The main window with the dock windows beside the canvas on a real screen
// (ctest runs this program under xvfb-run): the 20-station collection of
// the dock tests open, a station and sample current, and a screenshot of
// the whole screen taken by ImageMagick's import, as a user would take one.
// The picture is kept as docks_screenshot.png in the folder the test runs
// from.

#include "rmainwindow.h"

#include "../dockscollection.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rview.h"
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace screenshots;

// Pixels of the rectangle (global coordinates) near the colour.
int pixelsNear(const QImage &screen, const QRect &rect, const QColor &colour)
{
    int n = 0;
    const QRect r = rect.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                 && qAbs(c.blue() - colour.blue()) < 40;
        }
    }
    return n;
}

TEST(DockScreen, DockedMainWindowShowsStationAndSample)
{
    if (!onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home")) + '/';
    const QString install = root.filePath(QStringLiteral("install")) + '/';
    QDir().mkpath(home);
    QDir().mkpath(install + QStringLiteral("bin_l64"));
    QDir().mkpath(install + QStringLiteral("coast"));
    QDir().mkpath(install + QStringLiteral("include"));
    {
        QFile program(install + QStringLiteral("bin_l64/hux"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
    }
    QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
    qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));

    const QString path = root.filePath(QStringLiteral("data/Docks.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(dockstest::makeDocksCollection(path));

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    QTest::qWait(300);
    ASSERT_NE(w->currentView(), nullptr);
    {
        QFile report(w->currentCollection()->miscDir() + QStringLiteral("report.txt"));
        QDir().mkpath(w->currentCollection()->miscDir());
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("report\n");
    }
    w->currentView()->setCurrentSelection(2, 0, true);
    QTest::qWait(500);

    RDockWidget *station = w->dockWidget(RDockWidget::StationDock);
    RDockWidget *sample = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_TRUE(station && sample);
    ASSERT_TRUE(station->isVisible() && sample->isVisible());

    const QImage screen = takeScreenshot(QStringLiteral("docks_screenshot.png"));
    ASSERT_FALSE(screen.isNull());

    // The docks lie right of the canvas, and their link and flag colours
    // reach the screen.
    const QRect stationRect = globalRect(station);
    const QRect sampleRect = globalRect(sample);
    EXPECT_GT(stationRect.left(), w->mapToGlobal(QPoint(w->width() / 2, 0)).x());
    EXPECT_GT(pixelsNear(screen, globalRect(station->table()), RDockWidget::linkColor()), 20);
    EXPECT_GT(pixelsNear(screen, globalRect(sample->table()), QColor(Qt::darkGreen)), 5);
    EXPECT_GT(sampleRect.top(), stationRect.top());

    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
    delete w;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    registerAllCollectionFormats();
    registerAllDerivedKinds();
    registerAllReaders();
    AppStatus::instance().setStatus(AppStatus::NoCollection);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
