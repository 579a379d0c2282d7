/*
 * Writes archives with ZipDevice and lets unzip and zipinfo judge them, so that the device does
 * not vouch for its own output. The tests of refused or failed calls need no tools, while those
 * built on the fixture are skipped where the tools are missing. Data goes in after openArchive,
 * either streamed into an entry begun with openEntry or copied from disk with addFile. The tools
 * look at an archive only after the device is closed or destroyed, because a zip file's directory
 * of entries is written at its end.
 */
#include "zipdevice.h"

#include "testsupport.h"
#include "qstringprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace zipdevice_test {

namespace {

// The search goes through the PATH, and an empty result means that nothing was found.
bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs an outside tool and returns its standard output; ok tells whether it
// ran and exited with 0.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess p;
    p.start(program, arguments);
    // The order matters: an exit code means something only once the process has started, finished
    // in time and not crashed. The output is returned even after a failure, so callers have to
    // look at ok.
    const bool good = p.waitForStarted(10000) && p.waitForFinished(30000)
        && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = good;
    return p.readAllStandardOutput();
}

QByteArray unzipEntry(const QString &archive, const QString &entry)
{
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry}, &ok);
    // The marker keeps a failed extraction apart from an entry that is really empty.
    return ok ? out : QByteArray("<unzip failed>");
}

class ZipDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A skip in SetUp also keeps the test body from running.
        if (!haveTool(QStringLiteral("unzip")) || !haveTool(QStringLiteral("zipinfo")))
            GTEST_SKIP() << "unzip/zipinfo not installed";
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST(ZipDeviceOpen, ReadModesAreRefused)
{
    QTemporaryDir dir;
    // ReadWrite includes the right to write, so its refusal shows that the read bit alone is
    // enough to turn a mode down.
    for (QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::ReadOnly),
                                     QIODevice::OpenMode(QIODevice::ReadWrite)}) {
        ZipDevice zip;
        EXPECT_FALSE(zip.openArchive(dir.filePath(QStringLiteral("a.zip")), mode));
        EXPECT_FALSE(zip.isOpen());
        EXPECT_EQ(zip.errorString(), QStringLiteral("zip device does not support read"));
    }
    // The refusal has to come before the file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.zip"))));
}

TEST(ZipDeviceOpen, FolderThatCannotHoldTheArchiveFails)
{
    QTemporaryDir dir;
    ZipDevice zip;
    EXPECT_FALSE(zip.openArchive(dir.filePath(QStringLiteral("missing/a.zip")), QIODevice::WriteOnly));
    EXPECT_FALSE(zip.isOpen());
    EXPECT_FALSE(zip.errorString().isEmpty());
}

TEST(ZipDeviceOpen, WritingWithoutAnEntryFails)
{
    QTemporaryDir dir;
    ZipDevice zip;
    ASSERT_TRUE(zip.openArchive(dir.filePath(QStringLiteral("a.zip")), QIODevice::WriteOnly));
    // An open archive is not enough for writing: without openEntry there is no place for the
    // bytes, and write reports -1.
    EXPECT_EQ(zip.write("abc"), -1);
    EXPECT_EQ(zip.errorString(), QStringLiteral("bad parameter"));
    EXPECT_EQ(zip.read(1), QByteArray());
    EXPECT_TRUE(zip.isSequential());
}

