// The collection inventory over generic collections: building it from the
// station headers when a collection opens, its tables and cruises, the cache
// file, the updates after station edits and the two reports.

#include "support/genericcollection.h"

#include "calendar.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "huxdomain.h"
#include "huxstation.h"
#include "pcollectioninventory.h"
#include "pcruiseinfo.h"
#include "pgencollection.h"
#include "testsupport.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr double M = GenericStation::Missing;

GenericStation station(const QString &cruise, double lon, double lat, double year,
                       double month, double day, double hour, double minute,
                       const QVector<QVector<double>> &columns)
{
    GenericStation s;
    s.cruise = cruise;
    s.station = QStringLiteral("s");
    s.type = QStringLiteral("B");
    s.lon = lon;
    s.lat = lat;
    s.year = year;
    s.month = month;
    s.day = day;
    s.hour = hour;
    s.minute = minute;
    s.columns = columns;
    return s;
}

struct CacheHeader
{
    int32_t magic = 0, version = 0, cruises = 0;
    double fill = 0, sort = 0;
    bool accessions = true;
};

CacheHeader cacheHeader(const QString &path)
{
    CacheHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    QDataStream in(&f);
    in.setVersion(10);
    in.setByteOrder(QDataStream::LittleEndian);
    in >> h.magic >> h.version >> h.cruises >> h.fill >> h.sort >> h.accessions;
    return h;
}

