// The main window's Identify Key Variables command and its definition of
// derived variables for the open collection.

#include "appwindowfixture.h"
#include "rmainwindow.h"

#include "../views/modaldriver.h"
#include "dlgidentifykeyvars.h"
#include "missingvalues.h"
#include "drvdvartypes.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace mainwindowkeyvars_test {

namespace {

using apptest::AppWindowTest;

// Runs the command end to end and checks its result in two places, the collection's key variables
// in memory and the collection's settings file. The handler has to be registered before the action
// is dispatched, since it acts on the dialog that the command opens.
TEST_F(AppWindowTest, IdentifyKeyVariablesCommandStoresTheAssociation)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_TRUE(w);
    RCollection *collection = w->currentCollection();
    ASSERT_TRUE(collection);
    modaltest::ModalDriver driver;
    driver.expect<DlgIdentifyKeyVars>([](DlgIdentifyKeyVars *d) {
        // The row is looked up by name, so the test doesn't depend on the order of the roles. Row
        // 1 of the variable list is the variable whose index the checks below expect.
        d->keyList()->setCurrentRow(d->keyNames().indexOf(QStringLiteral("Temperature [degC]")));
        d->variableList()->setCurrentRow(1);
        d->processAssociate();
        d->accept();
    });
    w->dispatchAction(26);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(collection->keyVariables()->association(QStringLiteral("Temperature [degC]")), 1);
    const RSettingsFile settings(collection->settingsFilePath(), nullptr, QStringLiteral("Key Variables"));
    // The fallback -5 is neither the expected 1 nor the -1 of a role without a variable, so a
    // missing entry can't pass for a stored one.
    EXPECT_EQ(settings.intValue(QStringLiteral("Temperature [degC]"), -5), 1);
}

// A role tied to a variable and undone again before OK still counts as a
// change of that variable: the derived variables built on it go, the
// others stay.
TEST_F(AppWindowTest, IdentifyKeyVariablesUndoneBeforeOkStillRemovesTheDerivedVariables)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_TRUE(w);
    RCollection *collection = w->currentCollection();
    ASSERT_TRUE(collection);
    // Each derived variable gets a single input, so just one of the two depends on variable 1, the
    // one the dialog touches.
    const auto addDerived = [&](const char *label, int input) {
        auto *v = new RDrvdVariable(QLatin1String(label), QString(), 2, DRVDVART::POTTEMP);
        v->setInputIds({input});
        return collection->addDerivedVariable(v, HUX::MissingInt);
    };
    const int fromDepth = addDerived("From Depth", 0);
    const int fromTemperature = addDerived("From Temperature", 1);
    // Both must exist before the command runs; otherwise the null check at the end would pass for
    // a variable that was never added.
    ASSERT_GE(fromDepth, 32000);
    ASSERT_GE(fromTemperature, 32000);

    modaltest::ModalDriver driver;
    driver.expect<DlgIdentifyKeyVars>([](DlgIdentifyKeyVars *d) {
        d->keyList()->setCurrentRow(d->keyNames().indexOf(QStringLiteral("Temperature [degC]")));
        d->variableList()->setCurrentRow(1);
        // Real clicks go through the buttons' connections, where the first test calls the dialog's
        // methods directly.
        QTest::mouseClick(d->associateButton(), Qt::LeftButton);
        QTest::mouseClick(d->undoButton(), Qt::LeftButton);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    w->dispatchAction(26);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(collection->keyVariables()->association(QStringLiteral("Temperature [degC]")), -1);
    EXPECT_EQ(collection->derivedVariable(fromTemperature), nullptr);
    EXPECT_NE(collection->derivedVariable(fromDepth), nullptr);
}

TEST_F(AppWindowTest, DefinesADerivedVariableFromTheStoredKeyVariables)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_TRUE(w);
    RCollection *collection = w->currentCollection();
    ASSERT_TRUE(collection);
    // Depth, Temperature, Salinity: the depth stands in for the pressure.
    RKeyVariables *keys = collection->keyVariables();
    // The role comes first, then the variable index: role 4 gets variable 2, Salinity.
    keys->setRoleAssociation(1, 0);
    keys->setRoleAssociation(2, 1);
    keys->setRoleAssociation(4, 2);
    // No driver is set up here to answer a dialog, so the definition must run quietly.
    w->setQuiet(true);
    // The caller owns the returned variable, hence the unique_ptr.
    std::unique_ptr<RDrvdVariable> theta(w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::POTTEMP)));
    ASSERT_TRUE(theta);
    // The inputs are the variables associated above, in the order 0, 1, 2.
    EXPECT_EQ(theta->inputIds(), (QVector<int>{0, 1, 2}));
    EXPECT_EQ(theta->intParams(), QVector<int>{0});
    EXPECT_EQ(theta->doubleParams(), QVector<double>{0.0});
    EXPECT_EQ(theta->kind(), DRVDVART::POTTEMP);

    // Quiet runs refuse a kind that needs a choice.
    EXPECT_EQ(w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::MACRO)), nullptr);
}

} // namespace

} // namespace mainwindowkeyvars_test
