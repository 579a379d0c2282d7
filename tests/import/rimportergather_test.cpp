// Choosing the files of an import run and turning them into readers:
// wildcards and list files, archives made by the real zip, gzip and tar
// tools, hostile archives, and text files with bare carriage returns.

#include "importtesthost.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportfiledialogs.h"
#include "testfilereader.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rimportergather_test {

namespace {

// The same number goes into the format registered by SetUp and into each RImporter built below; if
// the two differed, the importers would be asking for a different action than the one the test
// reader is registered for.
const int TestAction = 135;
// SetUp registers the format under this name and TearDown removes it by the same name, so a second
// spelling would leave the format registered for the tests that follow.
const char *const ReaderName = "Gathering test reader";

// Stands in for the dialogs without opening a window: answers come from chosen and savePath, which
// a test sets beforehand, and the arguments of the calls are kept in lists so that a test can
// check what was asked and in which order.
class FakeFileDialogs : public RImportFileDialogs
{
public:
    bool isQuiet() const override { return false; }
    QStringList chooseImportFiles(const QString &title, const QString &start, const QString &) override
    {
        titles << title;
        starts << start;
        // An empty list is how a cancelled dialog looks to the importer.
        return chosen;
    }
    bool chooseNewCollectionPath(const QString &title, const QString &, const QString &, QString &path) override
    {
        titles << title;
        // path works both ways: on entry it holds the proposed name, which has to be recorded
        // before the answer overwrites it.
        proposed << path;
        // A default QString is null and stands for cancel. An empty but non-null string would
        // count as an answer.
        if (savePath.isNull())
            return false;
        path = savePath;
        return true;
    }
    void showBusyMessage(const QString &text) override { busy << text; }
    // Hiding is recorded as an empty entry, so one shown and hidden message reads as its text
    // followed by an empty string.
    void hideBusyMessage() override { busy << QString(); }
    void warning(const QString &title, const QString &text) override { warnings << title + QLatin1Char('|') + text; }

    QStringList chosen;
    QString savePath;
    QStringList titles, starts, proposed, busy, warnings;
};

// Gives each test a temporary folder of its own with session/ for the importer and src/ for the
// chosen files, plus a registered reader format. Readers made by addImportFile collect in the
// readers list, which owns them until the test or TearDown deletes them.
class GatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // below an invalid folder. TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        FileReaderFormat format = TestFileReader::formatEntry({TestAction});
        format.name = QLatin1String(ReaderName);
        // Says yes to whatever name and bytes it is given, so the number of readers depends on
        // which files were gathered and not on what they contain.
        format.identify = [](const QString &, const QByteArray &) { return FileReaderFormat::Yes; };
        registerFileReaderFormat(format);
        host.session = at(QStringLiteral("session/"));
        ASSERT_TRUE(QDir().mkpath(host.session));
        // The trailing slash matters: the tests build paths by plain joining, as in src + "a.csv".
        src = at(QStringLiteral("src/"));
        ASSERT_TRUE(QDir().mkpath(src));
    }
    void TearDown() override
    {
        // Deletes what the test left over. A test that deletes its readers itself must also clear
        // the list, or they would be deleted a second time here.
        for (RFileReader *r : readers)
            delete r;
        unregisterFileReaderFormat(QLatin1String(ReaderName));
    }

    QString at(const QString &name) const { return dir.filePath(name); }
    void write(const QString &path, const QByteArray &bytes)
    {
        // Creates missing parent folders, so a test can write "sub/d.csv" without preparing sub
        // first.
        QDir().mkpath(QFileInfo(path).path());
        // An ASSERT in a helper returns from the helper only: the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(testsupport::writeBytes(path, bytes)) << path.toStdString();
    }
    // True only if the program started, ended normally within 30 seconds and returned 0. A tool
    // that is not installed therefore gives false and fails the caller's ASSERT. No shell is
    // involved, so arguments with spaces need no quoting.
    static bool run(const QString &program, const QStringList &args, const QString &folder)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Every entry below the folder, relative, symbolic links included.
    static QStringList tree(const QString &folder)
    {
        QStringList out;
        // System is needed to list links whose target does not exist. FollowSymlinks is not given,
        // so a link is listed itself but what lies behind it is not.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        // QDirIterator promises no order; without sorting, two listings of the same tree could
        // compare as different.
        out.sort();
        return out;
    }
    QStringList filePaths() const
    {
        QStringList out;
        for (RFileReader *r : readers)
            out << r->filePath();
        return out;
    }

    QTemporaryDir dir;
    QString src;
    ImportTestHost host;
    QList<RFileReader *> readers;
};

