// The trace-gas saturation and partial-pressure kinds on stations written
// to an in-memory collection, with the history of tests/data/derived.

#include "chemistrykindfixture.h"

#include "drvdcarbonkinds.h"
#include "drvdtracegaskinds.h"
#include "eos80.h"
#include "gassolubility.h"
#include "huxerror.h"
#include "rtracegashistory.h"

#include <QTemporaryDir>
#include "testsupport.h"

#include <cmath>

namespace drvdtracegaskinds_test {

namespace {

using namespace DRVDVART;

class TraceGasKinds : public ChemistryKindTest
{
protected:
    void SetUp() override
    {
        ChemistryKindTest::SetUp();
        registerTraceGasKinds();
    }
    void TearDown() override
    {
        for (int kind : {CFC11SATUR, CFC12SATUR, CFC10SATUR, CFC113SATUR, CH4SATUR, CFC11PPRESS,
                         CFC12PPRESS, CFC10PPRESS, CFC113PPRESS, CH4PPRESS, SF6SATUR, SF6PPRESS})
            unregisterDrvdKind(kind);
        ChemistryKindTest::TearDown();
    }

    QString history() const
    {
        return testsupport::dataPath(QStringLiteral("derived/tracegas_history.txt"));
    }

    std::unique_ptr<RDrvdVariable> makeGas(int kind, int gasVar, int verticalFlag = 1)
    {
        return make(kind, {Pressure, Temperature, Salinity, gasVar}, {verticalFlag}, {},
                    {history()});
    }

    double atmosphere(int index, double latitude)
    {
        return RTraceGasHistory(history()).value(stationTime(index), latitude);
    }
};

TEST_F(TraceGasKinds, GasIndexByKind)
{
    const int table[][3] = {{CFC11SATUR, CFC11PPRESS, 0}, {CFC12SATUR, CFC12PPRESS, 1},
                            {CFC10SATUR, CFC10PPRESS, 2}, {CFC113SATUR, CFC113PPRESS, 3},
                            {CH4SATUR, CH4PPRESS, 4},     {SF6SATUR, SF6PPRESS, 5}};
    for (const auto &row : table) {
        EXPECT_EQ(RDrvdVariable::traceGasIndex(row[0]), row[2]);
        EXPECT_EQ(RDrvdVariable::traceGasIndex(row[1]), row[2]);
    }
    EXPECT_EQ(RDrvdVariable::traceGasIndex(POTTEMP), 0);
}

// A concentration equal to the solubility times the atmosphere is 100 per
// cent saturated; the partial pressure of a concentration is c / F.
TEST_F(TraceGasKinds, SaturationAndPartialPressure)
{
    Station s;
    s.columns[Pressure] = {0, 500, 2000, 0, 0, 0};
    s.columns[Temperature] = {15, 8, 3, 15, 15, 15};
    s.columns[Salinity] = {35.5, 35, 34.8, 35, 35, 35};
    const double ref[] = {0, 500, 2000};
    const int index = writeStation(s);
    const double A = atmosphere(index, 45.0);
    ASSERT_NEAR(A, 1985.5 * 10 - 19600, 0.1); // about 255 ppt in July 1985
    std::vector<double> c;
    for (int i = 0; i < 3; ++i) {
        const double theta = potentialTemperature(ref[i], s.columns[Temperature][i],
                                                  s.columns[Salinity][i], 0.0);
        c.push_back(concentrationFromSaturation(theta, s.columns[Salinity][i], A, GasCfc12));
    }
    c.insert(c.end(), {-0.1, -0.11, 100.5});
    s.columns[Cfc12] = c;
    const int withGas = writeStation(s);
    auto saturation = makeGas(CFC12SATUR, Cfc12);
    auto pressure = makeGas(CFC12PPRESS, Cfc12);
    const KindResult rs = compute(*saturation, withGas);
    const KindResult rp = compute(*pressure, withGas);
    EXPECT_EQ(rs.count, 4);
    EXPECT_EQ(rp.count, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rs.values[i], 100.0, 1e-9) << i;
        EXPECT_NEAR(rp.values[i], A, 1e-9) << i;
        EXPECT_EQ(rs.flags[i], '0');
    }
    // -0.1 is the lowest concentration computed; -0.11 and above 100 are not.
    EXPECT_NE(rs.values[3], M);
    EXPECT_LT(rp.values[3], 0.0);
    EXPECT_EQ(rs.values[4], M);
    EXPECT_EQ(rs.flags[4], '1');
    EXPECT_EQ(rp.values[5], M);
}

// SF6 concentrations are a thousand times smaller units than the
// solubility's: 1.5 enters as 0.0015.
TEST_F(TraceGasKinds, Sf6ConcentrationScaled)
{
    Station s;
    s.columns[Pressure] = {10, 10};
    s.columns[Temperature] = {12, 12};
    s.columns[Salinity] = {35, 35};
    s.columns[Sf6] = {1.5, 100001};
    const int index = writeStation(s);
    auto pressure = makeGas(SF6PPRESS, Sf6);
    const KindResult r = compute(*pressure, index);
    const double theta = potentialTemperature(10, 12, 35, 0.0);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], saturationFromConcentration(theta, 35, 0.0015, GasSf6));
    EXPECT_EQ(r.values[1], M); // 100 after scaling is the limit
    auto saturation = makeGas(SF6SATUR, Sf6);
    const double A = atmosphere(index, 45.0);
    EXPECT_DOUBLE_EQ(compute(*saturation, index).values[0],
                     100.0 * 0.0015 / concentrationFromSaturation(theta, 35, A, GasSf6));
}

