/*
 * Builds a view with a page, a map and two data windows, fills the first three with hand-made
 * graphics objects, and turns the whole view into text that tests compare before and after a
 * dialog ran. SetUp goes from the collection to the view, its windows, their objects and last the
 * legends, each step needing the one before. snapshot() walks over the windows and joins
 * describe(), which writes the fields of an object, with the text the object writes for itself.
 * first() and idOf() lead from a window and type to an object and on to the reference a dialog
 * takes.
 */
#include "gobjectfixture.h"

#include "managerfixture.h"
#include "viewscollection.h"

#include "appstatus.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rtextfont.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rview.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace gobjecttest {

namespace {

enum { DepthId = 0, TemperatureId = 1, SalinityId = 2 };

// 17 significant digits bring any double back exactly, so equal text means equal values. With six
// digits 40.0000001 would read 40, and a dialog that rounded it would go unnoticed.
QString exact(double v)
{
    return QString::number(v, 'g', 17);
}

QString flags(const RGObject *o)
{
    return QStringLiteral("iOrder=%1 clip=%2 movable=%3")
        .arg(int(o->iOrder))
        .arg(int(o->clip))
        .arg(int(o->movable));
}

// The object writes itself to a C stream, so its text takes the way through a temporary file,
// which vanishes when it is closed. Without such a file the result is an empty string.
QString gobText(RGObject *o, RWindow *w)
{
    FILE *f = std::tmpfile();
    if (!f)
        return QString();
    o->writeText(f, w);
    // The position after writing is the length of the text, so it has to be read before the
    // rewind. C also asks for a flush or a change of position between writing and reading the same
    // stream.
    std::fflush(f);
    QByteArray text;
    text.resize(int(std::ftell(f)));
    std::rewind(f);
    const size_t got = std::fread(text.data(), 1, size_t(text.size()), f);
    // Cut to what was really read, so a short read leaves no filler bytes in the text.
    text.resize(int(got));
    std::fclose(f);
    return QString::fromUtf8(text);
}

// The part that legends, unit arrows and other boxes have in common; describe() adds it after
// their own fields.
QString boxText(const RBox *b)
{
    return QStringLiteral("anchor=%1,%2 bckgrd=%3 frame=%4 width=%5 %6")
        .arg(exact(b->anchorX), exact(b->anchorY))
        .arg(b->bckgrdColor)
        .arg(b->frameColor)
        .arg(b->frameWidth)
        .arg(flags(b));
}

} // namespace

