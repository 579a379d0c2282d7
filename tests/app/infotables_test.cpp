// The two information tables of the main window on the 20-station
// collection of dockscollection.h: the current station's cruise, and the
// availability of every data variable, checked against a count that python
// makes over the spreadsheet export of the same collection.

#include "docksfixture.h"

#include "../views/modaldriver.h"

#include "dlgstddisplaytable.h"
#include "huxvariable.h"
#include "rmapwindow.h"
#include "rstation.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>

namespace infotables_test {

namespace {

// The tables come from the dispatcher, as from their menu actions.
class InfoTablesTest : public dockstest::DocksTest
{
};
using dockstest::StationCount;
using dockstest::writeFile;

// Plain values copied out of the dialog while it is open, so a test can check them after it has
// closed. The cells are stored column by column: columns.at(c).at(r) is row r of column c.
struct Shown
{
    QString title;
    QStringList headers;
    QStringList toolTips;
    QList<QStringList> columns;
    QSize size;
    // Stays at -2 if no dialog was ever captured. A captured table gives -1 when no row is
    // selected, or the row number, so a dialog that never opened cannot pass for an empty
    // selection.
    int selected = -2;
};

// Reads the texts through the header items and cell items, so the table must have an item in every
// column header and every cell, including those that show no value.
Shown capture(DlgStdDisplayTable *d)
{
    Shown s;
    s.title = d->windowTitle();
    QTableWidget *t = d->table();
    for (int c = 0; c < t->columnCount(); ++c) {
        s.headers << t->horizontalHeaderItem(c)->text();
        s.toolTips << t->horizontalHeaderItem(c)->toolTip();
        QStringList column;
        for (int r = 0; r < t->rowCount(); ++r)
            column << t->item(r, c)->text();
        s.columns << column;
    }
    s.size = d->size();
    // selectedRows() reports a row only when all its columns are selected. A single selected cell
    // would therefore count as no selection and give -1.
    const QModelIndexList rows = t->selectionModel()->selectedRows();
    s.selected = rows.isEmpty() ? -1 : rows.first().row();
    return s;
}

// Runs a menu action that opens one of the tables and returns what the table showed. If no dialog
// comes up, the result keeps its defaults: no columns and selected at -2.
Shown showTable(RMainWindow *w, int actionId)
{
    Shown shown;
    modaltest::ModalDriver driver;
    // The handler has to be registered before the action is dispatched, because it runs while the
    // dialog is up. It copies the content first and then rejects the dialog, which lets the
    // dispatch return.
    driver.expect<DlgStdDisplayTable>([&](DlgStdDisplayTable *d) {
        shown = capture(d);
        d->reject();
    });
    w->dispatchAction(actionId);
    // A count of zero shows that the expected dialog really appeared and used up the handler.
    EXPECT_EQ(driver.pending(), 0);
    return shown;
}

TEST_F(InfoTablesTest, CruiseInformationOfTheCurrentStation)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    // Station index 5 belongs to the cruise of indices 4 to 7, which is why the second header is
    // expected to be CR1.
    select(w, 5, 0);
    const Shown s = showTable(w, 371);
    EXPECT_EQ(s.title, QStringLiteral("Cruise Information"));
    EXPECT_EQ(s.headers, QStringList({QStringLiteral("Cruise"), QStringLiteral("CR1")}));
    EXPECT_EQ(s.size, QSize(400, 350));
    ASSERT_EQ(s.columns.size(), 2);
    EXPECT_EQ(s.columns.at(0),
              QStringList({QStringLiteral("Cruise ID"), QStringLiteral("Station Count"),
                           QStringLiteral("Sample Count"), QStringLiteral("Station ID Range"),
                           QStringLiteral("Longitude Range"), QStringLiteral("Latitude Range"),
                           QStringLiteral("Time Period"), QStringLiteral("Availability")}));
    // Stations 4 to 7: 3 + 4, 4 + 0 ... samples.
    int samples = 0;
    for (int i = 4; i < 8; ++i)
        samples += dockstest::samplesOf(i);
    EXPECT_EQ(s.columns.at(1).at(0), QStringLiteral("2"));
    EXPECT_EQ(s.columns.at(1).at(1), QStringLiteral("4"));
    EXPECT_EQ(s.columns.at(1).at(2), QString::number(samples));
    // The table counts stations from 1 while the indices start at 0, so indices 4 to 7 read "5 -
    // 8".
    EXPECT_EQ(s.columns.at(1).at(3), QStringLiteral("5 - 8"));
    // Only the form of the time period is checked: two ends joined by a dash, and not the text for
    // a missing period.
    EXPECT_TRUE(s.columns.at(1).at(6).contains(QStringLiteral(" - "))) << s.columns.at(1).at(6).toStdString();
    EXPECT_FALSE(s.columns.at(1).at(6).contains(QStringLiteral("unavailable")));
}

// The availability python counts over the spreadsheet export: per data
// column the share of sample lines that hold a value, in whole percent
// truncated, "-" for none; for all stations, for the cruise of the current
// station and for the current station.
const char *const CountScript = R"(
import csv, sys
path, cruise, station = sys.argv[1], sys.argv[2], sys.argv[3]
with open(path, newline='', encoding='utf-8') as f:
    rows = [r for r in csv.reader(f, delimiter='\t') if r and not r[0].startswith('//')]
head, lines = rows[0], rows[1:]
col = {h: i for i, h in enumerate(head)}
names = [h for h in head if h.split(' [')[0] in ('Depth', 'Temperature', 'Salinity')]
samples = lines  # one line per sample
def pct(sel):
    out = []
    for n in names:
        k = sum(1 for r in sel if r[col[n]] != '')
        out.append('-' if k == 0 or not sel else str(k * 100 // len(sel)))
    return out
print(','.join(pct(samples)))
print(','.join(pct([r for r in samples if r[col['Cruise']] == cruise])))
print(','.join(pct([r for r in samples if r[col['Station']] == station])))
)";

TEST_F(InfoTablesTest, AvailabilityMatchesACountOverTheSpreadsheetExport)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable())
        GTEST_SKIP() << "Debian's python3 is not installed";
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    // This selection must agree with the arguments given to the script below: station index 3 is
    // S3, and it lies in cruise CR0.
    select(w, 3, 0);
    RCollection *c = w->currentCollection();