QList<QByteArray> fileLines(const QString &path)
{
    QList<QByteArray> lines = testsupport::readBytes(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class Inventory : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A collection of the stations, reopened so that its inventory is built
    // from their headers.
    void make(const QList<GenericStation> &stations)
    {
        c = createGenericCollection(dir.filePath("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
        ASSERT_TRUE(c);
        for (const GenericStation &s : stations)
            ASSERT_EQ(writeGenericStation(c.get(), s), HUX::NoErr);
        reopen();
    }
    void reopen()
    {
        c->close();
        ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
        inv = c->inventory();
        ASSERT_TRUE(inv);
    }
    QString cachePath() const { return dir.filePath("g.inventory"); }
    // Writes the bytes as the cache file with the modification time given
    // (the inventory takes a cache file older than the collection for
    // stale).
    void putCache(const QByteArray &bytes, const QDateTime &when)
    {
        ASSERT_TRUE(testsupport::writeBytes(cachePath(), bytes));
        QFile f(cachePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Writes the bytes as the cache file in place of the one there, keeping
    // its time, with a fill ratio of 7.25, which no scan gives: tables that
    // hold it came from the file.
    void putMarkedCache(QByteArray bytes)
    {
        const double marker = 7.25;
        std::memcpy(bytes.data() + 12, &marker, 8);
        putCache(bytes, QFileInfo(cachePath()).lastModified());
    }

    QTemporaryDir dir;
    std::unique_ptr<HUXCollection> c;
    HUXCollectionInventory *inv = nullptr;
};

TEST_F(Inventory, EmptyCollection)
{
    make({});
    EXPECT_EQ(inv->cruiseCount(), 0);
    EXPECT_EQ(inv->record()->fillRatio, 1.0);
    EXPECT_EQ(inv->record()->sortRatio, 1.0);
    EXPECT_TRUE(inv->record()->built);
    EXPECT_EQ(inv->sampleCount(-1), 0);
    EXPECT_EQ(inv->stationCruiseId(0), -1);
    const CacheHeader h = cacheHeader(cachePath());
    EXPECT_EQ(h.magic, 0x20766E69);
    EXPECT_EQ(h.version, 13);
    EXPECT_EQ(h.cruises, 0);
    EXPECT_TRUE(inv->record()->isCacheFileValid());
    // A cache without cruises is deleted when it is loaded.
    EXPECT_EQ(inv->record()->loadCacheFile(cachePath()), 0);
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
    EXPECT_EQ(inv->record()->cacheFileTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST_F(Inventory, TablesAndCruisesFromTheHeaders)
{
    make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}}),
          station("B", 300, -30, 2000, 1, 1, M, M, {{1, 2}, {}, {7, M}}),
          station("A", M, M, M, M, M, M, M, {{1}, {2}, {3}}),
          station("C", 5, 5, M, M, M, 1, 30, {{1}, {}, {}})});
    ASSERT_EQ(c->stationCount(), 4);
    EXPECT_EQ(inv->cruiseLabels(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(inv->cruiseCount(), 3);
    EXPECT_EQ(inv->cruise("A")->id(), 0);
    EXPECT_EQ(inv->cruise("B")->id(), 1);
    EXPECT_EQ(inv->cruise("C")->id(), 2);
    EXPECT_EQ(inv->cruise("Z"), nullptr);
    const int expectedIds[] = {0, 1, 0, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inv->stationCruiseId(i), expectedIds[i]) << i;
    EXPECT_EQ(inv->stationCruiseId(4), -1);
    int ids[3] = {9, 9, 9};
    const int which[3] = {3, 0, 1};
    EXPECT_TRUE(inv->cruiseIds(ids, 3, which));
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[2], 1);
    EXPECT_FALSE(inv->cruiseIds(nullptr, 3, which));

    // Positions: a longitude beyond the signed range of its entry.
    EXPECT_EQ(inv->record()->longitudes[1], 3000000000u);
    EXPECT_EQ(inv->stationLongitude(1), 300);
    EXPECT_EQ(inv->stationLatitude(1), -30);
    EXPECT_EQ(inv->stationLongitude(2), M);
    EXPECT_EQ(inv->stationLatitude(2), M);
    EXPECT_EQ(inv->stationLatitude(4), M);
    double lats[2] = {0, 0};
    const int two[2] = {0, 2};
    EXPECT_TRUE(inv->stationLatitudes(lats, 2, two));
    EXPECT_EQ(lats[0], 20);
    EXPECT_EQ(lats[1], M);

    // Times: 12:00 on 1 January 2000 is half a day of a leap year.
    EXPECT_DOUBLE_EQ(inv->stationTime(0), 2000.0 + 0.5 / 366.0);
    EXPECT_EQ(inv->stationTime(1), 2000.0);
    EXPECT_EQ(inv->stationTime(2), M);
    EXPECT_EQ(inv->stationTime(3), M);
    EXPECT_EQ(inv->stationTimesOfDay()[0], 7200);
    EXPECT_EQ(inv->stationTimesOfDay()[1], 32768);
    EXPECT_EQ(inv->stationTimesOfDay()[3], 900);
    EXPECT_EQ(inv->stationDays()[0], absoluteDay(2000, 1, 1));
    EXPECT_EQ(inv->stationDays()[2], -2147483646);

    // Samples and variables.
    EXPECT_EQ(inv->sampleCount(0), 3);
    EXPECT_EQ(inv->sampleCount(-1), 7);
    EXPECT_EQ(inv->sampleCount(4), 0);
    const int some[3] = {0, -1, 9};
    EXPECT_EQ(inv->sampleCountSum(3, some), 10);
    EXPECT_EQ(inv->varSampleCount(0), 7);
    EXPECT_EQ(inv->varSampleCount(1), 4);
    EXPECT_EQ(inv->varSampleCount(2), 2);
    EXPECT_EQ(inv->varSampleCount(3), -1);
    const QVector<QBitArray> &bits = *inv->availabilityBits();
    ASSERT_EQ(bits.size(), 3);
    EXPECT_EQ(bits.at(1), QBitArray::fromBits("\x05", 4));
    EXPECT_EQ(bits.at(2), QBitArray::fromBits("\x06", 4));
    EXPECT_EQ(inv->cruise("A")->varSampleCount(1), 4);
    EXPECT_EQ(inv->cruise("A")->sampleCount(), 4);
    EXPECT_EQ(inv->allCruises()->availabilityText(), QStringLiteral("952"));

    // Generic stations carry no accession numbers.
    EXPECT_EQ(inv->stationAccessionNumber(0), -1);
    EXPECT_EQ(inv->stationIndexOfAccession(-1), -1);
    EXPECT_EQ(inv->stationIndexOfAccession(5), -1);
    EXPECT_FALSE(cacheHeader(cachePath()).accessions);

    // Cruise records.
    const HUXCruiseInfo *a = inv->cruise("A");
    EXPECT_EQ(a->stationCount(), 2);
    EXPECT_EQ(a->firstStationIndex(), 0);
    EXPECT_EQ(a->lastStationIndex(), 2);
    EXPECT_EQ(a->firstDate(), absoluteDay(2000, 1, 1));
    EXPECT_EQ(a->domain()->lonMin(), 10);
    EXPECT_EQ(a->domain()->lonMax(), 10);
    const HUXCruiseInfo *cc = inv->cruise("C");
    EXPECT_EQ(cc->dateText(false, 4), QStringLiteral("unavailable"));
    EXPECT_EQ(cc->dateText(true, 4), QStringLiteral("unavailable"));
    EXPECT_EQ(inv->allCruises()->stationCount(), 4);
    EXPECT_EQ(inv->allCruises()->id(), -1);
    EXPECT_EQ(inv->domain()->latMin(), -30);
    EXPECT_EQ(inv->domain()->latMax(), 20);

    // Ratios: spans 3 + 1 + 1 over 4 stations; the data file over the
    // bytes the stations use (the file has no magic of 6 bytes).
    EXPECT_DOUBLE_EQ(inv->record()->sortRatio, 5.0 / 4.0);
    const double used = 6 + 5 * (6 + 4 + 3 + 1);
    EXPECT_DOUBLE_EQ(inv->record()->fillRatio, c->dataFileSize() / used);
}

TEST_F(Inventory, SortRatioOfScatteredAndSortedCruises)
{
    make({station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("B", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}})});
    EXPECT_EQ(inv->cruise("A")->id(), 0);
    EXPECT_EQ(inv->cruise("B")->id(), 1);
    EXPECT_DOUBLE_EQ(inv->record()->sortRatio, 4.0 / 3.0);
    c.reset();
    QFile::remove(dir.filePath("g.var"));
    make({station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("B", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}})});
    EXPECT_EQ(inv->record()->sortRatio, 1.0);
}

