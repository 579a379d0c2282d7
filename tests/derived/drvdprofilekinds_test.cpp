// Dynamic height and the stratification kinds on stations written to an
// in-memory collection and read back by a second station object, against
// python3-gsw and numpy over the same profiles.

#include "seawaterkindfixture.h"

#include "absolutesalinity.h"
#include "drvdprofilekinds.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace drvdprofilekinds_test {

namespace {

using namespace DRVDVART;

// The reference computation. Per station: the profile samples whose
// vertical value, temperature and salinity lie in range give pressures,
// Absolute Salinities and Conservative Temperatures through GSW (75-term
// density, exact Gibbs functions).
//  - Dynamic height: the specific-volume anomaly of every such sample,
//    linearly interpolated in pressure at samples that have a pressure but
//    no anomaly, summed by trapezoids in sample order and taken relative to
//    the reference pressure (numpy.interp).
//  - Pairs of neighbouring samples: N in cycles per hour from the specific
//    volumes of both parcels brought adiabatically to the mid pressure,
//    and GSW's own N^2 (gsw.Nsquared) and Turner angle and density ratio
//    (gsw.Turner_Rsubrho), each interpolated at the sample pressures inside
//    the pairs' range; potential vorticity |f/g| N^2 in 10^-12 /m/s from the
//    interpolated N.
// Prints six numbers per sample, -1e10 where there is none.
const char *referenceScript = R"(
import gsw, numpy as np, math
M = -1e10
def inr(v, lo, hi): return v >= lo and v <= hi
def at(pm, vals, p):
    out = []
    for x in p:
        if x == M or x < pm[0] or x > pm[-1]: out.append(M)
        else: out.append(float(np.interp(x, pm, vals)))
    return out
for z, t, s, lon, lat, vflag, pref in %1:
    n = len(z)
    P = [M] * n; D = [M] * n
    for i in range(n):
        if not inr(z[i], -100, 12000): continue
        P[i] = z[i] if vflag == 1 else float(gsw.p_from_z(-z[i], lat))
        if not (inr(t[i], -4, 90) and inr(s[i], 0, 45)): continue
        SA = gsw.SA_from_SP(s[i], P[i], lon, lat); CT = gsw.CT_from_t(SA, t[i], P[i])
        D[i] = float(gsw.specvol_anom_standard(SA, CT, P[i])) * 1000
    pp = [P[i] for i in range(n) if D[i] != M]; dd = [D[i] for i in range(n) if D[i] != M]
    E = [D[i] if D[i] != M else (float(np.interp(P[i], pp, dd)) if P[i] != M and min(pp) <= P[i] <= max(pp) else M) for i in range(n)]
    H = [M] * n; prev = -1; lp = []; lh = []
    for i in range(n):
        if P[i] == M or E[i] == M: continue
        H[i] = 0.0 if prev < 0 else H[prev] + 0.5 * (E[i] + E[prev]) * (P[prev] - P[i])
        prev = i; lp.append(P[i]); lh.append(H[i])
    v = float(np.interp(pref, lp, lh))
    dyn = [h - v if h != M else M for h in H]
    keep = [i for i in range(n) if inr(z[i], -100, 12000) and inr(t[i], -4, 90) and inr(s[i], 0, 45)]
    p = np.array([P[i] for i in keep]); tt = np.array([t[i] for i in keep])
    SA = gsw.SA_from_SP(np.array([s[i] for i in keep]), p, lon, lat)
    CT = gsw.CT_from_t(SA, tt, p)
    g0 = float(gsw.grav(lat, 0))
    pm = (p[:-1] + p[1:]) / 2; h = (p[1:] - p[:-1]) / 2
    SAm = (SA[:-1] + SA[1:]) / 2
    G = gsw.adiabatic_lapse_rate_from_CT(SAm, gsw.CT_from_t(SAm, (tt[:-1] + tt[1:]) / 2, pm), pm) * 1e4 * h
    va = gsw.specvol_t_exact(SA[:-1], tt[:-1] + G, pm) * 1000
    vb = gsw.specvol_t_exact(SA[1:], tt[1:] - G, pm) * 1000
    N2 = -0.1 * (g0 / ((va + vb) / 2)) ** 2 * ((vb - va) / 2) / h
    N = np.sign(N2) * np.sqrt(np.abs(N2)) * 3600 / (2 * math.pi)
    N2gsw, pmid = gsw.Nsquared(SA, CT, p, lat)
    Ngsw = np.sign(N2gsw) * np.sqrt(np.abs(N2gsw)) * 3600 / (2 * math.pi)
    Tu, Rsr, pmid2 = gsw.Turner_Rsubrho(SA, CT, p)
    NP = at(pm, N, P)
    q0 = abs(float(gsw.f(lat)) / g0 * 1e12)
    PV = [q0 * (x * 2 * math.pi / 3600) ** 2 if x != M else M for x in NP]
    cols = [dyn, NP, PV, at(pmid, Ngsw, P), at(pmid2, Tu, P), at(pmid2, Rsr, P)]
    for i in range(n):
        print(' '.join(repr(float(c[i])) for c in cols))
)";

