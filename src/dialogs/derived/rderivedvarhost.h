#ifndef RDERIVEDVARHOST_H
#define RDERIVEDVARHOST_H

#include <QString>

class RCollection;
class RDrvdVariable;
struct DrvdVarInfo;

// What the derived-variable dialogs ask of the main window: the definition
// of a new variable of a catalogue kind, its file dialog, the parameter
// prompts, the identification of a key variable, the user folder and the
// run log. The main window lives in the layer above; tests bring their own.
class RDerivedVarHost
{
public:
    // File dialog modes: an existing file, a file to save with a proposal.
    enum { OpenExistingMode = 0, SaveProposedMode = 3 };

    virtual ~RDerivedVarHost() = default;

    // A new variable owned by the caller, none when the user declined or an
    // input could not be identified.
    virtual RDrvdVariable *newDerivedVar(const DrvdVarInfo &entry) = 0;
    // True with the chosen path in path (which brings the proposal).
    virtual bool getFileName(const QString &title, int mode, const QString &filter,
                             const QString &folder, QString &path) = 0;
    // The derived-variable parameter prompt of that number; the value is
    // changed only when accepted.
    virtual bool getParameter(int prompt, const QString &title, double *value) = 0;
    // Which collection variable plays the role: the index in (preselection)
    // and out; true when accepted.
    virtual bool identifyVariable(RCollection *collection, const QString &title,
                                  const QString &role, int *index) = 0;
    // With a trailing separator.
    virtual QString userFolder() const = 0;
    // A line of the run log (kind 0 failure, 2 information).
    virtual void addLogLine(int kind, const QString &text) = 0;
    // A warning box; none while a command file runs.
    virtual void warn(const QString &title, const QString &text) = 0;
};

#endif
