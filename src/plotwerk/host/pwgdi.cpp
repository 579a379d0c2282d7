/*
 * Implements a GDI-like drawing interface on QImage and QPainter: a device context holds the
 * selected objects, text settings, clip and path, and turns calls into painter calls. Successive
 * LineTo calls gather in pendingLine, so drawing, pixel access and selection flush it first to
 * keep the order of drawing. The painter is made on first use, and dirty flags tell which of pen,
 * brush and font it must take over again. Selected objects are borrowed and must outlive their
 * selection. A page context owns its image and hands finished pages to a sink.
 */
#include "pwhost.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QVector>
#include <QTextCodec>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// One struct serves all four kinds, and kind tells which members count. The stock objects below
// are initialised by position, so a member added or moved here must be matched there.
struct PWGdiObject
{
    enum Kind { Pen, Brush, Font, Palette };
    Kind kind;
    // Marks the static objects, which pwDeleteObject must not delete.
    bool stock = false;
    int style = PWSolid;
    int width = 1;
    COLORREF color = 0;
    PWLogFont logFont{};
    std::vector<QRgb> entries; // palette
};

// A null pen, brush, font or palette stands for the stock one.
struct PWDC
{
    // Borrowed from the caller, except in a page context, where it points to ownedPage.
    QImage *image = nullptr;
    // Bound to image, so it must be ended before the image is swapped, handed on or destroyed.
    std::unique_ptr<QPainter> painter;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    QPoint current;
    int align = PWTaLeft | PWTaTop;
    int bkMode = PWOpaque;
    COLORREF textColor = 0;
    // Set when the painter no longer matches the selected object; painterState brings it up to
    // date and clears the flag.
    bool penDirty = true;
    bool brushDirty = true;
    bool fontDirty = true;
    bool inPath = false;
    // The path's points, and where each figure (one per MoveTo) starts.
    std::vector<QPoint> pathPoints;
    // Indexes into pathPoints. A figure runs to the next start, the last one to the end of the
    // points.
    std::vector<int> pathStarts;
    // LineTo calls since the last MoveTo, drawn as one polyline when
    // anything else happens to the device context.
    QVector<QPoint> pendingLine;
    // Kept here as well as in the painter, because a new painter must get the clip again and
    // pwSetPixel draws without one.
    bool clipped = false;
    QRegion clip;
    QFont qfont;
    unsigned changes = 0; // drawing calls so far, for windows that show the image
    // A page device context owns its page and hands finished pages on.
    std::unique_ptr<QImage> ownedPage;
    std::unique_ptr<PWPageSink> sink;
    // The value of changes at the last pwEndPage; a difference means the page holds drawing not
    // yet handed on.
    unsigned changesAtPageEnd = 0;
};

