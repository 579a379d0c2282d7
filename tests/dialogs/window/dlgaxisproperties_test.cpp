// The axis dialog on the windows of the section fixture.

#include "windowfixture.h"

#include "dlgaxisproperties.h"
#include "rcontourlevel.h"
#include "rprojector.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace windowtest {
namespace {

struct Range
{
    double lo, hi;
};

Range yRange(const RDataWindow *w)
{
    double x0, x1, y0, y1;
    w->getAxisRange(&x0, &x1, &y0, &y1);
    return {y0, y1};
}

} // namespace

// OK without edits changes nothing on any axis of any window.
TEST_F(WindowFixture, AxisDialogUneditedOkIsRejected)
{
    for (int id = 1; id <= 3; ++id) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(QStringLiteral("window %1 axis %2").arg(id).arg(axis).toStdString());
            const QString before = saveView(QStringLiteral("before.xview"));
            DlgAxisProperties dialog(nullptr, collection.get(), window(id), axis);
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_TRUE(sameBytes(before, saveView(QStringLiteral("after.xview"))));
        }
    }
}

// Range fields: a field left empty or holding no number ("nan", "inf",
// "7,5" included) keeps its end; a range of no width is not written.
TEST_F(WindowFixture, AxisDialogRangeFields)
{
    // The temperature axis of window 1, 0 to 25 at opening.
    const Range start = yRange(window(1));
    struct Case
    {
        const char *min, *max;
        bool changed;
        double lo, hi; // NaN: the end at opening
    } cases[] = {
        {"3", "20", true, 3, 20},
        {"", "20", true, NAN, 20},
        {"nan", "20", true, NAN, 20},
        {"3", "inf", true, 3, NAN},
        {"-inf", "7,5", false, NAN, NAN},
        {"4", "4", false, NAN, NAN},
        {"abc", "", false, NAN, NAN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " .. " + c.max);
        RDataWindow *w = window(1);
        w->setAxisRange(w->axisVarSpec(1), start.lo, start.hi, false);
        DlgAxisProperties dialog(nullptr, collection.get(), w, 1);
        dialog.leMin->setText(QLatin1String(c.min));
        dialog.leMax->setText(QLatin1String(c.max));
        dialog.accept();
        EXPECT_EQ(dialog.result(), c.changed ? QDialog::Accepted : QDialog::Rejected);
        const Range r = yRange(w);
        EXPECT_DOUBLE_EQ(r.lo, std::isnan(c.lo) ? start.lo : c.lo);
        EXPECT_DOUBLE_EQ(r.hi, std::isnan(c.hi) ? start.hi : c.hi);
    }
}

// Interval texts that are no number are automatic; the colour bar hides
// the projection row and has no tic-mark interval; a window on the map
// projection hides its projection row.
TEST_F(WindowFixture, AxisDialogFormByAxis)
{
    {
        DlgAxisProperties dialog(nullptr, collection.get(), window(2), 2);
        EXPECT_TRUE(dialog.tlCaption->text().startsWith(QStringLiteral("Colorbar: Temperature")));
        EXPECT_TRUE(dialog.cbProjection->isHidden());
        EXPECT_FALSE(dialog.leTic->isEnabled());
        EXPECT_EQ(dialog.cbPos->itemText(0), QStringLiteral("no colorbar"));
        EXPECT_EQ(dialog.cbPos->itemText(2), QStringLiteral("bottom"));
    }
    {
        DlgAxisProperties dialog(nullptr, collection.get(), window(3), 0);
        EXPECT_TRUE(dialog.cbProjection->isHidden());
        dialog.accept();
        EXPECT_EQ(window(3)->projector->axisType(0), RProjector::GeographicMap);
    }
    {
        DlgAxisProperties dialog(nullptr, collection.get(), window(1), 1);
        EXPECT_FALSE(dialog.cbProjection->isHidden());
        EXPECT_EQ(dialog.leTic->text(), QStringLiteral("(automatic)"));
        dialog.leTic->setText(QStringLiteral("2.5"));
        dialog.leLtic->setText(QStringLiteral("five"));
        dialog.cbProjection->setCurrentIndex(1);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        int mode;
        double tic, label;
        window(1)->getTicSettings(1, &mode, &tic, &label);
        EXPECT_DOUBLE_EQ(tic, 2.5);
        EXPECT_DOUBLE_EQ(label, 1e10);
        EXPECT_EQ(window(1)->projector->axisType(1), RProjector::Logarithmic);
    }
}

// The colour bar's label interval is closed only while filled contour levels
// colour the gridded field; a shaded field keeps its palette labels.
TEST_F(WindowFixture, AxisDialogColourBarLabelsFollowTheFieldColours)
{
    RDataWindow *w = window(2);
    ASSERT_NE(w->setPlotMode(2), 0);
    ASSERT_TRUE(w->hasGriddedField());
    int mode;
    double tic, label;
    w->getTicSettings(2, &mode, &tic, &label);
    ASSERT_NE(mode, 0);
    w->contourLevels.clear();
    w->contourLevels.insert(10.0, RContourLevel(10.0, 0, 0, 1, 1, 0, 10, RContourLevel::NoColor));
    {
        DlgAxisProperties dialog(nullptr, collection.get(), w, 2);
        EXPECT_TRUE(dialog.leLtic->isEnabled());
    }
    w->contourLevels[10.0].fillColor = 5;
    {
        DlgAxisProperties dialog(nullptr, collection.get(), w, 2);
        EXPECT_FALSE(dialog.leLtic->isEnabled());
    }
}

} // namespace windowtest
