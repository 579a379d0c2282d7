/*
 * Builds the calculator's table of functions and evaluates its rows outside the carbonate system,
 * whose variants reach calculatorCatalogue ready-made. A row joins a list of input kinds to a
 * callback that reads the values by position, so list and callback have to change together.
 * Callbacks that start from a pressure or depth pass it through calculatorPressure, call the
 * TEOS-10, EOS-80 or gas routines and scale the result to the unit in the row name. What cannot be
 * computed comes back as M. The one piece of changeable state is the neutral density folder, which
 * has to be set before that row can find its data.
 */
#include "calculatorfunctions.h"

#include "drvdvartypes.h"
#include "eos80.h"
#include "gassolubility.h"
#include "neutraldensity.h"
#include "rteos10.h"

#include <cmath>
#include <memory>

using namespace DRVDVART;

namespace {

// The "no value" marker. It is an ordinary number to the compiler, so arithmetic on it gives
// something that no longer compares equal to M; values are therefore tested before they are scaled
// or negated.
constexpr double M = Calculator::Missing;

// Read anew at each neutral density evaluation, so a changed folder takes effect with the next
// one.
QString g_neutralDensityFolder;

// One shared, constant instance, constructed on first use.
const RTeos10 &teos()
{
    static const RTeos10 t;
    return t;
}

// Formulas give NaN or infinities for inputs far outside their range; the
// calculator shows those as out of range as well.
double checked(double v)
{
    // M itself passes through unchanged, so results can be checked more than once.
    return std::isfinite(v) && v != M ? v : M;
}

// An exact comparison is enough because M is assigned and not calculated. NaN does not count as
// missing here; checked has to turn it into M first.
bool missing(double v)
{
    return v == M;
}

// Potential temperature referenced to the surface, from in situ temperature at pressure p. The
// oxygen, spiciness and trace gas rows that take a pressure work with it.
double theta(double p, double t, double sp)
{
    return potentialTemperature(p, t, sp, 0.0);
}

// --- TEOS-10 rows with practical (P) or absolute (A) salinity input ---------
// The practical form reads SP, LON, LAT where the absolute form reads SA.

struct Sal
{
    double SA = M;
    int next = 0; // index of the input after the salinity group
};

// Reads the salinity group that starts at index at: one value in the absolute form, three (SP,
// longitude, latitude) in the practical form. With at = 2, next becomes 3 or 5.
template <bool Absolute> Sal salinityAt(const double *v, int at, double p)
{
    Sal s;
    if (Absolute) {
        s.SA = v[at];
        s.next = at + 1;
    } else {
        // TEOS-10 needs pressure and position for this conversion, which is why the practical rows
        // ask for longitude and latitude.
        s.SA = teos().gsw_sa_from_sp(v[at], p, v[at + 1], v[at + 2]);
        s.next = at + 3;
    }
    return s;
}

// Z, T, salinity: p, t and SA; false when SA is missing.
template <bool Absolute> bool zts(const double *v, const int *o, double &p, double &t, double &SA,
                                  int *next = nullptr)
{
    // The outputs are set even when the function returns false; callers leave with M in that case
    // and do not use them.
    p = calculatorPressure(v[0], o);
    t = v[1];
    const Sal s = salinityAt<Absolute>(v, 2, p);
    SA = s.SA;
    if (next)
        *next = s.next;
    // The pressure is tested here together with SA, so a caller needs no test of its own for
    // either.
    return !missing(SA) && !missing(p);
}

template <bool A> double lapseRate(const double *v, const int *o)
{
    double p, t, SA;
    if (!zts<A>(v, o, p, t, SA))
        return M;
    // From K/Pa to mdegC/dbar: 1000 for the milli and 10000 Pa in a dbar make 1e7. A rate of 1e-8
    // K/Pa is shown as 0.1.
    return checked(teos().gsw_adiabatic_lapse_rate_t_exact(SA, t, p) * 1e7);
}

// The temperature entered is in situ; ofCt makes the same conversion before it calls its function.
template <bool A> double conservativeTemperature(const double *v, const int *o)
{
    double p, t, SA;
    if (!zts<A>(v, o, p, t, SA))
        return M;
    return checked(teos().gsw_ct_from_t(SA, t, p));
}

// A function of SA, CT and p, times the factor.
template <bool A, double (RTeos10::*F)(double, double, double) const, int Exponent>
double ofCt(const double *v, const int *o)
{
    // The factor is given as a power of ten because a template parameter can be an integer but,
    // before C++20, not a double. Exponent 6 turns an expansion coefficient of 2e-4 per K into
    // 200.
    double p, t, SA;
    if (!zts<A>(v, o, p, t, SA))
        return M;
    const double CT = teos().gsw_ct_from_t(SA, t, p);
    // Without this test an unusable conservative temperature would go on into F as if it were a
    // normal value.
    if (missing(checked(CT)))
        return M;
    return checked((teos().*F)(SA, CT, p) * std::pow(10.0, Exponent));
}

// A function of SA, t and p plus the offset.
template <bool A, double (RTeos10::*F)(double, double, double) const, int Exponent, int Offset>
double ofT(const double *v, const int *o)
{
    // For functions that take in situ temperature directly, so no conversion to CT takes place.
    double p, t, SA;
    if (!zts<A>(v, o, p, t, SA))
        return M;
    const double r = checked((teos().*F)(SA, t, p));
    // The scale is applied before the offset, and both only to a present value. Density uses
    // exponent 0 and offset -1000, so 1025.5 kg/m³ becomes 25.5; specific volume uses exponent 3,
    // so 0.00097 m³/kg becomes 0.97 cm³/g.
    return missing(r) ? M : r * std::pow(10.0, Exponent) + Offset;
}

// Gives density as an anomaly: 1000 is subtracted after the test for a missing result.
template <bool A> double potentialDensity(const double *v, const int *o)
{
    double p, t, SA;
    int next = 0;
    if (!zts<A>(v, o, p, t, SA, &next))
        return M;
    // The reference pressure comes after the salinity group, at v[5] in the practical and v[3] in
    // the absolute form; next supplies the right index for both.
    const double r = checked(teos().gsw_pot_rho_t_exact(SA, t, p, v[next]));
    return missing(r) ? M : r - 1000.0;
}

template <bool A> double potentialTemperatureTeos(const double *v, const int *o)
{
    double p, t, SA;
    int next = 0;
    if (!zts<A>(v, o, p, t, SA, &next))
        return M;
    // Same input layout as potentialDensity, with the reference pressure at v[next].
    return checked(teos().gsw_pt_from_t(SA, t, p, v[next]));
}

// Z, salinity.
template <bool A> double freezing(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    // There is no temperature in this list, so the salinity group starts at index 1 and zts cannot
    // be used.
    const double SA = salinityAt<A>(v, 1, p).SA;
    if (missing(SA) || missing(p))
        return M;
    // The last argument is the saturation fraction of dissolved air; 1.0 stands for air-saturated
    // seawater.
    return checked(teos().gsw_ct_freezing(SA, p, 1.0));
}

// Same inputs as freezing: the vertical coordinate, then the salinity group.
template <bool A> double meltingHeat(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    const double SA = salinityAt<A>(v, 1, p).SA;
    if (missing(SA) || missing(p))
        return M;
    const double r = checked(teos().gsw_latentheat_melting(SA, p));
    // From J/kg to kJ/kg: 334000 becomes 334.
    return missing(r) ? M : r * 0.001;
}

// T, salinity; SA from SP at the surface.
template <bool A> double evaporationHeat(const double *v, const int *)
{
    // The list starts with temperature and has no vertical coordinate, so v[0] is not a pressure
    // and the options are not needed. Pressure 0 is used for the salinity conversion.
    const double SA = salinityAt<A>(v, 1, 0.0).SA;
    if (missing(SA))
        return M;
    const double r = checked(teos().gsw_latentheat_evap_t(SA, v[0]));
    return missing(r) ? M : r * 0.001;
}

// Practical: Z, TH, SP (EOS-80); absolute: Z, CT, SA.
double inSituTemperaturePractical(const double *v, const int *o)
{
    // The reverse of theta: the potential temperature is taken as the temperature at pressure 0
    // and moved to p.
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(potentialTemperature(0.0, v[1], v[2], p));
}

double inSituTemperatureAbsolute(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    // The list has CT before SA, while the TEOS-10 function takes SA first, hence v[2] before
    // v[1].
    return missing(p) ? M : checked(teos().gsw_t_from_ct(v[2], v[1], p));
}

// --- Rows with one input list -------------------------------------------------

double absoluteSalinity(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(teos().gsw_sa_from_sp(v[1], p, v[2], v[3]));
}

double preformedSalinity(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(teos().gsw_sstar_from_sp(v[1], p, v[2], v[3]));
}

double practicalFromAbsolute(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(teos().gsw_sp_from_sa(v[1], p, v[2], v[3]));
}

// Needs neither pressure nor position, so SP is the only input.
double referenceSalinity(const double *v, const int *)
{
    return checked(teos().gsw_sr_from_sp(v[0]));
}

double conductivity(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    // The function takes salinity, temperature, pressure; the list has temperature in v[1] and
    // salinity in v[2].
    return missing(p) ? M : checked(teos().gsw_c_from_sp(v[2], v[1], p));
}

double practicalFromConductivity(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    // The inverse of conductivity, with the measured conductivity in v[2] in place of the
    // salinity.
    return missing(p) ? M : checked(teos().gsw_sp_from_c(v[2], v[1], p));
}

double coriolis(const double *v, const int *)
{
    return checked(teos().gsw_f(v[0]));
}

double depthFromPressure(const double *v, const int *)
{
    // The inputs are pressure and latitude. TEOS-10 heights are negative below the sea surface, so
    // the result is negated to give a positive depth.
    const double z = checked(teos().gsw_z_from_p(v[0], v[1], 0.0));
    // Tested before the sign changes, as -M would no longer be recognised as missing.
    return missing(z) ? M : -z;
}

double pressureFromDepth(const double *v, const int *)
{
    // Uses the entered latitude, unlike calculatorPressure, which converts at latitude 0. The two
    // can therefore give slightly different pressures for the same depth.
    return checked(teos().gsw_p_from_z(-v[0], v[1], 0.0));
}

double gravity(const double *v, const int *)
{
    // The list has pressure first and latitude second; the function wants them the other way
    // round.
    return checked(teos().gsw_grav(v[1], v[0]));
}

// Z, T, SP, O2.
double oxygenSaturationPercent(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    if (missing(p))
        return M;
    // The saturation value is taken at the surface-referenced potential temperature, not at the in
    // situ temperature.
    const double sat = oxygenSaturation(theta(p, v[1], v[2]), v[2]);
    // An oxygen value of 200 against a saturation of 250 gives 80 %. A saturation of 0 would
    // divide by zero and gives M.
    return sat == 0.0 ? M : checked(100.0 * v[3] / sat);
}

// Recovers saturation minus measured oxygen from the percentage: with 200 measured at 80 %, 200 *
// (100 / 80 - 1) = 50, which is 250 - 200.
double apparentOxygenUtilisation(const double *v, const int *o)
{
    const double s = oxygenSaturationPercent(v, o);
    // The percentage is a divisor here, so 0 %, which an oxygen value of 0 produces, gives M.
    return missing(s) || s == 0.0 ? M : checked(v[3] * (100.0 / s - 1.0));
}

double oxygenSaturationConcentration(const double *v, const int *)
{
    // This row is defined at the surface, where in situ and potential temperature agree, so v[0]
    // goes in without theta.
    return checked(oxygenSaturation(v[0], v[1]));
}

// Spiciness is evaluated at the potential temperature, so the pressure matters only through theta.
double spicinessPi(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(spiciness(theta(p, v[1], v[2]), v[2]));
}

double neutralDensity(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    if (missing(p))
        return M;
    // The data are loaded from the folder for each evaluation and released again below, so no
    // table stays in memory, at the price of a load per call. A null result from the loader makes
    // the value missing.
    std::unique_ptr<RNeutralDensity> state(loadNeutralDensityData(g_neutralDensityFolder));
    if (!state)
        return M;
    const double s = v[2], t = v[1];
    // Starting from M keeps the result missing if no value is written.
    double gamma = M, low = M, high = M;
    // Works on arrays; the addresses of single values with a count of 1 make one sample. Salinity
    // goes before temperature, and v[3] and v[4] are longitude and latitude.
    gammaN(&s, &t, &p, 1, v[3], v[4], &gamma, &low, &high, M, state.get());
    // Has to come before the end of the scope, where the unique_ptr deletes the structure itself.
    freeNeutralDensityData(state.get());
    return checked(gamma);
}

// --- Trace gases: Z, T, SP, concentration (, X) / T, SP, X / Z, T, SP ------

template <int Gas> double gasPartialPressure(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(saturationFromConcentration(theta(p, v[1], v[2]), v[2], v[3], Gas));
}

template <int Gas> double gasSaturationPercent(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    if (missing(p))
        return M;
    // The concentration that the seawater would hold in equilibrium with the mixing ratio in v[4].
    const double c = concentrationFromSaturation(theta(p, v[1], v[2]), v[2], v[4], Gas);
    // A missing equilibrium value has to be caught before the division, which would otherwise
    // yield an ordinary looking percentage. A measured 1.5 against an equilibrium of 2.0 gives 75
    // %.
    return missing(c) || c == 0.0 ? M : checked(100.0 * v[3] / c);
}

// The surface row: the inputs are temperature, salinity and mixing ratio, so v[0] is a temperature
// and not a pressure.
template <int Gas> double gasSaturationConcentration(const double *v, const int *)
{
    return checked(concentrationFromSaturation(v[0], v[1], v[2], Gas));
}

// Returns the solubility function value itself; neither a concentration nor a mixing ratio enters.
template <int Gas> double gasSolubilityF(const double *v, const int *o)
{
    const double p = calculatorPressure(v[0], o);
    return missing(p) ? M : checked(gasSolubility(theta(p, v[1], v[2]), v[2], Gas));
}

// --- The table ------------------------------------------------------------

const QString R1 = QStringLiteral(
    "Ref.: IOC, SCOR and IAPSO, 2010. The international thermodynamic equation of seawater - 2010: "
    "Calculation and use of thermodynamic properties. Intergovernmental Oceanographic Commission, "
    "Manuals and Guides No. 56, UNESCO (English), 196 pp.");
const QString R7 = QStringLiteral("Ref: Jackett and McDougall, JPO, 27 (2), 237-263, 1997.");
const QString R8 = QStringLiteral("Ref: R.F. Weiss, Deep Sea Res., 17, 721-735, 1970.");
const QString R9 = QStringLiteral("Ref: Flament 2002, Progress in Oceanography 54 (1-4), 493-501.\n\n"
                                  "Checkvalue: spiciness(p=0,t=15,s=33)=0.54458641375");

// Puts the reference in a paragraph of its own; an empty one leaves the sentence without trailing
// blank lines.
QString withRef(const QString &sentence, const QString &ref)
{
    return ref.isEmpty() ? sentence : sentence + QStringLiteral("\n\n") + ref;
}

// The order of inputs is the order in which f finds its values in v. Nothing here compares the
// two, so a mismatch would go unnoticed and give wrong numbers.
CalculatorFunction entry(int kind, const QString &name, const QString &sentence, const QString &ref,
                         QVector<int> inputs, CalculatorCallback f)
{
    CalculatorFunction e;
    e.kind = kind;
    e.name = name;
    e.description = withRef(sentence, ref);
    e.inputs = std::move(inputs);
    e.evaluate = f;
    return e;
}

// A TEOS-10 row with both input lists.
CalculatorFunction teosEntry(bool absolute, int kind, const QString &name, const QString &sentence,
                             const QVector<int> &practical, const QVector<int> &abs,
                             CalculatorCallback fp, CalculatorCallback fa)
{
    // List and callback are chosen by the same flag, which keeps the practical list from meeting
    // the absolute callback or the reverse. Both forms carry the reference R1.
    return absolute ? entry(kind, name, sentence, R1, abs, fa)
                    : entry(kind, name, sentence, R1, practical, fp);
}

// What sets one gas apart in its four rows: names, kinds, the concentration input with its unit,
// the solubility reference and the callbacks.
struct GasRow
{
    const char *name;
    int gas;
    int partialKind;
    int saturationKind;
    int concentration;
    const char *unit;
    const char *ref;
    CalculatorCallback partial, percent, concentrationAt, solubility;
};

// Takes the gas once as a template argument, so the number stored and the four callbacks cannot
// refer to different gases.
template <int Gas> GasRow gasRow(const char *name, int partialKind, int saturationKind,
                                 int concentration, const char *unit, const char *ref)
{
    return {name, Gas, partialKind, saturationKind, concentration, unit, ref,
            gasPartialPressure<Gas>, gasSaturationPercent<Gas>, gasSaturationConcentration<Gas>,
            gasSolubilityF<Gas>};
}

// Adds exactly four rows in a fixed order. The catalogue's positions depend on this count: five
// gases from position 5 on fill 5 to 24.
void appendGas(QVector<CalculatorFunction> &list, const GasRow &g)
{
    const QString G = QString::fromLatin1(g.name);
    const int c = g.concentration;
    list << entry(g.partialKind, G + QStringLiteral(" Partial Pressure [pptv]"),
                  G + QStringLiteral(" partial pressure for seawater at given Pressure/Depth, Temperature, "
                                     "Salinity, and ")
                      + G + QStringLiteral(" Gas Concentration."),
                  QString(), {InVertical, InTemperature, InPracticalSalinity, c}, g.partial);
    list << entry(g.saturationKind, G + QStringLiteral(" Saturation [%]"),
                  G + QStringLiteral(" saturation for seawater at given Pressure/Depth, Temperature, "
                                     "Salinity, ")
                      + G + QStringLiteral(" Gas Concentration, and ") + G
                      + QStringLiteral(" Atmospheric Mixing Ratio in moist air."),
                  QString(), {InVertical, InTemperature, InPracticalSalinity, c, InMixingRatio}, g.percent);
    // Shares its kind with the percentage row above; the two differ in name, inputs and callback.
    list << entry(g.saturationKind, G + QStringLiteral(" Saturation [") + QLatin1String(g.unit) + QLatin1Char(']'),
                  G + QStringLiteral(" saturation concentration for seawater at the ocean surface and given "
                                     "Temperature, Salinity and ")
                      + G + QStringLiteral(" Atmospheric Mixing Ratio in moist air."),
                  QString(), {InTemperature, InPracticalSalinity, InMixingRatio}, g.concentrationAt);
    list << entry(NONE, G + QStringLiteral(" Solubility F [mol/kg/atm]"),
                  G + QStringLiteral(" solubility function value F for seawater at given Pressure/Depth, "
                                     "Temperature, and Salinity. For definition of F see Weiss+Price, 1980."),
                  QString::fromLatin1(g.ref), {InVertical, InTemperature, InPracticalSalinity}, g.solubility);
}

// The order matters to the catalogue, which lists 0 to 4 in one block and 5, SF6, much later. SF6
// is also the row with the femtomole input and unit. i is not range-checked.
const GasRow &gas(int i)
{
    static const GasRow rows[] = {
        gasRow<GasCfc10>("CFC-10", CFC10PPRESS, CFC10SATUR, InGasConcentration, "pmol/kg",
                         "Ref: Bullister & Wisegarver, Deep Sea Res., 45, 1285-1302, 1998."),
        gasRow<GasCfc11>("CFC-11", CFC11PPRESS, CFC11SATUR, InGasConcentration, "pmol/kg",
                         "Ref: Warner & Weiss, Deep Sea Res., 32, 1485-1497, 1985."),
        gasRow<GasCfc113>("CFC-113", CFC113PPRESS, CFC113SATUR, InGasConcentration, "pmol/kg",
                          "Ref: Bu & Warner, Deep Sea Res., 42, 1151-1161, 1995."),
        gasRow<GasCfc12>("CFC-12", CFC12PPRESS, CFC12SATUR, InGasConcentration, "pmol/kg",
                         "Ref: Warner & Weiss, Deep Sea Res., 32, 1485-1497, 1985."),
        gasRow<GasCh4>("CH4", CH4PPRESS, CH4SATUR, InGasConcentration, "pmol/kg",
                       "Ref: Wiesenburg & Guinasso, J. Chem. Eng. Data, 24, 356-, 1979."),
        gasRow<GasSf6>("SF6", SF6PPRESS, SF6SATUR, InGasConcentrationFemto, "fmol/kg",
                       "Ref: Bullister, Wisegarver & Menzia, Deep Sea Res. I, 49, 175-187, 2002."),
    };
    return rows[i];
}

// The family of each carbonate position, in function-index order.
const int FamilyIndex[Calculator::CarbonFamilyCount] = {2, 25, 26, 31, 32, 35, 41, 42, 45, 46, 54};

} // namespace

