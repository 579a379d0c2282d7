// The main window's duplicate and outlier searches through their dialogs:
// the list files they leave (which python's csv module reads), the
// per-item questions with the confirmation of "Apply to All", and what the
// answers change in the collection; and the map's clipboard copy through
// the copy dialog.

#include "appwindowfixture.h"

#include "../dialogs/collection/batcheditfixture.h"
#include "../views/modaldriver.h"

#include "dlgduplicateaction.h"
#include "dlgduplicateresults.h"
#include "dlgduplicatetol.h"
#include "dlgoutlieraction.h"
#include "dlgoutlierresults.h"
#include "dlgoutlierscanprms.h"
#include "dlgwindowdatacopy.h"
#include "rcanvas.h"
#include "rmapwindow.h"
#include "huxqualityflagset.h"
#include "rcollection.h"
#include "rlistedstations.h"
#include "rstation.h"
#include "rview.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace batchedits_test {

namespace {

using apptest::AppWindowTest;

// Rows of a tab-separated file as python's csv module reads them, one
// line each, fields joined by "|".
QStringList csvRows(const QString &path)
{
    // The arguments go to python as a list without a shell, so a path with blanks needs no
    // quoting. After "-c" and the script, the path arrives as sys.argv[1]; newline='' leaves the
    // line ends to the csv module.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv,sys\n"
                            "with open(sys.argv[1], newline='') as f:\n"
                            "    for row in csv.reader(f, delimiter='\\t'):\n"
                            "        print('|'.join(row))\n"),
             path});
    p.waitForFinished(60000);
    // A failing script marks the calling test as failed but does not stop it; the caller still
    // gets whatever rows were printed.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece behind the last line end. A row whose joined text is
    // empty disappears too, so the size of the result counts non-empty rows only.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The int parameter is the collection format handed to makeBatchCollection; the instantiation at
