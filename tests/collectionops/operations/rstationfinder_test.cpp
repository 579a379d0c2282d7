// The station finder and the match criteria over a collection of many
// stations: every station finds itself, each criterion rejects at its
// tolerance, and longitudes meet across the 0/360 seam.

#include "opsfixture.h"

#include "huximportstation.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rsettingsfile.h"
#include "rstationfinder.h"
#include "rstationmatchcriteria.h"
#include "textutils.h"

#include "calendar.h"

#include <QBitArray>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <gtest/gtest.h>

#include <memory>

using namespace opstest;

namespace {

const int StationCount = 40;

// Stations 0..4 lie on both sides of the seam and the date line.
double longitudeOf(int i)
{
    static const double seam[] = {359.95, 0.02, 180.02, 359.9, 0.1};
    return i < 5 ? seam[i] : -170.0 + 8.5 * i;
}

double latitudeOf(int i) { return -60.0 + 3.0 * i; }
QString cruiseOf(int i) { return QStringLiteral("C%1").arg(i / 10); }
QString labelOf(int i) { return QStringLiteral("S%1").arg(i % 10); }
QString typeOf(int i) { return QLatin1String(i % 2 ? "C" : "B"); }
int dayOf(int i) { return 1 + i % 20; }
int edmoOf(int i) { return 1000 + i % 4; }
QString cdiOf(int i) { return QStringLiteral("cdi-%1").arg(i); }

// The import buffer as the finder sees it: the header and meta texts by
// the collection's meta index.
class TestImportStation : public HUXImportStation
{
public:
    HeaderFields fields;
    QMap<int, QString> meta;
    HeaderFields &header() override { return fields; }
    int sampleCount() const override { return 0; }
    bool isActiveColumn(int) const override { return false; }
    const Column &column(int) const override { return m_column; }
    QString metaText(int index) const override { return meta.value(index); }
    int metaPoolId(int) const override { return -2; }
    quint8 metaFlag(int) const override { return '1'; }

private:
    Column m_column;
};

int metaIndex(const HUXCollection &c, int kind)
{
    for (int i = 0; i < c.metaVariableCount(); ++i)
        if (c.metaVariable(i)->varType() == kind)
            return i;
    return -1;
}

class StationFinderTest : public ::testing::Test
{
protected:
    // A collection of the import type's template (10 has the EDMO code and
    // LOCAL_CDI_ID meta variables, 1 has neither) with the stations above.
    void makeStations(int importType)
    {
        path = dir.path() + QStringLiteral("/Finder%1.hux").arg(importType);
        {
            RCollection c(path, QString());
            ASSERT_EQ(c.create(RCollection::templateVariableSet(importType)), HUX::NoErr);
        }
        HUXCollection c(path, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        for (int i = 0; i < StationCount; ++i) {
            HUXStation s(&c, 100);
            s.resetMetaData();
            binarytest::setMetaText(s, c, V::METACRUISE, cruiseOf(i));
            binarytest::setMetaText(s, c, V::METASTATION, labelOf(i));
            binarytest::setMetaText(s, c, V::METATYPE, typeOf(i));
            binarytest::setMeta(s, V::METALONGITUDE, longitudeOf(i));
            binarytest::setMeta(s, V::METALATITUDE, latitudeOf(i));
            binarytest::setMeta(s, V::METAYEAR, 2020);
            binarytest::setMeta(s, V::METAMONTH, 3);
            binarytest::setMeta(s, V::METADAY, dayOf(i));
            binarytest::setMeta(s, V::METAHOUR, 6);
            binarytest::setMeta(s, V::METAMINUTE, 30);
            if (importType == 10) {
                binarytest::setMeta(s, V::METAEDMOCODE, edmoOf(i));
                binarytest::setMetaText(s, c, V::METALOCALCDIID, cdiOf(i));
            }
            const double depth[] = {0, 10, 20};
            const quint8 flags[] = {'1', '1', '1'};
            s.setValues(c.variable(0), 3, depth, flags);
            ASSERT_EQ(s.write(-1, false, true), HUX::NoErr) << qPrintable(HUX::lastErrorText());
        }
        c.backEnd()->writeStationCount(-1);
        c.close();
    }

    std::unique_ptr<RCollection> openCollection()
    {
        std::unique_ptr<RCollection> c(new RCollection(path, QString()));
        if (c->open(3, QString()) != HUX::NoErr || !c->inventory())
            return nullptr;
        return c;
    }

    // The header of stored station i as an import buffer.
    TestImportStation bufferOf(int i, const HUXCollection &c) const
    {
        TestImportStation b;
        b.fields.cruise = cruiseOf(i);
        b.fields.station = labelOf(i);
        b.fields.type = typeOf(i);
        b.fields.longitude = longitudeOf(i) > 180 ? longitudeOf(i) - 360 : longitudeOf(i);
        b.fields.latitude = latitudeOf(i);
        b.fields.year = 2020;
        b.fields.month = 3;
        b.fields.day = dayOf(i);
        b.fields.hour = 6;
        b.fields.minute = 30;
        const int edmo = metaIndex(c, V::METAEDMOCODE);
        if (edmo >= 0)
            b.meta[edmo] = QString::number(edmoOf(i));
        const int cdi = metaIndex(c, V::METALOCALCDIID);
        if (cdi >= 0)
            b.meta[cdi] = cdiOf(i);
        return b;
    }

    QList<int> findAll(RStationFinder &f, TestImportStation &b, const QBitArray *excluded = nullptr,
                       bool all = true)
    {
        QVector<int> out(f.stationCount() + 1, -7);
        const int n = f.find(b, out.data(), excluded, all);
        return out.mid(0, n).toList();
    }

    void writeSettings(bool cruise, bool label, bool type, bool edmo, double lonTolerance,
                       const QMap<QString, QString> &aliases = {})
    {
        RCollection c(path, QString());
        RStationFinder::writeSettings(c.settingsFilePath(), cruise, label, type, edmo, false, true,
                                      1.0, true, lonTolerance, true, 0.1, aliases);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(StationFinderTest, EveryStationFindsItselfOnlyWithTheDefaults)
{
    makeStations(10);
    auto c = openCollection();
    ASSERT_TRUE(c);
    RStationFinder finder(c.get(), false);
    ASSERT_EQ(finder.stationCount(), StationCount);
    for (int i = 0; i < StationCount; ++i) {
        TestImportStation b = bufferOf(i, *c);
        EXPECT_EQ(findAll(finder, b), QList<int>({i})) << "station " << i;
    }
}

TEST_F(StationFinderTest, EachCriterionRejectsBeyondItsTolerance)
{
    makeStations(10);
    auto c = openCollection();
    ASSERT_TRUE(c);
    RStationFinder finder(c.get(), false);
    const int i = 17; // cruise C1, longitude -25.5, latitude -9, 2020-03-18 06:30
    const struct
    {
        const char *what;
        std::function<void(TestImportStation &)> change;
        bool found;
    } cases[] = {
        {"east 0.09", [](TestImportStation &b) { b.fields.longitude += 0.09; }, true},
        {"west 0.09", [](TestImportStation &b) { b.fields.longitude -= 0.09; }, true},
        {"east 0.11", [](TestImportStation &b) { b.fields.longitude += 0.11; }, false},
        {"longitude in 0..360", [](TestImportStation &b) { b.fields.longitude += 360; }, true},
        {"north 0.09", [](TestImportStation &b) { b.fields.latitude += 0.09; }, true},
        {"south 0.11", [](TestImportStation &b) { b.fields.latitude -= 0.11; }, false},
        {"a day later", [](TestImportStation &b) { b.fields.day += 1; }, true},
        {"a day and an hour later", [](TestImportStation &b) { b.fields.day += 1; b.fields.hour = 7.5; }, false},
        {"23 hours earlier", [](TestImportStation &b) { b.fields.day -= 1; b.fields.hour = 7.5; }, true},
        {"without time of day", [](TestImportStation &b) { b.fields.hour = -1e10; }, true},
        {"without date", [](TestImportStation &b) { b.fields.day = -1e10; }, false},
        {"without longitude", [](TestImportStation &b) { b.fields.longitude = -1e10; }, false},
        {"other label", [](TestImportStation &b) { b.fields.station = QStringLiteral("S8"); }, false},
        {"other type", [](TestImportStation &b) { b.fields.type = QStringLiteral("B"); }, false},
        {"other cruise", [](TestImportStation &b) { b.fields.cruise = QStringLiteral("C2"); }, false},
        {"unknown cruise", [](TestImportStation &b) { b.fields.cruise = QStringLiteral("X"); }, false},
        {"other EDMO, unchecked", [](TestImportStation &b) { b.meta.clear(); }, true},
    };
    for (const auto &k : cases) {
        TestImportStation b = bufferOf(i, *c);
        k.change(b);
        EXPECT_EQ(findAll(finder, b), k.found ? QList<int>({i}) : QList<int>()) << k.what;
    }
}

TEST_F(StationFinderTest, LongitudesMeetAcrossTheSeam)
{
    makeStations(10);
    // Position and time only, so that the seam decides.
    writeSettings(false, false, false, false, 0.1);
    auto c = openCollection();
    ASSERT_TRUE(c);
    RStationFinder finder(c.get(), false);
    const struct
    {
        int station;
        double longitude;
        QList<int> found;
    } cases[] = {
        {0, 0.02, {0}},      // stored 359.95
        {0, -0.03, {0}},     // 359.97
        {1, 359.95, {1}},    // stored 0.02
        {1, -0.05, {1}},
        {1, 359.9, {}},      // 0.12 apart
        {2, -179.95, {2}},   // stored 180.02
        {2, 180.1, {2}},
        {2, 179.9, {}},
        {3, 0.05, {}},       // stored 359.9: 0.15 apart
    };
    for (const auto &k : cases) {
        TestImportStation b = bufferOf(k.station, *c);
        b.fields.longitude = k.longitude;
        EXPECT_EQ(findAll(finder, b), k.found) << k.station << " at " << k.longitude;
    }
    c.reset();

    // 359.9 E and 0.1 E are 0.2 degrees apart.
    writeSettings(false, false, false, false, 0.25);
    c = openCollection();
    ASSERT_TRUE(c);
    RStationFinder wide(c.get(), false);
    TestImportStation near3 = bufferOf(3, *c);
    near3.fields.longitude = 0.1;
    EXPECT_EQ(findAll(wide, near3), QList<int>({3}));
    TestImportStation near4 = bufferOf(4, *c);
    near4.fields.longitude = -0.1;
    EXPECT_EQ(findAll(wide, near4), QList<int>({4}));

    // The match criteria compare on the circle as well.
    RStationMatchCriteria criteria;
    QList<int> found;
    const double t0 = absoluteDay(2020, 3, dayOf(0)) + dayFraction(6, 30, 0);
    EXPECT_EQ(criteria.findStations(c.get(), &found, QString(), QString(), QString(), t0, 0.02,
                                    latitudeOf(0)),
              1);
    EXPECT_EQ(found, QList<int>({0}));
    EXPECT_EQ(criteria.findStations(c.get(), &found, QString(), QString(), QString(), -1e10,
                                    -179.95, -1e10),
              1);
    EXPECT_EQ(found, QList<int>({2}));
}

TEST_F(StationFinderTest, CruiseAliasesNeedListsOfEqualLength)
{
    makeStations(10);
    writeSettings(true, true, true, false, 0.1,
                  {{QStringLiteral("A1"), QStringLiteral("C1")}, {QStringLiteral("A2"), QStringLiteral("C2")}});
    {
        RCollection c(path, QString());
        RSettingsFile file(c.settingsFilePath(), nullptr, QStringLiteral("Station Finder"));
        EXPECT_EQ(file.stringValue(QStringLiteral("CruiseAliases")), QLatin1String("A1|A2|"));
        EXPECT_EQ(file.stringValue(QStringLiteral("Cruises")), QLatin1String("C1|C2|"));
    }
    auto c = openCollection();
    ASSERT_TRUE(c);
    {
        RStationFinder finder(c.get(), false);
        TestImportStation b = bufferOf(25, *c);
        b.fields.cruise = QStringLiteral("A2");
        EXPECT_EQ(findAll(finder, b), QList<int>({25}));
        b.fields.cruise = QStringLiteral("A1");
        EXPECT_EQ(findAll(finder, b), QList<int>());
    }
    {
        RSettingsFile file(c->settingsFilePath(), nullptr, QStringLiteral("Station Finder"));
        file.setValue(QStringLiteral("Cruises"), QStringLiteral("C1|"));
    }
    RStationFinder uneven(c.get(), false);
    TestImportStation b = bufferOf(25, *c);
    b.fields.cruise = QStringLiteral("A2");
    EXPECT_EQ(findAll(uneven, b), QList<int>());
}

TEST_F(StationFinderTest, SettingsRoundTripAndDefaults)
{
    QTemporaryDir d;
    const QString file = d.path() + QStringLiteral("/x.settings");
    bool cruise = false, station = false, type = false, edmo = true, cdi = true, time = false,
         lon = false, lat = false;
    double timeTol = 0, lonTol = 0, latTol = 0;
    QMap<QString, QString> aliases = {{QStringLiteral("old"), QStringLiteral("new")}};
    RStationFinder::readSettings(file, &cruise, &station, &type, &edmo, &cdi, &time, &timeTol, &lon,
                                 &lonTol, &lat, &latTol, &aliases);
    EXPECT_TRUE(cruise && station && type && time && lon && lat);
    EXPECT_FALSE(edmo || cdi);
    EXPECT_EQ(timeTol, 1.0);
    EXPECT_EQ(lonTol, 0.1);
    EXPECT_EQ(latTol, 0.1);
    EXPECT_TRUE(aliases.isEmpty());

    RStationFinder::writeSettings(file, false, true, false, true, true, false, 2.5, true, 0.125,
                                  false, 0.3, {{QStringLiteral("b"), QStringLiteral("B")},
                                               {QStringLiteral("a"), QStringLiteral("A")}});
    RStationFinder::readSettings(file, &cruise, &station, &type, &edmo, &cdi, &time, &timeTol, &lon,
                                 &lonTol, &lat, &latTol, &aliases);
    EXPECT_FALSE(cruise);
    EXPECT_TRUE(station);
    EXPECT_FALSE(type);
    EXPECT_TRUE(edmo);
    EXPECT_TRUE(cdi);
    EXPECT_FALSE(time);
    EXPECT_EQ(timeTol, 2.5);
    EXPECT_TRUE(lon);
    EXPECT_EQ(lonTol, 0.125);
    EXPECT_FALSE(lat);
    EXPECT_EQ(latTol, 0.3);
    EXPECT_EQ(aliases, (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("A")},
                                               {QStringLiteral("b"), QStringLiteral("B")}}));
    const RSettingsFile raw(file, nullptr, QStringLiteral("Station Finder"));
    EXPECT_EQ(raw.stringValue(QStringLiteral("CruiseAliases")), QLatin1String("a|b|"));
    EXPECT_EQ(raw.stringValue(QStringLiteral("CheckCruiseLabel")), QLatin1String("0"));
    EXPECT_EQ(raw.stringValue(QStringLiteral("LongitudeTolerance")), QLatin1String("0.125"));
}

TEST_F(StationFinderTest, EdmoAndCdiKeys)
{
    makeStations(10);
    writeSettings(false, false, false, true, 0.1);
    auto c = openCollection();
    ASSERT_TRUE(c);
    const int edmoIndex = metaIndex(*c, V::METAEDMOCODE);
    ASSERT_GE(edmoIndex, 0);
    {
        RStationFinder finder(c.get(), false);
        TestImportStation b = bufferOf(9, *c);
        EXPECT_EQ(findAll(finder, b), QList<int>({9}));
        b.meta[edmoIndex] = QStringLiteral("1000");
        EXPECT_EQ(findAll(finder, b), QList<int>());
    }

    // CDI mode: only the keys count, wherever the station lies.
    RStationFinder byCdi(c.get(), true);
    for (int i = 0; i < StationCount; ++i) {
        TestImportStation b = bufferOf(i, *c);
        b.fields = HUXImportStation::HeaderFields();
        EXPECT_EQ(findAll(byCdi, b), QList<int>({i})) << i;
        QVector<int> out(StationCount, -1);
        EXPECT_EQ(byCdi.findByCdi(hashString64(cdiOf(i)), edmoOf(i), out.data(), nullptr), 1);
        EXPECT_EQ(out[0], i);
        EXPECT_EQ(byCdi.findByCdi(hashString64(cdiOf(i)), edmoOf(i) + 1, out.data(), nullptr), 0);
    }
    QBitArray excluded(StationCount);
    excluded.setBit(7);
    QVector<int> out(StationCount, -1);
    EXPECT_EQ(byCdi.findByCdi(hashString64(cdiOf(7)), edmoOf(7), out.data(), &excluded), 0);
}

TEST_F(StationFinderTest, EdmoCheckIsOffWithoutTheMetaVariable)
{
    makeStations(1);
    writeSettings(true, true, true, true, 0.1);
    auto c = openCollection();
    ASSERT_TRUE(c);
    ASSERT_LT(metaIndex(*c, V::METAEDMOCODE), 0);
    RStationFinder finder(c.get(), false);
    for (int i : {0, 12, 39}) {
        TestImportStation b = bufferOf(i, *c);
        EXPECT_EQ(findAll(finder, b), QList<int>({i})) << i;
    }
    RStationFinder byCdi(c.get(), true);
    TestImportStation b = bufferOf(5, *c);
    EXPECT_EQ(findAll(byCdi, b), QList<int>());
}

TEST_F(StationFinderTest, LongLabelsMatchTheirStoredForm)
{
    makeStations(1);
    const QString longLabel = QStringLiteral("STATION-LABEL-LONGER-THAN-TWENTY-CHARACTERS");
    {
        HUXCollection c(path, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        HUXStation s(&c, 100);
        ASSERT_EQ(s.readHeader(7), HUX::NoErr);
        binarytest::setMetaText(s, c, V::METASTATION, longLabel);
        ASSERT_EQ(s.writeHeader(7), HUX::NoErr);
        c.close();
    }
    auto c = openCollection();
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    ASSERT_EQ(s.readHeader(7), HUX::NoErr);
    // The fixed-width label field keeps 20 of the characters.
    ASSERT_EQ(s.metaValueTextByType(V::METASTATION), longLabel.left(20));
    RStationFinder finder(c.get(), false);
    TestImportStation b = bufferOf(7, *c);
    b.fields.station = longLabel;
    EXPECT_EQ(findAll(finder, b), QList<int>({7}));
    b.fields.station = longLabel.left(20);
    EXPECT_EQ(findAll(finder, b), QList<int>({7}));
    b.fields.station = longLabel.left(19);
    EXPECT_EQ(findAll(finder, b), QList<int>());
}

TEST_F(StationFinderTest, FirstMatchOnlyAndExcludedStations)
{
    makeStations(10);
    // Latitude alone, wide: stations 10..13 lie within 4.5 degrees of -25.5.
    {
        RCollection c(path, QString());
        RStationFinder::writeSettings(c.settingsFilePath(), false, false, false, false, false,
                                      false, 1.0, false, 0.1, true, 4.6, {});
    }
    auto c = openCollection();
    ASSERT_TRUE(c);
    RStationFinder finder(c.get(), false);
    TestImportStation b = bufferOf(11, *c);
    b.fields.latitude = -25.5;
    EXPECT_EQ(findAll(finder, b), QList<int>({10, 11, 12, 13}));
    EXPECT_EQ(findAll(finder, b, nullptr, false), QList<int>({10}));
    QBitArray excluded(StationCount);
    excluded.setBit(10);
    excluded.setBit(12);
    EXPECT_EQ(findAll(finder, b, &excluded), QList<int>({11, 13}));
    EXPECT_EQ(findAll(finder, b, &excluded, false), QList<int>({11}));
}

TEST_F(StationFinderTest, MatchCriteriaTestStationsByTheirHeaders)
{
    makeStations(10);
    auto c = openCollection();
    ASSERT_TRUE(c);
    RStationMatchCriteria criteria;
    HUXStation s(c.get(), 100);
    ASSERT_EQ(s.readHeader(0), HUX::NoErr);
    EXPECT_EQ(criteria.matches(&s), -1);

    QList<int> found = {99};
    EXPECT_EQ(criteria.findStations(c.get(), &found, QString(), QString(), QString(), -1e10, -1e10,
                                    -1e10),
              StationCount);
    EXPECT_EQ(found.size(), StationCount);
    EXPECT_EQ(found.first(), 0);
    EXPECT_EQ(criteria.matches(&s), -1);

    // Labels repeat in every cruise; the cruise tells them apart.
    EXPECT_EQ(criteria.findStations(c.get(), &found, QString(), QStringLiteral("S3"), QString(),
                                    -1e10, -1e10, -1e10),
              4);
    EXPECT_EQ(found, QList<int>({3, 13, 23, 33}));
    EXPECT_EQ(criteria.findStations(c.get(), &found, QStringLiteral("C2"), QStringLiteral("S3"),
                                    QStringLiteral("C"), -1e10, -1e10, -1e10),
              1);
    EXPECT_EQ(found, QList<int>({23}));
    EXPECT_EQ(criteria.findStations(c.get(), &found, QStringLiteral("C2"), QStringLiteral("S3"),
                                    QStringLiteral("B"), -1e10, -1e10, -1e10),
              0);
    bool cruise, station, type, edmo, cdi, time, lon, lat;
    double timeTol, lonTol, latTol;
    criteria.settings(&cruise, &station, &type, &edmo, &cdi, &time, &timeTol, &lon, &lonTol, &lat,
                      &latTol);
    EXPECT_TRUE(cruise && station && type);
    EXPECT_FALSE(edmo || cdi || time || lon || lat);
    EXPECT_EQ(timeTol, 1.0);
    EXPECT_EQ(lonTol, 0.1);

    // Time within one day, position within 0.1 degree, for every station.
    for (int i = 0; i < StationCount; ++i) {
        const double t = absoluteDay(2020, 3, dayOf(i)) + dayFraction(6, 30, 0);
        EXPECT_EQ(criteria.findStations(c.get(), &found, cruiseOf(i), labelOf(i), typeOf(i),
                                        t + 0.99, longitudeOf(i) - 0.09, latitudeOf(i) + 0.09),
                  1)
            << i;
        EXPECT_EQ(found, QList<int>({i}));
        EXPECT_EQ(criteria.findStations(c.get(), &found, QString(), QString(), QString(), t + 1.01,
                                        longitudeOf(i), latitudeOf(i)),
                  0)
            << i;
    }
}

} // namespace
