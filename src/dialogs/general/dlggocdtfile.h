#ifndef DLGGOCDTFILE_H
#define DLGGOCDTFILE_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class RGraphicsFile;
class RView;
class RWindow;

namespace Ui {

// The controls of the graphics-file dialog, laid out in code.
class DlgGOCdtfile
{
public:
    void setupUi(QDialog *dialog);

    QLabel *fileLabel = nullptr;
    QComboBox *lineWidthCB = nullptr;
    QComboBox *lineStyleCB = nullptr;
    QComboBox *LineColor = nullptr;
    QComboBox *FillColor = nullptr;
    QCheckBox *clipVwp = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
};

} // namespace Ui

// Edits the line and fill style and the post-data flag of an object drawn
// from a CDT coastline file or a shapefile. Its symbol attributes are not
// shown and stay as they are.
class DlgGOCdtfile : public RDialog, private Ui::DlgGOCdtfile
{
    Q_OBJECT

public:
    DlgGOCdtfile(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew);

public slots:
    void accept() override;

private:
    RView *m_view;
    RGObjectId m_ref;
    bool m_isNew;
    RGraphicsFile *m_file = nullptr;
    GObjectDialogFrame::ItemChoice m_lineWidth, m_lineStyle;
    GObjectDialogFrame::ColorChoice m_lineColor, m_fillColor;
};

#endif
