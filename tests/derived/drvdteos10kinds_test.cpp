// The TEOS-10 kinds, computed on stations across the oceans (the Baltic, the
// Arctic, a position beyond the Absolute Salinity atlas, one without any
// position) that were written to an in-memory collection and read back by a
// second station object. Every value is checked against python3-gsw, run on
// the same inputs at test time; the density family here uses the 48-term
// expression and python3-gsw the 75-term polynomial, so those kinds get the
// bound of that fit instead of rounding.

#include "../collection/support/memorycollection.h"

#include "absolutesalinity.h"
#include "drvdkinds.h"
#include "drvdteos10kinds.h"
#include "drvdvartypes.h"
#include "gswdata.h"
#include "huxerror.h"
#include "metavartemplates.h"
#include "pstation.h"
#include "rdrvdvariable.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace drvdteos10kinds_test {

namespace {

using namespace DRVDVART;

constexpr double M = -1e10;

// A station that computes derived values through its cache the way the
// application's station does, so that the whole computation frame runs.
class ComputingStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    int lastCount = -1;

    const double *varValues(const HUXVariable *var, bool filtered) override
    {
        if (!var || !var->isDerived())
            return HUXStation::varValues(var, filtered);
        auto *derived = const_cast<RDrvdVariable *>(dynamic_cast<const RDrvdVariable *>(var));
        if (!derived || derived->id() < 0 || sampleCount() < 1)
            return nullptr;
        const int n = sampleCount();
        bool created = false;
        double *values = record()->derivedValues(derived->id(), n, filtered, &created);
        if (!values || !created)
            return values;
        record()->flagRecord(derived->id(), n, '1', nullptr);
        lastCount = derived->compute(this, filtered);
        return record()->derivedValues(derived->id(), n, filtered, nullptr);
    }
};

// Data variables of the fixture collection.
enum { Depth, Pressure, Temperature, Salinity, Conductivity, ConsTemp, AbsSal, DataCount };

struct Cast
{
    const char *name;
    double lon, lat; // M: the station has no position
    double tSurface, tDeep, spSurface, spDeep;
    double depthScale = 1.0;
};

// Open oceans east and west of Greenwich, the Southern Ocean and the Arctic,
// the Baltic (its own salinity relation), the Mediterranean, south of the
// atlas (no Absolute Salinity) and a station without position (0, 0).
const Cast casts[] = {
    {"North Atlantic", 330.0, 40.0, 19.0, 2.4, 36.2, 34.9},
    {"South Pacific", 200.0, -30.0, 22.0, 1.3, 35.6, 34.7},
    {"Indian", 70.0, -20.0, 26.0, 1.1, 35.0, 34.72},
    {"Southern Ocean", 30.0, -60.0, 0.5, -0.3, 33.9, 34.66},
    {"Arctic", 10.0, 85.0, -1.7, -0.8, 31.5, 34.92},
    // Kept within the Baltic's depth: brackish water at abyssal pressures
    // exists nowhere and lies beyond the 48-term fit.
    {"Baltic", 20.0, 58.0, 16.0, 4.5, 6.8, 11.5, 0.04},
    {"Mediterranean", 18.0, 35.0, 24.0, 13.6, 38.9, 38.6},
    {"Beyond the atlas", 100.0, -88.0, -1.0, -0.5, 34.0, 34.6},
    {"No position", M, M, 27.0, 2.0, 35.1, 34.8},
};

// Depths of the profile, then samples that put one input at the edge of or
// beyond its range; the index tells which input the edge sample changes.
const double depths[] = {0, 10, 50, 200, 500, 1000, 2000, 4000, 5500, 11000};
enum Edge {
    TempMissing = 10, SalMissing, CondMissing, DepthBeyond, TempBeyond, SalBeyond,
    DepthAtTop, TempAtTop, SalAtZero, DepthMissing, SampleCount
};

struct Profile
{
    std::vector<double> in[DataCount];
    std::vector<quint8> flags[DataCount];
};

