#ifndef DLGISOVAR_H
#define DLGISOVAR_H

#include "rdialog.h"

#include <QList>

class QComboBox;
class QListWidget;
class QPushButton;
class RCollection;
class RIsoSurface;
class RView;

// Edits the isosurface variables of a view: the value of a variable where
// a surface variable takes a value (or its first, last, minimum or maximum).
// The dialog works on a list of entries; accept() applies them to the
// view's set and ends Accepted only when an isosurface variable was
// removed, changed or added. The built-in entries are never changed.
class DlgIsoVar : public RDialog
{
    Q_OBJECT

public:
    DlgIsoVar(QWidget *parent, RCollection *collection, RView *view);
    ~DlgIsoVar() override;

    QListWidget *definedList() const { return listDefined; }
    QComboBox *combo(const char *name) const;
    QPushButton *button(const char *name) const;

public slots:
    void accept() override;
    void processAdd();
    void processAlready();
    void processDelete();
    void processEdit();
    void processSSync();
    void processVSync();

private:
    void buildForm();
    void setEditControls(int varId, int surfaceVarId, double value);
    void fillDefinedList();
    int fixedCount() const;

    RView *view = nullptr;
    RCollection *collection = nullptr;
    RIsoSurface *isoSurface = nullptr;
    QList<int> entryIds;
    QList<int> entryVarIds;
    QList<int> entrySurfIds;
    QList<double> entryValues;
    QList<int> varChoiceIds;
    QList<int> surfChoiceIds;
    bool modified = false;
    int selectedRow = -1;
    int editRow = -1;

    QComboBox *cbVar = nullptr;
    QComboBox *cbSurf = nullptr;
    QComboBox *cbSurfValue = nullptr;
    QPushButton *pbUpdate = nullptr;
    QListWidget *listDefined = nullptr;
    QPushButton *pbDelete = nullptr;
    QPushButton *pbEdit = nullptr;
    QPushButton *pbVSync = nullptr;
    QPushButton *pbSSync = nullptr;
    QPushButton *pbHelp = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
};

#endif
