// The station record over an in-memory back end: loading, the double arrays
// and their caches, the sample filter and mask, meta values, editing, counts,
// sorting, inserting and deleting samples and storing.

#include "support/memorycollection.h"

#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pstation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// The missing value as the double arrays show it and as the setters take it. 1e10 is 2^10 times
// 9765625, which fits the 24-bit significand of a float, so it passes through a FLOAT column
// unchanged and the tests can compare it with ==.
constexpr double M = -1e10;

// Gives the tests the record behind a station, so that they can call the PStation methods
// directly, look into its buffers and caches, and still use the station's own interface on the
// same data.
class TestStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    PStation *rec() const { return record(); }
};

// Makes a variable with new and leaves it to the caller to free. A Fixture frees the variables
// handed to it, so a variable given to one must not be deleted by the test or shared with a second
// fixture.
HUXVariable *dataVar(const char *label, int valueType, int byteLength = 0, int scheme = 0)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), 2, scheme, HUXVariable::BASIC,
                           valueType, byteLength);
}

// A collection with the mandatory meta variables of the format and the given
// data variables (the first is the primary one), and a station over it.
struct Fixture
{
    // Raw pointers that the destructor frees. Extra meta variables join this list in the
    // constructor, so the fixture takes ownership of those as well.
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    std::unique_ptr<TestStation> station;

    // The order matters: the list of meta variables must be complete before the collection is
    // built from it, and c() reads the collection that the station is built over. A format is one
    // of the PCollection constants. With mode 3 the tests can store, while with mode 1 a store is
    // refused with CollWriteErr.
    explicit Fixture(const QList<HUXVariable *> &dataVars, int format = PCollection::CF6Format,
                     const QList<HUXVariable *> &extraMeta = {}, int mode = 3)
        : meta(createMandatoryMetaVariablesFor(format)), data(dataVars)
    {
        meta += extraMeta;
        memory.reset(new MemoryCollection(meta, data, format, mode));
        station.reset(new TestStation(c(), 100));
    }
    // Takes things down in the reverse order of use: the station was built over the collection,
    // and the collection over the variables. Left to the member order alone, the raw pointers in
    // the two lists would never be freed.
    ~Fixture()
    {
        station.reset();
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    HUXCollection *c() const { return memory->collection.get(); }
    PMemoryCollection *b() const { return memory->backEnd; }
    PStation *r() const { return station->rec(); }
    HUXVariable *v(int i) const { return c()->variable(i); }
    HUXVariable *metaType(int varType) const { return c()->metaVariableByType(varType); }

    // Sets a whole column through the station; an empty flag list is passed as null, which asks
    // for default flags. On an empty station the first column fixes the number of samples, and
    // later columns must have the same length. A failed ASSERT only leaves this helper, so the
    // calling test goes on.
    void setColumn(int var, const QVector<double> &values, const QVector<quint8> &flags = {})
    {
        ASSERT_EQ(station->setValues(v(var), values.size(), values.constData(),
                                     flags.isEmpty() ? nullptr : flags.constData()),
                  HUX::NoErr);
    }
    // Stores the station as a new one and loads it back into a fresh record.
    void storeAndReload()
    {
        // An index of -1 appends a new station, so a second call in the same test stores another
        // station instead of overwriting the first one.
        ASSERT_EQ(r()->store(-1, true), HUX::NoErr);
        // The index has to be fetched before the next line, because the record that knows it goes
        // away with the old station. The fresh station has nothing cached, so what it shows must
        // come from the back end.
        const int index = r()->stationIndex();
        station.reset(new TestStation(c(), 100));
        ASSERT_EQ(station->readData(index), HUX::NoErr);
    }
    // Copies the array, so the result stays usable after an edit has dropped the cache it came
    // from. A null array gives an empty vector, which then fails a comparison with any column that
    // has samples.
    QVector<double> values(int var, bool filtered = false)
    {
        const double *p = r()->varValues(v(var), filtered);
        return p ? QVector<double>(p, p + r()->sampleCount()) : QVector<double>();
    }
};

// Each call makes new variables, so several fixtures in one test never free the same ones. Depth
// comes first and is therefore the primary variable.
QList<HUXVariable *> twoFloats()
{
    return {dataVar("Depth", HUXVariable::FLOAT), dataVar("Temperature", HUXVariable::FLOAT)};
}

// --- Value types ------------------------------------------------------------------

struct TypeCase
{
    int type;
    QVector<double> expected; // for the input 1.5, missing, 300, -7.9
    QByteArray missingBytes;  // the stored missing value, little-endian
};

// Copies the bytes in the order the host keeps them, which is little-endian as the test needs on a
// little-endian host.
QByteArray le(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// Puts the same four inputs through each value type and checks them in memory, after a reload and
// as raw bytes. For BYTE, 1.5 is cut to 1, while 300 and -7.9 do not fit and become missing, so
// one value of four counts as present. For SHORT 300 fits and -7.9 is cut to -7, which leaves
// three.
TEST(StationValues, EveryValueTypeStoresAndReadsBackWithItsMissingValue)
{
    const float missingFloat = -1e10f;
    const double missingDouble = -1e10;
    const qint16 missingShort = -32768;
    // This is two above the lowest 32-bit int, unlike the SHORT code, which is the lowest value of
    // its type.
    const qint32 missingInt = -2147483646;
    const quint16 missingUShort = 65535;
    const quint32 missingUInt = 4294967295u;
    // Stored missing values as the collection formats define them; values
    // that a type cannot hold are stored as missing rather than wrapped.
    const QList<TypeCase> cases = {
        {HUXVariable::FLOAT, {1.5, M, 300, static_cast<double>(-7.9f)}, le(&missingFloat, 4)},
        {HUXVariable::DOUBLE, {1.5, M, 300, -7.9}, le(&missingDouble, 8)},
        {HUXVariable::BYTE, {1, M, M, M}, QByteArray(1, char(255))},
        {HUXVariable::SHORT, {1, M, 300, -7}, le(&missingShort, 2)},
        {HUXVariable::INTEGER, {1, M, 300, -7}, le(&missingInt, 4)},
        {HUXVariable::UNSIGNED_SHORT, {1, M, 300, M}, le(&missingUShort, 2)},
        {HUXVariable::UNSIGNED_INTEGER, {1, M, 300, M}, le(&missingUInt, 4)},
        {HUXVariable::SIGNED_BYTE, {1, M, M, -7}, QByteArray(1, char(127))},
    };
    for (const TypeCase &tc : cases) {
        SCOPED_TRACE(HUXVariable::byteLengthFor(tc.type, 0));
        Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("X", tc.type)});
        f.setColumn(0, {1, 2, 3, 4});
        f.setColumn(1, {1.5, M, 300, -7.9});
        EXPECT_EQ(f.values(1), tc.expected);
        // The count is of present values only. UNSIGNED_SHORT expects {1, M, 300, M}, so 4 - 2 =
        // 2.
        EXPECT_EQ(f.r()->varSampleCount(1), tc.expected.size() - tc.expected.count(M));

        f.storeAndReload();
        EXPECT_EQ(f.values(1), tc.expected);
        // The stored block of variable 1. A variable without a block would give an empty array
        // here, which the size check below catches before any bytes are compared.
        const QByteArray stored = f.b()->stations.at(0).values.value(1);
        const int width = tc.missingBytes.size();
        ASSERT_EQ(stored.size(), 4 * width);
        // Sample 1 is the missing one and starts one value width into the block, so for FLOAT
        // these are bytes 4 to 7.
        EXPECT_EQ(stored.mid(width, width), tc.missingBytes);
    }
}

TEST(StationValues, ArraysAreNoneForMetaTextDerivedAndEmptyStations)
{
    // A variable that reports itself as derived and belongs to no collection. It shows that the
    // array getter turns such a variable away even though its value type is numeric and the
    // station has samples.
    struct Derived : HUXVariable
    {
        Derived() : HUXVariable("Derived", "", 2, 0, HUXVariable::DERIVED, HUXVariable::FLOAT, 4) {}
        bool isDerived() const override { return true; }
    };
    HUXVariable *derived = new Derived;
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Name", HUXVariable::TEXT, 8)});
    // The same call is made before and after the column is set, so the null here comes from the
    // empty station and not from the variable.
    EXPECT_EQ(f.r()->varValues(f.v(0), false), nullptr); // no samples yet
    f.setColumn(0, {1, 2});
    EXPECT_NE(f.r()->varValues(f.v(0), false), nullptr);
    EXPECT_EQ(f.r()->varValues(f.v(1), false), nullptr);
    EXPECT_EQ(f.r()->varValues(f.metaType(HUXVariable::METALATITUDE), false), nullptr);
    EXPECT_EQ(f.r()->varValues(derived, false), nullptr);
    EXPECT_EQ(f.r()->varValues(nullptr, false), nullptr);
    // The variable is in neither list of the fixture, so the test has to free it.
    delete derived;
}

// --- Loading --------------------------------------------------------------------

