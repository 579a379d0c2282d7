#include "whpexchangeformat.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "spreadsheetformat.h"
#include "sysutils.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace whpexchange {

const char *const MissingText = "-999";

namespace {

const char *const IsoTimeFormat = "yyyy-MM-ddTHH:mm:ss";

bool isAllDigits(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    for (QChar ch : text) {
        if (!ch.isDigit())
            return false;
    }
    return true;
}

// Specific volume (m3/kg) and enthalpy (J/kg) of seawater at the Standard
// Ocean Salinity and 0 degC Conservative Temperature, the 75-term
// expression reduced to powers of p / 10000 dbar (TEOS-10, Roquet et al.
// 2015).
double specvolSso0(double p)
{
    const double z = p * 1.0e-4;
    return 9.726613854843870e-04
           + z * (-4.505913211160929e-05
                  + z * (7.130728965927127e-06
                         + z * (-6.657179479768312e-07
                                + z * (-2.994054447232880e-08
                                       + z * (-1.2647261286e-8 + 1.9613503930e-9 * z)))));
}

double enthalpySso0(double p)
{
    const double z = p * 1.0e-4;
    const double dynamic =
        z * (9.726613854843870e-4
             + z * (-2.252956605630465e-5
                    + z * (2.376909655387404e-6
                           + z * (-1.664294869986011e-7
                                  + z * (-5.988108894465758e-9
                                         + z * (-2.10787688100e-9 + 2.80192913290e-10 * z))))));
    return dynamic * 1.0e4 * 1.0e4;
}

} // namespace

double pressureFromDepth(double depth, double latitude)
{
    constexpr double Pi = 3.141592653589793;
    constexpr double GravityGradient = 2.26e-7; // 1/m
    constexpr double DbarToPa = 1.0e4;
    const double z = -depth;
    const double x = std::sin(latitude * Pi / 180.0);
    const double sin2 = x * x;
    const double gravity = 9.780327 * (1.0 + (5.2792e-3 + 2.32e-5 * sin2) * sin2);
    // Saunders (1981) as the first estimate.
    const double c1 = 5.25e-3 * sin2 + 5.92e-3;
    const double start = -2.0 * z / ((1 - c1) + std::sqrt((1 - c1) * (1 - c1) + 8.84e-6 * z));
    const double f = enthalpySso0(start) + gravity * (z - 0.5 * GravityGradient * z * z);
    const double next = start - f / (DbarToPa * specvolSso0(start));
    return start - f / (DbarToPa * specvolSso0(0.5 * (next + start)));
}

QString fieldText(const QString &text)
{
    return spreadsheet::fieldText(text, QStringLiteral(","));
}

QString lineText(const QString &text)
{
    return spreadsheet::fieldText(text, QString());
}

QStringList headerLines(Kind kind, const QString &stamp, const QString &comment,
                        const QString &software, const QString &source, const QDateTime &now)
{
    const bool bottle = kind == Bottle;
    QStringList lines;
    lines << QStringLiteral("%1,%2%3")
                 .arg(QLatin1String(bottle ? "BOTTLE" : "CTD"), now.toString(QStringLiteral("yyyyMMdd")),
                      fieldText(stamp))
          << QStringLiteral("#Version: HUX WHPX %1 Implementation V1.0")
                 .arg(QLatin1String(bottle ? "BOTTLE" : "CTD"))
          << QStringLiteral("#Software: %1").arg(lineText(software))
          << QStringLiteral("#Creator: %1@%2").arg(lineText(userName()), lineText(computerName()))
          << QStringLiteral("#CreateTime: %1").arg(now.toString(QLatin1String(IsoTimeFormat)))
          << QStringLiteral("#%1").arg(lineText(source));
    // Every line of the comments is a comment line of its own; a line
    // without the mark would be read as the start of the column names.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    for (const QString &line : comment.split(lineEnd, Qt::SkipEmptyParts))
        lines << QStringLiteral("#%1").arg(line);
    return lines;
}

