// The graphics objects of a window in the view document ("GraphicsObjects"
// with one "GObject" per object) and the styles of its three boxes
// ("UnitDot", "UnitArrow", "Legend"), both inside the window's element.
//
// The object elements are written through an output that either builds DOM
// elements or writes a view file's text, and read from either a DOM element
// or what the file's parser kept aside (rviewdocstream.h), so that both
// ways give the same elements and the same objects.

#include "rviewdoc.h"

#include "geodesy.h"
#include "rannotationex.h"
#include "rgobject.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rpath.h"
#include "rprojector.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rview.h"
#include "rviewdocstream.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "scales.h"
#include "xmlhelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

using ViewDocStream::ParsedObjects;

// Marks a coordinate the element does not give. It is compared with ==, which works because the
// readers are handed this same constant as the fallback. A real coordinate of exactly -1e10 would
// count as missing.
constexpr double Unset = -1e10;
// A coordinate list longer than this holds no object anyone drew; the
// element is damaged and skipped.
constexpr int MaxListValues = 10000000;

// Booleans are stored as the letters "T" and "F", in the object elements and in the box elements
// alike.
QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Used for the sizes and lengths of the boxes, never for coordinates: six significant digits turn
// 1234567 into "1.23457e+06", which would move a position. Coordinates go through
// CoordinateDigits.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Coordinates keep six significant digits, more when their window's axis
// is narrow for its distance from zero (years, days): a position comes back
// within 1e-6 of the axis length.
struct CoordinateDigits
{
    // Counts of significant digits, not of decimals. Both stay at 6 when there is no window to
    // take a range from.
    int x = 6, y = 6;
    explicit CoordinateDigits(const RWindow *w)
    {
        if (!w)
            return;
        // The two extra digits give the margin below the axis length. If digitsForRange gives 3,
        // the sum 5 is raised to 6; if it gives 9, the result is 11. The upper bound is 17 because
        // that many digits already bring any double back exactly.
        x = std::clamp(digitsForRange(w->rangeX0, w->rangeX1) + 2, 6, 17);
        y = std::clamp(digitsForRange(w->rangeY0, w->rangeY1) + 2, 6, 17);
    }
};

// The position of a box. The attribute names must stay the same as in writePosition, because
// readCoordinates and readPosition look for these names only.
void setPosition(QDomElement &e, const CoordinateDigits &digits, double x, double y)
{
    e.setAttribute(QStringLiteral("x_coordinate"), QString::number(x, 'g', digits.x));
    e.setAttribute(QStringLiteral("y_coordinate"), QString::number(y, 'g', digits.y));
}

// --- Writing the object elements ---------------------------------------------

// The output that builds DOM elements under a parent.
class DomOutput
{
public:
    // The parent goes to the bottom of the stack, so m_open.back() is valid before the first
    // open(). A QDomElement is a handle to a shared node, so appending to the stored copy changes
    // the caller's tree.
    DomOutput(QDomDocument &doc, QDomElement &parent) : m_doc(doc) { m_open.push_back(parent); }

    void open(const QString &tag)
    {
        QDomElement e = m_doc.createElement(tag);
        // The new element is attached to the innermost open one before it is pushed and becomes
        // the innermost itself. The reverse order would append it to itself.
        m_open.back().appendChild(e);
        m_open.push_back(e);
    }
    void attribute(const QString &name, const QString &value)
    {
        m_open.back().setAttribute(name, value);
    }
    void attribute(const QString &name, int value) { m_open.back().setAttribute(name, value); }
    void attribute(const QString &name, double value, int digits)
    {
        m_open.back().setAttribute(name, QString::number(value, 'g', digits));
    }
    // Writes exactly count numbers whatever the length of the list: a shorter list is filled up
    // with zeros, a longer one is cut. The values 1.5 and 2 with a count of 3 give "1.5,2,0". The
    // element is complete at once and is not left open, so it needs no close().
    void values(const QString &tag, const QVector<double> &values, int count, int digits)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i)
                text += QLatin1Char(',');
            text += QString::number(i < values.size() ? values[i] : 0.0, 'g', digits);
        }
        appendTextElement(m_doc, m_open.back(), tag, text);
    }
    // Each open() needs one close(). One close() too many would remove the parent itself, and the
    // next call would use the back of an empty vector.
    void close() { m_open.pop_back(); }

private:
    // Only a reference: the document must outlive the output.
    QDomDocument &m_doc;
    // The open elements, outermost first. Attributes and new children go to the last one.
    std::vector<QDomElement> m_open;
};

// Takes the window whose coordinates the object uses, which may be the canvas, so that the digits
// fit the axes the numbers belong to.
template <class Out> void writePosition(Out &out, const RWindow *w, double x, double y)
{
    const CoordinateDigits digits(w);
    out.attribute(QStringLiteral("x_coordinate"), x, digits.x);
    out.attribute(QStringLiteral("y_coordinate"), y, digits.y);
}

template <class Out> void writeAnnotation(Out &out, const RAnnotation *a)
{
    QString text;
    double x, y, size, angle;
    int alignment, textColor, background, frameColor, frameWidth, frameType, labelIndex;
    // getProperties fills all the values in one call, so labelIndex is fetched too, but the
    // element does not store it.
    a->getProperties(&text, &x, &y, &size, &angle, &alignment, &textColor, &background,
                     &frameColor, &frameWidth, &frameType, &labelIndex);
    out.open(QStringLiteral("Annotation"));
    writePosition(out, a->window, x, y);
    out.attribute(QStringLiteral("font_size"), size, 6);
    out.attribute(QStringLiteral("angle"), angle, 6);
    out.attribute(QStringLiteral("text_alignment"), alignment);
    out.attribute(QStringLiteral("text_color"), textColor);
    out.attribute(QStringLiteral("background_color"), background);
    out.attribute(QStringLiteral("frame_color"), frameColor);
    out.attribute(QStringLiteral("frame_width"), frameWidth);
    out.attribute(QStringLiteral("frame_type"), frameType);
    out.attribute(QStringLiteral("text"), text);
    out.close();
}

