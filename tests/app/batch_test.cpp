// Command files and the command line. In the program's own process: how
// lines are read and commands found, the failures that end a run, the match
// list that deletes stations and the overview command file that the
// collection manager writes. As a separate program (the built hux, started
// with -x and -q in a temporary home): the batch run over the sample casts
// whose outputs outside tools accept, and the exit codes of batch runs.

#include "rmainwindow.h"

#include "../import/run/quietrunfixture.h"
#include "../views/viewscollection.h"
#include "stagedwindow.h"

#include "appstatus.h"
#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rannotation.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rprojector.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace batch_test {

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// ---------------------------------------------------------------------------
// In the program's own process.

class CommandFileTest : public stagedwindow::StagedWindowTest<>
{
protected:
    // The view tests' collection is on disk before the window starts.
    void SetUp() override
    {
        makeHome();
        if (HasFatalFailure())
            return;
        collectionPath = dir + QStringLiteral("data/Stations.hux");
        QDir().mkpath(dir + QStringLiteral("data"));
        ASSERT_TRUE(viewstest::makeViewsCollection(collectionPath, 18));
        showWindow();
    }

    // Writes the lines as the command file "name" in the test folder and
    // runs it as action 41 does (a "quit" does not end the program).
    bool run(const QStringList &lines, bool *quit = nullptr, const QString &name = "run.cmd")
    {
        cmdPath = dir + name;
        writeFile(cmdPath, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return w->processCommandFile(cmdPath, quit, false);
    }

    QString openLine() const { return QStringLiteral("open_collection ") + collectionPath; }
    QString runLog() const { return readAll(w->runLogFile()); }
    // Imports a file in a batch run into a new collection of the type and
    // closes it again.
    void importInto(const QString &type, const QString &keyword, const QString &file, const QString &target)
    {
        QFile::remove(w->runLogFile());
        EXPECT_TRUE(run({QStringLiteral("create_collection %1, %2").arg(target, type),
                         QStringLiteral("open_collection ") + target,
                         QStringLiteral("import_data %1, %2").arg(file, keyword)}))
            << runLog().toStdString();
        w->collectionManager()->closeCollection(true, false);
    }
    QStringList batchLogs() const
    {
        QStringList logs =
            QDir(dir).entryList(QStringList{QStringLiteral("run_*.log")}, QDir::Files);
        logs.removeAll(QStringLiteral("run_never_matched.log"));
        return logs;
    }

    QString collectionPath;
    QString cmdPath;
};

TEST_F(CommandFileTest, AnEmptyFileRunsNothingAndRestoresQuietMode)
{
    EXPECT_TRUE(run({}));
    EXPECT_FALSE(w->isQuiet());
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));

    // A run that a quiet caller starts leaves it quiet.
    w->setQuiet(true);
    EXPECT_TRUE(run({openLine()}));
    EXPECT_TRUE(w->isQuiet());
    w->setQuiet(false);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    EXPECT_FALSE(w->processCommandFile(dir + QStringLiteral("missing.cmd"), nullptr, true));
    EXPECT_FALSE(w->isQuiet());
    EXPECT_TRUE(runLog().contains(QStringLiteral("missing.cmd: cannot be read.")));
}

TEST_F(CommandFileTest, TheKeywordIsTheFirstWordOfTheLine)
{
    bool quit = true;
    // Every line names another command somewhere after its own keyword. The
    // "note:" line is no command: it is skipped with a warning, and the run
    // goes on to its end and then counts as failed.
    EXPECT_FALSE(run({openLine(),
                     QStringLiteral("save_view %1quit_delete_collection.xview").arg(dir),
                     QStringLiteral("  save_view %1second.xview # quit").arg(dir),
                     QStringLiteral("# quit"),
                     QStringLiteral("note: open_collection and quit are not at the start"),
                     QStringLiteral("set_var name = quit")},
                    &quit));
    EXPECT_FALSE(quit);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("quit_delete_collection.xview")).isFile());
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("second.xview")).isFile())
        << "the comment is not part of the name";
    EXPECT_TRUE(w->collectionManager()->isCollectionOpen());
    EXPECT_TRUE(QFileInfo(collectionPath).isFile());

    // Inside the program a "quit" is reported and ends the program only
    // when the caller allows it.
    writeFile(cmdPath, "quit\n");
    EXPECT_TRUE(w->processCommandFile(cmdPath, &quit, false));
    EXPECT_FALSE(quit);
}

TEST_F(CommandFileTest, VariablesAndTheBaseDirectoryMakeThePaths)
{
    const QString out = dir + QStringLiteral("out");
    QDir().mkpath(out);
    EXPECT_TRUE(run({QStringLiteral("set_var OUT = /nowhere"), QStringLiteral("set_var OUT = ") + out,
                     QStringLiteral("set_var broken"), QStringLiteral("set_var EQ = a=b"),
                     QStringLiteral("set_base_directory ") + dir + QStringLiteral("data"),
                     QStringLiteral("open_collection Stations.hux"),
                     QStringLiteral("save_view %OUT%/one.xview"),
                     QStringLiteral("save_view %EQ%.xview"),
                     QStringLiteral("save_view %broken%.xview"),
                     QStringLiteral("save_view ") + out + QStringLiteral("/../absolute.xview")}));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/one.xview")).isFile())
        << "the second set_var replaces the first";
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("data/a=b.xview")).isFile())
        << "a value keeps its own '='; a relative path goes behind the base directory";
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("data/%broken%.xview")).isFile())
        << "a set_var without '=' sets nothing";
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("absolute.xview")).isFile())
        << "an absolute path ignores the base directory";
}

TEST_F(CommandFileTest, AFailingCommandEndsTheRunAndNamesItsLine)
{
    const QString stale = dir + QStringLiteral("stale.png");
    const QString longLine = QStringLiteral("set_var X = ") + QString(250, QLatin1Char('a'))
                             + QStringLiteral(" quit");
    const struct
    {
        const char *what;
        QStringList lines; // the failing command is line 2
        const char *reason;
    } cases[] = {
        {"missing collection", {QString(), QStringLiteral("open_collection ") + dir + "none.hux"},
         "open_collection failed"},
        {"line too long", {openLine(), longLine}, "longer than 255 characters"},
        {"line too long once substituted",
         {QStringLiteral("set_var L = ") + QString(200, QLatin1Char('b')),
          QStringLiteral("save_view %L%%L%.xview")},
         "after its variables were replaced"},
        {"resolution not a number", {openLine(), "export_graphics 0, " + stale + ", high"},
         "must be numbers"},
        {"no such window", {openLine(), "export_graphics 7, " + stale + ", 100"}, "No window 7"},
        {"format the program cannot write",
         {openLine(), "export_graphics 0, " + dir + "map.xyz, 100"}, "could not be written"},
        {"picture into a missing folder",
         {openLine(), "export_graphics 0, " + dir + "nodir/map.png, 72"}, "could not be written"},
        {"canvas GIF into a missing folder",
         {openLine(), "export_graphics -1, " + dir + "nodir/view.gif, 150"},
         "could not be written"},
        {"JPEG at 300 dpi into a missing folder",
         {openLine(), "export_graphics 0, " + dir + "nodir/map.jpg, 300"},
         "could not be written"},
        {"EPS into a missing folder",
         {openLine(), "export_graphics 0, " + dir + "nodir/map.eps, 0"}, "could not be written"},
        {"save_view into a missing folder",
         {openLine(), "save_view " + dir + "no/such/folder/v.xview"}, "could not be written"},
        {"save_view without a view", {QString(), "save_view " + dir + "v.xview"}, "No view"},
        {"export_data without a view", {QString(), "export_data " + dir + "s.txt"}, "No view"},
        {"unknown import format", {openLine(), "import_data " + dir + "*.txt, SPREADSHEET"},
         "Unknown import format"},
        {"no file to import", {openLine(), "import_data " + dir + "nothing*.txt, GTSPP"},
         "No file to import"},
        {"import without a collection", {QString(), "import_data " + dir + "a.txt, GTSPP"},
         "No collection open"},
        {"another collection deleted",
         {openLine(), "delete_collection " + dir + "data/Other.hux"}, "Only the open collection"},
        {"unknown collection type", {QString(), "create_collection " + dir + "n.hux, CORA"},
         "Unknown collection type"},
        {"open_data_file of a command file",
         {QString(), "open_data_file " + dir + "run.cmd"}, "Not a data file"},
        {"open_data_file of a spreadsheet file",
         {QString(), "open_data_file " + dir + "casts.csv"}, "Not a data file"},
        {"open_data_file of a listing file",
         {QString(), "open_data_file " + dir + "casts.h4x"}, "Not a data file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w->collectionManager()->closeCollection(true, false);
        writeFile(stale, "old");
        const QString after = dir + QStringLiteral("after.xview");
        QFile::remove(after);
        QStringList lines = c.lines;
        lines << openLine() << QStringLiteral("save_view ") + after;
        EXPECT_FALSE(run(lines));
        EXPECT_FALSE(QFileInfo::exists(after)) << "no line after the failing one runs";
        const QString log = runLog();
        EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tCommand file %1, line 2: ").arg(cmdPath)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String(c.reason))) << log.toStdString();
        EXPECT_FALSE(w->isQuiet());
        if (c.lines.join(' ').contains(stale)) {
            EXPECT_EQ(readAll(stale), QStringLiteral("old")) << "a failing export line deletes nothing";
        }
        QFile::remove(w->runLogFile());
    }
    EXPECT_TRUE(QFileInfo(collectionPath).isFile());
}

// A collection that another program has open is not deleted from under
// it: the command file's line leaves it (the collection is not writable
// here then), and the collection manager's delete refuses with the reason;
// once that program is gone, it goes.
TEST_F(CommandFileTest, ACollectionThatAnotherProgramHasOpenIsNotDeleted)
{
    auto other = std::make_unique<HUXCollection>(collectionPath, QString());
    const HUX::Status opened = other->open(1, QString());
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << opened;
    EXPECT_TRUE(run({openLine(), QStringLiteral("delete_collection ") + collectionPath}));
    EXPECT_TRUE(QFileInfo(collectionPath).isFile());
    ASSERT_TRUE(w->collectionManager()->isCollectionOpen());
    HUX::clearLastError();
    EXPECT_EQ(w->collectionManager()->deleteCollection(), HUX::CollDelErr);
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("is open in another program")))
        << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(QFileInfo(collectionPath).isFile());
    other.reset();
    EXPECT_TRUE(run({openLine(), QStringLiteral("delete_collection ") + collectionPath})) << runLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(collectionPath));
}

