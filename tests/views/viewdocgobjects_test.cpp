// Graphics objects and box styles in the view document: every kind written
// and read back on the canvas, the map window and a data window, the
// coordinate windows and longitude wrapping, damaged and legacy elements,
// and box styles that survive a zoom.

#include "viewfixture.h"
#include "domdifference.h"

#include "rannotationex.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace viewdocgobjects_test {

namespace {

using viewstest::ViewFixture;

// Host for the views that the tests read back: it keeps the session log lines the reader emits, so
// a test can check how a load went. The fixture's own view is not built by these helpers; its
// lines are not what the tests look at here.
class LoggingHost : public viewstest::RecordingHost
{
public:
    QStringList log;
    void addSessionLogLine(int kind, const QString &text) override
    {
        // The kind goes in front of the text, so kind 1 with the text "Loading graphics file
        // a.cdt" becomes "1 Loading graphics file a.cdt". Tests match whole lines, so a change of
        // this format breaks their comparisons.
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
};

// Picks the objects of class T, or derived from it, out of a window's list by dynamic_cast and
// keeps the list's order, which lets tests index the result. Objects marked automatic are left
// out. The pointers are borrowed from the window and dangle once its view is destroyed.
template <class T> QList<T *> objectsOf(const RWindow *w)
{
    QList<T *> out;
    for (RGObject *o : w->gobjects)
        if (auto *t = dynamic_cast<T *>(o); t && !o->isAutomatic)
            out << t;
    return out;
}

class ViewDocGObjects : public ViewFixture
{
protected:
    // The document of the view, read into a fresh view over the same
    // collection (drawn once, as the loaders leave it).
    std::unique_ptr<RView> reopened(const QDomDocument &doc)
    {
        // The new view shares the collection with the fixture's view but reports to logHost, so
        // its log can be checked by the test.
        auto v = std::make_unique<RView>(&logHost, collection.get());
        v->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failed read the caller still gets the view and goes
        // on with it.
        EXPECT_TRUE(RViewDoc::readViewDocument(v.get(), doc));
        return v;
    }

    // Finds the "Window" element that holds the objects and boxes of a window: 0 is the map, 1 and
    // up are the data windows in document order. For 2 the loop steps once, from the first
    // "DataWindow" to the second. A window that is absent gives a null element, since QDom lookups
    // on null nodes return null again. The canvas has no such element; its objects stand under
    // "Canvas" in the root.
    QDomElement windowElementOf(const QDomDocument &doc, int dataWindow)
    {
        const QDomElement root = doc.documentElement();
        if (dataWindow == 0)
            return root.firstChildElement(QStringLiteral("MapWindow"))
                .firstChildElement(QStringLiteral("Window"));
        QDomElement e = root.firstChildElement(QStringLiteral("DataWindow"));
        for (int i = 1; i < dataWindow; ++i)
            e = e.nextSiblingElement(QStringLiteral("DataWindow"));
        return e.firstChildElement(QStringLiteral("Window"));
    }

    // A document whose map window holds the given "GObject" elements.
    QDomDocument withMapObjects(const QString &gobjects)
    {
        // Starting from a document the writer made keeps everything around the object list valid,
        // so a test sees just the effect of its own elements.
        QDomDocument doc = RViewDoc::writeViewDocument(view.get());
        QDomElement window = windowElementOf(doc, 0);
        // An existing list must go first: the readers take the first "GraphicsObjects" of a
        // window, and an appended one would be ignored behind it.
        const QDomElement old = window.firstChildElement(QStringLiteral("GraphicsObjects"));
        if (!old.isNull())
            window.removeChild(old);
        // The text may hold several sibling elements or none, but an XML document needs exactly
        // one root, so the list element is wrapped around it before parsing.
        QDomDocument fragment;
        EXPECT_TRUE(fragment.setContent(QStringLiteral("<GraphicsObjects>") + gobjects
                                        + QStringLiteral("</GraphicsObjects>")));
        // A node belongs to the document that created it, so the list is imported, with its whole
        // subtree, before it is appended. The element handle shares its node with doc, so the
        // change shows up in the document returned.
        window.appendChild(doc.importNode(fragment.documentElement(), true));
        return doc;
    }

    // The text of the view's document with the raw text of "GObject"
    // elements in its map window, as a file written by another program
    // could hold them.
    QString textWithMapObjects(const QString &gobjects)
    {
        // Unlike withMapObjects, the given text is never parsed here. Character data sections,
        // references, comments and even broken markup reach the file unchanged, which a trip
        // through the DOM would alter or refuse.
        QDomDocument doc = RViewDoc::writeViewDocument(view.get());
        QDomElement window = windowElementOf(doc, 0);
        const QDomElement old = window.firstChildElement(QStringLiteral("GraphicsObjects"));
        if (!old.isNull())
            window.removeChild(old);
        // An empty placeholder element marks the spot in the map window where the raw text goes
        // once the document has been turned into a string.
        window.appendChild(doc.createElement(QStringLiteral("Marker")));
        QString text = doc.toString(1);
        // The replacement below hits each occurrence, so a second marker would put the objects
        // into the document twice, and none would leave them out.
        EXPECT_EQ(text.count(QStringLiteral("<Marker/>")), 1);
        text.replace(QStringLiteral("<Marker/>"),
                     QStringLiteral("<GraphicsObjects>") + gobjects
                         + QStringLiteral("</GraphicsObjects>"));
        return text;
    }