namespace {

// pwSelectObject returns these when nothing was selected before, so a caller can put the result
// back without a null test.
PWGdiObject stockBlackPen{PWGdiObject::Pen, true, PWSolid, 1, 0, {}, {}};
PWGdiObject stockWhitePen{PWGdiObject::Pen, true, PWSolid, 1, 0xFFFFFF, {}, {}};
PWGdiObject stockBlackBrush{PWGdiObject::Brush, true, PWSolid, 1, 0, {}, {}};
PWGdiObject stockWhiteBrush{PWGdiObject::Brush, true, PWSolid, 1, 0xFFFFFF, {}, {}};
PWGdiObject stockFont{PWGdiObject::Font, true, PWSolid, 1, 0, {16, 0, 400, 0, 0, 0, "System"}, {}};
PWGdiObject stockPalette{PWGdiObject::Palette, true, PWSolid, 1, 0, {}, {}};

QTextCodec *windows1252()
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

// The Greek letters of the Symbol face's Latin positions.
QString symbolText(const QByteArray &bytes)
{
    static const char16_t lower[] = u"\u03b1\u03b2\u03c7\u03b4\u03b5\u03c6\u03b3\u03b7\u03b9\u03d5\u03ba\u03bb\u03bc"
                                    u"\u03bd\u03bf\u03c0\u03b8\u03c1\u03c3\u03c4\u03c5\u03d6\u03c9\u03be\u03c8\u03b6";
    static const char16_t upper[] = u"\u0391\u0392\u03a7\u0394\u0395\u03a6\u0393\u0397\u0399\u03d1\u039a\u039b\u039c"
                                    u"\u039d\u039f\u03a0\u0398\u03a1\u03a3\u03a4\u03a5\u03c2\u03a9\u039e\u03a8\u0396";
    QString out;
    // Letters index the tables by their distance from a or A, so 'c' takes entry 2. Digits, signs
    // and the rest go through Windows-1252.
    for (char c : bytes) {
        if (c >= 'a' && c <= 'z')
            out += QChar(lower[c - 'a']);
        else if (c >= 'A' && c <= 'Z')
            out += QChar(upper[c - 'A']);
        else
            out += windows1252()->toUnicode(&c, 1);
    }
    return out;
}

// Compares six characters without regard to case, so longer names that begin with Symbol count
// too.
bool isSymbolFace(const PWDC *dc)
{
    return dc->font && qstrnicmp(dc->font->logFont.faceName, "Symbol", 6) == 0;
}

// Takes length bytes, not stopping at a zero byte. A negative length reads up to the terminator;
// pwMeasureText lets that through, pwTextOut refuses it.
QString textOf(const PWDC *dc, const char *text, int length)
{
    const QByteArray bytes(text, length);
    return isSymbolFace(dc) ? symbolText(bytes) : windows1252()->toUnicode(bytes);
}

// The cast only fits the parameter type: pwResolveColor reads the context and changes nothing.
QColor qcolor(const PWDC *dc, COLORREF c)
{
    const COLORREF rgb = pwResolveColor(const_cast<HDC>(dc), c);
    return QColor(PWGetRValue(rgb), PWGetGValue(rgb), PWGetBValue(rgb));
}

void flushLine(HDC dc);

// The painter with the device context's pen, brush and font, without
// drawing the pending line first.
QPainter *painterState(HDC dc)
{
    // A compatible context has no image until pwSelectBitmap, so callers must expect null.
    if (!dc || !dc->image || dc->image->isNull())
        return nullptr;
    // Each fetch of the painter counts, whether or not pixels change afterwards.
    ++dc->changes;
    if (!dc->painter) {
        dc->painter = std::make_unique<QPainter>(dc->image);
        dc->painter->setRenderHint(QPainter::Antialiasing, false);
        dc->painter->setRenderHint(QPainter::TextAntialiasing, false);
        // A new painter starts with Qt's defaults, so pen, brush and font must all be set again,
        // and the clip too.
        dc->penDirty = dc->brushDirty = dc->fontDirty = true;
        if (dc->clipped)
            dc->painter->setClipRegion(dc->clip);
    }
    QPainter *p = dc->painter.get();
    if (dc->penDirty) {
        const PWGdiObject *pen = dc->pen ? dc->pen : &stockBlackPen;
        if (pen->style == PWNullPen) {
            p->setPen(Qt::NoPen);
        } else {
            QPen qp(qcolor(dc, pen->color));
            // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation.
            qp.setWidth(pen->width <= 1 ? 0 : pen->width);
            // Thin lines cover both ends (the drawing shortens them itself);
            // wide ones end round.
            qp.setCapStyle(pen->width <= 1 ? Qt::SquareCap : Qt::RoundCap);
            qp.setJoinStyle(Qt::RoundJoin);
            static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                  Qt::DashDotDotLine};
            // Styles 0 to 4 index the table; other values except the null pen draw solid.
            qp.setStyle(pen->style >= 0 && pen->style <= 4 ? styles[pen->style] : Qt::SolidLine);
            p->setPen(qp);
        }
        dc->penDirty = false;
    }
    if (dc->brushDirty) {
        const PWGdiObject *brush = dc->brush ? dc->brush : &stockWhiteBrush;
        p->setBrush(QBrush(qcolor(dc, brush->color)));
        dc->brushDirty = false;
    }
    if (dc->fontDirty) {
        const PWLogFont &lf = (dc->font ? dc->font : &stockFont)->logFont;
        // Symbol text has already become Unicode Greek in textOf, so it needs an ordinary Unicode
        // face. Names that match none of the prefixes go to Qt's own font matching.
        QString face = QString::fromLatin1(lf.faceName);
        if (isSymbolFace(dc) || face == QLatin1String("System"))
            face = QStringLiteral("DejaVu Sans");
        else if (face.startsWith(QLatin1String("Arial"), Qt::CaseInsensitive))
            face = QStringLiteral("Liberation Sans");
        else if (face.startsWith(QLatin1String("Times"), Qt::CaseInsensitive))
            face = QStringLiteral("Liberation Serif");
        else if (face.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive))
            face = QStringLiteral("Liberation Mono");
        // A height of 16 gives 16 / 1.15 = 13.9, so 14 pixels. The sign of the height is ignored,
        // and 0 becomes 1 because Qt needs a positive size.
        QFont f(face);
        // A cell height (the logical font's height) holds about 1.15 em.
        f.setPixelSize(std::max(1, int(std::lround(std::abs(lf.height) / 1.15))));
        f.setWeight(lf.weight >= 700 ? QFont::Bold : lf.weight >= 500 ? QFont::DemiBold : QFont::Normal);
        f.setItalic(lf.italic != 0);
        f.setUnderline(lf.underline != 0);
        f.setStrikeOut(lf.strikeOut != 0);
        f.setStyleStrategy(QFont::NoAntialias);
        // Kept for the text functions, which measure with it apart from the painter.
        dc->qfont = f;
        p->setFont(f);
        dc->fontDirty = false;
    }
    return p;
}

