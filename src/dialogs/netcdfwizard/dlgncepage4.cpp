/*
 * Samples the station positions of a netCDF reader onto a small map and lets the user narrow the
 * index range of its dimensions. The constructor loads the coordinates, remembers the starting
 * subsets and then builds map, window and painter, all of which redraw needs in place. A dimension
 * subset, a finished zoom and the return to the full domain change the reader first and then call
 * redraw, which takes count, list and dots from the reader again. Zooming is asynchronous:
 * processZoom locks the controls and starts a zoomer, and zoomFinish unlocks them and applies the
 * rectangle.
 */
#include "dlgncepage4.h"

#include "appstatus.h"
#include "dlgncemulation.h"
#include "dlgncsubsetdim.h"
#include "geodesy.h"
#include "ncreading.h"
#include "rcollection.h"
#include "rdialog.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rnetcdffilereader.h"
#include "rpixmapwidget.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "rzoomernormal.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QFrame *page4MakeLine(QWidget *parent, const char *name, int y)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(10, y, 771, 20);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton *page4MakeButton(QWidget *parent, const QString &text, const char *name, int x, int y, int w)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 30);
    // A push button in a dialog is auto-default unless told otherwise, so Enter could trigger
    // whichever one has the focus.
    b->setAutoDefault(false);
    return b;
}

// The colour index of the station dots in the window's palette.
constexpr double DotColor = 2.0;

} // namespace

DlgNcePage4::DlgNcePage4(DlgNcEmulation *wizard)
    : QWidget(wizard), m_wizard(wizard), m_collection(wizard->collection()), m_reader(wizard->reader())
{
    setGeometry(0, 0, 794, 470);
    (new QLabel(tr("<b>Subset Dimensions (Step 4 of 4)</b>"), this))->setGeometry(10, 10, 631, 22);
    page4MakeLine(this, "line", 30);
    page4MakeLine(this, "line2", 450);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("textLabel1"));
    m_info->setGeometry(10, 50, 771, 41);
    m_info->setWordWrap(true);
    auto *listLabel = new QLabel(tr("NetCDF dimensions"), this);
    listLabel->setObjectName(QStringLiteral("textLabel2"));
    listLabel->setGeometry(10, 112, 230, 22);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("nccoordList"));
    m_list->setGeometry(10, 140, 230, 260);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_subsetButton = page4MakeButton(this, tr("Subset Dimension"), "subsetButton", 10, 410, 230);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frMap"));
    m_frame->setGeometry(260, 130, 520, 260);
    m_zoomButton = page4MakeButton(this, tr("Zoom into Map"), "zoomButton", 340, 410, 141);
    m_fdButton = page4MakeButton(this, tr("Full Domain"), "fdButton", 530, 410, 141);

    connect(m_subsetButton, &QPushButton::clicked, this, &DlgNcePage4::processSubset);
    // The lambda drops the clicked item, because processSubset works from the current row of the
    // list.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { processSubset(); });
    connect(m_zoomButton, &QPushButton::clicked, this, &DlgNcePage4::processZoom);
    connect(m_fdButton, &QPushButton::clicked, this, &DlgNcePage4::processFullDomain);
    connect(m_list, &QListWidget::itemClicked, this, &DlgNcePage4::lbDimension);

    // Without a main window m_packages stays null, and the map is then drawn with neither a
    // package nor an automatic resolution.
    if (RViewHost *host = RDialog::mainWindow())
        m_packages = host->mapPackageSet();

    if (m_collection)
        m_collection->discardInventory();
    if (m_reader) {
        m_reader->setUpCoordinates();
        m_reader->coordinateIndices(&m_lonVar, &m_latVar, &m_lonDim, &m_latDim);
        // Both coordinate variables are needed for a position. Without them the page still shows
        // count and list, but redraw stops before the map and the zoom button stays disabled.
        m_canMap = m_lonVar >= 0 && m_latVar >= 0;
        // The page reads nothing but the positions; the other variables
        // are read when the collection asks for them.
        for (int var : {m_lonVar, m_latVar})
            if (RNcVariable *v = m_reader->variable(var))
                m_reader->loadVariableValues(*v);
        for (const RNcVariable *v : m_reader->variables())
            if (v->isUsable)
                m_usedVariables.append(v->varid);
        if (m_canMap)
            m_reader->dataDomain(m_domain, false);
        // These copies are what processFullDomain restores, so they must be taken before the
        // redraw at the end of the constructor, which may thin the subsets. If longitude and
        // latitude share one dimension it is saved twice with equal values, which does no harm on
        // restoring.
        for (int dim : {m_lonDim, m_latDim})
            if (const RNcDimension *d = m_reader->dimension(dim))
                m_initialSubsets.append({dim, d->strtIDX, d->incIDX, d->endIDX});
    }
    // Preset to the whole globe, so the map has a defined range even when there is no reader to
    // supply a domain.
    double lonMin = -180, lonMax = 180, latMin = -90, latMax = 90;
    m_domain.mapRange(&lonMin, &lonMax, &latMin, &latMax, true);

    m_picture = new RPixmapWidget(m_frame);
    m_picture->setMouseTracking(true);
    m_pixmap = m_picture->pixmap();
    m_map = std::make_unique<RGeographicMap>(lonMin, lonMax, latMin, latMax, 0, -1000.0, -1000.0);
    if (m_packages)
        m_map->setPackage(m_packages->package(QStringLiteral("Terrafine")));
    // The window keeps working with the raw map pointer and the picture's pixmap, so both have to
    // exist first and outlive it.
    m_window = new RWindow(nullptr, m_map.get(), 40.0, 1.5, 20.0, 0.5, m_pixmap);
    m_painter = new QPainter(m_pixmap);
    // The buffers get their full size once: redraw writes them by index and never appends.
    m_lons.assign(BufferSize, 0.0);
    m_lats.assign(BufferSize, 0.0);
    redraw(true);
}

