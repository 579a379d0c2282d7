#ifndef DLGD3PARAMS_H
#define DLGD3PARAMS_H

#include "rdialog.h"

#include <QList>

class HUXVariable;
class QLineEdit;
class QListWidget;
class QPushButton;

// The parameters of a 3-D point estimation: the variable to estimate and
// the averaging length scales in longitude and latitude (permille) and in
// depth (metres).
class DlgD3Params : public RDialog
{
    Q_OBJECT

public:
    DlgD3Params(QWidget *parent, const QList<HUXVariable *> &variables, int *variable,
                double *lonScale, double *latScale, double *depthScale);

    QListWidget *variableList() const { return listBox1; }
    QLineEdit *lonEdit() const { return lineEdit1; }
    QLineEdit *latEdit() const { return lineEdit2; }
    QLineEdit *depthEdit() const { return lineEdit3; }

public slots:
    void accept() override;

private:
    void buildForm();

    int *m_variable;
    double *m_scales[3];
    QList<int> variableIds;
    QListWidget *listBox1 = nullptr;
    QLineEdit *lineEdit1 = nullptr, *lineEdit2 = nullptr, *lineEdit3 = nullptr;
    QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr, *PushButton3 = nullptr;
};

#endif
