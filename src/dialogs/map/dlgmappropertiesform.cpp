// The form of the station map properties dialog: six pages in a tab
// widget above the Help, OK and Cancel buttons.

#include "dlgmapproperties.h"

#include "mapformparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using MapForm::named;

// W needs a constructor taking just the parent, which named calls, and a setText; the check boxes,
// radio buttons and push buttons of this form fit. The parent owns the result, so callers never
// delete it.
template <class W>
W *titled(QWidget *parent, const char *name, const QString &text)
{
    auto *w = named<W>(parent, name);
    w->setText(text);
    return w;
}

// The box comes back without a layout. Each caller installs one by constructing it with the box as
// its argument, and only then do the children get arranged.
QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    auto *g = named<QGroupBox>(parent, name);
    g->setTitle(title);
    return g;
}

// The button is not connected to anything here. Auto-default is switched off because a push button
// in a QDialog has it on by default and would take the Enter key from OK whenever it had the
// focus.
QPushButton *defaultsButton(QWidget *parent, const char *name)
{
    auto *b = titled<QPushButton>(parent, name, QObject::tr("Default Settings"));
    b->setMinimumWidth(130);
    b->setAutoDefault(false);
    return b;
}

// A row of the form layout whose label is the buddy of its control.
void addRow(QFormLayout *form, const QString &text, QWidget *control)
{
    // The label takes its parent from the control, not from the form, because the form may not
    // belong to a widget yet: dotsForm on the display style page is filled before it is added to
    // its box.
    auto *label = new QLabel(text, control->parentWidget());
    // The buddy is what makes the ampersand in the text work: Alt and the marked letter then move
    // the focus to the control. Without it the ampersand would be shown as plain text.
    label->setBuddy(control);
    form->addRow(label, control);
}

// The "Default Settings" button at the right of a page's bottom row.
void addDefaultsRow(QVBoxLayout *page, QPushButton *button)
{
    // This stretch takes the spare height between the page's groups and the row, so the page's
    // groups must be added before this function is called.
    page->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    page->addLayout(row);
}

// A direction of the wind rose grid: the label above its edit.
QLineEdit *directionEdit(QGroupBox *box, QGridLayout *grid, const char *name,
                         const QString &text, int row, int column)
{
    // Label and edit form one grid cell, and the equal stretches above and below keep the pair
    // together at mid-height when the grid grows.
    auto *cell = new QVBoxLayout;
    auto *edit = named<QLineEdit>(box, name);
    edit->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text, box);
    label->setAlignment(Qt::AlignCenter);
    label->setBuddy(edit);
    cell->addStretch();
    cell->addWidget(label);
    cell->addWidget(edit);
    cell->addStretch();
    // From here on the grid owns the cell layout; the two widgets were already children of the
    // box.
    grid->addLayout(cell, row, column);
    return edit;
}

} // namespace

// The form's widgets, built in the order they stand on its pages, as a
// form file would give them.
void Ui::DlgMapProperties::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgMapProperties"));
    dialog->setWindowTitle(QObject::tr("Map Properties"));
    // Only a starting size: nothing fixes it, and the size grip lets the user change it.
    dialog->resize(550, 673);
    dialog->setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(dialog);
    tabWidget = named<QTabWidget>(dialog, "tabWidget");
    layout->addWidget(tabWidget);
    // Each page function appends its own tab, so the order of these calls is the order of the
    // tabs: General has index 0, Annotations index 5. Code that selects a page by index depends on
    // it.
    setupGeneralPage();
    setupDisplayStylePage();
    setupDomainPage();
    setupProjectionPage();
    setupLayersPage();
    setupAnnotationsPage();
    layout->addLayout(setupButtonRow(dialog));
    // Has to come last, because it reads the widget pointers that the page functions and the
    // button row have set.
    setupTabOrder();
}

