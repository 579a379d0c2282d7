#include "rviewdoc.h"

#include "fileutils.h"
#include "missingvalues.h"
#include "huxdomain.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "huxerror.h"
#include "rgeographicmap.h"
#include "rlegacyview.h"
#include "risosurface.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rnetcdfsource.h"
#include "rsettingsfile.h"
#include "rstationfilter.h"
#include "rview.h"
#include "rviewdocstream.h"
#include "rviewhost.h"
#include "rwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Scope = RDataWindow::WindowScope;

// A window axis without a variable.
constexpr int NoVariable = HUX::MissingInt;
// The derived section coordinate of every view.
constexpr int SectionCoordinateId = 200000;
// netCDF-backed collections larger than this are not shown all at once.
constexpr int MaxNetCdfMapStations = RView::MaxNetCdfMapStations;
// A layout document may hold no more data windows than this; the rest are
// left out.
constexpr int MaxLayoutWindows = 100;

// What a template puts on an axis. k is the number of V(k), the data
// variable min(k, last), or the offset of I(k) from the isosurface set's
// first user entry.
enum class AxisSource {
    None,
    Primary,
    DataVariable,
    SectionCoordinate,
    IsoLongitude,
    IsoLatitude,
    IsoEntry
};

struct TemplateAxis
{
    AxisSource source;
    int k;
    bool reversed;
};

struct Placement
{
    double width, x, height, y;
};

struct TemplateWindow
{
    Scope scope;
    Placement at;
    TemplateAxis x, y, z;
};

constexpr TemplateAxis None{AxisSource::None, 0, false};
constexpr TemplateAxis P{AxisSource::Primary, 0, false};
constexpr TemplateAxis PDown{AxisSource::Primary, 0, true};
constexpr TemplateAxis S{AxisSource::SectionCoordinate, 0, false};
constexpr TemplateAxis V(int k) { return {AxisSource::DataVariable, k, false}; }
constexpr TemplateAxis I(int k) { return {AxisSource::IsoEntry, k, false}; }

// A profile-style window: a data variable across, the primary variable down.
TemplateWindow profile(Scope scope, Placement at, int k)
{
    return {scope, at, V(k), PDown, None};
}

// A time-series window: the primary variable across, a data variable up.
TemplateWindow series(Scope scope, Placement at, int k)
{
    return {scope, at, P, V(k), None};
}

TemplateWindow section(Placement at, int k)
{
    return {RDataWindow::SECTION, at, S, PDown, V(k)};
}

TemplateWindow surface(Placement at, int k)
{
    return {RDataWindow::SURFACE, at, {AxisSource::IsoLongitude, 0, false},
            {AxisSource::IsoLatitude, 0, false}, I(k)};
}

Placement mapPlacement(int id)
{
    switch (id) {
    case RViewDoc::FullScreenMap:
        return {24.0, 2.0, 17.0, 2.5};
    case RViewDoc::OnePickWin:
    case RViewDoc::TwoPickWin:
    case RViewDoc::OneScatterWin:
    case RViewDoc::TwoScatterWin:
        return {8.5, 1.5, 7.5, 1.0};
    case RViewDoc::SixPickWin:
    case RViewDoc::SixScatterWin:
        return {8.0, 1.5, 7.0, 1.0};
    case RViewDoc::OneSectionWin:
        return {13.5, 8.0, 6.5, 1.0};
    case RViewDoc::TwoSectionWin:
        return {10.5, 1.0, 6.6, 1.0};
    case RViewDoc::ThreeSectionWin:
    case RViewDoc::SixSectionWin:
    case RViewDoc::FiveMixedWin:
        return {8.5, 1.0, 6.6, 1.0};
    case RViewDoc::FiveSectionWin:
        return {11.5, 1.5, 6.6, 1.0};
    case RViewDoc::OneIsoSurfaceWin:
    case RViewDoc::TwoIsoSurfaceWin:
        return {7.0, 1.0, 7.0, 7.0};
    case RViewDoc::ThreeIsoSurfaceWin:
        return {11.0, 2.0, 7.5, 1.0};
    case RViewDoc::FiveIsoSurfaceWin:
        return {10.0, 2.5, 5.2, 1.0};
    case RViewDoc::EightIsoSurfaceWin:
        return {7.5, 1.0, 5.1, 1.0};
    case RViewDoc::ElevenIsoSurfaceWin:
        return {6.8, 1.0, 4.0, 0.8};
    case RViewDoc::OneIsoSurfaceOneScatterWin:
        return {7.0, 1.0, 7.0, 1.5};
    default:
        return {20.0, 5.0, 10.0, 4.0};
    }
}

