// What the program says on the terminal and how it ends: the options of the
// command line, a start without the coastline package, the failures and
// warnings of batch runs on standard error with their exit codes, and the
// run folders of runs side by side. The built hux runs in a temporary home
// with an installation of the build tree's staged support data.

#include "rmainwindow.h"

#include "stagedwindow.h"
#include "testsupport.h"
#include "windowhome.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace batchoutput_test {

namespace {

// Starts the built program as a child process with command lines and command files, then compares
// its exit code, standard output, standard error, session logs and written files with what is
// expected. The suite prepares one installation and one imported sample in a shared folder, and a
// test works in a temporary folder of its own with a copy of that sample and a home beneath it. A
// test usually writes a command file and calls runProgram, which goes through start and finish,
// and then reads errors, output and runLog. One fixture differs: it shows the main window in the
// test's own process and reads its status bar.
QString readText(const QString &path)
{
    return QString::fromUtf8(windowhome::readFile(path));
}

using windowhome::writeFile;

// Every session log below a folder.
QStringList sessionLogs(const QString &folder)
{
    QStringList logs;
    // QDir::Hidden lets the search enter folders whose names begin with a dot; without it logs
    // below such folders would be missed. The order of the results is not defined, so callers take
    // the first log only after asserting that there is exactly one.
    QDirIterator it(folder, {QStringLiteral("session.log")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    // A folder that does not exist gives an empty list, which the help test relies on when no home
    // has been made yet.
    while (it.hasNext())
        logs << it.next();
    return logs;
}

// GoogleTest makes a new fixture object for each test, so root, dir and the copied sample start
// fresh, while the installation and the imported sample under suiteRoot are made once and shared.
// A test that has to change the installation makes its own and points install at it.
class BatchOutputTest : public ::testing::Test
{
protected:
    // The order matters: environment reads suiteRoot, so the folder must exist first, and the
    // import runs the program from the installation, so that must be in place before it.
    static void SetUpTestSuite()
    {
        suiteRoot = new QTemporaryDir;
        ASSERT_TRUE(suiteRoot->isValid());
        const QString dir = suiteRoot->path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
        // The import gets a home of its own, samplehome, so that whatever this run leaves behind
        // stays out of the homes that the tests search for session logs.
        stagedwindow::importSample(environment(dir + QStringLiteral("samplehome"), dir + "install"),
                                   dir + QStringLiteral("sample"));
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with all it holds, so this has to
        // wait until the last test of the suite is done.
        delete suiteRoot;
        suiteRoot = nullptr;
    }

    // Needs suiteRoot to be set. The third argument is the folder where SetUpTestSuite wrote the
    // leak suppressions.
    static QProcessEnvironment environment(const QString &home, const QString &install)
    {
        return stagedwindow::programEnvironment(home, install, suiteRoot->path());
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        install = suiteRoot->path() + QStringLiteral("/install");
        // The command files write to names such as out/map.png, so both folders are there before a
        // run starts.
        QDir().mkpath(dir + QStringLiteral("work"));
        QDir().mkpath(dir + QStringLiteral("out"));
        // Each test gets its own copy of the sample, so a run that changes or adds to the
        // collection in work leaves the next test's data as it was.
        for (const QString &name : QDir(suiteRoot->path() + QStringLiteral("/sample"))
                                       .entryList(QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::copy(suiteRoot->path() + QStringLiteral("/sample/") + name,
                                    dir + QStringLiteral("work/") + name));
        // The loop above passes without copying anything when the sample folder is empty; this
        // check stops the test there instead of letting later runs fail for want of a collection.
        ASSERT_TRUE(QFileInfo(dir + QStringLiteral("work/wod_1934_osd.hux")).isFile());
    }

    // Returns without waiting for the program to end, so two programs can run at once; finish does
    // the waiting. The value of install is read here, so a test that wants another installation
    // has to set it before this call.
    void start(QProcess &program, const QStringList &arguments)
    {
        // The tests put their command files directly in dir too, so a relative name such as
        // work/wod_1934_osd.hux means the same file whether it is taken from the working directory
        // or from the command file's folder.
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(environment(dir + QStringLiteral("home"), install));
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), arguments);
    }

    // Runs the program; its exit code (-1 when it did not end in time), with
    // its standard output and error kept.
    int runProgram(const QStringList &arguments)
    {
        QProcess program;
        start(program, arguments);
        return finish(program);
    }

    // Fills the members errors and output. In a line such as EXPECT_EQ(runProgram(...), 0) <<
    // errors, the text after << is evaluated only once the comparison has been made, so it belongs
    // to the run just finished.
    int finish(QProcess &program)
    {
        return stagedwindow::finishProgram(program, &errors, &output);
    }

    // Joins the logs of all runs in this test's home, in no fixed order. After several runs a
    // count covers them together, and a text found here may come from an earlier run.
    QString runLog() const
    {
        QString text;
        for (const QString &log : sessionLogs(dir + QStringLiteral("home")))
            text += readText(log);
        return text;
    }

    // Static because the suite set-up and tear-down are static and the tests share it; valid only
    // between those two calls.
    static QTemporaryDir *suiteRoot;
    // Removed with its content when the fixture object is destroyed at the end of a test.
    QTemporaryDir root;
    // Ends in a slash, so names are appended to it directly; expected messages that join it with a
    // file name count on that.
    QString dir;
    // The shared installation unless a test sets another path before its run.
    QString install;
    QString output;
    QString errors;
};

QTemporaryDir *BatchOutputTest::suiteRoot = nullptr;

TEST_F(BatchOutputTest, TheCommandLineAnswersHelpWrongOptionsAndMissingFiles)
{
    EXPECT_EQ(runProgram({QStringLiteral("--help")}), 0) << errors.toStdString();
    // Help that was asked for goes to standard output. After a wrong option the same list is
    // looked for on standard error.
    for (const char *option : {"-x <command file>", "-q", "-view", "-access ReadOnly", "--help"})
        EXPECT_TRUE(output.contains(QLatin1String(option))) << option << output.toStdString();
    // This holds only while --help is the one run made so far in this home, so it has to stay
    // ahead of the runs below.
    EXPECT_TRUE(sessionLogs(dir + QStringLiteral("home")).isEmpty())
        << "asking for the options starts nothing";

    EXPECT_EQ(runProgram({QStringLiteral("--verbose"), QStringLiteral("-q")}), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("unknown option \"--verbose\""))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("-x <command file>"))) << "the options are listed";