TEST_F(CommandFileTest, CommandsThatNeverFailIgnoreWhatTheyCannotUse)
{
    EXPECT_TRUE(run({QStringLiteral("set_axis_full_ranges -1"), QStringLiteral("set_axis_range 1, x, 0, 1"),
                     QStringLiteral("create_annotation 1, , , 0, 4, \"no view\""),
                     QStringLiteral("delete_collection ") + collectionPath,
                     QStringLiteral("export_isoanimation"),
                     openLine(), QStringLiteral("set_axis_range 9, x, 0, 1"),
                     QStringLiteral("set_axis_range 1, w, 0, 1"),
                     QStringLiteral("set_axis_full_ranges 99"),
                     QStringLiteral("set_annotation_style x"),
                     QStringLiteral("create_annotation 0, 1, 2, 0, 4")}));
    EXPECT_TRUE(QFileInfo(collectionPath).isFile());
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isModified());
}

TEST_F(CommandFileTest, AxisRangesAndAnnotationsReachTheDataWindow)
{
    ASSERT_TRUE(run({openLine(), QStringLiteral("load_view $OneScatterWin$"),
                     QStringLiteral("set_axis_range 1, X, 2, 4.5"),
                     QStringLiteral("set_axis_range 1, Y, , 7"),
                     QStringLiteral("set_annotation_style 12,3"),
                     QStringLiteral("create_annotation 1, , , 0, 4, \"  Deep casts \" trailing")}));
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    RDataWindow *window = view->dataWindow(1);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->projector, nullptr);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    window->projector->getRange(&x0, &x1, &y0, &y1);
    EXPECT_DOUBLE_EQ(x0, 2.0);
    EXPECT_DOUBLE_EQ(x1, 4.5);
    EXPECT_DOUBLE_EQ(std::max(y0, y1), 7.0);
    EXPECT_NE(std::min(y0, y1), -1e10) << "the empty lower end is the full data range";

    ASSERT_FALSE(window->gobjects.isEmpty());
    const auto *annotation = dynamic_cast<const RAnnotation *>(window->gobjects.first());
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->text, QStringLiteral("Deep casts"));
    EXPECT_DOUBLE_EQ(annotation->x, x0);
    EXPECT_DOUBLE_EQ(annotation->y, y0);
    EXPECT_DOUBLE_EQ(annotation->ptSize, 12.0);
    EXPECT_EQ(annotation->textColor, 3);
    EXPECT_EQ(annotation->bckgrdColor, -1);
    EXPECT_FALSE(view->isModified()) << "ranges and annotations do not mark the view";

    ASSERT_TRUE(run({QStringLiteral("set_axis_full_ranges 1")}));
    window->projector->getRange(&x0, &x1, &y0, &y1);
    EXPECT_NE(x1, 4.5);
    EXPECT_TRUE(view->isModified());
}

TEST_F(CommandFileTest, ExportsWriteTheFilesTheyName)
{
    {
        RSettingsFile settings(w->settingsFilePath(), "UTF-8", QStringLiteral("Printing"));
        settings.setValue(QStringLiteral("ImageDPI"), QStringLiteral("36"));
        settings.save();
    }
    ASSERT_TRUE(run({openLine(), QStringLiteral("set_base_directory ") + dir,
                     QStringLiteral("export_graphics 0, map.png, 72"),
                     QStringLiteral("export_graphics 0, stored.png, 0"),
                     QStringLiteral("export_graphics -1, canvas.eps, 72"),
                     QStringLiteral("export_data stations.txt"),
                     QStringLiteral("load_view $TwoScatterWin$"),
                     QStringLiteral("export_3d_data 1"), QStringLiteral("export_3d_data first"),
                     QStringLiteral("export_3d_data 9")}));
    for (const char *name : {"map.png", "canvas.eps"})
        EXPECT_GT(QFileInfo(dir + QLatin1String(name)).size(), 0) << name;
    // The 3-D viewer's input of window 1 under the view's name; the id that
    // is no number and the missing window write nothing and do not fail.
    const QString viewName = QFileInfo(w->currentView()->viewFilePath()).completeBaseName();
    const QString cube = w->userFolder() + QStringLiteral("/depthcube/")
                         + (viewName.isEmpty() ? QStringLiteral("Default") : viewName)
                         + QStringLiteral("_win1/");
    EXPECT_TRUE(QFileInfo(cube + QStringLiteral("win1.oai")).isFile()) << cube.toStdString();
    EXPECT_EQ(QDir(w->userFolder() + QStringLiteral("/depthcube")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // Without a resolution the stored one holds, as the dialog would start.
    const QImage at72(dir + QStringLiteral("map.png"));
    const QImage stored(dir + QStringLiteral("stored.png"));
    ASSERT_FALSE(at72.isNull());
    ASSERT_FALSE(stored.isNull());
    EXPECT_NEAR(stored.width(), at72.width() / 2, 3);
    const QString sheet = readAll(dir + QStringLiteral("stations.txt"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("//<Software>%1 %2")
                                   .arg(QCoreApplication::applicationName(),
                                        QLatin1String(RMainWindow::Version))));
    for (int i : {0, 9, 17})
        EXPECT_TRUE(sheet.contains(QStringLiteral("\tS%1\t").arg(i))) << i;
}

// A small list: two header variables, two entries that match and one that
// does not, and a never-matched file that loses the entries that matched.
TEST_F(CommandFileTest, AMatchListDeletesTheStationsItNames)
{
    const QString neverMatched = dir + QStringLiteral("run_never_matched.log");
    writeFile(neverMatched, "CR0\tS1\nCR1\tS4 \nCR1\tS4\nCR9\tS1\n");
    ASSERT_TRUE(run({openLine(), QStringLiteral("delete_stations_matching Cruise, \"Station\""),
                     QStringLiteral("CR0\tS1"), QStringLiteral("CR9\tS1"),
                     QStringLiteral("CR1\tS4"), QStringLiteral("delete_stations_end"),
                     QStringLiteral("save_view ") + dir + QStringLiteral("after.xview")}));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("after.xview")).isFile())
        << "the run goes on after the end line";
    RCollection *c = w->currentCollection();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->stationCount(), 16);

    ASSERT_EQ(batchLogs().size(), 1);
    const QStringList log = readAll(dir + batchLogs().first()).split(QLatin1Char('\n'));
    const int head = log.indexOf(QStringLiteral("Cruise\tStation\tmatching station count\tmatched"));
    ASSERT_GE(head, 2) << log.join('\n').toStdString();
    EXPECT_EQ(log.at(head - 1), QString());
    const QStringList expected = {QString(),
                                  QStringLiteral("CR0\tS1\t1\ty"),
                                  QStringLiteral("CR9\tS1\t0\tn"),
                                  QStringLiteral("CR1\tS4\t1\ty"),
                                  QString(),
                                  QStringLiteral("Total entry match count:    \t2"),
                                  QStringLiteral("Total entry non-match count:\t1"),
                                  QStringLiteral("Total station match count:  \t2"),
                                  QStringLiteral("Requested station deletes:  \t2"),
                                  QStringLiteral("Actual station deletes:     \t2")};
    EXPECT_EQ(log.mid(head + 1, expected.size()), expected);
    // The line with a trailing blank is another entry and stays.
    EXPECT_EQ(readAll(neverMatched), QStringLiteral("CR1\tS4 \nCR9\tS1\n"));

    // The stations left are the others, in their order.
    HUXStation s(c, 100);
    ASSERT_EQ(s.readHeader(1), HUX::NoErr);
    HUXVariable *station = c->metaVariables().at(1);
    EXPECT_EQ(s.metaValueText(station), QStringLiteral("S2"));
}

