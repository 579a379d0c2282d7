/*
 * Offers the collection's variables in a searchable list and hands the answer back through the
 * caller's int. Preselection, search and single clicks all go through choose, which keeps the
 * chosen row, the list's current row and the OK button together; a double click sets the row
 * itself and closes at once. Each way of closing writes the result first and then ends the dialog.
 * Row numbers are the common currency, and m_variableIds turns them into ids, so the list must not
 * be sorted or filtered on its own.
 */
#include "dlgidentifyvar.h"

#include "dialoghelpers.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rkeyvariables.h"
#include "rsearchbox.h"
#include "textutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The int is read once here for the preset and written when the dialog closes, so it must outlive
// the dialog. The preset is sought by id, then by role name, then by list text, and the first hit
// wins.
DlgIdentifyVar::DlgIdentifyVar(QWidget *parent, RCollection *collection, const QString &title,
                               const QString &varText, int *result)
    : RDialog(parent), m_collection(collection), m_result(result)
{
    setObjectName(QStringLiteral("DlgIdentifyVar"));
    resize(480, 520);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("textLabel1"));
    m_label->setMinimumSize(30, 20);
    m_searchBox = new RSearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_variablesList = new QListWidget(this);
    m_variablesList->setObjectName(QStringLiteral("variablesList"));
    m_variablesList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_variablesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont listFont = m_variablesList->font();
    listFont.setPointSize(8);
    m_variablesList->setFont(listFont);
    m_notAvailable = new QPushButton(tr("Not Available"), this);
    m_notAvailable->setObjectName(QStringLiteral("pbNotAvail"));
    m_notAvailable->setAutoDefault(false);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addWidget(m_searchBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_notAvailable);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_variablesList);
    layout->addLayout(buttons);

    connect(m_searchBox, &RSearchBox::searchTextChanged, this, &DlgIdentifyVar::performSearch);
    connect(m_searchBox, &RSearchBox::nextMatchClicked, this, &DlgIdentifyVar::findNextMatch);
    connect(m_searchBox, &RSearchBox::previousMatchClicked, this, &DlgIdentifyVar::findPreviousMatch);
    connect(m_variablesList, &QListWidget::clicked, this, &DlgIdentifyVar::processClick);
    connect(m_variablesList, &QListWidget::doubleClicked, this, &DlgIdentifyVar::processDoubleClick);
    connect(m_notAvailable, &QPushButton::clicked, this, &DlgIdentifyVar::processNotAvailable);
    connect(m_ok, &QPushButton::clicked, this, &DlgIdentifyVar::accept);
    connect(m_cancel, &QPushButton::clicked, this, &DlgIdentifyVar::reject);

    setWindowTitle(title);
    const QString shownText = textCodesToUnicode(varText);
    m_label->setText(tr("Identify: ") + shownText);

    // Ids and labels are taken together, so that a row always names the id
    // it returns.
    if (m_collection) {
        const QList<int> ids = m_collection->variableIds(true, true);
        for (int id : ids) {
            const HUXVariable *v = m_collection->variable(id);
            if (!v)
                continue;
            m_variablesList->addItem(textCodesToUnicode(v->displayLabel(false, false)));
            // Appended only together with a list item; an id without a variable is skipped in
            // both.
            m_variableIds.append(id);
        }
    }

    // With ids 4, 7, 9 and 7 passed in, the preset is row 1. A negative value or an id not in the
    // list gives -1 and leads on to the search by name.
    const int wanted = m_result ? *m_result : -1;
    m_presetRow = wanted >= 0 ? m_variableIds.indexOf(wanted) : -1;
    if (m_presetRow < 0 && !varText.isEmpty()) {
        // A key variable asked for by its role name ("Practical Salinity
        // [psu]") is preselected also under one of the role's other names
        // ("Salinity [psu]") or with the micro sign written "u".
        static const RKeyVariables roles(QString(), 0);
        // Rows form the outer loop, so the topmost row that fits any of the names wins, not the
        // first name. Without a collection m_variableIds is empty and m_collection is not touched.
        const QStringList names = roles.namesLike(varText);
        for (int row = 0; row < m_variableIds.size() && m_presetRow < 0; ++row) {
            const HUXVariable *v = m_collection->variable(m_variableIds.at(row));
            const QString label = v ? v->displayLabel(false, false) : QString();
            for (const QString &name : names)
                if (RKeyVariables::labelMatchesName(label, name)) {
                    m_presetRow = row;
                    break;
                }
        }
    }
    if (m_presetRow < 0 && !shownText.isEmpty())
        m_presetRow = findListRow(shownText, m_variablesList, Qt::CaseInsensitive);
    choose(m_presetRow);
}

