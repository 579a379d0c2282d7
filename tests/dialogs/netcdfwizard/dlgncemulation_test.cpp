// The netCDF set-up wizard over files of the three common layouts and two
// real files: the choices its pages start with, and that the collection it
// sets up reads the positions, dates and values python reads.

#include "wizardroad.h"

#include "dlgncepage1.h"
#include "dlgncepage2.h"
#include "dlgncepage3.h"
#include "dlgncepage4.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rnetcdffilereader.h"
#include "rstation.h"
#include "rvarassociation.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace dlgncemulation_test {

using namespace wizardroad;

namespace {

using V = HUXVariable;

// Checks the netCDF wizard from its first page to the finished collection. Each test makes or
// copies a file and hands open() a callback that runs walk(), which clicks through the pages and
// compares their starting choices with a Defaults record. After open() has succeeded, the
// fixture's collection is read station by station and compared with numbers that python reads from
// the same file. Those numbers come as one flat list, so the tests check its length or work out
// offsets into it before comparing. The tests are skipped where python3 lacks netCDF4 or cftime.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The names come out in row order, whatever order the rows were selected in, so they can be
// compared directly with an expected list.
QStringList selectedTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// A meta variable without a source variable gives an empty string, so the comparison in walk()
// fails with a readable message instead of dereferencing null.
QString sourceName(RNetCdfFileReader *r, int metaIndex)
{
    const RNcVariable *v = r->variable(r->associatedSourceVar(metaIndex));
    return v ? QString::fromLatin1(v->name) : QString();
}

QString primaryName(RNetCdfFileReader *r)
{
    // The start value is neither a variable index nor one of the two special codes, so a call that
    // left it untouched would not pass for the dummy (-1) or decimal time (-2).
    int var = -3;
    r->getPrimaryVariable(&var, nullptr, nullptr);
    if (var == -1)
        return QStringLiteral("(dummy)");
    if (var == -2)
        return QStringLiteral("(decimal time)");
    const RNcVariable *v = r->variable(var);
    return v ? QString::fromLatin1(v->name) : QString();
}

// What the pages start with over one file.
struct Defaults
{
    QStringList shown;       // page 1 dimension list
    QStringList selected;    // its default selection
    QString dimLabel;
    QStringList notListed;   // variables page 1 never lists (companions)
    QString lon, lat, year;  // page 2 sources of meta variables 3, 4, 5
    QString primary;         // page 3
    int stations;            // page 4
};

// Next through the pages, checking each page's defaults on the way.
bool walk(DlgNcEmulation &w, const Defaults &d)
{
    // The same reader is asked again after each Next, so what it returns includes the choices made
    // by the page just built.
    RNetCdfFileReader *r = w.reader();
    EXPECT_NE(r, nullptr);
    // ASSERT_NE cannot be used in a function that returns bool, and EXPECT_NE records the failure
    // but carries on, so null has to be handled by hand. The same goes for page 4 below.
    if (!r)
        return false;
    DlgNcePage1 *p1 = w.page1();
    EXPECT_EQ(texts(p1->dimensionList()), d.shown);
    EXPECT_EQ(selectedTexts(p1->dimensionList()), d.selected);
    EXPECT_EQ(p1->countLabel()->text(), d.dimLabel);
    // An item counts as the variable if it is the bare name or the name followed by a space.
    // Looking for TEMP_QC thus does not trip over a longer name that merely begins with TEMP_QC.
    for (const QString &name : d.notListed)
        for (const QString &item : texts(p1->variableList()))
            EXPECT_FALSE(item.startsWith(name + QLatin1Char(' ')) || item == name) << item.toStdString();
    EXPECT_TRUE(w.nextButton()->isEnabled());
    w.nextButton()->click();

    EXPECT_NE(w.page2(), nullptr);
    EXPECT_EQ(sourceName(r, 3), d.lon);
    EXPECT_EQ(sourceName(r, 4), d.lat);
    EXPECT_EQ(sourceName(r, 5), d.year);
    EXPECT_TRUE(w.nextButton()->isEnabled()) << "longitude and latitude have sources";
    w.nextButton()->click();

    EXPECT_NE(w.page3(), nullptr);
    EXPECT_EQ(primaryName(r), d.primary);
    w.nextButton()->click();

    DlgNcePage4 *p4 = w.page4();
    EXPECT_NE(p4, nullptr);
    if (!p4)
        return false;
    // The text must begin with the number, so an expected "1 stations. " is not satisfied by "11
    // stations. " or "61 stations. ". The plural is also used for a single station.
    EXPECT_TRUE(p4->infoLabel()->text().startsWith(QStringLiteral("%1 stations. ").arg(d.stations)))
        << p4->infoLabel()->text().toStdString();
    EXPECT_TRUE(w.finishButton()->isEnabled());
    EXPECT_FALSE(w.nextButton()->isEnabled());
    return true;
}

// The label must match exactly. If several variables share it the first one is returned, and null
// if there is none, which the callers assert on before reading values.
HUXVariable *labelled(RCollection *c, const QString &label)
{
    for (int v = 0; v < c->variableCount(); ++v)
        if (c->variable(v)->label() == label)
            return c->variable(v);
    return nullptr;
}

// Longitude and latitude of every station as python reads them at the
// given station positions; longitudes compared modulo 360.
void expectPositions(RCollection *c, const std::vector<double> &lon, const std::vector<double> &lat)
{
    // The size check keeps the indexing below within both the stations and the longitudes. A fatal
    // failure here leaves this helper but not the calling test.
    ASSERT_EQ(size_t(c->stationCount()), lon.size());
    RStation s(c, 100);
    for (int p = 0; p < c->stationCount(); ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr) << p;
        // std::remainder gives the distance to the nearest multiple of 360: a station at 330
        // against -30 in the file differs by 360 and yields 0. A difference just under 360 yields
        // a tiny negative number, where std::fmod would leave nearly 360.
        EXPECT_NEAR(std::remainder(s.longitude(nullptr) - lon[size_t(p)], 360.0), 0.0, 1e-5) << p;
        EXPECT_NEAR(s.latitude(), lat[size_t(p)], 1e-5) << p;
    }
}

