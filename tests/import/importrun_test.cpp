// The import run from the chosen files to the written collections: new
// collections named after the file or numbered per category, the logs and
// their summary lines, the boxes of a run with a window, aborts in every
// phase and damaged input.

#include "importrunfixture.h"

#include "filereaderformats.h"
#include "fileutils.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "testfilereader.h"

#include <QFileInfo>

namespace importrun_test {

using namespace importrun;

namespace {

// The tabs are part of the format, since the log's last line is compared as a whole.
const char SummaryPattern[] = "IMPORT FILE SUMMARY: Total=%1\tUsed=%2\tErrors=%3\tWarnings=%4";

// As the log file holds it: the empty level tag, a tab, the text.
QString summaryLine(int total, int used, int errors, int warnings)
{
    // The four numbers fill %1 to %4 one after the other. As numbers they hold no place markers,
    // so a later arg() cannot replace something inside an earlier value.
    return QLatin1Char('\t') + QString::fromLatin1(SummaryPattern).arg(total).arg(used).arg(errors).arg(warnings);
}

using RunTest = RunFixture;

} // namespace

TEST_F(RunTest, QuietImportMakesACollectionNamedAfterTheFile)
{
    const QVector<Station> stations = cruiseStations(3);
    // The blank in the file name has to survive into the name of the collection, "cruise one.hux".
    const QString file = writeSheet(QStringLiteral("cruise one.txt"), sheetText(stations));
    auto imp = importer();
    imp->importFiles({file});

    const QString path = out + QStringLiteral("cruise one.hux");
    ASSERT_TRUE(QFileInfo::exists(path));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr) << "a single category stays open";
    ASSERT_TRUE(c->isOpen());
    // Canonical paths make the comparison hold when the temporary folder is reached through a
    // link. They are empty for a missing file, so the check above that the file exists must come
    // first.
    EXPECT_EQ(QFileInfo(c->path()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(c->formatCode(), int(PCollection::CF6Format));
    EXPECT_EQ(c->stationCount(), 3);
    EXPECT_EQ(managerHost.status, int(RCollectionManagerHost::Ready));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(host.statusTexts.contains(QStringLiteral("cruise one.txt")));

    // A second reader sees every station while the manager holds the collection.
    bool ok = false;
    // readBack() sets ok while the arguments are evaluated, so ok is tested in a statement of its
    // own afterwards.
    expectStations(readBack(path, &ok), stations);
    EXPECT_TRUE(ok);

    const QStringList logs = filesIn(c->miscDir(), QStringLiteral("import_log_*.txt"));
    ASSERT_EQ(logs.size(), 1);
    // The importer's timestamp is part of the log's name, which is how the other tests find the
    // log of a given run.
    EXPECT_EQ(logs.first(), QStringLiteral("import_log_%1.txt").arg(imp->timestamp()));
    const QString log = QDir(c->miscDir()).filePath(logs.first());
    EXPECT_EQ(lastLine(log), summaryLine(1, 1, 0, 0));
    const QString text = QString::fromUtf8(testsupport::readBytes(log));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\t-----File Import Start"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\tADD file: %1\n\t3 station(s) processed successfully; 0 station(s) failed.")
                                  .arg(file)))
        << text.toStdString();
    // An empty log line is written as a lone tab after its empty tag. The end marker thus has two
    // empty lines before it and two after it.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\t\n\t\n\t-----File Import End\n\t\n\t\n")));
    // No problems in the analysis: no analysis log.
    EXPECT_TRUE(filesIn(out, QStringLiteral("analysis_log_*")).isEmpty());
    // The collection log names the file once.
    EXPECT_EQ(testsupport::readBytes(c->logFilePath()).count("3 station(s) imported from"), 1);
}

