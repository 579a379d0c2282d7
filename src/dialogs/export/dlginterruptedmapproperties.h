#ifndef DLGINTERRUPTEDMAPPROPERTIES_H
#define DLGINTERRUPTEDMAPPROPERTIES_H

#include "rdialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The texts, font size, resolution, polar maps and transparency of an
// interrupted map image. The values belong to the opener and change only
// on OK; without a transparency value (formats that have none) the check
// box is disabled.
class DlgInterruptedMapProperties : public RDialog
{
    Q_OBJECT

public:
    DlgInterruptedMapProperties(QWidget *parent, QString *title, QString *label,
                                QString *copyright, double *fontFactor, int *resolution,
                                bool *southPolar, bool *northPolar, bool *transparent);

    QLineEdit *titleEdit() const { return leTitle; }
    QSpinBox *fontSizeBox() const { return sbFontSize; }
    QSpinBox *resolutionBox() const { return sbDPI; }
    QCheckBox *transparencyBox() const { return cbTransparency; }
    QCheckBox *southBox() const { return cbSouthPolar; }
    QPushButton *okButton() const { return pbOK; }
    QPushButton *cancelButton() const { return pbCancel; }

public slots:
    void accept() override;

private:
    void buildForm();

    QLineEdit *leTitle = nullptr;
    QLineEdit *leLabel = nullptr;
    QLineEdit *leCpyR = nullptr;
    QSpinBox *sbFontSize = nullptr;
    QSpinBox *sbDPI = nullptr;
    QCheckBox *cbSouthPolar = nullptr;
    QCheckBox *cbNorthPolar = nullptr;
    QCheckBox *cbTransparency = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;

    QString *m_title;
    QString *m_label;
    QString *m_copyright;
    double *m_fontFactor;
    int *m_resolution;
    bool *m_south;
    bool *m_north;
    bool *m_transparent;
};

#endif