TEST(StationLoading, ReadsEachPartOnceAndRefusesIndexesOutsideTheCollection)
{
    // The station is stored twice, which gives the collection the indexes 0 and 1. A station with
    // a small history of calls then shows which of them reach the back end.
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    TestStation s(f.c(), 10);
    // Both counters are noted after the two stores, so the differences checked below come from the
    // reads of s alone.
    const int records = f.b()->recordReads;
    const int blocks = f.b()->dataReads;

    EXPECT_EQ(s.readData(1), HUX::NoErr);
    EXPECT_EQ(s.readData(1), HUX::NoErr);
    EXPECT_EQ(s.readHeader(1), HUX::NoErr);
    // Three calls for station 1 cost one header read and one data read: the second readData finds
    // everything loaded, and readHeader finds the header that came with the data.
    EXPECT_EQ(f.b()->recordReads, records + 1);
    EXPECT_EQ(f.b()->dataReads, blocks + 1);
    EXPECT_EQ(s.rec()->loadState(), PStation::HeaderLoaded | PStation::DataLoaded);

    // Going to another station drops the data of the previous one. If the data bit stayed set, the
    // samples of station 1 would be taken for those of station 0.
    EXPECT_EQ(s.readHeader(0), HUX::NoErr);
    EXPECT_EQ(s.rec()->loadState(), PStation::HeaderLoaded);
    EXPECT_EQ(s.readData(0), HUX::NoErr); // goes on from the loaded header
    // One header read for each of the two stations; readData(0) added none because the header of
    // station 0 was already there.
    EXPECT_EQ(f.b()->recordReads, records + 2);

    EXPECT_EQ(s.readHeader(-1), HUX::StatIDOutOfRange);
    EXPECT_EQ(s.readHeader(2), HUX::StatIDOutOfRange);
    EXPECT_EQ(s.readData(2), HUX::StatIDOutOfRange);
}

TEST(StationLoading, ClearingAStationBuiltInMemoryDropsItsRecords)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    f.setColumn(1, {4, 5, 6});
    f.station->clear();
    // Longer than before: records kept from the first station would be too
    // short for these values.
    const QVector<double> longer = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The primary variable gets no column after the clear, so ten samples come from this column
    // alone, and the checks below find neither a count nor a record left for variable 0.
    f.setColumn(1, longer);
    EXPECT_EQ(f.values(1), longer);
    EXPECT_EQ(f.r()->varSampleCount(0), 0);
    EXPECT_EQ(f.r()->dataValueBuffer()->find(0), nullptr);
}

// --- Caches ---------------------------------------------------------------------

TEST(StationCaches, ArraysAreCachedAndRereadWhenTheFilterChanges)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    f.setColumn(1, {4, 5, 6});
    // The address is kept as well as the contents. The same pointer on the next call, with no
    // further value read, shows that the cached array was handed out again.
    const double *first = f.r()->varValues(f.v(1), true);
    const int reads = f.b()->valueReads;
    EXPECT_EQ(f.r()->varValues(f.v(1), true), first);
    EXPECT_EQ(f.b()->valueReads, reads);

    // A default filter equals the one the station already has. setSampleFilter then answers false
    // and keeps the caches, so the old pointer must still be the current one.
    HUXSampleFilter same;
    EXPECT_FALSE(f.r()->setSampleFilter(same));
    EXPECT_EQ(f.r()->varValues(f.v(1), true), first);

    HUXSampleFilter range;
    // The criterion is on Depth, and its upper bound is included: 1 lies below 1.5 and is hidden,
    // while 2 and 3 pass. The Temperature array therefore reads {M, 5, 6}, although no criterion
    // names Temperature.
    range.setValueRange(0, 1.5, 3);
    EXPECT_TRUE(f.r()->setSampleFilter(range));
    EXPECT_EQ(f.values(1, true), QVector<double>({M, 5, 6}));
    EXPECT_GT(f.b()->valueReads, reads);
    // Unfiltered arrays ignore the criteria, so the first value is back.
    EXPECT_EQ(f.values(1, false), QVector<double>({4, 5, 6}));
}

TEST(StationCaches, ArraysHandedOutStayValidWhileMoreVariablesAreRead)
{
    // A full station: every array the cache hands out must stay where it is
    // while the next variable's array joins it (callers hold several).
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Temperature", HUXVariable::FLOAT),
               dataVar("Salinity", HUXVariable::DOUBLE), dataVar("Oxygen", HUXVariable::SHORT)});
    // Value i of column var is 10 * var + i, so each column starts at a different number and one
    // array overwritten by another shows up. The largest is 30 + 99 = 129, which the SHORT column
    // holds exactly.
    QVector<double> column[4];
    for (int i = 0; i < 100; ++i)
        for (int var = 0; var < 4; ++var)
            column[var] << 10 * var + i;
    for (int var = 0; var < 4; ++var)
        f.setColumn(var, column[var]);
    f.storeAndReload();
    // Filtered and unfiltered arrays are both tried. No criterion is set, so the two must hold the
    // same values.
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        const double *held[4];
        // The four pointers are collected before the first comparison. Checking each array right
        // after its read would miss one that moves when a later array joins the cache.
        for (int var = 0; var < 4; ++var)
            held[var] = f.r()->varValues(f.v(var), filtered);
        for (int var = 0; var < 4; ++var) {
            ASSERT_NE(held[var], nullptr);
            EXPECT_EQ(QVector<double>(held[var], held[var] + 100), column[var]) << var;
            EXPECT_EQ(f.r()->varValues(f.v(var), filtered), held[var]) << var;
        }
    }
}

TEST(StationCaches, EveryEditDropsTheCachedArraysOfAStationBuiltInMemory)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    f.setColumn(1, {4, 5, 6});
    // Reading here fills the cache. Without an array in the cache before the edit, the check after
    // the edit could not tell a dropped array from one that was never built.
    EXPECT_EQ(f.values(1), QVector<double>({4, 5, 6}));
    ASSERT_EQ(f.r()->setValue(f.v(1), 1, 50, PStation::KeepFlag), HUX::NoErr);
    EXPECT_EQ(f.values(1), QVector<double>({4, 50, 6}));
    const QVector<double> replaced = {7, 8, 9};
    f.setColumn(1, replaced);
    EXPECT_EQ(f.values(1), replaced);

    ASSERT_EQ(f.station->setErrorValues(f.v(1), 3, QVector<double>({0.1, 0.2, 0.3}).constData()),
              HUX::NoErr);
    const double *errors = f.r()->errorValues(f.v(1));
    ASSERT_NE(errors, nullptr);
    // Errors are kept in the value type of their variable, here FLOAT, so 0.2 comes back as the
    // double nearest to 0.2f. The 0.5 set below is exact in both types.
    EXPECT_DOUBLE_EQ(errors[1], static_cast<double>(0.2f));
    ASSERT_EQ(f.r()->setErrorValue(f.v(1), 1, 0.5), HUX::NoErr);
    // The pointer is fetched again because the edit dropped the array it pointed to. Code that
    // holds such a pointer must do the same after any edit.
    errors = f.r()->errorValues(f.v(1));
    EXPECT_DOUBLE_EQ(errors[1], 0.5);
}

// A failed read is remembered until the station or its data change (asking
// again for every sample would read the whole column each time).
TEST(StationCaches, AFailedErrorReadLeavesNothingBehindAndIsAskedAgainAfterAnEdit)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2});
    f.setColumn(1, {3, 4});
    ASSERT_EQ(f.station->setErrorValues(f.v(1), 2, QVector<double>({0.5, 0.25}).constData()),
              HUX::NoErr);
    // The back end is set to fail two reads, one more than should happen. The counter goes down
    // with each failed read, so the value left over tells how many reads reached the back end.
    f.b()->failingErrorReads = 2;
    EXPECT_EQ(f.r()->errorValues(f.v(1)), nullptr);
    // The slot prepared for the array must be gone again, in the index as well as in the used
    // size; otherwise a later call would hand out an array that was never filled.
    EXPECT_EQ(f.r()->errorCache()->find(1), nullptr);
    EXPECT_EQ(f.r()->errorCache()->usedSize(), 0);
    EXPECT_EQ(f.r()->errorValues(f.v(1)), nullptr);
    // The second call was answered with null from the remembered failure, so only one of the two
    // failures has been used up.
    EXPECT_EQ(f.b()->failingErrorReads, 1);
    f.b()->failingErrorReads = 0;
    // Writes the 0.5 that sample 0 already has. Even an edit that changes nothing makes the record
    // forget the failure, and the next call reads the errors again.
    ASSERT_EQ(f.station->setErrorValue(f.v(1), 0, 0.5), HUX::NoErr);
    const double *errors = f.r()->errorValues(f.v(1));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors[1], 0.25);
}

// --- Sample filter and mask ---------------------------------------------------------

QBitArray accepting(const char *codes)
{
    // One bit for each 7-bit flag code, indexed by the character itself, so the codes passed in
    // must be below 128.
    QBitArray bits(128, false);
    for (const char *c = codes; *c; ++c)
        bits.setBit(*c);
    return bits;
}

TEST(StationFilter, QualityCriteriaHideOnlyTheirOwnVariable)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3}, {'1', '4', '1'});
    f.setColumn(1, {4, 5, 6}, {'4', '1', '1'});
    HUXSampleFilter filter;
    // Only Temperature has a criterion. Its sample 0 carries '4' and is hidden, while the '4' on
    // Depth sample 1 has no effect.
    filter.setAcceptedFlags(1, accepting("12"));
    f.r()->setSampleFilter(filter);
    EXPECT_EQ(f.values(0, true), QVector<double>({1, 2, 3}));
    EXPECT_EQ(f.values(1, true), QVector<double>({M, 5, 6}));
    EXPECT_EQ(f.values(1, false), QVector<double>({4, 5, 6}));
}

