// The arrow dialog, alone and as the window dialog opens it.

#include "windowfixture.h"

#include "dlgarrowproperties.h"
#include "modaldriver.h"

#include <QComboBox>
#include <QLineEdit>

namespace windowtest {
namespace {

// Snapshot of a window's arrow settings for whole-value comparison. The cases below fill it by
// position, so the member order matters: scale comes last here, although getArrows() and
// setArrows() take it third.
struct Arrows
{
    int x, y, color, width, style;
    double scale;
    bool operator==(const Arrows &o) const
    {
        // Exact comparison of the scale works because the expected values, 2.5 and 1.0, have exact
        // binary forms.
        return x == o.x && y == o.y && color == o.color && width == o.width && style == o.style
               && scale == o.scale;
    }
};

Arrows arrowsOf(const RDataWindow *w)
{
    Arrows a{};
    w->getArrows(&a.x, &a.y, &a.scale, &a.color, &a.width, &a.style);
    return a;
}

} // namespace

TEST_F(WindowFixture, ArrowDialogNeedsBothComponents)
{
    RDataWindow *w = window(1);
    DlgArrowProperties dialog(nullptr, collection.get(), w, 0, view->isoSurface());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Arrow Properties Window 1"));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    // Only the first component gets a variable, so accept() has to end as Rejected.
    dialog.ComboBox1->setCurrentIndex(TemperatureId);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// OK closes Accepted; what it writes depends on what was edited.
TEST_F(WindowFixture, ArrowDialogEdits)
{
    struct Case
    {
        const char *name;
        std::function<void(DlgArrowProperties &)> edit;
        // Read as x, y, colour, width, style, scale. A scale of "-2" is stored as 1.0, while "x"
        // keeps the 2.5 set before. Colour rows start at index 2, so index 7 stores colour 5.
        Arrows expected;
        // Whether layer 0 must be redrawn after OK: true only when a component variable changed,
        // not for colour or scale.
        bool reload;
    } cases[] = {
        {"unedited", [](DlgArrowProperties &) {}, {TemperatureId, SalinityId, 3, 1, 2, 2.5}, false},
        {"negative scale", [](DlgArrowProperties &d) { d.LineEdit1->setText(QStringLiteral("-2")); },
         {TemperatureId, SalinityId, 3, 1, 2, 1.0}, false},
        {"scale no number", [](DlgArrowProperties &d) { d.LineEdit1->setText(QStringLiteral("x")); },
         {TemperatureId, SalinityId, 3, 1, 2, 2.5}, false},
        {"colour only", [](DlgArrowProperties &d) { d.ComboBox4->setCurrentIndex(2 + 5); },
         {TemperatureId, SalinityId, 5, 1, 2, 2.5}, false},
        {"component", [](DlgArrowProperties &d) { d.ComboBox2->setCurrentIndex(DepthId); },
         {TemperatureId, DepthId, 3, 1, 2, 2.5}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RDataWindow *w = window(1);
        // Every case edits the same window, so the starting arrows are restored each time.
        w->setArrows(TemperatureId, SalinityId, 2.5, 3, 1, 2);
        // Clears what earlier calls marked, so that needsLayer(0) below reflects this dialog's OK
        // alone.
        w->clearRedrawFlags(RDataWindow::LayerCount - 1);
        DlgArrowProperties dialog(nullptr, collection.get(), w, 0, view->isoSurface());
        c.edit(dialog);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(arrowsOf(w) == c.expected);
        EXPECT_EQ(w->needsLayer(0), c.reload);
    }
}

// In the window dialog an arrow dialog closed with an unedited OK keeps
// the arrows and counts as one change; Cancel goes back to coloured dots.
TEST_F(WindowFixture, ArrowsFromTheDisplayStylePage)
{
    window(1)->setArrows(TemperatureId, SalinityId, 2.5, 3, 1, 2);
    window(1)->setPlotMode(RDataWindow::Arrows);
    view->resetHistory(false);
    host.undoLabels.clear();
    // The order matters: accepting leaves the window in Arrows mode, which the Cancel pass needs
    // as its start.
    for (bool acceptArrows : {true, false}) {
        SCOPED_TRACE(acceptArrows);
        modaltest::ModalDriver driver;
        // Queued before pmOriginalType() opens the arrow dialog; pending() at 0 afterwards shows
        // that it did appear.
        driver.expect<DlgArrowProperties>([acceptArrows](DlgArrowProperties *d) {
            if (acceptArrows)
                d->accept();
            else
                d->reject();
        });
        const bool accepted = editWindow(1, [&](DlgWinProperties &d) {
            d.pmOriginalType();
            EXPECT_EQ(d.changes(), acceptArrows ? 1 : 0);
            EXPECT_EQ(d.cbOrigSymb->currentIndex(), acceptArrows ? 3 : 0);
            return true;
        });
        EXPECT_EQ(driver.pending(), 0);
        // Holds in the Cancel pass too: changes() is 0 there, yet the window still moves from
        // Arrows to ColoredDots.
        EXPECT_TRUE(accepted);
        EXPECT_EQ(window(1)->plotMode, acceptArrows ? RDataWindow::Arrows : RDataWindow::ColoredDots);
    }
}

} // namespace windowtest
