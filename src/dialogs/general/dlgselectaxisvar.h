#ifndef DLGSELECTAXISVAR_H
#define DLGSELECTAXISVAR_H

#include "listsearch.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class RSearchBox;

// Chooses the variable of an axis and whether its range runs reversed. The
// reverse box offers the axis' stored setting while its current variable is
// the chosen row and starts cleared for any other. OK writes both values;
// without a chosen row the dialog ends Rejected (both already written).
class DlgSelectAxisVar : public QDialog
{
    Q_OBJECT

public:
    DlgSelectAxisVar(QWidget *parent, const QString &prompt, const QStringList &labels,
                     int *index, bool *reversed);

    QListWidget *list() const { return listWidget; }
    QCheckBox *reverseBox() const { return cbReverse_2; }
    RSearchBox *search() const { return searchBox; }
    QLabel *label() const { return txtLabel; }

public slots:
    void accept() override;
    void varListClicked();
    void performSearch(const QString &text);
    void findNextMatch();
    void findPreviousMatch();

private:
    void setCurrent(int row);
    void updateReverseBox();

    QLabel *txtLabel = nullptr;
    RSearchBox *searchBox = nullptr;
    QListWidget *listWidget = nullptr;
    QCheckBox *cbReverse_2 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    int *m_index;
    bool *m_reversed;
    int m_callerIndex;
    bool m_callerReversed;
    ListSearch m_search;
};

#endif