void expectDates(RCollection *c, const std::vector<double> &dates)
{
    // The dates are flat, six numbers per station from year to second, so the month of station 2
    // is at index 2 * 6 + 1 = 13. The types array below has to keep that same order.
    ASSERT_EQ(dates.size(), size_t(c->stationCount()) * 6);
    RStation s(c, 100);
    const int types[6] = {V::METAYEAR, V::METAMONTH, V::METADAY, V::METAHOUR, V::METAMINUTE, V::METASECOND};
    for (int p = 0; p < c->stationCount(); ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        // Year to minute are whole numbers and must match exactly. The seconds can carry a
        // fraction, so they get a tolerance of a millisecond.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(s.metaValueByType(types[k]), dates[size_t(p * 6 + k)]) << "station " << p << " part " << k;
        EXPECT_NEAR(s.metaValueByType(V::METASECOND), dates[size_t(p * 6 + 5)], 1e-3) << p;
    }
}

} // namespace

TEST_F(WizardRoad, RaggedProfiles)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = make("wizard_ragged.cdl");
    // The nine observations are spread over three profiles, and the station count follows the
    // profile dimension.
    const Defaults d{{"profile[3]", "obs[9]"}, {"profile[3]", "obs[9]"}, "All 2 dimensions selected",
                     {"TEMP_QC"}, "lon", "lat", "time", "depth", 3};
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) { return walk(w, d); }));

    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['lon'][:])\nout(d['lat'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    // Three longitudes followed by three latitudes. The length must be certain before the list is
    // split at begin() + 3.
    ASSERT_EQ(ref.size(), 6u);
    expectPositions(collection.get(), {ref.begin(), ref.begin() + 3}, {ref.begin() + 3, ref.end()});
    expectDates(collection.get(), pythonDates(file, "time", &ok));

    const auto temp = pythonNumbers(file, QStringLiteral("out(d['TEMP'][:])\nout(d['row_size'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    HUXVariable *t = labelled(collection.get(), QStringLiteral("TEMP"));
    ASSERT_NE(t, nullptr);
    RStation s(collection.get(), 100);
    // Runs on through all profiles and is not reset, because the temperatures lie end to end in
    // the file. With row sizes of 2, 3 and 4, for example, profile 1 would start at temp[2] and
    // profile 2 at temp[5].
    size_t k = 0;
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        // The row sizes come after the nine temperatures in the same list, so that of profile p is
        // at 9 + p.
        const int n = int(temp[9 + size_t(p)]);
        ASSERT_EQ(s.sampleCount(), n) << p;
        const double *values = s.varValues(t, false);
        ASSERT_NE(values, nullptr);
        for (int i = 0; i < n; ++i, ++k)
            EXPECT_EQ(values[i], temp[k]) << "profile " << p << " sample " << i;
    }
}

// A dimension named "N_SAMPLES" gives the primary variable (its index
// variable) over a depth variable with axis "Z".
TEST_F(WizardRoad, NSamplesDimensionIsThePrimary)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = make("wizard_nsamples.cdl");
    const Defaults d{{"N_STATIONS[4]", "N_SAMPLES[3]", "depth[2]"},
                     {"N_STATIONS[4]", "N_SAMPLES[3]", "depth[2]"},
                     "All 3 dimensions selected",
                     {},
                     "LONGITUDE",
                     "LATITUDE",
                     "JULD",
                     "N_SAMPLES",
                     4};
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) { return walk(w, d); }));
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['LONGITUDE'][:])\nout(d['LATITUDE'][:])\nout(d['PRES'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    // Four longitudes, four latitudes and 4 x 3 pressures. The pressures start at index 8, so
    // sample 2 of station 1 is at 8 + 1 * 3 + 2 = 13.
    ASSERT_EQ(ref.size(), 20u);
    expectPositions(collection.get(), {ref.begin(), ref.begin() + 4}, {ref.begin() + 4, ref.begin() + 8});
    expectDates(collection.get(), pythonDates(file, "JULD", &ok));
    HUXVariable *pres = labelled(collection.get(), QStringLiteral("PRES"));
    ASSERT_NE(pres, nullptr);
    RStation s(collection.get(), 100);
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        ASSERT_EQ(s.sampleCount(), 3);
        const double *values = s.varValues(pres, false);
        ASSERT_NE(values, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(values[i], ref[8 + size_t(p * 3 + i)]) << p << "/" << i;
    }
}

// A mooring's file with three time axes (OceanSITES: the full series,
// an hourly and a daily one, the daily used by the most variables): the
// wizard starts with the longest, a station per step of it, each with the
// temperatures at both depths.
TEST_F(WizardRoad, SeveralTimeAxesStartWithTheLongest)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = make("wizard_timeaxes.cdl");
    // The hourly and the daily time dimension are listed but not selected, which gives the "4 of
    // 6".
    const Defaults d{{"TIME[12]", "TIME_HR[4]", "TIME_DY[2]", "DEPTH[2]", "LATITUDE[1]", "LONGITUDE[1]"},
                     {"TIME[12]", "DEPTH[2]", "LATITUDE[1]", "LONGITUDE[1]"},
                     "4 of 6 dimensions selected",
                     {},
                     "LONGITUDE",
                     "LATITUDE",
                     "TIME",
                     "DEPTH",
                     12};
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) { return walk(w, d); }));
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['TEMP'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    // Twelve time steps with two depths each. The depth varies fastest in the list, so the two
    // samples of step p are neighbours at p * 2 and p * 2 + 1.
    ASSERT_EQ(ref.size(), 24u);
    expectDates(collection.get(), pythonDates(file, "TIME", &ok));
    HUXVariable *temp = labelled(collection.get(), QStringLiteral("TEMP"));
    ASSERT_NE(temp, nullptr);
    RStation s(collection.get(), 100);
    for (int p = 0; p < 12; ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        ASSERT_EQ(s.sampleCount(), 2);
        const double *values = s.varValues(temp, false);
        ASSERT_NE(values, nullptr);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(values[i], ref[size_t(p * 2 + i)]) << p << "/" << i;
    }
}

