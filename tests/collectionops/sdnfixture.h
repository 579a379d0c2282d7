#ifndef SDNFIXTURE_H
#define SDNFIXTURE_H

// A CF6 collection as a SeaDataNet import leaves it: every data variable
// carries its P01 parameter and P06 unit codes in its comment. The values
// of station i, sample k follow the functions below, so that tests can
// compute what a merged variable must hold.

#include "../collection/support/binarycollections.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sdntest {

using binarytest::V;

struct SdnVariable
{
    const char *label;
    const char *units;
    const char *codes;
};

// Index order of the collection; Depth is the primary variable.
enum { Depth, Oxy1, Temp1, Sal, Temp2, Oxy2, Nitrate1, Nitrate2, VariableCount };

inline const SdnVariable *sdnVariables()
{
    static const SdnVariable vars[VariableCount] = {
        {"Depth", "m", "SDN:P01::ADEPZZ01 SDN:P06::ULAA"},
        {"Oxy1", "ml/l", "SDN:P01::DOXYZZXX SDN:P06::UMLL"},
        {"Temp1", "degC", "SDN:P01::TEMPPR01 SDN:P06::UPAA"},
        {"Sal", "psu", "SDN:P01::PSALST01 SDN:P06::UUUU"},
        {"Temp2", "K", "SDN:P01::TEMPS901 SDN:P06::UPKA"},
        // Two codes of one concept: a member once.
        {"Oxy2", "umol/l", "SDN:P01::DOXMZZXX SDN:P06::UPOX SDN:P01::DOXYZZXX"},
        {"Nitrate1", "mmol/m3", "SDN:P01::NTRAZZXX SDN:P06::UMMC"},
        {"Nitrate2", "ppt", "SDN:P01::NTRAZZXX SDN:P06::UPPT"}};
    return vars;
}

constexpr int Stations = 12;

inline int samplesOf(int i)
{
    return 4 + i % 3;
}

// The stored value, or the missing value.
inline double valueOf(int var, int i, int k)
{
    switch (var) {
    case Depth:
        return 10.0 * k;
    case Oxy1:
        return (i + k) % 4 == 1 ? HUX::MissingValue : 5.0 + 0.013 * (i + k);
    case Temp1:
        return (i + k) % 4 == 0 ? HUX::MissingValue : 10.0 + i + 0.1 * k;
    case Sal:
        return 35.0 + 0.01 * k;
    case Temp2:
        return (i + k) % 3 == 0 ? HUX::MissingValue : 283.40 + i + 0.1 * k + 0.07 * (k % 2);
    case Oxy2:
        return k == 2 ? HUX::MissingValue : 220.0 + i - 0.5 * k;
    case Nitrate1:
    case Nitrate2:
        return i % 2 ? HUX::MissingValue : 12.0 + k;
    default:
        return HUX::MissingValue;
    }
}

// Makes the collection; the samples of variables listed in empties stay
// empty everywhere, codes replaces the codes of some variables, and the
// primary variable may be another; withP01Codes adds the metadata
// variable of the originator's P01 codes. False on failure.
inline bool makeSdnCollection(const QString &path, const QVector<int> &empties = {},
                              const QMap<int, QString> &codes = {}, int primary = Depth,
                              bool withP01Codes = false)
{
    QList<HUXVariable *> data;
    for (int v = 0; v < VariableCount; ++v) {
        const SdnVariable &s = sdnVariables()[v];
        HUXVariable *var = binarytest::dataVariable(QString::fromLatin1(s.label), V::DOUBLE, 8,
                                                    QString::fromLatin1(s.units));
        var->setCodes(codes.value(v, QString::fromLatin1(s.codes)));
        data.append(var);
    }
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
    if (withP01Codes)
        meta << binarytest::metaVariable(QStringLiteral("P01 Codes in Originator File"),
                                         V::METASDNP01CODES, V::TEXT, 80);
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, QString(), meta, data, primary);
    if (!c)
        return false;
    for (int i = 0; i < Stations; ++i) {
        HUXStation s(c.get(), 100);
        s.resetMetaData();
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 4));
        binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
        binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("B"));
        binarytest::setMeta(s, V::METALONGITUDE, 10.5 + i);
        binarytest::setMeta(s, V::METALATITUDE, -40.25 + i);
        binarytest::setMeta(s, V::METAYEAR, 2020);
        binarytest::setMeta(s, V::METAMONTH, 1 + i % 12);
        binarytest::setMeta(s, V::METADAY, 1 + i);
        binarytest::setMeta(s, V::METAHOUR, 6);
        binarytest::setMeta(s, V::METAMINUTE, 30);
        const int n = samplesOf(i);
        for (int v = 0; v < VariableCount; ++v) {
            if (empties.contains(v))
                continue;
            QVector<double> values(n);
            QVector<quint8> flags(n, '1');
            for (int k = 0; k < n; ++k)
                values[k] = valueOf(v, i, k);
            s.setValues(c->variable(v), n, values.constData(), flags.constData());
        }
        if (s.write(-1, false, true) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

inline std::unique_ptr<RCollection> openSdnCollection(const QString &path)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    if (!c->keyVariables())
        c->attachCompanions();
    return c;
}

} // namespace sdntest

#endif
