#include "accesslockthread.h"
#include "huxcollection.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "raccesslock.h"
#include "rsettingsfile.h"
#include "support/testformat.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString group = QStringLiteral("Current Access");

QString entry(const QDateTime &time, const QString &mode)
{
    return QStringLiteral("%1\tother@elsewhere\t%2").arg(time.toString(Qt::ISODate), mode);
}

// An entry as a program on this computer writes it.
QString localEntry(const QDateTime &time, const QString &mode)
{
    return QStringLiteral("%1\t%2@%3\t%4\t%5\t%6")
        .arg(time.toString(Qt::ISODate), userName(), computerName(), mode, fullComputerName(),
             currentBootId());
}

// The mode field of an entry.
QString modeOf(const QString &value)
{
    return value.split(QLatin1Char('\t')).value(2);
}

// The lock holder's report of an open for reading and writing.
QString openedForWriting()
{
    return QStringLiteral("opened %1 %2").arg(int(HUX::NoErr)).arg(PCollection::ReadWrite);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

class RAccessLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dataFolder = dir.path() + QStringLiteral("/c.Data/");
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        lockPath = dataFolder + QStringLiteral(".access");
        marksPath = dataFolder + QStringLiteral(".access.locks");
        // Whole seconds, as the entries store them.
        now = QDateTime::fromString(QStringLiteral("2024-05-01T13:05:09"), Qt::ISODate);
    }

    void writeEntries(const QList<QPair<QString, QString>> &entries)
    {
        RSettingsFile file(lockPath, nullptr, group);
        for (const auto &e : entries)
            file.setValue(e.first, e.second);
    }

    QStringList keys() const { return RSettingsFile(lockPath, nullptr, group).keys(); }

    static bool touch(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    QTemporaryDir dir;
    QString dataFolder;
    QString lockPath;
    QString marksPath;
    QDateTime now;
};

TEST_F(RAccessLockTest, EmptyOrMissingLockFileAllowsWriting)
{
    RAccessLock lock(dataFolder, 7);
    EXPECT_EQ(lock.availableAccessAt(now), PCollection::ReadWrite);
    EXPECT_EQ(lock.entryCount(), 0);
    EXPECT_FALSE(RAccessLock::hasEntries(dataFolder));
    EXPECT_EQ(lock.path(), lockPath);
}

struct AccessCase
{
    const char *name;
    QList<QPair<QString, QString>> entries; // key, value
    int expected;
    QStringList remaining;
};

TEST_F(RAccessLockTest, AnswerFollowsTheLiveForeignEntries)
{
    const QDateTime t = now;
    const QList<AccessCase> cases = {
        {"live RW and stale RWL",
         {{"101", entry(t.addSecs(-100), "RW")}, {"102", entry(t.addSecs(-1000), "RWL")}},
         PCollection::ReadOnly,
         {"101"}},
        {"live RWL before live RW",
         {{"101", entry(t.addSecs(-5), "RWL")}, {"102", entry(t.addSecs(-5), "RW")}},
         PCollection::NoAccess,
         {"101", "102"}},
        {"live RW before live RWL",
         {{"101", entry(t.addSecs(-5), "RW")}, {"102", entry(t.addSecs(-5), "RWL")}},
         PCollection::NoAccess,
         {"101", "102"}},
        {"live R", {{"101", entry(t.addSecs(-5), "R")}}, PCollection::ReadWrite, {"101"}},
        {"own entry in any mode",
         {{"7", entry(t.addSecs(-5), "RWL")}},
         PCollection::ReadWrite,
         {"7"}},
        {"exactly 600 seconds is live",
         {{"101", entry(t.addSecs(-600), "RW")}},
         PCollection::ReadOnly,
         {"101"}},
        {"601 seconds is stale",
         {{"101", entry(t.addSecs(-601), "RWL")}},
         PCollection::ReadWrite,
         {}},
        {"entry without a mode",
         {{"101", t.addSecs(-5).toString(Qt::ISODate) + "\tx@y"}},
         PCollection::ReadWrite,
         {"101"}},
        // A time that cannot be read counts as just refreshed.
        {"unreadable time", {{"101", "yesterday\tx@y\tRWL"}}, PCollection::NoAccess, {"101"}},
        {"unreadable time, mode RW", {{"101", "soon\tx@y\tRW"}}, PCollection::ReadOnly, {"101"}},
        {"empty value", {{"101", ""}}, PCollection::ReadWrite, {"101"}},
        // Nobody holds these entries' owner marks: on this computer that
        // means their programs have ended, whatever the time says.
        {"this computer's RWL without a live owner",
         {{"101", localEntry(t.addSecs(-5), "RWL")}},
         PCollection::ReadWrite,
         {}},
        {"this computer's RW without a live owner, another computer's RW",
         {{"101", localEntry(t.addSecs(-5), "RW")}, {"102", entry(t.addSecs(-5), "RW")}},
         PCollection::ReadOnly,
         {"102"}},
        // Another computer's programs cannot be checked from here.
        {"another computer's entry keeps the time rule",
         {{"101", entry(t.addSecs(-599), "RWL")}, {"102", entry(t.addSecs(-601), "RWL")}},
         PCollection::NoAccess,
         {"101"}},
    };
    // The marks file as the ended programs left it.
    ASSERT_TRUE(touch(marksPath));
    for (const AccessCase &c : cases) {
        QFile::remove(lockPath);
        writeEntries(c.entries);
        RAccessLock lock(dataFolder, 7);
        EXPECT_EQ(lock.availableAccessAt(now), c.expected) << c.name;
        EXPECT_EQ(keys(), c.remaining) << c.name;
    }
}