TEST_F(RunTest, ProblemsOfTheAnalysisGoToTheAnalysisLog)
{
    const QString good = writeSheet(QStringLiteral("good.txt"), sheetText(cruiseStations(2)));
    // The explicit length of 12 is 4 raw bytes and the 8 characters of " garbage". Without it the
    // array would end at the leading zero byte and the file would be empty.
    const QString bad = writeSheet(QStringLiteral("bad.txt"), QByteArray("\x00\x01\xff\xfe garbage", 12));
    auto imp = importer();
    imp->importFiles({good, bad});

    // The analysis log lies in the output folder, unlike the import log, which lies in the
    // collection's miscDir().
    const QString log = out + QStringLiteral("analysis_log_%1.txt").arg(imp->timestamp());
    ASSERT_TRUE(QFileInfo::exists(log));
    const QString text = QString::fromUtf8(testsupport::readBytes(log));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\t-----File Analysis Start\n\t\n\t>>User File: %1").arg(good)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(">>User File: %1").arg(bad)));
    // Both files are analysed and one is rejected, so just one is left to be categorised:
    // Accepted=1 here is Total=1 in the CATEGORIZE line.
    EXPECT_TRUE(text.contains(QStringLiteral("ANALYSIS FILE SUMMARY:   Total=2\tAnalyzed=2\tAccepted=1\tRejected=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("CATEGORIZE FILE SUMMARY: Total=1\tCategorized=1\tAccepted=1\tRejected=0")));
    // The good file still arrives.
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 2);
}

TEST_F(RunTest, FilesWithDifferentPrimariesMakeNumberedCollections)
{
    const QString a = writeSheet(QStringLiteral("a.txt"), sheetText(cruiseStations(2, QStringLiteral("A"))));
    // The depth column in place of the default one puts this file into a category of its own,
    // although it is chosen between two files that belong together.
    const QString b = writeSheet(QStringLiteral("b.txt"),
                                 sheetText(cruiseStations(3, QStringLiteral("B")), QStringLiteral("Depth [m]")));
    const QString c2 = writeSheet(QStringLiteral("c.txt"), sheetText(cruiseStations(1, QStringLiteral("C"))));
    RunDialogs dialogs;
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    imp->importFiles({a, b, c2});

    // With several categories the names come from collectionBaseName() and a number, not from a
    // file. The category of the first chosen file gets number 1.
    const QString first = out + imp->collectionBaseName() + QStringLiteral("_(1).hux");
    const QString second = out + imp->collectionBaseName() + QStringLiteral("_(2).hux");
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(manager.currentCollection(), nullptr) << "each is closed after its import";
    EXPECT_EQ(managerHost.status, int(RCollectionManagerHost::NoCollection));
    // The 2 stations of a and the 1 of c make 3.
    EXPECT_EQ(readBack(first).size(), 3);  // a and c share the pressure category
    EXPECT_EQ(readBack(second).size(), 3); // b
    EXPECT_EQ(dialogs.pathQuestions, 0) << "numbered collections are not asked for";
    // The files of a category are imported in the order they were chosen.
    RCollection firstColl(first, QString());
    // The collection object above is used just to learn the folder of its log, since the manager
    // holds no collection after this run.
    const QString firstLog = QString::fromUtf8(testsupport::readBytes(
        firstColl.miscDir() + QStringLiteral("import_log_%1.txt").arg(imp->timestamp())));
    const int atA = firstLog.indexOf(QStringLiteral("ADD file: ") + a);
    const int atC = firstLog.indexOf(QStringLiteral("ADD file: ") + c2);
    // indexOf() gives -1 for a missing text. Checking the first position against 0 makes the
    // second comparison prove that both files are named, and in this order.
    EXPECT_GE(atA, 0) << firstLog.toStdString();
    EXPECT_GT(atC, atA);

    // No summary per collection, one "Import Summary" at the end.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.at(0).title, QStringLiteral("Import Summary"));
    EXPECT_FALSE(dialogs.boxes.at(0).undoButton);
    EXPECT_TRUE(dialogs.boxes.at(0).details.isEmpty());
    const QString text = dialogs.boxes.at(0).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("HUX has created the following collection(s):\n\n\t")));
    EXPECT_TRUE(text.contains(QFileInfo(first).fileName()));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\t")));
    EXPECT_TRUE(text.contains(QFileInfo(second).fileName()));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n\nYou can open any one of these collections via 'File > Recent Files'.")));
}