QVector<TemplateWindow> pickOrScatterWindows(Scope scope, int count, bool timeSeries)
{
    const bool pick = scope == RDataWindow::STATION;
    if (timeSeries) {
        if (count == 6) {
            const double wide = pick ? 15.5 : 14.5;
            const double narrow = pick ? 8.0 : 7.0;
            return {series(scope, {wide, 13.0, 4.75, 1.5}, 1),
                    series(scope, {wide, 13.0, 4.75, 8.25}, 2),
                    series(scope, {wide, 13.0, 4.75, 15.0}, 3),
                    series(scope, {narrow, 2.0, 2.75, 9.5}, 4),
                    series(scope, {narrow, 2.0, 2.75, 13.25}, 5),
                    series(scope, {narrow, 2.0, 2.75, 17.0}, 6)};
        }
        QVector<TemplateWindow> windows{series(scope, {pick ? 25.0 : 24.0, 3.0, 8.5, 11.0}, 1)};
        if (count == 2)
            windows.append(series(scope, {pick ? 15.0 : 14.0, 13.0, 6.5, 2.0}, 2));
        return windows;
    }
    if (count == 6) {
        const double w = pick ? 7.0 : 6.5;
        return {profile(scope, {w, pick ? 2.5 : 3.0, 3.9, 15.8}, 1),
                profile(scope, {w, pick ? 2.5 : 3.0, 3.9, 10.0}, 2),
                profile(scope, {w, 12.0, 7.7, 12.0}, 3),
                profile(scope, {w, 21.5, 7.7, 12.0}, 4),
                profile(scope, {w, 12.0, 7.7, 2.0}, 5),
                profile(scope, {w, 21.5, 7.7, 2.0}, 6)};
    }
    if (count == 1)
        return {pick ? profile(scope, {14.0, 14.5, 17.0, 2.5}, 1)
                     : profile(scope, {14.5, 12.0, 17.0, 2.0}, 1)};
    if (pick)
        return {profile(scope, {14.0, 14.5, 17.0, 2.5}, 1),
                profile(scope, {7.5, 2.5, 9.0, 10.5}, 2)};
    return {profile(scope, {13.0, 14.0, 16.5, 2.5}, 1), profile(scope, {7.5, 2.5, 9.0, 10.0}, 2)};
}

QVector<TemplateWindow> surfaceGrid(double width, double height,
                                    const QVector<QPair<double, double>> &corners)
{
    QVector<TemplateWindow> windows;
    for (int k = 0; k < corners.size(); ++k)
        windows.append(surface({width, corners[k].first, height, corners[k].second}, k));
    return windows;
}

