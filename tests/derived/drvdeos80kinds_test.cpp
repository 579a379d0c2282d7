// The EOS-80, oxygen and neutral-density kinds on stations written to an
// in-memory collection and read back by a second station object.

#include "seawaterkindfixture.h"

#include "drvdeos80kinds.h"
#include "eos80.h"
#include "fileutils.h"
#include "huxerror.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace drvdeos80kinds_test {

namespace {

using namespace DRVDVART;

// Fixture for the EOS-80, oxygen and neutral-density kinds: registers them for the length of one
// test and names the usual input lists.
class Eos80Kinds : public SeawaterKindTest
{
protected:
    void SetUp() override
    {
        SeawaterKindTest::SetUp();
        registerEos80Kinds();
    }
    void TearDown() override
    {
        // Each kind is listed singly because the numbers are not treated as a range here. Two TEOS
        // kinds are among them, so a kind that these tests register has to be added to this list
        // as well.
        for (int kind : {PRESSURE, DEPTH, POTTEMP, INSITUTEMP, TFREEZING, SPECIFICHEAT,
                         SPECIFICVOLANOM, SPICINESS, INSITUDENSITY, POTDENSITY, SOUNDVEL,
                         OXYSATUR, AOU, GAMMA_N, DYNHEIGHT, BVFREQU, POTVORTICITY,
                         TEOS_TURNERANGLE, TEOS_STABILITYRATIO})
            unregisterDrvdKind(kind);
        SeawaterKindTest::TearDown();
    }

