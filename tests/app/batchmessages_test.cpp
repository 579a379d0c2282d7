// What a batch run says when a line fails or takes a file in part: the
// refusal's own sentence, then the file and the reason (never a bare status
// code), on standard error and in the session log; and the names of the
// collections that create_collection makes, which a following open_collection
// of the same name must find. The built hux runs as a child in a temporary
// home with an installation of the build tree's staged support data.

#include "rmainwindow.h"

#include "stagedwindow.h"
#include "testsupport.h"
#include "windowhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace batchmessages_test {

namespace {

QString readText(const QString &path)
{
    return QString::fromUtf8(windowhome::readFile(path));
}

class BatchMessagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suiteRoot = new QTemporaryDir;
        ASSERT_TRUE(suiteRoot->isValid());
        stagedwindow::makeInstallation(suiteRoot->path() + QStringLiteral("/install"));
        stagedwindow::writeLeakSuppressions(suiteRoot->path());
    }

    static void TearDownTestSuite()
    {
        delete suiteRoot;
        suiteRoot = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
    }

    // Runs the command file of these lines with -q; the exit code (-1 when
    // the program did not end in time), with its standard error kept.
    int run(const QByteArray &lines)
    {
        ++runs;
        const QString cmd = dir + QStringLiteral("run%1.cmd").arg(runs);
        windowhome::writeFile(cmd, lines);
        QProcess program;
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(stagedwindow::programEnvironment(
            dir + QStringLiteral("home"), suiteRoot->path() + QStringLiteral("/install"), suiteRoot->path()));
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), {QStringLiteral("-x"), cmd, QStringLiteral("-q")});
        const int code = stagedwindow::finishProgram(program);
        errors = QString::fromUtf8(program.readAllStandardError());
        log = sessionLog();
        return code;
    }
    int run(const QString &lines) { return run(lines.toUtf8()); }

    // The session log of the last run (each run writes one of its own).
    QString sessionLog() const
    {
        QString newest;
        QDateTime newestTime;
        QDirIterator it(dir + QStringLiteral("home"), {QStringLiteral("session.log")},
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QDateTime t = QFileInfo(path).lastModified();
            if (newest.isEmpty() || t > newestTime) {
                newest = path;
                newestTime = t;
            }
        }
        return newest.isEmpty() ? QString() : readText(newest);
    }

    // A new empty collection made by the program itself.
    void makeCollection(const QString &path, const char *type = "GTSPP")
    {
        ASSERT_EQ(run(QStringLiteral("create_collection %1, %2\n").arg(path, QLatin1String(type))), 0)
            << errors.toStdString();
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }

    // A copy of collection from (its file and data folder) under the stem to.
    static bool copyCollection(const QString &fromStem, const QString &toStem)
    {
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-R"), fromStem + QStringLiteral(".Data"),
                                        toStem + QStringLiteral(".Data")});
        return cp.waitForFinished(30000) && cp.exitCode() == 0
               && QFile::copy(fromStem + QStringLiteral(".hux"), toStem + QStringLiteral(".hux"));
    }

    static QTemporaryDir *suiteRoot;
    QTemporaryDir root;
    QString dir;
    QString errors;
    QString log;
    int runs = 0;
};

QTemporaryDir *BatchMessagesTest::suiteRoot = nullptr;

