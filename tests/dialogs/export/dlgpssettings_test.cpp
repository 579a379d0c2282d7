// The PostScript page options of an EPS export: what the view proposes for
// the canvas and for one window, what OK and Cancel hand back, and the file
// each choice writes, checked by Ghostscript's bbox device.

#include "dlgpssettings.h"

#include "postscriptcheck.h"
#include "viewfixture.h"

#include "rpostscriptwriter.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace dlgpssettings_test {

namespace {

// Tests the page options at two levels: the dialog alone on three flags, then a whole EPS export
// in which the view asks its host for the options. PSHost stands in for the main window; it
// records what the view proposed, sets the dialog as the test wants and reports whether OK was
// clicked. PSExportTest builds a view on that host with a map and a data window. The export tests
// set the host's choices first, call exportImage and then read the recorded offers and the file.
TEST(PSSettings, ShowsTheFlagsAndWritesThemOnlyOnOk)
{
    for (bool portrait : {true, false}) {
        for (bool fit : {true, false}) {
            SCOPED_TRACE(std::to_string(portrait) + " " + std::to_string(fit));
            // The info flag starts opposite to fit, so swapping the two would show in every round.
            bool p = portrait, f = fit, info = !fit;
            DlgPSSettings cancelled(nullptr, &p, &f, &info);
            EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("PostScript Settings"));
            EXPECT_EQ(cancelled.portraitButton()->isChecked(), portrait);
            EXPECT_EQ(cancelled.landscapeButton()->isChecked(), !portrait);
            EXPECT_EQ(cancelled.fitBox()->isChecked(), fit);
            EXPECT_EQ(cancelled.infoBox()->isChecked(), !fit);
            (portrait ? cancelled.landscapeButton() : cancelled.portraitButton())->setChecked(true);
            // All three settings are flipped before Cancel, so a write to any flag would be
            // noticed.
            cancelled.fitBox()->toggle();
            cancelled.infoBox()->toggle();
            cancelled.cancelButton()->click();
            EXPECT_EQ(cancelled.result(), QDialog::Rejected);
            EXPECT_EQ(p, portrait);
            EXPECT_EQ(f, fit);
            EXPECT_EQ(info, !fit);

            // This dialog opens on the same variables, which Cancel has left at their starting
            // values; OK must then return each of them reversed.
            DlgPSSettings d(nullptr, &p, &f, &info);
            (portrait ? d.landscapeButton() : d.portraitButton())->setChecked(true);
            d.fitBox()->toggle();
            d.infoBox()->toggle();
            d.okButton()->click();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(p, !portrait);
            EXPECT_EQ(f, !fit);
            EXPECT_EQ(info, fit);
        }
    }
}

// The main window's opener without exec(): the dialog as the user leaves it.
class PSHost : public viewstest::RecordingHost
{
public:
    // One proposal of the view, held by value because the dialog writes through the same pointers
    // later.
    struct Offer
    {
        bool portrait, fit, stamp;
    };
    QList<Offer> offers;
    // What the pretended user picks; a test changes these before it calls exportImage.
    bool choosePortrait = false, chooseFit = false, ok = true;

    // Clicks the button directly instead of running an event loop, so the export never waits for
    // input. The return value decides whether the view goes on: false makes exportImage return -1.
    bool editPostScriptSettings(bool *portrait, bool *fit, bool *stamp) override
    {
        // Recorded before the dialog exists, since OK overwrites the flags with the choice.
        offers << Offer{*portrait, *fit, *stamp};
        DlgPSSettings d(nullptr, portrait, fit, stamp);
        (choosePortrait ? d.portraitButton() : d.landscapeButton())->setChecked(true);
        d.fitBox()->setChecked(chooseFit);
        (ok ? d.okButton() : d.cancelButton())->click();
        return d.result() == QDialog::Accepted;
    }
};