// Depth is converted with the TEOS-10 pressure unless the vertical flag
// says pressure.
TEST_F(TraceGasKinds, DepthInputIsConverted)
{
    Station s;
    s.columns[Pressure] = {3000};
    s.columns[Temperature] = {2};
    s.columns[Salinity] = {34.9};
    s.columns[Cfc12] = {0.5};
    const int index = writeStation(s);
    auto fromDepth = makeGas(CFC12PPRESS, Cfc12, 0);
    const double p = pressureFromDepthTeos10(3000, 45.0);
    EXPECT_DOUBLE_EQ(compute(*fromDepth, index).values[0],
                     saturationFromConcentration(potentialTemperature(p, 2, 34.9, 0), 34.9, 0.5,
                                                 GasCfc12));
}

// Without a station time nothing is computed, not even the partial
// pressure, which does not use the atmosphere. Outside the history's years
// there is no atmosphere to be saturated against: no saturations, but
// partial pressures.
TEST_F(TraceGasKinds, StationTimeAndHistoryRange)
{
    Station s;
    s.columns[Pressure] = {0, 100};
    s.columns[Temperature] = {10, 9};
    s.columns[Salinity] = {35, 35};
    s.columns[Cfc12] = {1.0, 1.2};
    Station undated = s;
    undated.year = 0;
    Station early = s;
    early.year = 1950;
    const int undatedIndex = writeStation(undated);
    const int earlyIndex = writeStation(early);
    auto saturation = makeGas(CFC12SATUR, Cfc12);
    auto pressure = makeGas(CFC11PPRESS, Cfc12);
    EXPECT_EQ(compute(*pressure, undatedIndex).count, 0);
    EXPECT_EQ(compute(*saturation, undatedIndex).count, 0);
    const KindResult re = compute(*saturation, earlyIndex);
    EXPECT_EQ(re.count, 0);
    EXPECT_EQ(re.values, std::vector<double>(2, M));
    EXPECT_EQ(compute(*pressure, earlyIndex).count, 2);
}

