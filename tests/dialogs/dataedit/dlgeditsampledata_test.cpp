// The sample data editor on the five-station collection (CF6 and CF5):
// one row per variable of the current sample, the history lines of each
// kind of edit, the search over the rows, stores that fail, and error
// values that only the CF6 format keeps.

#include "dataeditfixture.h"
#include "modaldriver.h"
#include "testsupport.h"

#include "dlgeditsampledata.h"
#include "dlgselectitem.h"
#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "rsearchbox.h"

#include <QDir>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgeditsampledata_test {

using namespace dataedittest;

namespace {

// The tests edit one sample through the dialog's own slots, with the answers to its modal
// questions queued beforehand. The dialog collects an action and a detail text per edit and writes
// them only when its OK succeeds. The tests therefore compare actions() and details() before
// accept() and logged() after it.
class EditSampleDataTest : public StationEditTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside openCollection() leaves only that function. The macro ends
        // SetUp() as well, so that select() isn't called on a collection that didn't open.
        ASSERT_NO_FATAL_FAILURE(openCollection(QStringLiteral("Sample.hux")));
        // Station 1 and sample 2, both counted from zero. The dialog title counts from one and so
        // reads "3 / 4".
        select(1, 2);
    }
    // The dialog is shown at once because isVisible() is false for every button of a dialog that
    // isn't shown, which would make the visibility checks meaningless.
    std::unique_ptr<DlgEditSampleData> open()
    {
        std::unique_ptr<DlgEditSampleData> d(
            new DlgEditSampleData(nullptr, edited.get(), collection.get(), view.get()));
        d->show();
        return d;
    }
    // Sets the current row and the selection together, as a click would. The variable ids serve as
    // row numbers, since the table has one row per variable in that order.
    void pick(DlgEditSampleData &d, int row)
    {
        d.table()->selectionModel()->setCurrentIndex(d.table()->model()->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Queues the answer and returns; the input dialog comes up later, during the edit call. The
    // text is captured by value because this function's argument is gone by then.
    void answer(modaltest::ModalDriver &driver, const QString &text)
    {
        driver.expect<QInputDialog>([text](QInputDialog *in) {
            in->setTextValue(text);
            in->accept();
        });
    }
    // The pointer is kept until the box appears, so the string it points to must outlive the edit
    // call. Null means that the question's text isn't wanted.
    void yes(modaltest::ModalDriver &driver, QString *question = nullptr)
    {
        driver.expect<QMessageBox>([question](QMessageBox *box) {
            if (question)
                *question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
    }
    // Reads the lines from the files, not from the dialog. CF6 gives those of station 1, CF5 those
    // in the log of the whole collection. editLines() brings both to the "ACTION|details" form
    // that the tests compare.
    QStringList logged()
    {
        QStringList lines;
        if (GetParam() == 102) {
            auto reader = openReader(path);
            RStation s(reader.get(), 100);
            if (s.readData(1) == HUX::NoErr)
                lines = s.history();
        } else {
            QFile log(collection->logFilePath());
            if (log.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return editLines(lines);
    }
};

TEST_P(EditSampleDataTest, EditsOfTheSampleAreLoggedInOrderAndReadBack)
{
    auto d = open();
    const bool cf6 = GetParam() == 102;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Sample Data - 3 / 4"));
    EXPECT_EQ(d->table()->model()->rowCount(), 4);
    EXPECT_EQ(d->table()->model()->index(1, 1).data().toString(), QStringLiteral("7"));
    EXPECT_FALSE(d->button("cvalButton")->isEnabled()) << "no current row yet";
    EXPECT_EQ(d->button("cerrButton")->isVisible(), cf6);

    const HUXQualityFlagSet *scheme = collection->variable(SalinityId)->qualityFlagSet();
    const int last = scheme->flagCount() - 1;
    const QChar bad = QLatin1Char(scheme->flagCode(last));
    modaltest::ModalDriver driver;
    QString label;
    // Written out instead of using answer(), because the label of the input dialog is wanted too.
    driver.expect<QInputDialog>([&](QInputDialog *in) {
        label = in->labelText();
        in->setTextValue(QStringLiteral("8.25"));
        in->accept();
    });
    pick(*d, TemperatureId);
    EXPECT_TRUE(d->button("cvalButton")->isEnabled());
    d->valChange();
    EXPECT_EQ(label, QStringLiteral("Temperature [degC] @ Depth [m] = 20.000:\t\t\t"));
    pick(*d, BottleId);
    answer(driver, QStringLiteral("B2x"));
    d->valChange();
    pick(*d, SalinityId);
    // The same flag again is recorded too.
    for (int row : {last, last})
        driver.expect<DlgSelectItem>([row](DlgSelectItem *p) {
            p->list()->setCurrentRow(row);
            p->accept();
        });
    // Each call uses up one of the two queued choices. The second finds the flag already set, so
    // its line has the same code on both sides of the arrow.
    d->qfChange();
    d->qfChange();
    QString question;
    yes(driver, &question);
    // The depth goes last because every line quotes it as the sample's position. Deleted earlier,
    // it would turn the 20 in the other lines into the missing value -1e+10.
    pick(*d, DepthId);
    d->processDelete();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(question, QStringLiteral("Really want to delete Depth [m] value?"));
    // The braces hold the depth and the old value, and the new value follows the arrow. Value
    // edits write the depth as 20.000, flag edits as 20. In the last line the 20 is the deleted
    // depth itself.
    const QStringList expected = {
        QStringLiteral("EDITDATA|Temperature [degC] @ Depth [m] = {20.000:7} -> 8.25"),
        QStringLiteral("EDITDATA|Bottle @ Depth [m] = {20.000:B2} -> B2x"),
        QStringLiteral("EDITFLAGS|Salinity @ Depth [m] = {20:1} -> ") + bad,
        QStringLiteral("EDITFLAGS|Salinity @ Depth [m] = {20:") + bad + QStringLiteral("} -> ") + bad,
        // The primary value is gone by the time the line is made.
        QStringLiteral("DELETEDATA|Depth [m] @ Depth [m] = {-1e+10:20}"),
    };
    QStringList recorded;
    for (int i = 0; i < d->actions().size(); ++i)
        recorded << d->actions().at(i) + QLatin1Char('|') + d->details().at(i);
    EXPECT_EQ(recorded, expected);
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(logged(), expected);

    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(1), HUX::NoErr);
    // The station is sorted by depth when stored: the sample without a
    // depth moves to the end.
    const int n = back.sampleCount();
    ASSERT_EQ(n, 4);
    HUXVariable *t = reader->variable(TemperatureId);
    HUXVariable *depth = reader->variable(DepthId);
    int moved = -1;
    // The edited sample was number 2 and has moved, so it is found by its missing depth. No other
    // sample lacks one, which makes the match unique.
    for (int k = 0; k < n; ++k)
        if (HUX::isMissing(back.value(depth, k)))
            moved = k;
    ASSERT_GE(moved, 0);
    EXPECT_EQ(back.value(t, moved), 8.25);
    EXPECT_EQ(back.valueText(reader->variable(BottleId), moved), QStringLiteral("B2x"));
    EXPECT_EQ(back.qualityFlags(reader->variable(SalinityId))[moved], static_cast<quint8>(bad.toLatin1()));
    EXPECT_EQ(back.value(reader->variable(SalinityId), moved), 35.02) << "a flag-only change keeps the value";
    EXPECT_EQ(back.hasErrorValues(SalinityId), false);
    // Storing the edited value mustn't lose the temperature's error values. CF5 has no place for
    // them, so the answer there is false.
    EXPECT_EQ(back.hasErrorValues(TemperatureId), cf6);
}

TEST_P(EditSampleDataTest, ErrorValuesAndTheirButtons)
{
    if (GetParam() != 102) {
        auto d = open();
        EXPECT_FALSE(d->errorsEditable());
        EXPECT_FALSE(d->button("delErrButton")->isVisible());
        // The error column must stay at width 0 also after the table has been given a new size,
        // not just when first shown.
        d->resize(600, 560);
        EXPECT_EQ(d->table()->columnWidth(2), 0);
        return;
    }
    // A text variable has no error values to edit.
    auto d = open();
    pick(*d, BottleId);
    EXPECT_FALSE(d->button("cerrButton")->isEnabled());
    pick(*d, TemperatureId);
    EXPECT_TRUE(d->button("cerrButton")->isEnabled());
    modaltest::ModalDriver driver;
    answer(driver, QStringLiteral("0.75"));
    d->errorValChange();
    QString question;
    yes(driver, &question);
    // The deletion follows the change on the same row, so its line quotes the new error value:
    // 0.03 becomes 0.75, and then 0.75 is deleted.
    d->processErrorDelete();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(question, QStringLiteral("Really want to delete Temperature [degC] error value?"));
    EXPECT_EQ(d->details(), (QStringList{QStringLiteral("Temperature [degC] @ Depth [m] = {20.000:0.03} -> 0.75"),
                                         QStringLiteral("Temperature [degC] @ Depth [m] = {20:0.75}")}));
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(1), HUX::NoErr);
    const double *e = back.errorValues(reader->variable(TemperatureId));
    ASSERT_NE(e, nullptr);
    // The depths are untouched, so the samples keep their order and number 2 is still the edited
    // one. Its neighbour must keep its error value, compared in single precision because 0.02 has
    // no exact binary form.
    EXPECT_TRUE(HUX::isMissing(e[2]));
    EXPECT_FLOAT_EQ(static_cast<float>(e[1]), 0.02f);
}

TEST_P(EditSampleDataTest, SearchFindsOneMatchPerRowWithoutRegardToCase)
{
    auto d = open();
    struct Case
    {
        const char *text;
        int matches;
        int firstRow;
        int firstColumn;
    };
    // "e" is in the names of Depth, Temperature and Bottle, and nowhere in
    // Salinity's row; "b2" only in Bottle's value.
    const Case cases[] = {{"TEMP", 1, TemperatureId, 0}, {"b2", 1, BottleId, 1}, {"e", 3, DepthId, 0},
                          {"35.02", 1, SalinityId, 1}, {"xyz", 0, -1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        d->search()->lineEdit()->setText(QLatin1String(c.text));
        EXPECT_EQ(d->matchCount(), c.matches);
        if (c.matches > 0) {
            EXPECT_EQ(d->table()->currentIndex().row(), c.firstRow);
            EXPECT_EQ(d->table()->currentIndex().column(), c.firstColumn);
        }
    }
    // The box last held "xyz", so this is a real change of text and starts a new search, which
    // stands on match 0.
    d->search()->lineEdit()->setText(QStringLiteral("e"));
    d->findPreviousMatch();
    // Both directions wrap around: back from match 0 of 3 leads to 2, and forward from 2 leads to
    // 0.
    EXPECT_EQ(d->currentMatch(), 2);
    d->findNextMatch();
    EXPECT_EQ(d->currentMatch(), 0);
    d->search()->lineEdit()->clear();
    EXPECT_EQ(d->table()->currentIndex().row(), 0);
    EXPECT_TRUE(d->table()->selectionModel()->isRowSelected(0, QModelIndex()));
}

TEST_P(EditSampleDataTest, AFailingStoreKeepsTheEditsAndLogsNothing)
{
    // While a folder stands at this path the store fails; once it is removed, the same OK goes
    // through.
    const QString blocker = collection->dataDirectory() + QStringLiteral("~stores");
    ASSERT_TRUE(QDir().mkpath(blocker));
    auto d = open();
    pick(*d, TemperatureId);
    modaltest::ModalDriver driver;
    answer(driver, QStringLiteral("-3"));
    QString text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->accept();
    });
    // The edit uses the queued answer and the OK after it the message box, so the two expectations
    // must be queued in this order.
    d->valChange();
    d->accept();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The sample could not be stored"))) << text.toStdString();
    EXPECT_TRUE(d->isVisible());
    // The table still shows -3 after the failure, so the user can try again without typing it
    // anew.
    EXPECT_EQ(d->table()->model()->index(TemperatureId, 1).data().toString(), QStringLiteral("-3"));
    EXPECT_TRUE(logged().isEmpty());
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    ASSERT_TRUE(waitUntilWritable(*collection));
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    // One edit and two attempts give one line: the failed attempt left none, and the second didn't
    // record the edit twice.
    EXPECT_EQ(logged().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, EditSampleDataTest, ::testing::Values(102, 101),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 102 ? std::string("CF6") : std::string("CF5");
                         });

} // namespace

} // namespace dlgeditsampledata_test
