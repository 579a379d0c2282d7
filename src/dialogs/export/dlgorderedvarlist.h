#ifndef DLGORDEREDVARLIST_H
#define DLGORDEREDVARLIST_H

#include "rdialog.h"

#include <QList>
#include <QString>

class QListWidget;
class QPushButton;
class RCollection;

// The order in which the view lists the collection's variables: single
// variables move to the top, up, down or to the bottom; the list sorts by
// data availability, returns to the default order, and is saved to or
// loaded from a ".varorder" file (one id a line). The list is edited in
// place; Cancel puts it back, and OK without an edit ends Rejected.
class DlgOrderedVarList : public RDialog
{
    Q_OBJECT

public:
    DlgOrderedVarList(QWidget *parent, RCollection *collection, QList<int> *order,
                      int currentVariable);

    QListWidget *list() const { return ListBox1; }
    QPushButton *button(const char *name) const;

    // The order a ".varorder" file gives the list: the ids it names that
    // the list holds, each once and in the file's order, then the rest of
    // the list; reading ends at the first line that is not a number.
    static QList<int> orderFromFile(const QByteArray &contents, const QList<int> &list);
    static QByteArray fileContents(const QList<int> &list);

public slots:
    void accept() override;
    void reject() override;
    void processTop();
    void processUp();
    void processDown();
    void processBottom();
    void processAvailSort();
    void processDefaultOrder();
    void processSave();
    void processLoad();
    void processListBox();

private:
    void buildForm();
    void updateListBox();
    void changed(int newRow);

    QListWidget *ListBox1 = nullptr;
    QPushButton *topButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *bottomButton = nullptr;

    RCollection *m_collection;
    QList<int> *m_order;
    QList<int> m_savedOrder;
    int m_changeCount = 0;
    int m_currentRow = -1;
};

#endif
