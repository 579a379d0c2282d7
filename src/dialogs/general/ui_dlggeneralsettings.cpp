#include "ui_dlggeneralsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QHBoxLayout *fieldWithButton(QLineEdit **edit, const char *editName, QPushButton **button,
                             const char *buttonName, const QString &buttonText)
{
    auto *row = new QHBoxLayout;
    *edit = new QLineEdit;
    (*edit)->setObjectName(QLatin1String(editName));
    *button = new QPushButton(buttonText);
    (*button)->setObjectName(QLatin1String(buttonName));
    row->addWidget(*edit, 1);
    row->addWidget(*button);
    return row;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

QVBoxLayout *Ui_DlgGeneralSettings::addPage(QWidget **page, const char *objectName,
                                            const QString &explanation)
{
    *page = new QWidget;
    (*page)->setObjectName(QLatin1String(objectName));
    auto *layout = new QVBoxLayout(*page);
    auto *label = new QLabel(explanation);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    stackedWidget->addWidget(*page);
    return layout;
}

// One piece: the form's widgets, built in the order they stand on its
// pages, as a form file would give them.
void Ui_DlgGeneralSettings::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgGeneralSettings"));
    dialog->setWindowTitle(QStringLiteral("General Settings"));
    dialog->resize(760, 470);

    auto *outer = new QVBoxLayout(dialog);
    outer->setSpacing(16);
    auto *upper = new QHBoxLayout;
    upper->setSpacing(20);
    twTopics = new QTreeWidget;
    twTopics->setObjectName(QStringLiteral("twTopics"));
    twTopics->setMinimumWidth(160);
    twTopics->setIndentation(10);
    twTopics->setRootIsDecorated(true);
    twTopics->setHeaderHidden(true);
    twTopics->setAutoExpandDelay(-1);
    stackedWidget = new QStackedWidget;
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    upper->addWidget(twTopics);
    upper->addWidget(stackedWidget, 1);
    outer->addLayout(upper, 1);

    // Canvas size.
    QVBoxLayout *page = addPage(&canvasPage, "canvasPage",
                                QStringLiteral("Width and height of the HUX graphics canvas in pixels. "
                                               "\"Fit to screen\" proposes the size that fills the screen."));
    auto *form = new QFormLayout;
    canvasWidth = new QSpinBox;
    canvasWidth->setObjectName(QStringLiteral("canvasWidth"));
    canvasWidth->setSuffix(QStringLiteral(" pixels"));
    canvasHeight = new QSpinBox;
    canvasHeight->setObjectName(QStringLiteral("canvasHeight"));
    canvasHeight->setSuffix(QStringLiteral(" pixels"));
    form->addRow(buddyLabel(QStringLiteral("Wi&dth:"), canvasWidth), canvasWidth);
    form->addRow(buddyLabel(QStringLiteral("&Height:"), canvasHeight), canvasHeight);
    page->addLayout(form);
    fitToScreenPB = new QPushButton(QStringLiteral("Fit to screen"));
    fitToScreenPB->setObjectName(QStringLiteral("fitToScreenPB"));
    page->addWidget(fitToScreenPB, 0, Qt::AlignLeft);
    page->addStretch();

    // Fonts.
    page = addPage(&fontPage, "fontPage",
                   QStringLiteral("Font properties of the graphics and a global font scaling factor, "
                                  "and the size of the program's text font."));
    auto *graphics = new QGroupBox(QStringLiteral("Graphics Font"));
    form = new QFormLayout(graphics);
    cbFontFamily = new QComboBox;
    cbFontFamily->setObjectName(QStringLiteral("cbFontFamily"));
    fontSizeFac = new QSpinBox;
    fontSizeFac->setObjectName(QStringLiteral("fontSizeFac"));
    fontSizeFac->setRange(1, 599);
    fontSizeFac->setSingleStep(5);
    fontSizeFac->setSuffix(QStringLiteral(" %"));
    cbFontWeight = new QComboBox;
    cbFontWeight->setObjectName(QStringLiteral("cbFontWeight"));
    checkBoxItal = new QCheckBox(QStringLiteral("Italics"));
    checkBoxItal->setObjectName(QStringLiteral("checkBoxItal"));
    checkBoxUline = new QCheckBox(QStringLiteral("Underline"));
    checkBoxUline->setObjectName(QStringLiteral("checkBoxUline"));
    form->addRow(buddyLabel(QStringLiteral("F&amily"), cbFontFamily), cbFontFamily);
    form->addRow(buddyLabel(QStringLiteral("Siz&e"), fontSizeFac), fontSizeFac);
    form->addRow(buddyLabel(QStringLiteral("Wei&ght"), cbFontWeight), cbFontWeight);
    form->addRow(checkBoxItal);
    form->addRow(checkBoxUline);
    page->addWidget(graphics);
    auto *text = new QGroupBox(QStringLiteral("Text Font"));
    form = new QFormLayout(text);
    txtfontSize = new QSpinBox;
    txtfontSize->setObjectName(QStringLiteral("txtfontSize"));
    txtfontSize->setRange(4, 40);
    txtfontSize->setSuffix(QStringLiteral(" pt"));
    form->addRow(buddyLabel(QStringLiteral("Si&ze"), txtfontSize), txtfontSize);
    page->addWidget(text);
    buttonDfltFonts = new QPushButton(QStringLiteral("Default Settings"));
    buttonDfltFonts->setObjectName(QStringLiteral("buttonDfltFonts"));
    page->addWidget(buttonDfltFonts, 0, Qt::AlignLeft);
    page->addStretch();

    // Highlighting.
    page = addPage(&highlightingPage, "highlightingPage",
                   QStringLiteral("Colors that highlight the current station in the map and the "
                                  "current sample in the data windows."));
    auto *colours = new QGroupBox(QStringLiteral("Highlighting colors"));
    form = new QFormLayout(colours);
    cbHighlColorM = new QComboBox;
    cbHighlColorM->setObjectName(QStringLiteral("cbHighlColorM"));
    cbHighlColorD = new QComboBox;
    cbHighlColorD->setObjectName(QStringLiteral("cbHighlColorD"));
    form->addRow(buddyLabel(QStringLiteral("&Map:"), cbHighlColorM), cbHighlColorM);
    form->addRow(buddyLabel(QStringLiteral("&Data Windows:"), cbHighlColorD), cbHighlColorD);
    page->addWidget(colours);
    page->addStretch();

    // Axis synchronization.
    page = addPage(&syncPage, "syncPage",
                   QStringLiteral("Synchronization of axis ranges between data windows. This is a "
                                  "setting of the collection; it is disabled while no collection is open."));
    cbSync = new QCheckBox(QStringLiteral("&Keep axis ranges synchronized"));
    cbSync->setObjectName(QStringLiteral("cbSync"));
    page->addWidget(cbSync);
    page->addStretch();

    // Gridded bathymetry resources.
    page = addPage(&bathyResourcesPage, "bathyResourcesPage",
                   QStringLiteral("Gridded bathymetry packages from the HUX file server. They serve as "
                                  "section bottom bathymetry, in the DIVA domain setup and for %H in "
                                  "macros and expressions."));
    lwBR = new QListWidget;
    lwBR->setObjectName(QStringLiteral("lwBR"));
    auto *row = new QHBoxLayout;
    pbBRinstall = new QPushButton(QStringLiteral("Install"));
    pbBRinstall->setObjectName(QStringLiteral("pbBRinstall"));
    pbBRuninstall = new QPushButton(QStringLiteral("Uninstall"));
    pbBRuninstall->setObjectName(QStringLiteral("pbBRuninstall"));
    row->addWidget(pbBRinstall);
    row->addWidget(pbBRuninstall);
    row->addStretch();
    tlBRPkgInfo = new QLabel;
    tlBRPkgInfo->setObjectName(QStringLiteral("tlBRPkgInfo"));
    tlBRPkgInfo->setWordWrap(true);
    page->addWidget(lwBR, 1);
    page->addLayout(row);
    page->addWidget(tlBRPkgInfo);

    // Map resources.
    page = addPage(&mapResourcesPage, "mapResourcesPage",
                   QStringLiteral("Map layer series, high-resolution coastline and bathymetry contour "
                                  "packages from the HUX file server."));
    lwSeriesNames = new QListWidget;
    lwSeriesNames->setObjectName(QStringLiteral("lwSeriesNames"));
    row = new QHBoxLayout;
    pbInstall = new QPushButton(QStringLiteral("Install"));
    pbInstall->setObjectName(QStringLiteral("pbInstall"));
    pbUninstall = new QPushButton(QStringLiteral("Uninstall"));
    pbUninstall->setObjectName(QStringLiteral("pbUninstall"));
    row->addWidget(pbInstall);
    row->addWidget(pbUninstall);
    row->addStretch();
    tlPkgInfo = new QLabel;
    tlPkgInfo->setObjectName(QStringLiteral("tlPkgInfo"));
    tlPkgInfo->setWordWrap(true);
    page->addWidget(lwSeriesNames, 1);
    page->addLayout(row);
    page->addWidget(tlPkgInfo);

    // Map resource priorities.
    page = addPage(&mapPrioritiesPage, "mapPrioritiesPage",
                   QStringLiteral("Order of the installed map resources when map layers are chosen "
                                  "automatically: resources at the top of the list are preferred over "
                                  "ones further down."));
    row = new QHBoxLayout;
    lwSeries = new QListWidget;
    lwSeries->setObjectName(QStringLiteral("lwSeries"));
    auto *buttons = new QVBoxLayout;
    pbTop = new QPushButton(QStringLiteral("Top"));
    pbTop->setObjectName(QStringLiteral("pbTop"));
    pbUp = new QPushButton(QStringLiteral("Up"));
    pbUp->setObjectName(QStringLiteral("pbUp"));
    pbDown = new QPushButton(QStringLiteral("Down"));
    pbDown->setObjectName(QStringLiteral("pbDown"));
    pbBottom = new QPushButton(QStringLiteral("Bottom"));
    pbBottom->setObjectName(QStringLiteral("pbBottom"));
    for (QPushButton *b : {pbTop, pbUp, pbDown, pbBottom})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addWidget(lwSeries, 1);
    row->addLayout(buttons);
    page->addLayout(row, 1);

    // Spreadsheet import.
    page = addPage(&impSpreadsheetPage, "impSpreadsheetPage",
                   QStringLiteral("Tolerances for station breaks between consecutive lines of a "
                                  "spreadsheet import."));
    auto *tolerances = new QGroupBox(QStringLiteral("Station break tolerances"));
    auto *grid = new QFormLayout(tolerances);
    lePosTol = new QLineEdit;
    lePosTol->setObjectName(QStringLiteral("lePosTol"));
    leTimeTol = new QLineEdit;
    leTimeTol->setObjectName(QStringLiteral("leTimeTol"));
    auto *posRow = new QHBoxLayout;
    posRow->addWidget(lePosTol);
    posRow->addWidget(new QLabel(QStringLiteral("degrees")));
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(leTimeTol);
    timeRow->addWidget(new QLabel(QStringLiteral("hours")));
    grid->addRow(QStringLiteral("Position:"), posRow);
    grid->addRow(QStringLiteral("Time:"), timeRow);
    page->addWidget(tolerances);
    page->addStretch();

    // SDN import.
    page = addPage(&impSDNPage, "impSDNPage",
                   QStringLiteral("Parent directory of SeaDataNet imports. Each import goes to a "
                                  "subdirectory named by its start time (yyyy-mm-ddThh-mm-ss)."));
    page->addWidget(new QLabel(QStringLiteral("Parent directory")));
    page->addLayout(fieldWithButton(&leSdnRoot, "leSdnRoot", &pbSdnRoot, "pbSdnRoot",
                                    QStringLiteral("Browse")));
    page->addStretch();

    // Sea-Bird CNV import.
    page = addPage(&impCNVPage, "impCNVPage",
                   QStringLiteral("Splitting of down- and upcasts and pressure bin-averaging of "
                                  "Sea-Bird CNV imports."));
    cbCNVCastSplit = new QCheckBox(QStringLiteral("&Split Down- and Upcast"));
    cbCNVCastSplit->setObjectName(QStringLiteral("cbCNVCastSplit"));
    cbCNVBinAveraging = new QCheckBox(QStringLiteral("Perform Bin-Averaging"));
    cbCNVBinAveraging->setObjectName(QStringLiteral("cbCNVBinAveraging"));
    sbCNVBinSize = new QDoubleSpinBox;
    sbCNVBinSize->setObjectName(QStringLiteral("sbCNVBinSize"));
    sbCNVBinSize->setRange(0, 10000);
    sbCNVBinSize->setSuffix(QStringLiteral(" db"));
    sbCNVBinSize->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    page->addWidget(cbCNVCastSplit);
    page->addWidget(cbCNVBinAveraging);
    form = new QFormLayout;
    form->addRow(buddyLabel(QStringLiteral("&Pressure Bin-Size"), sbCNVBinSize), sbCNVBinSize);
    page->addLayout(form);
    page->addStretch();

    // WOD import.
    page = addPage(&impWODPage, "impWODPage",
                   QStringLiteral("Short or long cruise labels for World Ocean Database imports."));
    cbWODShortCruiseLables = new QCheckBox(QStringLiteral("Short WOD cruise lables"));
    cbWODShortCruiseLables->setObjectName(QStringLiteral("cbWODShortCruiseLables"));
    page->addWidget(cbWODShortCruiseLables);
    page->addStretch();

    // Program locations.
    page = addPage(&locationsPage, "locationsPage",
                   QStringLiteral("Full paths of the web browser and of the text viewer. Empty fields "
                                  "use the desktop's default programs."));
    QLabel *browserLabel = new QLabel(QStringLiteral("&Browser"));
    page->addWidget(browserLabel);
    page->addLayout(fieldWithButton(&leBrowser, "leBrowser", &buttonBrowser, "buttonBrowser",
                                    QStringLiteral("Browse")));
    browserLabel->setBuddy(leBrowser);
    QLabel *viewerLabel = new QLabel(QStringLiteral("&Viewer/Editor"));
    page->addWidget(viewerLabel);
    page->addLayout(fieldWithButton(&leViewer, "leViewer", &buttonViewer, "buttonViewer",
                                    QStringLiteral("Browse")));
    viewerLabel->setBuddy(leViewer);
    page->addStretch();

    // Sidebar folders.
    page = addPage(&extraSideBarPage, "extraSideBarPage",
                   QStringLiteral("Up to two extra directories in the sidebar of the file dialogs."));
    page->addLayout(fieldWithButton(&leSidebar1, "leSidebar1", &pbSidebar1, "pbSidebar1",
                                    QStringLiteral("Browse")));
    page->addLayout(fieldWithButton(&leSidebar2, "leSidebar2", &pbSidebar2, "pbSidebar2",
                                    QStringLiteral("Browse")));
    page->addStretch();

    // User directory.
    page = addPage(&usrDirPage, "usrDirPage",
                   QStringLiteral("The HUX user directory. It can only be changed while no collection "
                                  "is open; its contents must be moved to the new directory by hand."));
    page->addWidget(new QLabel(QStringLiteral("User Directory")));
    leUsrDir = new QLineEdit;
    leUsrDir->setObjectName(QStringLiteral("leUsrDir"));
    page->addWidget(leUsrDir);
    pbUsrDir = new QPushButton(QStringLiteral("Change User Directory"));
    pbUsrDir->setObjectName(QStringLiteral("pbUsrDir"));
    page->addWidget(pbUsrDir, 0, Qt::AlignLeft);
    page->addStretch();

    // Web links.
    page = addPage(&webLinksPage, "webLinksPage",
                   QStringLiteral("The HUX website, the root URL of downloadable files and the root URL "
                                  "of the NERC Vocabulary Server."));
    form = new QFormLayout;
    leWebsite = new QLineEdit;
    leWebsite->setObjectName(QStringLiteral("leWebsite"));
    leFileRootUrl = new QLineEdit;
    leFileRootUrl->setObjectName(QStringLiteral("leFileRootUrl"));
    leVocabRootUrl = new QLineEdit;
    leVocabRootUrl->setObjectName(QStringLiteral("leVocabRootUrl"));
    form->addRow(QStringLiteral("HUX Website"), leWebsite);
    form->addRow(QStringLiteral("HUX File Root URL"), leFileRootUrl);
    form->addRow(QStringLiteral("NERC Vocabulary Server Root URL"), leVocabRootUrl);
    page->addLayout(form);
    page->addStretch();

    // DIVA pages.
    const QString divaText = QStringLiteral("Application-wide DIVA settings; they apply to new data windows.");
    page = addPage(&divaGeneralPage, "divaGeneralPage", divaText);
    auto *general = new QGroupBox(QStringLiteral("General"));
    form = new QFormLayout(general);
    sbDivaSNR = new QDoubleSpinBox;
    sbDivaSNR->setObjectName(QStringLiteral("sbDivaSNR"));
    sbDivaSNR->setRange(0.01, 999.99);
    cbDivaNonNeg = new QCheckBox(QStringLiteral("Prevent negative gridded values"));
    cbDivaNonNeg->setObjectName(QStringLiteral("cbDivaNonNeg"));
    form->addRow(QStringLiteral("Signal-to-Noise Ratio:"), sbDivaSNR);
    form->addRow(cbDivaNonNeg);
    page->addWidget(general);
    page->addStretch();

    page = addPage(&divaDomainSelPage, "divaDomainSelPage", divaText);
    gbSection = new QGroupBox(QStringLiteral("Section"));
    gbSection->setObjectName(QStringLiteral("gbSection"));
    cbDivaSP = new QComboBox;
    cbDivaSP->setObjectName(QStringLiteral("cbDivaSP"));
    (new QVBoxLayout(gbSection))->addWidget(cbDivaSP);
    gbMap = new QGroupBox(QStringLiteral("Map"));
    gbMap->setObjectName(QStringLiteral("gbMap"));
    cbDivaBFN = new QComboBox;
    cbDivaBFN->setObjectName(QStringLiteral("cbDivaBFN"));
    form = new QFormLayout(gbMap);
    form->addRow(buddyLabel(QStringLiteral("&File:"), cbDivaBFN), cbDivaBFN);
    page->addWidget(gbSection);
    page->addWidget(gbMap);
    page->addStretch();

    page = addPage(&divaThreadsPage, "divaThreadsPage",
                   QStringLiteral("Maximum number of DIVA threads that run in parallel."));
    sbMaxThreads = new QSpinBox;
    sbMaxThreads->setObjectName(QStringLiteral("sbMaxThreads"));
    sbMaxThreads->setRange(1, 16);
    form = new QFormLayout;
    form->addRow(QStringLiteral("Maximum number of parallel threads:"), sbMaxThreads);
    page->addLayout(form);
    page->addStretch();

    stackedWidget->setCurrentIndex(stackedWidget->count() - 1);

    auto *bottom = new QHBoxLayout;
    buttonHelp = new QPushButton(QStringLiteral("Help"));
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonOk = new QPushButton(QStringLiteral("OK"));
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonOk->setAutoDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"));
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    bottom->addWidget(buttonHelp);
    bottom->addStretch();
    bottom->addWidget(buttonOk);
    bottom->addWidget(buttonCancel);
    outer->addLayout(bottom);
}