TEST_F(Inventory, ReloadsFromItsCacheFile)
{
    make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}}),
          station("B", 300, -30, 2001, 2, 3, M, M, {{1, 2}, {}, {7, M}})});
    ASSERT_TRUE(inv->record()->isCacheFileValid());
    const CacheHeader h = cacheHeader(cachePath());
    EXPECT_EQ(h.cruises, 2);

    // Mark the cache: a fill ratio no scan gives proves the tables came
    // from the file.
    ASSERT_NO_FATAL_FAILURE(putMarkedCache(testsupport::readBytes(cachePath())));

    HUXCollectionInventory loaded(c.get());
    EXPECT_EQ(loaded.build(), 2);
    EXPECT_EQ(loaded.record()->fillRatio, 7.25);
    EXPECT_EQ(loaded.cruiseLabels(), inv->cruiseLabels());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.stationCruiseId(i), inv->stationCruiseId(i));
        EXPECT_EQ(loaded.stationLongitude(i), inv->stationLongitude(i));
        EXPECT_EQ(loaded.stationLatitude(i), inv->stationLatitude(i));
        EXPECT_EQ(loaded.stationTime(i), inv->stationTime(i));
        EXPECT_EQ(loaded.sampleCount(i), inv->sampleCount(i));
        EXPECT_EQ(loaded.stationAccessionNumber(i), -1);
    }
    EXPECT_EQ(*loaded.availabilityBits(), *inv->availabilityBits());
    EXPECT_EQ(loaded.cruise("B")->id(), 1);
    EXPECT_EQ(loaded.cruise("B")->lastDate(), absoluteDay(2001, 2, 3));
    EXPECT_EQ(loaded.cruise("B")->lonRangeText(), inv->cruise("B")->lonRangeText());
    EXPECT_EQ(loaded.allCruises()->sampleCount(), 5);
    EXPECT_EQ(loaded.record()->lastCruiseId, 1);
}