// Before a gas was released its atmosphere is 0: the samples that pass the
// tests are counted and flagged, but no saturation (an infinity) is stored.
TEST_F(TraceGasKinds, AZeroAtmosphereCountsTheSamplesWithoutValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zero.txt"));
    ASSERT_TRUE(testsupport::writeBytes(path, "year north(ppt) south(ppt)\n1930.0 0.0 0.0\n"
                                              "1940.0 0.0 0.0\n2000.0 300.0 300.0\n"));
    Station s;
    s.year = 1935;
    s.columns[Pressure] = {0, 100};
    s.columns[Temperature] = {10, 9};
    s.columns[Salinity] = {35, 35};
    s.columns[Cfc12] = {1.0, 1.2};
    const int index = writeStation(s);
    auto saturation = make(CFC12SATUR, {Pressure, Temperature, Salinity, Cfc12}, {1}, {}, {path});
    ASSERT_NE(saturation->auxPointer(), nullptr);
    ASSERT_EQ(RTraceGasHistory(path).value(stationTime(index), 45.0), 0.0);
    const KindResult r = compute(*saturation, index);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.values, std::vector<double>(2, M));
    EXPECT_EQ(r.flags, std::vector<quint8>(2, '0'));
    // The partial pressure does not use the atmosphere.
    auto pressure = make(CFC12PPRESS, {Pressure, Temperature, Salinity, Cfc12}, {1}, {}, {path});
    EXPECT_GT(compute(*pressure, index).values[0], 0.0);
}

TEST_F(TraceGasKinds, HistoryFileMustHaveRows)
{
    const QString absent = testsupport::dataPath(QStringLiteral("derived/no_such_history.txt"));
    int status = -1;
    QString message;
    RDrvdVariable v(&status, &message, c(), QStringLiteral("CFC-11 sat"), QStringLiteral("%"),
                    CFC11SATUR, 4, {Pressure, Temperature, Salinity, Cfc12}, {1}, {}, {absent});
    EXPECT_EQ(status, HUX::VarNotFound);
    EXPECT_EQ(message, traceGasLoadFailureText(absent));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not load trace gas data:\n\n")));
    EXPECT_EQ(v.auxPointer(), nullptr);
    EXPECT_EQ(traceGasLoadFailureText(QStringLiteral("/data/h.txt")),
              QStringLiteral("Could not load trace gas data:\n\n/data/h.txt"));
}

// A copy owns a history of its own and computes the same values.
TEST_F(TraceGasKinds, CopyKeepsTheHistory)
{
    Station s;
    s.columns[Pressure] = {0};
    s.columns[Temperature] = {10};
    s.columns[Salinity] = {35};
    s.columns[Cfc12] = {1.0};
    const int index = writeStation(s);
    auto original = makeGas(CFC12SATUR, Cfc12);
    RDrvdVariable copy(*original);
    ASSERT_NE(copy.auxPointer(), nullptr);
    EXPECT_NE(copy.auxPointer(), original->auxPointer());
    const double value = compute(*original, index).values[0];
    original.reset();
    EXPECT_EQ(compute(copy, index).values[0], value);
}

// Registering the carbonate family brings these kinds along.
TEST_F(TraceGasKinds, RegisteredWithTheCarbonateFamily)
{
    unregisterDrvdKind(SF6PPRESS);
    registerCarbonateKinds();
    EXPECT_TRUE(hasDrvdKindComputation(SF6PPRESS));
    for (int kind = CO2_ANYP; kind <= PCO2_FCO2; ++kind)
        unregisterDrvdKind(kind);
    for (int kind : {PH_TCO2TALK, PCO2_TCO2TALK, CO2_TCO2TALK, HCO3_TCO2TALK, CO3_TCO2TALK,
                     FCO2_TCO2TALK, OMEGAC_TCO2TALK, OMEGAA_TCO2TALK, REVELLEFAC_TCO2TALK})
        unregisterDrvdKind(kind);
}

} // namespace

} // namespace drvdtracegaskinds_test