    // The view file read into a fresh view by the program's file reader.
    std::unique_ptr<RView> readFile(const QString &path)
    {
        // Set up exactly as in reopened(), so that differences between the two resulting views
        // come from the readers and not from host, collection or canvas size.
        auto v = std::make_unique<RView>(&logHost, collection.get());
        v->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        EXPECT_TRUE(RViewDoc::readViewFile(v.get(), path));
        return v;
    }

    // Shared by all views of one test, so the log adds up over several reads. The views hold a
    // plain pointer to it; they are locals of the test bodies and are gone before the fixture and
    // this member are destroyed.
    LoggingHost logHost;
};

// Puts the same objects into the canvas, the map and a data window, reads the document back and
// compares property by property, then checks that further round trips and the file reader agree.
// Neighbouring properties mostly get different values, so that a swapped pair shows up.
TEST_F(ViewDocGObjects, EveryKindReadsBackWithItsStyleInEachWindow)
{
    RWindow *canvas = view->window(-1);
    RWindow *map = view->window(0);
    RWindow *data = view->window(1);
    const QString cdt = testsupport::dataPath(QStringLiteral("maptiles/records/boxes.cdt"));
    // Without this check a missing test file would show up later as a graphics file object that
    // failed to load, which points to the wrong place.
    ASSERT_TRUE(QFile::exists(cdt));

    for (RWindow *w : {canvas, map, data}) {
        double x0, x1, y0, y1;
        // The three windows have different coordinates, so positions are derived from the axis
        // range and fall inside each of them. An axis from 0 to 10 gives the centre 5 and the step
        // 1.
        w->getAxisRange(&x0, &x1, &y0, &y1);
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, dx = (x1 - x0) / 10,
                     dy = (y1 - y0) / 10;
        // The quotes, the ampersand and the angle brackets need escaping in an XML attribute; a
        // writer or reader that skipped this would change the text or break the document. The
        // middle one of the three closing flags is the one that comes back as clip.
        w->gobjects << new RAnnotationEx(w, QStringLiteral("Cast \"A\" & <B>"), mx, my, nullptr,
                                         14.5, 30.0, RTextAlignment(5), 3, 7, 2, 1, 2, -1, true,
                                         false, true);
        w->gobjects << new RSymbol(w, mx + dx, my, 7, 2.5, 4, 2, 1, 2, false, true, false);
        const double px[] = {mx, mx + dx, mx + 2 * dx};
        const double py[] = {my, my + dy, my};
        // The constructor takes the fill colour before the line colour, here -1.0 and 5.0, while
        // getStyle() below returns the line colour first. Keep this in mind when changing the
        // numbers.
        w->gobjects << new RPath(w, RGObject::Polyline, px, py, 3, -1, -1.0, 5.0, 2, 3, true,
                                 4, 2.5, 6, 3.5, true, true, true);
        // The counterpart to the polyline: no smoothing and -1 for both end symbols, so the reader
        // must keep "no symbol" and not fall back to a type of its own.
        w->gobjects << new RPath(w, RGObject::Polygon, px, py, 3, -1, 9.0, 1.0, 1, 0, false,
                                 -1, 3.0, -1, 3.0, false, true, true);
        const double sx[] = {mx - dx};
        const double sy[] = {my - dy};
        // One point is the smallest set that is kept, although a path with one point is dropped.
        // The legend text has a letter outside ASCII to test the encoding in the file as well.
        w->gobjects << new RSymbolSet(w, sx, sy, 1, 3, 1.5, 5, 6, 2, 1, 8, 2, 3, true,
                                      QStringLiteral("Set Ä"), true, true, true);
        // The graphics file object goes into the map window alone, and the count near the end of
        // the loop over the ids expects it just there.
        if (w == map)
            w->gobjects << new RGraphicsFile(w, nullptr, cdt, true, -1, 0.0, 4.0, 0, -1, 0,
                                             2.0, 2, 1, false, true, true);
    }
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    // The "Canvas" element is written because the canvas has objects of its own now; a canvas
    // without objects gives no such element.
    ASSERT_FALSE(doc.documentElement().firstChildElement(QStringLiteral("Canvas")).isNull());

    // This view must outlive the loop and the comparisons after it, as the objects looked at below
    // belong to it.
    auto back = reopened(doc);
    for (int id : {-1, 0, 1}) {
        // Adds the window id to failure messages, because the same checks run three times.
        SCOPED_TRACE(id);
        const RWindow *w = back->window(id);
        ASSERT_TRUE(w);
        const auto annotations = objectsOf<RAnnotationEx>(w);
        ASSERT_EQ(annotations.size(), 1);
        QString text;
        double x, y, size, angle;
        int alignment, textColor, bg, frameColor, frameWidth, frameType, label;
        // The position is fetched because the call returns everything at once, but it is not
        // compared: a longitude in the map may come back shifted by 360 degrees.
        annotations[0]->getProperties(&text, &x, &y, &size, &angle, &alignment, &textColor, &bg,
                                      &frameColor, &frameWidth, &frameType, &label);
        EXPECT_EQ(text, QStringLiteral("Cast \"A\" & <B>"));
        EXPECT_DOUBLE_EQ(size, 14.5);
        EXPECT_EQ(alignment, 5);
        EXPECT_EQ(std::make_tuple(textColor, bg, frameColor, frameWidth, frameType, label),
                  std::make_tuple(3, 7, 2, 1, 2, -1));
        EXPECT_TRUE(annotations[0]->resolver) << "placeholders resolve through the view";
        // The object has to refer to the window of the new view, not to the one it was written
        // from.
        EXPECT_EQ(annotations[0]->window, w);
        EXPECT_TRUE(annotations[0]->iOrder);
        EXPECT_FALSE(annotations[0]->clip);

        const auto symbols = objectsOf<RSymbol>(w);
        ASSERT_EQ(symbols.size(), 1);
        int type, fill, border, borderWidth, borderType;
        symbols[0]->getProperties(&type, &size, &fill, &border, &borderWidth, &borderType, &x, &y);
        EXPECT_EQ(std::make_tuple(type, fill, border, borderWidth, borderType),
                  std::make_tuple(7, 4, 2, 1, 2));
        EXPECT_FALSE(symbols[0]->movable);

        const auto paths = objectsOf<RPath>(w);
        // The order of the list is kept, so index 0 is the polyline and index 1 the polygon. The
        // assertion on the size guards both accesses.
        ASSERT_EQ(paths.size(), 2);
        EXPECT_EQ(paths[0]->type, int(RGObject::Polyline));
        EXPECT_EQ(paths[0]->x.size(), 3);
        bool smooth;
        double lineColor, fillColor, startSize, endSize;
        int lineWidth, lineType, startType, endType;
        paths[0]->getStyle(&smooth, &lineColor, &fillColor, &lineWidth, &lineType);
        paths[0]->getEndSymbols(&startType, &startSize, &endType, &endSize);
        EXPECT_TRUE(smooth);
        // Colours of a path are doubles, unlike those of the other kinds, so the expected values
        // are written as 5.0 and -1.0; the tuples would not compare as intended with mixed-up
        // types.
        EXPECT_EQ(std::make_tuple(lineColor, fillColor, lineWidth, lineType),
                  std::make_tuple(5.0, -1.0, 2, 3));
        EXPECT_EQ(std::make_tuple(startType, startSize, endType, endSize),
                  std::make_tuple(4, 2.5, 6, 3.5));
        EXPECT_EQ(paths[1]->type, int(RGObject::Polygon));
        // The same variables are filled again, so the 4 and 6 of the polyline are overwritten
        // before the polygon is checked.
        paths[1]->getEndSymbols(&startType, &startSize, &endType, &endSize);
        EXPECT_EQ(startType, -1);
        EXPECT_EQ(endType, -1);

        const auto sets = objectsOf<RSymbolSet>(w);
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets[0]->x.size(), 1) << "a one-point set is kept";
        // A separate int, since lineColor above is a double for the paths and getLineProperties()
        // wants a pointer to int.
        int setLineColor;
        sets[0]->getLineProperties(&setLineColor, &lineWidth, &lineType);
        EXPECT_EQ(std::make_tuple(setLineColor, lineWidth, lineType), std::make_tuple(8, 2, 3));
        EXPECT_TRUE(sets[0]->addToLegends);
        EXPECT_EQ(sets[0]->text, QStringLiteral("Set Ä"));
        EXPECT_EQ(objectsOf<RGraphicsFile>(w).size(), id == 0 ? 1 : 0);
    }
    // The leading 1 belongs to a file that could be loaded; the test with missing and damaged
    // files expects 0 there. On failure the whole log is printed.
    EXPECT_TRUE(logHost.log.contains(QStringLiteral("1 Loading graphics file ") + cdt))
        << logHost.log.join(QLatin1Char('\n')).toStdString();

