// Writing imported stations into a real CF6 collection made through the
// collection manager: adding, replacing after the question, merging and
// updating, the history lines, SeaDataNet key matching, undo, and every
// written station read back through a second reader.

#include "../collection/ops/managerdoubles.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "importtesthost.h"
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

using namespace managertest;

namespace {

constexpr double M = -1e10;
typedef HUXVariable V;

enum Column { DepthColumn = 0, TempColumn, OxygenColumn, NoteColumn };

// A delivered station: header and the samples of the four data variables.
struct Delivery
{
    QString cruise = QStringLiteral("C1");
    QString station = QStringLiteral("1");
    double lon = 10;
    double lat = 50;
    double day = 1;
    QVector<double> depth = {0, 10, 20};
    QVector<double> temp = {5, 4, 3};
    QVector<quint8> tempFlags; // empty: the default flag
    QVector<double> tempErrors; // empty: none
    QStringList tempInfos;      // empty: none
    QVector<double> oxygen;     // empty: no column
    QStringList notes;          // empty: no column
    QString cdi;                // SeaDataNet collections only
    QString edmo;
};

class ScriptedDialogs : public RImportFileDialogs
{
public:
    bool isQuiet() const override { return false; }
    QStringList chooseImportFiles(const QString &, const QString &, const QString &) override { return {}; }
    bool chooseNewCollectionPath(const QString &, const QString &, const QString &, QString &) override
    {
        return true;
    }
    void showBusyMessage(const QString &) override {}
    void hideBusyMessage() override {}
    void warning(const QString &, const QString &) override {}
    ReplaceAnswer confirmStationReplace(const QString &title, const QString &text) override
    {
        asked << title + QLatin1Char('|') + text;
        if (replaceAnswers.empty())
            return ReplaceClosed;
        const ReplaceAnswer a = replaceAnswers.front();
        replaceAnswers.pop_front();
        return a;
    }
    YesNoAnswer question(const QString &title, const QString &text, bool withCancel) override
    {
        asked << title + QLatin1Char('|') + text + (withCancel ? "|cancel" : "");
        if (questionAnswers.empty())
            return YesNoAnswer::Yes;
        const YesNoAnswer a = questionAnswers.front();
        questionAnswers.pop_front();
        return a;
    }

    std::deque<ReplaceAnswer> replaceAnswers;
    std::deque<YesNoAnswer> questionAnswers;
    QStringList asked;
};

// A reader that only stands for a file: its station history lines and path.
class HistoryReader : public RFileReader
{
public:
    using RFileReader::RFileReader;
    QStringList stationHistory() override { return history; }
    QStringList history;
};

// The samples of one station as a second reader sees them.
struct ReadBack
{
    QString label;
    int accession = -1;
    QVector<double> depth, temp, tempErrors, oxygen;
    QString tempFlags, sampleFlags;
    QStringList notes, tempInfos;
    QStringList history;
};

ReadBack readStation(HUXCollection &c, int index)
{
    ReadBack r;
    HUXStation s(&c, 1000);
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
        r.tempErrors << (s.hasErrorValues(TempColumn) && s.errorValues(c.variable(TempColumn))
                             ? s.errorValues(c.variable(TempColumn))[i]
                             : M);
        Q_UNUSED(e)
        r.oxygen << s.value(c.variable(OxygenColumn), i);
        r.notes << s.valueText(c.variable(NoteColumn), i);
        if (const quint8 *f = s.sampleQualityFlags())
            r.sampleFlags += QChar(f[i]);
    }
    r.tempInfos = s.hasSampleInfos(TempColumn) ? s.sampleInfos(c.variable(TempColumn)) : QStringList();
    if (r.accession >= 0)
        r.history = c.stationHistory(r.accession);
    return r;
}

QList<ReadBack> readAll(HUXCollection &c)
{
    QList<ReadBack> all;
    for (int i = 0; i < c.stationCount(); ++i)
        all << readStation(c, i);
    return all;
}

class WriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = dir.filePath(QStringLiteral("session/"));
        QDir().mkpath(host.session);
        out = dir.filePath(QStringLiteral("out/"));
        QDir().mkpath(out);
        managerHost.user = dir.path() + QLatin1Char('/');
        managerHost.data = out;
        manager.setViewService(&views);
    }
    void TearDown() override
    {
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
            for (const RMetaVarTemplate &t : optionalMetaTemplates()) {
                if (t.varType == V::METALOCALCDIID || t.varType == V::METAEDMOCODE)
                    meta << createVariableFromTemplate(t);
            }
        }
        for (int i = 0; i < meta.size(); ++i)
            meta.at(i)->setId(i);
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
        importer = std::make_unique<RImporter>(&host, 129, QStringLiteral("tester"));
        importer->setCollectionManager(&manager);
        importer->setFileDialogs(dialogs);
        importer->setImportMode(mode);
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
        RImporter &im = *importer;
        RImportStation *b = im.importStation();
        EXPECT_NE(b, nullptr);
        if (!b)
            return -1;
        QList<int> active = {DepthColumn, TempColumn};
        if (!d.oxygen.isEmpty())
            active << OxygenColumn;
        if (!d.notes.isEmpty())
            active << NoteColumn;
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
        if (!d.cdi.isEmpty())
            b->setMetaValue(c->metaIndexOfType(V::METALOCALCDIID), d.cdi, '1', nullptr);
        if (!d.edmo.isEmpty())
            b->setMetaValue(c->metaIndexOfType(V::METAEDMOCODE), d.edmo, '1', nullptr);
        const int n = d.depth.size();
        b->resetColumns(n);
        auto fill = [&](int column, const QVector<double> &values) {
            RImportStation::Column &col = b->column(column);
            col.values = values;
            col.count = 0;
            for (int i = 0; i < values.size(); ++i) {
                if (values.at(i) != M) {
                    ++col.count;
                    col.flags[i] = static_cast<quint8>(c->variable(column)->defaultQualityFlag());
                }
            }
        };
        fill(DepthColumn, d.depth);
        fill(TempColumn, d.temp);
        if (!d.tempFlags.isEmpty())
            b->column(TempColumn).flags = d.tempFlags;
        if (!d.tempErrors.isEmpty()) {
            b->column(TempColumn).hasErrors = true;
            b->column(TempColumn).errors = d.tempErrors;
        }
        if (!d.tempInfos.isEmpty()) {
            b->column(TempColumn).hasInfos = true;
            b->column(TempColumn).infos = d.tempInfos;
        }
        if (!d.oxygen.isEmpty())
            fill(OxygenColumn, d.oxygen);
        if (!d.notes.isEmpty()) {
            b->column(NoteColumn).texts = d.notes;
            b->column(NoteColumn).count = d.notes.size();
        }
        EXPECT_TRUE(im.prepareStation(im.targetStation()));
        return im.writeStation(im.targetStation(), historyLine, check, keyMatching, keepAsking);
    }

    // Stations of several cruises, positions and days, one per index.
    static Delivery many(int i)
    {
        Delivery d;
        d.cruise = QStringLiteral("C%1").arg(i / 4);
        d.station = QString::number(i);
        d.lon = -30 + 7.5 * i;
        d.lat = 40 + 0.5 * i;
        d.day = 1 + i % 20;
        d.depth = {};
        d.temp = {};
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
        begin(RImporter::Add);
        bool keep = true;
        for (int i = 0; i < n; ++i) {
            Delivery d = many(i);
            if (sdn) {
                d.cdi = QStringLiteral("CDI-%1").arg(i);
                d.edmo = QStringLiteral("486");
            }
            EXPECT_EQ(deliver(d, false, false, &keep), HUX::NoErr) << i;
        }
        finish(false);
        importer.reset();
        return reopen();
    }

    // Ends the import and closes the collection, so that everything it
    // holds is in its files.
    void finish(bool undo)
    {
        importer->finishCollectionImport(undo, false);
        EXPECT_EQ(manager.currentCollection(), nullptr);
    }
    RCollection *reopen()
    {
        EXPECT_TRUE(manager.openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        return manager.currentCollection();
    }

    // A second opener of the collection file, read only.
    std::unique_ptr<HUXCollection> secondReader()
    {
        auto c = std::make_unique<HUXCollection>(path, QString());
        const HUX::Status s = c->open(PCollection::ReadOnly, QString());
        EXPECT_TRUE(s == HUX::NoErr || s == HUX::CollReadOnly) << s;
        return c;
    }

    QTemporaryDir dir;
    QString out;
    QString path;
    ImportTestHost host;
    FakeHost managerHost;
    FakeViewService views;
    RCollectionManager manager{&managerHost};
    std::unique_ptr<RImporter> importer;
};

} // namespace

// --- The frame and the buffer -------------------------------------------------------

TEST_F(WriteTest, TheBufferAndTheStationsBelongToOneCollectionImport)
{
    RCollection *c = makeCollection();
    ASSERT_NE(c, nullptr);
    RImporter &im = begin(RImporter::Add);
    ASSERT_NE(im.importStation(), nullptr);
    EXPECT_EQ(im.importStation()->columnCount(), 4);
    EXPECT_EQ(im.targetStation(), c->workingStation());
    ASSERT_NE(im.sampleMatcher(), nullptr);
    EXPECT_TRUE(im.sampleMatcher()->addNonMatchingSamples());
    EXPECT_FALSE(im.setupDuplicateCheck(false)) << "an empty collection has nothing to match";
    im.finishCollectionImport(false, true);
    EXPECT_EQ(im.importStation(), nullptr);
    EXPECT_EQ(im.targetStation(), nullptr);

    // The sample matcher is read anew from the collection's settings.
    {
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
        const ReadBack r = readStation(*c, 6 + i);
        EXPECT_EQ(r.label, QStringLiteral("%1 %2 (B)").arg(d.cruise, d.station));
        EXPECT_EQ(r.depth, d.depth);
        EXPECT_EQ(r.temp, d.temp);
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
        const Delivery d = many(k < 6 ? k : k - 6);
        EXPECT_EQ(all.at(k).depth, d.depth);
        EXPECT_EQ(all.at(k).temp, d.temp);
        EXPECT_GE(all.at(k).accession, 0);
        numbers.insert(all.at(k).accession);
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
    const QString member = host.session + QStringLiteral("hux_import/pack_unzip_1/st 7.csv");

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
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 4) << line.toStdString();
        EXPECT_TRUE(parts.at(1).startsWith(QStringLiteral("tester@")));
        EXPECT_EQ(parts.at(2), QStringLiteral("IMPORT (ADD)"));
        EXPECT_EQ(parts.at(3), QStringLiteral("source: %1 (%2)%3").arg(k.source, reader.sourceFileInfo(), k.suffix));
        EXPECT_FALSE(reader.sourceFileInfo().isEmpty());

        bool keep = true;
        Delivery d = many(index);
        ASSERT_EQ(deliver(d, false, false, &keep, line), HUX::NoErr);
        im.setCurrentReader(nullptr);
        finish(false);
        {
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
    merge.finishCollectionImport(true, true);
}
