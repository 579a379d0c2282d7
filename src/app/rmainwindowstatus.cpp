// The application status as the main window shows it: the six status-bar
// fields, the run log, the messages of the status codes, questions and the
// progress display of long operations.

#include "rmainwindow.h"

#include "rdockwidget.h"

#include "fileutils.h"
#include "huxerror.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rsection.h"
#include "rtextfont.h"
#include "rview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTextStream>

namespace {

// Inspecting and Printing have no text here, so setStatus called with one of them and no text
// leaves field 0 empty.
QString defaultStatusText(int status)
{
    switch (status) {
    case AppStatus::NoCollection:
        return QStringLiteral("Choose File>Open to open or File>New to create a collection.");
    case AppStatus::Ready:
        return QStringLiteral("Ready");
    case AppStatus::LayoutEditing:
        return QStringLiteral("Change Layout:  R-MSE-CLICK menu.");
    case AppStatus::Working:
        return QStringLiteral("Working...");
    case AppStatus::MovingCanvas:
        return QStringLiteral("Move Canvas...");
    case AppStatus::MovingObject:
        return QStringLiteral("Move Graphics Object...");
    default:
        return QString();
    }
}

// Tasks whose abort asks first, and the question they ask.
QString abortQuestion(int task)
{
    switch (task) {
    case 1:
    case 14:
    case 18:
    case 19:
    case 22:
    case 31:
        return QStringLiteral("Really want to abort?");
    case 16:
        return QStringLiteral("Really want to abort and delete exported data");
    // An empty question means that onProgress lets the abort stand without asking.
    default:
        return QString();
    }
}

// Maps a task to the status shown while it runs. Whatever is returned here must also be part of
// ProgressBits, or onProgress would take its own status for a foreign one at each call and save it
// as the one to return to.
int displayStatus(int task)
{
    if (task == 27 || task == 28)
        return AppStatus::Inspecting;
    if (task == 26 || task == 33 || task == 34)
        return AppStatus::Printing;
    return AppStatus::Working;
}

constexpr int ProgressBits = AppStatus::Working | AppStatus::Inspecting | AppStatus::Printing;

} // namespace

// Sets the application status and the fields that depend on it. An empty text selects the default
// one for the status.
void RMainWindow::setStatus(int status, const QString &text)
{
    AppStatus::instance().setStatus(status);
    // All fields are emptied first, the access mode among them. Field 0 and the view's fields are
    // filled again below, so the clearing has to come before them.
    if (status == AppStatus::NoCollection)
        for (int i = 0; i < m_labels.size(); ++i)
            setStatusBarLabel(i, QString(), QString());
    setStatusBarLabel(0, text.isEmpty() ? defaultStatusText(status) : text, QString());
    updateViewStatus(currentView());
}

// The collection manager sets the status when a collection has come or
// gone. The status may already be the one it sets (the empty canvas sets
// "no collection" while the collection is still being closed), so the
// actions are enabled afresh for what is open now.
void RMainWindow::setAppStatus(int status, const QString &text)
{
    // Has to be read before setStatus, because afterwards the two values would agree in any case.
    const bool unchanged = AppStatus::instance().status() == status;
    setStatus(status, text);
    if (unchanged)
        enableActionStatusChanged(status);
}

void RMainWindow::setStatusBarLabel(int index, const QString &text, const QString &toolTip)
{
    QLabel *label = statusBarLabel(index);
    if (!label)
        return;
    // The view's and the filter's fields are set again after every step of
    // an opening with what they already show: painting them anew at once
    // would only repeat the same pixels.
    if (label->text() == text && label->toolTip() == toolTip)
        return;
    label->setText(text);
    label->setToolTip(toolTip);
    // Painted at once, not at the next pass of the event loop, so that the text also appears while
    // a long operation keeps the loop from running.
    label->repaint();
}

QLabel *RMainWindow::statusBarLabel(int index) const
{
    // Null for an index out of range, which includes every index while the labels have not been
    // made; callers test for it.
    return index >= 0 && index < m_labels.size() ? m_labels[index] : nullptr;
}

void RMainWindow::setSBModeMessage(QString msg)
{
    // Shares field 5 with the view's name, so the next updateViewStatus replaces the message.
    setStatusBarLabel(5, msg, QString());
}

