#ifndef SWATCHPADWINDOW_H
#define SWATCHPADWINDOW_H

#include "pwclientarea.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;

namespace swatchpad {

// The client window: shows the library's memory bitmap from the scroll
// offset and paints the channel curves over it; feeds mouse state into the
// library's globals and the editor.
class ClientView : public PWClientArea
{
    Q_OBJECT
public:
    explicit ClientView(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPoint bitmapPoint(const QPoint &p) const;
};

// The one-line text pane above the client: the colour under the mouse.
class TextPane : public QWidget
{
    Q_OBJECT
public:
    explicit TextPane(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SwatchpadWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit SwatchpadWindow(const char *commandLine, QSize bitmapSize = QSize());
    ~SwatchpadWindow() override;

    ClientView *client() const { return m_client; }
    TextPane *textPane() const { return m_text; }
    QAction *action(int id) const;
    void editSwatchBlock(int index);

public slots:
    void processCommand(int id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void showVersion();
    void askControlPoints();

    QImage m_bitmap;
    ClientView *m_client = nullptr;
    TextPane *m_text = nullptr;
    QMap<int, QAction *> m_actions;
};

} // namespace swatchpad

#endif