class PSExportTest : public viewstest::ViewFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first because the new view is built on its collection.
        ViewFixture::SetUp();
        RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
        ps.undoLabels.clear();
        // Replaces the fixture's view with one whose host is ps, so the export's question reaches
        // PSHost.
        view = std::make_unique<RView>(&ps, collection.get());
        view->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        // A map wider than tall, a data window taller than wide.
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        // Created after the map, so it is window 1 and the map is window 0; the table of proposals
        // relies on that order.
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 8.0, 1.0, 10.0, 1.5,
                            viewstest::TemperatureId, false, viewstest::DepthId, false,
                            viewstest::SalinityId, false);
        view->updateView(-1, true);
    }
    PSHost ps;
};

// Runs each of the three targets with all four choices, 12 exports in all. The proposal must stay
// the same for a target whatever was chosen in the round before.
TEST_F(PSExportTest, ProposesTheOpenersDefaultsAndWritesWhatWasChosen)
{
    struct Case
    {
        // The index given to exportImage, with -1 for the whole canvas; the two flags are the
        // proposal expected for it.
        int window;
        bool portrait, fit;
    };
    // The canvas (1200 x 900 pixels) is landscape and not fitted; one window
    // is fitted and upright when taller than wide.
    const Case proposals[] = {{-1, false, false}, {0, false, true}, {1, true, true}};
    const bool haveGs = !pscheck::ghostscript().isEmpty();
    for (const Case &c : proposals) {
        for (bool portrait : {true, false}) {
            for (bool fit : {true, false}) {
                SCOPED_TRACE(QStringLiteral("window %1 portrait %2 fit %3")
                                 .arg(c.window)
                                 .arg(portrait)
                                 .arg(fit)
                                 .toStdString());
                // Emptied for each export, so that a size of 1 shows the view asked exactly once.
                ps.offers.clear();
                ps.choosePortrait = portrait;
                ps.chooseFit = fit;
                const QString path = dir.filePath(QStringLiteral("page.eps"));
                // All rounds write the same name; a file left from the round before could
                // otherwise pass for this one.
                QFile::remove(path);
                int dpi = 300;
                ASSERT_EQ(view->exportImage(c.window, path, &dpi, false, false), 0);
                ASSERT_EQ(ps.offers.size(), 1);
                EXPECT_EQ(ps.offers[0].portrait, c.portrait);
                EXPECT_EQ(ps.offers[0].fit, c.fit);
                EXPECT_TRUE(ps.offers[0].stamp);
                // Without Ghostscript the proposals and return codes are still checked in every
                // round; only the rendering is left out.
                if (!haveGs)
                    continue;
                QString output;
                ASSERT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), path},
                                                    &output))
                    << output.toStdString();
                EXPECT_TRUE(output.contains(QLatin1String("%%HiResBoundingBox")))
                    << output.toStdString();
                // An empty box would mean that the page rendered without any mark on it.
                EXPECT_FALSE(output.contains(QLatin1String("BoundingBox: 0 0 0 0")))
                    << output.toStdString();
            }
        }
    }
    // Placed after the loop, so the checks that need no Ghostscript have already run when the test
    // is marked as skipped.
    if (!haveGs)
        GTEST_SKIP() << "Ghostscript is not installed: the files were not rendered";
}

// Both exports use the same view and host. The user picks portrait and fitted, the opposite of the
// canvas proposal, so a cancelled choice that was remembered would show in the second offer.
TEST_F(PSExportTest, CancelWritesNothingAndTheNextExportStartsAfresh)
{
    const QString path = dir.filePath(QStringLiteral("none.eps"));
    ps.ok = false;
    ps.choosePortrait = true;
    ps.chooseFit = true;
    int dpi = 300;
    EXPECT_EQ(view->exportImage(-1, path, &dpi, false, false), -1);
    EXPECT_FALSE(QFile::exists(path));
    // Only the button changes; the choice stays portrait and fitted.
    ps.ok = true;
    ASSERT_EQ(view->exportImage(-1, path, &dpi, false, false), 0);
    // The cancelled export counts as an offer too, so the second export is at index 1.
    ASSERT_EQ(ps.offers.size(), 2);
    EXPECT_FALSE(ps.offers[1].portrait);
    EXPECT_FALSE(ps.offers[1].fit);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace

} // namespace dlgpssettings_test
