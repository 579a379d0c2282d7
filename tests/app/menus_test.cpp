// The menus: the tree by menu id, every command reachable, and the dynamic
// submenus (recent files, view tabs, window properties, undo and redo) as
// their menus open; the open-menu counter and the status-bar labels.

#include "appwindowfixture.h"

#include "rcanvas.h"
#include "rview.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

namespace menus_test {

namespace {

using apptest::AppWindowTest;

const QChar Ellipsis(0x2026);

QStringList texts(const QMenu *m)
{
    QStringList list;
    for (const QAction *a : m->actions())
        list << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return list;
}

QList<int> ids(const QMenu *m)
{
    QList<int> list;
    for (const QAction *a : m->actions())
        if (!a->isSeparator() && !a->menu())
            list << a->data().toInt();
    return list;
}

void collect(const QMenu *m, QSet<int> *found, QSet<const QMenu *> *seen)
{
    if (seen->contains(m))
        return;
    seen->insert(m);
    for (const QAction *a : m->actions()) {
        if (a->menu())
            collect(a->menu(), found, seen);
        else if (!a->isSeparator())
            found->insert(a->data().toInt());
    }
}

TEST_F(AppWindowTest, EveryMenuIdIsFilledAndTheBarHoldsSeven)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    QSet<int> used;
    for (int id : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20,
                   21, 22, 23, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 40,
                   41, 42, 43, 44, 50, 51, 52, 57, 60, 61, 70, 71, 72, 73, 80})
        used.insert(id);
    ASSERT_EQ(used.size(), 47);
    for (int id = 0; id < RMainWindow::MenuCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(w->menu(id) != nullptr, used.contains(id));
        if (w->menu(id)) {
            EXPECT_EQ(w->menu(id)->parent(), w);
            EXPECT_EQ(w->menu(id)->statusTip(), QStringLiteral("..."));
            EXPECT_TRUE(w->menu(id)->testAttribute(Qt::WA_MouseTracking));
        }
    }
    QStringList bar;
    for (const QAction *a : w->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Collection", "&View", "&Import", "E&xport", "&Tools",
                                "&Help"}));

    // Two menus in full, as the user sees them.
    EXPECT_EQ(texts(w->menu(0)),
              QStringList({QStringLiteral("&New") + Ellipsis, QStringLiteral("&Open") + Ellipsis,
                           QStringLiteral("Open Re&mote") + Ellipsis, "&Close", "|",
                           QStringLiteral("Execute Batch File") + Ellipsis, "|",
                           QStringLiteral("Save Canvas As") + Ellipsis, "|", "&Recent Files", "|",
                           "Exit"}));
    EXPECT_EQ(texts(w->menu(3)),
              QStringList({QStringLiteral("HUX Spreadsheet") + Ellipsis,
                           QStringLiteral("HUX Collection") + Ellipsis, "|", "Argo Formats",
                           QStringLiteral("CORA netCDF v3.0") + Ellipsis,
                           QStringLiteral("GOSUD netCDF v3") + Ellipsis,
                           QStringLiteral("MedAtlas Formats") + Ellipsis, "NOAA NCEI Formats",
                           QStringLiteral("SeaDataNet Formats") + Ellipsis,
                           QStringLiteral("Sea-Bird CNV") + Ellipsis, "WHP Formats"}));
    // Submenus shared by several menus are one object.
    EXPECT_EQ(ids(w->menu(40)), QList<int>({241, 244, 242, 246, 245, 243, 247, 249}));
    EXPECT_EQ(ids(w->menu(22)),
              QList<int>({79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
                          96, 98, 97, 99}));
    // Without the Depthcube program the data-window extras end with the
    // animations.
    EXPECT_EQ(w->menu(9)->actions().last()->menu(), w->menu(20));
}

TEST_F(AppWindowTest, EveryFixedActionIsReachable)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    QSet<int> found;
    QSet<const QMenu *> seen;
    for (int id = 0; id < RMainWindow::MenuCount; ++id)
        if (w->menu(id))
            collect(w->menu(id), &found, &seen);
    // Reached by keys, the window's own set or command files only; 3D View
    // and the transposed SeaDataNet export also need files not installed
    // here.
    const QSet<int> outsideMenus = {28, 134, 151, 152, 271, 272, 401, 162, 168};
    for (int id : RMainWindow::fixedActionIds()) {
        SCOPED_TRACE(id);
        EXPECT_NE(found.contains(id), outsideMenus.contains(id));
    }
}

