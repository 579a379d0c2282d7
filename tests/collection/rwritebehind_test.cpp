/*
 * Sends byte runs through RWriteBehind into a temporary file and compares the file with a model
 * built in memory. A list of Write entries drives both sides: bytesOf turns an entry's index into
 * its bytes, append takes them, and expected lays the same bytes into a QByteArray. The fixture
 * owns the descriptor, which has to outlive the RWriteBehind on it because the destructor may
 * still write. The comparisons read the file by its path.
 */
#include "rwritebehind.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rwritebehind_test {

namespace {

constexpr qint64 Piece = 4096;

struct Write
{
    qint64 offset;
    qint64 length;
};

// Bytes of write k: a pattern of its own, so that a piece written at the
// wrong place or out of order shows.
QByteArray bytesOf(int k, qint64 length)
{
    QByteArray b(static_cast<int>(length), '\0');
    // The letter moves on after 97 bytes and starts 7 further for each write: write 0 begins with
    // 'A', write 1 with 'H', and byte 97 of write 1 is 'I'. Two writes start alike only when their
    // indices differ by a multiple of 26.
    for (int i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>('A' + (k * 7 + i / 97) % 26);
    return b;
}

// What the file holds after the writes, applied in order.
QByteArray expected(const std::vector<Write> &writes)
{
    QByteArray file;
    for (size_t k = 0; k < writes.size(); ++k) {
        const Write &w = writes[k];
        // Grow with zeros only when the write ends past the current end, since a hole in a file
        // reads back as zeros. After {0, 500} and {9000, 300} the size is 9300 and bytes 500 to
        // 8999 are zero.
        if (file.size() < w.offset + w.length)
            file.append(QByteArray(static_cast<int>(w.offset + w.length - file.size()), '\0'));
        const QByteArray b = bytesOf(static_cast<int>(k), w.length);
        std::copy(b.begin(), b.end(), file.begin() + w.offset);
    }
    return file;
}

class WriteBehind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("data"));
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        // gtest calls TearDown after a failed SetUp too, so fd may still be -1.
        if (fd >= 0)
            ::close(fd);
    }
    QByteArray fileBytes() const
    {
        QFile f(path);
        // The marker keeps an unreadable file from passing for an empty one; expected yields only
        // capitals and zeros and never equals it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    QString path;
    int fd = -1;
};

TEST_F(WriteBehind, TheFileHoldsEveryAppendInOrderOnceFinished)
{
    const struct Case
    {
        const char *name;
        std::vector<Write> writes;
    } cases[] = {
        {"one small run", {{0, 100}, {100, 250}, {350, 1}}},
        {"a run of many pieces", [] {
             std::vector<Write> w;
             // Each write starts where the one before ended: 1 byte at 0, 132 at 1, 263 at 133.
             for (qint64 at = 0, k = 0; k < 300; ++k) {
                 const qint64 n = 1 + (k * 131) % 700;
                 w.push_back({at, n});
                 at += n;
             }
             return w;
         }()},
        {"exactly a piece, then exactly another", {{0, Piece}, {Piece, Piece}, {2 * Piece, 10}}},
        {"longer than a piece between short ones", {{0, 10}, {10, 3 * Piece + 5}, {3 * Piece + 15, 20}}},
        {"a jump forward leaves a hole", {{0, 500}, {9000, 300}, {9300, 40}}},
        {"back over earlier bytes: the later ones win", {{0, 3000}, {3000, 3000}, {1000, 200}, {6000, 10}}},
        {"nothing at all", {{0, 0}}},
    };
    for (const Case &c : cases) {
        // The cases share one descriptor; without this, bytes of a longer earlier case would
        // remain behind a shorter one.
        ASSERT_EQ(ftruncate(fd, 0), 0);
        {
            RWriteBehind behind(fd, Piece);
            for (size_t k = 0; k < c.writes.size(); ++k) {
                // b is gone after each pass, so append must not need the caller's buffer once it
                // has returned.
                const QByteArray b = bytesOf(static_cast<int>(k), c.writes[k].length);
                ASSERT_TRUE(behind.append(c.writes[k].offset, b.constData(), b.size())) << c.name << ", write " << k;
            }
            ASSERT_TRUE(behind.finish()) << c.name;
            // Read while the object lives: finish alone must have put them there.
            EXPECT_TRUE(fileBytes() == expected(c.writes)) << c.name;
        }
        EXPECT_TRUE(fileBytes() == expected(c.writes)) << c.name << ", after the end";
    }
}

// The 3000 bytes fill less than one piece and finish is not called, so the destructor has to write
// them.
TEST_F(WriteBehind, BytesLeftAtTheEndGoOut)
{
    const std::vector<Write> writes{{0, 1000}, {1000, 2000}};
    {
        RWriteBehind behind(fd, Piece);
        for (size_t k = 0; k < writes.size(); ++k) {
            const QByteArray b = bytesOf(static_cast<int>(k), writes[k].length);
            ASSERT_TRUE(behind.append(writes[k].offset, b.constData(), b.size()));
        }
    }
    EXPECT_TRUE(fileBytes() == expected(writes));
}

TEST_F(WriteBehind, AFailedWriteFailsEveryLaterCall)
{
    // A descriptor open for reading only: every write to it fails.
    const int readOnly = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    {
        RWriteBehind behind(readOnly, Piece);
        const QByteArray b = bytesOf(0, 100);
        // The first bytes only wait in a piece, or fail at once.
        behind.append(0, b.constData(), b.size());
        // EBADF is the system's error for writing to a descriptor opened for reading only.
        EXPECT_FALSE(behind.finish());
        EXPECT_TRUE(behind.failed());
        EXPECT_EQ(behind.error(), EBADF);
        EXPECT_FALSE(behind.append(100, b.constData(), b.size()));
        EXPECT_FALSE(behind.finish());
        const QByteArray big = bytesOf(1, 3 * Piece);
        EXPECT_FALSE(behind.append(200, big.constData(), big.size()));
    }
    ::close(readOnly);
    EXPECT_EQ(fileBytes().size(), 0);

    RWriteBehind behind(fd, Piece);
    EXPECT_FALSE(behind.append(-1, "x", 1)) << "a negative offset";
    EXPECT_FALSE(behind.append(0, nullptr, 5)) << "no bytes";
    EXPECT_TRUE(behind.finish()) << "refused calls are no failed write";
}

TEST_F(WriteBehind, FinishFromAnotherThreadWhileAppending)
{
    std::vector<Write> writes;
    for (qint64 at = 0, k = 0; k < 2000; ++k) {
        const qint64 n = 1 + (k * 37) % 900;
        writes.push_back({at, n});
        at += n;
    }
    {
        RWriteBehind behind(fd, Piece);
        std::atomic<bool> done{false};
        std::atomic<int> finished{0};
        std::thread other([&] {
            while (!done.load()) {
                if (behind.finish())
                    ++finished;
            }
        });
        for (size_t k = 0; k < writes.size(); ++k) {
            const QByteArray b = bytesOf(static_cast<int>(k), writes[k].length);
            ASSERT_TRUE(behind.append(writes[k].offset, b.constData(), b.size()));
        }
        done = true;
        // Join before the block ends: the thread uses behind, done and finished by reference.
        other.join();
        EXPECT_GT(finished.load(), 0);
        // The other thread's last finish may have started before the last append, so only this one
        // is sure to cover it.
        ASSERT_TRUE(behind.finish());
    }
    EXPECT_TRUE(fileBytes() == expected(writes));
}

} // namespace

} // namespace rwritebehind_test
