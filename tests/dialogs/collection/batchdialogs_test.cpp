// The dialogs of the duplicate and outlier searches and of the window-data
// copy on their own: what each reads and stores, and what every way out
// hands back.

#include "batcheditfixture.h"
#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "dlgduplicateaction.h"
#include "dlgduplicateresults.h"
#include "dlgduplicatetol.h"
#include "dlgoutlieraction.h"
#include "dlgoutlierresults.h"
#include "dlgoutlierscanprms.h"
#include "dlgwindowdatacopy.h"
#include "huxqualityflagset.h"
#include "rsettingsfile.h"
#include "rwindowdatacopy.h"
#include "textutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace batchdialogs_test {

using namespace collectiondialogs;

namespace {

// Builds a batch collection at the path, opens it and sets its ranges. Returns null when building
// or opening fails, so callers have to check the pointer before using it.
std::unique_ptr<RCollection> openBatch(const QString &path, int format = 102)
{
    if (!batchtest::makeBatchCollection(path, format))
        return nullptr;
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    batchtest::setRanges(*c);
    return c;
}

// Texts come in row order from top to bottom, whatever the order in which rows were selected, so
// they can be compared with a fixed list.
QStringList rowTexts(const QListWidget *list, bool selectedOnly = false)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (!selectedOnly || list->item(row)->isSelected())
            texts << list->item(row)->text();
    }
    return texts;
}

// --- Duplicate station checks --------------------------------------------------

// How many rows of the check list (or the output list) show a variable
// whose id is one of the ids.
int listedCount(RCollection &c, bool output, const QList<int> &ids)
{
    int n = 0;
    // Counts variables and not ids: an id that occurs twice, as in {0, 0}, counts once for its
    // variable, and an id that no variable has counts nothing.
    for (HUXVariable *v : output ? c.extraMetaVariables() : c.metaVariables()) {
        // The comparison relies on the position and time types lying together in the enumeration,
        // from METALONGITUDE to METASECOND.
        const bool positionOrTime =
            v->varType() >= HUXVariable::METALONGITUDE && v->varType() <= HUXVariable::METASECOND;
        // Only the check list leaves out position and time; the output list is taken as
        // extraMetaVariables() gives it.
        if ((output || !positionOrTime) && ids.contains(v->id()))
            ++n;
    }
    return n;
}

// The row text of the meta variable with id 0 in the check list (or the
// output list), when it is listed there.
QStringList listedWithIdZero(RCollection &c, bool output)
{
    const QList<HUXVariable *> vars = output ? c.extraMetaVariables() : c.metaVariables();
    for (HUXVariable *v : vars) {
        if (v->id() != 0)
            continue;
        // A position or time variable with id 0 has no row in the check list, so nothing can be
        // preselected there.
        if (!output && v->varType() >= HUXVariable::METALONGITUDE && v->varType() <= HUXVariable::METASECOND)
            return {};
        // Labels may hold text codes while the rows show the converted text, so the label is
        // converted before the two are compared.
        return {textCodesToUnicode(v->displayLabel())};
    }
    return {};
}

// The parameter is the collection format, so each test runs once for every format named at the
// instantiation below.
class DuplicateTolTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        c = openBatch(dir.filePath(QStringLiteral("Dup.hux")), GetParam());
        ASSERT_NE(c, nullptr);
    }
    // Writes one value to the group of the collection's settings file that the dialog reads. Call
    // it before creating the dialog, which reads its settings in the constructor.
    void store(const QString &key, const QString &value)
    {
        RSettingsFile s(c->settingsFilePath(), nullptr, QLatin1String(DlgDuplicateTol::SettingsGroup));
        s.setValue(key, value);
    }
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c;
};

