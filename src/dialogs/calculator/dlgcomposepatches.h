#ifndef DLGCOMPOSEPATCHES_H
#define DLGCOMPOSEPATCHES_H

#include "rdialog.h"

#include <QStringList>

#include <QList>
#include <QVector>

class QListWidget;
class QPushButton;
class RCollection;
class RPatch;

// Composes the ordered list of patch files (".ptc" in the collection's
// patches folder) from which a patch variable is built. The list always
// starts empty; a file may be chosen more than once. OK with an empty list
// ends the dialog as rejected.
class DlgComposePatches : public RDialog
{
    Q_OBJECT

public:
    DlgComposePatches(QWidget *parent, RCollection *collection, QStringList *patches);

    QListWidget *chosenList() const { return ListBox1; }
    QListWidget *choicesList() const { return ListBox2; }
    QPushButton *addButton() const { return PushButton5; }
    QPushButton *deleteButton() const { return PushButton4; }
    QPushButton *okButton() const { return PushButton1; }
    QPushButton *cancelButton() const { return PushButton2; }

public slots:
    void accept() override;
    void processAdd();
    void processDelete();

private:
    void refresh();

    RCollection *m_collection;
    QStringList *m_patches;
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
};

// The patches of a new patch variable: lists the collection's "*.ptc" files,
// lets the user compose them (DlgComposePatches) and reads the chosen files
// in order, each axis variable resolved in the collection and appended to
// inputs (the patch's x and y input positions point there). False, with the
// reason in why, when there is no patch file ("No *.ptc file(s) found!"), the
// dialog is rejected ("No *.ptc file(s) selected!"), a file cannot be read
// or an axis variable is not in the collection; *patches is then untouched.
bool composePatchVariable(QWidget *parent, RCollection *collection, QVector<int> *inputs,
                          QList<RPatch *> **patches, QString *why);

#endif
