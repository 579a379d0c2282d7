#ifndef DLGIDENTIFYKEYVARS_H
#define DLGIDENTIFYKEYVARS_H

#include "rdialog.h"

#include <QList>
#include <QStringList>
#include <QVector>

class QListWidget;
class QPushButton;
class RCollection;

// Associates the key-variable roles of a collection (pressure, temperature,
// salinity, ...) with its data variables, or declares a role not available.
// The associations live in group "Key Variables" of the collection's
// settings file: a variable id, -1 for none, -2 for not available. OK writes
// them back, reloads the collection's key variables and removes the derived
// variables of every variable whose roles differ from those it had when the
// dialog opened; the caller's flag tells whether any was removed.
class DlgIdentifyKeyVars : public RDialog
{
    Q_OBJECT

public:
    DlgIdentifyKeyVars(QWidget *parent, RCollection *collection, bool *derivedRemoved);

    void updateMarks();
    void updateButtons();

    QListWidget *keyList() const { return m_kvListBox; }
    QListWidget *variableList() const { return m_cvListBox; }
    QPushButton *associateButton() const { return m_associate; }
    QPushButton *unavailableButton() const { return m_unavailable; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *undoAllButton() const { return m_undoAll; }
    QPushButton *okButton() const { return m_ok; }
    const QStringList &keyNames() const { return m_keyNames; }
    const QVector<int> &keyAssociation() const { return m_keyAssociation; }
    const QList<int> &changedVarIds() const { return m_changedVarIds; }
    // The ids of the variables whose roles were touched during the run,
    // each once: those whose derived variables OK removes.
    QList<int> variablesToRefresh() const;

public slots:
    void accept() override;
    void cvSelectionUpdate();
    void kvSelectionUpdate();
    void processAssociate();
    void processUnavailable();
    void processUndo();
    void processUndoAll();

private:
    void buildForm();
    void fill();
    void undoAssociation(int k, int c);
    int firstKeyRowOf(int c) const;
    void setCurrentVariableRow(int c);
    void setCurrentKeyRow(int k);

    RCollection *m_collection;
    bool *m_derivedRemoved;
    QVector<int> m_collectionVarIds;
    QStringList m_keyNames;
    QVector<int> m_keyAssociation;
    QVector<int> m_varAssociation;
    QList<int> m_changedVarIds;

    QListWidget *m_kvListBox = nullptr;
    QListWidget *m_cvListBox = nullptr;
    QPushButton *m_associate = nullptr;
    QPushButton *m_unavailable = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_undoAll = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
