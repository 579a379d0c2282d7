// The log lines and summaries of an import run, read back from the written
// log files with a plain line parser.

#include "binarycollections.h"
#include "huxvariableset.h"
#include "importlogs.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rmessagelog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace importlogs_test {

namespace {

// The lines of a text file as written, without line ends.
QStringList fileLines(const QString &path)
{
    // A file that cannot be opened gives an empty list, so a log that was not written shows up in
    // the callers' size checks.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // The last line may lack its line end, hence the test before the cut. An empty line stays
        // in the list as an empty string, which keeps the indexes used below equal to the
        // positions in the file.
        if (line.endsWith('\n'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    return lines;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The QFile closes when the function returns, so the bytes are on disk before a reader opens
    // the returned path.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(ImportLogs, SummaryLinesHaveTheirExactForms)
{
    RImporter importer(nullptr, 129, QStringLiteral("tester"));
    // Total and Used are given by hand, while Errors and Warnings are counted from the importer's
    // message log: one addError and two addWarning calls give 1 and 2.
    importer.setImportFileCounts(3, 2);
    importer.messageLog()->addError(QStringLiteral("bad"));
    importer.messageLog()->addWarning(QStringLiteral("odd"));
    importer.messageLog()->addWarning(QStringLiteral("odd again"));
    EXPECT_EQ(importer.importFileSummary(),
              "IMPORT FILE SUMMARY: Total=3\tUsed=2\tErrors=1\tWarnings=2");

    // Action 127 adds a fifth field. The two warnings differ in case and in the text around the
    // phrase, yet both count, and they stay in Warnings as well. Without setImportFileCounts the
    // file counts are 0.
    RImporter sdn(nullptr, 127, QStringLiteral("tester"));
    sdn.messageLog()->addWarning(QStringLiteral("a: No CDI Metadata found for x"));
    sdn.messageLog()->addWarning(QStringLiteral("b: no cdi metadata found"));
    EXPECT_EQ(sdn.importFileSummary(),
              "IMPORT FILE SUMMARY: Total=0\tUsed=0\tErrors=0\tWarnings=2\tNo CDI Metadata=2");

    // The six numbers all differ, so swapped arguments would change the line. The three blanks
    // after the colon align it with the CATEGORIZE line: 8 letters and 3 blanks against 10 letters
    // and 1.
    EXPECT_EQ(ImportLogs::analysisSummary(5, 4, 3, 1, 2, 6),
              "ANALYSIS FILE SUMMARY:   Total=5\tAnalyzed=4\tAccepted=3\tRejected=1\tErrors=2\t"
              "Warnings=6");
    EXPECT_EQ(ImportLogs::categorizeSummary(3, 3, 2, 1),
              "CATEGORIZE FILE SUMMARY: Total=3\tCategorized=3\tAccepted=2\tRejected=1");
    // The folder is handed over with its closing slash, as the tests below do with dir.path() +
    // "/".
    EXPECT_EQ(ImportLogs::analysisLogPath("/o/", "2026-01-02T03-04-05"),
              "/o/analysis_log_2026-01-02T03-04-05.txt");
    EXPECT_EQ(ImportLogs::importLogPath("/c/.misc/", "T"), "/c/.misc/import_log_T.txt");

    struct Verb
    {
        int mode;
        const char *verb;
    };
    for (const Verb &v : {Verb{0, "imported"}, Verb{1, "merged"}, Verb{2, "updated"}})
        EXPECT_EQ(RImporter::modeVerb(v.mode), v.verb);
}

TEST(ImportLogs, AnalysisLogIsWrittenOnlyWithProblemsOrForSeaDataNet)
{
    // The head written by beginAnalysis and an info line do not make the log worth writing. The
    // flag for SeaDataNet does so alone, and so does a single warning.
    RMessageLog clean;
    ImportLogs::beginAnalysis(clean);
    clean.addInfo(QStringLiteral("fine"));
    EXPECT_FALSE(ImportLogs::analysisLogWanted(clean, false));
    EXPECT_TRUE(ImportLogs::analysisLogWanted(clean, true));
    clean.addWarning(QStringLiteral("hm"));
    EXPECT_TRUE(ImportLogs::analysisLogWanted(clean, false));
}

// Three user files, the middle one without any written station: its
// summary is logged with 0 successes but it gets no summary line.
TEST(ImportLogs, ImportLogCarriesUserFileSummariesBetweenHeadAndTail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = writeFile(dir, "a.txt", "first file\n");
    const QString b = writeFile(dir, "b.txt", "second\n");
    const QString c = writeFile(dir, "c.txt", "third file, longer\n");

    std::unique_ptr<HUXCollection> coll = binarytest::createCollection(
        dir.filePath("target.hux"), QString(), binarytest::mandatoryMeta(102),
        binarytest::profileVariables(), 0);
    ASSERT_TRUE(coll);
    const HUXVariableSet set(*coll);

    RImporter importer(nullptr, 129, QStringLiteral("tester"));
    // The mode shows in two places of the output: "MERGE file:" in the log and "merged from" in
    // the summary lines.
    importer.setImportMode(RImporter::Merge);
    RMessageLog &log = *importer.messageLog();
    ImportLogs::beginImport(log, dir.filePath("target"), set);

    struct FileRun
    {
        QString path;
        int written;
        int failed;
    };
    const QList<FileRun> runs = {{a, 2, 1}, {b, 0, 3}, {c, 5, 0}};
    for (const FileRun &run : runs) {
        RFileReader reader(&importer, run.path, QString());
        // Starting a new user file also closes the one before: the summaries of a and b get into
        // the log through this call. The repeated call must return false and leave the counting to
        // go on.
        ASSERT_TRUE(importer.beginUserFile(&reader, 3));
        EXPECT_FALSE(importer.beginUserFile(&reader, 3)) << "same user file";
        for (int i = 0; i < run.written; ++i)
            importer.countUserFileStation(true);
        for (int i = 0; i < run.failed; ++i)
            importer.countUserFileStation(false);
    }
    // No later file closes c, so the test does what the end of a run must do: it adds the summary
    // line and the log summary for the last file itself.
    importer.addStationSummaryLine();
    log.add(importer.userFileSummary(), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
    ImportLogs::endImport(log);
    // Used is 2 because b brought no station. The line is added after the tail, where lines.last()
    // looks for it.
    importer.setImportFileCounts(3, 2);
    log.add(importer.importFileSummary(), RMessageLog::Plain);

    const QString logPath = ImportLogs::importLogPath(dir.path() + "/", importer.timestamp());
    ASSERT_TRUE(log.writeTo(logPath));
    const QStringList lines = fileLines(logPath);

    // Plain lines carry an empty level tag and a tab.
    auto body = [](const QString &line) { return line.section(QLatin1Char('\t'), 1); };
    // The indexed reads below need these lines to exist, so a shorter log ends the test here.
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(body(lines.at(0)), "-----File Import Start");
    // The body is cut at the first tab only, so tabs that belong to the text itself remain in the
    // expected strings.
    EXPECT_EQ(body(lines.at(2)), ">>Collection:\t" + dir.filePath("target"));
    EXPECT_EQ(body(lines.at(4)), "Variables:");
    EXPECT_EQ(body(lines.at(5)), "\t1: Depth [m]\t");
    EXPECT_EQ(body(lines.at(6)), "\t2: Temperature [degC]\t");
    EXPECT_EQ(body(lines.at(7)), "\t3: Salinity\t");

    QStringList summaries;
    // A summary is one message over two lines. The second is taken as it stands, hence the tab
    // after the "|", and value() gives an empty string if it is missing.
    for (int i = 0; i < lines.size(); ++i)
        if (body(lines.at(i)).startsWith("MERGE file: "))
            summaries << body(lines.at(i)) + "|" + lines.value(i + 1);
    ASSERT_EQ(summaries.size(), 3);
    EXPECT_EQ(summaries.at(0),
              "MERGE file: " + a + "|\t2 station(s) processed successfully; 1 station(s) failed.");
    EXPECT_EQ(summaries.at(1),
              "MERGE file: " + b + "|\t0 station(s) processed successfully; 3 station(s) failed.");
    EXPECT_EQ(summaries.at(2),
              "MERGE file: " + c + "|\t5 station(s) processed successfully; 0 station(s) failed.");

    // The expression has to match the whole line, so ".*" takes up the level tag and its tab.
    const int end = lines.indexOf(QRegExp(".*-----File Import End"));
    ASSERT_GT(end, 2);
    EXPECT_EQ(body(lines.at(end - 1)), "");
    EXPECT_EQ(body(lines.at(end - 2)), "");
    EXPECT_EQ(body(lines.last()), "IMPORT FILE SUMMARY: Total=3\tUsed=2\tErrors=0\tWarnings=0");

    // The two lists run in parallel: a belongs to 2 and c to 5, and b appears in neither.
    EXPECT_EQ(importer.userFiles(), QStringList({a, c}));
    EXPECT_EQ(importer.userFileStationCounts(), QList<int>({2, 5}));
    ASSERT_EQ(importer.summaryLines().size(), 2);
    QFile cf(c);
    ASSERT_TRUE(cf.open(QIODevice::ReadOnly));
    // The hash is computed from the file itself, independently of the importer.
    const QString md5 = QCryptographicHash::hash(cf.readAll(), QCryptographicHash::Md5).toHex();
    const QString second = importer.summaryLines().at(1);
    EXPECT_TRUE(second.startsWith("5 station(s) merged from " + c + " (last modified: "))
        << second.toStdString();
    // The 19 bytes are the 18 characters of "third file, longer" and the line end.
    EXPECT_TRUE(second.contains("| byte size: 19 |")) << second.toStdString();
    EXPECT_TRUE(second.endsWith(md5 + ")")) << second.toStdString();
}

TEST(ImportLogs, AnalysisLogNamesEachUserFileOnce)
{
    QTemporaryDir dir;
    const QString a = writeFile(dir, "a.txt", "x\n");
    RImporter sdn(nullptr, 127, QStringLiteral("tester"));
    RMessageLog &log = *sdn.messageLog();
    ImportLogs::beginAnalysis(log);
    log.setMark(-1);
    RFileReader r1(&sdn, a, QString());
    // Both readers share the source path a and differ just in the file they read, so the source
    // path decides what counts as a new user file.
    RFileReader r2(&sdn, a, dir.filePath("member.txt"));
    EXPECT_TRUE(sdn.beginUserFile(&r1, 1));
    EXPECT_FALSE(sdn.beginUserFile(&r2, 1)) << "an archive member of the same user file";
    ImportLogs::endAnalysis(log);
    const QString path = ImportLogs::analysisLogPath(dir.path() + "/", sdn.timestamp());
    ASSERT_TRUE(log.writeTo(path));
    const QStringList lines = fileLines(path);
    // The exact number of lines proves that a is named once: a second entry would make the log
    // longer.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.at(0).endsWith("-----File Analysis Start"));
    EXPECT_TRUE(lines.at(1).startsWith("\t\t\t")) << "SeaDataNet prefix";
    EXPECT_TRUE(lines.at(2).startsWith("\t\t\t"));
    EXPECT_TRUE(lines.at(2).endsWith(">>User File: " + a));
    EXPECT_TRUE(lines.at(4).endsWith("-----File Analysis End"));
}

} // namespace

} // namespace importlogs_test
