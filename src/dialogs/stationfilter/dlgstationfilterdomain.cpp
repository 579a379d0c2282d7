// The Domain page of the station filter: a longitude/latitude box typed,
// taken from the map or dragged on it, or a polygon drawn on the map or
// loaded from a graphics-object file.

#include "dlgstationfilter.h"

#include "appstatus.h"
#include "dialoghelpers.h"
#include "fileutils.h"
#include "geodesy.h"
#include "gobpolygon.h"
#include "platform.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rmapwindow.h"
#include "rpixmapwidget.h"
#include "rpointgetter.h"
#include "rsettingsfile.h"
#include "rstationfilter.h"
#include "rview.h"
#include "rviewhost.h"
#include "rzoomernormal.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A domain edge at or beyond this size means that the side is open. domainZoomFinish() uses the
// same limit to recognise a zoom that brought no rectangle.
constexpr double DomainOpen = 1e10;
constexpr int DomainDecimals = 4;
// The room given to the point getter for a drawn polygon. loadPolygonFile() takes its arrays from
// the file's reader and does not use this limit.
constexpr int MaxPolygonPoints = 1500;

// The edit's number, or the fallback when its text is none.
double domainNumberOr(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

} // namespace

// The outputs are set in either case, to the whole globe when there is no map, so callers may
// ignore the result. It only tells whether the range came from a map.
bool DlgStationFilter::mapRange(double *x0, double *x1, double *y0, double *y1) const
{
    *x0 = -180.0;
    *x1 = 180.0;
    *y0 = -90.0;
    *y1 = 90.0;
    if (!geographicMap)
        return false;
    geographicMap->getRange(x0, x1, y0, y1);
    return true;
}

void DlgStationFilter::takeInitialDomain()
{
    double w = -DomainOpen, e = DomainOpen, s = -DomainOpen, n = DomainOpen;
    if (criteria)
        criteria->getDomain(w, e, s, n);
    double x0, x1, y0, y1;
    mapRange(&x0, &x1, &y0, &y1);
    // One open side, or one beyond the map, replaces all four edges by the map's range. With a map
    // of -180 to 180, a west edge of -30 and an open east edge give -180 and 180, not a mixture.
    if (w <= -DomainOpen || w < x0 || e >= DomainOpen || e > x1 || s <= -DomainOpen || s < y0 || n >= DomainOpen
        || n > y1) {
        w = x0;
        e = x1;
        s = y0;
        n = y1;
    }
    // A stored polygon overrides the box found above. QRectF's top is the smaller y, here the
    // southern edge: latitudes 10 to 40 give top 10 and height 30, so s is 10 and n is 40.
    if (polygonAtOpen && criteria) {
        const QRectF box = criteria->polygon().boundingRect();
        w = box.left();
        e = box.left() + box.width();
        s = box.top();
        n = box.top() + box.height();
    }
    initialDomain[0] = w;
    initialDomain[1] = e;
    initialDomain[2] = s;
    initialDomain[3] = n;
    setNumberEdit(w, DomainDecimals, ui.westLongitude);
    setNumberEdit(e, DomainDecimals, ui.eastLongitude);
    setNumberEdit(s, DomainDecimals, ui.southLatitude);
    setNumberEdit(n, DomainDecimals, ui.northLatitude);
    // For a stored polygon this only disables the edits; no points are copied. writeDomain() then
    // finds polygon mode without points, returns 0 and leaves the stored polygon as it is.
    setPolygonMode(polygonAtOpen);
}

// A new box takes the place of any polygon drawn or loaded before. The points have to go as well
// as the mode, because writeDomain() looks at the points first and would write them instead of the
// box.
void DlgStationFilter::setDomainEdits(double lonMin, double lonMax, double latMin, double latMax)
{
    setPolygonMode(false);
    clearPolygonPoints();
    setNumberEdit(latMax, DomainDecimals, ui.northLatitude);
    setNumberEdit(latMin, DomainDecimals, ui.southLatitude);
    setNumberEdit(lonMin, DomainDecimals, ui.westLongitude);
    setNumberEdit(lonMax, DomainDecimals, ui.eastLongitude);
    markPage(currentPage);
}

// Box and polygon exclude each other: the four edits can be used only while the box counts, and
// writeDomain() ignores them in polygon mode.
void DlgStationFilter::setPolygonMode(bool on)
{
    polygonMode = on;
    for (QLineEdit *edit : {ui.northLatitude, ui.southLatitude, ui.westLongitude, ui.eastLongitude})
        edit->setEnabled(!on);
}

void DlgStationFilter::clearPolygonPoints()
{
    polygonX.clear();
    polygonY.clear();
    polygonX.shrink_to_fit();
    polygonY.shrink_to_fit();
    polygonCount = 0;
}

