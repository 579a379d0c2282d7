// The station map side of a view document: the geographic map, the map
// window, its section, the gazetteer and the picked stations.

#include "rviewdoc.h"

#include "fileutils.h"
#include "huxdomain.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcolorpalette.h"
#include "rgazetteer.h"
#include "rgeographicmap.h"
#include "rmaplayergroup.h"
#include "rmappackage.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rsection.h"
#include "rview.h"
#include "rviewhost.h"
#include "xmlhelpers.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// These two mark a limit as not given. They serve as fallbacks when the attributes are read and
// are then compared with ==, so both places must use exactly these values.
constexpr double UnsetMin = -1e10;
constexpr double UnsetMax = 1e10;
// Bounds both the loops over the groups and the ids accepted from a document, which run from 0 to
// 6.
constexpr int LayerGroupCount = 7;
// Limits past anything a view holds; what a document has beyond them is
// damaged and not read.
constexpr int MaxLayersPerGroup = 1000;
// A longer coordinate list is returned empty by splitCoordinates, which makes readSection drop the
// section as a whole.
constexpr int MaxSectionNodes = 100000;
// Kinds from 0 to this one are accepted from a document; any other number becomes 0.
constexpr int LastProjectionKind = RGeographicMap::Mercator;
// Alignment codes run from 0 to 8. A code outside that range, such as 9 or -1, is read as the
// default 5.
constexpr int LastTextAlignment = 8;
constexpr int DefaultTextAlignment = 5;

// The map window's placement when the document gives none: the full-page
// map of the built-in layout.
constexpr double DefaultMapWidth = 24.0, DefaultMapX = 2.0;
constexpr double DefaultMapHeight = 17.0, DefaultMapY = 2.5;

// The colour and the width are left out of the document when they equal these defaults, and the
// reader fills them in from here. Changing a value therefore changes what existing documents
// without the attribute mean.
constexpr int DefaultSectionColor = RSection::NewSectionBathymetryColor;
constexpr double DefaultSectionWidth = 0.08;

QString docMapNumber(double value)
{
    // Six significant digits: 123.456789 is stored as 123.457 and 1234567 as 1.23457e+06, so
    // coordinates come back rounded.
    return QString::number(value, 'g', 6);
}

QString docMapFlag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

QString withSeparator(QString folder)
{
    // An empty folder stays empty, because callers test for that to learn that there is no folder.
    if (!folder.isEmpty())
        appendDirSeparator(folder);
    return folder;
}

// Gives an empty string when the view has no host or the host no user folder, never the bare
// subfolder name, which would be taken relative to the current directory.
QString userSubfolder(RView *view, const QString &name)
{
    const QString user = view->host() ? view->host()->userFolder() : QString();
    return user.isEmpty() ? QString() : withSeparator(user) + name;
}

// A path stored in a document, confined to the folder it belongs in: an
// absolute path, one of the other platform ("C:\...", "\\server\...") or
// one that climbs out of the folder keeps only its file name.
QString confinedRelativePath(QString path)
{
    // Backslashes go first, so that the tests and the cut below deal with one separator only.
    // "C:\data\a.txt" becomes "C:/data/a.txt", counts as foreign and ends as "a.txt", while
    // "sub/a.txt" passes unchanged.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool foreign = path.size() >= 2 && path.at(1) == QLatin1Char(':');
    const bool climbs = path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (QDir::isAbsolutePath(path) || foreign || climbs)
        path = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The cut can leave just dots, as "a/.." turns into "..", which names a folder and not a file.
    if (path == QLatin1String("..") || path == QLatin1String("."))
        return QString();
    return path;
}

// The form a folder's file is stored in: relative when it lies in the
// folder (letters compared without regard to case), else whole.
QString storedPath(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return path;
    // The separator is added to the folder so that "/data/a" is not taken for a prefix of
    // "/data/ab/x".
    return stripPrefix(path, withSeparator(folder));
}

QString joinCoordinates(const QVector<double> &values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (double v : values)
        parts << docMapNumber(v);
    return parts.join(QLatin1Char(','));
}

