/*
 * Checks RMessageLog, which keeps messages as tagged lines, counts warnings and errors, and
 * remembers a mark from which new lines can be prefixed. Writing appends the lines to a file and
 * leaves the log as it was.
 */
#include "rmessagelog.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rmessagelog_test {

namespace {

TEST(MessageLog, LinesAreTagTabMessageAndCountWarningsAndErrors)
{
    RMessageLog log;
    // Level 0 has no tag but keeps the tab, so the message can be found after the first tab in
    // every case.
    log.add("plain", 0);
    log.addInfo("info");
    log.add("File not found", 2);
    log.addError("broken");
    log.addWarning("again");
    EXPECT_EQ(log.lines(), QStringList({"\tplain", "INFO:\tinfo", "WARNING:\tFile not found",
                                        "ERROR:\tbroken", "WARNING:\tagain"}));
    EXPECT_EQ(log.warningCount(), 2);
    EXPECT_EQ(log.errorCount(), 1);
    log.clear();
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(log.warningCount(), 0);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_EQ(log.mark(), 0);
}

TEST(MessageLog, PrefixNewLines)
{
    RMessageLog log;
    log.addInfo("old");
    // -1 sets the mark to the current end, here 1, so "old" stays without a prefix.
    log.setMark(-1);
    log.addInfo("one");
    log.addError("two");
    log.prefixNewLines("a.cnv: ");
    EXPECT_EQ(log.lines(), QStringList({"INFO:\told", "a.cnv: INFO:\tone", "a.cnv: ERROR:\ttwo"}));
    EXPECT_EQ(log.mark(), 3);
    // The previous call moved the mark to 3, the line count, so no line is prefixed twice.
    log.prefixNewLines("again: ");
    EXPECT_EQ(log.lines().at(2), "a.cnv: ERROR:\ttwo");

    // A mark beyond the end changes nothing and moves to the end.
    log.setMark(10);
    log.prefixNewLines("x");
    EXPECT_EQ(log.mark(), 3);
    EXPECT_EQ(log.lines().at(0), "INFO:\told");
}

TEST(MessageLog, WriteToAppendsUtf8Lines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("import.log");
    RMessageLog empty;
    // An empty log must not even create the file.
    empty.writeTo(path);
    EXPECT_FALSE(QFile::exists(path));

    RMessageLog log;
    log.addWarning(QString::fromUtf8("Température"));
    log.writeTo(path);
    log.writeTo(path);
    EXPECT_EQ(testsupport::readBytes(path),
              QByteArray("WARNING:\tTemp\xC3\xA9rature\nWARNING:\tTemp\xC3\xA9rature\n"));
}

} // namespace

} // namespace rmessagelog_test
