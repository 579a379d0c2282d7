// The carbonate-system kinds on stations written to an in-memory collection
// and read back, against the formula library's solvers called directly.

#include "chemistrykindfixture.h"

#include "carbonate.h"
#include "drvdcarbonkinds.h"
#include "eos80.h"

#include <cmath>

namespace drvdcarbonkinds_test {

namespace {

using namespace DRVDVART;

// Fixture that registers the carbonate kinds before each test and takes them out again afterwards,
// so that no registration carries over into tests that follow in the same process. It also holds
// the shared six-sample station and the input order of the older kinds.
class CarbonKinds : public ChemistryKindTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the kinds are registered and
        // unregistered while its state exists.
        ChemistryKindTest::SetUp();
        registerCarbonateKinds();
    }
    void TearDown() override
    {
        // Sweeps the kind numbers 0 to 200 and picks out the carbonate and gas kinds by range. The
        // ranges lean on the order of the enumerators: a kind added outside them, or numbered
        // above 200, would stay registered after the test.
        for (int kind = 0; kind <= 200; ++kind) {
            if ((kind >= PH_TCO2TALK && kind <= CO3_TCO2TALK)
                || (kind >= FCO2_TCO2TALK && kind <= REVELLEFAC_TCO2TALK)
                || (kind >= CO2_ANYP && kind <= PCO2_FCO2) || kind == CFC11SATUR
                || kind == CFC12SATUR || (kind >= CFC10SATUR && kind <= SF6PPRESS))
                unregisterDrvdKind(kind);
        }
        ChemistryKindTest::TearDown();
    }

    // Six samples from the surface to the deep sea; the last has no DIC.
    Station profile(int vertical) const
    {
        // The caller picks the column that takes the vertical values, so the same numbers can be
        // stored either as pressures or as depths. The missing DIC at index 5 is why tests that
        // solve from DIC expect a count of 5 for six samples.
        Station s;
        s.columns[vertical] = {0, 100, 500, 1500, 4000, 4500};
        s.columns[Temperature] = {24, 18, 9, 4, 1.6, 1.5};
        s.columns[Salinity] = {36.2, 36.0, 35.1, 34.9, 34.7, 34.7};
        s.columns[Dic] = {2010, 2080, 2180, 2250, 2260, M};
        s.columns[Alkalinity] = {2380, 2370, 2330, 2350, 2360, 2360};
        s.columns[Phosphate] = {0.1, 0.5, 1.8, 2.4, 2.2, 2.2};
        s.columns[Silicate] = {1, 4, 30, 80, 120, 120};
        return s;
    }

    // The position in this list decides the role of an input. DIC stands before alkalinity here,
    // whereas the solver and pair row 0 take alkalinity first.
    const QVector<int> olderInputs(int vertical) const
    {
        return {vertical, Temperature, Salinity, Dic, Alkalinity, Phosphate, Silicate};
    }
};

// The result field of each older kind.
double olderResult(int kind, const CarbonSystem &r)
{
    // Kinds that are a single field of one solution are mapped here. The Revelle factor is left
    // out because it needs two solutions, and it would fall through to the missing value.
    switch (kind) {
    case PH_TCO2TALK: return r.pH;
    case PCO2_TCO2TALK: return r.pco2;
    case CO2_TCO2TALK: return r.co2;
    case HCO3_TCO2TALK: return r.hco3;
    case CO3_TCO2TALK: return r.co3;
    case FCO2_TCO2TALK: return r.fco2;
    case OMEGAC_TCO2TALK: return r.omegaCalcite;
    case OMEGAA_TCO2TALK: return r.omegaAragonite;
    default: return HUX::MissingValue;
    }
}

