#ifndef DLGDERIVEDVAR_H
#define DLGDERIVEDVAR_H

#include "rdialog.h"

#include <QList>
#include <QMap>
#include <QString>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RCollection;
class RDerivedVarHost;
class RDrvdVariable;
class RView;

// Lists the derived variables of the collection, offers the catalogue of
// kinds by group, and adds, edits, deletes or loads (from a view file)
// derived variables. Every action changes the collection at once; Cancel
// puts back the copies taken at opening, and OK ends Accepted only when
// something changed.
class DlgDerivedVar : public RDialog
{
    Q_OBJECT

public:
    DlgDerivedVar(QWidget *parent, RDerivedVarHost *host, RCollection *collection, RView *view);
    ~DlgDerivedVar() override;

    bool isModified() const { return modified; }

    // Asks which collection variable plays the role; the index is the
    // preselection in and the choice out.
    bool identifyVariable(const QString &role, int *index);

    QListWidget *definedListWidget() const { return definedList; }
    QTreeWidget *choicesTreeWidget() const { return choicesTree; }
    QPushButton *button(const char *name) const;

public slots:
    void accept() override;
    void reject() override;
    void processAdd(QTreeWidgetItem *item);
    void processAddClicked();
    void processDelete();
    void processCIChoices(QTreeWidgetItem *item);
    void processLBDefined(int row);
    void processEdit();
    void processLoadFromView();

private:
    void buildForm();
    void fillChoicesTree(const QString &expandGroup);
    void fillDefinedList();
    // The edit flow by family, on a copy of the variable; true when the
    // copy holds the new definition to write back.
    bool editExpression(RDrvdVariable *work);
    bool editCarbonFixedPair(RDrvdVariable *work);
    bool editCarbonAnyPair(RDrvdVariable *work);
    bool editCarbonConversion(RDrvdVariable *work);
    bool editAggregated(RDrvdVariable *work);
    bool editParameters(RDrvdVariable *work);
    // Marks what depends on the variable for recomputation.
    void refreshAfterEdit(int id);

    RDerivedVarHost *host = nullptr;
    RCollection *collection = nullptr;
    RView *view = nullptr;
    QList<RDrvdVariable *> savedVariables;
    QList<int> savedIds;
    QList<int> definedIds;
    bool modified = false;
    // The expression editor of the current edit ended with "Save As".
    bool m_saveAsMacro = false;
    QString settingsTitle;
    QMap<QString, QList<int>> groupKinds;
    QMap<QTreeWidgetItem *, QString> itemGroup;
    QMap<QTreeWidgetItem *, int> itemKind;

    QListWidget *definedList = nullptr;
    QTreeWidget *choicesTree = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *pbLoadFromView = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

#endif
