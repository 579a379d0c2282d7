#ifndef DLGGOBJECTMANAGER_H
#define DLGGOBJECTMANAGER_H

#include "rdialog.h"

#include <QList>
#include <QVector>

class QItemSelection;
class QItemSelectionModel;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class RGObject;
class RView;
class RWindow;

// The graphics objects of one window of a view in a two-column table:
// drawing order, deletion, property dialogs, group selection, export and
// duplicates. Every change goes to the window's list at once; the copies
// made at opening put the window back as it was when the user cancels.
// OK with nothing changed closes as Rejected, so the caller records no
// undo step.
class DlgGObjectManager : public RDialog
{
    Q_OBJECT

public:
    static constexpr int MinimumTableRows = 12;

    DlgGObjectManager(QWidget *parent, RView *view, int windowId);
    ~DlgGObjectManager() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    int changeCount() const { return m_changeCount; }
    int selectedCount() const { return m_selectedCount; }
    int currentRow() const { return m_currentRow; }
    RWindow *managedWindow() const { return m_window; }
    QTableView *table() const { return m_table; }
    QStandardItemModel *model() const { return m_model; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *button(const QString &objectName) const;

public slots:
    void accept() override;
    void reject() override;
    void processDelete();
    void invertSelection();
    void selectAll();
    void selectAllNonAuto();
    void processEdit();
    void processDown();
    void processUp();
    void processExport();
    void processTop();
    void processBottom();
    void processCopy();
    void getTableSelections();
    void selectRow(int row);

private:
    // What stood in the window's list at opening, with its copy (none for
    // objects that gave none).
    struct SavedEntry
    {
        RGObject *original = nullptr;
        RGObject *copy = nullptr;
        bool automatic = false;
    };
    // The box settings the window rebuilds its automatic boxes from.
    struct SavedBoxes
    {
        RGObject *legend = nullptr;
        RGObject *unitArrow = nullptr;
        RGObject *unitDot = nullptr;
    };

    void buildForm();
    void saveWindowState();
    void restoreWindowState();
    void fillTable();
    void updateButtons();
    void setRowSelected(int row, bool selected);
    void beginSelectionChange();
    void endSelectionChange();
    void finishChange(int row);
    void dropSavedCopies();
    QList<RGObject *> &objects() const;
    int objectCount() const;
    QList<RWindow *> otherWindows() const;

    RView *m_view;
    int m_windowId;
    RWindow *m_window = nullptr;
    QList<RGObject *> m_savedObjects;  // copies of the non-automatic objects
    QVector<SavedEntry> m_opening;     // every entry at opening, in list order
    SavedBoxes m_savedBoxes;
    // The lists of the view's other windows at opening: an Edit may move an
    // object from here to one of them.
    QList<QPair<RWindow *, QList<RGObject *>>> m_otherLists;

    QStandardItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    int m_selectedCount = 0;
    int m_currentRow = -1;
    int m_changeCount = 0;

    QTableView *m_table = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_editButton = nullptr, *m_exportButton = nullptr, *m_copyButton = nullptr,
                *m_deleteButton = nullptr, *m_topButton = nullptr, *m_upButton = nullptr,
                *m_downButton = nullptr, *m_bottomButton = nullptr, *m_okButton = nullptr;
};

#endif