// The data windows of a built-in template, in creation order.
QVector<TemplateWindow> templateWindows(int id, bool timeSeries)
{
    constexpr Scope Station = RDataWindow::STATION;
    constexpr Scope Scatter = RDataWindow::SCATTER;
    constexpr Scope Section = RDataWindow::SECTION;
    switch (id) {
    case RViewDoc::OnePickWin:
        return pickOrScatterWindows(Station, 1, timeSeries);
    case RViewDoc::TwoPickWin:
        return pickOrScatterWindows(Station, 2, timeSeries);
    case RViewDoc::SixPickWin:
        return pickOrScatterWindows(Station, 6, timeSeries);
    case RViewDoc::OneScatterWin:
        return pickOrScatterWindows(Scatter, 1, timeSeries);
    case RViewDoc::TwoScatterWin:
        return pickOrScatterWindows(Scatter, 2, timeSeries);
    case RViewDoc::SixScatterWin:
        return pickOrScatterWindows(Scatter, 6, timeSeries);
    case RViewDoc::OneSectionWin:
        return {section({23.0, 3.5, 9.6, 8.9}, 1)};
    case RViewDoc::TwoSectionWin:
        return {section({23.0, 3.5, 9.2, 9.3}, 2), section({12.3, 14.5, 5.2, 1.5}, 3)};
    case RViewDoc::ThreeSectionWin:
        return {section({23.0, 3.5, 9.2, 9.3}, 1), profile(Section, {6.0, 12.0, 5.2, 1.5}, 1),
                profile(Section, {6.0, 21.0, 5.2, 1.5}, 2)};
    case RViewDoc::FiveSectionWin:
        return {section({10.2, 2.6, 4.0, 16.0}, 1), section({10.2, 2.6, 4.0, 10.0}, 2),
                section({10.2, 16.5, 4.0, 16.0}, 3), section({10.2, 16.5, 4.0, 10.0}, 4),
                section({10.2, 16.5, 4.0, 4.0}, 5)};
    case RViewDoc::SixSectionWin:
        return {section({10.2, 2.6, 4.0, 15.4}, 1),
                section({10.2, 2.6, 4.0, 9.5}, 2),
                section({10.2, 16.5, 4.0, 15.4}, 3),
                section({10.2, 16.5, 4.0, 9.5}, 4),
                profile(Section, {6.0, 12.0, 5.5, 1.5}, 1),
                profile(Section, {6.0, 21.0, 5.5, 1.5}, 2)};
    case RViewDoc::OneIsoSurfaceWin:
        return {surface({15.5, 11.0, 17.0, 2.0}, 0)};
    case RViewDoc::TwoIsoSurfaceWin:
        return surfaceGrid(17.0, 7.9, {{10.5, 11.1}, {10.5, 1.0}});
    case RViewDoc::ThreeIsoSurfaceWin:
        return {surface({10.2, 2.5, 7.0, 11.0}, 0), surface({10.2, 16.5, 7.0, 11.0}, 1),
                surface({10.2, 16.5, 7.0, 1.5}, 2)};
    case RViewDoc::FiveIsoSurfaceWin: {
        QVector<TemplateWindow> windows =
            surfaceGrid(10.2, 5.2, {{2.6, 14.0}, {16.5, 14.0}, {2.6, 7.5}, {16.5, 7.5}});
        windows.append(surface({10.2, 16.5, 5.2, 1.0}, 4));
        return windows;
    }
    case RViewDoc::EightIsoSurfaceWin:
        return surfaceGrid(7.0, 5.1,
                           {{1.0, 14.0}, {10.3, 14.0}, {19.6, 14.0}, {1.0, 7.5}, {10.3, 7.5},
                            {19.6, 7.5}, {10.3, 1.0}, {19.6, 1.0}});
    case RViewDoc::ElevenIsoSurfaceWin:
        return surfaceGrid(6.8, 3.7,
                           {{1.0, 15.5}, {10.3, 15.5}, {19.6, 15.5}, {1.0, 10.6}, {10.3, 10.6},
                            {19.6, 10.6}, {1.0, 5.7}, {10.3, 5.7}, {19.6, 5.7}, {10.3, 0.8},
                            {19.6, 0.8}});
    case RViewDoc::FiveMixedWin:
        return {profile(Station, {7.0, 2.5, 3.4, 15.8}, 1),
                profile(Station, {7.0, 2.5, 3.5, 10.0}, 2),
                profile(Scatter, {7.0, 11.8, 7.7, 11.5}, 1),
                surface({7.0, 21.0, 7.7, 11.5}, 0),
                section({16.2, 11.8, 7.2, 2.0}, 1)};
    case RViewDoc::OneIsoSurfaceOneScatterWin:
        return {surface({15.5, 11.0, 17.0, 2.0}, 0), profile(Scatter, {7.0, 2.0, 7.7, 11.5}, 1)};
    default:
        return {};
    }
}

