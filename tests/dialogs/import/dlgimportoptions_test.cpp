// The import options: which modes are offered, the check for existing
// stations and its criteria button, the sources left over by the meta
// variables, the association lists with their marks and counts, the
// records that Associate, Convert, Set Default, Undo and Undo All leave in
// the caller's map, and what OK and Cancel write back.

#include "dlgimportoptions.h"

#include "../../views/modaldriver.h"
#include "../../views/viewscollection.h"
#include "dlgidentifyvar.h"
#include "dlglinearconversion.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rvarassociation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgimportoptions_test {

namespace {

using V = HUXVariable;

// Targets: the collection's Depth [m] (primary), Temperature [degC],
// Salinity. Sources offered: Depth [m], Temperature [degC], Potential
// Temperature [degC], Salinity [psu]; the file's Cruise feeds a meta
// variable and is not offered.
enum { DepthRow, TemperatureRow, SalinityRow };
// Rows of the source list, counted without Cruise: Depth is column 2 of the file but source 0
// here.
enum { DepthSrc, TemperatureSrc, PotTempSrc, SalinitySrc };

// Holds everything the dialog refers to, so that a test can inspect the association records after
// an action and TearDown can free them. The importer, the reader and the target set have to
// outlive each dialog made from them.
class ImportOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("target.hux")), 3);
        ASSERT_TRUE(collection);
        // Opens the import into the collection, which TearDown ends with finishCollectionImport().
        ASSERT_TRUE(importer.beginCollectionImport(collection.get()));
        // Built from the collection's own variables, so a target row is also the index of that
        // variable in the collection.
        target = std::make_unique<HUXVariableSet>(*collection);
        add(1, QStringLiteral("Cruise"), QString());
        add(2, QStringLiteral("Depth"), QStringLiteral("m"));
        add(3, QStringLiteral("Temperature"), QStringLiteral("degC"));
        add(4, QStringLiteral("Potential Temperature"), QStringLiteral("degC"));
        add(5, QStringLiteral("Salinity"), QStringLiteral("psu"));
        // The meta record points to a clone of Cruise, not to the reader's own variable. Leaving
        // Cruise out of the sources therefore cannot rest on comparing pointers.
        metaSource.reset(reader.importVariables().first()->clone());
        // Conversion 0 with factor 1.0 and offset 0.0 copies the values unchanged.
        meta.insert(0, new RVarAssociation(metaSource.get(), 0, 1.0, 0.0, RDateTime(), QString()));
    }
    // Frees what the dialogs left in the fixture's containers, since containers of plain pointers
    // do not delete what they point to. The import is finished before the collection closes.
    void TearDown() override
    {
        const QList<RVarAssociation *> records = data.values();
        // Going through a set deletes each record once, even if the map holds the same pointer
        // under several keys.
        qDeleteAll(QSet<RVarAssociation *>(records.cbegin(), records.cend()));
        qDeleteAll(offered);
        qDeleteAll(meta);
        importer.finishCollectionImport(true, true);
        if (collection)
            collection->close();
    }
    // Only column, label and units differ between the sources; the remaining arguments are the
    // same for all of them, so matching in these tests turns on label and units.
    void add(int column, const QString &label, const QString &units)
    {
        reader.addImportVariable(column, label, units, 3, V::BASIC, V::FLOAT, 4, 0, QString());
    }
    // The dialog writes into offered and data, which stay with the fixture when the dialog is
    // gone. A null flag is allowed for tests that do not look at it; sdn states whether the
    // stations have SeaDataNet keys.
    std::unique_ptr<DlgImportOptions> makeDialog(bool *flag = nullptr, bool sdn = false)
    {
        return std::make_unique<DlgImportOptions>(nullptr, &importer, reader.importVariables(), target.get(), meta,
                                                  &offered, &data, flag, sdn);
    }
    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Associate, Convert, Set Default, Undo, Undo All.
    static QString buttonStates(const DlgImportOptions &d)
    {
        // Builds one digit for each button in the order given above: "00011" means that only Undo
        // and Undo All are enabled.
        QString s;
        for (const char *name : {"Associate", "Convert", "Set Default", "Undo", "Undo All"})
            s += d.button(QLatin1String(name))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // A target first, then a source: the way to pick a source other than
    // the one the target already has.
    static void select(DlgImportOptions &d, int targetRow, int source)
    {
        d.targetList()->setCurrentRow(targetRow);
        d.sourceList()->setCurrentRow(source);
    }
    // Prepares the answer to one input dialog and has to be called before the click that opens it.
    // A null text cancels the dialog, while an empty but non-null text is accepted as an empty
    // entry. If given, proposed and label receive what the dialog showed.
    static void answerText(modaltest::ModalDriver &driver, const QString &text, QString *proposed = nullptr,
                           QString *label = nullptr)
    {
        // Captures by value because the function runs after answerText() has returned. The two
        // pointers are copied as well, so the strings they point to must live until the dialog has
        // been answered.
        driver.expect<QInputDialog>([=](QInputDialog *ask) {
            if (proposed)
                *proposed = ask->textValue();
            if (label)
                *label = ask->labelText();
            // Tests for null and not for empty: QString() cancels, but QStringLiteral("") goes on
            // to accept().
            if (text.isNull()) {
                ask->reject();
                return;
            }
            ask->setTextValue(text);
            ask->accept();
        });
    }

    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    RImporter importer{nullptr, ImportAction::Spreadsheet, QStringLiteral("tester")};
    // The reader keeps to the importer given here, so the importer is declared before it and
    // destroyed after it.
    RFileReader reader{&importer, QStringLiteral("/data/cast.txt"), QString()};
    std::unique_ptr<HUXVariableSet> target;
    std::unique_ptr<RImportVariable> metaSource;
    DlgImportOptions::MetaMap meta;
    QList<RImportVariable *> offered;
    // Maps a target row to its association records. One row can have several, and value() and
    // values() give the newest first.
    DlgImportOptions::DataMap data;
};

