/*
 * Turns X/Y points of one window of a view into symbol sets. The choice narrows from cruises to
 * stations to samples: each selection change refills the lists to its right, and a list that would
 * grow too long holds one placeholder standing for everything in it. The add button collects the
 * points and makes a set, kept in m_sets at the same row as its name in the selected list; accept
 * copies the names back, and execForSymbolSets hands the sets to the caller. The station look-ups
 * share two work stations, so each read replaces what the one before it left there.
 */
#include "dlgsymbolsetselect.h"

#include "huxcruiseinfo.h"
#include "huxerror.h"
#include "pstation.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"
#include "risosurfacevar.h"
#include "rmapwindow.h"
#include "rprojector.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rstationpointlist.h"
#include "rsymbolset.h"
#include "rview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double Missing = -1e10;
constexpr int GeographicAxis = 100;

bool present(double v)
{
    return v != Missing;
}

// The selected items in list order; selectedItems() gives them in the order
// they were selected, which would scramble a set's points.
QList<QListWidgetItem *> selectedInOrder(const QListWidget *list)
{
    QList<QListWidgetItem *> items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            items.append(list->item(i));
    return items;
}

// The text rounds to six significant digits, so 123.456789 shows as 123.457; the roles keep the
// full values, from which processAdd builds its points.
QListWidgetItem *pointItem(double x, double y)
{
    auto *item = new QListWidgetItem(QStringLiteral("%1 : %2")
                                         .arg(QString::number(x, 'g', 6), QString::number(y, 'g', 6)));
    item->setData(DlgSymbolSetSelect::XRole, x);
    item->setData(DlgSymbolSetSelect::YRole, y);
    return item;
}

} // namespace

DlgSymbolSetSelect::DlgSymbolSetSelect(QWidget *parent, RView *view, int windowId)
    : RDialog(parent), m_view(view), m_windowId(windowId)
{
    buildForm();
    if (!m_view)
        return;
    // The window decides where points come from: the map gives one position per station, a surface
    // window one pair per station, any other data window one pair per sample.
    if (windowId == 0 && m_view->mapWindow()) {
        m_kind = MapPoints;
    } else if (RDataWindow *d = m_view->dataWindow(windowId)) {
        m_dataWindow = d;
        m_kind = d->windowScope == RDataWindow::SURFACE ? SurfacePoints : SamplePoints;
    }
    m_collection = m_view->collection();
    m_criteria = m_view->stationFilter();
    m_inventory = m_collection ? m_collection->inventory() : nullptr;
    m_cruiseMap = m_inventory ? m_inventory->cruiseMap() : nullptr;
    // Without these the form stays up with empty lists, and nothing can be added.
    if (!m_collection || !m_inventory || !m_cruiseMap)
        return;
    // The dialog's own work station reads the sample data; headers go through the collection's
    // work station where there is one. m_header only points to one of the two and owns nothing.
    m_station = std::make_unique<RStation>(m_collection, 10000);
    m_header = m_collection->workingStation() ? m_collection->workingStation() : m_station.get();
    if (m_dataWindow)
        m_station->setSampleFilter(m_dataWindow->sampleFilter);
    // The loop below asks which cruises are selected, so the filter is applied first when the
    // inventory holds no flags yet.
    if (m_criteria && !m_inventory->cruiseFilterFlags())
        m_inventory->applyStationFilter(m_criteria, true, true);

    for (auto it = m_cruiseMap->cbegin(); it != m_cruiseMap->cend(); ++it) {
        const HUXCruiseInfo *info = it.value();
        // A view without selection criteria restricts no cruise.
        if (!info || (m_criteria && !m_inventory->isCruiseSelected(it.key())))
            continue;
        // One usable station is enough to list the cruise, so the scan stops there. Both ends of
        // the index range belong to it.
        for (int i = info->firstStationIndex(); i <= info->lastStationIndex(); ++i) {
            if (stationMatchesCruise(i, it.key()) && stationHasData(i)) {
                m_cruises->addItem(it.key());
                break;
            }
        }
    }
    updateCountLabel(1);
}

