// The meta-variable association: the lists with their marks and counts,
// which targets and sources are offered, the buttons each selection
// allows, conversions guessed or asked for, defaults, undo, and that the
// map the caller owns holds exactly what the user did.

#include "dlgassociatemetavars.h"

#include "../../views/modaldriver.h"
#include "dlglinearconversion.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "rviewhost.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace dlgassociatemetavars_test {

namespace {

using V = HUXVariable;

// Meta indices of the target set: the mandatory order (5..10 are the date
// and time parts), then two the program keeps itself and the bottom depth.
enum { Cruise = 0, Station = 1, Type = 2, Longitude = 3, Latitude = 4, Year = 5, Month = 6, Day = 7,
       // 12 and 13 are the Min and Max variables that SetUp appends. They have no name here
       // because, like the accession number, they are not offered as targets.
       Hour = 8, Minute = 9, Second = 10, Accession = 11, BottomDepth = 14 };
// Target rows: the indices up to 10, then the bottom depth.
enum { BottomDepthRow = 11 };
// Source rows of the offered file variables.
enum { CruiseSrc, StationSrc, LatitudeSrc, LongitudeSrc, ElapsedSrc, TemperatureSrc, DateSrc };

// Plays the caller of the dialog: it owns the map and the list of offered clones, which the dialog
// fills through pointers. Both outlive the dialog, so tests can inspect them after it has closed.
class AssociateMetaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The indices above count on twelve mandatory variables, 0 to 11, so that the three
        // appended next land on 12, 13 and 14.
        QList<V *> meta = createMandatoryMetaVariablesFor(102);
        meta << new V(QStringLiteral("Min"), QString(), 3, 0, V::METAPRIMVARMIN, V::FLOAT, 4)
             << new V(QStringLiteral("Max"), QString(), 3, 0, V::METAPRIMVARMAX, V::FLOAT, 4)
             << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 3, 0, V::METABOTDEPTH, V::FLOAT, 4);
        target = std::make_unique<HUXVariableSet>(
            meta, QList<V *>{new V(QStringLiteral("Depth"), QStringLiteral("m"), 3, 0, V::BASIC, V::FLOAT, 4)},
            0, QMap<int, int>(), 1, 1, 0, 0);
        // Stops the test at once if the mandatory order has shifted, since each index in the enum
        // would then point at the wrong variable.
        ASSERT_EQ(target->metaVariables().at(Accession)->varType(), V::METAACCESSIONNUMBER);
        ASSERT_EQ(target->metaVariables().at(BottomDepth)->varType(), V::METABOTDEPTH);

        // Columns count from 1 and include the accession number, which is not offered. Latitude is
        // thus column 4, index 3 in the reader's list and row 2 among the offered. It also
        // precedes Longitude here but follows it among the targets, so confusing rows and indices
        // shows.
        add(1, QStringLiteral("Cruise"), QString(), V::METACRUISE, V::TEXT);
        add(2, QStringLiteral("Station"), QString(), V::BASIC, V::TEXT);
        add(3, QStringLiteral("Accession"), QString(), V::METAACCESSIONNUMBER, V::INTEGER);
        add(4, QStringLiteral("Latitude"), QStringLiteral("deg min"), V::BASIC, V::TEXT);
        add(5, QStringLiteral("Longitude"), QStringLiteral("degrees_east"), V::BASIC, V::FLOAT);
        add(6, QStringLiteral("Elapsed"), QStringLiteral("days since 1950-01-01"), V::BASIC, V::DOUBLE);
        add(7, QStringLiteral("Temperature"), QStringLiteral("degC"), V::BASIC, V::FLOAT);
    }
    void TearDown() override
    {
        // Records point at the offered clones, so they are cleared first. One record can stand
        // under several keys, as with the six date and time parts, and deleting the map's values
        // one by one would free it twice.
        RFileReader::clearAssociationMap(map);
        qDeleteAll(offered);
    }
    // Extra columns have to be added before makeDialog, which hands the reader's variables to the
    // dialog.
    void add(int column, const QString &label, const QString &units, int varType, int valueType)
    {
        reader.addImportVariable(column, label, units, 3, varType, valueType, 4, 0, QString());
    }
    // Building the dialog already associates what it recognises. With the columns from SetUp the
    // map holds Cruise, Station, Longitude and Latitude when this returns.
    std::unique_ptr<DlgAssociateMetaVars> makeDialog()
    {
        return std::make_unique<DlgAssociateMetaVars>(nullptr, &importer, &reader, reader.importVariables(),
                                                      target.get(), &offered, &map);
    }
    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Associate, Undo, Convert, Set Default.
    static QString buttonStates(const DlgAssociateMetaVars &d)
    {
        // One digit per button, 1 for enabled: "0100" means that Undo alone can be pressed.
        QString s;
        for (const char *name : {"Associate", "Undo", "Convert", "Set Default"})
            s += d.button(QLatin1String(name))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // The order counts, because the lists follow each other. A source in use moves the target row,
    // so the target is set last; a target that has a source moves the source row in turn, and the
    // pair asked for is then not the pair selected.
    void select(DlgAssociateMetaVars &d, int source, int targetRow)
    {
        d.sourceList()->setCurrentRow(source);
        d.targetList()->setCurrentRow(targetRow);
    }

    RImporter importer{nullptr, ImportAction::Collection, QStringLiteral("tester")};
    RFileReader reader{&importer, QStringLiteral("/data/cast.txt"), QString()};
    std::unique_ptr<HUXVariableSet> target;
    QList<RImportVariable *> offered;
    DlgAssociateMetaVars::AssociationMap map;
};

