/*
 * Draws a graphics file as one object of a window, either a CDT file, which the window draws
 * itself, or a vector file read through GDAL. For a vector file, draw() opens the dataset, takes
 * every layer feature by feature, transforms the geometry to WGS84 and hands it to
 * VectorFileDrawing, which paints it in the object's colours, widths and symbol. checkGisFile()
 * reads the kind, the field names and the feature count from the first layer and keeps them in the
 * object, where the progress display, writeText() and effectiveType() use them. Both routes open
 * files through openVector(), with a GdalErrorLog in place first.
 */
#include "rgraphicsfile.h"

#include "geodesy.h"
#include "huxerror.h"
#include "gobtext.h"
#include "rclipguard.h"
#include "rgeographicmap.h"
#include "rprogress.h"
#include "rwindow.h"

#include <QFileInfo>
#include <QPainter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <vector>

namespace {

// Files larger than this report their progress feature by feature.
constexpr qint64 ProgressFileBytes = 2000000;
constexpr int DrawingGraphicsObjectsTask = 13;
// Latitudes of a first feature in degrees lie within this, with room for
// rounding in the transformation.
constexpr double LatitudeLimit = 90.0000024;

// Lets DatasetPtr close the dataset on every way out of a function. Layers belong to the dataset
// and features refer to their layer's definition, so a DatasetPtr has to be declared before the
// feature and transformation pointers that depend on it; they are then destroyed first.
struct DatasetCloser {
    void operator()(GDALDataset *d) const { GDALClose(d); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

// Features come from GDAL's own allocation and are given back through DestroyFeature rather than a
// plain delete.
struct FeatureDeleter {
    void operator()(OGRFeature *f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtr = std::unique_ptr<OGRFeature, FeatureDeleter>;

struct TransformDeleter {
    void operator()(OGRCoordinateTransformation *t) const
    {
        OGRCoordinateTransformation::DestroyCT(t);
    }
};
using TransformPtr = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

// Reports one fault twice, through HUX::fail and in the log. The text passes through "%s", so a
// percent sign in a file name or GDAL message is not read as a format directive.
void logVectorFault(const QString &file, const QString &what)
{
    const QString text = QStringLiteral("vector file %1: %2").arg(file, what);
    HUX::fail(HUX::FileReadErr, text);
    qWarning("%s", qPrintable(text));
}

// While it exists, GDAL's failures go to the log with the file they concern
// (GDAL's message names the record or offset), instead of to the console.
class GdalErrorLog
{
public:
    explicit GdalErrorLog(const QString &file) : m_file(file)
    {
        // The handler gets this object's address, so the object must stay where it is until the
        // destructor pops the handler. GDAL keeps handlers on a stack, so these objects have to
        // end in reverse order of their creation, as local variables do.
        CPLPushErrorHandlerEx(&GdalErrorLog::handler, this);
    }
    ~GdalErrorLog() { CPLPopErrorHandler(); }
    // A copy would pop a second handler that it never pushed.
    GdalErrorLog(const GdalErrorLog &) = delete;
    GdalErrorLog &operator=(const GdalErrorLog &) = delete;

private:
    static void CPL_STDCALL handler(CPLErr level, CPLErrorNum, const char *message)
    {
        // The callback is static because GDAL takes a plain function pointer; the object comes
        // back as the user data given at the push.
        auto *self = static_cast<GdalErrorLog *>(CPLGetErrorHandlerUserData());
        // Debug messages and warnings rank below CE_Failure and are dropped here.
        if (self && level >= CE_Failure)
            logVectorFault(self->m_file, QString::fromUtf8(message));
    }
    QString m_file;
};

// Opens a vector file read-only, or returns null. A name that localVectorPath() refuses, a missing
// file included, gives null without a log entry; a file that exists but cannot be opened is
// logged.
DatasetPtr openVector(const QString &fileName)
{
    const QString local = RGraphicsFile::localVectorPath(fileName);
    if (local.isEmpty())
        return nullptr;
    GDALAllRegister();
    const QByteArray name = QFile::encodeName(local);
    DatasetPtr source(static_cast<GDALDataset *>(
        GDALOpenEx(name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                   nullptr)));
    // A file that is there but no readable vector file is damage worth
    // telling.
    if (!source)
        logVectorFault(local, QStringLiteral("no vector file GDAL can read"));
    return source;
}

// Returns the transformation from the layer's reference system to WGS84. A layer without a
// reference system gives null, and the callers then take its coordinates as they stand. The layer
// keeps ownership of its reference, so it is not released here.
TransformPtr transformationOf(OGRLayer *layer)
{
    OGRSpatialReference *source = layer->GetSpatialRef();
    if (!source)
        return nullptr;
    return TransformPtr(
        OGRCreateCoordinateTransformation(source, RGraphicsFile::wgs84Reference()));
}

// Draws the geometries of a vector file in the file object's style: lines
// and polygon rings as map polygons (plain polygons outside a map), points
// as its symbols, each skipped where it lies off the map.
class VectorFileDrawing
{
public:
    VectorFileDrawing(RGraphicsFile &file, QPainter *p, RPostScriptWriter *ps, RWindow *w)
        : m_file(file), m_p(p), m_ps(ps), m_w(w), m_map(w->geographicMap())
    {
        // Fetches the longitude range of the window once, so that drawMarker() need not ask for it
        // at each point.
        GobDraw::mapRange(w, &m_lon0, &m_lon1);
    }

    void drawGeometry(const OGRGeometry *g)
    {
        // wkbFlatten drops the Z and M flags, so a point with a height takes the same case as a
        // flat one. Types without a case, such as geometry collections, draw nothing.
        switch (wkbFlatten(g->getGeometryType())) {
        case wkbPoint: {
            const auto *pt = g->toPoint();
            drawMarker(pt->getX(), pt->getY(), true);
            break;
        }
        case wkbLineString:
            if (envelopeShown(g))
                drawLine(g->toLineString());
            break;
        case wkbPolygon:
            if (envelopeShown(g) && g->toPolygon()->getExteriorRing())
                drawLine(g->toPolygon()->getExteriorRing());
            break;
        case wkbMultiPoint:
            drawMultiPoint(g->toMultiPoint());
            break;
        case wkbMultiLineString:
            if (envelopeShown(g))
                for (const OGRLineString *part : *g->toMultiLineString())
                    drawLine(part);
            break;
        case wkbMultiPolygon:
            for (const OGRPolygon *part : *g->toMultiPolygon())
                if (envelopeShown(part) && part->getExteriorRing())
                    drawLine(part->getExteriorRing());
            break;
        default:
            break;
        }
    }

private:
    void drawLine(const OGRLineString *line)
    {
        const int n = line->getNumPoints();
        if (n < 1)
            return;
        // The coordinates are copied because the longitudes are wrapped in place below; the
        // geometry itself stays unchanged.
        std::vector<double> lon(static_cast<size_t>(n)), lat(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            lon[size_t(i)] = line->getX(i);
            lat[size_t(i)] = line->getY(i);
        }
        if (m_map) {
            wrapLongitudesTo360(lon.data(), n);
            QPolygonF polygon;
            for (int i = 0; i < n; ++i)
                polygon.append(QPointF(lon[size_t(i)], lat[size_t(i)]));
            m_w->drawMapPolygons(m_p, m_ps, {polygon}, m_file.lineColor, m_file.lineWidth,
                                 m_file.lineType, m_file.fillColor);
        } else {
            m_w->drawPolygonXY(m_p, m_ps, lon.data(), lat.data(), n, m_file.fillColor,
                               m_file.lineColor, m_file.lineWidth, m_file.lineType);
        }
    }

    // The points of a multi-point, joined by an unfilled line first when the
    // object draws lines.
    void drawMultiPoint(const OGRMultiPoint *mp)
    {
        // A joining line needs a line colour, a line width other than -1 and at least two points;
        // a multi-point of one point gets its marker only.
        if (m_file.lineColor > -1 && m_file.lineWidth != -1 && mp->getNumGeometries() > 1) {
            OGRLineString joined;
            for (const OGRPoint *pt : *mp)
                joined.addPoint(pt->getX(), pt->getY());
            // drawLine() takes the fill from the file object, so the fill is switched off for the
            // joining line and put back before the markers, which are painted with it.
            const double fill = m_file.fillColor;
            m_file.fillColor = -1;
            drawLine(&joined);
            m_file.fillColor = fill;
        }
        for (const OGRPoint *pt : *mp)
            drawMarker(pt->getX(), pt->getY(), false);
    }

    // A quick test by bounding box that spares drawing what lies wholly off the map. It passes
    // everything when there is no map or clipping is off. The box is compared in degrees, so the
    // geometry must already be transformed.
    bool envelopeShown(const OGRGeometry *g) const
    {
        if (!m_map || !m_file.clip)
            return true;
        OGREnvelope e;
        g->getEnvelope(&e);
        return m_map->intersectsBox(e.MinX, e.MinY, e.MaxX, e.MaxY, true);
    }

    // Draws one symbol. In a map the longitude is first brought into the map's range, then tested,
    // then projected; the inside test needs degrees and so must come before project(). Points of a
    // multi-point come with insideTest false and are not tested.
    void drawMarker(double px, double py, bool insideTest)
    {
        if (m_map) {
            adjustLongitudes(m_lon0, m_lon1, &px, 1, 2);
            if (insideTest && m_file.clip && !m_map->isInside(px, py, 0.0, 0.0))
                return;
            m_map->project(px, py);
        }
        m_w->drawSymbols(m_p, m_ps, &px, &py, 1, m_file.symbolType, m_file.symbolSize,
                         m_file.borderColor, m_file.borderWidth, m_file.borderType,
                         m_file.fillColor);
    }

    RGraphicsFile &m_file;
    QPainter *m_p;
    RPostScriptWriter *m_ps;
    RWindow *m_w;
    const RGeographicMap *m_map;
    double m_lon0 = 0, m_lon1 = 0;
};

} // namespace

// Returns the one WGS84 reference that all graphics files share. It is built at the first call and
// lives until the program ends, so callers must not release it.
OGRSpatialReference *RGraphicsFile::wgs84Reference()
{
    static OGRSpatialReference *reference = [] {
        auto *r = new OGRSpatialReference();
        r->SetWellKnownGeogCS("WGS84");
        // Longitude first, as every coordinate of the program.
        r->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        return r;
    }();
    return reference;
}

QString RGraphicsFile::localVectorPath(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("://")))
        return QString();
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile())
        return QString();
    // An absolute path starts with "/", which no driver prefix ("PG:",
    // "WFS:" ...) does.
    const QString absolute = info.absoluteFilePath();
    // Tested again because a relative name may only show the prefix once the working directory is
    // put before it.
    if (absolute.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive))
        return QString();
    return absolute;
}