TEST_F(CommandFileTest, AMatchListWithAnErrorDeletesNothing)
{
    const QString neverMatched = dir + QStringLiteral("run_never_matched.log");
    const struct
    {
        const char *what;
        QStringList list;
        const char *error;
    } cases[] = {
        {"unknown variable", {"delete_stations_matching Cruise, Depth"},
         "ERROR:\tl: 2. No meta variable = Depth"},
        {"units that the variable lacks", {"delete_stations_matching Station [m]"},
         "ERROR:\tl: 2. No meta variable = Station [m]"},
        {"trailing tab", {"delete_stations_matching Cruise", "CR0", "CR1\t"},
         "ERROR:\tl: 4. Not enough values"},
        {"number that is none", {"delete_stations_matching Longitude [degrees_east]", "-170", "east"},
         "ERROR:\tl: 4. Bad value item = 1"},
        {"empty text", {"delete_stations_matching Cruise,Station", "CR0\t "},
         "ERROR:\tl: 3. Bad value item = 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &old : batchLogs())
            QFile::remove(dir + old);
        writeFile(neverMatched, "CR0\n");
        QStringList lines = {openLine()};
        lines << c.list << QStringLiteral("delete_stations_end");
        EXPECT_FALSE(run(lines));
        EXPECT_EQ(w->currentCollection()->stationCount(), 18);
        EXPECT_EQ(readAll(neverMatched), QStringLiteral("CR0\n"));
        ASSERT_EQ(batchLogs().size(), 1);
        EXPECT_TRUE(readAll(dir + batchLogs().first()).contains(QLatin1String(c.error)))
            << readAll(dir + batchLogs().first()).toStdString();
    }
}

TEST_F(CommandFileTest, AMatchListComparesNumbersExactly)
{
    const QString neverMatched = dir + QStringLiteral("run_never_matched.log");
    // Station 0 lies at 190 degrees east (-170), station 1 at 200; stations
    // 3 to 5 are cruise CR1.
    ASSERT_TRUE(run({openLine(), QStringLiteral("delete_stations_matching longitude [Degrees_East]"),
                     QStringLiteral("190.0"), QStringLiteral("200.0001"),
                     QStringLiteral("delete_stations_end"),
                     QStringLiteral("delete_stations_matching cruise"),
                     QStringLiteral("CR1"), QStringLiteral("CR1"),
                     QStringLiteral("delete_stations_end")}))
        << runLog().toStdString() << readAll(dir + batchLogs().value(0)).toStdString();
    EXPECT_EQ(w->currentCollection()->stationCount(), 18 - 1 - 3);
    const QString log = readAll(dir + batchLogs().value(0));
    EXPECT_TRUE(log.contains(QStringLiteral("190.0\t1\ty\n200.0001\t0\tn\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Total station match count:  \t6\n"
                                            "Requested station deletes:  \t3\n")))
        << "two entries that match the same stations count twice, delete once";
    EXPECT_TRUE(QFileInfo(neverMatched).isFile()) << "written as an empty list";

    // An empty list deletes nothing and leaves the file alone.
    writeFile(neverMatched, "kept\n");
    for (const QString &old : batchLogs())
        QFile::remove(dir + old);
    ASSERT_TRUE(run({QStringLiteral("delete_stations_matching Cruise"),
                     QStringLiteral("delete_stations_end")}));
    EXPECT_EQ(readAll(neverMatched), QStringLiteral("kept\n"));
    EXPECT_TRUE(readAll(dir + batchLogs().value(0)).contains(QStringLiteral("Total station match count:  \t0")));

    // Without a writable collection the command fails. (The run's log is
    // named by the second it starts in: the older ones go first.)
    w->collectionManager()->closeCollection(true, false);
    for (const QString &old : batchLogs())
        QFile::remove(dir + old);
    EXPECT_FALSE(run({QStringLiteral("delete_stations_matching Cruise"), QStringLiteral("CR0")}));
    EXPECT_TRUE(readAll(dir + batchLogs().value(0)).contains(QStringLiteral("ERROR:\tCollection not ReadWrite.")));
}

// The command file that the collection manager writes for the overview
// images runs on the open collection and touches only what it names.
TEST_F(CommandFileTest, TheOverviewCommandFileRunsOnTheOpenCollection)
{
    RCollectionManager *manager = w->collectionManager();
    ASSERT_TRUE(manager->writeOverviewCommandFile(collectionPath,
                                                  RCollection::variableSetOfFile(collectionPath)));
    ASSERT_TRUE(manager->openCollection(collectionPath, QString(),
                                        RCollectionManager::ReadWriteAccess));
    const QString views = dir + QStringLiteral("data/Stations.Data/views/");
    const QString cmd = views + QStringLiteral("create_overview_images.cmd");
    ASSERT_TRUE(QFileInfo(cmd).isFile());
    const QStringList before = QDir(dir + QStringLiteral("data")).entryList(QDir::Files);

    bool quit = true;
    EXPECT_TRUE(w->processCommandFile(cmd, &quit, false)) << runLog().toStdString();
    EXPECT_FALSE(quit);
    QStringList added = QDir(dir + QStringLiteral("data")).entryList(QDir::Files);
    for (const QString &name : before)
        added.removeOne(name);

    // One GIF image for each export the file lists, and nothing else.
    int exports = 0;
    for (const QString &line : readAll(cmd).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("export_graphics")))
            ++exports;
    EXPECT_GT(exports, 0);
    EXPECT_EQ(added.size(), exports) << added.join(' ').toStdString();
    for (const QString &name : added) {
        EXPECT_TRUE(name.startsWith(QLatin1String("Stations_OVERVIEW_"))
                    && name.endsWith(QLatin1String(".gif")))
            << name.toStdString();
        QImageReader reader(dir + QStringLiteral("data/") + name);
        EXPECT_EQ(reader.format(), QByteArray("gif")) << name.toStdString();
        EXPECT_FALSE(reader.read().isNull()) << name.toStdString();
    }
}

// The command line as main hands it over, the program's name first.
class CommandLine
{
public:
    explicit CommandLine(const QStringList &arguments)
    {
        m_bytes << QByteArray("hux");
        for (const QString &a : arguments)
            m_bytes << a.toUtf8();
        for (QByteArray &b : m_bytes)
            m_argv.push_back(b.data());
    }
    int argc() const { return int(m_argv.size()); }
    char **argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_bytes;
    std::vector<char *> m_argv;
};

TEST_F(CommandFileTest, TheCommandLineHandsBackPortPasswordAndTheQuitFlag)
{
    RSettingsFile settings(w->settingsFilePath(), "UTF-8", QStringLiteral("Setup"));
    settings.setValue(QStringLiteral("AdminPassword"), QStringLiteral("from settings"));
    settings.save();
    const struct
    {
        QStringList arguments;
        bool quit;
        quint16 port;
        const char *password;
    } cases[] = {
        {{}, false, 8088, "from settings"},
        {{"-q"}, true, 8088, "from settings"},
        {{"-port", "9000x", "-admin_password", "secret"}, false, 9000, "secret"},
        {{"-port", "x9000"}, false, 8088, "from settings"},
        {{"-port", "70000", "-q"}, true, 4464, "from settings"},
        {{"-port"}, false, 8088, "from settings"},
        {{"-admin_password", "-q"}, false, 8088, "-q"},
        {{"-Q", "-access", "readonly"}, true, 8088, "from settings"},
    };
    // "-Q" names a file (the program itself refuses it as an option before
    // this), which does not exist: the program is to end, with a failure.
    w->setQuiet(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CommandLine line(c.arguments);
        quint16 port = 0;
        QString password;
        EXPECT_EQ(w->processCommandLine(line.argc(), line.argv(), &port, &password), c.quit);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(password, QLatin1String(c.password));
        EXPECT_EQ(w->commandLineFailed(), c.arguments.contains(QStringLiteral("-Q")));
        EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
    }
}

TEST_F(CommandFileTest, TheCommandLineOpensTheLastFileUnlessACommandFileRuns)
{
    RCollectionManager *manager = w->collectionManager();
    const QString other = dir + QStringLiteral("data/Other.hux");
    ASSERT_TRUE(viewstest::makeViewsCollection(other, 4));
    const QString sheet = dir + QStringLiteral("casts.csv");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SAMPLE_FILE), sheet));
    ASSERT_TRUE(QFile::copy(sheet, dir + QStringLiteral("casts_hy1.csv")));
    w->setQuiet(true); // the failures of opening stay silent
    writeFile(dir + QStringLiteral("saves.cmd"),
              QStringLiteral("save_view %1ran.xview\n").arg(dir).toUtf8());
    const struct
    {
        const char *what;
        QStringList arguments;
        QString opened; // empty: no collection afterwards
    } cases[] = {
        {"two files", {other, collectionPath}, collectionPath},
        {"read-only view template", {"-access", "ReadOnly", "-view", "$FullScreenMap$", other}, other},
        {"a command file as a plain argument", {dir + "saves.cmd"}, QString()},
        {"an exchange bottle file", {dir + "casts_hy1.csv"}, QString()},
        {"a spreadsheet file", {sheet}, dir + "casts.hux"},
        {"a file beside -x", {"-x", dir + "saves.cmd", collectionPath}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        manager->closeCollection(true, false);
        QFile::remove(dir + QStringLiteral("ran.xview"));
        CommandLine line(c.arguments);
        quint16 port = 0;
        QString password;
        EXPECT_FALSE(w->processCommandLine(line.argc(), line.argv(), &port, &password));
        RCollection *opened = manager->currentCollection();
        EXPECT_EQ(opened ? opened->path() : QString(), c.opened);
        if (c.arguments.contains(QStringLiteral("ReadOnly")) && opened) {
            EXPECT_NE(opened->effectiveAccessMode(), int(RCollectionManager::ReadWriteAccess));
        }
        // The command file runs only after "-x", and without a view it
        // fails there.
        EXPECT_EQ(w->commandFileFailed(), c.arguments.contains(QStringLiteral("-x")));
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("ran.xview")));
    }
}

// ---------------------------------------------------------------------------
// Imports of command files: each collection type with a file of a format
// that fills it, read back through a collection object of its own.

struct ImportedCollection
{
    QString error;
    int stations = 0;
    QStringList labels;
    // Station 0's values by variable label.
    QMap<QString, QVector<double>> first;
    // The variables with a value in some station.
    QSet<QString> filled;
    // Every station's values by variable label, in the collection's order.
    QVector<QMap<QString, QVector<double>>> byStation;
};

ImportedCollection readImported(const QString &path)
{
    ImportedCollection out;
    HUXCollection c(path, QString());
    if (!importrun::openAfterRun(c, &out.error))
        return out;
    out.stations = c.stationCount();
    for (HUXVariable *v : c.variables())
        out.labels << v->label();
    HUXStation s(&c, 1000);
    for (int i = 0; i < out.stations; ++i) {
        out.byStation.append(QMap<QString, QVector<double>>());
        if (s.readData(i) != HUX::NoErr)
            continue;
        for (HUXVariable *v : c.variables()) {
            QVector<double> values;
            for (int k = 0; k < s.sampleCount(); ++k) {
                quint8 flag = 0;
                values << s.value(v, k, &flag);
                if (values.last() != -1e10)
                    out.filled.insert(v->label());
            }
            out.byStation.last().insert(v->label(), values);
            if (i == 0)
                out.first.insert(v->label(), values);
        }
    }
    return out;
}

