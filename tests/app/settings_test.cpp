// The General Settings command of the main window: it opens the dialog
// when the program is idle, and what OK changed reaches the settings file,
// the canvas and the application font.

#include "appwindowfixture.h"

#include "dlggeneralsettings.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rcanvas.h"
#include "rdivamanager.h"
#include "rsettingsfile.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

namespace settings_test {

namespace {

using apptest::AppWindowTest;

class SettingsCommandTest : public AppWindowTest
{
protected:
    // Runs command 60; edit sees the dialog once it is shown, then OK.
    // Whether a dialog came up.
    bool runSettings(RMainWindow *w, const std::function<void(DlgGeneralSettings *)> &edit)
    {
        bool shown = false;
        QTimer::singleShot(0, w, [&] {
            auto *dialog = qobject_cast<DlgGeneralSettings *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            edit(dialog);
            dialog->accept();
        });
        w->dispatchAction(60);
        return shown;
    }
};

TEST_F(SettingsCommandTest, OkStoresTheTextSizeAndTheNewCanvasSize)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QFont before = QApplication::font();
    const int points = before.pointSize() == 15 ? 16 : 15;
    const int width = w->canvas()->backBuffer()->width() + 40;
    EXPECT_TRUE(runSettings(w, [&](DlgGeneralSettings *d) {
        d->form().txtfontSize->setValue(points);
        d->form().canvasWidth->setMaximum(width);
        d->form().canvasWidth->setValue(width);
    }));
    EXPECT_EQ(QApplication::font().pointSize(), points);
    QApplication::processEvents();
    EXPECT_EQ(int(w->canvas()->width() * w->canvas()->pixelRatio()), width);

    RSettingsFile stored(w->settingsFilePath(), nullptr, QStringLiteral("Font"));
    EXPECT_EQ(stored.intValue(QStringLiteral("txtFontPtSize")), points);
    stored.setGroup(QStringLiteral("Geometry"));
    EXPECT_EQ(stored.intValue(QStringLiteral("Canvas-Width")), width);
    QApplication::setFont(before);
}

// The highlight colours chosen in General Settings are those of the next
// start too.
TEST_F(SettingsCommandTest, HighlightColoursLastIntoTheNextStart)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(runSettings(w, [&](DlgGeneralSettings *d) {
        d->form().cbHighlColorM->setCurrentIndex(3);
        d->form().cbHighlColorD->setCurrentIndex(7);
    }));
    EXPECT_EQ(RMapWindow::highlightColor(), 3);
    EXPECT_EQ(RDataWindow::highlightColor(), 7);
    const QString settingsPath = w->settingsFilePath();
    w->setQuiet(true);
    delete w;

    // A new start, with the program's own defaults in place again.
    RMapWindow::setHighlightColor(12);
    RDataWindow::setHighlightColor(12);
    RMainWindow *again = window();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->settingsFilePath(), settingsPath);
    EXPECT_EQ(RMapWindow::highlightColor(), 3);
    EXPECT_EQ(RDataWindow::highlightColor(), 7);

    // Indices beyond the colour tables in a hand-edited file change nothing.
    RSettingsFile stored(settingsPath, nullptr, QStringLiteral("Highlighting"));
    stored.setIntValue(QStringLiteral("Color-Map"), 40);
    stored.setIntValue(QStringLiteral("Color-DataWindow"), 99);
    stored.save();
    again->setQuiet(true);
    delete again;
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(RMapWindow::highlightColor(), 3);
    EXPECT_EQ(RDataWindow::highlightColor(), 7);
    RMapWindow::setHighlightColor(12);
    RDataWindow::setHighlightColor(12);
}

// The DIVA error and scale-length factors have no fields in the dialog: an
// OK that changes the DIVA ratio leaves the factors of the settings file as
// they were, in the manager and in the file.
TEST_F(SettingsCommandTest, OkKeepsTheDivaFactorsOfTheSettings)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    RDivaManager *diva = w->divaManager();
    ASSERT_NE(diva, nullptr);
    double sn, pe, sl;
    int nn, threads, polygon;
    QString bathymetry;
    diva->getSettings(&sn, &pe, &sl, &nn, &threads, &polygon, &bathymetry);
    diva->setSettings(w->settings(), sn, 7.5, 0.5, nn, threads, polygon, bathymetry);
    EXPECT_TRUE(runSettings(w, [&](DlgGeneralSettings *d) { d->form().sbDivaSNR->setValue(33.5); }));
    diva->getSettings(&sn, &pe, &sl, &nn, &threads, &polygon, &bathymetry);
    EXPECT_EQ(sn, 33.5);
    EXPECT_EQ(pe, 7.5);
    EXPECT_EQ(sl, 0.5);
    RSettingsFile stored(w->settingsFilePath(), nullptr, QStringLiteral("DIVA"));
    EXPECT_EQ(stored.doubleValue(QStringLiteral("SignalToNoiseRatio")), 33.5);
    EXPECT_EQ(stored.doubleValue(QStringLiteral("PoormanErrorFactor")), 7.5);
    EXPECT_EQ(stored.doubleValue(QStringLiteral("ScaleLengthFactor")), 0.5);
}

TEST_F(SettingsCommandTest, NotWhileTheProgramWorks)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    AppStatus::instance().setStatus(AppStatus::Working);
    EXPECT_FALSE(runSettings(w, [](DlgGeneralSettings *) {}));
    AppStatus::instance().setStatus(AppStatus::NoCollection);
}

// A settings file that cannot be written at close is no silent loss: the
// run log names it and why (a folder stands where the file would go, which
// stops even a program run by root).
TEST_F(SettingsCommandTest, SettingsThatCannotBeSavedAtCloseAreReported)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QString settingsPath = w->settingsFilePath();
    const QString runLog = w->runLogFile();
    ASSERT_FALSE(runLog.isEmpty());
    QFile::remove(settingsPath);
    ASSERT_TRUE(QDir().mkpath(settingsPath + QStringLiteral("/blocked")));
    w->setQuiet(true);
    EXPECT_TRUE(w->close());
    QFile log(runLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("FAILURE\tSaving settings ") + settingsPath)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("could not be written"))) << text.toStdString();
    QDir(settingsPath).removeRecursively();
}

} // namespace

} // namespace settings_test