// Every refusal to open a collection keeps its sentence and names the file
// and what is wrong with it: absent, a folder, a file of no collection
// format, a metadata file damaged at its start or cut in its header, and a
// collection that another program holds exclusively, named by its user,
// host and session.
TEST_F(BatchMessagesTest, ARefusedOpeningNamesTheFileAndTheReason)
{
    makeCollection(dir + QStringLiteral("made.hux"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("folder.hux")));
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/medatlas/profiles.med")),
                            dir + QStringLiteral("notes.hux")));
    for (const char *stem : {"flipped", "cut", "held"})
        ASSERT_TRUE(copyCollection(dir + QStringLiteral("made"), dir + QLatin1String(stem)));
    {
        QFile metadata(dir + QStringLiteral("flipped.Data/metadata"));
        ASSERT_TRUE(metadata.open(QIODevice::ReadWrite));
        QByteArray bytes = metadata.readAll();
        ASSERT_TRUE(bytes.startsWith("HUXCF6"));
        bytes[0] = 'X';
        metadata.seek(0);
        metadata.write(bytes);
    }
    ASSERT_TRUE(QFile::resize(dir + QStringLiteral("cut.Data/metadata"), 10));

    // A second program holds "held" for exclusive use until it reads a line.
    QProcess holder;
    holder.start(QStringLiteral(TIDESCOPE_COLLECTION_LOCK_HOLDER),
                 {dir + QStringLiteral("held.hux"), QStringLiteral("program"), QStringLiteral("exclusive")});
    ASSERT_TRUE(holder.waitForStarted(20000));
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    const QString opened = QString::fromLatin1(holder.readLine()).trimmed();
    ASSERT_TRUE(opened.startsWith(QLatin1String("opened 0 3"))) << opened.toStdString();
    const QString session = opened.section(QLatin1Char(' '), 3, 3);

    const struct
    {
        const char *what;
        QString file;
        QString detail; // after "The collection could not be opened. "
    } cases[] = {
        {"no such file", dir + QStringLiteral("none.hux"), dir + QStringLiteral("none.hux: no such file.")},
        {"a folder", dir + QStringLiteral("folder.hux"),
         dir + QStringLiteral("folder.hux: is a directory, not a collection file.")},
        {"no collection", dir + QStringLiteral("notes.hux"),
         dir + QStringLiteral("notes.hux: not a collection of a known format (no CollectionFormat entry).")},
        {"metadata flipped", dir + QStringLiteral("flipped.hux"),
         dir + QStringLiteral("flipped.Data/metadata: does not begin with HUXCF6.")},
        {"metadata cut", dir + QStringLiteral("cut.hux"),
         dir + QStringLiteral("cut.Data/metadata: header shorter than its 34 bytes.")},
        {"held exclusively", dir + QStringLiteral("held.hux"),
         dir + QStringLiteral("held.Data/.access: locked for exclusive use by ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(QStringLiteral("open_collection %1\n").arg(c.file)), 1) << errors.toStdString();
        const QString said = QStringLiteral("open_collection failed: The collection could not be opened. ") + c.detail;
        EXPECT_TRUE(errors.contains(said)) << said.toStdString() << "\n" << errors.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tCommand file ")) && log.contains(said))
            << log.toStdString();
        if (QLatin1String(c.what) == QLatin1String("held exclusively")) {
            EXPECT_TRUE(errors.contains(QStringLiteral(", session %1, entry of ").arg(session))) << errors.toStdString();
        }
    }
    holder.write("close\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    // Its holder gone, the collection opens.
    EXPECT_EQ(run(QStringLiteral("open_collection %1held.hux\n").arg(dir)), 0) << errors.toStdString();
}

// A collection made by create_collection opens under the name the line
// gave: a name a file can hold is used as written; one with a character
// that a collection's file name may not hold is made under its valid form,
// which the run says on the terminal and under which the same name opens;
// a name that is no UTF-8 text is refused by both commands, and nothing is
// made of it.
TEST_F(BatchMessagesTest, ACreatedCollectionOpensUnderTheNameAsked)
{
    const struct
    {
        const char *what;
        QByteArray name; // as the command file holds it
        QString made;    // the collection file made; empty: refused
    } cases[] = {
        {"plain", "plain.hux", QStringLiteral("plain.hux")},
        {"single quote", "it's.hux", QStringLiteral("it's.hux")},
        {"UTF-8 letters", "S\xc3\xbc" "dsee.hux", QStringLiteral("S\u00fc" "dsee.hux")},
        {"without suffix", "bare", QStringLiteral("bare.hux")},
        {"double quote", "c'o\"ll.hux", QStringLiteral("c'o_ll.hux")},
        {"colon and asterisk", "a:b*c.hux", QStringLiteral("a_b_c.hux")},
        {"device name", "CON.hux", QStringLiteral("HUX_CON.hux")},
        {"Latin-1 byte", "lat\xe9n.hux", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray requested = dir.toUtf8() + c.name;
        const int code = run("create_collection " + requested + ", GTSPP\nopen_collection " + requested + "\n");
        const QString shownName = QString::fromUtf8(requested);
        if (c.made.isEmpty()) {
            EXPECT_EQ(code, 1) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QStringLiteral("line 1: create_collection failed: The collection could not "
                                                       "be made. %1: the name holds bytes that are not UTF-8 text")
                                            .arg(shownName)))
                << errors.toStdString();
            const QStringList left = QDir(dir).entryList({QStringLiteral("lat*")});
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
            // The open of the same name says the same.
            EXPECT_EQ(run("open_collection " + requested + "\n"), 1);
            EXPECT_TRUE(errors.contains(QStringLiteral("The collection could not be opened. %1: the name holds "
                                                       "bytes that are not UTF-8 text")
                                            .arg(shownName)))
                << errors.toStdString();
            continue;
        }
        const QString made = dir + c.made;
        EXPECT_EQ(code, 0) << errors.toStdString() << log.toStdString();
        EXPECT_TRUE(QFileInfo(made).isFile()) << QDir(dir).entryList().join(' ').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + made + QLatin1Char('\n'))) << log.toStdString();
        const QString asked = shownName.endsWith(QLatin1String(".hux")) ? shownName : shownName + QStringLiteral(".hux");
        const QString renamed = QStringLiteral("create_collection: %1 was made as %2,").arg(asked, made);
        if (asked == made) {
            EXPECT_FALSE(errors.contains(QStringLiteral("was made as"))) << errors.toStdString();
        } else {
            EXPECT_TRUE(errors.contains(QStringLiteral("hux: warning: Command file ")) && errors.contains(renamed))
                << renamed.toStdString() << "\n" << errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(asked));
            // Made again under the name asked, it replaces the one it made.
            EXPECT_EQ(run("create_collection " + requested + ", GTSPP\n"), 0) << errors.toStdString();
            EXPECT_TRUE(errors.contains(renamed)) << errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(dir + QFileInfo(c.made).completeBaseName() + QStringLiteral("(1).hux")));
        }
    }
}

