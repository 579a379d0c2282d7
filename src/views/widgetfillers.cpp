/*
 * Fills combo boxes and line edits and selects or shows the current value; one function scales
 * table rows. The combo fillers clear the box first, so they can be called again on the same box.
 * Where items stand for codes, the function returns a vector in item order, through which the
 * caller turns the chosen index into its code; the others work with positions or numbers alone.
 * Small helpers at the top do the filling for most of them and settle what is selected for an
 * unknown value.
 */
#include "widgetfillers.h"

#include "drvdcatalogue.h"
#include "drvdvartypes.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "rcolorpalette.h"
#include "rdrawingstyles.h"
#include "rwindow.h"
#include "scales.h"
#include "valuetype.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

// Markers, not measurements: setNumberEdit shows them as an empty field and fillInputCombo does
// not write them as text. They are compared with ==, so only these exact numbers count.
constexpr double MissingLow = -1e10;
constexpr double MissingHigh = 1e10;

struct NamedValue
{
    const char *name;
    int value;
};

template <size_t N>
QVector<int> fillNamedValues(QComboBox *combo, const NamedValue (&items)[N], int current)
{
    // Clearing, adding the first item and selecting can each emit currentIndexChanged, so
    // connected slots may run before the caller has the returned vector.
    combo->clear();
    QVector<int> values;
    for (const NamedValue &item : items) {
        combo->addItem(QIcon(), QObject::tr(item.name));
        values << item.value;
    }
    // indexOf gives -1 for an unknown value, which max turns into item 0, so the first row of a
    // table is also its default.
    combo->setCurrentIndex(std::max(0, static_cast<int>(values.indexOf(current))));
    return values;
}

void fillNumbered(QComboBox *combo, int first, int last, int current)
{
    combo->clear();
    for (int i = first; i <= last; ++i)
        combo->addItem(QIcon(), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    // The number is limited to the range before it becomes an index: for 1 to 31, 31 gives index
    // 30, while 0 counts as 1 and gives index 0.
    combo->setCurrentIndex(std::clamp(current, first, last) - first);
}

// Item index current, item 0 for an index the combo box does not have.
void setCurrentOrFirst(QComboBox *combo, int current)
{
    combo->setCurrentIndex(current >= 0 && current < combo->count() ? current : 0);
}

template <typename NameOf>
void fillNames(QComboBox *combo, bool withNone, int count, NameOf nameOf, int current)
{
    // current is an item position, not an argument for nameOf: with withNone set, item 0 is (none)
    // and name 0 moves to item 1.
    combo->clear();
    if (withNone)
        combo->addItem(QIcon(), QObject::tr("(none)"));
    for (int i = 0; i < count; ++i)
        combo->addItem(QIcon(), nameOf(i));
    setCurrentOrFirst(combo, current);
}

QVector<double> fillInputCombo(QComboBox *combo, const QStringList &texts, const QVector<double> &values,
                               double value)
{
    combo->clear();
    for (const QString &text : texts)
        combo->addItem(QIcon(), text);
    // Texts and values must match one to one, with the entry for a typed number last. For
    // temperature, 25.5 is not in the list, so the last item is renamed 25.5 and selected, while
    // its place in the returned vector still holds 3e10.
    const int found = values.indexOf(value);
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else if (value != MissingLow && value != MissingHigh) {
        const int last = combo->count() - 1;
        combo->setItemText(last, QString::number(value, 'g', 6));
        combo->setCurrentIndex(last);
    } else {
        combo->setCurrentIndex(0);
    }
    return values;
}

QString baseName(const QString &path)
{
    // Cuts at the first dot, not the last: dir/a.b.pal gives a.
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}

} // namespace

void scaleTableRowHeights(QTableView *view, int percent)
{
    if (!view || !view->model() || view->model()->rowCount() == 0)
        return;
    // Row 0 as it stands now is the measure for all rows, so repeated calls add up: 30 pixels at
    // 80 percent give 24, and a second call 19, as the division drops the fraction.
    const int height = view->rowHeight(0) * percent / 100;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        view->setRowHeight(row, height);
}

