#ifndef DLGSTATNUMBERSELECT_H
#define DLGSTATNUMBERSELECT_H

#include "rdialog.h"

class QLabel;
class QPushButton;
class QSpinBox;
class RCollection;
class RCollectionInventory;
class RMapWindow;
class RStationFilter;

// Finds a station by its station ID (1-based) or by its accession number;
// the station of the number shown is marked on the map meanwhile. A number
// without a station that passes the view's criteria inside the map ends
// the dialog Rejected with the station id set to -1.
class DlgStatNumberSelect : public RDialog
{
    Q_OBJECT

public:
    enum Mode { StationIdMode = 0, AccessionMode = 1 };

    DlgStatNumberSelect(QWidget *parent, RCollection *collection, RStationFilter *criteria,
                        int *stationId, int mode);

    int mode() const { return m_mode; }
    QSpinBox *numberBox() const { return spinBox; }
    QLabel *numberLabel() const { return tlStation; }
    QPushButton *findButton() const { return pbFind; }
    QPushButton *cancelButton() const { return pbCancel; }

public slots:
    void accept() override;
    void reject() override;
    void highlightCurrentStation(int id);

private:
    void buildForm();
    // The station index of a spin-box value, -1 for none.
    int stationIndexOf(int value) const;
    bool isValid(int value) const;
    // Puts the windows' pictures back over the marks.
    void recomposeCanvas();

    QLabel *tlStation = nullptr;
    QSpinBox *spinBox = nullptr;
    QPushButton *pbHelp = nullptr;
    QPushButton *pbFind = nullptr;
    QPushButton *pbCancel = nullptr;

    int m_mode;
    RCollection *m_collection;
    int m_stationCount = 0;
    RCollectionInventory *m_inventory = nullptr;
    const int *m_accessions = nullptr;
    RMapWindow *m_map = nullptr;
    RStationFilter *m_criteria;
    int *m_stationId;
};

#endif
