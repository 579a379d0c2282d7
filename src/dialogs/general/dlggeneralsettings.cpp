/*
 * Edits the program-wide settings on a stack of pages chosen from a topic tree. The fields are
 * filled from the settings file and from live objects such as the text font, the canvas and the
 * DIVA manager, and are stored when the user presses OK. accept checks the user folder first, then
 * runs one method per topic and saves the file last. All of them share the host's settings object,
 * whose current group is state too, so code that reads or writes a key selects its group
 * beforehand. What changed is left in m_changeCode for execForChanges to return.
 */
#include "dlggeneralsettings.h"

#include "rgeneralsettingshost.h"

#include "dialoghelpers.h"
#include "fileutils.h"
#include "rcanvas.h"
#include "rcolorpalette.h"
#include "rdatawindow.h"
#include "rdivamanager.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rtextfont.h"
#include "scales.h"
#include "sysutils.h"
#include "widgetfillers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString FontGroup = QStringLiteral("Font");
const QString GeometryGroup = QStringLiteral("Geometry");
const QString HighlightingGroup = QStringLiteral("Highlighting");
const QString ImportGroup = QStringLiteral("Import");
const QString GeneralSettingsRecentGroup = QStringLiteral("Recent");
const QString CommandsGroup = QStringLiteral("Program Commands");
const QString SetupGroup = QStringLiteral("Setup");
const QString WebsiteGroup = QStringLiteral("Website");
// Always entry 0 of the two DIVA lists; acceptDivaSettings goes by the index and not by this text.
const QString NoneEntry = QStringLiteral("(none)");

QString applicationProperty(const char *name)
{
    // A property that was never set gives an empty string, as does a missing application object.
    return qApp ? qApp->property(name).toString() : QString();
}

// The stored number as the settings store writes it: shortest form, 6
// significant digits.
QString numberText(double value)
{
    // 1.0 becomes "1" and 0.12345678 becomes "0.123457". acceptImportSettings reads the fields
    // back, so an untouched field stores the rounded number.
    return QString::number(value, 'g', 6);
}

} // namespace

QString RGeneralSettingsHost::chooseDirectory(QWidget *parent, const QString &title,
                                              const QString &start)
{
    const QList<QUrl> places = sidebarUrls();
    return selectFolderDialog(parent, title, start, &places);
}

bool RGeneralSettingsHost::chooseFile(QWidget *parent, const QString &title, const QString &folder,
                                      QString *path)
{
    const QList<QUrl> places = sidebarUrls();
    // The proposed name goes in through path and the chosen file comes back the same way; any
    // result but 0 counts as a choice.
    return runFileDialog(title, OpenProposedFileMode, QString(), parent, folder, *path, false,
                         QString(), &places)
           != 0;
}

void RGeneralSettingsHost::showMessage(QWidget *parent, const QString &title, const QString &text,
                                       const QString &details, int icon)
{
    // The number must be one of the QMessageBox::Icon values, since the cast does not check it.
    showMessageBox(parent, title, text, details, QMessageBox::Icon(icon));
}

// The host must not be null, as it is used already in the initializer list. The DIVA manager it
// returns may be null, and the DIVA pages are then disabled.
DlgGeneralSettings::DlgGeneralSettings(QWidget *parent, RGeneralSettingsHost *host)
    : RDialog(parent), m_host(host), m_divaManager(host->divaManager()),
      m_textFont(&RTextFont::instance())
{
    setupUi(this);
    setHelpButton(buttonHelp, QStringLiteral("IDH_GeneralSettings"));
    // The connections have to exist before the topic tree is built, because selecting the first
    // topic there must already reach newPage and pageChanged.
    makeConnections();

    RSettingsFile *settings = m_host->settings();
    settings->setGroup(WebsiteGroup);
    // Read before buildTopicTree, which changes the page and so runs pageChanged. A stored address
    // wins over the application's property.
    m_fileRootUrl =
        settings->stringValue(QStringLiteral("FileRootURL"), applicationProperty("FileRootURL"));

    buildTopicTree();
    fillPages();
}

DlgGeneralSettings::~DlgGeneralSettings() = default;