TEST(StationFilter, RangeCriteriaHideTheWholeSampleInEveryVariable)
{
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Temperature", HUXVariable::FLOAT),
               dataVar("Salinity", HUXVariable::DOUBLE)});
    f.setColumn(0, {10, 20, 30, 40});
    f.setColumn(1, {5, M, 15, 25});
    f.setColumn(2, {35, 35.1, 35.2, 35.3});
    HUXSampleFilter filter;
    // A missing value lies in no range, so sample 1 is hidden just like sample 3 with 25 above the
    // limit of 20. Samples 0 and 2, with 5 and 15, pass.
    filter.setValueRange(1, 0, 20); // sample 1 missing, sample 3 above
    f.r()->setSampleFilter(filter);
    EXPECT_EQ(f.values(0, true), QVector<double>({10, M, 30, M}));
    EXPECT_EQ(f.values(2, true), QVector<double>({35, M, 35.2, M}));
    EXPECT_EQ(f.r()->computeSampleMask(), 2);
    EXPECT_TRUE(f.r()->isMaskValid());
    // A set bit marks a hidden sample, not an accepted one.
    EXPECT_TRUE(f.r()->sampleMask().testBit(3));
    // The mask goes with the caches on an edit.
    f.r()->setValue(f.v(1), 3, 12, PStation::KeepFlag);
    EXPECT_FALSE(f.r()->isMaskValid());
    // The new value 12 lies in the range, so sample 3 shows again. The filter itself was not set
    // again; the mask is worked out anew from the edited values.
    EXPECT_EQ(f.values(0, true), QVector<double>({10, M, 30, 40}));
}

TEST(StationFilter, WildcardCriteriaMatchTextAndPooledTextSamples)
{
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Bottle", HUXVariable::TEXT, 8),
               dataVar("Method", HUXVariable::INDEXED_TEXT, 4)});
    f.setColumn(0, {1, 2, 3, 4});
    ASSERT_EQ(f.station->setTextValues(f.v(1), 4, {"CTD12", "ctd12", "XCTD1", "CTD1"}, nullptr),
              HUX::NoErr);
    ASSERT_EQ(f.station->setTextValues(f.v(2), 4, {"Winkler", "Winkler", "Optode", ""}, nullptr),
              HUX::NoErr);

    HUXSampleFilter filter;
    // The pattern must match the whole text and its letter case: "ctd12" fails on case and "XCTD1"
    // on its first letter, while "CTD1" passes because * also stands for a single character.
    filter.setWildcards(1, {"CTD*"});
    f.r()->setSampleFilter(filter);
    EXPECT_EQ(f.values(0, true), QVector<double>({1, M, M, 4}));

    filter.clear();
    // One match among the patterns is enough. The ? stands for one character and the brackets for
    // one out of a set, so "Winkler" and "Optode" both pass, while the empty text of sample 3
    // matches neither.
    filter.setWildcards(2, {"W?nkler", "Opt[aeiou]de"});
    f.r()->setSampleFilter(filter);
    EXPECT_EQ(f.values(0, true), QVector<double>({1, 2, 3, M}));

    // This adds a criterion on Bottle to the one on Method, and a sample has to meet both. "CTD?"
    // matches only sample 3, whose Method is empty, so nothing is left.
    filter.setWildcards(1, {"CTD?"});
    f.r()->setSampleFilter(filter);
    EXPECT_EQ(f.values(0, true), QVector<double>({M, M, M, M}));
}

// --- Meta values ------------------------------------------------------------------

TEST(StationMeta, LongitudesComeBackIn0To360AndMissingValuesStayMissing)
{
    Fixture f(twoFloats());
    HUXVariable *lon = f.metaType(HUXVariable::METALONGITUDE);
    HUXVariable *lat = f.metaType(HUXVariable::METALATITUDE);
    EXPECT_EQ(f.r()->roleValue(PStation::LongitudeRole, nullptr), 0.0); // zeroed record
    ASSERT_EQ(f.r()->setValue(lon, 7, -10.5, '2'), HUX::NoErr);      // sample index ignored
    ASSERT_EQ(f.r()->setValue(lat, 0, -10.5, PStation::KeepFlag), HUX::NoErr);
    quint8 flag = 0;
    // The role getter turns -10.5 into 349.5 by adding 360, while metaValue below returns the
    // number as it was set. A caller that mixes the two getters has to allow for this.
    EXPECT_EQ(f.r()->roleValue(PStation::LongitudeRole, &flag), 349.5);
    EXPECT_EQ(flag, '2');
    EXPECT_EQ(f.r()->metaValue(lon, nullptr), -10.5);
    // Latitudes are not shifted. The flag reads '1' because KeepFlag left the one the record had
    // before the value was set.
    EXPECT_EQ(f.r()->roleValue(PStation::LatitudeRole, &flag), -10.5);
    EXPECT_EQ(flag, '1');
    ASSERT_EQ(f.r()->setValue(lon, 0, M, PStation::KeepFlag), HUX::NoErr);
    // The missing value must be sorted out before the shift by 360; otherwise it would come back
    // as some ordinary longitude.
    EXPECT_EQ(f.r()->roleValue(PStation::LongitudeRole, nullptr), M);
    // RoleCount is the number of roles and not a role, and it answers with the missing value.
    EXPECT_EQ(f.r()->roleValue(PStation::RoleCount, nullptr), M);
}

TEST(StationMeta, AccessionNumbersHistoriesAndPoolIds)
{
    Fixture cf5(twoFloats(), PCollection::CF5Format);
    EXPECT_EQ(cf5.r()->accessionNumber(), -1);
    EXPECT_TRUE(cf5.r()->history().isEmpty());

    Fixture f(twoFloats());
    HUXVariable *number = f.metaType(HUXVariable::METAACCESSIONNUMBER);
    // A missing number has to give -1 and not -1e10 converted to an integer, and there is then no
    // history to look up.
    ASSERT_EQ(f.r()->setValue(number, 0, M, PStation::KeepFlag), HUX::NoErr);
    EXPECT_EQ(f.r()->accessionNumber(), -1);
    EXPECT_TRUE(f.r()->history().isEmpty());
    ASSERT_EQ(f.r()->setValue(number, 0, 17, PStation::KeepFlag), HUX::NoErr);
    EXPECT_EQ(f.r()->accessionNumber(), 17);

    HUXVariable *cruise = f.metaType(HUXVariable::METACRUISE);
    ASSERT_EQ(cruise->valueType(), HUXVariable::INDEXED_TEXT);
    // The pool starts with two texts, so the new cruise name is added behind them and gets the id
    // 2, counted from zero.
    f.b()->pool = QStringList({"A", "B"});
    ASSERT_EQ(f.r()->setTextValue(cruise, 0, "CR1", '1', false), HUX::NoErr);
    EXPECT_EQ(f.r()->metaPoolId(cruise->id()), 2);
    EXPECT_EQ(f.r()->metaValueText(cruise, nullptr, -1), "CR1");
    EXPECT_EQ(f.r()->roleValueText(PStation::CruiseRole, nullptr, -1), "CR1");
    // The station name is kept in its own field and not in the pool, so it has no id. A variable
    // id of 99 gets the same answer.
    EXPECT_EQ(f.r()->metaPoolId(f.metaType(HUXVariable::METASTATION)->id()), -1);
    EXPECT_EQ(f.r()->metaPoolId(99), -1);
}

TEST(StationMeta, TextMetaValuesAreCutToTheirFieldAndReadBack)
{
    Fixture f(twoFloats());
    HUXVariable *type = f.metaType(HUXVariable::METATYPE); // TEXT of 2 bytes
    HUXVariable *station = f.metaType(HUXVariable::METASTATION);
    ASSERT_EQ(f.r()->setTextValue(type, 0, "CTD", '1', false), HUX::NoErr);
    // The field has two bytes and one of them is the closing zero, so only the first letter of
    // "CTD" is left.
    EXPECT_EQ(f.r()->roleValueText(PStation::TypeRole, nullptr, -1), "C");
    // The accented letter takes two bytes in UTF-8 but one in the stored field, which is why the
    // raw bytes are checked as well as the text that comes back.
    ASSERT_EQ(f.r()->setTextValue(station, 0, QString::fromUtf8("St\u00e9 17"), '3', false),
              HUX::NoErr);
    quint8 flag = 0;
    EXPECT_EQ(f.r()->metaValueText(station, &flag, -1), QString::fromUtf8("St\u00e9 17"));
    EXPECT_EQ(flag, '3');
    // Stored in the local 8-bit code page.
    EXPECT_EQ(QByteArray(f.r()->textValues(station)), QByteArray("St\xe9 17"));
    // A numeric setter on a text variable and a text setter on a numeric one are both refused with
    // NotImplemented.
    EXPECT_EQ(f.r()->setValue(station, 0, 1, '1'), HUX::NotImplemented);
    EXPECT_EQ(f.r()->setTextValue(f.metaType(HUXVariable::METAYEAR), 0, "x", '1', false),
              HUX::NotImplemented);
}

