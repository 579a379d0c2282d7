// The line reader: line ends, encodings, unquoting, counters and bounds.

#include "rtextfile.h"

#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace rtextfile_test {

namespace {

QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QStringList readAll(RTextFile &file)
{
    QStringList lines;
    while (!file.atEnd())
        lines << file.readLine();
    return lines;
}

TEST(TextFile, LineEndsOfEveryKindReadTheSame)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"lf.txt", "a\tb\n\nc\n"},
        {"crlf.txt", "a\tb\r\n\r\nc\r\n"},
        {"cr.txt", "a\tb\r\rc\r"},
        {"noend.txt", "a\tb\n\nc"},
    };
    for (const auto &c : cases) {
        RTextFile f(writeFile(dir, c.name, c.bytes), nullptr);
        ASSERT_TRUE(f.open()) << c.name;
        EXPECT_EQ(readAll(f), QStringList({"a\tb", "", "c"})) << c.name;
        EXPECT_EQ(f.lineNumber(), 3) << c.name;
        EXPECT_TRUE(f.readLine().isEmpty());
        EXPECT_EQ(f.lineNumber(), 3) << c.name;
    }
}

TEST(TextFile, CrLfSplitOverTheReadChunkIsOneLineEnd)
{
    QTemporaryDir dir;
    QByteArray bytes(64 * 1024 - 1, 'x');
    bytes += "\r\nsecond\r\n";
    RTextFile f(writeFile(dir, "chunk.txt", bytes), nullptr);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine().size(), 64 * 1024 - 1);
    EXPECT_EQ(f.readLine(), "second");
    EXPECT_TRUE(f.atEnd());
}

// Skipping the rest of a file counts its lines and notes their damage as
// reading them does, whatever the line ends and wherever the read chunks
// end.
TEST(TextFile, SkippedLinesCountAndNoteDamageAsReadLines)
{
    QTemporaryDir dir;
    const int chunk = 64 * 1024;
    const QByteArray utf8Across = QByteArray(chunk - 1, 'x') + "\xC3\xA9" " end\nnext\n";
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.txt", ""},
        {"lf.txt", "a\tb\n\nc\n"},
        {"crlf.txt", "a\tb\r\n\r\nc\r\n"},
        {"cr.txt", "a\tb\r\rc\r"},
        {"noend.txt", "a\tb\n\nc"},
        {"bom.txt", "\xEF\xBB\xBF" "a\nb\n"},
        {"crlfacross.txt", QByteArray(chunk - 1, 'x') + "\r\nsecond\r\nthird"},
        {"lineacross.txt", "first\n" + QByteArray(3 * chunk, 'y') + "\nlast\n"},
        {"overlong.txt", "first\n" + QByteArray(RTextFile::maxLineBytes + 5, '7') + "\r\nlast\n"},
        {"overlonglast.txt", "first\n" + QByteArray(RTextFile::maxLineBytes + 5, '7')},
        {"nul.txt", QByteArray("a\nb\0c\nd\x01\n", 9)},
        {"foreign.txt", "a\nfa\xE7" "ade\nc\n"},
        {"utf8across.txt", utf8Across},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, c.name, c.bytes);
        for (int before = 0; before <= 1; ++before) {
            RTextFile read(path, nullptr);
            RTextFile skipped(path, nullptr);
            read.setCharacterSet(RTextFile::Utf8Characters);
            skipped.setCharacterSet(RTextFile::Utf8Characters);
            ASSERT_TRUE(read.open() && skipped.open()) << c.name;
            for (int k = 0; k < before; ++k)
                skipped.readLine();
            const int first = skipped.lineNumber();
            readAll(read);
            EXPECT_EQ(skipped.skipRemainingLines(), read.lineNumber() - first) << c.name;
            EXPECT_EQ(skipped.lineNumber(), read.lineNumber()) << c.name;
            EXPECT_TRUE(skipped.atEnd()) << c.name;
            EXPECT_EQ(skipped.firstNulLine(), read.firstNulLine()) << c.name;
            EXPECT_EQ(skipped.firstControlLine(), read.firstControlLine()) << c.name;
            EXPECT_EQ(skipped.firstForeignLine(), read.firstForeignLine()) << c.name;
            EXPECT_EQ(skipped.firstCutLine(), read.firstCutLine()) << c.name;
        }
    }
}