QVector<double> splitCoordinates(const QString &text)
{
    // Empty text splits into one empty part and so yields a single 0, not an empty list;
    // readSection turns that away because it needs two nodes.
    const QStringList parts = text.split(QLatin1Char(','));
    QVector<double> values;
    if (parts.size() > MaxSectionNodes)
        return values;
    values.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // A part that is no finite number becomes 0 instead of being dropped, so later values keep
        // their place and longitudes stay paired with latitudes: "10,x,30" gives 10, 0, 30.
        values << (ok && std::isfinite(v) ? v : 0.0);
    }
    return values;
}

// --- Geographic map ----------------------------------------------------------

QDomElement autoLayerElement(const RGeographicMap *map, QDomDocument &doc)
{
    // Only flags that differ from the defaults are written: fill, bathymetry and coastlines are on
    // by default, the other three off. The flags array in readGeographicMap starts from the same
    // defaults, and the two have to agree. With all flags at default the element has no attributes
    // and the caller leaves it out.
    bool fill, bathymetry, coastlines, topography, lakes, borders;
    map->getAutoLayerFlags(&fill, &bathymetry, &coastlines, &topography, &lakes, &borders);
    QDomElement e = doc.createElement(QStringLiteral("AutoMapLayerSettings"));
    if (!fill)
        e.setAttribute(QStringLiteral("coastline_fill"), docMapFlag(false));
    if (!bathymetry)
        e.setAttribute(QStringLiteral("ocean_bathymetry"), docMapFlag(false));
    if (!coastlines)
        e.setAttribute(QStringLiteral("coastlines"), docMapFlag(false));
    if (topography)
        e.setAttribute(QStringLiteral("land_topography"), docMapFlag(true));
    if (borders)
        e.setAttribute(QStringLiteral("borders"), docMapFlag(true));
    if (lakes)
        e.setAttribute(QStringLiteral("lakes_and_rivers"), docMapFlag(true));
    return e;
}

QDomElement layerSeriesElement(const RGeographicMap *map, const QString &packageName,
                               QDomDocument &doc)
{
    QDomElement series = doc.createElement(QStringLiteral("MapLayerSeries"));
    series.setAttribute(QStringLiteral("name"), packageName);
    for (int g = 0; g < LayerGroupCount; ++g) {
        const RMapLayerGroup &group = map->layerGroup(g);
        // An empty group needs no element, because readLayers clears all groups before it fills
        // any.
        if (group.layers.isEmpty())
            continue;
        QDomElement set = doc.createElement(QStringLiteral("LayerSet"));
        set.setAttribute(QStringLiteral("id"), g);
        for (const RMapLayer &layer : group.layers) {
            QDomElement e = doc.createElement(QStringLiteral("Layer"));
            e.setAttribute(QStringLiteral("name"), layer.name);
            // Each of the four style attributes is left out at its neutral value. readLayers then
            // falls back to -1 for the line colour, -2 for the fill colour and 0 for line type and
            // width, so the tests here and those fallbacks belong together.
            if (layer.lineColor != RMapLayer::NoColor)
                e.setAttribute(QStringLiteral("line_color"), layer.lineColor);
            if (layer.fillColor != RMapLayer::AutomaticColor)
                e.setAttribute(QStringLiteral("fill_color"), layer.fillColor);
            if (layer.lineStyle != 0)
                e.setAttribute(QStringLiteral("line_type"), layer.lineStyle);
            if (layer.lineWidth != 0)
                e.setAttribute(QStringLiteral("line_width"), layer.lineWidth);
            set.appendChild(e);
        }
        series.appendChild(set);
    }
    return series;
}

struct MapRange
{
    // All four limits start as not given, so a range nothing was read into counts as unset.
    double lonMin = UnsetMin, lonMax = UnsetMax, latMin = UnsetMin, latMax = UnsetMax;

    // One missing limit is enough: a document that gives three of the four still makes
    // readGeographicMap turn to the inventory.
    bool anyUnset() const
    {
        return lonMin == UnsetMin || latMin == UnsetMin || lonMax == UnsetMax
               || latMax == UnsetMax;
    }
};

// Asks the collection's inventory for all four limits together, including any the document did
// give. Without a valid inventory and domain the range stays as it is, markers included.
void takeInventoryRange(RView *view, MapRange *r)
{
    RCollection *collection = view->collection();
    RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid() || !inventory->domain())
        return;
    if (inventory->domain()->mapRange(&r->lonMin, &r->lonMax, &r->latMin, &r->latMax, true))
        RView::widenToMapContext(&r->lonMin, &r->lonMax, &r->latMin, &r->latMax);
}