// The codes -2 and -1 mark the entries that are not palette colours. With both present and first
// at 0, colour 5 is item 7. A current value without an item selects item 0.
QVector<int> fillColorCombo(QComboBox *combo, const RColorPalette &palette, int first, int last,
                            bool withNone, bool withAutomatic, bool withNumbers, int current)
{
    combo->clear();
    QVector<int> values;
    if (withAutomatic) {
        combo->addItem(QObject::tr("(automatic)"));
        values << -2;
    }
    if (withNone) {
        combo->addItem(QObject::tr("(none)"));
        values << -1;
    }
    const int side = combo->iconSize().width();
    QPixmap swatch(side, side);
    swatch.fill(Qt::black);
    for (int i = first; i <= last; ++i) {
        {
            // The inner block ends the painter before the pixmap goes into an icon, as a pixmap
            // should not be copied while it is painted on. One pixmap serves all colours because
            // each pass paints the same rectangle.
            QPainter painter(&swatch);
            painter.setPen(palette.color(i));
            painter.setBrush(QBrush(palette.color(i), Qt::SolidPattern));
            painter.drawRect(1, 1, side - 2, side - 2);
        }
        combo->addItem(QIcon(swatch), withNumbers ? QString::number(i) : QString());
        values << i;
    }
    combo->setCurrentIndex(std::max(0, static_cast<int>(values.indexOf(current))));
    return values;
}

