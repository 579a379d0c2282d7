#ifndef RGENERALSETTINGSHOST_H
#define RGENERALSETTINGSHOST_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QObject;
class QWidget;
class RCanvas;
class RDivaManager;
class RMapPackageSet;
class RSettingsFile;
class RView;

// What the General Settings dialog reads and changes of the main window.
// The main window lives in the layer above the dialogs, so the dialog sees
// it only through this interface; tests implement it with a few fields.
// The user-facing parts (folder and file choosers, message boxes, the busy
// message) have defaults that show the real ones.
class RGeneralSettingsHost
{
public:
    virtual ~RGeneralSettingsHost() = default;

    // The main window (parent of the dialog and of its message boxes).
    virtual QWidget *window() const = 0;
    // The main settings file; it stays open while the program runs.
    virtual RSettingsFile *settings() const = 0;
    virtual RCanvas *canvas() const { return nullptr; }
    virtual RDivaManager *divaManager() const { return nullptr; }
    virtual RMapPackageSet *mapPackageSet() const { return nullptr; }
    virtual RView *currentView() const { return nullptr; }
    // The parent of the process-wide downloader.
    virtual QObject *downloaderParent() const = 0;
    // The run folder (temporary files, downloads) with a trailing "/".
    virtual QString sessionDir() const = 0;
    // The user folder with a trailing "/".
    virtual QString userFolder() const = 0;
    virtual void setUserFolder(const QString &folder) = 0;
    virtual void programCommands(QString &browser, QString &viewer) const = 0;
    virtual void setProgramCommands(const QString &browser, const QString &viewer) = 0;
    // The "*.nc" grids of the user's bathymetry folder: base names, or
    // with the flag full paths found recursively.
    virtual QStringList bathymetryGridFiles(bool fullPaths) const = 0;
    // The canvas size, in device pixels, that fills the screen.
    virtual int fitCanvasWidth() { return 0; }
    virtual int fitCanvasHeight() { return 0; }
    virtual void maximizeWindow() {}
    // The open collection's own settings file; empty while none is open.
    virtual QString collectionSettingsFilePath() const { return QString(); }
    virtual QList<QUrl> sidebarUrls() { return QList<QUrl>(); }

    // The three dialogs below are the program's own (dlggeneralsettings.cpp):
    // the main window keeps them; tests replace them to answer unseen.
    // The folder chooser: the chosen folder, empty when cancelled.
    virtual QString chooseDirectory(QWidget *parent, const QString &title, const QString &start);
    // The open-an-existing-file dialog, proposing *path in folder; true
    // with the choice in *path when confirmed.
    virtual bool chooseFile(QWidget *parent, const QString &title, const QString &folder,
                            QString *path);
    // icon: QMessageBox::Information or QMessageBox::Warning.
    virtual void showMessage(QWidget *parent, const QString &title, const QString &text,
                             const QString &details, int icon);
    // Shows the text followed by "  Please wait ..." and the wait cursor;
    // an empty text takes both away.
    virtual void setBusyMessage(const QString &text) { (void)text; }
};

#endif