void DlgGeneralSettings::makeConnections()
{
    connect(buttonOk, &QPushButton::clicked, this, &DlgGeneralSettings::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgGeneralSettings::reject);
    connect(buttonDfltFonts, &QPushButton::clicked, this, &DlgGeneralSettings::dfltFont);
    connect(fitToScreenPB, &QPushButton::clicked, this, &DlgGeneralSettings::processFitToScreen);
    connect(buttonBrowser, &QPushButton::clicked, this, &DlgGeneralSettings::processSetBrowser);
    connect(buttonViewer, &QPushButton::clicked, this, &DlgGeneralSettings::processSetViewer);
    connect(pbUsrDir, &QPushButton::clicked, this, &DlgGeneralSettings::processSetUserDir);
    connect(pbSdnRoot, &QPushButton::clicked, this, &DlgGeneralSettings::processSetSdnRoot);
    connect(pbSidebar1, &QPushButton::clicked, this, &DlgGeneralSettings::processSetSidebar1);
    connect(pbSidebar2, &QPushButton::clicked, this, &DlgGeneralSettings::processSetSidebar2);
    // The signal also carries the previous item, which newPage has no use for.
    connect(twTopics, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *) { newPage(item); });
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &DlgGeneralSettings::pageChanged);
    connect(lwSeriesNames, &QListWidget::currentRowChanged, this,
            &DlgGeneralSettings::resourceChanged);
    connect(lwBR, &QListWidget::currentRowChanged, this,
            &DlgGeneralSettings::griddedResourceChanged);
    connect(pbInstall, &QPushButton::clicked, this, &DlgGeneralSettings::processMapRsrcInstall);
    connect(pbUninstall, &QPushButton::clicked, this, &DlgGeneralSettings::processMapRsrcUninstall);
    connect(pbBRinstall, &QPushButton::clicked, this, &DlgGeneralSettings::processBathyRsrcInstall);
    connect(pbBRuninstall, &QPushButton::clicked, this,
            &DlgGeneralSettings::processBathyrsrcUninstall);
    connect(lwSeries, &QListWidget::itemSelectionChanged, this,
            &DlgGeneralSettings::processSeriesPriority);
    connect(pbTop, &QPushButton::clicked, this, &DlgGeneralSettings::processTop);
    connect(pbUp, &QPushButton::clicked, this, &DlgGeneralSettings::processUp);
    connect(pbDown, &QPushButton::clicked, this, &DlgGeneralSettings::processDown);
    connect(pbBottom, &QPushButton::clicked, this, &DlgGeneralSettings::processBottom);
}

void DlgGeneralSettings::buildTopicTree()
{
    struct Topic
    {
        const char *top;
        QList<QPair<const char *, QWidget *>> children;
    };
    const QList<Topic> topics = {
        {"View",
         {{"Canvas Size", canvasPage},
          {"Fonts", fontPage},
          {"Highlighting", highlightingPage},
          {"Axis Synchronization", syncPage}}},
        {"Gridded Bathymetry", {{"Resources", bathyResourcesPage}}},
        {"Map", {{"Resources", mapResourcesPage}, {"Resource Priorities", mapPrioritiesPage}}},
        {"Import",
         {{"Spreadsheet Import", impSpreadsheetPage},
          {"SDN Import", impSDNPage},
          {"Sea-Bird CNV Import", impCNVPage},
          {"WOD Import", impWODPage}}},
        {"System",
         {{"Program Locations", locationsPage},
          {"Sidebar Folders", extraSideBarPage},
          {"User Directory", usrDirPage},
          {"Web Links", webLinksPage}}},
        {"DIVA",
         {{"General", divaGeneralPage},
          {"Domain Selection", divaDomainSelPage},
          {"Threads", divaThreadsPage}}},
    };
    QTreeWidgetItem *fonts = nullptr;
    for (const Topic &topic : topics) {
        auto *top = new QTreeWidgetItem(QStringList(QLatin1String(topic.top)));
        // A top entry opens the page of its first child, so "Map" shows the same page as its
        // "Resources". Each topic therefore needs at least one child, since first() may not be
        // called on an empty list.
        m_pageMap.insert(top, topic.children.first().second);
        for (const auto &child : topic.children) {
            auto *item = new QTreeWidgetItem(top, QStringList(QLatin1String(child.first)));
            m_pageMap.insert(item, child.second);
            // The start topic is recognised by its page, so changing its caption does not lose it.
            if (child.second == fontPage)
                fonts = item;
        }
        twTopics->addTopLevelItem(top);
        top->setExpanded(true);
    }
    // The stack starts on its last page, so this changes the page and the
    // resource lists are fetched at once.
    twTopics->setCurrentItem(fonts);
}