    // The order of the inputs is fixed: vertical, temperature, salinity, and oxygen as the fourth
    // where a kind needs it.
    const QVector<int> pts = {VerticalVar, TemperatureVar, SalinityVar};
    const QVector<int> ptso = {VerticalVar, TemperatureVar, SalinityVar, OxygenVar};
    // Passed as the first integer parameter. A kind made without integer parameters reads input 0
    // as a depth, which several tests below make use of.
    static constexpr int Pressure = 1; // vertical flag: input 0 holds pressure
};

// The check values of the UNESCO 1983 algorithms (Fofonoff and Millard,
// UNESCO Technical Papers in Marine Science 44), and the density check
// values of the UNESCO 1981 equation of state printed there.
TEST_F(Eos80Kinds, UnescoCheckValuesOnSeveralStations)
{
    // The check samples appear on every station in another order, among
    // ordinary ones, at other positions.
    struct Check
    {
        double p, t, s;
    };
    // The index in this array names a sample throughout the test. Sample 5, with salinity 35 and 0
    // degC at the surface, is the standard against which the specific volume anomaly is zero.
    const Check samples[] = {{10000, 40, 40}, {500, 10, 40}, {0, 5, 0}, {0, 5, 35},
                             {10000, 25, 35}, {0, 0, 35}};
    // orders[k][i] is the sample stored at position i of station k. On the third station, for
    // example, sample 0 sits at position 1.
    const int orders[][6] = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 0, 4, 1, 5, 3}};
    // The sign changes but not the size, because the depth check value holds for 30 degrees north
    // and south alike.
    const double lats[] = {30, -30, 30};
    std::vector<int> stations;
    for (int k = 0; k < 3; ++k) {
        StationColumns col;
        col.latitude = lats[k];
        col.longitude = 100.0 * k;
        for (int j : orders[k]) {
            col.vertical.push_back(samples[j].p);
            col.temperature.push_back(samples[j].t);
            col.salinity.push_back(samples[j].s);
        }
        stations.push_back(writeStation(col));
    }
    auto sigma = make(INSITUDENSITY, pts, {Pressure});
    auto theta = make(POTTEMP, pts, {Pressure}, {0.0});
    auto svel = make(SOUNDVEL, pts, {Pressure});
    auto cp = make(SPECIFICHEAT, pts, {Pressure});
    auto svan = make(SPECIFICVOLANOM, pts, {Pressure});
    // The freezing point depends on pressure and salinity alone, so salinity is the second input
    // here and not the third.
    auto tf = make(TFREEZING, {VerticalVar, SalinityVar}, {Pressure});
    auto depth = make(DEPTH, {VerticalVar});
    struct Expect
    {
        // Borrowed from the owning pointers above, which live until the end of the test and
        // therefore outlast the table.
        RDrvdVariable *var;
        int sample;
        double value, tolerance;
    };
    // The printed densities are full densities, whereas the kind gives the anomaly, so 1000 is
    // taken off: 1027.67547 becomes 27.67547. Each tolerance reflects the number of decimals
    // printed.
    const Expect expected[] = {
        // Printed to five decimals from a computation in lesser precision;
        // double precision gives 59.8203768.
        {sigma.get(), 0, 59.82037, 1e-5},
        {sigma.get(), 2, 999.96675 - 1000, 5e-6},
        {sigma.get(), 3, 1027.67547 - 1000, 5e-6},
        {sigma.get(), 4, 1062.53817 - 1000, 5e-6},
        {theta.get(), 0, 36.89073, 5e-6},
        {svel.get(), 0, 1731.995, 5e-4},
        // Printed to three decimals; double precision gives 3849.49948.
        {cp.get(), 0, 3849.500, 1e-3},
        // 981.3021e-8 m^3/kg, in 10^-6 m^3/kg.
        {svan.get(), 0, 9.813021, 5e-6},
        {svan.get(), 5, 0.0, 1e-12},
        {tf.get(), 1, -2.588567, 5e-7},
        // UNESCO 44's table of freezing points: -1.922 at salinity 35, 0 dbar.
        {tf.get(), 3, -1.922, 5e-4},
    };
    for (size_t k = 0; k < stations.size(); ++k) {
        SCOPED_TRACE(k);
        // Turns a sample number into its position on station k. Each row of orders holds every
        // number from 0 to 5 once, so a sample of the table is always found and -1 is not reached.
        auto at = [&](int sample) {
            for (int i = 0; i < 6; ++i)
                if (orders[k][i] == sample)
                    return i;
            return -1;
        };
        for (const Expect &e : expected) {
            const KindResult r = compute(*e.var, stations[k]);
            // The check samples include 10000 dbar, 40 degC and salinities 0 and 40, and none of
            // them may be refused by the input ranges.
            EXPECT_EQ(r.count, 6) << e.var->kind();
            EXPECT_NEAR(r.values[size_t(at(e.sample))], e.value, e.tolerance)
                << "kind " << e.var->kind() << " sample " << e.sample;
            for (quint8 f : r.flags)
                EXPECT_EQ(f, '0');
        }
        // Depth of 10000 dbar: 9712.653 m at 30 degrees of either sign.
        const KindResult d = compute(*depth, stations[k]);
        // Sample 0 is the one at 10000 dbar. The depth kind takes no flag here, as its input can
        // only be a pressure.
        EXPECT_NEAR(d.values[size_t(at(0))], 9712.653, 5e-4);
    }
}