template <class Out> void writeSymbol(Out &out, const RSymbol *s)
{
    int type, fill, border, borderWidth, borderType;
    double size, x, y;
    s->getProperties(&type, &size, &fill, &border, &borderWidth, &borderType, &x, &y);
    // The border attribute is called "border_type" here but "border_style" in "SymbolSet" and
    // "CdtFile". The readers use the same differing names, so changing one side alone would
    // silently give the fallback.
    out.open(QStringLiteral("Symbol"));
    out.attribute(QStringLiteral("symbol_type"), type);
    out.attribute(QStringLiteral("symbol_size"), size, 6);
    out.attribute(QStringLiteral("fill_color"), fill);
    out.attribute(QStringLiteral("border_color"), border);
    out.attribute(QStringLiteral("border_width"), borderWidth);
    out.attribute(QStringLiteral("border_type"), borderType);
    writePosition(out, s->window, x, y);
    out.close();
}

// The points of a path or symbol set, both lists as long as the x list.
template <class Out>
void writePoints(Out &out, const RWindow *w, const QVector<double> &x, const QVector<double> &y)
{
    const CoordinateDigits digits(w);
    // Both calls pass the size of x as the count. A shorter y list is therefore written with zeros
    // at its end, and readPoints, which refuses a y list shorter than x, accepts the element.
    out.values(QStringLiteral("xValues"), x, x.size(), digits.x);
    out.values(QStringLiteral("yValues"), y, x.size(), digits.y);
}

template <class Out> void writePath(Out &out, const RPath *p)
{
    bool smooth;
    // The colours of a path are reals and not whole numbers as in an annotation or symbol, so they
    // are written with a digit count and must be read with real().
    double lineColor, fillColor, startSize, endSize;
    int lineWidth, lineType, startType, endType;
    p->getStyle(&smooth, &lineColor, &fillColor, &lineWidth, &lineType);
    p->getEndSymbols(&startType, &startSize, &endType, &endSize);
    out.open(QStringLiteral("Path"));
    out.attribute(QStringLiteral("smoothing"), flag(smooth));
    out.attribute(QStringLiteral("line_color"), lineColor, 6);
    out.attribute(QStringLiteral("fill_color"), fillColor, 6);
    out.attribute(QStringLiteral("line_width"), lineWidth);
    out.attribute(QStringLiteral("line_type"), lineType);
    // A start type of -1 means the path has no symbol there, and both attributes are left out.
    // readPath then falls back to -1 again, so the absence survives a round trip. The end symbol
    // below works the same way.
    if (startType != -1) {
        out.attribute(QStringLiteral("symbol_type_at_start"), startType);
        out.attribute(QStringLiteral("symbol_size_at_start"), startSize, 6);
    }
    if (endType != -1) {
        out.attribute(QStringLiteral("symbol_type_at_end"), endType);
        out.attribute(QStringLiteral("symbol_size_at_end"), endSize, 6);
    }
    // Closed before the points are written, so that "xValues" and "yValues" become siblings of
    // "Path" under "GObject". readPoints looks for them there and not inside "Path".
    out.close();
    writePoints(out, p->window, p->x, p->y);
}

template <class Out> void writeGraphicsFile(Out &out, const RGraphicsFile *g)
{
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    // Only the file's name and its drawing style are stored, not its contents, so reading the
    // object back needs the file to be present at that path.
    out.open(QStringLiteral("CdtFile"));
    out.attribute(QStringLiteral("file_name"), g->fileName);
    out.attribute(QStringLiteral("line_color"), lineColor, 6);
    out.attribute(QStringLiteral("fill_color"), fillColor, 6);
    out.attribute(QStringLiteral("line_width"), lineWidth);
    out.attribute(QStringLiteral("line_style"), lineType);
    out.attribute(QStringLiteral("symbol_type"), symbolType);
    out.attribute(QStringLiteral("symbol_size"), symbolSize, 6);
    out.attribute(QStringLiteral("border_color"), borderColor);
    out.attribute(QStringLiteral("border_width"), borderWidth);
    out.attribute(QStringLiteral("border_style"), borderType);
    out.close();
}

template <class Out> void writeSymbolSet(Out &out, const RSymbolSet *s)
{
    int type, fill, border, borderWidth, borderType, lineColor, lineWidth, lineType;
    double size;
    s->getSymbolProperties(&type, &size, &fill, &border, &borderWidth, &borderType);
    s->getLineProperties(&lineColor, &lineWidth, &lineType);
    out.open(QStringLiteral("SymbolSet"));
    out.attribute(QStringLiteral("line_color"), lineColor);
    out.attribute(QStringLiteral("line_width"), lineWidth);
    out.attribute(QStringLiteral("line_type"), lineType);
    out.attribute(QStringLiteral("add_to_legend"), flag(s->addToLegends));
    out.attribute(QStringLiteral("symbol_type"), type);
    out.attribute(QStringLiteral("symbol_size"), size, 6);
    out.attribute(QStringLiteral("fill_color"), fill);
    out.attribute(QStringLiteral("border_color"), border);
    out.attribute(QStringLiteral("border_width"), borderWidth);
    out.attribute(QStringLiteral("border_style"), borderType);
    out.attribute(QStringLiteral("legend_text"), s->text);
    // As in writePath, the element is closed first so that the point lists stand beside it.
    out.close();
    writePoints(out, s->window, s->x, s->y);
}

