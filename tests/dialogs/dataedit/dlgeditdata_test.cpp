// The station data editor on a five-station CF6 collection and its CF5
// twin: the history lines of each kind of edit, in order and with the
// details as the user made them; batches of twenty; values, flags and
// error values read back through a second reader; stores that fail keep
// the dialog open with its edits; no station gains an error store.

#include "dataeditfixture.h"
#include "modaldriver.h"
#include "testsupport.h"

#include "dlgeditdata.h"
#include "dlgselectitem.h"
#include "huxqualityflagset.h"
#include "missingvalues.h"

#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgeditdata_test {

using namespace dataedittest;

namespace {

// Runs the editor on a real collection on disk, once for each format, by calling its edit methods
// directly with queued answers for the boxes they open. An edit changes what the dialog shows and
// adds an entry to actions() and details(); the files follow only with accept. The tests therefore
// compare those lists first, then the lines found by logged() and the values read through a second
// RCollection. The dialog opens on the variable named by the host and on the view's current
// sample, so both are set before open().
class EditDataTest : public StationEditTest
{
protected:
    // A failed ASSERT in openCollection leaves only that function. The wrapper makes SetUp stop as
    // well, as select would otherwise use a view that was never made.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openCollection(QStringLiteral("Edit.hux")));
        select(0, 0);
    }
    // The dialog gets plain pointers to the fixture's objects, and the working copy it edits is
    // the one select made last. A test that wants another station or variable therefore calls
    // select or sets host.variable first.
    std::unique_ptr<DlgEditData> open()
    {
        std::unique_ptr<DlgEditData> d(new DlgEditData(nullptr, edited.get(), collection.get(), view.get()));
        d->show();
        return d;
    }
    // Replaces the selection, so an empty list leaves nothing selected. Column 0 stands for the
    // whole row through the Rows flag, and the row number is also the sample number.
    void selectRows(DlgEditData &d, std::initializer_list<int> rows)
    {
        QItemSelectionModel *s = d.table()->selectionModel();
        s->clearSelection();
        for (int r : rows)
            s->select(d.table()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The history lines of a station in the files (CF6), or the lines of
    // the collection log that name it (CF5), action and details.
    QStringList logged(int station)
    {
        QStringList lines;
        if (format() == 102) {
            auto reader = openReader(path);
            RStation s(reader.get(), 100);
            // The marker text makes a comparison fail visibly. An empty list would pass for a
            // station without edits, which is what the failing store test expects.
            if (s.readData(station) != HUX::NoErr)
                return {QStringLiteral("unreadable")};
            lines = s.history();
        } else {
            // This log covers the whole collection, so the lines are picked by station label. A
            // plain search is enough with S0 to S4, since no label is the beginning of another.
            QFile log(collection->logFilePath());
            if (log.open(QIODevice::ReadOnly))
                for (const QString &l : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
                    if (l.contains(QStringLiteral("S%1").arg(station)))
                        lines << l;
        }
        return editLines(lines);
    }
};

TEST_P(EditDataTest, DeletingFortyFiveValuesRecordsLinesOfTwentyTwentyAndFive)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Data - Temperature [degC]"));
    // Sample 0, current in the view since SetUp, is selected when the dialog opens.
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("1 of 45 samples selected"));
    d->selectAll();
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("All 45 samples selected"));
    // A new value can be entered for a single row, as the next test shows, but not for 45 at once;
    // deleting has no such limit.
    EXPECT_FALSE(d->button("cvalButton")->isEnabled());
    EXPECT_TRUE(d->button("deleteButton")->isEnabled());

