// The section properties: what OK writes (and when it writes nothing), the
// width in km against the section's stored units, the bathymetry source
// with its file choice, and the band preview on the canvas, which Cancel
// must take back. The section lies over the views collection's stations on
// a map drawn into a real canvas.

#include "dlgsectionprop.h"

#include "stationsfixture.h"
#include "viewfixture.h"

#include "rcanvas.h"
#include "rdialog.h"
#include "rmapwindow.h"
#include "rsection.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace dlgsectionprop_test {

namespace {

// Drives DlgSectionProp without exec(): the tests build the dialog on the stack, set its fields,
// click its buttons and then read result(), the section and the canvas. SectionHost stands in for
// the main window, answering file choices from a prepared string and running a callback when the
// view asks for the section dialog. SectionPropTest draws a map with a three-point section on a
// shown canvas, and its screen() images let the tests compare the band pixel by pixel. The fixture
// clears the undo labels and the modified state last, so a test sees just what it caused itself.
class SectionHost : public viewstest::RecordingHost
{
public:
    RCanvas *canvasWidget = nullptr;
    QString user;
    QStringList proposals;
    // The path that the next file choice returns. While it is empty, getFileName() behaves like a
    // cancelled choice: it returns 0 and leaves the path as it came.
    QString choice;
    // What the user does in the dialog of action 294.
    std::function<void(DlgSectionProp &)> user294;

    RCanvas *canvas() const override { return canvasWidget; }
    QString userFolder() const override { return user; }
    using viewstest::RecordingHost::getFileName;
    int getFileName(const QString &title, int mode, const QString &filter,
                    const QString &startPath, QString &path) override
    {
        // The request is noted before path is overwritten, so the last part of the entry is the
        // path the dialog proposed and not the one chosen for it.
        proposals << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(title)
                         .arg(mode)
                         .arg(filter, startPath, path);
        if (choice.isEmpty())
            return 0;
        path = choice;
        return 1;
    }
    // The edit callback has to end the dialog by a click, because nothing runs exec() here.
    // Without a callback, or without such a click, result() keeps its initial Rejected and the
    // view is told that nothing changed.
    bool editSectionProperties(RSection *section, bool *flag) override
    {
        DlgSectionProp d(nullptr, section, flag);
        if (user294)
            user294(d);
        return d.result() == QDialog::Accepted;
    }
};

class SectionPropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The status and the font family sit in process-wide objects, so they are set before
        // anything is drawn. TearDown() puts the status back to 0 for the tests that follow.
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("Stations.hux")));
        // A fatal failure in SetUp() skips the test body but still runs TearDown(), which
        // therefore has to cope with a view that was never made.
        ASSERT_TRUE(collection);
        host.user = dir.path() + QLatin1Char('/');
        area.setGeometry(0, 0, 1200, 900);
        canvas = new RCanvas(&host, &area, 1200, 900, Qt::white);
        host.canvasWidget = canvas;
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        canvas->resize(1200, 900);
        QApplication::processEvents();
        ASSERT_NE(canvas->backBuffer(), nullptr);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        // The windows take their size from the back buffer, so this has to follow the resize and
        // the event processing that bring the buffer to its final size.
        view->resizeWindows(canvas->backBuffer()->width(), canvas->backBuffer()->height());
        const double lon[] = {-170.0, -60.0, 80.0};
        const double lat[] = {-40.0, 0.0, 60.0};
        section().setTrack(lon, lat, 3);
        section().setProperties(QString(), QStringLiteral("Along"), RSection::Distance,
                                RSection::NoBathymetry, 5, 0.1);
        // The section must have its track and properties before this drawing, since the screen
        // comparisons start from it. The history, the modified mark and the labels are cleared
        // afterwards so that the set-up does not count as a change.
        view->updateView(-1, true);
        view->resetHistory(false);
        view->setModified(false);
        host.undoLabels.clear();
        RDialog::setMainWindow(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture and dies with it, so the pointer held by RDialog
        // must not outlive the test.
        RDialog::setMainWindow(nullptr);
        view.reset();
        AppStatus::instance().setStatus(0);
    }
    RSection &section() { return view->mapWindow()->section(); }
    QImage screen() const { return canvas->backBuffer()->toImage(); }

    // Members are destroyed in reverse order: the view goes before the collection it was given as
    // a plain pointer, the host outlives both, and the temporary folder with its files goes last.
    QTemporaryDir dir;
    SectionHost host;
    QScrollArea area;
    RCanvas *canvas = nullptr;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

