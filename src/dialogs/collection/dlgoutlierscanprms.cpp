/*
 * Lets the user pick a numeric variable and the bounds for an outlier scan. The constructor fills
 * the list and the sample range; each change of the current row runs processLB, which loads that
 * variable's range into the bound fields. On OK, accept turns the row into a variable id and the
 * field texts into numbers, written straight to the opener's variables. The list m_rowIds ties the
 * two together: its entry n is the id shown in row n.
 */
#include "dlgoutlierscanprms.h"

#include "dialoghelpers.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "textutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide limits that the constructor writes to the range and sample variables, which therefore hold
// -1e10 and 1e10 after Cancel.
constexpr double OpenLow = -1e10;
constexpr double OpenHigh = 1e10;

// A bound as the fields show it: the variable's significant digits as
// decimals, whole numbers without any; an undefined bound is empty.
QString boundText(double value, const HUXVariable *var)
{
    return formatNumber(value, var->significantDigits(), true);
}

} // namespace

// Only SpikeCheckId selects the spike form; any other action id gives the range form. The output
// pointers are written without a null check, so the opener must pass valid ones that outlive the
// dialog.
DlgOutlierScanPrms::DlgOutlierScanPrms(QWidget *parent, RCollection *collection, int actionId,
                                       int *varId, int *rangeAction, double *rangeMin,
                                       double *rangeMax, double *sampleMin, double *sampleMax)
    : RDialog(parent), m_collection(collection), m_spikes(actionId == SpikeCheckId),
      m_varId(varId), m_rangeAction(rangeAction), m_rangeMin(rangeMin), m_rangeMax(rangeMax),
      m_sampleMin(sampleMin), m_sampleMax(sampleMax)
{
    buildForm();
    setWindowTitle(tr("Find Outliers - %1 Check").arg(m_spikes ? tr("Spike") : tr("Range")));
    // Connected before the list is filled, so that setCurrentRow(0) below already runs processLB
    // and the first variable's bounds appear on opening.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &DlgOutlierScanPrms::processLB);
    if (m_spikes) {
        // The casts give the braced list one element type; with labels, line edits and a combo box
        // mixed, the loop would not compile.
        for (QWidget *w : {static_cast<QWidget *>(TextLabel2_2), static_cast<QWidget *>(LineEdit1),
                           static_cast<QWidget *>(TextLabel1), static_cast<QWidget *>(LineEdit2),
                           static_cast<QWidget *>(TextLabel2_2_2),
                           static_cast<QWidget *>(comboBox1)})
            w->hide();
    }

    ListBox1->clear();
    *m_rangeMin = OpenLow;
    *m_rangeMax = OpenHigh;
    if (m_collection) {
        for (int id : m_collection->variableIds(true, true)) {
            const HUXVariable *var = m_collection->variable(id);
            if (!var || !var->isNumeric())
                continue;
            // The number shown is the id plus one, so id 0 reads as 1. Rows and ids drift apart
            // once a variable is skipped: if id 1 is not numeric, ids 0 and 2 land in rows 0 and
            // 1, hence the separate id list.
            ListBox1->addItem(QStringLiteral("%1: %2").arg(id + 1).arg(var->displayLabel(false, false)));
            m_rowIds << id;
        }
    }
    // Comes after the loop because processLB looks the row up in m_rowIds. In an empty list no row
    // becomes current.
    ListBox1->setCurrentRow(0);
    comboBox1->addItems({tr("find values outside range"), tr("find values inside range")});

    *m_sampleMin = OpenLow;
    *m_sampleMax = OpenHigh;
    // Without a primary variable the label and both sample fields stay empty.
    if (const HUXVariable *primary = m_collection ? m_collection->primaryVariable() : nullptr) {
        tlSmplRange->setText(QStringLiteral("%1:").arg(primary->displayLabel(false, false)));
        leRangeMin->setText(boundText(primary->rangeMinimum(), primary));
        leRangeMax->setText(boundText(primary->rangeMaximum(), primary));
    }
}

