#ifndef REWRITEFIXTURE_H
#define REWRITEFIXTURE_H

// Collections for the whole-collection rewrites: stations of several
// cruises in shuffled order with numeric station labels, some of them
// deleted, and a fingerprint of every station (all meta values with flags,
// every sample value and flag) to compare a collection before and after.

#include "opsfixture.h"

#include "rcollectioninventory.h"
#include "rcollection.h"
#include "rstation.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <random>

namespace rewritetest {

using opstest::V;

// Station k (0..n-1) goes to cruise "C<k % 6>" under the label "<k * 7 % 1009>",
// written in an order shuffled by the seed; every tenth label is "X<k>" in
// CF5 and CF6, which reads as no number.
inline bool makeShuffled(const QString &path, int format, int n, unsigned seed)
{
    QList<HUXVariable *> meta = format == 100 ? PGenCollection::newMetaVariables()
                                              : binarytest::mandatoryMeta(format);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
        binarytest::dataVariable(QStringLiteral("Salinity"), format == 100 ? V::FLOAT : V::DOUBLE,
                                 format == 100 ? 4 : 8)};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, opstest::hintOf(format), meta, data, 0);
    if (!c)
        return false;
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        order[static_cast<size_t>(k)] = k;
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    for (int k : order) {
        HUXStation s(c.get(), 100);
        const bool text = format != 100 && k % 10 == 9;
        const QString label = text ? QStringLiteral("X%1").arg(k) : QString::number(k * 7 % 1009);
        binarytest::fillProfile(s, *c, label, 2 + k % 6, k);
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("C%1").arg(k % 6));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + k % 340);
        binarytest::setMeta(s, V::METALATITUDE, -60.0 + (k % 120) / 1.5);
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Every value of the station that a copy must keep, in one text.
inline QString fingerprint(RCollection &c, RStation &s)
{
    // By kind, since the formats order and extend their meta variables
    // differently.
    QStringList parts;
    for (int type : {V::METACRUISE, V::METASTATION, V::METATYPE, V::METALONGITUDE, V::METALATITUDE,
                     V::METAYEAR, V::METAMONTH, V::METADAY, V::METAHOUR, V::METAMINUTE}) {
        quint8 flag = 0;
        parts << s.metaValueTextByType(type, &flag, 9) + QLatin1Char('/') + QString::number(flag);
    }
    parts << QString::number(s.sampleCount()) + QLatin1Char('/')
                 + QString::number(s.stationQualityFlag());
    for (int v = 0; v < c.variableCount(); ++v) {
        HUXVariable *var = c.variable(v);
        const double *values = s.varValues(var, false);
        const QVector<double> copy =
            values ? QVector<double>(values, values + s.sampleCount()) : QVector<double>();
        const quint8 *flags = s.qualityFlags(var);
        for (int k = 0; k < copy.size(); ++k)
            parts << QString::number(copy.at(k), 'g', 9) + QLatin1Char('/')
                         + QString::number(flags ? flags[k] : 0);
    }
    return parts.join(QLatin1Char(' '));
}

struct Snapshot
{
    QMap<QString, QString> byKey;   // "cruise|label" -> fingerprint
    QStringList keys;               // in station order
    QString problem;
};

inline Snapshot snapshot(RCollection &c)
{
    Snapshot shot;
    RStation s(&c, 10000);
    for (int i = 0; i < c.stationCount(); ++i) {
        if (s.readData(i) != HUX::NoErr) {
            shot.problem = QStringLiteral("station %1 does not read").arg(i);
            return shot;
        }
        const QString key = s.roleValueText(0) + QLatin1Char('|') + s.roleValueText(1);
        if (shot.byKey.contains(key)) {
            shot.problem = QStringLiteral("station %1 (%2) twice").arg(i).arg(key);
            return shot;
        }
        shot.byKey.insert(key, fingerprint(c, s));
        shot.keys << key;
    }
    return shot;
}

// Cruise after cruise in label order, and within a cruise by the station
// label read as a number (0 for a label that is none).
inline QString orderProblem(const QStringList &keys)
{
    for (int i = 1; i < keys.size(); ++i) {
        const QStringList a = keys.at(i - 1).split(QLatin1Char('|'));
        const QStringList b = keys.at(i).split(QLatin1Char('|'));
        if (a.at(0) > b.at(0) || (a.at(0) == b.at(0) && a.at(1).toInt() > b.at(1).toInt()))
            return QStringLiteral("%1 before %2").arg(keys.at(i - 1), keys.at(i));
    }
    return QString();
}

inline std::unique_ptr<RCollection> openRCollection(const QString &path,
                                                    const QString &password = QString())
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, password) != HUX::NoErr)
        return nullptr;
    return c;
}

} // namespace rewritetest

#endif
