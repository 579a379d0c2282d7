// The resource layers of a map (bathymetry, coastlines, topography and the
// overlays between them) in their fixed order, and longitude/latitude
// polygons drawn with the map's wrap-around.
#include "rwindow.h"

#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpolyline.h"
#include "rpostscriptwriter.h"
#include "rprojectorpoints.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// The overlap test and movedWest both use this shift, and they have to agree, or a polygon would
// be tested in one place and drawn in another.
constexpr double Revolution = 360.0;

// Contour-patch files of the shaded groups of tiled packages: prefix,
// layer name, ".csp".
QString shadedFilePrefix(int group)
{
    return group == RMapPackage::OceanBathymetry ? QStringLiteral("b") : QStringLiteral("t");
}

bool isShadedGroup(int group)
{
    return group == RMapPackage::OceanBathymetry || group == RMapPackage::LandTopography;
}

// Points (10, 50) and (20, 55) become 10, 50, 20, 55: longitude first, latitude second, two
// doubles for each point.
std::vector<double> interleaved(const QPolygonF &polygon)
{
    std::vector<double> lonLat(2 * static_cast<size_t>(polygon.size()));
    for (int i = 0; i < polygon.size(); ++i) {
        lonLat[2 * size_t(i)] = polygon.at(i).x();
        lonLat[2 * size_t(i) + 1] = polygon.at(i).y();
    }
    return lonLat;
}

// The copy of a polygon one revolution west, as the overlap test saw it.
QPolygonF movedWest(QPolygonF polygon)
{
    for (QPointF &p : polygon)
        p.rx() -= Revolution;
    return polygon;
}

} // namespace

// Returns false only for a window without a map. True does not mean that anything was drawn,
// because drawMapLayerGroup leaves silently when the map has no package. Groups go out in rising
// index, so a later group covers an earlier one.
bool RWindow::drawMapLayers(QPainter *painter, RPostScriptWriter *writer, bool colorMode)
{
    if (!isMap())
        return false;
    if (writer) {
        writer->beginGroup("MapLayers", true);
        writeClipPath(writer, nullptr);
    }
    for (int g = 0; g < RMapPackage::GroupCount; ++g)
        drawMapLayerGroup(painter, writer, g, colorMode);
    if (writer)
        writer->endGroup("MapLayers", true);
    return true;
}

void RWindow::drawMapLayerGroup(QPainter *painter, RPostScriptWriter *writer, int group,
                                bool colorMode)
{
    RGeographicMap *map = geographicMap();
    const RMapPackage *package = map ? map->package() : nullptr;
    if (!package || group < 0 || group >= RMapPackage::GroupCount)
        return;
    const bool tiled = package->fileType() == RMapPackage::Tiles;
    const QList<int> tiles = tiled ? package->tilesForMap(map) : QList<int>();
    // File names are appended to this folder as they are, so it has to end in a separator already.
    const QString folder =
        tiled ? map->packageFolder()
              : RMapPackage::layerFolder(package->baseFolder(), package->name(), group);
    const int topographyCount = package->group(RMapPackage::LandTopography).layers.size();
    const bool shaded = tiled && isShadedGroup(group);

    int position = 0;
    for (const RMapLayer &layer : package->group(group).layers) {
        // Counts skipped layers too, so i stays the layer's index in the package. If the second of
        // three names is refused, the third still asks for its colour with i = 2.
        const int i = position++;
        if (!RMapPackage::isLayerFileName(layer.name))
            continue;
        const double fill =
            package->layerColor(group, i, topographyCount, layer.fillColor, colorMode);
        const double line =
            package->layerColor(group, i, topographyCount, layer.lineColor, colorMode);
        const QString cdtName = layer.name + QStringLiteral(".cdt");
        const QString cspName = shadedFilePrefix(group) + layer.name + QStringLiteral(".csp");

        // Filled before the line below, so the line stays visible on top. Shaded groups pass -1 as
        // line colour here and as fill colour in the line pass, so neither pass repeats the
        // other's work.
        if (fill > -1) {
            setFillColor(painter, writer, fill, true);
            if (!tiled)
                drawCdtFile(painter, writer, folder + cdtName, true);
            else if (!tiles.isEmpty() && shaded)
                drawCspTiles(painter, writer, tiles, folder, cspName, fill, -1, 1, 0);
            else if (!tiles.isEmpty())
                drawCdtTileFiles(painter, writer, tiles, folder, cdtName, true);
        }
        if (line > -1) {
            setLineAttributes(painter, writer, line, layer.lineWidth, layer.lineStyle);
            if (!tiled)
                drawCdtFile(painter, writer, folder + cdtName, false);
            else if (!tiles.isEmpty() && shaded)
                drawCspTiles(painter, writer, tiles, folder, cspName, -1, line, layer.lineWidth,
                             layer.lineStyle);
            else if (!tiles.isEmpty())
                drawCdtTileFiles(painter, writer, tiles, folder, cdtName, false);
        }
    }
}