    modaltest::ModalDriver driver;
    QString question;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    d->processDelete();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(question, QStringLiteral("Really want to delete 45 values?"));
    ASSERT_EQ(d->actions(), (QStringList{QStringLiteral("DELETEDATA"), QStringLiteral("DELETEDATA"), QStringLiteral("DELETEDATA")}));
    QStringList expected;
    // The lines cover samples 0 to 19, 20 to 39 and 40 to 44, qMin ending the last one at 45.
    // Sample 7 appears as 70:7, since station 0 has depth 10 k and temperature k.
    for (int line = 0; line < 3; ++line) {
        QStringList items;
        for (int k = line * 20; k < qMin(45, line * 20 + 20); ++k)
            items << QStringLiteral("%1:%2").arg(10 * k).arg(k);
        expected << QStringLiteral("Temperature [degC] @ Depth [m] = {") + items.join(QLatin1Char(' '))
                        + QLatin1Char('}');
    }
    EXPECT_EQ(d->details(), expected);
    // Column 1 holds the values, so the table shows the deletion before anything is stored.
    EXPECT_EQ(d->table()->model()->index(7, 1).data().toString(), QString());

    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    QStringList lines;
    for (const QString &e : expected)
        lines << QStringLiteral("DELETEDATA|") + e;
    EXPECT_EQ(logged(0), lines);

    auto reader = openReader(path);
    ASSERT_NE(reader, nullptr);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    // Every value is gone; a variable without values may keep no store.
    HUXVariable *temperature = reader->variable(TemperatureId);
    EXPECT_EQ(back.varSampleCount(TemperatureId), 0);
    const quint8 missing = static_cast<quint8>(temperature->missingValueQualityFlag());
    // May be null when the variable has no store left, hence the test in the loop; the values must
    // read as missing either way.
    const quint8 *f = back.qualityFlags(temperature);
    for (int k = 0; k < 45; ++k) {
        quint8 flag = 0;
        EXPECT_TRUE(HUX::isMissing(back.value(temperature, k, &flag))) << k;
        if (f) {
            EXPECT_EQ(flag, missing) << k;
        }
    }
    // The depths stay.
    EXPECT_EQ(back.varValues(reader->variable(DepthId), false)[44], 440.0);
}

TEST_P(EditDataTest, SingleChangesAreRecordedInOrderAndReadBack)
{
    auto d = open();
    struct Step
    {
        int row;
        const char *answer;
        bool recorded;
    };
    // Sample 2 holds 2 (temperature 5·0 + 2).
    const Step steps[] = {
        {2, "7.5", true},         // a change
        {2, "7.5", false},        // the same value again
        {2, "7.5000000001", false}, // within one part in 10^9
        {2, "warm", false},       // no number
        {2, "2", true},           // back to the old value: a change too
        {3, "-1.25", true},
    };
    // The steps build on each other: row 2 goes from 2 to 7.5, stays there for three refused
    // entries and returns to 2. The third entry differs from 7.5 by 1e-10, about 1.3e-11 of the
    // value and so well under the limit of 1e-9.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.answer);
        selectRows(*d, {s.row});
        EXPECT_TRUE(d->button("cvalButton")->isEnabled());
        modaltest::ModalDriver driver;
        QString title, label;
        driver.expect<QInputDialog>([&](QInputDialog *in) {
            title = in->windowTitle();
            label = in->labelText();
            in->setTextValue(QLatin1String(s.answer));
            in->accept();
        });
        // Counted before each step, so that a refused entry shows as a list that did not grow.
        const int before = d->actions().size();
        d->valChange();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(title, QStringLiteral("Enter new data value"));
        EXPECT_EQ(label, QStringLiteral("Temperature [degC] @ Depth [m] = %1.000:").arg(10 * s.row));
        EXPECT_EQ(d->actions().size(), before + (s.recorded ? 1 : 0));
    }
    // The second entry names 7.5 as the old value, the result of the first edit and not what the
    // file holds. Both changes stay in the list although together they cancel out.
    EXPECT_EQ(d->details(), (QStringList{QStringLiteral("Temperature [degC] @ Depth [m] = {20.000:2} -> 7.5"),
                                         QStringLiteral("Temperature [degC] @ Depth [m] = {20.000:7.5} -> 2"),
                                         QStringLiteral("Temperature [degC] @ Depth [m] = {30.000:3} -> -1.25")}));

    // Quality flags of two samples.
    const HUXQualityFlagSet *scheme = collection->variable(TemperatureId)->qualityFlagSet();
    // The last flag of the scheme is used by its position, so the test need not know its code. It
    // only has to differ from the '1' that the fixture gives every sample.
    const int last = scheme->flagCount() - 1;
    const char bad = scheme->flagCode(last);
    selectRows(*d, {10, 11});
    {
        modaltest::ModalDriver driver;
        QString title;
        driver.expect<DlgSelectItem>([&](DlgSelectItem *pick) {
            title = pick->windowTitle();
            pick->list()->setCurrentRow(last);
            pick->accept();
        });
        d->qfChange();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(title, QStringLiteral("Edit Quality Flags"));
    }
    // Both samples go into one line. Flags are listed with the short depth, 100 for row 10, while
    // a single value change writes it with three decimals.
    EXPECT_EQ(d->details().last(),
              QStringLiteral("Temperature [degC] @ Depth [m] = {100:1 110:1} -> ") + QLatin1Char(bad));
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    const QStringList lines = logged(0);
    // Three value changes and one flag change; the refused entries leave no line.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("EDITDATA|")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("{20.000:7.5} -> 2")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("EDITFLAGS|")));

    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    HUXVariable *t = reader->variable(TemperatureId);
    EXPECT_EQ(back.value(t, 2), 2.0);
    EXPECT_EQ(back.value(t, 3), -1.25);
    const quint8 *f = back.qualityFlags(t);
    // Sample 3 was given a new value and no flag of its own, so its flag must be the variable's
    // default one.
    EXPECT_EQ(f[3], static_cast<quint8>(t->defaultQualityFlag()));
    EXPECT_EQ(f[10], static_cast<quint8>(bad));
    EXPECT_EQ(f[11], static_cast<quint8>(bad));
    // The neighbour of the two changed samples keeps the flag it was made with.
    EXPECT_EQ(f[12], '1');
}

