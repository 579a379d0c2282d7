#ifndef MAPFIXTURE_H
#define MAPFIXTURE_H

// A view over the meridional section of 20 CTD stations along 30 W (and
// three stations along 50 W) as the dialog tests of the station map, the
// axis ranges and the isopycnals use it: the global station map, a T-S
// window (practical salinity against potential temperature), a SECTION
// window of temperature along the section and a longitude/latitude window
// drawn on the map projection. The host answers the map properties
// request with the real dialog, as the main window does, and knows the
// map package folder of tests/data/maplayers.

#include "meridionalsection.h"
#include "modaldriver.h"
#include "viewfixture.h"

#include "appstatus.h"
#include "dlgmapproperties.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdialog.h"
#include "rgeographicmap.h"
#include "rkeyvariables.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rstationfilter.h"
#include "rtextfont.h"
#include "rview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace maptest {

using meridional::Pressure;
using meridional::Salinity;
using meridional::Temperature;

constexpr int LonId = 100000;
constexpr int LatId = 100001;

// The map package folder of the tests, with the package "Strait".
inline QString packagesFolder()
{
    return QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/maplayers/");
}

class MapHost : public viewstest::RecordingHost
{
public:
    QString user;
    QString install;
    RMapPackageSet *packages = nullptr;
    RView *view = nullptr;
    QStringList viewerPaths;
    bool editMapProperties(RView *v, int *page) override
    {
        DlgMapProperties dialog(nullptr, v->mapWindow(), v->stationFilter(), page);
        return dialog.exec() == QDialog::Accepted;
    }
    QString userFolder() const override { return user; }
    QString installationFolder() const override { return install; }
    RMapPackageSet *mapPackageSet() const override { return packages; }
    RView *currentView() const override { return view; }
    bool spawnViewer(const QString &path, bool) override
    {
        viewerPaths << path;
        return true;
    }
};

class MapFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerAllDerivedKinds(); }

    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        const QString path = dir.filePath(QStringLiteral("Line.hux"));
        ASSERT_TRUE(meridional::writeCollection(path));
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        // The salinity is the collection's practical salinity.
        ASSERT_NE(collection->keyVariables(), nullptr);
        collection->keyVariables()->setRoleAssociation(4, Salinity);
        host.user = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
        QDir().mkpath(host.user + QStringLiteral("palettes"));
        for (const char *name : {"Hux", "Rainbow", "grey"})
            writePalette(host.user + QStringLiteral("palettes/") + QLatin1String(name)
                         + QStringLiteral(".pal"));
        // An installation whose program folder holds the source tree's wind
        // rose.
        host.install = dir.filePath(QStringLiteral("install")) + QLatin1Char('/');
        QDir().mkpath(host.install + QStringLiteral("bin_l64"));
        QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/program/windrose.png"),
                    host.install + QStringLiteral("bin_l64/windrose.png"));
        packageSet = std::make_unique<RMapPackageSet>(packagesFolder(), QString());
        host.packages = packageSet.get();
        RDialog::setMainWindow(&host);

        view = std::make_unique<RView>(&host, collection.get());
        host.view = view.get();
        view->onCanvasSizeChanged(1200, 900);
        map = view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        map->setMapPackageSet(packageSet.get());
        map->setResolutionName(RMapPackageSet::automaticName());
        // The package a drawn map has chosen for its series.
        map->geographicMap()->setResolution(map->resolutionName(), packageSet.get(), true);
        view->setStationFilter(new RStationFilter(collection.get(), map->geographicMap()));
        thetaId = meridional::addTheta(collection.get());
        ASSERT_NE(collection->variable(thetaId), nullptr);
        ts = view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, Salinity,
                                 false, thetaId, false, HUX::MissingInt, false);
        const double lon[2] = {-30.0, -30.0}, lat[2] = {-50.0, 50.0};
        map->section().setTrack(lon, lat, 2);
        map->section().computeStations();
        section = view->addDataWindow(nullptr, RDataWindow::SECTION, 9.0, 12.0, 9.0, 1.5,
                                      RDrvdVariableSet::SectionCoordinateId, false, Pressure,
                                      true, Temperature, false);
        lonLat = view->addDataWindow(map->geographicMap(), RDataWindow::SCATTER, 9.0, 23.0, 9.0,
                                     1.5, LonId, false, LatId, false, Temperature, false);
        view->updateView(-1, true);
        view->resetHistory(false);
        view->setModified(false);
        host.undoLabels.clear();
    }

    void TearDown() override
    {
        view.reset();
        RDialog::setMainWindow(nullptr);
        AppStatus::instance().setStatus(0);
    }

    // A palette file of 256 grey levels.
    static void writePalette(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 256; ++i)
            file.write(QByteArray::number(i) + ' ' + QByteArray::number(i) + ' '
                       + QByteArray::number(255 - i) + '\n');
    }

    // The view saved as a document; the path of the file.
    QString saveView(const QString &name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".xview"));
        EXPECT_TRUE(view->save(path, false)) << qPrintable(path);
        return path;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    MapHost host;
    std::unique_ptr<RMapPackageSet> packageSet;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    RMapWindow *map = nullptr;
    RDataWindow *ts = nullptr;
    RDataWindow *section = nullptr;
    RDataWindow *lonLat = nullptr;
    int thetaId = -1;
};

} // namespace maptest

#endif
