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
        const QString path = opstest::pathOf(dir.path(), format);
        const QVector<StationSpec> stations = {
            {QStringLiteral("A%10B"), QStringLiteral("S%11"), 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
            {QStringLiteral("A%10B"), QStringLiteral("S%12"), 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
        };
        ASSERT_TRUE(makeStations(path, format, stations));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c && c->inventory());
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        int duplicates = 0, groups = 0;
        const AllStations all(c->stationCount());
        ASSERT_EQ(c->findDuplicateStations({}, {}, 1.0, 0.01, 0.01, &all, list, &duplicates, &groups),
                  HUX::NoErr);
        ASSERT_EQ(groups, 1);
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
