/*
 * Supplies the data variables a new collection starts with for a numeric import type. The lists
 * come from constant tables turned into HUXVariable objects in table order, except for the Argo
 * core, which is generated by rule from a parameter table. standardDataVariables() picks the parts
 * for the type and joins them. Positions in the result matter, because standardKeyVariables()
 * refers to them by index: a row inserted, removed or moved ahead of a referenced one makes a key
 * role point to another variable. Each call creates new objects and keeps no pointer to them.
 */
#include "standardvariables.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

// One row of a fixed list; a null comment or units stands for none.
struct Row
{
    // Need not be unique within a list: whpBottle has three OXYGEN rows that differ in their
    // units, so a search by label alone can hit the wrong one.
    const char *label;
    const char *units;
    // Where there are two or more parts they are separated by " | ", the source's name for the
    // parameter first.
    const char *comment;
    int digits;
    // Also decides the storage size, since makeVariable() derives the byte length from it alone.
    int valueType;
    // Set per row because a list can mix schemes: in whpBottle, CTDPRS and XMISS use WOCECTD while
    // SALNTY uses WOCEBOTTLE.
    int qfSetId;
};

// Lets callers pass optional table fields without testing them, as null becomes a null QString.
// The character sequences in labels and units, such as ~^ and ~$, go through unchanged.
QString text(const char *s)
{
    return s ? QString::fromLatin1(s) : QString();
}

// All data variables of these lists are made here, so they share the kind BASIC and a width of 0
// for byteLengthFor().
HUXVariable *makeVariable(const QString &label, const QString &units, const QString &comment,
                          int digits, int valueType, int qfSetId)
{
    // The constructor takes the flag scheme before the variable kind and the value type, while Row
    // and this function have the scheme last. If these values are plain integers to the compiler,
    // a mix-up of the order goes unnoticed.
    return new HUXVariable(label, units, comment, digits, qfSetId, V::BASIC, valueType,
                           HUXVariable::byteLengthFor(valueType, 0));
}

// N is deduced from the array reference, so a table can grow without a row count to keep in step.
// Rows are appended behind what the list already holds, which lets several tables form one list.
template <size_t N>
void appendRows(QList<HUXVariable *> &list, const Row (&rows)[N])
{
    for (const Row &r : rows)
        list << makeVariable(text(r.label), text(r.units), text(r.comment), r.digits, r.valueType,
                             r.qfSetId);
}

// The Argo profile parameters: each gives an original and an adjusted
// variable, and all but pressure a pressure-displacement variable.
struct ArgoParameter
{
    const char *sourceName;
    const char *labelBase;
    // Used for the original and the adjusted variable; the pressure displacement is in decibar
    // whatever stands here.
    const char *units;
    // Likewise for the original and adjusted variable only; the displacement has a fixed 2.
    int digits;
    // Null leaves the source name as the whole comment, without a trailing separator.
    const char *description;
};

// The row order is part of the contract. Pressure has to stay first, because the displacement loop
// skips index 0 and the key maps of types 2, 3 and 4 expect the original pressure at the start of
// the core. beamAttenuationParameter also names its row by index, so a row inserted ahead of CP
// requires that constant to be raised.
const ArgoParameter argoParameters[] = {
    {"PRES", "Pressure", "decibar", 1, "Sea water pressure, equals 0 at sea-level"},
    {"TEMP", "Temperature", "degrees_Celsius", 3, "Sea temperature in-situ ITS-90 scale"},
    {"PSAL", "Practical Salinity", "psu", 3, "Practical salinity"},
    {"DOXY", "Dissolved Oxygen", "~$m~#mol kg~^-~^1", 0, nullptr},
    {"BBP", "Particle backscattering", "m~^-~^1", 3, nullptr},
    {"BBP532", "Particle backscattering @ 532 nm", "m~^-~^1", 3, nullptr},
    {"BBP700", "Particle backscattering @ 700 nm", "m~^-~^1", 3, nullptr},
    {"TURBIDITY", "Turbidity", "ntu", 2, "sea_water_turbidity"},
    {"CP", "Beam Attenuation Coefficient", "m~^-~^1", 2, nullptr},
    {"CHLA", "Chlorophyll-A", "mg m~^-~^3", 2, "mass_concentration_of_chlorophyll_a_in_sea_water"},
    {"CDOM", "CDOM", "ppb", 2, nullptr},
    {"NITRATE", "Nitrate", "~$m~#mol kg~^-~^1", 0, nullptr},
    {"BISULFIDE", "Bisulfide", "~$m~#mol kg~^-~^1", 2, nullptr},
    {"PH_IN_SITU_TOTAL", "in-situ pH on total scale", nullptr, 3, nullptr},
    {"DOWN_IRRADIANCE", "Downwelling irradiance", "W m~^-~^2 nm~^-~^1", 2, nullptr},
    {"DOWN_IRRADIANCE380", "Downwelling irradiance @ 380 nm", "W m~^-~^2 nm~^-~^1", 2, nullptr},
    {"DOWN_IRRADIANCE412", "Downwelling irradiance @ 412 nm", "W m~^-~^2 nm~^-~^1", 2, nullptr},
    {"DOWN_IRRADIANCE490", "Downwelling irradiance @ 490 nm", "W m~^-~^2 nm~^-~^1", 2, nullptr},
    {"UP_RADIANCE", "Upwelling radiance", "?", 2, nullptr},
    {"DOWNWELLING_PAR", "Downwelling PAR", "~$m~#mol Quanta m~^-~^2 s~^-~^1", 2, nullptr},
};

