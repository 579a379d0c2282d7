// Command files: the program's batch mode. Each line holds one command,
// its keyword the first word of the line; the commands call the same
// operations of the collection manager, the views and the importer as the
// menus do, with the main window in quiet mode for the whole run.

#include "rmainwindow.h"

#include "dlgidentifyvar.h"
#include "dlgncemulation.h"
#include "dlgselectncemulation.h"
#include "fileutils.h"
#include "huxerror.h"
#include "rannotation.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rfilekind.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rimportservice.h"
#include "risostationlist.h"
#include "rmessagelog.h"
#include "rprogress.h"
#include "rprojector.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewdoc.h"
#include "sysutils.h"
#include "textfiles.h"
#include "textutils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <cstdio>

namespace {

enum {
    ExecutingBatchTask = 3,
    SaveViewAsAction = 62,
    MaxFields = 20,
    Utf16File = 11
};

const char *const FullScreenMapView = "$FullScreenMap$";

// What the importer asks of the main window in a batch run.
class BatchImportHost : public RImportHost
{
public:
    explicit BatchImportHost(RMainWindow *window) : m_window(window) {}
    QString sessionDir() const override { return m_window->sessionDir(); }
    QString settingsFilePath() const override { return m_window->settingsFilePath(); }
    QString userFolder() const override { return m_window->userFolder(); }
    QString installationFolder() const override { return m_window->installationFolder(); }
    RProgress *progress() const override { return m_window->progress(); }
    void setVariableIdentificationTitle(const QString &) override {}
    // A netCDF file opened by the user offers the stored layouts and the
    // set-up wizard; quiet runs set the layout up without asking.
    bool selectNetCdfEmulation(const QString &dir, const QStringList &views, QString &file) override
    {
        return !m_window->isQuiet() && chooseNetCdfEmulation(m_window, dir, views, file);
    }
    bool runNetCdfEmulationWizard(RCollection *collection, RImporter *importer) override
    {
        return !m_window->isQuiet()
               && runNetCdfSetupWizard(m_window, collection, importer, [this](const QString &path) {
                      return m_window->spawnViewer(path, false);
                  });
    }
    bool hasNetCdfEmulationWizard() const override { return !m_window->isQuiet(); }
    // The import read stations through the shared record: the current
    // station is read again, as after an interactive import.
    void refreshCurrentStation() override { m_window->refreshCurrentStation(); }

private:
    RMainWindow *m_window;
};

// The state of one run of a command file.
struct CommandRun
{
    QString cmdFilePath; // as the caller passed it
    QString batchLogPath;
    QString baseDir;
    QList<QPair<QString, QString>> variables; // "%name%" and value
    int style[5] = {16, 0, -1, -1, -1};       // size, text, background, frame, frame width
    bool quit = false;
    RMessageLog log;
    int lineNumber = 0;
    QFile *file = nullptr;
    QString error; // why the current command failed
    // Lines that were skipped because they were not understood, and views
    // that could not be read: the run goes on and fails at its end.
    int problems = 0;
    // The current line held bytes that are not UTF-8: a name of it is not
    // the one the user wrote.
    bool lineNotUtf8 = false;
};

bool isUtf8Text(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Command files are UTF-8: a byte of another encoding (Latin-1, say) in a
// name would give a file of another name than the one written.
QString notUtf8Name(const QString &path)
{
    return QStringLiteral("%1: the name holds bytes that are not UTF-8 text; a file of it would "
                          "have another name")
        .arg(QDir::toNativeSeparators(path));
}

// A refusal's own sentence followed by what failed where, when that was
// recorded.
QString withDetail(const QString &sentence, const QString &detail)
{
    if (detail.isEmpty())
        return sentence;
    const QString more = detail.endsWith(QLatin1Char('.')) ? detail : detail + QLatin1Char('.');
    return sentence + QLatin1Char(' ') + more.left(1).toUpper() + more.mid(1);
}

// The leading integer of a text ("%d"); false when it does not start with
// one.
bool leadingInt(const QString &text, int *value)
{
    const QByteArray bytes = text.toLatin1();
    return std::sscanf(bytes.constData(), "%d", value) == 1;
}

// The leading real number of a text ("%g", single precision).
bool leadingFloat(const QString &text, double *value)
{
    const QByteArray bytes = text.toLatin1();
    float f = 0.0f;
    if (std::sscanf(bytes.constData(), "%g", &f) != 1)
        return false;
    *value = double(f);
    return true;
}

// The argument text split at "," into at most MaxFields trimmed fields.
QStringList splitFields(const QString &text)
{
    QStringList fields = text.split(QLatin1Char(','));
    while (fields.size() > MaxFields)
        fields.removeLast();
    for (QString &field : fields)
        field = field.trimmed();
    return fields;
}

QString field(const QStringList &fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

QString resolvePath(const CommandRun &run, const QString &path)
{
    if (path.isEmpty())
        return path;
    // Without a base directory a relative path means the program's current
    // folder; it is made absolute there, so that the collections and views
    // remember where they are.
    if (run.baseDir.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    return resolveRelativePath(path, run.baseDir);
}

void setVariable(CommandRun &run, const QString &name, const QString &value)
{
    const QString key = QStringLiteral("%%1%").arg(name);
    for (auto &entry : run.variables) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    run.variables.append(qMakePair(key, value));
}

// The view after a command changed it; a marked redraw also tells that the
// view has unsaved changes.
void redrawView(RMainWindow *window, RView *view, bool mark)
{
    if (mark)
        view->setModified(true);
    RCanvas *canvas = window->canvas();
    if (canvas && canvas->backBuffer())
        view->updateView(-1, true);
}

bool isReadWrite(const RCollection *collection)
{
    return collection && collection->effectiveAccessMode() == RCollectionManager::ReadWriteAccess;
}

bool fail(CommandRun &run, const QString &reason)
{
    run.error = reason;
    return false;
}

} // namespace

int RMainWindow::readCommandFileLine(QIODevice &file, QByteArray *line)
{
    line->clear();
    if (file.atEnd())
        return 0;
    *line = file.readLine();
    const int lf = line->indexOf('\n');
    if (lf >= 0)
        line->truncate(lf);
    const int cr = line->indexOf('\r');
    if (cr >= 0)
        line->truncate(cr);
    if (line->size() > MaxCommandLineLength) {
        line->clear();
        return -1;
    }
    return 1;
}

int RMainWindow::importFormatId(const QString &keyword)
{
    static const struct
    {
        const char *keyword;
        int action;
    } table[] = {{"ARGOPROFILES", 121},         {"ARGOTRAJECTORIES", 122},
                 {"CORA", 126},                 {"GTSPP", 123},
                 {"GOCD", 134},                 {"GOSUD", 133},
                 {"MEDATLAS", 124},             {"MEDATLASPROFILES", 124},
                 {"MEDATLASTIMESERIES", 124},   {"MEDATLASSEDIMENTTRAP", 124},
                 {"WORLDOCEANDATABASE", 132}};
    for (const auto &entry : table) {
        if (keyword == QLatin1String(entry.keyword))
            return entry.action;
    }
    return -1;
}

bool RMainWindow::identifyVariable(const QString &text, int *index)
{
    // Command files never stop at this question.
    RCollection *collection = currentCollection();
    if (m_quiet || !collection || !index)
        return false;
    DlgIdentifyVar dialog(this, collection, m_identificationTitle, text, index);
    return dialog.exec() == QDialog::Accepted;
}

bool RMainWindow::identifyVariable(RCollection *collection, const QString &title,
                                   const QString &label, int *parameter)
{
    if (m_quiet || !collection || !parameter)
        return false;
    DlgIdentifyVar dialog(this, collection, title, label, parameter);
    return dialog.exec() == QDialog::Accepted;
}

std::function<bool(const QString &, int &)> RMainWindow::identifyVarCallback()
{
    return [this](const QString &text, int &index) { return identifyVariable(text, &index); };
}

void RMainWindow::setIdentificationTitle(const QString &title)
{
    m_identificationTitle = title.isEmpty() ? QStringLiteral("Variable Identification") : title;
}

void RMainWindow::ensureImportService()
{
    if (!m_manager || m_manager->importerFactory())
        return;
    if (!m_batchImportHost)
        m_batchImportHost = std::make_shared<BatchImportHost>(this);
    m_batchImportService =
        std::make_shared<RImportService>(m_batchImportHost.get(), m_manager.get(), nullptr);
    m_manager->setImporterFactory(m_batchImportService.get());
}

void RMainWindow::onProcessCommandFile(QString cmdFilePath)
{
    processCommandFile(cmdFilePath, nullptr, true);
    // A run started from the window (its menu, a dropped command file)
    // lists its problems in a box at its end: the terminal and the session
    // log are not where its user looks.
    if (!m_lastRunProblems.isEmpty())
        showMessageBox(QStringLiteral("Command File"),
                       QStringLiteral("The command file %1 did not run through:")
                           .arg(QDir::toNativeSeparators(cmdFilePath)),
                       m_lastRunProblems.join(QLatin1Char('\n')), 2);
}

namespace {

// One command of a run: the keyword (the line's first word) and the
// argument text after it. True when the command did not fail.
class CommandRunner
{
public:
    CommandRunner(RMainWindow *window, CommandRun &run) : w(window), r(run) {}

    bool execute(const QString &keyword, const QString &args, const QString &line);

private:
    RCollectionManager *manager() const { return w->collectionManager(); }
    RView *view() const
    {
        return manager() && manager()->isCollectionOpen() ? w->currentView() : nullptr;
    }
    bool needView(RView **v)
    {
        *v = view();
        if (!*v)
            return fail(r, QStringLiteral("No view is open."));
        return true;
    }

    bool openCollection(const QStringList &fields);
    bool openDataFile(const QStringList &fields);
    bool createCollection(const QStringList &fields);
    bool deleteCollection(const QString &args);
    bool saveView(const QStringList &fields);
    bool loadView(const QString &name);
    void setAnnotationStyle(const QString &args);
    void setAxisFullRanges(const QString &args);
    void setAxisRange(const QStringList &fields);
    void createAnnotation(const QStringList &fields, const QString &line);
    bool exportGraphics(const QStringList &fields);
    bool exportData(const QString &args);
    bool importData(const QStringList &fields);
    bool deleteStationsMatching(const QString &line);
    void warn(const QString &what);
    QString unreadView(const QString &viewName, const QString &why);

    RMainWindow *w;
    CommandRun &r;
};

bool CommandRunner::execute(const QString &keyword, const QString &args, const QString &line)
{
    if (keyword == QLatin1String("open_collection"))
        return openCollection(splitFields(args));
    if (keyword == QLatin1String("open_data_file"))
        return openDataFile(splitFields(args));
    if (keyword == QLatin1String("create_collection"))
        return createCollection(splitFields(args));
    if (keyword == QLatin1String("delete_collection"))
        return deleteCollection(args);
    if (keyword == QLatin1String("save_view"))
        return saveView(splitFields(args));
    if (keyword == QLatin1String("load_view"))
        return loadView(RViewDoc::resolveViewName(args, r.baseDir, QString()));
    if (keyword == QLatin1String("load_cfg"))
        return loadView(resolvePath(r, args));
    if (keyword == QLatin1String("set_base_directory")) {
        r.baseDir = args;
        if (!r.baseDir.endsWith(QLatin1Char('/')) && !r.baseDir.endsWith(QLatin1Char('\\')))
            r.baseDir += QLatin1Char('/');
        return true;
    }
    if (keyword == QLatin1String("set_var")) {
        // The value is everything after the first "=", so that it may hold
        // one itself.
        const int eq = args.indexOf(QLatin1Char('='));
        const QString name = args.left(eq).trimmed();
        if (eq >= 0 && !name.isEmpty())
            setVariable(r, name, args.mid(eq + 1).trimmed());
        return true;
    }
    if (keyword == QLatin1String("set_annotation_style")) {
        setAnnotationStyle(args);
        return true;
    }
    if (keyword == QLatin1String("set_axis_full_ranges")) {
        setAxisFullRanges(args);
        return true;
    }
    if (keyword == QLatin1String("set_axis_range")) {
        setAxisRange(splitFields(args));
        return true;
    }
    if (keyword == QLatin1String("create_annotation")) {
        createAnnotation(splitFields(args), line);
        return true;
    }
    if (keyword == QLatin1String("export_graphics"))
        return exportGraphics(splitFields(args));
    if (keyword == QLatin1String("export_3d_data")) {
        // The 3-D viewer's input of one window; never fails, the viewer is
        // not started.
        const QStringList fields = splitFields(args);
        bool isInt = false;
        const int windowId = fields.isEmpty() ? 0 : fields.first().toInt(&isInt);
        if (RView *view = w->currentView(); isInt && view) {
            QString written;
            view->exportWindowData(&written, 162, windowId, true);
        }
        return true;
    }
    if (keyword == QLatin1String("export_isoanimation"))
        return true; // accepted; the animation export joins with its dialog
    if (keyword == QLatin1String("export_data"))
        return exportData(args);
    if (keyword == QLatin1String("import_data"))
        return importData(splitFields(args));
    if (keyword == QLatin1String("quit")) {
        r.quit = true;
        return true;
    }
    if (keyword == QLatin1String("delete_stations_matching"))
        return deleteStationsMatching(line);
    // A misspelt keyword would otherwise pass for a run that did its work.
    if (!keyword.isEmpty())
        warn(QStringLiteral("unknown command \"%1\"; the line is skipped.").arg(keyword));
    return true;
}

void CommandRunner::warn(const QString &what)
{
    ++r.problems;
    w->reportRunProblem(RMainWindow::LogWarning, QStringLiteral("Command file %1, line %2: %3")
                                                     .arg(r.cmdFilePath)
                                                     .arg(r.lineNumber)
                                                     .arg(what));
}

QString CommandRunner::unreadView(const QString &viewName, const QString &why)
{
    // A view file that exists but could not be read leaves the default view
    // in its place; the view then has another file.
    RView *v = view();
    if (!v || viewName.startsWith(QLatin1Char('$')) || !QFileInfo(viewName).isFile())
        return QString();
    if (QFileInfo(v->viewFilePath()) == QFileInfo(viewName))
        return QString();
    QString text = QStringLiteral("the view file %1 could not be read")
                       .arg(QDir::toNativeSeparators(QFileInfo(viewName).absoluteFilePath()));
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why);
    return text + QStringLiteral("; the default view is shown instead.");
}

bool CommandRunner::openCollection(const QStringList &fields)
{
    manager()->closeCollection(true, true);
    const QString path = resolvePath(r, field(fields, 0));
    if (path.isEmpty())
        return fail(r, QStringLiteral("No collection file given."));
    if (r.lineNotUtf8)
        return fail(r, withDetail(QStringLiteral("The collection could not be opened."),
                                  notUtf8Name(path)));
    QString notRegular;
    if (QFileInfo::exists(path) && !QFileInfo(path).isDir() && !isRegularFileToRead(path, &notRegular))
        return fail(r, QStringLiteral("The collection could not be opened: %1.").arg(notRegular));
    const QString viewField = field(fields, 1);
    const QString viewName = viewField.isEmpty()
                                 ? QLatin1String(FullScreenMapView)
                                 : RViewDoc::resolveViewName(viewField, r.baseDir, QString());
    if (!viewName.startsWith(QLatin1Char('$')) && QFileInfo::exists(viewName)
        && !isRegularFileToRead(viewName, &notRegular))
        return fail(r, QStringLiteral("The view could not be loaded: %1.").arg(notRegular));
    if (RFileKind(path).isNetCdf()
        && (viewName.startsWith(QLatin1Char('$')) || !QFileInfo(viewName).isFile()))
        return fail(r, QStringLiteral("A netCDF collection needs an existing view file."));
    HUX::clearLastError();
    if (!manager()->openCollection(path, viewName, RCollectionManager::ReadWriteAccess))
        return fail(r, withDetail(QStringLiteral("The collection could not be opened."), HUX::lastErrorText()));
    // The collection is open with the default view, but the view asked for
    // was not read.
    const QString unread = unreadView(viewName, HUX::lastErrorText());
    if (!unread.isEmpty())
        return fail(r, unread);
    return true;
}

bool CommandRunner::openDataFile(const QStringList &fields)
{
    manager()->closeCollection(true, true);
    const QString path = resolvePath(r, field(fields, 0));
    const RFileKind kind(path);
    // Spreadsheet and listing files open from the File menu only.
    if (path.isEmpty() || !kind.isTextFile())
        return fail(r, QStringLiteral("Not a data file that opens as a collection."));
    w->ensureImportService();
    if (!manager()->openDataFile(path)) {
        const QString why = HUX::lastErrorText();
        return fail(r, why.isEmpty() ? QStringLiteral("The data file could not be opened.")
                                     : QStringLiteral("The data file could not be opened: ") + why);
    }
    return true;
}

bool CommandRunner::createCollection(const QStringList &fields)
{
    const int type = RCollection::importTypeOfName(field(fields, 1));
    QString path = resolvePath(r, field(fields, 0));
    if (fields.size() < 2 || type < 0 || path.isEmpty())
        return fail(r, QStringLiteral("Unknown collection type or no collection file."));
    if (r.lineNotUtf8)
        return fail(r, withDetail(QStringLiteral("The collection could not be made."), notUtf8Name(path)));
    QString requested = path;
    if (!requested.endsWith(QLatin1String(".hux")))
        requested += QStringLiteral(".hux");
    HUX::clearLastError();
    const HUX::Status status = manager()->createCollectionForImportType(path, type, false);
    if (status != HUX::NoErr) {
        QString why = HUX::lastErrorText();
        if (why.isEmpty())
            why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                               RMainWindow::statusMessage(status, path).simplified());
        return fail(r, withDetail(QStringLiteral("The collection could not be made."), why));
    }
    // The storage keeps no name that a file name elsewhere could not hold:
    // the run says which collection it made, under which name it opens.
    if (path != requested)
        w->reportRunProblem(RMainWindow::LogWarning,
                            QStringLiteral("Command file %1, line %2: create_collection: %3 was made as %4, "
                                           "as a collection's file name holds none of < > : \" / \\ | ? * "
                                           "and no control character; open_collection of either name "
                                           "opens it.")
                                .arg(r.cmdFilePath)
                                .arg(r.lineNumber)
                                .arg(QDir::toNativeSeparators(requested), QDir::toNativeSeparators(path)));
    return true;
}

bool CommandRunner::deleteCollection(const QString &args)
{
    RCollection *collection = manager()->currentCollection();
    if (!isReadWrite(collection))
        return true; // only an open writable collection can be deleted
    const QString path = resolvePath(r, args);
    const QString current = collection->path();
    if (path.isEmpty() || QFileInfo(path) != QFileInfo(current))
        return fail(r, QStringLiteral("Only the open collection can be deleted."));
    // Deleted through the manager, which refuses while another program has
    // the collection open: that failure is the line's.
    HUX::clearLastError();
    const HUX::Status status = manager()->deleteCollection();
    if (status != HUX::NoErr && !HUX::lastErrorText().isEmpty())
        return fail(r, HUX::lastErrorText());
    return true;
}

bool CommandRunner::saveView(const QStringList &fields)
{
    RView *v = nullptr;
    if (!needView(&v))
        return false;
    const QString path = resolvePath(r, field(fields, 0));
    if (path.isEmpty())
        return fail(r, QStringLiteral("No view file given."));
    if (!RViewDoc::writeViewFile(v, path))
        return fail(r, QStringLiteral("The view could not be written."));
    return true;
}

bool CommandRunner::loadView(const QString &name)
{
    RView *v = nullptr;
    if (!needView(&v))
        return false;
    QString notRegular;
    if (!name.startsWith(QLatin1Char('$')) && QFileInfo::exists(name)
        && !isRegularFileToRead(name, &notRegular))
        return fail(r, QStringLiteral("The view could not be loaded: %1.").arg(notRegular));
    HUX::clearLastError();
    if (!RViewDoc::loadView(v, name, true))
        return fail(r, QStringLiteral("The view could not be loaded."));
    const QString unread = unreadView(name, HUX::lastErrorText());
    RCanvas *canvas = w->canvas();
    if (canvas && canvas->backBuffer())
        v->resizeWindows(canvas->backBuffer()->width(), canvas->backBuffer()->height());
    redrawView(w, v, false);
    w->updateViewStatus(v);
    // The default view stands in for the damaged one, but the line did not
    // do what it says.
    if (!unread.isEmpty())
        return fail(r, unread);
    return true;
}

void CommandRunner::setAnnotationStyle(const QString &args)
{
    int values[5];
    std::copy(std::begin(r.style), std::end(r.style), std::begin(values));
    const QByteArray bytes = args.toLatin1();
    const int read = std::sscanf(bytes.constData(), "%d,%d,%d,%d,%d", &values[0], &values[1],
                                 &values[2], &values[3], &values[4]);
    for (int i = 0; i < read && i < 5; ++i)
        r.style[i] = values[i];
}

void CommandRunner::setAxisFullRanges(const QString &args)
{
    RView *v = view();
    int id = 0;
    if (!v || !leadingInt(args, &id) || id < -1 || id > v->dataWindowCount())
        return;
    const bool changed = id == 0 ? v->setFullMapDomain(true, false) : v->setFullRanges(id) > 0;
    if (changed)
        redrawView(w, v, true);
}

void CommandRunner::setAxisRange(const QStringList &fields)
{
    RView *v = view();
    int id = 0;
    if (!v || fields.size() < 2 || !leadingInt(field(fields, 0), &id))
        return;
    const QString axisText = field(fields, 1);
    const QChar letter = axisText.isEmpty() ? QChar() : axisText.at(0).toLower();
    const int axis = letter == QLatin1Char('x')   ? 0
                     : letter == QLatin1Char('y') ? 1
                     : letter == QLatin1Char('z') ? 2
                                                  : -1;
    double minimum = -1e10;
    double maximum = 1e10;
    if (!field(fields, 2).isEmpty() && !leadingFloat(field(fields, 2), &minimum))
        minimum = -1e10;
    if (!field(fields, 3).isEmpty() && !leadingFloat(field(fields, 3), &maximum))
        maximum = 1e10;
    RDataWindow *window = axis >= 0 ? v->dataWindow(id) : nullptr;
    if (!window)
        return;
    const RVarSpec axisVar = window->axisVarSpec(axis);
    int changed = 0;
    const bool lowMissing = minimum == -1e10;
    const bool highMissing = maximum == 1e10;
    if (lowMissing != highMissing) {
        // The window takes a range with one open end as the full range; the
        // open end alone is the full data range's end on that side.
        changed += window->setAxisRange(axisVar, -1e10, 1e10, false);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        window->getAxisRange(&x0, &x1, &y0, &y1);
        double a = axis == 0 ? x0 : y0;
        double b = axis == 0 ? x1 : y1;
        if (axis == 2) {
            a = window->palette.rangeMin();
            b = window->palette.rangeMax();
        }
        if (lowMissing)
            minimum = std::min(a, b);
        else
            maximum = std::max(a, b);
    }
    changed += window->setAxisRange(axisVar, minimum, maximum, false);
    if (changed)
        redrawView(w, v, false);
}

void CommandRunner::createAnnotation(const QStringList &fields, const QString &line)
{
    RView *v = view();
    const int open = line.indexOf(QLatin1Char('"'));
    if (!v || open < 0)
        return;
    int close = line.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        close = line.size();
    const QString text = line.mid(open + 1, close - open - 1).trimmed();
    int id = 0;
    int alignment = 0;
    double angle = 0;
    if (text.isEmpty() || !leadingInt(field(fields, 0), &id)
        || !leadingFloat(field(fields, 3), &angle) || !leadingInt(field(fields, 4), &alignment))
        return;
    RWindow *window = v->window(id, true);
    if (!window)
        return;
    // Without a position the text starts at the start of both ranges.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (window->projector)
        window->projector->getRange(&x0, &x1, &y0, &y1);
    double x = 0;
    double y = 0;
    if (!leadingFloat(field(fields, 1), &x))
        x = x0;
    if (!leadingFloat(field(fields, 2), &y))
        y = y0;
    auto *annotation = new RAnnotation(window, text, x, y, angle, r.style[0], true, false, true);
    annotation->textColor = r.style[1];
    annotation->bckgrdColor = r.style[2];
    annotation->frameColor = r.style[3];
    annotation->frameWidth = r.style[4] - 1;
    annotation->alignment = RTextAlignment(alignment);
    window->gobjects.prepend(annotation);
    if (QPainter *painter = v->canvasPainter())
        window->drawGraphicsObjects(painter, nullptr, 1);
    if (RCanvas *canvas = w->canvas())
        canvas->update();
}

bool CommandRunner::exportGraphics(const QStringList &fields)
{
    RView *v = nullptr;
    if (!needView(&v))
        return false;
    const QString path = resolvePath(r, field(fields, 1));
    if (path.isEmpty())
        return fail(r, QStringLiteral("No graphics file given."));
    int id = 0;
    int dpi = 0;
    if (!leadingInt(field(fields, 0), &id) || !leadingInt(field(fields, 2), &dpi))
        return fail(r, QStringLiteral("Window id and resolution must be numbers."));
    if (!v->window(id, true))
        return fail(r, QStringLiteral("No window %1 in the view.").arg(id));
    // A file of that name from an earlier run must not pass for this one's;
    // it goes only once the line is known to be good, so that a failing
    // line deletes nothing.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(r, QStringLiteral("The old graphics file could not be removed."));
    // A resolution below 1 would ask for one; a batch run takes the stored
    // image resolution, as the resolution dialog starts with it.
    if (dpi < 1) {
        dpi = 300;
        if (RSettingsFile *settings = w->settings()) {
            settings->reload(QStringLiteral("Printing"));
            dpi = settings->intValue(QStringLiteral("ImageDPI"), 300);
        }
        if (dpi < 1)
            dpi = 300;
    }
    HUX::clearLastError();
    const int result = v->exportImage(id, path, &dpi, false, false);
    if (result != 0 || !isNonEmptyFile(path)) {
        QString why = HUX::lastErrorText();
        if (why.isEmpty())
            why = result > HUX::UserAbort
                      ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                     RMainWindow::statusMessage(result, path).simplified())
                      : QStringLiteral("%1: the file was not made or is empty").arg(QDir::toNativeSeparators(path));
        return fail(r, withDetail(QStringLiteral("The graphics file could not be written."), why));
    }
    return true;
}

bool CommandRunner::exportData(const QString &args)
{
    RView *v = nullptr;
    if (!needView(&v))
        return false;
    RCollection *collection = v->collection();
    const QString path = resolvePath(r, args);
    if (path.isEmpty() || !collection)
        return fail(r, QStringLiteral("No export file given."));
    QVector<int> stations;
    if (const RIsoStationList *listed = v->mapStationList()) {
        for (int i = 0; i < listed->stationCount(); ++i) {
            const int id = listed->stationAt(i);
            if (id >= 0)
                stations.append(id);
        }
    }
    if (stations.isEmpty())
        return fail(r, QStringLiteral("The map lists no stations."));
    QFile::remove(path);
    const QString software =
        QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                    QLatin1String(RMainWindow::Version));
    const QString history = collectionLogLine(
        QStringLiteral("EXPORT"),
        QStringLiteral("source: %1").arg(collection->sourceInfo(true, true, true)));
    HUX::clearLastError();
    const int written = collection->exportSpreadsheet(
        path, "\t", QString(), 0, nullptr, true, 0, true, false, true, true, true, true,
        collection->extraMetaVariableIds(), collection->variableIds(true, false),
        stations.constData(), stations.size(), software, history);
    if (written < 1 || !isNonEmptyFile(path)) {
        // A file that could not be written is not a selection without
        // stations: the writer's reason is the line's.
        const QString why = HUX::lastErrorText();
        return fail(r, why.isEmpty() ? QStringLiteral("No station was exported.") : why);
    }
    return true;
}