// Sets not handed over (the dialog closed any other way than through
// execForSymbolSets) are the dialog's own.
DlgSymbolSetSelect::~DlgSymbolSetSelect()
{
    qDeleteAll(m_sets);
}

QString DlgSymbolSetSelect::allStationsText()
{
    return QStringLiteral("All valid stations");
}

QString DlgSymbolSetSelect::allSamplesText()
{
    return QStringLiteral("All valid samples");
}

// Connects only the cruise list; the station and sample lists are connected by fillStations and
// fillSamples after each fill, so that filling them fires nothing.
void DlgSymbolSetSelect::buildForm()
{
    setWindowTitle(QStringLiteral("Symbol Set - Selection"));
    resize(541, 501);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top, 1);

    auto *selectedBox = new QGroupBox(QStringLiteral("Selected"), this);
    auto *selectedLayout = new QVBoxLayout(selectedBox);
    m_selected = new QListWidget(selectedBox);
    m_selected->setObjectName(QStringLiteral("LBSelected"));
    m_selected->setSelectionMode(QAbstractItemView::MultiSelection);
    m_selected->setMinimumWidth(150);
    m_selected->setContextMenuPolicy(Qt::NoContextMenu);
    QFont small = m_selected->font();
    small.setPointSize(8);
    m_selected->setFont(small);
    selectedLayout->addWidget(m_selected);
    top->addWidget(selectedBox, 1);

    auto *middle = new QVBoxLayout;
    m_add = new QPushButton(QStringLiteral("<<"), this);
    m_add->setObjectName(QStringLiteral("PBAdd"));
    m_remove = new QPushButton(QStringLiteral(">>"), this);
    m_remove->setObjectName(QStringLiteral("PBRemove"));
    for (QPushButton *b : {m_add, m_remove}) {
        b->setMinimumWidth(40);
        b->setAutoDefault(false);
    }
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch();
    top->addLayout(middle);

    auto *choices = new QGroupBox(QStringLiteral("Choices"), this);
    auto *columns = new QHBoxLayout(choices);
    auto column = [&](const QString &title, const QString &name, QListWidget **list,
                      QLabel **count, const QString &countName) {
        auto *layout = new QVBoxLayout;
        auto *label = new QLabel(title, choices);
        *list = new QListWidget(choices);
        (*list)->setObjectName(name);
        (*list)->setSelectionMode(QAbstractItemView::ExtendedSelection);
        (*list)->setMinimumWidth(100);
        label->setBuddy(*list);
        *count = new QLabel(choices);
        (*count)->setObjectName(countName);
        layout->addWidget(label);
        layout->addWidget(*list, 1);
        layout->addWidget(*count);
        columns->addLayout(layout);
    };
    column(QStringLiteral("&Cruises"), QStringLiteral("LBCruises"), &m_cruises, &m_cruiseCount,
           QStringLiteral("labelCruiseCount"));
    column(QStringLiteral("&Stations"), QStringLiteral("LBStations"), &m_stations,
           &m_stationCount, QStringLiteral("labelStationCount"));
    column(QStringLiteral("S&amples"), QStringLiteral("LBSamples"), &m_samples, &m_sampleCount,
           QStringLiteral("labelSampleCount"));
    top->addWidget(choices, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    cancel->setAutoDefault(false);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    outer->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &DlgSymbolSetSelect::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgSymbolSetSelect::reject);
    connect(m_add, &QPushButton::clicked, this, &DlgSymbolSetSelect::processAdd);
    connect(m_remove, &QPushButton::clicked, this, &DlgSymbolSetSelect::processRemove);
    connect(m_cruises, &QListWidget::itemSelectionChanged, this, &DlgSymbolSetSelect::selCruises);
}

// The numbers 1, 2 and 3 stand for cruises, stations and samples, here as in updateCountLabel and
// addPlaceholderItem.
QLabel *DlgSymbolSetSelect::countLabel(int list) const
{
    switch (list) {
    case 1: return m_cruiseCount;
    case 2: return m_stationCount;
    case 3: return m_sampleCount;
    default: return nullptr;
    }
}

