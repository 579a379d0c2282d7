// The index subset of one netCDF dimension: the coordinate list and its
// step, the "<<" and "Use All" helpers, and what OK writes or refuses.

#include "dlgncsubsetdim.h"
#include "ncemulationrecords.h"
#include "wizardroad.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace dlgncsubsetdim_test {

namespace {

// A reader with one dimension "lon" of the length, with a coordinate
// variable whose values are 0.5 + index * 1.25 (or none).
struct OneDimension
{
    explicit OneDimension(int64_t length, bool withCoordinate = true)
    {
        dim = reader.dim("lon", length);
        if (withCoordinate) {
            const int v = reader.coord(dim, "degrees_east");
            QVector<double> values;
            for (int64_t i = 0; i < length; ++i)
                values << 0.5 + double(i) * 1.25;
            reader.setValues(v, values);
        }
    }
    RecordReader reader;
    int dim = -1;
};

} // namespace

TEST(SubsetDimension, ListStepFollowsTheLength)
{
    // Length 12000 lists 0, 2, ... 11998, which is 6000 rows, and adds index 11999 as row 6001,
    // because the last index must be offered even when the step misses it. With 10001 the last
    // index 10000 falls on the step, so 5001 rows are enough. At 5000 the step is still 1.
    struct Case
    {
        int64_t length;
        int step;
        int rows;
    } cases[] = {{12000, 2, 6001}, {10001, 2, 5001}, {5000, 1, 5000}, {4999, 1, 4999}, {1, 1, 1}};
    for (const Case &c : cases) {
        OneDimension f(c.length);
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        SCOPED_TRACE(c.length);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Subset Dimension lon"));
        EXPECT_EQ(dlg.listStep(), c.step);
        ASSERT_EQ(dlg.valueList()->count(), c.rows);
        EXPECT_EQ(dlg.valueList()->item(0)->text(), QStringLiteral("0: 0.5"));
        const int64_t last = c.length - 1;
        // The value is written with six significant digits: length 10001 ends in "10000: 12500.5",
        // from 0.5 + 10000 * 1.25.
        EXPECT_EQ(dlg.valueList()->item(c.rows - 1)->text(),
                  QStringLiteral("%1: %2").arg(last).arg(0.5 + double(last) * 1.25, 0, 'g', 6));
        // The row before the last still follows the step: for 12000, row 5999 reads 11998, one
        // index before the end. The guard leaves out the length of 1, which has no such row.
        if (c.rows > 2) {
            EXPECT_EQ(dlg.valueList()->item(c.rows - 2)->text().section(QLatin1Char(':'), 0, 0),
                      QString::number(int64_t(c.rows - 2) * c.step));
        }
    }
}

TEST(SubsetDimension, PickButtonsTakeTheRowsIndex)
{
    OneDimension f(12000);
    DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
    EXPECT_FALSE(dlg.firstButton()->isEnabled()) << "no row is current yet";
    // The step is 2 for this length, so row 10 stands for index 20.
    dlg.valueList()->setCurrentRow(10);
    EXPECT_TRUE(dlg.firstButton()->isEnabled());
    EXPECT_TRUE(dlg.lastButton()->isEnabled());
    dlg.firstButton()->click();
    EXPECT_EQ(dlg.firstEdit()->text(), QStringLiteral("20"));
    // Row times step would give 6000 * 2 = 12000 here, one past the dimension, so the last row has
    // to be treated apart.
    dlg.valueList()->setCurrentRow(dlg.valueList()->count() - 1);
    dlg.lastButton()->click();
    EXPECT_EQ(dlg.lastEdit()->text(), QStringLiteral("11999")) << "the last row gives the last index";
    dlg.incrementBox()->setValue(250000);
    EXPECT_EQ(dlg.incrementBox()->value(), 100000);
}

TEST(SubsetDimension, WithoutCoordinateValuesTheListIsEmpty)
{
    // Length 40 has indices but no coordinate values, length 0 has neither; without rows none can
    // become current, and both pick buttons stay disabled.
    for (const int64_t length : {int64_t(40), int64_t(0)}) {
        OneDimension f(length, false);
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        EXPECT_EQ(dlg.valueList()->count(), 0) << length;
        EXPECT_FALSE(dlg.firstButton()->isEnabled());
        EXPECT_FALSE(dlg.lastButton()->isEnabled());
    }
}

TEST(SubsetDimension, OkWritesAChangedSubsetAndRejectsAnUnchangedOne)
{
    // The three dialogs share this record, so each block starts from what the one before it left.
    OneDimension f(30);
    RNcDimension &d = f.reader.d(f.dim);
    {
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        EXPECT_EQ(dlg.firstEdit()->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg.lastEdit()->text(), QStringLiteral("29"));
        dlg.allButton()->click();
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << "Use All on a full subset changes nothing";
    }
    {
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        dlg.firstEdit()->setText(QStringLiteral("10"));
        dlg.incrementBox()->setValue(3);
        dlg.lastEdit()->setText(QStringLiteral("21"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(d.strtIDX, 10);
        EXPECT_EQ(d.incIDX, 3);
        // The end keeps the 21 that was typed, although the last index taken is 19; the length is
        // (21 - 10) / 3 + 1 = 4 in whole numbers.
        EXPECT_EQ(d.endIDX, 21);
        EXPECT_EQ(d.length, 4) << "10, 13, 16, 19";
    }
    {
        // A text that is no integer keeps the record's value.
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        // The record still holds start 10 and increment 3 from the second dialog, so a last index
        // of 25 gives (25 - 10) / 3 + 1 = 6 entries.
        dlg.firstEdit()->setText(QStringLiteral("x1"));
        dlg.lastEdit()->setText(QStringLiteral("25"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(d.strtIDX, 10);
        EXPECT_EQ(d.endIDX, 25);
        EXPECT_EQ(d.length, 6);
    }
}

// First and Last outside 0 ... length - 1, or First after Last, would read
// beyond the file or give no stations: OK keeps the dialog open with a
// warning and the record as it was.
TEST(SubsetDimension, RangeOutsideTheDimensionIsRefused)
{
    // Index 30 is one past the last of 30 entries; 12 and 11 are both inside but reversed;
    // 99999999999 does not fit into 32 bits and must be refused, not wrapped into some other
    // index.
    struct Case
    {
        const char *first;
        const char *last;
    } cases[] = {{"-1", "10"}, {"0", "30"}, {"30", "29"}, {"12", "11"}, {"0", "99999999999"}};
    for (const Case &c : cases) {
        OneDimension f(30);
        RNcDimension &d = f.reader.d(f.dim);
        DlgNCSubsetDim dlg(nullptr, nullptr, &f.reader, f.dim);
        // The visibility is checked below, and a dialog that was never shown would fail that check
        // even if accept() had refused.
        dlg.show();
        dlg.firstEdit()->setText(QLatin1String(c.first));
        dlg.lastEdit()->setText(QLatin1String(c.last));
        QString warning;
        // This has to be set up before accept(), which does not return while the warning is open;
        // the callback runs inside the box's event loop, keeps the text and closes the box.
        wizardroad::answerNextDialog([&warning](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                warning = box->text();
                box->accept();
            }
        });
        dlg.accept();
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        EXPECT_FALSE(warning.isEmpty());
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_EQ(d.strtIDX, 0);
        EXPECT_EQ(d.endIDX, 29);
        EXPECT_EQ(d.length, 30);
    }
}

} // namespace dlgncsubsetdim_test
