// The application's collection over real collections on disk: opening and
// its companions, the variable id space with derived variables, labels and
// counts.

#include "opsfixture.h"

#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rkeyvariables.h"
#include "rstation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace opstest;

namespace {

class RCollectionTest : public ::testing::TestWithParam<int>
{
protected:
    QTemporaryDir dir;
};

TEST_P(RCollectionTest, OpenAttachesCompanionsInBothModes)
{
    const QString path = pathOf(dir.path(), GetParam());
    ASSERT_TRUE(makeCollection(path, GetParam(), 25));
    for (int mode : {3, 1}) {
        RCollection c(path, QString());
        EXPECT_EQ(c.workingStation(), nullptr);
        const HUX::Status s = c.open(mode, QString());
        EXPECT_EQ(s, mode == 3 ? HUX::NoErr : HUX::CollReadOnly);
        ASSERT_NE(c.workingStation(), nullptr);
        ASSERT_NE(c.keyVariables(), nullptr);
        ASSERT_NE(c.goodCoverageCriteria(), nullptr);
        ASSERT_NE(c.inventory(), nullptr);
        EXPECT_TRUE(c.inventory()->isValid());
        EXPECT_EQ(c.inventory()->cruiseCount(), 3);
        c.close();
        EXPECT_EQ(c.workingStation(), nullptr);
        EXPECT_EQ(c.inventory(), nullptr);
        c.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RCollectionTest, ::testing::Values(100, 101, 102));

} // namespace
