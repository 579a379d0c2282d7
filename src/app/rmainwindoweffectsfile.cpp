// What the commands of the File menu, the view files and the Help menu do.

#include "rmainwindow.h"
#include "dlginterruptedmapproperties.h"

#include "dialoghelpers.h"
#include "fileutils.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QUrl>

namespace {

// Group of m_settings with the image resolution, which both image commands read before and store
// after an export.
const char *const PrintingGroup = "Printing";
// Group of the collection's own settings file, so that each collection remembers its own last
// image file and interrupted map texts.
const char *const EffectsFileRecentGroup = "Recent";

// Makes a folder ready for a file name to be appended: "/data" becomes "/data/", and "/data/"
// comes back as it is. An empty folder stays empty, since a lone slash would move a relative name
// to the root.
QString effectsFileWithSeparator(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                  : folder + QLatin1Char('/');
}

// The image file types of the save dialogs, in their order.
const QStringList ImageDescriptions = {QStringLiteral("PNG"), QStringLiteral("GIF"),
                                       QStringLiteral("JPEG"), QStringLiteral("TIFF"),
                                       QStringLiteral("PostScript")};
// Paired by position with ImageDescriptions, because the two are passed on together: index 2 is
// JPEG there and *.jpg here. A new type has to go into both lists at the same place.
const QStringList ImagePatterns = {QStringLiteral("*.png"), QStringLiteral("*.gif"),
                                   QStringLiteral("*.jpg"), QStringLiteral("*.tif"),
                                   QStringLiteral("*.eps")};

// The request, then one citation line: author, product, web site, year.
const char *const CitationText =
    "If you use Tidescope for your scientific work, please cite HUX as follows:\n \n"
    "Tidescope developers: Tidescope, %1, 2020.";

const char *const BugReportText =
    "If you report a bug, please include information about your computer platform, operating "
    "system, and HUX version along with a detailed description of the problem. \n\nIf possible, "
    "also send additional material, such as screen shots, view and collection files to help "
    "reproduce, identify and correct the problem.\n\nProceed sending a bug report?";

} // namespace

// Returns true when the id belongs to this group, even if the command could do nothing, for
// instance without an open collection. False means only that the id is not one of these.
bool RMainWindow::runFileEffect(int id)
{
    switch (id) {
    case 2:
        openFile();
        break;
    case 30:
    case 32: {
        const RCollection *c = currentCollection();
        if (c)
            viewFileOrSayMissing(id == 30 ? c->infoFilePath() : c->logFilePath(), id == 30);
        break;
    }
    case 63:
        viewFileOrSayMissing(m_runLogFile, false);
        break;
    case 208:
    case 209:
        viewFileOrSayMissing(m_docDir + (id == 208 ? QStringLiteral("LICENSE_Agreement.txt")
                                                   : QStringLiteral("CHANGES.txt")),
                             false);
        break;
    case 210:
        startUpdateDownload(1);
        break;
    case 1: {
        // The new-collection dialog needs somebody to answer it; without,
        // the open collection stays open.
        if (m_quiet || !m_manager)
            break;
        // newCollectionFromTemplate reports through path. Only a path that is no longer empty
        // leads on to openCollection.
        QString path;
        m_manager->newCollectionFromTemplate(path);
        if (!path.isEmpty())
            m_manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess);
        break;
    }
    case 3:
        if (m_manager)
            m_manager->closeCollection(false, true);
        break;
    case 4: {
        QString path;
        // The answer 1 means that a file was chosen; with any other answer nothing is processed.
        // Appending "cmd_files" directly relies on m_userDir ending in a separator.
        if (askFileName(QStringLiteral("Select HUX Command File") + QChar(0x2026), OpenFileMode,
                        QStringLiteral("HUX Command Files (*.cmd);;All Files (*)"),
                        m_userDir + QStringLiteral("cmd_files"), QString(), path, false)
            == 1)
            onProcessCommandFile(path);
        break;
    }
    case 5:
        saveCanvasAs();
        break;
    case 11:
        saveInterruptedMap();
        break;
    case 8: {
        // As for a new collection, a quiet run has nobody to type the address.
        if (m_quiet || !m_manager)
            break;
        bool ok = false;
        const QString url = QInputDialog::getText(
            this, QStringLiteral("Open remote netCDF file"),
            QStringLiteral("Enter URL:\t\t\t\t\t\t\t\t"), QLineEdit::Normal, QString(), &ok);
        // Blanks around the address are dropped, and an entry of blanks alone counts as none. The
        // URL takes the place of a file path in openCollection.
        if (ok && !url.trimmed().isEmpty())
            m_manager->openCollection(url.trimmed(), QString(), RCollectionManager::ReadWriteAccess);
        break;
    }
    case 10:
        // Not while working or editing the window layout.
        if (AppStatus::instance().status() & (AppStatus::NoCollection | AppStatus::Ready))
            close();
        break;
    default:
        return false;
    }
    return true;
}

