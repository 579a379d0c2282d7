/*
 * Draws a view's station map and keeps the list of stations visible on it, which picking, the
 * section, the clipboard listing and the statistics all work from. A draw paints background and
 * map layers, then either lists the stations anew through the station filter or repaints the ones
 * already listed, and last puts the section and pick labels on top. Bit 0 of the redraw levels
 * chooses between the two: settings that change the listing set it, and a finished listing clears
 * it. A new listing also drops the statistics, which are computed again when next asked for. The
 * window works with a view, whose selection and host it then uses, or alone, with its own
 * selection and without dialogs.
 */
#include "rmapwindow.h"

#include "rcolorbar.h"

#include "dialoghelpers.h"
#include "rdrvdvariableset.h"
#include "rcanvas.h"
#include "rgazetteer.h"
#include "rview.h"
#include "rviewhost.h"

#include "huxcruiseinfo.h"
#include "pcollectioninventory.h"
#include "pstation.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rcolorbar.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rhistogram.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rwindowdatacopy.h"
#include "rwindowfield.h"
#include "windowfieldset.h"

#include "calendar.h"
#include "scales.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

const QString RMapWindow::AutomaticResolution = QStringLiteral("(automatic)");

// Shared by every map window, since it is static. Only the cross on the current station is drawn
// in it; the marks of highlighted stations take their colour from markColor.
int RMapWindow::s_highlightColor = 12;

namespace {

// The share of the map's range by which stations on its edges count as on
// the map (the projector's test leaves out the right and bottom edges).
constexpr double EdgeTolerance = 1e-9;

// Marks a position or time that is not known. Listing and statistics compare with it exactly, so
// it has to be passed on unchanged; the current-station marker uses the wider test of -1e9 and
// below, which catches it too.
constexpr double Missing = -1e10;

// Progress tasks of the application's table.
constexpr int TaskCopyToClipboard = 8;
constexpr int TaskDrawStationMap = 14;
constexpr int CopyProgressLines = 20000;

// The key of the "No valid station found." hint in the record of hints shown.
const char *const NoValidStationKey = "MsgNoValidStation";

const int CruiseColors[16] = {4, 1, 3, 6, 8, 0, 12, 2, 9, 14, 5, 13, 10, 11, 7, 4};

// The colour of highlight marks: the highlight red, unless the stations
// themselves are drawn in it or in a colour close to it.
int markColor(int symbolColor)
{
    return symbolColor == 4 || symbolColor == 12 ? 2 : 12;
}

} // namespace

RMapWindow::RMapWindow(RView *view, RCollection *collection, RProgress *progress,
                       RGeographicMap *map, double width, double x, double height, double y,
                       QPaintDevice *device)
    : QObject(nullptr),
      // The view's canvas window owns the map window; standing alone it has
      // no owner.
      RWindow(view ? view->canvasWindow() : nullptr, map, width, x, height, y, device),
      RGObject(this, RGObject::MapWindow, false, false, true),
      m_view(view),
      m_progress(progress),
      m_device(device),
      m_stationPoints(0, this),
      m_pickList(this),
      m_section(this)
{
    init(collection);
}

RMapWindow::~RMapWindow()
{
    // The field set was handed a plain pointer to m_fieldWindow, so it is released here, before
    // the members are destroyed, whatever order they are declared in.
    clearStatistics();
}

// Puts the settings to their defaults and empties the station and pick lists. The axis, symbol and
// annotation style values are the ones the isDefault methods compare with, so a default changed
// here has to be changed there as well.
void RMapWindow::init(RCollection *collection)
{
    m_collection = collection;
    m_lonMin = m_lonMax = m_latMin = m_latMax = 0;
    m_resolutionName = AutomaticResolution;
    m_backgroundColor = -1;
    m_axisColor = 0;
    m_createLabels = true;
    m_drawGrid = true;
    m_symbolType = 0;
    m_symbolColor = 1;
    m_symbolSize = 0.7;
    m_smallSymbolSize = 0.2;
    m_annotationStyle = 0;
    m_annotationFontSize = 10.0;
    // Both levels start out set, so that the first draw lists the stations instead of repainting
    // an empty list.
    m_redrawLevels = QBitArray(2, true);
    m_stationPoints.setOwner(this);
    m_stationPoints.clear();
    m_pickList.clear();
    m_currentStation = -1;
    m_currentSample = -1;
}

// --- Settings ----------------------------------------------------------------

void RMapWindow::setAnnotationStyle(int style, double fontSize)
{
    m_annotationStyle = style;
    m_annotationFontSize = fontSize;
}

// Like the other getters with output pointers, this accepts null for a value the caller does not
// want.
void RMapWindow::getAnnotationStyle(int *style, double *fontSize) const
{
    if (style)
        *style = m_annotationStyle;
    if (fontSize)
        *fontSize = m_annotationFontSize;
}

void RMapWindow::setAxisSettings(bool createLabels, bool drawGrid, int colour)
{
    m_createLabels = createLabels;
    m_drawGrid = drawGrid;
    m_axisColor = colour;
}

void RMapWindow::getAxisSettings(bool *createLabels, bool *drawGrid, int *colour) const
{
    if (createLabels)
        *createLabels = m_createLabels;
    if (drawGrid)
        *drawGrid = m_drawGrid;
    if (colour)
        *colour = m_axisColor;
}

void RMapWindow::setBackgroundColor(int colour)
{
    m_backgroundColor = colour;
}

void RMapWindow::getBackgroundColor(int *colour) const
{
    if (colour)
        *colour = m_backgroundColor;
}

// Stores the values as given. A negative colour other than ColorByCruise is raised to 0 only when
// the symbols are drawn.
void RMapWindow::setSymbol(int type, int colour, double size, double smallSize)
{
    m_symbolType = type;
    m_symbolColor = colour;
    m_symbolSize = size;
    m_smallSymbolSize = smallSize;
}

void RMapWindow::getSymbol(int *type, int *colour, double *size, double *smallSize) const
{
    if (type)
        *type = m_symbolType;
    if (colour)
        *colour = m_symbolColor;
    if (size)
        *size = m_symbolSize;
    if (smallSize)
        *smallSize = m_smallSymbolSize;
}

// Only the style is looked at: style 0 with another font size still counts as default.
bool RMapWindow::isDefaultAnnotationStyle() const
{
    return m_annotationStyle == 0;
}