void readLayers(RGeographicMap *map, const QDomElement &series)
{
    // The document's layers replace those already in the map and do not add to them; a group the
    // document does not mention ends up empty.
    for (int g = 0; g < LayerGroupCount; ++g)
        map->layerGroup(g).layers.clear();
    for (QDomElement set = series.firstChildElement(QStringLiteral("LayerSet")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("LayerSet"))) {
        // A set without an id reads as group 0; ids outside 0 to 6 are skipped, as they would
        // index past the groups.
        const int g = intAttribute(set, QStringLiteral("id"), 0);
        if (g < 0 || g >= LayerGroupCount)
            continue;
        RMapLayerGroup &group = map->layerGroup(g);
        const QDomNodeList layers = set.elementsByTagName(QStringLiteral("Layer"));
        // The limit counts what the group holds, not what this set adds, so several sets with the
        // same id share one allowance.
        for (int i = 0; i < layers.size() && group.layers.size() < MaxLayersPerGroup; ++i) {
            const QDomElement e = layers.at(i).toElement();
            const QString name = e.attribute(QStringLiteral("name"));
            if (name.isEmpty())
                continue;
            group.addLayer(RMapLayer(name, intAttribute(e, QStringLiteral("line_color"), -1),
                                     intAttribute(e, QStringLiteral("fill_color"), -2),
                                     intAttribute(e, QStringLiteral("line_type"), 0),
                                     intAttribute(e, QStringLiteral("line_width"), 0)));
        }
    }
}

// --- Section -----------------------------------------------------------------

QString bathymetryFolder(RView *view, const QString &source)
{
    // NetCDF files are looked for in the user's bathymetry folder, other sources next to the
    // collection. The installation's include folder steps in only if that choice gives no folder
    // at all, not when the file is absent from it.
    QString folder;
    if (source.endsWith(QLatin1String(".nc"), Qt::CaseInsensitive))
        folder = userSubfolder(view, QStringLiteral("bathymetry/"));
    else if (RCollection *collection = view->collection())
        folder = withSeparator(collection->directory());
    if (folder.isEmpty() && view->host() && !view->host()->installationFolder().isEmpty())
        folder = withSeparator(view->host()->installationFolder()) + QStringLiteral("include/");
    return folder;
}

QString readBathymetrySource(RView *view, const QDomElement &e)
{
    // The numeric bathymetry_type only supplies the fallback name; a bathymetry_name in the
    // element takes precedence over it.
    QString source = RSection::bathymetrySourceName(
        intAttribute(e, QStringLiteral("bathymetry_type"), HUX::MissingInt));
    source = stringAttribute(e, QStringLiteral("bathymetry_name"), source);
    // These two names are keywords and not files, so they must not go through path resolution.
    if (source == RSection::NoBathymetry || source == RSection::StationDepths)
        return source;
    // The source is only ever read; a relative path that climbs out of its
    // folder keeps its file name there.
    RSection::resolveBathymetryPath(source, bathymetryFolder(view, source));
    return source;
}

// Shortens a path by the same folder that bathymetryFolder tries first for its kind, so that the
// reader can put the two together again. A file that lies elsewhere is stored with its whole path.
QString writtenBathymetrySource(RView *view, const QString &source)
{
    if (source == RSection::NoBathymetry || source == RSection::StationDepths)
        return source;
    if (source.endsWith(QLatin1String(".nc"), Qt::CaseInsensitive))
        return storedPath(source, userSubfolder(view, QStringLiteral("bathymetry/")));
    RCollection *collection = view->collection();
    return storedPath(source, collection ? collection->directory() : QString());
}

} // namespace

// --- Geographic map ----------------------------------------------------------