// The variable ids that the template notation stands for in one view.
struct AxisContext
{
    int primary = 0;
    int lastData = 0;
    // The data variables a template's V(1), V(2), ... stand for, in
    // collection order: neither the primary variable nor a second form of
    // it, and of a variable stored in an original and an adjusted form only
    // the first. Empty: the plain variable numbers.
    QList<int> dataOrder;
    QList<int> isoIds;
    int isoFirst = RIsoSurface::BuiltInCount;

    int isoEntry(int index) const
    {
        if (isoIds.isEmpty())
            return NoVariable;
        return isoIds.at(std::max(0, std::min(index, int(isoIds.size()) - 1)));
    }

    int resolve(const TemplateAxis &axis) const
    {
        switch (axis.source) {
        case AxisSource::Primary:
            return primary;
        case AxisSource::DataVariable:
            if (!dataOrder.isEmpty())
                return dataOrder.at(std::max(0, std::min(axis.k - 1, int(dataOrder.size()) - 1)));
            return std::min(axis.k, lastData);
        case AxisSource::SectionCoordinate:
            return SectionCoordinateId;
        case AxisSource::IsoLongitude:
            return isoEntry(0);
        case AxisSource::IsoLatitude:
            return isoEntry(1);
        case AxisSource::IsoEntry:
            return isoEntry(isoFirst + axis.k);
        case AxisSource::None:
            break;
        }
        return NoVariable;
    }
};

// The label of a variable without the " (original)" or " (adjusted)" that
// tells the two forms of one measured quantity apart.
// hasForm tells whether the label carried one.
QString measuredQuantityLabel(const HUXVariable *var, bool *hasForm)
{
    QString label = var ? var->label(true).trimmed() : QString();
    *hasForm = false;
    for (const char *form : {" (original)", " (adjusted)"})
        if (label.endsWith(QLatin1String(form), Qt::CaseInsensitive)) {
            label.chop(int(qstrlen(form)));
            *hasForm = true;
            break;
        }
    return label;
}

QList<int> templateDataOrder(RCollection *c, int primary)
{
    QList<int> order;
    bool hasForm = false;
    QStringList seen{measuredQuantityLabel(c->variable(primary), &hasForm)};
    for (int i = 0; i < c->variableCount(); ++i) {
        if (i == primary)
            continue;
        const QString label = measuredQuantityLabel(c->variable(i), &hasForm);
        if (hasForm && seen.contains(label, Qt::CaseInsensitive))
            continue;
        seen << label;
        order << i;
    }
    return order;
}

AxisContext axisContext(RView *view)
{
    RCollection *c = view->collection();
    AxisContext context;
    context.primary = c->primaryVarIndex();
    context.lastData = std::max(0, c->variableCount() - 1);
    context.dataOrder = templateDataOrder(c, context.primary);
    if (RIsoSurface *set = view->isoSurface()) {
        context.isoIds = set->ids();
        context.isoFirst = set->builtInCount();
    }
    return context;
}

bool isTimeSeries(const RCollection *c)
{
    int field = 0, type = 0;
    c->dataFieldAndType(&field, &type);
    return type == HUXCollection::TimeSeries;
}

bool isNetCdfBacked(const RCollection *c)
{
    return c->formatCode() == PCollection::NetCdfFormat;
}

// A placement from the "Geometry" element under element/"Window"; absent
// or unusable numbers take width and height 1 at offset 0.
Placement documentPlacement(const QDomElement &element)
{
    const QDomElement g = element.firstChildElement(QStringLiteral("Window"))
                              .firstChildElement(QStringLiteral("Geometry"));
    auto value = [&g](const char *name, double fallback, bool positive) {
        bool ok = false;
        const double v = g.attribute(QLatin1String(name)).toDouble(&ok);
        if (!ok || !std::isfinite(v) || (positive && v <= 0.0))
            return fallback;
        return v;
    };
    return {value("x_length_bb", 1.0, true), value("x_offset_bb", 0.0, false),
            value("y_length_bb", 1.0, true), value("y_offset_bb", 0.0, false)};
}