TEST(TextFile, UntaggedBytesAreUtf8WhenValidElseWindows1252)
{
    QTemporaryDir dir;
    // "Müller" in UTF-8, then in Windows-1252 with the euro sign 0x80.
    RTextFile f(writeFile(dir, "mixed.txt", "M\xC3\xBCller\nM\xFCller \x80\n\xEF\xBB\xBFx\n"), nullptr);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine(), QString::fromUtf8("M\xC3\xBCller"));
    EXPECT_EQ(f.readLine(), QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC"));

    RTextFile bom(writeFile(dir, "bom.txt", "\xEF\xBB\xBFM\xC3\xBCller\n"), nullptr);
    ASSERT_TRUE(bom.open());
    EXPECT_EQ(bom.readLine(), QString::fromUtf8("M\xC3\xBCller"));
}

TEST(TextFile, CodecAppliesAtOpenOrAtOnceOnTheOpenFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "latin.txt", "\xC3\xBC\n\xC3\xBC\n");
    RTextFile f(path, QTextCodec::codecForName("UTF-8"));
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine(), QString::fromUtf8("\xC3\xBC"));
    f.setCodec(QTextCodec::codecForName("ISO-8859-1"));
    EXPECT_EQ(f.readLine(), QString::fromUtf8("\xC3\xBC")); // the open file keeps its codec
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine(), QString::fromLatin1("\xC3\xBC"));
    f.setStreamCodec(QTextCodec::codecForName("UTF-8"));
    EXPECT_EQ(f.readLine(), QString::fromUtf8("\xC3\xBC"));
}

TEST(TextFile, UnquotesWholeQuotedLinesOnly)
{
    QTemporaryDir dir;
    RTextFile f(writeFile(dir, "q.txt", "  \"a\t\"\"b\"\"\"  \n  \"open\tend\n"), nullptr);
    f.setUnquoteLines(true, QLatin1Char('"'));
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine(), "a\t\"b\"");
    EXPECT_EQ(f.readLine(), "  \"open\tend");
    EXPECT_EQ(f.quoteChar(), QLatin1Char('"'));
}

TEST(TextFile, CountsProgressAndRestartsAtRewindAndOpen)
{
    QTemporaryDir dir;
    // 1000 bytes in 10 lines of 99 characters and LF.
    QByteArray bytes;
    for (int i = 0; i < 10; ++i)
        bytes += QByteArray(99, 'a' + i) + '\n';
    RTextFile f(writeFile(dir, "p.txt", bytes), nullptr);
    EXPECT_EQ(f.progressPermille(), 0);
    ASSERT_TRUE(f.open());
    for (int i = 0; i < 5; ++i)
        f.readLine();
    EXPECT_EQ(f.progressPermille(), 500);
    f.rewind();
    EXPECT_EQ(f.lineNumber(), 0);
    EXPECT_EQ(f.progressPermille(), 0);
    EXPECT_EQ(f.readLine(), QString(99, QLatin1Char('a')));
    f.close();
    EXPECT_EQ(f.lineNumber(), 1);
    EXPECT_EQ(f.currentLine(), QString(99, QLatin1Char('a')));
    EXPECT_EQ(f.baseName(), "p");

    RTextFile empty(writeFile(dir, "e.txt", QByteArray()), nullptr);
    ASSERT_TRUE(empty.open());
    EXPECT_TRUE(empty.atEnd());
    EXPECT_TRUE(empty.readLine().isEmpty());
    EXPECT_EQ(empty.lineNumber(), 0);
    EXPECT_EQ(empty.progressPermille(), 0);

    RTextFile missing(dir.filePath("none.txt"), nullptr);
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.progressPermille(), 0);
}

TEST(TextFile, OverlongAndBinaryLinesAreBoundedAndEndTheirLine)
{
    QTemporaryDir dir;
    QByteArray bytes = "first\n" + QByteArray(10 * 1024 * 1024, 'z') + "\nlast\n";
    bytes += QByteArray("\x00\x01\xFF\xFE garbage\n", 13);
    RTextFile f(writeFile(dir, "long.txt", bytes), nullptr);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.readLine(), "first");
    EXPECT_FALSE(f.lineWasCut());
    EXPECT_EQ(f.readLine().size(), RTextFile::maxLineBytes);
    EXPECT_TRUE(f.lineWasCut());
    EXPECT_EQ(f.readLine(), "last");
    EXPECT_FALSE(f.lineWasCut());
    EXPECT_EQ(f.readLine().size(), 12);
    EXPECT_TRUE(f.atEnd());
}

} // namespace

} // namespace rtextfile_test
