// The graphics-object manager and the symbol-set selection from their
// menu actions: the manager's OK records "Manage Graphics Objects" only
// after a change, Cancel records nothing and puts the objects back; the
// symbol-set action adds the sets the selection made.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlggobjectmanager.h"
#include "dlggosymbolset.h"
#include "dlgsymbolsetselect.h"
#include "rannotationex.h"
#include "rcanvas.h"
#include "rsymbolset.h"
#include "rviewhistory.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace gobmanager_test {

namespace {

using namespace viewwindow;

using GObjectManagerActionTest = ViewWindowTest;

RAnnotationEx *note(RWindow *w, const QString &text)
{
    return new RAnnotationEx(w, text, 0.0, 0.0, nullptr, 12.0, 0.0, RTextAlignment(0), 0, -1, -1,
                             -1, 0, -1, true, false, true);
}

TEST_F(GObjectManagerActionTest, OkAfterAChangeRecordsTheStepCancelRestores)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RWindow *map = view->window(0);
    RAnnotationEx *first = note(map, QStringLiteral("first"));
    RAnnotationEx *second = note(map, QStringLiteral("second"));
    map->gobjects << first << second;
    w->canvas()->setCurrentWindow(0);
    w->updateGraphicsObjectActions();
    ASSERT_TRUE(w->action(270)->isEnabled());
    EXPECT_EQ(w->action(270)->text(), QStringLiteral("Manage Graphics Objects") + QChar(0x2026));
    const int steps = view->history()->undoCount();

    struct Case
    {
        const char *what;
        bool change;
        const char *button;
        int newSteps;
    };
    const Case cases[] = {
        {"OK without a change", false, "okButton", 0},
        {"a change, then Cancel", true, "cancelButton", 0},
        {"a change, then OK", true, "okButton", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = static_cast<RAnnotationEx *>(map->gobjects[0])->text;
        modaltest::ModalDriver driver;
        QString title;
        driver.expect<DlgGObjectManager>([&](DlgGObjectManager *d) {
            title = d->windowTitle();
            if (c.change) {
                d->selectRow(1);
                d->processTop();
            }
            d->button(QString::fromLatin1(c.button))->click();
        });
        w->dispatchAction(270);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Map Graphics Objects"));
        EXPECT_EQ(view->history()->undoCount(), steps + c.newSteps);
        const QString now = static_cast<RAnnotationEx *>(map->gobjects[0])->text;
        if (c.newSteps) {
            EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Manage Graphics Objects"));
            EXPECT_NE(now, before);
        } else {
            EXPECT_EQ(now, before);
        }
    }
}

TEST_F(GObjectManagerActionTest, SymbolSetActionAddsTheSelectedSets)
{
    // Not quiet: a command file's run shows no dialog.
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    w->canvas()->setCurrentWindow(0);
    w->enableActionStatusChanged();
    ASSERT_TRUE(w->action(249)->isEnabled());
    const int objects = view->window(0)->gobjects.size();

    modaltest::ModalDriver driver;
    driver.expect<DlgSymbolSetSelect>([](DlgSymbolSetSelect *d) {
        ASSERT_GE(d->cruiseList()->count(), 2);
        d->cruiseList()->item(0)->setSelected(true);
        d->cruiseList()->item(1)->setSelected(true);
        d->processAdd();
        d->accept();
    });
    // The first new set opens its property dialog in its "new" mode; OK
    // keeps it as it was made.
    driver.expect<DlgGOSymbolSet>([](DlgGOSymbolSet *d) { d->accept(); });
    w->dispatchAction(249);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    RWindow *map = view->window(0);
    ASSERT_GT(map->gobjects.size(), objects);
    // The window puts its new legend in front.
    auto *set = static_cast<RSymbolSet *>(map->graphicsObjectOfType(RGObject::SymbolSet));
    ASSERT_NE(set, nullptr);
    EXPECT_NE(map->graphicsObjectOfType(RGObject::Legend), nullptr);
    EXPECT_EQ(set->text, QStringLiteral("Multiple Cruises"));
    // Cruises CR0 and CR1: stations 0 to 7.
    EXPECT_EQ(set->x.size(), 8);
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Add Graphics Object"));
}

} // namespace

} // namespace gobmanager_test
