// The export of the listed stations into another collection: the menu
// command with its pickers and the shared last step of the SeaDataNet
// exports, the trimmed meta variables, the values read back by a second
// reader while the source is still open, and the replacement of an existing
// target only once the new collection is complete.

#include "exportfixture.h"

#include "drvdvartypes.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "pcollection.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "testsupport.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;
using namespace exporttest;

namespace {

// Runs the export of a 120-station source, stored in either of two formats, and checks what lands
// on disk. The fixture opens the source in the manager, gives the fake view a station list and
// scripts the pickers. A test queues its answers in host and prompts first, then calls the
// manager, then looks at the recorded events. The result is opened as a separate RCollection and
// held against the source, which the manager still has open. Folder, source and manager are built
// anew for each test, so no test sees the files of another.
class ManagerExportCollectionTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and googletest then skips the test body, so the
        // tests can use the manager and its view without checking them again.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Src.hux"));
        ASSERT_TRUE(makeSource(path, GetParam(), 120));
        host.user = dir.path() + QLatin1Char('/');
        // The service has to be in place before the collection is opened, because the view fetched
        // below must be a FakeView; with another type the cast gives null and the set-up fails.
        manager.setViewService(&views);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        auto *view = dynamic_cast<FakeView *>(manager.currentView());
        ASSERT_NE(view, nullptr);
        // Every station but each fifth, from the last down.
        for (int i = 119; i >= 0; --i)
            if (i % 5 != 2)
                listed.indices << i;
        // The list skips 24 of the 120 stations, which leaves 96 in the order 119, 118, 116, 115
        // and so on. The view gets the address of the member, so a test can take the list away by
        // setting the pointer to null.
        view->listed = &listed;
        manager.setExportPrompts(prompts.record());
    }

    // Opens a collection for reading beside whatever else has it open and hands it to the caller,
    // who closes it by letting the pointer go. Null means that it did not open.
    std::unique_ptr<RCollection> reader(const QString &p) const
    {
        std::unique_ptr<RCollection> c(new RCollection(p, QString()));
        const HUX::Status s = c->open(PCollection::ReadOnly, QString());
        // CollReadOnly is accepted like NoErr: reading is what was asked for, so that status is no
        // failure here.
        if (s != HUX::CollReadOnly && s != HUX::NoErr)
            return nullptr;
        return c;
    }

    // Every listed station, in list order, with the values of the named
    // data variables and of the bottom depth (when kept); empty when all
    // agree.
    QString compare(RCollection &made, const QStringList &dataLabels, bool bottomDepth) const
    {
        // The values are compared with the collection held by the manager, so it must still be the
        // source of the export when this runs.
        RCollection *source = manager.currentCollection();
        // Checked before the loop, so that each list position k is also a valid station index in
        // the new collection.
        if (made.stationCount() != listed.count())
            return QStringLiteral("%1 stations, not %2").arg(made.stationCount()).arg(listed.count());
        RStation to(&made, 1000);
        RStation from(source, 1000);
        for (int k = 0; k < listed.count(); ++k) {
            // k counts in the list and in the copy, i in the source. With the fixture's list,
            // station 2 of the copy must be source station 116 and carry the label S116, which
            // proves the order as well as the choice of stations.
            const int i = listed.indices.at(k);
            if (to.readData(k) != HUX::NoErr || from.readData(i) != HUX::NoErr)
                return QStringLiteral("station %1 does not read").arg(k);
            if (to.roleValueText(1) != QStringLiteral("S%1").arg(i))
                return QStringLiteral("station %1 is %2").arg(k).arg(to.roleValueText(1));
            if (to.sampleCount() != from.sampleCount())
                return QStringLiteral("station %1: %2 samples").arg(k).arg(to.sampleCount());
            // Checked against the formula of the test data and not against the source station, so
            // a value read wrongly the same way on both sides would still show.
            if (bottomDepth && to.metaValueByType(V::METABOTDEPTH) != bottomDepthOf(i))
                return QStringLiteral("station %1: bottom depth %2").arg(k).arg(to.metaValueByType(V::METABOTDEPTH));
            // The position in dataLabels is the position demanded in the copy, while the source
            // variable is looked up by its label. The check thus covers a changed order of
            // variables; variables of the copy beyond the end of the list are not looked at.
            for (int v = 0; v < dataLabels.size(); ++v) {
                HUXVariable *tv = made.variable(v);
                HUXVariable *sv = nullptr;
                for (int s = 0; s < source->variableCount(); ++s)
                    if (source->variable(s)->label() == dataLabels.at(v))
                        sv = source->variable(s);
                if (!tv || !sv || tv->label() != dataLabels.at(v))
                    return QStringLiteral("variable %1 is not %2").arg(v).arg(dataLabels.at(v));
                const double *a = to.varValues(tv, false);
                const double *b = from.varValues(sv, false);
                for (int n = 0; n < to.sampleCount(); ++n) {
                    // A variable without a value array counts as -1e10 at each sample, so a
                    // missing array on one side agrees with an array full of -1e10 on the other.
                    // The comparison is exact, without a tolerance.
                    const double x = a ? a[n] : -1e10;
                    const double y = b ? b[n] : -1e10;
                    if (x != y)
                        return QStringLiteral("station %1, %2, sample %3: %4 not %5")
                            .arg(k).arg(dataLabels.at(v)).arg(n).arg(x).arg(y);
                }
            }
        }
        return QString();
    }

    QStringList metaLabels(RCollection &c) const
    {
        QStringList out;
        for (HUXVariable *v : c.metaVariables())
            out << v->label();
        return out;
    }

    // The first member is destroyed last, so the folder is removed only after the manager and its
    // open collection are gone.
    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FakeViewService views;
    // Declared after host and views, whose addresses it is given, so that both outlive it.
    RCollectionManager manager{&host};
    FixedList listed;
    ScriptedPrompts prompts;
};

