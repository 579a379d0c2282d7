// The variable range animation's frames: the range spread over the frames,
// a variable without a range, the width row following the interval type,
// and the single-precision start and step handed back.

#include "dlganimrange.h"

#include "stationsfixture.h"

#include "huxvariable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlganimrange_test {

namespace {

// Drives the range animation dialog through its own widgets and checks what it writes through the
// pointers it was given. SetUp gives variable 0 a range of 0 to 50 and variable 1 a range whose
// two ends coincide, and the tests predict start, step and frames from these. Each test passes the
// fixture's members to the dialog, edits its fields, clicks OK and reads the members back.
class AnimRangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        ASSERT_TRUE(collection);
        collection->variable(0)->setRange(0.0, 50.0);
        collection->variable(1)->setRangeMinimum(1e10);
        collection->variable(1)->setRangeMaximum(1e10);
    }
    // Declared before the collection, so the folder is removed only after the collection has been
    // destroyed.
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    int variable = 0, frames = 0, type = -1;
    double start = 0, step = 0, width = 0;
    bool zRange = false, zColor = false;
};

TEST_F(AnimRangeTest, TheRangeIsSpreadOverTheFrames)
{
    DlgAnimRange d(nullptr, collection.get(), &variable, &frames, &start, &step, &width, &type,
                   &zRange, &zColor);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Animation - Range"));
    ASSERT_EQ(d.variableList()->count(), 3);
    EXPECT_EQ(d.variableList()->currentRow(), 0);
    EXPECT_EQ(d.startEdit()->text(), QStringLiteral("0"));
    // The range of 50 at 0.5 a step makes 100 steps, although frames came in as 0.
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("0.5"));
    EXPECT_EQ(d.widthEdit()->text(), QStringLiteral("0.5"));
    EXPECT_FALSE(d.coordinatesButtonWidget()->isEnabled()) << "no netCDF coordinates";
    d.framesBox()->setValue(10);
    // The new step is 50 / 10 = 5.
    d.processLBClick();
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("5"));

    d.variableList()->setCurrentRow(1);
    d.processLBClick();
    EXPECT_EQ(variable, 1);
    EXPECT_EQ(d.startEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(d.framesBox()->value(), 1);

    EXPECT_FALSE(d.widthEdit()->isHidden());
    d.typeCombo()->setCurrentIndex(1);
    EXPECT_TRUE(d.widthEdit()->isHidden());
    EXPECT_TRUE(d.widthLabel()->isHidden());
    d.startEdit()->setText(QStringLiteral("0.1"));
    d.widthEdit()->setText(QStringLiteral("0.1"));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The start passes through a float, and 0.1f widened to double is not 0.1. The width keeps the
    // full double, hence the two different expectations.
    EXPECT_EQ(start, double(0.1f));
    EXPECT_EQ(width, 0.1);
    // The type handed back is not the combo's row: row 1 gives 2.
    EXPECT_EQ(type, 2);
}

TEST_F(AnimRangeTest, NumbersThatDoNotReadOrAStepNotAboveZeroReject)
{
    for (const char *text : {"7,5", "", "0", "-1"}) {
        SCOPED_TRACE(text);
        DlgAnimRange d(nullptr, collection.get(), &variable, &frames, &start, &step, &width,
                       &type, &zRange, &zColor);
        // The member is shared by all rounds, so it is set again before each OK.
        type = -1;
        d.stepEdit()->setText(QLatin1String(text));
        d.okButton()->click();
        // Rejected is also a new dialog's result, so the untouched type is the second sign that OK
        // took nothing.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(type, -1);
    }
}

} // namespace

} // namespace dlganimrange_test
