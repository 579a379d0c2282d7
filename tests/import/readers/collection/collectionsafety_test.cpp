// What a source collection may not do to an import: local-file links that
// lead out of the source's folder (absolute paths, "..", symbolic links)
// copy nothing, files already in the target are kept, every copy is
// logged, a password-protected source is refused, and a source with a data
// usage agreement is imported by a quiet run only while an earlier
// acceptance is still valid.

#include "../../run/quietrunfixture.h"
#include "sheetfixture.h"

#include "huxvariableset.h"
#include "rcollection.h"
#include "rfilekind.h"
#include "rsettingsfile.h"

#include <QSet>

namespace collectionsafety_test {

using namespace importrun;

namespace {

// Each test here writes a collection to disk, puts it through a real RImporter run, then checks
// the log lines and the target as read back from its files. makeSource has to run first: it fills
// source, misc and dataDir, on which the other helpers build. A failed ASSERT in a helper leaves
// just that helper, so tests ask HasFatalFailure before going on. A test picks the target by
// leaving a collection open in the shared manager before importSource; with none open, a
// successful run ends in a new one.
const int SourceStations = 12;

class CollectionSafety : public ImportRunTest
{
protected:
    // Builds the source and then asks the collection itself for its folders, so no test has to
    // know how the data folder is named. The linked documents go in last because they need misc.
    void makeSource()
    {
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("src"))));
        source = at(QStringLiteral("src/source.hux"));
        QVector<sheetfixture::Station> stations;
        ASSERT_TRUE(sheetfixture::makeCollection(source, SourceStations, &stations));
        RCollection c(source, QString());
        // Opening with mode 1 answers CollReadOnly, not NoErr, when it works; the same open with
        // mode 3 answers NoErr.
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        misc = c.miscDir();
        dataDir = c.dataDirectory();
        c.close();
        ASSERT_TRUE(sheetfixture::makeLinkedFiles(misc, at(QStringLiteral("secret.txt")), SourceStations));
    }

    // Station 4 (five samples) links, through its temperature infos, to one
    // good document and to places outside the source.
    void addHostileInfoLinks()
    {
        ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("docs/extra.txt"), "extra"));
        ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("outside/x.txt")), "secret"));
        // One link stands for a file and the other for a folder. The folder case matters because
        // docs/outdir/x.txt ends in an ordinary file, and just a parent of it leads out of the
        // source.
        ASSERT_TRUE(QFile::link(at(QStringLiteral("secret.txt")), misc + QStringLiteral("docs/link.txt")));
        ASSERT_TRUE(QFile::link(at(QStringLiteral("outside")), misc + QStringLiteral("docs/outdir")));
        HUXCollection c(source, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        HUXStation s(&c, 100);
        ASSERT_EQ(s.readData(4), HUX::NoErr);
        // The count is checked because setSampleInfos below is told 5 and gets exactly five texts,
        // one per sample.
        ASSERT_EQ(s.sampleCount(), 5);
        // In order: a good document, an absolute path, a climb with "..", a linked file, and a
        // file reached through a linked folder. The list is kept in the fixture so that the test
        // can compare the imported texts with it.
        infos = QStringList{QStringLiteral("lf:docs/extra.txt"),
                            QStringLiteral("lf:") + at(QStringLiteral("secret.txt")),
                            QStringLiteral("lf:../../secret.txt"), QStringLiteral("lf:docs/link.txt"),
                            QStringLiteral("lf:docs/outdir/x.txt")};
        ASSERT_EQ(s.setSampleInfos(c.variable(sheetfixture::Temperature), 5, infos), HUX::NoErr);
        ASSERT_EQ(s.write(4, false, false), HUX::NoErr);
        c.close();
    }

    // An empty lastAgreed leaves the LastAgreeDate line out altogether, which stands for an
    // agreement nobody has accepted yet. The interval is 30 days, so a date one day back is within
    // it and one 40 days back is not.
    void writeAgreement(const QString &lastAgreed)
    {
        QByteArray bytes = "[Agreement]\nText=<p>Cite the data.</p>\nIntervalDays=30\n";
        if (!lastAgreed.isEmpty())
            bytes += "LastAgreeDate=" + lastAgreed.toUtf8() + "\n";
        ASSERT_TRUE(testsupport::writeBytes(dataDir + QStringLiteral(".agreement"), bytes));
    }

    // Runs one import of source and gathers all that the tests look at. An empty collectionPath in
    // the result means that the run left no target open, which is how tests recognize a refused
    // source.
    RunResult importSource()
    {
        RunResult r;
        {
            // The inner block ends the importer's life before the target is read back and closed,
            // so its log lines and the analysis log have to be copied into r in here.
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({source});
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        // Without a current collection, collectionPath and stored keep their defaults. A refused
        // import is therefore no error at this point, and the test has to judge it.
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            // Closing the target keeps runs apart. If it stayed open, the next importSource would
            // add to it, and a refused source would still show a collectionPath.
            manager.closeCollection(true, false);
        }
        return r;
    }

    // Opens the collection just long enough to ask for its folder. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    static QString miscOf(const QString &path)
    {
        RCollection c(path, QString());
        const HUX::Status s = c.open(1, QString());
        EXPECT_TRUE(s == HUX::NoErr || s == HUX::CollReadOnly);
        const QString dir = c.miscDir();
        c.close();
        return dir;
    }

    // Looks for text as part of a line in the run's own log and in the analysis log, so a test
    // need not know which of the two gets a message.
    static bool logHas(const RunResult &r, const QString &text)
    {
        for (const QString &l : r.log + r.analysisLog)
            if (l.contains(text))
                return true;
        return false;
    }
    static std::string logText(const RunResult &r)
    {
        return (r.analysisLog + r.log).join(QLatin1Char('\n')).toStdString();
    }

    // File names are appended to misc and dataDir without a separator, so both have to end in a
    // slash.
    QString source, misc, dataDir;
    QStringList infos;
};

