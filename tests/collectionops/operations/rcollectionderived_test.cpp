// Derived variables through the application's collection and station on
// CF6 collections on disk: creating, labelling, copying and removing them
// with their dependents, moving them to a collection of another layout by
// key variables, and computing them through the station's value cache with
// a kind registered in the kind table, over many stations with missing
// inputs, sample filters and flags read back through a second station.

#include "../../collection/support/binarycollections.h"

#include "drvdcatalogue.h"
#include "drvdkinds.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace rcollectionderived_test {

namespace {

using namespace DRVDVART;
using binarytest::V;

// Sixty stations run through whole cycles of the patterns below that repeat after 2, 4, 5 and 6
// stations, and through eight of the one that repeats after 7, so the gaps meet in many
// combinations.
constexpr int Stations = 60;
// A kind number no family uses, for the computation registered here.
constexpr int TestKind = 150;

// Gives 4 to 9 samples: station 5 has 9, station 6 starts again at 4. The lower bound matters
// because the patterns below touch samples 0, 1 and 2, which must exist in every station.
int samplesOf(int i)
{
    return 4 + i % 6;
}
// Concerns stations 0, 4, 8 and so on, at sample 1 only. Salinity is missing only at sample 0, so
// the two gaps never fall on the same sample. Station 24 has both and still keeps two complete
// samples out of four.
bool temperatureMissing(int i, int k)
{
    return i % 4 == 0 && k == 1;
}
// Concerns stations 3, 10, 17 and so on.
bool salinityMissing(int i, int k)
{
    return i % 7 == 3 && k == 0;
}
// Sample 2 of odd stations gets salinity flag '4'. No input is ever missing at sample 2, so the
// flag sits on a sample that is computed and can be followed into the result.
bool salinityQuestionable(int i, int k)
{
    return i % 2 == 1 && k == 2;
}
// Stations 0, 5, 10 and so on get no oxygen values at all, which differs from oxygen that is
// missing at single samples.
bool hasOxygen(int i)
{
    return i % 5 != 0;
}
// The expected results are worked out from this formula again, not read back from disk. Station 1
// sample 0 gives 2.5.
double temperatureOf(int i, int k)
{
    return 2.0 + 0.5 * i + k;
}
// Station 1 sample 0 gives 34.01.
double salinityOf(int i, int k)
{
    return 34.0 + 0.01 * (i + k);
}

// Depth, Temperature, Salinity and Oxygen (without shuffled), or Oxygen,
// Salinity, Depth and Temperature; without salinity when asked.
bool makeCollection(const QString &path, bool shuffled, bool withSalinity = true)
{
    auto var = [](const char *label, const char *units) {
        return binarytest::dataVariable(QString::fromLatin1(label), V::DOUBLE, 8,
                                        QString::fromLatin1(units));
    };
    // The list order decides the variable ids that the tests use. Unshuffled, depth is 0,
    // temperature 1, salinity 2 and oxygen 3; shuffled, oxygen is 0, salinity 1, depth 2 and
    // temperature 3.
    QList<HUXVariable *> data;
    if (shuffled)
        data = {var("Oxygen", "umol/kg"), var("Salinity", ""), var("Depth", "m"),
                var("Temperature", "degC")};
    else
        data = {var("Depth", "m"), var("Temperature", "degC"), var("Salinity", ""),
                var("Oxygen", "umol/kg")};
    // takeAt removes the entry and hands over its pointer, so it has to be deleted here. Later
    // variables move down by one: the shuffled list becomes oxygen 0, depth 1, temperature 2.
    if (!withSalinity)
        delete data.takeAt(shuffled ? 1 : 2);
    // Depth is the primary variable in every layout, at index 0, 2 or 1. The loop has no end
    // check, so each list above must contain a variable labelled Depth.
    int primary = 0;
    while (data.at(primary)->label() != QLatin1String("Depth"))
        ++primary;
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), data, primary);
    if (!c)
        return false;
    // Values are written by label because the positions differ between layouts. The result is -1
    // for an absent label, which is why salinity is written only when the collection has it.
    auto index = [&c](const char *label) {
        for (int v = 0; v < c->variableCount(); ++v)
            if (c->variable(v)->label() == QLatin1String(label))
                return v;
        return -1;
    };
    for (int i = 0; i < Stations; ++i) {
        HUXStation s(c.get(), 100);
        const int n = samplesOf(i);
        s.resetMetaData();
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 10));
        binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
        binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("B"));
        binarytest::setMeta(s, V::METALONGITUDE, 10.0 + i);
        binarytest::setMeta(s, V::METALATITUDE, -40.0 + i);
        QVector<double> depth(n), t(n), sal(n), ox(n);
        // Flags are characters, not numbers: '1' and not 1.
        QVector<quint8> ones(n, '1'), salFlags(n, '1');
        for (int k = 0; k < n; ++k) {
            depth[k] = 10.0 * k;
            // A missing sample holds the missing value while its flag stays '1', so only the value
            // tells that there is nothing there.
            t[k] = temperatureMissing(i, k) ? HUX::MissingValue : temperatureOf(i, k);
            sal[k] = salinityMissing(i, k) ? HUX::MissingValue : salinityOf(i, k);
            salFlags[k] = salinityQuestionable(i, k) ? '4' : '1';
            ox[k] = 200.0 + k;
        }
        s.setValues(c->variable(index("Depth")), n, depth.constData(), ones.constData());
        s.setValues(c->variable(index("Temperature")), n, t.constData(), ones.constData());
        if (withSalinity)
            s.setValues(c->variable(index("Salinity")), n, sal.constData(), salFlags.constData());
        // Skipping the call, instead of writing missing values, is what makes a station without
        // oxygen.
        if (hasOxygen(i))
            s.setValues(c->variable(index("Oxygen")), n, ox.constData(), ones.constData());
        // The ASSERT macros work only in functions returning void. A failure is therefore recorded
        // here with its station number and passed on as false, on which the calling test stops.
        if (s.write(-1, false, true) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Returns null for every status but NoErr, so a collection that opens with some other status
// counts as a failure too.
std::unique_ptr<RCollection> openCollection(const QString &path)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    // The test that copies between collections dereferences keyVariables() without a check, so
    // they are attached here when opening did not provide them.
    if (!c->keyVariables())
        c->attachCompanions();
    return c;
}

