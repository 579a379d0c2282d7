// The derived variables dialog, the expression editor and the carbon
// parameter settings on a real screen, photographed whole by ImageMagick's
// import as a user would take a screenshot. The pictures are kept in the
// folder the test runs from: derivedvariables_screenshot.png,
// editexpression_screenshot.png and carbonsettings_screenshot.png.

#include "derivedfixture.h"

#include "dlgcarbonproperties.h"
#include "dlgderivedvar.h"
#include "dlgexpression.h"
#include "screenshots.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace derivedscreen_test {

using namespace derivedtest;
using namespace DRVDVART;

namespace {

// Shows three dialogs on a real display, takes a picture of the screen and checks both the picture
// and the widgets. SetUp skips the tests where no screenshot can be taken, and otherwise opens the
// collection the dialogs need. The dialogs are shown without exec(), so the test keeps control,
// and shoot() waits for the window before the picture is taken.
class DerivedScreen : public DerivedTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so open() is not reached and the test body does not run.
        // TearDown still does.
        if (!screenshots::canTakeScreenshots())
            GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
        open();
    }
    QImage shoot(QWidget *w, const QString &name)
    {
        w->move(20, 20);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // Being exposed does not mean that painting is finished. qWait keeps handling events
        // meanwhile, which a plain sleep would not, so the widgets can still draw themselves.
        QTest::qWait(300);
        return screenshots::takeScreenshot(name);
    }
};

TEST_F(DerivedScreen, DerivedVariablesShowsTheDefinedListAndTheOpenGroup)
{
    addVariable(EXPRESSION, {TemperatureId, SalinityId}, {}, {}, {QString(), QStringLiteral("#1 #2 +")},
                QStringLiteral("T plus S"));
    DlgDerivedVar d(nullptr, &host, collection.get(), view.get());
    // The row is selected before the picture is taken, since its highlight supplies the coloured
    // pixels counted below.
    d.definedListWidget()->setCurrentRow(0);
    const QImage screen = shoot(&d, QStringLiteral("derivedvariables_screenshot.png"));
    // A null image has no pixels to count, so the test ends here rather than going on to the
    // comparison.
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(screenshots::saturatedPixels(screen, d.definedListWidget()->viewport()), 200)
        << "the selected row is highlighted";
    EXPECT_TRUE(d.button("editButton")->isEnabled());
    d.reject();
}

TEST_F(DerivedScreen, EditExpressionShowsInputsAndPostfixText)
{
    // The dialog holds pointers to these locals. They are declared before it and so are destroyed
    // after it.
    QString label = QStringLiteral("T plus S"), units = QStringLiteral("degC"), expression = QStringLiteral("#1 #2 +");
    int digits = 3;
    QVector<int> inputs = {TemperatureId, SalinityId};
    bool saved = false;
    DlgExpression d(nullptr, collection.get(), &label, &units, &digits, &expression, &inputs, &saved);
    d.choicesList()->setCurrentRow(0);
    const QImage screen = shoot(&d, QStringLiteral("editexpression_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(d.definedList()->count(), 2);
    EXPECT_GT(screenshots::saturatedPixels(screen, d.choicesList()->viewport()), 100);
    d.reject();
}

TEST_F(DerivedScreen, CarbonSettingsShowInputAndOutputGroups)
{
    // The input and output conditions are passed separately, with different values, so a mix-up of
    // the two pressures would show in the check of the input box.
    int constants = 3, pair = 1, inputPhScale = 1, phScale = 0;
    double inputPressure = 1500, inputTemperature = 25, pressure = -1e10, temperature = 1e10;
    DlgCarbonProperties d(nullptr, QStringLiteral("Settings - pH (any C input pair)"), collection.get(), PH_ANYP,
                          &constants, &pair, &inputPressure, &inputTemperature, &pressure, &temperature,
                          &inputPhScale, &phScale);
    const QImage screen = shoot(&d, QStringLiteral("carbonsettings_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    // isVisible() is true only when the parents are shown as well, so this check has to come after
    // shoot().
    EXPECT_TRUE(d.outputGroup()->isVisible());
    // The pressure is a double but appears without decimals.
    EXPECT_EQ(d.combo("cbPressIn")->currentText(), QStringLiteral("1500"));
    d.reject();
}

} // namespace

} // namespace derivedscreen_test
