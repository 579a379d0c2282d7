// The frame and the six pages of the data window properties dialog.

#include "dlgwinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds the dialog's widgets and layouts: six tab pages and a row of buttons. One method creates
// the frame, calls a builder per page and adds the results as tabs. The builders store the
// controls in members that the dialog's fill, enable and retrieve methods use, so the form must
// exist before those run. Small helpers give widgets their object names, tie labels to controls
// and set up spin boxes and sliders. Combo boxes stay empty here, and no signals are connected.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The mnemonic, the letter after & in the text, moves the focus to the buddy, so the control has
// to be created before its label. A text without &, such as "Symbol color", gives no shortcut.
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max, int step)
{
    auto *box = named(new QSpinBox(parent), name);
    // Qt clips later values to this range. A QSpinBox starts with 0 to 99, so without the wider
    // range the setValue(100) of sbFontSizeFac would end at 99.
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

QSlider *mappingSlider(QWidget *parent, const char *name)
{
    auto *slider = named(new QSlider(Qt::Vertical, parent), name);
    // Both sliders run over the same 197 positions, and a page step moves 25 of them.
    slider->setRange(0, 196);
    slider->setPageStep(25);
    // A vertical QSlider has its minimum at the bottom. Inverted, 0 is at the top and 196 at the
    // bottom, and code that reads or sets the sliders depends on this.
    slider->setInvertedAppearance(true);
    return slider;
}

} // namespace

// Meant to run once per dialog, since it installs the top layout and creates the members anew. The
// pages are built without a parent and become children of the tab widget through addTab, so Qt
// deletes them with the dialog.
void DlgWinProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgWinProperties"));
    setWindowTitle(tr("Properties"));
    resize(680, 695);
    setSizeGripEnabled(true);
    tabWidget = named(new QTabWidget(this), "tabWidget");
    propGeneral = buildGeneralPage();
    propXYZ = buildDataPage();
    propDisplayStyle = buildDisplayStylePage();
    propContourLines = buildContoursPage();
    propColorMapping = buildColorMappingPage();
    propDivaSettings = buildDivaPage();
    // The order of these calls fixes the tab indices. The Page enum that enableItems uses counts
    // the same way, General 0 to DIVA 5, so a tab that is moved or inserted needs a change there
    // too.
    tabWidget->addTab(propGeneral, tr("&General"));
    tabWidget->addTab(propXYZ, tr("&Data"));
    tabWidget->addTab(propDisplayStyle, tr("Display &Style"));
    tabWidget->addTab(propContourLines, tr("&Contours"));
    tabWidget->addTab(propColorMapping, tr("Color &Mapping"));
    tabWidget->addTab(propDivaSettings, tr("DI&VA Settings"));

    buttonHelp = named(new QPushButton(tr("Help"), this), "buttonHelp");
    // A push button in a QDialog is an auto-default button and takes the Enter key while it has
    // the focus. With this switched off, Enter goes to the default button, OK.
    buttonHelp->setAutoDefault(false);
    buttonOk = named(new QPushButton(tr("OK"), this), "buttonOk");
    buttonOk->setDefault(true);
    buttonCancel = named(new QPushButton(tr("Cancel"), this), "buttonCancel");
    // Has no parent yet; addLayout below hands it to the top layout.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonHelp);
    // Keeps Help at the left edge and OK and Cancel at the right.
    buttons->addStretch();
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(tabWidget);
    top->addLayout(buttons);
}

