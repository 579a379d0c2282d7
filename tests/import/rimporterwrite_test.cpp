// Writing imported stations into a real CF6 collection made through the
// collection manager: adding, replacing after the question, merging and
// updating, the history lines, SeaDataNet key matching, undo, and every
// written station read back through a second reader.

#include "../collectionops/managerdoubles.h"
#include "../collection/support/memorycollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "importtesthost.h"
#include "managedimportfixture.h"
#include "mergesamplevalue.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportfiledialogs.h"
#include "rsamplematcher.h"
#include "rsettingsfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

namespace rimporterwrite_test {

using namespace managertest;

namespace {

// Marks an absent number in deliveries and in what readStation returns. It is compared with ==,
// which works because 1e10 is 9765625 * 2^10 and so is exact as a double and as a float; it comes
// back unchanged from the float columns Depth and Oxygen too.
constexpr double M = -1e10;
typedef HUXVariable V;

// These numbers are used three ways: as positions in the data list of makeCollection, as the ids
// set there, and as column numbers of the import buffer. A new variable has to go into the enum
// and into that list at the same place.
enum Column { DepthColumn = 0, TempColumn, OxygenColumn, NoteColumn };

// A delivered station: header and the samples of the four data variables.
struct Delivery
{
    QString cruise = QStringLiteral("C1");
    QString station = QStringLiteral("1");
    double lon = 10;
    double lat = 50;
    double day = 1;
    // Its length is the sample count of the station: deliver sizes the buffer columns with it. The
    // other vectors may differ in length, which one test uses to provoke a refusal.
    QVector<double> depth = {0, 10, 20};
    QVector<double> temp = {5, 4, 3};
    QVector<quint8> tempFlags; // empty: the default flag
    QVector<double> tempErrors; // empty: none
    QStringList tempInfos;      // empty: none
    QVector<double> oxygen;     // empty: no column
    QVector<quint8> oxygenFlags; // empty: the default flag
    QStringList notes;          // empty: no column
    QString cdi;                // SeaDataNet collections only
    // The one-element value {'x'} means "leave the buffer's flags alone". An empty vector is
    // different: deliver assigns it, so a test can hand over a station with no sample flags at
    // all.
    QVector<quint8> sampleFlags = {'x'}; // {'x'}: as the buffer makes them
    QString edmo;
};

// Answers the importer's questions from two queues and records each question, so that a test can
// check the wording, the number and the effect of the answers. Anything beyond the script gets a
// fixed answer instead of blocking the run.
class ScriptedDialogs : public RImportFileDialogs
{
public:
    // Tests set quiet to check that the importer then decides without calling the two question
    // methods; the asked list has to stay empty.
    bool isQuiet() const override { return quiet; }
    QStringList chooseImportFiles(const QString &, const QString &, const QString &) override { return {}; }
    bool chooseNewCollectionPath(const QString &, const QString &, const QString &, QString &) override
    {
        return true;
    }
    bool quiet = false;
    void showBusyMessage(const QString &) override {}
    void hideBusyMessage() override {}
    void warning(const QString &, const QString &) override {}
    ReplaceAnswer confirmStationReplace(const QString &title, const QString &text) override
    {
        // Recorded before the queue is looked at, so a question counts even when no answer was
        // scripted for it.
        asked << title + QLatin1Char('|') + text;
        // With the script used up, the dialog behaves as if it had been closed without an answer.
        if (replaceAnswers.empty())
            return ReplaceClosed;
        const ReplaceAnswer a = replaceAnswers.front();
        replaceAnswers.pop_front();
        return a;
    }
    YesNoAnswer question(const QString &title, const QString &text, bool withCancel) override
    {
        // The suffix shows in the recorded text whether the importer offered a Cancel button, so
        // the expected strings in the tests cover that argument as well.
        asked << title + QLatin1Char('|') + text + (withCancel ? "|cancel" : "");
        // Unlike confirmStationReplace, the fallback here is the consenting answer. The undo test
        // relies on it: its merge and update passes script no answers for the station without a
        // counterpart.
        if (questionAnswers.empty())
            return YesNoAnswer::Yes;
        const YesNoAnswer a = questionAnswers.front();
        questionAnswers.pop_front();
        return a;
    }

    // Consumed from the front, one per question. An answer given "to All" therefore shows up as
    // later entries staying in line for the next question, not for the next station.
    std::deque<ReplaceAnswer> replaceAnswers;
    std::deque<YesNoAnswer> questionAnswers;
    QStringList asked;
};

// A reader that only stands for a file: its station history lines and path.
class HistoryReader : public RFileReader
{
public:
    using RFileReader::RFileReader;
    // Returns whatever the test put into the history field; the importer is expected to place
    // these lines before its own.
    QStringList stationHistory() override { return history; }
    QStringList history;
};

// The samples of one station as a second reader sees them.
struct ReadBack
{
    QString label;
    // A negative number means that no accession number is known; readStation then leaves the
    // history empty instead of asking the collection for it.
    int accession = -1;
    QVector<double> depth, temp, tempErrors, oxygen;
    // One character per sample, in sample order, so the flags of a whole station compare as a
    // short string such as "1811".
    QString tempFlags, sampleFlags;
    QStringList notes, tempInfos;
    QStringList history;
};

// Reads through a station object of its own, not through the collection's working station, which
// the importer uses as its target. It can therefore be called in the middle of an import without
// disturbing the station being built.
ReadBack readStation(HUXCollection &c, int index)
{
    ReadBack r;
    HUXStation s(&c, 1000);
    // A failed read is reported but does not stop the function; the comparisons in the calling
    // test then fail as well.
    EXPECT_EQ(s.readData(index), HUX::NoErr) << index;
    r.label = s.cruiseStationTypeLabel();
    r.accession = s.accessionNumber();
    const int n = s.sampleCount();
    for (int i = 0; i < n; ++i) {
        quint8 flag = 0;
        r.depth << s.value(c.variable(DepthColumn), i);
        r.temp << s.value(c.variable(TempColumn), i, &flag);
        r.tempFlags += QChar(flag);
        const QString e = s.errorValueText(c.variable(TempColumn), i, 3);
        // Checks both that the variable has errors in this station and that the array exists
        // before indexing it. Without errors M is appended, so tempErrors has one entry per sample
        // and lines up with depth and temp.
        r.tempErrors << (s.hasErrorValues(TempColumn) && s.errorValues(c.variable(TempColumn))
                             ? s.errorValues(c.variable(TempColumn))[i]
                             : M);
        Q_UNUSED(e)
        r.oxygen << s.value(c.variable(OxygenColumn), i);
        r.notes << s.valueText(c.variable(NoteColumn), i);
        // The pointer may be null; sampleFlags then stays empty, and a comparison with the
        // expected string shows it.
        if (const quint8 *f = s.sampleQualityFlags())
            r.sampleFlags += QChar(f[i]);
    }
    // Taken for the whole station at once. A station without infos gives an empty list, not a list
    // of empty strings, which matters when comparing.
    r.tempInfos = s.hasSampleInfos(TempColumn) ? s.sampleInfos(c.variable(TempColumn)) : QStringList();
    if (r.accession >= 0)
        r.history = c.stationHistory(r.accession);
    return r;
}

// The header is enough for the position, so no samples are read. The text is meant for comparing
// the same station before and after an import.
QString readPosition(HUXCollection &c, int index)
{
    HUXStation s(&c, 1000);
    EXPECT_EQ(s.readHeader(index), HUX::NoErr);
    return s.positionText(2);
}

// Keeps the storage order. Many expectations depend on it: stations that stay move up, and those
// written by the import follow in the order in which they were written.
QList<ReadBack> readAll(HUXCollection &c)
{
    QList<ReadBack> all;
    for (int i = 0; i < c.stationCount(); ++i)
        all << readStation(c, i);
    return all;
}

// Finds a flag code by its descriptive text, so the tests name a quality and don't depend on the
// code that a scheme gives it. An unknown text is a test failure, and '?' comes back just to let
// the caller go on.
char flagOf(const HUXQualityFlagSet &scheme, const char *text)
{
    for (int i = 0; i < scheme.flagCount(); ++i) {
        if (scheme.flagTextAt(i) == QLatin1String(text))
            return scheme.flagCode(i);
    }
    ADD_FAILURE() << text;
    return '?';
}

// The usual course is makeCollection or collectionWith, begin, several calls of deliver, then
// finish, which closes the collection, and finally secondReader to check the files. The importer
// and the path are shared by these helpers, and the open collection is handed over through the
// manager.
class WriteTest : public ManagedImportTest<ImportTestHost>
{
protected:
    void TearDown() override
    {
        // The importer works on the manager's collection, so it has to go before that collection
        // is closed. This also cleans up after a test that left early through a failed ASSERT.
        importer.reset();
        if (manager.currentCollection())
            manager.closeCollection(true, true);
    }

