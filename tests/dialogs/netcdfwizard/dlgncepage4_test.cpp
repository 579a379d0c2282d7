// The subset page of the netCDF set-up wizard: thinning to the station
// limit, the sampled map positions, zooming into the map, the full domain
// and subsetting one dimension.

#include "ncemulationrecords.h"
#include "wizardroad.h"

#include "dlgncepage2.h"
#include "dlgncepage3.h"
#include "dlgncepage4.h"
#include "dlgncsubsetdim.h"
#include "rgeographicmap.h"
#include "rwindow.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace wizardroad;

namespace {

// A track: longitude and latitude on one dimension of n indices.
struct Track
{
    explicit Track(int64_t n)
    {
        dim = r.dim("obs", n, RNcDimension::Y);
        lon = r.var("lon", {dim}, "degrees_east");
        lat = r.var("lat", {dim}, "degrees_north");
        r.setCoordinates(lon, lat, dim, dim);
    }
    RecordReader r;
    int dim, lon, lat;
};

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The zoom rectangle of a longitude and latitude box in the window's units.
QRectF boxRect(const DlgNcePage4 *p, double west, double east, double south, double north)
{
    double x[2] = {west, east};
    double y[2] = {south, north};
    p->map()->project(2, x, y);
    return QRectF(QPointF(x[0], y[1]), QPointF(x[1], y[0]));
}

} // namespace

// A track thins by one stride of ceil(n / limit): a stride applied once
// divides its stations by the stride, not by the stride squared.
TEST(StationLimit, TrackTakesOneStrideOfTheRatio)
{
    struct Case
    {
        int64_t n;
        int64_t stride;
        int stations;
    } cases[] = {{300000, 1, 300000}, {300001, 2, 150001}, {700000, 3, 233334},
                 {1000000, 4, 250000}, {2999999, 10, 300000}, {12, 1, 12}};
    for (const Case &c : cases) {
        Track t(c.n);
        EXPECT_EQ(t.r.thinToStationLimit(300000), c.stations) << c.n;
        EXPECT_EQ(t.r.d(t.dim).incIDX, c.stride) << c.n;
        EXPECT_LE(t.r.stationCount(nullptr, nullptr), 300000) << c.n;
    }
}

// Equal strides of ceil(sqrt(n / limit)) can leave a few stations too many
// when the index counts round up (1095 x 1095 at stride 2: 548 x 548); the
// next stride keeps to the limit.
TEST(StationLimit, GridTakesEqualStridesAndKeepsToTheLimit)
{
    struct Case
    {
        int64_t nx, ny;
        int64_t stride;
    } cases[] = {{500, 600, 1}, {1000, 1000, 2}, {1001, 999, 2}, {1095, 1095, 3}, {3000, 1000, 4}};
    for (const Case &c : cases) {
        RecordReader r;
        const int y = r.dim("lat", c.ny, RNcDimension::Y);
        const int x = r.dim("lon", c.nx, RNcDimension::X);
        const int lat = r.coord(y);
        const int lon = r.coord(x);
        r.var("sst", {y, x});
        r.setCoordinates(lon, lat, x, y);
        const int n = r.thinToStationLimit(300000);
        EXPECT_LE(n, 300000) << c.nx << " x " << c.ny;
        EXPECT_EQ(r.d(x).incIDX, r.d(y).incIDX);
        EXPECT_EQ(r.d(x).incIDX, c.stride) << c.nx << " x " << c.ny;
        EXPECT_EQ(int64_t(n), ((c.nx + c.stride - 1) / c.stride) * ((c.ny + c.stride - 1) / c.stride));
    }
}

namespace {

class SubsetPage : public WizardRoad
{
protected:
    // Walks to page 4 over the file (with the dummy primary variable when
    // asked), runs body there and cancels.
    void run(const QString &file, bool dummy, std::function<void(DlgNcEmulation &, DlgNcePage4 *)> body)
    {
        ASSERT_FALSE(file.isEmpty());
        bool ran = false;
        open(file, [&](DlgNcEmulation &w) {
            w.nextButton()->click();
            w.nextButton()->click();
            if (dummy)
                w.page3()->dummyButton()->click();
            w.nextButton()->click();
            EXPECT_NE(w.page4(), nullptr);
            if (w.page4()) {
                body(w, w.page4());
                ran = true;
            }
            return false;
        });
        EXPECT_TRUE(ran);
    }
};

} // namespace