// time x lat x lon: a station per grid point, its samples along time.
TEST_F(WizardRoad, GridStationsRunAlongTime)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = make("wizard_grid.cdl");
    // The variable time is both the source of the year and the primary variable here, and the 3
    // latitudes times 4 longitudes make the 12 stations.
    const Defaults d{{"time[2]", "lat[3]", "lon[4]"}, {"time[2]", "lat[3]", "lon[4]"}, "All 3 dimensions selected",
                     {}, "lon", "lat", "time", "time", 12};
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) { return walk(w, d); }));
    bool ok = false;
    // meshgrid yields 3 x 4 arrays that flatten with the longitude running fastest, which is the
    // station order expected: station 5 is latitude 1, longitude 1. The transpose turns time, lat,
    // lon into lat, lon, time, so both times of a grid point lie side by side.
    const auto ref = pythonNumbers(
        file,
        QStringLiteral("lon, lat = numpy.meshgrid(d['lon'][:], d['lat'][:])\nout(lon)\nout(lat)\n"
                       "out(numpy.transpose(d['sst'][:], (1, 2, 0)))\n"),
        &ok);
    ASSERT_TRUE(ok);
    // 12 longitudes, 12 latitudes and 12 x 2 values of sst, which therefore start at index 24.
    ASSERT_EQ(ref.size(), 48u);
    expectPositions(collection.get(), {ref.begin(), ref.begin() + 12}, {ref.begin() + 12, ref.begin() + 24});
    HUXVariable *sst = labelled(collection.get(), QStringLiteral("sst"));
    ASSERT_NE(sst, nullptr);
    RStation s(collection.get(), 100);
    for (int p = 0; p < 12; ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        ASSERT_EQ(s.sampleCount(), 2);
        const double *values = s.varValues(sst, false);
        ASSERT_NE(values, nullptr);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(values[i], ref[24 + size_t(p * 2 + i)]) << p << "/" << i;
    }
}