    // A new CF6 collection with depth (primary), temperature (generic
    // flags), oxygen (Argo flags) and a note text; the SeaDataNet keys as
    // extra meta variables when asked. It stays open in the manager.
    RCollection *makeCollection(bool sdn = false)
    {
        QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
        if (sdn) {
            // Of the optional templates just these two are taken; together they form the key that
            // the SeaDataNet matching compares.
            for (const RMetaVarTemplate &t : optionalMetaTemplates()) {
                if (t.varType == V::METALOCALCDIID || t.varType == V::METAEDMOCODE)
                    meta << createVariableFromTemplate(t);
            }
        }
        // Numbered after the optional variables were appended, because the ids have to follow the
        // final positions in the list.
        for (int i = 0; i < meta.size(); ++i)
            meta.at(i)->setId(i);
        // Listed in the order of enum Column. The mixed types and schemes are deliberate test
        // material: float and double values, a text column, and Argo flags next to generic ones
        // for the flag comparison in the merge test.
        QList<HUXVariable *> data = {
            new HUXVariable(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::BASIC,
                            V::FLOAT, 4),
            new HUXVariable(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, HUXQualityFlagSet::HUX,
                            V::BASIC, V::DOUBLE, 8),
            new HUXVariable(QStringLiteral("Oxygen"), QStringLiteral("umol/kg"), 2, HUXQualityFlagSet::ARGO,
                            V::BASIC, V::FLOAT, 4),
            new HUXVariable(QStringLiteral("Note"), QString(), 0, HUXQualityFlagSet::HUX, V::BASIC, V::TEXT, 16)};
        for (int i = 0; i < data.size(); ++i)
            data.at(i)->setId(i);
        const HUXVariableSet set(meta, data, 0, {}, 1, 1, HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
        path = out + QStringLiteral("target.hux");
        // A short-lived importer that just creates the file. The collection outlives it in the
        // manager, from where begin picks it up.
        RImporter maker(&host, 129, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        RCollection *c = maker.createTargetCollection(path, set);
        EXPECT_NE(c, nullptr);
        return c;
    }

    // A new importer in the mode that begins the import into the open
    // collection.
    RImporter &begin(int mode, RImportFileDialogs *dialogs = nullptr)
    {
        // Assigning the new importer destroys the previous one, so references returned by an
        // earlier begin are dead from here on.
        importer = std::make_unique<RImporter>(&host, 129, QStringLiteral("tester"));
        importer->setCollectionManager(&manager);
        // Handed over as a plain pointer to an object on the test's stack; the test has to keep it
        // alive for as long as the importer may ask something.
        importer->setFileDialogs(dialogs);
        importer->setImportMode(mode);
        // Fails the test but still returns the importer. Later calls then work on an import that
        // has not begun.
        EXPECT_TRUE(importer->beginCollectionImport(manager.currentCollection()));
        return *importer;
    }

    void beginFile(bool *keepAsking)
    {
        *keepAsking = true;
    }

    // Fills the buffer as a reader does and writes the station.
    int deliver(const Delivery &d, bool check, bool keyMatching, bool *keepAsking,
                const QString &historyLine = QStringLiteral("HISTORY"))
    {
        // Buffer, target station and write belong together: fill the buffer, let prepareStation
        // bring it into the target station, then write that station. The returned status is the
        // one of writeStation, which the tests compare.
        RImporter &im = *importer;
        RImportStation *b = im.importStation();
        EXPECT_NE(b, nullptr);
        // The expectation above does not stop a helper that returns a value, so the null buffer is
        // caught here; -1 differs from the results the tests expect.
        if (!b)
            return -1;
        // Depth and temperature always take part. Oxygen and notes are active just when the
        // delivery has data for them, so a merge or update can be tested with columns the incoming
        // station does not have.
        QList<int> active = {DepthColumn, TempColumn};
        if (!d.oxygen.isEmpty())
            active << OxygenColumn;
        if (!d.notes.isEmpty())
            active << NoteColumn;
        // The same buffer object serves station after station, so it is cleared with the new list
        // of active columns before the header and the values are set.
        b->clear(active);
        RImportStation::Header &h = b->header();
        h.cruise = d.cruise;
        h.station = d.station;
        h.type = QStringLiteral("B");
        h.year = 2020;
        h.month = 3;
        h.day = d.day;
        h.hour = 12;
        h.minute = 0;
        h.longitude = d.lon;
        h.latitude = d.lat;
        const HUXCollection *c = im.collection();
        // Looked up by type because the position of the key depends on the meta variables present.
        // Without a key the lookup is skipped, as the plain test collections are made without
        // these variables.
        if (!d.cdi.isEmpty())
            b->setMetaValue(c->metaIndexOfType(V::METALOCALCDIID), d.cdi, '1', nullptr);
        if (!d.edmo.isEmpty())
            b->setMetaValue(c->metaIndexOfType(V::METAEDMOCODE), d.edmo, '1', nullptr);
        const int n = d.depth.size();
        // Sizes the columns to the depth count before they are filled. Calling it after the fill
        // steps would put the column set-up on top of the delivered data.
        b->resetColumns(n);
        // Copies the numbers as they are, even if there are more of them than samples, and derives
        // the flags and the count from them.
        auto fill = [&](int column, const QVector<double> &values) {
            RImportStation::Column &col = b->column(column);
            col.values = values;
            // Grows the flags with a column that is too long but does not shrink them. With 2
            // depths and 4 temperatures there are 4 flags, so the loop below stays in range.
            col.flags.resize(qMax(col.flags.size(), values.size()));
            col.count = 0;
            for (int i = 0; i < values.size(); ++i) {
                // Absent values are neither counted nor given the default flag. For {2, 5, M, 3}
                // the count becomes 3, and the third flag keeps what it had.
                if (values.at(i) != M) {
                    ++col.count;
                    col.flags[i] = static_cast<quint8>(c->variable(column)->defaultQualityFlag());
                }
            }
        };
        // Compares with the marker from Delivery. An empty vector is unequal to it and is
        // assigned, which is how a station without sample flags is made.
        if (d.sampleFlags != QVector<quint8>({'x'}))
            b->sampleFlags() = d.sampleFlags;
        fill(DepthColumn, d.depth);
        fill(TempColumn, d.temp);
        // Has to follow the fill, which writes default flags; here the whole vector is replaced by
        // the delivered one.
        if (!d.tempFlags.isEmpty())
            b->column(TempColumn).flags = d.tempFlags;
        if (!d.tempErrors.isEmpty()) {
            // The errors are announced by this switch as well as by the vector; the same goes for
            // the infos below.
            b->column(TempColumn).hasErrors = true;
            b->column(TempColumn).errors = d.tempErrors;
        }
        if (!d.tempInfos.isEmpty()) {
            b->column(TempColumn).hasInfos = true;
            b->column(TempColumn).infos = d.tempInfos;
        }
        if (!d.oxygen.isEmpty())
            fill(OxygenColumn, d.oxygen);
        if (!d.oxygenFlags.isEmpty())
            b->column(OxygenColumn).flags = d.oxygenFlags;
        if (!d.notes.isEmpty()) {
            // Texts don't go through fill. The count is the number of entries including empty
            // ones, so {"x", "", "z"} counts 3.
            b->column(NoteColumn).texts = d.notes;
            b->column(NoteColumn).count = d.notes.size();
        }
        // True is expected here even for deliveries that are to be refused: the refusal comes out
        // of writeStation, whose status is returned.
        EXPECT_TRUE(im.prepareStation(im.targetStation()));
        // With check the importer looks for stored counterparts, by the SeaDataNet keys if
        // keyMatching is set. keepAsking is read and changed by the importer, so the caller passes
        // the same variable for all stations of one file.
        return im.writeStation(im.targetStation(), historyLine, check, keyMatching, keepAsking);
    }

    // Stations of several cruises, positions and days, one per index.
    static Delivery many(int i)
    {
        Delivery d;
        // Integer division puts four stations into each cruise. many(10) is cruise C2, station 10,
        // at 45 E / 45 N on day 11 with one sample, which is the station named in the expected
        // warning of the merge test.
        d.cruise = QStringLiteral("C%1").arg(i / 4);
        d.station = QString::number(i);
        d.lon = -30 + 7.5 * i;
        d.lat = 40 + 0.5 * i;
        // The remainder keeps the day within 1 to 20. Days repeat after 20 stations, but station
        // number and position still tell those stations apart.
        d.day = 1 + i % 20;
        d.depth = {};
        d.temp = {};
        // Gives 1 to 5 samples, i % 5 + 1. many(1) has depths 0 and 10 with temperatures 19 and
        // 18.5. No temperature exceeds 20, so test values such as 77, 99 or 100 and more stand
        // out.
        for (int k = 0; k <= i % 5; ++k) {
            d.depth << 10.0 * k;
            d.temp << 20 - i - 0.5 * k;
        }
        return d;
    }

    // A collection that already holds the stations of many(0 .. n-1).
    RCollection *collectionWith(int n, bool sdn = false)
    {
        RCollection *c = makeCollection(sdn);
        if (!c)
            return nullptr;
        // No dialogs are set, and the stations are delivered without the check, so nothing has to
        // be answered here.
        begin(RImporter::Add);
        bool keep = true;
        for (int i = 0; i < n; ++i) {
            Delivery d = many(i);
            if (sdn) {
                // The CDI differs from station to station while the EDMO code is shared, so a test
                // can vary either half of the key.
                d.cdi = QStringLiteral("CDI-%1").arg(i);
                d.edmo = QStringLiteral("486");
            }
            EXPECT_EQ(deliver(d, false, false, &keep), HUX::NoErr) << i;
        }
        // Closing and opening again matters: the tests get a collection as loaded from its files.
        // The pointer c from above belongs to the closed collection, so the one from reopen is
        // returned instead.
        finish(false);
        importer.reset();
        return reopen();
    }

    // Ends the import and closes the collection, so that everything it
    // holds is in its files.
    void finish(bool undo)
    {
        // The second argument decides whether the collection stays open afterwards; with false the
        // manager has no current collection any more. Pointers to the collection and its stations
        // must not be used after this call.
        importer->finishCollectionImport(undo, false);
        EXPECT_EQ(manager.currentCollection(), nullptr);
    }
    RCollection *reopen()
    {
        // Opened for writing, since the tests go on to import into it.
        EXPECT_TRUE(manager.openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        return manager.currentCollection();
    }

    // A second opener of the collection file, read only.
    std::unique_ptr<RCollection> secondReader()
    {
        // Independent of the manager's collection object, so it shows what has reached the files
        // and not what the importer still holds in memory.
        auto c = std::make_unique<RCollection>(path, QString());
        const HUX::Status s = c->open(PCollection::ReadOnly, QString());
        // Opening read only may be reported through a status of its own; both results mean that
        // the collection can be read.
        EXPECT_TRUE(s == HUX::NoErr || s == HUX::CollReadOnly) << s;
        return c;
    }

    QString path;
    std::unique_ptr<RImporter> importer;
};

} // namespace

// --- The frame and the buffer -------------------------------------------------------

TEST_F(WriteTest, TheBufferAndTheStationsBelongToOneCollectionImport)
{
    // Covers what exists between the beginning and the end of an import: one buffer column for
    // each of the four data variables, and the collection's own working station as the target.
    // After the finish both are null again.
    RCollection *c = makeCollection();
    ASSERT_NE(c, nullptr);
    RImporter &im = begin(RImporter::Add);
    ASSERT_NE(im.importStation(), nullptr);
    EXPECT_EQ(im.importStation()->columnCount(), 4);
    EXPECT_EQ(im.targetStation(), c->workingStation());
    ASSERT_NE(im.sampleMatcher(), nullptr);
    EXPECT_TRUE(im.sampleMatcher()->addNonMatchingSamples());
    EXPECT_FALSE(im.setupDuplicateCheck(false)) << "an empty collection has nothing to match";
    // No undo, and the collection stays open, so that c can still be asked for its settings file
    // below.
    im.finishCollectionImport(false, true);
    EXPECT_EQ(im.importStation(), nullptr);
    EXPECT_EQ(im.targetStation(), nullptr);

    // The sample matcher is read anew from the collection's settings.
    {
        // The inner block ends the life of the settings object before the next import begins and
        // reads the same file.
        RSettingsFile settings(c->settingsFilePath());
        settings.setGroup(QStringLiteral("Sample Matcher"));
        settings.setIntValue(QStringLiteral("AddNonMatchingSamples"), 0);
        settings.setDoubleValue(QStringLiteral("ToleranceLowerBound"), 0.5);
    }
    RImporter &again = begin(RImporter::Add);
    ASSERT_NE(again.sampleMatcher(), nullptr);
    EXPECT_FALSE(again.sampleMatcher()->addNonMatchingSamples());
    EXPECT_DOUBLE_EQ(again.sampleMatcher()->tolerance(10), 0.5);
    again.finishCollectionImport(false, true);
}

// --- ADD without the check -------------------------------------------------------------

TEST_F(WriteTest, AddWithoutCheckWritesEveryStationAndNeverAsks)
{
    // Six stored stations plus nine delivered ones make 15, although six of the nine equal stored
    // ones. Without the check equal stations are not looked for, so the dialogs stay unused.
    RCollection *c = collectionWith(6);
    ASSERT_NE(c, nullptr);
    ScriptedDialogs dialogs;
    RImporter &im = begin(RImporter::Add, &dialogs);
    EXPECT_EQ(im.initialStationCount(), 6);
    bool keep = true;
    // The same stations again, and new ones: all are added.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(deliver(many(i), false, false, &keep), HUX::NoErr) << i;
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(im.replacedCount(), 0);
    EXPECT_EQ(c->stationCount(), 15);

    // Before the finish, through the storage of a second station object.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Delivery d = many(i);
        // The new stations follow the six old ones, so many(i) is found at 6 + i.
        const ReadBack r = readStation(*c, 6 + i);
        EXPECT_EQ(r.label, QStringLiteral("%1 %2 (B)").arg(d.cruise, d.station));
        EXPECT_EQ(r.depth, d.depth);
        EXPECT_EQ(r.temp, d.temp);
        // deliver sets the variable's default flag, which reads back as '1' for each sample. A
        // station with three samples gives "111".
        EXPECT_EQ(r.tempFlags, QString(d.depth.size(), QLatin1Char('1')));
        EXPECT_EQ(r.sampleFlags, QString(d.depth.size(), QLatin1Char('1')));
    }
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    ASSERT_EQ(all.size(), 15);
    QSet<int> numbers;
    for (int k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(k);
        // Maps the position back to the delivery: positions 0 to 5 are the first import, and
        // position 14 is many(8).
        const Delivery d = many(k < 6 ? k : k - 6);
        EXPECT_EQ(all.at(k).depth, d.depth);
        EXPECT_EQ(all.at(k).temp, d.temp);
        EXPECT_GE(all.at(k).accession, 0);
        numbers.insert(all.at(k).accession);
        // Stops the test on an empty history, as first() below needs an element.
        ASSERT_EQ(all.at(k).history.size(), 1);
        EXPECT_EQ(all.at(k).history.first(), QStringLiteral("HISTORY"));
    }
    EXPECT_EQ(numbers.size(), 15) << "one accession number per station";
}

TEST_F(WriteTest, DataBeyondTheBufferSampleCountAreNotLostAndErrorsAndInfosArrive)
{
    ASSERT_NE(makeCollection(), nullptr);
    begin(RImporter::Add);
    bool keep = true;
    Delivery d;
    // Sorting by depth gives the order 1, 2, 3, 0 of the delivered samples. Each column has to
    // move with it: temperature {2, 5, M, 3} becomes {5, M, 3, 2}. A column left behind would
    // attach its values to the wrong depths.
    d.depth = {30, 0, 10, 20}; // written sorted
    d.temp = {2, 5, M, 3};
    d.tempErrors = {0.3, 0.5, M, M};
    d.tempInfos = QStringList({"deep", "", "", "twenty"});
    d.oxygen = {200, 250, 240, M};
    d.notes = QStringList({"d", "a", "b", "c"});
    ASSERT_EQ(deliver(d, false, false, &keep), HUX::NoErr);
    finish(false);

    const auto second = secondReader();
    const ReadBack r = readStation(*second, 0);
    EXPECT_EQ(r.depth, QVector<double>({0, 10, 20, 30}));
    EXPECT_EQ(r.temp, QVector<double>({5, M, 3, 2}));
    // Errors and infos have storage of their own beside the values, so their order is checked
    // separately.
    EXPECT_EQ(r.tempErrors, QVector<double>({0.5, M, M, 0.3}));
    EXPECT_EQ(r.tempInfos, QStringList({"", "", "twenty", "deep"}));
    EXPECT_EQ(r.oxygen, QVector<double>({250, 240, M, 200}));
    EXPECT_EQ(r.notes, QStringList({"a", "b", "c", "d"}));
}

// --- History lines --------------------------------------------------------------------

TEST_F(WriteTest, HistoryLinesAreTheReadersThenTheImportsWithTheMemberFile)
{
    ASSERT_NE(makeCollection(), nullptr);
    const QString plainFile = out + QStringLiteral("cruise.csv");
    const QString archive = out + QStringLiteral("pack.zip");
    ASSERT_TRUE(testsupport::writeBytes(plainFile, "abc\n"));
    ASSERT_TRUE(testsupport::writeBytes(archive, "zip"));
    // A path as it arises when an archive is unpacked below the session folder. Just the file name
    // is expected in the history line, not the folder.
    const QString member = host.session + QStringLiteral("hux_import/pack_unzip_1/st 7.csv");

    // An empty file means that the source is read directly, and no suffix is expected. For an
    // archive member the suffix names the member.
    struct Case
    {
        QString source, file;
        QString suffix;
    } cases[] = {
        {plainFile, QString(), QString()},
        {archive, member, QStringLiteral(" file: st 7.csv")},
    };
    int index = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.source.toStdString());
        RImporter &im = begin(RImporter::Add);
        HistoryReader reader(&im, k.source, k.file);
        reader.history = QStringList({"reader line 1", "reader line 2"});
        im.setCurrentReader(&reader);
        ASSERT_TRUE(im.beginUserFile(&reader, 3));
        const QString line = im.makeHistoryLine();
        // The line has four tab-separated fields. The first is not compared; the others hold the
        // user and host, the mode, and the source.
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 4) << line.toStdString();
        EXPECT_TRUE(parts.at(1).startsWith(QStringLiteral("tester@")));
        EXPECT_EQ(parts.at(2), QStringLiteral("IMPORT (ADD)"));
        EXPECT_EQ(parts.at(3), QStringLiteral("source: %1 (%2)%3").arg(k.source, reader.sourceFileInfo(), k.suffix));
        EXPECT_FALSE(reader.sourceFileInfo().isEmpty());

