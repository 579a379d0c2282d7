#ifndef DLGSAMPLEFILTER_H
#define DLGSAMPLEFILTER_H

#include "huxsamplefilter.h"
#include "rdialog.h"

#include <QList>
#include <QString>

class HUXVariable;
class QBitArray;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class RCollection;
class RView;

// Per variable the accepted value range (numeric variables), the accepted
// wildcard patterns (text variables) and the accepted quality flags of a
// sample filter. The filter is edited in place while the dialog is open
// and given back as it was on Cancel. The dialog ends Accepted only when
// the filter, or with the apply-to-all box a window's filter, changed; OK
// without a change ends it Rejected so that callers do nothing.
class DlgSampleFilter : public RDialog
{
    Q_OBJECT

public:
    DlgSampleFilter(QWidget *parent, HUXSampleFilter *filter, RCollection *collection, RView *view,
                    const QString &title, bool rangeTab, bool qualityTab);

    QTabWidget *tabWidget = nullptr;
    QComboBox *cbVariables1 = nullptr;
    QLabel *label1 = nullptr;
    QLabel *TextLabel15 = nullptr;
    QLineEdit *rangeLower = nullptr;
    QLineEdit *rangeUpper = nullptr;
    QLabel *tlWildcards = nullptr;
    QLineEdit *leWildcards = nullptr;
    QPushButton *relaxThisRange = nullptr;
    QPushButton *relaxAllRange = nullptr;
    QComboBox *cbVariables2 = nullptr;
    QListWidget *qfList = nullptr;
    QPushButton *relaxQf = nullptr;
    QPushButton *applyToAllQf = nullptr;
    QLabel *rangeVarLabel = nullptr;
    QLabel *qfVarLabel = nullptr;
    QCheckBox *cbApplyAll = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    const QList<int> &variableIds() const { return varIds; }

public slots:
    void accept() override;
    void reject() override;
    void newRVar(int i);
    void newQVar(int i);
    void relaxRange();
    void relaxRanges();
    void relaxQuality();
    void applyQFtoAll();

private:
    void setupForm();
    void collectVariables();
    HUXVariable *variableAt(int row) const;
    void fillRangeCombo();
    void fillQualityCombo();
    void showRangeRow();
    void showQualityRow();
    void storeRangeRow();
    void storeQualityRow();
    QBitArray listedFlags() const;

    HUXSampleFilter *filter;
    RCollection *collection;
    RView *view;
    QList<int> varIds;
    int rangeRow = -1;
    int qualityRow = -1;
    bool changed = false;
    HUXSampleFilter backup;
};

#endif
