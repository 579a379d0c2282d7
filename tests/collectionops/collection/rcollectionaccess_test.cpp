// Accessors and forwarders of the application's collection, its derived
// variables and their categories, over collections on disk.

#include "opsfixture.h"

#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rgoodcovcriteria.h"
#include "rcollectioninventory.h"
#include "rcruiseinfo.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rlistedstations.h"
#include "rstation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace opstest;

namespace {

// The map's listed stations as the collection sees them, without a map.
class StationIndexList : public RListedStations
{
public:
    QVector<int> stations;
    int count() const override { return stations.size(); }
    // A position outside the list yields -1, which is no station index, instead of an out-of-range
    // access.
    int stationIndex(int position) const override { return stations.value(position, -1); }
    // Reports no samples for any station. The true result for station 6 in DataInStationLists
    // comes out all the same, so that lookup must not take this 0 to mean "no data".
    int sampleCount(int) const override { return 0; }
};

// A collection that opens read-only still counts as open. Any other status gives null and destroys
// the half-opened object, so callers assert on the pointer before using it.
std::unique_ptr<RCollection> openCollection(const QString &path, int mode = 3)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    const HUX::Status s = c->open(mode, QString());
    if (s != HUX::NoErr && s != HUX::CollReadOnly)
        return nullptr;
    return c;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own. Collections opened in a test body are destroyed before the folder is removed.
class RCollectionAccess : public ::testing::Test
{
protected:
    QString path(int format = 102, const QString &name = QStringLiteral("Ops")) const
    {
        return pathOf(dir.path(), format, name);
    }
    QTemporaryDir dir;
};

TEST_F(RCollectionAccess, StorageFactsPerFormat)
{
    // The second name keeps both collections apart in the one temporary folder.
    const QString cf5Path = path(101, QStringLiteral("Five"));
    ASSERT_TRUE(makeCollection(cf5Path, 101, 3));
    ASSERT_TRUE(makeCollection(path(102), 102, 3));
    std::unique_ptr<RCollection> cf5 = openCollection(cf5Path);
    std::unique_ptr<RCollection> cf6 = openCollection(path(102));
    ASSERT_TRUE(cf5 && cf6);
    EXPECT_EQ(cf5->formatCode(), 101);
    EXPECT_EQ(cf6->formatCode(), 102);
    // CF5 answers the calls for accession numbers and pool strings with -1 or an empty text
    // instead of failing, so callers can ask without checking the format first.
    EXPECT_EQ(cf5->nextAccessionNumber(), -1);
    EXPECT_EQ(cf5->insertPoolString(QStringLiteral("x")), -1);
    EXPECT_EQ(cf5->poolStringId(QStringLiteral("x")), -1);
    EXPECT_EQ(cf5->poolString(0), QString());
    const int id = cf6->insertPoolString(QStringLiteral("Winkler titration"));
    EXPECT_GE(id, 0);
    EXPECT_EQ(cf6->poolStringId(QStringLiteral("Winkler titration")), id);
    EXPECT_EQ(cf6->poolString(id), QStringLiteral("Winkler titration"));
    // Each call uses up a number. The first value is left open and only the step of one is
    // checked.
    const int a = cf6->nextAccessionNumber();
    EXPECT_EQ(cf6->nextAccessionNumber(), a + 1);
    EXPECT_EQ(cf6->netCdfReader(), nullptr);
    EXPECT_FALSE(cf6->setNetCdfImporter(nullptr, {}));

    EXPECT_DOUBLE_EQ(cf6->gridSpacingRatio(), 1.04);
    // The return value tells whether anything changed: true for the first call, false for the same
    // pair again. The switch to time series also takes the grid spacing ratio from 1.04 to 1.0,
    // and the working station has to follow.
    EXPECT_TRUE(cf6->setDataFieldAndType(HUXCollection::Ocean, HUXCollection::TimeSeries));
    EXPECT_FALSE(cf6->setDataFieldAndType(HUXCollection::Ocean, HUXCollection::TimeSeries));
    EXPECT_DOUBLE_EQ(cf6->gridSpacingRatio(), 1.0);
    EXPECT_DOUBLE_EQ(cf6->workingStation()->gridSpacingRatio(), 1.0);

    RStation s(cf6.get(), 1000);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_FALSE(cf6->hasGoodCoverage(nullptr, 1, HUX::MissingValue, HUX::MissingValue));
    // The station asks the collection's criteria, which judge its profile.
    ASSERT_NE(cf6->goodCoverageCriteria(), nullptr);
    // Compares the two routes with each other and not with a fixed answer, so the test holds
    // whatever the criteria decide for this profile.
    EXPECT_EQ(s.hasGoodCoverage(1, HUX::MissingValue, HUX::MissingValue),
              cf6->goodCoverageCriteria()->hasGoodCoverage(&s, 1, HUX::MissingValue,
                                                           HUX::MissingValue));
}

TEST_F(RCollectionAccess, VariableAvailabilityPercentages)
{
    ASSERT_TRUE(makeCollection(path(), 102, 50));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    // Depth, temperature and salinity in every sample, oxygen in every
    // third station, nitrate nowhere.
    const int total = samplesIn(0, 50);
    // Integer division drops the fraction, as the expected texts are whole percentages.
    const QString oxygen = QString::number(samplesIn(0, 50, true) * 100 / total);
    // The station read here decides what the cruise and station columns below describe, so it has
    // to be read before the availability is asked for.
    ASSERT_EQ(c->workingStation()->readHeader(13), HUX::NoErr); // cruise CR1, no oxygen

    const int selected[] = {0, 1, 2};
    QStringList all, selection, cruise, station;
    // Each list gets one text per data variable, in variable order. A variable without data shows
    // "-" and not "0".
    c->variableAvailability(&all, &selection, &cruise, &station, selected, 3);
    EXPECT_EQ(all, QStringList({QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"),
                                oxygen, QStringLiteral("-")}));
    // 3 of 3 + 4 + 5 samples hold oxygen: 25 %.
    EXPECT_EQ(selection.at(3), QStringLiteral("25"));
    EXPECT_EQ(cruise.at(3), QString::number(samplesIn(10, 20, true) * 100 / samplesIn(10, 20)));
    EXPECT_EQ(station, QStringList({QStringLiteral("100"), QStringLiteral("100"),
                                    QStringLiteral("100"), QStringLiteral("-"), QStringLiteral("-")}));

    // A selection as large as the collection is the collection.
    QVector<int> every(50);
    // The vector holds fifty zeros, so read literally it would name station 0 fifty times and give
    // 100 % oxygen. The collection's own percentage comes back because the count alone equals the
    // number of stations. The null lists are skipped.
    c->variableAvailability(nullptr, &selection, nullptr, nullptr, every.constData(), 50);
    EXPECT_EQ(selection.at(3), oxygen);

    // The lists still hold the texts of the earlier calls. Without an inventory the call has to
    // empty them, or old percentages would remain.
    c->discardInventory();
    c->variableAvailability(&all, &selection, &cruise, &station, selected, 3);
    EXPECT_TRUE(all.isEmpty() && selection.isEmpty() && cruise.isEmpty() && station.isEmpty());
}

TEST_F(RCollectionAccess, DataInStationLists)
{
    ASSERT_TRUE(makeCollection(path(), 102, 10));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    StationIndexList list;
    list.stations = {1, 2, 4};
    EXPECT_FALSE(c->hasDataInStations(3, &list)); // oxygen only at 0, 3, 6, 9
    // Station 6 is the first in the list with oxygen, and one such station is enough to turn the
    // answer.
    list.stations.append(6);
    EXPECT_TRUE(c->hasDataInStations(3, &list));
    EXPECT_FALSE(c->hasDataInStations(4, &list)); // nitrate nowhere
    // Variable 1 has data in every station, so the false comes from the missing list. Below, 77 is
    // no variable of this collection and is answered with false as well.
    EXPECT_FALSE(c->hasDataInStations(1, nullptr));
    EXPECT_FALSE(c->hasDataInStations(77, &list));
}

TEST_F(RCollectionAccess, GoodDataFilterDropsQuestionableAndBadFlags)
{
    // The two variables use different flag schemes, so the flags to drop must be worked out for
    // each variable.
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT),
        new HUXVariable(QStringLiteral("Oxygen"), QString(), 2, HUXQualityFlagSet::ARGO, V::BASIC,
                        V::FLOAT, 4)};
    ASSERT_TRUE(binarytest::createCollection(path(), QString(), binarytest::mandatoryMeta(102), data));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    HUXSampleFilter filter;
    // A range and a wildcard are put in first so that the call has something to remove; neither
    // may survive it.
    filter.setValueRange(0, 0, 100);
    filter.setWildcards(1, {QStringLiteral("x*")});
    EXPECT_TRUE(c->setGoodDataFilter(&filter));
    EXPECT_FALSE(filter.hasRangeFilter(-1));
    EXPECT_FALSE(filter.hasWildcardFilter(-1));
    // Generic flags: 0 good, 1 unknown, 4 questionable, 8 bad.
    QBitArray generic = HUXSampleFilter::allFlags();
    // Bits are indexed by the character code of the flag, not by its digit: '4' is bit 52 and '8'
    // is bit 56.
    generic.clearBit('4');
    generic.clearBit('8');
    EXPECT_EQ(filter.acceptedFlags(0), generic);
    // Argo: 3 probably bad and 4 bad are dropped; 9 missing and 0 no QC stay.
    QBitArray argo = HUXSampleFilter::allFlags();
    argo.clearBit('3');
    argo.clearBit('4');
    EXPECT_EQ(filter.acceptedFlags(1), argo);
    // The filter already is the good-data filter, so a second call changes nothing and returns
    // false.
    EXPECT_FALSE(c->setGoodDataFilter(&filter));
}

