#ifndef DLGANIMRANGE_H
#define DLGANIMRANGE_H

#include "rdialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class RCollection;

// The frames of an animation over the accepted value range of one
// variable: the variable, start, step, number of frames, interval type
// (Fixed Width, Fixed Start or Fixed End) and interval width. Choosing a
// variable proposes its value range spread over the frames.
class DlgAnimRange : public RDialog
{
    Q_OBJECT

public:
    DlgAnimRange(QWidget *parent, RCollection *collection, int *variableId, int *frames,
                 double *start, double *step, double *width, int *intervalType,
                 bool *adjustZRange, bool *adjustZColorMapping);

    QListWidget *variableList() const { return varLB; }
    QLineEdit *startEdit() const { return fromVal; }
    QLineEdit *stepEdit() const { return stepVal; }
    QLineEdit *widthEdit() const { return widthVal; }
    QLabel *widthLabel() const { return tlWidth; }
    QSpinBox *framesBox() const { return spinBox1; }
    QComboBox *typeCombo() const { return typeCB; }
    QPushButton *coordinatesButtonWidget() const { return coordinatesButton; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void accept() override;
    void processAvailCoords();
    void processLBClick();
    void processTypeChange(int index);

private:
    void buildForm();
    void showValues();

    QListWidget *varLB = nullptr;
    QLineEdit *fromVal = nullptr;
    QLineEdit *stepVal = nullptr;
    QSpinBox *spinBox1 = nullptr;
    QComboBox *typeCB = nullptr;
    QLabel *tlWidth = nullptr;
    QLineEdit *widthVal = nullptr;
    QPushButton *coordinatesButton = nullptr;
    QCheckBox *autoZRange = nullptr;
    QCheckBox *autoZCMap = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    RCollection *m_collection;
    int *m_variableId;
    double *m_start;
    double *m_step;
    double *m_width;
    int *m_frames;
    int *m_intervalType;
    bool *m_adjustZRange;
    bool *m_adjustZColorMapping;
    bool m_coordinatesAvailable = false;
    QList<int> m_variableIds;
};

#endif