void RViewDoc::writeGeographicMap(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RMapWindow *mapWindow = view->mapWindow();
    RGeographicMap *map = mapWindow ? mapWindow->geographicMap() : nullptr;
    if (!map)
        return;
    const QString packageName = mapWindow->resolutionName();
    // Kind 0 is what the reader assumes, so for it neither the projection type nor the projection
    // pole is written.
    const int kind = map->projectionKind();

    QDomElement e = doc.createElement(QStringLiteral("GeographicMap"));
    if (kind != 0)
        e.setAttribute(QStringLiteral("projection_type"), kind);
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    QDomElement domain = doc.createElement(QStringLiteral("MapDomain"));
    domain.setAttribute(QStringLiteral("lon_min"), docMapNumber(lon0));
    domain.setAttribute(QStringLiteral("lon_max"), docMapNumber(lon1));
    domain.setAttribute(QStringLiteral("lat_min"), docMapNumber(lat0));
    domain.setAttribute(QStringLiteral("lat_max"), docMapNumber(lat1));
    e.appendChild(domain);
    if (kind != 0) {
        double lonCenter, latCenter;
        map->getProjectionCenter(&lonCenter, &latCenter);
        QDomElement pole = doc.createElement(QStringLiteral("ProjectionPole"));
        pole.setAttribute(QStringLiteral("lon_center"), docMapNumber(lonCenter));
        pole.setAttribute(QStringLiteral("lat_center"), docMapNumber(latCenter));
        e.appendChild(pole);
    }
    // The automatic package is described by its flags, a named one by its layers. With an empty
    // name neither element is written, and the reader then takes the automatic package.
    if (packageName == RMapPackageSet::automaticName()) {
        const QDomElement flags = autoLayerElement(map, doc);
        if (flags.hasAttributes())
            e.appendChild(flags);
    } else if (!packageName.isEmpty()) {
        e.appendChild(layerSeriesElement(map, packageName, doc));
    }
    parent.appendChild(e);
}