void GObjectFixture::SetUp()
{
    // The status belongs to the whole process, which is why TearDown sets it back to 0.
    AppStatus::instance().setStatus(2);
    // Chosen before any window or object exists, so that they all start with the same font.
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Objects.hux")), 8);
    ASSERT_TRUE(collection);
    view = std::make_unique<RView>(&host, collection.get());
    view->onCanvasSizeChanged(1200, 900);
    view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    // Windows are numbered in the order they are made: the map is 0, temperature over depth is 1
    // and temperature over salinity is 2.
    view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId, false,
                        DepthId, false, SalinityId, false);
    view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5, TemperatureId, false,
                        SalinityId, false, SalinityId, false);
    view->updateView(-1, true);

    RWindow *page = view->window(-1, true);
    RWindow *map = view->window(0, true);
    RWindow *w1 = view->window(1, true);
    // Window 2 gets no objects here but has to exist: snapshot() and idOf() use each window up to
    // the last one without testing for null.
    ASSERT_TRUE(page && map && w1 && view->window(2, true));

    cdtPath = testsupport::dataPath(QStringLiteral("maptiles/records/boxes.cdt"));
    ASSERT_TRUE(QFile::exists(cdtPath));
    // Made anew for each test in its own folder, so nothing but ogr2ogr is needed; an empty path
    // means that it failed.
    shapefilePath = managertest::makePointShapefile(dir.path(),
                                                    {{-30.5, 10.25}, {12.125, -20.5}, {100, 45}});
    ASSERT_FALSE(shapefilePath.isEmpty()) << "ogr2ogr made no shapefile";

    // Lists are built back to front: the first object named is drawn last.
    const double px[] = {2.123456789, 5.987654321, 5.987654321, 2.123456789, 2.123456789};
    // The fifth node repeats the first and closes the rectangle. The many decimals are there to be
    // lost: a dialog that wrote back a rounded 2.12346 for 2.123456789 would change the snapshot.
    const double py[] = {3.141592653, 3.141592653, 6.283185307, 6.283185307, 3.141592653};
    page->gobjects.prepend(new RPath(page, RGObject::Polygon, px, py, 5, -1, 4, 1, 2, 0, false,
                                     RPath::NoSymbol, 0.05, RPath::ArrowHead, 2.35, true, false,
                                     true));
    page->gobjects.prepend(new RAnnotation(page, QStringLiteral("Page title"), 10.123456789,
                                           20.987654321, 120.0, 200.0, RTextAlignment(5), 2, -1,
                                           3, 1, 0, -1, true, false, true));

    const double lon[] = {-60.1234567, -20.7654321, 15.5, 40.0000001};
    const double lat[] = {-10.1111111, 25.2222222, -5.5, 30.0000001};
    // A closed triangle: the fourth node is the first one again.
    const double ring[] = {-50.5, 10.5, 10.5, -50.5};
    const double ringLat[] = {-30.25, -30.25, 20.75, -30.25};
    // The one kind without a property dialog; it still counts in the snapshot.
    map->gobjects.prepend(new RUnitDot(map, 20, -60, 1.0, 7, 0, QStringLiteral("1 unit"), 0,
                                       10.0, -1, 0, 0, true, false, true));
    map->gobjects.prepend(new RUnitArrow(map, 30, -70, 2.35, QStringLiteral("10 cm/s"), 4, 10.7,
                                         -1, 0, 1, true, false, true));
    map->gobjects.prepend(new RGraphicsFile(map, nullptr, shapefilePath, false, 3, 0.05, 5.0, 2,
                                            1, 0, 6.0, 2, 1, true, true, false));
    // The second of two graphics files, one from a shapefile and one from a cdt file, so the
    // dialog meets both settings of isCdt.
    map->gobjects.prepend(new RGraphicsFile(map, nullptr, cdtPath, true, 4, 2.5, 7.0, 3, 2, 1,
                                            12.0, 3, 2, false, true, false));
    map->gobjects.prepend(new RSymbolSet(map, lon, lat, 4, 2, 0.05, 3, 1, 1, 0, 5, 2, 1, true,
                                         QStringLiteral("Casts"), true, true, true));
    auto *oldSet = new RSymbolSet(map, lon, lat, 3, 1, 3.0, -1, 0, 0, 0, 2, -1, 0, false,
                                  QStringLiteral("Old set"), true, false, true);
    // The constructor takes no type, so it is overwritten afterwards. The object remains an
    // RSymbolSet for the casts in describe(), while code that switches on the type sees 6.
    oldSet->type = 6;
    map->gobjects.prepend(oldSet);
    // As each one is put in front, the list then reads 10, 13, 14.
    for (int type : {14, 13, 10}) {
        map->gobjects.prepend(new RPath(map, type, lon, lat, 4, -1, -1, 2, 1, 0, false,
                                        RPath::NoSymbol, 1.0, RPath::NoSymbol, 1.0, true, false,
                                        true));
    }
    map->gobjects.prepend(new RPath(map, RGObject::Polygon, ring, ringLat, 4, -1, 6, 9, 3, 1,
                                    false, RPath::FilledDot, 0.05, RPath::CrossBar, 2.35, true,
                                    true, true));
    map->gobjects.prepend(new RPath(map, RGObject::Polyline, lon, lat, 4, -1, -1, 12, 2, 0, true,
                                    RPath::ArrowHead, 0.05, RPath::NoSymbol, 3.0, true, false,
                                    true));
    map->gobjects.prepend(new RSymbol(map, 33.333333333, -44.444444444, 3, 0.05, 5, 1, 2, 1,
                                      true, false, true));
    map->gobjects.prepend(new RAnnotationEx(map, QStringLiteral("Station ${name}"),
                                            -123.456789012, 45.678901234, nullptr, 10.7, 15.5,
                                            RTextAlignment(3), 1, 4, 5, 1, 2, 3, true, false,
                                            true));
    // Comes after the symbol sets are in the list, because the legend is made from them; the
    // checks at the end of SetUp depend on it.
    map->updateLegend();

    // Points for window 1 in its own units, temperature for x and depth for y.
    const double tx[] = {11.11111111, 15.55555555, 19.99999999};
    const double ty[] = {101.1010101, 205.2020202, 350.3030303};
    w1->gobjects.prepend(new RUnitArrow(w1, 12, 300, 1.0, QStringLiteral("1 m"), 0, 12.0, -1, 0,
                                        0, true, false, true));
    w1->gobjects.prepend(new RSymbolSet(w1, tx, ty, 3, 4, 1.5, 2, 0, 0, 0, 3, 1, 0, true,
                                        QStringLiteral("Bottles"), true, false, true));
    w1->gobjects.prepend(new RPath(w1, RGObject::Polyline, tx, ty, 3, -1, -1, 1, 1, 0, false,
                                   RPath::NoSymbol, 1.0, RPath::OpenDot, 1.0, true, false, true));
    w1->gobjects.prepend(new RSymbol(w1, 14.0000001, 150.0000001, 1, 4.0, 3, 0, 1, 0, true,
                                     false, true));
    w1->gobjects.prepend(new RAnnotation(w1, QStringLiteral("Deep water"), 16.666666666,
                                         222.22222222, 12.0, 0.0, RTextAlignment(0), 0, -1, -1,
                                         -1, 0, -1, true, false, true));
    w1->updateLegend();

    // The legend in the list and the window's own legend and unit arrow settings are checked
    // separately, as the tests use both: an object by its place in the list, and the settings even
    // where no list index fits.
    ASSERT_NE(map->graphicsObjectOfType(RGObject::Legend), nullptr) << "the map lists a set";
    ASSERT_NE(w1->graphicsObjectOfType(RGObject::Legend), nullptr);
    ASSERT_NE(map->legend, nullptr);
    ASSERT_NE(map->unitArrow, nullptr);
}

