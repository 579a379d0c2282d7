#ifndef DLGNCEPAGE3_H
#define DLGNCEPAGE3_H

#include <QList>
#include <QWidget>

class DlgNcEmulation;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class RCollection;
class RImporter;
class RNetCdfFileReader;

// Step 3 of the netCDF set-up: the variable along which the samples of one
// station run, a dummy primary variable, or decimal date/time.
class DlgNcePage3 : public QWidget
{
    Q_OBJECT

public:
    explicit DlgNcePage3(DlgNcEmulation *wizard);

    QListWidget *candidateList() const { return m_coordsList; }
    // Row -> variable index.
    const QList<int> &candidates() const { return m_candidates; }
    QRadioButton *selectedButton() const { return m_selected; }
    QRadioButton *decimalTimeButton() const { return m_decimalTime; }
    QRadioButton *dummyButton() const { return m_dummy; }

public slots:
    void lbCoordinates(QListWidgetItem *item);
    void useCoordinate();
    void useDmy();
    void useTime();

private:
    void check(QRadioButton *on);
    void choose(int row);

    DlgNcEmulation *m_wizard;
    RCollection *m_collection;
    RImporter *m_importer;
    RNetCdfFileReader *m_reader;
    QListWidget *m_coordsList = nullptr;
    QRadioButton *m_selected = nullptr;
    QRadioButton *m_decimalTime = nullptr;
    QRadioButton *m_dummy = nullptr;
    QList<int> m_candidates;
};

#endif