// Returns a newly allocated map for the caller to place in a window, or nullptr when there is no
// element. Every other gap in the document is filled with a default. packageName may be null; it
// receives the name settled on from the document, which can differ from the package resolved for
// the range.
RGeographicMap *RViewDoc::readGeographicMap(RView *view, QString *packageName,
                                            const QDomElement &e)
{
    if (e.isNull())
        return nullptr;
    RMapPackageSet *set = view->host() ? view->host()->mapPackageSet() : nullptr;
    const QString automatic = RMapPackageSet::automaticName();

    const QDomElement series = e.firstChildElement(QStringLiteral("MapLayerSeries"));
    QString name = stringAttribute(series, QStringLiteral("name"), automatic);
    // A package that is not installed here, or a view without a package set, falls back to the
    // automatic choice, which also keeps the stored layers from being read further down.
    if (!set || !set->contains(name))
        name = automatic;
    int kind = intAttribute(e, QStringLiteral("projection_type"), 0);
    if (kind < 0 || kind > LastProjectionKind)
        kind = 0;

    // The order is fill, bathymetry, coastlines, topography, lakes, borders. The names below and
    // the arguments of setAutoLayerFlags follow it, so an entry can only be moved in all three
    // places at once.
    std::array<bool, 6> flags{{true, true, true, false, false, false}};
    const QDomElement autoFlags = e.firstChildElement(QStringLiteral("AutoMapLayerSettings"));
    if (!autoFlags.isNull()) {
        static const char *const names[6] = {"coastline_fill", "ocean_bathymetry", "coastlines",
                                             "land_topography", "lakes_and_rivers", "borders"};
        for (int i = 0; i < 6; ++i)
            flags[i] = boolAttribute(autoFlags, QLatin1String(names[i]), flags[i]);
    }

    MapRange r;
    const QDomElement domain = e.firstChildElement(QStringLiteral("MapDomain"));
    if (!domain.isNull()) {
        r.lonMin = doubleAttribute(domain, QStringLiteral("lon_min"), UnsetMin);
        r.lonMax = doubleAttribute(domain, QStringLiteral("lon_max"), UnsetMax);
        r.latMin = doubleAttribute(domain, QStringLiteral("lat_min"), UnsetMin);
        r.latMax = doubleAttribute(domain, QStringLiteral("lat_max"), UnsetMax);
    }
    // Also covers a missing MapDomain element, which leaves all four limits at their markers.
    if (r.anyUnset())
        takeInventoryRange(view, &r);

    // Has to wait until the range is settled. The middle of the range is the default centre: -80
    // to 20 gives a longitude of -30.
    double lonCenter = (r.lonMin + r.lonMax) / 2;
    double latCenter = (r.latMin + r.latMax) / 2;
    const QDomElement pole = e.firstChildElement(QStringLiteral("ProjectionPole"));
    if (!pole.isNull()) {
        lonCenter = doubleAttribute(pole, QStringLiteral("lon_center"), lonCenter);
        latCenter = doubleAttribute(pole, QStringLiteral("lat_center"), latCenter);
        // With a pole but no stored domain, the longitude range keeps its width and moves to the
        // pole: a range of 0 to 60 with the centre at 100 becomes 70 to 130. The latitude range
        // stays where it is.
        if (domain.isNull()) {
            const double half = (r.lonMax - r.lonMin) / 2;
            r.lonMin = lonCenter - half;
            r.lonMax = lonCenter + half;
        }
        // A centre outside the range goes to the middle, not to the nearer edge: for -10 to 30 a
        // stored 50 becomes 10.
        if (lonCenter < r.lonMin || lonCenter > r.lonMax)
            lonCenter = (r.lonMin + r.lonMax) / 2;
        if (latCenter < r.latMin || latCenter > r.latMax)
            latCenter = (r.latMin + r.latMax) / 2;
    }

    auto *map = new RGeographicMap(r.lonMin, r.lonMax, r.latMin, r.latMax, 0, -1000.0, -1000.0);
    QString resolvedName;
    // Without a package set resolvedName stays empty, so it cannot match the name below and no
    // stored layers are read.
    if (set) {
        const RMapPackage resolved =
            set->resolvePackage(name, HUXDomain(r.lonMin, r.lonMax, r.latMin, r.latMax), true);
        resolvedName = resolved.name();
        map->setPackage(resolved);
    }
    map->setProjection(kind, lonCenter, latCenter);
    map->setAutoLayerFlags(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
    map->setResolution(name, set, true);
    // Stored layers name the parts of one particular package, so they are applied only if that
    // package is both the one resolved and the one the map ended up with. This comes after
    // setPackage and setResolution, because the map's final package is known only then.
    if (name != automatic && name == resolvedName && map->mapPackage().name() == resolvedName)
        readLayers(map, series);
    // The requested name is passed on, not the resolved one, so the document's choice is kept even
    // if another package is shown for this range.
    if (packageName)
        *packageName = name;
    return map;
}

// --- Map window --------------------------------------------------------------

void RViewDoc::writeMapWindow(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RMapWindow *w = view->mapWindow();
    if (!w)
        return;
    QDomElement e = doc.createElement(QStringLiteral("MapWindow"));
    int background;
    w->getBackgroundColor(&background);
    // -1 is not written; without the attribute the reader leaves the background of the new window
    // alone.
    if (background != -1)
        e.setAttribute(QStringLiteral("background_color"), background);
    // Axis and symbol settings are written only if they differ from the window's defaults. The
    // reader calls the matching setter only when the element exists, so a missing element keeps
    // those defaults.
    if (!w->isDefaultAxisSettings()) {
        bool labels, grid;
        int color;
        w->getAxisSettings(&labels, &grid, &color);
        QDomElement axis = doc.createElement(QStringLiteral("Axis"));
        axis.setAttribute(QStringLiteral("create_labels"), docMapFlag(labels));
        axis.setAttribute(QStringLiteral("draw_grid"), docMapFlag(grid));
        axis.setAttribute(QStringLiteral("color"), color);
        e.appendChild(axis);
    }
    if (!w->isDefaultSymbol()) {
        int type, color;
        double size, smallSize;
        w->getSymbol(&type, &color, &size, &smallSize);
        QDomElement symbol = doc.createElement(QStringLiteral("Symbol"));
        symbol.setAttribute(QStringLiteral("type"), type);
        symbol.setAttribute(QStringLiteral("color"), color);
        symbol.setAttribute(QStringLiteral("size"), docMapNumber(size));
        symbol.setAttribute(QStringLiteral("small_size"), docMapNumber(smallSize));
        e.appendChild(symbol);
    }
    int style;
    double fontSize;
    w->getAnnotationStyle(&style, &fontSize);
    // Style 0 drops the whole element, and the font size with it.
    if (style != 0) {
        QDomElement annotation = doc.createElement(QStringLiteral("Annotation"));
        annotation.setAttribute(QStringLiteral("style"), style);
        annotation.setAttribute(QStringLiteral("font_size"), docMapNumber(fontSize));
        e.appendChild(annotation);
    }
    writeWindow(view, w, doc, e);
    parent.appendChild(e);
}

// Builds the window around a map that has already been read, and returns nullptr if the view
// creates none. The geometry is read first because the window is created with its placement;
// everything else is set on the finished window.
RMapWindow *RViewDoc::readMapWindow(RView *view, RGeographicMap *map, const QDomElement &e)
{
    const int background = intAttribute(e, QStringLiteral("background_color"), HUX::MissingInt);
    const QDomElement axis = e.firstChildElement(QStringLiteral("Axis"));
    const QDomElement symbol = e.firstChildElement(QStringLiteral("Symbol"));
    const QDomElement annotation = e.firstChildElement(QStringLiteral("Annotation"));
    const QDomElement windowElement = e.firstChildElement(QStringLiteral("Window"));

    // Neither value is initialised, and both are used further down whatever the document holds, so
    // readWindowGeometry has to set them even for a missing Window element.
    double fontSize, fontFactor;
    // Width, height and position go in holding the defaults, which is how the built-in placement
    // reaches a document without one.
    double width = DefaultMapWidth, x = DefaultMapX, height = DefaultMapHeight, y = DefaultMapY;
    // The axis limits and types are received only because the call returns them; the axes are set
    // later by readWindowAxes from the same element.
    double xMin, xMax, yMin, yMax;
    int xType, yType;
    RColorPalette palette;
    readWindowGeometry(windowElement, view->host(), &fontSize, &fontFactor, &width, &x, &height,
                       &y, &xMin, &xMax, &yMin, &yMax, &xType, &yType, &palette);

    RMapWindow *w = view->createMapWindow(map, width, x, height, y);
    if (!w)
        return nullptr;
    // MissingInt stands for an absent attribute here, since -1 is itself a background value.
    if (background != HUX::MissingInt)
        w->setBackgroundColor(background);
    if (!axis.isNull())
        w->setAxisSettings(boolAttribute(axis, QStringLiteral("create_labels"), true),
                           boolAttribute(axis, QStringLiteral("draw_grid"), true),
                           intAttribute(axis, QStringLiteral("color"), 0));
    if (!symbol.isNull())
        w->setSymbol(intAttribute(symbol, QStringLiteral("type"), 0),
                     intAttribute(symbol, QStringLiteral("color"), 1),
                     doubleAttribute(symbol, QStringLiteral("size"), 0.7),
                     doubleAttribute(symbol, QStringLiteral("small_size"), 0.2));
    if (!annotation.isNull())
        w->setAnnotationStyle(intAttribute(annotation, QStringLiteral("style"), 0),
                              doubleAttribute(annotation, QStringLiteral("font_size"), 10.0));
    w->setFixedFontSize(fontSize);
    w->setFontScaleFactor(fontFactor);
    w->setPalette(palette);
    readWindowAxes(w, windowElement);
    readWindowBoxes(view, w, windowElement);
    return w;
}

// --- Section -----------------------------------------------------------------

void RViewDoc::writeSection(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RMapWindow *w = view->mapWindow();
    // A track needs two nodes; the reader applies the same minimum.
    if (!w || w->section().nPoints() < 2)
        return;
    const RSection &section = w->section();
    QString path, name, source;
    int coordinate, color;
    double width;
    section.getProperties(&path, &name, &coordinate, &source, &color, &width);

    QDomElement e = doc.createElement(QStringLiteral("Section"));
    if (coordinate != 0)
        e.setAttribute(QStringLiteral("coordinate"), coordinate);
    // The exact comparison works because the reader assigns this very constant when the width is
    // missing, so an untouched default compares equal.
    if (width != DefaultSectionWidth)
        e.setAttribute(QStringLiteral("width"), docMapNumber(width));
    if (source != RSection::StationDepths)
        e.setAttribute(QStringLiteral("bathymetry_name"), writtenBathymetrySource(view, source));
    if (color != DefaultSectionColor)
        e.setAttribute(QStringLiteral("color"), color);
    if (!name.isEmpty())
        e.setAttribute(QStringLiteral("section_name"), name);
    // The section's file is mentioned only while it exists, relative to the views folder if it
    // lies there.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        RCollection *collection = view->collection();
        e.setAttribute(QStringLiteral("file_name"),
                       storedPath(path, collection ? collection->viewsDir() : QString()));
    }
    // Longitudes and latitudes are two parallel lists: the nth value of one belongs to the nth of
    // the other, and the reader rejects lists of unequal length.
    appendTextElement(doc, e, QStringLiteral("xNodes"), joinCoordinates(section.trackLon()));
    appendTextElement(doc, e, QStringLiteral("yNodes"), joinCoordinates(section.trackLat()));
    parent.appendChild(e);
}

