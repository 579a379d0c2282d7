/*
 * Surrounds a DlgGeneralSettings with what it needs and drives it through its modal loop. SetUp
 * builds the folders and saves process-wide font and highlight state, which TearDown puts back. In
 * between, a test calls openServices, makeCanvas if it needs one, and then runDialog, which
 * returns the dialog's change code. SettingsTest owns the services, while FakeHost holds plain
 * pointers to them, so the host is usable only while those objects live. Scripted answers are set
 * in FakeHost's public fields before the dialog runs, and its requests are read from other fields
 * afterwards.
 */
#ifndef SETTINGSFIXTURE_H
#define SETTINGSFIXTURE_H

// A main window stand-in for the General Settings dialog: a main settings
// file, user, run and installation folders, a DIVA manager, a map-package
// set and, on request, a canvas, in a temporary folder. Folder choices are
// scripted and message boxes recorded instead of shown.

#include "dlggeneralsettings.h"
#include "rgeneralsettingshost.h"

#include "rcanvas.h"
#include "rdatawindow.h"
#include "rdivamanager.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rtextfont.h"
#include "testsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace settingstest {

// Creates missing parent folders first, so callers may name a path in a folder that does not exist
// yet. A failed open is recorded as a fatal failure, but the ASSERT returns from this helper alone
// and the calling code runs on.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart has to check for existence itself.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A map package the set recognises: folder name/ with name.settings.
inline void makeMapPackage(const QString &baseFolder, const QString &name)
{
    // The parts are joined without a separator, so baseFolder must end in a slash:
    // "install/coast/" and "Baltic" give install/coast/Baltic/Baltic.settings.
    writeFile(baseFolder + name + QLatin1Char('/') + name + QStringLiteral(".settings"),
              "[Resolution]\nLongitudeRes = 0.05\nLatitudeRes = 0.05\n\n[Domain]\nWestLongitude = 0\n"
              "EastLongitude = 40\nSouthLatitude = 30\nNorthLatitude = 70\n\n[General]\nFileType = 1\n");
}

// Every file below the folder by relative path, with its MD5, so that a
// tree can be compared byte for byte before and after.
inline QMap<QString, QByteArray> treeDigest(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Folders and hidden entries are listed too, so an added empty folder or a changed dot file,
    // such as the settings file itself, makes two digests differ.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The word "dir" cannot be mistaken for a file's digest, which is 32 hex digits, so a file
        // replaced by a folder of the same name shows up as a change.
        out.insert(relative, it.fileInfo().isDir()
                                 ? QByteArray("dir")
                                 : QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex());
    }
    return out;
}

struct Message
{
    QString title, text, details;
    int icon;
};

// Answers the dialog from plain fields and takes ownership of nothing. Pointers stay null until
// the fixture fills them, so without makeCanvas the dialog is told that there is no canvas.
class FakeHost : public RGeneralSettingsHost
{
public:
    QWidget *window() const override { return mainWindow; }
    RSettingsFile *settings() const override { return settingsFile; }
    RCanvas *canvas() const override { return canvasWidget; }
    RDivaManager *divaManager() const override { return diva; }
    RMapPackageSet *mapPackageSet() const override { return packages; }
    QObject *downloaderParent() const override { return mainWindow; }
    QString sessionDir() const override { return runDir; }
    QString userFolder() const override { return userDir; }
    void setUserFolder(const QString &folder) override { userDir = folder; }
    void programCommands(QString &b, QString &v) const override
    {
        b = browser;
        v = viewer;
    }
    // The counter lets a test tell an update with unchanged commands from no update, which the two
    // strings alone cannot show.
    void setProgramCommands(const QString &b, const QString &v) override
    {
        browser = b;
        viewer = v;
        ++commandUpdates;
    }
    QStringList bathymetryGridFiles(bool fullPaths) const override
    {
        // The folder name is appended directly, so userDir must end in a slash. Without full paths
        // just the last suffix is dropped: north.v2.nc is listed as north.v2. A missing folder
        // gives an empty list.
        QStringList out;
        for (const QFileInfo &f :
             QDir(userDir + QStringLiteral("bathymetry")).entryInfoList({QStringLiteral("*.nc")}, QDir::Files, QDir::Name))
            out << (fullPaths ? f.absoluteFilePath() : f.completeBaseName());
        return out;
    }
    int fitCanvasWidth() override { return fitWidth; }
    int fitCanvasHeight() override { return fitHeight; }
    QString collectionSettingsFilePath() const override { return collectionSettings; }
    QString chooseDirectory(QWidget *, const QString &title, const QString &start) override
    {
        // Title and start folder are kept as one "title|start" string per call. The same
        // chosenFolder answers each call until the test changes it, and it is empty by default.
        chooserTitles << title + QLatin1Char('|') + start;
        return chosenFolder;
    }
    void showMessage(QWidget *, const QString &title, const QString &text, const QString &details,
                     int icon) override
    {
        messages.append({title, text, details, icon});
    }
    void setBusyMessage(const QString &text) override { busyTexts << text; }