// The beam attenuation's original variable carries no suffix.
const int beamAttenuationParameter = 8;

// Appends 59 variables for the 20 parameters: 20 pairs of original and adjusted, then 19
// displacements. Counted from the start of the core, parameter i has its original at 2i, its
// adjusted at 2i + 1 and, for i of 1 or more, its displacement at 39 + i. Practical salinity, i =
// 2, is thus at 4, 5 and 41; for type 4 the seven trajectory rows shift these to 11, 12 and 48.
void appendArgoCore(QList<HUXVariable *> &list)
{
    // Taken from the table, so a further parameter needs no count changed here. It adds three
    // variables, and since the pairs come first, it moves all displacements back by at least two
    // places.
    const int n = int(sizeof(argoParameters) / sizeof(argoParameters[0]));
    for (int i = 0; i < n; ++i) {
        const ArgoParameter &p = argoParameters[i];
        const QString base = text(p.labelBase);
        const QString source = text(p.sourceName);
        // The separator belongs to the description, so it appears only when there is one: TEMP
        // gives "TEMP | Sea temperature in-situ ITS-90 scale", DOXY gives just "DOXY".
        const QString description =
            p.description ? QStringLiteral(" | ") + text(p.description) : QString();
        // For CP this yields "Beam Attenuation Coefficient", next to "Beam Attenuation Coefficient
        // (adjusted)"; for TEMP it yields "Temperature (original)".
        const QString original =
            i == beamAttenuationParameter ? base : base + QStringLiteral(" (original)");
        // Both variables of a pair go in together, which keeps original and adjusted next to each
        // other. The suffix _ADJUSTED is put between source name and description, as in
        // "TEMP_ADJUSTED | Sea temperature in-situ ITS-90 scale".
        list << makeVariable(original, text(p.units), source + description, p.digits, V::FLOAT,
                             Q::ARGO)
             << makeVariable(base + QStringLiteral(" (adjusted)"), text(p.units),
                             source + QStringLiteral("_ADJUSTED") + description, p.digits,
                             V::FLOAT, Q::ARGO);
    }
    // A second loop, so that the displacements follow all pairs instead of standing between them.
    // It starts at 1 to leave out pressure itself.
    for (int i = 1; i < n; ++i) {
        const ArgoParameter &p = argoParameters[i];
        const QString source = text(p.sourceName);
        // For TEMP the label becomes "Pressure displacement Temperature" and the comment
        // "TEMP_dPRES | TEMP pressure displacement from original sampled value".
        list << makeVariable(QStringLiteral("Pressure displacement ") + text(p.labelBase),
                             QStringLiteral("decibar"),
                             source + QStringLiteral("_dPRES | ") + source +
                                 QStringLiteral(" pressure displacement from original sampled value"),
                             2, V::FLOAT, Q::ARGO);
    }
}

// Short names for the scheme column of the tables below. They share a namespace with the tables,
// so a table cannot be called gtspp as well; hence gtsppList.
const int argo = Q::ARGO;
const int gtspp = Q::GTSPP;
const int hux = Q::HUX;
const int wod = Q::WOD;
const int btl = Q::WOCEBOTTLE;
const int ctd = Q::WOCECTD;

// These seven rows go ahead of the Argo core for type 4, and standardKeyVariables() counts on that
// number: its index 7 is the first variable after them. A row added here means raising that index
// too.
const Row argoTrajectory[] = {
    {"Time UTC (original)", "years since 0000-01-01", "JULD", 6, V::DOUBLE, argo},
    {"Time UTC (adjusted)", "years since 0000-01-01", "JULD_ADJUSTED", 6, V::DOUBLE, argo},
    {"Longitude", "degrees_east", "LONGITUDE | Longitude of the station, best estimate", 3,
     V::DOUBLE, argo},
    {"Latitude", "degrees_north", "LATITUDE | Latitude of the station, best estimate", 3,
     V::DOUBLE, argo},
    {"Measurement Code", nullptr,
     "MEASUREMENT_CODE | Flag referring to a measurement event in the cycle | Argo reference "
     "table 15",
     0, V::UNSIGNED_SHORT, argo},
    {"Cycle Number (original)", nullptr,
     "CYCLE_NUMBER | Float cycle number of the measurement | 0...N, 0 : launch cycle, 1 : first "
     "complete cycle",
     0, V::SHORT, argo},
    {"Cycle Number (adjusted)", nullptr,
     "CYCLE_NUMBER_ADJUSTED | Adjusted float cycle number of the measurement | 0...N, 0 : launch "
     "cycle, 1 : first complete cycle",
     0, V::SHORT, argo},
};