Profile profileOf(const Cast &cast)
{
    Profile p;
    for (int i = 0; i < SampleCount; ++i) {
        const double z = (i < TempMissing ? depths[i] : 300.0 + 10 * i) * cast.depthScale;
        const double t = cast.tDeep + (cast.tSurface - cast.tDeep) * std::exp(-z / 500.0);
        const double sp = cast.spDeep + (cast.spSurface - cast.spDeep) * std::exp(-z / 300.0);
        p.in[Depth].push_back(z);
        // Not the pressure of the depth, so that the two vertical inputs give
        // different results.
        p.in[Pressure].push_back(z * 1.008 + 0.5);
        p.in[Temperature].push_back(t);
        p.in[Salinity].push_back(sp);
        p.in[Conductivity].push_back(20.0 + 0.6 * sp + 0.9 * t);
        p.in[ConsTemp].push_back(t - 0.03 * z / 1000.0);
        p.in[AbsSal].push_back(sp * 1.0047 + 0.005);
    }
    auto set = [&](int var, int i, double v) { p.in[var][i] = v; };
    set(Temperature, TempMissing, M);
    set(ConsTemp, TempMissing, M);
    set(Salinity, SalMissing, M);
    set(AbsSal, SalMissing, M);
    set(Conductivity, CondMissing, M);
    set(Depth, DepthBeyond, 12000.5);
    set(Pressure, DepthBeyond, 12000.5);
    set(Temperature, TempBeyond, 90.01);
    set(ConsTemp, TempBeyond, -4.01);
    set(Salinity, SalBeyond, 45.01);
    set(AbsSal, SalBeyond, 45.01);
    set(Depth, DepthAtTop, 12000.0);
    set(Pressure, DepthAtTop, 12000.0);
    set(Temperature, TempAtTop, 90.0);
    set(ConsTemp, TempAtTop, 90.0);
    set(Salinity, SalAtZero, 0.0);
    set(AbsSal, SalAtZero, 0.0);
    set(Depth, DepthMissing, M);
    set(Pressure, DepthMissing, M);
    for (int k = 0; k < DataCount; ++k)
        p.flags[k].assign(SampleCount, '0');
    // Questionable and bad flags on different inputs and samples, so that
    // the worst of them has to be found.
    p.flags[Temperature][3] = '4';
    p.flags[Salinity][3] = '8';
    p.flags[Salinity][5] = '4';
    p.flags[Depth][6] = '8';
    p.flags[Pressure][7] = '4';
    p.flags[Conductivity][8] = '8';
    p.flags[AbsSal][1] = '4';
    p.flags[ConsTemp][2] = '8';
    return p;
}

// Samples where the 48-term expression leaves the oceanographic range it
// was fitted to (11000 and 12000 m, 90 degC, fresh water); there it is only
// checked to give a value.
bool outsideFit(int i)
{
    return i == 9 || i == DepthAtTop || i == TempAtTop || i == SalAtZero;
}

// Input 0 is the vertical input, the others follow per kind.
struct KindCase
{
    int kind;
    std::vector<int> others;
    double bound; // absolute, of the value in the kind's unit
    bool fit48 = false; // computed by the 48-term expression
};

