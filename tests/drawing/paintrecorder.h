/*
 * Painting a test scene on RecordingDevice makes QPainter call the RecordingEngine that the device
 * owns. State changes arrive first and are kept, and the draw calls that follow append entries
 * stamped with that state to one list in call order. The list grows across painters until a test
 * clears it through the device. The PostScript half works on text instead: capturePostScript cuts
 * a drawing step's output out of a finished file between two marker groups, and withoutClipPaths
 * can then strip clipping from that text.
 */
#ifndef PAINTRECORDER_H
#define PAINTRECORDER_H

// Test helpers for the window's drawing layers: a paint device that records
// the primitives a painter hands to its engine, with the pen, brush and
// antialiasing in force for each, and a PostScript capture that runs a
// drawing step into a real writer and returns the body it wrote.

#include "rpostscriptwriter.h"

#include "testsupport.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QTemporaryDir>
#include <QVector>

#include <functional>

namespace paintrecorder {

struct Primitive
{
    enum Kind { Polygon, Polyline, Rect, Line, Ellipse, Point, Path };
    Kind kind;
    QPolygonF points; // polygon points, rect corners, line ends, the point
    QRectF rect;      // rect and ellipse
    QPen pen;
    QBrush brush;
    bool antialiased;
    // Only polygons set this from the draw call; the other kinds carry the odd-even default from
    // make().
    Qt::FillRule fillRule;
};

class RecordingEngine : public QPaintEngine
{
public:
    // With every feature declared, QPainter passes primitives on instead of emulating them.
    // Coordinates are therefore recorded as they were before the painter's transform, which
    // updateState() does not keep.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // QPainter becomes active only if this returns true.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        // Qt reports only what changed, so the last values must be kept. After one setPen(), two
        // lines in a row cause a single update, and both entries get that pen.
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyHints)
            m_antialiased = state.renderHints() & QPainter::Antialiasing;
    }
    // The base class requires this override; pixmaps leave no entry in the list.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    void drawPolygon(const QPointF *points, int n, PolygonDrawMode mode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << points[i];
        Primitive r = make(mode == PolylineMode ? Primitive::Polyline : Primitive::Polygon);
        r.points = p;
        // Convex polygons and polylines also end up as odd-even here, since only WindingMode is
        // told apart.
        r.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        primitives.append(r);
    }
    void drawPolygon(const QPoint *points, int n, PolygonDrawMode mode) override
    {
        QVector<QPointF> p;
        for (int i = 0; i < n; ++i)
            p << QPointF(points[i]);
        drawPolygon(p.constData(), n, mode);
    }
    void drawRects(const QRectF *rects, int n) override
    {
        // One call with three rectangles gives three entries, so tests can count shapes however
        // the painter batched them. The box goes to rect and points stays empty.
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Rect);
            r.rect = rects[i];
            primitives.append(r);
        }
    }
    void drawRects(const QRect *rects, int n) override
    {
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Rect);
            r.rect = QRectF(rects[i]);
            primitives.append(r);
        }
    }
    void drawLines(const QLineF *lines, int n) override
    {
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Line);
            r.points << lines[i].p1() << lines[i].p2();
            primitives.append(r);
        }
    }
    void drawLines(const QLine *lines, int n) override
    {
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Line);
            r.points << QPointF(lines[i].p1()) << QPointF(lines[i].p2());
            primitives.append(r);
        }
    }
    void drawEllipse(const QRectF &rect) override
    {
        Primitive r = make(Primitive::Ellipse);
        r.rect = rect;
        primitives.append(r);
    }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPoints(const QPointF *points, int n) override
    {
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Point);
            r.points << points[i];
            primitives.append(r);
        }
    }
    void drawPoints(const QPoint *points, int n) override
    {
        for (int i = 0; i < n; ++i) {
            Primitive r = make(Primitive::Point);
            r.points << QPointF(points[i]);
            primitives.append(r);
        }
    }
    // Records that a path was drawn and with which state, but none of its geometry.
    void drawPath(const QPainterPath &) override { primitives.append(make(Primitive::Path)); }

    QVector<Primitive> primitives;