// The caller owns the object and frees it with pwDeleteObject.
PWGdiObject *newObject(PWGdiObject::Kind kind)
{
    auto *o = new PWGdiObject;
    o->kind = kind;
    return o;
}

// A line from a up to the pixel before b, as the stepping from a to b reaches
// it: the end point itself is left out, in every direction.
void drawLineShort(QPainter *p, QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Both points equal means there is no pixel before b, so nothing is drawn.
    if (steps == 0)
        return;
    if (p->pen().widthF() > 1.0) {
        p->drawLine(a, b); // wide pens end round at the end point
        return;
    }
    if (steps == 1) {
        p->drawPoint(a);
        return;
    }
    // Cuts one step off the longer axis and scales the other with it. From (0,0) to (10,4) there
    // are 10 steps, f is 0.9, and the line ends at (9,4).
    const double f = double(steps - 1) / steps;
    p->drawLine(a, QPoint(a.x() + int(std::lround(dx * f)), a.y() + int(std::lround(dy * f))));
}

// A polyline whose last point is left out, as its last segment stops short.
void drawPolylineShort(QPainter *p, const QPoint *points, int count)
{
    if (count < 2)
        return;
    // All segments but the last are drawn whole, joints included. Of four points, the first three
    // make the polyline and the last segment is drawn short.
    if (count > 2)
        p->drawPolyline(points, count - 1);
    drawLineShort(p, points[count - 2], points[count - 1]);
}

void flushLine(HDC dc)
{
    if (!dc || dc->pendingLine.size() < 2) {
        if (dc)
            dc->pendingLine.clear();
        return;
    }
    // painterState and not painterOf, which would call flushLine again without end.
    if (QPainter *p = painterState(dc))
        drawPolylineShort(p, dc->pendingLine.constData(), dc->pendingLine.size());
    dc->pendingLine.clear();
}

