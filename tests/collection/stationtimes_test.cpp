// A station's time of day as the program shows and exports it: hours and
// minutes, the seconds only when there are some. Stations are written to a
// CF6 file and read back by a second collection object.

#include "binarycollections.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "missingvalues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stationtimes_test {

namespace {

using V = HUXVariable;
constexpr double M = HUX::MissingValue;

// One station's time and the three texts expected for it. M as minute or second means the station
// has none, which differs from 0: minute 0 shows as "00", a missing minute not at all.
struct TimeCase
{
    const char *what;
    double hour, minute, second;
    const char *time;     // timeText(0)
    const char *compact;  // timeText(2)
    const char *dateTime; // dateTimeText()
};

} // namespace

TEST(StationTimes, SecondsOnlyWhenThereAreSome)
{
    // A quarter of a second counts as no seconds. The compact form leaves seconds out even when
    // there are some, and without a minute it puts two blanks in its place, so it stays four
    // characters wide.
    const TimeCase cases[] = {
        {"whole minute", 12, 30, 0, "12:30", "1230", "2016-03-05T12:30"},
        {"seconds", 12, 30, 5, "12:30:05", "1230", "2016-03-05T12:30:05"},
        {"a fraction of the first second", 12, 30, 0.25, "12:30", "1230", "2016-03-05T12:30"},
        {"no seconds", 12, 30, M, "12:30", "1230", "2016-03-05T12:30"},
        {"midnight", 0, 0, 0, "00:00", "0000", "2016-03-05T00:00"},
        {"last second of the day", 23, 59, 59, "23:59:59", "2359", "2016-03-05T23:59:59"},
        {"no minute", 7, M, 0, "07", "07  ", "2016-03-05T07"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("times.hux"));
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
        ASSERT_TRUE(c);
        for (const TimeCase &t : cases) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QString::fromLatin1(t.what), 3);
            binarytest::setMeta(s, V::METAYEAR, 2016);
            binarytest::setMeta(s, V::METAMONTH, 3);
            binarytest::setMeta(s, V::METADAY, 5);
            binarytest::setMeta(s, V::METAHOUR, t.hour);
            binarytest::setMeta(s, V::METAMINUTE, t.minute);
            binarytest::setMeta(s, V::METASECOND, t.second);
            // Stop at the first failure: station i of the file has to be cases[i], and a station
            // left out would shift those after it.
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr) << t.what;
        }
    }
    HUXCollection again(path, QString());
    // Success shows here as CollReadOnly, not NoErr. The writing collection is already destroyed
    // at the end of its block.
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    // One station object serves all headers, so a part missing in one must not keep the value read
    // before: the last case follows 23:59:59 and has to give "07", not "07:59".
    HUXStation s(&again, 100);
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i) {
        const TimeCase &t = cases[i];
        SCOPED_TRACE(t.what);
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        EXPECT_EQ(s.timeText(0), QString::fromLatin1(t.time));
        EXPECT_EQ(s.timeText(2), QString::fromLatin1(t.compact));
        EXPECT_EQ(s.dateTimeText(), QString::fromLatin1(t.dateTime));
    }
}

} // namespace stationtimes_test
