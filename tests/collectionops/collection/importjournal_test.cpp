// The record an import keeps beside the collection log: what the next open
// makes of it after a kill, for the stations a collection holds.

#include "importjournal.h"

#include "qstringprinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace importjournal_test {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ImportJournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logFile = dir.filePath(QStringLiteral("logfile"));
        journal.setPath(ImportJournal::pathFor(logFile));
    }

    QStringList linesFor(int stationCount)
    {
        QString user;
        QList<ImportJournal::File> files;
        EXPECT_TRUE(ImportJournal::read(journal.path(), &user, &files));
        return ImportJournal::interruptedLines(files, stationCount);
    }

    QTemporaryDir dir;
    QString logFile;
    ImportJournal journal;
};

// Three files of one import, starting at stations 10, 14 and 14 (the second
// gave none): each file holds the stations from its start to the next
// file's, as far as the collection's count reaches.
TEST_F(ImportJournalTest, EachFileHoldsTheStationsUpToTheNextFilesStart)
{
    ASSERT_TRUE(journal.addFile(10, QStringLiteral("imported"), QStringLiteral("/in/a.dat"), QStringLiteral("ann")));
    ASSERT_TRUE(journal.setSource(QStringLiteral("sig a")));
    ASSERT_TRUE(journal.addFile(14, QStringLiteral("imported"), QStringLiteral("/in/b.dat"), QStringLiteral("ann")));
    ASSERT_TRUE(journal.addFile(14, QStringLiteral("merged"), QStringLiteral("/in/c.dat"), QStringLiteral("ann")));
    ASSERT_TRUE(journal.setSource(QStringLiteral("sig c")));

    struct Case
    {
        int stations;
        QStringList lines;
    };
    const Case cases[] = {
        {10, {}},
        {12, {QStringLiteral("2 station(s) imported from /in/a.dat (sig a) (import interrupted)")}},
        {14, {QStringLiteral("4 station(s) imported from /in/a.dat (sig a) (import interrupted)")}},
        {20,
         {QStringLiteral("4 station(s) imported from /in/a.dat (sig a) (import interrupted)"),
          QStringLiteral("6 station(s) merged from /in/c.dat (sig c) (import interrupted)")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesFor(c.stations), c.lines) << c.stations;

    QString user;
    QList<ImportJournal::File> files;
    ASSERT_TRUE(ImportJournal::read(journal.path(), &user, &files));
    EXPECT_EQ(user, QStringLiteral("ann"));

    // The next import starts its record anew.
    journal.setPath(journal.path());
    ASSERT_TRUE(journal.addFile(20, QStringLiteral("imported"), QStringLiteral("/in/d.dat"), QString()));
    ASSERT_TRUE(journal.setSource(QStringLiteral("sig d")));
    EXPECT_EQ(linesFor(23),
              QStringList{QStringLiteral("3 station(s) imported from /in/d.dat (sig d) (import interrupted)")});

    journal.discard();
    EXPECT_FALSE(QFile::exists(journal.path()));
    EXPECT_FALSE(ImportJournal::read(journal.path(), &user, &files));
}

// A file name with a tab, a line end and a percent sign keeps its fields;
// a line the kill cut off is no record; a file whose signature was not yet
// known gets the signature of the file as it is.
TEST_F(ImportJournalTest, NamesSurviveAndACutLineIsNoRecord)
{
    const QString odd = dir.filePath(QStringLiteral("odd\tname\n100%.dat"));
    {
        QFile file(odd);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("casts\n");
    }
    ASSERT_TRUE(journal.addFile(0, QStringLiteral("imported"), odd, QStringLiteral("u")));
    QFile cut(journal.path());
    ASSERT_TRUE(cut.open(QIODevice::Append));
    cut.write("file\t5\timported\t%2Fin%2Fcut");
    cut.close();

    const QStringList lines = linesFor(7);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("7 station(s) imported from %1 (last modified: ").arg(odd)))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("| byte size: 6 | MD5: ")));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(") (import interrupted)")));
    EXPECT_TRUE(readAll(journal.path()).startsWith("user\tu\nfile\t0\timported\t"));
}

} // namespace

} // namespace importjournal_test
