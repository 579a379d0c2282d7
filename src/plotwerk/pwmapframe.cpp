// The finished map: label steps of simple degree values, the domain
// outline, meridians and parallels, and degree labels along the frame
// (turned along the projected parallels), or the piano-key frame of plain
// longitude/latitude maps.

#include "pwinternal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Steps
{
    float start = 0, minor = 0, major = 0;
    int kmin = 0, kmax = 0;
};

Steps labelSteps(float low, float high, bool latitude)
{
    Steps s;
    AdjustMapLabelPos(low, high, &s.start, &s.minor, &s.major, &s.kmin, &s.kmax, latitude);
    return s;
}

// A line of n points from (lon0, lat0) to (lon1, lat1), projected for the
// screen and for PostScript, each from the unprojected points.
void drawGeoLine(HDC hdc, PWFILE file, double lon0, double lat0, double lon1, double lat1, int n, int widthClass)
{
    if (n < 2)
        return;
    std::vector<float> x(n), y(n);
    auto fill = [&]() {
        for (int i = 0; i < n; ++i) {
            x[i] = float(lon0 + i * (lon1 - lon0) / (n - 1));
            y[i] = float(lat0 + i * (lat1 - lat0) / (n - 1));
        }
    };
    if (hdc) {
        fill();
        SelectMyPalette(hdc, hMYpal);
        HPEN pen = SelectMyPen(hdc, PWSolid, PixelLineWidth(widthClass, nullptr), mCGS.color);
        DrawPoly(hdc, nullptr, x.data(), y.data(), n, 1, 1);
        ResetMyPen(hdc, pen);
        ResetMyPalette(hdc);
    }
    if (file) {
        fill();
        DrawPoly(nullptr, file, x.data(), y.data(), n, 1, 0);
        pwPrintf(file, "gsave %s stroke grestore\n", szPSlWidth[std::clamp(widthClass, 0, 5)]);
    }
}

void drawMapLabel(HDC hdc, PWFILE file, float lon, float lat, float lonSpan, float fontSize, int lorg, bool latitude)
{
    float x1 = lon, y1 = lat, x2 = float(lon + 0.01 * lonSpan), y2 = lat;
    Project(&x1, &y1);
    Project(&x2, &y2);
    double a = angle(x1, y1, x2, y2, 1, 1);
    if (a > 90 && a < 270) {
        a += 180;
        if (a >= 360)
            a -= 360;
        // Turned over, a label that hung below its point stands on it.
        if (!latitude && (lorg == LorgCentreTop || lorg == LorgCentreBottom))
            lorg = lorg == LorgCentreTop ? LorgCentreBottom : LorgCentreTop;
    }
    char label[80];
    if (hdc) {
        latitude ? MkeLatLabel(lat, label, 0) : MkeLonLabel(lon, label, 0);
        SetLorgVal(hdc, lorg);
        DrawString(hdc, label, x1, y1, float(a), fontSize);
    }
    if (file) {
        latitude ? MkeLatLabel(lat, label, 1) : MkeLonLabel(lon, label, 1);
        pwPrintf(file, "/lorg %d def %g SetMyFont\n", lorg, fontSize);
        pwPrintf(file, "/labl [(%s)] def\n%g  %g %g rotlabl\n", label, a, x1, y1);
    }
}

float labelValue(const Steps &s, int k, float step)
{
    const float v = s.start + k * step;
    return std::fabs(v / step) < 1e-5f ? 0.0f : v;
}

// The PostScript frame of a plain map: bars, labels and grid lines along
// one axis.
void plainMapAxis(PWFILE file, const Steps &s, float low, float high, float lengthCm, bool latitude)
{
    pwPrintf(file, "%9.3f %9.3f %s\n", s.start, s.minor, latitude ? "ymapframe" : "xmapframe");
    if (s.major == 0)
        return;
    int kmin, kmax;
    float step = s.major;
    SetAxisAnnotationPos(&kmin, &kmax, &step, s.start, low, high, lengthCm);
    const float lo = std::min(low, high), hi = std::max(low, high), slack = 1e-4f * (hi - lo);
    for (int k = kmin; k <= kmax; ++k) {
        const float v = labelValue(s, k, step);
        if (v < lo - slack || v > hi + slack)
            continue;
        char label[80];
        latitude ? MkeLatLabel(v, label, 1) : MkeLonLabel(v, label, 1);
        if (mCGS.grid)
            pwPrintf(file, latitude ? "xmin %g xmax %g Line\n" : "%g ymin %g ymax Line\n", v, v);
        pwPrintf(file, "(%s) %9.3f %s\n", label, v, latitude ? "ymaplabl" : "xmaplabl");
    }
}

} // namespace

