// The graphics objects of a window in the view document ("GraphicsObjects"
// with one "GObject" per object) and the styles of its three boxes
// ("UnitDot", "UnitArrow", "Legend"), both inside the window's element.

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

constexpr double Unset = -1e10;
// A coordinate list longer than this holds no object anyone drew; the
// element is damaged and skipped.
constexpr int MaxListValues = 10000000;

QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Coordinates keep six significant digits, more when their window's axis
// is narrow for its distance from zero (years, days): a position comes back
// within 1e-6 of the axis length.
struct CoordinateDigits
{
    int x = 6, y = 6;
    explicit CoordinateDigits(const RWindow *w)
    {
        if (!w)
            return;
        x = std::clamp(digitsForRange(w->rangeX0, w->rangeX1) + 2, 6, 17);
        y = std::clamp(digitsForRange(w->rangeY0, w->rangeY1) + 2, 6, 17);
    }
};

QString joined(const QVector<double> &values, int digits)
{
    QStringList parts;
    parts.reserve(values.size());
    for (double v : values)
        parts << QString::number(v, 'g', digits);
    return parts.join(QLatin1Char(','));
}

void setPosition(QDomElement &e, const CoordinateDigits &digits, double x, double y)
{
    e.setAttribute(QStringLiteral("x_coordinate"), QString::number(x, 'g', digits.x));
    e.setAttribute(QStringLiteral("y_coordinate"), QString::number(y, 'g', digits.y));
}

void setFlags(QDomElement &e, const RGObject *o, const RWindow *canvas)
{
    e.setAttribute(QStringLiteral("own_coordinates"), flag(o->window != canvas));
    e.setAttribute(QStringLiteral("dragging"), flag(o->movable));
    e.setAttribute(QStringLiteral("clipping"), flag(o->clip));
    e.setAttribute(QStringLiteral("post_data"), flag(o->iOrder));
}

QDomElement annotationElement(QDomDocument &doc, const RAnnotation *a)
{
    QString text;
    double x, y, size, angle;
    int alignment, textColor, background, frameColor, frameWidth, frameType, labelIndex;
    a->getProperties(&text, &x, &y, &size, &angle, &alignment, &textColor, &background,
                     &frameColor, &frameWidth, &frameType, &labelIndex);
    QDomElement e = doc.createElement(QStringLiteral("Annotation"));
    setPosition(e, CoordinateDigits(a->window), x, y);
    e.setAttribute(QStringLiteral("font_size"), number(size));
    e.setAttribute(QStringLiteral("angle"), number(angle));
    e.setAttribute(QStringLiteral("text_alignment"), alignment);
    e.setAttribute(QStringLiteral("text_color"), textColor);
    e.setAttribute(QStringLiteral("background_color"), background);
    e.setAttribute(QStringLiteral("frame_color"), frameColor);
    e.setAttribute(QStringLiteral("frame_width"), frameWidth);
    e.setAttribute(QStringLiteral("frame_type"), frameType);
    e.setAttribute(QStringLiteral("text"), text);
    return e;
}

QDomElement symbolElement(QDomDocument &doc, const RSymbol *s)
{
    int type, fill, border, borderWidth, borderType;
    double size, x, y;
    s->getProperties(&type, &size, &fill, &border, &borderWidth, &borderType, &x, &y);
    QDomElement e = doc.createElement(QStringLiteral("Symbol"));
    e.setAttribute(QStringLiteral("symbol_type"), type);
    e.setAttribute(QStringLiteral("symbol_size"), number(size));
    e.setAttribute(QStringLiteral("fill_color"), fill);
    e.setAttribute(QStringLiteral("border_color"), border);
    e.setAttribute(QStringLiteral("border_width"), borderWidth);
    e.setAttribute(QStringLiteral("border_type"), borderType);
    setPosition(e, CoordinateDigits(s->window), x, y);
    return e;
}

