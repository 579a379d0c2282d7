// A surface window on a real screen after a station filter change (ctest
// runs this program under xvfb-run): the sample casts imported through the
// real importer, F12 for one surface window, then the station filter's
// day time from 12 h (34 of the 100 stations pass). The screenshot of the
// whole screen is kept as surface_after_filter.png in the folder the test
// runs from; the test checks that every drawn value is its station's.

#include "rmainwindow.h"

#include "../windowhome.h"

#include "dlgstationfilter.h"
#include "huxvariable.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risosurfacevar.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rview.h"
#include "screenshots.h"
#include "ui_dlgstationfilter.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace filterscreen_test {

namespace {

using FilterScreen = windowhome::WindowHomeTest;

// The first value present of the variable in the station as stored.
double firstStoredValue(RCollection *c, int varId, int station)
{
    RStation probe(c, 10000);
    HUXVariable *var = c->variable(varId);
    if (!var || probe.readData(station) != HUX::NoErr)
        return HUX::MissingValue;
    const double *v = probe.varValues(var, true);
    for (int i = 0; v && i < probe.sampleCount(); ++i)
        if (!HUX::isMissing(v[i]))
            return v[i];
    return HUX::MissingValue;
}

TEST_F(FilterScreen, SurfaceWindowAfterAStationFilterChangeShowsEachStationsValue)
{
    if (!screenshots::canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (run under xvfb-run) and ImageMagick's import";

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setQuiet(true);
    const QString sheet = root.filePath(QStringLiteral("sheets/wod_1934_osd.txt"));
    QDir().mkpath(QFileInfo(sheet).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"),
                            sheet));
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
    QApplication::processEvents();
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    w->dispatchAction(91);
    QTest::qWait(300);
    ASSERT_EQ(view->dataWindowCount(), 1);

    w->setQuiet(false);
    w->dispatchAction(51);
    DlgStationFilter *dialog = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<DlgStationFilter *>(top); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    dialog->form().fromHour->setCurrentIndex(12);
    dialog->form().buttonOk->click();
    w->setQuiet(true);
    QTest::qWait(800);

    const RStationPointList &listed = view->mapWindow()->stationPoints();
    ASSERT_EQ(listed.count(), 34);
    RDataWindow *surface = view->dataWindow(1);
    RIsoSurfaceVar *z = surface->axisIsoSurface(2);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->surfaceValue(), HUX::MissingValue) << "a value at the first level";

    // The surface window lies right of the map: the canvas is scrolled to it.
    for (QScrollArea *area : w->findChildren<QScrollArea *>())
        if (area->isAncestorOf(w->canvas()))
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QTest::qWait(300);
    const QImage screen = screenshots::takeScreenshot(QStringLiteral("surface_after_filter.png"));
    ASSERT_FALSE(screen.isNull());
    // Coloured station marks reach the canvas.
    EXPECT_GT(screenshots::saturatedPixels(screen, w->canvas()), 200);

    int drawn = 0;
    for (int k = 0; k < listed.count() && k < surface->buffers.groupSize(); ++k) {
        const int first = surface->buffers.firstPoint[k];
        const int end = k + 1 < surface->buffers.groupSize() ? surface->buffers.firstPoint[k + 1]
                                                             : surface->estimator.count;
        if (end <= first)
            continue;
        const int station = listed.stationIds[k];
        const double stored = firstStoredValue(w->currentCollection(), z->varId(), station);
        EXPECT_NEAR(surface->estimator.value[first], stored, 1e-4) << "station " << station + 1;
        ++drawn;
    }
    EXPECT_GT(drawn, 20);

    w->setQuiet(true);
    delete w;
}

} // namespace

} // namespace filterscreen_test
