// The common pickers the main window shows for the views, the exports and
// the collection manager, and the result box whose Details open a file.

#include "rmainwindow.h"

#include "dlgmsgboxwithdetails.h"
#include "dlgselectaxisvar.h"
#include "dlgselectitems.h"

bool RMainWindow::selectAxisVariable(const QString &title, const QStringList &names, int *index,
                                     bool *reversed)
{
    if (m_quiet || !index || !reversed)
        return false;
    int chosen = *index;
    bool reverse = *reversed;
    DlgSelectAxisVar dialog(this, title, names, &chosen, &reverse);
    if (dialog.exec() != QDialog::Accepted || chosen < 0 || chosen >= names.size())
        return false;
    *index = chosen;
    *reversed = reverse;
    return true;
}

void RMainWindow::showMessageWithDetailsFile(const QString &title, const QString &text,
                                             const QString &detailsPath)
{
    if (m_quiet)
        return;
    DlgMsgBoxWithDetails box(this, title, text, detailsPath, false);
    box.exec();
}

bool RMainWindow::selectExportItems(const QString &title, const QStringList &items,
                                    const QList<int> &ids, QList<int> *selection)
{
    if (!selection)
        return false;
    if (m_quiet)
        return true;
    DlgSelectItems dialog(this, title, items, ids, selection, -1);
    return dialog.exec() == QDialog::Accepted;
}