TEST_F(AppWindowTest, ActionsShowTheirDocumentedStatusTips)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const struct
    {
        int id;
        const char *tip;
    } cases[] = {
        {53, "Changes good coverage criteria of collection."},
        {187, "Finds samples inside or outside specified bounds and allows manual or automatic "
              "editing. Only the currently selected stations shown in the map are scanned."},
        {311, "Produces an animation by moving the station selection time period range."},
        {312, "Produces an animation by moving the station selection time season range."},
        {313, "Produces an animation by moving the isosurface."},
        {314, "Produces an animation by moving a variable range."},
        {390, "Edits the data values of the current variable."},
        {394, "Finds outlier Z-values and allows manual or automatic editing."},
        {397, "Edits the data values of the current sample."},
        {402, "Changes the order of variables in the display list."},
        {417, "Invokes the HUX macro editor."},
        {430, "Assigns the sample quality flag value for this sample."},
        {431, "Assigns the station quality flag value for this station."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(w->action(c.id), nullptr);
        EXPECT_EQ(w->action(c.id)->statusTip(), QString::fromLatin1(c.tip));
    }
}

TEST_F(AppWindowTest, OptionalEntriesFollowTheInstalledFiles)
{
    apptest::writeFile(install + QStringLiteral("bin_l64/Depthcube"), "x");
    apptest::writeFile(install + QStringLiteral("include/import/P01_param_decompositions.txt"),
                       "p01\n");
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ids(w->menu(9)).last(), 162);
    EXPECT_EQ(ids(w->menu(11)).last(), 168);
    EXPECT_TRUE(w->actions().contains(w->action(162)));
}

TEST_F(AppWindowTest, RecentFilesMenuNumbersTheFirstTwenty)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QString data = root.filePath(QStringLiteral("data")) + '/';
    for (int i = 0; i < 22; ++i) {
        apptest::writeFile(data + QStringLiteral("c%1.hux").arg(i), "x");
        w->addRecentFile(data + QStringLiteral("c%1.hux").arg(i));
    }
    // A file that has gone is dropped when the menu opens.
    QFile::remove(data + QStringLiteral("c21.hux"));
    QMenu *recent = w->menu(26);
    emit recent->aboutToShow();
    const QStringList shown = texts(recent);
    ASSERT_EQ(shown.size(), 19);
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i],
                  QStringLiteral("&%1 %2").arg(i + 1).arg(
                      QDir::toNativeSeparators(data + QStringLiteral("c%1.hux").arg(20 - i))));
        EXPECT_EQ(recent->actions()[i], w->action(RMainWindow::RecentFileBase + i));
    }

    // Opening it again rebuilds it from the list.
    w->addRecentFile(data + QStringLiteral("c3.hux"));
    emit recent->aboutToShow();
    EXPECT_EQ(recent->actions().size(), 19);
    EXPECT_TRUE(recent->actions()[0]->text().endsWith(QStringLiteral("c3.hux")));

    // Once opening is built the entries say what they do, and they are
    // offered unless the program is busy.
    RMainWindow::setAvailabilityCheck([](int) { return true; });
    emit recent->aboutToShow();
    EXPECT_EQ(recent->actions()[0]->statusTip(),
              QStringLiteral("Opens the selected HUX collection or netCDF file."));
    EXPECT_TRUE(recent->actions()[0]->isEnabled());
    AppStatus::instance().setStatus(AppStatus::Working);
    emit recent->aboutToShow();
    EXPECT_FALSE(recent->actions()[0]->isEnabled());
    AppStatus::instance().setStatus(AppStatus::NoCollection);
}