// The way to the painter for everything but the pending line, which has to reach the image before
// later drawing.
QPainter *painterOf(HDC dc)
{
    flushLine(dc);
    return painterState(dc);
}

} // namespace

// The image stays the caller's and must outlive the context or be replaced by pwSelectBitmap.
HDC pwCreateImageDC(QImage *image)
{
    auto *dc = new PWDC;
    dc->image = image;
    return dc;
}

HDC pwCreateCompatibleDC(HDC)
{
    return new PWDC;
}

void pwSelectBitmap(HDC dc, QImage *image)
{
    if (!dc)
        return;
    // The pending line belongs to the old image and is drawn there. Ending the painter makes the
    // next drawing call open one on the new image, with the clip set again.
    flushLine(dc);
    dc->painter.reset();
    dc->image = image;
}

QImage *pwDCImage(HDC dc)
{
    // Without this the caller would see an image lacking the latest LineTo calls.
    flushLine(dc);
    return dc ? dc->image : nullptr;
}

bool pwDeleteDC(HDC dc)
{
    if (!dc)
        return false;
    flushLine(dc);
    // Finishes the document while page and painter still exist.
    if (dc->sink)
        pwEndDoc(dc);
    // Members are destroyed in reverse order of declaration, so ownedPage would go before the
    // painter that draws on it.
    dc->painter.reset();
    delete dc;
    return true;
}

HDC pwCreatePageDC(const QSize &pageSize, PWPageSink *sink)
{
    auto *dc = new PWDC;
    // The context takes ownership of the sink.
    dc->sink.reset(sink);
    dc->ownedPage = std::make_unique<QImage>(pageSize, QImage::Format_RGB32);
    dc->ownedPage->fill(Qt::white);
    dc->image = dc->ownedPage.get();
    return dc;
}

bool pwEndPage(HDC dc)
{
    if (!dc || !dc->sink || !dc->ownedPage)
        return false;
    flushLine(dc);
    // Ends drawing on the page before the sink reads it.
    dc->painter.reset();
    const bool ok = dc->sink->page(*dc->ownedPage);
    // The same image serves the next page, so the sink must take what it needs inside page().
    dc->ownedPage->fill(Qt::white);
    dc->changesAtPageEnd = dc->changes;
    return ok;
}

bool pwEndDoc(HDC dc)
{
    if (!dc || !dc->sink)
        return false;
    // Must come before the comparison: LineTo alone does not raise changes, so a page holding only
    // a pending line would look untouched.
    flushLine(dc);
    bool ok = true;
    if (dc->changes != dc->changesAtPageEnd)
        ok = pwEndPage(dc);
    // finish() stands first so that it runs even when the last page failed.
    ok = dc->sink->finish() && ok;
    // With the sink gone, a later pwDeleteDC does not end the document twice, and pwEndPage
    // returns false.
    dc->sink.reset();
    return ok;
}

HPEN pwCreatePen(int style, int width, COLORREF color)
{
    auto *o = newObject(PWGdiObject::Pen);
    o->style = style;
    o->width = width;
    o->color = color;
    return o;
}

HBRUSH pwCreateSolidBrush(COLORREF color)
{
    auto *o = newObject(PWGdiObject::Brush);
    o->color = color;
    return o;
}

HFONT pwCreateFont(const PWLogFont &font)
{
    auto *o = newObject(PWGdiObject::Font);
    o->logFont = font;
    return o;
}

HPALETTE pwCreatePalette(const unsigned char (*rgb)[3], int count)
{
    // A count of 0 makes an empty palette, in which each index resolves to black.
    if (count < 0 || count > 256)
        return nullptr;
    auto *o = newObject(PWGdiObject::Palette);
    for (int i = 0; i < count; ++i)
        o->entries.push_back(qRgb(rgb[i][0], rgb[i][1], rgb[i][2]));
    return o;
}