bool RMapWindow::isDefaultAxisSettings() const
{
    return m_createLabels && m_drawGrid && m_axisColor == 0;
}

// The sizes are compared exactly, which works because init assigns the same literals; a size that
// went through rounding would count as changed.
bool RMapWindow::isDefaultSymbol() const
{
    return m_symbolType == 0 && m_symbolColor == 1 && m_symbolSize == 0.7
           && m_smallSymbolSize == 0.2;
}

// A colour of 32 or above is ignored and the earlier one stays in force.
void RMapWindow::setHighlightColor(int colour)
{
    if (colour < 32)
        s_highlightColor = colour;
}

int RMapWindow::highlightColor()
{
    return s_highlightColor;
}

// Slashes are removed before the comparison, so with "ab" in force the name "a/b" counts as
// unchanged. Only the name is stored here: the map learns of it when setDomain passes it on, or
// when the caller sets it on the map itself.
bool RMapWindow::setResolutionName(QString name)
{
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('/'));
    if (name == m_resolutionName)
        return false;
    m_resolutionName = name;
    return true;
}

HUXDomain RMapWindow::domain() const
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (projector)
        projector->getRange(&x0, &x1, &y0, &y1);
    return HUXDomain(x0, x1, y0, y1);
}

// Sorts the extent along x (axis 0) or y (axis 1) into classes from wide to narrow: a span of 360
// gives 1, 10 gives 2, 1 gives 3 and 0.2 gives 4. Class 0 stands for 400 and more, and is also the
// answer without a projector or for another axis.
int RMapWindow::domainSizeClass(int axis) const
{
    if (!projector || (axis != 0 && axis != 1))
        return 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    projector->getRange(&x0, &x1, &y0, &y1);
    const double span = axis == 0 ? std::fabs(x1 - x0) : std::fabs(y1 - y0);
    if (span >= 400)
        return 0;
    if (span >= 30)
        return 1;
    if (span >= 2.5)
        return 2;
    if (span >= 0.5)
        return 3;
    return 4;
}

// Returns true only if the projection, the range or the resolution really changed, so the caller
// can tell whether a repaint is due. Without a map nothing is done. Every step is tried even when
// an earlier one has already changed something.
bool RMapWindow::setDomain(double lonMin, double lonMax, double latMin, double latMax,
                           bool recentre)
{
    RGeographicMap *map = geographicMap();
    if (!map)
        return false;
    bool changed = false;
    if (recentre) {
        const int kind = map->projectionKind();
        // Only projection kind 5 is centred on the new range: longitudes -60 to 20 and latitudes 0
        // to 40 give the centre -20, 20. The other kinds are centred on 0, 0.
        const double lonCentre = kind == 5 ? (lonMin + lonMax) / 2 : 0.0;
        const double latCentre = kind == 5 ? (latMin + latMax) / 2 : 0.0;
        changed = map->setProjectionParameters(kind, lonCentre, latCentre);
    }
    if (setRange(lonMin, lonMax, latMin, latMax)) {
        changed = true;
        if (m_gazetteer)
            m_gazetteer->resetSavedArea();
    }
    if (map->setResolution(m_resolutionName, m_packageSet, true))
        changed = true;
    if (!changed)
        return false;
    // A different range or projection moves stations in or out of the map and changes their device
    // positions, so the list has to be built again and the saved image is of no more use.
    m_redrawLevels.fill(true);
    resetSavedArea();
    return true;
}

// A level includes the ones above it: 0 sets both bits and makes the next draw list the stations
// anew, while 1 sets only the second bit and keeps the list and the saved image. Other levels are
// ignored.
void RMapWindow::markForRedraw(int level)
{
    if (level < 0 || level > 1)
        return;
    for (int i = level; i < m_redrawLevels.size(); ++i)
        m_redrawLevels.setBit(i);
    if (level == 0)
        resetSavedArea();
}

// With a view its selection counts; the window's own copy is read only when the window stands
// alone.
int RMapWindow::currentStation() const
{
    return m_view ? m_view->currentStation() : m_currentStation;
}

int RMapWindow::currentSample() const
{
    return m_view ? m_view->currentSample() : m_currentSample;
}

void RMapWindow::drawCurrentStationMarker(QPainter *painter, QSize deviceSize)
{
    const int station = currentStation();
    if (!painter || !restored || station < 0 || !m_collection || !projector)
        return;
    RCollectionInventory *inventory = m_collection->inventory();
    // The selection is kept apart from the collection, so the index is checked against the station
    // count before positions are read with it.
    if (!inventory || station >= m_collection->stationCount())
        return;
    double x = 0, y = 0;
    // Longitudes are asked for in the map's own domain, so that a station stored at 350 falls at
    // -10 on a map from -180 to 180. The qualified call below names the base class's
    // stationLatitudes explicitly.
    inventory->stationLongitudes(&x, 1, &station, longitudeDomain());
    inventory->HUXCollectionInventory::stationLatitudes(&y, 1, &station);
    if (x <= -1e9 || y <= -1e9 || !projector->project(x, y))
        return;
    RWindowStateSaver saver(this, deviceSize.width(), deviceSize.height(), 1.0, false);
    painter->save();
    setPainterClip(painter, -1, -1);
    // The mark takes its colour from the palette of the owning window, or from the map's own when
    // it has no owner.
    RWindow *canvas = owner ? owner : this;
    drawCrossMark(painter, x, y, canvas->palette.colorAt(s_highlightColor), highlightPenWidth());
    painter->restore();
}

// Marks a position that need not belong to any station of the collection, so its coordinates are
// checked here: infinite, missing or out-of-range values draw nothing. With colouring by cruise
// there is no cruise to go by, and the colour of cruise 0 is used. The symbol is never smaller
// than size 1.
void RMapWindow::drawImportedStation(QPainter *painter, QSize deviceSize, double longitude,
                                     double latitude)
{
    if (!painter || !restored || !projector || !std::isfinite(longitude) || !std::isfinite(latitude)
        || longitude <= -1e9 || latitude <= -1e9 || std::fabs(latitude) > 90.0)
        return;
    const double *domain = longitudeDomain();
    // Brings the longitude within one turn and then shifts it by 360 at most once. On a map from
    // -180 to 180, 350 becomes -10 and -190 becomes 170; a position still off the map is left to
    // the projector to reject.
    double x = std::fmod(longitude, 360.0);
    if (x < domain[0])
        x += 360.0;
    else if (x > domain[1])
        x -= 360.0;
    double y = latitude;
    if (!projector->project(x, y))
        return;
    RWindowStateSaver saver(this, deviceSize.width(), deviceSize.height(), 1.0, false);
    painter->save();
    setPainterClip(painter, -1, -1);
    const int colour = m_symbolColor == ColorByCruise ? cruiseColor(0) : std::max(0, m_symbolColor);
    drawSymbols(painter, nullptr, &x, &y, 1, m_symbolType, std::max(1.0, m_symbolSize), colour, 0, 0,
                colour);
    painter->restore();
}

