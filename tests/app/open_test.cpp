// Files dropped on the main window, the outside programs it starts and the
// small prompts: drops open collections or ask for an import or a command
// file by the first file's kind, links reach the browser as one argument
// and only of the schemes that may open, the viewer gets the file path as
// one argument.

#include "windowhome.h"

#include "../views/modaldriver.h"
#include "../views/viewscollection.h"

#include "rcanvas.h"
#include "rcollectionmanager.h"
#include "rview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QPixmap>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace open_test {

namespace {

using windowhome::readFile;

// Records the links the desktop's handler would open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// Drag-enter and drop of the local files on the window; whether each was
// accepted.
struct DropResult
{
    bool enterAccepted = false;
    bool dropAccepted = false;
};

DropResult dropFiles(QWidget *window, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    DropResult result;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(window, &enter);
    result.enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(window, &drop);
    result.dropAccepted = drop.isAccepted();
    return result;
}

class OpenTest : public windowhome::WindowHomeTest
{
protected:
    RMainWindow *shownWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        w->releaseCollectionLayout(nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    QString makeCollection(const QString &name)
    {
        const QString path = root.filePath(QStringLiteral("data/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(viewstest::makeViewsCollection(path, 6));
        return path;
    }
};

TEST_F(OpenTest, DroppedFilesAskForTheImportOrCommandOfTheFirstFilesKind)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    // What the requests start is the importer's and the command files'
    // business; here only the requests count.
    QObject::disconnect(w, &RMainWindow::importRequested, w, &RMainWindow::doDataImport);
    QObject::disconnect(w, &RMainWindow::processCommandFileRequested, w,
                        &RMainWindow::onProcessCommandFile);
    QSignalSpy imports(w, &RMainWindow::importRequested);
    QSignalSpy commands(w, &RMainWindow::processCommandFileRequested);

    const QString d = root.filePath(QStringLiteral("drops/"));
    struct Case
    {
        QStringList files;
        bool accepted;
        int importAction; // 0: no import
        bool command;
    };
    const Case cases[] = {
        {{d + "a.cnv", d + "b.cnv", d + "c.cnv"}, true, 128, false},
        {{d + "a.txt", d + "b.cnv"}, true, 129, false},
        {{d + "unknown.dat.TXT"}, true, 129, false},
        {{d + "cruise_hy1.csv"}, true, 130, false},
        {{d + "cruise_ct1.csv"}, true, 131, false},
        {{d + "table.csv"}, true, 0, false},
        {{d + "list.h4x"}, true, 0, false},
        {{d + "run me; now.cmd", d + "other.cmd"}, true, 0, true},
        {{d + "letter.doc", d + "a.cnv"}, false, 0, false},
        {{d + "noSuffix"}, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.first().toStdString());
        imports.clear();
        commands.clear();
        const DropResult r = dropFiles(w, c.files);
        EXPECT_EQ(r.enterAccepted, c.accepted);
        EXPECT_EQ(r.dropAccepted, c.accepted);
        ASSERT_EQ(imports.count(), c.importAction ? 1 : 0);
        if (c.importAction) {
            EXPECT_EQ(imports.at(0).at(0).toInt(), c.importAction);
            EXPECT_EQ(imports.at(0).at(1).toStringList(), c.files) << "all files, in their order";
        }
        ASSERT_EQ(commands.count(), c.command ? 1 : 0);
        if (c.command) {
            EXPECT_EQ(commands.at(0).at(0).toString(), c.files.first());
        }
    }

    // A drag of something that is no file list is refused.
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(OpenTest, DroppedCollectionOpensAndAReadOnlyOneRefusesImportsAndCommands)
{
    const QString first = makeCollection(QStringLiteral("First.hux"));
    const QString second = makeCollection(QStringLiteral("Second.hux"));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);

    EXPECT_TRUE(dropFiles(w, {first}).dropAccepted);
    QApplication::processEvents();
    ASSERT_TRUE(w->collectionManager()->isCollectionOpen());
    EXPECT_EQ(w->recentFiles().value(0), first);
    EXPECT_NE(w->currentView(), nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // Read-only: collections still open, nothing that would change this one.
    w->setQuiet(true);
    ASSERT_TRUE(w->collectionManager()->closeCollection(true, false));
    ASSERT_TRUE(w->collectionManager()->openCollection(second, QString(),
                                                       RCollectionManager::ReadOnlyAccess));
    QSignalSpy imports(w, &RMainWindow::importRequested);
    QSignalSpy commands(w, &RMainWindow::processCommandFileRequested);
    for (const char *name : {"a.cmd", "a.cnv", "a.txt", "b_hy1.csv"}) {
        const DropResult r = dropFiles(w, {root.filePath(QLatin1String(name))});
        EXPECT_FALSE(r.enterAccepted) << name;
        EXPECT_FALSE(r.dropAccepted) << name;
    }
    EXPECT_EQ(imports.count() + commands.count(), 0);
    EXPECT_TRUE(dropFiles(w, {first}).enterAccepted);
    EXPECT_TRUE(w->close());
}

TEST_F(OpenTest, OpenStartsInTheDataFolderOrAtTheLastFile)
{
    const QString collection = makeCollection(QStringLiteral("Open.hux"));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);

    // Nothing opened yet: the user's data folder, no name proposed.
    QDir().mkpath(userDir() + QStringLiteral("data"));
    {
        modaltest::ModalDriver driver;
        QString folder, proposed, title;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposed = name ? name->text() : QStringLiteral("<no edit>");
            dialog->reject();
        });
        EXPECT_FALSE(w->openFile()) << "cancelled";
        EXPECT_EQ(title, QStringLiteral("Open ..."));
        EXPECT_EQ(folder + '/', userDir() + QStringLiteral("data/"));
        EXPECT_EQ(proposed, QString());
        EXPECT_EQ(driver.unexpected(), 0);
    }