    // Written again and read once more, the document stays the same (map
    // paths come back with their longitudes in one run, -36 as 324).
    const QDomDocument again = RViewDoc::writeViewDocument(back.get());
    // The comparison starts with the second document, because the first may still hold the
    // longitudes as they were set. The temporary view lives until the end of the full expression,
    // so the pointer stays valid while it is written.
    const QDomDocument third = RViewDoc::writeViewDocument(reopened(again).get());
    // documentDifference() gives an empty text for equal documents. Comparing with "" instead of
    // testing for emptiness makes a failure print the difference itself.
    EXPECT_EQ(viewstest::documentDifference(third, again).toStdString(), "");

    // A view file holds the same elements, and reading it gives the same
    // objects as reading the document.
    const QString path = dir.filePath(QStringLiteral("kinds.xview"));
    // Written from the original view, not from the one read back, so the file has to match the
    // first document, doc.
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(&file));
    EXPECT_EQ(viewstest::documentDifference(saved, doc).toStdString(), "");
    // Both sides have gone through exactly one read, one by the file reader and one by the
    // document reader, so shifted longitudes are the same on both.
    EXPECT_EQ(viewstest::documentDifference(RViewDoc::writeViewDocument(readFile(path).get()),
                                            RViewDoc::writeViewDocument(back.get()))
                  .toStdString(),
              "");
}

