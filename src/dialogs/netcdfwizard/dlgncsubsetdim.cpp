/*
 * Edits first index, increment and last index of one dimension and writes them into the reader's
 * own record on OK. The constructor fills the fields from that record and lists the coordinate
 * values, thinned for long dimensions. The two insert slots turn a list row back into an index
 * through m_step, so they depend on how the list was filled. Until accept has checked the fields,
 * the record stays as it was.
 */
#include "dlgncsubsetdim.h"

#include "dialoghelpers.h"
#include "ncreading.h"
#include "rnetcdffilereader.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// m_dim may be null. The form is then built with an empty list and blank index fields, and accept
// ends as a cancel.
DlgNCSubsetDim::DlgNCSubsetDim(QWidget *parent, RCollection *collection, RNetCdfFileReader *reader,
                               int dimIndex)
    : RDialog(parent), m_collection(collection), m_reader(reader), m_dimIndex(dimIndex),
      m_dim(reader ? reader->dimension(dimIndex) : nullptr)
{
    setObjectName(QStringLiteral("DlgNCSubsetDim"));
    resize(515, 363);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(tr("&Coordinate values"), this));
    auto *middle = new QHBoxLayout;
    auto *grid = new QGridLayout;
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("LineEdit1"));
    m_firstButton = new QPushButton(tr("<<"), this);
    m_firstButton->setObjectName(QStringLiteral("pushButton4"));
    m_increment = new QSpinBox(this);
    m_increment->setObjectName(QStringLiteral("spinBox1"));
    // The lower bound of 1 matters beyond the display: accept divides by this value.
    m_increment->setRange(1, 100000);
    m_last = new QLineEdit(this);
    m_last->setObjectName(QStringLiteral("LineEdit3"));
    m_lastButton = new QPushButton(tr("<<"), this);
    m_lastButton->setObjectName(QStringLiteral("pushButton5"));
    m_allButton = new QPushButton(tr("Use All"), this);
    m_allButton->setObjectName(QStringLiteral("allButton"));
    // The buddy makes the underlined letter of a label move the focus to its field.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&First:"), m_first), 0, 0);
    grid->addWidget(m_first, 0, 1);
    grid->addWidget(m_firstButton, 0, 2);
    grid->addWidget(label(tr("&Increment:"), m_increment), 1, 0);
    grid->addWidget(m_increment, 1, 1);
    grid->addWidget(label(tr("&Last:"), m_last), 2, 0);
    grid->addWidget(m_last, 2, 1);
    grid->addWidget(m_lastButton, 2, 2);
    grid->addWidget(m_allButton, 3, 1, 1, 2);
    grid->setRowStretch(4, 1);
    middle->addLayout(grid);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    QFont font = m_list->font();
    font.setPointSize(8);
    m_list->setFont(font);
    middle->addWidget(m_list);
    outer->addLayout(middle);
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(tr("Help"), this);
    help->setObjectName(QStringLiteral("PushButton1"));
    buttons->addWidget(help);
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("PushButton2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("PushButton3"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    // With auto-default off on the others, Enter in a field goes to OK.
    for (QPushButton *b : {m_firstButton, m_lastButton, m_allButton, help, cancel})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DlgNCSubsetDim::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgNCSubsetDim::reject);

    setHelpButton(help, QStringLiteral("IDH_NCSubsetDim"));
    connect(m_firstButton, &QPushButton::clicked, this, &DlgNCSubsetDim::insertStartIndex);
    connect(m_lastButton, &QPushButton::clicked, this, &DlgNCSubsetDim::insertEndIndex);
    connect(m_allButton, &QPushButton::clicked, this, &DlgNCSubsetDim::processAll);
    // Selection and current row can change independently, so both signals lead to the same check.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &DlgNCSubsetDim::updateButtons);
    connect(m_list, &QListWidget::currentRowChanged, this, &DlgNCSubsetDim::updateButtons);

    if (m_dim) {
        m_coordVar = m_dim->varID;
        setWindowTitle(tr("Subset Dimension ") + ncText(m_dim->name));
        const int64_t length = m_dim->fullLength;
        RNcVariable *coord = m_reader->variable(m_coordVar);
        // Only numeric coordinates have values to list; a text coordinate
        // or a dimension of length 0 leaves the list empty.
        if (coord && !coord->values && coord->valueCount == 0)
            m_reader->loadVariableValues(*coord);
        // The values are read by index up to length - 1, so an array shorter than the dimension is
        // not listed at all.
        if (coord && coord->values && length > 0 && coord->valueCount >= length) {
            // Long dimensions are listed in steps to keep the list manageable. A length of 12000
            // gives step 2: rows 0 to 5999 show the indices 0 to 11998, and row 6000 shows 11999.
            // Below 10000 every index has its own row.
            m_step = std::max<int>(static_cast<int>(length / 5000), 1);
            auto add = [&](int64_t i) {
                m_list->addItem(QStringLiteral("%1: %2").arg(i).arg(coord->values[i], 0, 'g', 6));
            };
            for (int64_t i = 0; i < length - 1; i += m_step)
                add(i);
            // The last index is added separately, because the steps may miss it. The loop stops
            // short of it, so it never appears twice.
            add(length - 1);
        }
        m_first->setText(QString::number(m_dim->strtIDX));
        // The increment is limited while still 64 bits wide, so the cast to int cannot overflow,
        // and the value fits the spin box.
        m_increment->setValue(static_cast<int>(std::min<int64_t>(std::max<int64_t>(m_dim->incIDX, 1), 100000)));
        m_last->setText(QString::number(m_dim->endIDX));
    }
    // An empty list sends no signal, so the insert buttons get their first state here.
    updateButtons();
}

