// Cruise summaries on their own: availability texts, dates, merging, the
// index shift after a move, the cache-file form and the report row.

#include "huxcruiseinfo.h"

#include "calendar.h"
#include "huxdomain.h"
#include "pcollectioninventory.h"
#include "pcruiseinfo.h"
#include "platform.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// A record without inventory with the given per-variable counts.
std::unique_ptr<HUXCruiseInfo> withCounts(const QVector<int32_t> &counts, int samples)
{
    std::unique_ptr<HUXCruiseInfo> info(new HUXCruiseInfo(nullptr));
    info->record()->varCounts = counts;
    info->record()->sampleCount = samples;
    return info;
}

TEST(HUXCruiseInfo, AvailabilityText)
{
    // Each digit is the share of samples that carry the variable, in tenths rounded down and
    // capped at 9; a count of 0 gives a dash. With 20 samples, 1 is half a tenth and reads 0, 19
    // is 9.5 tenths and reads 9, and 20 would be 10 and is capped to 9. A dot follows the fifth
    // variable and a bar the tenth, even when no variable comes after them, as "99999." shows. The
    // row with 0 samples pins that no share is worked out from a zero total.
    struct Case
    {
        QVector<int32_t> counts;
        int samples;
        const char *text;
    };
    const Case cases[] = {
        {{10, 0, 5, 10, 10, 1, 0, 0, 0, 10, 3, 10}, 10, "9-599.1---9|39"},
        {{7, 7, 7, 7, 7}, 7, "99999."},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 3, "99999.99999|"},
        {{0, 0, 0, 0, 0, 0}, 0, "-----.-"},
        {{1, 19, 20}, 20, "099"},
        {{}, 5, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withCounts(c.counts, c.samples)->availabilityText(), QLatin1String(c.text))
            << c.text;
}

TEST(HUXCruiseInfo, EmptyRecord)
{
    HUXCruiseInfo info(nullptr);
    EXPECT_EQ(info.id(), -1);
    // An unset range is stored inverted, first above last, so that the first real index or date
    // lowers the one and raises the other without a special case. The same pair marks the dates
    // below.
    EXPECT_EQ(info.firstStationIndex(), 2147483646);
    EXPECT_EQ(info.lastStationIndex(), -2147483646);
    EXPECT_EQ(info.firstDate(), 2147483646);
    EXPECT_EQ(info.lastDate(), -2147483646);
    EXPECT_EQ(info.stationCount(), 0);
    EXPECT_EQ(info.sampleCount(), 0);
    EXPECT_EQ(info.varCount(), 0);
    EXPECT_EQ(info.dateText(false, 4), QStringLiteral("unavailable"));
    EXPECT_EQ(info.dateText(true, 0), QStringLiteral("unavailable"));
    double w = 0, w2 = 0, e = 0, e2 = 0, s = 0, n = 0;
    info.domain()->limits(&w, &w2, &e, &e2, &s, &n);
    EXPECT_EQ(w, 1e10);
    EXPECT_EQ(n, -1e10);
}

TEST(HUXCruiseInfo, CountsAndDates)
{
    auto info = withCounts({4, 0, 2}, 4);
    // r points into the record that info reads from, so a change made through r shows in the next
    // getter call. It is valid as long as info lives.
    PCruiseInfo *r = info->record();
    EXPECT_EQ(info->varCount(), 3);
    EXPECT_EQ(info->varSampleCount(0), 4);
    EXPECT_EQ(info->varSampleCount(2), 2);
    // An index outside 0..varCount()-1 gives -1, which cannot be mistaken for a variable without
    // samples, whose count is 0.
    EXPECT_EQ(info->varSampleCount(-1), -1);
    EXPECT_EQ(info->varSampleCount(3), -1);

    r->firstDate = absoluteDay(2020, 3, 5);
    r->lastDate = absoluteDay(2021, 12, 24);
    EXPECT_EQ(info->dateText(false, 4), QStringLiteral("05 Mar 2020"));
    EXPECT_EQ(info->dateText(true, 4), QStringLiteral("24 Dec 2021"));
    EXPECT_EQ(info->dateText(true, 0), QStringLiteral("2021-12-24"));

    // The arguments are differences, not new totals: samples go 4 - 1 = 3, variable 0 goes 4 - 1 =
    // 3 and variable 1 goes 0 + 3 = 3. The list is shorter than the record's, so variable 2 keeps
    // its 2.
    r->adjustCounts(-1, {-1, 3});
    EXPECT_EQ(info->sampleCount(), 3);
    EXPECT_EQ(info->varSampleCount(0), 3);
    EXPECT_EQ(info->varSampleCount(1), 3);
    EXPECT_EQ(info->varSampleCount(2), 2);
}