QTreeWidgetItem *DlgGeneralSettings::topicItem(const QString &topText, const QString &childText) const
{
    // Both levels are needed because "Resources" occurs under "Gridded Bathymetry" and under
    // "Map". An empty childText asks for the top entry itself; the texts must match exactly, and
    // null is returned when nothing does.
    for (int i = 0; i < twTopics->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = twTopics->topLevelItem(i);
        if (top->text(0) != topText)
            continue;
        if (childText.isEmpty())
            return top;
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->text(0) == childText)
                return top->child(j);
    }
    return nullptr;
}

int DlgGeneralSettings::currentCanvasWidth() const
{
    const RCanvas *canvas = m_host->canvas();
    // The size is that of the back buffer, in device pixels, which is why acceptCanvas divides by
    // the pixel ratio before resizing the widget. Without a canvas or a buffer the size is 0.
    return canvas && canvas->backBuffer() ? canvas->backBuffer()->width() : 0;
}

int DlgGeneralSettings::currentCanvasHeight() const
{
    const RCanvas *canvas = m_host->canvas();
    return canvas && canvas->backBuffer() ? canvas->backBuffer()->height() : 0;
}

void DlgGeneralSettings::fillPages()
{
    RSettingsFile *settings = m_host->settings();

    // Fonts.
    settings->setGroup(FontGroup);
    cbFontFamily->addItems(QFontDatabase().families());
    // A family that is not installed gives -1 and leaves nothing selected, which acceptFonts
    // relies on.
    cbFontFamily->setCurrentIndex(cbFontFamily->findText(m_textFont->family(), Qt::MatchExactly));
    for (const char *name : RTextFont::WeightNames)
        cbFontWeight->addItem(QLatin1String(name));
    // The list was filled in the order of WeightNames, so the index is the weight itself, here and
    // when it is stored.
    cbFontWeight->setCurrentIndex(m_textFont->weight());
    // Shown in percent. Rounding is needed because 0.29 * 100 comes out just below 29 and a plain
    // cast would show 28.
    fontSizeFac->setValue(int(std::lround(m_textFont->scaleFactor() * 100)));
    checkBoxItal->setChecked(m_textFont->italic());
    checkBoxUline->setChecked(m_textFont->underline());
    txtfontSize->setValue(
        settings->intValue(QStringLiteral("txtFontPtSize"), QApplication::font().pointSize()));

    // Canvas. A canvas larger than twice the screen keeps its size in the
    // fields, so that an untouched OK does not shrink it.
    const int width = currentCanvasWidth();
    const int height = currentCanvasHeight();
    // The ranges come before the values because a spin box clamps its value to its range. With a
    // fitting width of 1500 and a canvas of 3200, the limit is max(3000, 3200) = 3200; at 3000 the
    // field would be cut, and accept would take that for a change by the user.
    canvasWidth->setRange(200, std::max(2 * m_host->fitCanvasWidth(), width));
    canvasHeight->setRange(150, std::max(2 * m_host->fitCanvasHeight(), height));
    canvasWidth->setValue(width);
    canvasHeight->setValue(height);
    canvasPage->setEnabled(m_host->canvas() != nullptr);

    // Highlighting.
    const RColorPalette palette;
    fillColorCombo(cbHighlColorM, palette, 0, 31, false, false, true, RMapWindow::highlightColor());
    fillColorCombo(cbHighlColorD, palette, 0, 31, false, false, true, RDataWindow::highlightColor());

    // An empty path means that no collection is open. Axis synchronization needs an open
    // collection, whereas the user folder can be changed only while none is open.
    const bool collectionOpen = !m_host->collectionSettingsFilePath().isEmpty();
    cbSync->setChecked(m_host->canvas() && m_host->canvas()->synchronizeAxisRanges() != 0);
    cbSync->setEnabled(collectionOpen);

    for (QPushButton *b : {pbInstall, pbUninstall, pbBRinstall, pbBRuninstall})
        b->setEnabled(false);
    setUpSeriesPriority();

    settings->setGroup(ImportGroup);
    cbWODShortCruiseLables->setChecked(settings->intValue(QStringLiteral("WODShortCruiseLabels"), 1) != 0);
    lePosTol->setText(
        numberText(settings->doubleValue(QStringLiteral("StationBreakPositionTolerance"), 0.1)));
    leTimeTol->setText(
        numberText(settings->doubleValue(QStringLiteral("StationBreakTimeTolerance"), 1.0)));
    cbCNVCastSplit->setChecked(settings->intValue(QStringLiteral("CNVDoSplitUpDownCasts"), 1) != 0);
    cbCNVBinAveraging->setChecked(settings->intValue(QStringLiteral("CNVDoBinAveraging"), 0) != 0);
    sbCNVBinSize->setValue(settings->doubleValue(QStringLiteral("CNVBinAveragingBinSize"), 1.0));

    // Fetched before the SDN folder, whose default is built from it. It is also the value that
    // acceptUserFolder and acceptUserFolderChange compare the field with.
    m_userDir = m_host->userFolder();
    settings->setGroup(GeneralSettingsRecentGroup);
    leSdnRoot->setText(settings->existingPathValue(QStringLiteral("SdnExportDir"),
                                                   m_userDir + QStringLiteral("data/sdn")));

    // The two members keep the commands as they were shown, so that acceptProgramCommands can tell
    // whether the user edited them.
    m_host->programCommands(m_browserCommand, m_viewerCommand);
    leBrowser->setText(m_browserCommand);
    leViewer->setText(m_viewerCommand);

    settings->setGroup(SetupGroup);
    leSidebar1->setText(settings->stringValue(QStringLiteral("ExtraSidebarURL1")));
    leSidebar2->setText(settings->stringValue(QStringLiteral("ExtraSidebarURL2")));

    leUsrDir->setText(m_userDir);
    pbUsrDir->setEnabled(!collectionOpen);

    settings->setGroup(WebsiteGroup);
    leWebsite->setText(settings->stringValue(QStringLiteral("URL"), applicationProperty("URL")));
    leFileRootUrl->setText(m_fileRootUrl);
    leVocabRootUrl->setText(
        settings->stringValue(QStringLiteral("VocabRootURL"), applicationProperty("VocabRootURL")));

    // DIVA.
    double snr = 50, poorman = 12.5, scaleLength = 0.75;
    int nonNegative = 0, maxThreads = 1, sectionPolygon = 1;
    QString bathymetry;
    if (m_divaManager)
        m_divaManager->getSettings(&snr, &poorman, &scaleLength, &nonNegative, &maxThreads,
                                   &sectionPolygon, &bathymetry);
    sbDivaSNR->setValue(snr);
    cbDivaNonNeg->setChecked(nonNegative != 0);
    cbDivaSP->addItems({NoneEntry, QStringLiteral("Section Bathymetry Polygon")});
    cbDivaSP->setCurrentIndex(sectionPolygon != 0 ? 1 : 0);
    cbDivaBFN->addItem(NoneEntry);
    cbDivaBFN->addItems(m_host->bathymetryGridFiles(false));
    // The list holds names without folder and suffix, so "grids/shelf.nc" selects "shelf". A grid
    // that is not listed gives -1, which acceptDivaSettings treats as a case of its own.
    cbDivaBFN->setCurrentIndex(bathymetry.isEmpty()
                                   ? 0
                                   : cbDivaBFN->findText(QFileInfo(bathymetry).completeBaseName(),
                                                         Qt::MatchExactly));
    // At most 8 threads are offered: a machine with 16 gives 8, one with 4 gives 4. The limit is
    // set before the value, so a larger stored number is clamped to it.
    sbMaxThreads->setMaximum(std::min(idealThreadCount(), 8));
    sbMaxThreads->setValue(maxThreads);
    for (QWidget *page : {divaGeneralPage, divaDomainSelPage, divaThreadsPage})
        page->setEnabled(m_divaManager != nullptr);
}