// A sample means nothing without its station, so a negative station also resets the sample to -1.
void RMapWindow::setCurrentSelection(int station, int sample)
{
    m_currentStation = station;
    m_currentSample = station < 0 ? -1 : sample;
}

// The second modulo keeps the index in range for negative ids, where % gives a negative remainder:
// id -1 gives entry 15, and id 18 gives entry 2, colour 3.
int RMapWindow::cruiseColor(int cruiseId)
{
    return CruiseColors[((cruiseId % 16) + 16) % 16];
}

// A tenth of the stations, held between MinChunk and MaxChunk. listStations divides by the result
// and sizes its buffers with it, so MinChunk has to stay positive.
int RMapWindow::chunkSize(int n)
{
    return std::max(MinChunk, std::min(n / 10, MaxChunk));
}

// Returns the window's own array, lower limit first, even if the projector's range runs the other
// way. Each call refills that same array, so a pointer kept from earlier shows the new values.
// Without a projector the last values remain.
const double *RMapWindow::longitudeDomain()
{
    double y0 = 0, y1 = 0;
    if (projector)
        projector->getRange(&m_lonDomain[0], &m_lonDomain[1], &y0, &y1);
    if (m_lonDomain[0] > m_lonDomain[1])
        std::swap(m_lonDomain[0], m_lonDomain[1]);
    return m_lonDomain;
}

// --- Drawing -------------------------------------------------------------------

void RMapWindow::draw(QPainter *painter, RPostScriptWriter *writer)
{
    if (writer) {
        writer->beginGroup(QStringLiteral("MapWindow"), true);
        beginPostScript(writer);
    }
    deleteGraphicsObjects(-2);
    // Has to come before the section is computed: a new listing in here clears the section's
    // stations and fills the list of shown stations that the section can ask for.
    drawContents(painter, writer);
    if (m_section.isDefined() && !m_section.isComputed())
        m_section.computeStations();
    drawSectionAndPicks(painter, writer);
    // Output that does not go to the screen leaves the flag alone, so an export does not make the
    // window count as drawn.
    if (onScreen(painter))
        drawn = true;
    if (writer)
        writer->endGroup(QStringLiteral("MapWindow"), true);
}

void RMapWindow::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    draw(p, ps);
}

void RMapWindow::drawSectionAndPicks(QPainter *painter, RPostScriptWriter *writer)
{
    RClipGuard guard(this, painter, false);
    // On screen the section band and the pick labels stay inside the
    // window's own area: a band running off the map would otherwise cross
    // the page and the data windows beside it.
    const bool confine = painter && !boundingRect.isEmpty();
    if (confine) {
        painter->save();
        painter->setClipRect(boundingRect);
    }
    if (m_section.isComputed())
        m_section.draw(painter, writer);
    if (m_pickList.count() > 0)
        m_pickList.draw(painter, writer);
    // Undone while guard still exists, so that its destructor finds the painter as it was before
    // the narrower clip.
    if (confine)
        painter->restore();
}

// Paints everything except the section and the pick labels, which is why drawPreview can save the
// result as the plain map that the overlays are later drawn over. The order is the stacking order:
// background, map layers, stations, then frame, stamp, colour bar and legend.
void RMapWindow::drawContents(QPainter *painter, RPostScriptWriter *writer)
{
    const bool screen = onScreen(painter);
    if (screen) {
        // A quarter of a centimetre around the plot, in pixels: at 40 pixels per cm the area grows
        // by 10 on each side.
        const int margin = static_cast<int>(0.25 * xPixelsPerCm);
        addDirtyRect(plotRect.adjusted(-margin, -margin, margin, margin), 0, false);
    }
    const bool objects = writer || fixedLayout;
    // Graphics objects are drawn here only for PostScript output or a fixed layout, in two passes:
    // layer 0 beneath the map and layer 1 above everything else.
    if (objects)
        drawGraphicsObjects(painter, writer, 0);
    {
        // The guard lives only in this block, so its clip holds for the background, layers and
        // stations and has ended when the frame and its labels are drawn.
        RClipGuard guard(this, painter, true);
        if (m_backgroundColor >= 0)
            drawWindowBackground(painter, writer, m_backgroundColor);
        drawMapLayers(painter, writer, false);
        if (m_redrawLevels.testBit(0)) {
            // A new listing changes the section's stations, not its track:
            // they are computed again below.
            m_section.clearStations();
            markDataWindowsForRedraw(0, 4, AnyVariable);
            // A new listing is what the user asked to see: a scrolled page
            // brings the map into view.
            if (RCanvas *canvas = m_view ? m_view->canvas() : nullptr)
                canvas->centerOnWindow(this);
        }
        drawStations(painter, writer);
    }
    drawMapFrame(painter, writer, m_axisColor, sizeClass(), m_drawGrid, m_createLabels, -1.0);
    drawWindowStamp(painter, writer, QStringLiteral("Tidescope"), -1, 0);
    int barMode = 0;
    double barSpacing = 0, barLongSpacing = 0;
    getTicSettings(2, &barMode, &barSpacing, &barLongSpacing);
    if (barMode != 0) {
        RColorBar bar(this, RColorBar::Right, false);
        bar.drawMapLayers(painter, writer, geographicMap(), false, fontSize(), m_axisColor);
    }
    updateLegend();
    if (objects)
        drawGraphicsObjects(painter, writer, 1);
    // The area gathered during the drawing becomes the window's extent, which drawSectionAndPicks
    // clips to and refreshOverlays repairs.
    if (screen)
        boundingRect = dirtyRect;
}