TEST_F(Eos80Kinds, DepthInputsAreConvertedToPressure)
{
    // Saunders (1981): 7321.45 m at 30 degrees is 7500.00 dbar.
    StationColumns col;
    // The fourth depth is missing although temperature and salinity are present, so that sample
    // must stay without a result and the count is 4 of 5.
    col.vertical = {0, 7321.45, 1000, M, 250};
    col.temperature = {20, 1.5, 4, 3, 12};
    col.salinity = {36, 34.7, 34.9, 34.8, 35.5};
    col.latitude = 30;
    const int s = writeStation(col);
    auto pressure = make(PRESSURE, {VerticalVar});
    const KindResult p = compute(*pressure, s);
    EXPECT_EQ(p.count, 4);
    EXPECT_NEAR(p.values[1], 7500.00, 0.01);
    EXPECT_EQ(p.values[3], M);
    EXPECT_EQ(p.flags[3], '1');

    // Each kind agrees with its formula at the converted pressure.
    auto theta = make(POTTEMP, pts, {}, {1000.0});
    auto sigma = make(INSITUDENSITY, pts);
    auto pden = make(POTDENSITY, pts, {}, {2000.0});
    const KindResult th = compute(*theta, s), sg = compute(*sigma, s), pd = compute(*pden, s);
    // Index 3 is left out because its depth is missing and there is nothing to convert.
    for (int i : {0, 1, 2, 4}) {
        // Latitude 30 is that of the station. The comparisons below allow only rounding
        // differences, so the kinds have to convert at the station's own latitude.
        const double pi = pressureFromDepth(col.vertical[size_t(i)], 30);
        const double t = col.temperature[size_t(i)], sp = col.salinity[size_t(i)];
        EXPECT_DOUBLE_EQ(th.values[size_t(i)], potentialTemperature(pi, t, sp, 1000.0));
        EXPECT_DOUBLE_EQ(sg.values[size_t(i)], densityAnomaly(pi, t, sp));
        // Potential density takes two steps with one reference pressure: the temperature is moved
        // adiabatically to 2000 dbar, then the density is evaluated there and not at the sample's
        // own pressure.
        EXPECT_DOUBLE_EQ(pd.values[size_t(i)],
                         densityAnomaly(2000.0, potentialTemperature(pi, t, sp, 2000.0), sp));
    }
    // Spiciness converts with the TEOS-10 height.
    auto spice = make(SPICINESS, pts);
    const KindResult sc = compute(*spice, s);
    const double p1 = pressureFromDepthTeos10(7321.45, 30);
    // Makes sure that the two conversions differ at this depth; otherwise the next check could not
    // tell which of them the spiciness kind uses.
    EXPECT_NE(p1, pressureFromDepth(7321.45, 30));
    // Spiciness is evaluated from the potential temperature referred to the surface, not from the
    // in-situ temperature.
    EXPECT_DOUBLE_EQ(sc.values[1], spiciness(potentialTemperature(p1, 1.5, 34.7, 0.0), 34.7));
}

TEST_F(Eos80Kinds, RangesBoundTheSamples)
{
    StationColumns col;
    // The samples come in pairs: an even index sits exactly on a limit and the odd one after it
    // just beyond. The limits are -100 and 12000 dbar, -4 and 90 degC, and salinity 45; all of
    // them are inclusive.
    col.vertical = {-100, -100.01, 12000, 12000.5, 10, 10, 10, 10, 10, 10};
    col.temperature = {10, 10, 2, 2, -4, -4.01, 90, 90.01, 10, 10};
    col.salinity = {35, 35, 35, 35, 35, 35, 35, 35, 45.0, 45.01};
    const int s = writeStation(col);
    auto sigma = make(INSITUDENSITY, pts, {Pressure});
    const KindResult r = compute(*sigma, s);
    EXPECT_EQ(r.count, 5);
    for (int i = 0; i < 10; ++i) {
        // Holds by the layout of the columns above, so a new limit has to be added as another pair
        // of accepted and refused value.
        const bool inside = i % 2 == 0;
        EXPECT_EQ(r.values[size_t(i)] != M, inside) << i;
        EXPECT_EQ(r.flags[size_t(i)], inside ? '0' : '1') << i;
    }
    // With pressure input the pressure kind hands back its input.
    auto pressure = make(PRESSURE, {VerticalVar}, {Pressure});
    // Even when no conversion is needed the pressure range applies: -100 and 12000 are handed
    // back, -100.01 and 12000.5 become missing.
    const KindResult p = compute(*pressure, s);
    EXPECT_EQ(p.values[0], -100);
    EXPECT_EQ(p.values[1], M);
    EXPECT_EQ(p.values[2], 12000);
    EXPECT_EQ(p.values[3], M);
}