        bool keep = true;
        // One station is added per pass, so the station of pass index is also found at position
        // index in the growing collection.
        Delivery d = many(index);
        ASSERT_EQ(deliver(d, false, false, &keep, line), HUX::NoErr);
        // The reader lives on the stack of this pass; the importer has to let go of it before it
        // is destroyed.
        im.setCurrentReader(nullptr);
        finish(false);
        {
            // The block closes the second reader before the collection is opened for writing
            // again.
            const auto second = secondReader();
            EXPECT_EQ(readStation(*second, index).history,
                      QStringList({"reader line 1", "reader line 2", line}));
        }
        reopen();
        ++index;
    }

    // The mode word follows the mode.
    RImporter &merge = begin(RImporter::Merge);
    EXPECT_EQ(merge.makeHistoryLine().split(QLatin1Char('\t')).value(2), QStringLiteral("IMPORT (MERGE)"));
    merge.setImportMode(RImporter::Update);
    EXPECT_EQ(merge.makeHistoryLine().split(QLatin1Char('\t')).value(2), QStringLiteral("IMPORT (UPDATE)"));
    // Nothing was delivered in this import. It is undone, and the collection is left open for
    // TearDown to close.
    merge.finishCollectionImport(true, true);
}

// --- ADD with the check for existing stations -------------------------------------------