int intAttribute(const QDomElement &e, const char *name, int fallback)
{
    bool ok = false;
    const int v = e.attribute(QLatin1String(name)).toInt(&ok);
    return ok ? v : fallback;
}

bool boolAttribute(const QDomElement &e, const char *name)
{
    return e.attribute(QLatin1String(name)) == QLatin1String("T");
}

// The layout document of FromFileWin, chosen by the user; false, with
// nothing read, when the dialog was cancelled or the file is no document.
bool chooseLayoutDocument(RView *view, QDomDocument *doc)
{
    RViewHost *host = view->host();
    QString path = view->viewFilePath();
    if (!host
        || host->getFileName(QStringLiteral("Load View ..."), 0,
                             QStringLiteral("HUX Views (*.xview)"), view->viewFilePath(), path)
               != 1)
        return false;
    QFile file(path);
    QString notRegular;
    if (!isRegularFileToRead(path, &notRegular)) {
        HUX::fail(HUX::FileOpenErr, notRegular);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!doc->setContent(&file))
        return false;
    return !doc->isNull() && !doc->documentElement().isNull();
}

Placement documentMapPlacement(const QDomDocument &doc)
{
    return documentPlacement(
        doc.documentElement().firstChildElement(QStringLiteral("MapWindow")));
}

// Forgets the view's graphics objects, data windows and gazetteer; the map
// window keeps its own objects.
void clearForTemplate(RView *view)
{
    if (RWindow *canvas = view->canvasWindow())
        canvas->deleteGraphicsObjects(-1);
    if (RMapWindow *map = view->mapWindow())
        map->deleteGraphicsObjects(-4);
    view->deleteDataWindows();
    view->removeGazetteer(nullptr);
}

// The symbol size of the station marks shrinks with the number of
// stations, so that large collections do not turn the map into one blot.
double stationSymbolSize(int stations)
{
    const double n = std::max(1000, std::min(stations, 100000));
    return std::max(0.4, 1.2 - (std::log10(n) - 3.0) * 0.55);
}

// A netCDF file with more stations than a map shows at once is cut to the
// stations of the map's range; a long, thin range then takes the window's
// aspect, so that the map does not shrink to a strip.
void restrictLargeNetCdfMap(RNetCdfSource *source, RGeographicMap *map, const Placement &at)
{
    if (!source)
        return;
    double lonMin = map->lonMin(), lonMax = map->lonMax();
    double latMin = map->latMin(), latMax = map->latMax();
    source->fitSubsetToDomain(lonMin, lonMax, latMin, latMax, MaxNetCdfMapStations, nullptr);
    const double latSpan = latMax - latMin;
    const double aspect = latSpan > 0 ? (lonMax - lonMin) / latSpan : 0.0;
    if (aspect <= 5.0 && aspect >= 0.2)
        return;
    if (at.width > 0 && at.height > 0
        && map->matchAspect(&lonMin, &lonMax, &latMin, &latMax, at.width / at.height))
        map->setRange(lonMin, lonMax, latMin, latMax);
}