TEST_F(RCollectionAccess, DerivedCategoriesFollowTheDataField)
{
    ASSERT_TRUE(makeCollection(path(), 102, 2));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    // QMap::keys() returns the names in ascending order, so both expected lists have to be written
    // sorted.
    const QStringList all = {QStringLiteral("Carbon"),
                             QStringLiteral("Expressions, Derivatives, Integrals"),
                             QStringLiteral("Gases"),
                             QStringLiteral("Metadata"),
                             QStringLiteral("Physical Properties (EOS80)"),
                             QStringLiteral("Physical Properties (TEOS-10)"),
                             QStringLiteral("Special"),
                             QStringLiteral("Time")};
    const QStringList land = {QStringLiteral("Expressions, Derivatives, Integrals"),
                              QStringLiteral("Metadata"), QStringLiteral("Special"),
                              QStringLiteral("Time")};
    struct Case
    {
        int field;
        QStringList names;
    };
    // The cases run in order on one collection. Field 7 follows Sediment, so if it left the
    // earlier categories standing, four names would appear instead of none.
    const Case cases[] = {{HUXCollection::GeneralField, all}, {HUXCollection::Ocean, all},
                          {HUXCollection::Atmosphere, land}, {HUXCollection::Land, land},
                          {HUXCollection::Sediment, land}, {7, {}}, {-1, {}}};
    for (const Case &k : cases) {
        c->setDataFieldAndType(k.field, HUXCollection::Profiles);
        const QMap<QString, QList<int>> categories = c->derivedVariableCategories();
        EXPECT_EQ(categories.keys(), k.names) << k.field;
        // Only the fields with the full list have eight names. Their category sizes add up to 110,
        // and a kind listed under two categories would count twice.
        if (k.names.size() == 8) {
            int kinds = 0;
            for (const QList<int> &list : categories)
                kinds += list.size();
            EXPECT_EQ(kinds, 13 + 6 + 14 + 5 + 11 + 39 + 8 + 14);
            EXPECT_EQ(categories.value(QStringLiteral("Metadata")),
                      QList<int>({DRVDVART::CRUISENO, DRVDVART::LATITUDE, DRVDVART::LONGITUDE,
                                  DRVDVART::METAVARVALUE, DRVDVART::STATIONNO}));
            EXPECT_EQ(categories.value(QStringLiteral("Carbon")).first(), DRVDVART::TALK_ANYP);
        }
    }
}

