// The main window's ocean calculator and macro editor actions.

#include "rmainwindow.h"

#include "dlgcalculatorutil.h"
#include "dlgmacroeditor.h"

#include <QMessageBox>
#include <QPushButton>

// Shows the calculator and starts the macro editor. One calculator at a time is kept in
// m_calculator: the first call creates it, later calls bring the same window to the front, and
// setCalculatorUtil clears the pointer once the window is destroyed.
void RMainWindow::showCalculator()
{
    if (!m_calculator) {
        auto *calculator = new DlgCalculatorUtil(this, settingsFilePath(-1));
        // Resets m_calculator when the dialog goes away, so that the next call builds a new one
        // instead of using a deleted object.
        connect(calculator, &QObject::destroyed, this, &RMainWindow::setCalculatorUtil);
        connect(calculator->helpButton(), &QPushButton::clicked, this, &RMainWindow::showCalculatorHelp);
        m_calculator = calculator;
    }
    m_calculator->show();
    m_calculator->raise();
    m_calculator->activateWindow();
}

void RMainWindow::setCalculatorUtil()
{
    m_calculator = nullptr;
}

void RMainWindow::runMacroEditor()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Macro Editor"), QString(), QMessageBox::NoButton, this);
    QPushButton *create = box.addButton(QStringLiteral("Create new macro"), QMessageBox::AcceptRole);
    QPushButton *edit = box.addButton(QStringLiteral("Edit existing macro"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(create);
    box.setEscapeButton(cancel);
    box.exec();
    const QString folder = userMacrosDir();
    // Both buttons have the accept role, so only the button pointer tells them apart; Cancel
    // matches neither, and nothing happens.
    if (box.clickedButton() == create) {
        DlgMacroEditor::edit(this, folder + QStringLiteral("NewMacro.mac"), true);
    } else if (box.clickedButton() == edit) {
        QString path;
        if (getFileName(QStringLiteral("Select HUX macro ..."), 0, QStringLiteral("HUX Macro Files (*.mac)"), folder,
                        path)
            && !path.isEmpty())
            DlgMacroEditor::edit(this, path, false);
    }
}
