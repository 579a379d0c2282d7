// The subset page of the netCDF set-up wizard: thinning to the station
// limit, the sampled map positions, zooming into the map, the full domain
// and subsetting one dimension.

#include "ncemulationrecords.h"
#include "wizardroad.h"

#include "dlgncepage2.h"
#include "dlgncepage3.h"
#include "dlgncepage4.h"
#include "dlgncsubsetdim.h"
#include "huxvariable.h"
#include "rgeographicmap.h"
#include "rstation.h"
#include "rwindow.h"

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace dlgncepage4_test {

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

// A contiguous ragged layout laid out by hand: n profiles of 1 ... 5
// samples each, in profile order on the sample dimension, with the
// longitude and latitude on the profile dimension.
struct RaggedTrack
{
    explicit RaggedTrack(int64_t n)
    {
        profile = r.dim("profile", n);
        int64_t samples = 0;
        for (int64_t i = 0; i < n; ++i)
            samples += rowSize(i);
        obs = r.dim("obs", samples, RNcDimension::Z);
        z = r.var("z", {obs}, "m");
        r.var("temp", {obs}, "degC");
        lon = r.var("lon", {profile}, "degrees_east");
        lat = r.var("lat", {profile}, "degrees_north");
        const int rows = r.var("row_size", {profile}, "", NC_INT);
        RNcVariable &count = r.v(rows);
        count.raggedSampleDim = obs;
        count.values = new double[size_t(n)];
        count.valueCount = n;
        count.raggedOffsets = new int64_t[size_t(n)];
        int64_t offset = 0;
        for (int64_t i = 0; i < n; ++i) {
            count.values[i] = double(rowSize(i));
            count.raggedOffsets[i] = offset;
            offset += rowSize(i);
        }
        r.d(obs).isRagged = 1;
        r.d(obs).raggedCountVar = rows;
        r.setRagged(1);
        r.setCoordinates(lon, lat, profile, profile);
        r.selectPrimaryVariable(z);
    }
    static int64_t rowSize(int64_t i) { return i % 5 + 1; }
    int64_t offsetOf(int64_t i) { return r.v(r.d(obs).raggedCountVar).raggedOffsets[i]; }
    RecordReader r;
    int profile, obs, z, lon, lat;
};

} // namespace

