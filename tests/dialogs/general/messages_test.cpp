// The message box with details, the confirmation, the display table's
// clipboard text (read back by python's csv module), the About dialog's
// clipboard text and the update verdicts.

#include "generalhost.h"

#include "../../views/modaldriver.h"

#include "dlgcheckversion.h"
#include "dlgconfirmation.h"
#include "dlghuxversion.h"
#include "dlglogcomment.h"
#include "dlgmsgboxwithdetails.h"
#include "dlgstddisplaytable.h"
#include "rpixmapwidget.h"
#include "rsearchbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

namespace messages_test {

namespace {

using generaltest::StandInHost;

// Ends the box in each possible way and checks which one tells the caller to go on. The hint in
// the message, the Details button and the Undo button depend on two inputs: whether the log file
// exists, and whether Undo is offered.
TEST(MsgBoxWithDetails, DetailsReachTheViewerAndOnlyOkAccepts)
{
    StandInHost host;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("import.log"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    // Existence is enough for the box; the content plays no part.
    QFile(log).open(QIODevice::WriteOnly);
    {
        DlgMsgBoxWithDetails d(nullptr, QStringLiteral("Import"), QStringLiteral("Done."), log, true);
        EXPECT_EQ(d.message()->text(),
                  QStringLiteral("Done.\n\nClick 'Details' for further information."));
        d.show();
        // Details hands the path to the host's viewer and leaves the box open, so the user can
        // still choose between OK and Undo after reading.
        QTest::mouseClick(d.detailsButton(), Qt::LeftButton);
        EXPECT_EQ(host.viewed, QStringList{log});
        EXPECT_EQ(host.createFlags, QList<bool>{false});
        EXPECT_TRUE(d.isVisible());
        // ASSERT instead of EXPECT, because the next line dereferences the button and the pointer
        // is null when Undo is not offered.
        ASSERT_NE(d.undoButton(), nullptr);
        QTest::mouseClick(d.undoButton(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // Escape and the close button end the box as Undo does; OK alone
    // accepts, with or without Undo offered.
    struct Way
    {
        const char *name;
        bool withUndo;
        int result;
    };
    const Way ways[] = {{"Escape", true, QDialog::Rejected}, {"close", true, QDialog::Rejected},
                        {"OK", true, QDialog::Accepted},     {"Escape", false, QDialog::Rejected},
                        {"close", false, QDialog::Rejected}, {"OK", false, QDialog::Accepted}};
    for (const Way &way : ways) {
        SCOPED_TRACE(std::string(way.name) + (way.withUndo ? " with Undo" : " without Undo"));
        // A fresh box for each way, since a QDialog keeps its result and an earlier answer would
        // hide a missing one.
        DlgMsgBoxWithDetails d(nullptr, QStringLiteral("Import"), QStringLiteral("Done."), log, way.withUndo);
        d.show();
        const QString name = QString::fromLatin1(way.name);
        if (name == QLatin1String("Escape"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else if (name == QLatin1String("close"))
            d.close();
        else
            QTest::mouseClick(d.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Rejected is 0, which is also the result of a dialog nobody has answered. For Escape and
        // close it is therefore the check of isVisible below that proves the box has ended.
        EXPECT_EQ(d.result(), way.result);
        EXPECT_FALSE(d.isVisible());
    }
    // No file, or one that is not there: no Details and no hint.
    for (const QString &path : {QString(), dir.filePath(QStringLiteral("missing.log"))}) {
        // An empty path and a path to a file that does not exist must behave alike: the caller may
        // pass whichever it has without testing it first.
        DlgMsgBoxWithDetails d(nullptr, QStringLiteral("Import"), QStringLiteral("Done."), path, false);
        EXPECT_TRUE(d.detailsButton()->isHidden());
        EXPECT_EQ(d.message()->text(), QStringLiteral("Done."));
        // The two buttons differ here: Details exists but is hidden, while Undo is not created at
        // all, so code using undoButton() has to test for null.
        EXPECT_EQ(d.undoButton(), nullptr);
    }
}

// All four buttons accept the dialog, also the two No buttons, so the result only tells a button
// from Escape. Which button it was stands in the answer alone: 1 Yes, 2 Yes to all, 0 No, 3 No to
// all, and -1 after Escape.
TEST(Confirmation, EveryWayOfClosingGivesItsAnswer)
{
    struct Case
    {
        int way; // 0..3 the buttons, 4 Escape
        int answer;
        int result;
    };
    const Case cases[] = {{0, 1, QDialog::Accepted}, {1, 2, QDialog::Accepted},
                          {2, 0, QDialog::Accepted}, {3, 3, QDialog::Accepted},
                          {4, -1, QDialog::Rejected}};
    for (const Case &c : cases) {
        // 99 is no answer of the dialog, so an answer that was never written fails the comparison
        // in every case.
        int answer = 99;
        DlgConfirmation d(nullptr, QStringLiteral("Confirm Station Replace"),
                          QStringLiteral("Station: 12 already in collection!\nReplace it?"), &answer);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Confirm Station Replace"));
        EXPECT_FALSE(d.text()->isEnabled());
        d.show();
        // The order must follow the numbers of Case::way: the second button here is Yes to all,
        // not No.
        QPushButton *buttons[] = {d.yesButton(), d.yesToAllButton(), d.noButton(),
                                  d.noToAllButton()};
        if (c.way < 4)
            QTest::mouseClick(buttons[c.way], Qt::LeftButton);
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(answer, c.answer) << c.way;
        EXPECT_EQ(d.result(), c.result) << c.way;
    }
}

// Splits the text with python's csv reader (tab as delimiter), one list per
// line.
QList<QStringList> csvRows(const QString &text)
{
    // The script insists on a final line feed and on no carriage return, then cuts off that last
    // line feed, as split would otherwise add an empty row. QUOTE_NONE keeps quote marks as
    // ordinary characters. A failed assert ends the script before it prints any JSON.
    const QByteArray out = generaltest::python(QStringLiteral(
        "import csv,sys,json\n"
        "data=sys.stdin.buffer.read().decode('utf-8')\n"
        "assert data.endswith('\\n') and '\\r' not in data\n"
        "print(json.dumps(list(csv.reader(data[:-1].split('\\n'), delimiter='\\t', quoting=csv.QUOTE_NONE))))"),
        {}, text.toUtf8());
    QList<QStringList> rows;
    // Text that is no JSON gives an empty array here and so no rows, which the size checks of the
    // callers notice.
    for (const QJsonValue &row : QJsonDocument::fromJson(out).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// The text is compared twice: its start literally, for the exact layout, and then as a whole
// through csvRows, to show that another program splits it into the same cells.
TEST(StdDisplayTable, ClipboardTextReadsBackIntoTheSameCells)
{
    const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Value")};
    // The table is given by columns, not by rows: columns.at(1).at(2) is the "3.5" of the third
    // row. The accented letter takes two bytes in UTF-8 and would show a wrong encoding on the way
    // to python.
    const QList<QStringList> columns = {
        {QStringLiteral("alpha"), QStringLiteral("b\u00e9ta"), QStringLiteral("gamma")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3.5")}};
    DlgStdDisplayTable d(nullptr, QStringLiteral("Table"), &headers, columns, {50, 50}, nullptr,
                         600, 400, -1);
    modaltest::ModalDriver driver;
    // The answer has to be arranged before processSave, which shows the message box itself.
    // pending() at 0 afterwards proves that the box did come.
    driver.expect<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Copying to Clipboard"));
        EXPECT_EQ(box->text(), QStringLiteral("Table copied to clipboard"));
        box->accept();
    });
    d.processSave();
    EXPECT_EQ(driver.pending(), 0);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\tName\tValue\n   1:\talpha\t1\n")));
    const QList<QStringList> rows = csvRows(text);
    // One header line and three rows. ASSERT, since the at() calls below must not run past the
    // end.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0), QStringList({QString(), headers.at(0), headers.at(1)}));
    // The row label is the number padded to four places and a colon, so row 0 reads "   1:". It
    // fills a first field of its own, which is why the header line starts with an empty field.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows.at(r + 1), QStringList({QStringLiteral("%1:").arg(r + 1, 4),
                                               columns.at(0).at(r), columns.at(1).at(r)}));
    // Without headers: no header line, the table keeps numbered headers.
    DlgStdDisplayTable bare(nullptr, QStringLiteral("Table"), nullptr, columns, {50, 50}, nullptr,
                            0, 0, -1);
    // A width and height of 0 leave the choice to the dialog, which then takes 461 by 477.
    EXPECT_EQ(bare.size(), QSize(461, 477));
    EXPECT_EQ(csvRows(bare.clipboardText()).size(), 3);
    EXPECT_EQ(bare.table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
}

// Row 0 holds the word twice, in columns 2 and 4, and row 2 once, in column 1. The matches are
// therefore two rows, not three cells, and upper and lower case count as equal.
TEST(StdDisplayTable, SearchCountsARowOnceAtItsLeftmostCell)
{
    const QStringList headers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                 QStringLiteral("d"), QStringLiteral("e")};
    const QList<QStringList> columns = {
        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("key")},
        {QStringLiteral("KEY"), QStringLiteral("y"), QStringLiteral("z")},
        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
        {QStringLiteral("key"), QStringLiteral("y"), QStringLiteral("z")}};
    // The last argument preselects row 1, which holds no match. So it can be told apart from any
    // row the search goes to.
    DlgStdDisplayTable d(nullptr, QStringLiteral("T"), &headers, columns, {}, nullptr, 0, 0, 1);
    QTableWidget *t = d.table();
    EXPECT_TRUE(t->selectionModel()->isRowSelected(1, QModelIndex()));
    // Setting the text is enough to start the search; it lands on the first match from the top.
    d.search()->lineEdit()->setText(QStringLiteral("key"));
    EXPECT_EQ(t->currentRow(), 0);
    EXPECT_EQ(t->currentColumn(), 2);
    // If cells were counted, the next match would be column 4 of the same row 0. Row 2 shows that
    // the rest of the row is skipped.
    d.findNextMatch();
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_EQ(t->currentColumn(), 1);
    // Row 2 is the last match, so the search wraps to row 0, and the step back from there wraps to
    // row 2 again.
    d.findNextMatch();
    EXPECT_EQ(t->currentRow(), 0);
    d.findPreviousMatch();
    EXPECT_EQ(t->currentRow(), 2);
    // Clearing returns to the preselected row.
    d.search()->clearClicked();
    EXPECT_TRUE(t->selectionModel()->isRowSelected(1, QModelIndex()));
}

TEST(StdDisplayTable, ShortEmptyAndMissingColumnsAreSafe)
{
    const QStringList oneHeader = {QStringLiteral("only")};
    // A short second column, headers and tool tips shorter than the columns,
    // a preselected row beyond the rows, and no columns at all.
    DlgStdDisplayTable d(nullptr, QStringLiteral("T"), &oneHeader,
                         {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1")}, {}},
                         {50, 50, 50, 50}, &oneHeader, 300, 200, 7);
    d.show();
    // The longest column sets the number of rows. Cells missing in shorter columns still get an
    // item with an empty text, so item(1, 1) is not null.
    EXPECT_EQ(d.table()->rowCount(), 2);
    EXPECT_EQ(d.table()->item(1, 1)->text(), QString());
    // Every line has three tabs, one before each column, whatever is missing. In the second row
    // only "b" is there, and the two tabs after it keep the places of the empty cells.
    EXPECT_EQ(d.clipboardText(), QStringLiteral("\tonly\t\t\n   1:\ta\t1\t\n   2:\tb\t\t\n"));
    // Clearing goes back to the preselected row, which is 7 here in a table of two rows, so this
    // pair of calls runs the case in which that row does not exist.
    d.search()->lineEdit()->setText(QStringLiteral("b"));
    d.search()->clearClicked();
    DlgStdDisplayTable empty(nullptr, QStringLiteral("T"), nullptr, {}, {10}, nullptr, 300, 200, 0);
    empty.show();
    EXPECT_EQ(empty.table()->rowCount(), 0);
    // Without columns there is no text at all, not even an empty header line.
    EXPECT_TRUE(empty.clipboardText().isEmpty());
}

TEST(StdDisplayTable, ColumnWidthsArePercentagesOfTheDialogLessAMargin)
{
    // 50 * (600 - 50) / 103 is 27500 / 103, which integer division cuts to 266.
    EXPECT_EQ(DlgStdDisplayTable::columnWidth(50, 600), 266);
    // The same numbers would give 50 * 150 / 103 = 72 for a width of 200. The expected 84 shows
    // that a narrow dialog is reckoned differently.
    EXPECT_EQ(DlgStdDisplayTable::columnWidth(50, 200), 84);
    const QStringList headers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    DlgStdDisplayTable d(nullptr, QStringLiteral("T"), &headers,
                         {{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}},
                         {50, 20}, nullptr, 600, 300, -1);
    d.show();
    // The width is read from the shown dialog. Multiplying comes before dividing: 550 / 103 would
    // already be cut to 5 and the column would end up at 250 instead of 266. The third column has
    // no percentage and is left unchecked.
    EXPECT_EQ(d.table()->columnWidth(0), 50 * (d.width() - 50) / 103);
    EXPECT_EQ(d.table()->columnWidth(1), 20 * (d.width() - 50) / 103);
}

TEST(HUXVersion, ClipboardHoldsFourHeaderLinesAndTenFacts)
{
    StandInHost host;
    for (int i = 0; i < 10; ++i)
        host.about << QStringLiteral("value %1").arg(i);
    QCoreApplication::instance()->setProperty("Copyright", QStringLiteral("(c) the makers"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    DlgHUXVersion d(nullptr, QStringLiteral("/nonexistent/hux_about-logo.png"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("About Tidescope"));
    // A missing banner picture leaves no empty band: the band names the
    // program, its version and copyright. The size is fixed.
    ASSERT_NE(d.title(), nullptr);
    EXPECT_TRUE(d.title()->text().contains(QCoreApplication::applicationName())) << d.title()->text().toStdString();
    EXPECT_TRUE(d.title()->text().contains(QStringLiteral("(c) the makers"))) << d.title()->text().toStdString();
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    d.clipboardCopy();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4 + 10 + 1);
    EXPECT_EQ(lines.at(1), QStringLiteral("example.org"));
    EXPECT_EQ(lines.at(2), QStringLiteral("(c) the makers"));
    EXPECT_TRUE(lines.at(3).isEmpty());
    EXPECT_EQ(lines.at(4), QStringLiteral("Version:\tvalue 0"));
    EXPECT_EQ(lines.at(13), QStringLiteral("Temp Directory:\tvalue 9"));
    EXPECT_TRUE(lines.at(14).isEmpty());
}

TEST(CheckVersion, VerdictAndLinkToTheDownloadPage)
{
    // The number is the outcome of a version comparison: above 0 the server has a newer one. The
    // -3 shows that any negative value, not only 0, counts as up to date.
    const std::pair<int, const char *> cases[] = {
        {1, "A newer HUX version is available for download."},
        {0, "You already have the latest HUX version installed."},
        {-3, "You already have the latest HUX version installed."}};
    for (const auto &c : cases) {
        DlgCheckVersion d(nullptr, QStringLiteral("5.2.1"), QStringLiteral("x"), c.first,
                          QStringLiteral("https://example.org//"));
        EXPECT_EQ(d.message(), QLatin1String(c.second));
        // The root is given with two slashes at its end, yet one remains in the page address.
        EXPECT_EQ(d.downloadPage(), QStringLiteral("https://example.org/en/software/download/"));
        QString opened;
        // The label does not open links by itself but only reports them, so the test listens to
        // the signal and emits it by hand; no browser starts.
        QObject::connect(d.linkLabel(), &QLabel::linkActivated,
                         [&](const QString &link) { opened = link; });
        EXPECT_FALSE(d.linkLabel()->openExternalLinks());
        emit d.linkLabel()->linkActivated(d.downloadPage());
        EXPECT_EQ(opened, d.downloadPage());
    }
}

TEST(LogComment, TextExactlyAsTypedOnlyWhenAccepted)
{
    // Blanks at both ends and a tab inside show that the text is neither trimmed nor simplified.
    const QString typed = QStringLiteral("  two\tfields ");
    for (bool ok : {true, false}) {
        DlgLogComment d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Log File Comment"));
        // The timer can only fire once execForComment runs its event loop, so it must be set
        // before that call. The lambda refers to d and ok, which both outlive the loop.
        QTimer::singleShot(0, [&] {
            d.line()->setText(typed);
            if (ok)
                d.accept();
            else
                d.reject();
        });
        EXPECT_EQ(d.execForComment(), ok ? typed : QString());
    }
}

} // namespace

} // namespace messages_test