void RMainWindow::showAccessMode(int mode, int lockState)
{
    // The mode is tested first: the lock state matters only if read and write access was asked
    // for. With that mode, a lock state of 1 gives RW and any other value gives R-.
    if (mode != RCollectionManager::ReadWriteAccess)
        setStatusBarLabel(2, QStringLiteral("R"), QStringLiteral("ReadOnly access"));
    else if (lockState != 1)
        setStatusBarLabel(2, QStringLiteral("R-"),
                          QStringLiteral("ReadOnly access because of other users"));
    else
        setStatusBarLabel(2, QStringLiteral("RW"), QStringLiteral("ReadWrite access"));
}

void RMainWindow::updateViewStatus(RView *view)
{
    // The texts start empty, so without a view, a collection or a map window fields 4 and 5 are
    // blanked rather than left with the last view's data.
    QString viewText, viewTip, filterText, filterTip;
    RCollection *collection = currentCollection();
    if (view && collection && view->mapWindow()) {
        const int shown = view->mapWindow()->stationPoints().count();
        const int total = collection->stationCount();
        // With 120 of 500 stations shown, the field reads "120 / 500: " and the view's name, with
        // a star added if the view is modified. The filter field then shows S; with all 500 shown
        // it shows a dash and the tip says inactive.
        viewText = QStringLiteral("%1 / %2: %3").arg(shown).arg(total).arg(view->viewName());
        if (view->isModified())
            viewText += QStringLiteral(" *");
        viewTip = QStringLiteral("Viewing %1 of %2 stations.\nView:\t%3")
                      .arg(shown)
                      .arg(total)
                      .arg(QDir::toNativeSeparators(view->viewFilePath()));
        const RSection *section = view->section();
        if (section && section->isDefined())
            viewTip += QStringLiteral("\nSection:\t%1\n\t%2 Stations, %3 Samples")
                           .arg(QDir::toNativeSeparators(section->filePath()))
                           .arg(section->stationPositions().size())
                           .arg(section->sampleCount());
        // Tabs are matched by their text, so a tab has to carry the view's name to get the tip.
        if (m_tabBar)
            for (int i = 0; i < m_tabBar->count(); ++i)
                if (m_tabBar->tabText(i) == view->viewName())
                    m_tabBar->setTabToolTip(i, viewTip);
        filterText = shown == total ? QStringLiteral("-") : QStringLiteral("S");
        filterTip = QStringLiteral("Station selection filter %1active")
                        .arg(shown == total ? QStringLiteral("in") : QString());
    }
    setStatusBarLabel(5, viewText, viewTip);
    setStatusBarLabel(4, filterText, filterTip);
}

void RMainWindow::clearStatusBarLabels()
{
    // Clears the texts but not the tool tips, and paints at once as setStatusBarLabel does.
    for (QLabel *label : qAsConst(m_labels)) {
        label->clear();
        label->repaint();
    }
}

void RMainWindow::restoreStatusBarLabels()
{
    statusBar()->clearMessage();
    for (QLabel *label : qAsConst(m_labels))
        label->show();
    statusBar()->repaint();
}

void RMainWindow::setBusyMessage(const QString &text)
{
    // An empty text ends the busy state: the temporary message goes, the hidden fields come back
    // and the canvas gets its arrow cursor. Each call with a text therefore needs a later call
    // without one; RBusyMessage pairs them.
    if (text.isEmpty()) {
        restoreStatusBarLabels();
        if (m_canvas)
            m_canvas->setCursor(Qt::ArrowCursor);
        return;
    }
    for (QLabel *label : qAsConst(m_labels))
        label->hide();
    statusBar()->showMessage(text + QStringLiteral("  Please wait ..."));
    if (m_canvas)
        m_canvas->setCursor(Qt::WaitCursor);
}

