// The image resolution dialog and the drawn page viewer: the resolution the
// opener gets back, and what Save As writes (read by ImageMagick's
// identify) and keeps under "ImageDPI".

#include "../../drawing/postscriptcheck.h"
#include "../../views/modaldriver.h"

#include "dlgcustompage.h"
#include "dlgresolution.h"
#include "rgifimageplugin.h"
#include "rhistogram.h"
#include "rpostscriptwriter.h"
#include "rsettingsfile.h"
#include "rtextfont.h"
#include "ruserdrawnwidget.h"
#include "rviewhost.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace graphicsoutput_test {

namespace {

using modaltest::ModalDriver;

// One row of the table below. The first six fields set the dialog up and work it, the last two
// hold what has to come out. In the table shown and returned differ in the cancelled row alone,
// where the box reads 96 and the opener keeps 150.
struct ResolutionCase
{
    const char *name;
    // The opener's value before the dialog opens. It may lie outside the 10 to 499 the spin box
    // accepts, or be zero or negative for a resolution not set yet.
    int start;
    int screen;
    bool pressScreen;
    bool offerTransparency;
    bool accept;
    int shown;    // in the spin box before OK or Cancel
    int returned; // the opener's resolution afterwards
};

// Runs the dialog once per row without showing it, pressing its buttons from code. The opener's
// two variables are handed over as pointers, so the test can see whether they change before, or
// without, an accept().
TEST(DlgResolution, OpenerValuesFollowOnlyAnAcceptedDialog)
{
    // Zero and negative starts become the default 300 and are not clamped to the minimum: -5 gives
    // 300, while 5 gives 10. At the other end 600 gives 499, and the screen button obeys the same
    // limit, so a screen of 800 also ends at 499.
    const ResolutionCase cases[] = {
        {"unset shows 300", 0, 96, false, true, true, 300, 300},
        {"negative shows 300", -5, 96, false, true, true, 300, 300},
        {"above the maximum", 600, 96, false, true, true, 499, 499},
        {"below the minimum", 5, 96, false, true, true, 10, 10},
        {"screen resolution", 300, 96, true, true, true, 96, 96},
        {"screen above the maximum", 300, 800, true, false, true, 499, 499},
        {"cancel keeps the value", 150, 96, true, true, false, 96, 150},
    };
    for (const ResolutionCase &c : cases) {
        SCOPED_TRACE(c.name);
        int resolution = c.start;
        bool transparent = true;
        // A null pointer in place of the flag means that transparency is not on offer. The box is
        // then disabled and unchecked, although the local variable stays true.
        DlgResolution d(nullptr, c.screen, &resolution, c.offerTransparency ? &transparent : nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Image Properties"));
        EXPECT_EQ(d.transparencyBox()->isEnabled(), c.offerTransparency);
        EXPECT_EQ(d.transparencyBox()->isChecked(), c.offerTransparency);
        if (c.pressScreen)
            d.screenResolutionButton()->click();
        // The flag starts true and the box is cleared here, so a flag that is false afterwards was
        // written by the dialog. That may happen just in rows that both offer transparency and
        // accept.
        d.transparencyBox()->setChecked(false);
        // Read before the dialog closes, since the cancelled row must show 96 here and still leave
        // the opener at 150.
        EXPECT_EQ(d.spinBox()->value(), c.shown);
        if (c.accept)
            d.accept();
        else
            d.reject();
        EXPECT_EQ(resolution, c.returned);
        // Without an offer the flag is never touched.
        EXPECT_EQ(transparent, !(c.accept && c.offerTransparency));
    }
}

// The number goes in as text, with no Enter key and no change of focus before accept(). A user who
// types 120 and presses OK at once must get 120, not the 300 the box started with.
TEST(DlgResolution, TypedTextReplacesTheValue)
{
    int resolution = 300;
    DlgResolution d(nullptr, 96, &resolution, nullptr);
    // The spin box's own accessor for its line edit is protected in Qt, so the edit is looked up
    // as a child object.
    QLineEdit *edit = d.spinBox()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("120"));
    d.accept();
    EXPECT_EQ(resolution, 120);
}

// "PNG 800x600" as identify reports a file; empty without identify.
QString identify(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("identify"));
    // Callers take the empty string as a reason to leave out the size check, so the tests still
    // run on a machine without ImageMagick.
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Points the dialog's user folder and main settings file at paths the fixture sets, so that saving
// leaves the real user's settings alone. Both strings must be filled before a dialog is made with
// this host.
class PageHost : public RViewHost
{
public:
    QString userFolder() const override { return folder; }
    QString mainSettingsFilePath() const override { return settingsPath; }
    QString folder;
    QString settingsPath;
};

// Owns the temporary folder, the host and a histogram to draw. The helpers queue answers on a
// ModalDriver and note in the members below what each dialog showed, for the test to compare after
// processSaveAs() has returned.
class DlgCustomPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The font family and the prolog path belong to the process, not to this fixture, so they
        // are set again for each test before anything is drawn.
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
        // Fifty values from 4.0 to 18.7 (4.0 + 0.3 * 49), all within the 4.0 and 19.0 passed to
        // the histogram. The vector is declared before the histogram and so outlives it, which
        // keeps the array passed here valid.
        for (int i = 0; i < 50; ++i)
            values.push_back(4.0 + 0.3 * i);
        histogram = std::make_unique<RHistogram>(10, 4.0, 19.0, int(values.size()), values.data(),
                                                 QStringLiteral("Temperature"), nullptr);
        // The folder ends in a slash because paths are made by appending to it: the proposal the
        // tests expect is this string followed by tmp/custom_image.gif.
        host.folder = dir.path() + QLatin1Char('/');
        host.settingsPath = dir.filePath(QStringLiteral(".hux_settings_l64"));
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    }

    void storeResolution(int dpi)
    {
        RSettingsFile settings(host.settingsPath, "UTF-8", QStringLiteral("Printing"));
        settings.setIntValue(QStringLiteral("ImageDPI"), dpi);
    }
    int storedResolution() const
    {
        // Opens the file anew, so the number comes from what was stored and not from an object the
        // dialog still holds. The -1 for a missing key cannot be mistaken for a resolution.
        const RSettingsFile settings(host.settingsPath, "UTF-8", QStringLiteral("Printing"));
        return settings.intValue(QStringLiteral("ImageDPI"), -1);
    }
    // A missing file reads as empty, so a settings file that appears with content during a test
    // also differs from the bytes taken before.
    QByteArray settingsBytes() const
    {
        QFile f(host.settingsPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Answers the file dialog with the name in the filter, noting its
    // proposal.
    void chooseFile(ModalDriver &driver, const QString &name, const QString &nameFilter = QString())
    {
        const QString wanted = dir.filePath(name);
        // The answer runs later, inside processSaveAs(), when this function has long returned. The
        // name and the filter are therefore captured by value.
        driver.expect<QFileDialog>([wanted, nameFilter, this](QFileDialog *f) {
            // The proposal and filter are noted first, since the next calls replace them.
            proposed = f->selectedFiles().value(0);
            filter = f->selectedNameFilter();
            if (!nameFilter.isEmpty())
                f->selectNameFilter(nameFilter);
            f->selectFile(wanted);
            // accept() is protected in QFileDialog, but it is a slot and can be called by name
            // through the meta-object.
            QMetaObject::invokeMethod(f, "accept");
        });
    }
    // With accept false the number is still typed in before Cancel, so a dialog that passes it on
    // regardless is caught.
    void answerResolution(ModalDriver &driver, int dpi, bool accept)
    {
        driver.expect<DlgResolution>([dpi, accept, this](DlgResolution *r) {
            transparencyOffered = r->transparencyBox()->isEnabled();
            r->spinBox()->setValue(dpi);
            if (accept)
                r->accept();
            else
                r->reject();
        });
    }
    void answerMessage(ModalDriver &driver)
    {
        driver.expect<QMessageBox>([this](QMessageBox *m) {
            message = m->text();
            icon = m->icon();
            m->accept();
        });
    }

    QTemporaryDir dir;
    PageHost host;
    std::vector<double> values;
    std::unique_ptr<RHistogram> histogram;
    QString proposed, filter, message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts true so that the expectation of false proves the resolution dialog was opened and its
    // box read.
    bool transparencyOffered = true;
};

TEST_F(DlgCustomPageTest, IsAFixedPageOfTheGivenKind)
{
    DlgCustomPage d(nullptr, &host, QStringLiteral("Histogram"), RUserDrawnWidget::Histogram,
                    histogram.get());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Histogram"));
    EXPECT_EQ(d.minimumSize(), QSize(890, 680));
    EXPECT_EQ(d.maximumSize(), QSize(890, 680));
    ASSERT_NE(d.page(), nullptr);
    EXPECT_EQ(d.page()->parentWidget(), d.frame());
    EXPECT_EQ(d.page()->kind(), int(RUserDrawnWidget::Histogram));
    // Without a canvas to compare with, neither scale nor resolution
    // divides by its width.
    EXPECT_EQ(d.page()->scale(), 1.0);
    EXPECT_EQ(d.screenResolution(), d.frame()->logicalDpiX());
}

// The three answers are queued in the order the dialogs open, before processSaveAs(), which
// returns after the last one closes. Twice the screen resolution must give twice the page's
// pixels: on a 96 dpi screen, 192 dpi. The spin box stops at 499, so the doubling holds for
// screens up to 249 dpi.
TEST_F(DlgCustomPageTest, SavesAnImageAtTheChosenResolutionAndKeepsIt)
{
    DlgCustomPage d(nullptr, &host, QStringLiteral("Histogram"), RUserDrawnWidget::Histogram,
                    histogram.get());
    d.show();
    ModalDriver driver;
    chooseFile(driver, QStringLiteral("page.png"));
    const int screen = d.screenResolution();
    answerResolution(driver, 2 * screen, true);
    answerMessage(driver);
    d.processSaveAs();
    // Nothing pending means each queued dialog did open; nothing unexpected means no further one
    // did.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // The GIF proposal and filter stay as they were, yet the file becomes a PNG: the suffix of the
    // chosen name decides the format.
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("tmp/custom_image.gif")));
    EXPECT_EQ(filter, QStringLiteral("GIF (*.gif *.GIF)"));
    EXPECT_FALSE(transparencyOffered);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Image written to file.")));
    EXPECT_EQ(storedResolution(), 2 * screen);
    const QString size = identify(dir.filePath(QStringLiteral("page.png")));
    if (!size.isEmpty()) {
        const QSize page = d.page()->size();
        EXPECT_EQ(size, QStringLiteral("PNG %1x%2").arg(2 * page.width()).arg(2 * page.height()));
    }
}