// Three matching stations in one file, two in the next: the answers decide
// each station's result, "... to All" holds for the rest of its file only,
// and every replacing station carries the number of the one it replaced.
TEST_F(WriteTest, ReplaceAnswersHoldForTheirStationOrTheRestOfTheFile)
{
    typedef RImportFileDialogs R;
    const struct
    {
        const char *name;
        std::deque<R::ReplaceAnswer> answers;
        // As the rows show, 0 is a written station, 9 one that was skipped, and 1 one whose dialog
        // was closed. In "yes to all" the first answer covers stations 1 to 3; the next file asks
        // again for 4 and for 5, which makes three questions.
        QVector<int> results; // stations 1, 2, 3 (first file), 4, 5 (second file)
        int questions;
    } cases[] = {
        {"each", {R::ReplaceYes, R::ReplaceNo, R::ReplaceYes, R::ReplaceNo, R::ReplaceYes}, {0, 9, 0, 9, 0}, 5},
        {"yes to all", {R::ReplaceYesToAll, R::ReplaceNo, R::ReplaceNo}, {0, 0, 0, 9, 9}, 3},
        {"no to all", {R::ReplaceNoToAll, R::ReplaceYes, R::ReplaceYes}, {9, 9, 9, 0, 0}, 3},
        {"closed", {R::ReplaceClosed, R::ReplaceYes, R::ReplaceNoToAll, R::ReplaceYesToAll}, {1, 0, 9, 0, 0}, 4},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Stations 0 to 6 are stored and 1 to 5 are delivered again, so 0 and 6 show that
        // unrelated stations stay untouched.
        RCollection *c = collectionWith(7);
        ASSERT_NE(c, nullptr);
        QMap<QString, int> before;
        // The label works as a key because many gives each station its own number. Positions would
        // not do, as replacing changes them.
        for (const ReadBack &r : readAll(*c))
            before.insert(r.label, r.accession);

        ScriptedDialogs dialogs;
        dialogs.replaceAnswers = k.answers;
        RImporter &im = begin(RImporter::Add, &dialogs);
        ASSERT_TRUE(im.setupDuplicateCheck(false));
        QVector<int> results;
        bool keep = true;
        for (int i = 1; i <= 5; ++i) {
            // The caller owns the scope of "to All": setting the flag to true again at a file's
            // first station is what ends it.
            if (i == 4)
                keep = true; // the next file
            Delivery d = many(i);
            // 99 does not occur in the stored stations, so it tells the new version of a station
            // from the old one.
            d.temp.fill(99);
            results << deliver(d, true, false, &keep);
        }
        EXPECT_EQ(results, k.results);
        EXPECT_EQ(dialogs.asked.size(), k.questions);
        EXPECT_EQ(dialogs.asked.value(0),
                  QStringLiteral("Confirm Station Replace|Station: C0 1 (B) already in collection!\nReplace it?"));
        const int replaced = int(std::count(k.results.begin(), k.results.end(), 0));
        EXPECT_EQ(im.replacedCount(), replaced);
        finish(false);

        const auto second = secondReader();
        const QList<ReadBack> all = readAll(*second);
        // Still seven: for each replaced station one goes and one is written, and a refused one
        // changes nothing.
        ASSERT_EQ(all.size(), 7);
        QSet<int> numbers;
        for (const ReadBack &r : all) {
            numbers.insert(r.accession);
            EXPECT_EQ(r.accession, before.value(r.label)) << r.label.toStdString();
        }
        EXPECT_EQ(numbers.size(), 7);
        for (int i = 1; i <= 5; ++i) {
            const QString label = QStringLiteral("C%1 %2 (B)").arg(i / 4).arg(i);
            const auto it = std::find_if(all.begin(), all.end(), [&](const ReadBack &r) { return r.label == label; });
            ASSERT_NE(it, all.end());
            // Both directions are checked: written stations have the new temperature, and skipped
            // ones must not have it.
            EXPECT_EQ(it->temp.value(0) == 99, k.results.at(i - 1) == 0) << label.toStdString();
            if (k.results.at(i - 1) == 0) {
                EXPECT_EQ(it->history, QStringList({"HISTORY", "HISTORY"})) << "the old history goes on";
            }
        }
        // The importer is released before the files go. The folder is then emptied and made again
        // because the next case creates a collection under the same path.
        importer.reset();
        QFile::remove(path);
        QDir(QFileInfo(path).path()).removeRecursively();
        QDir().mkpath(out);
    }
}