TEST_F(AssociateMetaTest, ListsOfferedVariablesWithMarksAndCounts)
{
    auto d = makeDialog();
    // The accession number is offered on neither side; the source numbers
    // are places in the file, so 3 is missing.
    EXPECT_EQ(texts(d->sourceList()), QStringList({
                                          QStringLiteral("*    1: Cruise"),
                                          QStringLiteral("*    2: Station"),
                                          QStringLiteral("*    4: Latitude [deg min]"),
                                          QStringLiteral("*    5: Longitude [degrees_east]"),
                                          QStringLiteral("     6: Elapsed [days since 1950-01-01]"),
                                          QStringLiteral("     7: Temperature [degC]"),
                                      }));
    // Seven columns were added and the accession number is left out, which leaves six.
    ASSERT_EQ(offered.size(), 6);
    EXPECT_EQ(offered.at(LatitudeSrc)->label(), QStringLiteral("Latitude"));
    EXPECT_NE(offered.at(LatitudeSrc), reader.importVariables().at(3)) << "the offered are clones";
    // Rows 0 to 10 equal their meta indices, but row 11 stands for index 14. This list is the
    // translation between the two.
    EXPECT_EQ(d->targetIndices(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, BottomDepth}));
    const QStringList targets = texts(d->targetList());
    ASSERT_EQ(targets.size(), 12);
    // A star marks a target with a source and a blank one with nothing; a plus, seen in the
    // defaults test, marks a target with just a default.
    EXPECT_EQ(targets.at(Cruise), QStringLiteral("* Cruise"));
    EXPECT_EQ(targets.at(Longitude), QStringLiteral("* Longitude [degrees_east]"));
    EXPECT_EQ(targets.at(Day), QStringLiteral("  Day"));
    EXPECT_EQ(targets.at(BottomDepthRow), QStringLiteral("  Bot. Depth [m]"));
    // Cruise, Station, Latitude and Longitude are in use, while Elapsed and Temperature are not
    // recognised by themselves.
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("4 of 6 variables used"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("4 of 12 variables associated"));
    // A position in degrees and minutes gets its own conversion.
    ASSERT_TRUE(map.value(Latitude));
    EXPECT_EQ(map.value(Latitude)->conversion, int(RVarAssociation::LatitudeDegreesMinutes));
    // OK depends on the position: it is enabled here because longitude and latitude both found a
    // source.
    EXPECT_TRUE(d->button(QStringLiteral("OK"))->isEnabled());
    EXPECT_EQ(d->sourceList()->currentRow(), 0);
    EXPECT_EQ(d->targetList()->currentRow(), 0) << "the source's target follows it";
    EXPECT_EQ(buttonStates(*d), QStringLiteral("0100"));
}

TEST_F(AssociateMetaTest, SelectionDecidesTheButtons)
{
    auto d = makeDialog();
    struct Case
    {
        int source;
        int targetRow;
        const char *states; // Associate, Undo, Convert, Set Default
    };
    // The source row is chosen first, the target row second.
    const Case cases[] = {
        {ElapsedSrc, Type, "1001"},          // no conversion into the first three rows
        {ElapsedSrc, Station, "0101"},       // an associated target brings its source
        {TemperatureSrc, Day, "1011"},
        {TemperatureSrc, BottomDepthRow, "1011"},
    };
    // The cases share one dialog, so each starts from the selection the one before left behind.
    // They change no association, which keeps the order harmless.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.states);
        d->sourceList()->setCurrentRow(c.source);
        d->targetList()->setCurrentRow(c.targetRow);
        EXPECT_EQ(buttonStates(*d), QLatin1String(c.states));
    }
    // A selected source that feeds a target selects that target.
    d->targetList()->setCurrentRow(Day);
    // Day has no source, so the target row is free to move; it goes to 3, where row and meta index
    // are the same number.
    d->sourceList()->setCurrentRow(LongitudeSrc);
    EXPECT_EQ(d->targetList()->currentRow(), int(Longitude));
    // Set Default is off after arriving through the source, whereas the associated Station,
    // reached through the target list above, left it on.
    EXPECT_EQ(buttonStates(*d), QStringLiteral("0100"));
}

