// The collection properties dialog and the template chooser of a new
// collection: what OK writes into the variable set and reports, a value
// outside the enumerations, the hidden scheme rows, and the customized
// switch that follows the chosen row.

#include "dlgcollproperties.h"
#include "dlgselectcollectiontemplate.h"

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>

namespace dlgcollproperties_test {

namespace {

typedef HUXVariable V;

// dataVariables may be 0 to 3, because the labels array has three entries and the loop doesn't
// check. The set keeps the field and type as plain ints, so a test can also pass values that no
// enumerator has.
std::unique_ptr<HUXVariableSet> makeSet(int dataVariables, int field = HUXCollection::Ocean,
                                        int type = HUXCollection::Profiles)
{
    QList<V *> data;
    // The third label carries the ~% markup, which the dialog has to turn into a per mille sign in
    // its list of primary variables.
    const char *labels[] = {"Depth", "Temperature", "Sal [~%]"};
    for (int i = 0; i < dataVariables; ++i)
        data << new V(QLatin1String(labels[i]), QString(), 3, 0, V::BASIC, V::FLOAT, 4);
    // The last two arguments are the sample scheme (WOD) and then the station scheme (ARGO). They
    // differ on purpose: if the dialog mixed up the two, the checks on the scheme ids would fail.
    return std::unique_ptr<HUXVariableSet>(
        new HUXVariableSet(createMandatoryMetaVariablesFor(102), data, 0, {}, field, type,
                           HUXQualityFlagSet::WOD, HUXQualityFlagSet::ARGO));
}

TEST(CollProperties, OkReportsAndWritesOnlyWhatChanged)
{
    auto set = makeSet(3);
    {
        // The third argument says whether the properties can be edited. With false, the three
        // visible boxes are disabled.
        DlgCollProperties d(nullptr, set.get(), true);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Collection Properties"));
        EXPECT_EQ(d.fieldBox()->currentText(), QStringLiteral("Ocean"));
        EXPECT_EQ(d.typeBox()->count(), 4);
        EXPECT_EQ(d.primaryBox()->count(), 3);
        EXPECT_EQ(d.primaryBox()->itemText(2), QString::fromUtf8("Sal [\u2030]"));
        // The scheme rows hold the set's schemes but never show.
        EXPECT_FALSE(d.stationSchemeBox()->isVisibleTo(&d));
        EXPECT_FALSE(d.sampleSchemeBox()->isVisibleTo(&d));
        EXPECT_EQ(d.stationSchemeBox()->currentText(), QStringLiteral("ARGO"));
        EXPECT_EQ(d.sampleSchemeBox()->currentText(), QStringLiteral("WOD"));
        // OK with no control touched: both change flags have to stay false.
        d.accept();
        EXPECT_FALSE(d.propertiesChanged());
        EXPECT_FALSE(d.primaryVariableChanged());
    }
    // The hidden scheme boxes take part in OK too, so the ids are read back from the set and not
    // only from the boxes.
    EXPECT_EQ(set->stationQFSetId(), HUXQualityFlagSet::ARGO);
    EXPECT_EQ(set->sampleQFSetId(), HUXQualityFlagSet::WOD);

    // A second dialog on the same set, now with two edits. The field is left alone and must keep
    // its value although the properties count as changed.
    DlgCollProperties d(nullptr, set.get(), true);
    // Row 3 is the last of the four types and stands for TimeSeries.
    d.typeBox()->setCurrentIndex(3);
    d.primaryBox()->setCurrentIndex(1);
    d.accept();
    EXPECT_TRUE(d.propertiesChanged());
    EXPECT_TRUE(d.primaryVariableChanged());
    EXPECT_EQ(set->dataType(), HUXCollection::TimeSeries);
    EXPECT_EQ(set->dataField(), HUXCollection::Ocean);
    EXPECT_EQ(set->primaryVarIndex(), 1);
    EXPECT_EQ(set->stationQFSetId(), HUXQualityFlagSet::ARGO);
    EXPECT_EQ(set->sampleQFSetId(), HUXQualityFlagSet::WOD);

    // Cancel changes nothing.
    DlgCollProperties cancelled(nullptr, set.get(), true);
    // Row 0 is the general field, so Ocean surviving below shows that reject wrote nothing.
    cancelled.fieldBox()->setCurrentIndex(0);
    cancelled.reject();
    EXPECT_EQ(set->dataField(), HUXCollection::Ocean);
}

TEST(CollProperties, OneVariableOrNotEditableLeavesNothingToChoose)
{
    auto single = makeSet(1);
    // Set explicitly, so that the check after OK starts from a known index.
    single->setPrimaryVarIndex(0);
    DlgCollProperties one(nullptr, single.get(), true);
    // With a single variable the box stays empty, and an empty combo box has the current index -1.
    // OK must not take that for a choice: the set keeps 0 and reports no change.
    EXPECT_EQ(one.primaryBox()->count(), 0);
    EXPECT_FALSE(one.primaryBox()->isEnabled());
    EXPECT_TRUE(one.fieldBox()->isEnabled());
    one.accept();
    EXPECT_FALSE(one.primaryVariableChanged());
    EXPECT_EQ(single->primaryVarIndex(), 0);

    auto set = makeSet(3);
    DlgCollProperties shown(nullptr, set.get(), false);
    for (QComboBox *b : {shown.fieldBox(), shown.typeBox(), shown.primaryBox()})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    shown.accept();
    EXPECT_FALSE(shown.propertiesChanged());
    EXPECT_FALSE(shown.primaryVariableChanged());
}

// A value no enumerator has shows row 0, and OK writes that row's value
// as a change.
TEST(CollProperties, AValueOutsideTheEnumerationBecomesTheFirstRowsValue)
{
    // 9 and 7 lie outside the field and type enumerations.
    auto set = makeSet(2, 9, 7);
    {
        DlgCollProperties d(nullptr, set.get(), true);
        EXPECT_EQ(d.fieldBox()->currentIndex(), 0);
        EXPECT_EQ(d.typeBox()->currentIndex(), 0);
        // Nothing is touched, yet OK counts as a change: the set held 9 and 7, while row 0 of the
        // two boxes stands for GeneralField and GeneralType.
        d.accept();
        EXPECT_TRUE(d.propertiesChanged());
        EXPECT_FALSE(d.primaryVariableChanged());
    }
    EXPECT_EQ(set->dataField(), HUXCollection::GeneralField);
    EXPECT_EQ(set->dataType(), HUXCollection::GeneralType);
    EXPECT_EQ(set->stationQFSetId(), HUXQualityFlagSet::ARGO);
    EXPECT_EQ(set->sampleQFSetId(), HUXQualityFlagSet::WOD);

    // Once in range, OK without touching anything is no change.
    DlgCollProperties d(nullptr, set.get(), true);
    d.accept();
    EXPECT_FALSE(d.propertiesChanged());
}

// The row positions matter: 0 is the template file, 1 the manual choice, 2 a separator, and the
// standard templates start at 3.
const QStringList TemplateRows = {QStringLiteral("Use .txt, .hux, .var or other file as template"),
                                  QStringLiteral("User specifies variables manually"),
                                  QStringLiteral("------standard templates------------"),
                                  QStringLiteral("Argo Profile"), QStringLiteral("GTSPP")};

TEST(CollectionTemplate, TheSwitchFollowsTheRowAndTheFlagFollowsTheSwitch)
{
    // The dialog writes through pointers to these two variables, so they are declared before it
    // and outlive it. The index arrives with OK, the flag already when the box is toggled.
    int index = 0;
    bool customized = true;
    DlgSelectCollectionTemplate d(nullptr, TemplateRows, &index, &customized);
    QCheckBox *box = d.customizedBox();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Creating collection..."));
    EXPECT_EQ(box->objectName(), QStringLiteral("mMoreQueriesCheckBox"));
    EXPECT_EQ(box->text(), QStringLiteral("&Customized collection creation"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(d.list()->currentRow(), 0);

    struct Step
    {
        int row;
        bool checked, enabled;
    };
    // Manual: checked and locked; a template frees and clears it; the
    // template file checks it again but leaves it free; a separator is
    // treated like a template.
    const Step steps[] = {{1, true, false}, {3, false, true}, {0, true, true}, {2, false, true},
                          {1, true, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.row);
        d.list()->setCurrentRow(s.row);
        EXPECT_EQ(box->isChecked(), s.checked);
        EXPECT_EQ(box->isEnabled(), s.enabled);
        // Checked before any accept: the flag follows the box at once.
        EXPECT_EQ(customized, s.checked);
    }
    // Row 4 is a template, so it frees and clears the box that row 1 had locked. The check mark
    // set by hand afterwards must survive OK.
    d.list()->setCurrentRow(4);
    box->setChecked(true);
    EXPECT_TRUE(customized);
    d.accept();
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(customized);

    // Cancel keeps the index but not a switch the user changed.
    int kept = 0;
    bool flag = false;
    // Row 0 is preselected here as well, but only a later move to it checks the box. At the start
    // the box shows the flag that was passed in.
    DlgSelectCollectionTemplate cancelled(nullptr, TemplateRows, &kept, &flag);
    EXPECT_FALSE(cancelled.customizedBox()->isChecked()) << "the preselection leaves the box";
    // Moving to the manual row checks the box, which sets the flag to true. The reject that
    // follows doesn't take this back.
    cancelled.list()->setCurrentRow(1);
    cancelled.reject();
    EXPECT_EQ(kept, 0);
    EXPECT_TRUE(flag);
}

} // namespace

} // namespace dlgcollproperties_test
