// The animations from the main window: the period animation on the
// 20-station collection dated on one day and on 30 stations dated 2000 to
// 2009, the season animation, and the isosurface animation of a surface
// window; the dialog's frames, the output file asked for, the report, and
// the animated GIF's frames counted by gifsicle.

#include "viewwindow.h"

#include "../dialogs/export/stationsfixture.h"

#include "../views/modaldriver.h"

#include "dlganimheadertime.h"
#include "dlganimisovar.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rgifimageplugin.h"
#include "rsettingsfile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

namespace animations_test {

namespace {

using namespace viewwindow;

using AnimationsTest = ViewWindowTest;

// The number of images gifsicle finds in a GIF file; -1 when it cannot
// tell.
int gifFrames(const QString &gifsicle, const QString &path)
{
    QProcess info;
    info.start(gifsicle, {QStringLiteral("--info"), path});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return -1;
    return QString::fromLatin1(info.readAllStandardOutput()).count(QLatin1String("+ image #"));
}

// Runs an animation action through its dialog (handled by onDialog), the
// output file dialog and the report; the report's title and text.
template <typename Dialog, typename F>
QString runAnimation(RMainWindow *w, int action, const QString &path, F onDialog)
{
    modaltest::ModalDriver driver;
    QString report;
    driver.expect<Dialog>(onDialog);
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        report = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    w->dispatchAction(action);
    EXPECT_EQ(driver.unexpected(), 0);
    return report;
}

// The 30 stations of the dialog tests, dated 1 January 2000 to 31 December
// 2009, in place of the 20 stations of one day.
class DecadeAnimationsTest : public ViewWindowTest
{
protected:
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        collectionPath = root.filePath(QStringLiteral("data/Decade.hux"));
        ASSERT_TRUE(stationstest::makeStationsCollection(collectionPath));
    }
};

// What python's calendar makes of the fixture's station dates: the first
// date's ordinal and its year, month and day, and the span of the dates
// over 100 frames.
QStringList pythonDecade()
{
    const char *script =
        "from datetime import date\n"
        "d = [date(2009, 12, 31) if i == 29 else date(2000 + i % 10, 1 + i % 12, 1 + i)"
        " for i in range(30)]\n"
        "a, b = min(d), max(d)\n"
        "print(a.toordinal(), a.year, a.month, a.day, (b.toordinal() - a.toordinal()) / 100)\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script)});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QString::fromLatin1(python.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
}

TEST_F(AnimationsTest, MetadataTimeWritesTheFramesAndKeepsTheFile)
{
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    // The program's main registers the writer of animated GIFs.
    registerGifImageWriter();
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->canvas()->setCurrentWindow(0);
    w->enableActionStatusChanged();
    const QString path = root.filePath(QStringLiteral("data/period.gif"));
    modaltest::ModalDriver driver;
    QString step, report;
    driver.expect<DlgAnimHeaderTime>([&](DlgAnimHeaderTime *d) {
        // Every station is dated 15 June 2021: a step of one day.
        step = d->stepEdit()->text();
        d->framesBox()->setValue(4);
        d->okButton()->click();
    });
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        report = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    w->dispatchAction(311);
    EXPECT_EQ(step, QStringLiteral("1"));
    EXPECT_TRUE(report.startsWith(QLatin1String("Save Animation ...|Animation written to file:")))
        << report.toStdString();
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_TRUE(QFileInfo::exists(path));
    QProcess info;
    info.start(gifsicle, {QStringLiteral("--info"), path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromLatin1(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QLatin1String("image #"))) << text.toStdString();
    // One frame per day: the four days from the stations' date.
    EXPECT_EQ(text.count(QLatin1String("+ image #")), 4) << text.toStdString();
    const RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                               QStringLiteral("Recent"));
    EXPECT_EQ(recent.stringValue(QStringLiteral("ImageFile")), path);
}

TEST_F(DecadeAnimationsTest, PeriodAndSeasonFramesOverTenYears)
{
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    const QStringList reference = pythonDecade();
    ASSERT_EQ(reference.size(), 5) << "python3 did not answer";
    registerGifImageWriter();
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->canvas()->setCurrentWindow(0);
    w->enableActionStatusChanged();

    // The first station date: the inventory's day number is python's
    // ordinal of it, and the dialog starts there.
    const HUXCruiseInfo *all = w->currentCollection()->HUXCollection::inventory()->allCruises();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->firstDate(), reference[0].toInt());
    const QString period = root.filePath(QStringLiteral("data/decade.gif"));
    QString start, step, width, type;
    const QString report = runAnimation<DlgAnimHeaderTime>(w, 311, period, [&](DlgAnimHeaderTime *d) {
        start = QStringLiteral("%1 %2 %3")
                    .arg(d->yearEdit()->text().toInt())
                    .arg(d->monthCombo()->currentIndex() + 1)
                    .arg(d->dayEdit()->text().toInt());
        step = d->stepEdit()->text();
        width = d->widthEdit()->text();
        type = d->typeCombo()->currentText();
        d->okButton()->click();
    });
    EXPECT_EQ(start, QStringList(reference.mid(1, 3)).join(QLatin1Char(' ')));
    EXPECT_EQ(step, QString::number(reference[4].toDouble(), 'g', 6));
    EXPECT_EQ(step, QStringLiteral("36.52"));
    EXPECT_EQ(width, QStringLiteral("36.52"));
    EXPECT_EQ(type, QStringLiteral("Fixed Width"));
    EXPECT_TRUE(report.startsWith(QLatin1String("Save Animation ...|"))) << report.toStdString();
    EXPECT_EQ(gifFrames(gifsicle, period), 100);