// Follows the 59 core variables for type 3, so its first row is at index 59 and the key index of
// the pressure stays 0. The rows are written out because they come singly, without the adjusted
// and displacement partners that appendArgoCore() would make.
const Row argoIntermediate[] = {
    {"Sea temperature from oxygen sensor ITS-90 scale", "degree_Celsius", "TEMP_DOXY", 3, V::FLOAT, argo},
    {"Voltage reported by oxygen sensor", "Volt", "VOLTAGE_DOXY", 3, V::FLOAT, argo},
    {"Frequency reported by oxygen sensor", "Hertz", "FREQUENCY_DOXY", 3, V::FLOAT, argo},
    {"Count reported by oxygen sensor", "dimensionless", "COUNT_DOXY", 3, V::FLOAT, argo},
    {"Uncalibrated phase shift reported by oxygen sensor (BPHASE)", "degree", "BPHASE_DOXY", 3, V::FLOAT, argo},
    {"Calibrated phase shift reported by oxygen sensor", "degree", "DPHASE_DOXY", 3, V::FLOAT, argo},
    {"Uncalibrated phase shift reported by oxygen sensor (TPHASE)", "degree", "TPHASE_DOXY", 3, V::FLOAT, argo},
    {"Uncalibrated phase shift reported by oxygen sensor (C1PHASE)", "degree", "C1PHASE_DOXY", 3, V::FLOAT, argo},
    {"Uncalibrated phase shift reported by oxygen sensor (C2PHASE)", "degree", "C2PHASE_DOXY", 3, V::FLOAT, argo},
    {"Uncompensated (pressure and salinity) oxygen concentration reported by the oxygen sensor",
     "micromole/l", "MOLAR_DOXY | mole_concentration_of_dissolved_molecular_oxygen_in_sea_water", 3,
     V::FLOAT, argo},
    {"Phase delay reported by oxygen sensor", "microsecond", "PHASE_DELAY_DOXY", 3, V::FLOAT, argo},
    {"Oxygen concentration reported by the oxygen sensor", "ml/l", "MLPL_DOXY", 3, V::FLOAT, argo},
    {"Number of samples in bin", nullptr, "NB_SAMPLE", 3, V::FLOAT, argo},
    {"Uncalibrated red phase shift reported by oxygen sensor", "degree", "RPHASE_DOXY", 3, V::FLOAT, argo},
    {"Total angle specific volume from backscattering sensor at x nanometers", "count", "BETA_BACKSCATTERING", 3, V::FLOAT, argo},
    {"Total angle specific volume from backscattering sensor at 532 nanometers", "count", "BETA_BACKSCATTERING532", 3, V::FLOAT, argo},
    {"Total angle specific volume from backscattering sensor at 700 nanometers", "count", "BETA_BACKSCATTERING700", 3, V::FLOAT, argo},
    {"Chlorophyll-A signal from fluorescence sensor", "count", "FLUORESCENCE_CHLA", 3, V::FLOAT, argo},
    {"Thermistor signal from backscattering sensor", "count", "TEMP_CPU_CHLA", 3, V::FLOAT, argo},
    {"Raw fluorescence from colored dissolved organic mater sensor", "count", "FLUORESCENCE_CDOM", 3, V::FLOAT, argo},
    {"Turbidity signal from side scattering sensor", "count", "SIDE_SCATTERING_TURBIDITY", 3, V::FLOAT, argo},
    {"Beam attenuation from transmissiometer sensor at x nanometers", "count", "TRANSMITTANCE_PARTICLE_BEAM_ATTENUATION", 3, V::FLOAT, argo},
    {"Beam attenuation from transmissiometer sensor at 660 nanometers", nullptr, "TRANSMITTANCE_PARTICLE_BEAM_ATTENUATION660", 3, V::FLOAT, argo},
    {"Particle beam attenuation at 660 nanometers", nullptr, "CP660", 3, V::FLOAT, argo},
    {"Intensity of ultra violet flux from nitrate sensor", "count", "UV_INTENSITY_NITRATE", 3, V::FLOAT, argo},
    {"Intensity of ultra violet flux dark measurement from nitrate sensor", "count", "UV_INTENSITY_DARK_NITRATE", 3, V::FLOAT, argo},
    {"Intensity of ultra-violet flux dark sea water from nitrate sensor", "count", "UV_INTENSITY_DARK_SEAWATER_NITRATE", 3, V::FLOAT, argo},
    {"E nitrate", "liter/micromol cm", "E_NITRATE", 3, V::FLOAT, argo},
    {"Ultra-violet intensity reference from nitrate sensor", "count", "UV_INTENSITY_REF_NITRATE", 3, V::FLOAT, argo},
    {"E SWA nitrate", nullptr, "E_SWA_NITRATE", 3, V::FLOAT, argo},
    {"Temperature calibration from nitrate sensor", "degree_Celsius", "TEMP_CAL_NITRATE", 3, V::FLOAT, argo},
    {"Absorbance cor from nitrate sensor", nullptr, "ABSORBANCE_COR_NITRATE", 3, V::FLOAT, argo},
    {"Nitrate", "micromole/l", "MOLAR_NITRATE", 3, V::FLOAT, argo},
    {"Nitrate fit error", nullptr, "FIT_ERROR_NITRATE", 3, V::FLOAT, argo},
    {"Internal temperature of the SUNA sensor", "degree_Celsius", "TEMP_NITRATE", 3, V::FLOAT, argo},
    {"Temperature of the spectrometer", "degree_Celsius", "TEMP_SPECTROPHOTOMETER_NITRATE", 3, V::FLOAT, argo},
    {"Relative humidity inside the SUNA sensor (If > 50% There is a leak)", "percent", "HUMIDITY_NITRATE", 3, V::FLOAT, argo},
    {"Voltage difference between reference and source from pH sensor", "Volt", "VRS_PH", 3, V::FLOAT, argo},
    {"pH (FREE)", nullptr, "PH_IN_SITU_FREE", 3, V::FLOAT, argo},
    {"pH (SWS)", nullptr, "PH_IN_SITU_SEAWATER", 3, V::FLOAT, argo},
    {"Raw downwelling irradiance at x nanometers", "count", "RAW_DOWNWELLING_IRRADIANCE", 3, V::FLOAT, argo},
    {"Raw downwelling irradiance at 380 nanometers", nullptr, "RAW_DOWNWELLING_IRRADIANCE380", 3, V::FLOAT, argo},
    {"Raw downwelling irradiance at 412 nanometers", nullptr, "RAW_DOWNWELLING_IRRADIANCE412", 3, V::FLOAT, argo},
    {"Raw downwelling irradiance at 490 nanometers", nullptr, "RAW_DOWNWELLING_IRRADIANCE490", 3, V::FLOAT, argo},
    {"Raw upwelling radiance at x nanometers", "count", "RAW_UPWELLING_RADIANCE", 3, V::FLOAT, argo},
    {"Raw downwelling photosynthetic available radiation", "count", "RAW_DOWNWELLING_PAR", 3, V::FLOAT, argo},
};

