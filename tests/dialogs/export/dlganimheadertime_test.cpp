// The time animation's frames on the thirty stations dated 2000 to 2009:
// the defaults of both modes, the fields written back by OK, and the
// entries that end the dialog Rejected (a comma, a step of 0, day 32).

#include "dlganimheadertime.h"

#include "stationsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlganimheadertime_test {

namespace {

// Runs the time animation dialog in its two modes on a stations collection written to a temporary
// folder. The dialog proposes values from the collection, the test changes some of its fields and
// clicks OK, and the result is read from the fixture's variables, which the dialog got by pointer.
// Entries that do not read must leave those variables alone. The dialogs are never shown, so the
// click takes effect at once without a modal loop.
class AnimTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        ASSERT_TRUE(collection);
    }
    // Declared before the collection on purpose of order: members are destroyed in reverse, so the
    // collection goes before the folder that holds its file.
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    // The type starts at -1, which is no index of a combo box entry, so a value written back can
    // be told from an untouched one.
    int day = 0, month = 0, year = 0, frames = 0, type = -1;
    double step = 0, width = 0;
    bool zRange = false, zColor = false;
};

TEST_F(AnimTimeTest, PeriodModeSpreadsOneHundredFramesOverTheStationDates)
{
    DlgAnimHeaderTime d(nullptr, collection.get(), &day, &month, &year, &step, &width, &frames,
                        DlgAnimHeaderTime::PeriodMode, &type, &zRange, &zColor);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Animation - Metadata Time"));
    EXPECT_EQ(d.monthCombo()->currentIndex(), 0);
    EXPECT_EQ(d.dayEdit()->text(), QStringLiteral("01"));
    EXPECT_EQ(d.yearEdit()->text(), QStringLiteral("2000"));
    // 1 January 2000 to 31 December 2009: 3652 days, a hundredth a frame.
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("36.52"));
    EXPECT_EQ(d.widthEdit()->text(), QStringLiteral("36.52"));
    EXPECT_EQ(d.framesBox()->value(), 100);
    EXPECT_EQ(d.typeCombo()->currentText(), QStringLiteral("Fixed Width"));
    EXPECT_FALSE(d.zRangeBox()->isEnabled());
    EXPECT_FALSE(d.zColorBox()->isChecked());
    // The box counts from 0 and the month written back from 1: index 2 gives month 3, March.
    d.monthCombo()->setCurrentIndex(2);
    d.typeCombo()->setCurrentIndex(3);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2000);
    // The step comes from the text in the field, hence exactly 36.52.
    EXPECT_DOUBLE_EQ(step, 36.52);
    EXPECT_DOUBLE_EQ(width, 36.52);
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(type, 3);
}

TEST_F(AnimTimeTest, TimeOfYearModeHidesTheYearAndStepsTwelveTimes)
{
    DlgAnimHeaderTime d(nullptr, collection.get(), &day, &month, &year, &step, &width, &frames,
                        DlgAnimHeaderTime::TimeOfYearMode, &type, &zRange, &zColor);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Animation - Metadata Time of the Year"));
    // isHidden() tells that a widget was hidden explicitly. isVisible() would be false for every
    // field here, as the dialog itself is not shown.
    EXPECT_TRUE(d.yearEdit()->isHidden());
    EXPECT_TRUE(d.framesBox()->isHidden());
    // 364 / 12 = 30.3333 to six significant digits.
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("30.3333"));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(year, 0);
    // The value read back is the rounded text: the unrounded quotient would be about 0.00003
    // larger and miss this tolerance.
    EXPECT_NEAR(step, 30.3333, 1e-9);
}

TEST_F(AnimTimeTest, EntriesThatDoNotReadEndTheDialogRejected)
{
    struct Case
    {
        const char *field;
        const char *text;
    };
    // A case spoils one field and leaves the others at their valid proposals, so the refusal can
    // come from that field alone. Numbers out of range, such as a step of -3 or day 0, are refused
    // like texts that are no number.
    const Case cases[] = {{"step", "7,5"}, {"step", "0"}, {"step", "-3"}, {"step", ""},
                          {"width", "wide"}, {"day", "32"}, {"day", "0"}, {"year", "20x0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // A frame count the dialog would not propose; finding it again after OK shows that nothing
        // was written back, not even the fields that did read.
        frames = -7;
        DlgAnimHeaderTime d(nullptr, collection.get(), &day, &month, &year, &step, &width, &frames,
                            DlgAnimHeaderTime::PeriodMode, &type, &zRange, &zColor);
        // The last branch stands for the year, so a new field name in the table needs a branch of
        // its own or it would end up there.
        QLineEdit *edit = QLatin1String(c.field) == QLatin1String("step")    ? d.stepEdit()
                          : QLatin1String(c.field) == QLatin1String("width") ? d.widthEdit()
                          : QLatin1String(c.field) == QLatin1String("day")   ? d.dayEdit()
                                                                             : d.yearEdit();
        edit->setText(QLatin1String(c.text));
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(frames, -7);
    }
}

} // namespace

} // namespace dlganimheadertime_test
