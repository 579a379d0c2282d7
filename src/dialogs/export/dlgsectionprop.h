#ifndef DLGSECTIONPROP_H
#define DLGSECTIONPROP_H

#include "rdialog.h"

#include <QString>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RSection;

// The settings of the station map's section: name, coordinate along it,
// bathymetry source and colour, and the band width, shown in km (the
// section keeps it in units of RSection::WidthUnitKm). Changing the width
// redraws the band on the canvas at once; Cancel draws it back at the
// width it had at opening. OK without a change ends Rejected and writes
// nothing; the confirmation flag, when given, turns true on any OK.
class DlgSectionProp : public RDialog
{
    Q_OBJECT

public:
    DlgSectionProp(QWidget *parent, RSection *section, bool *confirmed);

    QLineEdit *nameEdit() const { return LineEdit1; }
    QRadioButton *coordinateButton(int coordinate) const;
    QRadioButton *noBathymetryButton() const { return rbNoBathy; }
    QRadioButton *stationDepthButton() const { return rbBotDepthBathy; }
    QRadioButton *fileButton() const { return rbFileBathy; }
    QLineEdit *fileEdit() const { return leFileBathy; }
    QPushButton *browseButton() const { return pbBrowse; }
    QDoubleSpinBox *widthBox() const { return sbWidth; }
    QComboBox *colorCombo() const { return cbBathyCol; }
    QPushButton *okButton() const { return PushButton1; }
    QPushButton *cancelButton() const { return PushButton2; }

public slots:
    void accept() override;
    void reject() override;
    void processBrowse();
    void processWidth(double w);
    void setBathyControls();

private:
    void buildForm();

    QLineEdit *LineEdit1 = nullptr;
    QRadioButton *rbDistance = nullptr;
    QRadioButton *rbLongitude = nullptr;
    QRadioButton *rbLatitude = nullptr;
    QRadioButton *rbTime = nullptr;
    QRadioButton *rbNoBathy = nullptr;
    QRadioButton *rbBotDepthBathy = nullptr;
    QRadioButton *rbFileBathy = nullptr;
    QLineEdit *leFileBathy = nullptr;
    QPushButton *pbBrowse = nullptr;
    QDoubleSpinBox *sbWidth = nullptr;
    QComboBox *cbBathyCol = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    RSection *m_section;
    int m_initialCoordinate = 0;
    int m_initialColor = 0;
    double m_initialWidth = 0.0;
    std::vector<double> m_bandX;
    std::vector<double> m_bandY;
    QString m_filePath;
    QString m_initialName;
    QString m_initialBathymetry;
    QString m_currentBathymetry;
    bool *m_confirmed;
    bool m_noBathymetry = false;
    bool m_stationDepths = false;
    // The width whose band the canvas shows, so that Cancel knows whether
    // the preview must be taken back.
    double m_drawnWidth = 0.0;
};

#endif
