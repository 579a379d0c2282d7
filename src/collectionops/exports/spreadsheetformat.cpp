/*
 * Builds the text pieces of the spreadsheet format: "//" header lines, variable declarations, the
 * metadata column header, and the metadata cells of a station. The functions keep no state; each
 * works from the collection, variable or station passed in. metaHeader(), metaText() and
 * metaColumnCount() describe the same column sequence separately, so a column added to one must be
 * added to all three, in the same place. Labels and cell texts pass through fieldText(), which
 * keeps separators and line breaks out of them.
 */
#include "spreadsheetformat.h"

#include "calendar.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "sysutils.h"
#include "typedvalues.h"

#include <QDateTime>
#include <QMetaEnum>

namespace spreadsheet {

const char *const Version = "HUX Spreadsheet V4.6.4";
const char *const StationListVersion = "HUX Spreadsheet V4.6";

namespace {

const QString IsoTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Gives the enumerator's name as written in its declaration, so renaming one changes the files. A
// value without an enumerator gives an empty string, since valueToKey() returns null for it.
template <typename E>
QString enumKey(int value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(value));
}

// Station roles of the metadata part.
enum Role { Cruise = 0, Station = 1, Type = 2, Longitude = 3, Latitude = 4 };

// A null variable falls back to the HUX flag set, so a flag column has a label even when its
// variable is absent.
QString flagColumnLabel(const HUXVariable *v)
{
    return qualityFlagColumnLabel(HUXQualityFlagSet(v ? v->qualityFlagSet()->id()
                                                      : int(HUXQualityFlagSet::HUX)));
}

// An absent variable gives an empty label; metaHeader() still adds the column.
QString metaLabel(const HUXCollection &c, int varType)
{
    const HUXVariable *v = c.metaVariableByType(varType);
    return v ? v->displayLabel(false, false) : QString();
}

} // namespace

QString qfSetKey(int qfSetId)
{
    return enumKey<HUXQualityFlagSet::QFSetID>(qfSetId);
}

QString dataFieldKey(int field)
{
    return enumKey<HUXCollection::DataField>(field);
}

QString dataTypeKey(int type)
{
    return enumKey<HUXCollection::DataType>(type);
}

// Lines come back without line ends. The creation time is local time, and the time format writes
// no zone.
QStringList headerLines(const HUXCollection &c, const QString &version, const QString &software,
                        const QString &missingText)
{
    int field = 0;
    int type = 0;
    c.dataFieldAndType(&field, &type);
    QStringList lines;
    lines << QStringLiteral("//<Encoding>%1</Encoding>").arg(QStringLiteral("UTF-8"))
          << QStringLiteral("//<Version>%1</Version>").arg(version)
          << QStringLiteral("//<Creator>%1@%2</Creator>").arg(userName(), computerName())
          << QStringLiteral("//<CreateTime>%1</CreateTime>")
                 .arg(QDateTime::currentDateTime().toString(IsoTimeFormat))
          << QStringLiteral("//<Software>%1</Software>").arg(software)
          << QStringLiteral("//<Source>%1</Source>").arg(c.path())
          << QStringLiteral("//<SourceLastModified>%1</SourceLastModified>")
                 .arg(c.lastModified().toString(IsoTimeFormat))
          << QStringLiteral("//<DataField>%1</DataField>").arg(dataFieldKey(field))
          << QStringLiteral("//<DataType>%1</DataType>").arg(dataTypeKey(type));
    if (!missingText.isEmpty())
        lines << QStringLiteral("//<MissingValueIndicators>%1</MissingValueIndicators>")
                     .arg(missingText);
    return lines;
}

// Derived variables take the flag set of the primary variable; they fall back to their own when
// the collection has no primary.
int effectiveQfSetId(const HUXCollection &c, const HUXVariable &v)
{
    if (v.isDerived()) {
        if (const HUXVariable *p = c.primaryVariable())
            return p->qualityFlagSet()->id();
    }
    return v.qualityFlagSet()->id();
}

QList<HUXVariable *> declaredMetaVariables(const HUXCollection &c, const QList<int> &selection)
{
    QList<HUXVariable *> out;
    const int mandatory = c.mandatoryMetaCount();
    for (int i = 0; i < c.metaVariableCount(); ++i) {
        HUXVariable *v = c.metaVariable(i);
        // The range test depends on the order of the enumerators from METADAY to METAPRIMVARMAX.
        // These types are left out even when mandatory or selected.
        if (!v || (v->varType() >= HUXVariable::METADAY && v->varType() <= HUXVariable::METAPRIMVARMAX))
            continue;
        // The mandatory test uses the position in the collection, the selection test uses the
        // variable's id.
        if (i < mandatory || selection.contains(v->id()))
            out << v;
    }
    return out;
}

