#ifndef EXPORTFIXTURE_H
#define EXPORTFIXTURE_H

// A source collection for the export commands of the collection manager:
// the mandatory meta variables with two extended ones (bottom depth and
// sensor depth), depth, temperature, salinity, oxygen (every third station)
// and nitrate (never), and prompt records that answer from scripts and
// record what they were asked.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "rexportprompts.h"
#include "rlistedstations.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>

namespace exporttest {

using binarytest::V;

class FixedList : public RListedStations
{
public:
    explicit FixedList(QVector<int> indices = {}) : indices(std::move(indices)) {}
    int count() const override { return indices.size(); }
    int stationIndex(int position) const override { return indices.value(position, -1); }
    int sampleCount(int) const override { return 0; }
    QVector<int> indices;
};

inline double bottomDepthOf(int i)
{
    return 1000.0 + i;
}

inline double sensorDepthOf(int i)
{
    return 0.5 * i;
}

inline bool makeSource(const QString &path, int format, int stations)
{
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(format);
    meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 4, 0, V::METABOTDEPTH, V::DOUBLE, 8)
         << new V(QStringLiteral("Sensor Depth"), QStringLiteral("m"), 4, 0, V::METASENSORDEPTH, V::FLOAT, 4);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
        binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, QStringLiteral("umol/kg")),
        binarytest::dataVariable(QStringLiteral("Nitrate"), V::FLOAT, 4, QStringLiteral("umol/kg"))};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, opstest::hintOf(format), meta, data, 0);
    if (!c)
        return false;
    for (int i = 0; i < stations; ++i) {
        HUXStation s(c.get(), 100);
        const int n = opstest::samplesOf(i);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, i);
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 10));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + i % 300);
        binarytest::setMeta(s, V::METABOTDEPTH, bottomDepthOf(i));
        binarytest::setMeta(s, V::METASENSORDEPTH, sensorDepthOf(i));
        if (opstest::hasOxygen(i)) {
            QVector<double> ox(n);
            QVector<quint8> flags(n, '1');
            for (int k = 0; k < n; ++k)
                ox[k] = 200.0 + k;
            s.setValues(c->variable(3), n, ox.constData(), flags.constData());
        }
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// What the prompts were asked, and their scripted answers.
struct ScriptedPrompts
{
    struct Pick
    {
        QString title;
        QStringList items;
        QList<int> ids;
        QList<int> preselection;
    };

    RExportPrompts record()
    {
        RExportPrompts p;
        p.software = QStringLiteral("Tidescope test");
        p.selectItems = [this](const QString &title, const QStringList &items, const QList<int> &ids,
                               QList<int> *selection) {
            picks.push_back({title, items, ids, *selection});
            if (pickAnswers.empty())
                return true;
            const auto answer = pickAnswers.front();
            pickAnswers.pop_front();
            if (!answer.first)
                return false;
            *selection = answer.second;
            return true;
        };
        p.editOptions = [this](const QString &title, int kind, RExportOptions *options) {
            optionTitles << title;
            optionKinds << kind;
            defaults = *options;
            if (!acceptOptions)
                return false;
            if (edit)
                edit(options);
            return true;
        };
        return p;
    }

    std::vector<Pick> picks;
    // Accepted with the selection, or rejected.
    std::deque<std::pair<bool, QList<int>>> pickAnswers;
    QStringList optionTitles;
    QList<int> optionKinds;
    RExportOptions defaults;
    bool acceptOptions = true;
    std::function<void(RExportOptions *)> edit;
};

} // namespace exporttest

#endif
