// Closing a collection and the window keys, on the offscreen main window
// with a 20-station collection: after a close the Import menu is as at a
// fresh start, Ctrl+W closes wherever the focus is, a close with a changed
// view that is not shown offers it for saving, and the window templates'
// keys still work after a dialog was open.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "rcanvas.h"
#include "rdatawindow.h"
#include "rview.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QTabBar>

#include <functional>
#include <map>

namespace closeandkeys_test {

namespace {

using namespace viewwindow;

// Every import command of the Import menu and its submenus.
const int ImportIds[] = {121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134};

std::map<int, bool> importStates(RMainWindow *w)
{
    std::map<int, bool> states;
    for (int id : ImportIds)
        states[id] = w->action(id) && w->action(id)->isEnabled();
    return states;
}

class CloseAndKeysTest : public ViewWindowTest
{
protected:
    // The window, shown without a collection, as the program starts.
    RMainWindow *freshWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->setQuiet(true);
        w->releaseCollectionLayout(nullptr);
        QApplication::processEvents();
        return w;
    }
};

TEST_F(CloseAndKeysTest, AfterACloseTheImportCommandsAreAsAtAFreshStart)
{
    RMainWindow *w = freshWindow();
    ASSERT_NE(w, nullptr);
    const std::map<int, bool> fresh = importStates(w);
    // Without a collection every import that has a reader makes one.
    for (const auto &state : fresh)
        EXPECT_EQ(state.second, state.first != 134) << state.first;

    struct Road
    {
        const char *name;
        std::function<void(RMainWindow *)> close;
    };
    const Road roads[] = {
        {"File > Close", [](RMainWindow *w) { w->action(3)->trigger(); }},
        {"the view tab's close button", [](RMainWindow *w) { w->onTabCloseRequested(0); }},
        {"Close This View on the only tab", [](RMainWindow *w) { w->dispatchAction(500); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(w->collectionManager()->openCollection(collectionPath, QString(),
                                                           RCollectionManager::ReadWriteAccess));
        QApplication::processEvents();
        ASSERT_TRUE(AppStatus::instance().is(AppStatus::Ready));
        road.close(w);
        QApplication::processEvents();
        ASSERT_FALSE(w->collectionManager()->isCollectionOpen());
        EXPECT_TRUE(AppStatus::instance().is(AppStatus::NoCollection));
        EXPECT_EQ(importStates(w), fresh);
    }
}

// Ctrl+W is Close's key for the whole window: the canvas, the tab bar and
// the window itself all pass it on.
TEST_F(CloseAndKeysTest, CtrlWClosesTheCollectionWhereverTheFocusIs)
{
    struct Target
    {
        const char *name;
        std::function<QWidget *(RMainWindow *)> widget;
    };
    const Target targets[] = {
        {"canvas", [](RMainWindow *w) -> QWidget * { return w->canvas(); }},
        {"view tab bar", [](RMainWindow *w) -> QWidget * { return w->viewTabBar(); }},
        {"main window", [](RMainWindow *w) -> QWidget * { return w; }},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.name);
        RMainWindow *w = openWindow();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        QWidget *widget = target.widget(w);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(w->action(3)->shortcuts().contains(QKeySequence(Qt::CTRL + Qt::Key_W)));
        ASSERT_TRUE(w->action(3)->isEnabled());
        QTest::keyClick(widget, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
        if (w->collectionManager()->isCollectionOpen())
            w->collectionManager()->closeCollection(true, true);
    }
}

// A changed view that is not on show is offered for saving with the
// collection's closing, on every road that closes it with a question; the
// answer decides whether it is written and whether the collection stays.
TEST_F(CloseAndKeysTest, ClosingWithAChangedViewOffersItForSaving)
{
    struct Road
    {
        const char *name;
        std::function<void(RMainWindow *)> close;
    };
    const Road roads[] = {
        {"File > Close", [](RMainWindow *w) { w->action(3)->trigger(); }},
        {"Ctrl+W on the canvas",
         [](RMainWindow *w) { QTest::keyClick(w->canvas(), Qt::Key_W, Qt::ControlModifier); }},
        {"closing the window", [](RMainWindow *w) { w->close(); }},
    };
    struct Answer
    {
        QMessageBox::StandardButton button;
        bool staysOpen;
        bool saved;
    };
    const Answer answers[] = {
        {QMessageBox::Cancel, true, false},
        {QMessageBox::No, false, false},
        {QMessageBox::Yes, false, true},
    };
    int n = 0;
    for (const Road &road : roads) {
        for (const Answer &answer : answers) {
            SCOPED_TRACE(std::string(road.name) + " / "
                         + std::to_string(int(answer.button)));
            // A collection of its own each time, without earlier view files.
            collectionPath = root.filePath(QStringLiteral("c%1/Stations.hux").arg(++n));
            QDir().mkpath(QFileInfo(collectionPath).absolutePath());
            ASSERT_TRUE(makeCollection(collectionPath));
            RMainWindow *w = openWindow(false);
            ASSERT_NE(w, nullptr);
            w->activateWindow();
            QTabBar *tabs = w->viewTabBar();
            // A second view, changed, then the first one shown again.
            RView *first = w->currentView();
            w->setNewViewRequest(1);
            w->dispatchAction(84);
            ASSERT_EQ(tabs->count(), 2);
            RView *changed = w->currentView();
            ASSERT_NE(changed, first);
            changed->setModified(true);
            const QString key = w->collectionManager()->currentViewKey();
            const QString document = changed->viewFilePath();
            QFile::remove(document);
            w->onTabBarClicked(tabs->tabText(0) == key ? 1 : 0);
            ASSERT_EQ(w->currentView(), first);
            AppStatus::instance().setStatus(AppStatus::Ready);

            QStringList titles;
            QString text;
            modaltest::ModalDriver driver;
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                titles << box->windowTitle();
                text = box->text();
                box->button(answer.button)->click();
            });
            road.close(w);
            QApplication::processEvents();
            EXPECT_EQ(driver.pending(), 0);
            EXPECT_EQ(driver.unexpected(), 0);
            EXPECT_EQ(titles, QStringList{QStringLiteral("Closing collection...")});
            EXPECT_TRUE(text.startsWith(QStringLiteral("1 view(s) have unsaved changes. Save now?")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(key)) << text.toStdString();
            EXPECT_EQ(w->collectionManager()->isCollectionOpen(), answer.staysOpen);
            EXPECT_EQ(QFileInfo::exists(document), answer.saved) << document.toStdString();
            w->setQuiet(true);
            if (w->collectionManager()->isCollectionOpen())
                w->collectionManager()->closeCollection(true, false);
            delete w;
        }
    }
}

// F11 lays out three SECTION windows and F12 one SURFACE window, also once
// a dialog has been open and closed again.
TEST_F(CloseAndKeysTest, TemplateKeysWorkAfterADialogWasClosed)
{
    struct Key
    {
        Qt::Key key;
        int action;
        int windows;
        RDataWindow::WindowScope scope;
    };
    const Key keys[] = {
        {Qt::Key_F11, 88, 3, RDataWindow::SECTION},
        {Qt::Key_F12, 91, 1, RDataWindow::SURFACE},
    };
    struct Dialog
    {
        const char *name;
        int action;
    };
    const Dialog dialogs[] = {
        {"Add Log File Comment", 33},
        {"Good Coverage Criteria", 53},
    };
    for (const Dialog &dialog : dialogs) {
        for (const Key &key : keys) {
            SCOPED_TRACE(std::string(dialog.name) + " / " + std::to_string(key.action));
            RMainWindow *w = openWindow(false);
            ASSERT_NE(w, nullptr);
            w->activateWindow();
            ASSERT_EQ(w->action(key.action)->shortcut(), QKeySequence(key.key));
            {
                modaltest::ModalDriver driver;
                driver.expect<QDialog>([](QDialog *d) { d->reject(); });
                w->dispatchAction(dialog.action);
                QApplication::processEvents();
                ASSERT_EQ(driver.pending(), 0);
                ASSERT_EQ(driver.unexpected(), 0);
            }
            QApplication::processEvents();
            ASSERT_EQ(w->openDialogCount(), 0);
            ASSERT_TRUE(w->action(key.action)->isEnabled());
            w->setQuiet(true);
            QTest::keyClick(w->canvas(), key.key);
            QApplication::processEvents();
            RView *view = w->currentView();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->dataWindowCount(), key.windows);
            for (int i = 1; i <= key.windows; ++i)
                EXPECT_EQ(view->dataWindow(i)->windowScope, key.scope) << i;
            w->collectionManager()->closeCollection(true, false);
            delete w;
        }
    }
}

} // namespace

} // namespace closeandkeys_test
