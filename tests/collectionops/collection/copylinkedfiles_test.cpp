// Copying the files that link values name from one collection's folder to
// another's: never overwriting, and never reading or writing outside the
// two folders whatever the imported paths say.

#include "rcollection.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Missing parent folders are created first because QFile::open does not make them. An existing
// file is truncated, so a second call replaces its content. The result is true only if the open
// works and every byte is accepted.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array, so comparing the result with non-empty
// text also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CopyLinkedFiles : public ::testing::Test
{
protected:
    // Builds two files inside the source folder and one two levels above it. The target folder is
    // not created here, so the first copy has to make it.
    void SetUp() override
    {
        // Both folders end in a slash because the tests append relative paths to them directly.
        source = dir.path() + QStringLiteral("/src/misc/");
        target = dir.path() + QStringLiteral("/dst/misc/");
        ASSERT_TRUE(writeFile(source + QStringLiteral("comments/a.txt"), "a"));
        ASSERT_TRUE(writeFile(source + QStringLiteral("cruise_reports/r/b.pdf"), "b"));
        ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/outside.txt"), "secret"));
    }
    QTemporaryDir dir;
    QString source;
    QString target;
};

TEST_F(CopyLinkedFiles, CopiesOnceAndNeverOverwrites)
{
    const QSet<QString> paths = {QStringLiteral("comments/a.txt"),
                                 QStringLiteral("cruise_reports/r/b.pdf"),
                                 QStringLiteral("comments/missing.txt")};
    // The missing third path is left out of the count and does not stop the other two from being
    // copied.
    EXPECT_EQ(RCollection::copyLinkedFiles(paths, source, target), 2);
    EXPECT_EQ(readFile(target + QStringLiteral("cruise_reports/r/b.pdf")), "b");
    EXPECT_EQ(RCollection::copyLinkedFiles(paths, source, target), 0);

    // Target and source now differ from each other and from the first copy, so an overwrite would
    // show in the content as well as in the count.
    ASSERT_TRUE(writeFile(target + QStringLiteral("comments/a.txt"), "kept"));
    ASSERT_TRUE(writeFile(source + QStringLiteral("comments/a.txt"), "newer"));
    EXPECT_EQ(RCollection::copyLinkedFiles(paths, source, target), 0);
    EXPECT_EQ(readFile(target + QStringLiteral("comments/a.txt")), "kept");

    // Backslashes of paths written on other systems and "." parts are fine.
    QFile::remove(target + QStringLiteral("comments/a.txt"));
    // The path reduces to comments/a.txt, whose place was freed by the removal above. The copy
    // therefore brings the "newer" text written to the source earlier.
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("comments\\.\\a.txt")}, source, target), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("comments/a.txt")), "newer");
}

TEST_F(CopyLinkedFiles, PathsLeavingTheFoldersAreRefused)
{
    // Gives the target folder exactly one known entry, against which the listing at the end is
    // compared.
    ASSERT_TRUE(writeFile(target + QStringLiteral("placeholder"), ""));
    // Several of these lead to the existing outside.txt, for example
    // comments/../../../outside.txt, which climbs from comments through misc and src. A count of 0
    // there cannot be explained by a missing source file.
    const QStringList hostile = {QStringLiteral("../x"),
                                 QStringLiteral("/etc/passwd"),
                                 QStringLiteral("a/../../b"),
                                 QStringLiteral("../../outside.txt"),
                                 QStringLiteral("comments/../../../outside.txt"),
                                 QStringLiteral(".."),
                                 QString(),
                                 QStringLiteral("\\etc\\passwd"),
                                 QStringLiteral("comments/..\\..\\..\\outside.txt")};
    // Each path goes in a call of its own, so a wrong count points to the path that caused it.
    for (const QString &p : hostile)
        EXPECT_EQ(RCollection::copyLinkedFiles({p}, source, target), 0) << qPrintable(p);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/dst/outside.txt")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/b")));
    // A refused path must not leave an empty subfolder such as comments behind either.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("placeholder")}));
}

TEST_F(CopyLinkedFiles, SymbolicLinksOutOfTheFoldersAreNotFollowed)
{
    // A source link to a file outside, a source folder link outside, and a
    // target folder link that would put the copy outside.
    const QString outsideFolder = dir.path() + QStringLiteral("/elsewhere");
    // A real file behind the folder link, so that the refusal of linked/c.txt is not just a
    // missing source.
    ASSERT_TRUE(writeFile(outsideFolder + QStringLiteral("/c.txt"), "c"));
    // The path comments/leak.txt has no ".." in it; only resolving the link shows that it ends
    // outside the source folder.
    ASSERT_EQ(symlink(qPrintable(dir.path() + QStringLiteral("/outside.txt")),
                      qPrintable(source + QStringLiteral("comments/leak.txt"))),
              0);
    ASSERT_EQ(symlink(qPrintable(outsideFolder), qPrintable(source + QStringLiteral("linked"))), 0);
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("comments/leak.txt")}, source, target), 0);
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("linked/c.txt")}, source, target), 0);

    ASSERT_TRUE(QDir().mkpath(target));
    // With this link in place, a copy of comments/a.txt would land in elsewhere/a.txt, although
    // its source is an ordinary file.
    ASSERT_EQ(symlink(qPrintable(outsideFolder), qPrintable(target + QStringLiteral("comments"))), 0);
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("comments/a.txt")}, source, target), 0);
    EXPECT_FALSE(QFile::exists(outsideFolder + QStringLiteral("/a.txt")));

    // A dangling link at the target's place is no free place either.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("cruise_reports/r")));
    // QFile::exists reports false for a link whose target is missing, so that test alone would
    // take the place as free, and writing through the link would create new.pdf outside.
    ASSERT_EQ(symlink(qPrintable(outsideFolder + QStringLiteral("/new.pdf")),
                      qPrintable(target + QStringLiteral("cruise_reports/r/b.pdf"))),
              0);
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("cruise_reports/r/b.pdf")}, source,
                                           target),
              0);
    EXPECT_FALSE(QFile::exists(outsideFolder + QStringLiteral("/new.pdf")));

    // A link that stays inside the source folder is followed.
    ASSERT_EQ(symlink(qPrintable(source + QStringLiteral("comments/a.txt")),
                      qPrintable(source + QStringLiteral("alias.txt"))),
              0);
    // The copy goes directly into the target folder, because comments there is still the link
    // leading outside.
    EXPECT_EQ(RCollection::copyLinkedFiles({QStringLiteral("alias.txt")}, source, target), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("alias.txt")), "a");
}

} // namespace