TEST_F(SubsetPage, GridCountListAndSampledPositions)
{
    run(make("wizard_grid.cdl"), false, [](DlgNcEmulation &w, DlgNcePage4 *p) {
        EXPECT_EQ(p->infoLabel()->text(),
                  QStringLiteral("12 stations. You can reduce the number of stations by subsetting one or more "
                                 "dimensions or by zooming into the map."));
        EXPECT_EQ(texts(p->dimensionList()),
                  (QStringList{"time[2]  use[0:1:1]", "lat[3]  use[0:1:2]", "lon[4]  use[0:1:3]"}));
        EXPECT_TRUE(p->canDrawMap());
        EXPECT_TRUE(p->zoomButton()->isEnabled());
        EXPECT_FALSE(p->subsetButton()->isEnabled());
        EXPECT_EQ(p->drawnPositions(), 12);
        EXPECT_DOUBLE_EQ(p->dotSize(), 15.0 / std::sqrt(12.0 / 15.0));
        EXPECT_GE(p->gridColumns(), 1);
        EXPECT_GE(p->gridRows(), 1);
        EXPECT_EQ(p->lonStep(), 1);
        EXPECT_EQ(p->latStep(), 1);
        p->dimensionList()->setCurrentRow(1);
        emit p->dimensionList()->itemClicked(p->dimensionList()->item(1));
        EXPECT_TRUE(p->subsetButton()->isEnabled());
        EXPECT_TRUE(w.finishButton()->isEnabled());
    });
}

// A window whose pixel rectangle is too small for one column or row of
// positions still samples with a step, not a division by zero.
TEST_F(SubsetPage, TinyWindowStillSamples)
{
    run(make("wizard_grid.cdl"), false, [](DlgNcEmulation &, DlgNcePage4 *p) {
        p->window()->setNominalPlacement(0.001, 1.5, 0.001, 0.5);
        p->window()->updateMapPlacement();
        p->redraw(false);
        EXPECT_EQ(p->gridColumns(), 1);
        EXPECT_EQ(p->gridRows(), 1);
        EXPECT_GE(p->lonStep(), 1);
        EXPECT_GE(p->drawnPositions(), 1);
    });
}

TEST_F(SubsetPage, FewStationsUseTheLargeDot)
{
    run(make("wizard_ragged.cdl"), false, [](DlgNcEmulation &, DlgNcePage4 *p) {
        EXPECT_TRUE(p->infoLabel()->text().startsWith(QStringLiteral("3 stations.")));
        EXPECT_DOUBLE_EQ(p->dotSize(), 7.5);
        EXPECT_EQ(p->drawnPositions(), 3);
    });
}

