// The collection manager's WHP exchange and station-history exports asking
// through the real dialogs: the stamp that reaches the file's first line,
// every comment line with its own "#", and the number of history records,
// each read back by python's csv module.

#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "dlgexportfileproperties.h"
#include "dlghistoryexportproperties.h"
#include "dlgwocewhpexportstamp.h"
#include "exportdialogprompts.h"
#include "huxerror.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace exportdialogs_test {

using namespace collectiondialogs;
using namespace managertest;

namespace {

// The first record of the file as python's csv reads it, and every line
// that starts with "#", as a JSON array of two arrays.
const char *const ReadHeader = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    lines = f.read().split('\n')
first = next(csv.reader([lines[0]]))
comments = [l for l in lines[1:] if l.startswith('#')]
print(json.dumps([first, comments]))
)";

// Gives each test its own collection of six stations in a temporary folder, opened by a manager
// whose host and views are fakes but whose export questions, apart from the variable selection, go
// through the real dialogs. A test queues the dialog handlers and the file answers first, then
// starts the export, and finally reads the written file back through python.
class ExportDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Src.hux"));
        ASSERT_TRUE(exporttest::makeSource(path, 102, 6));
        host.user = dir.path() + QLatin1Char('/');
        // The view service has to be set before the collection is opened, because opening is what
        // creates the current view that is fetched below.
        manager.setViewService(&views);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        auto *view = dynamic_cast<FakeView *>(manager.currentView());
        ASSERT_NE(view, nullptr);
        // The stations an export sees as listed. They are out of order, and station 3 is left out,
        // so that an export of the list can be told from one of the whole collection.
        listed.indices = {4, 1, 2};
        view->listed = &listed;
        RExportPrompts prompts;
        // The collection is looked up through the manager each time a dialog asks for it, not
        // captured now, so the prompts follow whatever collection is current at that moment.
        RCollectionManager *m = &manager;
        installExportDialogs(&prompts, nullptr, [m] { return m->currentCollection(); });
        // Every variable as preselected.
        prompts.selectItems = [](const QString &, const QStringList &, const QList<int> &,
                                 QList<int> *) { return true; };
        // Handed over last, after installExportDialogs has filled the prompts and the variable
        // selection has been replaced; in the other order the replacement would be overwritten.
        manager.setExportPrompts(prompts);
        host.quiet = false;
    }

    // Returns the first record and the comment lines as two inner arrays. Output that is not JSON
    // gives an empty array, so callers check for a size of 2 before they index into it.
    QJsonArray header(const QString &file)
    {
        return QJsonDocument::fromJson(python(QLatin1String(ReadHeader), {file})).array();
    }

    // Declared first and so destroyed last: the folder is removed only after the manager that has
    // a collection open in it is gone.
    QTemporaryDir dir;
    QString path;
    // Must stand before the manager, which takes its address on construction.
    FakeHost host;
    FakeViewService views;
    QStringList viewJournal;
    RCollectionManager manager{&host};
    exporttest::FixedList listed;
};