// Returning early without a valid inventory or a projector leaves redraw level 0 set, so the
// listing is made up for at the next draw that has both.
void RMapWindow::drawStations(QPainter *painter, RPostScriptWriter *writer)
{
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid() || !projector)
        return;
    RAntialiasingGuard antialiasing(painter, false);
    if (m_redrawLevels.testBit(0))
        listStations(painter, writer);
    else
        drawListedStations(painter, writer);
}

void RMapWindow::saveWindowImage()
{
    // The canvas keeps the map's image to put it back under moved objects;
    // standing alone the map window keeps it when it draws into a pixmap.
    QPixmap *pixmap = dynamic_cast<QPixmap *>(m_device);
    if (pixmap && !dirtyRect.isEmpty())
        saveRectArea(pixmap, dirtyRect, 2, false, true);
}

// Repaints the stations of the last listing without running the filter again. The list keeps ids
// and device positions, so longitudes, latitudes and cruises are fetched anew by id.
void RMapWindow::drawListedStations(QPainter *painter, RPostScriptWriter *writer)
{
    const int n = m_stationPoints.count();
    if (n == 0)
        return;
    RCollectionInventory *inventory = m_collection->inventory();
    std::vector<double> x(n), y(n);
    std::vector<int> cruises(n);
    const int *ids = m_stationPoints.stationIds.constData();
    inventory->stationLongitudes(x.data(), n, ids, longitudeDomain());
    inventory->HUXCollectionInventory::stationLatitudes(y.data(), n, ids);
    inventory->cruiseIds(cruises.data(), n, ids);
    const double colour = m_symbolColor == ColorByCruise ? ColorByCruise
                                                         : std::max(0, m_symbolColor);
    // drawValidStationMarks colours its runs with the same cruise table.
    drawValidStationMarks(painter, writer, n, x.data(), y.data(), cruises.data(), m_symbolType,
                          m_symbolSize, colour, 0, 0);
    drawCdtTiles(painter, writer, false, true);
    if (onScreen(painter))
        saveWindowImage();
}

// Draws points that are already projected, all in one colour. With colouring by cruise the caller
// therefore has to empty its buffer before the cruise changes. A count of 0 is allowed, which
// listStations relies on for its last call.
void RMapWindow::drawChunk(QPainter *painter, RPostScriptWriter *writer, double *x, double *y,
                           int n, int cruiseId)
{
    if (n <= 0 || (!painter && !writer))
        return;
    const int colour = m_symbolColor == ColorByCruise ? cruiseColor(cruiseId)
                                                      : std::max(0, m_symbolColor);
    drawSymbols(painter, writer, x, y, n, m_symbolType, m_symbolSize, colour, 0, 0, colour);
}

// Gathers once what the test needs for each station. The activity flags are brought up to date
// before the filter is applied to the cruises, and the resulting cruise flags are fetched after
// that. The arrays are borrowed from the inventory, so a test should be used up within the listing
// it was made for.
RMapWindow::StationTest::StationTest(RStationFilter *filter, RCollectionInventory *inventory)
    : m_filter(filter)
{
    if (m_filter) {
        m_filter->updateActivityFlags();
        // The cruise preselection leaves the map range to the station test:
        // its cruise-domain test rejects cruises that do lie on a
        // whole-world map.
        inventory->applyStationFilter(m_filter, false, true);
        m_flags = inventory->cruiseFilterFlags();
        m_defaultFilter = m_filter->isDefault();
        m_inverting = m_filter->isInverting();
    }
    m_days = inventory->stationDays();
    m_times = inventory->stationTimesOfDay();
    m_cruiseIds = inventory->stationCruiseIds();
    m_availability = inventory->availabilityBits();
}

bool RMapWindow::StationTest::operator()(int i, double lon, double lat) const
{
    if (!m_filter)
        return true;
    const int cruise = m_cruiseIds ? m_cruiseIds[i] : 0;
    // A cruise without an entry among the flags counts as kept, leaving the decision to the
    // station test.
    const quint8 flag = m_flags && cruise >= 0 && cruise < m_flags->size()
                            ? static_cast<quint8>(m_flags->at(cruise))
                            : 1;
    // A cruise flag of 0 rejects the station at once, and a default filter accepts the rest
    // without testing them one by one. The inversion then applies to the whole answer, so under an
    // inverting filter the stations of a rejected cruise pass.
    const bool passes =
        flag != 0
        && (m_defaultFilter
            || m_filter->test(i, lon, lat, m_days ? m_days[i] : 0,
                              m_times ? static_cast<qint16>(m_times[i]) : qint16(-32768),
                              m_availability, &flag));
    return m_inverting ? !passes : passes;
}

// The extent of all stations the filter keeps, whether or not the current map range shows them. It
// goes through the same stations as the listing, up to MaxPoints, and returns a
// default-constructed domain when there is no valid inventory.
HUXDomain RMapWindow::validStationDomain()
{
    HUXDomain domain;
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return domain;
    const int n = std::max(0, std::min(m_collection->stationCount(),
                                       static_cast<int>(RStationPointList::MaxPoints)));
    const StationTest passes(m_stationFilter, inventory);
    // The filter's domain is tested in the longitudes the map lists with.
    const double *lonDomain = longitudeDomain();
    for (int i = 0; i < n; ++i) {
        const double lon = inventory->stationLongitude(i, lonDomain);
        const double lat = inventory->stationLatitude(i);
        if (lon != Missing && lat != Missing && passes(i, lon, lat))
            domain.addPoint(lon, lat);
    }
    return domain;
}