TEST_F(WriteTest, QuietRunsAskNothingAndReplaceNothing)
{
    ASSERT_NE(collectionWith(3), nullptr);
    ScriptedDialogs dialogs;
    dialogs.quiet = true;
    RImporter &im = begin(RImporter::Add, &dialogs);
    ASSERT_TRUE(im.setupDuplicateCheck(false));
    bool keep = true;
    // many(1) is stored and would need an answer; in a quiet run it is refused instead. many(5) is
    // new and needs none, so it is written.
    EXPECT_EQ(deliver(many(1), true, false, &keep), HUX::FileWriteErr);
    EXPECT_EQ(deliver(many(5), true, false, &keep), HUX::NoErr);
    // The mode is changed in the running import. many(6) has no counterpart to merge with, and it
    // too is refused without a question.
    im.setImportMode(RImporter::Merge);
    EXPECT_EQ(deliver(many(6), true, false, &keep), HUX::FileWriteErr);
    EXPECT_TRUE(keep);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(im.replacedCount(), 0);
    finish(false);
    // Three stored stations plus many(5).
    EXPECT_EQ(secondReader()->stationCount(), 4);
}

TEST_F(WriteTest, AStationMatchingTwoIsWrittenOnceAndBothGoAtTheFinish)
{
    ASSERT_NE(makeCollection(), nullptr);
    begin(RImporter::Add);
    bool keep = true;
    // many(0) is stored twice, at positions 0 and 2, which is possible because these deliveries
    // are made without the check.
    for (int i : {0, 3, 0, 5})
        ASSERT_EQ(deliver(many(i), false, false, &keep), HUX::NoErr);
    finish(false);
    RCollection *c = reopen();
    const QList<ReadBack> before = readAll(*c);

    ScriptedDialogs dialogs;
    dialogs.replaceAnswers = {RImportFileDialogs::ReplaceYes};
    RImporter &im = begin(RImporter::Add, &dialogs);
    ASSERT_TRUE(im.setupDuplicateCheck(false));
    keep = true;
    Delivery d = many(0);
    d.temp = {42};
    d.depth = {5};
    ASSERT_EQ(deliver(d, true, false, &keep), HUX::NoErr);
    EXPECT_EQ(dialogs.asked.size(), 1);
    // Counts stored stations that will go, not stations written: one delivery, two matches.
    EXPECT_EQ(im.replacedCount(), 2);
    EXPECT_EQ(c->stationCount(), 5) << "nothing is deleted before the finish";
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    // Four stored, less the two matches, plus the new one. The old positions 1 and 3 move up to 0
    // and 1, and the new station is last.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).label, before.at(1).label);
    EXPECT_EQ(all.at(1).label, before.at(3).label);
    EXPECT_EQ(all.at(2).temp, QVector<double>({42}));
    EXPECT_EQ(all.at(2).accession, before.at(0).accession) << "the first match's number";
}

// --- MERGE and UPDATE -------------------------------------------------------------------

// Stored: depths 0, 10, 20 with temperatures 6, 5.0 (good), 4 and errors.
// Incoming: 10.5 (matches 10), 20, and 50, which matches nothing.
Delivery mergeTarget()
{
    // Cruise, station, place and day keep the defaults of Delivery, as in mergeIncoming and in the
    // update test. That makes them counterparts of each other.
    Delivery d;
    d.depth = {0, 10, 20};
    d.temp = {6, 5.0, 4};
    d.tempErrors = {0.1, 0.2, M};
    d.tempInfos = QStringList({"i0", "i10", ""});
    d.oxygen = {M, 200, 210};
    d.notes = QStringList({"a", "b", ""});
    return d;
}

Delivery mergeIncoming(const HUXQualityFlagSet &hux, const HUXQualityFlagSet &argo)
{
    Delivery d;
    // Each depth covers one case: 10.5 is near a stored depth but not equal, 20 is equal, and 50
    // has no partner.
    d.depth = {10.5, 20, 50};
    // The temperature at 20 is absent although its error and info are delivered. This shows which
    // parts of a sample depend on the value being there.
    d.temp = {5.2, M, 1.0};
    d.tempFlags = {quint8(flagOf(hux, "questionable quality")), '1', '1'};
    d.tempErrors = {0.3, 0.4, 0.5};
    d.tempInfos = QStringList({"", "new20", "new50"});
    d.oxygen = {220, 230, M};
    // "no QC" at 10: its generic code is the higher one although its own
    // code is the lower; "good data" at 20.
    d.oxygenFlags = {quint8(flagOf(argo, "no QC was performed")), quint8(flagOf(argo, "good data")),
                     quint8(argo.missingValueFlag())};
    d.notes = QStringList({"x", "", "z"});
    return d;
}

TEST_F(WriteTest, MergeAveragesValuesCombinesErrorsAndKeepsTheWorseFlag)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    for (const bool addNonMatching : {true, false}) {
        SCOPED_TRACE(addNonMatching);
        ASSERT_NE(makeCollection(), nullptr);
        begin(RImporter::Add);
        bool keep = true;
        // The stored flags are set crosswise to the incoming ones: at 10 the incoming oxygen flag
        // is the worse one, at 20 the stored one is. Taking one side's flag throughout would fail
        // at one of the two depths.
        Delivery target = mergeTarget();
        target.tempFlags = {'1', quint8(flagOf(hux, "good quality")), '1'};
        // The stored oxygen flags: "good data" at 10, "no QC" at 20.
        target.oxygenFlags = {quint8(argo.missingValueFlag()), quint8(flagOf(argo, "good data")),
                              quint8(flagOf(argo, "no QC was performed"))};
        // A neighbour at position 0, so that the merge has to pick the right station and the
        // result is not trivially the first one.
        ASSERT_EQ(deliver(many(7), false, false, &keep), HUX::NoErr);
        ASSERT_EQ(deliver(target, false, false, &keep), HUX::NoErr);
        finish(false);
        RCollection *c = reopen();
        // Kept for its accession number, which the merged station has to take over.
        const ReadBack stored = readStation(*c, 1);
        {
            RSettingsFile settings(c->settingsFilePath());
            // Written before begin, which is when the sample matcher takes its settings from the
            // file.
            settings.setGroup(QStringLiteral("Sample Matcher"));
            settings.setIntValue(QStringLiteral("AddNonMatchingSamples"), addNonMatching ? 1 : 0);
        }

        RImporter &im = begin(RImporter::Merge);
        ASSERT_TRUE(im.setupDuplicateCheck(false));
        keep = true;
        Delivery incoming = mergeIncoming(hux, argo);
        incoming.cruise = target.cruise;
        incoming.station = target.station;
        ASSERT_EQ(deliver(incoming, true, false, &keep), HUX::NoErr);
        const QStringList log = im.messageLog()->lines();
        const int unmatched = int(std::count_if(log.begin(), log.end(), [](const QString &l) {
            return l.contains(QLatin1String("  No matching sample found: "));
        }));
        EXPECT_EQ(unmatched, addNonMatching ? 0 : 1);
        if (!addNonMatching) {
            const auto it = std::find_if(log.begin(), log.end(), [](const QString &l) {
                return l.contains(QLatin1String("  No matching sample found: "));
            });
            ASSERT_NE(it, log.end());
            EXPECT_TRUE(it->endsWith(QStringLiteral("  No matching sample found: C1 1 (B) Depth [m]=50")))
                << it->toStdString();
        }
        // Before the finish, the merged station is the collection's last.
        const ReadBack early = readStation(*c, 2);
        EXPECT_EQ(c->stationCount(), 3);
        finish(false);

        const auto second = secondReader();
        const QList<ReadBack> all = readAll(*second);
        ASSERT_EQ(all.size(), 2);
        const ReadBack &r = all.at(1);
        EXPECT_EQ(r.label, early.label);
        EXPECT_EQ(r.temp, early.temp);
        EXPECT_EQ(r.accession, stored.accession) << "the merged station carries the stored one's number";
        // The root of 0.04 + 0.09 is about 0.3606, divided by 1.4 about 0.2575. The divisor is 1.4
        // itself: with the square root of 2 the result would be about 0.2550, which
        // EXPECT_DOUBLE_EQ would not accept.
        const double combined = std::sqrt(0.2 * 0.2 + 0.3 * 0.3) / 1.4;
        const QString q(QChar(flagOf(hux, "questionable quality")));
        if (addNonMatching) {
            // A matched sample keeps its stored depth: 10 and 10.5 give 10, not 10.25.
            EXPECT_EQ(r.depth, QVector<double>({0, 10, 20, 50}));
            // At 10 the mean of 5.0 and 5.2; at 20 the stored 4, since no value came in.
            EXPECT_EQ(r.temp.mid(0, 3), QVector<double>({6, 5.1, 4}));
            EXPECT_EQ(r.temp.at(3), 1.0);
            EXPECT_EQ(r.tempFlags, QStringLiteral("1") + q + QStringLiteral("11"));
            ASSERT_EQ(r.tempErrors.size(), 4);
            EXPECT_DOUBLE_EQ(r.tempErrors.at(1), combined);
            EXPECT_EQ(r.tempErrors.at(2), M) << "no incoming value, nothing merged";
            EXPECT_EQ(r.tempErrors.at(3), 0.5);
            // An empty incoming info leaves the stored one ("i10"), and a delivered one fills a
            // gap ("new20") even though that sample brought no temperature. The notes behave
            // alike, except that a non-empty one replaces the stored text: "x" instead of "b".
            EXPECT_EQ(r.tempInfos, QStringList({"i0", "i10", "new20", "new50"}));
            EXPECT_EQ(r.notes, QStringList({"a", "x", "", "z"}));
            // The means are 210 from 200 and 220, and 220 from 210 and 230. The first and last
            // samples have no oxygen on either side.
            EXPECT_EQ(r.oxygen, QVector<double>({M, 210, 220, M}));
        } else {
            // The sample at 50 is dropped; the rest of the merge is the same as in the other pass.
            EXPECT_EQ(r.depth, QVector<double>({0, 10, 20}));
            EXPECT_EQ(r.temp, QVector<double>({6, 5.1, 4}));
            EXPECT_EQ(r.tempFlags, QStringLiteral("1") + q + QStringLiteral("1"));
            EXPECT_DOUBLE_EQ(r.tempErrors.value(1), combined);
            EXPECT_EQ(r.tempInfos, QStringList({"i0", "i10", "new20"}));
            EXPECT_EQ(r.notes, QStringList({"a", "x", ""}));
        }
        // The stored station's history, the inserted sample, the import.
        ASSERT_EQ(r.history.size(), addNonMatching ? 3 : 2);
        EXPECT_EQ(r.history.first(), QStringLiteral("HISTORY"));
        EXPECT_EQ(r.history.last(), QStringLiteral("HISTORY"));
        if (addNonMatching) {
            EXPECT_TRUE(r.history.at(1).contains(QStringLiteral("\tINSERTSAMPLE\tDepth [m]=50")))
                << r.history.at(1).toStdString();
        }

        // The oxygen flags were compared through their generic codes.
        HUXStation s(second.get(), 1000);
        ASSERT_EQ(s.readData(1), HUX::NoErr);
        quint8 f10 = 0, f20 = 0;
        s.value(second->variable(OxygenColumn), 1, &f10);
        s.value(second->variable(OxygenColumn), 2, &f20);
        // The same result from opposite sides: incoming at 10, stored at 20.
        EXPECT_EQ(f10, quint8(flagOf(argo, "no QC was performed")));
        EXPECT_EQ(f20, quint8(flagOf(argo, "no QC was performed")));

        importer.reset();
        // The second pass creates its collection under the same path, so the first one has to be
        // gone.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
}

