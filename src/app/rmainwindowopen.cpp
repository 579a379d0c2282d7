// Opening files by dialog and by drop, the program's file dialog and
// prompts, and the outside programs: the web browser and the text viewer.

#include "rmainwindow.h"

#include "rdockwidget.h"

#include "dlgfileviewer.h"
#include "dialoghelpers.h"
#include "fileutils.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rfilekind.h"
#include "rview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTabBar>
#include <QUrl>

namespace {

// Sends each file the user picks or drops to the collection manager or to an import, and each link
// or document to an outside program. The open dialog and a drop both sort by RFileKind;
// collections and netCDF files are opened directly for reading and writing, while a drop passes
// imports and command files on by signal. The canvas functions in between repaint the current view
// or the logo. A link has to pass openableLink before a browser is started, and a local document
// falls back to the program's own viewer when the desktop refuses it. In quiet mode neither the
// file dialog nor that viewer appears.
const char *const OpenFilters = "HUX Files (*.hux *.var *.nc *.cdf *.grd);;"
                                "Collection Files (*.hux *.var);;"
                                "netCDF Files (*.nc *.cdf *.grd);;"
                                "Data Files (*.txt *.csv *.h4x);;"
                                "All Files (*)";

// The local file of the first URL of a drag, empty when there is none.
QString firstDroppedFile(const QMimeData *data)
{
    // The order of the tests matters: null data and an empty list are both caught before first()
    // is called below.
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")) || data->urls().isEmpty())
        return QString();
    // toLocalFile() is empty for a URL that is no local file, so a web link dragged from a browser
    // counts as no file at all.
    return data->urls().first().toLocalFile();
}

} // namespace

// --- File Open -----------------------------------------------------------------

bool RMainWindow::openFile()
{
    // The data folder is the starting point only while there is no recent file. Otherwise folder
    // is cleared below and the path alone carries the location.
    QString folder = m_userDir + QStringLiteral("data/");
    QString path;
    if (!m_recentFiles.isEmpty() && !m_recentFiles.first().isEmpty()) {
        folder.clear();
        path = m_recentFiles.first();
        // A recent entry "cruise" is proposed as "cruise.hux", while "cruise.nc" stays as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".hux");
    }
    // In quiet mode the proposal, the most recent file, is the choice.
    if (!askFileName(QStringLiteral("Open ..."), OpenProposedFileMode, QLatin1String(OpenFilters),
                     folder, QString(), path, false))
        return false;
    return openFileOfKind(path);
}

// Returns what the manager reports, or false for a kind that neither branch knows; in that case
// the open collection is left alone.
bool RMainWindow::openFileOfKind(const QString &path)
{
    const RFileKind kind(path);
    if (kind.isCollectionFile() || kind.isNetCdf())
        return m_manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess);
    if (kind.is(RFileKind::TXT) || kind.is(RFileKind::CSV) || kind.is(RFileKind::H4X)) {
        // A data file is not opened beside a collection: the current one is closed before
        // openDataFile runs.
        if (m_manager->isCollectionOpen())
            m_manager->closeCollection(true, true);
        return m_manager->openDataFile(path);
    }
    return false;
}

// --- Drag and drop ---------------------------------------------------------------

bool RMainWindow::acceptsDroppedFile(const QString &path) const
{
    if (path.isEmpty())
        return false;
    // Lower case on both sides of the comparison lets "CAST.CSV" match "csv".
    const QString name = QFileInfo(path).fileName().toLower();
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList always = {QStringLiteral("hux"), QStringLiteral("var"),
                                       QStringLiteral("nc"), QStringLiteral("cdf"),
                                       QStringLiteral("grd")};
    // These kinds are accepted before the access mode is looked at, so they can be dropped even
    // while a read-only collection is open.
    if (always.contains(suffix))
        return true;
    // Imports and command files change the open collection.
    const RCollection *collection = currentCollection();
    // Without a current collection this test is passed, and the suffix alone decides below.
    if (collection && collection->effectiveAccessMode() != RCollectionManager::ReadWriteAccess)
        return false;
    static const QStringList writable = {QStringLiteral("txt"), QStringLiteral("cmd"),
                                         QStringLiteral("cnv"), QStringLiteral("csv"),
                                         QStringLiteral("h4x")};
    return writable.contains(suffix) || name.endsWith(QLatin1String("_hy1.csv"))
           || name.endsWith(QLatin1String("_ct1.csv"));
}