// fillGeneralPage gives these controls their values and retrieveGeneral reads them back.
QWidget *DlgWinProperties::buildGeneralPage()
{
    auto *page = named(new QWidget, "propGeneral");
    auto *general = named(new QGroupBox(tr("General"), page), "gbGeneral");
    cbPalette = named(new QComboBox(general), "cbPalette");
    cbBckgColor = named(new QComboBox(general), "cbBckgColor");
    cbHighlStyle = named(new QComboBox(general), "cbHighlStyle");
    auto *g = new QGridLayout(general);
    g->addWidget(buddyLabel(tr("&Palette:"), cbPalette, general, "tlPalette"), 0, 0);
    g->addWidget(cbPalette, 0, 1);
    g->addWidget(buddyLabel(tr("&Background color:"), cbBckgColor, general, "tlBckgColor"), 1, 0);
    g->addWidget(cbBckgColor, 1, 1);
    g->addWidget(buddyLabel(tr("&Highlighting style:"), cbHighlStyle, general, "tlHighlStyle"), 2, 0);
    g->addWidget(cbHighlStyle, 2, 1);

    auto *font = named(new QGroupBox(tr("Font"), page), "gbFont");
    // A line edit, as it shows either a number or "(automatic)"; retrieveGeneral takes text that
    // is no number as automatic.
    leFontSize = named(new QLineEdit(font), "leFontSize");
    // Holds the window's font factor in percent: 1.15 shows as 115. A factor of 5.2 shows as 499,
    // and the stored one is kept while the box is untouched.
    sbFontSizeFac = spinBox(font, "sbFontSizeFac", 0, 499, 5);
    // The suffix is display only; value() still returns the bare number.
    sbFontSizeFac->setSuffix(QStringLiteral(" %"));
    sbFontSizeFac->setValue(100);
    auto *f = new QGridLayout(font);
    f->addWidget(buddyLabel(tr("&Font base size [pt]:"), leFontSize, font, "tlFontSize"), 0, 0);
    f->addWidget(leFontSize, 0, 1);
    f->addWidget(buddyLabel(tr("F&ont size factor:"), sbFontSizeFac, font, "tlFontSizeFactor"), 1, 0);
    f->addWidget(sbFontSizeFac, 1, 1);

    auto *axis = named(new QGroupBox(tr("Axis Style"), page), "gbAxStyle");
    cbAxisColor = named(new QComboBox(axis), "cbAxisColor");
    cbDrawGrid = named(new QCheckBox(tr("Draw grid"), axis), "cbDrawGrid");
    cbAutoLabels = named(new QCheckBox(tr("Automatic axis titles"), axis), "cbAutoLabels");
    auto *a = new QGridLayout(axis);
    a->addWidget(buddyLabel(tr("A&xis color:"), cbAxisColor, axis, "tlAxisColor"), 0, 0);
    a->addWidget(cbAxisColor, 0, 1);
    // Check boxes carry their own text, so they have no label and span both columns.
    a->addWidget(cbDrawGrid, 1, 0, 1, 2);
    a->addWidget(cbAutoLabels, 2, 0, 1, 2);

    cbA2A_General = named(new QCheckBox(tr("Apply to all windows"), page), "cbA2A_General");
    pbDfltGeneral = named(new QPushButton(tr("Default Settings"), page), "pbDfltGeneral");
    pbDfltGeneral->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbA2A_General);
    bottom->addStretch();
    bottom->addWidget(pbDfltGeneral);
    auto *v = new QVBoxLayout(page);
    v->addWidget(general);
    v->addWidget(font);
    v->addWidget(axis);
    // Takes the spare height, so the groups stay together at the top and the button row sits at
    // the bottom.
    v->addStretch();
    v->addLayout(bottom);
    return page;
}