// An object has two ties to windows: the list it stands in, and the window whose coordinates it
// uses. The document stores the second as own_coordinates, "T" when both are the same. Wrapping of
// longitudes must follow the coordinates and not the list.
TEST_F(ViewDocGObjects, CoordinateWindowsAndLongitudeWrapping)
{
    RWindow *canvas = view->window(-1);
    RWindow *map = view->window(0);
    // In the map window: one symbol in map coordinates at -30, one in canvas
    // coordinates; in the canvas window's own list a symbol at -30 stays.
    map->gobjects << new RSymbol(map, -30.0, 10.0, 1, 2.0, -1, 0, 0, 0, true, true, true);
    // Built with the canvas as its window but put into the map's list, so 5 and 6 are canvas
    // coordinates although the element will stand under the map.
    map->gobjects << new RSymbol(canvas, 5.0, 6.0, 2, 2.0, -1, 0, 0, 0, true, true, true);
    canvas->gobjects << new RSymbol(canvas, -30.0, 4.0, 3, 2.0, -1, 0, 0, 0, true, true, true);
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    const QDomElement first = windowElementOf(doc, 0)
                                  .firstChildElement(QStringLiteral("GraphicsObjects"))
                                  .firstChildElement(QStringLiteral("GObject"));
    EXPECT_EQ(first.attribute(QStringLiteral("own_coordinates")), QStringLiteral("T"));
    EXPECT_EQ(first.nextSiblingElement().attribute(QStringLiteral("own_coordinates")),
              QStringLiteral("F"));

    auto back = reopened(doc);
    const auto mapSymbols = objectsOf<RSymbol>(back->window(0));
    // Both symbols come back in the map's list, even the one in canvas coordinates, and in the
    // order they were added.
    ASSERT_EQ(mapSymbols.size(), 2);
    int type, fill, border, width, style;
    double size, x, y;
    mapSymbols[0]->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    // The reader moves a negative longitude of the map into the range from 0: -30 + 360 = 330.
    EXPECT_EQ(x, 330.0);
    EXPECT_EQ(mapSymbols[0]->window, back->window(0));
    mapSymbols[1]->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    EXPECT_EQ(mapSymbols[1]->window, back->window(-1)) << "canvas coordinates, map window's list";
    EXPECT_EQ(x, 5.0);
    const auto canvasSymbols = objectsOf<RSymbol>(back->window(-1));
    ASSERT_EQ(canvasSymbols.size(), 1);
    canvasSymbols[0]->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    // The x of the canvas is no longitude, so the same -30 must not be wrapped to 330 here.
    EXPECT_EQ(x, -30.0);
}

// The number of digits written has to follow the width of the axis, since a fixed number of
// significant digits is too coarse where the values are large and the range is small.
TEST_F(ViewDocGObjects, PositionsOnANarrowAxisFarFromZeroComeBack)
{
    RWindow *data = view->window(1);
    // The x axis is one unit wide at about 2000, so four of the significant digits are spent
    // before the decimal point. The y axis, 100 wide from 0, is the ordinary case beside it.
    data->setAxisRanges(2001.0, 2002.0, 0.0, 100.0, RProjector::Linear, RProjector::Linear);
    data->gobjects << new RSymbol(data, 2001.5317, 42.123456, 1, 2.0, -1, 0, 0, 0, true, true,
                                  true);
    auto back = reopened(RViewDoc::writeViewDocument(view.get()));
    const auto symbols = objectsOf<RSymbol>(back->window(1));
    ASSERT_EQ(symbols.size(), 1);
    int type, fill, border, width, style;
    double size, x, y;
    symbols[0]->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    // Six significant digits would give 2001.53, a hundredth of the axis.
    EXPECT_NEAR(x, 2001.5317, 1e-6);
    // The looser tolerance lets six digits pass: 42.123456 written as 42.1235 is off by about
    // 0.00004.
    EXPECT_NEAR(y, 42.123456, 1e-4);
    // On the wide axis of a map the usual six digits stay.
    RWindow *map = view->window(0);
    map->gobjects << new RSymbol(map, 12.345678, -45.654321, 1, 2.0, -1, 0, 0, 0, true, true,
                                 true);
    const QDomElement symbol = windowElementOf(RViewDoc::writeViewDocument(view.get()), 0)
                                   .firstChildElement(QStringLiteral("GraphicsObjects"))
                                   .firstChildElement(QStringLiteral("GObject"))
                                   .firstChildElement(QStringLiteral("Symbol"));
    // The attribute's text is compared and not its value, as the number of digits is what matters:
    // 12.345678 with six significant digits is 12.3457.
    EXPECT_EQ(symbol.attribute(QStringLiteral("x_coordinate")), QStringLiteral("12.3457"));
}