// 2 x temperature + salinity wherever both are present.
int twiceTemperaturePlusSalinity(RDrvdComputeFrame &f)
{
    // The count returned is the number of samples that got a value. Inputs are numbered by their
    // place in the variable's input list, so with inputs {1, 2} input 0 is temperature and input 1
    // is salinity.
    int n = 0;
    for (int i = 0; i < f.sampleCount; ++i) {
        // A skipped sample is not touched; the tests expect the missing value and flag '1' there.
        if (HUX::isMissing(f.input(0, i)) || HUX::isMissing(f.input(1, i)))
            continue;
        // Station 1 sample 0 gives 2 x 2.5 + 34.01 = 39.01. No flag is given here, yet the station
        // test expects '4' where salinity carries '4'.
        f.setComputed(i, 2.0 * f.input(0, i) + f.input(1, i));
        ++n;
    }
    return n;
}

// Oxygen at every sample, whatever the temperature input holds there.
int oxygenKeptWithMissingInputs(RDrvdComputeFrame &f)
{
    // Input 0 is deliberately not looked at. Values and flags are written straight into the
    // frame's arrays, and flag '0' is used because it differs from the '1' of the stored samples,
    // so it shows whether the frame changed anything afterwards.
    int n = 0;
    for (int i = 0; i < f.sampleCount; ++i) {
        f.values[i] = f.input(1, i);
        f.flags[i] = '0';
        ++n;
    }
    return n;
}