TEST_P(DuplicateTolTest, ListsLeaveOutPositionAndTimeAndOutputTakesTheExtraMetaVariables)
{
    QList<int> checks, outputs;
    double t = 0, lon = 0, lat = 0;
    // The constructor already writes what it read through the pointers, so the values can be
    // checked without clicking OK.
    DlgDuplicateTol d(nullptr, c.get(), &checks, &outputs, &t, &lon, &lat);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Duplicate Station Checks"));
    // Defaults of a collection that never stored any.
    EXPECT_DOUBLE_EQ(lon, 0.001);
    EXPECT_DOUBLE_EQ(lat, 0.001);
    EXPECT_DOUBLE_EQ(t, 1.0);
    EXPECT_DOUBLE_EQ(d.longitudeBox()->value(), 0.001);
    EXPECT_DOUBLE_EQ(d.latitudeBox()->maximum(), 360.0);
    EXPECT_EQ(d.timeBox()->suffix(), QStringLiteral(" hours"));
    const QStringList checked = rowTexts(d.checksList());
    for (const QString &t : checked)
        EXPECT_FALSE(t.startsWith(QStringLiteral("Lon")) || t.startsWith(QStringLiteral("Lat"))
                     || t.startsWith(QStringLiteral("Year")) || t.startsWith(QStringLiteral("Day")))
            << t.toStdString();
    EXPECT_TRUE(checked.contains(QStringLiteral("Bot. Depth [m]"))) << checked.join('|').toStdString();
    // Bottom depth stands in both lists: it can be compared between stations and also added to the
    // output.
    EXPECT_EQ(rowTexts(d.outputList()), QStringList{QStringLiteral("Bot. Depth [m]")});
    // Nothing stored reads as the single id 0, which preselects the meta
    // variable with id 0 wherever it is listed.
    EXPECT_EQ(checks, QList<int>{0});
    EXPECT_EQ(outputs, QList<int>{0});
    // The expected selection is worked out from the collection, because the variable with id 0 may
    // be one that the check list leaves out.
    EXPECT_EQ(rowTexts(d.checksList(), true), listedWithIdZero(*c, false));
    EXPECT_EQ(d.outputCount()->text(),
              QStringLiteral("0 of 1 additional meta variable(s) included in output file"));
    // Selecting the row alone has to update the count text; with the only row chosen it changes
    // from "0 of 1" to "All 1".
    d.outputList()->item(0)->setSelected(true);
    EXPECT_EQ(d.outputCount()->text(),
              QStringLiteral("All 1 additional meta variable(s) included in output file"));
}

TEST_P(DuplicateTolTest, StoredIdListsReadAsListsOfRealIds)
{
    // The ids are taken from the open collection, so the test does not depend on how they are
    // numbered.
    const int cruise = c->metaVariableByType(HUXVariable::METACRUISE)->id();
    const int bottom = c->metaVariableByType(HUXVariable::METABOTDEPTH)->id();
    struct Case
    {
        const char *stored; // none: the key is missing
        QList<int> expected;
    };
    const QString both = QStringLiteral("%1,%2").arg(cruise).arg(bottom);
    // The cases keep bare pointers into these byte arrays, so both have to be named variables that
    // live as long as the table. A temporary would leave the pointers dangling.
    const QByteArray bothBytes = both.toLatin1();
    // With a bottom id of 12 this is " 12 ,, x ,". Split at the commas it gives " 12 ", an empty
    // part, " x " and another empty part, so it reads as 12, 0, 0, 0.
    const QByteArray messy = QStringLiteral(" %1 ,, x ,").arg(bottom).toLatin1();
    // Every part counts; an empty or unreadable one is id 0.
    const Case cases[] = {
        {nullptr, {0}}, {"", {0}}, {",", {0, 0}}, {"x", {0}}, {bothBytes.constData(), {cruise, bottom}},
        {messy.constData(), {bottom, 0, 0, 0}},
    };

    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored ? k.stored : "(missing)");
        {
            // The inner block ends the life of this settings object before the dialog reads the
            // same file.
            RSettingsFile s(c->settingsFilePath(), nullptr,
                            QLatin1String(DlgDuplicateTol::SettingsGroup));
            // Both keys are removed first; otherwise the value of an earlier case would still be
            // there when a case stands for a missing key.
            s.removeKey(QStringLiteral("Test Metavar IDs"));
            s.removeKey(QStringLiteral("Output Metavar IDs"));
            if (k.stored) {
                s.setValue(QStringLiteral("Test Metavar IDs"), QLatin1String(k.stored));
                s.setValue(QStringLiteral("Output Metavar IDs"), QLatin1String(k.stored));
            }
        }
        QList<int> checks, outputs;
        double t = 0, lon = 0, lat = 0;
        DlgDuplicateTol d(nullptr, c.get(), &checks, &outputs, &t, &lon, &lat);
        EXPECT_EQ(checks, k.expected);
        EXPECT_EQ(outputs, k.expected);
        // The selection is compared by listed variables, not by the length of the id list: {0, 0}
        // can select one row at most.
        EXPECT_EQ(d.checksList()->selectedItems().size(), listedCount(*c, false, k.expected));
        EXPECT_EQ(d.outputList()->selectedItems().size(), listedCount(*c, true, k.expected));
    }
}