// The unnamed last argument is ignored: the base class always gets false in its place. The line
// width comes before the line type in the arguments, the reverse of the members' order, so callers
// must keep to the argument order.
RGraphicsFile::RGraphicsFile(RWindow *window, RProgress *prog, const QString &name, bool cdt,
                             int symType, double symSize, double fill, int border, int borderW,
                             int borderT, double line, int lineW, int lineT, bool order, bool c,
                             bool)
    : RGObject(window, GraphicsFile, order, c, false), isCdt(cdt), progress(prog),
      fileName(name), symbolType(symType), symbolSize(symSize), fillColor(fill),
      borderColor(border), borderWidth(borderW), borderType(borderT), lineColor(line),
      lineType(lineT), lineWidth(lineW)
{
    if (isCdt) {
        drawKind = 15;
    } else {
        GDALAllRegister();
        wgs84 = wgs84Reference();
    }
}

RGraphicsFile::~RGraphicsFile() = default;

// Copies the style, the order and the clip flag into a new object, in the same window if w is
// null. The field names and the feature count are not handed over; checkGisFile() finds them for
// the copy.
RGObject *RGraphicsFile::clone(RWindow *w) const
{
    return new RGraphicsFile(w ? w : window, progress, fileName, isCdt, symbolType, symbolSize,
                             fillColor, borderColor, borderWidth, borderType, lineColor,
                             lineWidth, lineType, iOrder, clip, movable);
}

