// The station filter dialog over a view: the code it reports and the page
// the view remembers, the names, ranges, type, dates and inversion it
// writes into the criteria, what the map shows afterwards (checked against
// python's csv reading of a spreadsheet export of the shown stations), the
// undo step, and its page markers.

#include "filterfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace dlgstationfilter_test {

namespace {

using namespace filtertest;

class StationFilterDialog : public FilterFixture
{
protected:
    const Ui::DlgStationFilter &form() const { return host.dialog->form(); }

    QString tabText(int page) const { return form().tabWidget->tabText(page); }

    QStringList markedPages() const
    {
        QStringList marked;
        for (int page = 0; page < DlgStationFilter::PageCount; ++page)
            if (tabText(page).endsWith(QLatin1String(" *")))
                marked << QString::number(page);
        return marked;
    }

    QStringList cruisesAfterOk(const QString &text)
    {
        if (!open())
            return {QStringLiteral("no dialog")};
        form().cruiseLabel->setEditText(text);
        close(true);
        QStringList cruises;
        QString type, first, last;
        int firstId = 0, lastId = 0;
        criteria()->getNames(cruises, type, first, last, firstId, lastId);
        return cruises;
    }
};

// The code is 10 x the page shown at closing, plus 1 only when OK changed
// a criterion; the view keeps the page for the next opening and records an
// undo step only for a change.
TEST_P(StationFilterDialog, ReportsThePageAndWhetherOkChangedSomething)
{
    struct Case
    {
        int page;
        bool ok;
        bool invert;
        int code;
    } cases[] = {
        {0, true, false, 0},  {3, true, false, 30}, {5, false, true, 50},
        {4, false, false, 40}, {2, true, true, 21}, {5, true, true, 51},
    };
    int undoSteps = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << (c.ok ? " OK" : " Cancel"));
        DlgStationFilter *d = open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->form().tabWidget->currentIndex(), rememberedPage() < 0 ? 0 : rememberedPage());
        d->form().tabWidget->setCurrentIndex(c.page);
        if (c.invert)
            d->form().invertCheckBox->setChecked(!criteria()->isInverting());
        const bool invertedBefore = criteria()->isInverting();
        EXPECT_EQ(close(c.ok), c.code);
        EXPECT_TRUE(host.dialog.isNull()) << "deleted on close";
        EXPECT_EQ(rememberedPage(), c.page);
        EXPECT_EQ(criteria()->isInverting(), c.code % 10 == 1 ? !invertedBefore : invertedBefore);
        undoSteps += c.code % 10;
        EXPECT_EQ(host.undoLabels.size(), undoSteps);
    }
    ASSERT_FALSE(host.undoLabels.isEmpty());
    EXPECT_EQ(host.undoLabels.last(), QStringLiteral("Edit Station Filter"));
    // The last OK inverted twice: every station is shown again.
    EXPECT_FALSE(criteria()->isInverting());
    EXPECT_EQ(shownStations(), StationCount);
}