TEST_P(DuplicateTolTest, OkStoresWhatReopeningShowsAndCancelStoresNothing)
{
    const int station = c->metaVariableByType(HUXVariable::METASTATION)->id();
    const int bottom = c->metaVariableByType(HUXVariable::METABOTDEPTH)->id();
    // An id that names no row is dropped at the next OK.
    store(QStringLiteral("Test Metavar IDs"), QStringLiteral("99"));
    {
        QList<int> checks, outputs;
        double t = 0, lon = 0, lat = 0;
        DlgDuplicateTol d(nullptr, c.get(), &checks, &outputs, &t, &lon, &lat);
        // The unknown id is still handed back on opening. It disappears with OK, which builds the
        // list from the selected rows.
        EXPECT_EQ(checks, QList<int>{99});
        d.longitudeBox()->setValue(0.5);
        d.latitudeBox()->setValue(0.25);
        d.timeBox()->setValue(48);
        // Every row is set one way or the other, so a row the dialog preselected cannot stay
        // selected by accident.
        for (int row = 0; row < d.checksList()->count(); ++row)
            d.checksList()->item(row)->setSelected(d.checksList()->item(row)->text().startsWith(
                QStringLiteral("Station")));
        d.outputList()->item(0)->setSelected(true);
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(checks, QList<int>{station});
        EXPECT_EQ(outputs, QList<int>{bottom});
        EXPECT_DOUBLE_EQ(lon, 0.5);
        EXPECT_DOUBLE_EQ(t, 48.0);
    }
    // A new settings object reads the values back, so this checks what was stored and not what the
    // dialog still holds.
    RSettingsFile s(c->settingsFilePath(), nullptr, QLatin1String(DlgDuplicateTol::SettingsGroup));
    EXPECT_EQ(s.stringValue(QStringLiteral("Test Metavar IDs")), QString::number(station));
    EXPECT_EQ(s.stringValue(QStringLiteral("Output Metavar IDs")), QString::number(bottom));
    EXPECT_DOUBLE_EQ(s.doubleValue(QStringLiteral("LatitudeTolerance")), 0.25);

    QList<int> checks, outputs;
    double t = 0, lon = 0, lat = 0;
    DlgDuplicateTol again(nullptr, c.get(), &checks, &outputs, &t, &lon, &lat);
    EXPECT_DOUBLE_EQ(again.timeBox()->value(), 48.0);
    // A single selected row also shows that the earlier id 99 left nothing behind.
    EXPECT_EQ(rowTexts(again.checksList(), true).size(), 1);
    EXPECT_TRUE(rowTexts(again.checksList(), true).value(0).startsWith(QStringLiteral("Station")));
    EXPECT_EQ(again.checksCount()->text().left(2), QStringLiteral("1 "));
    // Both fields are changed before cancelling, so a cancel that stored anything would show in
    // the settings read afterwards.
    again.timeBox()->setValue(1);
    again.outputList()->clearSelection();
    again.cancelButton()->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    RSettingsFile after(c->settingsFilePath(), nullptr, QLatin1String(DlgDuplicateTol::SettingsGroup));
    EXPECT_DOUBLE_EQ(after.doubleValue(QStringLiteral("TimeTolerance")), 48.0);
    EXPECT_EQ(after.stringValue(QStringLiteral("Output Metavar IDs")), QString::number(bottom));
}

INSTANTIATE_TEST_SUITE_P(Formats, DuplicateTolTest, ::testing::Values(102, 101),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return i.param == 101 ? std::string("CF5") : std::string("CF6");
                         });