// Exports twice, first with the stamp dialog accepted, then with it cancelled. The second run also
// depends on the first, since it expects the division saved there.
TEST_F(ExportDialogsTest, WhpStampAndCommentLinesReachTheFileAsPythonReadsThem)
{
    if (!testsupport::pythonHas({QStringLiteral("csv"), QStringLiteral("json")}))
        GTEST_SKIP() << "python3 is needed";
    modaltest::ModalDriver driver;
    // The file properties are asked before the stamp, and the handlers are queued in that order.
    driver.expect<DlgExportFileProperties>([](DlgExportFileProperties *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("WHPX File Properties"));
        d->accept();
    });
    driver.expect<DlgWoceWhpExportStamp>([](DlgWoceWhpExportStamp *d) {
        // Typed key by key rather than set, so that the field's own input rules apply: the comma
        // is refused and the letters become capitals, which leaves "PH". A comma in the stamp
        // would split the first line into one more field.
        QTest::keyClicks(d->divisionEdit(), QStringLiteral("p,h"));
        QTest::keyClicks(d->institutionEdit(), QStringLiteral("abc"));
        QTest::keyClicks(d->initialsEdit(), QStringLiteral("xy"));
        // Covers a comma, an empty line and a CR LF line end. Three comment lines must come out:
        // the empty one is dropped, and no carriage return stays at the end of a line.
        d->commentsEdit()->setPlainText(QStringLiteral("calibrated, twice\n\nsecond line\r\nthird"));
        d->accept();
    });
    host.fileAnswers = {dir.filePath(QStringLiteral("bottle"))};
    manager.exportWhpExchange(157);
    // The export adds "_hy1.csv" to the name that the host answered.
    const QString file = dir.filePath(QStringLiteral("bottle_hy1.csv"));
    ASSERT_TRUE(QFileInfo::exists(file)) << qPrintable(HUX::lastErrorText());
    EXPECT_EQ(driver.pending(), 0);
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QJsonArray read = header(file);
    ASSERT_EQ(read.size(), 2);
    // The second field is the date followed by division, institution and initials without
    // separators: PH, ABC and XY.
    EXPECT_EQ(read[0].toArray(), (QJsonArray{"BOTTLE", date + QStringLiteral("PHABCXY")}));
    const QJsonArray comments = read[1].toArray();
    ASSERT_GE(comments.size(), 3);
    // The comments follow the program's own comment lines, a line each.
    EXPECT_EQ(comments[comments.size() - 3].toString(), QStringLiteral("#calibrated, twice"));
    EXPECT_EQ(comments[comments.size() - 2].toString(), QStringLiteral("#second line"));
    EXPECT_EQ(comments[comments.size() - 1].toString(), QStringLiteral("#third"));
    // Accepting the stamp also stores its fields in the collection's settings, in the form they
    // have after the input rules, so the next dialog can start from them.
    RSettingsFile settings(manager.currentCollection()->settingsFilePath(), nullptr,
                           QStringLiteral("Export WHPX"));
    EXPECT_EQ(settings.stringValue(QStringLiteral("Division")), QStringLiteral("PH"));

    // Cancelled: the stamp is only the date, the export goes on.
    driver.expect<DlgExportFileProperties>([](DlgExportFileProperties *d) { d->accept(); });
    driver.expect<DlgWoceWhpExportStamp>([](DlgWoceWhpExportStamp *d) {
        // Filled in from the settings written by the first export.
        EXPECT_EQ(d->divisionEdit()->text(), QStringLiteral("PH"));
        d->commentsEdit()->setPlainText(QStringLiteral("not written"));
        d->reject();
    });
    host.fileAnswers = {dir.filePath(QStringLiteral("plain"))};
    manager.exportWhpExchange(157);
    const QJsonArray plain = header(dir.filePath(QStringLiteral("plain_hy1.csv")));
    ASSERT_EQ(plain.size(), 2);
    // Cancel drops the whole stamp, the prefilled division included, and the comments too; only
    // the date is left.
    EXPECT_EQ(plain[0].toArray(), (QJsonArray{"BOTTLE", date}));
    EXPECT_FALSE(plain[1].toArray().contains(QStringLiteral("#not written")));
    EXPECT_EQ(driver.unexpected(), 0);
}

// The number in the manager's closing message is checked twice: against the count expected for the
// filter, and against the records that python finds in the file.
TEST_F(ExportDialogsTest, HistoryRecordsCountedByPythonMatchTheReport)
{
    if (!testsupport::pythonHas({QStringLiteral("csv")}))
        GTEST_SKIP() << "python3 is needed";
    RCollection *c = manager.currentCollection();
    RStation s(c, 100);
    // Stations 1 to 4 get two entries each. Three of them are listed, so an unfiltered export has
    // at least 6 of these 8 and one filtered by "edited" has 3.
    for (int i : {1, 2, 3, 4}) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        ASSERT_GE(c->addHistoryEntry(s.accessionNumber(), QStringLiteral("edited S%1 twice").arg(i)), 0);
        ASSERT_GE(c->addHistoryEntry(s.accessionNumber(), QStringLiteral("checked S%1").arg(i)), 0);
    }
    // A filter text and the number of records it must give; -1 stands for no filter, where only a
    // lower bound is checked.
    struct Case
    {
        QString filter;
        int records;
    };
    // Stations 4, 1 and 2 are listed; 3 is not. The blank filter is not
    // trimmed: "checked S4" holds none of its two blanks in a row.
    const Case cases[] = {{QString(), -1}, {QStringLiteral("edited"), 3}, {QStringLiteral("  "), 0}};
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.filter.toStdString());
        // A driver for each case, so that pending() speaks for this case alone.
        modaltest::ModalDriver driver;
        driver.expect<DlgHistoryExportProperties>([&](DlgHistoryExportProperties *d) {
            EXPECT_EQ(d->stationSetBox()->currentIndex(), 0);
            d->filterEdit()->setText(k.filter);
            d->accept();
        });
        // A new name for each case, h0, h1 and h2, so no count can come from the file of an
        // earlier one.
        const QString out = dir.filePath(QStringLiteral("h%1").arg(n++));
        host.fileAnswers = {out};
        manager.exportStationHistory();
        EXPECT_EQ(driver.pending(), 0);
        ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
        const QString text = host.events.back().text;
        // The message begins with the number of records, so the text before the first blank is
        // what gets converted.
        const int reported = text.section(QLatin1Char(' '), 0, 0).toInt();
        if (k.records >= 0)
            EXPECT_EQ(reported, k.records) << qPrintable(text);
        else
            EXPECT_GE(reported, 6) << qPrintable(text);
        // Reads the file with tabs as separators and counts the rows that are not empty. A heading
        // line would be counted as well, so the equality below also means that the file has none.
        const QByteArray counted =
            python(QStringLiteral("import csv,sys\n"
                                  "print(sum(1 for r in csv.reader(open(sys.argv[1], newline='', "
                                  "encoding='utf-8'), delimiter='\\t') if r))"),
                   {out + QStringLiteral(".txt")});
        EXPECT_EQ(counted.trimmed().toInt(), reported) << counted.constData();
    }
}

} // namespace

} // namespace exportdialogs_test