bool CommandRunner::importData(const QStringList &fields)
{
    const int action = RMainWindow::importFormatId(field(fields, 1));
    if (fields.size() < 2 || action < 0)
        return fail(r, QStringLiteral("Unknown import format."));
    if (!isReadWrite(manager()->currentCollection()))
        return fail(r, QStringLiteral("No collection open for writing."));
    QString folder = resolvePath(r, field(fields, 0));
    w->ensureImportService();
    RImporter importer(w->batchImportHost(), action, QString());
    importer.setCollectionManager(manager());
    QStringList files;
    if (!importer.selectImportFiles(files, folder) || files.isEmpty())
        return fail(r, QStringLiteral("No file to import."));
    importer.importFiles(files);
    // A write the disk refused undid the import: the line fails with the
    // file and the system's reason.
    if (!importer.writeFailure().isEmpty())
        return fail(r, QStringLiteral("The import failed, the collection is left as it was: %1")
                           .arg(importer.writeFailure()));
    // A file of which nothing was taken failed the line, whatever the
    // import logged; the line says why in the reader's or the importer's
    // own words. Stations that a file did not give (without a position,
    // say) are named in the import log; the line only points there.
    const QStringList taken = importer.userFiles();
    QStringList failedFiles;
    for (const QString &file : qAsConst(files))
        if (!taken.contains(file))
            failedFiles << file;
    const QString why = importer.firstProblem();
    if (!importer.hasFileReader())
        return fail(r, QStringLiteral("%1 %2").arg(QLatin1String(RMainWindow::NotAvailableText), why).trimmed());
    if (!failedFiles.isEmpty() || taken.isEmpty()) {
        // The first file that failed, named, with what was wrong with it: a
        // file that is not there or holds nothing is said as such, any other
        // in the reader's words.
        const QString first = failedFiles.isEmpty() ? files.first() : failedFiles.first();
        const QFileInfo info(first);
        QString reason;
        if (!info.exists())
            reason = QStringLiteral("the file does not exist");
        else if (info.isFile() && info.size() == 0)
            reason = QStringLiteral("the file is empty");
        else
            reason = why.isEmpty() ? QStringLiteral("no station was taken from it") : why;
        return fail(r, QStringLiteral("The import failed for %1 of %2 files: %3: %4")
                           .arg(std::max(int(failedFiles.size()), 1))
                           .arg(files.size())
                           .arg(QDir::toNativeSeparators(first), reason));
    }
    // A file taken in part (lines or stations left out, values that did not
    // read) leaves the run a success; the terminal learns it with the first
    // problem and where the import log tells the rest.
    if (!why.isEmpty())
        w->reportRunProblem(RMainWindow::LogWarning,
                            QStringLiteral("Command file %1, line %2: import_data: %3 (import log %4)")
                                .arg(r.cmdFilePath)
                                .arg(r.lineNumber)
                                .arg(why, importer.importLogPath()));
    return true;
}

