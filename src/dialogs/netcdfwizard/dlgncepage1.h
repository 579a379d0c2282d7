#ifndef DLGNCEPAGE1_H
#define DLGNCEPAGE1_H

#include <QList>
#include <QWidget>

class DlgNcEmulation;
class QLabel;
class QListWidget;
class QPushButton;
class RCollection;
class RImporter;
class RNetCdfFileReader;

// Step 1 of the netCDF set-up: which dimensions take part. The variables
// that lie only on selected dimensions become the import variables.
class DlgNcePage1 : public QWidget
{
    Q_OBJECT

public:
    explicit DlgNcePage1(DlgNcEmulation *wizard);

    QListWidget *dimensionList() const { return m_dimList; }
    QListWidget *variableList() const { return m_varList; }
    QLabel *countLabel() const { return m_dimLabel; }
    // Row -> dimension index.
    const QList<int> &shownDimensions() const { return m_shown; }

    // Lists the variables that qualify and sets their used flags; Next is
    // enabled exactly when one qualifies.
    void updateVariableList();

public slots:
    void ncdimListClicked();
    void showInfo();

private:
    void writeSelection();

    DlgNcEmulation *m_wizard;
    RCollection *m_collection;
    RImporter *m_importer;
    RNetCdfFileReader *m_reader;
    QListWidget *m_dimList = nullptr;
    QListWidget *m_varList = nullptr;
    QLabel *m_dimLabel = nullptr;
    QPushButton *m_infoButton = nullptr;
    QList<int> m_shown;
};

#endif
