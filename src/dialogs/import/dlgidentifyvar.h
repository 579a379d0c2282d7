#ifndef DLGIDENTIFYVAR_H
#define DLGIDENTIFYVAR_H

#include "rdialog.h"

#include <QList>
#include <QModelIndex>

class QLabel;
class QListWidget;
class QPushButton;
class RCollection;
class RSearchBox;

// Asks which variable of the collection a variable text stands for. The
// list holds the data and then the derived variables; the row that most
// likely fits is preselected. The result is written to the caller's int:
// the chosen variable's id (Accepted), -1 for Cancel or OK without a choice,
// -2 for "Not Available" (both Rejected). On entry the int may name the id
// to preselect.
class DlgIdentifyVar : public RDialog
{
    Q_OBJECT

public:
    enum { Cancelled = -1, NotAvailable = -2 };

    DlgIdentifyVar(QWidget *parent, RCollection *collection, const QString &title,
                   const QString &varText, int *result);

    QListWidget *variablesList() const { return m_variablesList; }
    RSearchBox *searchBox() const { return m_searchBox; }
    QPushButton *notAvailableButton() const { return m_notAvailable; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *identifyLabel() const { return m_label; }
    int chosenRow() const { return m_chosenRow; }
    int presetRow() const { return m_presetRow; }

public slots:
    void accept() override;
    void processClick(QModelIndex mi);
    void processDoubleClick(QModelIndex mi);
    void processNotAvailable();
    void reject() override;
    void findNextMatch();
    void findPreviousMatch();
    void performSearch(QString searchString);

private:
    void choose(int row);

    RCollection *m_collection;
    int *m_result;
    QList<int> m_variableIds;
    QList<int> m_searchMatches;
    int m_matchCursor = -1;
    int m_presetRow = -1;
    int m_chosenRow = -1;

    QLabel *m_label = nullptr;
    RSearchBox *m_searchBox = nullptr;
    QListWidget *m_variablesList = nullptr;
    QPushButton *m_notAvailable = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