RGObject *RGraphicsFile::cloneForWindow(RWindow *w) const { return clone(w); }

// The positions come from the file, so a move is refused whatever the arguments.
bool RGraphicsFile::moveBy(int, int, RWindow *) { return false; }

// Draws into the object's own window; the window argument is ignored. Without a window nothing
// happens.
void RGraphicsFile::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    RWindow *w = window;
    if (!w)
        return;
    // Set before drawing because envelopeShown(), drawMarker() and the PostScript clip path all
    // depend on it.
    clip = true;
    RClipGuard guard(w, p, true);
    if (isCdt) {
        // The fill goes first so that the lines lie on top of it. A colour of -1 leaves out that
        // pass.
        if (fillColor > -1) {
            w->setFillColor(p, ps, fillColor, true);
            w->drawCdtFile(p, ps, fileName, true);
        }
        if (lineColor > -1) {
            w->setLineAttributes(p, ps, lineColor, lineWidth, lineType);
            w->drawCdtFile(p, ps, fileName, false);
        }
    } else {
        drawVectorFile(p, ps, w);
    }
    // The whole window counts as the object's area, however little the file covers.
    updateBoundingRect(QRect(0, 0, w->layoutWidth, w->layoutHeight), 0, false);
}

void RGraphicsFile::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    draw(p, nullptr, w);
    // Ends the painting on the pixmap before saveArea() is given the same pixmap.
    delete p;
    // Restored with the canvas, never hit by the mouse.
    saveArea(scratch, QPolygon(boundingRect, true), 0, false, false);
}

