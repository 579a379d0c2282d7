#ifndef DLGANIMISOVAR_H
#define DLGANIMISOVAR_H

#include "rdialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RCollection;
class RIsoSurfaceVar;

// The frames of an animation over the surface value of the isosurface
// variables of a data window: start, step and number of frames. The
// proposal spreads the surface variable's value range over 100 frames, or,
// when the surface variable is a netCDF coordinate of the isosurface
// variable, takes one frame per coordinate value of the dimension's subset.
// The proposal is written into the opener's values at once; OK writes what
// the fields hold, and a number that does not read (also a step not above
// 0) ends the dialog Rejected.
class DlgAnimIsoVar : public RDialog
{
    Q_OBJECT

public:
    DlgAnimIsoVar(QWidget *parent, RCollection *collection, const RIsoSurfaceVar *isoVar,
                  double *start, double *step, int *frames, bool *adjustZRange,
                  bool *adjustZColorMapping);

    QLabel *variableLabel() const { return tlIsoVar; }
    QLineEdit *startEdit() const { return fromSVal; }
    QLineEdit *stepEdit() const { return incSVal; }
    QSpinBox *framesBox() const { return spinBox1; }
    QPushButton *coordinatesButtonWidget() const { return coordinatesButton; }
    QCheckBox *zRangeBox() const { return autoZRange; }
    QCheckBox *zColorBox() const { return autoZCMap; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void accept() override;
    void setAvailCoords();

private:
    void buildForm();

    QLabel *tlIsoVar = nullptr;
    QLineEdit *fromSVal = nullptr;
    QLineEdit *incSVal = nullptr;
    QSpinBox *spinBox1 = nullptr;
    QPushButton *coordinatesButton = nullptr;
    QCheckBox *autoZRange = nullptr;
    QCheckBox *autoZCMap = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    double *m_start;
    double *m_step;
    int *m_frames;
    bool *m_adjustZRange;
    bool *m_adjustZColorMapping;
    bool m_coordinatesAvailable = false;
};

#endif