TEST(StationMeta, DataBlockSizeCountsSampleFlagsExceptInTheGenericFormat)
{
    const QVector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int format : {PCollection::CF6Format, PCollection::CF5Format, PCollection::GenericFormat}) {
        Fixture f(twoFloats(), format);
        f.setColumn(0, ten);
        f.setColumn(1, ten);
        // Two variables of ten samples take 4 value bytes and 1 flag each, which is 2 * 10 * 5 =
        // 100. The other two formats add one sample flag for each of the ten samples.
        EXPECT_EQ(f.r()->dataBlockSize(), format == PCollection::GenericFormat ? 100 : 110);
    }
}

// --- Editing --------------------------------------------------------------------

// A text meta value is the text asked for when its field holds exactly
// those bytes up to its first zero byte or its end; a pooled one when the
// pool gives that text (an empty text for no id).
TEST(StationMeta, TextsAreComparedWithTheWholeField)
{
    Fixture f({dataVar("A", HUXVariable::FLOAT)});
    HUXVariable *text = nullptr;
    HUXVariable *pooled = nullptr;
    // Takes the first text variable with room for at least four bytes and the first pooled one, so
    // the test does not depend on which meta variables the format brings.
    for (HUXVariable *var : f.c()->metaVariables()) {
        if (!text && var->valueType() == HUXVariable::TEXT && var->byteLength() >= 4)
            text = var;
        if (!pooled && var->valueType() == HUXVariable::INDEXED_TEXT)
            pooled = var;
    }
    ASSERT_TRUE(text);
    ASSERT_TRUE(pooled);
    const int width = text->byteLength();
    struct Case
    {
        // Null stands for a field filled to its last byte, which setTextValue cannot produce
        // because it keeps room for a closing zero.
        const char *stored;
        std::string asked;
        bool same;
    };
    const std::string fullText(static_cast<size_t>(width), 'W');
    // The pairs "BC" with "B" and "B" with "BC" catch a comparison that stops at the shorter text.
    // The full-width rows do the same at the end of the field, with one character too many and one
    // too few.
    const Case cases[] = {
        {"", "", true},          {"", "B", false},     {"B", "B", true},         {"B", "", false},
        {"BC", "B", false},      {"B", "BC", false},   {"ab", "aB", false},
        {nullptr, fullText, true}, {nullptr, fullText + "W", false}, {nullptr, fullText.substr(1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "full width");
        // The full-width text fills the field without a closing zero.
        char *field = f.r()->metaValueBuffer()->find(text->id());
        ASSERT_TRUE(field);
        if (c.stored)
            ASSERT_EQ(f.r()->setTextValue(text, 0, QLatin1String(c.stored), '1', false), HUX::NoErr);
        else
            std::memset(field, 'W', static_cast<size_t>(width));
        EXPECT_EQ(f.r()->metaTextIs(text, c.asked.c_str()), c.same) << c.asked;
    }
    // The field is still full of W from the last case; a single byte above 127 must simply not
    // match.
    EXPECT_FALSE(f.r()->metaTextIs(text, "\xe9"));

    for (const char *stored : {"", "X"}) {
        SCOPED_TRACE(stored);
        ASSERT_EQ(f.r()->setTextValue(pooled, 0, QLatin1String(stored), '1', false), HUX::NoErr);
        EXPECT_EQ(f.r()->metaTextIs(pooled, ""), stored[0] == 0);
        EXPECT_EQ(f.r()->metaTextIs(pooled, "X"), stored[0] != 0);
    }
    // Four bytes of 0xFF are the id -1, which stands for no text. Such a value equals the empty
    // text, and asking with a null pointer counts as asking for the empty text.
    std::memset(f.r()->metaValueBuffer()->find(pooled->id()), 0xFF, 4);
    EXPECT_TRUE(f.r()->metaTextIs(pooled, ""));
    EXPECT_TRUE(f.r()->metaTextIs(pooled, nullptr));
    EXPECT_FALSE(f.r()->metaTextIs(pooled, "X"));
}

// Every reset of the metadata leaves the block and the flags that the first
// reset of a fresh station leaves, whatever was set before it.
TEST(StationMeta, EveryResetLeavesWhatTheFirstOneLeaves)
{
    Fixture f({dataVar("A", HUXVariable::FLOAT)});
    // Joins the raw metadata block and one flag for each meta variable, with '-' where no flag
    // record exists. A record left over or lost therefore changes the result just as a changed
    // byte does.
    const auto snapshot = [&](PStation *r) {
        QByteArray bytes(r->metadataBlock(), r->metaValueBuffer()->capacity());
        for (int j = 0; j < f.c()->metaVariableCount(); ++j) {
            const char *flag = r->metaFlagBuffer()->find(f.c()->metaVariable(j)->id());
            bytes += flag ? *flag : '-';
        }
        return bytes;
    };
    const auto fillAll = [&]() {
        for (int j = 0; j < f.c()->metaVariableCount(); ++j) {
            HUXVariable *var = f.c()->metaVariable(j);
            if (var->isNumeric())
                f.r()->setValue(var, 0, 12.5, '4');
            else
                f.r()->setTextValue(var, 0, QStringLiteral("X"), '4', false);
        }
        // A data column is set as well, so that the sample count checked after each reset has
        // something to lose.
        f.setColumn(0, {1, 2, 3});
    };
    // The reference comes from a separate station that nothing was ever set on, reset once.
    TestStation fresh(f.c(), 100);
    fresh.resetMetaData();
    const QByteArray first = snapshot(fresh.rec());
    fillAll();
    // Makes sure that the filling really changes the snapshot; otherwise the comparisons in the
    // loop would prove nothing.
    ASSERT_NE(snapshot(f.r()), first);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        f.station->resetMetaData();
        EXPECT_EQ(snapshot(f.r()), first);
        EXPECT_EQ(f.r()->varSampleCount(0), 0);
        fillAll();
    }
}

TEST(StationEditing, SingleValuesCheckTheSampleAndKeepTheFlagOn127)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    EXPECT_EQ(f.r()->setValue(f.v(1), 3, 5, '1'), HUX::BadParameter);
    EXPECT_EQ(f.r()->setValue(f.v(1), -1, 5, '1'), HUX::BadParameter);
    // Both calls were refused before a record was made for the variable. An edit that fails must
    // not leave an empty record behind.
    EXPECT_EQ(f.r()->dataValueBuffer()->find(1), nullptr);
    ASSERT_EQ(f.r()->setValue(f.v(1), 1, 5, '3'), HUX::NoErr);
    // Only sample 1 was set, yet the edit made a record for all three samples, so the other two
    // need a value and a flag of their own.
    const quint8 *flags = f.r()->dataFlags(1);
    // A new record starts missing with the missing-value flag.
    EXPECT_EQ(flags[0], f.v(1)->missingValueQualityFlag());
    EXPECT_EQ(flags[1], '3');
    ASSERT_EQ(f.r()->setValue(f.v(1), 1, 6, PStation::KeepFlag), HUX::NoErr);
    EXPECT_EQ(f.r()->dataFlags(1)[1], '3');
    EXPECT_EQ(f.values(1), QVector<double>({M, 6, M}));
    EXPECT_EQ(f.r()->varSampleCount(1), 1);
    EXPECT_EQ(f.r()->setValue(nullptr, 0, 1, '1'), HUX::NotImplemented);
}

TEST(StationEditing, WholeColumnsFixTheSampleCountOfAnEmptyStationOnly)
{
    Fixture f(twoFloats());
    const QVector<double> three = {1, 2, 3};
    const QVector<double> four = {1, 2, 3, 4};
    EXPECT_EQ(f.station->setValues(f.v(0), 0, three.constData(), nullptr), HUX::BadParameter);
    EXPECT_EQ(f.station->setValues(f.v(0), 3, nullptr, nullptr), HUX::BadParameter);
    ASSERT_EQ(f.station->setValues(f.v(0), 3, three.constData(), nullptr), HUX::NoErr);
    EXPECT_EQ(f.r()->sampleCount(), 3);
    // Three samples are fixed by now, so a column of four is refused, and again no record is left
    // behind.
    EXPECT_EQ(f.station->setValues(f.v(1), 4, four.constData(), nullptr), HUX::BadParameter);
    EXPECT_EQ(f.r()->dataValueBuffer()->find(1), nullptr);
    EXPECT_EQ(f.r()->setValues(1, HUXVariable::TEXT, 8, false, false, 3, three.constData(),
                               nullptr, '1'),
              HUX::NotImplemented);
    // Without flags the new record gets the default flag.
    ASSERT_EQ(f.station->setValues(f.v(1), 3, three.constData(), nullptr), HUX::NoErr);
    EXPECT_EQ(f.r()->dataFlags(1)[2], f.v(1)->defaultQualityFlag());
}

