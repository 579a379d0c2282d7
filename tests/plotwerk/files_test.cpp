/*
 * Exercises text, path and file helpers on local character buffers and on real files in temporary
 * folders, and compares the results exactly. Many of the helpers edit their argument in place, so
 * the tests pass writable arrays instead of literals. Calls that open a message box take their
 * answer from a queue shared by the whole process; a test queues the answer before the call and
 * clears the queue when it ends. The temporary folders remove themselves and their files at the
 * end of each test.
 */
#include "pwtesthost.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace files_test {

namespace {

// Returns by value, so a c_str() taken from the result is valid only until the end of the full
// expression; the calls below use it directly as an argument.
std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// True only when all bytes were accepted. The file closes on return, so the helper under test
// finds the complete contents on disk.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(PlotwerkText, TrimmingSplittingAndNames)
{
    // Zeros at the end go only when they follow a decimal point, and a bare point goes with them:
    // "7.000" becomes "7" but "100" stays. In "1.0e10" the last zero belongs to the exponent and
    // must survive.
    struct StripCase
    {
        const char *in, *out;
    } strips[] = {{"  12.500  ", "12.5"}, {"7.000", "7"}, {"100", "100"}, {" word00 ", "word00"},
                  {"\t-0.250\r\n", "-0.25"}, {"", ""}, {"1.0e10", "1.0e10"}};
    for (const StripCase &c : strips) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(Tstrip(buf), c.out) << c.in;
    }

    char line[] = "a;b;c";
    char *fields[4];
    // With room for two fields, the last one keeps the unsplit rest of the line.
    EXPECT_EQ(BreakLine(line, ";", fields, 2), 2);
    EXPECT_STREQ(fields[1], "b;c");
    char empties[] = "a;;b\n";
    // Two semicolons in a row enclose an empty field, which counts.
    EXPECT_EQ(BreakLine(empties, ";", fields, 4), 3);
    EXPECT_STREQ(fields[1], "");
    char blanks[] = "   one  two three   ";
    // Blanks follow another rule than semicolons: a run of them is one separator, and those at
    // either end make no field.
    EXPECT_EQ(BreakLine(blanks, " ", fields, 4), 3);
    EXPECT_STREQ(fields[2], "three");
    char onlyBlanks[] = "    ";
    EXPECT_EQ(BreakLine(onlyBlanks, " ", fields, 4), 0);

    char name[] = "archive.tar.gz";
    rmext(name);
    EXPECT_STREQ(name, "archive.tar");
    char plain[] = "README";
    rmext(plain);
    EXPECT_STREQ(plain, "README");
    // The slash is replaced too, so a full path passed here would lose its folders; the function
    // is for bare names.
    char bad[] = "a b/c:d";
    ValidateFileName(bad);
    EXPECT_STREQ(bad, "a_b_c_d");
    char rhs[64];
    ExtractRHS(rhs, "Key=some value\r\n");
    EXPECT_STREQ(rhs, "some value");
    // Without an equals sign the result is emptied, so the value of the previous call does not
    // linger.
    ExtractRHS(rhs, "no equals");
    EXPECT_STREQ(rhs, "");
}

// A replacement keeps the pieces that fit in the size and drops, each with
// its replacement, those that would reach it; later pieces still count.
TEST(PlotwerkText, ReplaceInStringDropsThePiecesThatDoNotFit)
{
    struct Case
    {
        const char *text, *oldText, *newText;
        int size;
        const char *expected;
    };
    // The size includes the terminating null. With size 5, "long+" would reach 5 and is dropped,
    // while "a+" and "b" make three characters and fit.
    const Case cases[] = {
        // "b" with its "/" would reach 4 bytes; the rest "c" still fits.
        {"a\\b\\c", "\\", "/", 4, "a/c"},
        {"a\\b\\c", "\\", "/", 6, "a/b/c"},
        {"x-y-z", "-", "--", 32, "x--y--z"},
        // A long piece is dropped, a short one after it is kept.
        {"long-a-b", "-", "+", 5, "a+b"},
        // The rest after the last occurrence is dropped when it does not fit.
        {"a-bcdef", "-", "+", 4, "a+"},
        // Nothing to replace: the text stays, whatever the size.
        {"abcdef", "-", "+", 2, "abcdef"},
    };
    for (const Case &c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.text);
        ReplaceInString(text, c.oldText, c.newText, c.size);
        EXPECT_STREQ(text, c.expected) << c.text << " size " << c.size;
    }
    char path[32] = "c:/data/x";
    ReplaceSeparator(path, 32, "WIN32");
    EXPECT_STREQ(path, "c:\\data\\x");
    // An unknown target leaves the path as the call before made it, with backslashes.
    ReplaceSeparator(path, 32, "OTHER");
    EXPECT_STREQ(path, "c:\\data\\x");
}

