// The outline of the map domain as clip region and clip path, and the
// coastline files drawn onto the map. PostScript paths are written in a
// temporary integer system of 0..5000 per axis, after which the caller's
// user system is set again.

#include "pwinternal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int PSSteps = 5000;

struct UserSystem
{
    float xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff;
};

void beginIntegerSystem(PWFILE file, const UserSystem &u)
{
    pwPrintf(file, "0 %d %g %g 0 %d %g %g SetupUsrSys\n", PSSteps, u.xlen, u.xoff, PSSteps, u.ylen, u.yoff);
}

void endIntegerSystem(PWFILE file, const UserSystem &u)
{
    pwPrintf(file, "%g %g %g %g %g %g %g %g SetupUsrSys\n", u.xmin, u.xmax, u.xlen, u.xoff, u.ymin, u.ymax, u.ylen,
             u.yoff);
}

// Map points to the 0..5000 steps, in place.
void toSteps(float *x, float *y, int n, float xmin, float xmax, float ymin, float ymax)
{
    for (int i = 0; i < n; ++i) {
        x[i] = float(pwTrunc((double(x[i]) - xmin) * PSSteps / (double(xmax) - xmin)));
        y[i] = float(pwTrunc((double(y[i]) - ymin) * PSSteps / (double(ymax) - ymin)));
    }
}

// The palette and a pen for one outline or fill.
class MapPen
{
public:
    MapPen(HDC hdc, int style, int width, bool brush) : m_hdc(hdc)
    {
        SelectMyPalette(hdc, hMYpal);
        m_pen = SelectMyPen(hdc, style, width, mCGS.color);
        if (brush)
            m_brush = SelectMyBrush(hdc, mCGS.color);
    }
    ~MapPen()
    {
        if (m_brush)
            ResetMyBrush(m_hdc, m_brush);
        ResetMyPen(m_hdc, m_pen);
        ResetMyPalette(m_hdc);
    }
    MapPen(const MapPen &) = delete;
    MapPen &operator=(const MapPen &) = delete;

private:
    HDC m_hdc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
};

void strokeOutline(HDC hdc, PWFILE file, int widthClass, const float *ox, const float *oy, int n, const UserSystem &u,
                   bool psStroke, const char *psWidth)
{
    if (n < 1)
        return;
    std::vector<float> x(ox, ox + n), y(oy, oy + n);
    if (hdc) {
        MapPen pen(hdc, PWSolid, PixelLineWidth(widthClass, nullptr), false);
        DrawPoly(hdc, nullptr, x.data(), y.data(), n, 0, 1);
    }
    if (file) {
        beginIntegerSystem(file, u);
        toSteps(x.data(), y.data(), n, u.xmin, u.xmax, u.ymin, u.ymax);
        DrawPoly(nullptr, file, x.data(), y.data(), n, 0, 0);
        if (psStroke)
            pwPrintf(file, "gsave %s stroke grestore\n", psWidth);
    }
}

} // namespace