// Two answers are checked apart. The flag says that OK was pressed and becomes true even when
// nothing changed, while the result is Accepted just when a value differs from the section's. An
// untouched OK therefore gives Rejected together with a true flag.
TEST_F(SectionPropTest, OkWritesOnlyWhatChangedAndAlwaysConfirms)
{
    struct Case
    {
        const char *what;
        std::function<void(DlgSectionProp &)> edit;
        int result;
        QString name;
        // The coordinate as its stored number: 0 for Distance and 3 for Time.
        int coordinate;
        QString source;
        int color;
        double width;
    };
    const QString none = RSection::NoBathymetry, depths = RSection::StationDepths;
    // One stored unit of width is 2500 km, as 0.1 shows as 250 km. Entering 300 km must thus store
    // 300 / 2500 = 0.12. Choosing File without naming a file falls back to the station depths,
    // which still differs from the opening state and so counts as a change.
    const Case cases[] = {
        {"nothing changed", [](DlgSectionProp &) {}, QDialog::Rejected, "Along", 0, none, 5, 0.1},
        {"300 km", [](DlgSectionProp &d) { d.widthBox()->setValue(300.0); }, QDialog::Accepted,
         "Along", 0, none, 5, 0.12},
        {"colour only", [](DlgSectionProp &d) { d.colorCombo()->setCurrentIndex(9); },
         QDialog::Accepted, "Along", 0, none, 9, 0.1},
        {"name and time", [](DlgSectionProp &d) {
             d.nameEdit()->setText(QStringLiteral("Across"));
             d.coordinateButton(RSection::Time)->setChecked(true);
         }, QDialog::Accepted, "Across", 3, none, 5, 0.1},
        {"File without a file", [](DlgSectionProp &d) { d.fileButton()->setChecked(true); },
         QDialog::Accepted, "Along", 0, depths, 5, 0.1},
        {"station depths", [](DlgSectionProp &d) { d.stationDepthButton()->setChecked(true); },
         QDialog::Accepted, "Along", 0, depths, 5, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same section. Without this reset the last case would find the
        // station depths left by the one before it, change nothing and end as Rejected.
        section().setProperties(QString(), QStringLiteral("Along"), RSection::Distance, none, 5,
                                0.1);
        bool flag = false;
        DlgSectionProp d(nullptr, &section(), &flag);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Section Properties"));
        EXPECT_EQ(d.widthBox()->text(), QStringLiteral("250.00 km"));
        EXPECT_TRUE(d.noBathymetryButton()->isChecked());
        EXPECT_TRUE(d.coordinateButton(RSection::Distance)->isChecked());
        EXPECT_EQ(d.colorCombo()->count(), 32);
        EXPECT_EQ(d.colorCombo()->currentIndex(), 5);
        EXPECT_FALSE(flag);
        c.edit(d);
        d.okButton()->click();
        EXPECT_EQ(d.result(), c.result);
        EXPECT_TRUE(flag);
        EXPECT_EQ(section().name(), c.name);
        EXPECT_EQ(section().coordinate(), c.coordinate);
        EXPECT_EQ(section().bathymetrySource(), c.source);
        EXPECT_EQ(section().bathymetryColor(), c.color);
        // The rows that leave the width box alone expect 0.1 again, so the way through kilometres
        // and back must not shift the stored width.
        EXPECT_DOUBLE_EQ(section().width(), c.width);
    }
}

// The first click ends without a choice, the second picks the grid and the third shows where a
// later choice starts. An unsuccessful choice must leave the proposal as it was, so the first two
// requests are equal.
TEST_F(SectionPropTest, BrowseProposesTheDefaultGridOrTheStoredFile)
{
    const QString grid = dir.filePath(QStringLiteral("ridge.nc"));
    {
        // The file stays empty; it just has to exist when OK looks for it. The inner block closes
        // it before the dialog is used.
        QFile f(grid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DlgSectionProp d(nullptr, &section(), nullptr);
    d.browseButton()->click();
    host.choice = grid;
    d.browseButton()->click();
    EXPECT_TRUE(d.fileButton()->isChecked());
    // The field shows the bare file name, while the section receives the full path on OK.
    EXPECT_EQ(d.fileEdit()->text(), QStringLiteral("ridge.nc"));
    d.browseButton()->click();
    // The start path is empty, hence the two bars at the end; the proposal travels in the path
    // argument. The default grid lies below the user folder and is proposed although no such file
    // was made.
    const QString start = QStringLiteral("Select Bathymetry File...|1|Supported Files (*.nc *.gob)||");
    EXPECT_EQ(host.proposals,
              QStringList({start + dir.path() + "/bathymetry/GEBCO_2014_6x6min_Global.nc",
                           start + dir.path() + "/bathymetry/GEBCO_2014_6x6min_Global.nc",
                           start + grid}));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(section().bathymetrySource(), grid);

    // A stored file shows by its name; gone by the time of OK, it gives way
    // to the station depths without a word.
    DlgSectionProp again(nullptr, &section(), nullptr);
    EXPECT_TRUE(again.fileButton()->isChecked());
    EXPECT_EQ(again.fileEdit()->text(), QStringLiteral("ridge.nc"));
    ASSERT_TRUE(QFile::remove(grid));
    again.okButton()->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(section().bathymetrySource(), RSection::StationDepths);
}

TEST_F(SectionPropTest, TheWidthPreviewShowsAndCancelTakesItBack)
{
    const QImage before = screen();
    // Starts as true, so that the false found at the end proves that the dialog wrote it on
    // Cancel.
    bool flag = true;
    {
        DlgSectionProp d(nullptr, &section(), &flag);
        // Taken with the dialog already open. As the final picture must equal both this one and
        // the one from before, opening the dialog may not alter the canvas either.
        const QImage opening = screen();
        d.widthBox()->setValue(3000.0);
        const QImage wide = screen();
        EXPECT_NE(wide, opening) << "the wider band is drawn at once";
        // 3000 km is 1.2 stored units and 600 km is 0.24, both wider than the opening 0.1, so each
        // step has to change the picture.
        d.widthBox()->setValue(600.0);
        EXPECT_NE(screen(), wide);
        d.cancelButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(screen(), opening) << "Cancel draws the band at its opening width";
        EXPECT_EQ(screen(), before) << "no preview stays on the canvas";
    }
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(section().width(), 0.1);
}

// Goes through a cancelled edit, an OK without a change and a real change on the same view. The
// undo labels add up over the three, so the single label at the end also shows that the first two
// recorded none.
TEST_F(SectionPropTest, TheSectionActionRecordsOnlyAnAcceptedChange)
{
    const QImage before = screen();
    host.user294 = [](DlgSectionProp &d) {
        d.widthBox()->setValue(2000.0);
        d.cancelButton()->click();
    };
    EXPECT_EQ(view->sectionCommand(RView::SectionProperties), 0);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    EXPECT_EQ(screen(), before) << "the cancelled preview is gone from the back buffer";
    // OK without an edit leaves the dialog's result at Rejected, so the host returns false and the
    // command reports 0, just as for Cancel.
    host.user294 = [](DlgSectionProp &d) { d.okButton()->click(); };
    EXPECT_EQ(view->sectionCommand(RView::SectionProperties), 0);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    EXPECT_FALSE(view->isModified());
    host.user294 = [](DlgSectionProp &d) {
        d.nameEdit()->setText(QStringLiteral("Renamed"));
        d.okButton()->click();
    };
    EXPECT_EQ(view->sectionCommand(RView::SectionProperties), 1);
    EXPECT_EQ(host.undoLabels.size(), 1);
    EXPECT_EQ(section().name(), QStringLiteral("Renamed"));
}

} // namespace

} // namespace dlgsectionprop_test