TEST(DuplicateResults, InspectOnlyWithAFlagAndOkStoresTheBoxes)
{
    // Each flag starts opposite to the box state set below, so both checks need OK to have written
    // the value.
    bool view = true, inspect = false;
    DlgDuplicateResults d(nullptr, QStringLiteral("2 duplicate station(s) in 2 group(s) found."),
                          &view, &inspect);
    EXPECT_EQ(d.textLabel()->text(), QStringLiteral("2 duplicate station(s) in 2 group(s) found."));
    EXPECT_TRUE(d.viewBox()->isChecked());
    EXPECT_TRUE(d.inspectBox()->isEnabled());
    d.viewBox()->setChecked(false);
    d.inspectBox()->setChecked(true);
    d.okButton()->click();
    EXPECT_FALSE(view);
    EXPECT_TRUE(inspect);

    // A null inspect pointer means that inspecting is not offered: the box is disabled, and OK has
    // to work without a place to store its state.
    bool readOnlyView = false;
    DlgDuplicateResults readOnly(nullptr, QString(), &readOnlyView, nullptr);
    EXPECT_FALSE(readOnly.inspectBox()->isEnabled());
    readOnly.okButton()->click();
    EXPECT_EQ(readOnly.result(), QDialog::Accepted);
}

// Every way out of a per-item dialog: its action code, and always Accepted.
struct Exit
{
    // Object name of the button to click, or "escape" or "close" for the two ways out that need no
    // button.
    const char *name;
    int action;
};
// Escape and closing the window give the same code as PBCancel, 0.
const Exit Exits[] = {{"PBApply", 2}, {"PBApplyToAll", 3}, {"PBKeep", 1}, {"PBCancel", 0},
                      {"escape", 0},  {"close", 0}};

// Works for any dialog that finds its buttons by name through button(), which lets the duplicate
// and outlier action dialogs share one exit table.
template <typename D> void leave(D &d, const Exit &e)
{
    if (QLatin1String(e.name) == QLatin1String("escape"))
        QTest::keyClick(&d, Qt::Key_Escape);
    else if (QLatin1String(e.name) == QLatin1String("close"))
        d.close();
    else
        d.button(e.name)->click();
}

TEST(DuplicateAction, EveryExitIsAcceptedAndStoresChoiceNumberAndPosition)
{
    for (const Exit &e : Exits) {
        SCOPED_TRACE(e.name);
        // Every starting value differs from the one expected later, and -1 is an action code that
        // no exit gives, so an exit that stores nothing is noticed. Choice 2 means merging and
        // choice 1 keeping one station.
        int choice = 2, keep = 1, action = -1, x = 500, y = 20;
        DlgDuplicateAction d(nullptr, 3, &choice, &keep, &action, &x, &y,
                             QStringLiteral("Group: 4  Station(s) = 3"));
        EXPECT_EQ(d.infoLabel()->text(), QStringLiteral("Group: 4  Station(s) = 3"));
        EXPECT_TRUE(d.mergeButton()->isChecked());
        // The station number is limited by the group size passed as second argument, here 3.
        EXPECT_EQ(d.stationBox()->maximum(), 3);
        // Enter therefore means keep. Without autoDefault, PBApply does not become the default
        // button just by receiving the focus.
        EXPECT_TRUE(d.button("PBKeep")->isDefault());
        EXPECT_FALSE(d.button("PBApply")->autoDefault());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.keepButton()->setChecked(true);
        d.stationBox()->setValue(3);
        // The window system may place the window elsewhere, so the stored position is compared
        // with d.x() and d.y() and not with these numbers.
        d.move(123, 145);
        leave(d, e);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(action, e.action);
        // Choice and station number are stored on each of these exits, the cancelling ones
        // included; only the action code tells them apart.
        EXPECT_EQ(choice, 1);
        EXPECT_EQ(keep, 3);
        EXPECT_EQ(x, d.x());
        EXPECT_EQ(y, d.y());
    }
    // Neither radio button checked leaves the choice as it was.
    int choice = 0, keep = 1, action = -1, x = 500, y = 20;
    DlgDuplicateAction none(nullptr, 2, &choice, &keep, &action, &x, &y, QString());
    none.button("PBApply")->click();
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(action, 2);
}

// --- Outlier checks -------------------------------------------------------------

class OutlierScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = openBatch(dir.filePath(QStringLiteral("Out.hux")));
        ASSERT_NE(c, nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c;
    // -5 is neither a variable index nor an action index, so a value that was never written can be
    // recognised.
    int varId = -5, rangeAction = -5;
    double rangeMin = 0, rangeMax = 0, sampleMin = 0, sampleMax = 0;
};