// The tables truncate positions to whole units of 1e-7 degree: the first
// station's longitude moves west of the header's, the second's latitude
// south, each out of a box of the header positions alone. A map fitted to
// the domain lists the stations where the tables put them, so the domain
// holds those positions, built from the headers or loaded from a cache
// file written while it held only the header positions.
TEST_F(Inventory, TheDomainHoldsThePositionsOfTheTables)
{
    const QList<QPointF> headers = {{-40.12345678, 45.3}, {-39.5, 44.68426667}, {-38.9, 46.2}};
    QList<GenericStation> stations;
    for (const QPointF &at : headers)
        stations << station("A", at.x(), at.y(), 2000, 1, 1, 12, 0, {{1}, {}, {}});
    make(stations);
    // The headers as stored (single precision, longitudes in 0..360).
    const auto header = [&](int i) {
        const GenericStation stored = readGenericStation(c.get(), i);
        return QPointF(stored.lon < 0 ? stored.lon + 360.0 : stored.lon, stored.lat);
    };
    ASSERT_LT(inv->stationLongitude(0), header(0).x());
    ASSERT_LT(inv->stationLatitude(1), header(1).y());

    const auto holdsTables = [&](const HUXCollectionInventory &loaded, const char *how) {
        for (const HUXDomain *d : {loaded.domain(), loaded.cruise("A")->domain()}) {
            double w360, w180, e360, e180, south, north;
            d->limits(&w360, &w180, &e360, &e180, &south, &north);
            for (int i = 0; i < loaded.record()->tableStationCount(); ++i) {
                SCOPED_TRACE(testing::Message() << how << ", station " << i);
                const double lon = loaded.stationLongitude(i);
                EXPECT_LE(w360, lon);
                EXPECT_LE(w180, lon - 360.0);
                EXPECT_GE(e360, lon);
                EXPECT_LE(south, loaded.stationLatitude(i));
                EXPECT_GE(north, loaded.stationLatitude(i));
            }
            // The header positions stay inside as well.
            EXPECT_LE(w360, header(0).x());
            EXPECT_GE(north, header(2).y());
        }
    };
    holdsTables(*inv, "built");

    // The cache file as an earlier build wrote it: both records (all
    // cruises and cruise A) with the box of the header positions.
    HUXDomain headerBox;
    for (int i = 0; i < headers.size(); ++i)
        headerBox.addPoint(header(i).x(), header(i).y());
    const auto limitBytes = [](const HUXDomain &d) {
        double l[6];
        d.limits(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (double v : l)
            out << v;
        return b;
    };
    QByteArray bytes = testsupport::readBytes(cachePath());
    const QByteArray now = limitBytes(*inv->domain());
    ASSERT_EQ(bytes.count(now), 2);
    bytes.replace(now, limitBytes(headerBox));
    // The marked fill ratio shows that the domains came from the file.
    ASSERT_NO_FATAL_FAILURE(putMarkedCache(bytes));

    HUXCollectionInventory loaded(c.get());
    ASSERT_EQ(loaded.build(), 1);
    ASSERT_EQ(loaded.record()->fillRatio, 7.25);
    holdsTables(loaded, "loaded");
}

TEST_F(Inventory, StaleOrDamagedCacheIsRebuilt)
{
    make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}})});
    const QByteArray good = testsupport::readBytes(cachePath());
    ASSERT_FALSE(good.isEmpty());
    const QDateTime time = QFileInfo(cachePath()).lastModified();

    // Older than the collection's files.
    putCache(good, c->lastModified().addSecs(-60));
    HUXCollectionInventory stale(c.get());
    EXPECT_EQ(stale.record()->loadCacheFile(cachePath()), 0);
    EXPECT_FALSE(QFileInfo::exists(cachePath()));

    // Cut short, of another version, of another magic.
    QByteArray version = good;
    version[4] = 12;
    QByteArray magic = good;
    magic[0] = 'x';
    for (const QByteArray &bytes : {good.left(good.size() - 3), version, magic}) {
        putCache(bytes, time);
        HUXCollectionInventory damaged(c.get());
        EXPECT_EQ(damaged.record()->loadCacheFile(cachePath()), 0);
        EXPECT_FALSE(QFileInfo::exists(cachePath()));
        EXPECT_FALSE(damaged.record()->built);
        // Built again from the headers, and saved.
        EXPECT_EQ(damaged.build(), 1);
        EXPECT_EQ(damaged.sampleCount(0), 3);
        EXPECT_EQ(damaged.stationLongitude(0), 10);
        EXPECT_TRUE(QFileInfo::exists(cachePath()));
    }
}

