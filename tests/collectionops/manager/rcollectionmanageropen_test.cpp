// Opening a collection through the collection manager: refusals before
// anything changes, passwords, read-only access while a second program
// writes, netCDF files without set-up, and the sorting offer.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "huxstation.h"
#include "pcollection.h"
#include "rcollectioninventory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;
using binarytest::V;

namespace {

// Opens collections through one manager and judges the outcome by what the host, view and importer
// doubles recorded: title, access label, log, status and questions. SetUp gives each test a fresh
// collection of 8 stations and connects the doubles before the first opening. Tests that open
// several times keep the same manager, so each opening replaces the collection left by the one
// before, while the recorded events and log entries add up unless a test clears them. The holder
// is a second process that locks the file from outside.
class ManagerOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 8));
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        manager.setImporterFactory(&netcdf);
        // Set for the whole process; the window title checked below starts with this name.
        QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
    }

    // Also runs after a failed ASSERT, when the holder may still have the file open. It is asked
    // to close and given up to 10 seconds, because destroying a running QProcess would kill it.
    void TearDown() override
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.write("close\n");
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
    }

    // Expected titles, busy texts and log lines show native separators, while the recent files and
    // the status text keep the path as passed in.
    QString display(const QString &p) const { return QDir::toNativeSeparators(p); }

    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FakeViewService views;
    UnsupportedImporter netcdf;
    // Declared after the doubles, so it is destroyed while they still exist.
    RCollectionManager manager{&host};
    QProcess holder;
};

TEST_F(ManagerOpenTest, OpensReadWriteWithTitleLabelRecentFileAndView)
{
    ASSERT_TRUE(manager.openCollection(path, QStringLiteral("$FullScreenMap$"), 3));
    EXPECT_TRUE(manager.isCollectionOpen());
    EXPECT_FALSE(manager.isRemoteNetCdfOpen());
    EXPECT_EQ(host.title, QStringLiteral("Tidescope - ") + display(dir.filePath(QStringLiteral("Ops"))));
    EXPECT_EQ(host.accessLabel, QStringLiteral("RW"));
    EXPECT_EQ(host.accessTip, QStringLiteral("ReadWrite access"));
    EXPECT_EQ(host.recent, QStringList{path});
    // The requested view must reach both the view service and the host's tabs.
    EXPECT_EQ(views.requested, QStringList{"$FullScreenMap$"});
    EXPECT_EQ(host.tabs, QStringList{"$FullScreenMap$"});
    EXPECT_EQ(host.status, 2);
    EXPECT_EQ(host.log, QStringList{"SUCCESS\tOpening " + display(path)});
    // Checks the first busy text only, so later steps of the opening may report their own.
    EXPECT_EQ(host.busy.first(), QStringLiteral("Opening ") + display(path) + QStringLiteral(" ..."));
}

// Opens a good collection first, then tries three paths that must be turned down without touching
// it.
TEST_F(ManagerOpenTest, RefusalsBeforeTheOldCollectionIsClosed)
{
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    host.quiet = false;
    struct Case
    {
        QString path;
        // The start of the expected message, up to the bar that separates it from the details.
        QString text;
    };
    // The file has to exist, so that it is refused for its kind and not as missing.
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.hux")), QStringLiteral("Collection file does not exist!")},
        {dir.filePath(QStringLiteral("notes.txt")), QStringLiteral("Don't know how to handle file!")},
        {QStringLiteral("https://data.example.org/files/cruise"), QStringLiteral("Don't know how to handle file!")},
    };
    for (const Case &c : cases) {
        // Makes the count below apply to this case alone.
        host.events.clear();
        EXPECT_FALSE(manager.openCollection(c.path, QString(), 3));
        ASSERT_EQ(host.count("message"), 1) << qPrintable(c.path);
        EXPECT_EQ(host.events.back().title, QStringLiteral("File Open"));
        EXPECT_TRUE(host.events.back().text.startsWith(c.text + QLatin1Char('|')));
        // Nothing changed: the collection stays open.
        EXPECT_TRUE(manager.isCollectionOpen());
    }
    // Only the first, successful opening is logged; refusals this early leave no FAILURE entry.
    EXPECT_EQ(host.log.size(), 1);
}

