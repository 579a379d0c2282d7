// Every command the menus and the canvas context menus offer over the
// 20-station collection does something a user can see: it changes the view,
// the collection, a file, the clipboard, the run log, the status bar, or it
// shows a dialog, a message box or a menu (which the test closes). A command
// that the window enables and that then does nothing is a command the user
// is left guessing about; the only ones allowed to are the separators and
// placeholders that have no effect of their own.

#include "viewwindow.h"

#include "rdatawindow.h"
#include "rviewhistory.h"
#include "testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace everyaction_test {

namespace {

using viewwindow::ViewWindowTest;

// Records and closes every top-level widget that shows up while a command
// runs: modal dialogs are rejected from the event loop they run, menus and
// modeless windows are hidden.
class ShownWindowCloser : public QObject
{
public:
    explicit ShownWindowCloser(QWidget *mainWindow) : m_main(mainWindow)
    {
        qApp->installEventFilter(this);
    }
    ~ShownWindowCloser() override { qApp->removeEventFilter(this); }

    QStringList shown;
    QWidget *canvas = nullptr;
    int canvasPaints = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && canvas && object == canvas)
            ++canvasPaints;
        if (event->type() != QEvent::Show)
            return false;
        QWidget *widget = qobject_cast<QWidget *>(object);
        if (!widget || !widget->isWindow() || widget == m_main)
            return false;
        // The main window's own docks float as windows of their own.
        if (widget->inherits("QDockWidget"))
            return false;
        shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':')
                     + widget->windowTitle();
        QPointer<QWidget> guarded(widget);
        QTimer::singleShot(0, widget, [guarded] {
            if (!guarded)
                return;
            if (QDialog *dialog = qobject_cast<QDialog *>(guarded.data()))
                dialog->reject();
            else
                guarded->close();
        });
        return false;
    }

private:
    QWidget *m_main;
};

// Links handed to the desktop arrive here instead of a real program.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// What a user could notice of the window and its collection.
struct Observed
{
    QByteArray files;
    QByteArray canvas;
    QStringList status;
    QString clipboard;
    QString title;
    qint64 runLog = 0;
    int stations = -1;
    int variables = -1;
    int tabs = -1;
    int undo = -1;
    int redo = -1;
    int currentStation = -2;
    int currentSample = -2;
    int currentWindow = -2;
    QString collectionPath;
    QStringList checked;
    QStringList docks;
    QList<const void *> windowOrder;
    QList<double> ranges;
    int paints = 0;
    bool shown = false;
};

QByteArray folderFingerprint(const QString &folder, const QString &skip)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!skip.isEmpty() && path.startsWith(skip))
            continue;
        const QFileInfo info(path);
        entries << path + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                       + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    hash.addData(entries.join(QLatin1Char('\n')).toUtf8());
    return hash.result();
}

class EveryActionTest : public ViewWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    Observed observe(RMainWindow *w, const QString &probeFolder)
    {
        Observed o;
        if (RMainWindow::existingInstance() != w || !w->isVisible())
            return o;
        o.shown = true;
        o.title = w->windowTitle();
        RView *view = w->currentView();
        if (view) {
            if (view->history()) {
                o.undo = view->history()->undoCount();
                o.redo = view->history()->redoCount();
            }
            for (int i = 1; i <= view->dataWindowCount(); ++i)
                o.windowOrder << view->dataWindow(i);
            for (int i = 0; i <= view->dataWindowCount(); ++i)
                if (RWindow *window = view->window(i)) {
                    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                    window->getDataRange(&x0, &x1, &y0, &y1, false);
                    o.ranges << x0 << x1 << y0 << y1;
                }
            o.currentStation = view->currentStation();
            o.currentSample = view->currentSample();
        }
        if (RCollection *c = w->currentCollection()) {
            o.stations = c->stationCount();
            o.variables = c->variableCount();
            o.collectionPath = c->path();
        }
        if (RCanvas *canvas = w->canvas()) {
            o.currentWindow = canvas->currentWindow();
            const QImage picture = canvas->grab().toImage();
            o.canvas = QCryptographicHash::hash(
                QByteArray::fromRawData(reinterpret_cast<const char *>(picture.constBits()),
                                        int(picture.sizeInBytes())),
                QCryptographicHash::Sha1);
        }
        for (int i = 0; i < 4; ++i)
            if (QLabel *label = w->statusBarLabel(i))
                o.status << label->text() + QLatin1Char('|') + label->toolTip();
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            o.clipboard = clipboard->text();
        o.runLog = QFileInfo(w->runLogFile()).size();
        o.files = folderFingerprint(root.path(), probeFolder);
        if (QTabBar *tabs = w->viewTabBar())
            o.tabs = tabs->count();
        for (QAction *a : w->findChildren<QAction *>())
            if (a->isCheckable() && a->isChecked())
                o.checked << a->objectName() + QLatin1Char('/') + a->text();
        o.checked.sort();
        for (QDockWidget *dock : w->findChildren<QDockWidget *>())
            if (dock->isVisible())
                o.docks << dock->windowTitle();
        o.docks.sort();
        return o;
    }

    static QStringList differences(const Observed &a, const Observed &b)
    {
        QStringList d;
        if (a.shown != b.shown)
            d << QStringLiteral("window");
        if (a.title != b.title)
            d << QStringLiteral("title");
        if (a.files != b.files)
            d << QStringLiteral("files");
        if (a.canvas != b.canvas)
            d << QStringLiteral("canvas");
        if (a.status != b.status)
            d << QStringLiteral("status");
        if (a.clipboard != b.clipboard)
            d << QStringLiteral("clipboard");
        if (a.runLog != b.runLog)
            d << QStringLiteral("log");
        if (a.stations != b.stations || a.variables != b.variables
            || a.collectionPath != b.collectionPath)
            d << QStringLiteral("collection");
        if (a.ranges != b.ranges)
            d << QStringLiteral("ranges");
        if (a.windowOrder != b.windowOrder)
            d << QStringLiteral("window order");
        if (a.tabs != b.tabs)
            d << QStringLiteral("tabs");
        if (a.undo != b.undo || a.redo != b.redo)
            d << QStringLiteral("history");
        if (a.currentStation != b.currentStation || a.currentSample != b.currentSample
            || a.currentWindow != b.currentWindow)
            d << QStringLiteral("current");
        if (a.checked != b.checked)
            d << QStringLiteral("checked");
        if (a.docks != b.docks)
            d << QStringLiteral("docks");
        return d;
    }
};