// Goes through the stations once, drawing those that pass in chunks and recording them for
// picking, the section and the statistics. The caller has checked the inventory and the projector.
// The selection, the hint and the pick list are dealt with after the loop because they depend on
// the complete list.
void RMapWindow::listStations(QPainter *painter, RPostScriptWriter *writer)
{
    RCollectionInventory *inventory = m_collection->inventory();
    const int n = std::max(0, std::min(m_collection->stationCount(),
                                       static_cast<int>(RStationPointList::MaxPoints)));
    const int chunk = chunkSize(n);
    std::vector<double> cx(chunk), cy(chunk);
    int inChunk = 0;

    emit infoMsg(QString::number(n));
    clearStatistics();
    markDataWindowsForRedraw(0, 4, AnyVariable);

    const StationTest passes(m_stationFilter, inventory);
    const int *cruiseIds = inventory->stationCruiseIds();

    m_stationPoints.clear();
    // If the room cannot be had, the list stays empty and redraw level 0 stays set, so the next
    // draw tries again.
    if (!m_stationPoints.reserve(n))
        return;

    // Stays -1 when no progress task was begun, which the later steps and the end check for. A
    // listing of two chunks or fewer runs without one.
    int depth = -1;
    if (m_progress && n > 2 * chunk)
        depth = m_progress->begin(TaskDrawStationMap, n / chunk, 1.0);

    const double *lonDomain = longitudeDomain();
    int lastCruise = -1;
    bool cancelled = false;
    // Stations the filter keeps that the map's domain leaves out: when
    // nothing is listed, they tell a domain (a zoom) from a filter that
    // leaves no station.
    int outsideDomain = 0;
    for (int i = 0; i < n && !cancelled; ++i) {
        const int cruise = cruiseIds ? cruiseIds[i] : 0;
        const bool chunkStart = i % chunk == 0;
        // The buffer is emptied at each multiple of the chunk size, so it never holds more than
        // chunk points and the writes below stay within it. With colouring by cruise it is also
        // emptied when the cruise changes: for cruises 3, 3, 5 the two points are drawn in the
        // colour of cruise 3 before the third is looked at.
        if ((chunkStart || (m_symbolColor == ColorByCruise && cruise != lastCruise))
            && inChunk > 0) {
            drawChunk(painter, writer, cx.data(), cy.data(), inChunk, lastCruise);
            inChunk = 0;
        }
        // A cancel takes effect at the loop condition, so the current station is still handled.
        // What has been listed up to then stays in the list and is treated as the result.
        if (chunkStart && depth >= 0)
            cancelled = m_progress->step(true);

        const double lon = inventory->stationLongitude(i, lonDomain);
        const double lat = inventory->stationLatitude(i);
        if (lon == Missing || lat == Missing)
            continue;

        // Updated even if the filter rejects the station: any points of the previous cruise were
        // drawn above, so those now waiting belong to this cruise.
        lastCruise = cruise;
        if (!passes(i, lon, lat))
            continue;
        // Stations on the edges of the map belong to it: a map fitted to its
        // stations has some on the right edge and at the bottom.
        double px = lon, py = lat;
        // Projection overwrites its arguments, so it works on the copies, and the range test gets
        // the unprojected position.
        if (!projector->isInside(lon, lat, EdgeTolerance, EdgeTolerance)
            || !projector->project(px, py)) {
            ++outsideDomain;
            continue;
        }
        cx[inChunk] = px;
        cy[inChunk] = py;
        ++inChunk;
        // The list holds device positions, because picking compares them with the mouse position,
        // together with the station's index in the collection.
        const QPointF device = toDevice.map(QPointF(px, py));
        m_stationPoints.append(device.x(), device.y(), i);
    }
    // Draws the points left over since the last full chunk, also after a cancel.
    drawChunk(painter, writer, cx.data(), cy.data(), inChunk, lastCruise);
    drawCdtTiles(painter, writer, false, true);
    if (depth >= 0)
        m_progress->end(depth);
    if (onScreen(painter))
        saveWindowImage();

    if (RStation *work = m_collection->workingStation())
        work->clear();
    m_stationPoints.squeeze();

    chooseCurrentStation();
    if (n > 0 && m_stationPoints.count() == 0 && onScreen(painter) && !m_stationHintHeld)
        noValidStationFound(outsideDomain);
    // Picked stations that the new listing no longer contains are dropped, which is possible only
    // once the list is complete.
    m_pickList.purgeUnlisted();
    updateViewStatus();
    // Cleared last, so that only a completed listing lets later draws reuse the list.
    m_redrawLevels.clearBit(0);
}

// Keeps the current station if it is still listed; otherwise the first listed one takes over,
// without a sample. The view is told only when the station differs, and if not, just the window's
// own copy is updated.
void RMapWindow::chooseCurrentStation()
{
    int station = m_view ? m_view->currentStation() : m_currentStation;
    int sample = m_view ? m_view->currentSample() : m_currentSample;
    if (station < 0 || m_stationPoints.indexOfStation(station) < 0) {
        station = m_stationPoints.stationId(0);
        sample = -1;
    }
    if (m_view && station != m_view->currentStation())
        m_view->setCurrentSelection(station, sample, false);
    else
        setCurrentSelection(station, sample);
}

// Redraws the section and pick labels without drawing the map again. The saved background has to
// be put back first, since it would cover the overlays, and the upper layer of graphics objects
// follows last to stay above them.
void RMapWindow::refreshOverlays(QPainter *painter, QPixmap *preview)
{
    dirtyRect = boundingRect;
    eraseGraphicsObjects(painter, 0, preview, this);
    restoreBackground(painter, preview, this);
    drawSectionAndPicks(painter, nullptr);
    eraseGraphicsObjects(painter, 1, preview, this);
}

// --- Graphics object ------------------------------------------------------------

void RMapWindow::wrapToDomain(const RGeographicMap *, int) {}

// Makes the saved map image only if there is none yet, so repeated previews do not list or draw
// again.
void RMapWindow::drawPreview(QPixmap *scratch, RWindow *)
{
    if (savedPieces.isEmpty()) {
        QPainter *painter = beginPreview(scratch);
        if (painter) {
            drawContents(painter, nullptr);
            // Deleting the painter ends the painting on the pixmap, which has to happen before the
            // image is read from it.
            delete painter;
            saveRectArea(scratch, boundingRect, 2, false, true);
        }
    }
    if (m_section.isDefined() && !m_section.isComputed())
        m_section.computeStations();
}

// The map window stays where its view puts it: moving and copying are refused, and the clone
// methods return null, which callers have to expect.
bool RMapWindow::moveToWindow(RWindow *)
{
    return false;
}

RGObject *RMapWindow::clone(RWindow *) const
{
    return nullptr;
}

RGObject *RMapWindow::cloneForWindow(RWindow *) const
{
    return nullptr;
}

void RMapWindow::restoreMapBackground(QPainter *painter)
{
    restoreBackground(painter, nullptr, nullptr);
}