QVector<int> fillDataFieldCombo(QComboBox *combo, int current)
{
    // The table order is the display order and does not depend on the enumerators' numbers. An
    // unknown field falls back to GeneralField.
    static const NamedValue items[] = {
        {"GeneralField", HUXCollection::GeneralField}, {"Ocean", HUXCollection::Ocean},
        {"Atmosphere", HUXCollection::Atmosphere},     {"Land", HUXCollection::Land},
        {"IceSheet", HUXCollection::IceSheet},         {"SeaIce", HUXCollection::SeaIce},
        {"Sediment", HUXCollection::Sediment}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillDataTypeCombo(QComboBox *combo, int current)
{
    static const NamedValue items[] = {{"GeneralType", HUXCollection::GeneralType},
                                       {"Profiles", HUXCollection::Profiles},
                                       {"Trajectories", HUXCollection::Trajectories},
                                       {"TimeSeries", HUXCollection::TimeSeries}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillQualityFlagSchemeCombo(QComboBox *combo, int current)
{
    static const NamedValue items[] = {
        {"HUX", HUXQualityFlagSet::HUX},
        {"GTSPP", HUXQualityFlagSet::GTSPP},
        {"ARGO", HUXQualityFlagSet::ARGO},
        {"SEADATANET", HUXQualityFlagSet::SEADATANET},
        {"ESEAS", HUXQualityFlagSet::ESEAS},
        {"WOD", HUXQualityFlagSet::WOD},
        {"WODSTATION", HUXQualityFlagSet::WODSTATION},
        {"WOCEBOTTLE", HUXQualityFlagSet::WOCEBOTTLE},
        {"WOCECTD", HUXQualityFlagSet::WOCECTD},
        {"WOCESAMPLE", HUXQualityFlagSet::WOCESAMPLE},
        {"QARTOD", HUXQualityFlagSet::QARTOD},
        {"BODC", HUXQualityFlagSet::BODC},
        {"PANGAEA", HUXQualityFlagSet::PANGAEA},
        {"SMHI", HUXQualityFlagSet::SMHI},
        {"OCEANSITES", HUXQualityFlagSet::OCEANSITES},
        {"IODE", HUXQualityFlagSet::IODE}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillValueTypeCombo(QComboBox *combo, int current)
{
    // An unknown type selects FLOAT, so a caller that has to notice one must check the value
    // itself.
    static const NamedValue items[] = {{"FLOAT", HUXValueTypes::FLOAT},
                                       {"DOUBLE", HUXValueTypes::DOUBLE},
                                       {"INTEGER", HUXValueTypes::INTEGER},
                                       {"SHORT", HUXValueTypes::SHORT},
                                       {"SIGNED_BYTE", HUXValueTypes::SIGNED_BYTE},
                                       {"UNSIGNED_INTEGER", HUXValueTypes::UNSIGNED_INTEGER},
                                       {"UNSIGNED_SHORT", HUXValueTypes::UNSIGNED_SHORT},
                                       {"BYTE", HUXValueTypes::BYTE},
                                       {"TEXT", HUXValueTypes::TEXT},
                                       {"INDEXED_TEXT", HUXValueTypes::INDEXED_TEXT}};
    return fillNamedValues(combo, items, current);
}

void fillDayCombo(QComboBox *combo, int day)
{
    // Offers 31 days whatever the month, so the caller must check the day against the month.
    fillNumbered(combo, 1, 31, day);
}

void fillHourCombo(QComboBox *combo, int hour)
{
    fillNumbered(combo, 0, 23, hour);
}

void fillMinuteCombo(QComboBox *combo, int minute)
{
    fillNumbered(combo, 0, 59, minute);
}

void fillMonthCombo(QComboBox *combo, int month, QLocale::FormatType format)
{
    combo->clear();
    // The C locale gives English month names whatever the system language.
    const QLocale c = QLocale::c();
    for (int m = 1; m <= 12; ++m)
        combo->addItem(QIcon(), c.monthName(m, format));
    combo->setCurrentIndex(std::clamp(month, 1, 12) - 1);
}

void fillWindowCombo(QComboBox *combo, int windowId, int select)
{
    combo->clear();
    combo->addItem(QIcon(), QObject::tr("Canvas"));
    if (windowId >= 0) {
        combo->addItem(QIcon(), windowId == 0 ? QObject::tr("Map") : QObject::tr("Window %1").arg(windowId));
        // Only the sign of select matters: 0 or more picks the window, a negative number the
        // canvas.
        combo->setCurrentIndex(select >= 0 ? 1 : 0);
    } else {
        combo->setCurrentIndex(0);
    }
}

void fillWindowListCombo(QComboBox *combo, int current, int windowCount)
{
    combo->clear();
    combo->addItem(QIcon(), QObject::tr("Canvas"));
    combo->addItem(QIcon(), QObject::tr("Map"));
    for (int id = 1; id <= windowCount; ++id)
        combo->addItem(QIcon(), QObject::tr("Window %1").arg(id));
    // Ids start at -1 for the canvas, one below the item position: the map, 0, is item 1 and
    // window 3 is item 4. An id above windowCount falls back to the canvas.
    setCurrentOrFirst(combo, current + 1);
}

void fillCurveModeCombo(QComboBox *combo, int index)
{
    combo->clear();
    for (const char *text : {"curve", "dots", "curve and dots", "(none)"})
        combo->addItem(QIcon(), QObject::tr(text));
    setCurrentOrFirst(combo, index);
}

void fillLineStyleCombo(QComboBox *combo, bool withNone, int current)
{
    fillNames(combo, withNone, RDrawingStyles::LineStyleCount, &RWindow::lineStyleName, current);
}

void fillLineWidthCombo(QComboBox *combo, bool withNone, int current)
{
    fillNames(combo, withNone, RDrawingStyles::LineWidthCount, &RWindow::lineWidthName, current);
}

void fillSymbolCombo(QComboBox *combo, bool withNone, int current)
{
    fillNames(combo, withNone, RDrawingStyles::SymbolTypeCount, &symbolTypeName, current);
}

QVector<int> fillPathEndCombo(QComboBox *combo, int current)
{
    // Code -1 is the first row, so an unknown code also shows (none).
    static const NamedValue items[] = {
        {"(none)", -1}, {"arrow head", 0}, {"filled dot", 1}, {"open dot", 2}, {"bar", 3}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillAxisTransformCombo(QComboBox *combo, bool vertical, int current)
{
    const QString low = vertical ? QObject::tr("bottom") : QObject::tr("left");
    const QString high = vertical ? QObject::tr("top") : QObject::tr("right");
    const QString stretched = QObject::tr("Stretched %1 part");
    const QString strong = QObject::tr("Stretched %1 part (strong)");
    const QStringList texts{QObject::tr("Linear"),
                            QObject::tr("Logarithmic"),
                            stretched.arg(low),
                            strong.arg(low),
                            QObject::tr("Stretched middle part"),
                            QObject::tr("Stretched middle part (strong)"),
                            stretched.arg(high),
                            strong.arg(high)};
    // Must keep the order of the texts above. From 10 on the codes come in pairs, normal and
    // strong: with vertical false, 11 is item 3, the stretched left part (strong).
    const QVector<int> values{0, 1, 10, 11, 12, 13, 14, 15};
    combo->clear();
    for (const QString &text : texts)
        combo->addItem(QIcon(), text);
    const int found = values.indexOf(current);
    if (found >= 0)
        combo->setCurrentIndex(found);
    return values;
}

QVector<int> fillCarbonConstantsCombo(QComboBox *combo, int current)
{
    // Codes are not positions here: item 0 stands for 3. Code 2 has no row and selects item 0 as
    // well.
    static const NamedValue items[] = {
        {"Best Practices Handbook 2007", 3}, {"DOE Handbook 1994", 0}, {"Millero / Mehrbach", 1}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillPhScaleCombo(QComboBox *combo, int current)
{
    static const NamedValue items[] = {{"Total", 0}, {"SWS", 1}, {"Free", 2}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillSalinityCombo(QComboBox *combo, int current)
{
    static const NamedValue items[] = {{"Practical Salinity [psu]", 0}, {"Absolute Salinity [g/kg]", 1}};
    return fillNamedValues(combo, items, current);
}

QVector<int> fillCarbonInputPairCombo(QComboBox *combo, int kind, int current)
{
    // Pair indices of the carbonate input-pair table.
    QVector<int> pairs;
    // The range tests depend on the order of the DRVDVART enumerators: a value inserted between
    // two bounds joins that group.
    if ((kind >= DRVDVART::PH_TCO2TALK && kind <= DRVDVART::CO3_TCO2TALK)
        || (kind >= DRVDVART::FCO2_TCO2TALK && kind <= DRVDVART::REVELLEFAC_TCO2TALK))
        pairs = {0};
    else if (kind >= DRVDVART::CO2_ANYP && kind <= DRVDVART::REVELLEFAC_ANYP)
        pairs = {0, 1, 2, 6, 3, 4, 7, 5, 8};
    else if (kind == DRVDVART::TCO2_ANYP)
        pairs = {1, 2, 6, 5, 8};
    else if (kind == DRVDVART::TALK_ANYP)
        pairs = {3, 4, 7, 5, 8};
    else if (kind == DRVDVART::FCO2_PCO2)
        pairs = {10};
    else if (kind == DRVDVART::PCO2_FCO2)
        pairs = {9};

    combo->clear();
    for (int pair : pairs)
        combo->addItem(QIcon(), carbonInputPair(pair).name);
    // For TALK_ANYP, a current pair of 7 selects item 2, while pair 2 is not offered and leads to
    // item 0, which is pair 3. A kind that no test above accepts leaves the box empty and returns
    // an empty vector.
    if (!pairs.isEmpty())
        combo->setCurrentIndex(std::max(0, static_cast<int>(pairs.indexOf(current))));
    return pairs;
}

QVector<double> fillInputPressureCombo(QComboBox *combo, double value)
{
    return fillInputCombo(combo,
                          {QObject::tr("In-situ pressure"), QObject::tr("Select pressure variable"),
                           QObject::tr("Enter your pressure value here")},
                          {-1e10, 1e10, 2e10}, value);
}

QVector<double> fillInputTemperatureCombo(QComboBox *combo, double value)
{
    // The markers are not shared between the two boxes: 1e10 is the potential temperature here but
    // the choice of a variable for pressure; here that choice is 2e10.
    return fillInputCombo(combo,
                          {QObject::tr("In-situ temperature"), QObject::tr("Potential temperature"),
                           QObject::tr("Select temperature variable"),
                           QObject::tr("Enter your temperature value here")},
                          {-1e10, 1e10, 2e10, 3e10}, value);
}

int fillPaletteCombo(QComboBox *combo, const QStringList &paletteFiles, QString current,
                     int *defaultIndex)
{
    int fallback = 0;
    if (current.contains(QLatin1Char('.')))
        current = baseName(current);
    combo->clear();
    int candidate = -1;
    for (const QString &file : paletteFiles) {
        const QString name = baseName(file);
        combo->addItem(QIcon(), name);
        const int index = combo->count() - 1;
        // This match is case-sensitive and the loop has no early exit, so among equal names the
        // last one wins.
        if (name == current)
            candidate = index;
        if (name.compare(QLatin1String("hux"), Qt::CaseInsensitive) == 0)
            fallback = index;
    }
    if (defaultIndex)
        *defaultIndex = fallback;
    // Without a match the fallback is selected, which is item 0 if no file is called hux.
    if (combo->count() > 0)
        combo->setCurrentIndex(candidate >= 0 ? candidate : fallback);
    return combo->count();
}

void setIntegerEdit(int value, QLineEdit *edit)
{
    edit->setText(QString::number(value));
}

void setNumberEdit(double value, int decimals, QLineEdit *edit)
{
    if (value == MissingLow || value == MissingHigh) {
        edit->clear();
        return;
    }
    // Small numbers skip the rounding and keep their digits: with 2 decimals, 0.012 gives 1.2 and
    // stays as it is, while 0.026 gives 2.6 and is rounded.
    if (std::pow(10.0, decimals) * std::fabs(value) > 2.0)
        value = roundDecimals(value, decimals);
    edit->setText(QString::number(value, 'g', 6));
}