TEST_F(CarbonKinds, OlderKindsSolveEachSampleFromDicAndAlkalinity)
{
    const Station s = profile(Pressure);
    const int index = writeStation(s);
    const int kinds[] = {PH_TCO2TALK, PCO2_TCO2TALK, CO2_TCO2TALK, HCO3_TCO2TALK, CO3_TCO2TALK,
                         FCO2_TCO2TALK, OMEGAC_TCO2TALK, OMEGAA_TCO2TALK};
    for (int kind : kinds) {
        for (int set : {CarbonSetDoe1994, CarbonSetMehrbach, CarbonSetLueker}) {
            // The integer parameters of the older kinds are the constants set and the pH scale of
            // the result; there is no vertical flag among them.
            auto v = make(kind, olderInputs(Pressure), {set, PhSeawater});
            const KindResult r = compute(*v, index);
            EXPECT_EQ(r.count, 5) << kind;
            for (int i = 0; i < 6; ++i) {
                CarbonSystem expected;
                const auto &col = s.columns;
                // The solver reports success through its return value, and the expected result is
                // read only when that is true. For sample 5 the DIC is missing, so the call must
                // fail and the kind must give M.
                const bool ok = carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i],
                                                 col.at(Phosphate)[i], col.at(Silicate)[i],
                                                 col.at(Pressure)[i], col.at(Temperature)[i],
                                                 col.at(Salinity)[i], M, &expected, set, PhSeawater);
                EXPECT_EQ(ok, i < 5);
                // Compared for exact equality: the kind has to hand the stored values unchanged to
                // the same solver, with the same constants set and pH scale. A solved sample is
                // flagged '0', one without a result '1'.
                EXPECT_EQ(r.values[i], ok ? olderResult(kind, expected) : M) << kind << " " << i;
                EXPECT_EQ(r.flags[i], ok ? '0' : '1') << kind << " " << i;
            }
        }
    }
}

// The constants set sits where the other kinds keep the vertical flag:
// whether input 0 is a pressure is decided by the variable, whatever the set.
TEST_F(CarbonKinds, OlderKindsTakeVerticalInputByItsVariable)
{
    // Both stations hold the same vertical numbers, once under Pressure and once under Depth, so a
    // difference between the results can come only from how input 0 is read.
    const Station asPressure = profile(Pressure);
    const Station asDepth = profile(Depth);
    const int pIndex = writeStation(asPressure);
    const int zIndex = writeStation(asDepth);
    for (int set : {CarbonSetMehrbach, CarbonSetLueker}) {
        auto fromPressure = make(PH_TCO2TALK, olderInputs(Pressure), {set, PhTotal});
        auto fromDepth = make(PH_TCO2TALK, olderInputs(Depth), {set, PhTotal});
        const KindResult rp = compute(*fromPressure, pIndex);
        const KindResult rz = compute(*fromDepth, zIndex);
        for (int i = 0; i < 5; ++i) {
            const auto &col = asDepth.columns;
            const double z = col.at(Depth)[i];
            CarbonSystem atPressure, atDepth;
            // The first expectation takes the number as decibars. The second converts it from
            // metres at latitude 45, and since the comparison is exact, the kind has to convert at
            // that latitude too.
            ASSERT_TRUE(carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                                         col.at(Silicate)[i], z, col.at(Temperature)[i],
                                         col.at(Salinity)[i], M, &atPressure, set, PhTotal));
            ASSERT_TRUE(carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                                         col.at(Silicate)[i], pressureFromDepthTeos10(z, 45.0),
                                         col.at(Temperature)[i], col.at(Salinity)[i], M, &atDepth,
                                         set, PhTotal));
            EXPECT_EQ(rp.values[i], atPressure.pH) << set << " " << i;
            EXPECT_EQ(rz.values[i], atDepth.pH) << set << " " << i;
        }
        // 4000 m lie near 4040 dbar: the two readings differ visibly there.
        EXPECT_GT(std::fabs(rp.values[4] - rz.values[4]), 1e-4);
    }
}

