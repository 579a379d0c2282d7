/*
 * Exercises the file helpers in two ways: string-only path functions are checked against tables
 * and literals, while functions that touch the disk run on a temporary folder. The disk tests
 * share a fixture that supplies a fresh root path; they create files, age some of them by setting
 * their modification time, call the helper and then look at what is left. Links, hidden files and
 * names that nearly match are mixed in, so that a helper that reaches too far shows up. The later
 * tests move blocks inside an open file and replace a file under a size limit.
 */
#include "fileutils.h"

#include "filesizelimit.h"
#include "testsupport.h"
#include "qstringprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fileutils_test {

namespace {

// Gives a file or folder a modification time the given number of days ago.
bool makeOld(const QString &path, int days)
{
    const time_t when = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
    // Access and modification time get the same value. utime follows symbolic links, so calling
    // this on a link ages the target.
    struct utimbuf times = {when, when};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

bool touch(const QString &path, const QByteArray &content = "x")
{
    // Several tests pass paths whose parent folders do not exist yet, so they rely on the writer
    // creating them.
    return testsupport::writeBytes(path, content);
}

TEST(FilePaths, ResolveSplitAndBuild)
{
    // The drive letter counts as a root on whatever platform the test runs, and b/.. cancels out.
    // In the next check the path is already absolute, so the base is ignored.
    EXPECT_EQ(resolveRelativePath(QStringLiteral("b/../c.txt"), QStringLiteral("C:/a/")), QStringLiteral("C:/a/c.txt"));
    EXPECT_EQ(resolveRelativePath(QStringLiteral("/x/./y//z.txt"), QStringLiteral("/base/")), QStringLiteral("/x/y/z.txt"));

    QString folder, name, base, suffix;
    splitFilePath(QStringLiteral("/data/run/a.b.txt"), folder, name);
    EXPECT_EQ(folder, QStringLiteral("/data/run/"));
    EXPECT_EQ(name, QStringLiteral("a.b.txt"));
    // The three-part split cuts at the last dot and leaves that dot with the suffix: a.b.txt gives
    // a.b and .txt.
    splitFilePath(QStringLiteral("/data/run/a.b.txt"), folder, base, suffix);
    EXPECT_EQ(base, QStringLiteral("a.b"));
    EXPECT_EQ(suffix, QStringLiteral(".txt"));
    splitFilePath(QStringLiteral("/data/README"), folder, base, suffix);
    EXPECT_EQ(folder, QStringLiteral("/data/"));
    EXPECT_EQ(base, QStringLiteral("README"));
    EXPECT_EQ(suffix, QString());
    // A lone trailing dot belongs to neither part, so base plus suffix does not rebuild such a
    // name.
    splitFilePath(QStringLiteral("/data/file."), folder, base, suffix);
    EXPECT_EQ(base, QStringLiteral("file"));
    EXPECT_EQ(suffix, QString());
    splitFilePath(QStringLiteral("/x.txt"), folder, name);
    EXPECT_EQ(folder, QStringLiteral("/"));

    QString f = QStringLiteral("/tmp/a");
    appendDirSeparator(f);
    EXPECT_EQ(f, QStringLiteral("/tmp/a/"));
    appendDirSeparator(f);
    EXPECT_EQ(f, QStringLiteral("/tmp/a/"));
    // An empty path has to stay empty: with a separator added it would name the root folder.
    QString empty;
    appendDirSeparator(empty);
    EXPECT_TRUE(empty.isEmpty());

    EXPECT_EQ(buildFilePath(QStringLiteral("/base/"), QStringLiteral("sub"), QStringLiteral("f"), QStringLiteral(".txt")),
              QStringLiteral("/base/sub/f.txt"));
    EXPECT_EQ(buildFilePath(QStringLiteral("/base/"), QString(), QStringLiteral("f"), QStringLiteral(".txt")),
              QStringLiteral("/base/f.txt"));
    // Without a file name the suffix is dropped as well, and the result is just the folder.
    EXPECT_EQ(buildFilePath(QStringLiteral("/base/"), QString(), QString(), QStringLiteral(".txt")),
              QStringLiteral("/base/"));

    EXPECT_EQ(stripPrefix(QStringLiteral("HUX_data"), QStringLiteral("hux_")), QStringLiteral("data"));
    EXPECT_EQ(stripPrefix(QStringLiteral("data"), QStringLiteral("hux_")), QStringLiteral("data"));
}

TEST(FilePaths, StripFileExtensionInPlace)
{
    // The dot in b.c comes before the last slash, so it does not start an extension. Only the last
    // extension goes: archive.tar.gz keeps .tar.
    struct Case { const char *in; const char *out; } cases[] = {
        {"a/b.c/file.txt", "a/b.c/file"},
        {"a/b.c/file", "a/b.c/file"},
        {"archive.tar.gz", "archive.tar"},
        {".hidden", ".hidden"},  // the first character is never examined
        {"x", "x"},
        {"", ""},
    };
    for (const Case &c : cases) {
        // The function cuts the string in place, so it needs a writable copy and not the literal.
        // A new case must fit in 64 characters including the terminating zero.
        char buffer[64];
        std::strcpy(buffer, c.in);
        stripFileExtension(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

TEST(FilePaths, TimeStampHasNoColons)
{
    // Colons are not allowed in Windows file names, so the time part uses hyphens as well. The run
    // folders in the clean-up test below carry names of this form.
    const QString stamp = timeStampForFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}$"))
                    .match(stamp)
                    .hasMatch())
        << stamp.toStdString();
}

TEST(FilePaths, ValidNames)
{
    struct Case { const char *in; const char *out; } cases[] = {
        {"CON.txt", "HUX_CON.txt"},
        {"con.txt", "con.txt"},
        {"COM10", "COM10"},
        {"COM1", "HUX_COM1"},
        {"LPT9.log", "HUX_LPT9.log"},
        {"CLOCK$", "HUX_CLOCK$"},
        {"a.CON", "a.CON"},
        {"a:b?.txt", "a_b_.txt"},
        {"x<y>z|\"w*/\\v", "x_y_z__w___v"},
        {"tab\there\nline", "tab_here_line"},
    };
    for (const Case &c : cases) {
        QString name = QString::fromLatin1(c.in);
        // The name is corrected in place and also returned, so both the result and the argument
        // are compared.
        EXPECT_EQ(makeValidFileName(name), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(name, QString::fromLatin1(c.out));
    }
    // 255 is the usual limit for one name on common file systems; the 45 characters beyond it are
    // cut off.
    QString longName(300, QLatin1Char('a'));
    EXPECT_EQ(makeValidFileName(longName).size(), 255);

    // Only the part after the last slash is corrected, which is why the colon of the drive
    // survives. The result carries no suffix: x.y comes out as x.
    QString path = QStringLiteral("C:/data/PRN");
    makeValidFilePath(path);
    EXPECT_EQ(path, QStringLiteral("C:/data/HUX_PRN"));
    path = QStringLiteral("C:/data/x.y");
    makeValidFilePath(path);
    EXPECT_EQ(path, QStringLiteral("C:/data/x"));
    path = QStringLiteral("/data/a?b");
    makeValidFilePath(path);
    EXPECT_EQ(path, QStringLiteral("/data/a_b"));
}

TEST(FilePaths, UniqueNames)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    EXPECT_EQ(uniqueFileName(QString()), QString());
    EXPECT_EQ(uniqueFileName(root + QStringLiteral("free.txt")), root + QStringLiteral("free.txt"));
    // Each file created here occupies the name that the previous call returned, so the order of
    // the steps matters. The counter starts at 1 and goes in front of the last extension, or at
    // the end if there is none.
    ASSERT_TRUE(touch(root + QStringLiteral("a.b.txt")));
    EXPECT_EQ(uniqueFileName(root + QStringLiteral("a.b.txt")), root + QStringLiteral("a.b(1).txt"));
    ASSERT_TRUE(touch(root + QStringLiteral("a.b(1).txt")));
    EXPECT_EQ(uniqueFileName(root + QStringLiteral("a.b.txt")), root + QStringLiteral("a.b(2).txt"));
    ASSERT_TRUE(touch(root + QStringLiteral("README")));
    EXPECT_EQ(uniqueFileName(root + QStringLiteral("README")), root + QStringLiteral("README(1)"));
}

TEST(FilePaths, ShortenPath)
{
    // The root stays, an ellipsis replaces the middle, and the tail begins at a separator so that
    // no folder name is cut in half. The result has 54 characters, within the limit of 60.
    const QString longPath =
        QStringLiteral("C:/Users/someone/Documents/data/projects/2021/cruise/stations/profiles/file.txt");
    ASSERT_EQ(longPath.size(), 79);
    EXPECT_EQ(shortenPath(longPath, 60, false),
              QStringLiteral("C:/.../projects/2021/cruise/stations/profiles/file.txt"));
    EXPECT_EQ(shortenPath(longPath, 100, true), QDir::toNativeSeparators(longPath));
    QString out;
    // This variant writes the text to its first argument and returns the length of that text.
    const int length = shortenPathTo(out, longPath, 60, false);
    EXPECT_EQ(out, shortenPath(longPath, 60, false));
    EXPECT_EQ(length, out.size());

    // Past the two slashes after the scheme; a URL keeps its separators.
    const QString url = QStringLiteral(
        "https://example.org/some/rather/long/path/that/goes/on/and/on/for/a/while/file.nc");
    ASSERT_EQ(url.size(), 81);
    // The tail starts at the first separator at or after position 31.
    EXPECT_EQ(shortenPath(url, 40, true), QStringLiteral("https://.../long/path/that/goes/on/and/on/for/a/while/file.nc"));
    // The last part is kept even if the result stays above the limit: 13 characters here against a
    // limit of 10.
    EXPECT_EQ(shortenPath(QStringLiteral("https://example.org/x"), 10, true), QStringLiteral("https://.../x"));
    // Backslashes count as separators for display.
    EXPECT_EQ(shortenPath(QStringLiteral("C:\\a\\b"), 100, false), QStringLiteral("C:/a/b"));
}

TEST(FilePaths, FilterSuffix)
{
    // The result is 1 if the name was changed and 0 if not. A name that already fits one of the
    // patterns is left alone; otherwise the first pattern supplies the ending. For *_hy1.csv the
    // existing .csv is not doubled, so data.csv becomes data_hy1.csv. The pattern is taken from
    // the last brackets, as the (CSV) case shows, and *.* adds nothing.
    struct Case { const char *name; const char *filter; const char *out; int result; } cases[] = {
        {"data.csv", "WHP bottle files (*_hy1.csv)", "data_hy1.csv", 1},
        {"notes", "Text files (*.txt)", "notes.txt", 1},
        {"notes.TXT", "Text files (*.txt *.TXT)", "notes.TXT", 0},
        {"World.hux", "Collections (*.hux)", "World.hux", 0},
        {"World", "Collections (*.hux *.HUX)", "World.hux", 1},
        {"any", "All files (*.*)", "any", 0},
        {"any", "No brackets", "any", 0},
        {"plain", "Spreadsheet (CSV) files (*.csv)", "plain.csv", 1},
    };
    for (const Case &c : cases) {
        QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ensureFilterSuffix(name, QString::fromLatin1(c.filter)), c.result) << c.name << " " << c.filter;
        EXPECT_EQ(name, QString::fromLatin1(c.out)) << c.filter;
    }
}

TEST(FilePaths, FileDialogFilters)
{
    const QStringList descriptions{QStringLiteral("Collections"), QStringLiteral("All files")};
    const QStringList patterns{QStringLiteral("*.hux"), QStringLiteral("*")};
    // An upper-case twin is added to each pattern with letters, for file systems that distinguish
    // case; a bare * has no twin to add.
    EXPECT_EQ(fileFilterList(descriptions, patterns), QStringLiteral("Collections (*.hux *.HUX);;All files (*)"));
    EXPECT_EQ(fileFilterList(QStringList(), QStringList()), QString());
    // The suffix is passed with its dot and compared without regard to case. An unknown suffix
    // gives an empty string, even though the filter for all files would accept it.
    EXPECT_EQ(fileFilterForSuffix(descriptions, patterns, QStringLiteral(".HUX")), QStringLiteral("Collections (*.hux *.HUX)"));
    EXPECT_EQ(fileFilterForSuffix(descriptions, patterns, QStringLiteral(".nc")), QString());
}

TEST(FilePaths, GuessSeparator)
{
    // The more frequent candidate wins: two commas beat one semicolon here, and two commas beat
    // one space below. Text without a candidate gives 0.
    EXPECT_EQ(guessSeparator(QStringLiteral("a,b;c,d"), 3), ',');
    EXPECT_EQ(guessSeparator(QStringLiteral("a\tb\tc"), 3), '\t');
    EXPECT_EQ(guessSeparator(QStringLiteral("a b,c,d"), 3), ',');
    EXPECT_EQ(guessSeparator(QStringLiteral("a;b;c"), 3), ';');
    EXPECT_EQ(guessSeparator(QStringLiteral("1/2/3"), 3), '/');
    EXPECT_EQ(guessSeparator(QStringLiteral("abc"), 3), 0);
}

// Gives each test its own temporary folder, which QTemporaryDir deletes with its contents when the
// fixture object is destroyed. The root ends in a slash, so tests append names directly. A failed
// assertion in SetUp keeps the test body from running, so no test works with an invalid path.
class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); root = dir.path() + QLatin1Char('/'); }
    QTemporaryDir dir;
    QString root;
};