    // A value is taken whatever it looks like: "-view" takes "-odd".
    EXPECT_EQ(runProgram({QStringLiteral("-view"), QStringLiteral("-odd"), QStringLiteral("-q")}), 0)
        << errors.toStdString();

    // Without -q the program could stay open with a window, and runProgram would then give -1.
    // Expecting 1 both ways shows that it ends by itself when the file is missing.
    for (const bool quit : {true, false}) {
        QStringList arguments{dir + QStringLiteral("missing.hux")};
        if (quit)
            arguments << QStringLiteral("-q");
        EXPECT_EQ(runProgram(arguments), 1) << quit;
        EXPECT_TRUE(errors.contains(dir + QStringLiteral("missing.hux: no such file")))
            << errors.toStdString();
    }
    // The counterpart to the loop: the same form of command line with a file that exists ends with
    // 0, so the 1 above comes from the missing file.
    EXPECT_EQ(runProgram({dir + QStringLiteral("work/wod_1934_osd.hux"), QStringLiteral("-q")}), 0)
        << errors.toStdString();
}

// Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), what
// needs no window still works: the options, the version, a wrong option,
// a file that does not exist, and a batch run with -q, which draws off
// screen. What needs the window says that it needs a display. None of them
// ends in Qt's own abort.
TEST_F(BatchOutputTest, WithoutADisplayWhatNeedsNoWindowWorksAndTheRestSaysWhy)
{
    writeFile(dir + QStringLiteral("map.cmd"), "open_collection work/wod_1934_osd.hux\n"
                                               "export_graphics 0, out/map.png, 100\n");
    // Sets the process up by hand because start would pass the environment on unchanged. The three
    // variables are removed after environment has built its set, so a value put in there goes as
    // well. finish still fills errors and output for the checks.
    auto runWithoutDisplay = [this](const QStringList &arguments) {
        QProcess program;
        program.setWorkingDirectory(dir);
        QProcessEnvironment env = environment(dir + QStringLiteral("home"), install);
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), arguments);
        return finish(program);
    };
    // One command line with its expected exit code and a text for each stream. An empty text means
    // that the stream is not checked, not that it has to be empty.
    struct Case
    {
        QStringList arguments;
        int code;
        const char *out; // in standard output, or empty
        const char *err; // in standard error, or empty
    };
    const QString missing = dir + QStringLiteral("missing.hux");
    // The fourth and fifth rows differ only in whether the file exists: a missing file is reported
    // as such even without a display, while an existing one without -q gets as far as needing a
    // window. The empty argument list is a plain start, whose message must name the batch form.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "-x <command file>", ""},
        {{QStringLiteral("--version")}, 0, "Tidescope 5.2.1", ""},
        {{QStringLiteral("--bogus")}, 1, "", "unknown option \"--bogus\""},
        {{missing}, 1, "", "missing.hux: no such file; nothing was opened."},
        {{dir + QStringLiteral("work/wod_1934_osd.hux")}, 1, "", "needs a display"},
        {{}, 1, "", "hux -x <command file> -q"},
        {{QStringLiteral("-x"), dir + QStringLiteral("map.cmd"), QStringLiteral("-q")}, 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runWithoutDisplay(c.arguments), c.code) << errors.toStdString();
        // This is the wording of Qt's own platform plugin, so finding it would mean that Qt tried
        // the display before the program gave its own answer.
        EXPECT_FALSE(errors.contains(QLatin1String("could not connect to display"))) << errors.toStdString();
        // The first character of an empty text is the terminating zero, so the check is left out
        // for it.
        if (*c.out) {
            EXPECT_TRUE(output.contains(QLatin1String(c.out))) << output.toStdString();
        }
        if (*c.err) {
            EXPECT_TRUE(errors.contains(QLatin1String(c.err))) << errors.toStdString();
        }
    }
    // The batch run drew its map.
    EXPECT_GT(QFileInfo(dir + QStringLiteral("out/map.png")).size(), 1000);
}