TEST_P(StationFilterDialog, CruiseTextSplitsAtDoubleBars)
{
    struct Case
    {
        const char *text;
        QStringList names;
    } cases[] = {
        {"A || B", {"A", "B"}},
        {"A||B", {"A", "B"}},
        {"A ||  || B", {"A", "", "B"}},
        {"C", {"C"}},
        {"*", {"*"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cruisesAfterOk(QLatin1String(c.text)), c.names) << c.text;
}

// "A || B" leaves the three stations of cruises A and B on the map, and a
// spreadsheet export of the map's stations holds as many rows as python's
// csv module counts.
TEST_P(StationFilterDialog, TwoCruisesLeaveTheirStationsOnTheMap)
{
    ASSERT_TRUE(testsupport::pythonHas({QStringLiteral("csv")}));
    ASSERT_NE(open(), nullptr);
    // The combo offers the inventory's cruises.
    QStringList offered;
    for (int i = 0; i < form().cruiseLabel->count(); ++i)
        offered << form().cruiseLabel->itemText(i);
    EXPECT_EQ(offered, (QStringList{"A", "B", "C"}));
    form().cruiseLabel->setEditText(QStringLiteral("A || B"));
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Station Filter")});
    EXPECT_TRUE(view->isModified());
    ASSERT_EQ(shownStations(), 3);

    const RIsoStationList *list = view->mapStationList();
    QVector<int> ids;
    for (int i = 0; i < list->stationCount(); ++i)
        ids << list->stationAt(i);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QVector<int>{0, 1, 2}));
    const QString csvPath = dir.filePath(QStringLiteral("shown.csv"));
    QList<int> meta;
    for (int i = 0; i < collection->metaVariableCount(); ++i)
        meta << i;
    ASSERT_EQ(collection->exportSpreadsheetStationList(csvPath, ",", QString(), 0, true, false, meta,
                                                      ids.constData(), ids.size(),
                                                      QStringLiteral("Tidescope tests")),
              3)
        << qPrintable(HUX::lastErrorText());
    bool ok = false;
    // Rows whose cruise column is a cruise of the collection: the station
    // rows, whatever header lines come before them.
    const QByteArray out = testsupport::runPython(
        QStringLiteral("import csv\n"
                       "rows = list(csv.reader(open(%1, newline='', encoding='utf-8')))\n"
                       "header = next(i for i, r in enumerate(rows) if 'Cruise' in r)\n"
                       "col = rows[header].index('Cruise')\n"
                       "print(sum(1 for r in rows[header + 1:] if len(r) > col and r[col] in ('A', 'B', 'C')))\n")
            .arg(QLatin1Char('\'') + csvPath + QLatin1Char('\'')),
        &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    EXPECT_EQ(out.trimmed().toInt(), shownStations());
}

// A station type no button stands for is kept unless a button is clicked:
// writing the empty type of "no button on" would hide every station.
TEST_P(StationFilterDialog, AnUnknownStationTypeStaysUnlessAButtonIsClicked)
{
    QStringList cruises{QStringLiteral("*")};
    criteria()->setNames(cruises, QStringLiteral("Z"), QStringLiteral("0"), QStringLiteral("99999999"),
                         0, RStationFilter::DefaultLastIndex);
    criteria()->updateActivityFlags();
    ASSERT_NE(open(), nullptr);
    for (QRadioButton *b : {form().typeBottle, form().typeCTD, form().typeXBT, form().typeAny})
        EXPECT_FALSE(b->isChecked()) << qPrintable(b->text());
    EXPECT_EQ(close(true), 0);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    QString type, first, last;
    int firstId = 0, lastId = 0;
    criteria()->getNames(cruises, type, first, last, firstId, lastId);
    EXPECT_EQ(type, QStringLiteral("Z"));

    ASSERT_NE(open(), nullptr);
    QTest::mouseClick(form().typeBottle, Qt::LeftButton);
    EXPECT_EQ(close(true), 1);
    criteria()->getNames(cruises, type, first, last, firstId, lastId);
    EXPECT_EQ(type, QStringLiteral("B"));
    EXPECT_EQ(shownStations(), 2);
}

// IDs show 1-based; a text that is no integer gives the open end.
TEST_P(StationFilterDialog, StationIdTextsGiveZeroBasedIdsOrTheOpenEnds)
{
    struct Case
    {
        const char *first;
        const char *last;
        int firstId;
        int lastId;
        int shown;
    } cases[] = {
        {"2", "4", 1, 3, 3},
        {"abc", "", 0, RStationFilter::DefaultLastIndex, 5},
        {"4", "100000000", 3, RStationFilter::DefaultLastIndex, 2},
        {"1", "1", 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first + std::string(" - ") + c.last);
        ASSERT_NE(open(), nullptr);
        form().seqNum1->setText(QLatin1String(c.first));
        form().seqNum2->setText(QLatin1String(c.last));
        close(true);
        QStringList cruises;
        QString type, first, last;
        int firstId = -1, lastId = -1;
        criteria()->getNames(cruises, type, first, last, firstId, lastId);
        EXPECT_EQ(firstId, c.firstId);
        EXPECT_EQ(lastId, c.lastId);
        EXPECT_EQ(shownStations(), c.shown);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(form().seqNum1->text().toInt(), c.firstId + 1);
        close(false);
    }
}

TEST_P(StationFilterDialog, PeriodSeasonAndTimeOfDayReachTheCriteria)
{
    ASSERT_NE(open(), nullptr);
    // The open criteria show the open ranges.
    EXPECT_EQ(form().fromYearPeriod->value(), -99999);
    EXPECT_EQ(form().toYearPeriod->value(), 99999);
    EXPECT_EQ(form().toMonPeriod->currentText(), QStringLiteral("Dec"));
    EXPECT_EQ(form().toMinute->currentText(), QStringLiteral("59"));
    form().fromYearPeriod->setValue(2002);
    form().toYearPeriod->setValue(2004);
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 3); // 2002-06-10, 2003-09-15, 2004-12-20

    // Season April to October: of those, June and September.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(form().fromYearPeriod->value(), 2002);
    form().fromMonSeason->setCurrentIndex(3);
    form().toMonSeason->setCurrentIndex(9);
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 2);

    // Time of day 12:00 to 18:00: the 12:30 station only (18:45 is later).
    ASSERT_NE(open(), nullptr);
    form().fromHour->setCurrentIndex(12);
    form().toHour->setCurrentIndex(18);
    form().toMinute->setCurrentIndex(0);
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 1);

    // Relax restores the open date page; the period's hour stays.
    ASSERT_NE(open(), nullptr);
    form().fromHourPeriod->setCurrentIndex(7);
    QTest::mouseClick(form().relaxDateTime, Qt::LeftButton);
    EXPECT_EQ(form().fromHourPeriod->currentIndex(), 7);
    EXPECT_FALSE(tabText(1).endsWith(QLatin1String(" *")));
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), StationCount);
}

