// The combo-box fillers and number fields: items, values and the item made
// current, also for values the items do not have.

#include "widgetfillers.h"

#include "rcolorpalette.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <limits>

namespace widgetfillers_test {

namespace {

// Comparing the whole list checks number, order and wording of the items at once. An item without
// text compares equal to QString().
QStringList itemTexts(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

TEST(ColorCombo, SpecialItemsAndSwatches)
{
    RColorPalette palette;
    struct Case
    {
        int current;
        int index;
    };
    // Value -2 is item 0 and -1 is item 1, so colour n sits at n + 2: colour 31 is item 33, the
    // last of 34. The values 32 and 99 lie outside the range 0 to 31 and fall back to item 0.
    const Case cases[] = {{-1, 1}, {-2, 0}, {0, 2}, {5, 7}, {31, 33}, {99, 0}, {32, 0}};
    for (const Case &c : cases) {
        QComboBox combo;
        const QVector<int> values = fillColorCombo(&combo, palette, 0, 31, true, true, true, c.current);
        ASSERT_EQ(combo.count(), 34);
        EXPECT_EQ(values.size(), 34);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.current;
    }

    QComboBox combo;
    // Without the first flag the -1 item is gone, while -2 stays as "(automatic)". Colour 3 is
    // then item 2: one special item plus its offset 1 from the start of the range. The third flag
    // is off, so the swatches have no text.
    const QVector<int> values = fillColorCombo(&combo, palette, 2, 4, false, true, false, 3);
    EXPECT_EQ(values, QVector<int>({-2, 2, 3, 4}));
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("(automatic)"), QString(), QString(), QString()}));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_TRUE(combo.itemIcon(0).isNull());
    // Each swatch: a black frame around the palette colour.
    const int side = combo.iconSize().width();
    for (int item = 1; item <= 3; ++item) {
        const QImage image = combo.itemIcon(item).pixmap(side, side).toImage();
        // QIcon may return a smaller pixmap than requested; side / 2 would then miss the middle,
        // so the test stops here before reading pixels.
        ASSERT_EQ(image.width(), side);
        EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));
        // The returned values run parallel to the items, special ones included, so the item number
        // also finds the palette colour.
        EXPECT_EQ(QColor(image.pixel(side / 2, side / 2)), palette.color(values[item])) << item;
    }

    // With no special items the index equals the colour number, and the third flag alone labels
    // the swatches with it.
    QComboBox numbered;
    fillColorCombo(&numbered, palette, 0, 2, false, false, true, 1);
    EXPECT_EQ(itemTexts(numbered), QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(EnumerationCombos, ItemsValuesAndCurrent)
{
    QComboBox combo;
    QVector<int> values = fillValueTypeCombo(&combo, 51); // NCSTRING is not offered
    // The values come in display order, not sorted: 5 is third and 10 is ninth, at index 8. A
    // current value is therefore looked up in this list and not used as an index, which is why 5
    // selects INTEGER below. The unknown 51 ends at item 0.
    EXPECT_EQ(values, QVector<int>({1, 2, 5, 4, 8, 7, 6, 3, 10, 12}));
    EXPECT_EQ(combo.itemText(8), QStringLiteral("TEXT"));
    EXPECT_EQ(combo.currentIndex(), 0);
    fillValueTypeCombo(&combo, 5);
    EXPECT_EQ(combo.currentText(), QStringLiteral("INTEGER"));

    values = fillDataFieldCombo(&combo, 5);
    EXPECT_EQ(values, QVector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("SeaIce"));
    values = fillDataTypeCombo(&combo, 3);
    // The box held seven items from the previous fill, so this exact list of four also shows that
    // a filler clears the box first.
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("GeneralType"), QStringLiteral("Profiles"),
                                             QStringLiteral("Trajectories"), QStringLiteral("TimeSeries")}));
    EXPECT_EQ(combo.currentIndex(), 3);
    values = fillQualityFlagSchemeCombo(&combo, 15);
    EXPECT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.currentText(), QStringLiteral("IODE"));
    // No scheme has the value -1, so the first item becomes current.
    fillQualityFlagSchemeCombo(&combo, -1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("HUX"));

    // Here -1 is a regular value, the one of "(none)", and not a fallback.
    values = fillPathEndCombo(&combo, -1);
    EXPECT_EQ(values, QVector<int>({-1, 0, 1, 2, 3}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("(none)"));
    // The newest constants come first but have the value 3; value 0 therefore selects the second
    // item.
    values = fillCarbonConstantsCombo(&combo, 0);
    EXPECT_EQ(values, QVector<int>({3, 0, 1}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("DOE Handbook 1994"));
    values = fillPhScaleCombo(&combo, 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Free"));
    // 7 is not among the salinity values, and the first item is selected.
    values = fillSalinityCombo(&combo, 7);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Practical Salinity [psu]"));
}

TEST(TimeCombos, ClampToTheirRange)
{
    struct Case
    {
        void (*fill)(QComboBox *, int);
        int value;
        const char *current;
        int count;
    };
    // Values outside the range go to the nearer end, unlike the enumeration fillers, which fall
    // back to the first item: day 45 gives 31 and hour 24 gives 23. Days start at 1, so 0 is
    // already too low for them but valid for hours and minutes.
    const Case cases[] = {
        {&fillDayCombo, 0, "01", 31},     {&fillDayCombo, -4, "01", 31},  {&fillDayCombo, 45, "31", 31},
        {&fillDayCombo, 9, "09", 31},     {&fillHourCombo, -1, "00", 24}, {&fillHourCombo, 24, "23", 24},
        {&fillHourCombo, 7, "07", 24},    {&fillMinuteCombo, 60, "59", 60}, {&fillMinuteCombo, -3, "00", 60},
        {&fillMinuteCombo, 30, "30", 60},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        c.fill(&combo, c.value);
        EXPECT_EQ(combo.count(), c.count);
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.current)) << c.value;
    }

    QComboBox months;
    // Months count from 1 as days do, so 0 is raised to January and 13 lowered to December.
    fillMonthCombo(&months, 0, QLocale::LongFormat);
    EXPECT_EQ(months.count(), 12);
    EXPECT_EQ(months.currentText(), QStringLiteral("January"));
    fillMonthCombo(&months, 13, QLocale::ShortFormat);
    EXPECT_EQ(months.currentText(), QStringLiteral("Dec"));
    fillMonthCombo(&months, 3, QLocale::ShortFormat);
    EXPECT_EQ(months.currentText(), QStringLiteral("Mar"));
}

