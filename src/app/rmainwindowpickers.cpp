// The common pickers the main window shows for the views, the exports and
// the collection manager, and the result box whose Details open a file.

#include "rmainwindow.h"

#include "dlgmsgboxwithdetails.h"
#include "dlgselectitems.h"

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