TEST_F(Eos80Kinds, ReferenceParametersAndTheirDefaults)
{
    StationColumns col;
    col.vertical = {0, 1500, 4000};
    col.temperature = {0, 3, 1.5};
    col.salinity = {35, 34.8, 34.7};
    const int s = writeStation(col);
    // At its own pressure the potential temperature is the in-situ one.
    auto at1500 = make(POTTEMP, pts, {Pressure}, {1500.0});
    // The second sample lies at 1500 dbar, the reference pressure, so nothing is moved and its
    // temperature of 3 degC must come back.
    EXPECT_NEAR(compute(*at1500, s).values[1], 3.0, 1e-12);
    // Absent and missing parameters mean the surface, and S 35, T 0.
    auto surface = make(POTTEMP, pts, {Pressure});
    auto missing = make(POTTEMP, pts, {Pressure}, {M});
    const KindResult a = compute(*surface, s), b = compute(*missing, s);
    EXPECT_EQ(a.values, b.values);
    EXPECT_DOUBLE_EQ(a.values[2], potentialTemperature(4000, 1.5, 34.7, 0.0));
    auto svan = make(SPECIFICVOLANOM, pts, {Pressure});
    const KindResult v = compute(*svan, s);
    // The first sample has salinity 35 and 0 degC, which are the defaults, so its anomaly
    // vanishes.
    EXPECT_NEAR(v.values[0], 0.0, 1e-12);
    // The parameters are the reference salinity and then the reference temperature. With 34.8 and
    // 3.0 the zero moves from the first sample to the second, while the first now has a clear
    // anomaly.
    auto svan2 = make(SPECIFICVOLANOM, pts, {Pressure}, {34.8, 3.0});
    EXPECT_NEAR(compute(*svan2, s).values[1], 0.0, 1e-12);
    EXPECT_GT(std::fabs(compute(*svan2, s).values[0]), 0.01);
}

TEST_F(Eos80Kinds, InSituTemperatureComesBackFromAPotentialTemperature)
{
    // The potential temperature is a derived variable; the frame is filled
    // by hand since only the application's station computes derived inputs.
    auto theta = make(POTTEMP, pts, {Pressure}, {1000.0});
    // This variable gets no reference pressure of its own. The 1000 dbar needed to undo the
    // potential temperature have to come from the parameters of the variable connected as input 1.
    auto insitu = make(INSITUTEMP, {VerticalVar, 32000, SalinityVar}, {Pressure});
    const double p[] = {0, 2500, 6000};
    const double t[] = {18, 2.5, 1.2};
    const double sp[] = {36.2, 34.9, 34.7};
    double th[3];
    for (int i = 0; i < 3; ++i)
        th[i] = potentialTemperature(p[i], t[i], sp[i], 1000.0);
    // Calls the registered compute function directly on a frame. The input values are the same on
    // each call and only the variable behind input 1 changes, so a different outcome must stem
    // from that variable.
    auto run = [&](HUXVariable *input1) {
        RDrvdComputeFrame frame;
        frame.variable = insitu.get();
        frame.sampleCount = 3;
        frame.inputVariables = {c()->variable(VerticalVar), input1, c()->variable(SalinityVar)};
        frame.inputValues = {p, th, sp};
        frame.inputFlags = {nullptr, nullptr, nullptr};
        frame.inputSchemes = {nullptr, nullptr, nullptr};
        frame.verticalFlag = Pressure;
        KindResult r;
        // Filled with the missing value and flag '1' beforehand, so samples that the kind leaves
        // alone are recognisable in the result.
        r.values.assign(3, M);
        r.flags.assign(3, '1');
        // The frame keeps bare pointers into the vectors of r, so these must have their final size
        // before this line and must not grow until compute has returned.
        frame.values = r.values.data();
        frame.flags = r.flags.data();
        r.count = drvdKindEntry(INSITUTEMP).compute(frame);
        return r;
    };
    // Input 1 is a potential temperature at 1000 dbar, computed from known in-situ values, and
    // these must be recovered to within 2e-5 degC.
    const KindResult back = run(theta.get());
    EXPECT_EQ(back.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back.values[size_t(i)], t[i], 2e-5) << i;
    // Without flags anywhere the standard flag says so.
    EXPECT_EQ(back.flags[0], 127);
    // A stored temperature carries no reference pressure: nothing.
    const KindResult stored = run(c()->variable(TemperatureVar));
    EXPECT_EQ(stored.count, 0);
    // Nothing was written, so the values set before the call are still there.
    EXPECT_EQ(stored.values, std::vector<double>(3, M));
}

