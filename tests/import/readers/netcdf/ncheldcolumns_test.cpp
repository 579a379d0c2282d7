// A small station of a netCDF-backed collection gets every column the
// reader holds in memory (a slab read for an earlier station, a variable
// held whole) with its data, before anyone asks for it; a large station,
// and a column the reader would have to read, is read when asked. Either
// road must give what the file holds: the values with their fill values,
// the flags of a flag variable and the default flags of a variable without
// one, each station its own however the stations are walked, and arrays
// handed out that stay where they are while the other columns are asked
// for. The profile
// file is written by python's netCDF4; every value tells its profile and
// level. The ragged file (nccoll_ragged.cdl through ncgen) has stations of
// 2, 4 and 3 samples, so a shorter station after a longer one would show
// whatever a station kept of the one before.

#include "nccollectionfixture.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "ncfixture.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rnetcdfsource.h"
#include "rstation.h"
#include "pstation.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ncheldcolumns_test {

using namespace managertest;

namespace {

constexpr double Missing = -1e10;

// TEMP (float, _FillValue 99999): profile * 100 + level, missing at the
// deepest two levels of every third profile.
double expectedTemp(int p, int k, int levels)
{
    return p % 3 == 0 && k >= levels - 2 ? Missing : p * 100.0 + k;
}

// PSAL (double, no flag variable): 30 + profile / 1000 + level / 8.
double expectedPsal(int p, int k)
{
    return 30.0 + p / 1000.0 + k / 8.0;
}

// TEMP_QC (byte, _FillValue 9): (profile + level) % 4, the fill value where
// TEMP is missing.
int expectedQc(int p, int k, int levels)
{
    return p % 3 == 0 && k >= levels - 2 ? 9 : (p + k) % 4;
}

// Whether the station's value cache holds a variable: the application's
// station class reaches its record.
class ProbeStation : public RStation
{
public:
    using RStation::RStation;
    bool holdsValues(const HUXVariable *var) const
    {
        return record()->unfilteredCache()->find(var->id()) != nullptr;
    }
};

struct HeldCase
{
    int profiles;
    int levels;
    // Whether a station after the first one has its columns with its data.
    bool held;
};

std::ostream &operator<<(std::ostream &os, const HeldCase &c)
{
    return os << c.profiles << " profiles of " << c.levels << " levels";
}

class NetCdfHeldColumns : public nctest::NcCollectionFixture
{
protected:
    // The temperatures of the ragged file's three stations, as its data
    // section gives them; its fill value is missing.
    const std::vector<std::vector<double>> RaggedTemperatures = {
        {28.5, 28.25}, {27.75, 27.5, Missing, 25.125}, {29, 28, 26.5}};

    // The ragged file of three stations (2, 4 and 3 samples) made in the
    // netCDF kind given and opened as the collection, with its temperature
    // variable; the test is skipped where ncgen cannot make the file.
    void openRagged(const QString &kind, RCollection **collection, HUXVariable **temperature)
    {
        QString error;
        file = ncfixture::makeNc(dir.path(), QStringLiteral("ragged"), QStringLiteral("nccoll_ragged.cdl"), kind,
                                 &error);
        if (file.isEmpty())
            GTEST_SKIP() << "ncgen: " << error.toStdString();
        ASSERT_TRUE(manager.openCollection(file, QString(), 1));
        *collection = manager.currentCollection();
        ASSERT_NE(*collection, nullptr);
        ASSERT_EQ((*collection)->stationCount(), 3);
        *temperature = labelled(*collection, "temperature");
        ASSERT_NE(*temperature, nullptr);
    }