// The data variables that the reader of an import keyword reads from a
// file, as the reader itself lists them after reading the header: label
// and label with units.
QList<QPair<QString, QString>> readerDataVariables(RImportHost *host, const QString &keyword, const QString &file)
{
    QList<QPair<QString, QString>> out;
    RImporter importer(host, RMainWindow::importFormatId(keyword), QString());
    std::unique_ptr<RFileReader> reader(importer.createFileReader(file, QString()));
    RMessageLog log;
    if (!reader || !reader->readHeader(&log, true, true, true, nullptr))
        return out;
    for (const RImportVariable *v : reader->importVariables())
        if (v->varType() < 1000)
            out << qMakePair(v->label(), v->displayLabel());
    reader->close(&log);
    return out;
}

// The import logs of a collection, one after the other.
QString importLogs(const QString &collection)
{
    QString text;
    QDirIterator it(QFileInfo(collection).path(), {QStringLiteral("import_log_*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QFileInfo(collection).completeBaseName() + QStringLiteral(".Data")))
            text += readAll(path);
    }
    return text;
}

// The file a case imports: a copy of a fixture, or the netCDF file ncgen
// makes of its CDL; empty when ncgen is missing.
QString importFixture(const QString &fixture, const QString &folder)
{
    const QString source = testsupport::dataPath(QStringLiteral("import/") + fixture);
    const QFileInfo info(source);
    QDir().mkpath(folder);
    if (info.suffix() != QLatin1String("cdl")) {
        const QString copy = folder + info.fileName();
        QFile::remove(copy);
        return QFile::copy(source, copy) ? copy : QString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        return QString();
    const QString nc = folder + info.completeBaseName() + QStringLiteral(".nc");
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-o"), nc, source});
    return ncgen.waitForFinished(60000) && ncgen.exitCode() == 0 ? nc : QString();
}

// Every keyword of import_data with a collection type and a fixture that
// its reader reads; the station counts are those of the fixtures' own
// text (stations of a Medatlas or WOD file, profiles or measurements with
// a position of a netCDF file).
struct ImportCase
{
    const char *type;    // create_collection
    const char *keyword; // import_data
    const char *fixture; // under tests/data/import
    int stations;
    // The file's variables that the collection takes under a label of its
    // own (by key-variable role, depths computed from pressures and the
    // other way round), as "file label>collection label".
    std::vector<const char *> renamed;
    // A variable of the collection and its first value in station 0.
    const char *checked;
    double firstValue;
    double tolerance;
    // Variables the reader lists that hold no value after the import, and
    // why.
    std::vector<const char *> empty = {};
    const char *whyEmpty = nullptr;
};

// The WOD text reader lists every variable of the format's code table; the
// two casts of the fixture measure depth, temperature, salinity, oxygen,
// phosphate, silicate, nitrate, pH, plankton, alkalinity.
const std::vector<const char *> wodAbsent = {
    "Argon", "CFC11", "CFC113", "CFC12", "Chlorophyll", "Helium", "NO2+NO3", "Neon", "Nitrite", "Transmissivity",
    "Tritium", "pCO~_2", "~$D~#~^1~^4C", "~$d~#~^1~^3C", "~$d~#~^1~^8O", "~$d~#~^3He"};

const ImportCase importCases[] = {
    {"MEDATLASPROFILES", "MEDATLAS", "medatlas/profiles.med", 2, {"SEA TEMPERATURE_1>TEMPERATURE", "PRACTICAL SALINITY>SALNTY"},
     "DEPTH", 4.96, 0.05},
    {"MEDATLASBOTTLE", "MEDATLAS", "medatlas/profiles.med", 2, {"SEA TEMPERATURE_1>TEMPERATURE", "PRACTICAL SALINITY>SALNTY"},
     "TEMPERATURE", 13.251, 1e-4},
    {"MEDATLASCTD", "MEDATLASPROFILES", "medatlas/profiles.med", 2, {"SEA TEMPERATURE_1>TEMPERATURE", "PRACTICAL SALINITY>SALNTY"},
     "SALNTY", 37.1234, 1e-3},
    // The depth of every sample is the instrument's, "*SENSOR DEPTH=00150 m".
    {"MEDATLASTIMESERIES", "MEDATLASTIMESERIES", "medatlas/timeseries.med", 2, {"SEA TEMPERATURE>TEMPERATURE"}, "DEPTH",
     150, 1e-6},
    {"MEDATLASTIMESERIES", "MEDATLASSEDIMENTTRAP", "medatlas/timeseries.med", 2, {"SEA TEMPERATURE>TEMPERATURE"},
     "DEPTH", 150, 1e-6},
    // The file's pressures are the collection's, as written (not the
    // reader's depths turned back into pressures); its first is 10.1.
    {"ARGOPROFILES", "CORA", "argo/cora.cdl", 3, {"PRES>Pressure (original)", "PRES_ADJUSTED>Pressure (adjusted)"},
     "Pressure (original)", 10.1, 1e-5, {"Depth (adjusted)"}, "the fixture gives adjusted pressures, no adjusted depths"},
    // One of the six profiles has no longitude.
    {"ARGOPROFILES", "ARGOPROFILES", "argo/core31.cdl", 5, {}, nullptr, 0, 0},
    // Cycles 56, 57 and 58.
    {"ARGOTRAJECTORIES", "ARGOTRAJECTORIES", "argotraj/argo_traj_core.cdl", 3, {}, nullptr, 0, 0},
    // Each measurement's time is its DATE, "20180704153012"; two of the
    // five have no position. The intake depth becomes a pressure.
    {"ARGOTRAJECTORIES", "GOSUD", "gosud/gosud_track.cdl", 3,
     {"Sea surface temperature>Temperature (original)", "Sea surface temperature (adjusted)>Temperature (adjusted)",
      "Sea surface salinity>Practical Salinity (original)", "Dummy Depth>Pressure (original)"},
     "Time UTC (original)", 2018.5058793759513, 1e-6},
    {"GTSPP", "GTSPP", "gtspp/gtspp_depth.cdl", 1, {}, nullptr, 0, 0},
    {"WORLDOCEANDATABASE", "WORLDOCEANDATABASE", "wod/classic.dat", 2, {}, nullptr, 0, 0, wodAbsent,
     "the fixture's casts do not measure them"},
};

TEST_F(CommandFileTest, EachCollectionTypeTakesItsFilesWhole)
{
    int n = 0;
    for (const ImportCase &c : importCases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(c.type, c.keyword, c.fixture).toStdString());
        const QString folder = dir + QStringLiteral("in%1/").arg(++n);
        const QString file = importFixture(QLatin1String(c.fixture), folder);
        if (file.isEmpty())
            GTEST_SKIP() << "ncgen is not available";
        const QString target = dir + QStringLiteral("case%1.hux").arg(n);
        QFile::remove(w->runLogFile());
        EXPECT_TRUE(run({QStringLiteral("create_collection %1, %2").arg(target, QLatin1String(c.type)),
                         QStringLiteral("open_collection ") + target,
                         QStringLiteral("import_data %1, %2").arg(file, QLatin1String(c.keyword))}))
            << runLog().toStdString();
        w->collectionManager()->closeCollection(true, false);
        const ImportedCollection got = readImported(target);
        ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        // Every variable the reader reads is in the collection with values,
        // under its own label or the one the case names, or the import log
        // says that it is not imported.
        const QString log = importLogs(target);
        EXPECT_EQ(got.stations, c.stations) << log.toStdString();
        QMap<QString, QString> renamed;
        for (const char *pair : c.renamed) {
            const QStringList parts = QString::fromUtf8(pair).split(QLatin1Char('>'));
            renamed.insert(parts.at(0), parts.at(1));
        }
        const auto variables = readerDataVariables(w->batchImportHost(), QLatin1String(c.keyword), file);
        EXPECT_FALSE(variables.isEmpty());
        for (const auto &v : variables) {
            const QString notTaken =
                QStringLiteral("Variable %1 of file %2 is not imported: no collection variable takes it.")
                    .arg(v.second, file);
            if (log.contains(notTaken))
                continue;
            const QString label = renamed.value(v.first, v.first);
            EXPECT_TRUE(got.labels.contains(label)) << v.second.toStdString() << " as " << label.toStdString()
                                                    << " in " << got.labels.join(", ").toStdString();
            if (std::find_if(c.empty.begin(), c.empty.end(), [&](const char *e) { return label == QLatin1String(e); })
                != c.empty.end()) {
                std::cout << "[   NOTE   ] " << c.keyword << ": " << label.toStdString() << " holds no value: "
                          << c.whyEmpty << std::endl;
                EXPECT_FALSE(got.filled.contains(label)) << label.toStdString() << " has values now";
                continue;
            }
            EXPECT_TRUE(got.filled.contains(label)) << label.toStdString() << " holds no value";
        }
        if (c.checked) {
            const QVector<double> values = got.first.value(QLatin1String(c.checked));
            ASSERT_FALSE(values.isEmpty()) << c.checked;
            EXPECT_NEAR(values.first(), c.firstValue, c.tolerance) << c.checked;
        }
    }
}

// A collection of moored instruments has the sensor depth as its primary
// variable: the times that YEAR, MNTH, DAYX and TIME make go to its "Time",
// sample by sample, beside the station's depth. The reference is the
// file's own text, the decimal year counted with QDate.
TEST_F(CommandFileTest, AMooredMedatlasSeriesGetsItsTimesBesideItsSensorDepth)
{
    const QString fixture = testsupport::dataPath(QStringLiteral("import/medatlas/timeseries.med"));
    struct Sample
    {
        double time;
        double temperature;
    };
    QVector<QVector<Sample>> want;
    QVector<double> sensorDepths;
    {
        const QStringList lines = readAll(fixture).split(QLatin1Char('\n'));
        const QRegularExpression records(QStringLiteral("RECORD LINES=(\\d+)"));
        const QRegularExpression sensor(QStringLiteral("SENSOR DEPTH=(\\d+)"));
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = records.match(lines.at(i));
            if (m.hasMatch()) {
                want.append(QVector<Sample>());
                int left = m.captured(1).toInt();
                for (int k = i + 1; k < lines.size() && left > 0; ++k) {
                    const QRegularExpressionMatch d = sensor.match(lines.at(k));
                    if (d.hasMatch())
                        sensorDepths << d.captured(1).toDouble();
                    if (lines.at(k).startsWith(QLatin1Char('*')))
                        continue;
                    const QStringList f = lines.at(k).simplified().split(QLatin1Char(' '));
                    const QDate date(f.at(0).toInt(), f.at(1).toInt(), f.at(2).toInt());
                    const int hhmmss = f.at(3).toInt();
                    const double day =
                        date.dayOfYear() - 1 + (hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100) / 86400.0;
                    want.last().append({date.year() + day / date.daysInYear(), f.at(4).toDouble()});
                    --left;
                }
            }
        }
    }
    ASSERT_EQ(want.size(), 2);
    ASSERT_EQ(sensorDepths, QVector<double>({150, 500}));

    for (const char *keyword : {"MEDATLASTIMESERIES", "MEDATLASSEDIMENTTRAP"}) {
        SCOPED_TRACE(keyword);
        const QString folder = dir + QStringLiteral("moored_%1/").arg(QLatin1String(keyword));
        const QString file = importFixture(QStringLiteral("medatlas/timeseries.med"), folder);
        const QString target = folder + QStringLiteral("moored.hux");
        importInto(QStringLiteral("MEDATLASTIMESERIES"), QLatin1String(keyword), file, target);
        const ImportedCollection got = readImported(target);
        ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        ASSERT_EQ(got.byStation.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            const QVector<double> time = got.byStation.at(i).value(QStringLiteral("Time"));
            const QVector<double> depth = got.byStation.at(i).value(QStringLiteral("DEPTH"));
            const QVector<double> temperature = got.byStation.at(i).value(QStringLiteral("TEMPERATURE"));
            ASSERT_EQ(time.size(), want.at(i).size());
            ASSERT_EQ(depth.size(), want.at(i).size());
            ASSERT_EQ(temperature.size(), want.at(i).size());
            // The samples of a station share their depth, the primary
            // variable by which a station's samples are sorted: they keep
            // the order of the file, each with its own time.
            QVector<Sample> stored;
            for (int k = 0; k < time.size(); ++k)
                stored.append({time.at(k), temperature.at(k)});
            const QVector<Sample> &expected = want.at(i);
            for (int k = 0; k < expected.size(); ++k) {
                // A second of a year is 3e-8.
                EXPECT_NEAR(stored.at(k).time, expected.at(k).time, 1e-9) << k;
                EXPECT_NEAR(stored.at(k).temperature, expected.at(k).temperature, 1e-4) << k;
                EXPECT_EQ(depth.at(k), sensorDepths.at(i)) << k;
            }
        }
    }
}

// A GOSUD track in an Argo trajectory collection: the intake depth of 5 m
// goes to the collection's pressure, converted at each measurement's
// latitude (python3-netCDF4 and gsw, TEOS-10's own library, as the
// reference), beside the temperatures of the file.
TEST_F(CommandFileTest, AGosudTrackGivesItsIntakeDepthToATrajectoryPressure)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy"), QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-netCDF4 and python3-gsw are needed";
    const QString folder = dir + QStringLiteral("gosudtraj/");
    const QString file = importFixture(QStringLiteral("gosud/gosud_track.cdl"), folder);
    if (file.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    bool ok = false;
    // Per measurement with a position: the pressure at 5 m, the temperature.
    const std::vector<double> want = testsupport::runPythonNumbers(
        QStringLiteral("import netCDF4, numpy, gsw\n"
                       "d = netCDF4.Dataset('%1')\n"
                       "lat = d['LATX'][:]; lon = d['LONX'][:]; t = d['SSTP'][:]\n"
                       "for i in range(len(lat)):\n"
                       "    if numpy.ma.is_masked(lat[i]) or numpy.ma.is_masked(lon[i]): continue\n"
                       "    v = -1e10 if numpy.ma.is_masked(t[i]) else float(t[i])\n"
                       "    print(repr(float(gsw.p_from_z(-5.0, float(lat[i])))), repr(v))\n")
            .arg(file),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(want.size(), 6u);

    const QString target = folder + QStringLiteral("track.hux");
    importInto(QStringLiteral("ARGOTRAJECTORIES"), QStringLiteral("GOSUD"), file, target);
    const ImportedCollection got = readImported(target);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    ASSERT_EQ(got.byStation.size(), 3);
    for (int i = 0; i < got.byStation.size(); ++i) {
        SCOPED_TRACE(i);
        const QVector<double> pressure = got.byStation.at(i).value(QStringLiteral("Pressure (original)"));
        const QVector<double> temperature = got.byStation.at(i).value(QStringLiteral("Temperature (original)"));
        ASSERT_EQ(pressure.size(), 1);
        ASSERT_EQ(temperature.size(), 1);
        // 5 m are about 5.03 dbar at these latitudes: a depth stored as it
        // came would be off by 0.03.
        EXPECT_NEAR(pressure.at(0), want.at(2 * i), 1e-6);
        EXPECT_NEAR(temperature.at(0), want.at(2 * i + 1), 1e-5);
    }
}

// The import and analysis logs of the runs below the folder, joined.
QString runLogsBelow(const QString &folder)
{
    QString text;
    QDirIterator it(folder, {QStringLiteral("import_log_*.txt"), QStringLiteral("analysis_log_*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        text += QString::fromUtf8(testsupport::readBytes(it.next()));
    return text;
}

// A B-Argo profile file in a collection made from the core Argo list: every
// parameter of the file is a variable of the collection afterwards (those
// the list lacks under their netCDF names, with python3-netCDF4's values),
// and what cannot be taken is named in the run's logs.
TEST_F(CommandFileTest, AnImportNamesEveryVariableOfTheFileItLeavesOut)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3-netCDF4 is not available";
    const QString folder = dir + QStringLiteral("bargo/");
    const QString file = importFixture(QStringLiteral("argo/BR5904321_001.cdl"), folder);
    if (file.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    const QString target = folder + QStringLiteral("collection/bio.hux");
    QDir().mkpath(folder + QStringLiteral("collection"));
    QFile::remove(w->runLogFile());
    EXPECT_TRUE(run({QStringLiteral("create_collection %1, ARGOPROFILES").arg(target),
                     QStringLiteral("open_collection ") + target,
                     QStringLiteral("import_data %1, ARGOPROFILES").arg(file)}))
        << runLog().toStdString();
    w->collectionManager()->closeCollection(true, false);
    const ImportedCollection got = readImported(target);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    EXPECT_EQ(got.stations, 2);
    for (const char *label : {"Dissolved Oxygen (original)", "Dissolved Oxygen (adjusted)",
                              "Uncalibrated phase shift reported by oxygen sensor (C1PHASE)", "PPOX_DOXY",
                              "PPOX_DOXY_ADJUSTED"})
        EXPECT_TRUE(got.labels.contains(QLatin1String(label))) << label << " in " << got.labels.join(", ").toStdString();
    // Profile 0 at its levels with a pressure (python3-netCDF4).
    bool ok = false;
    const std::vector<double> want = testsupport::runPythonNumbers(
        QStringLiteral("import netCDF4, numpy\n"
                       "d = netCDF4.Dataset('%1')\n"
                       "p = d.variables['PRES'][0]\n"
                       "v = numpy.ma.filled(numpy.ma.asarray(d.variables['PPOX_DOXY'][0], dtype=float), -1e10)\n"
                       "print(' '.join(repr(float(x)) for x, q in zip(v, numpy.ma.getmaskarray(p)) if not q))\n")
            .arg(file),
        &ok);
    ASSERT_TRUE(ok);
    const QVector<double> values = got.first.value(QStringLiteral("PPOX_DOXY"));
    ASSERT_EQ(values.size(), int(want.size()));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], want[size_t(i)], 1e-4) << i;
    // The oxygen sensor's temperature is a variable of its own: it must not
    // pass for the water temperature, which this file does not hold.
    EXPECT_TRUE(got.labels.contains(QStringLiteral("Sea temperature from oxygen sensor ITS-90 scale")))
        << got.labels.join(", ").toStdString();
    EXPECT_TRUE(got.filled.contains(QStringLiteral("Sea temperature from oxygen sensor ITS-90 scale")));
    EXPECT_FALSE(got.filled.contains(QStringLiteral("Temperature (original)")))
        << "TEMP_DOXY stored as the water temperature";
    const QString logs = runLogsBelow(dir);
    for (const char *name : {"UV_INTENSITY_NITRATE", "JULD", "CONFIG_MISSION_NUMBER"})
        EXPECT_TRUE(logs.contains(QStringLiteral("variable %1 ").arg(QLatin1String(name)))) << name << "\n"
                                                                                          << logs.toStdString();
}

TEST_F(CommandFileTest, AnImportThatTakesNothingFailsItsLineWithTheReason)
{
    const QString folder = dir + QStringLiteral("wrong/");
    const QString medatlas = importFixture(QStringLiteral("medatlas/profiles.med"), folder);
    const QString target = dir + QStringLiteral("wrong.hux");
    const struct
    {
        const char *type;
        const char *keyword;
        const char *failure; // what the run log's line says
        const char *reason;
    } cases[] = {
        // The reader refuses the file: its own words.
        {"WORLDOCEANDATABASE", "WORLDOCEANDATABASE", "import_data failed: The import failed for 1 of 1 files: ", "WOD"},
        // No reader at all: the text of the commands that are not there,
        // and the importer's own.
        {"GTSPP", "GOCD", "import_data failed: This function is not available yet. ", "no reader for GOCD files"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        QFile::remove(w->runLogFile());
        EXPECT_FALSE(run({QStringLiteral("create_collection %1, %2").arg(target, QLatin1String(c.type)),
                          QStringLiteral("open_collection ") + target,
                          QStringLiteral("import_data %1, %2").arg(medatlas, QLatin1String(c.keyword))}));
        const QString log = runLog();
        EXPECT_TRUE(log.contains(QStringLiteral("line 3: ") + QLatin1String(c.failure))) << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String(c.reason))) << log.toStdString();
        w->collectionManager()->closeCollection(true, false);
    }
}

// A WOD file of more than a megabyte is read in runs of casts by several
// threads, and its stations are prepared ahead of their writing, where the
// machine has the processors: a batch run stores every cast of it, in the
// file's order, as a run stores the same casts from a file of their own.
TEST_F(CommandFileTest, ALargeWodFileArrivesWholeAndInOrder)
{
    const QByteArray classic = testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
    ASSERT_FALSE(classic.isEmpty());
    const int copies = 500;
    QByteArray bytes;
    for (int i = 0; i < copies; ++i)
        bytes += classic;
    ASSERT_GT(bytes.size(), 1 << 20);
    const QString folder = dir + QStringLiteral("largewod/");
    QDir().mkpath(folder);
    ASSERT_TRUE(testsupport::writeBytes(folder + QStringLiteral("classic.dat"), classic));
    ASSERT_TRUE(testsupport::writeBytes(folder + QStringLiteral("large.dat"), bytes));
    for (const char *name : {"classic", "large"}) {
        const QString target = dir + QStringLiteral("wod_%1.hux").arg(QLatin1String(name));
        EXPECT_TRUE(run({QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(target),
                         QStringLiteral("open_collection ") + target,
                         QStringLiteral("import_data %1%2.dat, WORLDOCEANDATABASE").arg(folder, QLatin1String(name))}))
            << runLog().toStdString();
        w->collectionManager()->closeCollection(true, false);
    }
    const ImportedCollection one = readImported(dir + QStringLiteral("wod_classic.hux"));
    const ImportedCollection many = readImported(dir + QStringLiteral("wod_large.hux"));
    ASSERT_TRUE(one.error.isEmpty() && many.error.isEmpty()) << one.error.toStdString() << many.error.toStdString();
    ASSERT_GT(one.stations, 0);
    ASSERT_EQ(many.stations, copies * one.stations);
    EXPECT_EQ(many.labels, one.labels);
    for (int i = 0; i < many.stations; ++i)
        ASSERT_EQ(many.byStation[i], one.byStation[i % one.stations]) << "station " << i;
}

// A data file of which no station can be read is no collection: the line
// fails with the reason, and what the import made for it is gone; a file
// that reads opens as before.
TEST_F(CommandFileTest, ADataFileWithoutStationsFailsItsLineAndLeavesNoCollection)
{
    const QString folder = dir + QStringLiteral("datafiles/");
    QDir().mkpath(folder);
    QByteArray junk;
    for (int i = 0; i < 3000; ++i)
        junk.append(char((i * 7919 + 13) % 251));
    const QString garbage = folder + QStringLiteral("junk.txt");
    ASSERT_TRUE(testsupport::writeBytes(garbage, junk));
    QFile::remove(w->runLogFile());
    EXPECT_FALSE(run({QStringLiteral("open_data_file ") + garbage}));
    const QString log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral("line 1: open_data_file failed: The data file could not be opened: ")))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("junk.hux")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("junk.Data")));
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
}