TEST_F(ImportOptionsTest, OffersLeftOverSourcesAndAssociatesEqualOnes)
{
    bool flag = false;
    // Building the dialog already associates sources and targets with equal label and units. Depth
    // [m] and Temperature [degC] pair up; Salinity [psu] does not match the target Salinity, which
    // has no units.
    auto d = makeDialog(&flag);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Import Options"));
    // The numbers count the offered sources only.
    EXPECT_EQ(texts(d->sourceList()), QStringList({
                                          QStringLiteral("*    1: Depth [m]"),
                                          QStringLiteral("*    2: Temperature [degC]"),
                                          QStringLiteral("     3: Potential Temperature [degC]"),
                                          QStringLiteral("     4: Salinity [psu]"),
                                      }));
    EXPECT_EQ(texts(d->targetList()), QStringList({QStringLiteral("* Depth [m]"),
                                                   QStringLiteral("* Temperature [degC]"),
                                                   QStringLiteral("  Salinity")}));
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("2 of 4 variables used"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("2 of 3 variables associated"));
    ASSERT_EQ(offered.size(), 4);
    ASSERT_EQ(data.size(), 2);
    // The automatic association points to the source object in offered, not to the reader's
    // variable, and copies the values unchanged.
    const RVarAssociation *depth = data.value(DepthRow);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->source, offered.at(DepthSrc));
    EXPECT_EQ(depth->conversion, 0);
    EXPECT_DOUBLE_EQ(depth->factor, 1.0);
    // The first source and its target are current: a pair.
    EXPECT_EQ(d->sourceList()->currentRow(), 0);
    EXPECT_EQ(d->targetList()->currentRow(), 0);
    // The current pair is already associated, so Associate and Convert are off, and a target with
    // a source takes no default.
    EXPECT_EQ(buttonStates(*d), QStringLiteral("00011"));
    // OK depends on the primary variable, and Depth has its source.
    EXPECT_TRUE(d->okButton()->isEnabled());
}

