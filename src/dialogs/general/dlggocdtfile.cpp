/*
 * Runs the properties dialog of an object drawn from a CDT file or shapefile. The constructor
 * finds the object through its view and window and loads file name, style and flags into the
 * controls; accept() reads the stored style again, replaces the values whose controls changed and
 * writes the set back in one call. The result code tells the caller whether there is something to
 * record: Accepted for a change or a new object, Rejected otherwise.
 */
#include "dlggocdtfile.h"

#include "gobjectformparts.h"
#include "rgraphicsfile.h"
#include "rview.h"
#include "rwindow.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

void Ui::DlgGOCdtfile::setupUi(QDialog *dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    auto *file = new QGroupBox(QObject::tr("File"), dialog);
    auto *fileLayout = new QVBoxLayout(file);
    fileLabel = named<QLabel>(file, "fileLabel");
    fileLabel->setWordWrap(true);
    fileLayout->addWidget(fileLabel);
    layout->addWidget(file);

    auto *groups = new QHBoxLayout;
    groups->addWidget(lineGroup(dialog, QObject::tr("Line Properties"), "lineWidthCB",
                                "lineStyleCB", "LineColor", &lineWidthCB, &lineStyleCB,
                                &LineColor, false));
    auto *fill = new QGroupBox(QObject::tr("Fill Color"), dialog);
    auto *fillLayout = new QVBoxLayout(fill);
    FillColor = named<QComboBox>(fill, "FillColor");
    fillLayout->addWidget(FillColor);
    fillLayout->addStretch();
    groups->addWidget(fill);
    layout->addLayout(groups);

    clipVwp = checkBox(dialog, "clipVwp", QObject::tr("Clip to window"));
    CheckBox1 = checkBox(dialog, "CheckBox1", QObject::tr("Pre-data plot"));
    layout->addWidget(clipVwp);
    layout->addWidget(CheckBox1);

    layout->addLayout(okCancelRow(dialog, "pbOK", "pbCancel", &pbOK, &pbCancel));
}

DlgGOCdtfile::DlgGOCdtfile(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew)
{
    setupUi(this);
    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    // The cast gives null for an object of another type, so a null m_file stands for no view, no
    // window and wrong type alike.
    m_file = owner ? dynamic_cast<RGraphicsFile *>(editedObject(view, ref)) : nullptr;
    setWindowTitle(m_file && !m_file->isCdt ? tr("Shapefile Object - Properties")
                                            : tr("CDT File Object - Properties"));
    if (!m_file) {
        pbOK->setEnabled(false);
        return;
    }
    const RGraphicsFile *g = m_file;
    fileLabel->setText(QDir::toNativeSeparators(g->fileName));
    fillLineWidthCombo(lineWidthCB, true, 0);
    // Item 0 stands for width -1, so a stored width of 2 selects item 3, and accept() subtracts
    // the 1 again.
    m_lineWidth.show(lineWidthCB, g->lineWidth + 1);
    fillLineStyleCombo(lineStyleCB, false, 0);
    m_lineStyle.show(lineStyleCB, g->lineType);
    const int lastColor = lastColorIndex(owner->palette);
    m_lineColor.fill(LineColor, owner->palette, 0, lastColor, true, int(g->lineColor));
    m_fillColor.fill(FillColor, owner->palette, 0, lastColor, true, int(g->fillColor));
    showFlags(g, CheckBox1, clipVwp, nullptr);
    // The clip flag is displayed but cannot be switched here, which is why accept() hands
    // storeFlags() a null in place of this box.
    clipVwp->setEnabled(false);
}

void DlgGOCdtfile::accept()
{
    // A disabled OK button does not stop other callers of this public slot, so the null test is
    // needed here too.
    if (!m_file) {
        reject();
        return;
    }
    RGraphicsFile *g = m_file;
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    // Fills all nine locals, which hold nothing before this call; setProperties() needs the full
    // set even when one value changed.
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    Changes changes;
    changes.take(m_lineWidth.changed(), m_lineWidth.item() - 1, &lineWidth);
    changes.take(m_lineStyle.changed(), m_lineStyle.item(), &lineType);
    changes.take(m_lineColor.changed(), m_lineColor.code(), &lineColor);
    changes.take(m_fillColor.changed(), m_fillColor.code(), &fillColor);
    // The symbol attributes a point layer was styled with go back as they
    // were read: this dialog does not show them.
    if (changes.count() > 0)
        g->setProperties(symbolType, symbolSize, fillColor, borderColor, borderWidth, borderType,
                         lineColor, lineWidth, lineType);
    changes += storeFlags(g, CheckBox1, nullptr, nullptr);
    // A new object is accepted even when its defaults were left alone.
    if (changes.count() > 0 || m_isNew)
        RDialog::accept();
    else
        reject();
}