// A collection of the WOD type gets the decimals of the file's depths:
// the standard depth of the type has none, and an export would cut the
// file's 4 decimals to what the values happen to show.
TEST_F(CommandFileTest, AnImportIntoAnOpenCollectionKeepsTheFilesDecimals)
{
    const QString file = dir + QStringLiteral("wod/depth4.dat");
    QDir().mkpath(dir + QStringLiteral("wod"));
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("app/wod_depth4.dat")), file));
    const QString target = dir + QStringLiteral("wod.hux");
    const QString exported = dir + QStringLiteral("wod.txt");
    ASSERT_TRUE(run({QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(target),
                     QStringLiteral("open_collection ") + target,
                     QStringLiteral("import_data %1, WORLDOCEANDATABASE").arg(file),
                     QStringLiteral("open_collection ") + target, QStringLiteral("export_data ") + exported}))
        << runLog().toStdString();
    const QStringList lines = readAll(exported).split(QLatin1Char('\n'));
    int header = -1;
    for (int i = 0; i < lines.size() && header < 0; ++i)
        if (lines.at(i).split(QLatin1Char('\t')).contains(QStringLiteral("Depth [m]")))
            header = i;
    ASSERT_GE(header, 0) << lines.mid(0, 12).join('\n').toStdString();
    const int column = lines.at(header).split(QLatin1Char('\t')).indexOf(QStringLiteral("Depth [m]"));
    QStringList depths;
    for (int i = header + 1; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
        if (!lines.at(i).startsWith(QLatin1String("//")) && column < cells.size() && !cells.at(column).isEmpty())
            depths << cells.at(column);
    }
    EXPECT_EQ(depths, QStringList({QStringLiteral("1.2345"), QStringLiteral("10.5"), QStringLiteral("20.0001")}))
        << lines.join('\n').toStdString();

    // The collection's depth has the digits of a collection made from the
    // file: beyond the three decimals every export prints, one more. A
    // variable the file gives with fewer decimals keeps the type's digits.
    w->collectionManager()->closeCollection(true, false);
    HUXCollection c(target, QString());
    HUX::Status opened = c.open(1, QString());
    for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
        QThread::msleep(20);
        opened = c.open(1, QString());
    }
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << int(opened);
    QMap<QString, int> digits;
    for (const HUXVariable *v : c.variables())
        digits.insert(v->label(), v->significantDigits());
    EXPECT_EQ(digits.value(QStringLiteral("Depth")), 1);
    EXPECT_EQ(digits.value(QStringLiteral("Temperature")), 2);
}