// the end of the file runs every test once with 102 and once with 101.
class BatchEditsTest : public AppWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    // Builds the collection on disk, opens it for writing in the main window and sets its
    // variables' ranges. It returns null as soon as a step fails or when no view results, so
    // callers check the pointer before anything else.
    RMainWindow *windowWithBatchCollection()
    {
        const QString path = root.filePath(QStringLiteral("data/Batch.hux"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!batchtest::makeBatchCollection(path, GetParam()))
            return nullptr;
        RMainWindow *w = window();
        if (!w || !w->collectionManager()->openCollection(path, QString(),
                                                          RCollectionManager::ReadWriteAccess))
            return nullptr;
        // Events left over from opening are handled first, so that the current collection and view
        // are looked at in their settled state.
        QApplication::processEvents();
        if (w->currentCollection())
            batchtest::setRanges(*w->currentCollection());
        // The tests answer dialogs and messages, so quiet mode goes off here; each test turns it
        // on again as its last step.
        w->setQuiet(false);
        return w->currentView() ? w : nullptr;
    }
    // Answers the output file dialog with the file in the misc folder.
    void chooseFile(modaltest::ModalDriver &driver, const QString &title, const QString &path)
    {
        // The answer only runs later, when the action opens the dialog and this function has long
        // returned. Title and path are therefore captured by value.
        driver.expect<QFileDialog>([=](QFileDialog *d) {
            EXPECT_EQ(d->windowTitle(), title);
            d->selectFile(path);
            // QFileDialog declares accept() protected. Called through QDialog, where it is public,
            // the virtual call still reaches the file dialog's own version.
            static_cast<QDialog *>(d)->accept();
        });
    }
    static void confirm(modaltest::ModalDriver &driver, const QString &text, bool yes)
    {
        // The box must offer both Yes and No as standard buttons, as QMessageBox::button() returns
        // null for one that is not there.
        driver.expect<QMessageBox>([=](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm Batch Edit Request"));
            EXPECT_EQ(box->text(), text);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    }
};

// Answers are queued in the order the dialogs open: tolerances, output file, results, group 1,
// group 2, the confirmation, group 2 again. They all run inside the one dispatchAction call
// further down, so a new dialog in the program needs its answer at the matching place here.
TEST_P(BatchEditsTest, FindDuplicateStationsKeepsOneOfAGroupAndAsksBeforeApplyingToAll)
{
    RMainWindow *w = windowWithBatchCollection();
    ASSERT_NE(w, nullptr);
    RCollection *c = w->currentCollection();
    ASSERT_EQ(c->stationCount(), 5);
    ASSERT_EQ(w->currentView()->listedStations()->count(), 5);
    const QString list = c->miscDir() + QStringLiteral("duplicates.txt");
    // The folder has to exist before the file dialog is answered with a file in it.
    QDir().mkpath(c->miscDir());

    modaltest::ModalDriver driver;
    driver.expect<DlgDuplicateTol>([](DlgDuplicateTol *d) {
        // Nothing stored preselects the meta variable with id 0; it is
        // taken off, so nothing else is checked. The bottom depth goes into
        // the list.
        EXPECT_EQ(d->checksList()->selectedItems().size(), 1);
        d->checksList()->clearSelection();
        d->outputList()->item(0)->setSelected(true);
        d->okButton()->click();
    });
    // Starting on station 3, sample 1 makes the later check for station 0, sample 0 meaningful:
    // the selection must really have moved.
    w->currentView()->setCurrentSelection(3, 1, false);
    ASSERT_EQ(w->currentView()->currentSample(), 1);
    chooseFile(driver, QStringLiteral("Duplicate Station Output File"), list);
    driver.expect<DlgDuplicateResults>([](DlgDuplicateResults *d) {
        // One station of each group does not count as a duplicate: two groups of two stations give
        // 2 here, while the list file holds all four.
        EXPECT_EQ(d->textLabel()->text(), QStringLiteral("2 duplicate station(s) in 2 group(s) found."));
        EXPECT_TRUE(d->viewBox()->isChecked());
        EXPECT_TRUE(d->inspectBox()->isEnabled());
        // With viewing off and inspecting on, the next dialogs are the questions about the groups.
        d->viewBox()->setChecked(false);
        d->inspectBox()->setChecked(true);
        d->okButton()->click();
    });
    // Group 1: keep its second station.
    driver.expect<DlgDuplicateAction>([](DlgDuplicateAction *d) {
        EXPECT_EQ(d->infoLabel()->text(), QStringLiteral("Group: 1  Station(s) = 2"));
        EXPECT_TRUE(d->mergeButton()->isChecked());
        // The number counts from 1 within the group. Group 1 holds the stations of cruises A and
        // B, so 2 keeps B and removes A.
        d->keepButton()->setChecked(true);
        d->stationBox()->setValue(2);
        d->button("PBApply")->click();
    });
    // Group 2: "Apply to All" refused shows the group again with the
    // choice made, which is then kept unchanged.
    driver.expect<DlgDuplicateAction>([](DlgDuplicateAction *d) {
        EXPECT_EQ(d->infoLabel()->text(), QStringLiteral("Group: 2  Station(s) = 2"));
        // The first group's question started on merging. Here keeping is already checked, so the
        // choice applied to group 1 carries over to the next group.
        EXPECT_TRUE(d->keepButton()->isChecked());
        d->button("PBApplyToAll")->click();
    });
    confirm(driver, QStringLiteral("Really want to modify all remaining groups?"), false);
    driver.expect<DlgDuplicateAction>([](DlgDuplicateAction *d) {
        EXPECT_EQ(d->infoLabel()->text(), QStringLiteral("Group: 2  Station(s) = 2"));
        EXPECT_TRUE(d->keepButton()->isChecked());
        // This button leaves the whole group as it is, unlike the keep choice with a station
        // number, which removes the other station.
        d->button("PBKeep")->click();
    });
    w->dispatchAction(180);
    // Nothing pending means that every queued dialog appeared; nothing unexpected means that no
    // other one did.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // The processing ends on the first station's first sample.
    EXPECT_EQ(w->currentView()->currentStation(), 0);
    EXPECT_EQ(w->currentView()->currentSample(), 0);

    // Python reads the list: its header, and four stations of two groups
    // with their bottom depths, every row as wide as the header.
    const QStringList rows = csvRows(list);
    ASSERT_EQ(rows.size(), 5) << rows.join('\n').toStdString();
    const QStringList header = rows[0].split('|');
    EXPECT_EQ(header.mid(0, 5), (QStringList{QStringLiteral("Group ID:METAVAR:INTEGER"),
                                             QStringLiteral("Station_ID:METAVAR:INTEGER"),
                                             QStringLiteral("Cruise"), QStringLiteral("Station"),
                                             QStringLiteral("Type")}));
    // Only the start of the label is compared, whatever follows the name.
    EXPECT_TRUE(header.last().startsWith(QStringLiteral("Bot. Depth"))) << rows[0].toStdString();
    QStringList groups, cruises, depths;
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList f = rows[r].split('|');
        EXPECT_EQ(f.size(), header.size()) << rows[r].toStdString();
        // value() gives an empty string for a column that is missing, so a short row ends in a
        // failed comparison and not in an access out of range.
        groups << f.value(0);
        cruises << f.value(2);
        depths << f.last();
    }
    EXPECT_EQ(groups, (QStringList{"1", "1", "2", "2"}));
    EXPECT_EQ(cruises, (QStringList{"A", "B", "C", "C"}));
    QList<double> depthValues;
    for (const QString &d : depths)
        depthValues << d.toDouble();
    // Comparing numbers leaves the way the file writes them open: 1000 and 1000.0 would both do.
    // Within a group the depths differ by 1.
    EXPECT_EQ(depthValues, (QList<double>{1000, 1001, 1003, 1004}));

    // Group 1 lost its first station (cruise A); group 2 is untouched.
    ASSERT_EQ(c->stationCount(), 4);
    RStation s(c, 100);
    QStringList left;
    for (int i = 0; i < c->stationCount(); ++i) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        // Cruise and station name are joined into one text, cruise A and station S3 giving "AS3".
        // That is the fifth station, which belongs to no group, so an A remains although group 1
        // lost its own.
        left << s.roleValueText(0) + s.roleValueText(1);
    }
    // Sorting makes the comparison independent of the order the stations have in the collection.
    left.sort();
    EXPECT_EQ(left, (QStringList{"AS3", "BS2", "CS4", "CS5"}));
    w->setQuiet(true);
}

