// The spreadsheet layout dialog: which lines it lists, how the label
// preview splits a line, how the three line boxes follow each other, what
// OK and Cancel leave in the reader, and the refusal of a labels or units
// line the file does not have.

#include "dlgspreadsheetproperties.h"

#include "../../views/modaldriver.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace dlgspreadsheetproperties_test {

namespace {

constexpr int Tab = 0, Semicolon = 1, Comma = 2, Space = 3;

class SpreadSheetPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A reader of the text as it stands after the header reading: labels on
    // line 1, data from line 2, tab-separated, -999 as missing value.
    RSpreadSheetFileReader *readerOf(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("columns%1.txt").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        reader = std::make_unique<RSpreadSheetFileReader>(nullptr, path, path, 0.1, 1.0);
        reader->labelLine = reader->unitsLine = 1;
        reader->firstDataLine = 2;
        reader->separator = QLatin1Char('\t');
        reader->missingValues = {-999.0};
        return reader.get();
    }
    static QByteArray numberedLines(int n)
    {
        QByteArray text;
        for (int i = 1; i <= n; ++i)
            text += "line\t" + QByteArray::number(i) + "\n";
        return text;
    }
    static QStringList labels(const DlgSpreadSheetProperties &d)
    {
        QStringList out;
        for (int r = 0; r < d.labelsList()->count(); ++r)
            out << d.labelsList()->item(r)->text();
        return out;
    }

    QTemporaryDir dir;
    int files = 0;
    RMessageLog log;
    std::unique_ptr<RSpreadSheetFileReader> reader;
};

