// The view's selection commands and pointer read-out: the status-bar text
// over the canvas, the map and data windows, sample picks in data windows,
// the pick-list and section commands and the station filter dialog's end.

#include "viewfixture.h"

#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rsection.h"
#include "rsettingsfile.h"
#include "rtextalignment.h"
#include "rview.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

namespace viewselection_test {

namespace {

using viewstest::DepthId;
using viewstest::SalinityId;
using viewstest::TemperatureId;

class ViewSelection : public viewstest::ViewFixture
{
protected:
    RDataWindow *data(int id) const { return view->dataWindow(id); }
    QStringList recorded() const { return host.undoLabels; }

    static QPoint pixelOf(const RWindow *w, double u, double v)
    {
        return QPoint(w->toPixelX(u), w->toPixelY(v));
    }

    // The two numbers of a read-out "name:  a / b" with the given number
    // of decimals each; false when the text has another form.
    static bool numbersOf(const QString &text, const QString &prefix, int xDecimals,
                          int yDecimals, double *a, double *b)
    {
        const QString number = QStringLiteral("(-?\\d+%1)");
        const auto decimals = [](int d) {
            return d > 0 ? QStringLiteral("\\.\\d{%1}").arg(d) : QString();
        };
        const QRegularExpression re(
            QLatin1Char('^') + QRegularExpression::escape(prefix)
            + number.arg(decimals(xDecimals)) + QStringLiteral(" / ")
            + number.arg(decimals(yDecimals)) + QLatin1Char('$'));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            return false;
        *a = m.captured(1).toDouble();
        *b = m.captured(2).toDouble();
        return true;
    }
};

TEST_F(ViewSelection, NoReadOutWithoutACollectionOrWhileBusy)
{
    for (int status : {0, 1, 4, 64}) {
        AppStatus::instance().setStatus(status);
        EXPECT_EQ(view->positionInfo(QPoint(100, 100), -1, {}), QString()) << status;
    }
}

TEST_F(ViewSelection, CanvasAndLayoutEditingShowThePagePositionInCentimetres)
{
    const RWindow *canvas = view->canvasWindow();
    const QPoint p = pixelOf(canvas, 5.0, 3.0);
    const double cmPerPixel = 1.0 / canvas->xPixelsPerCm;
    // max(0, 1 - trunc(log10(cm per pixel))), worked out by hand for the
    // surface: some 0.03 cm per pixel give two decimals.
    ASSERT_GT(cmPerPixel, 0.01);
    ASSERT_LT(cmPerPixel, 0.1);
    double x = 0, y = 0;
    const QString canvasText = view->positionInfo(p, -1, {});
    ASSERT_TRUE(numbersOf(canvasText, QStringLiteral("Canvas:  "), 2, 2, &x, &y))
        << qPrintable(canvasText);
    EXPECT_NEAR(x, 5.0, cmPerPixel + 0.005);
    EXPECT_NEAR(y, 3.0, cmPerPixel + 0.005);

    // While the layout is edited every window reads as the page, and no
    // objects are listed.
    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    for (int id : {0, 1}) {
        const QString text = view->positionInfo(p, id, {RGObjectId(id, 0, -1)});
        ASSERT_TRUE(numbersOf(text, RView::windowName(id, true) + QStringLiteral(":  "), 2, 2,
                              &x, &y))
            << qPrintable(text);
        EXPECT_NEAR(x, 5.0, cmPerPixel + 0.005);
    }
}

TEST_F(ViewSelection, MapShowsLongitudeAndLatitude)
{
    const RMapWindow *map = view->mapWindow();
    // A 360-degree map is of size class 1: one decimal.
    ASSERT_EQ(map->domainSizeClass(0), 1);
    const QString text = view->positionInfo(pixelOf(map, -120.0, -20.0), 0, {});
    const QRegularExpression re(QStringLiteral("^Map:  (\\d+\\.\\d)°W / (\\d+\\.\\d)°S$"));
    const QRegularExpressionMatch m = re.match(text);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(text);
    const double degreesPerPixel = 360.0 / map->plotRect.width();
    EXPECT_NEAR(m.captured(1).toDouble(), 120.0, degreesPerPixel + 0.05);
    EXPECT_NEAR(m.captured(2).toDouble(), 20.0, degreesPerPixel + 0.05);
}

TEST_F(ViewSelection, DataWindowsShowTheirValuesWithTheVariablesDigits)
{
    RDataWindow *w = data(1);
    const int dx = w->axisVarSignificantDigits(0);
    const int dy = w->axisVarSignificantDigits(1);
    double x = 0, y = 0;
    const QString text = view->positionInfo(pixelOf(w, 4.0, 25.0), 1, {});
    ASSERT_TRUE(numbersOf(text, QStringLiteral("Window 1:  "), dx, dy, &x, &y))
        << qPrintable(text);
    EXPECT_NEAR(x, 4.0, 1.5 / std::fabs(w->xPixelsPerUnit) + 0.5 * std::pow(10.0, -dx));
    EXPECT_NEAR(y, 25.0, 1.5 / std::fabs(w->yPixelsPerUnit) + 0.5 * std::pow(10.0, -dy));

    // The objects under the mouse, by short window name and 1-based index.
    EXPECT_TRUE(view->positionInfo(pixelOf(w, 4.0, 25.0), 1, {RGObjectId(2, 0, -1)})
                    .endsWith(QStringLiteral(" - Object: 2.1")));
    EXPECT_TRUE(view->positionInfo(pixelOf(w, 4.0, 25.0), 1,
                                   {RGObjectId(-1, 0, 0), RGObjectId(0, 2, 1)})
                    .endsWith(QStringLiteral(" - Objects: C.1, M.3")));

    // A window that has not drawn its data gives its name only.
    w->resetSavedArea();
    EXPECT_EQ(view->positionInfo(pixelOf(w, 4.0, 25.0), 1, {}), QStringLiteral("Window 1:"));
}

TEST_F(ViewSelection, AnOverlayNamesTheWindowItLiesOn)
{
    RDataWindow *over = data(2);
    double width, x, height, y;
    data(1)->getNominalPlacement(&width, &x, &height, &y);
    over->setNominalPlacement(width, x, height, y);
    over->setWindowType(1);
    view->updateView(-1, true);
    ASSERT_EQ(view->windowsToDraw(2), QList<int>({1, 2}));
    EXPECT_TRUE(view->positionInfo(pixelOf(over, 4.0, 35.02), 2, {})
                    .startsWith(QStringLiteral("Window 2 on 1:  ")))
        << qPrintable(view->positionInfo(pixelOf(over, 4.0, 35.02), 2, {}));
    EXPECT_TRUE(view->positionInfo(pixelOf(data(1), 4.0, 20.0), 1, {})
                    .startsWith(QStringLiteral("Window 1:  ")));
}

TEST_F(ViewSelection, AClickInADataWindowMakesTheSampleThereCurrent)
{
    // Station i, sample k lies at temperature i + k and depth 10 k: station
    // 5, sample 2 alone at (7, 20).
    const QPoint p = pixelOf(data(1), 7.0, 20.0);
    view->pickSampleAt(p + QPoint(1, -1), false);
    EXPECT_EQ(view->currentStation(), 5);
    EXPECT_EQ(view->currentSample(), 2);

    view->pickSampleAt(pixelOf(data(1), 3.0, 10.0), false, 1);
    EXPECT_EQ(view->currentStation(), 2);
    EXPECT_EQ(view->currentSample(), 1);

    // Outside every data window, or for the map, nothing changes.
    view->pickSampleAt(QPoint(2, 2), false);
    view->pickSampleAt(p, false, 0);
    EXPECT_EQ(view->currentStation(), 2);
}

TEST_F(ViewSelection, PickListCommands)
{
    RPickList &list = view->mapWindow()->pickList();
    view->setCurrentSelection(3, 0, false);
    ASSERT_EQ(view->currentStation(), 3);
    EXPECT_EQ(view->pickListCommand(RView::RemoveFromPickList), 0);
    EXPECT_TRUE(recorded().isEmpty());
    view->setPickLabelAlignment(7);
    EXPECT_EQ(view->pickListCommand(RView::AddToPickList), 1);
    EXPECT_EQ(list.stationIds(), QVector<int>({3}));
    RTextAlignment alignment;
    list.getEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &alignment);
    EXPECT_EQ(alignment.code(), 7);
    EXPECT_EQ(view->pickListCommand(RView::AddToPickList), 0);