void RViewDoc::readSection(RView *view, RSection *section, const QDomElement &e)
{
    RCollection *collection = view->collection();
    // Confined first and only then joined to the views folder, so the stored text cannot lead out
    // of it. A whole path written for a file elsewhere therefore comes back as its bare name in
    // the views folder.
    QString file = confinedRelativePath(e.attribute(QStringLiteral("file_name")));
    if (!file.isEmpty() && collection)
        file = resolveRelativePath(file, withSeparator(collection->viewsDir()));
    const QString name = e.attribute(QStringLiteral("section_name"));
    const int color = intAttribute(e, QStringLiteral("color"), DefaultSectionColor);
    int coordinate = intAttribute(e, QStringLiteral("coordinate"), 0);
    // The comparison relies on Distance being the lowest coordinate code and Time the highest.
    if (coordinate < RSection::Distance || coordinate > RSection::Time)
        coordinate = RSection::Distance;
    double width = doubleAttribute(e, QStringLiteral("width"), DefaultSectionWidth);
    if (width <= 0)
        width = DefaultSectionWidth;
    const QString source = readBathymetrySource(view, e);

    const QVector<double> lon =
        splitCoordinates(e.firstChildElement(QStringLiteral("xNodes")).text());
    const QVector<double> lat =
        splitCoordinates(e.firstChildElement(QStringLiteral("yNodes")).text());
    // Up to here only local values were set, so a damaged track leaves the section exactly as it
    // was, properties included.
    if (lon.size() < 2 || lon.size() != lat.size())
        return;
    section->setProperties(file, name, coordinate, source, color, width);
    section->restoreTrack(lon.size(), lon.constData(), lat.constData());
}