TEST_F(AssociateMetaTest, AssociateStoresUnderTheShownTargetsIndex)
{
    auto d = makeDialog();
    select(*d, TemperatureSrc, BottomDepthRow);
    d->button(QStringLiteral("Associate"))->click();
    // The key is the meta index 14, not row 11 of the list.
    RVarAssociation *record = map.value(BottomDepth);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->source, offered.at(TemperatureSrc));
    // A plain Associate stores conversion 0; the Convert tests below expect other values.
    EXPECT_EQ(record->conversion, 0);
    // Key 11 belongs to the accession number, so a record there would mean that the row had been
    // used without translation.
    EXPECT_FALSE(map.contains(BottomDepthRow));
    EXPECT_EQ(d->targetList()->item(BottomDepthRow)->text(), QStringLiteral("* Bot. Depth [m]"));
    EXPECT_EQ(d->sourceList()->item(TemperatureSrc)->text().left(1), QStringLiteral("*"));
    EXPECT_EQ(d->sourceCountLabel()->text(), QStringLiteral("5 of 6 variables used"));
    EXPECT_EQ(buttonStates(*d), QStringLiteral("0100"));
}

TEST_F(AssociateMetaTest, DaysSinceAreGuessedAndFeedAllDateAndTimeParts)
{
    auto d = makeDialog();
    // Nothing is expected from this driver, so a chooser that opened would be counted as
    // unexpected.
    modaltest::ModalDriver driver;
    select(*d, ElapsedSrc, Day);
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_EQ(driver.unexpected(), 0) << "the conversion is guessed without asking";
    QSet<RVarAssociation *> records;
    // Day was the selected target, yet one column of elapsed days carries a full date and time, so
    // all six parts must have received a record.
    for (int index : {Year, Month, Day, Hour, Minute, Second}) {
        SCOPED_TRACE(index);
        RVarAssociation *record = map.value(index);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->source, offered.at(ElapsedSrc));
        EXPECT_EQ(record->conversion, 31);
        // The reference date comes from the units text of the column, "days since 1950-01-01".
        EXPECT_EQ(record->reference.year(), 1950);
        EXPECT_EQ(record->reference.month(), 1);
        EXPECT_EQ(record->reference.day(), 1);
        records.insert(record);
        // The index serves as a row here, which holds because the date and time parts end at 10.
        EXPECT_EQ(d->targetList()->item(index)->text().left(1), QStringLiteral("*"));
    }
    // The four associations made at the start plus six parts; Type and Bot. Depth remain open.
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("10 of 12 variables associated"));

    // Undo on the source takes it out of every part.
    d->sourceList()->setCurrentRow(ElapsedSrc);
    EXPECT_EQ(buttonStates(*d), QStringLiteral("0100"));
    d->button(QStringLiteral("Undo"))->click();
    for (int index : {Year, Month, Day, Hour, Minute, Second})
        EXPECT_FALSE(map.contains(index)) << index;
    EXPECT_EQ(d->sourceList()->item(ElapsedSrc)->text().left(1), QStringLiteral(" "));
    // The source is free again and the target lies beyond the first three rows, so Associate,
    // Convert and Set Default are all allowed.
    EXPECT_EQ(buttonStates(*d), QStringLiteral("1011"));
}

TEST_F(AssociateMetaTest, DegreesAndMinutesAreGuessedForPositions)
{
    auto d = makeDialog();
    d->sourceList()->setCurrentRow(LatitudeSrc);
    // The association made while the dialog was built has to go first, since Convert is off for a
    // pair already joined.
    d->button(QStringLiteral("Undo"))->click();
    EXPECT_FALSE(map.contains(Latitude));
    EXPECT_FALSE(d->button(QStringLiteral("OK"))->isEnabled()) << "the latitude has neither source nor default";
    modaltest::ModalDriver driver;
    select(*d, LatitudeSrc, Latitude);
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_TRUE(map.value(Latitude));
    // Convert arrives at the same conversion that the automatic association had chosen.
    EXPECT_EQ(map.value(Latitude)->conversion, int(RVarAssociation::LatitudeDegreesMinutes));
    EXPECT_TRUE(d->button(QStringLiteral("OK"))->isEnabled());
}

