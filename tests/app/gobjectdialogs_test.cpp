// The main window opens the property dialog that fits the object the view
// edits: an edit the user makes is one undo step, an untouched OK none, an
// object given to another owner is still a change, and a symbol set ticked
// for the legends brings the window's legend.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "dlggoannotation.h"
#include "dlggosymbol.h"
#include "dlggosymbolset.h"
#include "rannotation.h"
#include "rmapwindow.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rviewhistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace apptest {
namespace {

using GObjectDialogsTest = AppWindowTest;

// Finds a child widget by type and object name, so a widget renamed or given another class fails
// here with its name in the message. EXPECT is used because ASSERT returns without a value, which
// a function returning a pointer can't do.
template <typename T> T *control(QDialog *d, const char *name)
{
    T *w = d->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(GObjectDialogsTest, TheViewEditsAnObjectInItsOwnDialog)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    // The property dialogs are shown by a window that isn't quiet; without this the expectations
    // given to the driver below would stay pending.
    w->setQuiet(false);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    ASSERT_NE(map, nullptr);
    auto *symbol = new RSymbol(map, 10.5, 20.25, 1, 2.0, 3, 0, 1, 0, true, false, true);
    map->gobjects.prepend(symbol);
    // Prepending puts the symbol at index 0 however many objects the map already holds, and this
    // id relies on that.
    const RGObjectId ref(0, 0, -1);
    // Taken before the first command, so the checks below count added steps and don't depend on
    // what opening the window recorded.
    const int steps = view->history()->undoLabels().size();

    modaltest::ModalDriver driver;
    // The two expectations are met in the order they are given: the first command's dialog gets
    // the edit, the second command's dialog is closed with OK untouched.
    driver.expect<DlgGOSymbol>([](DlgGOSymbol *d) {
        control<QSpinBox>(d, "symbolSize")->setValue(45);
        control<QPushButton>(d, "PushButton5")->click();
    });
    driver.expect<DlgGOSymbol>(
        [](DlgGOSymbol *d) { control<QPushButton>(d, "PushButton5")->click(); });
    EXPECT_EQ(view->graphicsObjectCommand(ref, RView::ObjectProperties), 1);
    // The spin box counts in tenths: 45 set in the dialog arrives in the object as 4.5.
    EXPECT_EQ(symbol->symbolSize, 4.5);
    EXPECT_EQ(view->history()->undoLabels().size(), steps + 1);
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Edit Graphics Object"));

    // Drawn now, the symbol is still found by its index alone, as the
    // graphics-object manager names it.
    ASSERT_FALSE(symbol->savedOutlines.isEmpty());
    EXPECT_EQ(view->graphicsObjectCommand(ref, RView::ObjectProperties), 0)
        << "an untouched OK is no change";
    EXPECT_EQ(view->history()->undoLabels().size(), steps + 1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(GObjectDialogsTest, AnObjectGivenToTheCanvasIsAChange)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    auto *a = new RAnnotation(map, QStringLiteral("Ridge"), -20.5, 10.25, 0.0, 12.0, true, false,
                              true);
    map->gobjects.prepend(a);
    modaltest::ModalDriver driver;
    driver.expect<DlgGOAnnotation>([](DlgGOAnnotation *d) {
        QComboBox *owner = control<QComboBox>(d, "ownerCB");
        owner->setCurrentIndex(0);
        // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog see the new owner.
        emit owner->activated(0);
        control<QPushButton>(d, "PushButton5")->click();
    });
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::ObjectProperties), 1);
    // The object itself moves and isn't copied: the same pointer leaves the map's list, stands
    // last in the canvas window's list and has its window changed to match. Test all three
    // together, since an object listed in one window while pointing to another would be half
    // moved.
    EXPECT_FALSE(map->gobjects.contains(a));
    EXPECT_EQ(view->canvasWindow()->gobjects.last(), a);
    EXPECT_EQ(a->window, view->canvasWindow());
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Edit Graphics Object"));
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(GObjectDialogsTest, ASetTickedForTheLegendsBringsTheLegend)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    // Runs from the end because a deletion shifts the later indices down. With sets at 1 and 2, a
    // forward loop would delete 1, find the other set moved to 1, and go on to 2 without seeing
    // it.
    for (int i = map->gobjects.size() - 1; i >= 0; --i)
        if (map->gobjects[i]->type == RGObject::SymbolSet)
            map->deleteGraphicsObjects(i);
    // Brings the legend in line with the sets just deleted, so that the check below starts from a
    // map without one and a legend found at the end must come from the dialog.
    map->updateLegend();
    ASSERT_EQ(map->graphicsObjectOfType(RGObject::Legend), nullptr);
    const double x[] = {1, 2}, y[] = {3, 4};
    map->gobjects.prepend(new RSymbolSet(map, x, y, 2, 1, 2.0, 2, 0, 0, 0, 0, -1, 0, false,
                                         QStringLiteral("Casts"), true, false, true));
    modaltest::ModalDriver driver;
    driver.expect<DlgGOSymbolSet>([](DlgGOSymbolSet *d) {
        // Ticking this box is the sole edit; the test doesn't call updateLegend again, so the
        // command itself has to bring the legend.
        control<QCheckBox>(d, "CheckBox4")->setChecked(true);
        control<QPushButton>(d, "PBOK")->click();
    });
    EXPECT_EQ(view->graphicsObjectCommand(RGObjectId(0, 0, -1), RView::ObjectProperties), 1);
    EXPECT_NE(map->graphicsObjectOfType(RGObject::Legend), nullptr);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace
} // namespace apptest
