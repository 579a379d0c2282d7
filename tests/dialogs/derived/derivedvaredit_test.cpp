// The edit flow of the derived variables dialog: each family writes back
// only when every step succeeded (a cancelled second prompt, a cancelled
// dialog or a carbonate input nobody identifies leave the variable and the
// settings file as they were), the carbonate settings reach the
// collection's settings file, a macro file that cannot be written is
// reported and not recorded, and what depends on the variable is marked
// for recomputation.

#include "derivedfixture.h"

#include "modaldriver.h"

#include "dlgaggregatedvar.h"
#include "dlgcarbonproperties.h"
#include "dlgderivedvar.h"
#include "dlgexpression.h"
#include "risosurfacevar.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>

namespace derivedvaredit_test {

using namespace derivedtest;
using namespace DRVDVART;

namespace {

// Group name under which the dialog keeps its carbon choices. The tests must spell it exactly,
// because carbonKeys() takes a group it cannot find as nothing written.
const QString CarbonGroup = QStringLiteral("Carbon Parameter Settings");
// Queued among the host's parameter answers as a cancelled prompt. NaN is unequal to itself, which
// is how TestHost::getParameter recognises it; it then returns false and leaves the caller's value
// alone.
constexpr double Cancel = std::numeric_limits<double>::quiet_NaN();

// Drives DlgDerivedVar directly: edit() selects a variable and calls processEdit(), without
// showing the dialog itself. Dialogs which that call opens are answered by a ModalDriver the test
// sets up beforehand, and prompts are answered by the host's fields.
class DerivedEditTest : public DerivedTest
{
protected:
    // Edits the variable of that id in a fresh dialog; whether the dialog
    // counts the edit.
    bool edit(int id, DlgDerivedVar **keep = nullptr)
    {
        // A new dialog per edit, so isModified() tells about this edit and not an earlier one.
        dialog.reset(new DlgDerivedVar(nullptr, &host, collection.get(), view.get()));
        // Relies on the list widget showing the variables in the order of variableIds(false,
        // true). An id not in that list gives row -1, which selects nothing.
        const int row = collection->variableIds(false, true).indexOf(id);
        dialog->definedListWidget()->setCurrentRow(row);
        dialog->processEdit();
        // The pointer handed out is borrowed: the fixture keeps ownership, and the next edit() or
        // TearDown() destroys the dialog.
        if (keep)
            *keep = dialog.get();
        return dialog->isModified();
    }
    QStringList carbonKeys() const
    {
        // Opened anew on every call, so the keys are read from the settings file and not from an
        // object that predates the edit. An absent group gives an empty list, the tests' sign that
        // nothing was stored.
        RSettingsFile s(collection->settingsFilePath(), nullptr, CarbonGroup);
        return s.hasGroup(CarbonGroup) ? s.keys() : QStringList();
    }
    void TearDown() override
    {
        // The dialog was given raw pointers to the collection and the view, so it has to go before
        // the base class destroys both.
        dialog.reset();
        DerivedTest::TearDown();
    }
    std::unique_ptr<DlgDerivedVar> dialog;
};

// Both variables keep their state from case to case. The cancelled case of each comes first, so
// its expected parameters are the ones the variable was created with.
TEST_F(DerivedEditTest, PromptedParametersChangeOnlyWhenEveryPromptIsAnswered)
{
    open();
    const int integral = addVariable(INTEGRAL, {DepthId, TemperatureId}, {}, {100.0});
    const int anomaly = addVariable(SPECIFICVOLANOM, {DepthId, TemperatureId, SalinityId}, {}, {35.0, 0.0});
    const struct
    {
        int id;
        QList<double> answers;
        // The prompt numbers the host must have been asked for, in order. A cancelled prompt still
        // counts, since the host records it before answering.
        QList<int> prompts;
        bool changed;
        // Expected parameters after the edit. The integral is created with one double, so reading
        // its second is expected to give -1e10.
        double p0, p1;
    } cases[] = {
        {integral, {Cancel}, {0}, false, 100.0, -1e10},
        {integral, {250.0}, {0}, true, 250.0, -1e10},
        // The second prompt cancelled: the first answer is not kept either.
        {anomaly, {34.0, Cancel}, {2, 3}, false, 35.0, 0.0},
        {anomaly, {34.0, 2.0}, {2, 3}, true, 34.0, 2.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompts.size());
        // The host appends to this list and never empties it, so without the clear the second case
        // would compare {0, 0} with {0}.
        host.prompts.clear();
        host.parameterAnswers = c.answers;
        EXPECT_EQ(edit(c.id), c.changed);
        EXPECT_EQ(host.prompts, c.prompts);
        // Looked up after the edit instead of being held across it, so the check does not depend
        // on the edit keeping the same object.
        const RDrvdVariable *v = collection->derivedVariable(c.id);
        EXPECT_EQ(v->doubleParam(0), c.p0);
        EXPECT_EQ(v->doubleParam(1), c.p1);
    }
}

TEST_F(DerivedEditTest, AnyPairCarbonEditStoresTheInputsAndSettingsOrNothing)
{
    open();
    // Alkalinity and DIC stand in as temperature and salinity.
    RKeyVariables *keys = collection->keyVariables();
    ASSERT_NE(keys, nullptr);
    // With these associations the first half of "ALK,pH" resolves to the temperature variable,
    // which shows up below as input 3.
    keys->setRoleAssociation(10, TemperatureId);
    keys->setRoleAssociation(9, SalinityId);
    // Eleven slots: depth, temperature, salinity, the two inputs of the pair at 3 and 4, and six
    // unused ones.
    const QVector<int> inputs = {DepthId, TemperatureId, SalinityId, TemperatureId, SalinityId,
                                 HUX::MissingInt, HUX::MissingInt, HUX::MissingInt, HUX::MissingInt,
                                 HUX::MissingInt, HUX::MissingInt};
    // Integer parameter 1 is the input pair, here 0 for "ALK,DIC". The four doubles of -1e10 are
    // the marker for in-situ pressure and temperature.
    const int id = addVariable(CO2_ANYP, inputs, {1, 0, 3, 0, 0}, {-1e10, -1e10, -1e10, -1e10});
    ASSERT_NE(collection->derivedVariable(id), nullptr);

    // "ALK,pH" needs a pH variable that nobody names: nothing changes.
    auto choosePhPair = [](DlgCarbonProperties *d) {
        d->combo("cbInputVars")->setCurrentIndex(1);
        d->findChild<QPushButton *>(QStringLiteral("pbOK"))->click();
    };
    {
        // The expectation has to be queued before edit(), because processEdit() does not return
        // while the settings dialog is open. The block ends this driver before the next one is
        // created.
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(choosePhPair);
        EXPECT_FALSE(edit(id));
        // Shows that the settings dialog did open. Otherwise an edit that gave up earlier would
        // also return false and pass.
        EXPECT_EQ(driver.pending(), 0);
    }
    const RDrvdVariable *v = collection->derivedVariable(id);
    EXPECT_EQ(v->inputIds(), inputs);
    EXPECT_EQ(v->intParam(1), 0);
    EXPECT_TRUE(carbonKeys().isEmpty());
    // Stops the test here if nobody was asked, since last() must not be called on an empty list,
    // here or further down.
    ASSERT_FALSE(host.identified.isEmpty());
    EXPECT_TRUE(host.identifyTitles.last().startsWith(QStringLiteral("Settings - ")));

    // Named, the pair's inputs become inputs 3 and 4 and the settings
    // file holds the choice.
    host.identifyAnswers.insert(host.identified.last(), DepthId);
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(choosePhPair);
        EXPECT_TRUE(edit(id));
    }
    // Fetched again, as the pointer taken before the second edit may no longer be the collection's
    // variable.
    v = collection->derivedVariable(id);
    EXPECT_EQ(v->intParam(1), 1);
    EXPECT_EQ(v->inputId(3), TemperatureId);
    EXPECT_EQ(v->inputId(4), DepthId);
    RSettingsFile s(collection->settingsFilePath(), nullptr, CarbonGroup);
    // The default of -1 differs from both expected values, so a key that was not written fails the
    // check.
    EXPECT_EQ(s.intValue(QStringLiteral("InputType"), -1), 1);
    EXPECT_EQ(s.intValue(QStringLiteral("EquConstants"), -1), 3);
}

TEST_F(DerivedEditTest, ConversionPressureAndTemperatureFromVariablesBecomeInputsOrNothing)
{
    open();
    // Slots 4 and 5 are reserved for a pressure and a temperature variable and start out missing;
    // the two doubles of -1e10 say that neither is used yet.
    const QVector<int> inputs = {TemperatureId, TemperatureId, SalinityId, DepthId, HUX::MissingInt,
                                 HUX::MissingInt};
    const int id = addVariable(FCO2_PCO2, inputs, {3}, {-1e10, -1e10});
    ASSERT_NE(collection->derivedVariable(id), nullptr);
    auto fromVariables = [](DlgCarbonProperties *d) {
        // Item 1 of the pressure box and item 2 of the temperature box are the "select a variable"
        // choices. They are stored as the markers 1e10 and 2e10, checked at the end.
        d->combo("cbPressIn")->setCurrentIndex(1);
        d->combo("cbTempIn")->setCurrentIndex(2);
        d->findChild<QPushButton *>(QStringLiteral("pbOK"))->click();
    };

    // The pressure variable nobody names: nothing changes and the
    // temperature is not asked for.
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(fromVariables);
        EXPECT_FALSE(edit(id));
    }
    EXPECT_EQ(collection->derivedVariable(id)->inputIds(), inputs);
    EXPECT_TRUE(carbonKeys().isEmpty());
    // One request means the edit stopped at the pressure and never got to the temperature.
    ASSERT_EQ(host.identified.size(), 1);