// The combo boxes and the font size edit leave this function empty; their contents must be filled
// in after setupUi. No letter marked on a page repeats a letter marked on a tab (G, S, D, P, L,
// A), since the tabs can be reached from any page and a shared letter would be ambiguous.
void Ui::DlgMapProperties::setupGeneralPage()
{
    MapDOGeneral = named<QWidget>(tabWidget, "MapDOGeneral");
    auto *general = new QVBoxLayout(MapDOGeneral);
    auto *gbGeneral = group(MapDOGeneral, "gbGeneral", QObject::tr("General"));
    auto *generalForm = new QFormLayout(gbGeneral);
    ComboBox3 = named<QComboBox>(gbGeneral, "ComboBox3");
    addRow(generalForm, QObject::tr("Pal&ette:"), ComboBox3);
    ComboBox5 = named<QComboBox>(gbGeneral, "ComboBox5");
    addRow(generalForm, QObject::tr("&Background color:"), ComboBox5);
    general->addWidget(gbGeneral);
    auto *gbFont = group(MapDOGeneral, "gbFont_2", QObject::tr("Font"));
    auto *fontForm = new QFormLayout(gbFont);
    leFontSize = named<QLineEdit>(gbFont, "leFontSize");
    addRow(fontForm, QObject::tr("&Font base size [pt]:"), leFontSize);
    spinBox5 = named<QSpinBox>(gbFont, "spinBox5");
    // The range must be set before the value: a new QSpinBox ends at 99, so setValue(100) would
    // otherwise be cut to 99.
    spinBox5->setRange(0, 499);
    // The arrows move by 5, so 100 goes to 105, and a step up from 495 stops at the limit of 499.
    // Typed values need not be multiples of 5.
    spinBox5->setSingleStep(5);
    spinBox5->setSuffix(QStringLiteral(" %"));
    spinBox5->setValue(100);
    addRow(fontForm, QObject::tr("F&ont size factor:"), spinBox5);
    general->addWidget(gbFont);
    auto *gbAxis = group(MapDOGeneral, "gbAxis", QObject::tr("Axis Style"));
    auto *axisForm = new QFormLayout(gbAxis);
    ComboBox4 = named<QComboBox>(gbAxis, "ComboBox4");
    addRow(axisForm, QObject::tr("Axis &color:"), ComboBox4);
    CheckBox1 = titled<QCheckBox>(gbAxis, "CheckBox1", QObject::tr("Draw grid"));
    axisForm->addRow(CheckBox1);
    cbDrawLabels = titled<QCheckBox>(gbAxis, "cbDrawLabels", QObject::tr("Draw labels"));
    axisForm->addRow(cbDrawLabels);
    general->addWidget(gbAxis);
    pbDfltGeneral = defaultsButton(MapDOGeneral, "pbDfltGeneral");
    addDefaultsRow(general, pbDfltGeneral);
    tabWidget->addTab(MapDOGeneral, QObject::tr("&General"));
}

// The box holds a form on the left and a fixed square on the right, side by side in a horizontal
// layout.
void Ui::DlgMapProperties::setupDisplayStylePage()
{
    propDisplayStyle = named<QWidget>(tabWidget, "propDisplayStyle");
    auto *style = new QVBoxLayout(propDisplayStyle);
    auto *gbDots = group(propDisplayStyle, "gbDots", QObject::tr("Station Dots"));
    auto *dots = new QHBoxLayout(gbDots);
    // Created without a parent on purpose of the nesting: dots adopts it below. Passing gbDots
    // here would try to give the box a second layout.
    auto *dotsForm = new QFormLayout;
    SpinBox1 = named<QSpinBox>(gbDots, "SpinBox1");
    SpinBox1->setRange(0, 50);
    addRow(dotsForm, QObject::tr("D&ot size:"), SpinBox1);
    ComboBox2 = named<QComboBox>(gbDots, "ComboBox2");
    addRow(dotsForm, QObject::tr("&Color:"), ComboBox2);
    // The stretch factor of 1 gives spare width to the form, while the frame beside it keeps its
    // 64 by 64 pixels.
    dots->addLayout(dotsForm, 1);
    // With no frame shape and no content the widget shows nothing by itself; it holds a place of
    // known size for something to be drawn in.
    Frame1 = named<QFrame>(gbDots, "Frame1");
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setFrameShadow(QFrame::Plain);
    Frame1->setFixedSize(64, 64);
    dots->addWidget(Frame1);
    style->addWidget(gbDots);
    pbDfltDispStyle = defaultsButton(propDisplayStyle, "pbDfltDispStyle");
    addDefaultsRow(style, pbDfltDispStyle);
    tabWidget->addTab(propDisplayStyle, QObject::tr("Display &Style"));
}

