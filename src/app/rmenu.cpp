/*
 * Sets or clears the main window's restore-tracking mark on presses, releases and Escape, then
 * passes each event on to QMenu.
 */
#include "rmenu.h"

#include "rmainwindow.h"

#include <QKeyEvent>

RMenu::RMenu(const QString &title, RMainWindow *window) : QMenu(title, window), m_window(window)
{
}

void RMenu::mousePressEvent(QMouseEvent *event)
{
    if (m_window && m_window->canvas())
        m_window->setRestoreTracking(true);
    QMenu::mousePressEvent(event);
}

void RMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before QMenu handles the release, because that call can trigger the entry's action.
    if (m_window)
        m_window->setRestoreTracking(false);
    QMenu::mouseReleaseEvent(event);
}

void RMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_window)
        m_window->setRestoreTracking(true);
    QMenu::keyPressEvent(event);
}