TEST_P(EditDataTest, ErrorValuesOnlyWhereTheFormatKeepsThem)
{
    auto d = open();
    const bool cf6 = format() == 102;
    EXPECT_EQ(d->errorsEditable(), cf6);
    EXPECT_EQ(d->button("cerrButton")->isVisible(), cf6);
    EXPECT_EQ(d->button("delErrButton")->isVisible(), cf6);
    d->resize(600, 560);
    // Checked after a resize, because a new layout of the columns must not give the hidden error
    // column a width again. In CF6 the same column has to be visible.
    EXPECT_EQ(d->table()->columnWidth(2) == 0, !cf6);
    if (cf6) {
        selectRows(*d, {4});
        modaltest::ModalDriver driver;
        QString label;
        driver.expect<QInputDialog>([&](QInputDialog *in) {
            label = in->labelText();
            // Sample 4 was made with the error 0.01 * (4 + 1), and the box must offer it for
            // editing.
            EXPECT_EQ(in->textValue(), QStringLiteral("0.05"));
            in->setTextValue(QStringLiteral("0.5"));
            in->accept();
        });
        // Both answers are queued ahead in the order they are needed: the input box belongs to
        // errorValChange, the question to processErrorDelete further down.
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            EXPECT_EQ(box->text(), QStringLiteral("Really want to delete 2 error values?"));
            box->button(QMessageBox::Yes)->click();
        });
        d->errorValChange();
        EXPECT_EQ(label, QStringLiteral("Error Temperature [degC] @ Depth [m] = 40.000:\t\t\t"));
        selectRows(*d, {5, 6});
        d->processErrorDelete();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(d->actions(), (QStringList{QStringLiteral("EDITERRORDATA"), QStringLiteral("DELETEERRORDATA")}));
        // The braces hold the errors, not the temperatures: samples 5 and 6 were made with 0.06
        // and 0.07.
        EXPECT_EQ(d->details().at(1), QStringLiteral("Temperature [degC] @ Depth [m] = {50:0.06 60:0.07}"));
    } else {
        // CF5 has no errors to edit, but OK without a change ends in Rejected. An ordinary value
        // is changed here so that the accept below has something to store.
        selectRows(*d, {4});
        modaltest::ModalDriver driver;
        driver.expect<QInputDialog>([](QInputDialog *in) {
            in->setTextValue(QStringLiteral("9"));
            in->accept();
        });
        d->valChange();
        EXPECT_EQ(driver.pending(), 0);
    }
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    EXPECT_EQ(back.hasErrorValues(TemperatureId), cf6);
    if (cf6) {
        const double *e = back.errorValues(reader->variable(TemperatureId));
        ASSERT_NE(e, nullptr);
        EXPECT_DOUBLE_EQ(e[4], 0.5);
        EXPECT_TRUE(HUX::isMissing(e[5]) && HUX::isMissing(e[6]));
        // Compared as float because 0.08 has no exact binary form and may have been kept in single
        // precision; 0.5 above is exact in either.
        EXPECT_FLOAT_EQ(static_cast<float>(e[7]), 0.08f);
    }

    // The reader has to be gone before the second store, since the collection refuses to write
    // while another one seems to hold it. The wait covers the time until the lock notices.
    reader.reset();
    ASSERT_TRUE(waitUntilWritable(*collection));

    // Salinity has no error values in either format, and gets none by an
    // edit of its values.
    host.variable = SalinityId;
    // Station 1 is read into a new working copy, and with the variable already switched the next
    // dialog opens on its salinity.
    select(1, 0);
    auto s = open();
    selectRows(*s, {0});
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *in) {
        in->setTextValue(QStringLiteral("34.5"));
        in->accept();
    });
    s->valChange();
    s->accept();
    ASSERT_EQ(s->result(), QDialog::Accepted);
    auto again = openReader(path);
    RStation other(again.get(), 100);
    ASSERT_EQ(other.readData(1), HUX::NoErr);
    EXPECT_EQ(other.value(again->variable(SalinityId), 0), 34.5);
    EXPECT_FALSE(other.hasErrorValues(SalinityId));
}

