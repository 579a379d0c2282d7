// The symbol-set selection over the fixture collection: the three lists in
// the map window and in a data window, placeholders and their sets, the
// names of new sets, points against the spreadsheet export read by numpy,
// the question past the point budget, renaming, removing and Cancel.

#include "dlgsymbolsetselect.h"

#include "managerfixture.h"
#include "modaldriver.h"

#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rwindow.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTimer>

#include <cmath>

namespace dlgsymbolsetselect_test {

namespace {

using namespace managertest;

// The selection with the size question answered by the test.
class AnsweringSelect : public DlgSymbolSetSelect
{
public:
    using DlgSymbolSetSelect::DlgSymbolSetSelect;
    // Starts as Yes, so a set past the budget is made unless the test says otherwise.
    bool answer = true;
    // One entry for each question, in the order asked, so a test can check how often it came up as
    // well as the limit it named.
    QList<int> asked;

protected:
    // Takes the place of the message box: the call returns at once and no modal loop runs inside
    // processAdd.
    bool confirmLargeSet(int limit) override
    {
        asked << limit;
        return answer;
    }
};

// Gives the items in row order whether they are selected or not, so comparing the result also
// checks the sorting and that nothing extra is listed.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Selects by exact item text and drops the earlier selection first; without that, choices in a
// multi-selection list would add up. A wanted text that is not in the list is passed over
// silently, so a misspelt name shows up only as an empty selection in the checks that follow.
void selectOnly(QListWidget *list, const QStringList &wanted)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (wanted.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

class SymbolSetSelectTest : public ManagerFixture
{
protected:
    // The columns of the collection's spreadsheet export of the stations,
    // read by numpy: one list of doubles per column label, written by
    // python's repr so that every double comes back exactly.
    QMap<QString, QVector<double>> exportedColumns(const QVector<int> &stations,
                                                   const QList<int> &dataIds,
                                                   const QStringList &labels)
    {
        // The export goes to the fixture's own folder and is overwritten by a second call in the
        // same test.
        const QString file = dir.filePath(QStringLiteral("export.txt"));
        // The export returns the number of stations written, so a station left out already fails
        // here. The checks in this method are EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(collection->exportSpreadsheet(file, "\t", QString(), 0, nullptr, true, -1,
                                                false, false, false, false, false, false, {},
                                                dataIds, stations.constData(), stations.size(),
                                                QStringLiteral("test"), QString()),
                  stations.size());
        // Comment lines start with "//"; the first other line holds the
        // column labels; meta columns are empty on a station's later rows.
        const QString script = QStringLiteral(R"(
import sys, numpy
lines = [l.rstrip('\n') for l in open(sys.argv[1], encoding='utf-8') if not l.startswith('//')]
head = lines[0].split('\t')
rows = [l.split('\t') for l in lines[1:] if l.strip()]
for label in sys.argv[2:]:
    col = next(i for i, h in enumerate(head) if h.split(' [')[0] == label)
    last = None
    values = []
    for r in rows:
        cell = r[col] if col < len(r) else ''
        if cell != '':
            last = cell
        values.append(last)
    print(label + '=' + ' '.join(repr(float(v)) for v in numpy.array(values, dtype=numpy.float64)))
)");
        // With -c the script sees the file as sys.argv[1] and the labels from sys.argv[2] on. A
        // label matches the header text in front of " [", so "Depth" would find "Depth [m]". An
        // unknown label ends the script with an error, which gives a non-zero exit code and fewer
        // columns than asked for; callers therefore check the size of the map.
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), script, file} + labels);
        EXPECT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
        QMap<QString, QVector<double>> columns;
        for (const QByteArray &line : py.readAllStandardOutput().split('\n')) {
            // A line "Depth=0.0 10.0" has its sign at 5: the label is the first five characters
            // and the numbers start at 6. The empty piece after the last line break has no sign
            // and is skipped.
            const int eq = line.indexOf('=');
            if (eq < 0)
                continue;
            QVector<double> values;
            for (const QByteArray &v : line.mid(eq + 1).split(' '))
                values << v.toDouble();
            columns.insert(QString::fromUtf8(line.left(eq)), values);
        }
        return columns;
    }
};