TEST_F(AssociateMetaTest, OtherTargetsAskAndTheLinearConversionTakesItsFactors)
{
    auto d = makeDialog();
    select(*d, TemperatureSrc, BottomDepthRow);
    // Cancelling the chooser stores nothing.
    {
        // The inner block ends this driver before the next one is made, so the two do not overlap.
        modaltest::ModalDriver cancelling;
        cancelling.expect<QInputDialog>([](QInputDialog *ask) { ask->reject(); });
        d->button(QStringLiteral("Convert"))->click();
        // Shows that the chooser really opened and was cancelled; without it, the missing record
        // would also fit a button that did nothing.
        EXPECT_EQ(cancelling.pending(), 0);
        EXPECT_FALSE(map.contains(BottomDepth));
    }
    QString title;
    // Two dialogs follow one click, the chooser and then the factors, and their answers are queued
    // in that order.
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("General Linear Transformation"));
        ask->accept();
    });
    driver.expect<DlgLinearConversion>([&](DlgLinearConversion *linear) {
        // The title is copied while the dialog is open, because the check comes after the click
        // has returned and the dialog has closed.
        title = linear->windowTitle();
        linear->factorEdit()->setText(QStringLiteral("-1"));
        linear->offsetEdit()->setText(QStringLiteral("4000"));
        linear->accept();
    });
    d->button(QStringLiteral("Convert"))->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("Conversion Temperature [degC] -> Bot. Depth [m]"));
    RVarAssociation *record = map.value(BottomDepth);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->conversion, 1);
    // The edits were filled with text, "-1" and "4000", and the record must hold them as numbers.
    EXPECT_DOUBLE_EQ(record->factor, -1.0);
    EXPECT_DOUBLE_EQ(record->offset, 4000.0);
    EXPECT_EQ(buttonStates(*d), QStringLiteral("0100"));
}

TEST_F(AssociateMetaTest, DefaultsKeepSourcesAndProposeTheImportersText)
{
    auto d = makeDialog();
    QString proposed;
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([&](QInputDialog *ask) {
        proposed = ask->textValue();
        ask->setTextValue(QStringLiteral("S-7"));
        ask->accept();
    });
    d->targetList()->setCurrentRow(Station);
    d->button(QStringLiteral("Set Default"))->click();
    // The importer supplies this text, in contrast to the plain "0" proposed for depth and
    // longitude further down.
    EXPECT_EQ(proposed, QStringLiteral("1")) << "the next station number";
    RVarAssociation *station = map.value(Station);
    ASSERT_TRUE(station);
    // The default joins the existing record instead of replacing it, so the source stays and the
    // row keeps its star.
    EXPECT_EQ(station->source, offered.at(StationSrc));
    EXPECT_EQ(station->text, QStringLiteral("S-7"));
    EXPECT_EQ(d->targetList()->item(Station)->text(), QStringLiteral("* Station"));

    // A target without a record: Cancel adds none, OK a default only.
    d->targetList()->setCurrentRow(BottomDepthRow);
    // The driver is reused: each answer is queued before the click that opens its dialog.
    driver.expect<QInputDialog>([&](QInputDialog *ask) {
        proposed = ask->textValue();
        ask->reject();
    });
    d->button(QStringLiteral("Set Default"))->click();
    EXPECT_EQ(proposed, QStringLiteral("0"));
    // The record must not be created before the question is answered, or Cancel would leave an
    // empty one behind.
    EXPECT_FALSE(map.contains(BottomDepth));
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("4500"));
        ask->accept();
    });
    d->button(QStringLiteral("Set Default"))->click();
    RVarAssociation *depth = map.value(BottomDepth);
    ASSERT_TRUE(depth);
    // A record with just a default has a null source, so code that walks the map has to check
    // source before using it.
    EXPECT_EQ(depth->source, nullptr);
    // The depth is a number and lands in value, while the station's default above went into text.
    EXPECT_DOUBLE_EQ(depth->value, 4500.0);
    EXPECT_EQ(d->targetList()->item(BottomDepthRow)->text(), QStringLiteral("+ Bot. Depth [m]"));
    EXPECT_EQ(d->targetCountLabel()->text(), QStringLiteral("4 of 12 variables associated"))
        << "a default is no association";
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);

    // A default keeps a position without source acceptable.
    d->sourceList()->setCurrentRow(LongitudeSrc);
    // Longitude loses its source and has no default yet, which is enough to disable OK although
    // latitude is complete.
    d->button(QStringLiteral("Undo"))->click();
    EXPECT_FALSE(d->button(QStringLiteral("OK"))->isEnabled());
    d->targetList()->setCurrentRow(Longitude);
    driver.expect<QInputDialog>([&](QInputDialog *ask) {
        proposed = ask->textValue();
        // The proposal is accepted unchanged: "0" counts as a real default, not as a missing one,
        // and makes the position acceptable again.
        ask->accept();
    });
    d->button(QStringLiteral("Set Default"))->click();
    EXPECT_EQ(proposed, QStringLiteral("0"));
    EXPECT_EQ(d->targetList()->item(Longitude)->text().left(1), QStringLiteral("+"));
    EXPECT_TRUE(d->button(QStringLiteral("OK"))->isEnabled());
}