int pwPaletteSize(HPALETTE palette)
{
    return palette ? int(palette->entries.size()) : 0;
}

HGDIOBJ pwGetStockObject(PWStockObject which)
{
    switch (which) {
    case PWBlackPen: return &stockBlackPen;
    case PWWhitePen: return &stockWhitePen;
    case PWBlackBrush: return &stockBlackBrush;
    case PWWhiteBrush: return &stockWhiteBrush;
    case PWSystemFont: return &stockFont;
    case PWDefaultPalette: return &stockPalette;
    }
    return nullptr;
}

HGDIOBJ pwSelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    // The pending line must be drawn with the objects that were selected when its LineTo calls
    // came.
    flushLine(dc);
    HGDIOBJ old = nullptr;
    switch (object->kind) {
    case PWGdiObject::Pen:
        old = dc->pen ? dc->pen : &stockBlackPen;
        dc->pen = object;
        dc->penDirty = true;
        break;
    case PWGdiObject::Brush:
        old = dc->brush ? dc->brush : &stockWhiteBrush;
        dc->brush = object;
        dc->brushDirty = true;
        break;
    case PWGdiObject::Font:
        old = dc->font ? dc->font : &stockFont;
        dc->font = object;
        dc->fontDirty = true;
        break;
    case PWGdiObject::Palette:
        return pwSelectPalette(dc, object);
    }
    return old;
}

bool pwDeleteObject(HGDIOBJ object)
{
    if (!object)
        return false;
    // Stock objects pass with success, so a caller may delete whatever pwSelectObject returned.
    // The object must no longer be selected, as the context holds a bare pointer.
    if (!object->stock)
        delete object;
    return true;
}

HPALETTE pwSelectPalette(HDC dc, HPALETTE palette)
{
    if (!dc || !palette)
        return nullptr;
    flushLine(dc);
    HPALETTE old = dc->palette ? dc->palette : &stockPalette;
    dc->palette = palette;
    // Pen and brush colours may be palette indexes and must be resolved again. The text colour
    // needs no flag, since pwTextOut resolves it on each call.
    dc->penDirty = dc->brushDirty = true;
    return old;
}

int pwRealizePalette(HDC dc)
{
    return dc && dc->palette ? int(dc->palette->entries.size()) : 0;
}

COLORREF pwResolveColor(HDC dc, COLORREF color)
{
    // The top byte tells a palette index from a plain colour, which is returned without that byte.
    if ((color & 0xFF000000u) != PWPaletteIndexFlag)
        return color & 0x00FFFFFFu;
    const unsigned index = color & 0xFFFFu;
    // Without a palette of that size the reference falls back to black.
    if (!dc || !dc->palette || index >= dc->palette->entries.size())
        return 0;
    const QRgb c = dc->palette->entries[index];
    return PWRGB(qRed(c), qGreen(c), qBlue(c));
}

COLORREF pwGetPixel(HDC dc, int x, int y)
{
    flushLine(dc);
    if (!dc || !dc->image || !dc->image->valid(x, y))
        return PWInvalidColor;
    const QRgb c = dc->image->pixel(x, y);
    return PWRGB(qRed(c), qGreen(c), qBlue(c));
}

void pwSetPixel(HDC dc, int x, int y, COLORREF color)
{
    flushLine(dc);
    if (!dc || !dc->image || !dc->image->valid(x, y))
        return;
    // The pixel is written straight into the image, past the painter's clip, so the clip is tested
    // here.
    if (dc->clipped && !dc->clip.contains(QPoint(x, y)))
        return;
    const COLORREF c = pwResolveColor(dc, color);
    dc->image->setPixel(x, y, qRgb(PWGetRValue(c), PWGetGValue(c), PWGetBValue(c)));
}

