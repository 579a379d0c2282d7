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
        QString list;
        auto c = searchedPair(dir.path(), format, cruise, QStringLiteral("S1"), QStringLiteral("S1"), &list);
        ASSERT_TRUE(c);
        const int groups = 1;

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
