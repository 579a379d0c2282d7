// What batch runs of the built hux leave behind for the next run: the
// collection log after an import that was killed half-way, and the files
// beside a view and the session log of runs that open a netCDF file with a
// view. The program runs in a temporary home with an installation of the
// build tree's staged support data.

#include "rmainwindow.h"

#include "stagedwindow.h"
#include "windowhome.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "qstringprinter.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace batchleftovers_test {

namespace {

using windowhome::readFile;
using windowhome::writeFile;

class BatchLeftoversTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
    }

    QProcessEnvironment environment() const
    {
        return stagedwindow::programEnvironment(dir + QStringLiteral("home"), dir + QStringLiteral("install"),
                                                dir);
    }

    // Writes the command file and starts the program on it.
    void start(QProcess &program, const QString &name, const QStringList &lines)
    {
        writeFile(dir + name, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), {QStringLiteral("-x"), dir + name, QStringLiteral("-q")});
        ASSERT_TRUE(program.waitForStarted(30000));
    }

    // Runs the command file to its end; the exit code, or -1 when the run
    // did not end in time.
    int run(const QString &name, const QStringList &lines)
    {
        QProcess program;
        start(program, name, lines);
        return finish(program);
    }

    // Runs the program with the arguments to its end, as run().
    int runWith(const QStringList &arguments)
    {
        QProcess program;
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), arguments);
        if (!program.waitForStarted(30000))
            return -2;
        return finish(program);
    }

    int finish(QProcess &program)
    {
        return stagedwindow::finishProgram(program, &errors);
    }

    // The session logs of every run so far, removed so that the next run
    // starts without them.
    QString takeSessionLogs()
    {
        QString text;
        QDirIterator it(dir + QStringLiteral("home"), {QStringLiteral("session.log")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            text += QString::fromUtf8(readFile(path));
            QFile::remove(path);
        }
        return text;
    }

    // Runs the command file and kills the program with SIGKILL once the
    // data file holds well over the stations of the first blocks an import
    // makes durable, and long before the end of the import.
    void killImport(const QStringList &lines, const QString &dataFile)
    {
        const qint64 before = QFileInfo(dataFile).size();
        QProcess program;
        start(program, QStringLiteral("killed.cmd"), lines);
        QElapsedTimer clock;
        clock.start();
        bool grown = false;
        while (!grown && program.state() != QProcess::NotRunning && clock.elapsed() < 240000) {
            grown = QFileInfo(dataFile).size() - before > 8 * 1024 * 1024;
            if (!grown)
                QThread::msleep(10);
        }
        ASSERT_TRUE(grown) << "the import ended, or did not get far, before the kill";
        program.kill();
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    }

    QTemporaryDir root;
    QString dir;
    QString errors;
};

// The "IMPORT" lines of a collection log, as their details texts.
QStringList importLines(const QString &logFile)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(readFile(logFile)).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() >= 4 && fields.at(2) == QLatin1String("IMPORT"))
            lines << fields.mid(3).join(QLatin1Char('\t'));
    }
    return lines;
}

int storedStations(const QString &path)
{
    HUXCollection c(path, QString());
    const HUX::Status opened = c.open(1, QString());
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
        return -1;
    return c.stationCount();
}