QDomElement pathElement(QDomDocument &doc, const RPath *p)
{
    bool smooth;
    double lineColor, fillColor, startSize, endSize;
    int lineWidth, lineType, startType, endType;
    p->getStyle(&smooth, &lineColor, &fillColor, &lineWidth, &lineType);
    p->getEndSymbols(&startType, &startSize, &endType, &endSize);
    QDomElement e = doc.createElement(QStringLiteral("Path"));
    e.setAttribute(QStringLiteral("smoothing"), flag(smooth));
    e.setAttribute(QStringLiteral("line_color"), number(lineColor));
    e.setAttribute(QStringLiteral("fill_color"), number(fillColor));
    e.setAttribute(QStringLiteral("line_width"), lineWidth);
    e.setAttribute(QStringLiteral("line_type"), lineType);
    if (startType != -1) {
        e.setAttribute(QStringLiteral("symbol_type_at_start"), startType);
        e.setAttribute(QStringLiteral("symbol_size_at_start"), number(startSize));
    }
    if (endType != -1) {
        e.setAttribute(QStringLiteral("symbol_type_at_end"), endType);
        e.setAttribute(QStringLiteral("symbol_size_at_end"), number(endSize));
    }
    return e;
}

QDomElement graphicsFileElement(QDomDocument &doc, const RGraphicsFile *g)
{
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                     &borderType, &lineColor, &lineWidth, &lineType);
    QDomElement e = doc.createElement(QStringLiteral("CdtFile"));
    e.setAttribute(QStringLiteral("file_name"), g->fileName);
    e.setAttribute(QStringLiteral("line_color"), number(lineColor));
    e.setAttribute(QStringLiteral("fill_color"), number(fillColor));
    e.setAttribute(QStringLiteral("line_width"), lineWidth);
    e.setAttribute(QStringLiteral("line_style"), lineType);
    e.setAttribute(QStringLiteral("symbol_type"), symbolType);
    e.setAttribute(QStringLiteral("symbol_size"), number(symbolSize));
    e.setAttribute(QStringLiteral("border_color"), borderColor);
    e.setAttribute(QStringLiteral("border_width"), borderWidth);
    e.setAttribute(QStringLiteral("border_style"), borderType);
    return e;
}

QDomElement symbolSetElement(QDomDocument &doc, const RSymbolSet *s)
{
    int type, fill, border, borderWidth, borderType, lineColor, lineWidth, lineType;
    double size;
    s->getSymbolProperties(&type, &size, &fill, &border, &borderWidth, &borderType);
    s->getLineProperties(&lineColor, &lineWidth, &lineType);
    QDomElement e = doc.createElement(QStringLiteral("SymbolSet"));
    e.setAttribute(QStringLiteral("line_color"), lineColor);
    e.setAttribute(QStringLiteral("line_width"), lineWidth);
    e.setAttribute(QStringLiteral("line_type"), lineType);
    e.setAttribute(QStringLiteral("add_to_legend"), flag(s->addToLegends));
    e.setAttribute(QStringLiteral("symbol_type"), type);
    e.setAttribute(QStringLiteral("symbol_size"), number(size));
    e.setAttribute(QStringLiteral("fill_color"), fill);
    e.setAttribute(QStringLiteral("border_color"), border);
    e.setAttribute(QStringLiteral("border_width"), borderWidth);
    e.setAttribute(QStringLiteral("border_style"), borderType);
    e.setAttribute(QStringLiteral("legend_text"), s->text);
    return e;
}

void appendPoints(QDomDocument &doc, QDomElement &gobject, const RWindow *w,
                  const QVector<double> &x, const QVector<double> &y)
{
    const CoordinateDigits digits(w);
    // Both lists as long as the x list.
    QVector<double> ys = y;
    ys.resize(x.size());
    appendTextElement(doc, gobject, QStringLiteral("xValues"), joined(x, digits.x));
    appendTextElement(doc, gobject, QStringLiteral("yValues"), joined(ys, digits.y));
}

// The reals of a comma-joined list; text that is no number reads as 0.
QVector<double> splitValues(const QString &text)
{
    QVector<double> out;
    if (text.isEmpty())
        return out;
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    if (parts.size() > MaxListValues)
        return out;
    out.reserve(parts.size());
    for (const QStringRef &p : parts) {
        bool ok = false;
        const double v = p.trimmed().toDouble(&ok);
        out << (ok && std::isfinite(v) ? v : 0.0);
    }
    return out;
}