int RGraphicsFile::drawVectorFile(QPainter *p, RPostScriptWriter *ps, RWindow *w)
{
    // Declared before the dataset and so destroyed after it: failures while the dataset is closed
    // still reach the log.
    const GdalErrorLog errors(fileName);
    DatasetPtr source = openVector(fileName);
    if (!source)
        return NotOpened;
    int depth = -1;
    // The feature count is negative until checkGisFile() has found it, so at least 1 is passed as
    // the total. A depth of -1 means that no progress is shown, and step() and end() are then not
    // called.
    if (progress && QFileInfo(fileName).size() > ProgressFileBytes)
        depth = progress->begin(DrawingGraphicsObjectsTask, std::max(1, featureCount));
    const QString group = QStringLiteral("Shapefile=") + fileName;
    if (ps) {
        GobDraw::beginGroup(ps, group, nullptr, false);
        if (clip)
            w->writeClipPath(ps, nullptr);
        w->writePsUserSystem(ps, true);
    }
    VectorFileDrawing drawing(*this, p, ps, w);

    bool cancelled = false;
    for (int i = 0; i < source->GetLayerCount() && !cancelled; ++i) {
        OGRLayer *layer = source->GetLayer(i);
        if (!layer)
            continue;
        TransformPtr transform = transformationOf(layer);
        layer->ResetReading();
        // Each feature is freed before the next one is read, so a large file does not pile up in
        // memory.
        while (FeaturePtr feature{layer->GetNextFeature()}) {
            OGRGeometry *g = feature->GetGeometryRef();
            // The transformation changes the geometry in place, which is harmless as the feature
            // is dropped after drawing. A geometry that cannot be transformed is skipped and the
            // loop goes on.
            if (g && (!transform || g->transform(transform.get()) == OGRERR_NONE))
                drawing.drawGeometry(g);
            if (depth >= 0 && progress->step(true)) {
                // The flag also ends the loop over the layers. Leaving through it, not by a
                // return, lets the group and the progress display be closed below.
                cancelled = true;
                break;
            }
        }
    }
    GobDraw::endGroup(ps, group);
    if (depth >= 0)
        progress->end(depth);
    return Done;
}

