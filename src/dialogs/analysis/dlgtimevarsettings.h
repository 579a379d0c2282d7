#ifndef DLGTIMEVARSETTINGS_H
#define DLGTIMEVARSETTINGS_H

#include "rdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The units of a derived time variable: hours, days or years since a
// reference date. The opener's values change only on OK, and OK waits
// until the three fields give a real date.
class DlgTimeVarSettings : public RDialog
{
    Q_OBJECT

public:
    DlgTimeVarSettings(QWidget *parent, int *unit, int *year, int *month, int *day);

    QComboBox *unitBox() const { return cbUnits; }
    QLineEdit *yearEdit() const { return leYear; }
    QLineEdit *monthEdit() const { return leMonth; }
    QLineEdit *dayEdit() const { return leDay; }

    // Days of the month in the proleptic Gregorian calendar (year 0 is a
    // leap year); 0 for a month outside 1 to 12.
    static int daysInMonth(int year, int month);

public slots:
    void accept() override;

private:
    void buildForm();

    int *m_unit, *m_year, *m_month, *m_day;
    QComboBox *cbUnits = nullptr;
    QLineEdit *leYear = nullptr, *leMonth = nullptr, *leDay = nullptr;
    QPushButton *pbOK = nullptr, *pbCancel = nullptr;
};

#endif
