// The Meta Data and Availability pages of the station filter: ranges of
// numeric meta variables committed when the row changes or at OK, wildcard
// expressions of text meta variables, the not-found line of pooled texts,
// the required variables with their AND/OR logic and search, and OK
// rewriting the required variables whenever their list was refreshed.

#include "filterfixture.h"

#include "rsearchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace dlgstationfiltermeta_test {

namespace {

using namespace filtertest;

class StationFilterMeta : public FilterFixture
{
protected:
    const Ui::DlgStationFilter &form() const { return host.dialog->form(); }

    static int rowOf(const QComboBox *combo, const QString &label)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).contains(label))
                return i;
        return -1;
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // A press on the row, as the mouse gives it (the list's selection
    // handling first, then itemPressed); ctrl adds to the selection.
    void pressRow(int row, bool ctrl = false)
    {
        QListWidget *list = form().requiredVarList;
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          r.center());
    }

    bool marked(int page) const { return form().tabWidget->tabText(page).endsWith(QLatin1String(" *")); }
};

TEST_P(StationFilterMeta, NumericRangesAreCommittedByRowChangesAndOk)
{
    ASSERT_NE(open(), nullptr);
    // Only the meta variables without pages of their own; HUXCF5 keeps no
    // accession numbers.
    const bool cf6 = GetParam() == 102;
    const QStringList numeric = cf6 ? QStringList{"  Accession Number", "  Bot. Depth [m]"}
                                    : QStringList{"  Bot. Depth [m]"};
    EXPECT_EQ(items(form().cbNumMV), numeric);
    const int depthRow = rowOf(form().cbNumMV, QStringLiteral("Bot. Depth"));
    form().cbNumMV->setCurrentIndex(depthRow);
    form().rangeLower->setText(QStringLiteral("2500"));
    // OK commits the row shown, with the upper limit open.
    EXPECT_EQ(close(true), 1);
    ASSERT_EQ(criteria()->metaVarRanges().size(), 1);
    EXPECT_EQ(criteria()->metaVarRanges()[0]->minimum, 2500.0);
    EXPECT_EQ(criteria()->metaVarRanges()[0]->maximum, 1e10);
    EXPECT_EQ(shownStations(), 3);

    // Shown again, and showing it is no change.
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(form().cbNumMV->itemText(depthRow), QStringLiteral("* Bot. Depth [m]"));
    EXPECT_EQ(form().tlNumMV->text(), cf6 ? QStringLiteral("1 of 2 variable(s) range filtering")
                                          : QStringLiteral("All 1 variable(s) range filtering"));
    form().cbNumMV->setCurrentIndex(depthRow);
    EXPECT_EQ(form().rangeLower->text(), QStringLiteral("2500"));
    EXPECT_TRUE(form().rangeUpper->text().isEmpty());
    EXPECT_EQ(close(true), 0);
    EXPECT_TRUE(host.undoLabels.size() == 1);

    // A changed upper limit is committed when another row is chosen (by
    // OK where there is no other row); then "Relax Criteria" empties the
    // list.
    ASSERT_NE(open(), nullptr);
    form().cbNumMV->setCurrentIndex(depthRow);
    form().rangeUpper->setText(QStringLiteral("4500"));
    if (cf6) {
        form().cbNumMV->setCurrentIndex(1 - depthRow);
        EXPECT_EQ(criteria()->metaVarRanges()[0]->maximum, 1e10) << "not before OK";
    }
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 2);
    ASSERT_NE(open(), nullptr);
    QTest::mouseClick(form().relaxMVRange, Qt::LeftButton);
    EXPECT_FALSE(form().relaxMVRange->isEnabled());
    EXPECT_EQ(close(true), 1);
    EXPECT_TRUE(criteria()->metaVarRanges().isEmpty());
    EXPECT_EQ(shownStations(), StationCount);
}

// The row shown is committed again when the dialog closes, and a filter
// committed again moves to the end of the list: with two range filters OK
// reorders them and reports the change.
TEST_P(StationFilterMeta, ACommittedRangeMovesToTheEndOfTheList)
{
    if (GetParam() != 102)
        GTEST_SKIP() << "HUXCF5 keeps one numeric meta variable only";
    int accession = -1, depth = -1;
    for (int i = 0; i < collection->metaVariableCount(); ++i) {
        const int type = collection->metaVariable(i)->varType();
        if (type == HUXVariable::METAACCESSIONNUMBER)
            accession = i;
        else if (type == HUXVariable::METABOTDEPTH)
            depth = i;
    }
    ASSERT_GE(accession, 0);
    ASSERT_GE(depth, 0);
    criteria()->setMetaVarRange(accession, 1.0, 1e10);
    criteria()->setMetaVarRange(depth, 2500.0, 1e10);
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(form().cbNumMV->currentIndex(), rowOf(form().cbNumMV, QStringLiteral("Accession")));
    EXPECT_EQ(close(true), 1);
    const QList<RMetaVarRange *> &ranges = criteria()->metaVarRanges();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0]->metaIndex, depth);
    EXPECT_EQ(ranges[0]->minimum, 2500.0);
    EXPECT_EQ(ranges[1]->metaIndex, accession);
    EXPECT_EQ(ranges[1]->minimum, 1.0);
}