TEST_F(RunTest, NothingImportableEndsTheRunWithItsBox)
{
    const QString bad = writeSheet(QStringLiteral("bad.txt"), "//<Version>x</Version>\n//only comments\n");
    RunDialogs dialogs;
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    // The status is set to a value before the run and must still hold it afterwards: a run that
    // imports nothing leaves the manager's host alone.
    const int status = managerHost.status = 7;
    imp->importFiles({bad});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.at(0).title, QStringLiteral("Import"));
    // The box gives the first reason of the log behind its Details.
    const QString text = dialogs.boxes.at(0).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("None of the selected files can be imported.\n\n"))) << text.toStdString();
    // Everything after the first double line break is taken, so a further paragraph in the box
    // would make the exact comparison fail.
    const QString reason = text.section(QStringLiteral("\n\n"), 1);
    EXPECT_EQ(reason, QStringLiteral("File only has comment lines."));
    EXPECT_EQ(dialogs.boxes.at(0).details, out + QStringLiteral("analysis_log_%1.txt").arg(imp->timestamp()));
    EXPECT_TRUE(QFileInfo::exists(dialogs.boxes.at(0).details));
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(dialogs.boxes.at(0).details)).contains(reason));
    EXPECT_TRUE(filesIn(out, QStringLiteral("*.hux")).isEmpty());
    EXPECT_EQ(managerHost.status, status);
    // The importer is used again with no files. The number of boxes from the first run must not
    // change.
    imp->importFiles({});
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "an empty list does nothing";
}

// The analysis box comes only with problems, and before the import.
TEST_F(RunTest, AnalysisProblemsAreShownBeforeTheImport)
{
    const QString good = writeSheet(QStringLiteral("good.txt"), sheetText(cruiseStations(1)));
    const QString bad = writeSheet(QStringLiteral("bad.txt"), "//<Version>x</Version>\n//only comments\n");
    RunDialogs dialogs;
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    imp->importFiles({good, bad});
    // The first box ends the analysis and the second is the summary of the import that follows, so
    // the order in the list is the order on the screen.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes.at(0).title, QStringLiteral("Import"));
    // The box announces 1 collection because one good file is left, and it names the output folder
    // rather than the collection.
    EXPECT_EQ(dialogs.boxes.at(0).text,
              QStringLiteral("Analysis of import files finished. HUX is about to import the data into 1 newly "
                             "created collection(s) in:\n\t%1\n\nProblems were encountered during analysis.")
                  .arg(out));
    EXPECT_FALSE(dialogs.boxes.at(0).undoButton);
    EXPECT_TRUE(dialogs.boxes.at(1).text.startsWith(QStringLiteral("Collection:\t")));
}

