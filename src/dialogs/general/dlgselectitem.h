#ifndef DLGSELECTITEM_H
#define DLGSELECTITEM_H

#include "listsearch.h"
#include "rdialog.h"

#include <QList>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QModelIndex;
class QPushButton;
class RSearchBox;

// Chooses one text of a list, with a search box over the texts. OK writes
// the current row to the caller's index; without a current row the dialog
// ends Rejected with the index -1. Cancel leaves the index as it was.
class DlgSelectItem : public RDialog
{
    Q_OBJECT

public:
    DlgSelectItem(QWidget *parent, const QString &title, const QString &prompt,
                  const QStringList &items, int *index, int width, int height);

    QListWidget *list() const { return listWidget; }
    RSearchBox *search() const { return searchBox; }
    QPushButton *ok() const { return okButton; }

public slots:
    void accept() override;
    void enableOK(bool enable);
    void performSearch(const QString &text);
    void findNextMatch();
    void findPreviousMatch();
    void processClick(const QModelIndex &index);

protected:
    QLabel *txtLabel = nullptr;
    RSearchBox *searchBox = nullptr;
    QListWidget *listWidget = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    // The row of OK and Cancel, for the controls of subclasses.
    QHBoxLayout *buttonRow = nullptr;

private:
    // Makes a match's row current; none for -1.
    void showMatch(int row);

    int *m_index;
    int m_initialIndex;
    ListSearch m_search;
};

#endif