// A pixel position on the canvas in the window's data coordinates.
void pixelToData(const RWindow *w, double px, double py, double *x, double *y)
{
    double u = (px - w->plotLeft) / w->xPixelsPerUnit + w->rangeX0;
    double v = (py - w->plotBottom) / w->yPixelsPerUnit + w->rangeY0;
    if (w->projector)
        w->projector->unproject(u, v);
    *x = u;
    *y = v;
}

// The points of a path or symbol set: "xValues"/"yValues", else the pixel
// lists. False when the lists are missing, empty, or the y list is shorter
// than the x list (a damaged element gives no object).
bool readPoints(const QDomElement &gobject, const RWindow *w, QVector<double> *x,
                QVector<double> *y)
{
    QDomElement xe = gobject.firstChildElement(QStringLiteral("xValues"));
    QDomElement ye = gobject.firstChildElement(QStringLiteral("yValues"));
    bool pixels = false;
    if (xe.isNull()) {
        xe = gobject.firstChildElement(QStringLiteral("pxValues"));
        ye = gobject.firstChildElement(QStringLiteral("pyValues"));
        pixels = true;
    }
    const QString xt = xe.text(), yt = ye.text();
    if (xt.isEmpty() || yt.isEmpty())
        return false;
    *x = splitValues(xt);
    *y = splitValues(yt);
    if (x->isEmpty() || y->size() < x->size())
        return false;
    y->resize(x->size());
    if (pixels) {
        if (w->xPixelsPerUnit == 0 || w->yPixelsPerUnit == 0)
            return false;
        for (int i = 0; i < x->size(); ++i)
            pixelToData(w, (*x)[i], (*y)[i], &(*x)[i], &(*y)[i]);
    }
    return true;
}

struct CommonFlags
{
    int type = 0;
    bool own = true, movable = true, clip = true, above = true, automatic = false;
};

CommonFlags readCommonFlags(const QDomElement &e)
{
    CommonFlags f;
    f.type = intAttribute(e, QStringLiteral("type"), 0);
    f.own = boolAttribute(e, QStringLiteral("own_coordinates"), true);
    f.movable = boolAttribute(e, QStringLiteral("dragging"), true);
    f.clip = boolAttribute(e, QStringLiteral("clipping"), true);
    f.above = boolAttribute(e, QStringLiteral("post_data"), true);
    f.automatic = boolAttribute(e, QStringLiteral("is_automatic"), false);
    return f;
}

int alignmentCode(const QDomElement &e)
{
    const int code = intAttribute(e, QStringLiteral("text_alignment"), 0);
    return code >= 0 && code <= 8 ? code : 0;
}

RGObject *readAnnotation(RView *view, RWindow *window, RWindow *coordinates, bool map,
                         const CommonFlags &f, const QDomElement &e)
{
    double x, y;
    RViewDoc::readCoordinates(e, window, &x, &y);
    if (f.own && map && x != Unset)
        wrapLongitudesTo360(&x, 1);
    QPointer<RView> owner(view);
    RAnnotationEx::Resolver resolver = [owner](const QString &text) {
        return owner ? owner->expandPlaceholders(text) : text;
    };
    return new RAnnotationEx(
        coordinates, stringAttribute(e, QStringLiteral("text"), QString()), x, y, resolver,
        doubleAttribute(e, QStringLiteral("font_size"), -1.0),
        doubleAttribute(e, QStringLiteral("angle"), 0.0), RTextAlignment(alignmentCode(e)),
        intAttribute(e, QStringLiteral("text_color"), 0),
        intAttribute(e, QStringLiteral("background_color"), -1),
        intAttribute(e, QStringLiteral("frame_color"), -1),
        intAttribute(e, QStringLiteral("frame_width"), -1),
        intAttribute(e, QStringLiteral("frame_type"), 0), -1, f.above, f.clip, f.movable);
}