TEST_F(RAccessLockTest, WithoutAMarksFileThisComputersEntriesKeepTheTimeRule)
{
    // Programs that have never marked their entries here cannot be told dead
    // from alive.
    writeEntries({{"101", localEntry(now.addSecs(-600), "RW")},
                  {"102", localEntry(now.addSecs(-601), "RWL")}});
    RAccessLock lock(dataFolder, 7);
    EXPECT_EQ(lock.availableAccessAt(now), PCollection::ReadOnly);
    EXPECT_EQ(keys(), QStringList{"101"});
}

TEST_F(RAccessLockTest, AnOwnerInThisProcessStaysLiveUntilItRemovesItsEntry)
{
    RAccessLock owner(dataFolder, 101);
    owner.setMode(PCollection::ReadWrite);
    EXPECT_FALSE(owner.holdsOwnerMark());
    owner.writeEntry();
    EXPECT_TRUE(owner.holdsOwnerMark());
    EXPECT_TRUE(QFileInfo::exists(marksPath));

    // Each check opens and closes a handle of the marks file, and so does
    // this; none of that may drop the owner's mark.
    RAccessLock other(dataFolder, 7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(touch(marksPath));
        EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly) << i;
        other.invalidateEntryCount();
        EXPECT_EQ(other.entryCount(), 1) << i;
    }

    // Its entry put back after it gave up its mark: a leftover.
    owner.removeEntry();
    EXPECT_FALSE(owner.holdsOwnerMark());
    writeEntries({{"101", localEntry(QDateTime::currentDateTime(), "RW")}});
    other.invalidateEntryCount();
    EXPECT_EQ(other.entryCount(), 0);
    EXPECT_EQ(other.availableAccess(), PCollection::ReadWrite);
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(marksPath));
    EXPECT_EQ(QFileInfo(marksPath).size(), 0);
}

TEST_F(RAccessLockTest, AnOwnerMarksAgainAtItsNextWriteWhenTheMarksFileWasReplaced)
{
    RAccessLock owner(dataFolder, 101);
    owner.setMode(PCollection::ReadWrite);
    owner.writeEntry();
    ASSERT_TRUE(QFile::remove(marksPath));
    ASSERT_TRUE(touch(marksPath));
    RAccessLock other(dataFolder, 7);
    owner.writeEntry();
    EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly);
    EXPECT_EQ(keys(), QStringList{"101"});
}

// A program whose mark went with a replaced marks file still has the
// collection open: its count of the entries must not take its own entry for
// a dead one, or a count one short would leave it writing beside another.
TEST_F(RAccessLockTest, TheOwnEntryCountsWhileTheOwnMarkIsMissing)
{
    RAccessLock owner(dataFolder, 101);
    owner.setMode(PCollection::ReadWrite);
    owner.writeEntry();
    ASSERT_TRUE(owner.holdsOwnerMark());
    writeEntries({{"102", entry(QDateTime::currentDateTime(), "R")}});
    EXPECT_EQ(owner.entryCount(), 2);
    ASSERT_TRUE(QFile::remove(marksPath));
    ASSERT_TRUE(touch(marksPath));
    owner.invalidateEntryCount();
    EXPECT_EQ(owner.entryCount(), 2);
    // Alone in the file, its entry is still one.
    writeEntries({{"102", entry(QDateTime::currentDateTime().addSecs(-3600), "R")}});
    owner.invalidateEntryCount();
    EXPECT_EQ(owner.entryCount(), 1);
    // To another program on this machine the markless entry is dead.
    RAccessLock other(dataFolder, 7);
    other.invalidateEntryCount();
    EXPECT_EQ(other.entryCount(), 0);
}