// Feeds hand-written elements to the document reader and counts what arrives in the map window. A
// damaged object is dropped on its own; the view still reads successfully, as reopened() expects
// for each row.
TEST_F(ViewDocGObjects, DamagedAndLegacyElements)
{
    struct Case
    {
        const char *name;
        const char *gobject;
        // The expected number of objects of each kind in the map window after reading.
        int symbols, paths, sets, annotations;
    };
    // The rows fix the reader's rules: a path needs two points, x and y lists must have the same
    // length, and an object without its kind element is still made, with defaults. Rows 8 and 9
    // are used again by index below, so new rows belong at the end.
    const Case cases[] = {
        {"three-point path", "<GObject type='11'><Path/><xValues>1,2,3</xValues>"
                             "<yValues>4,5,6</yValues></GObject>", 0, 1, 0, 0},
        {"one-point path", "<GObject type='11'><Path/><xValues>1</xValues>"
                           "<yValues>4</yValues></GObject>", 0, 0, 0, 0},
        {"short y list of a path", "<GObject type='12'><Path/><xValues>1,2,3</xValues>"
                                   "<yValues>4,5</yValues></GObject>", 0, 0, 0, 0},
        {"short y list of a set", "<GObject type='30'><SymbolSet/><xValues>1,2</xValues>"
                                  "<yValues>4</yValues></GObject>", 0, 0, 0, 0},
        {"empty lists", "<GObject type='30'><SymbolSet/><xValues/><yValues/></GObject>", 0, 0, 0,
         0},
        {"old path types", "<GObject type='10'><Path/><xValues>1,2</xValues><yValues>1,2"
                           "</yValues></GObject><GObject type='13'/><GObject type='14'/>", 0, 0,
         0, 0},
        {"automatic and unknown", "<GObject type='5' is_automatic='T'><Symbol/></GObject>"
                                  "<GObject type='77'/><GObject/>", 0, 0, 0, 0},
        {"missing kind element", "<GObject type='5'/><GObject type='1'/>", 1, 0, 0, 1},
        {"numbers that are none", "<GObject type='11'><Path/><xValues>a,2,,4</xValues>"
                                  "<yValues>1,b,3,4</yValues></GObject>", 0, 1, 0, 0},
        {"pixel positions", "<GObject type='5'><Symbol px_coordinate='300' py_coordinate='200'/>"
                            "</GObject><GObject type='11'><Path/><pxValues>300,400</pxValues>"
                            "<pyValues>200,250</pyValues></GObject>", 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own document and view, so nothing carries over from one to the next.
        auto back = reopened(withMapObjects(QString::fromLatin1(c.gobject)));
        const RWindow *map = back->window(0);
        ASSERT_TRUE(map);
        EXPECT_EQ(objectsOf<RSymbol>(map).size(), c.symbols);
        EXPECT_EQ(objectsOf<RPath>(map).size(), c.paths);
        EXPECT_EQ(objectsOf<RSymbolSet>(map).size(), c.sets);
        EXPECT_EQ(objectsOf<RAnnotationEx>(map).size(), c.annotations);
    }

    // Text that is no number reads as 0.
    auto back = reopened(withMapObjects(QString::fromLatin1(cases[8].gobject)));
    const auto paths = objectsOf<RPath>(back->window(0));
    ASSERT_EQ(paths.size(), 1);
    // The list "a,2,,4" gives 0, 2, 0, 4. The empty item counts as a point; if it were skipped,
    // three x values would face four y values and the path would be dropped.
    EXPECT_EQ(paths[0]->x.size(), 4);
    EXPECT_EQ(paths[0]->x[0], 0.0);
    EXPECT_EQ(paths[0]->y[1], 0.0);

    // Pixel positions are the window's data coordinates under those pixels.
    back = reopened(withMapObjects(QString::fromLatin1(cases[9].gobject)));
    // The view of the previous check has just been replaced, so the pointers in paths are no
    // longer valid from here on.
    const RWindow *map = back->window(0);
    const auto symbols = objectsOf<RSymbol>(map);
    ASSERT_EQ(symbols.size(), 1);
    int type, fill, border, width, style;
    double size, x, y;
    symbols[0]->getProperties(&type, &size, &fill, &border, &width, &style, &x, &y);
    // Undoes the drawing transform: distance from the plot's edge divided by pixels per unit, plus
    // the start of the range. With an edge at 100, 2 pixels per unit and a range from -180, pixel
    // 300 gives 200 / 2 - 180 = -80. These are projected units until unproject() turns them into
    // longitude and latitude in place.
    double u = (300 - map->plotLeft) / map->xPixelsPerUnit + map->rangeX0;
    double v = (200 - map->plotBottom) / map->yPixelsPerUnit + map->rangeY0;
    map->projector->unproject(u, v);
    // The reader wraps longitudes computed from pixels too, so an expected -80 has to be compared
    // as 280.
    EXPECT_NEAR(x, u < 0 ? u + 360 : u, 1e-9);
    EXPECT_NEAR(y, v, 1e-9);
}

// The file reader keeps the object elements out of the document; what it
// reads from them must be what the document's reader reads from the same
// text, down to text of blanks, sections, comments and elements in odd
// places.
TEST_F(ViewDocGObjects, TheFileReaderReadsTheObjectsTheDocumentReaderReads)
{
    struct Case
    {
        const char *name;
        const char *gobjects;
        // Expected number of objects in the map window, boxes not counted.
        int objects;
    };
    // The counts settle how text is put together. Nested elements add up, so "1,<b>2<i>0</i></b>"
    // is the list 1,20. Of repeated lists the first one counts: with 9,9,9 as x the path would
    // have three values against two and vanish, leaving one object instead of two. A "GObject"
    // inside another element of the list is not read.
    const Case cases[] = {
        {"every kind", "<GObject type='1'><Annotation x_coordinate='10' y_coordinate='5' "
                       "text='a &amp; &lt;b&gt; &#x3a8;' font_size='12' text_color='3'/></GObject>"
                       "<GObject type='5' dragging='F' clipping='F' post_data='F'><Symbol "
                       "symbol_type='4' symbol_size='1.5' x_coordinate='-30' y_coordinate='2'/>"
                       "</GObject><GObject type='12'><Path line_color='4' fill_color='2' "
                       "smoothing='T' symbol_type_at_end='3' symbol_size_at_end='2'/>"
                       "<xValues>1,2,3</xValues><yValues>4,5,6</yValues></GObject>"
                       "<GObject type='30'><SymbolSet legend_text='Set' add_to_legend='T'/>"
                       "<xValues>-10,20</xValues><yValues>1,2</yValues></GObject>", 4},
        {"blanks around and inside", "\n  <GObject type='11'>\n <Path/>\n <xValues> 1 , 2 "
                                     "</xValues>\n <yValues>\n3,4\n</yValues>\n</GObject>\n",
         1},
        {"lists of blanks only", "<GObject type='11'><Path/><xValues>  </xValues><yValues> "
                                 "</yValues></GObject>", 0},
        {"character data and references",
         "<GObject type='11'><Path/><xValues><![CDATA[1,2]]>,3</xValues>"
         "<yValues>&#52;,5,6</yValues></GObject>", 1},
        {"comments and instructions inside", "<!-- a note --><GObject type='11'><?pi x?><Path/>"
                                             "<xValues>1,<!-- c -->2</xValues><yValues>3,4"
                                             "</yValues></GObject>", 1},
        {"text in nested elements", "<GObject type='11'><Path><Extra a='1'/></Path><xValues>1,"
                                    "<b>2<i>0</i></b></xValues><yValues>3,4</yValues></GObject>",
         1},
        {"later kind elements and lists", "<GObject type='5'><Symbol symbol_type='2'/><Symbol "
                                          "symbol_type='6'/></GObject><GObject type='11'><Path/>"
                                          "<xValues>1,2</xValues><yValues>3,4</yValues><xValues>"
                                          "9,9,9</xValues></GObject>", 2},
        {"objects not directly in the list", "<Group><GObject type='5'><Symbol/></GObject>"
                                             "</Group><GObject type='5'><Symbol/></GObject>", 1},
        {"no objects", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Decoded as UTF-8, and written as UTF-8 below, so the file and the document start from
        // the same characters.
        const QString text = textWithMapObjects(QString::fromUtf8(c.gobjects));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(text));
        const QString path = dir.filePath(QStringLiteral("raw.xview"));
        ASSERT_TRUE(testsupport::writeBytes(path, text.toUtf8()));
        auto fromDocument = reopened(doc);
        auto fromFile = readFile(path);
        // A reference into the view read from the file, so it is valid just as long as fromFile.
        const QList<RGObject *> &read = fromFile->window(0)->gobjects;
        // The layout's own boxes stand in the same list and are left out. The count is needed
        // beside the comparison below, which would also pass if both readers lost the same object.
        EXPECT_EQ(std::count_if(read.cbegin(), read.cend(),
                                [](const RGObject *o) { return !o->isBox(); }),
                  c.objects);
        EXPECT_EQ(viewstest::documentDifference(RViewDoc::writeViewDocument(fromFile.get()),
                                                RViewDoc::writeViewDocument(fromDocument.get()))
                      .toStdString(),
                  "");
    }

    // A second list in the same window is not read, by either reader.
    const QString text = textWithMapObjects(QStringLiteral(
        "<GObject type='5'><Symbol/></GObject></GraphicsObjects><GraphicsObjects>"
        "<GObject type='5'><Symbol/></GObject><GObject type='5'><Symbol/></GObject>"));
    const QString path = dir.filePath(QStringLiteral("two.xview"));
    ASSERT_TRUE(testsupport::writeBytes(path, text.toUtf8()));
    // The first list holds one symbol and the second two, so the result tells the cases apart: 1
    // for the first list, 2 for the second, 3 for both together.
    EXPECT_EQ(objectsOf<RSymbol>(readFile(path)->window(0)).size(), 1);

    // Text that is no well-formed XML is refused, as xmllint refuses it (the
    // DOM's reader took a repeated attribute and an undeclared entity).
    for (const char *broken : {"<GObject type='5'><Symbol></GObject>", "<GObject type='5' "
                               "type='5'/>", "<GObject>&undefined;</GObject>"}) {
        SCOPED_TRACE(broken);
        const QString bad = textWithMapObjects(QString::fromLatin1(broken));
        ASSERT_TRUE(testsupport::writeBytes(path, bad.toUtf8()));
        // readFile() expects success, so the view is made here by hand. Each of the three texts
        // has to make the reader return false.
        auto v = std::make_unique<RView>(&logHost, collection.get());
        EXPECT_FALSE(RViewDoc::readViewFile(v.get(), path));
    }
}

// A graphics file that cannot be used costs its own object and one log line, while the rest of the
// view is still read.
TEST_F(ViewDocGObjects, GraphicsFilesThatAreNotThereOrNotVectorsGiveNoObject)
{
    const QString missing = dir.filePath(QStringLiteral("gone.cdt"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.shp"));
    // The name ends like a shapefile, but 300 equal letters are no valid header, so the content
    // has to be judged and not the ending.
    ASSERT_TRUE(testsupport::writeBytes(garbage, QByteArray(300, 'x')));
    const QString gobjects =
        QStringLiteral("<GObject type='15'><CdtFile file_name='%1'/></GObject>"
                       "<GObject type='15'><CdtFile file_name='%2'/></GObject>"
                       "<GObject type='15'><CdtFile file_name='/vsicurl/http://example.org/x.shp'/>"
                       "</GObject>")
            .arg(missing, garbage);
    auto back = reopened(withMapObjects(gobjects));
    EXPECT_TRUE(objectsOf<RGraphicsFile>(back->window(0)).isEmpty());
    EXPECT_TRUE(logHost.log.contains(QStringLiteral("0 Loading graphics file ") + missing));
    EXPECT_TRUE(logHost.log.contains(QStringLiteral("0 Loading graphics file ") + garbage));
    // One line for each of the three elements. This is the only check on the third, a network
    // path, whose line is not compared in full.
    EXPECT_EQ(logHost.log.filter(QStringLiteral("Loading graphics file")).size(), 3);
}

// Covers the two ways a window can have nothing to read back: no list is written at all, or one is
// written whose objects the reader passes over.
TEST_F(ViewDocGObjects, OnlyBoxesOrAutomaticObjectsWriteNoReadableObjects)
{
    RWindow *data = view->window(1);
    data->deleteGraphicsObjects(-1);
    const QDomDocument empty = RViewDoc::writeViewDocument(view.get());
    EXPECT_TRUE(windowElementOf(empty, 1).firstChildElement(QStringLiteral("GraphicsObjects")).isNull());
    // Neither the canvas nor the emptied data window leaves an empty element behind.
    EXPECT_TRUE(empty.documentElement().firstChildElement(QStringLiteral("Canvas")).isNull());

    auto *automatic = new RSymbol(view->window(-1), 1.0, 1.0, 1, 2.0, -1, 0, 0, 0, true, true, true);
    // Set before the document is written, as the writer copies the flag into the is_automatic
    // attribute.
    automatic->isAutomatic = true;
    view->window(-1)->gobjects << automatic;
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    const QDomElement g = doc.documentElement()
                              .firstChildElement(QStringLiteral("Canvas"))
                              .firstChildElement(QStringLiteral("GraphicsObjects"))
                              .firstChildElement(QStringLiteral("GObject"));
    EXPECT_EQ(g.attribute(QStringLiteral("is_automatic")), QStringLiteral("T"));
    auto back = reopened(doc);
    // Looks at the list directly, because objectsOf() leaves out automatic objects itself and
    // would give an empty result even if the symbol had been read.
    EXPECT_TRUE(back->window(-1)->gobjects.isEmpty());
}

// Styles must be written from the boxes' properties. After a zoom they hold no saved image, so a
// writer that depended on one would lose them.
TEST_F(ViewDocGObjects, BoxStylesSurviveAZoomAndASave)
{
    RWindow *data = view->window(1);
    ASSERT_TRUE(data->unitArrow && data->legend && data->unitDot);
    // In the order getProperties() returns them below: length 2.5, arrow colour 4, text colour 5,
    // font size 13, background 6, frame colour 7 and frame width 2.
    data->unitArrow->setProperties(2.5, 4, 5, 13.0, 6, 7, 2);
    data->unitArrow->label = QStringLiteral("10 cm/s");
    // Font size 11, text colour 3, background 9, frame colour 8 and frame width 1, again as
    // getStyle() returns them.
    data->legend->setStyle(11.0, 3, 9, 8, 1);
    data->unitDot->anchorX = 4.25;
    data->unitDot->anchorY = 3.5;
    // A zoom lays the window out again: no box holds an image now.
    view->zoomWindow(data, QRectF(QPointF(4, 10), QPointF(9, 2)), false);
    for (const RGObject *o : data->gobjects) {
        if (o->isBox()) {
            // Establishes the state the test is about; if a box still had an image here, the
            // checks below would prove nothing about the zoom.
            EXPECT_TRUE(o->savedPieces.isEmpty());
        }
    }

    // Written straight after the zoom, with no update of the view in between that could draw the
    // boxes again.
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    const QDomElement window = windowElementOf(doc, 1);
    const QDomElement arrow = window.firstChildElement(QStringLiteral("UnitArrow"));
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(arrow.attribute(QStringLiteral("text")), QStringLiteral("10 cm/s"));
    EXPECT_FALSE(window.firstChildElement(QStringLiteral("Legend")).isNull());
    // For the unit dot the presence of the element is all that is checked; its anchor is not
    // compared after reading.
    EXPECT_FALSE(window.firstChildElement(QStringLiteral("UnitDot")).isNull());

    auto back = reopened(doc);
    const RWindow *w = back->window(1);
    double length, fontSize;
    int arrowColor, textColor, bg, frameColor, frameWidth;
    // The variables fontSize, textColor, bg, frameColor and frameWidth are filled again by the
    // legend below, so the arrow must be compared before that call.
    w->unitArrow->getProperties(&length, &arrowColor, &textColor, &fontSize, &bg, &frameColor,
                                &frameWidth);
    EXPECT_EQ(std::make_tuple(length, arrowColor, textColor, fontSize, bg, frameColor, frameWidth),
              std::make_tuple(2.5, 4, 5, 13.0, 6, 7, 2));
    EXPECT_EQ(w->unitArrow->label, QStringLiteral("10 cm/s"));
    EXPECT_EQ(w->unitArrow->window, back->window(-1)) << "a data window's boxes sit on the canvas";
    w->legend->getStyle(&fontSize, &textColor, &bg, &frameColor, &frameWidth);
    EXPECT_EQ(std::make_tuple(fontSize, textColor, bg, frameColor, frameWidth),
              std::make_tuple(11.0, 3, 9, 8, 1));
}

// The full way through view->save(), with the file checked by an outside XML parser as well as by
// reading it back.
TEST_F(ViewDocGObjects, SavedViewWithObjectsPassesXmllintAndReopensEqual)
{
    RWindow *map = view->window(0);
    // The corners lie on both sides of longitude 0, from -20 to 40, where wrapping single points
    // would tear the polygon apart.
    const double x[] = {-20.0, 10.0, 30.0, 40.0};
    const double y[] = {-10.0, 20.0, 0.0, -30.0};
    map->gobjects << new RPath(map, RGObject::Polygon, x, y, 4, -1, 3.0, 1.0, 2, 0, false, -1,
                               3.0, -1, 3.0, false, true, true);
    // Two hyphens in a row are allowed in an attribute but not inside an XML comment, so xmllint
    // would complain if the text were copied into one. The letters outside ASCII test the
    // encoding.
    map->gobjects << new RAnnotationEx(map, QStringLiteral("Ψ -- ü"), 12.0, 8.0, nullptr, 10.0,
                                       0.0, RTextAlignment(0), 1, -1, -1, -1, 0, -1, true, true,
                                       true);
    view->resetVariableOrder();
    view->updateView(-1, true);
    const QString path = dir.filePath(QStringLiteral("Objects.xview"));
    ASSERT_TRUE(view->save(path, false));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The tool is optional: where it is not installed this check is left out and the test goes on.
    if (!xmllint.isEmpty()) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), path});
        // Also false if the process could not be started, so the exit code below belongs to a run
        // that finished.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(&file));
    auto back = reopened(saved);
    // The first view was updated before it was saved, so this one is updated too before it is
    // written, and both documents come from views in the same state.
    back->updateView(-1, true);
    EXPECT_EQ(viewstest::documentDifference(RViewDoc::writeViewDocument(back.get()), saved)
                  .toStdString(),
              "");
}

} // namespace

} // namespace viewdocgobjects_test