bool isBelow(const QString &path, const QString &folder)
{
    // The added slash keeps "/t/run2/a" from counting as below "/t/run", and also means that a
    // folder is not below itself. cleanPath resolves ".." in the text only and does not look at
    // symbolic links.
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

} // namespace

// Of the six entries only a.csv and b.csv match "*.csv": the pattern has to cover the whole name,
// which rules out a.csv.bak, d.csv lies one folder deeper, and folder.csv is a directory.
TEST_F(GatherTest, QuietWildcardsTakeTheFolderItselfOnly)
{
    write(src + QStringLiteral("a.csv"), "1\n");
    write(src + QStringLiteral("b.csv"), "2\n");
    write(src + QStringLiteral("c.txt"), "3\n");
    write(src + QStringLiteral("a.csv.bak"), "4\n");
    write(src + QStringLiteral("sub/d.csv"), "5\n");
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("folder.csv")));

    RImporter importer(&host, TestAction, QString());
    QStringList files;
    // folder is input and output. It goes in as the text with the pattern and comes back as the
    // folder of the files, without a trailing slash, while outputFolder() has one.
    QString folder = src + QStringLiteral("*.csv");
    ASSERT_TRUE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(files, QStringList({src + QStringLiteral("a.csv"), src + QStringLiteral("b.csv")}));
    EXPECT_EQ(folder, QDir::cleanPath(src));
    EXPECT_EQ(importer.outputFolder(), QDir::cleanPath(src) + QLatin1Char('/'));

    // files still holds the two names from the first call, so this also checks that the list is
    // replaced and not added to.
    folder = src + QStringLiteral("?.txt");
    ASSERT_TRUE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(files, QStringList({src + QStringLiteral("c.txt")}));

    // Without wildcards the text is the file, existing or not.
    folder = src + QStringLiteral("sub/d.csv");
    ASSERT_TRUE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(files, QStringList({src + QStringLiteral("sub/d.csv")}));

    // Without a match the file list is emptied, but folder keeps the text that was passed in.
    folder = src + QStringLiteral("*.nothing");
    EXPECT_FALSE(importer.selectImportFiles(files, folder));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(folder, src + QStringLiteral("*.nothing"));
}

TEST_F(GatherTest, AListFileStandsForTheFilesItNames)
{
    write(src + QStringLiteral("a.csv"), "1\n");
    write(src + QStringLiteral("sub/d.csv"), "5\n");
    const QString other = at(QStringLiteral("elsewhere/e.csv"));
    write(other, "6\n");
    // Absolute and relative entries, a missing file, blank lines, and lone
    // carriage returns as line ends.
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        // Line ends cannot be seen in a failure message, so the trace shows them in hex, for
        // example 0d0a for "\r\n".
        SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
        const QByteArray e(eol);
        // Relative entries count from the folder of the list, not from src: "../a.csv" in
        // src/list/ is src/a.csv. The doubled line end makes a blank line, which is skipped, and
        // the spaces around "../sub/d.csv" are dropped. The name gone.csv is kept although no such
        // file exists.
        write(src + QStringLiteral("list/files.lst"),
              other.toUtf8() + e + "../a.csv" + e + e + "  ../sub/d.csv  " + e + "gone.csv" + e);
        RImporter importer(&host, TestAction, QString());
        QStringList files;
        QString folder = src + QStringLiteral("list/files.lst");
        ASSERT_TRUE(importer.selectImportFiles(files, folder));
        EXPECT_EQ(files, QStringList({other, src + QStringLiteral("a.csv"), src + QStringLiteral("sub/d.csv"),
                                      src + QStringLiteral("list/gone.csv")}));
        EXPECT_EQ(folder, src + QStringLiteral("list"));
        EXPECT_EQ(importer.outputFolder(), src + QStringLiteral("list/"));

        // The missing entry gives no reader and an error.
        for (const QString &f : files)
            importer.addImportFile(f, readers);
        // Four names give three readers, as gone.csv does not exist. The count holds in each round
        // only because the list is cleared at the end of the loop.
        EXPECT_EQ(readers.size(), 3);
        EXPECT_TRUE(importer.messageLog()->lines().join(QLatin1Char('\n')).contains(QStringLiteral("failed to read file")));
        qDeleteAll(readers);
        readers.clear();
    }
}

