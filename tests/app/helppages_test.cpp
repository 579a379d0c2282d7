// The Help menu of the real main window on the installed documentation:
// User's Guide, Getting Started and HowTo open their pages, not the notice
// that the help file was not found; a dialog's help topic opens the index
// page at its anchor. Each page shows its title and its anchors in a
// QTextBrowser, the widget a help viewer shows them in.

#include "rmainwindow.h"

#include "../views/modaldriver.h"
#include "stagedwindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

// The program's own viewer of local pages, where the desktop has no
// browser to take them.
#if __has_include("dlgfileviewer.h")
#include "dlgfileviewer.h"
#define HELPPAGES_TEST_FILE_VIEWER 1
#endif

namespace helppages_test {

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {

// The named anchors of a document as QTextBrowser read them.
QStringList anchorNames(const QTextDocument *document)
{
    QStringList names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            names += it.fragment().charFormat().anchorNames();
    return names;
}

class HelpPagesTest : public stagedwindow::StagedWindowTest<>
{
protected:
    void SetUp() override
    {
        makeHome();
        if (HasFatalFailure())
            return;
        // The installation's documentation is the build tree's staged one.
        ASSERT_TRUE(QFile::link(QStringLiteral(TIDESCOPE_STAGE_DIR "/doc"), dir + QStringLiteral("install/doc")));
        // No desktop to hand pages to.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        showWindow();
    }
};

TEST_F(HelpPagesTest, TheHelpMenuOpensTheInstalledPages)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    modaltest::ModalDriver driver; // a "not found" box would be unexpected
    const struct
    {
        int action;
        const char *page;
        const char *title;
        const char *heading;
    } cases[] = {
        {201, "huxGuide.htm", "Tidescope User's Guide", "Tidescope User's Guide"},
        {206, "huxGettingStarted.htm", "Tidescope: Getting Started", "Getting Started"},
        {207, "huxHowTo.htm", "Tidescope HowTo Guide", "Tidescope HowTo Guide"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        recorder.urls.clear();
        w->dispatchAction(c.action);
        QCoreApplication::processEvents();
        ASSERT_EQ(recorder.urls.size(), 1);
        const QUrl url = recorder.urls.first();
        EXPECT_EQ(url.toLocalFile(), dir + QStringLiteral("install/doc/") + QLatin1String(c.page));

        QTextBrowser browser;
        browser.setSource(url);
        EXPECT_EQ(browser.documentTitle(), QLatin1String(c.title));
        // The page starts with its heading.
        EXPECT_TRUE(browser.toPlainText().startsWith(QLatin1String(c.heading)))
            << browser.toPlainText().left(200).toStdString();
    }

    // A dialog's Help button opens the index page at its topic, an anchor
    // the viewer knows.
    recorder.urls.clear();
    w->showHelpTopic(QStringLiteral("IDH_StatSelCriteria"));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first().fragment(), QStringLiteral("IDH_StatSelCriteria"));
    QTextBrowser browser;
    browser.setSource(recorder.urls.first());
    EXPECT_EQ(browser.documentTitle(), QStringLiteral("Tidescope Help Index"));
    EXPECT_TRUE(anchorNames(browser.document()).contains(QStringLiteral("IDH_StatSelCriteria")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(driver.unexpected(), 0) << "a message box came up";
}

#ifdef HELPPAGES_TEST_FILE_VIEWER
// Without a browser command and without a desktop session the pages open
// in the program's own viewer, a window of the main window's.
TEST_F(HelpPagesTest, WithoutADesktopTheHelpMenuShowsThePagesInTheProgramsViewer)
{
    modaltest::ModalDriver driver;
    const struct
    {
        int action;
        const char *title;
        const char *heading;
    } cases[] = {
        {201, "Tidescope User's Guide", "Tidescope User's Guide"},
        {206, "Tidescope: Getting Started", "Getting Started"},
        {207, "Tidescope HowTo Guide", "Tidescope HowTo Guide"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        w->dispatchAction(c.action);
        QCoreApplication::processEvents();
        const QList<DlgFileViewer *> viewers = w->findChildren<DlgFileViewer *>();
        ASSERT_EQ(viewers.size(), 1);
        DlgFileViewer *viewer = viewers.first();
        EXPECT_TRUE(viewer->isLoaded());
        EXPECT_EQ(viewer->browser()->documentTitle(), QLatin1String(c.title));
        EXPECT_TRUE(viewer->browser()->toPlainText().startsWith(QLatin1String(c.heading)))
            << viewer->browser()->toPlainText().left(200).toStdString();
        delete viewer;
    }
    EXPECT_EQ(driver.unexpected(), 0) << "a message box came up";
}
#endif

} // namespace

} // namespace helppages_test

#include "helppages_test.moc"
