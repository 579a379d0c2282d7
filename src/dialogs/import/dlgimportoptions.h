#ifndef DLGIMPORTOPTIONS_H
#define DLGIMPORTOPTIONS_H

#include "rdialog.h"

#include <QList>
#include <QMap>
#include <QMultiMap>

class HUXCollection;
class HUXVariable;
class HUXVariableSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class RImporter;
class RImportVariable;
class RVarAssociation;

// The import mode, the search for stations already in the target collection
// with its matching criteria, and which source variable feeds which target
// data variable, through which conversion, or which target gets a fixed
// default value. The association map and the list of offered sources (clones
// of the reader's variables that no meta variable uses) change in place and
// belong to the caller; the import mode and the check flag are written back
// only when the dialog is accepted.
//
// A target may hold several records under its key: the newest comes first
// and is the one the import uses.
class DlgImportOptions : public RDialog
{
    Q_OBJECT

public:
    using MetaMap = QMap<int, RVarAssociation *>;
    using DataMap = QMultiMap<int, RVarAssociation *>;

    DlgImportOptions(QWidget *parent, RImporter *importer, const QList<RImportVariable *> &importVariables,
                     HUXVariableSet *target, const MetaMap &metaAssociations,
                     QList<RImportVariable *> *offered, DataMap *dataAssociations, bool *checkExisting,
                     bool sdnIdentified);

    QComboBox *modeCombo() const { return m_mode; }
    QCheckBox *checkExistingBox() const { return m_checkExisting; }
    QPushButton *matchingCriteriaButton() const { return m_editCriteria; }
    QListWidget *sourceList() const { return m_sourceList; }
    QListWidget *targetList() const { return m_targetList; }
    QLabel *sourceCountLabel() const { return m_sourceCount; }
    QLabel *targetCountLabel() const { return m_targetCount; }
    QPushButton *button(const QString &text) const;
    QPushButton *okButton() const { return m_ok; }

    QList<int> sourceRowsOfTarget(int targetRow) const;
    int sourceRowOfTarget(int targetRow) const;
    int targetRowOfSource(int sourceRow) const;
    // The callback of the key-variable look-up: asks the user which variable
    // of the target collection plays the role.
    bool identifyKeyVariable(const QString &roleName, int *index);

public slots:
    void processAssociate();
    void processConvert();
    void processSetDefault();
    void processUndo();
    void processUndoAll();
    void newSrcVarSelected();
    void newTrgVarSelected();
    void processImportMode(int index);
    void enableUpdateMatchingCriteriaButton(int state);
    void processEditMatchingCriteria();
    void accept() override;

private:
    // The steps of the constructor: the form, its connections, the import
    // modes the collection allows, the two variable lists and the
    // associations made by label and units.
    void buildForm();
    void connectControls();
    void setUpImportMode();
    void fillVariableLists(const QList<RImportVariable *> &importVariables, HUXVariableSet *target,
                           const MetaMap &metaAssociations);
    void associateByLabelAndUnits();
    void updateLists();
    void updateButtons();
    void insertRecord(RVarAssociation *record);
    bool keyVariablesIdentified();
    RImportVariable *offeredSource(int row) const;

    RImporter *m_importer;
    HUXCollection *m_collection;
    QList<HUXVariable *> m_targets;
    int m_primaryIndex = -1;
    bool m_sdnIdentified;
    bool *m_flag;
    QList<RImportVariable *> *m_offered;
    DataMap *m_map;
    int m_sourceRow = -1;
    int m_targetRow = -1;
    bool m_bothSelected = false;
    bool m_pairSelected = false;
    bool m_sourceAssociated = false;
    bool m_targetAssociated = false;

    QComboBox *m_mode = nullptr;
    QCheckBox *m_checkExisting = nullptr;
    QPushButton *m_editCriteria = nullptr;
    QListWidget *m_sourceList = nullptr;
    QListWidget *m_targetList = nullptr;
    QLabel *m_sourceCount = nullptr;
    QLabel *m_targetCount = nullptr;
    QPushButton *m_associate = nullptr;
    QPushButton *m_convert = nullptr;
    QPushButton *m_setDefault = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_undoAll = nullptr;
    QPushButton *m_ok = nullptr;
};

#endif