class ProfileKinds : public SeawaterKindTest
{
protected:
    void SetUp() override
    {
        SeawaterKindTest::SetUp();
        const QByteArray atlas = QFile::encodeName(QDir::cleanPath(
            testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
        setGswDataPath(atlas.constData());
        registerProfileKinds();
    }
    void TearDown() override
    {
        for (int kind : {DYNHEIGHT, BVFREQU, POTVORTICITY, TEOS_TURNERANGLE, TEOS_STABILITYRATIO})
            unregisterDrvdKind(kind);
        SeawaterKindTest::TearDown();
    }

    const QVector<int> pts = {VerticalVar, TemperatureVar, SalinityVar};

    struct Profile
    {
        StationColumns columns;
        int verticalFlag;
        double referencePressure;
    };

    static QString stationList(const std::vector<Profile> &profiles)
    {
        QString s = QStringLiteral("[");
        for (const Profile &p : profiles) {
            s += QStringLiteral("(%1,%2,%3,%4,%5,%6,%7),")
                     .arg(testsupport::pythonList(p.columns.vertical),
                          testsupport::pythonList(p.columns.temperature),
                          testsupport::pythonList(p.columns.salinity))
                     .arg(p.columns.longitude, 0, 'r')
                     .arg(p.columns.latitude, 0, 'r')
                     .arg(p.verticalFlag)
                     .arg(p.referencePressure, 0, 'r');
        }
        return s + QLatin1Char(']');
    }

    // A smooth thermocline profile of the given number of samples down to
    // the given bottom; temperature and salinity fall with depth.
    static StationColumns thermocline(int n, double bottom, double lon, double lat)
    {
        StationColumns c;
        c.longitude = lon;
        c.latitude = lat;
        for (int i = 0; i < n; ++i) {
            const double z = bottom * std::pow(double(i) / (n - 1), 1.5);
            c.vertical.push_back(z);
            c.temperature.push_back(2.0 + 22.0 * std::exp(-z / 400.0));
            c.salinity.push_back(34.6 + 1.6 * std::exp(-z / 600.0));
        }
        return c;
    }
};

TEST_F(ProfileKinds, AgreeWithGswOverSeveralStations)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3-gsw or numpy is not installed";
    std::vector<Profile> profiles;
    profiles.push_back({thermocline(25, 2000, 330, 30), 0, 0.0});
    // Missing samples inside the column: a temperature, a salinity, a
    // depth, and a salinity out of range.
    Profile holes{thermocline(30, 3000, 200.5, -42), 0, 1000.0};
    holes.columns.temperature[7] = M;
    holes.columns.salinity[12] = M;
    holes.columns.vertical[18] = M;
    holes.columns.salinity[22] = 45.5;
    profiles.push_back(holes);
    Profile pressures{thermocline(40, 5000, 60, 10), 1, 2500.0};
    profiles.push_back(pressures);
    Profile shallowStart{thermocline(20, 1500, 150, 55), 0, 500.0};
    for (double &z : shallowStart.columns.vertical)
        z += 5.0;
    profiles.push_back(shallowStart);

    bool ok = false;
    const std::vector<double> ref =
        testsupport::runPythonNumbers(QString::fromLatin1(referenceScript).arg(stationList(profiles)), &ok);
    ASSERT_TRUE(ok);
    size_t row = 0;
    for (const Profile &p : profiles) {
        const int s = writeStation(p.columns);
        const int n = int(p.columns.vertical.size());
        SCOPED_TRACE(s);
        auto dyn = make(DYNHEIGHT, pts, {p.verticalFlag}, {p.referencePressure});
        auto bv = make(BVFREQU, pts, {p.verticalFlag});
        auto pv = make(POTVORTICITY, pts, {p.verticalFlag});
        auto tu = make(TEOS_TURNERANGLE, pts, {p.verticalFlag});
        auto rr = make(TEOS_STABILITYRATIO, pts, {p.verticalFlag});
        const KindResult d = compute(*dyn, s), b = compute(*bv, s), q = compute(*pv, s),
                         t = compute(*tu, s), r = compute(*rr, s);
        EXPECT_GT(d.count, n / 2);
        EXPECT_EQ(b.count, n);
        ASSERT_GE(ref.size(), (row + size_t(n)) * 6);
        for (int i = 0; i < n; ++i, ++row) {
            const double *x = ref.data() + row * 6;
            SCOPED_TRACE(i);
            const size_t k = size_t(i);
            // Never a missing value summed in: the same samples have heights.
            ASSERT_EQ(d.values[k] == M, x[0] == M);
            // The 48-term density against GSW's 75-term one, over up to
            // 5000 dbar.
            if (x[0] != M) {
                EXPECT_NEAR(d.values[k], x[0], 5e-4 * std::fabs(x[0]) + 2e-4);
            }
            ASSERT_EQ(b.values[k] == M, x[1] == M);
            if (x[1] == M)
                continue;
            // Close enough to tell 3600 / 2 pi cycles per hour per radian
            // per second from any other factor (573.066 is 2e-4 off).
            EXPECT_NEAR(b.values[k], x[1], 1e-5 * std::fabs(x[1]) + 1e-6);
            EXPECT_NEAR(q.values[k], x[2], 1e-5 * std::fabs(x[2]) + 1e-5);
            if (x[3] != M) {
                EXPECT_NEAR(b.values[k], x[3], 0.02 * std::fabs(x[3]) + 0.01);
            }
            if (x[4] != M && t.values[k] != M) {
                EXPECT_NEAR(t.values[k], x[4], 0.05);
                EXPECT_NEAR(r.values[k], x[5], 0.01 * std::fabs(x[5]) + 1e-3);
            }
        }
        // These kinds set no flags.
        for (quint8 f : b.flags)
            EXPECT_EQ(f, '1');
    }
    EXPECT_EQ(row * 6, ref.size());
}

TEST_F(ProfileKinds, DynamicHeightFromTheSurface)
{
    const int s = writeStation(thermocline(15, 1200, 330, 30));
    auto dyn = make(DYNHEIGHT, pts, {}, {0.0});
    const KindResult d = compute(*dyn, s);
    EXPECT_EQ(d.count, 15);
    EXPECT_EQ(d.values[0], 0.0);
    // Warm water: the anomaly is positive, so the height falls with depth.
    for (size_t i = 1; i < d.values.size(); ++i)
        EXPECT_LT(d.values[i], d.values[i - 1]) << i;
    for (quint8 f : d.flags)
        EXPECT_EQ(f, '0');
}

TEST_F(ProfileKinds, UnusableColumnsGiveNothing)
{
    struct Case
    {
        const char *what;
        StationColumns columns;
        int kind;
        double referencePressure;
    };
    StationColumns shallow = thermocline(10, 1500, 330, 30);
    StationColumns one = thermocline(10, 1500, 330, 30);
    for (size_t i = 1; i < one.temperature.size(); ++i)
        one.temperature[i] = M;
    // Inland the atlas has no anomaly, so equal practical salinities give
    // equal Absolute Salinities.
    StationColumns isohaline = thermocline(6, 800, 20, 5);
    std::fill(isohaline.salinity.begin(), isohaline.salinity.end(), 35.0);
    const Case cases[] = {
        {"reference below the data", shallow, DYNHEIGHT, 2000.0},
        {"one usable sample", one, DYNHEIGHT, 0.0},
        {"one usable sample", one, BVFREQU, 0.0},
        {"no salinity difference", isohaline, TEOS_TURNERANGLE, 0.0},
        {"no salinity difference", isohaline, TEOS_STABILITYRATIO, 0.0},
    };
    for (const Case &c : cases) {
        const int s = writeStation(c.columns);
        auto var = make(c.kind, pts, {}, {c.referencePressure});
        const KindResult r = compute(*var, s);
        EXPECT_EQ(r.count, 0) << c.what;
        EXPECT_EQ(r.values, std::vector<double>(r.values.size(), M)) << c.what;
    }
}

TEST_F(ProfileKinds, UnstablePairsAndBottleStations)
{
    // Warmer water below colder of the same salinity at 300 to 400 m.
    StationColumns col = thermocline(12, 1100, 330, 30);
    col.temperature[4] = col.temperature[3] - 1.0;
    col.temperature[5] = col.temperature[3] + 0.5;
    const int s = writeStation(col);
    auto bv = make(BVFREQU, pts);
    auto pv = make(POTVORTICITY, pts);
    const KindResult b = compute(*bv, s), q = compute(*pv, s);
    bool negative = false;
    for (size_t i = 0; i < b.values.size(); ++i) {
        if (b.values[i] != M && b.values[i] < 0) {
            negative = true;
            EXPECT_GT(q.values[i], 0.0) << i;
        }
    }
    EXPECT_TRUE(negative);

    // The same smooth samples on a bottle station are resampled to up to a
    // hundred levels: close to the pairs of neighbouring samples, not equal.
    StationColumns smooth = thermocline(12, 1100, 330, 30);
    const int cast = writeStation(smooth);
    smooth.type = QStringLiteral("B");
    const int bottle = writeStation(smooth);
    const KindResult c1 = compute(*bv, cast), b1 = compute(*bv, bottle);
    EXPECT_EQ(b1.count, 12);
    int differing = 0;
    for (size_t i = 1; i + 1 < 12; ++i) {
        ASSERT_NE(b1.values[i], M) << i;
        ASSERT_NE(c1.values[i], M) << i;
        EXPECT_NEAR(b1.values[i], c1.values[i], 0.25 * std::fabs(c1.values[i])) << i;
        differing += b1.values[i] != c1.values[i];
    }
    EXPECT_GT(differing, 5);
}

TEST_F(ProfileKinds, APairOfEqualSalinitiesIsLeftOut)
{
    // Inland, where Absolute Salinity follows practical salinity exactly.
    StationColumns col = thermocline(8, 1000, 20, 5);
    col.salinity[4] = col.salinity[3];
    const int s = writeStation(col);
    auto tu = make(TEOS_TURNERANGLE, pts);
    const KindResult all = compute(*tu, s);
    EXPECT_EQ(all.count, 8);
    // Samples 3 and 4 lie at the ends of the left-out pair: their values
    // come from the pairs on either side, which bracket them.
    for (int i : {3, 4})
        EXPECT_NE(all.values[size_t(i)], M) << i;
    // Kept, the pair would divide by a salinity difference of 0; the first
    // and last samples lie outside the pairs' mid pressures.
    auto rr = make(TEOS_STABILITYRATIO, pts);
    const KindResult ratio = compute(*rr, s);
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(ratio.values[size_t(i)] != M && std::isfinite(ratio.values[size_t(i)])) << i;
}

TEST_F(ProfileKinds, AReferenceAboveTheFirstSampleIsExtrapolated)
{
    StationColumns col = thermocline(12, 1000, 330, 30);
    for (double &z : col.vertical)
        z += 10.0;
    const int s = writeStation(col);
    auto dyn = make(DYNHEIGHT, pts, {}, {0.0});
    const KindResult d = compute(*dyn, s);
    EXPECT_EQ(d.count, 12);
    // Ten metres of warm water lie between the reference and the first
    // sample: a small negative height there.
    EXPECT_LT(d.values[0], 0.0);
    EXPECT_GT(d.values[0], -0.05);
}

} // namespace

} // namespace drvdprofilekinds_test