// Takes longitudes and latitudes. All fills are painted before the first outline, so that a
// polygon does not cover its neighbour's border; -1 as either colour leaves that pass out.
void RWindow::drawMapPolygons(QPainter *painter, RPostScriptWriter *writer,
                              const QList<QPolygonF> &polygons, double lineColor,
                              int lineWidth, int lineStyle, double fillColor)
{
    const RGeographicMap *map = geographicMap();
    if (!map)
        return;
    // Only a map that starts west of 0 gets the western copy: a polygon from 350 to 355 then
    // appears at -10 to -5.
    const bool wraps = map->lonMin() < 0;
    const RProjectorPoints projection(map);

    // Calls draw with the polygon and with its copy one revolution west,
    // each where it overlaps the map.
    const auto forEachCopy = [&](const QPolygonF &polygon, auto draw) {
        const std::vector<double> lonLat = interleaved(polygon);
        // n counts points, not doubles. The two tests are independent, so a polygon from 170 to
        // 190 on a map from -180 to 180 is drawn twice, once at each edge.
        const int n = polygon.size();
        if (map->overlapsDomain(lonLat.data(), n, 0, false))
            draw(polygon);
        if (wraps && map->overlapsDomain(lonLat.data(), n, Revolution, false))
            draw(movedWest(polygon));
    };

    if (fillColor > -1) {
        for (const QPolygonF &polygon : polygons) {
            forEachCopy(polygon, [&](const QPolygonF &copy) {
                // Projected in place, hence the separate point list; the polygon itself has to
                // stay in longitude and latitude for the outline pass.
                QVector<QPointF> points = copy;
                map->project(points);
                drawPolygonPoints(painter, writer, points.constData(), points.size(), fillColor,
                                  -1, -1, 0);
            });
        }
    }
    if (lineColor > -1 && lineWidth >= 0 && !polygons.isEmpty()) {
        for (const QPolygonF &polygon : polygons) {
            forEachCopy(polygon, [&](const QPolygonF &copy) {
                // Needs this order: points in longitude and latitude, finish, then project. The
                // result may consist of several runs, which is why it is not drawn as one polygon.
                RPolyline line;
                for (const QPointF &p : copy)
                    line.addPoint(p, true);
                line.finish();
                line.project(&projection);
                drawPolylineParts(painter, writer, line, lineColor, lineWidth, lineStyle);
            });
        }
    }
}

// Draws each run as an outline of its own with no fill, so the gaps between runs stay open.
void RWindow::drawPolylineParts(QPainter *painter, RPostScriptWriter *writer,
                                const RPolyline &polyline, double lineColor, int lineWidth,
                                int lineStyle)
{
    const QVector<QPointF> &points = polyline.points();
    const QVector<int> &starts = polyline.runStarts();
    const QVector<int> &lengths = polyline.runLengths();
    for (int k = 0; k < starts.size(); ++k) {
        const int first = starts[k];
        // A start without a length gets 0 and is skipped. With 10 points and a count of 4 the last
        // start allowed is 6; subtracting the count instead of adding it to first keeps the test
        // from overflowing.
        const int count = k < lengths.size() ? lengths[k] : 0;
        // A run outside the points draws nothing rather than reading past them.
        if (first < 0 || count < 2 || first > points.size() - count)
            continue;
        drawPolygonPoints(painter, writer, points.constData() + first, count, -1, lineColor,
                          lineWidth, lineStyle);
    }
}
