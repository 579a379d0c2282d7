// The hint a caller keeps per field for the string pool: it answers the id
// of a text asked for again only while the table under it is unchanged but
// for new texts, and gives the ids and journal of the insert without it.

#include "rstringdictionary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace rstringdictionaryhint_test {

namespace {

class StringPoolHint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pool.setFilePath(dir.filePath(QStringLiteral("stringpool")));
        other.setFilePath(dir.filePath(QStringLiteral("otherpool")));
    }
    QTemporaryDir dir;
    RStringDictionary pool;
    RStringDictionary other;
};

} // namespace

// The ids of a sequence of fields, each with its own hint, are those the
// inserts without hints give a second table.
TEST_F(StringPoolHint, IdsAreThoseOfTheInsertWithoutAHint)
{
    const QStringList fieldA = {"CR1", "CR1", "CR2", "CR2", "CR1", "", "CR3", "CR3"};
    const QStringList fieldB = {"P0", "P1", "P1", "P0", "CR1", "P1", "", "P2"};
    RStringDictionary::Hint hintA;
    RStringDictionary::Hint hintB;
    for (int i = 0; i < fieldA.size(); ++i) {
        EXPECT_EQ(pool.insert(fieldA.at(i), &hintA), other.insert(fieldA.at(i))) << i;
        EXPECT_EQ(pool.insert(fieldB.at(i), &hintB), other.insert(fieldB.at(i))) << i;
    }
    EXPECT_EQ(pool.count(), other.count());
    for (int id = 0; id < other.count(); ++id)
        EXPECT_EQ(pool.text(id), other.text(id)) << id;
}

// After a text is replaced, after the table is emptied, or in another
// table, the hint's id no longer stands for its text.
TEST_F(StringPoolHint, AChangedEmptiedOrOtherTableIgnoresTheHint)
{
    struct Case
    {
        const char *what;
        std::function<void(RStringDictionary &)> change;
        int expected; // the id "A" gets after the change
    };
    const std::vector<Case> cases = {
        {"replaced", [](RStringDictionary &t) { t.replace(0, QStringLiteral("Z")); }, 1},
        {"emptied", [](RStringDictionary &t) { t.clear(); t.insert(QStringLiteral("Y")); }, 1},
    };
    for (const Case &c : cases) {
        RStringDictionary table;
        RStringDictionary::Hint hint;
        ASSERT_EQ(table.insert(QStringLiteral("A"), &hint), 0) << c.what;
        c.change(table);
        EXPECT_EQ(table.insert(QStringLiteral("A"), &hint), c.expected) << c.what;
        EXPECT_EQ(table.text(c.expected), QStringLiteral("A")) << c.what;
    }
    RStringDictionary::Hint hint;
    ASSERT_EQ(pool.insert(QStringLiteral("A"), &hint), 0);
    other.insert(QStringLiteral("B"));
    EXPECT_EQ(other.insert(QStringLiteral("A"), &hint), 1) << "a hint of another table";
    EXPECT_EQ(other.text(1), QStringLiteral("A"));
}

} // namespace rstringdictionaryhint_test