// Used alone for type 5, in place of the Argo core: depth replaces pressure, and there are no
// displacement variables. The temperature and salinity labels match those that appendArgoCore()
// builds, so both kinds of collection name these variables alike.
const Row argoDepthProfile[] = {
    {"Depth (original)", "m", "DEPH | Depth under sea surface", 1, V::FLOAT, argo},
    {"Depth (adjusted)", "m", "DEPH_ADJUSTED | Depth under sea surface adjusted", 1, V::FLOAT, argo},
    {"Temperature (original)", "degrees_Celsius", "TEMP | Sea temperature in-situ ITS-90 scale", 3, V::FLOAT, argo},
    {"Temperature (adjusted)", "degrees_Celsius", "TEMP_ADJUSTED | Sea temperature in-situ ITS-90 scale", 3, V::FLOAT, argo},
    {"Practical Salinity (original)", "psu", "PSAL | Practical salinity", 3, V::FLOAT, argo},
    {"Practical Salinity (adjusted)", "psu", "PSAL_ADJUSTED | Practical salinity", 3, V::FLOAT, argo},
};

// Time comes first, so depth is at index 1, where the key map of type 6 looks for it.
const Row gocd[] = {
    {"Time", "days since 1900-01-01 00:00:00Z", nullptr, 2, V::DOUBLE, gtspp},
    {"Depth", "m", nullptr, 1, V::FLOAT, gtspp},
    {"Eastward Velocity Component", "cm/s", nullptr, 2, V::FLOAT, gtspp},
    {"Northward Velocity Component", "cm/s", nullptr, 2, V::FLOAT, gtspp},
    {"Current Speed", "cm/s", nullptr, 2, V::FLOAT, gtspp},
    {"Current Direction", "degrees", nullptr, 2, V::FLOAT, gtspp},
};

