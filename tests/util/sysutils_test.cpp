/*
 * Checks the system helpers: user and computer names, the collection log line, byte swapping,
 * running programs, and freeing the GSW tables. The process tests start real programs from /bin
 * and pass data through a temporary directory, so they need a Unix system. Results are judged by
 * return codes, file contents and elapsed time. The table test works on pointers shared by the
 * whole program, so it must begin and end with nothing loaded.
 */
#include "sysutils.h"

#include "gswdata.h"
#include "platform.h"
#include "testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace sysutils_test {

namespace {

TEST(SystemNames, UserAndComputer)
{
    // The effective user counts, which differs from the login user when the program runs under
    // another identity.
    const struct passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(userName(), QString::fromLocal8Bit(pw->pw_name));
    EXPECT_FALSE(computerName().isEmpty());
    EXPECT_LE(computerName().size(), 15);
    EXPECT_FALSE(computerName().contains('.'));
    // Read once: later calls give the same text.
    EXPECT_EQ(computerName(), computerName());
}

// A line has four fields separated by tabs: time, user@computer, action and detail. An empty user
// name is replaced by that of the system user, while a given one such as Editor is kept.
TEST(SystemNames, CollectionLogLine)
{
    // ISO times of equal form sort as text in the order of time, so the stamp can be checked by
    // plain comparison between two readings of the clock. Equality is allowed because the text has
    // whole seconds only.
    const QString before = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QString line = collectionLogLine("DELETESTATION", "cast 12", "");
    const QString after = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QStringList f = line.split('\t');
    ASSERT_EQ(f.size(), 4);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(f[0]).hasMatch()) << f[0].toStdString();
    EXPECT_GE(f[0], before);
    EXPECT_LE(f[0], after);
    EXPECT_EQ(f[1], userName() + "@" + computerName());
    EXPECT_EQ(f[2], "DELETESTATION");
    EXPECT_EQ(f[3], "cast 12");

    const QStringList g = collectionLogLine("IMPORT", "/data/a.cnv", "Editor").split('\t');
    EXPECT_EQ(g[1], "Editor@" + computerName());
    EXPECT_EQ(g[3], "/data/a.cnv");
}

TEST(SystemNames, IdealThreadCount)
{
    EXPECT_GE(idealThreadCount(), 1);
}

// The count is in items, not bytes: two 16-bit items cover four bytes. Swapping is done in place.
TEST(ByteSwapping, ReversesEachItem)
{
    unsigned char b16[] = {1, 2, 3, 4};
    swapBytes16(b16, 2);
    EXPECT_EQ(0, std::memcmp(b16, "\x02\x01\x04\x03", 4));

    unsigned char b32[] = {1, 2, 3, 4, 5, 6, 7, 8};
    swapBytes32(b32, 1);
    EXPECT_EQ(0, std::memcmp(b32, "\x04\x03\x02\x01\x05\x06\x07\x08", 8)) << "only count items change";

    unsigned char b64[] = {1, 2, 3, 4, 5, 6, 7, 8};
    swapBytes64(b64, 1);
    EXPECT_EQ(0, std::memcmp(b64, "\x08\x07\x06\x05\x04\x03\x02\x01", 8));

    unsigned char zero[] = {1, 2};
    swapBytes16(zero, 0);
    EXPECT_EQ(0, std::memcmp(zero, "\x01\x02", 2));

    // A big-endian double reads back as the same value after a swap.
    const unsigned char bigEndianPi[] = {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18};
    // The bytes are copied into a real double instead of being read through a cast pointer, which
    // could break alignment and aliasing rules. The expected value assumes a little-endian
    // machine.
    double pi;
    std::memcpy(&pi, bigEndianPi, 8);
    swapItemBytes(&pi, 1, 8);
    EXPECT_DOUBLE_EQ(pi, 3.141592653589793);

    // Item sizes 3 and 1 leave the data as it is, so a caller gets no sign that an odd size was
    // not swapped.
    unsigned char three[] = {1, 2, 3};
    swapItemBytes(three, 1, 3);
    EXPECT_EQ(0, std::memcmp(three, "\x01\x02\x03", 3));
    unsigned char one[] = {9, 8};
    swapItemBytes(one, 2, 1);
    EXPECT_EQ(0, std::memcmp(one, "\x09\x08", 2));
}

