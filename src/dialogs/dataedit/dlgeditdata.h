#ifndef DLGEDITDATA_H
#define DLGEDITDATA_H

#include "rdialog.h"

#include <QStringList>
#include <QVector>

class HUXVariable;
class QItemSelectionModel;
class QLabel;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QAbstractTableModel;
class QTableView;
class RCollection;
class RStation;
class RView;

// The table editor of all samples of the current variable of one station:
// single values and error values are changed, values and error values of
// many samples deleted and their quality flags set, all on working copies.
// OK stores the copies in the station, writes it and records every change
// in the collection's log (or the station's history), one line per change.
// A store or write that fails keeps the dialog open with its edits.
class DlgEditData : public RDialog
{
    Q_OBJECT

public:
    DlgEditData(QWidget *parent, RStation *station, RCollection *collection, RView *view);
    ~DlgEditData() override;

    QTableView *table() const { return tbl; }
    QLabel *countLabel() const { return textLabel1; }
    QPushButton *button(const char *name) const;
    // The changes recorded so far, keyword and detail line each.
    const QStringList &actions() const { return m_actions; }
    const QStringList &details() const { return m_details; }
    bool errorsEditable() const { return m_errorsEditable; }
    int selectedCount() const { return m_selectedCount; }
    int currentRow() const { return m_currentRow; }

public slots:
    void valChange();
    void errorValChange();
    void qfChange();
    void processDelete();
    void processErrorDelete();
    void selectAll();
    void invertSelection();
    void getTableSelections();
    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The steps of the constructor after the form.
    void copyStationValues();
    void setUpSampleTable();
    void connectButtons();
    void fillTable();
    void adjustColumnWidths();
    void record(const char *action, const QString &detail);
    // Asks for a new value or error value of the selected sample.
    void changeSample(bool error);
    // Deletes values or error values of the selected samples.
    void deleteSamples(bool error);
    QString primaryGeneral(int row) const;
    QString valueText(int row) const;
    bool hasValue(int row) const;
    // The rows whose cells are all selected, in row order.
    QVector<int> selectedRows() const;
    bool storeAndWrite();

    QTableView *tbl = nullptr;
    QLabel *textLabel1 = nullptr;
    QPushButton *selectAllButton = nullptr;
    QPushButton *invertButton = nullptr;
    QPushButton *cvalButton = nullptr;
    QPushButton *cerrButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *delErrButton = nullptr;
    QPushButton *cqfButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QAbstractTableModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;

    RStation *m_station;
    RCollection *m_collection;
    RView *m_view;
    HUXVariable *m_variable = nullptr;
    HUXVariable *m_primary = nullptr;
    int m_stationIndex = -1;
    int m_startSample = -1;
    int m_sampleCount = 0;
    int m_primaryDigits = 0;
    quint8 m_missingFlag = 0;
    quint8 m_defaultFlag = 0;
    bool m_numeric = true;
    bool m_errorsEditable = false;
    // Whether the station stored error values of the variable at opening.
    bool m_hadErrors = false;
    bool m_errorsChanged = false;

    QVector<double> m_primaryValues;
    QVector<quint8> m_flags;
    QVector<double> m_values;
    QVector<double> m_errors;
    QStringList m_texts;

    QStringList m_actions;
    QStringList m_details;

    int m_selectedCount = 0;
    int m_selectedValueCount = 0;
    int m_selectedErrorCount = 0;
    int m_currentRow = -1;

    QString m_rawLabel;
    QString m_rawPrimaryLabel;
    QString m_label;
    QString m_primaryLabel;
};

#endif
