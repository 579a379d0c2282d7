// The window of bytes read ahead: what it answers from what it holds, where
// it fills itself, and what it refuses.

#include "rreadahead.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace rreadahead_test {
namespace {

// Byte k of the file.
char byteAt(qint64 k)
{
    return static_cast<char>((k * 7 + k / 251) & 0xff);
}

// The first size bytes of the pattern byteAt gives.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(static_cast<int>(size), '\0');
    for (qint64 k = 0; k < size; ++k)
        bytes[static_cast<int>(k)] = byteAt(k);
    return bytes;
}

// A file of the given bytes in dir, open as flags say; closed with it.
struct TestFile
{
    TestFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes, int flags)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            file.close();
            fd = ::open(QFile::encodeName(path).constData(), flags);
        }
    }
    ~TestFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TestFile(const TestFile &) = delete;
    TestFile &operator=(const TestFile &) = delete;
    int fd = -1;
};

class ReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file.reset(new TestFile(dir, "f", patternBytes(Size), O_RDONLY));
        fd = file->fd;
        ASSERT_GE(fd, 0);
    }
    static bool same(const char *p, qint64 offset, qint64 n)
    {
        for (qint64 k = 0; k < n; ++k)
            if (p[k] != byteAt(offset + k))
                return false;
        return true;
    }

    static constexpr qint64 Size = 3 * RReadAhead::Bytes / 2 + 17;
    QTemporaryDir dir;
    std::unique_ptr<TestFile> file;
    int fd = -1;
};

TEST_F(ReadAheadTest, RunsOfReadsAreAnsweredFromTheWindowAndRefillItWhereTheyLeaveIt)
{
    RReadAhead ahead;
    EXPECT_EQ(ahead.held(0, 1), nullptr);
    // Each read in turn: where it starts, how long, whether the window held
    // it before the read.
    struct Case
    {
        qint64 offset;
        qint64 n;
        bool held;
    } cases[] = {
        {100, 50, false},                        // fills from 100
        {150, 1000, true},                       // goes on inside
        {100, RReadAhead::Bytes, true},          // the whole window
        {100 + RReadAhead::Bytes - 10, 20, false}, // crosses its end: refills there
        {Size - 30, 30, true},                   // the end of the file, in the refilled window
        {50, 10, false},                         // back before it
        {Size - 1, 1, false},                    // the last byte alone
        {0, 0, false},                           // nothing, where the window is not
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", " << c.n << " bytes");
        EXPECT_EQ(ahead.held(c.offset, c.n) != nullptr, c.held);
        const char *p = ahead.bytes(fd, c.offset, c.n);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(same(p, c.offset, c.n));
        EXPECT_EQ(ahead.held(c.offset, c.n), p);
    }
    ahead.drop();
    EXPECT_EQ(ahead.held(Size - 1, 1), nullptr);
    // Released, as at a close: nothing held, and the next read fills anew.
    ASSERT_NE(ahead.bytes(fd, 10, 20), nullptr);
    ahead.release();
    EXPECT_EQ(ahead.held(10, 20), nullptr);
    const char *p = ahead.bytes(fd, Size - 20, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(same(p, Size - 20, 20));
}

TEST_F(ReadAheadTest, ReadsTheFileCannotGiveOrTheWindowCannotHoldAreRefused)
{
    RReadAhead ahead;
    struct Case
    {
        const char *what;
        int fd;
        qint64 offset;
        qint64 n;
    } cases[] = {
        {"beyond the end of the file", fd, Size - 5, 10},
        {"wholly past the end", fd, Size + 100, 1},
        {"longer than the window", fd, 0, RReadAhead::Bytes + 1},
        {"a negative offset", fd, -1, 4},
        {"a negative length", fd, 0, -1},
        {"no file, where the window does not hold the bytes", -1, RReadAhead::Bytes + 100, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ahead.bytes(fd, 0, 16), nullptr);
        EXPECT_EQ(ahead.bytes(c.fd, c.offset, c.n), nullptr);
        // A refused read leaves nothing behind to answer from.
        EXPECT_EQ(ahead.held(0, 16), nullptr);
    }
}

// Runs over a file of many windows, as a reader takes stations out of one:
// pieces of several lengths, some of them across a window's end by more than
// the room kept for the unread end (so the run goes on through a read of its
// own), up to the file's last byte; each piece must be the file's bytes.
TEST(ReadAheadRuns, PiecesOfARunAreTheFilesBytesAcrossManyWindows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 size = 9 * RReadAhead::Bytes + 12345;
    const QByteArray bytes = patternBytes(size);
    const TestFile file(dir, "run", bytes, O_RDONLY);
    const int fd = file.fd;
    ASSERT_GE(fd, 0);
    const qint64 lengths[] = {2500, 1, 4097, RReadAhead::Bytes / 3, 333, RReadAhead::Bytes, 70000};
    for (const qint64 step : lengths) {
        SCOPED_TRACE(testing::Message() << "pieces of " << step << " bytes");
        RReadAhead ahead;
        qint64 offset = 0;
        int pieces = 0;
        for (; offset < size; offset += step, ++pieces) {
            const qint64 n = std::min(step, size - offset);
            const char *p = ahead.bytes(fd, offset, n);
            ASSERT_NE(p, nullptr) << "at " << offset;
            ASSERT_EQ(std::memcmp(p, bytes.constData() + offset, static_cast<size_t>(n)), 0) << "at " << offset;
        }
        // Past the end the run is refused, and the window left empty.
        EXPECT_EQ(ahead.bytes(fd, size - 10, 20), nullptr);
        EXPECT_EQ(ahead.held(size - 10, 10), nullptr);
        EXPECT_GT(pieces, 8);
    }
}

// Bytes written while a run reads ahead: the writer drops the window (as every
// owner does on a write), and the next read of the run sees what was written,
// never what was read ahead before.
TEST(ReadAheadRuns, ADropForgetsWhatWasReadAheadBeforeAWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 size = 6 * RReadAhead::Bytes;
    const TestFile file(dir, "written", QByteArray(static_cast<int>(size), 'a'), O_RDWR);
    const int fd = file.fd;
    ASSERT_GE(fd, 0);
    RReadAhead ahead;
    const qint64 step = 1000;
    qint64 offset = 0;
    // Into the second window, so that the third is being read ahead.
    for (; offset < RReadAhead::Bytes + 5 * step; offset += step)
        ASSERT_NE(ahead.bytes(fd, offset, step), nullptr);
    for (char mark = 'b'; mark < 'f'; ++mark) {
        SCOPED_TRACE(mark);
        // Everything from here to the file's end changes.
        const QByteArray changed(static_cast<int>(size - offset), mark);
        ahead.drop();
        ASSERT_EQ(::pwrite(fd, changed.constData(), static_cast<size_t>(changed.size()), offset),
                  changed.size());
        // The rest of the run, over the window ends where the bytes read
        // ahead would have been taken.
        qint64 at = offset;
        for (int k = 0; k < 300 && at + step <= size; ++k, at += step) {
            const char *p = ahead.bytes(fd, at, step);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(QByteArray(p, static_cast<int>(step)), QByteArray(static_cast<int>(step), mark))
                << "at " << at;
        }
        offset += step;
    }
    // Released in the middle of a run: the thread is gone, and a new run on
    // the same object starts afresh.
    ahead.release();
    const char *p = ahead.bytes(fd, 0, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(QByteArray(p, 10), QByteArray(10, 'a'));
    ahead.release();
}

} // namespace
} // namespace rreadahead_test