    view->setCurrentSelection(6, 0, false);
    EXPECT_EQ(view->pickListCommand(RView::AddToPickList), 1);
    EXPECT_EQ(view->pickListCommand(RView::RemoveFromPickList), 1);
    EXPECT_EQ(list.stationIds(), QVector<int>({3}));
    EXPECT_EQ(view->pickListCommand(RView::ClearPickList), 1);
    EXPECT_EQ(view->pickListCommand(RView::ClearPickList), 0);
    EXPECT_EQ(view->pickListCommand(224), 0);
    EXPECT_EQ(recorded(), QStringList({"Add Station (ID=4) to Pick List",
                                       "Add Station (ID=7) to Pick List",
                                       "Remove Station (ID=7) from Pick List",
                                       "Remove All Stations from Pick List"}));
}

TEST_F(ViewSelection, DoubleClickAddsTheStationWithItsLabelTowardsTheClick)
{
    RMapWindow *map = view->mapWindow();
    view->setCurrentSelection(2, 0, false);
    const int i = map->stationPoints().indexOfStation(2);
    ASSERT_GE(i, 0);
    const QPoint station(map->stationPoints().x[i], map->stationPoints().y[i]);

    // A click to the right of the station and one above it.
    ASSERT_TRUE(view->addCurrentStationToPickList(station + QPoint(30, 0)));
    RTextAlignment right;
    map->pickList().getEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &right);
    EXPECT_EQ(right.code(), RTextAlignment::fromDirection(station, station + QPoint(30, 0)).code());
    EXPECT_FALSE(view->addCurrentStationToPickList(station));
    EXPECT_EQ(recorded(), QStringList({"Add Station (ID=3) to Pick List"}));