// A file on the command line that does not open as a collection (an
// exchange file that only an import reads, a command file, a file of no
// known kind) is not passed over in silence: the run fails and says why and
// which entry of the Import menu reads it.
TEST_F(BatchOutputTest, AFileThatDoesNotOpenFromTheCommandLineSaysWhyAndWhatReadsIt)
{
    // The second column is the name the file gets in the test folder, and its ending need not
    // match the content: notes.pdf holds the same command text as run.cmd, yet each expects a
    // different message.
    const struct
    {
        const char *source; // under tests/data, or empty for a text made here
        const char *name;
        const char *said;
    } cases[] = {
        {"import/whp/33RR20080204_mini_hy1.csv", "bottles_hy1.csv",
         "Import > WHP Formats > WHP Bottle (exchange format) reads it"},
        {"import/whp/cast1_ct1.csv", "cast1_ct1.csv", "Import > WHP Formats > WHP CTD (exchange format) reads it"},
        {"import/seabird/sbe9_seasave530a_sta0860.cnv", "cast.cnv", "Import > Sea-Bird CNV reads it"},
        {"", "run.cmd", "is a command file; nothing was opened. Run it with hux -x"},
        {"", "notes.pdf", "not a file that opens from the command line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + QLatin1String(c.name);
        if (*c.source)
            ASSERT_TRUE(QFile::copy(testsupport::dataPath(QLatin1String(c.source)), file));
        else
            writeFile(file, "open_collection work/wod_1934_osd.hux\n");
        EXPECT_EQ(runProgram({file, QStringLiteral("-q")}), 1) << errors.toStdString();
        // The file name is followed by a colon in some messages and by a space in others, as in
        // "run.cmd is a command file". Either one after the full path is accepted.
        EXPECT_TRUE(errors.contains(file + QLatin1Char(':')) || errors.contains(file + QLatin1Char(' ')))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String(c.said))) << errors.toStdString();
        // runLog also returns the logs of the cases before this one. The check still tells them
        // apart because each case expects a different text.
        EXPECT_TRUE(runLog().contains(QLatin1String(c.said))) << runLog().toStdString();
    }
}

