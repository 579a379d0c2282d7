#ifndef DLGANIMHEADERTIME_H
#define DLGANIMHEADERTIME_H

#include "rdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RCollection;

// The frames of an animation over the station selection's period (mode 1)
// or season (mode 2): start date, step and interval in days, number of
// frames and interval type. The defaults come from the stations' dates;
// OK writes the opener's values, and a number that does not read (also a
// step not above 0 or a day outside 1 to 31) ends the dialog Rejected.
class DlgAnimHeaderTime : public RDialog
{
    Q_OBJECT

public:
    enum Mode { PeriodMode = 1, TimeOfYearMode = 2 };

    DlgAnimHeaderTime(QWidget *parent, RCollection *collection, int *day, int *month, int *year,
                      double *step, double *width, int *frames, int mode, int *intervalType,
                      bool *adjustZRange, bool *adjustZColorMapping);

    QComboBox *monthCombo() const { return fromMon; }
    QLineEdit *dayEdit() const { return fromDay; }
    QLineEdit *yearEdit() const { return fromYear; }
    QLineEdit *stepEdit() const { return daysStep; }
    QLineEdit *widthEdit() const { return daysWidth; }
    QSpinBox *framesBox() const { return spinBox1; }
    QComboBox *typeCombo() const { return subTypeCB; }
    QCheckBox *zRangeBox() const { return autoZRange; }
    QCheckBox *zColorBox() const { return autoZCMap; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void accept() override;

private:
    void buildForm();

    QComboBox *fromMon = nullptr;
    QLabel *TextLabel11_4_3 = nullptr;
    QLineEdit *fromDay = nullptr;
    QLineEdit *fromYear = nullptr;
    QLineEdit *daysStep = nullptr;
    QLabel *textLabel1 = nullptr;
    QSpinBox *spinBox1 = nullptr;
    QComboBox *subTypeCB = nullptr;
    QLineEdit *daysWidth = nullptr;
    QCheckBox *autoZRange = nullptr;
    QCheckBox *autoZCMap = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    RCollection *m_collection;
    int *m_day;
    int *m_month;
    int *m_year;
    double *m_step;
    double *m_width;
    int *m_frames;
    int m_mode;
    int *m_intervalType;
    bool *m_adjustZRange;
    bool *m_adjustZColorMapping;
};

#endif
