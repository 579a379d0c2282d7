#include "rncvarcache.h"
#include "rnetcdffilereader.h"
#include <QFileInfo>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace rncvarcache_test {

namespace {

RNcHyperslab slab(std::initializer_list<int64_t> start, std::initializer_list<int64_t> count, int64_t total)
{
    RNcHyperslab h;
    int d = 0;
    for (int64_t s : start)
        h.start[d++] = s;
    d = 0;
    for (int64_t c : count) {
        h.count[d] = c;
        h.stride[d++] = 1;
    }
    h.total = total;
    return h;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An index entry laid out with python's struct ("<iiiiIq" and the arrays),
// so the layout is not checked against our own writer.
QByteArray pythonEntry(const QString &fields)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import struct, sys\n"
                            "v, n, t, s, a, o, *arr = [int(x) for x in sys.argv[1].split()]\n"
                            "sys.stdout.buffer.write(struct.pack('<iiiiIq%dq' % len(arr), v, n, t, s, a, o, *arr))\n"),
             fields});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

class NcVarCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        side = dir.path() + QStringLiteral("/");
    }

    QTemporaryDir dir;
    QString side;
};

TEST_F(NcVarCacheTest, BlocksRoundTripThroughFilesInTheDocumentedLayout)
{
    const std::vector<int16_t> shorts = {1, -2, 3, 32767, -32768, 6};
    const std::vector<double> doubles = {0.5, -1e10, 3.25};
    const RNcHyperslab a = slab({0, 2, 1}, {1, 6, 1}, 6);
    const RNcHyperslab b = slab({4}, {3}, 3);
    {
        RNcVarCache cache(nullptr, side, true);
        EXPECT_EQ(cache.load(), 0);
        EXPECT_TRUE(QFile::exists(cache.dataPath()));
        EXPECT_TRUE(cache.store(shorts.data(), 2, 7, 3, a));
        EXPECT_TRUE(cache.store(doubles.data(), 8, 2, 1, b));
        // One value is not worth a block.
        EXPECT_FALSE(cache.store(doubles.data(), 8, 2, 1, slab({0}, {1}, 1)));
        EXPECT_EQ(cache.entries().size(), 2);
        EXPECT_EQ(cache.find(2, 1, b), 1);
        EXPECT_EQ(cache.find(2, 1, slab({5}, {3}, 3)), -1);
        EXPECT_EQ(cache.find(7, 2, a), -1);
        // The blocks are on disk before the index is written.
        const QByteArray data = readAll(cache.dataPath());
        ASSERT_EQ(data.size(), 12 + 24);
        EXPECT_EQ(std::memcmp(data.constData(), shorts.data(), 12), 0);
        EXPECT_EQ(std::memcmp(data.constData() + 12, doubles.data(), 24), 0);
        cache.save();
    }

    // The index as python's struct lays it out (lastAccess compared apart).
    const QByteArray index = readAll(side + QStringLiteral("cache"));
    const QByteArray first = pythonEntry(QStringLiteral("7 3 6 2 0 0  0 2 1  1 6 1  1 1 1"));
    const QByteArray second = pythonEntry(QStringLiteral("2 1 3 8 0 12  4  3  1"));
    ASSERT_EQ(index.size(), 12 + first.size() + second.size());
    EXPECT_EQ(index.left(12), QByteArray("HUXCACHE6400"));
    const auto sameBut = [](const QByteArray &got, const QByteArray &want) {
        // bytes 16..19 hold the access time
        return got.left(16) == want.left(16) && got.mid(20) == want.mid(20);
    };
    EXPECT_TRUE(sameBut(index.mid(12, first.size()), first));
    EXPECT_TRUE(sameBut(index.mid(12 + first.size()), second));

    RNcVarCache again(nullptr, side, true);
    ASSERT_EQ(again.load(), 2);
    std::vector<int16_t> s(6, 0);
    std::vector<double> d(3, 0);
    EXPECT_TRUE(again.fetch(s.data(), 2, 7, 3, a));
    EXPECT_TRUE(again.fetch(d.data(), 8, 2, 1, b));
    EXPECT_EQ(s, shorts);
    EXPECT_EQ(d, doubles);
    EXPECT_TRUE(again.isDirty());
    // Asked with another element width the block would not fit the buffer.
    EXPECT_FALSE(again.fetch(s.data(), 2, 2, 1, b));
}

// A damaged index: another magic or too few bytes remove both files; an
// entry with impossible fields or cut short ends the list there.
TEST_F(NcVarCacheTest, DamagedIndexes)
{
    const QByteArray good = pythonEntry(QStringLiteral("1 1 4 4 0 0  0 4 1"));
    const QByteArray goodTwo = pythonEntry(QStringLiteral("2 1 4 4 0 16  0 4 1"));
    struct Case
    {
        const char *what;
        QByteArray index;
        int entries; // -1: both files removed
    };
    const Case cases[] = {
        {"foreign magic", QByteArray("HUXCACHE6300") + good, -1},
        {"shorter than the magic", QByteArray("HUXCACHE"), -1},
        {"cut inside the second entry", "HUXCACHE6400" + good + goodTwo.left(30), 1},
        {"51 dimensions", "HUXCACHE6400" + good + pythonEntry(QStringLiteral("2 51 4 4 0 16")) + goodTwo, 1},
        {"negative dimensions", "HUXCACHE6400" + good + pythonEntry(QStringLiteral("2 -1 4 4 0 16")), 1},
        {"element size 3", "HUXCACHE6400" + good + pythonEntry(QStringLiteral("2 1 4 3 0 16  0 4 1")), 1},
        {"negative total", "HUXCACHE6400" + pythonEntry(QStringLiteral("2 1 -4 4 0 16  0 4 1")), 0},
        {"negative offset", "HUXCACHE6400" + good + pythonEntry(QStringLiteral("2 1 4 4 0 -16  0 4 1")), 1},
        {"no dimensions", "HUXCACHE6400" + pythonEntry(QStringLiteral("3 0 1 8 0 0")) + good, 2},
    };
    for (const Case &c : cases) {
        const QString index = side + QStringLiteral("cache");
        const QString data = side + QStringLiteral("cached");
        ASSERT_TRUE(writeAll(index, c.index));
        ASSERT_TRUE(writeAll(data, QByteArray(64, 'x')));
        RNcVarCache cache(nullptr, side, true);
        const int loaded = cache.load();
        if (c.entries < 0) {
            EXPECT_EQ(loaded, 0) << c.what;
            EXPECT_FALSE(QFile::exists(index)) << c.what;
            EXPECT_EQ(QFileInfo(data).size(), 0) << c.what << ": a new empty data file";
        } else {
            EXPECT_EQ(loaded, c.entries) << c.what;
            EXPECT_EQ(QFileInfo(data).size(), 64) << c.what;
        }
        cache.clearEntries(); // keep the files as they are for the next case
    }
}