// The source holds good and outward links together, so the test shows both that the outward ones
// are dropped and that they do not stop the others from being copied.
TEST_F(CollectionSafety, LinksOutOfTheSourceCopyNothing)
{
    makeSource();
    addHostileInfoLinks();
    if (HasFatalFailure())
        return;
    const RunResult r = importSource();
    ASSERT_FALSE(r.collectionPath.isEmpty()) << logText(r);
    ASSERT_TRUE(r.stored.ok);
    // The link texts themselves arrive as they were.
    EXPECT_EQ(r.stored.stations.value(4).columns.value(QStringLiteral("Temperature")).infos, infos);

    const QString targetMisc = miscOf(r.collectionPath);
    ASSERT_FALSE(targetMisc.isEmpty());
    // Exactly the documents inside the source, each with a log line.
    const QStringList want{"comments/c0.txt",    "comments/c10.txt", "comments/c2.txt",
                           "comments/c4.txt",    "comments/c6.txt",  "comments/c8.txt",
                           "comments/ok.txt",    "comments/shared.pdf", "docs/extra.txt",
                           "docs/i0.txt",        "docs/i8.txt"};
    QStringList got;
    // QDir::System also brings up links whose target is gone and QDir::Hidden brings up dot files,
    // so an unwanted copy of either kind is seen too.
    QDirIterator it(targetMisc, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(targetMisc.size());
        // Files elsewhere under the misc folder do not count for the list, but the two checks
        // below still apply to them: no link, and no content from outside.
        if (rel.startsWith(QLatin1String("comments/")) || rel.startsWith(QLatin1String("docs/")))
            got << rel;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << rel.toStdString();
        EXPECT_NE(testsupport::readBytes(path), QByteArray("secret")) << rel.toStdString();
    }
    // QDirIterator promises no order, so both lists are sorted. Comparing whole lists finds an
    // extra file as well as a lacking one.
    got.sort();
    QStringList sorted = want;
    sorted.sort();
    EXPECT_EQ(got, sorted);
    for (const QString &rel : want) {
        SCOPED_TRACE(rel.toStdString());
        EXPECT_EQ(testsupport::readBytes(targetMisc + rel), testsupport::readBytes(misc + rel));
        EXPECT_TRUE(logHas(r, QStringLiteral("source.hux: linked file %1 copied.").arg(rel))) << logText(r);
    }
    // The refused link must not appear under its name at all, neither as copied nor as kept.
    EXPECT_FALSE(logHas(r, QStringLiteral("link.txt")));
    // Nothing was written beside the target either.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(targetMisc + QStringLiteral("../secret.txt"))));
    // This is where "../../secret.txt" would land if the link text were applied to the target's
    // misc folder; the line above covers one level less.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(targetMisc + QStringLiteral("../../secret.txt"))));
}