int DlgGeneralSettings::execForChanges()
{
    // A cancelled dialog reports no change, whatever m_changeCode holds. Otherwise the last change
    // noted wins: a new canvas size set by acceptCanvas replaces a redraw or a new text size noted
    // by acceptFonts.
    if (exec() != QDialog::Accepted)
        return NoChange;
    return m_changeCode;
}

void DlgGeneralSettings::newPage(QTreeWidgetItem *item)
{
    // A null or unknown item has no entry in the map and leaves the current page showing.
    if (QWidget *page = m_pageMap.value(item, nullptr))
        stackedWidget->setCurrentWidget(page);
}

void DlgGeneralSettings::dfltFont()
{
    // Only the fields are reset here, and Cancel still discards them. The 3 is a position in
    // WeightNames.
    cbFontWeight->setCurrentIndex(3);
    fontSizeFac->setValue(int(std::lround(RTextFont::screenScaleFactor() * 100)));
    checkBoxItal->setChecked(true);
    checkBoxUline->setChecked(false);
    // Keeps the size between 8 and 12: a font of 7 gives 8, one of 14 gives 12. A font defined in
    // pixels reports -1 and so gives 8.
    txtfontSize->setValue(std::clamp(QApplication::font().pointSize(), 8, 12));
    cbFontFamily->setCurrentIndex(cbFontFamily->findText(RTextFont::defaultFamily(), Qt::MatchExactly));
}