// Shared by types 7 and 8. The key map points to index 0 for the dummy depth, 2 for the
// temperature and 5 for the salinity, so the two nominal intake depths at 1 and 4 and the adjusted
// values at 3 and 6 have to keep their places.
const Row surfaceUnderway[] = {
    {"Dummy Depth", "m", nullptr, 0, V::BYTE, argo},
    {"Nominal Depth Temp", "m", "SSTP_DEPH | Nominal depth of water intake for Temperature measurement", 0, V::FLOAT, argo},
    {"Sea surface temperature", "degree_Celsius",
     "SSTP | Sea Surface Temperature (SST) measured at intake with external instrument (TINT_TYPE, "
     "TINT_NUMBER)",
     2, V::FLOAT, argo},
    {"Sea surface temperature (adjusted)", "degree_Celsius", "SSTP_ADJUSTED | Sea surface temperature adjusted", 2, V::FLOAT, argo},
    {"Nominal Depth Sal", "m", "SSPS_DEPH | Nominal depth of water intake for salinity measurement", 0, V::FLOAT, argo},
    {"Sea surface salinity", "PSS.78",
     "SSPS | Sea Surface Salinity (SSS) deduced from conductivity and water jacket temperature", 3,
     V::FLOAT, argo},
    {"Sea surface salinity (adjusted)", "PSS.78",
     "SSPS_ADJUSTED | Sea surface salinity adjusted with external data (Argo, CTD, XBT,...)", 3,
     V::FLOAT, argo},
};

// Depth, temperature and salinity are at 0, 1 and 2, the same places as in sd2 and
// worldOceanDatabase, and the key maps of types 9, 12 and 20 agree on them.
const Row gtsppList[] = {
    {"Depth", "m", "z | Depths of the observations", 1, V::FLOAT, gtspp},
    {"Temperature", "degrees Celsius", "temperature | sea water temperature", 2, V::FLOAT, gtspp},
    {"Salinity", "psu", "salinity | sea water salinity", 3, V::FLOAT, gtspp},
};

// The eight rows follow the same order of parameters as the first eight of worldOceanDatabase, so
// the entries for depth, temperature, salinity and the nutrients are equal in the key maps of
// types 12 and 20. The units differ, for instance ml/l for oxygen here.
const Row sd2[] = {
    {"Depth", "m", nullptr, 0, V::FLOAT, hux},
    {"Temperature", "degrees_C", nullptr, 2, V::FLOAT, hux},
    {"Salinity", "psu", nullptr, 3, V::FLOAT, hux},
    {"Oxygen", "ml/l", nullptr, 2, V::FLOAT, hux},
    {"Phosphate", "~$m~#mol/l", nullptr, 2, V::FLOAT, hux},
    {"Silicate", "~$m~#mol/l", nullptr, 1, V::FLOAT, hux},
    {"Nitrate", "~$m~#mol/l", nullptr, 1, V::FLOAT, hux},
    {"Nitrite", "~$m~#mol/l", nullptr, 1, V::FLOAT, hux},
};

// Only the depth at index 0 has a key role; the two velocity components have none.
const Row adcp[] = {
    {"Depth", "m", nullptr, 0, V::FLOAT, hux},
    {"Eastward Abs. Current Velocity (hourly mean)", "m/s", nullptr, 2, V::FLOAT, hux},
    {"Northward Abs. Current Velocity (hourly mean)", "m/s", nullptr, 2, V::FLOAT, hux},
};

// Pressure, temperature and salinity are at 5, 6 and 7, behind the time and the current columns.
// The key map of type 14 uses these positions.
const Row currentMeter[] = {
    {"Time", "days since 1900-1-1 0:0:0", nullptr, 2, V::FLOAT, hux},
    {"Speed", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"Direction (toward)", "degrees,clockwise from N", nullptr, 1, V::FLOAT, hux},
    {"U", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"V", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"Pressure", "db", nullptr, 0, V::FLOAT, hux},
    {"Temperature", "degrees_Celsius", nullptr, 2, V::FLOAT, hux},
    {"Salinity", "psu", nullptr, 3, V::FLOAT, hux},
};

// Type 15 has no key map, so no index depends on the order of these rows.
const Row seaLevel[] = {
    {"Time", "days since 1900-1-1 0:0:0", nullptr, 2, V::FLOAT, hux},
    {"Sea Level", "m", nullptr, 2, V::FLOAT, hux},
};

// Temperature is at 5 and pressure at 6, the reverse of currentMeter; the key map of type 16
// follows this order, so the two tables cannot be aligned without changing the map.
const Row subsurfaceFloat[] = {
    {"Time", "days since 1900-1-1 0:0:0", nullptr, 2, V::FLOAT, hux},
    {"Longitude", "degrees_E", nullptr, 3, V::FLOAT, hux},
    {"Latitude", "degrees_N", nullptr, 3, V::FLOAT, hux},
    {"U", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"V", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"Temperature", "degrees_C", nullptr, 2, V::FLOAT, hux},
    {"Pressure", "dbar", nullptr, 0, V::FLOAT, hux},
};

// The first six rows are those of subsurfaceFloat, which puts temperature at index 5 for type 17
// as well. There is no pressure row and no key role for one.
const Row surfaceDrifter[] = {
    {"Time", "days since 1900-1-1 0:0:0", nullptr, 2, V::FLOAT, hux},
    {"Longitude", "degrees_E", nullptr, 3, V::FLOAT, hux},
    {"Latitude", "degrees_N", nullptr, 3, V::FLOAT, hux},
    {"U", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"V", "cm s~^-~^1", nullptr, 2, V::FLOAT, hux},
    {"Temperature", "degrees_C", nullptr, 2, V::FLOAT, hux},
    {"Longitude Error", "degrees", nullptr, 3, V::FLOAT, hux},
    {"Latitude Error", "degrees", nullptr, 3, V::FLOAT, hux},
    {"Drogue Indicator", nullptr, nullptr, 0, V::FLOAT, hux},
};

