/*
 * Lets the user pick dimensions of the netCDF reader and derives from them the variables that can
 * be imported. The constructor preselects a default set; after that, each selection change runs
 * writeSelection and then updateVariableList. That order matters, because the second reads the
 * isUsed flags that the first has just stored in the reader's dimensions. The result is an
 * isUsable flag on the variables, which the following pages use as their filter.
 */
#include "dlgncepage1.h"

#include "dlgncemulation.h"
#include "ncreading.h"
#include "rcollection.h"
#include "rnetcdffilereader.h"
#include "textutils.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

QFrame *makeLine(QWidget *parent, const char *name, int y)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(10, y, 771, 20);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, w, h);
    return label;
}

} // namespace

DlgNcePage1::DlgNcePage1(DlgNcEmulation *wizard)
    : QWidget(wizard), m_wizard(wizard), m_collection(wizard->collection()),
      m_importer(wizard->importer()), m_reader(wizard->reader())
{
    setGeometry(0, 0, 794, 470);
    makeLabel(this, tr("<b>Select Dimensions (Step 1 of 4)</b>"), 10, 10, 631, 22);
    makeLine(this, "line", 30);
    makeLine(this, "line2", 450);
    makeLabel(this, tr("NetCDF dimensions"), 10, 52, 301, 22);
    m_dimList = new QListWidget(this);
    m_dimList->setObjectName(QStringLiteral("ncdimList"));
    m_dimList->setGeometry(10, 80, 301, 271);
    m_dimList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dimLabel = makeLabel(this, QString(), 10, 352, 301, 22);
    m_dimLabel->setObjectName(QStringLiteral("dimLabel"));
    m_infoButton = new QPushButton(tr("View NetCDF Header"), this);
    m_infoButton->setObjectName(QStringLiteral("viewInfoButton"));
    m_infoButton->setGeometry(10, 407, 301, 34);
    m_infoButton->setAutoDefault(false);
    makeLabel(this, tr("Corresponding netCDF variables"), 340, 52, 441, 22);
    m_varList = new QListWidget(this);
    m_varList->setObjectName(QStringLiteral("ncvarList"));
    m_varList->setGeometry(340, 80, 441, 361);
    m_varList->setSelectionMode(QAbstractItemView::NoSelection);

    if (m_reader) {
        const QList<RNcDimension *> &dims = m_reader->dimensions();
        for (RNcDimension *d : dims) {
            // Cleared for listed and unlisted dimensions alike, because writeSelection later sets
            // the flag only for dimensions that have a row.
            d->isUsed = 0;
            if (!d->isNeeded)
                continue;
            // Rows and dimension indexes can differ: if index 0 is not needed and index 1 is, row
            // 0 stands for index 1. Go through m_shown to get from a row to its dimension.
            m_shown.append(d->index);
            m_dimList->addItem(QStringLiteral("%1[%2]").arg(ncText(d->name)).arg(d->fullLength));
        }
        // The automatic layout's choice: one dimension per role, the longest
        // of several time axes.
        RNetCdfFileReader::selectDefaultDimensions(dims);
        for (int row = 0; row < m_shown.size(); ++row)
            if (m_reader->dimension(m_shown.at(row))->isUsed)
                m_dimList->item(row)->setSelected(true);
    }
    // The selection signal is connected only after these calls, so preselecting several rows
    // writes the flags and builds the variable list once instead of once per row.
    writeSelection();
    updateVariableList();

    connect(m_dimList, &QListWidget::itemSelectionChanged, this, &DlgNcePage1::ncdimListClicked);
    connect(m_infoButton, &QPushButton::clicked, this, &DlgNcePage1::showInfo);
}

void DlgNcePage1::writeSelection()
{
    int selected = 0;
    for (int row = 0; row < m_shown.size(); ++row) {
        const bool on = m_dimList->item(row)->isSelected();
        if (RNcDimension *d = m_reader ? m_reader->dimension(m_shown.at(row)) : nullptr)
            d->isUsed = on ? 1 : 0;
        selected += on ? 1 : 0;
    }
    m_dimLabel->setText(countOfTotalText(selected, m_shown.size(), tr("dimensions selected")));
}

void DlgNcePage1::updateVariableList()
{
    m_varList->clear();
    int listed = 0;
    if (m_reader) {
        for (RNcVariable *v : m_reader->variables()) {
            // Reset first, so that a variable that no longer qualifies does not stay usable from
            // the previous selection.
            v->isUsable = 0;
            // One unselected dimension is enough to drop a variable: over dimensions 0 and 2 with
            // only 0 selected, the loop stops after the second. A variable without dimensions
            // skips the loop and qualifies on flagOf and errorOf alone.
            bool qualifies = v->flagOf < 0 && v->errorOf < 0;
            for (int i = 0; i < v->ndims && qualifies; ++i) {
                const RNcDimension *d = m_reader->dimension(v->dimIds[i]);
                qualifies = d && d->isUsed;
            }
            if (!qualifies)
                continue;
            v->isUsable = 1;
            m_varList->addItem(ncVariableLabel(v->name, v->long_name, v->units));
            ++listed;
        }
    }
    m_wizard->nextButton()->setEnabled(listed > 0);
}

void DlgNcePage1::ncdimListClicked()
{
    writeSelection();
    updateVariableList();
}

void DlgNcePage1::showInfo()
{
    if (!m_reader || !m_wizard->headerViewer())
        return;
    // The reader wrote the header description into the collection's info file.
    QString path = m_collection ? m_collection->infoFilePath() : QString();
    // The reader's own path takes over when there is no collection, or when its path is empty or
    // names no existing file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = m_reader->infoFilePath();
    m_wizard->headerViewer()(path);
}