    // The pressure named but not the temperature: still nothing.
    host.identifyAnswers.insert(host.identified.first(), DepthId);
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(fromVariables);
        EXPECT_FALSE(edit(id));
    }
    EXPECT_EQ(collection->derivedVariable(id)->inputIds(), inputs);
    // The list runs on across edits: one request from the first, then pressure again and
    // temperature from the second, 1 + 2 = 3. Its last entry is therefore the temperature role,
    // which the next step answers.
    ASSERT_EQ(host.identified.size(), 3);

    // Both named: they become inputs 4 and 5, and the choices are stored.
    host.identifyAnswers.insert(host.identified.last(), TemperatureId);
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(fromVariables);
        EXPECT_TRUE(edit(id));
    }
    const RDrvdVariable *v = collection->derivedVariable(id);
    EXPECT_EQ(v->inputId(4), DepthId);
    EXPECT_EQ(v->inputId(5), TemperatureId);
    // The parameters hold markers here, not a pressure or temperature; the values come from inputs
    // 4 and 5.
    EXPECT_EQ(v->doubleParam(0), 1e10);
    EXPECT_EQ(v->doubleParam(1), 2e10);
    RSettingsFile s(collection->settingsFilePath(), nullptr, CarbonGroup);
    EXPECT_EQ(s.doubleValue(QStringLiteral("Input Pressure [dbar]"), 0), 1e10);
    EXPECT_EQ(s.doubleValue(QStringLiteral("Input Temperature [deg C]"), 0), 2e10);
}

