// Identifying a variable of the collection: which row is preselected, the
// search with its wrapping next and previous matches, and the result codes
// of every way the dialog can end.

#include "dlgidentifyvar.h"

#include "../../views/modaldriver.h"
#include "../../views/viewscollection.h"
#include "drvdvartypes.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rsearchbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace dlgidentifyvar_test {

namespace {

// Rows: 0 "Depth [m]", 1 "Temperature [degC]", 2 "Salinity", 3 the derived
// "Potential Temperature [degC]" (id 32000).
class IdentifyVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("ident.hux")), 2);
        ASSERT_TRUE(collection);
        collection->setDerivedVariableSet(&derived);
        auto *theta = new RDrvdVariable(QStringLiteral("Potential Temperature"), QStringLiteral("degC"), 2,
                                        DRVDVART::POTTEMP);
        // All three data variables are inputs, but the dialog lists the derived variable by its
        // own label and units as a fourth row.
        theta->setInputIds({0, 1, 2});
        ASSERT_EQ(collection->addDerivedVariable(theta, HUX::MissingInt), ThetaId);
    }
    // The collection is null if SetUp failed before creating it. The derived set is a member of
    // the fixture, so it is detached before the collection closes.
    void TearDown() override
    {
        if (collection) {
            collection->setDerivedVariableSet(nullptr);
            collection->close();
        }
    }

    // The first derived variable of a collection gets this id. It differs from its row, 3, so the
    // tests can tell a returned id from a returned row.
    static constexpr int ThetaId = 32000;
    QTemporaryDir dir;
    RDrvdVariableSet derived;
    std::unique_ptr<RCollection> collection;
};

// The id and text handed to the dialog, and the row it should preselect from them.
struct PresetCase
{
    int incoming;
    const char *varText;
    int row; // -1: none
};

TEST_F(IdentifyVarTest, PreselectsByIdThenByTextIgnoringCase)
{
    // An id found in the list wins over the text: 1 gives row 1 although no row contains
    // "anything". Otherwise the first row containing the text is taken, as a literal match: "Depth
    // [m]" finds row 0 with its brackets, while the abbreviation "Pot. Temp" finds none.
    const PresetCase cases[] = {
        {1, "anything", 1},
        {ThetaId, "", 3},
        // Not an id of the list: the text decides.
        {7, "salinity", 2},
        {-1, "TEMPERATURE", 1},   // the first of two rows that contain it
        {-1, "Pot. Temp", -1},
        {-1, "Depth [m]", 0},
    };
    for (const PresetCase &c : cases) {
        SCOPED_TRACE(c.varText);
        // The same variable carries the incoming id and later the answer, so it must outlive the
        // dialog.
        int result = c.incoming;
        DlgIdentifyVar dialog(nullptr, collection.get(), QStringLiteral("Identify"),
                              QString::fromLatin1(c.varText), &result);
        ASSERT_EQ(dialog.variablesList()->count(), 4);
        EXPECT_EQ(dialog.variablesList()->item(3)->text(), QStringLiteral("Potential Temperature [degC]"));
        EXPECT_EQ(dialog.presetRow(), c.row);
        // Without a preselected row there is nothing to confirm, and OK stays disabled.
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(dialog.variablesList()->currentRow(), c.row);
        }
        EXPECT_EQ(result, c.incoming) << "nothing is written before the dialog ends";
    }
}

TEST_F(IdentifyVarTest, LabelShowsTheDisplayFormOfTheText)
{
    int result = -1;
    DlgIdentifyVar dialog(nullptr, collection.get(), QStringLiteral("Setting up Conversion"),
                          QStringLiteral("Oxygen [~$m~#mol/kg]"), &result);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setting up Conversion"));
    EXPECT_EQ(dialog.identifyLabel()->text(), QString::fromUtf8("Identify: Oxygen [\u03bcmol/kg]"));
}

