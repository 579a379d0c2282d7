// The user's documentation as installed: every example command file runs
// through the built hux in batch mode and makes what its page says; the
// command files shown on the pages are the example files word for word;
// the links and anchors between the pages resolve; and the batch commands,
// import keywords, collection types and dialog help topics of the program
// each have their place in the pages.

#include "rmainwindow.h"

#include "stagedwindow.h"
#include "windowhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace docexamples_test {

namespace {

QString docDir()
{
    return QStringLiteral(TIDESCOPE_STAGE_DIR "/doc/");
}

QString readText(const QString &path)
{
    return QString::fromUtf8(windowhome::readFile(path));
}

QStringList pages()
{
    return QDir(docDir()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

QStringList exampleFiles()
{
    return QDir(docDir() + QStringLiteral("examples")).entryList({QStringLiteral("*.cmd")}, QDir::Files, QDir::Name);
}

QString unescapeHtml(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The text of every <pre> block of a page, as a reader sees it.
QStringList preBlocks(const QString &html)
{
    QStringList blocks;
    static const QRegularExpression pre(QStringLiteral("<pre>(.*?)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    auto it = pre.globalMatch(html);
    while (it.hasNext())
        blocks << unescapeHtml(it.next().captured(1));
    return blocks;
}

// The quoted strings of the lines of a source file that match a pattern
// with one capture.
QStringList sourceNames(const QString &relativePath, const QString &pattern)
{
    const QString text = readText(QStringLiteral(TIDESCOPE_SOURCE_DIR "/") + relativePath);
    QStringList names;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        names << it.next().captured(1);
    names.removeDuplicates();
    return names;
}

// The batch commands the program knows, as its command runner compares
// them.
QStringList batchCommands()
{
    QStringList names = sourceNames(QStringLiteral("src/app/rmainwindowcommands.cpp"),
                                    QStringLiteral("keyword == QLatin1String\\(\"([a-z_0-9]+)\"\\)"));
    // The end line of delete_stations_matching is read by that command.
    names << QStringLiteral("delete_stations_end");
    return names;
}

// The page's anchors: <a name="x">.
QSet<QString> anchorsOf(const QString &html)
{
    QSet<QString> names;
    auto it = QRegularExpression(QStringLiteral("<a\\s+name=\"([^\"]+)\"")).globalMatch(html);
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

// What one example makes: its files below the run folder, each checked.
struct ExampleOutput
{
    const char *file;
    std::function<void(const QString &path)> check;
};

void expectPicture(const QString &path)
{
    const QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_GT(image.width(), 100) << path.toStdString();
}

// The data lines of an exported spreadsheet file: the column header and
// the samples, without the "//" header block.
QStringList spreadsheetRows(const QString &path)
{
    QStringList rows;
    for (const QString &line : readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("//")))
            rows << line;
    return rows;
}

// The distinct values of a spreadsheet column named exactly so.
QSet<QString> column(const QString &path, const QString &name)
{
    QSet<QString> values;
    const QStringList rows = spreadsheetRows(path);
    if (rows.isEmpty())
        return values;
    const int index = rows.first().split(QLatin1Char('\t')).indexOf(name);
    EXPECT_GE(index, 0) << name.toStdString() << " in " << rows.first().toStdString();
    // A station's meta data stand on its first sample's line only.
    for (int i = 1; i < rows.size() && index >= 0; ++i)
        if (const QString value = rows.at(i).split(QLatin1Char('\t')).value(index); !value.isEmpty())
            values.insert(value);
    return values;
}

class DocExamplesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suiteRoot = new QTemporaryDir;
        ASSERT_TRUE(suiteRoot->isValid());
        const QString dir = suiteRoot->path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
        stagedwindow::importSample(stagedwindow::programEnvironment(dir + "samplehome", dir + "install", suiteRoot->path()),
                                   dir + QStringLiteral("sample"));
    }

    static void TearDownTestSuite()
    {
        delete suiteRoot;
        suiteRoot = nullptr;
    }

    // The folder the examples expect: the sample collection in sample/,
    // World Ocean Database text files in data/, an empty out/.
    void makeRunFolder(const QString &dir)
    {
        for (const char *folder : {"sample", "data", "out"})
            ASSERT_TRUE(QDir().mkpath(dir + QLatin1String(folder)));
        const QString sample = suiteRoot->path() + QStringLiteral("/sample/");
        QDirIterator it(sample, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir + QStringLiteral("sample/") + QDir(sample).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/import/wod/classic.dat"),
                                dir + QStringLiteral("data/classic.dat")));
    }

    // Runs a command file in dir as a user would: "hux -x file -q".
    int runExample(const QString &dir, const QString &file, QString *errors)
    {
        const QProcessEnvironment env = stagedwindow::programEnvironment(
            dir + QStringLiteral("home"), suiteRoot->path() + QStringLiteral("/install"), suiteRoot->path());
        return stagedwindow::runQuietBatch(dir, env, file, errors);
    }

    static QTemporaryDir *suiteRoot;
};

QTemporaryDir *DocExamplesTest::suiteRoot = nullptr;

TEST_F(DocExamplesTest, EveryExampleCommandFileRunsAndMakesWhatItsPageSays)
{
    const std::map<QString, std::vector<ExampleOutput>> expected = {
        {QStringLiteral("map.cmd"),
         {{"out/map.png", expectPicture},
          {"out/stations.txt",
           [](const QString &path) {
               const QSet<QString> stations = column(path, QStringLiteral("Station"));
               EXPECT_EQ(stations.size(), 100) << "the map shows every station of the sample";
               EXPECT_TRUE(stations.contains(QStringLiteral("67017")));
           }}}},
        {QStringLiteral("views.cmd"),
         {{"out/labelled.xview",
           [](const QString &path) {
               EXPECT_TRUE(readText(path).contains(QStringLiteral("Bottle casts of 7 August 1934")))
                   << "the view keeps the annotation";
           }},
          {"out/labelled.png", expectPicture},
          {"out/reopened.png",
           [](const QString &path) {
               expectPicture(path);
               // Opened with the saved view, the map is the labelled one:
               // the same domain and the annotation in its place (the
               // latitude labels at the left edge are left out).
               const QImage labelled(QFileInfo(path).path() + QStringLiteral("/labelled.png"));
               const QImage reopened(path);
               ASSERT_EQ(reopened.size(), labelled.size());
               const QRect plot(80, 0, labelled.width() - 80, labelled.height());
               EXPECT_EQ(reopened.copy(plot).convertToFormat(QImage::Format_ARGB32),
                         labelled.copy(plot).convertToFormat(QImage::Format_ARGB32));

           }}}},
        {QStringLiteral("import_wod.cmd"),
         {{"out/wod.hux", [](const QString &) {}},
          {"out/wod_map.png", expectPicture},
          {"out/wod_stations.txt",
           [](const QString &path) {
               // The two casts of the World Ocean Database file.
               EXPECT_EQ(column(path, QStringLiteral("Station")).size(), 2) << readText(path).left(2000).toStdString();
           }}}},
        {QStringLiteral("delete_stations.cmd"),
         {{"out/remaining.txt",
           [](const QString &path) {
               const QSet<QString> stations = column(path, QStringLiteral("Station"));
               EXPECT_EQ(stations.size(), 98);
               EXPECT_FALSE(stations.contains(QStringLiteral("67017")));
               EXPECT_FALSE(stations.contains(QStringLiteral("67105")));
               EXPECT_TRUE(stations.contains(QStringLiteral("67100")));
           }},
          {"delete_stations_never_matched.log",
           [](const QString &path) { EXPECT_TRUE(readText(path).trimmed().isEmpty()) << "both entries matched"; }}}},
    };

    const QStringList files = exampleFiles();
    ASSERT_FALSE(files.isEmpty()) << "no examples in " << docDir().toStdString();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const auto entry = expected.find(name);
        ASSERT_NE(entry, expected.end()) << "an example whose outputs this test does not know";
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = root.path() + QLatin1Char('/');
        makeRunFolder(dir);
        ASSERT_TRUE(QFile::copy(docDir() + QStringLiteral("examples/") + name, dir + name));
        QString errors;
        ASSERT_EQ(runExample(dir, name, &errors), 0) << errors.toStdString();
        for (const ExampleOutput &output : entry->second) {
            const QString path = dir + QLatin1String(output.file);
            SCOPED_TRACE(output.file);
            ASSERT_TRUE(QFileInfo(path).isFile()) << "not made";
            output.check(path);
        }
    }
    EXPECT_EQ(files.size(), int(expected.size())) << "an example of this test is no longer installed";
}

// A command file shown on a page is an example file, so that what the
// reader copies is what the test runs; and every example is shown.
TEST_F(DocExamplesTest, TheCommandFilesOfThePagesAreTheExampleFiles)
{
    QStringList examples;
    for (const QString &name : exampleFiles())
        examples << readText(docDir() + QStringLiteral("examples/") + name);
    const QStringList commands = batchCommands();
    QSet<int> shown;
    int commandBlocks = 0;
    for (const QString &page : pages()) {
        for (const QString &block : preBlocks(readText(docDir() + page))) {
            bool isCommandFile = false;
            for (const QString &line : block.split(QLatin1Char('\n'))) {
                const QString word = line.trimmed().section(QLatin1Char(' '), 0, 0);
                isCommandFile = isCommandFile || commands.contains(word);
            }
            if (!isCommandFile)
                continue;
            ++commandBlocks;
            const int index = examples.indexOf(block);
            EXPECT_GE(index, 0) << page.toStdString() << ": a command file that is no example file:\n"
                                << block.toStdString();
            shown.insert(index);
        }
    }
    EXPECT_GT(commandBlocks, 0);
    for (int i = 0; i < examples.size(); ++i)
        EXPECT_TRUE(shown.contains(i)) << exampleFiles().at(i).toStdString() << " is shown on no page";
}

TEST_F(DocExamplesTest, EveryLinkAndAnchorBetweenThePagesResolves)
{
    const QStringList names = pages();
    for (const char *page : {"huxGuide.htm", "huxGettingStarted.htm", "huxHowTo.htm", "guide.htm"})
        EXPECT_TRUE(names.contains(QLatin1String(page))) << page << " is not installed";
    int links = 0;
    for (const QString &page : names) {
        const QString html = readText(docDir() + page);
        auto it = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html);
        while (it.hasNext()) {
            const QString link = it.next().captured(1);
            SCOPED_TRACE((page + QStringLiteral(": ") + link).toStdString());
            ++links;
            ASSERT_FALSE(link.contains(QLatin1String("://"))) << "the pages link only to each other";
            const QString file = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString target = file.isEmpty() ? docDir() + page : docDir() + file;
            ASSERT_TRUE(QFileInfo(target).isFile()) << "no such page";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(anchorsOf(readText(target)).contains(anchor)) << "no such anchor";
            }
        }
    }
    EXPECT_GT(links, 20);
}