// The tables keep positions truncated to 1e-7 degree; a station added by
// its values (as the netCDF-backed inventory adds them) widens the domain
// to its table position too, so a map fitted to the domain lists it.
TEST(HUXCruiseInfo, SetStationAddsTheTablePositionToTheDomain)
{
    // The values have more than seven decimals, so the table position differs from the one passed
    // in: 359.99999999 is cut to 359.9999999, for example. The negative longitude also goes
    // through the shift by 360 degrees.
    const struct
    {
        double lon, lat;
    } cases[] = {{-63.64388333, 44.68426667}, {68.12345678, -47.7654321}, {359.99999999, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
        HUXCruiseInfo info(nullptr);
        info.record()->setStation(0, 3, c.lon, c.lat, -1e10);
        double w = 0, w2 = 0, e = 0, e2 = 0, s = 0, n = 0;
        info.domain()->limits(&w, &w2, &e, &e2, &s, &n);
        // The limits compared here are those of the 0..360 convention, so a western longitude has
        // to be shifted first: -63.64388333 becomes 296.35611667.
        const double lon = c.lon < 0 ? c.lon + 360.0 : c.lon;
        const double packedLon =
            PCollectionInventory::longitudeOf(PCollectionInventory::longitudeEntry(lon));
        const double packedLat =
            PCollectionInventory::latitudeOf(PCollectionInventory::latitudeEntry(c.lat));
        // Both positions have to lie inside. Taking the smaller and the larger of the two keeps
        // the test independent of the side to which the truncation moves a value, which matters
        // for negative latitudes.
        EXPECT_LE(w, std::min(lon, packedLon));
        EXPECT_GE(e, std::max(lon, packedLon));
        EXPECT_LE(s, std::min(c.lat, packedLat));
        EXPECT_GE(n, std::max(c.lat, packedLat));
    }
}

TEST(HUXCruiseInfo, MergeAddsCountsRangesAndAreas)
{
    auto a = withCounts({2, 1}, 2);
    PCruiseInfo *r = a->record();
    r->stationCount = 1;
    r->firstStationIndex = 4;
    r->lastStationIndex = 4;
    r->firstDate = 100;
    r->lastDate = 100;
    r->domain.addPoint(10, 20);

    auto b = withCounts({3, 3}, 3);
    PCruiseInfo *o = b->record();
    o->stationCount = 2;
    o->firstStationIndex = 1;
    o->lastStationIndex = 9;
    o->firstDate = 50;
    o->lastDate = 200;
    o->domain.addPoint(30, -5);

    // Counts add up, variable by variable (2 + 3 and 1 + 3), while ranges take the outer ends:
    // indexes 4..4 and 1..9 give 1..9, days 100..100 and 50..200 give 50..200.
    r->merge(*o);
    EXPECT_EQ(a->stationCount(), 3);
    EXPECT_EQ(a->sampleCount(), 5);
    EXPECT_EQ(a->varSampleCount(0), 5);
    EXPECT_EQ(a->varSampleCount(1), 4);
    EXPECT_EQ(a->firstStationIndex(), 1);
    EXPECT_EQ(a->lastStationIndex(), 9);
    EXPECT_EQ(a->firstDate(), 50);
    EXPECT_EQ(a->lastDate(), 200);
    EXPECT_EQ(a->domain()->lonMin(), 10);
    EXPECT_EQ(a->domain()->lonMax(), 30);
    EXPECT_EQ(a->domain()->latMin(), -5);

    // A record without stations leaves the ranges alone; an empty record
    // takes the length of the counts it merges.
    auto empty = withCounts({0, 0}, 0);
    r->merge(*empty->record());
    EXPECT_EQ(a->firstStationIndex(), 1);
    EXPECT_EQ(a->lastStationIndex(), 9);
    EXPECT_EQ(a->firstDate(), 50);
    EXPECT_EQ(a->lastDate(), 200);
    HUXCruiseInfo all(nullptr);
    // The target starts with no variables at all. Unless it grew to the two counts of r, the sums
    // per variable would have nowhere to go.
    all.record()->merge(*r);
    EXPECT_EQ(all.varCount(), 2);
    EXPECT_EQ(all.varSampleCount(0), 5);
}

TEST(HUXCruiseInfo, StationRemovedAtShiftsLaterIndexes)
{
    HUXCruiseInfo info(nullptr);
    PCruiseInfo *r = info.record();
    r->firstStationIndex = 3;
    r->lastStationIndex = 7;
    // Index 5 lies inside 3..7: the first station comes before it and keeps its index, the last
    // one moves down from 7 to 6.
    r->stationRemovedAt(5);
    EXPECT_EQ(info.firstStationIndex(), 3);
    EXPECT_EQ(info.lastStationIndex(), 6);
    // Now both ends lie behind the removed index, so 3..6 becomes 2..5.
    r->stationRemovedAt(1);
    EXPECT_EQ(info.firstStationIndex(), 2);
    EXPECT_EQ(info.lastStationIndex(), 5);
    // The markers of an unset range stay markers.
    HUXCruiseInfo unset(nullptr);
    // The unset first index, 2147483646, is larger than 0 and would drop by one under the plain
    // rule, after which it would no longer equal the marker.
    unset.record()->stationRemovedAt(0);
    EXPECT_EQ(unset.firstStationIndex(), 2147483646);
    EXPECT_EQ(unset.lastStationIndex(), -2147483646);
}

TEST(HUXCruiseInfo, StreamFormRoundTrips)
{
    auto info = withCounts({5, 0, 7}, 9);
    PCruiseInfo *r = info->record();
    r->id = 3;
    r->stationCount = 2;
    r->firstStationIndex = 4;
    r->lastStationIndex = 11;
    r->firstDate = 700000;
    r->lastDate = 700100;
    r->domain.addPoint(170, 10);
    r->domain.addPoint(190, -10);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Version and byte order are not part of the bytes, so each reader below has to set the
        // same two values before it reads.
        out.setVersion(10);
        out.setByteOrder(QDataStream::LittleEndian);
        r->write(out);
    }
    // 7 integers, 6 doubles, the count and 3 counts.
    ASSERT_EQ(bytes.size(), 7 * 4 + 6 * 8 + 4 + 3 * 4);
    int32_t id;
    // The id is the first field. The raw copy takes the bytes in the order of the host, so this
    // check expects a little-endian machine.
    std::memcpy(&id, bytes.constData(), 4);
    EXPECT_EQ(id, 3);

    QDataStream in(bytes);
    in.setVersion(10);
    in.setByteOrder(QDataStream::LittleEndian);
    // This constructor fills the record straight from the stream; the stream's status, checked
    // next, tells whether the bytes sufficed.
    HUXCruiseInfo back(nullptr, in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(back.id(), 3);
    EXPECT_EQ(back.stationCount(), 2);
    EXPECT_EQ(back.sampleCount(), 9);
    EXPECT_EQ(back.firstStationIndex(), 4);
    EXPECT_EQ(back.lastStationIndex(), 11);
    EXPECT_EQ(back.firstDate(), 700000);
    EXPECT_EQ(back.lastDate(), 700100);
    EXPECT_EQ(back.varCount(), 3);
    EXPECT_EQ(back.varSampleCount(2), 7);
    // The texts stand in for the domain's six doubles: both conventions must survive for the copy
    // to choose 170..190 again.
    EXPECT_EQ(back.lonRangeText(), info->lonRangeText());
    EXPECT_EQ(back.latRangeText(), info->latRangeText());

    // A record cut short does not read as one.
    QDataStream cut(bytes.left(40));
    cut.setVersion(10);
    cut.setByteOrder(QDataStream::LittleEndian);
    HUXCruiseInfo broken(nullptr);
    // The 40 bytes hold the 7 integers (28 bytes) and one and a half doubles, so the data ends in
    // the middle of the domain and read() has to report it.
    EXPECT_FALSE(broken.record()->read(cut));
}

// Replaces the availability text with a fixed word, which shows that the record asks its owner
// through the virtual method instead of building the text itself.
class ShortAvailability : public HUXCruiseInfo
{
public:
    using HUXCruiseInfo::HUXCruiseInfo;
    QString availabilityText() const override { return QStringLiteral("own"); }
};

TEST(HUXCruiseInfo, ReportRow)
{
    ShortAvailability info(nullptr);
    PCruiseInfo *r = info.record();
    r->stationCount = 2;
    r->sampleCount = 30;
    r->firstStationIndex = 0;
    r->lastStationIndex = 4;
    r->firstDate = absoluteDay(2020, 3, 5);
    r->lastDate = absoluteDay(2020, 4, 1);
    r->domain.addPoint(10, 20);
    r->domain.addPoint(12.5, 21);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The row is written through a second handle on the same path. The temporary file must be open
    // before this, since it gets its unique name on opening.
    FILE *out = std::fopen(QFile::encodeName(file.fileName()).constData(), "w");
    ASSERT_TRUE(out);
    r->writeReportRow(out);
    // Closing flushes the C buffer; before that, readAll() could find an empty file.
    std::fclose(out);
    const QByteArray row = file.readAll();
    // The "All Cruises" record has the id -1: its row begins with 0. The
    // availability comes from the owner's own text.
    const QByteArray expected = "0\t2\t30\t1 - 5\t"
                                + Platform::toLocal8Bit(info.lonRangeText()) + "\t"
                                + Platform::toLocal8Bit(info.latRangeText())
                                + "\t05 Mar 2020 - 01 Apr 2020\town";
    EXPECT_EQ(row, expected);
    // The line end is left to the caller of writeReportRow().
    EXPECT_FALSE(row.contains('\n'));
    EXPECT_EQ(info.lonRangeText(), QStringLiteral("10%1E - 12.5%1E").arg(QChar(0x00B0)));
    // The degree sign must come out as the single byte B0. The literals are split after it because
    // E is a hex digit and would otherwise become part of the escape.
    EXPECT_TRUE(row.contains("\t10\xB0" "E - 12.5\xB0" "E\t"));
}

} // namespace