TEST_F(Inventory, ProgressIsReportedAtTheFirstStation)
{
    make({station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}})});
    QFile::remove(cachePath());
    HUXCollectionInventory fresh(c.get());
    QList<int> calls;
    EXPECT_EQ(fresh.record()->build([&](int i) { calls.append(i); }), 1);
    EXPECT_EQ(calls, QList<int>{0});
}

class InventoryUpdates : public Inventory
{
protected:
    void SetUp() override
    {
        Inventory::SetUp();
        make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}}),
              station("B", 30, 40, 2001, 5, 6, 7, 8, {{1, 2}, {}, {7, M}}),
              station("A", 50, 60, 2002, 1, 1, 0, 0, {{1}, {2}, {3}})});
    }
    // Replaces station i and tells the inventory, as the application does.
    void edit(int i, const GenericStation &s, bool header, bool data, bool *changed)
    {
        HUXStation before(c.get(), 100);
        ASSERT_EQ(before.readData(i), HUX::NoErr);
        int index = -1;
        ASSERT_EQ(writeGenericStation(c.get(), s, i, &index), HUX::NoErr);
        ASSERT_EQ(index, i);
        HUXStation after(c.get(), 100);
        ASSERT_EQ(after.readData(i), HUX::NoErr);
        *changed = false;
        if (header)
            *changed |= inv->record()->updateStationHeader(&after, i, &before);
        if (data)
            *changed |= inv->record()->updateStationData(&after, i, &before);
    }
};