TEST(StationEditing, TextsAreCutToTheirFieldAndCounted)
{
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Code", HUXVariable::TEXT, 4)});
    f.setColumn(0, {1, 2, 3});
    ASSERT_EQ(f.r()->setTextValue(f.v(1), 1, "ABCDEFGHIJ", '1', false), HUX::NoErr);
    const char *block = f.r()->textValues(f.v(1));
    // Fields of four bytes follow each other, so sample 1 starts at byte 4. It keeps three letters
    // and a closing zero; the explicit length lets that zero take part in the comparison.
    EXPECT_EQ(QByteArray(block + 4, 4), QByteArray("ABC\0", 4));
    EXPECT_EQ(f.r()->varSampleCount(1), 1);
    ASSERT_EQ(f.r()->setTextValue(f.v(1), 2, "X", '1', false), HUX::NoErr);
    EXPECT_EQ(f.r()->varSampleCount(1), 2);
    ASSERT_EQ(f.r()->setTextValue(f.v(1), 1, "", '1', false), HUX::NoErr);
    // For texts, present means not empty. Setting an empty text takes the sample out of the count
    // again.
    EXPECT_EQ(f.r()->varSampleCount(1), 1);
    EXPECT_EQ(f.r()->setTextValue(f.v(1), 3, "Y", '1', false), HUX::BadParameter);
    EXPECT_EQ(f.r()->setTextValue(f.v(0), 0, "Y", '1', false), HUX::NotImplemented);
}

TEST(StationEditing, PooledTextsCountClearAndReplace)
{
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Method", HUXVariable::INDEXED_TEXT, 4)});
    f.setColumn(0, {1, 2});
    HUXVariable *method = f.v(1);
    ASSERT_EQ(f.r()->setTextValue(method, 0, "Winkler", '1', false), HUX::NoErr);
    EXPECT_EQ(f.r()->varSampleCount(1), 1);
    // Replacing changes the pooled text itself.
    ASSERT_EQ(f.r()->setTextValue(method, 0, "Titration", '1', true), HUX::NoErr);
    // A single entry shows that the old text was overwritten in place. The id kept by the sample
    // stays the same, so any other sample with this id would change its text too.
    EXPECT_EQ(f.b()->pool, QStringList({"Titration"}));
    ASSERT_EQ(f.r()->setIndexedTextId(method, 0, PStation::NoPoolId, '1'), HUX::NoErr);
    EXPECT_EQ(f.r()->varSampleCount(1), 0);
    // Zero is a valid id, the first text of the pool. A count that took zero for "no text" would
    // fail here.
    ASSERT_EQ(f.r()->setIndexedTextId(method, 1, 0, '1'), HUX::NoErr);
    EXPECT_EQ(f.r()->varSampleCount(1), 1);
    EXPECT_EQ(f.r()->setIndexedTextId(f.v(0), 0, 0, '1'), HUX::NotImplemented);
}

TEST(StationEditing, ClearingTheOnlyErrorValueRemovesTheRecordAndTheFlag)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2});
    f.setColumn(1, {3, 4});
    ASSERT_EQ(f.r()->setErrorValue(f.v(1), 1, 0.5), HUX::NoErr);
    EXPECT_TRUE(f.r()->hasErrorValues(1));
    // One error was set, but the record holds one value for each sample: 2 samples of 4 bytes.
    EXPECT_EQ(f.r()->errorBytes(), 8);
    // The last present error goes, and the whole record goes with it, including the flag and the
    // bytes that count towards the stored size.
    ASSERT_EQ(f.r()->setErrorValue(f.v(1), 1, M), HUX::NoErr);
    EXPECT_FALSE(f.r()->hasErrorValues(1));
    EXPECT_EQ(f.r()->errorValueBuffer()->find(1), nullptr);
    EXPECT_EQ(f.r()->errorBytes(), 0);
    EXPECT_EQ(f.r()->setErrorValue(f.v(1), 2, 1), HUX::BadParameter);
    EXPECT_EQ(f.r()->setErrorValue(f.metaType(HUXVariable::METALATITUDE), 0, 1),
              HUX::NotImplemented);
}

TEST(StationEditing, SampleInfosNeedValuesAndGoThroughThePool)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2});
    // Temperature has no values in this station yet, and an info can only be attached to a
    // variable that has some.
    EXPECT_EQ(f.r()->setSampleInfo(f.v(1), 0, "note", false), HUX::BadParameter);
    ASSERT_EQ(f.r()->setSampleInfo(f.v(0), 1, "note", false), HUX::NoErr);
    EXPECT_TRUE(f.r()->hasSampleInfos(0));
    EXPECT_EQ(f.r()->sampleInfo(f.v(0), 1), "note");
    EXPECT_EQ(f.r()->sampleInfo(f.v(0), 0), "");
    // Sample 2 lies behind the last one. Reading there gives an empty text, while the setter for a
    // wrong number of infos below reports BadParameter.
    EXPECT_EQ(f.r()->sampleInfo(f.v(0), 2), "");
    ASSERT_EQ(f.r()->setSampleInfo(f.v(0), 1, "", false), HUX::NoErr);
    EXPECT_FALSE(f.r()->hasSampleInfos(0));
    EXPECT_EQ(f.r()->infoBytes(), 0);
    ASSERT_EQ(f.station->setSampleInfos(f.v(0), 2, {"a", "b"}), HUX::NoErr);
    EXPECT_EQ(f.station->sampleInfos(f.v(0)), QStringList({"a", "b"}));
    EXPECT_EQ(f.station->setSampleInfos(f.v(0), 3, {"a", "b", "c"}), HUX::BadParameter);
}

// --- Flags and storing -----------------------------------------------------------

TEST(StationStoring, FlagsAgreeWithTheValuesOfEachScheme)
{
    // SeaDataNet's missing-value flag is "9" (vocabulary L20).
    Fixture f({dataVar("Depth", HUXVariable::FLOAT),
               dataVar("Oxygen", HUXVariable::FLOAT, 0, HUXQualityFlagSet::SEADATANET),
               dataVar("Nitrate", HUXVariable::FLOAT)});
    const HUXQualityFlagSet sdn(HUXQualityFlagSet::SEADATANET);
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    ASSERT_EQ(sdn.missingValueFlag(), '9');
    f.setColumn(0, {1, 2, 3});
    // Sample 0 is missing but flagged '1'. The store has to replace that flag, while the '4' on a
    // present value passes through.
    f.setColumn(1, {M, 5, 6}, {'1', '9', '4'});
    f.setColumn(2, {M, 7, 8}, {'4', quint8(hux.missingValueFlag()), '8'});
    f.storeAndReload();
    const quint8 *oxygen = f.r()->dataFlags(1);
    EXPECT_EQ(oxygen[0], '9');
    // A present value flagged missing by its source keeps that flag.
    EXPECT_EQ(oxygen[1], '9');
    EXPECT_EQ(oxygen[2], '4');
    const quint8 *nitrate = f.r()->dataFlags(2);
    EXPECT_EQ(nitrate[0], hux.missingValueFlag());
    EXPECT_EQ(nitrate[1], hux.missingValueFlag());
    EXPECT_EQ(nitrate[2], '8');
}

// A value that its source delivers flagged with the scheme's missing-value
// flag (a WOCE bottle 9, an Argo, GTSPP or SeaDataNet 9) keeps that flag
// through storing, loading and editing; only a missing value is given the
// flag by the store.
TEST(StationStoring, APresentValueKeepsTheMissingValueFlagItCameWith)
{
    using Q = HUXQualityFlagSet;
    const int schemes[] = {Q::GTSPP, Q::ARGO, Q::SEADATANET, Q::WOCEBOTTLE, Q::WOCECTD, Q::ESEAS,
                           Q::QARTOD, Q::BODC, Q::OCEANSITES, Q::IODE};
    for (int scheme : schemes) {
        for (int type : {int(HUXVariable::FLOAT), int(HUXVariable::SHORT), int(HUXVariable::DOUBLE)}) {
            SCOPED_TRACE(testing::Message() << "scheme " << scheme << ", type " << type);
            const HUXQualityFlagSet set(scheme);
            const quint8 missing = quint8(set.missingValueFlag());
            const quint8 good = quint8(set.goodFlag());
            // If a scheme used one code for both, the checks below could not tell a kept flag from
            // a replaced one.
            ASSERT_NE(missing, good);
            Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("X", type, 0, scheme)});
            f.setColumn(0, {1, 2, 3, 4});
            // Sample 1 is the only missing value and is flagged good, so it is the only flag the
            // store may change. The result is missing, missing, missing, good.
            f.setColumn(1, {5, M, 7, 8}, {missing, good, missing, good});
            f.storeAndReload();
            const quint8 *flags = f.r()->dataFlags(1);
            ASSERT_NE(flags, nullptr);
            EXPECT_EQ(QVector<quint8>(flags, flags + 4), (QVector<quint8>{missing, missing, missing, good}));
            // An edit that gives a present value the missing-value flag.
            ASSERT_EQ(f.r()->setValue(f.v(1), 3, 9.0, missing), HUX::NoErr);
            f.storeAndReload();
            flags = f.r()->dataFlags(1);
            ASSERT_NE(flags, nullptr);
            EXPECT_EQ(QVector<quint8>(flags, flags + 4), QVector<quint8>(4, missing));
            // Whole numbers come through FLOAT, SHORT and DOUBLE unchanged, so one expectation
            // serves the three types.
            EXPECT_EQ(f.values(1), (QVector<double>{5, M, 7, 9}));
        }
    }
}