TEST_F(BatchOutputTest, WithoutTheCoastlinePackageTheProgramStartsAndSaysSoOnce)
{
    // An installation whose coastline package was never made: its folder is
    // a link to nothing, as in a build without the package step.
    install = dir + QStringLiteral("install");
    // A separate installation, since removing the package from the shared one would take it away
    // from the other tests.
    stagedwindow::makeInstallation(install);
    // The folder has to go first: QFile::link does not replace an existing name. The link's target
    // is not created, so the name coast is there but leads nowhere.
    ASSERT_TRUE(QDir(install + QStringLiteral("/coast")).removeRecursively());
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("nowhere/coast"), install + QStringLiteral("/coast")));

    writeFile(dir + QStringLiteral("map.cmd"), "open_collection work/wod_1934_osd.hux\n"
                                               "export_graphics 0, out/map.png, 100\nquit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("map.cmd"), QStringLiteral("-q")}), 0)
        << errors.toStdString();
    // The count must be exactly one on standard error and, below, exactly one in the log, so a
    // message repeated when the map is drawn would fail as well.
    EXPECT_EQ(errors.count(QStringLiteral("The coastline package is missing")), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("scripts/setup.sh"))) << "how to make it";
    EXPECT_EQ(runLog().count(QStringLiteral("WARNING\tThe coastline package is missing")), 1)
        << runLog().toStdString();
    // QFileInfo gives size 0 for a file that does not exist, so this covers a missing picture as
    // well as an empty one.
    EXPECT_GT(QFileInfo(dir + QStringLiteral("out/map.png")).size(), 0) << "the map is drawn all the same";
}

// The same start in the program's own process: the status bar says it.
class MissingCoastWindowTest : public stagedwindow::StagedWindowTest<>
{
protected:
    // The package is removed between the two steps: makeHome provides the installation, and the
    // window has to start without the package. Removing it after showWindow would test a start
    // that still had it.
    void SetUp() override
    {
        makeHome();
        // A fatal failure inside makeHome returns only from makeHome, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        const QString coast = dir + QStringLiteral("install/coast");
        ASSERT_TRUE(QDir(coast).removeRecursively());
        showWindow();
    }
};

TEST_F(MissingCoastWindowTest, TheStatusBarSaysThePackageIsMissingAndHowToMakeIt)
{
    ASSERT_TRUE(w->coastPackageMissing());
    const QLabel *label = w->statusBarLabel(0);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("The coastline package is missing")))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(QStringLiteral("make_coast_package.py")));
    // Said once: the next return to the empty window keeps its own status.
    w->releaseCollectionLayout(nullptr);
    // The label is fetched again so that the text after the layout was released is read, not the
    // pointer taken before it.
    EXPECT_FALSE(w->statusBarLabel(0)->text().contains(QStringLiteral("coastline")));
    EXPECT_EQ(readText(w->runLogFile()).count(QStringLiteral("coastline package is missing")), 1);
}

TEST_F(BatchOutputTest, AFailingLineGoesToStandardErrorWithTheSessionLogPath)
{
    const QString cmd = dir + QStringLiteral("fails.cmd");
    writeFile(cmd, "open_collection work/wod_1934_osd.hux\n"
                   "set_axis_full_ranges -1\n"
                   "export_graphics 9, out/none.png, 100\n"
                   "quit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("Command file %1, line 3: export_graphics failed: No window 9 "
                                               "in the view.")
                                    .arg(cmd)))
        << errors.toStdString();
    const QStringList logs = sessionLogs(dir + QStringLiteral("home"));
    // Checked before first() is used: with no log it would have nothing to return, and with two it
    // could name the wrong run.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("the session log of this run is ") + logs.first()))
        << errors.toStdString();
    EXPECT_TRUE(readText(logs.first()).contains(QStringLiteral("line 3: export_graphics failed")));

    // A run that works says nothing of its log.
    writeFile(cmd, "open_collection work/wod_1934_osd.hux\nquit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("session log"))) << errors.toStdString();
}