TEST_F(OutlierScanTest, RowsAndFieldsFollowTheVariables)
{
    DlgOutlierScanPrms d(nullptr, c.get(), DlgOutlierScanPrms::RangeCheckId, &varId,
                         &rangeAction, &rangeMin, &rangeMax, &sampleMin, &sampleMax);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Find Outliers - Range Check"));
    // Row texts count from 1 while the variable index handed back counts from 0: the row "2:
    // Temperature [degC]" gives index 1.
    EXPECT_EQ(rowTexts(d.variableList()).mid(0, 3),
              (QStringList{QStringLiteral("1: Depth [m]"), QStringLiteral("2: Temperature [degC]"),
                           QStringLiteral("3: Salinity")}));
    EXPECT_EQ(d.sampleRangeLabel()->text(), QStringLiteral("Depth [m]:"));
    EXPECT_EQ(d.sampleMinEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.sampleMaxEdit()->text(), QStringLiteral("6000"));
    // Choosing a row fills the range fields with that variable's own range, here -2 to 40.
    d.variableList()->setCurrentRow(1);
    EXPECT_EQ(d.rangeMinEdit()->text(), QStringLiteral("-2"));
    EXPECT_EQ(d.rangeMaxEdit()->text(), QStringLiteral("40"));
    // A variable without a defined range empties both fields.
    d.variableList()->setCurrentRow(2);
    EXPECT_EQ(d.rangeMinEdit()->text(), QString());
    EXPECT_EQ(d.rangeMaxEdit()->text(), QString());
    EXPECT_EQ(d.actionBox()->itemText(1), QStringLiteral("find values inside range"));
}

TEST_F(OutlierScanTest, EveryFieldMustHoldANumberOrTheDialogEndsRejected)
{
    // One dialog run: the check to open, the four texts typed in and the outcome. The expected
    // numbers are compared for accepted cases only.
    struct Case
    {
        int actionId;
        const char *fields[4]; // range min, max, sample min, max
        bool accepted;
        double expected[4];
    };
    // Exponents in either case and surrounding blanks are accepted, so "1e1" reads as 10, " 20 "
    // as 20 and "2E3" as 2000. An empty field, letters or a decimal comma as in "1,5" reject the
    // whole dialog.
    const Case cases[] = {
        {187, {"-1", "30", "5", "45.5"}, true, {-1, 30, 5, 45.5}},
        {187, {"1e1", " 20 ", "0", "2E3"}, true, {10, 20, 0, 2000}},
        {187, {"", "30", "0", "10"}, false, {}},
        {187, {"1", "30", "", ""}, false, {}},
        {187, {"abc", "30", "0", "10"}, false, {}},
        {187, {"1", "30", "0", "1,5"}, false, {}},
        // The spike check reads its hidden range fields all the same.
        {190, {"-2", "40", "0", "100"}, true, {-2, 40, 0, 100}},
        {190, {"abc", "40", "0", "100"}, false, {}},
        {190, {"", "", "0", "100"}, false, {}},
        {190, {"-2", "40", "x", "100"}, false, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.actionId) + ": " + k.fields[0] + "|" + k.fields[1] + "|"
                     + k.fields[2] + "|" + k.fields[3]);
        // Reset for each case, so an accepted case has to write the action again and cannot pass
        // on the value of an earlier one.
        rangeAction = -5;
        DlgOutlierScanPrms d(nullptr, c.get(), k.actionId, &varId, &rangeAction, &rangeMin,
                             &rangeMax, &sampleMin, &sampleMax);
        // The row has to be chosen before the texts are set, because a change of row overwrites
        // the range fields.
        d.variableList()->setCurrentRow(1);
        d.actionBox()->setCurrentIndex(1);
        QLineEdit *edits[] = {d.rangeMinEdit(), d.rangeMaxEdit(), d.sampleMinEdit(),
                              d.sampleMaxEdit()};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(QLatin1String(k.fields[i]));
        // No answer is queued: a bad number closes the dialog as rejected without any message.
        modaltest::ModalDriver driver;
        d.show();
        d.okButton()->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(driver.unexpected(), 0) << "no message";
        EXPECT_EQ(d.result(), k.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (!k.accepted)
            continue;
        EXPECT_EQ(varId, 1);
        EXPECT_EQ(rangeAction, 1);
        EXPECT_DOUBLE_EQ(rangeMin, k.expected[0]);
        EXPECT_DOUBLE_EQ(rangeMax, k.expected[1]);
        EXPECT_DOUBLE_EQ(sampleMin, k.expected[2]);
        EXPECT_DOUBLE_EQ(sampleMax, k.expected[3]);
    }
}

