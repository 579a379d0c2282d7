// The dock windows beside the canvas: which rows each shows, how the current
// selection fills them, and where their links lead.

#include "rdockwidget.h"

#include "appstatus.h"
#include "dlgselectitem.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdockwidgettable.h"
#include "rdockwidgettitlebar.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmainwindow.h"
#include "rmapwindow.h"
#include "rsearchbox.h"
#include "rstation.h"
#include "rview.h"
#include "textutils.h"
#include "widgetfillers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QUrl>

namespace {

// The services the link cells lead to; the paths are appended.
const char *const CdiService = "https://cdi.seadatanet.org/";
const char *const EdmoService = "https://edmo.seadatanet.org/";
// Used in place of DoiResolver when the DOI text contains "pangaea" in any case; linkUrl() makes
// the choice.
const char *const PangaeaResolver = "https://doi.pangaea.de/";
const char *const DoiResolver = "https://doi.org/";

// Compares the whole label, ignoring case: "EDMO_code" matches "edmo_code", while "EDMO_code 2"
// does not.
bool isLabel(const QString &label, const char *name)
{
    return label.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString replaceNoCase(QString text, const char *from, const char *to)
{
    return text.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
}

} // namespace

// The title bar has to exist before rebuildTable() runs, because that fetches the search box from
// it. The title bar is made once and kept, while the table is replaced on every rebuild.
RDockWidget::RDockWidget(RMainWindow *mainWindow, RCollection *collection, int kind, int width)
    : QDockWidget(mainWindow), m_mainWindow(mainWindow), m_collection(collection), m_kind(kind)
{
    m_titleBar = new RDockWidgetTitleBar(this, kind == SampleDock);
    setTitleBarWidget(m_titleBar);
    setAllowedAreas(Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    connect(m_titleBar, &QWidget::customContextMenuRequested, m_titleBar,
            &RDockWidgetTitleBar::noContextMenu);
    connect(m_titleBar->titleLabel(), &QWidget::customContextMenuRequested, this,
            &RDockWidget::groupLabelClicked);
    // The width argument is applied to the station dock alone; the other kinds ignore it.
    if (kind == StationDock)
        resize(width, height());
    rebuildTable();
}

// The title bar and the table are child widgets of the dock, so Qt deletes them with it.
RDockWidget::~RDockWidget() = default;

// Replaces the table and everything that runs parallel to its rows, then fills in the current
// selection. Without a current view it returns before deleting anything, so the previous table
// stays in use. The row builders rely on this check and use the view without testing it again.
void RDockWidget::rebuildTable()
{
    RView *view = m_mainWindow ? m_mainWindow->currentView() : nullptr;
    if (!view)
        return;
    // Deleting the table also ends its signal connections, including those from the search box,
    // which outlives it. The connects below therefore never add up over several rebuilds.
    delete m_table;
    m_table = new RDockWidgetTable(this);
    // The row builders append to these lists, so leftovers would shift every row against its id,
    // info text or metadata variable.
    m_rowIds.clear();
    m_infoTexts.clear();
    m_extraMeta.clear();

    switch (m_kind) {
    case StationDock:
        buildStationRows();
        if (m_mainWindow)
            m_mainWindow->addStationDockActions(m_table);
        break;
    case IsosurfaceDock:
        buildIsosurfaceRows();
        if (m_mainWindow)
            m_mainWindow->addIsosurfaceDockActions(m_table);
        break;
    default:
        buildSampleRows();
        if (m_mainWindow)
            m_mainWindow->addSampleDockActions(m_table);
        // The search is cleared before the box is connected to the new table, so signals sent by
        // this call do not reach performSearch() on it.
        if (m_titleBar->searchBox())
            m_titleBar->searchBox()->clearClicked();
        break;
    }
    connect(m_table, &QWidget::customContextMenuRequested, m_table,
            &RDockWidgetTable::openContextMenu);
    connect(m_table, &QTableWidget::itemEntered, m_table, &RDockWidgetTable::setCurrentVar);
    connect(m_table, &QTableWidget::itemClicked, m_table, &RDockWidgetTable::followLink);
    if (RSearchBox *box = m_titleBar->searchBox()) {
        connect(box, &RSearchBox::searchTextChanged, m_table, &RDockWidgetTable::performSearch);
        connect(box, &RSearchBox::nextMatchClicked, m_table, &RDockWidgetTable::findNextMatch);
        connect(box, &RSearchBox::previousMatchClicked, m_table,
                &RDockWidgetTable::findPreviousMatch);
    }
    // Row heights must be final before updateSizeLimits(), which derives the dock height from the
    // height of row 0.
    if (m_table->rowCount() > 0)
        scaleTableRowHeights(m_table, 75);
    updateSizeLimits();
    setWidget(m_table);
    // m_lastIndex is the station or sample shown last, and the show methods return early when it
    // has not changed. Without the reset the new, empty table would stay blank while the selection
    // is the same.
    m_lastIndex = -1;
    updateValues();
}

// Lays out the station rows in the order in which showStation() later fills them. That method only
// counts rows and looks up no labels, so a row added, removed or moved here needs the same change
// there.
void RDockWidget::buildStationRows()
{
    HUXVariable *accession = m_collection->metaVariableByType(HUXVariable::METAACCESSIONNUMBER);
    m_hasAccessionRow = accession != nullptr;
    // The fixed rows are cruise, station, position, date, time and range, plus the accession
    // number when the collection has one. With it and three extra variables the table gets 7 + 3 =
    // 10 rows. The count must match the addRow() calls before the extras, since rowMetaVarType()
    // subtracts it.
    m_fixedRows = m_hasAccessionRow ? 7 : 6;
    const QList<HUXVariable *> meta = m_collection->metaVariables();
    for (HUXVariable *v : meta) {
        // Types 2001 to 2014, both ends included, get no extra row; 2000 and 2015 do.
        if (v && (v->varType() < 2001 || v->varType() > 2014))
            m_extraMeta << v;
    }
    m_table->setRowCount(m_fixedRows + m_extraMeta.size());
    m_table->setColumnCount(2);
    int row = 0;
    // Adds the label cell, the value cell and the row id together, so that m_rowIds has one entry
    // for each table row. The ids are positions in the collection's metadata list, which
    // rowVariable() hands to metaVariable().
    auto addRow = [&](const QString &label, int id) {
        m_table->cell(row, 0)->setText(label);
        m_table->cell(row, 1);
        m_rowIds << id;
        ++row;
    };
    auto metaLabel = [&](int varType) {
        HUXVariable *v = m_collection->metaVariableByType(varType);
        return v ? v->label(true) : QString();
    };
    if (m_hasAccessionRow)
        addRow(accession->label(true), meta.indexOf(accession));
    addRow(metaLabel(HUXVariable::METACRUISE), 0);
    addRow(metaLabel(HUXVariable::METASTATION), 1);
    addRow(QStringLiteral("Position"), 3);
    addRow(QStringLiteral("Date"), 5);
    addRow(QStringLiteral("Time"), 8);
    // A primary variable "Depth" in "m" gives "Depth Range [m]". Without a primary variable the
    // label is empty, but the row is still added because m_fixedRows counts it.
    QString range;
    if (HUXVariable *primary = m_collection->primaryVariable()) {
        range = primary->label(true) + QStringLiteral(" Range");
        if (!primary->units(true).isEmpty())
            range += QStringLiteral(" [") + primary->units(true) + QLatin1Char(']');
    }
    // The range belongs to no metadata variable, so rowVariable() returns null for this row.
    addRow(range, NoVariableRow);
    // Follows the order of m_extraMeta, which lets a row be turned back into its variable by
    // subtracting m_fixedRows.
    for (HUXVariable *v : qAsConst(m_extraMeta))
        addRow(textCodesToUnicode(v->displayLabel()), meta.indexOf(v));
}

// Makes one row for each isosurface variable and keeps its id, by which showIsosurfaceValues()
// finds it again. Without an isosurface the id list is empty, so the loop that uses the pointer
// never runs.
void RDockWidget::buildIsosurfaceRows()
{
    RView *view = m_mainWindow->currentView();
    RIsoSurface *iso = view->isoSurface();
    const QList<int> ids = iso ? iso->ids() : QList<int>();
    m_table->setRowCount(ids.size());
    m_table->setColumnCount(2);
    for (int r = 0; r < ids.size(); ++r) {
        RIsoSurfaceVar *v = iso->variable(ids.at(r));
        m_table->cell(r, 0)->setText(v ? textCodesToUnicode(v->label(false)) : QString());
        m_table->cell(r, 1);
        m_rowIds << ids.at(r);
    }
}

void RDockWidget::buildSampleRows()
{
    RView *view = m_mainWindow->currentView();
    // The order is brought up to date before it is copied; the copy in m_rowIds then decides which
    // variable each row shows until the next rebuild.
    view->syncVariableOrder();
    m_rowIds = view->variableOrder();
    m_table->setRowCount(m_rowIds.size());
    m_table->setColumnCount(4);
    QFont infoFont = font();
    infoFont.setWeight(87);
    for (int r = 0; r < m_rowIds.size(); ++r) {
        HUXVariable *v = m_collection->variable(m_rowIds.at(r));
        QTableWidgetItem *label = m_table->cell(r, 0);
        label->setText(v ? textCodesToUnicode(v->displayLabel()) : QString());
        // The whole label, also before a sample is shown.
        label->setToolTip(label->text());
        m_table->cell(r, 1);
        m_table->cell(r, 2);
        m_table->cell(r, 3)->setFont(infoFont);
        // One empty text for each row, so that showSample() can store the info text by row number.
        m_infoTexts << QString();
        // Comes after setText() because isLinkCell() reads the label from the table. In column 0
        // of this dock the value it tests is the variable's codes, not the visible label.
        if (isLinkCell(r, 0))
            label->setForeground(linkColor());
    }
}

// --- Showing the selection ---------------------------------------------------

void RDockWidget::updateValues()
{
    // There may be a view but no table yet, or a table whose view is gone; either way there is
    // nothing to fill.
    RView *view = m_mainWindow ? m_mainWindow->currentView() : nullptr;
    if (!view || !m_table)
        return;
    switch (m_kind) {
    case StationDock:
        showStation();
        break;
    case IsosurfaceDock:
        showIsosurfaceValues();
        break;
    default:
        showSample();
        break;
    }
    // Runs also when the show method returned early, so the columns still follow the dock's
    // present width.
    m_table->adjustColumnWidths(width());
}

// Fills the value column from the working station, top to bottom, with row advancing once for each
// row that buildStationRows() made. A value that is not available must still use up its row, or
// all later values would land one row too high.
void RDockWidget::showStation()
{
    RView *view = m_mainWindow->currentView();
    RStation *station = m_collection->workingStation();
    const int s = view->currentStation();
    // The working station must be the one the view has selected, else values of another station
    // would appear. m_lastIndex is left alone on this return, so a later call can still fill the
    // table.
    if (!station || s < 0 || station->stationIndex() != s || s == m_lastIndex)
        return;
    QStringList history;
    int row = 0;
    if (m_hasAccessionRow) {
        const int accession = station->accessionNumber();
        m_table->setRowValue(row++, QString::number(accession));
        history = m_collection->stationHistory(accession);
    }
    // Station indices count from 0 and the title from 1: index 41 is shown as "Station ID: 42".
    m_titleBar->titleLabel()->setText(QStringLiteral("<b>Station ID: %1</b>").arg(s + 1));
    m_titleBar->titleLabel()->setToolTip(history.isEmpty()
                                             ? QStringLiteral("History not available.")
                                             : history.join(QLatin1Char('\n')));
    m_table->setMetaRow(row++, station->roleValueText(0), m_collection->metaVariable(0));
    m_table->setMetaRow(row++, station->stationTypeLabel(), m_collection->metaVariable(1));
    HUXVariable *lon = m_collection->metaVariableByType(HUXVariable::METALONGITUDE);
    m_table->setRowValue(row++, station->positionText(lon ? lon->significantDigits(0) : -1));
    m_table->setRowValue(row++, station->dateText(3));
    m_table->setRowValue(row++, station->timeText(0));
    HUXVariable *primary = m_collection->primaryVariable();
    const int n = station->sampleCount();
    // Takes the values of the first and last sample in stored order; no minimum or maximum is
    // searched for. A single sample gives the same value twice, and a station without samples an
    // empty text.
    m_table->setRowValue(row++, primary && n > 0
                                    ? QStringLiteral("[%1 - %2]")
                                          .arg(station->valueText(primary, 0),
                                               station->valueText(primary, n - 1))
                                    : QString());
    for (HUXVariable *v : qAsConst(m_extraMeta))
        m_table->setMetaRow(row++, station->metaValueText(v), v);
    // repaint() draws at once instead of waiting for the event loop.
    m_table->viewport()->repaint();
    m_lastIndex = s;
}

// Skips the work when the station is the one shown last or the isosurface has no variables. The
// values are read with the view's own station index p, not with the station number s that serves
// for the comparison.
void RDockWidget::showIsosurfaceValues()
{
    RView *view = m_mainWindow->currentView();
    const int s = view->currentStation();
    RIsoSurface *iso = view->isoSurface();
    if (s < 0 || s == m_lastIndex || !iso || iso->count() == 0)
        return;
    m_titleBar->titleLabel()->setText(QStringLiteral("<b>Isosurface Values</b>"));
    const int p = view->currentStationIndex();
    if (p >= 0) {
        for (int r = 0; r < m_rowIds.size(); ++r) {
            RIsoSurfaceVar *v = iso->variable(m_rowIds.at(r));
            m_table->setRowValue(r, v ? v->valueText(p, -1) : QString());
        }
    }
    m_lastIndex = s;
}

// Shows one sample of the working station, one variable in each row: value, quality flag and info
// text. Nothing is drawn until the working station matches the view's selection and a sample is
// selected.
void RDockWidget::showSample()
{
    RView *view = m_mainWindow->currentView();
    RStation *station = m_collection->workingStation();
    const int k = view->currentSample();
    if (!station || view->currentStation() < 0
        || station->stationIndex() != view->currentStation() || k < 0 || k == m_lastIndex)
        return;
    m_titleBar->titleLabel()->setText(
        QStringLiteral("<b>Sample: %1 / %2</b>").arg(k + 1).arg(station->sampleCount()));
    for (int r = 0; r < m_rowIds.size(); ++r) {
        HUXVariable *v = m_collection->variable(m_rowIds.at(r));
        if (!v)
            break;
        // Starts at 0 and is passed by address, so valueText() can report the quality flag along
        // with the text.
        quint8 flag = 0;
        QString value = station->valueText(v, k, &flag);
        const QString error = station->errorValueText(v, k);
        // The error follows the value after a plus-minus sign, as in "12.3 ± 0.1"; without an
        // error text the value stands alone.
        if (!error.isEmpty())
            value += QStringLiteral(" %1 %2").arg(QChar(0x00B1)).arg(error);
        const QString info = station->sampleInfo(v, k);
        // Kept beside the table because cellText() answers for column 3 from this list and not
        // from the cell.
        if (r < m_infoTexts.size())
            m_infoTexts[r] = info;
        m_table->setSampleRow(r, value, flag, info, v);
    }
    m_table->viewport()->repaint();
    m_lastIndex = k;
    // The cells have new texts now, so a search in progress is run again on them; an empty search
    // box leaves the table as it is.
    if (RSearchBox *box = m_titleBar->searchBox()) {
        if (!box->text().isEmpty())
            m_table->performSearch(box->text());
    }
}

// Empties the values and tooltips but keeps column 0, so the row labels and their tooltips remain.
// The titles of the station and sample docks go back to their form without a number; the
// isosurface title is the same for all stations and stays.
void RDockWidget::clearValues()
{
    if (!m_table)
        return;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 1; c < m_table->columnCount(); ++c) {
            // item() returns null for a cell that was never created.
            if (QTableWidgetItem *item = m_table->item(r, c)) {
                item->setText(QString());
                item->setToolTip(QString());
            }
        }
        if (r < m_infoTexts.size())
            m_infoTexts[r].clear();
    }
    if (m_kind == StationDock)
        m_titleBar->titleLabel()->setText(QStringLiteral("<b>Station ID:</b>"));
    else if (m_kind == SampleDock)
        m_titleBar->titleLabel()->setText(QStringLiteral("<b>Sample:</b>"));
    m_titleBar->titleLabel()->setToolTip(QString());
}