TEST_F(BatchOutputTest, LinesNotUnderstoodAreWarnedAndAnUnreadableViewFailsItsLine)
{
    // The text breaks off inside the Window tag, so the file exists and can be opened but is not
    // well-formed XML.
    writeFile(dir + QStringLiteral("broken.xview"), "<?xml version=\"1.0\"?>\n<View name=\"b\"><Window");
    const QString cmd = dir + QStringLiteral("typos.cmd");
    const struct
    {
        const char *line;
        const char *warning; // empty: the line is understood
    } lines[] = {
        {"open_collection work/wod_1934_osd.hux", ""},
        {"load_veiw work/none.xview", "line 2: unknown command \"load_veiw\""},
        {"# qiut in a comment", ""},
        {"", ""},
        {"qiut", "line 5: unknown command \"qiut\""},
        {"save_view out/before.xview", ""},
        {"load_view broken.xview", ""},
        {"save_view out/after.xview", ""},
    };
    QByteArray text;
    for (const auto &line : lines)
        text += QByteArray(line.line) + '\n';
    writeFile(cmd, text);

    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 1) << errors.toStdString();
    const QString log = runLog();
    for (const auto &line : lines) {
        if (!*line.warning)
            continue;
        // Both values go into one arg call, which fills the places in a single pass, so a percent
        // sign in the path is not taken for a place to fill.
        const QString expected = QStringLiteral("Command file %1, %2").arg(cmd, QLatin1String(line.warning));
        EXPECT_TRUE(errors.contains(QStringLiteral("warning: ") + expected)) << line.line << errors.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("WARNING\t") + expected)) << line.line << log.toStdString();
    }
    // One warning for load_veiw and one for qiut. A third would mean that the misspelt word in the
    // comment line, or the blank line, was read as a command.
    EXPECT_EQ(errors.count(QStringLiteral("warning: ")), 2);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("out/before.xview")).isFile())
        << "the run goes on after a warning";
    // A view that cannot be read fails its line, which ends the run.
    const QString failed = QStringLiteral("Command file %1, line 7: load_view failed: the view file %2broken.xview could not be read")
                               .arg(cmd, dir);
    EXPECT_TRUE(errors.contains(failed)) << errors.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\t") + failed)) << log.toStdString();
    EXPECT_FALSE(QFileInfo(dir + QStringLiteral("out/after.xview")).exists());

    // A view given to open_collection is checked as well.
    writeFile(cmd, "open_collection work/wod_1934_osd.hux, broken.xview\nquit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("line 1: open_collection failed: the view file %1broken.xview could not be read").arg(dir)))
        << errors.toStdString();
}

TEST_F(BatchOutputTest, AFailedImportNamesItsFileAndWhatWasWrong)
{
    writeFile(dir + QStringLiteral("in/empty.txt"), QByteArray());
    // missing.txt is deliberately not made, while empty.txt was written above with no bytes, so
    // the two reasons can be told apart.
    const struct
    {
        const char *file;
        const char *reason;
    } cases[] = {{"in/missing.txt", "the file does not exist"}, {"in/empty.txt", "the file is empty"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString cmd = dir + QStringLiteral("import.cmd");
        writeFile(cmd, QStringLiteral("create_collection work/wod.hux, WORLDOCEANDATABASE\n"
                                      "open_collection work/wod.hux\n"
                                      "import_data %1, WORLDOCEANDATABASE\nquit\n")
                           .arg(QLatin1String(c.file))
                           .toUtf8());
        EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 1) << errors.toStdString();
        // The command file gives a relative name, but the message must hold the full path: dir
        // ends in a slash, so dir and in/empty.txt join to one path, followed by the reason.
        EXPECT_TRUE(errors.contains(QStringLiteral("line 3: import_data failed: The import failed for 1 of 1 "
                                                   "files: %1%2: %3")
                                        .arg(dir, QLatin1String(c.file), QLatin1String(c.reason))))
            << errors.toStdString();
    }
}

