// The action table: one QAction per command id, shared by the menus, the
// key handler, the tool buttons and the dock tables.

#include "rmainwindow.h"

#include <QAction>
#include <QMenu>

const char *const RMainWindow::NotAvailableText = "This function is not available yet.";

QAction *RMainWindow::action(int id) const
{
    return id >= 0 && id < m_actionTable.size() ? m_actionTable.at(id) : nullptr;
}

QMenu *RMainWindow::menu(int id) const
{
    return id >= 0 && id < m_menuTable.size() ? m_menuTable.at(id) : nullptr;
}

void RMainWindow::createActions()
{
    m_actionTable.fill(nullptr, ActionCount);
}

void RMainWindow::addWindowActions()
{
}