TEST_F(CollectionSafety, FilesAlreadyInTheTargetAreKept)
{
    makeSource();
    if (HasFatalFailure())
        return;
    const RunResult first = importSource();
    ASSERT_FALSE(first.collectionPath.isEmpty()) << logText(first);
    const QString targetMisc = miscOf(first.collectionPath);
    // One copy is changed and another removed, so the second run meets both cases: a file that is
    // there with other content, and one that is not.
    ASSERT_TRUE(testsupport::writeBytes(targetMisc + QStringLiteral("comments/ok.txt"), "edited here"));
    ASSERT_TRUE(QFile::remove(targetMisc + QStringLiteral("docs/i8.txt")));

    // The same source once more, into the collection the first run made.
    ASSERT_TRUE(manager.openCollection(first.collectionPath, QString(), RCollectionManager::ReadWriteAccess));
    const RunResult again = importSource();
    ASSERT_EQ(again.collectionPath, first.collectionPath) << logText(again);
    // The second run adds its stations to those of the first instead of replacing them: 12 + 12 =
    // 24.
    EXPECT_EQ(again.stored.stations.size(), 2 * SourceStations);
    EXPECT_EQ(testsupport::readBytes(targetMisc + QStringLiteral("comments/ok.txt")), QByteArray("edited here"));
    EXPECT_TRUE(logHas(again, QStringLiteral("linked file comments/ok.txt is already in the target "
                                             "collection and is kept.")))
        << logText(again);
    // Keeping is decided file by file. The removed document comes back with the source's content
    // although its neighbour was left alone.
    EXPECT_EQ(testsupport::readBytes(targetMisc + QStringLiteral("docs/i8.txt")), QByteArray("info 8"));
    EXPECT_TRUE(logHas(again, QStringLiteral("linked file docs/i8.txt copied."))) << logText(again);
}