// The edits stand in a three by three grid like the points of a compass, with the frame in the
// centre cell (1, 1) and the four corner cells left empty.
void Ui::DlgMapProperties::setupDomainPage()
{
    MapDODomain = named<QWidget>(tabWidget, "MapDODomain");
    auto *domain = new QVBoxLayout(MapDODomain);
    GroupBox9 = group(MapDODomain, "GroupBox9", QObject::tr("Map Domain"));
    GroupBox9->setMinimumSize(430, 250);
    auto *rose = new QGridLayout(GroupBox9);
    // The numbers in the names do not follow the creation order: 4 is north, 5 south, 6 west and 7
    // east. Check the name against the direction before reading or writing a limit.
    LineEdit4 = directionEdit(GroupBox9, rose, "LineEdit4", QObject::tr("&North"), 0, 1);
    LineEdit6 = directionEdit(GroupBox9, rose, "LineEdit6", QObject::tr("&West"), 1, 0);
    LineEdit7 = directionEdit(GroupBox9, rose, "LineEdit7", QObject::tr("&East"), 1, 2);
    LineEdit5 = directionEdit(GroupBox9, rose, "LineEdit5", QObject::tr("S&outh"), 2, 1);
    frWindRose = named<QFrame>(GroupBox9, "frWindRose");
    frWindRose->setFrameShape(QFrame::NoFrame);
    frWindRose->setFrameShadow(QFrame::Plain);
    frWindRose->setFixedSize(92, 92);
    // The alignment keeps the fixed 92 pixel square in the middle of its cell when the edits make
    // the row or column larger.
    rose->addWidget(frWindRose, 1, 1, Qt::AlignCenter);
    domain->addWidget(GroupBox9);
    auto *domainButtons = new QHBoxLayout;
    pbFullDomain = titled<QPushButton>(MapDODomain, "pbFullDomain", QObject::tr("Full Domain"));
    pbFullDomain->setAutoDefault(false);
    pbGlobalMap = titled<QPushButton>(MapDODomain, "pbGlobalMap", QObject::tr("Global Map"));
    pbGlobalMap->setAutoDefault(false);
    domainButtons->addWidget(pbFullDomain);
    domainButtons->addWidget(pbGlobalMap);
    domainButtons->addStretch();
    domain->addLayout(domainButtons);
    domain->addStretch();
    tabWidget->addTab(MapDODomain, QObject::tr("&Domain"));
}

void Ui::DlgMapProperties::setupProjectionPage()
{
    propProjection = named<QWidget>(tabWidget, "propProjection");
    auto *projection = new QVBoxLayout(propProjection);
    auto *gbProjection = group(propProjection, "gbProjection", QObject::tr("Map Projection"));
    auto *grid = new QGridLayout(gbProjection);
    // The lambda captures the local layout and box by reference, which holds because it is called
    // only inside this function. It does the work of addRow for three columns: label, control and
    // unit.
    auto addGridRow = [&](int row, const QString &text, QWidget *control, const char *unitName,
                          const QString &unit) {
        auto *label = new QLabel(text, gbProjection);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        // A null unitName means no unit, as for the projection combo; column 2 of that row then
        // stays empty and unit is ignored.
        if (unitName) {
            auto *u = named<QLabel>(gbProjection, unitName);
            u->setText(unit);
            grid->addWidget(u, row, 2);
        }
    };
    ComboBox1 = named<QComboBox>(gbProjection, "ComboBox1");
    addGridRow(0, QObject::tr("P&rojection:"), ComboBox1, nullptr, QString());
    // The numbering runs against the rows: LineEdit2 is the longitude in row 1, LineEdit1 the
    // latitude in row 2. Swapping them would swap the pole's coordinates.
    LineEdit2 = named<QLineEdit>(gbProjection, "LineEdit2");
    addGridRow(1, QObject::tr("Pole l&ongitude:"), LineEdit2, "tlPoleU",
               QString::fromUtf8("\u00b0 E"));
    LineEdit1 = named<QLineEdit>(gbProjection, "LineEdit1");
    addGridRow(2, QObject::tr("Pole latit&ude:"), LineEdit1, "tlPoleU_2",
               QString::fromUtf8("\u00b0 N"));
    projection->addWidget(gbProjection);
    pbDfltProjection = defaultsButton(propProjection, "pbDfltProjection");
    addDefaultsRow(projection, pbDfltProjection);
    tabWidget->addTab(propProjection, QObject::tr("&Projection"));
}

