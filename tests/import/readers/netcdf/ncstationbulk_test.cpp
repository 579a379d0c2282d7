// Stations of a netCDF-4 file of many short profiles, opened as a collection
// the way the program opens it and read through its station object: the
// values come from slabs of thousands of stations converted in one pass
// each, so the missing rules (fill value, missing_value, NaN, infinity),
// the unpacking of packed values, a valid range and the fill value of a
// flag variable (a code of its own) must give every station what a read of
// that station alone gives, on either side of a slab's edge and whichever
// way the stations are walked; the station's number and type texts, kept
// from station to station, must be its own. The file is written by
// python's netCDF4; every value tells its profile and level.

#include "nccollectionfixture.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rnetcdffilereader.h"
#include "rnetcdfsource.h"
#include "rstation.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ncstationbulk_test {

using namespace managertest;

namespace {

// About 2^16 values are read ahead at a time: 3276 profiles of 20 levels
// for the contiguous variables, so 7000 profiles cross two slab edges and
// end in a partial slab.
constexpr int Profiles = 7000;
constexpr int Levels = 20;
constexpr double Missing = -1e10;

// TEMP (float): profile * 100 + level, with its fill value, its
// missing_value, NaN and infinity at places of their own.
double expectedTemp(int p, int k)
{
    if ((p % 7 == 0 && k >= 18) || (p % 19 == 0 && k == 2) || (p % 13 == 0 && k == 0)
        || (p % 17 == 0 && k == 1))
        return Missing;
    return p * 100.0 + k;
}

// PRES (packed short): raw * 0.01 + 5, the raw fill value missing.
double expectedPres(int p, int k)
{
    if (p % 11 == 0 && k >= 17)
        return Missing;
    return ((p * 7 + k) % 30000) * 0.01 + 5.0;
}

// DOXY (float, valid range 0 to 500).
double expectedDoxy(int p, int k)
{
    const double v = (p % 600) + k;
    return v > 500.0 ? Missing : v;
}

// TEMP_QC (byte, _FillValue 9): codes 0 to 4, the fill value 9 where
// TEMP ends early.
int expectedQc(int p, int k)
{
    return p % 7 == 0 && k >= 18 ? 9 : (p + k) % 5;
}

class NetCdfStationBulk : public nctest::NcCollectionFixture
{
protected:
    // False when python3 with netCDF4 is missing or fails.
    bool writeFile()
    {
        file = dir.filePath(QStringLiteral("bulk.nc"));
        const QString script = QStringLiteral(R"(
import netCDF4, numpy as np
P, L = %2, %3
d = netCDF4.Dataset(r'''%1''', 'w', format='NETCDF4')
d.createDimension('N_PROF', P)
d.createDimension('N_LEVELS', L)
for name, units, sn, values in (('LONGITUDE', 'degree_east', 'longitude', np.arange(P) * 0.01),
                                ('LATITUDE', 'degree_north', 'latitude', np.arange(P) * 0.001),
                                ('JULD', 'days since 1950-01-01 00:00:00', 'time', 20000.0 + np.arange(P) * 0.37)):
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
temp = np.broadcast_to(p * 100.0 + k, shape).astype('f4').copy()
temp[np.broadcast_to((p % 7 == 0) & (k >= 18), shape)] = 99999.0
temp[np.broadcast_to((p % 19 == 0) & (k == 2), shape)] = -5.0
temp[np.broadcast_to((p % 13 == 0) & (k == 0), shape)] = np.nan
temp[np.broadcast_to((p % 17 == 0) & (k == 1), shape)] = np.inf
t = d.createVariable('TEMP', 'f4', ('N_PROF', 'N_LEVELS'), contiguous=True, fill_value=np.float32(99999.0))
t.units = 'degree_Celsius'
t.missing_value = np.float32(-5.0)
t.set_auto_maskandscale(False)
t[:] = temp
raw = np.broadcast_to((p * 7 + k) % 30000, shape).astype('i2').copy()
raw[np.broadcast_to((p % 11 == 0) & (k >= 17), shape)] = -999
s = d.createVariable('PRES', 'i2', ('N_PROF', 'N_LEVELS'), zlib=True, chunksizes=(500, L), fill_value=np.int16(-999))
s.units = 'decibar'
s.scale_factor = np.float64(0.01)
s.add_offset = np.float64(5.0)
s.set_auto_maskandscale(False)
s[:] = raw
o = d.createVariable('DOXY', 'f4', ('N_PROF', 'N_LEVELS'), contiguous=True)
o.units = 'micromole/kg'
o.valid_min = np.float32(0.0)
o.valid_max = np.float32(500.0)
o.set_auto_maskandscale(False)
o[:] = np.broadcast_to((p % 600) + k, shape).astype('f4')
qc = np.broadcast_to((p + k) % 5, shape).astype('i1').copy()
qc[np.broadcast_to((p % 7 == 0) & (k >= 18), shape)] = 9
q = d.createVariable('TEMP_QC', 'i1', ('N_PROF', 'N_LEVELS'), contiguous=True, fill_value=np.int8(9))
q.conventions = 'Argo reference table 2'
q.set_auto_maskandscale(False)
q[:] = qc
d.close()
print('OK')
)")
                                   .arg(file)
                                   .arg(Profiles)
                                   .arg(Levels);
        bool ok = false;
        const QByteArray out = testsupport::runPython(script, &ok, 120000);
        return ok && out.trimmed() == "OK";
    }

};

} // namespace