template <class Out> void writeObject(Out &out, const RGObject *o, const RWindow *canvas)
{
    out.open(QStringLiteral("GObject"));
    out.attribute(QStringLiteral("type"), o->type);
    // "F" means that the object is placed in the coordinates of the canvas. ObjectReader::read
    // turns this back into a choice between the canvas and the window being read.
    out.attribute(QStringLiteral("own_coordinates"), flag(o->window != canvas));
    out.attribute(QStringLiteral("dragging"), flag(o->movable));
    out.attribute(QStringLiteral("clipping"), flag(o->clip));
    out.attribute(QStringLiteral("post_data"), flag(o->iOrder));
    // Automatic objects are written like the others, but ObjectReader::read passes over them, so
    // this flag decides whether an object comes back at all.
    out.attribute(QStringLiteral("is_automatic"), flag(o->isAutomatic));
    if (o->type == RGObject::Annotation) {
        // The type number alone does not prove the class, so each branch also casts. On a mismatch
        // the "GObject" element keeps just the common attributes and has no child.
        if (auto *a = dynamic_cast<const RAnnotation *>(o))
            writeAnnotation(out, a);
    } else if (o->type == RGObject::Symbol) {
        if (auto *s = dynamic_cast<const RSymbol *>(o))
            writeSymbol(out, s);
    } else if (o->type >= RPath::OldPolyline && o->type <= 14) {
        if (auto *p = dynamic_cast<const RPath *>(o))
            writePath(out, p);
    } else if (o->type == RGObject::GraphicsFile) {
        if (auto *f = dynamic_cast<const RGraphicsFile *>(o))
            writeGraphicsFile(out, f);
    } else if (o->type == RGObject::SymbolSet) {
        if (auto *s = dynamic_cast<const RSymbolSet *>(o))
            writeSymbolSet(out, s);
    }
    out.close();
}

// The "GraphicsObjects" of a window that has objects other than boxes.
template <class Out> void writeObjectList(Out &out, RView *view, const RWindow *window)
{
    // Index -1 gives the view's canvas, which writeObject compares with each object's window.
    const RWindow *canvas = view->window(-1);
    out.open(QStringLiteral("GraphicsObjects"));
    // The elements follow the order of the window's list, and the reader appends in document
    // order, so the order of the objects is kept. Boxes are left out because writeWindowBoxes
    // stores them in elements of their own.
    for (const RGObject *o : window->gobjects)
        if (!o->isBox())
            writeObject(out, o, canvas);
    out.close();
}

// --- Reading the object elements ---------------------------------------------

// An element of the document, read as the typed attribute readers read it.
class DomElementRef
{
public:
    // Has the same member names as ParsedElementRef. The reading templates below are compiled for
    // both, so a reader added to one class is needed in the other as soon as a template uses it.
    explicit DomElementRef(const QDomElement &e) : m_e(e) {}

    bool isNull() const { return m_e.isNull(); }
    DomElementRef child(const QString &tag) const { return DomElementRef(m_e.firstChildElement(tag)); }
    QString text() const { return m_e.text(); }
    bool boolean(const QString &name, bool fallback) const
    {
        return boolAttribute(m_e, name, fallback);
    }
    double real(const QString &name, double fallback) const
    {
        return doubleAttribute(m_e, name, fallback);
    }
    int integer(const QString &name, int fallback) const { return intAttribute(m_e, name, fallback); }
    QString string(const QString &name, const QString &fallback) const
    {
        return stringAttribute(m_e, name, fallback);
    }

private:
    // A handle that shares the node, so these objects are cheap to copy and to return by value.
    QDomElement m_e;
};

// An element the file's parser kept aside, read the same way.
class ParsedElementRef
{
public:
    // Keeps a plain pointer and owns nothing, so the parsed objects must outlive this reference.
    // An index of -1 stands for a missing element, as a null QDomElement does on the other side.
    ParsedElementRef(const ParsedObjects *objects, int index) : m_objects(objects), m_index(index)
    {}

    bool isNull() const { return m_index < 0; }
    ParsedElementRef child(const QString &tag) const
    {
        if (m_index >= 0) {
            // The children stand directly behind their parent in the flat array. With the parent
            // at index 4 and a childCount of 3, the loop looks at 5, 6 and 7. The first match
            // wins, as with firstChildElement.
            const int last = m_index + element().childCount;
            for (int i = m_index + 1; i <= last; ++i)
                if (m_objects->text(m_objects->elements[size_t(i)].tag) == tag)
                    return ParsedElementRef(m_objects, i);
        }
        // A missing child is returned as a null reference and not as an error. Its attributes then
        // all read as their fallbacks and its text is empty.
        return ParsedElementRef(m_objects, -1);
    }
    // Returns a view into the kept text without copying it, which matters for long coordinate
    // lists. The view is valid only as long as that text is.
    QStringRef text() const { return m_index < 0 ? QStringRef() : m_objects->text(element().text); }
    bool boolean(const QString &name, bool fallback) const
    {
        QStringRef value;
        // The fallback applies only when the attribute is missing. Once it is present, its text
        // alone decides.
        return find(name, &value) ? boolAttributeValue(value) : fallback;
    }
    double real(const QString &name, double fallback) const
    {
        QStringRef value;
        // Unlike the boolean and integer readers, this one also hands the fallback on to the
        // conversion of a present value.
        return find(name, &value) ? doubleAttributeValue(value, fallback) : fallback;
    }
    int integer(const QString &name, int fallback) const
    {
        QStringRef value;
        return find(name, &value) ? intAttributeValue(value) : fallback;
    }
    QString string(const QString &name, const QString &fallback) const
    {
        QStringRef value;
        return find(name, &value) ? value.toString() : fallback;
    }

private:
    // Needs m_index >= 0, which the callers check first: -1 cast to size_t would become a huge
    // index.
    const ParsedObjects::Element &element() const { return m_objects->elements[size_t(m_index)]; }
    // Searches the element's own run of the shared attribute array, from firstAttribute on for
    // attributeCount entries, and takes the first match. *value is set only when the result is
    // true.
    bool find(const QString &name, QStringRef *value) const
    {
        if (m_index < 0)
            return false;
        const ParsedObjects::Element &e = element();
        for (int i = 0; i < e.attributeCount; ++i) {
            const ParsedObjects::Attribute &a = m_objects->attributes[size_t(e.firstAttribute + i)];
            if (m_objects->text(a.name) == name) {
                *value = m_objects->text(a.value);
                return true;
            }
        }
        return false;
    }

