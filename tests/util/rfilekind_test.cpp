/*
 * Checks how RFileKind turns a path into a kind number and how its predicates group those numbers.
 * Classification works on the name alone, so most paths here do not exist. The collection format
 * is the exception: it is read from the descriptor's text, so that test writes real files and also
 * checks that asking leaves them unchanged.
 */
#include "rfilekind.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rfilekind_test {

namespace {

TEST(FileKind, ClassifiesPaths)
{
    // Letter case does not matter, and the last extension decides (a.b.zip is 40), except that
    // .tar.gz gives 25 like .tgz instead of the 8 of a plain .gz. The _hy1 and _ct1 endings need
    // their underscore: x/ABC_hy1.CSV is 37, but hy1.csv is an ordinary 4. A dot in a folder name
    // is no extension, so dir.nc/readme is 26, the number for names without a known extension. An
    // empty path has its own number, 15.
    const struct {
        const char *path;
        int kind;
    } cases[] = {
        {"", 15},
        {"view.asp", 0},         {"old.cfg", 1},        {"run.cmd", 2},
        {"cast.cnv", 3},         {"Data.CSV", 4},       {"x/ABC_hy1.CSV", 37},
        {"a_ct1.csv", 38},       {"hy1.csv", 4},        {"anim.gif", 6},
        {"marks.gob", 7},        {"pack.gz", 8},        {"pack.tar.gz", 25},
        {"PACK.TAR.GZ", 25},     {"pack.tgz", 25},      {"page.htm", 9},
        {"page.HTML", 9},        {"x.jos", 11},         {"session.log", 12},
        {"files.lst", 13},       {"a.nc", 14},          {"a.cdf", 14},
        {"a.grd", 14},           {"old.h3x", 16},       {"new.h4x", 17},
        {"World.hux", 18},       {"x.ol", 19},          {"doc.pdf", 20},
        {"x.php", 21},           {"a.sec", 22},         {"coast.shp", 23},
        {"x.sum", 24},           {"readme", 26},        {"file.", 26},
        {"file.xyz", 26},        {"notes.txt", 26},     {"gen.var", 28},
        {"gen.cfl", 29},         {"gen.cid", 30},       {"gen.dob", 31},
        {"gen.hob", 32},         {"gen.idv", 33},       {"gen.inv", 34},
        {"x.inventory", 35},     {"map.settings", 36},  {"v.xml", 39},
        {"v.xview", 39},         {"a.zip", 40},         {"dir.nc/readme", 26},
        {"C:\\data\\cast.CNV", 3}, {".hux_settings_l64", 26}, {"a.b.zip", 40},
    };
    for (const auto &c : cases) {
        const RFileKind k(QString::fromUtf8(c.path));
        EXPECT_EQ(k.kind(), c.kind) << c.path;
        EXPECT_TRUE(k.is(c.kind)) << c.path;
        EXPECT_EQ(k.path(), QString::fromUtf8(c.path));
    }
}

// A bare .tar is no archive although .tgz is. Both .hux and .var are collection files, but just
// .hux is a descriptor, which decides below whether a format is looked up.
TEST(FileKind, Predicates)
{
    EXPECT_TRUE(RFileKind("a.zip").isArchive());
    EXPECT_TRUE(RFileKind("a.gz").isArchive());
    EXPECT_TRUE(RFileKind("a.tgz").isArchive());
    EXPECT_FALSE(RFileKind("a.tar").isArchive());
    EXPECT_TRUE(RFileKind("a.hux").isCollectionFile());
    EXPECT_TRUE(RFileKind("a.var").isCollectionFile());
    EXPECT_TRUE(RFileKind("a.hux").isCollectionDescriptor());
    EXPECT_FALSE(RFileKind("a.var").isCollectionDescriptor());
    EXPECT_TRUE(RFileKind("a.var").isVarFile());
    EXPECT_TRUE(RFileKind("a.lst").isListFile());
    EXPECT_TRUE(RFileKind("a.nc").isNetCdf());
    EXPECT_TRUE(RFileKind("readme").isTextFile());
    // An empty path has kind 15, not 26, so it is not taken for text.
    EXPECT_FALSE(RFileKind("").isTextFile());
}

TEST(FileKind, CollectionFormatComesFromTheDescriptor)
{
    QTemporaryDir dir;
    const QString cf6 = dir.filePath("World.hux");
    const QString cf5 = dir.filePath("Old.hux");
    const QString lower = dir.filePath("Lower.hux");
    // The samples differ in the blank line before the header, the line ends and the blanks around
    // the value; none of these may affect the answer.
    ASSERT_TRUE(testsupport::writeBytes(cf6, "\n[General]\nCollectionFormat = HUXCF6\n"));
    ASSERT_TRUE(testsupport::writeBytes(cf5, "[General]\r\nCollectionFormat =  HUXCF5 \r\n"));
    ASSERT_TRUE(testsupport::writeBytes(lower, "[General]\nCollectionFormat = huxcf6\n"));
    const QByteArray before = testsupport::readBytes(cf5);

    EXPECT_TRUE(RFileKind(cf6).isCF6Collection());
    EXPECT_FALSE(RFileKind(cf6).isCF5Collection());
    EXPECT_TRUE(RFileKind(cf5).isCF5Collection());
    // The format name is compared with regard to case.
    EXPECT_FALSE(RFileKind(lower).isCF6Collection());
    EXPECT_FALSE(RFileKind(dir.filePath("missing.hux")).isCF6Collection());
    EXPECT_TRUE(RFileKind(cf6).hasCollectionFormat("HUXCF6"));

    // A generic collection header never answers for a format, even when its
    // text says so.
    const QString var = dir.filePath("gen.var");
    ASSERT_TRUE(testsupport::writeBytes(var, "[General]\nCollectionFormat = HUXCF6\n"));
    EXPECT_FALSE(RFileKind(var).isCF6Collection());
    EXPECT_FALSE(RFileKind(var).isCF5Collection());

    // Asking never rewrites the descriptor.
    EXPECT_EQ(testsupport::readBytes(cf5), before);
}

// Web and FTP addresses count as URLs; local paths, file: addresses and an empty text do not.
TEST(FileKind, Urls)
{
    EXPECT_TRUE(RFileKind::isUrl("https://example.org/files/a.zip"));
    EXPECT_TRUE(RFileKind::isUrl("ftp://host/x"));
    EXPECT_FALSE(RFileKind::isUrl("/home/user/data/a.nc"));
    EXPECT_FALSE(RFileKind::isUrl("data/a.nc"));
    EXPECT_FALSE(RFileKind::isUrl("file:///home/user/a.nc"));
    EXPECT_FALSE(RFileKind::isUrl(""));
}

} // namespace

} // namespace rfilekind_test