// ---------------------------------------------------------------------------
// The program itself.

class BatchProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suiteRoot = new QTemporaryDir;
        ASSERT_TRUE(suiteRoot->isValid());
        const QString dir = suiteRoot->path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
        stagedwindow::importSample(environment(dir + QStringLiteral("samplehome")), dir + QStringLiteral("sample"));
    }

    static void TearDownTestSuite()
    {
        delete suiteRoot;
        suiteRoot = nullptr;
    }

    static QProcessEnvironment environment(const QString &home)
    {
        return stagedwindow::programEnvironment(
            home, suiteRoot->path() + QStringLiteral("/install"), suiteRoot->path());
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        // The sample collection, copied so that every run starts from it.
        const QString from = suiteRoot->path() + QStringLiteral("/sample");
        QDir().mkpath(dir + QStringLiteral("work"));
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), from + QStringLiteral("/."),
                                          dir + QStringLiteral("work")});
        ASSERT_TRUE(copy.waitForFinished(60000));
        ASSERT_TRUE(QFileInfo(dir + QStringLiteral("work/wod_1934_osd.hux")).isFile());
    }

    // Runs the program in the test folder; the exit code, or -1 when it did
    // not end in time (it waited for something).
    int runProgram(const QStringList &arguments)
    {
        QProcess program;
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(environment(dir + QStringLiteral("home")));
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), arguments);
        return stagedwindow::finishProgram(program, &errors);
    }

    // The run log of the program's runs in the test's home.
    QString runLog() const
    {
        QString text;
        QDir runs(dir + QStringLiteral("home/Documents/HUX/.temp/HUX_")
                  + qEnvironmentVariable("USER", QStringLiteral("root")));
        QProcess find;
        find.start(QStringLiteral("find"), {dir + QStringLiteral("home"), QStringLiteral("-name"),
                                            QStringLiteral("session.log")});
        find.waitForFinished(30000);
        for (const QString &path :
             QString::fromLocal8Bit(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            text += readAll(path);
        return text;
    }

    // Runs an outside tool; its exit code, or -1 when it is not installed.
    static int tool(const QString &name, const QStringList &arguments, QByteArray *output = nullptr)
    {
        if (QStandardPaths::findExecutable(name).isEmpty())
            return -1;
        QProcess process;
        process.start(name, arguments);
        if (!process.waitForFinished(120000))
            return -2;
        if (output)
            *output = process.readAllStandardOutput() + process.readAllStandardError();
        return process.exitCode();
    }

    static QTemporaryDir *suiteRoot;
    QTemporaryDir root;
    QString dir;
    QString errors;
};

QTemporaryDir *BatchProgramTest::suiteRoot = nullptr;

TEST_F(BatchProgramTest, TheSampleRunWritesWhatOutsideToolsAccept)
{
    QDir().mkpath(dir + QStringLiteral("sheet"));
    QDir().mkpath(dir + QStringLiteral("out"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SAMPLE_FILE), dir + "sheet/casts.txt"));
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("app/sample.cmd")),
                            dir + QStringLiteral("sample.cmd")));

    // The collection file after "-x" is never opened.
    ASSERT_EQ(runProgram({QStringLiteral("-x"), QStringLiteral("sample.cmd"),
                          dir + QStringLiteral("work/wod_1934_osd.hux"), QStringLiteral("-q")}),
              0)
        << errors.toStdString();

    // The spreadsheet became a collection of its own.
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("sheet/casts.hux")).isFile());
    const QString log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + dir + "sheet/casts.hux"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SUCCESS\tOpening ") + dir + "work/wod_1934_osd.hux"));
    EXPECT_EQ(log.count(QStringLiteral("\tOpening ") + dir + "work/wod_1934_osd.hux"), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("FAILURE\tCommand file")));

    for (const char *name : {"map.png", "window.png", "map.eps", "window.eps", "stations.txt",
                             "sample.xview"})
        EXPECT_TRUE(QFileInfo(dir + QStringLiteral("out/") + name).size() > 0) << name;

    QByteArray output;
    for (const char *name : {"map.png", "window.png"}) {
        const int code = tool(QStringLiteral("identify"),
                              {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                               dir + QStringLiteral("out/") + name},
                              &output);
        if (code == -1)
            break;
        EXPECT_EQ(code, 0) << name << output.toStdString();
        const QList<QByteArray> parts = output.split(' ');
        ASSERT_EQ(parts.size(), 3) << output.toStdString();
        EXPECT_EQ(parts.at(0), QByteArray("PNG"));
        EXPECT_GT(parts.at(1).toInt(), 50);
        EXPECT_GT(parts.at(2).toInt(), 50);
    }
    for (const char *name : {"map.eps", "window.eps"}) {
        const int code = tool(QStringLiteral("gs"),
                              {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                               QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                               QStringLiteral("-sDEVICE=bbox"), dir + QStringLiteral("out/") + name},
                              &output);
        if (code == -1)
            break;
        EXPECT_EQ(code, 0) << name << output.toStdString();
        EXPECT_TRUE(output.contains("%%BoundingBox:")) << output.toStdString();
        EXPECT_FALSE(output.contains("Error")) << output.toStdString();
    }
    const int xml = tool(QStringLiteral("xmllint"),
                         {QStringLiteral("--noout"), dir + QStringLiteral("out/sample.xview")},
                         &output);
    if (xml != -1) {
        EXPECT_EQ(xml, 0) << output.toStdString();
    }

    // The listed stations: every one of the 100 casts, with the header of a
    // spreadsheet file.
    const QStringList sheet = readAll(dir + QStringLiteral("out/stations.txt")).split('\n');
    EXPECT_TRUE(sheet.contains(QStringLiteral("//<Source>%1</Source>").arg(dir + "work/wod_1934_osd.hux")))
        << sheet.mid(0, 8).join('\n').toStdString();
    int columnHeader = -1;
    for (int i = 0; i < sheet.size() && columnHeader < 0; ++i)
        if (sheet.at(i).startsWith(QLatin1String("Cruise\tStation\t")))
            columnHeader = i;
    ASSERT_GE(columnHeader, 0);
    QSet<QString> stations;
    for (int i = columnHeader + 1; i < sheet.size(); ++i) {
        const QStringList cells = sheet.at(i).split('\t');
        if (cells.size() > 2 && !cells.at(1).isEmpty() && !sheet.at(i).startsWith("//"))
            stations.insert(cells.at(0) + '/' + cells.at(1));
    }
    EXPECT_EQ(stations.size(), 100);
    // The saved view names its collection.
    EXPECT_TRUE(readAll(dir + QStringLiteral("out/sample.xview")).contains("<View "));
}