// The variable lists depend on the scope, so fillAxisVariableLists fills them later.
QWidget *DlgWinProperties::buildDataPage()
{
    auto *page = named(new QWidget, "propXYZ");
    cbScope = named(new QComboBox(page), "cbScope");
    auto *scopeRow = new QHBoxLayout;
    scopeRow->addWidget(buddyLabel(tr("Sc&ope:"), cbScope, page, "tlMode"));
    // Stretch 1 gives the combo box the width that the label leaves.
    scopeRow->addWidget(cbScope, 1);
    auto *v = new QVBoxLayout(page);
    v->addLayout(scopeRow);
    // Builds one axis group and appends it to v, so the order of the calls is the order on the
    // page. The member pointers go in by address because the lambda itself creates the widgets
    // they are to hold.
    const auto axisGroup = [&](const QString &title, const char *name, QComboBox **combo,
                               const char *comboName, QPushButton **button, const QString &text,
                               const char *buttonName, QCheckBox **reverse, const char *reverseName) {
        auto *group = named(new QGroupBox(title, page), name);
        *combo = named(new QComboBox(group), comboName);
        *button = named(new QPushButton(text, group), buttonName);
        (*button)->setAutoDefault(false);
        *reverse = named(new QCheckBox(tr("Reverse range"), group), reverseName);
        auto *g = new QGridLayout(group);
        g->addWidget(*combo, 0, 0, 1, 2);
        g->addWidget(*reverse, 1, 0);
        g->addWidget(*button, 1, 1, Qt::AlignRight);
        v->addWidget(group);
    };
    axisGroup(tr("X-Axis"), "gbXAxis", &cbXVar, "cbXVar", &pbXProps, tr("X-Axis Settings"),
              "pbXProps", &reverseXRange, "reverseXRange");
    axisGroup(tr("Y-Axis"), "gbYAxis", &cbYVar, "cbYVar", &pbYProps, tr("Y-Axis Settings"),
              "pbYProps", &reverseYRange, "reverseYRange");
    axisGroup(tr("Z-Axis"), "gbZAxis", &cbZVar, "cbZVar", &pbZProps, tr("Colorbar Settings"),
              "pbZProps", &reverseZRange, "reverseZRange");
    // The page's values always reach the edited window only (ranges also
    // the windows that follow it), so its apply-to-all box stays hidden.
    cbA2A_Data = named(new QCheckBox(tr("Apply to all windows"), page), "cbA2A_Data");
    // Hidden explicitly, so that showing the page does not bring it up. It also gets no place in
    // the layout.
    cbA2A_Data->hide();
    v->addStretch();
    return page;
}