TEST_F(Eos80Kinds, OxygenSaturationAndUtilisation)
{
    StationColumns col;
    col.vertical = {0, 100, 1000, 3000, 50, 60};
    col.temperature = {25, 15, 4, 2, 20, 20};
    col.salinity = {36, 35.5, 34.5, 34.9, 35, 35};
    // The fifth oxygen value sits on the upper limit of 1000 and is accepted, the sixth lies just
    // beyond it and is refused.
    col.oxygen = {205, 230, 180, 250, 1000, 1000.01};
    // Flags are set on the temperature alone, to show that the quality of an input passes on to
    // the result: '4' at sample 1 and '8' at sample 4.
    col.temperatureFlags = {'0', '4', '0', '0', '8', '0'};
    const int s = writeStation(col);
    auto sat = make(OXYSATUR, ptso, {});
    auto aou = make(AOU, ptso, {});
    const KindResult rs = compute(*sat, s), ra = compute(*aou, s);
    EXPECT_EQ(rs.count, 5);
    EXPECT_EQ(rs.values[5], M);
    EXPECT_NE(rs.values[4], M);
    EXPECT_EQ(rs.flags[1], '4');
    EXPECT_EQ(rs.flags[4], '8');
    EXPECT_EQ(rs.flags[2], '0');
    // Skipped from here on if the Python module is absent; the checks on ranges and flags above
    // have already run by then.
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw is not installed";
    // An independent reference: the Garcia and Gordon (1992) fit of GSW.
    // It differs from Weiss (1970) converted with the fixed density 1.025
    // kg/l by under one percent (most of it the density of cold water); the
    // potential temperatures are EOS-80 ones.
    std::vector<double> thetas, sals;
    // Stops at the fifth sample, since the sixth has no result to compare.
    for (int i = 0; i < 5; ++i) {
        const size_t k = size_t(i);
        const double p = pressureFromDepthTeos10(col.vertical[k], 30);
        thetas.push_back(potentialTemperature(p, col.temperature[k], col.salinity[k], 0));
        sals.push_back(col.salinity[k]);
    }
    bool ok = false;
    // The two lists are put in for %1 and %2, and the script prints one solubility per sample.
    // Printing with repr keeps the full double precision on the way back.
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nfor s, t in zip(%1, %2):\n    print(repr(float(gsw.O2sol_SP_pt(s, t))))\n")
            .arg(testsupport::pythonList(sals), testsupport::pythonList(thetas)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The utilisation is the solubility minus the measured oxygen, so adding the oxygen again
        // isolates the solubility that the kind used.
        const double solubility = ra.values[i] + col.oxygen[i];
        EXPECT_NEAR(solubility / ref[i], 1.0, 0.01) << i;
        // Saturation is a percentage of the solubility, and the tolerance is one percent of the
        // value itself.
        EXPECT_NEAR(rs.values[i], 100.0 * col.oxygen[i] / ref[i], 0.01 * rs.values[i]) << i;
    }
}

using testsupport::neutralDensityFilesPresent;
using testsupport::neutralDensityFolder;