void RMainWindow::layoutStatusBar()
{
    // The geometry is meaningful only once the window is shown, and the indexes below need the
    // full set of fields.
    if (!m_shown || m_labels.size() != StatusBarFieldCount)
        return;
    // A centimetre of the text font's landscape page on the desktop.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double u =
        (screen ? screen->geometry().width() : 1280) / RTextFont::instance().pageSize().width();
    const int h = statusBar()->height();
    const int right = width() - menuBar()->height() + 6;
    int edge = right;
    // Widths of fields 5, 4, 3 and 2, which are placed from the right edge leftwards. With right =
    // 1000 and u = 50 they are 300, 15, 27 and 22, which leaves edge at 636.
    const int widths[] = {std::min(30 * right / 100, int(6.5 * u)), int(0.3 * u),
                          int(0.55 * u), int(0.45 * u)};
    for (int i = 0; i < 4; ++i) {
        edge -= widths[i];
        m_labels[5 - i]->setGeometry(edge, 0, widths[i], h);
    }
    // Field 1 takes 38 percent of what is left, up to 6.5 units, and field 0 gets the rest. With
    // edge at 636 and u = 50, field 1 is 241 wide and field 0 is 395.
    const int first = std::min(int(0.38 * edge), int(6.5 * u));
    m_labels[1]->setGeometry(edge - first, 0, first, h);
    m_labels[0]->setGeometry(0, 0, edge - first, h);
    // The bar does not follow its field by itself, so it is made anew at the field's new size.
    if (m_progressBar)
        createProgressBar();
    const int s = h * 110 / 100;
    for (QPushButton *button : qAsConst(m_buttons))
        button->setMaximumSize(s, s);
    // The docks fit the new height.
    for (int kind : {RDockWidget::StationDock, RDockWidget::IsosurfaceDock, RDockWidget::SampleDock}) {
        if (RDockWidget *dock = dockWidget(kind))
            dock->updateSizeLimits();
    }
    if (m_canvas)
        m_canvas->updateScrollable();
}

void RMainWindow::createProgressBar()
{
    int value = 0;
    if (m_progressBar) {
        // When a running display is laid out again, the value is carried over to the new bar, so
        // the progress shown does not fall back to 0.
        value = m_progressBar->value();
        delete m_progressBar;
    }
    QLabel *field = statusBarLabel(1);
    if (!field)
        return;
    // As a child of field 1 the bar covers that label and is placed in the label's own
    // coordinates.
    m_progressBar = new QProgressBar(field);
    m_progressBar->setRange(0, 100);
    m_progressBar->setGeometry(0, 0, field->width(), field->height());
    m_progressBar->setTextVisible(true);
    m_progressBar->setValue(value);
    m_progressBar->show();
}