TEST_F(CollectionSafety, APasswordProtectedSourceIsRefused)
{
    makeSource();
    if (HasFatalFailure())
        return;
    {
        // The block closes the collection before the import opens it. The importer is given no
        // password, so it has to refuse.
        HUXCollection c(source, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        ASSERT_TRUE(c.changePassword(QStringLiteral("secret"), QString()));
        c.close();
    }
    const RunResult r = importSource();
    EXPECT_TRUE(r.collectionPath.isEmpty());
    EXPECT_TRUE(logHas(r, QStringLiteral("source.hux: the collection is password-protected and is not "
                                         "imported.")))
        << logText(r);
}

TEST_F(CollectionSafety, AQuietRunNeedsAStillValidAcceptance)
{
    makeSource();
    if (HasFatalFailure())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // With the 30-day interval, 1 day since the acceptance passes and 40 days do not. A date 3
    // days ahead also counts as accepted.
    const struct
    {
        const char *name;
        QString lastAgreed;
        bool imported;
    } cases[] = {
        {"never accepted", QString(), false},
        {"accepted yesterday", now.addDays(-1).toString(Qt::ISODate), true},
        {"accepted too long ago", now.addDays(-40).toString(Qt::ISODate), false},
        {"accepted in the future", now.addDays(3).toString(Qt::ISODate), true},
        // A date that cannot be read counts as 0 days since the acceptance.
        {"unreadable date", QStringLiteral("soon"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes its own agreement before the run, so no result depends on the case
        // before it.
        writeAgreement(c.lastAgreed);
        const RunResult r = importSource();
        EXPECT_EQ(!r.collectionPath.isEmpty(), c.imported) << logText(r);
        if (c.imported) {
            EXPECT_EQ(r.stored.stations.size(), SourceStations);
        } else {
            EXPECT_TRUE(logHas(r, QStringLiteral("source.hux: the data usage agreement of the collection "
                                                 "needs acceptance, which a quiet run cannot give.")))
                << logText(r);
        }
        // A quiet run records no acceptance.
        const QString stored = RSettingsFile(dataDir + QStringLiteral(".agreement"), "UTF-8",
                                             QStringLiteral("Agreement"))
                                   .stringValue(QStringLiteral("LastAgreeDate"));
        // The stored date must be the one written above, also after a successful import. In the
        // first case the key is absent and an empty text is expected.
        EXPECT_EQ(stored, c.lastAgreed);
    }
}

// Damaged files of the source: each import ends, and a source or station
// that cannot be read leaves a line in the log naming the source.
TEST_F(CollectionSafety, DamagedSourceFilesAreLoggedNotFollowed)
{
    makeSource();
    if (HasFatalFailure())
        return;
    // The list holds the collection file and the files lying directly in its data folder, hidden
    // ones included; subfolders such as that of the linked documents are not entered.
    QStringList files{source};
    QDirIterator it(dataDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_GE(files.size(), 2);
    int variants = 0;
    for (const QString &file : qAsConst(files)) {
        const QByteArray original = testsupport::readBytes(file);
        // An empty file has nothing to damage, and its size would make the remainder below a
        // division by zero.
        if (original.isEmpty())
            continue;
        // Variant 0 is the first half of the file, variant 1 an empty file and variant 2, added
        // below, the full length with changed bytes.
        QVector<QByteArray> damaged{original.left(original.size() / 2), QByteArray()};
        QByteArray flipped = original;
        for (int k = 0; k < 8; ++k) {
            // The positions are scattered but the same in every run, so a failure can be repeated.
            // In a file of 100 bytes the first three are 13, 32 and 51. XOR with a value other
            // than zero is sure to change the byte.
            const int at = (k * 7919 + 13) % flipped.size();
            flipped[at] = char(flipped[at] ^ 0x5a);
        }
        damaged << flipped;
        for (int v = 0; v < damaged.size(); ++v) {
            SCOPED_TRACE(QStringLiteral("%1 variant %2").arg(QFileInfo(file).fileName()).arg(v).toStdString());
            ASSERT_TRUE(testsupport::writeBytes(file, damaged[v]));
            const RunResult r = importSource();
            ++variants;
            const int stored = r.stored.stations.size();
            // Damage may hit bytes that do not matter, so a run that brings all 12 stations owes
            // no log line. Fewer stations, or no target, must be explained.
            if (r.collectionPath.isEmpty() || stored < SourceStations) {
                EXPECT_TRUE(logHas(r, QStringLiteral("source.hux"))) << logText(r);
            }
            // The original goes back before the next variant, so that one file at a time is
            // damaged.
            ASSERT_TRUE(testsupport::writeBytes(file, original));
        }
    }
    // Two files with content times three variants make 6. This keeps the test from passing because
    // the loop skipped everything.
    EXPECT_GE(variants, 6);
}

// The source imported into an existing collection whose temperatures keep
// the generic scheme and whose salinities the WOCE bottle scheme: flags are
// converted scheme to scheme, everything else arrives as it was.
TEST_F(CollectionSafety, IntoACollectionWithOtherSchemes)
{
    makeSource();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(RFileKind(source).isCF6Collection());
    const StoredCollection want = readCollection(source);
    ASSERT_TRUE(want.ok);
    // The set is made while the source is open but changed and used after it is closed, so it is
    // declared outside the block.
    std::unique_ptr<HUXVariableSet> set;
    {
        RCollection c(source, QString());
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        set = std::make_unique<HUXVariableSet>(c.variableSet());
        c.close();
    }
    set->variable(sheetfixture::Temperature)->setQualityFlagSet(HUXQualityFlagSet::HUX);
    set->variable(sheetfixture::Salinity)->setQualityFlagSet(HUXQualityFlagSet::WOCEBOTTLE);
    QString path = at(QStringLiteral("data/target.hux"));
    {
        // The new target stays the manager's current collection after maker is gone, and
        // importSource then imports into it.
        RImporter maker(&host, ImportAction::Collection, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        ASSERT_NE(maker.createTargetCollection(path, *set), nullptr);
    }
    const RunResult r = importSource();
    // Canonical paths are compared because one file may be spelled in two ways, for instance
    // through a linked temporary folder.
    ASSERT_EQ(QFileInfo(r.collectionPath).canonicalFilePath(), QFileInfo(path).canonicalFilePath())
        << logText(r);
    ASSERT_TRUE(r.stored.ok);
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(HUXQualityFlagSet::HUX));
    ASSERT_EQ(r.stored.stations.size(), want.stations.size()) << logText(r);
    const HUXQualityFlagSet sdn(HUXQualityFlagSet::SEADATANET);
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    int converted = 0;
    for (int i = 0; i < want.stations.size(); ++i) {
        SCOPED_TRACE(i);
        const StoredStation &g = r.stored.stations[i];
        const StoredStation &w = want.stations[i];
        EXPECT_EQ(g.label, w.label);
        EXPECT_EQ(g.stationFlag, w.stationFlag);
        // The imported history may have grown at its end, so just the part as long as the source's
        // is compared.
        EXPECT_EQ(g.history.mid(0, w.history.size()), w.history);
        const StoredColumn gt = g.columns.value(QStringLiteral("Temperature"));
        const StoredColumn wt = w.columns.value(QStringLiteral("Temperature"));
        const StoredColumn gs = g.columns.value(QStringLiteral("Salinity"));
        const StoredColumn ws = w.columns.value(QStringLiteral("Salinity"));
        EXPECT_EQ(gt.values, wt.values);
        EXPECT_EQ(gt.infos, wt.infos);
        EXPECT_EQ(gs.values, ws.values);
        EXPECT_EQ(gs.errors.isEmpty(), ws.errors.isEmpty());
        ASSERT_EQ(gt.flags.size(), wt.flags.size());
        ASSERT_EQ(gs.flags.size(), ws.flags.size());
        for (int k = 0; k < wt.flags.size(); ++k) {
            // A sample without a temperature is passed over for both variables, salinity flags and
            // errors included.
            if (wt.values[k] == HUX::MissingValue)
                continue;
            EXPECT_EQ(gt.flags[k], quint8(sdn.convertFlag(char(wt.flags[k]), HUXQualityFlagSet::HUX))) << k;
            EXPECT_EQ(gs.flags[k], quint8(hux.convertFlag(char(ws.flags[k]), HUXQualityFlagSet::WOCEBOTTLE)))
                << k;
            // Counts the salinity flags that changed their number, since the comparison above
            // would also hold if both schemes used equal numbers.
            converted += gs.flags[k] != ws.flags[k];
            if (!ws.errors.isEmpty()) {
                EXPECT_EQ(gs.errors[k], ws.errors[k]) << k;
            }
        }
    }
    // The bottle scheme's numbers differ from the generic ones.
    EXPECT_GT(converted, 0);
}

TEST_F(CollectionSafety, TheOpenCollectionIsNotImportedIntoItself)
{
    makeSource();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(manager.openCollection(source, QString(), RCollectionManager::ReadWriteAccess));
    const RunResult r = importSource();
    EXPECT_TRUE(logHas(r, QStringLiteral("source.hux: the collection is the import's target and cannot "
                                         "be imported into itself.")))
        << logText(r);
    // Read from disk after importSource has closed it: still 12 stations, not 24.
    EXPECT_EQ(readCollection(source).stations.size(), SourceStations);
}

} // namespace

} // namespace collectionsafety_test