TEST_F(OutlierScanTest, SpikeCheckHidesTheRangeRowsAndNoRowRejects)
{
    DlgOutlierScanPrms spike(nullptr, c.get(), DlgOutlierScanPrms::SpikeCheckId, &varId,
                             &rangeAction, &rangeMin, &rangeMax, &sampleMin, &sampleMax);
    // isVisible() is false for every child of a window that is not shown, so without show() the
    // checks on hidden fields would prove nothing.
    spike.show();
    EXPECT_EQ(spike.windowTitle(), QStringLiteral("Find Outliers - Spike Check"));
    EXPECT_FALSE(spike.rangeMinEdit()->isVisible());
    EXPECT_FALSE(spike.actionBox()->isVisible());
    EXPECT_TRUE(spike.sampleMinEdit()->isVisible());

    // Without a collection the list stays empty and there is no current row. OK then rejects and
    // leaves varId as it was.
    DlgOutlierScanPrms none(nullptr, nullptr, DlgOutlierScanPrms::RangeCheckId, &varId,
                            &rangeAction, &rangeMin, &rangeMax, &sampleMin, &sampleMax);
    EXPECT_EQ(none.variableList()->count(), 0);
    none.okButton()->click();
    EXPECT_EQ(none.result(), QDialog::Rejected);
    EXPECT_EQ(varId, -5);
}

TEST(OutlierResults, InspectFollowsTheEnabledOption)
{
    for (bool enabled : {true, false}) {
        bool view = true, inspect = false;
        DlgOutlierResults d(nullptr, QStringLiteral("3 outlier(s) found."), &view, &inspect,
                            enabled);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Identifying Outliers"));
        EXPECT_EQ(d.inspectBox()->isEnabled(), enabled);
        d.inspectBox()->setChecked(true);
        d.viewBox()->setChecked(false);
        d.okButton()->click();
        EXPECT_FALSE(view);
        // setChecked works on a disabled box too, so in the second round the box is checked and
        // the stored flag still has to stay false.
        EXPECT_EQ(inspect, enabled);
    }
}

TEST(OutlierAction, EveryExitIsAcceptedAndAnUnknownFlagGivesTheDefault)
{
    const HUXQualityFlagSet scheme;
    // The test uses the flags at index 1 and 2, so the scheme needs at least three.
    ASSERT_GT(scheme.flagCount(), 2);
    const char second = scheme.flagCode(1);
    for (const Exit &e : Exits) {
        SCOPED_TRACE(e.name);
        int choice = 0, action = -1, x = 500, y = 20;
        char flag = second;
        DlgOutlierAction d(nullptr, scheme, &choice, &flag, &action, &x, &y,
                           QStringLiteral("Station=S3  Sample=3  Value=99  QF=1"));
        EXPECT_EQ(d.flagBox()->count(), scheme.flagCount());
        EXPECT_EQ(d.flagBox()->currentIndex(), 1);
        EXPECT_EQ(d.flagBox()->itemText(1), scheme.flagTextAt(1));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.deleteButton()->setChecked(true);
        // The flag is changed while "delete" is the chosen action, and it is stored all the same.
        d.flagBox()->setCurrentIndex(2);
        d.move(77, 88);
        leave(d, e);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(action, e.action);
        EXPECT_EQ(choice, 2);
        EXPECT_EQ(flag, scheme.flagCode(2));
        EXPECT_EQ(x, d.x());
        EXPECT_EQ(y, d.y());
    }
    // A code outside the scheme selects nothing; "Flag as" then sets the
    // scheme's default flag.
    int choice = 1, action = -1, x = 0, y = 0;
    char flag = '~';
    // Makes sure that the code really lies outside the scheme, which the checks below depend on.
    ASSERT_EQ(scheme.findFlag(flag), -1);
    DlgOutlierAction d(nullptr, scheme, &choice, &flag, &action, &x, &y, QString());
    // Index -1 means that no entry is current, so OK has no flag to read from the box and the
    // default has to step in.
    EXPECT_EQ(d.flagBox()->currentIndex(), -1);
    EXPECT_TRUE(d.flagButton()->isChecked());
    d.button("PBApply")->click();
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(flag, scheme.defaultFlag(false));
}