TEST_F(InventoryUpdates, TimeOfDayOnly)
{
    inv->record()->dirty = false;
    const double lonMin = inv->cruise("B")->domain()->lonMin();
    bool changed = false;
    edit(1, station("B", 30, 40, 2001, 5, 6, 9, 30, {{1, 2}, {}, {7, M}}), true, true, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(inv->record()->dirty);
    EXPECT_EQ(inv->stationTimesOfDay()[1], 9 * 600 + 300);
    EXPECT_EQ(inv->cruise("B")->domain()->lonMin(), lonMin);
    EXPECT_EQ(inv->cruise("B")->stationCount(), 1);

    // Nothing changed: nothing to tell.
    inv->record()->dirty = false;
    edit(1, station("B", 30, 40, 2001, 5, 6, 9, 30, {{1, 2}, {}, {7, M}}), true, true, &changed);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(inv->record()->dirty);
}

TEST_F(InventoryUpdates, PositionAndDateRecomputeTheCruises)
{
    bool changed = false;
    edit(2, station("A", 350, -70, 1990, 3, 4, 0, 0, {{1}, {2}, {3}}), true, false, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(inv->stationLongitude(2), 350);
    EXPECT_EQ(inv->stationLatitude(2), -70);
    EXPECT_EQ(inv->stationDays()[2], absoluteDay(1990, 3, 4));
    const HUXCruiseInfo *a = inv->cruise("A");
    EXPECT_EQ(a->stationCount(), 2);
    EXPECT_EQ(a->firstDate(), absoluteDay(1990, 3, 4));
    EXPECT_EQ(a->lastDate(), absoluteDay(2000, 1, 1));
    EXPECT_EQ(a->domain()->latMin(), -70);
    EXPECT_EQ(a->domain()->latMax(), 20);
    EXPECT_EQ(inv->allCruises()->firstDate(), absoluteDay(1990, 3, 4));
    EXPECT_EQ(inv->allCruises()->stationCount(), 3);
    EXPECT_EQ(inv->domain()->latMin(), -70);
}

TEST_F(InventoryUpdates, StationMovesToANewCruise)
{
    bool changed = false;
    edit(1, station("D", 30, 40, 2001, 5, 6, 7, 8, {{1, 2}, {}, {7, M}}), true, true, &changed);
    EXPECT_TRUE(changed);
    // B lost its only station; D is new with the next id.
    EXPECT_EQ(inv->cruiseLabels(), (QStringList{"A", "D"}));
    EXPECT_EQ(inv->cruise("D")->id(), 2);
    EXPECT_EQ(inv->stationCruiseId(1), 2);
    EXPECT_EQ(inv->cruise("D")->stationCount(), 1);
    EXPECT_EQ(inv->cruise("D")->sampleCount(), 2);

    // The edit reaches the cache when the collection closes, and the next
    // opening takes the inventory from there.
    reopen();
    EXPECT_EQ(inv->cruiseLabels(), (QStringList{"A", "D"}));
    EXPECT_EQ(inv->cruise("D")->id(), 2);
    EXPECT_EQ(inv->stationCruiseId(1), 2);

    const QString report = dir.filePath("cruises.txt");
    inv->record()->writeCruiseReport(report);
    const QList<QByteArray> lines = fileLines(report);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines.at(5).startsWith("All Cruises (2)\t0\t3\t6\t1 - 3\t"));
    EXPECT_TRUE(lines.at(7).startsWith("A\t1\t2\t4\t1 - 3\t"));
    EXPECT_TRUE(lines.at(8).startsWith("D\t3\t1\t2\t2 - 2\t"));
    EXPECT_FALSE(testsupport::readBytes(report).contains("\nB\t"));
}

TEST_F(InventoryUpdates, NewSamplesAdjustCountsAndAvailability)
{
    bool changed = false;
    edit(2, station("A", 50, 60, 2002, 1, 1, 0, 0, {{1, 2, 3}, {}, {7, M, 9}}), true, true,
         &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(inv->sampleCount(2), 3);
    EXPECT_FALSE(inv->availabilityBits()->at(1).testBit(2));
    EXPECT_TRUE(inv->availabilityBits()->at(2).testBit(2));
    EXPECT_EQ(inv->varSampleCount(1), 3);
    EXPECT_EQ(inv->varSampleCount(2), 3);
    EXPECT_EQ(inv->cruise("A")->varSampleCount(1), 3);
    EXPECT_EQ(inv->cruise("A")->sampleCount(), 6);
    EXPECT_EQ(inv->cruise("B")->sampleCount(), 2);
    EXPECT_EQ(inv->sampleCount(-1), 8);
}

TEST_F(InventoryUpdates, StationMovedToTheEnd)
{
    // Station 0 became the last one; the others moved up.
    inv->record()->moveStationToEnd(0, QStringLiteral("A"));
    EXPECT_EQ(inv->stationLongitude(0), 30);
    EXPECT_EQ(inv->stationLongitude(1), 50);
    EXPECT_EQ(inv->stationLongitude(2), 10);
    EXPECT_EQ(inv->stationCruiseId(0), 1);
    EXPECT_EQ(inv->stationCruiseId(2), 0);
    EXPECT_EQ(inv->sampleCount(2), 3);
    EXPECT_FALSE(inv->availabilityBits()->at(1).testBit(0));
    EXPECT_TRUE(inv->availabilityBits()->at(1).testBit(2));
    EXPECT_EQ(inv->cruise("A")->firstStationIndex(), 0);
    EXPECT_EQ(inv->cruise("A")->lastStationIndex(), 2);
    EXPECT_EQ(inv->cruise("B")->firstStationIndex(), 0);
    EXPECT_EQ(inv->cruise("B")->lastStationIndex(), 0);
    EXPECT_DOUBLE_EQ(inv->record()->sortRatio, 4.0 / 3.0);
    EXPECT_TRUE(inv->record()->dirty);
}

TEST_F(Inventory, Reports)
{
    make({station("X", 10, 20, 2020, 3, 5, 12, 0, {{1, 2, 3, 4}, {4, 5, M, M}, {}}),
          station("X", 12, 22, 2020, 4, 1, 12, 0, {{1}, {4}, {}})});
    const QString cruises = dir.filePath("cruises.txt");
    inv->record()->writeCruiseReport(cruises);
    const QList<QByteArray> lines = fileLines(cruises);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(lines.at(0)), Qt::ISODate).isValid());
    EXPECT_EQ(lines.at(1), "Collection: " + QFile::encodeName(c->path()));
    EXPECT_EQ(lines.at(2), QByteArray());
    EXPECT_EQ(lines.at(3), QByteArray("Cruise Label\tCruise ID\tStation Count\tSample Count\t"
                                      "Station ID Range\tLongitude Range\tLatitude Range\t"
                                      "Time Period\tAvailability"));
    EXPECT_EQ(lines.at(4), QByteArray("\t\t\t\t\t\t\t\t"));
    const QByteArray rest = "\t2\t5\t1 - 2\t10\xB0" "E - 12\xB0" "E\t20\xB0" "N - 22\xB0"
                            "N\t05 Mar 2020 - 01 Apr 2020\t96-";
    EXPECT_EQ(lines.at(5), "All Cruises (1)\t0" + rest);
    EXPECT_EQ(lines.at(6), QByteArray("\t\t\t\t\t\t\t\t"));
    EXPECT_EQ(lines.at(7), "X\t1" + rest);

    const QString variables = dir.filePath("variables.txt");
    inv->record()->writeVariableReport(variables);
    const QList<QByteArray> vl = fileLines(variables);
    ASSERT_EQ(vl.size(), 6);
    EXPECT_EQ(vl.at(1), "Collection: " + QFile::encodeName(c->path()));
    EXPECT_EQ(vl.at(3),
              QByteArray("Cruise Label\tVariable Label\tSample Count\tTotal Sample Count"));
    EXPECT_EQ(vl.at(4), QByteArray("X\t1: Depth\t5\t5"));
    EXPECT_EQ(vl.at(5), QByteArray("X\t2: Temperature\t3\t5"));

    // A report that cannot be made is no failure.
    inv->record()->writeCruiseReport(dir.filePath("missing/cruises.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/cruises.txt")));
}

