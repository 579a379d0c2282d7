#ifndef DLGCUSTOMPAGE_H
#define DLGCUSTOMPAGE_H

#include <QDialog>
#include <QString>

#include <memory>

class QFrame;
class QPushButton;
class RUserDrawnWidget;
class RViewHost;

// Shows one page drawn by program code (a histogram, a tile-count
// distribution, a misfit plot or a calculator result) at a fixed size and
// saves it as an EPS or image file. The page's data record stays the
// opener's and must outlive the dialog; the dialog never changes it.
class DlgCustomPage : public QDialog
{
    Q_OBJECT

public:
    // kind and data as RUserDrawnWidget takes them; the main window gives
    // the canvas, the folders, the settings files and the file dialog, and
    // may be none.
    DlgCustomPage(QWidget *parent, RViewHost *mainWindow, const QString &title, int kind,
                  void *data);
    ~DlgCustomPage() override;

    RUserDrawnWidget *page() const { return m_page.get(); }
    QFrame *frame() const { return Frame1; }
    QPushButton *saveAsButton() const { return PBSaveAs; }
    QPushButton *closeButton() const { return PBOK; }

    // The resolution of the screen page in dots per inch: the canvas width
    // over the page format's width, or the frame's own when there is no
    // canvas to measure.
    int screenResolution() const;

public slots:
    void processSaveAs();

private:
    void buildForm();
    int canvasWidth() const;

    RViewHost *m_mainWindow;
    QFrame *Frame1 = nullptr;
    QPushButton *PBSaveAs = nullptr;
    QPushButton *PBOK = nullptr;
    std::unique_ptr<RUserDrawnWidget> m_page;
};

#endif