// Drops the saved images of the window, the gazetteer and the graphics object together, so that no
// old piece is put back over a changed map.
void RMapWindow::resetSavedArea()
{
    resetSavedAreas();
    if (m_gazetteer)
        m_gazetteer->resetSavedArea();
    RGObject::resetSavedArea();
    drawn = false;
}

void RMapWindow::writeText(FILE *, RWindow *) {}

bool RMapWindow::moveBy(int, int, RWindow *)
{
    return false;
}

// --- Stations and selection ---------------------------------------------------------

void RMapWindow::pickStationAt(QPoint devicePoint, bool allAtPoint)
{
    // This is a position in the station list, not a station id; stationId translates it below. It
    // stays -1 when nothing is near or the user cancels a choice.
    int index = -1;
    if (!allAtPoint) {
        index = m_stationPoints.nearest(devicePoint.x(), devicePoint.y());
    } else {
        QVector<int> entries;
        m_stationPoints.pointsAtNearest(&entries, devicePoint.x(), devicePoint.y());
        if (entries.size() == 1)
            index = entries[0];
        else if (entries.size() > 1 && !chooseAmongStations(entries, &index))
            index = -1;
    }
    if (index < 0)
        return;
    const int station = m_stationPoints.stationId(index);
    if (m_view) {
        // The side of the click decides where the label of the station goes
        // when it is added to the pick list next.
        m_view->setPickLabelAlignment(m_stationPoints.labelAlignment(station, devicePoint).code());
        m_view->setCurrentSelection(station, -1, false);
    } else {
        setCurrentSelection(station, -1);
    }
}

// Offers the host's picker for a small number of matches, where no host or a negative answer means
// cancelled. From MaxPickerMatches on it asks for a number instead, and there a cancel takes the
// first station rather than none.
bool RMapWindow::chooseAmongStations(const QVector<int> &entries, int *chosen)
{
    const int count = entries.size();
    if (count < MaxPickerMatches) {
        RViewHost *host = m_view ? m_view->host() : nullptr;
        const int match = host ? host->chooseMatchingStation(this, entries) : -1;
        if (match < 0)
            return false;
        *chosen = match;
        return true;
    }
    bool ok = false;
    int k = QInputDialog::getInt(nullptr, tr("%1 Matching Stations").arg(count),
                                 tr("Selection [1 - %1]").arg(count), 1, 1, count, 1, &ok);
    if (!ok)
        k = 1;
    *chosen = entries[k - 1];
    return true;
}

// Projects the given positions in place, so the caller's arrays no longer hold degrees afterwards.
// The caller has to make sure that there is a projector.
void RMapWindow::drawHighlightMarks(QPainter *painter, double *x, double *y, int n, double size)
{
    if (!painter || n <= 0)
        return;
    projector->project(n, x, y);
    const int colour = markColor(m_symbolColor);
    drawSymbols(painter, nullptr, x, y, n, m_symbolType, size, colour, 0, 0, colour);
}

void RMapWindow::highlightStations(QPainter *painter, const QString &cruiseLabel,
                                   const HUXCruiseInfo *cruise)
{
    // Earlier marks go: under a new cruise the map's own image covers them;
    // without one the view puts the canvas together again from the saved
    // images, without drawing anew.
    if (cruise && painter)
        restoreBackground(painter, nullptr, this);
    else if (!cruise && m_view)
        m_view->updateView(-1, false);
    if (cruiseLabel.isEmpty() || !cruise || !m_collection || !projector)
        return;
    const int first = cruise->firstStationIndex();
    // Both indices are inclusive: stations 100 to 149 make 50. Empty cruises and those with
    // MaxHighlightCruise stations or more get no marks.
    const int n = cruise->lastStationIndex() + 1 - first;
    if (n < 1 || n >= MaxHighlightCruise)
        return;
    // Thins out large cruises so that at most MaxHighlightPositions stations are read and marked.
    // A cruise of exactly twice that number gets a stride of 3; one with fewer stations than the
    // limit gets 1, which takes them all.
    const int stride = n / MaxHighlightPositions + 1;
    RStation *station = m_collection->workingStation();
    if (!station)
        return;
    std::vector<double> x, y;
    x.reserve(std::min(n, static_cast<int>(MaxHighlightPositions)));
    y.reserve(x.capacity());
    const double *lonDomain = longitudeDomain();
    RCollectionInventory *inventory = m_collection->inventory();
    for (int i = first; i <= cruise->lastStationIndex(); i += stride) {
        if (station->readHeader(i) != HUX::NoErr)
            continue;
        // The index range alone does not decide: a station within it that carries another cruise
        // label is left out.
        if (station->roleValueText(PStation::CruiseRole) != cruiseLabel)
            continue;
        const double lon = inventory ? inventory->stationLongitude(i, lonDomain)
                                     : station->longitude();
        x.push_back(lon);
        y.push_back(station->latitude());
    }
    drawHighlightMarks(painter, x.data(), y.data(), static_cast<int>(x.size()), m_symbolSize);
}

// Marks one station a little larger than its symbol: with the default size 0.7 the mark has 1.45.
// A negative or unreadable station draws no mark and only puts the map's background back, which a
// caller can use to remove a mark.
void RMapWindow::markStation(QPainter *painter, int stationId)
{
    RStation *station = m_collection ? m_collection->workingStation() : nullptr;
    if (stationId < 0 || !station || station->readHeader(stationId) != HUX::NoErr
        || !projector) {
        if (painter)
            restoreBackground(painter, nullptr, this);
        return;
    }
    double x = station->longitude();
    double y = station->latitude();
    drawHighlightMarks(painter, &x, &y, 1, m_symbolSize + 0.75);
}

bool RMapWindow::askCopyOptions(CopyOptions *options, bool mapIsLinear)
{
    // The main window's copy dialog, which never offers a gridded field;
    // without a view the listing counts as cancelled.
    RViewHost *host = m_view ? m_view->host() : nullptr;
    if (!host)
        return false;
    // The dialog edits a copy, so the caller's options stay as they were if it is cancelled.
    RWindowDataCopy choice;
    choice.coordinates = options->projected ? RWindowDataCopy::ProjectedCoordinates
                                            : RWindowDataCopy::DataCoordinates;
    choice.separatorIndex = options->separator;
    choice.header = options->labels;
    choice.metadata = options->metadata;
    if (!host->editWindowDataCopy(&choice, false, mapIsLinear))
        return false;
    options->projected = choice.coordinates == RWindowDataCopy::ProjectedCoordinates;
    options->separator = choice.separatorIndex;
    options->labels = choice.header;
    options->metadata = choice.metadata;
    return true;
}