TEST_P(BatchEditsTest, RangeCheckFlagsTheOutlierAndEndsOnTheStationItStartedFrom)
{
    RMainWindow *w = windowWithBatchCollection();
    ASSERT_NE(w, nullptr);
    RCollection *c = w->currentCollection();
    const QString list = c->miscDir() + QStringLiteral("outliers.lst");
    QDir().mkpath(c->miscDir());
    // A variable without a flag set of its own falls back to a default one, so a flag code can be
    // looked up either way.
    HUXQualityFlagSet scheme = c->variable(1)->qualityFlagSet() ? *c->variable(1)->qualityFlagSet()
                                                                 : HUXQualityFlagSet();
    // Index 3 is also the row chosen in the flag box below; the two must change together, or the
    // final check looks for the wrong code.
    const char newFlag = scheme.flagCode(3);
    // The outlier carries flag 1 from the start. If the new code were the same, the last check
    // would pass without any change.
    ASSERT_NE(newFlag, '1');
    // Station 4 is not the one with the outlier (index 2), so both the move to the outlier and the
    // return can be seen.
    w->currentView()->setCurrentSelection(4, 0, false);
    ASSERT_EQ(w->currentView()->currentStation(), 4);
    // Filled while the question is open. If it never appears, -1 stays and the comparisons below
    // fail.
    int shownStation = -1, shownSample = -1;

    {
        modaltest::ModalDriver driver;
        driver.expect<DlgOutlierScanPrms>([](DlgOutlierScanPrms *d) {
            d->variableList()->setCurrentRow(1); // temperature, range -2 to 40
            // Choosing the row has filled the range fields from the variable. The value 99 lies
            // above 40 and is the one outlier.
            EXPECT_EQ(d->rangeMaxEdit()->text(), QStringLiteral("40"));
            EXPECT_EQ(d->sampleMaxEdit()->text(), QStringLiteral("6000"));
            d->okButton()->click();
        });
        chooseFile(driver, QStringLiteral("Outlier Output File"), list);
        driver.expect<DlgOutlierResults>([](DlgOutlierResults *d) {
            EXPECT_EQ(d->textLabel()->text(), QStringLiteral("1 outlier(s) found."));
            EXPECT_TRUE(d->inspectBox()->isEnabled());
            d->viewBox()->setChecked(false);
            d->inspectBox()->setChecked(true);
            d->okButton()->click();
        });
        driver.expect<DlgOutlierAction>([&](DlgOutlierAction *d) {
            shownStation = w->currentView()->currentStation();
            shownSample = w->currentView()->currentSample();
            // The text counts samples from 1, so Sample=3 is the view's sample index 2.
            EXPECT_TRUE(d->infoLabel()->text().contains(QStringLiteral("  Sample=3  Value=99  QF=1")))
                << d->infoLabel()->text().toStdString();
            d->flagButton()->setChecked(true);
            d->flagBox()->setCurrentIndex(3);
            d->button("PBApplyToAll")->click();
        });
        confirm(driver, QStringLiteral("Really want to modify all remaining data?"), true);
        w->dispatchAction(187);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }
    // The current station followed the outlier while it was asked; the
    // processing ends on the station and sample current before it.
    EXPECT_EQ(shownStation, 2);
    EXPECT_EQ(shownSample, 2);
    EXPECT_EQ(w->currentView()->currentStation(), 4);
    EXPECT_EQ(w->currentView()->currentSample(), 0);

    const QStringList rows = csvRows(list);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    // The variable is numbered from 1 as well: index 1 is written as varID=2.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Outlier-Scan (scanMode=0):|varID=2|")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("statID|valID|smplID|Depth [m]|")))
        << rows[1].toStdString();
    // Station and sample index 2 both appear as 3, followed by depth 30, value 99 and flag 1. The
    // flag is the one found by the scan, not the one set afterwards.
    EXPECT_EQ(rows[2].split('|').mid(0, 6),
              (QStringList{"3", "3", "3", "30", "99", "1"}));

    // Another program reading the collection sees the new flag.
    {
        RCollection reader(c->path(), QString());
        const HUX::Status opened = reader.open(1, QString());
        // Opened read-only is good enough, as this second object only reads; the window still has
        // the same path open for writing.
        ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << opened;
        RStation s(&reader, 100);
        ASSERT_EQ(s.readData(2), HUX::NoErr);
        const quint8 *flags = s.qualityFlags(reader.variable(1));
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(char(flags[2]), newFlag);
        // The neighbouring sample keeps its flag, so "Apply to All" touched the outlier and not
        // the whole station.
        EXPECT_EQ(char(flags[1]), '1');
    }

    w->setQuiet(true);
}