TEST_F(BatchOutputTest, RunsSideBySideHaveTheirOwnFolders)
{
    // Two runs started at once: each writes its own session log.
    const QString cmd = dir + QStringLiteral("open.cmd");
    writeFile(cmd, "open_collection work/wod_1934_osd.hux\nquit\n");
    std::unique_ptr<QProcess> first(new QProcess), second(new QProcess);
    // Both are started before either is waited for, so that they overlap, and both use the same
    // home. Calling runProgram twice would run them one after the other.
    start(*first, {QStringLiteral("-x"), cmd, QStringLiteral("-q")});
    start(*second, {QStringLiteral("-x"), cmd, QStringLiteral("-q")});
    // The second finish uses the same errors member, so each run's result is checked and its text
    // streamed before the next call.
    EXPECT_EQ(finish(*first), 0) << errors.toStdString();
    EXPECT_EQ(finish(*second), 0) << errors.toStdString();
    const QStringList logs = sessionLogs(dir + QStringLiteral("home"));
    ASSERT_EQ(logs.size(), 2) << logs.join(' ').toStdString();
    // Checked log by log, because a total would hide a mix-up: with both runs writing to one log
    // the counts would be 2 and 0, which still add up to 2.
    for (const QString &log : logs)
        EXPECT_EQ(readText(log).count(QStringLiteral("SUCCESS\tOpening ")), 1) << log.toStdString();
}

TEST_F(BatchOutputTest, OldRunFoldersGoUnlessALiveProgramHoldsThem)
{
    const QString cmd = dir + QStringLiteral("open.cmd");
    writeFile(cmd, "open_collection work/wod_1934_osd.hux\nquit\n");
    // This first run shows where the program keeps its run folders. Its log lies at
    // runs/name/session.log, so going up two levels from the log gives the folder that the two
    // made-up runs are put in.
    ASSERT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 0) << errors.toStdString();
    const QStringList logs = sessionLogs(dir + QStringLiteral("home"));
    ASSERT_EQ(logs.size(), 1);

    // Earlier runs' folders, a fortnight old: one whose program has ended and
    // one that a live program (this test) still holds.
    const QString runs = QFileInfo(QFileInfo(logs.first()).absolutePath()).absolutePath() + QLatin1Char('/');
    const QString ended = runs + QStringLiteral("2020-01-01T00-00-00_1_aaaaaa");
    const QString live = runs + QStringLiteral("2020-01-01T00-00-00_2_bbbbbb");
    for (const QString &folder : {ended, live}) {
        writeFile(folder + QStringLiteral("/session.log"), "INFO\told\n");
        // The name comes from the program's own constant, so the test keeps to the same lock file
        // if that name changes.
        writeFile(folder + QLatin1Char('/') + QLatin1String(RMainWindow::RunLockName), "1\n");
    }
    const QByteArray lockPath = QFile::encodeName(live + QLatin1Char('/') + QLatin1String(RMainWindow::RunLockName));
    const int fd = ::open(lockPath.constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the call fail at once instead of waiting if the lock is taken. The lock lasts
    // as long as fd stays open, so fd must not be closed before the checks after the run.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Fourteen days back, about 1,209,600 seconds before now, so the age stays the same whenever
    // the test is run.
    const time_t old = time_t(QDateTime::currentDateTime().addDays(-14).toSecsSinceEpoch());
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    // Done after all files are in place, since creating a file in a folder renews the folder's
    // modification time and would make it look new again.
    for (const QString &folder : {ended, live}) {
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                                  times, 0),
                      0);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
    }
    // A flock lock belongs to the opened file, not to the process, so opening the lock file a
    // second time in this same process still finds it held.
    EXPECT_TRUE(RMainWindow::isRunFolderInUse(live));
    EXPECT_FALSE(RMainWindow::isRunFolderInUse(ended));

    // Both folders have the same files and the same age and differ only in the held lock, so that
    // alone decides which one this run removes.
    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 0) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ended)) << "an ended run's old folder is removed";
    EXPECT_TRUE(QFileInfo(live + QStringLiteral("/session.log")).isFile()) << "a live run's folder stays";
    ::close(fd);
}