void RMapWindow::noValidStationFound(int outsideDomain)
{
    // A hint, not an error: shown at most once a day, and never to a quiet
    // run, which would not see it.
    RViewHost *host = m_view ? m_view->host() : nullptr;
    if (!host || host->isBatchMode() || !host->dialogDue(QLatin1String(NoValidStationKey), 1440))
        return;
    // Recorded first: a drawing while the box is open finds it shown.
    host->markDialogShown(QLatin1String(NoValidStationKey));
    // The filter keeps stations, but the domain (after a zoom or a pan)
    // holds none of them: relaxing the filter would not help.
    const QString text =
        outsideDomain > 0
            ? QStringLiteral("No station lies in the zoomed map area, although the station filter "
                             "keeps %1.<br>Choose a larger map domain using options from the "
                             "<b>map popup menu</b>, for example <b>Full Domain</b>.")
                  .arg(outsideDomain == 1 ? QStringLiteral("one station")
                                          : QStringLiteral("%1 stations").arg(outsideDomain))
            : QStringLiteral("Relax the station filter settings using <b>View>Station Filter "
                             "Settings</b> or \n choose a larger map domain using options "
                             "from the <b>map popup menu</b>.");
    host->showMessage(QStringLiteral("No valid station found."), text, QString(), 1);
}