    const QString exported = root.filePath(QStringLiteral("export.txt"));
    QList<int> meta, data;
    for (const HUXVariable *v : c->metaVariables())
        meta << v->id();
    for (const HUXVariable *v : c->dataVariables(true, false))
        data << v->id();
    // The export takes an explicit list of stations. Listing all of them makes the script's first
    // line cover the whole collection.
    QVector<int> all(StationCount);
    for (int i = 0; i < StationCount; ++i)
        all[i] = i;
    // The tab delimiter must match the one the script's reader uses.
    ASSERT_GT(c->exportSpreadsheet(exported, "\t", QString(), 1, nullptr, true, -1, false, false,
                                   false, false, false, false, meta, data, all.constData(),
                                   all.size(), QStringLiteral("test"), QString()),
              0);
    const QString script = root.filePath(QStringLiteral("count.py"));
    writeFile(script, CountScript);
    QProcess p;
    p.start(python, {script, exported, QStringLiteral("CR0"), QStringLiteral("S3")});
    // Fails if python cannot be started or has not finished within 30 seconds.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The output ends with a newline; skipping empty parts drops the empty piece behind it, so the
    // three prints give exactly three lines.
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Keeps a copy of the export for inspection at the path in the variable. QFile::copy does not
    // overwrite, so an existing file there stays as it is.
    if (qEnvironmentVariableIsSet("DOCKS_KEEP_EXPORT"))
        QFile::copy(exported, QString::fromLocal8Bit(qgetenv("DOCKS_KEEP_EXPORT")));