TEST_F(NetCdfStationBulk, StationsAcrossSlabEdgesKeepTheirMissingUnpackedAndFlagValues)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    ASSERT_TRUE(writeFile());
    ASSERT_TRUE(manager.openCollection(file, QString(), 1));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    RNetCdfSource *source = c->netCdfReader();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(c->stationCount(), Profiles);

    struct Checked
    {
        const char *label;
        double (*expected)(int, int);
        HUXVariable *var = nullptr;
    };
    std::vector<Checked> checked = {{"TEMP", expectedTemp}, {"PRES", expectedPres}, {"DOXY", expectedDoxy}};
    for (Checked &v : checked) {
        v.var = labelled(c, v.label);
        ASSERT_NE(v.var, nullptr) << v.label;
    }
    HUXVariable *temp = checked.front().var;
    const int tempK = source->mappedVariable(temp->id());
    ASSERT_GE(tempK, 0);
    ASSERT_GE(source->flagVariableOf(tempK), 0) << "TEMP_QC holds TEMP's flags";
    const int offset = source->flagOffsetOf(tempK);

    // Forward over the first edge, backward over it, a jump to the second
    // edge and the partial slab at the end, then back to the start.
    std::vector<int> order;
    for (int s = 3270; s < 3285; ++s)
        order.push_back(s);
    for (int s = 3284; s >= 3265; --s)
        order.push_back(s);
    for (int s : {6551, 6552, 6550, 6553, 6999, 0, 1, 3275, 3276, 6998, 4000, 13, 17, 19, 77})
        order.push_back(s);

    RStation station(c, RCollection::WorkingStationCapacity);
    for (int s : order) {
        ASSERT_EQ(station.readData(s), HUX::NoErr) << s;
        ASSERT_EQ(station.sampleCount(), Levels) << s;
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METASTATION), QString::number(s + 1)) << s;
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METATYPE), QStringLiteral("B")) << s;
        EXPECT_NEAR(station.latitude(), s * 0.001, 1e-5) << s;
        for (const Checked &v : checked) {
            const double *values = station.varValues(v.var, false);
            ASSERT_NE(values, nullptr) << v.label << " " << s;
            for (int k = 0; k < Levels; ++k)
                EXPECT_EQ(values[k], v.expected(s, k)) << v.label << " station " << s << " level " << k;
        }
        const quint8 *flags = station.qualityFlags(temp);
        ASSERT_NE(flags, nullptr) << s;
        for (int k = 0; k < Levels; ++k)
            EXPECT_EQ(flags[k], quint8(expectedQc(s, k) + offset)) << "station " << s << " level " << k;
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
}

} // namespace ncstationbulk_test