// An import killed once some stations of its large file are stored: the
// collection keeps them, and the next program that opens the collection
// writes the log lines the import would have written, with the stations the
// collection holds of each file. A small file before the large one, in an
// import of its own or in the same one, keeps its count.
TEST_F(BatchLeftoversTest, AKilledImportIsToldInTheCollectionLogWithTheStationsItStored)
{
    // Two casts, and the same two casts 20,000 times over.
    const QByteArray casts = readFile(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
    ASSERT_FALSE(casts.isEmpty());
    const QString small = dir + QStringLiteral("in/a_small.dat");
    const QString large = dir + QStringLiteral("in/b_large.dat");
    writeFile(small, casts);
    writeFile(large, casts.repeated(20000));

    struct Case
    {
        const char *name;
        bool oneImport; // both files in the import that is killed
    };
    const Case cases[] = {{"the small file imported before", false}, {"both files in one import", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString collection = dir + QStringLiteral("%1.hux").arg(c.oneImport ? "one" : "two");
        const QString data = dir + QStringLiteral("%1.Data/").arg(c.oneImport ? "one" : "two");
        const QString logFile = data + QStringLiteral("logfile");
        const QString create = QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(collection);
        const QString open = QStringLiteral("open_collection ") + collection;
        QStringList killed = {open};
        if (c.oneImport) {
            killed.prepend(create);
            killed << QStringLiteral("import_data %1in/*.dat, WORLDOCEANDATABASE").arg(dir);
        } else {
            ASSERT_EQ(run(QStringLiteral("first.cmd"),
                          {create, open, QStringLiteral("import_data %1, WORLDOCEANDATABASE").arg(small),
                           QStringLiteral("quit")}),
                      0)
                << errors.toStdString();
            ASSERT_EQ(storedStations(collection), 2);
            killed << QStringLiteral("import_data %1, WORLDOCEANDATABASE").arg(large);
        }
        killed << QStringLiteral("quit");

        killImport(killed, data + QStringLiteral("data"));
        if (HasFatalFailure())
            return;

        ASSERT_EQ(run(QStringLiteral("reopen.cmd"), {open, QStringLiteral("quit")}), 0) << errors.toStdString();
        const int stored = storedStations(collection);
        ASSERT_GT(stored, 2 + 2048);
        ASSERT_LT(stored, 40002);

        const QStringList lines = importLines(logFile);
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        const QRegularExpression line(QStringLiteral("^(\\d+) station\\(s\\) imported from (.+) \\(last "
                                                     "modified: .* \\| byte size: (\\d+) \\| MD5: [0-9a-f]{32}\\)"
                                                     "( \\(import interrupted\\))?$"));
        const QRegularExpressionMatch first = line.match(lines.at(0));
        ASSERT_TRUE(first.hasMatch()) << lines.at(0).toStdString();
        EXPECT_EQ(first.captured(1).toInt(), 2);
        EXPECT_EQ(first.captured(2), small);
        EXPECT_EQ(first.captured(3).toLongLong(), casts.size());
        EXPECT_EQ(!first.captured(4).isEmpty(), c.oneImport);
        const QRegularExpressionMatch second = line.match(lines.at(1));
        ASSERT_TRUE(second.hasMatch()) << lines.at(1).toStdString();
        EXPECT_EQ(second.captured(1).toInt(), stored - 2);
        EXPECT_EQ(second.captured(2), large);
        EXPECT_EQ(second.captured(3).toLongLong(), QFileInfo(large).size());
        EXPECT_FALSE(second.captured(4).isEmpty());

        // Told once: a further open finds nothing left to tell.
        ASSERT_EQ(run(QStringLiteral("again.cmd"), {open, QStringLiteral("quit")}), 0) << errors.toStdString();
        EXPECT_EQ(importLines(logFile), lines);
        EXPECT_EQ(storedStations(collection), stored);
    }
}

// While another program has the collection open, the record of the killed
// import may be that of an import under way there: an open leaves it, and
// the first open after the other program closed the collection tells it.
TEST_F(BatchLeftoversTest, AKilledImportIsNotToldWhileAnotherProgramHasTheCollectionOpen)
{
    const QByteArray casts = readFile(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
    ASSERT_FALSE(casts.isEmpty());
    const QString large = dir + QStringLiteral("in/large.dat");
    writeFile(large, casts.repeated(20000));
    const QString collection = dir + QStringLiteral("c.hux");
    const QString logFile = dir + QStringLiteral("c.Data/logfile");
    const QString record = logFile + QStringLiteral(".import");
    const QString open = QStringLiteral("open_collection ") + collection;
    killImport({QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(collection), open,
                QStringLiteral("import_data %1, WORLDOCEANDATABASE").arg(large), QStringLiteral("quit")},
               dir + QStringLiteral("c.Data/data"));
    if (HasFatalFailure())
        return;
    const int stored = storedStations(collection);
    ASSERT_GT(stored, 2048);
    ASSERT_TRUE(QFileInfo::exists(record));

    {
        HUXCollection reader(collection, QString());
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(run(QStringLiteral("shared.cmd"), {open, QStringLiteral("quit")}), 0) << errors.toStdString();
        EXPECT_EQ(importLines(logFile), QStringList());
        EXPECT_TRUE(QFileInfo::exists(record));
    }

    ASSERT_EQ(run(QStringLiteral("alone.cmd"), {open, QStringLiteral("quit")}), 0) << errors.toStdString();
    const QStringList lines = importLines(logFile);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("%1 station(s) imported from %2 (").arg(stored).arg(large)))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" (import interrupted)")));
    EXPECT_FALSE(QFileInfo::exists(record));
}

// A netCDF file opened with a view that holds no layout for it: the layout
// is set up anew and the view counts as changed. Closing keeps the change in
// a working copy where the next opening reads it back, in the collection's
// views folder: nothing is left beside the view, which stays as it was, and
// the view the collection remembers opens without a failure. Whatever a run
// leaves beside the view is removed before the next, as a user would.
TEST_F(BatchLeftoversTest, ANetCdfFileOpenedWithAViewLeavesNothingBesideTheViewAndNoFailure)
{
    const QString folder = dir + QStringLiteral("nc/");
    const QString nc = folder + QStringLiteral("wod_008015632O.nc");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/wod_008015632O.nc")), nc));
    const QString view = folder + QStringLiteral("mine.xview");
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<View collection=\"wod_008015632O\" xview=\"0.20\"/>\n";
    writeFile(view, document);
    const QStringList own = {QStringLiteral("mine.xview"), QStringLiteral("wod_008015632O.Data"),
                             QStringLiteral("wod_008015632O.nc")};

    struct Run
    {
        const char *what;
        bool commandFile; // else the file and -q on the command line
    };
    const Run runs[] = {
        {"opened with the view", true},
        {"opened with the view again", true},
        {"opened alone: the view the collection remembers", false},
        {"opened alone again", false},
        {"opened with the view once more", true},
    };
    int n = 0;
    for (const Run &r : runs) {
        SCOPED_TRACE(r.what);
        const int code = r.commandFile
                             ? run(QStringLiteral("view%1.cmd").arg(++n),
                                   {QStringLiteral("open_collection %1, %2").arg(nc, view), QStringLiteral("quit")})
                             : runWith({nc, QStringLiteral("-q")});
        ASSERT_EQ(code, 0) << errors.toStdString();
        const QString log = takeSessionLogs();
        EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + nc)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("FAILURE"))) << log.toStdString();
        const QStringList beside = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(beside, own);
        for (const QString &entry : beside) {
            if (!own.contains(entry))
                QFile::remove(folder + entry);
        }
        EXPECT_EQ(readFile(view), document);
        // At most the working copy of this run waits in the views folder.
        const QStringList copies = QDir(folder + QStringLiteral("wod_008015632O.Data/views"))
                                       .entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
        EXPECT_LE(copies.size(), 1) << copies.join(' ').toStdString();
    }
}

} // namespace

} // namespace batchleftovers_test