private:
    Primitive make(Primitive::Kind kind) const
    {
        // The values follow the declaration order of Primitive, so a field added or moved there
        // must be matched here.
        return Primitive{kind, {}, {}, m_pen, m_brush, m_antialiased, Qt::OddEvenFill};
    }
    QPen m_pen;
    QBrush m_brush;
    bool m_antialiased = false;
};

// A paint device of a fixed pixel size at 96 dpi and device pixel ratio 1.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(int width, int height) : m_width(width), m_height(height) {}
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QVector<Primitive> &primitives() { return m_engine.primitives; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            // 25.4 mm per inch at 96 dpi in integer arithmetic, rounded down: 960 pixels give 254
            // mm, 600 give 158.
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0xffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_width, m_height;
    // Mutable because paintEngine() is const yet must hand out a pointer the painter can modify.
    // The engine lives inside the device, so a painter has to end before the device goes away.
    mutable RecordingEngine m_engine;
};

// Runs one drawing step into a PostScript file written with the prolog of
// the source tree and returns what was written after the page set-up: the
// text from the first group line on, without the trailer.
inline QByteArray capturePostScript(const std::function<void(RPostScriptWriter *)> &draw)
{
    QTemporaryDir dir;
    // Failures come back as readable text, which a test can print when an expected fragment is
    // missing.
    if (!dir.isValid())
        return QByteArray("no temporary folder");
    RPostScriptWriter::setPrologPath(QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps"))));
    const QString path = dir.filePath(QStringLiteral("capture.ps"));
    RPostScriptWriter writer;
    QRect box;
    // PostScript's y axis points up, so top is 800 and bottom 0. setCoords() stores the corners
    // unnormalised, and height() of this box is -799.
    box.setCoords(0, 800, 600, 0);
    if (writer.open(path, true, box, 1.0, false) != HUX::NoErr)
        return QByteArray("writer did not open");
    // An empty group whose closing line marks where the output of draw begins.
    writer.beginGroup("CaptureStart", false);
    writer.endGroup("CaptureStart", false);
    draw(&writer);
    writer.beginGroup("CaptureEnd", false);
    // The writer still exists when the file is read below, so the text must be complete by this
    // point.
    writer.finish();
    RPostScriptWriter::setPrologPath(QString());
    const QByteArray all = testsupport::readBytes(path);
    const int start = all.indexOf("%</CaptureStart>\n\n");
    const int end = all.indexOf("%<CaptureEnd>");
    // An end marker that was not found is -1, which is below any valid start and is caught here
    // too.
    if (start < 0 || end < start)
        return QByteArray("capture markers missing");
    // Skips the 18 characters of the marker: found at 100, the body starts at 118. A step that
    // writes nothing yields an empty array.
    const int from = start + static_cast<int>(qstrlen("%</CaptureStart>\n\n"));
    return all.mid(from, end - from);
}

// The text with every "ClipPath" group taken out; the groups go to clips.
inline QByteArray withoutClipPaths(QByteArray text, QList<QByteArray> *clips = nullptr)
{
    const QByteArray open("%<ClipPath>\n"), close("%</ClipPath>\n\n");
    // Searches from the front again after each removal because the positions have shifted. The
    // text is a by-value copy, so the caller's stays whole.
    for (int a = text.indexOf(open); a >= 0; a = text.indexOf(open)) {
        const int b = text.indexOf(close, a);
        // A group without its closing line stays in the text, and the loop ends.
        if (b < 0)
            break;
        // Must run before the removal. Groups are appended in text order, markers included, after
        // whatever the list already holds.
        if (clips)
            clips->append(text.mid(a, b + close.size() - a));
        // The closing marker is 14 characters long, so with a = 10 and b = 50 this removes 54
        // characters.
        text.remove(a, b + close.size() - a);
    }
    return text;
}

} // namespace paintrecorder

#endif