RGObject *readSymbol(RWindow *window, RWindow *coordinates, bool map, const CommonFlags &f,
                     const QDomElement &e)
{
    double x, y;
    RViewDoc::readCoordinates(e, window, &x, &y);
    if (f.own && map && x != Unset)
        wrapLongitudesTo360(&x, 1);
    return new RSymbol(coordinates, x, y, intAttribute(e, QStringLiteral("symbol_type"), 0),
                       doubleAttribute(e, QStringLiteral("symbol_size"), 2.0),
                       intAttribute(e, QStringLiteral("fill_color"), -1),
                       intAttribute(e, QStringLiteral("border_color"), 0),
                       intAttribute(e, QStringLiteral("border_width"), 0),
                       intAttribute(e, QStringLiteral("border_type"), 0), f.above, f.clip,
                       f.movable);
}

RGObject *readPath(RWindow *window, RWindow *coordinates, const CommonFlags &f,
                   const QDomElement &gobject, const QDomElement &e)
{
    QVector<double> x, y;
    if (!readPoints(gobject, window, &x, &y) || x.size() < 2)
        return nullptr;
    return new RPath(coordinates, f.type, x.constData(), y.constData(), x.size(), -1,
                     doubleAttribute(e, QStringLiteral("fill_color"), -1.0),
                     doubleAttribute(e, QStringLiteral("line_color"), 0.0),
                     intAttribute(e, QStringLiteral("line_width"), 3),
                     intAttribute(e, QStringLiteral("line_type"), 0),
                     boolAttribute(e, QStringLiteral("smoothing"), false),
                     intAttribute(e, QStringLiteral("symbol_type_at_start"), -1),
                     doubleAttribute(e, QStringLiteral("symbol_size_at_start"), 3.0),
                     intAttribute(e, QStringLiteral("symbol_type_at_end"), -1),
                     doubleAttribute(e, QStringLiteral("symbol_size_at_end"), 3.0), f.above,
                     f.clip, f.movable);
}

RGObject *readGraphicsFile(RView *view, RWindow *window, const CommonFlags &f,
                           const QDomElement &e)
{
    const QString path = stringAttribute(e, QStringLiteral("file_name"), QString());
    const QFileInfo info(path);
    RGraphicsFile *file = nullptr;
    if (!path.isEmpty() && info.isFile()) {
        const bool isCdt = info.suffix().compare(QLatin1String("cdt"), Qt::CaseInsensitive) == 0;
        file = new RGraphicsFile(
            window, view->progress(), path, isCdt, intAttribute(e, QStringLiteral("symbol_type"), -1),
            doubleAttribute(e, QStringLiteral("symbol_size"), 0.0),
            doubleAttribute(e, QStringLiteral("fill_color"), -1.0),
            intAttribute(e, QStringLiteral("border_color"), 0),
            intAttribute(e, QStringLiteral("border_width"), -1),
            intAttribute(e, QStringLiteral("border_style"), 0),
            doubleAttribute(e, QStringLiteral("line_color"), 0.0),
            intAttribute(e, QStringLiteral("line_width"), 1),
            intAttribute(e, QStringLiteral("line_style"), 0), f.above, f.clip, f.movable);
        if (!isCdt) {
            int kind = 0, count = 0;
            QStringList fields;
            if (file->checkGisFile(&kind, &fields, &count) != RGraphicsFile::Done || count <= 0) {
                delete file;
                file = nullptr;
            }
        }
    }
    if (RViewHost *host = view->host())
        host->addSessionLogLine(file ? 1 : 0, QStringLiteral("Loading graphics file ")
                                                  + QDir::toNativeSeparators(path));
    return file;
}