    QWidget *mainWindow = nullptr;
    RSettingsFile *settingsFile = nullptr;
    RCanvas *canvasWidget = nullptr;
    RDivaManager *diva = nullptr;
    RMapPackageSet *packages = nullptr;
    QString runDir, userDir, browser, viewer, collectionSettings, chosenFolder;
    int fitWidth = 1200, fitHeight = 900;
    int commandUpdates = 0;
    QStringList chooserTitles, busyTexts;
    QList<Message> messages;
};

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // On Unix, Qt adopts the locale of the environment when the application object is made,
        // and that may use a decimal comma. Resetting the numeric part keeps C library conversions
        // on the point that the settings texts use.
        std::setlocale(LC_NUMERIC, "C");
        ASSERT_TRUE(root.isValid());
        base = root.path() + QLatin1Char('/');
        // Just the path is fixed here. The file and its home folder appear when writeFile is
        // called, so a test decides how the settings start out.
        settingsPath = base + QStringLiteral("home/.hux_settings_l64");
        host.runDir = base + QStringLiteral("run/");
        // The trailing slash matters, because folder names such as bathymetry are appended to this
        // string as they stand.
        host.userDir = base + QStringLiteral("user/HUX/");
        installCoast = base + QStringLiteral("install/coast/");
        for (const QString &f : {host.runDir, host.userDir + QStringLiteral("coast"),
                                 host.userDir + QStringLiteral("bathymetry"), installCoast})
            QDir().mkpath(f);
        host.mainWindow = &mainWindow;

        // The text font is one object for the whole process, so whatever a dialog changes in it
        // would reach later tests unless it is saved here and restored in TearDown.
        RTextFont &font = RTextFont::instance();
        savedFamily = font.family();
        savedScale = font.scaleFactor();
        savedWeight = font.weight();
        savedItalic = font.italic();
        savedUnderline = font.underline();
        // A round factor, so that an untouched size field writes nothing.
        font.setScaleFactor(1.0);
        savedAppFont = QApplication::font();
        savedMapColour = RMapWindow::highlightColor();
        savedDataColour = RDataWindow::highlightColor();
    }

    void TearDown() override
    {
        RTextFont &font = RTextFont::instance();
        font.setFamily(savedFamily);
        font.setScaleFactor(savedScale);
        font.setWeight(savedWeight);
        font.setItalic(savedItalic);
        font.setUnderline(savedUnderline);
        QApplication::setFont(savedAppFont);
        RMapWindow::setHighlightColor(savedMapColour);
        RDataWindow::setHighlightColor(savedDataColour);
        // The DIVA manager was built with a pointer to the settings file and therefore goes before
        // it. The host's plain pointers are not cleared, so nothing may use the host after this.
        diva.reset();
        packages.reset();
        settings.reset();
    }

    // Opens the main settings file (after the test wrote its start) and
    // makes the services that read it.
    void openServices(const QByteArray &startText = QByteArray())
    {
        // The test is for null, not empty: the default argument leaves a file already written by
        // the test alone, while QByteArray("") replaces it with an empty one. Writing has to come
        // before the RSettingsFile below is made on that path.
        if (!startText.isNull())
            writeFile(settingsPath, startText);
        settings = std::make_unique<RSettingsFile>(settingsPath);
        host.settingsFile = settings.get();
        diva = std::make_unique<RDivaManager>(nullptr, settings.get(), QStringLiteral("diva/diva"),
                                              QStringLiteral("diva/generopt"));
        host.diva = diva.get();
        packages = std::make_unique<RMapPackageSet>(installCoast, host.userDir + QStringLiteral("coast/"));
        // Packages present by now are looked up here; a test that adds some later calls rebuild
        // again.
        packages->rebuild();
        host.packages = packages.get();
    }

    void makeCanvas(int width, int height)
    {
        scroll = std::make_unique<QScrollArea>();
        auto *canvas = new RCanvas(nullptr, scroll.get(), width, height, Qt::white);
        // Qt holds back resize events for a widget that has not been shown, so one is delivered by
        // hand. sendEvent returns after it is handled, which lets the event live on the stack.
        QResizeEvent resize(canvas->size(), QSize());
        QCoreApplication::sendEvent(canvas, &resize);
        host.canvasWidget = canvas;
    }

    // Runs the dialog as the dispatcher does, the action happening once its
    // event loop runs; the change code.
    int runDialog(const std::function<void(DlgGeneralSettings &)> &whileOpen, bool ok = true)
    {
        DlgGeneralSettings dialog(&mainWindow, &host);
        // A zero timer fires once execForChanges has entered its event loop, so the action meets
        // an open dialog. With the dialog as context, the call is dropped if the dialog is gone
        // first.
        QTimer::singleShot(0, &dialog, [&dialog, whileOpen, ok] {
            if (whileOpen)
                whileOpen(dialog);
            if (ok)
                dialog.accept();
            // Serves ok = false, and also an accept that leaves the dialog open: without this
            // reject the event loop would go on and the test would hang.
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.execForChanges();
    }

    // The groups and keys of the settings file as python's configparser
    // (keys kept as written) reads them: "group|key=value" lines.
    // Every "group|key=value" of the main settings file, or of the file at
    // path, as python's configparser reads it.
    QStringList pythonReadBack(const QString &path = QString())
    {
        // The path travels as hex digits, "/a" as 2f61, so quotes, backslashes and non-ASCII
        // letters need no escaping inside the python text. arg() replaces %1 and leaves the %s
        // markers to python. A file that cannot be opened is skipped by configparser and gives an
        // empty list, while a repeated group or key raises an error.
        const QString script = QStringLiteral(R"(
import configparser
c = configparser.RawConfigParser()
c.optionxform = str
c.read(bytes.fromhex('%1').decode(), encoding='utf-8')
for s in c.sections():
    for k, v in c.items(s):
        print('%s|%s=%s' % (s, k, v))
)")
                                   .arg(QString::fromLatin1((path.isEmpty() ? settingsPath : path).toUtf8().toHex()));
        bool ok = false;
        const QByteArray out = testsupport::runPython(script, &ok);
        // ASSERT cannot be used in a function that returns a value, so after a failure the lines
        // of the output are still returned.
        EXPECT_TRUE(ok) << out.constData();
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Declared first and thus destroyed last: the folder is removed after the objects that work on
    // files in it are gone.
    QTemporaryDir root;
    QString base, settingsPath, installCoast;
    QWidget mainWindow;
    FakeHost host;
    std::unique_ptr<RSettingsFile> settings;
    std::unique_ptr<RDivaManager> diva;
    std::unique_ptr<RMapPackageSet> packages;
    // Not reset in TearDown; as it is declared after the host and the main window, it is destroyed
    // before them.
    std::unique_ptr<QScrollArea> scroll;

    QString savedFamily;
    double savedScale = 1;
    int savedWeight = 3;
    bool savedItalic = true, savedUnderline = false;
    QFont savedAppFont;
    int savedMapColour = 0, savedDataColour = 0;
};

} // namespace settingstest

#endif