TEST_F(WriteTest, UpdateReplacesTheMatchedSamplesOnly)
{
    ASSERT_NE(makeCollection(), nullptr);
    begin(RImporter::Add);
    bool keep = true;
    Delivery target = mergeTarget();
    ASSERT_EQ(deliver(target, false, false, &keep), HUX::NoErr);
    finish(false);
    reopen();

    RImporter &im = begin(RImporter::Update);
    ASSERT_TRUE(im.setupDuplicateCheck(false));
    keep = true;
    Delivery d;
    // 19 is matched to the stored 20, and the sample keeps the depth 20.
    d.depth = {10, 19, 35}; // 35 is inserted, the default of the matcher
    d.temp = {7, M, 8};
    d.tempFlags = {'8', '1', '4'};
    d.oxygen = {M, 260, M};
    d.notes = QStringList({"", "u", "v"});
    ASSERT_EQ(deliver(d, true, false, &keep), HUX::NoErr);
    finish(false);

    const auto second = secondReader();
    ASSERT_EQ(second->stationCount(), 1);
    const ReadBack r = readStation(*second, 0);
    EXPECT_EQ(r.depth, QVector<double>({0, 10, 20, 35}));
    // Here an absent incoming value does overwrite: the stored 4 at depth 20 becomes M, whereas a
    // merge would keep it.
    EXPECT_EQ(r.temp, QVector<double>({6, 7, M, 8}));
    EXPECT_EQ(r.tempFlags.mid(1), QStringLiteral("814"));
    // Without incoming errors and infos the matched samples lose theirs.
    EXPECT_EQ(r.tempErrors, QVector<double>({0.1, M, M, M}));
    EXPECT_EQ(r.tempInfos, QStringList({"i0", "", "", ""}));
    // Same rule as for the temperature: the incoming M at 10 removes the stored 200. In the notes
    // an empty text likewise removes "b".
    EXPECT_EQ(r.oxygen, QVector<double>({M, M, 260, M}));
    EXPECT_EQ(r.notes, QStringList({"a", "", "u", "v"}));
}

TEST_F(WriteTest, MergeWithoutCounterpartAsksWhetherToGoOnWarning)
{
    ASSERT_NE(collectionWith(2), nullptr);
    for (const int mode : {RImporter::Merge, RImporter::Update}) {
        SCOPED_TRACE(mode);
        ScriptedDialogs dialogs;
        // Station 10 is answered with Yes and the warnings go on; 11 is cancelled and returns 1;
        // 12 is answered with No, which switches further warnings off; 13 is then skipped
        // silently. That makes three questions for four stations.
        dialogs.questionAnswers = {YesNoAnswer::Yes, YesNoAnswer::Cancel, YesNoAnswer::No};
        RImporter &im = begin(mode, &dialogs);
        ASSERT_TRUE(im.setupDuplicateCheck(false));
        bool keep = true;
        QVector<int> results;
        for (int i = 10; i < 14; ++i)
            results << deliver(many(i), true, false, &keep);
        EXPECT_EQ(results, QVector<int>({9, 1, 9, 9}));
        EXPECT_FALSE(keep);
        ASSERT_EQ(dialogs.asked.size(), 3);
        EXPECT_EQ(dialogs.asked.first(),
                  QStringLiteral("Station not found!|<C2 10 (B)> 2020-03-11 45 E / 45 N \nnot in collection! No data "
                                 "import for this station!\n\nContinue showing warnings?|cancel"));
        // Without the check no station has a counterpart either.
        keep = false;
        // many(0) is stored, but without the check it is not looked up, so a merge or update has
        // nothing to work on and refuses it.
        EXPECT_EQ(deliver(many(0), false, false, &keep), HUX::FileWriteErr);
        EXPECT_EQ(im.collection()->stationCount(), 2);
        finish(false);
        // The next mode runs on the same, unchanged collection; after the last pass TearDown
        // closes it.
        reopen();
    }
}

// --- SeaDataNet keys ------------------------------------------------------------------

