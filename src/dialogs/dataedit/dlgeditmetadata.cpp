/*
 * Edits the metadata texts and quality flags of the collection's working station, one variable per
 * row. The table itself holds the edited state, while m_initialTexts and m_initialFlags keep the
 * state at opening; all of them share their row numbers with m_variables. accept() compares the
 * two, applies the differing rows to the station, writes its header and logs once. If a row is
 * refused or the write fails, restoreStation() takes the applied rows back and the dialog stays
 * open.
 */
#include "dlgeditmetadata.h"

#include "dataeditsupport.h"
#include "dialoghelpers.h"
#include "dlgselectitem.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rstation.h"
#include "textutils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace dataedit;

DlgEditMetaData::DlgEditMetaData(QWidget *parent, RCollection *collection, int stationIndex)
    : RDialog(parent), m_collection(collection), m_station(collection ? collection->workingStation() : nullptr),
      m_stationIndex(stationIndex)
{
    setObjectName(QStringLiteral("DlgEditMetaData"));
    setWindowTitle(tr("Edit Station Metadata"));
    resize(500, 520);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("table"));
    QFont font = m_table->font();
    font.setPointSize(8);
    m_table->setFont(font);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    pbQF = makeButton(this, "pbQF", tr("Change Quality Flag"));
    auto *flagRow = new QHBoxLayout;
    flagRow->addStretch();
    flagRow->addWidget(pbQF);
    const ClosingButtons closing = makeClosingButtons(this, "PushButton3", "PushButton1", "PushButton2");
    PushButton3 = closing.help;
    PushButton1 = closing.ok;
    PushButton2 = closing.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(flagRow);
    layout->addWidget(closing.line);
    layout->addLayout(closing.row);

    if (collection) {
        for (int i = 0; i < collection->metaVariableCount(); ++i) {
            HUXVariable *v = collection->metaVariable(i);
            // A null variable gets type 0 here only so that the type can be read; the test below
            // leaves it out, together with the accession number and the two primary variable range
            // entries.
            const int type = v ? v->varType() : 0;
            if (v && type != HUXVariable::METAACCESSIONNUMBER && type != HUXVariable::METAPRIMVARMIN
                && type != HUXVariable::METAPRIMVARMAX)
                m_variables << v;
        }
    }
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({tr("Values"), tr("QF")});
    m_table->setRowCount(m_variables.size());
    for (int r = 0; r < m_variables.size(); ++r) {
        HUXVariable *v = m_variables.at(r);
        quint8 flag = 0;
        const QString text = m_station ? m_station->metaValueText(v, &flag, -1) : QString();
        // Kept in row order, for accept() finds changes by comparing row r of the table with entry
        // r here.
        m_initialTexts << text;
        m_initialFlags << flag;
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(displayLabel(v) + QStringLiteral(": ")));
        m_table->setItem(r, 0, new QTableWidgetItem(text));
        auto *flagItem = new QTableWidgetItem(flagText(flag));
        // The flag cell cannot be edited or selected by hand; its text changes only through
        // processQFChange(), so it stays a flag that flagOfText() can read back.
        flagItem->setFlags(Qt::NoItemFlags);
        m_table->setItem(r, 1, flagItem);
    }
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setWordWrap(false);
    // An empty table has no row to measure and no cell to make current. Otherwise the first row
    // becomes current, so the flag button has a target at once.
    if (m_table->rowCount() > 0) {
        m_table->verticalHeader()->setDefaultSectionSize(m_table->rowHeight(0));
        m_table->setCurrentCell(0, 0);
    }
    setHelpButton(PushButton3, QStringLiteral("IDH_EditMetadata"));
    connect(pbQF, &QPushButton::clicked, this, &DlgEditMetaData::processQFChange);
    connect(PushButton1, &QPushButton::clicked, this, &DlgEditMetaData::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgEditMetaData::reject);
}

// Gives the first row whose variable has the type, or -1 if none has it.
int DlgEditMetaData::rowOfType(int varType) const
{
    for (int r = 0; r < m_variables.size(); ++r)
        if (m_variables.at(r)->varType() == varType)
            return r;
    return -1;
}

void DlgEditMetaData::processQFChange()
{
    const int r = m_table->currentRow();
    if (r < 0 || r >= m_variables.size())
        return;
    const HUXQualityFlagSet *scheme = m_variables.at(r)->qualityFlagSet();
    if (!scheme)
        return;
    // The cell's text is the only store of the edited flag, so it is turned back into a code and
    // then into a position in the scheme for the preselection.
    int index = scheme->flagIndex(static_cast<char>(flagOfText(m_table->item(r, 1)->text())));
    DlgSelectItem dialog(this, tr("Edit Quality Flags"),
                         tr("Select new quality flag for %1").arg(textCodesToUnicode(m_variables.at(r)->label())),
                         scheme->flagDescriptions(), &index, 440, 520);
    if (dialog.exec() != QDialog::Accepted || index < 0)
        return;
    // Only the table changes here; the station gets the flag in accept().
    m_table->item(r, 1)->setText(flagText(static_cast<quint8>(scheme->flagCode(index))));
}