    view->setPickLabelAlignment(station + QPoint(0, -30));
    EXPECT_EQ(view->pickLabelAlignment(),
              RTextAlignment::fromDirection(station, station + QPoint(0, -30)).code());
    EXPECT_NE(view->pickLabelAlignment(), right.code());
    // A station the map does not list gives the middle code.
    ASSERT_TRUE(view->zoomWindow(map, QRectF(-135.0, 0.0, 40.0, -30.0), false));
    view->setCurrentSelection(0, 0, false);
    ASSERT_EQ(view->currentStation(), 0);
    ASSERT_LT(map->stationPoints().indexOfStation(0), 0);
    view->setPickLabelAlignment(station + QPoint(0, -30));
    EXPECT_EQ(view->pickLabelAlignment(), 5);
}

TEST_F(ViewSelection, SectionCommands)
{
    RSection &section = view->mapWindow()->section();
    view->setViewFilePath(dir.filePath(QStringLiteral("Atlantic.xview")));
    host.accept = true;
    EXPECT_EQ(view->sectionCommand(RView::RemoveSection), 0);
    EXPECT_EQ(view->sectionCommand(RView::SectionProperties), 0);
    EXPECT_EQ(view->sectionCommand(RView::SaveSectionAs), 0);

    // Defining: the host's loader draws the track; 0 from the loader ends
    // the command, 2 records nothing.
    const double lon[] = {-170.0, -100.0};
    const double lat[] = {-40.0, -5.0};
    host.sectionLoader = [&](RView *, const QString &path, bool interactive) {
        EXPECT_TRUE(path.isEmpty());
        EXPECT_TRUE(interactive);
        return 0;
    };
    EXPECT_EQ(view->sectionCommand(RView::DefineSection), 0);
    host.sectionLoader = [&](RView *, const QString &, bool) {
        section.setTrack(lon, lat, 2);
        return 1;
    };
    EXPECT_EQ(view->sectionCommand(RView::DefineSection), 1);
    ASSERT_TRUE(section.isDefined());
    EXPECT_TRUE(section.isComputed());
    EXPECT_EQ(recorded(), QStringList({"Manage Section"}));
    // The map lists its stations anew after a zoom; the track stays.
    ASSERT_TRUE(view->zoomWindow(view->mapWindow(), QRectF(-175.0, 0.0, 80.0, -45.0), false));
    EXPECT_TRUE(section.isDefined());
    EXPECT_TRUE(section.isComputed());

    // Loading offers the view's folder and name when the section has no
    // file, and reads only a file that exists.
    host.chosenPath = dir.filePath(QStringLiteral("missing.sec"));
    int loads = 0;
    host.sectionLoader = [&](RView *, const QString &path, bool interactive) {
        ++loads;
        EXPECT_EQ(path, dir.filePath(QStringLiteral("Track.sec")));
        EXPECT_FALSE(interactive);
        return 2;
    };
    EXPECT_EQ(view->sectionCommand(RView::LoadSection), 0);
    EXPECT_EQ(host.offeredPath, dir.filePath(QStringLiteral("Atlantic.sec")));
    EXPECT_EQ(host.dialogTitles.last(), "Open Section...|Section Files (*.sec)");
    ASSERT_TRUE(section.save(dir.filePath(QStringLiteral("Track.sec"))));
    host.chosenPath = dir.filePath(QStringLiteral("Track.sec"));
    EXPECT_EQ(view->sectionCommand(RView::LoadSection), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(recorded().size(), 2);

    EXPECT_EQ(view->sectionCommand(RView::SectionProperties), 1);
    EXPECT_EQ(view->sectionCommand(RView::RemoveSection), 1);
    EXPECT_FALSE(section.isDefined());
    EXPECT_EQ(recorded(), QStringList({"Manage Section", "Zoom Map", "Manage Section",
                                       "Manage Section"}));
}

TEST_F(ViewSelection, StationFilterDialogEndKeepsItsPageAndRecordsWhenAccepted)
{
    const auto page = [&]() {
        const RSettingsFile settings(collection->settingsFilePath(), nullptr,
                                     QStringLiteral("Recent"));
        return settings.intValue(QStringLiteral("StatSelCriteria_Page"), -1);
    };
    view->finishSetStationFilterSettings(30);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(recorded().isEmpty());

    // The dialog the host makes is shown, told to delete itself and heard
    // when it ends: accepted on page 2.
    QPointer<QDialog> dialog = new QDialog;
    host.stationFilterDialog = dialog;
    view->editStationFilter();
    EXPECT_EQ(host.stationFilterPage, 3);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->done(21);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(recorded(), QStringList({"Edit Station Filter"}));

    host.stationFilterDialog = nullptr;
    view->editStationFilter(); // no main window's dialog: nothing happens
    EXPECT_EQ(recorded().size(), 1);
}

TEST_F(ViewSelection, VariableIdentificationAsksTheMainWindow)
{
    int parameter = -1;
    host.chosenIndex = SalinityId;
    EXPECT_FALSE(view->identifyVariable(QStringLiteral("PSAL"), &parameter));
    EXPECT_EQ(host.dialogTitles.last(), "Identify Variable|PSAL");
    host.accept = true;
    EXPECT_TRUE(view->identifyVariable(QStringLiteral("PSAL"), &parameter));
    EXPECT_EQ(parameter, SalinityId);
    EXPECT_TRUE(recorded().isEmpty());

    RView alone(nullptr, nullptr);
    EXPECT_FALSE(alone.identifyVariable(QStringLiteral("PSAL"), &parameter));
}

} // namespace

} // namespace viewselection_test
