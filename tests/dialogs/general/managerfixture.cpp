/*
 * Builds the data that the manager tests work on: a collection written to disk and reopened, a
 * point shapefile, and a view with a map and two scatter windows. SetUp() makes them in that
 * order, because the view needs the open collection and the graphics objects need their windows.
 * It then fills the first two windows, leaves the third empty and clears the history, so a test
 * starts from an unmodified view. The text helpers turn a window or the whole view into strings,
 * to be compared before and after an action.
 */
#include "managerfixture.h"

#include "binarycollections.h"
#include "testsupport.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgobjectexport.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rstationfilter.h"
#include "rsymbolset.h"
#include "rtextfont.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rviewdoc.h"
#include "rviewhistory.h"
#include "rwindow.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>

namespace managertest {

using binarytest::V;

// Rounded to six decimals by way of text, so the result is the very double that the printed number
// reads back to. Station 2, sample 3 gives 34.123456 + 0.2 + 0.003 = 34.326456.
double salinityOf(int station, int sample)
{
    return QString::number(34.123456 + station / 10.0 + sample / 1000.0, 'f', 6).toDouble();
}

// Writes the stations through one object and returns a second one opened on the same path.
// samplesOf gives the number of samples for a station index. On failure it records a test failure
// and returns null, so the caller has to check.
std::unique_ptr<RCollection> makeFixtureCollection(const QString &path, int stations,
                                                   const std::function<int(int)> &samplesOf)
{
    {
        // Lives in its own block so that the writing object is destroyed before the file is opened
        // again below.
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c) {
            ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        for (int i = 0; i < stations; ++i) {
            HUXStation s(c.get(), 100000);
            const int n = samplesOf(i);
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, i);
            // Set after fillProfile(), so that the salinity the station is written with follows
            // salinityOf().
            QVector<double> salinity(n);
            for (int k = 0; k < n; ++k)
                salinity[k] = salinityOf(i, k);
            QVector<quint8> flags(n, '1');
            s.setValues(c->variable(SalinityId), n, salinity.constData(), flags.constData());
            // Integer division puts three stations in a row into one cruise: 0 to 2 are CR0, 3 to
            // 5 are CR1. The types alternate, B for even and C for odd stations.
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 3));
            binarytest::setMetaText(s, *c, V::METATYPE,
                                    i % 2 == 0 ? QStringLiteral("B") : QStringLiteral("C"));
            // Station 4 lies at -130.25, -20.5. Latitude grows by 5 degrees a station and passes
            // 90 from index 27 on, so the formula serves at most 27 stations.
            binarytest::setMeta(s, V::METALONGITUDE, -170.25 + 10.0 * i);
            binarytest::setMeta(s, V::METALATITUDE, -40.5 + 5.0 * i);
            if (s.write(-1, false, true) != HUX::NoErr) {
                ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
                return nullptr;
            }
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr) {
        ADD_FAILURE() << "collection not opened: " << qPrintable(HUX::lastErrorText());
        return nullptr;
    }
    return c;
}

// Writes the points as GeoJSON and lets ogr2ogr convert them, so that program must be installed.
// Returns the path of the .shp file, or an empty string after recording a failure.
QString makePointShapefile(const QString &folder, const QVector<QPointF> &points)
{
    const QString json = folder + QStringLiteral("/points.geojson");
    const QString shp = folder + QStringLiteral("/points.shp");
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << qPrintable(json);
        return QString();
    }
    const QString feature = QStringLiteral(
        "{\"type\": \"Feature\", \"properties\": {\"name\": \"%1\"}, "
        "\"geometry\": {\"type\": \"Point\", \"coordinates\": [%2, %3]}}");
    QStringList features;
    // The names run a, b, c, which suits up to 26 points. Seventeen significant digits are enough
    // for a double to read back unchanged.
    for (int i = 0; i < points.size(); ++i)
        features << feature.arg(QChar('a' + i))
                        .arg(points[i].x(), 0, 'g', 17)
                        .arg(points[i].y(), 0, 'g', 17);
    f.write(QStringLiteral("{\"type\": \"FeatureCollection\", \"features\": [\n%1\n]}\n")
                .arg(features.join(QStringLiteral(",\n")))
                .toUtf8());
    // Closed first, so that the text is on disk when the other process reads it.
    f.close();
    QProcess ogr;
    ogr.start(QStringLiteral("ogr2ogr"),
              {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), shp, json});
    // The wait also fails when ogr2ogr cannot be started. The file is checked too, since an exit
    // code alone does not show that it was written.
    if (!ogr.waitForFinished(60000) || ogr.exitStatus() != QProcess::NormalExit ||
        ogr.exitCode() != 0 || !QFile::exists(shp)) {
        ADD_FAILURE() << "ogr2ogr failed: " << ogr.readAllStandardError().constData();
        return QString();
    }
    return shp;
}