void DlgGeneralSettings::processFitToScreen()
{
    m_host->maximizeWindow();
    setFocus(Qt::OtherFocusReason);
    // The window system may take a moment to maximize the window, so the fitting size is read 200
    // ms later. The timer is tied to this dialog and does not fire once the dialog is deleted.
    QTimer::singleShot(200, this, &DlgGeneralSettings::setCanvasSize);
}

void DlgGeneralSettings::setCanvasSize()
{
    // Fills the fields only; the canvas is resized by acceptCanvas after OK.
    canvasWidth->setValue(m_host->fitCanvasWidth());
    canvasHeight->setValue(m_host->fitCanvasHeight());
}

void DlgGeneralSettings::browseForApplication(QLineEdit *field)
{
    QString folder, name;
    splitFilePath(field->text(), folder, name);
    // Goes in as the bare file name, with the folder passed separately, and comes back as the
    // chosen file. A cancelled choice, or one that is not an existing file, leaves the field
    // alone.
    QString path = name;
    if (!m_host->chooseFile(this, QStringLiteral("Select Application ..."), folder, &path))
        return;
    if (path != field->text() && QFileInfo(path).isFile())
        field->setText(path);
}

void DlgGeneralSettings::browseForDirectory(QLineEdit *field)
{
    const QString chosen =
        m_host->chooseDirectory(this, QStringLiteral("Select Directory ..."), field->text());
    // An empty string, as after a cancelled choice, or a path that is not a folder leaves the
    // field as it was.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        field->setText(chosen);
}

void DlgGeneralSettings::processSetBrowser()
{
    browseForApplication(leBrowser);
}

void DlgGeneralSettings::processSetViewer()
{
    browseForApplication(leViewer);
}

void DlgGeneralSettings::processSetSdnRoot()
{
    browseForDirectory(leSdnRoot);
}

void DlgGeneralSettings::processSetSidebar1()
{
    browseForDirectory(leSidebar1);
}

void DlgGeneralSettings::processSetSidebar2()
{
    browseForDirectory(leSidebar2);
}

void DlgGeneralSettings::processSetUserDir()
{
    // The chosen folder becomes the parent of the new user folder; a
    // cancelled choice leaves the field as it was.
    const QString before = leUsrDir->text();
    browseForDirectory(leUsrDir);
    // Choosing the folder already shown counts as no change too, so the fixed folder name is not
    // appended a second time.
    if (leUsrDir->text() == before)
        return;
    QString folder = leUsrDir->text();
    appendDirSeparator(folder);
    // The new folder is only named here; acceptUserFolder creates it on OK.
    leUsrDir->setText(folder + QStringLiteral("HUX/"));
}

// --- Accepting --------------------------------------------------------------