// What the program knows, read from its sources, has its place in the
// pages: each batch command its section of the reference, each import
// keyword and collection type its table row, each dialog help topic its
// anchor on the index page.
TEST_F(DocExamplesTest, ThePagesCoverEveryCommandKeywordTypeAndHelpTopic)
{
    const QString guide = readText(docDir() + QStringLiteral("huxGuide.htm"));
    const QSet<QString> guideAnchors = anchorsOf(guide);
    const QStringList commands = batchCommands();
    ASSERT_GT(commands.size(), 20);
    for (const QString &command : commands) {
        if (command == QLatin1String("delete_stations_end"))
            EXPECT_TRUE(guide.contains(command));
        else
            EXPECT_TRUE(guideAnchors.contains(QStringLiteral("cmd-") + command)) << command.toStdString();
    }

    const QStringList keywords = sourceNames(QStringLiteral("src/app/rmainwindowcommands.cpp"),
                                             QStringLiteral("\\{\"([A-Z]+)\", 1[0-9][0-9]\\}"));
    const QStringList types = sourceNames(QStringLiteral("src/collectionops/operations/variabledetection.cpp"),
                                          QStringLiteral("\\{\"([A-Z]+)\", [0-9]+\\}"));
    ASSERT_GT(keywords.size(), 8);
    ASSERT_GT(types.size(), 6);
    for (const QString &name : keywords + types)
        EXPECT_TRUE(guide.contains(QStringLiteral("<code>%1</code>").arg(name))) << name.toStdString();

    QStringList topics;
    QDirIterator sources(QStringLiteral(TIDESCOPE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    static const QRegularExpression topic(QStringLiteral("QStringLiteral\\(\"(IDH_[A-Za-z0-9_]+)\"\\)"));
    while (sources.hasNext()) {
        auto it = topic.globalMatch(readText(sources.next()));
        while (it.hasNext())
            topics << it.next().captured(1);
    }
    topics.removeDuplicates();
    ASSERT_GT(topics.size(), 30);
    const QSet<QString> indexAnchors = anchorsOf(readText(docDir() + QStringLiteral("guide.htm")));
    for (const QString &name : qAsConst(topics))
        EXPECT_TRUE(indexAnchors.contains(name)) << name.toStdString();
}

} // namespace

} // namespace docexamples_test
