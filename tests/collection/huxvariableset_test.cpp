#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

typedef HUXVariable V;

HUXVariable *dataVariable(const QString &label, const QString &units = QString())
{
    return new V(label, units, 2, 0, V::BASIC, V::FLOAT, 4);
}

QList<HUXVariable *> dataVariables(const QStringList &labels)
{
    QList<HUXVariable *> list;
    for (const QString &l : labels)
        list.append(dataVariable(l));
    return list;
}

QStringList names(const HUXVariableSet &set)
{
    return variableNames(set.variables());
}

TEST(HUXVariableSetArrange, MovesFrontAndBackAndKeepsThePrimaryVariable)
{
    HUXVariableSet set({}, dataVariables({"A", "B", "C", "D"}), 2, {}, 0, 0, 0, 0);
    set.arrangeVariables({"B", "A"}, {"C"}, {});
    EXPECT_EQ(names(set), (QStringList{"B", "A", "D", "C"}));
    EXPECT_EQ(set.primaryVarIndex(), 3);
}

TEST(HUXVariableSetArrange, Cases)
{
    struct Case
    {
        const char *name;
        QStringList data;
        int primary;
        QStringList front;
        QStringList back;
        QStringList expected;
        int expectedPrimary;
    };
    const QList<Case> cases = {
        {"names match ignoring case and units", {"Depth [m]", "Temp [degC]", "Sal"}, 0,
         {"temp [DEGC]"}, {}, {"Temp", "Depth", "Sal"}, 1},
        {"unknown names are skipped", {"A", "B"}, 1, {"X", "B"}, {"Y"}, {"B", "A"}, 0},
        {"a variable in both lists ends among the last", {"A", "B", "C"}, 0, {"C", "A"}, {"C"},
         {"A", "B", "C"}, 0},
        {"back keeps its own order", {"A", "B", "C", "D"}, 3, {}, {"B", "A"}, {"C", "D", "B", "A"}, 1},
        {"primary index outside the variables", {"A", "B"}, 5, {"B"}, {}, {"B", "A"}, 0},
    };
    for (const Case &c : cases) {
        QList<HUXVariable *> vars;
        for (const QString &text : c.data)
            vars.append(new V(text, 2, V::BASIC, V::FLOAT, 4, 0));
        HUXVariableSet set({}, vars, c.primary, {}, 0, 0, 0, 0);
        set.arrangeVariables(c.front, c.back, {});
        EXPECT_EQ(names(set), c.expected) << c.name;
        EXPECT_EQ(set.primaryVarIndex(), c.expectedPrimary) << c.name;
    }
}

TEST(HUXVariableSetArrange, PrimaryTextThatMatchesNothingGivesIndexZero)
{
    // The primary variable's text reads back differently (";" becomes ","),
    // so it matches no variable after the move.
    QList<HUXVariable *> vars = dataVariables({"A", "x;y", "C"});
    HUXVariableSet set({}, vars, 1, {}, 0, 0, 0, 0);
    set.arrangeVariables({"C"}, {}, {});
    EXPECT_EQ(names(set), (QStringList{"C", "A", "x;y"}));
    EXPECT_EQ(set.primaryVarIndex(), 0);
}

TEST(HUXVariableSetArrange, KeyMapFollowsTheFrontPositions)
{
    HUXVariableSet set({}, dataVariables({"A", "B", "C", "D"}), 0, {{99, 3}}, 0, 0, 0, 0);
    // key -> position in front: 10 -> "D", 20 -> "B", 30 -> outside, 40 -> "X" (absent)
    set.arrangeVariables({"D", "B", "X"}, {"A"}, {{40, 2}, {30, 7}, {20, 1}, {10, 0}, {50, -1}});
    EXPECT_EQ(names(set), (QStringList{"D", "B", "C", "A"}));
    const QMap<int, int> expected{{10, 0}, {20, 1}};
    EXPECT_EQ(set.keyMap(), expected);
    EXPECT_EQ(set.keyCount(), 2);
}

TEST(HUXVariableSet, ClearKeepsFieldTypeAndSchemes)
{
    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("Cruise"), QString(), 0, 0, V::METACRUISE, V::TEXT, 21);
    HUXVariableSet set(meta, dataVariables({"A", "B"}), 1, {{1, 0}}, 1, 2, 3, 4);
    EXPECT_TRUE(set.hasVariables());
    set.clear();
    EXPECT_EQ(set.metaVariableCount(), 0);
    EXPECT_EQ(set.variableCount(), 0);
    EXPECT_EQ(set.keyCount(), 0);
    EXPECT_EQ(set.primaryVarIndex(), 0);
    EXPECT_FALSE(set.hasVariables());
    EXPECT_EQ(set.dataField(), 1);
    EXPECT_EQ(set.dataType(), 2);
    EXPECT_EQ(set.sampleQFSetId(), 3);
    EXPECT_EQ(set.stationQFSetId(), 4);
    EXPECT_EQ(set.primaryVariable(), nullptr);
}

TEST(HUXVariableSet, CopiesOwnTheirVariables)
{
    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("Station"), QString(), 0, 0, V::METASTATION, V::TEXT, 21);
    HUXVariableSet original(meta, dataVariables({"A", "B"}), 1, {{5, 1}}, 1, 3, 2, 0);
    {
        HUXVariableSet copy(original);
        EXPECT_NE(copy.variable(0), original.variable(0));
        EXPECT_EQ(names(copy), names(original));
        EXPECT_EQ(copy.primaryVarIndex(), 1);
        EXPECT_EQ(copy.keyMap(), original.keyMap());
        EXPECT_EQ(copy.dataType(), 3);
        EXPECT_EQ(copy.sampleQFSetId(), 2);
        copy.variable(0)->setLabel(QStringLiteral("changed"));
        copy.appendVariable(dataVariable(QStringLiteral("C")));
    }
    EXPECT_EQ(names(original), (QStringList{"A", "B"}));
    EXPECT_EQ(original.metaVariable(0)->label(), QStringLiteral("Station"));
}

