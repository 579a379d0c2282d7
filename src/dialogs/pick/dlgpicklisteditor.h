#ifndef DLGPICKLISTEDITOR_H
#define DLGPICKLISTEDITOR_H

#include "rdialog.h"
#include "rpicklist.h"

#include <QList>
#include <memory>

class QPushButton;
class QTableWidget;
class RCollection;
class RColorPalette;
class RStation;
class RSymbolWidget;

// The stations picked on the current view's map: reorder them, remove
// some or all and restyle one. The dialog edits a working copy; OK writes
// it to the map only after an edit and otherwise ends Rejected, so that
// the opener records no undo step. The map draws the last entry first:
// "Foreground" moves an entry to the top of the list.
class DlgPickListEditor : public RDialog
{
    Q_OBJECT

public:
    DlgPickListEditor(QWidget *parent, RCollection *collection);
    ~DlgPickListEditor() override;

    QTableWidget *table() const { return tbl; }
    const RPickList &workingCopy() const { return m_pickList; }
    QPushButton *addButton() const { return buttonAdd; }
    QPushButton *editButton() const { return buttonEdit; }
    QPushButton *removeButton() const { return buttonRemove; }
    QPushButton *clearButton() const { return buttonClear; }
    QPushButton *topButton() const { return buttonTop; }
    QPushButton *upButton() const { return buttonUp; }
    QPushButton *downButton() const { return buttonDown; }
    QPushButton *bottomButton() const { return buttonBottom; }
    QPushButton *okButton() const { return buttonOk; }
    QPushButton *cancelButton() const { return buttonCancel; }

public slots:
    void accept() override;
    void processEnableControls();
    void processEdit();
    void processRemove();
    void processClear();
    void processMoveOnTop();
    void processMoveUp();
    void processMoveDown();
    void processMoveToBottom();

private:
    void buildForm();
    void fillTable();
    void clearTable();
    int selectedRow() const;
    int selectedCount() const;
    // Takes the entry out and puts it back at the position (the end for
    // count() after the removal), then selects it there.
    void moveEntry(int from, int to);

    QTableWidget *tbl = nullptr;
    QPushButton *buttonAdd = nullptr;
    QPushButton *buttonEdit = nullptr;
    QPushButton *buttonRemove = nullptr;
    QPushButton *buttonClear = nullptr;
    QPushButton *buttonTop = nullptr;
    QPushButton *buttonUp = nullptr;
    QPushButton *buttonDown = nullptr;
    QPushButton *buttonBottom = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    RPickList m_pickList;
    QList<RSymbolWidget *> m_symbols;
    RColorPalette *m_palette = nullptr;
    std::unique_ptr<RStation> m_station;
    int m_changes = 0;
};

#endif
