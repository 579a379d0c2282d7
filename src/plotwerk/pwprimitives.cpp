// Drawing primitives in user coordinates: polylines and polygons, data
// curves with missing points and symbols, clipped polylines, boxes, arrows,
// the eight marker shapes and the viewport frame. Each draws into the device
// context and the PostScript file that are given.

#include "pwinternal.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An exact comparison: the marker has to be stored as xmiss itself, and one marked coordinate is
// enough to drop the point.
bool missing(float x, float y)
{
    return x == xmiss || y == xmiss;
}

// The palette, a solid pen of the current line width and colour and, for
// shapes that can be filled, a brush of that colour, for one drawing call.
class DrawingTools
{
public:
    // Line colour and brush both come from mCGS.color at this moment, so a colour change during
    // the drawing call does not affect tools already built.
    DrawingTools(HDC hdc, int width, bool brush) : m_hdc(hdc)
    {
        SelectMyPalette(hdc, hMYpal);
        m_pen = SelectMyPen(hdc, PWSolid, width, mCGS.color);
        if (brush)
            m_brush = SelectMyBrush(hdc, mCGS.color);
    }
    // Undoes the selections in reverse order, with the palette last. It runs on every way out of
    // the drawing function, early returns included.
    ~DrawingTools()
    {
        if (m_brush)
            ResetMyBrush(m_hdc, m_brush);
        ResetMyPen(m_hdc, m_pen);
        ResetMyPalette(m_hdc);
    }
    // A copy would reset the same pen and brush a second time.
    DrawingTools(const DrawingTools &) = delete;
    DrawingTools &operator=(const DrawingTools &) = delete;

private:
    HDC m_hdc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
};

// Turns centimetres into pixels, including the global scale: size 0.2 at 40 pixels per centimetre
// and scale 1 gives 8. The vertical counterpart is separate because the two axes can have
// different resolutions.
double sizeX(float size)
{
    return mCGS.scale * VX.pixelsPerCm * size;
}

double sizeY(float size)
{
    return mCGS.scale * VY.pixelsPerCm * size;
}

// Draws the closing edge explicitly, so callers pass each corner once; at least one corner is
// required. mCGS.fill decides between filled and outline, which is why DrawBox and FrameVWP set it
// to 0 for the duration of their calls.
void pathShape(HDC hdc, const PWPoint *corners, int n)
{
    pwBeginPath(hdc);
    pwMoveToEx(hdc, corners[0].x, corners[0].y);
    for (int i = 1; i < n; ++i)
        pwLineTo(hdc, corners[i].x, corners[i].y);
    pwLineTo(hdc, corners[0].x, corners[0].y);
    pwEndPath(hdc);
    if (mCGS.fill)
        pwStrokeAndFillPath(hdc);
    else
        pwStrokePath(hdc);
}

// Common loop of the marker shapes: selects the tools once for all points, skips missing points
// and hands the pixel position of each remaining one to shape. Nothing is drawn for a null device
// context or a size that is not positive.
template <typename Shape>
void eachPoint(HDC hdc, float *x, float *y, int n, float size, bool brush, Shape shape)
{
    if (!hdc || size <= 0)
        return;
    DrawingTools tools(hdc, mCGS.lineWidth, brush);
    for (int i = 0; i < n; ++i) {
        if (missing(x[i], y[i]))
            continue;
        shape(UserToPixelX(x[i]), UserToPixelY(y[i]));
    }
}

void line(HDC hdc, int x0, int y0, int x1, int y1)
{
    pwMoveToEx(hdc, x0, y0);
    pwLineTo(hdc, x1, y1);
}

} // namespace