// The real float trajectory. Its time is the later of two variables
// without axis on the measurement dimension, which the time role makes a
// candidate: the whole track is one station by default. With the dummy
// primary variable every measurement is a station at its own position.
TEST_F(WizardRoad, ArgoTrajectory)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = copyFormatFile("argo/2900313_Rtraj.nc");
    // The dimensions that serve as string lengths are listed and selected like the others, so one
    // list is expected for both.
    const QStringList dims{"STRING2[2]", "STRING4[4]", "STRING8[8]", "STRING16[16]", "STRING32[32]",
                           "STRING64[64]", "DATE_TIME[14]", "N_PARAM[3]", "N_HISTORY[1]", "N_CYCLE[8]",
                           "N_MEASUREMENT[61]"};
    const Defaults d{dims, dims, "All 11 dimensions selected", {}, "LONGITUDE", "LATITUDE", "JULD",
                     "JULD_ADJUSTED", 1};
    // walk() first confirms the single station of the defaults and ends on page 4. Back then
    // returns to page 3 for the dummy variable, and Next must show a page 4 with the new count of
    // 61.
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) {
        if (!walk(w, d))
            return false;
        w.backButton()->click();
        w.page3()->dummyButton()->click();
        EXPECT_EQ(primaryName(w.reader()), QStringLiteral("(dummy)"));
        w.nextButton()->click();
        EXPECT_TRUE(w.page4()->infoLabel()->text().startsWith(QStringLiteral("61 stations.")));
        return true;
    }));
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['LONGITUDE'][:])\nout(d['LATITUDE'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 122u);
    const auto dates = pythonDates(file, "JULD", &ok);
    ASSERT_TRUE(ok);
    // The collection has to follow the choice made after going back, not the single station that
    // page 4 announced first.
    ASSERT_EQ(collection->stationCount(), 61);
    RStation s(collection.get(), 100);
    const int types[6] = {V::METAYEAR, V::METAMONTH, V::METADAY, V::METAHOUR, V::METAMINUTE, V::METASECOND};
    int compared = 0;
    for (int p = 0; p < 61; ++p) {
        ASSERT_EQ(s.readData(p), HUX::NoErr);
        const double lon = ref[size_t(p)];
        const double lat = ref[61 + size_t(p)];
        // The reference lists hold -1e10 where there is no value. A position is compared when both
        // its parts are present.
        if (lon != -1e10 && lat != -1e10) {
            EXPECT_NEAR(std::remainder(s.longitude(nullptr) - lon, 360.0), 0.0, 1e-5) << p;
            EXPECT_NEAR(s.latitude(), lat, 1e-5) << p;
            ++compared;
        }
        // The year decides for all six parts of the date. This check comes after the position, so
        // a measurement without a date still has its position compared.
        if (dates[size_t(p * 6)] == -1e10)
            continue;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(s.metaValueByType(types[k]), dates[size_t(p * 6 + k)]) << p << " part " << k;
        EXPECT_NEAR(s.metaValueByType(V::METASECOND), dates[size_t(p * 6 + 5)], 1e-3) << p;
    }
    // Without this count the loop would also pass if every position had been skipped.
    EXPECT_GE(compared, 40) << "most measurements have a position";
}