// Every field of the scan parameters, the hidden range fields of the spike
// check included, must hold a number: an empty one or one that is no
// number ends the dialog rejected without a message, and nothing is
// scanned (no output file is asked).
TEST_P(BatchEditsTest, ScanFieldsThatHoldNoNumberEndTheDialogRejected)
{
    RMainWindow *w = windowWithBatchCollection();
    ASSERT_NE(w, nullptr);
    struct Case
    {
        const char *name;
        int action;
        int row;
        const char *rangeMin; // nullptr: as the variable's row fills it
        const char *sampleMin;
        const char *sampleMax;
        // Whether the dialog is accepted and the output file asked for; one flag decides both
        // expectations.
        bool scanned;
    };
    // Exponents count as numbers, so "2E3" passes, while "1,5" does not. In the spike check the
    // range fields take part although hidden: row 2 has no range to fill them and is rejected with
    // its sample limits in order.
    const Case cases[] = {
        {"range check, all numbers", 187, 1, "-1", "0", "2E3", true},
        {"range check, empty range minimum", 187, 1, "", "0", "6000", false},
        {"range check, range minimum no number", 187, 1, "abc", "0", "6000", false},
        {"range check, empty sample maximum", 187, 1, nullptr, "0", "", false},
        {"range check, decimal comma", 187, 1, nullptr, "0", "1,5", false},
        {"spike check, range of the variable", 190, 1, nullptr, "0", "6000", true},
        {"spike check, hidden range no number", 190, 1, "not shown", "0", "6000", false},
        {"spike check, variable without a range", 190, 2, nullptr, "0", "6000", false},
        {"spike check, empty sample minimum", 190, 1, nullptr, "", "6000", false},
    };
    // All cases share one window, but each has its own driver, so the counts of pending and
    // unexpected dialogs start at zero.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modaltest::ModalDriver driver;
        // Neither Accepted (1) nor Rejected (0), so a dialog that never opened cannot pass for
        // either.
        int result = -1;
        driver.expect<DlgOutlierScanPrms>([&](DlgOutlierScanPrms *d) {
            // The row comes first because choosing it fills the range fields; a text set before
            // would be overwritten.
            d->variableList()->setCurrentRow(c.row);
            if (c.rangeMin)
                d->rangeMinEdit()->setText(QLatin1String(c.rangeMin));
            d->sampleMinEdit()->setText(QLatin1String(c.sampleMin));
            d->sampleMaxEdit()->setText(QLatin1String(c.sampleMax));
            d->okButton()->click();
            result = d->result();
        });
        bool asked = false;
        // The file dialog is expected for accepted cases only. In a rejected case it would count
        // as unexpected, just like a message box.
        if (c.scanned) {
            driver.expect<QFileDialog>([&](QFileDialog *d) {
                asked = true;
                // Cancelling the file choice ends the action with no further dialog, and the next
                // case can start.
                static_cast<QDialog *>(d)->reject();
            });
        }
        w->dispatchAction(c.action);
        EXPECT_EQ(result, c.scanned ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(asked, c.scanned);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0) << "no message, no file dialog";
    }
    w->setQuiet(true);
}

