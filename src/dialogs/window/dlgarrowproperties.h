#ifndef DLGARROWPROPERTIES_H
#define DLGARROWPROPERTIES_H

#include "rdialog.h"

#include <QList>
#include <QVector>

class QComboBox;
class QLineEdit;
class QPushButton;
class RCollection;
class RDataWindow;
class RIsoSurface;

// The arrow plot of a data window: the variables of the X and Y components,
// the scale (component units per centimetre), line width and colour. OK
// without both components acts as Cancel; otherwise it closes Accepted,
// and writes the arrows only when something changed.
class DlgArrowProperties : public RDialog
{
    Q_OBJECT

public:
    DlgArrowProperties(QWidget *parent, RCollection *collection, RDataWindow *window,
                       int windowIndex, RIsoSurface *isoSurfaces);

    // The number of values that OK changed (0 after an unedited OK).
    int changeCount() const { return m_changes; }

    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

public slots:
    void accept() override;

private:
    void buildForm();

    RDataWindow *m_window;
    int m_xVarId = 0;
    int m_yVarId = 0;
    int m_color = 0;
    int m_windowIndex;
    double m_scale = 1.0;
    int m_lineWidth = 0;
    int m_lineStyle = 0;
    QVector<int> m_colorValues;
    QList<int> m_variableIds;
    int m_changes = 0;
};

#endif