// Creates the widgets without any data. The label of the sample range is left blank here, and the
// constructor puts the primary variable's name into it.
void DlgOutlierScanPrms::buildForm()
{
    setObjectName(QStringLiteral("DlgOutlierScanPrms"));
    resize(600, 500);
    const auto edit = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto text = [](QWidget *parent, const QString &t, const char *name) {
        auto *l = new QLabel(t, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    GroupBox1 = new QGroupBox(tr("Scan Variable"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    TextLabel2_2 = text(GroupBox1, tr("&Range:"), "TextLabel2_2");
    LineEdit1 = edit(GroupBox1, "LineEdit1");
    TextLabel2_2->setBuddy(LineEdit1);
    TextLabel1 = text(GroupBox1, QStringLiteral("-"), "TextLabel1");
    LineEdit2 = edit(GroupBox1, "LineEdit2");
    TextLabel2_2_2 = text(GroupBox1, tr("&Action:"), "TextLabel2_2_2");
    comboBox1 = new QComboBox(GroupBox1);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    TextLabel2_2_2->setBuddy(comboBox1);
    auto *grid = new QGridLayout(GroupBox1);
    // The list spans all four columns of the grid; the range row below uses them one by one for
    // label, minimum, dash and maximum.
    grid->addWidget(ListBox1, 0, 0, 1, 4);
    grid->addWidget(TextLabel2_2, 1, 0);
    grid->addWidget(LineEdit1, 1, 1);
    grid->addWidget(TextLabel1, 1, 2);
    grid->addWidget(LineEdit2, 1, 3);
    grid->addWidget(TextLabel2_2_2, 2, 0);
    grid->addWidget(comboBox1, 2, 1, 1, 3);

    gbSampleRange = new QGroupBox(tr("Sample Range"), this);
    gbSampleRange->setObjectName(QStringLiteral("gbSampleRange"));
    tlSmplRange = text(gbSampleRange, QString(), "tlSmplRange");
    leRangeMin = edit(gbSampleRange, "leRangeMin");
    tlSmplRange_2 = text(gbSampleRange, QStringLiteral("-"), "tlSmplRange_2");
    leRangeMax = edit(gbSampleRange, "leRangeMax");
    auto *sampleRow = new QHBoxLayout(gbSampleRange);
    sampleRow->addWidget(tlSmplRange);
    sampleRow->addWidget(leRangeMin);
    sampleRow->addWidget(tlSmplRange_2);
    sampleRow->addWidget(leRangeMax);

    PBOK = new QPushButton(tr("OK"), this);
    PBOK->setObjectName(QStringLiteral("PBOK"));
    PBOK->setDefault(true);
    PBCancel = new QPushButton(tr("Cancel"), this);
    PBCancel->setObjectName(QStringLiteral("PBCancel"));
    PBCancel->setAutoDefault(false);
    connect(PBOK, &QPushButton::clicked, this, &DlgOutlierScanPrms::accept);
    connect(PBCancel, &QPushButton::clicked, this, &DlgOutlierScanPrms::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PBOK);
    buttons->addWidget(PBCancel);

    auto *layout = new QVBoxLayout(this);
    // The stretch factor gives extra height to the group with the variable list.
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(gbSampleRange);
    layout->addLayout(buttons);
}

// Replaces the text of both bound fields, so edits made for one variable are lost when another is
// selected.
void DlgOutlierScanPrms::processLB(int currentRow)
{
    // The row is -1 when the list has no current item.
    if (currentRow < 0 || !m_collection)
        return;
    // For a row without an entry, value() returns -1 instead of failing as at() would.
    const HUXVariable *var = m_collection->variable(m_rowIds.value(currentRow, -1));
    // The minimum alone decides: if it is the missing value, both fields are emptied, whatever the
    // maximum holds.
    if (var && var->rangeMinimum() != HUX::MissingValue) {
        LineEdit1->setText(boundText(var->rangeMinimum(), var));
        LineEdit2->setText(boundText(var->rangeMaximum(), var));
    } else {
        LineEdit1->clear();
        LineEdit2->clear();
    }
}

void DlgOutlierScanPrms::accept()
{
    const int row = ListBox1->currentRow();
    // Also covers a dialog opened without a collection: the id list is then empty, so the code
    // below can use m_collection without a check.
    if (row < 0 || row >= m_rowIds.size()) {
        RDialog::reject();
        return;
    }
    *m_varId = m_rowIds.at(row);
    // Starts from the variable's own range; a field that converts replaces its bound below. With a
    // range of 0 to 35 and 5 typed as minimum, the result is 5 to 35.
    if (const HUXVariable *var = m_collection->variable(*m_varId)) {
        *m_rangeMin = var->rangeMinimum();
        *m_rangeMax = var->rangeMaximum();
    }
    // Every field, the hidden range fields of the spike check included,
    // must hold a number (C locale); anything else ends the dialog
    // rejected, and the opener scans nothing.
    const QLocale c = QLocale::c();
    bool complete = true;
    // Changes the target only if the whole trimmed text converts, so 12.5 with blanks around it
    // gives 12.5. The decimal point is a dot whatever the system locale.
    const auto read = [&](const QLineEdit *edit, double *target) {
        bool ok = false;
        const double v = c.toDouble(edit->text().trimmed(), &ok);
        if (ok)
            *target = v;
        else
            complete = false;
    };
    read(LineEdit1, m_rangeMin);
    read(LineEdit2, m_rangeMax);
    *m_rangeAction = comboBox1->currentIndex();
    read(leRangeMin, m_sampleMin);
    read(leRangeMax, m_sampleMax);
    if (complete)
        RDialog::accept();
    else
        RDialog::reject();
}
