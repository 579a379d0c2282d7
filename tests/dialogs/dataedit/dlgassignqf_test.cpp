// The quality flag assignment dialog: what it shows with and without the
// condition on the present flags, when OK becomes possible, and the rows it
// writes back.

#include "dataeditfixture.h"

#include "dlgassignqf.h"
#include "huxqualityflagset.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace dlgassignqf_test {

using namespace dataedittest;

namespace {

TEST(AssignQF, ConditionVisibilityAndTheRowsWrittenBack)
{
    StandInHost host;
    const HUXQualityFlagSet scheme(HUXQualityFlagSet::HUX);
    ASSERT_GE(scheme.flagCount(), 4);
    struct Case
    {
        bool withCondition;
        int preselected;
        int pickFlag;
        int logic;       // -1 leaves the condition as it starts
        int comparison;  // -1 leaves the comparison box as it starts
        int wantMode;    // -7: the mode variable is not given
        int wantComparison;
    };
    const Case cases[] = {
        {true, 2, 3, 1, 2, 1, 2},      // "QF value equal" the third flag
        {true, -1, 0, 2, 1, 2, 1},     // "QF value not equal"
        {true, 1, 3, -1, -1, 0, 0},    // every sample; the hidden box gives its first row
        {false, 0, 2, -1, -1, -7, 0},  // sample or station flag: no mode written
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.withCondition << " " << c.pickFlag);
        int flag = -5;
        int mode = -7;
        int comparison = -5;
        DlgAssignQF d(nullptr, QStringLiteral("Temperature [°C]"), &scheme, c.preselected, &flag,
                      c.wantMode == -7 ? nullptr : &mode, &comparison, c.withCondition);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Assign Quality Flags"));
        EXPECT_EQ(d.promptLabel()->text(), QStringLiteral("Temperature [°C]"));
        EXPECT_EQ(d.flagList()->count(), scheme.flagCount());
        EXPECT_EQ(d.flagList()->item(0)->text(), scheme.flagDescriptions().at(0));
        EXPECT_EQ(d.flagList()->currentRow(), c.preselected);
        EXPECT_EQ(d.conditionLabel()->isVisible(), c.withCondition);
        EXPECT_EQ(d.logicCombo()->isVisible(), c.withCondition);
        EXPECT_FALSE(d.valueCombo()->isVisible());
        EXPECT_FALSE(d.ok()->isEnabled()) << "the preselection alone is no choice";
        d.flagList()->setCurrentRow(c.pickFlag);
        EXPECT_TRUE(d.ok()->isEnabled());
        if (c.logic >= 0) {
            d.logicCombo()->setCurrentIndex(c.logic);
            EXPECT_EQ(d.valueCombo()->isVisible(), c.logic >= 1);
            EXPECT_EQ(d.valueCombo()->itemText(c.comparison), scheme.flagCodes().at(c.comparison));
            d.valueCombo()->setCurrentIndex(c.comparison);
        }
        d.ok()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(flag, c.pickFlag);
        EXPECT_EQ(mode, c.wantMode);
        EXPECT_EQ(comparison, c.wantComparison);
    }
}

} // namespace

} // namespace dlgassignqf_test