// No resolution answer is queued, so a resolution dialog would count as unexpected. The 222 stored
// beforehand must still be there after saving, and the upper-case suffix must be recognised like a
// lower-case one.
TEST_F(DlgCustomPageTest, EpsAsksNoResolutionAndStoresTheOneRead)
{
    storeResolution(222);
    DlgCustomPage d(nullptr, &host, QStringLiteral("Histogram"), RUserDrawnWidget::Histogram,
                    histogram.get());
    d.show();
    ModalDriver driver;
    chooseFile(driver, QStringLiteral("PAGE.EPS"), QStringLiteral("PostScript (*.eps *.EPS)"));
    answerMessage(driver);
    d.processSaveAs();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    QFile eps(dir.filePath(QStringLiteral("PAGE.EPS")));
    ASSERT_TRUE(eps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(eps.readLine().startsWith("%!PS-Adobe"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Image written to file.")));
    EXPECT_EQ(storedResolution(), 222);
}

// Compares the whole settings file rather than the one number, so any rewriting of it shows as
// well. Each block has its own driver, which keeps the two sets of answers apart.
TEST_F(DlgCustomPageTest, CancelledResolutionOrFailedWriteChangesNothing)
{
    storeResolution(150);
    const QByteArray before = settingsBytes();
    DlgCustomPage d(nullptr, &host, QStringLiteral("Histogram"), RUserDrawnWidget::Histogram,
                    histogram.get());
    d.show();
    {
        ModalDriver driver;
        chooseFile(driver, QStringLiteral("cancelled.png"));
        answerResolution(driver, 200, false);
        d.processSaveAs();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cancelled.png"))));
    }
    {
        // A suffix no image writer knows: the user is told, and nothing
        // is kept.
        ModalDriver driver;
        // The last suffix counts: the gif in the middle of the name must not select the GIF
        // writer.
        chooseFile(driver, QStringLiteral("page.gif.xyz"));
        // The resolution is accepted here, so 200 would reach the settings if it were stored
        // before the result of the write is known.
        answerResolution(driver, 200, true);
        answerMessage(driver);
        d.processSaveAs();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_TRUE(message.startsWith(QStringLiteral("The image could not be written.")));
    }
    EXPECT_EQ(settingsBytes(), before);
}

// The page in the three other kinds of file a user writes, each read back
// by an outside tool: the TIFF by identify (Debian's
// qt5-image-formats-plugins writes it), the GIF with its "Created by"
// comment by gifsicle, the EPS by Ghostscript's bbox device.
TEST_F(DlgCustomPageTest, TiffGifAndEpsPagesReadInOutsideTools)
{
    // Qt reads GIF but has no writer of its own, so the plugin must be registered before the GIF
    // case saves.
    registerGifImageWriter();
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    DlgCustomPage d(nullptr, &host, QStringLiteral("Histogram"), RUserDrawnWidget::Histogram,
                    histogram.get());
    d.show();
    const QSize page = d.page()->size();
    struct Case
    {
        const char *name;
        const char *filter;
        bool resolution;
    } const cases[] = {
        {"page.tif", "TIFF (*.tif *.TIF)", true},
        {"page.gif", "GIF (*.gif *.GIF)", true},
        {"page.eps", "PostScript (*.eps *.EPS)", false},
    };
    // One dialog saves all three files in turn. The chosen resolution is the screen's, a factor of
    // one, so the TIFF and GIF must have exactly the page's size in pixels.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ModalDriver driver;
        chooseFile(driver, QLatin1String(k.name), QLatin1String(k.filter));
        if (k.resolution)
            answerResolution(driver, d.screenResolution(), true);
        answerMessage(driver);
        d.processSaveAs();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Image written to file."))) << message.toStdString();
        // The tools below read these files, so the test stops here when one is missing.
        ASSERT_TRUE(QFile::exists(dir.filePath(QLatin1String(k.name))));
    }

    const QString tiff = identify(dir.filePath(QStringLiteral("page.tif")));
    if (!tiff.isEmpty()) {
        EXPECT_EQ(tiff, QStringLiteral("TIFF %1x%2").arg(page.width()).arg(page.height()));
    }
    if (!gifsicle.isEmpty()) {
        QProcess info;
        info.start(gifsicle, {QStringLiteral("--info"), dir.filePath(QStringLiteral("page.gif"))});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString text = QString::fromLatin1(info.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QLatin1String("Created by "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("logical screen %1x%2").arg(page.width()).arg(page.height())))
            << text.toStdString();
    }
    // Ghostscript prints this line after rendering a page to its bbox device, so finding it shows
    // that the EPS could be interpreted.
    if (!pscheck::ghostscript().isEmpty()) {
        QString output;
        EXPECT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"),
                                             dir.filePath(QStringLiteral("page.eps"))},
                                            &output))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("%%HiResBoundingBox:"))) << output.toStdString();
    }
}

} // namespace

} // namespace graphicsoutput_test