// Ownership of the sets goes to the caller. m_sets is emptied afterwards, as the destructor would
// otherwise delete sets the caller now holds. A rejected dialog deletes its sets and returns an
// empty list.
QList<RSymbolSet *> DlgSymbolSetSelect::execForSymbolSets()
{
    if (exec() == Rejected) {
        qDeleteAll(m_sets);
        m_sets.clear();
    }
    QList<RSymbolSet *> result = m_sets;
    m_sets.clear();
    return result;
}

// --- Which stations count ---

bool DlgSymbolSetSelect::stationMatchesCruise(int index, const QString &cruise)
{
    // The criteria read the header into the collection's work station too;
    // reading it there first saves them a second read.
    if (!m_header || m_header->readHeader(index) != HUX::NoErr)
        return false;
    if (m_header->roleValueText(PStation::CruiseRole) != cruise)
        return false;
    if (!m_criteria)
        return true;
    const bool accepted = m_criteria->acceptsStation(index, true, nullptr);
    // An inverting filter has its answer turned round here: a station it does not accept counts,
    // an accepted one does not.
    return m_criteria->isInverting() ? !accepted : accepted;
}

// Skips the read when m_header already stands at the station, as it does right after
// stationMatchesCruise. The outputs may be written even when the result is false, so they count
// only with true.
bool DlgSymbolSetSelect::mapPoint(int index, double *x, double *y)
{
    if (m_header->stationIndex() != index && m_header->readHeader(index) != HUX::NoErr)
        return false;
    const RProjector *projector = m_view->mapWindow() ? m_view->mapWindow()->projector : nullptr;
    const bool geographic = projector && projector->axisType(0) == GeographicAxis;
    *x = m_header->longitude(geographic ? projector : nullptr);
    *y = m_header->roleValue(PStation::LatitudeRole);
    return present(*x) && present(*y);
}

// Cached values are indexed by the station's position in the map's list, not by its station index:
// a station listed third is read at position 2. A station that is not in that list has no surface
// point.
bool DlgSymbolSetSelect::surfacePoint(int index, double *x, double *y)
{
    RMapWindow *map = m_view->mapWindow();
    const int position = map ? map->listedStations()->indexOfStation(index) : -1;
    if (position < 0)
        return false;
    double v[2];
    for (int axis = 0; axis < 2; ++axis) {
        RIsoSurfaceVar *iso = m_dataWindow->axisIsoSurface(axis);
        if (!iso)
            return false;
        // A value the window has not computed yet (or computed for the
        // station that stood there before the list changed) reads as not
        // computed.
        v[axis] = iso->cachedValue(position);
    }
    *x = v[0];
    *y = v[1];
    return present(*x) && present(*y);
}

// The returned pointers lead into m_xs and m_ys and hold until the next call, which refills both;
// callers use up one station's values before asking for the next. A station without samples
// succeeds with a count of 0.
bool DlgSymbolSetSelect::sampleValues(int index, const double **x, const double **y, int *n)
{
    HUXVariable *vx = m_dataWindow->variableOfAxis(0), *vy = m_dataWindow->variableOfAxis(1);
    if (!vx || !vy || m_station->readData(index) != HUX::NoErr)
        return false;
    *n = std::max(0, m_station->sampleCount());
    // Copied out: the second look-up may reuse the first one's buffer.
    const double *px = m_station->varValues(vx, true);
    m_xs = px ? QVector<double>(px, px + *n) : QVector<double>();
    const double *py = m_station->varValues(vy, true);
    m_ys = py ? QVector<double>(py, py + *n) : QVector<double>();
    if (*n > 0 && (!px || !py))
        return false;
    *x = m_xs.constData();
    *y = m_ys.constData();
    return true;
}

// Tells whether the station would give at least one point. For samples, both values have to be
// present in the same sample; an X in one and a Y in another do not make a point.
bool DlgSymbolSetSelect::stationHasData(int index)
{
    double x, y;
    switch (m_kind) {
    case MapPoints: return mapPoint(index, &x, &y);
    case SurfacePoints: return surfacePoint(index, &x, &y);
    case SamplePoints: {
        const double *px, *py;
        int n = 0;
        if (!sampleValues(index, &px, &py, &n))
            return false;
        for (int i = 0; i < n; ++i)
            if (present(px[i]) && present(py[i]))
                return true;
        return false;
    }
    case NoPoints: break;
    }
    return false;
}