extern "C" {

void AdjustMapLabelPos(float low, float high, float *start, float *minorStep, float *majorStep, int *kmin, int *kmax,
                       int isLatitude)
{
    float axisStart, axisEnd;
    AutoScale(low, high, &axisStart, &axisEnd, start, minorStep, majorStep);
    const float span = high - low;
    if (isLatitude) {
        if (*majorStep > 30) {
            *start = 0;
            *minorStep = 10;
            *majorStep = 30;
        }
    } else if (span >= 120 && span < 270) {
        *start = 0;
        *minorStep = 10;
        *majorStep = 30;
    } else if (span >= 270) {
        *start = 0;
        *minorStep = 30;
        *majorStep = 90;
    }
    const float major = *majorStep;
    *start = float(std::ceil(low / major) * major);
    *kmin = pwTrunc((low - *start) / major);
    *kmax = pwTrunc((high - *start) / major);
    if (*kmin > *kmax)
        std::swap(*kmin, *kmax);
    if (isLatitude) {
        if (*kmin * major + *start <= -90)
            *kmin += 1;
        if (*kmax * major + *start >= 90)
            *kmax -= 1;
    }
}

float LatMapLabelXPos(float west, float east, int *lorg, int projection, double centreLon)
{
    const bool full = east - west == 360;
    switch (projection) {
    case 0:
        *lorg = 0;
        break;
    case 1:
    case 3:
    case 5:
        *lorg = full ? 0 : LorgRightMiddle;
        break;
    default:
        *lorg = LorgRightMiddle;
        break;
    }
    if (projection == 5 && east - west > 300) {
        const Steps s = labelSteps(west, east, false);
        double best = 1e6, result = west;
        for (int k = s.kmin; k <= s.kmax + 1; ++k) {
            const double p = (k - 0.75) * s.major + s.start;
            const double d = (p - centreLon) * (p - centreLon);
            if (d < best) {
                best = d;
                result = p;
            }
        }
        return float(result);
    }
    return west;
}

float LonMapLabelYPos(float west, float east, float south, float north, float nearEquator, float nearEquatorAbs,
                      int *lorg, int projection, double centreLon)
{
    switch (projection) {
    case 1:
        *lorg = LorgCentreTop;
        return south;
    case 3:
        *lorg = LorgCentreBottom;
        return north;
    case 2:
    case 4: {
        *lorg = LorgCentreTop;
        float result = nearEquator;
        if (std::fabs(north) < nearEquatorAbs) {
            result = north;
            *lorg = LorgCentreBottom;
        }
        if (std::fabs(south) < nearEquatorAbs) {
            result = south;
            *lorg = LorgCentreTop;
        }
        return result;
    }
    case 5: {
        *lorg = 0;
        float result;
        if (std::fabs(centreLon) < 1 || ((north == 90 || south == -90) && east - west > 350)) {
            const Steps s = labelSteps(south, north, true);
            const double mid = (double(south) + north) / 2;
            result = nearEquator;
            double best = (result - mid) * (result - mid);
            for (int k = s.kmin; k <= s.kmax + 1; ++k) {
                const double p = (k - 0.5) * s.major + s.start;
                if (p < south || p > north)
                    continue;
                const double d = (p - mid) * (p - mid);
                if (d < best) {
                    best = d;
                    result = float(p);
                }
            }
        } else {
            result = std::fabs(south) < std::fabs(north) ? south : north;
        }
        if (result == south)
            *lorg = LorgCentreTop;
        else if (result == north)
            *lorg = LorgCentreBottom;
        return result;
    }
    case 0:
        *lorg = 0;
        return nearEquator;
    default:
        *lorg = LorgCentreTop;
        return nearEquator;
    }
}

void DrawMeridian(HDC hdc, PWFILE file, float south, float north, float longitude, int n, int widthClass)
{
    drawGeoLine(hdc, file, longitude, south, longitude, north, n, widthClass);
}

void DrawParallel(HDC hdc, PWFILE file, float west, float east, float latitude, int n, int widthClass)
{
    double a = west, b = east;
    if (proj.projection == 5) {
        const double V = lonVisibleRange(latitude);
        a = std::max(proj.centerLon - V, double(west));
        b = std::min(proj.centerLon + V, double(east));
    }
    drawGeoLine(hdc, file, a, latitude, b, latitude, n, widthClass);
}

void DrawLatLabel(HDC hdc, PWFILE file, float longitude, float latitude, float lonSpan, float fontSize, int lorg)
{
    drawMapLabel(hdc, file, longitude, latitude, lonSpan, fontSize, lorg, true);
}

void DrawLonLabel(HDC hdc, PWFILE file, float longitude, float latitude, float lonSpan, float fontSize, int lorg)
{
    drawMapLabel(hdc, file, longitude, latitude, lonSpan, fontSize, lorg, false);
}

void DrawMapFrame(HDC hdc, PWFILE file, float west, float east, float south, float north, float xmin, float xmax,
                  float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, float fontSize, int colour,
                  int grid, int labels)
{
    const int projection = proj.projection;
    const float dLon = east - west;
    const float limit = (dLon == 360 && (projection == 1 || projection == 3 || projection == 5)) ? 0.98f : 1.0f;
    SetColor(colour);
    mCGS.grid = grid;
    const Steps lon = labelSteps(west, east, false), lat = labelSteps(south, north, true);
    if (hdc) {
        mCGS.frameTextBox = 0;
        SetDoFill(hdc, 0);
        ClipVWP(hdc, 0);
    }
    if (file) {
        pwPrintf(file, "\n%%%%PS-OBJECT: MapFrame begin\n");
        pwPrintf(file, "gsave\n/fill? false def /stroke? false def\n");
        PSSetColor(file, colour);
    }
    if (projection != 0) {
        StrokeMapClippingPath(hdc, file, 2, west, east, south, north, xmin, xmax, xlen, xoff, ymin, ymax, ylen,
                              yoff);
        int lorgLat = 0;
        const float labelLon = LatMapLabelXPos(west, east, &lorgLat, projection, proj.centerLon);
        float nearEquator = lat.start, nearAbs = 90;
        for (int k = lat.kmin; k <= lat.kmax; ++k) {
            const float v = labelValue(lat, k, lat.major);
            if (std::fabs(v) < nearAbs) {
                nearAbs = std::fabs(v);
                nearEquator = v;
            }
            if (labels)
                DrawLatLabel(hdc, file, labelLon, v, dLon, fontSize, lorgLat);
            if (grid)
                DrawParallel(hdc, file, west, east, v, 50, 0);
        }
        int lorgLon = 0;
        const float labelLat = LonMapLabelYPos(west, east, south, north, nearEquator, std::fabs(nearEquator),
                                               &lorgLon, projection, proj.centerLon);
        if (hdc)
            SetLorgVal(hdc, lorgLon);
        pwPrintf(file, "/lorg %d def\n", lorgLon);
        for (int k = lon.kmin; k <= lon.kmax; ++k) {
            const float v = labelValue(lon, k, lon.major);
            const float f = (v - west) / dLon;
            if (!(f >= 0 && f < limit))
                continue;
            if (labels)
                DrawLonLabel(hdc, file, v, labelLat, dLon, fontSize, lorgLon);
            if (grid)
                DrawMeridian(hdc, file, south, north, v, 50, 0);
        }
    } else {
        if (hdc) {
            XMapLabels(hdc, south, lon.start, lon.minor, lon.major);
            YMapLabels(hdc, west, lat.start, lat.minor, lat.major);
        }
        if (file) {
            pwPrintf(file, "%s %g SetMyFont\n", "very_thin_line", fontSize);
            plainMapAxis(file, lon, west, east, xlen, false);
            plainMapAxis(file, lat, south, north, ylen, true);
        }
    }
    if (hdc)
        ClipVWP(hdc, 1);
    pwPrintf(file, "grestore\n%%%%PS-OBJECT: MapFrame end\n");
}

} // extern "C"