TEST_F(FolderTest, FindFilesListsMatchingFoldersUnlessDescending)
{
    ASSERT_TRUE(touch(root + QStringLiteral("a.zip")));
    ASSERT_TRUE(touch(root + QStringLiteral("b.txt")));
    ASSERT_TRUE(touch(root + QStringLiteral(".hidden.zip")));
    ASSERT_TRUE(touch(root + QStringLiteral("inner.zip/c.ZIP")));
    ASSERT_TRUE(touch(root + QStringLiteral("sub/deep/d.zip")));
    // This link fits the pattern by name but appears in neither result. If the search followed it,
    // d.zip would turn up a second time under link.zip/deep.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("sub"), root + QStringLiteral("link.zip")));
    // Names that only hold the pattern somewhere are no match.
    ASSERT_TRUE(touch(root + QStringLiteral("e.zip.part")));
    ASSERT_TRUE(touch(root + QStringLiteral("sub/f.zip.txt")));

    QStringList flat;
    // Without descending, the folder inner.zip is itself a match. With descending, folders are
    // searched and not listed, so its file c.ZIP appears instead, matched without regard to case.
    findFiles(root, QStringLiteral("*.zip"), false, flat);
    EXPECT_EQ(flat, (QStringList{root + QStringLiteral(".hidden.zip"), root + QStringLiteral("a.zip"),
                                 root + QStringLiteral("inner.zip")}));

    // The entry put in beforehand shows that results are appended and the list is not cleared.
    QStringList deep{QStringLiteral("kept")};
    findFiles(root, QStringLiteral("*.zip"), true, deep);
    EXPECT_EQ(deep, (QStringList{QStringLiteral("kept"), root + QStringLiteral(".hidden.zip"),
                                 root + QStringLiteral("a.zip"), root + QStringLiteral("inner.zip/c.ZIP"),
                                 root + QStringLiteral("sub/deep/d.zip")}));

    QStringList bases;
    listCompleteBaseNames(root, QStringLiteral("*.txt"), bases);
    // The search for base names stays in the given folder: sub/f.zip.txt would fit the pattern too
    // but is not listed.
    EXPECT_EQ(bases, QStringList{QStringLiteral("b")});
}