void DlgGeneralSettings::acceptFonts(double canvasFactor)
{
    RSettingsFile *settings = m_host->settings();
    settings->setGroup(FontGroup);
    // With no size stored yet, -1 stands in and differs from any real point size, so the first OK
    // stores the size shown and reports a change.
    if (txtfontSize->value() != settings->intValue(QStringLiteral("txtFontPtSize"), -1)) {
        QFont font = QApplication::font();
        font.setPointSize(txtfontSize->value());
        QApplication::setFont(font);
        settings->setIntValue(QStringLiteral("txtFontPtSize"), txtfontSize->value());
        m_changeCode = NewTextFontSize;
    }
    // No entry is selected when the stored family is not installed; that
    // keeps the stored family rather than writing an empty one.
    const QString family = cbFontFamily->currentText();
    if (!family.isEmpty() && family != m_textFont->family()) {
        settings->setValue(QStringLiteral("fontName"), family);
        m_textFont->setFamily(family);
        m_changeCode = RedrawView;
    }
    // Scales the text along with the canvas and rounds to a whole percent: 80 with a factor of
    // 1.25 gives 100 and so a scale of 1.0. With an unchanged canvas the factor is 1.
    const double scale = std::lround(fontSizeFac->value() * canvasFactor) * 0.01;
    // Compared with a tolerance because multiplying by 0.01 is not exact; a strict comparison
    // could report a change for an untouched field.
    if (differsRelative(scale, m_textFont->scaleFactor(), 1e-9)) {
        settings->setDoubleValue(QStringLiteral("fontScaleFactor"), scale);
        m_textFont->setScaleFactor(scale);
        m_changeCode = RedrawView;
    }
    if (cbFontWeight->currentIndex() != m_textFont->weight()) {
        settings->setIntValue(QStringLiteral("fontWeight"), cbFontWeight->currentIndex());
        m_textFont->setWeight(cbFontWeight->currentIndex());
        m_changeCode = RedrawView;
    }
    if (checkBoxItal->isChecked() != m_textFont->italic()) {
        settings->setIntValue(QStringLiteral("fontItalic"), checkBoxItal->isChecked() ? 1 : 0);
        m_textFont->setItalic(checkBoxItal->isChecked());
        m_changeCode = RedrawView;
    }
    if (checkBoxUline->isChecked() != m_textFont->underline()) {
        settings->setIntValue(QStringLiteral("fontUnderline"), checkBoxUline->isChecked() ? 1 : 0);
        m_textFont->setUnderline(checkBoxUline->isChecked());
        m_changeCode = RedrawView;
    }
}

void DlgGeneralSettings::acceptCanvas(int oldWidth, int oldHeight)
{
    RCanvas *canvas = m_host->canvas();
    const int width = canvasWidth->value();
    const int height = canvasHeight->value();
    // Without a canvas the fields hold only what their ranges allow, so nothing is stored from
    // them.
    if (!canvas || (width == oldWidth && height == oldHeight))
        return;
    RSettingsFile *settings = m_host->settings();
    settings->setGroup(GeometryGroup);
    settings->setIntValue(QStringLiteral("Canvas-Height"), height);
    settings->setIntValue(QStringLiteral("Canvas-Width"), width);
    m_changeCode = NewCanvasSize;
    // The fields count device pixels while the widget is sized in logical ones: 1600 at a ratio of
    // 2 resizes it to 800. A ratio of 0 or less is taken as 1.
    const double ratio = canvas->pixelRatio() > 0 ? canvas->pixelRatio() : 1.0;
    canvas->resize(int(width / ratio), int(height / ratio));
}

bool DlgGeneralSettings::acceptUserFolder()
{
    // Trimmed and closed with a separator just as acceptUserFolderChange does it, so that both
    // methods reach the same verdict on whether the folder changed.
    QString folder = leUsrDir->text().trimmed();
    appendDirSeparator(folder);
    // An unchanged folder passes without a look at the disk, so a problem with it does not block
    // other settings.
    if (folder == m_userDir)
        return true;
    // Settings pointing into a folder that does not exist would break
    // every later start; the old folder stays until a usable one is given.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()
        || !isWritableFolder(folder)) {
        m_host->showMessage(this, QStringLiteral("HUX User Directory Change"),
                            QStringLiteral("The HUX user directory could not be created!"),
                            QStringLiteral("%1\n\nPlease choose another directory.").arg(folder),
                            QMessageBox::Warning);
        return false;
    }
    return true;
}