bool pwMoveToEx(HDC dc, int x, int y)
{
    if (!dc)
        return false;
    flushLine(dc);
    if (dc->inPath) {
        // The start is taken before the point is added, so it is the index of that point: with 5
        // points stored, the new figure starts at 5.
        dc->pathStarts.push_back(int(dc->pathPoints.size()));
        dc->pathPoints.push_back(QPoint(x, y));
    }
    dc->current = QPoint(x, y);
    return true;
}

bool pwLineTo(HDC dc, int x, int y)
{
    if (!dc)
        return false;
    if (dc->inPath) {
        // A LineTo right after pwBeginPath has no figure yet, so one is opened at the current
        // position.
        if (dc->pathStarts.empty()) {
            dc->pathStarts.push_back(0);
            dc->pathPoints.push_back(dc->current);
        }
        dc->pathPoints.push_back(QPoint(x, y));
    } else {
        // The first LineTo brings in the current position: a move to (0,0) and lines to (5,0) and
        // (5,5) leave three points waiting and nothing drawn.
        if (dc->pendingLine.isEmpty())
            dc->pendingLine.push_back(dc->current);
        dc->pendingLine.push_back(QPoint(x, y));
    }
    dc->current = QPoint(x, y);
    return true;
}

// Unlike pwLineTo this leaves the current position alone, inside a path and outside.
bool pwPolyline(HDC dc, const PWPoint *points, int count)
{
    if (!dc || count < 2)
        return false;
    if (dc->inPath) {
        dc->pathStarts.push_back(int(dc->pathPoints.size()));
        for (int i = 0; i < count; ++i)
            dc->pathPoints.push_back(QPoint(points[i].x, points[i].y));
        return true;
    }
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    // The points are handed to Qt without copying, here and in pwPolygon. The check covers the
    // size only; x must also come before y.
    static_assert(sizeof(PWPoint) == sizeof(QPoint), "pixel points are pairs of ints");
    drawPolylineShort(p, reinterpret_cast<const QPoint *>(points), count);
    return true;
}

bool pwPolygon(HDC dc, const PWPoint *points, int count)
{
    QPainter *p = painterOf(dc);
    if (!p || count < 2)
        return false;
    // Fills with the brush and outlines with the pen at once, even between pwBeginPath and
    // pwEndPath. Areas the outline encloses twice stay empty.
    p->drawPolygon(reinterpret_cast<const QPoint *>(points), count, Qt::OddEvenFill);
    return true;
}

bool pwRectangle(HDC dc, int left, int top, int right, int bottom)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // An empty rectangle is no error; there is just nothing to draw.
    if (right - left < 1 || bottom - top < 1)
        return true;
    const PWGdiObject *brush = dc->brush ? dc->brush : &stockWhiteBrush;
    // Right and bottom are exclusive: 10 to 20 fills columns 10 to 19.
    p->fillRect(QRect(left, top, right - left, bottom - top), qcolor(dc, brush->color));
    if (p->pen().style() != Qt::NoPen) {
        p->setBrush(Qt::NoBrush);
        // With a thin pen drawRect covers one pixel more than its width, so a width of 9 outlines
        // the same columns 10 to 19.
        p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        // The brush was taken off the painter for the outline; the flag makes painterState put it
        // back.
        dc->brushDirty = true;
    }
    return true;
}

bool pwFillRect(HDC dc, const PWRect &r, HBRUSH brush)
{
    QPainter *p = painterOf(dc);
    if (!p || !brush)
        return false;
    // QRect built from two corners includes both, hence the subtraction for the exclusive edges.
    p->fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), qcolor(dc, brush->color));
    return true;
}

bool pwEllipse(HDC dc, int left, int top, int right, int bottom)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool pwArc(HDC dc, int left, int top, int right, int bottom)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    // Qt counts angles in sixteenths of a degree, so 5760 is the full turn. The brush plays no
    // part, unlike in pwEllipse.
    p->drawArc(QRect(left, top, right - left - 1, bottom - top - 1), 0, 5760);
    return true;
}