TEST_P(StationFilterMeta, WildcardExpressionsSplitAtSpacedBars)
{
    struct Case
    {
        const char *text;
        bool caseOn;
        int shown;
    } cases[] = {
        {"Polar*", false, 2},
        {"polar*", false, 2},
        {"Meteor || Sonne", false, 3},
        {"Meteor||Sonne", false, 0},
        {"Sonne", true, 1},
        {"sonne", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(items(form().cbStringMV), QStringList{"  Ship"});
        form().leStringMV->setText(QLatin1String(c.text));
        // Texts without wildcards ("|" among them) match case-sensitively
        // unless unticked.
        EXPECT_EQ(form().cbCase->isChecked(), c.caseOn);
        EXPECT_EQ(close(true), 1);
        EXPECT_EQ(shownStations(), c.shown);
        criteria()->clearMetaVarWildcards();
    }
    // An expression shown and left alone is no change.
    criteria()->setMetaVarWildcards(collection->metaVariableCount() - 1,
                                    {QStringLiteral("Meteor"), QStringLiteral("Sonne")}, true);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(form().leStringMV->text(), QStringLiteral("Meteor || Sonne"));
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(close(true), 0);
}

TEST_P(StationFilterMeta, APooledTextThatNoStationHasIsNamed)
{
    if (GetParam() != 102)
        GTEST_SKIP() << "pooled texts are a HUXCF6 value type";
    ASSERT_NE(open(), nullptr);
    struct Case
    {
        const char *text;
        const char *warning;
    } cases[] = {
        {"Nobody", "'Nobody' not found."},
        {"Meteor", ""},
        {"Nob*", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        form().leStringMV->setText(QLatin1String(c.text));
        EXPECT_EQ(form().tlMvStrWarning->text(), QLatin1String(c.warning)) << c.text;
    }
    EXPECT_EQ(close(false), 0);
}

TEST_P(StationFilterMeta, RequiredVariablesWithAndOrLogic)
{
    ASSERT_NE(open(), nullptr);
    // The list of the dialog open at the time.
    auto list = [this] { return form().requiredVarList; };
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("     3: Salinity"));
    EXPECT_TRUE(form().rbAND->isChecked());
    EXPECT_FALSE(form().relaxAvail->isEnabled());
    pressRow(2);
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("*    3: Salinity"));
    EXPECT_EQ(form().textLabel1->text(), QStringLiteral("1 of 3 variables selected"));
    EXPECT_TRUE(form().relaxAvail->isEnabled());
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(criteria()->requiredVars(), QList<int>{SalinityId});
    EXPECT_EQ(shownStations(), 3); // the stations with salinity

    // Opening and closing leaves them alone; pressing the required row
    // again refreshes the list, and OK then rewrites the required
    // variables as a change although the selection is the same.
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(marked(4));
    EXPECT_TRUE(list()->item(2)->isSelected());
    EXPECT_EQ(close(true), 0);
    EXPECT_EQ(host.undoLabels.size(), 1);
    ASSERT_NE(open(), nullptr);
    pressRow(2);
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(host.undoLabels.size(), 2);
    EXPECT_EQ(criteria()->requiredVars(), QList<int>{SalinityId});
    EXPECT_FALSE(criteria()->orLogic());

    // Depth or salinity: every station; only the logic changed, and that
    // is a change.
    criteria()->setRequiredVars({DepthId, SalinityId}, false);
    ASSERT_NE(open(), nullptr);
    form().rbOR->setChecked(true);
    EXPECT_EQ(close(true), 1);
    EXPECT_TRUE(criteria()->orLogic());
    EXPECT_EQ(shownStations(), StationCount);

    ASSERT_NE(open(), nullptr);
    QTest::mouseClick(form().relaxAvail, Qt::LeftButton);
    EXPECT_EQ(list()->selectedItems().size(), 0);
    EXPECT_EQ(close(true), 1);
    EXPECT_TRUE(criteria()->requiredVars().isEmpty());
}

TEST_P(StationFilterMeta, SearchMovesTheCurrentRowAndKeepsTheSelection)
{
    criteria()->setRequiredVars({SalinityId}, false);
    ASSERT_NE(open(), nullptr);
    QListWidget *list = form().requiredVarList;
    form().searchBox->lineEdit()->setText(QStringLiteral("E"));
    // "Depth" and "Temperature" hold an "e", any case.
    EXPECT_EQ(list->currentRow(), 0);
    emit form().searchBox->nextMatchClicked();
    EXPECT_EQ(list->currentRow(), 1);
    emit form().searchBox->nextMatchClicked();
    EXPECT_EQ(list->currentRow(), 0) << "wraps to the first match";
    emit form().searchBox->previousMatchClicked();
    EXPECT_EQ(list->currentRow(), 1);
    form().searchBox->lineEdit()->setText(QStringLiteral("oxygen"));
    EXPECT_EQ(list->currentRow(), 1) << "no match leaves the current row";
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(list->item(2)->isSelected());
    form().searchBox->lineEdit()->clear();
    EXPECT_TRUE(list->item(2)->isSelected());
    // Clearing the search refreshed the list: OK rewrites the same list.
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(criteria()->requiredVars(), QList<int>{SalinityId});
}

TEST_P(StationFilterMeta, ARequiredExpressionDisablesTheAvailabilityPage)
{
    ASSERT_TRUE(criteria()->setRequiredVarExpression(QStringLiteral("1 3 .or.")));
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(form().SelCritAvailability->isEnabled());
    form().rbOR->setChecked(true);
    EXPECT_EQ(close(true), 0);
    EXPECT_EQ(criteria()->requiredVarExpression(), QStringLiteral("1 3 .or."));
}

INSTANTIATE_TEST_SUITE_P(Formats, StationFilterMeta, testing::Values(102, 101),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(formatName(info.param));
                         });

} // namespace

} // namespace dlgstationfiltermeta_test
