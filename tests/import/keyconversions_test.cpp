// The conversions an association asks for after a station was read:
// pressure to depth and depth to pressure at the station's latitude
// (TEOS-10), potential to in-situ temperature with the collection's key
// variables (EOS-80); and the unpacked association entries.

#include "binarycollections.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rfilereader.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rvarassociation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace keyconversions_test {

namespace {

using V = HUXVariable;
using Map = RFileReader::AssociationMap;

constexpr double Missing = HUX::MissingValue;

// Target data variables and the key-variable roles the conversions use.
enum { Pressure = 0, Depth = 1, Temperature = 2, Salinity = 3 };
enum { PressureRole = 0, DepthRole = 1, SalinityRole = 4 };

class KeyConversions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        set = std::make_unique<HUXVariableSet>(
            binarytest::mandatoryMeta(102),
            QList<HUXVariable *>{binarytest::dataVariable(QStringLiteral("Pressure"), V::FLOAT, 4, QStringLiteral("dbar")),
                                 binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
                                 binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8, QStringLiteral("degC")),
                                 binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8, QStringLiteral("psu"))},
            0, QMap<int, int>(), 1, 1, 0, 0);
        keys = std::make_unique<RKeyVariables>(dir.filePath(QStringLiteral("keys.settings")), 4);
        reader = std::make_unique<RFileReader>(nullptr, dir.filePath(QStringLiteral("a.txt")), QString());
        for (const char *name : {"p [dbar]", "z [m]", "theta [degC]", "S [psu]"}) {
            const int c = reader->importVariables().size();
            RImportVariable *v = reader->addImportVariable(c, QString::fromLatin1(name), 3, V::BASIC, V::DOUBLE, 8, 0, QString());
            v->setSourceColumns(c, -1, -1, -1);
        }
    }
    // Associates target index -> (source import variable, conversion code).
    void associate(const QMap<int, QPair<int, int>> &ties)
    {
        Map given;
        for (auto it = ties.constBegin(); it != ties.constEnd(); ++it)
            given.insert(it.key(), new RVarAssociation(reader->importVariables().at(it.value().first), it.value().second,
                                                       1.0, 0.0, RDateTime(), QString()));
        reader->applyDataAssociations(set.get(), given);
        RFileReader::clearAssociationMap(given);
    }
    // A buffer whose columns hold the values, with the latitude.
    std::unique_ptr<RImportStation> station(const QMap<int, QVector<double>> &columns, double latitude)
    {
        auto st = std::make_unique<RImportStation>(set.get());
        st->clear(columns.keys());
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
            st->column(it.key()).values = it.value();
            st->column(it.key()).count = int(std::count_if(it.value().begin(), it.value().end(),
                                                           [](double v) { return v != Missing; }));
        }
        st->header().latitude = latitude;
        return st;
    }

    QTemporaryDir dir;
    std::unique_ptr<HUXVariableSet> set;
    std::unique_ptr<RKeyVariables> keys;
    std::unique_ptr<RFileReader> reader;
};

} // namespace

// References: python3-gsw 3.6 (Debian), -gsw.z_from_p(p, lat) and
// gsw.p_from_z(-z, lat). Those use the 75-term specific volume, the
// program's height the 48-term one: they agree within a few millimetres.
TEST_F(KeyConversions, PressureAndDepthConvertAtTheStationLatitude)
{
    associate({{Depth, {0, 101}}, {Pressure, {1, 102}}});
    ASSERT_TRUE(reader->needsKeyConversions());
    const struct
    {
        double latitude;
        double value;
        double depthOfPressure;
        double pressureOfDepth;
    } cases[] = {
        {30.0, 0.0, 0.0, 0.0},
        {30.0, 1000.0, 990.8084301115533, 1009.2992195965669},
        {-45.5, 5000.0, 4901.963419579587, 5101.14030905305},
        {80.0, 2500.0, 2458.9157998029036, 2542.0183712851285},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        auto st = station({{Depth, {c.value, Missing}}, {Pressure, {c.value, Missing}}}, c.latitude);
        reader->applyKeyConversions(st.get(), keys.get(), VariablePrompt());
        EXPECT_NEAR(st->column(Depth).values.at(0), c.depthOfPressure, 3e-3);
        EXPECT_NEAR(st->column(Pressure).values.at(0), c.pressureOfDepth, 3e-3);
        EXPECT_EQ(st->column(Depth).values.at(1), Missing);
        EXPECT_EQ(st->column(Pressure).values.at(1), Missing);
    }
    // Without a latitude nothing is computed for a made-up place.
    for (const double lat : {Missing, 91.0}) {
        auto st = station({{Depth, {1000.0}}, {Pressure, {1000.0}}}, lat);
        reader->applyKeyConversions(st.get(), keys.get(), VariablePrompt());
        EXPECT_EQ(st->column(Depth).values.at(0), 1000.0);
        EXPECT_EQ(st->column(Pressure).values.at(0), 1000.0);
    }
}

