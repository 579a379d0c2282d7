// The period animation from the main window on the 20-station collection
// dated on one day: the dialog's frames, the output file asked for, the
// report, and the animated GIF's frames counted by gifsicle.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlganimheadertime.h"
#include "rgifimageplugin.h"
#include "rsettingsfile.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

using namespace viewwindow;

using AnimationsTest = ViewWindowTest;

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

} // namespace