bool DlgStationFilter::domainActive() const
{
    if (polygonAtOpen)
        return true;
    // An edit without a number falls back to the map's edge at opening, so clearing a field does
    // not by itself make the page active.
    const HUXDomain typed(domainNumberOr(ui.westLongitude, mapDomainAtOpen.lonMin()),
                          domainNumberOr(ui.eastLongitude, mapDomainAtOpen.lonMax()),
                          domainNumberOr(ui.southLatitude, mapDomainAtOpen.latMin()),
                          domainNumberOr(ui.northLatitude, mapDomainAtOpen.latMax()));
    return !mapDomainAtOpen.isWithin(typed);
}

int DlgStationFilter::writeDomain()
{
    // An edit without a number keeps its starting value and so counts as unchanged.
    const double w = domainNumberOr(ui.westLongitude, initialDomain[0]);
    const double e = domainNumberOr(ui.eastLongitude, initialDomain[1]);
    const double s = domainNumberOr(ui.southLatitude, initialDomain[2]);
    const double n = domainNumberOr(ui.northLatitude, initialDomain[3]);
    const bool changed = differsRelative(w, initialDomain[0], 1e-9)
                         || differsRelative(e, initialDomain[1], 1e-9)
                         || differsRelative(s, initialDomain[2], 1e-9)
                         || differsRelative(n, initialDomain[3], 1e-9);
    // Points drawn or loaded since opening win over the box and always count as a change, without
    // comparison to the stored polygon. At least three are needed to enclose an area.
    if (!polygonX.empty() && !polygonY.empty() && polygonCount > 2) {
        if (criteria)
            criteria->setPolygon(polygonX.data(), polygonY.data(), polygonCount);
        return 1;
    }
    if (!polygonMode && changed) {
        if (criteria)
            criteria->setDomain(w, e, s, n);
        return 1;
    }
    return 0;
}

// --- Map domain and zoom ---------------------------------------------------

void DlgStationFilter::domainMap()
{
    double x0, x1, y0, y1;
    mapRange(&x0, &x1, &y0, &y1);
    setDomainEdits(x0, x1, y0, y1);
    markPage(DomainPage);
}

void DlgStationFilter::domainZoom()
{
    RCanvas *canvas = view ? view->canvas() : nullptr;
    if (!mapInteraction || !mapWindow || !canvas)
        return;
    // Hidden only after the checks, since from here on it is domainZoomFinish() that brings the
    // dialog back. This method returns while the user is still dragging.
    hide();
    double x0, x1, y0, y1;
    mapWindow->getDataRange(&x0, &x1, &y0, &y1, false);
    RZoomerNormal *zoomer = newNormalZoomer(canvas, mapWindow, x0, y1, x1, y0, view->backBuffer(),
                                            view->canvasPainter(), AppStatus::Zooming);
    if (RViewHost *host = view->host())
        zoomer->setStatusLabel(host->statusBarLabel(0), host->statusBarLabel(1));
    zoomer->setDecimals(mapWindow->domainSizeClass(0), mapWindow->domainSizeClass(1));
    connect(zoomer, &RZoomer::zoomFinished, this, &DlgStationFilter::domainZoomFinish);
}

void DlgStationFilter::domainZoomFinish(RWindow *window, QRectF rect)
{
    // Without a window or a real rectangle the edits stay as they were.
    if (rect.left() > -DomainOpen && window) {
        double west = rect.x();
        double east = rect.x() + rect.width();
        double north = rect.y();
        // The rectangle starts at its northern edge, so its height is negative on a map with north
        // up: y 60 and height -40 give south 20.
        double south = rect.y() + rect.height();
        double x0, x1, y0, y1;
        mapRange(&x0, &x1, &y0, &y1);
        // With a projection the rectangle is in the map's projected coordinates and must be turned
        // into degrees before it is compared with the longitude and latitude range below.
        if (geographicMap && geographicMap->projectionKind() > 0)
            geographicMap->unprojectRect(&west, &east, &south, &north);
        // Cut to the map's range: on a map ending at 180, an east edge of 200 becomes 180.
        setDomainEdits(std::max(x0, west), std::min(x1, east), std::max(y0, south),
                       std::min(y1, north));
    }
    // Outside the condition, so that the dialog also returns after a zoom without a result.
    show();
}

// --- Polygons ----------------------------------------------------------------