TEST(StationStoring, ReadOnlyAndLockedCollectionsRefuseWithoutRecounting)
{
    Fixture f(twoFloats(), PCollection::CF6Format, {}, 1);
    f.setColumn(0, {1, 2});
    // A count that the data do not support. A recount before the refusal would replace it, so
    // finding 99 afterwards shows that the record was left as it was.
    f.r()->setValueCount(99);
    EXPECT_EQ(f.r()->store(-1, true), HUX::CollWriteErr);
    EXPECT_EQ(f.r()->valueCount(), 99);
    EXPECT_EQ(f.r()->writeHeader(0), HUX::CollWriteErr);

    Fixture g(twoFloats());
    g.setColumn(0, {1, 2});
    // With two lock entries the store cannot get the collection to itself. It has to give up
    // before it reaches the back end, so the number of store calls stays zero.
    g.b()->lockEntries = 2;
    EXPECT_EQ(g.r()->store(-1, true), HUX::CollWriteErr);
    g.b()->lockEntries = 1;
    EXPECT_EQ(g.b()->storeCalls, 0);

    Fixture empty(twoFloats());
    // No samples at all is an error of its own, reported even though the collection can be
    // written.
    EXPECT_EQ(empty.r()->store(-1, true), HUX::InvalidStationData);
}

TEST(StationStoring, StoreRecountsWritesAndReloads)
{
    Fixture f({dataVar("Depth", HUXVariable::FLOAT), dataVar("Temperature", HUXVariable::DOUBLE),
               dataVar("Empty", HUXVariable::FLOAT)});
    f.setColumn(0, {1, 2, 3});
    f.setColumn(1, {4, M, 6});
    f.setColumn(2, {M, M, M});
    ASSERT_EQ(f.station->setErrorValues(f.v(1), 3, QVector<double>({0.1, M, 0.3}).constData()),
              HUX::NoErr);
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    // As the store counted them, before any recount of the test's own.
    EXPECT_EQ(f.r()->valueCount(), 6);
    EXPECT_EQ(f.r()->varSampleCount(0), 3);
    EXPECT_EQ(f.r()->varSampleCount(1), 2);
    EXPECT_EQ(f.r()->varSampleCount(2), 0);
    // The returned value bytes follow the same rule: 3 samples of a 4-byte FLOAT and 3 of an
    // 8-byte DOUBLE make 36, and the empty column adds nothing.
    EXPECT_EQ(f.r()->recount(), 3 * 4 + 3 * 8);
    EXPECT_EQ(f.r()->valueCount(), 6);
    EXPECT_EQ(f.r()->errorBytes(), 24);
    EXPECT_EQ(f.r()->varSampleCount(1), 2);
    EXPECT_EQ(f.r()->varSampleCount(2), 0);
    EXPECT_EQ(f.r()->stationIndex(), 0);
    EXPECT_EQ(f.r()->loadState(), 5);
    // One flag for each of the 6 values, 36 value bytes, 24 error bytes and 3 sample flags.
    EXPECT_EQ(f.b()->stations.at(0).blockBytes, 6 + 36 + 24 + 3);

    HUXVariable *lat = f.metaType(HUXVariable::METALATITUDE);
    ASSERT_EQ(f.r()->setValue(lat, 0, 54.5, '1'), HUX::NoErr);
    // Only the header is written here, so the new latitude must reach the stored station without a
    // full store. The station s below reads it back along with the errors stored earlier.
    EXPECT_EQ(f.r()->writeHeader(0), HUX::NoErr);
    EXPECT_EQ(f.r()->writeHeader(1), HUX::StatIDOutOfRange);
    TestStation s(f.c(), 10);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_EQ(s.rec()->metaValue(lat, nullptr), 54.5);
    const double *errors = s.rec()->errorValues(f.v(1));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(QVector<double>(errors, errors + 3), QVector<double>({0.1, M, 0.3}));
}

TEST(StationStoring, TheGenericFormatCutsLongStations)
{
    struct Case
    {
        int samples;
        int variablesWithValues;
        int expected;
    };
    // The expected sizes fit two limits that work together, 19999 samples and 99999 values. With 8
    // variables 99999 / 8 gives 12499, with 7 it gives 14285 and with 5 it gives 19999. Without
    // any values only the sample limit applies, and 1000 samples stay below both.
    for (const Case &c : {Case{30000, 5, 19999}, Case{30000, 8, 12499}, Case{30000, 0, 19999},
                          Case{15000, 7, 14285}, Case{1000, 8, 1000}}) {
        SCOPED_TRACE(c.variablesWithValues);
        QList<HUXVariable *> vars;
        for (int i = 0; i < 8; ++i)
            vars << dataVar("V", HUXVariable::FLOAT);
        Fixture f(vars, PCollection::GenericFormat);
        const QVector<double> present(c.samples, 1.0);
        const QVector<double> missing(c.samples, M);
        for (int i = 0; i < 8; ++i)
            f.setColumn(i, i < c.variablesWithValues ? present : missing);
        // The recount alone makes the cut; nothing is stored. Code that calls it must fetch the
        // sample count again afterwards.
        f.r()->recount();
        EXPECT_EQ(f.r()->sampleCount(), c.expected);
        EXPECT_EQ(f.r()->valueCount(), c.expected * c.variablesWithValues);
        if (c.variablesWithValues > 0) {
            EXPECT_EQ(f.r()->varSampleCount(0), c.expected);
        }
    }
}

TEST(StationStoring, AStationCutToTheLimitIsStoredWithSettledFlagsAndCounts)
{
    // 30000 samples of two variables in the generic format keep 19999; the
    // flags of the samples kept are settled, a missing value among them
    // included, and the counts are of the samples kept.
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    Fixture f({dataVar("A", HUXVariable::FLOAT), dataVar("B", HUXVariable::FLOAT)},
              PCollection::GenericFormat);
    QVector<double> a(30000, 1.0);
    // The missing value sits among the samples that are kept, so the cut must not drop it from
    // sight: 19999 samples with one missing give 19998 present values.
    a[5] = M;
    f.setColumn(0, a, QVector<quint8>(30000, quint8(hux.missingValueFlag())));
    f.setColumn(1, QVector<double>(30000, 2.0));
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    EXPECT_EQ(f.r()->sampleCount(), 19999);
    EXPECT_EQ(f.r()->varSampleCount(0), 19998);
    EXPECT_EQ(f.r()->varSampleCount(1), 19999);
    EXPECT_EQ(f.r()->valueCount(), 2 * 19999);
    const quint8 *flags = f.r()->dataFlags(0);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags[0], hux.defaultFlag(false));
    EXPECT_EQ(flags[5], hux.missingValueFlag());
    // The last sample kept, which shows that the flags are settled up to the new end of the
    // column.
    EXPECT_EQ(flags[19998], hux.defaultFlag(false));
}

