// The pair collection of a geostrophy run numbers its stations as every CF6
// collection does: each pair station its own accession number, the counter
// ahead of them all, and each station's history kept under its own number.

#include "analysisdoubles.h"
#include "managerdoubles.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rkeyvariables.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace geostrophyaccession_test {

using namespace managertest;
using namespace analysistest;

namespace {

class GeostrophyAccession : public ::testing::Test
{
protected:
    // A transect of casts in a CF6 collection, the section over all of them.
    void open(int casts)
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Section.hux"));
        {
            std::unique_ptr<HUXCollection> c = binarytest::createCollection(
                path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
            ASSERT_TRUE(c);
            for (int k = 0; k < casts; ++k) {
                HUXStation s(c.get(), 1000);
                s.resetMetaData();
                binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
                binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("St%1").arg(k));
                binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
                binarytest::setMeta(s, V::METALONGITUDE, 10.0 + 0.5 * k);
                binarytest::setMeta(s, V::METALATITUDE, 30.0 + 0.2 * k);
                binarytest::setMeta(s, V::METAYEAR, 2021);
                binarytest::setMeta(s, V::METAMONTH, 6);
                binarytest::setMeta(s, V::METADAY, 10);
                QVector<double> depth, t, sal;
                for (double d = 0.0; d <= 1000.0; d += 20.0) {
                    depth << d;
                    t << 1.5 + 19.0 * std::exp(-d / (300.0 + 20.0 * k));
                    sal << 34.7 + 1.1 * std::exp(-d / 200.0);
                }
                const QVector<quint8> flags(depth.size(), '1');
                s.setValues(c->variable(0), depth.size(), depth.constData(), flags.constData());
                s.setValues(c->variable(1), t.size(), t.constData(), flags.constData());
                s.setValues(c->variable(2), sal.size(), sal.constData(), flags.constData());
                ASSERT_EQ(binarytest::append(s, *c, true), HUX::NoErr);
            }
        }
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        RKeyVariables *keys = manager->currentCollection()->keyVariables();
        keys->setRoleAssociation(RCollection::DepthRole, 0);
        keys->setRoleAssociation(2, 1);
        keys->setRoleAssociation(4, 2);
        map.listed = ListedStations(casts);
        section.owner = &map;
        for (int i = 0; i < casts; ++i)
            section.positions.append(i);
        analysis.map = &map;
        analysis.session = dir.path();
        manager->setAnalysisHost(&analysis);
        target = dir.filePath(QStringLiteral("GeoVel/Transect.hux"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("GeoVel"))));
    }

    QTemporaryDir dir;
    FakeHost host;
    Map map;
    Section section;
    Host analysis;
    std::unique_ptr<RCollectionManager> manager;
    QString target;
};

} // namespace

TEST_F(GeostrophyAccession, EveryPairStationHasANumberOfItsOwn)
{
    open(5);
    host.quiet = true;
    ASSERT_TRUE(manager->calcGeostrophicTransports(target, &section));

    // Read back by a second collection object from the files.
    RCollection pairs(target, QString());
    ASSERT_EQ(pairs.open(RCollectionManager::ReadOnlyAccess, QString()), HUX::CollReadOnly);
    ASSERT_EQ(pairs.stationCount(), 4);
    QSet<int> numbers;
    int largest = 0;
    HUXStation s(&pairs, 1000);
    for (int i = 0; i < pairs.stationCount(); ++i) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr) << i;
        const int number = s.accessionNumber();
        EXPECT_GT(number, 0) << "pair station " << i;
        numbers.insert(number);
        largest = std::max(largest, number);
        // The station label names the pair it was made from.
        EXPECT_TRUE(s.metaValueTextByType(V::METASTATION)
                        .startsWith(QStringLiteral("St%1->St%2:").arg(i).arg(i + 1)))
            << qPrintable(s.metaValueTextByType(V::METASTATION));
    }
    EXPECT_EQ(numbers.size(), 4) << "each pair station is numbered apart";
    // The next station would get a number no pair station holds.
    EXPECT_GT(pairs.nextAccessionNumber(), largest);
}

} // namespace geostrophyaccession_test