const HUXCruiseInfo *DlgSymbolSetSelect::cruiseInfo(const QString &label) const
{
    return m_cruiseMap ? m_cruiseMap->value(label, nullptr) : nullptr;
}

// --- The lists ---

bool DlgSymbolSetSelect::isPlaceholder(const QListWidgetItem *item)
{
    // Needs both the fixed text and the cleared flags, so a normal item with that text is not
    // mistaken for a placeholder. Null gives false, which lets callers pass item(0) of an empty
    // list.
    return item && (item->text() == allStationsText() || item->text() == allSamplesText()) &&
           item->flags() == Qt::NoItemFlags;
}

// One chosen cruise lists its stations, several put one placeholder for all of them, none leaves
// the list empty.
void DlgSymbolSetSelect::selCruises()
{
    // Off while the list is emptied and refilled; selStations is called once at the end instead,
    // when the stations are complete.
    disconnect(m_stations, &QListWidget::itemSelectionChanged, this,
               &DlgSymbolSetSelect::selStations);
    m_stations->clear();
    const QList<QListWidgetItem *> chosen = m_cruises->selectedItems();
    if (chosen.size() == 1)
        fillStations(chosen.first()->text());
    else if (chosen.size() > 1)
        addPlaceholderItem(2);
    updateCountLabel(1);
    selStations();
}

void DlgSymbolSetSelect::selStations()
{
    disconnect(m_samples, &QListWidget::itemSelectionChanged, this,
               &DlgSymbolSetSelect::selSamples);
    m_samples->clear();
    const QList<QListWidgetItem *> chosen = m_stations->selectedItems();
    if (chosen.size() == 1)
        fillSamples(stationIndexOfItem(chosen.first()->text()));
    else if (chosen.size() > 1 || isPlaceholder(m_stations->item(0)))
        addPlaceholderItem(3);
    updateCountLabel(2);
    updateCountLabel(3);
}

void DlgSymbolSetSelect::selSamples()
{
    updateCountLabel(3);
}

// Scans for usable stations and gives up listing them at ListBudget. Reaching the budget exactly
// already counts: were it 3, two stations would be listed and three replaced by the placeholder.
void DlgSymbolSetSelect::fillStations(const QString &cruise)
{
    const HUXCruiseInfo *info = cruiseInfo(cruise);
    QVector<int> usable;
    int remaining = ListBudget;
    if (info) {
        for (int i = info->firstStationIndex(); i <= info->lastStationIndex() && remaining > 0;
             ++i) {
            if (stationMatchesCruise(i, cruise) && stationHasData(i)) {
                usable.append(i);
                --remaining;
            }
        }
    }
    if (remaining == 0) {
        addPlaceholderItem(2);
        return;
    }
    for (int i : qAsConst(usable)) {
        // The scan may have left another station in m_header, so the header is read again for its
        // label.
        if (m_header->readHeader(i) != HUX::NoErr)
            continue;
        // The ID shown is the index plus 1, and stationIndexOfItem takes it back from the text:
        // index 41 shows as ID=42. The two have to change together.
        m_stations->addItem(QStringLiteral("%1 ID=%2").arg(m_header->stationTypeLabel()).arg(i + 1));
    }
    // Selected before the connection is made, so that selCruises alone starts selStations.
    m_stations->selectAll();
    connect(m_stations, &QListWidget::itemSelectionChanged, this,
            &DlgSymbolSetSelect::selStations);
}