// A store takes the counts of columns that setValues found all present as
// they are and settles only flags that are not all one kept code. After any
// edit since, what is stored must still be what a full recount and flag
// settling of the edited records give.
TEST(StationStoring, KeptCountsAndFlagsAfterEditsAreThoseOfARecount)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    const HUXQualityFlagSet sdn(HUXQualityFlagSet::SEADATANET);
    // HUX gives a present value flagged with an unknown code its default
    // flag, which is also its missing-value flag.
    const quint8 keep = quint8(hux.goodFlag());
    const quint8 other = '4';
    const quint8 missing = quint8(hux.missingValueFlag());
    const quint8 settled = quint8(hux.defaultFlag(false));
    // The cases rely on these facts about the scheme: '4' is one of its own codes, '~' is not, and
    // the flag that stays differs from the one for missing values.
    ASSERT_EQ(hux.ownFlagCode('4'), '4');
    ASSERT_NE(hux.ownFlagCode('~'), '~');
    ASSERT_NE(keep, missing);
    struct Case
    {
        const char *name;
        // Runs after the columns are set and before the store, and it may do anything to the
        // station, including a store of its own.
        std::function<void(Fixture &)> edit;
        QVector<double> values;  // of the first column as stored
        QVector<quint8> flags;   // of the first column as stored
    };
    // Deliberately out of order, so that the sorting case really has to move samples.
    const QVector<double> set = {3, 1, 2};
    const Case cases[] = {
        {"no edit", [](Fixture &) {}, set, {keep, keep, keep}},
        {"one flag changed through the flag array",
         [&](Fixture &f) { f.station->qualityFlags(f.v(0))[1] = other; }, set, {keep, other, keep}},
        {"one flag an unknown code", [&](Fixture &f) { f.station->qualityFlags(f.v(0))[2] = '~'; }, set,
         {keep, keep, settled}},
        {"one value made missing",
         [&](Fixture &f) { ASSERT_EQ(f.r()->setValue(f.v(0), 1, M, keep), HUX::NoErr); },
         {3, M, 2}, {keep, missing, keep}},
        {"one value made missing in the record itself",
         [&](Fixture &f) {
             // Writes the missing value straight into the bytes of sample 1, past every setter.
             // Handing out a writable record therefore has to end the trust in the kept count, or
             // the store would still count three present values.
             const float m = -1e10f;
             std::memcpy(f.r()->dataValueBuffer()->find(0) + 4, &m, 4);
         },
         {3, M, 2}, {keep, missing, keep}},
        {"set again with a missing value",
         [&](Fixture &f) { f.setColumn(0, {3, 1, M}, {keep, keep, keep}); }, {3, 1, M}, {keep, keep, missing}},
        {"set again with fewer samples, refused",
         [&](Fixture &f) {
             // Two values for a station of three samples are refused. The refused call must not
             // leave behind counts or flags of a column that was never taken over.
             const double two[2] = {5, 6};
             EXPECT_EQ(f.station->setValues(f.v(0), 2, two, nullptr), HUX::BadParameter);
         },
         set, {keep, keep, keep}},
        {"set again over its records, one flag another code",
         [&](Fixture &f) { f.setColumn(0, set, {keep, other, keep}); }, set, {keep, other, keep}},
        {"set again over its records, one flag an unknown code",
         [&](Fixture &f) { f.setColumn(0, set, {keep, keep, '~'}); }, set, {keep, keep, settled}},
        {"one flag changed through the flag buffer",
         [&](Fixture &f) { f.r()->dataFlagBuffer()->find(0)[0] = '~'; }, set, {settled, keep, keep}},
        {"one flag changed through the flag record",
         [&](Fixture &f) { f.r()->flagRecord(0, 3, keep, nullptr)[2] = '~'; }, set, {keep, keep, settled}},
        {"stored, then one flag changed and stored again",
         [&](Fixture &f) {
             // The first store settles the flags. The change made after it must be noticed by the
             // second store, which may not rely on what the first one found.
             ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
             f.station->qualityFlags(f.v(0))[1] = '~';
         },
         set, {keep, settled, keep}},
        {"stored, then one value made missing and stored again",
         [&](Fixture &f) {
             ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
             ASSERT_EQ(f.r()->setValue(f.v(0), 0, M, PStation::KeepFlag), HUX::NoErr);
         },
         {M, 1, 2}, {missing, keep, keep}},
        {"sorted", [&](Fixture &f) { ASSERT_TRUE(f.r()->sortSamples()); }, {1, 2, 3}, {keep, keep, keep}},
        {"stored, then a sample deleted",
         [&](Fixture &f) {
             ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
             // Starts with an error, so the NoErr checked afterwards can only have been written by
             // the call.
             HUX::Status status = HUX::CollWriteErr;
             ASSERT_EQ(f.r()->deleteSample(0, &status), 0);
             ASSERT_EQ(status, HUX::NoErr);
         },
         {1, 2}, {keep, keep}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags that stay, that settle to the default flag, the other
        // scheme's missing-value flag that a present value keeps and its
        // default flag, one after the other.
        Fixture f({dataVar("A", HUXVariable::FLOAT), dataVar("B", HUXVariable::FLOAT),
                   dataVar("C", HUXVariable::FLOAT, 0, HUXQualityFlagSet::SEADATANET),
                   dataVar("D", HUXVariable::FLOAT, 0, HUXQualityFlagSet::SEADATANET)});
        f.setColumn(0, set, QVector<quint8>(3, keep));
        f.setColumn(1, {4, 5, 6}, QVector<quint8>(3, '~'));
        f.setColumn(2, {7, 8, 9}, QVector<quint8>(3, '9'));
        f.setColumn(3, {7, 8, 9}, QVector<quint8>(3, quint8(sdn.defaultFlag(false))));
        // The edits aim at column A. Sorting and deleting also move samples of the other three,
        // but each of these carries one flag throughout, so their expected flags hold for every
        // case.
        c.edit(f);
        ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
        // Three in all cases but the last, where the deleted sample leaves two.
        const int n = c.values.size();
        ASSERT_EQ(f.r()->sampleCount(), n);
        const int present = int(std::count_if(c.values.begin(), c.values.end(), [](double v) { return v != M; }));
        const QVector<quint8> sdnDefault(n, quint8(sdn.defaultFlag(false)));
        // Used three times: on the record right after the store, after a full recount with flag
        // settling, and on a station loaded from the collection. The value count is 4 * n because
        // each of the four variables keeps at least one present value in every case.
        const auto check = [&](PStation *r) {
            EXPECT_EQ(r->varSampleCount(0), present);
            EXPECT_EQ(r->valueCount(), 4 * n);
            EXPECT_EQ(QVector<quint8>(r->dataFlags(0), r->dataFlags(0) + n), c.flags);
            EXPECT_EQ(QVector<quint8>(r->dataFlags(1), r->dataFlags(1) + n), QVector<quint8>(n, settled));
            EXPECT_EQ(QVector<quint8>(r->dataFlags(2), r->dataFlags(2) + n), QVector<quint8>(n, '9'));
            EXPECT_EQ(QVector<quint8>(r->dataFlags(3), r->dataFlags(3) + n), sdnDefault);
            const double *v = r->varValues(f.v(0), false);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(QVector<double>(v, v + n), c.values);
        };
        check(f.r());
        // What was stored is what a full count and settling give.
        const int bytes = f.r()->valueBytes();
        // The bytes noted before must be what a full recount finds, so a shortcut taken by the
        // store cannot have left a wrong total.
        EXPECT_EQ(f.r()->recount(), bytes);
        f.r()->normalizeFlags();
        check(f.r());
        TestStation loaded(f.c(), 100);
        ASSERT_EQ(loaded.readData(f.r()->stationIndex()), HUX::NoErr);
        check(loaded.rec());
    }
}

// --- Sorting, inserting and deleting -----------------------------------------------

TEST(StationSamples, SortingOrdersEverySampleRecordByThePrimaryValues)
{
    Fixture f(twoFloats());
    f.setColumn(0, {3, M, 1}, {'2', '9', '4'});
    f.setColumn(1, {30, 20, 10}, {'5', '6', '7'});
    ASSERT_EQ(f.station->setErrorValues(f.v(1), 3, QVector<double>({0.3, 0.2, 0.1}).constData()),
              HUX::NoErr);
    ASSERT_EQ(f.station->setSampleInfos(f.v(1), 3, {"c", "b", "a"}), HUX::NoErr);
    const quint8 sampleFlags[] = {'A', 'B', 'C'};
    f.station->setSampleQualityFlags(3, sampleFlags);
    // Fills the cache with the unsorted values, so an array that survived the sort would show
    // below.
    EXPECT_EQ(f.values(0), QVector<double>({3, M, 1}));

    ASSERT_TRUE(f.r()->sortSamples());
    // Ascending with missing values last, although -1e10 is the smallest number. The samples come
    // in the order 2, 0, 1, and the flags, errors, infos and sample flags checked below must
    // follow the same order.
    EXPECT_EQ(f.values(0), QVector<double>({1, 3, M}));
    EXPECT_EQ(f.values(1), QVector<double>({10, 30, 20}));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(f.r()->dataFlags(0)), 3), QByteArray("429"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(f.r()->dataFlags(1)), 3), QByteArray("756"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(f.station->sampleQualityFlags()), 3),
              QByteArray("CAB"));
    const double *errors = f.r()->errorValues(f.v(1));
    EXPECT_EQ(QVector<double>(errors, errors + 3),
              QVector<double>({static_cast<double>(0.1f), static_cast<double>(0.3f),
                               static_cast<double>(0.2f)}));
    EXPECT_EQ(f.station->sampleInfos(f.v(1)), QStringList({"a", "c", "b"}));
}

TEST(StationSamples, InsertingPutsTheNewSampleAfterEqualAndBeforeGreaterValues)
{
    struct Case
    {
        QVector<double> primary;
        double value;
        int expected;
    };
    // Against {1, 2, 2.5, 3} a new 2.5 goes behind the equal one, to index 3. Against {1, 2, M} a
    // 5 finds nothing greater and goes to the end, behind the missing value. A 0.5 goes to the
    // front.
    for (const Case &c : {Case{{1, 2, 2.5, 3}, 2.5, 3}, Case{{1, 2, M}, 5, 3},
                          Case{{1, 2, 3}, 0.5, 0}}) {
        Fixture f(twoFloats());
        f.setColumn(0, c.primary);
        QVector<double> second(c.primary.size());
        for (int i = 0; i < second.size(); ++i)
            second[i] = 100 + i;
        f.setColumn(1, second);
        ASSERT_EQ(f.station->setErrorValues(f.v(1), second.size(), second.constData()), HUX::NoErr);
        f.station->setSampleQualityFlags(second.size(), nullptr);
        ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);

        HUX::Status status = HUX::NotImplemented;
        ASSERT_EQ(f.r()->insertSample(c.value, '4', true, &status), c.expected);
        EXPECT_EQ(status, HUX::NoErr);
        QVector<double> primary = c.primary;
        primary.insert(c.expected, c.value);
        // The new sample has a value only in the primary variable. The same list serves for the
        // errors below, because they were set to the same numbers and the new sample has no error
        // either.
        second.insert(c.expected, M);
        EXPECT_EQ(f.values(0), primary);
        EXPECT_EQ(f.values(1), second);
        EXPECT_EQ(f.r()->dataFlags(0)[c.expected], '4');
        EXPECT_EQ(f.r()->dataFlags(1)[c.expected], f.v(1)->missingValueQualityFlag());
        const double *errors = f.r()->errorValues(f.v(1));
        EXPECT_EQ(QVector<double>(errors, errors + second.size()), second);
        // The insertion also stored the station in its old place: station 0 now has one sample
        // more.
        EXPECT_EQ(f.b()->stations.at(0).sampleCount, primary.size());
    }
}