// Runs the neutral-density tests only where the support files are present and skips them
// otherwise.
class NeutralDensityKind : public Eos80Kinds
{
protected:
    void SetUp() override
    {
        // Comes before the skip because TearDown runs for a skipped test too and expects the kinds
        // to have been registered.
        Eos80Kinds::SetUp();
        if (!neutralDensityFilesPresent())
            GTEST_SKIP() << "the neutral density support files (llp.fdt, stga.fdt) are not in "
                         << neutralDensityFolder().toStdString()
                         << "; they are not part of the project";
    }

    // Constructs the variable with the folder as its string parameter. The constructor reports
    // through status and message whether the support data could be loaded, so a caller has to look
    // at status before it relies on the variable.
    std::unique_ptr<RDrvdVariable> makeGamma(const QVector<int> &intParams, const QString &folder,
                                             int *status, QString *message)
    {
        return std::make_unique<RDrvdVariable>(status, message, c(), QStringLiteral("gamma"),
                                               QString(), GAMMA_N, 4, pts, intParams,
                                               QVector<double>(), QVector<QString>{folder});
    }

    // The published example cast (Jackett and McDougall 1997) and its labels.
    StationColumns exampleCast() const
    {
        StationColumns col;
        col.longitude = 187.317;
        col.latitude = -41.6667;
        col.vertical = {1, 1066, 3000};
        col.temperature = {12.25, 4.90, 1.38};
        col.salinity = {35.066, 34.456, 34.729};
        return col;
    }
    const std::vector<double> exampleGamma = {26.6572, 27.4216, 28.1174};
};

TEST_F(NeutralDensityKind, LabelsTheExampleCast)
{
    int status = -1;
    QString message;
    auto gamma = makeGamma({Pressure}, neutralDensityFolder(), &status, &message);
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(message);
    StationColumns col = exampleCast();
    // Bad quality at the second sample, and a sample outside the labelling's
    // temperature range, which is flagged but gets no value.
    col.vertical.push_back(3000);
    col.temperature.push_back(40.5);
    col.salinity.push_back(34.7);
    col.temperatureFlags = {'0', '8', '0', '0'};
    const KindResult r = compute(*gamma, writeStation(col));
    // The count includes the fourth sample, which has a flag but no value, so for this kind the
    // count is not the number of usable values.
    EXPECT_EQ(r.count, 4);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(r.values[i], exampleGamma[i], 1e-4) << i;
    EXPECT_EQ(r.values[3], M);
    // The sample without a value keeps flag '0' from its inputs, where the other kinds here set
    // '1'. The '8' of the second sample's temperature reaches the result although the label itself
    // is computed.
    EXPECT_EQ(r.flags, (std::vector<quint8>{'0', '8', '0', '0'}));
}

// Depths become pressures through the TEOS-10 height; the result is that of
// the same cast given in pressure.
TEST_F(NeutralDensityKind, DepthsAreConvertedToPressure)
{
    int status = -1;
    QString message;
    auto byPressure = makeGamma({Pressure}, neutralDensityFolder(), &status, &message);
    auto byDepth = makeGamma({0}, neutralDensityFolder(), &status, &message);
    ASSERT_EQ(status, HUX::NoErr);
    StationColumns depths = exampleCast();
    StationColumns pressures = exampleCast();
    // The last depth is missing, and the loop below hands M through unconverted so that both casts
    // have the gap at the same place.
    depths.vertical = {1, 1050, 2950, M};
    depths.temperature.push_back(3.0);
    depths.salinity.push_back(34.7);
    pressures.vertical.clear();
    for (double z : depths.vertical)
        pressures.vertical.push_back(z == M ? M : pressureFromDepthTeos10(z, depths.latitude));
    pressures.temperature = depths.temperature;
    pressures.salinity = depths.salinity;
    const KindResult a = compute(*byDepth, writeStation(depths));
    const KindResult b = compute(*byPressure, writeStation(pressures));
    EXPECT_EQ(a.count, 4);
    // Exact equality is possible because the pressures stored for the second cast come from the
    // same conversion, at the same latitude, that the kind applies to the depths.
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.values[3], M);
}