// Potential temperature (1e10) at the sample's own pressure, converted from
// depth; a fixed pressure moves the solution, not the potential temperature.
TEST_F(CarbonKinds, OlderKindsPotentialTemperatureAndFixedPressure)
{
    const Station s = profile(Depth);
    const int index = writeStation(s);
    // The two numeric parameters are the pressure and the temperature of the solution. M means the
    // sample's own value, 1e10 in the temperature place asks for potential temperature, and an
    // ordinary number is used as it stands. The three variables thus solve at (own p, theta), (0
    // dbar, theta) and (own p, 20 degC).
    auto theta = make(FCO2_TCO2TALK, olderInputs(Depth), {CarbonSetLueker, PhTotal}, {M, 1e10});
    auto fixed = make(FCO2_TCO2TALK, olderInputs(Depth), {CarbonSetLueker, PhTotal}, {0.0, 1e10});
    auto fixedT = make(FCO2_TCO2TALK, olderInputs(Depth), {CarbonSetLueker, PhTotal}, {M, 20.0});
    const KindResult rt = compute(*theta, index);
    const KindResult rf = compute(*fixed, index);
    const KindResult rT = compute(*fixedT, index);
    const auto &col = s.columns;
    for (int i = 0; i < 5; ++i) {
        const double p = pressureFromDepthTeos10(col.at(Depth)[i], 45.0);
        // Theta is referred to the surface and computed from the sample's own pressure. The same
        // value enters the solution at 0 dbar, so fixing the pressure must not turn theta back
        // into the in-situ temperature.
        const double th = potentialTemperature(p, col.at(Temperature)[i], col.at(Salinity)[i], 0.0);
        CarbonSystem atP, atSurface, at20;
        ASSERT_TRUE(carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                                     col.at(Silicate)[i], p, th, col.at(Salinity)[i], M, &atP,
                                     CarbonSetLueker, PhTotal));
        ASSERT_TRUE(carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                                     col.at(Silicate)[i], 0.0, th, col.at(Salinity)[i], M,
                                     &atSurface, CarbonSetLueker, PhTotal));
        ASSERT_TRUE(carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                                     col.at(Silicate)[i], p, 20.0, col.at(Salinity)[i], M, &at20,
                                     CarbonSetLueker, PhTotal));
        EXPECT_EQ(rt.values[i], atP.fco2) << i;
        EXPECT_EQ(rf.values[i], atSurface.fco2) << i;
        EXPECT_EQ(rT.values[i], at20.fco2) << i;
    }
}

TEST_F(CarbonKinds, RevelleFactorFromTheSecondSolution)
{
    const Station s = profile(Pressure);
    const int index = writeStation(s);
    auto older = make(REVELLEFAC_TCO2TALK, olderInputs(Pressure), {CarbonSetLueker, PhTotal});
    const KindResult r = compute(*older, index);
    EXPECT_EQ(r.count, 5);
    CarbonSystem a, b;
    // The numbers are those of the first sample of the profile: alkalinity 2380, DIC 2010,
    // phosphate 0.1, silicate 1, 0 dbar, 24 degC and salinity 36.2.
    ASSERT_TRUE(carbonFromAlkDic(2380, 2010, 0.1, 1, 0, 24, 36.2, M, &a, CarbonSetLueker, PhTotal));
    // The second solution raises DIC by one part in ten thousand, from 2010 to 2010.201, and
    // leaves alkalinity as it was.
    ASSERT_TRUE(carbonFromAlkDic(2380, 2010 * 1.0001, 0.1, 1, 0, 24, 36.2, M, &b, CarbonSetLueker,
                                 PhTotal));
    // The factor is the relative change of fCO2 over the relative change of DIC. As the latter is
    // 1/10000, dividing by it becomes a multiplication by 10000: a factor of 9 means fCO2 grew by
    // 0.09 percent.
    EXPECT_DOUBLE_EQ(r.values[0], (b.fco2 - a.fco2) * 10000.0 / a.fco2);
    // Warm surface water buffers best: a Revelle factor near 9, deep water
    // near 14 (Sabine et al. 2004).
    EXPECT_GT(r.values[0], 8.0);
    EXPECT_LT(r.values[0], 11.0);
    // Index 3 is the sample at 1500 dbar and 4 degC, which has to lie above the range allowed for
    // the surface.
    EXPECT_GT(r.values[3], 11.0);

    // The pair kind from the same (ALK, DIC) row agrees.
    auto pair = make(REVELLEFAC_ANYP,
                     {Pressure, Temperature, Salinity, Alkalinity, Dic, Phosphate, Silicate},
                     {1, 0, CarbonSetLueker, PhTotal, PhTotal});
    const KindResult rp = compute(*pair, index);
    // Runs over all six samples, so both kinds must also agree on the one without DIC.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rp.values[i], r.values[i]) << i;
}