TEST(StationSamples, InsertingWithoutSampleFlagsAndAFailedStoreIsReported)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 3});
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    // Takes the sample flags away, so the insertion has to make a new record for all three samples
    // and not just add one flag.
    f.r()->dataFlagBuffer()->remove(PStation::ExtraFlagRecord);
    f.b()->lockEntries = 2;
    HUX::Status status = HUX::NoErr;
    // The sample is inserted in memory and its index returned even though the store fails. A
    // caller learns of the failure through the status alone.
    EXPECT_EQ(f.r()->insertSample(2, '1', true, &status), 1);
    EXPECT_EQ(status, HUX::CollWriteErr);
    const quint8 *sampleFlags = f.station->sampleQualityFlags();
    ASSERT_NE(sampleFlags, nullptr);
    const char dflt = f.c()->sampleQualityFlagSet()->defaultFlag(false);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(sampleFlags), 3), QByteArray(3, dflt));
}

TEST(StationSamples, DeletingKeepsValuesErrorsAndInfosTogetherAndStores)
{
    Fixture one(twoFloats());
    one.setColumn(0, {1});
    ASSERT_EQ(one.r()->store(-1, true), HUX::NoErr);
    // The last remaining sample cannot be deleted.
    EXPECT_EQ(one.r()->deleteSample(0), -1);

    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3, 4, 5});
    f.setColumn(1, {10, 20, 30, 40, 50});
    ASSERT_EQ(f.station->setErrorValues(f.v(1), 5, QVector<double>({1, 2, 3, 4, 5}).constData()),
              HUX::NoErr);
    ASSERT_EQ(f.station->setSampleInfos(f.v(1), 5, {"a", "b", "c", "d", "e"}), HUX::NoErr);
    ASSERT_EQ(f.r()->store(-1, true), HUX::NoErr);
    // Reloaded, so that the byte totals come from the collection alone.
    f.station.reset(new TestStation(f.c(), 10));
    ASSERT_EQ(f.station->readData(0), HUX::NoErr);

    // Five samples have the indexes 0 to 4, so 5 is refused.
    EXPECT_EQ(f.r()->deleteSample(5), -1);
    HUX::Status status = HUX::NotImplemented;
    EXPECT_EQ(f.r()->deleteSample(0, &status), 0);
    EXPECT_EQ(status, HUX::NoErr);
    // After the first deletion the values are 2 to 5, and index 3 is the 5. The returned index is
    // that of the sample before the deleted one, here 2, and stays at 0 when the first one goes.
    EXPECT_EQ(f.r()->deleteSample(3), 2);
    // A fresh station reads the collection again, so the values, errors and infos below are those
    // the two deletions stored.
    f.station.reset(new TestStation(f.c(), 10));
    ASSERT_EQ(f.station->readData(0), HUX::NoErr);
    EXPECT_EQ(f.values(0), QVector<double>({2, 3, 4}));
    EXPECT_EQ(f.values(1), QVector<double>({20, 30, 40}));
    const double *errors = f.r()->errorValues(f.v(1));
    EXPECT_EQ(QVector<double>(errors, errors + 3), QVector<double>({2, 3, 4}));
    EXPECT_EQ(f.station->sampleInfos(f.v(1)), QStringList({"b", "c", "d"}));

    f.b()->storeResult = HUX::CollWriteErr;
    // The back end refuses the store, but the deletion has taken place in the record and still
    // returns an index. Only the status tells that the collection was not updated.
    EXPECT_EQ(f.r()->deleteSample(1, &status), 0);
    EXPECT_EQ(status, HUX::CollWriteErr);
}

TEST(StationSamples, CopyTakesOverMetadataAndSamples)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2});
    f.setColumn(1, {3, 4});
    HUXVariable *lat = f.metaType(HUXVariable::METALATITUDE);
    f.r()->setValue(lat, 0, 12.5, '2');
    // Built for 10 samples over the same collection, and filled by the copy alone without any read
    // from the back end.
    TestStation copy(f.c(), 10);
    copy.rec()->copyFrom(*f.r());
    EXPECT_EQ(copy.sampleCount(), 2);
    EXPECT_EQ(copy.stationIndex(), -1);
    quint8 flag = 0;
    EXPECT_EQ(copy.rec()->metaValue(lat, &flag), 12.5);
    EXPECT_EQ(flag, '2');
    const double *values = copy.rec()->varValues(f.v(1), false);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[1], 4);
}

TEST(StationSamples, DerivedValueArraysAndFlagRecords)
{
    Fixture f(twoFloats());
    f.setColumn(0, {1, 2, 3});
    bool created = false;
    // The id 32000 belongs to no variable of the collection. The first call makes an array filled
    // with the missing value and reports it as created, so the caller knows that it still has to
    // be computed.
    double *derived = f.r()->derivedValues(32000, 3, false, &created);
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(derived[2], M);
    // The second call finds the array and says so, which lets a caller skip the computation.
    EXPECT_EQ(f.r()->derivedValues(32000, 3, false, &created), derived);
    EXPECT_FALSE(created);
    f.r()->discardCachedValues(false);
    EXPECT_EQ(f.r()->unfilteredCache()->find(32000), nullptr);
    // Discarding the cached values removed the array above. The flag record is asked for
    // separately, and a new one is filled with the given flag.
    quint8 *flags = f.r()->flagRecord(32000, 3, '1', &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(flags[2], '1');
    f.r()->setVarSampleCount(32000, 3);
    EXPECT_EQ(f.r()->varSampleCount(32000), 3);
    EXPECT_FALSE(f.r()->hasSampleInfos(32000));
}

} // namespace

namespace {

// Back ends set the counts from stored records; a sum beyond the int range
// answers the largest int instead of overflowing.
TEST(StationMeta, DataBlockSizeOfHugeCountsStaysInRange)
{
    for (int format : {PCollection::CF6Format, PCollection::GenericFormat}) {
        Fixture f(twoFloats(), format);
        // Two billion still fits an int, whose largest value is 2147483647, but the sum of any two
        // of these does not.
        f.r()->setValueCount(2000000000);
        f.r()->setValueBytes(2000000000);
        f.r()->setErrorBytes(2000000000);
        f.r()->setInfoBytes(2000000000);
        f.r()->setSampleCount(2000000000);
        EXPECT_EQ(f.r()->dataBlockSize(), std::numeric_limits<int>::max()) << format;
    }
}

} // namespace

namespace {

// Two stored stations of 50 samples, read through a fresh station.
struct TwoStations : Fixture
{
    TwoStations() : Fixture(twoFloats())
    {
        // Within this constructor the name hides the values() method of the base.
        QVector<double> values;
        for (int i = 0; i < 50; ++i)
            values << i;
        // Each round fills an empty station and appends it as a new one. The reset at the end of
        // the round drops the station that storeAndReload has loaded, so the next round starts
        // empty and the tests begin with nothing loaded.
        for (int k = 0; k < 2; ++k) {
            setColumn(0, values);
            setColumn(1, values);
            storeAndReload();
            station.reset(new TestStation(c(), 100));
        }
    }
};

// A read of values that failed is remembered until the station changes, so
// that asking for each sample does not read the whole column again.
TEST(StationValues, AFailedValueReadIsRememberedUntilTheStationChanges)
{
    TwoStations f;
    ASSERT_EQ(f.station->readData(0), HUX::NoErr);
    // Only one read fails. If the station asked again for the second sample, that read would
    // succeed and give a value other than M, and the loop would notice.
    f.b()->failingValueReads = 1;
    f.b()->valueReads = 0;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(f.station->value(f.v(1), i), M);
    EXPECT_EQ(f.station->varValues(f.v(1), true), nullptr);
    // Fifty single values and a filtered array together cost one read.
    EXPECT_EQ(f.b()->valueReads, 1);

    // Another variable and, after the station changed, the same one read again.
    EXPECT_EQ(f.station->value(f.v(0), 7), 7);
    ASSERT_EQ(f.station->readData(1), HUX::NoErr);
    EXPECT_EQ(f.station->value(f.v(1), 7), 7);
}

// After a failed data read every getter answers without touching records
// the read did not fill.
TEST(StationValues, EveryGetterAnswersAfterAFailedDataRead)
{
    TwoStations f;
    f.b()->failingDataReads = 1;
    ASSERT_NE(f.station->readData(1), HUX::NoErr);
    for (int var = 0; var < 2; ++var) {
        HUXVariable *v = f.v(var);
        quint8 flag = 0;
        // The first and the last sample: indexes that a fully loaded station of 50 samples would
        // accept, so a range check alone does not explain the answer.
        for (int i : {0, 49}) {
            EXPECT_EQ(f.station->value(v, i, &flag), M);
            EXPECT_EQ(f.station->value(v, i, &flag, true), M);
            // The results of these calls are not compared. They have to return at all, without
            // going through records that the failed read left unfilled.
            f.station->valueText(v, i, &flag);
            f.station->textValue(v, i, &flag);
            f.station->errorValueText(v, i);
            f.station->sampleInfo(v, i);
        }
        f.station->errorValues(v);
        f.station->qualityFlags(v);
        f.station->sampleInfos(v);
        f.station->varSampleCount(v->id());
    }
    f.station->sampleQualityFlags();
    f.station->dataBlockSize();
    f.station->primaryRangeText();
    f.station->label(true, true);
    // The station reads once the back end answers again.
    ASSERT_EQ(f.station->readData(1), HUX::NoErr);
    EXPECT_EQ(f.station->value(f.v(1), 7), 7);
}

} // namespace
