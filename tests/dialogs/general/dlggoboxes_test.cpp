// The legend and unit-arrow dialogs: every change goes to the window's
// settings object and to the box in its list; a position moved however
// little is stored; lengths and sizes write only when their box was moved.

#include "gobjectfixture.h"

#include "dlggolegend.h"
#include "dlggouarrow.h"
#include "rlegend.h"
#include "runitarrow.h"
#include "rview.h"
#include "rwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace gobjecttest {
namespace {

using DlgGOLegendTest = GObjectFixture;

// Three dialogs open one after another on the same legend, so each block starts from what the
// block before it stored. Each check runs over both the window's settings object and the legend in
// its list, because an edit that reached just one of them would leave the two out of step.
TEST_F(DlgGOLegendTest, ChangesReachTheSettingsAndTheShownLegend)
{
    RWindow *map = windowOf(0);
    auto *shown = firstAs<RLegend>(0, RGObject::Legend);
    RLegend *settings = map->legend;
    ASSERT_TRUE(shown && settings);
    // Both anchors are read before any dialog opens. The first two blocks compute their new y from
    // these values and compare the result with them.
    const double x = settings->anchorX, y = settings->anchorY;
    const double fontSize = settings->fontSize;
    {
        // A move of a relative 5e-5 in y only is the same place: nothing
        // is stored and nothing changed.
        DlgGOLegend dialog(nullptr, view.get(), idOf(shown));
        const double moved = y + std::abs(y) * 5e-5 + 1e-12;
        control<QLineEdit>(&dialog, "leYPos")->setText(QString::number(moved, 'g', 17));
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Rejected));
        for (const RLegend *l : {settings, shown}) {
            EXPECT_EQ(l->anchorX, x);
            EXPECT_EQ(l->anchorY, y);
        }
    }
    {
        // A move of a relative 1e-3 in y only.
        DlgGOLegend dialog(nullptr, view.get(), idOf(shown));
        // The added 1e-3 keeps the move above zero even when y is 0. With y = 10 the new value is
        // 10.011.
        const double moved = y + std::abs(y) * 1e-3 + 1e-3;
        // Seventeen significant digits carry a double through text and back unchanged, which the
        // exact comparison with moved below depends on.
        control<QLineEdit>(&dialog, "leYPos")->setText(QString::number(moved, 'g', 17));
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
        for (const RLegend *l : {settings, shown}) {
            EXPECT_EQ(l->anchorX, x) << "the untouched x keeps all its digits";
            EXPECT_EQ(l->anchorY, moved);
        }
        EXPECT_EQ(settings->fontSize, fontSize);
    }
    {
        DlgGOLegend dialog(nullptr, view.get(), idOf(shown));
        control<QSpinBox>(&dialog, "textSize")->setValue(14);
        // Entry 0 of the border list stands for no border and is stored as a width of -1.
        control<QComboBox>(&dialog, "BorderWidth")->setCurrentIndex(0);
        control<QCheckBox>(&dialog, "CheckBox3")->setChecked(!settings->movable);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    }
    for (const RLegend *l : {settings, shown}) {
        EXPECT_EQ(l->fontSize, 14.0);
        EXPECT_EQ(l->frameWidth, -1);
        // For the shown legend this compares against the settings object, so the two have to
        // agree.
        EXPECT_EQ(l->movable, settings->movable);
    }
    // Copying the settings into the shown legend must leave its own list of entries in place.
    EXPECT_EQ(shown->entries.size(), 1) << "the legend still lists its set";
}

using DlgGOUArrowTest = GObjectFixture;

// The cases run in order on one arrow and their results add up: the 2.4 stored by the second case
// is still expected in the third.
TEST_F(DlgGOUArrowTest, TheLengthInMillimetresKeepsItsCentimetresUnlessMoved)
{
    RWindow *map = windowOf(0);
    auto *shown = firstAs<RUnitArrow>(0, RGObject::UnitArrow);
    RUnitArrow *settings = map->unitArrow;
    ASSERT_TRUE(shown && settings);
    // The values are chosen to lose digits in the whole-number spin boxes: 2.35 cm shows as 23 mm
    // and 10.7 as 10. Writing the boxes back unasked would store 2.3 and 10. The arrow colour
    // starts at 4 and the text colour at 2, so the first case can tell which of them wins.
    settings->setProperties(2.35, 4, 2, 10.7, -1, 0, 1);
    struct Case
    {
        const char *what;
        std::function<void(QDialog *)> edit;
        double length, fontSize;
        int arrowColor, textColor, background;
    };
    // Entry 4 of the background list is stored as colour 3, one less than its index.
    const Case cases[] = {
        {"background only: the arrow takes the text colour",
         [](QDialog *d) {
             EXPECT_EQ(control<QSpinBox>(d, "arrowLength")->value(), 23);
             EXPECT_EQ(control<QSpinBox>(d, "fontSize")->value(), 10);
             control<QComboBox>(d, "BackgroundColor")->setCurrentIndex(4);
         },
         2.35, 10.7, 2, 2, 3},
        {"length 24 mm", [](QDialog *d) { control<QSpinBox>(d, "arrowLength")->setValue(24); },
         2.4, 10.7, 2, 2, 3},
        {"font size", [](QDialog *d) { control<QSpinBox>(d, "fontSize")->setValue(8); }, 2.4, 8,
         2, 2, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh dialog for each case loads its boxes from what the previous OK stored.
        DlgGOUArrow dialog(nullptr, view.get(), idOf(shown));
        k.edit(&dialog);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
        for (const RUnitArrow *a : {settings, shown}) {
            double length, size;
            int arrow, text, background, frame, width;
            a->getProperties(&length, &arrow, &text, &size, &background, &frame, &width);
            // The comparison is exact, so 24 mm has to become the same double as 2.4. Dividing 24
            // by 10 gives it, while 24 * 0.1 gives 2.4000000000000004.
            EXPECT_EQ(length, k.length);
            EXPECT_EQ(size, k.fontSize);
            EXPECT_EQ(arrow, k.arrowColor);
            EXPECT_EQ(text, k.textColor);
            EXPECT_EQ(background, k.background);
        }
    }
}

} // namespace
} // namespace gobjecttest