// --- Size --------------------------------------------------------------------

int RDockWidget::contentHeight() const
{
    if (!m_table)
        return 0;
    // Takes row 0 as the height of all rows and adds one and a half rows to the total. Ten rows of
    // 20 pixels give 11 * 20 + 10 = 230; an empty table gives 0.
    const int r = m_table->rowCount() > 0 ? m_table->rowHeight(0) : 0;
    return (m_table->rowCount() + 1) * r + r / 2;
}

// Normally sets minimum and maximum to the same height, the content or the dock area if that is
// smaller, which fixes the dock's height. When the docks together are too tall, the minimum drops
// to three rows so that the layout can shrink this one. With 230 pixels of content, rows of 20 and
// an area of 600, the limits are 230 and 230, or 60 and 230.
void RDockWidget::updateSizeLimits()
{
    if (!m_table || !m_mainWindow)
        return;
    const int h = m_mainWindow->dockAreaHeight();
    const int r = m_table->rowCount() > 0 ? m_table->rowHeight(0) : 0;
    const int c = contentHeight();
    setMinimumWidth(190);
    setMaximumHeight(qMin(c, h));
    setMinimumHeight(m_mainWindow->docksTooTall() ? 3 * r : qMin(c, h));
}

// --- Cells and links ---------------------------------------------------------

