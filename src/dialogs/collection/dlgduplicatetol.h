#ifndef DLGDUPLICATETOL_H
#define DLGDUPLICATETOL_H

#include "rdialog.h"

#include <QList>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class RCollection;

// The matching criteria of the duplicate-station search: the tolerances in
// longitude, latitude and time, the extra meta variables whose values must
// agree and those copied into the list file. They are kept per collection
// in group "Duplicate Station Matching" of its settings file; the
// constructor reads them into the opener's values, OK writes them back.
class DlgDuplicateTol : public RDialog
{
    Q_OBJECT

public:
    static const char *const SettingsGroup;

    DlgDuplicateTol(QWidget *parent, RCollection *collection, QList<int> *checks,
                    QList<int> *outputs, double *timeTolerance, double *lonTolerance,
                    double *latTolerance);

    // The ids of a stored list: decimal numbers joined with ","; every
    // part counts, an empty or unreadable one as id 0.
    static QList<int> parseIdList(const QString &text);

    QListWidget *checksList() const { return lwMetaVars; }
    QListWidget *outputList() const { return lwMetaVarsOut; }
    QDoubleSpinBox *longitudeBox() const { return sbLon; }
    QDoubleSpinBox *latitudeBox() const { return sbLat; }
    QDoubleSpinBox *timeBox() const { return sbTime; }
    QLabel *checksCount() const { return tlChecksMsg; }
    QLabel *outputCount() const { return tlOutputMsg; }
    QPushButton *okButton() const { return PBOK; }
    QPushButton *cancelButton() const { return PBCancel; }

public slots:
    void accept() override;
    void checksSelectionChanged();
    void outputSelectionChanged();

private:
    void buildForm();
    // One row per variable, selected when its id is listed; the row ids
    // follow the rows.
    static void fillList(QListWidget *list, const QList<class HUXVariable *> &vars,
                         const QList<int> &selected, QList<int> *rowIds);

    QGroupBox *gbChecks = nullptr;
    QLabel *label = nullptr;
    QLabel *tlTolerances = nullptr;
    QLabel *tlLon = nullptr;
    QLabel *tlLat = nullptr;
    QLabel *tlTime = nullptr;
    QDoubleSpinBox *sbLon = nullptr;
    QDoubleSpinBox *sbLat = nullptr;
    QDoubleSpinBox *sbTime = nullptr;
    QListWidget *lwMetaVars = nullptr;
    QLabel *tlChecksMsg = nullptr;
    QGroupBox *gbOutput = nullptr;
    QLabel *tlOut = nullptr;
    QListWidget *lwMetaVarsOut = nullptr;
    QLabel *tlOutputMsg = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;

    RCollection *m_collection;
    QList<int> *m_checks;
    QList<int> *m_outputs;
    double *m_time;
    double *m_lon;
    double *m_lat;
    QList<int> m_checkRowIds;
    QList<int> m_outputRowIds;
};

#endif