// The summary box of a run into one collection: the station count with its
// plural, the files or their number, problems, and Undo only when adding.
TEST_F(RunTest, TheSummaryBoxCountsStationsAndFiles)
{
    // One and two stations test the plural. Nine and ten files lie on both sides of the point
    // where the box changes from paths to a number. The last case adds problems to a run that
    // otherwise matches the second.
    const struct
    {
        int files;
        int stationsPerFile;
        bool damaged;
    } cases[] = {{1, 1, false}, {1, 2, false}, {9, 1, false}, {10, 1, false}, {1, 2, true}};
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 files, %2 stations, damaged %3").arg(c.files).arg(c.stationsPerFile).arg(c.damaged).toStdString());
        // Each case has a file0.txt, so the files go into a folder per case and do not overwrite
        // those of the case before.
        const QString folder = out + QStringLiteral("run%1/").arg(++run);
        QDir().mkpath(folder);
        QStringList files;
        for (int f = 0; f < c.files; ++f) {
            // The label F0, F1 and so on keeps the stations of different files apart, so 9 files
            // with one station each add up to 9 in the collection.
            QByteArray text = sheetText(cruiseStations(c.stationsPerFile, QStringLiteral("F%1").arg(f)));
            // One cell becomes text in place of a number. The station is still imported, so the
            // count stays at 2 and just the sentence about problems is added.
            if (c.damaged)
                text.replace("15.5\t", "warm\t");
            files << folder + QStringLiteral("file%1.txt").arg(f);
            ASSERT_TRUE(testsupport::writeBytes(files.last(), text));
        }
        RunDialogs dialogs;
        auto imp = importer();
        imp->setFileDialogs(&dialogs);
        imp->importFiles(files);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const RunDialogs::Box &box = dialogs.boxes.at(0);
        RCollection *coll = manager.currentCollection();
        ASSERT_NE(coll, nullptr);
        const int total = c.files * c.stationsPerFile;
        QString fileList;
        // Nine files give nine indented paths. Ten give the single line " 10 files."
        if (c.files < 10) {
            for (const QString &f : files)
                fileList += QStringLiteral("\n\t") + shortenPath(f, 90, true);
        } else {
            fileList = QStringLiteral("\n %1 files.").arg(c.files);
        }
        // The plural and the file list are filled in by one arg() call, so a percent sign and
        // digit in a path of the list is not taken for a place marker.
        QString expected = QStringLiteral("Collection:\t%1\n\n%2 station%3 imported from%4\n")
                               .arg(shortenPath(coll->basePath(), 90, true))
                               .arg(total)
                               .arg(total == 1 ? "" : "s", fileList);
        if (c.damaged)
            expected += QStringLiteral("\n\nProblems were encountered during import.");
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.title, QStringLiteral("Import"));
        EXPECT_TRUE(box.undoButton);
        // Details leads to the import log even when the run had no problems, unlike the analysis
        // log, which is named when the analysis found some.
        EXPECT_EQ(box.details, QDir(coll->miscDir()).filePath(QStringLiteral("import_log_%1.txt").arg(imp->timestamp())));
        EXPECT_TRUE(QFileInfo::exists(box.details));
        EXPECT_EQ(coll->stationCount(), total);
        // Each file's hash is taken under a busy message.
        EXPECT_EQ(dialogs.busy.count(QStringLiteral("Calculating MD5 file hash.")), c.files);
        // Each busy message is matched by an empty text, so both counts equal the number of files.
        EXPECT_EQ(dialogs.busy.count(QString()), c.files);
        // The collection must be closed before the next case, or the next files would go into it
        // instead of making a new one.
        manager.closeCollection(true, false);
    }
}

TEST_F(RunTest, UndoInTheSummaryBoxTakesBackAnAddButNeverAMerge)
{
    const QVector<Station> stations = cruiseStations(3);
    const QString file = writeSheet(QStringLiteral("three.txt"), sheetText(stations));
    RunDialogs dialogs;
    // This is the answer the dialogs give when a summary box offers Undo, so the first run is
    // taken back as soon as its box is shown.
    dialogs.undo = true;
    {
        auto imp = importer();
        imp->setFileDialogs(&dialogs);
        imp->importFiles({file});
    }
    // The new collection that the undone import made goes with it.
    const QString path = out + QStringLiteral("three.hux");
    // Nothing of the undone run may remain: neither an open collection, nor the .hux file, nor the
    // .Data folder beside it.
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("three.Data")));

    // Added again without undo, then merged: the merge box has no Undo and
    // its answer changes nothing.
    dialogs.undo = false;
    {
        auto imp = importer();
        imp->setFileDialogs(&dialogs);
        imp->importFiles({file});
    }
    // The count is 3 and not 6, so the undone stations have left nothing behind.
    EXPECT_EQ(manager.currentCollection()->stationCount(), 3);
    // Undo is answered again although the merge box should not offer it. This shows that the
    // answer has no effect, not merely that the button is missing.
    dialogs.undo = true;
    // The list still holds the boxes of the two runs before. Cleared, it shows what the merge
    // alone brings up.
    dialogs.boxes.clear();
    {
        auto imp = importer();
        imp->setFileDialogs(&dialogs);
        imp->setImportMode(RImporter::Merge);
        imp->importFiles({file});
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_FALSE(dialogs.boxes.at(0).undoButton);
    EXPECT_TRUE(dialogs.boxes.at(0).text.contains(QStringLiteral("3 stations merged from")))
        << dialogs.boxes.at(0).text.toStdString();
    ASSERT_NE(manager.currentCollection(), nullptr);
    bool ok = false;
    // Merging the same file into its own collection keeps the three stations with the same
    // content, so the original list still serves for comparison.
    expectStations(readBack(path, &ok), stations);
    EXPECT_TRUE(ok);
}