// The order matters: the holder must have the file open before the manager tries, and the manager
// must close before the holder is released, so that the last opening starts afresh.
TEST_F(ManagerOpenTest, OpensReadOnlyWhileASecondProgramWrites)
{
    holder.setProgram(QStringLiteral(TIDESCOPE_LOCK_HOLDER_PATH));
    holder.setArguments({path});
    // Passes the holder's error output through to the test's own, so standard output carries only
    // its report.
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start();
    ASSERT_TRUE(holder.waitForStarted(10000));
    // One read may deliver only part of a line, so this waits until a whole one is there. If the
    // holder exits or stays silent for 20 seconds, the wait fails and the test ends.
    while (!holder.canReadLine())
        ASSERT_TRUE(holder.waitForReadyRead(20000));
    const QString report = QString::fromLatin1(holder.readLine()).trimmed();
    ASSERT_TRUE(report.startsWith(QStringLiteral("opened 0 3"))) << qPrintable(report);

    // Write access is requested but read-only access granted, and that still counts as a
    // successful opening.
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    EXPECT_EQ(manager.currentCollection()->effectiveAccessMode(), PCollection::ReadOnly);
    EXPECT_EQ(host.accessLabel, QStringLiteral("R"));
    EXPECT_EQ(host.accessTip, QStringLiteral("ReadOnly access"));
    // The stations the holder keeps open read back here.
    EXPECT_EQ(manager.currentCollection()->stationCount(), 8);
    EXPECT_TRUE(manager.closeCollection(true, true));

    holder.write("close\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    // With the holder gone the collection opens for writing again.
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    EXPECT_EQ(host.accessLabel, QStringLiteral("RW"));
}

TEST_F(ManagerOpenTest, PasswordBoxAndWrongPassword)
{
    {
        // The block closes this collection once the password is set, before the manager opens the
        // file.
        RCollection c(path, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        ASSERT_TRUE(c.changePassword(QStringLiteral("secret"), QString()));
    }
    host.quiet = false;
    // Plays a user who leaves the box without giving a password.
    host.passwordGiven = false;
    EXPECT_FALSE(manager.openCollection(path, QString(), 3));
    ASSERT_EQ(host.count("text"), 1);
    // Searches for the prompt because it is not the last event: the failed opening reports a
    // status after it.
    const auto it = std::find_if(host.events.begin(), host.events.end(),
                                 [](const Event &e) { return e.what == "text"; });
    EXPECT_EQ(it->title, QStringLiteral("Collection is password protected"));
    EXPECT_EQ(it->text, QStringLiteral("Enter Password:\t\t\t\t\t\t"));
    EXPECT_EQ(host.events.back().what, QStringLiteral("status"));
    // The same status 11 as for a netCDF file that cannot be opened.
    EXPECT_EQ(host.events.back().text, QStringLiteral("11|") + path);
    EXPECT_EQ(host.log.last(), QStringLiteral("FAILURE\tOpening ") + display(path));
    EXPECT_EQ(manager.currentCollection(), nullptr);

    host.passwordGiven = true;
    host.password = QStringLiteral("wrong");
    EXPECT_FALSE(manager.openCollection(path, QString(), 3));
    // A failed attempt must let go of the file, or the correct password below would meet a file
    // still in use by this process.
    EXPECT_FALSE(HUXCollection::isInUse(path));
    host.password = QStringLiteral("secret");
    EXPECT_TRUE(manager.openCollection(path, QString(), 3));
}

TEST_F(ManagerOpenTest, NetCdfWithoutSetUpFailsWithStatus11)
{
    // A netCDF file made by ncgen, which this program cannot open as a
    // collection until the importer's set-up exists.
    const QString cdl = dir.filePath(QStringLiteral("t.cdl"));
    const QString nc = dir.filePath(QStringLiteral("t.nc"));
    QFile f(cdl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("netcdf t {\ndimensions:\n n = 2 ;\nvariables:\n float temp(n) ;\ndata:\n temp = 1, 2 ;\n}\n");
    f.close();
    // The test needs the ncgen tool on the search path; if it cannot be started, execute returns a
    // negative value and the test stops here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ncgen"), {QStringLiteral("-o"), nc, cdl}), 0);

    host.quiet = false;
    EXPECT_FALSE(manager.openCollection(nc, QString(), 3));
    // The file's kind is known, so the importer is asked, exactly once, before the opening fails.
    // Unlike an unknown kind, this leaves a status and a FAILURE log entry.
    EXPECT_EQ(netcdf.calls, QList<bool>{true});
    EXPECT_EQ(host.events.back().text, QStringLiteral("11|") + nc);
    EXPECT_EQ(host.log.last(), QStringLiteral("FAILURE\tOpening ") + display(nc));
    EXPECT_EQ(manager.currentCollection(), nullptr);
}

// Stations of two cruises taken in turn: each cruise spans the whole file,
// so the sorting ratio is about 2.
bool makeInterleaved(const QString &path, int stations)
{
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC"))};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
    if (!c)
        return false;
    for (int i = 0; i < stations; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3, i);
        // Set after the general fill, so this cruise label is the one that stays. With 20 stations
        // CR0 takes positions 0, 2 to 18 and CR1 takes 1, 3 to 19, ten each.
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i % 2));
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    // Written once, after all stations are in; returning then destroys the collection, so the
    // caller can open the file by path.
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Opens the same file four times: quiet, answered No, answered Yes, and once more after sorting.
// The question count is never reset, so each step compares with the running total.
TEST_F(ManagerOpenTest, PoorlySortedCollectionsAreOfferedSortingExceptInQuietMode)
{
    const QString poor = dir.filePath(QStringLiteral("Poor.hux"));
    ASSERT_TRUE(makeInterleaved(poor, 20));
    const QString question = QStringLiteral(
        "Use option <b>Collection>Sort and Condense</b> to improve performance!\n\n"
        "Perform Sort and Condense now?");

    // Quiet: no question, no sorting.
    ASSERT_TRUE(manager.openCollection(poor, QString(), 3));
    // Proves that the file is poorly sorted, so the missing question below is due to quiet mode
    // and not to a good ratio.
    EXPECT_GT(manager.currentCollection()->inventory()->sortingRatio(), 1.5);
    EXPECT_EQ(host.count("question"), 0);

    host.quiet = false;
    host.answers = {YesNoAnswer::No};
    ASSERT_TRUE(manager.openCollection(poor, QString(), 3));
    ASSERT_EQ(host.count("question"), 1);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Data Poorly Sorted"));
    EXPECT_EQ(host.events.back().text, question);
    // No leaves the order as it was, which is why the next opening asks again.
    EXPECT_GT(manager.currentCollection()->inventory()->sortingRatio(), 1.5);

    host.answers = {YesNoAnswer::Yes};
    ASSERT_TRUE(manager.openCollection(poor, QString(), 3));
    EXPECT_EQ(host.count("question"), 2);
    // After Yes the manager's current collection is already the sorted one, with the ratio at or
    // below 1.5 without another opening.
    EXPECT_LE(manager.currentCollection()->inventory()->sortingRatio(), 1.5);
    // Sorting must keep all 20 stations.
    EXPECT_EQ(manager.currentCollection()->stationCount(), 20);
    EXPECT_TRUE(host.log.last().startsWith(QStringLiteral("SUCCESS")));

    // Sorted now: the next opening does not ask.
    ASSERT_TRUE(manager.openCollection(poor, QString(), 3));
    EXPECT_EQ(host.count("question"), 2);

    // A well sorted collection is never offered.
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    EXPECT_EQ(host.count("question"), 2);
}

} // namespace
