/*
 * Turns link texts into file paths below a base folder, copies the files so named, and checks that
 * neither step leads outside that folder. The first two tests work on text alone, with a base that
 * need not exist: linkFilePaths splits the text at the bars, adds the subfolder of its kind and
 * drops the names for which confinedRelativePath gives an empty string. The last two build real
 * folders with symbolic links, because a path that looks confined as text can still lead out on
 * disk. They keep all their files inside a QTemporaryDir, the outside ones too.
 */
#include "linkpaths.h"

#include "huxvariable.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using linkpaths::confinedRelativePath;
using linkpaths::linkFilePaths;

namespace {

// The kind decides where a name belongs: Comments puts it below comments/, CruiseReports below
// cruise_reports/, and Other straight below the base, there only after an "lf:" prefix.
const int Comments = HUXVariable::METACOMMENTSLINK;
const int CruiseReports = HUXVariable::METACRUISEREPORTLINK;
const int Other = HUXVariable::METABASIC;

TEST(LinkPathsTest, NamesOfEachKind)
{
    const QString base = QStringLiteral("/c/misc/");
    EXPECT_EQ(linkFilePaths(QStringLiteral("a.txt | b.pdf"), Comments, base, false, false),
              (QStringList{"/c/misc/comments/a.txt", "/c/misc/comments/b.pdf"}));
    // With the fourth argument true the paths are relative to the base; with false they start with
    // it.
    EXPECT_EQ(linkFilePaths(QStringLiteral("a.txt | b.pdf"), Comments, base, true, false),
              (QStringList{"comments/a.txt", "comments/b.pdf"}));
    EXPECT_EQ(linkFilePaths(QStringLiteral("r.pdf"), CruiseReports, base, true, false),
              QStringList{"cruise_reports/r.pdf"});
    // Only "lf:" entries of other texts are files; the prefix is case-sensitive.
    EXPECT_EQ(linkFilePaths(QStringLiteral("lf:docs/x.pdf | https://example.org/y.pdf"), Other,
                            base, false, false),
              QStringList{"/c/misc/docs/x.pdf"});
    EXPECT_TRUE(linkFilePaths(QStringLiteral("LF:docs/x.pdf"), Other, base, false, false).isEmpty());
    EXPECT_TRUE(linkFilePaths(QString(), Comments, base, false, false).isEmpty());
    // A base without its trailing separator gives the same paths.
    EXPECT_EQ(linkFilePaths(QStringLiteral("a.txt"), Comments, QStringLiteral("/c/misc"), true, false),
              QStringList{"comments/a.txt"});
    // An empty name names no file (it would be the folder itself).
    EXPECT_EQ(linkFilePaths(QStringLiteral("a.txt |  | b.pdf"), Comments, base, true, false),
              (QStringList{"comments/a.txt", "comments/b.pdf"}));
}

TEST(LinkPathsTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct Case { const char *name; const char *clean; };
    // An empty clean form means the name is refused. Refusal goes by path component, not by
    // character: "a/../b" is refused although it would end inside the folder, while "a..b.txt" and
    // "..." are ordinary names. Backslashes count as separators and drive prefixes are refused on
    // every platform.
    const Case cases[] = {
        {"../x", ""},           {"/etc/passwd", ""},     {"a/../../b", ""},
        {"a/../b", ""},         {"..", ""},              {"C:\\x.txt", ""},
        {"c:x.txt", ""},        {"\\\\host\\x", ""},     {"", ""},
        {".", ""},              {"a\\b.txt", "a/b.txt"}, {"./a//b.txt", "a/b.txt"},
        {"a..b.txt", "a..b.txt"}, {"...", "..."},
    };
    const QString base = QStringLiteral("/c/misc/");
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(confinedRelativePath(name), QString::fromUtf8(c.clean)) << c.name;
        // Both routes are tried because they start at different depths: ".." would lead from
        // comments/ into the base, but from the base into its parent.
        const QStringList comments = linkFilePaths(name, Comments, base, true, false);
        const QStringList local = linkFilePaths(QStringLiteral("lf:") + name, Other, base, true, false);
        if (*c.clean) {
            EXPECT_EQ(comments, QStringList{QStringLiteral("comments/") + c.clean}) << c.name;
            EXPECT_EQ(local, QStringList{QString::fromUtf8(c.clean)}) << c.name;
        } else {
            EXPECT_TRUE(comments.isEmpty()) << c.name;
            EXPECT_TRUE(local.isEmpty()) << c.name;
        }
    }
}

