// The station editors reached through the main window: Edit Data stores
// and logs its edits and the window shows the stored station afterwards;
// the flag rewrite of a station's samples asks through the flag assignment
// dialog, whose condition reaches the rewrite; Edit Metadata and Edit
// Sample Data open on the view's current station.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "dlgassignqf.h"
#include "dlgeditdata.h"
#include "dlgeditmetadata.h"
#include "dlgeditsampledata.h"
#include "huxcruiseinfo.h"
#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rstation.h"
#include "rview.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace dataeditdialogs_test {

namespace {

using apptest::AppWindowTest;

class DataEditDialogsTest : public AppWindowTest
{
};

TEST_F(DataEditDialogsTest, EditDataStoresLogsAndShowsTheStoredStation)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RView *view = w->currentView();
    view->setCurrentSelection(4, 1, true);
    w->setDockSelection(1, 1);
    ASSERT_TRUE(RMainWindow::isActionAvailable(390));

    // The inventory knows the station holds temperatures before the edit
    // and none after it.
    const auto holdsTemperature = [w] {
        const QVector<QBitArray> *bits = w->currentCollection()->inventory()->availabilityBits();
        return bits && bits->size() > 1 && bits->at(1).size() > 4 && bits->at(1).testBit(4);
    };
    EXPECT_TRUE(holdsTemperature());

    modaltest::ModalDriver driver;
    QString title;
    driver.expect<DlgEditData>([&](DlgEditData *d) {
        title = d->windowTitle();
        // After the driver's answer returns: the question below is a dialog
        // of its own.
        QTimer::singleShot(0, d, [d] {
            d->selectAll();
            d->processDelete();
            d->accept();
        });
    });
    driver.expect<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    w->dispatchAction(390);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("Edit Data - Temperature [degC]"));

    RStation *current = w->currentCollection()->workingStation();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->stationIndex(), 4);
    EXPECT_EQ(view->currentStation(), 4);
    EXPECT_FALSE(holdsTemperature());
    ASSERT_EQ(current->sampleCount(), 7);
    for (int k = 0; k < current->sampleCount(); ++k)
        EXPECT_TRUE(HUX::isMissing(current->value(w->currentCollection()->variable(1), k))) << k;
    const QStringList history = current->history().filter(QStringLiteral("\tDELETEDATA\t"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history.at(0).endsWith(QStringLiteral("Temperature [degC] @ Depth [m] = {0:4 10:5 20:6 30:7 40:8 50:9 60:10}")))
        << history.at(0).toStdString();
}

TEST_F(DataEditDialogsTest, FlagRewriteOfAStationAsksWithTheConditionAndAppliesIt)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    w->currentView()->setCurrentSelection(2, 0, true);
    RCollection *c = w->currentCollection();
    w->setDockSelection(1, 1);
    const HUXQualityFlagSet *scheme = c->variable(1)->qualityFlagSet();
    // First mark sample 0 bad, then every sample still flagged "1" gets
    // the last flag but one: sample 0 keeps its own.
    const int bad = scheme->flagCount() - 1;
    const int other = scheme->flagCount() - 2;
    {
        RStation s(c, 100);
        ASSERT_EQ(s.readData(2), HUX::NoErr);
        QVector<quint8> flags(s.qualityFlags(c->variable(1)), s.qualityFlags(c->variable(1)) + s.sampleCount());
        flags[0] = static_cast<quint8>(scheme->flagCode(bad));
        ASSERT_EQ(s.setValues(c->variable(1), s.sampleCount(), s.varValues(c->variable(1), false), flags.constData()),
                  HUX::NoErr);
        ASSERT_EQ(s.write(2, false, false), HUX::NoErr);
    }
    modaltest::ModalDriver driver;
    QString prompt;
    bool conditionShown = false;
    driver.expect<DlgAssignQF>([&](DlgAssignQF *d) {
        prompt = d->promptLabel()->text();
        conditionShown = !d->logicCombo()->isHidden();
        d->flagList()->setCurrentRow(other);
        d->logicCombo()->setCurrentIndex(1);
        d->valueCombo()->setCurrentIndex(scheme->findFlag('1'));
        d->ok()->click();
    });
    w->dispatchAction(433);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(prompt, QStringLiteral("Temperature [degC]"));
    EXPECT_TRUE(conditionShown);
    RStation back(c, 100);
    ASSERT_EQ(back.readData(2), HUX::NoErr);
    const quint8 *f = back.qualityFlags(c->variable(1));
    EXPECT_EQ(f[0], static_cast<quint8>(scheme->flagCode(bad)));
    for (int k = 1; k < back.sampleCount(); ++k)
        EXPECT_EQ(f[k], static_cast<quint8>(scheme->flagCode(other))) << k;
}

