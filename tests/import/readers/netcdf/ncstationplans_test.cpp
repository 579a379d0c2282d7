// Stations of a netCDF-4 file opened as a collection the way the program
// opens it, read through its station object: each variable's station
// values are served through a plan made once for the layout (a block of
// stations of a variable on the station dimension, a run of a variable held
// in memory), and the meta values from a plan of the meta variables. A
// station at either side of every block edge, walked backward, must get its
// own values, fill values included; a subset with a stride set afterwards
// must be served from plans for that subset, not from those of the whole
// file; the station's number, position and time (the time repeating over
// several stations) must be its own. The file is written by python's
// netCDF4; every value tells its profile and level.

#include "nccollectionfixture.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rnetcdffilereader.h"
#include "rstation.h"
#include "rvarassociation.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace ncstationplans_test {

using namespace managertest;

namespace {

// About 2^16 values are read ahead at a time: PSAL (contiguous) 327
// profiles of 200 levels at a time, TEMP (chunks of 50 profiles) 300 at a
// time; 700 profiles cross two edges of each and end in a partial block.
constexpr int Profiles = 700;
constexpr int Levels = 200;
constexpr double Missing = -1e10;

// TEMP: profile * 1000 + level; its fill value at the deepest levels of
// every seventh profile.
double expectedTemp(int p, int k)
{
    return p % 7 == 0 && k >= Levels - 4 ? Missing : p * 1000.0 + k;
}

double expectedPsal(int p, int k)
{
    return -(p * 1000.0 + k);
}

// Three profiles share a time: days since 1950-01-01, at 06:00.
double juld(int p)
{
    return 20000.0 + p / 3 + 0.25;
}

class NetCdfStationPlans : public nctest::NcCollectionFixture
{
protected:
    // False when python3 with netCDF4 is missing or fails.
    bool writeFile()
    {
        file = dir.filePath(QStringLiteral("plans.nc"));
        const QString script = QStringLiteral(R"(
import netCDF4, numpy as np
d = netCDF4.Dataset(r'''%1''', 'w', format='NETCDF4')
n, m = %2, %3
d.createDimension('N_PROF', n)
d.createDimension('N_LEVELS', m)
p = np.arange(n)
for name, units, sn, values in (('LONGITUDE', 'degree_east', 'longitude', p * 0.25),
                                ('LATITUDE', 'degree_north', 'latitude', p * 0.1 - 35.0),
                                ('JULD', 'days since 1950-01-01 00:00:00', 'time', 20000.0 + p // 3 + 0.25)):
    v = d.createVariable(name, 'f8', ('N_PROF',))
    v.units = units
    v.standard_name = sn
    v[:] = values
z = d.createVariable('z', 'f4', ('N_LEVELS',))
z.units = 'm'
z.positive = 'down'
z[:] = np.arange(m, dtype='f4') * 2.0
grid = (p[:, None] * 1000.0 + np.arange(m)[None, :]).astype('f4')
t = d.createVariable('TEMP', 'f4', ('N_PROF', 'N_LEVELS'), zlib=True, chunksizes=(50, m), fill_value=np.float32(99999.0))
t.units = 'degree_Celsius'
temp = grid.copy()
temp[p % 7 == 0, m - 4:] = 99999.0
t[:] = temp
s = d.createVariable('PSAL', 'f4', ('N_PROF', 'N_LEVELS'), contiguous=True)
s.units = 'psu'
s[:] = -grid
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

    // Station s of the collection is profile p of the file: its values, its
    // number text and its meta values.
    void expectStation(RStation &station, int s, int p)
    {
        ASSERT_EQ(station.readData(s), HUX::NoErr) << s;
        ASSERT_EQ(station.sampleCount(), Levels) << s;
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METASTATION), QString::number(s + 1)) << s;
        EXPECT_NEAR(station.longitude(), p * 0.25, 1e-4) << s;
        EXPECT_NEAR(station.latitude(), p * 0.1 - 35.0, 1e-4) << s;
        const QDate date = QDate(1950, 1, 1).addDays(qint64(juld(p)));
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAYEAR), date.year()) << s;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAMONTH), date.month()) << s;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METADAY), date.day()) << s;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAHOUR), 6) << s;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAMINUTE), 0) << s;

        const double *temp = station.varValues(tempVar, false);
        const double *psal = station.varValues(psalVar, false);
        const double *lon = station.varValues(lonVar, false);
        const double *z = station.varValues(zVar, false);
        ASSERT_TRUE(temp && psal && lon && z) << s;
        int wrong[4] = {};
        for (int k = 0; k < Levels; ++k) {
            wrong[0] += temp[k] != expectedTemp(p, k);
            wrong[1] += psal[k] != expectedPsal(p, k);
            // One position per station: the samples after the first have none.
            wrong[2] += lon[k] != (k == 0 ? p * 0.25 : Missing);
            wrong[3] += z[k] != k * 2.0;
        }
        EXPECT_EQ(wrong[0] + wrong[1] + wrong[2] + wrong[3], 0)
            << "station " << s << " (profile " << p << "): wrong TEMP " << wrong[0] << " (" << temp[0]
            << " ... " << temp[Levels - 1] << "), PSAL " << wrong[1] << " (" << psal[0] << "), LONGITUDE "
            << wrong[2] << " (" << lon[0] << ", " << lon[1] << "), z " << wrong[3] << " (" << z[1] << ")";
    }

    bool findVariables(RCollection *c)
    {
        tempVar = labelled(c, "TEMP");
        psalVar = labelled(c, "PSAL");
        lonVar = labelled(c, "LONGITUDE");
        zVar = labelled(c, "z");
        return tempVar && psalVar && lonVar && zVar;
    }

    HUXVariable *tempVar = nullptr;
    HUXVariable *psalVar = nullptr;
    HUXVariable *lonVar = nullptr;
    HUXVariable *zVar = nullptr;
};

} // namespace

