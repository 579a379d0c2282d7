#ifndef RDIALOG_H
#define RDIALOG_H

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCursor;
class RViewHost;

// The base of every dialog of the program. All dialogs get a title bar
// without further buttons and a size of at most 1200 x 1200 pixels; while
// one is open the canvas's live markers are hidden, the main window counts
// it among its open dialogs (its tool buttons wait meanwhile) and the
// mouse shows the arrow even while the program shows a busy cursor. The
// destructor puts markers, focus, dialog count and cursor back in that
// order.
//
// The main window registers itself with setMainWindow; a dialog built
// while there is none touches neither canvas nor count and hides its Help
// button.
class RDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaximumSide = 1200;

    explicit RDialog(QWidget *parent = nullptr);
    ~RDialog() override;
    RDialog(const RDialog &) = delete;
    RDialog &operator=(const RDialog &) = delete;

    // The main window, or none.
    static RViewHost *mainWindow();
    static void setMainWindow(RViewHost *mainWindow);

    // The button opens the help page of the topic (keys begin with "IDH_")
    // and answers the standard help key.
    void setHelpButton(QAbstractButton *button, const QString &topic);
    const QString &helpTopic() const { return m_helpTopic; }
    // Minimum and maximum size become the current size.
    void fixSize();
    // Centres a width x height geometry on the reference widget.
    void placeCentered(QWidget *reference, int width, int height);

public slots:
    void showHelp();

protected:
    // Shows the canvas's live markers again while the dialog is open, when
    // they were shown before it opened (a dialog that follows the canvas).
    void resumeCanvasMarkers();

private:
    RViewHost *m_mainWindow = nullptr;
    bool m_markersWereVisible = false;
    const QCursor *m_overrideCursor = nullptr;
    QString m_helpTopic;
    int m_previousDialogCount = 0;
};

#endif