// Uses the same test as dropEvent, so a drag that is welcomed here is not turned away on release
// unless the collection has changed meanwhile. Only the first file of the drag counts.
void RMainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDroppedFile(firstDroppedFile(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RMainWindow::dropEvent(QDropEvent *event)
{
    const QString first = firstDroppedFile(event->mimeData());
    // Zero means that there is nothing to import. The other codes set below are only handed on
    // with importRequested, so its receiver has to know the same numbers.
    int importAction = 0;
    QStringList importFiles;
    QString commandFile;
    if (!acceptsDroppedFile(first)) {
        // A refused drop does not return here: the cursor is still reset and pending events still
        // run, but with no action and no command file nothing is emitted.
        event->ignore();
    } else {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        const RFileKind kind(first);
        if (kind.is(RFileKind::CNV))
            importAction = 128;
        else if (kind.is(RFileKind::TXT))
            importAction = 129;
        else if (kind.is(RFileKind::WHPBOTTLE))
            importAction = 130;
        else if (kind.is(RFileKind::WHPCTD))
            importAction = 131;

        if (kind.isCollectionFile() || kind.isNetCdf()) {
            m_manager->openCollection(first, QString(), RCollectionManager::ReadWriteAccess);
        } else if (importAction != 0) {
            const QList<QUrl> urls = event->mimeData()->urls();
            // The first file has fixed the action for the whole drop. With a.txt and b.txt dropped
            // together, both go out in one signal under action 129.
            for (const QUrl &url : urls) {
                // Links that are no local files have nothing to import.
                const QString file = url.toLocalFile();
                if (!file.isEmpty())
                    importFiles << file;
            }
        } else if (kind.is(RFileKind::CMD)) {
            commandFile = first;
        }
        // Spreadsheets and listings are taken but have no drop command.
    }
    if (m_canvas)
        m_canvas->setCursor(Qt::ArrowCursor);
    QCoreApplication::processEvents();
    // Both signals are connected queued: the import or the command file
    // starts after the drop has returned and the drag source let go. They
    // go out after the events above, which would run them at once.
    if (importAction != 0)
        emit importRequested(importAction, importFiles);
    else if (!commandFile.isEmpty())
        emit processCommandFileRequested(commandFile);
}

// --- Canvas ----------------------------------------------------------------------------

void RMainWindow::redrawCanvas(bool redraw, int markModified)
{
    // NoWindow as markModified means "decide by redraw": it becomes 1 with redraw and 0 without. A
    // caller that wants to repaint without marking the view as modified passes 0.
    if (markModified == RView::NoWindow)
        markModified = redraw ? 1 : 0;
    if (!redraw)
        return;
    if (m_canvas)
        m_canvas->update();
    RView *view = currentView();
    if (markModified != 0 && view)
        view->setModified(true);
    // While the layout is edited the windows are not drawn: the canvas shows
    // each one as the picture it had when the editing began.
    if (AppStatus::instance().masked(AppStatus::LayoutEditing)) {
        // The picture is drawn first and the selection set again afterwards. A negative station
        // index means that there is no selection to restore.
        if (view && m_canvas) {
            drawLayoutPicture(m_canvas->painter(), view);
            if (view->currentStation() >= 0)
                view->setCurrentSelection(view->currentStation(), view->currentSample(), true);
        }
        return;
    }
    // Without a collection no view is drawn, which leaves the logo standing. drawLogo sets this
    // status.
    if (AppStatus::instance().is(AppStatus::NoCollection))
        return;
    if (view && m_canvas && m_canvas->backBuffer())
        view->updateView(-1, true);
}

void RMainWindow::drawLogo()
{
    drawLogoPicture();
    setStatus(AppStatus::NoCollection, QString());
    QMainWindow::setWindowTitle(QCoreApplication::applicationName());
}

// Draws the picture only; unlike drawLogo it leaves the status and the window title alone.
void RMainWindow::drawLogoPicture()
{
    if (!m_canvas || !m_canvas->backBuffer())
        return;
    // If the image cannot be loaded, logo is null: the canvas is still cleared, centred and
    // repainted, only without a picture.
    QImage logo(m_programDir + QStringLiteral("hux_logo.png"));
    // The logo is enlarged to device pixels: at a ratio of 1.5 an image of 400 by 200 becomes 600
    // by 300.
    const qreal ratio = devicePixelRatioF();
    if (!logo.isNull() && ratio != 1.0)
        logo = logo.scaled(qRound(logo.width() * ratio), qRound(logo.height() * ratio),
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The station dock's width is added, so the middle is that of canvas and dock together. With a
    // buffer 1000 wide, a dock of 200 and a logo of 400, the logo starts at x = 400 and the view
    // is centred on 600.
    const int width = m_canvas->backBuffer()->width() + m_statDockWidth;
    const int height = m_canvas->backBuffer()->height();
    m_canvas->clearPixmap();
    QPainter *painter = m_canvas->painter();
    if (!logo.isNull() && painter && painter->isActive())
        painter->drawImage((width - logo.width()) / 2, (height - logo.height()) / 2, logo);
    m_canvas->centerOn(width / 2, height / 2);
    m_logoCentred = true;
    m_canvas->repaintPixmap();
}

// --- Dialogs and prompts -----------------------------------------------------------

int RMainWindow::getFileName(const QString &title, int mode, const QString &filters,
                             const QString &startFolder, QString &path, bool confirmOverwrite,
                             const QString &selectedFilter)
{
    // A command file waits for nobody: no choice is made for it.
    if (m_quiet)
        return 0;
    // The dialog gets the address of this local list, which is valid only until runFileDialog
    // returns.
    const QList<QUrl> places = sidebarUrls();
    return runFileDialog(title, mode, filters, this, startFolder, path, confirmOverwrite,
                         selectedFilter, &places);
}

bool RMainWindow::askParameterValue(QWidget *parent, int promptId, const QString &title,
                                    double &value)
{
    // promptId is the index into this list, so the order is part of the interface. A new prompt
    // goes at the end, and the bound 5 below has to grow with it. An id outside the range still
    // opens the dialog, with an empty label.
    static const QString prompts[] = {
        QStringLiteral("Enter integration start [m]:"),
        QStringLiteral("Enter reference pressure [db]:"),
        QStringLiteral("Enter reference practical salinity [psu]:"),
        QStringLiteral("Enter reference temperature [") + QChar(0x00B0) + QStringLiteral("C]:"),
        QStringLiteral("Enter denominator absolute-value minimum:"),
    };
    const QString label = promptId >= 0 && promptId < 5 ? prompts[promptId] : QString();
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal,
                                               QStringLiteral("%1").arg(value, 0, 'g'),
                                               &accepted);
    if (!accepted)
        return false;
    bool ok = false;
    // Cancelling leaves value untouched, but text that is no number sets it to 0 and returns
    // false, so value counts only after true. The conversion expects a decimal point whatever the
    // locale: "1.5" is read, "1,5" is not.
    value = text.toDouble(&ok);
    return ok;
}

QStringList RMainWindow::bathymetryGridFiles(bool fullPaths) const
{
    QStringList files;
    findFiles(m_userDir + QStringLiteral("bathymetry/"), QStringLiteral("*.nc"), false, files);
    // Only the last suffix is dropped for the short form: "north.sea.nc" becomes "north.sea".
    if (!fullPaths)
        for (QString &file : files)
            file = QFileInfo(file).completeBaseName();
    return files;
}

// --- Outside programs ---------------------------------------------------------------

QString RMainWindow::openableLink(const QString &link)
{
    // The result is the address to hand on, or an empty string when the link is refused.
    const QString text = link.trimmed();
    if (text.isEmpty())
        return QString();
    // This comes before the scheme test, which would take "doi" for a scheme and refuse it at the
    // end. The prefix may be in any case and may be followed by blanks: "DOI: 10.1000/182" gives
    // the name "10.1000/182".
    if (text.startsWith(QLatin1String("doi:"), Qt::CaseInsensitive)) {
        const QString name = text.mid(4).trimmed();
        if (name.isEmpty())
            return QString();
        const QUrl doi(QStringLiteral("https://doi.org/") + name, QUrl::TolerantMode);
        return doi.isValid() ? doi.toString(QUrl::FullyEncoded) : QString();
    }
    // A scheme is letters, digits, "+", "-" and "." after a first letter,
    // followed by ":"; anything else is a typed address or path.
    const int colon = text.indexOf(QLatin1Char(':'));
    // At least two characters must precede the colon, so the drive in "C:/data/x.htm", with its
    // colon at 1, is read as a path. Text without a colon gives -1 and fails here too.
    bool hasScheme = colon > 1 && text.at(0).isLetter();
    for (int i = 1; hasScheme && i < colon; ++i) {
        const QChar c = text.at(i);
        hasScheme = c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-')
                    || c == QLatin1Char('.');
    }
    const QUrl url = hasScheme ? QUrl(text, QUrl::TolerantMode) : QUrl::fromUserInput(text);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() ? (hasScheme ? text : url.toString()) : QString();
    // A web address needs a host. Text that came with a scheme is returned as it was written, so
    // its own encoding is kept; only a completed address is encoded here.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty())
        return hasScheme ? text : url.toString(QUrl::FullyEncoded);
    return QString();
}

void RMainWindow::spawnBrowser(QString url)
{
    // An empty url is ignored silently, while one that openableLink refuses is logged and
    // reported.
    if (url.isEmpty())
        return;
    const QString address = openableLink(url);
    if (address.isEmpty()) {
        addSessionLogLine(LogFailure, QStringLiteral("Link not opened: %1").arg(url));
        ::showMessageBox(this, QString(), QStringLiteral("This link cannot be opened!"),
                         QStringLiteral("Only http, https, file and doi links are opened:\n%1")
                             .arg(url),
                         QMessageBox::Warning);
        return;
    }
    if (!m_browserCommand.isEmpty()) {
        // The address is one argument of the program, never shell text.
        qint64 pid = 0;
        // The whole setting is the program's name, so a path with blanks works; unlike the viewer
        // command in spawnViewer it is not split into options. If the start fails, the user is
        // told and the desktop's browser is not tried.
        if (QProcess::startDetached(m_browserCommand, {address}, QString(), &pid)) {
            m_browserPid = pid;
            return;
        }
        m_browserPid = 0;
        ::showMessageBox(this, QString(), QStringLiteral("Browser could not be started!"),
                         QStringLiteral("Use 'View>Settings>Program Locations'\nto "
                                        "specify the system web browser path. Then try again."),
                         QMessageBox::Warning);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)))
        ::showMessageBox(this, QString(), QStringLiteral("Browser command is not specified!"),
                         QStringLiteral("Use 'View>Settings>Program Locations'\nto "
                                        "specify the system web browser path. Then try again."),
                         QMessageBox::Warning);
}

