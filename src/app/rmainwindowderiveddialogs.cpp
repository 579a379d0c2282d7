// The dialogs of the derived and the isosurface variables of the current
// view, and what the derived-variable dialogs ask of the main window.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "dlgderivedvar.h"
#include "dlgidentifyvar.h"
#include "dlgisovar.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rderivedvarhost.h"
#include "rdockwidget.h"
#include "rview.h"

namespace {

// Runs the modal dialogs for derived and isosurface variables and brings the window up to date
// once one is accepted. The derived-variable dialog reaches back into the main window through a
// host on the stack, so a new variable is made by defineDerivedVariable. An accepted dialog is
// recorded as a change of the view; a cancelled one skips both the record and the refresh.
enum { DerivedVariablesAction = 54, IsosurfaceVariablesAction = 55 };

class MainWindowDerivedVarHost : public RDerivedVarHost
{
public:
    explicit MainWindowDerivedVarHost(RMainWindow *window) : m_window(window) {}

    RDrvdVariable *newDerivedVar(const DrvdVarInfo &entry) override
    {
        return m_window->defineDerivedVariable(entry);
    }
    bool getFileName(const QString &title, int mode, const QString &filter, const QString &folder,
                     QString &path) override
    {
        // Confirmation before overwriting is requested only in SaveProposedMode.
        return m_window->getFileName(title, mode, filter, folder, path, mode == SaveProposedMode, QString()) == 1;
    }
    bool getParameter(int prompt, const QString &title, double *value) override
    {
        // Writes through value, which therefore must not be null.
        return RMainWindow::askParameterValue(m_window, prompt, title, *value);
    }
    bool identifyVariable(RCollection *collection, const QString &title, const QString &role,
                          int *index) override
    {
        // A quiet run counts as no choice and leaves the index untouched.
        if (m_window->isQuiet())
            return false;
        DlgIdentifyVar dialog(m_window, collection, title, role, index);
        return dialog.exec() == QDialog::Accepted;
    }
    QString userFolder() const override { return m_window->userFolder(); }
    void addLogLine(int kind, const QString &text) override { m_window->addSessionLogLine(kind, text); }
    void warn(const QString &title, const QString &text) override
    {
        showMessageBox(m_window, title, text, QString(), QMessageBox::Warning);
    }

private:
    RMainWindow *m_window;
};

} // namespace

bool RMainWindow::isDerivedDialogAction(int id)
{
    return id == DerivedVariablesAction || id == IsosurfaceVariablesAction;
}

// The result says whether the id belongs here, not whether anything changed: a cancelled dialog, a
// quiet run or a missing view still gives true.
bool RMainWindow::runDerivedDialogEffect(int id)
{
    if (!isDerivedDialogAction(id))
        return false;
    RCollection *collection = currentCollection();
    RView *view = currentView();
    if (!collection || !view || m_quiet)
        return true;
    if (id == DerivedVariablesAction) {
        MainWindowDerivedVarHost host(this);
        DlgDerivedVar dialog(this, &host, collection, view);
        if (dialog.exec() != QDialog::Accepted)
            return true;
        // The manager hears of the change first, before the dock and the canvas are rebuilt.
        if (m_manager)
            m_manager->onDerivedVariablesChanged();
        // A new derived variable is a new row of the sample dock.
        rebuildSampleDock(view);
        view->recordChange(QStringLiteral("Edit Derived Variable(s)"));
        redrawCanvas(true, 1);
        return true;
    }
    DlgIsoVar dialog(this, collection, view);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    view->recordChange(QStringLiteral("Edit Isosurface Variable(s)"));
    // The dock may not exist, in which case only the change is recorded.
    if (m_isoDock)
        m_isoDock->rebuildTable();
    return true;
}
