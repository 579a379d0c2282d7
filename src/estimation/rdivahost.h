#ifndef RDIVAHOST_H
#define RDIVAHOST_H

#include <QString>

// What the DIVA manager needs of the main window: its folders and a way to
// warn the user. The application's main window answers it; tests give
// their own folders.
//
// Folders end in "/". An empty or relative folder counts as not set: the
// manager then writes nothing and deletes nothing below it.
class RDivaHost
{
public:
    enum MessageIcon { InformationIcon = 1, WarningIcon = 2, CriticalIcon = 3 };

    virtual ~RDivaHost() = default;

    // The user's home folder (the timing file lives there).
    virtual QString homeFolder() const = 0;
    // The folder of the running program; the DIVA programs lie below it.
    virtual QString programFolder() const = 0;
    // The user's data folder of the program.
    virtual QString userFolder() const = 0;
    // The user's bathymetry grids: user folder + "bathymetry/". The program
    // keeps them nowhere else, so no host overrides it.
    virtual QString userBathymetryDir() const
    {
        const QString folder = userFolder();
        return folder.isEmpty() ? QString() : folder + QStringLiteral("bathymetry/");
    }
    // Shows a message box; silent in batch mode. Called only in the thread
    // that created the manager.
    virtual void showMessageBox(const QString &title, const QString &text, const QString &details,
                                int icon) = 0;
};

#endif