TEST_P(EditDataTest, TextValuesAreChangedAndDeleted)
{
    // Set before open(), since the dialog takes the variable from the host. A text variable has no
    // error button in CF6 either.
    host.variable = BottleId;
    auto d = open();
    EXPECT_FALSE(d->button("cerrButton")->isVisible());
    selectRows(*d, {1});
    modaltest::ModalDriver driver;
    // Queued in the order of the calls below: the input box for valChange, then the question for
    // processDelete.
    driver.expect<QInputDialog>([](QInputDialog *in) {
        EXPECT_EQ(in->textValue(), QStringLiteral("B1"));
        in->setTextValue(QStringLiteral("X-1"));
        in->accept();
    });
    driver.expect<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->text(), QStringLiteral("Really want to delete 2 values?"));
        box->button(QMessageBox::Yes)->click();
    });
    d->valChange();
    selectRows(*d, {2, 3});
    d->processDelete();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(d->details(), (QStringList{QStringLiteral("Bottle @ Depth [m] = {10.000:B1} -> X-1"),
                                         QStringLiteral("Bottle @ Depth [m] = {20:B2 30:B3}")}));
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    HUXVariable *b = reader->variable(BottleId);
    EXPECT_EQ(back.valueText(b, 1), QStringLiteral("X-1"));
    // A deleted text reads back as an empty string; sample 4, next to the deleted ones, keeps its
    // label.
    EXPECT_EQ(back.valueText(b, 2), QString());
    EXPECT_EQ(back.valueText(b, 4), QStringLiteral("B4"));
}

