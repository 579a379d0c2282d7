/*
 * Shows a list of texts and turns the rows chosen in it into the integer ids that stand at the
 * same positions. The constructor builds the form, marks the rows of the ids handed in and then
 * starts listening to the list. From there retrieveSelections alone rebuilds the chosen ids, the
 * caller's list and the count line; selection changes, the two bulk buttons and OK all end in it.
 * The bulk buttons switch the selection signal off for their own changes and have to switch it on
 * again.
 */
#include "dlgselectitems.h"

#include "rsearchbox.h"
#include "textutils.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgSelectItems::DlgSelectItems(QWidget *parent, const QString &title, const QStringList &items,
                               const QList<int> &ids, QList<int> *selectedIds, int mode)
    : RDialog(parent), m_ids(ids), m_selectedIds(selectedIds), m_mode(mode)
{
    resize(480, 560);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox11"));
    auto *groupLayout = new QVBoxLayout(group);
    auto *top = new QHBoxLayout;
    tlSubtitle = new QLabel(group);
    tlSubtitle->setObjectName(QStringLiteral("tlSubtitle"));
    searchBox = new RSearchBox(group);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    top->addWidget(tlSubtitle);
    top->addSpacing(10);
    top->addWidget(searchBox);
    groupLayout->addLayout(top);
    listWidget = new QListWidget(group);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    QFont font = listWidget->font();
    font.setPointSize(8);
    listWidget->setFont(font);
    listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    groupLayout->addWidget(listWidget);
    textLabel1 = new QLabel(group);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    groupLayout->addWidget(textLabel1);
    auto *bulk = new QHBoxLayout;
    PushButton4 = new QPushButton(QStringLiteral("Select All"), group);
    PushButton4->setObjectName(QStringLiteral("PushButton4"));
    // Without auto-default, Enter pressed on either bulk button goes to the default button OK.
    PushButton4->setAutoDefault(false);
    PushButton3 = new QPushButton(QStringLiteral("Invert Selection"), group);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setAutoDefault(false);
    bulk->addWidget(PushButton4);
    bulk->addStretch();
    bulk->addWidget(PushButton3);
    groupLayout->addLayout(bulk);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    layout->addLayout(buttons);
    setTabOrder(listWidget, PushButton4);
    setTabOrder(PushButton4, PushButton3);
    setTabOrder(PushButton3, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, &DlgSelectItems::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgSelectItems::reject);
    connect(PushButton3, &QPushButton::clicked, this, &DlgSelectItems::processInvert);
    connect(PushButton4, &QPushButton::clicked, this, &DlgSelectItems::processAll);
    // The list offers no search here.
    searchBox->hide();

    setWindowTitle(title);
    if (m_mode == -1) {
        tlSubtitle->setText(QStringLiteral("Select one or more items"));
    } else {
        tlSubtitle->setText(QStringLiteral("Select an item"));
        listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
        PushButton4->hide();
        PushButton3->hide();
    }
    listWidget->addItems(items);
    // An item without an id could not be reported; it stays unselectable.
    for (int row = m_ids.size(); row < listWidget->count(); ++row)
        listWidget->item(row)->setFlags(Qt::NoItemFlags);
    if (m_selectedIds) {
        // Runs before the signal is connected: retrieveSelections assigns to the caller's list,
        // which this loop is still walking. An id that is not in m_ids is passed over, and an id
        // that occurs twice in m_ids marks only its first row.
        for (int id : *m_selectedIds) {
            const int row = m_ids.indexOf(id);
            if (row >= 0 && row < listWidget->count()) {
                listWidget->item(row)->setSelected(true);
                // With one choice allowed, the first known id in the caller's order wins: for ids
                // 10, 20, 30 and a caller's list of 99, 30, 10 the third row is marked.
                if (m_mode != -1)
                    break;
            }
        }
    }
    // Brings the count line and the id lists into step with the marks, since no signal has
    // reported them.
    retrieveSelections();
    connectSelection(true);
}

// Calls have to alternate between on and off: a second connect in a row would run
// retrieveSelections twice for each change.
void DlgSelectItems::connectSelection(bool on)
{
    if (on)
        connect(listWidget, &QListWidget::itemSelectionChanged, this,
                &DlgSelectItems::retrieveSelections);
    else
        disconnect(listWidget, &QListWidget::itemSelectionChanged, this,
                   &DlgSelectItems::retrieveSelections);
}

// Rebuilds from scratch by walking the rows from top to bottom, which gives row order whatever the
// order of clicks: with ids 10, 20, 30, choosing the third row and then the first gives 10, 30.
void DlgSelectItems::retrieveSelections()
{
    m_selection.clear();
    int selected = 0;
    for (int row = 0; row < listWidget->count(); ++row) {
        if (!listWidget->item(row)->isSelected())
            continue;
        ++selected;
        if (row < m_ids.size())
            m_selection << m_ids.at(row);
    }
    // The caller's list follows every change; callers read it only after
    // an Accepted end.
    if (m_selectedIds)
        *m_selectedIds = m_selection;
    textLabel1->setText(
        countOfTotalText(selected, listWidget->count(), QStringLiteral("items selected")));
}

void DlgSelectItems::processAll()
{
    connectSelection(false);
    listWidget->selectAll();
    connectSelection(true);
    retrieveSelections();
}

void DlgSelectItems::processInvert()
{
    // Each setSelected call can emit the signal; left connected, every flipped row would start
    // another walk over the whole list.
    connectSelection(false);
    for (int row = 0; row < listWidget->count(); ++row) {
        QListWidgetItem *item = listWidget->item(row);
        // Rows without an id carry no flags and stay out of the inversion.
        if (item->flags() & Qt::ItemIsSelectable)
            item->setSelected(!item->isSelected());
    }
    connectSelection(true);
    retrieveSelections();
}

void DlgSelectItems::accept()
{
    retrieveSelections();
    RDialog::accept();
}