// UNESCO 1983 (Technical Paper 44) check value: the potential temperature
// of S 40, T 40 degC at 10000 dbar referred to 0 dbar is 36.89073 degC, so
// that potential temperature at 10000 dbar is 40 degC in situ.
TEST_F(KeyConversions, PotentialTemperatureBecomesInSituAtTheSamplePressure)
{
    associate({{Temperature, {2, 103}}, {Salinity, {3, 0}}, {Pressure, {0, 0}}, {Depth, {1, 0}}});
    ASSERT_TRUE(reader->needsKeyConversions());
    const QVector<double> theta = {36.89073, 36.89073, 36.89073, Missing};
    const QVector<double> salinity = {40.0, Missing, 40.0, 40.0};

    // Nothing identifies salinity: unchanged.
    keys->setRoleAssociation(PressureRole, Pressure);
    auto st = station({{Temperature, theta}, {Salinity, salinity}, {Pressure, {10000, 10000, Missing, 10000}}}, 30.0);
    reader->applyKeyConversions(st.get(), keys.get(), VariablePrompt());
    EXPECT_EQ(st->column(Temperature).values, theta);

    // Pressure and salinity identified: every complete sample converts.
    keys->setRoleAssociation(SalinityRole, Salinity);
    reader->applyKeyConversions(st.get(), keys.get(), VariablePrompt());
    EXPECT_NEAR(st->column(Temperature).values.at(0), 40.0, 2e-4);
    EXPECT_EQ(st->column(Temperature).values.at(1), theta.at(1)) << "no salinity";
    EXPECT_EQ(st->column(Temperature).values.at(2), theta.at(2)) << "no pressure";
    EXPECT_EQ(st->column(Temperature).values.at(3), Missing);

    // A depth variable is preferred; its depths give the pressures at the
    // latitude (9713.735176804244 m at 30 degrees is 10000 dbar, python3-gsw).
    keys->setRoleAssociation(DepthRole, Depth);
    auto deep = station({{Temperature, {36.89073}}, {Salinity, {40.0}}, {Depth, {9713.735176804244}}, {Pressure, {0.0}}}, 30.0);
    reader->applyKeyConversions(deep.get(), keys.get(), VariablePrompt());
    EXPECT_NEAR(deep->column(Temperature).values.at(0), 40.0, 2e-4);
    EXPECT_EQ(deep->column(Depth).values.at(0), 9713.735176804244) << "the depths stay";

    // The depth variable without a column in this station: no fallback to
    // the pressure.
    auto noDepth = station({{Temperature, {36.89073}}, {Salinity, {40.0}}, {Pressure, {10000.0}}}, 30.0);
    reader->applyKeyConversions(noDepth.get(), keys.get(), VariablePrompt());
    EXPECT_EQ(noDepth->column(Temperature).values.at(0), 36.89073);
}

TEST_F(KeyConversions, NothingHappensWithoutAConversionCode)
{
    associate({{Temperature, {2, 0}}, {Salinity, {3, 0}}, {Depth, {0, 0}}, {Pressure, {1, 1}}});
    EXPECT_FALSE(reader->needsKeyConversions());
    keys->setRoleAssociation(PressureRole, Pressure);
    keys->setRoleAssociation(SalinityRole, Salinity);
    auto st = station({{Temperature, {36.89073}}, {Salinity, {40.0}}, {Pressure, {10000.0}}, {Depth, {1000.0}}}, 30.0);
    reader->applyKeyConversions(st.get(), keys.get(), VariablePrompt());
    EXPECT_EQ(st->column(Temperature).values.at(0), 36.89073);
    EXPECT_EQ(st->column(Depth).values.at(0), 1000.0);
    EXPECT_EQ(st->column(Pressure).values.at(0), 10000.0);
}

TEST_F(KeyConversions, AssociationEntriesUnpackRecordsForTheColumnLoop)
{
    associate({{Temperature, {2, 103}}});
    Map constant;
    constant.insert(Salinity, new RVarAssociation(QStringLiteral("35.5")));
    constant.insert(17, new RVarAssociation(QStringLiteral("x")));
    auto st = station({{Temperature, {1.0}}, {Salinity, {Missing}}}, 0.0);

    RFileReader::AssociationEntry e;
    ASSERT_TRUE(RFileReader::associationEntry(reader->dataAssociations().constFind(Temperature), st.get(), &e));
    EXPECT_EQ(e.index, int(Temperature));
    EXPECT_EQ(e.variable, set->variable(Temperature));
    EXPECT_EQ(e.column, &st->column(Temperature));
    EXPECT_TRUE(e.numeric);
    EXPECT_EQ(e.flagScheme.id(), set->variable(Temperature)->qualityFlagSet()->id());
    EXPECT_EQ(e.defaultFlag, set->variable(Temperature)->qualityFlagSet()->defaultFlag());
    EXPECT_EQ(e.source, reader->importVariables().at(2));
    EXPECT_EQ(e.valueSource, 2);
    EXPECT_EQ(e.flagSource, -1);
    EXPECT_EQ(e.conversion, 103);

    ASSERT_TRUE(RFileReader::associationEntry(constant.constFind(Salinity), st.get(), &e));
    EXPECT_EQ(e.source, nullptr);
    EXPECT_EQ(e.valueSource, -1);
    EXPECT_DOUBLE_EQ(e.constantValue, 35.5);
    EXPECT_EQ(e.constantText, QStringLiteral("35.5"));
    // An index beyond the buffer's variables has no entry.
    EXPECT_FALSE(RFileReader::associationEntry(constant.constFind(17), st.get(), &e));
    RFileReader::clearAssociationMap(constant);
}

} // namespace keyconversions_test