TEST_F(GatherTest, OnlyASingleChosenListFileIsExpanded)
{
    write(src + QStringLiteral("a.csv"), "1\n");
    write(src + QStringLiteral("one.lst"), "a.csv\n");
    write(src + QStringLiteral("two.lst"), "a.csv\n");
    write(src + QStringLiteral("empty.lst"), "\n\n");

    RImporter importer(&host, TestAction, QString());
    QStringList files;
    // With three matches the list files are themselves the result; their contents are not looked
    // at, or a.csv would appear here.
    QString folder = src + QStringLiteral("*.lst");
    ASSERT_TRUE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(files, QStringList({src + QStringLiteral("empty.lst"), src + QStringLiteral("one.lst"),
                                  src + QStringLiteral("two.lst")}));

    FakeFileDialogs dialogs;
    importer.setFileDialogs(&dialogs);
    // A single list file is expanded, but this one has only blank lines. That leaves nothing to
    // import, so the call fails with a warning, after the busy message was shown and hidden again.
    dialogs.chosen = QStringList({src + QStringLiteral("empty.lst")});
    folder = src;
    EXPECT_FALSE(importer.selectImportFiles(files, folder));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(dialogs.starts, QStringList({src}));
    EXPECT_EQ(dialogs.busy, QStringList({QStringLiteral("Extracting file names from list."), QString()}));
    EXPECT_EQ(dialogs.warnings, QStringList({importer.selectionTitle() + QStringLiteral("|No import file found!")}));

    // A cancelled dialog changes nothing.
    dialogs.chosen.clear();
    // The warning of the previous step has to go, or the check below could not show that
    // cancelling gives none.
    dialogs.warnings.clear();
    folder = QStringLiteral("start");
    EXPECT_FALSE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(folder, QStringLiteral("start"));
    EXPECT_TRUE(dialogs.warnings.isEmpty());

    // "a.csv" is found beside the chosen list although folder still says "start", so the place of
    // the list decides.
    dialogs.chosen = QStringList({src + QStringLiteral("one.lst")});
    ASSERT_TRUE(importer.selectImportFiles(files, folder));
    EXPECT_EQ(files, QStringList({src + QStringLiteral("a.csv")}));
}

// A missing file, a file of zero bytes and a directory each give 0 readers. Three errors in total
// means one per name and no others.
TEST_F(GatherTest, MissingAndEmptyFilesGiveNoReader)
{
    write(src + QStringLiteral("empty.csv"), "");
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("folder.csv")));
    RImporter importer(&host, TestAction, QString());
    for (const QString &name : {QStringLiteral("missing.csv"), QStringLiteral("empty.csv"), QStringLiteral("folder.csv")})
        EXPECT_EQ(importer.addImportFile(src + name, readers), 0) << name.toStdString();
    EXPECT_TRUE(readers.isEmpty());
    EXPECT_EQ(importer.messageLog()->errorCount(), 3);
}

// A zip made by zip, holding a gzip file made by gzip and a folder: every
// member becomes a reader, the inner gzip file unpacked, all of it below the
// run's import folder; the archive is the readers' source.
TEST_F(GatherTest, ZipWithNestedGzipUnpacksIntoTheRunFolder)
{
    const QString content = at(QStringLiteral("content/"));
    write(content + QStringLiteral("a.csv"), "x\ty\n1\t2\n");
    write(content + QStringLiteral("sub/b.csv"), "x\ty\n3\t4\n");
    write(content + QStringLiteral("c.csv"), "x\ty\n5\t6\n");
    // gzip replaces c.csv with c.csv.gz, so the zip holds no plain c.csv and a reader of that name
    // can only come from unpacking the inner file.
    ASSERT_TRUE(run(QStringLiteral("gzip"), {QStringLiteral("c.csv")}, content));
    const QString zip = src + QStringLiteral("data.zip");
    // Running inside content with "." stores member names relative to it. The sub folder must not
    // count as an import file, so three readers are expected.
    ASSERT_TRUE(run(QStringLiteral("zip"), {QStringLiteral("-qr"), zip, QStringLiteral(".")}, content));

    RImporter importer(&host, TestAction, QString());
    ASSERT_EQ(importer.addImportFile(zip, readers), 3);
    QStringList names;
    for (RFileReader *r : readers) {
        EXPECT_TRUE(isBelow(r->filePath(), importer.importFolder())) << r->filePath().toStdString();
        EXPECT_EQ(r->sourcePath(), zip);
        names << QFileInfo(r->filePath()).fileName();
    }
    // The order of the readers is not part of the check, so the names are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")}));
    for (RFileReader *r : readers) {
        if (r->filePath().endsWith(QLatin1String("c.csv"))) {
            EXPECT_EQ(testsupport::readBytes(r->filePath()), QByteArray("x\ty\n5\t6\n"));
        }
    }
    const QStringList log = importer.messageLog()->lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("3 import files extracted into ")));
    EXPECT_TRUE(log.last().contains(QStringLiteral("/unzip_")));
    EXPECT_TRUE(QFileInfo::exists(zip));
}