// The commands of the data windows' context menu, tried with a data window
// as the current one.
const QSet<int> DataWindowIds = {5, 11, 336, 339, 358, 357, 273, 274, 338, 337, 330, 331, 332, 380};

// Moves the mouse over the middle of a window of the view (0 the map, 1 and
// above the data windows): the canvas's current window follows the mouse.
void hover(RMainWindow *w, int id)
{
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    if (canvas && id < 0) {
        // The canvas's corner lies outside every window.
        QTest::mouseMove(canvas, QPoint(1, 1));
        QApplication::processEvents();
        canvas->setCurrentWindow(-1);
        return;
    }
    RWindow *window = view ? view->window(id) : nullptr;
    const RWindow *page = view ? view->canvasWindow() : nullptr;
    if (!window || !page || !canvas)
        return;
    double width, x, height, y;
    window->getPlacement(&width, &x, &height, &y);
    const QPoint middle(int(page->toPixelX(x + width / 2)), int(page->toPixelY(y + height / 2)));
    QTest::mouseMove(canvas, middle);
    QApplication::processEvents();
    canvas->setCurrentWindow(id);
}

// Puts the window into a state where the command has something to do: a
// zoomed map or plot for the full-range commands, an object for "Delete All
// Objects", a quality filter for "Accept All Data".
void prepare(RMainWindow *w, int id)
{
    RView *view = w->currentView();
    if (!view)
        return;
    switch (id) {
    case 356:
    case 359: {
        RMapWindow *map = view->mapWindow();
        if (map)
            view->zoomWindow(map, QRectF(-135.0, 0.0, 40.0, -30.0), false);
        break;
    }
    case 338:
    case 341:
    case 357:
    case 358: {
        // The station windows start empty: "+" gives each the current
        // station, then a zoom leaves something for the full ranges.
        const int current = w->canvas()->currentWindow();
        for (int i = 1; i <= view->dataWindowCount(); ++i) {
            hover(w, i);
            w->action(221)->trigger();
        }
        (void)QTest::qWaitFor(
            [view] {
                for (int i = 1; i <= view->dataWindowCount(); ++i) {
                    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                    view->dataWindow(i)->getDataRange(&x0, &x1, &y0, &y1, false);
                    if (RDataWindow::isFullRange(x0, x1))
                        return false;
                }
                return true;
            },
            5000);
        hover(w, current);
        if (id == 357 || id == 358)
            break;
        for (int i = 1; i <= view->dataWindowCount(); ++i)
            if (RDataWindow *window = view->dataWindow(i)) {
                double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
                window->getDataRange(&x0, &x1, &y0, &y1, false);
                EXPECT_TRUE(view->zoomWindow(
                    window,
                    QRectF(QPointF(x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3),
                           QPointF(x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3)),
                    false));
            }
        break;
    }
    case 265:
        EXPECT_GT(view->importGob(testsupport::dataPath("gobjects/version3.gob"),
                                  w->canvas()->currentWindow()),
                  0);
        break;
    case 64:
        w->action(65)->trigger();
        break;
    case 271:
    case 272:
        // Up from the bottom, down from the top.
        hover(w, id == 271 ? 1 : view->dataWindowCount());
        break;
    case 342:
    case 343:
    case 344:
    case 345:
    case 366:
    case 367:
        // Window-layout mode ("Window Layout"), then over a data window.
        w->action(57)->trigger();
        QApplication::processEvents();
        hover(w, 1);
        if (id == 366 || id == 367) {
            // Something to accept or cancel: a new window.
            w->action(344)->trigger();
            QApplication::processEvents();
            hover(w, 1);
        }
        break;
    case 273:
    case 274:
        // The other end of the stacking order first.
        hover(w, 1);
        w->action(id == 273 ? 274 : 273)->trigger();
        QApplication::processEvents();
        hover(w, id == 274 ? view->dataWindowCount() : 1);
        break;
    default: break;
    }
    QApplication::processEvents();
}