TEST_F(RAccessLockTest, ALockDestroyedWithoutRemovingItsEntryLeavesADeadEntry)
{
    {
        RAccessLock owner(dataFolder, 102);
        owner.setMode(PCollection::ReadWrite);
        owner.setExclusive(true);
        owner.writeEntry();
    }
    ASSERT_EQ(keys(), QStringList{"102"});
    RAccessLock next(dataFolder, 7);
    EXPECT_EQ(next.availableAccess(), PCollection::ReadWrite);
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(RAccessLockTest, ProgramsSharingASessionNumberBothHoldTheirMarks)
{
    RAccessLock a(dataFolder, 101);
    RAccessLock b(dataFolder, 101);
    a.setMode(PCollection::ReadWrite);
    b.setMode(PCollection::ReadWrite);
    a.writeEntry();
    b.writeEntry();
    EXPECT_TRUE(a.holdsOwnerMark());
    EXPECT_TRUE(b.holdsOwnerMark());
    RAccessLock other(dataFolder, 7);
    EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly);
}

TEST_F(RAccessLockTest, AClaimUnderANumberAnotherProgramHoldsWritesNothing)
{
    RAccessLock first(dataFolder, 101);
    ASSERT_EQ(first.claimAccess(PCollection::ReadWrite), PCollection::ReadWrite);
    const QString entry = RSettingsFile(lockPath, nullptr, group).stringValue(QStringLiteral("101"));
    ASSERT_FALSE(entry.isEmpty());
    // A second program that drew the same number must not take the entry
    // over: both would then write.
    RAccessLock second(dataFolder, 101);
    EXPECT_EQ(second.claimAccess(PCollection::ReadWrite), RAccessLock::NumberTaken);
    EXPECT_FALSE(second.holdsOwnerMark());
    EXPECT_EQ(RSettingsFile(lockPath, nullptr, group).stringValue(QStringLiteral("101")), entry);
    RAccessLock third(dataFolder, 102);
    EXPECT_EQ(third.claimAccess(PCollection::ReadWrite), PCollection::ReadOnly);
    EXPECT_TRUE(first.holdsOwnerMark());
    first.removeEntry();
    third.removeEntry();
    RAccessLock again(dataFolder, 101);
    EXPECT_EQ(again.claimAccess(PCollection::ReadWrite), PCollection::ReadWrite);
    again.removeEntry();
}

TEST_F(RAccessLockTest, EntryCountIsReadAgainAfterASecondAndAtOnceAfterOwnChanges)
{
    std::int64_t clock = 5000;
    RAccessLock lock(dataFolder, 42);
    lock.setClock([&clock] { return clock; });
    lock.setMode(PCollection::ReadWrite);
    lock.writeEntry();
    EXPECT_EQ(lock.entryCount(), 1);

    // Another program comes and goes: seen only once the count is a second old.
    writeEntries({{"101", entry(QDateTime::currentDateTime(), "R")}});
    clock += RAccessLock::CountCacheMs - 1;
    EXPECT_EQ(lock.entryCount(), 1);
    clock += 1;
    EXPECT_EQ(lock.entryCount(), 2);
    QFile::remove(lockPath);
    EXPECT_EQ(lock.entryCount(), 2);
    lock.invalidateEntryCount();
    EXPECT_EQ(lock.entryCount(), 0);

    // This program's own writes and removals count at once, the clock
    // standing still, also those of its other collection objects.
    writeEntries({{"101", entry(QDateTime::currentDateTime(), "R")}});
    lock.writeEntry();
    EXPECT_EQ(lock.entryCount(), 2);
    RAccessLock sibling(dataFolder, 43);
    sibling.writeEntry();
    EXPECT_EQ(lock.entryCount(), 3);
    sibling.removeEntry();
    EXPECT_EQ(lock.entryCount(), 2);
    lock.removeEntry();
    EXPECT_EQ(lock.entryCount(), 1);
    // ... and so do the dead entries that its own check removes.
    writeEntries({{"102", entry(QDateTime::currentDateTime().addSecs(-3600), "RW")}});
    clock += RAccessLock::CountCacheMs;
    EXPECT_EQ(lock.entryCount(), 1); // not counted, though still in the file
    EXPECT_EQ(keys().size(), 2);
    EXPECT_EQ(lock.availableAccess(), PCollection::ReadWrite);
    EXPECT_EQ(keys(), QStringList{"101"});
    EXPECT_EQ(lock.entryCount(), 1);
}