bool RMainWindow::runViewEffect(int id)
{
    RView *view = currentView();
    switch (id) {
    case 58:
        if (view && m_manager) {
            QString path = view->viewFilePath();
            m_manager->saveCurrentView(path);
        }
        break;
    case 59:
        if (m_manager)
            m_manager->loadViews();
        break;
    case 62:
        saveViewAs();
        break;
    default:
        return false;
    }
    return true;
}

// The variable path goes into the dialog as the proposal and comes back as the choice. Any answer
// but 1 leaves the view unsaved.
void RMainWindow::saveViewAs()
{
    RView *view = currentView();
    if (!view || !m_manager)
        return;
    QString path = view->viewFilePath();
    // A view kept under .cfg is proposed as .xview: cutting the last four characters turns
    // "a/plot.cfg" into "a/plot.xview". The test is case-sensitive, and other names are proposed
    // as they are.
    if (path.endsWith(QLatin1String(".cfg")))
        path = path.left(path.size() - 4) + QStringLiteral(".xview");
    if (askFileName(QStringLiteral("Save View ..."), SaveProposedFileMode,
                    QStringLiteral("HUX View File (*.xview)"), QString(), QString(), path, true)
        != 1)
        return;
    m_manager->saveCurrentView(path);
}

// Exports the whole canvas (id -1) or a single window of it. The resolution is remembered in
// m_settings and the file in the collection's settings, both only after a successful export, so a
// cancelled or failed one leaves them as they were.
void RMainWindow::saveCanvasAs()
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    if (!view || !collection || !m_settings)
        return;
    m_settings->reload(QLatin1String(PrintingGroup));
    int dpi = m_settings->intValue(QStringLiteral("ImageDPI"), 300);
    RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QLatin1String(EffectsFileRecentGroup));

    // The canvas itself when no window (or one that is gone) is current.
    int id = m_canvas ? m_canvas->currentWindow() : -1;
    // Window 0 is the map and counts only while the view has one; 1 to dataWindowCount() are the
    // data windows. Everything else falls back to the canvas: with three data windows, a current
    // window of 4 becomes -1.
    if (id < -1 || id > view->dataWindowCount() || (id == 0 && !view->mapWindow()))
        id = -1;

    QString folder;
    QString suffix;
    imageFileStart(recent, &folder, &suffix);

    QString name = view->viewName();
    QString title = QStringLiteral("Save Canvas as Image");
    if (id != -1) {
        // Window 2 of a view named "Section" is proposed as "Section_2", so that the image of one
        // window does not propose the name of the whole canvas.
        name += QStringLiteral("_%1").arg(id);
        title = QStringLiteral("Save Plot as Image");
    }

    const QString filters = fileFilterList(ImageDescriptions, ImagePatterns);
    const QString selected = fileFilterForSuffix(ImageDescriptions, ImagePatterns, suffix);
    QString path = folder + name + suffix;
    if (askFileName(title, SaveProposedFileMode, filters, folder, selected, path, true) != 1)
        return;

    // The resolution is passed by address and may come back changed; the value it then holds is
    // the one remembered below. The result is 0 on success, -1 after a cancelled dialog and
    // otherwise a status code.
    const int result = view->exportImage(id, path, &dpi, true, false);
    const QString shown = shortenPath(path, 90, true);
    if (result == -1)
        return; // cancelled in the resolution or page dialog
    if (result != 0) {
        // An image that could not be written says 1, which is no abort
        // here.
        const HUX::Status status = result == int(HUX::UserAbort)
                                       ? HUX::FileWriteErr
                                       : static_cast<HUX::Status>(result);
        addSessionLogLine(LogFailure,
                          QStringLiteral("%1: %2").arg(title, QDir::toNativeSeparators(path)));
        reportStatus(status, title, path);
        return;
    }
    addSessionLogLine(LogSuccess, QStringLiteral("Image written to file %1")
                                      .arg(QDir::toNativeSeparators(path)));
    showMessageBox(title, QStringLiteral("Image written to file."), shown, 1);
    // Reloaded once more before the change, because the dialogs and the export lie between the
    // first reading and this save.
    m_settings->reload(QLatin1String(PrintingGroup));
    m_settings->setIntValue(QStringLiteral("ImageDPI"), dpi);
    m_settings->save();
    // The full path is stored, since imageFileStart takes both the folder and the suffix from it
    // next time.
    recent.setValue(QStringLiteral("ImageFile"), path);
    recent.save();
}

