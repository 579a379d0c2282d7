#include "huxerror.h"
#include "rpatch.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rpatch_test {

// Four clicks make five vertices; the file keeps six decimals and the
// reader single precision; the ids come back as -1.
TEST(PatchFile, SaveAndLoad)
{
    QTemporaryDir dir;
    RPatch patch;
    const double x[] = {34.1234567, 35, 35, 34};
    const double y[] = {10, 10, 12, 12};
    patch.setPoints(4, x, y);
    patch.setAxis(0, 3, "Salinity");
    patch.setAxis(1, 7, QString::fromUtf8("Temperature [\u00b0C]"));
    ASSERT_EQ(patch.x.size(), 5);
    const QString path = dir.filePath("ts.ptc");
    ASSERT_TRUE(patch.save(path));
    EXPECT_EQ(testsupport::readBytes(path),
              " 3 Salinity\n 7 Temperature [\xb0" "C]\n 5\n34.123457 10.000000\n"
              "35.000000 10.000000\n35.000000 12.000000\n34.000000 12.000000\n"
              "34.123457 10.000000\n");
    RPatch loaded(path);
    EXPECT_EQ(loaded.path, path);
    EXPECT_EQ(loaded.xName, "Salinity");
    EXPECT_EQ(loaded.yName, patch.yName);
    EXPECT_EQ(loaded.xInput, -1);
    EXPECT_EQ(loaded.yInput, -1);
    ASSERT_EQ(loaded.x.size(), 5);
    EXPECT_EQ(loaded.x[0], double(34.123457f));
    EXPECT_TRUE(loaded.contains(34.5, 11));
    EXPECT_FALSE(loaded.contains(36, 11));
}

// Damaged files: the vertex count is read with two digits and bounded by
// the lines present; what is missing is told with file and line.
TEST(PatchFile, DamagedFiles)
{
    QTemporaryDir dir;
    const struct {
        const char *bytes;
        int vertices;
        bool logged;
    } cases[] = {
        {" 1 a\n 2 b\n100\n", 0, true},                 // count 10, no vertex lines
        {" 1 a\n 2 b\n 3\n1 2\n3 4\n", 2, true},         // one vertex short
        {" 1 a\n 2 b\n 2\n1 2\noops\n", 1, true},        // a damaged vertex line
        {" 1 a\n", 0, true},                             // no count at all
        {" 1\n 2 b\n 1\r\n1 2\r\n", 1, false},           // an empty label, CR LF ends
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString path = dir.filePath("p.ptc");
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        HUX::clearLastError();
        RPatch patch;
        EXPECT_TRUE(patch.load(path));
        EXPECT_EQ(patch.x.size(), c.vertices);
        EXPECT_EQ(HUX::lastErrorText().contains("p.ptc, line "), c.logged)
            << qPrintable(HUX::lastErrorText());
    }
    RPatch patch;
    EXPECT_FALSE(patch.load(dir.filePath("missing.ptc")));
}

} // namespace rpatch_test
