/*
 * Builds the widget tree of the station filter dialog: a tab widget with six pages above a row
 * with Help, OK and Cancel. setupUi() calls one setup method per page, and each returns a page
 * without a parent that addTab() hands over to the tab widget. The widgets the dialog works with
 * are kept in members of Ui::DlgStationFilter, so setupUi() must run before the dialog uses them.
 * Small helpers create and name the widgets, which get their parent once their layout is installed
 * on a page. No signal is connected here, and the combos start empty.
 */
#include "ui_dlgstationfilter.h"

#include "rsearchbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and storing it fit in one statement.
// The object name lets findChild() and style sheets address the widget.
template <typename W> W *formNamed(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The buddy must already exist, so fields are created before their labels. With a buddy, the & in
// the text makes a shortcut that moves the focus to that field.
QLabel *label(const QString &text, const char *name, QWidget *buddy = nullptr)
{
    auto *l = formNamed(new QLabel(text), name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QComboBox *combo(const char *name)
{
    return formNamed(new QComboBox, name);
}

QSpinBox *yearBox(const char *name)
{
    auto *box = formNamed(new QSpinBox, name);
    // A spin box starts with the range 0 to 99, which would turn the year 2005 into 99; the wide
    // range also admits negative years.
    box->setRange(-9999999, 9999999);
    return box;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press the
// one that has the focus. Switching that off leaves Enter to the default button, OK.
QPushButton *formButton(const QString &text, const char *name)
{
    auto *b = formNamed(new QPushButton(text), name);
    b->setAutoDefault(false);
    return b;
}

// Sets no validator, so the field takes any text, and code that reads it has to handle text that
// isn't a number.
QLineEdit *numberEdit(const char *name)
{
    auto *edit = formNamed(new QLineEdit, name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    return edit;
}

// A column with the button at its foot, so that "Relax Criteria" sits at
// the bottom right of its page.
QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons)
{
    // The column has no parent yet; the addLayout() call of the page takes it over.
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch(1);
    return column;
}

} // namespace

namespace Ui {

void DlgStationFilter::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgStationFilter"));
    dialog->setWindowTitle(QStringLiteral("Station Filter"));
    dialog->resize(732, 483);
    dialog->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(dialog);
    tabWidget = formNamed(new QTabWidget(dialog), "tabWidget");
    // The order of these calls fixes the tab indexes, from 0 for Name / Range to 5 for Invert, so
    // code that addresses a page by index depends on it.
    tabWidget->addTab(setupNamePage(), QStringLiteral("Name / &Range"));
    tabWidget->addTab(setupDatePage(), QStringLiteral("Date / &Time"));
    tabWidget->addTab(setupDomainPage(), QStringLiteral("&Domain"));
    tabWidget->addTab(setupMetaDataPage(), QStringLiteral("Meta Data"));
    tabWidget->addTab(setupAvailabilityPage(), QStringLiteral("&Availability"));
    tabWidget->addTab(setupInvertPage(), QStringLiteral("In&vert"));
    layout->addWidget(tabWidget, 1);

    auto *buttons = new QHBoxLayout;
    buttonHelp = formButton(QStringLiteral("Help"), "buttonHelp");
    buttonOk = formNamed(new QPushButton(QStringLiteral("OK")), "buttonOk");
    // Enter presses this button. It is made without formButton(), so it also stays auto-default.
    buttonOk->setDefault(true);
    buttonCancel = formButton(QStringLiteral("Cancel"), "buttonCancel");
    buttons->addWidget(buttonHelp);
    buttons->addStretch(1);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
}

// The grid has four columns: label, first field, dash, second field. The cruise label and the type
// buttons span the last three.
QWidget *DlgStationFilter::setupNamePage()
{
    SelCritName = formNamed(new QWidget, "SelCritName");
    auto *page = new QHBoxLayout(SelCritName);
    auto *group = formNamed(new QGroupBox, "GroupBox1");
    auto *grid = new QGridLayout(group);

    cruiseLabel = combo("cruiseLabel");
    cruiseLabel->setEditable(true);
    // Text typed by the user stays in the edit field on Enter but isn't added to the list of
    // labels.
    cruiseLabel->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(label(QStringLiteral("&Cruise Label:"), "TextLabel1", cruiseLabel), 0, 0);
    grid->addWidget(cruiseLabel, 0, 1, 1, 3);

    stationLabel1 = formNamed(new QLineEdit, "stationLabel1");
    stationLabel2 = formNamed(new QLineEdit, "stationLabel2");
    grid->addWidget(label(QStringLiteral("&Station Label:"), "TextLabel2", stationLabel1), 1, 0);
    grid->addWidget(stationLabel1, 1, 1);
    grid->addWidget(label(QStringLiteral("-"), "TextLabel4"), 1, 2, Qt::AlignCenter);
    grid->addWidget(stationLabel2, 1, 3);

    grid->addWidget(label(QStringLiteral("Type:"), "TextLabel3"), 2, 0);
    auto *types = new QHBoxLayout;
    typeBottle = formNamed(new QRadioButton(QStringLiteral("Bottle")), "typeBottle");
    typeCTD = formNamed(new QRadioButton(QStringLiteral("CTD")), "typeCTD");
    typeXBT = formNamed(new QRadioButton(QStringLiteral("XBT")), "typeXBT");
    typeAny = formNamed(new QRadioButton(QStringLiteral("Any")), "typeAny");
    // Makes the four buttons exclude each other. It takes no part in the layout, which is why each
    // button goes to both the group and the row.
    auto *typeGroup = new QButtonGroup(group);
    for (QRadioButton *b : {typeBottle, typeCTD, typeXBT, typeAny}) {
        typeGroup->addButton(b);
        types->addWidget(b);
    }
    types->addStretch(1);
    grid->addLayout(types, 2, 1, 1, 3);

    seqNum1 = formNamed(new QLineEdit, "seqNum1");
    seqNum2 = formNamed(new QLineEdit, "seqNum2");
    grid->addWidget(label(QStringLiteral("Station &ID:"), "TextLabel8", seqNum1), 3, 0);
    grid->addWidget(seqNum1, 3, 1);
    grid->addWidget(label(QStringLiteral("-"), "TextLabel5"), 3, 2, Qt::AlignCenter);
    grid->addWidget(seqNum2, 3, 3);
    grid->setRowStretch(4, 1);

    relaxNameRange = formButton(QStringLiteral("Relax Criteria"), "relaxNameRange");
    page->addWidget(group, 1);
    page->addLayout(buttonColumn({relaxNameRange}));
    return SelCritName;
}

QWidget *DlgStationFilter::setupDatePage()
{
    SelCritDate = formNamed(new QWidget, "SelCritDate");
    auto *page = new QVBoxLayout(SelCritDate);

    // One row of a group: "From:" or "To:" with its pickers and separators.
    auto row = [](QGridLayout *grid, int r, const QString &text,
                  std::initializer_list<std::pair<QWidget *, const char *>> parts) {
        // The first picker becomes the label's buddy, so a row needs at least one part.
        QWidget *first = parts.begin()->first;
        grid->addWidget(label(text, r == 0 ? "TextLabelFrom" : "TextLabelTo", first), r, 0);
        // Each picker takes a column and each separator one more. A Period row has month in 1, /
        // in 2, day in 3, / in 4, year in 5, hour in 6, : in 7 and minute in 8, and column 9 takes
        // the spare width.
        int column = 1;
        for (const auto &part : parts) {
            grid->addWidget(part.first, r, column++);
            if (part.second)
                grid->addWidget(new QLabel(QLatin1String(part.second)), r, column++,
                                Qt::AlignCenter);
        }
        grid->setColumnStretch(column, 1);
    };

    auto *period = formNamed(new QGroupBox(QStringLiteral("Period")), "GroupBox8");
    auto *periodGrid = new QGridLayout(period);
    fromMonPeriod = combo("fromMonPeriod");
    fromDayPeriod = combo("fromDayPeriod");
    fromYearPeriod = yearBox("fromYearPeriod");
    fromHourPeriod = combo("fromHourPeriod");
    fromMinutePeriod = combo("fromMinutePeriod");
    toMonPeriod = combo("toMonPeriod");
    toDayPeriod = combo("toDayPeriod");
    toYearPeriod = yearBox("toYearPeriod");
    toHourPeriod = combo("toHourPeriod");
    toMinutePeriod = combo("toMinutePeriod");
    // Both rows pass the same pattern of parts, so that From and To line up in the shared grid
    // columns. A null separator, as after the year, takes no column.
    row(periodGrid, 0, QStringLiteral("&From:"),
        {{fromMonPeriod, "/"}, {fromDayPeriod, "/"}, {fromYearPeriod, nullptr},
         {fromHourPeriod, ":"}, {fromMinutePeriod, nullptr}});
    row(periodGrid, 1, QStringLiteral("T&o:"),
        {{toMonPeriod, "/"}, {toDayPeriod, "/"}, {toYearPeriod, nullptr}, {toHourPeriod, ":"},
         {toMinutePeriod, nullptr}});

    auto *season = formNamed(new QGroupBox(QStringLiteral("Season")), "GroupBox8_2");
    auto *seasonGrid = new QGridLayout(season);
    fromMonSeason = combo("fromMonSeason");
    fromDaySeason = combo("fromDaySeason");
    toMonSeason = combo("toMonSeason");
    toDaySeason = combo("toDaySeason");
    // A season has no year: month, / and day fill columns 1 to 3, and column 4 stretches.
    row(seasonGrid, 0, QStringLiteral("&From:"), {{fromMonSeason, "/"}, {fromDaySeason, nullptr}});
    row(seasonGrid, 1, QStringLiteral("T&o:"), {{toMonSeason, "/"}, {toDaySeason, nullptr}});

    auto *dayTime = formNamed(new QGroupBox(QStringLiteral("Day Time")), "GroupBox8_3");
    auto *dayTimeGrid = new QGridLayout(dayTime);
    fromHour = combo("fromHour");
    fromMinute = combo("fromMinute");
    toHour = combo("toHour");
    toMinute = combo("toMinute");
    row(dayTimeGrid, 0, QStringLiteral("&From:"), {{fromHour, ":"}, {fromMinute, nullptr}});
    row(dayTimeGrid, 1, QStringLiteral("T&o:"), {{toHour, ":"}, {toMinute, nullptr}});

    page->addWidget(period);
    page->addWidget(season);
    page->addWidget(dayTime);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    relaxDateTime = formButton(QStringLiteral("Relax Criteria"), "relaxDateTime");
    bottom->addWidget(relaxDateTime);
    page->addStretch(1);
    page->addLayout(bottom);
    return SelCritDate;
}

// Lays out the four limits like a compass in a grid of three by three: north in row 0, west and
// east on either side of the wind rose in row 1, south in row 2. The corners stay empty.
QWidget *DlgStationFilter::setupDomainPage()
{
    SelCritDomain = formNamed(new QWidget, "SelCritDomain");
    auto *page = new QGridLayout(SelCritDomain);
    auto *group = formNamed(new QGroupBox, "GroupBox4");
    auto *grid = new QGridLayout(group);

    northLatitude = numberEdit("northLatitude");
    southLatitude = numberEdit("southLatitude");
    westLongitude = numberEdit("westLongitude");
    eastLongitude = numberEdit("eastLongitude");
    // Only reserves a fixed square of 120 by 120 pixels; nothing is drawn into it here.
    frWindRose = formNamed(new QFrame, "frWindRose");
    frWindRose->setFrameShape(QFrame::NoFrame);
    frWindRose->setFixedSize(120, 120);

    // The box has no parent until addLayout() adopts it. The alignments passed there pull the
    // fields toward the wind rose in the centre.
    auto labelled = [](QLineEdit *edit, const QString &text, const char *name) {
        auto *box = new QVBoxLayout;
        box->addWidget(label(text, name, edit), 0, Qt::AlignHCenter);
        box->addWidget(edit, 0, Qt::AlignHCenter);
        return box;
    };
    grid->addLayout(labelled(northLatitude, QStringLiteral("&North"), "TextLabel13"), 0, 1,
                    Qt::AlignHCenter | Qt::AlignBottom);
    grid->addLayout(labelled(westLongitude, QStringLiteral("&West"), "TextLabel13_3"), 1, 0,
                    Qt::AlignVCenter | Qt::AlignRight);
    grid->addWidget(frWindRose, 1, 1, Qt::AlignCenter);
    grid->addLayout(labelled(eastLongitude, QStringLiteral("&East"), "TextLabel13_4"), 1, 2,
                    Qt::AlignVCenter | Qt::AlignLeft);
    grid->addLayout(labelled(southLatitude, QStringLiteral("&South"), "TextLabel13_2"), 2, 1,
                    Qt::AlignHCenter | Qt::AlignTop);

    zoomDomain = formButton(QStringLiteral("Zoom"), "zoomDomain");
    definePolygon = formButton(QStringLiteral("Define Polygon"), "definePolygon");
    loadPolygon = formButton(QStringLiteral("Load Polygon"), "loadPolygon");
    mapDomain = formButton(QStringLiteral("Map Domain"), "mapDomain");

    // Equal stretch in the empty columns 0 and 2 centres the group between them, with the buttons
    // in column 3 at the right edge.
    page->setColumnStretch(0, 1);
    page->addWidget(group, 0, 1);
    page->setColumnStretch(2, 1);
    page->addLayout(buttonColumn({zoomDomain, definePolygon, loadPolygon, mapDomain}), 0, 3);
    return SelCritDomain;
}

QWidget *DlgStationFilter::setupMetaDataPage()
{
    SelCritMetaData = formNamed(new QWidget, "SelCritMetaData");
    auto *page = new QHBoxLayout(SelCritMetaData);

    gbNumMV = formNamed(new QGroupBox(QStringLiteral("Numeric Meta Variables")), "gbNumMV");
    auto *numeric = new QGridLayout(gbNumMV);
    cbNumMV = combo("cbNumMV");
    // Plain text fields, so that blank can stand for an open bound; metaNumberOr() reads text that
    // isn't a number as open too.
    rangeLower = formNamed(new QLineEdit, "rangeLower");
    rangeUpper = formNamed(new QLineEdit, "rangeUpper");
    relaxMVRange = formButton(QStringLiteral("Relax Criteria"), "relaxMVRange");
    tlNumMV = label(QString(), "tlNumMV");
    numeric->addWidget(cbNumMV, 0, 0, 1, 3);
    numeric->addWidget(label(QStringLiteral("&Acceptable Range"), "label1", rangeLower), 1, 0, 1, 3);
    numeric->addWidget(rangeLower, 2, 0);
    numeric->addWidget(label(QStringLiteral("-"), "TextLabel15"), 2, 1, Qt::AlignCenter);
    numeric->addWidget(rangeUpper, 2, 2);
    // Row 3 is empty and stretches, which pushes the button and the count to the bottom.
    numeric->setRowStretch(3, 1);
    numeric->addWidget(relaxMVRange, 4, 2);
    numeric->addWidget(tlNumMV, 5, 0, 1, 3);

    gbStringMV = formNamed(new QGroupBox(QStringLiteral("Text Meta Variables")), "gbStringMV");
    auto *text = new QVBoxLayout(gbStringMV);
    cbStringMV = combo("cbStringMV");
    leStringMV = formNamed(new QLineEdit, "leStringMV");
    cbCase = formNamed(new QCheckBox(QStringLiteral("Case sensitive matching")), "cbCase");
    // Starts empty; onMvStringFilterTextChanged() fills it for a text that isn't in the string
    // pool and clears it at the next edit.
    tlMvStrWarning = label(QString(), "tlMvStrWarning");
    tlMvStrWarning->setStyleSheet(QStringLiteral("color: red"));
    relaxMVRegExp = formButton(QStringLiteral("Relax Criteria"), "relaxMVRegExp");
    tlStringMV = label(QString(), "tlStringMV");
    text->addWidget(cbStringMV);
    text->addWidget(label(QStringLiteral("Wildcard Expression"), "label1_4", leStringMV));
    text->addWidget(leStringMV);
    text->addWidget(cbCase);
    text->addWidget(tlMvStrWarning);
    text->addStretch(1);
    text->addWidget(relaxMVRegExp, 0, Qt::AlignRight);
    text->addWidget(tlStringMV);

    page->addWidget(gbNumMV, 1);
    page->addWidget(gbStringMV, 1);
    return SelCritMetaData;
}

QWidget *DlgStationFilter::setupAvailabilityPage()
{
    SelCritAvailability = formNamed(new QWidget, "SelCritAvailability");
    auto *page = new QHBoxLayout(SelCritAvailability);
    auto *group = formNamed(new QGroupBox(QStringLiteral("Required Variables")), "GroupBox5");
    auto *box = new QVBoxLayout(group);
    searchBox = formNamed(new RSearchBox, "searchBox");
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(searchBox);
    box->addLayout(top);

    requiredVarList = formNamed(new QListWidget, "requiredVarList");
    QFont font = requiredVarList->font();
    font.setPointSize(8);
    requiredVarList->setFont(font);
    requiredVarList->setAlternatingRowColors(true);
    // The selection stands for the set of required variables: a plain click replaces it, Ctrl adds
    // or removes a row and Shift selects a range. writeRequiredVars() reads it back from the list.
    requiredVarList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    requiredVarList->setSelectionBehavior(QAbstractItemView::SelectRows);
    requiredVarList->setSelectionRectVisible(false);
    box->addWidget(requiredVarList, 1);
    textLabel1 = label(QString(), "textLabel1");
    box->addWidget(textLabel1);

    auto *column = new QVBoxLayout;
    column->addWidget(label(QStringLiteral("Logic"), "tlLogic"));
    // No button group is needed: radio buttons with the same parent exclude each other, and both
    // get the page as parent. A third one put directly on this page would join them.
    rbAND = formNamed(new QRadioButton(QStringLiteral("AND")), "rbAND");
    rbOR = formNamed(new QRadioButton(QStringLiteral("OR")), "rbOR");
    column->addWidget(rbAND);
    column->addWidget(rbOR);
    column->addStretch(1);
    relaxAvail = formButton(QStringLiteral("None Required"), "relaxAvail");
    column->addWidget(relaxAvail);

    page->addWidget(group, 1);
    page->addLayout(column);
    return SelCritAvailability;
}

QWidget *DlgStationFilter::setupInvertPage()
{
    SelCritInvert = formNamed(new QWidget, "SelCritInvert");
    auto *page = new QVBoxLayout(SelCritInvert);
    invertCheckBox = formNamed(new QCheckBox(QStringLiteral("Invert selection")), "invertCheckBox");
    auto *text = label(QStringLiteral("Check this box to select all stations that do NOT satisfy "
                                      "the selection criteria."),
                       "TextLabel1_2");
    // Lets the sentence break, so that its length doesn't set the least width of the dialog.
    text->setWordWrap(true);
    // This stretch and the one at the end keep the box and its text in the middle of the page's
    // height.
    page->addStretch(1);
    page->addWidget(invertCheckBox, 0, Qt::AlignHCenter);
    page->addWidget(text, 0, Qt::AlignHCenter);
    page->addStretch(1);
    return SelCritInvert;
}

} // namespace Ui