// No file name or pick is scripted here: in quiet mode the export chooses the target itself, as
// data_from_ plus the source's file name in the source's folder.
TEST_P(ManagerExportCollectionTest, QuietExportWritesTheListedStationsInCF6)
{
    manager.exportToCollection();
    const QString target = dir.filePath(QStringLiteral("data_from_Src.hux"));
    // Read while the source is still open in the manager.
    std::unique_ptr<RCollection> made = reader(target);
    ASSERT_TRUE(made) << qPrintable(HUX::lastErrorText());
    // The same code is expected for both sources, so the run with 101 also covers the change of
    // format.
    EXPECT_EQ(made->formatCode(), 102);
    EXPECT_EQ(compare(*made, {QStringLiteral("Depth"), QStringLiteral("Temperature"), QStringLiteral("Salinity"),
                              QStringLiteral("Oxygen"), QStringLiteral("Nitrate")},
                      true)
                  .toStdString(),
              std::string());
    const QStringList meta = metaLabels(*made);
    // The 14 are the 12 mandatory meta variables, which the next test gets alone, and behind them
    // the two named below.
    EXPECT_EQ(meta.size(), 14) << qPrintable(meta.join(QLatin1Char('|')));
    EXPECT_EQ(meta.mid(12), (QStringList{QStringLiteral("Bot. Depth"), QStringLiteral("Sensor Depth")}));
    // Each copied station's history ends with the import line.
    RStation s(made.get(), 1000);
    // The header must be read first, because the accession number that leads to the history
    // belongs to the loaded station.
    ASSERT_EQ(s.readHeader(0), HUX::NoErr);
    const QStringList history = made->stationHistory(s.accessionNumber());
    ASSERT_FALSE(history.isEmpty());
    EXPECT_TRUE(history.last().contains(QLatin1String("\tIMPORT (ADD)\tsource: "))) << qPrintable(history.last());
    // The folder of the export is remembered in the settings of the source, not of the copy. Both
    // sides go through absolutePath, so a trailing slash makes no difference.
    RSettingsFile settings(manager.currentCollection()->settingsFilePath(), nullptr, QStringLiteral("Recent"));
    EXPECT_EQ(QDir(settings.stringValue(QStringLiteral("ExportDir"))).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST_P(ManagerExportCollectionTest, PickedVariablesMakeTheNewCollection)
{
    host.quiet = false;
    // The answer has no suffix, yet the file is looked for as picked.hux below: the export has to
    // add it.
    host.fileAnswers = {dir.filePath(QStringLiteral("picked"))};
    // No extended metadata; salinity and temperature, the primary depth
    // left out.
    prompts.pickAnswers = {{true, {}}, {true, {2, 1}}};
    manager.exportToCollection();
    ASSERT_EQ(prompts.picks.size(), 2u);
    // Although the answer names two variables, the picker must have come up with the five data
    // variables selected.
    EXPECT_EQ(prompts.picks[1].preselection, (QList<int>{0, 1, 2, 3, 4}));
    std::unique_ptr<RCollection> made = reader(dir.filePath(QStringLiteral("picked.hux")));
    ASSERT_TRUE(made);
    EXPECT_EQ(metaLabels(*made).size(), 12) << "exactly the mandatory meta variables";
    ASSERT_EQ(made->variableCount(), 2);
    EXPECT_EQ(made->primaryVarIndex(), 0) << "the first selected variable is primary";
    // The bottom depth is left out of the comparison, since no extended meta variable was picked.
    EXPECT_EQ(compare(*made, {QStringLiteral("Salinity"), QStringLiteral("Temperature")}, false).toStdString(),
              std::string());
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Export to Collection"));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("%1 station(s) exported from collection.|%2")
                  .arg(listed.count())
                  .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("picked.hux")))));
}