void RMainWindow::showInProgramViewer(const QString &path, const QString &anchor)
{
    if (m_quiet)
        return;
    // An open modal dialog blocks input to the other windows, so the viewer becomes its child and
    // runs modally itself. exec() returns only after closing, which lets the viewer live on the
    // stack.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        DlgFileViewer viewer(modal, path, anchor);
        viewer.exec();
        return;
    }
    // This viewer outlives the function, so it is on the heap and deletes itself when closed.
    auto *viewer = new DlgFileViewer(this, path, anchor);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setModal(false);
    viewer->show();
}

void RMainWindow::openLocalDocument(const QString &path, const QString &anchor)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // The anchor is set as the URL's fragment; a "#" appended to the path would be encoded as part
    // of the file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (!m_browserCommand.isEmpty()) {
        // spawnBrowser reports a failed start itself, so the program's own viewer is not used on
        // this branch.
        spawnBrowser(url.toString());
        return;
    }
    // The desktop's browser where there is one (a machine without a desktop
    // refuses), else the program's own viewer.
    if (!QDesktopServices::openUrl(url))
        showInProgramViewer(path, anchor);
}

void RMainWindow::viewFileOrSayMissing(const QString &path, bool createWhenMissing)
{
    // A command that opens a file nobody installed or wrote says so instead
    // of doing nothing.
    if (!spawnViewer(path, createWhenMissing))
        showMessageBox(QStringLiteral("File not found"),
                       QStringLiteral("The file %1 does not exist.")
                           .arg(QDir::toNativeSeparators(path)),
                       QString(), QMessageBox::Warning);
}