TEST_F(ZipDeviceTest, StreamedEntriesAndAddedFilesPassUnzipTest)
{
    // 19 bytes 3000 times over, 57,000 in all, so that addFile has far more to copy than the few
    // lines streamed below.
    const QByteArray big = QByteArray("station,depth,temp\n").repeated(3000);
    ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("src/data.csv")), big));
    const QString archive = path(QStringLiteral("out.zip"));
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    {
        ZipDevice zip;
        ASSERT_TRUE(zip.openArchive(archive, QIODevice::WriteOnly | QIODevice::Text));
        // The leading slash here and the backslash of the second entry are dropped from the stored
        // names, as the listing shows. The last argument is the compression level, and 0 stores
        // the bytes as they are.
        ASSERT_TRUE(zip.openEntry(QStringLiteral("/dir/file.csv"), when, false, 8));
        QTextStream out(&zip);
        out << "Cruise,Station\n" << "M42,7\n";
        // The text stream keeps its own buffer. Without the flush the text could still be waiting
        // there when the next entry opens, and would end up in the wrong one.
        out.flush();
        ASSERT_EQ(out.status(), QTextStream::Ok);
        // The first entry was not closed explicitly; opening the next one has to finish it.
        ASSERT_TRUE(zip.openEntry(QStringLiteral("\\stored.txt"), when, false, 0));
        ASSERT_EQ(zip.write("plain bytes"), 11);
        ASSERT_TRUE(zip.closeEntry());
        // Only the name goes into the archive; the folder just tells where to find the file.
        ASSERT_TRUE(zip.addFile(QStringLiteral("data.csv"), path(QStringLiteral("src/"))));
        zip.close();
        EXPECT_FALSE(zip.isOpen());
    }
    bool ok = false;
    runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}, &ok);
    EXPECT_TRUE(ok) << "unzip -t rejects the archive";

    const QByteArray listing = runTool(QStringLiteral("zipinfo"), {archive}, &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = listing.split('\n');
    // The names are searched for with a leading space, so that a longer name or path with the same
    // ending does not match. If no line fits, the empty result fails the checks.
    auto lineOf = [&](const char *name) {
        for (const QByteArray &l : lines)
            if (l.endsWith(name))
                return l;
        return QByteArray();
    };
    // Level 8 is deflate at its strongest setting, which zipinfo shows as defX.
    EXPECT_TRUE(lineOf(" dir/file.csv").contains(" defX ")) << listing.constData();
    EXPECT_TRUE(lineOf(" dir/file.csv").contains("21-Mar-04 05:06")) << listing.constData();
    EXPECT_TRUE(lineOf(" stored.txt").contains(" stor ")) << listing.constData();
    EXPECT_TRUE(lineOf(" data.csv").contains(" defX ")) << listing.constData();
    EXPECT_TRUE(listing.contains("3 files")) << listing.constData();

    // Every entry carries the program's comment.
    const QByteArray verbose = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive}, &ok);
    ASSERT_TRUE(ok);
    // The text is counted over the whole verbose listing, so 3 means once for each entry.
    EXPECT_EQ(verbose.count("Zipped by HUX"), 3) << verbose.constData();

    EXPECT_EQ(unzipEntry(archive, QStringLiteral("dir/file.csv")), QByteArray("Cruise,Station\nM42,7\n"));
    EXPECT_EQ(unzipEntry(archive, QStringLiteral("stored.txt")), QByteArray("plain bytes"));
    EXPECT_EQ(unzipEntry(archive, QStringLiteral("data.csv")), big);
}

TEST_F(ZipDeviceTest, AppendKeepsEntriesAndPlainWriteReplaces)
{
    const QString archive = path(QStringLiteral("a.zip"));
    // Each call uses a device of its own and leaves closing to its destructor, so the archive is
    // complete before the next call opens it. The entry's content is its own name. A failed ASSERT
    // leaves only the lambda, not the test.
    auto writeOne = [&](const QString &name, QIODevice::OpenMode mode) {
        ZipDevice zip;
        ASSERT_TRUE(zip.openArchive(archive, mode));
        ASSERT_TRUE(zip.openEntry(name, QDateTime::currentDateTime()));
        ASSERT_EQ(zip.write(name.toLatin1()), name.size());
    };
    writeOne(QStringLiteral("first.txt"), QIODevice::WriteOnly);
    writeOne(QStringLiteral("second.txt"), QIODevice::WriteOnly | QIODevice::Append);
    bool ok = false;
    QByteArray names = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}, &ok);
    ASSERT_TRUE(ok);
    // With -1 zipinfo prints bare names, one to a line, so this checks the order of the entries as
    // well.
    EXPECT_EQ(names, QByteArray("first.txt\nsecond.txt\n"));
    EXPECT_EQ(unzipEntry(archive, QStringLiteral("first.txt")), QByteArray("first.txt"));

    // Without Append the existing archive is replaced, so both earlier entries must be gone.
    writeOne(QStringLiteral("third.txt"), QIODevice::WriteOnly);
    names = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(names, QByteArray("third.txt\n"));
}

TEST_F(ZipDeviceTest, DestroyingAnOpenDeviceFinishesTheArchive)
{
    const QString archive = path(QStringLiteral("d.zip"));
    {
        auto zip = std::make_unique<ZipDevice>();
        ASSERT_TRUE(zip->openArchive(archive, QIODevice::WriteOnly));
        ASSERT_TRUE(zip->openEntry(QStringLiteral("open.txt"), QDateTime::currentDateTime()));
        // The block ends with the entry still open and no call to close, so the destructor has to
        // finish both the entry and the archive.
        ASSERT_EQ(zip->write("still open"), 10);
    }
    bool ok = false;
    runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(unzipEntry(archive, QStringLiteral("open.txt")), QByteArray("still open"));
}

TEST_F(ZipDeviceTest, MissingFileIsNotAdded)
{
    const QString archive = path(QStringLiteral("m.zip"));
    ZipDevice zip;
    ASSERT_TRUE(zip.openArchive(archive, QIODevice::WriteOnly));
    // The failed add must leave no empty entry behind and must not spoil the device: the next file
    // still goes in and is the only one listed.
    EXPECT_FALSE(zip.addFile(QStringLiteral("nothere.txt"), path(QString()) + QLatin1Char('/')));
    ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("here.txt")), "x"));
    EXPECT_TRUE(zip.addFile(QStringLiteral("here.txt"), path(QString()) + QLatin1Char('/')));
    zip.close();
    bool ok = false;
    const QByteArray names = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(names, QByteArray("here.txt\n"));
}

} // namespace

} // namespace zipdevice_test