TEST_F(NeutralDensityKind, StationsOutsideTheDataGetNothing)
{
    int status = -1;
    QString message;
    auto gamma = makeGamma({Pressure}, neutralDensityFolder(), &status, &message);
    ASSERT_EQ(status, HUX::NoErr);
    StationColumns col = exampleCast();
    col.latitude = 70.0;
    col.longitude = 10.0;
    const KindResult north = compute(*gamma, writeStation(col));
    EXPECT_EQ(north.count, 0);
    EXPECT_EQ(north.values, std::vector<double>(3, M));
    // A position not covered refuses the station as a whole: no values, and each flag stays at
    // '1', unlike a single sample outside the temperature range.
    EXPECT_EQ(north.flags, std::vector<quint8>(3, '1'));

    // On the zero meridian in the South Atlantic.
    col.latitude = -30.0;
    // Longitude 0 is the place where the longitude range closes on itself, and the lookup has to
    // work there.
    col.longitude = 0.0;
    const KindResult atlantic = compute(*gamma, writeStation(col));
    EXPECT_EQ(atlantic.count, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(atlantic.values[i], 20.0) << i;
}

// A copy loads the data again from the folder and owns them.
TEST_F(NeutralDensityKind, CopiesLoadTheirOwnData)
{
    int status = -1;
    QString message;
    auto gamma = makeGamma({Pressure}, neutralDensityFolder(), &status, &message);
    ASSERT_EQ(status, HUX::NoErr);
    // clone hands over a new object as a pointer to the base type, so it is cast back and given an
    // owner at once.
    std::unique_ptr<RDrvdVariable> copy(static_cast<RDrvdVariable *>(gamma->clone()));
    ASSERT_TRUE(copy->auxPointer());
    EXPECT_NE(copy->auxPointer(), gamma->auxPointer());
    // The original goes before the copy is used. If the copy had merely taken over the pointer,
    // the data behind it would be gone by the time of the computation.
    gamma.reset();
    const KindResult r = compute(*copy, writeStation(exampleCast()));
    EXPECT_EQ(r.count, 3);
    EXPECT_NEAR(r.values[2], exampleGamma[2], 1e-4);
}

TEST_F(Eos80Kinds, NeutralDensityWithoutSupportFilesSaysWhere)
{
    // A fresh temporary directory is empty, so the folder below it does not exist and loading is
    // bound to fail.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/gamma_n/");
    int status = -1;
    QString message;
    RDrvdVariable made(&status, &message, c(), QStringLiteral("gamma"), QString(), GAMMA_N, 4,
                       pts, {}, {}, {folder});
    EXPECT_EQ(status, HUX::VarNotFound);
    // The message shows the folder in its shortened form, so the expected text has to go through
    // the same function with the same arguments.
    EXPECT_EQ(message, QStringLiteral("Could not load neutral density support files from:\n\n%1")
                           .arg(shortenPath(folder, 80, true)));
    EXPECT_FALSE(made.auxPointer());

    // Nothing loaded, nothing computed.
    StationColumns col;
    col.vertical = {0, 1000};
    col.temperature = {10, 4};
    col.salinity = {35, 34.9};
    const int s = writeStation(col);
    // The inputs are set by hand so that the empty result is due to the absent data and not to
    // unconnected inputs.
    made.setInputIds(pts);
    EXPECT_EQ(compute(made, s).count, 0);
    // This constructor takes neither a collection nor a folder, so no load is even tried.
    // Computing must then give nothing as well, with the values left missing.
    RDrvdVariable bare(QStringLiteral("gamma"), QString(), 4, GAMMA_N);
    bare.setCollection(c());
    bare.setInputIds(pts);
    const KindResult r = compute(bare, s);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.values, std::vector<double>(2, M));
}

} // namespace

} // namespace drvdeos80kinds_test