int entryNumberWidth(int count)
{
    // The smallest w with 10^w >= count, counted in integers so that no
    // rounding of log10 adds a digit at a power of ten.
    int width = 0;
    for (qint64 power = 1; power < count; power *= 10)
        ++width;
    return qMax(1, width);
}

QString ctdEntryName(const QString &archivePath, int position, int count)
{
    // The entry takes the archive's own name, never its folder: a reader
    // that unpacks the archive must not be sent into other folders.
    QString base = QFileInfo(archivePath).fileName();
    base.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (base.endsWith(QLatin1String("_ct1.zip"), Qt::CaseInsensitive))
        base.chop(8);
    else if (base.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral("%1_%2_ct1.csv")
        .arg(base)
        .arg(position + 1, entryNumberWidth(count), 10, QLatin1Char('0'));
}

QString valueText(double value, const HUXVariable &var)
{
    if (HUX::isMissing(value) || !std::isfinite(value) || !var.isNumeric())
        return QLatin1String(MissingText);
    const int type = var.valueType();
    if (type == HUXVariable::FLOAT || type == HUXVariable::DOUBLE)
        return QString::number(value, 'f', qMax(0, var.significantDigits() + 3));
    if (std::fabs(value) < 9.0e18)
        return QString::number(static_cast<qint64>(std::trunc(value)));
    return QLatin1String(MissingText);
}

QString flagText(quint8 flag)
{
    return spreadsheet::flagText(flag);
}

int positionDecimals(const HUXCollection &c)
{
    const HUXVariable *lon = c.metaVariableByType(HUXVariable::METALONGITUDE);
    return qMax(0, (lon ? lon->significantDigits() : 0) + 2);
}

namespace {

// Only the cast number of a WHP import: other cast kinds (a database's
// unique cast id) number no cast of the station.
QString castNumber(const HUXStation &s, const HUXCollection &c)
{
    HUXVariable *cast = c.metaVariableByType(HUXVariable::METACASTINFO);
    if (cast && cast->label() == QLatin1String("CASTNO")) {
        const double number = s.metaValue(cast);
        if (!HUX::isMissing(number) && std::isfinite(number) && number >= 0.0
            && number <= double(std::numeric_limits<int>::max()))
            return QString::number(static_cast<qint64>(number));
    }
    return QStringLiteral("1");
}

} // namespace

StationFields stationFields(const HUXStation &s, const HUXCollection &c, int decimals)
{
    StationFields f;
    f.expocode = fieldText(s.metaValueTextByType(HUXVariable::METACRUISE));
    f.stnnbr = fieldText(s.metaValueTextByType(HUXVariable::METASTATION));
    f.castno = castNumber(s, c);
    // A date or time that is not whole is missing: its blanks would not
    // read as a number.
    f.date = s.dateText(5);
    if (!isAllDigits(f.date, 8))
        f.date = QLatin1String(MissingText);
    f.time = s.timeText(2);
    if (!isAllDigits(f.time, 4))
        f.time = QLatin1String(MissingText);
    const double lat = s.latitude();
    f.latitude = HUX::isMissing(lat) ? QLatin1String(MissingText)
                                     : QString::number(lat, 'f', decimals);
    double lon = s.longitude();
    if (HUX::isMissing(lon)) {
        f.longitude = QLatin1String(MissingText);
    } else {
        if (lon > 180.0)
            lon -= 360.0;
        f.longitude = QString::number(lon, 'f', decimals);
    }
    if (c.metaVariableByType(HUXVariable::METABOTDEPTH)) {
        const double depth = s.metaValueByType(HUXVariable::METABOTDEPTH);
        if (!HUX::isMissing(depth))
            f.depth = QString::number(depth, 'f', 1);
    } else {
        f.depth = QLatin1String(MissingText);
    }
    return f;
}

} // namespace whpexchange
