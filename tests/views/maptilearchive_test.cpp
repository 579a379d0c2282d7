// The zip archive of one downloaded map tile, unpacked into its package's
// "tile_data/": good archives made by Info-ZIP's zip from the tile fixtures
// of tests/data/maptiles, hostile and damaged ones by python's zipfile.

#include "maptilearchive.h"

#include "loopbackserver.h"

#include "huxerror.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace maptilearchive_test {

namespace {

QByteArray tileFixture(const QString &name)
{
    return testsupport::readBytes(testsupport::dataPath(QStringLiteral("maptiles/tiled/tile_data/0/") + name));
}

// Every path below the folder with its type and content, links not
// followed: what a failed unpacking must leave as it was.
std::string snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            out << relative + QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            out << relative + QLatin1Char('/');
        else
            out << relative + QLatin1Char('=') + QString::fromLatin1(testsupport::readBytes(path).toHex().left(64));
    }
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

class MapTileArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!loopback::hasPython() || loopback::zipProgram().isEmpty())
            GTEST_SKIP() << "python3 or zip not installed";
        root = dir.path();
        tileData = root + QStringLiteral("/coast/Tiled/tile_data/");
        outside = root + QStringLiteral("/outside/");
        ASSERT_TRUE(QDir().mkpath(tileData));
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(testsupport::writeBytes(root + QStringLiteral("/coast/Tiled/Tiled.settings"), "[General]\n"));
    }

    // "<tile>.zip" made by zip from the fixture tile 0 (its coastline and
    // bathymetry files) laid out as folder "<tile>/".
    QString goodArchive(const QString &tile)
    {
        const QString work = root + QStringLiteral("/work/");
        EXPECT_TRUE(testsupport::writeBytes(work + tile + QStringLiteral("/World.cdt"), tileFixture(QStringLiteral("World.cdt"))));
        EXPECT_TRUE(testsupport::writeBytes(work + tile + QStringLiteral("/b200m.csp"), tileFixture(QStringLiteral("b200m.csp"))));
        const QString archive = tileData + tile + QStringLiteral(".zip");
        EXPECT_TRUE(loopback::zipFolder(work, archive, {tile}));
        return archive;
    }

    QTemporaryDir dir;
    QString root, tileData, outside;
};

TEST_F(MapTileArchiveTest, GoodArchiveLandsInItsTileFolder)
{
    const QString archive = goodArchive(QStringLiteral("0"));
    ASSERT_TRUE(MapTileArchive::unpack(archive)) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(testsupport::readBytes(tileData + QStringLiteral("0/World.cdt")), tileFixture(QStringLiteral("World.cdt")));
    EXPECT_EQ(testsupport::readBytes(tileData + QStringLiteral("0/b200m.csp")), tileFixture(QStringLiteral("b200m.csp")));
    // Only the tile folder beside the archive, which is the caller's to remove.
    EXPECT_EQ(QDir(tileData).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("0"), QStringLiteral("0.zip")}));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