TEST_F(RAccessLockTest, ExclusiveOnlyWhileWriting)
{
    RAccessLock lock(dataFolder, 7);
    lock.setMode(PCollection::ReadOnly);
    EXPECT_FALSE(lock.setExclusive(true));
    EXPECT_FALSE(lock.isExclusive());
    lock.setMode(PCollection::ReadWrite);
    EXPECT_TRUE(lock.setExclusive(true));
    EXPECT_TRUE(lock.isExclusive());
}

TEST_F(RAccessLockTest, EntriesAreWrittenAndRemovedWithoutTouchingOthers)
{
    writeEntries({{"101", entry(QDateTime::currentDateTime(), "R")}});
    RAccessLock lock(dataFolder, 42);
    lock.setMode(PCollection::ReadWrite);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    lock.writeEntry();
    EXPECT_EQ(lock.entryCount(), 2);

    const QStringList fields =
        RSettingsFile(lockPath, nullptr, group).stringValue(QStringLiteral("42")).split('\t');
    ASSERT_EQ(fields.size(), 5);
    const QDateTime written = QDateTime::fromString(fields[0], Qt::ISODate);
    EXPECT_TRUE(written.isValid());
    EXPECT_GE(written, before);
    EXPECT_EQ(fields[1], userName() + QLatin1Char('@') + computerName());
    EXPECT_EQ(fields[2], QStringLiteral("RW"));

    lock.setExclusive(true);
    lock.writeEntry();
    EXPECT_EQ(modeOf(RSettingsFile(lockPath, nullptr, group).stringValue("42")), QLatin1String("RWL"));
    lock.setMode(PCollection::ReadOnly);
    lock.writeEntry();
    EXPECT_EQ(modeOf(RSettingsFile(lockPath, nullptr, group).stringValue("42")), QLatin1String("R"));

    lock.removeEntry();
    EXPECT_EQ(keys(), QStringList{"101"});
    EXPECT_TRUE(RAccessLock::hasEntries(dataFolder));
}

TEST_F(RAccessLockTest, EntriesWrittenAtTheSameTimeAreAllKept)
{
    // Each entry is a read-modify-write of the whole file; writers that run
    // at the same time (lock threads, other programs) must not put back a
    // copy without the others' entries.
    constexpr int PerWriter = 60;
    auto writer = [this](int first) {
        for (int i = 0; i < PerWriter; ++i) {
            RAccessLock lock(dataFolder, first + i);
            lock.setMode(PCollection::ReadOnly);
            lock.writeEntry();
        }
    };
    std::unique_ptr<QThread> a(QThread::create(writer, 1000));
    std::unique_ptr<QThread> b(QThread::create(writer, 2000));
    std::unique_ptr<QThread> c(QThread::create(writer, 3000));
    a->start();
    b->start();
    c->start();
    EXPECT_TRUE(a->wait(60000));
    EXPECT_TRUE(b->wait(60000));
    EXPECT_TRUE(c->wait(60000));
    EXPECT_EQ(keys().size(), 3 * PerWriter);
}

TEST_F(RAccessLockTest, ThreadWritesAtOnceRefreshesOnWakeAndStops)
{
    RAccessLock lock(dataFolder, 42);
    lock.setMode(PCollection::ReadWrite);
    AccessLockThread thread(&lock);
    thread.start();
    auto value = [&] { return RSettingsFile(lockPath, nullptr, group).stringValue("42"); };
    ASSERT_TRUE(waitFor([&] { return modeOf(value()) == QLatin1String("RW"); }));

    lock.setExclusive(true);
    thread.refresh();
    EXPECT_TRUE(waitFor([&] { return modeOf(value()) == QLatin1String("RWL"); }));

    thread.stop();
    EXPECT_TRUE(thread.wait(10000));
    EXPECT_TRUE(thread.isFinished());
    lock.removeEntry();
    EXPECT_EQ(lock.entryCount(), 0);
}

