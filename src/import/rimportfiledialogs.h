#ifndef RIMPORTFILEDIALOGS_H
#define RIMPORTFILEDIALOGS_H

#include "xmlhelpers.h"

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

    // The boxes of the analysis, the writing and the summaries. The defaults
    // answer as a run without a window would: nothing shown, nothing
    // replaced, no undo.
    enum ReplaceAnswer { ReplaceClosed = 0, ReplaceYes, ReplaceYesToAll, ReplaceNo, ReplaceNoToAll };

    // A message box whose Details button opens the file at detailsPath
    // (no button when the path is empty or no file is there). With an Undo
    // button the answer is true when the user chose Undo; Escape and the
    // window's close button count as OK. Otherwise false.
    virtual bool messageWithDetails(const QString &title, const QString &text,
                                    const QString &detailsPath, bool undoButton)
    {
        Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(detailsPath) Q_UNUSED(undoButton)
        return false;
    }
    // "Yes", "Yes to All", "No", "No to All"; ReplaceClosed when closed
    // without an answer.
    virtual ReplaceAnswer confirmStationReplace(const QString &title, const QString &text)
    {
        Q_UNUSED(title) Q_UNUSED(text)
        return ReplaceNo;
    }
    // A question with the default answer Yes.
    virtual YesNoAnswer question(const QString &title, const QString &text, bool withCancel)
    {
        Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(withCancel)
        return YesNoAnswer::Yes;
    }
};

#endif