TEST_F(WriteTest, ConsecutiveEqualKeysReuseTheirSearchAndNumbersStayUnique)
{
    RCollection *c = collectionWith(4, true);
    ASSERT_NE(c, nullptr);
    QMap<QString, int> before;
    for (const ReadBack &r : readAll(*c))
        before.insert(r.label, r.accession);
    ScriptedDialogs dialogs;
    dialogs.replaceAnswers = {RImportFileDialogs::ReplaceYesToAll};
    RImporter &im = begin(RImporter::Add, &dialogs);
    ASSERT_TRUE(im.setupDuplicateCheck(true));
    bool keep = true;
    // The keys alone decide: other labels and places than the stored ones.
    auto keyed = [](int i, const char *cdi, const char *edmo) {
        // many(20) and the others have labels, places and days that no stored station has, so a
        // match can come from the keys alone.
        Delivery d = many(i);
        d.cdi = QString::fromLatin1(cdi);
        d.edmo = QString::fromLatin1(edmo);
        d.temp.fill(100 + i);
        return d;
    };
    EXPECT_EQ(deliver(keyed(20, "CDI-1", "486"), true, true, &keep), HUX::NoErr);
    EXPECT_EQ(im.replacedCount(), 1);
    // Written as a further station, but the stored one with CDI-1 is not counted as replaced a
    // second time.
    EXPECT_EQ(deliver(keyed(21, "CDI-1", "486"), true, true, &keep), HUX::NoErr);
    EXPECT_EQ(im.replacedCount(), 1) << "the same keys: the first search stands";
    // Both parts of the key have to agree; CDI-2 with a foreign EDMO code is simply added.
    EXPECT_EQ(deliver(keyed(22, "CDI-2", "999"), true, true, &keep), HUX::NoErr) << "another EDMO code";
    EXPECT_EQ(im.replacedCount(), 1);
    EXPECT_EQ(deliver(keyed(23, "CDI-2", "486"), true, true, &keep), HUX::NoErr);
    EXPECT_EQ(im.replacedCount(), 2);
    EXPECT_EQ(dialogs.asked.size(), 1);
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    // Four stored, less two replaced, plus four written.
    ASSERT_EQ(all.size(), 6);
    QSet<int> numbers;
    for (const ReadBack &r : all)
        numbers.insert(r.accession);
    EXPECT_EQ(numbers.size(), 6) << "one number per station";
    HUXStation s(second.get(), 1000);
    QStringList cdis;
    for (int i = 0; i < all.size(); ++i) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        cdis << s.metaValueTextByType(V::METALOCALCDIID) + QLatin1Char('/') + s.metaValueTextByType(V::METAEDMOCODE);
    }
    // First the two stored stations that stayed, then the four deliveries in their order.
    EXPECT_EQ(cdis, QStringList({"CDI-0/486", "CDI-3/486", "CDI-1/486", "CDI-1/486", "CDI-2/999", "CDI-2/486"}));
    // The first of the two stations with the keys of CDI-1 carries its number.
    EXPECT_EQ(all.at(2).accession, before.value(QStringLiteral("C0 1 (B)")));
    EXPECT_EQ(all.at(5).accession, before.value(QStringLiteral("C0 2 (B)")));
}

// Two stations in a row with the same keys merged into one stored station:
// the second goes on from the first merge, and one station stays.
TEST_F(WriteTest, ConsecutiveMergesIntoOneStationBuildOnEachOther)
{
    RCollection *c = collectionWith(3, true);
    ASSERT_NE(c, nullptr);
    // Station 1 has depths 0 and 10 with temperatures 19 and 18.5.
    const ReadBack stored = readStation(*c, 1);
    const QString storedPosition = readPosition(*c, 1);
    ASSERT_FALSE(storedPosition.isEmpty());
    RImporter &im = begin(RImporter::Merge);
    ASSERT_TRUE(im.setupDuplicateCheck(true));
    bool keep = true;
    Delivery a = many(1);
    a.cdi = QStringLiteral("CDI-1");
    a.edmo = QStringLiteral("486");
    a.depth = {0, 100};
    // The absent value at depth 0 leaves the stored 19 alone, and 100 is inserted as a new sample.
    a.temp = {M, 3};
    // A copy, so both deliveries have the same keys and differ just in the fields changed below.
    Delivery b = a;
    b.depth = {200};
    b.temp = {2};
    b.notes = QStringList({"late"}); // the stored station has no notes
    b.lon += 5;                       // the keys decide, the stored place stays
    ASSERT_EQ(deliver(a, true, true, &keep), HUX::NoErr);
    ASSERT_EQ(deliver(b, true, true, &keep), HUX::NoErr);
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    // The stored station has gone and a single merged one has come. If the second merge had
    // started from the stored station again, the sample at 100 would be absent from the last
    // result.
    ASSERT_EQ(all.size(), 3);
    const ReadBack &r = all.at(2);
    EXPECT_EQ(r.accession, stored.accession);
    EXPECT_EQ(r.depth, QVector<double>({0, 10, 100, 200}));
    EXPECT_EQ(r.temp, QVector<double>({stored.temp.at(0), stored.temp.at(1), 3, 2}));
    EXPECT_EQ(r.notes, QStringList({"", "", "", "late"}));
    EXPECT_NE(all.at(0).accession, r.accession);
    EXPECT_NE(all.at(1).accession, r.accession);
    HUXStation s(second.get(), 1000);
    ASSERT_EQ(s.readHeader(2), HUX::NoErr);
    EXPECT_EQ(s.positionText(2), storedPosition);
}

// --- Undo and failures -----------------------------------------------------------------

// An undone or aborted import leaves the collection as it was: the stations
// it wrote go, those it would have replaced stay, and none of its history
// lines remain on them.
TEST_F(WriteTest, UndoLeavesTheCollectionAsItWas)
{
    for (const int mode : {RImporter::Add, RImporter::Merge, RImporter::Update}) {
        SCOPED_TRACE(mode);
        RCollection *c = collectionWith(5);
        ASSERT_NE(c, nullptr);
        const QList<ReadBack> before = readAll(*c);
        ScriptedDialogs dialogs;
        dialogs.replaceAnswers = {RImportFileDialogs::ReplaceYesToAll};
        RImporter &im = begin(mode, &dialogs);
        ASSERT_TRUE(im.setupDuplicateCheck(false));
        bool keep = true;
        // 1 and 3 have stored counterparts, 8 has none. Adding writes all three, while merging and
        // updating refuse 8. The statuses are therefore not compared, and the count below is just
        // expected to exceed 5.
        for (int i : {1, 3, 8}) {
            Delivery d = many(i);
            d.temp.fill(77);
            deliver(d, true, false, &keep, QStringLiteral("UNDONE"));
        }
        EXPECT_GT(c->stationCount(), 5);
        // Asked for before the finish, since the collection is closed afterwards.
        const QString logFile = c->logFilePath();
        ASSERT_TRUE(QFileInfo::exists(logFile));
        finish(true);

        const auto second = secondReader();
        const QList<ReadBack> after = readAll(*second);
        ASSERT_EQ(after.size(), before.size());
        QSet<int> numbers;
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after.at(i).label, before.at(i).label);
            EXPECT_EQ(after.at(i).temp, before.at(i).temp);
            EXPECT_EQ(after.at(i).accession, before.at(i).accession);
            // A single line means that neither the text UNDONE nor a second import line was left
            // on the station.
            EXPECT_EQ(after.at(i).history, QStringList({"HISTORY"}));
            numbers.insert(after.at(i).accession);
        }
        EXPECT_EQ(numbers.size(), after.size());
        // The collection file takes no import line either.
        EXPECT_FALSE(testsupport::readBytes(logFile).contains("IMPORT")) << testsupport::readBytes(logFile).toStdString();
        importer.reset();
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
}

TEST_F(WriteTest, AStationTheStorageRefusesLeavesNothingBehind)
{
    RCollection *c = collectionWith(3);
    ASSERT_NE(c, nullptr);
    ScriptedDialogs dialogs;
    dialogs.replaceAnswers = {RImportFileDialogs::ReplaceYes, RImportFileDialogs::ReplaceYes};
    RImporter &im = begin(RImporter::Add, &dialogs);
    ASSERT_TRUE(im.setupDuplicateCheck(false));
    bool keep = true;
    // A station matching a stored one whose latitude the storage refuses:
    // not written, and the stored one is not marked.
    Delivery bad = many(2);
    // Beyond the 90 degrees a latitude can have. The other fields are those of a valid station, so
    // the position is the one reason for the refusal.
    bad.lat = 95;
    EXPECT_EQ(deliver(bad, false, false, &keep), HUX::FileWriteErr);
    EXPECT_TRUE(im.messageLog()->lines().last().contains(QStringLiteral("Station C0 2 (B) not written: the station has no valid position")))
        << im.messageLog()->lines().last().toStdString();
    EXPECT_EQ(c->stationCount(), 3);
    EXPECT_EQ(im.replacedCount(), 0);
    // More temperatures than samples: refused whole, not cut, although it
    // matches a stored station.
    Delivery longer = many(1);
    // Four temperatures for two depths. The refusal comes before the question about replacing: the
    // list of questions is still empty below, although the check is on and the station is stored.
    longer.temp << 1 << 2;
    EXPECT_EQ(deliver(longer, true, false, &keep), HUX::FileWriteErr);
    EXPECT_TRUE(im.messageLog()->lines().last().contains(QStringLiteral("Station C0 1 (B) not imported: Temperature has 2 values beyond the station's 2 samples")))
        << im.messageLog()->lines().last().toStdString();
    EXPECT_EQ(c->stationCount(), 3);
    EXPECT_EQ(im.replacedCount(), 0);
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // Sample flags: one per sample the station holds, whatever the buffer
    // has; none at all gives the scheme's default.
    Delivery more = many(1);
    // Forty flags for a station with two samples; two of them are expected back.
    more.sampleFlags = QVector<quint8>(40, '4');
    ASSERT_EQ(deliver(more, true, false, &keep), HUX::NoErr);
    Delivery none = many(8);
    // Empty is not the marker {'x'}, so deliver really clears the buffer's flags. many(8) has four
    // samples, hence "1111" below.
    none.sampleFlags.clear();
    ASSERT_EQ(deliver(none, true, false, &keep), HUX::NoErr);
    EXPECT_EQ(im.replacedCount(), 1);
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    // Three stored, less the replaced many(1), plus the two written. The two refused deliveries
    // left nothing.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(2).label, QStringLiteral("C0 1 (B)"));
    EXPECT_EQ(all.at(2).sampleFlags, QStringLiteral("44"));
    EXPECT_EQ(all.at(3).sampleFlags, QStringLiteral("1111"));
}