// The bounds of the density family are a little above the largest
// difference of the 48-term expression from the 75-term polynomial over
// GSW's check casts (rho 8e-4 kg/m^3, alpha 7.5e-8 1/K, beta 2.1e-7 kg/g,
// sound speed 0.15 m/s, specific volume anomaly 8.2e-10 m^3/kg, enthalpy
// 0.022 J/kg, cabbeling 2.3e-8 1/K^2, thermobaric 8.6e-15 1/(K Pa)), in the
// kinds' units; the expansion and cabbeling coefficients of cold polar
// surface water, which the casts lack, part by up to 1.2e-7 1/K and 3.3e-8
// 1/K^2. The others share the Gibbs function or the polynomials of
// python3-gsw and agree to rounding.
const KindCase kindCases[] = {
    {TEOS_PRESSURE, {}, 1e-9},
    {TEOS_DEPTH, {}, 1e-9},
    {TEOS_ABSSAL, {Salinity}, 1e-10},
    {TEOS_REFSAL, {Salinity}, 1e-12},
    {TEOS_PRESAL, {Salinity}, 1e-10},
    {TEOS_TFREEZING, {Salinity}, 1e-10},
    {TEOS_MELTINGENTHALPY, {Salinity}, 1e-9},
    {TEOS_POTTEMP, {Temperature, Salinity}, 1e-9},
    {TEOS_CONSTEMP, {Temperature, Salinity}, 1e-9},
    {TEOS_INSITUDENSITY, {Temperature, Salinity}, 1e-3, true},
    {TEOS_POTDENSITY, {Temperature, Salinity}, 1e-3, true},
    {TEOS_SOUNDVEL, {Temperature, Salinity}, 0.2, true},
    {TEOS_SPECIFICHEAT, {Temperature, Salinity}, 1e-8},
    {TEOS_SPECIFICVOLANOM, {Temperature, Salinity}, 1e-3, true},
    {TEOS_ADIABATICLAPSERATE, {Temperature, Salinity}, 1e-8},
    {TEOS_EXPANSIONCOEFF, {Temperature, Salinity}, 0.15, true},
    {TEOS_CONTRACTIONCOEFF, {Temperature, Salinity}, 3e-4, true},
    {TEOS_ISENTROPICCOMPRESS, {Temperature, Salinity}, 1e-8},
    {TEOS_CONDFROMPSAL, {Temperature, Salinity}, 1e-9},
    {TEOS_CABBELINGCOEFF, {Temperature, Salinity}, 0.05, true},
    {TEOS_THERMOBARICCOEFF, {Temperature, Salinity}, 0.01, true},
    {TEOS_SPECIFICENTHALPY, {Temperature, Salinity}, 3e-5, true},
    {TEOS_DYNAMICENTHALPY, {Temperature, Salinity}, 1e-8},
    {TEOS_INTERNALENERGY, {Temperature, Salinity}, 1e-8},
    {TEOS_ENTROPY, {Temperature, Salinity}, 1e-8},
    {TEOS_EVAPENTHALPY, {Temperature, Salinity}, 1e-9},
    {TEOS_SPICINESS0, {Temperature, Salinity}, 1e-9},
    {TEOS_SPICINESS1, {Temperature, Salinity}, 1e-9},
    {TEOS_SPICINESS2, {Temperature, Salinity}, 1e-9},
    {TEOS_INSITUTEMPFROMCT, {ConsTemp, AbsSal}, 1e-9},
    {TEOS_PSALFROMABSSAL, {AbsSal}, 1e-10},
    {TEOS_PSALFROMCOND, {Temperature, Conductivity}, 1e-9},
    {TEOS_BRINEABSSAL, {Temperature}, 1e-8},
};

// The reference pressure of the potential temperature and density.
constexpr double ReferencePressure = 1000.0;

// Prints per cast, per vertical flag (0 depth, 1 pressure) and per kind of
// kindCases one line of values (-1e10 for none) and one line of 0/1/2: not
// flagged, flagged and counted (whatever the formula gave, -1e10 included),
// flagged but not counted (a freezing point without Absolute Salinity). The range rules are those of the kinds; the values
// come from python3-gsw. The freezing point and the brine salinity are those
// of the polynomials, limited to the domain of their fits as the program's
// library is.
const char *referenceScript = R"(
import math, gsw
# cp0, the TEOS-10 heat capacity that turns potential enthalpy into CT.
cp0 = 3991.86795711963
M = -1e10
casts = %1
kinds = %2
pr = %3
def vin(v): return -100 <= v <= 12000
def tin(v): return -4 <= v <= 90
def sin(v): return 0 <= v <= 45
def num(x):
    x = float(x)
    return x if math.isfinite(x) else M