TEST_F(AppWindowTest, ViewTabsAndWindowPropertiesOpenOnlyWhenReady)
{
    // The tips as they read once the commands are built.
    RMainWindow::setAvailabilityCheck([](int) { return true; });
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    QMenu *gotoViews = w->menu(37);
    QMenu *windows = w->menu(23);
    RView *view = w->currentView();
    ASSERT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // One tab: nothing to go to.
    emit gotoViews->aboutToShow();
    EXPECT_TRUE(gotoViews->actions().isEmpty());
    w->appendTab(QStringLiteral("Second"));
    emit gotoViews->aboutToShow();
    ASSERT_EQ(gotoViews->actions().size(), 2);
    EXPECT_EQ(gotoViews->actions()[1], w->action(RMainWindow::GotoViewBase + 1));
    EXPECT_EQ(gotoViews->actions()[1]->text(), QStringLiteral("Second"));
    EXPECT_EQ(gotoViews->actions()[1]->statusTip(), QStringLiteral("Selects view Second"));
    EXPECT_EQ(gotoViews->actions()[0]->text(), view->viewName());
    QAction *made = w->action(RMainWindow::GotoViewBase);
    emit gotoViews->aboutToShow();
    EXPECT_EQ(w->action(RMainWindow::GotoViewBase), made) << "dynamic actions are reused";

    emit windows->aboutToShow();
    QStringList expected = {QStringLiteral("Map") + Ellipsis};
    for (int k = 1; k <= view->dataWindowCount(); ++k)
        expected << QStringLiteral("Window %1").arg(k) + Ellipsis;
    EXPECT_EQ(texts(windows), expected);
    EXPECT_EQ(windows->actions()[0]->statusTip(),
              QStringLiteral("Changes properties of the selected window."));

    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    emit gotoViews->aboutToShow();
    emit windows->aboutToShow();
    EXPECT_TRUE(gotoViews->actions().isEmpty());
    EXPECT_TRUE(windows->actions().isEmpty());
    AppStatus::instance().setStatus(AppStatus::Ready);
}