TEST_F(AssociateMetaTest, ADefaultForOneDatePartLeavesTheOthersAlone)
{
    // One column of dates and times feeds all six parts through one record.
    add(8, QStringLiteral("yyyy-mm-ddThh:mm:ss"), QString(), V::BASIC, V::TEXT);
    // The dialog recognises this column by its label while it is built, unlike Elapsed, which
    // waits for Convert. It is the seventh offered variable, row 6, because the accession number
    // is left out.
    auto d = makeDialog();
    ASSERT_TRUE(map.value(Day));
    // The pointers are compared, not the contents: Day and Year share a single record.
    ASSERT_EQ(map.value(Day), map.value(Year));
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *ask) {
        ask->setTextValue(QStringLiteral("15"));
        ask->accept();
    });
    d->targetList()->setCurrentRow(Day);
    d->button(QStringLiteral("Set Default"))->click();
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_TRUE(map.value(Day));
    // Day must have been given a record of its own. Writing "15" into the shared one would have
    // made it the default of the year, the month and the time parts as well.
    EXPECT_EQ(map.value(Day)->text, QStringLiteral("15"));
    // The split keeps the column as the day's source, so the default stands beside it.
    EXPECT_EQ(map.value(Day)->source, offered.at(DateSrc));
    for (int index : {Year, Month, Hour, Minute, Second}) {
        ASSERT_TRUE(map.value(index)) << index;
        EXPECT_TRUE(map.value(index)->text.isEmpty()) << index;
    }
    // Undo of the column removes the shared record and the day's own.
    d->sourceList()->setCurrentRow(DateSrc);
    // Undo works by source and therefore has to find both records, the shared one under five keys
    // and the day's own under the sixth.
    d->button(QStringLiteral("Undo"))->click();
    for (int index : {Year, Month, Day, Hour, Minute, Second})
        EXPECT_FALSE(map.contains(index)) << index;
}

TEST_F(AssociateMetaTest, CancelKeepsWhatWasDone)
{
    {
        // The inner block destroys the dialog before the map is looked at, so the checks below
        // also cover what its destructor leaves alone.
        auto d = makeDialog();
        select(*d, TemperatureSrc, BottomDepthRow);
        d->button(QStringLiteral("Associate"))->click();
        d->reject();
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    // Edits go straight into the caller's map and reject rolls nothing back. A caller that wants
    // Cancel to discard them must do so itself.
    ASSERT_TRUE(map.value(BottomDepth));
    EXPECT_EQ(map.value(BottomDepth)->source, offered.at(TemperatureSrc));
    EXPECT_EQ(offered.size(), 6) << "the clones outlive the dialog";
}

// The main window's viewer: what it was asked to show.
class ViewerHost : public RViewHost
{
public:
    // Records the request and reports success without starting a program.
    bool spawnViewer(const QString &path, bool createWhenMissing) override
    {
        shown << path;
        created << createWhenMissing;
        return true;
    }
    QStringList shown;
    QList<bool> created;
};

TEST_F(AssociateMetaTest, BrowseFileShowsTheReadersFileInTheMainWindowsViewer)
{
    // The main window pointer is shared by all dialogs, so the one in place is kept for restoring.
    RViewHost *previous = RDialog::mainWindow();
    ViewerHost host;
    RDialog::setMainWindow(&host);
    {
        auto d = makeDialog();
        d->button(QStringLiteral("Browse File"))->click();
    }
    // Restored after the dialog is gone and before host leaves scope; otherwise later tests would
    // reach a destroyed object through the shared pointer.
    RDialog::setMainWindow(previous);
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("/data/cast.txt")});
    EXPECT_EQ(host.created, QList<bool>{false}) << "a missing file is not made";
}

} // namespace

} // namespace dlgassociatemetavars_test