TEST_F(RCollectionAccess, DerivedRemovalFollowsDependents)
{
    ASSERT_TRUE(makeCollection(path(), 102, 2));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    // With no set attached, removals report 0 and lookups give an empty list or null, even for -1,
    // which removes everything once there is a set.
    EXPECT_EQ(c->removeDerivedVariable(-1), 0);
    EXPECT_EQ(c->removeDependentDerivedVariables({1}), 0);
    EXPECT_TRUE(c->derivedVariables().isEmpty());
    EXPECT_EQ(c->derivedVariable(32000), nullptr);

    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    // MissingInt leaves the choice of id to the collection, which the expected ids below rely on.
    const auto add = [&c](int kind, const QVector<int> &inputs) {
        auto *v = new RDrvdVariable(QStringLiteral("d"), QString(), 2, kind);
        v->setInputIds(inputs);
        return c->addDerivedVariable(v, HUX::MissingInt);
    };
    // The order matters: ids are given out as variables are added, and the ratio and the integral
    // name ids that earlier additions received. Clearing first makes the numbering start at 32000
    // again.
    const auto refill = [&] {
        set.clear(false);
        add(DRVDVART::POTTEMP, {0, 1, 2});        // 32000 from the temperature
        add(DRVDVART::RATIO, {32000, 3});         // 32001 from 32000
        add(DRVDVART::SECTION_COORDINATE, {});    // 200000
        add(DRVDVART::INTEGRAL, {0, 200000});     // 32002 from the section
    };
    refill();
    EXPECT_EQ(c->derivedVariableId(DRVDVART::RATIO), 32001);
    const QVector<int> inputs = {32000, 3};
    // Inputs must match in order as well as in content, so {3, 32000} finds nothing. A null list
    // matches on the kind alone.
    EXPECT_EQ(c->derivedVariableOfKind(DRVDVART::RATIO, &inputs), set.variable(32001));
    EXPECT_EQ(c->derivedVariableOfKind(DRVDVART::RATIO, nullptr), set.variable(32001));
    const QVector<int> wrong = {3, 32000};
    EXPECT_EQ(c->derivedVariableOfKind(DRVDVART::RATIO, &wrong), nullptr);
    QList<int> dependents;
    // Dependents are followed through several levels: 1 leads to 32000, and 32000 to 32001. Asking
    // removes nothing.
    c->dependentDerivedVariables({1}, &dependents);
    EXPECT_EQ(dependents, QList<int>({32000, 32001}));
    EXPECT_EQ(set.count(), 4);

    EXPECT_EQ(c->removeDependentDerivedVariables({1}), 2);
    EXPECT_EQ(set.ids(), QList<int>({32002, 200000}));
    refill();
    // The ids passed in stay themselves; only 32001, which builds on 32000, goes.
    EXPECT_EQ(c->removeDependentDerivedVariables({32000}), 1);
    EXPECT_EQ(set.ids(), QList<int>({32000, 32002, 200000}));
    // The integral 32002 has 200000 among its inputs and yet stays, so the count is 1.
    EXPECT_EQ(c->removeDerivedVariable(200000), 1);
    EXPECT_EQ(set.ids(), QList<int>({32000, 32002}));
    refill();
    // Unlike the call for dependents, this one removes the variable itself too: 32000 and its
    // ratio 32001 make 2. The empty list after it clears the two that are left.
    EXPECT_EQ(c->removeDerivedVariable(32000), 2);
    EXPECT_EQ(c->removeDependentDerivedVariables({}), 2);
    EXPECT_EQ(set.count(), 0);
    refill();
    EXPECT_EQ(c->removeDerivedVariable(-1), 4);
    EXPECT_EQ(c->derivedVariables().size(), 0);
}