DlgNcePage4::~DlgNcePage4()
{
    // A zoom still running (the dialog closed meanwhile) puts the picture
    // back through the painter when it ends: it goes while both live.
    qDeleteAll(m_picture->findChildren<RZoomer *>());
    // The painter is open on the pixmap that m_picture supplies, so it has to end before the
    // picture is deleted. The window goes before the map it was built on. Deleting m_picture by
    // hand also takes it out of its parent frame, so Qt does not delete it again.
    delete m_painter;
    delete m_window;
    delete m_picture;
    m_map.reset();
}

const QPixmap *DlgNcePage4::pixmap() const
{
    return m_pixmap;
}

// Draws the first n buffered positions as one batch. The longitudes are first shifted in place to
// suit the current map range, which is fine because the next batch overwrites them. m_drawn counts
// the positions handed over, whether or not they fall inside the window.
void DlgNcePage4::flushPositions(int n)
{
    if (n <= 0)
        return;
    const RGeographicMap *map = m_map.get();
    double lonMin, lonMax, latMin, latMax;
    map->getRange(&lonMin, &lonMax, &latMin, &latMax);
    adjustLongitudes(lonMin, lonMax, m_lons.data(), n, 2);
    m_window->drawValidStationMarks(m_painter, nullptr, n, m_lons.data(), m_lats.data(), nullptr, 0,
                                    m_dotSize, DotColor, 0, 0);
    m_drawn += n;
}

