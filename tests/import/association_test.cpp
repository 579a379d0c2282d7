// Association of import variables with the variables of a CF6 collection:
// the ownership rules of the maps, the automatic association by type, label
// and format templates, the dialog spreading and the connection file.

#include "binarycollections.h"
#include "huxvariableset.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace association_test {

namespace {

using V = HUXVariable;
using Map = RFileReader::AssociationMap;

// Gives the tests a real collection on disk as association target. Its data variables take indices
// 0 (Depth), 1 (temp) and 2 (Salinity), and these are the keys the data association maps are
// checked against.
class CF6Target : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can dereference m_set
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The order matters: the tests address these variables by position, and index 0 is the
        // primary variable that associateVariables needs for success.
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("temp"), V::FLOAT, 4, QStringLiteral("DEGC")),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4,
                                     QStringLiteral("psu"))};
        m_collection = binarytest::createCollection(m_dir.filePath(QStringLiteral("target.hux")),
                                                    QString(),
                                                    binarytest::mandatoryMeta(102), data, 0);
        ASSERT_TRUE(m_collection);
        m_set = std::make_unique<HUXVariableSet>(*m_collection);
        // The tests use meta indices 0 to 10, so a smaller set would make their keys meaningless.
        ASSERT_GE(m_set->metaVariableCount(), 12);
    }

    // Adds a FLOAT column to the reader and returns it, so that a test can compare it with the
    // source of an association. Without a column number it takes the count of variables added so
    // far: the first call gives column 0, the second column 1.
    RImportVariable *add(RFileReader &r, const QString &labelAndUnits, int varType = V::BASIC,
                         int column = -1)
    {
        const int c = column < 0 ? r.importVariables().size() : column;
        RImportVariable *v =
            r.addImportVariable(c, labelAndUnits, 3, varType, V::FLOAT, 4, 0, QString());
        v->setSourceColumns(c, -1, -1, -1);
        return v;
    }

    // Members are destroyed in reverse order: the variable set goes before the collection it was
    // built from, and the folder with the file goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<HUXCollection> m_collection;
    std::unique_ptr<HUXVariableSet> m_set;
};

// Makes a record with the neutral factor 1.0. It is a bare new, so the map it is passed to has to
// take ownership.
RVarAssociation *record(RImportVariable *v, int code)
{
    return new RVarAssociation(v, code, 1.0, 0.0, RDateTime(), QString());
}

// ASan reports a second delete or a leak of the records these tests store.
TEST(AssociationMap, ASharedRecordLeavesEveryKeyWhenOneKeyIsOverwritten)
{
    RImportVariable v(QStringLiteral("when"), QString(), 0, V::BASIC, V::TEXT, 20, 0);
    Map map;
    // Code 52 covers date and time together, so one record is stored under the six keys 5 to 10.
    RFileReader::associateTimeVariable(52, &v, map);
    ASSERT_EQ(map.keys(), QList<int>({5, 6, 7, 8, 9, 10}));
    for (int k = 6; k <= 10; ++k)
        EXPECT_EQ(map.value(k), map.value(5));

    // Replacing key 5 frees the record that 6 to 10 also point to. Those keys have to go with it,
    // or they would be left with dangling pointers.
    RFileReader::storeAssociation(5, new RVarAssociation(QStringLiteral("2020")), map);
    EXPECT_EQ(map.keys(), QList<int>({5}));
    EXPECT_EQ(map.value(5)->text, "2020");

    // Freeing the old record before storing the new one would destroy the very record being stored
    // here, so the same pointer has to be recognised first.
    RFileReader::storeAssociation(5, map.value(5), map); // the record it holds: unchanged
    EXPECT_EQ(map.value(5)->text, "2020");
    RFileReader::dropAssociation(3, map); // absent key
    RFileReader::associateTimeVariable(3, &v, map);
    RFileReader::clearAssociationMap(map);
    EXPECT_TRUE(map.isEmpty());
}

