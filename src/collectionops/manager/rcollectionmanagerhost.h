#ifndef RCOLLECTIONMANAGERHOST_H
#define RCOLLECTIONMANAGERHOST_H

#include "huxstatus.h"
#include "xmlhelpers.h"

#include <QString>
#include <QStringList>

class HUXSampleFilter;
class HUXVariableSet;
class RCollection;
class RManagedView;
class RProgress;

// What the collection manager needs of the main window: its quiet flag,
// message boxes and questions, file and text prompts, the dialogs of new
// collections and of the data usage agreement, the tab bar, the status bar,
// the window title, the recent-file list, the session log and the
// application status. The manager decides the quiet answers itself, so in
// quiet mode none of the asking functions is called.
class RCollectionManagerHost
{
public:
    enum MessageIcon { Information = 1, Warning = 2 };
    enum LogKind { LogFailure = 0, LogSuccess = 1, LogInfo = 2 };
    enum AppStatusId { NoCollection = 1, Ready = 2, Working = 16 };
    // Stages of the set-up dialogs of a new collection.
    enum SetupStage { MetaVariables = 0, DataVariables = 1, CollectionProperties = 2 };

    virtual ~RCollectionManagerHost() = default;

    virtual bool isQuiet() const = 0;
    // Sets the quiet flag; the former value.
    virtual bool setQuiet(bool quiet) = 0;
    virtual RProgress *progress() const = 0;
    // The user folder, with its trailing separator.
    virtual QString userFolder() const = 0;
    // "data/" of the user folder or the folder of the most recent file.
    virtual QString dataFolder() const = 0;

    // --- Boxes and prompts -------------------------------------------------
    virtual void showMessage(MessageIcon icon, const QString &title, const QString &text,
                             const QString &details) = 0;
    // A result message with a Details button that opens the file at
    // detailsPath in the text viewer. The default shows the message alone.
    virtual void showMessageWithDetailsFile(const QString &title, const QString &text,
                                            const QString &detailsPath)
    {
        (void)detailsPath;
        showMessage(Warning, title, text, QString());
    }
    virtual YesNoAnswer question(const QString &title, const QString &text, bool withCancel) = 0;
    virtual void setClipboardText(const QString &text) { (void)text; }
    // The message of a status; nothing for NoErr and UserAbort.
    virtual void reportStatus(HUX::Status status, const QString &title, const QString &path) = 0;
    // 1 with the path chosen (without the suffix of the filter), 0 when
    // cancelled; modes as the program's file dialog (2, 3: save).
    virtual int getFileName(const QString &title, int mode, const QString &filter,
                            const QString &startFolder, QString &path) = 0;
    // The multi-file dialog of existing files (with the main window's
    // sidebar places): the chosen paths, none when cancelled.
    virtual QStringList getFileNames(const QString &title, const QString &filter,
                                     const QString &startFolder)
    {
        (void)title;
        (void)filter;
        (void)startFolder;
        return QStringList();
    }
    // The sample-filter dialog over the filter; true when accepted.
    virtual bool editSampleFilter(HUXSampleFilter &filter, RCollection *collection,
                                  RManagedView *view, const QString &title)
    {
        (void)filter;
        (void)collection;
        (void)view;
        (void)title;
        return false;
    }
    // True when nothing is at the path or the user allows replacing it.
    virtual bool confirmOverwrite(const QString &path) = 0;
    // The text entered; ok false when cancelled.
    virtual QString askText(const QString &title, const QString &label, bool password,
                            bool *ok) = 0;
    // The agreement dialog ("I Agree" / "Cancel"); true when agreed.
    virtual bool agreeToDataUsage(const QString &title, const QString &html) = 0;
    // The template choice of a new collection: the chosen index, -1 when
    // rejected; interactive is preset and may be changed.
    virtual int selectCollectionTemplate(const QStringList &choices, bool *interactive) = 0;
    // One of the set-up dialogs of a new collection; false when cancelled.
    virtual bool editNewCollectionSet(SetupStage stage, HUXVariableSet &set) = 0;

    // --- Tab bar -----------------------------------------------------------
    virtual QStringList tabTexts() const = 0;
    virtual void appendTab(const QString &text) = 0;
    // Removes the tab of that text; false when there is none.
    virtual bool removeTab(const QString &text) = 0;
    virtual void renameTab(const QString &oldText, const QString &newText) = 0;
    // The view became current: select its tab, rebuild the docks, repaint
    // and update the view buttons.
    virtual void showCurrentView(RManagedView *view, const QString &key) = 0;
    // The current view stays: only the view buttons follow it.
    virtual void updateViewButtons(RManagedView *view) = 0;

    // --- Window, status bar, log -------------------------------------------
    virtual void addSessionLogLine(LogKind kind, const QString &text) = 0;
    virtual void setWindowTitle(const QString &title) = 0;
    virtual void setAccessModeLabel(const QString &text, const QString &toolTip) = 0;
    virtual void addRecentFile(const QString &path) = 0;
    // The busy message in the status bar; an empty text removes it.
    virtual void setBusyMessage(const QString &text) = 0;
    virtual void clearStatusFields() = 0;
    // Stores the window layout in the collection and removes its docks.
    virtual void releaseCollectionLayout(RCollection *collection) = 0;
    virtual int appStatus() const = 0;
    // An empty text means the status's default text.
    virtual void setAppStatus(int status, const QString &text) = 0;

    // --- SeaDataNet support files --------------------------------------------
    // The installation folder, with its trailing separator; empty when unknown.
    virtual QString installationFolder() const { return QString(); }
    // The program's temporary work folder of this session, with its
    // trailing separator; empty when there is none.
    virtual QString sessionDir() const { return QString(); }
};

#endif