    const ParsedObjects *m_objects;
    int m_index;
};

// These two overloads let readPoints treat both kinds of text alike: a DOM element returns a
// QString, a parsed one a QStringRef. The result points at the given string, which must therefore
// outlive it.
QStringRef refTo(const QString &text)
{
    return QStringRef(&text);
}

QStringRef refTo(const QStringRef &text)
{
    return text;
}

// The reals of a comma-joined list; text that is no number reads as 0.
QVector<double> splitValues(const QStringRef &text)
{
    QVector<double> out;
    if (text.isEmpty())
        return out;
    // One comma more or less changes the count, also at the end: "1,2," has three parts, the last
    // of them empty and read as 0.
    const int parts = text.count(QLatin1Char(',')) + 1;
    // Counted before anything is reserved, so an oversized list costs no memory. The empty result
    // makes readPoints refuse the element.
    if (parts > MaxListValues)
        return out;
    out.reserve(parts);
    int start = 0;
    for (;;) {
        const int comma = text.indexOf(QLatin1Char(','), start);
        // A length of -1 takes everything up to the end, which is the last part.
        const QStringRef part = text.mid(start, comma < 0 ? -1 : comma - start);
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // A bad entry keeps its place as 0 instead of being dropped, since dropping it would pair
        // all later x values with the wrong y values. "1,abc,3" gives 1, 0, 3. Infinities and NaN
        // become 0 too.
        out << (ok && std::isfinite(v) ? v : 0.0);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return out;
}

// A pixel position on the canvas in the window's data coordinates.
void pixelToData(const RWindow *w, double px, double py, double *x, double *y)
{
    // Divides by the pixels per unit, so callers must rule out a scale of zero first. With
    // plotLeft 100, 50 pixels per unit and rangeX0 10, pixel 200 gives (200 - 100) / 50 + 10 = 12.
    double u = (px - w->plotLeft) / w->xPixelsPerUnit + w->rangeX0;
    double v = (py - w->plotBottom) / w->yPixelsPerUnit + w->rangeY0;
    // On a window with a projector, u and v are still positions in the projected plane at this
    // point. unproject changes them in place into data coordinates, so it has to come after the
    // scaling.
    if (w->projector)
        w->projector->unproject(u, v);
    *x = u;
    *y = v;
}

// The position of an annotation or symbol: "x_coordinate"/"y_coordinate",
// else whole canvas pixels; Unset for both when the element gives neither.
template <class E> void readPosition(const E &e, const RWindow *window, double *x, double *y)
{
    *x = e.real(QStringLiteral("x_coordinate"), Unset);
    *y = e.real(QStringLiteral("y_coordinate"), Unset);
    // The x value alone decides: once it is given, the pixel attributes are not looked at.
    if (*x != Unset)
        return;
    // The pixels are limited to 1e9 either way and then cut toward zero before they are converted,
    // so 120.9 counts as pixel 120 and -0.5 as pixel 0.
    const double px = e.real(QStringLiteral("px_coordinate"), Unset);
    const double py = e.real(QStringLiteral("py_coordinate"), Unset);
    // Besides missing attributes, this catches a window whose scale is zero, for which the
    // division in pixelToData has no meaning.
    if (px == Unset || py == Unset || window->xPixelsPerUnit == 0 || window->yPixelsPerUnit == 0) {
        *x = *y = Unset;
        return;
    }
    // Whole pixels, as the canvas stores them.
    pixelToData(window, std::trunc(std::clamp(px, -1e9, 1e9)),
                std::trunc(std::clamp(py, -1e9, 1e9)), x, y);
}

// The points of a path or symbol set: "xValues"/"yValues", else the pixel
// lists. False when the lists are missing, empty, or the y list is shorter
// than the x list (a damaged element gives no object).
template <class E>
bool readPoints(const E &gobject, const RWindow *w, QVector<double> *x, QVector<double> *y)
{
    E xe = gobject.child(QStringLiteral("xValues"));
    E ye = gobject.child(QStringLiteral("yValues"));
    bool pixels = false;
    // The lists are switched as a pair, and only a missing "xValues" causes it. Data coordinates
    // are thus never combined with pixels.
    if (xe.isNull()) {
        xe = gobject.child(QStringLiteral("pxValues"));
        ye = gobject.child(QStringLiteral("pyValues"));
        pixels = true;
    }
    const auto xt = xe.text();
    const auto yt = ye.text();
    // This also covers missing elements, because a null element has empty text.
    if (xt.isEmpty() || yt.isEmpty())
        return false;
    *x = splitValues(refTo(xt));
    *y = splitValues(refTo(yt));
    // Since the writers make both lists equally long, a short y list means that text was lost. An
    // x list that splitValues refused for its length arrives here empty.
    if (x->isEmpty() || y->size() < x->size())
        return false;
    // Extra y values are dropped, so callers can use the size of x for both lists: 3 x values with
    // 5 y values leave 3 points.
    y->resize(x->size());
    if (pixels) {
        if (w->xPixelsPerUnit == 0 || w->yPixelsPerUnit == 0)
            return false;
        // Converts in place. pixelToData takes the pixels by value, so writing the results over
        // them is harmless. Unlike in readPosition, the pixels are not cut to whole numbers here.
        for (int i = 0; i < x->size(); ++i)
            pixelToData(w, (*x)[i], (*y)[i], &(*x)[i], &(*y)[i]);
    }
    return true;
}

// The attributes that every "GObject" carries, whatever its type. The defaults match the fallbacks
// in readCommonFlags.
struct CommonFlags
{
    int type = 0;
    bool own = true, movable = true, clip = true, above = true, automatic = false;
};

// An element without these attributes gives a movable, clipped object in the window's own
// coordinates. "post_data" becomes above, which the object constructors receive and which
// writeObject takes from iOrder.
template <class E> CommonFlags readCommonFlags(const E &e)
{
    CommonFlags f;
    f.type = e.integer(QStringLiteral("type"), 0);
    f.own = e.boolean(QStringLiteral("own_coordinates"), true);
    f.movable = e.boolean(QStringLiteral("dragging"), true);
    f.clip = e.boolean(QStringLiteral("clipping"), true);
    f.above = e.boolean(QStringLiteral("post_data"), true);
    f.automatic = e.boolean(QStringLiteral("is_automatic"), false);
    return f;
}

template <class E> int alignmentCode(const E &e)
{
    // The valid codes are 0 to 8. Any other number, such as 9 or -1, becomes 0, so that the cast
    // to RTextAlignment in readAnnotation gets a code in range.
    const int code = e.integer(QStringLiteral("text_alignment"), 0);
    return code >= 0 && code <= 8 ? code : 0;
}

template <class E>
RGObject *readAnnotation(RView *view, RWindow *window, RWindow *coordinates, bool map,
                         const CommonFlags &f, const E &e)
{
    double x, y;
    readPosition(e, window, &x, &y);
    // Only positions in a map window's own coordinates are longitudes; canvas coordinates must
    // stay as they are. Unset is left alone as well, since wrapping would turn the marker into an
    // ordinary longitude.
    if (f.own && map && x != Unset)
        wrapLongitudesTo360(&x, 1);
    // The annotation keeps the resolver and may call it after the view is gone. A QPointer becomes
    // null when its object is destroyed, and the text is then returned with its placeholders
    // unexpanded. Capturing the plain pointer would leave it dangling.
    QPointer<RView> owner(view);
    RAnnotationEx::Resolver resolver = [owner](const QString &text) {
        return owner ? owner->expandPlaceholders(text) : text;
    };
    return new RAnnotationEx(
        coordinates, e.string(QStringLiteral("text"), QString()), x, y, resolver,
        e.real(QStringLiteral("font_size"), -1.0), e.real(QStringLiteral("angle"), 0.0),
        RTextAlignment(alignmentCode(e)), e.integer(QStringLiteral("text_color"), 0),
        e.integer(QStringLiteral("background_color"), -1),
        e.integer(QStringLiteral("frame_color"), -1), e.integer(QStringLiteral("frame_width"), -1),
        e.integer(QStringLiteral("frame_type"), 0), -1, f.above, f.clip, f.movable);
}

template <class E>
RGObject *readSymbol(RWindow *window, RWindow *coordinates, bool map, const CommonFlags &f,
                     const E &e)
{
    double x, y;
    readPosition(e, window, &x, &y);
    // The same condition as for annotations: wrap only real positions that are given in the map's
    // own coordinates.
    if (f.own && map && x != Unset)
        wrapLongitudesTo360(&x, 1);
    return new RSymbol(coordinates, x, y, e.integer(QStringLiteral("symbol_type"), 0),
                       e.real(QStringLiteral("symbol_size"), 2.0),
                       e.integer(QStringLiteral("fill_color"), -1),
                       e.integer(QStringLiteral("border_color"), 0),
                       e.integer(QStringLiteral("border_width"), 0),
                       e.integer(QStringLiteral("border_type"), 0), f.above, f.clip, f.movable);
}

template <class E>
RGObject *readPath(RWindow *window, RWindow *coordinates, const CommonFlags &f, const E &gobject,
                   const E &e)
{
    QVector<double> x, y;
    // A path needs at least two points. The points come from the "GObject" element and the style
    // from its "Path" child, so a missing "Path" still gives a path, drawn with the fallbacks
    // below.
    if (!readPoints(gobject, window, &x, &y) || x.size() < 2)
        return nullptr;
    return new RPath(coordinates, f.type, x.constData(), y.constData(), x.size(), -1,
                     e.real(QStringLiteral("fill_color"), -1.0),
                     e.real(QStringLiteral("line_color"), 0.0),
                     e.integer(QStringLiteral("line_width"), 3),
                     e.integer(QStringLiteral("line_type"), 0),
                     e.boolean(QStringLiteral("smoothing"), false),
                     e.integer(QStringLiteral("symbol_type_at_start"), -1),
                     e.real(QStringLiteral("symbol_size_at_start"), 3.0),
                     e.integer(QStringLiteral("symbol_type_at_end"), -1),
                     e.real(QStringLiteral("symbol_size_at_end"), 3.0), f.above, f.clip,
                     f.movable);
}

template <class E>
RGObject *readGraphicsFile(RView *view, RWindow *window, const CommonFlags &f, const E &e)
{
    const QString path = e.string(QStringLiteral("file_name"), QString());
    // A relative path is resolved against the current directory of the process, not against the
    // place of the view file.
    const QFileInfo info(path);
    RGraphicsFile *file = nullptr;
    if (!path.isEmpty() && info.isFile()) {
        // The extension decides how the file is treated, in upper or lower case: "coast.CDT"
        // counts as well.
        const bool isCdt = info.suffix().compare(QLatin1String("cdt"), Qt::CaseInsensitive) == 0;
        file = new RGraphicsFile(
            window, view->progress(), path, isCdt, e.integer(QStringLiteral("symbol_type"), -1),
            e.real(QStringLiteral("symbol_size"), 0.0), e.real(QStringLiteral("fill_color"), -1.0),
            e.integer(QStringLiteral("border_color"), 0),
            e.integer(QStringLiteral("border_width"), -1),
            e.integer(QStringLiteral("border_style"), 0), e.real(QStringLiteral("line_color"), 0.0),
            e.integer(QStringLiteral("line_width"), 1), e.integer(QStringLiteral("line_style"), 0),
            f.above, f.clip, f.movable);
        // Files of other kinds are examined at once. If the check does not end with Done or finds
        // nothing to draw, the new object is deleted here, before the window's list knows of it.
        if (!isCdt) {
            int kind = 0, count = 0;
            QStringList fields;
            if (file->checkGisFile(&kind, &fields, &count) != RGraphicsFile::Done || count <= 0) {
                delete file;
                file = nullptr;
            }
        }
    }
    // The attempt is logged whatever the outcome, with 1 for a loaded file and 0 for a missing or
    // refused one, so a view that opens without its overlay leaves a trace in the session log.
    if (RViewHost *host = view->host())
        host->addSessionLogLine(file ? 1 : 0, QStringLiteral("Loading graphics file ")
                                                  + QDir::toNativeSeparators(path));
    return file;
}

template <class E>
RGObject *readSymbolSet(RWindow *window, bool map, const CommonFlags &f, const E &gobject,
                        const E &e)
{
    QVector<double> x, y;
    // A symbol set is read from "xValues" only. The test comes before readPoints because that
    // function would otherwise turn to the pixel lists. A single point is enough here, unlike for
    // a path.
    if (gobject.child(QStringLiteral("xValues")).isNull() || !readPoints(gobject, window, &x, &y))
        return nullptr;
    // The set always belongs to the window itself, whatever "own_coordinates" says, so on a map
    // all its x values are longitudes.
    if (map)
        wrapLongitudesTo360(x.data(), x.size());
    return new RSymbolSet(window, x.constData(), y.constData(), x.size(),
                          e.integer(QStringLiteral("symbol_type"), 0),
                          e.real(QStringLiteral("symbol_size"), 2.0),
                          e.integer(QStringLiteral("fill_color"), -1),
                          e.integer(QStringLiteral("border_color"), 0),
                          e.integer(QStringLiteral("border_width"), 0),
                          e.integer(QStringLiteral("border_style"), 0),
                          e.integer(QStringLiteral("line_color"), -1),
                          e.integer(QStringLiteral("line_width"), -1),
                          e.integer(QStringLiteral("line_type"), 0),
                          e.boolean(QStringLiteral("add_to_legend"), false),
                          e.string(QStringLiteral("legend_text"), QString()), f.above, f.clip,
                          f.movable);
}

// Reads "GObject" elements into a window whose objects it removed first.
class ObjectReader
{
public:
    // Constructing a reader already empties the window, so it must be created only once it is
    // certain that a list is there to replace the objects.
    ObjectReader(RView *view, RWindow *window)
        : m_view(view), m_window(window), m_canvas(view->window(-1)),
          m_map(window->geographicMap() != nullptr)
    {
        window->deleteGraphicsObjects(-1);
    }

    template <class E> void read(const E &g)
    {
        const CommonFlags f = readCommonFlags(g);
        if (f.automatic)
            return;
        // The canvas is used only when the element asks for it and the view has one; otherwise the
        // object falls back to the window.
        RWindow *coordinates = f.own || !m_canvas ? m_window : m_canvas;
        RGObject *made = nullptr;
        switch (f.type) {
        case RGObject::Annotation:
            made = readAnnotation(m_view, m_window, coordinates, m_map, f,
                                  g.child(QStringLiteral("Annotation")));
            break;
        case RGObject::Symbol:
            made = readSymbol(m_window, coordinates, m_map, f, g.child(QStringLiteral("Symbol")));
            break;
        // Both kinds of path share one reader, which hands f.type on to RPath to tell them apart.
        case RGObject::Polyline:
        case RGObject::Polygon:
            made = readPath(m_window, coordinates, f, g, g.child(QStringLiteral("Path")));
            break;
        case RGObject::GraphicsFile:
            made = readGraphicsFile(m_view, m_window, f, g.child(QStringLiteral("CdtFile")));
            break;
        case RGObject::SymbolSet:
            made = readSymbolSet(m_window, m_map, f, g, g.child(QStringLiteral("SymbolSet")));
            break;
        // An unknown type gives no object, and the rest of the list is still read.
        default:
            break;
        }
        // The readers return null for a damaged element or an unusable file. Skipping it here
        // keeps null pointers out of the window's list, which other loops dereference without a
        // check.
        if (made)
            m_window->gobjects.append(made);
    }

private:
    RView *m_view;
    RWindow *m_window;
    RWindow *m_canvas;
    // Whether the window shows a geographic map, looked up once for all the objects.
    bool m_map;
};

// --- Boxes ---------------------------------------------------------------------

template <class Box> Box *liveBox(const RWindow *w, int type)
{
    // Gives null both when the window has no box of this type and when the object found is of
    // another class, so callers need a single test.
    return dynamic_cast<Box *>(w->graphicsObjectOfType(type));
}

// The same names and meanings as in writeObject, but without "type" and "is_automatic": the tag of
// the element already tells the kind of box.
void setBoxFlags(QDomElement &e, const RGObject *box, const RWindow *canvas)
{
    e.setAttribute(QStringLiteral("own_coordinates"), flag(box->window != canvas));
    e.setAttribute(QStringLiteral("dragging"), flag(box->movable));
    e.setAttribute(QStringLiteral("clipping"), flag(box->clip));
    e.setAttribute(QStringLiteral("post_data"), flag(box->iOrder));
}

void readBoxFlags(const QDomElement &e, RGObject *settings, RWindow *window, RWindow *canvas)
{
    // A box is not clipped unless the element says so, while the objects in the list are clipped
    // by default.
    settings->clip = boolAttribute(e, QStringLiteral("clipping"), false);
    settings->movable = boolAttribute(e, QStringLiteral("dragging"), true);
    settings->iOrder = boolAttribute(e, QStringLiteral("post_data"), true);
    // Anchors are given in the coordinates of this window. Without a canvas the box stays with its
    // own window.
    settings->window =
        boolAttribute(e, QStringLiteral("own_coordinates"), true) || !canvas ? window : canvas;
}

} // namespace

