#ifndef DLGGOPATH_H
#define DLGGOPATH_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

#include <QStringList>
#include <QVector>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class RPath;
class RView;
class RWindow;

namespace Ui {

// The controls of the path dialog, laid out in code.
class DlgGOPath
{
public:
    void setupUi(QDialog *dialog);

    QComboBox *lineWidthCB = nullptr;
    QComboBox *lineStyleCB = nullptr;
    QComboBox *LineColor = nullptr;
    QComboBox *FillColor = nullptr;
    QTableView *table = nullptr;
    QComboBox *cbStartType = nullptr;
    QSpinBox *sbStartSize = nullptr;
    QComboBox *cbEndType = nullptr;
    QSpinBox *sbEndSize = nullptr;
    QComboBox *ownerCB = nullptr;
    QComboBox *coordsCB = nullptr;
    QCheckBox *preDataPlot = nullptr;
    QCheckBox *clipVwp = nullptr;
    QCheckBox *allowDragging = nullptr;
    QCheckBox *bezierSmoothing = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton6 = nullptr;
};

} // namespace Ui

// Edits a path (line, polyline, polygon, rectangle, ellipse): line and fill
// style, end symbols, smoothing, owner and coordinate window, the drawing
// flags and, in edit mode 0, its nodes in an X/Y table. Edit modes 1
// (polygon layer) and 2 (line layer, no fill) edit only the style of a
// vector file's stand-in path.
class DlgGOPath : public RDialog, private Ui::DlgGOPath
{
    Q_OBJECT

public:
    enum EditMode { PathNodes = 0, PolygonLayer = 1, LineLayer = 2 };

    DlgGOPath(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew, int editMode);
    ~DlgGOPath() override;

public slots:
    void accept() override;
    void processCoordSysChange(int iSel);
    void processOwnerChange(int iSel);

private:
    void showNodes();
    // Typed cells into the node arrays; a cell that does not read as a
    // number leaves its node as it was.
    void takeTypedCells();
    void convertNodes(RWindow *from, RWindow *to);

    RView *m_view;
    RGObjectId m_ref;
    bool m_isNew;
    int m_editMode;
    RPath *m_path = nullptr;
    int m_nodes = 0;
    QVector<double> m_x, m_y;
    QStringList m_shownX, m_shownY;
    std::unique_ptr<QStandardItemModel> m_model;
    GObjectDialogFrame::ColorChoice m_lineColor, m_fillColor;
    GObjectDialogFrame::ItemChoice m_lineWidth, m_lineStyle, m_startType, m_endType;
    GObjectDialogFrame::SpinField m_startSize, m_endSize;
    QVector<int> m_endCodes;
    GObjectDialogFrame::Ownership m_ownership;
};

#endif