void DlgSymbolSetSelect::fillSamples(int index)
{
    QList<QListWidgetItem *> items;
    bool placeholder = false;
    double x, y;
    switch (m_kind) {
    case MapPoints:
        if (mapPoint(index, &x, &y))
            items.append(pointItem(x, y));
        break;
    case SurfacePoints:
        if (surfacePoint(index, &x, &y))
            items.append(pointItem(x, y));
        break;
    case SamplePoints: {
        const double *px, *py;
        int n = 0;
        if (!sampleValues(index, &px, &py, &n))
            break;
        int remaining = ListBudget;
        for (int i = 0; i < n && !placeholder; ++i) {
            if (remaining == 0) {
                placeholder = true;
            } else if (present(px[i]) && present(py[i])) {
                items.append(pointItem(px[i], py[i]));
                --remaining;
            }
        }
        // Catches the case where the last pair used up the budget, so that exactly ListBudget
        // pairs also give the placeholder, as in fillStations.
        placeholder = placeholder || remaining == 0;
        break;
    }
    case NoPoints: break;
    }
    if (placeholder) {
        // No list owns the items yet, so they are deleted here; addItem below passes them to the
        // list.
        qDeleteAll(items);
        addPlaceholderItem(3);
        return;
    }
    for (QListWidgetItem *item : qAsConst(items))
        m_samples->addItem(item);
    m_samples->selectAll();
    connect(m_samples, &QListWidget::itemSelectionChanged, this, &DlgSymbolSetSelect::selSamples);
}

// Without flags the item cannot be selected, so selectedInOrder leaves it out, and selStations and
// processAdd look for it with isPlaceholder.
void DlgSymbolSetSelect::addPlaceholderItem(int list)
{
    auto *item = new QListWidgetItem(list == 2 ? allStationsText() : allSamplesText());
    item->setFlags(Qt::NoItemFlags);
    (list == 2 ? m_stations : m_samples)->addItem(item);
}

// Blank for an empty list and for a placeholder, where a count of 1 would mislead; otherwise a
// text such as 3 out of 12.
void DlgSymbolSetSelect::updateCountLabel(int list)
{
    QLabel *label = countLabel(list);
    QListWidget *lw = list == 1 ? m_cruises : list == 2 ? m_stations : m_samples;
    if (!label)
        return;
    label->clear();
    if (lw->count() > 0 && !isPlaceholder(lw->item(0)))
        label->setText(QStringLiteral("%1 out of %2").arg(lw->selectedItems().size()).arg(lw->count()));
}

// Reads the number after the last equals sign, so one inside the type label does no harm: B ID=42
// gives index 41. Text that is no number gives -1.
int DlgSymbolSetSelect::stationIndexOfItem(const QString &text)
{
    const int at = text.lastIndexOf(QLatin1Char('='));
    bool ok = false;
    const int id = text.mid(at + 1).trimmed().toInt(&ok);
    return ok ? id - 1 : -1;
}

// --- Making sets ---

