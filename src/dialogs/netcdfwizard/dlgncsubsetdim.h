#ifndef DLGNCSUBSETDIM_H
#define DLGNCSUBSETDIM_H

#include "rdialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class RCollection;
struct RNcDimension;
class RNetCdfFileReader;

// "Subset Dimension <name>": first index, increment and last index of one
// netCDF dimension, with its coordinate values to pick from. Accepting
// writes the subset into the reader's dimension record.
class DlgNCSubsetDim : public RDialog
{
    Q_OBJECT

public:
    DlgNCSubsetDim(QWidget *parent, RCollection *collection, RNetCdfFileReader *reader, int dimIndex);

    QLineEdit *firstEdit() const { return m_first; }
    QSpinBox *incrementBox() const { return m_increment; }
    QLineEdit *lastEdit() const { return m_last; }
    QListWidget *valueList() const { return m_list; }
    QPushButton *firstButton() const { return m_firstButton; }
    QPushButton *lastButton() const { return m_lastButton; }
    QPushButton *allButton() const { return m_allButton; }
    int listStep() const { return m_step; }

public slots:
    void insertStartIndex();
    void insertEndIndex();
    void processAll();
    void updateButtons();
    void accept() override;

private:
    RCollection *m_collection;
    RNetCdfFileReader *m_reader;
    int m_dimIndex;
    RNcDimension *m_dim;
    int m_coordVar = -1;
    int m_step = 1;
    QLineEdit *m_first = nullptr;
    QSpinBox *m_increment = nullptr;
    QLineEdit *m_last = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_lastButton = nullptr;
    QPushButton *m_allButton = nullptr;
};

#endif