void RMainWindow::addSessionLogLine(int kind, const QString &text)
{
    // Indexed by the kind, so the order must follow LogKind, and a kind added after LogWarning
    // needs both an entry here and a wider range test below.
    static const char *const prefixes[] = {"FAILURE\t", "SUCCESS\t", "INFO\t", "WARNING\t"};
    if (m_runLogFile.isEmpty() || kind < 0 || kind > LogWarning)
        return;
    // The file is opened for each line and closed on return, so no line waits in a buffer between
    // calls. The stream is declared after the file and so is destroyed first, which flushes it
    // while the file is still open. If the file can't be opened, the line is dropped.
    QFile file(m_runLogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << prefixes[kind] << text << '\n';
}

void RMainWindow::addSessionLogLine(LogKind kind, const QString &text)
{
    addSessionLogLine(int(kind), text);
}

QString RMainWindow::statusMessage(int status, const QString &path)
{
    const QString shortPath = shortenPath(path, 90, true);
    const QString inUse = QStringLiteral(
        "\n\nIf the collection exists and is currently used by another application, close it and "
        "try again.");
    switch (status) {
    case HUX::CollReadOnly:
        return QStringLiteral("Collection files are write-protected! Data may not be modified!");
    case HUX::UnknownFileTypeErr:
        return QStringLiteral("Unknown file type:\nDon't know how to open file\n%1").arg(shortPath);
    // Names the folder part of the path: for /data/x/a.txt the message shows /data/x.
    case HUX::NoSuchDirErr:
        return QStringLiteral("Directory\n%1\ndoes not exist!")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case HUX::DirCreateErr:
        return QStringLiteral("Directory could not be created!");
    case HUX::FileOpenErr:
        return QStringLiteral("Could not open file:\n\n%1").arg(shortPath);
    case HUX::FileReadErr:
        return QStringLiteral("Read error in file:\n\n%1").arg(shortPath);
    case HUX::FileWriteErr:
        return QStringLiteral("Error when writing to file:\n\n%1").arg(shortPath);
    case HUX::FileErr:
        return QStringLiteral("A general error occurred with file:\n\n%1").arg(shortPath);
    case HUX::CollOpenErr:
        return QStringLiteral("Collection  %1\ncould not be opened!\n\nReason: Collection currently "
                              "locked by another application, collection format not supported, "
                              "collection files corrupted, or wrong password.")
            .arg(shortPath);
    case HUX::CollCreateErr:
        return QStringLiteral("Could not create collection\n%1 !%2").arg(shortPath, inUse);
    case HUX::CollDelErr:
        return QStringLiteral("Could not delete collection\n%1 !%2").arg(shortPath, inUse);
    case HUX::CollCopyErr:
        return QStringLiteral("Could not copy collection\n%1 !%2").arg(shortPath, inUse);
    case HUX::CollFormatUnsupported:
        return QStringLiteral("Collection format is not supported!");
    case HUX::CollReadErr:
        return QStringLiteral("Could not read from collection\n%1 !").arg(shortPath);
    case HUX::CollRenameErr:
        return QStringLiteral("Could not rename collection\n%1 !").arg(shortPath);
    case HUX::CollWriteErr:
        return QStringLiteral("Could not write to collection\n%1 !").arg(shortPath);
    case HUX::CollNotSorted:
        return QStringLiteral(
            "Collection could not be sorted! Original source collection will be kept.");
    case HUX::ImportErr:
        return QStringLiteral("An error occurred during data import. File:\n\n%1").arg(shortPath);
    case HUX::AnalyzeFileErr:
        return QStringLiteral("An error occurred while analyzing input file(s):\n\n%1")
            .arg(shortPath);
    // For this code the path argument carries the expression rather than a file name.
    case HUX::MacroErr:
        return QStringLiteral("Syntax error in expression:\n\n%1").arg(shortPath);
    case HUX::VarNotFound:
        return QStringLiteral("A required variable was not identified! Check the key variables "
                              "associations via 'Collection>Identify Key Variables'.");
    case HUX::PSPreambleNotFound:
        return QStringLiteral(
            "Postscript preamble file not found!\nNo postscript file has been written.");
    case HUX::StatIDOutOfRange:
        return QStringLiteral("The requested station is not in the collection!");
    case HUX::InvalidStationData:
        return QStringLiteral("The data of the station are invalid!");
    // Reached by NoErr and also by codes without a text of their own. reportStatus filters out
    // NoErr and UserAbort before it asks for a message.
    default:
        return QStringLiteral("No error.");
    }
}

void RMainWindow::reportStatus(HUX::Status status, const QString &title, const QString &path)
{
    if (status == HUX::NoErr || status == HUX::UserAbort || m_quiet)
        return;
    // What failed where, as the operation recorded it; a detail about some
    // other file is an earlier failure's, not this one's reason.
    const QString detail = HUX::lastErrorText();
    const QFileInfo reported(path);
    // The path without its last suffix: /data/run.v2.txt gives /data/run.v2. A detail that names a
    // companion file with the same base name is thus also taken as being about this file. The stem
    // uses native separators, while the path is compared as given.
    const QString stem = QDir::toNativeSeparators(reported.path() + QLatin1Char('/') + reported.completeBaseName());
    const bool aboutThisFile = !path.isEmpty() && !detail.isEmpty()
                               && (detail.contains(path) || detail.contains(stem));
    showMessageBox(title, statusMessage(status, path), aboutThisFile ? detail : QString(), WarningIcon);
}

QMessageBox::StandardButton RMainWindow::question(const QString &title, const QString &text,
                                                  bool *ask,
                                                  QMessageBox::StandardButton defaultAnswer,
                                                  bool withCancel)
{
    // The default answer serves quiet runs alone; the box shown to the user preselects Cancel or
    // No instead.
    if (m_quiet)
        return defaultAnswer;
    // Once the ask flag is false, no box appears and the refusal is returned: Cancel if the
    // question offers it, otherwise No. Any answer but Yes clears the flag below, so one refusal
    // also answers the later questions that share it.
    if (ask && !*ask)
        return withCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // A long operation may have set a wait cursor for the whole application. The arrow is stacked
    // on top of it while the box is open, and the restore uncovers the wait cursor again.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = QMessageBox::question(
        this, title, text, buttons, withCancel ? QMessageBox::Cancel : QMessageBox::No);
    QApplication::restoreOverrideCursor();
    if (ask && answer != QMessageBox::Yes)
        *ask = false;
    return answer;
}