RGObject *readSymbolSet(RWindow *window, bool map, const CommonFlags &f,
                        const QDomElement &gobject, const QDomElement &e)
{
    QVector<double> x, y;
    if (gobject.firstChildElement(QStringLiteral("xValues")).isNull()
        || !readPoints(gobject, window, &x, &y))
        return nullptr;
    if (map)
        wrapLongitudesTo360(x.data(), x.size());
    return new RSymbolSet(window, x.constData(), y.constData(), x.size(),
                          intAttribute(e, QStringLiteral("symbol_type"), 0),
                          doubleAttribute(e, QStringLiteral("symbol_size"), 2.0),
                          intAttribute(e, QStringLiteral("fill_color"), -1),
                          intAttribute(e, QStringLiteral("border_color"), 0),
                          intAttribute(e, QStringLiteral("border_width"), 0),
                          intAttribute(e, QStringLiteral("border_style"), 0),
                          intAttribute(e, QStringLiteral("line_color"), -1),
                          intAttribute(e, QStringLiteral("line_width"), -1),
                          intAttribute(e, QStringLiteral("line_type"), 0),
                          boolAttribute(e, QStringLiteral("add_to_legend"), false),
                          stringAttribute(e, QStringLiteral("legend_text"), QString()), f.above,
                          f.clip, f.movable);
}

template <class Box> Box *liveBox(const RWindow *w, int type)
{
    return dynamic_cast<Box *>(w->graphicsObjectOfType(type));
}

void setBoxFlags(QDomElement &e, const RGObject *box, const RWindow *canvas)
{
    e.setAttribute(QStringLiteral("own_coordinates"), flag(box->window != canvas));
    e.setAttribute(QStringLiteral("dragging"), flag(box->movable));
    e.setAttribute(QStringLiteral("clipping"), flag(box->clip));
    e.setAttribute(QStringLiteral("post_data"), flag(box->iOrder));
}

void readBoxFlags(const QDomElement &e, RGObject *settings, RWindow *window, RWindow *canvas)
{
    settings->clip = boolAttribute(e, QStringLiteral("clipping"), false);
    settings->movable = boolAttribute(e, QStringLiteral("dragging"), true);
    settings->iOrder = boolAttribute(e, QStringLiteral("post_data"), true);
    settings->window =
        boolAttribute(e, QStringLiteral("own_coordinates"), true) || !canvas ? window : canvas;
}

} // namespace

void RViewDoc::writeGraphicsObjects(RView *view, RWindow *window, QDomDocument &doc,
                                    QDomElement &parent)
{
    if (!view || !window)
        return;
    RWindow *canvas = view->window(-1);
    QDomElement list = doc.createElement(QStringLiteral("GraphicsObjects"));
    const QList<RGObject *> objects = window->gobjects;
    for (const RGObject *o : objects) {
        if (o->isBox())
            continue;
        QDomElement g = doc.createElement(QStringLiteral("GObject"));
        g.setAttribute(QStringLiteral("type"), o->type);
        setFlags(g, o, canvas);
        g.setAttribute(QStringLiteral("is_automatic"), flag(o->isAutomatic));
        if (o->type == RGObject::Annotation) {
            if (auto *a = dynamic_cast<const RAnnotation *>(o))
                g.appendChild(annotationElement(doc, a));
        } else if (o->type == RGObject::Symbol) {
            if (auto *s = dynamic_cast<const RSymbol *>(o))
                g.appendChild(symbolElement(doc, s));
        } else if (o->type >= RPath::OldPolyline && o->type <= 14) {
            if (auto *p = dynamic_cast<const RPath *>(o)) {
                g.appendChild(pathElement(doc, p));
                appendPoints(doc, g, p->window, p->x, p->y);
            }
        } else if (o->type == RGObject::GraphicsFile) {
            if (auto *f = dynamic_cast<const RGraphicsFile *>(o))
                g.appendChild(graphicsFileElement(doc, f));
        } else if (o->type == RGObject::SymbolSet) {
            if (auto *s = dynamic_cast<const RSymbolSet *>(o)) {
                g.appendChild(symbolSetElement(doc, s));
                appendPoints(doc, g, s->window, s->x, s->y);
            }
        }
        list.appendChild(g);
    }
    if (!list.firstChildElement(QStringLiteral("GObject")).isNull())
        parent.appendChild(list);
}