// A .tar.gz and a .tgz made by tar: the result is what the tar held, with
// the intermediate .tar removed.
TEST_F(GatherTest, TarGzGivesWhatTheTarHeld)
{
    const QString content = at(QStringLiteral("content/"));
    write(content + QStringLiteral("p.csv"), "a\n1\n");
    write(content + QStringLiteral("deep/q.txt"), "a\n2\n");
    // The upper-case TGZ checks that the archive is recognised whatever the case of its suffix.
    for (const QString &name : {QStringLiteral("data.tar.gz"), QStringLiteral("data.TGZ")}) {
        SCOPED_TRACE(name.toStdString());
        const QString archive = src + name;
        ASSERT_TRUE(run(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("p.csv"),
                                               QStringLiteral("deep")},
                        content));
        RImporter importer(&host, TestAction, QString());
        ASSERT_EQ(importer.addImportFile(archive, readers), 2);
        QStringList names;
        for (RFileReader *r : readers) {
            EXPECT_TRUE(isBelow(r->filePath(), importer.importFolder()));
            // Below the numbered unpack folder.
            names << QDir(importer.importFolder()).relativeFilePath(r->filePath()).section(QLatin1Char('/'), 1);
        }
        names.sort();
        EXPECT_EQ(names, QStringList({QStringLiteral("deep/q.txt"), QStringLiteral("p.csv")}));
        QStringList tars;
        for (const QString &entry : tree(importer.importFolder())) {
            if (entry.endsWith(QLatin1String(".tar")))
                tars << entry;
        }
        EXPECT_TRUE(tars.isEmpty());
        qDeleteAll(readers);
        readers.clear();
    }
}

// Entries that climb out with "..", absolute names and symbolic links that
// point outside: nothing is written outside the import folder, and the
// folder goes with the importer without following a link.
TEST_F(GatherTest, HostileArchivesStayInsideTheRunFolder)
{
    const QString outside = at(QStringLiteral("outside/"));
    // A file outside the import folder whose content is compared at the end, as a comparison of
    // trees sees names only.
    write(outside + QStringLiteral("keep.txt"), "mine");
    // Python stores the member names as given, including "..", absolute paths and a link. The link
    // comes before "link/escape3.csv", so unpacking in order and following it would write that
    // member into outside. Each archive also holds one ordinary member.
    const QString script = QStringLiteral(R"(
import io, tarfile, zipfile, sys
src, outside = sys.argv[1], sys.argv[2]
def add(t, name, data=b'v\n1\n'):
    i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))
with tarfile.open(src + 'evil.tar.gz', 'w:gz') as t:
    add(t, '../../escape1.csv')
    add(t, outside + 'escape2.csv')
    l = tarfile.TarInfo('link'); l.type = tarfile.SYMTYPE; l.linkname = outside; t.addfile(l)
    add(t, 'link/escape3.csv')
    add(t, 'good.csv')
