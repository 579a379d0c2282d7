// Every fixed vocabulary of the combo-box fillers item by item, as the user
// sees it, with the value each item stands for; the items carry neither an
// icon nor item data.

#include "widgetfillers.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>

namespace widgetfillervocabularies_test {

namespace {

// One row of the table below. The texts stand in display order and the values run parallel to
// them, so both lists must change together when a filler gains, loses or moves an item.
struct Vocabulary
{
    const char *name;
    // The lambdas fix the remaining arguments, such as flags and current value, so that one loop
    // can run fillers with different signatures. Those around fillers without a result return an
    // empty vector to fit this type.
    std::function<QVector<int>(QComboBox *)> fill;
    QStringList texts;
    QVector<int> values; // empty for fillers that return none
};

TEST(FillerVocabularies, ItemsValuesNoIconsNoData)
{
    // Kept apart from the table because the lists hold the bare names; rows whose filler is called
    // with the none flag put "(none)" in front.
    const QStringList lineStyles{"solid", "dashed", "dotted", "dash-dot", "dash-dot-dot"};
    const QStringList lineWidths{"very thin", "thin",       "thin medium", "medium",
                                 "medium thick", "thick", "very thick", "extra thick"};
    const QStringList symbols{"dot", "square", "diamond", "triangle", "inverted triangle",
                              "*",   "X",      "+"};
    // The values matter most where they do not follow the index: the value types run 1, 2, 5, 4
    // and the axis transforms jump from 1 to 10. Among the carbon rows, the single quantities use
    // 10 for pCO2 and 9 for fCO2, outside the pair numbers 0 to 8.
    const Vocabulary vocabularies[] = {
        {"data field", [](QComboBox *c) { return fillDataFieldCombo(c, 0); },
         {"GeneralField", "Ocean", "Atmosphere", "Land", "IceSheet", "SeaIce", "Sediment"},
         {0, 1, 2, 3, 4, 5, 6}},
        {"data type", [](QComboBox *c) { return fillDataTypeCombo(c, 0); },
         {"GeneralType", "Profiles", "Trajectories", "TimeSeries"}, {0, 1, 2, 3}},
        {"quality flags", [](QComboBox *c) { return fillQualityFlagSchemeCombo(c, 0); },
         {"HUX", "GTSPP", "ARGO", "SEADATANET", "ESEAS", "WOD", "WODSTATION", "WOCEBOTTLE",
          "WOCECTD", "WOCESAMPLE", "QARTOD", "BODC", "PANGAEA", "SMHI", "OCEANSITES", "IODE"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"value type", [](QComboBox *c) { return fillValueTypeCombo(c, 1); },
         {"FLOAT", "DOUBLE", "INTEGER", "SHORT", "SIGNED_BYTE", "UNSIGNED_INTEGER",
          "UNSIGNED_SHORT", "BYTE", "TEXT", "INDEXED_TEXT"},
         {1, 2, 5, 4, 8, 7, 6, 3, 10, 12}},
        {"path end", [](QComboBox *c) { return fillPathEndCombo(c, 0); },
         {"(none)", "arrow head", "filled dot", "open dot", "bar"}, {-1, 0, 1, 2, 3}},
        {"carbon constants", [](QComboBox *c) { return fillCarbonConstantsCombo(c, 3); },
         {"Best Practices Handbook 2007", "DOE Handbook 1994", "Millero / Mehrbach"}, {3, 0, 1}},
        {"pH scale", [](QComboBox *c) { return fillPhScaleCombo(c, 0); }, {"Total", "SWS", "Free"},
         {0, 1, 2}},
        {"salinity", [](QComboBox *c) { return fillSalinityCombo(c, 0); },
         {"Practical Salinity [psu]", "Absolute Salinity [g/kg]"}, {0, 1}},
        {"carbon pairs, any pair", [](QComboBox *c) { return fillCarbonInputPairCombo(c, 84, 0); },
         {"ALK,DIC", "ALK,pH", "ALK,fCO2", "ALK,pCO2", "DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH",
          "pCO2,pH"},
         {0, 1, 2, 6, 3, 4, 7, 5, 8}},
        {"carbon pairs, DIC", [](QComboBox *c) { return fillCarbonInputPairCombo(c, 93, 1); },
         {"ALK,pH", "ALK,fCO2", "ALK,pCO2", "fCO2,pH", "pCO2,pH"}, {1, 2, 6, 5, 8}},
        {"carbon pairs, ALK", [](QComboBox *c) { return fillCarbonInputPairCombo(c, 94, 3); },
         {"DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH", "pCO2,pH"}, {3, 4, 7, 5, 8}},
        {"carbon pairs, from pCO2", [](QComboBox *c) { return fillCarbonInputPairCombo(c, 95, 10); },
         {"pCO2"}, {10}},
        {"carbon pairs, from fCO2", [](QComboBox *c) { return fillCarbonInputPairCombo(c, 96, 9); },
         {"fCO2"}, {9}},
        {"axis transform", [](QComboBox *c) { return fillAxisTransformCombo(c, false, 0); },
         {"Linear", "Logarithmic", "Stretched left part", "Stretched left part (strong)",
          "Stretched middle part", "Stretched middle part (strong)", "Stretched right part",
          "Stretched right part (strong)"},
         {0, 1, 10, 11, 12, 13, 14, 15}},
        {"line styles", [](QComboBox *c) { fillLineStyleCombo(c, true, 0); return QVector<int>(); },
         QStringList{"(none)"} + lineStyles, {}},
        {"line widths", [](QComboBox *c) { fillLineWidthCombo(c, false, 0); return QVector<int>(); },
         lineWidths, {}},
        {"symbols", [](QComboBox *c) { fillSymbolCombo(c, true, 0); return QVector<int>(); },
         QStringList{"(none)"} + symbols, {}},
        {"months", [](QComboBox *c) { fillMonthCombo(c, 1, QLocale::ShortFormat); return QVector<int>(); },
         {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}, {}},
        {"windows", [](QComboBox *c) { fillWindowListCombo(c, 2, 3); return QVector<int>(); },
         {"Canvas", "Map", "Window 1", "Window 2", "Window 3"}, {}},
    };
    QComboBox combo;
    // The box starts with a foreign item and is then shared by the whole loop, so a filler that
    // appended without clearing would fail on its texts.
    combo.addItem(QStringLiteral("left over"));
    for (const Vocabulary &v : vocabularies) {
        // Adds the vocabulary's name to failures in this pass, since the loop otherwise reports
        // the same lines for each of them.
        SCOPED_TRACE(v.name);
        const QVector<int> values = v.fill(&combo);
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) {
            texts << combo.itemText(i);
            EXPECT_TRUE(combo.itemIcon(i).isNull()) << i;
            // QComboBox returns an invalid variant for an item without data. Callers therefore
            // cannot ask the item for its value and have to look up its index in the vector the
            // filler returned.
            EXPECT_FALSE(combo.itemData(i).isValid()) << i;
        }
        // Compared as a whole list, so a missing, extra or moved item fails as well as a changed
        // word.
        EXPECT_EQ(texts, v.texts);
        // Rows without values are checked by their texts alone; for them the item index is what a
        // caller has to work with.
        if (!v.values.isEmpty()) {
            EXPECT_EQ(values, v.values);
        }
    }
}

// A derived-variable kind that takes no carbonate input leaves the combo box
// empty and returns no pairs.
TEST(FillerVocabularies, KindWithoutCarbonInputGetsNoPairs)
{
    QComboBox combo;
    // Several of these lie right beside kinds that do offer input: 18 before 19, 73 after 72, 83
    // before 84 and 97 after 96. A range that is one too wide at one of these ends would show up
    // here.
    for (int kind : {0, 18, 24, 68, 73, 83, 97}) {
        // Result and box are checked separately, because a filler could return no pairs and still
        // add an item.
        EXPECT_TRUE(fillCarbonInputPairCombo(&combo, kind, 0).isEmpty()) << kind;
        EXPECT_EQ(combo.count(), 0) << kind;
    }
}

} // namespace

} // namespace widgetfillervocabularies_test