// A new map window over the whole globe with the global map package.
RGeographicMap *createTemplateMap(RView *view, const Placement &at)
{
    RCollection *c = view->collection();
    RViewHost *host = view->host();
    RMapPackageSet *packages = host ? host->mapPackageSet() : nullptr;
    const bool netCdf = isNetCdfBacked(c);

    // A netCDF-backed collection is shown over its data (the current
    // subsets), every other one over the whole globe.
    HUXDomain domain(-180.0, 180.0, -90.0, 90.0);
    if (RNetCdfSource *source = netCdf ? c->netCdfReader() : nullptr) {
        HUXDomain data;
        if (source->dataDomain(&data, false))
            domain = data;
    }
    double lonMin = -180.0, lonMax = 180.0, latMin = -90.0, latMax = 90.0;
    if (!domain.mapRange(&lonMin, &lonMax, &latMin, &latMax, true))
        HUXDomain(-180.0, 180.0, -90.0, 90.0).mapRange(&lonMin, &lonMax, &latMin, &latMax, true);
    auto map = std::make_unique<RGeographicMap>(lonMin, lonMax, latMin, latMax,
                                                RGeographicMap::LonLat, -1000.0, -1000.0);
    if (packages)
        map->setPackage(packages->package(RMapPackageSet::globalPackageName()));
    bool fill, bathymetry, coastlines, topography, lakes, borders;
    map->getAutoLayerFlags(&fill, &bathymetry, &coastlines, &topography, &lakes, &borders);
    map->setAutoLayerFlags(!netCdf, bathymetry, coastlines, topography, lakes, borders);
    map->buildLayerSets();
    if (netCdf && c->stationCount() > MaxNetCdfMapStations)
        restrictLargeNetCdfMap(c->netCdfReader(), map.get(), at);

    RGeographicMap *kept = map.release();
    RMapWindow *window = view->createMapWindow(kept, at.width, at.x, at.height, at.y);
    const double size = stationSymbolSize(c->stationCount());
    window->setSymbol(0, 1, size, size / 3.0);
    kept->setResolution(window->resolutionName(), packages, true);
    view->resetVariableOrder();
    return kept;
}

// The existing map window takes the template's placement.
RGeographicMap *placeMapWindow(RView *view, const Placement &at)
{
    RMapWindow *window = view->mapWindow();
    window->resetSavedAreas();
    window->resetSavedArea();
    window->setNominalPlacement(at.width, at.x, at.height, at.y);
    window->updateMapPlacement();
    window->markForRedraw(0);
    return window->geographicMap();
}

void ensureFilterAndIsoSurface(RView *view, RGeographicMap *map)
{
    RCollection *c = view->collection();
    if (!view->stationFilter())
        view->setStationFilter(new RStationFilter(c, map));
    if (!view->isoSurface()) {
        RMapWindow *window = view->mapWindow();
        auto *set = new RIsoSurface(c, window ? &window->stationPoints() : nullptr, map);
        set->resetWithDefaults();
        view->setIsoSurfaceSet(set);
    }
}

void addTemplateWindows(RView *view, int templateId, RGeographicMap *map)
{
    const AxisContext context = axisContext(view);
    const QVector<TemplateWindow> windows =
        templateWindows(templateId, isTimeSeries(view->collection()));
    for (const TemplateWindow &w : windows) {
        view->addDataWindow(w.scope == RDataWindow::SURFACE ? map : nullptr, w.scope, w.at.width,
                            w.at.x, w.at.height, w.at.y, context.resolve(w.x), w.x.reversed,
                            context.resolve(w.y), w.y.reversed, context.resolve(w.z),
                            w.z.reversed);
    }
}

// The data windows of a layout document: scope, placement and axis
// variables of each "DataWindow", nothing else.
void addDocumentWindows(RView *view, const QDomDocument &doc, RGeographicMap *map)
{
    RCollection *c = view->collection();
    int added = 0;
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("DataWindow"));
         !e.isNull() && added < MaxLayoutWindows;
         e = e.nextSiblingElement(QStringLiteral("DataWindow"))) {
        const QDomElement axes = e.firstChildElement(QStringLiteral("AxisVariables"));
        const QDomElement xAxis = axes.firstChildElement(QStringLiteral("xAxis"));
        const QDomElement yAxis = axes.firstChildElement(QStringLiteral("yAxis"));
        const QDomElement zAxis = axes.firstChildElement(QStringLiteral("zAxis"));
        const int xId = intAttribute(xAxis, "var_id", 0);
        const int yId = intAttribute(yAxis, "var_id", 0);
        const int zId = zAxis.isNull() ? NoVariable : intAttribute(zAxis, "var_id", 0);
        int mode = intAttribute(e.firstChildElement(QStringLiteral("Modes")), "window_mode", 0);
        if (mode < RDataWindow::STATION || mode > RDataWindow::SURFACE)
            mode = RDataWindow::STATION;
        const Scope scope = static_cast<Scope>(mode);
        const Placement at = documentPlacement(e);
        const int xKind = scope == RDataWindow::SURFACE ? 2 : 1;
        const bool lonLat = RDataWindow::isLonLatWindow(scope, RVarSpec(xId, xKind), yId, c);
        view->addDataWindow(lonLat ? map : nullptr, scope, at.width, at.x, at.height, at.y, xId,
                            boolAttribute(xAxis, "is_reversed"), yId,
                            boolAttribute(yAxis, "is_reversed"), zId,
                            !zAxis.isNull() && boolAttribute(zAxis, "is_reversed"));
        ++added;
    }
    // The document may come from another collection: axes naming nothing
    // here take valid variables.
    view->validateDataWindowAxes(RDataWindow::AnyScope);
}