TEST_F(SymbolSetSelectTest, MapWindowListsCruisesStationsAndTheirPosition)
{
    // The last argument is the window the selection is for: 0 is the map, higher numbers are data
    // windows and -1 is the canvas.
    DlgSymbolSetSelect d(nullptr, view.get(), 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Symbol Set - Selection"));
    EXPECT_EQ(texts(d.cruiseList()), (QStringList{"CR0", "CR1", "CR2"}));
    // Nothing is selected at the start. Labels 1, 2 and 3 belong to the cruise, station and sample
    // lists.
    EXPECT_EQ(d.countLabel(1)->text(), QStringLiteral("0 out of 3"));

    // A single chosen cruise lists its stations with all of them selected. As that is more than
    // one station, the sample list falls back to its placeholder, which has no item flags and
    // cannot be selected, and its count stays empty.
    selectOnly(d.cruiseList(), {"CR1"});
    EXPECT_EQ(texts(d.stationList()), (QStringList{"S3 (C) ID=4", "S4 (B) ID=5", "S5 (C) ID=6"}));
    EXPECT_EQ(d.stationList()->selectedItems().size(), 3);
    EXPECT_EQ(d.countLabel(2)->text(), QStringLiteral("3 out of 3"));
    EXPECT_EQ(texts(d.sampleList()), QStringList{DlgSymbolSetSelect::allSamplesText()});
    EXPECT_EQ(d.sampleList()->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(d.countLabel(3)->text().isEmpty());

    // With exactly one station chosen the sample list shows real points; in the map window that is
    // one point, longitude before latitude.
    selectOnly(d.stationList(), {"S4 (B) ID=5"});
    EXPECT_EQ(texts(d.sampleList()), QStringList{"-130.25 : -20.5"});
    EXPECT_EQ(d.countLabel(3)->text(), QStringLiteral("1 out of 1"));
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 1);
    const RSymbolSet *set = d.sets()[0];
    EXPECT_EQ(set->text, QStringLiteral("CR1 S4 (B)"));
    // Both coordinates are exact in binary, so comparing the doubles directly is sound.
    EXPECT_EQ(set->x, QVector<double>{-130.25});
    EXPECT_EQ(set->y, QVector<double>{-20.5});
    EXPECT_EQ(texts(d.selectedList()), QStringList{"CR1 S4 (B)"});
    // The items are editable because the text of an item becomes the name of its set.
    EXPECT_EQ(d.selectedList()->item(0)->flags(),
              Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(set->window, view->window(0));
    EXPECT_EQ(set->symbolSize, 2.5);
    EXPECT_EQ(set->fillColor, 12);
    EXPECT_TRUE(set->iOrder && set->clip && !set->movable);
}

// A set through the placeholders gathers the stations of every chosen
// cruise; its points are those of the collection's own export.
TEST_F(SymbolSetSelectTest, PlaceholderSetsMatchTheSpreadsheetExport)
{
    // Has to come before exportedColumns, whose checks would fail without the interpreter;
    // GTEST_SKIP leaves the test at once.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is missing";
    DlgSymbolSetSelect d(nullptr, view.get(), 0);
    // Two cruises that are not neighbours: with three stations each they cover the indices 0 to 2
    // and 6 to 8, so a set that took the whole range between them would contain CR1 by mistake.
    selectOnly(d.cruiseList(), {"CR0", "CR2"});
    EXPECT_EQ(texts(d.stationList()), QStringList{DlgSymbolSetSelect::allStationsText()});
    EXPECT_EQ(texts(d.sampleList()), QStringList{DlgSymbolSetSelect::allSamplesText()});
    EXPECT_TRUE(d.countLabel(2)->text().isEmpty());
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 1);
    const RSymbolSet *set = d.sets()[0];
    EXPECT_EQ(set->text, QStringLiteral("Multiple Cruises"));

    // No data ids are passed, as the position comes from the meta columns. The stations are given
    // as zero-based indices, not as the IDs in the list, which are one higher.
    const auto columns =
        exportedColumns({0, 1, 2, 6, 7, 8}, {}, {QStringLiteral("Longitude"), QStringLiteral("Latitude")});
    ASSERT_EQ(columns.size(), 2) << "columns not found in the export";
    // The set keeps longitudes between -180 and 180, so larger ones in the export are shifted
    // before comparing: 229.75 becomes -130.25, while 180 itself stays.
    QVector<double> lon = columns.value(QStringLiteral("Longitude"));
    for (double &v : lon)
        v = v > 180 ? v - 360 : v;
    EXPECT_EQ(set->x, lon);
    EXPECT_EQ(set->y, columns.value(QStringLiteral("Latitude")));
}

// Data window 2 draws salinity over depth: the sample items show six
// digits, the set keeps the stored values.
TEST_F(SymbolSetSelectTest, SamplePointsAreTheStoredValues)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is missing";
    DlgSymbolSetSelect d(nullptr, view.get(), 2);
    selectOnly(d.cruiseList(), {"CR2"});
    selectOnly(d.stationList(), {"S7 (C) ID=8"});
    // Station 7 has 3 + 7 % 5 = 5 samples.
    ASSERT_EQ(d.sampleList()->count(), 5);
    // The second sample, x before y. The item text is rounded, which the checks on the set's own
    // values below rely on.
    EXPECT_EQ(d.sampleList()->item(1)->text(), QStringLiteral("34.8245 : 10"));
    EXPECT_EQ(d.countLabel(3)->text(), QStringLiteral("5 out of 5"));
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 1);
    const RSymbolSet *set = d.sets()[0];
    EXPECT_EQ(set->text, QStringLiteral("CR2 S7 (C)"));
    ASSERT_EQ(set->x.size(), 5);
    EXPECT_EQ(set->x[1], salinityOf(7, 1));
    EXPECT_NE(set->x[1], 34.8245); // what the item shows

    // The columns are found by their labels, so the order of the data ids and that of the labels
    // need not agree.
    const auto columns = exportedColumns({7}, {DepthId, SalinityId},
                                         {QStringLiteral("Salinity"), QStringLiteral("Depth")});
    ASSERT_EQ(columns.size(), 2) << "columns not found in the export";
    EXPECT_EQ(set->x, columns.value(QStringLiteral("Salinity")));
    EXPECT_EQ(set->y, columns.value(QStringLiteral("Depth")));

    // Some of the samples only, picked from the last: the set keeps the
    // samples' order.
    d.sampleList()->clearSelection();
    d.sampleList()->item(4)->setSelected(true);
    d.sampleList()->item(0)->setSelected(true);
    // Guards the premise of this part: Qt hands back the selection starting with item 4. If it
    // came in row order, the check on the set's order below would prove nothing.
    ASSERT_EQ(d.sampleList()->selectedItems().first(), d.sampleList()->item(4));
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 2);
    // The second Add appends a set and leaves the first in place. Samples 0 and 4 come out in that
    // order although 4 was picked first.
    EXPECT_EQ(d.sets()[1]->x, (QVector<double>{salinityOf(7, 0), salinityOf(7, 4)}));
}