// Translates a family number into the row position that calculatorCatalogue gives it, or -1
// outside the table. Family 1 is at 25 because five single rows and five gases with four rows each
// precede it. A row added to or removed from the catalogue shifts the entries of FamilyIndex
// behind it.
int carbonateFamilyFunctionIndex(int family)
{
    return family >= 0 && family < Calculator::CarbonFamilyCount ? FamilyIndex[family] : -1;
}

// Turns the vertical input of a row into pressure, for this file and for the carbonate functions.
double calculatorPressure(double z, const int *options)
{
    // With option 0 the input already is a pressure and is returned as it stands, a missing one
    // included.
    if (options[OptVerticalCoordinate] == 0)
        return z;
    // Depth is positive downwards and TEOS-10 height positive upwards, so 100 m goes in as -100.
    // The conversion is made at latitude 0, as not every row has a latitude to offer.
    return checked(teos().gsw_p_from_z(-z, 0.0, 0.0));
}

// The path is only stored; whether it holds usable data shows at the next neutral density
// evaluation.
void setCalculatorNeutralDensityFolder(const QString &folder)
{
    g_neutralDensityFolder = folder;
}

QString calculatorNeutralDensityFolder()
{
    return g_neutralDensityFolder;
}

QStringList calculatorInputLabels(int verticalCoordinate)
{
    // The entries are told apart by position, not by text: entry 4 repeats the wording of entry 0
    // or 1. It follows the vertical coordinate with the same zero test as calculatorPressure, so
    // the label matches the way the value is read.
    QStringList labels{
        QStringLiteral("Depth [m]"),
        QStringLiteral("Pressure [dbar]"),
        QStringLiteral("Time [year]"),
        QStringLiteral("Day of Year"),
        verticalCoordinate != 0 ? QStringLiteral("Depth [m]") : QStringLiteral("Pressure [dbar]"),
        QStringLiteral("Temperature [degC]"),
        QStringLiteral("Potential Temperature [degC]"),
        QStringLiteral("Practical Salinity [psu]"),
        QStringLiteral("Oxygen [umol/kg]"),
        QStringLiteral("Gas Concentration [pmol/kg]"),
        QStringLiteral("Atmospheric Mixing Ratio [pptv]"),
        QStringLiteral("DIC [umol/kg]"),
        QStringLiteral("ALK [umol/kg]"),
        QStringLiteral("Phosphate [umol/kg]"),
        QStringLiteral("Silicate [umol/kg]"),
        QStringLiteral("Longitude [degE]"),
        QStringLiteral("Latitude [degN]"),
        QStringLiteral("Reference Pressure [dbar]"),
        QStringLiteral("Gas Concentration [fmol/kg]"),
        QStringLiteral("fCO2 [uatm]"),
        QStringLiteral("pCO2 [uatm]"),
        QStringLiteral("pH"),
        QStringLiteral("Input Pressure [dbar]"),
        QStringLiteral("Input Temperature [degC]"),
        QStringLiteral("Absolute Salinity [g/kg]"),
        QStringLiteral("Conservative Temperature [degC]"),
        QStringLiteral("Conductivity [mS/cm]"),
    };
    return labels;
}