TEST_P(ManagerExportCollectionTest, AnExistingTargetIsReplacedOnlyWhenConfirmedAndFree)
{
    const QString target = dir.filePath(QStringLiteral("old.hux"));
    // Seven stations against the 96 of the export: the station count alone tells below which of
    // the two collections stands at the target.
    ASSERT_TRUE(makeSource(target, 102, 7));
    host.quiet = false;

    // No: the old collection stays.
    host.fileAnswers = {target};
    host.answers = {YesNoAnswer::No};
    manager.exportToCollection();
    EXPECT_EQ(host.events.back().what, QStringLiteral("question"));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("Collection  %1\nalready exists!\n\nProceed and delete the existing collection?")
                  .arg(QDir::toNativeSeparators(target)));
    EXPECT_EQ(reader(target)->stationCount(), 7);

    // In use (here by this program): never replaced, not even asked.
    {
        // The block ends the holder's life, and with it its hold on the file, before the next
        // steps need the target free.
        RCollection holder(target, QString());
        ASSERT_EQ(holder.open(PCollection::ReadWrite, QString()), HUX::NoErr);
        host.fileAnswers = {target};
        manager.exportToCollection();
        // No answer is queued for this round, and the last event must be the refusal rather than
        // the question whether to delete.
        EXPECT_EQ(host.events.back().text,
                  QStringLiteral("Collection %1\nis in use!\n\nExport will be aborted.|")
                      .arg(QDir::toNativeSeparators(target)));
    }
    EXPECT_EQ(reader(target)->stationCount(), 7);

    // A replacement that cannot be made leaves the old collection and no
    // trace of the new one: a folder stands where the new log goes.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("old.Data/logfile"))));
    // The inner folder x keeps logfile from being empty, so that neither deleting a file nor
    // removing an empty folder can clear the way.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("old.Data/logfile/x"))));
    host.fileAnswers = {target};
    host.answers = {YesNoAnswer::Yes};
    manager.exportToCollection();
    EXPECT_EQ(host.events.back().what, QStringLiteral("status"));
    EXPECT_EQ(reader(target)->stationCount(), 7);
    // Hidden entries are listed too, because a leftover working file beginning with a tilde could
    // otherwise go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("~*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    // The obstacle has to go before the last round, which expects the same replacement to succeed.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("old.Data/logfile"))).removeRecursively());

    // Yes: the new collection takes the place, with none of the old
    // collection's side files.
    const QString oldOnly = dir.filePath(QStringLiteral("old.Data/views/mine.xview"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(oldOnly).path()));
    ASSERT_TRUE(appendLineToFile(oldOnly, QStringLiteral("<View/>")));
    host.fileAnswers = {target};
    host.answers = {YesNoAnswer::Yes};
    manager.exportToCollection();
    std::unique_ptr<RCollection> made = reader(target);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->stationCount(), listed.count());
    EXPECT_FALSE(QFileInfo::exists(oldOnly));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("old.replacing"))));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("~*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(compare(*made, {QStringLiteral("Depth"), QStringLiteral("Temperature")}, true).toStdString(),
              std::string());
}

