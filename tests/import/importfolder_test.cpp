#include "importtesthost.h"
#include "rimporter.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace importfolder_test {

namespace {

// Runs the test from a working folder of its own and returns to the old one.
class ImportFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldCurrent = QDir::currentPath();
        work = dir.filePath(QStringLiteral("work"));
        session = dir.filePath(QStringLiteral("session"));
        outside = dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QDir().mkpath(session));
        ASSERT_TRUE(testsupport::writeBytes(outside + QStringLiteral("/keep.txt"), "mine"));
        ASSERT_TRUE(QDir::setCurrent(work));
    }

    void TearDown() override { QDir::setCurrent(oldCurrent); }

    QTemporaryDir dir;
    QString oldCurrent;
    QString work;
    QString session;
    QString outside;
    ImportTestHost host;
};

bool isBelow(const QString &path, const QString &folder)
{
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f);
}

} // namespace

// Without a usable session folder the unpack folder is a private one in the
// system's temporary folder; a "hux_import" of the user's in the working
// folder (or anywhere else) is never touched.
TEST_F(ImportFolderTest, NoUsableSessionFolderNeverReachesTheWorkingFolder)
{
    const QString users = work + QStringLiteral("/hux_import/notes.txt");
    ASSERT_TRUE(testsupport::writeBytes(users, "user data"));
    const QString rootImport = QStringLiteral("/hux_import");
    const bool rootHadOne = QFileInfo::exists(rootImport);
    for (const QString &s : {QString(), QStringLiteral("."), QStringLiteral("relative/"),
                             dir.filePath(QStringLiteral("missing/")), QStringLiteral("/"),
                             QStringLiteral("   ")}) {
        SCOPED_TRACE(s.toStdString());
        host.session = s;
        QString folder;
        {
            const RImporter importer(&host, 129, QString());
            folder = importer.importFolder();
            ASSERT_FALSE(folder.isEmpty());
            EXPECT_TRUE(QFileInfo(folder).isAbsolute());
            EXPECT_TRUE(folder.endsWith(QStringLiteral("/hux_import/")));
            EXPECT_TRUE(isBelow(folder, QDir::tempPath())) << folder.toStdString();
            EXPECT_FALSE(isBelow(folder, work));
            EXPECT_TRUE(QFileInfo(folder).isDir());
        }
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(QDir::cleanPath(folder)).path()))
            << "the private base goes with the importer";
        EXPECT_EQ(testsupport::readBytes(users), QByteArray("user data"));
        EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/relative")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
        EXPECT_EQ(QFileInfo::exists(rootImport), rootHadOne);
    }
    host.session.clear();
    const RImporter bare(nullptr, 129, QString());
    EXPECT_TRUE(isBelow(bare.importFolder(), QDir::tempPath()));
}

// A folder left behind by an earlier run goes with its content; the session
// folder and what else lies in it stay.
TEST_F(ImportFolderTest, LeftoverOfAnEarlierRunIsRemoved)
{
    host.session = session + QLatin1Char('/');
    ASSERT_TRUE(testsupport::writeBytes(session + QStringLiteral("/hux_import/unzip_1/a/b.txt"), "old"));
    ASSERT_TRUE(testsupport::writeBytes(session + QStringLiteral("/session.log"), "log"));
    {
        const RImporter importer(&host, 129, QString());
        EXPECT_EQ(importer.importFolder(), QDir::cleanPath(session) + QStringLiteral("/hux_import/"));
        EXPECT_TRUE(QFileInfo(importer.importFolder()).isDir());
        EXPECT_TRUE(QDir(importer.importFolder()).isEmpty());
        ASSERT_TRUE(testsupport::writeBytes(importer.importFolder() + QStringLiteral("unzip_2/x.txt"), "new"));
    }
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/hux_import")));
    EXPECT_TRUE(QFileInfo(session).isDir());
    EXPECT_EQ(testsupport::readBytes(session + QStringLiteral("/session.log")), QByteArray("log"));

    // A file of that name is replaced by the folder.
    ASSERT_TRUE(testsupport::writeBytes(session + QStringLiteral("/hux_import"), "plain file"));
    const RImporter importer(&host, 129, QString());
    EXPECT_TRUE(QFileInfo(importer.importFolder()).isDir());
}

// Links are removed, never followed: what they point at is not the
// program's.
TEST_F(ImportFolderTest, LinksAreNeverFollowed)
{
    host.session = session;
    ASSERT_TRUE(QFile::link(outside, session + QStringLiteral("/hux_import")));
    {
        const RImporter importer(&host, 129, QString());
        const QFileInfo made(QDir::cleanPath(importer.importFolder()));
        EXPECT_FALSE(made.isSymLink());
        EXPECT_TRUE(made.isDir());
        EXPECT_EQ(testsupport::readBytes(outside + QStringLiteral("/keep.txt")), QByteArray("mine"));
        // An unpacked archive may hold links of its own.
        ASSERT_TRUE(QDir().mkpath(importer.importFolder() + QStringLiteral("unzip_1")));
        ASSERT_TRUE(QFile::link(outside, importer.importFolder() + QStringLiteral("unzip_1/escape")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"),
                                importer.importFolder() + QStringLiteral("file-link")));
    }
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/hux_import")));
    EXPECT_EQ(testsupport::readBytes(outside + QStringLiteral("/keep.txt")), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(outside).isDir());
}

// An importer kept by a netCDF collection may still live when the next
// import starts and when that import's target collection closes it: neither
// removes the folder while the other still uses it.
TEST_F(ImportFolderTest, ImportersAliveTogetherShareTheFolder)
{
    host.session = session;
    auto first = std::make_unique<RImporter>(&host, 137, QString());
    const QString member = first->importFolder() + QStringLiteral("unzip_1/a.txt");
    ASSERT_TRUE(testsupport::writeBytes(member, "in use"));
    auto second = std::make_unique<RImporter>(&host, 129, QString());
    EXPECT_EQ(second->importFolder(), first->importFolder());
    EXPECT_EQ(testsupport::readBytes(member), QByteArray("in use"));
    first.reset();
    EXPECT_EQ(testsupport::readBytes(member), QByteArray("in use"));
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/hux_import")));

    // The next importer alone clears what is left again.
    ASSERT_TRUE(testsupport::writeBytes(session + QStringLiteral("/hux_import/old.txt"), "left"));
    const RImporter third(&host, 129, QString());
    EXPECT_TRUE(QDir(third.importFolder()).isEmpty());
}

} // namespace importfolder_test