// Puts the point display on the left, the gridded field on the right and the data marks below. One
// side is in use at a time: enableItems sets the radio buttons and the enabled state of both sides
// from the window's plot mode.
QWidget *DlgWinProperties::buildDisplayStylePage()
{
    auto *page = named(new QWidget, "propDisplayStyle");
    auto *style = named(new QGroupBox(tr("Data Display Style"), page), "gbDisplayStyle");
    rbOriginal = named(new QRadioButton(tr("Original data"), style), "rbOriginal");
    // Radio buttons with the same parent exclude each other by default, and the checked one cannot
    // then be unchecked by setChecked(false). With this off for both, nothing in Qt keeps the pair
    // apart; enableItems does so by setting both.
    rbOriginal->setAutoExclusive(false);
    cbOrigSymb = named(new QComboBox(style), "cbOrigSymb");
    cbOrigLineWidth = named(new QComboBox(style), "cbOrigLineWidth");
    // Sizes are entered in tenths: 18 stands for a symbol size of 1.8. The same holds for
    // sbMarkSize.
    sbOrigSize = spinBox(style, "sbOrigSize", 0, 99, 1);
    // An empty frame that processDotSize hands to its symbol preview. The minimum size keeps it
    // from collapsing in the layout.
    frOrigSize = named(new QFrame(style), "frOrigSize");
    frOrigSize->setMinimumSize(32, 32);
    frOrigSize->setFrameShape(QFrame::StyledPanel);
    cbOrigColor = named(new QComboBox(style), "cbOrigColor");
    pbArrowProps = named(new QPushButton(tr("Arrow Properties"), style), "pbArrowProps");
    pbArrowProps->setAutoDefault(false);
    rbGridded = named(new QRadioButton(tr("Gridded field"), style), "rbGridded");
    rbGridded->setAutoExclusive(false);
    // A group of its own lets enableItems disable the gridding controls together when no Z
    // variable is chosen. A child of a disabled widget stays disabled whatever its own setting.
    gbGridding = named(new QGroupBox(style), "gbGridding");
    cbGridding = named(new QComboBox(gbGridding), "cbGridding");
    cbAutoScales = named(new QCheckBox(tr("Automatic scale lengths"), gbGridding), "cbAutoScales");
    // The boxes show permille, while the window keeps a tenth of that number: 20 here is 2.0
    // there. The least entry is 1, so a scale length of 0 cannot be typed.
    sbXScale = spinBox(gbGridding, "sbXScale", 1, 999, 5);
    sbXScale->setValue(20);
    sbYScale = spinBox(gbGridding, "sbYScale", 1, 999, 5);
    sbYScale->setValue(20);
    cbIsopycnic = named(new QCheckBox(tr("Isopycnic gridding"), gbGridding), "cbIsopycnic");
    cbHideBad = named(new QCheckBox(tr("Hide bad estimates"), gbGridding), "cbHideBad");
    sbHideBad = named(new QDoubleSpinBox(gbGridding), "sbHideBad");
    sbHideBad->setRange(0, 100000);
    // A stored limit of 3.14 appears as 3.1; retrieveDispStyle keeps 3.14 unless the box is
    // changed.
    sbHideBad->setDecimals(1);
    sbHideBad->setSingleStep(0.5);
    cbDoShade = named(new QCheckBox(tr("Do color shading"), gbGridding), "cbDoShade");
    cbExclude = named(new QCheckBox(tr("Exclude outliers"), gbGridding), "cbExclude");

    // Has no parent until columns takes it in. Its controls already belong to the style group, the
    // widget that columns manages.
    auto *o = new QGridLayout;
    o->addWidget(cbOrigSymb, 0, 0, 1, 2);
    o->addWidget(buddyLabel(tr("&Line width"), cbOrigLineWidth, style, "tlOrigLineWidth"), 1, 0);
    o->addWidget(cbOrigLineWidth, 1, 1);
    o->addWidget(buddyLabel(tr("Sym&bol size"), sbOrigSize, style, "tlOrigSize"), 2, 0);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sbOrigSize);
    sizeRow->addWidget(frOrigSize);
    o->addLayout(sizeRow, 2, 1);
    o->addWidget(buddyLabel(tr("Symbol color"), cbOrigColor, style, "tlSymbColor"), 3, 0);
    o->addWidget(cbOrigColor, 3, 1);
    o->addWidget(pbArrowProps, 4, 1);
    auto *gg = new QGridLayout(gbGridding);
    gg->addWidget(cbGridding, 0, 0, 1, 2);
    gg->addWidget(cbAutoScales, 1, 0, 1, 2);
    gg->addWidget(buddyLabel(tr("&X scale-length [permille]"), sbXScale, gbGridding, "tlXScale"), 2, 0);
    gg->addWidget(sbXScale, 2, 1);
    gg->addWidget(buddyLabel(tr("&Y scale-length [permille]"), sbYScale, gbGridding, "tlYScale"), 3, 0);
    gg->addWidget(sbYScale, 3, 1);
    gg->addWidget(cbIsopycnic, 4, 0, 1, 2);
    // The label belongs to the check box, so its mnemonic reaches that and not the limit beside
    // it.
    gg->addWidget(buddyLabel(tr("&Quality limit"), cbHideBad, gbGridding, "tlHideBad"), 5, 0);
    auto *badRow = new QHBoxLayout;
    badRow->addWidget(cbHideBad);
    badRow->addWidget(sbHideBad);
    gg->addLayout(badRow, 5, 1);
    gg->addWidget(cbDoShade, 6, 0, 1, 2);
    gg->addWidget(cbExclude, 7, 0, 1, 2);
    auto *columns = new QGridLayout(style);
    columns->addWidget(rbOriginal, 0, 0);
    columns->addLayout(o, 1, 0);
    columns->addWidget(rbGridded, 0, 1);
    columns->addWidget(gbGridding, 1, 1);
    // Row 2 is empty and takes the spare height, which keeps both columns at the top of the group.
    columns->setRowStretch(2, 1);

    auto *marks = named(new QGroupBox(tr("Data Mark Style"), page), "gbMarkStyle");
    // Starts at 1, unlike the symbol size. A mark size of 0.04 rounds to 0 and shows as 1, while
    // the stored size is kept until the box is changed.
    sbMarkSize = spinBox(marks, "sbMarkSize", 1, 99, 1);
    frMarkSize = named(new QFrame(marks), "frMarkSize");
    frMarkSize->setMinimumSize(32, 32);
    frMarkSize->setFrameShape(QFrame::StyledPanel);
    cbMarkColor = named(new QComboBox(marks), "cbMarkColor");
    cbDrawMarks = named(new QCheckBox(tr("Draw marks"), marks), "cbDrawMarks");
    auto *m = new QGridLayout(marks);
    m->addWidget(buddyLabel(tr("Si&ze"), sbMarkSize, marks, "tlMarkSize"), 0, 0);
    m->addWidget(sbMarkSize, 0, 1);
    m->addWidget(frMarkSize, 0, 2);
    m->addWidget(buddyLabel(tr("C&olor"), cbMarkColor, marks, "tlMarkColor"), 1, 0);
    m->addWidget(cbMarkColor, 1, 1, 1, 2);
    m->addWidget(cbDrawMarks, 2, 0, 1, 3);

    cbA2A_DispStyle = named(new QCheckBox(tr("Apply to all windows"), page), "cbA2A_DispStyle");
    pbDfltDispStyle = named(new QPushButton(tr("Default Settings"), page), "pbDfltDispStyle");
    pbDfltDispStyle->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbA2A_DispStyle);
    bottom->addStretch();
    bottom->addWidget(pbDfltDispStyle);
    auto *v = new QVBoxLayout(page);
    v->addWidget(style);
    v->addWidget(marks);
    v->addStretch();
    v->addLayout(bottom);
    return page;
}