// Zooming into the grid keeps the longitude and latitude indices whose
// coordinates lie in the box; a rectangle equal to the current range, or
// an aborted zoom, changes nothing; Full Domain brings the subsets back.
TEST_F(SubsetPage, GridZoomAndFullDomain)
{
    run(make("wizard_grid.cdl"), false, [](DlgNcEmulation &w, DlgNcePage4 *p) {
        RNetCdfFileReader *r = w.reader();
        p->processZoom();
        for (QPushButton *b : {w.cancelButton(), w.backButton(), w.helpButton(), w.finishButton(),
                               p->subsetButton(), p->zoomButton()})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(p->fullDomainButton()->isEnabled());
        p->zoomFinish(p->window(), QRectF(-1e10, -1e10, 0, 0));
        EXPECT_TRUE(w.cancelButton()->isEnabled());
        EXPECT_TRUE(p->zoomButton()->isEnabled());
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 12) << "an aborted zoom changes nothing";

        double x0, x1, y0, y1;
        p->window()->getDataRange(&x0, &x1, &y0, &y1, false);
        p->zoomFinish(p->window(), QRectF(QPointF(x0, y1), QPointF(x1, y0)));
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 12) << "the same range changes nothing";

        double lonMin, lonMax, latMin, latMax;
        p->map()->getRange(&lonMin, &lonMax, &latMin, &latMax);
        ASSERT_LT(lonMin, 0.0) << "the grid's 350 ... 5 is shown west of 0";
        // lon 355 (index 1) and 0 (index 2), lat 0 and 10 (indices 1, 2).
        p->zoomFinish(p->window(), boxRect(p, -6.0, 1.0, -5.0, 11.0));
        EXPECT_EQ(texts(p->dimensionList()),
                  (QStringList{"time[2]  use[0:1:1]", "lat[3]  use[1:1:2]", "lon[4]  use[1:1:2]"}));
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 4);
        EXPECT_TRUE(p->infoLabel()->text().startsWith(QStringLiteral("4 stations.")));
        EXPECT_EQ(p->drawnPositions(), 4);

        p->processFullDomain();
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 12);
        EXPECT_EQ(texts(p->dimensionList()),
                  (QStringList{"time[2]  use[0:1:1]", "lat[3]  use[0:1:2]", "lon[4]  use[0:1:3]"}));
    });
}

// On the real float track the zoom keeps the index range from the first to
// the last measurement inside the box: every measurement in the box stays,
// and both ends of the range lie in it.
TEST_F(SubsetPage, TrackZoomKeepsTheStationsInItsBox)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = copyFormatFile("argo/2900313_Rtraj.nc");
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['LONGITUDE'][:])\nout(d['LATITUDE'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 122u);
    // A box around the middle of the valid positions.
    std::vector<int> valid;
    for (int i = 0; i < 61; ++i)
        if (ref[size_t(i)] != -1e10 && ref[61 + size_t(i)] != -1e10)
            valid.push_back(i);
    ASSERT_GT(valid.size(), 10u);
    const int a = valid[valid.size() / 3];
    const int b = valid[2 * valid.size() / 3];
    double west = std::min(ref[size_t(a)], ref[size_t(b)]);
    double east = std::max(ref[size_t(a)], ref[size_t(b)]);
    double south = std::min(ref[61 + size_t(a)], ref[61 + size_t(b)]);
    double north = std::max(ref[61 + size_t(a)], ref[61 + size_t(b)]);
    west -= 0.01;
    east += 0.01;
    south -= 0.01;
    north += 0.01;
    int lo = -1, hi = -1;
    for (int i : valid) {
        const double lon = ref[size_t(i)];
        const double lat = ref[61 + size_t(i)];
        if (lon >= west && lon <= east && lat >= south && lat <= north) {
            if (lo < 0)
                lo = i;
            hi = i;
        }
    }
    ASSERT_GE(lo, 0);
    run(file, true, [&](DlgNcEmulation &w, DlgNcePage4 *p) {
        RNetCdfFileReader *r = w.reader();
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 61);
        EXPECT_EQ(p->drawnPositions(), int(valid.size()));
        double lonMin, lonMax, latMin, latMax;
        p->map()->getRange(&lonMin, &lonMax, &latMin, &latMax);
        auto inMap = [&](double lon) { return lon < lonMin ? lon + 360.0 : lon > lonMax ? lon - 360.0 : lon; };
        p->zoomFinish(p->window(), boxRect(p, inMap(west), inMap(east), south, north));
        const RNcDimension *d = r->dimension(r->variable(r->variableIndex("LONGITUDE"))->dimIds[0]);
        EXPECT_EQ(d->strtIDX, lo);
        EXPECT_EQ(d->endIDX, hi);
        EXPECT_EQ(d->incIDX, 1);
        EXPECT_EQ(r->stationCount(nullptr, nullptr), hi - lo + 1);
        EXPECT_TRUE(p->infoLabel()->text().startsWith(QStringLiteral("%1 stations.").arg(hi - lo + 1)));
    });
}