// PH_ANYP from row 0 without numeric parameters equals PH_TCO2TALK at the
// samples' own pressure and temperature.
TEST_F(CarbonKinds, PairRowZeroEqualsOlderKind)
{
    const int index = writeStation(profile(Pressure));
    // Two missing numeric parameters select the sample's own pressure and temperature, which is
    // also what the pair kind does when it gets no numeric parameters at all.
    auto older = make(PH_TCO2TALK, olderInputs(Pressure), {CarbonSetDoe1994, PhFree}, {M, M});
    // The integer parameters of a pair kind are the vertical flag (1 for pressure), the pair row,
    // the constants set, the scale of a given pH and the scale of the resulting pH. Row 0 gives no
    // pH, so PhTotal has no effect here, and PhFree matches the scale of the older kind.
    auto pair = make(PH_ANYP, {Pressure, Temperature, Salinity, Alkalinity, Dic, Phosphate, Silicate},
                     {1, 0, CarbonSetDoe1994, PhTotal, PhFree});
    const KindResult ro = compute(*older, index);
    const KindResult rp = compute(*pair, index);
    EXPECT_EQ(rp.count, 5);
    // Whole vectors are compared, so the sample without DIC has to be missing and flagged alike in
    // both kinds.
    EXPECT_EQ(rp.values, ro.values);
    EXPECT_EQ(rp.flags, ro.flags);
}

// Every solved pair row, from quantities made at the samples' own
// conditions, gives back DIC and alkalinity.
TEST_F(CarbonKinds, EveryPairRowGivesBackDicAndAlkalinity)
{
    Station s = profile(Pressure);
    // A reference to the map, not a copy, so it goes on showing the columns of the station after
    // the solved quantities are added below.
    const auto &col = s.columns;
    std::vector<double> ph, fco2, pco2;
    for (int i = 0; i < 6; ++i) {
        CarbonSystem r;
        carbonFromAlkDic(col.at(Alkalinity)[i], col.at(Dic)[i], col.at(Phosphate)[i],
                         col.at(Silicate)[i], col.at(Pressure)[i], col.at(Temperature)[i],
                         col.at(Salinity)[i], M, &r, CarbonSetLueker, PhSeawater);
        ph.push_back(r.pH);
        fco2.push_back(r.fco2);
        pco2.push_back(r.pco2);
    }
    // The solved pH, fCO2 and pCO2 become stored columns of the same station. They have to be in
    // place before writeStation is called, because the kinds read their inputs from the written
    // station.
    s.columns[Ph] = ph;
    s.columns[Fco2] = fco2;
    s.columns[Pco2] = pco2;
    const int index = writeStation(s);
    // The position in this table is the row number handed to the kind, so the order has to follow
    // the library's own table of input pairs. Row 8, for example, is pCO2 with pH in both.
    const int pairs[][2] = {{Alkalinity, Dic}, {Alkalinity, Ph},   {Alkalinity, Fco2},
                            {Dic, Ph},         {Dic, Fco2},        {Fco2, Ph},
                            {Alkalinity, Pco2}, {Dic, Pco2},       {Pco2, Ph}};
    for (int row = 0; row < 9; ++row) {
        const QVector<int> inputs = {Pressure, Temperature, Salinity, pairs[row][0], pairs[row][1],
                                     Phosphate, Silicate};
        // The fourth parameter has to be the scale on which the pH column was made, PhSeawater.
        // With another scale the rows that use pH would be solved from a different acidity and
        // would not return the DIC they came from. The result scale does not touch DIC or
        // alkalinity.
        auto dic = make(TCO2_ANYP, inputs, {1, row, CarbonSetLueker, PhSeawater, PhTotal});
        auto alk = make(TALK_ANYP, inputs, {1, row, CarbonSetLueker, PhSeawater, PhTotal});
        const KindResult rd = compute(*dic, index);
        const KindResult ra = compute(*alk, index);
        EXPECT_EQ(rd.count, 5) << row;
        for (int i = 0; i < 5; ++i) {
            // Going from DIC to another quantity and back does not restore the same bits, so a
            // tolerance of 0.01 is allowed on values above 2000.
            EXPECT_NEAR(rd.values[i], col.at(Dic)[i], 0.01) << row << " " << i;
            EXPECT_NEAR(ra.values[i], col.at(Alkalinity)[i], 0.01) << row << " " << i;
        }
        // The last sample had no DIC to begin with, so none may appear for it, whichever pair is
        // used.
        EXPECT_EQ(rd.values[5], M);
    }
    // Rows beyond the solved ones give nothing.
    for (int row : {9, 10, -1}) {
        // Rows 9 and 10 are in the table but name one quantity only, and -1 lies outside it. All
        // three must end in an empty result even though two usable inputs are connected.
        auto v = make(PH_ANYP, {Pressure, Temperature, Salinity, Fco2, Ph, Phosphate, Silicate},
                      {1, row, CarbonSetLueker, PhTotal, PhTotal});
        EXPECT_EQ(compute(*v, index).count, 0) << row;
    }
}