bool DlgSymbolSetSelect::confirmLargeSet(int limit)
{
    // Any answer but Yes, closing the box included, counts as a refusal.
    return QMessageBox::question(this, QStringLiteral("Symbol Set Selection"),
                                 QStringLiteral("Symbol set contains more than %1 samples! Proceed?")
                                     .arg(limit),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Returns false to make processAdd drop the whole addition, after a refusal or a failed read of
// the samples. A station that merely has no point to give returns true and is passed over.
bool DlgSymbolSetSelect::addStationPoints(int index, QVector<double> *x, QVector<double> *y,
                                          int *remaining, bool *asked)
{
    double px, py;
    switch (m_kind) {
    case NoPoints: return true;
    case MapPoints:
        if (mapPoint(index, &px, &py)) {
            x->append(px);
            y->append(py);
            --*remaining;
        }
        return true;
    case SurfacePoints:
        if (surfacePoint(index, &px, &py)) {
            x->append(px);
            y->append(py);
            --*remaining;
        }
        return true;
    case SamplePoints: break;
    }
    const double *vx, *vy;
    int n = 0;
    if (!sampleValues(index, &vx, &vy, &n))
        return false;
    for (int i = 0; i < n; ++i) {
        if (!present(vx[i]) || !present(vy[i]))
            continue;
        x->append(vx[i]);
        y->append(vy[i]);
        // The count goes on below 0 after a Yes, and the asked flag is shared by all stations of
        // one addition, so the question comes once: with a budget of 3 it would come at the third
        // point.
        if (--*remaining == 0 && !*asked) {
            *asked = true;
            // The set has reached the budget, whichever station it is at.
            if (!confirmLargeSet(ListBudget))
                return false;
        }
    }
    return true;
}

// Names the set after what was chosen: cruise A1 with station B ID=42 gives A1 B, with several
// stations A1 (Multiple Stations).
QString DlgSymbolSetSelect::defaultSetName() const
{
    const QList<QListWidgetItem *> cruises = selectedInOrder(m_cruises);
    if (cruises.size() >= 2)
        return QStringLiteral("Multiple Cruises");
    const QString cruise = cruises.isEmpty() ? QString() : cruises.first()->text();
    const QList<QListWidgetItem *> stations = selectedInOrder(m_stations);
    if (stations.size() >= 2 || isPlaceholder(m_stations->item(0)))
        return QStringLiteral("%1 (Multiple Stations)").arg(cruise);
    QString station = stations.isEmpty() ? QString() : stations.first()->text();
    const int at = station.lastIndexOf(QStringLiteral("ID="));
    if (at >= 0)
        station = station.left(at).trimmed();
    return QStringLiteral("%1 %2").arg(cruise, station);
}

// Takes the points from the sample list if any are selected there. Under a sample placeholder it
// goes one list up and reads the stations itself: the selected ones, or under a station
// placeholder all matching stations of the selected cruises. Listed samples with none selected add
// nothing.
void DlgSymbolSetSelect::processAdd()
{
    QVector<double> x, y;
    const QList<QListWidgetItem *> samples = selectedInOrder(m_samples);
    if (!samples.isEmpty()) {
        // The points as read, not as rounded for the list.
        for (const QListWidgetItem *item : samples) {
            x.append(item->data(XRole).toDouble());
            y.append(item->data(YRole).toDouble());
        }
    } else if (isPlaceholder(m_samples->item(0))) {
        // One budget for the whole addition, across stations and cruises.
        int remaining = ListBudget;
        bool asked = false;
        const QList<QListWidgetItem *> stations = selectedInOrder(m_stations);
        if (!stations.isEmpty()) {
            for (const QListWidgetItem *item : stations)
                if (!addStationPoints(stationIndexOfItem(item->text()), &x, &y, &remaining, &asked))
                    return;
        } else if (isPlaceholder(m_stations->item(0))) {
            for (const QListWidgetItem *item : selectedInOrder(m_cruises)) {
                const QString cruise = item->text();
                const HUXCruiseInfo *info = cruiseInfo(cruise);
                if (!info)
                    return;
                for (int i = info->firstStationIndex(); i <= info->lastStationIndex(); ++i)
                    if (stationMatchesCruise(i, cruise) &&
                        !addStationPoints(i, &x, &y, &remaining, &asked))
                        return;
            }
        }
    }
    RWindow *w = m_view ? m_view->window(m_windowId, true) : nullptr;
    if (x.isEmpty() || !w)
        return;
    const QString name = defaultSetName();
    auto *set = new RSymbolSet(w, x.constData(), y.constData(), x.size(), 0, 2.5, 12, 0, 0, 0, 0,
                               2, 0, true, name, true, true, false);
    // Set and list item are appended together: row i of m_selected belongs to m_sets[i], on which
    // processRemove and accept rely.
    m_sets.append(set);
    auto *item = new QListWidgetItem(name);
    item->setToolTip(QStringLiteral("Double-click item to rename."));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    m_selected->addItem(item);
}

// The row is looked up anew for each item because a removal shifts the rows behind it: with rows 1
// and 3 selected, the second item stands at row 2 once row 1 is gone. The set leaves m_sets at the
// same row, which keeps both lists in step.
void DlgSymbolSetSelect::processRemove()
{
    for (QListWidgetItem *item : m_selected->selectedItems()) {
        const int r = m_selected->row(item);
        if (r >= 0 && r < m_sets.size())
            delete m_sets.takeAt(r);
        delete m_selected->takeItem(r);
    }
}

void DlgSymbolSetSelect::accept()
{
    // Names may have been edited in the list, so they reach the sets only here, before the dialog
    // closes and execForSymbolSets hands the sets over.
    for (int i = 0; i < m_selected->count() && i < m_sets.size(); ++i) {
        m_sets[i]->addToLegends = true;
        m_sets[i]->text = m_selected->item(i)->text();
    }
    RDialog::accept();
}