// --- Window data copy -------------------------------------------------------------

TEST(WindowDataCopy, ModesAndChoicesFollowWhatTheWindowOffers)
{
    // What the source window offers: whether it has gridded values, and whether its coordinates
    // are linear, in which case there is no choice of coordinates.
    struct Case
    {
        bool gridded;
        bool linear;
    };
    // The two cases are opposites, so each option is seen once enabled and once disabled.
    for (const Case &k : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(k.gridded);
        // The dialog keeps pointers to the members of this object and writes to them on OK, so the
        // object is declared before the dialog and outlives it.
        RWindowDataCopy o;
        o.content = RWindowDataCopy::GriddedValues; // refused without a field
        o.coordinates = RWindowDataCopy::ProjectedCoordinates;
        DlgWindowDataCopy d(nullptr, &o.content, &o.coordinates, &o.separatorIndex, &o.header,
                            &o.metadata, &o.missingValues, k.gridded, k.linear);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Copying to Clipboard ..."));
        EXPECT_EQ(d.modeBox()->isEnabled(), k.gridded);
        EXPECT_EQ(d.modeBox()->itemText(0),
                  k.gridded ? QStringLiteral("Export data values and gridding misfits at data positions")
                            : QStringLiteral("Export data values"));
        // The requested second entry is taken only where the window offers it; otherwise the box
        // falls back to entry 0. The coordinates box below follows the same rule.
        EXPECT_EQ(d.modeBox()->currentIndex(), k.gridded ? 1 : 0);
        EXPECT_EQ(d.xyBox()->isEnabled(), !k.linear);
        EXPECT_EQ(d.xyBox()->currentIndex(), k.linear ? 0 : 1);
        EXPECT_EQ(d.separatorBox()->count(), 5);
        EXPECT_EQ(d.separatorBox()->itemText(3), QStringLiteral("SPACE"));
        EXPECT_TRUE(d.labelsBox()->isChecked());
        EXPECT_TRUE(d.missingBox()->isChecked());
        // Metadata can be asked for only with data values, and the gridded case starts in the
        // other mode.
        EXPECT_EQ(d.metadataBox()->isEnabled(), !k.gridded);
        if (k.gridded) {
            // Back to data values: metadata may be asked again, unchecked.
            d.modeBox()->setCurrentIndex(0);
            EXPECT_TRUE(d.metadataBox()->isEnabled());
            EXPECT_FALSE(d.metadataBox()->isChecked());
        }
        // Both cases are in data value mode by now, so metadata can be switched on in either of
        // them.
        d.metadataBox()->setChecked(true);
        d.labelsBox()->setChecked(false);
        d.missingBox()->setChecked(false);
        d.separatorBox()->setCurrentIndex(1);
        d.okButton()->click();
        EXPECT_EQ(o.content, RWindowDataCopy::DataValues);
        EXPECT_EQ(o.coordinates, k.linear ? 0 : 1);
        // Separator index 1 stands for the semicolon; the dialog stores the index and
        // separatorText() turns it into the text.
        EXPECT_EQ(o.separatorText(), QStringLiteral(";"));
        EXPECT_TRUE(o.metadata);
        EXPECT_FALSE(o.header);
        EXPECT_FALSE(o.missingValues);
    }
    // Gridded values take the metadata away.
    RWindowDataCopy o;
    o.metadata = true;
    DlgWindowDataCopy d(nullptr, &o.content, &o.coordinates, &o.separatorIndex, &o.header,
                        &o.metadata, &o.missingValues, true, true);
    EXPECT_TRUE(d.metadataBox()->isChecked());
    // The change of mode has to clear the box as well as disable it, because OK stores the checked
    // state and would otherwise still ask for metadata.
    d.modeBox()->setCurrentIndex(1);
    EXPECT_FALSE(d.metadataBox()->isChecked());
    EXPECT_FALSE(d.metadataBox()->isEnabled());
    d.okButton()->click();
    EXPECT_EQ(o.content, RWindowDataCopy::GriddedValues);
    EXPECT_FALSE(o.metadata);
}

} // namespace

} // namespace batchdialogs_test