// The canvas, window -1, has no stations to choose from: the count label stays empty rather than
// reading "0 out of 0", and Add without a selection makes no set.
TEST_F(SymbolSetSelectTest, CanvasOffersNothing)
{
    DlgSymbolSetSelect d(nullptr, view.get(), -1);
    EXPECT_EQ(d.cruiseList()->count(), 0);
    EXPECT_TRUE(d.countLabel(1)->text().isEmpty());
    d.processAdd();
    EXPECT_TRUE(d.sets().isEmpty());
}

TEST_F(SymbolSetSelectTest, RenamedSetsOnOkAndNoneOnCancel)
{
    // Both passes take the same steps and differ only in how the dialog is closed.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        DlgSymbolSetSelect d(nullptr, view.get(), 0);
        for (const char *cruise : {"CR0", "CR1", "CR2"}) {
            selectOnly(d.cruiseList(), {QString::fromLatin1(cruise)});
            d.processAdd();
        }
        ASSERT_EQ(texts(d.selectedList()),
                  (QStringList{"CR0 (Multiple Stations)", "CR1 (Multiple Stations)",
                               "CR2 (Multiple Stations)"}));
        EXPECT_EQ(d.sets()[1]->x.size(), 3);
        // Removing the first row moves the others up, so row 1 is then the set of CR2 and row 0
        // that of CR1. Changing the item's text stands for the user's edit in the list.
        d.selectedList()->item(0)->setSelected(true);
        d.processRemove();
        d.selectedList()->item(1)->setText(QStringLiteral("Southern casts"));
        // Must be queued before execForSymbolSets, which blocks in the dialog's event loop; the
        // timer fires once that loop runs and closes the dialog.
        QTimer::singleShot(0, &d, [&d, ok] { ok ? d.accept() : d.reject(); });
        const QList<RSymbolSet *> sets = d.execForSymbolSets();
        if (!ok) {
            EXPECT_TRUE(sets.isEmpty());
            continue;
        }
        ASSERT_EQ(sets.size(), 2);
        EXPECT_EQ(sets[0]->text, QStringLiteral("CR1 (Multiple Stations)"));
        EXPECT_EQ(sets[1]->text, QStringLiteral("Southern casts"));
        // After OK the sets belong to the caller: the dialog no longer lists them, and the test
        // deletes them itself.
        EXPECT_TRUE(d.sets().isEmpty());
        qDeleteAll(sets);
    }
}