bool RMainWindow::spawnViewer(const QString &path, bool createWhenMissing)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        // Opening for writing creates the file empty. This is reached only when the path does not
        // exist, so no existing content is truncated, and without createWhenMissing the open is
        // not even tried.
        QFile file(path);
        if (!createWhenMissing || !file.open(QIODevice::WriteOnly))
            return false;
        file.close();
    }
    if (m_viewerCommand.trimmed().isEmpty()) {
        // Without a viewer of the settings the program uses the desktop's,
        // and where there is none its own window.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
            showInProgramViewer(path);
        return true;
    }
    // The command of the settings may carry options of its own; the file
    // is one further argument whatever characters its path holds.
    QStringList arguments = QProcess::splitCommand(m_viewerCommand);
    // A setting of "C:/My Tools/ed.exe" -r, with the quotes, gives the program C:/My Tools/ed.exe
    // and the argument -r, after which the file is added last. The empty check protects
    // takeFirst().
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    arguments << QDir::toNativeSeparators(path);
    if (program.isEmpty() || !QProcess::startDetached(program, arguments))
        ::showMessageBox(this, QString(), QStringLiteral("Viewer could not be started"),
                         QStringLiteral("Command:\n") + m_viewerCommand + QLatin1Char(' ') + path
                             + QStringLiteral("\nfailed!"),
                         QMessageBox::Warning);
    // True even after a failed start, which has been reported above. False is kept for an empty
    // path or a file that is missing or cannot be created, because viewFileOrSayMissing answers it
    // with its own message.
    return true;
}