// --- The objects in the document -------------------------------------------

void RViewDoc::writeGraphicsObjects(RView *view, RWindow *window, QDomDocument &doc,
                                    QDomElement &parent)
{
    // A window that has nothing but boxes gets no element at all, not an empty one.
    if (!view || !window || !ViewDocStream::hasListedObjects(window))
        return;
    // While a deferral is active, only an empty element is placed in the tree, to hold the
    // position among its siblings. It is registered with its view and window, and no objects are
    // converted to DOM elements here.
    if (ViewDocStream::DeferredObjects *deferred = ViewDocStream::DeferredObjects::current()) {
        QDomElement standIn = doc.createElement(QStringLiteral("GraphicsObjects"));
        parent.appendChild(standIn);
        deferred->add(standIn, view, window);
        return;
    }
    // writeObjectList opens the "GraphicsObjects" element itself, so the output starts at the
    // parent.
    DomOutput out(doc, parent);
    writeObjectList(out, view, window);
}

void RViewDoc::readGraphicsObjects(RView *view, RWindow *window, const QDomElement &e)
{
    if (!view || !window)
        return;
    const QDomElement list = e.firstChildElement(QStringLiteral("GraphicsObjects"));
    // Returns before the reader exists: a missing list leaves the window's objects as they are,
    // while a list without entries removes them.
    if (list.isNull())
        return;
    ObjectReader reader(view, window);
    for (QDomElement g = list.firstChildElement(QStringLiteral("GObject")); !g.isNull();
         g = g.nextSiblingElement(QStringLiteral("GObject")))
        reader.read(DomElementRef(g));
}

