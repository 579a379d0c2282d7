#ifndef RIMPORTFILEDIALOGS_H
#define RIMPORTFILEDIALOGS_H

#include <QString>
#include <QStringList>

// The dialogs an import run shows while it gathers its files and names new
// collections. The main window fills it; without one the run is quiet.
class RImportFileDialogs
{
public:
    virtual ~RImportFileDialogs() = default;

    virtual bool isQuiet() const = 0;
    // Several existing files; empty when cancelled.
    virtual QStringList chooseImportFiles(const QString &title, const QString &startFolder,
                                          const QString &filter) = 0;
    // The save dialog for a new collection: starts from path and replaces it
    // by the chosen one; false when cancelled.
    virtual bool chooseNewCollectionPath(const QString &title, const QString &filter,
                                         const QString &startFolder, QString &path) = 0;
    virtual void showBusyMessage(const QString &text) = 0;
    virtual void hideBusyMessage() = 0;
    virtual void warning(const QString &title, const QString &text) = 0;
};

#endif