TEST_F(FolderTest, CopyFilesReplacesTargetsAndSetsPermissions)
{
    ASSERT_TRUE(touch(root + QStringLiteral("src/a.pal"), "new a"));
    ASSERT_TRUE(touch(root + QStringLiteral("src/.b.pal"), "new b"));
    ASSERT_TRUE(touch(root + QStringLiteral("src/c.txt"), "c"));
    ASSERT_TRUE(touch(root + QStringLiteral("dst/a.pal"), "old a"));
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The count covers the hidden .b.pal and the replaced a.pal. QFile::copy refuses to overwrite,
    // so an existing target needs separate treatment.
    EXPECT_EQ(copyFiles(root + QStringLiteral("src/"), root + QStringLiteral("dst/"), QStringLiteral("*.pal"), perms), 2);
    EXPECT_EQ(testsupport::readBytes(root + QStringLiteral("dst/a.pal")), QByteArray("new a"));
    EXPECT_EQ(testsupport::readBytes(root + QStringLiteral("dst/.b.pal")), QByteArray("new b"));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("dst/c.txt")));
    // The mask keeps the owner, group and other bits. Qt also reports the rights of the current
    // user in bits of their own (0x0700), which would upset a plain comparison.
    EXPECT_EQ(QFile::permissions(root + QStringLiteral("dst/a.pal")) & 0x7077u, perms);

    // The target folders do not exist yet and are created on the way. With several patterns a file
    // needs to fit just one: c.txt fits the first and a.pal the second.
    EXPECT_EQ(copyFiles(root + QStringLiteral("src/"), root + QStringLiteral("new/folder/"),
                        QStringList{QStringLiteral("*.txt"), QStringLiteral("a.*")}, perms),
              2);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("new/folder/c.txt")));
}