TEST(PlotwerkPaths, SplittingJoiningAndRelativePaths)
{
    char folder[256], name[256], fname[256], ext[256], out[256];
    // The folder keeps its final slash, so folder and name joined give the path back.
    dcmpnam("/data/x/f.txt", folder, name);
    EXPECT_STREQ(folder, "/data/x/");
    EXPECT_STREQ(name, "f.txt");
    dcmpnamEx("/data/x/f.tar.gz", folder, fname, ext);
    EXPECT_STREQ(fname, "f.tar");
    // The extension carries its dot and starts at the last one, so ".tar" stays with the name.
    EXPECT_STREQ(ext, ".gz");
    GetParentDirectory(out, "/a/b/");
    EXPECT_STREQ(out, "/a/");
    // A final slash makes no difference: both spellings have the same parent.
    GetParentDirectory(out, "/a/b");
    EXPECT_STREQ(out, "/a/");
    GetParentDirectory(out, "");
    EXPECT_STREQ(out, "");
    PathFull2Rel(out, "/data/x/f.txt", "/data/");
    EXPECT_STREQ(out, "x/f.txt");
    // A path outside the base folder comes back whole.
    PathFull2Rel(out, "/data/x/f.txt", "/other/");
    EXPECT_STREQ(out, "/data/x/f.txt");
    // The input comes first here and the output second, the reverse of PathFull2Rel. Backslashes
    // are turned into slashes as the base is put in front.
    PathRel2Full("x\\f.txt", out, "/data/");
    EXPECT_STREQ(out, "/data/x/f.txt");
    // A path that is already absolute does not get the base folder.
    PathRel2Full("/y/f.txt", out, "/data/");
    EXPECT_STREQ(out, "/y/f.txt");
    // The slash is appended in place, so the buffer needs room for it.
    char dir[256] = "  /tmp/a  ";
    CleanDirString(dir);
    EXPECT_STREQ(dir, "/tmp/a/");
    // A name that does not fit the 256-byte part is cut, not overrun.
    const std::string longName = "/d/" + std::string(400, 'n');
    dcmpnam(longName.c_str(), folder, name);
    // 255 characters and the terminating null fill the 256 bytes.
    EXPECT_EQ(std::strlen(name), 255u);
}

// Every CR LF, LF and lone CR becomes the target's line end; in place the
// file is rewritten through a temporary file of its own.
TEST(PlotwerkFiles, LineEndConversionTurnsEveryLineEnd)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    // One line end of each kind, and a last line without any, which must not gain one. The CR LF
    // has to count as one end, not two.
    const QByteArray mixed("a\r\nb\nc\rd");
    struct Case
    {
        int format;
        QByteArray expected;
        int detected;
    } cases[] = {{1, "a\r\nb\r\nc\r\nd", 1}, {2, "a\nb\nc\nd", 2}, {3, "a\rb\rc\rd", 3}};
    for (const Case &c : cases) {
        // Written anew for each case, because the conversion in place at the end of the previous
        // one changed it.
        ASSERT_TRUE(write(in, mixed));
        const QString out = dir.filePath(QStringLiteral("out%1.txt").arg(c.format));
        EXPECT_EQ(ConvertEOLFileFormat(native(out).c_str(), native(in).c_str(), c.format), 1);
        EXPECT_EQ(fileBytes(out), c.expected) << c.format;
        EXPECT_EQ(GetEOLFileFormat(native(out).c_str()), c.detected);
        // In place.
        EXPECT_EQ(ConvertEOLFileFormat(native(in).c_str(), native(in).c_str(), c.format), 1);
        EXPECT_EQ(fileBytes(in), c.expected) << c.format;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("HUXtmp.dat")));
    // The input and three outputs. Hidden files are listed too, so a temporary file left behind
    // under any name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // A missing input or an unknown format changes nothing.
    EXPECT_EQ(ConvertEOLFileFormat(native(in).c_str(), native(dir.filePath("none")).c_str(), 2), 0);
    EXPECT_EQ(ConvertEOLFileFormat(native(in).c_str(), native(in).c_str(), 7), 0);
    // Still the result of the last case, the lone CRs, after both refused calls.
    EXPECT_EQ(fileBytes(in), cases[2].expected);
    ASSERT_TRUE(write(in, QByteArray()));
    // An empty file has no line end to judge by.
    EXPECT_EQ(GetEOLFileFormat(native(in).c_str()), -1);
}