// A ragged file has a station per profile: above the limit the profiles
// thin by one stride of ceil(n / limit), and station k reads the samples
// and the position of profile k * stride.
TEST(StationLimit, RaggedProfilesTakeOneStrideOfTheRatio)
{
    struct Case
    {
        int64_t n;
        int64_t stride;
        int stations;
    } cases[] = {{300000, 1, 300000}, {300001, 2, 150001}, {1000000, 4, 250000}, {12, 1, 12}};
    for (const Case &c : cases) {
        RaggedTrack t(c.n);
        EXPECT_EQ(t.r.thinToStationLimit(300000), c.stations) << c.n;
        EXPECT_EQ(t.r.d(t.profile).incIDX, c.stride) << c.n;
        EXPECT_EQ(t.r.stationCount(nullptr, nullptr), c.stations) << c.n;
        for (int k : {0, 1, c.stations / 2, c.stations - 1}) {
            const int64_t profile = int64_t(k) * c.stride;
            EXPECT_EQ(t.r.selectStation(k), RaggedTrack::rowSize(profile)) << c.n << " station " << k;
            EXPECT_EQ(t.r.d(t.profile).fixedIndex, profile) << c.n << " station " << k;
            EXPECT_EQ(t.r.d(t.obs).fixedIndex, t.offsetOf(profile)) << c.n << " station " << k;
            RNcHyperslab h;
            EXPECT_EQ(t.r.stationHyperslab(t.z, h), RaggedTrack::rowSize(profile));
            EXPECT_EQ(h.start[0], t.offsetOf(profile));
        }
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
// the last measurement inside the box. A subset is first:stride:last and
// cannot hold a scattered set of indices, so the measurements in the box
// all stay, both ends of the range lie in the box, and the measurements
// between them that lie outside it (or have no position) stay as well.
TEST_F(SubsetPage, TrackZoomKeepsTheIndexRangeOfItsBox)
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

namespace {

HUXVariable *labelled(RCollection *c, const QString &label)
{
    for (int v = 0; v < c->variableCount(); ++v)
        if (c->variable(v)->label() == label)
            return c->variable(v);
    return nullptr;
}

} // namespace

// A subset, a stride and a zoom on the profile dimension of a ragged file
// keep those profiles as the stations: each station's position, date and
// samples are those python reads for the profile it stands for.
TEST_F(SubsetPage, RaggedSubsetStrideAndZoomKeepTheirProfiles)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString made = make("wizard_ragged.cdl");
    ASSERT_FALSE(made.isEmpty());
    struct Case
    {
        const char *name;
        std::function<void(DlgNcePage4 *)> act;
        std::vector<int> kept;
    };
    auto subset = [](const char *first, int stride, const char *last) {
        return [=](DlgNcePage4 *p) {
            ASSERT_TRUE(p->dimensionList()->item(0)->text().startsWith(QStringLiteral("profile[3]")));
            p->dimensionList()->setCurrentRow(0);
            answerNextDialog([=](QWidget *d) {
                auto *dialog = qobject_cast<DlgNCSubsetDim *>(d);
                ASSERT_NE(dialog, nullptr);
                dialog->firstEdit()->setText(QLatin1String(first));
                dialog->incrementBox()->setValue(stride);
                dialog->lastEdit()->setText(QLatin1String(last));
                dialog->accept();
            });
            p->processSubset();
        };
    };
    // Profile 1 lies at 169.5 E, 41.25 S; the others far from it.
    auto zoom = [](DlgNcePage4 *p) {
        double lonMin, lonMax, latMin, latMax;
        p->map()->getRange(&lonMin, &lonMax, &latMin, &latMax);
        auto inMap = [&](double lon) { return lon < lonMin ? lon + 360.0 : lon > lonMax ? lon - 360.0 : lon; };
        p->zoomFinish(p->window(), boxRect(p, inMap(165.0), inMap(175.0), -45.0, -35.0));
    };
    const Case cases[] = {{"subset", subset("1", 1, "2"), {1, 2}},
                          {"stride", subset("0", 2, "2"), {0, 2}},
                          {"zoom", zoom, {1}}};

    bool ok = false;
    const auto dates = pythonDates(made, "time", &ok);
    ASSERT_TRUE(ok);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("ragged_%1.nc").arg(QLatin1String(c.name)));
        ASSERT_TRUE(QFile::copy(made, file));
        QString list;
        for (int i : c.kept)
            list += QString::number(i) + QLatin1Char(',');
        const auto ref = pythonNumbers(
            file,
            QStringLiteral("idx = [%1]\n"
                           "rs = numpy.asarray(d['row_size'][:])\n"
                           "off = numpy.concatenate(([0], numpy.cumsum(rs)[:-1]))\n"
                           "t = d['TEMP'][:]\n"
                           "out(d['lon'][:][idx])\nout(d['lat'][:][idx])\nout(rs[idx])\n"
                           "out(numpy.ma.concatenate([t[off[i]:off[i] + rs[i]] for i in idx]))\n")
                .arg(list),
            &ok);
        ASSERT_TRUE(ok);
        const size_t n = c.kept.size();
        ASSERT_GE(ref.size(), 3 * n);

        const bool accepted = open(file, [&](DlgNcEmulation &w) {
            w.nextButton()->click();
            w.nextButton()->click();
            w.nextButton()->click();
            DlgNcePage4 *p = w.page4();
            EXPECT_NE(p, nullptr);
            if (!p)
                return false;
            c.act(p);
            EXPECT_EQ(w.reader()->stationCount(nullptr, nullptr), int(n));
            EXPECT_TRUE(p->infoLabel()->text().startsWith(QStringLiteral("%1 stations.").arg(n)))
                << p->infoLabel()->text().toStdString();
            return true;
        });
        ASSERT_TRUE(accepted);
        ASSERT_EQ(collection->stationCount(), int(n));
        HUXVariable *temp = labelled(collection.get(), QStringLiteral("TEMP"));
        ASSERT_NE(temp, nullptr);
        RStation s(collection.get(), 100);
        const int types[6] = {HUXVariable::METAYEAR, HUXVariable::METAMONTH, HUXVariable::METADAY,
                              HUXVariable::METAHOUR, HUXVariable::METAMINUTE, HUXVariable::METASECOND};
        size_t sample = 3 * n;
        for (size_t k = 0; k < n; ++k) {
            const size_t profile = size_t(c.kept[k]);
            ASSERT_EQ(s.readData(int(k)), HUX::NoErr) << k;
            EXPECT_NEAR(std::remainder(s.longitude(nullptr) - ref[k], 360.0), 0.0, 1e-5) << k;
            EXPECT_NEAR(s.latitude(), ref[n + k], 1e-5) << k;
            for (int part = 0; part < 5; ++part)
                EXPECT_EQ(s.metaValueByType(types[part]), dates[profile * 6 + size_t(part)]) << k << " part " << part;
            EXPECT_NEAR(s.metaValueByType(HUXVariable::METASECOND), dates[profile * 6 + 5], 1e-3) << k;
            const int samples = int(ref[2 * n + k]);
            ASSERT_EQ(s.sampleCount(), samples) << k;
            const double *values = s.varValues(temp, false);
            ASSERT_NE(values, nullptr);
            for (int i = 0; i < samples; ++i, ++sample) {
                ASSERT_LT(sample, ref.size());
                EXPECT_EQ(values[i], ref[sample]) << "station " << k << " sample " << i;
            }
        }
        EXPECT_EQ(sample, ref.size());
        collection->close();
        collection.reset();
    }
}

} // namespace dlgncepage4_test