// Two stations of 6000 samples in one cruise: the set through the
// placeholders passes the budget in the second station, and the question
// names the budget.
class LargeSetTest : public SymbolSetSelectTest
{
protected:
    // Replaces the small collection of the base fixture by one with 6000, 6000 and 12000 samples,
    // and builds a map as window 0 and a salinity over depth window as window 1.
    void SetUp() override
    {
        SymbolSetSelectTest::SetUp();
        // The view holds a plain pointer to the collection, so it has to go before the assignment
        // below destroys the old one.
        view.reset();
        collection = makeFixtureCollection(dir.filePath(QStringLiteral("Large.hux")), 3,
                                           [](int i) { return i < 2 ? 6000 : 12000; });
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, SalinityId,
                            false, DepthId, false, TemperatureId, false);
        view->updateView(-1, true);
    }
};

// Neither station passes the limit of 9999 alone, but 6000 + 6000 = 12000 does.
TEST_F(LargeSetTest, QuestionNamesTheBudgetAndNoMakesNoSet)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        AnsweringSelect d(nullptr, view.get(), 1);
        d.answer = yes;
        ASSERT_EQ(texts(d.cruiseList()), QStringList{"CR0"});
        selectOnly(d.cruiseList(), {"CR0"});
        selectOnly(d.stationList(), {"S0 (B) ID=1", "S1 (C) ID=2"});
        d.processAdd();
        // Exactly one entry: the question comes once for the whole set, not again for the samples
        // that follow.
        EXPECT_EQ(d.asked, QList<int>{DlgSymbolSetSelect::ListBudget});
        ASSERT_EQ(d.sets().size(), yes ? 1 : 0);
        if (yes) {
            // Yes keeps all the points; the budget is a threshold for asking and does not cut the
            // set.
            EXPECT_EQ(d.sets()[0]->x.size(), 12000);
        }
    }
}

// The dialog's own question box, answered by the modal driver: its text
// names the budget; No makes no set, Yes the whole one.
TEST_F(LargeSetTest, TheQuestionBoxNamesTheBudget)
{
    // Uses the dialog class itself rather than AnsweringSelect, so that its own confirmLargeSet
    // runs.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        DlgSymbolSetSelect d(nullptr, view.get(), 1);
        selectOnly(d.cruiseList(), {"CR0"});
        selectOnly(d.stationList(), {"S0 (B) ID=1", "S1 (C) ID=2"});
        modaltest::ModalDriver driver;
        QString title, text;
        // The expectation has to stand before processAdd, which does not return until the box is
        // closed. Title and text are copied out first, as the click ends the box.
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        d.processAdd();
        // Nothing pending means that the box did appear; nothing unexpected means that it was the
        // only one.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Symbol Set Selection"));
        EXPECT_EQ(text, QStringLiteral("Symbol set contains more than 9999 samples! Proceed?"));
        ASSERT_EQ(d.sets().size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(d.sets()[0]->x.size(), 12000);
        }
    }
}

// The budget also limits the sample list: S2 has 12000 samples and gets the placeholder although
// it is the only station chosen, while the 6000 of S0 are listed one by one.
TEST_F(LargeSetTest, AStationPastTheBudgetListsThePlaceholder)
{
    AnsweringSelect d(nullptr, view.get(), 1);
    selectOnly(d.cruiseList(), {"CR0"});
    selectOnly(d.stationList(), {"S2 (B) ID=3"});
    EXPECT_EQ(texts(d.sampleList()), QStringList{DlgSymbolSetSelect::allSamplesText()});
    selectOnly(d.stationList(), {"S0 (B) ID=1"});
    EXPECT_EQ(d.sampleList()->count(), 6000);
    // The map window never asks.
    AnsweringSelect m(nullptr, view.get(), 0);
    selectOnly(m.cruiseList(), {"CR0"});
    m.processAdd();
    EXPECT_TRUE(m.asked.isEmpty());
    ASSERT_EQ(m.sets().size(), 1);
    // One point for each station, however many samples it has: 3 here, not 24000.
    EXPECT_EQ(m.sets()[0]->x.size(), 3);
}

} // namespace

} // namespace dlgsymbolsetselect_test
