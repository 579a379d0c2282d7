#ifndef RTEOS10_H
#define RTEOS10_H

#include <QString>

// The TEOS-10 seawater functions (IOC, SCOR and IAPSO 2010), named after the
// Gibbs-SeaWater library functions whose algorithms they follow. The class
// holds no data; create one where it is needed. The only state the functions
// use is the process-wide Absolute Salinity atlas (absolutesalinity.h).
//
// Units: Absolute Salinity SA in g/kg, Practical Salinity SP, temperatures
// in degrees Celsius (ITS-90), sea pressure p in dbar, height z in metres
// (negative below the sea surface), latitude in degrees north, conductivity
// in mS/cm. Results are in SI units; -1e10 marks invalid results where a
// function says so.
//
// The density family uses the computationally efficient 48-term rational
// expression in Conservative Temperature, not the 75-term polynomial of
// later GSW releases.
class RTeos10
{
public:
    // The Gibbs function of seawater or its derivative of order ns in SA,
    // nt in t and np in p (Pa); implemented for (0,0,0), (0,1,0), (0,0,1),
    // (0,2,0), (0,1,1), (0,0,2), (1,0,0), (1,0,1), -1e10 otherwise.
    double gsw_gibbs(int ns, int nt, int np, double SA, double t, double p) const;
    double gsw_gibbs_pt0_pt0(double SA, double pt0) const;
    double gsw_entropy_part(double SA, double t, double p) const;

    // Exact functions of (SA, t, p) from the Gibbs function.
    double gsw_entropy_t_exact(double SA, double t, double p) const;
    double gsw_cp_t_exact(double SA, double t, double p) const;
    double gsw_rho_t_exact(double SA, double t, double p) const;
    double gsw_specvol_t_exact(double SA, double t, double p) const;
    double gsw_sound_speed_t_exact(double SA, double t, double p) const;
    double gsw_kappa_t_exact(double SA, double t, double p) const;
    double gsw_internal_energy_t_exact(double SA, double t, double p) const;
    double gsw_dynamic_enthalpy_t_exact(double SA, double t, double p) const;
    double gsw_adiabatic_lapse_rate_t_exact(double SA, double t, double p) const;
    double gsw_pt_from_t(double SA, double t, double p, double pRef) const;
    double gsw_pot_rho_t_exact(double SA, double t, double p, double pRef) const;
    double gsw_ct_from_pt(double SA, double pt) const;
    double gsw_ct_from_t(double SA, double t, double p) const;
    double gsw_t_from_ct(double SA, double CT, double p) const;

    // 48-term density family (SA, CT, p).
    double gsw_rho_num_den(double SA, double CT, double p, double &denominator, double &numerator) const;
    double gsw_rho(double SA, double CT, double p) const;
    double gsw_alpha(double SA, double CT, double p) const;
    double gsw_beta(double SA, double CT, double p) const;
    double gsw_rho_alpha_beta(double SA, double CT, double p, double &alpha, double &beta) const;
    double gsw_sound_speed(double SA, double CT, double p) const;
    double gsw_specvol_anom(double SA, double CT, double p) const;
    double gsw_enthalpy(double SA, double CT, double p) const;
    double gsw_enthalpy_sso_0(double p) const;
    double gsw_cabbeling(double SA, double CT, double p) const;
    double gsw_thermobaric(double SA, double CT, double p) const;

    // Height and pressure; geopotential is the dynamic height anomaly
    // (m^2/s^2) of the sea surface, 0 for the usual conversions.
    double gsw_z_from_p(double p, double lat, double geopotential) const;
    double gsw_p_from_z(double z, double lat, double geopotential) const;
    double gsw_grav(double lat, double p) const;
    double gsw_f(double lat) const;

    // Freezing; -1e10 outside the range of the polynomials (p above 10000
    // dbar, SA above 120 g/kg, or p + 71.43 SA above 13571.43).
    double gsw_ct_freezing_poly(double SA, double p, double saturationFraction) const;
    // From the exact freezing temperature, where the chemical potentials of
    // water in seawater and in ice agree; same range.
    double gsw_ct_freezing(double SA, double p, double saturationFraction) const;
    double gsw_t_freezing(double SA, double p, double saturationFraction) const;
    double gsw_brinesa_t(double t, double p, double saturationFraction) const;

    // Conductivity and Practical Salinity (PSS-78 with the Hill et al. 1986
    // extension below SP 2).
    double gsw_c_from_sp(double SP, double t, double p) const;
    double gsw_sp_from_c(double C, double t, double p) const;
    double gsw_hill_ratio_at_sp2(double t) const;

    double gsw_latentheat_evap_t(double SA, double t) const;
    double gsw_latentheat_melting(double SA, double p) const;
    double gsw_spiciness0(double SA, double CT) const;
    double gsw_spiciness1(double SA, double CT) const;
    double gsw_spiciness2(double SA, double CT) const;

    // Absolute Salinity from the SAAR atlas (absolutesalinity.h), loaded on
    // first use; -1e10 when it cannot be loaded or the position lies outside
    // it (latitude below -86, longitude outside -360..720).
    double gsw_saar(double p, double lon, double lat) const;
    double gsw_saar_interpolate(const double *table, double p, double lon, double lat) const;
    // 1-based number of the interval of the ascending x[0..n-1] that holds z.
    int gsw_util_indx(const double *x, int n, double z) const;
    void gsw_add_barrier(const double *in, double lon, double lat, double longGrid, double latGrid,
                         double dlongGrid, double dlatGrid, double *out) const;
    void gsw_add_mean(const double *in, double *out) const;
    double gsw_sa_from_sp(double SP, double p, double lon, double lat) const;
    double gsw_sp_from_sa(double SA, double p, double lon, double lat) const;
    double gsw_sstar_from_sp(double SP, double p, double lon, double lat) const;
    double gsw_sr_from_sp(double SP) const;
    double gsw_sa_from_sp_baltic(double SP, double lon, double lat) const;
    double gsw_sp_from_sa_baltic(double SA, double lon, double lat) const;

    QString gsw_version() const;
};

#endif