bool CommandRunner::deleteStationsMatching(const QString &line)
{
    RView *v = view();
    RCollection *collection = manager()->currentCollection();
    bool ok = false;
    if (v && isReadWrite(collection)) {
        ok = w->deleteStationsMatching(r.cmdFilePath, *r.file, line, &r.lineNumber, r.log, v,
                                       collection);
        if (!ok)
            r.error = QStringLiteral("The match list could not be processed.");
    } else {
        r.log.addError(QStringLiteral("Collection not ReadWrite."));
        r.error = QStringLiteral("Collection not ReadWrite.");
    }
    // The batch log holds every match report of the run so far.
    QFile::remove(r.batchLogPath);
    appendLinesToFile(r.batchLogPath, r.log.lines());
    return ok;
}

// The line as the command runner reads it: variables replaced and the
// comment cut off; the failure text when the line cannot be run.
QString prepareCommandFileLine(CommandRun &run, int got, const QByteArray &bytes, QString *line)
{
    if (got < 0)
        return QStringLiteral("line longer than %1 characters")
            .arg(RMainWindow::MaxCommandLineLength);
    run.lineNotUtf8 = !isUtf8Text(bytes);
    *line = substituteVariables(QString::fromUtf8(bytes), run.variables);
    const int hash = line->indexOf(QLatin1Char('#'));
    if (hash >= 0)
        line->truncate(hash);
    if (line->size() > RMainWindow::MaxCommandLineLength)
        return QStringLiteral("line longer than %1 characters after its variables were replaced")
            .arg(RMainWindow::MaxCommandLineLength);
    return QString();
}