// The real single cast of the World Ocean Database: one station whose
// samples run along its depths.
TEST_F(WizardRoad, WodCast)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("cftime")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const QString file = copyFormatFile("wod/wod_008015632O.nc");
    // Dimensions of length 1 are listed and selected as well, down to those of the flag variables.
    const QStringList dims{"z[11]", "strnlen[200]", "wod_unique_cast[1]", "lat[1]", "lon[1]", "time[1]",
                           "date[1]", "GMT_time[1]", "Access_no[1]", "ARGOS_last_fix[1]", "ARGOS_next_fix[1]",
                           "crs[1]", "profile[1]", "WODf[1]", "WODfp[1]", "WODfd[1]"};
    const Defaults d{dims, dims, "All 16 dimensions selected", {"Temperature_WODflag"}, "lon", "lat", "time",
                     "z", 1};
    ASSERT_TRUE(open(file, [&](DlgNcEmulation &w) { return walk(w, d); }));
    bool ok = false;
    const auto ref = pythonNumbers(file, QStringLiteral("out(d['lon'][:])\nout(d['lat'][:])\nout(d['Temperature'][:])\n"), &ok);
    ASSERT_TRUE(ok);
    // One longitude, one latitude and eleven temperatures, which start at index 2.
    ASSERT_EQ(ref.size(), 13u);
    expectPositions(collection.get(), {ref[0]}, {ref[1]});
    expectDates(collection.get(), pythonDates(file, "time", &ok));
    HUXVariable *t = labelled(collection.get(), QStringLiteral("Temperature"));
    ASSERT_NE(t, nullptr);
    RStation s(collection.get(), 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    ASSERT_EQ(s.sampleCount(), 11);
    const double *values = s.varValues(t, false);
    ASSERT_NE(values, nullptr);
    // The tolerance is relative, one millionth of the value: 2e-5 at 20 degrees, while a reference
    // of exactly 0 would have to be met exactly.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(values[i], ref[2 + size_t(i)], 1e-6 * std::fabs(ref[2 + size_t(i)])) << i;
}

} // namespace dlgncemulation_test