TEST_P(EditDataTest, AFailingStoreKeepsTheDialogOpenAndLogsNothing)
{
    // A folder where the store journal goes makes the write fail before the
    // station is touched.
    const QString blocker = collection->dataDirectory() + QStringLiteral("~stores");
    // The bytes of the data file before the attempt, to show afterwards that the failed store
    // changed nothing in it.
    const QByteArray before = testsupport::readBytes(collection->dataDirectory() + QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(blocker));
    auto d = open();
    selectRows(*d, {0, 1, 2});
    {
        modaltest::ModalDriver driver;
        // Both boxes are message boxes, so only their order tells them apart: first the question
        // whether to delete, then the report that accept could not store.
        driver.expect<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        QString title, text;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        d->processDelete();
        d->accept();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(title, d->windowTitle());
        EXPECT_TRUE(text.startsWith(QStringLiteral("The station could not be stored"))) << text.toStdString();
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The failed accept neither drops the recorded deletion nor adds to it, so the same entry can
    // be stored on a later try.
    EXPECT_EQ(d->actions().size(), 1);
    EXPECT_EQ(d->table()->model()->index(1, 1).data().toString(), QString()) << "the edit is kept";
    EXPECT_TRUE(logged(0).isEmpty());
    EXPECT_EQ(testsupport::readBytes(collection->dataDirectory() + QStringLiteral("data")), before);

    // In a command file the failure goes to the run log, without a box.
    host.quiet = true;
    {
        // Nothing is queued here, so a box of any kind counts as unexpected.
        modaltest::ModalDriver driver;
        d->accept();
        EXPECT_EQ(driver.unexpected(), 0);
    }
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_TRUE(host.log.at(0).startsWith(QStringLiteral("0 Edit Data - Temperature [degC]: The station could not be stored")))
        << host.log.at(0).toStdString();
    EXPECT_TRUE(d->isVisible());

    // Once the way is clear the same edits go through, logged once.
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    // In CF6 logged() opened a reader on the files, so the collection may still count as held by
    // another program.
    ASSERT_TRUE(waitUntilWritable(*collection));
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // One line after three calls of accept: the two that failed left nothing behind to be written
    // twice.
    EXPECT_EQ(logged(0), (QStringList{QStringLiteral("DELETEDATA|Temperature [degC] @ Depth [m] = {0:0 10:1 20:2}")}));
    auto reader = openReader(path);
    RStation back(reader.get(), 100);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    EXPECT_TRUE(HUX::isMissing(back.value(reader->variable(TemperatureId), 1)));
    EXPECT_EQ(back.value(reader->variable(TemperatureId), 3), 3.0);
}

TEST_P(EditDataTest, SelectionDrivesTheButtonsAndTheViewsCurrentSample)
{
    // Replaces the choice made in SetUp. Station 2 has 3 + 2 = 5 samples, the number the count
    // label must show.
    select(2, 1);
    auto d = open();
    EXPECT_EQ(d->currentRow(), 1) << "the view's current sample is selected";
    EXPECT_FALSE(host.markers == false) << "the canvas keeps its markers";
    selectRows(*d, {});
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("0 of 5 samples selected"));
    // With no row selected there is nothing to act on, so every edit button is off, including the
    // error buttons that CF5 hides.
    for (const char *name : {"cvalButton", "deleteButton", "cqfButton", "cerrButton", "delErrButton"})
        EXPECT_FALSE(d->button(name)->isEnabled()) << name;
    selectRows(*d, {3});
    // The selection also works outward: picking row 3 in the table moves the view to sample 3 and
    // leaves its station alone.
    EXPECT_EQ(view->currentSample(), 3);
    EXPECT_EQ(view->currentStation(), 2);
    d->selectAll();
    d->invertSelection();
    EXPECT_EQ(d->selectedCount(), 0);
    selectRows(*d, {0, 4});
    // Of five rows, 0 and 4 are selected, so inverting leaves 1, 2 and 3, and currentRow gives the
    // first of them.
    d->invertSelection();
    EXPECT_EQ(d->selectedCount(), 3);
    EXPECT_EQ(d->currentRow(), 1);
    // OK without a change: cancelled, nothing written.
    const QByteArray data = testsupport::readBytes(collection->dataDirectory() + QStringLiteral("data"));
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(testsupport::readBytes(collection->dataDirectory() + QStringLiteral("data")), data);
}

// The parameter is the format number that makeCollection takes, 101 standing for CF5. Without the
// name function the test names would end in 0 and 1 instead of the formats.
INSTANTIATE_TEST_SUITE_P(Formats, EditDataTest, ::testing::Values(102, 101),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 102 ? std::string("CF6") : std::string("CF5");
                         });

} // namespace

} // namespace dlgeditdata_test