// Each test gets its own collection A on disk, an empty set attached to it and the test kind
// registered. The kind table is shared by the whole process, so what SetUp registers must be taken
// out again in TearDown.
class RCollectionDerivedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeCollection(path("A"), false));
        c = openCollection(path("A"));
        ASSERT_TRUE(c);
        // The collection holds only a pointer to the set here, and addDerivedVariable and the
        // removals act on this set from now on.
        c->setDerivedVariableSet(&set);
        DrvdKindEntry e;
        e.kind = TestKind;
        e.compute = twiceTemperaturePlusSalinity;
        registerDrvdKind(e);
    }
    // This runs even when an ASSERT in SetUp failed, so the collection may be null. The set is
    // detached before either of the two is destroyed.
    void TearDown() override
    {
        unregisterDrvdKind(TestKind);
        if (c)
            c->setDerivedVariableSet(nullptr);
    }

    QString path(const char *name) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".hux");
    }

    // Hands out a raw pointer: a test either adds it to a collection or keeps it in a unique_ptr.
    // A kind without a catalogue entry, such as the test kind, is labelled Test. The status is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    RDrvdVariable *make(RCollection *in, int kind, const QVector<int> &inputs,
                        const QVector<int> &ints = {}, const QVector<double> &doubles = {})
    {
        const DrvdVarInfo info = RDrvdVariable::catalogueEntry(kind);
        int status = -1;
        QString message;
        auto *v = new RDrvdVariable(&status, &message, in,
                                    info.isEmpty() ? QStringLiteral("Test") : info.label,
                                    info.units, kind, info.significantDigits, inputs, ints,
                                    doubles);
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        v->updateLabelAndUnits();
        return v;
    }

    // Members are destroyed in reverse order, so the collection goes first, then the set, and the
    // directory with the files last.
    QTemporaryDir dir;
    RDrvdVariableSet set;
    std::unique_ptr<RCollection> c;
};

// The rows build a chain: the ratio reads the potential temperature and the derivative reads the
// ratio, while the integral hangs on the quality flag of oxygen. Labels contain the labels of
// their inputs, so one wrong input shows in every later text.
TEST_F(RCollectionDerivedTest, CreateLabelCopyAndRemoveWithDependents)
{
    struct Row {
        int kind;
        QVector<int> inputs;
        QVector<int> ints;
        QVector<double> doubles;
        // Ids count up from 32000 in the order of adding. Latitude gets 100001 and uses up none of
        // these numbers, so the quality flag after it is 32003.
        int id;
        const char *display; // numbered display label
    };
    // Later rows use the earlier derived ids as inputs.
    const Row rows[] = {
        {POTTEMP, {0, 1, 2}, {0}, {1000}, 32000,
         "drvd: Potential Temperature (EOS80) ~$q~#~_1~_0~_0~_0 [degC]"},
        {RATIO, {32000, 1}, {}, {}, 32001,
         "drvd: Ratio (Potential Temperature (EOS80) ~$q~#~_1~_0~_0~_0 [degC] / Temperature [degC])"},
        {DERIVATIVE, {0, 32001}, {}, {}, 32002,
         "drvd: d/d_Depth { Ratio (Potential Temperature (EOS80) ~$q~#~_1~_0~_0~_0 [degC] / "
         "Temperature [degC]) } [ (m)~^-~^1]"},
        {LATITUDE, {}, {}, {}, 100001, "drvd: Latitude [degrees_North]"},
        {QUALITYFLAG, {3}, {}, {}, 32003, "drvd: QF_Oxygen"},
        {INTEGRAL, {0, 32003}, {}, {5}, 32004, "drvd: Integral_5 { QF_Oxygen } * d_Depth [ * m]"},
    };
    // The order of the rows must be kept, because an input id such as 32000 exists only once its
    // row has been added.
    for (const Row &r : rows) {
        RDrvdVariable *v = make(c.get(), r.kind, r.inputs, r.ints, r.doubles);
        EXPECT_EQ(c->addDerivedVariable(v, HUX::MissingInt), r.id) << r.display;
        EXPECT_EQ(c->variable(r.id), v);
        EXPECT_EQ(c->derivedVariable(r.id), v);
        EXPECT_EQ(v->displayLabel(false, true), QString::fromUtf8(r.display));
    }
    // The ids come back in ascending order, not in the order of adding: latitude was the fourth
    // row and stands last.
    EXPECT_EQ(c->variableIds(false, true), QList<int>({32000, 32001, 32002, 32003, 32004, 100001}));
    EXPECT_EQ(c->derivedVariableId(RATIO), 32001);
    // Passing inputs narrows the search from the kind alone to the kind computed from just these
    // variables.
    const QVector<int> qfInputs = {3};
    EXPECT_EQ(c->derivedVariableOfKind(QUALITYFLAG, &qfInputs), c->derivedVariable(32003));

    // A copy of the set (a copied view) holds copies under the same ids.
    {
        // The copy has objects of its own, as the differing pointers show, but they refer to the
        // same collection and the same input ids.
        RDrvdVariableSet copy(set);
        ASSERT_EQ(copy.ids(), set.ids());
        for (int id : set.ids()) {
            EXPECT_NE(copy.variable(id), set.variable(id));
            EXPECT_EQ(copy.variable(id)->displayLabel(), set.variable(id)->displayLabel());
            EXPECT_EQ(copy.variable(id)->inputIds(), set.variable(id)->inputIds());
            EXPECT_EQ(copy.variable(id)->collection(), c.get());
        }
    }

    // Dependents are followed through several levels: 32001 reads 32000, and 32002 reads only
    // 32001. The variable asked about is not in the list itself.
    QList<int> dependents;
    c->dependentDerivedVariables({32000}, &dependents);
    EXPECT_EQ(dependents, QList<int>({32001, 32002}));
    // Removing the potential temperature takes what is computed from it.
    EXPECT_EQ(c->removeDerivedVariable(32000), 3);
    // The count of 3 above includes 32000 itself, unlike the list of dependents.
    EXPECT_EQ(c->variableIds(false, true), QList<int>({32003, 32004, 100001}));
    EXPECT_EQ(c->variable(32001), nullptr);
    // Dependents of a data variable go, the data variable stays.
    EXPECT_EQ(c->removeDependentDerivedVariables({3}), 2);
    // 32003 reads oxygen and 32004 reads 32003, which makes the two removed. Latitude has no
    // inputs and is not affected.
    EXPECT_EQ(c->variableIds(false, true), QList<int>({100001}));
    // An unknown id is no error; it removes nothing and gives 0.
    EXPECT_EQ(c->removeDerivedVariable(12345), 0);
    // The id -1 names no single variable but takes out what is left, here latitude alone, so that
    // only the four data variables remain.
    EXPECT_EQ(c->removeDerivedVariable(-1), 1);
    EXPECT_EQ(c->totalVariableCount(), 4);
}

