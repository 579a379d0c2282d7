#ifndef DLGIMPORTVAREDITOR_H
#define DLGIMPORTVAREDITOR_H

#include "rdialog.h"

#include <QList>
#include <QMap>
#include <QString>

class HUXVariable;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class RFileReader;
class RImportVariable;

// Decides which meta and data variables a new collection made from a
// spreadsheet file gets. The file's columns are listed beside the two
// lists, which the dialog edits in place: columns move into either list
// (">>"), variables are created, edited, deleted and (data variables)
// reordered, and the primary variable is chosen. Which column a listed
// variable came from is shown while the dialog runs and then forgotten.
//
// Cancel puts copies of the lists as they were back (the variable types
// given to the columns stay); OK leaves primaryIndex naming an entry of the
// data list, which holds at least two variables (a "Dummy" first when the
// user chose fewer).
class DlgImportVarEditor : public RDialog
{
    Q_OBJECT

public:
    DlgImportVarEditor(QWidget *parent, RFileReader *reader, QList<HUXVariable *> *metaVars,
                       QList<HUXVariable *> *dataVars, int *primaryIndex);
    ~DlgImportVarEditor() override;

    // "label [units]" with formatting codes kept, no id prefix.
    static QString fullLabel(const HUXVariable *var);

    bool editDataVar();
    void updateButtons();
    void fillPrimaryVarCombo();

    QListWidget *importList() const { return m_ivList; }
    QListWidget *metaList() const { return m_mvList; }
    QListWidget *dataList() const { return m_dvList; }
    QComboBox *primaryCombo() const { return m_cbPrimVar; }
    QPushButton *addMetaButton() const { return m_pbAddMetaVar; }
    QPushButton *removeMetaButton() const { return m_pbRemoveMetaVar; }
    QPushButton *editMetaButton() const { return m_pbEditMetaVar; }
    QPushButton *addDataButton() const { return m_pbAddDataVar; }
    QPushButton *removeDataButton() const { return m_pbRemoveDataVar; }
    QPushButton *editDataButton() const { return m_pbEditDataVar; }
    QPushButton *topButton() const { return m_pbDataVarTop; }
    QPushButton *upButton() const { return m_pbDataVarUp; }
    QPushButton *downButton() const { return m_pbDataVarDown; }
    QPushButton *bottomButton() const { return m_pbDataVarBottom; }
    const QMap<int, int> &metaAssociation() const { return m_metaAssociation; }
    const QMap<int, int> &dataAssociation() const { return m_dataAssociation; }
    QString primaryLabel() const { return m_primaryLabel; }

public slots:
    void accept() override;
    void clickedDataVarItem(QListWidgetItem *item);
    void clickedImportVarItem(QListWidgetItem *item);
    void clickedMetaVarItem(QListWidgetItem *item);
    void onBrowseFile();
    void onPrimaryVarActivated(int index);
    void processAddDataVar();
    void processAddMetaVar();
    void processBottom();
    void processDeleteDataVar();
    void processDeleteMetaVar();
    void processDown();
    void processEditDataVar();
    bool processEditMetaVar();
    void processNewDataVar();
    void processNewMetaVar();
    void processTop();
    void processUp();
    void reject() override;

private:
    void buildForm();
    // The parts of the form and its connections.
    QGroupBox *buildMetaVariablesGroup();
    QGroupBox *buildDataVariablesGroup();
    QHBoxLayout *buildButtonRow();
    void connectControls();
    void associateMetaVariables();
    void associateDataVariables();
    int metaColumnFallback(const QString &metaText) const;
    void selectMetaRow(int row);
    void selectDataRow(int row);
    // Moves data row from to position to, the rows between shift by one.
    void moveDataRow(int from, int to);
    static int columnOfRow(const QMap<int, int> &association, int row);
    static void dropRow(QMap<int, int> &association, int row);
    void dropBackups();

    RFileReader *m_reader;
    QList<RImportVariable *> m_columns;
    QList<HUXVariable *> *m_metaVars;
    QList<HUXVariable *> *m_dataVars;
    int *m_primaryIndex;
    int m_mandatoryCount;
    QString m_primaryLabel;
    QMap<int, int> m_metaAssociation;
    QMap<int, int> m_dataAssociation;
    QList<HUXVariable *> m_metaBackup;
    QList<HUXVariable *> m_dataBackup;

    QListWidget *m_ivList = nullptr;
    QListWidget *m_mvList = nullptr;
    QListWidget *m_dvList = nullptr;
    QComboBox *m_cbPrimVar = nullptr;
    QPushButton *m_pbAddMetaVar = nullptr;
    QPushButton *m_pbRemoveMetaVar = nullptr;
    QPushButton *m_pbNewMetaVar = nullptr;
    QPushButton *m_pbEditMetaVar = nullptr;
    QPushButton *m_pbAddDataVar = nullptr;
    QPushButton *m_pbRemoveDataVar = nullptr;
    QPushButton *m_pbNewDataVar = nullptr;
    QPushButton *m_pbEditDataVar = nullptr;
    QPushButton *m_pbDataVarTop = nullptr;
    QPushButton *m_pbDataVarUp = nullptr;
    QPushButton *m_pbDataVarDown = nullptr;
    QPushButton *m_pbDataVarBottom = nullptr;
    QPushButton *m_buttonHelp = nullptr;
    QPushButton *m_pbBrowseFile = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

#endif