TEST(Processes, RunProcessExitCodesAndOutput)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    ASSERT_TRUE(testsupport::writeBytes(out, "old contents that must go\n"));

    // One command covers three things: pwd shows the working directory, cat returns the given
    // input, and the exact comparison shows that the old file contents were replaced.
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "pwd; cat"}, "input text\n", out, dir.path()), 0);
    EXPECT_EQ(testsupport::readBytes(out), QByteArray(QFile::encodeName(dir.path()) + "\ninput text\n"));

    // The program's own exit code is passed on, while a program that cannot be started gives 1. A
    // caller therefore cannot tell that failure from a program that itself exits with 1.
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "exit 7"}, QByteArray(), out, QString()), 7);
    EXPECT_EQ(runProcess(dir.filePath("no-such-program"), {}, QByteArray(), out, QString()), 1);
    // Arguments reach the program as they are, never through a shell.
    EXPECT_EQ(runProcess("/bin/echo", {"a b", "$HOME", ";", "x"}, QByteArray(), out, QString()), 0);
    EXPECT_EQ(testsupport::readBytes(out), QByteArray("a b $HOME ; x\n"));
    // A program that reads its input ends when no input is given.
    EXPECT_EQ(runProcess("/bin/cat", {}, QByteArray(), out, QString()), 0);
    // A crash is not reported as success.
    EXPECT_NE(runProcess("/bin/sh", {"-c", "kill -SEGV $$"}, QByteArray(), out, QString()), 0);
}

// Reaching the limit gives 2. The program would sleep for 30 seconds, so finishing in under 20
// proves that it was stopped, while leaving a slow machine plenty of time.
TEST(Processes, RunProcessTimeout)
{
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runProcess("/bin/sleep", {"30"}, QByteArray(), dir.filePath("o"), QString(), 300), 2);
    EXPECT_LT(timer.elapsed(), 20000) << "the program is killed at the limit";
    // A longer limit lets a slower program finish.
    EXPECT_EQ(runProcess("/bin/sleep", {"0.5"}, QByteArray(), dir.filePath("o"), QString(), 60000), 0);
    EXPECT_EQ(DefaultProcessTimeoutMs, 30000);
}

TEST(Processes, StartDetachedReportsFailure)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("started");
    // The file name is relative, so the marker appears in the temporary directory only if the
    // working directory was applied.
    EXPECT_EQ(startDetachedProcess("/bin/sh", {"-c", "touch started"}, dir.path()), 0);
    // The call returns without waiting for the program, so the marker is polled for at most 100
    // times 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
        usleep(50000);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_NE(startDetachedProcess(dir.filePath("no-such-program"), {}, QString()), 0);
    EXPECT_NE(startDetachedProcess("", {}, QString()), 0);
}

// The tables must come from new[], to match how freeGswData releases them. Their contents are
// never read here, so they stay uninitialised.
TEST(GswTables, FreeOnlyWhenLoaded)
{
    using namespace GswData;
    EXPECT_FALSE(isLoaded());
    freeGswData();
    longitudes = new double[LongitudeCount];
    latitudes = new double[LatitudeCount];
    pressures = new double[PressureCount];
    levelCounts = new double[LatitudeCount * LongitudeCount];
    saarTable = new double[PressureCount * LatitudeCount * LongitudeCount];
    deltaSATable = new double[PressureCount * LatitudeCount * LongitudeCount];
    EXPECT_TRUE(isLoaded());
    freeGswData();
    EXPECT_FALSE(isLoaded());
    // The list is built after the release and copies the pointers as they are then. They must be
    // null, or isLoaded would report tables that no longer exist.
    for (double *t : {longitudes, latitudes, pressures, levelCounts, saarTable, deltaSATable})
        EXPECT_EQ(t, nullptr);
    // A second call finds nothing to free (the address sanitizer would catch
    // a double free).
    freeGswData();
}

} // namespace

} // namespace sysutils_test