TEST(AccessLockThread, DestroyingARunningThreadStopsIt)
{
    QTemporaryDir dir;
    RAccessLock lock(dir.path() + QStringLiteral("/"), 1);
    auto thread = std::make_unique<AccessLockThread>(&lock);
    thread->start();
    EXPECT_TRUE(waitFor([&] { return lock.entryCount() == 1; }));
    thread.reset(); // must neither hang nor abort
}

// Collections of the test format, opened in this process and in a second
// program.
class CollectionLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestFormats();
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/shared.hux");
        HUXCollection c(path, QString());
        QList<HUXVariable *> meta;
        HUXCollection::createMandatoryMetaVariables(meta);
        ASSERT_EQ(c.create(meta, {}, 0, 0, 0, 0, 0), HUX::NoErr);
        deleteVariables(meta);
        dataFolder = c.dataDirectory();
        lockPath = dataFolder + QStringLiteral(".access");
    }

    void TearDown() override
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.write("close\n");
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
        restoreProgramFormats();
    }

    // Starts the second program on the collection; its report line.
    QString startHolder(const QStringList &extra = {})
    {
        // The holder is built beside this program.
        holder.setProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                          + QStringLiteral(TIDESCOPE_LOCK_HOLDER));
        holder.setArguments(QStringList{path} + extra);
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start();
        if (!holder.waitForStarted(10000))
            return QString();
        while (!holder.canReadLine()) {
            if (!holder.waitForReadyRead(20000))
                return QString();
        }
        return QString::fromLatin1(holder.readLine()).trimmed();
    }

    bool closeHolder()
    {
        holder.write("close\n");
        holder.closeWriteChannel();
        if (!holder.waitForFinished(20000))
            return false;
        return QString::fromLatin1(holder.readAll()).contains(QLatin1String("closed"))
            && holder.exitCode() == 0;
    }

    QStringList lockKeys() const { return RSettingsFile(lockPath, nullptr, group).keys(); }

    QTemporaryDir dir;
    QString path;
    QString dataFolder;
    QString lockPath;
    QProcess holder;
};

TEST_F(CollectionLockTest, LockFileHoldsALiveEntryOnlyWhileOpen)
{
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    const QString own = QString::number(c.sessionNumber());
    EXPECT_GE(c.sessionNumber(), 0);
    EXPECT_LE(c.sessionNumber(), 32767);
    EXPECT_EQ(lockKeys(), QStringList{own});
    EXPECT_TRUE(HUXCollection::isInUse(path));
    EXPECT_EQ(c.accessLockState(), 1);
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadWrite);

    // The entry is live: another opener is limited to reading.
    RAccessLock other(c.dataDirectory(), (c.sessionNumber() + 1) % 32768);
    EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly);

    c.close();
    EXPECT_TRUE(lockKeys().isEmpty());
    EXPECT_FALSE(HUXCollection::isInUse(path));
    // The owner marks' file stays for the next programs, and holds no data.
    EXPECT_TRUE(QFileInfo::exists(lockPath + QStringLiteral(".locks")));
    EXPECT_EQ(QFileInfo(lockPath + QStringLiteral(".locks")).size(), 0);
    EXPECT_EQ(c.openMode(), PCollection::NoAccess);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(CollectionLockTest, ExclusiveAccessIsRefusedWhileReadingAndRewrittenAtOnceWhileWriting)
{
    HUXCollection reader(path, QString());
    ASSERT_EQ(reader.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    EXPECT_FALSE(reader.setExclusiveAccess(true));
    const QString readerKey = QString::number(reader.sessionNumber());
    EXPECT_EQ(modeOf(RSettingsFile(lockPath, nullptr, group).stringValue(readerKey)), QLatin1String("R"));
    reader.close();

    HUXCollection writer(path, QString());
    ASSERT_EQ(writer.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    const QString key = QString::number(writer.sessionNumber());
    auto value = [&] { return RSettingsFile(lockPath, nullptr, group).stringValue(key); };
    EXPECT_TRUE(writer.setExclusiveAccess(true));
    EXPECT_TRUE(waitFor([&] { return modeOf(value()) == QLatin1String("RWL"); }));
    EXPECT_TRUE(writer.setExclusiveAccess(false));
    EXPECT_TRUE(waitFor([&] { return modeOf(value()) == QLatin1String("RW"); }));
}

TEST_F(CollectionLockTest, ASecondProgramGetsReadOnlyAccessWhileTheFirstWrites)
{
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);

    const QString report = startHolder();
    const QStringList fields = report.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 4) << report.toStdString();
    EXPECT_EQ(fields[0], QStringLiteral("opened"));
    EXPECT_EQ(fields[1].toInt(), int(HUX::CollReadOnly));
    EXPECT_EQ(fields[2].toInt(), PCollection::ReadOnly);
    const QString holderKey = fields[3];

    // While the other program reads, this one keeps writing but reports
    // read-only as its effective mode, once its count of the entries (read
    // again at most once a second) has caught up.
    EXPECT_TRUE(waitFor([&] { return c.accessLockState() == 2; }));
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadOnly);
    EXPECT_TRUE(lockKeys().contains(holderKey));
    EXPECT_EQ(modeOf(RSettingsFile(lockPath, nullptr, group).stringValue(holderKey)), QLatin1String("R"));

    ASSERT_TRUE(closeHolder());
    EXPECT_FALSE(lockKeys().contains(holderKey));
    EXPECT_TRUE(waitFor([&] { return c.accessLockState() == 1; }));
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadWrite);
}