TEST_F(ImportOptionsTest, ModesNeedStationsAndNoSeaDataNetKeys)
{
    {
        auto d = makeDialog(nullptr, false);
        ASSERT_EQ(d->modeCombo()->count(), 3);
        EXPECT_EQ(d->modeCombo()->itemText(0), QStringLiteral("Add / Replace Station Data"));
        EXPECT_EQ(d->modeCombo()->itemText(1), QStringLiteral("Merge Data (selected variables)"));
        EXPECT_EQ(d->modeCombo()->itemText(2), QStringLiteral("Update Data (selected variables)"));
    }
    {
        // With SeaDataNet keys only one mode is left, although the importer still has its target
        // collection.
        auto d = makeDialog(nullptr, true);
        EXPECT_EQ(d->modeCombo()->count(), 1);
    }
    {
        // An importer without a target collection: nothing to merge into,
        // and a stored merge mode falls back to the first entry.
        RImporter alone(nullptr, ImportAction::Spreadsheet, QStringLiteral("tester"));
        alone.setImportMode(RImporter::Merge);
        // This dialog gets containers of its own. TearDown knows only those of the fixture, so
        // they are emptied at the end of the block.
        QList<RImportVariable *> otherOffered;
        DlgImportOptions::DataMap otherData;
        DlgImportOptions d(nullptr, &alone, reader.importVariables(), target.get(), meta, &otherOffered, &otherData,
                           nullptr, false);
        EXPECT_EQ(d.modeCombo()->count(), 1);
        EXPECT_EQ(d.modeCombo()->currentIndex(), 0);
        RFileReader::clearAssociationMap(otherData);
        qDeleteAll(otherOffered);
    }
}

TEST_F(ImportOptionsTest, MergingAlwaysChecksForExistingStations)
{
    // The dialog reads the importer's mode while it is built, so the mode is set first.
    importer.setImportMode(RImporter::Merge);
    bool flag = false;
    auto d = makeDialog(&flag);
    QCheckBox *check = d->checkExistingBox();
    EXPECT_EQ(d->modeCombo()->currentIndex(), 1);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(check->isChecked()) << "the caller's flag is shown";
    EXPECT_FALSE(d->matchingCriteriaButton()->isEnabled());

    // Leaving a merge mode gives the box back to the user.
    d->modeCombo()->setCurrentIndex(0);
    EXPECT_TRUE(check->isEnabled());
    // Changing to a merge mode checks the box and locks it, which in turn enables the criteria
    // button. Opening the dialog in such a mode only locks the box.
    d->modeCombo()->setCurrentIndex(2);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(d->matchingCriteriaButton()->isEnabled());
    d->modeCombo()->setCurrentIndex(0);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(check->isChecked()) << "back in the first mode the box keeps its state";
    d->modeCombo()->setCurrentIndex(1);
    // The flag was false on entry and comes back true, since the last change to Merge left the box
    // checked.
    d->okButton()->click();
    EXPECT_EQ(importer.importMode(), int(RImporter::Merge));
    EXPECT_TRUE(flag);
}

