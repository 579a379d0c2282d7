// netCDF files of every kind opened as collections along the whole road
// (the collection reader, the automatic netCDF set-up, the collection's
// station object): every station's values equal what Python's netCDF4
// library reads from the same file, fill values masked and packed values
// unpacked. The fixtures are made by ncgen in the classic, 64-bit offset and
// netCDF-4 kinds; the real files are those of tests/data/formats.

#include "ncroad.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace conformance_test {

using namespace ncroad;

namespace {

struct FixtureCase
{
    const char *cdl;
    const char *kind;
    int stations; // -1: the layout may choose
};

std::ostream &operator<<(std::ostream &os, const FixtureCase &c)
{
    return os << c.cdl << " (" << c.kind << ")";
}

const FixtureCase Fixtures[] = {
    {"nccoll_profiles.cdl", "nc3", 3},   {"nccoll_profiles.cdl", "nc6", 3},
    {"nccoll_profiles.cdl", "nc4", 3},   {"nccoll_ragged.cdl", "nc3", 3},
    {"nccoll_ragged.cdl", "nc4", 3},     {"nccoll_trajectory.cdl", "nc3", -1},
    {"nccoll_trajectory.cdl", "nc6", -1}, {"nccoll_grid.cdl", "nc3", 12},
    {"nccoll_grid.cdl", "nc4", 12},      {"nccoll_groups.cdl", "nc4", 2},
    // Profiles whose levels have no coordinate variable and whose time runs
    // along the stations: the levels are the samples, not the stations.
    {"nccoll_profiles2d.cdl", "nc3", 2},
};

// Every data variable that stands for a netCDF variable of the file holds,
// over all stations, the values the reference reads; every station stands
// at a position the file gives.
void expectReferenceValues(const QString &file, int expectedStations,
                           const QStringList &only = QStringList())
{
    NcCollection nc(file);
    const QMap<QString, RefVariable> ref = referenceValues(file);
    ASSERT_FALSE(ref.isEmpty()) << "the reference script failed";
    ASSERT_TRUE(nc.analysed);
    ASSERT_TRUE(nc.open);
    RCollection *c = nc.collection();
    ASSERT_TRUE(c && c->isOpen());
    if (expectedStations >= 0) {
        EXPECT_EQ(c->stationCount(), expectedStations);
    }
    ASSERT_GT(c->stationCount(), 0);

    QVector<double> lats, lons;
    for (auto it = ref.cbegin(); it != ref.cend(); ++it) {
        const QString name = it.key().section(QLatin1Char('/'), -1).toLower();
        if (name.startsWith(QLatin1String("lat")))
            lats += it.value().values;
        if (name.startsWith(QLatin1String("lon")))
            lons += it.value().values;
    }

    int compared = 0;
    for (int d = 0; d < c->variableCount(); ++d) {
        HUXVariable *var = c->variable(d);
        const QString name = nc.ncName(d);
        if (!var || !var->isNumeric() || !ref.contains(name) || ref.value(name).values.isEmpty())
            continue;
        if (!only.isEmpty() && !only.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        const StationValues got = readStations(c, var);
        ASSERT_EQ(got.values.size(), c->stationCount());
        EXPECT_EQ(compareValueSets(got, ref.value(name)).toStdString(), std::string());
        ++compared;
        for (int i = 0; i < got.lat.size() && !lats.isEmpty(); ++i) {
            EXPECT_TRUE(std::any_of(lats.cbegin(), lats.cend(),
                                    [&](double v) { return close(got.lat[i], v); }))
                << "station " << i << " latitude " << got.lat[i];
            EXPECT_TRUE(std::any_of(lons.cbegin(), lons.cend(),
                                    [&](double v) { return close(got.lon[i], lon360(v)); }))
                << "station " << i << " longitude " << got.lon[i];
        }
    }
    EXPECT_GT(compared, 0) << "no data variable stands for a variable of the file";
}

class NetCdfConformance : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(NetCdfConformance, StationsHoldTheValuesTheReferenceReads)
{
    const FixtureCase &fc = GetParam();
    QTemporaryDir dir;
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("f"), QLatin1String(fc.cdl),
                                           QLatin1String(fc.kind), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    expectReferenceValues(file, fc.stations);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NetCdfConformance, ::testing::ValuesIn(Fixtures));

// Station by station for the layouts whose stations the file fixes: the
// station at a latitude holds that instance's row of the file.
TEST(NetCdfConformanceRows, ProfilesAndRaggedRowsArriveWithTheirStations)
{
    struct RowCase
    {
        const char *cdl;
        const char *variable;
        QVector<int> rowSizes;
    };
    const RowCase cases[] = {{"nccoll_profiles.cdl", "temperature", {5, 5, 5}},
                             {"nccoll_profiles.cdl", "salinity", {5, 5, 5}},
                             {"nccoll_ragged.cdl", "temperature", {2, 4, 3}}};
    for (const RowCase &rc : cases) {
        SCOPED_TRACE(std::string(rc.cdl) + " " + rc.variable);
        QTemporaryDir dir;
        const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("f"), QLatin1String(rc.cdl));
        ASSERT_FALSE(file.isEmpty());
        const QMap<QString, RefVariable> ref = referenceValues(file);
        const RefVariable values = ref.value(QLatin1String(rc.variable));
        const RefVariable lat = ref.value(QStringLiteral("lat"));
        ASSERT_EQ(lat.values.size(), rc.rowSizes.size());
        NcCollection nc(file);
        ASSERT_TRUE(nc.open);
        RCollection *c = nc.collection();
        HUXVariable *var = nullptr;
        for (int d = 0; d < c->variableCount() && !var; ++d)
            if (nc.ncName(d) == QLatin1String(rc.variable))
                var = c->variable(d);
        ASSERT_TRUE(var);
        const StationValues got = readStations(c, var);
        ASSERT_EQ(got.values.size(), rc.rowSizes.size());
        for (int i = 0; i < got.values.size(); ++i) {
            int row = -1;
            for (int r = 0; r < lat.values.size(); ++r)
                if (close(got.lat[i], lat.values[r]))
                    row = r;
            ASSERT_GE(row, 0) << "station " << i;
            int first = 0;
            for (int r = 0; r < row; ++r)
                first += rc.rowSizes[r];
            // Trailing missing samples may be dropped; none may be added.
            ASSERT_LE(got.values[i].size(), rc.rowSizes[row]);
            for (int k = 0; k < rc.rowSizes[row]; ++k) {
                const double want = values.values.value(first + k);
                const double have = k < got.values[i].size() ? got.values[i][k] : HUX::MissingValue;
                if (std::isnan(want))
                    EXPECT_EQ(have, HUX::MissingValue) << "station " << i << " sample " << k;
                else
                    EXPECT_TRUE(close(have, want)) << "station " << i << " sample " << k << ": " << have
                                                   << " for " << want;
            }
        }
    }
}

// The real files of tests/data/formats, each through the automatic set-up.
// Where the file's layout leaves the detection undecided, the variables
// named are those whose values the chosen layout does give in full.
struct RealFile
{
    const char *path;
    bool opens;
    QStringList variables; // empty: every data variable
};

std::ostream &operator<<(std::ostream &os, const RealFile &f)
{
    return os << f.path;
}

const RealFile RealFiles[] = {
    {"argo/D2900313_000.nc", true, {}},
    // Two independent record dimensions, N_MEASUREMENT and N_CYCLE: the
    // layout takes the 61 measurements as the samples of one station, and
    // the per-cycle variables give their first cycle only.
    {"argo/2900313_Rtraj.nc", true, {"JULD", "LATITUDE", "LONGITUDE", "PRES", "TEMP", "PSAL"}},
    {"cora/CO_DMQCGL01_19720119_PR_ME.nc", true, {}},
    // LATITUDE and LONGITUDE are dimensions of their own that run with
    // TIME: nothing in the file ties them to it, so every station keeps the
    // first position; the values on TIME x DEPTH arrive in full.
    {"oceansites/GL_201207_TS_DB_44761.nc", true, {"TIME", "TEMP", "ATPT", "ATMS"}},
    {"seadatanet-netcdf/diap.nc", true, {}},
    // One cast: scalar position and time, and z(z) with "positive" but no
    // "axis": z is the vertical dimension, so the cast is one station of 11
    // samples.
    {"wod/wod_008015632O.nc", true, {}},
};

class RealNetCdfFiles : public ::testing::TestWithParam<RealFile>
{
};

TEST_P(RealNetCdfFiles, OpenAutomaticallyWithTheValuesTheReferenceReads)
{
    const RealFile &rf = GetParam();
    QTemporaryDir dir;
    const QString source = QStringLiteral(TIDESCOPE_FORMAT_FILES "/") + QLatin1String(rf.path);
    // A copy, so that the side folder goes into the test's own folder.
    const QString file = dir.filePath(QFileInfo(source).fileName());
    ASSERT_TRUE(QFile::copy(source, file));
    if (!rf.opens) {
        NcCollection nc(file);
        EXPECT_FALSE(nc.analysed);
        EXPECT_FALSE(nc.open);
        return;
    }
    expectReferenceValues(file, -1, rf.variables);
}

INSTANTIATE_TEST_SUITE_P(Files, RealNetCdfFiles, ::testing::ValuesIn(RealFiles));

} // namespace

} // namespace conformance_test