// One piece: the calculator's rows as one table, in the order the dialog
// lists them.
QVector<CalculatorFunction> calculatorCatalogue(int salinityInputType, int carbonInputPair,
                                                const QVector<QVector<CalculatorFunction>> &families)
{
    // Only 1 selects absolute salinity; any other value gives the practical form.
    const bool A = salinityInputType == 1;
    // The shared input lists. zts and salinityAt depend on their order: salinity directly after
    // the temperature, or after the vertical coordinate where there is none, then longitude and
    // latitude in the practical form.
    const QVector<int> ztsP{InVertical, InTemperature, InPracticalSalinity, InLongitude, InLatitude};
    const QVector<int> ztsA{InVertical, InTemperature, InAbsoluteSalinity};
    const QVector<int> zsP{InVertical, InPracticalSalinity, InLongitude, InLatitude};
    const QVector<int> zsA{InVertical, InAbsoluteSalinity};
    const QVector<int> zts{InVertical, InTemperature, InPracticalSalinity};
    // For rows whose inputs are just Z, T and salinity. The text goes through fromUtf8 because
    // some names hold characters outside ASCII.
    auto both = [&](int kind, const char *name, const char *sentence, CalculatorCallback fp,
                    CalculatorCallback fa) {
        return teosEntry(A, kind, QString::fromUtf8(name), QString::fromUtf8(sentence), ztsP, ztsA, fp, fa);
    };
    auto carbon = [&](int family) {
        // An invalid pair or an absent family gives an empty function and not a shorter list, so
        // the positions of the rows after it stay the same.
        if (carbonInputPair < 0 || carbonInputPair >= Calculator::CarbonPairCount
            || family >= families.size() || carbonInputPair >= families[family].size())
            return CalculatorFunction();
        return families[family][carbonInputPair];
    };
    using T = RTeos10;

    QVector<CalculatorFunction> list;
    list.reserve(Calculator::FunctionCount);
    list << entry(TEOS_ABSSAL, QStringLiteral("Absolute Salinity S~_A [g/kg]"),
                  QStringLiteral("Absolute salinity from practical salinity."), R1,
                  {InVertical, InPracticalSalinity, InLongitude, InLatitude}, absoluteSalinity);
    list << both(TEOS_ADIABATICLAPSERATE, "Adiabatic lapse rate ~$G~# [mdegC/dbar]", "Adiabatic lapse rate.",
                 lapseRate<false>, lapseRate<true>);
    list << carbon(0);
    list << entry(AOU, QStringLiteral("Apparent oxygen utilisation [umol/kg]"),
                  QStringLiteral("Difference between the measured Oxygen concentration and the oxygen "
                                 "saturation concentration at the given Pressure/Depth, Temperature, and "
                                 "Salinity."),
                  QString(), {InVertical, InTemperature, InPracticalSalinity, InOxygen}, apparentOxygenUtilisation);
    list << both(TEOS_CABBELINGCOEFF, "Cabbeling Coefficient C~$~^Q~#~_b [10~^-~^6 K~^-~^2]",
                 "Calculates the cabbeling coefficient for seawater at given Pressure/Depth, Temperature, "
                 "Salinity.",
                 ofCt<false, &T::gsw_cabbeling, 6>, ofCt<true, &T::gsw_cabbeling, 6>);
    // The gases up to CH4 in the order of the names; SF6 has its place further down.
    for (int g = 0; g < 5; ++g)
        appendGas(list, gas(g));
    list << carbon(1) << carbon(2);
    list << entry(TEOS_CONDFROMPSAL, QStringLiteral("Conductivity from Practical Salinity [mS/cm]"),
                  QStringLiteral("Calculates conductivity for seawater at given Pressure/Depth, "
                                 "Temperature, and Salinity"),
                  R1, zts, conductivity);
    list << both(TEOS_CONSTEMP, "Conservative Temperature ~$Q~# [degC]",
                 "Conservative temperature for seawater at given Pressure/Depth, Temperature and Salinity.",
                 conservativeTemperature<false>, conservativeTemperature<true>);
    list << entry(NONE, QStringLiteral("Coriolis Parameter f [rad/s]"),
                  QStringLiteral("Coriolis parameter f at the given Latitude."), R1, {InLatitude}, coriolis);
    list << entry(TEOS_DEPTH, QStringLiteral("Depth from Pressure [m]"), QStringLiteral("Depth from Pressure."),
                  R1, {InPressure, InLatitude}, depthFromPressure);
    list << carbon(3) << carbon(4);
    // Written out without both because the lists have no temperature; the texts are the same, only
    // inputs and callback change.
    list << (A ? entry(TEOS_TFREEZING, QStringLiteral("Freezing Temperature ~$Q~#~^f [degC]"),
                       QStringLiteral("Freezing conservative temperature for seawater at given "
                                      "Pressure/Depth and Salinity."),
                       R1, zsA, freezing<true>)
               : entry(TEOS_TFREEZING, QStringLiteral("Freezing Temperature ~$Q~#~^f [degC]"),
                       QStringLiteral("Freezing conservative temperature for seawater at given "
                                      "Pressure/Depth and Salinity."),
                       R1, zsP, freezing<false>));
    list << entry(NONE, QString::fromUtf8("Gravity [m/s\u00b2]"),
                  QStringLiteral("Gravity at given Pressure and Latitude."), R1, {InPressure, InLatitude}, gravity);
    list << carbon(5);
    list << both(TEOS_INSITUDENSITY, "In situ Density Anomaly ~$s~# [kg/m\u00b3]",
                 "In situ density=(rho [kg/m\u00b3] - 1000) for seawater at given Pressure/Depth, "
                 "Temperature and Salinity.",
                 ofT<false, &T::gsw_rho_t_exact, 0, -1000>, ofT<true, &T::gsw_rho_t_exact, 0, -1000>);
    // The two forms differ in more than salinity: the practical one starts from potential
    // temperature and uses EOS-80, so it has its own sentence and no TEOS-10 reference.
    list << (A ? entry(INSITUTEMP, QStringLiteral("In situ Temperature [degC]"),
                       QStringLiteral("In situ temperature for seawater at given Pressure/Depth, "
                                      "Conservative Temperature, and Absolute Salinity."),
                       R1, {InVertical, InConservativeTemperature, InAbsoluteSalinity}, inSituTemperatureAbsolute)
               : entry(INSITUTEMP, QStringLiteral("In situ Temperature [degC]"),
                       QStringLiteral("In situ temperature for seawater at given Pressure/Depth, "
                                      "Potential Temperature, and Salinity."),
                       QString(), {InVertical, InPotentialTemperature, InPracticalSalinity},
                       inSituTemperaturePractical));
    {
        // One text for both forms, which differ only in the salinity inputs and the callback.
        const QString sentence = QStringLiteral("Latent heat (enthalpy) of evaporation for seawater at given "
                                                "Temperature and Salinity at p=0 (the surface).");
        list << (A ? entry(TEOS_EVAPENTHALPY, QStringLiteral("Latent Heat of Evaporation [kJ/kg]"), sentence, R1,
                           {InTemperature, InAbsoluteSalinity}, evaporationHeat<true>)
                   : entry(TEOS_EVAPENTHALPY, QStringLiteral("Latent Heat of Evaporation [kJ/kg]"), sentence, R1,
                           {InTemperature, InPracticalSalinity, InLongitude, InLatitude}, evaporationHeat<false>));
    }
    {
        const QString sentence = QStringLiteral("Latent heat (enthalpy) of melting for seawater at given "
                                                "Pressure/Depth and Salinity at p=0 (the surface).");
        list << (A ? entry(TEOS_MELTINGENTHALPY, QStringLiteral("Latent Heat of Melting [kJ/kg]"), sentence, R1,
                           zsA, meltingHeat<true>)
                   : entry(TEOS_MELTINGENTHALPY, QStringLiteral("Latent Heat of Melting [kJ/kg]"), sentence, R1,
                           zsP, meltingHeat<false>));
    }
    // Takes practical salinity in both modes, so it uses ztsP whatever the salinity input type is.
    list << entry(GAMMA_N, QStringLiteral("Neutral Density ~$g~#~^n [kg/m\u00b3]"),
                  QString::fromUtf8("Neutral density=(rho [kg/m\u00b3] - 1000) for seawater at given "
                                    "Pressure/Depth, Temperature, Salinity, Latitude and Longitude."),
                  R7, ztsP, neutralDensity);
    list << carbon(6) << carbon(7);
    list << entry(OXYSATUR, QStringLiteral("Oxygen Saturation [%]"),
                  QStringLiteral("Oxygen saturation for seawater at given Pressure/Depth, Temperature, "
                                 "Salinity, and Oxygen concentration."),
                  QString(), {InVertical, InTemperature, InPracticalSalinity, InOxygen}, oxygenSaturationPercent);
    list << entry(OXYSATUR, QStringLiteral("Oxygen Saturation [umol/kg]"),
                  QStringLiteral("Oxygen saturation concentration for seawater at the ocean surface and "
                                 "given Temperature and Salinity."),
                  R8, {InTemperature, InPracticalSalinity}, oxygenSaturationConcentration);
    list << carbon(8) << carbon(9);
    {
        // The reference pressure stands last in both lists, where the callbacks expect it at
        // v[next].
        const QVector<int> p{InVertical, InTemperature, InPracticalSalinity, InLongitude, InLatitude,
                             InReferencePressure};
        const QVector<int> a{InVertical, InTemperature, InAbsoluteSalinity, InReferencePressure};
        list << teosEntry(A, TEOS_POTDENSITY, QString::fromUtf8("Potential Density Anomaly ~$s~# [kg/m\u00b3]"),
                          QStringLiteral("Potential density=(rho [kg/m3] - 1000) referenced to Reference "
                                         "Pressure for seawater at given Pressure/Depth, Temperature and "
                                         "Salinity."),
                          p, a, potentialDensity<false>, potentialDensity<true>);
        list << teosEntry(A, TEOS_POTTEMP, QStringLiteral("Potential Temperature ~$q~# [degC]"),
                          QStringLiteral("Potential temperature referenced to Reference Pressure for seawater "
                                         "at given Pressure/Depth, Temperature and Salinity."),
                          p, a, potentialTemperatureTeos<false>, potentialTemperatureTeos<true>);
    }
    list << entry(TEOS_PSALFROMABSSAL, QStringLiteral("Practical Salinity from Absolute Salinity [psu]"),
                  QStringLiteral("Practical salinity from absolute salinity."), R1,
                  {InVertical, InAbsoluteSalinity, InLongitude, InLatitude}, practicalFromAbsolute);
    list << entry(TEOS_PSALFROMCOND, QStringLiteral("Practical Salinity from Conductivity [psu]"),
                  QStringLiteral("Practical salinity for seawater at given Pressure/Depth, Temperature, and "
                                 "Conductivity."),
                  R1, {InVertical, InTemperature, InConductivity}, practicalFromConductivity);
    list << entry(TEOS_PRESAL, QStringLiteral("Preformed Salinity S~_* [g/kg]"),
                  QStringLiteral("Preformed salinity from practical salinity."), R1,
                  {InVertical, InPracticalSalinity, InLongitude, InLatitude}, preformedSalinity);
    list << entry(TEOS_PRESSURE, QStringLiteral("Pressure from Depth [dbar]"), QStringLiteral("Pressure from Depth."),
                  R1, {InDepth, InLatitude}, pressureFromDepth);
    list << entry(TEOS_REFSAL, QStringLiteral("Reference Salinity S~_R [g/kg]"),
                  QStringLiteral("Reference salinity from practical salinity."), R1, {InPracticalSalinity},
                  referenceSalinity);
    list << carbon(10);
    list << both(TEOS_CONTRACTIONCOEFF, "Saline Contraction Coefficient ~$b~^Q~# [10~^-~^3 kg/g]",
                 "Saline Contraction Coefficient for seawater at given Pressure/Depth, Temperature and "
                 "Salinity.",
                 ofCt<false, &T::gsw_beta, 3>, ofCt<true, &T::gsw_beta, 3>);
    // The sixth gas, placed here by its name; its four rows take positions 56 to 59.
    appendGas(list, gas(5));
    list << both(TEOS_SOUNDVEL, "Sound Speed c [m/s]",
                 "Sound speed for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofT<false, &T::gsw_sound_speed_t_exact, 0, 0>, ofT<true, &T::gsw_sound_speed_t_exact, 0, 0>);
    list << both(TEOS_SPECIFICHEAT, "Specific Heat Capacity C~_p [J/(kg degC)]",
                 "Specific heat capacity C~_p for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofT<false, &T::gsw_cp_t_exact, 0, 0>, ofT<true, &T::gsw_cp_t_exact, 0, 0>);
    // Exponent 3 converts m³/kg to cm³/g, as 1 m³/kg is 1000 cm³/g.
    list << both(NONE, "Specific Volume [cm\u00b3/g]",
                 "Specific volume [cm3/g] for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofT<false, &T::gsw_specvol_t_exact, 3, 0>, ofT<true, &T::gsw_specvol_t_exact, 3, 0>);
    list << both(TEOS_SPECIFICVOLANOM, "Specific Volume Anomaly ~$d~# [10~^-~^6 m~^3/kg]",
                 "Specific volume anomaly for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofCt<false, &T::gsw_specvol_anom, 6>, ofCt<true, &T::gsw_specvol_anom, 6>);
    // Stays with practical salinity in both modes, as the formula takes potential temperature and
    // SP.
    list << entry(SPICINESS, QString::fromUtf8("Spiciness \u03c0"),
                  QString::fromUtf8("Spiciness \u03c0 for seawater at given Pressure/Depth, Temperature and "
                                    "Salinity."),
                  R9, zts, spicinessPi);
    list << both(TEOS_EXPANSIONCOEFF, "Thermal Expansion Coefficient ~$a~^Q~# [10~^-~^6 K~^-~^1]",
                 "Thermal expansion coefficient for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofCt<false, &T::gsw_alpha, 6>, ofCt<true, &T::gsw_alpha, 6>);
    list << both(TEOS_THERMOBARICCOEFF, "Thermobaric Coefficient T~$~^Q~#~_b [10~^-~^1~^2 1/(K Pa)]",
                 "Thermobaric coefficient for seawater at given Pressure/Depth, Temperature and Salinity.",
                 ofCt<false, &T::gsw_thermobaric, 12>, ofCt<true, &T::gsw_thermobaric, 12>);
    // The rows above add up to 67 in either salinity mode, since each choice between the two forms
    // adds one row. The check works in debug builds only, and it sees a changed count but not a
    // changed order, which would also break FamilyIndex.
    Q_ASSERT(list.size() == Calculator::FunctionCount);
    return list;
}