// An input id means something only within its own collection, so a copy for another one must
// translate each id. B has all four variables in another order, and C also lacks salinity.
TEST_F(RCollectionDerivedTest, CopiesFollowTheKeyVariablesOfAnotherCollection)
{
    ASSERT_TRUE(makeCollection(path("B"), true));
    ASSERT_TRUE(makeCollection(path("C"), true, false));
    std::unique_ptr<RCollection> b = openCollection(path("B"));
    std::unique_ptr<RCollection> noSalinity = openCollection(path("C"));
    ASSERT_TRUE(b && noSalinity);
    // Roles 1 depth, 2 temperature, 4 salinity, 5 oxygen.
    for (auto assoc : {std::make_pair(1, 0), std::make_pair(2, 1), std::make_pair(4, 2),
                       std::make_pair(5, 3)})
        c->keyVariables()->setRoleAssociation(assoc.first, assoc.second);
    for (auto assoc : {std::make_pair(1, 2), std::make_pair(2, 3), std::make_pair(4, 1),
                       std::make_pair(5, 0)})
        b->keyVariables()->setRoleAssociation(assoc.first, assoc.second);
    // Role 4 is left out because this collection has no salinity to give it.
    for (auto assoc : {std::make_pair(1, 1), std::make_pair(2, 2), std::make_pair(5, 0)})
        noSalinity->keyVariables()->setRoleAssociation(assoc.first, assoc.second);

    // These two are never added to a collection, so the test owns them.
    std::unique_ptr<RDrvdVariable> aou(make(c.get(), AOU, {0, 1, 2, 3}, {0}));
    std::unique_ptr<RDrvdVariable> ratio(make(c.get(), RATIO, {3, 1}));
    struct Case {
        RDrvdVariable *source;
        RCollection *target;
        QVector<int> inputs; // empty: the copy becomes NONE
    };
    // For B the oxygen utilisation inputs {0, 1, 2, 3} stand for roles 1, 2, 4 and 5, which B
    // gives to variables 2, 3, 1 and 0. The ratio {3, 1} is oxygen over temperature and becomes
    // {0, 3}.
    const Case cases[] = {
        {aou.get(), b.get(), {2, 3, 1, 0}},      // every role found in the other order
        {ratio.get(), b.get(), {0, 3}},          // by label and units
        {aou.get(), noSalinity.get(), {}},       // partial: no salinity there
        {ratio.get(), noSalinity.get(), {0, 2}}, // both inputs are there
        {aou.get(), c.get(), {0, 1, 2, 3}},      // the same collection: unchanged
    };
    for (const Case &k : cases) {
        // The constructor with a target collection does the translation; no further call is
        // needed.
        RDrvdVariable copy(*k.source, k.target);
        SCOPED_TRACE(qPrintable(k.source->label() + QLatin1String(" into ") + k.target->name()));
        // One input that cannot be found spoils the whole copy: it keeps neither its kind nor a
        // collection, instead of holding a partly translated input list.
        if (k.inputs.isEmpty()) {
            EXPECT_EQ(copy.kind(), NONE);
            EXPECT_EQ(copy.collection(), nullptr);
            continue;
        }
        EXPECT_EQ(copy.kind(), k.source->kind());
        EXPECT_EQ(copy.collection(), k.target);
        EXPECT_EQ(copy.inputIds(), k.inputs);
        for (int i = 0; i < k.inputs.size(); ++i)
            EXPECT_EQ(copy.inputVariable(i)->displayLabel(), k.source->inputVariable(i)->displayLabel());
    }
    // Checking alone, ids that differ say no and stay as they are.
    QVector<int> ids = aou->inputIds();
    // The false argument asks for a check only. B would need {2, 3, 1, 0}, so {0, 1, 2, 3} is
    // refused and, as the next check shows, not rewritten.
    EXPECT_FALSE(RDrvdVariable::remapInputs(b.get(), AOU, {0}, &ids, false, c.get()));
    EXPECT_EQ(ids, aou->inputIds());
    // These are the ids that B itself gives to the four roles, so there is nothing left to
    // translate and the check agrees.
    ids = {2, 3, 1, 0};
    EXPECT_TRUE(RDrvdVariable::remapInputs(b.get(), AOU, {0}, &ids, false, c.get()));
}