// Whether a program holds the owner mark of a session number in the marks
// file that is there now.
bool markHeld(const QString &marksFile, int session)
{
    const int fd = ::open(QFile::encodeName(marksFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = session;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The marks file replaced while two programs have the collection open: the
// other program marks again at its next refresh, this one only at its own,
// minutes later. Meanwhile this program's count must still hold its own
// entry beside the other's, and its effective mode stay read-only.
TEST_F(CollectionLockTest, AWriterWithoutItsMarkStaysReadOnlyBesideAnotherProgram)
{
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    const QString report = startHolder({QStringLiteral("readonly"), QStringLiteral("refresh=100")});
    const QStringList fields = report.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 4) << report.toStdString();
    ASSERT_EQ(fields[1].toInt(), int(HUX::CollReadOnly)) << report.toStdString();
    const int holderSession = fields[3].toInt();
    ASSERT_TRUE(waitFor([&] { return c.accessLockState() == 2; }));
    ASSERT_EQ(c.effectiveAccessMode(), PCollection::ReadOnly);

    const QString marks = lockPath + QStringLiteral(".locks");
    ASSERT_TRUE(QFile::remove(marks));
    {
        QFile fresh(marks);
        ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(waitFor([&] { return markHeld(marks, holderSession); }));
    ASSERT_FALSE(markHeld(marks, c.sessionNumber()));
    // Past the count's cache: the count read from the file as it is now.
    QThread::msleep(RAccessLock::CountCacheMs + 100);
    EXPECT_EQ(c.accessLockState(), 2);
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadOnly);
    EXPECT_TRUE(lockKeys().contains(QString::number(c.sessionNumber())));
    ASSERT_TRUE(closeHolder());
    EXPECT_TRUE(waitFor([&] { return c.accessLockState() == 1; }));
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadWrite);
}

TEST_F(CollectionLockTest, AProgramThatWritesLimitsTheNextOpenerToReading)
{
    const QString report = startHolder();
    ASSERT_TRUE(report.startsWith(openedForWriting())) << report.toStdString();

    HUXCollection c(path, QString());
    EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::CollReadOnly);
    EXPECT_EQ(c.openMode(), PCollection::ReadOnly);
    EXPECT_TRUE(c.isOpen());
    c.close();

    ASSERT_TRUE(closeHolder());
    EXPECT_TRUE(lockKeys().isEmpty());

    HUXCollection again(path, QString());
    EXPECT_EQ(again.open(PCollection::ReadWrite, QString()), HUX::NoErr);
}

TEST_F(CollectionLockTest, AnExclusiveHolderRefusesTheOpen)
{
    const QString report = startHolder({QStringLiteral("exclusive")});
    ASSERT_TRUE(report.startsWith(openedForWriting())) << report.toStdString();

    HUXCollection c(path, QString());
    EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::CollOpenErr);
    EXPECT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollOpenErr);
    EXPECT_FALSE(c.isOpen());
    ASSERT_TRUE(closeHolder());
    EXPECT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
}