void DlgGeneralSettings::accept()
{
    // The one input that keeps the dialog open: a user folder that cannot
    // be made. Nothing is written then.
    if (!acceptUserFolder())
        return;

    RSettingsFile *settings = m_host->settings();
    // Measured before acceptCanvas resizes anything, since both the font factor and the test for a
    // new canvas size need the old numbers.
    const int oldWidth = currentCanvasWidth();
    const int oldHeight = currentCanvasHeight();
    double factor = 1.0;
    // The factor is the mean of the two growth ratios: from 1000 x 800 to 2000 x 1200 it is (200 +
    // 150) / 200 = 1.75. The test for positive sizes prevents a division by zero.
    if (m_host->canvas() && oldWidth > 0 && oldHeight > 0
        && (canvasWidth->value() != oldWidth || canvasHeight->value() != oldHeight))
        factor = (canvasWidth->value() * 100.0 / oldWidth + canvasHeight->value() * 100.0 / oldHeight)
                 / 200.0;
    // Fonts come before the canvas because both write m_changeCode, and a new canvas size has to
    // be the one that remains.
    acceptFonts(factor);
    acceptCanvas(oldWidth, oldHeight);
    acceptAxisSynchronization();
    acceptHighlightColors(settings);
    storeSeriesPriority();
    acceptImportSettings(settings);
    acceptSdnExportFolder(settings);
    acceptProgramCommands(settings);
    acceptSidebarFolders(settings);
    // Runs after the SDN and sidebar folders are stored, so that the replacement of the old user
    // folder finds those values already in the settings.
    acceptUserFolderChange(settings);
    acceptWebsites(settings);
    acceptDivaSettings(settings);

    // The topic methods only set values in the shared settings object, so the save has to follow
    // the last of them.
    settings->save();
    QDialog::accept();
}

void DlgGeneralSettings::acceptAxisSynchronization()
{
    const QString collectionSettings = m_host->collectionSettingsFilePath();
    // The choice belongs to the open collection, so it goes into that collection's own file, saved
    // here separately. Without a collection nothing is applied or stored.
    if (!collectionSettings.isEmpty()) {
        if (m_host->canvas())
            m_host->canvas()->setSynchronizeAxisRanges(cbSync->isChecked() ? 1 : 0);
        // The collection keeps its own settings in UTF-8, as the view set-up reads them.
        RSettingsFile file(collectionSettings, "UTF-8", QStringLiteral("Window Settings"));
        file.setIntValue(QStringLiteral("SynchronizeAxisRanges"), cbSync->isChecked() ? 1 : 0);
        file.save();
    }
}

void DlgGeneralSettings::acceptHighlightColors(RSettingsFile *settings)
{
    settings->setGroup(HighlightingGroup);
    // The list was filled from colour 0 upwards, so its index is the colour number. A colour is
    // stored only when it differs from the one in use.
    if (cbHighlColorM->currentIndex() != RMapWindow::highlightColor()) {
        RMapWindow::setHighlightColor(cbHighlColorM->currentIndex());
        settings->setIntValue(QStringLiteral("Color-Map"), cbHighlColorM->currentIndex());
    }
    if (cbHighlColorD->currentIndex() != RDataWindow::highlightColor()) {
        RDataWindow::setHighlightColor(cbHighlColorD->currentIndex());
        settings->setIntValue(QStringLiteral("Color-DataWindow"), cbHighlColorD->currentIndex());
    }
}

void DlgGeneralSettings::acceptImportSettings(RSettingsFile *settings)
{
    settings->setGroup(ImportGroup);
    settings->setIntValue(QStringLiteral("WODShortCruiseLabels"), cbWODShortCruiseLables->isChecked() ? 1 : 0);
    bool ok = false;
    // Read in the C locale, which matches the decimal point numberText writes whatever the user's
    // language. Text that is not a number, such as an empty field, leaves the stored tolerance as
    // it was.
    const double position = QLocale::c().toDouble(lePosTol->text().trimmed(), &ok);
    if (ok)
        settings->setDoubleValue(QStringLiteral("StationBreakPositionTolerance"), position);
    const double time = QLocale::c().toDouble(leTimeTol->text().trimmed(), &ok);
    if (ok)
        settings->setDoubleValue(QStringLiteral("StationBreakTimeTolerance"), time);
    settings->setIntValue(QStringLiteral("CNVDoSplitUpDownCasts"), cbCNVCastSplit->isChecked() ? 1 : 0);
    settings->setIntValue(QStringLiteral("CNVDoBinAveraging"), cbCNVBinAveraging->isChecked() ? 1 : 0);
    settings->setDoubleValue(QStringLiteral("CNVBinAveragingBinSize"), sbCNVBinSize->value());
}

// A folder that is not there is not stored, here and for the sidebars.
void DlgGeneralSettings::acceptSdnExportFolder(RSettingsFile *settings)
{
    settings->setGroup(GeneralSettingsRecentGroup);
    const QString sdn = leSdnRoot->text().trimmed();
    if (!sdn.isEmpty() && QFileInfo(sdn).isDir())
        settings->setValue(QStringLiteral("SdnExportDir"), sdn);
}