// --- Gazetteer ---------------------------------------------------------------

void RViewDoc::writeGazetteer(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RGazetteer *gazetteer = view->gazetteer();
    if (!gazetteer)
        return;
    QString path, nameFilter, typeFilter;
    int symbol, color;
    double size;
    gazetteer->getSettings(&path, &nameFilter, &typeFilter, &symbol, &color, &size);
    QDomElement e = doc.createElement(QStringLiteral("Gazetteer"));
    // The whole path is stored, but the reader uses only its last part.
    e.setAttribute(QStringLiteral("file_name"), path);
    if (!nameFilter.isEmpty())
        e.setAttribute(QStringLiteral("name_filter"), nameFilter);
    if (!typeFilter.isEmpty())
        e.setAttribute(QStringLiteral("type_filter"), typeFilter);
    e.setAttribute(QStringLiteral("mark_type"), symbol);
    e.setAttribute(QStringLiteral("mark_color"), color);
    e.setAttribute(QStringLiteral("mark_size"), docMapNumber(size));
    e.setAttribute(QStringLiteral("font_size"), docMapNumber(gazetteer->labelSize()));
    parent.appendChild(e);
}

// The file is always taken from the user's gazetteers folder, whatever folder was stored:
// "C:\maps\towns" is looked up there as "towns". This lets a document move between machines and
// platforms.
void RViewDoc::readGazetteer(RView *view, const QDomElement &e)
{
    QString fileName = e.attribute(QStringLiteral("file_name"));
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const QString folder = userSubfolder(view, QStringLiteral("gazetteers/"));
    // A stored path that ends in a separator leaves an empty name, and ".." would name the parent
    // folder; in both cases the view's gazetteer is not touched.
    if (fileName.isEmpty() || fileName == QLatin1String("..") || folder.isEmpty())
        return;
    view->setGazetteer(folder + fileName);
    // Fetched again after the call, since the view may have no gazetteer even now.
    RGazetteer *gazetteer = view->gazetteer();
    if (!gazetteer)
        return;
    // The writer leaves out empty filters, and a missing attribute reads as an empty string, so
    // the two match.
    gazetteer->setFilters(e.attribute(QStringLiteral("name_filter")),
                          e.attribute(QStringLiteral("type_filter")),
                          intAttribute(e, QStringLiteral("mark_type"), 1),
                          intAttribute(e, QStringLiteral("mark_color"), 6),
                          doubleAttribute(e, QStringLiteral("mark_size"), 0.9));
    // The stored size replaces the one chosen at construction, also when it
    // is the unset -1, so that the view is written back as it was read.
    gazetteer->setLabelSize(doubleAttribute(e, QStringLiteral("font_size"), -1.0));
}