TEST_F(CollectionLockTest, AKilledWriterDoesNotLimitTheNextOpener)
{
    const QString report = startHolder();
    ASSERT_TRUE(report.startsWith(openedForWriting())) << report.toStdString();
    const QString holderKey = report.section(QLatin1Char(' '), 3);
    ASSERT_TRUE(lockKeys().contains(holderKey));
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(20000));
    ASSERT_TRUE(lockKeys().contains(holderKey)); // a killed program cannot remove its entry

    HUXCollection c(path, QString());
    EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadWrite);
    EXPECT_EQ(lockKeys(), QStringList{QString::number(c.sessionNumber())});
}

TEST_F(CollectionLockTest, ALiveWriterStaysLiveWhileItsThreadReplacesTheLockFile)
{
    // Each refresh replaces ".access" by a rename; the writer must stay seen
    // through many of them.
    const QString report = startHolder({QStringLiteral("refresh=25")});
    ASSERT_TRUE(report.startsWith(openedForWriting())) << report.toStdString();
    const QString holderKey = report.section(QLatin1Char(' '), 3);

    // A rewrite shows as a new file, or at least a new modification time.
    auto fileId = [&] {
        struct stat st = {};
        ::stat(QFile::encodeName(lockPath).constData(), &st);
        return QPair<qint64, qint64>(qint64(st.st_ino), qint64(st.st_mtim.tv_nsec));
    };
    RAccessLock other(dataFolder, (holderKey.toInt() + 1) % 32768);
    int rewrites = 0;
    auto last = fileId();
    while (rewrites < 8) {
        ASSERT_TRUE(waitFor([&] { return fileId() != last; })) << rewrites;
        last = fileId();
        ++rewrites;
        EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly) << rewrites;
        EXPECT_TRUE(lockKeys().contains(holderKey)) << rewrites;
    }

    HUXCollection c(path, QString());
    EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::CollReadOnly);
    c.close();
    ASSERT_TRUE(closeHolder());
    EXPECT_TRUE(lockKeys().isEmpty());
}

TEST_F(CollectionLockTest, AKilledReaderStopsLimitingTheWriter)
{
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    const QString report = startHolder();
    ASSERT_EQ(report.section(QLatin1Char(' '), 0, 2),
              QStringLiteral("opened %1 %2").arg(int(HUX::CollReadOnly)).arg(PCollection::ReadOnly))
        << report.toStdString();
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadOnly);
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(20000));

    // The count is read again at most once a second.
    EXPECT_TRUE(waitFor([&] { return c.accessLockState() == 1; }));
    EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadWrite);
}

// A stale entry goes; one whose time cannot be read counts as just
// refreshed and holds the collection in its mode.
TEST_F(CollectionLockTest, StaleEntriesGoAndDamagedTimesCountAsLive)
{
    {
        RSettingsFile lock(lockPath, nullptr, group);
        lock.setValue(QStringLiteral("30001"),
                      entry(QDateTime::currentDateTime().addSecs(-3600), QStringLiteral("RWL")));
        lock.setValue(QStringLiteral("30003"), QStringLiteral("never\tx@y\tRW"));
    }
    {
        HUXCollection c(path, QString());
        EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::CollReadOnly);
        EXPECT_EQ(c.effectiveAccessMode(), PCollection::ReadOnly);
        QStringList expected{QString::number(c.sessionNumber()), QStringLiteral("30003")};
        expected.sort();
        EXPECT_EQ(lockKeys(), expected);
    }
    {
        RSettingsFile lock(lockPath, nullptr, group);
        lock.setValue(QStringLiteral("30002"), QStringLiteral("not a time\tx@y\tRWL"));
    }
    HUXCollection c(path, QString());
    EXPECT_NE(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    EXPECT_EQ(lockKeys(), (QStringList{QStringLiteral("30002"), QStringLiteral("30003")}));
}

TEST_F(CollectionLockTest, SessionNumbersOfProgramsStartedTogetherDiffer)
{
    // Back ends opened within the same second: a generator seeded with the
    // time would give them all one number, and so one key in the lock file.
    QSet<int> numbers;
    for (int i = 0; i < 20; ++i) {
        HUXCollection c(path, QString());
        ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
        numbers.insert(c.sessionNumber());
    }
    EXPECT_GT(numbers.size(), 1);
    EXPECT_TRUE(lockKeys().isEmpty());
}

} // namespace