// Confirming the dialog is not enough to count as an edit: with equal values the variable is
// unmodified and the settings group stays absent.
TEST_F(DerivedEditTest, FixedPairCarbonEditUnchangedWritesNothing)
{
    open();
    const int id = addVariable(PCO2_TCO2TALK, {DepthId, TemperatureId, SalinityId, TemperatureId, SalinityId},
                               {3, 0}, {-1e10, -1e10});
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>(
            [](DlgCarbonProperties *d) { d->findChild<QPushButton *>(QStringLiteral("pbOK"))->click(); });
        EXPECT_FALSE(edit(id));
    }
    EXPECT_TRUE(carbonKeys().isEmpty());
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCarbonProperties>([](DlgCarbonProperties *d) {
            d->combo("cbPress")->setEditText(QStringLiteral("1500"));
            d->findChild<QPushButton *>(QStringLiteral("pbOK"))->click();
        });
        EXPECT_TRUE(edit(id));
    }
    EXPECT_EQ(collection->derivedVariable(id)->doubleParam(0), 1500.0);
    // The whole key list is compared, so storing the untouched temperature or constants along with
    // the pressure would fail.
    EXPECT_EQ(carbonKeys(), QStringList{"Pressure [dbar]"});
}

TEST_F(DerivedEditTest, ExpressionSaveAsRecordsOnlyAMacroFileThatWasWritten)
{
    open();
    host.userDir = dir.path() + QLatin1Char('/');
    // Text parameter 0 is the macro file, empty for now, and parameter 1 is the expression itself.
    const int id = addVariable(EXPRESSION, {TemperatureId}, {}, {}, {QString(), QStringLiteral("#1 1 +")},
                               QStringLiteral("T plus one"));
    auto saveAs = [](DlgExpression *d) {
        d->expressionEdit()->setPlainText(QStringLiteral("#1 2 *"));
        d->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    };
    // The failing case runs first, while the file parameter is still empty. In the second case the
    // expression already reads "#1 2 *", so what is new there is the recorded file.
    const struct
    {
        QString file;
        bool written;
    } cases[] = {{dir.filePath(QStringLiteral("no/such/folder/T.mac")), false},
                 {dir.filePath(QStringLiteral("T.mac")), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // What getFileName() answers. The first path lies in folders that do not exist, so the
        // file cannot be created.
        host.filePath = c.file;
        host.warnings.clear();
        modaltest::ModalDriver driver;
        driver.expect<DlgExpression>(saveAs);
        // A failed write does not undo the edit: the new expression is kept either way.
        EXPECT_TRUE(edit(id));
        const RDrvdVariable *v = collection->derivedVariable(id);
        EXPECT_EQ(v->textParam(1), QStringLiteral("#1 2 *"));
        EXPECT_EQ(host.fileTitles.last(), QStringLiteral("Save HUX macro"));
        EXPECT_EQ(v->textParam(0), c.written ? c.file : QString());
        EXPECT_EQ(QFile::exists(c.file), c.written);
        ASSERT_EQ(host.warnings.size(), c.written ? 0 : 1);
        if (!c.written) {
            EXPECT_TRUE(host.warnings.first().contains(c.file)) << host.warnings.first().toStdString();
        }
    }
}

TEST_F(DerivedEditTest, AggregatedEditReplacesTheVectorsAndCancelKeepsThem)
{
    open();
    // Two rows: the integers are two conversions followed by the mode, the doubles two factors
    // followed by two offsets.
    const int id = addVariable(AGGREGATEDVAR, {TemperatureId, SalinityId}, {0, 0, 0}, {1.0, 1.0, 0.0, 0.0});
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgAggregatedVar>([](DlgAggregatedVar *d) { d->reject(); });
        EXPECT_FALSE(edit(id));
    }
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgAggregatedVar>([](DlgAggregatedVar *d) {
            d->modeCombo()->setCurrentIndex(2);
            // Makes salinity the current row, the one Delete removes.
            d->table()->setCurrentCell(1, 0);
            d->button("pbDelete")->click();
            d->button("okButton")->click();
        });
        EXPECT_TRUE(edit(id));
    }
    const RDrvdVariable *v = collection->derivedVariable(id);
    EXPECT_EQ(v->inputIds(), QVector<int>{TemperatureId});
    EXPECT_EQ(v->intParams(), (QVector<int>{0, 2}));
    // Deleting row 1 must drop one factor and one offset. From {1, 1, 0, 0} that leaves {1, 0}, so
    // the remaining offset moves from index 2 to index 1.
    EXPECT_EQ(v->doubleParams(), (QVector<double>{1.0, 0.0}));
}

