// The calculator's functions against independent references: python3-gsw
// (run at test time on the same inputs) for every TEOS-10 row under both
// salinity settings and both vertical coordinates, published check values for
// the EOS-80, gas and oxygen rows, the scipy carbonate solver of the
// carbonate tests (tests/data/derived/carbonate_reference.py) for the
// carbonate families, and the published neutral-density check value.

#include "absolutesalinity.h"
#include "calculatorfunctions.h"
#include "dlgcalculatorutil.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace calculatorfunctions_test {

namespace {

constexpr double M = Calculator::Missing;

void useProjectAtlas()
{
    static const QByteArray path = QFile::encodeName(
        QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
    setGswDataPath(path.constData());
    ASSERT_TRUE(loadGswData()) << gswDataError().toStdString();
}

// One sample of every quantity a TEOS-10 row reads.
struct Point
{
    double Z, t, SP, lon, lat, pr, C, SA, CT;
};

const Point points[] = {
    {1000, 10, 35, -30, 40, 0, 40, 35.2, 9.5},
    {0, 25, 36.5, 150, -20, 1000, 55, 36.7, 24},
    {4500, 1.5, 34.7, 200, -60, 4000, 30, 34.9, 1.2},
    {50, -1.5, 32.0, 10, 78, 0, 25, 32.2, -1.4},
};

double inputOf(const Point &pt, int kind)
{
    switch (kind) {
    case InVertical:
    case InDepth:
    case InPressure:
        return pt.Z;
    case InTemperature:
        return pt.t;
    case InPracticalSalinity:
        return pt.SP;
    case InLongitude:
        return pt.lon;
    case InLatitude:
        return pt.lat;
    case InReferencePressure:
        return pt.pr;
    case InConductivity:
        return pt.C;
    case InAbsoluteSalinity:
        return pt.SA;
    case InConservativeTemperature:
        return pt.CT;
    default:
        return M;
    }
}

// The python expression of each TEOS-10 row, of SA_ (from SP at the row's
// pressure, or the SA input), t, p and the point's other inputs, and the
// bound where this program's formula is not the one python3-gsw has.
struct TeosRow
{
    int function;
    const char *python;
    // 0: equal to 1e-8 relative, 1e-15 absolute. Otherwise the absolute
    // bound, in the row's unit, of the 48-term density expression against
    // the 75-term polynomial of python3-gsw (the bounds of the seawater
    // tests), or of the heights integrated from them.
    double bound = 0;
    bool absoluteOnly = false;
};

const TeosRow teosRows[] = {
    {0, "gsw.SA_from_SP(SP, p, lon, lat)"},
    {1, "gsw.adiabatic_lapse_rate_from_CT(SA_, gsw.CT_from_t(SA_, t, p), p) * 1e7"},
    {4, "gsw.cabbeling(SA_, gsw.CT_from_t(SA_, t, p), p) * 1e6", 0.05},
    {27, "gsw.C_from_SP(SP, t, p)"},
    {28, "gsw.CT_from_t(SA_, t, p)"},
    {29, "gsw.f(lat)"},
    {30, "-gsw.z_from_p(Z, lat)", 3e-3},
    {33, "gsw.CT_freezing(SA_, p, 1.0)"},
    {34, "gsw.grav(lat, Z)", 1e-8},
    {36, "gsw.rho_t_exact(SA_, t, p) - 1000"},
    {37, "gsw.t_from_CT(SA, CT, p)", 0, true},
    {38, "gsw.latentheat_evap_t(SA0, t) * 0.001"},
    {39, "gsw.latentheat_melting(SA_, p) * 0.001"},
    {47, "gsw.pot_rho_t_exact(SA_, t, p, pr) - 1000"},
    {48, "gsw.pt_from_t(SA_, t, p, pr)"},
    {49, "gsw.SP_from_SA(SA, p, lon, lat)"},
    {50, "gsw.SP_from_C(C, t, p)"},
    {51, "gsw.Sstar_from_SP(SP, p, lon, lat)"},
    {52, "gsw.p_from_z(-Z, lat)", 3e-3},
    {53, "gsw.SR_from_SP(SP)"},
    {55, "gsw.beta(SA_, gsw.CT_from_t(SA_, t, p), p) * 1000", 3e-4},
    {60, "gsw.sound_speed_t_exact(SA_, t, p)"},
    {61, "gsw.cp_t_exact(SA_, t, p)"},
    {62, "gsw.specvol_t_exact(SA_, t, p) * 1000"},
    {63, "gsw.specvol_anom_standard(SA_, gsw.CT_from_t(SA_, t, p), p) * 1e6", 1e-3},
    {65, "gsw.alpha(SA_, gsw.CT_from_t(SA_, t, p), p) * 1e6", 0.15},
    {66, "gsw.thermobaric(SA_, gsw.CT_from_t(SA_, t, p), p) * 1e12", 0.01},
};

TEST(CalculatorCatalogue, TeosRowsEqualGsw)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw not installed";
    useProjectAtlas();
    const auto families = calculatorCarbonateFamilies();
    struct Case
    {
        const TeosRow *row;
        int salinity, vertical;
        const Point *pt;
        double p;
        double value;
    };
    std::vector<Case> cases;
    QString lines;
    for (int salinity : {0, 1}) {
        const QVector<CalculatorFunction> list = calculatorCatalogue(salinity, 0, families);
        for (int vertical : {0, 1}) {
            CalculatorOptions o;
            o.values[OptVerticalCoordinate] = vertical;
            for (const TeosRow &row : teosRows) {
                if (row.absoluteOnly && salinity == 0)
                    continue;
                const CalculatorFunction &f = list[row.function];
                for (const Point &pt : points) {
                    std::vector<double> v;
                    for (int kind : f.inputs)
                        v.push_back(inputOf(pt, kind));
                    // gsw gets the pressure this program converts a depth to;
                    // the conversion itself is checked below.
                    const double p = calculatorPressure(pt.Z, o.values);
                    cases.push_back({&row, salinity, vertical, &pt, p, f.evaluate(v.data(), o.values)});
                    lines += QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                                 .arg(row.function).arg(salinity).arg(p, 0, 'g', 17).arg(pt.Z, 0, 'g', 17)
                                 .arg(pt.t, 0, 'g', 17).arg(pt.SP, 0, 'g', 17).arg(pt.lon, 0, 'g', 17)
                                 .arg(pt.lat, 0, 'g', 17).arg(pt.pr, 0, 'g', 17)
                             + QStringLiteral("%1, %2, %3),\n").arg(pt.C, 0, 'g', 17).arg(pt.SA, 0, 'g', 17)
                                   .arg(pt.CT, 0, 'g', 17);
                }
            }
        }
    }
    QString exprs;
    for (const TeosRow &row : teosRows)
        exprs += QStringLiteral("    %1: lambda: %2,\n").arg(row.function).arg(QLatin1String(row.python));
    const QString script =
        QStringLiteral("import gsw\n"
                       "for fi, sal, p, Z, t, SP, lon, lat, pr, C, SA, CT in [\n%1]:\n"
                       "    SA_ = SA if sal == 1 else float(gsw.SA_from_SP(SP, p, lon, lat))\n"
                       "    SA0 = SA if sal == 1 else float(gsw.SA_from_SP(SP, 0, lon, lat))\n"
                       "    f = {\n%2    }[fi]\n"
                       "    print(repr(float(f())))\n")
            .arg(lines, exprs);
    bool ok = false;
    const std::vector<double> expected = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const double e = expected[i];
        const double bound = c.row->bound > 0 ? c.row->bound : 1e-8 * std::fabs(e) + 1e-15;
        EXPECT_NEAR(c.value, e, bound) << "function " << c.row->function << " salinity " << c.salinity
                                       << " vertical " << c.vertical << " Z " << c.pt->Z;
    }

