// Geostrophic transports along a section: the station-pair collection with
// one station per neighbouring pair of well covered stations, its info file
// (the run's log) and section file, the questions at the end, quiet runs,
// and pair stations that cannot be written.

#include "analysisdoubles.h"
#include "managerdoubles.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rkeyvariables.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace managertest;
using namespace analysistest;

namespace {

// Builds a small collection of casts in a temporary folder, runs calcGeostrophicTransports along a
// section through them, and checks the return value, the files left behind and what the test
// doubles recorded. Each test calls open() first, since it writes the source file, creates the
// manager and connects the doubles. Switches such as host.quiet, section.defined and
// analysis.acceptGeostrophy then steer the run. pairCount() and infoPath() read the result back
// from disk, independently of the manager.
struct Cast
{
    double lon, lat;
    // The limit is inclusive: with 40.0 the levels 0, 20 and 40 keep a temperature, and the deeper
    // levels stay in the profile with -1e10 as the missing value.
    double temperatureEnd; // temperature down to here only
};

class Geostrophy : public ::testing::Test
{
protected:
    // Prepares everything a run needs except the target file, which must not exist yet because
    // some tests check that it is never created. The ASSERT macros need a void method, so this
    // returns nothing.
    void open(const std::vector<Cast> &casts)
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Section.hux"));
        {
            // Lives only in this block: the collection object is destroyed before the manager
            // opens the same path below.
            std::unique_ptr<HUXCollection> c = binarytest::createCollection(
                path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
            ASSERT_TRUE(c);
            int k = 0;
            for (const Cast &cast : casts) {
                HUXStation s(c.get(), 1000);
                s.resetMetaData();
                binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
                // k is raised here, so labels run from St0 while the temperature formula further
                // down already sees 1 for the first cast.
                binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("St%1").arg(k++));
                binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
                binarytest::setMeta(s, V::METALONGITUDE, cast.lon);
                binarytest::setMeta(s, V::METALATITUDE, cast.lat);
                binarytest::setMeta(s, V::METAYEAR, 2021);
                binarytest::setMeta(s, V::METAMONTH, 6);
                binarytest::setMeta(s, V::METADAY, 10);
                QVector<double> depth, t, sal;
                // Gives 51 levels. Steps of 20 are exact in a double, so the level at 1000 is
                // included.
                for (double d = 0.0; d <= 1000.0; d += 20.0) {
                    depth << d;
                    // All casts start at 20.5 at the surface, but the decay depth grows along the
                    // section, from 320 for the first cast (k is 1) to 400 for the fifth.
                    // Neighbouring stations therefore differ at depth.
                    t << (d <= cast.temperatureEnd ? 1.5 + 19.0 * std::exp(-d / (300.0 + 20.0 * k)) : -1e10);
                    // Independent of k: salinity falls from 35.8 towards 34.7 alike in all casts,
                    // so the differences between stations come from temperature alone.
                    sal << 34.7 + 1.1 * std::exp(-d / 200.0);
                }
                // Missing temperatures get the same flag as real ones; only the value -1e10 tells
                // them apart.
                const QVector<quint8> flags(depth.size(), '1');
                s.setValues(c->variable(0), depth.size(), depth.constData(), flags.constData());
                s.setValues(c->variable(1), t.size(), t.constData(), flags.constData());
                s.setValues(c->variable(2), sal.size(), sal.constData(), flags.constData());
                // Unvalidated: a station may keep a missing position.
                ASSERT_EQ(binarytest::append(s, *c, false), HUX::NoErr);
            }
        }
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        RKeyVariables *keys = manager->currentCollection()->keyVariables();
        // Ties the roles to the variables by hand: depth to variable 0, role 2 to the temperatures
        // in variable 1, role 4 to the salinities in variable 2. The run is refused when role 4
        // has no variable, as a later test shows.
        keys->setRoleAssociation(RCollection::DepthRole, 0);
        keys->setRoleAssociation(2, 1);
        keys->setRoleAssociation(4, 2);
        map.listed = ListedStations(int(casts.size()));
        section.owner = &map;
        // The section visits the casts in the order given, so neighbours in the vector are
        // neighbours on the section.
        for (int i = 0; i < int(casts.size()); ++i)
            section.positions.append(i);
        analysis.map = &map;
        analysis.session = dir.path();
        manager->setAnalysisHost(&analysis);
        // Only the folder is made here; the run has to create the collection itself.
        target = dir.filePath(QStringLiteral("GeoVel/Transect.hux"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("GeoVel"))));
    }

    // Derives the path from the target's folder and base name alone, so no collection needs to be
    // open to read the info file.
    QString infoPath() const { return RCollection::dataFolderPath(102, dir.filePath(QStringLiteral("GeoVel/")), QStringLiteral("Transect")) + QStringLiteral("info"); }

    // Opens the written pairs through a separate RCollection. CollReadOnly is the status expected
    // for a read-only opening, not a failure. EXPECT is used because ASSERT cannot leave a method
    // that returns a value.
    int pairCount() const
    {
        RCollection pairs(target, QString());
        EXPECT_EQ(pairs.open(RCollectionManager::ReadOnlyAccess, QString()), HUX::CollReadOnly);
        return pairs.stationCount();
    }

    // Members are destroyed in reverse order: the manager goes before the doubles it points to,
    // and the folder is removed last.
    QTemporaryDir dir;
    FakeHost host;
    Map map;
    Section section;
    Host analysis;
    std::unique_ptr<RCollectionManager> manager;
    QString target;
};