with zipfile.ZipFile(src + 'evil.zip', 'w') as z:
    z.writestr('../../escape4.csv', 'v\n1\n')
    z.writestr(outside + 'escape5.csv', 'v\n1\n')
    z.writestr('fine.csv', 'v\n1\n')
)");
    const QString scriptPath = at(QStringLiteral("make.py"));
    write(scriptPath, script.toUtf8());
    ASSERT_TRUE(run(QStringLiteral("/usr/bin/python3"), {scriptPath, src, outside}, dir.path()));

    // Taken once the script and both archives exist and before the importer does, so the entries
    // added later come from the import alone.
    const QStringList before = tree(dir.path());
    QString importFolder;
    {
        // The importer lives in an inner block, so that its destructor has run before the tree is
        // compared with the first listing.
        RImporter importer(&host, TestAction, QString());
        importFolder = importer.importFolder();
        importer.addImportFile(src + QStringLiteral("evil.tar.gz"), readers);
        importer.addImportFile(src + QStringLiteral("evil.zip"), readers);
        for (RFileReader *r : readers)
            EXPECT_TRUE(isBelow(r->filePath(), importFolder)) << r->filePath().toStdString();
        QStringList now = tree(dir.path());
        QStringList added;
        for (const QString &entry : now) {
            if (!before.contains(entry))
                added << entry;
        }
        for (const QString &entry : added) {
            const QString path = dir.filePath(entry);
            // The import folder itself may be among the new entries, and isBelow() is false for
            // equal paths, hence the second condition.
            EXPECT_TRUE(isBelow(path, importFolder) || QDir::cleanPath(path) == QDir::cleanPath(importFolder))
                << entry.toStdString();
        }
        // The ordinary members must still arrive; turning down the whole archive would pass the
        // path checks but fail here.
        bool good = false, fine = false;
        for (RFileReader *r : readers) {
            good |= r->filePath().endsWith(QLatin1String("/good.csv"));
            fine |= r->filePath().endsWith(QLatin1String("/fine.csv"));
        }
        EXPECT_TRUE(good);
        EXPECT_TRUE(fine);
        qDeleteAll(readers);
        readers.clear();
    }
    EXPECT_EQ(tree(dir.path()), before);
    EXPECT_EQ(testsupport::readBytes(outside + QStringLiteral("keep.txt")), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(importFolder));
}

// A chosen file with lone carriage returns is rewritten into its unpack
// folder under its own name; a member of an archive in place. The unpack
// folder number grows with every chosen file, archive or not.
TEST_F(GatherTest, CarriageReturnFilesAreConvertedAndFoldersNumbered)
{
    // Four chosen files, of which only cr.csv is converted. cr.nc also has lone carriage returns
    // but must be read from its own place, unchanged.
    write(src + QStringLiteral("cr.csv"), "a\rb\r1\r");
    write(src + QStringLiteral("crlf.csv"), "a\r\nb\r\n");
    write(src + QStringLiteral("lf.csv"), "a\nb\n");
    write(src + QStringLiteral("cr.nc"), "a\rb\r");
    const QString content = at(QStringLiteral("content/"));
    write(content + QStringLiteral("member.csv"), "m\r1\r");
    const QString zip = src + QStringLiteral("cr.zip");
    ASSERT_TRUE(run(QStringLiteral("zip"), {QStringLiteral("-q"), zip, QStringLiteral("member.csv")}, content));

    RImporter importer(&host, TestAction, QString());
    ASSERT_EQ(importer.addImportFile(src + QStringLiteral("cr.csv"), readers), 1);
    const QString converted = readers.last()->filePath();
    EXPECT_EQ(QFileInfo(converted).fileName(), QStringLiteral("cr.csv"));
    EXPECT_TRUE(isBelow(converted, importer.importFolder()));
    EXPECT_EQ(testsupport::readBytes(converted), QByteArray("a\nb\n1\n"));
    EXPECT_EQ(testsupport::readBytes(src + QStringLiteral("cr.csv")), QByteArray("a\rb\r1\r"));
    EXPECT_EQ(readers.last()->sourcePath(), src + QStringLiteral("cr.csv"));
    const QString folderName = QFileInfo(QFileInfo(converted).path()).fileName();
    ASSERT_TRUE(folderName.startsWith(QLatin1String("unzip_")));
    // Skips the six characters of "unzip_". The first number is read and not assumed, and the
    // later check counts from it.
    const int first = folderName.mid(6).toInt();

    for (const QString &name : {QStringLiteral("crlf.csv"), QStringLiteral("lf.csv"), QStringLiteral("cr.nc")}) {
        ASSERT_EQ(importer.addImportFile(src + name, readers), 1) << name.toStdString();
        EXPECT_EQ(readers.last()->filePath(), src + name);
    }
    EXPECT_EQ(testsupport::readBytes(src + QStringLiteral("cr.nc")), QByteArray("a\rb\r"));

    ASSERT_EQ(importer.addImportFile(zip, readers), 1);
    const QString member = readers.last()->filePath();
    // cr.csv took the number first, then crlf.csv, lf.csv and cr.nc used up first + 1 to first + 3
    // although nothing was written for them, so the zip gets first + 4.
    EXPECT_EQ(member, QStringLiteral("%1unzip_%2/member.csv").arg(importer.importFolder()).arg(first + 4));
    EXPECT_EQ(testsupport::readBytes(member), QByteArray("m\n1\n"));
}

} // namespace rimportergather_test