def one(kind, vf, lon, lat, z, P, t, SP, C, CT, SA_in):
    V = P if vf == 1 else z
    pres = lambda: V if vf == 1 else float(gsw.p_from_z(-V, lat))
    if kind == 110:
        return (pres(), 1) if vin(V) else (M, 0)
    if kind == 111:
        return (num(-gsw.z_from_p(P, lat)), 1) if vin(P) else (M, 0)
    if kind in (101, 102, 103, 109, 126):
        if not (vin(V) and sin(SP)): return (M, 0)
        p = pres()
        SA = num(gsw.SA_from_SP(SP, p, lon, lat))
        if kind == 101: return (SA, 1)
        if kind == 102: return (num(gsw.SR_from_SP(SP)), 1)
        if kind == 103: return (num(gsw.Sstar_from_SP(SP, p, lon, lat)), 1)
        if kind == 109:
            if SA == M: return (M, 2)
            if p > 10000 or SA > 120 or p + 71.428571428571402 * SA > 13571.42857142857:
                return (M, 1)
            return (num(gsw.CT_freezing_poly(SA, p, 1)), 1)
        if not sin(SA): return (M, 0)
        return (num(gsw.latentheat_melting(SA, p)) * 0.001, 1)
    if kind == 129:
        if not (vin(V) and tin(CT) and sin(SA_in)): return (M, 0)
        return (num(gsw.t_from_CT(SA_in, CT, pres())), 1)
    if kind == 130:
        if not (vin(V) and sin(SA_in)): return (M, 0)
        return (num(gsw.SP_from_SA(SA_in, pres(), lon, lat)), 1)
    if kind == 121:
        if not (vin(V) and tin(t)): return (M, 0)
        if C == M: return (M, 1)
        return (num(gsw.SP_from_C(C, t, pres())), 1)
    if kind == 128:
        if not (vin(V) and tin(t)): return (M, 0)
        p = pres()
        if p > 10000: return (M, 1)
        v = num(gsw.SA_freezing_from_t_poly(t, p, 1))
        return (v, 1)
    # The kinds on in-situ temperature and practical salinity. The
    # evaporation enthalpy tests no vertical input, but a missing one is not
    # a number to look the atlas up at: such a sample gets no value.
    if kind == 127:
        if V == M: return (M, 0)
    elif not vin(V): return (M, 0)
    if not (tin(t) and sin(SP)): return (M, 0)
    p = pres()
    SA = num(gsw.SA_from_SP(SP, p, lon, lat))
    if not sin(SA): return (M, 0)
    CT = float(gsw.CT_from_t(SA, t, p))
    h = lambda: float(gsw.enthalpy_t_exact(SA, t, p))
    f = {
        104: lambda: gsw.pt_from_t(SA, t, p, pr),
        105: lambda: CT,
        106: lambda: gsw.rho(SA, CT, p) - 1000,
        107: lambda: gsw.rho(SA, CT, pr) - 1000,
        108: lambda: gsw.sound_speed(SA, CT, p),
        112: lambda: gsw.cp_t_exact(SA, t, p),
        113: lambda: gsw.specvol_anom_standard(SA, CT, p) * 1e6,
        114: lambda: gsw.adiabatic_lapse_rate_from_CT(SA, CT, p) * 1e7,
        115: lambda: gsw.alpha(SA, CT, p) * 1e6,
        116: lambda: gsw.beta(SA, CT, p) * 1000,
        117: lambda: gsw.kappa_t_exact(SA, t, p) * 1e10,
        118: lambda: gsw.C_from_SP(SP, t, p),
        119: lambda: gsw.cabbeling(SA, CT, p) * 1e6,
        120: lambda: gsw.thermobaric(SA, CT, p) * 1e12,
        122: lambda: gsw.enthalpy(SA, CT, p) * 0.001,
        123: lambda: (h() - cp0 * CT) * 0.001,
        124: lambda: (h() - (p * 1e4 + 101325) / gsw.rho_t_exact(SA, t, p)) * 0.001,
        125: lambda: gsw.entropy_from_t(SA, t, p),
        127: lambda: gsw.latentheat_evap_t(SA, t) * 0.001,
        133: lambda: gsw.spiciness0(SA, CT),
        134: lambda: gsw.spiciness1(SA, CT),
        135: lambda: gsw.spiciness2(SA, CT),
    }[kind]
    return (num(f()), 1)
for (lon, lat), cols in casts:
    z, P, t, SP, C, CT, SA = cols
    for vf in (0, 1):
        for kind in kinds:
            rows = [one(kind, vf, lon, lat, z[i], P[i], t[i], SP[i], C[i], CT[i], SA[i]) for i in range(len(z))]
            print(' '.join(repr(float(v)) for v, _ in rows))
            print(' '.join(str(f) for _, f in rows))
)";