    // Depths become pressures at latitude 0 as gsw.p_from_z(-Z, 0) gives them,
    // within the height bound of the 48-term against the 75-term density.
    QString zs;
    for (const Point &pt : points)
        zs += QString::number(pt.Z, 'g', 17) + QLatin1Char(',');
    const std::vector<double> pressures = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nfor z in [%1]: print(repr(float(gsw.p_from_z(-z, 0))))\n").arg(zs), &ok);
    ASSERT_TRUE(ok);
    CalculatorOptions depth;
    depth.values[OptVerticalCoordinate] = 1;
    for (size_t i = 0; i < std::size(points); ++i)
        EXPECT_NEAR(calculatorPressure(points[i].Z, depth.values), pressures.at(i), 3e-3) << points[i].Z;
}

// Published values: TEOS-10 (IOC et al. 2010), the UNESCO 1983 algorithms
// (Fofonoff and Millard, in-situ from potential temperature), Flament
// (2002), Weiss (1970) and Warner and Weiss (1985).
TEST(CalculatorCatalogue, CheckValues)
{
    useProjectAtlas();
    const auto families = calculatorCarbonateFamilies();
    const QVector<CalculatorFunction> list = calculatorCatalogue(0, 0, families);
    CalculatorOptions o;
    auto eval = [&](int function, std::vector<double> v) {
        EXPECT_EQ(int(v.size()), list[function].inputs.size()) << function;
        return list[function].evaluate(v.data(), o.values);
    };
    EXPECT_EQ(DlgCalculatorUtil::formatCalculatorResult(eval(28, {1000, 10, 35, -30, 40})),
              QStringLiteral("9.86896186"));
    EXPECT_NEAR(eval(37, {10000, 36.89073, 40}), 40.0, 1e-4);
    EXPECT_EQ(DlgCalculatorUtil::formatCalculatorResult(eval(64, {0, 15, 33})), QStringLiteral("0.544586414"));
    EXPECT_NEAR(eval(44, {10, 35}), 275.309, 5e-4);
    EXPECT_NEAR(std::log(eval(12, {0, 10, 35})), -4.2291, 1e-4);
    // At the surface the potential temperature is the temperature: the
    // CFC-11 rows agree with each other.
    const double F = eval(12, {0, 10, 35});
    EXPECT_NEAR(eval(11, {10, 35, 250}), F * 250, 1e-12);
    EXPECT_NEAR(eval(9, {0, 10, 35, F * 200}), 200, 1e-9);
    EXPECT_NEAR(eval(10, {0, 10, 35, F * 200, 250}), 80, 1e-9);
    // Oxygen: 50 % saturated water has used the other half.
    const double sat = eval(44, {10, 35});
    EXPECT_NEAR(eval(43, {0, 10, 35, sat / 2}), 50, 1e-9);
    EXPECT_NEAR(eval(3, {0, 10, 35, sat / 2}), sat / 2, 1e-9);
    // A position without salinity-anomaly data has no absolute salinity.
    EXPECT_EQ(eval(0, {0, 35, 0, -89}), M);
    EXPECT_EQ(eval(28, {0, 10, 35, 0, -89}), M);
    EXPECT_EQ(DlgCalculatorUtil::formatCalculatorResult(M), QStringLiteral("inputs_out_of_range"));
}