TEST_F(ImportOptionsTest, OkWritesModeAndFlagAndCancelNeither)
{
    struct Case
    {
        bool ok;
        int mode;
        bool flag;
    };
    // Both runs choose the first mode and check the box. After Cancel the importer keeps Update
    // and the flag stays false; after OK they are Add and true.
    const Case cases[] = {{false, RImporter::Update, false}, {true, RImporter::Add, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        // Set again in each run, because the dialog opens with the stored mode and the OK run
        // changes it.
        importer.setImportMode(RImporter::Update);
        bool flag = false;
        auto d = makeDialog(&flag);
        d->modeCombo()->setCurrentIndex(0);
        d->checkExistingBox()->setChecked(true);
        if (c.ok)
            d->accept();
        else
            d->reject();
        EXPECT_EQ(importer.importMode(), c.mode);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(ImportOptionsTest, SeaDataNetKeysNeedNoCriteria)
{
    bool flag = true;
    auto d = makeDialog(&flag, true);
    EXPECT_TRUE(d->checkExistingBox()->isChecked());
    EXPECT_TRUE(d->matchingCriteriaButton()->isEnabled()) << "the caller's flag decides at first";
    // The box opens checked, and checking it again would send no signal. Going through unchecked
    // makes the dialog decide anew about the criteria button, this time with the SeaDataNet keys
    // taken into account.
    d->checkExistingBox()->setChecked(false);
    d->checkExistingBox()->setChecked(true);
    EXPECT_FALSE(d->matchingCriteriaButton()->isEnabled());
}

TEST_F(ImportOptionsTest, ASecondSourceComesFirstAndDecidesTheMark)
{
    auto d = makeDialog();
    // Temperature already has a source, but not this one. Associate and Convert are therefore on,
    // Undo is off because this pair has no record, and Set Default is off because the target has a
    // source.
    select(*d, TemperatureRow, PotTempSrc);
    EXPECT_EQ(buttonStates(*d), QStringLiteral("11001"));
    d->button(QStringLiteral("Associate"))->click();
    // values() lists the newest record first, so the added source stands before the automatic one.
    // Code that asks for value() alone gets the added one.
    const QList<RVarAssociation *> records = data.values(TemperatureRow);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0)->source, offered.at(PotTempSrc));
    EXPECT_EQ(records.at(1)->source, offered.at(TemperatureSrc));
    EXPECT_EQ(d->sourceRowsOfTarget(TemperatureRow), QList<int>({PotTempSrc, TemperatureSrc}));
    EXPECT_EQ(d->targetRowOfSource(TemperatureSrc), int(TemperatureRow));
    EXPECT_EQ(d->sourceList()->item(PotTempSrc)->text().left(1), QStringLiteral("*"));
    // Each source in use counts, but a target counts once however many sources it has: three
    // sources, still two targets.
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("3 of 4 variables used"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("2 of 3 variables associated"));
    // Selecting the target now brings its newest source.
    d->targetList()->setCurrentRow(DepthRow);
    d->targetList()->setCurrentRow(TemperatureRow);
    EXPECT_EQ(d->sourceList()->currentRow(), int(PotTempSrc));
    EXPECT_EQ(buttonStates(*d), QStringLiteral("00011"));
}

TEST_F(ImportOptionsTest, DefaultsProposeTheOldTextAndCancelRemovesIt)
{
    auto d = makeDialog();
    d->targetList()->setCurrentRow(SalinityRow);
    EXPECT_EQ(buttonStates(*d).mid(2, 1), QStringLiteral("1"));
    modaltest::ModalDriver driver;
    QString proposed;
    QString label;
    // Has to come before the click, because the input dialog blocks inside click() until it is
    // answered.
    answerText(driver, QStringLiteral("35"), &proposed, &label);
    d->button(QStringLiteral("Set Default"))->click();
    // Salinity has no default yet, so the input field opens empty.
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_EQ(label, QStringLiteral("Default Value Salinity"));
    ASSERT_EQ(data.values(SalinityRow).size(), 1);
    // The entered text "35" is also stored as a number.
    EXPECT_DOUBLE_EQ(data.value(SalinityRow)->value, 35.0);
    // '+' marks a target whose newest record is a default with a value; '*' is used for a source.
    EXPECT_EQ(d->targetList()->item(SalinityRow)->text(), QStringLiteral("+ Salinity"));
    // The wording changes from "2 of 3" to "All 3" once the count reaches the total, and a default
    // counts like a source.
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("All 3 variables associated"));

    // Cancel: the old default was proposed and is gone, the target holds
    // no default any more.
    answerText(driver, QString(), &proposed);
    d->button(QStringLiteral("Set Default"))->click();
    EXPECT_EQ(proposed, QStringLiteral("35"));
    EXPECT_TRUE(data.values(SalinityRow).isEmpty());
    EXPECT_EQ(d->targetList()->item(SalinityRow)->text(), QStringLiteral("  Salinity"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("2 of 3 variables associated"));

    // An empty default replaces it: the missing value, shown as associated.
    answerText(driver, QStringLiteral(""));
    d->button(QStringLiteral("Set Default"))->click();
    ASSERT_EQ(data.values(SalinityRow).size(), 1);
    const RVarAssociation *empty = data.value(SalinityRow);
    // A default is recognised by its null source, so code that reads these records must not assume
    // that a source is present.
    EXPECT_EQ(empty->source, nullptr);
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_EQ(empty->value, HUX::MissingValue);
    // An empty default holds the missing value and gets '*', not the '+' that "35" got above.
    EXPECT_EQ(d->targetList()->item(SalinityRow)->text(), QStringLiteral("* Salinity"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("All 3 variables associated"));
    // Nothing pending means that each prepared answer met its dialog; nothing unexpected means
    // that no other dialog opened.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(ImportOptionsTest, UndoTakesThePairWithItsDefaultsAndUndoAllEverything)
{
    auto d = makeDialog();
    modaltest::ModalDriver driver;
    d->targetList()->setCurrentRow(SalinityRow);
    answerText(driver, QStringLiteral("35"));
    d->button(QStringLiteral("Set Default"))->click();
    // The target already holds the default "35". Associating a source adds a second record in
    // front of it, so the mark changes from '+' to '*'.
    select(*d, SalinityRow, SalinitySrc);
    d->button(QStringLiteral("Associate"))->click();
    ASSERT_EQ(data.values(SalinityRow).size(), 2);
    EXPECT_EQ(d->targetList()->item(SalinityRow)->text(), QStringLiteral("* Salinity"));
    EXPECT_EQ(buttonStates(*d), QStringLiteral("00011"));

    // One Undo drops both records of Salinity, the source and the default behind it. The default
    // does not come back into effect.
    d->button(QStringLiteral("Undo"))->click();
    EXPECT_FALSE(data.contains(SalinityRow));
    EXPECT_EQ(data.size(), 2) << "the other targets keep theirs";
    EXPECT_EQ(d->targetList()->item(SalinityRow)->text(), QStringLiteral("  Salinity"));
    EXPECT_EQ(d->sourceList()->item(SalinitySrc)->text().left(1), QStringLiteral(" "));

    d->button(QStringLiteral("Undo All"))->click();
    EXPECT_TRUE(data.isEmpty());
    // A leading blank in each row of both lists shows that no mark outlives its record.
    for (const QString &entry : texts(d->sourceList()) + texts(d->targetList()))
        EXPECT_EQ(entry.left(1), QStringLiteral(" ")) << entry.toStdString();
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("0 of 4 variables used"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("0 of 3 variables associated"));
    // OK follows the records live: it was on with the automatic Depth pair and goes off when that
    // is removed.
    EXPECT_FALSE(d->okButton()->isEnabled()) << "the primary variable has no association";
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(ImportOptionsTest, ConversionsStoreTheirIdsAndFactors)
{
    auto d = makeDialog();
    modaltest::ModalDriver driver;
    // A fixed entry: its own id and factor.
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        // The text must be the exact wording of a list entry. The choice is not tied to the
        // selected variables: here an oxygen conversion is stored for a temperature source and a
        // salinity target.
        ask->setTextValue(QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/l]"));
        ask->accept();
    });
    select(*d, SalinityRow, PotTempSrc);
    d->button(QStringLiteral("Convert"))->click();
    ASSERT_TRUE(data.value(SalinityRow));
    // The record takes the entry's own id and factor, without a further dialog.
    EXPECT_EQ(data.value(SalinityRow)->conversion, 109);
    EXPECT_DOUBLE_EQ(data.value(SalinityRow)->factor, 44.661);
    EXPECT_DOUBLE_EQ(data.value(SalinityRow)->offset, 0.0);

    // The general linear one with what the user enters.
    QString title;
    // The general entry opens two dialogs in turn, the choice and then the factor and offset, so
    // two expectations are queued in that order.
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("General Linear Transformation"));
        ask->accept();
    });
    driver.expect<DlgLinearConversion>([&](DlgLinearConversion *linear) {
        title = linear->windowTitle();
        linear->factorEdit()->setText(QStringLiteral("1.025"));
        linear->offsetEdit()->setText(QStringLiteral("-0.5"));
        linear->accept();
    });
    select(*d, TemperatureRow, SalinitySrc);
    d->button(QStringLiteral("Convert"))->click();
    // The title names the source first and the target second, the direction of the conversion.
    EXPECT_EQ(title, QStringLiteral("Salinity [psu] >> Temperature [degC]"));
    // Temperature still has its automatic record; value() returns the newest one, which is the
    // conversion just made.
    const RVarAssociation *linear = data.value(TemperatureRow);
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->source, offered.at(SalinitySrc));
    // Id 1 stands for the linear conversion with entered numbers, so factor and offset come from
    // the two edit fields: value times 1.025 minus 0.5.
    EXPECT_EQ(linear->conversion, 1);
    EXPECT_DOUBLE_EQ(linear->factor, 1.025);
    EXPECT_DOUBLE_EQ(linear->offset, -0.5);

    // A cancelled linear entry stores nothing.
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("General Linear Transformation"));
        ask->accept();
    });
    driver.expect<DlgLinearConversion>([](DlgLinearConversion *linear) { linear->reject(); });
    // Removes the automatic Depth pair first. While that pair stands, Convert is disabled and
    // click() would do nothing; and only an empty map can show that the cancelled entry stored no
    // record.
    d->button(QStringLiteral("Undo All"))->click();
    select(*d, DepthRow, DepthSrc);
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(ImportOptionsTest, InSituTemperatureNeedsItsKeyVariables)
{
    auto d = makeDialog();
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("Potential Temperature [degrees_C] >> in situ Temperature [degrees_C]"));
        ask->accept();
    });
    QString title;
    // Just one identify dialog is expected: rejecting the first question ends the whole
    // conversion, and a second question would count as unexpected.
    driver.expect<DlgIdentifyVar>([&](DlgIdentifyVar *identify) {
        title = identify->windowTitle();
        identify->reject();
    });
    // Salinity has no automatic association, so any record found there at the end would come from
    // this conversion.
    select(*d, SalinityRow, PotTempSrc);
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("Setting up Conversion"));
    EXPECT_FALSE(data.contains(SalinityRow));
}