// The third cast is the sparse one. Leaving it out gives the pairs first-second, second-fourth and
// fourth-fifth, so the gap is bridged and four stations make three pairs.
const std::vector<Cast> Transect = {{10.0, 30.0, 1000.0}, {10.5, 30.2, 1000.0}, {11.0, 30.4, 40.0},
                                    {11.5, 30.6, 1000.0}, {12.0, 30.8, 1000.0}};

TEST_F(Geostrophy, PairsOfAcceptedStationsInfoAndSectionFiles)
{
    open(Transect);
    // Without quiet mode the run shows its dialog and asks both closing questions, which take the
    // two answers queued next.
    host.quiet = false;
    host.answers = {YesNoAnswer::Yes, YesNoAnswer::Yes};
    EXPECT_TRUE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_EQ(analysis.promptTitle, QStringLiteral("Calculating Geostrophic Transports"));
    EXPECT_EQ(analysis.geostrophyDialogs, 1);
    // Four stations pass, the third has temperatures in the top 40 m only.
    EXPECT_EQ(pairCount(), 3);
    // After a successful run the log text is found in the pair collection's info file and no
    // longer beside the target; an aborted run leaves it here instead.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("GeoVel/Transect.log"))));
    const QStringList log = readLines(infoPath());
    // Stops the test if the log is too short, since entries up to index 11 are read below.
    ASSERT_GE(log.size(), 12);
    EXPECT_EQ(log[0], QStringLiteral("<Data>Pair data and geostrophic flows.</Data>"));
    EXPECT_TRUE(log[1].startsWith(QLatin1String("<Creator>")));
    EXPECT_TRUE(log[2].startsWith(QLatin1String("<CreateTime>")));
    EXPECT_EQ(log[3], QStringLiteral("<Software>Tidescope test</Software>"));
    EXPECT_EQ(log[4], QStringLiteral("<Source>%1</Source>").arg(dir.filePath(QStringLiteral("Section.hux"))));
    EXPECT_TRUE(log[5].startsWith(QLatin1String("<SourceLastModified>")));
    EXPECT_EQ(log[6], QString());
    EXPECT_EQ(log[7], QStringLiteral("Stations rejected because of sparse data coverage:"));
    // The leading 1 numbers the rejected stations, while the ID counts from 0, so 2 is the third
    // cast.
    EXPECT_TRUE(log[8].startsWith(QLatin1String("1: StationID=2 "))) << qPrintable(log[8]);
    EXPECT_EQ(log[9], QStringLiteral("Good coverage criteria may be modified via Collection > Good Coverage Criteria."));
    EXPECT_EQ(log[10], QString());
    EXPECT_EQ(log[11], QStringLiteral("Using 4 of 5 stations."));
    RCollection pairs(target, QString());
    ASSERT_EQ(pairs.open(RCollectionManager::ReadOnlyAccess, QString()), HUX::CollReadOnly);
    EXPECT_TRUE(QFileInfo::exists(pairs.viewsDir() + QStringLiteral("Transect.sec")));
    const QStringList pairLog = readLines(pairs.logFilePath());
    ASSERT_FALSE(pairLog.isEmpty());
    EXPECT_TRUE(pairLog.last().contains(QStringLiteral("3 station(s) imported from %1 (")
                                            .arg(dir.filePath(QStringLiteral("Section.hux")))))
        << qPrintable(pairLog.last());
    // Both questions answered Yes: the log in the viewer, the pairs in a
    // second program.
    EXPECT_EQ(host.count(QStringLiteral("question")), 2);
    EXPECT_EQ(analysis.viewed, QStringList({infoPath()}));
    EXPECT_EQ(analysis.started, QStringList({target}));
}