TEST_F(RCollectionDerivedTest, StationsComputeThroughTheRegisteredKind)
{
    RDrvdVariable *v = make(c.get(), TestKind, {1, 2});
    const int id = c->addDerivedVariable(v, HUX::MissingInt);
    RStation s(c.get(), 1000);
    // A station with no earlier requests for this variable, so its results cannot come from the
    // values held by the first one.
    RStation second(c.get(), 1000);
    int computedStations = 0;
    for (int i = 0; i < Stations; ++i) {
        ASSERT_EQ(s.readData(i), HUX::NoErr);
        const int n = samplesOf(i);
        ASSERT_EQ(s.sampleCount(), n);
        const double *values = s.varValues(v, false);
        ASSERT_TRUE(values) << i;
        // Flags belong to the same derived variable and are checked sample by sample next to the
        // values.
        const quint8 *flags = s.qualityFlags(v);
        ASSERT_TRUE(flags);
        int expectedCount = 0;
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(QStringLiteral("station %1 sample %2").arg(i).arg(k).toStdString());
            if (temperatureMissing(i, k) || salinityMissing(i, k)) {
                EXPECT_EQ(values[k], HUX::MissingValue);
                EXPECT_EQ(flags[k], '1');
                continue;
            }
            ++expectedCount;
            EXPECT_DOUBLE_EQ(values[k], 2.0 * temperatureOf(i, k) + salinityOf(i, k));
            EXPECT_EQ(flags[k], salinityQuestionable(i, k) ? '4' : '1');
        }
        // The count covers samples with a value, not all samples: station 0 has four, lacks
        // temperature at sample 1 and so gives 3.
        EXPECT_EQ(s.varSampleCount(id), expectedCount);
        computedStations += expectedCount > 0;
        // A second station reads the same from storage and computes the same.
        ASSERT_EQ(second.readData(i), HUX::NoErr);
        const double *again = second.varValues(v, false);
        ASSERT_TRUE(again);
        // Exact equality is right here, since both stations do the same arithmetic on the same
        // stored numbers.
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(again[k], values[k]);
    }
    // No station may drop out: the gaps take at most two samples and there are at least four.
    EXPECT_EQ(computedStations, Stations);
}