TEST_F(ImportOptionsTest, InSituTemperatureWithItsKeyVariablesIdentified)
{
    auto d = makeDialog();
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("Potential Temperature [degrees_C] >> in situ Temperature [degrees_C]"));
        ask->accept();
    });
    // Each role the collection cannot name by itself is asked for; the
    // answer is the collection's variable of that quantity.
    QStringList asked;
    // Three is the most that may be asked. Fewer questions pass, since pending() is not checked
    // here, but a fourth would be unexpected.
    for (int i = 0; i < 3; ++i) {
        driver.expect<DlgIdentifyVar>([&](DlgIdentifyVar *identify) {
            const QString text = identify->identifyLabel()->text();
            asked << text;
            // "Depth" in the question gives row 0 and "Salinity" row 2; anything else is taken as
            // a temperature, row 1. The rows are those of the collection's variables, not of the
            // sources.
            const int row = text.contains(QLatin1String("Depth"))      ? 0
                            : text.contains(QLatin1String("Salinity")) ? 2
                                                                       : 1;
            // A double click chooses the row and accepts the dialog in one step.
            identify->processDoubleClick(identify->variablesList()->model()->index(row, 0));
        });
    }
    select(*d, TemperatureRow, PotTempSrc);
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_EQ(driver.unexpected(), 0);
    // Only this question is checked by its text; the others are printed if it is missing.
    EXPECT_TRUE(asked.contains(QStringLiteral("Identify: Pot. Temperature [degC] (any ref.)")))
        << asked.join(QLatin1Char('|')).toStdString();
    // The automatic Temperature record stays behind the new conversion, so there are two.
    ASSERT_EQ(data.values(TemperatureRow).size(), 2);
    const RVarAssociation *record = data.value(TemperatureRow);
    EXPECT_EQ(record->source, offered.at(PotTempSrc));
    EXPECT_EQ(record->conversion, 103);
    RKeyVariables *keys = collection->keyVariables();
    ASSERT_TRUE(keys);
    // The answers outlast the dialog: they are stored in the collection's key variables, where
    // roles 3 and 4 now give the variables picked above.
    EXPECT_EQ(keys->varForRole(3, VariablePrompt()), int(TemperatureRow));
    EXPECT_EQ(keys->varForRole(4, VariablePrompt()), int(SalinityRow));
}