void RViewDoc::readGraphicsObjects(RView *view, RWindow *window, const QDomElement &e)
{
    if (!view || !window)
        return;
    const QDomElement list = e.firstChildElement(QStringLiteral("GraphicsObjects"));
    if (list.isNull())
        return;
    const bool map = window->geographicMap() != nullptr;
    RWindow *canvas = view->window(-1);
    window->deleteGraphicsObjects(-1);
    for (QDomElement g = list.firstChildElement(QStringLiteral("GObject")); !g.isNull();
         g = g.nextSiblingElement(QStringLiteral("GObject"))) {
        const CommonFlags f = readCommonFlags(g);
        if (f.automatic)
            continue;
        RWindow *coordinates = f.own || !canvas ? window : canvas;
        RGObject *made = nullptr;
        switch (f.type) {
        case RGObject::Annotation:
            made = readAnnotation(view, window, coordinates, map, f,
                                  g.firstChildElement(QStringLiteral("Annotation")));
            break;
        case RGObject::Symbol:
            made = readSymbol(window, coordinates, map, f,
                              g.firstChildElement(QStringLiteral("Symbol")));
            break;
        case RGObject::Polyline:
        case RGObject::Polygon:
            made = readPath(window, coordinates, f, g, g.firstChildElement(QStringLiteral("Path")));
            break;
        case RGObject::GraphicsFile:
            made = readGraphicsFile(view, window, f, g.firstChildElement(QStringLiteral("CdtFile")));
            break;
        case RGObject::SymbolSet:
            made = readSymbolSet(window, map, f, g, g.firstChildElement(QStringLiteral("SymbolSet")));
            break;
        default:
            break;
        }
        if (made)
            window->gobjects.append(made);
    }
}

void RViewDoc::writeWindowBoxes(RView *view, RWindow *window, QDomDocument &doc,
                                QDomElement &windowElement)
{
    if (!view || !window)
        return;
    RWindow *canvas = view->window(-1);
    // Each box from the window's box of that kind when it has one, else from
    // the settings the window keeps for it: a box whose image was just reset
    // (a zoom, a new layout) keeps its style in the document.
    const RUnitDot *dot = liveBox<RUnitDot>(window, RGObject::UnitDot);
    if (!dot)
        dot = window->unitDot;
    if (dot) {
        QDomElement e = doc.createElement(QStringLiteral("UnitDot"));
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
        setBoxFlags(e, arrow, canvas);
        windowElement.appendChild(e);
    }
    const RLegend *legend = liveBox<RLegend>(window, RGObject::Legend);
    if (!legend)
        legend = window->legend;
    if (legend) {
        double fontSize;
        int textColor, background, frameColor, frameWidth;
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
    if (!dot.isNull() && window->unitDot) {
        window->unitDot->anchorX = doubleAttribute(dot, QStringLiteral("x_coordinate"), 0.0);
        window->unitDot->anchorY = doubleAttribute(dot, QStringLiteral("y_coordinate"), 0.0);
        if (auto *live = liveBox<RUnitDot>(window, RGObject::UnitDot))
            window->unitDot->assignTo(live);
    }
    const QDomElement arrow = windowElement.firstChildElement(QStringLiteral("UnitArrow"));
    if (!arrow.isNull() && window->unitArrow) {
        RUnitArrow *s = window->unitArrow;
        readBoxFlags(arrow, s, window, canvas);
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
        if (auto *live = liveBox<RUnitArrow>(window, RGObject::UnitArrow))
            s->assignTo(live);
    }
    const QDomElement legend = windowElement.firstChildElement(QStringLiteral("Legend"));
    if (!legend.isNull() && window->legend) {
        RLegend *s = window->legend;
        readBoxFlags(legend, s, window, canvas);
        s->setStyle(doubleAttribute(legend, QStringLiteral("font_size"), -1.0),
                    intAttribute(legend, QStringLiteral("text_color"), 0),
                    intAttribute(legend, QStringLiteral("background_color"), 31),
                    intAttribute(legend, QStringLiteral("frame_color"), 0),
                    intAttribute(legend, QStringLiteral("frame_width"), 0));
        s->anchorX = doubleAttribute(legend, QStringLiteral("x_coordinate"), 0.0);
        s->anchorY = doubleAttribute(legend, QStringLiteral("y_coordinate"), 0.0);
        if (auto *live = liveBox<RLegend>(window, RGObject::Legend))
            s->copyStyleTo(live);
    }
}