TEST_F(FolderTest, RemoveFolderRecursivelyRemovesLinksNotTheirTargets)
{
    ASSERT_TRUE(touch(root + QStringLiteral("outside/keep.txt")));
    ASSERT_TRUE(touch(root + QStringLiteral("tree/a/b/file.txt")));
    ASSERT_TRUE(touch(root + QStringLiteral("tree/.hidden")));
    // Following this link while deleting would take outside/keep.txt along, which the check at the
    // end would notice.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("outside"), root + QStringLiteral("tree/a/linkdir")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("outside/keep.txt"), root + QStringLiteral("tree/linkfile")));
    // A link without a target counts as missing for QFileInfo::exists, so a removal that relies on
    // that test would skip it and then fail on a folder that is not empty.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("nowhere"), root + QStringLiteral("tree/dangling")));
    removeFolderRecursively(root + QStringLiteral("tree"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("tree")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("outside/keep.txt")));

    // Handed a link itself, only the link goes.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("outside"), root + QStringLiteral("alias")));
    removeFolderRecursively(root + QStringLiteral("alias"));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("alias")).isSymLink());
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("outside/keep.txt")));
}

TEST_F(FolderTest, RunFolderCleanUpRemovesOnlyWhatTheProgramMade)
{
    const QString parent = root + QStringLiteral("HUX_user/");
    const QString run = parent + QStringLiteral("2024-05-17T14-03-09");
    ASSERT_TRUE(touch(run + QStringLiteral("/session.log")));
    ASSERT_TRUE(touch(parent + QStringLiteral("2024-05-17T14-03-09.zip")));     // companion, young
    ASSERT_TRUE(touch(parent + QStringLiteral("2020-01-01T00-00-00/old.txt"))); // old run
    ASSERT_TRUE(touch(parent + QStringLiteral("2024-05-10T08-00-00/new.txt"))); // young run stays
    ASSERT_TRUE(touch(parent + QStringLiteral("HUX_download.txt")));            // old program file
    ASSERT_TRUE(touch(parent + QStringLiteral("notes.txt")));                   // someone else's, old
    ASSERT_TRUE(touch(parent + QStringLiteral("project/data.nc")));             // someone else's, old
    ASSERT_TRUE(touch(root + QStringLiteral("outside/keep.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("outside"), parent + QStringLiteral("2019-01-01T00-00-00")));
    // Ageing comes after all files are in place, because creating an entry in a folder sets the
    // folder's modification time back to now.
    for (const char *old : {"2020-01-01T00-00-00", "HUX_download.txt", "notes.txt", "project"})
        ASSERT_TRUE(makeOld(parent + QLatin1String(old), 30));
    // The age of a link is normally read from its target, so the target is aged to make the 2019
    // link count as old.
    ASSERT_TRUE(makeOld(root + QStringLiteral("outside"), 30));

    // With a limit of 7 days, the entries aged to 30 days are candidates, but just those with a
    // time stamp name or the program's prefix go. The zip beside the run is new and still goes,
    // because it shares the run's name. The 2024-05-10 folder stays: its modification time
    // decides, not the date in its name.
    removeFolderAndOldSiblings(run + QLatin1Char('/'), 7);

    EXPECT_FALSE(QFileInfo::exists(run));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("2024-05-17T14-03-09.zip")));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("2020-01-01T00-00-00")));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("HUX_download.txt")));
    EXPECT_TRUE(QFileInfo::exists(parent + QStringLiteral("2024-05-10T08-00-00/new.txt")));
    EXPECT_TRUE(QFileInfo::exists(parent + QStringLiteral("notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(parent + QStringLiteral("project/data.nc")));
    // A link among the siblings is removed as a link, its target stays.
    EXPECT_FALSE(QFileInfo(parent + QStringLiteral("2019-01-01T00-00-00")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("outside/keep.txt")));
}

TEST_F(FolderTest, DeleteOldFiles)
{
    ASSERT_TRUE(touch(root + QStringLiteral("old.log")));
    ASSERT_TRUE(touch(root + QStringLiteral("new.log")));
    ASSERT_TRUE(touch(root + QStringLiteral("old.txt")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("olddir.log")));
    for (const char *name : {"old.log", "old.txt", "olddir.log"})
        ASSERT_TRUE(makeOld(root + QLatin1String(name), 10));
    // The pattern and the age both fit olddir.log, but it is a folder, so old.log alone is
    // counted.
    EXPECT_EQ(deleteOldFiles(root + QStringLiteral("*.log"), 7), 1);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("old.log")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("new.log")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("old.txt")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("olddir.log")));
    // This overload takes entries listed beforehand. The remaining old.txt is 10 days old, which
    // is under the limit of 30.
    EXPECT_EQ(deleteOldFiles(QDir(root).entryInfoList(QDir::Files), 30), 0);
}