void RMainWindow::startProgressDisplay(int task)
{
    // Kept for the whole display, because it decides both whether a wait cursor is set and whether
    // one is taken away at the end. The old status is saved before it is replaced.
    m_display.inspecting = task == 27 || task == 28;
    m_display.savedStatus = AppStatus::instance().status();
    AppStatus::instance().setStatus(displayStatus(task));
}

// The first call below 100 percent opens the display, later ones update it, and a call with 100 or
// more closes it. The work has to make that last call after an abort too, or the bar, the status
// and the cursor stay. A result of true asks the work to stop.
bool RMainWindow::onProgress(double percent, int task, int depth, bool check)
{
    if (!m_progressBar) {
        // Work that reports its end without having opened a display has nothing to close.
        if (percent >= 100.0)
            return false;
        startProgressDisplay(task);
        QLabel *field = statusBarLabel(0);
        m_display.savedText = field ? field->text() : QString();
        createProgressBar();
        if (!m_display.inspecting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_progressEventsClock.start();
    } else if (percent >= 100.0) {
        // Brings back the status and the text from before the work. The last task and depth are
        // reset too, so that the next operation writes its own text.
        setStatus(m_display.savedStatus, m_display.savedText);
        if (!m_display.inspecting)
            QApplication::restoreOverrideCursor();
        m_display.lastTask = 0;
        m_display.lastDepth = 0;
        delete m_progressBar;
        return false;
    }
    // The text is set only when the task or its depth changes, not at every percent.
    if (task != m_display.lastTask || depth != m_display.lastDepth) {
        setStatusBarLabel(0, m_progress->statusText(QString()), QString());
        m_display.lastTask = task;
        m_display.lastDepth = depth;
    }
    if (!AppStatus::instance().masked(ProgressBits)) {
        // Something changed the status meanwhile; the display takes it over
        // again, and the wait cursor stays as it began.
        m_display.savedStatus = AppStatus::instance().status();
        AppStatus::instance().setStatus(displayStatus(task));
    }
    if (m_progressBar)
        m_progressBar->setValue(int(percent));
    // The bar and the status are painted, and an Escape reaches the work,
    // at the next pass.
    if (m_progressEventsClock.elapsed() >= ProgressEventsIntervalMs) {
        QCoreApplication::processEvents();
        // Restarted after the events are handled, so the interval counts from the end of that pass
        // and slow events don't make the next call process them again at once.
        m_progressEventsClock.start();
    }
    if (check && m_progress->isAborted()) {
        const QString ask = abortQuestion(task);
        // Any answer but Yes clears the abort, and the work goes on. A quiet run skips the
        // question and the abort stands.
        if (!ask.isEmpty() && !m_quiet)
            m_progress->setAborted(question(RProgress::taskName(task), ask, nullptr,
                                            QMessageBox::Yes, false)
                                   == QMessageBox::Yes);
    }
    return m_progress->isAborted();
}

// Shows a busy message for the lifetime of the object. In field zero the other fields stay visible
// and the old text is kept for the destructor; otherwise the message replaces all fields. A null
// window makes both ends do nothing.
RBusyMessage::RBusyMessage(RMainWindow *window, const QString &message, bool inFieldZero)
    : m_window(window), m_inFieldZero(inFieldZero)
{
    if (!m_window)
        return;
    const QString text = message + QStringLiteral("  Please wait ...");
    if (m_inFieldZero) {
        QLabel *field = m_window->statusBarLabel(0);
        m_previousText = field ? field->text() : QString();
        m_window->setStatusBarLabel(0, text, QString());
        if (m_window->canvas())
            m_window->canvas()->setCursor(Qt::WaitCursor);
    } else {
        // Passed without the "Please wait" ending, which setBusyMessage adds itself.
        m_window->setBusyMessage(message);
    }
}

RBusyMessage::~RBusyMessage()
{
    if (!m_window)
        return;
    if (m_inFieldZero) {
        m_window->setStatusBarLabel(0, m_previousText, QString());
        if (m_window->canvas())
            m_window->canvas()->setCursor(Qt::ArrowCursor);
    } else {
        // The empty text is the signal for setBusyMessage to bring the fields back.
        m_window->setBusyMessage(QString());
    }
}
