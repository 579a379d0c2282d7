// The menu bar, its menus and the dynamic submenus.

#include "rmainwindow.h"

#include <QMenu>

void RMainWindow::createMenus()
{
    m_menuTable.fill(nullptr, MenuCount);
}