bool pwBeginPath(HDC dc)
{
    if (!dc)
        return false;
    // Lines made before the path are drawn now; later ones only collect points until pwEndPath.
    flushLine(dc);
    dc->inPath = true;
    dc->pathPoints.clear();
    dc->pathStarts.clear();
    return true;
}

bool pwEndPath(HDC dc)
{
    if (!dc || !dc->inPath)
        return false;
    // The points stay for the stroke or fill call that follows.
    dc->inPath = false;
    return true;
}

namespace {

// Calls draw(points, count) for each figure of the path.
template <typename Draw>
void eachFigure(const PWDC *dc, Draw draw)
{
    const size_t n = dc->pathStarts.size();
    for (size_t f = 0; f < n; ++f) {
        const int start = dc->pathStarts[f];
        // With starts 0 and 4 and 9 points, the figures have 4 and 5 points. A path without starts
        // calls draw not once.
        const int end = f + 1 < n ? dc->pathStarts[f + 1] : int(dc->pathPoints.size());
        draw(dc->pathPoints.data() + start, end - start);
    }
}

void clearPath(PWDC *dc)
{
    dc->pathPoints.clear();
    dc->pathStarts.clear();
}

} // namespace

// A stroked figure covers its end pixels, as closed outlines do.
bool pwStrokePath(HDC dc)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    eachFigure(dc, [p](const QPoint *points, int count) {
        if (count > 1)
            p->drawPolyline(points, count);
    });
    // The stroke uses up the path, so a fill of the same path has to come before it.
    clearPath(dc);
    return true;
}

// Fills the figures with the brush and strokes them with the pen, in one
// pass per figure.
bool pwStrokeAndFillPath(HDC dc)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    // Three or more points are closed into a polygon, two make a plain line, and a single point
    // draws nothing.
    eachFigure(dc, [p](const QPoint *points, int count) {
        if (count > 2)
            p->drawPolygon(points, count, Qt::OddEvenFill);
        else if (count == 2)
            p->drawPolyline(points, count);
    });
    clearPath(dc);
    return true;
}

// Fills the figures with the brush (even-odd, no outline); the path stays
// for a stroke after it.
bool pwFillPath(HDC dc)
{
    QPainter *p = painterOf(dc);
    if (!p)
        return false;
    // The pen is put back directly because penDirty stays false, and painterState would not set it
    // again.
    const QPen pen = p->pen();
    p->setPen(Qt::NoPen);
    // Each figure is filled on its own, so one lying inside another cuts no hole.
    eachFigure(dc, [p](const QPoint *points, int count) {
        if (count > 2)
            p->drawPolygon(points, count, Qt::OddEvenFill);
    });
    p->setPen(pen);
    return true;
}

int pwSetTextAlign(HDC dc, int align)
{
    if (!dc)
        return 0;
    const int old = dc->align;
    dc->align = align;
    return old;
}

