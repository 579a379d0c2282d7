// Ids, ownership and dependents of the derived-variable set.

#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"

#include <gtest/gtest.h>

namespace rdrvdvariableset_test {

namespace {

using namespace DRVDVART;

// The result is a heap object without a place in a set yet. The tests hand it straight to add(),
// which takes ownership, so they never delete it.
RDrvdVariable *make(int kind, const QVector<int> &inputs = QVector<int>())
{
    auto *v = new RDrvdVariable(QStringLiteral("v"), QString(), 2, kind);
    v->setInputIds(inputs);
    return v;
}

TEST(RDrvdVariableSet, AutomaticAndFixedIds)
{
    RDrvdVariableSet set;
    EXPECT_EQ(set.add(make(POTTEMP)), 32000);
    EXPECT_EQ(set.add(make(RATIO)), 32001);
    // The count of 1 covers 32000 alone, since the ratio lists no inputs. The freed number is used
    // again: the next automatic id is 32000, not 32002.
    EXPECT_EQ(set.removeWithDependents(32000), 1);
    EXPECT_EQ(set.add(make(AOU)), 32000);
    // Coordinates do not keep a requested id: longitude asks for 40000 and gets 100000, the
    // section coordinate asks for 5 and gets 200000. The expression does keep its 40000.
    EXPECT_EQ(set.add(make(LONGITUDE), 40000), 100000);
    EXPECT_EQ(set.add(make(LATITUDE)), 100001);
    EXPECT_EQ(set.add(make(SECTION_COORDINATE), 5), 200000);
    EXPECT_EQ(set.add(make(EXPRESSION), 40000), 40000);
    // The ids come back in ascending order, not in order of insertion: 40000 was added last and
    // stands third.
    EXPECT_EQ(set.ids(), QList<int>({32000, 32001, 40000, 100000, 100001, 200000}));
    EXPECT_EQ(set.variable(100000)->id(), 100000);
    EXPECT_EQ(set.variable(7), nullptr);
}

// Counts its own deletion, so that a test sees what the set lets go.
class CountedVariable : public RDrvdVariable
{
public:
    explicit CountedVariable(int *deleted) : RDrvdVariable(QStringLiteral("v"), QString(), 2, RATIO), m_deleted(deleted) {}
    ~CountedVariable() override { ++*m_deleted; }

private:
    int *m_deleted;
};

TEST(RDrvdVariableSet, AVariableReplacedUnderItsIdIsDeleted)
{
    int deleted = 0;
    {
        // The set lives in an inner scope so that its destructor has run before the last
        // expectation reads the counter.
        RDrvdVariableSet set;
        set.add(new CountedVariable(&deleted), 40000);
        auto *second = new CountedVariable(&deleted);
        set.add(second, 40000);
        EXPECT_EQ(deleted, 1) << "the first one is replaced";
        EXPECT_EQ(set.variable(40000), second);
        set.add(new CountedVariable(&deleted), 41000);
        set.add(make(SECTION_COORDINATE));
        set.add(make(SECTION_COORDINATE));
        // Two ids, 40000 and 41000, plus one section coordinate: the second of those takes the
        // place of the first under 200000.
        EXPECT_EQ(set.count(), 3);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(RDrvdVariableSet, ClearKeepsTheSectionWhenAsked)
{
    RDrvdVariableSet set;
    set.add(make(POTTEMP));
    set.add(make(RATIO));
    set.add(make(SECTION_COORDINATE));
    EXPECT_EQ(set.clear(true), 2);
    EXPECT_EQ(set.ids(), QList<int>({200000}));
    EXPECT_EQ(set.clear(false), 1);
    EXPECT_EQ(set.count(), 0);
}

TEST(RDrvdVariableSet, DependentChains)
{
    RDrvdVariableSet set;
    const int a = set.add(make(POTTEMP, {0, 1, 2}));
    const int b = set.add(make(RATIO, {a, 3}));
    const int c = set.add(make(DERIVATIVE, {0, b}));
    const int d = set.add(make(RATIO, {1, 2}));
    // A dependent numbered below what it uses is found only through ids
    // already collected.
    const int e = set.add(make(RATIO, {c, 0}), 31000);
    // The integral names 200000 before that variable exists; add() accepts this and gives it
    // 32004, the number after d.
    set.add(make(INTEGRAL, {0, 200000}));
    set.add(make(SECTION_COORDINATE));

    QList<int> found;
    set.collectDependents({a}, found);
    EXPECT_EQ(found, QList<int>({b, c}));
    found.clear();
    // Here e, a, c and 32004 read input 0 themselves and b follows through a, while d reads only 1
    // and 2 and stays out.
    set.collectDependents({0}, found);
    EXPECT_EQ(found, QList<int>({e, a, b, c, 32004}));

    // Removing the section coordinate spares the integral that names it as an input, hence 1 and
    // not 2.
    EXPECT_EQ(set.removeWithDependents(200000), 1);
    EXPECT_TRUE(set.contains(32004));
    EXPECT_EQ(set.removeWithDependents(12345), 0);
    // The three are a, b and c. The variable e stays although it reads c, because its lower number
    // has been passed before c is collected.
    EXPECT_EQ(set.removeWithDependents(a), 3);
    EXPECT_EQ(set.ids(), QList<int>({e, d, 32004}));
    EXPECT_EQ(set.removeDependentsOf({1}), 1);
    EXPECT_EQ(set.ids(), QList<int>({e, 32004}));
}

TEST(RDrvdVariableSet, FindByKindAndInputs)
{
    RDrvdVariableSet set;
    set.add(make(RATIO, {1, 2}));
    set.add(make(RATIO, {2, 1}));
    const QVector<int> swapped = {2, 1};
    const QVector<int> other = {3, 1};
    // A null input list matches by kind alone and yields the lowest id; a given list must agree in
    // order too.
    EXPECT_EQ(set.findByKindAndInputs(RATIO, nullptr), 32000);
    EXPECT_EQ(set.findByKindAndInputs(RATIO, &swapped), 32001);
    EXPECT_EQ(set.findByKindAndInputs(RATIO, &other), HUX::MissingInt);
    EXPECT_EQ(set.findByKindAndInputs(POTTEMP, nullptr), HUX::MissingInt);
}

TEST(RDrvdVariableSet, CopyHoldsItsOwnVariables)
{
    RDrvdVariableSet set;
    set.add(make(RATIO, {1, 2}));
    set.add(make(LONGITUDE));
    RDrvdVariableSet copy(set);
    EXPECT_EQ(copy.ids(), set.ids());
    EXPECT_NE(copy.variable(32000), set.variable(32000));
    EXPECT_EQ(copy.variable(32000)->inputIds(), QVector<int>({1, 2}));
    // The original is emptied first, so the copy must answer from objects of its own.
    set.clear(false);
    EXPECT_EQ(copy.variable(100000)->kind(), LONGITUDE);
}

TEST(RDrvdVariable, WholeProfileKindsAndInputs)
{
    for (int kind : {DYNHEIGHT, BVFREQU, DERIVATIVE, INTEGRAL, DERIVATIVE2, TEOS_TURNERANGLE,
                     TEOS_STABILITYRATIO})
        EXPECT_FALSE(RDrvdVariable(QString(), QString(), 2, kind).isSampleWise()) << kind;
    for (int kind : {NONE, POTTEMP, RATIO, TIME, SDNAGGREGATEDVAR})
        EXPECT_TRUE(RDrvdVariable(QString(), QString(), 2, kind).isSampleWise()) << kind;
    RDrvdVariable v(QString(), QString(), 2, RATIO);
    EXPECT_EQ(v.inputId(0), -1);
    EXPECT_EQ(v.addInputId(4), 0);
    EXPECT_EQ(v.addInputId(7), 1);
    EXPECT_EQ(v.addInputId(4), 0);
    // Setting position 3 of a two-entry list extends it and fills the gap at position 2 with 0.
    v.setInputId(3, 9);
    EXPECT_EQ(v.inputIds(), QVector<int>({4, 7, 0, 9}));
    EXPECT_EQ(v.inputVariable(0), nullptr); // no collection
    EXPECT_EQ(v.compute(nullptr, true), 0);
}

} // namespace

} // namespace rdrvdvariableset_test