// The data file is shorter than an entry says: a miss, and the caller's
// buffer is not touched.
TEST_F(NcVarCacheTest, BlockBeyondTheDataFileIsAMiss)
{
    ASSERT_TRUE(writeAll(side + QStringLiteral("cache"),
                         "HUXCACHE6400" + pythonEntry(QStringLiteral("1 1 4 4 0 0  0 4 1"))
                             + pythonEntry(QStringLiteral("2 1 4 4 0 16  0 4 1"))));
    ASSERT_TRUE(writeAll(side + QStringLiteral("cached"), QByteArray(24, '\x01')));
    RNcVarCache cache(nullptr, side, true);
    ASSERT_EQ(cache.load(), 2);
    int32_t block[4] = {9, 9, 9, 9};
    EXPECT_TRUE(cache.fetch(block, 4, 1, 1, slab({0}, {4}, 4)));
    EXPECT_EQ(block[0], 0x01010101);
    int32_t other[4] = {9, 9, 9, 9};
    EXPECT_FALSE(cache.fetch(other, 4, 2, 1, slab({0}, {4}, 4)));
    for (int32_t x : other)
        EXPECT_EQ(x, 9);
}

// Offsets are 64-bit: a block after one that ends beyond 4 GiB lands there
// and reads back; a count beyond the index's 32 bits is not stored.
TEST_F(NcVarCacheTest, OffsetsBeyondFourGigabytesAndTotalsBeyondInt32)
{
    const int64_t far = (int64_t(1) << 32) - 8;
    ASSERT_TRUE(writeAll(side + QStringLiteral("cache"),
                         "HUXCACHE6400" + pythonEntry(QStringLiteral("1 1 4 4 0 %1  0 4 1").arg(far))));
    RNcVarCache cache(nullptr, side, true);
    ASSERT_EQ(cache.load(), 1);
    const int64_t block[2] = {-5, 123456789012345};
    const RNcHyperslab h = slab({3}, {2}, 2);
    ASSERT_TRUE(cache.store(block, 8, 4, 1, h));
    EXPECT_EQ(cache.entries().last()->offset, far + 16);
    int64_t back[2] = {};
    EXPECT_TRUE(cache.fetch(back, 8, 4, 1, h));
    EXPECT_EQ(back[0], -5);
    EXPECT_EQ(back[1], 123456789012345);
    EXPECT_FALSE(cache.store(block, 8, 5, 1, slab({0}, {int64_t(1) << 31}, int64_t(1) << 31)));
    EXPECT_EQ(cache.entries().size(), 2);
}

TEST_F(NcVarCacheTest, ResetEmptiesBothFilesAndDisabledCachesDoNothing)
{
    const int16_t block[3] = {1, 2, 3};
    const RNcHyperslab h = slab({0}, {3}, 3);
    RNcVarCache cache(nullptr, side, true);
    cache.load();
    ASSERT_TRUE(cache.store(block, 2, 1, 1, h));
    cache.reset();
    EXPECT_TRUE(cache.entries().isEmpty());
    EXPECT_FALSE(QFile::exists(cache.indexPath()));
    EXPECT_EQ(QFileInfo(cache.dataPath()).size(), 0);
    EXPECT_TRUE(cache.store(block, 2, 1, 1, h));
    EXPECT_EQ(cache.entries().first()->offset, 0);

    RNcVarCache local(nullptr, dir.path() + QStringLiteral("/local/"), false);
    EXPECT_EQ(local.load(), 0);
    EXPECT_FALSE(local.store(block, 2, 1, 1, h));
    EXPECT_EQ(local.find(1, 1, h), -1);
    EXPECT_FALSE(QFile::exists(local.dataPath()));

    // A side folder that does not exist yet is made; a data file that
    // cannot be made (the folder's place is taken by a file) turns the
    // cache off.
    RNcVarCache fresh(nullptr, dir.path() + QStringLiteral("/new/side/"), true);
    EXPECT_EQ(fresh.load(), 0);
    EXPECT_TRUE(fresh.store(block, 2, 1, 1, h));
    ASSERT_TRUE(writeAll(dir.path() + QStringLiteral("/taken"), "x"));
    RNcVarCache nowhere(nullptr, dir.path() + QStringLiteral("/taken/side/"), true);
    EXPECT_EQ(nowhere.load(), 0);
    EXPECT_FALSE(nowhere.isEnabled());
    EXPECT_FALSE(nowhere.store(block, 2, 1, 1, h));
}

} // namespace

} // namespace rncvarcache_test