TEST_F(RCollectionAccess, InventoryLongitudesAndCruiseTexts)
{
    ASSERT_TRUE(makeCollection(path(), 102, 30));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    RCollectionInventory *inv = c->inventory();
    ASSERT_NE(inv, nullptr);
    const double west[2] = {-180, 180};
    // Without a range the longitude comes back as 190. The range -180 to 180 turns it into 190 -
    // 360 = -170.
    EXPECT_DOUBLE_EQ(inv->stationLongitude(0, nullptr), 190);
    EXPECT_DOUBLE_EQ(inv->stationLongitude(0, west), -170);
    const int ids[] = {0, 20, 29};
    double out[3];
    // Results follow the order of ids, not the station index: out[1] belongs to station 20, at 210
    // - 360 = -150.
    ASSERT_TRUE(inv->stationLongitudes(out, 3, ids, west));
    EXPECT_DOUBLE_EQ(out[1], -150);
    EXPECT_DOUBLE_EQ(out[2], -141);
    // Index 99 lies beyond the 30 stations and gives the missing value.
    EXPECT_EQ(inv->stationLongitude(99, west), HUX::MissingValue);
    ASSERT_NE(inv->stationLatitudes(), nullptr);
    EXPECT_EQ(inv->stationLatitudes()[5], -202500000);
    EXPECT_GT(inv->packingRatio(), 0.0);
    EXPECT_DOUBLE_EQ(inv->sortingRatio(), 1.0);
    // Cruises of the application's inventory keep the storage's text.
    EXPECT_EQ(inv->cruise(QStringLiteral("CR1"))->availabilityText().size(), 5 + 1);
}

} // namespace