// Looks at the current row, not the selection, because that is what the insert slots read.
void DlgNCSubsetDim::updateButtons()
{
    const bool current = m_list->currentRow() >= 0;
    m_firstButton->setEnabled(current);
    m_lastButton->setEnabled(current);
}

void DlgNCSubsetDim::insertStartIndex()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_dim)
        return;
    // Row times step gives back the listed index. Only the last row can overshoot, and the limit
    // corrects it: with length 12000 and step 2, row 6000 gives 12000 and becomes 11999.
    m_first->setText(QString::number(std::min<int64_t>(static_cast<int64_t>(m_step) * row, m_dim->fullLength - 1)));
}

void DlgNCSubsetDim::insertEndIndex()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_dim)
        return;
    // Uses the same row-to-index rule as insertStartIndex, so both must change together with the
    // way the list is filled.
    m_last->setText(QString::number(std::min<int64_t>(static_cast<int64_t>(m_step) * row, m_dim->fullLength - 1)));
}

// Only fills the fields; the record changes on OK. A dimension of length 0 gets -1 as its last
// index, which accept refuses.
void DlgNCSubsetDim::processAll()
{
    m_first->setText(QStringLiteral("0"));
    m_increment->setValue(1);
    m_last->setText(QString::number(m_dim ? m_dim->fullLength - 1 : 0));
}

// Parses, checks, compares and only then writes, so a refused or unchanged entry leaves the record
// untouched.
void DlgNCSubsetDim::accept()
{
    if (!m_dim) {
        reject();
        return;
    }
    bool firstOk = false;
    bool lastOk = false;
    const qlonglong firstText = m_first->text().trimmed().toLongLong(&firstOk, 10);
    const qlonglong lastText = m_last->text().trimmed().toLongLong(&lastOk, 10);
    // Text that is not a whole number, such as an empty field or 12.5, falls back to the record's
    // present index without a message.
    const int64_t first = firstOk ? firstText : m_dim->strtIDX;
    const int64_t last = lastOk ? lastText : m_dim->endIDX;
    const int64_t stride = m_increment->value();
    // A range outside the dimension, or one that runs backwards, would give
    // reads beyond the file or no stations at all: the dialog stays open.
    const int64_t top = m_dim->fullLength - 1;
    // With a dimension of length 0, top is -1 and no entry passes; the message then shows 0 as its
    // upper limit.
    if (first < 0 || first > top || last < 0 || last > top || first > last) {
        showMessageBox(this, windowTitle(),
                       tr("First and Last must lie between 0 and %1, and First must not exceed Last.")
                           .arg(std::max<int64_t>(top, 0)),
                       QString(), QMessageBox::Warning);
        return;
    }
    const bool changed = first != m_dim->strtIDX || stride != m_dim->incIDX || last != m_dim->endIDX;
    // Reported as a rejection, so a caller that acts on acceptance does no work for identical
    // values.
    if (!changed) {
        reject();
        return;
    }
    m_dim->strtIDX = first;
    m_dim->incIDX = stride;
    m_dim->endIDX = last;
    // Has to agree with the three values above. From 5 to 20 with increment 4 it is 15 / 4 + 1 =
    // 4, for 5, 9, 13 and 17; the stored last index stays 20.
    m_dim->length = (last - first) / stride + 1;
    RDialog::accept();
}