TEST_F(FolderTest, RenameFilesAndFolders)
{
    ASSERT_TRUE(touch(root + QStringLiteral("a.txt"), "a"));
    ASSERT_TRUE(touch(root + QStringLiteral("b.txt"), "b"));
    // Renaming a file to its own name must succeed without touching it. Removing the target first,
    // as a replacing rename might, would delete the source here.
    EXPECT_TRUE(renameFile(root + QStringLiteral("a.txt"), root + QStringLiteral("a.txt")));
    EXPECT_TRUE(renameFile(root + QStringLiteral("a.txt"), root + QStringLiteral("b.txt")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("a.txt")));
    EXPECT_EQ(testsupport::readBytes(root + QStringLiteral("b.txt")), QByteArray("a"));
    // A missing source must not cost the file of the new name.
    EXPECT_FALSE(renameFile(root + QStringLiteral("missing.txt"), root + QStringLiteral("b.txt")));
    EXPECT_EQ(testsupport::readBytes(root + QStringLiteral("b.txt")), QByteArray("a"));

    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("dir1/x")));
    EXPECT_TRUE(renameEntry(root + QStringLiteral("dir1"), root + QStringLiteral("dir2")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("dir2/x")));
    // The same holds for folders: the unchanged name is a success, while a missing source is a
    // failure.
    EXPECT_TRUE(renameEntry(root + QStringLiteral("dir2"), root + QStringLiteral("dir2")));
    EXPECT_FALSE(renameEntry(root + QStringLiteral("nothing"), root + QStringLiteral("dir3")));
}