QByteArray projectAtlas()
{
    return QFile::encodeName(QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
}

class Teos10Kinds : public ::testing::Test
{
protected:
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    std::vector<int> stations;
    int nextId = 32000;

    void SetUp() override
    {
        registerTeos10Kinds();
        useAtlas(projectAtlas());
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        const char *labels[][2] = {{"Depth", "m"},          {"Pressure", "dbar"},
                                   {"Temperature", "degC"}, {"Salinity", "PSS-78"},
                                   {"Conductivity", "mS/cm"}, {"CT", "degC"},
                                   {"SA", "g/kg"}};
        for (const auto &l : labels)
            data << new HUXVariable(QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), 4, 0,
                                    HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
        memory.reset(new MemoryCollection(meta, data));
    }
    void TearDown() override
    {
        for (const KindCase &k : kindCases)
            unregisterDrvdKind(k.kind);
        useAtlas(projectAtlas());
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    static void useAtlas(const QByteArray &path)
    {
        freeGswData();
        setGswDataPath(path.constData());
    }

    HUXCollection *c() const { return memory->collection.get(); }

    int writeStation(const Cast &cast, const Profile &p)
    {
        HUXStation s(c(), 100);
        EXPECT_EQ(s.setMetaValueByType(HUXVariable::METALONGITUDE, cast.lon, '0'), HUX::NoErr);
        EXPECT_EQ(s.setMetaValueByType(HUXVariable::METALATITUDE, cast.lat, '0'), HUX::NoErr);
        for (int k = 0; k < DataCount; ++k)
            EXPECT_EQ(s.setValues(c()->variable(k), SampleCount, p.in[k].data(), p.flags[k].data()),
                      HUX::NoErr);
        EXPECT_EQ(s.write(-1, false, true), HUX::NoErr);
        return s.stationIndex();
    }

    std::unique_ptr<RDrvdVariable> make(int kind, int verticalFlag, const QVector<int> &inputs,
                                        const QVector<double> &doubles = {})
    {
        int status = -1;
        QString message;
        auto v = std::make_unique<RDrvdVariable>(&status, &message, c(), QStringLiteral("v"),
                                                 QString(), kind, 4, inputs,
                                                 QVector<int>{verticalFlag}, doubles);
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        v->setId(nextId++);
        return v;
    }

    static QVector<int> inputsOf(const KindCase &k, int verticalFlag)
    {
        QVector<int> ids;
        if (k.kind == TEOS_DEPTH)
            ids << Pressure;
        else
            ids << (verticalFlag == 1 ? Pressure : Depth);
        for (int other : k.others)
            ids << other;
        return ids;
    }

    struct Result
    {
        int count = 0;
        std::vector<double> values;
        std::vector<quint8> flags;
        // The largest stored flag of the inputs, sample by sample (the
        // generic scheme's codes rank by their bytes).
        std::vector<quint8> worstInputFlag;
    };

    // The variable's unfiltered values on the station as a second station
    // object reads it back.
    Result compute(RDrvdVariable &var, int stationIndex)
    {
        ComputingStation station(c(), 100);
        EXPECT_EQ(station.readData(stationIndex), HUX::NoErr);
        Result r;
        const double *values = station.varValues(&var, false);
        const quint8 *flags = station.qualityFlags(&var);
        r.count = station.lastCount;
        if (values && flags) {
            r.values.assign(values, values + station.sampleCount());
            r.flags.assign(flags, flags + station.sampleCount());
        }
        r.worstInputFlag.assign(size_t(station.sampleCount()), 0);
        for (int id : var.inputIds()) {
            const quint8 *f = station.qualityFlags(c()->variable(id));
            for (int i = 0; f && i < station.sampleCount(); ++i)
                r.worstInputFlag[i] = std::max(r.worstInputFlag[i], f[i]);
        }
        return r;
    }
};

TEST_F(Teos10Kinds, EveryKindAgreesWithPythonGswAcrossTheOceans)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw not installed";
    std::vector<Profile> profiles;
    QString castList = QStringLiteral("[");
    for (const Cast &cast : casts) {
        profiles.push_back(profileOf(cast));
        stations.push_back(writeStation(cast, profiles.back()));
        // The kinds read a missing position as 0.
        castList += QLatin1Char('(')
                  + testsupport::pythonList({cast.lon == M ? 0.0 : cast.lon, cast.lat == M ? 0.0 : cast.lat})
                  + QStringLiteral(",[");
        for (int k = 0; k < DataCount; ++k)
            castList += testsupport::pythonList(profiles.back().in[k]) + QLatin1Char(',');
        castList += QStringLiteral("]),");
    }
    castList += QLatin1Char(']');
    std::vector<double> kindList;
    for (const KindCase &k : kindCases)
        kindList.push_back(k.kind);
    bool ok = false;
    const QString script =
        QString::fromLatin1(referenceScript)
            .arg(castList, testsupport::pythonList(kindList), QString::number(ReferencePressure, 'g', 17));
    const std::vector<double> ref = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    const size_t kinds = std::size(kindCases);
    ASSERT_EQ(ref.size(), std::size(casts) * 2 * kinds * 2 * SampleCount);

    size_t row = 0;
    int valuesChecked = 0;
    for (size_t s = 0; s < std::size(casts); ++s) {
        for (int vf = 0; vf < 2; ++vf) {
            for (const KindCase &k : kindCases) {
                SCOPED_TRACE(::testing::Message() << casts[s].name << ", kind " << k.kind
                                                  << ", vertical flag " << vf);
                const double *expected = ref.data() + row * SampleCount;
                const double *flagged = expected + SampleCount;
                row += 2;
                const QVector<int> inputs = inputsOf(k, vf);
                auto var = make(k.kind, vf, inputs, {ReferencePressure});
                const Result r = compute(*var, stations[s]);
                ASSERT_EQ(r.values.size(), size_t(SampleCount));
                int expectedCount = 0;
                for (int i = 0; i < SampleCount; ++i) {
                    if (flagged[i] == 1.0)
                        ++expectedCount;
                    if (expected[i] == M) {
                        EXPECT_EQ(r.values[i], M) << "sample " << i;
                    } else if (k.fit48 && outsideFit(i)) {
                        EXPECT_TRUE(r.values[i] != M && std::isfinite(r.values[i])) << "sample " << i;
                    } else {
                        ++valuesChecked;
                        // Between depth and pressure python3-gsw integrates
                        // the 75-term specific volume, this program the
                        // 48-term one: they part by up to 2e-6 of the
                        // pressure at 12000 m.
                        const bool converts = vf == 0 || k.kind == TEOS_DEPTH;
                        const double bound = converts ? k.bound + 3e-5 + 3e-6 * std::fabs(expected[i]) : k.bound;
                        EXPECT_NEAR(r.values[i], expected[i], bound) << "sample " << i;
                    }
                    const quint8 flag = flagged[i] != 0.0 ? r.worstInputFlag[i] : '1';
                    EXPECT_EQ(r.flags[i], flag) << "sample " << i;
                }
                EXPECT_EQ(r.count, expectedCount);
            }
        }
    }
    // Most samples of most kinds have values; a reference that gave up would
    // leave only missing values to compare.
    EXPECT_GT(valuesChecked, int(std::size(casts) * 2 * kinds * 8));
}

TEST_F(Teos10Kinds, WithoutTheAtlasTheSalinityKindsSayWhyAndComputeNothing)
{
    const Profile p = profileOf(casts[0]);
    const int s = writeStation(casts[0], p);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("short"));
    ASSERT_TRUE(testsupport::writeBytes(damaged + QStringLiteral(".bin"), QByteArray(1000, '\1')));
    struct Atlas
    {
        QString path;
        const char *says;
    };
    const Atlas atlases[] = {{dir.filePath(QStringLiteral("absent")), "cannot be opened"},
                             {damaged, "bytes instead of"}};
    for (const Atlas &atlas : atlases) {
        useAtlas(QFile::encodeName(atlas.path));
        for (const KindCase &k : kindCases) {
            auto var = make(k.kind, 0, inputsOf(k, 0), {ReferencePressure});
            HUX::clearLastError();
            const Result r = compute(*var, s);
            const bool needsAtlas = k.kind != TEOS_PRESSURE && k.kind != TEOS_DEPTH
                && k.kind != TEOS_REFSAL && k.kind != TEOS_INSITUTEMPFROMCT
                && k.kind != TEOS_PSALFROMCOND && k.kind != TEOS_BRINEABSSAL;
            SCOPED_TRACE(::testing::Message() << "kind " << k.kind << ", atlas " << atlas.says);
            if (!needsAtlas) {
                // Brine exists only below the freezing point, which no
                // sample of this cast reaches.
                if (k.kind != TEOS_BRINEABSSAL) {
                    EXPECT_GT(r.count, 0);
                }
                EXPECT_FALSE(HUX::lastErrorText().contains(QStringLiteral("cannot be computed")));
                continue;
            }
            EXPECT_EQ(r.count, 0);
            for (int i = 0; i < int(r.values.size()); ++i) {
                EXPECT_EQ(r.values[i], M);
                EXPECT_EQ(r.flags[i], '1');
            }
            const QString text = HUX::lastErrorText();
            EXPECT_TRUE(text.contains(QStringLiteral("cannot be computed"))) << qPrintable(text);
            EXPECT_TRUE(text.contains(QLatin1String(atlas.says))) << qPrintable(text);
        }
    }
    // Once the atlas is back the same station computes.
    useAtlas(projectAtlas());
    auto var = make(TEOS_ABSSAL, 0, {Depth, Salinity});
    EXPECT_GT(compute(*var, s).count, 0);
}

