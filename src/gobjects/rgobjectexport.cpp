// Vector export of graphics objects: the export run and the features each
// class writes.
#include "rgobjectexport.h"

#include "fileutils.h"
#include "rgraphicsfile.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"

#include <QFile>
#include <QFileInfo>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace {

struct FeatureDeleter {
    void operator()(OGRFeature *f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtr = std::unique_ptr<OGRFeature, FeatureDeleter>;

// Writes one feature with the geometry (taken over) to the layer.
int writeFeature(OGRLayer *layer, OGRGeometry *geometry, const char *nameField = nullptr,
                 const QString &name = QString())
{
    FeaturePtr feature{OGRFeature::CreateFeature(layer->GetLayerDefn())};
    feature->SetGeometryDirectly(geometry);
    if (nameField && feature->GetFieldIndex(nameField) >= 0)
        feature->SetField(nameField, name.toUtf8().constData());
    return layer->CreateFeature(feature.get()) == OGRERR_NONE ? RGObjectExport::Written
                                                             : RGObjectExport::WriteFailed;
}

bool isShapefile(const RGObjectExport *ctx)
{
    return ctx->driver && EQUAL(ctx->driver->GetDescription(), "ESRI Shapefile");
}

const char NameField[] = "Name";

} // namespace

RGObjectExport::~RGObjectExport()
{
    if (dataSource)
        GDALClose(dataSource);
}

OGRLayer *getLayer(RGObjectExport *ctx, int geometryType, const char *fieldName)
{
    if (!ctx || !ctx->isOgr || !ctx->dataSource)
        return nullptr;
    OGRLayer **slot = nullptr;
    const char *suffix = nullptr;
    switch (geometryType) {
    case 1:
    case 4:
        slot = &ctx->pointLayer;
        suffix = "_points";
        break;
    case 2:
        slot = &ctx->lineLayer;
        suffix = "_lines";
        break;
    case 3:
        slot = &ctx->lineLayer;
        suffix = "_polygons";
        break;
    default:
        return nullptr;
    }
    if (*slot)
        return *slot;
    // The shapefile driver adds ".shp" itself: a layer named with it would
    // be written to "roads_points.shp.shp".
    QByteArray name = ctx->baseName + suffix;
    if (!isShapefile(ctx))
        name += ctx->extension;
    char **options = nullptr;
    // Names are written as UTF-8 (and said so in the ".cpg" file), so that
    // names outside Latin-1 come through.
    if (isShapefile(ctx))
        options = CSLSetNameValue(options, "ENCODING", "UTF-8");
    *slot = ctx->dataSource->CreateLayer(name.constData(), nullptr,
                                         OGRwkbGeometryType(geometryType), options);
    CSLDestroy(options);
    if (!*slot)
        return nullptr;
    if (fieldName && *fieldName) {
        OGRFieldDefn field(fieldName, OFTString);
        field.SetWidth(80);
        if ((*slot)->CreateField(&field, TRUE) != OGRERR_NONE)
            return nullptr;
    }
    return *slot;
}

int RSymbol::exportToOgr(const QString &, RGObjectExport *ctx)
{
    OGRLayer *layer = getLayer(ctx, 1);
    if (!layer)
        return RGObjectExport::NoLayer;
    auto *point = new OGRPoint(x, y);
    if (wkbFlatten(layer->GetGeomType()) == wkbMultiPoint) {
        auto *multi = new OGRMultiPoint();
        multi->addGeometryDirectly(point);
        return writeFeature(layer, multi);
    }
    return writeFeature(layer, point);
}

int RSymbolSet::exportToOgr(const QString &, RGObjectExport *ctx)
{
    OGRLayer *layer = getLayer(ctx, 4, NameField);
    if (!layer)
        return RGObjectExport::NoLayer;
    auto *multi = new OGRMultiPoint();
    for (int i = 0; i < x.size(); ++i)
        multi->addGeometryDirectly(new OGRPoint(x[i], y[i]));
    return writeFeature(layer, multi, NameField, text);
}

int RPath::exportToOgr(const QString &, RGObjectExport *ctx)
{
    OGRLayer *layer = getLayer(ctx, type == Polygon ? 3 : 2);
    if (!layer)
        return RGObjectExport::NoLayer;
    // A line layer takes the control points as a line string: a polygon
    // would not be accepted there.
    if (wkbFlatten(layer->GetGeomType()) == wkbLineString) {
        auto *line = new OGRLineString();
        for (int i = 0; i < x.size(); ++i)
            line->addPoint(x[i], y[i]);
        return writeFeature(layer, line);
    }
    auto *ring = new OGRLinearRing();
    for (int i = 0; i < x.size(); ++i)
        ring->addPoint(x[i], y[i]);
    ring->closeRings();
    auto *polygon = new OGRPolygon();
    polygon->addRingDirectly(ring);
    return writeFeature(layer, polygon);
}

int RGraphicsFile::exportToOgr(const QString &, RGObjectExport *ctx)
{
    if (isCdt)
        return RGObjectExport::NotExportable;
    const QString local = localVectorPath(fileName);
    if (local.isEmpty())
        return RGObjectExport::SourceNotOpened;
    GDALAllRegister();
    const QByteArray name = QFile::encodeName(local);
    GDALDataset *source = static_cast<GDALDataset *>(GDALOpenEx(
        name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!source)
        return RGObjectExport::SourceNotOpened;
    OGRLayer *from = source->GetLayerCount() > 0 ? source->GetLayer(0) : nullptr;
    OGRLayer *layer = from ? getLayer(ctx, int(wkbFlatten(from->GetGeomType()))) : nullptr;
    int status = layer ? int(RGObjectExport::Written) : int(RGObjectExport::NoLayer);
    if (layer) {
        from->ResetReading();
        while (FeaturePtr feature{from->GetNextFeature()}) {
            FeaturePtr copy{OGRFeature::CreateFeature(layer->GetLayerDefn())};
            copy->SetFrom(feature.get(), TRUE);
            if (OGRGeometry *g = feature->GetGeometryRef())
                copy->SetGeometry(g);
            if (layer->CreateFeature(copy.get()) != OGRERR_NONE) {
                status = RGObjectExport::WriteFailed;
                break;
            }
        }
    }
    GDALClose(source);
    return status;
}

namespace {

QString failedText(const QString &path)
{
    return QStringLiteral("File %1 could not be created.").arg(shortenPath(path, 90, false));
}

// The layer kind is settled by the first object that needs it: a point when
// a symbol set follows makes the point layer a multi-point layer, a polyline
// when a polygon follows makes the line layer a polygon layer (each while
// its own layer does not exist yet).
void settleLayer(RGObjectExport *ctx, RGObject *o, const QList<RGObject *> &objects)
{
    const int t = effectiveType(o);
    const auto anyOf = [&](int wanted) {
        for (RGObject *other : objects)
            if (effectiveType(other) == wanted)
                return true;
        return false;
    };
    if (t == RGObject::Symbol && !ctx->pointLayer && anyOf(RGObject::SymbolSet))
        getLayer(ctx, 4, NameField);
    else if (t == RGObject::Polyline && !ctx->lineLayer && anyOf(RGObject::Polygon))
        getLayer(ctx, 3);
}

// The OGR data source of a shapefile or KML export, the earlier files of
// the same name deleted first; false, with the result telling why, when it
// cannot be made.
bool openOgrGraphicsExport(RGObjectExport *ctx, const QString &path, const QString &folder,
                           const QString &baseName, const QString &suffix,
                           RGObjectExportResult *result)
{
    const QString lower = suffix.toLower();
    GDALAllRegister();
    const char *driverName = lower == QLatin1String(".kml") ? "KML" : "ESRI Shapefile";
    ctx->driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!ctx->driver) {
        result->status = RGObjectExport::NoLayer;
        return false;
    }
    // A shapefile data source is the folder, each layer one file set in it
    // named after the layer; a KML data source is the file itself.
    const bool shapefile = lower == QLatin1String(".shp");
    const QString target = shapefile ? QFileInfo(path).absolutePath() : path;
    const QByteArray name = QFile::encodeName(target);
    if (shapefile) {
        for (const char *layerSuffix : {"_points", "_lines", "_polygons"}) {
            const QString old = folder + baseName + QLatin1String(layerSuffix) + suffix;
            if (QFileInfo::exists(old))
                ctx->driver->Delete(QFile::encodeName(old).constData());
        }
    } else if (QFileInfo::exists(path)) {
        ctx->driver->Delete(name.constData());
    }
    ctx->dataSource = (shapefile && !QFileInfo(target).isDir())
                          ? nullptr
                          : ctx->driver->Create(name.constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ctx->dataSource) {
        result->status = RGObjectExport::WriteFailed;
        result->title = QStringLiteral("Export failed");
        result->text = failedText(path);
        return false;
    }
    ctx->isOgr = true;
    QString file = path.section(QLatin1Char('/'), -1);
    if (!path.contains(QLatin1Char('/')))
        file = path.section(QLatin1Char('\\'), -1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot >= file.size() - 5) {
        ctx->extension = file.mid(dot).toUtf8();
        file.truncate(dot);
    }
    ctx->baseName = file.toUtf8();
    return true;
}

// Writes each object into the OGR layers or the .gob file, until the first
// that an OGR layer refuses; the objects that wrote something are counted.
void writeGraphicsObjectsToExport(const QList<RGObject *> &objects, const QString &path,
                                  RWindow *refWindow, RGObjectExport *ctx, FILE *gob,
                                  RGObjectExportResult *result)
{
    for (RGObject *o : objects) {
        if (ctx->isOgr) {
            settleLayer(ctx, o, objects);
            result->status = o->exportToOgr(path, ctx);
            if (result->status != RGObjectExport::Written)
                break;
            ++result->written;
        } else {
            const long before = std::ftell(gob);
            o->writeText(gob, refWindow);
            if (std::ftell(gob) != before)
                ++result->written;
        }
    }
}

// Closes the .gob file or the OGR data source; a failure to flush either
// is a failed write.
void closeGraphicsExport(RGObjectExport *ctx, FILE *gob, RGObjectExportResult *result)
{
    if (gob && (std::fflush(gob) != 0 || std::ferror(gob)))
        result->status = RGObjectExport::WriteFailed;
    if (gob)
        std::fclose(gob);
    if (ctx->dataSource) {
        // Closing flushes the layers; a failure there is a failed write.
        CPLErrorReset();
        GDALClose(ctx->dataSource);
        ctx->dataSource = nullptr;
        if (CPLGetLastErrorType() >= CE_Failure && result->status == RGObjectExport::Written)
            result->status = RGObjectExport::WriteFailed;
    }
}

} // namespace

RGObjectExportResult exportGraphicsObjectsToFile(const QList<RGObject *> &objects,
                                                 const QString &path, RWindow *refWindow)
{
    RGObjectExportResult result;
    QString folder, baseName, suffix;
    splitFilePath(path, folder, baseName, suffix);
    const QString lower = suffix.toLower();
    RGObjectExport ctx;
    FILE *gob = nullptr;
    if (lower == QLatin1String(".shp") || lower == QLatin1String(".kml")) {
        if (!openOgrGraphicsExport(&ctx, path, folder, baseName, suffix, &result))
            return result;
    } else if (lower == QLatin1String(".gob")) {
        gob = RGObject::openGobFileForWrite(path, true);
        if (!gob) {
            result.status = RGObjectExport::WriteFailed;
            result.title = QStringLiteral("Export failed");
            result.text = failedText(path);
            return result;
        }
    } else {
        result.cancelled = true;
        return result;
    }

    writeGraphicsObjectsToExport(objects, path, refWindow, &ctx, gob, &result);
    closeGraphicsExport(&ctx, gob, &result);
    if (result.status != RGObjectExport::Written) {
        result.title = QStringLiteral("Export failed");
        if (result.status == RGObjectExport::WriteFailed)
            result.text = QStringLiteral("Error occured when writing to export file.");
        else if (result.status == RGObjectExport::NotExportable)
            result.text = QStringLiteral("This feature has not been implemented yet.");
        return result;
    }
    result.title = QStringLiteral("Graphics Export");
    // Every object of the list went through, legends that leave no block
    // included: the message counts the list the user chose.
    result.text = QStringLiteral("%1 graphics object(s) written to file:\n\n%2")
                      .arg(objects.size())
                      .arg(shortenPath(path, 90, false));
    return result;
}