int pwSetBkMode(HDC dc, int mode)
{
    if (!dc)
        return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

COLORREF pwSetTextColor(HDC dc, COLORREF color)
{
    if (!dc)
        return 0;
    const COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

bool pwTextOut(HDC dc, int x, int y, const char *text, int length)
{
    QPainter *p = painterOf(dc);
    if (!p || !text || length < 0)
        return false;
    const QString s = textOf(dc, text, length);
    const QFontMetrics fm(dc->qfont, dc->image);
    const int w = fm.horizontalAdvance(s);
    double dx = 0;
    // As in GDI the codes share bits: centre contains right's and baseline contains bottom's.
    // Hence the comparison of the whole value, and the baseline test before the one for bottom.
    const int h = dc->align & (PWTaCenter);
    if (h == PWTaCenter)
        dx = -w / 2.0;
    else if (h == PWTaRight)
        dx = -w;
    // drawText places the baseline, so dy leads from y to it: for top alignment with an ascent of
    // 12, y = 100 puts the baseline at 112.
    double dy = fm.ascent(); // top
    if ((dc->align & PWTaBaseline) == PWTaBaseline)
        dy = 0;
    else if (dc->align & PWTaBottom)
        dy = -fm.descent();
    // In tenths of a degree, counterclockwise, while Qt turns clockwise, hence the minus: 900
    // makes text run upwards.
    const int escapement = dc->font ? dc->font->logFont.escapement : 0;
    // Wraps the shift, the rotation and the text pen, so the painter still matches the dirty flags
    // afterwards.
    p->save();
    p->translate(x, y);
    if (escapement != 0)
        p->rotate(-escapement / 10.0);
    if (dc->bkMode == PWOpaque)
        p->fillRect(QRectF(dx, dy - fm.ascent(), w, fm.height()), Qt::white);
    p->setPen(qcolor(dc, dc->textColor));
    p->drawText(QPointF(dx, dy), s);
    p->restore();
    return true;
}

bool pwMeasureText(HDC dc, const char *text, int length, int *width, int *height)
{
    if (!dc || !text)
        return false;
    painterOf(dc); // brings the font up to date
    const QFontMetrics fm(dc->qfont);
    const QString s = textOf(dc, text, length);
    if (width)
        *width = fm.horizontalAdvance(s);
    if (height)
        *height = fm.height();
    return true;
}

bool pwGetTextMetrics(HDC dc, PWTextMetrics *m)
{
    if (!dc || !m)
        return false;
    painterOf(dc);
    const QFontMetrics fm(dc->qfont);
    m->height = fm.height();
    m->ascent = fm.ascent();
    m->descent = fm.descent();
    m->aveCharWidth = fm.averageCharWidth();
    m->maxCharWidth = fm.maxWidth();
    return true;
}

bool pwSetClipRect(HDC dc, const PWRect *r)
{
    if (!dc)
        return false;
    // Lines already requested must be drawn under the old clip.
    flushLine(dc);
    dc->clipped = r != nullptr;
    if (r)
        dc->clip = QRegion(QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)));
    // Without a painter the clip just waits in the context until painterState creates one.
    if (dc->painter) {
        if (dc->clipped)
            dc->painter->setClipRegion(dc->clip);
        else
            dc->painter->setClipping(false);
    }
    return true;
}

bool pwSetClipPolygon(HDC dc, const PWPoint *points, int count)
{
    // Fewer than three points enclose nothing; the call fails and the old clip stays.
    if (!dc || !points || count < 3)
        return false;
    flushLine(dc);
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    dc->clipped = true;
    // Replaces the old clip and does not intersect with it.
    dc->clip = QRegion(polygon, Qt::OddEvenFill);
    if (dc->painter)
        dc->painter->setClipRegion(dc->clip);
    return true;
}

bool pwDrawImage(HDC dc, const QImage &image, int left, int top, int right, int bottom)
{
    QPainter *p = painterOf(dc);
    if (!p || image.isNull() || right <= left || bottom <= top)
        return false;
    // The image is scaled to fill the target rectangle, whose right and bottom are exclusive.
    p->drawImage(QRect(left, top, right - left, bottom - top), image);
    return true;
}

unsigned pwDCChangeCount(HDC dc)
{
    return dc ? dc->changes : 0;
}

bool pwBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy)
{
    if (!src || !src->image || width <= 0 || height <= 0)
        return false;
    // The source may have a pending line of its own, which must be in its image before the copy.
    flushLine(src);
    QPainter *p = painterOf(dst);
    if (!p)
        return false;
    const QPainter::CompositionMode mode = p->compositionMode();
    // Source mode overwrites the target, alpha included, where the default mode would blend; the
    // old mode is put back for later drawing.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QRect(x, y, width, height), *src->image, QRect(sx, sy, width, height));
    p->setCompositionMode(mode);
    return true;
}