// Existing levels are on the left, the values for new ones on the right and the buttons between
// them. enableItems opens the tab only for a gridded field with a Z variable.
QWidget *DlgWinProperties::buildContoursPage()
{
    auto *page = named(new QWidget, "propContourLines");
    // Created without text, as is tlColMap on the colour mapping page.
    tlContourLines = named(new QLabel(page), "tlContourLines");
    auto *already = named(new QGroupBox(tr("Already Defined"), page), "gbCLAlready");
    lbCLAlready = named(new QListWidget(already), "lbCLAlready");
    // Several levels can be selected at once with Shift or Ctrl, so code that uses the selection
    // must expect more than one row.
    lbCLAlready->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // font() gives a value to copy, so the smaller size takes effect only through setFont.
    QFont small = lbCLAlready->font();
    small.setPointSize(8);
    lbCLAlready->setFont(small);
    auto *al = new QVBoxLayout(already);
    al->addWidget(lbCLAlready);

    pbCLAdd = named(new QPushButton(QStringLiteral("<<"), page), "pbCLAdd");
    pbCLRemove = named(new QPushButton(QStringLiteral(">>"), page), "pbCLRemove");
    pbAutoContours = named(new QPushButton(tr("<<\nauto-create"), page), "pbAutoContours");
    // A button clicked last keeps the focus and would otherwise take Enter in place of OK.
    for (QPushButton *b : {pbCLAdd, pbCLRemove, pbAutoContours})
        b->setAutoDefault(false);
    auto *middle = new QVBoxLayout;
    // This stretch and the equal one below centre the buttons vertically.
    middle->addStretch();
    middle->addWidget(pbCLAdd);
    middle->addWidget(pbCLRemove);
    middle->addWidget(pbAutoContours);
    middle->addStretch();

    auto *fresh = named(new QGroupBox(tr("New"), page), "gbCLNew");
    // Start, increment and end are free text without a validator, so code that reads them has to
    // expect entries that are no numbers.
    leCLStart = named(new QLineEdit(fresh), "leCLStart");
    leCLInc = named(new QLineEdit(fresh), "leCLInc");
    leCLEnd = named(new QLineEdit(fresh), "leCLEnd");
    cbCLWidth = named(new QComboBox(fresh), "cbCLWidth");
    cbCLColor = named(new QComboBox(fresh), "cbCLColor");
    cbCLStyle = named(new QComboBox(fresh), "cbCLStyle");
    cbCLLabel = named(new QComboBox(fresh), "cbCLLabel");
    cbCLSize = spinBox(fresh, "cbCLSize", 0, 50, 1);
    cbCLSize->setSuffix(QStringLiteral(" pt"));
    cbCLFillColor = named(new QComboBox(fresh), "cbCLFillColor");
    auto *n = new QGridLayout(fresh);
    n->addWidget(buddyLabel(tr("S&tart"), leCLStart, fresh, "tlClStart"), 0, 0);
    n->addWidget(leCLStart, 0, 1);
    n->addWidget(buddyLabel(tr("&Increment"), leCLInc, fresh, "tlClInc"), 1, 0);
    n->addWidget(leCLInc, 1, 1);
    n->addWidget(buddyLabel(tr("&End"), leCLEnd, fresh, "tlClEnd"), 2, 0);
    n->addWidget(leCLEnd, 2, 1);
    // One label serves width, colour and style in rows 3 to 5; its mnemonic goes to the width.
    n->addWidget(buddyLabel(tr("&Line"), cbCLWidth, fresh, "tlLineProp"), 3, 0);
    n->addWidget(cbCLWidth, 3, 1);
    n->addWidget(cbCLColor, 4, 1);
    n->addWidget(cbCLStyle, 5, 1);
    n->addWidget(buddyLabel(tr("L&abels"), cbCLLabel, fresh, "tlLabelProp"), 6, 0);
    n->addWidget(cbCLLabel, 6, 1);
    n->addWidget(cbCLSize, 7, 1);
    n->addWidget(buddyLabel(tr("&Fill"), cbCLFillColor, fresh, "tlFillColor"), 8, 0);
    n->addWidget(cbCLFillColor, 8, 1);
    // Row 9 is empty and takes the spare height, so rows 0 to 8 stay together.
    n->setRowStretch(9, 1);

    auto *lists = new QHBoxLayout;
    // Both groups have stretch 1 and share the spare width evenly, while the button column keeps
    // its own width.
    lists->addWidget(already, 1);
    lists->addLayout(middle);
    lists->addWidget(fresh, 1);
    cbDoContour = named(new QCheckBox(tr("Do contours"), page), "cbDoContour");
    cbA2A_ContourLines = named(new QCheckBox(tr("Apply to all windows with this Z-variable"), page),
                               "cbA2A_ContourLines");
    auto *v = new QVBoxLayout(page);
    v->addWidget(tlContourLines);
    // This row alone stretches, so a taller dialog shows more levels.
    v->addLayout(lists, 1);
    v->addWidget(cbDoContour);
    v->addWidget(cbA2A_ContourLines);
    return page;
}