// WHP exchange parameter and unit names, so that a WHP file's columns match
// by label and units.
const Row whpBottle[] = {
    {"CTDPRS", "DBAR", nullptr, 0, V::FLOAT, ctd},
    {"CTDTMP", "ITS-90", nullptr, 2, V::FLOAT, ctd},
    {"CTDSAL", "PSS-78", nullptr, 3, V::FLOAT, ctd},
    {"SALNTY", "PSS-78", nullptr, 3, V::FLOAT, btl},
    {"OXYGEN", "UMOL/KG", nullptr, 0, V::FLOAT, btl},
    {"OXYGEN", "UMOL/L", nullptr, 0, V::FLOAT, btl},
    {"OXYGEN", "ML/L", nullptr, 2, V::FLOAT, btl},
    {"PHSPHT", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"PHSPHT", "UMOL/L", nullptr, 2, V::FLOAT, btl},
    {"SILCAT", "UMOL/KG", nullptr, 1, V::FLOAT, btl},
    {"SILCAT", "UMOL/L", nullptr, 1, V::FLOAT, btl},
    {"NITRAT", "UMOL/KG", nullptr, 1, V::FLOAT, btl},
    {"NITRAT", "UMOL/L", nullptr, 1, V::FLOAT, btl},
    {"NITRIT", "UMOL/KG", nullptr, 1, V::FLOAT, btl},
    {"NH4", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"CFC-11", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"CFC-12", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"CCL4", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"CFC113", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"CFC-11", "PMOL/L", nullptr, 3, V::FLOAT, btl},
    {"CFC-12", "PMOL/L", nullptr, 3, V::FLOAT, btl},
    {"CCL4", "PMOL/L", nullptr, 3, V::FLOAT, btl},
    {"CFC113", "PMOL/L", nullptr, 3, V::FLOAT, btl},
    {"SF6", "FMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"TRITUM", "TU", nullptr, 2, V::FLOAT, btl},
    {"DELHE3", "PERCNT", nullptr, 2, V::FLOAT, btl},
    {"DELHE3", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"HELIUM", "NMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"HELIUM", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"HELIUM", "NCC/G", nullptr, 2, V::FLOAT, btl},
    {"NEON", "NMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"ALKALI", "UMOL/KG", nullptr, 0, V::FLOAT, btl},
    {"TCARBN", "UMOL/KG", nullptr, 0, V::FLOAT, btl},
    {"PCO2TMP", "DEG C", nullptr, 1, V::FLOAT, btl},
    {"PCO2", "UATM", nullptr, 1, V::FLOAT, btl},
    {"PCO2", "UATM@20", nullptr, 1, V::FLOAT, btl},
    {"PCO2", "UATM@4", nullptr, 1, V::FLOAT, btl},
    {"FCO2TMP", "DEG C", nullptr, 1, V::FLOAT, btl},
    {"FCO2", "UATM", nullptr, 1, V::FLOAT, btl},
    {"PH_TMP", "DEG C", nullptr, 2, V::FLOAT, btl},
    {"PH_SWS", nullptr, nullptr, 4, V::FLOAT, btl},
    {"PH_TOT", nullptr, nullptr, 4, V::FLOAT, btl},
    {"PH", nullptr, nullptr, 4, V::FLOAT, btl},
    {"DOC", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"POC", "UG/KG", nullptr, 2, V::FLOAT, btl},
    {"POC", "UMOL/L", nullptr, 2, V::FLOAT, btl},
    {"TOC", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"TOC", "UMOL/L", nullptr, 2, V::FLOAT, btl},
    {"DON", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"PON", "UG/KG", nullptr, 2, V::FLOAT, btl},
    {"PON", "UMOL/L", nullptr, 2, V::FLOAT, btl},
    {"TDN", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"TON", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"TON", "UMOL/L", nullptr, 2, V::FLOAT, btl},
    {"CHLORA", "UG/KG", nullptr, 2, V::FLOAT, btl},
    {"FLUOR", "MG/M^3", nullptr, 2, V::FLOAT, btl},
    {"XMISS", "%TRANS", nullptr, 2, V::FLOAT, ctd},
    {"DELC14", "/MILLE", nullptr, 1, V::FLOAT, btl},
    {"DELC13", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"14C-DOC", "/MILLE", nullptr, 1, V::FLOAT, btl},
    {"DELO18", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"DELO17", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"O18-O2", nullptr, nullptr, 2, V::FLOAT, btl},
    {"N15-N2", nullptr, nullptr, 2, V::FLOAT, btl},
    {"D15N_NO3", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"DELSI30", nullptr, nullptr, 2, V::FLOAT, btl},
    {"N2", nullptr, nullptr, 2, V::FLOAT, btl},
    {"ARGON", "UMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"AR-39", "PCTMOD", nullptr, 1, V::FLOAT, btl},
    {"I-129", nullptr, nullptr, 1, V::FLOAT, btl},
    {"KR-85", "DM/MG", nullptr, 2, V::FLOAT, btl},
    {"RA-226", "DM/.1MG", nullptr, 2, V::FLOAT, btl},
    {"RA-228", "DM/.1MG", nullptr, 2, V::FLOAT, btl},
    {"SR-90", "DM/.1MG", nullptr, 2, V::FLOAT, btl},
    {"CS-137", "DM/.1MG", nullptr, 2, V::FLOAT, btl},
    {"ALUMIN", "NMOL/L", nullptr, 1, V::FLOAT, btl},
    {"BARIUM", "NMOL/KG", nullptr, 1, V::FLOAT, btl},
    {"BARIUM", "UMOL/KG", nullptr, 1, V::FLOAT, btl},
    {"FE", "NMOL/L", nullptr, 1, V::FLOAT, btl},
    {"MN", "NMOL/L", nullptr, 1, V::FLOAT, btl},
    {"NI", nullptr, nullptr, 1, V::FLOAT, btl},
    {"CTDRAW", "DBAR", nullptr, 0, V::FLOAT, ctd},
    {"CTDDEPTH", "METERS", nullptr, 0, V::FLOAT, ctd},
    {"CTDOXY", "UMOL/KG", nullptr, 0, V::FLOAT, ctd},
    {"CTDOXY", "UMOL/L", nullptr, 0, V::FLOAT, ctd},
    {"CTDOXY", "ML/L", nullptr, 0, V::FLOAT, ctd},
    {"PAR", nullptr, nullptr, 2, V::FLOAT, ctd},
    {"SALTREF", "G/KG", nullptr, 3, V::FLOAT, btl},
    {"CF11ER", "PMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"CF12ER", "PMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"CCL4ER", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"CF113ER", "PMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"TRITER", "TU", nullptr, 2, V::FLOAT, btl},
    {"DELHER", "PERCNT", nullptr, 2, V::FLOAT, btl},
    {"HELIER", "NMOL/KG", nullptr, 2, V::FLOAT, btl},
    {"NEONER", "NMOL/KG", nullptr, 3, V::FLOAT, btl},
    {"C14ERR", "/MILLE", nullptr, 1, V::FLOAT, btl},
    {"C13ERR", "/MILLE", nullptr, 2, V::FLOAT, btl},
    {"C13ERR", "PERCNT", nullptr, 2, V::FLOAT, btl},
    {"CASTNO", nullptr, nullptr, 0, V::BYTE, btl},
    {"SAMPNO", nullptr, nullptr, 0, V::INDEXED_TEXT, btl},
    {"BTLNBR", nullptr, nullptr, 0, V::INDEXED_TEXT, btl},
    {"BIONBR", nullptr, nullptr, 0, V::INDEXED_TEXT, btl},
    {"GEOTR_EVENT", nullptr, nullptr, 0, V::INTEGER, btl},
    {"GEOTR_SAMPNO", nullptr, nullptr, 0, V::INTEGER, btl},
    {"BTL_DATE", nullptr, nullptr, 0, V::INTEGER, btl},
    {"BTL_TIME", nullptr, nullptr, 0, V::SHORT, btl},
};

// The four rows also occur in whpBottle with the same units, digits and scheme, so a column of
// this list is described the same way for types 18 and 19. A change here has to be made there as
// well to keep it so.
const Row whpCtd[] = {
    {"CTDPRS", "DBAR", nullptr, 0, V::FLOAT, ctd},
    {"CTDTMP", "ITS-90", nullptr, 2, V::FLOAT, ctd},
    {"CTDSAL", "PSS-78", nullptr, 3, V::FLOAT, ctd},
    {"CTDOXY", "UMOL/KG", nullptr, 0, V::FLOAT, ctd},
};

// The key map of type 20 reaches up to index 23, CFC12, and also names tCO2 at 14 and alkalinity
// at 11. Rows can therefore be added behind CFC12 without touching the map, but not ahead of it.
const Row worldOceanDatabase[] = {
    {"Depth", "m", "z | Depth below sea surface", 0, V::FLOAT, wod},
    {"Temperature", "degrees_C", "Temperature | Sea water temperature", 2, V::FLOAT, wod},
    {"Salinity", "psu", "Salinity | Sea water salinity", 3, V::FLOAT, wod},
    {"Oxygen", "~$m~#mol/kg", "Oxygen | Mole concentration of oxygen in sea water", 1, V::FLOAT, wod},
    {"Phosphate", "~$m~#mol/kg", "Phosphate | Mole concentration of phosphate in sea water", 2, V::FLOAT, wod},
    {"Silicate", "~$m~#mol/kg", "Silicate | Mole concentration of silicate in sea water", 1, V::FLOAT, wod},
    {"Nitrate", "~$m~#mol/kg", "Nitrate | Mole concentration of nitrate in sea water", 1, V::FLOAT, wod},
    {"Nitrite", "~$m~#mol/kg", " | Mole concentration of nitrite in sea water", 1, V::FLOAT, wod},
    {"pH", nullptr, "pH | pH", 3, V::FLOAT, wod},
    {"Chlorophyll", "~$m~#g/l", "Chlorophyll | Mass concentration of chlorophyll in sea water", 2, V::FLOAT, wod},
    {"Plankton/Biomass", nullptr, nullptr, 2, V::FLOAT, wod},
    {"Alkalinity", "meq/l", "Alkalinity | Sea water alkalinity expressed as mole equivalent", 3, V::FLOAT, wod},
    {"NO2+NO3", "~$m~#mol/kg", nullptr, 1, V::FLOAT, wod},
    {"pCO~_2", "~$m~#atm", "pCO2 | Sea water carbon dioxide partial pressure", 1, V::FLOAT, wod},
    {"tCO~_2", "mmol/l", "tCO2 | Mole concentration of dissolved inorganic carbon in sea water", 3, V::FLOAT, wod},
    {"Tritium", "TU", "Tritium | Tritium", 2, V::FLOAT, wod},
    {"Helium", "nmol/kg", "Helium | Helium", 2, V::FLOAT, wod},
    {"~$d~#~^3He", "%", "DeltaHe3 | DeltaHe3", 2, V::FLOAT, wod},
    {"~$D~#~^1~^4C", "~%", "DeltaC14 | DeltaC14", 0, V::FLOAT, wod},
    {"~$d~#~^1~^3C", "~%", "DeltaC13 | DeltaC13", 2, V::FLOAT, wod},
    {"Argon", "nmol/kg", nullptr, 2, V::FLOAT, wod},
    {"Neon", "nmol/kg", "Neon | Neon", 2, V::FLOAT, wod},
    {"CFC11", "pmol/kg", "CFC11 | CFC11", 2, V::FLOAT, wod},
    {"CFC12", "pmol/kg", "CFC12 | CFC12", 2, V::FLOAT, wod},
    {"CFC113", "pmol/kg", "CFC113 | CFC113", 2, V::FLOAT, wod},
    {"~$d~#~^1~^8O", "~%", "Oxy18 | Oxy18", 2, V::FLOAT, wod},
    {"Transmissivity", "m~^-~^1", nullptr, 3, V::FLOAT, wod},
};

// The fallback for types without a list. standardKeyVariables() has no entries for the types that
// end up here, so these three variables get no key role from it.
const Row defaultList[] = {
    {"DEPTH", "M", nullptr, 0, V::FLOAT, hux},
    {"TEMPERATURE", "degrees_C", nullptr, 2, V::FLOAT, hux},
    {"SALNTY", "PSS-78", nullptr, 3, V::FLOAT, hux},
};

} // namespace

// Has no failure result: an unknown import type gets the default list. The returned pointers are
// the only ones to the new objects, so whoever takes the list must also free them.
QList<HUXVariable *> standardDataVariables(int importType)
{
    QList<HUXVariable *> list;
    switch (importType) {
    // Type 0 is the only one that gets an empty list; without this case it would fall to the
    // default and receive three variables.
    case 0:
        break;
    case 4:
        // The trajectory rows have to go in before the core, as the key map of type 4 expects the
        // original pressure behind them.
        appendRows(list, argoTrajectory);
        appendArgoCore(list);
        break;
    case 2:
        appendArgoCore(list);
        break;
    case 3:
        // Core first, in contrast to type 4, so that types 2 and 3 can share one key map. The
        // result holds 59 + 46 = 105 variables.
        appendArgoCore(list);
        appendRows(list, argoIntermediate);
        break;
    case 5:
        appendRows(list, argoDepthProfile);
        break;
    case 6:
        appendRows(list, gocd);
        break;
    case 7:
    case 8:
        appendRows(list, surfaceUnderway);
        break;
    case 9:
        appendRows(list, gtsppList);
        break;
    case 12:
        appendRows(list, sd2);
        break;
    case 13:
        appendRows(list, adcp);
        break;
    case 14:
        appendRows(list, currentMeter);
        break;
    case 15:
        appendRows(list, seaLevel);
        break;
    case 16:
        appendRows(list, subsurfaceFloat);
        break;
    case 17:
        appendRows(list, surfaceDrifter);
        break;
    case 18:
        appendRows(list, whpBottle);
        break;
    case 19:
        appendRows(list, whpCtd);
        break;
    case 20:
        appendRows(list, worldOceanDatabase);
        break;
    default: // 1, 10, 11 and every type without a list of its own
        appendRows(list, defaultList);
        break;
    }
    return list;
}
