// The lines of the duplicate list carry the station's own texts as they
// are, also where a text holds what looks like a placeholder ("%10"), so
// that processing the list finds the stations again by them.

#include "dupfixture.h"

#include "textfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duptest;

namespace duplicatelistline_test {

TEST(DuplicateListLine, TextsThatLookLikePlaceholdersStayAsTheyAre)
{
    for (int format : {100, 101, 102}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        QString list;
        auto c = searchedPair(dir.path(), format, QStringLiteral("A%10B"), QStringLiteral("S%11"),
                              QStringLiteral("S%12"), &list);
        ASSERT_TRUE(c);
        const QStringList lines = readLinesFromFile(list);
        ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
        for (int k = 1; k <= 2; ++k) {
            const QStringList fields = lines.at(k).split(QLatin1Char('\t'));
            ASSERT_GE(fields.size(), 12) << lines.at(k).toStdString();
            EXPECT_EQ(fields.at(0), QStringLiteral("1"));
            EXPECT_EQ(fields.at(1), QString::number(k));
            EXPECT_EQ(fields.at(2), QStringLiteral("A%10B"));
            EXPECT_EQ(fields.at(3), k == 1 ? QStringLiteral("S%11") : QStringLiteral("S%12"));
        }
    }
}

} // namespace duplicatelistline_test