TEST(WindowCombos, CanvasMapAndDataWindows)
{
    QComboBox combo;
    // The value is -1 for the canvas, 0 for the map and n for data window n, so the index is the
    // value plus 1: window 2 is item 3.
    fillWindowListCombo(&combo, -1, 3);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("Canvas"), QStringLiteral("Map"),
                                             QStringLiteral("Window 1"), QStringLiteral("Window 2"),
                                             QStringLiteral("Window 3")}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Canvas"));
    fillWindowListCombo(&combo, 0, 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Map"));
    fillWindowListCombo(&combo, 2, 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Window 2"));

    // This filler takes one window, then the current value, and offers the canvas plus that
    // window. For -1 the window is the canvas itself, which must not be listed twice.
    fillWindowCombo(&combo, -1, 0);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("Canvas")}));
    fillWindowCombo(&combo, 0, 0);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("Canvas"), QStringLiteral("Map")}));
    EXPECT_EQ(combo.currentIndex(), 1);
    // Window 4 is item 1 here, not item 5 as in the full list; the current value -1 still selects
    // the canvas.
    fillWindowCombo(&combo, 4, -1);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("Canvas"), QStringLiteral("Window 4")}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(StyleCombos, NoneItemCountsInTheIndex)
{
    QComboBox combo;
    // The last argument is an item index, not a style number. With "(none)" in front, index 0
    // means no line and the five styles follow at 1 to 5; without it, index 4 is already the last
    // style, dash-dot-dot.
    fillLineStyleCombo(&combo, true, 0);
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentText(), QStringLiteral("(none)"));
    fillLineStyleCombo(&combo, false, 4);
    EXPECT_EQ(combo.currentText(), QStringLiteral("dash-dot-dot"));
    fillLineWidthCombo(&combo, false, 7);
    EXPECT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.currentText(), QStringLiteral("extra thick"));
    // Index 1 is the first real width here, since "(none)" takes index 0.
    fillLineWidthCombo(&combo, true, 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("very thin"));
    fillSymbolCombo(&combo, true, 8);
    EXPECT_EQ(combo.count(), 9);
    EXPECT_EQ(combo.currentText(), QStringLiteral("+"));
    // Index 20 is past the eight symbols and falls back to the first one.
    fillSymbolCombo(&combo, false, 20);
    EXPECT_EQ(combo.currentText(), QStringLiteral("dot"));
    // In this list "(none)" stands last, so the modes keep the indexes 0 to 2.
    fillCurveModeCombo(&combo, 2);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("curve"), QStringLiteral("dots"),
                                             QStringLiteral("curve and dots"), QStringLiteral("(none)")}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("curve and dots"));
}