    const Shown s = showTable(w, 370);
    EXPECT_EQ(s.title, QStringLiteral("Data Availability [%]"));
    EXPECT_EQ(s.headers, QStringList({QStringLiteral("Variable"), QStringLiteral("Collection"),
                                      QStringLiteral("Set"), QStringLiteral("Cruise"),
                                      QStringLiteral("Station")}));
    EXPECT_EQ(s.toolTips.at(0), QStringLiteral("List of collection variables"));
    EXPECT_EQ(s.toolTips.at(4), QStringLiteral("Availability values for the current station"));
    EXPECT_EQ(s.size, QSize(600, 450));
    ASSERT_EQ(s.columns.size(), 5);
    EXPECT_EQ(s.columns.at(0), c->variableLabels(true, false, false, false));
    // Joining the column compares values, row order and row count at once. For a variable with
    // values in 2 of 3 samples both sides must read 66, since 200 / 3 is truncated.
    EXPECT_EQ(s.columns.at(1).join(','), lines.at(0));
    // The map lists every station: the set is the collection.
    if (w->currentView()->mapWindow()->stationPoints().count() == StationCount) {
        EXPECT_EQ(s.columns.at(2).join(','), lines.at(0));
    }
    EXPECT_EQ(s.columns.at(3).join(','), lines.at(1));
    EXPECT_EQ(s.columns.at(4).join(','), lines.at(2));
}

TEST_F(InfoTablesTest, AvailabilitySelectsOnlyADataVariableRow)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 2, 0);
    struct Case
    {
        // Cases with the same index but another kind, such as 2 with kind 1 and 2 with kind 0,
        // show that the index alone does not choose the row.
        int index;
        int kind;
        int selected;
    };
    // Kind 0 is a meta-variable index of the station dock, never a row of
    // the data variables; a derived or missing id selects nothing either.
    const Case cases[] = {{2, 1, 2}, {1, 1, 1}, {2, 0, -1}, {RDockWidget::NoVariableRow, 0, -1},
                          {-1, 1, -1}, {7, 1, -1}};
    for (const Case &c : cases) {
        // All cases share one window, so the dock selection is set anew before each table is
        // opened.
        w->setDockSelection(c.index, c.kind);
        EXPECT_EQ(showTable(w, 370).selected, c.selected) << c.index << " kind " << c.kind;
    }
}

// Checks both sides of the limit: 30 variables keep the height of 450, and 31 raise it to 600.
TEST_F(InfoTablesTest, AvailabilityTableGrowsPastThirtyVariables)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    for (int n : {30, 31}) {
        SCOPED_TRACE(n);
        const QString path = root.filePath(QStringLiteral("data/Wide%1.hux").arg(n));
        {
            // The block ends the life of the station and then of the collection it points to, so
            // both are gone before the window opens the same file.
            QList<HUXVariable *> data;
            for (int k = 0; k < n; ++k)
                data << binarytest::dataVariable(QStringLiteral("V%1").arg(k), HUXVariable::FLOAT);
            auto c = binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                  data, 0);
            ASSERT_TRUE(c);
            HUXStation s(c.get(), 100);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, HUXVariable::METACRUISE, QStringLiteral("W"));
            binarytest::setMeta(s, HUXVariable::METALONGITUDE, 1.0);
            binarytest::setMeta(s, HUXVariable::METALATITUDE, 2.0);
            const double v = 1.0;
            const quint8 f = '0';
            // Only the first variable gets a value. The others stay without one but must still
            // appear as rows of the table.
            s.setValues(c->variable(0), 1, &v, &f);
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr);
        }
        ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                           RCollectionManager::ReadWriteAccess));
        // Lets events queued by the opening be handled before the table is requested.
        QApplication::processEvents();
        const Shown shown = showTable(w, 370);
        EXPECT_EQ(shown.size, QSize(600, n < 31 ? 450 : 600));
        ASSERT_EQ(shown.columns.size(), 5);
        // One row per data variable, so the taller dialog really belongs to the longer list.
        EXPECT_EQ(shown.columns.at(0).size(), n);
    }
}

} // namespace

} // namespace infotables_test