void addLogLine(RView *view, int kind, const QString &text)
{
    if (RViewHost *host = view->host())
        host->addSessionLogLine(kind, text);
}

enum { LogFailure = 0, LogSuccess = 1 };

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool RViewDoc::createFromTemplate(RView *view, int templateId)
{
    if (!view || !view->collection())
        return false;
    RCollection *c = view->collection();
    const bool hadMap = view->mapWindow() != nullptr;
    // A new map may cut a large netCDF file to its range: the file's own
    // size decides below.
    const int stationsBefore = c->stationCount();

    QDomDocument layout;
    if (templateId == FromFileWin && !chooseLayoutDocument(view, &layout))
        return false;
    const Placement mapAt =
        templateId == FromFileWin ? documentMapPlacement(layout) : mapPlacement(templateId);

    clearForTemplate(view);
    RGeographicMap *map = hadMap ? placeMapWindow(view, mapAt) : createTemplateMap(view, mapAt);
    ensureFilterAndIsoSurface(view, map);
    if (templateId == FromFileWin)
        addDocumentWindows(view, layout, map);
    else
        addTemplateWindows(view, templateId, map);

    view->setModified(true);
    if (!hadMap && (!isNetCdfBacked(c) || stationsBefore > MaxNetCdfMapStations))
        view->setStationsMapDomain(false);
    view->resetHistory(false);
    return true;
}

bool RViewDoc::createDefaultView(RView *view)
{
    if (!view || !view->collection())
        return false;
    return createFromTemplate(view, defaultTemplateId(view->collection()));
}

int RViewDoc::defaultTemplateId(const RCollection *collection)
{
    if (!collection || collection->stationCount() <= 0)
        return FullScreenMap;
    return collection->totalVariableCount() > 7 ? SixPickWin : TwoPickWin;
}

bool RViewDoc::isTemporaryCopy(const QString &path, const QString &viewsFolder)
{
    static const QRegularExpression pattern(QStringLiteral("^~\\d+~.+"));
    const QFileInfo file(path);
    if (viewsFolder.isEmpty() || !pattern.match(file.fileName()).hasMatch())
        return false;
    const QString folder = QDir(file.absolutePath()).canonicalPath();
    return !folder.isEmpty() && folder == QDir(viewsFolder).canonicalPath();
}

bool RViewDoc::readViewFile(RView *view, const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A FIFO or device would make the open wait for ever.
    // A missing file is told by the callers as before.
    QString notRegular;
    if (QFileInfo::exists(path) && !isRegularFileToRead(path, &notRegular)) {
        HUX::fail(HUX::FileOpenErr, notRegular);
        return false;
    }
    // Legacy binary views: the reader records why it refused a file.
    if (suffix == QLatin1String("cfg"))
        return RLegacyView::probeCfg(view, path);
    if (suffix != QLatin1String("xview"))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // The graphics objects are kept aside from the document, which they
    // would fill with nodes.
    QDomDocument doc;
    ViewDocStream::ParsedObjects objects;
    QString why;
    if (!ViewDocStream::parseViewFile(bytes, &doc, &objects, &why) || doc.isNull()) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("view file %1: %2")
                                        .arg(QDir::toNativeSeparators(path),
                                             why.isEmpty() ? QStringLiteral("no view document") : why));
        return false;
    }
    return checkViewDocument(view, doc) && ViewDocStream::readViewDocument(view, doc, &objects);
}