// The float track's default primary variable lies on the measurement
// dimension itself: the map still shows every measurement's position, not
// the first one over and over.
TEST_F(SubsetPage, TrackOnThePrimaryDimensionDrawsEveryPosition)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = copyFormatFile("argo/2900313_Rtraj.nc");
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['LONGITUDE'][:])\nout(d['LATITUDE'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    int valid = 0;
    double latMin = 90, latMax = -90;
    for (int i = 0; i < 61; ++i)
        if (ref[size_t(i)] != -1e10 && ref[61 + size_t(i)] != -1e10) {
            ++valid;
            latMin = std::min(latMin, ref[61 + size_t(i)]);
            latMax = std::max(latMax, ref[61 + size_t(i)]);
        }
    run(file, false, [&](DlgNcEmulation &w, DlgNcePage4 *p) {
        EXPECT_EQ(w.reader()->stationCount(nullptr, nullptr), 1);
        EXPECT_EQ(p->drawnPositions(), valid);
        EXPECT_NEAR(p->domain().latMin(), latMin, 1e-4);
        EXPECT_NEAR(p->domain().latMax(), latMax, 1e-4);
    });
}

// Subsetting the primary dimension changes the primary count; another
// dimension leaves it; a dialog cancelled changes nothing.
TEST_F(SubsetPage, SubsetDialogFromThePage)
{
    run(make("wizard_grid.cdl"), false, [](DlgNcEmulation &w, DlgNcePage4 *p) {
        RNetCdfFileReader *r = w.reader();
        auto subset = [&](int row, const char *first, const char *last, bool accept) {
            p->dimensionList()->setCurrentRow(row);
            answerNextDialog([=](QWidget *d) {
                auto *dialog = qobject_cast<DlgNCSubsetDim *>(d);
                ASSERT_NE(dialog, nullptr);
                dialog->firstEdit()->setText(QLatin1String(first));
                dialog->lastEdit()->setText(QLatin1String(last));
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
            p->processSubset();
        };
        int var = -1, count = 0;
        subset(0, "1", "1", false);
        r->getPrimaryVariable(&var, &count, nullptr);
        EXPECT_EQ(count, 2) << "cancelled";
        subset(1, "0", "1", true);
        r->getPrimaryVariable(&var, &count, nullptr);
        EXPECT_EQ(count, 2) << "lat is no primary dimension";
        EXPECT_EQ(r->stationCount(nullptr, nullptr), 8);
        subset(0, "1", "1", true);
        r->getPrimaryVariable(&var, &count, nullptr);
        EXPECT_EQ(count, 1) << "time is the primary dimension";
        EXPECT_EQ(texts(p->dimensionList()).at(0), QStringLiteral("time[2]  use[1:1:1]"));
    });
}

// Default positions without source variables: no map to draw.
TEST_F(SubsetPage, WithoutPositionVariablesThereIsNoMap)
{
    const QString file = make("wizard_grid.cdl");
    bool ran = false;
    open(file, [&](DlgNcEmulation &w) {
        w.nextButton()->click();
        DlgNcePage2 *p2 = w.page2();
        for (int row : {3, 4}) {
            p2->targetList()->setCurrentRow(row);
            p2->undoButton()->click();
            answerNextDialog([](QWidget *d) {
                auto *input = qobject_cast<QInputDialog *>(d);
                ASSERT_NE(input, nullptr);
                input->setTextValue(QStringLiteral("10"));
                input->accept();
            });
            p2->setDefaultButton()->click();
        }
        EXPECT_TRUE(w.nextButton()->isEnabled());
        w.nextButton()->click();
        w.nextButton()->click();
        DlgNcePage4 *p = w.page4();
        EXPECT_NE(p, nullptr);
        if (!p)
            return false;
        EXPECT_FALSE(p->canDrawMap());
        EXPECT_FALSE(p->zoomButton()->isEnabled());
        EXPECT_EQ(p->dimensionList()->count(), 3);
        EXPECT_TRUE(p->infoLabel()->text().contains(QStringLiteral(" stations.")));
        ran = true;
        return false;
    });
    EXPECT_TRUE(ran);
}
