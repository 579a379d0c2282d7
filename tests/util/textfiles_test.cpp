/*
 * Runs the text-file helpers against real files in a temporary folder and compares the exact bytes
 * or lines that result. The fixture writes input bytes, the helper works on the path, and the
 * fixture reads the output back raw, so line ends and encodings stay visible. The cases cover
 * appending, reading, counting, finding and converting line ends, and list files. Conversion in
 * place gets extra care: a failed run must leave the original as it was and no stray file beside
 * it.
 */
#include "textfiles.h"

#include "testsupport.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace textfiles_test {

namespace {

// GoogleTest builds a new fixture object for each test, so each gets its own folder and no test
// sees the files of another.
class TextFilesTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running. The root ends with a slash so that
    // tests can append a bare file name.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); root = dir.path() + QLatin1Char('/'); }
    // EXPECT is used because the ASSERT macros only work in functions returning void, and this one
    // hands back the full path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = root + name;
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }
    QByteArray read(const QString &name) const { return testsupport::readBytes(root + name); }
    // Deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString root;
};

TEST_F(TextFilesTest, AppendLinesReplaceAndCopy)
{
    const QString log = root + QStringLiteral("run.log");
    EXPECT_FALSE(appendLinesToFile(QString(), {QStringLiteral("x")}));
    EXPECT_TRUE(appendLineToFile(log, QStringLiteral("first")));
    // An empty entry still writes its line end, which is the second newline at the end of the
    // expected bytes. The degree sign comes out as the two UTF-8 bytes C2 B0.
    EXPECT_TRUE(appendLinesToFile(log, {QStringLiteral("Temperatur \u00b0C"), QString()}));
    // The literal is split before the C because a hex escape takes in every hex digit that follows
    // it.
    EXPECT_EQ(read(QStringLiteral("run.log")), QByteArray("first\nTemperatur \xc2\xb0" "C\n\n"));
    // The last argument replaces the old content instead of adding to it.
    EXPECT_TRUE(appendLinesToFile(log, {QStringLiteral("only")}, true));
    EXPECT_EQ(read(QStringLiteral("run.log")), QByteArray("only\n"));
    // The folder does not exist, and appending must fail rather than create it.
    EXPECT_FALSE(appendLineToFile(root + QStringLiteral("missing/x.log"), QStringLiteral("x")));

    write(QStringLiteral("part.log"), "a\r\nb\n\nc");
    // The copy goes line by line: CRLF becomes LF, the blank line is kept, and the unterminated
    // "c" gains a line end.
    EXPECT_TRUE(appendFileToFile(log, root + QStringLiteral("part.log")));
    EXPECT_EQ(read(QStringLiteral("run.log")), QByteArray("only\na\nb\n\nc\n"));
    EXPECT_FALSE(appendFileToFile(log, root + QStringLiteral("missing.log")));
}

TEST_F(TextFilesTest, ReadLinesKeepsEmptyLines)
{
    // The final newline ends the third line and does not start an empty fourth one.
    write(QStringLiteral("a.txt"), "one\r\n\r\nthree \xc3\xa9\n");
    EXPECT_EQ(readLinesFromFile(root + QStringLiteral("a.txt")),
              (QStringList{QStringLiteral("one"), QString(), QStringLiteral("three \u00e9")}));
    EXPECT_TRUE(readLinesFromFile(root + QStringLiteral("missing.txt")).isEmpty());
}