// A back end that keeps history texts, as the format with accession numbers
// does.
class HistoryBackEnd : public PGenCollection
{
public:
    using PGenCollection::PGenCollection;
    int addHistoryEntry(int accessionNumber, const QString &text) override
    {
        entries.append(qMakePair(accessionNumber, text));
        return 41;
    }
    void addHistoryReference(int accessionNumber, int textId) override
    {
        references.append(qMakePair(accessionNumber, textId));
    }
    QList<QPair<int, QString>> entries;
    QList<QPair<int, int>> references;
};

TEST_F(Inventory, CollectionHistoryTextReachesEveryStation)
{
    make({station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("A", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}}),
          station("B", 1, 1, 2000, 1, 1, 0, 0, {{1}, {}, {}})});
    auto *b = new HistoryBackEnd(nullptr, c->path());
    c->replaceBackEnd(b);
    ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
    ASSERT_TRUE(c->inventory());
    int32_t *numbers = c->inventory()->record()->accessionNumbers;
    numbers[0] = 7;
    numbers[1] = 8;
    numbers[2] = 9;
    EXPECT_EQ(c->addHistoryEntry(-1, QStringLiteral("checked")), 41);
    EXPECT_EQ(b->entries, (QList<QPair<int, QString>>{qMakePair(7, QStringLiteral("checked"))}));
    EXPECT_EQ(b->references, (QList<QPair<int, int>>{qMakePair(8, 41), qMakePair(9, 41)}));
    // A station's own text goes to that station only.
    EXPECT_EQ(c->addHistoryEntry(8, QStringLiteral("own")), 41);
    EXPECT_EQ(b->entries.size(), 2);
    EXPECT_EQ(b->references.size(), 2);
}

} // namespace