// Finds where an image dialog starts and which type it offers. The defaults are the folder that
// holds the open collection, and ".gif". A remembered "/maps/a.png" replaces them with "/maps/"
// and ".png"; a remembered name without a suffix replaces the folder only.
void RMainWindow::imageFileStart(const RSettingsFile &recent, QString *folder,
                                 QString *suffix) const
{
    const RCollection *collection = currentCollection();
    const QString stored = recent.existingPathValue(QStringLiteral("ImageFile"));
    *folder = collection ? effectsFileWithSeparator(QFileInfo(collection->path()).absolutePath()) : QString();
    *suffix = QStringLiteral(".gif");
    if (!stored.isEmpty()) {
        const QFileInfo info(stored);
        *folder = effectsFileWithSeparator(info.absolutePath());
        // QFileInfo::suffix() gives the part after the last dot without the dot, so it is put
        // back: "a.b.png" yields ".png".
        if (!info.suffix().isEmpty())
            *suffix = QLatin1Char('.') + info.suffix();
    }
}

// Asks for the file first, then for the map properties, and then exports. The settings are written
// last, so leaving either dialog or failing to write keeps the remembered values. A quiet run
// skips the properties dialog and uses those values unchanged.
void RMainWindow::saveInterruptedMap()
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    if (!view || !collection || !m_settings)
        return;
    const QString title = QStringLiteral("Save as Interrupted Map Image");
    m_settings->reload(QLatin1String(PrintingGroup));
    // The properties dialog gets the addresses of these members and edits them in place. The
    // export and the stored settings then take the same members.
    struct
    {
        QString title, label, copyright;
        double fontFactor = 1.0;
        int resolution = 300;
        bool southCap = true, northCap = true, transparent = true, transparencyOffered = true;
    } values;
    values.resolution = m_settings->intValue(QStringLiteral("ImageDPI"), 300);
    RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QLatin1String(EffectsFileRecentGroup));
    QString folder;
    QString suffix;
    imageFileStart(recent, &folder, &suffix);
    const int id = m_canvas ? m_canvas->currentWindow() : -1;
    values.title = recent.stringValue(QStringLiteral("InterruptedMapTitle"));
    values.label = recent.stringValue(QStringLiteral("InterruptedMapLabel"));
    values.copyright = recent.stringValue(QStringLiteral("InterruptedMapCopyRight"));
    values.fontFactor = recent.doubleValue(QStringLiteral("InterruptedMapFontFactor"), 1.0);
    // The caps are stored as 0 or 1. A missing entry counts as 1, so both are drawn until they are
    // switched off.
    values.southCap = recent.intValue(QStringLiteral("InterruptedMapDoSouthPolar"), 1) != 0;
    values.northCap = recent.intValue(QStringLiteral("InterruptedMapDoNorthPolar"), 1) != 0;

    // For window 0 of a view named "World" and the suffix ".png" this proposes
    // "InterruptedMap_World_0.png".
    QString path = folder + QStringLiteral("InterruptedMap_%1_%2").arg(view->viewName()).arg(id)
                   + suffix;
    if (askFileName(title, SaveProposedFileMode, fileFilterList(ImageDescriptions, ImagePatterns),
                    folder, fileFilterForSuffix(ImageDescriptions, ImagePatterns, suffix), path,
                    true)
        != 1)
        return;
    const QString chosen = QFileInfo(path).suffix().toLower();
    // Decided only after the file dialog, where the type can still change. For jpg and gif
    // transparency is neither offered nor requested; for other types it starts switched on. The
    // suffix was lowered before, so "MAP.JPG" counts as jpg.
    values.transparencyOffered = chosen != QLatin1String("jpg") && chosen != QLatin1String("gif");
    values.transparent = values.transparencyOffered;
    if (!m_quiet) {
        // A null pointer takes the place of the transparency switch when the file type rules it
        // out, so the dialog cannot change the false set above.
        DlgInterruptedMapProperties dialog(this, &values.title, &values.label, &values.copyright,
                                           &values.fontFactor, &values.resolution,
                                           &values.southCap, &values.northCap,
                                           values.transparencyOffered ? &values.transparent
                                                                      : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }

    bool written;
    {
        // The inner block ends the life of the busy message before a result is shown.
        RBusyMessage busy(this, QStringLiteral("Creating interrupted map image."), false);
        written = view->exportInterruptedMap(id, path, values.title, values.label,
                                             values.copyright, values.fontFactor,
                                             values.southCap, values.northCap,
                                             values.transparent, values.resolution);
    }
    // Success needs both the answer of the export and a file that is really there under the chosen
    // path.
    if (!written || !QFileInfo(path).isFile()) {
        addSessionLogLine(LogFailure,
                          QStringLiteral("%1: %2").arg(title, QDir::toNativeSeparators(path)));
        reportStatus(HUX::FileWriteErr, title, path);
        return;
    }
    addSessionLogLine(LogSuccess, QStringLiteral("Image written to file %1")
                                      .arg(QDir::toNativeSeparators(path)));
    showMessageBox(title, QStringLiteral("Image written to file."), shortenPath(path, 90, true), 1);
    m_settings->reload(QLatin1String(PrintingGroup));
    m_settings->setIntValue(QStringLiteral("ImageDPI"), values.resolution);
    m_settings->save();
    // The same entry as in saveCanvasAs, so both dialogs start from whichever image was saved
    // last.
    recent.setValue(QStringLiteral("ImageFile"), path);
    recent.setValue(QStringLiteral("InterruptedMapTitle"), values.title);
    recent.setValue(QStringLiteral("InterruptedMapLabel"), values.label);
    recent.setValue(QStringLiteral("InterruptedMapCopyRight"), values.copyright);
    recent.setDoubleValue(QStringLiteral("InterruptedMapFontFactor"), values.fontFactor);
    recent.setIntValue(QStringLiteral("InterruptedMapDoSouthPolar"), values.southCap ? 1 : 0);
    recent.setIntValue(QStringLiteral("InterruptedMapDoNorthPolar"), values.northCap ? 1 : 0);
    recent.save();
}