TEST_F(TextFilesTest, WriteTextFile)
{
    QString error;
    EXPECT_FALSE(writeTextFile(QString(), QStringLiteral("x"), false, &error));
    EXPECT_EQ(error, QStringLiteral("No file name specified."));

    const QString path = root + QStringLiteral("t.txt");
    EXPECT_TRUE(writeTextFile(path, QStringLiteral("caf\u00e9"), false));
    // Each call ends its text with a newline, so appended text starts on a line of its own.
    EXPECT_TRUE(writeTextFile(path, QStringLiteral("2"), true));
    // Local 8-bit text: Windows-1252.
    EXPECT_EQ(read(QStringLiteral("t.txt")), QByteArray("caf\xe9\n2\n"));
    EXPECT_TRUE(writeTextFile(path, QStringLiteral("new"), false));
    EXPECT_EQ(read(QStringLiteral("t.txt")), QByteArray("new\n"));

    // Cleared so that a non-empty text below can only come from the next call.
    error.clear();
    EXPECT_FALSE(writeTextFile(root + QStringLiteral("missing/t.txt"), QStringLiteral("x"), false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(TextFilesTest, CountLines)
{
    // A last line counts even without a line end, and a final newline adds none. Only LF separates
    // lines: "a\rb" is one line.
    struct Case { const char *bytes; int lines; } cases[] = {
        {"a\nb", 2}, {"a\nb\n", 2}, {"", 0}, {"\n", 1}, {"x", 1}, {"a\r\nb\r\n", 2}, {"a\rb", 1},
    };
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("c.txt"), QByteArray(c.bytes));
        // The helper takes a C string path. The encoded temporary lives until the end of the full
        // expression, so its pointer is valid during the call.
        EXPECT_EQ(countLinesInFile(QFile::encodeName(path).constData()), c.lines) << c.bytes;
    }
    EXPECT_EQ(countLinesInFile(QFile::encodeName(root + QStringLiteral("missing")).constData()), 0);
    EXPECT_EQ(countLinesInFile(nullptr), 0);
}

TEST_F(TextFilesTest, DetectEndOfLine)
{
    // Kinds are 1 for CRLF, 2 for LF or no line end, 3 for a lone CR and 11 for a UTF-16 byte
    // order mark. The first line end decides, so "a\nb\r\n" is 2. Inputs with zero bytes need an
    // explicit length, or QByteArray would stop at the first zero.
    struct Case { QByteArray bytes; int kind; } cases[] = {
        {QByteArray("a\rb"), 3},
        {QByteArray("a\r\nb"), 1},
        {QByteArray("a\nb\r\n"), 2},
        {QByteArray("abc"), 2},
        {QByteArray(""), 2},
        {QByteArray("a\r"), 3},
        {QByteArray("\xff\xfe" "a\0\r\0", 6), 11},
        {QByteArray("\xfe\xff\0a", 4), 11},
        // A lone mark byte is no mark; the scan goes on from the second byte.
        {QByteArray("\xfe\r\n"), 1},
        {QByteArray("\r"), 3},
    };
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("e.txt"), c.bytes);
        EXPECT_EQ(detectEndOfLine(path), c.kind) << c.bytes.toHex().constData();
    }
    EXPECT_EQ(detectEndOfLine(root + QStringLiteral("missing")), -1);
}

TEST_F(TextFilesTest, ConvertEndOfLineModes)
{
    // Mode 1 puts a CR before each LF, even one that already has a CR. Mode 2 turns each CR into
    // CRLF, taking in a directly following LF, so "\r\r" becomes two line ends while a lone LF
    // stays. Mode 3 drops each CR, which joins "b\rc" to "bc".
    struct Case { int mode; QByteArray in; QByteArray out; } cases[] = {
        {1, "a\nb\r\nc", "a\r\nb\r\r\nc"},
        {2, "a\rb", "a\r\nb"},
        {2, "a\r\nb\r\rc\n", "a\r\nb\r\n\r\nc\n"},
        {3, "a\r\nb\rc", "a\nbc"},
        {2, "", ""},
        {7, "abc", ""},
    };
    for (const Case &c : cases) {
        const QString in = write(QStringLiteral("in.txt"), c.in);
        const QString out = root + QStringLiteral("out.txt");
        EXPECT_EQ(convertEndOfLine(out, in, c.mode), 1);
        EXPECT_EQ(read(QStringLiteral("out.txt")), c.out) << c.mode << " " << c.in.toHex().constData();
    }
    EXPECT_EQ(convertEndOfLine(root + QStringLiteral("out.txt"), root + QStringLiteral("missing"), 2), 0);
    // in.txt still exists from the loop, so this failure comes from the missing output folder.
    EXPECT_EQ(convertEndOfLine(root + QStringLiteral("no/out.txt"), root + QStringLiteral("in.txt"), 2), 0);
}