void DlgStationFilter::domainPolygon()
{
    RCanvas *canvas = view ? view->canvas() : nullptr;
    if (!mapInteraction || !mapWindow || !canvas)
        return;
    hide();
    clearPolygonPoints();
    // The count covers the whole buffer until the getter reports. The dialog is hidden meanwhile,
    // and defineStatSelPolygon() sets the true count or drops the points before showing it again.
    polygonCount = MaxPolygonPoints;
    // The getter receives the addresses of these arrays, so they need their full size now and must
    // not be resized or cleared before it has finished.
    polygonX.assign(MaxPolygonPoints, 0.0);
    polygonY.assign(MaxPolygonPoints, 0.0);
    RPointGetter *getter = RPointGetter::create(
        canvas, mapWindow, polygonX.data(), polygonY.data(), MaxPolygonPoints, 0,
        view->backBuffer(), view->canvasPainter(), mapWindow->plotRect, AppStatus::GettingPoints,
        true, 12, 90);
    connect(getter, &RPointGetter::gotPoints, this, &DlgStationFilter::defineStatSelPolygon);
    if (RViewHost *host = view->host())
        getter->setStatusLabel(host->statusBarLabel(0), host->statusBarLabel(1),
                               mapWindow->domainSizeClass(0), mapWindow->domainSizeClass(1));
}

void DlgStationFilter::defineStatSelPolygon(RPointGetter *getter, double *x, double *y, int nPoints)
{
    (void)getter;
    // Accepts only the arrays handed out by domainPolygon(), with enough points and no more than
    // they can hold. After 5 clicks the vectors still have 1500 entries, but polygonCount is 5 and
    // only these reach the criteria.
    if (nPoints >= 3 && x == polygonX.data() && y == polygonY.data()
        && nPoints <= static_cast<int>(polygonX.size())) {
        polygonCount = nPoints;
        setPolygonMode(true);
    } else {
        clearPolygonPoints();
    }
    show();
}

void DlgStationFilter::domainLoadPolygon()
{
    // The file dialog starts in the collection's folder for graphics objects unless its settings
    // name a recently used one. Without a collection the folder is empty.
    QString folder = collection ? collection->gobjectsDir() : QString();
    if (collection && !collection->settingsFilePath().isEmpty()) {
        const RSettingsFile settings(collection->settingsFilePath(), nullptr,
                                     QStringLiteral("Recent"));
        folder = settings.existingPathValue(QStringLiteral("GObjectDir"), folder);
    }
    QString path;
    if (runFileDialog(QStringLiteral("Load Graphics Object"), OpenFileMode,
                      QStringLiteral("Graphics Object Files (*.gob)"), this, folder, path, false,
                      QString())
        != 1)
        return;
    loadPolygonFile(path);
}

void DlgStationFilter::loadPolygonFile(const QString &path)
{
    int version = 0;
    std::FILE *file = RGObject::openGobFile(path, &version);
    if (!file)
        return;
    GobPolygon polygon;
    const GobPolygon::Result result = readGobPolygon(file, version, &polygon);
    std::fclose(file);
    // A file without a polygon block leaves the present points alone. Any other result drops them,
    // even if the block could not be read and the warning below follows.
    if (result != GobPolygon::NoBlock)
        clearPolygonPoints();
    if (result != GobPolygon::Read) {
        showMessageBox(this, QStringLiteral("Load Graphics Object"),
                       QStringLiteral("No POLYGON data in file:\n\n%1.")
                           .arg(shortenPath(path, 90, true)),
                       QString(), QMessageBox::Warning);
        return;
    }
    polygonX = std::move(polygon.x);
    polygonY = std::move(polygon.y);
    // The loaded arrays are exactly as long as the polygon, unlike the drawn ones, so here the
    // count is their size.
    polygonCount = static_cast<int>(polygonX.size());
    if (RGeographicMap *map = mapWindow ? mapWindow->geographicMap() : nullptr) {
        // The map's own longitude range: its domain would name a whole globe
        // in the 0..360 convention.
        double x0, x1, y0, y1;
        map->getRange(&x0, &x1, &y0, &y1);
        adjustLongitudes(x0, x1, polygonX.data(), polygonCount, 2);
    }
    setPolygonMode(true);
}

// --- Wind rose ---------------------------------------------------------------

QString DlgStationFilter::programFolder() const
{
    const RViewHost *host = view ? view->host() : nullptr;
    const QString installation = host ? host->installationFolder() : QString();
    if (!installation.isEmpty())
        return QDir(installation).filePath(Platform::programFolderName());
    return QCoreApplication::applicationDirPath();
}

void DlgStationFilter::placeWindRose()
{
    const QString file = QDir(programFolder()).filePath(QLatin1String(WindRoseFile));
    // Asks the reader for the size without decoding the picture. The size is invalid if the file
    // is missing or unreadable, and the frame then keeps the size it has in the form.
    const QSize size = QImageReader(file).size();
    if (size.isValid())
        ui.frWindRose->setFixedSize(size);
    windRose = new RPixmapWidget(ui.frWindRose, file, false);
}
