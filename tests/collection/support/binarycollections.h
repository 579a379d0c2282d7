#ifndef BINARYCOLLECTIONS_H
#define BINARYCOLLECTIONS_H

// Helpers for the tests of the CF5 and CF6 back ends: making a collection
// with chosen variables, building stations in memory and storing them, and
// reading little-endian fields out of the binary files.

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "huxerror.h"
#include "pcollection.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <memory>

namespace binarytest {

typedef HUXVariable V;

inline HUXVariable *dataVariable(const QString &label, int valueType, int byteLength = 4,
                                 const QString &units = QString())
{
    return new V(label, units, 3, 0, V::BASIC, valueType, byteLength);
}

inline HUXVariable *metaVariable(const QString &label, int varType, int valueType, int byteLength)
{
    return new V(label, QString(), 0, 0, varType, valueType, byteLength);
}

// A new collection of the format the hint chooses, created and open for
// reading and writing. Takes the variables (the collection clones them).
inline std::unique_ptr<HUXCollection> createCollection(const QString &path, const QString &hint,
                                                       QList<HUXVariable *> meta,
                                                       QList<HUXVariable *> data,
                                                       int primary = 0)
{
    std::unique_ptr<HUXCollection> c(new HUXCollection(path, hint));
    const HUX::Status created = c->create(meta, data, primary, HUXCollection::Ocean,
                                          HUXCollection::Profiles, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

// The mandatory meta variables of the format (CF5: 101, CF6: 102).
inline QList<HUXVariable *> mandatoryMeta(int format)
{
    return createMandatoryMetaVariablesFor(format);
}

// Depth, temperature and salinity as data variables.
inline QList<HUXVariable *> profileVariables()
{
    return {dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
            dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8)};
}

inline HUX::Status setMeta(HUXStation &s, int varType, double value)
{
    return s.setMetaValueByType(varType, value, '1');
}

inline void setMetaText(HUXStation &s, HUXCollection &c, int varType, const QString &text)
{
    if (HUXVariable *v = c.metaVariableByType(varType))
        s.setTextValue(v, 0, text, '1');
}

// A station with a valid header and n samples of the first three data
// variables (depth 10 i, temperature t0 + i, salinity 35 + i / 100).
inline void fillProfile(HUXStation &s, HUXCollection &c, const QString &label, int n,
                        double t0 = 5.0)
{
    s.resetMetaData();
    setMetaText(s, c, V::METACRUISE, QStringLiteral("CR1"));
    setMetaText(s, c, V::METASTATION, label);
    setMetaText(s, c, V::METATYPE, QStringLiteral("B"));
    setMeta(s, V::METALONGITUDE, 10.5);
    setMeta(s, V::METALATITUDE, -20.25);
    setMeta(s, V::METAYEAR, 2021);
    setMeta(s, V::METAMONTH, 6);
    setMeta(s, V::METADAY, 15);
    setMeta(s, V::METAHOUR, 12);
    setMeta(s, V::METAMINUTE, 30);
    QVector<double> depth(n), temp(n), sal(n);
    QVector<quint8> flags(n, '1');
    for (int i = 0; i < n; ++i) {
        depth[i] = 10.0 * i;
        temp[i] = t0 + i;
        sal[i] = 35.0 + i / 100.0;
    }
    s.setValues(c.variable(0), n, depth.constData(), flags.constData());
    s.setValues(c.variable(1), n, temp.constData(), flags.constData());
    if (c.variableCount() > 2 && c.variable(2)->isNumeric())
        s.setValues(c.variable(2), n, sal.constData(), flags.constData());
}

// Appends the station and writes the new station count.
inline HUX::Status append(HUXStation &s, HUXCollection &c, bool validate = true)
{
    const HUX::Status status = s.write(-1, false, validate);
    if (status == HUX::NoErr)
        c.backEnd()->writeStationCount(-1);
    return status;
}

inline qint32 int32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

inline quint32 uint32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

inline qint64 int64At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint64>(bytes.constData() + offset);
}

// --- Damaging files for the readers' tests -----------------------------------

inline QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

inline QByteArray le64(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

// Overwrites bytes of a file in place.
inline bool patchFile(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(bytes) == bytes.size();
}

// Every station's header and samples read through one station object, in
// index order, with the getters called after each read whatever it gave.
struct StationReads
{
    QVector<HUX::Status> header;
    QVector<HUX::Status> data;
    QVector<int> samples;
    QStringList errors;
    int failed() const
    {
        int n = 0;
        for (int i = 0; i < header.size(); ++i)
            n += header.at(i) != HUX::NoErr || data.at(i) != HUX::NoErr;
        return n;
    }
};

inline StationReads readEveryStation(HUXCollection &c)
{
    StationReads r;
    HUXStation s(&c, 100);
    for (int i = 0; i < c.stationCount(); ++i) {
        HUX::clearLastError();
        const HUX::Status header = s.readHeader(i);
        const HUX::Status data = header == HUX::NoErr ? s.readData(i) : header;
        r.header << header;
        r.data << data;
        r.errors << HUX::lastErrorText();
        r.samples << s.sampleCount();
        for (int v = 0; v < c.variableCount(); ++v) {
            HUXVariable *var = c.variable(v);
            s.varValues(var, false);
            s.qualityFlags(var);
            s.errorValues(var);
            s.hasErrorValues(v);
            s.hasSampleInfos(v);
            s.varSampleCount(v);
        }
        s.sampleQualityFlags();
    }
    return r;
}

} // namespace binarytest

#endif