TEST_F(RCollectionDerivedTest, SampleFilterAndRequiredInputs)
{
    RDrvdVariable *v = make(c.get(), TestKind, {1, 2});
    c->addDerivedVariable(v, HUX::MissingInt);
    // A required input without values in the station: nothing computed.
    RDrvdVariable *withOxygen = make(c.get(), TestKind, {1, 3});
    const int oxygenId = c->addDerivedVariable(withOxygen, HUX::MissingInt);

    RStation s(c.get(), 1000);
    HUXSampleFilter filter;
    // Depth is variable 0 and rises by 10 for each sample, so the range keeps samples 0 to 2,
    // which is the k < 3 tested below.
    filter.setValueRange(0, 0.0, 25.0); // depths 0, 10 and 20 pass
    s.setSampleFilter(filter);
    // Stations 5 and 10 have no oxygen, and station 10 also lacks salinity at sample 0. There only
    // samples 1 and 2 are left after filtering.
    for (int i : {1, 2, 5, 6, 10}) {
        ASSERT_EQ(s.readData(i), HUX::NoErr);
        const int n = samplesOf(i);
        const double *unfiltered = s.varValues(v, false);
        const double *filtered = s.varValues(v, true);
        ASSERT_TRUE(unfiltered && filtered);
        for (int k = 0; k < n; ++k) {
            const bool present = !temperatureMissing(i, k) && !salinityMissing(i, k);
            // Both forms are requested anew for each sample, in turn, so a result left over from
            // the other form would show up at once.
            EXPECT_EQ(!HUX::isMissing(s.varValues(v, false)[k]), present) << i << " " << k;
            EXPECT_EQ(!HUX::isMissing(s.varValues(v, true)[k]), present && k < 3) << i << " " << k;
        }
        const double *ox = s.varValues(withOxygen, false);
        ASSERT_TRUE(ox);
        // Without oxygen the pointer is still valid and the array has its full length; all values
        // are missing and the count is 0.
        if (!hasOxygen(i)) {
            EXPECT_EQ(QVector<double>(ox, ox + n), QVector<double>(n, HUX::MissingValue));
            EXPECT_EQ(s.varSampleCount(oxygenId), 0);
        } else {
            EXPECT_GT(s.varSampleCount(oxygenId), 0);
        }
    }
}

// What a missing input gives is the kind's own rule: the frame takes back
// no value that a kind wrote at a sample with a missing input.
TEST_F(RCollectionDerivedTest, TheFrameLeavesMissingInputsToTheKind)
{
    // This takes the place of the computation registered in SetUp under the same number, before
    // any station has computed the variable.
    DrvdKindEntry e;
    e.kind = TestKind;
    e.compute = oxygenKeptWithMissingInputs;
    registerDrvdKind(e);
    RDrvdVariable *v = make(c.get(), TestKind, {1, 3});
    c->addDerivedVariable(v, HUX::MissingInt);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readData(4), HUX::NoErr); // temperature missing at sample 1
    const double *values = s.varValues(v, false);
    ASSERT_TRUE(values);
    // Oxygen is 200 plus the sample number, so 201 at sample 1, although the temperature there is
    // missing. Value and flag '0' both come through as the kind wrote them.
    EXPECT_EQ(values[1], 201.0);
    EXPECT_EQ(s.qualityFlags(v)[1], '0');
}