void ManagerFixture::SetUp()
{
    AppStatus::instance().setStatus(AppStatus::Ready);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // The sample counts cycle through 3 to 7: station 0 has 3, station 4 has 7 and station 5 has 3
    // again.
    collection = makeFixtureCollection(dir.filePath(QStringLiteral("Manager.hux")), Stations,
                                       [](int i) { return 3 + i % 5; });
    ASSERT_TRUE(collection);
    view = std::make_unique<RView>(&host, collection.get());
    view->onCanvasSizeChanged(1200, 900);
    // The map is created first and is therefore window 0, the index used for the station filter
    // and the objects below.
    view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId, false,
                        DepthId, false, SalinityId, false);
    view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5, SalinityId, false,
                        DepthId, false, TemperatureId, false);
    view->setStationFilter(new RStationFilter(collection.get(), view->window(0)->projector));
    view->updateView(-1, true);

    shapefile = makePointShapefile(dir.path(), {{-30.5, 10.25}, {20.0, -15.5}, {100.75, 45.0}});
    ASSERT_FALSE(shapefile.isEmpty());
    cdtFile = testsupport::dataPath(QStringLiteral("maptiles/records/boxes.cdt"));
    ASSERT_TRUE(QFile::exists(cdtFile));

    RWindow *map = view->window(0);
    ASSERT_TRUE(map && map->unitArrow && map->unitDot);
    const double px[] = {-60.125, -20.5, 10.0}, py[] = {-30.0, 15.75, -5.0};
    // The polygon's first point is repeated as its last, so a triangle takes four points.
    const double qx[] = {30.0, 60.0, 45.0, 30.0}, qy[] = {10.0, 10.0, 40.0, 10.0};
    const double sx[] = {-100.0, -90.5, -80.0}, sy[] = {20.0, 25.5, 30.0};
    map->gobjects << new RAnnotationEx(map, QStringLiteral("Drift ~$a~#"), -10.5, 20.25, nullptr,
                                       12.0, 0.0, RTextAlignment(0), 0, -1, -1, -1, 0, -1, true,
                                       false, true);
    map->gobjects << new RSymbol(map, 120.5, -35.25, 3, 4.0, 5, 0, 0, 0, true, true, true);
    map->gobjects << new RPath(map, RGObject::Polyline, px, py, 3, -1, nullptr);
    map->gobjects << new RPath(map, RGObject::Polygon, qx, qy, 4, -1, nullptr);
    // The coastline file and the shapefile are both of type GraphicsFile, which is why
    // indexOfType() also asks for isCdt.
    map->gobjects << new RGraphicsFile(map, nullptr, cdtFile, true, 0, 1.0, -1, 0, 0, 0, 2.0, 3,
                                       0, false, true, false);
    map->gobjects << new RGraphicsFile(map, nullptr, shapefile, false, 2, 3.0, 4, 0, 0, 0, 0, 3,
                                       0, true, true, false);
    map->gobjects << new RSymbolSet(map, sx, sy, 3, 3, 2.5, 12, 0, 0, 0, 0, 2, 0, true,
                                    QStringLiteral("Casts"), true, true, false);
    // Copies go into the object list, so the new label leaves the map's own unit arrow as it was.
    auto *arrow = static_cast<RUnitArrow *>(map->unitArrow->clone(nullptr));
    arrow->label = QStringLiteral("10 cm/s");
    map->gobjects << arrow << map->unitDot->clone(nullptr);
    // Called once the symbol set Casts is in the list, so that the legend can include it.
    ASSERT_TRUE(map->updateLegend());

    RWindow *data = view->window(1);
    data->gobjects << new RAnnotationEx(data, QStringLiteral("Mixed layer"), 8.0, 50.0, nullptr,
                                        10.0, 0.0, RTextAlignment(0), 0, -1, -1, -1, 0, -1, true,
                                        false, true);
    const double dx[] = {5.0, 9.0}, dy[] = {20.0, 40.0};
    data->gobjects << new RPath(data, RGObject::Polyline, dx, dy, 2, -1, nullptr);

    // Comes last, so that building the fixture does not count as an edit: tests find no undo
    // labels and an unmodified view.
    view->resetHistory(false);
    view->setModified(false);
    host.undoLabels.clear();
}

void ManagerFixture::TearDown()
{
    // The view holds a plain pointer to the collection, so it goes first, while the collection
    // still exists.
    view.reset();
    AppStatus::instance().setStatus(0);
}

// Exports the window's objects to a file and returns its text, leaving out the boxes. The file of
// an earlier call is removed first, so that old text cannot pass for new.
QString ManagerFixture::gobText(RWindow *w)
{
    const QString path = dir.filePath(QStringLiteral("window.gob"));
    QFile::remove(path);
    QList<RGObject *> all;
    for (RGObject *o : qAsConst(w->gobjects))
        if (!o->isBox())
            all.append(o);
    const RGObjectExportResult result = exportGraphicsObjectsToFile(all, path, w);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_EQ(result.status, 0) << qPrintable(result.text);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

QString ManagerFixture::viewDocument() const
{
    return RViewDoc::writeViewDocument(view.get()).toString();
}

// Gives the first match's index in gobjects, or -1. Boxes count in this index though gobText()
// skips them, so it is not a position in that text. isCdt matters for graphics files alone, and
// the type is checked before the cast relies on it.
int ManagerFixture::indexOfType(const RWindow *w, int type, bool isCdt)
{
    for (int i = 0; i < w->gobjects.size(); ++i) {
        const RGObject *o = w->gobjects[i];
        if (o->type != type)
            continue;
        if (type == RGObject::GraphicsFile &&
            static_cast<const RGraphicsFile *>(o)->isCdt != isCdt)
            continue;
        return i;
    }
    return -1;
}

} // namespace managertest