// A data file opened as a new collection is named after the file: a name
// with a character that a collection's file name may not hold gives the
// collection the valid form, which the opening then finds.
TEST_F(BatchMessagesTest, ADataFileOfANameNoCollectionCanHoldOpensAsItsCollection)
{
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("sheet")));
    for (const char *name : {"a:b.txt", "c*d.txt"}) {
        SCOPED_TRACE(name);
        const QString file = dir + QStringLiteral("sheet/") + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("spreadsheet/plain_columns.txt")), file));
        EXPECT_EQ(run(QStringLiteral("open_data_file %1\n").arg(file)), 0) << errors.toStdString();
        const QString made = dir + QStringLiteral("sheet/") + QString::fromLatin1(name).replace(1, 1, QLatin1Char('_')).replace(QStringLiteral(".txt"), QStringLiteral(".hux"));
        EXPECT_TRUE(QFileInfo(made).isFile()) << QDir(dir + QStringLiteral("sheet")).entryList().join(' ').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + made + QLatin1Char('\n'))) << log.toStdString();
    }
}

// A graphics file or a collection that cannot be written: the sentence, the
// path and the system's reason, no status number.
TEST_F(BatchMessagesTest, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    makeCollection(dir + QStringLiteral("made.hux"));
    windowhome::writeFile(dir + QStringLiteral("plain"), "a file, not a folder\n");
    const struct
    {
        const char *what;
        QString line;
        QString said;
    } cases[] = {
        {"image under a file", QStringLiteral("export_graphics 0, %1plain/map.png, 72").arg(dir),
         QStringLiteral("export_graphics failed: The graphics file could not be written. %1plain/map.png: Not a directory.").arg(dir)},
        {"image of an unknown suffix", QStringLiteral("export_graphics 0, %1map.xyz, 72").arg(dir),
         QStringLiteral("export_graphics failed: The graphics file could not be written. %1map.xyz: no image format for the suffix \"xyz\".").arg(dir)},
        {"PostScript under a file", QStringLiteral("export_graphics 0, %1plain/map.eps, 72").arg(dir),
         QStringLiteral("export_graphics failed: The graphics file could not be written. %1plain/map.eps").arg(dir)},
        {"collection under a file", QStringLiteral("create_collection %1plain/new.hux, GTSPP").arg(dir),
         QStringLiteral("create_collection failed: The collection could not be made. %1plain/new.Data/data: cannot be written: Not a directory.").arg(dir)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(QStringLiteral("open_collection %1made.hux\n%2\n").arg(dir, c.line)), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("line 2: ") + c.said)) << c.said.toStdString() << "\n" << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Not a directory")) || errors.contains(QStringLiteral("xyz")))
            << errors.toStdString();
        EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("\\(\\d+\\)\\.")))) << errors.toStdString();
        EXPECT_TRUE(log.contains(c.said)) << log.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("map.xyz")));
}