// Returns the number of characters in the listing, or 0 if the options dialog was cancelled.
// Without a projector the map counts as linear for that dialog.
int RMapWindow::copyStationListToClipboard()
{
    CopyOptions options;
    if (!askCopyOptions(&options, !projector || projector->isLinear()))
        return 0;
    const QString text = stationListText(options);
    // The listing read every station through the collection's work
    // station, which the current station's docks and commands read too.
    if (RViewHost *host = m_view ? m_view->host() : nullptr)
        host->refreshCurrentStation();
    if (QClipboard *clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    return text.size();
}

QString RMapWindow::stationListText(const CopyOptions &options)
{
    static const char *const Separators[] = {"\t", ";", ",", " ", "/"};
    // An index outside 0 to 4 falls back to the tab.
    const QString sep = QLatin1String(
        Separators[options.separator >= 0 && options.separator < 5 ? options.separator : 0]);
    // Projecting is skipped on a linear map even if it was asked for, and the longitudes and
    // latitudes are written as they are.
    const bool projected = options.projected && projector && !projector->isLinear();
    const int n = m_stationPoints.count();
    QString text;
    // Only an estimate, at 60 characters a line with metadata and 20 without: 1000 stations with
    // metadata reserve 60060. The 64-bit count keeps the product from overflowing, and the cap
    // limits what is reserved, not how long the text may grow.
    text.reserve(std::min<qint64>((options.metadata ? 60 : 20) * (qint64(n) + 1), 1 << 28));
    if (options.labels) {
        text += QStringLiteral("Longitude [degrees East]") + sep
                + QStringLiteral("Latitude [degrees North]");
        if (options.metadata)
            text += sep + QStringLiteral("Station ID") + sep + QStringLiteral("Cruise") + sep
                    + QStringLiteral("Station") + sep + QStringLiteral("Type") + sep
                    + QStringLiteral("yyyy-mm-ddThh:mm:ss.sss");
        text += QLatin1Char('\n');
    }
    int depth = -1;
    if (m_progress && n > CopyProgressLines)
        depth = m_progress->begin(TaskCopyToClipboard, n / CopyProgressLines, 1.0);
    RStation *station = m_collection ? m_collection->workingStation() : nullptr;
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    const double *lonDomain = longitudeDomain();
    for (int k = 0; k < n; ++k) {
        const int id = m_stationPoints.stationId(k);
        // A station whose header cannot be read gets no line, so the text can have fewer lines
        // than the list has stations.
        if (!station || station->readHeader(id) != HUX::NoErr)
            continue;
        double lon = inventory ? inventory->stationLongitude(id, lonDomain) : station->longitude();
        double lat = station->latitude();
        if (projected)
            projector->project(lon, lat);
        text += QString::asprintf("%g", lon) + sep + QString::asprintf("%g", lat);
        if (options.metadata) {
            const QString type = station->typeCode().toUpper();
            // A type other than B, C or X is written as an empty field; its separators remain, so
            // the columns after it keep their place.
            const bool known = type == QLatin1String("B") || type == QLatin1String("C")
                               || type == QLatin1String("X");
            text += sep + QString::number(id + 1) + sep
                    + station->roleValueText(PStation::CruiseRole) + sep
                    + station->roleValueText(PStation::StationRole) + sep
                    + (known ? type : QString()) + sep + station->dateTimeText();
        }
        text += QLatin1Char('\n');
        if (depth >= 0 && (k + 1) % CopyProgressLines == 0)
            m_progress->step(false);
    }
    if (depth >= 0)
        m_progress->end(depth);
    // The loop leaves the shared work station on the last header read, so it is emptied here;
    // copyStationListToClipboard then has the current station loaded again.
    if (station)
        station->clear();
    return text;
}

// --- Statistics --------------------------------------------------------------------

WindowFieldSet *RMapWindow::positionFieldSet(double *lonMin, double *lonMax, double *latMin,
                                             double *latMax)
{
    // Computed at the first request after a listing. The limits are in degrees, unlike the field
    // set, which is built from projected positions. The window owns the result: the pointer holds
    // only until the statistics are next cleared, as each new listing does.
    if (!m_positionFieldSet)
        computeStatistics();
    if (lonMin)
        *lonMin = m_lonMin;
    if (lonMax)
        *lonMax = m_lonMax;
    if (latMin)
        *latMin = m_latMin;
    if (latMax)
        *latMax = m_latMax;
    return m_positionFieldSet.get();
}

RHistogram *RMapWindow::timeHistogram()
{
    if (!m_timeHistogram)
        computeStatistics();
    return m_timeHistogram.get();
}

RHistogram *RMapWindow::dayOfYearHistogram()
{
    if (!m_dayOfYearHistogram)
        computeStatistics();
    return m_dayOfYearHistogram.get();
}

void RMapWindow::clearStatistics()
{
    m_positionFieldSet.reset();
    m_timeHistogram.reset();
    m_dayOfYearHistogram.reset();
}

// Computes the field set and both histograms in one go, so a request for one of them makes all
// three ready.
void RMapWindow::computeStatistics()
{
    clearStatistics();
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    const int n = m_stationPoints.count();
    std::vector<double> a(n), b(n);
    const int *ids = m_stationPoints.stationIds.constData();
    if (inventory && n > 0) {
        inventory->stationLongitudes(a.data(), n, ids, longitudeDomain());
        inventory->HUXCollectionInventory::stationLatitudes(b.data(), n, ids);
    }
    // Finds the smallest and largest value, passing over missing ones. If nothing is known both
    // limits stay Missing, which is tested for below before a time scale is chosen.
    const auto range = [](const std::vector<double> &v, double *lo, double *hi) {
        *lo = Missing;
        *hi = Missing;
        for (double x : v) {
            if (x == Missing)
                continue;
            if (*lo == Missing || x < *lo)
                *lo = x;
            if (*hi == Missing || x > *hi)
                *hi = x;
        }
    };
    // The limits are taken before the projection below, which overwrites the degrees in both
    // arrays.
    range(a, &m_lonMin, &m_lonMax);
    range(b, &m_latMin, &m_latMax);

    if (projector && n > 0)
        projector->project(n, a.data(), b.data());
    // Created once and kept, while the field set that takes its settings from it is made anew each
    // time.
    if (!m_fieldWindow)
        m_fieldWindow.reset(new RWindowField(this));
    m_positionFieldSet.reset(new WindowFieldSet);
    m_positionFieldSet->setWindowSettings(m_fieldWindow.get());
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    getAxisRange(&x0, &x1, &y0, &y1);
    m_positionFieldSet->buildHistograms(n, a.data(), b.data(), nullptr,
                                        QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                        QString(), x0, x1, y0, y1, Missing, -Missing);

    // The two arrays are used again, now for the decimal year of each station and the day of the
    // year derived from it. An unknown time stays Missing in both.
    for (int k = 0; k < n; ++k) {
        a[k] = inventory ? inventory->stationTime(ids[k]) : Missing;
        b[k] = a[k] == Missing ? Missing : dayOfYearOfDecimalYear(a[k]);
    }
    double lo = 0, hi = 0;
    range(a, &lo, &hi);
    double start = 0, end = 0, firstMajor = 0, minor = 0, major = 0;
    if (lo != Missing)
        niceAxisScale(lo, hi, &start, &end, &firstMajor, &minor, &major);
    // A class is a quarter of the major tick interval, but not wider than one year: ticks 2 years
    // apart give classes of 0.5, ticks 10 years apart give 1 rather than 2.5.
    const double width = major / 4 <= 1.0 ? major / 4 : 1.0;
    m_timeHistogram.reset(new RHistogram(width, start, end, n, a.data(),
                                         QStringLiteral("Time [yrs]"), nullptr));
    // The range ends at 366 so that the last day of a leap year is included.
    m_dayOfYearHistogram.reset(new RHistogram(26, 0.0, 366.0, n, b.data(),
                                              QStringLiteral("Day of Year"), nullptr));
}

// --- The view's side, while the map window stands alone -------------------------

bool RMapWindow::hasStationWindows() const
{
    return m_view && m_view->windowCount(RDataWindow::STATION) > 0;
}

// Without a view there are no data windows to mark, and the call does nothing; the listing can
// therefore call it in either case.
void RMapWindow::markDataWindowsForRedraw(int level, int scope, int varId)
{
    if (m_view)
        m_view->markDataWindowsForRedraw(level, scope, varId);
}

void RMapWindow::updateDataWindows(int scope)
{
    if (m_view)
        m_view->updateDataWindows(scope);
}

void RMapWindow::sectionMapRange(double *x0, double *x1, double *y0, double *y1) const
{
    getAxisRange(x0, x1, y0, y1);
}

int RMapWindow::sectionProjectionKind() const
{
    const RGeographicMap *map = geographicMap();
    return map ? map->projectionKind() : 0;
}

QString RMapWindow::sectionViewsDir() const
{
    return m_collection ? m_collection->viewsDir() : QString();
}

QString RMapWindow::sectionCollectionName() const
{
    return m_collection ? m_collection->name() : QString();
}

QString RMapWindow::installationFolder() const
{
    return m_view && m_view->host() ? m_view->host()->installationFolder() : QString();
}

QString RMapWindow::runSectionSaveDialog(const QString &title, const QString &filter,
                                         const QString &folder, const QString &proposedPath,
                                         const QStringList &places)
{
    // Without a main window, or in a quiet run, nobody chooses: the save is
    // cancelled.
    RViewHost *host = m_view ? m_view->host() : nullptr;
    if (!host || host->isBatchMode())
        return QString();
    QList<QUrl> sidebar;
    for (const QString &place : places)
        sidebar << QUrl::fromLocalFile(place);
    // The dialog works on this copy and changes it to the chosen path. Any result other than 1
    // returns an empty string, which stands for a cancelled save.
    QString path = proposedPath;
    if (runFileDialog(title, SaveProposedFileMode, filter, host->dialogParent(), folder, path, true,
                      QString(), &sidebar)
        != 1)
        return QString();
    return path;
}

void RMapWindow::updateViewStatus()
{
    if (m_view && m_view->host())
        m_view->host()->updateViewStatus(m_view);
}

void RMapWindow::sectionStationsCleared()
{
    // The section coordinate and what is computed from it go with the
    // section's stations.
    if (RDrvdVariableSet *set = sectionDerivedVariables())
        set->removeWithDependents(RDrvdVariableSet::SectionCoordinateId);
}

RDrvdVariableSet *RMapWindow::sectionDerivedVariables() const
{
    return m_view ? m_view->derivedVariables() : nullptr;
}

void RMapWindow::sectionCoordinateVariableChanged()
{
    // The sample dock lists the view's variables, the section coordinate
    // among them.
    if (m_view && m_view->host())
        m_view->host()->rebuildSampleDock(m_view);
}

HUXCollection *RMapWindow::sectionCollection() const
{
    return m_collection;
}

// Returned by value, so a later listing does not change the ids the section is working with.
QVector<int> RMapWindow::sectionShownStations() const
{
    return m_stationPoints.stationIds;
}