    // False when python3 with netCDF4 is missing or fails.
    bool writeProfiles(int profiles, int levels)
    {
        file = dir.filePath(QStringLiteral("held.nc"));
        const QString script = QStringLiteral(R"(
import netCDF4, numpy as np
P, L = %2, %3
d = netCDF4.Dataset(r'''%1''', 'w', format='NETCDF4')
d.createDimension('N_PROF', P)
d.createDimension('N_LEVELS', L)
for name, units, sn, values in (('LONGITUDE', 'degree_east', 'longitude', np.arange(P) * 0.5),
                                ('LATITUDE', 'degree_north', 'latitude', np.arange(P) * 0.25),
                                ('JULD', 'days since 1950-01-01 00:00:00', 'time', 20000.0 + np.arange(P) * 0.5)):
    v = d.createVariable(name, 'f8', ('N_PROF',))
    v.units = units
    v.standard_name = sn
    v[:] = values
z = d.createVariable('z', 'f4', ('N_LEVELS',))
z.units = 'm'
z.positive = 'down'
z[:] = np.arange(L, dtype='f4')
p = np.arange(P)[:, None]
k = np.arange(L)[None, :]
shape = (P, L)
gone = np.broadcast_to((p % 3 == 0) & (k >= L - 2), shape)
temp = np.broadcast_to(p * 100.0 + k, shape).astype('f4').copy()
temp[gone] = 99999.0
t = d.createVariable('TEMP', 'f4', ('N_PROF', 'N_LEVELS'), fill_value=np.float32(99999.0))
t.units = 'degree_Celsius'
t.set_auto_maskandscale(False)
t[:] = temp
s = d.createVariable('PSAL', 'f8', ('N_PROF', 'N_LEVELS'), contiguous=True)
s.units = 'psu'
s[:] = np.broadcast_to(30.0 + p / 1000.0 + k / 8.0, shape)
qc = np.broadcast_to((p + k) % 4, shape).astype('i1').copy()
qc[gone] = 9
q = d.createVariable('TEMP_QC', 'i1', ('N_PROF', 'N_LEVELS'), fill_value=np.int8(9))
q.conventions = 'Argo reference table 2'
q.set_auto_maskandscale(False)
q[:] = qc
d.close()
print('OK')
)")
                                   .arg(file)
                                   .arg(profiles)
                                   .arg(levels);
        bool ok = false;
        const QByteArray out = testsupport::runPython(script, &ok, 120000);
        return ok && out.trimmed() == "OK";
    }

};

class NetCdfHeldColumnSizes : public NetCdfHeldColumns, public ::testing::WithParamInterface<HeldCase>
{
};

} // namespace

TEST_P(NetCdfHeldColumnSizes, StationsGetTheFileValuesAndFlagsWithTheirDataOrWhenAsked)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    const HeldCase c = GetParam();
    ASSERT_TRUE(writeProfiles(c.profiles, c.levels));
    ASSERT_TRUE(manager.openCollection(file, QString(), 1));
    RCollection *collection = manager.currentCollection();
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->stationCount(), c.profiles);
    HUXVariable *temp = labelled(collection, "TEMP");
    HUXVariable *psal = labelled(collection, "PSAL");
    ASSERT_NE(temp, nullptr);
    ASSERT_NE(psal, nullptr);
    RNetCdfSource *source = collection->netCdfReader();
    ASSERT_NE(source, nullptr);
    const int tempK = source->mappedVariable(temp->id());
    ASSERT_GE(tempK, 0);
    ASSERT_GE(source->flagVariableOf(tempK), 0) << "TEMP_QC holds TEMP's flags";
    const int offset = source->flagOffsetOf(tempK);
    const quint8 psalDefault = static_cast<quint8>(psal->qualityFlagSet()->defaultFlag(false));

    std::vector<int> order;
    for (int s = 0; s < c.profiles; ++s)
        order.push_back(s);
    for (int s = c.profiles - 1; s >= 0; s -= 2)
        order.push_back(s);
    ProbeStation station(collection, RCollection::WorkingStationCapacity);
    int previous = -1;
    for (int s : order) {
        ASSERT_EQ(station.readData(s), HUX::NoErr) << s;
        ASSERT_EQ(station.sampleCount(), c.levels) << s;
        // The first station reads the slabs; a station read again is the
        // one held.
        if (previous >= 0 && s != previous) {
            EXPECT_EQ(station.holdsValues(temp), c.held) << "station " << s;
            EXPECT_EQ(station.holdsValues(psal), c.held) << "station " << s;
        }
        previous = s;
        const double *temps = station.varValues(temp, false);
        ASSERT_NE(temps, nullptr) << s;
        // Every other column and flag asked after TEMP's values leaves them
        // where and as they were.
        const double *psals = station.varValues(psal, false);
        ASSERT_NE(psals, nullptr) << s;
        for (int v = 0; v < collection->variableCount(); ++v) {
            station.varValues(collection->variable(v), false);
            station.qualityFlags(collection->variable(v));
        }
        EXPECT_EQ(station.varValues(temp, false), temps) << s;
        const quint8 *tempFlags = station.qualityFlags(temp);
        const quint8 *psalFlags = station.qualityFlags(psal);
        ASSERT_NE(tempFlags, nullptr) << s;
        ASSERT_NE(psalFlags, nullptr) << s;
        int wrong = 0;
        for (int k = 0; k < c.levels; ++k) {
            wrong += temps[k] != expectedTemp(s, k, c.levels);
            wrong += psals[k] != expectedPsal(s, k);
            wrong += tempFlags[k] != quint8(expectedQc(s, k, c.levels) + offset);
            wrong += psalFlags[k] != psalDefault;
        }
        EXPECT_EQ(wrong, 0) << "station " << s;
    }

    EXPECT_TRUE(manager.closeCollection(true, true));
}