// Archives that would write outside "tile_data/", or more than the bounds
// allow, or that cannot be read to their end: nothing of them is taken,
// inside the package or outside, and the reason is the error detail.
TEST_F(MapTileArchiveTest, HostileAndDamagedArchivesChangeNothing)
{
    const QByteArray coast = tileFixture(QStringLiteral("World.cdt"));
    const QByteArray random = [] {
        QByteArray b(20000, '\0');
        quint32 x = 12345;
        for (char &c : b) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        return b;
    }();
    const QString absolute = outside + QStringLiteral("abs.txt");
    struct Case {
        const char *what;
        QVector<loopback::Entry> entries;
        QString declaredName;
        quint32 declaredSize;
        const char *error;
    };
    const Case cases[] = {
        {"parent folder", {{"0/World.cdt", coast}, {"../../../outside/up.txt", "evil"}}, {}, 0,
         "entry \"../../../outside/up.txt\" would be written outside"},
        {"parent in a backslash name", {{"0/World.cdt", coast}, {"0\\..\\..\\up.txt", "evil"}}, {}, 0,
         "would be written outside"},
        {"absolute path", {{"0/World.cdt", coast}, {absolute, "evil"}}, {}, 0,
         "would be written outside"},
        {"symbolic link", {{"0/World.cdt", coast}, {"0/link", outside.toUtf8(), QStringLiteral("link")}}, {}, 0,
         "entry \"0/link\" is a symbolic link"},
        {"huge declared size", {{"0/World.cdt", coast}, {"0/huge.cdt", "small"}}, QStringLiteral("0/huge.cdt"),
         0xFFFFFFF0u, "unpacked data exceed the size limit: entry \"0/huge.cdt\" declares 4294967280 bytes"},
        {"no tile folder", {{"7/World.cdt", coast}}, {}, 0, "holds no tile folder \"0/\""},
        // The second entry's data end before the size it states; the first
        // entry was already unpacked when that shows.
        {"entry shorter than stated", {{"0/World.cdt", coast}, {"0/b200m.csp", random}}, QStringLiteral("0/b200m.csp"),
         40000u, "entry \"0/b200m.csp\" holds 20000 bytes, not the 40000 it states"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = tileData + QStringLiteral("0.zip");
        ASSERT_TRUE(loopback::pythonZip(archive, c.entries, c.declaredName, c.declaredSize));
        const std::string before = snapshot(root);
        HUX::clearLastError();
        EXPECT_FALSE(MapTileArchive::unpack(archive));
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.error))) << HUX::lastErrorText().toStdString();
        EXPECT_TRUE(HUX::lastErrorText().startsWith(QStringLiteral("map tile archive ") + archive));
        EXPECT_EQ(snapshot(root), before);
        QFile::remove(archive);
    }

    // A damaged second entry (its CRC does not match) after a good one.
    {
        const QString archive = tileData + QStringLiteral("0.zip");
        ASSERT_TRUE(loopback::pythonZip(archive, {{"0/World.cdt", coast}, {"0/b200m.csp", random}}));
        QByteArray bytes = testsupport::readBytes(archive);
        // Deflate stores data that do not compress as they are.
        const int at = bytes.indexOf(random.mid(5000, 32));
        ASSERT_GT(at, 0);
        bytes[at] = static_cast<char>(bytes.at(at) ^ 0x01);
        ASSERT_TRUE(testsupport::writeBytes(archive, bytes));
        const std::string before = snapshot(root);
        EXPECT_FALSE(MapTileArchive::unpack(archive));
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("entry \"0/b200m.csp\" (zip error -105, its CRC does not match)")))
            << HUX::lastErrorText().toStdString();
        EXPECT_EQ(snapshot(root), before);
        QFile::remove(archive);
    }

    // A download cut short is no zip archive.
    const QString archive = goodArchive(QStringLiteral("0"));
    QByteArray bytes = testsupport::readBytes(archive);
    ASSERT_TRUE(testsupport::writeBytes(archive, bytes.left(bytes.size() / 2)));
    const std::string before = snapshot(root);
    EXPECT_FALSE(MapTileArchive::unpack(archive));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("not recognized as a valid compressed file")));
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(MapTileArchiveTest, BoundsOnEntriesAndUnpackedBytes)
{
    const QString archive = goodArchive(QStringLiteral("0"));
    const std::string before = snapshot(root);
    // zip -r stores the folder and its two files: three entries.
    EXPECT_FALSE(MapTileArchive::unpack(archive, MapTileArchive::defaultLimits(), 2));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("declares 3 entries, more than 2")));
    ArchiveLimits small;
    small.maxTotalBytes = uint64_t(tileFixture(QStringLiteral("World.cdt")).size());
    EXPECT_FALSE(MapTileArchive::unpack(archive, small));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("unpacked data exceed the size limit")));
    EXPECT_EQ(snapshot(root), before);
    EXPECT_TRUE(MapTileArchive::unpack(archive, MapTileArchive::defaultLimits(), 3));
}

// Files already in "tile_data/" stay as they are, and a link there is not
// written through.
TEST_F(MapTileArchiveTest, WhatIsThereAlreadyIsKept)
{
    ASSERT_TRUE(testsupport::writeBytes(tileData + QStringLiteral("5/keep.txt"), "old"));
    ASSERT_TRUE(QFile::link(outside, tileData + QStringLiteral("6")));
    const QString archive = tileData + QStringLiteral("0.zip");
    ASSERT_TRUE(loopback::pythonZip(archive, {{"0/World.cdt", tileFixture(QStringLiteral("World.cdt"))},
                                              {"5/keep.txt", "new"},
                                              {"5/more.txt", "more"},
                                              {"6/through.txt", "evil"}}));
    ASSERT_TRUE(MapTileArchive::unpack(archive)) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(testsupport::readBytes(tileData + QStringLiteral("5/keep.txt")), QByteArray("old"));
    EXPECT_EQ(testsupport::readBytes(tileData + QStringLiteral("5/more.txt")), QByteArray("more"));
    EXPECT_TRUE(QFileInfo(tileData + QStringLiteral("0/World.cdt")).isFile());
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_TRUE(QFileInfo(tileData + QStringLiteral("6")).isSymLink());

    // The tile's own folder as a link to nowhere: not put in place.
    QFile::remove(tileData + QStringLiteral("6"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("gone"), tileData + QStringLiteral("3")));
    const QString three = tileData + QStringLiteral("3.zip");
    ASSERT_TRUE(loopback::pythonZip(three, {{"3/World.cdt", "x"}}));
    EXPECT_FALSE(MapTileArchive::unpack(three));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("could not be put in place")));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

} // namespace

} // namespace maptilearchive_test