// The view goes first, while the collection it points to is still alive.
void GObjectFixture::TearDown()
{
    view.reset();
    AppStatus::instance().setStatus(0);
}

RWindow *GObjectFixture::windowOf(int id) const
{
    return view->window(id, true);
}

// The first match in list order, which is the object drawn last. The type has to match exactly, so
// a symbol set of type 6 is not found under RGObject::SymbolSet. Gives null when the window or the
// object does not exist.
RGObject *GObjectFixture::first(int windowId, int type) const
{
    RWindow *w = windowOf(windowId);
    if (!w)
        return nullptr;
    for (RGObject *o : w->gobjects)
        if (o->type == type)
            return o;
    return nullptr;
}

// Looks for the pointer itself, not for an equal object. The index in the result holds only as
// long as the list is not reordered, and the part is -1 for the object as a whole.
RGObjectId GObjectFixture::idOf(const RGObject *o) const
{
    for (int id = -1; id <= view->dataWindowCount(); ++id) {
        const int i = windowOf(id)->gobjects.indexOf(const_cast<RGObject *>(o));
        if (i >= 0)
            return RGObjectId(id, i, -1);
    }
    // Reached for an object that is in no window's list.
    return RGObjectId::none();
}

// Writes the fields a dialog could change as one line. The order of the casts matters: RLegend and
// RUnitArrow are boxes too and must be tried before RBox, or their own fields would be missing
// from the text.
QString GObjectFixture::describe(const RGObject *o, const RView *view)
{
    QString s = QStringLiteral("type=%1 coords=%2 %3")
                    .arg(o->type)
                    .arg(view->windowId(o->window))
                    .arg(flags(o));
    if (const auto *a = dynamic_cast<const RAnnotation *>(o)) {
        // The call with several strings fills %1 to %5 in one pass, and each later call fills the
        // lowest number left, so the order of the calls has to follow the numbers.
        s += QStringLiteral(" text=%1 x=%2 y=%3 pt=%4 angle=%5 align=%6 colors=%7,%8,%9 "
                            "frame=%10,%11 label=%12")
                 .arg(a->text, exact(a->x), exact(a->y), exact(a->ptSize), exact(a->orientation))
                 .arg(a->alignment.code())
                 .arg(a->textColor)
                 .arg(a->bckgrdColor)
                 .arg(a->frameColor)
                 .arg(a->frameWidth)
                 .arg(a->frameLineType)
                 .arg(a->labelIndex);
    } else if (const auto *p = dynamic_cast<const RPath *>(o)) {
        s += QStringLiteral(" smooth=%1 line=%2 fill=%3 width=%4 style=%5 ends=%6,%7,%8,%9 nodes=")
                 .arg(int(p->doSmooth))
                 .arg(exact(p->lineColor), exact(p->fillColor))
                 .arg(p->lineWidth)
                 .arg(p->lineType)
                 .arg(p->symbolTypeAtStart)
                 .arg(exact(p->symbolSizeAtStart))
                 .arg(p->symbolTypeAtEnd)
                 .arg(exact(p->symbolSizeAtEnd));
        // Each node is written as "x,y" and a blank, so a node moved, added or dropped changes the
        // text.
        for (int i = 0; i < p->x.size(); ++i)
            s += exact(p->x[i]) + QLatin1Char(',') + exact(p->y[i]) + QLatin1Char(' ');
    } else if (const auto *sym = dynamic_cast<const RSymbol *>(o)) {
        // A symbol hands out its values through pointers, so they are fetched into locals first.
        int type, fill, border, width, style;
        double size, x, y;
        sym->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
        s += QStringLiteral(" symbol=%1 size=%2 fill=%3 border=%4,%5,%6 x=%7 y=%8")
                 .arg(type)
                 .arg(exact(size))
                 .arg(fill)
                 .arg(border)
                 .arg(width)
                 .arg(style)
                 .arg(exact(x), exact(y));
    } else if (const auto *set = dynamic_cast<const RSymbolSet *>(o)) {
        // Only the number of points is written here, not their coordinates.
        s += QStringLiteral(" legend=%1 text=%2 symbol=%3 size=%4 fill=%5 border=%6,%7,%8 "
                            "line=%9,%10,%11 points=%12")
                 .arg(int(set->addToLegends))
                 .arg(set->text)
                 .arg(set->symbolType)
                 .arg(exact(set->symbolSize))
                 .arg(set->fillColor)
                 .arg(set->borderColor)
                 .arg(set->borderWidth)
                 .arg(set->borderType)
                 .arg(set->lineColor)
                 .arg(set->lineWidth)
                 .arg(set->lineType)
                 .arg(set->x.size());
    } else if (const auto *g = dynamic_cast<const RGraphicsFile *>(o)) {
        s += QStringLiteral(" file=%1 cdt=%2 symbol=%3 size=%4 fill=%5 border=%6,%7,%8 "
                            "line=%9,%10,%11")
                 .arg(g->fileName)
                 .arg(int(g->isCdt))
                 .arg(g->symbolType)
                 .arg(exact(g->symbolSize), exact(g->fillColor))
                 .arg(g->borderColor)
                 .arg(g->borderWidth)
                 .arg(g->borderType)
                 .arg(exact(g->lineColor))
                 .arg(g->lineWidth)
                 .arg(g->lineType);
    } else if (const auto *l = dynamic_cast<const RLegend *>(o)) {
        // The box part is joined after the last arg(), as a member call binds tighter than the
        // plus, so its text is not searched for placeholders.
        s += QStringLiteral(" font=%1 text=%2 entries=%3 ")
                 .arg(exact(l->fontSize))
                 .arg(l->textColor)
                 .arg(l->entries.size()) +
             boxText(l);
    } else if (const auto *u = dynamic_cast<const RUnitArrow *>(o)) {
        // The label goes in with the last call, so a percent sign in it is not taken for a
        // placeholder.
        s += QStringLiteral(" length=%1 arrow=%2 text=%3 font=%4 label=%5 ")
                 .arg(exact(u->arrowLength))
                 .arg(u->arrowColor)
                 .arg(u->textColor)
                 .arg(exact(u->fontSize), u->label) +
             boxText(u);
    } else if (const auto *b = dynamic_cast<const RBox *>(o)) {
        // Any other box, described by the common part alone.
        s += QLatin1Char(' ') + boxText(b);
    }
    return s;
}

// The state of all windows as one string. The object count in each heading and the list order make
// an object that was added, removed or moved show up as well as a changed value.
QString GObjectFixture::snapshot() const
{
    QString all;
    QTextStream out(&all);
    for (int id = -1; id <= view->dataWindowCount(); ++id) {
        RWindow *w = windowOf(id);
        out << "== window " << id << " (" << w->gobjects.size() << " objects)\n";
        for (RGObject *o : w->gobjects)
            out << describe(o, view.get()) << '\n' << gobText(o, w);
        // The settings are written apart from the list, since a dialog could change them without
        // touching a listed object; a window without them adds no line.
        if (w->legend)
            out << "legend settings: " << describe(w->legend, view.get()) << '\n';
        if (w->unitArrow)
            out << "unit arrow settings: " << describe(w->unitArrow, view.get()) << '\n';
    }
    return all;
}

} // namespace gobjecttest