namespace {

// Counts of stations, samples and per-variable samples that would pass the
// 32-bit range stop at its top instead of wrapping into negative numbers
// (the cache file stores them as 32-bit numbers).
TEST(HUXCruiseInfo, CountSumsStopAtTheTopOfTheirRange)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    std::unique_ptr<HUXCruiseInfo> a = withCounts({top - 1, 5}, top - 2);
    a->record()->stationCount = top;
    std::unique_ptr<HUXCruiseInfo> b = withCounts({7, top}, 9);
    b->record()->stationCount = 3;
    // Each sum here passes the top: (top - 1) + 7, 5 + top, (top - 2) + 9 for the samples and top
    // + 3 for the stations.
    a->record()->merge(*b->record());
    EXPECT_EQ(a->record()->stationCount, top);
    EXPECT_EQ(a->record()->sampleCount, top);
    EXPECT_EQ(a->record()->varCounts, QVector<int32_t>({top, top}));

    std::unique_ptr<HUXCruiseInfo> c = withCounts({top - 1, 5}, top - 2);
    // The limit works on each count by itself: variable 0 stops at the top while variable 1 still
    // goes from 5 to 2.
    c->record()->adjustCounts(10, {10, -3});
    EXPECT_EQ(c->record()->sampleCount, top);
    EXPECT_EQ(c->record()->varCounts, QVector<int32_t>({top, 2}));
    // The bottom of the range holds in the same way: -top is one above the smallest value, so
    // subtracting 10 stops there instead of wrapping to a positive number.
    std::unique_ptr<HUXCruiseInfo> d = withCounts({-top, 0}, -top);
    d->record()->adjustCounts(-10, {-10, 0});
    EXPECT_EQ(d->record()->sampleCount, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(d->record()->varCounts.at(0), std::numeric_limits<int32_t>::min());
}

} // namespace