// The page holds two groups with the same title, gbAutoLyrs with check boxes and gbManLyrs with a
// list. Setup leaves both in the layout and hides neither, so showing just one of them is up to
// the code that uses the form.
void Ui::DlgMapProperties::setupLayersPage()
{
    MapDOLayers = named<QWidget>(tabWidget, "MapDOLayers");
    auto *layers = new QVBoxLayout(MapDOLayers);
    cbAutoSeries = titled<QCheckBox>(MapDOLayers, "cbAutoSeries",
                                     QObject::tr("Automatic selection"));
    layers->addWidget(cbAutoSeries);
    auto *GroupBox7 = group(MapDOLayers, "GroupBox7", QObject::tr("Series"));
    auto *series = new QVBoxLayout(GroupBox7);
    cbSeries = named<QComboBox>(GroupBox7, "cbSeries");
    series->addWidget(cbSeries);
    layers->addWidget(GroupBox7);
    gbAutoLyrs = group(MapDOLayers, "gbAutoLyrs", QObject::tr("Layer selection"));
    auto *flags = new QHBoxLayout(gbAutoLyrs);
    auto *flagColumn = new QVBoxLayout;
    cbBathy = titled<QCheckBox>(gbAutoLyrs, "cbBathy", QObject::tr("Ocean bathymetry"));
    cbCoast = titled<QCheckBox>(gbAutoLyrs, "cbCoast", QObject::tr("Coastlines"));
    cbTopo = titled<QCheckBox>(gbAutoLyrs, "cbTopo", QObject::tr("Land topography"));
    cbLakes = titled<QCheckBox>(gbAutoLyrs, "cbLakes", QObject::tr("Lakes and rivers"));
    cbBorders = titled<QCheckBox>(gbAutoLyrs, "cbBorders", QObject::tr("Borders"));
    // The order of this list is the order of the boxes from top to bottom.
    for (QCheckBox *box : {cbBathy, cbCoast, cbTopo, cbLakes, cbBorders})
        flagColumn->addWidget(box);
    flags->addLayout(flagColumn);
    cbAutoFill = titled<QCheckBox>(gbAutoLyrs, "cbAutoFill", QObject::tr("Fill coastlines"));
    flags->addWidget(cbAutoFill, 0, Qt::AlignTop);
    flags->addStretch();
    layers->addWidget(gbAutoLyrs);
    gbManLyrs = group(MapDOLayers, "gbManLyrs", QObject::tr("Layer selection"));
    auto *manual = new QHBoxLayout(gbManLyrs);
    lbLyrGroups = named<QListWidget>(gbManLyrs, "lbLyrGroups");
    // Items stay in the order they are inserted, so a row number can stand for a position in the
    // data behind the list.
    lbLyrGroups->setSortingEnabled(false);
    manual->addWidget(lbLyrGroups, 1);
    auto *groupButtons = new QVBoxLayout;
    pbCompose = titled<QPushButton>(gbManLyrs, "pbCompose", QObject::tr("Compose"));
    pbCompose->setAutoDefault(false);
    pbLayerSetInfo = titled<QPushButton>(gbManLyrs, "pbLayerSetInfo",
                                         QObject::tr("Layer Set Info"));
    pbLayerSetInfo->setAutoDefault(false);
    groupButtons->addWidget(pbCompose);
    groupButtons->addWidget(pbLayerSetInfo);
    groupButtons->addStretch();
    manual->addLayout(groupButtons);
    // The factor of 1 gives the spare height to this group. When the group is hidden, the stretch
    // below takes that height instead and keeps the bottom row down.
    layers->addWidget(gbManLyrs, 1);
    layers->addStretch();
    // Built by hand instead of through addDefaultsRow because the color bar check box shares the
    // row with the defaults button.
    auto *bottom = new QHBoxLayout;
    cbColorBar = titled<QCheckBox>(MapDOLayers, "cbColorBar", QObject::tr("Draw color bar"));
    bottom->addWidget(cbColorBar);
    bottom->addStretch();
    pbDfltLayers = defaultsButton(MapDOLayers, "pbDfltLayers");
    bottom->addWidget(pbDfltLayers);
    layers->addLayout(bottom);
    tabWidget->addTab(MapDOLayers, QObject::tr("&Layers"));
}

