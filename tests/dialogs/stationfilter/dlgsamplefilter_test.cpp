// The sample filter dialog over a filter it edits in place: ranges with
// open sides, marks and counts that follow each stored row, quality flags
// one variable or all at a time, the apply-to-all box, Accepted only when
// a filter changed, and Cancel giving back the filter of the opening.

#include "filterfixture.h"

#include "dlgsamplefilter.h"
#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rdatawindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace dlgsamplefilter_test {

namespace {

using namespace filtertest;

class SampleFilterDialog : public FilterFixture
{
protected:
    std::unique_ptr<DlgSampleFilter> dialog(HUXSampleFilter *filter, bool rangeTab = true,
                                            bool qualityTab = true)
    {
        return std::make_unique<DlgSampleFilter>(nullptr, filter, collection.get(), view.get(),
                                                 QStringLiteral("Sample Filter - Window 1"),
                                                 rangeTab, qualityTab);
    }

    static int finish(DlgSampleFilter &d, bool ok)
    {
        if (ok)
            QTest::mouseClick(d.buttonOk, Qt::LeftButton);
        else
            QTest::mouseClick(d.buttonCancel, Qt::LeftButton);
        return d.result();
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    static void selectAllFlags(QListWidget *list, bool on)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(on);
    }
};

TEST_P(SampleFilterDialog, OkWithoutAChangeEndsRejected)
{
    HUXSampleFilter filter;
    auto d = dialog(&filter);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Sample Filter - Window 1"));
    EXPECT_EQ(d->tabWidget->currentIndex(), 1) << "the quality page when enabled";
    EXPECT_EQ(items(d->cbVariables1),
              (QStringList{"     1: Depth [m]", "     2: Temperature [degC]", "     3: Salinity"}));
    EXPECT_EQ(d->rangeVarLabel->text(), QStringLiteral("0 of 3 variables range filtering"));
    EXPECT_EQ(finish(*d, true), int(QDialog::Rejected));
    EXPECT_TRUE(filter.isEmpty());

    auto rangeOnly = dialog(&filter, true, false);
    EXPECT_EQ(rangeOnly->tabWidget->currentIndex(), 0);
    EXPECT_FALSE(rangeOnly->tabWidget->isTabEnabled(1));
}

// Empty or unreadable bounds are open sides; both open removes the range.
TEST_P(SampleFilterDialog, RangesAreStoredWithOpenSidesAndMarkedAtOnce)
{
    struct Case
    {
        const char *lower;
        const char *upper;
        double minimum;
        double maximum;
        bool filtered;
    } cases[] = {
        {"6", "", 6, 1e10, true},
        {"", "7.5", -1e10, 7.5, true},
        {"six", "8", -1e10, 8, true},
        {"", "", -1e10, 1e10, false},
        {"x", "y", -1e10, 1e10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " - " + c.upper);
        HUXSampleFilter filter;
        auto d = dialog(&filter);
        d->cbVariables1->setCurrentIndex(TemperatureId);
        d->rangeLower->setText(QLatin1String(c.lower));
        d->rangeUpper->setText(QLatin1String(c.upper));
        // Picking another variable stores the one shown before.
        d->cbVariables1->setCurrentIndex(SalinityId);
        EXPECT_EQ(d->cbVariables1->itemText(TemperatureId).startsWith(QLatin1String("* ")), c.filtered);
        EXPECT_EQ(d->rangeVarLabel->text(), c.filtered ? QStringLiteral("1 of 3 variables range filtering")
                                                       : QStringLiteral("0 of 3 variables range filtering"));
        EXPECT_EQ(finish(*d, true), c.filtered ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(filter.hasRangeFilter(TemperatureId), c.filtered);
        EXPECT_EQ(filter.valueRange(TemperatureId),
                  HUXSampleFilter::Range(c.minimum, c.maximum));
    }

    // Shown again with the variable's three decimals, the open side empty;
    // the first filtered variable is the one shown.
    HUXSampleFilter filter;
    filter.setValueRange(TemperatureId, 6, 1e10);
    auto d = dialog(&filter);
    EXPECT_EQ(d->cbVariables1->currentIndex(), TemperatureId);
    EXPECT_EQ(d->rangeLower->text(), QStringLiteral("6.000"));
    EXPECT_TRUE(d->rangeUpper->text().isEmpty());
    EXPECT_FALSE(d->rangeLower->isHidden());
    EXPECT_TRUE(d->leWildcards->isHidden()) << "for text variables only";
    EXPECT_EQ(finish(*d, true), int(QDialog::Rejected)) << "shown and left alone";
}

TEST_P(SampleFilterDialog, CancelGivesBackTheFilterOfTheOpening)
{
    HUXSampleFilter filter;
    filter.setValueRange(TemperatureId, 6, 7);
    filter.setValueRange(DepthId, -1e10, 20);
    QBitArray flags = HUXSampleFilter::allFlags();
    flags.clearBit('4');
    filter.setAcceptedFlags(SalinityId, flags);
    const HUXSampleFilter before = filter;

    auto d = dialog(&filter);
    QTest::mouseClick(d->relaxAllRange, Qt::LeftButton);
    EXPECT_FALSE(filter.hasRangeFilter(TemperatureId)) << "edited in place";
    EXPECT_EQ(d->rangeVarLabel->text(), QStringLiteral("0 of 3 variables range filtering"));
    d->cbVariables2->setCurrentIndex(SalinityId);
    QTest::mouseClick(d->relaxQf, Qt::LeftButton);
    EXPECT_FALSE(filter.hasQualityFilter(SalinityId));
    EXPECT_EQ(finish(*d, false), int(QDialog::Rejected));
    EXPECT_TRUE(filter == before);
}

TEST_P(SampleFilterDialog, QualityFlagsForOneVariableOrAllOfTheSameScheme)
{
    HUXSampleFilter filter;
    auto d = dialog(&filter);
    d->cbVariables2->setCurrentIndex(TemperatureId);
    ASSERT_GT(d->qfList->count(), 2);
    EXPECT_EQ(d->qfList->selectedItems().size(), d->qfList->count()) << "no filter: all accepted";
    d->qfList->item(1)->setSelected(false);
    const char code = d->qfList->item(1)->text().at(0).toLatin1();
    d->cbVariables2->setCurrentIndex(DepthId);
    EXPECT_TRUE(d->cbVariables2->itemText(TemperatureId).startsWith(QLatin1String("* ")));
    EXPECT_EQ(d->qfVarLabel->text(), QStringLiteral("1 of 3 variables quality filtering"));
    EXPECT_FALSE(filter.acceptedFlags(TemperatureId).testBit(code));

    // All variables share the scheme: one press filters them all alike.
    d->cbVariables2->setCurrentIndex(TemperatureId);
    QTest::mouseClick(d->applyToAllQf, Qt::LeftButton);
    EXPECT_EQ(d->qfVarLabel->text(), QStringLiteral("All 3 variables quality filtering"));
    for (int id : {DepthId, TemperatureId, SalinityId})
        EXPECT_FALSE(filter.acceptedFlags(id).testBit(code)) << id;

    // Every flag selected: picking another variable removes the filter,
    // and applying it to all removes every quality filter.
    selectAllFlags(d->qfList, true);
    d->cbVariables2->setCurrentIndex(SalinityId);
    EXPECT_FALSE(filter.hasQualityFilter(TemperatureId));
    EXPECT_EQ(d->qfVarLabel->text(), QStringLiteral("2 of 3 variables quality filtering"));
    selectAllFlags(d->qfList, true);
    QTest::mouseClick(d->applyToAllQf, Qt::LeftButton);
    EXPECT_FALSE(filter.hasQualityFilter(DepthId));
    EXPECT_FALSE(filter.hasQualityFilter(SalinityId));
    // Changed while open, though it ends where it began.
    EXPECT_EQ(finish(*d, true), int(QDialog::Accepted));
    EXPECT_TRUE(filter.isEmpty());
}

// The apply-to-all box gives the filter to the view's data windows even
// when the filter itself did not change.
TEST_P(SampleFilterDialog, ApplyAllPushesTheFilterIntoTheViewsWindows)
{
    HUXSampleFilter filter;
    filter.setValueRange(DepthId, 0, 15);
    auto d = dialog(&filter);
    d->cbApplyAll->setChecked(true);
    EXPECT_EQ(finish(*d, true), int(QDialog::Accepted));
    ASSERT_GE(view->dataWindowCount(), 1);
    EXPECT_TRUE(view->dataWindow(1)->sampleFilter == filter);
    // A second time nothing changes any more.
    auto again = dialog(&filter);
    again->cbApplyAll->setChecked(true);
    EXPECT_EQ(finish(*again, true), int(QDialog::Rejected));
}

// A derived variable that needs the whole profile cannot pass or fail one
// sample and is not offered; one computed sample by sample is.
TEST_P(SampleFilterDialog, OnlySampleWiseDerivedVariablesAreOffered)
{
    RDrvdVariableSet set;
    collection->setDerivedVariableSet(&set);
    auto *ratio = new RDrvdVariable(QStringLiteral("T/S"), QString(), 2, DRVDVART::RATIO);
    ratio->setInputIds({TemperatureId, SalinityId});
    const int ratioId = collection->addDerivedVariable(ratio, HUX::MissingInt);
    auto *slope = new RDrvdVariable(QStringLiteral("dT/dz"), QString(), 2, DRVDVART::DERIVATIVE);
    slope->setInputIds({TemperatureId, DepthId});
    const int slopeId = collection->addDerivedVariable(slope, HUX::MissingInt);
    ASSERT_GE(ratioId, 0);
    ASSERT_GE(slopeId, 0);
    HUXSampleFilter filter;
    {
        auto d = dialog(&filter);
        EXPECT_EQ(d->variableIds(), (QList<int>{DepthId, TemperatureId, SalinityId, ratioId}));
        EXPECT_EQ(d->cbVariables1->count(), 4);
    }
    set.clear(false);
    collection->setDerivedVariableSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleFilterDialog, testing::Values(102, 101),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(formatName(info.param));
                         });

} // namespace

} // namespace dlgsamplefilter_test
