/*
 * Shows a page drawn by RUserDrawnWidget in a window of fixed size and writes it to an image file
 * on request. The constructor lays out the form first, since the page takes its scale and geometry
 * from Frame1. Saving is a chain of file dialog, resolution dialog and image writing, and each
 * step can end it. Folder, suffix and resolution are proposed from stored settings and remembered
 * only after a successful write. The main window, its canvas, its view and the collection may each
 * be missing, and each case has a fallback.
 */
#include "dlgcustompage.h"

#include "dialoghelpers.h"
#include "dlgresolution.h"
#include "fileutils.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rsettingsfile.h"
#include "rtextfont.h"
#include "ruserdrawnwidget.h"
#include "rview.h"
#include "rviewhost.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

#include <cmath>

namespace {

const char *const PrintingGroup = "Printing";
const char *const RecentGroup = "Recent";
const char *const SettingsCodec = "UTF-8";

// Runs parallel to imagePatterns: entry i here describes pattern i there, so a new format has to
// be added to both lists at the same place.
const QStringList &imageDescriptions()
{
    static const QStringList list{QStringLiteral("PostScript"), QStringLiteral("TIFF"),
                                  QStringLiteral("JPEG"), QStringLiteral("GIF"),
                                  QStringLiteral("PNG")};
    return list;
}

const QStringList &imagePatterns()
{
    static const QStringList list{QStringLiteral("*.eps"), QStringLiteral("*.tif"),
                                  QStringLiteral("*.jpg"), QStringLiteral("*.gif"),
                                  QStringLiteral("*.png")};
    return list;
}

} // namespace

DlgCustomPage::DlgCustomPage(QWidget *parent, RViewHost *mainWindow, const QString &title,
                             int kind, void *data)
    : QDialog(parent), m_mainWindow(mainWindow)
{
    buildForm();
    // Equal minimum and maximum sizes stop the user from resizing; the size is the one buildForm
    // has just set.
    setMinimumSize(size());
    setMaximumSize(size());
    connect(PBSaveAs, &QPushButton::clicked, this, &DlgCustomPage::processSaveAs);
    setWindowTitle(title);
    // Without a canvas to compare with, the page is drawn at its own size.
    const int canvas = canvasWidth();
    // The page shrinks with the square root of the canvas width, not in proportion to it. With the
    // frame 870 wide, a canvas of 1305 gives sqrt(1305 / 1305) = 1, and one of 5220 gives
    // sqrt(0.25) = 0.5.
    const double scale = canvas >= 1 ? std::sqrt(1.5 * Frame1->width() / canvas) : 1.0;
    m_page.reset(new RUserDrawnWidget(Frame1, mainWindow, kind, data, scale));
    m_page->setGeometry(Frame1->contentsRect());
}

DlgCustomPage::~DlgCustomPage()
{
    // The page is released while Frame1 still exists; the base class deletes the child widgets
    // only afterwards.
    m_page.reset();
}

void DlgCustomPage::buildForm()
{
    resize(890, 680);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(10, 10, 870, 620);

    auto *row = new QWidget(this);
    row->setGeometry(140, 640, 741, 33);
    auto *buttons = new QHBoxLayout(row);
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    PBSaveAs = new QPushButton(QStringLiteral("Save As"), row);
    PBSaveAs->setObjectName(QStringLiteral("PBSaveAs"));
    PBSaveAs->setAutoDefault(false);
    PBOK = new QPushButton(QStringLiteral("Close"), row);
    PBOK->setObjectName(QStringLiteral("PBOK"));
    PBOK->setDefault(true);
    buttons->addWidget(PBSaveAs);
    buttons->addWidget(PBOK);
    connect(PBOK, &QPushButton::clicked, this, &DlgCustomPage::accept);
    setTabOrder(PBOK, PBSaveAs);
}

int DlgCustomPage::canvasWidth() const
{
    RCanvas *canvas = m_mainWindow ? m_mainWindow->canvas() : nullptr;
    return canvas ? canvas->width() : 0;
}

int DlgCustomPage::screenResolution() const
{
    const int canvas = canvasWidth();
    const double pageWidth = RTextFont::instance().pageSize().width();
    // Written as a negated comparison so that a page width that is not a number also takes the
    // fallback.
    if (canvas < 1 || !(pageWidth > 0))
        return Frame1->logicalDpiX();
    // The factor 2.54 turns a width in centimetres into inches. A canvas of 1000 pixels on a page
    // 29.7 wide gives 85.52, cut to 85.
    return static_cast<int>(std::trunc(2.54 * canvas / pageWidth));
}

void DlgCustomPage::processSaveAs()
{
    const QString title = QStringLiteral("Save as Image") + QChar(0x2026);
    const QString mainSettings = m_mainWindow ? m_mainWindow->mainSettingsFilePath() : QString();
    RSettingsFile printing(mainSettings, SettingsCodec, QLatin1String(PrintingGroup));
    int resolution = printing.intValue(QStringLiteral("ImageDPI"), DlgResolution::DefaultResolution);
    const int screenDpi = screenResolution();

    // The tmp folder and .gif hold unless the open collection remembers an earlier image file.
    QString folder = (m_mainWindow ? m_mainWindow->userFolder() : QString()) + QStringLiteral("tmp/");
    QString suffix = QStringLiteral(".gif");
    RView *view = m_mainWindow ? m_mainWindow->currentView() : nullptr;
    RCollection *collection = view ? view->collection() : nullptr;
    std::unique_ptr<RSettingsFile> recent;
    if (collection) {
        recent.reset(new RSettingsFile(collection->settingsFilePath(), SettingsCodec,
                                       QLatin1String(RecentGroup)));
        const QString stored = recent->existingPathValue(QStringLiteral("ImageFile"));
        if (!stored.isEmpty()) {
            QString storedFolder, storedBase, storedSuffix;
            splitFilePath(stored, storedFolder, storedBase, storedSuffix);
            // Folder and suffix are taken over but the base name is not: after saving
            // plots/depth.png the next proposal is plots/custom_image.png.
            folder = storedFolder;
            suffix = storedSuffix;
        }
    }

    QString path = folder + QStringLiteral("custom_image") + suffix;
    const QString filters = fileFilterList(imageDescriptions(), imagePatterns());
    const QString selected = fileFilterForSuffix(imageDescriptions(), imagePatterns(), suffix);
    // The path goes in as the proposal and comes back as the user's choice; any result but 1 ends
    // the save with nothing written or remembered.
    if (runFileDialog(title, SaveProposedFileMode, filters, this, QString(), path, true, selected)
        != 1)
        return;

    // EPS files skip the question about resolution, and the stored value is passed on as it
    // stands. The suffix is compared in lower case, so "A.EPS" counts as well.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("eps")) {
        DlgResolution dialog(this, screenDpi, &resolution, nullptr);
        if (dialog.exec() != QDialog::Accepted || resolution < 1)
            return;
    }
    if (m_page->saveImage(path, resolution, screenDpi) != 0) {
        showMessageBox(this, title, QStringLiteral("The image could not be written."),
                       shortenPath(path, 90, true), QMessageBox::Warning);
        return;
    }
    showMessageBox(this, title, QStringLiteral("Image written to file."),
                   shortenPath(path, 90, true), QMessageBox::Information);

    // Both files are written back when they go out of scope, each only
    // when it changed.
    if (!mainSettings.isEmpty())
        printing.setIntValue(QStringLiteral("ImageDPI"), resolution);
    if (recent)
        recent->setValue(QStringLiteral("ImageFile"), path);
}