TEST_F(TextFilesTest, InPlaceConversionReplacesTheFileAndLeavesOthersAlone)
{
    const QString path = write(QStringLiteral("mac.txt"), "a\rb\r");
    // Someone else's file of the temporary name stays untouched.
    write(QStringLiteral("HUXtmp.dat"), "keep");
    // Source and target are the same path, so the input must be read completely before the result
    // takes its place.
    EXPECT_EQ(convertEndOfLine(path, path, 2), 1);
    EXPECT_EQ(read(QStringLiteral("mac.txt")), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(read(QStringLiteral("HUXtmp.dat")), QByteArray("keep"));
    // Just the two files written above may remain, with no leftover working copy.
    EXPECT_EQ(QDir(root).entryList(QDir::Files).size(), 2);
}

TEST_F(TextFilesTest, FailedInPlaceConversionKeepsTheOriginal)
{
    const QByteArray original = "line one\rline two\rline three\r";
    const QString path = write(QStringLiteral("mac.txt"), original);
    // A file-size limit makes the writes of the copy fail part-way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the code can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit drops, so it can be raised again without privileges. The converted text
    // needs 32 bytes, so 8 stops it part-way.
    tight.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked after the limit is lifted, since test reports written to a
    // file would fall under the limit too.
    const int result = convertEndOfLine(path, path, 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(read(QStringLiteral("mac.txt")), original);
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList{QStringLiteral("mac.txt")});
}

TEST_F(TextFilesTest, ListFilesWithLoneCrAreReadThroughACopy)
{
    // The single byte E9 must read back as é, and the second CR at the end yields an empty last
    // entry.
    const QString list = write(QStringLiteral("files.lst"), "/data/a.nc\r/data/b \xe9.nc\r\r");
    const QString temp = root + QStringLiteral("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    EXPECT_EQ(readListFile(list, temp),
              (QStringList{QStringLiteral("/data/a.nc"), QStringLiteral("/data/b \u00e9.nc"), QString()}));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty()) << "the converted copy stays behind";
    // A list with lone CRs needs a folder for its copy; without one the result is empty.
    EXPECT_TRUE(readListFile(list, QString()).isEmpty());
    EXPECT_TRUE(readListFile(root + QStringLiteral("missing.lst"), temp).isEmpty());

    QString path = list;
    QString folder = temp;
    // Both arguments are changed: the folder gains its final slash and the path then names the
    // converted copy. The return value is 1 when converted, 0 when nothing was needed and -1 when
    // the file cannot be read.
    EXPECT_EQ(convertCrLineEndings(path, folder), 1);
    EXPECT_EQ(folder, temp + QLatin1Char('/'));
    EXPECT_EQ(path, temp + QStringLiteral("/HUX_EOL_files.lst"));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("/data/a.nc\r\n/data/b \xe9.nc\r\n\r\n"));
    QString again = list;
    // The first copy is still there, so the next one gets a number instead of overwriting it.
    EXPECT_EQ(convertCrLineEndings(again, folder), 1);
    EXPECT_EQ(again, temp + QStringLiteral("/HUX_EOL_files(1).lst"));

    const QString unix = write(QStringLiteral("unix.lst"), "x\ny\n");
    QString unchanged = unix;
    EXPECT_EQ(convertCrLineEndings(unchanged, folder), 0);
    EXPECT_EQ(unchanged, unix);
    // This file holds a CR, but the UTF-16 mark comes first, so it is not converted.
    const QString utf16 = write(QStringLiteral("utf16.lst"), QByteArray("\xff\xfe" "a\0\r\0", 6));
    QString bom = utf16;
    EXPECT_EQ(convertCrLineEndings(bom, folder), 0);
    QString missing = root + QStringLiteral("missing.lst");
    EXPECT_EQ(convertCrLineEndings(missing, folder), -1);
    // LF lists are read directly and need no temporary folder.
    EXPECT_EQ(readListFile(unix, QString()), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST_F(TextFilesTest, ExistingFileListDropsMissingFiles)
{
    const QString present = write(QStringLiteral("present.nc"), "x");
    // The third line names the folder itself, which exists but is not a file, so it is dropped
    // along with the missing one.
    const QString list = write(QStringLiteral("l.lst"),
                               (present + QStringLiteral("\n") + root + QStringLiteral("gone.nc\n") + root + QLatin1Char('\n'))
                                   .toUtf8());
    EXPECT_EQ(readExistingFileList(list, root), QStringList{present});
}

} // namespace

} // namespace textfiles_test