// 40 stations of 20 levels all lie in one slab and are small; a station of
// 20000 levels of the file's variables is not.
INSTANTIATE_TEST_SUITE_P(Sizes, NetCdfHeldColumnSizes,
                         ::testing::Values(HeldCase{40, 20, true}, HeldCase{3, 20000, false}));

TEST_F(NetCdfHeldColumns, RaggedStationsOfFewerSamplesAfterMoreKeepNothingOfTheLongerOne)
{
    RCollection *collection = nullptr;
    HUXVariable *temperature = nullptr;
    openRagged(QStringLiteral("nc4"), &collection, &temperature);
    if (HasFatalFailure() || IsSkipped())
        return;
    const quint8 defaultFlag = static_cast<quint8>(temperature->qualityFlagSet()->defaultFlag(false));

    ProbeStation station(collection, RCollection::WorkingStationCapacity);
    for (int s : {1, 0, 2, 0, 1}) {
        ASSERT_EQ(station.readData(s), HUX::NoErr) << s;
        const std::vector<double> &expected = RaggedTemperatures[static_cast<size_t>(s)];
        const int n = static_cast<int>(expected.size());
        ASSERT_EQ(station.sampleCount(), n) << s;
        const double *values = station.varValues(temperature, false);
        const quint8 *flags = station.qualityFlags(temperature);
        ASSERT_NE(values, nullptr) << s;
        ASSERT_NE(flags, nullptr) << s;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(values[k], expected[static_cast<size_t>(k)]) << "station " << s << " sample " << k;
            EXPECT_EQ(flags[k], defaultFlag) << "station " << s << " sample " << k;
        }
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
}

TEST_F(NetCdfHeldColumns, EveryColumnWithoutAFlagVariableHasItsDefaultFlagsWhicheverWayTheStationIsRead)
{
    // No variable of the ragged file has a flag variable: every column takes
    // its scheme's default flag, the samples theirs, for stations of 2, 4
    // and 3 samples read anew, read after their header, or read after
    // their header and a column's flags.
    RCollection *collection = nullptr;
    HUXVariable *temperature = nullptr;
    openRagged(QStringLiteral("nc3"), &collection, &temperature);
    if (HasFatalFailure() || IsSkipped())
        return;
    const quint8 sampleDefault = static_cast<quint8>(collection->sampleQualityFlagSet()->defaultFlag());
    enum Road { Anew, AfterHeader, AfterHeaderAndFlags };
    RStation station(collection, RCollection::WorkingStationCapacity);
    for (Road road : {Anew, AfterHeader, AfterHeaderAndFlags}) {
        // A station read again straight after itself is the one held, with
        // the flags set below.
        for (int s : {1, 0, 2, 0, 1}) {
            if (road != Anew) {
                station.clear();
                ASSERT_EQ(station.readHeader(s), HUX::NoErr) << s;
                if (road == AfterHeaderAndFlags) {
                    ASSERT_NE(station.qualityFlags(temperature), nullptr) << s;
                }
            }
            ASSERT_EQ(station.readData(s), HUX::NoErr) << road << " " << s;
            const std::vector<double> &expected = RaggedTemperatures[static_cast<size_t>(s)];
            const int n = static_cast<int>(expected.size());
            ASSERT_EQ(station.sampleCount(), n) << s;
            const quint8 *samples = station.sampleQualityFlags();
            ASSERT_NE(samples, nullptr) << s;
            int wrong = 0;
            for (int k = 0; k < n; ++k)
                wrong += samples[k] != sampleDefault;
            for (int v = 0; v < collection->variableCount(); ++v) {
                HUXVariable *var = collection->variable(v);
                const quint8 defaultFlag = static_cast<quint8>(var->qualityFlagSet()->defaultFlag(false));
                const quint8 *flags = station.qualityFlags(var);
                ASSERT_NE(flags, nullptr) << var->label().toStdString();
                for (int k = 0; k < n; ++k)
                    wrong += flags[k] != defaultFlag;
            }
            const double *values = station.varValues(temperature, false);
            ASSERT_NE(values, nullptr) << s;
            for (int k = 0; k < n; ++k)
                wrong += values[k] != expected[static_cast<size_t>(k)];
            // Each column's flags are its own: a flag set in one changes no
            // other column's and no sample's.
            const int vars = collection->variableCount();
            for (int v = 0; v < vars; ++v)
                std::memset(station.qualityFlags(collection->variable(v)), 'A' + v, size_t(n));
            for (int v = 0; v < vars; ++v) {
                const quint8 *flags = station.qualityFlags(collection->variable(v));
                for (int k = 0; k < n; ++k)
                    wrong += flags[k] != quint8('A' + v);
            }
            for (int k = 0; k < n; ++k)
                wrong += station.sampleQualityFlags()[k] != sampleDefault;
            EXPECT_EQ(wrong, 0) << "road " << road << ", station " << s;
        }
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
}

} // namespace ncheldcolumns_test
