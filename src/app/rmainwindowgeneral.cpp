// The general dialogs of the main window: About, the collection log
// comment, the list-file generator and the start of the palette editor.

#include "rmainwindow.h"

#include "dlghuxversion.h"
#include "dlglistfilegenerator.h"
#include "dlglogcomment.h"
#include "rcollection.h"
#include "rteos10.h"
#include "sysutils.h"

#include <QDir>
#include <QMessageBox>

#include <memory>

// Gathers the values of the About dialog as a plain list and runs the general commands by action
// id. The list carries no labels, so an entry is known by its position alone. The command method
// returns true for an id it handles, even when nothing came of it, and false for an id it does not
// know. Its dialogs are local and finish before it returns, while the palette editor runs on as a
// process of its own.
QStringList RMainWindow::aboutValues() const
{
    QString version;
    versionString(version, false, true, true, true);
    return {version,
            RTeos10().gsw_version(),
            m_userDir,
            m_browserCommand.isEmpty() ? QStringLiteral("not set: the desktop's browser, else the program's own viewer")
                                       : m_browserCommand,
            m_viewerCommand.trimmed().isEmpty()
                ? QStringLiteral("not set: the desktop's viewer, else the program's own viewer")
                : m_viewerCommand,
            userName(),
            computerName(),
            settingsFilePath(),
            m_installDir,
            m_runDir};
}

bool RMainWindow::runGeneralDialogEffect(int id)
{
    switch (id) {
    case 33: {
        RCollection *collection = currentCollection();
        // Without a collection there is no log to write to; the command still counts as handled.
        if (!collection)
            break;
        QString comment;
        {
            // The dialog has no parent, so the unique_ptr is its only owner, and the inner block
            // destroys it before the log is written.
            auto dialog = std::make_unique<DlgLogComment>(nullptr);
            comment = dialog->execForComment();
        }
        // An empty comment leaves the log untouched.
        if (!comment.isEmpty())
            collection->appendLogEntry(QStringLiteral("USERCOMMENT"), comment, nullptr);
        break;
    }
    case 203: {
        DlgHUXVersion dialog(this, m_programDir + QStringLiteral("hux_about-logo.png"));
        dialog.exec();
        break;
    }
    case 410: {
        DlgListFileGenerator dialog(this);
        dialog.exec();
        break;
    }
    case 185:
        showCalculator();
        break;
    case 417:
        runMacroEditor();
        break;
    case 418:
        // The palette editor, detached, opening in the user's palettes.
        if (startDetachedProcess(m_programDir + QStringLiteral("swatchpad"),
                                 {m_userDir + QStringLiteral("palettes/")}, QString())
            != 0)
            showMessageBox(QStringLiteral("Palette Editor"),
                           QStringLiteral("The palette editor could not be started."),
                           QDir::toNativeSeparators(m_programDir + QStringLiteral("swatchpad")),
                           QMessageBox::Warning);
        break;
    default:
        return false;
    }
    return true;
}
