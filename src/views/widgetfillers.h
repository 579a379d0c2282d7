#ifndef WIDGETFILLERS_H
#define WIDGETFILLERS_H

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLineEdit;
class QTableView;
class RColorPalette;

// The one way dialogs fill their combo boxes with the program's fixed
// vocabularies and show numbers in line edits. Every filler clears the combo
// box, appends its items in a fixed order and makes one current; where a
// list of values comes back, value i belongs to item i, so the dialog maps
// the current index back to a value. A value that is not among the items
// makes item 0 current unless a filler says otherwise.

// Every row gets the height rowHeight(0) * percent / 100 (truncated).
void scaleTableRowHeights(QTableView *view, int percent);

// "(automatic)" (-2) and "(none)" (-1) when asked for, then a colour swatch
// for every palette index first..last, numbered when withNumbers.
QVector<int> fillColorCombo(QComboBox *combo, const RColorPalette &palette, int first, int last,
                            bool withNone, bool withAutomatic, bool withNumbers, int current);
QVector<int> fillDataFieldCombo(QComboBox *combo, int current);
QVector<int> fillDataTypeCombo(QComboBox *combo, int current);
QVector<int> fillQualityFlagSchemeCombo(QComboBox *combo, int current);
// The value types a variable may be given (not NCSTRING or UNKNOWN).
QVector<int> fillValueTypeCombo(QComboBox *combo, int current);

// Two-digit pickers; the value is clamped to the range first.
void fillDayCombo(QComboBox *combo, int day);
void fillHourCombo(QComboBox *combo, int hour);
void fillMinuteCombo(QComboBox *combo, int minute);
// The month names of the "C" locale, January first.
void fillMonthCombo(QComboBox *combo, int month, QLocale::FormatType format);

// "Canvas" and, for windowId >= 0, that window; the window is current when
// select >= 0.
void fillWindowCombo(QComboBox *combo, int windowId, int select);
// "Canvas", "Map", "Window 1" ... "Window <windowCount>"; current is a window
// id (-1 Canvas, 0 Map).
void fillWindowListCombo(QComboBox *combo, int current, int windowCount);
void fillCurveModeCombo(QComboBox *combo, int index);
// current counts the "(none)" item when there is one.
void fillLineStyleCombo(QComboBox *combo, bool withNone, int current);
void fillLineWidthCombo(QComboBox *combo, bool withNone, int current);
void fillSymbolCombo(QComboBox *combo, bool withNone, int current);
QVector<int> fillPathEndCombo(QComboBox *combo, int current);
// Side names follow the axis direction; a current value not offered leaves
// the current item as filling made it.
QVector<int> fillAxisTransformCombo(QComboBox *combo, bool vertical, int current);
QVector<int> fillCarbonConstantsCombo(QComboBox *combo, int current);
QVector<int> fillPhScaleCombo(QComboBox *combo, int current);
QVector<int> fillSalinityCombo(QComboBox *combo, int current);
// The carbonate input pairs a derived-variable kind accepts (pair indices);
// none for other kinds.
QVector<int> fillCarbonInputPairCombo(QComboBox *combo, int kind, int current);
// A value that is none of the items' (and no missing mark) is a number the
// user entered: it becomes the text of the last item.
QVector<double> fillInputPressureCombo(QComboBox *combo, double value);
QVector<double> fillInputTemperatureCombo(QComboBox *combo, double value);
// The palettes' base names; current is the one named current, else the one
// called "hux" (any case), else the first. defaultIndex (may be null) receives
// the index of "hux", 0 without one. Returns the number of items.
int fillPaletteCombo(QComboBox *combo, const QStringList &paletteFiles, QString current,
                     int *defaultIndex);

void setIntegerEdit(int value, QLineEdit *edit);
// Six significant digits, rounded to the decimals first when the value is
// large enough for them to matter; the missing marks -1e10 and 1e10 show as
// an empty field.
void setNumberEdit(double value, int decimals, QLineEdit *edit);

#endif