// The automatic rule picks the keys from the code alone, while the dialog rule also knows the
// index the user chose. With 9 chosen, code 18 fills 8, 9 and 10 automatically but just 9 from the
// dialog; code 10 fills 5 automatically but 5, 6 and 7 from the dialog, without 9.
TEST(AssociationMap, AutomaticAndDialogRulesSpreadDateAndTimeCodes)
{
    RImportVariable v(QStringLiteral("t"), QStringLiteral("days since 1950-01-01"), 0, V::BASIC,
                      V::DOUBLE, 8, 0);
    struct Case
    {
        int code;
        QList<int> automatic;
        QList<int> dialog; // chosen index 9
    };
    const QList<Case> cases = {
        {10, {5}, {5, 6, 7}},
        {18, {8, 9, 10}, {9}},
        {2, {5, 6, 7}, {5, 6, 7}},
        {52, {5, 6, 7, 8, 9, 10}, {5, 6, 7, 8, 9, 10}},
        {31, {5, 6, 7, 8, 9, 10}, {5, 6, 7, 8, 9, 10}},
        {30, {5, 6, 7, 8, 9, 10}, {9}},
        {40, {8, 9, 10}, {8, 9, 10}},
        {55, {5, 6, 7, 8, 9, 10}, {9}},
        {75, {}, {9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Map automatic;
        RFileReader::associateTimeVariable(c.code, &v, automatic);
        EXPECT_EQ(automatic.keys(), c.automatic);
        // Code 75 associates nothing automatically, and first() must not be called on an empty
        // map.
        if (!automatic.isEmpty()) {
            EXPECT_EQ(automatic.first()->reference.year(), 1950);
            EXPECT_EQ(automatic.first()->conversion, c.code);
        }
        RFileReader::clearAssociationMap(automatic);

        Map dialog;
        RFileReader::spreadDateTimeAssociation(9, record(&v, c.code), dialog);
        EXPECT_EQ(dialog.keys(), c.dialog);
        // One copy per index.
        QSet<RVarAssociation *> distinct;
        for (RVarAssociation *a : qAsConst(dialog))
            distinct.insert(a);
        // The set counts a shared pointer once, so the sizes agree only if no two keys hold the
        // same record. The automatic rule, in contrast, shares one record between its keys.
        EXPECT_EQ(distinct.size(), dialog.size());
        RFileReader::clearAssociationMap(dialog);
    }

    // Code 31 fills six keys when the units hold a readable reference date. Without one nothing is
    // stored, not even a record with an invalid date.
    RImportVariable bad(QStringLiteral("t"), QStringLiteral("days since yesterday"), 0, V::BASIC,
                        V::DOUBLE, 8, 0);
    Map none;
    RFileReader::associateTimeVariable(31, &bad, none);
    EXPECT_TRUE(none.isEmpty());
}

// Data variables need both label and units to match. Salinity [PSS-78] therefore stays apart from
// Salinity [psu], and key 2 remains empty.
TEST_F(CF6Target, DataVariablesAssociateByLabelAndUnitsIgnoringCase)
{
    RFileReader reader(nullptr, m_dir.filePath(QStringLiteral("a.txt")), QString());
    add(reader, QStringLiteral("Station"), V::METASTATION);
    RImportVariable *temp = add(reader, QStringLiteral("Temp [degC]"));
    RImportVariable *temp2 = add(reader, QStringLiteral("TEMP [degc]"));
    RImportVariable *depth = add(reader, QStringLiteral("DEPTH [M]"));
    add(reader, QStringLiteral("Salinity [PSS-78]"));
    // Temp [degC] is temp [DEGC]; the second such column finds the index taken.
    ASSERT_TRUE(reader.associateVariables(m_set.get()));
    EXPECT_EQ(reader.dataAssociations().keys(), QList<int>({0, 1}));
    EXPECT_EQ(reader.dataAssociation(0)->source, depth);
    EXPECT_EQ(reader.dataAssociation(1)->source, temp);
    EXPECT_NE(reader.dataAssociation(1)->source, temp2);
    EXPECT_EQ(reader.dataAssociation(2), nullptr);

    // temp matches index 1 here, but nothing matches Depth at index 0, so the call reports failure
    // despite the one match.
    RFileReader other(nullptr, m_dir.filePath(QStringLiteral("b.txt")), QString());
    add(other, QStringLiteral("Pressure [dbar]"));
    add(other, QStringLiteral("temp [DEGC]"));
    EXPECT_FALSE(other.associateVariables(m_set.get())) << "no primary variable";

    // The dialogs' map carried over to a reader with the same variables in
    // another order; a constant goes along, a missing source is skipped.
    Map given;
    RImportVariable foreign(QStringLiteral("depth"), QStringLiteral("m"), 0, V::BASIC, V::FLOAT,
                            4, 0);
    RImportVariable absent(QStringLiteral("Oxygen"), QString(), 0, V::BASIC, V::FLOAT, 4, 0);
    // The source belongs to no reader. It is looked up again by label and units in the third
    // reader, where depth [m] finds Depth [m] in column 1; conversion code and factor are carried
    // over.
    given[0] = new RVarAssociation(&foreign, 102, 2.0, 1.0, RDateTime(), QString());
    given[1] = new RVarAssociation(&absent, 0, 1.0, 0.0, RDateTime(), QString());
    given[2] = new RVarAssociation(QStringLiteral("35"));
    RFileReader third(nullptr, m_dir.filePath(QStringLiteral("c.txt")), QString());
    add(third, QStringLiteral("x"));
    RImportVariable *d3 = add(third, QStringLiteral("Depth [m]"));
    EXPECT_TRUE(third.applyDataAssociations(m_set.get(), given));
    EXPECT_EQ(third.dataAssociations().keys(), QList<int>({0, 2}));
    EXPECT_EQ(third.dataAssociation(0)->source, d3);
    EXPECT_EQ(third.dataAssociation(0)->conversion, 102);
    EXPECT_DOUBLE_EQ(third.dataAssociation(0)->factor, 2.0);
    EXPECT_DOUBLE_EQ(third.dataAssociation(2)->value, 35.0);
    EXPECT_TRUE(third.needsKeyConversions());
    // The map passed in still belongs to the caller after applyDataAssociations, so its three
    // records are freed here.
    RFileReader::clearAssociationMap(given);
}

// Meta variables match more loosely than data variables: by type (Expedition as METACRUISE gives
// key 0), by label even if the units differ, or by a date format used as the label.
TEST_F(CF6Target, MetaVariablesAssociateByTypeLabelAndFormatTemplates)
{
    RFileReader reader(nullptr, m_dir.filePath(QStringLiteral("a.txt")), QString());
    RImportVariable *cruise = add(reader, QStringLiteral("Expedition"), V::METACRUISE);
    RImportVariable *month = add(reader, QStringLiteral("Mon"), V::METAMONTH);
    RImportVariable *lon = add(reader, QStringLiteral("Longitude [degrees_east]"));
    RImportVariable *lat = add(reader, QStringLiteral("LATITUDE [deg]"));
    RImportVariable *when = add(reader, QStringLiteral("yyyy-mm-ddThh:mm:ss"));
    add(reader, QStringLiteral("Temp [degC]"));

    ASSERT_TRUE(reader.associateWithVariableSet(m_set.get()));
    const Map &m = reader.metaAssociations();
    EXPECT_EQ(m.value(0)->source, cruise);
    EXPECT_EQ(m.value(3)->source, lon);
    EXPECT_EQ(m.value(4)->source, lat) << "label alone when units differ";
    // Month by type is left to the later steps; it matches no label.
    for (const RVarAssociation *a : m)
        EXPECT_NE(a->source, month);
    // The label yyyy-mm-ddThh:mm:ss is recognised as code 52, which puts one shared record under
    // the six date and time keys.
    for (int k = 5; k <= 10; ++k) {
        ASSERT_NE(m.value(k), nullptr) << k;
        EXPECT_EQ(m.value(k), m.value(5));
    }
    EXPECT_EQ(m.value(5)->source, when);
    EXPECT_EQ(m.value(5)->conversion, 52);
    EXPECT_EQ(reader.associatedSourceVar(3), lon->valueSource());
    EXPECT_EQ(reader.associatedSourceVar(1), -1);

    // The reader's own setter follows the same sharing rule as storeAssociation: replacing key 5
    // clears 6 to 10.
    reader.setAssociation(5, new RVarAssociation(QStringLiteral("2001")));
    for (int k = 6; k <= 10; ++k)
        EXPECT_EQ(reader.association(k), nullptr);
    reader.removeAssociation(3);
    EXPECT_EQ(reader.association(3), nullptr);

    // hhmm yields code 18 and thus the time keys 8 to 10. The call still returns false, because
    // longitude and latitude have no source.
    RFileReader hhmm(nullptr, m_dir.filePath(QStringLiteral("b.txt")), QString());
    add(hhmm, QStringLiteral("hhmm"));
    EXPECT_FALSE(hhmm.associateWithVariableSet(m_set.get())) << "no position";
    EXPECT_EQ(hhmm.metaAssociations().keys(), QList<int>({8, 9, 10}));
    EXPECT_EQ(hhmm.association(8)->conversion, 18);
}

TEST_F(CF6Target, TheConnectionFileOverridesTheMetaVariablesItNames)
{
    const QString folder = m_dir.filePath(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The reader gets just the bare name of this file later and finds it in the folder of its data
    // file. cast1.txt itself is not created, as its path alone is needed.
    const QString connections = folder + QStringLiteral("/hux_auto_import_settings");
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/hux_auto_import_settings")),
                            connections));
    // The bytes are kept from before the load, to be compared with the file at the end.
    const QByteArray before = [&] {
        QFile f(connections);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    RFileReader reader(nullptr, folder + QStringLiteral("/cast1.txt"), QString());
    RImportVariable *cruise = add(reader, QStringLiteral("Cruise"));
    RImportVariable *expedition = add(reader, QStringLiteral("Expedition"));
    RImportVariable *lat = add(reader, QStringLiteral("Lat"));
    add(reader, QStringLiteral("Latitude"));
    reader.associateWithVariableSet(m_set.get());
    // Cruise holds key 0 first, so the change to Expedition below can come only from the
    // connection file.
    ASSERT_EQ(reader.association(0)->source, cruise);

    reader.loadMetaVarConnections(m_set.get(), QStringLiteral("hux_auto_import_settings"));
    EXPECT_EQ(reader.association(0)->source, expedition);
    ASSERT_NE(reader.association(2), nullptr);
    // A connection may also give a constant: the record then has no source variable and carries
    // the text B instead.
    EXPECT_EQ(reader.association(2)->source, nullptr);
    EXPECT_EQ(reader.association(2)->text, "B");
    EXPECT_EQ(reader.association(1), nullptr) << "an empty value is ignored";
    // Key 4 ends at the column Lat, although a column labelled Latitude exists too.
    EXPECT_EQ(reader.association(4)->source, lat);

    QFile after(connections);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the users' file is only read";
}

} // namespace

} // namespace association_test