TEST_F(IdentifyVarTest, SearchWrapsAndEmptyTextRestoresThePreset)
{
    int result = -1;
    // The id -1 is not in the list, so the text alone sets the preset to row 2, which the end of
    // this test comes back to.
    DlgIdentifyVar dialog(nullptr, collection.get(), QString(), QStringLiteral("Salinity"), &result);
    ASSERT_EQ(dialog.presetRow(), 2);
    // "t" (any case) is in all four rows.
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("T"));
    EXPECT_EQ(dialog.chosenRow(), 0);
    EXPECT_FALSE(dialog.searchBox()->nextButton()->isHidden());
    dialog.findPreviousMatch();
    EXPECT_EQ(dialog.chosenRow(), 3) << "previous on the first match wraps to the last";
    dialog.findNextMatch();
    EXPECT_EQ(dialog.chosenRow(), 0) << "next on the last match wraps to the first";
    // Steps from the first match to the second, an ordinary move without wrapping; the current row
    // of the list follows the choice.
    dialog.findNextMatch();
    EXPECT_EQ(dialog.chosenRow(), 1);
    EXPECT_EQ(dialog.variablesList()->currentRow(), 1);

    // A new text starts again at its own first match, wherever the previous search stood.
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("salin"));
    EXPECT_EQ(dialog.chosenRow(), 2);
    EXPECT_TRUE(dialog.searchBox()->nextButton()->isHidden()) << "one match needs no stepping";
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("oxygen"));
    EXPECT_EQ(dialog.chosenRow(), 2) << "a text without a match keeps the choice";
    // With no matches to step through, next leaves the choice at row 2.
    dialog.findNextMatch();
    EXPECT_EQ(dialog.chosenRow(), 2);

    // A click clears the search and chooses the row; erasing the search
    // later brings back the preset, not the clicked row.
    dialog.processClick(dialog.variablesList()->model()->index(0, 0));
    EXPECT_TRUE(dialog.searchBox()->text().isEmpty());
    EXPECT_EQ(dialog.chosenRow(), 0);
    dialog.searchBox()->lineEdit()->setText(QStringLiteral("temp"));
    EXPECT_EQ(dialog.chosenRow(), 1);
    // Row 0 was clicked and row 1 found since, yet clearing returns to row 2, the preset from the
    // constructor.
    dialog.searchBox()->clearClicked();
    EXPECT_EQ(dialog.chosenRow(), 2);
    EXPECT_EQ(dialog.variablesList()->currentRow(), 2);
}

TEST_F(IdentifyVarTest, EveryEndWritesItsResult)
{
    // One way to end the dialog, with the id or code it must leave in the caller's variable and
    // the value exec() must return.
    struct EndCase
    {
        const char *name;
        std::function<void(DlgIdentifyVar *)> end;
        int result;
        int code;
    };
    const EndCase cases[] = {
        {"OK on the preset", [](DlgIdentifyVar *d) { d->okButton()->click(); }, 1, QDialog::Accepted},
        {"double click on the derived row",
         [](DlgIdentifyVar *d) { d->processDoubleClick(d->variablesList()->model()->index(3, 0)); }, ThetaId,
         QDialog::Accepted},
        {"Not Available", [](DlgIdentifyVar *d) { d->notAvailableButton()->click(); },
         DlgIdentifyVar::NotAvailable, QDialog::Rejected},
        {"Cancel",
         [](DlgIdentifyVar *d) {
             // Cancel is found by its caption among the dialog's push buttons.
             for (QPushButton *b : d->findChildren<QPushButton *>())
                 if (b->text() == QStringLiteral("Cancel"))
                     b->click();
         },
         DlgIdentifyVar::Cancelled, QDialog::Rejected},
        {"window closed", [](DlgIdentifyVar *d) { d->close(); }, DlgIdentifyVar::Cancelled, QDialog::Rejected},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty text this id alone makes row 1 the preset, so OK returns 1. The other
        // endings have to replace the value.
        int result = 1;
        DlgIdentifyVar dialog(nullptr, collection.get(), QString(), QString(), &result);
        modaltest::ModalDriver driver;
        // The action is registered before exec(), which blocks until the dialog has ended.
        driver.expect<DlgIdentifyVar>(c.end);
        EXPECT_EQ(dialog.exec(), c.code);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

TEST(IdentifyVarWithoutVariables, OnlyNotAvailableAndCancelRemain)
{
    // Starts at 0, the id a first variable would have, so that the cancel code has to be written
    // over it.
    int result = 0;
    // A null collection is accepted and gives an empty list; the text "Depth" then has nothing to
    // match.
    DlgIdentifyVar dialog(nullptr, nullptr, QString(), QStringLiteral("Depth"), &result);
    EXPECT_EQ(dialog.variablesList()->count(), 0);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // OK without a choice (the default button on Return) is a cancel.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(result, DlgIdentifyVar::Cancelled);
}

} // namespace

} // namespace dlgidentifyvar_test