bool RMainWindow::runHelpEffect(int id)
{
    switch (id) {
    case 201:
    case 206:
    case 207: {
        const QString page = id == 201   ? QStringLiteral("huxGuide.htm")
                             : id == 206 ? QStringLiteral("huxGettingStarted.htm")
                                         : QStringLiteral("huxHowTo.htm");
        const QString path = m_docDir + page;
        // Tested here so that a missing page is reported with its path; only an existing file goes
        // on to openLocalDocument.
        if (!QFileInfo(path).isFile()) {
            showMessageBox(QStringLiteral("Help"), QStringLiteral("The help file was not found."),
                           shortenPath(path, 90, true), 2);
            break;
        }
        openLocalDocument(path);
        break;
    }
    case 202:
        showMessageBox(QStringLiteral("HUX Reference"),
                       QString::fromLatin1(CitationText)
                           .arg(QCoreApplication::organizationDomain()),
                       QString(), 1);
        break;
    case 204: {
        QString site = QCoreApplication::organizationDomain();
        if (site.isEmpty())
            break;
        // The domain may be set with or without a scheme. One that already holds "://" is kept, so
        // that no second scheme is put in front.
        if (!site.contains(QLatin1String("://")))
            site.prepend(QStringLiteral("https://"));
        spawnBrowser(site);
        break;
    }
    case 205: {
        // The organization name serves as the mail address. While it is empty the question is not
        // even asked, because || stops at its first true operand.
        const QString address = QCoreApplication::organizationName();
        if (address.isEmpty()
            || question(QStringLiteral("Send HUX Bug Report"), QLatin1String(BugReportText), nullptr,
                        QMessageBox::Yes, true)
                   != QMessageBox::Yes)
            break;
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(address);
        // The query is part of a URL, so the blank is written in its encoded form; the subject
        // reads "HUX Issue".
        mail.setQuery(QStringLiteral("subject=HUX%20Issue"));
        QDesktopServices::openUrl(mail);
        break;
    }
    default:
        return false;
    }
    return true;
}
