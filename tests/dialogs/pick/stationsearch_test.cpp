// The station searches by name and by number on the thirty stations: what
// they propose, what Find returns, the type "*" station found by its empty
// type code, the warning with the user's texts shown as typed, and the
// accession numbers' gap.

#include "dlgstatnameselect.h"
#include "dlgstatnumberselect.h"

#include "modaldriver.h"
#include "stationsfixture.h"
#include "viewfixture.h"

#include "rdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace stationsearch_test {

namespace {

using stationstest::StationCount;

class SearchHost : public viewstest::RecordingHost
{
public:
    // Set by the fixture, which owns the view; this is only a borrowed pointer.
    RView *view = nullptr;
    RView *currentView() const override { return view; }
};

class StationSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        // Stops SetUp before a null collection is dereferenced; the test body is then skipped, but
        // TearDown still runs.
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        host.view = view.get();
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->updateView(-1, true);
        RDialog::setMainWindow(&host);
    }
    void TearDown() override
    {
        // Cleared first, since the static pointer would otherwise outlive the host inside this
        // fixture.
        RDialog::setMainWindow(nullptr);
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Reverse destruction order matters here: the view goes before the collection and host it
    // refers to, and the temporary directory goes last.
    QTemporaryDir dir;
    SearchHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_F(StationSearchTest, NameSearchProposesTheCurrentStationAndFindsByCodeIgnoringCase)
{
    struct Case
    {
        int current;
        QString type;        // proposed
        QString cruise, label, typed;  // then entered (empty: keep the proposal)
        int found;
    };
    // The first case finds the star station with its type field left empty. In the last, "s21" and
    // "b" in cruise South replace the proposal for station 3 and find index 20, as labels count
    // from one and case is ignored.
    const Case cases[] = {
        {stationstest::StarStation, QString(), QString(), QString(), QString(),
         stationstest::StarStation},
        {3, QStringLiteral("B"), QString(), QString(), QString(), 3},
        {3, QStringLiteral("B"), QStringLiteral("South"), QStringLiteral("s21"),
         QStringLiteral("b"), 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        // Input and output in one variable: the dialog takes its proposal from it, and Find
        // overwrites it with the station found.
        int station = c.current;
        DlgStatNameSelect d(nullptr, collection.get(), view->mapWindow(), view->stationFilter(),
                            &station);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Station by Name"));
        EXPECT_EQ(d.cruiseCombo()->count(), 2);
        EXPECT_EQ(d.cruiseCombo()->currentText(), stationstest::cruiseOf(c.current));
        EXPECT_EQ(d.labelCombo()->currentText(), stationstest::labelOf(c.current));
        EXPECT_EQ(d.typeCombo()->currentText(), c.type);
        if (!c.cruise.isEmpty()) {
            d.cruiseCombo()->setCurrentText(c.cruise);
            d.labelCombo()->setCurrentText(c.label);
            d.typeCombo()->setCurrentText(c.typed);
        }
        d.findButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(station, c.found);
    }
}

TEST_F(StationSearchTest, NameSearchWarnsWithTheTextsAsTypedAndStaysOpen)
{
    int station = 2;
    DlgStatNameSelect d(nullptr, collection.get(), view->mapWindow(), view->stationFilter(),
                        &station);
    // Characters with a meaning in rich text, to show that the warning escapes them. The cruise is
    // left as proposed for station 2, so "North" appears in the message.
    d.labelCombo()->setCurrentText(QStringLiteral("<i>S3</i>"));
    d.typeCombo()->setCurrentText(QStringLiteral("B&C"));
    modaltest::ModalDriver driver;
    QString shown;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    // Without being shown first, the dialog would never be visible, and the check that it stays
    // open after the warning could not pass.
    d.show();
    d.findButton()->click();
    // Only the typed texts are escaped; the message's own bold and line break tags must remain
    // tags.
    EXPECT_EQ(shown, QStringLiteral("Invalid Station|Station <b>North &lt;i&gt;S3&lt;/i&gt; "
                                    "(B&amp;C)</b><br>not found or not valid."));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(station, 2);
    d.cancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(station, 2);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(StationSearchTest, NumberSearchByStationIdAndByAccessionNumber)
{
    struct Case
    {
        int mode;
        int current;
        int proposed, maximum;
        int entered;
        int result, station;
    };
    // Accession numbers run 1..20, then 121..130: 25 lies in the gap.
    const Case cases[] = {
        {DlgStatNumberSelect::StationIdMode, 9, 10, StationCount, 5, QDialog::Accepted, 4},
        {DlgStatNumberSelect::StationIdMode, -1, 1, StationCount, 30, QDialog::Accepted, 29},
        {DlgStatNumberSelect::AccessionMode, 21, 122, 130, 121, QDialog::Accepted, 20},
        {DlgStatNumberSelect::AccessionMode, 3, 4, 130, 25, QDialog::Rejected, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        int station = c.current;
        DlgStatNumberSelect d(nullptr, collection.get(), view->stationFilter(), &station, c.mode);
        EXPECT_EQ(d.mode(), c.mode);
        EXPECT_EQ(d.windowTitle(), c.mode == DlgStatNumberSelect::AccessionMode
                                       ? QStringLiteral("Select Station by Accession Number")
                                       : QStringLiteral("Select Station by ID"));
        EXPECT_EQ(d.numberBox()->value(), c.proposed);
        EXPECT_EQ(d.numberBox()->minimum(), 1);
        EXPECT_EQ(d.numberBox()->maximum(), c.maximum);
        // The box limits input only to 1 up to the maximum, so 25 is accepted in accession mode
        // although no station has it; the miss shows only at Find.
        d.numberBox()->setValue(c.entered);
        modaltest::ModalDriver driver;
        QString shown;
        // A handler is registered only where a warning is due. In the other cases a message box
        // would count as unexpected and fail the check at the end of the loop.
        if (c.result == QDialog::Rejected) {
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                shown = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            });
        }
        d.findButton()->click();
        EXPECT_EQ(d.result(), c.result);
        // A miss sets the station to -1, unlike the name search, which leaves the caller's value
        // as it was.
        EXPECT_EQ(station, c.station);
        EXPECT_EQ(shown, c.result == QDialog::Rejected
                             ? QStringLiteral("Select Station...|Station is not valid.")
                             : QString());
        EXPECT_EQ(driver.unexpected(), 0);
    }

    int station = 4;
    DlgStatNumberSelect cancelled(nullptr, collection.get(), view->stationFilter(), &station, 0);
    cancelled.numberBox()->setValue(12);
    // Cancel keeps the caller's 4: neither the entered 12 nor the -1 of a failed search is
    // written.
    cancelled.cancelButton()->click();
    EXPECT_EQ(station, 4);
}

} // namespace

} // namespace stationsearch_test
