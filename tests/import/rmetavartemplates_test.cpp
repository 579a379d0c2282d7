#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rmetavartemplates.h"

#include <gtest/gtest.h>

#include <memory>

namespace rmetavartemplates_test {

namespace {

typedef HUXVariable V;

TEST(RMetaVarTemplates, ListSizes)
{
    EXPECT_EQ(RMetaVarTemplates(1).count(), 12);
    EXPECT_EQ(RMetaVarTemplates(2).count(), 23);
    EXPECT_EQ(RMetaVarTemplates(3).count(), 35);
    EXPECT_EQ(RMetaVarTemplates(4).count(), 40);
    EXPECT_EQ(RMetaVarTemplates(7).count(), 75);
    EXPECT_EQ(RMetaVarTemplates(0).count(), 0);
}

TEST(RMetaVarTemplates, MandatoryListIsTheStationHeaderInOrder)
{
    const RMetaVarTemplates t(RMetaVarTemplates::Mandatory);
    const int types[] = {V::METACRUISE, V::METASTATION, V::METATYPE,  V::METALONGITUDE,
                         V::METALATITUDE, V::METAYEAR,  V::METAMONTH, V::METADAY,
                         V::METAHOUR,   V::METAMINUTE,  V::METASECOND, V::METAACCESSIONNUMBER};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(t.typeIdAt(i), types[i]) << i;
    EXPECT_EQ(t.at(1).valueType, V::TEXT);
    EXPECT_EQ(t.at(1).byteLength, 21);
    EXPECT_EQ(t.at(2).byteLength, 2);
    EXPECT_EQ(t.at(3).units, QStringLiteral("degrees_east"));
    EXPECT_EQ(t.at(3).significantDigits, 3);
    EXPECT_EQ(t.at(5).valueType, V::SHORT);
    EXPECT_EQ(t.at(11).valueType, V::UNSIGNED_INTEGER);
    EXPECT_EQ(t.indexOfType(V::METAMONTH), 6);
    EXPECT_EQ(t.indexOfType(V::METABOTDEPTH), -1);
}

TEST(RMetaVarTemplates, MandatoryVariablesPerFormat)
{
    EXPECT_EQ(RMetaVarTemplates::mandatoryCount(102), 12);
    for (int format : {101, 100, 1})
        EXPECT_EQ(RMetaVarTemplates::mandatoryCount(format), 11) << format;

    struct Case
    {
        int format;
        int count;
        int cruiseType;
        int cruiseBytes;
    };
    const Case cases[] = {{102, 12, V::INDEXED_TEXT, 4},
                          {100, 11, V::INDEXED_TEXT, 4},
                          {101, 11, V::TEXT, 21},
                          {1, 11, V::TEXT, 81}};
    for (const Case &c : cases) {
        QList<HUXVariable *> vars = RMetaVarTemplates::createMandatoryVariables(c.format);
        ASSERT_EQ(vars.size(), c.count) << c.format;
        EXPECT_EQ(vars.first()->label(), QStringLiteral("Cruise"));
        EXPECT_EQ(vars.first()->valueType(), c.cruiseType) << c.format;
        EXPECT_EQ(vars.first()->byteLength(), c.cruiseBytes) << c.format;
        EXPECT_EQ(vars.at(4)->label(), QStringLiteral("Latitude"));
        EXPECT_EQ(vars.at(4)->units(), QStringLiteral("degrees_north"));
        EXPECT_EQ(vars.at(4)->significantDigits(), 3);
        EXPECT_EQ(vars.at(4)->comment(), QString());
        EXPECT_EQ(vars.last()->varType(), c.count == 12 ? V::METAACCESSIONNUMBER : V::METASECOND);
        deleteVariables(vars);
    }
}

TEST(RMetaVarTemplates, LabelsExactAndByPrefix)
{
    const RMetaVarTemplates optional(RMetaVarTemplates::Optional);
    EXPECT_EQ(optional.indexOfLabel(QStringLiteral("Bot. Depth [m]"), true), 2);
    EXPECT_EQ(optional.indexOfLabel(QStringLiteral("bot.depth [M]"), true), 3);
    EXPECT_EQ(optional.indexOfLabel(QStringLiteral("Bot. Depth"), true), 4);
    EXPECT_EQ(optional.indicesOfLabel(QStringLiteral("Bot. Depth"), false), (QList<int>{2, 4}));
    EXPECT_EQ(optional.indexOfLabel(QStringLiteral("Bot. Depth [km]"), true), -1);

    // Position labels always match by prefix.
    const RMetaVarTemplates withMandatory(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Formats);
    EXPECT_EQ(withMandatory.indexOfLabel(QStringLiteral("Longitude [degrees_east]"), true), 3);
    const RMetaVarTemplates formats(RMetaVarTemplates::Formats);
    const int lon = formats.indexOfLabel(QStringLiteral("Longitude [degrees_east]"), true);
    ASSERT_GE(lon, 0);
    EXPECT_EQ(formats.at(lon).label, QStringLiteral("Lon"));

    const int iso = formats.indexOfLabel(QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"), false);
    ASSERT_GE(iso, 0);
    EXPECT_EQ(formats.at(iso).label, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(formats.at(iso).varType, V::METAYEAR);
    EXPECT_EQ(formats.at(iso).format, 52);
    // A date label is matched by prefix even when exact is asked for.
    EXPECT_EQ(formats.indexOfLabel(QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"), true), iso);

    const int hm = formats.indexOfLabel(QStringLiteral("hh:mm:ss"), false);
    ASSERT_GE(hm, 0);
    EXPECT_EQ(formats.at(hm).label, QStringLiteral("hh:mm"));
    EXPECT_EQ(formats.at(hm).varType, V::METAHOUR);
    EXPECT_EQ(formats.at(hm).format, 40);

    const RMetaVarTemplates mandatory(RMetaVarTemplates::Mandatory);
    EXPECT_EQ(mandatory.indexOfLabel(QStringLiteral("Day of year"), false), 7);
    EXPECT_EQ(mandatory.indexOfLabel(QStringLiteral("Day of year"), true), -1);
}

TEST(RMetaVarTemplates, FormatListParts)
{
    const RMetaVarTemplates formats(RMetaVarTemplates::Formats);
    // Every date format yields year, month and day; the ISO time forms one part each.
    const QList<int> years = formats.indicesOfType(V::METAYEAR);
    EXPECT_EQ(years.size(), 8);
    const RMetaVarTemplates seconds = formats.templatesOfType(V::METASECOND);
    EXPECT_EQ(seconds.count(), 4);
    for (int i = 0; i < seconds.count(); ++i) {
        EXPECT_EQ(seconds.at(i).valueType, V::FLOAT);
        EXPECT_EQ(seconds.at(i).byteLength, 4);
    }
    EXPECT_EQ(formats.at(0).format, -1);
    EXPECT_EQ(formats.at(39).label, QStringLiteral("STNNBR"));
    EXPECT_EQ(formats.at(39).byteLength, 21);
    EXPECT_EQ(formats.at(36).significantDigits, 3);
}

TEST(RMetaVarTemplates, NewVariables)
{
    std::unique_ptr<HUXVariable> bot(RMetaVarTemplates::createBotDepthVariable());
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->label(), QStringLiteral("Bot. Depth"));
    EXPECT_EQ(bot->units(), QStringLiteral("m"));
    EXPECT_EQ(bot->varType(), V::METABOTDEPTH);

    const RMetaVarTemplates optional(RMetaVarTemplates::Optional);
    std::unique_ptr<HUXVariable> orig(optional.createVariable(V::METAORIGCRUISE));
    ASSERT_TRUE(orig);
    EXPECT_EQ(orig->qualityFlagSet()->id(), HUXQualityFlagSet::WOD);
    EXPECT_EQ(orig->valueType(), V::INDEXED_TEXT);
    EXPECT_EQ(optional.createVariable(V::METACRUISE), nullptr);

    QList<HUXVariable *> range = RMetaVarTemplates::primaryRangeVariables();
    ASSERT_EQ(range.size(), 2);
    EXPECT_EQ(range[0]->label(), QStringLiteral("PrimaryVarMin"));
    EXPECT_EQ(range[0]->varType(), V::METAPRIMVARMIN);
    EXPECT_EQ(range[1]->varType(), V::METAPRIMVARMAX);
    EXPECT_EQ(range[1]->significantDigits(), 2);
    EXPECT_EQ(range[1]->valueType(), V::FLOAT);
    deleteVariables(range);
}

} // namespace

} // namespace rmetavartemplates_test