QString RMainWindow::helpPageUrl(int kind) const
{
    QString page;
    switch (kind) {
    case 0:
        // A guide file that has been set takes precedence over the one in the documentation
        // folder.
        page = m_guideFile.isEmpty() ? m_docDir + QStringLiteral("huxGuide.htm") : m_guideFile;
        break;
    case 1:
        page = m_docDir + QStringLiteral("huxGettingStarted.htm");
        break;
    case 2:
        page = m_docDir + QStringLiteral("huxHowTo.htm");
        break;
    case 3:
        page = m_docDir + QStringLiteral("guide.htm");
        break;
    default:
        // An unknown kind yields a bare prefix without a page, so callers cannot detect it by
        // testing for an empty string.
        return QStringLiteral("file:///");
    }
    // "file:///C:/doc/x.htm" on Windows, "file:///opt/doc/x.htm" here.
    return QUrl::fromLocalFile(page).toString();
}

void RMainWindow::showCalculatorHelp()
{
    // The calculator is no dialog of the common base: its topic goes the
    // dialogs' way.
    showHelpTopic(QStringLiteral("IDH_HUXCALCULATORUTIL"));
}

// Each part puts its separator in front only when something precedes it. Name and bit width alone
// give "Tidescope - 64 bit", the platform alone "(Linux)". Whatever text held before is discarded.
void RMainWindow::versionString(QString &text, bool withName, bool withVersion,
                                bool withBitWidth, bool withPlatform)
{
    text.clear();
    if (withName)
        text = QStringLiteral("Tidescope");
    if (withVersion) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1String(Version);
    }
    if (withBitWidth) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        // WordSize is that of the build: a 32 bit program on a 64 bit system says 32.
        text += QStringLiteral("%1 bit").arg(QSysInfo::WordSize);
    }
    if (withPlatform) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
#ifdef Q_OS_WIN
        text += QStringLiteral("(Windows)");
#else
        text += QStringLiteral("(Linux)");
#endif
    }
}

// --- Accessors ------------------------------------------------------------------------

void RMainWindow::hideDocks()
{
    for (int kind : {RDockWidget::StationDock, RDockWidget::IsosurfaceDock, RDockWidget::SampleDock}) {
        if (RDockWidget *dock = dockWidget(kind))
            dock->hide();
    }
    // repaint() paints at once instead of waiting for the event loop.
    repaint();
}

void RMainWindow::hideStatusBarLabels()
{
    for (QLabel *label : qAsConst(m_labels))
        label->hide();
}

int RMainWindow::tabIndex(const QString &text) const
{
    // The text must match exactly, including case. The result is -1 when no tab has it, and the
    // first index when several do.
    return tabTexts().indexOf(text);
}