TEST(AxisTransformCombo, SideNamesAndUnknownValue)
{
    QComboBox combo;
    // The flag chooses the side names: bottom and top when true, left and right when false. The
    // values jump from 1 to 10, so 14 is item 6, and using it as an index would miss the list.
    QVector<int> values = fillAxisTransformCombo(&combo, true, 14);
    EXPECT_EQ(values, QVector<int>({0, 1, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Stretched bottom part"));
    EXPECT_EQ(combo.itemText(7), QStringLiteral("Stretched top part (strong)"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Stretched top part"));
    // No transform has the value 99; the box falls back to Linear at index 0.
    fillAxisTransformCombo(&combo, false, 99);
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Stretched left part (strong)"));
    EXPECT_EQ(combo.itemText(6), QStringLiteral("Stretched right part"));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(CarbonInputPairCombo, PairsByDerivedKind)
{
    struct Case
    {
        int kind;
        QStringList items;
    };
    // Kinds 93 and 94 get the lists without DIC and without ALK respectively, and 95 and 96 a
    // single quantity each. fCO2 and pCO2 are never paired with each other. Kind 24 takes no pair
    // at all.
    const Case cases[] = {
        {19, {QStringLiteral("ALK,DIC")}},
        {72, {QStringLiteral("ALK,DIC")}},
        {84,
         {QStringLiteral("ALK,DIC"), QStringLiteral("ALK,pH"), QStringLiteral("ALK,fCO2"), QStringLiteral("ALK,pCO2"),
          QStringLiteral("DIC,pH"), QStringLiteral("DIC,fCO2"), QStringLiteral("DIC,pCO2"), QStringLiteral("fCO2,pH"),
          QStringLiteral("pCO2,pH")}},
        {93,
         {QStringLiteral("ALK,pH"), QStringLiteral("ALK,fCO2"), QStringLiteral("ALK,pCO2"), QStringLiteral("fCO2,pH"),
          QStringLiteral("pCO2,pH")}},
        {94,
         {QStringLiteral("DIC,pH"), QStringLiteral("DIC,fCO2"), QStringLiteral("DIC,pCO2"), QStringLiteral("fCO2,pH"),
          QStringLiteral("pCO2,pH")}},
        {95, {QStringLiteral("pCO2")}},
        {96, {QStringLiteral("fCO2")}},
        {24, {}},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        fillCarbonInputPairCombo(&combo, c.kind, 0);
        EXPECT_EQ(itemTexts(combo), c.items) << c.kind;
    }
    QComboBox combo;
    // ALK,pCO2 has the value 6 but is shown fourth, beside the other ALK pairs, so the returned
    // values are needed to turn an index into a pair.
    const QVector<int> values = fillCarbonInputPairCombo(&combo, 90, 6);
    EXPECT_EQ(values, QVector<int>({0, 1, 2, 6, 3, 4, 7, 5, 8}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("ALK,pCO2"));
    // An empty combo box has no current item, which Qt reports as -1.
    fillCarbonInputPairCombo(&combo, 24, 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(InputCombos, EnteredNumberReplacesTheLastItem)
{
    QComboBox combo;
    // The values of size 1e10 and above are codes for the fixed items, and any ordinary number
    // such as 12.5 is taken as entered. It replaces the text of the last item, but the returned
    // list still ends with 3e10, so the number itself is found in the text alone.
    QVector<double> values = fillInputTemperatureCombo(&combo, 12.5);
    EXPECT_EQ(values, QVector<double>({-1e10, 1e10, 2e10, 3e10}));
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("12.5"));
    // The code of the last item brings its prompt back in place of the 12.5 shown before.
    fillInputTemperatureCombo(&combo, 3e10);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Enter your temperature value here"));
    fillInputTemperatureCombo(&combo, 1e10);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Potential temperature"));

    values = fillInputPressureCombo(&combo, 1013.2512345);
    EXPECT_EQ(values.size(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
    // The number is shown with six significant digits, so the rest of 1013.2512345 is lost in the
    // text.
    EXPECT_EQ(combo.currentText(), QStringLiteral("1013.25"));
    fillInputPressureCombo(&combo, -1e10);
    EXPECT_EQ(combo.currentText(), QStringLiteral("In-situ pressure"));
    // Pressure has one fixed item fewer than temperature, so its prompt has the code 2e10, which
    // for temperature is a fixed item.
    fillInputPressureCombo(&combo, 2e10);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Enter your pressure value here"));
}

TEST(PaletteCombo, CurrentByBaseNameElseHux)
{
    const QStringList files{QStringLiteral("/p/Rainbow.pal"), QStringLiteral("/p/HUX.pal"),
                            QStringLiteral("/q/ocean.v2.pal")};
    struct Case
    {
        QStringList files;
        const char *current;
        int index;
        int defaultIndex;
    };
    // The name is compared without directory and without anything after the first dot: "ocean"
    // finds /q/ocean.v2.pal, and a Rainbow.pal from another directory still matches. With no match
    // the HUX palette is chosen, or item 0 if there is none. The default index names that fallback
    // even when the current palette was found.
    const Case cases[] = {
        {files, "ocean", 2, 1},
        {files, "/elsewhere/Rainbow.pal", 0, 1},
        {files, "missing", 1, 1},
        {{QStringLiteral("a.pal"), QStringLiteral("b.pal")}, "missing", 0, 0},
        {files, "", 1, 1},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        // A value no filler would return, so the check below proves that the index was written.
        int defaultIndex = -7;
        EXPECT_EQ(fillPaletteCombo(&combo, c.files, QString::fromLatin1(c.current), &defaultIndex), c.files.size());
        EXPECT_EQ(combo.currentIndex(), c.index) << c.current;
        EXPECT_EQ(defaultIndex, c.defaultIndex) << c.current;
    }
    QComboBox combo;
    // The default index is optional, and null skips it.
    fillPaletteCombo(&combo, files, QString(), nullptr);
    EXPECT_EQ(itemTexts(combo), QStringList({QStringLiteral("Rainbow"), QStringLiteral("HUX"), QStringLiteral("ocean")}));
    EXPECT_EQ(fillPaletteCombo(&combo, QStringList(), QStringLiteral("x"), nullptr), 0);
}

TEST(NumberEdits, SixDigitsRoundedWhereDecimalsMatter)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, but values small against the last
    // decimal keep their digits: 1.5 with 0 decimals and 0.001 with 2 stay as they are. At most
    // six significant digits are shown. The values -1e10 and 1e10 empty the field.
    const Case cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {1.5, 0, "1.5"},
        {0.001, 2, "0.001"},
        {3.14159265, 2, "3.14"},
        {123456789.0, 2, "1.23457e+08"},
        {1.0 / 44.661, 6, "0.022391"},
        {0.0, 3, "0"},
        {-1e10, 2, ""},
        {1e10, 2, ""},
    };
    for (const Case &c : cases) {
        // The old text shows that an empty result really clears the field.
        QLineEdit edit(QStringLiteral("old"));
        setNumberEdit(c.value, c.decimals, &edit);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.value << " " << c.decimals;
    }
    QLineEdit edit;
    setIntegerEdit(-42, &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("-42"));
}

TEST(TableRows, ScaledFromTheFirstRow)
{
    QTableWidget table(3, 2);
    table.setRowHeight(0, 31);
    // Row 2 gets its own height to show that the scaling starts from row 0 for all rows: 60 would
    // give 90, not 46.
    table.setRowHeight(2, 60);
    // A header may enforce a minimum section size; the expected 46 holds only if 31 was accepted.
    ASSERT_EQ(table.rowHeight(0), 31);
    scaleTableRowHeights(&table, 150);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table.rowHeight(row), 46) << row; // 31 * 150 / 100, truncated
    // There is no first row to take a height from, and the call has to cope with that.
    QTableWidget empty(0, 1);
    scaleTableRowHeights(&empty, 75);
}

} // namespace

} // namespace widgetfillers_test
