#ifndef DLGHISTORYEXPORTPROPERTIES_H
#define DLGHISTORYEXPORTPROPERTIES_H

#include "rdialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Which stations' history records to export (0 the current station set, 1
// the current station) and the sub-string the kept records contain (empty:
// all). Always opens on the station set and an empty filter; OK writes
// both, the filter as typed.
class DlgHistoryExportProperties : public RDialog
{
    Q_OBJECT

public:
    DlgHistoryExportProperties(QWidget *parent, const QString &title, int *stationSet,
                               QString *filter);

    QComboBox *stationSetBox() const { return cbStatSet; }
    QLineEdit *filterEdit() const { return leSubString; }

public slots:
    void accept() override;

private:
    QLabel *label = nullptr;
    QComboBox *cbStatSet = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *leSubString = nullptr;
    QLabel *label_3 = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
    int *m_stationSet;
    QString *m_filter;
};

#endif