TEST_F(DerivedEditTest, AnEditMarksIsosurfacesOverTheVariableForRecomputation)
{
    open();
    const int id = addVariable(INTEGRAL, {DepthId, TemperatureId}, {}, {100.0});
    // The cache holds a value per listed station.
    struct FiveStations : RIsoStationList
    {
        int stationCount() const override { return 5; }
        int stationAt(int position) const override { return position < 5 ? position : -1; }
    } stations;
    // The set keeps working with the local station list, so the fixture's set, made without one,
    // is replaced here and this one is taken out again before the list goes out of scope.
    view->setIsoSurfaceSet(new RIsoSurface(collection.get(), &stations, nullptr));
    RIsoSurface *iso = view->isoSurface();
    // This surface uses the edited variable and the next one uses depth in its place; both get a
    // cache, so a difference afterwards comes from the dependency.
    const int over = iso->add(new RIsoSurfaceVar(iso, TemperatureId, id, 5.0), HUX::MissingInt);
    const int other = iso->add(new RIsoSurfaceVar(iso, TemperatureId, DepthId, 5.0), HUX::MissingInt);
    iso->variable(over)->allocateCache();
    iso->variable(other)->allocateCache();
    // Must differ from the stored 100.0, so that the edit is a real change.
    host.parameterAnswers = {200.0};
    ASSERT_TRUE(edit(id));
    // A dropped cache is how the recomputation mark becomes visible.
    EXPECT_FALSE(iso->variable(over)->hasCache());
    EXPECT_TRUE(iso->variable(other)->hasCache());
    view->setIsoSurfaceSet(nullptr);
}

} // namespace

} // namespace derivedvaredit_test
