// The one entry of every command: the dispatcher keyed by action id.

#include "rmainwindow.h"

#include <QAction>

bool RMainWindow::isActionAvailable(int id)
{
    (void)id;
    return false;
}

void RMainWindow::processMenuAction()
{
    if (const auto *a = qobject_cast<QAction *>(sender()))
        dispatchAction(a->data().toInt());
}

void RMainWindow::dispatchAction(int id)
{
    m_currentActionId = id;
    setSBModeMessage(QString::fromLatin1(NotAvailableText));
}

void RMainWindow::doDataImport(int importActionID, QStringList userImportFileList)
{
    // The import commands join here.
    (void)importActionID;
    (void)userImportFileList;
}