// An import that ends with success but left part of a file out says so on
// standard error with the first problem and the import log: a Medatlas
// station of the cruise file with one data line dropped.
TEST_F(BatchMessagesTest, AnImportThatLeavesPartOfAFileOutSaysSoOnTheTerminal)
{
    QStringList lines = QString::fromLatin1(testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/diap"))))
                            .split(QStringLiteral("\r\n"));
    const int firstData = int(lines.indexOf(QRegularExpression(QStringLiteral("^   0\\.0  0\\.14 .*"))));
    ASSERT_GT(firstData, 0);
    const int header = int(lines.indexOf(QStringLiteral("*FI3520011001400001 Data Type=H09"))) + 1;
    lines.removeAt(firstData + 3);
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("in")));
    windowhome::writeFile(dir + QStringLiteral("in/diap"), lines.join(QStringLiteral("\r\n")).toLatin1());
    makeCollection(dir + QStringLiteral("cruise.hux"), "MEDATLASPROFILES");

    EXPECT_EQ(run(QStringLiteral("open_collection %1cruise.hux\nimport_data %1in/diap, MEDATLAS\n").arg(dir)), 0)
        << errors.toStdString();
    const QString said = QStringLiteral("hux: warning: Command file %1run2.cmd, line 2: import_data: diap, line %2: the "
                                        "station gives 7 data lines, 6 follow. Station 00001 keeps the 6 read. "
                                        "(import log %3cruise.Data/misc/import_log_")
                             .arg(dir)
                             .arg(header)
                             .arg(dir);
    EXPECT_TRUE(errors.contains(said)) << said.toStdString() << "\n" << errors.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING\tCommand file %1run2.cmd, line 2: import_data: diap").arg(dir)))
        << log.toStdString();

    // The whole file says nothing.
    windowhome::writeFile(dir + QStringLiteral("in/diap"), testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/diap"))));
    makeCollection(dir + QStringLiteral("whole.hux"), "MEDATLASPROFILES");
    EXPECT_EQ(run(QStringLiteral("open_collection %1whole.hux\nimport_data %1in/diap, MEDATLAS\n").arg(dir)), 0);
    EXPECT_FALSE(errors.contains(QStringLiteral("import_data"))) << errors.toStdString();
}

// A quiet run that finds no installation cannot ask anyone about it: it says
// so on standard error and ends, where a box would wait for an answer that
// never comes (a copy of the program in a folder of its own finds none).
TEST(BatchStartTest, AQuietRunWithoutAnInstallationSaysSoAndEnds)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    stagedwindow::writeLeakSuppressions(dir);
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("bin")));
    const QString program = dir + QStringLiteral("bin/hux");
    // A hard link where the file system allows one: the program is large.
    if (::link(TIDESCOPE_HUX_PROGRAM, QFile::encodeName(program).constData()) != 0)
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_HUX_PROGRAM), program));
    windowhome::writeFile(dir + QStringLiteral("run.cmd"), QByteArray("quit\n"));
    QProcessEnvironment env = stagedwindow::programEnvironment(dir + QStringLiteral("home"), QString(), dir);
    env.remove(QLatin1String(RMainWindow::InstallationEnvironment));
    QProcess run;
    run.setWorkingDirectory(dir);
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral("-x"), dir + QStringLiteral("run.cmd"), QStringLiteral("-q")});
    QString errors;
    EXPECT_EQ(stagedwindow::finishProgram(run, &errors), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("hux: Bad installation directory! ")
                                + QDir::cleanPath(dir + QStringLiteral("home")) + QStringLiteral("/hux/")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("nothing was run"))) << errors.toStdString();
}

} // namespace

} // namespace batchmessages_test
