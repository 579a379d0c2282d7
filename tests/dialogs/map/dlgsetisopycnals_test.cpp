// The isopycnal settings of the T-S window: what an OK writes, and that
// the window then draws the lines.

#include "mapfixture.h"

#include "dlgsetisopycnals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

namespace dlgsetisopycnals_test {

namespace {

using namespace maptest;

// The tests put known isopycnal settings on the T-S window with setIsopycnals, build
// DlgSetIsopycnals on that window, call accept() on it without showing it, and read the settings
// back through stored(). The settings have to be in place before the dialog is built, because they
// are the state an OK is measured against. The dialog result then tells the two outcomes apart:
// Rejected when nothing changed, Accepted when something did. The drawing test goes one step
// further and compares the view's back buffer before and after the OK.
class DlgSetIsopycnalsTest : public MapFixture
{
protected:
    struct Values
    {
        bool draw;
        double pressure;
        int color, width, style;
    };
    Values stored() const
    {
        Values v{};
        ts->getIsopycnals(&v.draw, &v.pressure, &v.color, &v.width, &v.style);
        return v;
    }
};

TEST_F(DlgSetIsopycnalsTest, UntouchedOkIsRejected)
{
    // The pressures are compared exactly, so an OK that stored a rounded reading of the edit's
    // text over 0.1234567 or 1234.56789 would fail here.
    const Values cases[] = {
        {false, 0.0, 8, 1, 0},
        {true, 0.1234567, 3, 2, 1},
        {false, 1234.56789, 40, 0, 0}, // a colour the combo does not offer
        {false, 10.0, 8, 99, 99},      // a width and a style it does not offer
    };
    for (const Values &c : cases) {
        SCOPED_TRACE(c.pressure);
        ts->setIsopycnals(c.draw, c.pressure, c.color, c.width, c.style);
        DlgSetIsopycnals d(nullptr, ts, QString());
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        const Values v = stored();
        EXPECT_EQ(v.pressure, c.pressure);
        EXPECT_EQ(v.color, c.color);
    }
}

TEST_F(DlgSetIsopycnalsTest, TypedPressures)
{
    // Text that is not taken as a number leaves the pressure at 0.0. "nan" and "7,5" therefore end
    // in Rejected, while "abc" is accepted because the colour goes from 8 to 5 in the same OK.
    const struct
    {
        const char *text;
        bool changeColor;
        int result;
        double pressure;
    } cases[] = {
        {"0.0", false, QDialog::Rejected, 0.0},
        {"abc", true, QDialog::Accepted, 0.0},
        {"nan", false, QDialog::Rejected, 0.0},
        {"7,5", false, QDialog::Rejected, 0.0},
        {"2000", false, QDialog::Accepted, 2000.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ts->setIsopycnals(false, 0.0, 8, 1, 0);
        DlgSetIsopycnals d(nullptr, ts, QString());
        d.LineEdit1->setText(QLatin1String(c.text));
        if (c.changeColor)
            d.colorCB->setCurrentIndex(5);
        d.accept();
        EXPECT_EQ(d.result(), c.result);
        EXPECT_EQ(stored().pressure, c.pressure);
        EXPECT_EQ(stored().color, c.changeColor ? 5 : 8);
    }
}

TEST_F(DlgSetIsopycnalsTest, CheckingDrawShowsTheLines)
{
    ASSERT_TRUE(ts->isTSPlot());
    ts->setIsopycnals(false, 0.0, 8, 1, 0);
    view->updateView(-1, true);
    const QImage before = view->backBuffer()->toImage();
    // A redraw alone changes no pixel.
    view->updateView(-1, true);
    EXPECT_EQ(view->backBuffer()->toImage(), before);
    DlgSetIsopycnals d(nullptr, ts, QString());
    d.cbDoDraw->setChecked(true);
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(stored().draw);
    view->updateView(-1, true);
    const QImage after = view->backBuffer()->toImage();
    // The loop reads both images at the same coordinates, so their sizes must agree first.
    ASSERT_EQ(before.size(), after.size());
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GT(differing, 200);
}

} // namespace

} // namespace dlgsetisopycnals_test
