#ifndef DLGAXISPROPERTIES_H
#define DLGAXISPROPERTIES_H

#include "rdialog.h"
#include "rvarspec.h"

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RCollection;
class RDataWindow;

// One axis of a data window: 0 the X axis, 1 the Y axis, 2 the colour bar.
// It edits the range, the axis transform, the tic-mark and label intervals
// and where the axis is drawn. Nothing reaches the window before OK; an OK
// that finds nothing changed closes as Rejected.
class DlgAxisProperties : public RDialog
{
    Q_OBJECT

public:
    DlgAxisProperties(QWidget *parent, RCollection *collection, RDataWindow *window, int axis);

    // Reads a typed number in the C locale; "nan", "inf" and text that is
    // not a number are no number.
    static bool readNumber(const QString &text, double *value);

    QLabel *tlCaption = nullptr;
    QLineEdit *leMin = nullptr;
    QLineEdit *leMax = nullptr;
    QLabel *tlProjection = nullptr;
    QComboBox *cbProjection = nullptr;
    QLineEdit *leTic = nullptr;
    QLineEdit *leLtic = nullptr;
    QComboBox *cbPos = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbCancel = nullptr;

public slots:
    void accept() override;

private:
    void buildForm();

    RCollection *m_collection;
    RDataWindow *m_window;
    RVarSpec m_axisVarSpec = RVarSpec::none();
    int m_axis;
    QVector<int> m_projectionTypes;
    double m_shownTic = 1e10;
    double m_shownLabel = 1e10;
};

#endif