TEST_F(ImportOptionsTest, WhenMetaVariablesUseEverySourceOnlyDefaultsRemain)
{
    // mid(1) skips Cruise, which already has its meta record under key 0. The four others get the
    // keys 1 to 4, as the map grows by one in each pass.
    for (RImportVariable *v : reader.importVariables().mid(1))
        meta.insert(meta.size(), new RVarAssociation(v, 0, 1.0, 0.0, RDateTime(), QString()));
    auto d = makeDialog();
    EXPECT_EQ(d->sourceList()->count(), 0);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(data.isEmpty());
    // With no sources there is no pair to start on, so neither list has a current row.
    EXPECT_EQ(d->sourceList()->currentRow(), -1);
    EXPECT_EQ(d->targetList()->currentRow(), -1);
    // Zero of zero counts as complete, hence "All 0" and not "0 of 0".
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("All 0 variables used"));
    EXPECT_FALSE(d->okButton()->isEnabled());
    d->targetList()->setCurrentRow(DepthRow);
    // Without a source only Set Default applies to the target. Undo All is enabled although no
    // record exists.
    EXPECT_EQ(buttonStates(*d), QStringLiteral("00101"));
    modaltest::ModalDriver driver;
    answerText(driver, QStringLiteral("10"));
    d->button(QStringLiteral("Set Default"))->click();
    // A default is enough for the primary variable; OK does not insist on a source.
    EXPECT_TRUE(d->okButton()->isEnabled());
}