TEST_F(BatchProgramTest, AFailedBatchRunExitsWithAFailure)
{
    writeFile(dir + QStringLiteral("fails.cmd"),
              "open_collection work/wod_1934_osd.hux\n"
              "set_axis_full_ranges -1\n"
              "export_graphics 1, out/none.png, 100\n"
              "quit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("fails.cmd"),
                          QStringLiteral("-q")}),
              1)
        << errors.toStdString();
    const QString log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tCommand file %1, line 3: export_graphics")
                                 .arg(dir + QStringLiteral("fails.cmd"))))
        << log.toStdString();

    // A "quit" ends the program as -q does; a run without failure ends it
    // with success although the view was changed and not saved.
    writeFile(dir + QStringLiteral("quits.cmd"),
              "create_collection work/new.hux, GTSPP\n"
              "create_collection work/new.hux, GTSPP\n"
              "open_collection work/wod_1934_osd.hux\nset_axis_full_ranges 0\nquit\n");
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("quits.cmd")}), 0)
        << errors.toStdString() << runLog().toStdString();
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("work/new.hux")).isFile());
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("work/new(1).hux")))
        << "an existing collection is replaced without a question";

    EXPECT_EQ(runProgram({QStringLiteral("-q")}), 0) << errors.toStdString();
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("none.cmd"),
                          QStringLiteral("-q")}),
              1);
}

// A command file with an import of every keyword into a collection of
// its type, run by the program itself: it ends with success, and a file of
// the wrong kind ends it with a failure that names its line and the
// reader's reason.
TEST_F(BatchProgramTest, ACommandFileImportsEveryKeywordsFiles)
{
    QStringList lines;
    int n = 0;
    for (const ImportCase &c : importCases) {
        const QString file = importFixture(QLatin1String(c.fixture), dir + QStringLiteral("in%1/").arg(++n));
        if (file.isEmpty())
            GTEST_SKIP() << "ncgen is not available";
        const QString target = dir + QStringLiteral("work/case%1.hux").arg(n);
        lines << QStringLiteral("create_collection %1, %2").arg(target, QLatin1String(c.type))
              << QStringLiteral("open_collection ") + target
              << QStringLiteral("import_data %1, %2").arg(file, QLatin1String(c.keyword));
    }
    lines << QStringLiteral("quit");
    writeFile(dir + QStringLiteral("imports.cmd"), lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("imports.cmd"), QStringLiteral("-q")}), 0)
        << errors.toStdString() << runLog().toStdString();
    EXPECT_FALSE(runLog().contains(QStringLiteral("FAILURE\tCommand file"))) << runLog().toStdString();
    n = 0;
    for (const ImportCase &c : importCases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(readImported(dir + QStringLiteral("work/case%1.hux").arg(++n)).stations, c.stations);
    }

    const QString medatlas = importFixture(QStringLiteral("medatlas/profiles.med"), dir + QStringLiteral("wrong/"));
    writeFile(dir + QStringLiteral("wrong.cmd"),
              QStringLiteral("create_collection work/wrong.hux, WORLDOCEANDATABASE\n"
                             "open_collection work/wrong.hux\n"
                             "import_data %1, WORLDOCEANDATABASE\nquit\n")
                  .arg(medatlas)
                  .toUtf8());
    EXPECT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("wrong.cmd"), QStringLiteral("-q")}), 1)
        << errors.toStdString();
    const QString log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tCommand file %1, line 3: import_data failed: The import "
                                            "failed for 1 of 1 files: ")
                                 .arg(dir + QStringLiteral("wrong.cmd"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("WOD"))) << log.toStdString();
}


// A Medatlas file of the fixtures with one more parameter, a depth of the
// sea floor under the instrument or ship on every data line: its parameter
// line after the others, its value before the flags (flag "1"), the
// default value and flag "9" on the closing line. The values are those of
// the list in turn; the count of parameters is raised by one.
QString withBottomDepth(const QString &fixture, const QString &name, const QList<double> &values, const QString &out)
{
    const QStringList lines = readAll(fixture).split(QLatin1Char('\n'));
    QStringList made;
    int next = 0;
    bool inBlock = false;
    int parameters = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.startsWith(QLatin1String("*NB PARAMETERS="))) {
            parameters = line.mid(15, 2).toInt();
            line.replace(15, 2, QStringLiteral("%1").arg(parameters + 1, 2, 10, QLatin1Char('0')));
            inBlock = true;
        }
        made << line;
        // The parameter line goes after the last of the block's own.
        if (inBlock && line.startsWith(QLatin1Char('*')) && line.contains(QLatin1String("def.="))
            && !(i + 1 < lines.size() && lines.at(i + 1).contains(QLatin1String("def.=")))) {
            made << QStringLiteral("*BATH %1%2 def.=99999.9")
                        .arg(name.leftJustified(30, QLatin1Char(' '), true),
                             QStringLiteral("(meter)").leftJustified(30, QLatin1Char(' '), true));
            continue;
        }
        if (inBlock && !line.startsWith(QLatin1Char('*')) && !line.trimmed().isEmpty()) {
            QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() != parameters + 1)
                return QString();
            const bool closing = fields.first() == QLatin1String("9999");
            fields.insert(parameters, closing ? QStringLiteral("99999.9") : QString::number(values.value(next++), 'f', 2));
            fields.last() += closing ? QLatin1Char('9') : QLatin1Char('1');
            made.last() = fields.join(QLatin1Char(' '));
            if (closing)
                inBlock = false;
        }
    }
    if (next != values.size())
        return QString();
    QDir().mkpath(QFileInfo(out).path());
    writeFile(out, made.join(QLatin1Char('\n')).toUtf8());
    return out;
}

// Each station's values of one column of a Medatlas file as the file gives
// them (missing ones left out), by a plain reading of its data lines.
QVector<QVector<double>> medatlasColumn(const QString &path, const QString &code)
{
    QVector<QVector<double>> stations;
    int column = -1;
    int parameters = 0;
    int left = 0;
    double missing = 0;
    for (const QString &line : readAll(path).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("*NB PARAMETERS="))) {
            parameters = 0;
            left = line.mid(31, 5).toInt();
            column = -1;
            stations.append(QVector<double>());
            continue;
        }
        if (line.startsWith(QLatin1Char('*')) && line.contains(QLatin1String("def.="))) {
            if (line.mid(1, 4) == code) {
                column = parameters;
                missing = line.mid(72).toDouble();
            }
            ++parameters;
            continue;
        }
        if (line.startsWith(QLatin1Char('*')) || left <= 0 || column < 0)
            continue;
        const double v = line.simplified().split(QLatin1Char(' ')).at(column).toDouble();
        if (v != missing)
            stations.last() << v;
        --left;
    }
    return stations;
}