// Damaged files among good ones: the import log names the line of each
// damage in the block that the file's summary closes, a file without a
// usable station is named as such, and every station that reached the
// collection is complete.
TEST_F(RunTest, DamagedFilesAreReportedByFileAndLineAndWriteNoPartialStation)
{
    const QByteArray header = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss\tLongitude [degrees_east]\t"
                              "Latitude [degrees_north]\tPressure [dbar]\tTemperature [degC]\n";
    // The two rows form one station with samples at 10 and 20. The temperatures 3.5 and 3.25 have
    // exact binary values, so they can be compared without a tolerance.
    auto rows = [](const char *cruise) {
        return QByteArray(cruise) + "\tS1\tB\t2020-01-01T00:00:00\t1\t2\t10\t3.5\n" + QByteArray(cruise) +
               "\tS1\tB\t2020-01-01T00:00:00\t1\t2\t20\t3.25\n";
    };
    const struct
    {
        // The name serves as file name and as cruise, which is how the stored station of a case is
        // found again.
        const char *name;
        QByteArray bytes;
        // A null pointer marks the file whose block must hold no warning or error at all.
        const char *message; // in the file's block of the import log
        int samples;         // of its one station; 0: no station
    } cases[] = {
        {"good", header + rows("good"), nullptr, 2},
        {"truncated", header + rows("truncated") + "truncated\tS2\tB\t2020-01-01T00:", "(line=4)", 2},
        {"binary", header + QByteArray("\x00\x01\xFF\xFE\x80\x81\x00", 7) + "\n" + rows("binary"),
         "No data extractable from file", 0},
        {"long", header + QByteArray(10 * 1024 * 1024, '7') + "\n" + rows("long"), "line 2 is longer than", 2},
        {"wide", header + QByteArray(rows("wide")).replace("3.25\n", "3.25\t4\t5\n"), "(line=3)", 2},
        {"text", header + QByteArray(rows("text")).replace("3.25\n", "warm\n"), "(line=3)", 2},
    };
    // The files are in the order of the cases, so one index serves both lists below.
    QStringList files;
    for (const auto &c : cases)
        files << writeSheet(QString::fromLatin1(c.name) + QStringLiteral(".txt"), c.bytes);
    auto imp = importer();
    imp->importFiles(files);

    RCollection *coll = manager.currentCollection();
    ASSERT_NE(coll, nullptr);
    const QString logPath = QDir(coll->miscDir()).filePath(QStringLiteral("import_log_%1.txt").arg(imp->timestamp()));
    const QString log = QString::fromUtf8(testsupport::readBytes(logPath));
    // Six files less "binary" make Used=5. The comparison stops before the number of errors, which
    // the test leaves open.
    EXPECT_TRUE(lastLine(logPath).startsWith(QStringLiteral("\tIMPORT FILE SUMMARY: Total=6\tUsed=5\tErrors=")))
        << lastLine(logPath).toStdString();
    // The log is cut into blocks, each running from the summary of the file before to the file's
    // own. The first block starts at the list of variables in the head.
    int blockStart = log.indexOf(QStringLiteral("Variables:"));
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The line end after the path makes sure that the whole name matches. A missing summary
        // gives -1, which the next check catches as well.
        const int summary = log.indexOf(QStringLiteral("\tADD file: ") + files.at(i) + QLatin1Char('\n'));
        ASSERT_GT(summary, blockStart);
        const QString block = log.mid(blockStart, summary - blockStart);
        if (cases[i].message)
            EXPECT_TRUE(block.contains(QString::fromLatin1(cases[i].message))) << block.toStdString();
        else
            EXPECT_FALSE(block.contains(QStringLiteral("WARNING:")) || block.contains(QStringLiteral("ERROR:")))
                << block.toStdString();
        // The next search starts one character further on, past the tab of this summary, so the
        // same summary cannot be found twice.
        blockStart = summary + 1;
    }

    // Six files in one category give the base name without a number, in contrast to a single file,
    // which lends the collection its own name.
    const QVector<StoredStation> stored = readBack(out + imp->collectionBaseName() + QStringLiteral(".hux"));
    ASSERT_EQ(stored.size(), 5);
    for (const auto &c : cases) {
        if (c.samples == 0)
            continue;
        SCOPED_TRACE(c.name);
        const StoredStation *s = nullptr;
        // The pointer goes into the stored list, which is const and outlives it.
        for (const StoredStation &st : stored)
            if (st.cruise == QString::fromLatin1(c.name))
                s = &st;
        ASSERT_NE(s, nullptr);
        const QVector<double> p = s->values.value(QStringLiteral("Pressure"));
        const QVector<double> t = s->values.value(QStringLiteral("Temperature"));
        // The number of samples is asserted first, because the values are read by index
        // afterwards.
        ASSERT_EQ(p.size(), c.samples);
        EXPECT_EQ(p, QVector<double>({10.0, 20.0}));
        EXPECT_DOUBLE_EQ(t.at(0), 3.5);
        // The text "warm" costs just its own value: the sample at 20 keeps its pressure and has a
        // missing temperature. The QByteArray makes this a comparison of the characters, not of
        // the pointers.
        if (QByteArray(c.name) == "text")
            EXPECT_EQ(t.at(1), HUX::MissingValue);
        else
            EXPECT_DOUBLE_EQ(t.at(1), 3.25);
    }
}