void DlgGeneralSettings::acceptSidebarFolders(RSettingsFile *settings)
{
    settings->setGroup(SetupGroup);
    for (const auto &sidebar : {qMakePair(leSidebar1, QStringLiteral("ExtraSidebarURL1")),
                                qMakePair(leSidebar2, QStringLiteral("ExtraSidebarURL2"))}) {
        const QString folder = sidebar.first->text().trimmed();
        // An empty field is stored, as that is how a sidebar folder is removed;
        // acceptSdnExportFolder, by contrast, ignores an empty field.
        if (folder.isEmpty() || QFileInfo(folder).isDir())
            settings->setValue(sidebar.second, folder);
    }
}

void DlgGeneralSettings::acceptProgramCommands(RSettingsFile *settings)
{
    // One edited command stores both, and the host receives both at once. Untouched commands are
    // not written, so merely pressing OK does not turn the commands shown into stored ones.
    if (leBrowser->text() != m_browserCommand || leViewer->text() != m_viewerCommand) {
        m_browserCommand = leBrowser->text();
        m_viewerCommand = leViewer->text();
        settings->setGroup(CommandsGroup);
        settings->setValue(QStringLiteral("BrowserCommand"), m_browserCommand);
        settings->setValue(QStringLiteral("ViewerCommand"), m_viewerCommand);
        m_host->setProgramCommands(m_browserCommand, m_viewerCommand);
    }
}

void DlgGeneralSettings::acceptUserFolderChange(RSettingsFile *settings)
{
    QString userDir = leUsrDir->text().trimmed();
    appendDirSeparator(userDir);
    if (userDir != m_userDir) {
        // The old path is copied because the message below still needs it after m_userDir has been
        // overwritten.
        const QString old = m_userDir;
        // Stored paths that lie below the old folder have to follow the move, or they would keep
        // pointing into the folder being given up.
        settings->replaceInValues(old, userDir);
        m_host->setUserFolder(userDir);
        m_userDir = userDir;
        // The message belongs to the host's window and not to this dialog, which is about to
        // close. The files are not moved here; the text asks the user to do it.
        m_host->showMessage(m_host->window(), QStringLiteral("HUX User Directory Change"),
                            QStringLiteral("The HUX user directory was changed!"),
                            QStringLiteral("Please move contents from\n\n\t%1  to\n\n\t%2\n\nthen "
                                           "exit and re-start HUX.")
                                .arg(old, userDir),
                            QMessageBox::Information);
    }
}

void DlgGeneralSettings::acceptWebsites(RSettingsFile *settings)
{
    settings->setGroup(WebsiteGroup);
    // Written without comparing, so the first OK turns the application's defaults shown in the
    // fields into stored values, which from then on win over the properties.
    settings->setValue(QStringLiteral("FileRootURL"), leFileRootUrl->text());
    settings->setValue(QStringLiteral("URL"), leWebsite->text());
    settings->setValue(QStringLiteral("VocabRootURL"), leVocabRootUrl->text());
}

void DlgGeneralSettings::acceptDivaSettings(RSettingsFile *settings)
{
    if (!m_divaManager)
        return;
    // The dialog has no fields for the two error and scale-length
    // factors: they go back as the manager holds them, so that values
    // set in the settings file survive an OK here.
    double snr = 0, poorman = 0, scaleLength = 0;
    int nonNegative = 0, maxThreads = 0, sectionPolygon = 0;
    QString bathymetry;
    // Asked for again at this point, so the values without a field are the manager's present ones
    // and not those from when the dialog was filled.
    m_divaManager->getSettings(&snr, &poorman, &scaleLength, &nonNegative, &maxThreads,
                               &sectionPolygon, &bathymetry);
    // A grid outside the user's bathymetry folder (no entry selected)
    // stays the manager's.
    QString file = bathymetry;
    // Entry 0 clears the grid, and a listed entry such as "shelf" becomes "shelf.nc", without a
    // folder. With -1 neither branch applies and the manager's own path goes back unchanged.
    if (cbDivaBFN->currentIndex() == 0)
        file.clear();
    else if (cbDivaBFN->currentIndex() > 0)
        file = cbDivaBFN->currentText() + QStringLiteral(".nc");
    m_divaManager->setSettings(settings, sbDivaSNR->value(), poorman, scaleLength,
                               cbDivaNonNeg->isChecked() ? 1 : 0, sbMaxThreads->value(),
                               cbDivaSP->currentIndex() == 1 ? 1 : 0, file);
}
