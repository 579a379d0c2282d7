#ifndef VIEWWINDOW_H
#define VIEWWINDOW_H

// A shown main window in a temporary home with a small installation, and a
// collection of 20 stations opened into it: station i has 3 + i % 5
// samples, except station 3 (10 samples), station 4 (40) and station 7
// (one: the store keeps no station without samples). Stations lie at
// longitude -170 + 10 i, latitude -40 + 4 i.

#include "rmainwindow.h"

#include "../collection/support/binarycollections.h"
#include "windowhome.h"

#include "allformats.h"
#include "huxerror.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rview.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>

namespace viewwindow {

using binarytest::V;

constexpr int StationCount = 20;
constexpr int SingleSampleStation = 7;

inline int samplesOf(int i)
{
    return i == SingleSampleStation ? 1 : i == 3 ? 10 : i == 4 ? 40 : 3 + i % 5;
}

inline bool makeCollection(const QString &path)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
    if (!c) {
        ADD_FAILURE() << qPrintable(HUX::lastErrorText());
        return false;
    }
    for (int i = 0; i < StationCount; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), samplesOf(i), i);
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 4));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + 10.0 * i);
        binarytest::setMeta(s, V::METALATITUDE, -40.0 + 4.0 * i);
        if (s.write(-1, false, true) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// The variables of makeCollection's profiles.
constexpr int DepthId = 0;
constexpr int TemperatureId = 1;
constexpr int SalinityId = 2;

// Temperature against depth, coloured by salinity, as the view's only data
// window (the view of an earlier case may come back with the collection),
// laid out and drawn; in plotMode unless it is negative. number gets the
// window's number on the canvas where given.
inline RDataWindow *addScatterWindow(RMainWindow *w, int plotMode = -1, int *number = nullptr)
{
    RView *view = w->currentView();
    view->deleteDataWindows();
    RDataWindow *window = view->addDataWindow(nullptr, RDataWindow::SCATTER, 11.0, 2.0, 11.0, 2.0,
                                              TemperatureId, false, DepthId, true, SalinityId, false);
    if (!window)
        return nullptr;
    if (plotMode >= 0)
        window->setPlotMode(plotMode);
    if (w->canvas()->backBuffer())
        view->resizeWindows(w->canvas()->backBuffer()->width(), w->canvas()->backBuffer()->height());
    view->updateView(-1, true);
    QApplication::processEvents();
    if (number)
        *number = view->dataWindows().indexOf(window) + 1;
    return window;
}

class ViewWindowTest : public windowhome::WindowHomeTest
{
protected:
    static void SetUpTestSuite()
    {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
    }

    void SetUp() override
    {
        WindowHomeTest::SetUp();
        // The daily hint of a map that lists no station counts as shown
        // today: tests that filter every station away do not meet its box.
        setSetting(QStringLiteral("Recent DlgShows"), QStringLiteral("MsgNoValidStation"),
                   QDateTime::currentDateTime().toString(Qt::ISODate));
        collectionPath = root.filePath(QStringLiteral("data/Stations.hux"));
        QDir().mkpath(QFileInfo(collectionPath).absolutePath());
        ASSERT_TRUE(makeCollection(collectionPath));
    }

    void TearDown() override
    {
        if (RMainWindow *w = RMainWindow::existingInstance()) {
            w->setQuiet(true);
            w->setOpenDialogCount(0);
        }
        WindowHomeTest::TearDown();
        AppStatus::instance().setStatus(AppStatus::NoCollection);
    }

    // The shown window, quiet unless asked otherwise, with the collection
    // open; null when anything failed.
    RMainWindow *openWindow(bool quiet = true)
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->setQuiet(true);
        w->releaseCollectionLayout(nullptr);
        if (!w->collectionManager()->openCollection(collectionPath, QString(),
                                                    RCollectionManager::ReadWriteAccess))
            return nullptr;
        QApplication::processEvents();
        w->setQuiet(quiet);
        return w->currentView() ? w : nullptr;
    }

    static RStationPointList &listed(RMainWindow *w)
    {
        return w->currentView()->mapWindow()->stationPoints();
    }

    // The samples of a station as the collection stores them.
    int storedSamples(RMainWindow *w, int station)
    {
        RStation probe(w->currentCollection(), 100);
        return probe.readData(station) == HUX::NoErr ? probe.sampleCount() : -1;
    }

    QString collectionPath;
};

} // namespace viewwindow

#endif
