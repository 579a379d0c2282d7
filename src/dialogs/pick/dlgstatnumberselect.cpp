#include "dlgstatnumberselect.h"

#include "dialoghelpers.h"
#include "pickdialogsupport.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rmapwindow.h"
#include "rstationfilter.h"
#include "rview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

DlgStatNumberSelect::DlgStatNumberSelect(QWidget *parent, RCollection *collection,
                                         RStationFilter *criteria, int *stationId, int mode)
    : RDialog(parent), m_mode(mode), m_collection(collection), m_criteria(criteria),
      m_stationId(stationId)
{
    m_stationCount = m_collection ? m_collection->stationCount() : 0;
    m_inventory = m_collection ? m_collection->inventory() : nullptr;
    m_accessions = m_inventory ? m_inventory->accessionNumbers() : nullptr;
    buildForm();
    setHelpButton(pbHelp, QStringLiteral("IDH_DlgStatNumberSelect"));
    m_map = currentMapWindow();
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgStatNumberSelect::highlightCurrentStation);

    if (!m_accessions)
        m_mode = StationIdMode;
    const int current = *m_stationId;
    if (m_mode == AccessionMode) {
        setWindowTitle(QStringLiteral("Select Station by Accession Number"));
        tlStation->setText(QStringLiteral("Accession Number"));
        // The highest number a station carries: asking the collection for
        // its next number would hand one out.
        int last = 1;
        for (int i = 0; i < m_stationCount; ++i)
            last = std::max(last, m_accessions[i]);
        spinBox->setRange(1, last);
        spinBox->setValue(current >= 0 && current < m_stationCount ? m_accessions[current] : 1);
    } else {
        spinBox->setRange(1, std::max(1, m_stationCount));
        spinBox->setValue(current + 1 >= 1 ? current + 1 : 1);
    }
    pbFind->setDefault(true);
    spinBox->selectAll();
}

void DlgStatNumberSelect::buildForm()
{
    setObjectName(QStringLiteral("DlgStatNumberSelect"));
    setWindowTitle(QStringLiteral("Select Station by ID"));
    resize(401, 146);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    tlStation = new QLabel(QStringLiteral("&Station ID:"), this);
    tlStation->setObjectName(QStringLiteral("tlStation"));
    tlStation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spinBox = new QSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    spinBox->setFocusPolicy(Qt::StrongFocus);
    spinBox->setMaximum(9999999);
    tlStation->setBuddy(spinBox);
    row->addWidget(tlStation);
    row->addWidget(spinBox);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    pbHelp = new QPushButton(QStringLiteral("Help"), this);
    pbHelp->setObjectName(QStringLiteral("pbHelp"));
    pbHelp->setAutoDefault(false);
    pbFind = new QPushButton(QStringLiteral("Find"), this);
    pbFind->setObjectName(QStringLiteral("pbFind"));
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(false);
    buttons->addWidget(pbHelp);
    buttons->addStretch();
    buttons->addWidget(pbFind);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
    connect(pbFind, &QPushButton::clicked, this, &DlgStatNumberSelect::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgStatNumberSelect::reject);
}

int DlgStatNumberSelect::stationIndexOf(int value) const
{
    if (m_mode == AccessionMode)
        return m_inventory ? m_inventory->stationIndexOfAccession(value) : -1;
    return value - 1 < m_stationCount ? value - 1 : -1;
}

bool DlgStatNumberSelect::isValid(int value) const
{
    const int index = stationIndexOf(value);
    return index >= 0 && (!m_criteria || m_criteria->acceptsStation(index, true, nullptr));
}

void DlgStatNumberSelect::recomposeCanvas()
{
    if (RView *view = m_map ? m_map->view() : nullptr)
        view->updateView(-1, false);
}

void DlgStatNumberSelect::highlightCurrentStation(int id)
{
    RView *view = m_map ? m_map->view() : nullptr;
    RCanvas *canvas = view ? view->canvas() : nullptr;
    if (!canvas || !canvas->painter())
        return;
    // The map's saved picture does not cover an earlier mark: the canvas
    // is composed again before the next one.
    view->composeCanvas(-1);
    if (isValid(id))
        m_map->markStation(canvas->painter(), stationIndexOf(id));
    canvas->update();
}

void DlgStatNumberSelect::accept()
{
    recomposeCanvas();
    if (isValid(spinBox->value())) {
        *m_stationId = stationIndexOf(spinBox->value());
        RDialog::accept();
        return;
    }
    showMessageBox(parentWidget(), QStringLiteral("Select Station..."),
                   QStringLiteral("Station is not valid."),
                   QString(), QMessageBox::Warning);
    *m_stationId = -1;
    RDialog::reject();
}

void DlgStatNumberSelect::reject()
{
    recomposeCanvas();
    RDialog::reject();
}