// Given quantities at their own conditions (fixed, per sample), results at
// others; pCO2 is turned into fCO2 at the temperature it was given at.
TEST_F(CarbonKinds, PairConditionsOfGivenQuantitiesAndResults)
{
    Station s = profile(Depth);
    s.columns[Fco2] = {400, 420, 700, 900, 950, 950};
    s.columns[SampleTemperature] = {20, 20, 21, 22, 23, 23};
    s.columns[SamplePressure] = {0, 0, 0, 0, 0, 0};
    std::vector<double> pco2;
    // Builds each pCO2 from its fCO2 at the temperature the sample was measured at, not at the
    // in-situ temperature. The kind must undo the ratio at that same temperature for the two
    // variables to agree.
    for (int i = 0; i < 6; ++i)
        pco2.push_back(s.columns[Fco2][i] * pco2FugacityRatio(s.columns[SampleTemperature][i]));
    s.columns[Pco2] = pco2;
    const int index = writeStation(s);
    // After the seven usual inputs come the per-sample pressure and temperature of the given
    // quantities, then those of the results. The last two are unset because the results are asked
    // for at conditions given by number.
    const auto inputs = [](int second) {
        return QVector<int>{Depth, Temperature, Salinity, Alkalinity, second, Phosphate, Silicate,
                            SamplePressure, SampleTemperature, HUX::MissingInt, HUX::MissingInt};
    };
    // Given at the per-sample pressure and temperature, results at 5 degC
    // and the samples' own pressure.
    const QVector<double> conditions = {1e10, 2e10, M, 5.0};
    // The vertical flag 0 declares input 0 a depth. Row 2 is alkalinity with fCO2 and row 6
    // alkalinity with pCO2, so the two variables describe the same water.
    auto fromF = make(FCO2_ANYP, inputs(Fco2), {0, 2, CarbonSetLueker, PhTotal, PhTotal}, conditions);
    auto fromP = make(FCO2_ANYP, inputs(Pco2), {0, 6, CarbonSetLueker, PhTotal, PhTotal}, conditions);
    const KindResult rf = compute(*fromF, index);
    const KindResult rp = compute(*fromP, index);
    // All six samples are solved here, since DIC is not an input and its gap in the last sample
    // does not matter.
    EXPECT_EQ(rf.count, 6);
    const auto &col = s.columns;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(rp.values[i], rf.values[i], 1e-9) << i;
        CarbonSystem expected;
        // The solver takes two sets of conditions: 0 dbar and the sample temperature for the given
        // fCO2, then the converted depth and 5 degC for the result.
        ASSERT_TRUE(carbonFromAlkFco2(col.at(Alkalinity)[i], col.at(Fco2)[i], 0.0,
                                      col.at(SampleTemperature)[i], col.at(Phosphate)[i],
                                      col.at(Silicate)[i], pressureFromDepthTeos10(col.at(Depth)[i], 45.0),
                                      5.0, col.at(Salinity)[i], M, &expected, CarbonSetLueker,
                                      PhTotal));
        EXPECT_EQ(rf.values[i], expected.fco2) << i;
    }
}