QString metaVariableLine(const HUXVariable &v)
{
    // The multi-argument arg() fills all markers in one pass, so a label or comment that itself
    // contains "%2" is written unchanged.
    return QStringLiteral("//<MetaVariable>label=\"%1\" var_type=\"%2\" value_type=\"%3\" "
                          "qf_schema=\"%4\" significant_digits=\"%5\" comment=\"%6\"</MetaVariable>")
        .arg(v.displayLabel(false, false), HUXVariable::varTypeName(v.varType()),
             valueTypeText(v.valueType(), v.byteLength()), qfSetKey(v.qualityFlagSet()->id()),
             QString::number(v.significantDigits()), v.comment());
}

QString dataVariableLine(const HUXCollection &c, const HUXVariable &v, const QString &label)
{
    // The derived check comes first because a derived variable could have an id equal to the
    // primary index.
    const bool primary = !v.isDerived() && v.id() == c.primaryVarIndex();
    return QStringLiteral("//<DataVariable>label=\"%1\" value_type=\"%2\" qf_schema=\"%3\" "
                          "significant_digits=\"%4\" is_primary_variable=\"%5\" "
                          "comment=\"%6\"</DataVariable>")
        .arg(label, valueTypeText(v.valueType(), v.byteLength()), qfSetKey(effectiveQfSetId(c, v)),
             QString::number(v.significantDigits()),
             primary ? QStringLiteral("T") : QStringLiteral("F"), v.comment());
}

// Six columns with ISO dates (three texts, one date, longitude, latitude), seven with separate
// date and time. Flags double this and add one for the station flag: ISO dates, flags and two
// extras give 2 * 8 + 1 = 17. extraCount must be the number of variables found, not of ids asked
// for.
int metaColumnCount(bool isoDates, bool withFlags, int extraCount)
{
    const int n = (isoDates ? 6 : 7) + extraCount;
    return withFlags ? 2 * n + 1 : n;
}

// Results follow the collection's order, not that of ids; unknown ids drop out. Header and rows
// both use this list, which keeps their extra columns aligned.
QList<HUXVariable *> selectedExtraMetaVariables(const HUXCollection &c, const QList<int> *ids)
{
    QList<HUXVariable *> out;
    if (!ids)
        return out;
    for (HUXVariable *v : c.extraMetaVariables()) {
        if (ids->contains(v->id()))
            out << v;
    }
    return out;
}