void RViewDoc::readCoordinates(const QDomElement &e, RWindow *window, double *x, double *y)
{
    // Both results are Unset when the element gives no usable position, so callers must be ready
    // for -1e10.
    readPosition(DomElementRef(e), window, x, y);
}

bool ViewDocStream::hasListedObjects(const RWindow *window)
{
    // Must use the same test as the loop in writeObjectList, or a window could get an empty
    // element or lose its objects.
    return std::any_of(window->gobjects.cbegin(), window->gobjects.cend(),
                       [](const RGObject *o) { return !o->isBox(); });
}

void ViewDocStream::writeGraphicsObjectsText(TextOutput &out, RView *view, RWindow *window)
{
    // Runs the same templates as the DOM path, so TextOutput must offer open, attribute, values
    // and close with matching parameters. There is no check for null or for an empty list here, as
    // there is in writeGraphicsObjects.
    writeObjectList(out, view, window);
}

void ViewDocStream::readParsedGraphicsObjects(RView *view, RWindow *window,
                                              const ParsedObjects &objects, int list)
{
    // list is an index into objects.lists. A bad index returns before the reader is created, and
    // so leaves the window's objects in place.
    if (!view || !window || list < 0 || list >= objects.lists.size())
        return;
    ObjectReader reader(view, window);
    // Each entry is the position of a "GObject" in objects.elements, from which ParsedElementRef
    // finds the children and attributes.
    for (int index : objects.lists[list].objects)
        reader.read(ParsedElementRef(&objects, index));
}

