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

#include <algorithm>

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
    auto *line = new QGroupBox(QObject::tr("Line Properties"), dialog);
    auto *lineLayout = new QVBoxLayout(line);
    lineWidthCB = named<QComboBox>(line, "lineWidthCB");
    lineStyleCB = named<QComboBox>(line, "lineStyleCB");
    LineColor = named<QComboBox>(line, "LineColor");
    lineLayout->addWidget(lineWidthCB);
    lineLayout->addWidget(lineStyleCB);
    lineLayout->addWidget(LineColor);
    groups->addWidget(line);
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

    pbOK = button(dialog, "pbOK", QObject::tr("OK"), true);
    pbCancel = button(dialog, "pbCancel", QObject::tr("Cancel"), false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);

    QObject::connect(pbOK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(pbCancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

DlgGOCdtfile::DlgGOCdtfile(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew)
{
    setupUi(this);
    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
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
    m_lineWidth.show(lineWidthCB, g->lineWidth + 1);
    fillLineStyleCombo(lineStyleCB, false, 0);
    m_lineStyle.show(lineStyleCB, g->lineType);
    const int lastColor = std::max(0, owner->palette.colorCount() - 1);
    m_lineColor.fill(LineColor, owner->palette, 0, lastColor, true, int(g->lineColor));
    m_fillColor.fill(FillColor, owner->palette, 0, lastColor, true, int(g->fillColor));
    showFlags(g, CheckBox1, clipVwp, nullptr);
    clipVwp->setEnabled(false);
}

void DlgGOCdtfile::accept()
{
    if (!m_file) {
        reject();
        return;
    }
    RGraphicsFile *g = m_file;
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    int changes = 0;
    if (m_lineWidth.changed()) {
        lineWidth = m_lineWidth.item() - 1;
        ++changes;
    }
    if (m_lineStyle.changed()) {
        lineType = m_lineStyle.item();
        ++changes;
    }
    if (m_lineColor.changed()) {
        lineColor = m_lineColor.code();
        ++changes;
    }
    if (m_fillColor.changed()) {
        fillColor = m_fillColor.code();
        ++changes;
    }
    // The symbol attributes a point layer was styled with go back as they
    // were read: this dialog does not show them.
    if (changes > 0)
        g->setProperties(symbolType, symbolSize, fillColor, borderColor, borderWidth, borderType,
                         lineColor, lineWidth, lineType);
    changes += storeFlags(g, CheckBox1, nullptr, nullptr);
    if (changes > 0 || m_isNew)
        RDialog::accept();
    else
        reject();
}