// Runs the command of one line; the failure text when it fails, with the
// run's line number put back to the command's line.
QString executeCommandFileLine(CommandRunner &runner, CommandRun &run, const QString &line)
{
    const QString text = line.trimmed();
    int end = 0;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    const QString keyword = text.left(end);
    run.error.clear();
    const int commandLine = run.lineNumber;
    if (runner.execute(keyword, text.mid(end).trimmed(), line))
        return QString();
    run.lineNumber = commandLine;
    return QStringLiteral("%1 failed: %2")
        .arg(keyword, run.error.isEmpty() ? QStringLiteral("error") : run.error);
}

// Runs the file's lines until the first that fails; its failure text, empty
// when every line ran. progress, when given, steps once per line and may
// abort the run.
QString executeCommandFileLines(RMainWindow *window, CommandRun &run, QFile &file,
                                RProgress *progress)
{
    run.file = &file;
    CommandRunner runner(window, run);
    QByteArray bytes;
    for (;;) {
        const int got = RMainWindow::readCommandFileLine(file, &bytes);
        if (got == 0)
            return QString();
        ++run.lineNumber;
        QString line;
        QString failure = prepareCommandFileLine(run, got, bytes, &line);
        if (failure.isEmpty())
            failure = executeCommandFileLine(runner, run, line);
        if (failure.isEmpty() && progress && progress->step(true))
            failure = QStringLiteral("aborted by the user");
        if (!failure.isEmpty())
            return failure;
    }
}

} // namespace

