// A netCDF-4 file too large to be read ahead whole, opened as a collection
// the way the program opens it: its stations are served from slabs of many
// stations (of whole chunks where the variable is chunked), and every
// station, on either side of a slab's edge and in the last, partial slab,
// must get its own values whichever way the stations are walked. The file
// is written by python's netCDF4, each value telling its profile and level.

#include "nccollectionfixture.h"

#include "huxvariable.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rnetcdffilereader.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ncstationslabs_test {

using namespace managertest;

namespace {

// About 2^16 values are read ahead at a time: 65 profiles of this many
// levels, so the contiguous PSAL is read 65 profiles at a time, TEMP (7
// profiles a chunk) 63 at a time and DOXY (100 profiles a chunk, more than
// a block) a chunk at a time, each ending in a partial slab.
constexpr int Profiles = 150;
constexpr int Levels = 1000;

double expectedValue(int profile, int level, bool negative)
{
    const double v = profile * 100000.0 + level;
    return negative ? -v : v;
}

class NetCdfStationSlabs : public nctest::NcCollectionFixture
{
protected:
    // False when python3 with netCDF4 is missing or fails.
    bool writeFile()
    {
        file = dir.filePath(QStringLiteral("slabs.nc"));
        const QString script = QStringLiteral(R"(
import netCDF4, numpy as np
d = netCDF4.Dataset(r'''%1''', 'w', format='NETCDF4')
d.createDimension('N_PROF', %2)
d.createDimension('N_LEVELS', %3)
for name, units, sn, values in (('LONGITUDE', 'degree_east', 'longitude', np.arange(%2) * 0.5),
                                ('LATITUDE', 'degree_north', 'latitude', np.arange(%2) * 0.25),
                                ('JULD', 'days since 1950-01-01 00:00:00', 'time', 20000.0 + np.arange(%2))):
    v = d.createVariable(name, 'f8', ('N_PROF',))
    v.units = units
    v.standard_name = sn
    v[:] = values
z = d.createVariable('z', 'f4', ('N_LEVELS',))
z.units = 'm'
z.positive = 'down'
z[:] = np.arange(%3, dtype='f4')
grid = (np.arange(%2)[:, None] * 100000.0 + np.arange(%3)[None, :]).astype('f4')
p = d.createVariable('PRES', 'f4', ('N_PROF', 'N_LEVELS'), contiguous=True)
p.units = 'decibar'
p[:] = np.broadcast_to(np.arange(%3, dtype='f4'), (%2, %3))
t = d.createVariable('TEMP', 'f4', ('N_PROF', 'N_LEVELS'), zlib=True, chunksizes=(7, %3))
t.units = 'degree_Celsius'
t[:] = grid
s = d.createVariable('PSAL', 'f4', ('N_PROF', 'N_LEVELS'), contiguous=True)
s.units = 'psu'
s[:] = -grid
o = d.createVariable('DOXY', 'f4', ('N_PROF', 'N_LEVELS'), zlib=True, chunksizes=(100, 50))
o.units = 'micromole/kg'
o[:] = grid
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

TEST_F(NetCdfStationSlabs, EveryStationGetsItsOwnValuesAcrossSlabEdges)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    ASSERT_TRUE(writeFile());
    ASSERT_TRUE(manager.openCollection(file, QString(), 1));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    auto *reader = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(c->stationCount(), Profiles);

    struct Checked
    {
        const char *label;
        bool negative;
        int k = -1;
    };
    std::vector<Checked> checked = {{"TEMP", false}, {"PSAL", true}, {"DOXY", false}};
    for (Checked &v : checked) {
        for (int i = 0; i < c->variableCount(); ++i) {
            if (c->variable(i)->label() == QLatin1String(v.label))
                v.k = reader->mappedVariable(i);
        }
        ASSERT_GE(v.k, 0) << v.label;
    }

    // Forward, backward, then back and forth over both slab edges and the
    // ends, each read served from a slab that must hold that station.
    std::vector<int> order;
    for (int s = 0; s < Profiles; ++s)
        order.push_back(s);
    for (int s = Profiles - 1; s >= 0; --s)
        order.push_back(s);
    for (int s : {62, 63, 64, 65, 66, 99, 100, 101, 125, 126, 129, 130, 149, 0, 64, 149, 100})
        order.push_back(s);

    std::vector<double> values(Levels);
    for (int s : order) {
        ASSERT_EQ(reader->selectStation(s), Levels) << s;
        for (const Checked &v : checked) {
            std::fill(values.begin(), values.end(), 7.0);
            ASSERT_EQ(reader->readStationValues(v.k, Levels, values.data()), Levels) << v.label << " " << s;
            int wrong = 0;
            int firstWrong = -1;
            for (int level = 0; level < Levels; ++level) {
                if (values[size_t(level)] != expectedValue(s, level, v.negative)) {
                    ++wrong;
                    if (firstWrong < 0)
                        firstWrong = level;
                }
            }
            EXPECT_EQ(wrong, 0) << v.label << " station " << s << ", first at level " << firstWrong << ": "
                                << values[size_t(std::max(0, firstWrong))];
        }
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
}

} // namespace ncstationslabs_test