void DlgIdentifyVar::choose(int row)
{
    // Row -1 means no choice: OK is disabled, but the list keeps its current row. The result is
    // taken from m_chosenRow.
    m_chosenRow = row;
    if (row >= 0)
        m_variablesList->setCurrentRow(row);
    m_ok->setEnabled(m_chosenRow >= 0);
}

void DlgIdentifyVar::performSearch(QString searchString)
{
    // Old matches go first because their row numbers belong to the former text. A text without a
    // match leaves the choice as it was, while an empty one returns to the preset row.
    m_searchMatches.clear();
    m_matchCursor = -1;
    if (!searchString.isEmpty()) {
        for (int row = 0; row < m_variablesList->count(); ++row) {
            if (m_variablesList->item(row)->text().contains(searchString, Qt::CaseInsensitive))
                m_searchMatches.append(row);
        }
    } else {
        choose(m_presetRow);
    }
    m_searchBox->setMatchCount(m_searchMatches.size());
    if (!m_searchMatches.isEmpty()) {
        m_matchCursor = 0;
        choose(m_searchMatches.first());
    }
}

void DlgIdentifyVar::findNextMatch()
{
    if (m_searchMatches.isEmpty())
        return;
    // Wraps at the end: with matches in rows 2, 5, 9 and the cursor at 2, (2 + 1) % 3 is 0, which
    // is row 2 again.
    m_matchCursor = (m_matchCursor + 1) % m_searchMatches.size();
    choose(m_searchMatches.at(m_matchCursor));
}

void DlgIdentifyVar::findPreviousMatch()
{
    if (m_searchMatches.isEmpty())
        return;
    m_matchCursor = m_matchCursor <= 0 ? m_searchMatches.size() - 1 : m_matchCursor - 1;
    choose(m_searchMatches.at(m_matchCursor));
}

void DlgIdentifyVar::processClick(QModelIndex mi)
{
    // An emptied search text makes performSearch return to the preset row, so the clicked row has
    // to be chosen last.
    m_searchBox->clearClicked();
    choose(mi.isValid() ? mi.row() : -1);
}

void DlgIdentifyVar::processDoubleClick(QModelIndex mi)
{
    m_chosenRow = mi.isValid() ? mi.row() : -1;
    if (m_chosenRow >= 0)
        accept();
    else
        reject();
}

void DlgIdentifyVar::processNotAvailable()
{
    if (m_result)
        *m_result = NotAvailable;
    // Ends through QDialog::done because this class's reject would overwrite NotAvailable with
    // Cancelled.
    QDialog::done(QDialog::Rejected);
}

void DlgIdentifyVar::accept()
{
    // OK without a valid row counts as Cancel, so Accepted always comes with a row that has an id.
    if (m_chosenRow < 0 || m_chosenRow >= m_variableIds.size()) {
        if (m_result)
            *m_result = Cancelled;
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (m_result)
        *m_result = m_variableIds.at(m_chosenRow);
    RDialog::accept();
}

void DlgIdentifyVar::reject()
{
    // Qt also comes here for Escape and for closing the window, so these report Cancelled too.
    if (m_result)
        *m_result = Cancelled;
    RDialog::reject();
}