// WHP bottle runs put the standard WHP variables first, in the standard
// order, whatever the order of the file's columns.
TEST_F(RunTest, WhpBottleRunsOrderTheVariablesAsTheStandardSet)
{
    // The test reader stands in for the program's WHP bottle reader.
    const QList<FileReaderFormat> own = fileReaderFormatsOf(130);
    // With the program's readers of action 130 unregistered, the test reader is the one that gets
    // the file. The loop runs over the list kept in own, which is needed to restore them.
    for (const FileReaderFormat &f : own)
        unregisterFileReaderFormat(f.name);
    registerFileReaderFormat(TestFileReader::formatEntry({130}));
    // The columns stand in the order EXTRA, OXYGEN, CTDTMP, CTDPRS, so the first row reads 5, 200,
    // 3 and 10. This is the reverse of the order expected in the collection.
    const QString file = writeSheet(QStringLiteral("bottle.txt"),
                                    "#TEST\nEXTRA [X]\tOXYGEN [UMOL/KG]\tCTDTMP [ITS-90]\t*CTDPRS [DBAR]\n"
                                    "STATION\tC\tS\t1\t2\n5\t200\t3\t10\n6\t210\t2.5\t20\n");
    auto imp = importer(130);
    imp->importFiles({file});
    // The registry is shared by all tests of the program, so it is restored before the first
    // assertion: a failed ASSERT leaves the function at once and would skip the rest.
    unregisterFileReaderFormat(QStringLiteral("Test listing"));
    for (const FileReaderFormat &f : own)
        registerFileReaderFormat(f);

    RCollection *coll = manager.currentCollection();
    ASSERT_NE(coll, nullptr);
    QStringList labels;
    for (const HUXVariable *v : coll->variables())
        labels << v->label();
    // The labels come without units or the leading star. EXTRA does not belong to the standard set
    // and follows behind it.
    EXPECT_EQ(labels, QStringList({"CTDPRS", "CTDTMP", "OXYGEN", "EXTRA"}));
    ASSERT_NE(coll->primaryVariable(), nullptr);
    EXPECT_EQ(coll->primaryVariable()->label(), QStringLiteral("CTDPRS"));
}

namespace {

// A reader whose "readme.txt" only accompanies the data files.
class CompanionReader : public TestFileReader
{
public:
    using TestFileReader::TestFileReader;
    // The decision rests on the file name alone, so a file with valid data is left out too if it
    // has this name.
    bool isCompanionFile() override { return fileName() == QLatin1String("readme.txt"); }

    static FileReaderFormat formatEntry()
    {
        // The entry of the base reader is taken over for action 127 and changed where needed. It
        // gets its own name, because readers are unregistered by name.
        FileReaderFormat f = TestFileReader::formatEntry({127});
        f.name = QStringLiteral("Companion listing");
        f.capabilities = FileReaderFormat::CompanionFiles;
        // The factory has to be replaced as well: the one taken over would create the base reader,
        // without the override of isCompanionFile().
        f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
            return new CompanionReader(importer, source, file);
        };
        return f;
    }
};

} // namespace

