#ifndef DLGAXISRANGES_H
#define DLGAXISRANGES_H

#include "rdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class RDataWindow;
class RView;

namespace Ui {

// The controls of the axis ranges dialog, laid out in code.
class DlgAxisRanges
{
public:
    void setupUi(QDialog *dialog);

    QLabel *tlXCaption = nullptr;
    QLineEdit *leXMin = nullptr;
    QLineEdit *leXMax = nullptr;
    QLabel *tlYCaption = nullptr;
    QLineEdit *leYMin = nullptr;
    QLineEdit *leYMax = nullptr;
    QLabel *tlZCaption = nullptr;
    QLineEdit *leZMin = nullptr;
    QLineEdit *leZMax = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbCancel = nullptr;
};

} // namespace Ui

// Sets the X, Y and Z ranges of one data window as typed numbers. With
// synchronisation on a new range reaches every data window showing the
// variable; a window on the map projection moves the station map's domain
// instead. An OK that changes no end closes as Rejected.
class DlgAxisRanges : public RDialog, public Ui::DlgAxisRanges
{
    Q_OBJECT

public:
    // Relative change below which a typed end counts as unchanged.
    static constexpr double Tolerance = 1e-8;

    DlgAxisRanges(QWidget *parent, RView *view, int windowId, bool synchronize);

    // The number the dialog reads from a field's text; false for an empty
    // text, a text that is no number, "nan" and "inf".
    static bool readNumber(const QString &text, double *value);

public slots:
    void accept() override;

private:
    void fillAxis(int axis, QLabel *caption, QLineEdit *minEdit, QLineEdit *maxEdit,
                  double *refMin, double *refMax);
    int applyMapDomain(double x0, double x1, double y0, double y1);

    RView *m_view;
    RDataWindow *m_window = nullptr;
    int m_windowId;
    double m_refXMin = 0, m_refXMax = 0;
    double m_refYMin = 0, m_refYMax = 0;
    double m_refZMin = 0, m_refZMax = 0;
    bool m_synchronize;
};

#endif
