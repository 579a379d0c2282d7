#ifndef RIMPORTHOST_H
#define RIMPORTHOST_H

#include <QString>

class RCollection;
class RImporter;
class RProgress;

// What an importer needs of the application window that starts it: its
// folders, the main settings file, the progress tracker and the title of the
// variable-identification prompt. The main window fills it; tests bring a
// double. Folders end with "/".
class RImportHost
{
public:
    virtual ~RImportHost() = default;

    // The session's temporary work folder; unpacked files go below it.
    virtual QString sessionDir() const = 0;
    virtual QString settingsFilePath() const = 0;
    // The user's folder ("HUX/" in the documents folder by default).
    virtual QString userFolder() const = 0;
    // The installation folder; support files lie in its "import/" folder.
    virtual QString installationFolder() const = 0;
    // None in runs without a tracker.
    virtual RProgress *progress() const = 0;
    virtual void setVariableIdentificationTitle(const QString &title) = 0;

    // The netCDF set-up's two dialogs: the choice among the stored variable
    // layouts of a collection (the chosen view file comes back in viewFile),
    // and the set-up wizard. Each answers whether it was accepted; quiet runs
    // answer false without showing anything.
    virtual bool selectNetCdfEmulation(const QString &viewsFolder, const QStringList &viewFiles,
                                       QString &viewFile) = 0;
    virtual bool runNetCdfEmulationWizard(RCollection *collection, RImporter *importer) = 0;
    // Hosts without the wizard have the netCDF layout set up without asking.
    virtual bool hasNetCdfEmulationWizard() const { return false; }

    // The status-bar field of that number (5: the file being imported).
    // Runs without a window (command files, the sample maker) have no
    // status bar, so the base shows nothing; the window's host overrides it.
    virtual void setStatusFieldText(int field, const QString &text)
    {
        Q_UNUSED(field) Q_UNUSED(text)
    }
    // After a run into the open collection: the docks show the current
    // station again.
    virtual void refreshCurrentStation() {}
    // Each station written, drawn at once on the import view's map (the
    // longitude as the file gives it; the map moves it to its side of the
    // date line). Runs without a window (command files, the sample
    // program) have no map to draw on.
    virtual void drawImportedStation(double longitude, double latitude)
    {
        Q_UNUSED(longitude) Q_UNUSED(latitude)
    }
};

#endif