TEST_F(NetCdfStationPlans, StationsAtBlockEdgesWalkedBackwardThenInAStridedSubset)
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
    ASSERT_TRUE(findVariables(c));

    RStation station(c, RCollection::WorkingStationCapacity);
    // Every station from the last to the first: each block is entered at
    // its end and left at its start.
    for (int s = Profiles - 1; s >= 0; --s) {
        expectStation(station, s, s);
        if (HasFailure())
            return;
    }
    // Both sides of each edge of either variable, jumping between them.
    for (int s : {299, 300, 326, 327, 599, 600, 653, 654, 699, 0, 654, 300, 1, 9, 10, 99, 100})
        expectStation(station, s, s);

    // A subset with a stride of the station dimension, set after the
    // plans of the whole file were made: station s is profile 7 + 3 s.
    RNcDimension *prof = nullptr;
    for (RNcDimension *d : reader->dimensions()) {
        if (qstrcmp(d->name, "N_PROF") == 0)
            prof = d;
    }
    ASSERT_NE(prof, nullptr);
    prof->strtIDX = 7;
    prof->incIDX = 3;
    prof->endIDX = Profiles - 1;
    prof->length = (prof->endIDX - prof->strtIDX) / prof->incIDX + 1;
    const int subset = reader->updateStationCount();
    ASSERT_EQ(subset, int(prof->length));
    ASSERT_EQ(c->stationCount(), subset);
    RStation thinned(c, RCollection::WorkingStationCapacity);
    for (int s = subset - 1; s >= 0; --s) {
        expectStation(thinned, s, 7 + 3 * s);
        if (HasFailure())
            return;
    }
    for (int s : {97, 98, 99, 100, 197, 198, 0, 230, 100})
        expectStation(thinned, s, 7 + 3 * s);
    EXPECT_TRUE(manager.closeCollection(true, true));
}

// The meta values follow a change of the associations made between two
// stations: a constant longitude given in place of the file's.
TEST_F(NetCdfStationPlans, AChangedAssociationReachesTheNextStation)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    ASSERT_TRUE(writeFile());
    ASSERT_TRUE(manager.openCollection(file, QString(), 1));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    auto *reader = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(findVariables(c));
    int lonMeta = -1;
    for (int i = 0; i < c->metaVariableCount(); ++i) {
        if (c->metaVariable(i)->varType() == HUXVariable::METALONGITUDE)
            lonMeta = i;
    }
    ASSERT_GE(lonMeta, 0);
    ASSERT_NE(reader->metaAssociations().value(lonMeta), nullptr);

    RStation station(c, RCollection::WorkingStationCapacity);
    for (int s : {5, 6, 400})
        expectStation(station, s, s);
    reader->setAssociation(lonMeta, new RVarAssociation(QStringLiteral("12.5")));
    for (int s : {7, 5, 401}) {
        ASSERT_EQ(station.readData(s), HUX::NoErr) << s;
        EXPECT_DOUBLE_EQ(station.longitude(), 12.5) << s;
        EXPECT_NEAR(station.latitude(), s * 0.1 - 35.0, 1e-4) << s;
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
}

} // namespace ncstationplans_test

namespace ncstationplans_test {

// Without packing or conversion a read's values are taken as the general
// arithmetic gives them, bit for bit: -0 becomes 0, the missing value,
// infinities and the largest numbers stay; a conversion still applies.
TEST(NetCdfValueConversion, TheIdentityGivesWhatTheArithmeticGives)
{
    const double in[] = {1.5, -0.0, 0.0, Missing, -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::max(), -3.25e-300, 42.0};
    constexpr int n = int(sizeof in / sizeof in[0]);
    struct Case
    {
        double scale, offset, factor, shift;
    };
    for (const Case &c : {Case{1, 0, 1, 0}, Case{2, 0, 1, 0}, Case{1, 0.5, 1, 0}, Case{1, 0, 1, -1}}) {
        RNcVariable v;
        v.scaleFactor = c.scale;
        v.addOffset = c.offset;
        v.cnvFactor = c.factor;
        v.cnvOffset = c.shift;
        double values[n];
        std::copy(in, in + n, values);
        EXPECT_EQ(RNetCdfFileReader::applyValueConversion(v, n, values), 0);
        for (int i = 0; i < n; ++i) {
            const double x = in[i];
            const double expected = x == Missing ? x : (x * c.scale + c.offset) * c.factor + c.shift;
            EXPECT_EQ(std::memcmp(&values[i], &expected, sizeof expected), 0)
                << "value " << x << " with scale " << c.scale << ", offset " << c.offset << ", shift "
                << c.shift << ": " << values[i] << " for " << expected;
        }
    }
}

} // namespace ncstationplans_test
