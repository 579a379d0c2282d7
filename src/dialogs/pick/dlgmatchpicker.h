#ifndef DLGMATCHPICKER_H
#define DLGMATCHPICKER_H

#include "rdialog.h"

#include <QStringList>
#include <QVector>

class QItemSelectionModel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

// The table of several matches drawn on one screen position, with OK and
// Cancel: the sample and station pickers fill its rows. OK or a double
// click writes the current row's match into the opener's result; Cancel
// leaves it as it was.
class DlgMatchPicker : public RDialog
{
    Q_OBJECT

public:
    ~DlgMatchPicker() override;

    QTableView *tableView() const { return table; }
    QStandardItemModel *itemModel() const { return model; }
    QPushButton *okButton() const { return PB_OK; }
    QPushButton *cancelButton() const { return PB_Cancel; }

public slots:
    void accept() override;

protected:
    DlgMatchPicker(QWidget *parent, const QVector<int> &matches, int *result);

    // Makes the model of count rows under the headers; the rows are then
    // filled with setRow, and finishTable selects the last one and sizes
    // the dialog.
    void startTable(const QString &titlePattern, const QStringList &headers);
    void setRow(int row, const QStringList &cells);
    void finishTable(QWidget *parent);

    int count;
    const int *indices;

private:
    void buildForm();

    QVBoxLayout *verticalLayout_2 = nullptr;
    QTableView *table = nullptr;
    QPushButton *PB_OK = nullptr;
    QPushButton *PB_Cancel = nullptr;
    int *chosen;
    QStandardItemModel *model = nullptr;
    QItemSelectionModel *selectionModel = nullptr;
};

#endif
