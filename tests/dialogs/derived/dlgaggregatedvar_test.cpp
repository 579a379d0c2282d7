// The aggregated and converted variable dialog: the vectors written back
// (n ids, n conversions and the mode, n factors then n offsets), the rows
// added with their conversion, the restricted form, the order buttons and
// OK without rows.

#include "derivedfixture.h"

#include "modaldriver.h"

#include "dlgaggregatedvar.h"
#include "dlgselectitem.h"

#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace dlgaggregatedvar_test {

using namespace derivedtest;

namespace {

// The members are the storage the dialog reads from and writes to. A test fills them, calls
// make(), works the dialog, and looks at them again after accept().
class DlgAggregatedTest : public DerivedTest
{
protected:
    void SetUp() override { open(); }
    std::unique_ptr<DlgAggregatedVar> make(int restricted)
    {
        // Passes the addresses of the fixture's members, so they must outlive the dialog. The
        // tests pass -1 for the full form and 1 for the restricted one.
        return std::unique_ptr<DlgAggregatedVar>(new DlgAggregatedVar(nullptr, QStringLiteral("Aggregated Variable"),
                                                                      collection.get(), &label, &units, &digits, &ids,
                                                                      &conversions, &coefficients, restricted));
    }
    QString label;
    QString units;
    int digits = 0;
    QVector<int> ids;
    QVector<int> conversions;
    QVector<double> coefficients;
};

// Each processAdd() opens two modal dialogs in turn, the variable list and then the conversion
// choice, so both answers are queued in that order before the call.
TEST_F(DlgAggregatedTest, AddedRowsTakeTheirConversionAndFillAnEmptyLabel)
{
    auto d = make(-1);
    // Temperature with the oxygen conversion (list position 4: factor
    // 44.661 / 1.025), then salinity as it is.
    const struct
    {
        int variableRow;
        // Position in the conversion list, not the id written back: position 4 comes back as id
        // 104 and position 0 as 0.
        int conversionRow;
    } added[] = {{1, 4}, {2, 0}};
    for (const auto &a : added) {
        modaltest::ModalDriver driver;
        driver.expect<DlgSelectItem>([&a](DlgSelectItem *s) {
            s->findChild<QListWidget *>()->setCurrentRow(a.variableRow);
            s->accept();
        });
        driver.expect<QInputDialog>([&a](QInputDialog *c) {
            c->findChild<QComboBox *>()->setCurrentIndex(a.conversionRow);
            c->accept();
        });
        d->processAdd();
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(d->table()->rowCount(), 2);
    // The first row names the variable; adding salinity afterwards leaves the label and units
    // alone because they are no longer empty.
    EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("leLabel"))->text(), QStringLiteral("Aggregated Temperature"));
    EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("leUnits"))->text(), QStringLiteral("degC"));
    EXPECT_EQ(d->table()->item(0, 1)->text(), QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/kg]"));
    d->modeCombo()->setCurrentIndex(1);
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(ids, (QVector<int>{TemperatureId, SalinityId}));
    // Two conversions, then the mode chosen above, so the vector is one longer than the ids.
    EXPECT_EQ(conversions, (QVector<int>{104, 0, 1}));
    ASSERT_EQ(coefficients.size(), 4);
    // Factors occupy indices 0 and 1 and offsets 2 and 3. The factor is the result of a division,
    // hence the comparison with tolerance.
    EXPECT_DOUBLE_EQ(coefficients[0], 44.661 / 1.025);
    EXPECT_EQ(coefficients[1], 1.0);
    EXPECT_EQ(coefficients[2], 0.0);
    EXPECT_EQ(coefficients[3], 0.0);
    EXPECT_EQ(label, QStringLiteral("Aggregated Temperature"));
}

TEST_F(DlgAggregatedTest, OrderButtonsMoveAllColumnsAndStopAtTheEnds)
{
    ids = {DepthId, TemperatureId, SalinityId};
    // Three conversions followed by mode 2. The distinct factors 1, 2, 3 and offsets 10, 20, 30
    // reveal a column that does not move with its row.
    conversions = {0, 104, 77, 2};
    coefficients = {1, 2, 3, 10, 20, 30};
    auto d = make(-1);
    EXPECT_EQ(d->modeCombo()->currentIndex(), 2);
    // An unknown id shows as empty text but is not lost: 77 is written back below.
    EXPECT_EQ(d->table()->item(2, 1)->text(), QString()) << "no conversion of id 77";
    const struct
    {
        int row;
        bool top, up, down, bottom;
    } ends[] = {{0, false, false, true, true}, {1, true, true, true, true}, {2, true, true, false, false}};
    for (const auto &e : ends) {
        d->table()->setCurrentCell(e.row, 0);
        EXPECT_EQ(d->button("topButton")->isEnabled(), e.top) << e.row;
        EXPECT_EQ(d->button("upButton")->isEnabled(), e.up) << e.row;
        EXPECT_EQ(d->button("downButton")->isEnabled(), e.down) << e.row;
        EXPECT_EQ(d->button("bottomButton")->isEnabled(), e.bottom) << e.row;
    }
    d->table()->setCurrentCell(2, 0);
    // Top turns depth, temperature, salinity into salinity, depth, temperature, and the selection
    // follows the moved row to 0. Down then acts on that row and gives depth, salinity,
    // temperature.
    d->processTop();
    EXPECT_EQ(d->table()->currentRow(), 0);
    d->processDown();
    d->accept();
    EXPECT_EQ(ids, (QVector<int>{DepthId, SalinityId, TemperatureId}));
    EXPECT_EQ(conversions, (QVector<int>{0, 77, 104, 2}));
    // The factors and the offsets are reordered separately, each within its half: 1, 2, 3 becomes
    // 1, 3, 2 and 10, 20, 30 becomes 10, 30, 20.
    EXPECT_EQ(coefficients, (QVector<double>{1, 3, 2, 10, 30, 20}));
}

TEST_F(DlgAggregatedTest, RestrictedFormAndOkWithoutRows)
{
    ids = {TemperatureId};
    conversions = {0, 0};
    coefficients = {1, 0};
    auto d = make(1);
    // isVisibleTo() is needed because the dialog is never shown, and isVisible() would then be
    // false for every button.
    for (const char *hidden : {"pbAdd", "pbDelete", "topButton", "upButton", "downButton", "bottomButton"})
        EXPECT_FALSE(d->button(hidden)->isVisibleTo(d.get())) << hidden;
    EXPECT_FALSE(d->modeCombo()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->button("pbConversion")->isVisibleTo(d.get()));
    d->accept();
    EXPECT_EQ(conversions, (QVector<int>{0, 0})) << "the mode is written also for a converted variable";

    auto e = make(-1);
    e->table()->setCurrentCell(0, 0);
    e->processDelete();
    e->accept();
    // A dialog starts out with the result Rejected, so this shows that OK did not accept it. The
    // vectors held a row before, so finding them empty shows that they were written all the same.
    EXPECT_EQ(e->result(), QDialog::Rejected);
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_TRUE(conversions.isEmpty());
    EXPECT_TRUE(coefficients.isEmpty());
}

} // namespace

} // namespace dlgaggregatedvar_test