bool RMainWindow::processCommandFile(QString cmdFilePath, bool *quit, bool allowQuit)
{
    if (quit)
        *quit = false;
    m_commandFileFailed = true;
    // Unsaved view changes are offered for saving before the run takes over.
    if (RView *view = currentView(); view && view->isModified())
        dispatchAction(SaveViewAsAction);

    CommandRun run;
    run.cmdFilePath = cmdFilePath;
    QString folder, baseName, suffix;
    splitFilePath(cmdFilePath, folder, baseName, suffix);
    run.batchLogPath = folder + baseName + QLatin1Char('_') + timeStampForFileName()
                       + QStringLiteral(".log");

    const QString title = QStringLiteral("Command file %1").arg(cmdFilePath);
    // The run's problems, for the box of a run started from the window.
    m_lastRunProblems.clear();
    QString path;
    int converted = 0;
    if (!readableCommandFile(cmdFilePath, &path, &converted))
        return false;

    const bool wasQuiet = setQuiet(true);
    QStringList problems;
    QStringList *outerProblems = m_runProblems;
    m_runProblems = &problems;
    int depth = -1;
    const int lineCount = countLinesInFile(QFile::encodeName(path).constData());
    if (m_progress && lineCount > 0)
        depth = m_progress->begin(ExecutingBatchTask, lineCount, 1.0);

    bool success = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        success = false;
        reportRunProblem(LogFailure, title + QStringLiteral(": cannot be read."));
    } else {
        const QString failure =
            executeCommandFileLines(this, run, file, depth >= 0 ? m_progress.get() : nullptr);
        if (!failure.isEmpty()) {
            success = false;
            reportRunProblem(LogFailure, QStringLiteral("%1, line %2: %3")
                                             .arg(title)
                                             .arg(run.lineNumber)
                                             .arg(failure));
        }
        file.close();
    }
    if (run.problems > 0) {
        success = false;
        reportRunProblem(LogFailure, QStringLiteral("%1: %2 line(s) not understood or view(s) not "
                                                    "read; the run counts as failed.")
                                         .arg(title)
                                         .arg(run.problems));
    }
    if (converted > 0)
        QFile::remove(path);
    if (depth >= 0)
        m_progress->end(depth);

    m_runProblems = outerProblems;
    if (outerProblems)
        *outerProblems << problems;
    const bool quitNow = run.quit && allowQuit;
    // The program ends in quiet mode, so that closing asks nothing.
    if (quitNow)
        QApplication::closeAllWindows();
    setQuiet(wasQuiet);
    setStatus(currentCollection() ? AppStatus::Ready : AppStatus::NoCollection,
              problems.isEmpty() ? QString() : QStringLiteral("The command file failed"));
    m_lastRunProblems = problems;
    if (quit)
        *quit = quitNow;
    m_commandFileFailed = !success;
    return success;
}

bool RMainWindow::readableCommandFile(const QString &cmdFilePath, QString *path, int *converted)
{
    const QString title = QStringLiteral("Command file %1").arg(cmdFilePath);
    auto refuse = [&](const QString &why) {
        reportRunProblem(LogFailure, why);
        m_lastRunProblems << why;
        return false;
    };
    // A FIFO or device named as the command file would make the run wait
    // for ever.
    QString notRegular;
    if (QFileInfo::exists(cmdFilePath) && !isRegularFileToRead(cmdFilePath, &notRegular))
        return refuse(QStringLiteral("Command file %1").arg(notRegular));
    *path = cmdFilePath;
    QString tempFolder = m_runDir;
    const int eol = detectEndOfLine(*path);
    if (eol == Utf16File)
        return refuse(title + QStringLiteral(": UTF-16 text is not read."));
    *converted = convertCrLineEndings(*path, tempFolder);
    if (*converted < 0)
        return refuse(title + QStringLiteral(": cannot be read."));
    return true;
}