extern "C" {

// Bit 1 of mode draws the outline and bit 2 the area, so 3 does both, with the outline last to
// keep it visible. With project set, the caller's arrays are overwritten by the projected points.
// Points past PWPathPoints are dropped. No pen or brush is chosen here; the screen part uses those
// already selected in hdc.
void DrawPoly(HDC hdc, PWFILE file, float *x, float *y, int n, int project, int mode)
{
    n = std::min(n, int(PWPathPoints));
    if (n < 1)
        return;
    if (project)
        for (int i = 0; i < n; ++i)
            Project(&x[i], &y[i]);
    if (hdc && Vip) {
        // Vip serves as the shared scratch buffer for the pixel points; without it only the
        // PostScript part is written.
        auto *pts = reinterpret_cast<PWPoint *>(Vip);
        for (int i = 0; i < n; ++i)
            pts[i] = PWPoint{UserToPixelX(x[i]), UserToPixelY(y[i])};
        if (mode & 2)
            pwPolygon(hdc, pts, n);
        if (mode & 1)
            pwPolyline(hdc, pts, n);
    }
    if (file) {
        std::fprintf(file, "\nnp\n%g %g M\n", x[0], y[0]);
        for (int i = 1; i < n; ++i) {
            // The file gets steps relative to the previous point, and steps of zero length are
            // left out: (1,1), (1,1), (3,2) gives "1 1 M" and then a single "2 1 R".
            const float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
            if (dx != 0 || dy != 0)
                std::fprintf(file, "%g %g R\n", dx, dy);
        }
        if (mode & 2)
            std::fputs("Fill\n", file);
        if (mode & 1)
            std::fputs("stroke\n", file);
    }
}

// Draws the line first and the markers over it. A negative widthClass or fewer than two points
// leaves out the line, and a symbol outside 1..8 leaves out the markers. missingValue applies to
// the line only; DrawSymbols tests for xmiss.
void DrawCurve(HDC hdc, PWFILE file, float *x, float *y, int n, float missingValue, int symbol, float symbolSize,
               int widthClass)
{
    if (widthClass >= 0 && n >= 2) {
        std::unique_ptr<DrawingTools> tools;
        if (hdc)
            tools = std::make_unique<DrawingTools>(hdc, PixelLineWidth(widthClass, nullptr), false);
        // Width classes 0 to 5 have a PostScript line width command; for higher ones the file
        // keeps the width in force.
        if (file && widthClass <= 5)
            std::fprintf(file, "%s\nnp\n", szPSlWidth[widthClass]);
        else if (file)
            std::fputs("np\n", file);
        bool started = false;
        for (int i = 0; i < n; ++i) {
            // A missing point does not break the curve, because started stays true: for a,
            // missing, b the line runs straight from a to b.
            if (x[i] == missingValue || y[i] == missingValue)
                continue;
            const int px = UserToPixelX(x[i]), py = UserToPixelY(y[i]);
            if (hdc)
                started ? pwLineTo(hdc, px, py) : pwMoveToEx(hdc, px, py);
            if (file)
                std::fprintf(file, "%g %g %s\n", x[i], y[i], started ? "L" : "M");
            started = true;
        }
        if (file)
            std::fputs("stroke\n", file);
    }
    // The line's tools are already released here, as their block has ended; the marker functions
    // select their own. The factor turns tenths of a centimetre into the centimetres that sizeX
    // and sizeY expect.
    if (symbol >= 1 && symbol <= 8 && symbolSize > 0)
        DrawSymbols(hdc, file, x, y, n, symbol, symbolSize * 0.1f);
}

// Drops points outside the limits and starts a new piece after each gap; segments are not cut at
// the border. Inside, inside, outside, inside gives M, L, M. Each point is tested before
// projection, and only a copy is projected, so the caller's arrays stay unchanged.
void DrawClippedPolyline(HDC hdc, PWFILE file, float *x, float *y, int n, float xmin, float xmax, float ymin,
                         float ymax, int project)
{
    if (n < 1)
        return;
    const double sx = 1.0 / (double(xmax) - xmin), sy = 1.0 / (double(ymax) - ymin);
    std::vector<float> kx, ky;
    std::vector<char> join;
    kx.reserve(size_t(n) + 100);
    ky.reserve(size_t(n) + 100);
    join.reserve(size_t(n) + 100);
    bool previousKept = false;
    for (int i = 0; i < n; ++i) {
        // Relative positions make the test work for limits given in descending order too. A
        // coordinate that is not a number fails the comparisons and counts as outside.
        const double u = (x[i] - xmin) * sx, v = (y[i] - ymin) * sy;
        const bool kept = u >= 0 && u <= 1 && v >= 0 && v <= 1;
        if (kept) {
            float px = x[i], py = y[i];
            if (project)
                Project(&px, &py);
            kx.push_back(px);
            ky.push_back(py);
            // True only if the point directly before was kept too; this is what separates L from M
            // in both output loops.
            join.push_back(previousKept);
        }
        previousKept = kept;
    }
    if (hdc) {
        for (size_t i = 0; i < kx.size(); ++i) {
            const int px = UserToPixelX(kx[i]), py = UserToPixelY(ky[i]);
            join[i] ? pwLineTo(hdc, px, py) : pwMoveToEx(hdc, px, py);
        }
    }
    if (file) {
        std::fputs("np\n", file);
        for (size_t i = 0; i < kx.size(); ++i)
            std::fprintf(file, "%g %g %s\n", kx[i], ky[i], join[i] ? "L" : "M");
        std::fputs("stroke\n", file);
    }
}

void DrawBox(HDC hdc, int left, int top, int right, int bottom)
{
    if (!hdc)
        return;
    DrawingTools tools(hdc, mCGS.lineWidth, false);
    const PWPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // The fill setting is global, so it is saved and put back for later shapes.
    const int fill = mCGS.fill;
    mCGS.fill = 0;
    pathShape(hdc, corners, 4);
    mCGS.fill = fill;
}

// x, y is the middle of the shaft, length is in centimetres and angle in degrees. With length 2,
// angle 0 and scale 1 the shaft runs from 1 cm before to 1 cm after the middle, and the barbs go
// from the tip back to 0.2 cm past the middle, 0.2 cm to each side. A negative length turns the
// arrow round. The pen must already be selected, as DrawArrows does.
void DrawArrow(HDC hdc, float x, float y, float length, float angle)
{
    if (!hdc)
        return;
    const double h = mCGS.scale * length * 0.5, a = angle * 0.017453292519943295;
    // Centimetres are converted to user units for each axis separately, so the angle holds on
    // paper even if the axes have different scales.
    const double dx = std::cos(a) * h * VX.unitsPerCm, dy = std::sin(a) * h * VY.unitsPerCm;
    const double bx = x + 0.2 * dx, by = y + 0.2 * dy;
    const double hx = -std::sin(a) * h * 0.2 * VX.unitsPerCm, hy = std::cos(a) * h * 0.2 * VY.unitsPerCm;
    const int tx = UserToPixelX(float(x + dx)), ty = UserToPixelY(float(y + dy));
    line(hdc, UserToPixelX(float(x - dx)), UserToPixelY(float(y - dy)), tx, ty);
    line(hdc, tx, ty, UserToPixelX(float(bx + hx)), UserToPixelY(float(by + hy)));
    line(hdc, tx, ty, UserToPixelX(float(bx - hx)), UserToPixelY(float(by - hy)));
}

void DrawArrows(HDC hdc, float *x, float *y, float *length, float *angle, int n)
{
    if (!hdc)
        return;
    DrawingTools tools(hdc, mCGS.lineWidth, false);
    for (int i = 0; i < n; ++i)
        if (std::fabs(length[i]) >= 0.05f)
            DrawArrow(hdc, x[i], y[i], length[i], angle[i]);
}

// On screen a symbol outside 1..8 draws nothing, whereas in the file it is clamped: 0 writes
// symbol 1 and 12 writes symbol 8. The file receives the size times ten, in millimetres.
void DrawSymbols(HDC hdc, PWFILE file, float *x, float *y, int n, int symbol, float size)
{
    if (size <= 0)
        return;
    if (hdc && symbol >= 1 && symbol <= 8) {
        typedef void (*Shape)(HDC, float *, float *, int, float);
        // The position is the symbol number minus 1, and szPSsymbName is indexed in the same way,
        // so both tables must keep the same order.
        static const Shape shapes[8] = {DrawDots, DrawSquares, DrawDiamonds, DrawTriangles,
                                        DrawInvTriangles, DrawStars, DrawCrosses, DrawPluses};
        shapes[symbol - 1](hdc, x, y, n, size);
    }
    if (file) {
        const int s = std::clamp(symbol, 1, 8);
        std::fprintf(file, "%s\n", "very_thin_line");
        for (int i = 0; i < n; ++i)
            if (!missing(x[i], y[i]))
                std::fprintf(file, "%g %g %g %s\n", x[i], y[i], size * 10, szPSsymbName[s - 1]);
    }
}

void DrawDots(HDC hdc, float *x, float *y, int n, float size)
{
    const int r = std::max(pwTrunc(0.51 * sizeX(size)), 0);
    eachPoint(hdc, x, y, n, size, mCGS.fill != 0, [&](int px, int py) {
        // Radii 0 and 1 are too small for an ellipse and are drawn as lines. The far end is passed
        // one pixel further, which covers 2r + 1 pixels where the line call omits its end point,
        // as in Windows GDI.
        if (r < 2) {
            line(hdc, px, py + r, px, py - r - 1);
            if (r >= 1)
                line(hdc, px + r, py, px - r - 1, py);
        } else if (mCGS.fill) {
            pwEllipse(hdc, px - r, py - r, px + r, py + r);
        } else {
            pwArc(hdc, px - r, py - r, px + r, py + r);
        }
    });
}

void DrawSquares(HDC hdc, float *x, float *y, int n, float size)
{
    // Half the side, from the horizontal resolution for both directions. The minimum of 1 keeps
    // tiny sizes from collapsing to a point.
    const int h = std::max(pwTrunc(0.41 * sizeX(size)), 1);
    eachPoint(hdc, x, y, n, size, true, [&](int px, int py) {
        const PWPoint c[4] = {{px - h, py + h}, {px + h, py + h}, {px + h, py - h}, {px - h, py - h}};
        pathShape(hdc, c, 4);
    });
}

void DrawDiamonds(HDC hdc, float *x, float *y, int n, float size)
{
    // The vertical half axis uses 0.6 against 0.5 across, so the diamond stands slightly taller
    // than wide.
    const int hx = std::max(pwTrunc(0.5 * sizeX(size)), 1), hy = std::max(pwTrunc(0.6 * sizeY(size)), 1);
    eachPoint(hdc, x, y, n, size, true, [&](int px, int py) {
        const PWPoint c[4] = {{px, py + hy}, {px + hx, py}, {px, py - hy}, {px - hx, py}};
        pathShape(hdc, c, 4);
    });
}

// direction 1 puts the base at py + b and the apex at py - t; -1 mirrors both about the point.
// With sizeY giving 10, b is 4 and t is 6.
static void triangles(HDC hdc, float *x, float *y, int n, float size, int direction)
{
    const int hx = std::max(pwTrunc(0.5 * sizeX(size)), 1);
    const int b = std::max(pwTrunc(0.4 * sizeY(size)), 1), t = std::max(pwTrunc(0.6 * sizeY(size)), 1);
    eachPoint(hdc, x, y, n, size, true, [&](int px, int py) {
        const PWPoint c[3] = {{px - hx, py + direction * b}, {px + hx, py + direction * b}, {px, py - direction * t}};
        pathShape(hdc, c, 3);
    });
}

void DrawTriangles(HDC hdc, float *x, float *y, int n, float size)
{
    triangles(hdc, x, y, n, size, 1);
}

void DrawInvTriangles(HDC hdc, float *x, float *y, int n, float size)
{
    triangles(hdc, x, y, n, size, -1);
}

// A cross reaches r along both axes, so its arms are about 1.41 times as long as those of a plus;
// the factor 0.85 brings them closer together.
void DrawStars(HDC hdc, float *x, float *y, int n, float size)
{
    DrawPluses(hdc, x, y, n, size);
    DrawCrosses(hdc, x, y, n, 0.85f * size);
}

void DrawCrosses(HDC hdc, float *x, float *y, int n, float size)
{
    const int r = std::max(pwTrunc(0.5 * sizeX(size)), 1);
    eachPoint(hdc, x, y, n, size, false, [&](int px, int py) {
        // Starts one pixel nearer the centre than it ends, so both arms come out equally long
        // where the line call omits the end point.
        line(hdc, px - r + 1, py + r - 1, px + r, py - r);
        line(hdc, px + r - 1, py + r - 1, px - r, py - r);
    });
}

void DrawPluses(HDC hdc, float *x, float *y, int n, float size)
{
    const int r = std::max(pwTrunc(0.5 * sizeX(size)), 1);
    eachPoint(hdc, x, y, n, size, false, [&](int px, int py) {
        line(hdc, px, py + r, px, py - r - 1);
        line(hdc, px + r, py, px - r - 1, py);
    });
}

// Draws 2w + 1 nested rectangles around the viewport edge, from d = -w inside to d = w outside. At
// 220 pixels per centimetre w is 3, which makes seven rectangles. The frame colour is not set back
// afterwards.
void FrameVWP(HDC hdc, int colour)
{
    if (!hdc)
        return;
    const int w = pwTrunc(0.015 * VX.pixelsPerCm);
    // Clipping is lifted because the outer rectangles lie beyond the viewport edge; it is switched
    // on again at the end only if mCGS.clip asks for it.
    ClipVWP(hdc, 0);
    // Has to come before the tools are built, since their constructor takes mCGS.color.
    SetColor(colour);
    {
        DrawingTools tools(hdc, 1, false);
        const int x0 = VX.startPixel, x1 = VX.endPixel, y0 = VY.startPixel, y1 = VY.endPixel;
        const int fill = mCGS.fill;
        mCGS.fill = 0;
        for (int d = -w; d <= w; ++d) {
            const PWPoint c[4] = {{x0 - d, y0 + d}, {x1 + d, y0 + d}, {x1 + d, y1 - d}, {x0 - d, y1 - d}};
            pathShape(hdc, c, 4);
        }
        mCGS.fill = fill;
    }
    if (mCGS.clip)
        ClipVWP(hdc, 1);
}

} // extern "C"
