// The station history export of a CF6 collection (histories of stations 0
// to 2 in whpfixture.h) and of a collection layout that keeps none.

#include "whpfixture.h"
#include "opsfixture.h"

#include "huxerror.h"
#include "rcollection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace whpfixture;

namespace {

class HistoryExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        stations = new QVector<Station>;
        ASSERT_TRUE(makeCollection(folder->filePath(QStringLiteral("h.hux")), 4, true, stations));
    }
    static void TearDownTestSuite()
    {
        delete stations;
        delete folder;
    }
    void SetUp() override
    {
        c.reset(new RCollection(folder->filePath(QStringLiteral("h.hux")), QString()));
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        ASSERT_TRUE(out.isValid());
    }

    // The station's label as the collection gives it, a line end in it
    // made a blank.
    QString labelOf(int id)
    {
        HUXStation s(c.get(), 100);
        EXPECT_EQ(s.readHeader(id), HUX::NoErr);
        return s.label(true, true).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    static QTemporaryDir *folder;
    static QVector<Station> *stations;
    std::unique_ptr<RCollection> c;
    QTemporaryDir out;
};

QTemporaryDir *HistoryExportTest::folder = nullptr;
QVector<Station> *HistoryExportTest::stations = nullptr;

TEST_F(HistoryExportTest, WritesTheMatchingRecordsBehindTheStationLabel)
{
    // A line end in a record becomes a blank, a TAB stays as stored.
    const QString record2 = QStringLiteral("IMPORT b.csv second\tline");
    const struct
    {
        const char *filter;
        QVector<int> ids;
        QList<QPair<int, QString>> lines;
    } cases[] = {
        {"",
         {0, 1, 2, 3},
         {{0, "IMPORT a.csv"}, {0, "EDITFLAGS t"}, {0, record2}, {1, "import lower case"},
          {2, "IMPORT c.csv"}}},
        // Case-sensitive: the lower-case record of station 1 is left out.
        {"IMPORT", {0, 1, 2, 3}, {{0, "IMPORT a.csv"}, {0, record2}, {2, "IMPORT c.csv"}}},
        {"import", {3, 1}, {{1, "import lower case"}}},
        // The given order; a station that cannot be read is skipped.
        {"IMPORT", {2, 999, 0}, {{2, "IMPORT c.csv"}, {0, "IMPORT a.csv"}, {0, record2}}},
        {"", {}, {}},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.filter);
        const QString path = out.filePath(QStringLiteral("history.txt"));
        QFile::remove(path);
        ASSERT_EQ(c->exportStationHistory(path, t.ids.constData(), t.ids.size(),
                                          QString::fromUtf8(t.filter)),
                  t.lines.size());
        ASSERT_TRUE(QFile::exists(path));
        const QString text = QString::fromUtf8(testsupport::readBytes(path));
        QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.takeLast(), QString()); // every line ends
        ASSERT_EQ(lines.size(), t.lines.size()) << qPrintable(text);
        for (int i = 0; i < lines.size(); ++i) {
            // Every line is the label, one TAB and the record.
            const QString &line = lines.at(i);
            const int tab = line.indexOf(QLatin1Char('\t'));
            ASSERT_GE(tab, 0) << qPrintable(line);
            EXPECT_EQ(line.left(tab), labelOf(t.lines.at(i).first));
            EXPECT_EQ(line.mid(tab + 1), t.lines.at(i).second);
        }
    }
    // The label of a CF6 station carries its accession number in brackets.
    EXPECT_TRUE(labelOf(2).startsWith(QStringLiteral("[%1: ").arg(stations->at(2).accession)))
        << qPrintable(labelOf(2));
    EXPECT_TRUE(labelOf(2).endsWith(QLatin1Char(']')));
}

TEST_F(HistoryExportTest, FailedWriteLeavesTheOlderFile)
{
    const QString path = out.filePath(QStringLiteral("history.txt"));
    ASSERT_TRUE(testsupport::writeBytes(path, "older export"));
    const QVector<int> ids(100, 0);
    {
        // Room for the older file, not for the new one.
        FileSizeLimit limit(600);
        ASSERT_TRUE(limit.active());
        HUX::clearLastError();
        EXPECT_EQ(c->exportStationHistory(path, ids.constData(), ids.size(), QString()), 0);
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileWriteErr);
    }
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("older export"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"history.txt"});
}

TEST(HistoryExport, CollectionsWithoutHistoriesWriteNoFile)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 100);
    ASSERT_TRUE(opstest::makeCollection(path, 100, 3));
    RCollection c(path, opstest::hintOf(100));
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    const int ids[] = {0, 1, 2};
    const QString file = dir.filePath(QStringLiteral("history.txt"));
    EXPECT_EQ(c.exportStationHistory(file, ids, 3, QString()), 0);
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::CollFormatUnsupported);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