TEST(HUXVariableSet, Lookups)
{
    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("Cruise"), QString(), 0, 0, V::METACRUISE, V::TEXT, 21)
         << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 0, 0, V::METABOTDEPTH, V::FLOAT, 4);
    HUXVariableSet set(meta, dataVariables({"Depth"}), 0, {}, 0, 0, 0, 0);
    EXPECT_EQ(set.indexOfMetaVariable(QStringLiteral("bot. depth [M]")), 1);
    EXPECT_EQ(set.indexOfMetaVariable(QStringLiteral("Bot. Depth")), -1);
    EXPECT_EQ(set.indexOfMetaVarType(V::METABOTDEPTH), 1);
    EXPECT_EQ(set.metaVariableOfType(V::METACRUISE), set.metaVariable(0));
    EXPECT_EQ(set.metaVariableOfType(V::METASTATION), nullptr);
    EXPECT_EQ(set.indexOfMetaVarType(V::METASTATION), -1);
    EXPECT_EQ(set.metaVariable(7), nullptr);
    EXPECT_EQ(set.variable(1), nullptr);

    set.appendMetaVariables({new V(QStringLiteral("Type"), QString(), 0, 0, V::METATYPE, V::TEXT, 2)});
    set.variableList()->append(dataVariable(QStringLiteral("T")));
    EXPECT_EQ(set.metaVariableCount(), 3);
    EXPECT_EQ(set.variableCount(), 2);
    set.setKeyMap({{1, 1}});
    set.clearKeyMap();
    EXPECT_EQ(set.keyCount(), 0);
}

TEST(HUXVariableSet, ApplyVariableTypesFromTemplates)
{
    QList<HUXVariable *> templates;
    templates << new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 4,
                       HUXQualityFlagSet::ARGO, V::BASIC, V::DOUBLE, 8)
              << new V(QStringLiteral("Name"), QString(), 0, HUXQualityFlagSet::HUX, V::BASIC,
                       V::TEXT, 30);
    QList<HUXVariable *> data;
    data << new V(QStringLiteral("temperature"), QStringLiteral("DEGC"), 2, 0, V::BASIC, V::FLOAT, 4)
         << new V(QStringLiteral("Salinity"), QString(), 3, 0, V::BASIC, V::FLOAT, 4)
         << new V(QStringLiteral("Name"), QString(), 0, 0, V::BASIC, V::TEXT, 10);
    HUXVariableSet set({}, data, 0, {}, 0, 0, 0, 0);
    set.applyVariableTypes(templates, HUXQualityFlagSet::SEADATANET);

    EXPECT_EQ(set.variable(0)->valueType(), V::DOUBLE);
    EXPECT_EQ(set.variable(0)->byteLength(), 8);
    EXPECT_EQ(set.variable(0)->significantDigits(), 4);
    EXPECT_EQ(set.variable(0)->qualityFlagSet()->id(), HUXQualityFlagSet::ARGO);
    EXPECT_EQ(set.variable(1)->valueType(), V::FLOAT);
    EXPECT_EQ(set.variable(1)->significantDigits(), 3);
    EXPECT_EQ(set.variable(1)->qualityFlagSet()->id(), HUXQualityFlagSet::SEADATANET);
    EXPECT_EQ(set.variable(2)->byteLength(), 30);
    EXPECT_EQ(set.variable(2)->qualityFlagSet()->id(), HUXQualityFlagSet::HUX);
    deleteVariables(templates);
}

TEST(HUXVariableSet, SeaDataNetCompliance)
{
    auto make = [](bool withEdmo, const QString &comment, int primary) {
        QList<HUXVariable *> meta;
        meta << new V(QStringLiteral("LOCAL_CDI_ID"), QString(), 0, 0, V::METALOCALCDIID,
                      V::INDEXED_TEXT, 4);
        if (withEdmo)
            meta << new V(QStringLiteral("EDMO_code"), QString(), 0, 0, V::METAEDMOCODE, V::INTEGER, 4);
        QList<HUXVariable *> data = dataVariables({"Depth"});
        data.first()->setComment(comment);
        return std::make_unique<HUXVariableSet>(meta, data, primary, QMap<int, int>(), 0, 0, 0, 0);
    };
    const QString codes = QStringLiteral("Codes: SDN:P01::ADEPZZ01 | SDN:P06::ULAA");
    EXPECT_TRUE(make(true, codes, 0)->isSeaDataNetCompliant());
    EXPECT_FALSE(make(false, codes, 0)->isSeaDataNetCompliant());
    EXPECT_FALSE(make(true, QStringLiteral("Codes: SDN:P01::ADEPZZ01"), 0)->isSeaDataNetCompliant());
    EXPECT_FALSE(make(true, QStringLiteral("codes: sdn:p01:: sdn:p06::"), 0)->isSeaDataNetCompliant());
    EXPECT_FALSE(make(true, codes, 1)->isSeaDataNetCompliant());

    HUXVariableSet empty({}, {}, 0, {}, 0, 0, 0, 0);
    EXPECT_FALSE(empty.isSeaDataNetCompliant());
}

} // namespace