// --- Boxes -------------------------------------------------------------------

void RViewDoc::writeWindowBoxes(RView *view, RWindow *window, QDomDocument &doc,
                                QDomElement &windowElement)
{
    if (!view || !window)
        return;
    // Needed only for "own_coordinates" in setBoxFlags.
    RWindow *canvas = view->window(-1);
    // Each box from the window's box of that kind when it has one, else from
    // the settings the window keeps for it: a box whose image was just reset
    // (a zoom, a new layout) keeps its style in the document.
    const RUnitDot *dot = liveBox<RUnitDot>(window, RGObject::UnitDot);
    if (!dot)
        dot = window->unitDot;
    // If there is neither a box nor kept settings, no element is written. The same holds for the
    // arrow and the legend.
    if (dot) {
        QDomElement e = doc.createElement(QStringLiteral("UnitDot"));
        // The digits follow the window the anchor refers to, which may be the canvas. The unit dot
        // stores nothing but its anchor: no style and no flags.
        setPosition(e, CoordinateDigits(dot->window), dot->anchorX, dot->anchorY);
        windowElement.appendChild(e);
    }
    const RUnitArrow *arrow = liveBox<RUnitArrow>(window, RGObject::UnitArrow);
    if (!arrow)
        arrow = window->unitArrow;
    if (arrow) {
        double length, fontSize;
        int arrowColor, textColor, background, frameColor, frameWidth;
        arrow->getProperties(&length, &arrowColor, &textColor, &fontSize, &background,
                             &frameColor, &frameWidth);
        QDomElement e = doc.createElement(QStringLiteral("UnitArrow"));
        e.setAttribute(QStringLiteral("text"), arrow->label);
        setPosition(e, CoordinateDigits(arrow->window), arrow->anchorX, arrow->anchorY);
        e.setAttribute(QStringLiteral("arrow_length"), number(length));
        e.setAttribute(QStringLiteral("font_size"), number(fontSize));
        e.setAttribute(QStringLiteral("text_color"), textColor);
        e.setAttribute(QStringLiteral("arrow_color"), arrowColor);
        e.setAttribute(QStringLiteral("background_color"), background);
        e.setAttribute(QStringLiteral("frame_color"), frameColor);
        e.setAttribute(QStringLiteral("frame_width"), frameWidth);
        // The flags come from the same object as the style, be it the live box or the kept
        // settings, so the two cannot contradict each other.
        setBoxFlags(e, arrow, canvas);
        windowElement.appendChild(e);
    }
    const RLegend *legend = liveBox<RLegend>(window, RGObject::Legend);
    if (!legend)
        legend = window->legend;
    if (legend) {
        double fontSize;
        int textColor, background, frameColor, frameWidth;
        // The legend's entries are not stored in this element, only its style, anchor and flags.
        legend->getStyle(&fontSize, &textColor, &background, &frameColor, &frameWidth);
        QDomElement e = doc.createElement(QStringLiteral("Legend"));
        setPosition(e, CoordinateDigits(legend->window), legend->anchorX, legend->anchorY);
        e.setAttribute(QStringLiteral("font_size"), number(fontSize));
        e.setAttribute(QStringLiteral("text_color"), textColor);
        e.setAttribute(QStringLiteral("background_color"), background);
        e.setAttribute(QStringLiteral("frame_color"), frameColor);
        e.setAttribute(QStringLiteral("frame_width"), frameWidth);
        setBoxFlags(e, legend, canvas);
        windowElement.appendChild(e);
    }
}