TEST_P(BatchEditsTest, OutliersOfOneStationAnsweredOneByOneAreAllKept)
{
    RMainWindow *w = windowWithBatchCollection();
    ASSERT_NE(w, nullptr);
    RCollection *c = w->currentCollection();
    const QString list = c->miscDir() + QStringLiteral("outliers.lst");
    QDir().mkpath(c->miscDir());
    // Values 5 and 6 (the two shallowest samples of every station) are the
    // outliers; the first station's two are deleted one by one, then the
    // processing is cancelled.
    modaltest::ModalDriver driver;
    driver.expect<DlgOutlierScanPrms>([](DlgOutlierScanPrms *d) {
        d->variableList()->setCurrentRow(1);
        d->rangeMinEdit()->setText(QStringLiteral("5"));
        d->rangeMaxEdit()->setText(QStringLiteral("6"));
        // With this choice the values inside the range are the outliers, both limits included: 5
        // and 6 are found with the range 5 to 6. The range check test leaves the box alone and
        // finds 99, outside its range.
        d->actionBox()->setCurrentIndex(1);
        d->okButton()->click();
    });
    chooseFile(driver, QStringLiteral("Outlier Output File"), list);
    driver.expect<DlgOutlierResults>([](DlgOutlierResults *d) {
        // Two samples in each of the five stations.
        EXPECT_EQ(d->textLabel()->text(), QStringLiteral("10 outlier(s) found."));
        d->viewBox()->setChecked(false);
        d->inspectBox()->setChecked(true);
        d->okButton()->click();
    });
    // The blanks behind the number keep "Sample=1" from also matching a sample 10 or 11.
    for (const char *sample : {"  Sample=1  ", "  Sample=2  "}) {
        driver.expect<DlgOutlierAction>([=](DlgOutlierAction *d) {
            EXPECT_TRUE(d->infoLabel()->text().contains(QLatin1String(sample)))
                << d->infoLabel()->text().toStdString();
            d->deleteButton()->setChecked(true);
            // Applies to this one outlier, so the next one brings its own question.
            d->button("PBApply")->click();
        });
    }
    // The third question is cancelled. The two deletions already applied stay, and the remaining
    // eight outliers are left alone.
    driver.expect<DlgOutlierAction>([](DlgOutlierAction *d) { d->button("PBCancel")->click(); });
    w->dispatchAction(187);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);

    // A second collection object reads the file, so the checks see what was stored and not what
    // the window holds in memory.
    RCollection reader(c->path(), QString());
    const HUX::Status opened = reader.open(1, QString());
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << opened;
    RStation s(&reader, 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    const double *t = s.varValues(reader.variable(1), false);
    ASSERT_NE(t, nullptr);
    // Deleting a value marks it as missing and keeps the sample: 7.0 is still found at index 2.
    EXPECT_EQ(t[0], HUX::MissingValue);
    EXPECT_EQ(t[1], HUX::MissingValue);
    EXPECT_EQ(t[2], 7.0);
    ASSERT_EQ(s.readData(1), HUX::NoErr);
    // Index 1 is the second station. Its 5.0 was an outlier too, but its turn never came.
    EXPECT_EQ(s.varValues(reader.variable(1), false)[0], 5.0) << "cancelled before station 2";
    w->setQuiet(true);
}

