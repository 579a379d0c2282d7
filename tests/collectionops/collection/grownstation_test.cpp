// A station that grows in a generic collection is stored anew at the end:
// the open collection's inventory follows the store, so that a sort and
// condense in the same session finds every station of every cruise.

#include "rewritefixture.h"

#include "huxcruiseinfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace grownstation_test {

using namespace rewritetest;

TEST(GrownStation, TheInventoryFollowsAndASortInTheSameSessionSucceeds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = opstest::pathOf(dir.path(), 100);
    ASSERT_TRUE(makeShuffled(path, 100, 24, 3));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    c->updateInventory(true, false);
    ASSERT_TRUE(c->inventory());
    const Snapshot before = snapshot(*c);
    ASSERT_TRUE(before.problem.isEmpty()) << before.problem.toStdString();
    const int count = c->stationCount();

    // Stations of two cruises grow by a sample each.
    for (int grown : {0, 5}) {
        RStation s(c.get(), RCollection::WorkingStationCapacity);
        ASSERT_EQ(s.readData(grown), HUX::NoErr);
        const QString cruise = s.roleValueText(0);
        // A sample inserted in the data editor, written back at once.
        ASSERT_GE(s.insertSample(5000.0, '1', true), 0);
        EXPECT_EQ(s.stationIndex(), count - 1) << "the grown station moves to the end";
        c->backEnd()->writeStationCount(-1);
        // Its cruise reaches the end now.
        const HUXCruiseInfo *info = c->inventory()->cruise(cruise);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->lastStationIndex(), count - 1);
    }
    // Every station lies inside its cruise's range.
    RStation s(c.get(), RCollection::HeaderStationCapacity);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        const HUXCruiseInfo *info = c->inventory()->cruise(s.roleValueText(0));
        ASSERT_TRUE(info) << i;
        EXPECT_LE(info->firstStationIndex(), i);
        EXPECT_GE(info->lastStationIndex(), i);
    }

    ASSERT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
    ASSERT_EQ(c->stationCount(), count);
    const Snapshot after = snapshot(*c);
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    EXPECT_EQ(orderProblem(after.keys), QString());
    EXPECT_EQ(after.byKey.keys(), before.byKey.keys());
}

} // namespace grownstation_test