// Finds the kind, field names and feature count of a vector file and stores them, so that later
// calls can answer without opening it. Each pointer may be null. On NotVector, NotOpened and
// NotGeographic the pointers are left unwritten.
int RGraphicsFile::checkGisFile(int *kind, QStringList *fields, int *count)
{
    if (isCdt)
        return NotVector;
    int status = Done;
    // The file is read as long as one of the three values is unknown; those already known are
    // kept.
    if (drawKind == 0 || fieldCount < 0 || featureCount < 0) {
        if (fileName.isEmpty())
            return NotOpened;
        const GdalErrorLog errors(fileName);
        DatasetPtr source = openVector(fileName);
        if (!source)
            return NotOpened;
        OGRLayer *layer = source->GetLayerCount() > 0 ? source->GetLayer(0) : nullptr;
        if (layer) {
            layer->ResetReading();
            FeaturePtr first{layer->GetNextFeature()};
            if (!first)
                return NotGeographic;
            if (OGRGeometry *g = first->GetGeometryRef()) {
                // Works on a copy, so the feature's own geometry stays as read.
                std::unique_ptr<OGRGeometry> copy(g->clone());
                if (TransformPtr t = transformationOf(layer))
                    copy->transform(t.get());
                OGREnvelope e;
                copy->getEnvelope(&e);
                // Only the first feature is judged. A layer in metres without a reference system,
                // with a northing of 5400000, say, is far beyond 90.0000024 and is reported as
                // NotGeographic.
                if (e.MinY < -LatitudeLimit || e.MinY > LatitudeLimit || e.MaxY < -LatitudeLimit
                    || e.MaxY > LatitudeLimit)
                    return NotGeographic;
            }
            if (drawKind == 0) {
                // The layer's declared type decides, not the first feature. Other types,
                // multi-lines and multi-polygons among them, leave drawKind at 0.
                switch (wkbFlatten(layer->GetGeomType())) {
                case wkbPoint: drawKind = Symbol; break;
                case wkbLineString: drawKind = Polyline; break;
                case wkbPolygon: drawKind = Polygon; break;
                case wkbMultiPoint: drawKind = SymbolSet; break;
                default: break;
                }
            }
            if (fieldCount < 0) {
                OGRFeatureDefn *defn = layer->GetLayerDefn();
                fieldCount = defn->GetFieldCount();
                fieldNames.clear();
                for (int i = 0; i < fieldCount; ++i)
                    fieldNames.append(QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()));
            }
            // TRUE makes GDAL count the features even if that means reading the whole layer. The
            // 64-bit count is capped before the cast: 3000000000 becomes 2147483647.
            if (featureCount < 0)
                featureCount = int(std::min<GIntBig>(layer->GetFeatureCount(TRUE), INT_MAX));
        }
    }
    if (kind)
        *kind = drawKind;
    if (fields)
        *fields = fieldNames;
    if (count)
        *count = featureCount;
    return status;
}

// Writes the block for both CDT and vector files under the same header. RGobReader expects the
// keys in a fixed order and stops at one out of place, so a change of order here needs the same
// change there.
void RGraphicsFile::writeText(FILE *f, RWindow *refWindow)
{
    if (!f)
        return;
    std::fprintf(f, ":CDT-FILE\n");
    GobText::writeTextLine(f, "File", fileName);
    std::fprintf(f,
                 "coordinates=%d\nclip=%d\niOrder=%d\nisFixed=%d\nLineColor=%d\nLineType=%d\n"
                 "LineWidth=%d\nFillColor=%d\n",
                 GobText::coordinatesValue(window, refWindow), int(clip), int(iOrder), 1,
                 int(lineColor), lineType, lineWidth, int(fillColor));
    // The symbol keys are left out for CDT files and for files of lines or polygons. A vector file
    // whose kind is still 0 gets them.
    if (!isCdt && drawKind != Polyline && drawKind != Polygon)
        std::fprintf(f, "symbolNo=%d\nsymbolSize=%g\nBorderColor=%d\nBorderWidth=%d\n",
                     symbolType, symbolSize, borderColor, borderWidth);
}

// All nine pointers are written without a test, so none may be null, unlike those of
// checkGisFile().
void RGraphicsFile::getProperties(int *symType, double *symSize, double *fill, int *border,
                                  int *borderW, int *borderT, double *line, int *lineW,
                                  int *lineT) const
{
    *symType = symbolType;
    *symSize = symbolSize;
    *fill = fillColor;
    *border = borderColor;
    *borderW = borderWidth;
    *borderT = borderType;
    *line = lineColor;
    *lineW = lineWidth;
    *lineT = lineType;
}

// Changes the style only. The stored kind, field names and count depend on the file and stay
// valid.
void RGraphicsFile::setProperties(int symType, double symSize, double fill, int border,
                                  int borderW, int borderT, double line, int lineW, int lineT)
{
    symbolType = symType;
    symbolSize = symSize;
    fillColor = fill;
    borderColor = border;
    borderWidth = borderW;
    borderType = borderT;
    lineColor = line;
    lineWidth = lineW;
    lineType = lineT;
}

// Gives the type an object is drawn as: its own type, or for a vector file the kind of its
// contents, so a file of points counts as Symbol. A null object and a CDT file give 0. The first
// call for a file may open it.
int effectiveType(RGObject *o)
{
    if (!o)
        return 0;
    if (o->type != RGObject::GraphicsFile)
        return o->type;
    auto *file = static_cast<RGraphicsFile *>(o);
    if (file->isCdt)
        return 0;
    // The status is not needed: if the file cannot be read, drawKind keeps the value it had.
    file->checkGisFile(nullptr, nullptr, nullptr);
    return file->drawKind;
}