TEST(LinkPathsTest, LinksOnDiskAreResolvedBeforeTheyAreTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("misc/"));
    ASSERT_TRUE(testsupport::writeBytes(base + QStringLiteral("comments/a.txt"), "a"));
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("secret.txt")), "s"));
    // QFile::link takes the target first and the new link second. secret.txt lies beside the base,
    // so out.txt leads out, in.txt stays inside, dangling.txt points at an outside file that does
    // not exist, and up leads to the folder above the base.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                            base + QStringLiteral("comments/out.txt")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("comments/a.txt"),
                            base + QStringLiteral("comments/in.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")),
                            base + QStringLiteral("comments/dangling.txt")));
    ASSERT_TRUE(QFile::link(dir.path(), base + QStringLiteral("up")));

    const QString text = QStringLiteral("a.txt | out.txt | in.txt | dangling.txt | missing.txt");
    // Without the check for existence missing.txt stays, since no link takes it elsewhere;
    // dangling.txt goes, because its target lies outside.
    EXPECT_EQ(linkFilePaths(text, Comments, base, true, false),
              (QStringList{"comments/a.txt", "comments/in.txt", "comments/missing.txt"}));
    EXPECT_EQ(linkFilePaths(text, Comments, base, true, true),
              (QStringList{"comments/a.txt", "comments/in.txt"}));
    EXPECT_EQ(linkFilePaths(text, Comments, base, false, true),
              (QStringList{base + "comments/a.txt", base + "comments/in.txt"}));
    // A folder link that leads out of the base.
    EXPECT_TRUE(linkFilePaths(QStringLiteral("lf:up/secret.txt"), Other, base, true, false).isEmpty());
    // new.txt does not exist, but the folder link before it does: the existing part of a path must
    // be resolved even when its last name is new.
    EXPECT_TRUE(linkFilePaths(QStringLiteral("lf:up/new.txt"), Other, base, true, false).isEmpty());
}

TEST(LinkPathsTest, CopiesStayInBothFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("misc/"));
    const QString target = dir.filePath(QStringLiteral("out.misc/"));
    ASSERT_TRUE(testsupport::writeBytes(source + QStringLiteral("comments/a.txt"), "new a"));
    ASSERT_TRUE(testsupport::writeBytes(source + QStringLiteral("docs/b.txt"), "b"));
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("secret.txt")), "secret"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                            source + QStringLiteral("comments/s.txt")));
    ASSERT_TRUE(testsupport::writeBytes(target + QStringLiteral("comments/a.txt"), "old a"));
    ASSERT_TRUE(testsupport::writeBytes(target + QStringLiteral("own.txt"), "own"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), target + QStringLiteral("docs")));

    QHash<QString, int> paths;
    for (const char *p : {"comments/a.txt", "docs/b.txt", "comments/s.txt", "../secret.txt",
                          "/etc/passwd", "comments/none.txt", "comments"})
        paths.insert(QString::fromUtf8(p), 1);

    // Nothing is copied without overwriting: a.txt is already there, docs/b.txt would pass through
    // the target's folder link, s.txt leads out of the source, two names are refused as text,
    // none.txt does not exist and comments is a folder. With overwriting the count is 1, for
    // a.txt.
    EXPECT_EQ(linkpaths::copyLinkedFiles(paths, source, target, false), 0);
    EXPECT_EQ(testsupport::readBytes(target + QStringLiteral("comments/a.txt")), QByteArray("old a"));
    EXPECT_EQ(linkpaths::copyLinkedFiles(paths, source, target, true), 1);
    EXPECT_EQ(testsupport::readBytes(target + QStringLiteral("comments/a.txt")), QByteArray("new a"));
    EXPECT_EQ(testsupport::readBytes(target + QStringLiteral("own.txt")), QByteArray("own"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("comments/s.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/b.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("passwd"))));

    // A target that is a link is never written through.
    QFile::remove(target + QStringLiteral("docs"));
    // A real folder replaces the link, so now the file b.txt itself is the link; writing through
    // it would change secret.txt.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("docs")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                            target + QStringLiteral("docs/b.txt")));
    EXPECT_EQ(linkpaths::copyLinkedFiles(paths, source, target, true), 1); // a.txt again
    EXPECT_EQ(testsupport::readBytes(dir.filePath(QStringLiteral("secret.txt"))), QByteArray("secret"));
}

} // namespace
