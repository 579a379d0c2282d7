#ifndef DLGNCEPAGE2_H
#define DLGNCEPAGE2_H

#include <QList>
#include <QWidget>

class DlgNcEmulation;
class QLabel;
class QListWidget;
class QPushButton;
class RCollection;
class RImporter;
class RNetCdfFileReader;

// Step 2 of the netCDF set-up: which netCDF variable, with which
// conversion, or which default value feeds each meta variable, and new meta
// variables made from netCDF variables. Changes go at once into the
// reader's association map and the importer's target variable set.
class DlgNcePage2 : public QWidget
{
    Q_OBJECT

public:
    explicit DlgNcePage2(DlgNcEmulation *wizard);

    QListWidget *sourceList() const { return m_srcList; }
    QListWidget *targetList() const { return m_trgList; }
    QLabel *sourceCountLabel() const { return m_srcLabel; }
    QLabel *targetCountLabel() const { return m_trgLabel; }
    QPushButton *associateButton() const { return m_assoc; }
    QPushButton *convertButton() const { return m_convert; }
    QPushButton *setDefaultButton() const { return m_setDefault; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *addButton() const { return m_add; }
    // Row -> variable index of the source list.
    const QList<int> &sourceVariables() const { return m_sources; }

    void fillTargetList();
    void refreshMarks();
    void setButtons(bool associate, bool convert, bool setDefault, bool undo, bool add);
    // The target row whose association's source is the variable of the
    // source row, else -1; the source row of a target row's variable, else -1.
    int targetRowOfSource(int sourceRow) const;
    int sourceRowOfTarget(int targetRow) const;

public slots:
    void lbSource(int row);
    void lbTarget(int row);
    void processAssociate();
    void processAddMV();
    void processConvert();
    void processDefault();
    void processUndo();

private:
    void connectLists(bool source, bool target);
    void associateIdentity(int sourceRow, int targetIndex);

    DlgNcEmulation *m_wizard;
    RCollection *m_collection;
    RImporter *m_importer;
    RNetCdfFileReader *m_reader;
    QList<int> m_sources;
    QListWidget *m_srcList = nullptr;
    QListWidget *m_trgList = nullptr;
    QLabel *m_srcLabel = nullptr;
    QLabel *m_trgLabel = nullptr;
    QPushButton *m_assoc = nullptr;
    QPushButton *m_convert = nullptr;
    QPushButton *m_setDefault = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_add = nullptr;
};

#endif