TEST_F(FolderTest, FileTests)
{
    ASSERT_TRUE(touch(root + QStringLiteral("full.txt"), "x"));
    ASSERT_TRUE(touch(root + QStringLiteral("empty.txt"), QByteArray()));
    EXPECT_TRUE(isNonEmptyFile(root + QStringLiteral("full.txt")));
    EXPECT_FALSE(isNonEmptyFile(root + QStringLiteral("empty.txt")));
    EXPECT_FALSE(isNonEmptyFile(root + QStringLiteral("missing.txt")));
    EXPECT_FALSE(isNonEmptyFile(dir.path()));

    EXPECT_TRUE(isWritableFolder(dir.path()));
    // The check for write access must not leave its trial file behind.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("@@tmpfile@@")));
    EXPECT_FALSE(isWritableFolder(root + QStringLiteral("missing")));
    // Permission bits do not keep root from writing, so the check makes sense for other users
    // only. The second chmod gives the folder its write permission back before the fixture cleans
    // up.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("ro")));
        ::chmod(QFile::encodeName(root + QStringLiteral("ro")).constData(), 0555);
        EXPECT_FALSE(isWritableFolder(root + QStringLiteral("ro")));
        ::chmod(QFile::encodeName(root + QStringLiteral("ro")).constData(), 0755);
    }
}

