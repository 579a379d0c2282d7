#ifndef DUPFIXTURE_H
#define DUPFIXTURE_H

// Collections of stations placed at chosen positions and times with chosen
// profiles, for the duplicate search and the processing of its list.

#include "rewritefixture.h"

#include "missingvalues.h"
#include "rlistedstations.h"

#include <QVector>

namespace duptest {

using opstest::V;

struct StationSpec
{
    QString cruise;
    QString label;
    double lon;
    double lat;
    int day;          // of June 2021; 0 leaves the date unset
    int hour;         // -1 leaves the time of day unset
    int minute;
    QVector<double> depths = {10.0, 20.0};
    QVector<double> temps = {};   // empty: 5 + depth / 10
};

inline bool makeStations(const QString &path, int format, const QVector<StationSpec> &specs)
{
    QList<HUXVariable *> meta = format == 100 ? PGenCollection::newMetaVariables()
                                              : binarytest::mandatoryMeta(format);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4)};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, opstest::hintOf(format), meta, data, 0);
    if (!c)
        return false;
    for (const StationSpec &p : specs) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, p.label, 0);
        binarytest::setMetaText(s, *c, V::METACRUISE, p.cruise);
        binarytest::setMeta(s, V::METALONGITUDE, p.lon);
        binarytest::setMeta(s, V::METALATITUDE, p.lat);
        const double missing = HUX::MissingValue;
        binarytest::setMeta(s, V::METAYEAR, p.day > 0 ? 2021 : missing);
        binarytest::setMeta(s, V::METAMONTH, p.day > 0 ? 6 : missing);
        binarytest::setMeta(s, V::METADAY, p.day > 0 ? p.day : missing);
        binarytest::setMeta(s, V::METAHOUR, p.hour >= 0 ? p.hour : missing);
        binarytest::setMeta(s, V::METAMINUTE, p.hour >= 0 ? p.minute : missing);
        const int n = p.depths.size();
        QVector<double> temps = p.temps;
        if (temps.isEmpty()) {
            for (double d : p.depths)
                temps << 5.0 + d / 10.0;
        }
        QVector<double> sal(n);
        for (int k = 0; k < n; ++k)
            sal[k] = 35.0 + k / 10.0;
        QVector<quint8> flags(n, '1');
        s.setValues(c->variable(0), n, p.depths.constData(), flags.constData());
        s.setValues(c->variable(1), n, temps.constData(), flags.constData());
        s.setValues(c->variable(2), n, sal.constData(), flags.constData());
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Every station of the collection, in index order.
class AllStations : public RListedStations
{
public:
    explicit AllStations(int n) : m_n(n) {}
    int count() const override { return m_n; }
    int stationIndex(int position) const override
    {
        return position >= 0 && position < m_n ? position : -1;
    }
    int sampleCount(int) const override { return 0; }

private:
    int m_n;
};

inline std::unique_ptr<RCollection> openWithInventory(const QString &path, int mode = 3)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    const HUX::Status opened = c->open(mode, QString());
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
        return nullptr;
    c->updateInventory(false, true);
    return c;
}

// Two stations at one place and time, with one cruise and the two station
// labels, made in format under folder and searched for duplicates into
// folder's "duplicates.txt" (its path into *list): the open collection,
// null (with the failure added) when anything failed or the two do not
// form one group.
inline std::unique_ptr<RCollection> searchedPair(const QString &folder, int format, const QString &cruise,
                                                 const QString &first, const QString &second, QString *list)
{
    const QString path = opstest::pathOf(folder, format);
    const QVector<StationSpec> stations = {
        {cruise, first, 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
        {cruise, second, 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
    };
    if (!makeStations(path, format, stations)) {
        ADD_FAILURE() << "the stations were not made";
        return nullptr;
    }
    std::unique_ptr<RCollection> c = openWithInventory(path);
    if (!c || !c->inventory()) {
        ADD_FAILURE() << "the collection did not open with its inventory";
        return nullptr;
    }
    *list = folder + QStringLiteral("/duplicates.txt");
    int duplicates = 0, groups = 0;
    const AllStations all(c->stationCount());
    const HUX::Status found = c->findDuplicateStations({}, {}, 1.0, 0.01, 0.01, &all, *list, &duplicates, &groups);
    if (found != HUX::NoErr || groups != 1) {
        ADD_FAILURE() << "the search gave status " << found << " and " << groups << " groups";
        return nullptr;
    }
    return c;
}

} // namespace duptest

#endif