// Rebuilds everything visible from the reader's present subsets. With thin set, the reader may
// coarsen them to respect StationLimit; otherwise only the count is refreshed, so an increment the
// user has just chosen is kept.
void DlgNcePage4::redraw(bool thin)
{
    if (!m_reader)
        return;
    if (thin)
        m_reader->thinToStationLimit(StationLimit);
    else
        m_reader->updateStationCount();
    const int n = m_reader->stationCount(nullptr, nullptr);
    m_info->setText(tr("%1 stations. You can reduce the number of stations by subsetting one or more "
                       "dimensions or by zooming into the map.")
                        .arg(n));

    // m_rows has to stay parallel to the list. Unused dimensions are skipped, so a row is not a
    // dimension index: with dimensions 0 and 2 in use, row 1 stands for dimension 2.
    m_list->clear();
    m_rows.clear();
    for (const RNcDimension *d : m_reader->dimensions()) {
        if (!d->isUsed)
            continue;
        m_rows.append(d->index);
        m_list->addItem(QStringLiteral("%1[%2]  use[%3:%4:%5]")
                            .arg(ncText(d->name))
                            .arg(d->fullLength)
                            .arg(d->strtIDX)
                            .arg(d->incIDX)
                            .arg(d->endIDX));
    }
    // Clearing the list also removed its current row, so there is nothing to subset until
    // lbDimension sees a click.
    m_subsetButton->setEnabled(false);
    m_zoomButton->setEnabled(m_canMap);
    m_drawn = 0;
    if (!m_canMap)
        return;

    // Dots shrink with the square root of the station count, so the inked area stays about the
    // same: 60 stations give 15 / sqrt(4) = 7.5 and 1500 give 15 / sqrt(100) = 1.5. Ten or fewer
    // use the fixed 7.5.
    m_dotSize = n > 10 ? 15.0 / std::sqrt(n / 15.0) : 7.5;
    if (m_packages)
        m_map->setResolution(QStringLiteral("(automatic)"), m_packages, true);
    m_pixmap->fill(Qt::white);

    RNcDimension *lonD = m_reader->dimension(m_lonDim);
    RNcDimension *latD = m_reader->dimension(m_latDim);
    if (lonD && latD) {
        // The sampling steers the reader through fixedIndex, which belongs to the shared dimension
        // records, so the old values are kept here and put back after the last read.
        const int64_t savedLon = lonD->fixedIndex;
        const int64_t savedLat = latD->fixedIndex;
        int stored = 0;
        auto take = [&]() {
            double lon, lat;
            // An index without a usable position is skipped and takes up no buffer slot.
            if (!m_reader->positionAtCurrentIndices(&lon, &lat))
                return;
            m_lons[static_cast<size_t>(stored)] = lon;
            m_lats[static_cast<size_t>(stored)] = lat;
            if (++stored == BufferSize) {
                flushPositions(stored);
                stored = 0;
            }
        };
        // Gives a step that visits at most the requested number of parts. It is a multiple of the
        // increment, so only indices of the subset are hit. For 0 to 9999 with increment 3 and
        // 1500 parts: 9999 / 3 = 3333, 3333 / 1500 + 1 = 3, step 9, which makes 1112 positions.
        auto stepOf = [](const RNcDimension *d, int64_t parts) {
            const int64_t stride = std::max<int64_t>(d->incIDX, 1);
            return stride * ((std::max<int64_t>(d->endIDX - d->strtIDX, 0) / stride) / std::max<int64_t>(parts, 1) + 1);
        };
        // With one shared station dimension a single index selects both coordinates; otherwise the
        // two dimensions span a grid and every sampled pair is visited.
        if (lonD == latD) {
            m_lonStep = m_latStep = stepOf(lonD, BufferSize);
            for (int64_t i = lonD->strtIDX; i <= lonD->endIDX; i += m_lonStep) {
                lonD->fixedIndex = i;
                take();
            }
        } else {
            // A window too small for one pixel column still draws one.
            const QRect r = m_window->plotRect;
            // The grid is sampled in proportion to the plot's share of the pixmap, 250 columns and
            // 125 rows for a full one. A plot 400 wide in a pixmap 500 wide gets 400 * 250 / 500 =
            // 200 columns.
            m_cx = std::max(1, m_pixmap->width() > 0 ? (r.width() * 250) / m_pixmap->width() : 1);
            m_cy = std::max(1, m_pixmap->height() > 0 ? (r.height() * 125) / m_pixmap->height() : 1);
            m_lonStep = stepOf(lonD, m_cx);
            m_latStep = stepOf(latD, m_cy);
            for (int64_t i = lonD->strtIDX; i <= lonD->endIDX; i += m_lonStep) {
                lonD->fixedIndex = i;
                for (int64_t j = latD->strtIDX; j <= latD->endIDX; j += m_latStep) {
                    latD->fixedIndex = j;
                    take();
                }
            }
        }
        // Draws the partly filled last batch; a count of 0 returns at once.
        flushPositions(stored);
        lonD->fixedIndex = savedLon;
        latD->fixedIndex = savedLat;
    }
    // Runs after the dots, so whatever it paints lies over them.
    m_window->drawCdtTiles(m_painter, nullptr, true, true);
    m_picture->update();
}

void DlgNcePage4::lbDimension(QListWidgetItem *)
{
    if (m_list->currentRow() >= 0)
        m_subsetButton->setEnabled(true);
}

// Lets the user edit the dimension of the current row. The dialog writes into the reader's record
// itself and reports acceptance only for a real change, so a cancelled or unchanged dialog costs
// no redraw.
void DlgNcePage4::processSubset()
{
    const int row = m_list->currentRow();
    if (!m_reader || row < 0 || row >= m_rows.size())
        return;
    const int dimIndex = m_rows.at(row);
    DlgNCSubsetDim dialog(this, m_collection, m_reader, dimIndex);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RNcDimension *d = m_reader->dimension(dimIndex);
    if (!d)
        return;
    const int64_t stride = std::max<int64_t>(d->incIDX, 1);
    d->length = d->endIDX < d->strtIDX ? 0 : (d->endIDX - d->strtIDX) / stride + 1;
    // The primary variable is selected again once its lead dimension has a new length, before
    // redraw asks for the count. An index of -1 means there is none.
    if (d->isLeadDim) {
        int var = -1;
        m_reader->getPrimaryVariable(&var, nullptr, nullptr);
        if (var >= 0)
            m_reader->selectPrimaryVariable(var);
    }
    // No thinning here: the user's own range and increment stand, even if the count exceeds
    // StationLimit.
    redraw(false);
}