void DlgEditMetaData::restoreStation(const QVector<StoredRow> &stored)
{
    // Undone last first, so each step meets the state its edit left. Only edits of mode 2 need
    // this reverse call, with old and new exchanged; the others vanish when the station is read
    // again below. The null pointer means that no detail text is collected.
    for (int k = stored.size() - 1; k >= 0; --k) {
        const StoredRow &s = stored.at(k);
        if (s.mode == 2)
            m_station->editMetaValue(m_variables.at(s.row), m_initialTexts.at(s.row), s.text,
                                     m_initialFlags.at(s.row), s.flag, nullptr, 2);
    }
    // A station object answers a read of the index it holds from memory.
    m_station->clear();
    m_station->readData(m_stationIndex);
}

void DlgEditMetaData::accept()
{
    if (!m_station || !m_collection) {
        reject();
        return;
    }
    // Collects the description of all applied rows for the single log entry at the end.
    QString detail;
    QVector<StoredRow> stored;
    QStringList refused;
    for (int r = 0; r < m_variables.size(); ++r) {
        HUXVariable *v = m_variables.at(r);
        const quint8 flag = flagOfText(m_table->item(r, 1)->text());
        const QString text = m_table->item(r, 0)->text();
        // Unchanged rows are not touched, so opening the dialog and pressing OK stores nothing.
        if (text == m_initialTexts.at(r) && flag == m_initialFlags.at(r))
            continue;
        int mode = 1;
        // The question comes only for an indexed text that replaces a non-empty one; a changed
        // flag alone or a first entry goes ahead with mode 1. The answer 0 skips this row, and the
        // others are still applied.
        if (v->valueType() == HUXVariable::INDEXED_TEXT && text != m_initialTexts.at(r)
            && !m_initialTexts.at(r).isEmpty()) {
            mode = askModifyInstances(this, tr("Edit Options"), QStringLiteral("%1 = %2").arg(v->label(), text));
            if (mode == 0)
                continue;
        }
        // The loop goes on after a refusal, so that the message can list every refused value at
        // once. Applied rows are kept with their mode, which restoreStation() needs.
        if (m_station->editMetaValue(v, text, m_initialTexts.at(r), flag, m_initialFlags.at(r), &detail, mode))
            stored.push_back({r, mode, text, flag});
        else
            refused << QStringLiteral("%1 = %2").arg(displayLabel(v), text);
    }
    // All or nothing: one refused row takes back the rows already applied. The table keeps the
    // user's input for correction.
    if (!refused.isEmpty()) {
        restoreStation(stored);
        reportFailure(this, windowTitle(),
                      tr("These values cannot be stored; nothing was changed:\n\n%1").arg(refused.join(QLatin1Char('\n'))));
        return;
    }
    // No row was applied, because none differed or the user skipped those that did; nothing is
    // written or logged.
    if (stored.isEmpty()) {
        reject();
        return;
    }
    const HUX::Status status = m_station->writeHeader(m_stationIndex);
    if (status != HUX::NoErr) {
        // Saved first, since the calls made by the restore could replace the error text; it is set
        // again before the failure is reported.
        const QString why = HUX::lastErrorText();
        restoreStation(stored);
        HUX::fail(status, why);
        reportFailure(this, windowTitle(), tr("The station's metadata could not be written; the edits are kept."));
        return;
    }
    m_collection->logStationEdit(QLatin1String(EditMetaDataAction), detail, m_station, QString());
    // Notes whether a cruise text was changed with mode 2. This is set only after the write
    // succeeded, so a failed attempt leaves no trace in it.
    for (const StoredRow &s : qAsConst(stored)) {
        if (s.mode == 2 && m_variables.at(s.row)->varType() == HUXVariable::METACRUISE)
            m_cruiseRenamedEverywhere = true;
    }
    RDialog::accept();
}

void DlgEditMetaData::adjustColumnWidths()
{
    const int w = m_table->width();
    const int v = m_table->verticalHeader()->width();
    const int s = m_table->verticalScrollBar()->width();
    // The flag column takes a sixth of the free width, held between 30 and 50. With w = 500, v =
    // 120 and s = 16 the sixth is 60, so f is 50, and the columns become 311 and 49 wide, 4 less
    // than the free 364. The scroll bar's width is set aside even while it is hidden.
    const int f = qBound(30, (w - s - v) / 6, 50);
    m_table->setColumnWidth(0, w - f - s - v - 3);
    m_table->setColumnWidth(1, f - 1);
}

void DlgEditMetaData::resizeEvent(QResizeEvent *event)
{
    RDialog::resizeEvent(event);
    adjustColumnWidths();
}

void DlgEditMetaData::showEvent(QShowEvent *event)
{
    RDialog::showEvent(event);
    // Repeated on showing, because the header's width is settled only then.
    adjustColumnWidths();
}