extern "C" {

int ConstructMapClipPath(float *x, float *y, int maxPoints, int projection, float west, float east, float south,
                         float north)
{
    if (maxPoints < 5)
        return 0;
    const double dLon = double(east) - west, dLat = double(north) - south;
    if (projection == 0) {
        const float xs[5] = {west, east, east, west, west}, ys[5] = {south, south, north, north, south};
        std::memcpy(x, xs, sizeof xs);
        std::memcpy(y, ys, sizeof ys);
        return 5;
    }
    if ((projection == 1 || projection == 3) && dLon == 360) {
        const float lat = projection == 1 ? south : north;
        for (int i = 0; i < maxPoints; ++i) {
            x[i] = float(west + i * 360.0 / (maxPoints - 1));
            y[i] = lat;
            Project(&x[i], &y[i]);
        }
        return maxPoints;
    }
    if (projection == 5 && (dLon > 330 || dLat > 150)) {
        for (int i = 0; i < maxPoints; ++i) {
            const double t = i * 2 * M_PI / (maxPoints - 1);
            x[i] = float(std::cos(t));
            y[i] = float(std::sin(t));
            UnProject(&x[i], &y[i]);
            x[i] = std::clamp(x[i], west, east);
            y[i] = std::clamp(y[i], south, north);
            Project(&x[i], &y[i]);
        }
        return maxPoints;
    }
    const int q = maxPoints / 4;
    int n = 0;
    x[n] = west;
    y[n++] = south;
    auto edge = [&](double lon0, double lat0, double lonStep, double latStep) {
        for (int i = 1; i <= q - 1; ++i) {
            x[n] = float(lon0 + i * lonStep);
            y[n++] = float(lat0 + i * latStep);
        }
    };
    edge(west, south, dLon / (q - 1), 0);
    edge(east, south, 0, dLat / (q - 1));
    edge(east, north, -dLon / (q - 1), 0);
    edge(west, north, 0, -dLat / (q - 1));
    for (int i = 0; i < n; ++i)
        Project(&x[i], &y[i]);
    return n;
}

void ClipMapWindow(HDC hdc, PWFILE file, float west, float east, float south, float north, float xmin, float xmax,
                   float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, int outline)
{
    const UserSystem u{xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff};
    float x[361], y[361];
    const int points = (!hdc || VX.pixelsPerCm >= 90) ? 361 : 181;
    const int n = ConstructMapClipPath(x, y, points, proj.projection, west, east, south, north);
    if (n < 1)
        return;
    const bool stroke = proj.projection != 0 && outline != 0;
    if (hdc) {
        if (stroke) {
            ClipVWP(hdc, 0);
            SetColor(0);
            strokeOutline(hdc, nullptr, 2, x, y, n, u, false, "");
        }
        std::vector<PWPoint> pixels(n);
        for (int i = 0; i < n; ++i)
            pixels[i] = PWPoint{UserToPixelX(x[i]), UserToPixelY(y[i])};
        if (Vip)
            std::memcpy(Vip, pixels.data(), sizeof(PWPoint) * std::min(n, int(PWPathPoints)));
        pwSetClipPolygon(hdc, pixels.data(), n);
    }
    if (file) {
        pwPrintf(file, "\n%%%%PS-OBJECT: MapClipPath begin\n");
        strokeOutline(nullptr, file, 2, x, y, n, u, stroke, "medium_line");
        pwPrintf(file, "clip\n");
        endIntegerSystem(file, u);
        pwPrintf(file, "%%%%PS-OBJECT: MapClipPath end\n\n");
    }
}

void StrokeMapClippingPath(HDC hdc, PWFILE file, int widthClass, float west, float east, float south, float north,
                           float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen,
                           float yoff)
{
    const UserSystem u{xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff};
    float x[361], y[361];
    const int n = ConstructMapClipPath(x, y, 361, proj.projection, west, east, south, north);
    if (hdc) {
        ClipVWP(hdc, 0);
        strokeOutline(hdc, nullptr, widthClass, x, y, n, u, false, "");
    }
    if (file && n > 0) {
        const int row = std::clamp(widthClass, 0, 5);
        strokeOutline(nullptr, file, widthClass, x, y, n, u, true, szPSlWidth[row]);
        endIntegerSystem(file, u);
    }
}

void DrawWorldPass(HDC hdc, PWFILE file, float west, float east, float xmin, float xmax, float south, float north,
                   float ymin, float ymax, int fill, int outline, float shift, float *points, int n, int m)
{
    if (n < 1 || !points)
        return;
    m = std::clamp(m, 0, n);
    std::vector<float> x, y;
    try {
        x.resize(n);
        y.resize(n);
    } catch (const std::bad_alloc &) {
        return;
    }
    const float testLon = shift >= 0 ? std::max(west, 0.0f) : (west <= 0 ? west : 0.0f);
    const bool closed = points[0] == points[2 * (n - 1)] && points[1] == points[2 * (n - 1) + 1];
    const bool filled = fill != 0 && closed;
    bool anyInside = false;
    for (int i = 0; i < n; ++i) {
        x[i] = points[2 * i] - shift;
        y[i] = points[2 * i + 1];
        if (proj.projection == 5) {
            const double V = lonVisibleRange(y[i]);
            if (y[i] >= south && y[i] <= north && std::fabs(x[i] - proj.centerLon) < V)
                anyInside = true;
            if (V < 180)
                x[i] = float(std::clamp(double(x[i]), proj.centerLon - V, proj.centerLon + V));
        } else if (x[i] >= west && x[i] <= east && y[i] >= south && y[i] <= north) {
            anyInside = true;
        }
    }
    if (!anyInside &&
        !(filled && proj.projection != 5 && pwPointInPolygon(x, y, n, testLon, south)))
        return;
    const bool stroked = outline != 0 && m > 0;
    if (hdc) {
        std::vector<float> px, py;
        if (filled) {
            px = x;
            py = y;
            MapPen pen(hdc, mCGS.penStyle, 1, true);
            DrawPoly(hdc, nullptr, px.data(), py.data(), n, 1, 2);
        }
        if (stroked) {
            px.assign(x.begin(), x.begin() + m);
            py.assign(y.begin(), y.begin() + m);
            MapPen pen(hdc, mCGS.penStyle, mCGS.lineWidth, true);
            DrawPoly(hdc, nullptr, px.data(), py.data(), m, 1, 1);
        }
    }
    if (file && (filled || stroked)) {
        std::vector<float> px = x, py = y;
        for (int i = 0; i < n; ++i)
            Project(&px[i], &py[i]);
        toSteps(px.data(), py.data(), n, xmin, xmax, ymin, ymax);
        if (filled)
            DrawPoly(nullptr, file, px.data(), py.data(), n, 0, 2);
        if (stroked)
            DrawPoly(nullptr, file, px.data(), py.data(), m, 0, 1);
    }
}

// A record's header with a point count outside 1..1500 (a damaged or
// foreign file) ends the file: nothing after it can be trusted.
void DrawWorld(HDC hdc, PWFILE file, const char *path, float west, float east, float south, float north, float xmin,
               float xmax, float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, int fill,
               int outline)
{
    FILE *in = path ? std::fopen(path, "rb") : nullptr;
    if (!in)
        return;
    const UserSystem u{xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff};
    if (hdc)
        SelectMyPalette(hdc, hMYpal);
    if (file) {
        pwPrintf(file, "\n%%%%PS-OBJECT: CDT=%s begin\n\n", path);
        beginIntegerSystem(file, u);
    }
    std::vector<float> points(2 * PWPathPoints);
    for (;;) {
        unsigned char header[8];
        if (std::fread(header, 1, 8, in) != 8)
            break;
        int32_t n, m;
        std::memcpy(&n, header, 4);
        std::memcpy(&m, header + 4, 4);
        if (isBigEndian()) {
            std::reverse(header, header + 4);
            std::reverse(header + 4, header + 8);
            std::memcpy(&n, header, 4);
            std::memcpy(&m, header + 4, 4);
        }
        if (n < 1 || n > PWPathPoints)
            break;
        if (std::fread(points.data(), 8, size_t(n), in) != size_t(n))
            break;
        if (isBigEndian())
            for (int i = 0; i < 2 * n; ++i) {
                auto *b = reinterpret_cast<unsigned char *>(&points[i]);
                std::reverse(b, b + 4);
            }
        if (Vfp)
            std::memcpy(Vfp, points.data(), sizeof(float) * 2 * n);
        m = std::clamp(m, 0, n);
        DrawWorldPass(hdc, file, west, east, xmin, xmax, south, north, ymin, ymax, fill, outline, 0, points.data(),
                      n, m);
        if (west < 0)
            DrawWorldPass(hdc, file, west, east, xmin, xmax, south, north, ymin, ymax, fill, outline, 360,
                          points.data(), n, m);
    }
    std::fclose(in);
    if (hdc)
        ResetMyPalette(hdc);
    if (file) {
        endIntegerSystem(file, u);
        pwPrintf(file, "\n%%%%PS-OBJECT: CDT=%s end\n", path);
    }
}

} // extern "C"