// Markers follow the controls: set on opening for active criteria, and
// refreshed when a page is left, never on the first switch after opening.
TEST_P(StationFilterDialog, PageMarkersFollowTheControls)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(markedPages().isEmpty());
    EXPECT_EQ(tabText(0), QStringLiteral("Name / &Range"));
    close(false);

    criteria()->setInverting(true);
    criteria()->setPeriod(2001, 1, 1, 0, 0, 2003, 12, 31, 23, 59);
    criteria()->updateActivityFlags();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(markedPages(), (QStringList{"1", "5"}));
    EXPECT_EQ(tabText(5), QStringLiteral("In&vert *"));

    // Opened on page 0 (the page remembered); the first switch refreshes no
    // marker, the next one marks the page left.
    form().stationLabel1->setText(QStringLiteral("2"));
    form().invertCheckBox->setChecked(false);
    form().tabWidget->setCurrentIndex(5);
    EXPECT_EQ(markedPages(), (QStringList{"1", "5"}));
    form().tabWidget->setCurrentIndex(1);
    EXPECT_EQ(markedPages(), (QStringList{"1"}));
    form().tabWidget->setCurrentIndex(0);
    form().tabWidget->setCurrentIndex(1);
    EXPECT_EQ(markedPages(), (QStringList{"0", "1"}));
    QTest::mouseClick(form().relaxNameRange, Qt::LeftButton);
    EXPECT_EQ(markedPages(), (QStringList{"1"}));
    EXPECT_EQ(form().seqNum2->text(), QStringLiteral("100000000"));

    // The period's hour does not count for the marker, but OK writes it.
    form().toHourPeriod->setCurrentIndex(5);
    form().tabWidget->setCurrentIndex(2);
    EXPECT_EQ(markedPages(), (QStringList{"1"}));
    EXPECT_EQ(close(true), 21);
    double p[10];
    criteria()->getPeriod(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    EXPECT_EQ(p[8], 5.0);
    EXPECT_FALSE(criteria()->isInverting());
}

TEST_P(StationFilterDialog, WithoutMapInteractionZoomAndPolygonAreOff)
{
    host.mapInteraction = false;
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(form().zoomDomain->isEnabled());
    EXPECT_FALSE(form().definePolygon->isEnabled());
    EXPECT_TRUE(form().loadPolygon->isEnabled());
    // Choosing a cruise does not touch the map.
    form().cruiseLabel->setCurrentIndex(1);
    emit form().cruiseLabel->textActivated(QStringLiteral("B"));
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(close(false), 0);
    host.mapInteraction = true;
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(form().zoomDomain->isEnabled());
    EXPECT_TRUE(form().definePolygon->isEnabled());
    emit form().cruiseLabel->textHighlighted(QStringLiteral("B"));
    EXPECT_EQ(close(false), 0);
}

// The dialog is modeless: a view closed while it is open takes the dialog
// along, and nothing reaches the deleted criteria.
TEST_P(StationFilterDialog, ClosingTheViewClosesTheDialog)
{
    host.mapInteraction = true;
    ASSERT_NE(open(), nullptr);
    host.dialog->show();
    form().invertCheckBox->setChecked(true);
    form().cruiseLabel->setEditText(QStringLiteral("A"));
    view.reset();
    EXPECT_FALSE(host.dialog->isVisible());
    // OK before the deferred deletion writes nothing.
    host.dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.dialog.isNull());
}

INSTANTIATE_TEST_SUITE_P(Formats, StationFilterDialog, testing::Values(102, 101),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(formatName(info.param));
                         });

} // namespace

} // namespace dlgstationfilter_test
