#ifndef DLGEDITMETADATA_H
#define DLGEDITMETADATA_H

#include "rdialog.h"

#include <QList>
#include <QStringList>
#include <QVector>

class HUXVariable;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QTableWidget;
class RCollection;
class RStation;

// The metadata of the current station, one row per meta variable with its
// value typed in place and its quality flag chosen from the variable's
// scheme. OK stores every changed row in the collection's current station,
// writes the station's metadata record and records all changes in one
// history line. A value the station refuses is named and nothing is
// stored; after that, or after a failed write, the station in memory is the
// one in the files again and the dialog stays open with the edits.
class DlgEditMetaData : public RDialog
{
    Q_OBJECT

public:
    DlgEditMetaData(QWidget *parent, RCollection *collection, int stationIndex);

    QTableWidget *table() const { return m_table; }
    QPushButton *flagButton() const { return pbQF; }
    const QList<HUXVariable *> &editableMetaVariables() const { return m_variables; }
    // The row of the meta variable of that type; -1 when it is not shown.
    int rowOfType(int varType) const;
    // After an accepted edit: true when the cruise text was replaced in
    // every station that shared it ("Modify all instances").
    bool cruiseRenamedEverywhere() const { return m_cruiseRenamedEverywhere; }

public slots:
    void processQFChange();
    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct StoredRow
    {
        int row;
        int mode;
        QString text;
        quint8 flag;
    };
    void adjustColumnWidths();
    // Puts the station in memory back to the files: shared texts replaced
    // for all stations get their old texts again, then the station is read.
    void restoreStation(const QVector<StoredRow> &stored);

    QTableWidget *m_table = nullptr;
    QPushButton *pbQF = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    RCollection *m_collection;
    RStation *m_station;
    int m_stationIndex;
    QList<HUXVariable *> m_variables;
    QStringList m_initialTexts;
    QVector<quint8> m_initialFlags;
    bool m_cruiseRenamedEverywhere = false;
};

#endif