// A phosphate variable without values at the station counts as 0; so does
// an unset phosphate input.
TEST_F(CarbonKinds, PhosphateWithoutValuesCountsAsZero)
{
    Station s = profile(Pressure);
    s.columns.erase(Phosphate);
    s.columns.erase(Silicate);
    const int index = writeStation(s);
    const QVector<int> params = {1, 0, CarbonSetLueker, PhTotal, PhTotal};
    // The first variable has inputs that exist in the collection but have no data at this station,
    // the second has no such inputs at all. Neither may make the samples missing, as a gap in DIC
    // does.
    auto withEmpty = make(PH_ANYP, {Pressure, Temperature, Salinity, Alkalinity, Dic, Phosphate,
                                    Silicate}, params);
    auto unset = make(PH_ANYP, {Pressure, Temperature, Salinity, Alkalinity, Dic, HUX::MissingInt,
                                HUX::MissingInt}, params);
    const KindResult re = compute(*withEmpty, index);
    const KindResult ru = compute(*unset, index);
    EXPECT_EQ(re.count, 5);
    EXPECT_EQ(re.values, ru.values);
    CarbonSystem expected;
    // The expected value is solved with phosphate and silicate given as plain zeros, which pins
    // down what the absent inputs count as.
    ASSERT_TRUE(carbonFromAlkDic(2380, 2010, 0, 0, 0, 24, 36.2, M, &expected, CarbonSetLueker, PhTotal));
    EXPECT_EQ(re.values[0], expected.pH);
}

TEST_F(CarbonKinds, ConversionsBetweenPco2AndFco2)
{
    Station s;
    s.columns[Pressure] = {0, 10, 20, 30, 40};
    s.columns[Temperature] = {20, 10, 5, 20, 20};
    s.columns[Salinity] = {35, 35, 35, 35, 46};
    // One case per sample: an ordinary value, one just below the upper limit, the limit itself, a
    // negative value, and an ordinary value that is refused because its salinity is 46. Two of
    // five therefore remain.
    s.columns[Pco2] = {400, 9999.9, 10000, -1, 400};
    const int index = writeStation(s);
    auto toF = make(FCO2_PCO2, {Pressure, Temperature, Salinity, Pco2}, {1}, {M, M});
    const KindResult rf = compute(*toF, index);
    EXPECT_EQ(rf.count, 2);
    // The ratio is pCO2 over fCO2, so dividing gives fCO2. It is above 1 at 20 degC, which is why
    // the result must stay below 400.
    EXPECT_DOUBLE_EQ(rf.values[0], 400 / pco2FugacityRatio(20));
    EXPECT_DOUBLE_EQ(rf.values[1], 9999.9 / pco2FugacityRatio(10));
    EXPECT_EQ(rf.values[2], M); // 10000 itself is refused
    EXPECT_EQ(rf.values[3], M);
    EXPECT_EQ(rf.values[4], M); // salinity beyond 45
    EXPECT_LT(rf.values[0], 400.0);

    // Back at the same temperature (a fixed 12 degC for both).
    s.columns[Fco2] = {400 / pco2FugacityRatio(12), 350, 300, 250, 200};
    // The changed columns are written as a second station; the indices of the two stations are
    // kept apart.
    const int back = writeStation(s);
    // The second numeric parameter fixes the temperature at 12 degC for all samples, so their own
    // temperatures of 20, 10 and 5 degC must have no influence on the ratio.
    auto toFfixed = make(FCO2_PCO2, {Pressure, Temperature, Salinity, Pco2}, {1}, {M, 12.0});
    auto toP = make(PCO2_FCO2, {Pressure, Temperature, Salinity, Fco2}, {1}, {M, 12.0});
    const KindResult f = compute(*toFfixed, back);
    const KindResult p = compute(*toP, back);
    // The first fCO2 was made as 400 divided by the ratio at 12 degC, so multiplying by the same
    // ratio has to return 400 up to rounding.
    EXPECT_NEAR(p.values[0], 400.0, 1e-10);
    EXPECT_DOUBLE_EQ(f.values[0], s.columns[Fco2][0]);
}

} // namespace

} // namespace drvdcarbonkinds_test
