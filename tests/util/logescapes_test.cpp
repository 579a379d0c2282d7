// Texts for one line of a log, a settings file or a list: every control
// character becomes an escape, so that no text from outside can end its
// line or start a field; everything else stays as it is.

#include "rmessagelog.h"
#include "sysutils.h"
#include "textutils.h"

#include <gtest/gtest.h>

namespace logescapes_test {

TEST(LogEscapes, ControlCharactersBecomeEscapes)
{
    const struct
    {
        QString text;
        bool keepTabs;
        QString escaped;
    } cases[] = {
        {QStringLiteral("plain name.txt"), false, QStringLiteral("plain name.txt")},
        {QStringLiteral("C:\\data\\\u00e9t\u00e9.txt"), false, QStringLiteral("C:\\data\\\u00e9t\u00e9.txt")},
        {QStringLiteral("a\nb\rc"), false, QStringLiteral("a\\nb\\rc")},
        {QStringLiteral("a\tb"), false, QStringLiteral("a\\tb")},
        {QStringLiteral("a\tb\n"), true, QStringLiteral("a\tb\\n")},
        {QString::fromUtf16(u"x\u0000y\u001bz\u007f", 6), false, QStringLiteral("x\\x00y\\x1bz\\x7f")},
        {QString::fromUtf16(u"a\u0085b\u2028c\u2029", 6), false, QStringLiteral("a\\x85b\\u2028c\\u2029")},
        {QString(), false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(escapeControlCharacters(c.text, c.keepTabs), c.escaped);
    }
}

TEST(LogEscapes, ALogLineKeepsItsFieldsAndOneLine)
{
    const QString line = collectionLogLine(QStringLiteral("IMPORT"),
                                           QStringLiteral("a\n2001-01-01T00:00:00\tm@h\tDELETE\tx"),
                                           QStringLiteral("us\ter"));
    // One line; the details keep their tabs, the other fields lose theirs.
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_EQ(line.section(QLatin1Char('\t'), 3), QStringLiteral("a\\n2001-01-01T00:00:00\tm@h\tDELETE\tx"))
        << line.toStdString();
    EXPECT_EQ(line.section(QLatin1Char('\t'), 2, 2), QStringLiteral("IMPORT"));
    EXPECT_TRUE(line.contains(QStringLiteral("\tus\\ter@"))) << line.toStdString();
}

TEST(LogEscapes, AMessageKeepsItsIndentedLinesOnly)
{
    RMessageLog log;
    log.addError(QStringLiteral("x\n2001-01-01T00:00:00\tforged.txt: failed to read file"));
    log.add(QStringLiteral("ADD file: a\rb.txt\n\t3 station(s) processed"), RMessageLog::Plain);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(0).endsWith(QStringLiteral("\tx\\n2001-01-01T00:00:00\tforged.txt: failed to read file")))
        << log.lines().at(0).toStdString();
    EXPECT_TRUE(log.lines().at(1).endsWith(QStringLiteral("ADD file: a\\rb.txt\n\t3 station(s) processed")))
        << log.lines().at(1).toStdString();
}

} // namespace logescapes_test