void RViewDoc::readWindowBoxes(RView *view, RWindow *window, const QDomElement &windowElement)
{
    if (!view || !window || windowElement.isNull())
        return;
    RWindow *canvas = view->window(-1);
    const QDomElement dot = windowElement.firstChildElement(QStringLiteral("UnitDot"));
    // Values go into settings that exist already; none are created here. A missing element leaves
    // the settings untouched.
    if (!dot.isNull() && window->unitDot) {
        window->unitDot->anchorX = doubleAttribute(dot, QStringLiteral("x_coordinate"), 0.0);
        window->unitDot->anchorY = doubleAttribute(dot, QStringLiteral("y_coordinate"), 0.0);
        // The settings come first and the live box is then updated from them. Without this step a
        // box already in the window would keep its old place.
        if (auto *live = liveBox<RUnitDot>(window, RGObject::UnitDot))
            window->unitDot->assignTo(live);
    }
    const QDomElement arrow = windowElement.firstChildElement(QStringLiteral("UnitArrow"));
    if (!arrow.isNull() && window->unitArrow) {
        RUnitArrow *s = window->unitArrow;
        // Sets the flags and the window of the settings, which assignTo or copyStyleTo then start
        // from.
        readBoxFlags(arrow, s, window, canvas);
        // An attribute that is missing resets its property to the fallback given here; it does not
        // keep the previous setting.
        s->setProperties(doubleAttribute(arrow, QStringLiteral("arrow_length"), 1.0),
                         intAttribute(arrow, QStringLiteral("arrow_color"), 0),
                         intAttribute(arrow, QStringLiteral("text_color"), 0),
                         doubleAttribute(arrow, QStringLiteral("font_size"), -1.0),
                         intAttribute(arrow, QStringLiteral("background_color"), 31),
                         intAttribute(arrow, QStringLiteral("frame_color"), 0),
                         intAttribute(arrow, QStringLiteral("frame_width"), 0));
        s->label = stringAttribute(arrow, QStringLiteral("text"), QString());
        s->anchorX = doubleAttribute(arrow, QStringLiteral("x_coordinate"), 0.0);
        s->anchorY = doubleAttribute(arrow, QStringLiteral("y_coordinate"), 0.0);
        // Comes last, after the style, label and anchor are all set, so that the live arrow is not
        // updated from half-read settings.
        if (auto *live = liveBox<RUnitArrow>(window, RGObject::UnitArrow))
            s->assignTo(live);
    }
    const QDomElement legend = windowElement.firstChildElement(QStringLiteral("Legend"));
    if (!legend.isNull() && window->legend) {
        RLegend *s = window->legend;
        readBoxFlags(legend, s, window, canvas);
        // Uses the same fallbacks as the arrow for the font size, the colours and the frame, so
        // both boxes look alike when an element gives no style.
        s->setStyle(doubleAttribute(legend, QStringLiteral("font_size"), -1.0),
                    intAttribute(legend, QStringLiteral("text_color"), 0),
                    intAttribute(legend, QStringLiteral("background_color"), 31),
                    intAttribute(legend, QStringLiteral("frame_color"), 0),
                    intAttribute(legend, QStringLiteral("frame_width"), 0));
        s->anchorX = doubleAttribute(legend, QStringLiteral("x_coordinate"), 0.0);
        s->anchorY = doubleAttribute(legend, QStringLiteral("y_coordinate"), 0.0);
        // The live legend is looked up in the window itself, even when the settings now refer to
        // the canvas for their coordinates.
        if (auto *live = liveBox<RLegend>(window, RGObject::Legend))
            s->copyStyleTo(live);
    }
}
