#ifndef DLGSTATNAMESELECT_H
#define DLGSTATNAMESELECT_H

#include "rdialog.h"

#include <QMap>
#include <QString>

class HUXCruiseInfo;
class QComboBox;
class QPushButton;
class RCollection;
class RMapWindow;
class RStationFilter;

// Finds a station by cruise, station label and type code (the case of
// label and type does not matter); the stations of the cruise shown are
// marked on the map meanwhile. Find takes the first station of the cruise
// that matches and passes the view's criteria inside the map; without one
// it warns and stays open.
class DlgStatNameSelect : public RDialog
{
    Q_OBJECT

public:
    DlgStatNameSelect(QWidget *parent, RCollection *collection, RMapWindow *map,
                      RStationFilter *criteria, int *stationId);

    QComboBox *cruiseCombo() const { return cboxCruises; }
    QComboBox *labelCombo() const { return cboxStatLabel; }
    QComboBox *typeCombo() const { return cboxTypes; }
    QPushButton *findButton() const { return buttonFind; }
    QPushButton *cancelButton() const { return buttonCancel; }

public slots:
    void accept() override;
    void reject() override;
    void processCruiseChange(const QString &cruiseName);

private:
    void buildForm();
    // Takes the marks of the last cruise off the map and marks the named one
    // (none for an empty name).
    void highlightCruise(const QString &cruiseName);

    QComboBox *cboxCruises = nullptr;
    QComboBox *cboxStatLabel = nullptr;
    QComboBox *cboxTypes = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonFind = nullptr;
    QPushButton *buttonCancel = nullptr;

    RCollection *m_collection;
    RStationFilter *m_criteria;
    RMapWindow *m_map;
    const QMap<QString, HUXCruiseInfo *> *m_cruises = nullptr;
    int *m_stationId;
};

#endif