TEST_P(ManagerExportCollectionTest, SharedStepWritesInfoAgreementAndReplacesInQuietMode)
{
    // The source asks for agreement; its copy must ask again.
    const QString agreement = manager.currentCollection()->dataDirectory() + QStringLiteral(".agreement");
    {
        RSettingsFile file(agreement, "UTF-8", QStringLiteral("Agreement"));
        file.setValue(QStringLiteral("Text"), QStringLiteral("Cite us."));
        file.setIntValue(QStringLiteral("IntervalDays"), 7);
        file.setValue(QStringLiteral("LastAgreeDate"), QStringLiteral("2026-12-01T10:00:00"));
        file.save();
    }
    const QByteArray sourceAgreement = testsupport::readBytes(agreement);
    const QString target = dir.filePath(QStringLiteral("SDN_Src.hux"));
    ASSERT_TRUE(makeSource(target, 102, 3));

    RCollection *c = manager.currentCollection();
    // The caller hands meta variables prepared for CF6.
    const QList<HUXVariable *> meta = c->exportMetaVariables(true);
    // The caller keeps ownership of the meta variables. The guard deletes them when the test ends,
    // also after a failed assertion, and not earlier, because the second export below uses the
    // same list.
    struct Owner
    {
        const QList<HUXVariable *> &list;
        ~Owner() { qDeleteAll(list); }
    } owner{meta};
    // The prefix and the source's file name give SDN_Src.hux, where a collection already stands.
    // In quiet mode it is replaced without a question, and the returned path is the sign of
    // success.
    const QString made = manager.exportToNewCollection(QStringLiteral("SDN Export"), QStringLiteral("SDNEXPORT"),
                                                       QStringLiteral("SDN_"), QString(),
                                                       QStringLiteral("second line"), meta, {1, 2});
    EXPECT_EQ(made, target);
    EXPECT_EQ(host.count(QStringLiteral("question")) + host.count(QStringLiteral("message")), 0);
    std::unique_ptr<RCollection> r = reader(target);
    ASSERT_TRUE(r);
    EXPECT_EQ(compare(*r, {QStringLiteral("Temperature"), QStringLiteral("Salinity")}, false).toStdString(),
              std::string());
    const QString side = dir.filePath(QStringLiteral("SDN_Src.Data/"));
    // The two texts handed over become the two lines of the info file; the empty first one keeps
    // its line.
    EXPECT_EQ(readLinesFromFile(side + QStringLiteral("info")), (QStringList{QString(), QStringLiteral("second line")}));
    RSettingsFile copied(side + QStringLiteral(".agreement"), "UTF-8", QStringLiteral("Agreement"));
    EXPECT_EQ(copied.stringValue(QStringLiteral("Text")), QStringLiteral("Cite us."));
    EXPECT_EQ(copied.intValue(QStringLiteral("IntervalDays")), 7);
    // The date of the last consent is the one key that must not travel, or the copy would take the
    // user's agreement as given. The source's own file has to stay the same byte for byte.
    EXPECT_FALSE(copied.keys().contains(QStringLiteral("LastAgreeDate")));
    EXPECT_EQ(testsupport::readBytes(agreement), sourceAgreement);
    RStation s(r.get(), 1000);
    ASSERT_EQ(s.readHeader(0), HUX::NoErr);
    EXPECT_TRUE(r->stationHistory(s.accessionNumber()).last().contains(QLatin1String("\tSDNEXPORT\tsource: ")));
    r.reset();

    // In use: nothing written, the empty result.
    RCollection holder(target, QString());
    ASSERT_EQ(holder.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    // This call asks for one variable, while the collection at the target has two. The count read
    // at the end therefore shows that the earlier export was left alone.
    EXPECT_TRUE(manager.exportToNewCollection(QStringLiteral("SDN Export"), QStringLiteral("SDNEXPORT"),
                                              QStringLiteral("SDN_"), QStringLiteral("a"), QStringLiteral("b"),
                                              meta, {1})
                    .isEmpty());
    // Closed by hand, because the holder itself lives on to the end of the test and the target is
    // read once more.
    holder.close();
    EXPECT_EQ(reader(target)->variableCount(), 2);
}

// The stored definition: the station copy carries no values of derived
// variables yet, so only the definition is checked here.
TEST_P(ManagerExportCollectionTest, ADerivedVariableBecomesAStoredOne)
{
    RCollection *c = manager.currentCollection();
    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    // Temperature over salinity, in the flag scheme of SeaDataNet.
    int status = -1;
    QString message;
    auto *ratio = new RDrvdVariable(&status, &message, c, QStringLiteral("Ratio"), QString(), DRVDVART::RATIO, 6,
                                    {1, 2}, {}, {}, QVector<QString>(), 0);
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(message);
    ratio->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
    const int derived = c->addDerivedVariable(ratio, HUX::MissingInt);
    // Derived variables are numbered from 32000 up, apart from the stored ones that start at 0, so
    // one pick list can name both kinds.
    ASSERT_GE(derived, 32000);
    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("derived"))};
    // Depth comes first and is therefore the primary variable of the copy; the ratio follows as
    // variable 1, where it is looked up below.
    prompts.pickAnswers = {{true, {}}, {true, {0, derived}}};
    manager.exportToCollection();
    // The set is a local of this test while the collection lives on in the fixture, so the pointer
    // is withdrawn before the set goes away.
    c->setDerivedVariableSet(nullptr);

    std::unique_ptr<RCollection> made = reader(dir.filePath(QStringLiteral("derived.hux")));
    ASSERT_TRUE(made) << qPrintable(HUX::lastErrorText());
    ASSERT_EQ(made->variableCount(), 2);
    HUXVariable *stored = made->variable(1);
    EXPECT_EQ(stored->label(), QStringLiteral("Ratio"));
    // The copy holds the ratio as an ordinary variable, which no longer needs its formula or its
    // inputs. Its flag scheme follows the source's primary variable, not the one set on the ratio
    // above.
    EXPECT_NE(stored->varType(), int(HUXVariable::DERIVED));
    ASSERT_NE(stored->qualityFlagSet(), nullptr);
    EXPECT_EQ(stored->qualityFlagSet()->id(), c->primaryVariable()->qualityFlagSet()->id())
        << "the primary variable's scheme";
}

TEST_P(ManagerExportCollectionTest, WithoutAStationListNothingIsAsked)
{
    dynamic_cast<FakeView *>(manager.currentView())->listed = nullptr;
    // Quiet mode is switched off on purpose: with it on, the absence of file questions and pickers
    // would prove nothing.
    host.quiet = false;
    manager.exportToCollection();
    EXPECT_TRUE(manager.exportToNewCollection(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("P_"),
                                              QString(), QString(), {}, {0})
                    .isEmpty());
    EXPECT_EQ(host.count(QStringLiteral("file")), 0);
    EXPECT_TRUE(prompts.picks.empty());
}

// Each test runs for a CF5 and for a CF6 source. The function turns the format code into the end
// of the test name, where googletest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, ManagerExportCollectionTest, ::testing::Values(101, 102),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 101 ? std::string("CF5") : std::string("CF6");
                         });

} // namespace