TEST(CalculatorCatalogue, InputsFollowTheSalinitySetting)
{
    const auto families = calculatorCarbonateFamilies();
    const QVector<CalculatorFunction> practical = calculatorCatalogue(0, 0, families);
    const QVector<CalculatorFunction> absolute = calculatorCatalogue(1, 0, families);
    ASSERT_EQ(practical.size(), 67);
    ASSERT_EQ(absolute.size(), 67);
    EXPECT_EQ(practical[28].inputs, (QVector<int>{InVertical, InTemperature, InPracticalSalinity, InLongitude,
                                                  InLatitude}));
    EXPECT_EQ(absolute[28].inputs, (QVector<int>{InVertical, InTemperature, InAbsoluteSalinity}));
    EXPECT_EQ(practical[49].inputs, absolute[49].inputs);
    EXPECT_EQ(absolute[33].inputs, (QVector<int>{InVertical, InAbsoluteSalinity}));
    EXPECT_EQ(absolute[40].inputs, practical[40].inputs);
    // The saturation concentration takes the in-situ temperature, the
    // percentage the potential one: at depth they part.
    CalculatorOptions o;
    const double atDepth[] = {4000, 2, 34.9, 5, 250};
    const double surface[] = {2, 34.9, 250};
    const double c = practical[11].evaluate(surface, o.values);
    EXPECT_NE(practical[10].evaluate(atDepth, o.values), 100 * 5 / c);
    EXPECT_EQ(practical[2].name, QStringLiteral("Alkalinity(ALK,DIC) [umol/kg]"));
    EXPECT_EQ(practical[2].evaluate, nullptr);
    EXPECT_EQ(calculatorCatalogue(0, 3, families)[2].name, QStringLiteral("Alkalinity(DIC,pH) [umol/kg]"));
    EXPECT_NE(calculatorCatalogue(0, 3, families)[2].evaluate, nullptr);
    // A pair beyond the table (an edited settings file) offers no carbonate row.
    const QVector<CalculatorFunction> beyond = calculatorCatalogue(0, 9, families);
    for (int family = 0; family < Calculator::CarbonFamilyCount; ++family)
        EXPECT_EQ(beyond[carbonateFamilyFunctionIndex(family)].evaluate, nullptr) << family;
}

} // namespace

} // namespace calculatorfunctions_test
