#ifndef WHPEXCHANGEFORMAT_H
#define WHPEXCHANGEFORMAT_H

// The pieces of the WOCE Hydrographic Program exchange files that the bottle
// and the CTD writer share. Both are UTF-8 text, comma-separated, never
// quoted; missing values and text values are written -999.
//
// A bottle file ("..._hy1.csv") reads:
//   BOTTLE,20240131DIVINSINI                  stamp line
//   #Version: HUX WHPX BOTTLE Implementation V1.0
//   #Software: ... / #Creator: user@host / #CreateTime: ... / #Source: ... [/ #comment]
//   EXPOCODE,STNNBR,CASTNO,SAMPNO,DATE,TIME,LATITUDE,LONGITUDE,DEPTH,CTDPRS[,CTDPRS_FLAG_W],...
//   ,,,,,,DEGRESS_NORTH,DEGREES_EAST,M,DBAR[,],...
//   one row per sample of every station
//   END_DATA                                   (no line end)
//
// A CTD archive ("..._ct1.zip") holds one entry "<name>_<n>_ct1.csv" per
// station:
//   CTD,20240131DIVINSINI
//   #Version: HUX WHPX CTD Implementation V1.0 ... (comment lines as above)
//   NUMBER_HEADERS = 9
//   EXPOCODE = ... / STNNBR = ... / CASTNO = ... / DATE = ... / TIME = ...
//   LATITUDE = ... / LONGITUDE = ... / DEPTH = ...
//   CTDPRS,CTDPRS_FLAG_W,CTDTMP,CTDTMP_FLAG_W,CTDSAL,CTDSAL_FLAG_W,CTDOXY,CTDOXY_FLAG_W
//   DBAR,,ITS-90,,PSS-78,,UMOL/KG,
//   one row per sample
//   END_DATA

#include <QDateTime>
#include <QString>
#include <QStringList>

class HUXCollection;
class HUXStation;
class HUXVariable;

namespace whpexchange {

// The text of a missing value and of every text variable.
extern const char *const MissingText; // "-999"

// ml/l of dissolved oxygen to umol/kg: 44.661 umol per ml of gas, divided by
// the density of seawater taken as 1.025 kg/l.
constexpr double OxygenMlPerLitre = 44.661;
constexpr double SeawaterDensity = 1.025;
inline double oxygenUmolPerKg(double mlPerLitre)
{
    return mlPerLitre * OxygenMlPerLitre / SeawaterDensity;
}

// Sea pressure in dbar of a depth in metres at a latitude: TEOS-10's
// p_from_z(-depth, lat) as the GSW library computes it (75-term specific
// volume reduced to SSO and 0 degC, one modified Newton step), so that the
// pressures written agree with GSW to all their decimals.
double pressureFromDepth(double depth, double latitude);

enum Kind { Bottle, Ctd };

// A text as one field: fields are never quoted, so a "," or a line end in
// it would shift the columns or split the row; both become blanks.
QString fieldText(const QString &text);
// A text in a header line: line ends become blanks.
QString lineText(const QString &text);

// The stamp line and the "#" comment lines, in order.
QStringList headerLines(Kind kind, const QString &stamp, const QString &comment,
                        const QString &software, const QString &source, const QDateTime &now);

// The digits that number the entries of a CTD archive of count stations:
// the ceiling of log10(count), at least 1, so that 120 stations give 001 to
// 120 and 100 stations 01 to 100.
int entryNumberWidth(int count);
// The name of the CTD entry of the station at position (0-based) of the
// request: the archive's file name without "_ct1.zip" (or ".zip"), the
// zero-filled number and "_ct1.csv". Never a folder part.
QString ctdEntryName(const QString &archivePath, int position, int count);

// A numeric sample value of the variable: FLOAT and DOUBLE fixed-point with
// the significant digits plus 3 decimals, integer types truncated, missing
// values -999.
QString valueText(double value, const HUXVariable &var);
// A flag byte as its one-character field.
QString flagText(quint8 flag);

// The station values of the bottle columns and the CTD header. CASTNO is the
// station's cast number where the collection keeps one (the "CASTNO" meta
// variable of WHP imports), else 1.
struct StationFields
{
    QString expocode, stnnbr, castno, date, time, latitude, longitude, depth;
};
// Of the loaded station; decimals is the number of decimals of the
// positions.
StationFields stationFields(const HUXStation &s, const HUXCollection &c, int decimals);
// The decimals of LATITUDE and LONGITUDE: the longitude variable's
// significant digits plus 2.
int positionDecimals(const HUXCollection &c);

} // namespace whpexchange

#endif