TEST_F(FolderTest, SignatureAgreesWithMd5sum)
{
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content.append(static_cast<char>((i * 7919) & 0xFF));
    const QString path = root + QStringLiteral("data.bin");
    ASSERT_TRUE(touch(path, content));
    const QString text = fileSignatureText(path);
    const QFileInfo info(path);
    const QString start = QStringLiteral("last modified: %1 | byte size: 100000 | MD5: ")
                              .arg(info.lastModified().toString(Qt::ISODate));
    ASSERT_TRUE(text.startsWith(start)) << text.toStdString();
    // The digest is whatever follows the fixed start, so a wrong length also reveals extra text at
    // the end.
    const QString digest = text.mid(start.size());
    EXPECT_EQ(digest.size(), 32);

    // GTEST_SKIP returns from the test, so the checks below it need md5sum; those above also run
    // on machines without it.
    if (QStandardPaths::findExecutable(QStringLiteral("md5sum")).isEmpty())
        GTEST_SKIP() << "md5sum not installed";
    QProcess md5;
    md5.start(QStringLiteral("md5sum"), {path});
    ASSERT_TRUE(md5.waitForFinished(10000));
    // md5sum prints the 32 digits first and then the file name, so the rest of the line is cut
    // off.
    EXPECT_EQ(digest, QString::fromLatin1(md5.readAllStandardOutput().left(32)));

    // A missing file still gives the full text, just with nothing after the last label.
    EXPECT_TRUE(fileSignatureText(root + QStringLiteral("missing")).endsWith(QStringLiteral("MD5: ")));
}