// The program's own readers of an action are set aside while a test stands
// its readers in their place, and registered again afterwards.
namespace {

struct ActionReadersSetAside
{
    // The formats are copied into saved before the loop, so the list being walked does not change
    // while the registry shrinks.
    explicit ActionReadersSetAside(int action) : saved(fileReaderFormatsOf(action))
    {
        for (const FileReaderFormat &f : saved)
            unregisterFileReaderFormat(f.name);
    }
    // As a destructor this also runs when a failed ASSERT ends the test early, so later tests find
    // the program's readers in place.
    ~ActionReadersSetAside()
    {
        for (const FileReaderFormat &f : saved)
            registerFileReaderFormat(f);
    }
    QList<FileReaderFormat> saved;
};

} // namespace

TEST_F(RunTest, CompanionFilesAreNotImportedAsData)
{
    // Declared first, this object is destroyed last, after the companion format has been
    // unregistered by hand.
    const ActionReadersSetAside setAside(127);
    registerFileReaderFormat(CompanionReader::formatEntry());
    // Both files get the same valid listing. If the readme were treated as data, it would be
    // accepted too and the totals below would be 2.
    const QByteArray listing = "#TEST\n*PRES [dbar]\nSTATION\tC\tS\t1\t2\n10\n20\n";
    const QString data = writeSheet(QStringLiteral("data.txt"), listing);
    const QString readme = writeSheet(QStringLiteral("readme.txt"), listing);
    auto imp = importer(127);
    // The readme is chosen first, so it must be dropped even when it leads the list.
    imp->importFiles({readme, data});
    // This format is not among those set aside, so the test has to remove it itself, again before
    // the first assertion.
    unregisterFileReaderFormat(QStringLiteral("Companion listing"));

    RCollection *coll = manager.currentCollection();
    ASSERT_NE(coll, nullptr);
    // SeaDataNet runs always write the analysis log; the companion file is
    // gone before the analysis.
    const QString analysis = QString::fromUtf8(
        testsupport::readBytes(out + QStringLiteral("analysis_log_%1.txt").arg(imp->timestamp())));
    EXPECT_TRUE(analysis.contains(QStringLiteral(">>User File: ") + data)) << analysis.toStdString();
    EXPECT_FALSE(analysis.contains(readme));
    // Total=1 shows that the companion file is not even counted as a rejected one.
    EXPECT_TRUE(analysis.contains(QStringLiteral("Total=1\tAnalyzed=1\tAccepted=1")));
    const QString log = QString::fromUtf8(testsupport::readBytes(
        QDir(coll->miscDir()).filePath(QStringLiteral("import_log_%1.txt").arg(imp->timestamp()))));
    EXPECT_TRUE(log.contains(QStringLiteral("ADD file: ") + data));
    EXPECT_FALSE(log.contains(readme));
    // In a run of action 127 the extra field ends the line even when its count is 0.
    EXPECT_TRUE(lastLine(QDir(coll->miscDir()).filePath(QStringLiteral("import_log_%1.txt").arg(imp->timestamp())))
                    .endsWith(QStringLiteral("\tNo CDI Metadata=0")));
}

TEST_F(RunTest, ASecondRunOfOneImporterStartsFromItsOwnFiles)
{
    // One importer serves both runs, so whatever the first leaves in it could reach the second.
    auto imp = importer();
    imp->importFiles({writeSheet(QStringLiteral("first.txt"), sheetText(cruiseStations(2)))});
    ASSERT_NE(manager.currentCollection(), nullptr);
    // Without this the collection would still be open as a target, and the second file would not
    // get one of its own.
    manager.closeCollection(true, false);
    // The second file has another primary variable. If first.txt were still in the importer's
    // list, there would be two files in two categories, and the collection would be numbered
    // instead of being called second.hux.
    imp->importFiles({writeSheet(QStringLiteral("second.txt"),
                                 sheetText(cruiseStations(1), QStringLiteral("Depth [m]")))});
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(QFileInfo(manager.currentCollection()->path()).fileName(), QStringLiteral("second.hux"));
    EXPECT_EQ(manager.currentCollection()->stationCount(), 1);
    // The first collection is read from disk and still has its 2 stations, so the second run has
    // not written to it.
    EXPECT_EQ(readBack(out + QStringLiteral("first.hux")).size(), 2);
}

} // namespace importrun_test