// Values that cannot be computed come back as a full array of missing values and never as a null
// pointer.
TEST_F(RCollectionDerivedTest, KindsWithoutComputationGiveMissingValues)
{
    // Which of these kinds have a computation depends on what is registered, so those that have
    // one are passed over.
    for (int kind : {int(POTTEMP), int(ADTG), int(NONE)}) {
        if (hasDrvdKindComputation(kind))
            continue;
        // This constructor takes no collection, so the collection and the inputs are set
        // afterwards and the status check in make is not involved.
        RDrvdVariable *v = new RDrvdVariable(QStringLiteral("Unavailable"), QString(), 2, kind);
        v->setCollection(c.get());
        v->setInputIds({0, 1, 2});
        const int id = c->addDerivedVariable(v, HUX::MissingInt);
        RStation s(c.get(), 1000);
        ASSERT_EQ(s.readData(3), HUX::NoErr);
        // Clearing first ensures that the error text checked below was set by this request.
        HUX::clearLastError();
        const double *values = s.varValues(v, false);
        ASSERT_TRUE(values) << kind;
        EXPECT_EQ(QVector<double>(values, values + s.sampleCount()),
                  QVector<double>(s.sampleCount(), HUX::MissingValue));
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("has no computation"))) << kind;
        EXPECT_EQ(s.varSampleCount(id), 0);
        c->removeDerivedVariable(id);
    }
    // An input id that names no variable stops the computation before it.
    RDrvdVariable *dangling = make(c.get(), TestKind, {1, 77});
    c->addDerivedVariable(dangling, HUX::MissingInt);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readData(2), HUX::NoErr);
    const double *values = s.varValues(dangling, false);
    ASSERT_TRUE(values);
    // Station 2 has temperature and salinity at sample 0, so the missing value can only come from
    // the unknown id.
    EXPECT_TRUE(HUX::isMissing(values[0]));
}

TEST_F(RCollectionDerivedTest, AggregationTextNamesTheInputsWithSamples)
{
    // Of the two codes given to temperature only the P01 one appears in the expected text; the P06
    // code is left out.
    c->variable(1)->setCodes(QStringLiteral("SDN:P01::TEMPPR01 SDN:P06::UPAA"));
    c->variable(3)->setCodes(QStringLiteral("SDN:P01::DOXYZZXX"));
    int status = -1;
    QString message;
    auto *v = new RDrvdVariable(&status, &message, c.get(), QStringLiteral("*Aggregate"),
                                QString(), SDNAGGREGATEDVAR, 3, {1, 2, 3}, {1, 0},
                                {1, 1, 1, 0, 0, 0}, {}, HUXQualityFlagSet::SEADATANET);
    ASSERT_EQ(status, HUX::NoErr);
    c->addDerivedVariable(v, HUX::MissingInt);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readData(1), HUX::NoErr);
    EXPECT_TRUE(v->sdnAggregationText(&s).isEmpty()); // the variable has no codes yet
    // The variable's own code forms the left side of the text, so without it there is nothing to
    // write.
    v->setCodes(QStringLiteral("SDN:P35::EPC00001"));
    // Salinity has samples but no codes; oxygen has both in station 1 only.
    EXPECT_EQ(v->sdnAggregationText(&s),
              QStringLiteral("SDN:P35::EPC00001 = [ SDN:P01::TEMPPR01 | SDN:P01::DOXYZZXX ]"));
    // Station 5 has no oxygen values, so its code drops out although the variable still lists
    // oxygen as an input.
    ASSERT_EQ(s.readData(5), HUX::NoErr);
    EXPECT_EQ(v->sdnAggregationText(&s), QStringLiteral("SDN:P35::EPC00001 = [ SDN:P01::TEMPPR01 ]"));
}

TEST_F(RCollectionDerivedTest, EveryCatalogueEntryIsInExactlyOneGroup)
{
    const QMap<QString, QList<int>> groups = c->derivedVariableCategories();
    // Counts how many groups hold each kind. A kind in no group reads as 0 and one in two groups
    // as 2, so the comparison with 1 finds both mistakes.
    QMap<int, int> seen;
    for (const QList<int> &kinds : groups)
        for (int kind : kinds)
            ++seen[kind];
    QSet<int> catalogued;
    for (const DrvdVarInfo &e : drvdVarCatalogue()) {
        catalogued.insert(e.kind);
        EXPECT_EQ(seen.value(e.kind), 1) << qPrintable(e.label);
    }
    // The other direction: a group must not offer a kind that the catalogue does not know.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_TRUE(catalogued.contains(it.key())) << it.key();
}

} // namespace

} // namespace rcollectionderived_test