TEST_F(AppWindowTest, UndoAndRedoMenusFromTheHistory)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    QMenu *undo = w->menu(27);
    QMenu *redo = w->menu(28);

    // An empty history still offers "Undo All Changes", with no separator.
    EXPECT_EQ(ids(undo), QList<int>({800}));
    EXPECT_EQ(undo->actions().size(), 1);
    EXPECT_TRUE(redo->actions().isEmpty());

    w->setUndoRedoMenus(
        {QStringLiteral("r-old"), QStringLiteral("r-next")},
        {QStringLiteral("u-old"), QStringLiteral("u-mid"), QStringLiteral("u-new")});
    EXPECT_EQ(texts(undo), QStringList({"Undo: u-new", "Undo: u-mid", "Undo: u-old", "|",
                                        "Undo All Changes"}));
    EXPECT_EQ(ids(undo), QList<int>({801, 802, 803, 800}));
    EXPECT_EQ(texts(redo), QStringList({"Redo: r-old", "Redo: r-next"}));
    EXPECT_EQ(ids(redo), QList<int>({831, 830}));

    EXPECT_EQ(w->action(801)->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(w->action(802)->shortcut().isEmpty());
    EXPECT_EQ(w->action(830)->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_TRUE(w->action(831)->shortcut().isEmpty());
    // The status tips, once the commands are built, say how far a step goes.
    RMainWindow::setAvailabilityCheck([](int) { return true; });
    w->setUndoRedoMenus(
        {QStringLiteral("r-old"), QStringLiteral("r-next")},
        {QStringLiteral("u-old"), QStringLiteral("u-mid"), QStringLiteral("u-new")});
    EXPECT_EQ(w->action(801)->statusTip(), QStringLiteral("Undo: u-new"));
    EXPECT_EQ(w->action(803)->statusTip(), QStringLiteral("Undo: u-old and all Undo above."));
    EXPECT_EQ(w->action(830)->statusTip(), QStringLiteral("Redo: r-next"));
    EXPECT_EQ(w->action(831)->statusTip(), QStringLiteral("Redo: r-old and all Redo below."));

    // More steps than the blocks hold keep the nearest ones.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("s%1").arg(i);
    w->setUndoRedoMenus(many, many);
    EXPECT_EQ(ids(undo).size(), 21);
    EXPECT_EQ(undo->actions().first()->text(), QStringLiteral("Undo: s24"));
    EXPECT_EQ(ids(redo).size(), 20);
    EXPECT_EQ(ids(redo).last(), 830);
    EXPECT_EQ(redo->actions().last()->text(), QStringLiteral("Redo: s24"));
    for (int id = 0; id < RMainWindow::ActionCount; ++id) {
        if (w->action(id)) {
            EXPECT_FALSE((id > 820 && id < 830) || id > 849) << id;
        }
    }
}

TEST_F(AppWindowTest, ViewChangesReachTheUndoMenu)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    view->recordChange(QStringLiteral("Map Properties"));
    view->recordChange(QStringLiteral("Station Filter"));
    // The view's status field follows its unsaved changes.
    EXPECT_TRUE(w->statusBarLabel(5)->text().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(texts(w->menu(27)), QStringList({"Undo: Station Filter", "Undo: Map Properties",
                                               "|", "Undo All Changes"}));
    view->undo(1);
    EXPECT_EQ(texts(w->menu(28)), QStringList({"Redo: Station Filter"}));
    EXPECT_EQ(ids(w->menu(28)), QList<int>({830}));
}

TEST_F(AppWindowTest, OpenMenusHideTheStatusFieldsUntilTheLastCloses)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    QLabel *label = w->statusBarLabel(0);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    w->canvas()->setMouseTracking(true);

    QMenu *file = w->menu(0);
    QMenu *recent = w->menu(26);
    file->popup(w->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    EXPECT_EQ(w->menuLevelCount(), 1);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(w->canvas()->hasMouseTracking());
    recent->popup(w->mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    EXPECT_EQ(w->menuLevelCount(), 2);

    recent->hide();
    QApplication::processEvents();
    EXPECT_EQ(w->menuLevelCount(), 1);
    EXPECT_FALSE(label->isVisible()) << "the labels wait for the last menu";
    // Escape marks that tracking comes back when the menus close.
    QTest::keyClick(file, Qt::Key_Escape);
    file->hide();
    QApplication::processEvents();
    EXPECT_EQ(w->menuLevelCount(), 0);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(w->canvas()->hasMouseTracking());

    // A context menu records who opened it.
    w->popupContextMenu(w->menu(60), w->mapToGlobal(QPoint(5, 5)), RMainWindow::StationDockContext);
    QApplication::processEvents();
    EXPECT_EQ(w->contextKind(), int(RMainWindow::StationDockContext));
    w->menu(60)->hide();
    QApplication::processEvents();
    EXPECT_EQ(w->menuLevelCount(), 0);
}

} // namespace

namespace {

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

void collectActions(const QMenu *m, QList<QAction *> *found, QSet<const QMenu *> *seen)
{
    if (seen->contains(m))
        return;
    seen->insert(m);
    for (QAction *a : m->actions()) {
        if (a->menu())
            collectActions(a->menu(), found, seen);
        else if (!a->isSeparator())
            found->append(a);
    }
}

TEST_F(AppWindowTest, EveryMenuOpensAndEveryEnabledFileToExportCommandRuns)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(true);
    for (int id = 0; id < RMainWindow::MenuCount; ++id) {
        QMenu *m = w->menu(id);
        if (!m)
            continue;
        SCOPED_TRACE(id);
        m->popup(w->mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        EXPECT_TRUE(m->isVisible());
        m->hide();
        QApplication::processEvents();
    }
    EXPECT_EQ(w->menuLevelCount(), 0);

    // File, Collection, Import and Export with their submenus. Exit would
    // end the test program. Links and files that the commands hand to the
    // desktop arrive at a recorder instead of a real program.
    UrlRecorder recorder;
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    QList<QAction *> commands;
    QSet<const QMenu *> seen;
    for (int id : {0, 1, 3, 4})
        collectActions(w->menu(id), &commands, &seen);
    ASSERT_GT(commands.size(), 50);
    const QList<QPointer<QAction>> guarded(commands.begin(), commands.end());
    for (const QPointer<QAction> &a : guarded) {
        if (!a || !a->isEnabled() || !a->isVisible() || a == w->action(10))
            continue;
        SCOPED_TRACE(a->data().toInt());
        a->trigger();
        QApplication::processEvents();
    }
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    EXPECT_EQ(RMainWindow::existingInstance(), w);
}

} // namespace

namespace {

TEST_F(AppWindowTest, AWindowClosedWithAMenuOpenGoesQuietly)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->menu(0)->popup(w->mapToGlobal(QPoint(10, 10)));
    w->menu(26)->popup(w->mapToGlobal(QPoint(30, 30)));
    QApplication::processEvents();
    ASSERT_EQ(w->menuLevelCount(), 2);
    delete w;
    EXPECT_EQ(RMainWindow::existingInstance(), nullptr);
}

} // namespace

} // namespace menus_test

#include "menus_test.moc"