bool RViewDoc::loadView(RView *view, const QString &name, bool adoptPath)
{
    if (!view || !view->collection())
        return false;
    RCollection *c = view->collection();
    const QString oldPath = view->viewFilePath();
    const QString oldName = view->viewName();
    const QString folder = withSlash(c->viewsDir());

    QString path;
    bool ok;
    const int id = templateIdFromName(name);
    if (id >= 0) {
        path = folder + templateName(id) + QStringLiteral(".xview");
        ok = createFromTemplate(view, id);
    } else {
        path = name.isEmpty() || !QFileInfo::exists(name) ? c->recentViewFile() : name;
        HUX::clearLastError();
        ok = !path.isEmpty() && readViewFile(view, path);
    }

    // A collection that has never shown a view (one just made from a data
    // file) asks for none: its default view is no failure.
    const bool noneAsked = id < 0 && name.isEmpty() && path.isEmpty();
    if (!ok && noneAsked) {
        path = folder + QStringLiteral("Default.xview");
        if (!createDefaultView(view))
            return false;
    } else if (!ok) {
        // Why a view was refused: a legacy view's block and offset, a view
        // document's damage and line.
        if (!HUX::lastErrorText().isEmpty())
            addLogLine(view, LogFailure, HUX::lastErrorText());
        addLogLine(view, LogFailure, QStringLiteral("Loading view ") + name);
        addLogLine(view, LogSuccess, QStringLiteral("Loading view Default view"));
        path = folder + QStringLiteral("Default.xview");
        if (!createDefaultView(view))
            return false;
    }
    addLogLine(view, LogSuccess, QStringLiteral("Loading view ") + path);

    // A working copy that this program saved beside a view is read once and
    // removed; the view goes on under the name of the file it copies. Only
    // such a file in the collection's views folder is ever deleted here.
    bool modified = false;
    if (ok && isTemporaryCopy(path, folder)) {
        QFile::remove(path);
        const QFileInfo copy(path);
        QString fileName = copy.fileName();
        fileName.remove(0, fileName.indexOf(QLatin1Char('~'), 1) + 1);
        path = withSlash(copy.path()) + fileName;
        const QString legacy = path.left(path.size() - 5) + QStringLiteral("cfg");
        if (path.endsWith(QLatin1String(".xview"), Qt::CaseInsensitive) && !QFileInfo::exists(path)
            && QFileInfo::exists(legacy))
            path = legacy;
        modified = true;
    }

    // A view still named after a built-in template takes the name of the
    // next template loaded into it, so that its tab and Save View As do not
    // go on naming the layout it no longer has; a view the user has named
    // keeps its name.
    const bool templateNamed = id >= 0 && templateIdFromName(oldName) >= 0;
    if (oldPath.isEmpty() || adoptPath || templateNamed) {
        if (oldName.startsWith(QLatin1Char('.')))
            view->setViewFilePath(folder + oldName + QStringLiteral(".xview"));
        else
            view->setViewFilePath(path);
    }

    const QString settingsPath = c->settingsFilePath();
    if (!settingsPath.isEmpty()) {
        RSettingsFile settings(settingsPath, nullptr, QStringLiteral("Recent"));
        settings.setValue(QStringLiteral("View"), stripPrefix(view->viewFilePath(), folder));
        settings.save();
    }

    view->resetHistory(modified);
    view->setModified(modified);
    view->validateDataWindowAxes(RDataWindow::AnyScope);

    if (!oldPath.isEmpty() && oldPath != view->viewFilePath()) {
        RViewHost *host = view->host();
        if (RCollectionManager *manager = host ? host->collectionManager() : nullptr)
            manager->renameViewKey(view, oldName);
    }
    return true;
}
