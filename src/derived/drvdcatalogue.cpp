#include "drvdcatalogue.h"

#include "drvdvartypes.h"

using namespace DRVDVART;

const QList<DrvdVarInfo> &drvdVarCatalogue()
{
    // label, units, inputs, digits, P, T, S, auxFlag, auxValue1, auxValue2,
    // kind, key role of a further input
    static const QList<DrvdVarInfo> catalogue = {
        {QStringLiteral("Aggregated Variable"), QString(), 0, 2, 0, 0, 0, 1, 1, 0.01, AGGREGATEDVAR, HUX::MissingInt},
        {QStringLiteral("Alkalinity (any C input pair)"), QStringLiteral("~$m~#mol/kg"), 5, 1, 1, 1, 1, 1, 1, 0.01, TALK_ANYP, HUX::MissingInt},
        {QStringLiteral("AOU"), QStringLiteral("~$m~#mol/kg"), 4, 1, 1, 1, 1, 1, 0.01, 0.01, AOU, 5},
        {QStringLiteral("Brunt-Vaisala Frequency"), QStringLiteral("cycl/h"), 3, 2, 1, 1, 1, 1, 0.01, 0.01, BVFREQU, HUX::MissingInt},
        {QStringLiteral("CFC-11 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC11SATUR, 11},
        {QStringLiteral("CFC-12 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC12SATUR, 12},
        {QStringLiteral("CFC-10 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC10SATUR, 13},
        {QStringLiteral("CFC-113 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC113SATUR, 14},
        {QStringLiteral("CH4 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, CH4SATUR, 15},
        {QStringLiteral("CO~_2~^* (any C input pair)"), QStringLiteral("~$m~#mol/kg"), 5, 1, 1, 1, 1, 1, 1, 0.01, CO2_ANYP, HUX::MissingInt},
        {QStringLiteral("CO~_3~^-~^- (any C input pair)"), QStringLiteral("~$m~#mol/kg"), 5, 1, 1, 1, 1, 1, 1, 0.01, CO3_ANYP, HUX::MissingInt},
        {QStringLiteral("Converted Variable"), QString(), 1, 2, 0, 0, 0, 1, 1, 0.01, CONVERTEDVAR, HUX::MissingInt},
        {QStringLiteral("Cruise ID"), QString(), 0, 0, 0, 0, 0, 0, 1, 0.01, CRUISENO, HUX::MissingInt},
        {QStringLiteral("Data Error Value"), QString(), 1, 2, 0, 0, 0, 1, 1, 0.01, DATAERRORVAR, -95},
        {QStringLiteral("Day of Month (station date)"), QStringLiteral("days"), 0, 1, 0, 0, 0, 1, 1, 0.01, DAYOFMONTH, HUX::MissingInt},
        {QStringLiteral("Day of Month (time variable)"), QStringLiteral("days"), 1, 1, 0, 0, 0, 1, 1, 0.01, DAYOFMONTHVAR, -94},
        {QStringLiteral("Day of Week (station date)"), QStringLiteral("days"), 0, 1, 0, 0, 0, 1, 1, 0.01, DAYOFWEEK, HUX::MissingInt},
        {QStringLiteral("Day of Week (time variable)"), QStringLiteral("days"), 1, 1, 0, 0, 0, 1, 1, 0.01, DAYOFWEEKVAR, -94},
        {QStringLiteral("Day of Year (station date)"), QStringLiteral("days"), 0, 1, 0, 0, 0, 1, 1, 0.01, DAYOFYEAR, HUX::MissingInt},
        {QStringLiteral("Day of Year (time variable)"), QStringLiteral("days"), 1, 1, 0, 0, 0, 1, 1, 0.01, DAYOFYEARVAR, -94},
        {QStringLiteral("Day Time (station date)"), QStringLiteral("hours"), 0, 1, 0, 0, 0, 1, 1, 0.01, DAYTIME, HUX::MissingInt},
        {QStringLiteral("Day Time (time variable)"), QStringLiteral("hours"), 1, 1, 0, 0, 0, 1, 1, 0.01, DAYTIMEVAR, -94},
        {QStringLiteral("Depth from Pressure (EOS80)"), QStringLiteral("m"), 1, 0, 0, 0, 0, 1, 1, 0.01, DEPTH, 0},
        {QStringLiteral("Derivative"), QString(), 2, 4, 0, 0, 0, 1, 1, 0.01, DERIVATIVE, -98},
        {QStringLiteral("Derivative (2nd)"), QString(), 2, 4, 0, 0, 0, 1, 1, 0.01, DERIVATIVE2, -98},
        {QStringLiteral("DIC (any C input pair)"), QStringLiteral("~$m~#mol/kg"), 5, 1, 1, 1, 1, 1, 1, 0.01, TCO2_ANYP, HUX::MissingInt},
        {QStringLiteral("Difference from Reference"), QString(), 1, 3, 0, 0, 0, 1, 1, 0.01, DIFFREF, HUX::MissingInt},
        {QStringLiteral("Dynamic Height"), QStringLiteral("dyn m"), 3, 3, 1, 1, 1, 1, 0.01, 0.01, DYNHEIGHT, HUX::MissingInt},
        {QStringLiteral("Expression"), QString(), 0, 3, 0, 0, 0, 1, 1, 0.01, EXPRESSION, HUX::MissingInt},
        {QStringLiteral("fCO~_2 (any C input pair)"), QStringLiteral("~$m~#Atm"), 5, 1, 1, 1, 1, 1, 1, 0.01, FCO2_ANYP, HUX::MissingInt},
        {QStringLiteral("fCO~_2 (pCO~_2)"), QStringLiteral("~$m~#Atm"), 5, 1, 1, 1, 1, 1, 1, 0.01, FCO2_PCO2, 30},
        {QStringLiteral("Freezing Temperature (EOS80)"), QStringLiteral("degC"), 2, 2, 1, 0, 1, 1, 0.01, 0.01, TFREEZING, HUX::MissingInt},
        {QStringLiteral("HCO~_3~^- (any C input pair)"), QStringLiteral("~$m~#mol/kg"), 5, 1, 1, 1, 1, 1, 1, 0.01, HCO3_ANYP, HUX::MissingInt},
        {QStringLiteral("In situ Density Anomaly (EOS80)"), QStringLiteral("kg/m~^3"), 3, 3, 1, 1, 1, 1, 1, 0.01, INSITUDENSITY, HUX::MissingInt},
        {QStringLiteral("In situ Temperature (EOS80)"), QStringLiteral("degC"), 3, 2, 1, 1, 1, 1, 1, 0.01, INSITUTEMP, HUX::MissingInt},
        {QStringLiteral("Integral"), QString(), 2, 1, 0, 0, 0, 1, 1, 0.01, INTEGRAL, -97},
        {QStringLiteral("Interpolated Variable"), QString(), 2, 2, 0, 0, 0, 1, 1, 0.01, INTERPOLATEDVAR, -96},
        {QStringLiteral("Latitude"), QStringLiteral("degrees_North"), 0, 2, 0, 0, 0, 1, 1, 0.01, LATITUDE, HUX::MissingInt},
        {QStringLiteral("Longitude"), QStringLiteral("degrees_East"), 0, 2, 0, 0, 0, 1, 1, 0.01, LONGITUDE, HUX::MissingInt},
        {QStringLiteral("Macro File"), QString(), 0, 3, 0, 0, 0, 1, 1, 0.01, MACRO, HUX::MissingInt},
        {QStringLiteral("Meta Variable Value"), QString(), 0, 3, 0, 0, 0, 1, 1, 0.01, METAVARVALUE, HUX::MissingInt},
        {QStringLiteral("Month of Year (station date)"), QStringLiteral("months"), 0, 1, 0, 0, 0, 1, 1, 0.01, MONTHOFYEAR, HUX::MissingInt},
        {QStringLiteral("Month of Year (time variable)"), QStringLiteral("months"), 1, 1, 0, 0, 0, 1, 1, 0.01, MONTHOFYEARVAR, -94},
        {QStringLiteral("Neutral Density ~$g~#~^n"), QStringLiteral("kg/m~^3"), 3, 3, 1, 1, 1, 0, 0.001, 0.01, GAMMA_N, HUX::MissingInt},
        {QStringLiteral("Omega~_A (any C input pair)"), QString(), 5, 2, 1, 1, 1, 1, 1, 0.01, OMEGAA_ANYP, HUX::MissingInt},
        {QStringLiteral("Omega~_C (any C input pair)"), QString(), 5, 2, 1, 1, 1, 1, 1, 0.01, OMEGAC_ANYP, HUX::MissingInt},
        {QStringLiteral("Oxygen Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, OXYSATUR, 5},
        {QStringLiteral("Patches"), QString(), 0, 0, 0, 0, 0, 1, 1, 0.01, PATCHES, HUX::MissingInt},
        {QStringLiteral("pCFC-11"), QStringLiteral("pptv"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC11PPRESS, 11},
        {QStringLiteral("pCFC-12"), QStringLiteral("pptv"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC12PPRESS, 12},
        {QStringLiteral("pCFC-10"), QStringLiteral("pptv"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC10PPRESS, 13},
        {QStringLiteral("pCFC-113"), QStringLiteral("pptv"), 4, 1, 1, 1, 1, 1, 1, 0.01, CFC113PPRESS, 14},
        {QStringLiteral("pCH4"), QStringLiteral("ppbv"), 4, 1, 1, 1, 1, 1, 1, 0.01, CH4PPRESS, 15},
        {QStringLiteral("pCO~_2 (any C input pair)"), QStringLiteral("~$m~#Atm"), 5, 1, 1, 1, 1, 1, 1, 0.01, PCO2_ANYP, HUX::MissingInt},
        {QStringLiteral("pCO~_2 (fCO~_2)"), QStringLiteral("~$m~#Atm"), 5, 1, 1, 1, 1, 1, 1, 0.01, PCO2_FCO2, 29},
        {QStringLiteral("pH (any C input pair)"), QString(), 5, 3, 1, 1, 1, 1, 1, 0.01, PH_ANYP, HUX::MissingInt},
        {QStringLiteral("Potential Density Anomaly (EOS80)"), QStringLiteral("kg/m~^3"), 3, 3, 1, 1, 1, 0, 0.001, 0.01, POTDENSITY, HUX::MissingInt},
        {QStringLiteral("Potential Temperature (EOS80)"), QStringLiteral("degC"), 3, 2, 1, 1, 1, 1, 0.01, 0.01, POTTEMP, HUX::MissingInt},
        {QStringLiteral("Potential Vorticity Q"), QStringLiteral("10~^-~^1~^2 m~^-~^1 s~^-~^1"), 3, 2, 1, 1, 1, 1, 0.01, 0.01, POTVORTICITY, HUX::MissingInt},
        {QStringLiteral("Pressure from Depth (EOS80)"), QStringLiteral("dbar"), 1, 0, 0, 0, 0, 1, 5, 0.01, PRESSURE, 1},
        {QStringLiteral("pSF6"), QStringLiteral("pptv"), 4, 1, 1, 1, 1, 1, 1, 0.01, SF6PPRESS, 27},
        {QStringLiteral("Quality Flag Value"), QString(), 1, 0, 0, 0, 0, 1, 1, 0.01, QUALITYFLAG, -95},
        {QStringLiteral("Ratio"), QString(), 2, 2, 0, 0, 0, 1, 1, 0.01, RATIO, -100},
        {QStringLiteral("Revelle Factor (any C input pair)"), QString(), 5, 2, 1, 1, 1, 1, 1, 0.01, REVELLEFAC_ANYP, HUX::MissingInt},
        {QStringLiteral("SF6 Saturation"), QStringLiteral("%"), 4, 1, 1, 1, 1, 1, 1, 0.01, SF6SATUR, 27},
        {QStringLiteral("Sound Speed (EOS80)"), QStringLiteral("m/s"), 3, 0, 1, 1, 1, 0, 1, 0.01, SOUNDVEL, HUX::MissingInt},
        {QStringLiteral("Specific Heat Capacity Cp (EOS80)"), QStringLiteral("J/(kg degC)"), 3, 1, 1, 1, 1, 0, 1, 0.01, SPECIFICHEAT, HUX::MissingInt},
        {QStringLiteral("Specific Volume Anomaly (EOS80)"), QStringLiteral("10~^-~^6 m~^3/kg"), 3, 4, 1, 1, 1, 0, 1, 0.01, SPECIFICVOLANOM, HUX::MissingInt},
        {QStringLiteral("Spiciness ~$p~#"), QString(), 3, 3, 1, 1, 1, 0, 1, 0.01, SPICINESS, HUX::MissingInt},
        {QStringLiteral("String ID"), QString(), 1, 0, 0, 0, 0, 0, 1, 0.01, STRINGID, HUX::MissingInt},
        {QStringLiteral("Station Number"), QString(), 0, 0, 0, 0, 0, 0, 1, 0.01, STATIONNO, HUX::MissingInt},
        {QStringLiteral("Time (station date/time)"), QStringLiteral("years since 0000-01-01"), 0, 4, 0, 0, 0, 1, 1, 0.01, TIME, HUX::MissingInt},
        {QStringLiteral("Time (time variable)"), QStringLiteral("years since 0000-01-01"), 1, 4, 0, 0, 0, 1, 1, 0.01, TIMEVAR, -94},
        {QStringLiteral("Year (station date)"), QString(), 0, 0, 0, 0, 0, 1, 1, 0.01, YEAR, HUX::MissingInt},
        {QStringLiteral("Year (time variable)"), QString(), 1, 0, 0, 0, 0, 1, 1, 0.01, YEARVAR, -94},
        {QStringLiteral("Absolute Salinity S~_A"), QStringLiteral("g/kg"), 1, 3, 1, 0, 1, 1, 1, 0.01, TEOS_ABSSAL, HUX::MissingInt},
        {QStringLiteral("Absolute Salinity at Freezing Point"), QStringLiteral("g/kg"), 2, 3, 1, 1, 0, 0, 1, 0.01, TEOS_BRINEABSSAL, HUX::MissingInt},
        {QStringLiteral("Adiabatic Lapse Rate ~$G~#"), QStringLiteral("mdegC/dbar"), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_ADIABATICLAPSERATE, HUX::MissingInt},
        {QStringLiteral("Cabbeling Coefficient C~$~^Q~#~_b"), QStringLiteral("10~^-~^6 K~^-~^2"), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_CABBELINGCOEFF, HUX::MissingInt},
        {QStringLiteral("Conductivity from Practical Salinity"), QStringLiteral("mS/cm"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_CONDFROMPSAL, HUX::MissingInt},
        {QStringLiteral("Conservative Temperature ~$Q~#"), QStringLiteral("degC"), 3, 2, 1, 1, 1, 1, 0.01, 0.01, TEOS_CONSTEMP, HUX::MissingInt},
        {QStringLiteral("Depth from Pressure"), QStringLiteral("m"), 1, 0, 0, 0, 0, 1, 1, 0.01, TEOS_DEPTH, 0},
        {QStringLiteral("Dynamic Enthalpy"), QStringLiteral("kJ/kg"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_DYNAMICENTHALPY, HUX::MissingInt},
        {QStringLiteral("Freezing Temperature ~$Q~#~^f"), QStringLiteral("degC"), 2, 2, 1, 0, 1, 1, 0.01, 0.01, TEOS_TFREEZING, HUX::MissingInt},
        {QStringLiteral("In situ Density Anomaly"), QStringLiteral("kg/m~^3"), 3, 3, 1, 1, 1, 1, 1, 0.01, TEOS_INSITUDENSITY, HUX::MissingInt},
        {QStringLiteral("In situ Temperature from Conservative Temperature"), QStringLiteral("degC"), 3, 2, 1, 0, 0, 0, 1, 0.01, TEOS_INSITUTEMPFROMCT, HUX::MissingInt},
        {QStringLiteral("Isentropic Compressibility ~$k~#"), QStringLiteral("10~^-~^1~^0 Pa~^-~^1"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_ISENTROPICCOMPRESS, HUX::MissingInt},
        {QStringLiteral("Latent Heat of Evaporation"), QStringLiteral("kJ/kg"), 3, 2, 1, 1, 1, 0, 1, 0.01, TEOS_EVAPENTHALPY, HUX::MissingInt},
        {QStringLiteral("Latent Heat of Melting"), QStringLiteral("kJ/kg"), 2, 3, 1, 0, 1, 0, 1, 0.01, TEOS_MELTINGENTHALPY, HUX::MissingInt},
        {QStringLiteral("Potential Density Anomaly ~$s~#"), QStringLiteral("kg/m~^3"), 3, 3, 1, 1, 1, 0, 0.001, 0.01, TEOS_POTDENSITY, HUX::MissingInt},
        {QStringLiteral("Potential Temperature ~$q~#"), QStringLiteral("degC"), 3, 2, 1, 1, 1, 1, 0.01, 0.01, TEOS_POTTEMP, HUX::MissingInt},
        {QStringLiteral("Practical Salinity from Absolute Salinity"), QStringLiteral("PSS-78"), 2, 3, 1, 0, 0, 0, 1, 0.01, TEOS_PSALFROMABSSAL, -48},
        {QStringLiteral("Practical Salinity from Conductivity"), QStringLiteral("PSS-78"), 3, 3, 1, 1, 0, 0, 1, 0.01, TEOS_PSALFROMCOND, 37},
        {QStringLiteral("Preformed Salinity S~_*"), QStringLiteral("g/kg"), 1, 3, 1, 0, 1, 1, 1, 0.01, TEOS_PRESAL, HUX::MissingInt},
        {QStringLiteral("Pressure from Depth"), QStringLiteral("dbar"), 1, 0, 0, 0, 0, 1, 5, 0.01, TEOS_PRESSURE, 1},
        {QStringLiteral("Reference Salinity S~_R"), QStringLiteral("g/kg"), 1, 3, 1, 0, 1, 1, 1, 0.01, TEOS_REFSAL, HUX::MissingInt},
        {QStringLiteral("Saline Contraction Coefficient ~$b~^Q~#"), QStringLiteral("10~^-~^3 kg/g"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_CONTRACTIONCOEFF, HUX::MissingInt},
        {QStringLiteral("Sound Speed c"), QStringLiteral("m/s"), 3, 0, 1, 1, 1, 0, 1, 0.01, TEOS_SOUNDVEL, HUX::MissingInt},
        {QStringLiteral("Specific Enthalpy h"), QStringLiteral("kJ/kg"), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_SPECIFICENTHALPY, HUX::MissingInt},
        {QStringLiteral("Specific Entropy ~$h~#"), QStringLiteral("J/(kg*K)"), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_ENTROPY, HUX::MissingInt},
        {QStringLiteral("Specific Heat Capacity C~_p"), QStringLiteral("J/(kg degC)"), 3, 1, 1, 1, 1, 0, 1, 0.01, TEOS_SPECIFICHEAT, HUX::MissingInt},
        {QStringLiteral("Specific Internal Energy u"), QStringLiteral("kJ/kg"), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_INTERNALENERGY, HUX::MissingInt},
        {QStringLiteral("Specific Volume Anomaly ~$d~#"), QStringLiteral("10~^-~^6 m~^3/kg"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_SPECIFICVOLANOM, HUX::MissingInt},
        {QStringLiteral("Spiciness ~$t~#~_0"), QString(), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_SPICINESS0, HUX::MissingInt},
        {QStringLiteral("Spiciness ~$t~#~_1"), QString(), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_SPICINESS1, HUX::MissingInt},
        {QStringLiteral("Spiciness ~$t~#~_2"), QString(), 3, 3, 1, 1, 1, 0, 1, 0.01, TEOS_SPICINESS2, HUX::MissingInt},
        {QStringLiteral("Stability Ratio R~$~_r"), QString(), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_STABILITYRATIO, HUX::MissingInt},
        {QStringLiteral("Thermal Expansion Coefficient ~$a~^Q~#"), QStringLiteral("10~^-~^6 K~^-~^1"), 3, 2, 1, 1, 1, 0, 1, 0.01, TEOS_EXPANSIONCOEFF, HUX::MissingInt},
        {QStringLiteral("Thermobaric Coefficient T~$~^Q~#~_b"), QStringLiteral("10~^-~^1~^2 1/(K Pa)"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_THERMOBARICCOEFF, HUX::MissingInt},
        {QStringLiteral("Turner Angle Tu"), QStringLiteral("deg of rotation"), 3, 4, 1, 1, 1, 0, 1, 0.01, TEOS_TURNERANGLE, HUX::MissingInt},
    };
    return catalogue;
}

const QVector<CarbonInputPair> &carbonInputPairs()
{
    // Key-variable roles: 9 DIC, 10 alkalinity, 29 fCO2, 30 pCO2, 31 pH.
    static const QVector<CarbonInputPair> pairs = {
        {QStringLiteral("ALK,DIC"), 10, 9},
        {QStringLiteral("ALK,pH"), 10, 31},
        {QStringLiteral("ALK,fCO2"), 10, 29},
        {QStringLiteral("DIC,pH"), 9, 31},
        {QStringLiteral("DIC,fCO2"), 9, 29},
        {QStringLiteral("fCO2,pH"), 29, 31},
        {QStringLiteral("ALK,pCO2"), 10, 30},
        {QStringLiteral("DIC,pCO2"), 9, 30},
        {QStringLiteral("pCO2,pH"), 30, 31},
        {QStringLiteral("fCO2"), 29, HUX::MissingInt},
        {QStringLiteral("pCO2"), 30, HUX::MissingInt},
    };
    return pairs;
}

CarbonInputPair carbonInputPair(int row)
{
    const QVector<CarbonInputPair> &pairs = carbonInputPairs();
    return row >= 0 && row < pairs.size() ? pairs.at(row) : CarbonInputPair();
}

const QMap<int, QString> &parameterPrompts()
{
    static const QMap<int, QString> prompts = {
        {IntegrationStartPrompt, QStringLiteral("Enter integration start [m]:")},
        {ReferencePressurePrompt, QStringLiteral("Enter reference pressure [db]:")},
        {ReferenceSalinityPrompt, QStringLiteral("Enter reference practical salinity [psu]:")},
        {ReferenceTemperaturePrompt,
         QStringLiteral("Enter reference temperature[") + QChar(0x00B0) + QStringLiteral("C]:")},
        {DenominatorMinimumPrompt, QStringLiteral("Enter denominator absolute-value minimum:")},
    };
    return prompts;
}

QString parameterPrompt(int key)
{
    return parameterPrompts().value(key);
}
