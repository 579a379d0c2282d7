#ifndef RMENU_H
#define RMENU_H

#include <QMenu>

class RMainWindow;

// A menu of the main window. Mouse presses and Escape mark that canvas
// mouse tracking must come back when the last menu closes; a release on an
// entry leaves that to the command's dispatch.
class RMenu : public QMenu
{
    Q_OBJECT

public:
    RMenu(const QString &title, RMainWindow *window);
    RMainWindow *mainWindow() const { return m_window; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RMainWindow *m_window;
};

#endif