// A station of which the collection's station could take only part is not
// written at all, and the next one is again written whole.
TEST(WriteRefused, APartlyTakenStationIsNotWritten)
{
    ImportTestHost host;
    QTemporaryDir dir;
    host.session = dir.path() + QLatin1Char('/');
    RCollection collection(QStringLiteral("in-memory.nc"), QString());
    auto *backEnd = new PMemoryCollection(&collection, PCollection::CF6Format);
    // The collection works on a back end in memory, so this test needs neither a collection file
    // nor the manager.
    collection.replaceBackEnd(backEnd);
    QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Depth"), QString(), 2, 0, V::BASIC, V::FLOAT, 4),
                                 new HUXVariable(QStringLiteral("T"), QString(), 2, 0, V::BASIC, V::FLOAT, 4),
                                 // Strings kept in netCDF files are never stored in a station.
                                 new HUXVariable(QStringLiteral("S"), QString(), 2, 0, V::BASIC, V::NCSTRING, 8)};
    for (int i = 0; i < data.size(); ++i)
        data.at(i)->setId(i);
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    collection.create(meta, data, 0, 0, 0, 0, 0);
    // The lists made above are still the test's own after create and are deleted here.
    deleteVariables(meta);
    deleteVariables(data);
    // The qualified call runs the open of the base class HUXCollection itself, so the memory back
    // end set above is what gets opened.
    ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);
    collection.attachCompanions();

    RImporter importer(&host, 129, QStringLiteral("tester"));
    ASSERT_TRUE(importer.beginCollectionImport(&collection));
    bool keep = true;
    for (const bool withStrings : {true, false}) {
        RImportStation *b = importer.importStation();
        // The string column is active in the first pass only. Its texts are put into the buffer
        // both times, but in the second pass they don't count, and the station is written.
        b->clear(withStrings ? QList<int>({0, 1, 2}) : QList<int>({0, 1}));
        b->header().cruise = QStringLiteral("C");
        b->header().station = QStringLiteral("1");
        b->header().type = QStringLiteral("B");
        b->header().longitude = 10;
        b->header().latitude = 50;
        b->resetColumns(2);
        b->column(0).values = {0, 10};
        b->column(0).count = 2;
        b->column(1).values = {4, 3};
        b->column(1).count = 2;
        b->column(2).texts = QStringList({"a", "b"});
        b->column(2).count = 2;
        EXPECT_TRUE(importer.prepareStation(importer.targetStation()));
        // prepareStation still reports success when the string column cannot be taken;
        // writeStation is what turns the station down.
        EXPECT_EQ(importer.writeStation(importer.targetStation(), QStringLiteral("H"), false, false, &keep),
                  withStrings ? HUX::FileWriteErr : HUX::NoErr);
        EXPECT_EQ(collection.stationCount(), withStrings ? 0 : 1);
    }
    // All lines are searched, not just the last, because a second station was handled after the
    // refused one.
    EXPECT_TRUE(importer.messageLog()->lines().join('\n').contains(QStringLiteral("Station C 1 (B) not imported: ")))
        << importer.messageLog()->lines().join('\n').toStdString();
    importer.finishCollectionImport(false, true);
}

TEST(WriteRefused, AStationCutToTheFormatIsWrittenWithAnInformation)
{
    ImportTestHost host;
    QTemporaryDir dir;
    host.session = dir.path() + QLatin1Char('/');
    RCollection collection(QStringLiteral("in-memory.nc"), QString());
    collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
    QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Depth"), QString(), 2, 0, V::BASIC, V::FLOAT, 4)};
    data.first()->setId(0);
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::GenericFormat);
    collection.create(meta, data, 0, 0, 0, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);
    collection.attachCompanions();

    RImporter importer(&host, 129, QStringLiteral("tester"));
    ASSERT_TRUE(importer.beginCollectionImport(&collection));
    RImportStation *b = importer.importStation();
    b->clear({0});
    b->header().cruise = QStringLiteral("C");
    b->header().station = QStringLiteral("2");
    b->header().type = QStringLiteral("B");
    b->header().longitude = 10;
    b->header().latitude = 50;
    // Sizes the value vector, which the loop below then fills by index.
    b->resetColumns(25000);
    for (int i = 0; i < 25000; ++i)
        b->column(0).values[i] = i;
    b->column(0).count = 25000;
    bool keep = true;
    EXPECT_TRUE(importer.prepareStation(importer.targetStation()));
    // The cut happens while the station is prepared. Unlike a column that does not fit the
    // samples, a station longer than the format allows is written in part, with a line in the log
    // and without an error.
    EXPECT_EQ(importer.targetStation()->sampleCount(), 19999);
    EXPECT_EQ(importer.writeStation(importer.targetStation(), QStringLiteral("H"), false, false, &keep), HUX::NoErr);
    EXPECT_TRUE(importer.messageLog()->lines().last().endsWith(QStringLiteral("Data of station C 2 (B) were truncated.")))
        << importer.messageLog()->lines().last().toStdString();
    importer.finishCollectionImport(false, true);
}

// Every stored station updated once, in another order than stored: each
// comes back once, with its number and the new values.
TEST_F(WriteTest, UpdatingEveryStationKeepsEachOnceWithItsNumber)
{
    const int n = 40;
    RCollection *c = collectionWith(n);
    ASSERT_NE(c, nullptr);
    QMap<QString, int> numbers;
    for (const ReadBack &r : readAll(*c))
        numbers.insert(r.label, r.accession);
    ASSERT_EQ(numbers.size(), n);
    RImporter &im = begin(RImporter::Update);
    ASSERT_TRUE(im.setupDuplicateCheck(false));
    bool keep = true;
    for (int k = 0; k < n; ++k) {
        // 7 and 40 have no common factor, so k * 7 % 40 meets each station exactly once, in the
        // order 0, 7, 14, 21, 28, 35, 2 and so on.
        const int i = (k * 7) % n;
        Delivery d = many(i);
        for (double &t : d.temp)
            t += 100;
        ASSERT_EQ(deliver(d, true, false, &keep), HUX::NoErr) << i;
    }
    EXPECT_EQ(im.replacedCount(), n);
    // Until the finish the old and the updated version of each station are both there, 80 in all.
    EXPECT_EQ(c->stationCount(), 2 * n);
    finish(false);

    const auto second = secondReader();
    const QList<ReadBack> all = readAll(*second);
    ASSERT_EQ(all.size(), n);
    for (int k = 0; k < n; ++k) {
        // The same formula as above: the station at position k is the k-th one delivered, as none
        // of the old ones is left in front.
        const int i = (k * 7) % n;
        const Delivery d = many(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(all.at(k).label, QStringLiteral("%1 %2 (B)").arg(d.cruise, d.station));
        EXPECT_EQ(all.at(k).accession, numbers.value(all.at(k).label));
        EXPECT_EQ(all.at(k).depth, d.depth);
        // Stops on a wrong length, as the loop below indexes both vectors.
        ASSERT_EQ(all.at(k).temp.size(), d.temp.size());
        for (int j = 0; j < d.temp.size(); ++j)
            EXPECT_EQ(all.at(k).temp.at(j), d.temp.at(j) + 100);
    }
}

} // namespace rimporterwrite_test