    // The last file opened, without suffix, is proposed as a collection.
    QDir().mkpath(root.filePath(QStringLiteral("x")));
    w->addRecentFile(root.filePath(QStringLiteral("x/abc")));
    {
        modaltest::ModalDriver driver;
        QString proposed;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposed = dialog->directory().absolutePath() + '/' + (name ? name->text() : QString());
            dialog->selectFile(collection);
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_TRUE(w->openFile());
        EXPECT_EQ(proposed, root.filePath(QStringLiteral("x/abc.hux")));
        EXPECT_EQ(driver.unexpected(), 0);
    }
    EXPECT_TRUE(w->collectionManager()->isCollectionOpen());
    EXPECT_EQ(w->recentFiles().value(0), collection);
    w->setQuiet(true);
    EXPECT_TRUE(w->close());
}

TEST_F(OpenTest, RedrawMarksTheViewOnlyWhenAsked)
{
    const QString collection = makeCollection(QStringLiteral("Redraw.hux"));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    // Without a collection a redraw only schedules the canvas.
    w->redrawCanvas(true, 1);
    ASSERT_TRUE(w->collectionManager()->openCollection(collection, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        bool redraw;
        int mark;
        bool modified;
    };
    const Case cases[] = {{false, 1, false},
                          {false, RView::NoWindow, false},
                          {true, 0, false},
                          {true, RView::NoWindow, true},
                          {true, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.redraw) + " " + std::to_string(c.mark));
        view->setModified(false);
        w->redrawCanvas(c.redraw, c.mark);
        QApplication::processEvents();
        EXPECT_EQ(view->isModified(), c.modified);
    }
    w->setQuiet(true);
    view->setModified(false);
    EXPECT_TRUE(w->close());
}

TEST_F(OpenTest, LogoSitsInTheMiddleOfTheEmptyCanvas)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(10, 200, 30));
    ASSERT_TRUE(logo.save(install + QStringLiteral("bin_l64/hux_logo.png")));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->drawLogo();
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));
    EXPECT_EQ(w->windowTitle(), QCoreApplication::applicationName());
    const QPixmap *picture = w->canvas()->backBuffer();
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->toImage();
    ASSERT_GE(image.width(), 520);
    // The logo whole, at the height's middle; the width's middle counts
    // the station dock beside the canvas.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(10, 200, 30))
                box |= QRect(x, y, 1, 1);
    EXPECT_EQ(box.size(), QSize(40, 20));
    EXPECT_EQ(box.top(), (image.height() - 20) / 2);
    EXPECT_GE(box.left(), (image.width() - 40) / 2);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(OpenTest, BrowserGetsTheLinkAsOneArgumentAndOnlyAllowedSchemes)
{
    const QString out = root.filePath(QStringLiteral("browser.args"));
    const QString browser = recordingProgram(QStringLiteral("my browser"), out);
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"), browser);
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setQuiet(true);

    const QString spaced = root.filePath(QStringLiteral("a b; $(touch pwned) 'c'.htm"));
    struct Case
    {
        QString link;
        QString argument; // empty: refused, nothing started
    };
    const Case cases[] = {
        {QStringLiteral("file://") + spaced, QStringLiteral("file://") + spaced},
        {QStringLiteral("https://example.org/q?a=1&b=2;rm -rf x"),
         QStringLiteral("https://example.org/q?a=1&b=2;rm -rf x")},
        {QStringLiteral("  HTTP://example.org/ "), QStringLiteral("HTTP://example.org/")},
        {QStringLiteral("doi:10.1000/182"), QStringLiteral("https://doi.org/10.1000/182")},
        {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("ftp://example.org/file"), QString()},
        {QStringLiteral("ftp:"), QString()},
        {QStringLiteral("mailto:someone@example.org"), QString()},
        {QStringLiteral("http:///no-host"), QString()},
        {QStringLiteral("doi:"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        QFile::remove(out);
        w->spawnBrowser(c.link);
        if (c.argument.isEmpty()) {
            EXPECT_EQ(RMainWindow::openableLink(c.link), QString());
            EXPECT_EQ(recordedArguments(out, 300), QStringList()) << "nothing started";
        } else {
            EXPECT_EQ(recordedArguments(out), QStringList{c.argument});
            EXPECT_GT(w->browserProcessId(), 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("pwned"))));
    EXPECT_TRUE(readFile(w->runLogFile()).contains("Link not opened: javascript:alert(1)"));

    // A browser that cannot start leaves no process behind in the record.
    w->setQuiet(false);
    delete w;
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"),
               root.filePath(QStringLiteral("no such browser")));
    w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    QString shown;
    driver.expect<QMessageBox>([&shown](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    w->spawnBrowser(QStringLiteral("https://example.org/"));
    EXPECT_EQ(shown, QStringLiteral("Browser could not be started!\n\nUse 'View>Settings>"
                                    "Program Locations'\nto specify the system web "
                                    "browser path. Then try again."));
    EXPECT_EQ(w->browserProcessId(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(OpenTest, WithoutBrowserCommandTheDesktopHandlerOpensTheLink)
{
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"), QString());
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setQuiet(true);
    UrlRecorder recorder;
    for (const char *scheme : {"https", "file", "javascript"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    w->spawnBrowser(QStringLiteral("doi:10.5194/essd-8-297-2016"));
    w->spawnBrowser(w->helpPageUrl(1));
    w->spawnBrowser(QStringLiteral("javascript:void(0)"));
    for (const char *scheme : {"https", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0].toString(), QStringLiteral("https://doi.org/10.5194/essd-8-297-2016"));
    // The help pages are file links that lead back to the documentation.
    EXPECT_EQ(recorder.urls[1].toLocalFile(), install + QStringLiteral("doc/huxGettingStarted.htm"));
    EXPECT_EQ(QUrl(w->helpPageUrl(0)).toLocalFile(), install + QStringLiteral("doc/huxGuide.htm"));
    EXPECT_EQ(QUrl(w->helpPageUrl(2)).toLocalFile(), install + QStringLiteral("doc/huxHowTo.htm"));
    EXPECT_EQ(QUrl(w->helpPageUrl(3)).toLocalFile(), install + QStringLiteral("doc/guide.htm"));
    EXPECT_EQ(w->helpPageUrl(4), QStringLiteral("file:///"));
}

TEST_F(OpenTest, ViewerGetsItsOptionsAndTheFileAsOneArgument)
{
    const QString out = root.filePath(QStringLiteral("viewer.args"));
    const QString viewer = recordingProgram(QStringLiteral("viewer"), out);
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("ViewerCommand"),
               QStringLiteral("\"%1\" --read-only").arg(viewer));
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);

    const QString missing = root.filePath(QStringLiteral("logs/run 1; rm -rf ~.log"));
    QDir().mkpath(QFileInfo(missing).absolutePath());
    EXPECT_FALSE(w->spawnViewer(missing, false));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(recordedArguments(out, 300), QStringList()) << "nothing started";

    EXPECT_TRUE(w->spawnViewer(missing, true));
    EXPECT_TRUE(QFileInfo::exists(missing));
    EXPECT_EQ(QFileInfo(missing).size(), 0);
    EXPECT_EQ(recordedArguments(out), QStringList({QStringLiteral("--read-only"), missing}));

    // A file that cannot be made: false and nothing started.
    QFile::remove(out);
    EXPECT_FALSE(w->spawnViewer(root.filePath(QStringLiteral("no/folder/x.log")), true));
    EXPECT_EQ(recordedArguments(out, 300), QStringList());
}

// The palette editor is started from the program folder with the user's
// palette folder as its one argument.
TEST_F(OpenTest, PaletteEditorStartsInTheUserPaletteFolder)
{
    const QString out = root.filePath(QStringLiteral("swatchpad.args"));
    const QString recorder = recordingProgram(QStringLiteral("recorder"), out);
    const QString editor = install + QStringLiteral("bin_l64/swatchpad");
    ASSERT_TRUE(QFile::copy(recorder, editor));
    QFile::setPermissions(editor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(418);
    EXPECT_EQ(recordedArguments(out), QStringList{w->userFolder() + QStringLiteral("palettes/")});
}

TEST_F(OpenTest, ParameterPromptReadsANumber)
{
    struct Case
    {
        const char *typed; // nullptr: cancelled
        bool result;
        double value;
    };
    const Case cases[] = {{"12.5", true, 12.5}, {"-3e2", true, -300.0}, {"abc", false, 0.0},
                          {"", false, 0.0}, {nullptr, false, 7.25}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancel");
        modaltest::ModalDriver driver;
        QString label, proposed;
        driver.expect<QInputDialog>([&](QInputDialog *dialog) {
            label = dialog->labelText();
            proposed = dialog->textValue();
            if (c.typed) {
                dialog->setTextValue(QLatin1String(c.typed));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        double value = 7.25;
        EXPECT_EQ(RMainWindow::askParameterValue(nullptr, 3, QStringLiteral("Reference"), value),
                  c.result);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(label, QStringLiteral("Enter reference temperature [\u00B0C]:"));
        EXPECT_EQ(proposed, QStringLiteral("7.25"));
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

TEST_F(OpenTest, IdentificationTextJoinsItsParts)
{
    const QString bits = QStringLiteral("%1 bit").arg(QSysInfo::WordSize);
    struct Case
    {
        bool name, version, bitWidth, platform;
        QString text;
    };
    const Case cases[] = {
        {true, true, true, true, QStringLiteral("Tidescope 5.2.1 - ") + bits + QStringLiteral(" (Linux)")},
        {false, true, false, false, QStringLiteral("5.2.1")},
        {false, false, true, true, bits + QStringLiteral(" (Linux)")},
        {true, false, false, true, QStringLiteral("Tidescope (Linux)")},
        {false, false, false, false, QString()},
    };
    for (const Case &c : cases) {
        QString text = QStringLiteral("left over");
        RMainWindow::versionString(text, c.name, c.version, c.bitWidth, c.platform);
        EXPECT_EQ(text, c.text);
    }
}

} // namespace

} // namespace open_test

#include "open_test.moc"
