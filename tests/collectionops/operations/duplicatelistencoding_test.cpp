// The duplicate list is a text file of the local 8-bit code page
// (Windows-1252), like the other list files of the program: a cruise label
// with an accented letter is stored as one byte, and the processing pass
// reads it back so that it finds the stations again.

#include "dupfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duptest;

namespace duplicatelistencoding_test {

TEST(DuplicateListEncoding, AccentedLabelsAreWindows1252AndFoundAgain)
{
    const QString cruise = QStringLiteral("M\u00eateor");
    for (int format : {100, 101, 102}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        const QVector<StationSpec> stations = {
            {cruise, QStringLiteral("S1"), 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
            {cruise, QStringLiteral("S1"), 10.0, 20.0, 15, 12, 0, {10.0, 20.0}, {}},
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

        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // Python: "M\u00eateor".encode("cp1252") == b"M\xeateor".
        EXPECT_EQ(bytes.count(QByteArray("\tM\xea" "teor\t")), 2) << bytes.toStdString();
        EXPECT_FALSE(bytes.contains("\xc3\xaa")) << "UTF-8 bytes in the list";

        // Keep the first: the second station is found by its label and goes.
        const auto keepFirst = [](int, int, int *action, int *mode, int *keep) {
            *action = 1;
            *mode = 2;
            *keep = 1;
            return true;
        };
        ASSERT_EQ(c->processDuplicates(list, groups, keepFirst), HUX::NoErr);
        EXPECT_EQ(c->stationCount(), 1);
    }
}

} // namespace duplicatelistencoding_test