TEST_F(Teos10Kinds, TheFormulaObjectIsOwnedAndCopied)
{
    const Profile p = profileOf(casts[2]);
    const int s = writeStation(casts[2], p);
    auto var = make(TEOS_CONSTEMP, 1, {Pressure, Temperature, Salinity});
    ASSERT_NE(var->auxPointer(), nullptr);
    RDrvdVariable copy(*var);
    ASSERT_NE(copy.auxPointer(), nullptr);
    EXPECT_NE(copy.auxPointer(), var->auxPointer());
    copy.setId(nextId++);
    // A variable filled in afterwards has no object of its own and computes
    // all the same.
    RDrvdVariable bare(QStringLiteral("CT"), QStringLiteral("degC"), 4, TEOS_CONSTEMP);
    bare.setCollection(c());
    bare.setInputIds({Pressure, Temperature, Salinity});
    bare.setIntParam(0, 1);
    bare.setId(nextId++);
    EXPECT_EQ(bare.auxPointer(), nullptr);
    const Result a = compute(*var, s), b = compute(copy, s), d = compute(bare, s);
    EXPECT_GT(a.count, 0);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.values, d.values);
}

TEST_F(Teos10Kinds, PressureAndDepthTurnBackAndAReferencePressureAtTheSampleGivesItsTemperature)
{
    const Profile p = profileOf(casts[1]);
    const int s = writeStation(casts[1], p);
    auto pressure = make(TEOS_PRESSURE, 0, {Depth});
    const Result pr = compute(*pressure, s);
    EXPECT_EQ(pr.values[0], 0.0);
    // The computed pressures as a pressure variable of a second station.
    Profile q = p;
    q.in[Pressure] = pr.values;
    const int s2 = writeStation(casts[1], q);
    auto depth = make(TEOS_DEPTH, 0, {Pressure});
    const Result d = compute(*depth, s2);
    for (int i = 0; i < SampleCount; ++i) {
        if (pr.values[i] != M && pr.values[i] <= 12000.0) {
            EXPECT_NEAR(d.values[i], p.in[Depth][i], 1e-6) << i;
        }
    }
    // At 1000 dbar the potential temperature to 1000 dbar is the sample's own.
    Profile r = p;
    r.in[Pressure].assign(SampleCount, 1000.0);
    const int s3 = writeStation(casts[1], r);
    auto theta = make(TEOS_POTTEMP, 1, {Pressure, Temperature, Salinity}, {1000.0});
    const Result t = compute(*theta, s3);
    for (int i = 0; i < SampleCount; ++i) {
        if (t.values[i] != M) {
            EXPECT_NEAR(t.values[i], r.in[Temperature][i], 1e-12) << i;
        }
    }
    EXPECT_GT(t.count, 8);
}

TEST_F(Teos10Kinds, OnlyVerticalFlagOneReadsPressure)
{
    const Profile p = profileOf(casts[6]);
    const int s = writeStation(casts[6], p);
    const Result fromDepth = compute(*make(TEOS_CONSTEMP, 0, {Depth, Temperature, Salinity}), s);
    ASSERT_GT(fromDepth.count, 8);
    for (int flag : {2, -1, HUX::MissingInt}) {
        const Result r = compute(*make(TEOS_CONSTEMP, flag, {Depth, Temperature, Salinity}), s);
        EXPECT_EQ(r.values, fromDepth.values) << flag;
    }
    // Without integer parameters at all.
    int status = -1;
    QString message;
    RDrvdVariable bare(&status, &message, c(), QStringLiteral("CT"), QString(), TEOS_CONSTEMP, 4,
                       {Depth, Temperature, Salinity});
    ASSERT_EQ(status, HUX::NoErr);
    bare.setId(nextId++);
    EXPECT_EQ(compute(bare, s).values, fromDepth.values);
}

} // namespace

} // namespace drvdteos10kinds_test