TEST_P(BatchEditsTest, ClipboardCopyOfTheMapAsksWithoutAGriddedField)
{
    RMainWindow *w = windowWithBatchCollection();
    ASSERT_NE(w, nullptr);
    RMapWindow *map = w->currentView()->mapWindow();
    ASSERT_NE(map, nullptr);
    // The copy action works on the canvas's current window; index 0 is the map, whose text is
    // compared below.
    w->canvas()->setCurrentWindow(0);
    // An empty clipboard at the start rules out that text from before passes for the copy.
    QApplication::clipboard()->clear();
    modaltest::ModalDriver driver;
    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) {
        // Without a gridded field there is no mode to choose: the box is disabled and stays on its
        // first entry.
        EXPECT_FALSE(d->modeBox()->isEnabled());
        EXPECT_EQ(d->modeBox()->currentIndex(), 0);
        // Entry 1 is the semicolon and matches the separator of 1 in the options that build the
        // expected text.
        d->separatorBox()->setCurrentIndex(1);
        d->okButton()->click();
    });
    driver.expect<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Copying data to clipboard"));
        EXPECT_EQ(box->text(), QStringLiteral("X, Y, Z data of window copied to clipboard."));
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        box->accept();
    });
    w->dispatchAction(382);
    EXPECT_EQ(driver.pending(), 0);
    RMapWindow::CopyOptions semicolon;
    semicolon.separator = 1;
    const QString expected = map->stationListText(semicolon);
    // The heading is also compared literally, because the expected text comes from the program
    // itself and would otherwise be checked against nothing independent.
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Longitude [degrees East];Latitude [degrees North]\n")))
        << expected.toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // Cancelled, nothing is copied and nothing is reported.
    QApplication::clipboard()->clear();
    // No message box is queued this time, so a report after cancelling would show up in the
    // unexpected count below, which covers both runs.
    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) { d->reject(); });
    w->dispatchAction(382);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    EXPECT_EQ(driver.unexpected(), 0);
    w->setQuiet(true);
}

// The suffix names the format in the test's name: 101 gives CF5 and any other value CF6. A further
// format needs its own name here, since googletest requires the suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Formats, BatchEditsTest, ::testing::Values(102, 101),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param == 101 ? std::string("CF5") : std::string("CF6");
                         });

} // namespace

} // namespace batchedits_test