// enableItems opens this tab only when a Z variable is chosen.
QWidget *DlgWinProperties::buildColorMappingPage()
{
    auto *page = named(new QWidget, "propColorMapping");
    tlColMap = named(new QLabel(page), "tlColMap");
    auto *group = named(new QGroupBox(page), "gbColMap");
    slColMapMedian = mappingSlider(group, "slColMapMedian");
    slColMapNonLin = mappingSlider(group, "slColMapNonLin");
    frColMap = named(new QFrame(group), "frColMap");
    // An empty frame asks for no size of its own, so the minimum reserves the room.
    frColMap->setMinimumSize(160, 260);
    auto *g = new QGridLayout(group);
    g->addWidget(buddyLabel(tr("M&edian"), slColMapMedian, group, "tlColMapMedian"), 0, 0,
                 Qt::AlignHCenter);
    g->addWidget(buddyLabel(tr("&Nonlinearity"), slColMapNonLin, group, "tlColMapNonLin"), 0, 1,
                 Qt::AlignHCenter);
    g->addWidget(slColMapMedian, 1, 0, 2, 1, Qt::AlignHCenter);
    // With the inverted sliders the end marked high is position 0.
    g->addWidget(named(new QLabel(tr("high"), group), "tlNonLinHigh"), 1, 2, Qt::AlignTop);
    g->addWidget(named(new QLabel(tr("low"), group), "tlNonLinLow"), 2, 2, Qt::AlignBottom);
    // Spans rows 1 and 2, so that the label aligned to the top of row 1 and the one aligned to the
    // bottom of row 2 sit at the two ends of the slider.
    g->addWidget(slColMapNonLin, 1, 1, 2, 1, Qt::AlignHCenter);
    g->addWidget(frColMap, 0, 3, 3, 1);
    // The frame's column takes the spare width and the sliders stay narrow.
    g->setColumnStretch(3, 1);

    pbLinMapping = named(new QPushButton(tr("Linear Mapping"), page), "pbLinMapping");
    pbAutoAdjust = named(new QPushButton(tr("Auto Adjust"), page), "pbAutoAdjust");
    pbLinMapping->setAutoDefault(false);
    pbAutoAdjust->setAutoDefault(false);
    cbAutoAdjust = named(new QCheckBox(tr("Auto adjust automatically"), page), "cbAutoAdjust");
    cbA2A_ColorMapping = named(new QCheckBox(tr("Apply to all windows with this Z-variable"), page),
                               "cbA2A_ColorMapping");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbLinMapping);
    buttons->addWidget(pbAutoAdjust);
    buttons->addWidget(cbAutoAdjust);
    buttons->addStretch();
    auto *v = new QVBoxLayout(page);
    v->addWidget(tlColMap);
    v->addWidget(group, 1);
    v->addLayout(buttons);
    v->addWidget(cbA2A_ColorMapping);
    return page;
}

