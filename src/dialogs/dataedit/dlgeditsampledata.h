#ifndef DLGEDITSAMPLEDATA_H
#define DLGEDITSAMPLEDATA_H

#include "rdialog.h"

#include <QStringList>
#include <QVector>

class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStandardItemModel;
class QTableView;
class RCollection;
class RSearchBox;
class RStation;
class RView;

// One sample of the current station across all data variables: a row per
// variable with its value, error value and quality flag. Values, error
// values and flags are changed or deleted one variable at a time on
// working copies; OK stores the changed variables of the sample, writes the
// station and records one history line per change. Any store or write that
// fails keeps the dialog open with its edits and logs nothing.
class DlgEditSampleData : public RDialog
{
    Q_OBJECT

public:
    DlgEditSampleData(QWidget *parent, RStation *station, RCollection *collection, RView *view);
    ~DlgEditSampleData() override;

    QTableView *table() const { return tbl; }
    RSearchBox *search() const { return searchBox; }
    QPushButton *button(const char *name) const;
    const QStringList &actions() const { return m_actions; }
    const QStringList &details() const { return m_details; }
    bool errorsEditable() const { return m_errorsEditable; }
    int currentMatch() const { return m_currentMatch; }
    int matchCount() const { return m_matchRows.size(); }

public slots:
    void valChange();
    void errorValChange();
    void qfChange();
    void processDelete();
    void processErrorDelete();
    void updateEditControls();
    void performSearch(const QString &searchString);
    void findNextMatch();
    void findPreviousMatch();
    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void fillTable();
    void selectMatch(int row, int column);
    void adjustColumnWidths();
    int currentRow() const;
    bool isNumeric(int row) const;
    QString valueText(int row) const;
    QString primaryFixed() const;
    QString primaryGeneral() const;
    void changeRow(bool error);
    void record(const char *action, const QString &detail);
    bool storeAndWrite();

    QTableView *tbl = nullptr;
    RSearchBox *searchBox = nullptr;
    QPushButton *cvalButton = nullptr;
    QPushButton *cerrButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *delErrButton = nullptr;
    QPushButton *cqfButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QStandardItemModel *m_model = nullptr;

    RStation *m_station;
    RCollection *m_collection;
    RView *m_view;
    int m_stationIndex = -1;
    int m_sample = -1;
    int m_variableCount = 0;
    int m_primaryIndex = 0;
    int m_primaryDigits = 0;
    QString m_primaryLabel;
    bool m_errorsEditable = false;

    QVector<double> m_values;
    QVector<double> m_errors;
    QVector<quint8> m_flags;
    QStringList m_texts;
    QVector<quint8> m_changed;
    QVector<quint8> m_errorChanged;
    QVector<quint8> m_hadErrors;

    QStringList m_actions;
    QStringList m_details;
    QVector<int> m_matchRows;
    QVector<int> m_matchColumns;
    int m_currentMatch = -1;
};

#endif
