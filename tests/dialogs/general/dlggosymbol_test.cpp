// The symbol and symbol-set dialogs: sizes in tenths of a millimetre that
// write only when moved, the restricted mode of a vector file's point
// layer, and the colour ranges of fill, border and connecting line.

#include "gobjectfixture.h"

#include "dlggosymbol.h"
#include "dlggosymbolset.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace gobjecttest {
namespace {

using DlgGOSymbolTest = GObjectFixture;

// Three dialogs edit the same symbol in turn: first the type, then the size, then y. After each OK
// the properties are read back to show that the values not edited kept every digit.
TEST_F(DlgGOSymbolTest, SizesAndPositionsWriteOnlyWhenEdited)
{
    auto *s = firstAs<RSymbol>(0, RGObject::Symbol);
    ASSERT_NE(s, nullptr);
    {
        // 0.05 mm shows as the minimum of 1 tenth; moving the type keeps it.
        DlgGOSymbol dialog(nullptr, view.get(), idOf(s), false, false, false);
        EXPECT_EQ(control<QSpinBox>(&dialog, "symbolSize")->value(), 1);
        // The field shows six significant digits of 33.333333333. Storing this text would shorten
        // x to 33.3333, which the exact check below rules out.
        EXPECT_EQ(control<QLineEdit>(&dialog, "LEXPos")->text(), QStringLiteral("33.3333"));
        // The type list has no extra first entry, so entry 6 is stored as type 6.
        control<QComboBox>(&dialog, "CBType")->setCurrentIndex(6);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    }
    int type, fill, border, width, style;
    double size, x, y;
    s->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    EXPECT_EQ(type, 6);
    EXPECT_EQ(size, 0.05);
    EXPECT_EQ(x, 33.333333333);
    EXPECT_EQ(y, -44.444444444);
    EXPECT_EQ(style, 1) << "the border style is not shown and stays";
    {
        DlgGOSymbol dialog(nullptr, view.get(), idOf(s), false, false, false);
        // The box counts tenths of a millimetre, so 40 is stored as 4.0.
        control<QSpinBox>(&dialog, "symbolSize")->setValue(40);
        // Within a relative 1e-9 of the stored y: the same place.
        control<QLineEdit>(&dialog, "LEYPos")->setText(QStringLiteral("-44.4444444441"));
        // The new size is enough for Accepted. The typed y differs from the stored one by 1e-10, a
        // relative 2e-12, so y has to keep its old value.
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    }
    s->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    EXPECT_EQ(size, 4.0);
    EXPECT_EQ(y, -44.444444444);
    EXPECT_EQ(x, 33.333333333);
    {
        DlgGOSymbol dialog(nullptr, view.get(), idOf(s), false, false, false);
        // This y is 5.6e-8 away from the stored one, a relative 1.26e-9. That is just over the
        // limit of 1e-9, so it counts as a move and is stored.
        control<QLineEdit>(&dialog, "LEYPos")->setText(QStringLiteral("-44.4444445"));
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    }
    s->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    EXPECT_EQ(y, -44.4444445);
    // Moving y must not rewrite x from its shortened text, so the two coordinates are judged
    // separately.
    EXPECT_EQ(x, 33.333333333);
}

// Opens the dialog with its last two flags set, unlike the test above, and checks that position,
// owner, coordinates and dragging are then out of reach while the fill can still be changed.
TEST_F(DlgGOSymbolTest, APointLayerStandInKeepsPositionOwnerAndDragging)
{
    RWindow *map = windowOf(0);
    auto *s = firstAs<RSymbol>(0, RGObject::Symbol);
    // The place in the window's list is remembered because taking the symbol out and adding it
    // again could change it, even with the owner unchanged.
    const int index = map->gobjects.indexOf(s);
    DlgGOSymbol dialog(nullptr, view.get(), idOf(s), false, true, true);
    for (const char *name : {"LEXPos", "LEYPos", "ownerCB", "coordsCB", "CheckBox3"})
        EXPECT_FALSE(control<QWidget>(&dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(control<QLineEdit>(&dialog, "LEXPos")->text().isEmpty());
    // Whatever the disabled controls say, OK does not move the symbol.
    control<QLineEdit>(&dialog, "LEXPos")->setText(QStringLiteral("0"));
    // Disabling a widget stops the user but not calls from code, so the text and this entry do
    // change. Ignoring them on OK is up to the dialog.
    control<QComboBox>(&dialog, "ownerCB")->setCurrentIndex(3);
    // The one edit that has to land: entry 0 is stored as a fill of -1.
    control<QComboBox>(&dialog, "BackgroundColor")->setCurrentIndex(0);
    EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(s->x, 33.333333333);
    EXPECT_EQ(map->gobjects.indexOf(s), index);
    EXPECT_EQ(s->window, map);
    int type, fill, border, width, style;
    double size, x, y;
    s->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    EXPECT_EQ(fill, -1);
}

using DlgGOSymbolSetTest = GObjectFixture;

// Checks first how the lists and boxes are filled, then makes four edits in one dialog and looks
// for both the new values and the ones that had to stay.
TEST_F(DlgGOSymbolSetTest, EditsLandAndUntouchedSizesStay)
{
    auto *set = firstAs<RSymbolSet>(0, RGObject::SymbolSet);
    ASSERT_NE(set, nullptr);
    RWindow *map = windowOf(0);
    DlgGOSymbolSet dialog(nullptr, view.get(), idOf(set), false);
    EXPECT_EQ(control<QLineEdit>(&dialog, "LegendText")->text(), QStringLiteral("Casts"));
    EXPECT_EQ(control<QComboBox>(&dialog, "FillColor")->count(),
              map->palette.colorCount() + 1) << "the window's colours and \"(none)\"";
    // The border list has no entry for none, so it is one shorter than the fill list.
    EXPECT_EQ(control<QComboBox>(&dialog, "BorderColor")->count(), map->palette.colorCount());
    EXPECT_EQ(control<QComboBox>(&dialog, "LineColor")->count(), 32);
    // The stored 0.05 is half a tenth, below the box's minimum of 1. Writing the box back would
    // store 0.1, while 0.05 is expected after OK.
    EXPECT_EQ(control<QSpinBox>(&dialog, "symbolSize")->value(), 1);
    EXPECT_TRUE(control<QCheckBox>(&dialog, "CheckBox4")->isChecked());

    control<QLineEdit>(&dialog, "LegendText")->setText(QStringLiteral("CTD casts"));
    // Entry 0 turns the connecting line off and is stored as a width of -1. The line colour set
    // next still has to be stored, although no line is drawn.
    control<QComboBox>(&dialog, "LineWidthCB")->setCurrentIndex(0);
    control<QComboBox>(&dialog, "LineColor")->setCurrentIndex(31);
    control<QCheckBox>(&dialog, "CheckBox4")->setChecked(false);
    EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(set->text, QStringLiteral("CTD casts"));
    EXPECT_EQ(set->lineWidth, -1) << "no connecting line";
    // The line colours are stored by plain index, 0 to 31, without the shift that an entry for
    // none would bring.
    EXPECT_EQ(set->lineColor, 31);
    EXPECT_EQ(set->lineType, 1);
    EXPECT_FALSE(set->addToLegends);
    EXPECT_EQ(set->symbolSize, 0.05);
    EXPECT_EQ(set->symbolType, 2);
    EXPECT_EQ(set->borderType, 0);
}

} // namespace
} // namespace gobjecttest