// --- Picked stations -----------------------------------------------------------

void RViewDoc::writePickedStations(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RMapWindow *w = view->mapWindow();
    if (!w || w->pickList().count() == 0)
        return;
    const RPickList &picks = w->pickList();
    QDomElement e = doc.createElement(QStringLiteral("PickedStations"));
    for (int i = 0; i < picks.count(); ++i) {
        int symbol, fill, frameWidth, frameColor, lineColor, lineStyle;
        RTextAlignment alignment;
        picks.getEntry(i, &symbol, &fill, &frameWidth, &frameColor, &lineColor, &lineStyle,
                       &alignment);
        QDomElement s = doc.createElement(QStringLiteral("Station"));
        // Stations are counted from 0 in the program and from 1 in the document: station 0 is
        // written as 1, and the reader subtracts 1 again.
        s.setAttribute(QStringLiteral("sequence_id"), picks.stationId(i) + 1);
        s.setAttribute(QStringLiteral("fill_color"), fill);
        s.setAttribute(QStringLiteral("frame_color"), frameColor);
        s.setAttribute(QStringLiteral("line_color"), lineColor);
        s.setAttribute(QStringLiteral("symbol_type"), symbol);
        s.setAttribute(QStringLiteral("frame_width"), frameWidth);
        s.setAttribute(QStringLiteral("line_style"), lineStyle);
        s.setAttribute(QStringLiteral("text_alignment"), alignment.code());
        e.appendChild(s);
    }
    parent.appendChild(e);
}

void RViewDoc::readPickedStations(RView *view, const QDomElement &e)
{
    RMapWindow *w = view->mapWindow();
    RCollection *collection = view->collection();
    if (!w || !collection)
        return;
    RPickList &picks = w->pickList();
    // The document's list replaces the current picks. Without a map window or a collection the
    // function has already returned and nothing is cleared.
    picks.clear();
    const int stationCount = collection->stationCount();
    for (QDomElement s = e.firstChildElement(QStringLiteral("Station")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("Station"))) {
        // Every station is picked at most once, so a longer list is damaged.
        if (picks.count() >= stationCount)
            break;
        // A missing id reads as 0, which is below the first valid number, so such an entry is
        // skipped.
        const int sequenceId = intAttribute(s, QStringLiteral("sequence_id"), 0);
        if (sequenceId < 1 || sequenceId > stationCount)
            continue;
        const int station = sequenceId - 1;
        int alignment = intAttribute(s, QStringLiteral("text_alignment"), DefaultTextAlignment);
        if (alignment < 0 || alignment > LastTextAlignment)
            alignment = DefaultTextAlignment;
        picks.add(station, alignment);
        // The entry's place is looked up and not assumed to be the last, and a station the list
        // did not take is passed over.
        const int index = picks.indexOf(station);
        if (index < 0)
            continue;
        int symbol, fill, frameWidth, frameColor, lineColor, lineStyle;
        RTextAlignment current;
        // The values the list gave the new entry serve as fallbacks, so each attribute the
        // document lacks keeps the list's own choice.
        picks.getEntry(index, &symbol, &fill, &frameWidth, &frameColor, &lineColor, &lineStyle,
                       &current);
        // The alignment was already given to add, so the entry's current code is handed back
        // unchanged here.
        picks.setEntry(index, intAttribute(s, QStringLiteral("symbol_type"), symbol),
                       intAttribute(s, QStringLiteral("fill_color"), fill),
                       intAttribute(s, QStringLiteral("frame_width"), frameWidth),
                       intAttribute(s, QStringLiteral("frame_color"), frameColor),
                       intAttribute(s, QStringLiteral("line_color"), lineColor),
                       intAttribute(s, QStringLiteral("line_style"), lineStyle), current.code());
    }
}
