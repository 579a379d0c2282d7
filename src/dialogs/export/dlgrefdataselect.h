#ifndef DLGREFDATASELECT_H
#define DLGREFDATASELECT_H

#include "rdialog.h"

#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;
class REstimator;

// Chooses one reference data set of a window-data export: the ".oal"
// layouts in the folder of the export's identification file, listed by
// base name when the layout of that name reads. The estimator holds the X,
// Y and Z names of the set shown, which follow the current entry; OK reads
// them again for the chosen set, so that the path handed back and the
// names belong together.
class DlgRefDataSelect : public RDialog
{
    Q_OBJECT

public:
    DlgRefDataSelect(QWidget *parent, QString idFile, REstimator *estimator, QString *firstLine,
                     QString *result);

    QListWidget *list() const { return RefWin; }
    QLineEdit *xEdit() const { return XRefValue; }
    QLineEdit *yEdit() const { return YRefValue; }
    QLineEdit *zEdit() const { return ZRefValue; }
    QPushButton *okButton() const { return RefDatSel_OK; }

public slots:
    int exec() override;
    void accept() override;
    void processLB();

private:
    void buildForm();
    // Reads the names of the base's layout into the estimator, emptied
    // first so that a layout that does not read leaves no names behind;
    // true when a Z name was read.
    bool readNames(const QString &base);
    void updateRefValues();

    QListWidget *RefWin = nullptr;
    QLineEdit *XRefValue = nullptr;
    QLineEdit *YRefValue = nullptr;
    QLineEdit *ZRefValue = nullptr;
    QPushButton *RefDatSel_Help = nullptr;
    QPushButton *RefDatSel_OK = nullptr;
    QPushButton *RefDatSel_Cancel = nullptr;

    QString m_refDir;
    QString *m_result;
    REstimator *m_estimator;
};

#endif
