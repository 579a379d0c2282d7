#ifndef DLGSELECTITEMS_H
#define DLGSELECTITEMS_H

#include "rdialog.h"

#include <QList>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class RSearchBox;

// Chooses one or several texts of a list, each carrying an integer id; the
// caller's id list receives the chosen ids in row order. The caller's list
// is written only when the dialog is accepted; Cancel leaves it as it was.
class DlgSelectItems : public RDialog
{
    Q_OBJECT

public:
    // Mode -1 allows one or more items, any other value exactly one. Items
    // without an id (a short id list) cannot be chosen.
    DlgSelectItems(QWidget *parent, const QString &title, const QStringList &items,
                   const QList<int> &ids, QList<int> *selectedIds, int mode);

    QListWidget *list() const { return listWidget; }
    QLabel *countLabel() const { return textLabel1; }
    QPushButton *selectAllButton() const { return PushButton4; }
    QPushButton *invertButton() const { return PushButton3; }
    // The ids of the selection of the moment, in row order.
    const QList<int> &selection() const { return m_selection; }

public slots:
    void accept() override;
    void retrieveSelections();
    void processAll();
    void processInvert();

private:
    void connectSelection(bool on);

    QLabel *tlSubtitle = nullptr;
    RSearchBox *searchBox = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *textLabel1 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    QList<int> m_ids;
    QList<int> *m_selectedIds;
    QList<int> m_selection;
    int m_mode;
};

#endif