TEST(PlotwerkFiles, CountsSizesAndExistence)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("three.txt");
    ASSERT_TRUE(write(f, "one\ntwo\nthree"));
    EXPECT_EQ(LinesInFile(native(f).c_str()), 2); // the last line has no line feed
    EXPECT_EQ(IsFileExisting(native(f).c_str()), 1);
    EXPECT_EQ(IsFileExisting(native(dir.filePath("none")).c_str()), 0);
    // 3 + 1 + 3 + 1 + 5 bytes, line feeds included.
    EXPECT_EQ(MyGetFileSize(native(f).c_str()), 13);
    pwClearMessageBoxAnswers();
    // Must be queued before the call, since the missing file is reported in a message box.
    pwQueueMessageBoxAnswer(PWIdOk);
    EXPECT_EQ(MyGetFileSize(native(dir.filePath("none")).c_str()), 0);
    EXPECT_STREQ(pwLastMessageBoxCaption(), "MyGetFileSize Error opening file ...");
    pwQueueMessageBoxAnswer(PWIdNo);
    EXPECT_EQ(AllowFileWrite(native(f).c_str()), 0);
    EXPECT_EQ(AllowFileWrite(native(dir.filePath("new.txt")).c_str()), 1);
    // The missing file and the question about overwriting; a name that does not exist yet is
    // allowed without asking.
    EXPECT_EQ(pwMessageBoxCount(), 2);
    pwClearMessageBoxAnswers();
}

TEST(PlotwerkFiles, ListsAndWalksKeepTheCurrentFolderAndSkipFolderLinks)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub/deeper"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(write(dir.filePath("a.pal"), "1"));
    ASSERT_TRUE(write(dir.filePath("b.PAL"), "22"));
    ASSERT_TRUE(write(dir.filePath("c.txt"), "333"));
    ASSERT_TRUE(write(dir.filePath("sub/d.pal"), "4444"));
    ASSERT_TRUE(write(dir.filePath("sub/deeper/e.pal"), "55555"));
    ASSERT_TRUE(write(elsewhere.filePath("x.pal"), "x"));
    // The link leads to a folder outside the tree, where x.pal matches the pattern; the walk would
    // list it if it followed the link.
    ASSERT_EQ(symlink(native(elsewhere.path()).c_str(), native(dir.filePath("sub/link")).c_str()), 0);

    unsigned int bytes = 0;
    // The pattern ignores case, so b.PAL counts: 1 + 2 bytes. Files in subfolders do not.
    EXPECT_EQ(GetMatchingFilesInfo(native(dir.filePath("*.pal")).c_str(), &bytes), 2);
    EXPECT_EQ(bytes, 3u);
    char names[64];
    EXPECT_EQ(GenerateFileListString(native(dir.filePath("*.pal")).c_str(), names, 64, 1), 2);
    // The names come in the order the file system gives, so both orders are right.
    EXPECT_TRUE(!std::strcmp(names, "a\tb") || !std::strcmp(names, "b\ta")) << names;
    // Too small for the second name: minus the number already in.
    EXPECT_EQ(GenerateFileListString(native(dir.filePath("*.pal")).c_str(), names, 8, 0), -1);
    // One name of five characters is in; a separator and the second name would make 11 characters,
    // too many for 8 bytes.
    EXPECT_EQ(std::strlen(names), 5u) << names;

    char before[4096];
    // The current folder belongs to the whole process, so a walk that left it changed would break
    // relative paths elsewhere.
    ASSERT_TRUE(getcwd(before, sizeof before));
    const QString list = dir.filePath("list.lst");
    EXPECT_NE(GenerateFileListEx(native(dir.path()).c_str(), "*.pal", 1, nullptr, 0, native(list).c_str(), 0), 0);
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
    QStringList found = QString::fromLocal8Bit(fileBytes(list)).split('\n', Qt::SkipEmptyParts);
    // Sorted because the order of a folder's entries is not fixed.
    found.sort();
    const QString root = dir.path() + '/';
    EXPECT_EQ(found, QStringList({root + "a.pal", root + "b.PAL", root + "sub/d.pal", root + "sub/deeper/e.pal"}));
}

TEST(PlotwerkFiles, OldFilesGoTodaysStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write(dir.filePath("old.log"), "o"));
    ASSERT_TRUE(write(dir.filePath("new.log"), "n"));
    QFile old(dir.filePath("old.log"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // The modification time can be set only while the file is open, hence the open before and the
    // close before the deletion. Three days back is clearly before today in whatever time zone the
    // test runs.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
    old.close();
    DeleteOldFiles(native(dir.filePath("*.log")).c_str(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("old.log")));
    EXPECT_TRUE(QFile::exists(dir.filePath("new.log")));
}

} // namespace files_test