TEST_F(BatchOutputTest, ADataFileOpensAsACollectionWithoutAFailure)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SAMPLE_FILE), dir + QStringLiteral("casts.txt")));
    const QString cmd = dir + QStringLiteral("surface.cmd");
    writeFile(cmd, "open_data_file casts.txt\n"
                   "quit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 0) << errors.toStdString();
    const QString log = runLog();
    // The collection takes the data file's base name and folder: casts.txt gives casts.hux in dir.
    EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + dir + QStringLiteral("casts.hux")))
        << log.toStdString();
    // Exit code 0 alone would not show a failure that was logged and passed over, so the log is
    // searched as well.
    EXPECT_FALSE(log.contains(QStringLiteral("FAILURE"))) << log.toStdString();

}

// A batch run's EPS files stand upright, not turned onto a landscape page,
// in a bounding box that holds all of the drawing (Ghostscript's bbox
// device measures what is drawn).
TEST_F(BatchOutputTest, BatchEpsFilesAreUprightInABoxThatFitsTheDrawing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    const QString cmd = dir + QStringLiteral("eps.cmd");
    // The two exports follow different views: map.eps is window 0 of the first one, surface.eps
    // window 1 of the second.
    writeFile(cmd, "open_collection work/wod_1934_osd.hux\n"
                   "load_view $OneScatterWin$\n"
                   "export_graphics 0, out/map.eps, 100\n"
                   "load_view $OneIsoSurfaceWin$\n"
                   "export_graphics 1, out/surface.eps, 100\n"
                   "quit\n");
    ASSERT_EQ(runProgram({QStringLiteral("-x"), cmd, QStringLiteral("-q")}), 0) << errors.toStdString();
    for (const char *name : {"map.eps", "surface.eps"}) {
        SCOPED_TRACE(name);
        const QString path = dir + QStringLiteral("out/") + QLatin1String(name);
        const QString text = readText(path);
        // MultilineOption lets ^ match at the start of every line; without it only the very start
        // of the file would count. The pattern takes four whole numbers without a sign, so a box
        // given in another form fails at hasMatch. It serves for the file's own box and for the
        // measured one.
        const QRegularExpression boxLine(QStringLiteral("^%%BoundingBox: (\\d+) (\\d+) (\\d+) (\\d+)"),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch stated = boxLine.match(text);
        ASSERT_TRUE(stated.hasMatch());
        EXPECT_FALSE(text.contains(QStringLiteral("%%PageOrientation: Landscape")));
        QProcess gs;
        // With -dNOPAUSE and -dBATCH Ghostscript neither waits for a key after a page nor stays at
        // its prompt after the file, so the process ends by itself.
        gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                        QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=bbox"), path});
        ASSERT_TRUE(gs.waitForFinished(120000));
        // The bbox device reports on standard error. Both streams are joined, so the line is found
        // on either.
        const QString measured = QString::fromLatin1(gs.readAllStandardError() + gs.readAllStandardOutput());
        const QRegularExpressionMatch drawn = boxLine.match(measured);
        ASSERT_TRUE(drawn.hasMatch()) << measured.toStdString();
        const int x0 = drawn.captured(1).toInt(), y0 = drawn.captured(2).toInt();
        const int x1 = drawn.captured(3).toInt(), y1 = drawn.captured(4).toInt();
        // The stated box must enclose the drawn one: its lower left corner may not lie further in,
        // nor its upper right corner. A stated box 10 20 300 400 holds a drawing of 12 25 290 390,
        // but a drawing that reaches x = 310 fails, as 300 is less than 310.
        EXPECT_LE(stated.captured(1).toInt(), x0);
        EXPECT_LE(stated.captured(2).toInt(), y0);
        EXPECT_GE(stated.captured(3).toInt(), x1);
        EXPECT_GE(stated.captured(4).toInt(), y1);
    }
}

} // namespace

} // namespace batchoutput_test
