#ifndef DLGVARLISTEDITOR_H
#define DLGVARLISTEDITOR_H

#include "rdialog.h"

#include <QList>
#include <QString>

class HUXVariable;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class RCollection;

// Edits a list of meta or data variables in place: adds variables (typed
// in or copied from another collection's descriptor), deletes them, edits
// one at a time with the variable properties dialog and reorders data
// variables, keeping every error-variable reference on its variable. The
// mandatory meta variables and the collection's primary variable cannot be
// deleted, the accession number cannot even be edited.
//
// The change level tells the caller how deep the changes go: 0 nothing, 1
// only descriptive properties, 2 or more the structure (entries added,
// deleted or moved, or a scheme, value type or byte length changed). OK
// writes it; Cancel after changes puts copies of the entries as they were
// at opening back into the list and writes 0.
//
// The list's entries belong to its owner; the editor deletes the entries
// it removes and creates those it adds. The first definedCount entries are
// stored variables (a negative count: the whole list); the rest, derived
// variables, only show.
class DlgVarListEditor : public RDialog
{
    Q_OBJECT

public:
    DlgVarListEditor(QWidget *mainWindow, RCollection *collection, const QString &title,
                     int *changeLevel, QList<HUXVariable *> *variables, int definedCount,
                     bool fixedStructure, int preselectId, bool showSelectEmpty);
    ~DlgVarListEditor() override;

    QListWidget *list() const { return ListBox1; }
    QPushButton *button(const char *objectName) const;
    QLabel *definedLabel() const { return tlDefined; }
    QLabel *selectedLabel() const { return tlSelected; }
    int changeLevel() const { return m_level; }
    int definedCount() const { return m_definedCount; }

    // The variables of a collection descriptor (".hux") offered in the
    // multiple-choice picker; those picked are appended. The number added.
    int addFromCollectionFile(const QString &path);

public slots:
    void accept() override;
    void reject() override;
    void processTop();
    void processUp();
    void processDown();
    void processBottom();
    void processNew();
    bool processEdit();
    void processDelete();
    void processSelectEmpty();
    void processListBox();
    void refreshList(int newPos);

private:
    void buildForm();
    void fillList();
    void selectRow(int row);
    void moveCurrent(int to);
    bool isMetaList() const { return m_metaList; }
    int defaultVarType() const;
    void releaseBackups();

    QFrame *Frame3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *topButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *bottomButton = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *pbSelectEmpty = nullptr;
    QLabel *tlDefined = nullptr;
    QLabel *tlSelected = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    QWidget *m_mainWindow;
    RCollection *m_collection;
    QList<HUXVariable *> *m_variables;
    QList<HUXVariable *> m_backups;
    int m_definedCount;
    bool m_fixedStructure;
    bool m_metaList = false;
    int m_currentRow = -1;
    int m_selectedCount = 0;
    int m_level = 0;
    int *m_callerLevel;
};

#endif