TEST(ImportOptionsTimes, IsoTimesOfAnotherCollectionAreCopied)
{
    // The kind of import and the conversion that the automatic association of the time variable
    // must get from it.
    struct Case
    {
        int action;
        int conversion;
    };
    // The labels and units are the same in both cases, so only the import action decides: times
    // from another collection are copied as they are, times from a spreadsheet go through the ISO
    // conversion.
    const Case cases[] = {{ImportAction::Collection, RVarAssociation::Identity},
                          {ImportAction::Spreadsheet, RVarAssociation::IsoDateTime}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        RImporter importer(nullptr, c.action, QStringLiteral("tester"));
        RFileReader reader(&importer, QStringLiteral("/data/other.hux"), QString());
        reader.addImportVariable(1, QStringLiteral("Depth"), QStringLiteral("m"), 3, V::BASIC, V::FLOAT, 4, 0,
                                 QString());
        reader.addImportVariable(2, QStringLiteral("time_ISO8601"), QStringLiteral("years since 0000-01-01"), 3,
                                 V::BASIC, V::DOUBLE, 8, 0, QString());
        // A target set made by hand, without a collection behind it; the time variable has index
        // 1, the key looked up below.
        HUXVariableSet target({}, {new V(QStringLiteral("Depth"), QStringLiteral("m"), 3, 0, V::BASIC, V::FLOAT, 4),
                                   new V(QStringLiteral("time_ISO8601"), QStringLiteral("years since 0000-01-01"),
                                         3, 0, V::BASIC, V::DOUBLE, 8)},
                              0, QMap<int, int>(), 1, 1, 0, 0);
        QList<RImportVariable *> offered;
        DlgImportOptions::DataMap data;
        {
            DlgImportOptions d(nullptr, &importer, reader.importVariables(), &target, {}, &offered, &data, nullptr,
                               false);
            // Stops before the record is read if the automatic association did not happen. Leaving
            // here also skips the clearing below.
            ASSERT_TRUE(data.value(1));
            EXPECT_EQ(data.value(1)->conversion, c.conversion);
        }
        // The dialog's block has ended, so nothing refers to the records and sources any more when
        // they are freed.
        RFileReader::clearAssociationMap(data);
        qDeleteAll(offered);
    }
}

} // namespace

} // namespace dlgimportoptions_test