// The same section as above must give the same three pairs without the dialog, so a quiet run
// cannot depend on an answer from the user.
TEST_F(Geostrophy, QuietRunsStartNoViewerAndNoSecondProgram)
{
    open(Transect);
    host.quiet = true;
    EXPECT_TRUE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_EQ(pairCount(), 3);
    EXPECT_EQ(host.count(QStringLiteral("question")), 0);
    EXPECT_EQ(analysis.geostrophyDialogs, 0);
    EXPECT_TRUE(analysis.viewed.isEmpty());
    EXPECT_TRUE(analysis.started.isEmpty());
}

// Four stations form three pairs, and the two that share the second station fail, leaving only
// third-fourth. The run still returns true: single failures are logged and do not end it.
TEST_F(Geostrophy, PairsThatCannotBeWrittenAreNotCounted)
{
    // The second station has no latitude: both of its pairs lack a
    // position, which the store refuses.
    std::vector<Cast> casts = {{10.0, 30.0, 1000.0}, {10.5, -1e10, 1000.0}, {11.0, 30.4, 1000.0}, {11.5, 30.6, 1000.0}};
    open(casts);
    host.quiet = true;
    EXPECT_TRUE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_EQ(pairCount(), 1);
    RCollection pairs(target, QString());
    ASSERT_EQ(pairs.open(RCollectionManager::ReadOnlyAccess, QString()), HUX::CollReadOnly);
    // The import entry counts the stations stored, 1, and not the 3 pairs formed.
    EXPECT_TRUE(readLines(pairs.logFilePath()).last().contains(QLatin1String("1 station(s) imported")));
    const QStringList log = readLines(infoPath());
    // One log line for each refused pair, so 1 stored and 2 refused account for all 3.
    EXPECT_EQ(log.filter(QStringLiteral("could not be written")).size(), 2);
}

// Runs three refusals in turn on one manager, each setting undone before the next so that only one
// cause is active at a time.
TEST_F(Geostrophy, FewerThanTwoStationsOrRefusalsEndTheRun)
{
    open(Transect);
    host.quiet = false;
    // The collection still holds five stations; it is the undefined section that leaves the run
    // with too few.
    section.defined = false;
    EXPECT_FALSE(manager->calcGeostrophicTransports(target, &section));
    ASSERT_EQ(host.count(QStringLiteral("message")), 1);
    EXPECT_EQ(host.events.back().text, QStringLiteral("Less than 2 stations with sufficient data!|Abort."));
    // The log stays, without a rejection report.
    const QStringList log = readLines(dir.filePath(QStringLiteral("GeoVel/Transect.log")));
    EXPECT_EQ(log.filter(QStringLiteral("rejected")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));

    section.defined = true;
    // Refusing the dialog must end the run before the target is created.
    analysis.acceptGeostrophy = false;
    EXPECT_FALSE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_FALSE(QFileInfo::exists(target));

    analysis.acceptGeostrophy = true;
    // Takes the salinity variable away from role 4. The dialog is accepted again by now, so the
    // refusal can only come from the missing role.
    manager->currentCollection()->keyVariables()->setRoleAssociation(4, RKeyVariables::NoSuchVariable);
    // Drops the message of the first refusal; otherwise the count below would be 1.
    host.events.clear();
    EXPECT_FALSE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_EQ(host.count(QStringLiteral("message")), 0);
}

// The questions come after the pairs are written, so neither No nor Cancel turns the run into a
// failure or removes the three pairs.
TEST_F(Geostrophy, NoAndCancelInTheQuestionsKeepTheResult)
{
    open(Transect);
    host.quiet = false;
    host.answers = {YesNoAnswer::No, YesNoAnswer::Cancel};
    EXPECT_TRUE(manager->calcGeostrophicTransports(target, &section));
    EXPECT_TRUE(analysis.viewed.isEmpty());
    EXPECT_TRUE(analysis.started.isEmpty());
    EXPECT_EQ(pairCount(), 3);
}

} // namespace
