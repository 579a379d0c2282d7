// The window of bytes read ahead: what it answers from what it holds, where
// it fills itself, and what it refuses.

#include "rreadahead.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace rreadahead_test {
namespace {

// Byte k of the file.
char byteAt(qint64 k)
{
    return static_cast<char>((k * 7 + k / 251) & 0xff);
}

class ReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QByteArray bytes(static_cast<int>(Size), '\0');
        for (qint64 k = 0; k < Size; ++k)
            bytes[static_cast<int>(k)] = byteAt(k);
        QFile file(dir.filePath(QStringLiteral("f")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), Size);
        file.close();
        fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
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

} // namespace
} // namespace rreadahead_test