QString metaHeader(const HUXCollection *c, bool isoDates, bool withFlags, const QString &separator,
                   const QList<int> *extraIds)
{
    if (!c)
        return QString();
    QStringList fields;
    // Each label is followed at once by its flag column, the same pairing that metaText() uses for
    // its cells.
    auto add = [&](const QString &label, const HUXVariable *flagVar) {
        fields << fieldText(label, separator);
        if (withFlags)
            fields << flagColumnLabel(flagVar);
    };
    for (int t : {HUXVariable::METACRUISE, HUXVariable::METASTATION, HUXVariable::METATYPE})
        add(metaLabel(*c, t), c->metaVariableByType(t));
    if (isoDates) {
        add(QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"), c->metaVariableByType(HUXVariable::METAYEAR));
    } else {
        add(QStringLiteral("mon/day/yr"), c->metaVariableByType(HUXVariable::METAYEAR));
        add(QStringLiteral("hh:mm"), c->metaVariableByType(HUXVariable::METAHOUR));
    }
    for (int t : {HUXVariable::METALONGITUDE, HUXVariable::METALATITUDE})
        add(metaLabel(*c, t), c->metaVariableByType(t));
    for (const HUXVariable *v : selectedExtraMetaVariables(*c, extraIds))
        add(v->displayLabel(false, false), v);
    if (withFlags) {
        // This closing column is the "+ 1" in metaColumnCount(); it has no value column of its
        // own.
        const HUXQualityFlagSet *scheme = c->stationQualityFlagSet();
        fields << QStringLiteral("QV:%1:STATION")
                      .arg(qfSetKey(scheme ? scheme->id() : int(HUXQualityFlagSet::HUX)));
    }
    return fields.join(separator);
}

// Replaces rather than quotes: with a tab separator, "A<tab>B" becomes "A B". A CR LF pair becomes
// two spaces.
QString fieldText(QString text, const QString &separator)
{
    // Replacing an empty string would make QString insert a space around every character.
    if (!separator.isEmpty())
        text.replace(separator, QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The stored byte is taken as a character code, so 49 is written as "1".
QString flagText(quint8 flag)
{
    return QString(QChar(QLatin1Char(static_cast<char>(flag))));
}

QString metaText(const HUXStation &s, const HUXCollection *c, int lonMode, bool isoDates, int dateFormat,
                 bool withFlags, bool full, const QString &separator, const QList<int> *extraIds)
{
    if (!c)
        return QString();
    const QList<HUXVariable *> extras = selectedExtraMetaVariables(*c, extraIds);
    // n columns need n - 1 separators: 13 columns with ISO dates and flags give 12.
    if (!full) {
        // Empty fields keep the columns of the rows below the first.
        return separator.repeated(metaColumnCount(isoDates, withFlags, extras.size()) - 1);
    }

    QStringList fields;
    auto add = [&](const QString &text, quint8 flag) {
        fields << fieldText(text, separator);
        if (withFlags)
            fields << flagText(flag);
    };
    for (int role : {Cruise, Station, Type}) {
        // The flag starts at '1', which is what gets written if the call does not set another.
        quint8 flag = '1';
        const QString text = s.roleValueText(role, &flag);
        add(text, flag);
    }
    if (isoDates) {
        quint8 yearFlag = '1';
        // Called only for the flag; its text is dropped because dateTimeText() is called without
        // one. The whole timestamp thus carries the date's flag.
        s.dateText(0, &yearFlag);
        add(s.dateTimeText(), yearFlag);
    } else {
        quint8 yearFlag = '1';
        quint8 hourFlag = '1';
        const QString date = s.dateText(dateFormat, &yearFlag);
        const QString time = s.timeText(0, &hourFlag);
        add(date, yearFlag);
        add(time, hourFlag);
    }

    const HUXVariable *lonVar = c->metaVariableByType(HUXVariable::METALONGITUDE);
    // Two decimals more than the variable's significant digits, or just two when there is no
    // longitude variable. Latitude below uses the same number.
    const int decimals = (lonVar ? lonVar->significantDigits() : 0) + 2;
    quint8 lonFlag = '1';
    double lon = s.roleValue(Longitude, &lonFlag);
    QString lonText;
    if (!HUX::isMissing(lon)) {
        // Brings negative longitudes to the 0..360 form first, then shifts back for mode 1. So -30
        // is written as 330 in mode 0 and as -30 in mode 1, while 180 stays 180 in both. A missing
        // value skips this, as the shift would turn it into an ordinary-looking number.
        if (lon < 0.0)
            lon += 360.0;
        if (lonMode == 1 && lon > 180.0)
            lon -= 360.0;
        lonText = QString::number(lon, 'f', decimals);
    }
    add(lonText, lonFlag);
    quint8 latFlag = '1';
    const QString latText = s.roleValueText(Latitude, &latFlag, decimals);
    add(latText, latFlag);

    for (HUXVariable *v : extras) {
        quint8 flag = '1';
        const QString text = s.metaValueText(v, &flag, -1);
        add(text, flag);
    }
    // Must stay last to match the station flag column at the end of the header.
    if (withFlags)
        fields << flagText(s.stationQualityFlag());
    return fields.join(separator);
}

QString convertedTimeText(int dateFormat, int year, int month, int day, int hour, int minute,
                          double seconds)
{
    // Format numbers are those of the data date option; those without a case here, such as -1 and
    // 3, give an empty string.
    switch (dateFormat) {
    case 0:
        return dateTimeText(year, month, day, hour, minute, seconds);
    case 1: {
        // A chronological Julian date starts its day at midnight, so the day
        // number of the calendar date plus the fraction of the day. Written
        // in fixed point: the 'g' forms of the other numbers would keep only
        // hours of a date near 2.4 million.
        const double cjd = julianDayNumber(year, month, day) + dayFraction(hour, minute, seconds);
        // Six decimals resolve about 0.09 seconds. Day number 2451545 at noon gives
        // "2451545.500000", trimmed to "2451545.5".
        QString text = QString::number(cjd, 'f', 6);
        // The loop stops at the decimal point, so zeros of the day number survive:
        // "2451540.000000" becomes "2451540." and then "2451540".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }
    case 2: {
        const double y = decimalYear(year, month, day, hour, minute, seconds);
        // A missing result becomes an empty cell instead of the missing-value number.
        return HUX::isMissing(y) ? QString() : QString::number(y, 'g', 6);
    }
    default:
        return QString();
    }
}

} // namespace spreadsheet
