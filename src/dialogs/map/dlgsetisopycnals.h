#ifndef DLGSETISOPYCNALS_H
#define DLGSETISOPYCNALS_H

#include "rdialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RDataWindow;

namespace Ui {

// The controls of the isopycnal settings dialog, laid out in code.
class DlgSetIsopycnals
{
public:
    void setupUi(QDialog *dialog);

    QGroupBox *groupBox1 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QComboBox *colorCB = nullptr;
    QComboBox *widthCB = nullptr;
    QComboBox *styleCB = nullptr;
    QCheckBox *cbDoDraw = nullptr;
    QLabel *TextLabel3 = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;
};

} // namespace Ui

// Edits the isopycnal overlay of a data window: whether lines of constant
// density are drawn, their reference pressure, colour, width and style.
// An OK that changes nothing closes as Rejected.
class DlgSetIsopycnals : public RDialog, public Ui::DlgSetIsopycnals
{
    Q_OBJECT

public:
    DlgSetIsopycnals(QWidget *parent, RDataWindow *window, QString folder);

public slots:
    void accept() override;

private:
    RDataWindow *m_window;
    bool m_draw = false;
    double m_refPressure = 0;
    int m_color = 0;
    int m_lineWidth = 0;
    int m_lineStyle = 0;
    // What the controls showed at opening.
    QString m_shownPressure;
    int m_shownColor = 0;
    int m_shownWidth = 0;
    int m_shownStyle = 0;
};

#endif