TEST_F(SpreadSheetPropertiesTest, ListsTheFirstHundredLinesNumberedAndMoreReadsOnToTheEnd)
{
    struct Case
    {
        int lines;
        int listedAtFirst;
        bool moreEnabled;
    } cases[] = {{40, 40, false}, {100, 100, false}, {150, 100, true}, {250, 100, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        DlgSpreadSheetProperties d(nullptr, readerOf(numberedLines(c.lines)), &log);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Spreadsheet File Properties"));
        ASSERT_EQ(d.linesList()->count(), c.listedAtFirst);
        EXPECT_EQ(d.linesList()->item(0)->text(), QStringLiteral("  1: line\t1"));
        EXPECT_EQ(d.linesList()->item(c.listedAtFirst - 1)->text(),
                  QStringLiteral("%1: line\t%2").arg(c.listedAtFirst, 3).arg(c.listedAtFirst));
        EXPECT_EQ(d.moreButton()->isEnabled(), c.moreEnabled);
        d.moreButton()->click();
        EXPECT_EQ(d.linesList()->count(), qMin(c.lines, c.listedAtFirst + 100));
        EXPECT_EQ(d.moreButton()->isEnabled(), c.lines > c.listedAtFirst + 100);
        d.reject();
    }
}

TEST_F(SpreadSheetPropertiesTest, PreviewSplitsTheLabelsLineWithTheChosenSeparatorAndQuote)
{
    struct Case
    {
        const char *line;
        int separator;
        const char *quote;
        QStringList fields;
    } cases[] = {
        {"Cruise   Station \t Depth ", Space, "\"", {"Cruise", "Station", "Depth"}},
        {"a;\"b;c\";d", Semicolon, "\"", {"a", "b;c", "d"}},
        {"a;'b;c';d", Semicolon, "'", {"a", "b;c", "d"}},
        // Without a quotation string a quote is a character like any other.
        {"a;\"b;c\";d", Semicolon, "", {"a", "\"b", "c\"", "d"}},
        {"a\t\tb", Tab, "\"", {"a", "", "b"}},
        {"x,y [m],z", Comma, "\"", {"x", "y [m]", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        DlgSpreadSheetProperties d(nullptr, readerOf(QByteArray(c.line) + "\n1\t2\t3\n"), &log);
        d.quoteEdit()->setText(QString::fromLatin1(c.quote));
        d.separatorBox()->setCurrentIndex(c.separator);
        EXPECT_EQ(labels(d), c.fields);
        d.reject();
    }
}

TEST_F(SpreadSheetPropertiesTest, ShowsTheReaderSettingsAndPicksTheLabelsLineByClick)
{
    RSpreadSheetFileReader *r = readerOf(numberedLines(20));
    r->labelLine = r->unitsLine = 3;
    r->firstDataLine = 5;
    r->separator = QLatin1Char(';');
    r->missingValues = {-999.0, -99.9, 1e10};
    DlgSpreadSheetProperties d(nullptr, r, &log);
    EXPECT_EQ(d.separatorBox()->currentText(), QStringLiteral(";"));
    EXPECT_EQ(d.quoteEdit()->text(), QStringLiteral("\""));
    EXPECT_EQ(d.indicatorsEdit()->text(), QStringLiteral("-999 -99.9 1e+10"));
    EXPECT_EQ(d.headerLineBox()->value(), 3);
    EXPECT_EQ(d.dataLineBox()->value(), 5);
    EXPECT_EQ(d.dataLineBox()->minimum(), 3);
    EXPECT_EQ(d.linesList()->currentRow(), 2);

    d.separatorBox()->setCurrentIndex(Tab);
    d.linesList()->setCurrentRow(6);
    EXPECT_EQ(d.headerLineBox()->value(), 7);
    EXPECT_EQ(d.unitsLineBox()->value(), 7);
    EXPECT_EQ(d.dataLineBox()->value(), 8);
    EXPECT_EQ(labels(d), (QStringList{"line", "7"}));

    d.unitsLineBox()->setValue(9);
    EXPECT_EQ(d.dataLineBox()->value(), 10);
    EXPECT_EQ(d.headerLineBox()->value(), 7);

    // A labels line beyond the listed ones reads on to it.
    d.headerLineBox()->setValue(15);
    EXPECT_EQ(d.linesList()->currentRow(), 14);
    d.reject();
}

TEST_F(SpreadSheetPropertiesTest, OkWritesTheLayoutIntoTheReaderAndClosesTheFile)
{
    RSpreadSheetFileReader *r = readerOf("# made by hand\nCruise,Depth,Temp\n,m,degC\nA,10,5.5\n");
    r->labelLine = r->unitsLine = 1;
    DlgSpreadSheetProperties d(nullptr, r, &log);
    d.separatorBox()->setCurrentIndex(Comma);
    d.quoteEdit()->clear();
    d.headerLineBox()->setValue(2);
    d.unitsLineBox()->setValue(3);
    d.indicatorsEdit()->setText(QStringLiteral("-999  -99.9 abc"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(r->separator, QLatin1Char(','));
    EXPECT_EQ(r->labelLine, 2);
    EXPECT_EQ(r->unitsLine, 3);
    EXPECT_EQ(r->firstDataLine, 4);
    EXPECT_EQ(r->columns, (QStringList{"Cruise", "Depth [m]", "Temp [degC]"}));
    EXPECT_EQ(r->missingValues, (QList<double>{-999.0, -99.9}));
    EXPECT_TRUE(r->quoteChar().isNull());
    EXPECT_FALSE(r->isOpen());
}

TEST_F(SpreadSheetPropertiesTest, CancelLeavesEveryReaderSettingAndClosesTheFile)
{
    RSpreadSheetFileReader *r = readerOf("a\tb\n1\t2\n3\t4\n");
    r->columns = QStringList{"a", "b"};
    DlgSpreadSheetProperties d(nullptr, r, &log);
    ASSERT_TRUE(r->isOpen());
    d.separatorBox()->setCurrentIndex(Space);
    d.quoteEdit()->setText(QStringLiteral("'"));
    d.linesList()->setCurrentRow(1);
    d.indicatorsEdit()->setText(QStringLiteral("7"));
    d.reject();
    EXPECT_EQ(r->separator, QLatin1Char('\t'));
    EXPECT_EQ(r->quoteChar(), QLatin1Char('"'));
    EXPECT_EQ(r->labelLine, 1);
    EXPECT_EQ(r->unitsLine, 1);
    EXPECT_EQ(r->firstDataLine, 2);
    EXPECT_EQ(r->missingValues, QList<double>{-999.0});
    EXPECT_EQ(r->columns, (QStringList{"a", "b"}));
    EXPECT_FALSE(r->isOpen());
}

TEST_F(SpreadSheetPropertiesTest, OkRefusesALabelsOrUnitsLinePastTheEndOfTheFile)
{
    struct Case
    {
        const char *name;
        int labelLine;
        int unitsLine;
    } cases[] = {{"labels line", 6, 6}, {"units line", 2, 9}, {"last line is fine", 5, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RSpreadSheetFileReader *r = readerOf("a\tb\n1\t2\n3\t4\n5\t6\n7\t8\n");
        r->columns = QStringList{"a", "b"};
        DlgSpreadSheetProperties d(nullptr, r, &log);
        d.headerLineBox()->setValue(c.labelLine);
        d.unitsLineBox()->setValue(c.unitsLine);
        const bool refused = c.labelLine > 5 || c.unitsLine > 5;
        modaltest::ModalDriver driver;
        QString text;
        if (refused)
            driver.expect<QMessageBox>([&text](QMessageBox *box) {
                text = box->text();
                box->accept();
            });
        d.accept();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        if (refused) {
            EXPECT_TRUE(text.contains(QStringLiteral("beyond the end of the file")));
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(r->labelLine, 1);
            EXPECT_EQ(r->columns, (QStringList{"a", "b"}));
            // Still open: the user can pick another line.
            EXPECT_TRUE(r->isOpen());
            d.reject();
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(r->columns, (QStringList{"7", "8"}));
        }
        EXPECT_FALSE(r->isOpen());
    }
}

} // namespace

} // namespace dlgspreadsheetproperties_test