TEST_F(FolderTest, ShiftFileBlock)
{
    const QString path = root + QStringLiteral("block.bin");
    ASSERT_TRUE(touch(path, "0123456789ABCDEFGHIJ"));
    // Mode rb+ allows reading and writing without emptying the file, which moving a block within
    // it requires.
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb+");
    ASSERT_NE(file, nullptr);
    char buffer[3];
    // Shift equal to the offset moves the block to the start; chunks smaller
    // than the shift and than the block.
    EXPECT_TRUE(shiftFileBlock(file, 10, 7, 10, buffer, sizeof(buffer)));
    // The numbers are offset, length and shift. These calls are refused for a zero length, a zero
    // shift, a shift of 5 that would put a block at offset 4 before the start of the file, and an
    // empty buffer.
    EXPECT_FALSE(shiftFileBlock(file, 10, 0, 5, buffer, sizeof(buffer)));
    EXPECT_FALSE(shiftFileBlock(file, 10, 5, 0, buffer, sizeof(buffer)));
    EXPECT_FALSE(shiftFileBlock(file, 4, 5, 5, buffer, sizeof(buffer)));
    EXPECT_FALSE(shiftFileBlock(file, 10, 5, 5, buffer, 0));
    // A block that runs past the end of the file fails.
    EXPECT_FALSE(shiftFileBlock(file, 15, 10, 2, buffer, sizeof(buffer)));
    std::fclose(file);
    const QByteArray after = testsupport::readBytes(path);
    // The failing call at offset 15 with shift 2 aims at position 13 and beyond, so the first
    // seven bytes show the successful move alone. The size stays 20 because moving a block does
    // not shorten the file.
    EXPECT_EQ(after.left(7), QByteArray("ABCDEFG"));
    EXPECT_EQ(after.size(), 20);

    ASSERT_TRUE(touch(path, "0123456789"));
    file = std::fopen(QFile::encodeName(path).constData(), "rb+");
    ASSERT_NE(file, nullptr);
    char big[64];
    // The block 6789 moves from position 6 to 4 in a single chunk. The old 89 at the end is not
    // cleared, which gives 0123678989.
    EXPECT_TRUE(shiftFileBlock(file, 6, 4, 2, big, sizeof(big)));
    std::fclose(file);
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("0123678989"));
}

// A file that replaces an earlier version on a disk without room: the
// write fails with the system's reason, the earlier version stays as it was
// and nothing is left beside it, whether the refused bytes were still in
// the device's buffer at the rename or went past it.
TEST_F(FolderTest, AWholeFileTheDiskRefusesKeepsTheEarlierVersion)
{
    const struct
    {
        const char *what;
        int bytes;
        bool direct; // through commitSaveFile on a QSaveFile of the caller's
    } cases[] = {
        {"held in the device's buffer", 3000, false},
        {"written past the buffer", 100000, false},
        {"a caller's save file", 3000, true},
    };
    const QString path = root + QStringLiteral("settings");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(touch(path, "the earlier version\n"));
        const QByteArray bytes(c.bytes, 'x');
        // Starts as true so that the check for a failed write can pass only if an attempt really
        // reported failure.
        bool written = true;
        QString why;
        {
            // The limit of 1000 bytes plays the part of the full disk. It lives in an inner block
            // because the larger write at the end of the loop has to succeed; a save file of the
            // caller is destroyed in that block too, before the folder is listed.
            const testsupport::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.isSet());
            if (c.direct) {
                QSaveFile file(path);
                // The 3000 bytes fit in the device's buffer, so write still reports success and
                // the refusal appears in commitSaveFile. That call is also what fills in the
                // reason, so it has to be reached.
                written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                          && commitSaveFile(file, &why);
            } else {
                written = writeWholeFile(path, bytes, &why);
            }
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("the earlier version\n"));
        // Hidden files are listed too, so a leftover temporary file would be seen whatever its
        // name.
        EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings")});
        // With room the same bytes replace it.
        EXPECT_TRUE(writeWholeFile(path, bytes, &why)) << why.toStdString();
        EXPECT_EQ(testsupport::readBytes(path), bytes);
    }
}

TEST(FileErrors, StatusFromFileError)
{
    // Errors without a status of their own, such as ResourceError or RemoveError, end up as the
    // general FileErr.
    struct Case { QFileDevice::FileError error; HUX::Status status; } cases[] = {
        {QFileDevice::NoError, HUX::NoErr},           {QFileDevice::ReadError, HUX::FileReadErr},
        {QFileDevice::WriteError, HUX::FileWriteErr}, {QFileDevice::OpenError, HUX::FileOpenErr},
        {QFileDevice::AbortError, HUX::UserAbort},    {QFileDevice::ResourceError, HUX::FileErr},
        {QFileDevice::FatalError, HUX::FileErr},      {QFileDevice::RemoveError, HUX::FileErr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statusFromFileError(c.error), c.status) << c.error;
}

} // namespace

} // namespace fileutils_test