TEST_F(DataEditDialogsTest, MetadataAndSampleEditorsOpenOnTheCurrentStation)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    w->currentView()->setCurrentSelection(3, 2, true);
    modaltest::ModalDriver driver;
    QString station;
    driver.expect<DlgEditMetaData>([&](DlgEditMetaData *d) {
        station = d->table()->item(d->rowOfType(HUXVariable::METASTATION), 0)->text();
        d->reject();
    });
    QString title;
    driver.expect<DlgEditSampleData>([&](DlgEditSampleData *d) {
        title = d->windowTitle();
        d->reject();
    });
    w->dispatchAction(389);
    w->dispatchAction(397);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(station, QStringLiteral("S3"));
    EXPECT_EQ(title, QStringLiteral("Edit Sample Data - 3 / 6"));
    // In a command file nothing opens.
    w->setQuiet(true);
    modaltest::ModalDriver none;
    w->dispatchAction(390);
    w->dispatchAction(389);
    EXPECT_EQ(none.unexpected(), 0);
}

// A cruise renamed in every station that shares its text is renamed in the
// inventory too: its record takes the new label with all its stations, and
// the old label leaves the cruise list.
TEST_F(DataEditDialogsTest, ACruiseRenamedInAllInstancesIsRenamedInTheInventory)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    // Edit Metadata on the current station: its cruise becomes the text,
    // in every station that shares it.
    const auto renameCruise = [w](const QString &text) {
        modaltest::ModalDriver driver;
        driver.expect<DlgEditMetaData>([&](DlgEditMetaData *d) {
            d->table()->item(d->rowOfType(HUXVariable::METACRUISE), 0)->setText(text);
            modaltest::ModalDriver ask;
            ask.expect<QInputDialog>([](QInputDialog *in) {
                in->setTextValue(QStringLiteral("Modify all instances"));
                in->accept();
            });
            d->accept();
        });
        w->dispatchAction(389);
        EXPECT_EQ(driver.pending(), 0);
    };
    // Station 4 belongs to cruise CR1 with stations 3 and 5.
    w->currentView()->setCurrentSelection(4, 1, true);
    RCollectionInventory *inventory = w->currentCollection()->inventory();
    ASSERT_TRUE(inventory->cruiseLabels().contains(QStringLiteral("CR1")));
    renameCruise(QStringLiteral("RENAMED"));
    const QStringList labels = inventory->cruiseLabels();
    EXPECT_FALSE(labels.contains(QStringLiteral("CR1"))) << labels.join(',').toStdString();
    ASSERT_TRUE(labels.contains(QStringLiteral("RENAMED"))) << labels.join(',').toStdString();
    EXPECT_EQ(inventory->cruiseMap()->value(QStringLiteral("RENAMED"))->stationCount(), 3);
    // Every station of the cruise now carries the new text.
    for (int i : {3, 4, 5}) {
        RStation station(w->currentCollection(), 100);
        ASSERT_EQ(station.readHeader(i), HUX::NoErr);
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METACRUISE), QStringLiteral("RENAMED")) << i;
    }

    // Renamed into a cruise that exists, the two records become one.
    const int before = inventory->cruiseMap()->value(QStringLiteral("CR2"))->stationCount();
    renameCruise(QStringLiteral("CR2"));
    EXPECT_FALSE(inventory->cruiseLabels().contains(QStringLiteral("RENAMED")));
    EXPECT_EQ(inventory->cruiseMap()->value(QStringLiteral("CR2"))->stationCount(), before + 3);
}

} // namespace

} // namespace dataeditdialogs_test