void Ui::DlgMapProperties::setupAnnotationsPage()
{
    MapDOAnnotations = named<QWidget>(tabWidget, "MapDOAnnotations");
    auto *annotations = new QVBoxLayout(MapDOAnnotations);
    auto *GroupBox10 = group(MapDOAnnotations, "GroupBox10", QObject::tr("Station Annotations"));
    auto *column = new QVBoxLayout(GroupBox10);
    RadioButton1 = titled<QRadioButton>(GroupBox10, "RadioButton1",
                                        QObject::tr("Cruise and station labels"));
    RadioButton2 = titled<QRadioButton>(GroupBox10, "RadioButton2", QObject::tr("Station labels"));
    RadioButton3 = titled<QRadioButton>(GroupBox10, "RadioButton3", QObject::tr("No annotations"));
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3}) {
        // Radio buttons with the same parent normally clear each other. With that switched off,
        // checking one leaves the other two as they are and a click on a checked one clears it, so
        // the code using the form must keep the choice single.
        radio->setAutoExclusive(false);
        column->addWidget(radio);
    }
    auto *sizeRow = new QHBoxLayout;
    spinBox8 = named<QDoubleSpinBox>(GroupBox10, "spinBox8");
    // A new spin box holds 0, which this range lifts to 2.0, so the control reads 2.0 pt until a
    // size is set.
    spinBox8->setRange(2.0, 99.0);
    spinBox8->setDecimals(1);
    spinBox8->setSuffix(QStringLiteral(" pt"));
    auto *sizeLabel = new QLabel(QObject::tr("&Font size"), GroupBox10);
    sizeLabel->setBuddy(spinBox8);
    // The spin box stands left of its label, the reverse of the rows made by addRow, so the buddy
    // is set by hand above.
    sizeRow->addWidget(spinBox8);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addStretch();
    column->addLayout(sizeRow);
    annotations->addWidget(GroupBox10);
    PushButton9 = defaultsButton(MapDOAnnotations, "PushButton9");
    addDefaultsRow(annotations, PushButton9);
    tabWidget->addTab(MapDOAnnotations, QObject::tr("&Annotations"));
}

// The returned layout has no parent yet; the caller must add it to the dialog's layout, which then
// owns it. The buttons themselves are already children of the dialog.
QHBoxLayout *Ui::DlgMapProperties::setupButtonRow(QDialog *dialog)
{
    auto *buttons = new QHBoxLayout;
    buttonHelp = titled<QPushButton>(dialog, "buttonHelp", QObject::tr("Help"));
    buttonHelp->setAutoDefault(false);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttonOk = titled<QPushButton>(dialog, "buttonOk", QObject::tr("OK"));
    buttonOk->setAutoDefault(true);
    // Enter in a field such as a line edit therefore presses OK. Help and Cancel have auto-default
    // off so that they do not take over this role when focused.
    buttonOk->setDefault(true);
    buttons->addWidget(buttonOk);
    buttonCancel = titled<QPushButton>(dialog, "buttonCancel", QObject::tr("Cancel"));
    buttonCancel->setAutoDefault(false);
    buttons->addWidget(buttonCancel);
    // accept and reject are virtual, so an override in the dialog's own class is the one that
    // runs.
    QObject::connect(buttonOk, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttonCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

// The chain does not follow the tabs throughout: the projection and layers pages come before the
// domain page. Controls on hidden pages are skipped when the user presses Tab. In the button row
// OK comes first and Help last, though Help stands leftmost.
void Ui::DlgMapProperties::setupTabOrder()
{
    QWidget *order[] = {tabWidget, ComboBox3, ComboBox5, leFontSize, spinBox5, ComboBox4,
                        CheckBox1, pbDfltGeneral, SpinBox1, ComboBox2, pbDfltDispStyle,
                        ComboBox1, LineEdit2, LineEdit1, pbDfltProjection, cbAutoSeries,
                        cbSeries, cbBathy, cbCoast, cbTopo, cbLakes, cbBorders, cbAutoFill,
                        lbLyrGroups, pbCompose, pbLayerSetInfo, cbColorBar, pbDfltLayers,
                        LineEdit4, LineEdit6, LineEdit7, LineEdit5, pbFullDomain, pbGlobalMap,
                        RadioButton1, RadioButton2, RadioButton3, spinBox8, PushButton9,
                        buttonOk, buttonCancel, buttonHelp};
    // Each step links a widget to the one before it, hence the start at 1: first tabWidget to
    // ComboBox3, then ComboBox3 to ComboBox5. A new control only needs a place in the array.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