// Only starts the zoom and returns. The listed controls stay disabled until zoomFinish, so that
// the wizard cannot be left or a subset changed while the zoomer is using window, pixmap and
// painter.
void DlgNcePage4::processZoom()
{
    m_list->clearSelection();
    for (QWidget *w : std::initializer_list<QWidget *>{m_wizard->cancelButton(), m_wizard->backButton(),
                                                       m_wizard->helpButton(), m_wizard->finishButton(),
                                                       m_list, m_subsetButton, m_zoomButton})
        w->setEnabled(false);
    double x0, x1, y0, y1;
    m_window->getDataRange(&x0, &x1, &y0, &y1, false);
    RZoomerNormal *zoomer =
        newNormalZoomer(m_picture, m_window, x0, y1, x1, y0, m_pixmap, m_painter, AppStatus::Zooming);
    if (RViewHost *host = RDialog::mainWindow())
        zoomer->setStatusLabel(host->statusBarLabel(0), host->statusBarLabel(1));
    connect(zoomer, &RZoomer::zoomFinished, this, &DlgNcePage4::zoomFinish);
}

// Undoes the locking of processZoom. The subset button comes back too: clearing the selection
// leaves the list's current row in place, and processSubset turns away a missing one.
void DlgNcePage4::enableAfterZoom()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_wizard->cancelButton(), m_wizard->backButton(),
                                                       m_wizard->helpButton(), m_wizard->finishButton(),
                                                       m_list, m_subsetButton})
        w->setEnabled(true);
    m_zoomButton->setEnabled(m_canMap);
}

// The order matters: the projected range is derived from the map's new range, and the placement is
// updated last from both. If no projected range can be had, the window keeps its old one.
void DlgNcePage4::setMapRange(double lonMin, double lonMax, double latMin, double latMax)
{
    m_map->setRange(lonMin, lonMax, latMin, latMax);
    double x0, x1, y0, y1;
    if (m_map->projectedRange(&x0, &x1, &y0, &y1))
        m_window->setProjectedRange(x0, x1, y0, y1);
    m_window->updateMapPlacement();
}

// Unlocks the controls first, so every early return leaves the page usable. A left edge at or
// below -1e10 is taken as no zoom at all.
void DlgNcePage4::zoomFinish(RWindow *, QRectF rect)
{
    enableAfterZoom();
    if (!m_reader || rect.left() <= -1e10) {
        m_picture->update();
        return;
    }
    double x0 = rect.left();
    double x1 = rect.left() + rect.width();
    double y0 = rect.top();
    double y1 = rect.top() + rect.height();
    double cx0, cx1, cy0, cy1;
    // A rectangle equal to the present range would only repeat the same subset. Minimum and
    // maximum are compared because the rectangle's sides may run in either direction.
    m_window->getDataRange(&cx0, &cx1, &cy0, &cy1, false);
    if (std::min(x0, x1) == std::min(cx0, cx1) && std::max(x0, x1) == std::max(cx0, cx1)
        && std::min(y0, y1) == std::min(cy0, cy1) && std::max(y0, y1) == std::max(cy0, cy1)) {
        m_picture->update();
        return;
    }
    // From the window's projected units to longitudes and latitudes.
    double xs[2] = {x0, x1};
    double ys[2] = {y0, y1};
    m_map->unproject(2, xs, ys);
    double lonMin, lonMax, latMin, latMax;
    m_map->getRange(&lonMin, &lonMax, &latMin, &latMax);
    // On a map that starts west of 0, longitudes past its east edge are brought back by a full
    // turn: on a map from -180 to 180, 190 becomes -170. Otherwise the box test would look on the
    // wrong side.
    if (lonMin < 0)
        for (double &x : xs)
            if (x > lonMax)
                x -= 360.0;
    const double west = std::min(xs[0], xs[1]);
    const double east = std::max(xs[0], xs[1]);
    const double south = std::min(ys[0], ys[1]);
    const double north = std::max(ys[0], ys[1]);
    // The map range is set before redraw, which takes the plot size and the longitude shift from
    // it.
    setMapRange(west, east, south, north);
    m_reader->subsetToBox(west, east, south, north, StationLimit);
    redraw(true);
}

// Undoes zooms and subsets on the longitude and latitude dimensions; subsets on other dimensions
// stay. Without a usable domain nothing is changed.
void DlgNcePage4::processFullDomain()
{
    if (!m_reader)
        return;
    double lonMin, lonMax, latMin, latMax;
    if (!m_domain.mapRange(&lonMin, &lonMax, &latMin, &latMax, false))
        return;
    // The domain was found from sampled positions, so a box test against it
    // could drop stations at its edges: the subsets the page started with
    // come back instead.
    for (const SavedSubset &s : m_initialSubsets)
        if (RNcDimension *d = m_reader->dimension(s.dim)) {
            d->strtIDX = s.first;
            d->incIDX = s.stride;
            d->endIDX = s.last;
            d->length = s.last < s.first ? 0 : (s.last - s.first) / std::max<int64_t>(s.stride, 1) + 1;
        }
    setMapRange(lonMin, lonMax, latMin, latMax);
    // Thinning is asked for again, since the restored subsets are those from before the
    // constructor's first redraw.
    redraw(true);
}