// The commands whose effect is their submenu, a separator line or a
// placeholder the program keeps for its key: nothing to see by design.
const QSet<int> NoEffectIds = {28, 151, 152, 401};

std::vector<int> allFixedActionIds()
{
    const QList<int> ids = RMainWindow::fixedActionIds();
    return std::vector<int>(ids.begin(), ids.end());
}

TEST_P(EveryActionTest, AnEnabledCommandDoesSomethingTheUserSees)
{
    const int id = GetParam();
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    const QString probeFolder = root.filePath(QStringLiteral("probe"));
    QDir().mkpath(probeFolder);
    const QString browser = recordingProgram(QStringLiteral("browser"),
                                             root.filePath(QStringLiteral("browser.out")));
    const QString viewer = recordingProgram(QStringLiteral("viewer"),
                                            root.filePath(QStringLiteral("viewer.out")));
    w->setProgramCommands(browser, viewer);
    LinkRecorder links;
    for (const char *scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &links, "open");

    // The web site and the support address are build settings the program
    // sets at start.
    const QString savedName = QCoreApplication::organizationName();
    const QString savedDomain = QCoreApplication::organizationDomain();
    QCoreApplication::setOrganizationName(QStringLiteral("support@tidescope.test"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tidescope.test"));
    struct Restore
    {
        QString name, domain;
        ~Restore()
        {
            QCoreApplication::setOrganizationName(name);
            QCoreApplication::setOrganizationDomain(domain);
        }
    } restore{savedName, savedDomain};

    QAction *a = w->action(id);
    ASSERT_NE(a, nullptr);
    // A command of the data windows' menus needs a data window as the
    // current one; the others are tried with the map current.
    w->enableActionStatusChanged();
    if ((!a->isEnabled() || DataWindowIds.contains(id)) && w->canvas() && w->currentView()
        && w->currentView()->dataWindowCount() > 0) {
        hover(w, 1);
        w->enableActionStatusChanged();
    }
    prepare(w, id);
    w->enableActionStatusChanged();
    if (!a->isEnabled() || !a->isVisible() || id == 10) {
        for (const char *scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        GTEST_SKIP() << "not enabled over the collection";
    }
    QApplication::processEvents();
    const Observed before = observe(w, probeFolder);
    QStringList shown;
    int canvasPaints = 0;
    {
        ShownWindowCloser closer(w);
        closer.canvas = w->canvas();
        a->trigger();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QTest::qWait(50);
        shown = closer.shown;
        canvasPaints = closer.canvasPaints;
    }
    const bool external = QFileInfo::exists(root.filePath(QStringLiteral("browser.out")))
                          || QFileInfo::exists(root.filePath(QStringLiteral("viewer.out")))
                          || !links.urls.isEmpty();
    RMainWindow *after = RMainWindow::existingInstance();
    const Observed now = after == w ? observe(w, probeFolder) : Observed();
    for (const char *scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    const QStringList changed = differences(before, now);
    // Redraw draws the same picture again: its effect is the drawing.
    const bool effect = !shown.isEmpty() || external || !changed.isEmpty()
                        || (id == 419 && canvasPaints > 0);
    RecordProperty("shown", shown.join(QLatin1String("; ")).toStdString());
    RecordProperty("changed", changed.join(QLatin1String(",")).toStdString());
    if (NoEffectIds.contains(id))
        return;
    EXPECT_TRUE(effect) << "action " << id << " is enabled and does nothing a user sees";
}

INSTANTIATE_TEST_SUITE_P(FixedActions, EveryActionTest,
                         ::testing::ValuesIn(allFixedActionIds()),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "id" + std::to_string(info.param);
                         });

} // namespace

} // namespace everyaction_test

#include "everyaction_test.moc"
