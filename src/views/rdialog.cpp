/*
 * Keeps the main window's state in step with open dialogs: the constructor saves and changes it,
 * the destructor restores it. Each dialog copies the registered pointer when built and uses it
 * until destroyed, so the main window must outlive its dialogs.
 */
#include "rdialog.h"

#include "rviewhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>

namespace {

RViewHost *s_mainWindow = nullptr;

} // namespace

RViewHost *RDialog::mainWindow()
{
    return s_mainWindow;
}

void RDialog::setMainWindow(RViewHost *mainWindow)
{
    s_mainWindow = mainWindow;
}

RDialog::RDialog(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_mainWindow(s_mainWindow)
{
    if (m_mainWindow) {
        m_markersWereVisible = m_mainWindow->canvasMarkersVisible();
        // A nested dialog finds the markers already hidden, so it leaves them hidden when it
        // closes.
        if (m_markersWereVisible)
            m_mainWindow->setCanvasMarkersVisible(false);
        setMaximumSize(MaximumSide, MaximumSide);
        // The saved number is put back, not decremented, so nested dialogs must close in reverse
        // order: 0, 1, 2, then 1, 0.
        m_previousDialogCount = m_mainWindow->openDialogCount();
        m_mainWindow->setOpenDialogCount(m_previousDialogCount + 1);
    }
    // Only a cursor pushed here is popped again: a dialog never takes away
    // a busy cursor that somebody else set.
    m_overrideCursor = QApplication::overrideCursor();
    if (m_overrideCursor)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

RDialog::~RDialog()
{
    if (m_mainWindow) {
        if (m_markersWereVisible)
            m_mainWindow->setCanvasMarkersVisible(true);
        m_mainWindow->takeFocus();
        m_mainWindow->setOpenDialogCount(m_previousDialogCount);
    }
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
}

void RDialog::setHelpButton(QAbstractButton *button, const QString &topic)
{
    if (!button)
        return;
    if (!m_mainWindow) {
        button->hide();
        return;
    }
    m_helpTopic = topic;
    connect(button, &QAbstractButton::clicked, this, &RDialog::showHelp);
    button->setShortcut(QKeySequence(QKeySequence::HelpContents));
}

void RDialog::showHelp()
{
    if (m_mainWindow)
        m_mainWindow->showHelpTopic(m_helpTopic);
}

void RDialog::resumeCanvasMarkers()
{
    if (m_mainWindow && m_markersWereVisible)
        m_mainWindow->setCanvasMarkersVisible(true);
}

void RDialog::fixSize()
{
    setMinimumSize(size());
    setMaximumSize(size());
}

void RDialog::placeCentered(QWidget *reference, int width, int height)
{
    if (!reference)
        return;
    // A width of 400 on a reference at x 100 and 800 wide gives x = 300.
    setGeometry(reference->x() + (reference->width() - width) / 2,
                reference->y() + (reference->height() - height) / 2, width, height);
}