namespace {

// A session that may only read leaves the cache file as it finds it: a
// stale, damaged or missing cache is rebuilt in memory, never rewritten or
// deleted (another session may be writing it).
TEST_F(Inventory, ReadOnlySessionWritesAndDeletesNoCacheFile)
{
    make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}}),
          station("B", 300, -30, 2001, 2, 3, M, M, {{1, 2}, {}, {7, M}})});
    const QByteArray good = testsupport::readBytes(cachePath());
    ASSERT_FALSE(good.isEmpty());
    const QDateTime time = QFileInfo(cachePath()).lastModified();
    c->close();

    QByteArray damaged = good;
    damaged[0] = 'x';
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QDateTime time;
    };
    const Case cases[] = {{"stale", good, time.addSecs(-3600)},
                          {"damaged", damaged, time},
                          {"cut short", good.left(good.size() - 3), time}};
    for (const Case &k : cases) {
        putCache(k.bytes, k.time);
        {
            std::unique_ptr<HUXCollection> reader = openGenericCollection(dir.filePath("g.var"), 1);
            ASSERT_TRUE(reader) << k.what;
            ASSERT_TRUE(reader->inventory()) << k.what;
            EXPECT_EQ(reader->inventory()->cruiseCount(), 2) << k.what;
            EXPECT_EQ(reader->inventory()->sampleCount(0), 3) << k.what;
        }
        EXPECT_EQ(testsupport::readBytes(cachePath()), k.bytes) << k.what;
    }

    ASSERT_TRUE(QFile::remove(cachePath()));
    {
        std::unique_ptr<HUXCollection> reader = openGenericCollection(dir.filePath("g.var"), 1);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->inventory()->cruiseCount(), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
}

} // namespace

namespace {

// Counts in the cache file that the file's size cannot hold mark it damaged;
// it is rebuilt from the headers. Offsets: magic, version and cruise count
// (4 bytes each), fill and sort ratios (8 each), the accession flag (1),
// then the record of all cruises (7 numbers of 4 bytes, 6 limits of 8, the
// count of per-variable counts at 105, three counts), then the first label.
TEST_F(Inventory, CountsTheFileCannotHoldAreDamage)
{
    make({station("A", 10, 20, 2000, 1, 1, 12, 0, {{1, 2, 3}, {4, 5, 6}, {}}),
          station("B", 300, -30, 2001, 2, 3, M, M, {{1, 2}, {}, {7, M}})});
    const QByteArray good = testsupport::readBytes(cachePath());
    ASSERT_GT(good.size(), 125);
    const QDateTime time = QFileInfo(cachePath()).lastModified();
    struct Case
    {
        const char *what;
        int offset;
        quint32 value;
    };
    const Case cases[] = {{"per-variable counts", 105, 1u << 20},
                          {"label length", 121, 0x7ffffff0u},
                          {"accession tables", 28, 1u}};
    for (const Case &k : cases) {
        QByteArray bytes = good;
        if (k.offset == 28)
            bytes[28] = char(k.value);
        else
            std::memcpy(bytes.data() + k.offset, &k.value, 4);
        ASSERT_NO_FATAL_FAILURE(putCache(bytes, time));
        HUXCollectionInventory loaded(c.get());
        EXPECT_EQ(loaded.record()->loadCacheFile(cachePath()), 0) << k.what;
        EXPECT_EQ(loaded.build(), 2) << k.what;
        EXPECT_EQ(loaded.sampleCount(1), 2) << k.what;
    }
}

} // namespace