// A Medatlas series with a depth of the sea floor on every line, imported
// by the program into a collection of Medatlas time series: the depths
// reach the collection as a variable of their own, value for value, and
// the collection's depth stays what it was without them (the sensor depth
// of a moored instrument, none for a ship's track).
TEST_F(BatchProgramTest, AMedatlasSeriesKeepsTheDepthOfTheSeaFloorOnEveryLine)
{
    const struct
    {
        const char *fixture;
        const char *name; // of the parameter
        QList<double> values;
        QVector<double> depths; // of the collection per station, -1e10 missing
    } cases[] = {
        {"timeseries.med", "BATHYMETRIC DEPTH", {2301.25, 2299.5, 2302.75, 2298, 2300.5}, {150, 500}},
        {"timeseries.med", "BOTTOM DEPTH", {2301.25, 2299.5, 2302.75, 2298, 2300.5}, {150, 500}},
        {"underway.med", "BATHYMETRIC DEPTH", {1210.5, 1208.25, 1195, 1180.75}, {-1e10}},
        {"underway.med", "SEA FLOOR DEPTH", {1210.5, 1208.25, 1195, 1180.75}, {-1e10}},
    };
    QStringList lines;
    int n = 0;
    for (const auto &c : cases) {
        const QString file = withBottomDepth(testsupport::dataPath(QStringLiteral("import/medatlas/%1").arg(c.fixture)),
                                             QLatin1String(c.name), c.values, dir + QStringLiteral("bath%1/series.med").arg(++n));
        ASSERT_FALSE(file.isEmpty()) << c.fixture;
        const QString target = dir + QStringLiteral("work/bath%1.hux").arg(n);
        lines << QStringLiteral("create_collection %1, MEDATLASTIMESERIES").arg(target)
              << QStringLiteral("open_collection ") + target
              << QStringLiteral("import_data %1, MEDATLASTIMESERIES").arg(file);
    }
    lines << QStringLiteral("quit");
    writeFile(dir + QStringLiteral("bath.cmd"), lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    ASSERT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("bath.cmd"), QStringLiteral("-q")}), 0)
        << errors.toStdString() << runLog().toStdString();

    n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.fixture, c.name).toStdString());
        const QString file = dir + QStringLiteral("bath%1/series.med").arg(++n);
        const QString target = dir + QStringLiteral("work/bath%1.hux").arg(n);
        const QVector<QVector<double>> want = medatlasColumn(file, QStringLiteral("BATH"));
        ASSERT_EQ(want.size(), c.depths.size());
        const ImportedCollection got = readImported(target);
        ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        ASSERT_TRUE(got.labels.contains(QLatin1String(c.name)))
            << got.labels.join(", ").toStdString() << "\n" << importLogs(target).toStdString();
        ASSERT_EQ(got.byStation.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            // The samples of a station are sorted by its depth: compared as
            // sorted lists.
            QVector<double> stored = got.byStation.at(i).value(QLatin1String(c.name));
            stored.removeAll(-1e10);
            std::sort(stored.begin(), stored.end());
            QVector<double> expected = want.at(i);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(stored, expected);
            for (double d : got.byStation.at(i).value(QStringLiteral("DEPTH")))
                EXPECT_EQ(d, c.depths.at(i)) << "the collection's depth is not the sea floor's";
        }
    }
}


// A mooring's file with three time axes, after the OceanSITES layout: the
// temperatures every half hour along TIME, the wind every three hours
// along TIME_HR, and four daily means along TIME_DY (so that the daily
// axis is the one most variables use).
QString threeSeriesCdl()
{
    auto steps = [](int n, double first, double step) {
        QStringList values;
        for (int i = 0; i < n; ++i)
            values << QString::number(first + i * step, 'f', 6);
        return values.join(QStringLiteral(", ")) + QStringLiteral(" ;");
    };
    QStringList temperatures;
    for (int i = 0; i < 480; ++i)
        temperatures << QString::number(14 + (i % 48) * 0.01, 'f', 2) << QString::number(12 + (i % 48) * 0.01, 'f', 2);
    QString daily;
    for (const char *name : {"RAIN", "SWR", "AIRT", "RELH"})
        daily += QStringLiteral("\tfloat %1(TIME_DY) ;\n\t\t%1:units = \"1\" ;\n").arg(QLatin1String(name));
    QString dailyData;
    for (const char *name : {"RAIN", "SWR", "AIRT", "RELH"})
        dailyData += QStringLiteral(" %1 = %2\n").arg(QLatin1String(name), steps(7, 1, 1));
    return QStringLiteral(R"(netcdf threeseries {
dimensions:
	TIME = 480 ;
	TIME_HR = 80 ;
	TIME_DY = 7 ;
	DEPTH = 2 ;
	LATITUDE = 1 ;
	LONGITUDE = 1 ;
variables:
	double TIME(TIME) ;
		TIME:standard_name = "time" ;
		TIME:units = "days since 1950-01-01T00:00:00Z" ;
		TIME:axis = "T" ;
	double TIME_HR(TIME_HR) ;
		TIME_HR:standard_name = "time" ;
		TIME_HR:units = "days since 1950-01-01T00:00:00Z" ;
		TIME_HR:axis = "T" ;
	double TIME_DY(TIME_DY) ;
		TIME_DY:standard_name = "time" ;
		TIME_DY:units = "days since 1950-01-01T00:00:00Z" ;
		TIME_DY:axis = "T" ;
	float DEPTH(DEPTH) ;
		DEPTH:standard_name = "depth" ;
		DEPTH:units = "meter" ;
		DEPTH:axis = "Z" ;
	float LATITUDE(LATITUDE) ;
		LATITUDE:standard_name = "latitude" ;
		LATITUDE:units = "degrees_north" ;
		LATITUDE:axis = "Y" ;
	float LONGITUDE(LONGITUDE) ;
		LONGITUDE:standard_name = "longitude" ;
		LONGITUDE:units = "degrees_east" ;
		LONGITUDE:axis = "X" ;
	float TEMP(TIME, DEPTH) ;
		TEMP:standard_name = "sea_water_temperature" ;
		TEMP:units = "degree_Celsius" ;
	float WSPD(TIME_HR) ;
		WSPD:units = "m s-1" ;
%1
// global attributes:
		:Conventions = "CF-1.6, OceanSITES-1.3" ;
		:featureType = "timeSeries" ;
data:
 TIME = %2
 TIME_HR = %3
 TIME_DY = %4
 DEPTH = 1, 20 ;
 LATITUDE = 15.5 ;
 LONGITUDE = -38 ;
 TEMP = %5 ;
 WSPD = %6
%7}
)")
        .arg(daily, steps(480, 25000, 1.0 / 48), steps(80, 25000, 0.125), steps(7, 25000.5, 1),
             temperatures.join(QStringLiteral(", ")), steps(80, 5, 0.05), dailyData);
}

// The distinct station labels of an exported sheet: the column named
// "Station" of the header line after the "//" comments.
QSet<QString> exportedStationLabels(const QString &path)
{
    QSet<QString> labels;
    int column = -1;
    for (const QString &line : readAll(path).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("//")) || line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (column < 0) {
            column = fields.indexOf(QRegularExpression(QStringLiteral("^Station\\b.*")));
            if (column < 0)
                return labels;
            continue;
        }
        if (column < fields.size() && !fields.at(column).isEmpty())
            labels.insert(fields.at(column));
    }
    return labels;
}

// A netCDF file with series along three time axes, opened as a collection
// by a batch run: the collection holds a station per step of the longest
// series (the most stations any variable gives), and the session log names
// the two series it does not show and what shows them.
TEST_F(BatchProgramTest, ANetCdfFileOfSeveralTimeAxesShowsTheLongestAndNamesTheOthers)
{
    if (tool(QStringLiteral("ncgen"), {QStringLiteral("-h")}) < 0)
        GTEST_SKIP() << "ncgen is not installed";
    QDir().mkpath(dir + QStringLiteral("nc"));
    writeFile(dir + QStringLiteral("nc/threeseries.cdl"), threeSeriesCdl().toUtf8());
    QByteArray said;
    ASSERT_EQ(tool(QStringLiteral("ncgen"), {QStringLiteral("-o"), dir + QStringLiteral("nc/threeseries.nc"),
                                            dir + QStringLiteral("nc/threeseries.cdl")},
                   &said),
              0)
        << said.toStdString();
    writeFile(dir + QStringLiteral("series.cmd"),
              QStringLiteral("open_collection work/wod_1934_osd.hux\n"
                             "save_view %1map.xview\n"
                             "open_collection %1nc/threeseries.nc, %1map.xview\n"
                             "set_axis_full_ranges 0\n"
                             "export_data %1out/stations.txt\n"
                             "quit\n")
                  .arg(dir)
                  .toUtf8());
    QDir().mkpath(dir + QStringLiteral("out"));
    ASSERT_EQ(runProgram({QStringLiteral("-x"), dir + QStringLiteral("series.cmd"), QStringLiteral("-q")}), 0)
        << errors.toStdString() << runLog().toStdString();
    EXPECT_EQ(exportedStationLabels(dir + QStringLiteral("out/stations.txt")).size(), 480);
    const QString log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "threeseries.nc: the collection shows the series along TIME (480 steps); the series along "
        "TIME_HR (80 steps) and TIME_DY (7 steps) are not shown. To show one of them, open the file with "
        "File > Open in the program's window (\"Define new view\" when asked) and choose its dimension in "
        "the NetCDF Setup Wizard.")))
        << log.toStdString();
}

} // namespace

} // namespace batch_test