HUXVariable *RDockWidget::rowVariable(int row) const
{
    // value() returns NoVariableRow for a row outside the list, so callers may pass any row
    // number.
    const int id = m_rowIds.value(row, NoVariableRow);
    if (id == NoVariableRow)
        return nullptr;
    // An id counts in a different list for each dock: metadata variables here, collection
    // variables for samples. Isosurface ids belong to neither, so that dock gets null.
    if (m_kind == StationDock)
        return m_collection->metaVariable(id);
    if (m_kind == SampleDock)
        return m_collection->variable(id);
    return nullptr;
}

// Gives the type of an extra metadata row and -1 for the fixed rows and the other docks. With 7
// fixed rows, row 8 is m_extraMeta[1]. The result is 2000 when the list holds no variable for the
// row.
int RDockWidget::rowMetaVarType(int row) const
{
    if (m_kind != StationDock || row < m_fixedRows)
        return -1;
    HUXVariable *v = m_extraMeta.value(row - m_fixedRows);
    return v ? v->varType() : 2000;
}

// Returns the text that the link tests work on, which in the sample dock differs from the cell in
// two columns: the variable's codes for column 0 and the stored info text for column 3. Elsewhere
// it is the cell's own text, or an empty string when there is no cell.
QString RDockWidget::cellText(int row, int column) const
{
    if (m_kind == SampleDock) {
        if (column == 0) {
            HUXVariable *v = rowVariable(row);
            return v ? v->codes() : QString();
        }
        if (column == 3)
            return m_infoTexts.value(row);
    }
    const QTableWidgetItem *item = m_table ? m_table->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

// A value cell counts by the type of its metadata variable, whatever its text; any other cell
// needs the prefix "lf:", in lower case.
bool RDockWidget::isLocalFileLink(int row, int column) const
{
    const int type = rowMetaVarType(row);
    if (column == 1
        && (type == HUXVariable::METACOMMENTSLINK || type == HUXVariable::METACRUISEREPORTLINK))
        return true;
    return cellText(row, column).startsWith(QLatin1String("lf:"));
}

// Tests in the same order as linkTargets(): link field, vocabulary code, local file. Keep the two
// in step, or cells would be marked as links that lead elsewhere or nowhere.
bool RDockWidget::isLinkCell(int row, int column) const
{
    const QString label = m_table && m_table->item(row, 0) ? m_table->item(row, 0)->text()
                                                            : QString();
    const QString value = cellText(row, column);
    if (isLinkField(label, value))
        return true;
    // Without a vocabulary server address a code links nowhere.
    if (isSdnUrn(value))
        return !qApp->property("VocabRootURL").toString().isEmpty();
    // A local file entry counts as a link only when at least one path is found for it.
    return isLocalFileLink(row, column) && !localFilePaths(row, {value}).isEmpty();
}

QStringList RDockWidget::localFilePaths(int row, const QStringList &entries) const
{
    int type = -1;
    if (m_kind == StationDock && row >= m_fixedRows)
        type = rowMetaVarType(row);
    QStringList paths;
    for (const QString &entry : entries)
        paths << RCollection::linkFilePaths(entry, type, m_collection->miscDir(), false, true);
    return paths;
}

// Turns a cell into the list openLink() chooses from. Link fields give web addresses and
// vocabulary codes give server addresses. Anything else is just split at " | " and returned as
// text; openLink() looks for the matching files afterwards.
QStringList RDockWidget::linkTargets(int row, int column) const
{
    const QString label = m_table && m_table->item(row, 0) ? m_table->item(row, 0)->text()
                                                            : QString();
    const QString value = cellText(row, column);
    QStringList targets;
    if (isLinkField(label, value)) {
        QStringList parts = value.split(QStringLiteral(" | "));
        // A CDI address needs the EDMO code too, which stands in a row of its own. With "486"
        // there, the entry "ABC" becomes "486:ABC", the form linkUrl() takes apart again. Without
        // that row the entries stay as they are.
        if (isLabel(label, "local_cdi_id")) {
            QString edmo;
            for (int r = 0; m_table && r < m_table->rowCount(); ++r) {
                const QTableWidgetItem *item = m_table->item(r, 0);
                if (item && isLabel(item->text(), "edmo_code")) {
                    edmo = cellText(r, 1);
                    break;
                }
            }
            if (!edmo.isEmpty()) {
                for (QString &part : parts)
                    part = edmo + QLatin1Char(':') + part;
            }
        }
        // Entries that yield no address are dropped, so the list can be shorter than the cell's
        // entries, or empty.
        for (const QString &part : qAsConst(parts)) {
            const QString url = linkUrl(label, part);
            if (!url.isEmpty())
                targets << url;
        }
        return targets;
    }
    if (isSdnUrn(value)) {
        // An empty address means that no vocabulary server is set: the
        // codes would otherwise become addresses relative to nothing.
        const QString root = qApp->property("VocabRootURL").toString();
        return root.isEmpty() ? QStringList() : sdnVocabularyUrls(value, root);
    }
    return value.split(QStringLiteral(" | "));
}

// Builds the web address for one entry of a link field, or returns an empty string when it finds
// none. The first matching case wins: a DOI host, a CDI id, an EDMO code, a DOI, and last an
// address inside the text.
QString RDockWidget::linkUrl(const QString &label, const QString &entry)
{
    QString address;
    if (entry.startsWith(QLatin1String("doi."), Qt::CaseInsensitive)) {
        // A DOI host without a scheme would be taken for a local path.
        address = QStringLiteral("https://") + entry;
    } else if (isLabel(label, "local_cdi_id")) {
        const QStringList pieces = entry.split(QLatin1Char(':'));
        // Both the EDMO code and the local id are needed; "486:ABC" ends in "report/edmo/486/ABC".
        if (pieces.size() < 2)
            return QString();
        address = QLatin1String(CdiService)
                  + QStringLiteral("report/edmo/%1/%2").arg(pieces.at(0), pieces.at(1));
    } else if (isLabel(label, "edmo_code")) {
        address = QLatin1String(EdmoService) + QStringLiteral("report/") + entry;
    } else {
        QString doi;
        // "doi:" may stand anywhere in the entry, and what follows it is the DOI. Failing that, a
        // label containing "doi" makes the whole entry one. Trimming lets "doi: 10.1234/abc" work
        // and turns a blank rest into no DOI.
        const int at = entry.indexOf(QLatin1String("doi:"));
        if (at >= 0)
            doi = entry.mid(at + 4);
        else if (label.contains(QLatin1String("doi"), Qt::CaseInsensitive))
            doi = entry;
        doi = doi.trimmed();
        if (!doi.isEmpty()) {
            address = QLatin1String(doi.contains(QLatin1String("pangaea"), Qt::CaseInsensitive)
                                        ? PangaeaResolver
                                        : DoiResolver)
                      + doi;
        } else {
            // Text before the scheme is dropped, so an address can be found inside a sentence.
            int from = entry.indexOf(QLatin1String("http://"));
            if (from < 0)
                from = entry.indexOf(QLatin1String("https://"));
            if (from < 0)
                return QString();
            address = entry.mid(from);
        }
    }
    // Cuts off text that follows the address, first at a comma, then at a blank. Only then is
    // closing punctuation at the end, where the loop removes it in any mix: "10.1234/abc). See"
    // becomes "10.1234/abc)." and then "10.1234/abc".
    const int comma = address.indexOf(QLatin1Char(','));
    if (comma >= 0)
        address.truncate(comma);
    const int blank = address.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        address.truncate(blank);
    while (address.endsWith(QLatin1Char('.')) || address.endsWith(QLatin1Char(')')))
        address.chop(1);
    // Exchanges only the script part of the address; the host and the value after "csrref=" stay.
    address = replaceNoCase(address, "cgi-csr/XML/xmlDownload_V2.pl?csrref=",
                            "cgi-csr/retrieve_sdn2/viewReport.pl?csrref=");
    return replaceNoCase(address, "v_cdi_v3/print_xml.asp", "v_cdi_v3/print_wfs.asp");
}

// Returns true once a target was handed to the browser, and false when the cell has no target, the
// user cancels the choice or no local file is found.
bool RDockWidget::openLink(int row, int column)
{
    const QStringList targets = linkTargets(row, column);
    if (targets.isEmpty())
        return false;
    QString target = targets.first();
    // The dialog appears only when there is a choice to make; a single target opens directly.
    if (targets.size() > 1) {
        int chosen = 0;
        DlgSelectItem dialog(m_mainWindow, QStringLiteral("Select an Item"), QString(), targets,
                             &chosen, 560, 400);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        target = targets.value(chosen);
    }
    if (!isLocalFileLink(row, column)) {
        m_mainWindow->spawnBrowser(target);
        return true;
    }
    // Local files open only when they lie in the collection's link folders.
    const QStringList paths = localFilePaths(row, {target});
    if (paths.isEmpty())
        return false;
    // Only the first path found is opened. It is turned into a file URL because spawnBrowser() is
    // given addresses in the other case too.
    m_mainWindow->spawnBrowser(QUrl::fromLocalFile(paths.first()).toString());
    return true;
}

// Translates the flag from the variable's own scheme to the generic one, so that one set of
// colours serves all schemes. Flags are compared as characters: '4' is meant, not the number 4.
// Without a variable or a scheme the colour is black, as for generic flags not listed here.
QColor RDockWidget::flagColor(quint8 flag, const HUXVariable *var)
{
    const HUXQualityFlagSet *scheme = var ? var->qualityFlagSet() : nullptr;
    if (!scheme)
        return Qt::black;
    switch (scheme->genericFlag(char(flag))) {
    case '0':
        return Qt::darkGreen;
    case '4':
        return QColor(160, 0, 0);
    case '8':
        return Qt::red;
    default:
        return Qt::black;
    }
}

// Opens the menu of the station or sample dock at the clicked point; the isosurface dock has none.
// The position arrives relative to the title label and must be mapped to the screen for the popup.
void RDockWidget::groupLabelClicked(const QPoint &pos)
{
    if (!m_mainWindow || m_kind == IsosurfaceDock)
        return;
    const QPoint global = m_titleBar->titleLabel()->mapToGlobal(pos);
    if (m_kind == StationDock)
        m_mainWindow->popupContextMenu(m_mainWindow->menu(61), global,
                                       RMainWindow::StationDockContext);
    else
        m_mainWindow->popupContextMenu(m_mainWindow->menu(73), global,
                                       RMainWindow::SampleDockContext);
}
