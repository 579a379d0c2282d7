/*
 * Turns plain GenericStation values into stations of a generic collection and back, going through
 * the front end rather than touching files itself. Storing fills a temporary HUXStation from the
 * struct and writes it; reading loads a station into another temporary one and copies header
 * fields, columns and flags out. Storing alone leaves the station count unwritten, so a caller
 * that uses storeGenericStation directly writes the count itself once its stations are in.
 */
#include "genericcollection.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "pgencollection.h"

std::unique_ptr<HUXCollection> createGenericCollection(const QString &varPath,
                                                       const QStringList &labels)
{
    // The hint selects the generic format for a new collection; openGenericCollection passes an
    // empty one.
    std::unique_ptr<HUXCollection> c(
        new HUXCollection(varPath, QLatin1String(HUXCollection::GenericHint)));
    QList<HUXVariable *> meta = PGenCollection::newMetaVariables();
    QList<HUXVariable *> data;
    for (const QString &label : labels)
        data.append(new HUXVariable(label, 2, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0));
    const HUX::Status created = c->create(meta, data, 0, 0, 0, 0, 0);
    // Both lists still belong to this function after create, which clones them, so they are freed
    // before the status is looked at and a failed create leaks nothing.
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c->open(PCollection::ReadWrite, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

std::unique_ptr<HUXCollection> openGenericCollection(const QString &varPath, int mode)
{
    std::unique_ptr<HUXCollection> c(new HUXCollection(varPath, QString()));
    const HUX::Status status = c->open(mode, QString());
    // A read-only open reports success as CollReadOnly, not NoErr, so each mode has its own
    // accepted status. A ReadOnly request answered with NoErr therefore gives null too.
    if ((mode == PCollection::ReadWrite && status != HUX::NoErr)
        || (mode == PCollection::ReadOnly && status != HUX::CollReadOnly))
        return nullptr;
    return c;
}

HUX::Status storeGenericStation(HUXCollection *c, const GenericStation &s, int index,
                                int *storedIndex)
{
    // A fresh station: its columns replace every column of a stored one.
    HUXStation station(c, 100);
    // Every header field gets this flag, also those still at Missing.
    const quint8 flag = '1';
    station.setTextValue(c->metaVariableByType(HUXVariable::METACRUISE), 0, s.cruise, flag);
    station.setTextValue(c->metaVariableByType(HUXVariable::METASTATION), 0, s.station, flag);
    station.setTextValue(c->metaVariableByType(HUXVariable::METATYPE), 0, s.type, flag);
    station.setMetaValueByType(HUXVariable::METALONGITUDE, s.lon, flag);
    station.setMetaValueByType(HUXVariable::METALATITUDE, s.lat, flag);
    station.setMetaValueByType(HUXVariable::METABOTDEPTH, s.depth, flag);
    station.setMetaValueByType(HUXVariable::METAYEAR, s.year, flag);
    station.setMetaValueByType(HUXVariable::METAMONTH, s.month, flag);
    station.setMetaValueByType(HUXVariable::METADAY, s.day, flag);
    station.setMetaValueByType(HUXVariable::METAHOUR, s.hour, flag);
    station.setMetaValueByType(HUXVariable::METAMINUTE, s.minute, flag);
    // Columns match data variables by position. Surplus columns are ignored, and variables without
    // a column get no values.
    for (int v = 0; v < s.columns.size() && v < c->variableCount(); ++v) {
        const QVector<double> &column = s.columns.at(v);
        if (column.isEmpty())
            continue;
        // The local copy keeps the flag bytes alive during setValues. Only the column's size is
        // passed along, so a non-empty flag text needs one character per value.
        const QByteArray flags = v < s.flags.size() ? s.flags.at(v) : QByteArray();
        const HUX::Status set = station.setValues(
            c->variable(v), column.size(), column.constData(),
            flags.isEmpty() ? nullptr : reinterpret_cast<const quint8 *>(flags.constData()));
        if (set != HUX::NoErr)
            return set;
    }
    // The last argument switches validation off, so the header is not checked before the write.
    const HUX::Status written = station.write(index, false, false);
    if (written != HUX::NoErr)
        return written;
    // Asked of the station after the write, because an append with -1 only then has an index. On
    // failure storedIndex keeps its old value.
    if (storedIndex)
        *storedIndex = station.stationIndex();
    return HUX::NoErr;
}

HUX::Status writeGenericStation(HUXCollection *c, const GenericStation &s, int index,
                                int *storedIndex)
{
    const HUX::Status stored = storeGenericStation(c, s, index, storedIndex);
    if (stored != HUX::NoErr)
        return stored;
    // An error from here means the count failed while the station itself was stored, and
    // storedIndex is already set.
    return c->backEnd()->writeStationCount(-1);
}

GenericStation readGenericStation(HUXCollection *c, int index, HUX::Status *status)
{
    GenericStation s;
    HUXStation station(c, 100);
    const HUX::Status loaded = station.readData(index);
    if (status)
        *status = loaded;
    // A failed load returns the struct with its defaults: fields at Missing and no columns at all.
    if (loaded != HUX::NoErr)
        return s;
    s.cruise = station.metaValueTextByType(HUXVariable::METACRUISE);
    s.station = station.metaValueTextByType(HUXVariable::METASTATION);
    s.type = station.metaValueTextByType(HUXVariable::METATYPE);
    s.lon = station.metaValueByType(HUXVariable::METALONGITUDE);
    s.lat = station.metaValueByType(HUXVariable::METALATITUDE);
    s.depth = station.metaValueByType(HUXVariable::METABOTDEPTH);
    // This field travels one way: storeGenericStation does not pass maximum on.
    s.maximum = station.metaValueByType(HUXVariable::METAPRIMVARMAX);
    s.year = station.metaValueByType(HUXVariable::METAYEAR);
    s.month = station.metaValueByType(HUXVariable::METAMONTH);
    s.day = station.metaValueByType(HUXVariable::METADAY);
    s.hour = station.metaValueByType(HUXVariable::METAHOUR);
    s.minute = station.metaValueByType(HUXVariable::METAMINUTE);
    const int n = station.sampleCount();
    for (int v = 0; v < c->variableCount(); ++v) {
        HUXVariable *var = c->variable(v);
        const double *values = station.varValues(var, false);
        const quint8 *flags = station.qualityFlags(var);
        QVector<double> column;
        QByteArray flagText;
        // Copied within this pass because the next varValues call may reuse the buffer. A null
        // pointer leaves the column empty.
        for (int k = 0; values && k < n; ++k)
            column.append(values[k]);
        for (int k = 0; values && flags && k < n; ++k)
            flagText.append(static_cast<char>(flags[k]));
        // Appended even when empty, so that position v stays variable v and the struct can be
        // stored again as it is.
        s.columns.append(column);
        s.flags.append(flagText);
    }
    return s;
}