// The page has no apply-to-all box of its own. Its values are written by writeDivaSettings, which
// retrieveDispStyle calls.
QWidget *DlgWinProperties::buildDivaPage()
{
    auto *page = named(new QWidget, "propDivaSettings");
    // The General page already uses the name gbGeneral; distinct names keep a search by object
    // name unambiguous.
    auto *general = named(new QGroupBox(tr("General"), page), "gbGeneral_2");
    sbDivaSNR = named(new QDoubleSpinBox(general), "sbDivaSNR");
    // A ratio of 0 cannot be entered. A stored ratio outside the range shows as the nearer limit
    // and is still kept while the box is untouched.
    sbDivaSNR->setRange(0.01, 999.99);
    // value() is rounded to two decimals, so writeDivaSettings looks for edits by comparing with
    // the value shown, not with the stored ratio.
    sbDivaSNR->setDecimals(2);
    cbDivaNonNeg = named(new QCheckBox(tr("Prevent negative gridded values"), general), "cbDivaNonNeg");
    auto *g = new QGridLayout(general);
    g->addWidget(buddyLabel(tr("Signal-to-Noise Ratio:"), sbDivaSNR, general, "tlSNR"), 0, 0);
    g->addWidget(sbDivaSNR, 0, 1);
    g->addWidget(cbDivaNonNeg, 1, 0, 1, 2);

    auto *domain = named(new QGroupBox(tr("Domain Selection"), page), "groupBox");
    // Section and Map are separate groups because enableItems switches each by itself: this one
    // for a section plot, the other for a geographic map.
    gbSection = named(new QGroupBox(tr("Section"), domain), "gbSection");
    cbDivaSP = named(new QComboBox(gbSection), "cbDivaSP");
    auto *s = new QVBoxLayout(gbSection);
    s->addWidget(cbDivaSP);
    gbMap = named(new QGroupBox(tr("Map"), domain), "gbMap");
    cbDivaBFN = named(new QComboBox(gbMap), "cbDivaBFN");
    // Shows "(automatic)" or a depth, so it has to be a text field.
    leBValue = named(new QLineEdit(gbMap), "leBValue");
    auto *m = new QGridLayout(gbMap);
    m->addWidget(buddyLabel(tr("&File:"), cbDivaBFN, gbMap, "tlBFN"), 0, 0);
    m->addWidget(cbDivaBFN, 0, 1);
    m->addWidget(buddyLabel(tr("D&epth [m]:"), leBValue, gbMap, "tlBValue"), 1, 0);
    m->addWidget(leBValue, 1, 1);
    auto *d = new QVBoxLayout(domain);
    d->addWidget(gbSection);
    d->addWidget(gbMap);

    pbDfltDivaSettings = named(new QPushButton(tr("Default Settings"), page), "pbDfltDivaSettings");
    pbDfltDivaSettings->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(pbDfltDivaSettings);
    auto *v = new QVBoxLayout(page);
    v->addWidget(general);
    v->addWidget(domain);
    v->addStretch();
    v->addLayout(bottom);
    return page;
}