    // The season: 30.3333 days from 1 January, so frames up to day 366:
    // trunc((366 - 1) / 30.3333 + 1) = 13.
    const QString season = root.filePath(QStringLiteral("data/season.gif"));
    runAnimation<DlgAnimHeaderTime>(w, 312, season, [&](DlgAnimHeaderTime *d) {
        step = d->stepEdit()->text();
        EXPECT_TRUE(d->framesBox()->isHidden());
        d->okButton()->click();
    });
    EXPECT_EQ(step, QStringLiteral("30.3333"));
    EXPECT_EQ(gifFrames(gifsicle, season), 13);
}

TEST_F(AnimationsTest, IsosurfaceFramesStepTheSurfaceWindowsSurfaceValue)
{
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    registerGifImageWriter();
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    // Temperature on the 10 m depth surface, shown by a surface window.
    RIsoSurface *iso = view->isoSurface();
    const int t10 = iso->add(new RIsoSurfaceVar(iso, 1, 0, 10.0), HUX::MissingInt);
    ASSERT_NE(t10, HUX::MissingInt);
    RDataWindow *surface = view->addDataWindow(view->mapWindow()->geographicMap(), RDataWindow::SURFACE,
                                               9.0, 12.0, 9.0, 1.5, 0, false, 1, false, t10, false);
    ASSERT_TRUE(surface);
    view->updateView(-1, true);
    int windowId = -1;
    for (int k = 1; view->dataWindow(k); ++k)
        if (view->dataWindow(k) == surface)
            windowId = k;
    ASSERT_GT(windowId, 0);
    w->canvas()->setCurrentWindow(windowId);
    w->enableActionStatusChanged();

    const QString path = root.filePath(QStringLiteral("data/iso.gif"));
    QString label;
    const QString report = runAnimation<DlgAnimIsoVar>(w, 313, path, [&](DlgAnimIsoVar *d) {
        label = d->variableLabel()->text();
        // Every station has samples at 10, 20 and 30 m but the one-sample
        // station: each frame has values.
        d->startEdit()->setText(QStringLiteral("10"));
        d->stepEdit()->setText(QStringLiteral("10"));
        d->framesBox()->setValue(3);
        d->okButton()->click();
    });
    EXPECT_EQ(label, w->currentCollection()->variable(0)->displayLabel(false, false) + QStringLiteral("= ..."));
    EXPECT_TRUE(report.startsWith(QLatin1String("Save Animation ...|Animation written to file:")))
        << report.toStdString();
    EXPECT_EQ(gifFrames(gifsicle, path), 3);
    EXPECT_EQ(iso->variable(t10)->surfaceValue(), 10.0) << "the surface value is set back";

    // Cancel: no file is asked for.
    modaltest::ModalDriver driver;
    driver.expect<DlgAnimIsoVar>([](DlgAnimIsoVar *d) { d->reject(); });
    w->dispatchAction(313);
    EXPECT_EQ(driver.unexpected(), 0);
}

// Command files animate with their own command: the action opens no dialog.
TEST_F(AnimationsTest, QuietModeOpensNoAnimationDialog)
{
    RMainWindow *w = openWindow(true);
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    for (int action : {311, 312, 313, 314})
        w->dispatchAction(action);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace animations_test
